// The glyph substitution table: tables laid out byte by byte here, and fonts whose GSUB
// fontTools wrote (testdata/make_ttf_fonts.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/fonts/gsub.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/fonts/ttf_testing.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

constexpr std::uint32_t Tag(const char (&t)[5]) {
    return static_cast<std::uint32_t>(t[0]) << 24 | static_cast<std::uint32_t>(t[1]) << 16 |
           static_cast<std::uint32_t>(t[2]) << 8 | static_cast<std::uint32_t>(t[3]);
}

struct Bytes {
    std::string data;
    Bytes& W(unsigned v) {
        data += static_cast<char>(v >> 8 & 0xFF);
        data += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& L(std::uint32_t v) { return W(v >> 16).W(v & 0xFFFF); }
    Bytes& Put(const Bytes& other) {
        data += other.data;
        return *this;
    }
    unsigned Size() const { return static_cast<unsigned>(data.size()); }
};

// A GSUB table behind 7 bytes of something else, so that offsets are relative to the
// table's start: one script "latn" with a DefaultLangSys and two language records ("DEU "
// first), one feature "smcp", and lookup 0 of the given type with two subtables:
// single substitution format 1 (delta -1, coverage range 5..9) and format 2 (coverage
// glyphs 3 and 12, substitutes 30 and 120).
std::string Table(bool defaultIsSecond, unsigned lookupType) {
    Bytes langSys;  // no required feature, feature index 0
    langSys.W(0).W(0xFFFF).W(1).W(0);
    // Script table: defaultLangSys, two records, then the LangSys tables at 16 and 24,
    // and a third copy at 32 for the DefaultLangSys when it is none of the two.
    Bytes script;
    script.W(defaultIsSecond ? 24 : 32).W(2).L(Tag("DEU ")).W(16).L(Tag("JAN ")).W(24);
    script.Put(langSys).Put(langSys).Put(langSys);
    Bytes scriptList;
    scriptList.W(1).L(Tag("latn")).W(8).Put(script);
    Bytes featureList;
    featureList.W(1).L(Tag("smcp")).W(8).W(0).W(1).W(0);
    Bytes format1;  // coverage at 6: format 2, one range 5..9 from index 0
    format1.W(1).W(6).W(0xFFFF).W(2).W(1).W(5).W(9).W(0);
    Bytes format2;  // coverage at 10: format 1, glyphs 3 and 12
    format2.W(2).W(10).W(2).W(30).W(120).W(1).W(2).W(3).W(12);
    Bytes lookup;
    lookup.W(lookupType).W(0).W(2).W(10).W(10 + format1.Size()).Put(format1).Put(format2);
    Bytes lookupList;
    lookupList.W(1).W(4).Put(lookup);
    Bytes table;
    const unsigned scripts = 10, features = scripts + scriptList.Size(), lookups = features + featureList.Size();
    table.L(0x10000).W(scripts).W(features).W(lookups).Put(scriptList).Put(featureList).Put(lookupList);
    return "garbage" + table.data;
}

struct Gsub {
    explicit Gsub(const std::string& bytes, std::size_t cut = 0)
        : file(std::fopen(TestFile("gsub.bin", bytes.substr(0, bytes.size() - cut)).c_str(), "rb"), std::fclose) {
        std::fseek(file.get(), 7, SEEK_SET);
        table = std::make_unique<Cglyphsubsttbl>(file.get(), static_cast<std::uint32_t>(bytes.size() - 7 - cut));
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
    std::unique_ptr<Cglyphsubsttbl> table;
};

TEST(GlyphSubstitution, SingleSubstitutionAndSelection) {
    Gsub gsub(Table(false, 1));
    ASSERT_EQ(gsub.table->Read(), 0);
    Cglyphsubsttbl& t = *gsub.table;
    struct Case {
        std::uint32_t script, langSys, feature;
        std::uint16_t glyph, result;
    } cases[] = {
        {Tag("latn"), Tag("DEU "), Tag("smcp"), 6, 5},     // format 1, delta 0xFFFF
        {Tag("latn"), Tag("DEU "), Tag("smcp"), 10, 10},   // not covered: unchanged
        {Tag("latn"), Tag("DEU "), Tag("smcp"), 12, 120},  // format 2
        {Tag("latn"), Tag("DEU "), Tag("liga"), 6, 6},     // no such feature
        {Tag("latn"), Tag("XYZ "), Tag("smcp"), 6, 5},     // the default language system
        {Tag("cyrl"), Tag("DEU "), Tag("smcp"), 6, 6},     // no such script
        {0, 0, 0, 6, 6},                                   // the reader's zero selection
        {Tag("latn"), 0, Tag("smcp"), 6, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(t.Substitute(c.script, c.langSys, c.feature, c.glyph), c.result) << c.glyph;

    ASSERT_EQ(t.scriptList.scripts.size(), 1u);
    const Cscriptrecord& script = *t.scriptList.scripts[0];
    ASSERT_EQ(script.langSystems.size(), 2u);  // the DefaultLangSys itself is not read
    EXPECT_EQ(script.defaultLangSys, 0);
    EXPECT_EQ(script.langSystems[0]->requiredFeature, -1);
    const Ccoveragetbl& coverage = *static_cast<Csglsubstsubtbl&>(*t.lookupList.lookups[0]->subtables[1]).coverage;
    EXPECT_EQ(coverage.GetCoverageIndex(12), 2);
    EXPECT_EQ(coverage.GetCoverageIndex(4), 0);

    Gsub second(Table(true, 1));
    ASSERT_EQ(second.table->Read(), 0);
    EXPECT_EQ(second.table->scriptList.scripts[0]->defaultLangSys, 1);
}

TEST(GlyphSubstitution, UnsupportedLookupsAreSkipped) {
    const std::string path = TestFolderPath() + "/gsub_trace.txt";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(std::fopen(path.c_str(), "w+"), std::fclose);
    GetTraceLog()->AttachStream(trace.get(), 1);
    Gsub gsub(Table(false, 4));
    const int read = gsub.table->Read();
    GetTraceLog()->AttachStream(nullptr, 0);
    ASSERT_EQ(read, 0);
    ASSERT_EQ(gsub.table->lookupList.lookups.size(), 1u);
    EXPECT_TRUE(gsub.table->lookupList.lookups[0]->subtables.empty());
    EXPECT_EQ(gsub.table->Substitute(Tag("latn"), Tag("DEU "), Tag("smcp"), 6), 6);
    std::rewind(trace.get());
    char text[200] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, trace.get());
    // The line is written as it stands, without a line end of its own.
    EXPECT_EQ(std::string(text, n), "createsubtableobj(): unsupported type[4]createsubtableobj(): unsupported type[4]");
}

// A table cut short, and a count that runs past the table, are read errors.
TEST(GlyphSubstitution, DamagedTables) {
    for (std::size_t cut : {2u, 20u, 60u}) {
        Gsub gsub(Table(false, 1), cut);
        EXPECT_EQ(gsub.table->Read(), -21) << cut;
    }
}

TEST(GlyphSubstitution, ReaderLooksUpUnchanged) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null"), 0) << "python3-fonttools (install-deps test)";
    for (const char* name : {"gsub.ttf", "gsub_damaged.ttf"}) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((TrueTypeTestFonts() + "/" + name).c_str(), "rb"), std::fclose);
        ASSERT_NE(file, nullptr);
        TestTrueTypeReader font;
        font.SetSource(file.get());
        std::int32_t glyph = -1;
        // A GSUB that cannot be read does not fail the look-up; substitution is off.
        ASSERT_EQ(font.GetGlyph('A', &glyph, 0, nullptr), 0) << name;
        EXPECT_EQ(glyph, 2) << name;
        ASSERT_NE(font.GetGsub(), nullptr) << name;
    }
    // The fontTools table itself maps A to B under smcp of the default script.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((TrueTypeTestFonts() + "/gsub.ttf").c_str(), "rb"), std::fclose);
    TestTrueTypeReader font;
    font.SetSource(file.get());
    ASSERT_EQ(font.ReadTables(0, 0), 0);
    ASSERT_EQ(font.LoadGsub(), 0);
    auto* table = const_cast<Cglyphsubsttbl*>(font.GetGsub());
    EXPECT_EQ(table->Substitute(Tag("DFLT"), Tag("dflt"), Tag("smcp"), 2), 3);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> bad(std::fopen((TrueTypeTestFonts() + "/gsub_damaged.ttf").c_str(), "rb"), std::fclose);
    TestTrueTypeReader damaged;
    damaged.SetSource(bad.get());
    ASSERT_EQ(damaged.ReadTables(0, 0), 0);
    EXPECT_EQ(damaged.LoadGsub(), -21);
    EXPECT_EQ(damaged.LoadGsub(), 0);  // read once until cleared
}

}  // namespace
