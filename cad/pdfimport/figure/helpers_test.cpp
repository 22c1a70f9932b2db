// The value stack, annotation visibility, bitmap quarter turns and the Japanese character
// helpers (against iconv).
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/figannot.h"
#include "cad/pdfimport/figure/jischar.h"
#include "cad/pdfimport/figure/stacktbl.h"
#include "cad/pdfimport/pdf/annotcom.h"

namespace {

// Peek counts depth from the top, 0 being the topmost value, so walking from the greatest depth
// down lists the bottom first. The stack is left unchanged.
std::vector<double> Values(Cstacktbl& s) {
    std::vector<double> v;
    for (int d = s.GetCount() - 1; d >= 0; --d) {
        double x = 0;
        s.Peek(d, &x);
        v.push_back(x);
    }
    return v;  // bottom first
}

// The text comes from the shared error state and not from a particular stack, so the tests read it
// right after the call that failed.
std::string LastDetail() {
    Cwstring message;
    return comerr_getmessage(&message);
}

// The stack holds 64 values, and a refused operation returns -200 and leaves the count alone. The
// bracketed detail text tells the failures apart, because they share that one return code.
TEST(ValueStack, FullEmptyAndDeepOperations) {
    Cstacktbl s;
    for (int i = 0; i < 64; ++i) ASSERT_EQ(s.Push(i), 0);
    EXPECT_EQ(s.Push(64), -200);
    EXPECT_NE(LastDetail().find("[pushval:stack array is full]"), std::string::npos) << LastDetail();
    EXPECT_EQ(s.PushBottom(1), -200);
    // The stack is full and the index negative at once, and the full message wins. The same call
    // further down, on a stack with room, reports the index instead.
    EXPECT_EQ(s.InsertAt(-1, 1), -200);
    EXPECT_NE(LastDetail().find("[setindex:stack array is full]"), std::string::npos);
    EXPECT_EQ(s.GetCount(), 64);
    s.Clear();
    double v = 0;
    EXPECT_EQ(s.Pop(&v), -200);
    EXPECT_NE(LastDetail().find("[popval:stack array is empty]"), std::string::npos);
    EXPECT_EQ(s.PopBottom(&v), -200);
    EXPECT_NE(LastDetail().find("[getbottom:"), std::string::npos);

    s.Push(1), s.Push(2), s.Push(3);
    // The index is the depth the new value will have: at 1 the 9 goes just under the 3, which
    // stays on top.
    EXPECT_EQ(s.InsertAt(1, 9), 0);
    EXPECT_EQ(Values(s), (std::vector<double>{1, 2, 9, 3}));
    // An index equal to the count, here 4, is allowed and puts the value at the very bottom, while
    // 0 puts it on top.
    EXPECT_EQ(s.InsertAt(4, 7), 0);
    EXPECT_EQ(s.InsertAt(0, 8), 0);
    EXPECT_EQ(Values(s), (std::vector<double>{7, 1, 2, 9, 3, 8}));
    EXPECT_EQ(s.InsertAt(-1, 1), -200);
    EXPECT_NE(LastDetail().find("[setindex:index is negative]"), std::string::npos);
    EXPECT_EQ(s.TakeAt(0, &v), 0);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(s.TakeAt(s.GetCount() - 1, &v), 0);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(s.TakeAt(1, &v), 0);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(Values(s), (std::vector<double>{1, 2, 3}));
    // Taking is stricter than inserting: with three values the valid depths are 0 to 2, so an
    // index equal to the count fails.
    EXPECT_EQ(s.TakeAt(3, &v), -200);
    EXPECT_NE(LastDetail().find("[getindex:invalid index]"), std::string::npos);
    EXPECT_EQ(s.Peek(-1, &v), -200);
    EXPECT_NE(LastDetail().find("[getval:invalid index]"), std::string::npos);
    EXPECT_EQ(s.PushBottom(0), 0);
    EXPECT_EQ(s.PopBottom(&v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s.Pop(&v), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(Values(s), (std::vector<double>{1, 2}));
}

TEST(Annotations, ShowAndPrintFlags) {
    struct Case {
        int flags;
        int screen, print, mode, noRotate;
    };
    // The expected mode is the screen answer plus twice the print answer, so 32 | 4, printed but
    // not shown, gives 0 + 2 = 2. Flag 4 is needed for printing, 32 takes away the screen only,
    // and 1 or 2 takes away both; 16 changes just the noRotate result.
    for (const Case& c : {Case{2, 0, 0, 0, 0}, Case{4, 1, 1, 3, 0}, Case{32 | 4, 0, 1, 2, 0}, Case{0, 1, 0, 1, 0},
                          Case{1 | 4, 0, 0, 0, 0}, Case{16, 1, 0, 1, 1}, Case{16 | 4 | 32, 0, 1, 2, 1}}) {
        Cpdfannotcom a;
        a.m_flags = c.flags;
        // Starting from -1 proves that the call writes the result even when the answer is 0.
        int noRotate = -1;
        EXPECT_EQ(fig_annotisvisible(&a, 1, &noRotate), c.screen) << c.flags;
        EXPECT_EQ(noRotate, c.noRotate);
        EXPECT_EQ(fig_annotisvisible(&a, 2, nullptr), c.print) << c.flags;
        noRotate = -1;
        // Target 0 asks for neither screen nor print and gives 1 whatever the flags are, yet
        // noRotate is still filled in.
        EXPECT_EQ(fig_annotisvisible(&a, 0, &noRotate), 1);
        EXPECT_EQ(noRotate, c.noRotate);
        EXPECT_EQ(fig_annotshowmode(&a), c.mode) << c.flags;
    }
    int noRotate = -1;
    // No annotation counts as shown and printed, with noRotate cleared.
    EXPECT_EQ(fig_annotisvisible(nullptr, 2, &noRotate), 1);
    EXPECT_EQ(noRotate, 0);
    EXPECT_EQ(fig_annotshowmode(nullptr), 3);
}

// Rows top-down of pixel values.
std::vector<std::vector<unsigned>> Pixels(const Cwbmp& b) {
    std::vector<std::vector<unsigned>> rows(static_cast<std::size_t>(b.GetHeight()));
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) rows[static_cast<std::size_t>(y)].push_back(b.GetPixelTopDown(x, y));
    return rows;
}

TEST(BitmapTurns, QuarterTurnsInPlaceOnOddSizes) {
    for (int bits : {1, 4, 8, 24}) {
        Cwbmp b;
        // Three by two pixels makes width and height differ, and at 1 and 4 bits a row does not
        // fill whole bytes. The palette has 2 to the power of the bit count entries, and 24 bits
        // has none.
        ASSERT_EQ(b.Create(bits, 3, 2, bits <= 8 ? 1 << bits : 0, nullptr, 0, nullptr), 0);
        // The marker has to fit the depth: 1 is the largest 1-bit value, 5 fits both 4 and 8 bits,
        // and 24 bits takes a full colour.
        const unsigned top = bits == 1 ? 1u : bits == 24 ? 0x0000FFu : 5u;
        b.SetPixelTopDown(0, 0, top);  // the top left pixel marks the turn
        const auto before = Pixels(b);
        fig_bmprotate90(&b);
        EXPECT_EQ(b.GetWidth(), 2) << bits;
        EXPECT_EQ(b.GetHeight(), 3);
        EXPECT_EQ(b.GetBitCount(), bits);
        EXPECT_EQ(b.GetPaletteCount(), bits <= 8 ? 1 << bits : 0);
        fig_bmprotate90(&b);
        // Two quarter turns and a half turn add up to 360 degrees, so the pixels must be back
        // where they began. The 270 and 90 below add up to another full turn.
        fig_bmprotate180(&b);
        EXPECT_EQ(Pixels(b), before) << bits;
        fig_bmprotate270(&b);
        fig_bmprotate90(&b);
        EXPECT_EQ(Pixels(b), before) << bits;
    }
    // The turns of the bitmap's own rotations: 90 takes the top left pixel to the bottom
    // left, 270 to the top right.
    for (auto [turn, x, y] : {std::tuple{&fig_bmprotate90, 0, 2}, {&fig_bmprotate270, 1, 0}, {&fig_bmprotate180, 2, 1}}) {
        Cwbmp b;
        b.Create(8, 3, 2, 256, nullptr, 0, nullptr);
        b.SetPixelTopDown(0, 0, 7);
        turn(&b);
        EXPECT_EQ(b.GetPixelTopDown(x, y), 7u) << x << "," << y;
    }
    EXPECT_EQ(fig_bmprotate90(nullptr), 0);
}

// Converts the bytes between two encodings and returns "?" both for an unknown encoding and for
// bytes that do not convert, so callers compare against that.
std::string Iconv(const std::string& bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
    // Four output bytes for each input byte is enough even for UTF-32, where a one-byte character
    // grows to four.
    std::string in = bytes, out(bytes.size() * 4 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return "?";
    // iconv lowers ol by what it writes, so the difference is the length of the result.
    out.resize(out.size() - ol);
    return out;
}

TEST(JapaneseCharacters, JisFormsAgreeWithIconv) {
    char out[4];
    const unsigned char kanji[] = {0x30, 0x21};
    EXPECT_EQ(JisCharToEuc(kanji, 2, out), 2);
    EXPECT_EQ(std::string(out), "\xB0\xA1");
    const unsigned char kana7[] = {0x31};
    // The return value counts the input bytes used, not the bytes written: one 7-bit katakana byte
    // becomes two, 0x8E and 0x31 + 0x80 = 0xB1.
    EXPECT_EQ(JisCharToEuc(kana7, 4, out), 1);
    EXPECT_EQ(std::string(out), "\x8E\xB1");
    const unsigned char kana8[] = {0xB1};
    EXPECT_EQ(JisCharToEuc(kana8, 3, out), 1);
    EXPECT_EQ(std::string(out), "\x8E\xB1");
    // An unknown type fails but still leaves an empty string in the output.
    EXPECT_EQ(JisCharToEuc(kanji, 7, out), -1);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(JisCharToEuc(kanji, 0, out), 0);
    EXPECT_EQ(JisCharToSjis(kana7, 4, out), 1);
    EXPECT_EQ(std::string(out), "\xB1");
    EXPECT_EQ(JisCharToSjis(reinterpret_cast<const unsigned char*>("A"), 1, out), 1);
    EXPECT_EQ(std::string(out), "A");

    // Every JIS X 0208 row and cell that iconv knows, through both forms.
    int checked = 0;
    // Tries all 94 by 94 codes, 8836 in all. Both conversions must succeed even for unassigned
    // codes, which are skipped only in the comparison with iconv.
    for (int row = 0x21; row <= 0x7E; ++row)
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            const unsigned char jis[] = {static_cast<unsigned char>(row), static_cast<unsigned char>(cell)};
            char euc[4], sjis[4];
            ASSERT_EQ(JisCharToEuc(jis, 2, euc), 2);
            ASSERT_EQ(JisCharToSjis(jis, 2, sjis), 2);
            // The escape sequence ESC $ B switches ISO-2022-JP to JIS X 0208, and ESC ( B switches
            // back to ASCII.
            const std::string iso = "\x1b$B" + std::string(reinterpret_cast<const char*>(jis), 2) + "\x1b(B";
            const std::string expectedEuc = Iconv(iso, "ISO-2022-JP", "EUC-JP");
            if (expectedEuc == "?") continue;  // a code JIS X 0208 leaves unassigned
            EXPECT_EQ(std::string(euc), expectedEuc) << std::hex << row << " " << cell;
            const std::string expectedSjis = Iconv(expectedEuc, "EUC-JP", "SHIFT_JIS");
            if (expectedSjis == "?") continue;
            EXPECT_EQ(std::string(sjis), expectedSjis) << std::hex << row << " " << cell;
            ++checked;
        }
    // If iconv lacked one of the encodings, every code would be skipped as "?", and this count is
    // what would reveal it.
    EXPECT_GT(checked, 6800);
}

TEST(JapaneseCharacters, CountingStopsAtTheTerminator) {
    // Character widths depend on the process's code page, so the Japanese locale has to be loaded
    // before anything is counted.
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    EXPECT_EQ(CountMbChars(""), 0);
    EXPECT_EQ(CountMbChars("A\x88\x9F\xB1"), 3);  // A, a kanji, a half-width katakana
    for (const char* text : {"図面の検査ABCｱｲｳ", "abc", "全角だけ", "ｶﾀｶﾅと漢字1"}) {
        // UTF-32LE spends exactly four bytes on a character and adds no byte order mark, so a
        // quarter of the size is the character count.
        const std::string utf32 = Iconv(text, "SHIFT_JIS", "UTF-32LE");
        ASSERT_NE(utf32, "?") << text;
        EXPECT_EQ(CountMbChars(text), static_cast<int>(utf32.size() / 4)) << text;
    }
    // A lead byte before the terminator is one character, and the walk ends there.
    const char cut[] = {'A', '\x88', '\0', 'B', 'C', '\0'};
    EXPECT_EQ(CountMbChars(cut), 2);
    // So too in an EUC-JP process, where a half-width katakana is two bytes wide.
    const std::string folder = TestFolderPath();
    {
        std::FILE* f = std::fopen((folder + "/locale.prop").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("cp={\n932=japanese\n-932=eucjp\n}\nlocale={\nlocale=eucjp\n}\n", f);
        std::fclose(f);
    }
    Cwstring name;
    ASSERT_GE(com_getlocale()->Load((folder + "/locale.prop").c_str(), 1, &name), 0);
    ASSERT_EQ(com_getlocale()->GetCodePage(), -932);
    EXPECT_EQ(CountMbChars("A\xB0\xA1\x8E\xB1"), 3);
    // The B after the terminator would raise the count to 3 if the two-byte step jumped over the
    // end.
    const char kanaCut[] = {'A', '\x8E', '\0', 'B', '\0'};
    EXPECT_EQ(CountMbChars(kanaCut), 2);
    // The locale is shared by the whole process, so the Japanese settings are put back once the
    // EUC-JP checks are done.
    ASSERT_GE(com_getlocale()->Load((BrennickSettingsFolder() + "/env/locale.prop").c_str(), 1, &name), 0);
    ASSERT_EQ(com_getlocale()->GetCodePage(), 932);
    // A high byte followed by the terminator has no second byte and does not count as a start.
    EXPECT_EQ(IsTwoByteStart("\x82"), 0);
    EXPECT_EQ(IsTwoByteStart("\x82\xA0"), 1);
    EXPECT_EQ(IsTwoByteStart("A"), 0);
}

}  // namespace
