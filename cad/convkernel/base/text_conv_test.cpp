/*
 * Pins down the byte-level results of the text helpers: hashes, CP932 to UTF-8 and UTF-16
 * conversion, width mapping, file names, GUID texts and length-prefixed string records. The
 * Japanese literals are handed to the helpers as CP932 bytes, so they must stay in that encoding:
 * 表 counts as two bytes here, not the three of UTF-8. The spread hash depends on process state, so
 * its test reloads that state first.
 */
#include "cad/convkernel/base/text_conv.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/convkernel/base/corvath_module.h"
#include "platform/files/test_folder.h"

namespace {

// The UTF-8 form of CP932 bytes by glibc's iconv, the reference the code page table was
// made from.
std::string IconvToUtf8(const std::string& cp932) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // One CP932 byte gives at most three UTF-8 bytes, as a half-width kana does, so this room
    // suffices; outLeft then tells how much of it stayed unused.
    std::string out(cp932.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(cp932.data());
    std::size_t inLeft = cp932.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<std::size_t>(-1));
    out.resize(out.size() - outLeft);
    return out;
}

TEST(TextConversions, Hash32OfTheTable) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"", 0xFFFFFFFFu}, {"A", 0xFFF80041u}, {"AB", 0xFFF84142u},
        {"abc", 0x2B79626Fu}, {"abcdefg", 0x29BB587Du},
    };
    for (const auto& [text, hash] : cases) EXPECT_EQ(GetZuCvHash32(text), hash) << text;
    EXPECT_EQ(GetZuCvHash32(nullptr), 0xFFFFFFFFu);
}

TEST(TextConversions, Hash64PlainAndSpread) {
    const std::pair<const char*, std::uint64_t> plain[] = {
        {"", 0xFFFFFFFFFFFFFFFFull},
        {"abc", 0xFFF8000000616263ull},
        {"abcdefg", 0x29BB587D664C5256ull},
    };
    for (const auto& [text, hash] : plain)
        EXPECT_EQ(static_cast<std::uint64_t>(GetZuCvHash64(text, 0)), hash) << text;
    // For this text the upper half of the 64-bit hash is the 32-bit hash, 0x29BB587D. That does
    // not hold for "abc", where the two are 0xFFF80000 and 0x2B79626F.
    EXPECT_EQ(static_cast<std::uint64_t>(GetZuCvHash64("abcdefg", 0)) >> 32, GetZuCvHash32("abcdefg"));

    // The spread mode from the state of a fresh load.
    VtProcessDetach();
    ASSERT_EQ(VtProcessAttach(), 1);
    auto spread = [](const char* text) { return static_cast<std::uint64_t>(GetZuCvHash64(text, 1)); };
    // The low 16 bits count repeats of the same text in a row, from 0. Without the detach and
    // attach, a spread call made earlier in the process could shift these numbers.
    EXPECT_EQ(spread("abc"), 0xFFF8006162630000ull);
    EXPECT_EQ(spread("abc"), 0xFFF8006162630001ull);
    EXPECT_EQ(spread("abc"), 0xFFF8006162630002ull);
    EXPECT_EQ(spread("abcdefg"), 0x29BB587DB89F0000ull);
    EXPECT_EQ(spread("abc"), 0xFFF8006162630000ull);  // another text in between restarts
    EXPECT_EQ(spread(""), 0xFFFFFFFFFFFF0000ull);
    EXPECT_EQ(spread(""), 0xFFFFFFFFFFFF0001ull);
    // Plain calls leave the spread state alone.
    EXPECT_EQ(static_cast<std::uint64_t>(GetZuCvHash64("", 0)), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(spread(""), 0xFFFFFFFFFFFF0002ull);
}

TEST(TextConversions, Cp932RoundTripsAsIconvReadsIt) {
    // ASCII, kana of both widths, kanji with trail byte 0x5C, NEC and IBM extensions.
    const std::string samples[] = {"abc", "ｶﾞｲﾄﾞ", "表示ソ能", "①㈱Ⅷ", "纊褜鍈銈", "～－∥￥"};
    for (const std::string& s : samples) {
        int length = 0;
        ASSERT_EQ(SJisToUtf8(s.c_str(), nullptr, &length), 1);
        std::string utf8(static_cast<std::size_t>(length), '\0');
        ASSERT_EQ(SJisToUtf8(s.c_str(), utf8.data(), &length), 1);
        // The first call counted the terminator and the second does not, so this drops the spare
        // byte: "abc" asks for 4 and ends at 3.
        utf8.resize(static_cast<std::size_t>(length));
        EXPECT_EQ(utf8, IconvToUtf8(s)) << s;

        int back = 0;
        Utf8ToSJis(utf8.c_str(), nullptr, &back);
        std::string cp932(static_cast<std::size_t>(back), '\0');
        Utf8ToSJis(utf8.c_str(), cp932.data(), &back);
        cp932.resize(static_cast<std::size_t>(back));
        EXPECT_EQ(cp932, s);

        // The one-argument form returns an array that the caller frees with delete[]. Its length
        // stops before the terminator while units includes it, hence the 1 added below.
        char16_t* wide = SJisToUtf16(s.c_str());
        int units = 0;
        SJisToUtf16(s.c_str(), nullptr, &units);
        EXPECT_EQ(std::char_traits<char16_t>::length(wide) + 1, static_cast<std::size_t>(units));
        delete[] wide;
    }
}

TEST(TextConversions, CountsWithAndWithoutADestination) {
    int length = 0;
    SJisToUtf8("表", nullptr, &length);
    EXPECT_EQ(length, 4);  // three bytes and the terminator
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    SJisToUtf8("表", out, &length);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(out[3], 'x');  // not terminated
    // The room the caller gives bounds the copy.
    length = 2;
    SJisToUtf8("表", out, &length);
    EXPECT_EQ(length, 2);

    char16_t wide[3] = {u'x', u'x', u'x'};
    int count = 0;
    SJisToUtf16("ab", nullptr, &count);
    EXPECT_EQ(count, 3);
    SJisToUtf16("ab", wide, &count);
    // Unlike the UTF-8 form, this one writes the terminator when there is room; the array starts
    // full of x, so the comparison relies on it.
    EXPECT_EQ(std::u16string(wide), u"ab");
    count = 1;
    SJisToUtf16("ab", wide, &count);
    EXPECT_EQ(count, 1);
}

TEST(TextConversions, HalfWidthMappingKeepsVoicedMarks) {
    // A voiced kana becomes its base plus a separate mark, so three characters turn into five, and
    // the full-width mapping joins them again.
    EXPECT_STREQ(ConvStr("ガイド", LCMAP_HALFWIDTH), "ｶﾞｲﾄﾞ");
    EXPECT_STREQ(ConvStr("パ", LCMAP_HALFWIDTH), "ﾊﾟ");
    EXPECT_STREQ(ConvStr("ｶﾞｲﾄﾞ", LCMAP_FULLWIDTH), "ガイド");
    EXPECT_STREQ(ConvStr("ＡＢ１", LCMAP_HALFWIDTH), "AB1");
    // Neither flag, or both at once, gives an empty text rather than the input.
    EXPECT_STREQ(ConvStr("ab", 0), "");
    EXPECT_STREQ(ConvStr("ab", LCMAP_HALFWIDTH | LCMAP_FULLWIDTH), "");
    EXPECT_STREQ(ConvNumStrToHarfWidth("１，２３４．５ｍｍ"), "1234.5");
    EXPECT_STREQ(ConvNumStrToHarfWidth("Ｌ＝１２"), "L=12");
}

TEST(TextConversions, FileNamesTakeFullWidthFormsAndLoseLineBreaks) {
    // In the last case the CR LF pair goes while the lone LF at the end stays.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b:c", "a／b：c"},
        {"a\\b,c;d*e?f\"g<h>i|j", "a￥b，c；d＊e？f”g＜h＞i｜j"},
        {"表示\\x", "表示￥x"},  // the trail bytes 0x5C of "表" and "ソ" stay
        {"ソ\\表", "ソ￥表"},
        {"line\r\nbreak\n", "linebreak\n"},
    };
    for (const auto& [in, out] : cases) EXPECT_STREQ(GetValidFileName(in), out) << in;
}

TEST(TextConversions, SxfExtensions) {
    const std::pair<const char*, int> cases[] = {{".P21", 1}, {".sfc", 1}, {".SfZ", 1}, {".p2z", 1},
                                                 {".dxf", 0}, {"sfc", 0},  {".p21x", 0}, {"", 0}};
    for (const auto& [ext, expected] : cases) EXPECT_EQ(IsSXFExtension(ext), expected) << ext;
    EXPECT_EQ(IsSXFExtension(nullptr), 0);
}

TEST(TextConversions, GuidTexts) {
    GUID guid{};
    ASSERT_EQ(GuidFromString("6B29FC40-CA47-1067-B31D-00DD010662DA", &guid), 1);
    EXPECT_EQ(guid.Data1, 0x6B29FC40u);
    EXPECT_EQ(guid.Data2, 0xCA47);
    EXPECT_EQ(guid.Data3, 0x1067);
    // Data4 holds the last two groups in text order: B3 1D, then 00 DD 01 06 62 DA.
    EXPECT_EQ(guid.Data4[0], 0xB3);
    EXPECT_EQ(guid.Data4[7], 0xDA);
    EXPECT_STREQ(GuidToString(&guid), "6b29fc40-ca47-1067-b31d-00dd010662da");
    EXPECT_EQ(GuidFromString("{6B29FC40-CA47-1067-B31D-00DD010662DA}", &guid), 0);
    EXPECT_EQ(GuidFromString("6B29FC40-CA47-1067-B31D-00DD010662D", &guid), 0);
    EXPECT_EQ(GuidFromString("6B29FC40-CA47-1067-B31D-00DD010662DZ", &guid), 0);
    ASSERT_EQ(GuidFromString(nullptr, &guid), 1);
    EXPECT_STREQ(GuidToString(&guid), "00000000-0000-0000-0000-000000000000");
    EXPECT_STREQ(GuidToString(nullptr), "");
}

TEST(TextConversions, StringRecordsRoundTripAndKeepTheirLayout) {
    platform::files::TestFolder folder("records");
    const std::string path = folder.path() + "/records.bin";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    BinWrite(fd, "abc", 0);
    BinWrite(fd, "表示", 1);
    BinWrite(fd, "", 1);
    ::close(fd);

    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // "abc": 04 00 00 00 'a' 'b' 'c' 00, 8 bytes; then the scrambled text and its zero.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x04\0\0\0abc\0", 8));
    // The length is little-endian and includes the terminator: four CP932 bytes and the zero make
    // 5. The text is at offsets 12 to 15 and its zero, stored unscrambled, at 16.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x05\0\0\0", 4));
    EXPECT_NE(bytes.substr(12, 4), "表示");
    EXPECT_EQ(bytes[16], '\0');

    fd = ::open(path.c_str(), O_RDONLY);
    // The layout carries no mark of scrambling, so the reads must repeat the flags and the order
    // of the writes.
    EXPECT_STREQ(BinRead(fd, 0), "abc");
    EXPECT_STREQ(BinRead(fd, 1), "表示");
    EXPECT_STREQ(BinRead(fd, 1), "");
    EXPECT_STREQ(BinRead(fd, 0), "");  // no length left
    ::close(fd);
}

TEST(TextConversions, ARecordLongerThanTheFileReadsWhatIsThere) {
    platform::files::TestFolder folder("records");
    const std::string path = folder.path() + "/short.bin";
    // The length reads as 0x7FFFFFFF with only two bytes behind it. The last hex escape ends
    // before the x, which is no hex digit, so the literal has 4 + 2 bytes.
    std::ofstream(path, std::ios::binary) << std::string("\xFF\xFF\xFF\x7Fxy", 6);
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_STREQ(BinRead(fd, 0), "xy");
    ::close(fd);
}

}  // namespace
