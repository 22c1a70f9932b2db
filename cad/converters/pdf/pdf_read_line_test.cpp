#include "cad/converters/pdf/pdf_read_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Chunks(const std::string& text, int split, int producer = 0) {
    CQoPDFReadLine reader(text.data(), text.data() + text.size(), producer);
    std::vector<std::string> out;
    while (const char* chunk = reader.ReadLine(split)) {
        std::uint16_t len = 0;
        std::memcpy(&len, chunk - 4, 2);
        EXPECT_EQ(len, std::strlen(chunk));
        out.emplace_back(chunk, len);
    }
    return out;
}

using Strings = std::vector<std::string>;

// A text and the chunks that split mode cuts it into.
struct ChunkCase {
    std::string text;
    Strings chunks;
};

TEST(PdfReadLine, SplitModeChunks) {
    ChunkCase cases[] = {
        {"q 1 0 0 1 10 20 cm BT\n", {"q", "1 0 0 1 10 20 cm", "BT"}},
        {"[3 2 1] 0 d\n", {"[3 2 1] 0 d"}},
        {"(abc)Tj (def) Tj\n", {"(abc)Tj", "(def) Tj"}},
        {"/F1 12 Tf\n", {"/F1 12 Tf"}},
        {"1.5e-3 2 Td\n", {"1.5e-3 2 Td"}},
        {"/P <</MCID 0>> BDC\n", {"/P <</MCID 0>>", "BDC"}},
        {"/GS1 gs /Im1 Do\n", {"/GS1 gs", "/Im1 Do"}},
        {"/OC /oc1 BDC\n", {"/OC /oc1 BDC"}},
        {"   \t \r\n0 0 m\r\n10 0 l S", {"0 0 m", "10 0 l", "S"}},
        {"f* W* n T*\n", {"f*", "W*", "n", "T*"}},
        // Operands on a line of their own come as a chunk without an operator.
        {"10 20\nm\n", {"10 20", "m"}},
        {"(a)Tj\n", {"(a)Tj"}},
    };
    for (const ChunkCase& c : cases) EXPECT_EQ(Chunks(c.text, 1), c.chunks) << c.text;
}

// The operator search passes over operands in blocks of sixteen bytes while that many are
// left in the stream: each text is followed by a longer line, so that the bytes that
// matter (those on either side of the letters in the code table, exponents, high bytes,
// strings and line ends) are met inside a block.
TEST(PdfReadLine, SplitModeOverLongOperandRuns) {
    const std::string tail = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 m\n";
    ChunkCase cases[] = {
        {"100.25 200.5 300.75 400.125 500 600 cm\n", {"100.25 200.5 300.75 400.125 500 600 cm"}},
        {"1.5e-3 2.5e+4 3.25e1 4.0e0 Td\n", {"1.5e-3 2.5e+4 3.25e1 4.0e0 Td"}},
        // A capital E is no exponent: it ends the chunk as an operator.
        {"12345678901234567 1E5 Td\n", {"12345678901234567 1E", "5 Td"}},
        {"0 0 \x85\xa0\xe9\xff 1 2 3 4 5 l\n", {"0 0 \x85\xa0\xe9\xff 1 2 3 4 5 l"}},
        {"1 @ [ ` { | } ~ 2 3 4 5 6 l\n", {"1 @ [ ` { | } ~ 2 3 4 5 6 l"}},
        {"1 2 3 4 5 6 7 8 9 Z 5 l\n", {"1 2 3 4 5 6 7 8 9 Z", "5 l"}},
        {"1 2 3 4 5 6 7 8 9 z 5 l\n", {"1 2 3 4 5 6 7 8 9 z", "5 l"}},
        {"1 2 3 4 5 6 7 8 9 A 5 l\n", {"1 2 3 4 5 6 7 8 9 A", "5 l"}},
        {"1 2 3 4 5 6 7 8 9 a 5 l\n", {"1 2 3 4 5 6 7 8 9 a", "5 l"}},
        {"1 2 3 4 5 6 7 8 9 (Tx) 10 Tj\n", {"1 2 3 4 5 6 7 8 9 (Tx) 10 Tj"}},
        {"1 2 3 4 5 6 7 8 9 10\n11 12 m\n", {"1 2 3 4 5 6 7 8 9 10", "11 12 m"}},
        {"1 2 3 4 5 6 7 8 9 10\r11 12 m\n", {"1 2 3 4 5 6 7 8 9 10", "11 12 m"}},
        {"1E5 Td\n", {"1E", "5 Td"}},
        {"(x\ny) Tj\n", {"(x", "y", ") Tj"}},
    };
    for (ChunkCase& c : cases) {
        c.chunks.push_back(tail.substr(0, tail.size() - 1));
        EXPECT_EQ(Chunks(c.text + tail, 1), c.chunks) << c.text;
    }
}

TEST(PdfReadLine, LineModeGivesWholeLines) {
    EXPECT_EQ(Chunks("q 1 0 0 1 10 20 cm BT\n  \n(x) Tj  \r\nET", 0),
              (Strings{"q 1 0 0 1 10 20 cm BT", "(x) Tj", "ET"}));
}

TEST(PdfReadLine, GhostscriptStringsKeepRawLineEnds) {
    const std::string text = "(a\nb) Tj\n";
    EXPECT_EQ(Chunks(text, 1, CQoPDFReadLine::kGhostscriptProducer),
              (Strings{"(a\\012b) Tj"}));
    // Under the ordinary rules the line, and with it the chunk, ends at the raw byte; the
    // rest reads as the operator b and a stray string.
    EXPECT_EQ(Chunks(text, 1), (Strings{"(a", "b", ") Tj"}));
}

TEST(PdfReadLine, LongChunksAreCutAtCapacity) {
    const std::string text = "(" + std::string(5000, 'x') + ") Tj\nS\n";
    const Strings chunks = Chunks(text, 1);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 4096u);
    EXPECT_EQ(chunks[1], "S");
    // An escape that would pass the capacity is left out whole: "(" and 1023 of them.
    const std::string gs = "(" + std::string(2000, '\x01') + ") Tj\n";
    const Strings g = Chunks(gs, 1, CQoPDFReadLine::kGhostscriptProducer);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].size(), 1u + 1023u * 4u);
    EXPECT_EQ(g[0].substr(g[0].size() - 4), "\\001");
}

TEST(PdfReadLine, NestedStreamsResumeAfterThePush) {
    const std::string page = "q /Fm1 Do Q\n";
    const std::string form = "0 0 m\n5 5 l S\n";
    CQoPDFReadLine reader(page.data(), page.data() + page.size(), 0);
    EXPECT_STREQ(reader.ReadLine(1), "q");
    EXPECT_STREQ(reader.ReadLine(1), "/Fm1 Do");
    EXPECT_EQ(reader.PushStream(form.data(), form.data() + form.size(), "Fm1"), 1);
    EXPECT_STREQ(reader.Current().name, "Fm1");
    Strings inner;
    while (const char* c = reader.ReadLine(1)) inner.emplace_back(c);
    EXPECT_EQ(inner, (Strings{"0 0 m", "5 5 l", "S"}));
    EXPECT_EQ(reader.PopStream(), 0);
    EXPECT_STREQ(reader.ReadLine(1), "Q");
    EXPECT_EQ(reader.ReadLine(1), nullptr);
    EXPECT_EQ(reader.PopStream(), 0);  // an empty stack changes nothing
}

TEST(PdfReadLine, Progress) {
    const std::string text = "0 0 m\n";
    CQoPDFReadLine reader(text.data(), text.data() + text.size(), 0);
    EXPECT_DOUBLE_EQ(reader.GetProgress(), 0.0);
    ASSERT_NE(reader.ReadLine(0), nullptr);
    EXPECT_DOUBLE_EQ(reader.GetProgress(), 1.0);
    EXPECT_EQ(reader.ReadLine(0), nullptr);
    EXPECT_DOUBLE_EQ(reader.GetProgress(), 0.0);
}

}  // namespace
