#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_param_dim_radius.h"
#include "cad/kernel/edit/qo_param_op_ctrl.h"
#include "cad/kernel/edit/qo_param_op_rec.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"

namespace {

void ExpectPoint(const DPoint& p, double x, double y, const char* what = "") {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

class ParamRun : public ::testing::Test {
protected:
    void SetUp() override {
        dtbs = fig.GetDtbCtrl();
        no = dtbs->FindName("STANDARD DTB");
        ASSERT_GE(no, 0);
        dtb = dtbs->GetPtr(no);
    }
    std::uint32_t Write(CQoDtbRecord& rec) { return static_cast<std::uint32_t>(dtbs->Write(no, rec)); }
    std::uint32_t Line(const DtLine& l) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        rec.SetDtLine(&l);
        return Write(rec);
    }
    std::uint32_t Arc(const DtArc& a) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeArc);
        rec.SetDtArc(&a);
        return Write(rec);
    }
    std::uint32_t Point(const DPoint& p) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypePoint);
        rec.SetDtPoint(&p);
        return Write(rec);
    }
    std::uint32_t PolyLine(std::vector<DPoint> pts) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypePolyLine);
        const DtPolyLine pl{static_cast<std::int32_t>(pts.size()), pts.data(), 0};
        rec.SetDtPolyLine(&pl);
        return Write(rec);
    }
    int LiveDatabases() const {
        int live = 0;
        for (int i = 0; i < dtbs->GetDtbCount(); ++i) live += dtbs->GetPtr(i) != nullptr ? 1 : 0;
        return live;
    }
    CQoDtbRecord Read(std::uint32_t n) {
        CQoDtbRecord rec;
        dtbs->Read(no, n, &rec);
        return rec;
    }
    // Changes a stored record through fn.
    template <class Fn>
    void Edit(std::uint32_t n, Fn fn) {
        CQoDtbRecord rec = Read(n);
        fn(rec);
        dtbs->Update(no, n, rec);
    }

    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = nullptr;
    int no = -1;
    CQoDtb* dtb = nullptr;
};

// An element-number list that stays alive for the statement.
struct Numbers {
    explicit Numbers(std::initializer_list<std::uint32_t> numbers) {
        for (std::uint32_t n : numbers) a.Add(n);
    }
    CDWordArray a;
};

// A stretch whose length is computed from a user variable: {U1} = 5 makes "{U1}*2" a
// length of 10 for the base line (0, 0)-(6, 0), so its end and every listed vertex move
// by (4, 0), vertices outside the window included. Without a base line the stored
// vector (1.5, 0) is used as it stands.
TEST_F(ParamRun, StretchLengthFromAnExpression) {
    struct Case {
        const char* text;  // null: no length item and no base line
        double dx;
    } cases[] = {{"{U1}*2", 4.0}, {nullptr, 1.5}};
    for (const Case& c : cases) {
        const std::uint32_t line = Line({{0, 0}, {6, 0}});
        const std::uint32_t poly = PolyLine({{0, 5}, {3, 5}, {3, 8}, {0, 8}});
        CQoParamOpCtrl ctrl;
        CQoParamPropItem u1;
        u1.SetValiable(QOPRM_TYPE_DOUBLE, "幅", "{U1}", "5");
        ctrl.AddUserParamItem(u1, 0);

        CQoParamOpRec op;
        const DRect window{{100, 100}, {101, 101}};
        op.SetParm(DPoint{1.5, 0}, &window, 0);
        op.SetParamNo(0x00010001);
        op.SetData(Numbers({line, poly}).a);
        const Numbers endTip({1});
        const Numbers vertices({1, 2});
        op.SetMoveTarget(line, &endTip.a);
        op.SetMoveTarget(poly, &vertices.a);
        if (c.text != nullptr) {
            Edit(line, [&](CQoDtbRecord& r) { op.SetSubExAttrBaseLine(&r, 1, 0); });
            CQoParamPropItem* ln = op.GetParamItem(61);
            ln->m_dwFlags = QOPRM_ITEM_NOINPUT;
            ln->m_strValue = c.text;
        }
        const int databases = LiveDatabases();
        ASSERT_EQ(op.DoParamProc(&fig, dtb, &ctrl), 1);
        EXPECT_EQ(LiveDatabases(), databases);  // the work set is gone again

        ExpectPoint(Read(line).GetDtLine()->Start, 0, 0, "line start");
        ExpectPoint(Read(line).GetDtLine()->End, 6 + c.dx, 0, "line end");
        const CQoDtbRecord stretched = Read(poly);
        const DtPolyLine* pl = stretched.GetDtPolyLine();
        ASSERT_NE(pl, nullptr);
        ASSERT_EQ(pl->Count, 4);
        ExpectPoint(pl->Points[0], 0, 5, "vertex 0");
        ExpectPoint(pl->Points[1], 3 + c.dx, 5, "vertex 1");
        ExpectPoint(pl->Points[2], 3 + c.dx, 8, "vertex 2");
        ExpectPoint(pl->Points[3], 0, 8, "vertex 3");
        ExpectPoint(op.BlockGet<DPoint>(8), c.dx, 0, "vector");
    }
}

// A fillet of radius 5 between two lines, driven to 10 by its radius item.
TEST_F(ParamRun, CornerArcFollowsItsRadius) {
    const std::uint32_t l1 = Line({{-20, 0}, {-5, 0}});
    const std::uint32_t l2 = Line({{0, 5}, {0, 20}});
    const DPoint c{-5, 5};
    const std::uint32_t arc = Arc(CDtArc(&c, 5.0, 270.0, 360.0, 0, 0));
    CQoParamOpRec op;
    op.SetKind(QOPRM_OP_CARC);
    op.SetParamNo(0x00010002);
    op.SetData(Numbers({l2, arc, l1}).a);
    Edit(arc, [&](CQoDtbRecord& r) { op.SetSubExAttrCArcTarget(&r, 1); });
    Edit(l1, [&](CQoDtbRecord& r) { op.SetSubExAttrCArcConnected(&r, 0); });
    Edit(l2, [&](CQoDtbRecord& r) { op.SetSubExAttrCArcConnected(&r, 1); });
    op.GetParamItem(81)->SetValue(10.0);
    ASSERT_EQ(op.DoParamProc(&fig, dtb, nullptr), 1);
    ExpectPoint(Read(l1).GetDtLine()->End, -10, 0);
    ExpectPoint(Read(l2).GetDtLine()->Start, 0, 10);
    CDtArc now;
    Read(arc).GetDtArc(&now);
    ExpectPoint(now.Center, -10, 10);

    // Two parallel elements have no corner: nothing runs.
    Edit(l2, [&](CQoDtbRecord& r) {
        const DtLine up{{-20, 20}, {-10, 20}};
        r.SetDtLine(&up);
    });
    EXPECT_EQ(op.DoParamProc(&fig, dtb, nullptr), 0);
}

// A quarter arc about the origin through (10, 0) and (0, 10): with flag bit 0 the arc of
// radius 10 through its end points is rebuilt, the centre on the chord's side that bit 1
// chooses; reference records give the end points only when there are two of them.
TEST_F(ParamRun, ArcThroughTwoPoints) {
    struct Case {
        std::uint32_t flags;
        int refs;  // reference points at (20, 0) and (0, 20)
        double cx, cy;
    } cases[] = {
        {1, 0, 0, 0}, {3, 0, 10, 10}, {1, 1, 0, 0}, {1, 2, 0, 0}, {3, 2, 20, 20},
    };
    for (const Case& c : cases) {
        const DPoint o{0, 0};
        const std::uint32_t arc = Arc(CDtArc(&o, 10.0, 0.0, 90.0, 0, 0));
        std::vector<std::uint32_t> numbers = {arc};
        CQoParamOpRec op;
        op.SetKind(QOPRM_OP_ARCRPP);
        op.SetParamNo(0x00010003);
        const DPoint refs[2] = {{20, 0}, {0, 20}};
        for (int k = 0; k < c.refs; ++k) {
            const std::uint32_t p = Point(refs[k]);
            Edit(p, [&](CQoDtbRecord& r) { op.SetSubExAttrModifyTip(&r, -1); });
            numbers.push_back(p);
        }
        CDWordArray targets;
        for (std::uint32_t n : numbers) targets.Add(n);
        op.SetData(targets);
        op.GetParamItem(353)->SetValue(c.refs == 2 ? 20.0 : 10.0);
        op.GetParamItem(357)->SetValue(static_cast<int>(c.flags));
        ASSERT_EQ(op.DoParamProc(&fig, dtb, nullptr), 1);
        CDtArc now;
        ASSERT_EQ(Read(arc).GetDtArc(&now), 1);
        const std::string what = std::to_string(c.flags) + "/" + std::to_string(c.refs);
        ExpectPoint(now.Center, c.cx, c.cy, what.c_str());
        DPoint s{};
        DPoint e{};
        now.GetTipPoint(&s, &e);
        const double r = c.refs == 2 ? 20.0 : 10.0;
        ExpectPoint(s, r, 0, what.c_str());
        ExpectPoint(e, 0, r, what.c_str());
    }
}

// A radius dimension reader that records what the run asks of it.
struct DimCalls {
    int reads = 0;
    DPoint moved{};
    std::string text;
    DtArc target{};
    DtLine line{};
    int updates = 0;
};
DimCalls calls;

class FakeRadiusDim : public CQoParamRadiusDim {
public:
    bool Read(CQoDtbCtrl*, int, std::uint32_t) override {
        ++calls.reads;
        return true;
    }
    bool FindLeader(DtLine* leader) override {
        const double h = 10.0 / std::sqrt(2.0);
        *leader = DtLine{{h, h}, {h + 5, h + 5}};
        return true;
    }
    void Move(const DPoint& v) override { calls.moved = v; }
    void SetTarget(const DtArc& arc) override { calls.target = arc; }
    void SetDimensionLine(const DtLine& line) override { calls.line = line; }
    bool GetText(CString* prefix, CString* suffix) override {
        prefix->Empty();
        *suffix = "mm";
        return true;
    }
    void SetText(double radius, const char* prefix, const char* suffix) override {
        CString s;
        s.Format("%s%g%s", prefix, radius, suffix);
        calls.text = s.GetString();
    }
    int ModifyDimension() override { return 1; }
    int Update() override {
        ++calls.updates;
        return 1;
    }
};

// Changing the radius of an arc from 10 to 20 moves its radius dimension with the arc
// point at the leader's angle and writes "R" in front of the new value.
TEST_F(ParamRun, RadiusDimensionsFollowTheArc) {
    const QoParamRadiusDimFactory handedDown = QoParamGetRadiusDimFactory();
    QoParamHandDownRadiusDimFactory([]() -> std::unique_ptr<CQoParamRadiusDim> {
        return std::make_unique<FakeRadiusDim>();
    });
    calls = DimCalls{};
    const DPoint o{0, 0};
    const std::uint32_t arc = Arc(CDtArc(&o, 10.0, 0.0, 90.0, 0, 0));
    const std::uint32_t plain = Line({{0, 0}, {1, 1}});
    const std::uint32_t dim = static_cast<std::uint32_t>(dtbs->WriteNode(no, "BaseModule::Dimension::R", 0));
    CQoParamOpRec op;
    op.SetKind(QOPRM_OP_ARCRPP);
    op.SetParamNo(0x00010004);
    op.SetData(Numbers({arc, plain, dim}).a);
    op.GetParamItem(353)->SetValue(20.0);
    const int ran = op.DoParamProc(&fig, dtb, nullptr);
    QoParamHandDownRadiusDimFactory(handedDown);
    ASSERT_EQ(ran, 1);

    EXPECT_EQ(calls.reads, 1);  // only the dimension node is read as one
    const double h = 10.0 / std::sqrt(2.0);
    ExpectPoint(calls.moved, h, h);
    EXPECT_EQ(calls.text, "R20mm");
    EXPECT_DOUBLE_EQ(calls.target.R, 20.0);
    ExpectPoint(calls.line.Start, 0, 0);
    ExpectPoint(calls.line.End, 2 * h, 2 * h);
    EXPECT_EQ(calls.updates, 1);
    CDtArc now;
    Read(arc).GetDtArc(&now);
    EXPECT_DOUBLE_EQ(now.R, 20.0);
}

// Reference points of polylines (vertex or segment middle, the last segment closing to
// the first vertex), of lines (tips and middle) and of arcs (centre).
TEST_F(ParamRun, ReferencePointsOfRecords) {
    const std::uint32_t poly = PolyLine({{0, 0}, {4, 0}, {4, 2}});
    const std::uint32_t line = Line({{0, 0}, {2, 4}});
    const DPoint c{3, 3};
    const std::uint32_t arc = Arc(CDtArc(&c, 1.0, 0.0, 90.0, 0, 0));
    struct Case {
        std::uint32_t rec;
        int index, kind, ok;
        double x, y;
    } cases[] = {
        {poly, 1, 0, 1, 4, 0}, {poly, 1, 1, 1, 4, 1}, {poly, 2, 1, 1, 2, 1}, {poly, 3, 0, 0, 0, 0},
        {line, 0, 0, 1, 0, 0}, {line, 1, 0, 1, 2, 4}, {line, 0, 1, 1, 1, 2}, {line, 0, 2, 0, 0, 0},
        {arc, 0, 2, 1, 3, 3},  {arc, 1, 0, 1, 3, 4},
    };
    CQoParamOpRec op;
    op.SetParamNo(0x00010009);
    for (const Case& k : cases) {
        const CQoDtbRecord rec = Read(k.rec);
        DPoint p{};
        ASSERT_EQ(op.GetRefPoint(&rec, k.index, k.kind, &p), k.ok) << k.rec << "/" << k.index;
        if (k.ok != 0) ExpectPoint(p, k.x, k.y);
    }
    // The getter of the attribute computes the point when asked for one.
    Edit(line, [&](CQoDtbRecord& r) { op.SetSubExAttrRefPnt(&r, 0, 1); });
    const CQoDtbRecord marked = Read(line);
    int index = -1;
    int kind = -1;
    DPoint p{};
    ASSERT_EQ(op.GetSubExAttrRefPnt(&marked, &index, &kind, &p), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kind, 1);
    ExpectPoint(p, 1, 2);
    op.SetData(Numbers({poly, line}).a);
    CQoDtbRecord found;
    EXPECT_EQ(op.GetRefPntRec(dtbs, dtb, &found, &index, &kind, &p), line);
    EXPECT_EQ(op.GetRecordRefParam(dtbs, dtb, op.GetSubExAttrID(2), nullptr), line);
    EXPECT_EQ(op.GetRecordRefParam(dtbs, dtb, "QoPrm::Rec::Modify::Tip", nullptr), 0u);
    EXPECT_EQ(op.GetBaseLineRec(dtbs, dtb, nullptr, nullptr, nullptr), 0u);  // no stretch
}

// A whole parametric figure: a line marked for a stretch with a base line and a
// reference point, a grouped line marked for a move, an unmarked line and the base point
// (1, 1). Running it into its own database leaves the rebuilt records, moved so that the
// base point lands at (0, 0), without any parametric marks.
TEST_F(ParamRun, ControllerRunsTheFigureIntoItsDatabase) {
    const std::uint32_t line = Line({{0, 0}, {6, 0}});
    std::uint32_t group = 0;
    const int open = dtbs->WriteNodeBegin(no, "BaseModule::Group::G", 0, &group);
    const std::uint32_t grouped = Line({{0, 3}, {1, 3}});
    dtbs->WriteNodeEnd(no, open);
    Line({{0, -2}, {1, -2}});
    const std::uint32_t base = Point({1, 1});
    Edit(base, [&](CQoDtbRecord& r) {
        const std::uint32_t one = 1;
        r.SetSubExAttr("QoPrm::Ctrl::BasePnt", &one, 4);
    });

    CQoParamOpCtrl ctrl;
    ctrl.SetId(0x0042);
    CQoParamPropItem u1;
    u1.SetValiable(QOPRM_TYPE_DOUBLE, "幅", "{U1}", "5");
    ctrl.AddUserParamItem(u1, 0);
    CQoParamOpRec stretch;
    stretch.SetParm(DPoint{0, 0}, nullptr, 0);
    ctrl.Add(stretch);
    CQoParamOpRec move;
    move.SetPrll(0.0, 2.0);
    ctrl.Add(move);
    CQoParamOpRec* s = ctrl.GetOpRec(0);
    CQoParamOpRec* m = ctrl.GetOpRec(1);
    CQoParamPropItem* ln = s->GetParamItem(61);
    ln->m_dwFlags = QOPRM_ITEM_NOINPUT;
    ln->m_strValue = "{U1}*2";
    CQoParamPropItem* bl = s->GetParamItem(69);
    CQoParamPropItem* bpx = s->GetParamItem(70);
    m->GetParamItem(2)->SetValue(2.0);
    // The marks as the editor leaves them on the drawing.
    s->SetData(Numbers({line}).a);
    const Numbers endTip({1});
    s->SetMoveTarget(line, &endTip.a);
    Edit(line, [&](CQoDtbRecord& r) {
        s->SetRecordSubExAttr(&r);
        s->SetSubExAttrBaseLine(&r, 1, 0);
        s->SetSubExAttrRefPnt(&r, 1, 0);
    });
    m->SetData(Numbers({grouped}).a);
    Edit(grouped, [&](CQoDtbRecord& r) { m->SetRecordSubExAttr(&r); });
    // A record of no operation of this controller: it drops out of the run.
    ctrl.Add(QOPRM_OP_DELETE);

    EXPECT_EQ(CQoParamOpCtrl::FindParamNode(dtbs, dtb), 0u);
    ASSERT_EQ(ctrl.DoParamProc(&fig, dtb, &fig, dtb), 1);
    EXPECT_EQ(ctrl.GetCount(), 2);
    // Filled again before each operation: the move comes after the stretch.
    EXPECT_DOUBLE_EQ(bl->m_dValue, 10.0);
    EXPECT_DOUBLE_EQ(bpx->m_dValue, 10.0);
    CString value;
    ASSERT_TRUE(ctrl.m_mapKeyword.Lookup(bl->m_strKeyword, value));
    EXPECT_EQ(value.str(), bl->m_strValue.str());

    std::vector<DtLine> lines;
    int points = 0;
    int nodes = 0;
    const long count = dtbs->GetRecordCount(no);
    for (long n = 1; n <= count; ++n) {
        CQoDtbRecord rec;
        if (dtbs->Read(no, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete()) continue;
        CStringArray names;
        rec.GetSubEntityProcName(names, 1);
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            EXPECT_NE(names.GetAt(i).str().rfind("QoPrm::", 0), 0u) << names.GetAt(i).str();
        }
        if (rec.GetEtype() == kEtypeLine) lines.push_back(*rec.GetDtLine());
        if (rec.GetEtype() == kEtypePoint) {
            ++points;
            DPoint p{};
            rec.GetDtPoint(&p);
            ExpectPoint(p, 0, 0, "base point");
        }
        nodes += rec.IsNodeType();
    }
    EXPECT_EQ(points, 1);
    EXPECT_EQ(nodes, 1);
    ASSERT_EQ(lines.size(), 3u);
    auto has = [&](const DtLine& want) {
        for (const DtLine& l : lines) {
            if (std::fabs(l.Start.x - want.Start.x) < 1e-9 && std::fabs(l.Start.y - want.Start.y) < 1e-9 &&
                std::fabs(l.End.x - want.End.x) < 1e-9 && std::fabs(l.End.y - want.End.y) < 1e-9)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(has({{-1, -1}, {9, -1}}));  // stretched to 10
    EXPECT_TRUE(has({{-1, 4}, {0, 4}}));    // moved up by 2
    EXPECT_TRUE(has({{-1, -3}, {0, -3}}));  // only placed
}

TEST_F(ParamRun, ParametricNodeIsFoundByItsName) {
    dtbs->WriteNode(no, "BaseModule::Group::A", 0);
    dtbs->WriteNode(no, "BaseModule::Group::Pr", 0);
    const long prm = dtbs->WriteNode(no, "BaseModule::Group::Prm::Base", 0);
    EXPECT_EQ(CQoParamOpCtrl::FindParamNode(dtbs, dtb), static_cast<std::uint32_t>(prm));
    EXPECT_EQ(CQoParamOpCtrl::FindParamNode(dtbs, nullptr), 0u);
}

}  // namespace
