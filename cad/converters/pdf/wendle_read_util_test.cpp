#include <hpdf_encoder.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"

namespace {

TEST(WendleReadUtil, SearchTextBoundedAndUnbounded) {
    const std::string raw("<<\0\0/Title (x)>>", 16);
    const char* begin = raw.data();
    EXPECT_EQ(CQoWendle::SearchText(begin, "/Title", begin + raw.size()), begin + 4);
    EXPECT_EQ(CQoWendle::SearchText(begin, "/Title", nullptr), nullptr);
    EXPECT_EQ(CQoWendle::SearchText(nullptr, "/Title", nullptr), nullptr);
    EXPECT_EQ(CQoWendle::SearchText(begin, "/Title", begin + 9), nullptr);  // too short
    EXPECT_EQ(CQoWendle::SearchText(begin, "", begin + raw.size()), begin);  // nothing to find: found at once
    // "表" is 95 5C: a pattern starting on its trail byte is not matched.
    const std::string dbcs = "\x95\x5C" "A\\A";
    EXPECT_EQ(CQoWendle::SearchText(dbcs.c_str(), "\\A", nullptr), dbcs.c_str() + 3);
}

// The search walks the text character by character: a pattern whose first byte is the
// trail byte of a double-byte character is not found there, however long the run of
// lead bytes before it.
TEST(WendleReadUtil, SearchTextStepsOverDoubleByteCharacters) {
    struct Case {
        std::string text;
        const char* pattern;
        long found;  // offset of the finding, -1 for none
    } cases[] = {
        {"\x81\x81/K", "/K", 2},
        {"\x81\x81\x81/K/K", "/K", 5},
        {"x\x81/K", "/K", -1},
        {"\xA1/K", "/K", 1},  // half-width katakana are single bytes
        {"abcdefghijklmnop\x81\x81\x81\x81\x81/K  /K", "/K", 25},
        {"abcdefghijklmnop\x81\x81\x81\x81/K", "/K", 20},
        // A "(" that is a trail byte opens no literal.
        {"\x95(\xFE\xFF)/K", ")/K", 4},
        {"\x95\x95(\xFE\xFF)/K", ")/K", 2},
    };
    for (const Case& c : cases) {
        const char* begin = c.text.data();
        const char* at = CQoWendle::SearchText(begin, c.pattern, begin + c.text.size());
        EXPECT_EQ(at == nullptr ? -1 : at - begin, c.found) << c.text;
    }
}

TEST(WendleReadUtil, SearchTextComparesUtf16LiteralsFromTheirEnd) {
    // The literal holds two kana (30 42, 30 44).
    const std::string text("(\xFE\xFF\x30\x42\x30\x44)/Key", 12);
    const char* begin = text.data();
    // The literal's position is the match when its closing ")" starts the pattern.
    EXPECT_EQ(CQoWendle::SearchText(begin, ")/Key", begin + text.size()), begin);
    EXPECT_EQ(CQoWendle::SearchText(begin, "/Key", begin + text.size()), begin + 8);
}

TEST(WendleReadUtil, SplitTokens) {
    CQoWendle w;
    char* tokens[8] = {};
    EXPECT_EQ(w.SplitTokens("a b", 3, 8, tokens, nullptr), -1);  // no work buffer yet
    w.m_TokenBuffer.assign(1024, 0);
    struct Case {
        std::string source;
        std::vector<std::string> tokens;
    } cases[] = {
        {"<< /F1 5 0 R", {"<<", "/F1", "5", "0", "R"}},
        {"<</F1 5 0 R", {"<<", "F1", "5", "0", "R"}},
        {"/Type /Page", {"Type", "/Page"}},
        {"[1 2]>>", {"[1", "2"}},
    };
    for (const Case& c : cases) {
        const int n = w.SplitTokens(c.source.c_str(), static_cast<int>(c.source.size()), 8,
                                    tokens, nullptr);
        EXPECT_EQ(std::vector<std::string>(tokens, tokens + std::max(n, 0)), c.tokens) << c.source;
    }
    EXPECT_EQ(w.SplitTokens("a b c d", 7, 2, tokens, nullptr), 2);
    EXPECT_EQ(w.SplitTokens("a,b;c", 5, 8, tokens, ",;"), 3);
    EXPECT_STREQ(tokens[2], "c");
    // The copy keeps to the buffer: a long source is cut, not overrun.
    const std::string longText(5000, 'x');
    ASSERT_EQ(w.SplitTokens(longText.c_str(), 5000, 8, tokens, nullptr), 1);
    EXPECT_EQ(std::string(tokens[0]).size(), 1022u);
}

TEST(WendleReadUtil, PenWidthOrder) {
    std::vector<_PDFPENINFO> pens = {{0, 3, 0.5f}, {0, 2, 0.25f}, {0, 1, 0.5f}};
    std::sort(pens.begin(), pens.end(), [](const _PDFPENINFO& a, const _PDFPENINFO& b) {
        return CQoWendle::ComparePenWidths(a, b) < 0;
    });
    EXPECT_EQ(pens[0].PenNo, 2);
    EXPECT_EQ(pens[1].PenNo, 1);  // equal widths by pen number
    EXPECT_EQ(pens[2].PenNo, 3);
    EXPECT_EQ(CQoWendle::ComparePenWidths(pens[1], pens[1]), 1);  // never 0
}

TEST(WendleReadUtil, MapCodeByRanges) {
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    ASSERT_NE(pdf, nullptr);
    HPDF_UseJPEncodings(pdf);
    HPDF_Encoder encoder = HPDF_GetEncoder(pdf, "90ms-RKSJ-H");
    ASSERT_NE(encoder, nullptr);
    auto* attr = static_cast<HPDF_CMapEncoderAttr>(encoder->attr);
    ASSERT_GT(attr->cmap_range->count, 0u);
    const auto* first = static_cast<const HPDF_CidRange_Rec*>(HPDF_List_ItemAt(attr->cmap_range, 0));
    const HPDF_UINT16 lastId = static_cast<HPDF_UINT16>(first->cid + (first->to - first->from));
    EXPECT_EQ(CQoWendle::MapCodeByRanges(encoder, first->cid), first->from);
    EXPECT_EQ(CQoWendle::MapCodeByRanges(encoder, lastId), first->to);
    EXPECT_EQ(CQoWendle::MapCodeByRanges(encoder, 0xFFFF), 0);
    EXPECT_EQ(CQoWendle::MapCodeByRanges(nullptr, 1), 0);
    HPDF_Free(pdf);
}

TEST(WendleReadUtil, FindStyleVariantCreatesOnce) {
    wendle::testing::Figure f;
    CQoWendle w;
    EXPECT_EQ(w.FindStyleVariant(1, 1, 0, 1), -1);  // no figure
    w.m_pReadFig = &f.fig;
    const int plain = f.FontStyle("IPAGothic");
    const int boldOther = f.FontStyle("IPAMincho", true);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(w.FindStyleVariant(plain, 1, 0, 0), -1);
    const int created = w.FindStyleVariant(plain, 1, 0, 1);
    ASSERT_GE(created, 0);
    EXPECT_NE(created, plain);
    EXPECT_NE(created, boldOther);
    EXPECT_EQ(w.FindStyleVariant(plain, 1, 0, 1), created);
    const CQoFontStyle* style = f.fig.GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(created));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->IsBold(), 1);
    EXPECT_STREQ(style->GetFaceName(), "IPAGothic");
    EXPECT_EQ(w.FindStyleVariant(created, 1, 1, 1), -1);  // already bold
    EXPECT_EQ(w.FindStyleVariant(250, 1, 0, 1), -1);      // missing
}

TEST(WendleReadUtil, ClearLabelListFreesAndEmpties) {
    std::vector<_PDFLABELTOOBJNO> list;
    for (const char* name : {"F1", "Im2"}) {
        char* copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
        list.push_back({copy, 70000u});
    }
    EXPECT_EQ(CQoWendle::ClearLabelList(list), 0);
    EXPECT_TRUE(list.empty());
}

}  // namespace
