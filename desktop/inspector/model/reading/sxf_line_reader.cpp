#include "desktop/inspector/model/reading/sxf_line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/files.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

TSxfLineReader::~TSxfLineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool TSxfLineReader::Open(const std::string& Path) {
    if (fd_ >= 0) ::close(fd_);
    const std::string native = platform::files::NativePath(Path);
    fd_ = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    start_ = end_ = 0;
    eof_ = failed_ = skipLf_ = false;
    if (fd_ < 0) return false;
    if (!platform::files::FileExists(Path)) {  // a folder opens too, but reads nothing
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool TSxfLineReader::Fill() {
    if (eof_ || fd_ < 0) return false;
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    if (buffer_.size() < end_ + kBlockSize) buffer_.resize(end_ + kBlockSize);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, kBlockSize);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed_ = true;
        eof_ = true;
        return false;
    }
}

bool TSxfLineReader::TakeLineThrough(std::size_t from, std::string_view& Line) {
    std::size_t scanned = from - start_;  // relative, as Fill moves the bytes
    for (;;) {
        const char* begin = buffer_.data() + start_ + scanned;
        const char* stop = buffer_.data() + end_;
        const char* found = std::find_if(begin, stop, IsLineEnd);
        if (found != stop) {
            const std::size_t at = static_cast<std::size_t>(found - buffer_.data());
            Line = std::string_view(buffer_.data() + start_, at - start_);
            start_ = at + 1;
            skipLf_ = *found == '\r';
            if (skipLf_ && start_ < end_) {
                if (buffer_[start_] == '\n') ++start_;
                skipLf_ = false;
            }
            return true;
        }
        scanned = end_ - start_;
        if (!Fill()) {
            if (end_ == start_) return false;
            Line = std::string_view(buffer_.data() + start_, end_ - start_);
            start_ = end_;
            return true;
        }
    }
}

bool TSxfLineReader::ReadLine(std::string_view& Line) {
    for (;;) {
        if (start_ == end_ && !Fill()) return false;
        if (skipLf_) {
            skipLf_ = false;
            if (buffer_[start_] == '\n') {
                ++start_;
                continue;
            }
        }
        return TakeLineThrough(start_, Line);
    }
}

bool TSxfLineReader::FindLine(std::string_view Marker, std::string_view& Line) {
    if (Marker.empty()) return ReadLine(Line);
    // A pending LF is an empty line, which holds no marker.
    skipLf_ = false;
    std::size_t searchFrom = 0;  // relative to start_
    for (;;) {
        const char* base = buffer_.data();
        const std::size_t from = start_ + searchFrom;
        const void* hit = from < end_
                              ? ::memmem(base + from, end_ - from, Marker.data(), Marker.size())
                              : nullptr;
        if (hit != nullptr) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
            std::size_t lineStart = at;
            while (lineStart > start_ && !IsLineEnd(base[lineStart - 1])) --lineStart;
            start_ = lineStart;
            return TakeLineThrough(at + Marker.size(), Line);
        }
        // Drop the whole lines searched; keep the unfinished one and the bytes a marker
        // cut by the block's end may start in.
        const char* lastEnd = std::find_if(std::make_reverse_iterator(base + end_),
                                           std::make_reverse_iterator(base + start_), IsLineEnd)
                                  .base();
        const std::size_t keepFrom = static_cast<std::size_t>(lastEnd - base);
        if (keepFrom > start_) start_ = keepFrom;
        const std::size_t overlap = std::min(end_ - start_, Marker.size() - 1);
        searchFrom = end_ - start_ - overlap;
        if (!Fill()) return false;
    }
}
