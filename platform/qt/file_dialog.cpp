/*
 * Asks the user for a file to save or open through a modal QFileDialog, and converts texts between
 * the libraries' strings and Qt's on the way in and out. Each of the two calls tries its installed
 * handler first, then gives up on the offscreen platform, and only then builds a dialog. The
 * handlers are process-wide state in function-local statics, empty until set.
 */
#include "platform/qt/file_dialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <utility>
#include <vector>

#include "platform/files/path.h"
#include "platform/qt/qt_text.h"

namespace platform::qt {

namespace {

SaveFileHandler& Handler() {
    static SaveFileHandler handler;
    return handler;
}

OpenFileHandler& OpenHandler() {
    static OpenFileHandler handler;
    return handler;
}

}  // namespace

std::string QtFileFilter(const std::string& windowsFilter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each "|" closes a part, so "Text|*.txt;*.log|All|*.*||" gives "Text", "*.txt;*.log", "All",
    // "*.*" and an empty part. Text after the last bar is added below.
    for (std::size_t bar; (bar = windowsFilter.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(windowsFilter.substr(start, bar - start));
    if (start < windowsFilter.size()) parts.push_back(windowsFilter.substr(start));
    std::string out;
    // Works in pairs and stops at an empty description or a part without a partner. The five parts
    // above give "Text (*.txt *.log);;All (*.*)"; an empty filter gives an empty string.
    for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        const std::string& description = parts[i];
        if (!out.empty()) out += ";;";
        // Qt reads the patterns from the parentheses, so with "CSV (*.csv)|*.CSV||" the
        // description's own "*.csv" counts and "*.CSV" is dropped.
        out += !description.empty() && description.back() == ')' ? description : description + " (" + patterns + ")";
    }
    return out;
}

std::string GetSaveFileName(const SaveFileRequest& request) {
    // Asked before the platform check, so that a handler can answer on the offscreen platform too.
    // It gets the request unchanged.
    if (Handler()) return Handler()(request);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
    std::string start = request.initialFolder;
    if (!request.fileName.empty()) start = files::JoinPath(start, request.fileName);
    QFileDialog dialog(nullptr, QString(), ToQString(start), ToQString(QtFileFilter(request.filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    std::string suffix = request.defaultExtension;
    // ".csv" and "csv" both become "csv"; a name typed as "a" is then returned as "a.csv".
    if (!suffix.empty() && suffix[0] == '.') suffix.erase(0, 1);
    dialog.setDefaultSuffix(ToQString(suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return FromQString(dialog.selectedFiles().first());
}

SaveFileHandler SetSaveFileHandler(SaveFileHandler handler) {
    // The caller gets the handler before and can set it again later; an empty one brings the real
    // dialog back.
    return std::exchange(Handler(), std::move(handler));
}

std::string GetOpenFileName(const OpenFileRequest& request) {
    if (OpenHandler()) return OpenHandler()(request);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
    std::string start = request.initialFolder;
    if (!request.fileName.empty()) start = files::JoinPath(start, request.fileName);
    QFileDialog dialog(nullptr, ToQString(request.title), ToQString(start), ToQString(QtFileFilter(request.filter)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to one existing file, so the first selected entry is the whole answer.
    dialog.setFileMode(QFileDialog::ExistingFile);
    std::string suffix = request.defaultExtension;
    if (!suffix.empty() && suffix[0] == '.') suffix.erase(0, 1);
    dialog.setDefaultSuffix(ToQString(suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return FromQString(dialog.selectedFiles().first());
}

OpenFileHandler SetOpenFileHandler(OpenFileHandler handler) {
    return std::exchange(OpenHandler(), std::move(handler));
}

}  // namespace platform::qt
