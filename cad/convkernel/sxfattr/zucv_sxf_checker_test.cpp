// The overlap checker on real drawings: groups found on a sheet, amending them, keeping
// the copy that carries SXF attributes, and cancelling.
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_items.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/geom/sync_ui.h"

// Item that never finds a duplicate. One test offers it for lines after the real item, so a group
// count of 0 there would mean that it had replaced the first registration.
class TestNeverItem : public CZuCvSXFCheckerItem {
    VT_DECLARE_DYNCREATE(TestNeverItem)

public:
    int IsOverlap(CZuCvFig*, OverlapParam*, OverlapParam*) override { return 0; }
};
VT_IMPLEMENT_DYNCREATE(TestNeverItem, CObject)

namespace {

// Answers "not cancelled" to the given number of calls and "cancelled" from then on:
// CancelAfter(2) gives 0, 0, 1, 1. With 0 the first question already cancels.
class CancelAfter : public CQoSyncUI {
public:
    explicit CancelAfter(int calls) : m_left(calls) {}
    int IsCancel() override { return m_left-- <= 0 ? 1 : 0; }

private:
    int m_left;
};

// A drawing and its checker, ready for lines. The declaration order matters: ctrl is taken from
// fig, dtb is looked up through ctrl, and the checker comes last so that it is destroyed before
// the fig it points to.
struct Drawing {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int dtb = ctrl.FindName("STANDARD DTB");
    CZuCvSXFChecker checker;

    Drawing() {
        // Data type 3 is the one type given an item here, so groups can come from lines alone.
        checker.SetSxfCheckRuntime(3, VT_RUNTIME_CLASS(TestLineCheckerItem));
        checker.SetFig(&fig);
    }
    // Returns the result of Write, which the tests use as the element number. Attributes other
    // than the colour stay at their initial value, so equal coordinates and colour give equal
    // lines.
    long Line(double x1, double y1, double x2, double y2, int color = 1) {
        LinAttr attr{};
        attr.ColorNo = static_cast<std::uint16_t>(color);
        return ctrl.Write(dtb, 0, DtLine{{x1, y1}, {x2, y2}}, attr);
    }
    // Collects the lines that are still in the sheet by trying element numbers from 1 upwards.
    // Numbers that cannot be read, deleted records and records of other kinds are skipped, so
    // running 20 past the record count adds nothing false.
    std::vector<CZuCvRecord> LiveLines() {
        std::vector<CZuCvRecord> out;
        for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(ctrl.GetRecordCount(dtb)) + 20; ++n) {
            CZuCvRecord rec;
            if (ctrl.Read(dtb, n, &rec) >= 0 && rec.IsDelete() == 0 && rec.IsLineType() != 0) out.push_back(rec);
        }
        return out;
    }
};

TEST(ZuCvSxfChecker, EmptyDrawingHasNothingToAmend) {
    Drawing d;
    EXPECT_EQ(d.checker.DoCheck(nullptr), 1);
    EXPECT_EQ(d.checker.GetOverlapCount(), 0);
    // With no groups the result is 0, although no duplicate is left either. A caller can't take 0
    // alone as a sign that duplicates remain.
    EXPECT_EQ(d.checker.DoAllAmend(nullptr), 0);
}

TEST(ZuCvSxfChecker, LineDrawnTwiceIsOneGroupAndAmendLeavesOne) {
    Drawing d;
    // The first three lines share the reference point (10.2, 0) and so one cell, rounded to (10,
    // 0). The item has to tell the third apart by its colour. The fraction 0.2 is far from a
    // border, so no neighbour cell is involved.
    const long first = d.Line(10.2, 0, 20, 0);
    const long second = d.Line(10.2, 0, 20, 0);
    d.Line(10.2, 0, 20, 0, 2);  // another colour: no duplicate
    d.Line(0, 0, 5, 5);
    ASSERT_EQ(d.checker.DoCheck(nullptr), 1);
    ASSERT_EQ(d.checker.GetOverlapCount(), 1);
    // Refers into the checker's own list, which the next check clears, so it must be read before
    // DoAllAmend.
    const OverlapResultParam& group = d.checker.GetOverlapCheckData()->GetAt(0);
    EXPECT_EQ(group.nDtbNo, d.dtb);
    EXPECT_EQ(group.nDataType, 3);
    // A cell is searched from its end down to the element itself, which puts the later copy in
    // front.
    EXPECT_EQ(*group.paryElemNos, (std::vector<unsigned int>{static_cast<unsigned int>(second),
                                                             static_cast<unsigned int>(first)}));
    EXPECT_EQ(d.checker.DoAllAmend(nullptr), 1);
    EXPECT_EQ(d.LiveLines().size(), 3u);
    EXPECT_EQ(d.checker.GetOverlapCount(), 0);
}

TEST(ZuCvSxfChecker, AmendKeepsTheCopyWithSxfAttributes) {
    Drawing d;
    const long attributed = d.Line(1, 1, 2, 2);
    d.Line(1, 1, 2, 2);
    CZuCvRecord rec;
    ASSERT_GE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(attributed), &rec), 0);
    const int tag = 1;
    // The attribute is set on the record held here; the Update that follows writes it to the
    // drawing.
    ASSERT_GT(rec.SetSubExAttr(kQoSxfFigureTag, &tag, sizeof tag), 0);
    ASSERT_GT(d.ctrl.Update(d.dtb, static_cast<std::uint32_t>(attributed), rec), 0);
    // A group lists the later copy first, so the attributed copy is the one an amend
    // would delete without the rule.
    ASSERT_EQ(d.checker.DoCheck(nullptr), 1);
    ASSERT_EQ(d.checker.GetOverlapCount(), 1);
    EXPECT_EQ(d.checker.DoAllAmend(nullptr), 1);
    const std::vector<CZuCvRecord> left = d.LiveLines();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].HasSxfAttr(), 1);
}

TEST(ZuCvSxfChecker, AmendKeepsTheCopyBelowAnSxfAttributeNode) {
    Drawing d;
    // The attribute node is passed through by the walk, so both copies share one cell;
    // the copy inside it is collected first and would be the one deleted without the rule.
    std::uint32_t node = 0;
    d.ctrl.WriteNodeBegin(d.dtb, 0, "BaseModule::Group::X", 0, &node);
    CZuCvRecord rec;
    ASSERT_GE(d.ctrl.Read(d.dtb, node, &rec), 0);
    rec.InitZuCvBaseInfo();
    rec.SetZuCvDataType(210);
    ASSERT_GT(rec.SetSubExAttr(kQoSxfFigureTag, "F", 2), 0);
    d.ctrl.Update(rec);
    // Written between WriteNodeBegin and WriteNodeEnd, this line becomes a child of the attribute
    // node, while its twin below is written after the node is closed.
    const long inside = d.Line(3, 3, 4, 4);
    d.ctrl.WriteNodeEnd(d.dtb, -2);
    d.Line(3, 3, 4, 4);
    ASSERT_EQ(d.checker.DoCheck(nullptr), 1);
    // One group proves that the two copies met, although their own parent links differ.
    ASSERT_EQ(d.checker.GetOverlapCount(), 1);
    EXPECT_EQ(d.checker.DoAllAmend(nullptr), 1);
    const std::vector<CZuCvRecord> left = d.LiveLines();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].GetElemNo(), static_cast<std::uint32_t>(inside));
    // The surviving line has no attribute of its own making here; it is kept because of the node
    // above it.
    EXPECT_EQ(left[0].HasFatherSxfAttr(), 1);
}

TEST(ZuCvSxfChecker, UnregisteredTypesAreNeverReportedAndFirstRegistrationWins) {
    Drawing d;
    // A later registration for lines changes nothing: lines still compare.
    d.checker.SetSxfCheckRuntime(3, VT_RUNTIME_CLASS(TestNeverItem));
    d.Line(0, 0, 1, 1);
    d.Line(0, 0, 1, 1);
    // Five equal points would form a group if points had an item. Since none is registered for
    // them, the line pair stays the single result.
    for (int i = 0; i < 5; ++i) d.ctrl.Write(d.dtb, 0, DPoint{3, 3}, PntAttr{});
    ASSERT_EQ(d.checker.DoCheck(nullptr), 1);
    EXPECT_EQ(d.checker.GetOverlapCount(), 1);
    EXPECT_EQ(d.checker.GetOverlapCheckData()->GetAt(0).nDataType, 3);
}

TEST(ZuCvSxfChecker, CancelEndsTheRunAtOnce) {
    Drawing d;
    d.Line(0, 0, 1, 1);
    d.Line(0, 0, 1, 1);
    // So many calls are allowed that this object does not cancel during the test, which shows that
    // a sync object by itself leaves the result unchanged.
    CancelAfter never(1 << 30);
    ASSERT_EQ(d.checker.DoCheck(&never), 1);
    ASSERT_EQ(d.checker.GetOverlapCount(), 1);
    // Cancelled before the first group: nothing is amended and no re-check runs.
    CancelAfter now(0);
    EXPECT_EQ(d.checker.DoAllAmend(&now), 0);
    EXPECT_EQ(d.LiveLines().size(), 2u);
    // The group from the earlier check is still listed, because the cancelled amend did not get as
    // far as clearing it.
    EXPECT_EQ(d.checker.GetOverlapCount(), 1);

    CancelAfter during(0);
    EXPECT_EQ(d.checker.DoCheck(&during), 0);
}

// A symbol definition in "ARRANGE DTB" holding `lines` copies of one line.
std::uint32_t Definition(CZuCvFig& fig, const char* name, int lines) {
    // The lines are written between WriteBegin and WriteEnd to become children of the definition.
    // The returned number is what a placement links to and what the checker reports for the
    // symbol.
    CQoArrangeCtrl arrange(&fig);
    const int dtb = fig.GetDtbCtrl()->FindName("ARRANGE DTB");
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    const std::uint32_t def = arrange.WriteBegin(dtb, 0, name, 0, &attr, nullptr);
    for (int i = 0; i < lines; ++i) fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {5, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    arrange.WriteEnd(dtb);
    return def;
}

// Places a symbol on the sheet. The placement has no elements of its own and reaches the
// definition through Link, so duplicates inside the definition belong to "ARRANGE DTB" and not to
// the sheet.
void Place(CZuCvFig& fig, int dtb, const char* name, std::uint32_t def) {
    CQoArrangeCtrl arrange(&fig);
    _ArrangeExAttr placed{};
    placed.Zoom = {1, 1};
    placed.Link = def;
    arrange.WriteBegin(dtb, 0, name, 0, &placed, nullptr);
    arrange.WriteEnd(dtb);
}

// Counts the lines under a definition. The test expects 1 after amending a definition written with
// two lines, so it relies on the walk passing over deleted children.
int LinesBelow(CZuCvFig& fig, std::uint32_t def) {
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(fig.GetDtbCtrl()->FindName("ARRANGE DTB"), def, &rec);
    int n = 0;
    rec.LoopChildLink(
        0x500, [](std::uint32_t, CQoDtbRecord* r, long data) {
            *reinterpret_cast<int*>(data) += r->IsLineType() != 0;
            return 1;
        },
        reinterpret_cast<long>(&n));
    return n;
}

TEST(ZuCvSxfChecker, DuplicatesInsideASymbolDefinitionGoToItsList) {
    Drawing d;
    const std::uint32_t twice = Definition(d.fig, "BaseModule::Figure::TWICE", 2);
    const std::uint32_t once = Definition(d.fig, "BaseModule::Figure::ONCE", 1);
    // Placing the same definition twice must neither list it twice nor put a group in the sheet's
    // list.
    Place(d.fig, d.dtb, "BaseModule::Figure::TWICE", twice);
    Place(d.fig, d.dtb, "BaseModule::Figure::TWICE", twice);
    Place(d.fig, d.dtb, "BaseModule::Figure::ONCE", once);
    ASSERT_EQ(d.checker.DoCheck(nullptr), 1);
    EXPECT_EQ(d.checker.GetOverlapCheckData()->GetSize(), 0);
    ASSERT_EQ(d.checker.GetOverlapArrangeSymbolCount(), 1);  // only the one with duplicates
    EXPECT_EQ(d.checker.GetArrangeSymbolElemNo(0), twice);
    const COverlapResultArray* list = d.checker.GetArrangeSymbolOverlapCheckData(0);
    ASSERT_EQ(list->GetSize(), 1);
    EXPECT_EQ(list->GetAt(0).nDtbNo, d.fig.GetDtbCtrl()->FindName("ARRANGE DTB"));
    CString name;
    EXPECT_EQ(d.checker.GetSymbolName(0, name), 1);
    // The name is the last part of the node name, without "BaseModule::Figure::".
    EXPECT_STREQ(name, "TWICE");
    EXPECT_THROW(d.checker.GetArrangeSymbolOverlapCheckData(1), std::invalid_argument);

    // The sheet has no group at this point, so the result 1 shows that groups in symbol
    // definitions are amended too.
    EXPECT_EQ(d.checker.DoAllAmend(nullptr), 1);
    EXPECT_EQ(LinesBelow(d.fig, twice), 1);
    EXPECT_EQ(LinesBelow(d.fig, once), 1);
}

TEST(ZuCvSxfChecker, OneCheckerPerProcess) { EXPECT_EQ(GetZuCvSXFChecker(), GetZuCvSXFChecker()); }

}  // namespace
