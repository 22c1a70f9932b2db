// Writes cp932_table.inc, the static code page 932 table, from glibc's iconv "CP932"
// plus the cells Windows maps and glibc does not. The build uses the committed table;
// run this only to make it again, on Debian 12 (glibc 2.36):
//
//   g++ -std=c++20 -O2 -o /tmp/make_cp932_table platform/text/tools/make_cp932_table.cpp
//   /tmp/make_cp932_table > platform/text/cp932_table.inc
//
// Decoding keeps every code's own character. Encoding keeps what iconv picks for each
// BMP character: for the duplicate codes that is the form Windows picks (JIS rows over
// NEC row 13, NEC row 13 over the IBM extensions, FA-FC over the NEC-selected ED-EE),
// and glibc's one-way forms (U+00A5 to 0x5C, U+2212 to 0x817C, ...) are the best fits.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char16_t kUndefined = 0xFFFD;
constexpr int kLeadCount = 60;    // 0x81-0x9F and 0xE0-0xFC
constexpr int kTrailCount = 189;  // 0x40-0xFC; 0x7F is never a trail and stays undefined

bool IsLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
int LeadIndex(int b) {
    return b <= 0x9F ? b - 0x81 : b - 0xE0 + 31;
}
int LeadOf(int index) {
    return index < 31 ? 0x81 + index : 0xE0 + index - 31;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "make_cp932_table: %s\n", what);
    std::exit(1);
}

// One conversion through a fresh state; returns the output bytes, empty when iconv
// refuses the input.
std::vector<unsigned char> Convert(iconv_t cd, const void* in, size_t inLen) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char* src = const_cast<char*>(static_cast<const char*>(in));
    char* dst = buf;
    size_t srcLeft = inLen, dstLeft = sizeof buf;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
        return {};
    return std::vector<unsigned char>(reinterpret_cast<unsigned char*>(buf),
                                      reinterpret_cast<unsigned char*>(dst));
}

// CP932 bytes to one BMP character, or kUndefined.
char16_t Decode(iconv_t toUtf32, const unsigned char* bytes, size_t len) {
    std::vector<unsigned char> out = Convert(toUtf32, bytes, len);
    if (out.size() != 4) return kUndefined;
    uint32_t u = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
    if (u > 0xFFFF) Fail("a CP932 code decodes outside the BMP");
    return static_cast<char16_t>(u);
}

void PrintArray(const char* decl, const uint16_t* values, size_t count) {
    std::printf("%s = {\n", decl);
    for (size_t i = 0; i < count; ++i)
        std::printf("%s0x%04X,%s", i % 12 == 0 ? "    " : " ", values[i],
                    i % 12 == 11 || i + 1 == count ? "\n" : "");
    std::printf("};\n");
}

}  // namespace

int main() {
    iconv_t toUtf32 = iconv_open("UTF-32LE", "CP932");
    iconv_t fromUtf32 = iconv_open("CP932", "UTF-32LE");
    if (toUtf32 == reinterpret_cast<iconv_t>(-1) || fromUtf32 == reinterpret_cast<iconv_t>(-1))
        Fail("iconv has no CP932");

    uint16_t single[256];
    for (int b = 0; b < 256; ++b) {
        unsigned char byte = static_cast<unsigned char>(b);
        single[b] = IsLead(b) ? kUndefined : Decode(toUtf32, &byte, 1);
    }
    // Windows' own single-byte cells, which glibc leaves undefined.
    single[0x80] = 0x0080;
    single[0xA0] = 0xF8F0;
    single[0xFD] = 0xF8F1;
    single[0xFE] = 0xF8F2;
    single[0xFF] = 0xF8F3;

    std::vector<uint16_t> dbcs(kLeadCount * kTrailCount, kUndefined);
    int defined = 0;
    for (int li = 0; li < kLeadCount; ++li) {
        for (int t = 0x40; t <= 0xFC; ++t) {
            if (t == 0x7F) continue;
            unsigned char pair[2] = {static_cast<unsigned char>(LeadOf(li)),
                                     static_cast<unsigned char>(t)};
            char16_t u = Decode(toUtf32, pair, 2);
            dbcs[li * kTrailCount + (t - 0x40)] = u;
            if (u != kUndefined) ++defined;
        }
    }

    // Encoding: 0 means "no CP932 form" (U+0000 never reaches the table: ASCII is direct).
    std::vector<uint16_t> encode(0x10000, 0);
    int oneWay = 0;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        unsigned char in[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8), 0,
                               0};
        std::vector<unsigned char> out = Convert(fromUtf32, in, 4);
        uint16_t code = 0;
        if (out.size() == 1)
            code = out[0];
        else if (out.size() == 2)
            code = static_cast<uint16_t>(out[0] << 8 | out[1]);
        else if (!out.empty())
            Fail("iconv gave more than two bytes for one character");
        if (u < 0x80 && code != u) Fail("ASCII is not itself in CP932");
        if (code == 0) continue;
        encode[u] = code;
        char16_t back = code < 0x100
                            ? single[code]
                            : dbcs[LeadIndex(code >> 8) * kTrailCount + (code & 0xFF) - 0x40];
        if (back != u) ++oneWay;
    }
    for (int b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) {
        if (encode[single[b]] != 0) Fail("a Windows cell's character already has a form");
        encode[single[b]] = static_cast<uint16_t>(b);
    }

    // Two-level encode table: a page index per high byte, page 0 all "no form".
    std::vector<uint16_t> pages(256, 0);
    uint8_t pageIndex[256] = {};
    for (int hi = 0; hi < 256; ++hi) {
        bool any = false;
        for (int lo = 0; lo < 256; ++lo) any = any || encode[hi << 8 | lo] != 0;
        if (!any) continue;
        size_t next = pages.size() / 256;
        if (next > 255) Fail("too many encode pages");
        pageIndex[hi] = static_cast<uint8_t>(next);
        pages.insert(pages.end(), encode.begin() + (hi << 8), encode.begin() + (hi << 8) + 256);
    }
    size_t pageCount = pages.size() / 256;

    std::printf(
        "// Code page 932 table, made by tools/make_cp932_table.cpp from glibc 2.36's iconv\n"
        "// \"CP932\" plus Windows' cells 0x80, 0xA0 and 0xFD-0xFF. Do not edit by hand.\n"
        "// %d double-byte codes; %d characters encode one way only (best fit).\n"
        "// clang-format off\n\n",
        defined, oneWay);
    PrintArray("inline constexpr char16_t kCp932Single[256]", single, 256);
    std::printf(
        "\n// [lead index][trail - 0x40]; lead index 0-30 is 0x81-0x9F, 31-59 is 0xE0-0xFC.\n");
    char decl[128];
    std::snprintf(decl, sizeof decl, "inline constexpr char16_t kCp932Double[%d * %d]", kLeadCount,
                  kTrailCount);
    PrintArray(decl, dbcs.data(), dbcs.size());
    std::printf(
        "\n// Unicode to CP932: kCp932EncodePage[u >> 8] picks a 256-cell page of\n"
        "// kCp932Encode; a cell holds the byte (< 0x100), the lead and trail, or 0.\n");
    std::printf("inline constexpr unsigned char kCp932EncodePage[256] = {\n");
    for (int i = 0; i < 256; ++i)
        std::printf("%s%3d,%s", i % 16 == 0 ? "    " : " ", pageIndex[i], i % 16 == 15 ? "\n" : "");
    std::printf("};\n");
    std::snprintf(decl, sizeof decl, "inline constexpr uint16_t kCp932Encode[%zu * 256]",
                  pageCount);
    PrintArray(decl, pages.data(), pages.size());
    std::printf("// clang-format on\n");

    iconv_close(toUtf32);
    iconv_close(fromUtf32);
    return 0;
}
