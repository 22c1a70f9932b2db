/*
 * Loads a whole DXF file into one memory image and hands out its lines and code/value pairs
 * through a text control, a global handle that keeps the position, the buffer start and the data
 * size. dxfOpenFile reads the image, turns UTF-8 text into CP932 and stores the image's registered
 * id in the control. Later calls take a TextLock, which locks the control and looks the image up
 * by that id, then read or move the position. The line end table and the last error are shared by
 * the whole process, not kept per control, so learning separators for one text changes how the
 * others are read.
 */
#include "cad/dxfdwg/dxf_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cad/dxfdwg/dxf_handles.h"
#include "platform/files/drives.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/win/system/handle_table.h"

using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalLock;
using platform::win::GlobalUnlock;
using platform::win::HGLOBAL;

namespace {

// Success does not reset this code, so it tells something only right after a call has reported
// failure.
std::int32_t g_lastError = 0;

constexpr int kSeparators = 10;
// The first match wins in LineEndAt, so longer entries have to stand before shorter ones that
// begin alike. An empty entry 0 switches the whole table off and the fixed rule applies, which is
// also the state before any call fills the table.
DxfLineSeparater g_separators[kSeparators] = {};
// Bytes that start some entry of the table; rebuilt whenever the table changes.
bool g_startsSeparator[256] = {};

// LineEndAt rejects a byte by this map before it compares anything: an entry put into the table
// without a rebuild would never match.
void RebuildSeparatorStarts() {
    std::memset(g_startsSeparator, 0, sizeof g_startsSeparator);
    // Free entries have length 0 and zero bytes; without the length test they would mark byte 0 as
    // a start.
    for (const DxfLineSeparater& e : g_separators)
        if (e.length > 0) g_startsSeparator[e.bytes[0]] = true;
}

// With 0D in front, the bytes 0D 0D 0A would count as three line ends instead of one, and each
// pair of lines behind them would shift.
void PutDefaultSeparators() {
    std::memset(g_separators, 0, sizeof g_separators);
    g_separators[0] = {3, {0x0D, 0x0D, 0x0A}};
    g_separators[1] = {2, {0x0D, 0x0A}};
    g_separators[2] = {1, {0x0D}};
    g_separators[3] = {1, {0x0A}};
    RebuildSeparatorStarts();
}

// The lead byte ranges of CP932; the bytes A0 to DF between them are single-byte characters.
inline bool IsLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// A trail byte can look like ASCII (95 5C ends in a backslash), so text has to be scanned from a
// character's start. Zero, CR and LF are below 0x40 and are never taken as a trail.
inline bool IsTrail(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The length of the line end at p by the fixed rule, 0 when there is none.
inline std::uint32_t FixedLineEnd(const unsigned char* p) {
    // Looks up to two bytes ahead; the zero bytes behind the data keep that inside the image.
    if (p[0] == 0x0D) {
        if (p[1] == 0x0D && p[2] == 0x0A) return 3;
        if (p[1] == 0x0A) return 2;
        return 1;
    }
    return p[0] == 0x0A ? 1 : 0;
}

// The length of the line end at p (table or fixed rule), 0 when there is none; `left`
// bytes can be read from p. The image has 8 zero bytes behind the data, and no entry holds
// a zero byte that could match them except as the caller set it; an entry longer than
// what is left cannot match (a table entry of 16 bytes was compared past the image).
inline std::uint32_t LineEndAt(const unsigned char* p, std::size_t left) {
    // Only entry 0 is asked: entries set further back have no effect while it is empty.
    if (g_separators[0].length <= 0) return FixedLineEnd(p);
    if (!g_startsSeparator[*p]) return 0;
    for (const DxfLineSeparater& e : g_separators) {
        if (e.length <= 0) continue;
        const auto n = static_cast<std::uint32_t>(std::min(e.length, 16));
        if (n <= left && std::memcmp(p, e.bytes, n) == 0) return n;
    }
    return 0;
}

// Decides on the whole buffer, since one bad sequence is enough to show that the text is in
// another encoding. C0, C1 and F5 upward cannot start a character.
bool IsValidUtf8(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        if (b >= 0xC2 && b <= 0xDF) more = 1;
        else if (b >= 0xE0 && b <= 0xEF) more = 2;
        else if (b >= 0xF0 && b <= 0xF4) more = 3;
        else return false;
        // A sequence cut off by the end is invalid: with n = 1 and a lead byte C3, 0 + 1 >= 1
        // returns false.
        if (i + more >= n) return false;
        for (int k = 1; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

// The value of $ACADVER ("AC1021" ...) from the start of the image, empty when absent.
std::string AcadVersion(const unsigned char* image, std::size_t size) {
    // Only the first 64 KB are searched, so a large file without the variable costs no full scan.
    const std::string_view text(reinterpret_cast<const char*>(image), std::min<std::size_t>(size, 1 << 16));
    const std::size_t at = text.find("$ACADVER");
    if (at == std::string_view::npos) return {};
    std::size_t p = at + 8;
    // Behind the name: the line end, the code line ("1"), its line end, the value.
    for (int lineEnds = 0; p < text.size() && lineEnds < 2; ++p)
        if (text[p] == '\n') ++lineEnds;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    // For "$ACADVER\r\n  1\r\nAC1021\r\n" the second LF leaves p at the "A", and the value ends
    // before the next CR: "AC1021".
    const std::size_t e = text.find_first_of("\r\n", p);
    return std::string(text.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p));
}

// A file of AC1021 or later, or one that starts with a UTF-8 byte order mark, holds
// UTF-8 text. Its image is replaced by the CP932 form when the whole file is valid UTF-8
// (programs that wrote CP932 under a new version number are left as they are).
void ConvertUtf8Image(unsigned char*& image, std::uint32_t& size) {
    bool utf8 = size >= 3 && image[0] == 0xEF && image[1] == 0xBB && image[2] == 0xBF;
    if (!utf8) {
        const std::string version = AcadVersion(image, size);
        // "AC1021" gives 1021 and passes; "AC1009" gives 1009 and the image stays as it is.
        utf8 = version.size() >= 6 && version.compare(0, 2, "AC") == 0 && std::atoi(version.c_str() + 2) >= 1021;
    }
    if (!utf8) return;
    // The byte order mark is left out of the converted text; otherwise it would stand in front of
    // the first group code.
    std::size_t from = (size >= 3 && image[0] == 0xEF && image[1] == 0xBB && image[2] == 0xBF) ? 3 : 0;
    // Pure ASCII reads the same in both encodings, so such an image needs no second allocation.
    bool ascii = true;
    for (std::uint32_t i = 0; i < size && ascii; ++i) ascii = image[i] < 0x80;
    if (ascii || !IsValidUtf8(image + from, size - from)) return;
    const std::string converted =
        platform::text::FromUtf8(std::string_view(reinterpret_cast<const char*>(image + from), size - from)).text;
    // The new image needs the same 8 zero bytes behind its data as the one it replaces, because
    // the line scan relies on them.
    auto* fresh = static_cast<unsigned char*>(GlobalAlloc(platform::win::GPTR, converted.size() + 8));
    if (fresh == nullptr) return;
    std::memcpy(fresh, converted.data(), converted.size());
    // Freed only once the copy exists. The caller's pointer and size change with it, so no pointer
    // into the old image may be kept across this call.
    GlobalFree(image);
    image = fresh;
    size = static_cast<std::uint32_t>(converted.size());
}

// On success the caller owns the image; on failure nothing stays allocated and the last error is
// set.
bool ReadWholeFile(const char* path, unsigned char*& image, std::uint32_t& size) {
    const std::string native = platform::files::NativePath(path);
    const int fd = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        dxf::SetLastError(kDxfCannotOpen);
        return false;
    }
    struct stat st {};
    // Only a regular file has a size that can be relied on for the allocation; a directory or a
    // pipe is refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        dxf::SetLastError(kDxfCannotOpen);
        return false;
    }
    if (st.st_size <= 0) {
        ::close(fd);
        dxf::SetLastError(kDxfCannotRead);
        return false;
    }
    // Offsets are 32-bit: a larger file cannot be held.
    if (static_cast<std::uint64_t>(st.st_size) > 0xFFFFFF00ull) {
        ::close(fd);
        dxf::SetLastError(kDxfNoMemory);
        return false;
    }
    const auto want = static_cast<std::size_t>(st.st_size);
    // The 8 extra zero bytes stop the line scan at the end of the data and let it look ahead
    // without a bounds check at each byte.
    image = static_cast<unsigned char*>(GlobalAlloc(platform::win::GPTR, want + 8));
    if (image == nullptr) {
        ::close(fd);
        dxf::SetLastError(kDxfNoMemory);
        return false;
    }
    std::size_t got = 0;
    // One read may deliver less than was asked for, so it is repeated until the size is reached.
    // An interrupted call is tried again; an end or an error keeps what has arrived so far.
    while (got < want) {
        const ssize_t r = ::read(fd, image + got, want - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    if (got == 0) {
        GlobalFree(image);
        image = nullptr;
        dxf::SetLastError(kDxfCannotRead);
        return false;
    }
    // The bytes really read count, not the size asked of the file system: the file may have become
    // shorter in between.
    size = static_cast<std::uint32_t>(got);
    // The image's end mark: the bytes behind the data are zero (GPTR zeroed them).
    ConvertUtf8Image(image, size);
    return true;
}

}  // namespace

namespace dxf {

void SetLastError(std::int32_t code) {
    g_lastError = code;
}

// Id 0 stands for a control without an image.
unsigned char* FindImage(std::uint32_t id) {
    return id == 0 ? nullptr : static_cast<unsigned char*>(platform::win::FindHandle(id, kHandleDxfImage));
}

// control_ is set last, because the destructor unlocks only when it is set. With needImage false a
// control without an image is accepted and image_ is null.
TextLock::TextLock(HGLOBAL handle, bool needImage) : handle_(handle) {
    if (handle == nullptr) {
        SetLastError(kDxfBadArgument);
        return;
    }
    auto* c = static_cast<DxfTextControl*>(GlobalLock(handle));
    if (c == nullptr) {
        SetLastError(kDxfCannotLock);
        return;
    }
    image_ = FindImage(c->image);
    if (needImage && image_ == nullptr) {
        // The destructor will not do this, as control_ is still unset here.
        GlobalUnlock(handle);
        SetLastError(kDxfCannotLock);
        return;
    }
    control_ = c;
}

TextLock::~TextLock() {
    if (control_) GlobalUnlock(handle_);
}

// Gives back a pointer into the image, without a copy and without a closing zero; it is good only
// as long as the image is. The position moves on success alone, so after a failure the text still
// stands at the same line.
bool ReadLine(TextLock& text, const char** start, std::size_t* length) {
    DxfTextControl& c = text.control();
    unsigned char* image = text.image();
    const std::uint32_t end = text.end();
    // Blank lines are skipped only at the very start of the buffer. Further on an empty line is a
    // real value and has to be returned, or codes and values would change places.
    const bool atStart = c.position == c.bufferStart;
    std::uint32_t lineStart = c.position;
    for (;;) {
        std::uint32_t p = lineStart;
        std::uint32_t next = 0;
        bool lastLine = false;
        for (;;) {
            const unsigned char b = image[p];
            if (b == 0) {
                const std::uint32_t n = p - lineStart;
                if (n > kDxfMaxLine) {
                    SetLastError(kDxfLineTooLong);
                    return false;
                }
                // "EOF" without a line end. The position stays on the zero byte behind it, so at
                // the end of the data the next read finds nothing and reports kDxfEndOfData.
                if (n == 3 && std::memcmp(image + lineStart, "EOF", 3) == 0) {
                    *start = reinterpret_cast<const char*>(image + lineStart);
                    *length = 3;
                    c.position = p;
                    return true;
                }
                if (p >= end) {
                    // The last line has no line end: it is returned as it stands.
                    if (n == 0) {
                        SetLastError(kDxfEndOfData);
                        return false;
                    }
                    next = end;
                    lastLine = true;
                    break;
                }
                image[p] = ' ';  // a zero byte inside the data reads as a space, and is one
            }
            // Both bytes are passed together, so that a separator set by the caller cannot match
            // inside a character. A trail is never zero, hence this step cannot jump over the end
            // mark.
            if (IsLead(b) && IsTrail(image[p + 1])) {
                p += 2;
                continue;
            }
            if (const std::uint32_t sep = LineEndAt(image + p, std::size_t{end} + 8 - p)) {
                next = p + sep;
                break;
            }
            ++p;
        }
        const std::uint32_t n = p - lineStart;
        // A line of spaces, or an empty one, moves lineStart on but not c.position; the position
        // changes once a line with content is found.
        if (atStart) {
            bool blank = true;
            for (std::uint32_t i = lineStart; i < p && blank; ++i) blank = image[i] == ' ';
            if (blank) {
                if (lastLine) {
                    SetLastError(kDxfEndOfData);
                    return false;
                }
                lineStart = next;
                continue;
            }
        }
        if (n > kDxfMaxLine) {
            SetLastError(kDxfLineTooLong);
            return false;
        }
        *start = reinterpret_cast<const char*>(image + lineStart);
        *length = n;
        // In "  0\r\nSECTION" read from 0, p stops at 3 and the separator takes 2 bytes: length 3,
        // new position 5.
        c.position = next;
        return true;
    }
}

// Both buffers need room for kDxfMaxLine bytes and a zero. When the pair is refused after a line
// was read, the position is not set back.
bool ReadLinePair(TextLock& text, char* codeText, char* valueText) {
    const char* s = nullptr;
    std::size_t n = 0;
    if (!ReadLine(text, &s, &n)) return false;
    std::memcpy(codeText, s, n);
    codeText[n] = 0;
    if (n == 0) {
        SetLastError(kDxfBadCode);
        return false;
    }
    // Blanks before the digits are passed over; the code ends at the first other byte.
    std::size_t i = 0;
    bool digit = false;
    for (; codeText[i] != 0; ++i) {
        const char ch = codeText[i];
        if (ch == ' ' || ch == '\t') continue;
        if (ch >= '0' && ch <= '9') {
            digit = true;
            continue;
        }
        break;
    }
    // "  8x" becomes "  8"; a line whose first byte other than a blank is no digit, such as "-1",
    // has no code at all.
    if (codeText[i] != 0) {
        if (!digit) {
            SetLastError(kDxfBadCode);
            return false;
        }
        codeText[i] = 0;
    }
    // Read before the width is checked, so a code of wrong width leaves the position behind the
    // whole pair.
    if (!ReadLine(text, &s, &n)) return false;
    std::memcpy(valueText, s, n);
    valueText[n] = 0;
    std::size_t len = std::strlen(codeText);
    while (len > 1 && codeText[len - 1] == ' ') codeText[--len] = 0;
    const long code = std::strtol(codeText, nullptr, 10);
    // Codes up to 999 fill three columns and larger ones four: "  0", " 62" and "1071" pass, "0"
    // and " 62" without its blank do not. Blanks behind the digits were cut above and do not
    // count.
    const std::size_t width = code > 999 ? 4 : 3;
    if (len != width) {
        SetLastError(kDxfBadCodeWidth);
        return false;
    }
    // The values of these codes lose their trailing blanks, so "ENDSEC  " compares equal to
    // "ENDSEC". One character always stays, and values of other codes, such as the text of code 1,
    // keep their blanks.
    if (code == 0 || code == 2 || code == 5 || code == 6 || code == 7 || code == 8 || code == 9) {
        std::size_t v = n;
        while (v > 1 && valueText[v - 1] == ' ') valueText[--v] = 0;
    }
    return true;
}

// Cuts only between characters, closes the field with a zero and returns the bytes copied. A null
// text gives an empty field; size 0 writes nothing.
std::size_t CopyField(char* field, std::size_t size, const char* text, std::size_t length) {
    if (size == 0) return 0;
    std::size_t n = 0;
    if (text) {
        const std::size_t limit = std::min(length, size - 1);
        while (n < limit) {
            const auto b = static_cast<unsigned char>(text[n]);
            if (b == 0) break;
            // The test uses the full length, not the limit, so that a pair reaching over the limit
            // is still seen as a pair. With size 32 the limit is 31: a pair starting at byte 30
            // would end at 32 and is dropped whole, leaving 30 bytes.
            const std::size_t w = (IsLead(b) && n + 1 < length && text[n + 1] != 0) ? 2 : 1;
            if (n + w > limit) break;
            n += w;
        }
        std::memcpy(field, text, n);
    }
    // Clears the whole rest, so nothing of a longer earlier value stays behind the text.
    std::memset(field + n, 0, size - n);
    return n;
}

std::size_t CopyField(char* field, std::size_t size, const char* text) {
    return CopyField(field, size, text, text ? std::strlen(text) : 0);
}

}  // namespace dxf

extern "C" {

HGLOBAL dxfOpenFile(std::int32_t empty, const char* path) {
    if (!empty && path == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return nullptr;
    }
    HGLOBAL handle = GlobalAlloc(platform::win::GHND, sizeof(DxfTextControl));
    if (handle == nullptr) {
        dxf::SetLastError(kDxfNoMemory);
        return nullptr;
    }
    // GHND has zeroed the control, so its image id is 0; the path is ignored in this case.
    if (empty) return handle;
    auto* c = static_cast<DxfTextControl*>(GlobalLock(handle));
    if (c == nullptr) {
        GlobalFree(handle);
        dxf::SetLastError(kDxfCannotLock);
        return nullptr;
    }
    unsigned char* image = nullptr;
    std::uint32_t size = 0;
    // ReadWholeFile has already set the last error; only the control has to be given back.
    if (!ReadWholeFile(path, image, size)) {
        GlobalUnlock(handle);
        GlobalFree(handle);
        return nullptr;
    }
    c->image = platform::win::RegisterHandle(image, kHandleDxfImage);
    c->position = 0;
    c->bufferStart = 0;
    // The size after conversion: offsets count bytes of the CP932 image, which can differ from
    // those in the file.
    c->dataSize = size;
    dxf::CopyField(c->path, sizeof c->path, path);
    GlobalUnlock(handle);
    return handle;
}

std::int32_t dxfCloseFile(HGLOBAL control) {
    {
        // The inner scope ends the lock before the control itself is freed; the destructor would
        // otherwise unlock a freed handle.
        dxf::TextLock text(control);
        if (!text.ok()) return 0;
        // The id goes first, so that no lookup can return an image that is already freed.
        platform::win::UnregisterHandle(text.control().image);
        GlobalFree(text.image());
        text.control().image = 0;
    }
    GlobalFree(control);
    return 1;
}

// The offset counts from bufferStart. A value kept from before dxfChkLineSeparater moved that
// start means another place afterwards.
std::int32_t dxfGetCurOffset(HGLOBAL control, std::uint32_t* offset) {
    if (offset == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    *offset = text.control().position - text.control().bufferStart;
    return 1;
}

std::int32_t dxfSetCurOffset(HGLOBAL control, std::uint32_t offset) {
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    // Valid offsets are 0 to dataSize - 1. Whether one falls on the start of a line is not
    // checked, so it should come from dxfGetCurOffset.
    if (offset >= text.control().dataSize) {
        dxf::SetLastError(kDxfBadOffset);
        return 0;
    }
    text.control().position = text.control().bufferStart + offset;
    return 1;
}

std::int32_t dxfGetProgress(HGLOBAL control, double* fraction) {
    if (fraction == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    // Position 50 of 200 bytes gives 0.25; no data counts as finished, which also avoids a
    // division by zero.
    const DxfTextControl& c = text.control();
    *fraction = c.dataSize == 0 ? 1.0
                                : static_cast<double>(c.position - c.bufferStart) / static_cast<double>(c.dataSize);
    return 1;
}

// Counts by the fixed rule whatever the table holds, and walks from the buffer start on each call,
// so its cost grows with the position.
std::int32_t dxfOffsetToLine(HGLOBAL control, std::uint32_t* count) {
    if (count == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    const DxfTextControl& c = text.control();
    const unsigned char* image = text.image();
    std::uint32_t lines = 0;
    std::uint32_t p = c.bufferStart;
    // The byte at the position is looked at too: a line end that starts exactly there is counted.
    // In "0\r\nLINE" position 3 gives 1.
    while (p <= c.position) {
        const unsigned char b = image[p];
        if (b == 0) {
            // ReadLine turns the zero bytes it passes into spaces; one can remain here when
            // dxfSetCurOffset jumped over text not yet read.
            if (p < c.position) {
                dxf::SetLastError(kDxfEndOfData);
                return 0;
            }
            break;
        }
        if (IsLead(b) && IsTrail(image[p + 1])) {
            p += 2;
        } else if (const std::uint32_t e = FixedLineEnd(image + p)) {
            ++lines;
            p += e;
        } else {
            ++p;
        }
    }
    *count = lines;
    return 1;
}

std::int32_t dxfLoad1Line(HGLOBAL control, char* line) {
    if (control == nullptr || line == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    const char* s = nullptr;
    std::size_t n = 0;
    if (!dxf::ReadLine(text, &s, &n)) return 0;
    // ReadLine has refused anything longer than kDxfMaxLine, so a buffer of that size plus one
    // holds the line and its zero.
    std::memcpy(line, s, n);
    line[n] = 0;
    return 1;
}

std::int32_t dxfLoad2Line(HGLOBAL control, char* codeText, char* valueText) {
    if (control == nullptr || codeText == nullptr || valueText == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    return dxf::ReadLinePair(text, codeText, valueText) ? 1 : 0;
}

// Learns the line ends from the text at the current position, which becomes the new start. The
// table goes back to the defaults even when the control turns out to be unusable.
std::int32_t dxfChkLineSeparater(HGLOBAL control) {
    PutDefaultSeparators();
    dxf::TextLock text(control);
    if (!text.ok()) return 0;
    DxfTextControl& c = text.control();
    const unsigned char* image = text.image();
    // Reading starts here from now on; the data size shrinks with it, so that the end of
    // the data stays where it is.
    c.dataSize -= c.position - c.bufferStart;
    c.bufferStart = c.position;
    std::uint32_t p = c.position;
    // At most 100 runs of control bytes are looked at, and c.position is not moved by the search.
    for (int runs = 0; runs < 100 && image[p] != 0;) {
        const unsigned char b = image[p];
        if (b >= 0x20) {
            p += (IsLead(b) && IsTrail(image[p + 1])) ? 2 : 1;
            continue;
        }
        if (g_separators[kSeparators - 1].length > 0) break;
        std::uint32_t e = p;
        while (image[e] != 0 && image[e] < 0x20) ++e;
        ++runs;
        // Only line ends are learnt: of a run of CR and LF bytes its shortest repeating
        // unit (an empty line repeats the line end) when that holds one LF at most. A tab
        // or another control byte is text, never a separator.
        const std::uint32_t n = e - p;
        bool lineEnd = n <= 16;
        for (std::uint32_t i = p; i < e && lineEnd; ++i) lineEnd = image[i] == 0x0D || image[i] == 0x0A;
        if (lineEnd) {
            // 0D 0A 0D 0A has n = 4: u = 1 fails, u = 2 repeats, so the unit is 0D 0A. 0D 0A 0A
            // has no shorter unit and two LFs, and is not learnt.
            std::uint32_t unit = n;
            for (std::uint32_t u = 1; u < n; ++u) {
                if (n % u != 0) continue;
                bool repeats = true;
                for (std::uint32_t i = u; i < n && repeats; ++i) repeats = image[p + i] == image[p + i - u];
                if (repeats) {
                    unit = u;
                    break;
                }
            }
            int feeds = 0;
            for (std::uint32_t i = 0; i < unit; ++i) feeds += image[p + i] == 0x0A;
            if (feeds <= 1) {
                bool known = false;
                for (const DxfLineSeparater& s : g_separators)
                    known = known || (s.length == static_cast<std::int32_t>(unit) &&
                                      std::memcmp(s.bytes, image + p, unit) == 0);
                if (!known) {
                    // In front of the entries of the same length: the table stays ordered
                    // by falling length, and the last entry drops out.
                    int at = 0;
                    while (at < kSeparators && g_separators[at].length > static_cast<std::int32_t>(unit)) ++at;
                    if (at >= kSeparators || (at >= kSeparators - 1 && g_separators[at].length > 0)) break;
                    // For a new 0A 0D the place is 1, behind the entry of length 3; 0D 0A and all
                    // after it move back by one.
                    std::memmove(&g_separators[at + 1], &g_separators[at],
                                 sizeof(DxfLineSeparater) * (kSeparators - 1 - at));
                    g_separators[at] = DxfLineSeparater{};
                    g_separators[at].length = static_cast<std::int32_t>(unit);
                    std::memcpy(g_separators[at].bytes, image + p, unit);
                    RebuildSeparatorStarts();
                }
            }
        }
        p = e;
    }
    return 1;
}

// Flag 0 empties the table, which makes LineEndAt use the fixed rule.
std::int32_t dxfInitLineSeparater(std::int32_t flag) {
    if (flag) {
        PutDefaultSeparators();
    } else {
        std::memset(g_separators, 0, sizeof g_separators);
        RebuildSeparatorStarts();
    }
    return 1;
}

// The entry stays at the index given and nothing is sorted: the caller has to keep longer entries
// in front. A bad argument returns 0 without setting the last error.
std::int32_t dxfSetLineSeparater(std::int32_t index, const DxfLineSeparater* entry) {
    if (index < 0 || index >= kSeparators || entry == nullptr) return 0;
    g_separators[index] = *entry;
    if (g_separators[index].length > 16) g_separators[index].length = 16;
    RebuildSeparatorStarts();
    return 1;
}

std::int32_t dxfGetLineSeparater(std::int32_t index, DxfLineSeparater* entry) {
    if (index < 0 || index >= kSeparators || entry == nullptr) return 0;
    *entry = g_separators[index];
    return 1;
}

void dxfSetLastError(std::int32_t code) {
    g_lastError = code;
}

std::int32_t dxfGetLastError() {
    return g_lastError;
}

// Null and an empty path count as not there; the last error is not touched here.
std::int32_t qoadIsFileExist(const char* path) {
    if (path == nullptr || path[0] == 0) return 0;
    // A drive that is not there answers at once, and no question is put to anyone.
    if (path[1] == ':') {
        const char letter = path[0];
        if (!std::isalpha(static_cast<unsigned char>(letter))) return 0;
        if (platform::files::DriveLetterFolder(letter).empty()) return 0;
    }
    return platform::files::FileExists(path) ? 1 : 0;
}

}  // extern "C"
