#include "cad/convkernel/base/text_file.h"

#include <unistd.h>

#include "platform/files/share_lock.h"

bool ReadTextFileLines(const char* path, std::vector<std::string>& lines) {
    namespace files = platform::files;
    files::FileError error{};
    const int fd = files::OpenShared(path, files::kAccessRead, files::kShareRead, false, &error);
    if (fd < 0) return false;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::size_t from = 0;
    while (from < content.size()) {
        std::size_t end = content.find('\n', from);
        const bool last = end == std::string::npos;
        if (last) end = content.size();
        std::string line = content.substr(from, end - from);
        if (!last && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return true;
}
