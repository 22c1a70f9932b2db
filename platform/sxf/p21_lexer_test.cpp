/*
 * Checks the lexer and the entity reader on short inputs and on a whole STEP file. Kinds() turns a
 * token stream into one string, so a table row can compare kinds and texts at once. The entity
 * tests run several reads on one lexer, as each continues where the last one stopped.
 */
#include "platform/sxf/p21_lexer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace platform::sxf {
namespace {

std::string Kinds(std::string_view input) {
    P21Lexer lexer(input);
    std::string out;
    for (Token t = lexer.Next(); t.kind != TokenKind::End; t = lexer.Next()) {
        // Indexed by the value of TokenKind, so the names must stay in the order of the enum, with
        // one for each kind.
        static const char* kNames[] = {"end", "error", "kw",  "#",    "@",   "int", "real",
                                       "str", "enum",  "bin", "$",    "*",   "comment",
                                       "(",   ")",     ",",   ";",    "="};
        out += kNames[static_cast<int>(t.kind)];
        out += "[" + std::string(t.text) + "] ";
        if (t.kind == TokenKind::Error) break;
    }
    return out;
}

TEST(P21LexerTest, Tokens) {
    // The rows cover the choices that need a look ahead: a hyphen inside a keyword, a sign before
    // digits, a doubled quote, a comment across a line end, and a CP932 character whose second
    // byte is a backslash.
    const std::pair<const char*, const char*> cases[] = {
        {"ISO-10303-21;", "kw[ISO-10303-21] ;[;] "},
        {"#12=LINE('',#3,$);", "#[#12] =[=] kw[LINE] ([(] str[] ,[,] #[#3] ,[,] $[$] )[)] ;[;] "},
        {"(1.,-0.5E-3,+7,2)", "([(] real[1.] ,[,] real[-0.5E-3] ,[,] int[+7] ,[,] int[2] )[)] "},
        {"'it''s' .T. \"0AF\" * @4 !USER", "str[it''s] enum[T] bin[0AF] *[*] @[@4] kw[!USER] "},
        {"/* a */ A /* b\r\n c */ B", "kw[A] kw[B] "},
        {"'\x95\x5C'", "str[\x95\x5C] "},
        {"'open", "error[文字列が閉じていません] "},
        {"/* open", "error[コメントが閉じていません] "},
        {"1.5E", "error[指数が正しくありません] "},
        {"# 1", "error[インスタンス名に番号がありません] "},
        {"?", "error[使えない文字があります] "},
    };
    for (const auto& [input, tokens] : cases) EXPECT_EQ(Kinds(input), tokens) << input;
}

TEST(P21LexerTest, EntitiesAndTheirFaults) {
    // Four reads on one lexer: a complex instance, a simple one, the section end, and an entity
    // broken by a semicolon inside its list.
    P21Lexer lexer("#10=(A((1,2))B('x'));#11=C($);ENDSEC;#12=D(;");
    P21Entity entity;
    std::string error;
    std::size_t at = 0;
    ASSERT_EQ(ReadP21Entity(lexer, true, entity, error, at), P21ReadResult::Entity);
    EXPECT_EQ(entity.id, 10);
    EXPECT_EQ(entity.name, "");
    std::string flat;
    // Text and depth are joined, so "13" is the value 1 at depth 3. Both parentheses around "1,2"
    // show depth 2, and the outermost pair and the comma do not appear.
    for (const P21Param& p : entity.params) flat += std::string(p.token.text) + std::to_string(p.depth) + " ";
    EXPECT_EQ(flat, "A1 (1 (2 13 23 )2 )1 B1 (1 x2 )1 ");
    ASSERT_EQ(ReadP21Entity(lexer, true, entity, error, at), P21ReadResult::Entity);
    EXPECT_EQ(entity.name, "C");
    EXPECT_EQ(ReadP21Entity(lexer, true, entity, error, at), P21ReadResult::SectionEnd);
    EXPECT_EQ(ReadP21Entity(lexer, true, entity, error, at), P21ReadResult::Error);
    EXPECT_EQ(error, "エンティティが閉じていません");

    // Each row breaks off at a different step of the reader, so the message tells which check
    // stopped it.
    const std::pair<const char*, const char*> faults[] = {
        {"#1=A(", "エンティティが閉じていません"},
        {"#1 A();", "\"=\" がありません"},
        {"#99999999999=A();", "インスタンス番号が大きすぎます"},
        {"#1=A()", "\";\" がありません"},
        {"A();", "インスタンス名がありません"},
    };
    for (const auto& [input, message] : faults) {
        P21Lexer l(input);
        EXPECT_EQ(ReadP21Entity(l, true, entity, error, at), P21ReadResult::Error) << input;
        EXPECT_EQ(error, message) << input;
    }
}

// A STEP file written by another program's STEP writer (testdata/make_occt_step.tcl)
// reads entity by entity to its end.
TEST(P21LexerTest, StepFileOfAnotherWriterTokenisesCleanly) {
    // Opened as binary so that line ends reach the lexer unchanged.
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/occt_box.step", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // Must outlive the lexer and the entity, which hold views into it.
    const std::string bytes = s.str();
    ASSERT_FALSE(bytes.empty());
    P21Lexer lexer(bytes);
    // Takes a keyword and its semicolon. The second token is read only if the first matched.
    // ReadP21Entity handles ENDSEC itself, but the other section words have to be consumed here
    // before the entity loops.
    auto keyword = [&](const char* word) {
        const Token t = lexer.Next();
        return t.kind == TokenKind::Keyword && t.text == word && lexer.Next().kind == TokenKind::Semicolon;
    };
    ASSERT_TRUE(keyword("ISO-10303-21"));
    ASSERT_TRUE(keyword("HEADER"));
    P21Entity entity;
    std::string error;
    std::size_t at = 0;
    int headers = 0;
    // Kept outside the loop because the value that ends it matters: SectionEnd is a full read,
    // Error a stop on the way.
    P21ReadResult r;
    while ((r = ReadP21Entity(lexer, false, entity, error, at)) == P21ReadResult::Entity) ++headers;
    ASSERT_EQ(r, P21ReadResult::SectionEnd) << error << " at " << at;
    EXPECT_EQ(headers, 3);
    ASSERT_TRUE(keyword("DATA"));
    std::int64_t count = 0, last = 0;
    while ((r = ReadP21Entity(lexer, true, entity, error, at)) == P21ReadResult::Entity) {
        ++count;
        last = entity.id;
    }
    ASSERT_EQ(r, P21ReadResult::SectionEnd) << error << " at " << at;
    EXPECT_EQ(count, 350);
    // The last instance carries the same number as the count, so a reader that dropped an instance
    // would fail one of the two checks.
    EXPECT_EQ(last, 350);
    ASSERT_TRUE(keyword("END-ISO-10303-21"));
    EXPECT_EQ(lexer.Next().kind, TokenKind::End);
}

}  // namespace
}  // namespace platform::sxf
