// For the screenshot programs: waiting for the display, grabbing a window from the
// screen, the window manager, and the home folder of a new user.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/x_display_testing.h"

// Lets the display and the window manager catch up with what was asked.
inline void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// The window brought to the front and grabbed from the screen into the file; false when
// the file cannot be written.
inline bool Shoot(QWidget& Window, const char* File, QImage* Shot = nullptr) {
    Window.raise();
    Window.activateWindow();
    Settle();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(Window.winId()).toImage();
    if (Shot) *Shot = shot;
    if (shot.save(QString::fromLocal8Bit(File))) return true;
    std::fprintf(stderr, "cannot write %s\n", File);
    return false;
}

// A part of a window off the screen shows nothing.
inline bool OnScreen(const QWidget& Window) {
    return QGuiApplication::primaryScreen()->availableGeometry().contains(Window.frameGeometry());
}

// The file's name with the suffix before its extension.
inline std::string WithSuffix(const std::string& File, const std::string& Suffix) {
    const std::size_t dot = File.rfind('.');
    return dot == std::string::npos ? File + Suffix : File.substr(0, dot) + Suffix + File.substr(dot);
}

// The window manager that VT_WINDOW_MANAGER names (none when it names none), started on
// the display; false, said on stderr, when it did not start.
inline bool StartWindowManager(std::unique_ptr<platform::qt::testing::WindowManager>& Manager) {
    const char* program = std::getenv("VT_WINDOW_MANAGER");
    if (program == nullptr || *program == '\0') return true;
    Manager = std::make_unique<platform::qt::testing::WindowManager>(std::vector<std::string>{program, "--sm-disable"});
    if (Manager->Running()) return true;
    std::fprintf(stderr, "the window manager %s did not start\n", program);
    return false;
}

// The settings, data and caches of a new user, below the temporary folder, for as long as
// the object lives: nothing of the other tests' stored sizes or choices.
class FreshHome {
public:
    FreshHome() {
        const char* tmp = std::getenv("TMPDIR");
        folder_ = std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                  ("vettore-first-start-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const std::filesystem::path folder = folder_ / name;
            std::filesystem::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
    }
    ~FreshHome() { std::filesystem::remove_all(folder_); }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

private:
    std::filesystem::path folder_;
};
