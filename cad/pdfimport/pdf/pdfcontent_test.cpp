#include "cad/pdfimport/pdf/pdfcontent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(const char* text) {
    Cpdfcontentread reader;
    reader.SetData(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
    std::vector<std::string> out;
    for (;;) {
        int error = 0, length = 0;
        const char* token = reader.GetToken(&error, &length);
        if (token == nullptr || length == 0) break;
        out.emplace_back(token, static_cast<std::size_t>(length));
    }
    return out;
}

// A kerned string array: each string keeps its parentheses, also right after a number.
TEST(ContentTokens, StringsAfterNumbers) {
    EXPECT_EQ(Tokens("[(D)5(ra)-5(w (x))]TJ /F1 1 Tf"),
              (std::vector<std::string>{"[", "(D)", "5", "(ra)", "-5", "(w (x))", "]", "TJ", "/F1", "1", "Tf"}));
    EXPECT_EQ(Tokens("5<0001>Tj"), (std::vector<std::string>{"5", "<0001>", "Tj"}));
}

// A number token read whole as the bytes go by has the value its text gives read alone,
// bit for bit, whether it stands near the end of the data or far from it; a token that is
// no whole number, or that a delimiter closes, comes without a value.
TEST(ContentTokens, NumbersReadOnTheWayAreTheirTextsNumbers) {
    std::vector<std::string> texts = {"0", "-0", "+0", "7", "-12.5", ".5", "5.", "-.", "+", "-", ".", "+.", "1e3",
                                      "2.5E-2", "1e", "3e+x", "12a3", "4.5.6", "1-2", "--1", "9007199254740993",
                                      "1234567", "12345678", "0.1234567", "0.12345678", "-1234567.7654321",
                                      "123456789012345678901234567890", "0.1234567890123456789012345678901",
                                      "-98765.432109876543210987654321e-5", "1.e400", "0001.0001", "14222.7"};
    unsigned seed = 4242;
    const auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 8; };
    for (int i = 0; i < 30000; ++i) {
        std::string text = next() % 3 == 0 ? (next() % 2 ? "-" : "+") : "";
        const unsigned whole = next() % 12, fraction = next() % 12;
        for (unsigned k = 0; k < whole; ++k) text += static_cast<char>('0' + next() % 10);
        if (fraction > 0 || next() % 5 == 0) text += '.';
        for (unsigned k = 0; k < fraction; ++k) text += static_cast<char>('0' + next() % 10);
        if (next() % 8 == 0) text += "eE.x"[next() % 4];
        if (!text.empty()) texts.push_back(text);
    }
    const std::string padding(30, 'x');
    for (const std::string& text : texts)
        for (const char* after : {"", " ", "\n", "\r\n", "/", "[", "("})
            for (const bool far : {false, true}) {
                const std::string data = text + after + (far ? " " + padding : "");
                Cpdfcontentread reader;
                reader.SetData(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
                char out[64];
                double number = -1;
                int numeric = -1;
                const int length = reader.GetPlainToken(out, sizeof out, &number, &numeric);
                const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
                double alone = 0;
                const bool whole = PdfReadNumber(bytes, bytes + text.size(), &alone) == bytes + text.size();
                const bool closed = after[0] == '\0' || after[0] == ' ' || after[0] == '\r' || after[0] == '\n';
                const std::string context = "[" + data + "]";
                if (!closed) {
                    EXPECT_EQ(length, -1) << context;
                    continue;
                }
                ASSERT_EQ(length, static_cast<int>(text.size())) << context;
                EXPECT_EQ(std::string(out), text) << context;
                EXPECT_EQ(numeric, whole ? 1 : 0) << context;
                if (numeric == 1) {
                    EXPECT_EQ(std::memcmp(&number, &alone, sizeof number), 0) << context << number << " " << alone;
                }
            }
}

}  // namespace
