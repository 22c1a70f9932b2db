/*
 * Exercises a record class, its archive image and the cell store that keeps such records. Most
 * tests start in Fill, which turns a Sample row into a live record. Archived then writes a 4-byte
 * count, a 200-byte fixed image and the variable blocks, and Restore reads those bytes into
 * another record that ExpectSame compares with the source. The image tests patch bytes at fixed
 * offsets, so they depend on the field order pinned by the first test. The later tests leave the
 * archive aside and check buffer ownership, attaching, and accessors whose answer depends on the
 * element kind.
 */
#include "cad/kernel/dtb/dtb_record_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Repeats the alphabet, so a block that is shifted or cut short compares unequal. Index 25 gives
// 'z' and index 26 starts again at 'a'.
std::string Pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

// Takes a non-const record because the same Serialize both stores and loads; the archive passed in
// decides the direction.
Bytes Archived(CQoDtbRecord& r) {
    return Store([&](CArchive& ar) { r.Serialize(ar); });
}

void Restore(const Bytes& bytes, CQoDtbRecord& r) {
    Load(bytes, [&](CArchive& ar) { r.Serialize(ar); });
}

// Needs at least 4 bytes. The count leaves out its own 4 bytes, so a full archive is 4 +
// CountOf(b) bytes long.
std::uint32_t CountOf(const Bytes& b) {
    std::uint32_t n;
    std::memcpy(&n, b.data(), 4);
    return n;
}

// Gives neighbouring fields different values so that a swap or a wrong width shows up in the
// bytes. Multi-byte values are stored low byte first: 0xA1B2 appears as b2 a1.
TEST(CQoDtbRecordImage, LaysOutALineFieldByField) {
    CQoDtbRecord r;
    DtbRecord* p = r.GetDtbRecordPtr();
    p->Cell.Link.ExAttr = 0x11;
    p->Rec.Condition = 0x80000002;
    p->Rec.Etype = kEtypeLine;
    p->Rec.Level = 3;
    p->Rec.LayNo = 0x0102;
    p->Rec.Segmap = 0x8001;
    p->Rec.Link = {5, 6, 7};
    p->Kind.Line.Attr = {4, 0xA1B2, 9, 1, 2, 0xF123};
    p->Kind.Line.Line = {{1, 2}, {-1, 0.5}};
    // Copies two letters without a NUL; the expected image shows the remaining 30 of the 32 name
    // bytes as zero.
    std::memcpy(p->ExAttrName, "EX", 2);
    const Bytes bytes = Archived(r);
    // 4 bytes of count plus the fixed image. With no text, points or extended data, nothing
    // follows it.
    ASSERT_EQ(bytes.size(), 4u + 200u);
    const Bytes expected = HexBytes(
        "c8000000"                                                  // N = 200, no blocks
        "0000 0000 00000000 11000000 00000000"                      // cell head
        "02000080 0200 03 00 0201 0180 05000000 06000000 07000000"  // record head
        "04 b2a1 09 01 02 23f1"                                     // LinAttr
        "000000000000f03f 0000000000000040"                         // start
        "000000000000f0bf 000000000000e03f"                         // end
        "0000000000000000 0000000000000000 0000000000000000 0000000000000000 0000"
        "00000000 00000000 00000000 0100"  // text: no pointer, owned
        "00000000 00000000 00000000"       // points
        "4558000000000000 0000000000000000 0000000000000000 0000000000000000"
        "00000000 00000000 00000000 0100"    // extended attribute
        "00000000 00000000 00000000 0100");  // sub-extended block
    EXPECT_EQ(bytes, expected);
}

// Live pointers mean nothing in another process, so the image holds zeros in their place. The
// loader has to find each block from the lengths and the block order.
TEST(CQoDtbRecordImage, PointerSlotsAreZeroAndBlocksFollowPadded) {
    CQoDtbRecord r(0);
    DtbRecord* p = r.GetDtbRecordPtr();
    const DPoint pts[3] = {{1, 1}, {2, 2}, {3, 3}};
    p->Rec.Etype = kEtypePolyLine;
    p->Kind.PolyLine.Rect = {{1, 1}, {3, 3}};
    p->Points.Ptr = new DPoint[3];
    std::memcpy(p->Points.Ptr, pts, sizeof pts);
    p->Points.Count = p->Points.Capacity = 3;
    // The polyline body points at the same array as the Points buffer, so the two have to be set
    // together and carry the same count.
    p->Kind.PolyLine.PolyLine = {3, p->Points.Ptr, kDtPolyClosed};
    qoDtbRecordSetString(p, "xyz", 3);
    const Bytes bytes = Archived(r);
    // The 3 text bytes are padded to 4, and three points of 16 bytes make 48, which gives a count
    // of 252.
    ASSERT_EQ(CountOf(bytes), 200u + 4u + 48u);
    const std::uint8_t* image = bytes.data() + 4;
    // Offset 80 is the polyline's own part after 16 bytes of cell head, 24 of record head, 8 of
    // attributes and 32 of rectangle. It reads as count 3, empty pointer slot, condition 1.
    EXPECT_EQ(Bytes(image + 80, image + 90), HexBytes("03000000 00000000 0100"));
    // Text header: empty pointer slot, capacity 0x400 = 1024, length 3, owned flag. The length
    // stays unpadded, although the block itself takes 4 bytes.
    EXPECT_EQ(Bytes(image + 114, image + 128), HexBytes("00000000 00040000 03000000 0100"));
    EXPECT_EQ(Bytes(image + 128, image + 140), HexBytes("03000000 00000000 03000000"));
    EXPECT_EQ(Bytes(image + 200, image + 204), HexBytes("78797a00"));
    double x;
    // Points begin at 204, after the padded text. The third one lies 2 * 16 = 32 bytes further on,
    // and its x is 3.
    std::memcpy(&x, image + 204 + 32, 8);
    EXPECT_EQ(x, 3.0);
}

// Records of every kind with variable parts of the lengths where the cell layout turns.
struct Sample {
    const char* what;
    int etype;
    std::size_t text;  // text, name or attribute bytes
    std::uint32_t points;
    std::size_t exAttr;  // 0: none
    bool subEx;
};

// Expects a fresh record: it sets just the fields the kind uses and relies on the rest being zero
// already. The etype picks the branch at compile time through the tag, and kinds without a branch
// of their own are filled as a point.
void Fill(CQoDtbRecord& r, const Sample& s) {
    DtbRecord* p = r.GetDtbRecordPtr();
    p->Rec.Etype = static_cast<std::uint16_t>(s.etype);
    p->Rec.Condition = 0x12345678;
    p->Rec.LayNo = 42;
    std::string text = Pattern(s.text);
    DispatchEtype(s.etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeChar>) {
            p->Kind.Char.Base = {7, 8};
            p->Kind.Char.Info.Height = 2.5;
            p->Kind.Char.Info.Attr.ColorNo = 0x0203;
            p->Kind.Char.Info.Attr.FontNo = 6;
            p->Kind.Char.StyleNo = 11;
            // Text and node names count their NUL, so a sample of 52 letters gives a stored length
            // of 53. Attribute data further down is stored without one.
            qoDtbRecordSetString(p, text.c_str(), static_cast<std::uint32_t>(s.text + 1));
        } else if constexpr (IsEtype<Tag, kEtypeNode>) {
            p->Kind.Node.LinkChild = 77;
            p->Kind.Node.LinkAttr = 78;
            qoDtbRecordSetString(p, text.c_str(), static_cast<std::uint32_t>(s.text + 1));
            // Name is an alias of the text buffer, not a second copy. It has to be taken after the
            // string is set, because setting it may allocate the buffer.
            p->Kind.Node.Name = p->Text.Ptr;
        } else if constexpr (IsEtype<Tag, kEtypeAttr>) {
            qoDtbRecordSetString(p, text.data(), static_cast<std::uint32_t>(s.text));
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            p->Kind.PolyLine.Attr.FillNo = 0xF001;
            p->Points.Ptr = new DPoint[s.points];
            // Point i is (i, -2i), so the last of five points is (4, -8). The copy test below
            // relies on that value.
            for (std::uint32_t i = 0; i < s.points; ++i) p->Points.Ptr[i] = {1.0 * i, -2.0 * i};
            p->Points.Count = p->Points.Capacity = s.points;
            p->Kind.PolyLine.PolyLine = {static_cast<std::int32_t>(s.points), p->Points.Ptr, 1};
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            p->Kind.Arc.Arc = {{1, 2}, 3, 10, 350, kDtArea};
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            p->Kind.Ellipse.Ellipse = {{1, 2}, 5, 3, 30, 0, 360, kDtFull};
        } else {
            p->Kind.Point.Point = {9, 10};
        }
    });
    if (s.exAttr != 0) {
        std::memcpy(p->ExAttrName, "CQoSomeProc", 11);
        const std::string ex = Pattern(s.exAttr);
        qoDtbRecordSetExAttr(p, ex.data(), static_cast<std::uint32_t>(s.exAttr));
    }
    if (s.subEx) {
        // The rest of the array is zero-filled, so all 44 bytes are defined. 44 is a multiple of
        // 4, hence this block adds no padding.
        const char entry[44] = "SUB";
        qoDtbRecordSetSubExAttr(p, entry, sizeof entry);
    }
}

// Compares contents, never buffer addresses or capacities, since two equal records hold separate
// memory. Lengths are asserted before the bytes, so a mismatch leaves this function before memcmp
// could run past the shorter buffer. Empty buffers are skipped because their pointer may be null.
void ExpectSame(const DtbRecord& a, const DtbRecord& b, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(std::memcmp(&a.Cell, &b.Cell, sizeof a.Cell), 0);
    EXPECT_EQ(std::memcmp(&a.Rec, &b.Rec, sizeof a.Rec), 0);
    ASSERT_EQ(a.Text.Length, b.Text.Length);
    if (a.Text.Length != 0) {
        EXPECT_EQ(std::memcmp(a.Text.Ptr, b.Text.Ptr, a.Text.Length), 0);
    }
    ASSERT_EQ(a.Points.Count, b.Points.Count);
    if (a.Points.Count != 0) {
        EXPECT_EQ(std::memcmp(a.Points.Ptr, b.Points.Ptr, a.Points.Count * sizeof(DPoint)), 0);
    }
    EXPECT_EQ(std::memcmp(a.ExAttrName, b.ExAttrName, kExAttrNameBytes), 0);
    ASSERT_EQ(a.ExAttr.Length, b.ExAttr.Length);
    if (a.ExAttr.Length != 0) {
        EXPECT_EQ(std::memcmp(a.ExAttr.Ptr, b.ExAttr.Ptr, a.ExAttr.Length), 0);
    }
    ASSERT_EQ(a.SubExAttr.Length, b.SubExAttr.Length);
    if (a.SubExAttr.Length != 0) {
        EXPECT_EQ(std::memcmp(a.SubExAttr.Ptr, b.SubExAttr.Ptr, a.SubExAttr.Length), 0);
    }
    DispatchEtype(a.Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            // 8 bytes of attributes, 32 of rectangle and 4 of count make 44. The pointer behind
            // them differs between records, so it is checked against b's own point buffer instead.
            EXPECT_EQ(std::memcmp(&a.Kind.PolyLine, &b.Kind.PolyLine, 44), 0);  // up to the pointer
            EXPECT_EQ(b.Kind.PolyLine.PolyLine.Points, b.Points.Ptr);
            EXPECT_EQ(a.Kind.PolyLine.PolyLine.Condition, b.Kind.PolyLine.PolyLine.Condition);
        } else if constexpr (IsEtype<Tag, kEtypeNode>) {
            EXPECT_EQ(b.Kind.Node.LinkChild, a.Kind.Node.LinkChild);
            EXPECT_EQ(b.Kind.Node.LinkAttr, a.Kind.Node.LinkAttr);
            EXPECT_EQ(b.Kind.Node.Name, b.Text.Ptr);
        } else {
            // Compares the whole union, including bytes the kind does not use. Leftovers of an
            // earlier, larger kind would therefore fail here.
            EXPECT_EQ(std::memcmp(&a.Kind, &b.Kind, sizeof a.Kind), 0);
        }
    });
}

// Other tests pick rows by index: 0 is the point, 4 the text of 52 letters, 7 the node of 56 and 9
// the polyline of 5 points. Add new rows at the end, or those tests will silently use another
// kind.
const Sample kSamples[] = {
    {"point", kEtypePoint, 0, 0, 0, false},
    {"arc with extended data", kEtypeArc, 0, 0, 57, true},
    {"ellipse", kEtypeEllipse, 0, 0, 0, false},
    {"text 0", kEtypeChar, 0, 0, 0, false},
    {"text 52", kEtypeChar, 52, 0, 0, false},
    {"text 53", kEtypeChar, 53, 0, 3, false},
    {"text 145", kEtypeChar, 145, 0, 0, true},
    {"node 56", kEtypeNode, 56, 0, 0, false},
    {"node 57", kEtypeNode, 57, 0, 0, true},
    {"polyline 5", kEtypePolyLine, 0, 5, 0, false},
    {"polyline 6", kEtypePolyLine, 0, 6, 10, true},
    {"attribute 65", kEtypeAttr, 65, 0, 0, false},
};

TEST(CQoDtbRecordImage, RoundTripsEveryKind) {
    for (const Sample& s : kSamples) {
        CQoDtbRecord r;
        Fill(r, s);
        const Bytes bytes = Archived(r);
        ASSERT_EQ(CountOf(bytes) + 4, bytes.size()) << s.what;
        CQoDtbRecord back(0);
        Restore(bytes, back);
        ExpectSame(*r.GetDtbRecordPtr(), *back.GetDtbRecordPtr(), s.what);
        // A rewrite over a record that held more leaves nothing of the old one.
        CQoDtbRecord big;
        // Its text and extended attribute are longer than those in the table, and it has a
        // sub-extended block, so a load that kept old lengths or data would show in the
        // comparison.
        Fill(big, {"big", kEtypeChar, 300, 0, 200, true});
        Restore(bytes, big);
        ExpectSame(*r.GetDtbRecordPtr(), *big.GetDtbRecordPtr(), s.what);
    }
}

TEST(CQoDtbRecordImage, RoundTripsThroughTheCellStore) {
    // The record a database gives back archives to the same bytes as the one written.
    for (const Sample& s : kSamples) {
        CQoDtbRecord r;
        Fill(r, s);
        // The cell head is cleared here and again on the record read back, which keeps its
        // contents out of the comparison.
        r.GetDtbRecordPtr()->Cell = {};
        CQoDtb dtb;
        ASSERT_EQ(dtb.SetRecord(1, r.GetDtbRecordPtr()), 1) << s.what;
        CQoDtbRecord back(0);
        ASSERT_GE(dtb.GetRecord(1, back.GetDtbRecordPtr()), 0) << s.what;
        back.GetDtbRecordPtr()->Cell = {};
        ExpectSame(*r.GetDtbRecordPtr(), *back.GetDtbRecordPtr(), s.what);
    }
}

// Seven points take 7 * 16 = 112 bytes, and 10 attribute bytes are padded to 12. After loading,
// the length is 10 again: padding belongs to the image and not to the data.
TEST(CQoDtbRecordImage, CountsPaddedBlocks) {
    CQoDtbRecord r;
    Fill(r, {"polyline", kEtypePolyLine, 0, 7, 10, false});
    const Bytes bytes = Archived(r);
    EXPECT_EQ(CountOf(bytes), 200u + 112u + 12u);
    CQoDtbRecord back;
    Restore(bytes, back);
    EXPECT_EQ(back.GetDtbRecordPtr()->Points.Count, 7u);
    EXPECT_EQ(back.GetDtbRecordPtr()->ExAttr.Length, 10u);
}

// A count of zero is accepted as "nothing stored": no exception is raised and the record keeps its
// kind and its text of 52 letters plus NUL.
TEST(CQoDtbRecordImage, ZeroCountLeavesTheRecord) {
    CQoDtbRecord r;
    Fill(r, kSamples[4]);
    Restore(HexBytes("00000000"), r);
    EXPECT_EQ(r.GetEtype(), kEtypeChar);
    EXPECT_EQ(r.GetDtbRecordPtr()->Text.Length, 53u);
}

// A load has to validate the count and the block lengths before it changes its target. Otherwise a
// failure halfway would leave a record with mixed contents.
TEST(CQoDtbRecordImage, RefusesDamagedImagesWithoutTouchingTheRecord) {
    CQoDtbRecord good;
    Fill(good, {"text", kEtypeChar, 20, 0, 8, true});
    const Bytes bytes = Archived(good);
    // Overwrites 4 bytes in a copy, so each case has one damaged value in an otherwise valid
    // image. Offsets include the leading count, hence the 4 + in the cases below.
    const auto with = [&](std::size_t at, std::uint32_t v) {
        Bytes b = bytes;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"count below the image", with(0, 199)},
        {"count beyond the data", with(0, CountOf(bytes) + 1)},
        {"huge count", with(0, 0xFFFFFFF0)},
        {"text beyond the count", with(4 + 114 + 8, 10000)},
        {"points beyond the count", with(4 + 128, 0x40000000)},
        {"sub-extended beyond the count", with(4 + 186 + 8, 45)},
        {"cut short", Bytes(bytes.begin(), bytes.end() - 1)},
    };
    for (const auto& c : cases) {
        CQoDtbRecord r;
        Fill(r, kSamples[0]);
        try {
            Restore(c.bytes, r);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << c.what;
        }
        // The target was filled as a point with x = 9; finding both unchanged shows that the
        // refused text image was not partly applied.
        EXPECT_EQ(r.GetEtype(), kEtypePoint) << c.what;
        EXPECT_EQ(r.GetDtbRecordPtr()->Kind.Point.Point.x, 9) << c.what;
    }
}

// The point count is stored twice, in the polyline body and in the Points header. When the body
// claims 1000 and the header holds 5, loading brings the body down to 5, so later code that walks
// the body's count stays inside the array.
TEST(CQoDtbRecordImage, APolylineCountsNoMorePointsThanItsImageHolds) {
    CQoDtbRecord r;
    Fill(r, kSamples[9]);
    Bytes bytes = Archived(r);
    const std::int32_t claimed = 1000;
    std::memcpy(bytes.data() + 4 + 80, &claimed, 4);
    CQoDtbRecord back;
    Restore(bytes, back);
    EXPECT_EQ(back.GetDtbRecordPtr()->Kind.PolyLine.PolyLine.Count, 5);
    CQoDtb dtb;
    ASSERT_EQ(dtb.SetRecord(1, back.GetDtbRecordPtr()), 1);
    EXPECT_EQ(dtb.GetRecordCount(), 2u);
}

TEST(CQoDtbRecordImage, ATextWithoutItsNulStaysInsideItsBuffer) {
    CQoDtbRecord r;
    r.SetDtNode("BaseModule::Group::ab");  // 22 bytes with the NUL
    Bytes bytes = Archived(r);
    // Index 21 of the text block is the NUL of the 22-byte name. Overwriting it leaves the stored
    // length without a terminator.
    bytes[4 + 200 + 21] = 'c';
    CQoDtbRecord back;
    Restore(bytes, back);
    EXPECT_EQ(back.GetDtbRecordPtr()->Text.Length, 22u);
    // All 22 stored bytes are now letters, so the string can end properly only if the loader puts
    // a NUL behind them. That extra byte is not counted in Length.
    EXPECT_EQ(std::string(back.GetDtNode()), "BaseModule::Group::abc");
    EXPECT_EQ(back.GetNodeType(), 1);
}

// Whatever mode the target was built with, loaded text ends up in memory the record owns, and the
// node's Name is pointed at that new buffer. Extended and sub-extended data arrive as well.
TEST(CQoDtbRecordImage, LoadsIntoBorrowedBuffersAsOwnedMemory) {
    CQoDtbRecord r;
    Fill(r, {"node", kEtypeNode, 70, 0, 12, true});
    const Bytes bytes = Archived(r);
    CQoDtbRecord borrowed(3);
    Restore(bytes, borrowed);
    const DtbRecord* p = borrowed.GetDtbRecordPtr();
    EXPECT_NE(p->Text.Flags & kDtbBufOwned, 0);
    EXPECT_EQ(std::string(p->Text.Ptr), Pattern(70));
    EXPECT_EQ(p->Kind.Node.Name, p->Text.Ptr);
    EXPECT_EQ(p->ExAttr.Length, 12u);
    EXPECT_EQ(p->SubExAttr.Length, 44u);
}

TEST(CQoDtbRecord, CopiesBuffersByTheirMode) {
    CQoDtbRecord src(0);
    qoDtbRecordSetString(src.GetDtbRecordPtr(), "abc", 3);
    CQoDtbRecord owned(src);
    // The copy gets a full 1024-byte buffer although the text has 3 bytes. Capacity says nothing
    // about how much is used.
    EXPECT_EQ(owned.GetDtbRecordPtr()->Text.Capacity, 1024u);
    EXPECT_EQ(owned.GetDtbRecordPtr()->Text.Length, 3u);
    EXPECT_NE(owned.GetDtbRecordPtr()->Text.Ptr, src.GetDtbRecordPtr()->Text.Ptr);

    // A borrowed target takes what fits; one without memory stays empty.
    char two[2] = {};
    DtbRecord caller{};
    // Buffer, capacity 2, length 0, no owned flag: the copy may write into this memory but not
    // replace it, so "abc" is cut to "ab" and the length says 2.
    caller.Text = {two, 2, 0, 0};
    CQoDtbRecord::CopyRecord(&caller, src.GetDtbRecordPtr(), 0);
    EXPECT_EQ(caller.Text.Length, 2u);
    EXPECT_EQ(std::string(two, 2), "ab");
    DtbRecord empty{};
    CQoDtbRecord::CopyRecord(&empty, src.GetDtbRecordPtr(), 0);
    EXPECT_EQ(empty.Text.Ptr, nullptr);
    EXPECT_EQ(empty.Text.Length, 0u);

    // Copy flags keep the excluded parts out.
    CQoDtbRecord noText(1);
    noText.SetDtbRecord(src.GetDtbRecordPtr());
    EXPECT_EQ(noText.GetDtbRecordPtr()->Text.Length, 0u);
}

// Nodes and polylines hold a second pointer into their own buffers. A plain member copy would
// leave it aimed at the source, so copying has to redirect it to the new buffer, both on
// assignment and on construction from a DtbRecord.
TEST(CQoDtbRecord, CopiesGiveNodesAndPolylinesTheirOwnMemory) {
    CQoDtbRecord node;
    Fill(node, kSamples[7]);
    CQoDtbRecord nodeCopy;
    nodeCopy = node;
    EXPECT_EQ(nodeCopy.GetDtbRecordPtr()->Kind.Node.Name, nodeCopy.GetDtbRecordPtr()->Text.Ptr);
    EXPECT_NE(nodeCopy.GetDtbRecordPtr()->Text.Ptr, node.GetDtbRecordPtr()->Text.Ptr);

    CQoDtbRecord poly;
    Fill(poly, kSamples[9]);
    CQoDtbRecord polyCopy(*poly.GetDtbRecordPtr());
    const DtbRecord* c = polyCopy.GetDtbRecordPtr();
    EXPECT_EQ(c->Points.Count, 5u);
    EXPECT_NE(c->Points.Ptr, poly.GetDtbRecordPtr()->Points.Ptr);
    EXPECT_EQ(c->Kind.PolyLine.PolyLine.Points, c->Points.Ptr);
    EXPECT_EQ(c->Points.Ptr[4].y, -8.0);
}

// Unlike a record built with 0, a default one has no text memory but is already marked as owner.
// The first set allocates just what it needs: 5 bytes for 5 characters.
TEST(CQoDtbRecord, StartsWithoutBuffersAndAllocatesWhatIsSet) {
    CQoDtbRecord r;
    const DtbRecord* p = r.GetDtbRecordPtr();
    EXPECT_EQ(p->Text.Ptr, nullptr);
    EXPECT_EQ(p->Text.Flags, kDtbBufOwned);
    qoDtbRecordSetString(r.GetDtbRecordPtr(), "12345", 5);
    EXPECT_EQ(p->Text.Capacity, 5u);
}

TEST(CQoDtbRecord, AttachesACallersRecordWithoutOwningIt) {
    DtbRecord caller;
    qoDtbRecordInit(0, &caller);
    caller.Rec.Etype = kEtypeLine;
    {
        CQoDtbRecord r;
        r.SetElemNo(9);
        r.Attach(&caller);
        // Attaching resets the element number, so the 9 set before does not carry over to the
        // caller's record.
        EXPECT_EQ(r.GetElemNo(), 0u);
        EXPECT_EQ(r.GetDtbRecordPtr(), &caller);
        r.SetPen(5);
        EXPECT_EQ(caller.Kind.Line.Attr.Pen, 5);
        r.Detach();
        EXPECT_NE(r.GetDtbRecordPtr(), &caller);
        // Attached again so that the destructor runs while the wrapper still refers to a record it
        // does not own.
        r.Attach(&caller);
    }
    // Still the caller's to release.
    EXPECT_NE(caller.Text.Ptr, nullptr);
    qoDtbRecordTerm(&caller);
}

TEST(CQoDtbRecord, HeadAccessors) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeAttr);
    EXPECT_EQ(r.SetLayNo(3), 1);
    // An attribute element reports layer 65535 whatever was set, although the setter still returns
    // 1.
    EXPECT_EQ(r.GetLayNo(), 65535u);
    r.SetEtype(kEtypeLine);
    r.SetLayNo(0x12345);
    // The layer is kept in 16 bits: 0x12345 loses its top digit and reads back as 0x2345.
    EXPECT_EQ(r.GetLayNo(), 0x2345u);

    DtbRecord* p = r.GetDtbRecordPtr();
    p->Kind.Node.LinkChild = 4;
    p->Kind.Node.LinkAttr = 5;
    r.SetEtype(kEtypeNode);
    // The kinds share one union, so switching to a node must clear the child and attribute links,
    // or bytes of the former kind would pass for record numbers. Setting node again on a node
    // keeps them, as the 4 below shows.
    EXPECT_EQ(p->Kind.Node.LinkChild, 0u);
    EXPECT_EQ(p->Kind.Node.LinkAttr, 0u);
    p->Kind.Node.LinkChild = 4;
    r.SetEtype(kEtypeNode);
    EXPECT_EQ(p->Kind.Node.LinkChild, 4u);

    r.SetCondition(0);
    r.ConditionON(kElemNoZoom | kElemHidden);
    // The zoom bit is a prohibition: while it is set, IsZoom answers 0. The hidden bit works
    // directly, and IsNoDisp answers 1.
    EXPECT_EQ(r.IsZoom(), 0);
    EXPECT_EQ(r.IsRote(), 1);
    EXPECT_EQ(r.IsNoDisp(), 1);
    r.ConditionOFF(kElemNoZoom);
    EXPECT_EQ(r.IsZoom(), 1);
    EXPECT_EQ(r.IsNodeType(), 1);
    EXPECT_EQ(r.IsLineType(), 0);
}

TEST(CQoDtbRecord, SharedAttributesByKind) {
    CQoDtbRecord r;
    DtbRecord* p = r.GetDtbRecordPtr();
    r.SetEtype(kEtypeNode);
    // Getters answer -1 and setters 0 when the kind has no such attribute, so a caller can try an
    // attribute without testing the kind first.
    EXPECT_EQ(r.GetPen(), -1);
    EXPECT_EQ(r.SetPen(1), 0);
    EXPECT_EQ(r.GetColorNo(), -1);

    r.SetEtype(kEtypeChar);
    EXPECT_EQ(r.SetPen(7), 1);
    EXPECT_EQ(r.SetColorNo(0xBEEF), 1);
    EXPECT_EQ(p->Kind.Char.Info.Attr.Pen, 7);
    EXPECT_EQ(p->Kind.Char.Info.Attr.ColorNo, 0xBEEF);
    EXPECT_EQ(r.GetLineStyle(), -1);

    r.SetEtype(kEtypeLine);
    EXPECT_EQ(r.GetFillNo(), -1);
    EXPECT_EQ(r.SetTip(3, 4), 1);
    int s = 0, e = 0;
    // Either output pointer may be null; the other tip is still delivered.
    EXPECT_EQ(r.GetTip(&s, nullptr), 1);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(r.GetTipe(), 4);
    EXPECT_EQ(r.GetPointStyle(), -1);

    r.SetEtype(kEtypePolyLine);
    r.SetFillNo(0xF123);
    // Style is the top 4 bits and colour the low 12, so 0xF123 splits into 15 and 0x123. Setting
    // one part keeps the other: colour 0xABC gives 0xFABC, then style 2 gives 0x2ABC.
    EXPECT_EQ(r.GetFillStyleNo(), 15);
    EXPECT_EQ(r.GetFillColorNo(), 0x123);
    r.SetFillColorNo(0xABC);
    EXPECT_EQ(r.GetFillNo(), 0xFABC);
    r.SetFillStyleNo(2);
    EXPECT_EQ(r.GetFillNo(), 0x2ABC);

    r.SetEtype(kEtypeArc);
    EXPECT_EQ(r.GetTip(&s, &e), 1);
    EXPECT_EQ(r.SetPointStyle(1), 0);
}

// Polylines and arcs mark an area with different condition bits, so the kind decides which one is
// tested. Each is also given the other's bit and must answer 0.
TEST(CQoDtbRecord, FillFlagByKind) {
    CQoDtbRecord r;
    DtbRecord* p = r.GetDtbRecordPtr();
    r.SetEtype(kEtypePolyLine);
    p->Kind.PolyLine.PolyLine.Condition = kDtPolyArea;
    EXPECT_EQ(r.IsFillElem(), 1);
    p->Kind.PolyLine.PolyLine.Condition = kDtArea;  // bit 4 is not the polyline's
    EXPECT_EQ(r.IsFillElem(), 0);
    r.SetEtype(kEtypeArc);
    p->Kind.Arc.Arc.Condition = kDtArea;
    EXPECT_EQ(r.IsFillElem(), 1);
    p->Kind.Arc.Arc.Condition = kDtPolyArea;
    EXPECT_EQ(r.IsFillElem(), 0);
    r.SetEtype(kEtypeLine);
    EXPECT_EQ(r.IsFillElem(), 0);
}

// The node type refines the name of node elements. Types 8 and -1 both give the general node name,
// while an unknown kind gives a null pointer that callers must check before printing.
TEST(CQoDtbRecord, KindNames) {
    const struct {
        int kind, nodeType;
        const char* name;
    } cases[] = {
        {kEtypePoint, 0, "点"},      {kEtypeLine, 0, "線"},
        {kEtypeArc, 0, "円"},        {kEtypeChar, 0, "文字"},
        {kEtypeEllipse, 0, "楕円"},  {kEtypePolyLine, 0, "ポリライン"},
        {kEtypeAttr, 0, "属性"},     {kEtypeNode, 1, "集合要素"},
        {kEtypeNode, 2, "寸法線"},   {kEtypeNode, 4, "ハッチング"},
        {kEtypeNode, 7, "ユニオン"}, {kEtypeNode, 8, "ノード"},
        {kEtypeNode, -1, "ノード"},
    };
    for (const auto& c : cases) EXPECT_STREQ(CQoDtbRecord::GetName(c.kind, c.nodeType), c.name);
    EXPECT_EQ(CQoDtbRecord::GetName(0x40, 0), nullptr);
}

}  // namespace
