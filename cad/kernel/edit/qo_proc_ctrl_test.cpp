/*
 * Checks the process controller from its parameters down to the records it writes. The fixture
 * owns a figure with a standard database; a test writes records into it, gives the controller a
 * list of record numbers or a whole database, sets transforms or exchanges, runs an operation and
 * reads the records back. Copies are appended, so a test finds them by counting on from its last
 * record. Tests across two figures either plug in a converter with fixed maps or leave the
 * matching to the controller's own. The parameter tests work without a figure and compare setters
 * with getters.
 */
#include "cad/kernel/edit/qo_proc_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"

namespace {

// A converter with tables of its own: layers, colours, line styles and one database.
class CTestConv : public CQoFigAttrConv {
public:
    // Leaves the maps as the test filled them.
    int Reset() override { return 1; }
    // The exchange step only asks whether this pointer is null, so the address of marker is enough
    // to say that a table exists. An empty map gives null, and the records then keep their layers.
    const int* GetLayNoTbl() const override { return layers.empty() ? nullptr : &marker; }
    const int* GetColorTbl() const override { return colours.empty() ? nullptr : &marker; }
    // Reported as present even when the styles map is empty; Map then returns each number
    // unchanged.
    const int* GetLineStyleTbl() const override { return &marker; }
    CQoDtb* GetDtbDir(int) override { return dtb; }
    int GetLayNoDir(int n) override { return Map(layers, n); }
    int GetColorDir(int n) override { return Map(colours, n); }
    int GetLineStyleDir(int n) override { return Map(styles, n); }
    // A number without an entry maps to itself, so a test lists only the numbers it wants changed.
    static int Map(const std::map<int, int>& m, int n) {
        const auto it = m.find(n);
        return it != m.end() ? it->second : n;
    }
    std::map<int, int> layers, colours, styles;
    CQoDtb* dtb = nullptr;
    int marker = 0;
};

class CTestProcCtrl : public CQoProcCtrl {
public:
    // Stores a bare pointer. The tests declare the converter before the controller, so it is
    // destroyed after it.
    void UseConverter(CQoFigAttrConv* conv) { m_pFigAttrConv = conv; }
    // The element condition each exchange step saw.
    int pEchgRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) override {
        const int r = CQoProcCtrl::pEchgRecord(rec, ctrl);
        // Taken after the base call, because that call is what adds the record's own bits to the
        // element condition.
        seen.push_back(ctrl->GetElemCondition());
        return r;
    }
    std::vector<std::uint32_t> seen;
};

class ProcCtrl : public ::testing::Test {
protected:
    void SetUp() override {
        // The number of the standard database is looked up by name rather than assumed, and the
        // assertion stops a test before it can use a negative one.
        no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        ASSERT_GE(no, 0);
        dtb = fig.GetDtbCtrl()->GetPtr(no);
    }
    // Returns the record number from Write; numbers start at 1 in an empty database. The condition
    // bits are stored with the record and steer what the controller may do to it.
    long Line(DPoint a, DPoint b, int layer = 1, std::uint32_t condition = 0) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        const DtLine l{a, b};
        rec.SetDtLine(&l);
        // Pen 1, colour 3 and line style 2, with no tips or fill. The converter tests map exactly
        // this colour and this style.
        const LinAttr attr{1, 3, 2, 0, 0, 0};
        rec.SetLineAttr(&attr);
        rec.SetLayNo(layer);
        rec.SetCondition(condition);
        return fig.GetDtbCtrl()->Write(no, rec);
    }
    // Uses EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A
    // record without line data gives a default line, so the caller's comparison fails instead of
    // reading through null.
    DtLine LineAt(CQoFig& f, int dtbNo, long n) {
        CQoDtbRecord rec;
        EXPECT_GE(f.GetDtbCtrl()->Read(dtbNo, static_cast<std::uint32_t>(n), &rec), 0);
        return rec.GetDtLine() != nullptr ? DtLine(*rec.GetDtLine()) : DtLine{};
    }
    // The vector is a parameter and is gone when Select returns, so the controller cannot go on
    // reading the numbers through this pointer.
    void Select(CQoProcCtrl& ctrl, std::vector<int> numbers) {
        ctrl.SetData(&fig, dtb, numbers.data(), static_cast<int>(numbers.size()), 0);
    }
    long Count() const { return fig.GetDtbCtrl()->GetRecordCount(no); }

    CQoFig fig{-1, DefaultFigServices()};
    int no = -1;
    CQoDtb* dtb = nullptr;
};

}  // namespace

TEST_F(ProcCtrl, RepeatedCopiesMoveByMultiplesAndKeepTheSetting) {
    const int n = static_cast<int>(Line({0, 0}, {1, 0}));
    CQoProcCtrl ctrl;
    Select(ctrl, {n});
    ctrl.SetPrll({0, 0}, {10, 0});
    EXPECT_GE(ctrl.Copy(nullptr, nullptr, 3), 0);
    ASSERT_EQ(Count(), n + 3);
    // Copy i lies i times the offset from the source: the starts are at x = 10, 20 and 30, and
    // each end is 1 further on.
    for (int i = 1; i <= 3; ++i) {
        const DtLine l = LineAt(fig, no, n + i);
        EXPECT_DOUBLE_EQ(l.Start.x, 10.0 * i) << i;
        EXPECT_DOUBLE_EQ(l.End.x, 10.0 * i + 1) << i;
    }
    // The multiplied offset must not stay in the parameters: after three copies the setting is
    // still 10, not 30.
    DPoint from{}, to{};
    ASSERT_EQ(ctrl.GetPrll(&from, &to), 1);
    EXPECT_EQ(to.x, 10.0);
    EXPECT_EQ(from.x, 0.0);
}

TEST_F(ProcCtrl, RepeatedRotationsFoldIntoOneTurn) {
    struct Case {
        double angle;
        int count;
        std::vector<double> expected;
    };
    // The third copy at 150 degrees is turned by 450, which is 90; -30 comes out as 330, and three
    // times 120 closes the circle at 0.
    const Case cases[] = {{150, 3, {150, 300, 90}}, {-30, 1, {330}}, {120, 3, {120, 240, 0}}};
    for (const Case& c : cases) {
        // The cases share one database. Each writes a new line, which is then the last record, so
        // its copies start at n + 1.
        const int n = static_cast<int>(Line({1, 0}, {2, 0}));
        CQoProcCtrl ctrl;
        Select(ctrl, {n});
        ctrl.SetRote({0, 0}, c.angle);
        EXPECT_GE(ctrl.Copy(nullptr, nullptr, c.count), 0);
        for (int i = 0; i < c.count; ++i) {
            const DtLine l = LineAt(fig, no, n + 1 + i);
            double a = atan2d(l.Start.y, l.Start.x);
            // atan2d gives negative angles for the lower half, so 300 arrives as -60 and is raised
            // by 360. The small margin keeps a rounding error just below 0 from turning the
            // expected 0 into 360.
            if (a < -1e-9) a += 360;
            EXPECT_NEAR(a, c.expected[i], 1e-9) << c.angle << " copy " << i + 1;
        }
        double angle = 0;
        DPoint centre{};
        ctrl.GetRote(&centre, &angle);
        // The setting comes back as it was given, -30 and not 330.
        EXPECT_EQ(angle, c.angle);
    }
}

TEST_F(ProcCtrl, RepeatedZoomsRaiseTheFactors) {
    const int n = static_cast<int>(Line({1, 1}, {2, 2}));
    CQoProcCtrl ctrl;
    Select(ctrl, {n});
    const DPoint factors{2, 0.5};
    ctrl.SetZoom({0, 0}, &factors, 0);
    EXPECT_GE(ctrl.Copy(nullptr, nullptr, 2), 0);
    // The second copy is scaled by the squares of the factors, 4 and 0.25, which takes the end
    // from (2, 2) to (8, 0.5).
    const DtLine second = LineAt(fig, no, n + 2);
    EXPECT_DOUBLE_EQ(second.End.x, 8.0);
    EXPECT_DOUBLE_EQ(second.End.y, 0.5);
}

TEST_F(ProcCtrl, ForbiddenZoomStillMovesAndRotates) {
    // With condition 0x40000 on the record, the factor 3 set below must have no effect, while the
    // other two transforms still apply.
    const int n = static_cast<int>(Line({1, 0}, {2, 0}, 1, 0x40000));
    CQoProcCtrl ctrl;
    Select(ctrl, {n});
    const DPoint factors{3, 3};
    ctrl.SetZoom({0, 0}, &factors, 0);
    ctrl.SetRote({0, 0}, 90);
    ctrl.SetPrll({0, 0}, {0, 5});
    EXPECT_GE(ctrl.Copy(nullptr, nullptr, 1), 0);
    const DtLine l = LineAt(fig, no, n + 1);
    EXPECT_NEAR(l.Start.x, 0, 1e-9);
    EXPECT_NEAR(l.Start.y, 6, 1e-9);  // rotated to (0, 1), moved by 5, not zoomed
    // The end goes from (2, 0) to (0, 2) by the turn and to (0, 7) by the offset.
    EXPECT_NEAR(l.End.y, 7, 1e-9);
}

TEST_F(ProcCtrl, OffsetFollowsTheLayerScales) {
    CQoLayer scaled;
    scaled.SetName("scaled");
    scaled.SetScale(2, 1, 2, 1);
    CQoLayer plain;
    plain.SetName("plain");
    ASSERT_GE(fig.GetLayerCtrl()->Add(scaled, 11), 0);
    ASSERT_GE(fig.GetLayerCtrl()->Add(plain, 12), 0);
    // Makes sure the factor 2 really is in force, as the offset check below would prove nothing
    // with a scale of 1.
    ASSERT_EQ(fig.GetLayerCtrl()->GetScale(11).x, 2.0);
    const int n = static_cast<int>(Line({0, 0}, {1, 0}, 11));
    CQoProcCtrl ctrl;
    Select(ctrl, {n});
    std::vector<int> table(fig.GetLayerCtrl()->GetMaxNo() + 3, -1);
    // An identity table: slot 0 keeps records without a layer as they are, and slot i stands for
    // layer i - 1. That is why layer 11 is changed through slot 12.
    for (int i = 0; i < static_cast<int>(table.size()); ++i) table[i] = i == 0 ? 0xFFFF : i - 1;
    table[12] = 12;  // layer 11 goes to layer 12
    ctrl.SetEchgLayNo(table.data(), static_cast<int>(table.size()));
    ctrl.SetPrll({0, 0}, {10, 10});
    EXPECT_GE(ctrl.Move(nullptr, nullptr), 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
    EXPECT_EQ(rec.GetLayNo(), 12u);
    // The offset of 10 arrives whole on the plain layer 12, neither multiplied nor divided by the
    // 2 of the layer the line came from.
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->Start.x, 10.0);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->Start.y, 10.0);
}

TEST_F(ProcCtrl, EveryWalkOfAPlainDatabaseReadsItAgain) {
    // Three copies of a whole database go into a second one: each walk reads the first
    // database, whatever mode the walk before it took.
    Line({0, 0}, {1, 0});
    Line({0, 1}, {1, 1});
    const int other = fig.GetDtbCtrl()->Create("OTHER");
    CQoProcCtrl ctrl;
    // A null list with count 0 selects the whole database instead of single records.
    ctrl.SetData(&fig, dtb, nullptr, 0, 0);
    ctrl.SetPrll({0, 0}, {0, 10});
    EXPECT_GE(ctrl.Copy(nullptr, fig.GetDtbCtrl()->GetPtr(other), 3), 0);
    ASSERT_EQ(fig.GetDtbCtrl()->GetRecordCount(other), 6);
    // Two lines in three rounds make six records. The sixth is the second line, at y = 1, in the
    // third round: 1 + 3 * 10 = 31.
    EXPECT_DOUBLE_EQ(LineAt(fig, other, 6).Start.y, 31.0);
}

TEST_F(ProcCtrl, MoveIntoAnotherDatabaseDeletesTheSource) {
    const int n = static_cast<int>(Line({0, 0}, {1, 0}));
    const int other = fig.GetDtbCtrl()->Create("OTHER");
    CQoProcCtrl ctrl;
    Select(ctrl, {n});
    ctrl.SetPrll({0, 0}, {1, 1});
    EXPECT_GE(ctrl.Move(nullptr, fig.GetDtbCtrl()->GetPtr(other)), 0);
    CQoDtbRecord rec;
    // The source can still be read at its old number after the move; it is only marked as deleted.
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 1);
    EXPECT_DOUBLE_EQ(LineAt(fig, other, 1).Start.x, 1.0);
}

TEST_F(ProcCtrl, CopyIntoAnotherFigureMapsThroughTheConverter) {
    CQoFig target{-1, DefaultFigServices()};
    const int dirNo = target.GetDtbCtrl()->FindName("STANDARD DTB");
    const int n = static_cast<int>(Line({0, 0}, {1, 0}, 1));
    CTestConv conv;
    conv.layers = {{1, 7}};
    conv.colours = {{3, 9}};
    conv.styles = {{2, 5}};
    // Copy gets no database below, so the destination comes from the converter's GetDtbDir.
    conv.dtb = target.GetDtbCtrl()->GetPtr(dirNo);
    CTestProcCtrl ctrl;
    ctrl.UseConverter(&conv);
    Select(ctrl, {n});
    EXPECT_GE(ctrl.Copy(&target, nullptr, 1), 0);
    EXPECT_EQ(Count(), n);  // nothing written into the source
    ASSERT_EQ(target.GetDtbCtrl()->GetRecordCount(dirNo), 1);
    CQoDtbRecord rec;
    ASSERT_GE(target.GetDtbCtrl()->Read(dirNo, 1, &rec), 0);
    EXPECT_EQ(rec.GetLayNo(), 7u);
    EXPECT_EQ(rec.GetLineAttr()->ColorNo, 9);
    EXPECT_EQ(rec.GetLineAttr()->Style, 5);
    // The converter has no say over pens, so the pen arrives unchanged.
    EXPECT_EQ(rec.GetLineAttr()->Pen, 1);
}

TEST_F(ProcCtrl, GivenValuesWinOverTheConverter) {
    CQoFig target{-1, DefaultFigServices()};
    const int dirNo = target.GetDtbCtrl()->FindName("STANDARD DTB");
    const int n = static_cast<int>(Line({0, 0}, {1, 0}, 1));
    CTestConv conv;
    conv.colours = {{3, 9}};
    conv.dtb = target.GetDtbCtrl()->GetPtr(dirNo);
    CTestProcCtrl ctrl;
    ctrl.UseConverter(&conv);
    Select(ctrl, {n});
    // Colour 12 is given although the converter would map 3 to 9. The given number must be stored
    // as it is and not be mapped in turn.
    ctrl.SetEchgLine(4, 12, -2, -2, -2, -2, -2);
    EXPECT_GE(ctrl.Copy(&target, nullptr, 1), 0);
    CQoDtbRecord rec;
    ASSERT_GE(target.GetDtbCtrl()->Read(dirNo, 1, &rec), 0);
    EXPECT_EQ(rec.GetLineAttr()->Pen, 4);
    EXPECT_EQ(rec.GetLineAttr()->ColorNo, 12);
    EXPECT_EQ(rec.GetLineAttr()->Style, 2);  // no table for it in this converter: kept
}

TEST_F(ProcCtrl, LayerExchangeToOneLayer) {
    CQoLayer one;
    one.SetName("one");
    ASSERT_GE(fig.GetLayerCtrl()->Add(one, 1), 0);
    const int on1 = static_cast<int>(Line({0, 0}, {1, 0}, 1));
    CQoProcCtrl ctrl;
    // Binds the source figure, which SetEchgLayer needs to size its table.
    ctrl.SetData(&fig, dtb, nullptr, 0, 0);
    EXPECT_EQ(ctrl.SetEchgLayer(5, -1), 1);
    int count = 0;
    const int* table = ctrl.GetEchgLayNo(&count);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 0xFFFF);
    // All slots but the first hold the target layer, so the last one shows that the table was
    // filled to its end.
    EXPECT_EQ(table[count - 1], 5);
    // 0xFFFF marks a record without a layer. Slot 0 holds the same value because noLayer is -1, so
    // the move must leave this record without one.
    const int none = static_cast<int>(Line({0, 0}, {1, 0}, 0xFFFF));
    Select(ctrl, {on1, none});
    ctrl.SetEchgLayer(5, -1);
    EXPECT_GE(ctrl.Move(nullptr, nullptr), 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(on1), &rec), 0);
    EXPECT_EQ(rec.GetLayNo(), 5u);
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(none), &rec), 0);
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    // A negative layer removes the table; without a source figure none is made.
    EXPECT_EQ(ctrl.SetEchgLayer(-1, 0), 1);
    EXPECT_EQ(ctrl.GetEchgLayNo(&count), nullptr);
    CQoProcCtrl unbound;
    EXPECT_EQ(unbound.SetEchgLayer(5, -1), 0);
}

TEST(ProcCtrlParams, ExchangeSettersAndTheirGetters) {
    CQoProcCtrl ctrl;
    int a = 0, b = 0, c = 0;
    double h = 0;
    // Before any setter has run, the exchange flag is clear and the getters refuse, whichever
    // group they belong to.
    EXPECT_EQ(ctrl.GetEchgPoint(&a, &b, &c), 0);
    EXPECT_EQ(ctrl.GetEchgLine(&a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ctrl.GetEchgCharStyle(&a), 0);
    EXPECT_EQ(ctrl.GetEchgCharInfo(&h, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ctrl.GetParamProc(), 0u);

    EXPECT_EQ(ctrl.SetEchgCharStyle(3), 1);
    EXPECT_EQ(ctrl.GetParamProc(), CQoProcCtrl::kExchange);
    EXPECT_EQ(ctrl.GetEchgCharStyle(&a), 1);
    EXPECT_EQ(a, 3);
    // Refused although the exchange flag is set: a style number is in force, and the size values
    // are not applied beside it.
    EXPECT_EQ(ctrl.GetEchgCharInfo(&h, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // Size values switch back from the style.
    EXPECT_EQ(ctrl.SetEchgCharInfo(2.5, 2, 0, 1000, 1000, 0), 1);
    EXPECT_EQ(ctrl.GetEchgCharStyle(&a), 0);
    EXPECT_EQ(ctrl.GetEchgCharInfo(&h, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(h, 2.5);
    // The getter skips null out-pointers; the other set is untouched.
    ctrl.SetEchgDimLine(1, 2, 3, 4, 5, 6, 7);
    int fill = 0;
    EXPECT_EQ(ctrl.GetEchgDimLine(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &fill), 1);
    EXPECT_EQ(fill, 7);
    ctrl.GetEchgLine(&a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The flag set for dimension lines also opens this getter, and the pen it returns is the
    // no-change value.
    EXPECT_EQ(a, -2);
    ctrl.Reset();
    EXPECT_EQ(ctrl.GetEchgDimLine(&a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ctrl.GetParamProc(), 0u);
}

TEST(ProcCtrlParams, TransformSettersSetTheirFlags) {
    CQoProcCtrl ctrl;
    DPoint p{}, q{};
    double angle = 0;
    unsigned long flags = 0;
    EXPECT_EQ(ctrl.GetPrll(&p, &q), 0);
    EXPECT_EQ(ctrl.GetZoom(&p, &q, &flags), 0);
    // Null factors stand for a zoom of 1 in both directions.
    ctrl.SetZoom({1, 2}, nullptr, 1);
    EXPECT_EQ(ctrl.GetZoom(&p, &q, &flags), 1);
    EXPECT_EQ(q.x, 1.0);
    EXPECT_EQ(q.y, 1.0);
    EXPECT_EQ(flags, 1u);
    // A stretch carries its offset as a parallel move from the origin, so this one call sets both
    // flags, and GetPrll reports (0, 0) to (3, 4).
    ctrl.SetParm({3, 4}, DRect{{0, 0}, {1, 1}}, 2);
    EXPECT_EQ(ctrl.GetParamProc() & (CQoProcCtrl::kParm | CQoProcCtrl::kPrll),
              CQoProcCtrl::kParm | CQoProcCtrl::kPrll);
    EXPECT_EQ(ctrl.GetPrll(&p, &q), 1);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(q.y, 4.0);
    DRect area{};
    EXPECT_EQ(ctrl.GetParm(&p, &area, nullptr), 1);
    EXPECT_EQ(area.Max.x, 1.0);
    EXPECT_EQ(ctrl.GetRote(&p, &angle), 0);
    EXPECT_EQ(ctrl.GetMirr(nullptr, nullptr), 0);
}

TEST_F(ProcCtrl, StretchNeedsAWorkDatabase) {
    Line({0, 0}, {1, 0});
    CQoProcCtrl ctrl;
    ctrl.SetData(&fig, dtb, nullptr, 0, 0);
    // The standard database holds the lines themselves and not references to them, and Parm
    // refuses to stretch it.
    EXPECT_EQ(ctrl.Parm(), -1);
    CQoProcCtrl none;
    // A controller that was never given data reports -1 instead of doing nothing quietly.
    EXPECT_EQ(none.Copy(nullptr, nullptr, 1), -1);
    EXPECT_EQ(none.Move(nullptr, nullptr), -1);
}

TEST_F(ProcCtrl, StretchStepKeepsNoConditionOfTheRecordBefore) {
    std::uint32_t node = 0;
    // The lines are written between begin and end and so belong to a node, as the parts of a
    // figure group do.
    const int open = fig.GetDtbCtrl()->WriteNodeBegin(no, 1, "BaseModule::Group::G", 0, &node);
    const long first = Line({0, 0}, {1, 0}, 1, 0x40000);
    const long second = Line({0, 1}, {1, 1}, 1, 0x80000);
    // Start and end are the same point, which the step answers by deleting the record.
    const long empty = Line({2, 2}, {2, 2}, 1, 0);
    fig.GetDtbCtrl()->WriteNodeEnd(no, open);
    CTestProcCtrl ctrl;
    ctrl.SetData(&fig, dtb, nullptr, 0, 0);
    for (const long n : {first, second, empty}) {
        CQoDtbRecord rec;
        ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
        // Calls the step directly for one record at a time, so the state left behind by the record
        // before is the controller's own doing.
        EXPECT_EQ(CQoProcCtrl::pParmProc(0, &rec, reinterpret_cast<long>(&ctrl)), 0);
    }
    ASSERT_EQ(ctrl.seen.size(), 3u);
    EXPECT_EQ(ctrl.seen[0], 0x40000u);
    // The exchange step adds bits with OR, so without a reset between the records this would read
    // 0xC0000.
    EXPECT_EQ(ctrl.seen[1], 0x80000u);
    EXPECT_EQ(ctrl.seen[2], 0u);
    EXPECT_EQ(ctrl.GetElemCondition(), 0u);
    // The line of no length went; the others were written back.
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(empty), &rec);
    EXPECT_EQ(rec.IsDelete(), 1);
    fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(first), &rec);
    EXPECT_EQ(rec.IsDelete(), 0);
}

TEST_F(ProcCtrl, DeleteRemovesTheListedRecords) {
    const int a = static_cast<int>(Line({0, 0}, {1, 0}));
    const int b = static_cast<int>(Line({0, 1}, {1, 1}));
    CQoProcCtrl ctrl;
    // Only b is listed, and a is read back to show that its neighbour is left alone.
    Select(ctrl, {b});
    EXPECT_GE(ctrl.Delete(), 0);
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(a), &rec);
    EXPECT_EQ(rec.IsDelete(), 0);
    fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(b), &rec);
    EXPECT_EQ(rec.IsDelete(), 1);
}

TEST_F(ProcCtrl, DisplayStopsOnlyForLongWalks) {
    CQoProcCtrl ctrl;
    ctrl.SetData(&fig, dtb, nullptr, 0, 0);
    // The count is set by hand, so the limit can be tested without a thousand records: 999 leaves
    // the display on, 1000 stops it.
    ctrl.SetRecordCount(999);
    EXPECT_EQ(ctrl.EraseDtbDispStop(no), 0);
    ctrl.SetRecordCount(1000);
    EXPECT_EQ(ctrl.EraseDtbDispStop(no), 1);
    EXPECT_EQ(fig.GetDtbCtrl()->IsDisplay(no), 0);
    // A result of 0 means this call stopped nothing, which keeps a second stop from being counted.
    EXPECT_EQ(ctrl.EraseDtbDispStop(no), 0);  // already stopped
    EXPECT_EQ(ctrl.EraseDtbDispStart(), 1);
    EXPECT_EQ(fig.GetDtbCtrl()->IsDisplay(no), 1);
}

namespace {

// Writes a text 3 high and 2 wide on layer 1. Fields not set here are zero, the slope and the
// style number are the caller's, and the result is the record number.
long Text(CQoFig& fig, int no, double slope, int style) {
    CQoDtbRecord rec;
    ChrInfo info{};
    info.Height = 3;
    info.Width = 2;
    info.Slope = slope;
    const DPoint base{0, 0};
    rec.SetDtChar(&base, &info, style);
    rec.SetDtCharString("AB");
    rec.SetLayNo(1);
    return fig.GetDtbCtrl()->Write(no, rec);
}

// Returns the layout and stores the style number through style; the base point is not needed, so
// null is passed for it.
ChrInfo InfoOf(CQoFig& fig, int no, long n, int* style) {
    CQoDtbRecord rec;
    EXPECT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
    ChrInfo info{};
    rec.GetDtChar(nullptr, &info, style);
    return info;
}

}  // namespace

TEST_F(ProcCtrl, TextSizeExchangeTakesOnlyValuesInRange) {
    CQoCharStyle style;
    style.SetName("plain");
    ChrInfo info{};
    info.Height = 3;
    info.Width = 2;
    style.SetChrInfo(&info, 0);
    // The style fixes the slope alone, at 0. A new height therefore does not break the match, but
    // a new slope does.
    style.SetAttr(CQoCharStyle::kSlope);
    ASSERT_GE(fig.GetCharStyleCtrl()->Add(style, 40), 0);
    struct Case {
        double slope;
        double height;
        double wantSlope;
        double wantHeight;
        int wantStyle;
    };
    // The first two columns are given to the controller, the last three are expected back. A text
    // starts with slope 0, height 3 and style 40.
    const Case cases[] = {
        {1000, 5, 0, 5, 40},   // slope out of range: kept, and the style still matches
        {360, -1, 360, 3, 0},  // slope taken: the style no longer matches
        {-361, 0, 0, 3, 40},   // neither value is taken
    };
    for (const Case& c : cases) {
        const long n = Text(fig, no, 0, 40);
        CQoProcCtrl ctrl;
        Select(ctrl, {static_cast<int>(n)});
        // Width, spaces and slant get their no-change values, so height and slope are the only
        // ones at work.
        ctrl.SetEchgCharInfo(c.height, -1, -1, c.slope, 1000, -1);
        EXPECT_GE(ctrl.Move(nullptr, nullptr), 0);
        int styleNo = -1;
        const ChrInfo now = InfoOf(fig, no, n, &styleNo);
        EXPECT_EQ(now.Slope, c.wantSlope) << c.slope;
        EXPECT_EQ(now.Height, c.wantHeight) << c.slope;
        EXPECT_EQ(styleNo, c.wantStyle) << c.slope;
    }
}

TEST_F(ProcCtrl, TextStyleExchangeTakesTheStyleLayout) {
    CQoCharStyle style;
    style.SetName("big");
    ChrInfo big{};
    big.Height = 10;
    big.Width = 8;
    style.SetChrInfo(&big, 0);
    // The style fixes height and width, and both must reach the text along with the style number.
    style.SetAttr(CQoCharStyle::kHeight | CQoCharStyle::kWidth);
    ASSERT_GE(fig.GetCharStyleCtrl()->Add(style, 41), 0);
    const long n = Text(fig, no, 0, 0);
    // A second, equal text for the missing style, so that the first exchange cannot influence it.
    const long m = Text(fig, no, 0, 0);
    CQoProcCtrl ctrl;
    Select(ctrl, {static_cast<int>(n)});
    ctrl.SetEchgCharStyle(41);
    EXPECT_GE(ctrl.Move(nullptr, nullptr), 0);
    int styleNo = -1;
    ChrInfo now = InfoOf(fig, no, n, &styleNo);
    EXPECT_EQ(styleNo, 41);
    EXPECT_EQ(now.Height, 10.0);
    // A style the destination does not have: number 0, the layout kept.
    CQoProcCtrl missing;
    Select(missing, {static_cast<int>(m)});
    missing.SetEchgCharStyle(99);
    EXPECT_GE(missing.Move(nullptr, nullptr), 0);
    now = InfoOf(fig, no, m, &styleNo);
    EXPECT_EQ(styleNo, 0);
    EXPECT_EQ(now.Height, 3.0);
}

TEST_F(ProcCtrl, DimensionPartsTakeTheDimensionValues) {
    std::uint32_t node = 0;
    const int open =
        fig.GetDtbCtrl()->WriteNodeBegin(no, 1, "BaseModule::Dimension::D", CQoProcCtrl::kDimension, &node);
    // The line itself has no dimension bit; it has to get it from the node it is written in.
    Line({0, 0}, {1, 0});
    fig.GetDtbCtrl()->WriteNodeEnd(no, open);
    Line({0, 1}, {1, 1});
    CQoProcCtrl ctrl;
    ctrl.SetData(&fig, dtb, nullptr, 0, 0);
    // Different pens for the two groups show which set each line took.
    ctrl.SetEchgLine(5, -2, -2, -2, -2, -2, -2);
    ctrl.SetEchgDimLine(9, -2, -2, -2, -2, -2, -2);
    const int other = fig.GetDtbCtrl()->Create("OTHER");
    EXPECT_GE(ctrl.Copy(nullptr, fig.GetDtbCtrl()->GetPtr(other), 1), 0);
    // The node came first, its line with it, then the plain line.
    ASSERT_EQ(fig.GetDtbCtrl()->GetRecordCount(other), 3);
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(other, 2, &rec), 0);
    EXPECT_EQ(rec.GetLinkFather(), 1u);
    EXPECT_EQ(rec.GetLineAttr()->Pen, 9);
    ASSERT_GE(fig.GetDtbCtrl()->Read(other, 3, &rec), 0);
    // The plain line follows the node in the walk, so pen 5 also shows that the dimension bit
    // ended with the node.
    EXPECT_EQ(rec.GetLineAttr()->Pen, 5);
}

TEST_F(ProcCtrl, StretchThroughTheBaseLinksOfAWorkDatabase) {
    const long picked = Line({0, 0}, {4, 0});
    const long moved = Line({0, 1}, {1, 1});
    // A work database holds references into the standard one. The stretch is set up on these
    // references, and the changes show up in the lines they lead to.
    auto* temp = new CQoDtbTemp("WORK DTB 0");
    temp->SetCondition(0x106);
    const int t = fig.GetDtbCtrl()->Add(temp);
    ASSERT_GE(t, 0);
    // The picked vertex: a point carrying the search hit at (4, 0), linked to its line.
    CQoDtbRecord hit;
    hit.SetEtype(kEtypePoint);
    std::uint8_t point[64] = {};
    const DPoint at{4, 0};
    // The hit position goes into the attribute block 8 bytes from its start; the other bytes stay
    // zero.
    std::memcpy(point + 8, &at, sizeof at);
    hit.SetExAttr("CQoGroupSch::SCHPOINT", point, sizeof point);
    // Writes the hit record with a link to the picked line. The next call links the second line
    // without a hit, so that line is moved whole and not by one end.
    ASSERT_GT(temp->Write(&hit, no, static_cast<int>(picked), 0), 0);
    ASSERT_GT(temp->Write(no, static_cast<int>(moved), 0), 0);

    CQoProcCtrl ctrl;
    ctrl.SetData(&fig, temp, nullptr, 0, 1);
    // The rectangle encloses the end at (4, 0) and not the start at (0, 0). Moving that end by -4
    // lays it on the start.
    ctrl.SetParm({-4, 0}, DRect{{3, -1}, {5, 1}}, 0);
    EXPECT_GE(ctrl.Parm(), 0);
    // The end at the hit went onto the start: a line of no length is deleted.
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(picked), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 1);
    // The referenced line moved as a whole.
    EXPECT_DOUBLE_EQ(LineAt(fig, no, moved).Start.x, -4.0);
    EXPECT_DOUBLE_EQ(LineAt(fig, no, moved).End.x, -3.0);
}

namespace {

// A process that copies its records into other figures itself.
class CTestCopyingProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestCopyingProc)

public:
    // Returning 1 tells the controller that the copy has been taken care of, so it writes no
    // record of its own.
    int CopyFigRecord(CQoDtbRecord*, CQoFigAttrConv* conv) override {
        ++copies;
        seen = conv;
        return 1;
    }
    // Static because the instance is made from the class name in the record, and the test has no
    // object of its own to ask.
    static inline int copies = 0;
    static inline CQoFigAttrConv* seen = nullptr;
};
// Together with the registration below, this lets the name stored in a record lead to the class.
VT_IMPLEMENT_DYNCREATE(CTestCopyingProc, CQoEntityProc)
CQoEntityProcRuntime g_copying(VT_RUNTIME_CLASS(CTestCopyingProc));

}  // namespace

TEST_F(ProcCtrl, AProcessThatCopiesItselfIsNotWrittenAgain) {
    CQoFig target{-1, DefaultFigServices()};
    const int dirNo = target.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeLine);
    const DtLine l{{0, 0}, {1, 0}};
    rec.SetDtLine(&l);
    // The record names its process by a string that has to match the registered class.
    rec.SetEntityProc("CTestCopyingProc", nullptr, 0);
    const long n = fig.GetDtbCtrl()->Write(no, rec);
    ASSERT_GT(n, 0);
    CTestConv conv;
    conv.dtb = target.GetDtbCtrl()->GetPtr(dirNo);
    CTestProcCtrl ctrl;
    ctrl.UseConverter(&conv);
    Select(ctrl, {static_cast<int>(n)});
    EXPECT_GE(ctrl.Copy(&target, nullptr, 1), 0);
    EXPECT_EQ(CTestCopyingProc::copies, 1);
    EXPECT_EQ(CTestCopyingProc::seen, &conv);
    // The process was called and wrote nothing, so an empty target shows that the controller did
    // not add a copy itself.
    EXPECT_EQ(target.GetDtbCtrl()->GetRecordCount(dirNo), 0);
    // Within one figure the process is not asked (and the converter maps nothing).
    conv.dtb = nullptr;
    // Counts before the second copy, which has to add to the source figure while the number of
    // process calls stays at 1.
    const long before = Count();
    EXPECT_GE(ctrl.Copy(nullptr, nullptr, 1), 0);
    EXPECT_EQ(CTestCopyingProc::copies, 1);
    EXPECT_GT(Count(), before);
}

TEST_F(ProcCtrl, CopyIntoAnotherFigureMapsLayersColoursAndStylesByTheirMeaning) {
    CQoFig target{-1, DefaultFigServices()};
    const int dirNo = target.GetDtbCtrl()->FindName("STANDARD DTB");
    // The source's layer 1 "壁" is layer 4 there; its style 20 "dash" is style 30 there.
    CQoLayer wall;
    wall.SetName("壁");
    ASSERT_GE(fig.GetLayerCtrl()->Add(wall, 1), 0);
    // The same layer goes into both figures under different numbers, so the name is the link
    // between 1 and 4.
    ASSERT_GE(target.GetLayerCtrl()->Add(wall, 4), 0);
    CQoLineStyle dash;
    dash.SetName("dash");
    ASSERT_GE(fig.GetLineStyleCtrl()->Add(dash, 20), 0);
    ASSERT_GE(target.GetLineStyleCtrl()->Add(dash, 30), 0);
    // The source's colour 3 is the target's colour 8.
    ColorInfo colours{};
    fig.GetFigInt()->GetSaveColorInfo(&colours);
    // Colour numbers start at 1 and palette entries at 0, so colour 3 is entry 2, and colour 8 is
    // entry 7 in the target.
    colours.Palette[2] = 0x123456;
    fig.GetFigInt()->SetSaveColorInfo(&colours);
    // Reloads the struct with the target's own palette, so that one entry changes there and
    // nothing is carried over from the source.
    target.GetFigInt()->GetSaveColorInfo(&colours);
    colours.Palette[7] = 0x123456;
    target.GetFigInt()->SetSaveColorInfo(&colours);

    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    const DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    // Line style 20 exists under that number in the source; the target knows it as 30.
    const LinAttr attr{1, 3, 20, 0, 0, 0};
    line.SetLineAttr(&attr);
    line.SetLayNo(1);
    const long n = fig.GetDtbCtrl()->Write(no, line);
    ASSERT_GT(n, 0);
    // No converter is plugged in here: the controller has to build the mapping itself from the two
    // figures.
    CQoProcCtrl ctrl;
    Select(ctrl, {static_cast<int>(n)});
    EXPECT_GE(ctrl.Copy(&target, target.GetDtbCtrl()->GetPtr(dirNo), 1), 0);
    ASSERT_EQ(target.GetDtbCtrl()->GetRecordCount(dirNo), 1);
    CQoDtbRecord rec;
    ASSERT_GE(target.GetDtbCtrl()->Read(dirNo, 1, &rec), 0);
    EXPECT_EQ(rec.GetLayNo(), 4u);
    EXPECT_EQ(rec.GetLineAttr()->ColorNo, 8);
    EXPECT_EQ(rec.GetLineAttr()->Style, 30);
    // The pen has no table to go through and keeps its number.
    EXPECT_EQ(rec.GetLineAttr()->Pen, 1);
}
