/*
 * Cuts a file into lines from one growing buffer, in which start_ and end_ bound the bytes read
 * but not yet handed out. ReadLine and FindLine settle where the next line begins and leave it to
 * TakeLineThrough to find its end; all three call Fill when the bytes run out. Fill moves the kept
 * bytes to the front of the buffer, so positions carried across it are held relative to start_,
 * and a line handed out earlier is no longer valid. A CR at the very end of the bytes read leaves
 * skipLf_ set for the next call to settle.
 */
#include "desktop/inspector/model/reading/sxf_line_reader.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The first position in [At, End - 1) where A is followed by B; null when none. Sixteen
// positions at a time: drawings run to a hundred megabytes, and the markers searched
// for ("$$...") are rare in them while "$" alone is everywhere.
const char* FindPair(const char* At, const char* End, char A, char B) {
    const __m128i a = _mm_set1_epi8(A);
    const __m128i b = _mm_set1_epi8(B);
    // A round compares 64 positions, and the last of them needs the byte behind it: 65 bytes must
    // be there, or the load at p + 1 would read past End.
    while (End - At >= 65) {
        int masks[4];
        for (int k = 0; k < 4; ++k) {
            const char* p = At + 16 * k;
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
            masks[k] = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(y, b)));
        }
        // The four masks are tested together first, as a round without a hit is the usual case. On
        // a hit the lowest set bit of the first mask that is not zero is the earliest position.
        if ((masks[0] | masks[1] | masks[2] | masks[3]) != 0) {
            for (int k = 0; k < 4; ++k) {
                if (masks[k] != 0)
                    return At + 16 * k + __builtin_ctz(static_cast<unsigned>(masks[k]));
            }
        }
        At += 64;
    }
    for (; End - At >= 2; ++At) {
        if (At[0] == A && At[1] == B) return At;
    }
    return nullptr;
}

// The first occurrence of Marker (two bytes at least) in [At, End); null when none.
const char* FindMarker(const char* At, const char* End, std::string_view Marker) {
    if (Marker.size() < 2) {
        return static_cast<const char*>(
            std::memchr(At, Marker[0], static_cast<std::size_t>(End - At)));
    }
    while (const char* candidate = FindPair(At, End, Marker[0], Marker[1])) {
        // Later candidates leave even fewer bytes, so the search can end here. FindLine keeps such
        // a cut marker and searches it again after the next block.
        if (static_cast<std::size_t>(End - candidate) < Marker.size()) return nullptr;
        if (std::memcmp(candidate + 2, Marker.data() + 2, Marker.size() - 2) == 0) return candidate;
        // One byte on, not two: in "$$$ATRU$$" the pair at 0 fails and the marker starts at 1.
        At = candidate + 1;
    }
    return nullptr;
}

}  // namespace

TSxfLineReader::~TSxfLineReader() {
    Close();
}

void TSxfLineReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // The buffer keeps its size for the next file; only the positions and flags start anew.
    data_ = buffer_.data();
    start_ = end_ = 0;
    eof_ = failed_ = skipLf_ = false;
}

bool TSxfLineReader::Open(const std::string& Path) {
    Close();
    const std::string native = platform::files::NativePath(Path);
    fd_ = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat status;
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {  // a folder opens too
        Close();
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
    // Room for a whole block behind the kept bytes: with an unfinished line of 3 MB the buffer
    // grows to 4 MB. Resizing may move the bytes, hence the new data_.
    if (buffer_.size() < end_ + kBlockSize) buffer_.resize(end_ + kBlockSize);
    data_ = buffer_.data();
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, kBlockSize);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // An error ends the text just as the file's end does; only Failed() tells them apart.
        if (n < 0) failed_ = true;
        eof_ = true;
        return false;
    }
}

bool TSxfLineReader::TakeLineThrough(std::size_t from, std::string_view& Line) {
    std::size_t scanned = from - start_;  // relative, as Fill moves the bytes
    for (;;) {
        const char* begin = data_ + start_ + scanned;
        const char* stop = data_ + end_;
        const char* found = std::find_if(begin, stop, IsLineEnd);
        if (found != stop) {
            const std::size_t at = static_cast<std::size_t>(found - data_);
            Line = std::string_view(data_ + start_, at - start_);
            start_ = at + 1;
            skipLf_ = *found == '\r';
            // With "a\r\nb" in the buffer the LF is skipped at once. When the CR is the last byte
            // read, skipLf_ stays set and ReadLine drops the LF after the next Fill.
            if (skipLf_ && start_ < end_) {
                if (data_[start_] == '\n') ++start_;
                skipLf_ = false;
            }
            return true;
        }
        // What was searched holds no line end, so after Fill only the new bytes are looked at.
        scanned = end_ - start_;
        if (!Fill()) {
            // A last line without a line end still counts as a line; an empty rest does not.
            if (end_ == start_) return false;
            Line = std::string_view(data_ + start_, end_ - start_);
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
            if (data_[start_] == '\n') {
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
        const std::size_t from = start_ + searchFrom;
        const char* hit = from < end_ ? FindMarker(data_ + from, data_ + end_, Marker) : nullptr;
        if (hit != nullptr) {
            const std::size_t at = static_cast<std::size_t>(hit - data_);
            std::size_t lineStart = at;
            while (lineStart > start_ && !IsLineEnd(data_[lineStart - 1])) --lineStart;
            // The line begins behind the last line end before the hit, or at start_. Its end is
            // looked for behind the marker, which holds no line end itself.
            start_ = lineStart;
            return TakeLineThrough(at + Marker.size(), Line);
        }
        if (eof_) {
            start_ = end_;
            return false;
        }
        // Drop the whole lines searched; keep the unfinished one and the bytes a marker
        // cut by the block's end may start in.
        const char* lastEnd = std::find_if(std::make_reverse_iterator(data_ + end_),
                                           std::make_reverse_iterator(data_ + start_), IsLineEnd)
                                  .base();
        const std::size_t keepFrom = static_cast<std::size_t>(lastEnd - data_);
        if (keepFrom > start_) start_ = keepFrom;
        // For a marker of 8 bytes the last 7 are searched again, as a marker may begin in them and
        // end in the next block. The rest of a long unfinished line is kept but not searched
        // twice.
        const std::size_t overlap = std::min(end_ - start_, Marker.size() - 1);
        searchFrom = end_ - start_ - overlap;
        if (!Fill()) return false;
    }
}
