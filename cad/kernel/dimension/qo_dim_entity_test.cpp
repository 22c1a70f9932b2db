// The dimension entity: its head in the record's block, its life in the database and the
// readable direction of texts.
#include <cstring>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

// Gives 0 both for a missing entry and for a block under 4 bytes. The size is looked at after the
// null test, so it need not be set when no block is found.
std::uint32_t StoredHead(const CQoDtbRecord& rec, std::uint32_t* size) {
    const void* data = rec.GetExAttr("CQoDimEntityProc", size);
    std::uint32_t attr = 0;
    if (data != nullptr && *size >= 4) std::memcpy(&attr, data, 4);
    return attr;
}

// The bit asked for in SetLine is not simply stored: it depends on whether the entity has a parent
// at the moment the block is written.
TEST(DimEntity, HeadCarriesTheTopLevelBitOnlyWithoutParent) {
    CQoDimEntity part;
    part.SetLine({0, 0}, {1, 0}, DIMATTR_DIM | DIMATTR_TOPLEVEL);
    ASSERT_EQ(part.SetExAttrDataToRec(), 1);
    std::uint32_t size = 0;
    EXPECT_EQ(StoredHead(*part.GetDtbRecord(), &size), DIMATTR_DIM | DIMATTR_TOPLEVEL);
    EXPECT_EQ(size, 8u);
    EXPECT_NE(part.GetDtbRecord()->GetCondition() & DIMCOND_PROCESS, 0u);

    CQoDimension node;
    // The copy starts with the same flags, including the top-level bit; being added to the node is
    // what makes the next store drop it. The test never deletes the child after handing it over.
    auto* child = new CQoDimEntity(part);
    node.AddEntTail(child, 0);
    ASSERT_EQ(child->SetExAttrDataToRec(), 1);
    EXPECT_EQ(StoredHead(*child->GetDtbRecord(), &size), DIMATTR_DIM);
}

// The angle and point setters of parts store their value and leave the modified flag;
// the attribute word marks the part.
TEST(DimEntity, AnglesAndMarkPointsLeaveThePartUnmodified) {
    CQoDimLSerial serial;
    // The flag is cleared first, so a set flag afterwards could come from the setters alone.
    serial.SetModifiedFlag(0, 0);
    serial.SetExtAngle(60);
    EXPECT_EQ(serial.GetExtAngle(), 60);
    EXPECT_EQ(serial.IsModified(), 0);
    CQoDimMarkEnt mark;
    mark.SetModifiedFlag(0, 0);
    mark.SetBasePoint({1, 2});
    mark.SetDirPoint({3, 4});
    EXPECT_EQ(mark.GetBasePoint().y, 2);
    EXPECT_EQ(mark.GetDirPoint().x, 3);
    EXPECT_EQ(mark.IsModified(), 0);
    // Writing back the very same value still marks the part: the setter does not compare old and
    // new.
    mark.SetDimAttr(mark.GetDimAttr());
    EXPECT_EQ(mark.IsModified(), 1);
}

TEST(DimEntity, ShortOrForeignBlocks) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeLine);
    // Six bytes are less than the 8-byte head, so the stored flag 1 is not taken over; the
    // attribute becomes exactly DIMATTR_INVALID. IsValid(1) then fails while IsValid(2) still
    // passes, so the two levels ask different things.
    const std::uint8_t shortHead[6] = {1, 0, 0, 0, 0, 0};
    rec.SetEntityProc("CQoDimEntityProc", shortHead, sizeof shortHead);
    CQoDimEntity part;
    ASSERT_EQ(part.SetDtbRecord(rec), 1);
    EXPECT_EQ(part.GetDimAttr(), DIMATTR_INVALID);
    EXPECT_EQ(part.IsValid(1), 0);
    EXPECT_EQ(part.IsValid(2), 1);

    // An entry of another process leaves the entity as it was.
    part.SetDimAttr(DIMATTR_TEXT);
    // The earlier entry is removed first, so the record carries the foreign one alone.
    rec.ClearExAttr();
    const DimExAttr head{DIMATTR_DIM, 0};
    rec.SetEntityProc("CQoDimTextProc", &head, sizeof head);
    *part.GetDtbRecord() = rec;
    EXPECT_EQ(part.GetExAttrDataFromRec(), 0);
    EXPECT_EQ(part.GetDimAttr(), DIMATTR_TEXT);
}

class DimEntityDtb : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        fig.ClearUndo();
    }
    CTestSettingsFig fig;
    int dtb = -1;
};

TEST_F(DimEntityDtb, WriteUpdateDeleteAndReadAgain) {
    CQoDimEntity part(&fig);
    part.SetLine({0, 0}, {5, 0}, DIMATTR_DIM);
    // A successful write clears the modified flag, and the update below relies on that to return
    // early.
    const int no = part.Write(&fig.dtbCtrl, dtb, 3);
    ASSERT_GT(no, 0);
    EXPECT_EQ(part.IsModified(), 0);
    EXPECT_EQ(part.GetLayNo(), 3);
    // Nothing to write: the database is not touched.
    fig.dtbCtrl.Delete(dtb, no);
    EXPECT_EQ(part.Update(&fig.dtbCtrl), 1);

    // Written outside any dimension, the part is plain geometry.
    CQoDtbRecord stored;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, no, &stored), 0);
    EXPECT_EQ(stored.GetCondition() & DIMCOND_PROCESS, 0u);

    std::uint32_t node = 0;
    ASSERT_GT(fig.dtbCtrl.WriteNodeBegin(dtb, 0, "BaseModule::Dimension::Line", 0, &node), 0);
    CQoDimEntity other(&fig);
    other.SetLine({0, 0}, {5, 0}, DIMATTR_DIM);
    const int first = other.Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(first, 0);
    // Delete resets the element number to 0, so the following Write creates a new record with a
    // higher number instead of reusing the deleted one.
    ASSERT_GT(other.Delete(&fig.dtbCtrl, 0), 0);
    EXPECT_EQ(other.GetElemNo(), 0u);
    const int again = other.Write(&fig.dtbCtrl, dtb, 0);
    EXPECT_GT(again, first);
    fig.dtbCtrl.WriteNodeEnd(dtb, -1);

    CQoDimEntity read(&fig);
    EXPECT_GE(read.Read(&fig.dtbCtrl, dtb, again), 0);
    // The part lies inside a node in the database, but the object had no parent object when it was
    // written, and the top-level bit goes by the object.
    EXPECT_EQ(read.GetDimAttr(), DIMATTR_DIM | DIMATTR_TOPLEVEL);  // written without a parent
    EXPECT_EQ(read.IsModified(), 0);
    EXPECT_EQ(read.Read(nullptr, dtb, again), -10);

    // A record without an entry of the entity's process reads as nothing.
    EXPECT_EQ(read.Read(&fig.dtbCtrl, dtb, no), -10);
    // A failed read also resets the element number, so the object no longer refers to the record
    // it held before.
    EXPECT_EQ(read.GetElemNo(), 0u);
}

// Mode 0 turns the angle into the range above -90 up to 90, mode 1 into the range above -60 up to
// 120. An angle outside is turned by 180 and reported as flipped: in mode 0, 135 gives -45 with
// the flag, while 300 is merely -60 and needs no flip. The lower limit is excluded, so -90 becomes
// 90, flipped.
TEST(DimEntity, TextAngle) {
    const struct {
        int mode;
        double in;
        double out;
        int flipped;
    } cases[] = {
        {0, 0, 0, 0},     {0, 180, 0, 1},   {0, 270, 90, 1},  {0, 300, -60, 0},
        {0, 90, 90, 0},   {0, -90, 90, 1},  {0, 360, 0, 0},   {0, 450, 90, 0},
        {0, 45, 45, 0},   {0, 135, -45, 1}, {1, 110, 110, 0}, {1, 300, 120, 1},
        {1, 120, 120, 0}, {1, 310, -50, 0}, {0, -360, 0, 0},
    };
    for (const auto& c : cases) {
        int flipped = -1;
        EXPECT_NEAR(CQoDimEntity::GetTextAngle(c.mode, c.in, &flipped), c.out, 1e-9)
            << c.mode << " " << c.in;
        EXPECT_EQ(flipped, c.flipped) << c.mode << " " << c.in;
    }
    // The overload without a mode agrees with mode 0 for this angle.
    int flipped = 0;
    EXPECT_NEAR(CQoDimEntity::GetTextAngle(180, &flipped), 0, 1e-9);
    EXPECT_EQ(flipped, 1);
}

TEST(DimEntity, PartTakesTheLookOfItsDimension) {
    CQoDimension node;
    DimInfo info{};
    info.LineAttr = {3, 7, 2, 9, 9, 0};
    info.CharInfo.Height = 5;
    info.CharInfo.Slope = 45;
    node.SetDimInfo(&info);
    auto* line = new CQoDimEntity;
    line->SetLine({0, 0}, {1, 0}, DIMATTR_DIM);
    // The line's own tips differ from the 9s in the setting, so the check below shows that taking
    // over pen and colour leaves them alone.
    line->SetTip(4, 5);
    auto* text = new CQoDimEntity;
    text->SetText({0, 0}, 2, 1, 30, "12", DIMATTR_TEXT);
    node.AddEntTail(line, 1);
    node.AddEntTail(text, 1);
    const LinAttr* attr = line->GetDtbRecord()->GetLineAttr();
    EXPECT_EQ(attr->Pen, 3);
    EXPECT_EQ(attr->ColorNo, 7);
    EXPECT_EQ(line->GetTips(), 4);
    EXPECT_EQ(line->GetTipe(), 5);
    double angle = 0;
    unsigned char h = 0, v = 0;
    DPoint base{};
    EXPECT_STREQ(text->GetText(&base, &h, &v, &angle), "12");
    // The text keeps its own 30 degrees and its 2 and 1, while its height 5 comes from the
    // dimension's setting.
    EXPECT_DOUBLE_EQ(angle, 30);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 1);
    EXPECT_DOUBLE_EQ(text->GetDtbRecord()->RefDtbRecChar()->Info.Height, 5);
}

TEST(DimEntity, TextRectFollowsTheScaleOfItsDimension) {
    CTestSettingsFig fig;
    CQoDimension node(&fig);
    DimInfo info{};
    info.CharInfo.Height = 8;
    info.CharInfo.Width = 6;
    node.SetDimInfo(&info);
    auto* text = new CQoDimEntity(&fig);
    text->SetText({0, 0}, 0, 0, 0, "12", DIMATTR_TEXT);  // no sizes of its own: the setting's
    node.AddEntTail(text, 0);
    DRect plain{};
    ASSERT_EQ(text->GetTextRect(&plain, nullptr, fig.GetFontStyleCtrl()), 1);
    const double width = plain.Max.x - plain.Min.x, height = plain.Max.y - plain.Min.y;
    // Two characters of width 6 must be wider than one; the exact width depends on the font, so
    // just the lower bound is tested.
    EXPECT_GT(width, 6);
    EXPECT_NEAR(height, 8, 1e-6);

    // Paper sizes divided by the dimension's scale along each direction.
    node.SetScale({2, 1});
    DRect scaled{};
    ASSERT_EQ(text->GetTextRect(&scaled, nullptr, fig.GetFontStyleCtrl()), 1);
    EXPECT_NEAR(scaled.Max.x - scaled.Min.x, width / 2, 1e-6);
    EXPECT_NEAR(scaled.Max.y - scaled.Min.y, height, 1e-6);

    // An entity that is not a text has no text rectangle and gives 0.
    CQoDimEntity line;
    line.SetLine({0, 0}, {1, 0}, DIMATTR_DIM);
    EXPECT_EQ(line.GetTextRect(&plain, nullptr, nullptr), 0);
}

}  // namespace
