#include "cad/kernel/elem/qo_area_elem_array.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;

void AddLine(CQoElemArray* a, DPoint s, DPoint e) {
    const DtLine l{s, e};
    a->AddDt(&l, 0);
}

// The record of an element array holding the point (1, 2).
const char* kPointArray =
    "0D 40516F456C656D417272617940 01000000 01000000"
    "000000000000F03F 0000000000000040"
    "0000000000000000 0000000000000000 0000000000000000"
    "0000000000000000 0000000000000000 0000000000000000"
    "0000";

template <class T>
int Refused(const Bytes& b) {
    try {
        T c;
        platform::mfc::testing::Load(b, [&](CArchive& ar) { c.Serialize(ar); });
    } catch (const CArchiveException& x) {
        return x.m_cause;
    }
    return 0;
}

TEST(QoAreaElemArray, EndAreaClosesOrKeepsTheClosingLine) {
    CQoAreaElemArray area;
    EXPECT_EQ(area.EndArea(), 0);

    AddLine(&area, {0, 0}, {5, 0});
    AddLine(&area, {5, 0}, {5, 5});
    ASSERT_EQ(area.EndArea(), 1);
    ASSERT_NE(area.GetCloseLine(), nullptr);
    EXPECT_EQ(area.GetCloseLine()->Start.x, 5);
    EXPECT_EQ(area.GetCloseLine()->Start.y, 5);
    EXPECT_EQ(area.GetCloseLine()->End.x, 0);
    EXPECT_EQ(area.GetCloseLine()->End.y, 0);
    EXPECT_EQ(area.IsClose(), 0);

    // A copy owns its own line.
    auto source = std::make_unique<CQoAreaElemArray>(area);
    CQoAreaElemArray copy;
    copy = *source;
    source.reset();
    ASSERT_NE(copy.GetCloseLine(), nullptr);
    EXPECT_EQ(copy.GetCloseLine()->Start.x, 5);

    AddLine(&area, {5, 5}, {0, 0});
    ASSERT_EQ(area.EndArea(), 1);
    EXPECT_EQ(area.GetCloseLine(), nullptr);
    EXPECT_EQ(area.IsClose(), 1);
    copy = area;
    EXPECT_EQ(copy.GetCloseLine(), nullptr);
}

TEST(QoAreaElemArray, ArchivedForm) {
    CQoAreaElemArray area;
    const DPoint p{1, 2};
    area.AddDt(&p, 9);
    area.m_nVisible = 1;
    area.m_nValue[0] = 0x11223344;
    area.m_nValue[1] = 0x55667788;
    const Bytes bytes = platform::mfc::testing::Store([&](CArchive& ar) { area.Serialize(ar); });
    Bytes want = HexBytes("11 40516F41726561456C656D417272617940 01000000 01000000 44332211 88776655");
    const Bytes inner = HexBytes(kPointArray);
    want.insert(want.end(), inner.begin(), inner.end());
    EXPECT_EQ(bytes, want);

    // An open chain read back gets no closing line.
    CQoAreaElemArray open;
    AddLine(&open, {0, 0}, {5, 0});
    AddLine(&open, {5, 0}, {5, 5});
    open.EndArea();
    const Bytes openBytes = platform::mfc::testing::Store([&](CArchive& ar) { open.Serialize(ar); });
    CQoAreaElemArray back;
    platform::mfc::testing::Load(openBytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetCloseLine(), nullptr);
    CQoAreaElemArray again;
    platform::mfc::testing::Load(bytes, [&](CArchive& ar) { again.Serialize(ar); });
    EXPECT_EQ(again.IsVisible(), 1);
    EXPECT_EQ(again.m_nValue[1], 0x55667788u);
    EXPECT_EQ(again.GetParam(0), 0);

    struct Case {
        std::size_t at;
        std::uint8_t value;
        int cause;
    };
    // The version (byte 18) must be 1; the tag's first letter is byte 1; the inner
    // array's count at byte 52 may not promise more items than the bytes hold.
    for (const Case& c : {Case{18, 0, CArchiveException::badSchema}, Case{18, 2, CArchiveException::badSchema},
                          Case{1, 'X', CArchiveException::badIndex}, Case{52, 0x40, CArchiveException::endOfFile},
                          Case{bytes.size() - 2, kDtElemPolyLine, CArchiveException::badIndex}}) {
        SCOPED_TRACE(c.at);
        Bytes b = bytes;
        b[c.at] = c.value;
        EXPECT_EQ(Refused<CQoAreaElemArray>(b), c.cause);
    }
    EXPECT_EQ(Refused<CQoAreaElemArray>(Bytes(bytes.begin(), bytes.begin() + 26)), CArchiveException::endOfFile);
}

TEST(QoAreaElemArray, ElementArrayRecordsOfVersionZeroAreRead) {
    Bytes b = HexBytes(kPointArray);
    b[14] = 0;
    CQoElemArray a;
    platform::mfc::testing::Load(b, [&](CArchive& ar) { a.Serialize(ar); });
    ASSERT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a.GetKind(0), kDtElemPoint);
    b[14] = 2;
    EXPECT_EQ(Refused<CQoElemArray>(b), CArchiveException::badSchema);
}

}  // namespace
