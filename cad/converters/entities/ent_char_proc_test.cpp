/*
 * Drives the element, property and standard-check processes of the text type on records in a test
 * figure, and compares return values with what is left in the record. Texts come from one helper
 * that puts them at (10, 20), 5 high and 5 wide, so most expected numbers follow from those
 * values. The processes are fetched by registered class name, not constructed. Where the stored
 * state matters, a test reads the record again instead of relying on its copy in memory.
 */
#include "cad/converters/entities/ent_char_proc.h"

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_char_rec.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

class CharProcTest : public EntFigTest {
protected:
    // The record is returned through Stored because later tests need its element number, to read
    // it back after Resolve and to match a search result.
    CZuCvCharRec Text(const char* string, int font = 0, double slant = 0, int style = 0) {
        CZuCvCharRec rec;
        rec.InitZuCvRecord();
        const DPoint base{10, 20};
        ChrInfo info{};
        info.Height = 5;
        info.Width = 5;
        info.Slant = slant;
        // The font number is narrowed to 8 bits, so a test may only pass 0 to 255; the fonts 40
        // and 41 used below fit.
        info.Attr.FontNo = static_cast<std::uint8_t>(font);
        rec.SetDtChar(&base, &info, style);
        rec.SetDtCharString(string);
        return Stored(rec);
    }

    // The style is optional: with a null pointer only the character information is read.
    static ChrInfo InfoOf(const CQoDtbRecord& rec, int* style = nullptr) {
        ChrInfo info{};
        rec.GetDtChar(nullptr, &info, style);
        return info;
    }

    CZuCvCharEntityProc* proc_ = Registered<CZuCvCharEntityProc>("CZuCvCharEntityProc");
};

TEST_F(CharProcTest, CodesExplanationAndZoomLook) {
    ASSERT_NE(proc_, nullptr);
    EXPECT_EQ(proc_->GetZuCvDType(), 7);
    EXPECT_EQ(proc_->GetEType(), 8);
    EXPECT_STREQ(proc_->GetName(nullptr), "文字・文章");
    // Pointers are compared, so the element process has to hand out the registered check process
    // itself, not a new one.
    EXPECT_EQ(proc_->GetZuCvStdCheckEntityProc(nullptr),
              Registered<CZuCvCharStdCheckEntityProc>("CZuCvCharStdCheckEntityProc"));

    ZuCvExpFigure format{};
    // A preset value makes it visible that an empty string leaves the output alone and does not
    // clear it.
    CString text = "unchanged";
    CZuCvCharRec empty = Text("");
    EXPECT_EQ(proc_->GetExplanation(&empty, format, format, 0, 0, 0, &text), 0);
    EXPECT_STREQ(text.GetString(), "unchanged");
    CZuCvCharRec named = Text("測点");
    ASSERT_EQ(proc_->GetExplanation(&named, format, format, 0, 0, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "測点");

    CZuCvCharRec styled = Text("A", 0, 0, 3);
    EXPECT_EQ(proc_->ChangeZoomLook(&styled, {1, 1}), 0);
    int style = -1;
    EXPECT_DOUBLE_EQ(InfoOf(styled, &style).Height, 5);
    EXPECT_EQ(style, 3);
    // Height 5 times 2 gives 10, and the style drops from 3 to 0. Reading the record again shows
    // that the change was stored and not only made in memory.
    ASSERT_EQ(proc_->ChangeZoomLook(&styled, {2, 2}), 1);
    const ChrInfo zoomed = InfoOf(Reread(styled), &style);
    EXPECT_DOUBLE_EQ(zoomed.Height, 10);
    EXPECT_EQ(style, 0);

    CZuCvCharRec param = Text("A", 0, 0, 3);
    // Unlike ChangeZoomLook, SetZoomParam keeps the style: height 5 times 3 gives 15 and style 3
    // stays.
    ASSERT_EQ(proc_->SetZoomParam(&param, {3, 3}), 1);
    EXPECT_DOUBLE_EQ(InfoOf(param, &style).Height, 15);
    EXPECT_EQ(style, 3);
}

TEST_F(CharProcTest, ResolveGivesItalicFontsTheDefaultSlant) {
    CQoFontStyle italic;
    italic.SetName("MS Gothic");
    italic.SetItalic(1);
    CQoFontStyle upright;
    upright.SetName("MS Mincho");
    ASSERT_GE(fig_.GetFontStyleCtrl()->Add(italic, 40), 0);
    ASSERT_GE(fig_.GetFontStyleCtrl()->Add(upright, 41), 0);
    // Three cases: an italic font without slant gets 15, an italic font with its own slant of 10
    // keeps it, and an upright font stays at 0.
    const struct {
        int font;
        double slant, written;
    } cases[] = {{40, 0, 15}, {40, 10, 10}, {41, 0, 0}};
    for (const auto& c : cases) {
        CZuCvCharRec rec = Text("A", c.font, c.slant);
        // The number is taken before Resolve, so the read-back does not depend on what the call
        // does to rec.
        const std::uint32_t no = rec.GetElemNo();
        ASSERT_EQ(proc_->Resolve(&rec, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
        CZuCvRecord back;
        ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, no, &back), 0);
        EXPECT_DOUBLE_EQ(InfoOf(back).Slant, c.written) << c.font << " " << c.slant;
        // The resolved record no longer names an entity process.
        EXPECT_EQ(back.GetEntityProcName(), nullptr);
    }
}

TEST_F(CharProcTest, PointSearchHitsInsideTheOutlineAndSnapsToTheLastControlPoint) {
    CZuCvCharRec rec = Text("ABCDEFGH");
    DPoint corners[5]{};
    ASSERT_EQ(rec.GetControlPoints(corners), 5);
    // The box is built from minima and maxima, so the test assumes nothing about the order of the
    // corners or the direction of the text.
    DRect box{corners[0], corners[0]};
    for (const DPoint& c : corners) {
        box.Min = {std::min(box.Min.x, c.x), std::min(box.Min.y, c.y)};
        box.Max = {std::max(box.Max.x, c.x), std::max(box.Max.y, c.y)};
    }
    CQoSch sch(&fig_, dtb_);
    const DPoint small{0.1, 0.1};
    sch.SetDist(&small);
    sch.SetMode(0x10);
    // The middle of the box lies further from the outline than the search distance of 0.1. The hit
    // can therefore only come from the point being inside, which the check on distance confirms.
    const DPoint inside{(box.Min.x + box.Max.x) / 2, (box.Min.y + box.Max.y) / 2};
    double distance = -1;
    int hit = -1;
    EXPECT_EQ(proc_->DistCheckPoint(&inside, &rec, nullptr, &sch, &distance, &hit), 0);
    EXPECT_EQ(hit, 0);
    EXPECT_GT(distance, small.x);
    // Five units past the box in both directions is a clear miss. The return value is 0 here too,
    // so a caller has to look at hit and not at the result.
    const DPoint outside{box.Max.x + 5, box.Max.y + 5};
    EXPECT_EQ(proc_->DistCheckPoint(&outside, &rec, nullptr, &sch, &distance, &hit), 0);
    EXPECT_EQ(hit, 16);

    // A snap rectangle around the whole text takes every control point; the base point,
    // last of them, is the one kept.
    const DPoint wide{100, 100};
    sch.SetDist(&wide);
    sch.SetMode(0x80);
    ASSERT_EQ(proc_->DistCheckPoint(&inside, &rec, nullptr, &sch, &distance, &hit), 0);
    EXPECT_EQ(hit, 0);
    EXPECT_DOUBLE_EQ(distance, 0);
    ASSERT_EQ(sch.GetSchPointCount(), 1);
    SchPoint point{};
    ASSERT_NE(sch.GetSchPoint(0, &point), 0);
    EXPECT_EQ(point.Kind, 0x80);
    EXPECT_DOUBLE_EQ(point.Point.x, corners[4].x);
    EXPECT_DOUBLE_EQ(point.Point.y, corners[4].y);
    EXPECT_EQ(point.ElemNo1, static_cast<std::int32_t>(rec.GetElemNo()));

    sch.SetSchPointEntryCheckFunc([](CQoSch*, SchPoint*) { return 0; });
    proc_->DistCheckPoint(&inside, &rec, nullptr, &sch, &distance, &hit);
    EXPECT_EQ(sch.GetSchPointCount(), 1);  // refused by the entry check
}

TEST_F(CharProcTest, ChecksSetTheTextKindsAndAmendsAreGated) {
    // The checks report through the group: they set its record kind and error kind, and the test
    // reads them there.
    auto* check = Registered<CZuCvCharStdCheckEntityProc>("CZuCvCharStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    CZuCvCharRec rec = Text("A");
    CZuCvStdCheckSet set;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetStdCheckSet(&set);
    group.SetAddError(0);
    // The start value of -1 shows whether a check touched the group. With its switch off,
    // CheckStrHeight returns 1 but leaves the kind at -1.
    group.SetRecKind(-1);
    EXPECT_EQ(check->CheckStrHeight(&group), 1);  // switch off
    EXPECT_EQ(group.GetRecKind(), -1);
    set.GetStdCheckStrSet()->StrHeight = 1;
    check->CheckStrHeight(&group);
    EXPECT_EQ(group.GetRecKind(), 4);
    EXPECT_EQ(group.GetErrorKind(), 4);
    set.GetStdCheckStrSet()->StrNoUseStr = 1;
    // The same group is used again, so the error kind moves from 4 for the height to 6 for the
    // forbidden string.
    check->CheckNoUseStr(&group);
    EXPECT_EQ(group.GetErrorKind(), 6);

    // Height 5 becomes 7 when amending is allowed.
    CZuCvStdPlanCheckInfo plan;
    plan.AddUseStrHeight(5);
    plan.AddAmendStrHeight(7);
    group.SetStdPlanCheckInfo(&plan);
    CZuCvStdAutoAmendSet amend;
    // A height switch of 0 in the amend set blocks the change: the call returns 0 and the height
    // stays 5.
    amend.SetStrHeightAmend(0);
    group.SetStdAutoAmendSet(&amend);
    EXPECT_EQ(check->AmendStrHeight(&group), 0);
    EXPECT_DOUBLE_EQ(InfoOf(rec).Height, 5);
    // Without an amend set nothing blocks the change, so the used height 5 is replaced by the
    // planned 7.
    group.SetStdAutoAmendSet(nullptr);
    check->AmendStrHeight(&group);
    EXPECT_DOUBLE_EQ(InfoOf(rec).Height, 7);
}

TEST_F(CharProcTest, TextGroupAppliesTheBasePoint) {
    auto* prop = Registered<CZuCvCharPropertyEntityProc>("CZuCvCharPropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    CZuCvCharRec rec = Text("A");
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    // The group is found by its header kind; the rows for x and y follow it directly, at offsets 1
    // and 2.
    const int at = block.FindItemKind(50500);
    ASSERT_GE(at, 0);
    EXPECT_STREQ(block.GetAt(at)->m_strLabel.GetString(), "文字データ");
    EXPECT_EQ(block.GetAt(at + 1)->m_nKind, 50501);
    EXPECT_EQ(block.GetAt(at + 2)->m_nKind, 50502);
    // Only the x row is edited. After ModifyRecord x is -3, while y stays 20 and the height stays
    // 5, so untouched rows must not disturb the record.
    block.GetAt(at + 1)->SetValue(-3.0);
    ASSERT_EQ(prop->ModifyRecord(&rec, &block), 1);
    DPoint base{};
    Reread(rec).GetDtChar(&base, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(base.x, -3);
    EXPECT_DOUBLE_EQ(base.y, 20);
    EXPECT_DOUBLE_EQ(InfoOf(Reread(rec)).Height, 5);
}

}  // namespace

namespace {

TEST_F(CharProcTest, ValidAtTheZoomOfItsDatabase) {
    CZuCvCharRec rec = Text("A");
    ChrInfo info{};
    DPoint base{};
    rec.GetDtChar(&base, &info, nullptr);
    // The base process rejects a size of 1e-7, but at a zoom of 1000 it becomes 1e-4, which
    // passes.
    info.Height = info.Width = 1e-7;
    rec.SetDtChar(&base, &info, 0);
    EXPECT_EQ(CZuCvEntityProc().IsValid(&rec), 0);  // too small as it stands
    ArrangeParam* arrange = fig_.GetDtbCtrl()->GetPtr(dtb_)->GetArrangeParam();
    const DPoint kept = arrange->Zoom;
    arrange->Zoom = DPoint{1000, 1000};
    EXPECT_EQ(proc_->IsValid(&rec), 1);
    // The zoom belongs to the figure's database, not to the record. Putting it back makes the same
    // record invalid again, which shows that the zoom alone decided.
    arrange->Zoom = kept;
    EXPECT_EQ(proc_->IsValid(&rec), 0);
    CZuCvCharRec loose;
    loose.InitZuCvRecord();
    EXPECT_EQ(proc_->IsValid(&loose), 0);  // no text, no database
}

}  // namespace
