// The figure text's objects: line writer and reader, stored blocks (deflated, obfuscated,
// both) read back through the file reader, damaged blocks, the attribute stack, the
// code-page marker, the figure text's Base64 and the document key, the checksum and the
// display width.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/figbase64.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figsettings.h"
#include "cad/pdfimport/figure/jischar.h"
#include "cad/pdfimport/figure/textsum.h"

namespace {

// The last argument of the Add calls ends the line, except in AddKeyValue, where the third does
// that and the fourth supplies a missing "=": "y" with 1, 1 becomes "y=\n", while "x=" gets no
// second sign. A line left open is continued by the next call, so AddIntTextText with 0 and
// AddTextInt together give "t=7 a b c z 9".
TEST(FigureText, LineWriterForms) {
    Cfigserialw w;
    EXPECT_EQ(w.AddKeyValue("x=", "1", 1, 1), 0);
    EXPECT_EQ(w.AddKeyValue("y", nullptr, 1, 1), 0);
    EXPECT_EQ(w.AddInt2("p=", -3, 4, 1), 0);
    EXPECT_EQ(w.AddDouble4("r=", 2.5, 3.0, -0.125, 10, 1), 0);
    EXPECT_EQ(w.AddIntTextText("t=", 7, "a", "b c", 0), 0);
    EXPECT_EQ(w.AddTextInt(" ", "z", 9, 1), 0);
    Cfiglayeridlist ids;
    ids.Add(3);
    ids.Add(12);
    EXPECT_EQ(w.AddIdList("tll=", ids, 1), 0);
    // Raw bytes may include a zero, so the expected text gives an explicit size of 3: two bytes
    // and the line feed.
    EXPECT_EQ(w.AddBytes("\0\1", 2, 1), 0);
    int length = 0;
    const std::string expected = std::string("x=1\ny=\np=-3 4\nr=2.5 3 -0.125 10\nt=7 a b c z 9\ntll=3 12\n") +
                                 std::string("\0\1\n", 3);
    const char* text = w.GetText(&length);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), expected);
    // The terminator is outside the returned length.
    EXPECT_EQ(text[length], '\0');
    // A long value grows the buffer past the small step.
    const std::string big(5000, 'q');
    EXPECT_EQ(w.AddKeyValue("big", big.c_str(), 0, 1), 0);
    // The three letters of the key and the supplied "=" make the 4. The third argument was 0, so
    // there is no line feed to count.
    EXPECT_EQ(w.GetLength(), length + 4 + 5000);
    w.Reset();
    EXPECT_EQ(w.GetLength(), 0);
    EXPECT_STREQ(w.GetText(nullptr), "");
}

// Load returns a buffer for the caller to fill, and ReadLine cuts it at line feeds. An empty line
// still counts as a line, of length 0. "rest" has no line feed, so ReadLine returns null and
// leaves its 4 bytes to Take, which returns null in turn once too few bytes remain.
TEST(FigureText, LineReaderStopsAtTheLastLineFeed) {
    Cfigserialr r;
    const char data[] = "a=1\n\nb\nrest";
    // sizeof counts the terminator of the literal; without the - 1 a zero byte would be loaded as
    // a twelfth byte of data.
    std::memcpy(r.Load(sizeof data - 1), data, sizeof data - 1);
    std::vector<std::string> lines;
    int n = 0;
    while (const char* line = r.ReadLine(&n)) lines.push_back(std::string(line) + "/" + std::to_string(n));
    EXPECT_EQ(lines, (std::vector<std::string>{"a=1/3", "/0", "b/1"}));
    EXPECT_EQ(r.Remaining(), 4);
    EXPECT_EQ(std::string(r.Take(4), 4), "rest");
    EXPECT_EQ(r.Take(1), nullptr);
}

// Hands the code that ended the reading back through last, so the caller can check why it stopped.
// Key and value are copied into strings because the reader's fields change with the next item.
std::vector<std::string> Items(Cfigiodfile& f, int* last) {
    std::vector<std::string> items;
    int result = 0;
    while ((result = f.NextItem()) == 0) items.push_back(std::string(f.key) + "|" + f.value);
    *last = result;
    return items;
}

const unsigned char kKey[5] = {0x11, 0x22, 0x33, 0x44, 0x55};

// A file of a plain head, a header block and a page block in the given modes.
std::string WriteBlocks(const std::string& name, int compressed, int scrambled, std::vector<long>* lengths) {
    const std::string path = TestFolderPath() + "/" + name;
    // Binary mode keeps the line ends as written. A text stream may translate them, and the stored
    // lengths would no longer match the bytes.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The comment line, the carriage return and the empty line are there for the reader to pass
    // over: the first item expected back is "ver" with the value "521".
    std::fputs("# head\r\nver=521\n\n", f);
    // 28 bytes with the line feeds: 6, 20 and 2. The extra "=" signs in the title show that the
    // first one alone splits key from value.
    std::string header = "doc={\nt=title=with=equals\n}\n";
    std::string page;
    // A shape takes 19 bytes while its number has one digit and 20 after that, so the page is 10 *
    // 19 + 40 * 20 = 990 bytes in 150 lines.
    for (int i = 0; i < 50; ++i) page += "PL={\nname=shape" + std::to_string(i) + "\n}\n";
    for (const auto& [text, number] : {std::make_pair(header, kFigHeaderBlockNumber),
                                       std::make_pair(page, kFigPageBlockNumber)}) {
        const long before = std::ftell(f);
        EXPECT_EQ(fig_storeblock(f, path.c_str(), text.data(), static_cast<int>(text.size()), compressed, scrambled,
                                 kKey, 5, number),
                  0);
        lengths->push_back(std::ftell(f) - before);
    }
    std::fputs("end\n", f);
    std::fclose(f);
    return path;
}

TEST(FigureText, StoredBlocksRoundTripInEveryMode) {
    struct Case {
        int compressed, scrambled;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        // Names the failing mode: 0 is plain, 10 compressed, 1 scrambled and 11 both.
        SCOPED_TRACE(c.compressed * 10 + c.scrambled);
        std::vector<long> lengths;
        const std::string path = WriteBlocks("blocks.vrd", c.compressed, c.scrambled, &lengths);
        // The stored form: an "O=" line with the text and stored lengths, compressed
        // shorter, scrambled bytes unreadable as text.
        FILE* raw = std::fopen(path.c_str(), "rb");
        std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), raw), bytes.size());
        std::fclose(raw);
        // The leading "\n" ties the match to the start of a line, and o + 3 below steps over
        // "\nO=" to the first number.
        const std::size_t o = bytes.find("\nO=");
        EXPECT_EQ(o == std::string::npos, !c.compressed && !c.scrambled);
        EXPECT_EQ(bytes.find("name=shape7") != std::string::npos, !c.compressed && !c.scrambled);
        if (o != std::string::npos) {
            long u = 0, s = 0;
            ASSERT_EQ(std::sscanf(bytes.c_str() + o + 3, "%ld %ld", &u, &s), 2);
            EXPECT_EQ(u, 28);
            if (c.compressed) EXPECT_LE(s, u);  // too short to shrink: stored as it is
            else EXPECT_EQ(s, u);
        }

        Cfigiodfile f;
        ASSERT_EQ(f.Open(path.c_str()), 0);
        // The settings must be in place before NextItem opens the block they belong to. The four
        // items, "ver" from the head and three from the header block, use that block up, so the
        // change to the page number below still comes in time.
        f.SetScramble(nullptr, 0, c.scrambled, kKey, 5, kFigHeaderBlockNumber);
        std::vector<std::string> items;
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(f.NextItem(), 0);
            items.push_back(std::string(f.key) + "|" + f.value);
        }
        EXPECT_EQ(items, (std::vector<std::string>{"ver|521", "doc|{", "t|title=with=equals", "}|"}));
        f.SetScramble(nullptr, 0, c.scrambled, kKey, 5, kFigPageBlockNumber);
        int last = 0;
        items = Items(f, &last);
        EXPECT_EQ(last, -21);
        // 50 shapes of three lines make 150 items, and the plain "end" line is the last one. The
        // name of shape i is at index 3 * i + 1, which puts shape49 at 148.
        ASSERT_EQ(items.size(), 151u);
        EXPECT_EQ(items[1], "name|shape0");
        EXPECT_EQ(items[148], "name|shape49");
        EXPECT_EQ(items[150], "end|");
    }
}

TEST(FigureText, AWrongKeyOrBlockNumberDoesNotReadTheBlock) {
    std::vector<long> lengths;
    const std::string path = WriteBlocks("keyed.vrd", 1, 1, &lengths);
    const unsigned char other[5] = {1, 2, 3, 4, 5};
    Cfigiodfile f;
    ASSERT_EQ(f.Open(path.c_str()), 0);
    f.SetScramble(nullptr, 0, 1, other, 5, kFigHeaderBlockNumber);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(f.NextItem(), 0);  // the header block needs no key
    f.SetScramble(nullptr, 0, 1, other, 5, kFigPageBlockNumber);
    // Any negative code will do, because a wrong key yields unrelated bytes and the way they fail
    // to inflate depends on them.
    EXPECT_LT(f.NextItem(), 0);
}

// Cuts the deflated page block out of a good file and puts it back behind "O=" lines with other
// lengths, so that length checks and inflating are tested with a real stream.
TEST(FigureText, DamagedBlocksAreRefusedWithoutReadingPastTheFile) {
    std::string deflated;
    {
        std::vector<long> lengths;
        const std::string path = WriteBlocks("source.vrd", 1, 0, &lengths);
        FILE* f = std::fopen(path.c_str(), "rb");
        std::string all(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
        ASSERT_EQ(std::fread(all.data(), 1, all.size(), f), all.size());
        std::fclose(f);
        const std::size_t o = all.rfind("O=");
        deflated = all.substr(o, all.size() - o - 4);  // the page block without "end"
    }
    const std::size_t eol = deflated.find('\n');
    // Drops the "O=" line and the line feed that closes the block, which leaves the stored bytes
    // alone. The cases below add the line feed again.
    const std::string body = deflated.substr(eol + 1, deflated.size() - eol - 2);
    const int s = static_cast<int>(body.size());
    struct Case {
        std::string file;
        int code;
    };
    std::string flipped = body;
    // XOR with a nonzero value is certain to change the byte.
    flipped[flipped.size() / 2] ^= 0x5A;
    // The intact text is 990 bytes long. Announcing 2000 lets the stream end too early, which
    // gives -23, while 20 leaves more text than room, which gives -9999.
    const std::vector<Case> cases = {
        {"O=10\n", -21},                                                            // one length
        {"O=a b\n", -21},                                                           // no numbers
        {"O=5 500\nabcde\n", -23},                                                  // more than the file holds
        {"O=-1 -1\n", -23},                                                         // negative
        {"O=999999999 " + std::to_string(s) + "\n" + body + "\n", -23},            // inflates far beyond
        {"O=2000 " + std::to_string(s) + "\n" + body + "\n", -23},                 // inflates short
        {"O=20 " + std::to_string(s) + "\n" + body + "\n", -9999},                 // does not fit its length
        {"O=1450 " + std::to_string(s) + "\n" + flipped + "\n", -9999},            // damaged stream
        {"O=5 5\nab", -23},                                                         // cut short
    };
    for (const Case& c : cases) {
        // The start of the text is enough to tell the cases apart, and the rest may be binary.
        SCOPED_TRACE(c.file.substr(0, 20));
        const std::string path = TestFile("damaged.vrd", c.file);
        Cfigiodfile f;
        ASSERT_EQ(f.Open(path.c_str()), 0);
        EXPECT_EQ(f.NextItem(), c.code);
        EXPECT_EQ(comerr_getno(), c.code);
    }
}

TEST(FigureText, LongFileLinesReadWhole) {
    // The value is 3,145,728 characters long, so a fixed line buffer would cut or split it. The
    // "\r" is not part of the value, and "b=1" counts as a line although the file ends without a
    // line feed.
    const std::string path = TestFile("long.vrd", "a=" + std::string(3 << 20, 'x') + "\r\nb=1");
    Cfigiodfile f;
    ASSERT_EQ(f.Open(path.c_str()), 0);
    ASSERT_EQ(f.NextItem(), 0);
    EXPECT_EQ(std::strlen(f.value), std::size_t{3} << 20);
    ASSERT_EQ(f.NextItem(), 0);
    EXPECT_STREQ(f.value, "1");
}

TEST(FigureText, RawBytesComeFromTheBlockThenFromTheFile) {
    // The 8 bytes of the block are "bd={\n" and "AB\n"; what follows is plain file text. After the
    // first item 3 bytes are left, and reading "AB" raw leaves the line feed.
    const std::string path = TestFile("raw.vrd", "O=8 8\nbd={\nAB\nx=1\nCD");
    Cfigiodfile f;
    ASSERT_EQ(f.Open(path.c_str()), 0);
    ASSERT_EQ(f.NextItem(), 0);
    EXPECT_STREQ(f.key, "bd");
    unsigned char out[4] = {};
    EXPECT_EQ(f.ReadRaw(2, out), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "AB");
    EXPECT_EQ(f.ReadRaw(3, out), -21);  // the block holds only one more byte
    // This reader takes "AB" as an item, which uses the block up. "x" and the raw "CD" then come
    // from the file, and one byte more meets its end.
    Cfigiodfile g;
    ASSERT_EQ(g.Open(path.c_str()), 0);
    ASSERT_EQ(g.NextItem(), 0);
    ASSERT_EQ(g.NextItem(), 0);  // "AB"
    ASSERT_EQ(g.NextItem(), 0);
    EXPECT_STREQ(g.key, "x");
    EXPECT_EQ(g.ReadRaw(2, out), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "CD");
    EXPECT_EQ(g.ReadRaw(1, out), -21);
}

TEST(FigureText, TextBlocksStartFromTheAttributeStack) {
    Cfigropt options;
    options.stack.height = 7.5;
    options.stack.fontFamily = 1;
    options.stack.pen.width = 2;
    options.stack.layer = 4;
    // The stack's fill may point at its own bitmap; destroying it frees that once.
    options.stack.fill.pattern = &options.stack.pattern;
    // The input is nothing but the closing "}", so the values checked below can have come from the
    // stack alone.
    const std::string path = TestFile("text.vrd", "}\n");
    Cfigiodfile f;
    ASSERT_EQ(f.Open(path.c_str()), 0);
    Cfigtextfixed text;
    EXPECT_EQ(text.ReadBlock(&f, &options), 0);
    EXPECT_EQ(text.height, 7.5);
    EXPECT_EQ(text.fontFamily, 1);
    EXPECT_EQ(text.pen.width, 2.0);
    EXPECT_EQ(text.layer, 4);
    EXPECT_EQ(text.kind, kFigTextFixed);
    // The end of the input before "}".
    EXPECT_EQ(text.ReadBlock(&f, &options), -21);
}

TEST(FigureText, CodePageMarker) {
    // The byte strings below are compared in Shift-JIS, so the Japanese locale has to be loaded
    // first.
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    char buffer[80];
    EXPECT_STREQ(Cfigropt::WriteCodePageMarker(buffer, 521), "\x82\x6B\x82\x95\x82\x8D");
    struct Case {
        const char* value;
        int result, codePage, mode;
    };
    for (const Case& c : {Case{"\x82\x6B\x82\x95\x82\x8D", 1, 932, 2}, Case{"\xA3\xCC\xA3\xF5\xA3\xED", 1, -932, 2},
                          Case{"\x82\x6A\x82\x89\x82\x92", 1, 932, 2}, Case{"\xA3\xCB\xA3\xE9\xA3\xF2", 1, -932, 2},
                          Case{"2.japanese", 1, 932, 2}, Case{"1.japanese", 1, 932, 1}, Case{"3.japanese", 0, 7, 3},
                          Case{"2.", 0, 7, 2}, Case{"2.klingon", 0, 7, 2},
                          Case{"junk", 0, 7, 0}}) {
        Cfigropt options;
        // 7 is not the result of an accepted marker, so it shows that a rejected one leaves the
        // code page alone. The mode still follows the digit: "3.japanese" returns 0 and keeps 7
        // but sets mode 3.
        options.codePage = 7;
        EXPECT_EQ(options.ParseCodePageMarker(c.value), c.result) << c.value;
        EXPECT_EQ(options.codePage, c.codePage) << c.value;
        EXPECT_EQ(options.codePageMode, c.mode) << c.value;
    }
    // Texts of an EUC-JP file reach a Shift-JIS process converted; others pass.
    Cfigropt options;
    options.codePage = -932;
    // One character in two codes: EUC-JP B0 A1 is JIS 30 21, which Shift-JIS writes as 88 9F.
    EXPECT_STREQ(options.ToRunningCode("\xB0\xA1z"), "\x88\x9F" "z");
    options.codePage = 932;
    EXPECT_STREQ(options.ToRunningCode("\x88\x9F"), "\x88\x9F");
    EXPECT_STREQ(options.ToRunningCode(nullptr), "");
}

TEST(FigureText, Base64AndTheDocumentKey) {
    const unsigned char bytes[] = {0, 1, 2, 250, 251, 252, 253};
    char text[32];
    // Seven bytes need three groups of four characters. The last byte, 253, stands alone in its
    // group, so padding is needed, and its upper six bits are 63, which standard Base64 writes as
    // "/".
    ASSERT_EQ(fig_base64encode(bytes, sizeof bytes, text, sizeof text), 12);
    EXPECT_EQ(std::string(text).find_first_of("=/"), std::string::npos);  // its own alphabet and pad
    unsigned char back[7] = {};
    EXPECT_EQ(fig_base64decode(text, std::strlen(text), back, sizeof back), 7);
    EXPECT_EQ(std::memcmp(back, bytes, 7), 0);

    Cfigdocinf info;
    unsigned char key[5] = {9, 9, 9, 9, 9};
    int length = 0;
    EXPECT_EQ(info.GetKey(key, &length), 5);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::vector<int>(key, key + 5), std::vector<int>(5, 0));
    EXPECT_EQ(info.SetKey(kKey), 0);
    EXPECT_EQ(info.GetKey(key, &length), 5);
    EXPECT_EQ(std::memcmp(key, kKey, 5), 0);
    // A key text from a file that holds more than five bytes stops at the buffer's end.
    info.protectionTexts[3].Set(text);
    // The text decodes to 7 bytes, two more than a key has. The 0xEE bytes would be overwritten if
    // decoding ran past the fifth.
    unsigned char guarded[8] = {0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(info.GetKey(guarded, &length), -23);
    EXPECT_EQ(comerr_getno(), -23);
    EXPECT_EQ(guarded[5], 0xEE);
    EXPECT_EQ(guarded[7], 0xEE);
    info.protectionTexts[3].Set("not base64!");
    EXPECT_EQ(info.GetKey(key, &length), -23);
}

TEST(FigureText, CopiedFiles) {
    Cfigwoptcopied copied;
    EXPECT_EQ(copied.AddPair("b.bmp", "copy1"), 0);
    EXPECT_EQ(copied.AddPair("a.bmp", nullptr), 0);
    // Pairs keep the order in which they were added, so "a.bmp" is at index 1 although it sorts
    // before "b.bmp". Upper and lower case differ in the search.
    EXPECT_EQ(copied.FindFirst("a.bmp"), 1);
    EXPECT_EQ(copied.FindFirst("A.bmp"), -9999);
    EXPECT_EQ(copied.FindFirst(nullptr), -11);
    Cfigwoptcopied::Pair none;
    // Compare receives the address of a pair as a Clongval. An empty pair sorts behind a filled
    // one and equals a null slot.
    const auto slot = [](const void* p) { return reinterpret_cast<Clongval>(p); };
    EXPECT_LT(copied.Compare(slot(copied.GetPair(1)), slot(copied.GetPair(0))), 0);
    EXPECT_GT(copied.Compare(slot(&none), slot(copied.GetPair(0))), 0);
    EXPECT_EQ(copied.Compare(slot(&none), slot(nullptr)), 0);
}

TEST(TextChecksum, Crc16AndDisplayColumns) {
    EXPECT_EQ(fig_crc16("123456789"), 0x0FB3);
    EXPECT_EQ(fig_crc16("abc"), 0x8089);
    EXPECT_EQ(fig_crc16(""), 0);
    EXPECT_EQ(fig_crc16(nullptr), 0);
    // The 0xFF after the nine digits would change the sum if the length were ignored.
    const unsigned char bytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xFF};
    EXPECT_EQ(fig_crc16bytes(bytes, 9), 0x0FB3);

    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    EXPECT_EQ(fig_textcolumns(nullptr), 0);
    EXPECT_EQ(fig_textcolumns("abcde"), 5);
    EXPECT_EQ(fig_textcolumns("\x88\x9F\x88\xA0\xB1"), 5);  // two kanji and a half-width katakana
    // A lead byte before the terminator stops the walk there.
    const char cut[] = {'A', '\x88', '\0', 'B', 'C', '\0'};
    // "A" and the lone lead byte count 1 each. Taking the lead byte for half of a two-byte
    // character would step over the terminator and count "B" and "C" too.
    EXPECT_EQ(fig_textcolumns(cut), 2);
}

}  // namespace
