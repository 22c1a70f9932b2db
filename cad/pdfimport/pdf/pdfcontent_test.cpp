#include "cad/pdfimport/pdf/pdfcontent.h"

#include <gtest/gtest.h>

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

}  // namespace
