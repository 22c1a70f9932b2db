/*
 * Checks the CID map and the table of maps against text written by the tests, the project's map
 * files and poppler's CMaps. Most cases feed text to a map, flatten its entries with Entries and
 * then look codes up, so both the stored ranges and the answers are pinned. The maps keep state
 * between calls: parsing leaves a map ready for code lookups, adding a range afterwards needs a
 * new code index, and finding by value needs an index of its own. The later cases compare whole
 * code ranges, or a plain restatement of a rule, with the faster code.
 */
#include "cad/pdfimport/pdf/cidmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"

namespace {

const std::string kSettings = VT_SOURCE_DIR "/../../../data/Brennick";
const std::string kCMaps = "/usr/share/poppler/cMap/Adobe-Japan1/";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hands over the byte count with the bytes, and returns ParseCMap's status as it is: 0 on success,
// negative on a malformed section.
int Parse(Cpcidmap* map, const std::string& text) {
    return map->ParseCMap(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

struct Range {
    std::int32_t first, last, value;
    bool operator==(const Range&) const = default;
};

// Copies the entries in stored order, so a comparison fails on a wrong order as well as on a wrong
// range. The seq numbers are left out and need their own checks.
std::vector<Range> Entries(const Cpcidmap& map) {
    std::vector<Range> out;
    for (int i = 0; i < map.GetCount(); ++i) out.push_back({map.EntryAt(i)->first, map.EntryAt(i)->last, map.EntryAt(i)->value});
    return out;
}

TEST(CidMap, MapFileLinesAndLookups) {
    const std::string path = TestFolderPath() + "/lines.map";
    // Two of these lines are ranges. The comment, the version line, the empty line, the line with
    // two words and the line whose first word has 130 digits must add nothing and must not make
    // the load fail. Words after the third are ignored, and a tab separates as a blank does.
    std::ofstream(path) << "# comment\r\nVersion 1.0 2\n\n8140 817e 633 extra words\n8180\t81ac 696\nab cd\n"
                        << std::string(130, '1') << " 2 3\n";
    Cpcidmap map;
    ASSERT_EQ(map.LoadMapFile(path.c_str(), 0), 0);
    EXPECT_EQ(Entries(map), (std::vector<Range>{{0x8140, 0x817E, 633}, {0x8180, 0x81AC, 696}}));
    EXPECT_EQ(map.EntryAt(0)->seq, 1);
    EXPECT_EQ(map.EntryAt(1)->seq, 2);
    // The second argument chooses between counting into the range and its bare value: 0x8142 is 2
    // past 0x8140, so 0 gives 633 + 2 = 635 and 1 gives 633. 0x817F falls in the gap between the
    // two ranges and gives 0.
    EXPECT_EQ(map.Lookup(0x8142, 0), 635);
    EXPECT_EQ(map.Lookup(0x8142, 1), 633);
    EXPECT_EQ(map.Lookup(0x817F, 0), 0);
    // The last code belongs to the range: 0x81AC - 0x8180 = 0x2C.
    EXPECT_EQ(map.Lookup(0x81AC, 0), 696 + 0x2C);
}

// The words of a map line are read as strtoul and strtol read them: prefixes, signs,
// zeros in front and long words too; carriage returns and blanks around them go.
TEST(CidMap, MapWordsReadAsWritten) {
    const std::string path = TestFolderPath() + "/words.map";
    // The codes are hexadecimal and the value decimal, so the zeros before 12 do not make it
    // octal. "7x" reads as 7 because strtol stops at the x, and the last line counts although no
    // newline ends it.
    std::ofstream(path, std::ios::binary) << "0x8140 0X817e +633\r\r\n"
                                          << "  00000000a000 0000000a0ff 0000000000012\n"
                                          << "b000 b0ff -1  \n"
                                          << "c000 c0ff 7x\n"
                                          << "d000 d0FF 9";
    Cpcidmap map;
    ASSERT_EQ(map.LoadMapFile(path.c_str(), 0), 0);
    EXPECT_EQ(Entries(map), (std::vector<Range>{{0x8140, 0x817E, 633},
                                                {0xA000, 0xA0FF, 12},
                                                {0xB000, 0xB0FF, -1},
                                                {0xC000, 0xC0FF, 7},
                                                {0xD000, 0xD0FF, 9}}));
}

TEST(CidMap, TableLoadsKindsOnceAndRefusesOthers) {
    Ccidmaptbl table;
    ASSERT_EQ(table.SetFolder(kSettings.c_str()), 0);
    EXPECT_EQ(std::string(table.GetFolder()).back(), '/');
    for (int kind : {0, 1, 2, 3, 5, 6}) {
        Cpcidmap* map = table.GetMap(kind);
        ASSERT_NE(map, nullptr) << kind;
        // The same pointer twice shows that the table keeps the map it loaded and hands it out
        // again.
        EXPECT_EQ(table.GetMap(kind), map) << "loaded once";
    }
    // Shift-JIS "あ" (82 A0) is CID 843 in both widths; the fixed and proportional maps
    // differ in the Latin letters.
    EXPECT_EQ(table.GetMap(0)->Lookup(0x82A0, 0), 843);
    // The Latin letters run on from 0x20, so 0x41 lies 0x21 further: CID 264 in the fixed map and
    // 34 in the proportional one.
    EXPECT_EQ(table.GetMap(0)->Lookup(0x41, 0), 231 + 0x21);
    EXPECT_EQ(table.GetMap(2)->Lookup(0x41, 0), 1 + 0x21);
    // The vertical map holds the vertical forms: "ー" (81 5B) turns.
    EXPECT_NE(table.GetMap(1)->Lookup(0x815B, 0), table.GetMap(0)->Lookup(0x815B, 0));
    // This kind maps the other way, from CID to Unicode: 843 leads back to U+3042, the character
    // looked up above.
    EXPECT_EQ(table.GetMap(5)->Lookup(843, 0), 0x3042);

    // Kind 4 is refused with -11, here and again after the subfolder changes; a folder without the
    // files gives -20 instead.
    EXPECT_EQ(table.GetMap(4), nullptr);
    EXPECT_EQ(comerr_getno(), -11);
    table.SetSubFolder("none/");
    EXPECT_EQ(table.GetMap(4), nullptr);
    Ccidmaptbl missing;
    missing.SetFolder((TestFolderPath() + "/empty").c_str());
    EXPECT_EQ(missing.GetMap(0), nullptr);
    EXPECT_EQ(comerr_getno(), -20);
    EXPECT_EQ(missing.GetCount(), 0) << "no set stays, so a later call tries again";

    Ccidmaptbl folders;
    ASSERT_EQ(folders.SetFolder(nullptr), 0);
    EXPECT_FALSE(std::string(folders.GetFolder()).empty()) << "the program's folder";
    // A path that is too long is refused with -11, and the same table still takes a good folder
    // afterwards. A slash already at the end is not doubled.
    EXPECT_EQ(folders.SetFolder(std::string(1100, 'a').c_str()), -11);
    EXPECT_EQ(folders.SetFolder("/x/"), 0);
    EXPECT_STREQ(folders.GetFolder(), "/x/");
}

TEST(CidMap, EmbeddedCMapSections) {
    Cpcidmap map;
    // The word begincidrange in the comment must not open a section, and the codespace range adds
    // no entry. A bfrange with an array gives one entry for each code, 0x10 to 0x41, 0x11 to 0x42
    // and 0x12 to 0x43. Entries stay in the order of the text, so 0x05 comes after 0x12.
    ASSERT_EQ(Parse(&map, "%!PS comment begincidrange\n/CIDInit /ProcSet findresource begin\n"
                          "1 begincodespacerange <00> <FF> endcodespacerange\n"
                          "2 begincidchar <20> 1 <21> 2 endcidchar\n"
                          "1 beginbfrange <10> <12> [<41> <42> <43>] endbfrange\n"
                          "1 beginbfchar <05> <3042> endbfchar\n"
                          "1 begincidrange <8140> <817e> 633 endcidrange\n"),
              0);
    EXPECT_EQ(Entries(map), (std::vector<Range>{{0x10, 0x10, 0x41}, {0x11, 0x11, 0x42}, {0x12, 0x12, 0x43},
                                                 {0x05, 0x05, 0x3042}, {0x8140, 0x817E, 633}}));
    // Entries from a CMap carry seq 0, whereas those of a map file are numbered from 1.
    EXPECT_EQ(map.EntryAt(0)->seq, 0);
    EXPECT_EQ(map.Lookup(0x20, 0), 0) << "CID characters give no entries";
    EXPECT_EQ(map.Lookup(0x8141, 0), 634);

    Cpcidmap bad;
    // The array has to supply destinations for the codes of its range; an empty one for three
    // codes is an error.
    EXPECT_EQ(Parse(&bad, "1 beginbfrange <10> <12> [ ] endbfrange"), -23);
}

// Lookups repeat the index's answers: for codes that share a remembered answer's place,
// for codes no range holds, and again once the map took a range and built its index anew.
TEST(CidMap, LookupsRepeatTheIndexAfterTheMapChanges) {
    Cpcidmap map;
    ASSERT_EQ(Parse(&map, "2 begincidrange <0010> <0020> 100 <0110> <0110> 500 endcidrange"), 0);
    // 0x10, 0x110 and 0x210 have the same low byte, so their answers compete for one place. The
    // second round meets whatever the first one left there, including the 0 for 0x210, which no
    // range holds yet.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(map.Lookup(0x10, 0), 100);
        EXPECT_EQ(map.Lookup(0x110, 0), 500);
        EXPECT_EQ(map.Lookup(0x210, 0), 0);
        EXPECT_EQ(map.Lookup(0x15, 0), 105);
    }
    ASSERT_EQ(map.AddEntry(0x210, 0x211, 900), 0);
    EXPECT_EQ(map.Lookup(0x210, 0), 0);  // no index until it is built again
    // Rebuilding must also discard the remembered 0 for 0x210, or the next lookup would repeat it
    // instead of giving 900.
    ASSERT_EQ(map.BuildCodeIndex(0), 0);
    EXPECT_EQ(map.Lookup(0x210, 0), 900);
    EXPECT_EQ(map.Lookup(0x211, 0), 901);
    EXPECT_EQ(map.Lookup(0x10, 0), 100);
    // 0x10 was answered with 100 just before, so the 0 below shows that emptying the map forgets
    // remembered answers too.
    map.RemoveAll();
    EXPECT_EQ(map.Lookup(0x10, 0), 0);
}

TEST(CidMap, RangesStayWhole) {
    // A 32-bit range is one entry, not four billion.
    Cpcidmap map;
    ASSERT_EQ(Parse(&map, "1 begincidrange <00000000> <ffffffff> 0 endcidrange\n"
                          "1 beginbfrange <0000> <ffff> <0000> endbfrange\n"),
              0);
    // The last code 0xFFFFFFFF reads as -1 in a signed field. The bfrange lies wholly inside the
    // first range, so it leaves no entry.
    EXPECT_EQ(Entries(map), (std::vector<Range>{{0, -1, 0}}));
    // As a signed number this code is negative, so it is found only when codes compare as
    // unsigned. Its value is 0 plus its distance from the start, which is the code itself.
    EXPECT_EQ(map.Lookup(static_cast<std::int32_t>(0xFFFFFFF0u), 0), static_cast<std::int32_t>(0xFFFFFFF0u));
}

// Each code keeps the value of the first range naming it (the last with laterWins); the
// ranges are cut where an earlier one took their codes.
TEST(CidMap, EachCodeKeepsItsFirstRange) {
    struct Case {
        const char* cmap;
        int laterWins;
        std::vector<Range> kept;
    };
    // In the third case 0x12 is taken first, so <10> <20> splits into 0x10-0x11 from 1 and
    // 0x13-0x20 from 1 + 3 = 4, and <15> <18> vanishes. With laterWins the same text drops 0x12,
    // and <15> <18> cuts the wide range into 0x10-0x14 from 1 and 0x19-0x20 from 1 + 9 = 10. A
    // piece thus starts at the value its first code had before the cut.
    const Case cases[] = {
        {"<10> <20> 1 <10> <20> 5", 0, {{0x10, 0x20, 1}}},
        {"<10> <20> 1 <10> <20> 5", 1, {{0x10, 0x20, 5}}},
        {"<12> <12> 9 <10> <20> 1 <15> <18> 3", 0, {{0x12, 0x12, 9}, {0x10, 0x11, 1}, {0x13, 0x20, 4}}},
        {"<12> <12> 9 <10> <20> 1 <15> <18> 3", 1, {{0x10, 0x14, 1}, {0x19, 0x20, 10}, {0x15, 0x18, 3}}},
        {"<10> <20> 1 <18> <30> 2 <40> <40> 7", 0, {{0x10, 0x20, 1}, {0x21, 0x30, 11}, {0x40, 0x40, 7}}},
        {"<10> <30> 1 <18> <20> 2 <19> <19> 3", 0, {{0x10, 0x30, 1}}},
    };
    for (const Case& c : cases) {
        Cpcidmap map;
        // The entries are read straight after Parse, which has already cut them, so the flag must
        // be set before parsing.
        map.m_laterwins = c.laterWins;
        // The count 9 is more than the ranges in any case; parsing goes by the ranges it finds.
        ASSERT_EQ(Parse(&map, std::string("9 begincidrange ") + c.cmap + " endcidrange"), 0);
        EXPECT_EQ(Entries(map), c.kept) << c.cmap << " " << c.laterWins;
    }
}

TEST(CidMap, ACodeNamedTwiceReadsItsFirstDestination) {
    Cpcidmap map;
    // 0x15 keeps its bfchar text although the first range spans it, and the codes around it still
    // count from 0x10: 0x16 is 0x41 + 6, "G", and 0x20 is 0x41 + 0x10, "Q". The second range loses
    // 0x1E to 0x20 but still counts from 0x1E, so 0x22 adds 4 to the last unit of "aa" and gives
    // "ae".
    ASSERT_EQ(Parse(&map, "1 beginbfchar <15> <00660069> endbfchar\n"
                          "2 beginbfrange <10> <20> <0041> <1E> <24> <00610061> endbfrange\n"),
              0);
    std::u16string text;
    ASSERT_TRUE(map.LookupText(0x15, &text));
    EXPECT_EQ(text, u"fi");
    ASSERT_TRUE(map.LookupText(0x16, &text));
    EXPECT_EQ(text, u"G");
    ASSERT_TRUE(map.LookupText(0x20, &text));
    EXPECT_EQ(text, u"Q");
    ASSERT_TRUE(map.LookupText(0x22, &text));
    EXPECT_EQ(text, u"ae");
    EXPECT_EQ(map.Lookup(0x14, 0), 0x45);
}

TEST(CidMap, UnicodeDestinationsAreUtf16) {
    Cpcidmap map;
    // The pair D83D DE00 joins to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. <00660069> is two
    // separate characters: Lookup can return only the first, 0x66, while LookupText returns both.
    ASSERT_EQ(Parse(&map, "3 beginbfchar <01> <d83dde00> <02> <00660069> <03> <0030fe00> endbfchar\n"
                          "1 beginbfrange <10> <11> <00660066> endbfrange\n"),
              0);
    EXPECT_EQ(map.Lookup(1, 0), 0x1F600);
    EXPECT_EQ(map.Lookup(2, 0), 0x66);
    std::u16string text;
    ASSERT_TRUE(map.LookupText(1, &text));
    EXPECT_EQ(text, u"\U0001F600");
    ASSERT_TRUE(map.LookupText(2, &text));
    EXPECT_EQ(text, u"fi");
    ASSERT_TRUE(map.LookupText(3, &text));
    EXPECT_EQ(text, u"0\uFE00");
    ASSERT_TRUE(map.LookupText(0x11, &text));
    // In a range with a longer destination the step goes to the last unit, so the second code
    // turns "ff" into "fg".
    EXPECT_EQ(text, u"fg");
    EXPECT_FALSE(map.LookupText(4, &text));
}

TEST(CidMap, ValueIndex) {
    Cpcidmap map;
    ASSERT_EQ(Parse(&map, "3 beginbfchar <01> <0043> <02> <0041> <03> <0042> endbfchar"), 0);
    EXPECT_EQ(map.FindByValue(0x41), nullptr) << "no index yet";
    // The index by value is built only on request; parsing leaves FindByValue without one. In
    // value order 0x41, 0x42, 0x43 the codes are 2, 3, 1, which is what the checks below read.
    ASSERT_EQ(map.BuildIndex(), 0);
    ASSERT_NE(map.FindByValue(0x42), nullptr);
    EXPECT_EQ(map.FindByValue(0x42)->first, 3);
    EXPECT_EQ(map.FindByValue(0x44), nullptr);
    EXPECT_EQ(map.GetByValueOrder(0)->first, 2);
    EXPECT_EQ(map.GetByValueOrder(2)->first, 1);

    // Neither of these has a value index while map does, so equality must depend on the entries
    // alone. The other map differs in nothing but its last value.
    Cpcidmap same, other;
    Parse(&same, "3 beginbfchar <01> <0043> <02> <0041> <03> <0042> endbfchar");
    Parse(&other, "3 beginbfchar <01> <0043> <02> <0041> <03> <0044> endbfchar");
    EXPECT_EQ(map.IsEqual(same), 1);
    EXPECT_EQ(map.IsEqual(other), 0);
}

// The CMaps the map files were made from give the same lookups as the files.
TEST(CidMap, PopplerCMapsMatchTheMapFiles) {
    Ccidmaptbl table;
    table.SetFolder(kSettings.c_str());
    // The map files leave out the CMaps' not-defined ranges (codes 0 to 0x1F).
    for (const auto& [kind, name] : {std::pair{0, "90ms-RKSJ-H"}, std::pair{2, "90msp-RKSJ-H"}}) {
        Cpcidmap parsed;
        ASSERT_EQ(Parse(&parsed, ReadAll(kCMaps + name)), 0);
        Cpcidmap* file = table.GetMap(kind);
        ASSERT_NE(file, nullptr);
        for (std::int32_t code = 0x20; code <= 0xFFFF; ++code)
            ASSERT_EQ(parsed.Lookup(code, 0), file->Lookup(code, 0)) << name << " " << std::hex << code;
    }
    Cpcidmap unicode;
    ASSERT_EQ(Parse(&unicode, ReadAll(kCMaps + "Adobe-Japan1-UCS2")), 0);
    Cpcidmap* single = table.GetMap(5);
    Cpcidmap* alternative = table.GetMap(6);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(alternative, nullptr);
    for (std::int32_t cid = 1; cid < 23060; ++cid) {
        const std::int32_t expected = unicode.Lookup(cid, 0);
        // Kind 6 fills in for kind 5: it is asked only where kind 5 gives 0, and the two together
        // must equal the single CMap.
        const std::int32_t fromFiles = single->Lookup(cid, 0) != 0 ? single->Lookup(cid, 0) : alternative->Lookup(cid, 0);
        ASSERT_EQ(fromFiles, expected) << cid;
    }
}

TEST(CidMap, CoveredRangesMatchPairwiseRule) {
    // The sweep against the pairwise rule on a small dense set of ranges.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    // The small bounds make nested, overlapping and separate ranges all occur: starts 0 to 5 with
    // ends two apart give 12 ranges, and the repeated (1, 3) adds an equal pair.
    for (std::uint32_t a = 0; a < 6; ++a)
        for (std::uint32_t b = a; b < 6; b += 2) ranges.emplace_back(a, b);
    ranges.emplace_back(1, 3);
    for (int laterWins = 0; laterWins < 2; ++laterWins) {
        const std::vector<bool> covered = FindCoveredRanges(ranges, laterWins);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            bool expected = false;
            for (std::size_t j = 0; j < ranges.size(); ++j) {
                if (i == j) continue;
                const bool within = ranges[j].first <= ranges[i].first && ranges[i].second <= ranges[j].second;
                const bool equal = ranges[i] == ranges[j];
                // A strictly wider range covers a narrower one wherever it stands in the list, as
                // (0, 4) does (1, 3). Position decides only between equal ranges: the earlier one
                // covers the later, or the reverse with laterWins.
                if (within && (!equal || (laterWins ? j > i : j < i))) expected = true;
            }
            EXPECT_EQ(covered[i], expected) << i << " " << laterWins;
        }
    }
}

}  // namespace
