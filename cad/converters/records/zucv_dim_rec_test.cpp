// The dimension element rule's tables and lookups, the kind records' settings and their
// stored form, and rebuilding a dimension from any of its records.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_parts.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "platform/mfc/exceptions.h"

namespace {

using records_testing::Bytes;
using records_testing::HexBytes;

// The row number is the handle that FindZuCvDimLine takes, so the order of the rows is part of the
// contract. Adding a row in the middle would shift the numbers used by the lookups below.
TEST(ZuCvDimElemRule, RowsAndTablesAsTabled) {
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    // Asking twice must give the same pointer: the rule is one shared instance, so callers hold it
    // without owning it.
    ASSERT_EQ(rule, GetZuCvDimElemRule());
    struct Row {
        int flag, notFlag, tips, tipe;
    };
    // Some rows differ in a single column. Rows 0 and 1 share flag 1 and differ in tips, rows 4
    // and 5 share 0x100008 and swap tips and tipe. The flag alone therefore doesn't identify a
    // row.
    const Row rows[] = {{1, 0, 1, 1},        {1, 0, 0, 1},        {0x100004, 0, 0, 0}, {0x200004, 0, 0, 0},
                        {0x100008, 0, 1, 0}, {0x100008, 0, 0, 1}, {0x200008, 0, 1, 0}, {8, 0x300000, 1, 0},
                        {16, 0, 1, 0},       {32, 0, 0, 0}};
    ASSERT_EQ(rule->GetDimLineFlagCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rule->GetDimLineFlag(i), rows[i].flag) << i;
        EXPECT_EQ(rule->GetDimLineNotFlag(i), rows[i].notFlag) << i;
        EXPECT_EQ(rule->GetDimLineTips(i), rows[i].tips) << i;
        EXPECT_EQ(rule->GetDimLineTipe(i), rows[i].tipe) << i;
    }
    // An index outside 0 to 9 throws at both ends instead of returning a default, because 0 is a
    // legal value in these columns and couldn't signal an error.
    EXPECT_THROW(rule->GetDimLineFlag(10), CInvalidArgException);
    EXPECT_THROW(rule->GetDimLineTipe(-1), CInvalidArgException);

    // Kernel names and converter names lead to the same number, as both linear serial names give
    // 102. The match is case sensitive: the lower-case spelling of the text process misses and
    // yields -1 where the proper one yields 162.
    const std::pair<const char*, int> types[] = {
        {"CZuCvDimLSerialEntityProc", 102}, {"CQoDimLSerialProc", 102},  {"CZuCvDimASerialEntityProc", 103},
        {"CZuCvDimRadiusEntityProc", 104},  {"CQoDimDiameterProc", 105}, {"CZuCvDimLeaderEntityProc", 106},
        {"CQoDimBalloonProc", 107},         {"CZuCvDimALSerialEntityProc", 108},
        {"CZuCvDimArcLenEntityProc", 132},  {"CQoDimLineProc", 130},     {"CQoDimArcProc", 131},
        {"CQoDimTipArrowProc", 160},        {"CQoDimExtLineProc", 161},  {"CQoDimTextProc", 162},
        {"CQoDimArcTextProc", 163},         {"CQoDimEntityProc", 164},   {"CQoDimBallLeaderProc", 165},
        {"cqodimtextproc", -1},             {"", -1}};
    for (const auto& [name, type] : types) EXPECT_EQ(rule->GetDimDataType(name), type) << name;
    EXPECT_STREQ(rule->GetDimSubEntity("CQoDimTipArrowProc"), "CZuCvDimTipArrowSubEntityProc");
    EXPECT_STREQ(rule->GetDimSubEntity("CQoDimBallLeaderProc"), "CZuCvDimBallLeaderSubEntityProc");
    EXPECT_STREQ(rule->GetDimSubEntity("CQoDimEntityProc"), "CZuCvDimEntitySubEntityProc");
    EXPECT_STREQ(rule->GetDimSubEntity("CQoDimLSerialProc"), "");
}

// A part of the dimension with the attribute bits.
CQoDimEntity* AddPart(CQoDimension& dim, unsigned long attr) {
    // Tip arrows stand in for lines and texts alike, since the lookups under test go by attribute
    // bits and not by class. The caller gets the pointer for comparison and doesn't delete it.
    auto* part = new CQoDimTipArrow(dim.GetFig());
    part->SetDimAttr(attr);
    dim.AddEntTail(part, 0);
    return part;
}

// Rows 0 and 1 both ask for bit 1, so the kind of the dimension settles which one answers: the
// radius line turns up under row 1 and the serial line under row 0. The radius line carries
// 0x400001, which shows that a flag needs its bits to be present, not the whole value to be equal.
TEST(ZuCvDimElemRule, RowsChosenByTheOwningKind) {
    CZuCvFig fig;
    CZuCvDimRadiusRec radius(&fig);
    CZuCvDimLSerialRec serial(&fig);
    CZuCvDimASerialRec angular(&fig);
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    CQoDimEntity* radiusLine = AddPart(radius, 0x400001);
    CQoDimEntity* serialLine = AddPart(serial, 0x1);
    EXPECT_EQ(rule->FindZuCvDimLine(&radius, 0), nullptr);
    EXPECT_EQ(rule->FindZuCvDimLine(&radius, 1), radiusLine);
    EXPECT_EQ(rule->FindZuCvDimLine(&serial, 0), serialLine);
    EXPECT_EQ(rule->FindZuCvDimLine(&serial, 1), nullptr);

    // Row 4 or 5 for the first extended line, decided by the owner of a sub-dimension too.
    auto* span = new CQoDimension(&fig);
    // The span is a plain CQoDimension with no kind of its own, so it has to hang under the
    // angular record before the lookup. Its part then answers to row 5, while the same bits
    // directly under the serial record answer to row 4.
    angular.AddEntTail(span, 0);
    CQoDimEntity* angularExt = AddPart(*span, 0x100008);
    EXPECT_EQ(rule->FindZuCvDimLine(span, 4), nullptr);
    EXPECT_EQ(rule->FindZuCvDimLine(span, 5), angularExt);
    CQoDimEntity* serialExt = AddPart(serial, 0x100008);
    EXPECT_EQ(rule->FindZuCvDimLine(&serial, 4), serialExt);
    EXPECT_EQ(rule->FindZuCvDimLine(&serial, 5), nullptr);

    // Row 7 looks at the first valid extended line only.
    CQoDimEntity* free = AddPart(serial, 0x8);
    // The free part fits row 7 by itself, having bit 8 and none of 0x300000. But serialExt with
    // 0x100008 was added earlier, and its 0x100000 bit is excluded by the row, so the search ends
    // in null instead of moving on to the later part.
    EXPECT_EQ(rule->FindZuCvDimLine(&serial, 7), nullptr);
    serialExt->SetDimAttr(0x8 | 0x8000000);  // invalid now: the free one is first
    EXPECT_EQ(rule->FindZuCvDimLine(&serial, 7), free);
    // A part marked for deletion is passed over just like an invalid one. With both extended lines
    // out of play, row 7 has nothing left to return.
    free->SetDeleteNext(1);
    EXPECT_EQ(rule->FindZuCvDimLine(&serial, 7), nullptr);
    EXPECT_EQ(rule->FindZuCvDimText(&serial), nullptr);
    // The part is a CQoDimTipArrow object, yet bit 0x2 makes it the text. A caller that needs the
    // real text class has to check the result's type itself.
    CQoDimEntity* text = AddPart(serial, 0x2);
    EXPECT_EQ(rule->FindZuCvDimText(&serial), text);
}

TEST(ZuCvDimRecords, SettersAndDefaults) {
    CZuCvDimLSerialRec serial;
    EXPECT_EQ(serial.GetUnit(), 1.0);
    EXPECT_EQ(serial.GetSeparate(), 0);
    EXPECT_EQ(serial.IsCustomNarrowTip(), 1);
    double s = 0, e = 0;
    serial.GetScaleTip(&s, &e);
    EXPECT_EQ(s, 0.4);
    EXPECT_EQ(e, 0.4);
    // The setter reduces its input to a switch: 5 goes in and 1 comes out. Raw stored data doesn't
    // pass through here and may hold other values, which the number format test covers.
    serial.SetSeparate(5);
    EXPECT_EQ(serial.GetSeparate(), 1);
    // The two narrow-tip accessors are opposite views of one setting, so setting custom to 1 reads
    // as disable 0 and the reverse. Code that sets both must remember that the later call wins.
    serial.SetCustomNarrowTip(1);
    EXPECT_EQ(serial.IsDisableDimNarrowProc(), 0);
    serial.SetCustomNarrowTip(0);
    EXPECT_EQ(serial.IsDisableDimNarrowProc(), 1);
    // For the linear serial kind zero is a real scale and is stored as given.
    serial.SetScaleTip(0, 0.6);
    serial.GetScaleTip(&s, &e);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(e, 0.6);

    CZuCvDimASerialRec angular;
    // The angular kind treats zero as "leave alone", separately for the two ends: the start keeps
    // its default 0.4 while the end takes 0.6. The same call on the linear kind above gives 0.0
    // and 0.6.
    angular.SetScaleTip(0, 0.6);
    angular.GetScaleTip(&s, &e);
    EXPECT_EQ(s, 0.4);
    EXPECT_EQ(e, 0.6);

    CZuCvFig fig;
    // The figure's setting has to be changed before Init. The initialised record then shows narrow
    // tip 0 instead of the default 1, and its unit is 0.0, not the 1.0 of a record made without a
    // figure.
    fig.GetZuCvFigInt()->SetCustomNarrowTip(0);
    CZuCvDimLSerialRec made(&fig);
    made.Init(&fig);
    EXPECT_EQ(made.GetUnit(), 0.0);
    EXPECT_EQ(made.IsCustomNarrowTip(), 0);
}

TEST(ZuCvDimRecords, NumberFormatFromDataAndAttribute) {
    DimLSerialAttr attr{};
    attr.Settings.Fpunder = 3;
    attr.DigitsZero = 1;
    struct Case {
        double unit;
        int separate;
        std::uint32_t flags;
        int unitIndex, rounding, separator;
    };
    // Units 1, 10 and 1000 map to index 0, 1 and 2, and a unit outside these, such as 25, falls
    // back to 0. Flag bit 2 turns Fixed off. The separator follows the lowest bit of the separate
    // value: 3 gives 1, but 2 gives 0.
    const Case cases[] = {{1.0, 0, 0, 0, 1, 0}, {10.0, 1, 2, 1, 0, 1}, {1000.0, 3, 0, 2, 1, 1}, {25.0, 2, 2, 0, 0, 0}};
    for (const Case& c : cases) {
        // The data block is filled directly, bypassing SetSeparate, so that values such as 2 and 3
        // reach the formatter unreduced.
        const ZuCv_DimLSerialData data{c.unit, static_cast<std::int16_t>(c.separate), 0};
        attr.Settings.Attr = c.flags;
        _ZuNumStrFormat f{};
        ASSERT_EQ(CZuCvDimLSerialRec::GetDimNumStrFormat(&data, &attr, &f), 1);
        EXPECT_EQ(f.DecimalPlaces, 3);
        EXPECT_EQ(f.Fixed, c.rounding) << c.unit;
        EXPECT_EQ(f.MinDecimals, 1);
        EXPECT_EQ(f.UnitIndex, c.unitIndex) << c.unit;
        EXPECT_EQ(f.UnitText, 0);
        EXPECT_EQ(f.Separator, c.separator) << c.unit;
    }
    // The radius attribute keeps its rounding kind at byte 84.
    DimRadiusAttr radius{};
    radius.Settings.Fpunder = 2;
    radius.DigitsZero = 4;
    const ZuCv_DimRadiusData rdata{10.0, 1};
    _ZuNumStrFormat f{};
    ASSERT_EQ(CZuCvDimRadiusRec::GetDimNumStrFormat(&rdata, &radius, &f), 1);
    // The minimum is passed on as stored and isn't cut down to the number of places: 4 comes
    // through although Fpunder is 2.
    EXPECT_EQ(f.MinDecimals, 4);
    EXPECT_EQ(f.UnitIndex, 1);
    // These structures are stored byte for byte, so moving a member would misread existing
    // records. The build stops here if that happens. The last offsets fit the entry sizes checked
    // below: 128 + 2 = 130 and 84 + 2 = 86.
    static_assert(offsetof(DimLSerialAttr, Settings.Fpunder) == 70 && offsetof(DimLSerialAttr, Settings.Attr) == 80 &&
                  offsetof(DimLSerialAttr, DigitsZero) == 128 && offsetof(DimRadiusAttr, DigitsZero) == 84);
}

// Gives each test a fresh figure and access to its standard database. The controller is borrowed
// from the figure and must not be deleted or used after it.
class DimensionInFigure : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
        // A negative index means the database wasn't found. The assertion in SetUp keeps the test
        // body from running with it.
        ASSERT_GE(dtb, 0);
    }
    // The record at the element number.
    CZuCvRecord Record(long no) {
        // A fresh read on every call, so a test sees what was written since the last one. Copies
        // taken earlier stay as they were. EXPECT is used because GoogleTest's ASSERT macros can't
        // be used in a function that returns a value.
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        return rec;
    }
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

// The stored entries of every kind: attribute size under the converter name, data type,
// node data.
TEST_F(DimensionInFigure, KindsStoreTheirEntries) {
    CZuCvDimASerialRec angular(&fig);
    angular.SetDisableDimNarrowProc(1);
    CZuCvDimRadiusRec radius(&fig);
    radius.SetUnit(1000.0);
    CZuCvDimDiameterRec diameter(&fig);
    diameter.SetSeparate(1);
    CZuCvDimLeaderRec leader(&fig);
    const ZuCv_DimLeaderData lead{1, 2, 3};
    leader.SetZuCvDimLeaderData(&lead);
    CZuCvDimBalloonRec balloon(&fig);
    CZuCvDimArcLenRec arcLen(&fig);
    struct Case {
        CQoDimEntity* dim;
        const char* name;
        std::size_t bytes;
        int type;
        const char* nodeData;  // null: none stored
    };
    const Case cases[] = {
        {&angular, "CZuCvDimASerialEntityProc", 130, 103, "0100 0000000000000000 0000"},
        {&radius, "CZuCvDimRadiusEntityProc", 86, 104, "0000000000408F40 0000 0000"},
        {&diameter, "CZuCvDimDiameterEntityProc", 86, 105, "000000000000F03F 0100 0000"},
        {&leader, "CZuCvDimLeaderEntityProc", 94, 106, "010203 000000000000000000"},
        {&balloon, "CZuCvDimBalloonEntityProc", 94, 107, nullptr},
        {&arcLen, "CZuCvDimArcLenEntityProc", 58, 132, nullptr},
    };
    for (const Case& c : cases) {
        // This call moves the settings from the object into the record the object carries. Nothing
        // goes to the database here, which is why the record is looked at through the object and
        // not by element number.
        ASSERT_EQ(c.dim->SetExAttrDataToRec(), 1) << c.name;
        CZuCvRecord rec = CZuCvRecord::View(*c.dim->GetDtbRecord());
        EXPECT_STREQ(rec.GetEntityProcName(), c.name);
        EXPECT_EQ(records_testing::ExAttrBytes(rec).size(), c.bytes) << c.name;
        EXPECT_EQ(rec.GetZuCvDataType(), c.type) << c.name;
        // Both condition bits must be set, so the masked value is compared with the whole mask. A
        // plain non-zero test would pass with one of them.
        EXPECT_EQ(rec.GetCondition() & 0x20400000u, 0x20400000u) << c.name;
        ZuCvNodeData nd{};
        const int hasNode = rec.GetNodeData(&nd);
        if (c.nodeData != nullptr) {
            ASSERT_EQ(hasNode, 1) << c.name;
            EXPECT_EQ(Bytes(nd.Bytes, nd.Bytes + 12), HexBytes(c.nodeData)) << c.name;
        }
    }
    CZuCvRecord arc = CZuCvRecord::View(*arcLen.GetDtbRecord());
    EXPECT_EQ(arc.GetCarrowbyDataSize("CZuCvDimArcLenSubEntityProc"), 36u);
    // The odd starting value proves that the call really writes the size: a 0 afterwards can't be
    // left over. The entry exists with no data at all, so presence must be judged by the pointer
    // and not by the size.
    std::uint32_t checkSize = 99;
    EXPECT_NE(arc.GetSubExAttr("CZuCvDimArcLenStdCheckEntityProc", &checkSize), nullptr);
    EXPECT_EQ(checkSize, 0u);
    CZuCvDimArcLenRec::ZuCv_DimArcLenData block{};
    ASSERT_EQ(arcLen.GetZuCvDimArcLenData(&block), 1);
    // Nine groups of four bytes make up the 36 bytes that the carried data size above reports.
    EXPECT_EQ(records_testing::BytesOf(block),
              HexBytes("11270000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"));
}

TEST_F(DimensionInFigure, EntryUnderAKernelNameIsNotRead) {
    CZuCvDimRadiusRec radius(&fig);
    radius.SetUnit(10.0);
    ASSERT_EQ(radius.SetExAttrDataToRec(), 1);
    CZuCvRecord rec = CZuCvRecord::View(*radius.GetDtbRecord());
    ASSERT_EQ(rec.ChangeProcName("CQoDimRadiusProc"), 1);
    // A value different from the stored 10 is set first, so a read that went through would show.
    // The settings are taken from an entry under the converter's own name; after the rename the
    // read returns 0 and leaves the object's 25 untouched.
    radius.SetUnit(25.0);
    EXPECT_EQ(radius.GetExAttrDataFromRec(), 0);
    EXPECT_EQ(radius.GetUnit(), 25.0);
}

TEST_F(DimensionInFigure, SerialNodeStoresItsAttributeAndNodeData) {
    CZuCvDimLSerialRec node(&fig);
    node.SetUnit(10.0);
    node.SetSeparate(1);
    node.SetDisableDimNarrowProc(1);
    // Three positions make two spans, here 0 to 30 and 30 to 50. The returned number is that of
    // the node on top, and the spans are its children.
    const long no = dim_testing::WriteChain(fig, node, {0, 30, 50});
    ASSERT_GT(no, 0);
    CZuCvRecord rec = Record(no);
    EXPECT_STREQ(rec.GetEntityProcName(), "CZuCvDimLSerialEntityProc");
    EXPECT_EQ(records_testing::ExAttrBytes(rec).size(), 130u);
    EXPECT_EQ(rec.GetZuCvDataType(), 102);
    EXPECT_EQ(rec.GetSheetNo(), 0);  // the standard database is no sheet
    EXPECT_EQ(rec.GetCondition() & 0x20400000u, 0x20400000u);
    std::uint32_t head = 0;
    // Copied out with memcpy because the entry is a plain byte buffer, with no promise of
    // alignment for a 32-bit read.
    std::memcpy(&head, records_testing::ExAttrBytes(rec).data(), 4);
    EXPECT_NE(head & 0x10000u, 0u);
    ZuCvNodeData nd{};
    ASSERT_EQ(rec.GetNodeData(&nd), 1);
    // The three setters above show up in order: the unit as a double, then separate, then the
    // disabled narrow process. The figure file test leaves out the last setter and finds zero in
    // that place.
    EXPECT_EQ(Bytes(nd.Bytes, nd.Bytes + 12), HexBytes("0000000000002440 0100 0100"));
}

TEST_F(DimensionInFigure, CreateDimTopFromAnyRecordOfTheDimension) {
    CZuCvDimLSerialRec node(&fig);
    node.SetUnit(1000.0);
    const long no = dim_testing::WriteChain(fig, node, {0, 30, 50});
    ASSERT_GT(no, 0);
    const std::vector<CZuCvRecord> spans = records_testing::LiveChildren(*ctrl, dtb, static_cast<std::uint32_t>(no));
    ASSERT_EQ(spans.size(), 2u);
    // The parts sit two levels below the node: node, span, part. Starting from the last part of
    // the second span makes CreateDimTop climb through both levels, and it must arrive at the same
    // dimension as from the head.
    std::vector<CZuCvRecord> parts = records_testing::LiveChildren(*ctrl, dtb, spans[1].GetElemNo());
    ASSERT_FALSE(parts.empty());
    CZuCvRecord head = Record(no);
    for (CZuCvRecord* from : {&head, &parts.back()}) {
        // The caller owns the returned dimension, hence the unique_ptr.
        std::unique_ptr<CQoDimension> top(CreateDimTop(from));
        auto* rec = dynamic_cast<CZuCvDimLSerialRec*>(top.get());
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->GetUnit(), 1000.0);
        EXPECT_EQ(rec->GetDimensionCount(), 2);
        double s = 0, e = 0;
        rec->GetScaleTip(&s, &e);
        // The new record's default of 0.4 doesn't survive: on rebuilding, the scale is taken from
        // the arrowheads found in the spans.
        EXPECT_EQ(s, 1.0);  // the kernel's arrowheads
        EXPECT_EQ(e, 1.0);
    }
    CZuCvRecord lone;
    const DtLine l{{0, 0}, {1, 0}};
    lone.SetDtLine(&l);
    const long loneNo = ctrl->Write(dtb, &lone);
    ASSERT_GT(loneNo, 0);
    CZuCvRecord outside = Record(loneNo);
    // A line that belongs to no dimension gives null, and the attempt must leave its record alive
    // in the database.
    EXPECT_EQ(CreateDimTop(&outside), nullptr);
    EXPECT_FALSE(Record(loneNo).IsDelete());
}

TEST_F(DimensionInFigure, MixedTipScalesReadAsMinusOne) {
    CZuCvDimLSerialRec node(&fig);
    const long no = dim_testing::WriteChain(fig, node, {0, 30, 50});
    ASSERT_GT(no, 0);
    CZuCvRecord head = Record(no);
    {
        std::unique_ptr<CQoDimension> top(CreateDimTop(&head));
        ASSERT_NE(top, nullptr);
        int span = 0;
        // GetEntNext moves the position on and returns the element it left, so the loop header
        // advances only the span counter.
        for (POSITION pos = top->GetEntHeadPosition(); pos != nullptr; ++span) {
            auto* child = dynamic_cast<CQoDimension*>(top->GetEntNext(pos));
            auto* tip = dynamic_cast<CQoDimTipArrow*>(GetZuCvDimElemRule()->FindZuCvDimLine(child, 0));
            ASSERT_NE(tip, nullptr);
            // The start scales are made to differ, 0.4 in the first span and 0.6 in the second,
            // while the end scale is 0.4 in both. Read back, the start gives -1 for "no common
            // value" and the end gives 0.4.
            tip->SetScaleTip(span == 0 ? 0.4 : 0.6, 0.4, 0);
        }
        // The changes live in the objects until Update writes them. The head must be read again
        // afterwards, since the copy taken before is out of date.
        ASSERT_GE(top->Update(ctrl), 1);
    }
    head = Record(no);
    std::unique_ptr<CQoDimension> back(CreateDimTop(&head));
    auto* rec = dynamic_cast<CZuCvDimLSerialRec*>(back.get());
    ASSERT_NE(rec, nullptr);
    double s = 0, e = 0;
    rec->GetScaleTip(&s, &e);
    EXPECT_EQ(s, -1.0);
    EXPECT_DOUBLE_EQ(e, 0.4);
}

TEST_F(DimensionInFigure, NodeWithoutUsablePartsFallsBackToAPlainNode) {
    CZuCvDimRadiusRec dim(&fig);
    const DimInfo info = dim_testing::Setting();
    dim.SetDimInfo(&info);
    // A radius dimension with a text and no line can't be rebuilt as its kind. The write still
    // succeeds and keeps the text as a child, but the node is stored in the plain form.
    auto* only = new CQoDimText(&fig);
    only->SetText(DPoint{1, 1}, 1, 0, 0.0, "R5", DIMATTR_TEXT);
    dim.AddEntTail(only, 0);
    const int no = dim.ZuCvWrite(ctrl, dtb, 0);
    ASSERT_GT(no, 0);
    const std::vector<CZuCvRecord> parts = records_testing::LiveChildren(*ctrl, dtb, static_cast<std::uint32_t>(no));
    ASSERT_EQ(parts.size(), 1u);
    CZuCvRecord text = parts[0];
    EXPECT_EQ(CreateDimTop(&text), nullptr);
    // The kernel's plain form: no process, an uninterpreted kind.
    const CZuCvRecord node = Record(no);
    EXPECT_EQ(node.GetEntityProcName(), nullptr);
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Unknown");
    // Asked a second time, the answer is still null: the first attempt didn't turn the node into
    // something else.
    EXPECT_EQ(CreateDimTop(&text), nullptr);
}

TEST_F(DimensionInFigure, DimensionsThroughTheFigureFile) {
    platform::files::TestFolder folder("carrowby-dimensions");
    const std::string path = folder.path() + "/dims.qvx";
    long serialNo = 0;
    std::uint32_t unknownNo = 0;
    {
        CZuCvDimLSerialRec node(&fig);
        node.SetUnit(10.0);
        node.SetSeparate(1);
        serialNo = dim_testing::WriteChain(fig, node, {0, 30, 50});
        ASSERT_GT(serialNo, 0);
        CZuCvDimUnknownRec unknown(&fig);
        unknown.GetDtbRecord()->SetEtype(0x1000);
        auto* part = new CQoDimTipArrow(&fig);
        part->SetLine(DPoint{0, 0}, DPoint{5, 0}, DIMATTR_DIM);
        unknown.AddEntTail(part, 0);
        CZuCvRecord last;
        // For this record ZuCvWrite's number leads to a child, so the node is reached through the
        // father link. The radius test above uses the returned number as the node directly; the
        // two must not be mixed up.
        ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(unknown.ZuCvWrite(ctrl, dtb, 0)), &last), 0);
        unknownNo = last.GetLinkFather();
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    CQoDtbCtrl* backCtrl = back.GetDtbCtrl();
    // The database index is looked up again because it belongs to the loaded figure. The element
    // numbers, in contrast, must survive saving and loading, as serialNo and unknownNo are reused
    // unchanged.
    const int backDtb = backCtrl->FindName("STANDARD DTB");
    CZuCvRecord serial;
    ASSERT_GE(backCtrl->Read(backDtb, static_cast<std::uint32_t>(serialNo), &serial), 0);
    EXPECT_STREQ(serial.GetEntityProcName(), "CZuCvDimLSerialEntityProc");
    EXPECT_EQ(records_testing::ExAttrBytes(serial).size(), 130u);
    ZuCvNodeData nd{};
    ASSERT_EQ(serial.GetNodeData(&nd), 1);
    EXPECT_EQ(Bytes(nd.Bytes, nd.Bytes + 12), HexBytes("0000000000002440 0100 0000"));
    std::unique_ptr<CQoDimension> top(CreateDimTop(&serial));
    auto* rec = dynamic_cast<CZuCvDimLSerialRec*>(top.get());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->GetUnit(), 10.0);
    EXPECT_EQ(rec->GetDimensionCount(), 2);

    CZuCvRecord unknown;
    ASSERT_GE(backCtrl->Read(backDtb, unknownNo, &unknown), 0);
    EXPECT_STREQ(unknown.GetDtNode(), "BaseModule::Dimension::Unknown");
    EXPECT_EQ(unknown.GetZuCvDataType(), 166);
    EXPECT_EQ(records_testing::LiveChildren(*backCtrl, backDtb, unknownNo).size(), 1u);
}

// The sum of angle and offset decides how many half turns are needed to make the text readable,
// but the result is the angle alone with those turns applied. For 90 and 30 the sum 120 is turned
// back once, giving 90 - 180 = -90. For 200 and 0 it is 200 - 180 = 20.
TEST(ZuCvDimEntity, TextScaleAngle) {
    struct Case {
        double angle;
        double offset;
        double expected;
    };
    // 0 with offset -360 is read at 360, not at 0; 90 + 30 reads turned over.
    const Case cases[] = {{-30, 0, -30}, {0, -360, 360}, {200, 0, 20}, {90, 30, -90}};
    for (const Case& c : cases)
        EXPECT_NEAR(CZuCvDimEntity::GetTextScaleAngle(c.angle, nullptr, c.offset), c.expected, 1e-9) << c.angle;
    // Starting from -1 shows that the flag is written even when the text isn't turned. Mirroring y
    // takes 30 degrees to a direction that is still readable, so the result is 0.
    int flipped = -1;
    const DPoint squash{1.0, -1.0};
    CZuCvDimEntity::GetTextScaleAngle(30, &squash, 0, &flipped);
    EXPECT_EQ(flipped, 0);
}

}  // namespace

namespace {

// Overrides nothing, so it shows the base class's own answers. As it doesn't describe a whole
// dimension, the factory returns null for it, the same as for a null process.
class NotADimensionProc : public CZuCvDimEntityProc {};

TEST_F(DimensionInFigure, ProcessesAndTheirEntries) {
    NotADimensionProc part;
    EXPECT_EQ(ZuCvCreateDimObject(&part, nullptr), nullptr);
    EXPECT_EQ(ZuCvCreateDimObject(nullptr, nullptr), nullptr);
    EXPECT_EQ(part.GetZuCvDType(), 100);
    EXPECT_EQ(part.GetEType(), 0x1000);
    EXPECT_STREQ(part.GetBaseProcName(), "CQoDimEntityProc");
    CZuCvDimensionProc whole;
    EXPECT_STREQ(whole.GetBaseProcName(), "CQoDimensionProc");
    // A process for a whole dimension yields an object even without a record to bind it to.
    const std::unique_ptr<CQoDimEntity> unbound(ZuCvCreateDimObject(&whole, nullptr));
    EXPECT_NE(dynamic_cast<CQoDimension*>(unbound.get()), nullptr);

    CZuCvDimLSerialRec node(&fig);
    const long no = dim_testing::WriteChain(fig, node, {0, 30});
    ASSERT_GT(no, 0);
    CZuCvRecord head = Record(no);
    LinAttr attr{};
    // Both members get marker values to tell apart what AdjustDimInfo touches: the pen is replaced
    // by that of the parts, while Tips keeps its 7.
    attr.Pen = 9;
    attr.Tips = 7;
    std::unique_ptr<CQoDimension> top(CreateDimTop(&head));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(AdjustDimInfo(top.get(), &attr), 1);
    EXPECT_NE(attr.Pen, 9);  // the parts' pen
    EXPECT_EQ(attr.Tips, 7);

    // A scale of 1 leaves the texts as they are and writes the lengths back unchanged.
    DimInfo before{};
    ASSERT_EQ(top->GetDimInfo(&before), 1);
    CZuCvRecord zoomed = Record(no);
    ASSERT_EQ(whole.ZoomDimInfo(&zoomed, DPoint{1, 1}, 1), 1);
    std::unique_ptr<CQoDimension> again(CreateDimTop(&zoomed));
    ASSERT_NE(again, nullptr);
    DimInfo after{};
    ASSERT_EQ(again->GetDimInfo(&after), 1);
    EXPECT_EQ(after.CharInfo.Height, before.CharInfo.Height);
    EXPECT_EQ(after.ELOffset, before.ELOffset);
    CZuCvRecord doubled = Record(no);
    // The factors differ on purpose. The extension line offset doubles, so lengths follow x and
    // not y, which would have tripled them. With 0 as the last argument the text height stays as
    // it was.
    ASSERT_EQ(whole.ZoomDimInfo(&doubled, DPoint{2, 3}, 0), 1);
    std::unique_ptr<CQoDimension> twice(CreateDimTop(&doubled));
    ASSERT_NE(twice, nullptr);
    ASSERT_EQ(twice->GetDimInfo(&after), 1);
    EXPECT_EQ(after.ELOffset, before.ELOffset * 2);
    EXPECT_EQ(after.CharInfo.Height, before.CharInfo.Height);
}

}  // namespace

namespace {

TEST_F(DimensionInFigure, TreeWalksStampEveryRecord) {
    CZuCvDimLSerialRec node(&fig);
    const long no = dim_testing::WriteChain(fig, node, {0, 30});
    ASSERT_GT(no, 0);
    CZuCvRecord head = Record(no);
    // The walks start from the node and reach down to the parts. Sheet number and types are then
    // checked on records read anew, so the results must have been written to the database and not
    // just to the head passed in.
    ASSERT_EQ(GetZuCvDimElemRule()->SetBaseInfo(&head, 7), 1);
    ASSERT_EQ(GetZuCvDimElemRule()->SetSubEntity(&head), 1);
    EXPECT_EQ(Record(no).GetSheetNo(), 7);
    EXPECT_EQ(Record(no).GetZuCvDataType(), 102);
    const std::vector<CZuCvRecord> spans = records_testing::LiveChildren(*ctrl, dtb, static_cast<std::uint32_t>(no));
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].GetZuCvDataType(), 130);
    // The cast picks the overload that takes a size pointer, as a bare nullptr could be ambiguous.
    // Null says that the size isn't wanted.
    EXPECT_NE(spans[0].GetSubExAttr("CZuCvDimLineSubEntityProc", static_cast<std::uint32_t*>(nullptr)), nullptr);
    int texts = 0;
    for (const CZuCvRecord& part : records_testing::LiveChildren(*ctrl, dtb, spans[0].GetElemNo())) {
        EXPECT_EQ(part.GetSheetNo(), 7);
        const int type = part.GetZuCvDataType();
        EXPECT_TRUE(type == 160 || type == 161 || type == 162) << type;
        if (type == 162) {
            ++texts;
            EXPECT_NE(part.GetSubExAttr("CZuCvDimTextSubEntityProc", static_cast<std::uint32_t*>(nullptr)), nullptr);
        }
    }
    EXPECT_EQ(texts, 1);
    CZuCvRecord lone;
    // A record that was never written has no tree to walk, and the call reports 0.
    EXPECT_EQ(GetZuCvDimElemRule()->SetBaseInfo(&lone, 1), 0);
}

}  // namespace
