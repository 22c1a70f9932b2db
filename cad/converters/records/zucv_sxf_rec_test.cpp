// SXF marker bridge (marker types each way, the marker object reached by names, a record
// attached as a record object) and the defined-symbol record with its 320-byte block.
#include "cad/converters/records/zucv_sxf_rec.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/util/debug_output.h"

namespace {

using records_testing::BytesOf;
using records_testing::HexBytes;

// Styles 16 and 19 both give SXF type 2, and 17, 24 and the listed values outside the range give
// 0, so the way out merges styles. The way back is one to one for 0 to 6, and the listed codes
// outside that, 7, -1 and 100, fall to style 19. Style 16 therefore returns as 16 -> 2 -> 19.
TEST(ZuCvSxfMarker, MarkerTypesEachWay) {
    const struct {
        int style, sxf;
    } out[] = {{16, 2}, {17, 0}, {18, 1}, {19, 2}, {20, 3}, {21, 4}, {22, 5}, {23, 6}, {24, 0}, {1, 0}, {0, 0}, {25, 0}};
    for (const auto& c : out) EXPECT_EQ(CZuCvSxfMarker::TranslateSxfType(c.style), c.sxf) << c.style;
    const struct {
        int sxf, style;
    } back[] = {{0, 17}, {1, 18}, {2, 19}, {3, 20}, {4, 21}, {5, 22}, {6, 23}, {7, 19}, {-1, 19}, {100, 19}};
    for (const auto& c : back) EXPECT_EQ(CZuCvSxfMarker::TranslateZuCvType(c.sxf), c.style) << c.sxf;
}

// Style 24 has no SXF type of its own: it goes out as 0 and comes back as 17. The log must name
// the lost style, while a style that has a counterpart, such as 21, must leave the log empty.
TEST(ZuCvSxfMarker, TheSquareWithPlusIsLostAndTheLossLogged) {
    std::string logged;
    const auto previous = cad::util::SetDebugSink([&](std::string_view text) { logged += text; });
    EXPECT_EQ(CZuCvSxfMarker::TranslateZuCvType(CZuCvSxfMarker::TranslateSxfType(24)), 17);
    EXPECT_NE(logged.find("24"), std::string::npos);
    // Cleared so that the next check sees what style 21 logs and nothing left over from 24.
    logged.clear();
    CZuCvSxfMarker::TranslateSxfType(21);
    EXPECT_TRUE(logged.empty());
    // The sink holds a reference to the local string, so it has to be replaced before the test
    // returns. The checks above are EXPECTs, which do not return early, so this line is reached
    // even when one fails.
    cad::util::SetDebugSink(previous);
}

TEST(ZuCvSxfMarker, PropertiesOfTheOwnMarker) {
    CZuCvSxfMarker marker;
    ASSERT_NE(marker.m_lpDispatch, nullptr) << "the SXF library registers \"AutQoSxfMarker\"";
    EXPECT_EQ(marker.IsMarker(), 1);
    marker.SetType(4);
    marker.SetScale(2.5);
    marker.SetAngle(30);
    marker.SetBase({12.5, -3});
    marker.SetLayNo(3);
    marker.SetPen(2);
    marker.SetColorNo(6);
    EXPECT_EQ(marker.GetType(), 4);
    EXPECT_EQ(marker.GetScale(), 2.5);
    EXPECT_EQ(marker.GetAngle(), 30);
    EXPECT_EQ(marker.GetBase().x, 12.5);
    EXPECT_EQ(marker.GetBase().y, -3);
    EXPECT_EQ(marker.GetLayNo(), 3);
    EXPECT_EQ(marker.GetPen(), 2);
    EXPECT_EQ(marker.GetColorNo(), 6);

    // Copies share the one object.
    CZuCvSxfMarker copy = marker;
    EXPECT_EQ(copy.m_lpDispatch, marker.m_lpDispatch);
    // Written through the copy and read through the first wrapper, which shows that copying does
    // not clone the marker.
    copy.SetType(6);
    EXPECT_EQ(marker.GetType(), 6);
}

TEST(ZuCvSxfMarker, AnObjectWithoutTheNamesGivesZeroAndIgnoresSetters) {
    // The attribute object knows "Type" as a text but no pen, colour or base point.
    CZuCvSxfMarker marker;
    marker.AttachDispatch(qoCreateElement("AutQoSxfAttr"), true);
    ASSERT_NE(marker.m_lpDispatch, nullptr);
    // An unknown name gives 0 instead of an error, and the setters and getters below rely on that:
    // a set is dropped and a get yields zero.
    EXPECT_EQ(marker.GetIdOfName("Pen"), 0);
    marker.SetPen(5);
    EXPECT_EQ(marker.GetPen(), 0);
    marker.SetBase({1, 2});
    EXPECT_EQ(marker.GetBase().x, 0);
    EXPECT_EQ(marker.GetBase().y, 0);
    EXPECT_EQ(marker.InitMarker(), 0);
    EXPECT_EQ(marker.IsMarker(), 0);
    EXPECT_EQ(marker.Detach(), nullptr);

    // Without any object everything is 0.
    CZuCvSxfMarker none;
    // The constructor has already made a marker object, so it must be released to get a wrapper
    // that holds none.
    none.ReleaseDispatch();
    EXPECT_EQ(none.GetIdOfName("Type"), 0);
    EXPECT_EQ(none.GetType(), 0);
    CZuCvPointRec point;
    EXPECT_EQ(none.Attach(static_cast<CQoDtbRecord*>(&point)), 0);
}

// The order matters: Attach puts the wrapper on the record, InitMarker turns the plain point into
// a marker, the setters fill it, and Detach ends the work before the record is examined.
TEST(ZuCvSxfMarker, AConverterPointBecomesAnSxfMarker) {
    CZuCvPointRec point;
    ASSERT_EQ(point.InitZuCvRecord(), 1);
    DPoint at{40, 25};
    point.SetDtPoint(&at);

    CZuCvSxfMarker marker;
    ASSERT_EQ(marker.Attach(static_cast<CQoDtbRecord*>(&point)), 1);
    // Attaching alone does not make a marker of the point; that takes InitMarker on the next line.
    EXPECT_EQ(marker.IsMarker(), 0);
    ASSERT_EQ(marker.InitMarker(), 1);
    ASSERT_EQ(marker.IsMarker(), 1);
    marker.SetPen(3);
    marker.SetColorNo(7);
    marker.SetType(CZuCvSxfMarker::TranslateSxfType(21));
    // Adding 360 before the remainder brings a negative angle into the range from 0 up to 360: -90
    // becomes 270, the value expected in the block below.
    marker.SetAngle(std::fmod(-90.0 + 360.0, 360.0));
    marker.SetScale(1.5);
    marker.SetBase({41, 26});
    platform::com::IDispatch* back = marker.Detach();
    ASSERT_NE(back, nullptr);
    // Detach hands its caller a reference, which has to be released here.
    back->Release();

    // The record carries the values; the marker works on its own record again.
    EXPECT_EQ(SxfIsMarker(point), 1);
    EXPECT_EQ(point.GetPen(), 3);
    EXPECT_EQ(point.GetColorNo(), 7);
    const auto* p = SxfMarkerParam(point);
    ASSERT_NE(p, nullptr);
    // The block is packed and stands anywhere: its values are compared as copies.
    const CQoSxfMarkerRec::_MParam stored = *p;
    // EXPECT_EQ takes its arguments by reference. The braces make a temporary from each packed
    // field, so no reference to a possibly unaligned member is formed. Kind 4 is what style 21
    // translates to.
    EXPECT_EQ(std::int32_t{stored.kind}, 4);
    EXPECT_EQ(double{stored.angle}, 270);
    EXPECT_EQ(double{stored.scale}, 1.5);
    DPoint moved{};
    point.GetDtPoint(&moved);
    // SetBase moved the record's own point from (40, 25) to (41, 26); the base is not kept apart
    // from it.
    EXPECT_EQ(moved.x, 41);
    EXPECT_EQ(moved.y, 26);
    EXPECT_EQ(marker.IsMarker(), 1);
}

// Marks the first byte, a string at offset 12 and the last of the 320 bytes, so that a shifted or
// shortened block shows up in a comparison. The nine copied bytes are the eight characters and
// their terminator.
ZuCvExternally_Defined_Symbol_StructDF SymbolBlock() {
    ZuCvExternally_Defined_Symbol_StructDF block{};
    block.Bytes[0] = 0x11;
    std::memcpy(block.Bytes + 12, "SYMBOL-A", 9);
    block.Bytes[319] = 0x7F;
    return block;
}

TEST(ZuCvSxfDefSymbolRec, InitialisedAsAPointOfDataType214WithoutBlock) {
    CZuCvSxfDefSymbolRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.GetEtype(), kEtypePoint);
    EXPECT_EQ(rec.GetZuCvDataType(), 214);
    EXPECT_NE(rec.GetCondition() & 0x40u, 0u);
    // Data type 214 alone does not make a defined symbol; the record needs its block too. Until
    // then GetData answers with a zeroed block.
    EXPECT_EQ(rec.IsZuCvSxfDefSymbolRec(), 0);
    EXPECT_EQ(BytesOf(rec.GetData()), BytesOf(ZuCvExternally_Defined_Symbol_StructDF{}));
}

TEST(ZuCvSxfDefSymbolRec, TheBlockThroughTheFigureFileAndOtherSizesRefused) {
    CZuCvSxfDefSymbolRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    const ZuCvExternally_Defined_Symbol_StructDF block = SymbolBlock();
    ASSERT_EQ(rec.SetEntityProc(kQoSxfUndefSymbolProc, &block, sizeof block), 1);
    EXPECT_EQ(rec.IsZuCvSxfDefSymbolRec(), 1);
    const auto bytes = BytesOf(rec.GetData());
    // The 21 bytes are the first mark, eleven zeros, and the string with its terminator: 1 + 11 +
    // 9.
    EXPECT_EQ(records_testing::Bytes(bytes.begin(), bytes.begin() + 21),
              HexBytes("11 00 00 00 00 00 00 00 00 00 00 00 53 59 4D 42 4F 4C 2D 41 00"));
    EXPECT_EQ(bytes[319], 0x7F);
    EXPECT_STREQ(reinterpret_cast<const char*>(rec.GetData().Bytes + 12), "SYMBOL-A");

    records_testing::ThroughFigureFile(rec, [&](CZuCvRecord& read) {
        // The symbol record is rebuilt from the general record that was read, so its type and
        // block must both come from what the file stored.
        CZuCvSxfDefSymbolRec back(read);
        EXPECT_EQ(back.IsZuCvSxfDefSymbolRec(), 1);
        EXPECT_EQ(back.GetZuCvDataType(), 214);
        EXPECT_EQ(back.GetEtype(), kEtypePoint);
        EXPECT_EQ(BytesOf(back.GetData()), BytesOf(block));
    });

    // A block of another size, as a file could bring it, reads as zero.
    for (std::uint32_t size : {319u, 321u, 1u}) {
        SCOPED_TRACE(size);
        // A fill other than zero reveals a partial copy: even one byte taken over would differ
        // from the zeroed block.
        std::vector<std::uint8_t> odd(size, 0x55);
        CZuCvSxfDefSymbolRec other;
        other.InitZuCvRecord();
        // Storing accepts each of these sizes and the record still counts as a symbol; the size
        // takes effect in GetData.
        ASSERT_EQ(other.SetEntityProc(kQoSxfUndefSymbolProc, odd.data(), size), 1);
        EXPECT_EQ(other.IsZuCvSxfDefSymbolRec(), 1);
        EXPECT_EQ(BytesOf(other.GetData()), BytesOf(ZuCvExternally_Defined_Symbol_StructDF{}));
    }
}

}  // namespace
