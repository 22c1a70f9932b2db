// The own-format figure converter: which drawings it takes, the upgrade steps by the
// drawing's version, the record migration from the old blocks, and a drawing of an old
// version read from a file, saved and read again. The old drawings are made here with the
// old entries at their byte offsets and written by the kernel's figure writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_qvx.h"
#include "cad/converters/front/front_testing.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/drawing/zucv_line_style.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/files/test_folder.h"

namespace {

using front_testing::FakeConverter;

// The member comes from the manager by its class name and is not constructed here, so the tests
// work on the object that the manager's own lookups give back; the first test compares addresses
// with it.
CZuCvFigConvQVX& Member() {
    auto* member = dynamic_cast<CZuCvFigConvQVX*>(GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvQVX"));
    EXPECT_NE(member, nullptr);
    return *member;
}

// A converter-kernel drawing whose header says the version.
struct OldDrawing {
    CZuCvFig fig;
    // InitZuCvFig comes first, as the header and the databases are asked of the figure after it.
    // The modified count is put to 0 at the end, so the drawing starts as unmodified; a test that
    // depends on the count sets it again after its own writes.
    explicit OldDrawing(int version) {
        fig.InitZuCvFig();
        fig.GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->SetFileVersion(version);
        fig.SetModifiedCount(0);
    }
    CQoDtbCtrl* Dtbs() { return fig.GetDtbCtrl(); }
    int Standard() { return Dtbs()->FindName("STANDARD DTB"); }
    // Gives the number of the new record, which tests hand on to Delete; a result above 0 means
    // that it was written.
    long Write(CQoDtbRecord& record) { return Dtbs()->Write(Standard(), record); }
    // The live records in the order of their numbers; an update may move a record and a
    // pack renumbers, so tests find records by what they hold.
    std::vector<CZuCvRecord> Live() {
        std::vector<CZuCvRecord> out;
        const auto count = static_cast<std::uint32_t>(Dtbs()->GetRecordCount(Standard()));
        // Record numbers start at 1 and run up to the count itself. The count still includes
        // deleted records until a pack, so the loop has to pass over them.
        for (std::uint32_t n = 1; n <= count; ++n) {
            CZuCvRecord record;
            // A number that cannot be read, a deleted record and a record of element type 0 are
            // all left out. The read has to come first, since the other two tests look at what it
            // filled in.
            if (Dtbs()->Read(Standard(), n, &record) >= 0 && record.IsDelete() == 0 && record.GetEtype() != 0)
                out.push_back(record);
        }
        return out;
    }
    // The live line whose start has that x.
    CZuCvRecord LineAt(double x) {
        // Comparing doubles with == is enough here: the keys are small whole numbers, which a
        // double holds exactly, and they are stored as given. GetDtLine is asked only of records
        // that are lines.
        for (CZuCvRecord& record : Live()) {
            DtLine line{};
            if (record.IsLineType() && record.GetDtLine(&line) != 0 && line.Start.x == x) return record;
        }
        // A miss is recorded as a failure, yet the test goes on with an empty record, so the
        // checks that follow in the caller may fail as well; the first message is the one to read.
        ADD_FAILURE() << "no line at " << x;
        return CZuCvRecord();
    }
};

// The copy goes through memcpy because the old blocks put doubles at offsets such as 4, 12 and 28,
// which are not multiples of 8. The caller keeps at + 8 within the block; the furthest use is 56
// in a block of 112.
void PutDouble(std::vector<std::uint8_t>& bytes, std::size_t at, double value) { std::memcpy(&bytes[at], &value, 8); }
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) { std::memcpy(&bytes[at], &value, 4); }

// The old base information: data type at byte 12, sheet at 16, the kinds' words at 0, 8, 20.
ZuCvBaseInfo_Old OldBaseInfo(int type, int sheet) {
    // The braces set the words not named below to 0. A word's index times 4 is its byte offset, so
    // Word[3] is the type at byte 12. The values 10001, 77 and 55 differ from each other, so a
    // word that lands in the wrong place shows in the migration test.
    ZuCvBaseInfo_Old old{};
    old.BaseInfo.Word[0] = 10001;
    old.BaseInfo.Word[2] = 77;
    old.BaseInfo.Word[3] = type;
    old.BaseInfo.Word[4] = sheet;
    old.BaseInfo.Word[5] = 55;
    return old;
}

// A line starting at (key, 2) with the old base information.
CQoDtbRecord OldLine(int type, double key) {
    CQoDtbRecord record;
    // Only the start's x varies between the lines of a test, which is what LineAt searches by; a
    // test must therefore not give two lines the same key.
    const DtLine line{{key, 2}, {30, 40}};
    record.SetDtLine(&line);
    const ZuCvBaseInfo_Old old = OldBaseInfo(type, 3);
    record.SetSubExAttr(kZuCvBaseInfoEntity, &old, sizeof old);
    return record;
}

bool HasEntry(const CQoDtbRecord& record, const char* name) { return record.FindSubExAttr(name) != nullptr; }

TEST(FigConvQvx, TakesQvxDrawingsOfVersionsUpTo350999) {
    FakeConverter qvx("Q", ".QVX");
    FakeConverter lower("q", ".qvx");
    FakeConverter other("S", ".sfc");
    // The limit is tried from both sides: 350999 is taken and 351000 is not. The lower-case
    // extension shows that case does not matter. The last two rows have one half of the condition
    // right, the extension or the version, and are still refused for the missing header or the
    // null converter.
    const struct {
        CQoConverter* converter;
        int version;  // negative: no header
        int taken;
    } cases[] = {
        {&qvx, 350999, 1}, {&qvx, 351000, 0}, {&qvx, 100, 1}, {&lower, 350130, 1},
        {&other, 350130, 0}, {&qvx, -1, 0},   {nullptr, 350130, 0},
    };
    for (const auto& c : cases) {
        CZuCvFig fig;
        fig.InitZuCvFig();
        // A missing header is made by deleting it, which is a different case from a header with a
        // low version: version 100 is taken, no header is not.
        if (c.version < 0) fig.GetZuCvExtraDataCtrl()->DeleteZuCvHeaderData();
        else fig.GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->SetFileVersion(c.version);
        EXPECT_EQ(Member().CanConvert(fig, c.converter), c.taken) << c.version;
    }
    EXPECT_STREQ(Member().GetFileExtString(), ".QVX");
    // Among the family it is the one a QVX drawing meets.
    OldDrawing drawing(250000);
    // Both lookups have to end at the same object: by drawing and converter, and by extension
    // alone, here in lower case although the member reports it in capitals.
    EXPECT_EQ(GetZuCvFigConvManager()->GetFigConverter(drawing.fig, &qvx), &Member());
    EXPECT_EQ(GetZuCvFigConvManager()->FindConverter(".qvx"), &Member());
}

TEST(FigConvQvx, SaveStampsTheCurrentVersionAndMakesNoHeader) {
    FakeConverter qvx("Q", ".QVX");
    OldDrawing old(120000);
    EXPECT_EQ(Member().DoSaveConvert("x.QVX", old.fig, qvx), 1);
    EXPECT_EQ(CZuCvFigConvQVX::FileVersion(old.fig), 350130);
    // The save succeeds for a figure without a header as well, but stamping the version must not
    // create one. So the check asks whether a header exists and not which version it holds.
    CZuCvFig bare;
    bare.InitZuCvFig();
    bare.GetZuCvExtraDataCtrl()->DeleteZuCvHeaderData();
    EXPECT_EQ(Member().DoSaveConvert("x.QVX", bare, qvx), 1);
    EXPECT_EQ(bare.GetZuCvExtraDataCtrl()->IsZuCvHeaderDataExist(), 0);
}

TEST(FigConvQvx, StepsByVersion) {
    // The rows stand at the edges of the steps. The style is renamed up to 100001, the order
    // database is made up to 250010, and the locale is given up to 299999. The order 7 becomes 4
    // only between 250000 and 250010: at 249999 and at 250011 it stays 7. A step whose limit moves
    // by one version fails on one of these rows.
    const struct {
        int version;
        bool styleRenamed;
        bool orderDtbMade;  // in a drawing without one
        int order;          // of a display-order database at 7
        bool locale;        // the thread's locale given to a drawing without one
    } cases[] = {
        {100001, true, true, 7, true},   {100002, false, true, 7, true},  {249999, false, true, 7, true},
        {250000, false, true, 4, true},  {250010, false, true, 4, true},  {250011, false, false, 7, true},
        {299999, false, false, 7, true}, {300000, false, false, 7, false}, {350999, false, false, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Two drawings are needed for each version, because the display-order step does different
        // things with and without its database: the first drawing has it taken away, the second
        // keeps it with order 7.
        OldDrawing a(c.version);
        // The index counts from 0, so 6 is the seventh style. The name set here is one the
        // conversion has to replace or leave, which makes both outcomes visible.
        CQoLineStyle* seventh = a.fig.GetLineStyleCtrl()->GetAt(6);
        ASSERT_NE(seventh, nullptr);
        seventh->SetName("old name");
        // A locale of 0 is the drawing without one; from 300000 on it has to be 0 still after the
        // conversion.
        a.fig.GetFigInt()->SetLCID(0, 0);
        const int orderNo = a.Dtbs()->FindName(kZuCvDispOrderDtb);
        if (CQoDtb* dtb = a.Dtbs()->GetPtr(orderNo)) {
            // The lock bit is cleared before Destroy, and the other bits of the condition are
            // kept. The assertion after it makes sure that the database is really gone; otherwise
            // orderDtbMade would be judged on the one that was there before.
            dtb->SetCondition(dtb->GetCondition() & ~kDtbLock);
            a.Dtbs()->Destroy(orderNo);
        }
        ASSERT_EQ(a.Dtbs()->FindName(kZuCvDispOrderDtb), -1);
        EXPECT_EQ(Member().DoLoadConvert(a.fig), 1);
        EXPECT_EQ(std::string(a.fig.GetLineStyleCtrl()->GetAt(6)->GetName()),
                  c.styleRenamed ? GetZuCvLineStyleName(15) : "old name");
        EXPECT_EQ(a.Dtbs()->FindName(kZuCvDispOrderDtb) >= 0, c.orderDtbMade);
        EXPECT_EQ(a.fig.GetFigInt()->GetLCID(), c.locale ? 0x0411u : 0u);

        OldDrawing b(c.version);
        CZuCvSheet* order = ZuCvSheetCtrl(&b.fig)->GetZuCvDispOrderDtb();
        ASSERT_NE(order, nullptr);
        order->SetOrder(7);
        Member().DoLoadConvert(b.fig);
        // The sheet is asked for anew after the conversion, so the check does not depend on a
        // pointer taken before it.
        EXPECT_EQ(ZuCvSheetCtrl(&b.fig)->GetZuCvDispOrderDtb()->GetOrder(), c.order);
    }
}

// Line-end doubles of a tip block, by the mapping's source offsets.
std::vector<double> TipDoubles(const ZuCv_LineData& data) {
    // Five doubles of 8 bytes make the 40 bytes copied, packed without gaps: what lay at 8, 16,
    // 32, 40 and 56 of an old line block is now at 0, 8, 16, 24 and 32. The clothoid's tip data is
    // read through the same function.
    std::vector<double> out(5);
    std::memcpy(out.data(), &data, 40);
    return out;
}

// Seven records with the keys 1 to 7 go through a single conversion, so a step meant for one kind
// that also touched another would be noticed. Afterwards each is found again by its key and not by
// its number.
TEST(FigConvQvx, MigratesOldBlocksIntoTheKindsData) {
    OldDrawing d(120000);
    // Line: an old tip block with its version word, the doubles at 8, 16, 32, 40, 56.
    CQoDtbRecord line = OldLine(3, 1);
    std::vector<std::uint8_t> tip(112, 0);
    PutWord(tip, 0, 10001);
    // The two values of 99 at 24 and 48 lie between the doubles that are taken over. They must not
    // turn up in the new data, which shows that the offsets are picked one by one and the range is
    // not copied whole.
    for (const auto& [at, value] : std::vector<std::pair<int, double>>{{8, 1.5}, {16, 2.5}, {24, 99}, {32, 3.5}, {40, 4.5}, {48, 99}, {56, 5.5}})
        PutDouble(tip, at, value);
    line.SetSubExAttr("CZuCvLineSubEntityProc", tip.data(), 112);
    // The two companion entries of a line have to go together with the migrated block, while the
    // entry named Unrelated has to survive, so the clean-up works on known names only.
    line.SetSubExAttr("CZuCvLineStdCheckEntityProc", tip.data(), 8);
    line.SetSubExAttr("CZuCvLinePropertyEntityProc", tip.data(), 8);
    line.SetSubExAttr("Unrelated", tip.data(), 4);
    d.Write(line);
    // Clothoid: the old block has no version word, the doubles at 4, 12, 28, 36, 52.
    CQoDtbRecord clothoid = OldLine(9, 2);
    // Without the version word everything lies 4 bytes earlier than in the line's block: 8, 16,
    // 32, 40 and 56 become 4, 12, 28, 36 and 52, and the size 112 becomes 108.
    std::vector<std::uint8_t> ctip(108, 0);
    for (const auto& [at, value] : std::vector<std::pair<int, double>>{{4, 6.5}, {12, 7.5}, {28, 8.5}, {36, 9.5}, {52, 10.5}})
        PutDouble(ctip, at, value);
    clothoid.SetSubExAttr("CZuCvClothoidTipSubEntityProc", ctip.data(), 108);
    d.Write(clothoid);
    // A serial dimension of type 109 under the arc-length process is migrated as 108.
    CQoDtbRecord dim = OldLine(109, 3);
    // The type in the base information is 109, and it is this process that marks the record as an
    // arc-length dimension. Both have to be set to reach the case tested.
    dim.SetEntityProc("CZuCvDimALSerialEntityProc", nullptr, 0);
    // Behind the version word come the scale at 4 and two 16-bit words at 12 and 14. In the node
    // data the scale is expected at 0 and the word 11 at 8.
    std::vector<std::uint8_t> dimBlock(44, 0);
    PutWord(dimBlock, 0, 10001);
    PutDouble(dimBlock, 4, 0.25);
    const std::uint16_t words[2] = {11, 12};
    std::memcpy(&dimBlock[12], words, 4);
    dim.SetSubExAttr("CZuCvDimALSerialSubEntityProc", dimBlock.data(), 44);
    d.Write(dim);
    // A radius dimension whose old block stops after its version word: the scale is 1.
    CQoDtbRecord radius = OldLine(104, 4);
    // Only the first 4 bytes of the dimension block are handed over, so the 0.25 that follows them
    // is not part of this entry and must not be found as the scale.
    radius.SetSubExAttr("CZuCvDimSubRadiusEntityProc", dimBlock.data(), 4);
    d.Write(radius);
    // A line without its old block keeps its entries; a record without old base
    // information is left alone.
    CQoDtbRecord bare = OldLine(3, 5);
    // The entry that a migrated line would lose is put on this one as well, so its survival shows
    // that the clean-up depends on the old main block being there.
    bare.SetSubExAttr("CZuCvLineStdCheckEntityProc", tip.data(), 8);
    d.Write(bare);
    CQoDtbRecord plain;
    const DtLine l{{6, 0}, {1, 1}};
    plain.SetDtLine(&l);
    // The record has the old block but no base information, the reverse of the line before it. The
    // base information decides whether a record is migrated at all.
    plain.SetSubExAttr("CZuCvLineSubEntityProc", tip.data(), 112);
    d.Write(plain);
    // A text only loses its old entries.
    CQoDtbRecord text = OldLine(7, 7);
    text.SetSubExAttr("CZuCvCharSubEntityProc", tip.data(), 8);
    text.SetSubExAttr("CZuCvCharPropertyEntityProc", tip.data(), 8);
    d.Write(text);

    ASSERT_EQ(Member().DoLoadConvert(d.fig), 1);

    CZuCvLineRec migrated(d.LineAt(1));
    ZuCvBaseInfo info{};
    // The words have to arrive at their old indexes under the new entry; the old entry's name is
    // among those checked as gone below.
    ASSERT_EQ(migrated.GetZuCvBaseInfo(&info), 1);
    EXPECT_EQ(info.Word[3], 3);
    EXPECT_EQ(info.Word[4], 3);
    EXPECT_EQ(info.Word[0], 10001);
    EXPECT_EQ(info.Word[2], 77);
    EXPECT_EQ(info.Word[5], 55);
    ZuCv_LineData data{};
    ASSERT_EQ(migrated.GetZuCvLineData(&data), 1);
    EXPECT_EQ(TipDoubles(data), (std::vector<double>{1.5, 2.5, 3.5, 4.5, 5.5}));
    for (const char* gone : {kZuCvBaseInfoEntity, "CZuCvLineSubEntityProc", "CZuCvLineStdCheckEntityProc",
                             "CZuCvLinePropertyEntityProc"})
        EXPECT_FALSE(HasEntry(migrated, gone)) << gone;
    EXPECT_TRUE(HasEntry(migrated, "Unrelated"));

    CWardleRec curve(d.LineAt(2));
    ZuCv_ClothoidTipData ctipData{};
    ASSERT_EQ(curve.GetWardleTipData(&ctipData), 1);
    EXPECT_EQ(TipDoubles(ctipData), (std::vector<double>{6.5, 7.5, 8.5, 9.5, 10.5}));
    EXPECT_FALSE(HasEntry(curve, "CZuCvClothoidTipSubEntityProc"));

    CZuCvRecord serial = d.LineAt(3);
    EXPECT_EQ(serial.GetZuCvDataType(), 108);
    ZuCvNodeData node{};
    ASSERT_EQ(serial.GetNodeData(&node), 1);
    double scale = 0;
    std::memcpy(&scale, node.Bytes, 8);
    EXPECT_EQ(scale, 0.25);
    std::uint16_t word8 = 0;
    std::memcpy(&word8, node.Bytes + 8, 2);
    EXPECT_EQ(word8, 11);
    EXPECT_FALSE(HasEntry(serial, "CZuCvDimALSerialSubEntityProc"));

    CZuCvRecord radial = d.LineAt(4);
    ASSERT_EQ(radial.GetNodeData(&node), 1);
    std::memcpy(&scale, node.Bytes, 8);
    // The variable still held the 0.25 of the serial dimension, so a 1.0 can only come from this
    // record's node data.
    EXPECT_EQ(scale, 1.0);

    CZuCvRecord kept = d.LineAt(5);
    // The type can be read although no line data was made: GetZuCvLineData without an argument
    // gives null when the record has none.
    EXPECT_EQ(kept.GetZuCvDataType(), 3);
    EXPECT_TRUE(HasEntry(kept, "CZuCvLineStdCheckEntityProc"));
    EXPECT_EQ(CZuCvLineRec(kept).GetZuCvLineData(), nullptr);

    CZuCvRecord untouched = d.LineAt(6);
    // The record is still no converter record, and its old block is still in place after the whole
    // conversion.
    EXPECT_EQ(untouched.IsZuCvRecord(), 0);
    EXPECT_TRUE(HasEntry(untouched, "CZuCvLineSubEntityProc"));

    CZuCvRecord chars = d.LineAt(7);
    EXPECT_EQ(chars.GetZuCvDataType(), 7);
    EXPECT_FALSE(HasEntry(chars, "CZuCvCharSubEntityProc"));
    EXPECT_FALSE(HasEntry(chars, "CZuCvCharPropertyEntityProc"));
}

// Each kind's old block in its new place: the bytes the new block takes from the old one,
// for an old block of patterned bytes behind its version word.
TEST(FigConvQvx, OldBlocksOfTheKindsInTheirNewPlaces) {
    struct Span {
        // Offsets in the new block and in the old one, and the number of bytes copied between
        // them. A span has to lie within both blocks, since the expected bytes are built from it
        // without a check.
        int to, from, length;
    };
    // The spans in a row say all that the new block takes; bytes outside them are expected to be
    // 0. For type 102 the old bytes 4 to 11 go to 0 to 7, 12 and 13 to 8 and 9, and 14 and 15 to
    // 10 and 11. A kind with a different layout needs its own row.
    const struct {
        int type;
        const char* oldName;
        int oldSize;
        const char* newName;  // the new block's entry; null: the node data
        std::vector<Span> spans;
    } cases[] = {
        {1, "CZuCvPointSubEntityProc", 64, "CZuCvPointEntityProc", {{0, 4, 28}}},
        {2, "CZuCvNumberSubEntityProc", 50, "CZuCvNumberEntityProc", {{0, 4, 18}}},
        {201, "CZuCvGrpNodeSubEntityProc", 68, "CZuCvGrpNodeEntityProc", {{0, 4, 32}}},
        {211, "CZuCvSheetDispSubEntityProc", 40, "CZuCvSheetDispEntityProc", {{0, 4, 4}}},
        {1001, "CZuCvAppNodeSubEntityProc", 44, "CZuCvAppNodeEntityProc", {{0, 4, 4}, {4, 8, 4}}},
        {102, "CZuCvDimLSerialSubEntityProc", 44, nullptr, {{0, 4, 8}, {8, 12, 2}, {10, 14, 2}}},
        {103, "CZuCvDimASerialSubEntityProc", 36, nullptr, {{0, 4, 2}}},
        {106, "CZuCvDimLeaderSubEntityProc", 36, nullptr, {{0, 4, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        OldDrawing d(200000);
        CQoDtbRecord rec = OldLine(c.type, 1);
        std::vector<std::uint8_t> old(static_cast<std::size_t>(c.oldSize));
        // The step of 7 gives different values for up to 256 bytes in a row, and within the
        // longest block of 68 none of them is 0. So a shifted copy, or a byte copied where 0 is
        // expected, cannot pass unseen: byte 0 is 3, byte 4 is 31.
        for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 7 + 3);
        rec.SetSubExAttr(c.oldName, old.data(), static_cast<std::uint32_t>(old.size()));
        d.Write(rec);
        ASSERT_EQ(Member().DoLoadConvert(d.fig), 1);
        CZuCvRecord migrated = d.LineAt(1);
        EXPECT_FALSE(HasEntry(migrated, c.oldName));
        std::vector<std::uint8_t> block(56, 0);
        if (c.newName != nullptr) {
            std::uint32_t size = 0;
            const void* data = migrated.GetExAttr(c.newName, &size);
            ASSERT_NE(data, nullptr);
            // The size is asserted before the copy, which reads 56 bytes from the entry whatever
            // its real length.
            ASSERT_EQ(size, 56u);
            std::memcpy(block.data(), data, 56);
        } else {
            ZuCvNodeData node{};
            ASSERT_EQ(migrated.GetNodeData(&node), 1);
            std::memcpy(block.data(), node.Bytes, sizeof node.Bytes);
            // The block takes the length of the node data, because the expected bytes are made in
            // the block's size and vectors of different lengths never compare equal.
            block.resize(sizeof node.Bytes);
        }
        std::vector<std::uint8_t> expected(block.size(), 0);
        for (const Span& span : c.spans)
            std::memcpy(&expected[static_cast<std::size_t>(span.to)], &old[static_cast<std::size_t>(span.from)],
                        static_cast<std::size_t>(span.length));
        EXPECT_EQ(block, expected);
    }
}

TEST(FigConvQvx, ClothoidAnglesComeIntoRangeBefore350090) {
    // Below the limit the table wants the remainder by 360, with 360 added for a negative angle:
    // -725 leaves -5 and gives 355, -10 gives 350, and 720 leaves 0. By the same rule -360 gives
    // 360, while 360 itself gives 0. From 350090 on each angle stays as it was written.
    const struct {
        double angle, expected;
    } cases[] = {{-360, 360}, {-10, 350}, {720, 0}, {45, 45}, {-725, 355}, {360, 0}};
    for (const int version : {350089, 350090}) {
        OldDrawing d(version);
        // Each clothoid is known by its parameter.
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            CWardleRec curve;
            ASSERT_EQ(curve.InitZuCvRecord(), 1);
            DtZuClothoid clothoid{};
            // The parameter carries the index of the case, 50 for the first and 55 for the last,
            // and the check below turns it back with A - 50. It works because the conversion
            // changes the angle and not the parameter.
            clothoid.A = 50.0 + static_cast<double>(i);
            clothoid.EndLength = 20;
            clothoid.Terms = 8;
            clothoid.Pitch = 2;
            clothoid.Angle = cases[i].angle;
            curve.SetDtClothoid(&clothoid);
            ASSERT_GT(curve.MakePolyline(), 0);
            ASSERT_GT(d.Write(curve), 0);
        }
        Member().DoLoadConvert(d.fig);
        int seen = 0;
        for (CZuCvRecord& record : d.Live()) {
            DtZuClothoid read{};
            // Live gives all records of the database, so those that hold no clothoid are passed
            // over here. The count at the end makes sure that the loop did not pass by finding
            // none.
            if (CWardleRec(record).GetDtClothoid(&read) == 0) continue;
            const auto& c = cases[static_cast<std::size_t>(read.A - 50.0)];
            EXPECT_DOUBLE_EQ(read.Angle, version < 350090 ? c.expected : c.angle) << version << " " << c.angle;
            ++seen;
        }
        EXPECT_EQ(seen, static_cast<int>(std::size(cases)));
    }
}

TEST(FigConvQvx, NegativeTextSpacingAndUndefinedSymbolsBefore300010) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The value that is not a number is a case of its own: it is not less than 0 by comparison, so
    // a repair that tests only for negative spacing would leave it. Zero and positive spacings
    // have to stay.
    const struct {
        double space, repaired;
    } cases[] = {{-0.5, 0.0}, {0.0, 0.0}, {2.0, 2.0}, {nan, 0.0}};
    for (const int version : {300009, 300010}) {
        OldDrawing d(version);
        // Each text is known by its height.
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            CQoDtbRecord text;
            ChrInfo info{};
            // The height is 1 plus the index of the case and serves as the key when the text is
            // read back; the spacing cannot serve, being the value under test.
            info.Height = info.Width = 1.0 + static_cast<double>(i);
            info.Space = cases[i].space;
            const DPoint base{5, 5};
            text.SetDtChar(&base, &info, 0);
            text.SetDtCharString("ABC");
            ASSERT_GT(d.Write(text), 0);
        }
        CQoDtbRecord symbol;
        const DPoint at{1, 1};
        symbol.SetEtype(kEtypePoint);
        symbol.SetDtPoint(&at);
        symbol.SetEntityProc("CQoSxfUndefSymbolProc", nullptr, 0);
        ASSERT_GT(d.Write(symbol), 0);
        // A pack would take the bare symbol away as invalid: the repair alone for it.
        if (version < 300010) {
            // In this round the load conversion below runs over texts that are already repaired,
            // so the repair has to leave its own results as they are.
            CZuCvFigConvQVX::RepairPointsAndTexts(d.fig);
            // The sum grows by 1 only for a point that has become a converter record; a point left
            // as it was adds 0. So the 1 expected means that the symbol is still there and has
            // been converted.
            int points = 0;
            for (CZuCvRecord& record : d.Live())
                if (record.IsPointType()) points += record.IsZuCvRecord();
            EXPECT_EQ(points, 1);
        }
        Member().DoLoadConvert(d.fig);
        int texts = 0;
        for (CZuCvRecord& record : d.Live()) {
            DPoint base{};
            ChrInfo info{};
            int style = 0;
            if (!record.IsCharType() || record.GetDtChar(&base, &info, &style) == 0) continue;
            const auto& c = cases[static_cast<std::size_t>(info.Height - 1.0)];
            const double expected = version < 300010 ? c.repaired : c.space;
            // A value that is not a number is unequal even to itself, so EXPECT_EQ would fail on a
            // correct result. This branch is met at 300010, where the spacing has to stay
            // untouched.
            if (std::isnan(expected)) EXPECT_TRUE(std::isnan(info.Space));
            else EXPECT_EQ(info.Space, expected) << version << " " << c.space;
            ++texts;
        }
        EXPECT_EQ(texts, static_cast<int>(std::size(cases)));
    }
}

// Before 115150 area-control hatchings get their fill colour: without a road figure name
// the colour of their first boundary, not painted.
TEST(FigConvQvx, AreaControlFillColoursBefore115150) {
    for (const int version : {115149, 115150}) {
        OldDrawing d(version);
        ASSERT_GT(front_testing::WriteAreaControl(d.Dtbs(), d.Standard(), 2, 0x3005), 0);  // colour 5 in the low 12 bits
        // The count is put back after the write, so that the pack of a modified drawing stays out
        // of this test.
        d.fig.SetModifiedCount(0);
        Member().DoLoadConvert(d.fig);
        int areas = 0;
        for (CZuCvRecord& record : d.Live()) {
            const _HatchInfo* read = CQoHatching::GetInfo(&record, 1);
            // GetInfo gives null for a record that is no hatching, so that is tested before the
            // type is read. At 115149 the area ends with colour 5, the low 12 bits of 0x3005, and
            // option 1; at 115150 it has colour 2 and option 0.
            if (read == nullptr || read->Param.Type != CQoHatching::AreaControl) continue;
            EXPECT_EQ(read->Param.Fill.Attr.ColorNo, version < 115150 ? 5 : 2) << version;
            EXPECT_EQ(read->Param.Fill.Option, version < 115150 ? 1u : 0u) << version;
            ++areas;
        }
        EXPECT_EQ(areas, 1);
    }
}

TEST(FigConvQvx, PacksOnlyAModifiedDrawing) {
    for (const bool modified : {false, true}) {
        // The version lies above the limits of the other steps tested here, so a change in the
        // number of records can only come from the pack.
        OldDrawing d(350500);
        CQoDtbRecord gone;
        const DtLine l{{0, 0}, {1, 1}};
        gone.SetDtLine(&l);
        // The same line is written twice and the first copy deleted, so that one live record is
        // left and one that a pack can remove.
        const long number = d.Write(gone);
        d.Write(gone);
        ASSERT_EQ(d.Dtbs()->Delete(d.Standard(), static_cast<std::uint32_t>(number)), 1);
        // Taken after the deletion, as deleting alone does not lower the count; only the pack
        // does.
        const long before = d.Dtbs()->GetRecordCount(d.Standard());
        d.fig.SetModifiedCount(modified ? 1 : 0);
        EXPECT_EQ(Member().DoLoadConvert(d.fig), 1);
        EXPECT_EQ(d.Dtbs()->GetRecordCount(d.Standard()) < before, modified);
    }
}

TEST(FigConvQvx, AnOldDrawingReadSavedAndReadAgain) {
    platform::files::TestFolder folder("figconv-qvx");
    const std::string oldPath = folder.path() + "/old.QVX";
    {
        // The drawing lives only inside this block, so everything checked further down comes from
        // the file.
        OldDrawing d(250005);
        CQoDtbRecord line = OldLine(3, 1);
        std::vector<std::uint8_t> tip(112, 0);
        PutWord(tip, 0, 10001);
        PutDouble(tip, 8, 1.25);
        line.SetSubExAttr("CZuCvLineSubEntityProc", tip.data(), 112);
        d.Write(line);
        // The figure's own Save is used and not the manager's DoSave, which would go through the
        // member and stamp the current version. The file has to keep version 250005 and the old
        // entry.
        ASSERT_NE(d.fig.Save(oldPath.c_str(), 1, nullptr), 0);
    }
    auto lineOf = [](CQoFig& fig) {
        CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
        const int standard = dtbs->FindName("STANDARD DTB");
        for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(dtbs->GetRecordCount(standard)); ++n) {
            CZuCvLineRec rec;
            // Gives the first line that is not deleted, read directly into the typed record. With
            // no line found the result is an empty record, and the assertion on its line data
            // fails in the caller.
            if (dtbs->Read(standard, n, &rec) > 0 && rec.IsLineType() && rec.IsDelete() == 0) return rec;
        }
        return CZuCvLineRec();
    };
    CZuCvFig loaded;
    ASSERT_EQ(GetZuCvFigManager().DoLoad(oldPath.c_str(), &loaded, nullptr, nullptr, 1, 0), 1);
    CZuCvLineRec line = lineOf(loaded);
    ZuCv_LineData data{};
    ASSERT_EQ(line.GetZuCvLineData(&data), 1);
    // The 1.25 was put at byte 8 of the old block, the first double behind the version word, and
    // is the first double of the new data.
    EXPECT_EQ(data.TipInfo.StartArrow, 1.25);
    EXPECT_EQ(line.GetZuCvDataType(), 3);

    const std::string newPath = folder.path() + "/new.QVX";
    CQoConverter* own = GetZuCvFigManager().GetQVXConverter();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(GetZuCvFigManager().DoSave(newPath.c_str(), &loaded, own, nullptr, nullptr, 0), 1);
    CZuCvFig again;
    ASSERT_EQ(GetZuCvFigManager().DoLoad(newPath.c_str(), &again, nullptr, nullptr, 1, 0), 1);
    // The version shows that the save went through the member: the file was read as 250005 and is
    // now 350130, so this second load meets none of the older steps.
    EXPECT_EQ(CZuCvFigConvQVX::FileVersion(again), 350130);
    ZuCv_LineData reread{};
    ASSERT_EQ(lineOf(again).GetZuCvLineData(&reread), 1);
    // Both structures were cleared before they were filled, so the comparison may cover all their
    // bytes, including those that no check names.
    EXPECT_EQ(std::memcmp(&reread, &data, sizeof data), 0);
}

}  // namespace
