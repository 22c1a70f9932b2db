// For the window tests: real input through the display's pointer and keyboard (the
// program VT_XDOTOOL names), the event loop turning meanwhile, as the window manager sees
// a user's.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QThread>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

extern char** environ;

// Turns the event loop until the condition holds, for up to the time given.
inline bool WithinTurning(int Milliseconds, const std::function<bool()>& Holds) {
    QElapsedTimer timer;
    timer.start();
    while (!Holds()) {
        if (timer.elapsed() > Milliseconds) return Holds();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

inline void SettleFor(int Milliseconds) {
    WithinTurning(Milliseconds, [] { return false; });
}

// Runs the program to its end while the event loop turns (a click may open a modal
// window, whose loop then turns inside); false when it did not start.
inline bool RunTurning(const std::vector<std::string>& Args) {
    std::vector<char*> argv;
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || pid <= 0) return false;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// A real click (or double click) of the pointer at the point of the widget (its centre
// by default).
inline bool RealClick(QWidget* Widget, QPoint At = {-1, -1}, int Count = 1) {
    if (At.x() < 0) At = Widget->rect().center();
    const QPoint global = Widget->mapToGlobal(At);
    const bool ran = RunTurning({VT_XDOTOOL, "mousemove", std::to_string(global.x()), std::to_string(global.y()),
                                 "click", "--repeat", std::to_string(Count), "--delay", "80", "1"});
    SettleFor(200);
    return ran;
}

// Real key presses (xdotool's key names, such as Escape or Return) to the window with the
// keyboard's focus.
inline bool RealKey(const std::string& Keys) {
    const bool ran = RunTurning({VT_XDOTOOL, "key", "--clearmodifiers", Keys});
    SettleFor(200);
    return ran;
}
