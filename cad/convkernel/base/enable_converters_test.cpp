#include "cad/convkernel/base/enable_converters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EnableConverters, TheListHoldsTheRowsInOrderEachTimeItIsAsked) {
    std::vector<ConverterInfo> list(3);
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(GetEnableConverters(list), 22);
        ASSERT_EQ(list.size(), 22u);
    }
    const std::pair<const char*, int> expected[] = {
        {"CZuCvQVXConverter:.QVX", 3}, {"CQoDwgConv:.dwg", 3},        {"CQoDxfConv:.dxf", 3},
        {"CZuCvWEXConverter:.wex", 3}, {"CQoConvHPGL:.hgl", 1},       {"CQoJwcConv:.jwc", 3},
        {"CQoNimbrel:.jww", 3},        {"CQoConvJWS:.jws", 1},        {"CQoJwkConv:.jwk", 1},
        {"CZuCvYBWConverter:.YBW", 1}, {"CZuCvGHTConverter:.GHT", 1}, {"CZuCvWendleerter:.pdf", 1},
        {"CQoWendle:.pdf", 2},         {"CZuCvRk0Converter:.RK0", 1}, {"CZuCvRKZConverter:.RKZ", 1},
        {"CQoP21Conv:.p21", 3},        {"CQoSfcConv:.sfc", 3},        {"CQoP2zConv:.p2z", 3},
        {"CQoSfzConv:.sfz", 3},        {"CZuCvTLWConverter:.TLW", 1}, {"CQoConvEmf:.emf", 1},
        {"CQoConvWmf:.wmf", 1},
    };
    for (std::size_t i = 0; i < 22; ++i) {
        EXPECT_EQ(list[i].key.str(), expected[i].first) << i;
        EXPECT_EQ(list[i].mode, expected[i].second) << i;
    }
    // ".pdf" twice: read by the converter front first, written by the plug-in.
    std::vector<std::size_t> pdf;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].key.str().ends_with(":.pdf")) pdf.push_back(i);
    ASSERT_EQ(pdf.size(), 2u);
    EXPECT_EQ(list[pdf[0]].mode, kConverterLoad);
    EXPECT_EQ(list[pdf[1]].mode, kConverterSave);
}

TEST(EnableConverters, TheMapMatchesKeysInTheirOwnLetterCaseOnly) {
    ConverterModeMap map{{"stale", 9}};
    ASSERT_EQ(GetEnableConverters(map), 22);
    ASSERT_EQ(GetEnableConverters(map), 22);
    EXPECT_EQ(map.count("stale"), 0u);
    EXPECT_EQ(map.at("CQoWendle:.pdf"), 2);
    EXPECT_EQ(map.at("CZuCvRk0Converter:.RK0"), 1);  // the digit zero
    EXPECT_EQ(map.count("CQoWendle:.PDF"), 0u);
    EXPECT_EQ(map.count("CZuCvRkOConverter:.RKO"), 0u);
    EXPECT_EQ(map.count("CQoDxfConv:.DXF"), 0u);
    EXPECT_EQ(map.count("CZuCvQVXConverter:.qvx"), 0u);
}

}  // namespace
