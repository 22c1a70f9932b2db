/*
 * Splits a file into lines and hands them to a callback as they complete; the two collecting
 * readers are thin callbacks over that one loop, so the rules for line ends and opening live in a
 * single place.
 */
#include "cad/convkernel/base/text_file.h"

#include <unistd.h>

#include "platform/files/share_lock.h"

bool ForEachTextFileLine(const char* path, const std::function<bool(std::string_view)>& line) {
    namespace files = platform::files;
    files::FileError error{};
    const int fd = files::OpenShared(path, files::kAccessRead, files::kShareRead, false, &error);
    if (fd < 0) return false;
    // Read a piece at a time, so that a caller that stops at an early line reads no more.
    std::string pending;
    char buffer[65536];
    bool more = true;
    for (ssize_t got; more && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t from = 0;
        for (std::size_t end; more && (end = pending.find('\n', from)) != std::string::npos; from = end + 1) {
            // The view points into pending and holds only during the call, so a callback that
            // keeps the line must copy it.
            std::string_view text(pending.data() + from, end - from);
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            more = line(text);
        }
        // Keeps the unfinished tail, so a CR that ends one piece meets its LF in the next.
        pending.erase(0, from);
    }
    ::close(fd);
    // No LF followed, so a CR at the end stays: "a\r" is handed over as it is.
    if (more && !pending.empty()) line(pending);
    return true;
}

bool ReadTextFileLines(const char* path, std::vector<std::string>& lines) {
    return ForEachTextFileLine(path, [&](std::string_view text) {
        lines.emplace_back(text);
        return true;
    });
}

bool ReadTextFile(const char* path, std::string& text) {
    std::string read;
    if (!ForEachTextFileLine(path, [&](std::string_view line) {
            read.append(line);
            read.push_back('\n');
            return true;
        }))
        return false;
    text = std::move(read);
    return true;
}
