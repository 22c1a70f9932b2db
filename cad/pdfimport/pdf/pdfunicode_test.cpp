/*
 * Checks the conversion tables in both directions against known characters, against the table file
 * itself and against a second reader of the same format. Two small helpers turn an integer code
 * into the byte form the table takes and back, so the expectations can be written as plain values.
 * Tests of real character sets share one registry of tables, while tests of loading, refusal and
 * reloading write small files and use a table or registry of their own. The EUC-JP test changes
 * the process-wide locale, so it sets the western one again at its end. The later tests go through
 * a document and the installed settings folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfunicode.h"

namespace {

const std::string kTables = TestCodeTableFolder();

// Charset 128 comes from the shared registry, so the calls answer with one table and its state.
// The error check here does not stop the test; callers assert that the pointer is not null before
// using it.
Cwunicode* Sjis() {
    int error = 0;
    Cwunicode* table = TestCodeTables()->GetTable(128, &error);
    EXPECT_EQ(error, 0);
    return table;
}

// Splits the value high byte first, as the tables take it: 0x3000 becomes 30 00. The result code
// is dropped because a character without a code shows as a single space in the returned text. The
// zeroed buffer keeps the return a valid string even if nothing is written.
std::string Local(Cwunicode* table, int unicode, int privateUse) {
    unsigned char ucs[2] = {static_cast<unsigned char>(unicode >> 8), static_cast<unsigned char>(unicode)};
    char out[4] = {};
    table->UnicodeCharToSjis(ucs, out, privateUse);
    return out;
}

// Gives -1 unless the table reports exactly one mapped character, so a failed lookup can't pass
// for U+0000.
int Unicode(Cwunicode* table, const char* sjis) {
    unsigned char out[2] = {};
    return table->SjisCharToUnicode(sjis, out) == 1 ? GetUInt16BE(out) : -1;
}

// A small table file: local codes 41 and 8140, the second listed twice for one Unicode.
std::string SmallTable(const std::string& name, const std::string& header = "V=2\nN=2\nadd=1\nlocale=932\nheader\n") {
    // The body has three entries under N=2, so a table must take more entries than N counts. 8140
    // and 8141 share U+3000, which lets a test see which of them answers for it.
    return TestFile(name, header + "41=0041\n8140=3000\n8141=3000\n");
}

}  // namespace

TEST(UnicodeTables, ShiftJisTableMapsBothWaysWithUserDefinedRanges) {
    Cwunicode* table = Sjis();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCodePage(), 932);
    EXPECT_EQ(Unicode(table, "\x81\x40"), 0x3000);
    EXPECT_EQ(Local(table, 0x3000, 0), "\x81\x40");
    EXPECT_EQ(Unicode(table, "A"), 0x41);
    // User-defined characters go through the ranges F040-F07E, F080-F0FC, F140-...
    EXPECT_EQ(Unicode(table, "\xf0\x40"), 0xE000);
    // F040 to F07E holds 63 codes and 7F is skipped, so F080 continues at 0xE000 + 0x3F = 0xE03F.
    EXPECT_EQ(Unicode(table, "\xf0\x80"), 0xE03F);
    // Each lead byte covers 63 + 125 = 188 codes. Ten lead bytes, F0 to F9, give 1880 = 0x758
    // codes, so the last one is 0xE757.
    EXPECT_EQ(Unicode(table, "\xf9\xfc"), 0xE757);
    EXPECT_EQ(Local(table, 0xE005, 1), "\xf0\x45");
    EXPECT_EQ(Local(table, 0xE03F, 1), "\xf0\x80");
    // The same value gave F045 above; with the private use flag at 0 the ranges are not consulted
    // and a space stands in.
    EXPECT_EQ(Local(table, 0xE005, 0), " ");
    EXPECT_EQ(Local(table, 0xE758, 1), " ");  // past the last range
    // Duplicates: the NEC and IBM rows give the code the codec encodes.
    EXPECT_EQ(Unicode(table, "\x87\x90"), 0x2252);
    // 8790 and 81E0 both read as U+2252, but only 81E0 is written back, so a round trip from 8790
    // does not return the same bytes.
    EXPECT_EQ(Local(table, 0x2252, 0), "\x81\xe0");
}

// A user-defined character the code page cannot map records -9999 and becomes U+E000:
// one outside every range, and any under the Western code page, which has none.
TEST(UnicodeTables, UnmappableUserDefinedCharactersAreRecorded) {
    struct Case {
        int codePage;
        const char* character;
        int result;
    } cases[] = {{932, "\xf0\x40", 0}, {932, "\x81\x40", -9999}, {1252, "\xf0\x40", -9999}, {1251, "\xf0\x40", -9999}};
    for (const Case& c : cases) {
        // The error state is global and outlives a call. Clearing it makes the number read below
        // belong to this case, and lets the successful case prove that it records nothing.
        comerr_set(0, nullptr, 0);
        // Filled with 1 so that the E0 00 expected on failure must have been written by the call.
        // F040 also maps to U+E000, so the output alone can't tell success from failure; the
        // return value does.
        unsigned char out[2] = {1, 1};
        EXPECT_EQ(EudcCharToUnicode(c.character, out, c.codePage), c.result) << c.codePage;
        EXPECT_EQ(comerr_getno(), c.result) << c.codePage;
        if (c.result < 0) {
            EXPECT_EQ(out[0], 0xE0);
            EXPECT_EQ(out[1], 0x00);
        }
    }
}

TEST(UnicodeTables, EveryShiftJisCodeRoundTrips) {
    Cwunicode* table = Sjis();
    ASSERT_NE(table, nullptr);
    std::ifstream file(kTables + "/cp932.txt");
    std::string line;
    // Holds the first local code listed for each Unicode value, as emplace leaves an existing key
    // alone. That is the same first-in-file rule the table follows, so the way back is compared
    // with this code and not with the line's own.
    std::map<int, int> firstByUnicode;
    int entries = 0, header = 1;
    while (std::getline(file, line)) {
        if (header) {
            // Entries start after a line that is exactly "header"; with a carriage return left on
            // it the match would fail and no entry would be read.
            header = line != "header";
            continue;
        }
        const auto eq = line.find('=');
        const int local = std::stoi(line.substr(0, eq), nullptr, 16), unicode = std::stoi(line.substr(eq + 1), nullptr, 16);
        firstByUnicode.emplace(unicode, local);
        char code[3] = {};
        WriteLocalChar(local, code);
        ASSERT_EQ(Unicode(table, code), unicode) << std::hex << local;
        char back[3] = {};
        WriteLocalChar(firstByUnicode[unicode], back);
        ASSERT_EQ(Local(table, unicode, 0), back) << std::hex << local;
        ++entries;
    }
    EXPECT_EQ(entries, table->GetEntryCount());
    // A floor on the count, so that a loop which read few or no lines can't pass as a full round
    // trip.
    EXPECT_GT(entries, 7000);
}

TEST(UnicodeTables, StringsHostOrderAndStrictMode) {
    Cwunicode* table = Sjis();
    ASSERT_NE(table, nullptr);
    unsigned char wide[16] = {};
    // Host order puts the low byte first on a little-endian machine: U+3000 is stored as 00 30,
    // where the other conversions give 30 00.
    EXPECT_EQ(table->LocalToUnicodeHostOrder("\x81\x40", wide), 1);
    EXPECT_EQ(wide[0], 0x00);
    EXPECT_EQ(wide[1], 0x30);
    // Unmapped bytes are left out; half-width katakana are one byte.
    EXPECT_EQ(table->SjisToUnicodeString("A\xb1\x81\x40", wide), 3);
    EXPECT_EQ(UnicodeLength(wide), 3);
    EXPECT_EQ(GetUInt16BE(wide + 2), 0xFF71);
    // U+0041, U+E005 and U+3000, then a two-byte terminator. U+E005 has no entry in the table: the
    // lenient call writes a space for it and succeeds, while the strict call returns -23.
    const unsigned char text[] = {0x00, 0x41, 0xE0, 0x05, 0x30, 0x00, 0x00, 0x00};
    std::string out;
    EXPECT_EQ(table->UnicodeToLocalString(text, &out, 0), 1);
    EXPECT_EQ(out, "A \x81\x40");
    EXPECT_EQ(table->UnicodeToLocalString(text, &out, 1), -23);
}

TEST(UnicodeTables, OtherCodePagesAndTheirCharacters) {
    int error = 0;
    Cwunicode* latin = TestCodeTables()->GetTableForCodePage(1252, &error);
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(Local(latin, 0x20AC, 0), "\x80");
    EXPECT_EQ(Local(latin, 0x0081, 0), "\x81");  // Windows' undefined bytes as C1 controls
    for (int codePage : {936, 949, 950}) {
        Cwunicode* table = TestCodeTables()->GetTableForCodePage(codePage, &error);
        ASSERT_NE(table, nullptr) << codePage;
        EXPECT_EQ(table->GetCodePage(), codePage);
        EXPECT_EQ(Local(table, 0x4E00, 0).size(), 2u) << codePage;  // one CJK ideograph in every one
    }
    char one[4];
    int length = 0;
    // The length depends on the lead byte and on what follows. B1 under 932 is a complete
    // half-width katakana even with 81 after it, whereas EUC-JP needs 8E in front of it. A lone
    // lead byte, 81 under 936, counts as one byte, so the split does not step over the terminator.
    struct {
        int codePage;
        const char* text;
        int bytes;
    } splits[] = {{932, "\xb1\x81", 1}, {932, "\x81\x40", 2}, {932, "\xe0\x40", 2}, {950, "\xa4\x40", 2},
                  {-932, "\x8e\xb1", 2}, {1252, "\xe9\xe9", 1}, {936, "\x81", 1}};
    for (const auto& s : splits) {
        EXPECT_NE(SplitCharByCodePage(s.codePage, s.text, one, &length), nullptr);
        EXPECT_EQ(length, s.bytes) << s.codePage << " " << s.text;
    }
    EXPECT_EQ(SplitCharByCodePage(932, "", one, &length), nullptr);
}

TEST(UnicodeTables, EucJpLocaleGoesThroughTheShiftJisTable) {
    // Writes a locale file naming the three code pages and loads it into the process-wide locale
    // object. UnicodeCharToLocal and LocalToUnicodeString follow that locale, so the same
    // Shift-JIS table then gives and takes EUC bytes.
    const auto useLocale = [](const char* name) {
        const std::string path = TestFile("locale.prop", std::string("cp={\n932=japanese\n-932=eucjp\n1252=western\n}\n"
                                                                     "locale={\nlocale=") + name + "\n}\n");
        Cwstring loaded;
        return com_getlocale()->Load(path.c_str(), 1, &loaded);
    };
    ASSERT_GE(useLocale("eucjp"), 0);
    ASSERT_EQ(com_getlocale()->GetCodePage(), -932);
    Cwunicode* table = Sjis();
    ASSERT_NE(table, nullptr);
    char out[4] = {};
    const unsigned char space[] = {0x30, 0x00}, kana[] = {0xFF, 0x71};
    EXPECT_EQ(table->UnicodeCharToLocal(space, out, 0), 1);
    // The table holds 8140 for U+3000; the EUC form of that code is A1A1. The katakana below is B1
    // in Shift-JIS and gains the prefix 8E.
    EXPECT_STREQ(out, "\xa1\xa1");
    EXPECT_EQ(table->UnicodeCharToLocal(kana, out, 0), 1);
    EXPECT_STREQ(out, "\x8e\xb1");
    // Hiragana A, a half-width katakana and a letter: three characters, each mapped.
    unsigned char wide[16] = {};
    // The literal is split before "A" because a hex escape would otherwise take the letter as
    // another digit. Five bytes make three characters: A4A2, 8EB1 and 41.
    EXPECT_EQ(table->LocalToUnicodeString("\xa4\xa2\x8e\xb1" "A", wide), 3);
    ASSERT_EQ(UnicodeLength(wide), 3);
    EXPECT_EQ(GetUInt16BE(wide), 0x3042);
    EXPECT_EQ(GetUInt16BE(wide + 2), 0xFF71);
    EXPECT_EQ(GetUInt16BE(wide + 4), 0x0041);
    EXPECT_EQ(table->EucToUnicodeString("\xa4\xa2", wide), 1);
    EXPECT_EQ(GetUInt16BE(wide), 0x3042);
    // The locale is shared by the whole process, so it must not stay EUC-JP for the tests that run
    // after this one.
    ASSERT_GE(useLocale("western"), 0);
}

TEST(UnicodeTables, RegistryKeepsTheFirstFileAndRefusesTheNinth) {
    SmallTable("a.txt");
    SmallTable("b.txt", "V=2\nN=2\nadd=1\nheader\n");
    std::string list = "128=a.txt\n128=b.txt\n";
    // With 128 these make nine different charsets for eight places. The repeated 128 takes no
    // place and is no error, so the eight are 128 and the first seven here; 162 is the one refused
    // with -200.
    for (int charset : {0, 1, 2, 129, 134, 136, 161, 162}) list += std::to_string(charset) + "=b.txt\n";
    TestFile("list.prop", list);
    Cwuniworld world;
    EXPECT_EQ(world.LoadList(TestFolderPath().c_str(), "list.prop"), -200);
    EXPECT_EQ(world.GetCount(), 8);
    Cwunicode* table = world.Find(128);
    ASSERT_NE(table, nullptr);
    int error = 0;
    // Find gives the registered entry and GetTable the same object, loaded. The path and code page
    // are read only after this call.
    ASSERT_EQ(world.GetTable(128, &error), table);
    EXPECT_EQ(table->GetPath(), TestFolderPath() + "\\a.txt");  // "\" joins and opens
    EXPECT_EQ(table->GetCodePage(), 932);
    EXPECT_EQ(world.GetTable(0, &error)->GetCodePage(), 1252);  // no "locale"
    // The first entry of a duplicated Unicode wins.
    EXPECT_EQ(Local(table, 0x3000, 0), "\x81\x40");
    // A charset that was never registered gives null with -9999 and leaves a message in the global
    // error state.
    EXPECT_EQ(world.GetTable(163, &error), nullptr);
    EXPECT_EQ(error, -9999);
    Cwstring message;
    EXPECT_NE(std::strstr(comerr_getmessage(&message), "Not support charset"), nullptr);
    EXPECT_EQ(world.Register(200, (TestFolderPath() + "/none.txt").c_str()), -200);
}

// A table loaded again answers by its new entries, also for the values asked before.
TEST(UnicodeTables, ATableLoadedAgainAnswersByItsNewEntries) {
    Cwunicode table;
    ASSERT_EQ(table.Load(TestFile("first.txt", "V=2\nN=2\nlocale=932\nheader\n41=0041\n8140=3000\n").c_str(), 3), 0);
    // These three lookups fill the remembered answers with two hits and one miss. After the second
    // load each must change: 0x41 to another code, 0x42 from a miss to 8141, and 0x3000 from a hit
    // to a miss.
    EXPECT_EQ(Local(&table, 0x41, 0), "A");
    EXPECT_EQ(Local(&table, 0x3000, 0), "\x81\x40");
    EXPECT_EQ(Local(&table, 0x42, 0), " ");
    ASSERT_EQ(table.Load(TestFile("second.txt", "V=2\nN=2\nlocale=932\nheader\n42=0041\n8141=0042\n").c_str(), 3), 0);
    EXPECT_EQ(Local(&table, 0x41, 0), "B");
    EXPECT_EQ(Local(&table, 0x42, 0), "\x81\x41");
    EXPECT_EQ(Local(&table, 0x3000, 0), " ");
}

// The entries of a table file as the settings files' key-value reader and strtol read
// them: the reading the table's own parse must give, line for line.
std::vector<std::pair<int, int>> ReadByKeyValueReader(const std::string& path) {
    std::vector<std::pair<int, int>> entries;
    Ccomkeyvalfile reader(1);
    if (reader.Open(path.c_str(), "rb") < 0) return entries;
    bool header = true;
    for (int eof = 0; reader.ReadNext(&eof, nullptr) >= 0 && !eof;) {
        if (header) {
            header = std::strcmp(reader.GetKey(), "header") != 0;
            continue;
        }
        entries.emplace_back(static_cast<int>(std::strtol(reader.GetKey(), nullptr, 16)),
                             static_cast<int>(std::strtol(reader.GetValue(), nullptr, 16)));
    }
    return entries;
}

// Odd lines are read as the general reader reads them: comments, blanks, carriage
// returns, padded keys, prefixes, signs, long and bad numbers, a last line without a feed.
TEST(UnicodeTables, TableLinesReadAsTheKeyValueReaderReadsThem) {
    // Sixteen lines count as entries; the comment lines, including "#8141", and the blank ones do
    // not. Numbers end at the first character that is no hex digit, so "4Ax" reads as 4A and "zz"
    // as 0. An empty key reads as local code 0.
    const std::string body = std::string("# comment\n\n   \n\t# indented comment\n") +
                             "41=0041\r\n"
                             "  42 \t=0x42\n"
                             "\t0x43=+43\n"
                             "44=  0044\n"
                             "45=-1\n"
                             "46=123456789\n"
                             "47=0000000048\n"
                             "48=zz\n"
                             "49=4Ax\n"
                             "8140=3000\r\r\n"
                             "#8141=3001\n"
                             "8142=3000\n"
                             "=0030\n"
                             "12345678=0031\n"
                             "4B=0x\n"
                             "4C=FFFFFFFFF\n"
                             "4D=004D";
    const std::string path = TestFile("odd.txt", "V=2\nN=16\nlocale=932\n header \n" + body);
    const auto expected = ReadByKeyValueReader(path);
    ASSERT_EQ(expected.size(), 16u);
    Cwunicode table;
    ASSERT_EQ(table.Load(path.c_str(), 3), 0);
    // The table's Unicode order is compared by value only, so entries with equal values need no
    // particular order here. The comparison is signed, which puts the entry "45=-1" at the front.
    std::vector<int> unicodes;
    for (const auto& [local, unicode] : expected) unicodes.push_back(unicode);
    std::stable_sort(unicodes.begin(), unicodes.end());
    for (int k = 0; k < static_cast<int>(unicodes.size()); ++k) EXPECT_EQ(table.GetUnicodeAt(k), unicodes[k]) << k;
    EXPECT_EQ(table.GetUnicodeAt(static_cast<int>(unicodes.size())), -1);
    for (const auto& [local, unicode] : expected) {
        // Keys that don't fit a one- or two-byte character can't be looked up: the empty key reads
        // as 0 and 12345678 is above 0xFFFF. They still count in the Unicode order checked above.
        if (local <= 0 || local > 0xFFFF) continue;
        int first = 0;
        for (const auto& [l, u] : expected)
            if (l == local) {
                first = u;
                break;
            }
        char code[3] = {};
        WriteLocalChar(local, code);
        // The output has room for 16 bits only, so the expected value is cut the same way: -1
        // comes back as 0xFFFF.
        EXPECT_EQ(Unicode(&table, code), first & 0xFFFF) << std::hex << local;
    }
    // Of two entries of one Unicode value the first in the file answers.
    EXPECT_EQ(Local(&table, 0x3000, 0), "\x81\x40");
    // The entry on the last line, which has no line feed, must not be lost.
    EXPECT_EQ(Local(&table, 0x4D, 0), "M");
}

TEST(UnicodeTables, BadTableFilesAreRefused) {
    // Each text goes to a fresh table, so the loaded flag shows the outcome of that one load.
    // Format errors give -21, unlike an empty path (-200) or a file that can't be found (-20).
    struct {
        const char* text;
        int error;
    } cases[] = {
        {"", -21},
        {"N=1\nheader\n41=0041\n", -21},        // no "V" first
        {"V=2\nN=1\nsize=3\nheader\n", -21},    // unknown key
        {"V=2\nN=1\n", -21},                    // no "header"
        {"V=2\nN=2\nheader\n41=0041\n", -21},   // fewer entries than counted
        {"V=2\nN=1\nheader\n41=\n", -21},       // empty value
        {"V=3\nN=1\nheader\n41=0041\n", 0},     // another version reads on
    };
    for (const auto& c : cases) {
        Cwunicode table;
        EXPECT_EQ(table.Load(TestFile("bad.txt", c.text).c_str(), 3), c.error) << c.text;
        EXPECT_EQ(table.IsLoaded(), c.error == 0 ? 1 : 0);
    }
    Cwunicode table;
    EXPECT_EQ(table.Load("", 3), -200);
    EXPECT_EQ(table.Load((TestFolderPath() + "/missing.txt").c_str(), 3), -20);
    char out[4];
    // Both loads of this table failed, so a conversion is refused with -200 and does not answer
    // with a space as for an unmapped character.
    EXPECT_EQ(table.UnicodeCharToSjis(reinterpret_cast<const unsigned char*>("\x30\x00"), out, 0), -200);
}

TEST(UnicodeTables, DocumentSelectsItsCodeTables) {
    TestPdfDocument doc("");
    // Low byte first here, unlike the tables' own order: U+00E9, U+3000 and U+0041.
    const unsigned char utf16le[] = {0xE9, 0x00, 0x00, 0x30, 0x41, 0x00};
    char out[16];
    int unmapped = 0;
    // Table 0 of the list is Shift-JIS: e-acute has no code there.
    ASSERT_EQ(doc.IsDefaultCodeTable(), 1);
    // Four bytes: a space for the unmapped e-acute, two for 8140 and one for "A". The replaced
    // character is reported through the last argument.
    EXPECT_EQ(doc.Utf16ToLocal(utf16le, 6, out, sizeof out, 1, &unmapped), 4);
    EXPECT_STREQ(out, " \x81\x40" "A");
    EXPECT_EQ(unmapped, 1);
    // The size includes the terminator. The space and 8140 take three bytes, and "A" would leave
    // no room for the closing zero, so it is dropped and the text still ends properly.
    EXPECT_EQ(doc.Utf16ToLocal(utf16le, 6, out, 4, 1, &unmapped), 3);  // room for one more byte only
    EXPECT_STREQ(out, " \x81\x40");
    EXPECT_EQ(doc.SelectFontCodeTable(2), 0);
    EXPECT_EQ(doc.IsDefaultCodeTable(), 1);
    EXPECT_EQ(doc.SelectFontCodeTable(1), 0);
    EXPECT_EQ(doc.IsDefaultCodeTable(), 0);
    // With the other table the outcome is reversed: e-acute has the single byte E9 and U+3000 has
    // no code, so it becomes the space.
    EXPECT_EQ(doc.Utf16ToLocal(utf16le, 6, out, sizeof out, 1, &unmapped), 3);
    EXPECT_STREQ(out, "\xe9 A");
    EXPECT_EQ(doc.SelectCodeTable(-1), 0);  // an unknown page means 1252
    EXPECT_EQ(doc.SelectDefaultCodeTable(), 0);
    // Shift-JIS 93FA is U+65E5, which is E6 97 A5 in UTF-8; the ASCII rest of the path, backslash
    // included, stays as it is. A null path gives an empty string, not null.
    EXPECT_STREQ(doc.ConvertPath("\x93\xfa\\a.pdf"), "\xe6\x97\xa5\\a.pdf");
    EXPECT_STREQ(doc.ConvertPath(nullptr), "");
    // Without tables each call fails in its own way: the conversion with -30, the path with null
    // and the selection with -200.
    doc.SetCodeTables(nullptr);
    EXPECT_EQ(doc.Utf16ToLocal(utf16le, 6, out, sizeof out, 1, &unmapped), -30);
    EXPECT_EQ(doc.ConvertPath("a"), nullptr);
    EXPECT_EQ(doc.SelectDefaultCodeTable(), -200);
}

TEST(PdfDocument, LastErrorDetailAndFontName) {
    Cwstring text;
    comerr_set(-21, nullptr, 1);
    // The first detail is left out of the text, so it stays empty until a second one is added, and
    // then shows just that one as "Key[size]".
    comerr_addstr("Filename", "a.txt");
    LastErrorDetailText(&text);
    EXPECT_STREQ(text.GetText(), "");  // one detail says nothing more
    comerr_addstr("Key", "size");
    LastErrorDetailText(&text);
    EXPECT_STREQ(text.GetText(), "Key[size]");
    // Setting a new error drops the details of the one before, so the text is empty again.
    comerr_set(-23, nullptr, 2);
    LastErrorDetailText(&text);
    EXPECT_STREQ(text.GetText(), "");

    TestPdfDocument doc("");
    doc.SetFontName("HeiseiMin", 1);
    EXPECT_STREQ(doc.GetFontName().GetText(), "HeiseiMin");
    doc.ResetFontName();
    EXPECT_STREQ(doc.GetFontName().GetText(), "");
    EXPECT_EQ(doc.IsFontNameMissing(), 0);
    doc.SetFontName("F1", 1);
    doc.CloseDocument();  // Init forgets it too
    EXPECT_STREQ(doc.GetFontName().GetText(), "");
    EXPECT_EQ(doc.IsFontNameMissing(), 0);
}

// Uses the files the build produces, not the test tables. The carriage returns must not end up in
// the file names or numbers, or the list or its tables would fail to load.
TEST(UnicodeTables, InstalledListLoadsInItsWrittenForm) {
    // The build writes the settings files with CR LF line ends.
    const std::string folder = VT_BINARY_DIR "/bin/Brennick/env/unicode";
    if (!std::filesystem::exists(folder + "/list.prop")) GTEST_SKIP() << "settings folder not built";
    Cwuniworld world;
    ASSERT_EQ(world.LoadList(folder.c_str(), "list.prop"), 0);
    EXPECT_EQ(world.GetCount(), 5);
    int error = 0;
    Cwunicode* table = world.GetTableForCodePage(932, &error);
    ASSERT_NE(table, nullptr) << error;
    EXPECT_EQ(Unicode(table, "\x81\x40"), 0x3000);
    // The installed table must hold as many entries as the one the other tests use.
    EXPECT_EQ(table->GetEntryCount(), Sjis()->GetEntryCount());
}
