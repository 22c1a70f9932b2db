// The TrueType reader: fonts made with fontTools (testdata/make_ttf_fonts.py), whose
// header values fontTools also writes down as the oracle, and the installed IPA and
// DejaVu fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/fonts/ttf_testing.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

struct OpenFont {
    // A path that starts with a slash is opened as it stands, which serves the installed fonts;
    // other paths are looked up under TrueTypeTestFonts(). When fopen fails, file is null, and a
    // test that can meet this has to check it.
    explicit OpenFont(const std::string& path)
        : file(std::fopen(path[0] == '/' ? path.c_str() : (TrueTypeTestFonts() + "/" + path).c_str(), "rb"), std::fclose) {
        font.SetSource(file.get());
    }
    // Declared before font because members are destroyed in reverse order: the reader goes first,
    // then the file it reads from is closed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
    TestTrueTypeReader font;
};

// The third argument picks the type: 0 is unsigned 16 bit, 1 unsigned 32 bit, 2 and 3 the signed
// forms, 4 a 16.16 fixed-point number. The same big-endian bytes serve for all five: as signed 32
// bit they are -98304, and -98304 / 65536 gives -1.5.
TEST(TrueTypeReader, Values) {
    const unsigned char bytes[] = {0xFF, 0xFE, 0x80, 0x00};
    std::uint16_t u16 = 0;
    std::int16_t s16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t s32 = 0;
    double fixed = 0;
    EXPECT_EQ(ttf_decodevalue(bytes, &u16, 0), 0);
    EXPECT_EQ(ttf_decodevalue(bytes, &s16, 2), 0);
    EXPECT_EQ(ttf_decodevalue(bytes, &u32, 1), 0);
    EXPECT_EQ(ttf_decodevalue(bytes, &s32, 3), 0);
    EXPECT_EQ(ttf_decodevalue(bytes, &fixed, 4), 0);
    EXPECT_EQ(u16, 0xFFFE);
    EXPECT_EQ(s16, -2);
    EXPECT_EQ(u32, 0xFFFE8000u);
    EXPECT_EQ(s32, -98304);
    EXPECT_DOUBLE_EQ(fixed, -1.5);
    EXPECT_EQ(ttf_decodevalue(bytes, &u32, 5), -11);

    unsigned char out[4] = {};
    const std::uint32_t value = 0x12345678;
    EXPECT_EQ(ttf_encodevalue(&value, out, 0), 0);
    // Kind 0 writes the low half of the 32-bit value, high byte first, so 0x12345678 becomes 56
    // 78.
    EXPECT_EQ(out[0] << 8 | out[1], 0x5678);
    EXPECT_EQ(ttf_encodevalue(&value, out, 1), 0);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[3], 0x78);
    // Encoding takes fewer kinds than decoding: 2 is refused here though ttf_decodevalue accepts
    // it.
    EXPECT_EQ(ttf_encodevalue(&value, out, 2), -11);
    EXPECT_EQ(ttf_encodevalue(nullptr, out, 0), -11);
    EXPECT_EQ(ttf_readvalue(&u16, 0, nullptr), -13);
}

// Header values as fontTools reads them, for single fonts, both faces of a collection
// and installed fonts.
TEST(TrueTypeReader, HeaderValuesMatchFontTools) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null"), 0) << "python3-fonttools (install-deps test)";
    std::ifstream in(TrueTypeTestFonts() + "/header_values.txt");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path;
        int face = 0;
        // The columns of the list must keep the order in which got is filled below, from the units
        // per em to the number of horizontal metrics.
        std::vector<int> expected(10);
        fields >> path >> face;
        for (int& v : expected) fields >> v;
        OpenFont open(path);
        ASSERT_NE(open.file, nullptr) << path;
        ASSERT_EQ(open.font.ReadTables(face, 0), 0) << path;
        int box[4];
        open.font.GetBoundingBox(box);
        const std::vector<int> got = {open.font.GetUnitsPerEm(), box[0], box[1], box[2], box[3],
                                      open.font.GetLocaFormat(), open.font.GetNumGlyphs(), open.font.GetAscender(),
                                      open.font.GetDescender(), open.font.GetNumberOfHMetrics()};
        EXPECT_EQ(got, expected) << path << " face " << face;
        ++checked;
    }
    // With a missing or empty list the loop would run zero times and the test would pass, so a
    // minimum number of fonts is required.
    EXPECT_GE(checked, 4);
}

// Faces of a collection are numbered from 1, so 0 and 3 are refused for a file with two. A single
// font reports a face count of 0 and accepts even face number 5, with its directory at offset 0.
TEST(TrueTypeReader, FileKindsAndFaces) {
    OpenFont single("short_loca.ttf");
    EXPECT_EQ(single.font.GetFileKind(), 1);
    EXPECT_EQ(single.font.GetFaceCount(), 0);
    // Starts at a value that is not the answer, so that the check for 0 proves the call wrote it.
    std::uint32_t offset = 99;
    EXPECT_EQ(single.font.GetFaceOffset(5, &offset), 0);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(single.font.GetFaceOffset(1, nullptr), -11);

    OpenFont two("two_faces.ttc");
    EXPECT_EQ(two.font.GetFileKind(), 2);
    EXPECT_EQ(two.font.GetFaceCount(), 2);
    EXPECT_EQ(two.font.GetFaceOffset(0, &offset), -11);
    EXPECT_EQ(two.font.GetFaceOffset(3, &offset), -11);
    ASSERT_EQ(two.font.GetFaceOffset(2, &offset), 0);
    // A collection's header takes 12 bytes before its list of offsets, so no face directory can
    // begin that early.
    EXPECT_GT(offset, 12u);
    // Face 0 reads a directory at offset 0, which a collection does not have there.
    EXPECT_LT(two.font.ReadFontDir(0), 0);
    ASSERT_EQ(two.font.ReadFontDir(2), 0);
    EXPECT_EQ(two.font.GetNumGlyphs(), 3);

    for (const char* name : {"kind_OTTO.ttf"}) {
        OpenFont other(name);
        EXPECT_EQ(other.font.GetFileKind(), -23) << name;
        std::int32_t glyph = 0;
        EXPECT_EQ(other.font.GetGlyph(65, &glyph, 0, nullptr), -23) << name;
        EXPECT_TRUE(other.font.GetDirectory().empty()) << name;
    }
    // The "true" version tag is a TrueType font as well (PDF writers embed such subsets).
    {
        OpenFont tagged("kind_true.ttf");
        EXPECT_EQ(tagged.font.GetFileKind(), 1);
        // Both fonts must map code 65 to the same glyph, so the tag makes no difference to the
        // lookup.
        std::int32_t glyph = 0, expected = 0;
        EXPECT_EQ(tagged.font.GetGlyph(65, &glyph, 0, nullptr), 0);
        EXPECT_EQ(single.font.GetGlyph(65, &expected, 0, nullptr), 0);
        EXPECT_EQ(glyph, expected);
    }
    TestTrueTypeReader none;
    EXPECT_EQ(none.GetFileKind(), -13);
}

TEST(TrueTypeReader, DirectoryKeepsRebuildTables) {
    OpenFont open("short_loca.ttf");
    ASSERT_EQ(open.font.ReadFontDir(0), 0);
    // Looks the table up on each call, so the checks after the second read see the directory as
    // that read left it.
    auto kept = [&](const char* tag) { return open.font.FindTable(tag)->keep; };
    EXPECT_EQ(kept("glyf"), 1);
    EXPECT_EQ(kept("OS/2"), 1);
    EXPECT_EQ(kept("name"), 0);
    EXPECT_EQ(kept("post"), 0);
    ASSERT_EQ(open.font.ReadFontDirForRebuild(0), 0);
    EXPECT_EQ(kept("name"), 1);
    EXPECT_EQ(kept("post"), 0);

    OpenFont missing("no_hhea.ttf");
    EXPECT_EQ(missing.font.ReadFontDir(0), -23);
}

TEST(TrueTypeReader, Format4) {
    OpenFont open("format4.ttf");
    // Codes 0x20 to 0x7E differ from their glyphs by a constant 29: 0x41 is 65, and 65 - 29 = 36.
    // 0x1F and 0x7F lie just outside that range and give 0.
    struct Case {
        std::uint32_t code;
        std::int32_t glyph;
    } cases[] = {
        {0x41, 36}, {0x20, 3}, {0x7E, 97}, {0x1F, 0}, {0x7F, 0},
        {0x80, 15},  // through the glyph array: 10 + idDelta 5
        {0x81, 0},   // an array entry of 0 stays 0
        {0xFFFF, 0}, // the closing segment: 0xFFFF + 1
        {0x10000, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 because an unmapped code counts as success with glyph 0, and that 0 has to
        // come from the call.
        std::int32_t glyph = -1;
        ASSERT_EQ(open.font.GetGlyph(c.code, &glyph, 0, nullptr), 0);
        EXPECT_EQ(glyph, c.glyph) << std::hex << c.code;
    }
    EXPECT_EQ(open.font.GetMapKind(), 4);
    EXPECT_EQ(open.font.GetFormat4Mode(), 0);

    // A length too short for its segments, and an odd length, are refused before anything
    // is read from them.
    for (const char* name : {"format4_wrapped.ttf", "format4_odd.ttf"}) {
        OpenFont bad(name);
        std::int32_t glyph = 0;
        EXPECT_EQ(bad.font.GetGlyph(0x41, &glyph, 0, nullptr), -23) << name;
    }
}

TEST(TrueTypeReader, ShiftJisMapConvertsThroughUnicodeTables) {
    OpenFont open("shift_jis.ttf");
    std::int32_t glyph = -1;
    EXPECT_EQ(open.font.GetGlyph(0x3042, &glyph, 0, nullptr), -13);  // no Unicode tables yet
    int error = 0;
    open.font.SetUnicode(TestCodeTables()->GetTable(128, &error));
    ASSERT_EQ(error, 0);
    ASSERT_EQ(open.font.GetGlyph(0x3042, &glyph, 0, nullptr), 0);  // あ is 0x82A0
    EXPECT_EQ(glyph, 2);
    // A character the font has no glyph for is not an error either: the call succeeds and gives 0.
    ASSERT_EQ(open.font.GetGlyph(0x3044, &glyph, 0, nullptr), 0);
    EXPECT_EQ(glyph, 0);
}

TEST(TrueTypeReader, OutlineGlyphs) {
    // .notdef has an outline, space none, A and B (the last glyph) have one.
    for (const char* name : {"short_loca.ttf", "long_loca.ttf"}) {
        OpenFont open(name);
        Clongtbl list;
        ASSERT_EQ(open.font.ListOutlineGlyphs(&list, 0), 0) << name;
        // Both location formats must give the same list. Glyph 0 is left out although it has an
        // outline, and glyph 1, the space, is empty.
        ASSERT_EQ(list.GetCount(), 2) << name;
        EXPECT_EQ(list.GetValue(0, nullptr), 2);
        EXPECT_EQ(list.GetValue(1, nullptr), 3);
    }
    OpenFont big("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    // This installed font is optional: without it the block is skipped.
    if (big.file != nullptr) {
        Clongtbl list;
        ASSERT_EQ(big.font.ListOutlineGlyphs(&list, 0), 0);
        EXPECT_GT(list.GetCount(), 10000);
        EXPECT_LT(list.GetValue(list.GetCount() - 1, nullptr), big.font.GetNumGlyphs());
    }
    // numGlyphs says 40 where the location table holds 5 entries.
    OpenFont shortLoca("loca_short.ttf");
    Clongtbl list;
    // 40 glyphs need 41 location entries, since each glyph ends where the next begins. The call
    // fails and leaves the list empty rather than partly filled.
    EXPECT_EQ(shortLoca.font.ListOutlineGlyphs(&list, 0), -23);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
