/*
 * Exercises TStringList through its public interface and compares the result with literal lists,
 * literal bytes or, for sorting, a reference stable sort. Each test builds its own lists, so the
 * tests share no list state and can run in any order. The expected strings are CP932 bytes, which
 * the fixture test checks on its own, because the lead-byte cases mean nothing in another
 * encoding. Tests that write files take per-process names from TempPath and remove the files at
 * the end.
 */
#include "platform/vcl/rtl/strings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "platform/vcl/rtl/counted_object.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>

#include "platform/text/text.h"

namespace vcl = platform::vcl;
using vcl::TStringList;

namespace {

// Trail bytes that are ASCII punctuation: 表 is 95 5C (a backslash), ポ is 83 7C (a bar).
const std::string kHyo = "表";
const std::string kPo = "ポ";

// Reads through the virtual GetCount and Get, so it works for any TStrings, and copies the lines
// so that later changes to the list do not affect the result.
std::vector<std::string> Lines(const vcl::TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.Get(i));
    return out;
}

// The process id in the name keeps test runs at the same time from touching each other's files.
// TMPDIR wins over /tmp when it is set.
std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    std::filesystem::path base = dir != nullptr ? dir : "/tmp";
    return (base / ("rtl_strings_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Binary mode keeps CR LF as two bytes for the comparisons. A file that cannot be opened gives an
// empty string rather than an error.
std::string ReadBytes(const std::string& utf8Path) {
    std::ifstream in(utf8Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Counted = vcl::TCountedObject;

}  // namespace

// Fails when the compiler stores literals in another encoding: as UTF-8 the first one would be the
// three bytes E8 A1 A8, and the trail-byte tests would then prove nothing.
TEST(StringList, FixturesHoldTheTrailBytes) {
    ASSERT_EQ(kHyo, "\x95\x5C");
    ASSERT_EQ(kPo, "\x83\x7C");
}

TEST(StringList, SortedAddFollowsDuplicates) {
    struct Case {
        vcl::TDuplicates duplicates;
        std::vector<std::string> expected;
    };
    // "Banana" and "BANANA" are equal without case, so the two modes differ in whether the fourth
    // Add leaves three lines or four.
    const Case cases[] = {
        {vcl::dupIgnore, {"apple", "Banana", "cherry"}},
        {vcl::dupAccept, {"apple", "BANANA", "Banana", "cherry"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Duplicates = c.duplicates;
        list.SetSorted(true);
        list.Add("cherry");
        list.Add("Banana");
        list.Add("apple");
        // The index is 1 in both modes: dupIgnore returns the place of the existing "Banana",
        // dupAccept inserts before it. Only the lines tell the modes apart.
        int index = list.Add("BANANA");
        EXPECT_EQ(index, 1);
        EXPECT_EQ(Lines(list), c.expected) << c.duplicates;
    }
    TStringList strict;
    strict.Duplicates = vcl::dupError;
    strict.SetSorted(true);
    strict.Add("a");
    EXPECT_THROW(strict.Add("A"), vcl::EStringListError);
    // The refused line must not have been inserted before the exception.
    EXPECT_EQ(strict.GetCount(), 1);
}

TEST(StringList, CaseFoldingIsAsciiOnlyAndLeadByteAware) {
    TStringList list;
    list.SetSorted(true);
    // ア is 83 41 and ヂ is 83 61: folding their trail bytes would make them equal.
    // Full-width letters keep their case.
    for (const char* s : {"b", "ヂ", "A", "ア", "a", "ｂ", "Ｂ", "表"}) list.Add(s);
    // Eight lines were added and seven remain, since "a" equals "A" and dupIgnore is the default.
    // Beyond ASCII the order is that of the bytes: 82 61, 82 82, 83 41, 83 61, 95 5C.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"A", "b", "Ｂ", "ｂ", "ア", "ヂ", "表"}));
    int index = -1;
    EXPECT_TRUE(list.Find("B", index));
    EXPECT_EQ(index, 1);
    // A failed search still sets the index: "ab" belongs after "A" and before "b", which is
    // position 1.
    EXPECT_FALSE(list.Find("ab", index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.IndexOf("ヂ"), 5);
    EXPECT_EQ(list.IndexOf("ｃ"), -1);

    list.SetCaseSensitive(true);
    // With case, "B" (42) no longer equals "b" (62), so it is added and sorts before it.
    list.Add("B");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"A", "B", "b", "Ｂ", "ｂ", "ア", "ヂ", "表"}));
}

TEST(StringList, SortedListRefusesPositionalChanges) {
    TStringList list;
    list.SetSorted(true);
    list.Add("b");
    list.Add("a");
    // A line put at a chosen position could break the order that the binary search of Find depends
    // on, so Insert, Put and Move raise on a sorted list.
    EXPECT_THROW(list.Insert(0, "c"), vcl::EStringListError);
    EXPECT_THROW(list.Put(0, "c"), vcl::EStringListError);
    EXPECT_THROW(list.Move(0, 1), vcl::EStringListError);
    // The calls must raise before they change anything.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
    // Index 2 equals the count, the first index past the end.
    EXPECT_THROW(list.Get(2), vcl::EStringListError);
    EXPECT_THROW(list.Delete(-1), vcl::EStringListError);
}

// The list's own sort orders as a stable sort by its comparison does, also where lines
// agree in their first sixteen bytes, hold zero bytes, or have a double-byte character
// or an ASCII trail byte at the sixteenth byte; with and without case.
TEST(StringList, SortAgreesWithAStableSortByTheComparison) {
    // The fifteen-byte pieces put the start of the next piece at the sixteenth byte. The lone lead
    // byte 83 pairs with whatever follows it, and the zero byte needs the count constructor, since
    // a literal would end there.
    const std::string pieces[] = {"a", "A", "_", "b", std::string(1, '\0'), "表", "ア", "ヂ",
                                  "\x83", "0123456789abcde", "0123456789ABCDE"};
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        // Zero to five pieces: many lines come out empty or equal, which is what makes stability
        // visible.
        const int parts = static_cast<int>(rng() % 6);
        for (int k = 0; k < parts; ++k) s += pieces[rng() % std::size(pieces)];
        lines.push_back(s);
    }
    for (bool caseSensitive : {false, true}) {
        TStringList list;
        list.SetCaseSensitive(caseSensitive);
        for (size_t i = 0; i < lines.size(); ++i) {
            list.AddObject(lines[i], reinterpret_cast<vcl::TObject*>(i + 1));
        }
        list.Sort();
        std::vector<size_t> order(lines.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return (caseSensitive ? lines[a].compare(lines[b])
                                  : platform::text::CompareIgnoreAsciiCase(lines[a], lines[b])) < 0;
        });
        for (size_t i = 0; i < order.size(); ++i) {
            // Comparing tags instead of texts also catches two equal lines that changed places.
            ASSERT_EQ(list.GetObject(static_cast<int>(i)),
                      reinterpret_cast<vcl::TObject*>(order[i] + 1))
                << "line " << i << (caseSensitive ? " with case" : " without case");
        }
    }
}

TEST(StringList, CustomSortIsStableAndLeavesTheListOnAThrow) {
    TStringList list;
    for (const char* s : {"b2", "a1", "b1", "a2"}) list.Add(s);
    // Only the first byte counts here, so "b2" and "b1" tie and must stay in the order they were
    // added, unlike in a sort by the whole line.
    list.CustomSort(
        [](TStringList* l, int i, int j) { return l->Strings(i)[0] - l->Strings(j)[0]; });
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
    auto throwing = [](TStringList*, int, int) -> int { throw vcl::Exception("stop"); };
    EXPECT_THROW(list.CustomSort(throwing), vcl::Exception);
    // The order from the sort before must survive, so the lines may not be moved until all
    // comparisons are done.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(StringList, NamesAndValues) {
    TStringList list;
    list.SetText("Path=C:" + kHyo + "\\x\r\n" + kHyo + "=1=2\r\nplain\r\nEmpty=\r\n");
    EXPECT_EQ(list.GetName(0), "Path");
    EXPECT_EQ(list.GetValue("PATH"), "C:" + kHyo + "\\x");
    EXPECT_EQ(list.GetValue(kHyo), "1=2");
    EXPECT_EQ(list.GetName(2), "");
    EXPECT_EQ(list.GetValueFromIndex(2), "");
    EXPECT_EQ(list.IndexOfName("empty"), 3);
    EXPECT_EQ(list.GetValue("missing"), "");

    list.SetValue("path", "D:");
    // The whole line is rewritten, so the name takes the spelling of the call: "Path" becomes
    // "path".
    EXPECT_EQ(list.Get(0), "path=D:");
    list.SetValue("New", "v");
    EXPECT_EQ(list.Get(4), "New=v");
    list.SetValue("Empty", "");
    EXPECT_EQ(list.IndexOfName("Empty"), -1);

    // A separator that is the trail byte of a character: only the real one splits.
    list.Clear();
    list.NameValueSeparator = '|';
    list.Add(kPo + "|" + kPo);
    // The line is 83 7C 7C 83 7C. A scan by single bytes would split at the second byte and give
    // the name 83.
    EXPECT_EQ(list.GetName(0), kPo);
    EXPECT_EQ(list.GetValue(kPo), kPo);
}

TEST(StringList, TextSplitsAtEveryLineEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // LF followed by CR is two line ends, hence the empty line between "a" and "b". The text with
    // a zero byte is built with its length, since a conversion from the bare literal would stop
    // after "x".
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {kHyo + "\r\n" + std::string("x\0y", 3), {kHyo, std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
    TStringList list;
    list.Add("a");
    list.Add("");
    EXPECT_EQ(list.GetText(), "a\r\n\r\n");
}

TEST(StringList, CommaTextRoundTrips) {
    struct Case {
        std::vector<std::string> lines;
        std::string text;
    };
    // A single empty line is written as two quotes because an empty text already stands for an
    // empty list. Between other lines an empty one needs no quotes.
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c,d", "e\"f"}, "\"a b\",\"c,d\",\"e\"\"f\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{kHyo, kPo, "ｶﾅ"}, kHyo + "," + kPo + ",ｶﾅ"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TStringList list;
        for (const std::string& s : c.lines) list.Add(s);
        EXPECT_EQ(list.GetCommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.lines) << c.text;
    }
    // Reading: blanks also separate outside quotes, a trailing comma adds an empty line,
    // an unclosed quote runs to the end.
    const Case reads[] = {
        {{"a", "b", "c"}, "  a b,c  "},
        {{"a", ""}, "a,"},
        {{"x, y"}, "\"x, y"},
        {{"a", "b"}, "\"a\"b"},
    };
    // These texts are only read, as writing the lines back gives another form. In the last one the
    // closing quote ends the piece, so "b" starts a new line without a comma.
    for (const Case& c : reads) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
}

TEST(StringList, DelimitedTextWithATrailByteDelimiter) {
    TStringList list;
    list.Delimiter = '|';
    list.StrictDelimiter = true;
    // With StrictDelimiter the blank stays inside "a b". The two bars in a row enclose an empty
    // line, and the 7C trail bytes split nothing, which leaves four lines.
    list.SetDelimitedText(kPo + "|a b||" + kPo + kPo);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{kPo, "a b", "", kPo + kPo}));
    EXPECT_EQ(list.GetDelimitedText(), kPo + "|a b||" + kPo + kPo);
    list.Clear();
    list.Add("x|y");
    list.Add(kPo);
    // "x|y" is quoted for its real bar; the other line also contains the byte 7C, but as a trail
    // byte, and stays bare.
    EXPECT_EQ(list.GetDelimitedText(), "\"x|y\"|" + kPo);
}

TEST(StringList, FilesAreCp932WithCrLfAndNoByteOrderMark) {
    // A file name with a 0x5C trail byte; on disk it is UTF-8.
    const std::string path = TempPath(kHyo + ".txt");
    // The list takes the CP932 name, while the standard streams here need the name as it is on
    // disk.
    const std::string diskPath = platform::text::ToUtf8(path);
    {
        std::ofstream out(diskPath, std::ios::binary);
        // One line end of each kind, then a last line without one. The stream's scope ends before
        // the load, so everything has been written by then.
        out << kHyo << "\r\n"
            << "ｶﾅ\r"
            << "\xED\x40\xFA\x40\n"
            << "last";
    }
    TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{kHyo, "ｶﾅ", "\xED\x40\xFA\x40", "last"}));
    list.SaveToFile(path);
    // Every line end becomes CR LF, also after "last", and the other bytes come back unchanged.
    EXPECT_EQ(ReadBytes(diskPath), kHyo + "\r\nｶﾅ\r\n\xED\x40\xFA\x40\r\nlast\r\n");
    std::filesystem::remove(diskPath);

    // Names are found without regard to letter case, as on Windows.
    std::ofstream(TempPath("Mixed.TXT"), std::ios::binary) << "x";
    list.LoadFromFile(TempPath("mixed.txt"));
    EXPECT_EQ(Lines(list), std::vector<std::string>{"x"});
    std::filesystem::remove(TempPath("Mixed.TXT"));
}

TEST(StringList, FileErrorsRaiseAndKeepTheOldFile) {
    TStringList list;
    EXPECT_THROW(list.LoadFromFile(TempPath("missing.txt")), vcl::EFOpenError);
    list.Add("new");
    EXPECT_THROW(list.SaveToFile(TempPath("no_folder") + "/x.txt"), vcl::EFCreateError);

    const std::string path = TempPath("readonly.txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << "old\r\n";
    }
    ::chmod(path.c_str(), 0444);
    if (::access(path.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_THROW(list.SaveToFile(path), vcl::EFCreateError);
        // The old bytes must still be there: a save that emptied the file before failing would be
        // caught here.
        EXPECT_EQ(ReadBytes(path), "old\r\n");
    }
    ::chmod(path.c_str(), 0644);
    std::filesystem::remove(path);
}

TEST(StringList, ChangeEventsAndUpdates) {
    struct Counter {
        int changes = 0;
        void Changed(vcl::TObject*) { ++changes; }
    } counter;
    TStringList list;
    // The event holds a pointer to the counter, which is declared before the list and so outlives
    // it.
    list.OnChange = vcl::TNotifyEvent::Bind<&Counter::Changed>(&counter);
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(counter.changes, 2);
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.BeginUpdate();
    list.Clear();
    list.EndUpdate();
    // The inner EndUpdate reports nothing, because one BeginUpdate is still open. The outer one
    // then reports the three changes as a single event.
    EXPECT_EQ(counter.changes, 2);
    list.EndUpdate();
    EXPECT_EQ(counter.changes, 3);
    // Replaces the text and adds two lines, yet counts as one change.
    list.SetText("x\r\ny");
    EXPECT_EQ(counter.changes, 4);
}

TEST(StringList, OwnedObjectsAreFreedOnlyWhenTheyLeave) {
    int alive = 0;
    {
        TStringList list(true);
        list.AddObject("a", new Counted(&alive));
        list.AddObject("b", new Counted(&alive));
        list.AddObject("c", new Counted(&alive));
        // Move turns a, b, c into b, c, a, and Exchange then gives c, b, a. Neither may free an
        // object on the way.
        list.Move(0, 2);
        list.Exchange(0, 1);
        EXPECT_EQ(alive, 3);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"c", "b", "a"}));
        list.Delete(0);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);

    auto* shared = new Counted(&alive);
    {
        TStringList list;
        list.AddObject("x", shared);
        TStringList copy;
        // Assign copies the object pointers, not the objects, and neither list owns them here, so
        // the test deletes the object itself at the end.
        copy.Assign(&list);
        EXPECT_EQ(copy.GetObject(0), shared);
        // Assigning a list to itself must not clear the lines before they are read.
        copy.Assign(&copy);
        EXPECT_EQ(Lines(copy), std::vector<std::string>{"x"});
    }
    EXPECT_EQ(alive, 1);
    delete shared;
}
