/*
 * Exercises the arrange and symbol controllers and CQoArrangeProc against a figure held in memory.
 * The fixture binds a controller, which creates the arrange database, and adds a working database
 * for placements; its helpers write definitions into the first and placements into the second.
 * Tests then read records back as copies and check links, names, zooms and positions. A change to
 * such a copy reaches the database only through an update, so several tests alter copies freely to
 * set up broken or special cases. Debug output is checked by swapping the debug sink for the
 * length of a call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace {

const LinAttr kLine{1, 2, 3, 0, 0, 0};

// A link of 0 makes this the attribute of a definition. Everything not set here is zero, and the
// zoom is 1 because WriteBegin would turn a zoom of 0 into 1 anyway.
_ArrangeExAttr Placement(std::uint32_t link, DPoint pos = {0, 0}) {
    _ArrangeExAttr a{};
    a.Zoom = {1, 1};
    a.Link = link;
    a.Pos = pos;
    return a;
}

// Each test gets a new figure, so record numbers and databases don't carry over between tests.
class ArrangeFig : public ::testing::Test {
protected:
    // Binding comes first and creates the arrange database; the working database is then made
    // beside it.
    void SetUp() override {
        arrange = CQoArrangeCtrl(&fig);
        work = fig.dtbCtrl.Create("STANDARD DTB");
    }
    // A definition holding one line of the given length, optionally placing another.
    std::uint32_t Define(CQoArrangeCtrl& ctrl, const char* name, double length,
                         std::uint32_t uses = 0, const char* usedName = nullptr) {
        _ArrangeExAttr a = Placement(0);
        const int no = ctrl.GetDtbNo();
        CQoDtbCtrl* dtbs = ctrl.GetFig()->GetDtbCtrl();
        const std::uint32_t def = ctrl.WriteBegin(no, 1, name, 0, &a, nullptr);
        // Written while the node is open, so the line becomes the definition's first child. A
        // nested placement comes second, which is why tests reach it through LinkChild and then
        // Link.Next.
        dtbs->Write(no, 1, DtLine{{0, 0}, {length, 0}}, kLine);
        // Only usedName decides whether a nested placement is written. With uses left at 0 the
        // placement has no link yet, which lets a test name a definition that doesn't exist so
        // far.
        if (usedName != nullptr) {
            _ArrangeExAttr inner = Placement(uses);
            ctrl.WriteBegin(no, 1, usedName, 0, &inner, nullptr);
            ctrl.WriteEnd(no);
        }
        ctrl.WriteEnd(no);
        return def;
    }
    // The name is written as given, without a check against the definition, so tests can make
    // misnamed placements on purpose.
    std::uint32_t Place(std::uint32_t def, const char* name, DPoint pos = {0, 0}) {
        _ArrangeExAttr a = Placement(def, pos);
        const std::uint32_t n = arrange.WriteBegin(work, 1, name, 0, &a, nullptr);
        arrange.WriteEnd(work);
        return n;
    }
    // A placement forcing pen 3 (and no colour) on its content.
    CQoDtbRecord ForcedPen3(std::uint32_t def, const char* name) {
        // The extended attribute is stored along with the ordinary one, and the condition bit
        // tells readers that it is there.
        _ArrangeExAttr2 ex{};
        ex.ExAttr = Placement(def);
        ex.ExAttr.Cond = SMBCOND_EXATTR2;
        ex.Pen = 3;
        ex.Color = -1;
        const std::uint32_t n = arrange.WriteBegin(work, 1, name, 0, &ex, nullptr);
        arrange.WriteEnd(work);
        return Read(work, n);
    }
    // Returns a copy of the record. If the read fails, the test is marked as failed but goes on
    // with whatever the copy holds.
    CQoDtbRecord Read(int no, std::uint32_t n) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(no, n, &rec), 0);
        return rec;
    }

    // Members are built in the order of declaration, and fig takes services in its constructor, so
    // services must stay first.
    CTestEditServices services;
    CTestEditFig fig{services};
    CQoArrangeCtrl arrange;
    int work = -1;
};

// Binding a second controller to the same figure must find the existing database, not add another
// with the same name.
TEST_F(ArrangeFig, BindingCreatesTheArrangeDatabaseOnceAndFindsTopLevelNames) {
    const int no = arrange.GetDtbNo();
    ASSERT_GE(no, 0);
    EXPECT_EQ(fig.dtbCtrl.GetArrangeDtb(), no);
    EXPECT_EQ(fig.dtbCtrl.GetPtr(no)->GetCondition(), 0x201u);
    CQoArrangeCtrl second(&fig);
    EXPECT_EQ(second.GetDtbNo(), no);
    int named = 0;
    for (int i = 0; i < fig.dtbCtrl.GetDtbCount(); ++i)
        if (fig.dtbCtrl.GetPtr(i) != nullptr && fig.dtbCtrl.GetPtr(i)->GetName() == kArrangeDtbName) ++named;
    EXPECT_EQ(named, 1);

    const std::uint32_t b = Define(arrange, "B", 1);
    // The nested node has a name no definition bears, so a hit for it below could only come from
    // searching inside definitions.
    const std::uint32_t a = Define(arrange, "A", 2, b, "B-inner");
    EXPECT_EQ(arrange.Find("A"), a);
    EXPECT_EQ(arrange.Find("B"), b);
    EXPECT_EQ(arrange.Find("a"), 0u);        // case-sensitive
    EXPECT_EQ(arrange.Find("B-inner"), 0u);  // only nested
}

// Guards the comparison of names that fill or overflow the first cell. A name of 55 characters
// plus its zero takes exactly 56 bytes, while one of 56 pushes the zero into the next cell. The
// two names ending in "-1" and "-2" are 72 long and agree far beyond the first cell.
TEST_F(ArrangeFig, FindTellsApartNamesAroundTheLengthOfANodesFirstCell) {
    // A node's first cell holds 56 name bytes; longer names (their zero included) go on
    // in further cells. Names that agree on those bytes differ only behind them.
    const std::string base = "BaseModule::Symbol::Hatching::" + std::string(40, 'x');
    const std::vector<std::string> names = {base.substr(0, 54), base.substr(0, 55), base.substr(0, 56),
                                            base.substr(0, 57), base + "-1", base + "-2"};
    std::vector<std::uint32_t> defs;
    for (const std::string& name : names) defs.push_back(Define(arrange, name.c_str(), 1));
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(arrange.Find(names[i].c_str()), defs[i]) << names[i];
    // Names that were never defined, including prefixes of defined ones with 53, 58 and 70
    // characters, must not match.
    for (const std::string& other : {base.substr(0, 53), base.substr(0, 58), base, base + "-3"})
        EXPECT_EQ(arrange.Find(other.c_str()), 0u) << other;
}

// Checks both sides of the correction: the attribute passed in and the one stored. The second half
// checks that an extended attribute survives the trip.
TEST_F(ArrangeFig, WriteBeginMendsZoomAndDropsAnAreaBitWithoutArea) {
    _ArrangeExAttr a = Placement(0);
    a.Zoom = {0, -2};
    a.Cond = SMBCOND_ARRANGEAREA;
    const std::uint32_t n = arrange.WriteBegin(work, -1, "P", 0, &a, nullptr);
    arrange.WriteEnd(work);
    ASSERT_NE(n, 0u);
    EXPECT_EQ(a.Zoom.x, 1.0);
    EXPECT_EQ(a.Zoom.y, 1.0);
    EXPECT_EQ(a.Cond & SMBCOND_ARRANGEAREA, 0u);
    CQoDtbRecord rec = Read(work, n);
    std::uint32_t size = 0;
    const _ArrangeExAttr* stored = CQoArrangeProc::GetArrangeExAttr(&rec, &size);
    ASSERT_NE(stored, nullptr);
    // Without an area nothing follows the attribute, so the stored size is exactly that of the
    // structure.
    EXPECT_EQ(size, sizeof(_ArrangeExAttr));
    EXPECT_EQ(stored->Zoom.y, 1.0);
    // Layer -1 reads back as 0xFFFF, the low 16 bits of -1.
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    // The caller passed a condition of 0, so these bits were added during writing.
    EXPECT_EQ(rec.GetCondition() & 0x82E00040u, 0x82E00040u);

    _ArrangeExAttr2 ex{};
    ex.ExAttr = Placement(0);
    ex.ExAttr.Cond = SMBCOND_EXATTR2;
    ex.Pen = 3;
    const std::uint32_t m = arrange.WriteBegin(work, 1, "Q", 0, &ex, nullptr);
    arrange.WriteEnd(work);
    CQoDtbRecord rec2 = Read(work, m);
    const _ArrangeExAttr* a2 = CQoArrangeProc::GetArrangeExAttr(&rec2, &size);
    const _ArrangeExAttr2* got = CQoArrangeProc::GetArrangeExAttr2(a2, size);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Pen, 3);
}

// Follows the lookup of an attribute from a placement to its definition, and the limits that make
// the lookup fail.
TEST_F(ArrangeFig, AttributesFallBackToTheDefinitionAndDataRespectsTheBuffer) {
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr a = Placement(0);
    const std::uint32_t def = arrange.WriteBegin(no, 1, "D", 0, &a, nullptr);
    fig.dtbCtrl.Write(no, 1, DtLine{{0, 0}, {1, 0}}, kLine);
    // Attributes go to the node that is open, so they must be written between WriteBegin and
    // WriteEnd.
    EXPECT_EQ(arrange.WriteAttrString(no, kArrangeAttrName, "部品"), 1);
    const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(arrange.WriteAttrData(no, 20, bytes, sizeof bytes), 1);
    arrange.WriteEnd(no);
    const std::uint32_t placed = Place(def, "D");

    CString text;
    ASSERT_EQ(arrange.ReadAttrString(work, placed, kArrangeAttrName, &text), 1);
    EXPECT_STREQ(text.GetString(), "部品");
    EXPECT_EQ(text.GetLength(), static_cast<int>(std::strlen("部品")));
    // The definition has a name attribute but no number attribute, so the search by code finds
    // nothing.
    EXPECT_EQ(arrange.ReadAttrString(def, kArrangeAttrNumber, &text), 0);
    // Only the definition that bears the placement's name answers for it.
    const std::uint32_t misnamed = Place(def, "E");
    CString none;
    EXPECT_EQ(arrange.ReadAttrString(work, misnamed, kArrangeAttrName, &none), 0);
    CQoSymbolCtrl symbols(&fig);
    EXPECT_EQ(symbols.ReadSymbolAttrString(work, misnamed, kArrangeAttrName, &none), 0);
    EXPECT_TRUE(none.IsEmpty());
    // A placement nested in another definition answers for its own definition as well.
    _ArrangeExAttr outer = Placement(0);
    arrange.WriteBegin(no, 1, "F", 0, &outer, nullptr);
    _ArrangeExAttr inner = Placement(def);
    const std::uint32_t nested = arrange.WriteBegin(no, 1, "D", 0, &inner, nullptr);
    arrange.WriteEnd(no);
    arrange.WriteEnd(no);
    CString own;
    ASSERT_EQ(arrange.ReadAttrString(no, nested, kArrangeAttrName, &own), 1);
    EXPECT_STREQ(own.GetString(), "部品");

    std::uint8_t out[8] = {};
    EXPECT_EQ(arrange.ReadAttrData(def, 20, out, sizeof out), 6);
    EXPECT_EQ(std::memcmp(out, bytes, 6), 0);
    // A stored value larger than the buffer is refused and the buffer left alone.
    std::uint8_t small[4] = {9, 9, 9, 9};
    // Six bytes are stored and four fit. Nothing is copied, not even the part that would fit.
    EXPECT_EQ(arrange.ReadAttrData(def, 20, small, sizeof small), -1);
    EXPECT_EQ(small[0], 9);
    // An attribute that doesn't exist gives -1 as well, so the result alone doesn't tell the two
    // cases apart.
    EXPECT_EQ(arrange.ReadAttrData(def, 21, out, sizeof out), -1);
}

// Covers definitions that depend on each other when they go to another figure, where every link
// has to become a number of the target.
TEST_F(ArrangeFig, CopyingAPlacementIntoAnotherFigureBringsUsedDefinitionsFirst) {
    // "A" is written before "B", which it uses: the copy must still bring "B" first.
    const int no = arrange.GetDtbNo();
    // B has no number yet, so A's nested placement starts without a link and is patched once B
    // exists.
    const std::uint32_t a = Define(arrange, "A", 2, 0, "B");
    const std::uint32_t b = Define(arrange, "B", 1);
    // From A to its first child, the line, and on to the next record, which is the nested
    // placement.
    CQoDtbRecord inner = Read(no, Read(no, Read(no, a).GetDtbRecordPtr()->Kind.Node.LinkChild)
                                          .GetDtbRecordPtr()->Rec.Link.Next);
    CQoArrangeProc::GetArrangeExAttr(&inner)->Link = b;
    ASSERT_EQ(fig.dtbCtrl.Update(inner), 1);
    const std::uint32_t placed = Place(a, "A");

    CTestEditFig other;
    CQoArrangeCtrl dest(&other);
    CQoFigAttrConv conv(&fig, &other, 0);
    CQoDtbRecord rec = Read(work, placed);
    // Here 0 is the good result. The definitions are written to the target figure, while the new
    // link goes into rec.
    EXPECT_EQ(CQoArrangeProc().CopyFigRecord(&rec, &conv), 0);
    const std::uint32_t newA = dest.Find("A"), newB = dest.Find("B");
    ASSERT_NE(newA, 0u);
    ASSERT_NE(newB, 0u);
    // A lower number means written earlier: B had to exist before A's nested placement could link
    // to it.
    EXPECT_LT(newB, newA);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&rec)->Link, newA);
    // The copied "A" places the copied "B".
    const int dno = dest.GetDtbNo();
    // These records belong to the other figure, so the fixture's Read, which is tied to fig, can't
    // be used.
    CQoDtbRecord copiedA, line, nested;
    ASSERT_GE(other.dtbCtrl.Read(dno, newA, &copiedA), 0);
    ASSERT_GE(other.dtbCtrl.Read(dno, copiedA.GetDtbRecordPtr()->Kind.Node.LinkChild, &line), 0);
    ASSERT_GE(other.dtbCtrl.Read(dno, line.GetDtbRecordPtr()->Rec.Link.Next, &nested), 0);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&nested)->Link, newB);
    EXPECT_EQ(CQoArrangeProc::GetCopyFigCheck(), 1);
}

// A definition is always copied at the top level: the nodes the target has open are
// closed for the copy and open again afterwards, as they were.
TEST_F(ArrangeFig, CopyingIntoATargetWithAnOpenNodeKeepsTheNodeOpen) {
    const std::uint32_t b = Define(arrange, "B", 1);
    const std::uint32_t placed = Place(b, "B");

    CTestEditFig other;
    CQoArrangeCtrl dest(&other);
    const std::uint32_t z = Define(dest, "Z", 1);
    CQoDtb* target = dest.GetDtb();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->BeginNode(z), 1);
    NodeInfo before;
    target->GetNodeInfo(-1, &before);

    CQoFigAttrConv conv(&fig, &other, 0);
    CQoDtbRecord rec = Read(work, placed);
    EXPECT_EQ(CQoArrangeProc().CopyFigRecord(&rec, &conv), 0);
    const std::uint32_t copied = dest.Find("B");
    ASSERT_NE(copied, 0u);
    CQoDtbRecord def;
    ASSERT_GE(other.dtbCtrl.Read(dest.GetDtbNo(), copied, &def), 0);
    // No father means that the copy stands at the top level.
    EXPECT_EQ(def.GetLinkFather(), 0u);
    ASSERT_EQ(target->GetNodeBeginLevel(), 1);
    NodeInfo after;
    target->GetNodeInfo(-1, &after);
    // The same father and the same last child as before: the next record written still lands in Z,
    // after the same sibling.
    EXPECT_EQ(after.LinkFather, before.LinkFather);
    EXPECT_EQ(after.LastChild, before.LastChild);
    EXPECT_EQ(CQoArrangeProc::GetNodeInfoArrayPtr(target)->size(), 1u);
    // A null database gives a null array.
    EXPECT_EQ(CQoArrangeProc::GetNodeInfoArrayPtr(nullptr), nullptr);
}

// A converter that renumbers every colour and line style.
class ShiftingConv : public CQoFigAttrConv {
public:
    using CQoFigAttrConv::CQoFigAttrConv;
    int GetColorDir(int color) override { return color + 10; }
    int GetLineStyleDir(int style) override { return style + 1; }
};

// An outline's appearance is packed into one number, so a copy must take it apart, convert the
// parts and pack them again.
TEST_F(ArrangeFig, CopyingAPlacementMapsItsOutlinesColourAndLineStyle) {
    const std::uint32_t d = Define(arrange, "D", 1);
    CQoAreaElemArray area;
    const DtLine side{{0, 0}, {5, 0}};
    area.AddDt(&side, 0);
    // The outline is closed before it is handed over for writing.
    area.EndArea();
    area.m_nValue[0] = 1u | (3u << 8) | (2u << 24);  // pen 1, colour 3, line style 2
    _ArrangeExAttr a = Placement(d);
    a.Cond = SMBCOND_ARRANGEAREA;
    const std::uint32_t n = arrange.WriteBegin(work, 1, "D", 0, &a, &area);
    arrange.WriteEnd(work);

    CTestEditFig other;
    CQoArrangeCtrl dest(&other);
    ShiftingConv conv(&fig, &other, 0);
    CQoDtbRecord rec = Read(work, n);
    EXPECT_EQ(CQoArrangeProc().CopyFigRecord(&rec, &conv), 0);
    std::uint32_t size = 0;
    const _ArrangeExAttr* copied = CQoArrangeProc::GetArrangeExAttr(&rec, &size);
    CQoAreaElemArray mapped;
    ASSERT_EQ(CQoArrangeProc::GetAreaElemArray(copied, size, mapped), 1);
    // Colour 3 becomes 13 and line style 2 becomes 3 through the converter, while pen 1 is
    // unchanged.
    EXPECT_EQ(mapped.m_nValue[0], 1u | (13u << 8) | (3u << 24));
    EXPECT_EQ(mapped.GetCount(), 1);
}

// "D" is in both figures, "E" only in the target and "F" only in the source, so exactly one
// definition is refreshed. F must not be added on the way.
TEST_F(ArrangeFig, ReplaceDataCountsTheDefinitionsItRefreshed) {
    const std::uint32_t d = Define(arrange, "D", 1);
    Define(arrange, "E", 1);
    const std::uint32_t placed = Place(d, "D");

    CTestEditFig src;
    CQoArrangeCtrl from(&src);
    Define(from, "D", 5);
    Define(from, "F", 1);
    EXPECT_EQ(arrange.ExistData(&src, 0), 1);
    EXPECT_EQ(arrange.ReplaceData(&src, 0), 1);
    // The placement keeps its number and now shows the new content.
    EXPECT_EQ(arrange.Find("D"), d);
    CQoDtbRecord def = Read(arrange.GetDtbNo(), d), line;
    ASSERT_GE(fig.dtbCtrl.Read(arrange.GetDtbNo(), def.GetDtbRecordPtr()->Kind.Node.LinkChild, &line), 0);
    // The line had length 1 in the target and 5 in the source.
    EXPECT_EQ(line.GetDtLine()->End.x, 5.0);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&def)->Link, 0u);
    CQoDtbRecord rec = Read(work, placed);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&rec)->Link, d);
    EXPECT_EQ(arrange.Find("F"), 0u);
}

// The definition is stamped at second 10. A time equal to that isn't newer, so nothing is found;
// at second 11 the definition counts as older. Without a time the name alone decides.
TEST_F(ArrangeFig, ExistDataWithATimeWantsAnOlderDefinition) {
    _ArrangeExAttr a = Placement(0);
    a.Time.wYear = 2020;
    a.Time.wMonth = 1;
    a.Time.wDay = 1;
    a.Time.wSecond = 10;
    const int no = arrange.GetDtbNo();
    const std::uint32_t def = arrange.WriteBegin(no, 1, "T", 0, &a, nullptr);
    fig.dtbCtrl.Write(no, 1, DtLine{{0, 0}, {1, 0}}, kLine);
    arrange.WriteEnd(no);
    // A copy of the definition's own stamp, so that only the second differs in the next check.
    platform::win::SYSTEMTIME t = a.Time;
    EXPECT_EQ(arrange.ExistData("T", &t), 0u);
    t.wSecond = 11;
    EXPECT_EQ(arrange.ExistData("T", &t), def);
    EXPECT_EQ(arrange.ExistData("T", nullptr), def);
}

// A nested placement is carried along by its host when the host is moved or turned, so some
// changes must not be applied to it a second time.
TEST_F(ArrangeFig, RecordOperationsMoveNestedPlacementsOnlyInPosition) {
    const std::uint32_t b = Define(arrange, "B", 1);
    const std::uint32_t a = Define(arrange, "A", 2, b, "B");
    const int no = arrange.GetDtbNo();
    CQoDtbRecord def = Read(no, a);
    CQoDtbRecord nested = Read(no, Read(no, def.GetDtbRecordPtr()->Kind.Node.LinkChild)
                                       .GetDtbRecordPtr()->Rec.Link.Next);
    CQoDtbRecord top = Read(work, Place(a, "A", {1, 0}));
    CQoArrangeProc proc;
    const DPoint d{10, 0}, origin{0, 0};

    ASSERT_EQ(proc.PrllRecord(&top, &d), 1);
    // The top-level placement goes from 1 to 11, while the nested one below stays at 0 although
    // the call succeeds.
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&top)->Pos.x, 11.0);
    ASSERT_EQ(proc.PrllRecord(&nested, &d), 1);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&nested)->Pos.x, 0.0);

    CQoArrangeProc::GetArrangeExAttr(&nested)->Pos = {1, 0};
    ASSERT_EQ(proc.RoteRecord(&nested, &origin, 90), 1);
    // A quarter turn about the origin takes (1, 0) to (0, 1), but the nested angle stays 0. The
    // top-level placement takes the 90 degrees into its own angle.
    EXPECT_NEAR(CQoArrangeProc::GetArrangeExAttr(&nested)->Pos.y, 1.0, 1e-12);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&nested)->Angle, 0.0);
    ASSERT_EQ(proc.RoteRecord(&top, &origin, 90), 1);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&top)->Angle, 90.0);

    const DtLine axis{{0, 0}, {0, 1}};
    ASSERT_EQ(proc.MirrRecord(&top, &axis, 0), 1);
    // The axis is vertical and so is a direction of 90 degrees, so mirroring leaves the angle as
    // it was.
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&top)->Angle, 90.0);

    CQoDtbRecord line = Read(work, static_cast<std::uint32_t>(
                                       fig.dtbCtrl.Write(work, 1, DtLine{{0, 0}, {1, 0}}, kLine)));
    // A plain line isn't an arrange node, so the call gives 0.
    EXPECT_EQ(proc.PrllRecord(&line, &d), 0);
}

// A new unit zooms every host by the old unit over the new; a placement moves with its host
// and keeps the zoom of the part it places, and the switch is as it was afterwards.
TEST_F(ArrangeFig, AUnitChangeMovesPlacementsAndKeepsTheirZoom) {
    const std::uint32_t placed = Place(Define(arrange, "A", 1), "A", {10, 20});
    CQoFigInt settings(&fig);
    settings.SetUnit(10, 1, nullptr);
    CQoDtbRecord rec = Read(work, placed);
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
    ASSERT_NE(attr, nullptr);
    EXPECT_DOUBLE_EQ(attr->Pos.x, 1.0);
    EXPECT_DOUBLE_EQ(attr->Pos.y, 2.0);
    EXPECT_DOUBLE_EQ(attr->Zoom.x, 1.0);
    EXPECT_DOUBLE_EQ(attr->Zoom.y, 1.0);
    EXPECT_EQ(qoArrangeGetZoomDisable(), 0);
}

// While the switch is set, zooming must scale positions and leave the zoom alone.
TEST_F(ArrangeFig, TheZoomSwitchSurvivesConstructionAndKeepsZoom) {
    CQoDtbRecord top = Read(work, Place(Define(arrange, "A", 1), "A", {1, 1}));
    CQoArrangeProc::GetArrangeExAttr(&top)->Base = {1, 0};
    CQoArrangeProc::SetZoomDisable(1);
    // A process made while the switch is set (the registry does so on first use) must
    // not turn it off under the caller.
    CQoArrangeProc made;
    EXPECT_EQ(qoArrangeGetZoomDisable(), 1);
    const DPoint origin{0, 0}, two{2, 2};
    ASSERT_EQ(made.ZoomRecord(&top, &origin, &two, 0), 1);
    // Cleared before the checks, since the switch is shared and would otherwise affect later tests
    // if one of them stopped this test early.
    qoArrangeSetZoomDisable(0);
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&top);
    EXPECT_EQ(attr->Pos.x, 2.0);
    // Pos and Base both double from 1 to 2 while the zoom factor stays at 1.
    EXPECT_EQ(attr->Base.x, 2.0);
    EXPECT_EQ(attr->Zoom.x, 1.0);
    // The same call with the switch off now changes the zoom too, from 1 to 2.
    ASSERT_EQ(made.ZoomRecord(&top, &origin, &two, 0), 1);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&top)->Zoom.x, 2.0);
}

// The outline is stored behind the placement's attribute in coordinates of its own, so moving the
// placement has to shift every edge as well.
TEST_F(ArrangeFig, AreaMovesWithThePlacement) {
    const std::uint32_t def = Define(arrange, "A", 1);
    CQoAreaElemArray area;
    const DtLine edges[] = {{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, {{2, 2}, {0, 0}}};
    for (const DtLine& e : edges) area.AddDt(&e, 0);
    area.EndArea();
    _ArrangeExAttr a = Placement(def);
    a.Cond = SMBCOND_ARRANGEAREA;
    const std::uint32_t n = arrange.WriteBegin(work, 1, "A", 0, &a, &area);
    arrange.WriteEnd(work);
    CQoDtbRecord top = Read(work, n);
    const DPoint d{10, 0};
    ASSERT_EQ(CQoArrangeProc().PrllRecord(&top, &d), 1);
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&top, &size);
    CQoAreaElemArray moved;
    // The size from GetArrangeExAttr is needed to unpack the outline that follows the structure.
    ASSERT_EQ(CQoArrangeProc::GetAreaElemArray(attr, size, moved), 1);
    ASSERT_EQ(moved.GetCount(), 3);
    DtElem first{};
    ASSERT_GE(moved.GetElem(0, &first, nullptr), 0);
    // The first edge ran from 0 to 2 and now runs from 10 to 12.
    EXPECT_EQ(first.Line.Start.x, 10.0);
    EXPECT_EQ(first.Line.End.x, 12.0);
}

// A placement is valid only while its number leads to a definition of the same name. The mask part
// checks that a forced pen is judged on the placement itself.
TEST_F(ArrangeFig, ValidityFollowsTheDefinitionAndMasksExcludeForcedPens) {
    const std::uint32_t def = Define(arrange, "A", 1);
    CQoDtbRecord top = Read(work, Place(def, "A"));
    CQoArrangeProc proc;
    EXPECT_EQ(proc.IsValid(&top), 1);
    CQoDtbRecord orphan = Read(work, Place(0, "A"));
    EXPECT_EQ(proc.IsValid(&orphan), 0);
    // The number of "A" under another name names no definition.
    CQoDtbRecord misnamed = Read(work, Place(def, "Z"));
    EXPECT_EQ(proc.IsValid(&misnamed), 0);
    ASSERT_EQ(arrange.Remove("A"), 1);
    // The record in top hasn't changed. Its validity is looked up afresh and fails once the
    // definition is removed.
    EXPECT_EQ(proc.IsValid(&top), 0);

    // The definition is already removed here, so the mask test works from the placement's own
    // attribute.
    CQoDtbRecord forced = ForcedPen3(def, "A");
    CQoElemMask mask;
    mask.SetBitAllOn(0);
    int verdict = -1;
    EXPECT_EQ(proc.MaskTest(&forced, mask, &verdict), 0);  // pen 3 allowed: ordinary test
    EXPECT_EQ(verdict, 1);
    mask.SetPenOFF(3, 0);
    // 1 means that the placement settled the matter itself, and the verdict 0 rejects it. With the
    // pen allowed, the call gave 0 and left the verdict at 1.
    EXPECT_EQ(proc.MaskTest(&forced, mask, &verdict), 1);
    EXPECT_EQ(verdict, 0);
}

TEST_F(ArrangeFig, SymbolWritesCheckTheOpenNode) {
    CQoSymbolCtrl symbols(&fig);
    // No node is open yet, so there is nothing to end.
    EXPECT_EQ(symbols.WriteSymbolEnd(work), 0);
    // The cast picks one of the two overloads, which a bare nullptr would leave ambiguous.
    const std::uint32_t n = symbols.WriteSymbolBegin(work, 1, "BaseModule::Symbol::S", 0,
                                                     static_cast<_ArrangeExAttr*>(nullptr));
    ASSERT_NE(n, 0u);
    // Only the part after the prefix is given; IsSymbolBegin puts the prefix in front.
    EXPECT_EQ(symbols.IsSymbolBegin(work, "S"), 1);
    EXPECT_EQ(symbols.IsSymbolBegin(work, "T"), 0);
    EXPECT_EQ(symbols.WriteSymbolAttrString(work, kArrangeAttrName, "x"), 1);
    EXPECT_EQ(symbols.WriteSymbolEnd(work), 1);
    // Written without an attribute, the node has no process attached.
    EXPECT_EQ(Read(work, n).GetQoEntityProc(0), nullptr);
}

// "A" is used only from inside "C", and "U" only by a placement of the wrong name. So A and C must
// stay and U must go.
TEST_F(ArrangeFig, PackDropsUnusedDefinitionsAndRelinksPlacements) {
    const std::uint32_t a = Define(arrange, "A", 1);
    const std::uint32_t unused = Define(arrange, "U", 2);
    const std::uint32_t c = Define(arrange, "C", 3, a, "A");  // uses "A" from inside
    const std::uint32_t placed = Place(c, "C");
    Place(unused, "X");  // a wrong name counts for nothing
    const int no = arrange.GetDtbNo();
    const std::uint32_t before = fig.dtbCtrl.GetPtr(no)->GetRecordCount();

    ASSERT_EQ(arrange.Pack(), 1);
    EXPECT_EQ(arrange.Find("U"), 0u);
    EXPECT_EQ(arrange.Find("A"), a);
    // Fewer records than before shows that the space was compacted and not just flagged as
    // deleted.
    EXPECT_LT(fig.dtbCtrl.GetPtr(no)->GetRecordCount(), before);
    CQoDtbRecord rec = Read(work, placed);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&rec)->Link, arrange.Find("C"));
    EXPECT_EQ(arrange.Find("C"), unused);  // "C" moved down to where "U" began

    // Everything used: nothing moves. The run is timed on the debugger output.
    const std::uint32_t count = fig.dtbCtrl.GetPtr(no)->GetRecordCount();
    std::vector<std::string> lines;
    cad::util::DebugSink previous =
        cad::util::SetDebugSink([&](std::string_view text) { lines.emplace_back(text); });
    // With nothing to delete, the compaction is skipped and record numbers stay the same.
    ASSERT_EQ(arrange.Pack(), 1);
    cad::util::SetDebugSink(std::move(previous));
    ASSERT_FALSE(lines.empty());
    // The timer reports as Pack returns, so its line is the last one caught.
    EXPECT_TRUE(lines.back().starts_with("CQoArrangeCtrl::PackDtb ")) << lines.back();
    EXPECT_TRUE(lines.back().ends_with(" sec\n")) << lines.back();
    EXPECT_EQ(fig.dtbCtrl.GetPtr(no)->GetRecordCount(), count);
    EXPECT_EQ(arrange.Find("C"), unused);
}

// The unused definitions stand behind the used one, so compaction doesn't move "A" and its
// placement needs no new link.
TEST_F(ArrangeFig, PackDropsTrailingDefinitionsAndLeavesTheRestInPlace) {
    const std::uint32_t a = Define(arrange, "A", 1);
    const std::uint32_t placed = Place(a, "A");
    Define(arrange, "U", 2);
    Define(arrange, "V", 3);
    const int no = arrange.GetDtbNo();
    const std::uint32_t before = fig.dtbCtrl.GetPtr(no)->GetRecordCount();

    ASSERT_EQ(arrange.Pack(), 1);
    EXPECT_EQ(arrange.Find("U"), 0u);
    EXPECT_EQ(arrange.Find("V"), 0u);
    EXPECT_EQ(arrange.Find("A"), a);
    EXPECT_LT(fig.dtbCtrl.GetPtr(no)->GetRecordCount(), before);
    CQoDtbRecord rec = Read(work, placed);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&rec)->Link, a);
}

// The block of a hatching node as the test's hatchings give it: its own extended data.
QoHatchInfoHead* HatchBlock(const CQoDtbRecord* rec, int) {
    // The pointer leads into the record's own data. What Pack writes through it is therefore part
    // of the record when that record is updated.
    DtbBuffer& data = const_cast<CQoDtbRecord*>(rec)->GetDtbRecordPtr()->ExAttr;
    return data.Length >= sizeof(QoHatchInfoHead) ? reinterpret_cast<QoHatchInfoHead*>(data.Ptr) : nullptr;
}

// A hatching refers to its symbol by a number inside its block and not by an arrange link, so it
// needs a path of its own through Pack. "U" stands first and is unused, which forces the symbol to
// move.
TEST_F(ArrangeFig, PackMovesPatternHatchingsWithTheirSymbol) {
    Define(arrange, "U", 2);
    const std::uint32_t pattern = Define(arrange, "BaseModule::Symbol::Hatching::P", 1);
    // Keeps the symbol in use. Pack counts placements, so this is what saves the definition from
    // being dropped.
    Place(pattern, "BaseModule::Symbol::Hatching::P");
    QoHatchInfoHead head{};
    head.Param.Type = 2;
    // Byte 66 is where the reference lies in the block, and it must agree with the offset Pack
    // computes.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&head) + 66, &pattern, 4);
    std::uint32_t hatch = 0;
    ASSERT_GE(fig.dtbCtrl.WriteNodeBegin(work, 1, "BaseModule::Hatching::H", 0, &hatch, "CQoHatchingProc", &head,
                                         sizeof head),
              0);
    fig.dtbCtrl.WriteNodeEnd(work, -1);
    struct BlockHatchings final : SearchHatchings {
        QoHatchInfoHead* GetInfo(const CQoDtbRecord* rec, int flag) const override { return HatchBlock(rec, flag); }
    } blocks;
    services.hatchings = &blocks;
    ASSERT_EQ(arrange.Pack(), 1);
    services.hatchings = nullptr;
    const std::uint32_t moved = arrange.Find("BaseModule::Symbol::Hatching::P");
    // The number must have changed, or the comparison at the end would prove nothing.
    ASSERT_NE(moved, pattern);
    CQoDtbRecord rec = Read(work, hatch);
    std::uint32_t ref = 0;
    std::memcpy(&ref, reinterpret_cast<const std::uint8_t*>(HatchBlock(&rec, 1)) + 66, 4);
    EXPECT_EQ(ref, moved);
}

// A definition without a recorded unit counts as made in unit 1, so going to 10 scales its content
// by 0.1 about its Pos of (5, 0).
TEST_F(ArrangeFig, SetUnitRecordAllScalesDefinitionsIntoTheUnit) {
    _ArrangeExAttr a = Placement(0, {5, 0});
    const int no = arrange.GetDtbNo();
    const std::uint32_t def = arrange.WriteBegin(no, 1, "A", 0, &a, nullptr);
    const auto line = static_cast<std::uint32_t>(fig.dtbCtrl.Write(no, 1, DtLine{{5, 0}, {25, 0}}, kLine));
    arrange.WriteEnd(no);
    const std::uint32_t placed = Place(def, "A", {3, 3});

    ASSERT_EQ(arrange.SetUnitRecordAll(10), 1);
    CQoDtbRecord l = Read(no, line);
    EXPECT_DOUBLE_EQ(l.GetDtLine()->Start.x, 5.0);  // about the definition's Pos
    // 5 + (25 - 5) * 0.1 = 7.
    EXPECT_DOUBLE_EQ(l.GetDtLine()->End.x, 7.0);
    CQoDtbRecord d = Read(no, def);
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&d);
    // In a definition marked with the unit bit, Zoom holds the unit and not a scale.
    EXPECT_EQ(attr->Zoom.x, 10.0);
    EXPECT_EQ(attr->Zoom.y, 10.0);
    EXPECT_NE(attr->Cond & SMBCOND_UNIT, 0u);
    CQoDtbRecord p = Read(work, placed);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&p)->Zoom.x, 1.0);  // not visited

    // Already in the unit: a second run changes nothing.
    ASSERT_EQ(arrange.SetUnitRecordAll(10), 1);
    EXPECT_DOUBLE_EQ(Read(no, line).GetDtLine()->End.x, 7.0);
}

// Checks that the extent of a placement combines position, zoom and angle, also through a second
// level of nesting.
TEST_F(ArrangeFig, ExtentOfARotatedZoomedAndNestedPlacement) {
    const std::uint32_t b = Define(arrange, "B", 1);
    _ArrangeExAttr a = Placement(b, {5, 5});
    a.Zoom = {2, 2};
    a.Angle = 90;
    const std::uint32_t n = arrange.WriteBegin(work, 1, "B", 0, &a, nullptr);
    arrange.WriteEnd(work);
    CQoDtbRecord top = Read(work, n);
    CQoArrangeParam identity;
    // A minimum above the maximum is the empty rectangle, ready to be widened.
    DRect box{{1, 1}, {-1, -1}};
    CQoArrangeProc proc;
    ASSERT_EQ(proc.GetMaxRect(&top, &identity, 0, nullptr, &box), 1);
    EXPECT_NEAR(box.Min.x, 5, 1e-9);
    EXPECT_NEAR(box.Max.x, 5, 1e-9);
    EXPECT_NEAR(box.Min.y, 5, 1e-9);
    // The line from (0, 0) to (1, 0) is doubled, turned upright and moved to (5, 5), so it runs
    // from y = 5 to y = 7 at x = 5.
    EXPECT_NEAR(box.Max.y, 7, 1e-9);

    // "C" places "B" at (10, 0) inside it; a placement of "C" at (0, 1), zoom 3.
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr c = Placement(0);
    const std::uint32_t def = arrange.WriteBegin(no, 1, "C", 0, &c, nullptr);
    _ArrangeExAttr inner = Placement(b, {10, 0});
    arrange.WriteBegin(no, 1, "B", 0, &inner, nullptr);
    arrange.WriteEnd(no);
    arrange.WriteEnd(no);
    _ArrangeExAttr outer = Placement(def, {0, 1});
    outer.Zoom = {3, 3};
    const std::uint32_t m = arrange.WriteBegin(work, 1, "C", 0, &outer, nullptr);
    arrange.WriteEnd(work);
    CQoDtbRecord nested = Read(work, m);
    box = DRect{{1, 1}, {-1, -1}};
    ASSERT_EQ(proc.GetMaxRect(&nested, &identity, 0, nullptr, &box), 1);
    // B's line runs from x = 10 to 11 inside C. Zoom 3 makes that 30 to 33, and the outer position
    // lifts it to y = 1.
    EXPECT_NEAR(box.Min.x, 30, 1e-9);
    EXPECT_NEAR(box.Max.x, 33, 1e-9);
    EXPECT_NEAR(box.Min.y, 1, 1e-9);

    // A mask that excludes the forced pen gives the empty rectangle.
    CQoDtbRecord forced = ForcedPen3(b, "B");
    CQoElemMask mask;
    mask.SetBitAllOn(0);
    mask.SetPenOFF(3, 0);
    // The call still succeeds with 1, so the caller must look at the rectangle to see that it is
    // empty.
    ASSERT_EQ(proc.GetMaxRect(&forced, &identity, 0, &mask, &box), 1);
    EXPECT_GT(box.Min.x, box.Max.x);
    // A placement whose definition is gone has no extent.
    CQoDtbRecord orphan = Read(work, Place(0, "B"));
    // Set on the copy alone, to a number that holds no record here.
    CQoArrangeProc::GetArrangeExAttr(&orphan)->Link = 999;
    EXPECT_EQ(proc.GetMaxRect(&orphan, &identity, 0, nullptr, &box), 0);
    // Nor does one whose number holds a definition of another name.
    CQoDtbRecord misnamed = Read(work, Place(b, "C"));
    EXPECT_EQ(proc.GetMaxRect(&misnamed, &identity, 0, nullptr, &box), 0);
}

// Compares the whole text, so order, indentation and line ends all count. The lines inside the
// definitions don't appear.
TEST_F(ArrangeFig, DebugPrintListsDefinitionsAndTheirPlacements) {
    const std::uint32_t b = Define(arrange, "B", 1);
    const std::uint32_t a = Define(arrange, "A", 2, b, "B");
    std::string got;
    auto previous = cad::util::SetDebugSink([&](std::string_view text) { got += text; });
    arrange.DebugPrint();
    cad::util::SetDebugSink(previous);
    // The second child of "A" again: past the line to the nested placement, whose own record
    // number is printed.
    const std::string nested = std::to_string(Read(arrange.GetDtbNo(),
                                                   Read(arrange.GetDtbNo(), a).GetDtbRecordPtr()->Kind.Node.LinkChild)
                                                  .GetDtbRecordPtr()->Rec.Link.Next);
    EXPECT_EQ(got, "<<<CQoArrangeCtrl::DebugPrint>>> {\n"
                   "\"B\"  ElemNo=" + std::to_string(b) + "\n"
                   "\"A\"  ElemNo=" + std::to_string(a) + "\n"
                   "    \"B\"  pExAttr->Link=" + std::to_string(b) + "  ElemNo=" + nested + "\n"
                   "<<<CQoArrangeCtrl::DebugPrint>>> }\n");
}

// Undo must leave the segment map alone and redo must clear it. The second part stores the record
// and loads it back.
TEST_F(ArrangeFig, SegmentMapRecordClearsTheWholeDatabaseOnRedoAndRoundTrips) {
    const auto n = static_cast<std::uint32_t>(fig.dtbCtrl.Write(work, 1, DtLine{{0, 0}, {1, 0}}, kLine));
    fig.dtbCtrl.GetPtr(work)->GetPtr(n)->First.Rec.Segmap = 5;
    CQoUndoClearSegmap rec;
    EXPECT_EQ(rec.GetStatus(), 3);
    EXPECT_EQ(rec.DoRedo(), 0);  // no figure
    rec.SetFig(&fig);
    rec.SetDtbNo(work);
    EXPECT_EQ(rec.DoUndo(), 1);
    // Still 5 after the undo, so the 0 after the redo is due to the redo alone.
    EXPECT_EQ(fig.dtbCtrl.GetPtr(work)->GetCPtr(n)->First.Rec.Segmap, 5);
    EXPECT_EQ(rec.DoRedo(), 1);
    EXPECT_EQ(fig.dtbCtrl.GetPtr(work)->GetCPtr(n)->First.Rec.Segmap, 0);

    rec.m_dwRecNo = 0x01020304;
    CMemFile file(256);
    {
        // The archive is confined to this block, so it is finished before the file is rewound and
        // read.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        rec.Serialize(ar);
        ar.Flush();
    }
    file.SeekToBegin();
    CQoUndoClearSegmap back;
    {
        CArchive ar(&file, CArchive::load, 4096);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.m_dwRecNo, 0x01020304u);
    // The database number is stored by the base class, so this shows that the base part was
    // written and read as well.
    EXPECT_EQ(back.GetDtbNo(), work);
}

}  // namespace
