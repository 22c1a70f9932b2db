// Dimension part records with their two entries, the linear builder from two targets, and
// an uninterpreted dimension written as a node and read back.
#include <memory>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_parts.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/convkernel/entity/zucv_record.h"

namespace {

// The settings in info must live through the whole test because Linear passes their address to the
// dimensions it makes. Linear returns a dimension with settings only; the tests build its parts
// with ZuCvMakeDimension.
class DimParts : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
        info = dim_testing::Setting();
    }
    std::unique_ptr<CZuCvDimLineRec> Linear() {
        auto dim = std::make_unique<CZuCvDimLineRec>(&fig);
        dim->SetDimInfo(&info);
        return dim;
    }
    // Looks up a part that carries the asked attribute and returns its line. A missing part is
    // reported through EXPECT, since ASSERT needs a function returning void, and the zeroed line
    // goes back so that the calling test can run on.
    static DtLine PartLine(CQoDimension& dim, unsigned long attr) {
        DtLine l{};
        CQoDimEntity* part = dim.GetEntHead(attr, 3);
        EXPECT_NE(part, nullptr) << attr;
        if (part != nullptr) part->GetLine(&l);
        return l;
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
    DimInfo info{};
};

TEST_F(DimParts, PartRecordKeepsAttributeAndBlock) {
    CZuCvDimTextRec text(&fig);
    text.SetText(DPoint{1, 2}, 1, 0, 0.0, "12", 2);
    ZuCv_DimTextData data = kZuCvDimPartDataInit;
    // Differs from the initial value, so the bytes compared at the end prove that the block made
    // the trip through the record.
    data.Word[0] = 7;
    ASSERT_EQ(text.SetZuCvDimTextData(&data), 1);
    CQoDtbRecord* rec = text.GetDtbRecord();
    EXPECT_STREQ(rec->GetEntityProcName(), "CZuCvDimTextEntityProc");
    EXPECT_EQ(records_testing::ExAttrBytes(*rec).size(), sizeof(DimTextAttr));
    EXPECT_EQ(CZuCvRecord::View(*rec).GetCarrowbyDataSize("CZuCvDimTextSubEntityProc"), 36u);
    EXPECT_EQ(rec->GetCondition() & 0x21400000u, 0x21400000u);
    CZuCvDimTextRec back(&fig);
    ASSERT_EQ(back.SetDtbRecord(*rec), 1);
    ZuCv_DimTextData out{};
    ASSERT_EQ(back.GetZuCvDimTextData(&out), 1);
    // Nine groups of four bytes make up the 36 checked above. Each word is stored low byte first,
    // so 07000000 is the 7 put into Word[0].
    EXPECT_EQ(records_testing::BytesOf(out),
              records_testing::HexBytes("11270000 07000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"));

    // Without its block the read fails, and the getter still answers with what it had.
    CZuCvRecord::View(*rec).DelSubEntityProc("CZuCvDimTextSubEntityProc");
    CZuCvDimTextRec bare(&fig);
    // The qualified call runs the base version whatever the converter class overrides, which
    // leaves the reading of the entries to the explicit call below.
    bare.CQoDimText::SetDtbRecord(*rec);
    EXPECT_EQ(bare.GetExAttrDataFromRec(), 0);
    ZuCv_DimTextData seen{};
    EXPECT_EQ(bare.GetZuCvDimTextData(&seen), 1);
    EXPECT_EQ(seen.Version, 0);  // Init cleared the block
}

TEST_F(DimParts, LineRecordIsAConverterRecord) {
    auto dim = Linear();
    ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
    ASSERT_EQ(dim->SetExAttrDataToRec(), 1);
    CZuCvRecord rec = CZuCvRecord::View(*dim->GetDtbRecord());
    EXPECT_EQ(rec.GetZuCvDataType(), 130);
    EXPECT_STREQ(rec.GetEntityProcName(), "CZuCvDimLineEntityProc");
    EXPECT_EQ(records_testing::ExAttrBytes(rec).size(), 116u);
    EXPECT_EQ(rec.GetCarrowbyDataSize("CZuCvDimLineSubEntityProc"), 36u);
}

TEST_F(DimParts, BuilderFromTwoPoints) {
    auto dim = Linear();
    // Direction 0.0 runs along x, and the targets come in at x = 10 and then x = 0, against it.
    // The reference point gives the line its height, so it must run from (0, 10) to (10, 10).
    ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{10, 0}, DPoint{0, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
    const DtLine line = PartLine(*dim, DIMATTR_DIM | DIMATTR_TEXTLINE);
    EXPECT_NEAR(line.Start.x, 0, 1e-9);  // sorted along the direction
    EXPECT_NEAR(line.End.x, 10, 1e-9);
    EXPECT_NEAR(line.Start.y, 10, 1e-9);
    EXPECT_NE(dim->GetEntHead(DIMATTR_EXTLINE | DIMATTR_FIRST, 3), nullptr);
    EXPECT_NE(dim->GetEntHead(DIMATTR_EXTLINE | DIMATTR_SECOND, 3), nullptr);
    CQoDimEntity* text = dim->GetEntHead(DIMATTR_TEXT, 3);
    ASSERT_NE(text, nullptr);
    DPoint at{};
    EXPECT_STREQ(text->GetText(&at, nullptr, nullptr, nullptr), "10");
    EXPECT_NEAR(at.x, 5, 1e-9);
    // The dimension line, two extension lines and the text.
    EXPECT_EQ(dim->GetEntCount(), 4);
}

TEST_F(DimParts, TargetsOnTheReferenceLineGiveZeroExtensionLines) {
    auto dim = Linear();
    // The reference point shares y = 0 with both targets, so the extension lines have no length to
    // cover, and the build must still succeed.
    ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 0}, 0.0, nullptr), 1);
    const DtLine line = PartLine(*dim, DIMATTR_DIM);
    EXPECT_NEAR(line.Start.y, 0, 1e-9);
    EXPECT_NEAR(line.End.x - line.Start.x, 10, 1e-9);
}

TEST_F(DimParts, LineTargetsMustCrossTheDirection) {
    const DtLine along{{0, 0}, {10, 0}};
    const DtLine up1{{0, 0}, {0, 5}};
    const DtLine up2{{8, 0}, {8, 5}};
    const DtLine slanted{{8, 0}, {9, 5}};
    // Each case builds a fresh dimension. The first line lies along the direction, so it gives no
    // single crossing to measure from. The second pair crosses it but is not parallel, so its
    // distance would vary. The third pair is parallel at x = 0 and x = 8 and is accepted.
    EXPECT_EQ(Linear()->ZuCvMakeDimension(DPoint{0, 0}, along, DPoint{0, 10}, 0.0, nullptr), 0);
    EXPECT_EQ(Linear()->ZuCvMakeDimension(up1, slanted, DPoint{0, 10}, 0.0, nullptr), 0);
    EXPECT_EQ(Linear()->ZuCvMakeDimension(up1, up2, DPoint{0, 10}, 0.0, nullptr), 1);
    DtElement arc{};
    arc.Kind = kDtElemArc;
    DtElement point{};
    point.Kind = kDtElemPoint;
    EXPECT_EQ(Linear()->ZuCvMakeDimension(arc, point, DPoint{0, 10}, 0.0, nullptr), 0);
}

TEST_F(DimParts, UnusableScaleCountsAsOne) {
    auto dim = Linear();
    ArrangeParam place = CQoArrangeParam();
    place.Zoom = DPoint{0, -2};
    ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 10}, 0.0, &place), 1);
    EXPECT_EQ(dim->GetScale().x, 1.0);
    EXPECT_EQ(dim->GetScale().y, 1.0);
}

TEST_F(DimParts, WideTextMarksTheDimensionNarrow) {
    auto wide = Linear();
    // The targets are 1 apart here and 100 apart below with the same settings, so the room between
    // them decides the mark.
    ASSERT_EQ(wide->ZuCvMakeDimension(DPoint{0, 0}, DPoint{1, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
    EXPECT_NE(wide->GetDimAttr() & DIMATTR_NARROW, 0u);
    auto roomy = Linear();
    ASSERT_EQ(roomy->ZuCvMakeDimension(DPoint{0, 0}, DPoint{100, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
    EXPECT_EQ(roomy->GetDimAttr() & DIMATTR_NARROW, 0u);
}

TEST_F(DimParts, UnknownDimensionWrittenAsNodeAndReadBack) {
    CZuCvDimUnknownRec dim(&fig);
    dim.GetDtbRecord()->SetEtype(0x1000);  // as read from a figure
    dim.SetSkipflag(1);
    dim.SetMultiflag(1);
    auto* part = new CQoDimTipArrow(&fig);
    part->SetLine(DPoint{0, 0}, DPoint{5, 0}, DIMATTR_DIM);
    dim.AddEntTail(part, 0);
    const int last = dim.ZuCvWrite(ctrl, dtb, 0);  // the last record written: the part
    ASSERT_GT(last, 0);
    CZuCvRecord written;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(last), &written), 0);
    // The write returned the number of the part, so the node's number is taken from the part's
    // link to its father.
    const std::uint32_t no = written.GetLinkFather();
    CZuCvRecord node;
    ASSERT_GE(ctrl->Read(dtb, no, &node), 0);
    EXPECT_EQ(node.GetEtype(), 0x1000);
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Unknown");
    EXPECT_EQ(node.GetZuCvDataType(), 166);
    EXPECT_EQ(node.GetLayNo(), 0xffff);
    EXPECT_EQ(records_testing::LiveChildren(*ctrl, dtb, no).size(), 1u);
    EXPECT_EQ(dim.GetEntCount(), 1);  // read back from the database
}

}  // namespace
