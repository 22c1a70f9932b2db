#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdffunction.h"

namespace {

// The function object 2 of a document whose other objects are given too; the outputs for
// the inputs, with the result of reading and evaluating.
struct Outcome {
    int result = 0;
    std::vector<double> values;
};

Outcome Evaluated(const std::string& body, const std::vector<double>& inputs, std::map<int, std::string> more = {}) {
    more[1] = "<< /Type /Catalog >>";
    more[2] = body;
    TestPdfDocument doc(BuildPdf(more));
    Outcome out;
    if ((out.result = doc.Open()) < 0 || (out.result = doc.GotoObject(2)) < 0) return out;
    Cpdffunction f;
    f.Bind(doc.GetInput(), &doc);
    if ((out.result = f.ReadStreamKeys()) < 0) return out;
    Ccomdoubletbl in, res;
    for (double v : inputs) in.Add(v);
    out.result = f.Evaluate(&in, &res);
    for (int i = 0; i < res.GetCount(); ++i) out.values.push_back(res.GetValue(i, nullptr));
    return out;
}

std::string Stream(const std::string& dict, const std::string& data) {
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

void ExpectValues(const Outcome& got, int result, const std::vector<double>& want, const std::string& what) {
    EXPECT_EQ(got.result, result) << what;
    if (result < 0) return;
    ASSERT_EQ(got.values.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got.values[i], want[i], 1e-9) << what << " output " << i;
}

TEST(PdfFunctions, Exponential) {
    struct {
        std::string dict;
        double x;
        int result;
        std::vector<double> want;
    } cases[] = {
        {"/Domain [0 1] /C0 [0] /C1 [1] /N 2", 0.5, 0, {0.25}},
        {"/Domain [0 1] /C0 [0] /C1 [1] /N 2", 2, 0, {1}},
        {"/Domain [0 1] /N 3", 0.5, 0, {0.125}},
        {"/C0 [1 0 0.5] /C1 [0 1 0.5] /N 1", 0.25, 0, {0.75, 0.25, 0.5}},
        {"/C0 [0] /C1 [10] /N 1 /Range [0 20]", 0.5, 0, {5}},  // the range replaces [0, 1]
        {"/C0 [0 1] /C1 [1] /N 1", 0.5, -23, {}},
    };
    for (const auto& c : cases) ExpectValues(Evaluated("<< /FunctionType 2 " + c.dict + " >>", {c.x}), c.result, c.want, c.dict);
    EXPECT_TRUE(Evaluated("<< /FunctionType 2 /N 1 >>", {}).values.empty());
}

TEST(PdfFunctions, TypesNotEvaluatedAppendNothing) {
    const Outcome got = Evaluated("<< /FunctionType 1 /Domain [0 1] >>", {0.5});
    EXPECT_EQ(got.result, 0);
    EXPECT_TRUE(got.values.empty());
}

TEST(PdfFunctions, SampledAtEveryWidth) {
    // Two samples, the second the largest value of its width: x below 1 takes the first
    // (no interpolation), x = 1 the second.
    struct {
        int bits;
        std::string data;
    } widths[] = {{1, "\x40"}, {2, "\x30"}, {4, "\x0F"}, {8, std::string("\x00\xFF", 2)},
                  {12, std::string("\x00\x0F\xFF", 3)}, {16, std::string("\x00\x00\xFF\xFF", 4)},
                  {3, "\x1C"}, {24, std::string("\x00\x00\x00\xFF\xFF\xFF", 6)}};
    for (const auto& w : widths) {
        const std::string body =
            Stream("/FunctionType 0 /Domain [0 1] /Size [2] /Range [0 1] /BitsPerSample " + std::to_string(w.bits), w.data);
        const std::string what = "bits " + std::to_string(w.bits);
        ExpectValues(Evaluated(body, {0}), 0, {0}, what);
        ExpectValues(Evaluated(body, {0.99}), 0, {0}, what);
        ExpectValues(Evaluated(body, {1}), 0, {1}, what);
    }
    // Samples of no bits have no scale.
    ExpectValues(Evaluated(Stream("/FunctionType 0 /Domain [0 1] /Size [2] /Range [0 1] /BitsPerSample 0", "ab"), {1}),
                 -23, {}, "bits 0");
}

TEST(PdfFunctions, SampledTwoInputsDecodeAndBounds) {
    // 2 x 2 samples of two outputs each, 8 bits; the second decode pair maps 0..255 onto 0..10.
    const std::string data("\x00\x10\x20\x30\x40\x50\x60\xFF", 8);
    const std::string body = Stream("/FunctionType 0 /Domain [0 1 0 1] /Size [2 2] /BitsPerSample 8 "
                                    "/Range [0 255 0 10] /Decode [0 255 0 10]",
                                    data);
    ExpectValues(Evaluated(body, {1, 0}), 0, {0x20, 0x30 * 10.0 / 255}, "x0 = 1");
    ExpectValues(Evaluated(body, {1, 1}), 0, {0x60, 10}, "both 1");
    // An encode pair past the table is held at its last index, not read beyond the data.
    const std::string wide = Stream("/FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8 /Range [0 1] /Encode [0 9]",
                                    std::string("\x00\xFF", 2));
    ExpectValues(Evaluated(wide, {1}), 0, {1}, "encode beyond the table");
    // A table shorter than its size says, a missing domain, thirteen inputs: refused.
    ExpectValues(Evaluated(Stream("/FunctionType 0 /Domain [0 1] /Size [4] /BitsPerSample 8 /Range [0 1]", "ab"), {1}), -23, {},
                 "short table");
    ExpectValues(Evaluated(Stream("/FunctionType 0 /Size [2] /BitsPerSample 8 /Range [0 1]", "ab"), {1}), -23, {}, "no domain");
    ExpectValues(Evaluated(Stream("/FunctionType 0 /Domain [0 1] /Size [1 1 1 1 1 1 1 1 1 1 1 1 1] /BitsPerSample 8 /Range [0 1]",
                            "a"),
                     {0}),
                 -23, {}, "too many inputs");
}

TEST(PdfFunctions, Stitching) {
    const std::map<int, std::string> subs = {{3, "<< /FunctionType 2 /C0 [0] /C1 [1] /N 1 >>"},
                                             {4, "<< /FunctionType 2 /C0 [1] /C1 [0] /N 1 >>"}};
    const std::string body = "<< /FunctionType 3 /Domain [0 1] /Functions [3 0 R 4 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>";
    ExpectValues(Evaluated(body, {0.5}, subs), 0, {1}, "bound itself takes the second with x' = 0");
    ExpectValues(Evaluated(body, {0.25}, subs), 0, {0.5}, "first half");
    ExpectValues(Evaluated(body, {0.75}, subs), 0, {0.5}, "second half");
    // A direct sub-function, a zero-width interval (domain start = bound), a missing encode pair.
    const std::string direct = "<< /FunctionType 3 /Domain [0 1] /Bounds [0] /Encode [0 1 0.25 1] "
                               "/Functions [<< /FunctionType 2 /C0 [0] /C1 [1] /N 1 >> 3 0 R] >>";
    ExpectValues(Evaluated(direct, {0}, subs), 0, {0.25}, "zero-width interval uses its encode start");
    ExpectValues(Evaluated(direct, {-1}, subs), 0, {0.25}, "clamped into the domain");
    ExpectValues(Evaluated("<< /FunctionType 3 /Functions [3 0 R 4 0 R] /Bounds [0.5] /Encode [0 1] >>", {0.9}, subs), -23, {},
                 "missing encode pair");
    // A sub-function that is missing from the file is dropped; its slot is then absent.
    ExpectValues(Evaluated("<< /FunctionType 3 /Functions [9 0 R 3 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>", {0.2}, subs), 0, {0.4},
                 "missing object dropped");
}

TEST(PdfFunctions, StitchingThatNamesItselfEnds) {
    const Outcome got = Evaluated("<< /FunctionType 3 /Functions [2 0 R] /Encode [0 1] >>", {0.5});
    EXPECT_EQ(got.result, -23);
}

TEST(PdfFunctions, Calculator) {
    struct {
        std::string dict, program;
        std::vector<double> inputs;
        int result;
        std::vector<double> want;
    } cases[] = {
        {"/Domain [0 1] /Range [0 1]", "{ 2 mul }", {0.3}, 0, {0.6}},
        {"/Domain [0 1] /Range [0 1]", "{ 1 exch sub }", {0.25}, 0, {0.75}},
        {"/Domain [0 1] /Range [0 1 0 1]", "{ dup }", {0.4}, 0, {0.4, 0.4}},
        {"/Domain [0 1] /Range [0 10]", "{ 3 add } 5 add", {0.5}, 0, {3.5}},  // nothing after the brace
        {"/Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{ 3 1 roll }", {0.1, 0.2, 0.3}, 0, {0.3, 0.1, 0.2}},
        {"/Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{ 3 -1 roll }", {0.1, 0.2, 0.3}, 0, {0.2, 0.3, 0.1}},
        // Turns counted past a thousand: 3002 turns of three values are two turns.
        {"/Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{ 3 3002 roll }", {0.1, 0.2, 0.3}, 0, {0.2, 0.3, 0.1}},
        {"/Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{ 3 -3002 roll }", {0.1, 0.2, 0.3}, 0, {0.3, 0.1, 0.2}},
        // A window deeper than the stack: values going down land at the bottom; going up,
        // the first value taken from below the stack fails.
        {"/Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{ 5000 1 roll }", {0.1, 0.2, 0.3}, 0, {0.3, 0.1, 0.2}},
        {"/Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{ 4 -1 roll }", {0.1, 0.2, 0.3}, -200, {}},
        {"/Domain [0 1] /Range [0 1]", "{ pop 0 1 roll }", {0.5}, -200, {}},
        {"/Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 1 index }", {0.1, 0.2}, 0, {0.1, 0.2, 0.1}},
        {"/Domain [0 1 0 1] /Range [0 1]", "{ pop cvr }", {0.1, 0.2}, 0, {0.1}},
        {"/Range [0 10]", "{ 7 }", {0.5}, 0, {7}},  // no domain: no input is pushed
        {"/Domain [0 1] /Range [0 1]", "{ 1 0 div }", {0.5}, -23, {}},
        {"/Domain [0 1] /Range [0 1]", "{ abs }", {0.5}, -23, {}},
        {"/Domain [0 1] /Range [0 1]", "{ 0.5 gt { 1 } { 0 } ifelse }", {0.5}, -23, {}},
        {"/Domain [0 1] /Range [0 1 0 1]", "{ 2 mul }", {0.3}, -23, {}},  // one value, two range pairs
        {"/Domain [0 1] /Range [0 1]", "{ pop pop }", {0.3}, -200, {}},
        {"/Domain [0 1] /Range [0 1]", "{ 5 index }", {0.3}, -200, {}},
    };
    for (const auto& c : cases)
        ExpectValues(Evaluated(Stream("/FunctionType 4 " + c.dict, c.program), c.inputs), c.result, c.want, c.program);
}

TEST(PdfFunctions, CalculatorBoundsItsStackAndNesting) {
    std::string pushes = "{";
    for (int i = 0; i < 70; ++i) pushes += " 1";
    ExpectValues(Evaluated(Stream("/FunctionType 4 /Domain [0 1]", pushes + " }"), {0}), -200, {}, "stack overflow");
    ExpectValues(Evaluated(Stream("/FunctionType 4 /Domain [0 1]", std::string(200, '{')), {0}), -23, {}, "braces nested too deep");
    ExpectValues(Evaluated(Stream("/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 1 1000000000 roll }"), {0.5}), 0, {0.5},
                 "a huge roll count ends at once");
}

}  // namespace
