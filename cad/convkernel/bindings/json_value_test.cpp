#include "cad/convkernel/bindings/json_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "cad/convkernel/base/convkernel_testing.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

JsonValue Parse(const std::string& text) {
    JsonValue value;
    const std::string error = ParseJson(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(error, "") << text;
    return value;
}

std::string ErrorOf(const std::string& text) {
    JsonValue value;
    return ParseJson(text.data(), text.data() + text.size(), value);
}

// Python's json reads the (UTF-8) file and writes its value in one canonical form (every
// number as a float, as the values hold doubles).
std::string PythonCanonical(const std::string& utf8Text) {
    platform::files::TestFolder folder("json");
    const std::string path = folder.path() + "/in.json";
    convkernel_testing::WriteBytes(path, utf8Text);
    const std::string command =
        "/usr/bin/python3 -c 'import json,sys\n"
        "v=json.load(open(sys.argv[1],encoding=\"utf-8\"),parse_int=float)\n"
        "sys.stdout.write(json.dumps(v,sort_keys=True,ensure_ascii=True,separators=(\",\",\":\")))' " +
        path;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << utf8Text;
    return out;
}

TEST(JsonValue, ReadsAsPythonReadsAndWritesWhatPythonReadsBack) {
    // CP932 texts: what we read, written again and given to Python, must be the value
    // Python reads from the original.
    const char* cases[] = {
        R"({"a":"\"\\\/\b\f\n\r\t","b":[1,2.5,-3e2,0.1,true,false,null]})",
        R"(["\u3042\u8868","\ud83d\ude00x"])",  // あ表, and a pair beyond the BMP
        R"({"a":1,"b":{"c":[]},"a":2})",       // the later key wins
        "{\"表\":\"ソ表\\u005c\",\"k\":\"\\u0041\\u00a7\"}",
        R"([2147483647,10,0.5,1e-7,123456789012345678])",
        "  \r\n\t[ { } , [ ] , \"\" ]  ",
    };
    for (const char* text : cases) {
        JsonValue value;
        const std::string input(text);
        const std::string error = ParseJson(input.data(), input.data() + input.size(), value);
        const std::string expected = PythonCanonical(platform::text::ToUtf8(input));
        if (input.find("ud83d") != std::string::npos) {
            // U+1F600 has no CP932 form: an error, where Python reads it.
            EXPECT_NE(error, "");
            continue;
        }
        ASSERT_EQ(error, "") << text;
        EXPECT_EQ(PythonCanonical(platform::text::ToUtf8(value.Serialize())), expected) << text;
    }
}

TEST(JsonValue, WritesNumbersCompactlyAndKeysInByteOrder) {
    struct Case {
        double number;
        const char* text;
    } numbers[] = {{2147483647, "2147483647"}, {10, "10"}, {0.5, "0.5"}, {0.1, "0.10000000000000001"},
                   {-3, "-3"},                 {1e300, "1.0000000000000001e+300"}};
    for (const Case& c : numbers) EXPECT_EQ(JsonValue(c.number).Serialize(), c.text);
    JsonObject object{{"b", JsonValue(1)}, {"A", JsonValue(2)}, {"a", JsonValue(3)}};
    EXPECT_EQ(JsonValue(object).Serialize(), R"({"A":2,"a":3,"b":1})");
    // The trail byte 0x5C of 表 stays one byte; controls and DEL are escaped.
    EXPECT_EQ(JsonValue(std::string("表/\x01\x7f")).Serialize(), "\"表\\/\\u0001\\u007f\"");
    EXPECT_EQ(Parse("\"表\"").GetString(), "\x95\x5c");
    EXPECT_EQ(Parse(R"("\u3042")").GetString(), "\x82\xa0");  // あ in CP932, not UTF-8
}

TEST(JsonValue, BrokenTextsFailWithTheLineAndTheRestOfIt) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "syntax error at line 1 near: "},
        {"[1,\n  2,,3]\nnext", "syntax error at line 2 near: ,3]"},
        {"1.2.3", "syntax error at line 1 near: "},
        {"-", "syntax error at line 1 near: "},
        {"\"\\ud800\"", "syntax error at line 1 near: \""},
        {"\"\\udc00\"", "syntax error at line 1 near: \""},
        {"\"\\x\"", "syntax error at line 1 near: x\""},
        {"tru", "syntax error at line 1 near: "},
        {"\"a\tb\"", "syntax error at line 1 near: b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
    EXPECT_EQ(Parse("01").GetNumber(), 1);
    // The first complete value ends the reading.
    const std::string text = "{}xyz";
    JsonValue value;
    const char* stop = nullptr;
    EXPECT_EQ(ParseJson(text.data(), text.data() + text.size(), value, &stop), "");
    EXPECT_EQ(stop, text.data() + 2);
}

TEST(JsonValue, ALeadByteBeforeTheClosingQuoteIsAnError) {
    // Taking the quotation mark as the trail byte would run the string on into the next
    // member, swallowing it.
    EXPECT_NE(ErrorOf("[\"a\x95\",\"b\"]"), "");
    EXPECT_NE(ErrorOf("\"a\x95"), "");
    EXPECT_EQ(Parse("[\"a\x95\\\"]").GetArray()[0].GetString(), "a\x95\\");  // 0x5C is a trail
}

TEST(JsonValue, KindErrorsAndOverflowRaise) {
    JsonValue number(1.5);
    EXPECT_THROW(number.GetString(), std::runtime_error);
    EXPECT_THROW(number.Contains("a"), std::runtime_error);
    EXPECT_THROW(JsonValue(1.0 / 0.0), std::overflow_error);
    JsonValue value;
    const std::string huge = "[1e999]";
    EXPECT_THROW(ParseJson(huge.data(), huge.data() + huge.size(), value), std::overflow_error);
    JsonValue object(JsonObject{});
    EXPECT_FALSE(object.Contains("x"));
    EXPECT_TRUE(object["x"].IsNull());  // inserted
    EXPECT_TRUE(object.Contains("x"));
}

TEST(JsonValue, DeepNestingIsRefusedNotRecursedInto) {
    const std::string deep(100000, '[');
    EXPECT_NE(ErrorOf(deep), "");
    std::string ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_EQ(ErrorOf(ok), "");
}

}  // namespace
