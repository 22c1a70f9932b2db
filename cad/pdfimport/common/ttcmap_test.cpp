// TrueType character maps: fonts made with fontTools (testdata/make_cmap_fonts.py), read
// through a font object whose reader steps are the test's own (no glyph substitution,
// the process's Shift-JIS table as the code converter).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/pdf/wttfont.h"
#include "platform/text/text.h"

namespace {

// Replaces the steps around the map code: the look-up hooks give fixed, simple answers, and the
// subset steps just note their names, so a test can compare the order of calls.
class TestFont : public Cwttfont {
public:
    int LoadGlyphSubstitution() override { return 0; }
    // Glyphs pass unchanged, so the expected numbers are those stored in the font's own map.
    std::int32_t SubstituteGlyph(std::int32_t glyph) override { return glyph; }
    // Offers the 95 codes 0x20 to 0x7E whatever the mode; BuildGlyphTable then has the format 4
    // look-up work on them.
    int PrepareCodeConversion(int) override {
        GlyphTable().clear();
        for (std::uint32_t code = 0x20; code < 0x7F; ++code) GlyphTable().push_back({code, 0});
        return 0;
    }
    // Two bytes are joined with the first one high, so 0x82 and 0xA0 become 0x82A0; a one-byte
    // result stands as it is. The unsigned casts keep bytes above 0x7F from turning negative.
    int ConvertCode(std::uint32_t code, std::uint32_t* converted) override {
        const std::string bytes = platform::text::Utf16ToCp932(std::u16string(1, static_cast<char16_t>(code)));
        *converted = bytes.size() == 2 ? static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1])
                                       : static_cast<unsigned char>(bytes[0]);
        return 0;
    }
    int SetSubsetMode(int mode) override { return Step("mode " + std::to_string(mode)); }
    int SelectGlyphsByCodes(std::uint32_t first, std::uint32_t last) override {
        return Step("codes " + std::to_string(first) + "-" + std::to_string(last));
    }
    int SelectAllGlyphs(int* count) override {
        *count = 4;
        return Step("all");
    }
    int SelectGlyphList(const std::uint16_t*, int count) override { return Step("list " + std::to_string(count)); }
    int SetSubsetName(const char* name, int count) override { return Step(std::string(name) + " " + std::to_string(count)); }
    int BuildSubsetGlyphs(const int[3], int) override { return Step("build"); }
    int WriteSubsetFont(int (*)(void*, const void*, std::size_t), void*) override { return Step("write"); }

    // The step is noted before it may fail, so the failing step is the last one in the list.
    int Step(const std::string& what) {
        steps.push_back(what);
        return what == failAt ? -22 : 0;
    }
    std::vector<std::string> steps;
    std::string failAt;
};

std::string Fonts() {
    // A static local is set up once per process, so the script runs once and all tests share its
    // fonts.
    static const std::string folder = [] {
        const std::string f = TestFolderPath() + "/cmap_fonts";
        std::system(("mkdir -p '" + f + "' && /usr/bin/python3 '" VT_TESTDATA_DIR "/make_cmap_fonts.py' '" + f + "'").c_str());
        return f;
    }();
    return folder;
}

// The font works on the raw pointer, while the unique_ptr closes the file. Members are destroyed
// in reverse order, so file must stay declared before font to outlive it.
struct OpenFont {
    explicit OpenFont(const std::string& name) : file(std::fopen((Fonts() + "/" + name).c_str(), "rb"), std::fclose) {
        font.SetSource(file.get());
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
    TestFont font;
};

TEST(CharacterMaps, ChoiceAndLookUp) {
    // Without the Python module no font would be made; stopping here names the cause instead of a
    // row of failed opens.
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null"), 0) << "python3-fonttools (install-deps test)";
    struct Case {
        const char* font;
        int kind;
        int mode;
        std::uint32_t code;
        std::int32_t glyph;
    } cases[] = {
        {"unicode_and_0.ttf", 4, 0, 'A', 2},   // format 4 before format 0 (which maps A to B)
        {"unicode_and_0.ttf", 4, 0, 0x20, 1},
        {"symbol.ttf", 4, 10, 'B', 3},         // symbol: 0x42 is looked for at 0xF042
        {"shift_jis.ttf", 4, 1, 0x3042, 2},    // あ converted to 0x82A0
        {"format0.ttf", 0, -1, 200, 2},
        {"format0.ttf", 0, -1, 65, 0},
        {"format6.ttf", 6, -1, 33, 2},
        {"format6.ttf", 6, -1, 31, 0},
        {"format6.ttf", 6, -1, 127, 0},
        {"unicode_platform.ttf", 4, 0, 'A', 2},
    };
    for (const Case& c : cases) {
        // The chosen map stays in the font object, so each case opens a new one.
        OpenFont open(c.font);
        ASSERT_NE(open.file, nullptr) << c.font;
        // Starting from -1 shows that an expected glyph 0 was really written.
        std::int32_t glyph = -1;
        ASSERT_EQ(open.font.GetGlyph(c.code, &glyph, 0, nullptr), 0) << c.font;
        EXPECT_EQ(open.font.GetMapKind(), c.kind) << c.font;
        // A mode of -1 marks the cases without a format 4 map, where the mode is not compared.
        if (c.mode >= 0) { EXPECT_EQ(open.font.GetFormat4Mode(), c.mode) << c.font; }
        EXPECT_EQ(glyph, c.glyph) << c.font << " " << c.code;
    }
    OpenFont six("format6.ttf");
    std::int32_t glyph = 0;
    // The look-up has to come first, since it loads the table that the two getters read. First
    // code 32 with 95 entries ends at 126, which is why 127 gives glyph 0 above.
    ASSERT_EQ(six.font.GetGlyph(40, &glyph, 0, nullptr), 0);
    EXPECT_EQ(six.font.GetFormat6FirstCode(), 32);
    EXPECT_EQ(six.font.GetFormat6Count(), 95);
    OpenFont four("unicode_and_0.ttf");
    four.font.GetGlyph(65, &glyph, 0, nullptr);
    // With a format 4 map chosen the format 6 getters answer with an error, not with a count of 0.
    EXPECT_EQ(four.font.GetFormat6Count(), -200);

    for (const char* name : {"only_enc3.ttf", "mac_roman4.ttf"}) {
        OpenFont refused(name);
        // The error -23 is the one SelectCharMap gives when no map qualifies.
        EXPECT_EQ(refused.font.GetGlyph(65, &glyph, 0, nullptr), -23) << name;
    }
    // Without a source the missing file is reported before the tables are searched, hence -13 and
    // not -23.
    TestFont none;
    EXPECT_EQ(none.SelectCharMap(), -13);
}

// The empty glyph has no outline data in both location formats.
TEST(CharacterMaps, LocationLengths) {
    for (const char* name : {"unicode_and_0.ttf", "format6.ttf"}) {
        OpenFont open(name);
        std::int32_t glyph = 0, length = -1;
        // This look-up also reads the tables, which the direct calls of GetGlyphDataLength below
        // rely on.
        ASSERT_EQ(open.font.GetGlyph(name == std::string("format6.ttf") ? 33 : 32, &glyph, 0, &length), 0);
        const std::int32_t empty = open.font.GetGlyphDataLength(1);
        EXPECT_EQ(empty, 0) << name;
        EXPECT_GT(open.font.GetGlyphDataLength(2), 0) << name;
        // A negative glyph is refused before the tables are consulted.
        EXPECT_EQ(open.font.GetGlyphDataLength(-1), -11);
        EXPECT_EQ(open.font.GetGlyphDataLength(4), -21);  // past the last entry
    }
    // A falling pair and an entry beyond the glyph table are a damaged table, not a
    // length; the glyphs before them still answer.
    for (const auto& [name, damaged] : {std::pair{"falling_loca.ttf", 2}, std::pair{"loca_beyond_glyf.ttf", 3}}) {
        OpenFont open(name);
        std::int32_t glyph = 0;
        // With a null length the location table is not consulted, so the look-up succeeds even in
        // a damaged font.
        ASSERT_EQ(open.font.GetGlyph(33, &glyph, 0, nullptr), 0) << name;
        EXPECT_EQ(open.font.GetGlyphDataLength(damaged), -23) << name;
        EXPECT_EQ(open.font.GetGlyphDataLength(1), 0) << name;
    }
}

TEST(CharacterMaps, GlyphTableAndSubsetDriver) {
    OpenFont open("unicode_and_0.ttf");
    // BuildGlyphTable does not read the tables itself, as GetGlyph does, so they are read first.
    ASSERT_EQ(open.font.ReadTables(0, 0), 0);
    ASSERT_EQ(open.font.BuildGlyphTable(), 0);
    const auto& table = open.font.GetGlyphTable();
    ASSERT_FALSE(table.empty());
    // Glyph 0 must lead the table, whether a code without a glyph brought it in or it was added at
    // the end.
    EXPECT_EQ(table.front().glyph, 0);
    EXPECT_EQ(table.back().glyph, 3);  // B, sorted by glyph
    EXPECT_EQ(table.back().code, 0x42u);

    Cwttsubset subset;
    subset.fontName = "Sub";
    open.font.WriteSubset(subset);
    // The 4 in the name step is the count that SelectAllGlyphs reported, not the one in subset.
    EXPECT_EQ(open.font.steps, (std::vector<std::string>{"mode 1", "all", "Sub 4", "build", "write"}));
    // Steps pile up over calls, so the list is cleared before the next run.
    open.font.steps.clear();
    open.font.failAt = "build";
    EXPECT_EQ(open.font.WriteSubsetByCodes(subset, 32, 90), -22);
    // The range 32 to 90 makes 90 - 32 + 1 = 59 codes. "write" is missing because the driver stops
    // at the failed build.
    EXPECT_EQ(open.font.steps, (std::vector<std::string>{"mode 1", "codes 32-90", "Sub 59", "build"}));
}

// A font whose counts point past its tables is refused, not read past.
TEST(CharacterMaps, DamagedTables) {
    // The explicit length 6 is needed, since the text begins with a zero byte. After the four-byte
    // version comes a table count of 0x7FFF = 32767, while the 64 bytes of the file have room for
    // three 16-byte records after the 12-byte header.
    std::string bytes("\x00\x01\x00\x00\x7F\xFF", 6);
    bytes.resize(64, '\0');
    const std::string path = TestFile("damaged.ttf", bytes);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    TestFont font;
    font.SetSource(file.get());
    EXPECT_EQ(font.ReadTables(0, 0), -23);
}

}  // namespace
