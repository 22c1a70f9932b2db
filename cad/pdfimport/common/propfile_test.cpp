// Property lists, key-value files, separated values and keyword block files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/csvrec.h"
#include "cad/pdfimport/common/etcfile.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/propfile.h"

namespace {

// Text of the current error record, copied into a std::string before the local buffer goes away.
std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

// Collects the pairs up to the end of the file or the first failure; a file that can't be opened
// gives an empty list, so a mismatch shows in the comparison.
std::vector<std::pair<std::string, std::string>> Lines(const std::string& path, int trim) {
    Ccomkeyvalfile reader(trim);
    std::vector<std::pair<std::string, std::string>> lines;
    if (reader.Open(path.c_str(), "rb") < 0) return lines;
    for (;;) {
        int eof = 0;
        if (reader.ReadNext(&eof, nullptr) < 0 || eof) break;
        lines.emplace_back(reader.GetKey(), reader.GetValue());
    }
    return lines;
}

TEST(KeyValueFile, LinesWithAndWithoutTrim) {
    // One line for each case: comment, empty line, padded key with "\r\n", no separator, a second
    // "=", and a last line without a line end.
    const std::string path = TestFile("kv.txt", "# note\n\n  key  = value \r\nplain\r\na=b=c\nlast=x");
    using L = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Lines(path, 1), (L{{"key", " value "}, {"plain", ""}, {"a", "b=c"}, {"last", "x"}}));
    EXPECT_EQ(Lines(path, 0), (L{{"  key  ", " value "}, {"plain", ""}, {"a", "b=c"}, {"last", "x"}}));
    // A line longer than the reader's first buffer comes back whole.
    const std::string longValue(1000, 'v');
    EXPECT_EQ(Lines(TestFile("long.txt", "k=" + longValue + "\n"), 0), (L{{"k", longValue}}));
}

TEST(PropertyFile, BlocksAndTheirFaults) {
    // "Main {" lacks the "=" and must not open the block; "MAIN ={" must, despite its case and the
    // blank. "x" and "after" lie outside the block and must stay out of the list.
    const std::string path = TestFile("p.prop", "other={\nx=1\n}\nMain {\nMAIN ={\nname one = a\nb\n}\nafter=1\n");
    Ccompropfile file;
    EXPECT_EQ(file.LoadBlock(path.c_str(), "main", 1, 0), 1);
    ASSERT_EQ(file.GetCount(), 2);
    Ccompropname pair{};
    file.GetPair(0, &pair);
    EXPECT_STREQ(pair.name, "name");
    // The key "name one " is cut to its first token, while the value keeps its leading blank.
    EXPECT_STREQ(pair.value, " a");
    EXPECT_STREQ(file.FindValue("B", nullptr), "");
    int index = 0;
    EXPECT_EQ(file.FindValue("after", &index), nullptr);
    EXPECT_EQ(index, -11);

    // A block without its "}" runs to the end of the file.
    const std::string open = TestFile("open.prop", "cp={\n932=japanese\n1252=western");
    // With keep at 0 the pairs of the previous load are dropped first.
    EXPECT_EQ(file.LoadBlock(open.c_str(), "cp", 1, 0), 1);
    EXPECT_STREQ(file.FindByNumber(1252, nullptr), "western");

    EXPECT_EQ(file.LoadBlock(path.c_str(), "missing", 1, 0), -21);
    // The detail's name is itself "key:", which accounts for the double colon in the message.
    EXPECT_EQ(Message(), "[21]:File read error[Filename:" + path + "][key::missing]");
    const std::string blank = TestFile("blank.prop", "   =1\n");
    // The blank key fails the load before any block is found, so the message names the file but no
    // key.
    EXPECT_EQ(file.LoadBlock(blank.c_str(), "x", 1, 0), -21);
    EXPECT_EQ(Message(), "[21]:File read error[Filename:" + blank + "]");
    EXPECT_EQ(file.LoadBlock("/nonexistent/x.prop", "x", 1, 0), -20);

    Ccompropmem list;
    list.Add(nullptr, nullptr);
    list.Add("n", "longer");
    list.Add("m", "longer");
    list.GetPair(0, &pair);
    EXPECT_STREQ(pair.name, "");
    EXPECT_STREQ(pair.value, "");
    // Entries 1 and 2 are equally long; the earlier one is reported.
    EXPECT_EQ(list.GetLongestLength(&index), 6);
    EXPECT_EQ(index, 1);
}

TEST(PropertyFile, TokensAndYesNo) {
    Ccomsscans scan;
    scan.SetText(" a\tbb  ");
    Cwstring token;
    EXPECT_STREQ(scan.NextToken(&token), "a");
    EXPECT_STREQ(scan.NextToken(&token), "bb");
    // The trailing blanks hold no further token, so the third call returns null instead of an
    // empty token.
    EXPECT_EQ(scan.NextToken(&token), nullptr);
    for (auto [text, expected] : {std::pair{"Yes", 1}, {"true", 1}, {"1", 1}, {"no", 0}, {"x", 0}, {"", 0}})
        EXPECT_EQ(com_yesno(text), expected) << text;
    EXPECT_EQ(com_yesno(nullptr), 0);
}

TEST(SeparatedValues, FieldsAndVersions) {
    LoadJapaneseLocale();
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b", {"a", "", "b"}},
        {",", {"", ""}},
        {"", {""}},
        {"one", {"one"}},
        {"a,", {"a", ""}},
        // The trail byte of "表" and "ソ" is 0x5C; with "\" as separator neither splits.
        {"\"q\", x\t", {"\"q\"", " x\t"}},
    };
    for (const Case& c : cases) {
        Ccomcsvrec record;
        // The count is the number of separators plus one, so empty text still gives one empty
        // field.
        ASSERT_EQ(record.Split(c.text), static_cast<int>(c.fields.size())) << c.text;
        for (std::size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(record.GetField(static_cast<int>(i)), c.fields[i]);
        // An index one past the last field gives null, which differs from an empty field.
        EXPECT_EQ(record.GetField(record.GetCount()), nullptr);
    }
    Ccomcsvrec slashes;
    slashes.SetSeparator('\\');
    ASSERT_EQ(slashes.Split("表ソ\\x"), 2);
    EXPECT_STREQ(slashes.GetField(0), "表ソ");
    EXPECT_STREQ(slashes.GetField(1), "x");
    Ccomcsvrec none;
    // Null text is an error, unlike empty text.
    EXPECT_EQ(none.Split(nullptr), -23);

    // Each part takes two decimal digits, four parts in all: 5.2.1 is 5*1000000 + 2*10000 + 1*100
    // + 0 = 5020100. A fifth part is ignored, as the next check shows.
    EXPECT_EQ(com_versiontonumber("5.2.1"), 5020100);
    EXPECT_EQ(com_versiontonumber("1.2.3.4.5"), 1020304);
    EXPECT_EQ(com_versiontonumber(""), 0);
}

// A settings reader of the test's own, with each kind of value.
class TestEtcFile : public Ccometcfile {
public:
    explicit TestEtcFile(int trim, int depth = 0) : Ccometcfile(trim), m_depth(depth) {}
    ~TestEtcFile() override { delete m_child; }

    // A null entry ends the table and a null name ends the group. Both are static, so the returned
    // pointers outlive the call. The type 42 of "bad" serves the faulty-file test.
    const Ccometckey* const* GetKeywordTable() override {
        static const Ccometckey group[] = {
            {1, "name", kEtcText},      {2, "list", kEtcTextList}, {3, "count", kEtcInt},
            {4, "numbers", kEtcIntList}, {5, "raw", kEtcRaw},      {6, "scale", kEtcReal},
            {12, "flag", kEtcYesNo},    {14, "child", kEtcBlock},  {99, "bad", 42},
            {0, nullptr, 0},
        };
        static const Ccometckey* const table[] = {group, nullptr};
        return table;
    }
    // Logs each value as "id:index=text". What `value` points to depends on the id: a text pointer
    // for 1, 2 and 5, a double for 6, and a 32-bit integer for the rest.
    int SetValue(std::int32_t id, const void* value, int index, Ccomkeyvalfile*) override {
        std::string text;
        switch (id) {
        case 1:
        case 2: text = *static_cast<const char* const*>(value); break;
        // For raw data the index carries the byte count; building the string from the pointer
        // alone would stop at the first zero byte.
        case 5: text = std::string(*static_cast<const char* const*>(value), static_cast<std::size_t>(index)); break;
        case 6: text = std::to_string(*static_cast<const double*>(value)); break;
        default: text = std::to_string(*static_cast<const std::int32_t*>(value)); break;
        }
        log.push_back(std::to_string(id) + ":" + std::to_string(index) + "=" + text);
        return 0;
    }
    int OnUnknownKey(Ccomkeyvalfile* reader) override {
        log.push_back(std::string("?") + reader->GetKey());
        // Returning 0 lets reading go on after an unknown key.
        return 0;
    }
    Ccometcfile* CreateChild(std::int32_t, int*, int* ownership) override {
        *ownership = 0;
        // The test object owns its child: a new child replaces the old one, and the destructor
        // deletes the last.
        delete m_child;
        m_child = new TestEtcFile(1, m_depth + 1);
        return m_child;
    }

    std::vector<std::string> log;
    TestEtcFile* m_child = nullptr;
    int m_depth;
};

TEST(KeywordFile, ValuesListsRawBytesAndChildren) {
    // The explicit length of 7 keeps the zero byte and the "e" after it; the line break inside
    // shows that raw data is taken by size, not by line.
    const std::string bytes("ab\ncd\0e", 7);
    const std::string path =
        TestFile("etc.ini", "# settings\n\nNAME=a=b\ncount=-12x\nscale= 2.5\nflag=True\nflag=off\nlist={\n=Century\n"
                            "# inside\nbare\n=Arial\n}\nraw=\nsize=7\n" + bytes + "\n}\nunknown=1\nname =x\n"
                            "child={\nname= inner\n}\nnumbers={\n=1\n=2\n}\n}\nname=never\n");
    // Without trim, "name =x" keeps the blank in its key and is logged as unknown, while "NAME"
    // matches because case is ignored.
    TestEtcFile file(0);
    ASSERT_EQ(file.ReadFile(path.c_str(), 1), 0);
    // List items are numbered from 0, and "bare", having no separator, is an empty item 1. The
    // comment inside the list takes no number. "name=never" is missing because the lone "}" before
    // it ends the reading.
    EXPECT_EQ(file.log, (std::vector<std::string>{"1:0=a=b", "3:0=-12", "6:0=2.500000", "12:0=1", "12:0=0",
                                                  "2:0=Century", "2:1=", "2:2=Arial", "5:7=" + bytes, "?unknown",
                                                  "?name ", "4:0=1", "4:1=2"}));
    ASSERT_NE(file.m_child, nullptr);
    // The child logs its own values, so "inner" appears here and not in the parent's log.
    EXPECT_EQ(file.m_child->log, (std::vector<std::string>{"1:0= inner"}));

    TestEtcFile trimmed(1);
    ASSERT_EQ(trimmed.ReadFile(TestFile("trim.ini", "  name =x\n").c_str(), 1), 0);
    // With trim the same kind of padded key is recognised.
    EXPECT_EQ(trimmed.log, (std::vector<std::string>{"1:0=x"}));
}

TEST(KeywordFile, MissingEmptyAndFaultyFiles) {
    TestEtcFile optional(0);
    // The second argument decides about a missing file: with 0 it is no error and leaves no error
    // number, with 1 it gives -20.
    EXPECT_EQ(optional.ReadFile("/nonexistent/brennick.ini", 0), 0);
    EXPECT_EQ(comerr_getno(), 0);
    EXPECT_TRUE(optional.log.empty());
    TestEtcFile required(0);
    EXPECT_EQ(required.ReadFile("/nonexistent/brennick.ini", 1), -20);
    TestEtcFile empty(0);
    EXPECT_EQ(empty.ReadFile(TestFile("empty.ini", "# only\n\n").c_str(), 1), 0);

    struct Case {
        const char* name;
        std::string text;
        int expected;
    } cases[] = {
        {"open_list.ini", "list={\n=a\n", -21},
        {"no_size.ini", "raw=\nlength=3\nabc\n}\n", -21},
        {"short_raw.ini", "raw=\nsize=100\nabc\n}\n", -21},
        {"huge_raw.ini", "raw=\nsize=2147483647\nabc\n}\n", -21},
        {"negative_raw.ini", "raw=\nsize=-1\n}\n", -21},
        {"raw_open.ini", "raw=\nsize=1\nx\n", -21},
        {"bad_type.ini", "bad=1\n", -200},
    };
    // Broken structure and impossible raw sizes give -21; only the unknown value type gives -200.
    // A fresh reader for each case keeps the results apart.
    for (const Case& c : cases) {
        TestEtcFile file(0);
        EXPECT_EQ(file.ReadFile(TestFile(c.name, c.text).c_str(), 1), c.expected) << c.name;
    }
    // The items of a list read before the fault were already handed over.
    TestEtcFile partial(0);
    EXPECT_EQ(partial.ReadFile(TestFile("partial.ini", "list={\n=a\n").c_str(), 1), -21);
    EXPECT_EQ(partial.log, (std::vector<std::string>{"2:0=a"}));

    // Blocks nested without end are refused, not followed down the stack.
    std::string deep;
    // None of the 10000 blocks is closed.
    for (int i = 0; i < 10000; ++i) deep += "child={\n";
    TestEtcFile nested(1);
    EXPECT_EQ(nested.ReadFile(TestFile("deep.ini", deep).c_str(), 1), -21);
}

TEST(KeyValueList, FirstOfEqualKeys) {
    Ccomlkeylvallist list;
    EXPECT_EQ(list.Find(1), nullptr);
    Ccomlkeylval* first = list.Add(1, 10);
    // The second Add with key 1 neither replaces nor hides the first: Find still returns the entry
    // with value 10.
    list.Add(1, 20);
    EXPECT_EQ(list.Find(1), first);
    EXPECT_EQ(list.Find(1)->value, 10);
}

}  // namespace
