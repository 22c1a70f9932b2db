#include "cad/kernel/util/flags.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// The words of the set, read through its flags: All on a copy tells their number.
std::vector<std::uint32_t> Words(const CQoFlags& f) {
    CQoFlags copy = f;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(copy.AllOFF()));
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (int b = 0; b < 32; ++b) {
            if (f.Get(static_cast<int>(w * 32 + b)) != 0) words[w] |= 1u << b;
        }
    }
    return words;
}

CQoFlags Of(std::initializer_list<int> on) {
    CQoFlags f;
    for (int i : on) f.SetON(i);
    return f;
}

TEST(CQoFlags, SetGrowsOnlyWhenTurningOn) {
    CQoFlags f;
    EXPECT_EQ(f.SetON(40), 1);
    EXPECT_EQ(Words(f), (std::vector<std::uint32_t>{0, 0x100}));
    EXPECT_EQ(f.SetON(40), 0);
    EXPECT_EQ(f.SetOFF(1000), 0);
    EXPECT_EQ(Words(f).size(), 2u);
    EXPECT_EQ(f.IsON(40), 1);
    EXPECT_EQ(f.IsOFF(39), 1);
    EXPECT_EQ(f.Get(5000), 0);
    EXPECT_EQ(f.SetOFF(40), 1);
    EXPECT_EQ(f.SetOFF(40), 0);
    f.Set(31, 1);
    EXPECT_EQ(Words(f), (std::vector<std::uint32_t>{0x80000000u, 0}));
    f.Set(31, 0);
    EXPECT_EQ(f.Get(31), 0);
}

TEST(CQoFlags, NegativeFlagNumbersAreRefused) {
    CQoFlags f = Of({1});
    EXPECT_THROW(f.SetON(-1), CInvalidArgException);
    EXPECT_THROW(f.SetOFF(-33), CInvalidArgException);
    EXPECT_THROW(f.Get(-1), CInvalidArgException);
    EXPECT_EQ(Words(f), (std::vector<std::uint32_t>{2}));
}

TEST(CQoFlags, FindNextAndPrev) {
    const CQoFlags f = Of({3, 40});
    EXPECT_EQ(f.FindNext(1, -1), 3);
    EXPECT_EQ(f.FindNext(1, 3), 40);
    EXPECT_EQ(f.FindNext(1, 40), -1);
    EXPECT_EQ(f.FindNext(1, 1000), -1);
    EXPECT_EQ(f.FindPrev(1, -1), 40);
    EXPECT_EQ(f.FindPrev(1, 40), 3);
    EXPECT_EQ(f.FindPrev(1, 3), -1);
    EXPECT_EQ(f.FindPrev(1, 1000), 40);
    EXPECT_EQ(f.FindPrev(1, 0), -1);
    // Off flags: only within the two words.
    EXPECT_EQ(f.FindNext(0, -1), 0);
    EXPECT_EQ(f.FindNext(0, 2), 4);
    EXPECT_EQ(f.FindNext(0, 62), 63);
    EXPECT_EQ(f.FindNext(0, 63), -1);
    EXPECT_EQ(f.FindPrev(0, -1), 63);
    EXPECT_EQ(f.FindPrev(0, 41), 39);
    EXPECT_EQ(f.FindPrev(0, 4), 2);
    // Across whole zero and whole full words.
    CQoFlags g = Of({0, 200});
    EXPECT_EQ(g.FindNext(1, 0), 200);
    EXPECT_EQ(g.FindPrev(1, 200), 0);
    g.AllNOT();
    EXPECT_EQ(g.FindNext(0, 0), 200);
    EXPECT_EQ(g.FindPrev(0, 200), 0);
    EXPECT_EQ(CQoFlags().FindNext(1, -1), -1);
    EXPECT_EQ(CQoFlags().FindPrev(0, -1), -1);
}

TEST(CQoFlags, CountsAndWholeWordOperations) {
    CQoFlags f = Of({0, 7, 31});
    EXPECT_EQ(f.GetCount(1), 3);
    EXPECT_EQ(f.GetCount(0), 29);
    EXPECT_EQ(Of({70}).GetCount(0), 95);
    EXPECT_EQ(f.AllNOT(), 1);
    EXPECT_EQ(Words(f), (std::vector<std::uint32_t>{0x7FFFFF7Eu}));
    f.SetON(33);
    EXPECT_EQ(f.AllON(), 2);
    EXPECT_EQ(f.GetCount(1), 64);
    EXPECT_EQ(f.All(0x5), 2);
    EXPECT_EQ(Words(f), (std::vector<std::uint32_t>{5, 5}));
    EXPECT_EQ(f.AllOFF(), 2);
    EXPECT_EQ(f.Pack(), 2);
    EXPECT_EQ(f.IsEmpty(), 1);
    EXPECT_EQ(f.Pack(), 0);
}

TEST(CQoFlags, CombineWithOtherSets) {
    const CQoFlags a = Of({1, 40});
    const CQoFlags b = Of({1, 2});
    CQoFlags c = b;
    c |= a;
    EXPECT_EQ(Words(c), (std::vector<std::uint32_t>{0x6, 0x100}));
    c = b;
    c ^= a;
    EXPECT_EQ(Words(c), (std::vector<std::uint32_t>{0x4, 0x100}));
    c = a;
    c &= b;  // shrinks to one word
    EXPECT_EQ(Words(c), (std::vector<std::uint32_t>{0x2}));
    c = a;
    c &= CQoFlags();
    EXPECT_EQ(c.IsEmpty(), 1);
    c = b;
    c |= CQoFlags();
    EXPECT_EQ(Words(c), (std::vector<std::uint32_t>{0x6}));
}

TEST(CQoFlags, StoresWithoutLeadingZeroWords) {
    CQoFlags f = Of({70});
    const Bytes bytes = Store([&](CArchive& ar) { f.Serialize(ar); });
    EXPECT_EQ(bytes, HexBytes("02000000 0100 40000000"));
    CQoFlags g = Of({5});
    Load(bytes, [&](CArchive& ar) { g.Serialize(ar); });
    EXPECT_EQ(Words(g), (std::vector<std::uint32_t>{0, 0, 0x40}));
}

TEST(CQoFlags, StoringWritesTrailingZerosButPacksTheObject) {
    CQoFlags f = Of({3, 100});
    f.SetOFF(100);  // words: 8, 0, 0, 0
    const Bytes bytes = Store([&](CArchive& ar) { f.Serialize(ar); });
    EXPECT_EQ(bytes, HexBytes("00000000 0400 08000000 00000000 00000000 00000000"));
    EXPECT_EQ(Words(f), (std::vector<std::uint32_t>{8}));
    // All zero: every word is a leading one.
    CQoFlags z = Of({40});
    z.AllOFF();
    EXPECT_EQ(Store([&](CArchive& ar) { z.Serialize(ar); }), HexBytes("02000000 0000"));
}

TEST(CQoFlags, ALongRunOfZeroWordsLoadsWithinWhatTheFileCanNumber) {
    CQoFlags f = Of({1});
    Load(HexBytes("ffff0000 0100 01000000"), [&](CArchive& ar) { f.Serialize(ar); });
    EXPECT_EQ(f.GetCount(1), 1);
    EXPECT_EQ(f.IsON(65535 * 32), 1);
}

TEST(CQoFlags, LoadingBadArchives) {
    const std::pair<const char*, int> cases[] = {
        {"01000000 0200 01000000", CArchiveException::endOfFile},  // one word short
        {"0100", CArchiveException::endOfFile},
        {"ffffff7f 0100 01000000", CArchiveException::badIndex},  // 2^31 - 1 zero words
        // 2^26 - 1 zero words and two more: beyond flag 2^31 - 1
        {"ffffff03 0200 01000000 01000000", CArchiveException::badIndex},
        // 2^24 zero words asked for by six bytes: more than a file this size can number.
        {"00000001 0000", CArchiveException::badIndex},
    };
    for (const auto& [hex, cause] : cases) {
        CQoFlags f = Of({1});
        try {
            Load(HexBytes(hex), [&](CArchive& ar) { f.Serialize(ar); });
            ADD_FAILURE() << hex;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, cause) << hex;
        }
    }
}

}  // namespace
