#include "cad/converters/pdf/pdf_read_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"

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

// The chunks that come with their numbers are those of split mode, and the numbers are
// those the number lists read from them, to the bit, for both rules: plain operand runs,
// every separator, and the forms that take the ordinary way (exponents, long numbers,
// number words, strings, names, a stray "e", high bytes, operands alone on their line,
// the stream's end, a chunk past the capacity).
TEST(PdfReadLine, ChunksWithTheirNumbersAreThoseOfSplitMode) {
    using namespace std::string_literals;
    std::string pastCapacity;
    while (pastCapacity.size() < 4200) pastCapacity += "7 ";
    const struct {
        std::string text;
        int read;  // chunks that come with their numbers under the ordinary rules
    } cases[] = {
        {"10 20 m\n1 0 0 1 10 20 cm\n417.25 -842.25 l S", 3},
        {"-0.5 .5 5. +3 +-2 -.5 0 re\n", 1},
        {"1,2 m 1 , 2 m 1,, 2 m 1 ,2m\n", 3},
        {"1  2 m 1 \t2 m 1-2 m 12m 1 2 E 1 2 * m 1 2 ,m\n", 6},
        {"1\t2 \0 3\f4 5 6 c\n"s, 1},
        {"1.5e-3 2 Td 1E5 Td 1e5 m 2 e m\n", 1},
        {"12345678901234567 1 m 9007199254740993 0 m 123456789012345.6 1 m 0.0000000000000000000001 2 m\n", 1},
        {"1 2 nan l 1 2 inf l 1 2 n 1 2 N 1 2 i 3 4 I\n", 0},
        {"1 2 (x) Tj 3 /F1 Tf 1 2 [3] 0 d 4 5 <41> Tj\n", 1},
        {"1 2 \xe9 m 1..2 m - 1 m . m 5 T* 1 2 m*\n", 3},
        {"10 20\nm\n10 20", 0},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 re\n", 1},
        {pastCapacity + "m\n4 4 l\n", 1},
    };
    for (const auto& c : cases) {
        for (int producer : {0, CQoPDFReadLine::kGhostscriptProducer}) {
            SCOPED_TRACE(testing::Message() << producer << " " << c.text.substr(0, 60));
            // Split mode's chunks by their length, zero bytes among them.
            Strings want;
            CQoPDFReadLine split(c.text.data(), c.text.data() + c.text.size(), producer);
            while (const char* chunk = split.ReadLine(1)) {
                std::uint16_t len = 0;
                std::memcpy(&len, chunk - 4, 2);
                want.emplace_back(chunk, len);
            }
            CQoPDFReadLine reader(c.text.data(), c.text.data() + c.text.size(), producer);
            Strings got;
            int read = 0;
            std::vector<double> numbers;
            for (;;) {
                bool numbersRead = true;
                const std::string_view chunk = reader.ReadChunk(numbers, &numbersRead);
                if (chunk.data() == nullptr) break;
                got.emplace_back(chunk);
                if (!numbersRead) continue;
                ++read;
                std::vector<double> listed;
                CQoWendle::ParseNumbers(chunk.data(), chunk.data() + chunk.size(), listed);
                ASSERT_EQ(numbers.size(), listed.size()) << chunk;
                for (std::size_t i = 0; i < listed.size(); ++i)
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(numbers[i]), std::bit_cast<std::uint64_t>(listed[i])) << chunk;
            }
            EXPECT_EQ(got, want);
            if (producer == 0) { EXPECT_EQ(read, c.read); }
        }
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
