/*
 * Converts, cleans and hashes CP932 text and stores it as records. Text enters through View, which
 * turns null into empty text; the conversions build a whole string first and then answer a size
 * query or fill the caller's buffer through the copy helpers. The hashes read the bytes as one
 * base-256 number, and the spread mode of the 64-bit one keeps its last value and repeat count
 * between calls. BinWrite and BinRead mirror each other and must be given the same scramble flag;
 * ZuCvUnloadTextHelpers returns the repeat state to its start.
 */
#include "cad/convkernel/base/text_conv.h"

#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/unload_steps.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "platform/text/text.h"
#include "platform/text/width.h"

namespace {

std::string_view View(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// The repeat state of the spread mode.
std::uint64_t lastHash64 = ~std::uint64_t{0};
// Added to the base key on a repeat; it goes back to 0 as soon as another base key comes.
std::uint64_t repeatCount = 0;

// Part of the stored format: both directions use it, and records written with another value would
// no longer read back.
constexpr int kScrambleBits = 3;

// A rotation loses no bit, so RotateRight undoes it: 0x41 becomes 0x0A and turns back into 0x41.
// Only the byte 0 gives 0, which the string records rely on.
unsigned char RotateLeft(unsigned char c, int bits) {
    return static_cast<unsigned char>((c << bits) | (c >> (8 - bits)));
}
unsigned char RotateRight(unsigned char c, int bits) {
    return static_cast<unsigned char>((c >> bits) | (c << (8 - bits)));
}

// Copies at most `room` of the units; the count copied.
template <class Unit>
int CopyUnits(const Unit* from, int count, Unit* to, int room) {
    // A negative room becomes 0 here; cast to size_t it would be a huge length for memcpy.
    const int n = std::max(0, std::min(count, room));
    std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(Unit));
    return n;
}

// The two modes count differently: for "abc" the size query gives 4, with the terminator, and the
// copy gives at most 3, without it.
int CopyBytesOut(const std::string& bytes, char* destination, int* length) {
    if (length == nullptr) return 1;
    if (destination == nullptr) {
        *length = static_cast<int>(bytes.size()) + 1;
        return 1;
    }
    *length = CopyUnits(bytes.data(), static_cast<int>(bytes.size()), destination, *length);
    return 1;
}

}  // namespace

CString ConvStr(const char* text, std::uint32_t flags) {
    // A failed mapping and an empty text give the same empty result, so the caller cannot tell
    // them apart.
    const std::optional<std::string> mapped = platform::text::MapString(View(text), flags);
    return mapped ? CString(*mapped) : CString();
}

CString ConvNumStrToHarfWidth(const char* text) {
    // The width comes first so that a full-width comma turns into the "," removed next: "１，２３４"
    // becomes "1,234" and then "1234".
    CString half = ConvStr(text, LCMAP_HALFWIDTH);
    half.Remove(',');
    DeleteUnNumRight(half);
    return half;
}

int SJisToUtf16(const char* text, char16_t* destination, int* count) {
    const std::u16string wide = platform::text::ToUtf16(View(text));
    // Here the terminator counts in both modes: c_str() supplies it as the last unit, so "abc"
    // takes 4 units and a room of 3 leaves the copy without its end.
    const int needed = static_cast<int>(wide.size()) + 1;
    if (count == nullptr) return 1;
    if (destination == nullptr) {
        *count = needed;
        return 1;
    }
    *count = CopyUnits(wide.c_str(), needed, destination, *count);
    return 1;
}

char16_t* SJisToUtf16(const char* text) {
    const std::u16string wide = platform::text::ToUtf16(View(text));
    // The parentheses set the array to zero, and the copy leaves the last unit alone; that unit is
    // the terminator.
    auto* out = new char16_t[wide.size() + 1]();
    std::memcpy(out, wide.data(), wide.size() * sizeof(char16_t));
    return out;
}

int SJisToUtf8(const char* text, char* destination, int* length) {
    return CopyBytesOut(platform::text::ToUtf8(View(text)), destination, length);
}

int Utf8ToSJis(const char* text, char* destination, int* length) {
    return CopyBytesOut(platform::text::Utf8ToCp932(View(text)), destination, length);
}

int GuidFromString(const char* text, GUID* guid) {
    if (guid == nullptr) return 0;
    // Starts as all zeros, which a null text leaves as they are: the nil GUID with result 1. A
    // malformed text returns before the caller's GUID is touched.
    uuid_t bytes{};
    if (text != nullptr && (std::strlen(text) != 36 || uuid_parse(text, bytes) != 0)) return 0;
    // The text's groups are big-endian numbers: the first three fill Data1 to Data3.
    guid->Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                  (std::uint32_t{bytes[2]} << 8) | bytes[3];
    guid->Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    // The last two groups are plain bytes in text order: "00112233-4455-6677-8899-aabbccddeeff"
    // gives Data1 0x00112233, Data2 0x4455, Data3 0x6677 and Data4 from 0x88 to 0xFF.
    std::memcpy(guid->Data4, bytes + 8, 8);
    return 1;
}

CString GuidToString(const GUID* guid) {
    if (guid == nullptr) return CString();
    uuid_t bytes;
    // The reverse of GuidFromString: the highest byte goes first whatever the machine's byte
    // order, with shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(guid->Data1 >> (24 - 8 * i));
    bytes[4] = static_cast<unsigned char>(guid->Data2 >> 8);
    bytes[5] = static_cast<unsigned char>(guid->Data2);
    bytes[6] = static_cast<unsigned char>(guid->Data3 >> 8);
    bytes[7] = static_cast<unsigned char>(guid->Data3);
    std::memcpy(bytes + 8, guid->Data4, 8);
    // 36 characters and the terminator.
    char text[37];
    uuid_unparse_lower(bytes, text);
    return CString(text);
}

CString GetValidFileName(const char* text) {
    static constexpr struct {
        const char* from;
        unsigned id;
    } kReplacements[] = {
        {"\\", 16589}, {"/", 16594}, {":", 16586}, {",", 16587}, {";", 16593}, {"*", 16585},
        {"?", 16592},  {"\"", 16588}, {"<", 16591}, {">", 16590}, {"|", 16595},
    };
    CString name(text);
    // Character by character: the trail byte 0x5C of "表" is no backslash.
    for (const auto& r : kReplacements) name.Replace(r.from, ZuCvString(r.id));
    // Just the pair goes; a CR or LF standing alone stays in the name.
    name.Replace("\r\n", "");
    return name;
}

int IsSXFExtension(const char* extension) {
    // The dot belongs to the extension: ".SFC" gives 1, "sfc" gives 0.
    if (extension == nullptr) return 0;
    for (const char* sxf : {".sfc", ".p21", ".sfz", ".p2z"})
        if (platform::text::CompareIgnoreAsciiCase(extension, sxf) == 0) return 1;
    return 0;
}

std::int64_t GetZuCvHash64(const char* text, int flag) {
    const std::string_view bytes = View(text);
    std::uint64_t value;
    if (bytes.empty()) {
        if (flag == 0) return -1;
        value = 0xFFFFFFFFFFFF0000ull;
    } else if (bytes.size() <= (flag == 0 ? 6u : 4u)) {
        // The bytes are the number itself under the top bits 0xFFF8: "A" gives 0xFFF8000000000041.
        // In spread mode the shift frees the low 16 bits for the repeat count: 0xFFF8000000410000,
        // then ...0001, ...0002.
        std::uint64_t v = 0;
        for (unsigned char c : bytes) v = v * 256 + c;
        if (flag != 0) v <<= 16;
        value = v + (std::uint64_t{0xFFF80000} << 32);
    } else {
        const std::uint64_t modulus = flag == 0 ? 4294967291ull : 131071ull;
        std::uint64_t t = 0, w = 0, u = 0;
        // Taking the bytes as unsigned matters: CP932 lead bytes are above 0x7F and would
        // otherwise count as negative.
        for (unsigned char c : bytes) {
            t = (t * 256 + c) % 8191;
            w = (w * 256 + c) % 524287;
            u = (u * 256 + c) % modulus;
        }
        // A remainder below 131071 takes 17 bits, so it still fits into 32 after the shift and
        // leaves the low 15 bits to the repeat count.
        if (flag != 0) u <<= 15;
        // t stays below 8191 and w below 524287, so the sum runs from 0x80000 to 0xFFFFFFFE and
        // does not overflow 32 bits.
        const std::uint32_t upper = static_cast<std::uint32_t>(t * 524288 + w + 0x80000);
        value = (std::uint64_t{upper} << 32) | static_cast<std::uint32_t>(u);
    }
    if (flag == 0) return static_cast<std::int64_t>(value);
    // The comparison is with the base key, not with the last key returned, so a third call in a
    // row still matches. The starting value of all ones equals no base key, because spread keys
    // end in at least 15 zero bits.
    if (value == lastHash64) return static_cast<std::int64_t>(value + ++repeatCount);
    lastHash64 = value;
    repeatCount = 0;
    return static_cast<std::int64_t>(value);
}

std::uint32_t GetZuCvHash32(const char* text) {
    const std::string_view bytes = View(text);
    if (bytes.empty()) return 0xFFFFFFFFu;
    std::uint32_t b = 0, r = 0;
    for (unsigned char c : bytes) {
        b = (b * 256 + c) % 8191;
        r = (r * 256 + c) % 524287;
    }
    // One or two bytes are below the modulus, so r is the number itself; the subtraction wraps
    // around, and "A" gives 0xFFF80041.
    if (bytes.size() <= 2) return r - 0x80000u;
    return r + b * 524288u + 0x80000u;
}

void BinWrite(int file, const char* text, int scramble) {
    std::string bytes(View(text));
    if (scramble)
        for (char& c : bytes) c = static_cast<char>(RotateLeft(static_cast<unsigned char>(c), kScrambleBits));
    // Added after the scramble and counted in the length: "AB" is stored as 03 00 00 00 41 42 00.
    bytes += '\0';
    const std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    const unsigned char length[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                     static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    (void)!::write(file, length, 4);
    (void)!::write(file, bytes.data(), bytes.size());
}

CString BinRead(int file, int scramble) {
    unsigned char length[4];
    if (::read(file, length, 4) != 4) return CString();
    std::uint64_t n = std::uint64_t{length[0]} | (std::uint64_t{length[1]} << 8) |
                      (std::uint64_t{length[2]} << 16) | (std::uint64_t{length[3]} << 24);
    // Never more than the file holds behind the length.
    struct stat st{};
    // A pipe has no position and gives -1; such input is limited to 1 MiB instead, so a damaged
    // length cannot ask for gigabytes.
    const off_t at = ::lseek(file, 0, SEEK_CUR);
    if (::fstat(file, &st) == 0 && S_ISREG(st.st_mode) && at >= 0)
        n = std::min<std::uint64_t>(n, st.st_size > at ? static_cast<std::uint64_t>(st.st_size - at) : 0);
    else
        n = std::min<std::uint64_t>(n, 1u << 20);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    const ssize_t got = n > 0 ? ::read(file, bytes.data(), bytes.size()) : 0;
    // A failed read leaves an empty text, a short one the bytes that came.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    // The cut comes before the rotation back; a rotated byte is zero only if the original was, so
    // the first zero is the true end in both modes.
    bytes.resize(std::strlen(bytes.c_str()));
    if (scramble)
        for (char& c : bytes) c = static_cast<char>(RotateRight(static_cast<unsigned char>(c), kScrambleBits));
    return CString(std::move(bytes));
}

void ZuCvUnloadTextHelpers() {
    // After this the next spread call returns its base key, even for the text hashed last.
    lastHash64 = ~std::uint64_t{0};
    repeatCount = 0;
}
