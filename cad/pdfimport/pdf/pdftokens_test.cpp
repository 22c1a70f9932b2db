/*
 * Checks how the file tokenizer and the content-stream tokenizer cut bytes into tokens, and what
 * state the file tokenizer keeps while it does so. Two helpers run a tokenizer over a string until
 * it stops and collect the tokens, which the table test compares with fixed lists. The other tests
 * drive an input directly and look at nesting, header text, position, error codes and snapshots.
 * Each test builds its own source, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfinput.h"

namespace {

// The tokens of the file tokenizer until the end, each with the lexical mode that read it.
std::vector<std::string> FileTokens(const std::string& bytes, int* lastError = nullptr, int keepWhiteSpace = 0) {
    Cpdfmemsource source(bytes);
    Cpdfinput input(&source);
    std::vector<std::string> tokens;
    // The bound turns a tokenizer that no longer advances into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 1000; ++guard) {
        int error = 0, length = 0;
        const char* token = input.GetToken(&error, &length, keepWhiteSpace);
        // Stored before the stop test, so that the caller also sees the code that ended the loop,
        // such as -23.
        if (lastError != nullptr) *lastError = error;
        if (token == nullptr || error < 0) break;
        if (length > 0) tokens.emplace_back(token, static_cast<std::size_t>(length));
    }
    return tokens;
}

std::vector<std::string> ContentTokens(const std::string& bytes) {
    Cpdfcontentread reader;
    reader.SetData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    std::vector<std::string> tokens;
    for (int guard = 0; guard < 1000; ++guard) {
        int error = 0, length = 0;
        const char* token = reader.GetToken(&error, &length);
        // Here a null or empty token alone ends the loop; the error code is not looked at.
        if (token == nullptr || length == 0) break;
        tokens.emplace_back(token, static_cast<std::size_t>(length));
    }
    return tokens;
}

using Tokens = std::vector<std::string>;

// The file tokenizer joins a reference or object header into one token with single blanks, but
// only if the keyword ends there: "12 0 Rx" stays three tokens. It hands out a string as
// delimiters and body pieces, each line feed closing a piece, while the content tokenizer returns
// the string whole.
TEST(PdfTokens, FileAndContentTokenizersSplitAsTheReadersExpect) {
    struct Case {
        int content;  // 0 the file tokenizer, 1 the content tokenizer
        const char* bytes;
        Tokens tokens;
    } cases[] = {
        {0, "12 0 R ", {"12 0 R"}},
        {0, "12 0 R/X", {"12 0 R", "/X"}},
        {0, "12 0 Rx ", {"12", "0", "Rx"}},
        {0, "12 0 obj<</A 1>>", {"12 0 obj", "<<", "/A", "1", ">>"}},
        {0, "12\t0\nobj ", {"12 0 obj"}},
        {0, "1 % note\n 0 R ", {"1 0 R"}},
        {0, "/Name(x)", {"/Name", "(", "x", ")"}},
        {0, "/A/B ", {"/A", "/B"}},
        {0, "<>", {"<", ">"}},
        {0, "<4142>", {"<", "4142", ">"}},
        {0, "(a\nb)", {"(", "a\n", "b", ")"}},
        {0, "(a(b)c)", {"(", "a(b)c", ")"}},
        {0, "((x))", {"(", "(x)", ")"}},
        {0, "(a(\nb))", {"(", "a(\n", "b)", ")"}},
        {0, "(a\n(b))", {"(", "a\n", "(b)", ")"}},
        {0, "[1 2 3]", {"[", "1", "2", "3", "]"}},
        {0, "[1 0 R 2 0 R]", {"[", "1 0 R", "2 0 R", "]"}},
        {0, "[/A/B]", {"[", "/A", "/B", "]"}},
        {0, "1 2 3 ", {"1", "2", "3"}},
        {0, ".5 +5 ", {".5", "+5"}},
        {1, "0 0 m 10 10 l S", {"0", "0", "m", "10", "10", "l", "S"}},
        {1, "(a (b) \\) c) Tj", {"(a (b) \\) c)", "Tj"}},
        {1, "/A/B[(x)<<", {"/A", "/B", "[", "(x)", "<<"}},
        {1, "<48 65> >> <<", {"<48 65>", ">>", "<<"}},
        {1, "(a\r\nb)", {"(a\nb)"}},
        {1, "(a\\\r\nb)", {"(a\\\r\nb)"}},
        {1, "(100%) % a comment\nx", {"(100%)", "x"}},
        {1, "<41\n42>", {"<4142>"}},
        {1, "(ab\\\\) Tj", {"(ab\\\\)", "Tj"}},
        {1, "(ab\\(c) Tj", {"(ab\\(c)", "Tj"}},
        // A delimiter ends a hexadecimal string's token; "%" does not start a comment there.
        {1, "<4%1(>) Tj", {"<4%1", "(>)", "Tj"}},
        {1, "<41/42> x", {"<41", "/42>", "x"}},
        {1, "<41[>", {"<41", "[", ">"}},
        {1, "<41<</A", {"<41", "<<", "/A"}},
    };
    for (const Case& c : cases) {
        const Tokens got = c.content ? ContentTokens(c.bytes) : FileTokens(c.bytes);
        EXPECT_EQ(got, c.tokens) << (c.content ? "content: " : "file: ") << c.bytes;
    }
}

TEST(PdfTokens, LevelsHeaderTextAndTheEndOfData) {
    Cpdfmemsource source("7   0 obj << /A [1 2] >> endobj");
    Cpdfinput input(&source);
    int error = 0, length = 0;
    EXPECT_STREQ(input.GetToken(&error, &length, 0), "7 0 obj");  // repeated white space is stepped over
    EXPECT_EQ(input.GetInObject(), 1);
    // The header text keeps the blank after each number and leaves out the keyword.
    EXPECT_STREQ(input.GetHeaderText(), "7 0 ");
    input.GetToken(&error, &length, 0);
    EXPECT_EQ(input.GetDictLevel(), 1);
    // Seven tokens are left, from "/A" to "endobj", so eight rounds are enough to reach the end.
    for (int i = 0; i < 8 && input.GetNextKind() != 0; ++i) input.GetToken(&error, &length, 0);
    EXPECT_EQ(input.GetDictLevel(), 0);
    EXPECT_EQ(input.GetInObject(), 0);
    // At the end: -9998 with an empty token, again and again.
    for (int i = 0; i < 2; ++i) {
        const char* token = input.GetToken(&error, &length, 0);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(error, -9998);
        EXPECT_STREQ(token, "");
    }
}

TEST(PdfTokens, TheHeaderTextIsBoundAndLongTokensFail) {
    // Header white space kept beyond the 64-byte field is cut, not copied past it.
    const std::string header = "5" + std::string(200, ' ') + "0 obj ";
    Cpdfmemsource source(header);
    Cpdfinput input(&source);
    int error = 0, length = 0;
    // The last argument keeps the white space, so the header would be 1 + 200 + 2 = 203
    // characters; 63 and the closing NUL fill the field.
    ASSERT_NE(input.GetToken(&error, &length, 1), nullptr);
    EXPECT_EQ(input.GetInObject(), 1);
    EXPECT_EQ(std::string(input.GetHeaderText()).size(), 63u);

    int last = 0;
    FileTokens("/" + std::string(Cpdfinput::kMaxToken + 10, 'a') + " ", &last);
    EXPECT_EQ(last, -23);
    // A "<" inside a hexadecimal string is an error here, whereas the content tokenizer just ends
    // the token at it.
    FileTokens("<41<42>", &last);
    EXPECT_EQ(last, -23);
}

TEST(PdfTokens, StreamKeywordLeavesThePositionAtTheData) {
    struct {
        const char* bytes;
        // The keyword takes 6 bytes; CR LF counts as one line end and gives 8, a lone LF or CR
        // gives 7.
        std::int64_t position;
    } cases[] = {{"stream\r\nDATA", 8}, {"stream\nDATA", 7}, {"stream\rDATA", 7}};
    for (const auto& c : cases) {
        Cpdfmemsource source(c.bytes);
        Cpdfinput input(&source);
        int error = 0, length = 0;
        EXPECT_STREQ(input.GetToken(&error, &length, 0), "stream");
        // Starts at a value no case expects, so a Tell that stores nothing is noticed.
        std::int64_t at = -1;
        input.Tell(&at);
        EXPECT_EQ(at, c.position) << c.bytes;
    }
}

TEST(PdfTokens, ReadWordStepsOnAtEveryDelimiter) {
    Cpdfmemsource source("ab<<cd  \r\nstartxref");
    Cpdfinput input(&source);
    std::vector<std::string> words;
    // Empty words are expected in the middle of the data, so only GetNextKind can tell the end.
    for (int guard = 0; guard < 20 && input.GetNextKind() != 0; ++guard) {
        int error = 0;
        words.emplace_back(input.ReadWord(&error));
    }
    EXPECT_EQ(words, (std::vector<std::string>{"ab", "", "", "cd", "", "startxref"}));
}

TEST(PdfTokens, SnapshotsRestoreTheWholeState) {
    Cpdfmemsource source("<< /A [ 1 2 ] /B (x) >>");
    Cpdfinput input(&source);
    int error = 0, length = 0;
    input.GetToken(&error, &length, 0);
    input.GetToken(&error, &length, 0);
    Cpdfreadsts snapshot;
    input.SaveState(&snapshot);
    const std::vector<std::string> first = [&] {
        std::vector<std::string> v;
        // The six tokens run from "[" to the "(" of the string, so the restore below must also
        // lead back out of a string.
        for (int i = 0; i < 6; ++i) v.emplace_back(input.GetToken(&error, &length, 0));
        return v;
    }();
    input.RestoreState(&snapshot);
    for (const std::string& t : first) EXPECT_EQ(input.GetToken(&error, &length, 0), t);
    // The closing ">>" is not among the tokens read again, so the dictionary is still open.
    EXPECT_EQ(input.GetDictLevel(), 1);
}

}  // namespace
