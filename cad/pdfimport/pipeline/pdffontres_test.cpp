// Font resources: fonts read into the cache and index, embedded TrueType programs
// rebuilt, installed for the process and removed again with their temporary files.
#include "cad/pdfimport/pipeline/pdffontres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/ttfparam.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pipeline/fontfiles_testing.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "platform/fonts/fonts.h"
#include "platform/text/text.h"

namespace {

// The installed file that serves a Windows face (a Liberation or IPA TrueType file).
std::string FontFileOf(const char* faceCp932) {
    platform::fonts::FontFile file;
    if (!platform::fonts::ResolveFace(faceCp932, false, false, &file)) return "";
    return file.path;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder, error)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool Installed(const std::string& path) {
    const std::vector<std::string> files = platform::fonts::PrivateFontFiles();
    return std::find(files.begin(), files.end(), path) != files.end();
}

// The bytes of a table of a font file (empty when it has none).
std::string TableBytes(const std::string& font, const char* tag) {
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(font[at]) << 8 | static_cast<unsigned char>(font[at + 1]));
    };
    if (font.size() < 12) return "";
    for (std::size_t t = 0; t < u16(4); ++t) {
        const std::size_t record = 12 + 16 * t;
        if (record + 16 > font.size() || font.compare(record, 4, tag) != 0) continue;
        const std::size_t offset = u16(record + 8) << 16 | u16(record + 10);
        const std::size_t length = u16(record + 12) << 16 | u16(record + 14);
        return offset + length <= font.size() ? font.substr(offset, length) : "";
    }
    return "";
}

// A big-endian 16-bit value of a table of a font file; -1 outside it.
int TableWord(const std::string& font, const char* tag, std::size_t at) {
    const std::string table = TableBytes(font, tag);
    if (at + 2 > table.size()) return -1;
    return static_cast<unsigned char>(table[at]) << 8 | static_cast<unsigned char>(table[at + 1]);
}

// A simple TrueType font (object 5, descriptor 6, program 7) over the program bytes.
std::map<int, std::string> TrueTypeObjects(const std::string& program, const std::string& encoding = "/WinAnsiEncoding",
                                           const std::string& extra = "") {
    std::map<int, std::string> objects;
    objects[5] = "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 32 /LastChar 126 "
                 "/Encoding " + encoding + " /FontDescriptor 6 0 R " + extra + " >>";
    objects[6] = "<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 32 /FontBBox [-200 -300 1000 900] "
                 "/ItalicAngle 0 /Ascent 900 /Descent -210 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>";
    objects[7] = StreamObject(program);
    return objects;
}

class Loaded {
public:
    // The fill-range kind of a conversion, as the driver sets it.
    Loaded(const std::string& pdf, const std::string& folder, int fillKind = 1)
        : cnv(std::make_unique<TestPageConverter>(pdf)) {
        cnv->SetFontFolder(folder.c_str());
        cnv->SetFillRangeKind(fillKind);
        document = std::make_unique<Cfigs>(nullptr);
        result = cnv->OpenDocument("memory.pdf", "", 1, 0);
        if (result >= 0) result = cnv->SelectPage(1);
        if (result >= 0) result = cnv->ConvertPage(document.get(), 0, 1, 1, nullptr);
    }
    Cpdffntcom* Font(int number) { return cnv->FontCacheOfRoot().Find(number); }
    std::unique_ptr<TestPageConverter> cnv;
    std::unique_ptr<Cfigs> document;
    int result = 0;
};

std::int32_t GlyphIn(const std::string& path, std::uint32_t code) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    Cwttfacereader reader;
    reader.SetSource(f);
    std::int32_t glyph = -1;
    const int r = reader.GetGlyph(code, &glyph, 0, nullptr);
    std::fclose(f);
    return r < 0 ? -1 : glyph;
}

class FontResources : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestFolderPath() + "/fonts-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_folder);
        m_sans = FontFileOf("Arial");
        ASSERT_FALSE(m_sans.empty()) << "Liberation Sans is needed";
        m_program = ReadFileBytes(m_sans);
    }
    std::string m_folder, m_sans, m_program;
};

TEST_F(FontResources, EmbeddedTrueTypeIsInstalledUntilTheDocumentIsFreed) {
    const std::string pdf =
        OnePagePdf("BT /F1 12 Tf ET", "<< /Font << /F1 5 0 R >> >>", TrueTypeObjects(m_program));
    Loaded page(pdf, m_folder);
    ASSERT_EQ(page.result, 0);
    Cpdffntcom* font = page.Font(5);
    ASSERT_NE(font, nullptr);
    // The face is the temporary file's name up to its last full stop.
    const std::string file = font->m_substitutefile.GetStr();
    EXPECT_EQ(file.rfind(m_folder + "/pt", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".ttf");
    const std::string base = file.substr(file.rfind('/') + 1);
    EXPECT_EQ(std::string(font->m_basefont), base.substr(0, base.rfind('.')));
    EXPECT_TRUE(Installed(file));
    EXPECT_NE(page.cnv->GetSystemFonts()->FindByName(font->m_basefont, 1, nullptr), nullptr);
    // A font with a Unicode cmap and no /Differences keeps its own cmap.
    for (std::uint32_t c : {0x41u, 0x7Au, 0xE9u}) EXPECT_EQ(GlyphIn(file, c), GlyphIn(m_sans, c)) << c;
    // Only the rebuilt font is left in the folder while it is in use: the ".tmp" copy of
    // the program is gone.
    EXPECT_EQ(FilesIn(m_folder), std::vector<std::string>{base});

    const std::string face = font->m_basefont;
    page.cnv->Close();
    EXPECT_FALSE(Installed(file));
    EXPECT_TRUE(FilesIn(m_folder).empty());
    EXPECT_EQ(page.cnv->GetSystemFonts()->FindByName(face.c_str(), 1, nullptr), nullptr);
}

TEST_F(FontResources, DirectFontsGoAtTheEndOfThePageAndTheDefaultFolderIsThePrivateOne) {
    std::map<int, std::string> objects = TrueTypeObjects(m_program);
    const std::string direct = objects[5];
    objects.erase(5);
    Loaded page(OnePagePdf("BT /F1 12 Tf ET", "<< /Font << /F1 " + direct + " >> >>", objects), "");
    ASSERT_EQ(page.result, 0);
    EXPECT_TRUE(page.cnv->FontCacheOfRoot().entries.empty());
    EXPECT_TRUE(platform::fonts::PrivateFontFiles().empty());
    EXPECT_TRUE(TemporaryFontFilesOfThisThread().empty());
}

TEST_F(FontResources, ABrokenProgramIsReportedAndTheFontFallsBackToItsName) {
    const std::string pdf = OnePagePdf("BT /F1 12 Tf ET", "<< /Font << /F1 5 0 R >> >>",
                                       TrueTypeObjects("\x00\x01\x00\x00 not a font at all"));
    Loaded page(pdf, m_folder);
    ASSERT_EQ(page.result, 0);  // the page goes on
    Cpdffntcom* font = page.Font(5);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(platform::fonts::PrivateFontFiles().empty());
    // Neither the ".tmp" copy nor an installed ".ttf" is written for good.
    for (const std::string& name : FilesIn(m_folder)) EXPECT_EQ(name.find(".tmp.tmp"), std::string::npos) << name;
    page.cnv->Close();
    EXPECT_TRUE(FilesIn(m_folder).empty());
}

// A font first met inside a form is the document's like any other: installed, in the
// page converter's system font table, removed with the document.
TEST_F(FontResources, FontsOfFormsAreTheDocumentsFonts) {
    std::map<int, std::string> objects = TrueTypeObjects(m_program);
    objects[9] = StreamObject("BT /F1 12 Tf 10 10 Td (Form) Tj ET",
                              "/Type /XObject /Subtype /Form /BBox [0 0 100 50] /Resources << /Font << /F1 5 0 R >> >>");
    Loaded page(OnePagePdf("/Fm1 Do", "<< /XObject << /Fm1 9 0 R >> >>", objects), m_folder);
    ASSERT_EQ(page.result, 0);
    Cpdffntcom* font = page.Font(5);
    ASSERT_NE(font, nullptr);
    const std::string file = font->m_substitutefile.GetStr();
    EXPECT_TRUE(Installed(file));
    EXPECT_NE(page.cnv->GetSystemFonts()->FindByName(font->m_basefont, 1, nullptr), nullptr);
    EXPECT_EQ(GlyphIn(file, 0x41), GlyphIn(m_sans, 0x41));
    page.cnv->Close();
    EXPECT_FALSE(Installed(file));
    EXPECT_TRUE(FilesIn(m_folder).empty());
}

// Meiryo's descent comes from its program (the Windows descent of OS/2) when the PDF's
// is far from it; other faces keep the PDF's.
TEST_F(FontResources, MeiryoTakesItsDescentFromTheProgram) {
    const int winDescent = TableWord(m_program, "OS/2", 76), unitsPerEm = TableWord(m_program, "head", 18);
    ASSERT_GT(winDescent, 0);
    ASSERT_GT(unitsPerEm, 0);
    const int programDescent = static_cast<int>(static_cast<double>(winDescent) / unitsPerEm * -1000);
    for (auto [name, expected] : {std::pair{"Meiryo", programDescent}, std::pair{"Arial", -100}}) {
        std::map<int, std::string> objects = TrueTypeObjects(m_program);
        objects[5] = "<< /Type /Font /Subtype /TrueType /BaseFont /" + std::string(name) +
                     " /FirstChar 32 /LastChar 126 /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>";
        objects[6] = "<< /Type /FontDescriptor /FontName /" + std::string(name) +
                     " /Flags 32 /FontBBox [-200 -100 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -100 "
                     "/CapHeight 700 /StemV 80 /FontFile2 7 0 R >>";
        Loaded page(OnePagePdf("BT /F1 12 Tf ET", "<< /Font << /F1 5 0 R >> >>", objects), m_folder);
        ASSERT_EQ(page.result, 0) << name;
        auto* font = dynamic_cast<Cpdfgenericfnt*>(page.Font(5));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->m_descriptor->m_descent, expected) << name;
        EXPECT_EQ(pdftofig_fontdescent(font), expected) << name;
    }
}

// Embedded Type 1 and CFF programs are parsed for their outlines when the converter asks
// for it, else reported and the font goes by its name.
TEST(FontPrograms, Type1AndCffProgramsAreParsedOnlyWhenAsked) {
    const std::string program = ReadFileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
    if (program.empty()) GTEST_SKIP() << "no Type 1 font installed";
    // The bare CFF program of the OpenType file of the same face.
    const std::string cff =
        TableBytes(ReadFileBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), "CFF ");
    struct Case {
        int parse;
        std::string bytes;
        const char* fontFile;
        bool parsed;
        const char* base;
        const char* message;
    } cases[] = {
        {1, program, "/FontFile", true, "ABCDEF+NimbusSans", nullptr},
        {0, program, "/FontFile", false, "NimbusSans", "Unsupported Embedded Font (Type1)"},
        {1, "not a font program", "/FontFile", false, "ABCDEF+NimbusSans", "Loading Font Error"},
        {1, cff, "/FontFile3", !cff.empty(), "ABCDEF+NimbusSans", nullptr},
        {0, cff, "/FontFile3", false, "NimbusSans", "Unsupported Embedded Font (CFF)"},
    };
    for (const Case& c : cases) {
        if (c.bytes.empty()) continue;
        std::map<int, std::string> objects;
        objects[5] = "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+NimbusSans /FontDescriptor 6 0 R >>";
        objects[6] = std::string("<< /Type /FontDescriptor /FontName /ABCDEF+NimbusSans /Flags 32 ") +
                     "/FontBBox [0 -200 1000 900] /Descent -200 " + c.fontFile + " 7 0 R >>";
        objects[7] = StreamObject(c.bytes, std::string(c.fontFile) == "/FontFile3" ? "/Subtype /Type1C" : "");
        auto cnv = std::make_unique<TestPageConverter>(OnePagePdf("", "<< /Font << /F1 5 0 R >> >>", objects));
        cnv->SetParseType1Cff(c.parse);
        ASSERT_GE(cnv->OpenDocument("memory.pdf", "", 1, 0), 0);
        cnv->SetReportFlags(1);
        ASSERT_EQ(cnv->SelectPage(1), 0);
        Cfigs document(nullptr);
        ASSERT_EQ(cnv->ConvertPage(&document, 0, 1, 1, nullptr), 0);
        auto* font = dynamic_cast<Cpdfgenericfnt*>(cnv->FontCacheOfRoot().Find(5));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->m_descriptor->m_program != nullptr, c.parsed) << c.parse;
        EXPECT_STREQ(font->m_basefont, c.base) << c.parse;
        bool reported = c.message == nullptr;
        for (int i = 0; i < cnv->GetReport().GetCount(); ++i)
            reported = reported || std::string(cnv->GetReport().GetAt(i)->m_message.GetStr()) == c.message;
        EXPECT_TRUE(reported) << (c.message != nullptr ? c.message : "");
    }
}

// Without embedded fonts the prefix goes at once; a font loaded without a program keeps
// its name for the font mapping.
TEST_F(FontResources, SubsetPrefixesAreDroppedWithoutAProgram) {
    const std::string pdf = OnePagePdf(
        "BT /F1 12 Tf ET", "<< /Font << /F1 5 0 R >> >>",
        {{5, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+MS-Mincho /Encoding /WinAnsiEncoding >>"}});
    for (auto [loadFonts, expected] : {std::pair{0, "MS-Mincho"}, std::pair{1, "ABCDEF+MS-Mincho"}}) {
        auto cnv = std::make_unique<TestPageConverter>(pdf);
        Cfigs document(nullptr);
        ASSERT_GE(cnv->OpenDocument("memory.pdf", "", loadFonts, 0), 0);
        ASSERT_EQ(cnv->SelectPage(1), 0);
        ASSERT_EQ(cnv->ConvertPage(&document, 0, 1, 1, nullptr), 0);
        Cpdffntcom* font = cnv->FontCacheOfRoot().Find(5);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(font->m_basefont, expected) << loadFonts;
    }
}

TEST_F(FontResources, ADifferencesGlyphNumberNamesTheProgramsGlyph) {
    const std::string pdf = OnePagePdf(
        "BT /F1 12 Tf ET", "<< /Font << /F1 5 0 R >> >>",
        TrueTypeObjects(m_program, "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [65 /g36] >>"));
    Loaded page(pdf, m_folder);
    ASSERT_EQ(page.result, 0);
    auto* font = dynamic_cast<Cpdfgenericfnt*>(page.Font(5));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->m_differences, nullptr);
    // The glyph that no character reaches gets the first free code, here 0x41 itself,
    // and the text output is told to emit it.
    EXPECT_EQ(font->m_differences->FindByCode(65)->mapped, 65);
    const std::string file = font->m_substitutefile.GetStr();
    EXPECT_EQ(GlyphIn(file, 0x41), 36);
    EXPECT_EQ(GlyphIn(file, 0x42), GlyphIn(m_sans, 0x42));
}

TEST_F(FontResources, TwoFontsWithTheSameFileNameGetDistinctFaces) {
    Cresindxtbl index;
    Cpdfgenericfnt a, b;
    std::snprintf(a.m_basefont, sizeof a.m_basefont, "pt0AB12");
    std::snprintf(b.m_basefont, sizeof b.m_basefont, "@pt0AB12");
    for (auto [name, font] : {std::pair{"/F1", &a}, std::pair{"/F2", &b}}) {
        auto entry = std::make_unique<Cpdfresobj>();
        entry->name.Set(name);
        entry->object = font;
        ASSERT_EQ(index.Add(std::move(entry)), 0);
    }
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"pt0AB12", "At0AB12"},   // the first character changes first
        {"@pt0AB12", "@At0AB12"}, // "@" is not part of the comparison
        {"pt1CD34", "pt1CD34"},   // a free name stays
    };
    for (const Case& c : cases) {
        char face[128];
        std::snprintf(face, sizeof face, "%s", c.in);
        EXPECT_EQ(pdftofig_uniqueface(face, &index), 0) << c.in;
        EXPECT_STREQ(face, c.out);
    }
    // "Z" wraps round to "A", and the second position is tried once the first is spent.
    Cpdfgenericfnt fonts[26];
    Cresindxtbl full;
    for (int i = 0; i < 26; ++i) {
        std::snprintf(fonts[i].m_basefont, sizeof fonts[i].m_basefont, "%cB", 'A' + i);
        auto entry = std::make_unique<Cpdfresobj>();
        entry->name.Set(("/F" + std::to_string(i)).c_str());
        entry->object = &fonts[i];
        ASSERT_EQ(full.Add(std::move(entry)), 0);
    }
    char face[128] = "AB";
    EXPECT_EQ(pdftofig_uniqueface(face, &full), 0);
    EXPECT_STREQ(face, "AC");
}

TEST(FontFillRanges, FillCodesJoinTheGivenPairsInCodeOrder) {
    const std::vector<Cwttpair> given = {{0x42, 7}, {0x3042, 9}, {0x20, 3}};
    struct Case {
        int kind, zeroFill, vertical;
        std::size_t count;
        std::uint16_t fillGlyph;
        bool katakana;
    } cases[] = {
        {1, 0, 0, 95 + 1, 0, false},  // 0x20-0x7E (two given) and U+3042
        {0, 0, 0, 100 + 1, 0, true},  // and U+FF71-U+FF75
        {1, 0, 1, 95 + 1, 1, false},  // a vertical font fills with glyph 1
        {1, 1, 1, 95 + 1, 0, false},  // unless the caller asks for 0
    };
    for (const Case& c : cases) {
        std::vector<Cwttpair> out;
        ASSERT_EQ(pdftofig_fillpairs(c.kind, given, nullptr, c.zeroFill, c.vertical, &out), 0);
        EXPECT_EQ(out.size(), c.count) << c.kind;
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end(),
                                   [](const Cwttpair& a, const Cwttpair& b) { return a.code < b.code; }));
        auto at = [&](std::uint16_t code) {
            for (const Cwttpair& p : out)
                if (p.code == code) return static_cast<int>(p.glyph);
            return -1;
        };
        EXPECT_EQ(at(0x20), 3);
        EXPECT_EQ(at(0x42), 7);
        EXPECT_EQ(at(0x3042), 9);
        EXPECT_EQ(at(0x41), c.fillGlyph);
        EXPECT_EQ(at(0xFF73), c.katakana ? c.fillGlyph : -1);
        EXPECT_EQ(at(0xFF76), -1);
    }
}

TEST(FontDescents, ProgramDescentFacesAndDescentRules) {
    struct NameCase {
        std::string declared;
        int expected;
    } names[] = {
        {"Meiryo", 1},
        {"ABCDEF+Meiryo,Bold", 1},
        {platform::text::ToUtf8("\x83\x81\x83" "C" "\x83\x8A\x83" "I"), 1},  // UTF-8 Japanese name
        {"#83#81#83C#83#8a#83I", 1},                                         // as a PDF name
        {"MeiryoUI", 0},
        {"Arial", 0},
    };
    for (const NameCase& c : names) {
        Cpdfgenericfnt font;
        std::snprintf(font.m_declaredbasefont, sizeof font.m_declaredbasefont, "%s", c.declared.c_str());
        EXPECT_EQ(pdftofig_takesprogramdescent(&font), c.expected) << c.declared;
    }
    struct DescentCase {
        int kind;  // font-program kind, -1 without descriptor
        int descent;
        double bottom;
        int measured;
        int expected, expectedNear;
    } descents[] = {
        {-1, 0, 0, -150, -216, -216},    // the font's own descent value
        {0, -210, -300, -150, -210, -210}, // no program: /Descent, near -150
        {0, -210, -300, -400, -210, -400}, // no program: the measured one when far
        {2, -210, -300, -150, -210, -210}, // TrueType: /Descent within 100 of the box
        {2, -100, -300, -150, -300, -300}, // TrueType: the box bottom when they differ more
        {2, 50, 60, -150, 0, 0},           // never positive
        {1, 50, 60, -150, 50, 50},         // Type 1: /Descent as it is
    };
    for (const DescentCase& c : descents) {
        Cpdfgenericfnt font;
        font.m_facedescent = -216;
        Cpdffontdesc* d = nullptr;
        if (c.kind >= 0) {
            d = font.m_descriptor = new Cpdffontdesc;
            d->m_descent = c.descent;
            d->m_bbox[1] = c.bottom;
            d->m_fontfilekind = c.kind;
            if (c.kind != 0) d->m_fontfile = new Cpdfreadsts;
        }
        EXPECT_EQ(pdftofig_fontdescent(&font), c.expected) << c.kind << " " << c.descent;
        EXPECT_EQ(pdftofig_fontdescentnear(&font, c.measured), c.expectedNear) << c.kind << " " << c.descent;
    }
}

TEST(FontPairs, ToUnicodeValuesOutsideWesternCodesFillTheKatakanaToo) {
    const std::string program = ReadFileBytes(FontFileOf("Arial"));
    ASSERT_FALSE(program.empty());
    for (auto [unicode, kind] : {std::pair{"0041", 1}, std::pair{"3042", 0}}) {
        const std::string cmap = std::string("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n") +
                                 "1 beginbfchar\n<41> <" + unicode + ">\nendbfchar\nendcmap end end\n";
        std::map<int, std::string> objects =
            TrueTypeObjects(program, "<< /Differences [65 /A] >>", "/ToUnicode 8 0 R");
        objects[8] = StreamObject(cmap);
        objects[1] = "<< /Type /Catalog >>";
        TestPdfDocument doc(BuildPdf(objects));
        ASSERT_EQ(doc.Open(), 0);
        ASSERT_EQ(GotoObjectValue(doc, 5), 0);
        Cpdfgenericfnt font;
        font.Bind(doc.GetInput(), &doc);
        ASSERT_EQ(font.Read(), 0);
        ASSERT_EQ(font.LoadToUnicode(), 0);
        std::FILE* f = std::fopen(FontFileOf("Arial").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        Cwttfacereader reader;
        reader.SetSource(f);
        int fillKind = -1;
        std::vector<Cwttpair> pairs;
        EXPECT_EQ(pdftofig_simplefontpairs(&font, &reader, 1, TestCodeTables(), &fillKind, &pairs), 0);
        std::fclose(f);
        EXPECT_EQ(fillKind, kind) << unicode;
        const std::uint16_t u = static_cast<std::uint16_t>(std::stoi(unicode, nullptr, 16));
        const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const Cwttpair& p) { return p.code == u; });
        ASSERT_NE(found, pairs.end()) << unicode;
        EXPECT_EQ(GlyphIn(FontFileOf("Arial"), 0x41), found->glyph);
    }
}

}  // namespace

// Fonts that LibreOffice (simple IPA and Liberation subsets) and cairo (Identity-H
// fonts) embed, rebuilt: every character of a ToUnicode map reaches a glyph of the
// installed font, the glyph of its code for an Identity font.
TEST(FontRebuild, EmbeddedFontsOfOtherProgramsMapTheirCharacters) {
    const std::string folder = TestFolderPath() + "/rebuild";
    const std::vector<std::string> pages =
        GeneratedNames("sh '" VT_SOURCE_DIR "/testdata/make_text_pages.sh' '" + folder + "' 2>/dev/null");
    std::vector<std::string> names;
    for (const std::string& name : pages)
        if (name == "text-lo.pdf" || name == "text-cairo.pdf") names.push_back(name);
    ASSERT_EQ(names.size(), 2u) << "the generator needs soffice and pdftocairo";
    for (const std::string& name : names) {
        Loaded page(ReadFileBytes(folder + "/" + name), folder);
        ASSERT_EQ(page.result, 0) << name;
        int rebuilt = 0, identity = 0;
        for (const Cpdffontcache::Entry& e : page.cnv->FontCacheOfRoot().entries) {
            Cpdffntcom* font = e.font;
            if (!font->m_substitutefile.HasText() || font->m_tounicode == nullptr) continue;
            const std::string file = font->m_substitutefile.GetStr();
            SCOPED_TRACE(name + " " + font->m_basefont);
            EXPECT_TRUE(Installed(file));
            ++rebuilt;
            auto* composite = dynamic_cast<Cpdftype0fnt*>(font);
            const bool byCid = composite != nullptr && composite->m_cmapkind == 2 &&
                               (composite->m_descendant == nullptr || composite->m_descendant->m_cidtogid == nullptr);
            identity += byCid ? 1 : 0;
            for (int k = 0; k < font->m_tounicode->GetCount(); ++k) {
                const Ccidmapentry* entry = font->m_tounicode->EntryAt(k);
                for (std::int32_t code = entry->first; code <= entry->last; ++code) {
                    const std::int32_t u = entry->value + code - entry->first;
                    if (u == 0 || u > 0xFFFF) continue;
                    const std::int32_t glyph = GlyphIn(file, static_cast<std::uint32_t>(u));
                    if (byCid) EXPECT_EQ(glyph, code) << std::hex << u;
                    else EXPECT_GT(glyph, 0) << std::hex << u;
                }
            }
        }
        EXPECT_GE(rebuilt, 2) << name;
        // cairo writes Identity-H fonts; LibreOffice simple subsets with "true" version tags.
        if (name == "text-cairo.pdf") { EXPECT_GE(identity, 1); }
        page.cnv->Close();
    }
    EXPECT_TRUE(platform::fonts::PrivateFontFiles().empty());
}

// An Identity-H font without ToUnicode: the glyphs get Unicode values from the
// Adobe-Japan1 map of its ordering, or, for an ordering without maps, codes of their own;
// either way the new ToUnicode map and the rebuilt cmap agree.
// (The glyph numbers of the map are the CIDs the text shows.)
TEST(FontRebuild, IdentityFontsWithoutToUnicodeGetAMapOfTheirOwn) {
    const std::string sans = FontFileOf("Arial");
    ASSERT_FALSE(sans.empty());
    const std::string program = ReadFileBytes(sans);
    for (const char* ordering : {"Japan1", "Identity"}) {
        std::map<int, std::string> objects;
        objects[5] = "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+LiberationSans /Encoding /Identity-H "
                     "/DescendantFonts [8 0 R] >>";
        objects[8] = std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+LiberationSans "
                                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (") +
                     ordering + ") /Supplement 0 >> /FontDescriptor 6 0 R /DW 1000 >>";
        std::map<int, std::string> base = TrueTypeObjects(program);
        objects[6] = base[6];
        objects[7] = base[7];
        const std::string folder = TestFolderPath() + "/identity-" + ordering;
        std::filesystem::create_directories(folder);
        Loaded page(OnePagePdf("BT /F1 12 Tf ET", "<< /Font << /F1 5 0 R >> >>", objects), folder);
        ASSERT_EQ(page.result, 0) << ordering;
        Cpdffntcom* font = page.Font(5);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->m_tounicode, nullptr) << ordering;
        EXPECT_EQ(font->m_substitute, 1);
        const std::string file = font->m_substitutefile.GetStr();
        ASSERT_TRUE(Installed(file)) << ordering;
        int checked = 0;
        for (int k = 0; k < font->m_tounicode->GetCount(); ++k) {
            const Ccidmapentry* entry = font->m_tounicode->EntryAt(k);
            for (std::int32_t glyph = entry->first; glyph <= entry->last; ++glyph) {
                const std::int32_t u = entry->value + glyph - entry->first;
                // Glyph 0 stands in for the half-width katakana that always reach a glyph.
                if (u <= 0 || u > 0xFFFF || glyph == 0) continue;
                // Several glyphs may stand for one character (proportional and fixed
                // digits): the cmap reaches one of them.
                const std::int32_t found = GlyphIn(file, static_cast<std::uint32_t>(u));
                EXPECT_EQ(font->m_tounicode->Lookup(found, 0), u) << ordering << " " << std::hex << u;
                ++checked;
            }
        }
        // Liberation Sans has hundreds of glyphs with outlines.
        EXPECT_GT(checked, 100) << ordering;
        // Adobe-Japan1 gives CID 34 the letter A.
        if (std::string(ordering) == "Japan1") { EXPECT_EQ(font->m_tounicode->Lookup(34, 0), 0x41); }
        // Looking a glyph up through the map as the text output does.
        EXPECT_NE(font->m_tounicode->Lookup(font->m_tounicode->EntryAt(0)->first, 0), 0);
    }
}
