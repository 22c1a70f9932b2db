// The TrueType rebuild: exact bytes of the new cmap and of a compacted location table,
// and whole rebuilt fonts that fontTools reads back (testdata/check_rebuilt_font.py
// recomputes the checksums and compares the outlines with the source glyphs).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/fonts/fontprog_testing.h"
#include "cad/pdfimport/fonts/ttf_testing.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Exposes the records so that a test can set up a table's values.
class Rebuilder : public TestTrueTypeReader {
public:
    // The pointer leads to the reader's own record, so a test sees what the last call left there,
    // and whatever it changes is input to the next call. It is null when the reader has no table
    // of that tag.
    Ctblinf* Record(const char* tag) { return const_cast<Ctblinf*>(FindTable(tag)); }
    void SetUnitsPerEm(int upm) { m_unitsPerEm = static_cast<std::uint16_t>(upm); }
};

// Stores v with the high byte first, as font files do. The buffer grows as needed and the new
// bytes are zero, so writing at the end appends and writing further on leaves zeros in between.
void Put16(Bytes& b, std::size_t at, unsigned v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// Has no range check of its own: at + 1 must lie within b, so a test that is unsure of a table's
// size asserts it first.
unsigned Get16(const Bytes& b, std::size_t at) { return b[at] << 8 | b[at + 1]; }

// A font file of the tables given, in that order.
std::string Sfnt(const std::vector<std::pair<std::string, Bytes>>& tables) {
    // Twelve bytes of header come first, then sixteen for each table record, then the data. With
    // five tables the first one therefore starts at 12 + 80 = 92. Checksums and the binary search
    // fields of the header stay zero.
    Bytes out;
    Put16(out, 0, 1);
    Put16(out, 2, 0);
    Put16(out, 4, static_cast<unsigned>(tables.size()));
    out.resize(12 + 16 * tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const std::size_t at = 12 + 16 * i, offset = out.size();
        for (int k = 0; k < 4; ++k) out[at + k] = static_cast<std::uint8_t>(tables[i].first[k]);
        Put16(out, at + 8, static_cast<unsigned>(offset >> 16));
        Put16(out, at + 10, static_cast<unsigned>(offset & 0xFFFF));
        // Only the low half of the 32-bit length is written, so a table given here must stay below
        // 65536 bytes.
        Put16(out, at + 14, static_cast<unsigned>(tables[i].second.size()));
        out.insert(out.end(), tables[i].second.begin(), tables[i].second.end());
        // Pads to a multiple of four so that the next table starts aligned. The record keeps the
        // unpadded length: a head table of 54 bytes takes up 56.
        out.resize((out.size() + 3) & ~std::size_t{3});
    }
    return std::string(out.begin(), out.end());
}

// The offsets in loca count words of two bytes, which is what the zero format field in head means,
// and there is one more of them than glyphs. {0, 0, 20, 24} thus gives three glyphs and 48 glyph
// bytes.
std::string GlyfFont(const std::vector<unsigned>& loca) {
    Bytes head(54), maxp(6), hhea(36), locaBytes, glyf(loca.back() * 2);
    Put16(head, 18, 1000);
    Put16(maxp, 4, static_cast<unsigned>(loca.size() - 1));
    for (std::size_t i = 0; i < loca.size(); ++i) Put16(locaBytes, 2 * i, loca[i]);
    // The bytes count up from 1, so a byte's value tells its place in the source and a test can
    // see which part was kept.
    for (std::size_t i = 0; i < glyf.size(); ++i) glyf[i] = static_cast<std::uint8_t>(i + 1);
    return Sfnt({{"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"loca", locaBytes}, {"maxp", maxp}});
}

// Closes the file when it goes out of scope; a failed open leaves null and closes nothing. The
// tests declare it before the reader that reads from it, so it is destroyed after that reader.
struct File {
    explicit File(const std::string& path) : file(std::fopen(path.c_str(), "rb"), std::fclose) {}
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
};

TEST(TrueTypeRebuild, CmapBytes) {
    Rebuilder font;
    const Cwttpair pairs[] = {{0x20, 3}, {0x21, 4}, {0x30, 9}};
    ASSERT_EQ(font.MakeMappedCmap(pairs, 3), 0);
    // Codes 0x20 and 0x21 share a segment, 0x30 has its own and 0xFFFF ends the list. The length
    // is 16 + 8 × 3 bytes plus four glyph words, 48. Each idRangeOffset counts from its own place:
    // the first is three words before the glyph array, hence 6; the second is two words from its
    // end and skips two glyphs, hence 8.
    const Bytes expected = {0, 0, 0, 1, 0, 3, 0, 1, 0, 0, 0, 12,              // header, one Windows Unicode record
                            0, 4, 0, 48, 0, 0, 0, 6, 0, 4, 0, 1, 0, 2,        // format 4, length 48, S = 3
                            0, 0x21, 0, 0x30, 0xFF, 0xFF, 0, 0,               // endCode, reservedPad
                            0, 0x20, 0, 0x30, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0,   // startCode, idDelta
                            0, 6, 0, 8, 0, 8, 0, 3, 0, 4, 0, 9, 0, 0};        // idRangeOffset, glyphIdArray
    EXPECT_EQ(font.Record("cmap")->data, expected);
    EXPECT_EQ(font.Record("cmap")->keep, 1);

    // Ending with 0xFFFF: no terminal segment, and one spare zero word.
    const Cwttpair ending[] = {{0x20, 1}, {0xFFFF, 0}};
    ASSERT_EQ(font.MakeMappedCmap(ending, 2), 0);
    const Bytes& data = font.Record("cmap")->data;
    // Twelve bytes of header and a subtable of 38: 16 + 8 × 2 for two segments, two glyph words
    // and the spare one. The glyph words therefore start at 12 + 32 = 44.
    ASSERT_EQ(data.size(), 50u);
    EXPECT_EQ(Get16(data, 14), 38u);
    EXPECT_EQ(Get16(data, 18), 4u);
    EXPECT_EQ(Get16(data, 44), 1u);
    EXPECT_EQ(Get16(data, 48), 0u);

    // A map whose subtable would not fit its 16-bit length is refused.
    std::vector<Cwttpair> sparse;
    // Only odd codes are used, so no two are neighbours and each needs its own segment. The 30720
    // segments take eight bytes each, 245760 in all, far beyond 65535.
    for (unsigned code = 1; code < 0xF000; code += 2) sparse.push_back({static_cast<std::uint16_t>(code), 1});
    EXPECT_EQ(font.MakeMappedCmap(sparse.data(), static_cast<int>(sparse.size())), -23);
    EXPECT_EQ(font.MakeMappedCmap(nullptr, 0), 0);  // the terminal segment alone
}

TEST(TrueTypeRebuild, CompactGlyf) {
    // Glyph 0 empty, glyph 1 forty bytes, glyph 2 eight bytes (short offsets in words).
    File good(TestFile("compact.ttf", GlyfFont({0, 0, 20, 24})));
    Rebuilder font;
    font.SetSource(good.file.get());
    ASSERT_EQ(font.ReadFontDirForRebuild(0), 0);
    ASSERT_EQ(font.CompactGlyf(), 0);
    const Bytes& loca = font.Record("loca")->data;
    EXPECT_EQ((std::vector<unsigned>{Get16(loca, 0), Get16(loca, 2), Get16(loca, 4), Get16(loca, 6)}),
              (std::vector<unsigned>{0, 0, 20, 20}));
    const Bytes& glyf = font.Record("glyf")->data;
    // Of the 48 source bytes 40 remain: the eight-byte glyph, shorter than the ten bytes of a
    // glyph header, now has equal start and end offsets and so counts as empty.
    ASSERT_EQ(font.Record("glyf")->dataLength, 40u);
    EXPECT_EQ(glyf.front(), 1);
    EXPECT_EQ(glyf.back(), 40);

    // Offsets that go back, or past the glyph table, are refused.
    for (const auto& bad : {std::vector<unsigned>{0, 20, 10, 24}, std::vector<unsigned>{0, 30, 20, 24}}) {
        File damaged(TestFile("unordered.ttf", GlyfFont(bad)));
        Rebuilder other;
        other.SetSource(damaged.file.get());
        ASSERT_EQ(other.ReadFontDirForRebuild(0), 0);
        EXPECT_EQ(other.CompactGlyf(), -23);
    }
}

// Stands in for the output file. The font passes user back with every write, so one static
// function can serve several sinks, and calls tells how many writes were made.
struct Sink {
    std::string bytes;
    int calls = 0;
    int failAt = 0;
    static int Write(const void* data, void* user, std::size_t count) {
        auto* sink = static_cast<Sink*>(user);
        // The count is raised before the comparison, so failAt = 3 fails the third call and the
        // default 0 never matches. A failing call stores nothing.
        if (++sink->calls == sink->failAt) return -1;
        sink->bytes.append(static_cast<const char*>(data), count);
        return 0;
    }
};

// Returns all that the script prints, errors included, so a script that crashes also differs from
// "ok\n" and the exit status can be ignored. The pairs are "code=glyph" words and stay unquoted,
// so that the shell passes each as an argument of its own.
std::string Check(const std::string& rebuilt, const std::string& source, const std::string& pairs) {
    const std::string out = TestFolderPath() + "/check.txt";
    std::system(("/usr/bin/python3 '" VT_TESTDATA_DIR "/check_rebuilt_font.py' '" + rebuilt + "' '" + source + "' " + pairs +
                 " > '" + out + "' 2>&1")
                    .c_str());
    std::string text;
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        char line[512] = {};
        while (std::fgets(line, sizeof line, f) != nullptr) text += line;
        std::fclose(f);
    }
    return text;
}

Cwunicode* Sjis() {
    int error = 0;
    return TestCodeTables()->GetTable(128, &error);
}

TEST(TrueTypeRebuild, RebuiltFontsReadBack) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null"), 0) << "python3-fonttools (install-deps test)";
    const std::string small = TrueTypeTestFonts() + "/short_loca.ttf";
    const std::string ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    struct Case {
        std::string source;
        std::uint32_t codes[2];
    } cases[] = {{small, {0x41, 0x41}}, {ipa, {0x41, 0x3042}}};
    for (const Case& c : cases) {
        File source(c.source);
        // A font that is not installed is passed over without failing the test.
        if (source.file == nullptr) continue;
        Rebuilder font;
        font.SetSource(source.file.get());
        font.SetUnicode(Sjis());
        // With this entry in place pairs.size() starts at 1, so the new codes are 0x101 and 0x102,
        // in rising order.
        std::vector<Cwttpair> pairs = {{0x20, 0}};
        std::string expect;
        for (std::uint32_t code : c.codes) {
            std::int32_t glyph = 0;
            ASSERT_EQ(font.GetGlyph(code, &glyph, 0, nullptr), 0);
            ASSERT_GT(glyph, 0);
            // New codes from 0x100 so that the rebuilt map is not the source's.
            pairs.push_back({static_cast<std::uint16_t>(0x100 + pairs.size()), static_cast<std::uint16_t>(glyph)});
            expect += " " + std::to_string(pairs.back().code) + "=" + std::to_string(glyph);
        }
        // The lookups above have already read from this font. Clear comes before the rebuild and
        // the source is set anew after it; the Unicode table is not set a second time.
        font.Clear();
        font.SetSource(source.file.get());
        Cwttrebuild rebuild;
        Sink sink;
        rebuild.writer = Sink::Write;
        rebuild.user = &sink;
        // The rebuild holds a pointer into the vector, so nothing may be added to pairs from here
        // on.
        rebuild.pairs = pairs.data();
        rebuild.pairCount = static_cast<int>(pairs.size());
        rebuild.fontName = "RebuiltFont";
        rebuild.newCmap = 1;
        rebuild.pdfDescent = -120;
        ASSERT_EQ(font.Rebuild(rebuild), 0) << c.source;
        const std::string path = TestFile("rebuilt.ttf", sink.bytes);
        EXPECT_EQ(Check(path, c.source, expect), "ok\n") << c.source;
    }
}

// The glyph count of a font file's maxp table; 0 when it has none.
int GlyphCount(const std::string& font) {
    // Reads outside the file give 0. The casts matter: a plain char of 0x80 or more could be
    // negative and would spoil the upper bits.
    const auto u16 = [&](std::size_t at) -> unsigned {
        return at + 2 <= font.size() ? static_cast<unsigned char>(font[at]) << 8 | static_cast<unsigned char>(font[at + 1]) : 0;
    };
    for (unsigned i = 0; i < u16(4); ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        if (font.compare(record, 4, "maxp") != 0) continue;
        // The record holds the table's offset as two 16-bit halves at bytes 8 and 10; the glyph
        // count is the third word of maxp.
        const std::size_t offset = static_cast<std::size_t>(u16(record + 8)) << 16 | u16(record + 10);
        return static_cast<int>(u16(offset + 4));
    }
    return 0;
}

// The TrueType subsets LibreOffice (IPA Gothic among them) and cairo embed in their PDF
// files, some without cmap or name table: every glyph gets a new code.
TEST(TrueTypeRebuild, EmbeddedSubsetsOfOtherPrograms) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null"), 0) << "python3-fonttools (install-deps test)";
    const std::string folder = TestFolderPath() + "/subset_pdfs";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" VT_TESTDATA_DIR "/make_font_pdfs.py' '" + folder + "' > /dev/null").c_str()), 0);
    std::vector<std::string> subsets;
    const std::string extract = "/usr/bin/python3 '" VT_TESTDATA_DIR "/extract_font_programs.py' '" + folder + "' '" +
                                folder + "/libreoffice.pdf' '" + folder + "/cairo.pdf'";
    if (FILE* p = popen(extract.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p) != nullptr) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
            // The script's output is taken as one file name a line, relative to the folder; names
            // without the .ttf ending are ignored.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0) subsets.push_back(folder + "/" + name);
        }
        pclose(p);
    }
    if (subsets.empty()) GTEST_SKIP() << "no LibreOffice or pdftocairo";
    for (const std::string& subset : subsets) {
        std::string bytes;
        if (std::FILE* f = std::fopen(subset.c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
            std::fclose(f);
        }
        const int glyphs = GlyphCount(bytes);
        // The loops below start at glyph 1, so a font with glyph 0 alone would pass without
        // testing anything.
        ASSERT_GT(glyphs, 1) << subset;
        std::vector<Cwttpair> pairs = {{0x20, 0}};
        std::string expect;
        for (int g = 1; g < glyphs; ++g) {
            // Glyph 5 gets code 0x105, for example. The codes run on without gaps, and check and
            // outline comparison both rely on this sum.
            pairs.push_back({static_cast<std::uint16_t>(0x100 + g), static_cast<std::uint16_t>(g)});
            expect += " " + std::to_string(0x100 + g) + "=" + std::to_string(g);
        }
        File source(subset);
        Rebuilder font;
        font.SetSource(source.file.get());
        font.SetUnicode(Sjis());
        Cwttrebuild rebuild;
        Sink sink;
        rebuild.writer = Sink::Write;
        rebuild.user = &sink;
        rebuild.pairs = pairs.data();
        rebuild.pairCount = static_cast<int>(pairs.size());
        rebuild.fontName = "EmbeddedSubset";
        rebuild.newCmap = 1;
        rebuild.pdfDescent = -200;
        ASSERT_EQ(font.Rebuild(rebuild), 0) << subset;
        const std::string path = TestFile("subset_rebuilt.ttf", sink.bytes);
        // fontTools warns of the old 'modified' dates these programs write; only its
        // findings count.
        std::string found = Check(path, subset, expect);
        for (std::size_t at; (at = found.find("timestamp seems very low")) != std::string::npos;) {
            const std::size_t start = found.rfind('\n', at);
            const std::size_t end = found.find('\n', at);
            // Removes the whole line around the match, its line end included. With line ends at 10
            // and 60 it erases 60 - 11 + 1 = 50 characters from 11 on. Every pass deletes the
            // phrase it found, so the loop ends.
            found.erase(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? std::string::npos : end - (start == std::string::npos ? 0 : start + 1) + 1);
        }
        EXPECT_EQ(found, "ok\n") << subset;
        // FreeType too maps every new code to the source glyph's outline.
        fontprog_testing::Face theirs(bytes), ours(sink.bytes);
        ASSERT_TRUE(theirs.ok() && ours.ok()) << subset;
        for (int g = 1; g < glyphs; ++g) {
            // FreeType returns 0 for a code that is not mapped. The new glyph number is not
            // required to equal g; only the outlines must agree, here with a tolerance of zero.
            const FT_UInt mapped = FT_Get_Char_Index(ours.get(), static_cast<FT_ULong>(0x100 + g));
            EXPECT_NE(mapped, 0u) << subset << " " << g;
            fontprog_testing::Contours a, b;
            ASSERT_TRUE(ours.Outline(mapped, &a) && theirs.Outline(static_cast<FT_UInt>(g), &b)) << subset << " " << g;
            EXPECT_EQ(fontprog_testing::Compare(a, b, 0.0), "") << subset << " " << g;
        }
    }
}

TEST(TrueTypeRebuild, OwnCmapOfSymbolFont) {
    File source(TrueTypeTestFonts() + "/symbol.ttf");
    Rebuilder font;
    font.SetSource(source.file.get());
    font.SetUnicode(Sjis());
    // Neither pairs nor newCmap is set, so the font's own character map has to serve; the last
    // check looks up 0xF041 in it.
    Cwttrebuild rebuild;
    Sink sink;
    rebuild.writer = Sink::Write;
    rebuild.user = &sink;
    rebuild.fontName = "Symbolic";
    ASSERT_EQ(font.Rebuild(rebuild), 0);
    // The name table has a header of six bytes and records of twelve. The first eight records are
    // for the Macintosh, so the Windows ones begin at 6 + 12 × 8 = 102; a record's string length
    // is at its byte 8.
    const Bytes& name = font.Record("name")->data;
    EXPECT_EQ(Get16(name, 6 + 12 * 8), 3u);      // first Windows record
    EXPECT_EQ(Get16(name, 6 + 12 * 8 + 2), 0u);  // with the symbol encoding
    EXPECT_EQ(Get16(name, 6 + 12 * 1 + 8), 8u);  // Macintosh font name: "Symbolic"
    EXPECT_EQ(Get16(name, 6 + 12 * 9 + 8), 16u); // Windows font name in UCS-2
    EXPECT_EQ(font.Record("OS/2")->data[32], 5); // panose family kind
    EXPECT_EQ(Check(TestFile("symbolic.ttf", sink.bytes), TrueTypeTestFonts() + "/symbol.ttf", "0xF041=2"), "ok\n");
}

TEST(TrueTypeRebuild, Os2Descent) {
    File source(TrueTypeTestFonts() + "/long_loca.ttf");  // 2048 units an em
    Rebuilder font;
    font.SetSource(source.file.get());
    ASSERT_EQ(font.ReadFontDirForRebuild(0), 0);
    ASSERT_EQ(font.LoadTables(1), 0);
    Put16(font.Record("OS/2")->data, 76, 600);
    int descent = 0;
    ASSERT_EQ(font.MakeOs2(1, -200, 1, &descent, 0), 0);
    // The table's own descent of 600 units wins over the PDF's -200 when an output is given, and
    // comes back in thousandths of an em: 600 × 1000 / 2048 = 292.97, truncated and negative. The
    // table itself keeps 600.
    EXPECT_EQ(descent, -292);
    EXPECT_EQ(Get16(font.Record("OS/2")->data, 76), 600u);
    EXPECT_EQ(font.Record("OS/2")->dataLength, 78u);
    EXPECT_EQ(std::string(font.Record("OS/2")->data.begin() + 58, font.Record("OS/2")->data.begin() + 62), "QEM_");

    // Without a descent output the PDF's descent stands: 200 × 2048 / 1000, truncated.
    ASSERT_EQ(font.MakeOs2(1, -200, 1, nullptr, 0), 0);
    EXPECT_EQ(Get16(font.Record("OS/2")->data, 76), 409u);
    // The conversion between font units and thousandths needs a nonzero em, so zero is refused.
    font.SetUnitsPerEm(0);
    EXPECT_EQ(font.MakeOs2(1, -200, 1, nullptr, 0), -23);
}

TEST(TrueTypeRebuild, WriterFailure) {
    File source(TrueTypeTestFonts() + "/short_loca.ttf");
    Rebuilder font;
    font.SetSource(source.file.get());
    font.SetUnicode(Sjis());
    const Cwttpair pairs[] = {{0x41, 2}};
    Cwttrebuild rebuild;
    Sink sink;
    // The first write is the header, so the third is the second table. The count of 3 checked
    // below shows that nothing more is written after the failure.
    sink.failAt = 3;
    rebuild.writer = Sink::Write;
    rebuild.user = &sink;
    rebuild.pairs = pairs;
    rebuild.pairCount = 1;
    rebuild.newCmap = 1;
    EXPECT_EQ(font.Rebuild(rebuild), -22);
    EXPECT_EQ(sink.calls, 3);
    EXPECT_EQ(font.WriteFont(nullptr, &sink), -11);
    // The header, then every kept table, one without data as well.
    Ctblinf* os2 = font.Record("OS/2");
    ASSERT_NE(os2, nullptr);
    os2->data.clear();
    // The lengths are cleared together with the data, so that the record describes an empty table;
    // it still has to get its own write call.
    os2->dataLength = os2->tailFill = 0;
    Sink all;
    ASSERT_EQ(font.WriteFont(Sink::Write, &all), 0);
    ASSERT_GE(all.bytes.size(), 12u);
    const int tables = static_cast<unsigned char>(all.bytes[4]) << 8 | static_cast<unsigned char>(all.bytes[5]);
    EXPECT_EQ(all.calls, 1 + tables);
    Rebuilder unread;
    // LoadTables works from the font directory, so calling it before the directory has been read
    // is an error.
    EXPECT_EQ(unread.LoadTables(1), -200);
}

}  // namespace

namespace {

struct Added {
    std::vector<Cwttpair> pairs;
    static int Add(void* table, std::uint16_t glyph, const Cwttpair* pair) {
        // The glyph arrives both as an argument and inside the pair, and the two must agree.
        EXPECT_EQ(glyph, pair->glyph);
        static_cast<Added*>(table)->pairs.push_back(*pair);
        return 0;
    }
};

// Glyph 0 of the font has an outline, glyph 1 none, glyphs 2 and 3 have outlines.
TEST(TrueTypeRebuild, UsedIndex) {
    File source(TrueTypeTestFonts() + "/short_loca.ttf");
    Rebuilder font;
    font.SetSource(source.file.get());
    Cwunicode* table = Sjis();
    font.SetUnicode(table);
    Cwttrebuild rebuild;
    Sink sink;
    rebuild.writer = Sink::Write;
    rebuild.user = &sink;
    rebuild.fontName = "UsedIndex";
    Added added;
    ASSERT_EQ(font.RebuildWithUsedIndex(rebuild, &added, Added::Add), 0);
    // Two entries for glyph 0, one for each of the outlined glyphs 2 and 3, and five more for
    // glyph 0 make nine. Glyph 1 has no outline and gets no entry.
    ASSERT_EQ(added.pairs.size(), 9u);
    std::vector<unsigned> glyphs, codes;
    for (const Cwttpair& p : added.pairs) glyphs.push_back(p.glyph), codes.push_back(p.code);
    EXPECT_EQ(glyphs, (std::vector<unsigned>{0, 0, 2, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(codes[1], 0u);
    EXPECT_EQ(codes[0], static_cast<unsigned>(table->GetUnicodeAt(32)));
    // The codes given to the glyphs are not fixed here, only their rising order, so the read-back
    // check below takes them from the recorded pairs.
    EXPECT_LT(codes[2], codes[3]);
    EXPECT_EQ((std::vector<unsigned>(codes.begin() + 4, codes.end())),
              (std::vector<unsigned>{0xFF71, 0xFF72, 0xFF73, 0xFF74, 0xFF75}));
    const std::string expect = std::to_string(codes[2]) + "=2 " + std::to_string(codes[3]) + "=3";
    EXPECT_EQ(Check(TestFile("used.ttf", sink.bytes), TrueTypeTestFonts() + "/short_loca.ttf", expect), "ok\n");

    Rebuilder none;
    none.SetSource(source.file.get());
    EXPECT_EQ(none.RebuildWithUsedIndex(rebuild, nullptr, nullptr), -13);  // no Unicode tables
}

}  // namespace
