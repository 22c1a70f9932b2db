#include "cad/kernel/util/file_type.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {

namespace pt = platform::text;

constexpr std::size_t kInternalSize = 2048;

constexpr int kFailure = -1;
constexpr int kDxf = 4;
constexpr int kText = 21;
constexpr int kNotText = 22;
constexpr int kRecordFamily = 25;
constexpr int kFigure = 32;

// The NC keyword table: {code, keywords}; a negative code ends it. Each call counts the
// hits of the entries on its own, so the table stays constant.
struct KeywordEntry {
    int code;
    const char* keywords[18];
};
constexpr KeywordEntry kKeywords[] = {
    {23,
     {"G90", "G91", "G0", "G1", "G2", "G3", "G00", "G01", "G02", "G03", "G40", "G41", "M98", "M99",
      "M30", "N", "X", "Y"}},
    {-1, {}},
};

// The bytes of the file, read into the caller's buffer or ours. Every rule reads through
// At and Has, so a byte beyond the buffer counts as zero.
class Data {
public:
    Data(unsigned char* p, std::size_t size) : p_(p), size_(size) {}

    unsigned char At(std::size_t off) const { return off < size_ ? p_[off] : 0; }
    bool Has(std::size_t off, std::string_view sig) const {
        for (std::size_t i = 0; i < sig.size(); ++i) {
            if (At(off + i) != static_cast<unsigned char>(sig[i])) return false;
        }
        return true;
    }
    void Zero(std::size_t off) {
        if (off < size_) p_[off] = 0;
    }
    // The zero-terminated text at off, at most max bytes and never past the buffer.
    std::string_view Text(std::size_t off, std::size_t max) const {
        if (off >= size_) return {};
        const std::size_t limit = std::min(max, size_ - off);
        const char* s = reinterpret_cast<const char*>(p_ + off);
        return std::string_view(s, strnlen(s, limit));
    }
    unsigned char* Bytes() { return p_; }

private:
    unsigned char* p_;
    std::size_t size_;
};

bool IsExt(std::string_view ext, std::string_view wanted) {
    return pt::CompareIgnoreAsciiCase(ext, wanted) == 0;
}

// Copies text into the description, at most size - 1 bytes, without splitting a
// double-byte character.
void PutDescription(char* description, int size, std::string_view text) {
    if (description == nullptr || size <= 0) return;
    std::size_t n = 0;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    while (n < text.size()) {
        const std::size_t next = pt::CharNext(text, n);
        if (next > room) break;
        n = next;
    }
    std::memcpy(description, text.data(), n);
    description[n] = '\0';
}

int ReadAll(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = ::read(fd, buffer + got, size - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // read errors are not reported: the bytes that came count
        got += static_cast<std::size_t>(r);
    }
    return static_cast<int>(got);
}

// Reads the first bytes of the path or the open file; -1 when the path cannot be opened.
int ReadFirstBytes(const char* path, int file, unsigned char* buffer, std::size_t size) {
    if (file != 0 && file != kQoNoOpenFile) return ReadAll(file, buffer, size);
    const std::string native = platform::files::NativePath(path);
    if (native.empty()) return -1;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // Opening a folder as a file fails on Windows.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int n = ReadAll(fd, buffer, size);
    ::close(fd);
    return n;
}

// The header fields of a family file, joined by commas. Each field's last byte is set to
// zero first, so it holds at most its width less one.
int FamilyDescription(Data& d, int kind, std::size_t base, char* description, int size) {
    struct Field {
        std::size_t offset, width;
    };
    static const Field kTavel[] = {{106, 42}, {148, 42}, {190, 42}};
    static const Field kJx[] = {{144, 42}, {186, 42}, {228, 42}};
    static const Field kFx[] = {{576, 48}, {624, 48}, {672, 48}};
    static const Field kQuask[] = {{104, 64}, {168, 42}, {210, 42}, {252, 42}};
    const Field* fields = kTavel;
    std::size_t count = 3;
    if (kind == 2) fields = kJx;
    if (kind == 3) fields = kFx;
    if (kind == kFigure) {
        fields = kQuask;
        count = 4;
    }
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t off = base + fields[i].offset;
        d.Zero(off + fields[i].width - 1);
        if (i > 0) text += ',';
        text += d.Text(off, fields[i].width - 1);
    }
    PutDescription(description, size, text);
    return kind;
}

bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}
bool IsLineEnd(unsigned char b) {
    return b == '\r' || b == '\n';
}

bool IsDxfContent(const Data& d) {
    if (d.At(0) != ' ' && d.At(0) != '0') return false;
    std::size_t p = 0;
    while (p <= 15 && d.At(p) == ' ') ++p;  // leading spaces at offsets 0 to 15
    if (d.At(p) != '0') return false;
    ++p;
    while (d.At(p) == ' ') ++p;
    if (!IsLineEnd(d.At(p))) return false;
    ++p;
    if (IsLineEnd(d.At(p))) ++p;
    if (d.At(p) == '\n') ++p;
    return d.Has(p, "SECTION") && IsLineEnd(d.At(p + 7));
}

// Columns 73 to 80 of an IGES line: the section letter and a sequence number.
bool IsIgesColumns(const Data& d, std::size_t line, char letter, char last) {
    if (d.At(line + 72) != static_cast<unsigned char>(letter) ||
        d.At(line + 79) != static_cast<unsigned char>(last)) {
        return false;
    }
    for (std::size_t i = 73; i <= 78; ++i) {
        if (d.At(line + i) != '0' && d.At(line + i) != ' ') return false;
    }
    return true;
}

bool IsIgesContent(const Data& d) {
    if (!IsIgesColumns(d, 0, 'S', '1')) return false;
    std::size_t p = 80;
    if (IsLineEnd(d.At(p))) ++p;
    if (IsLineEnd(d.At(p))) ++p;
    if (d.At(p) == '\n') ++p;
    return IsIgesColumns(d, p, 'S', '2') || IsIgesColumns(d, p, 'G', '1');
}

bool IsTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Tab, line ends, printable ASCII, 0x80, half-width kana and whole double-byte characters;
// 0x1A only as the last byte. A lead byte that is the last byte read counts as text: its
// trail byte lay beyond what was read.
bool IsText(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b <= 0x7E) || b == 0x80 ||
            (b >= 0xA0 && b <= 0xDF)) {
            continue;
        }
        if (b == 0x1A && i + 1 == n) continue;
        if (pt::IsLeadByte(b)) {
            if (i + 1 == n) continue;
            if (IsTrailByte(p[i + 1])) {
                ++i;
                continue;
            }
        }
        return false;
    }
    return true;
}

// Whether the keyword stands in the line at the start of a character.
bool ContainsKeyword(std::string_view line, std::string_view keyword) {
    for (std::size_t i = 0; i + keyword.size() <= line.size(); i = pt::CharNext(line, i)) {
        if (line.compare(i, keyword.size(), keyword) == 0) return true;
    }
    return false;
}

int TextKind(Data& d, std::size_t read, char* description, int size) {
    if (description != nullptr && size > 0) {
        std::string text(d.Text(0, read));
        for (char& c : text) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        PutDescription(description, size, text);
    }
    constexpr std::size_t kEntries = sizeof kKeywords / sizeof kKeywords[0];
    int hits[kEntries] = {};
    unsigned char* bytes = d.Bytes();
    std::size_t start = 0;
    while (start <= read) {
        std::size_t end = start;
        while (end < read && bytes[end] != '\n') ++end;
        if (end < read) bytes[end] = 0;  // the lines are cut at their line feeds
        const std::string_view line(reinterpret_cast<const char*>(bytes + start), end - start);
        for (std::size_t e = 0; kKeywords[e].code >= 0; ++e) {
            for (const char* keyword : kKeywords[e].keywords) {
                if (ContainsKeyword(line, keyword)) ++hits[e];
            }
        }
        start = end + 1;
    }
    std::size_t best = 0;
    for (std::size_t e = 1; kKeywords[e].code >= 0; ++e) {
        if (hits[e] > hits[best]) best = e;
    }
    return kKeywords[best].code >= 0 && hits[best] >= 2 ? kKeywords[best].code : kText;
}

int Recognise(Data& d, std::size_t read, std::string_view ext, char* description, int size) {
    int family = -1;
    if (d.Has(4, "CAD VELMO SX V4.0")) {
        family = 1;
    } else if (d.Has(4, "TavelBase")) {
        family = 0;
    } else if (d.Has(4, "CADVELMO JX")) {
        family = 2;
    } else if (d.Has(4, "CADVELMO FX")) {
        family = 3;
    } else if (d.Has(4, "Quask")) {
        family = kFigure;
    }

    std::size_t base = 0;  // where the figure's own header starts
    if (d.Has(0, std::string_view("\rXX_Protect_XX", 13))) {
        std::size_t length = d.At(14);
        std::size_t body = 15;
        if (length == 0xFF) {
            length = d.At(15) | (static_cast<std::size_t>(d.At(16)) << 8);
            body = 17;
        }
        const std::size_t figure = body + length + 4;
        if (d.Has(figure, std::string_view("\0\0\0\0", 4)) && d.Has(figure + 4, "Quask")) {
            family = kFigure;
            // The description fields of the protected figure lie in its own header.
            base = figure;
        }
    } else if (d.At(0) == 0 && d.At(32) == 1 && d.At(64) == 2 && d.At(96) == 3) {
        return kRecordFamily;
    }

    if (family == 1 && (d.Has(0, "TAVL") || d.Has(92, "...tavel..."))) family = 0;
    if (family == 0 || family == 1) {
        const unsigned char kind = d.At(25);
        if (kind == 6) return kRecordFamily;
        if (kind != 4 && kind != 5 && kind != 20 && kind != 21 && kind != 26) family = -1;
    }
    if (family >= 0) return FamilyDescription(d, family, base, description, size);

    if (d.Has(0, "PLOVERN tavel Backup V2")) {
        d.Zero(283);  // the backup's text ends there, in the data as well
        PutDescription(description, size, d.Text(24, 283 - 24));
        return 24;
    }
    if (d.Has(0, "MZ")) {
        if (IsExt(ext, ".EXE")) return 11;
        if (IsExt(ext, ".DLL")) return 9;
        if (IsExt(ext, ".SYS")) return 12;
        if (IsExt(ext, ".VXD")) return 13;
    }
    if (d.Has(0, "?_") && IsExt(ext, ".HLP")) return 8;
    if (d.Has(0, "L\x01") && IsExt(ext, ".OBJ")) return 14;
    if (d.Has(0, "!<arch>") && IsExt(ext, ".LIB")) return 14;
    if (d.Has(2, "-lh") && IsExt(ext, ".LZH")) return 19;
    if (d.Has(0, "BM") && IsExt(ext, ".BMP")) return 16;
    if (d.Has(0, std::string_view("\0\0\x01", 3)) && IsExt(ext, ".ICO")) return 17;
    if (d.Has(0, std::string_view("\0\0\x02", 3)) && IsExt(ext, ".CUR")) return 18;
    if (d.Has(0, "SZDD\x88\xF0\x27\x33")) return 20;
    if (d.Has(0, "Hyper-Macro")) return 28;
    bool dxfByContent = true;
    if (d.Has(0, "AC")) {
        if (IsDigit(d.At(2)) && IsDigit(d.At(3)) && IsDigit(d.At(4)) && IsDigit(d.At(5))) return 30;
        dxfByContent = false;
    }
    if (dxfByContent && IsDxfContent(d)) return kDxf;
    if (d.Has(0, "(DWF V0")) return 35;
    if (IsIgesContent(d)) return 29;
    if (d.Has(0, "jw_cad(c)data")) return 31;
    static constexpr std::string_view kSxfFeature =
        "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),";
    static constexpr std::string_view kSxfAp202 =
        "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),";
    const bool feature = d.Has(0, kSxfFeature);
    if (feature || d.Has(0, kSxfAp202)) {
        std::string_view head = d.Text(0, read);
        const std::size_t endsec = head.find("ENDSEC;");
        if (endsec != std::string_view::npos) head = head.substr(0, endsec + 7);
        PutDescription(description, size, head);
        return feature ? 33 : 34;
    }
    struct ExtKind {
        const char* ext;
        int code;
    };
    static const ExtKind kByExtension[] = {{".DXF", 4},  {".EXF", 7},  {".BMI", 5},  {".PCS", 6},
                                           {".BAT", 10}, {".TXT", 21}, {".PTP", 23}, {".CMD", 26},
                                           {".MAC", 27}, {".IGS", 29}};
    for (const ExtKind& k : kByExtension) {
        if (IsExt(ext, k.ext)) return k.code;
    }
    if (!IsText(d.Bytes(), read)) return kNotText;
    return TextKind(d, read, description, size);
}

}  // namespace

extern "C" int qoGetFileTypeEx(const char* path, int file, char* description, int descriptionSize,
                               char* data, int dataSize) {
    if (description != nullptr && descriptionSize > 0) {
        std::memset(description, 0, static_cast<std::size_t>(descriptionSize));
    }
    std::vector<unsigned char> own;
    unsigned char* buffer;
    std::size_t size;
    if (data != nullptr && dataSize > 0) {
        buffer = reinterpret_cast<unsigned char*>(data);
        size = static_cast<std::size_t>(dataSize);
    } else {
        own.resize(kInternalSize);
        buffer = own.data();
        size = own.size();
    }
    std::memset(buffer, 0, size);
    const bool hasFile = file != 0 && file != kQoNoOpenFile;
    if (!hasFile && (path == nullptr || *path == '\0')) return kFailure;
    const int read = ReadFirstBytes(hasFile ? nullptr : path, file, buffer, size);
    if (read < 0) return kFailure;
    char ext[256] = {};
    if (path != nullptr) qoSplitPath(path, nullptr, nullptr, nullptr, ext);
    Data d(buffer, size);
    return Recognise(d, static_cast<std::size_t>(read), ext, description, descriptionSize);
}

extern "C" int qoGetFileType(const char* path, int file, char* description, int descriptionSize) {
    return qoGetFileTypeEx(path, file, description, descriptionSize, nullptr, 0);
}
