/*
 * Exercises the editing calls of CQoDtbRecord: moves, layer and style changes, dividing, joining,
 * repairing and normalizing. Two test processes are registered under their class names, and
 * records take them on by those names, so a test can tell what the record does itself from what it
 * hands on. Both processes write to one shared log, whose order shows who was called and when,
 * while a shared answer sets what the main process returns. The fixture resets both before each
 * test, and a test that checks several steps clears the log itself in between. Geometry is checked
 * against small hand-computed coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_tip_info.h"

// A main process and a sub-entity process that write every slot call into one log; the
// main process answers with a chosen result.
namespace {
// Shared by both processes, so the order of entries shows the order of calls across them. It is
// compared as a whole, which means an extra call fails a test as surely as a missing one.
std::vector<std::string> g_log;
// Returned by each slot of the main process, Divide included. A test sets it to 0 to see a refusal
// passed on.
int g_answer = 1;
}  // namespace

// Apart from Divide, the overrides log and answer without touching the record. A changed record in
// a test that uses this process therefore points to the record's own handling.
class CTestEditProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestEditProc)

public:
    int PrllRecord(CQoDtbRecord*, const DPoint*) override { return Note("prll"); }
    int RoteRecord(CQoDtbRecord*, const DPoint*, double) override { return Note("rote"); }
    int ZoomRecord(CQoDtbRecord*, const DPoint*, const DPoint*, unsigned long) override {
        // Taken during the call, because ArrangeRecord puts the flags back before it returns and
        // the test could not see them afterwards.
        flagsSeen = CQoSubEntityProc::m_dwFlags;
        return Note("zoom");
    }
    int MirrRecord(CQoDtbRecord*, const DtLine*, unsigned long) override { return Note("mirr"); }
    // Static, so a test can read it without holding the instance that was called. The fixture does
    // not reset it.
    static inline unsigned long flagsSeen = 0;
    int ParmRecord(CQoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) override {
        return Note("parm");
    }
    int SetLayNoRecord(CQoDtbRecord*, int) override { return Note("layer"); }
    int SetCharStyleRecord(CQoDtbRecord*, int, const ChrInfo*) override { return Note("style"); }
    // Works for line records only, as it reads the shape through GetDtLine. The pieces are written
    // whatever g_answer is; the answer affects the return value alone.
    int Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* a,
               CQoDtbRecord* b) override {
        Note("divide");
        // Divides a line as the built-in handling would, keeping its shapes.
        *a = rec;
        *b = rec;
        // The ends are copied by value before either piece is rewritten, so the SetDtLine calls
        // below cannot change what is being read.
        const DtLine l = *rec.GetDtLine();
        const DtLine first{l.Start, *p};
        const DtLine second{*p, l.End};
        a->SetDtLine(&first);
        b->SetDtLine(&second);
        return g_answer;
    }

private:
    static int Note(const char* what) {
        g_log.push_back(what);
        return g_answer;
    }
};
// The tests attach this class through the text "CTestEditProc", so renaming it means changing
// those strings too; the compiler will not notice a mismatch.
VT_IMPLEMENT_DYNCREATE(CTestEditProc, CQoEntityProc)
static CQoEntityProcRuntime g_editProc(VT_RUNTIME_CLASS(CTestEditProc));

// Logs the same slots with a "sub " prefix, which keeps its entries apart from the main process's
// in the shared log. It answers 0 where the tests expect 1, so a result that mixed in this answer
// would show up.
class CTestEditSubProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestEditSubProc)

public:
    int PrllRecord(CQoDtbRecord*, const DPoint*) override { return Note("sub prll"); }
    int RoteRecord(CQoDtbRecord*, const DPoint*, double) override { return Note("sub rote"); }
    int ZoomRecord(CQoDtbRecord*, const DPoint*, const DPoint*, unsigned long) override {
        return Note("sub zoom");
    }
    int MirrRecord(CQoDtbRecord*, const DtLine*, unsigned long) override {
        return Note("sub mirr");
    }
    int ParmRecord(CQoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) override {
        return Note("sub parm");
    }
    int SetLayNoRecord(CQoDtbRecord*, int) override { return Note("sub layer"); }
    int SetCharStyleRecord(CQoDtbRecord*, int, const ChrInfo*) override {
        return Note("sub style");
    }

private:
    static int Note(const char* what) {
        g_log.push_back(what);
        return 0;  // a sub-entity process's answer is never used
    }
};
VT_IMPLEMENT_DYNCREATE(CTestEditSubProc, CQoSubEntityProc)
static CQoEntityProcRuntime g_editSubProc(VT_RUNTIME_CLASS(CTestEditSubProc));

namespace {

using namespace cad::dtb::testing;

// Resets the log and the answer, the latter because one test lowers it to 0.
// CQoSubEntityProc::m_dwFlags is not reset here: a test that changes it must restore it.
class RecordEdit : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_answer = 1;
    }
};

// One kind of move: the text the main process logs for it, the Condition bit that forbids it, and
// a call that performs it with the constants below. The name also serves as the key to the
// expected results in BuiltInMovesWithoutAProcess.
struct Move {
    const char* name;
    std::uint32_t bit;
    std::function<int(CQoDtbRecord&)> run;
};

const DPoint kOfs{2, 1};
const DPoint kCentre{0, 0};
const DPoint kScale{2, 2};
// The y axis, so mirroring only changes the sign of x: (1, 0) becomes (-1, 0).
const DtLine kAxis{{0, 0}, {0, 1}};
const DRect kRect{{0, 0}, {1, 1}};

// Built once and returned by reference. Callers rely on getting the same vector each time, since
// ForbiddenMovesCallNoProcess recognizes a move by its address.
const std::vector<Move>& Moves() {
    static const std::vector<Move> moves = {
        {"prll", kElemNoMove, [](CQoDtbRecord& r) { return r.MovePrll(&kOfs); }},
        {"rote", kElemNoRotate, [](CQoDtbRecord& r) { return r.MoveRote(&kCentre, 90); }},
        {"zoom", kElemNoZoom, [](CQoDtbRecord& r) { return r.MoveZoom(nullptr, &kScale, 0); }},
        {"mirr", kElemNoMirror, [](CQoDtbRecord& r) { return r.MoveMirr(&kAxis, 0); }},
        {"parm", kElemNoParm, [](CQoDtbRecord& r) { return r.MoveParm(&kOfs, &kRect, 0, 0); }},
    };
    return moves;
}

// Runs each of the moves against each forbidding bit, 25 pairs in all. A bit must stop its own
// move before either process is called, and must leave the other four alone.
TEST_F(RecordEdit, ForbiddenMovesCallNoProcess) {
    for (const Move& forbidden : Moves()) {
        for (const Move& m : Moves()) {
            // SetUp runs once per test, not once per pair, so the log has to be emptied here.
            g_log.clear();
            // A new record for each pair: the forbidding bits would otherwise add up from one
            // round to the next.
            CQoDtbRecord r = Line({1, 0}, {3, 0});
            r.SetEntityProc("CTestEditProc", nullptr, 0);
            r.SetSubEntityProc("CTestEditSubProc", nullptr, 0);
            r.ConditionON(forbidden.bit);
            const int result = m.run(r);
            // Comparing addresses is enough because both loops walk the same vector.
            if (&m == &forbidden) {
                EXPECT_EQ(result, 0) << m.name;
                EXPECT_TRUE(g_log.empty()) << m.name;
            } else {
                EXPECT_EQ(result, 1) << forbidden.name << " forbids " << m.name;
                // The main process comes first and the sub-entity process is told after it.
                const std::vector<std::string> want = {m.name, std::string("sub ") + m.name};
                EXPECT_EQ(g_log, want) << forbidden.name << " forbids " << m.name;
            }
            // The process does the work: the built-in handling never touches the line.
            ExpectLine(r, {{1, 0}, {3, 0}});
        }
    }
}

TEST_F(RecordEdit, BuiltInMovesWithoutAProcess) {
    struct Case {
        const char* name;
        DtLine want;
    };
    // Expected results for the line from (1, 0) to (3, 0). The offset (2, 1) gives (3, 1) and (5,
    // 1); the quarter turn about the origin takes (1, 0) to (0, 1); the zoom, whose base is null,
    // scales about the origin and doubles x.
    const Case cases[] = {
        {"prll", {{3, 1}, {5, 1}}},
        {"rote", {{0, 1}, {0, 3}}},
        {"zoom", {{2, 0}, {6, 0}}},
        {"mirr", {{-1, 0}, {-3, 0}}},
        // A parametric move goes to the base process, which moves the start tip (tip 0).
        {"parm", {{3, 1}, {3, 0}}},
    };
    for (const Move& m : Moves()) {
        g_log.clear();
        CQoDtbRecord r = Line({1, 0}, {3, 0});
        // Only the sub-entity process is attached. Its log entry below shows that it is told of a
        // move even when no main process took part.
        r.SetSubEntityProc("CTestEditSubProc", nullptr, 0);
        EXPECT_EQ(m.run(r), 1) << m.name;
        // Matched by name, so the two tables may differ in order. A move added to Moves() needs a
        // case here too, or its resulting line goes uncompared.
        for (const Case& c : cases)
            if (std::string(c.name) == m.name) ExpectLine(r, c.want);
        // A parametric move has no built-in handling: the base process takes it.
        if (std::string(m.name) == "parm") { EXPECT_NE(r.GetDtLine()->Start.x, 1) << "parm"; }
        EXPECT_EQ(g_log, std::vector<std::string>{std::string("sub ") + m.name});
    }
}

// A 0 from the main process must come back unchanged rather than being replaced by the success of
// some built-in handling.
TEST_F(RecordEdit, TheProcessAnswerIsTheResult) {
    g_answer = 0;
    CQoDtbRecord r = Line({1, 0}, {3, 0});
    r.SetEntityProc("CTestEditProc", nullptr, 0);
    EXPECT_EQ(r.MoveRote(&kCentre, 90), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"rote"});
}

TEST_F(RecordEdit, LayerChange) {
    CQoDtbRecord attr;
    attr.SetEtype(kEtypeAttr);
    // An attribute record accepts the call with 1, yet its layer reads 0xFFFF afterwards and not
    // 5.
    EXPECT_EQ(attr.MoveLayer(5), 1);
    EXPECT_EQ(attr.GetLayNo(), 0xFFFFu);

    // With no main process the record sets the layer itself, and the sub-entity process is still
    // told.
    CQoDtbRecord plain = Line({0, 0}, {1, 0});
    plain.SetSubEntityProc("CTestEditSubProc", nullptr, 0);
    EXPECT_EQ(plain.MoveLayer(5), 1);
    EXPECT_EQ(plain.GetLayNo(), 5u);
    EXPECT_EQ(g_log, std::vector<std::string>{"sub layer"});

    g_log.clear();
    // The layer stays at 1 because CTestEditProc logs the call without setting anything, although
    // the result is 1.
    CQoDtbRecord owned = Line({0, 0}, {1, 0});
    owned.SetEntityProc("CTestEditProc", nullptr, 0);
    owned.SetSubEntityProc("CTestEditSubProc", nullptr, 0);
    EXPECT_EQ(owned.MoveLayer(5), 1);
    EXPECT_EQ(owned.GetLayNo(), 1u);  // the process decides
    EXPECT_EQ(g_log, (std::vector<std::string>{"layer", "sub layer"}));
}

TEST_F(RecordEdit, Operators) {
    struct Case {
        const char* name;
        std::function<void(CQoDtbRecord&)> op;
        DtLine want;
    };
    // Each case starts from (2, 8) to (4, 4). Offsets are added or subtracted per axis and factors
    // apply about the origin. A zero divisor leaves its axis alone: dividing by (0, 4) keeps x at
    // 2 and 4, while y goes from 8 and 4 to 2 and 1.
    const Case cases[] = {
        {"+=",
         [](CQoDtbRecord& r) {
             r += DPoint{1, 2};
         },
         {{3, 10}, {5, 6}}},
        {"-=",
         [](CQoDtbRecord& r) {
             r -= DPoint{1, 2};
         },
         {{1, 6}, {3, 2}}},
        {"*=",
         [](CQoDtbRecord& r) {
             r *= DPoint{2, -1};
         },
         {{4, -8}, {8, -4}}},
        {"/= with a zero factor",
         [](CQoDtbRecord& r) {
             r /= DPoint{0, 4};
         },
         {{2, 2}, {4, 1}}},
    };
    for (const Case& c : cases) {
        CQoDtbRecord r = Line({2, 8}, {4, 4});
        c.op(r);
        SCOPED_TRACE(c.name);
        ExpectLine(r, c.want);
    }
}

// The order is zoom, rotation, then a shift by Pos minus Base. The line (1, 0) to (2, 0) is zoomed
// about the origin to (2, 0) and (4, 0), turned to (0, 2) and (0, 4), then shifted by (9, 0) to
// (9, 2) and (9, 4). Base itself is neither zoomed nor turned; another order would give other
// points.
TEST_F(RecordEdit, ArrangeAppliesZoomRotationAndPlacement) {
    ArrangeParam p{};
    p.Zoom = {2, 2};
    p.Angle = 90;
    p.Pos = {10, 0};
    p.Base = {1, 0};
    CQoDtbRecord r = Line({1, 0}, {2, 0});
    EXPECT_EQ(CQoDtbRecord::ArrangeRecord(&r, &p, nullptr), 1);
    ExpectLine(r, {{9, 2}, {9, 4}});

    CTestEditProc proc;
    // A bit other than bit 0 is set beforehand, to show that ArrangeRecord adds its own bit to the
    // flags (0x10 becomes 0x11) and afterwards restores the old value instead of clearing it.
    CQoSubEntityProc::m_dwFlags = 0x10;
    EXPECT_EQ(CQoDtbRecord::ArrangeRecord(&r, &p, &proc), 1);
    // The first ArrangeRecord call had no process and logged nothing, so these three entries all
    // come from the second.
    EXPECT_EQ(g_log, (std::vector<std::string>{"zoom", "rote", "prll"}));
    EXPECT_EQ(CTestEditProc::flagsSeen, 0x11u);  // bit 0 while the process transforms
    EXPECT_EQ(CQoSubEntityProc::m_dwFlags, 0x10u);
    // The flags are static and outlive this test, and the fixture does not clear them.
    CQoSubEntityProc::m_dwFlags = 0;
}

// A figure with one character style (number 3) that imposes the height 4.
class CStyleFig : public CQoFig {
public:
    CStyleFig() : CQoFig(NoControllers{}, DefaultFigServices()) {
        // The base class gets a pointer to a member of this object. By the time this body runs the
        // member has been constructed, so the styles can be filled in right away.
        m_pCharStyleCtrl = &styles;
        styles.SetFig(this);
        CQoCharStyle s;
        s.SetName("S");
        const ChrInfo info{4, 3, 0.5, 0, 0, 6, {}};
        s.SetChrInfo(&info, 0);
        // Height is the one attribute marked as imposed. TextZoomWithAndWithoutTheTextFlag depends
        // on this to see whether the style's 4 wins over a zoomed height.
        s.SetAttr(CQoCharStyle::kHeight);
        styles.Add(s, 3);
    }
    // This body runs first, then styles is destroyed, then the base destructor runs. Clearing the
    // pointer keeps the base from seeing a member that no longer exists.
    ~CStyleFig() { m_pCharStyleCtrl = nullptr; }
    CQoCharStyleCtrl styles;
};

TEST_F(RecordEdit, TextZoomWithAndWithoutTheTextFlag) {
    CStyleFig fig;
    struct Case {
        unsigned long flags;
        double height;
        int style;
    };
    // Without the flag the style wins: the height stays 4 and the style number stays 3. With flag
    // 1 the height follows the factor 2 up to 8, and the style number drops to 0 because style 3
    // would impose 4. The base point is scaled in both cases.
    for (const Case& c : {Case{0, 4, 3}, Case{1, 8, 0}}) {
        CQoDtbRecord r = Text("A", 3);
        r.SetFig(&fig);
        EXPECT_EQ(r.MoveZoom(nullptr, &kScale, c.flags), 1);
        DPoint base;
        ChrInfo info;
        // Starts at a value neither case expects, so an output that was left unwritten cannot pass
        // for style 0.
        int style = -1;
        r.GetDtChar(&base, &info, &style);
        EXPECT_EQ(base.x, 2);
        EXPECT_EQ(base.y, 2);
        EXPECT_EQ(info.Height, c.height) << c.flags;
        EXPECT_EQ(style, c.style) << c.flags;
    }
    // A rotation keeps the height, so the style still describes the text.
    CQoDtbRecord r = Text("A", 3);
    r.SetFig(&fig);
    r.MoveRote(&kCentre, 30);
    EXPECT_EQ(r.RefDtbRecChar()->StyleNo, 3);
    EXPECT_DOUBLE_EQ(r.RefDtbRecChar()->Info.Slope, 30);
}

TEST_F(RecordEdit, ChangeCharStyleRefusesNonTexts) {
    const ChrInfo info{5, 5, 0, 0, 0, 0, {}};
    CQoDtbRecord line = Line({0, 0}, {1, 0});
    // Attached to show that a refused change is not reported to the sub-entity process either; the
    // log must stay empty.
    line.SetSubEntityProc("CTestEditSubProc", nullptr, 0);
    EXPECT_EQ(line.ChangeCharStyle(3, &info), 0);
    ExpectLine(line, {{0, 0}, {1, 0}});
    EXPECT_TRUE(g_log.empty());

    CQoDtbRecord text = Text("A");
    EXPECT_EQ(text.ChangeCharStyle(3, &info), 1);
    EXPECT_EQ(text.RefDtbRecChar()->StyleNo, 3);
    EXPECT_EQ(text.RefDtbRecChar()->Info.Height, 5);

    // A record with its own process leaves the decision to it.
    CQoDtbRecord owned = Line({0, 0}, {1, 0});
    // The same kind of record that was refused above now yields 1, since the process is asked
    // before the record's kind can rule the change out.
    owned.SetEntityProc("CTestEditProc", nullptr, 0);
    EXPECT_EQ(owned.ChangeCharStyle(3, &info), 1);
    EXPECT_EQ(owned.GetEtype(), kEtypeLine);
    EXPECT_EQ(g_log, std::vector<std::string>{"style"});
}

// A change that does not suit the record's kind is skipped but still answers 1, so the result does
// not tell whether anything changed. The pen has to be looked at.
TEST_F(RecordEdit, AttributeChangesByKind) {
    const LinAttr attr{9, 9, 9, 1, 2, 0};
    CQoDtbRecord line = Line({0, 0}, {1, 0});
    EXPECT_EQ(line.ChangeLineAttr(&attr), 1);
    EXPECT_EQ(line.GetPen(), 9);
    EXPECT_EQ(line.GetTipe(), 2);
    CQoDtbRecord text = Text("A");
    EXPECT_EQ(text.ChangeLineAttr(&attr), 1);
    EXPECT_NE(text.GetPen(), 9);
    // None of these values is 9, so if point attributes leaked into the line's pen the check below
    // would catch it.
    const PntAttr point{4, 5, 6};
    EXPECT_EQ(line.ChangePointAttr(&point), 1);
    EXPECT_EQ(line.GetPen(), 9);
}

TEST_F(RecordEdit, MarkingUsedStyles) {
    CStyleFig fig;
    CQoDtbRecord text = Text("A", 3);
    // A record marks through its figure: one of none marks nothing.
    EXPECT_EQ(text.SetUseStyle(&fig.styles), 1);
    EXPECT_EQ(fig.styles.GetStyle(std::uint16_t(3))->GetUsedCount(), 0u);
    // The same call that left the count at 0 now raises it to 1; the figure is the only thing that
    // changed.
    text.SetFig(&fig);
    EXPECT_EQ(text.SetUseStyle(&fig.styles), 1);
    EXPECT_EQ(fig.styles.GetStyle(std::uint16_t(3))->GetUsedCount(), 1u);

    CQoTipInfoCtrl tips;
    CQoTipInfo shape;
    shape.SetName("T");
    // A failed insertion must stop the test, because the result of GetTipInfo(20) is dereferenced
    // further down.
    ASSERT_GE(tips.Add(shape, 20), 0);
    CQoDtbRecord line = Line({0, 0}, {1, 0}, 20, 20);
    line.SetFig(&fig);
    EXPECT_EQ(line.SetUseStyle(&tips), 1);
    EXPECT_EQ(tips.GetTipInfo(20)->IsUsed(), 1);
    // A text has no line-end shapes: a missing shape is skipped.
    EXPECT_EQ(text.SetUseStyle(&tips), 1);
}

// The checks on line build on one another: each step starts from the ends the previous one left,
// so reordering them changes the expected coordinates.
TEST_F(RecordEdit, TurnAndTips) {
    CQoDtbRecord line = Line({0, 0}, {2, 0});
    EXPECT_EQ(line.Turn(), 1);
    ExpectLine(line, {{2, 0}, {0, 0}});
    CQoDtbRecord poly = Poly({{0, 0}, {1, 0}, {1, 3}});
    EXPECT_EQ(poly.Turn(), 1);
    // Turning reverses the points, so the former last point (1, 3) is now first.
    EXPECT_EQ(Points(poly)[0].y, 3);
    EXPECT_EQ(Text("A").Turn(), 0);

    const DPoint s{-1, 0};
    // A null pointer leaves that end as it is. Here only the start moves, and in the Extend call
    // below only the end does, which leaves a line of zero length that is accepted.
    EXPECT_EQ(line.SetTipPoint(&s, nullptr), 1);
    ExpectLine(line, {{-1, 0}, {0, 0}});
    EXPECT_EQ(line.Extend(nullptr, &s), 1);
    ExpectLine(line, {{-1, 0}, {-1, 0}});
    CQoDtbRecord text = Text("A");
    EXPECT_EQ(text.SetTipPoint(&s, &s), 0);
}

TEST_F(RecordEdit, DivideAtAPointKeepsTheShapes) {
    CQoDtbRecord line = Line({0, 0}, {3, 0}, 1, 2);
    CQoDtbRecord a;
    CQoDtbRecord b;
    const DPoint p{1, 0};
    EXPECT_EQ(line.Divide(&p, &a, &b), 1);
    ExpectLine(a, {{0, 0}, {1, 0}});
    ExpectLine(b, {{1, 0}, {3, 0}});
    EXPECT_EQ(a.GetTips(), 1);
    // Dividing at a point leaves the end shape 2 on the first piece even though that end is new.
    // Cutting a range out, tested below, sets the shapes at the cut to 0 instead.
    EXPECT_EQ(a.GetTipe(), 2);
    EXPECT_EQ(b.GetPen(), kAttr.Pen);
    // A point beside the line divides nothing and gives 0, as does a record that has no course to
    // divide, such as a text.
    const DPoint off{1, 1};
    EXPECT_EQ(line.Divide(&off, &a, &b), 0);
    CQoDtbRecord text = Text("A");
    EXPECT_EQ(text.Divide(&p, &a, &b), 0);
}

TEST_F(RecordEdit, CuttingARangeOut) {
    struct Case {
        const char* name;
        DtLine range;
        int result;
        DtLine first;
        int firstTips, firstTipe;
        DtLine second;
        int secondTips, secondTipe;
    };
    // The result is the number of pieces left. Outer ends keep their shapes (1 at the start, 2 at
    // the end) and ends made by the cut get 0. If only one piece remains it goes to the first
    // output, even when it is the rear part, as in "the start".
    const Case cases[] = {
        {"middle third", {{1, 0}, {2, 0}}, 2, {{0, 0}, {1, 0}}, 1, 0, {{2, 0}, {3, 0}}, 0, 2},
        {"the end", {{2, 0}, {3, 0}}, 1, {{0, 0}, {2, 0}}, 1, 0, {}, 0, 0},
        {"the start", {{0, 0}, {1, 0}}, 1, {{1, 0}, {3, 0}}, 0, 2, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQoDtbRecord line = Line({0, 0}, {3, 0}, 1, 2);
        CQoDtbRecord a;
        CQoDtbRecord b;
        EXPECT_EQ(line.Divide(Line(c.range.Start, c.range.End), &a, &b), c.result);
        ExpectLine(a, c.first);
        EXPECT_EQ(a.GetTips(), c.firstTips);
        EXPECT_EQ(a.GetTipe(), c.firstTipe);
        if (c.result < 2) continue;
        ExpectLine(b, c.second);
        EXPECT_EQ(b.GetTips(), c.secondTips);
        EXPECT_EQ(b.GetTipe(), c.secondTipe);
    }

    // Cutting the first quarter from a full circle leaves a single arc, not two pieces. Both of
    // its ends come from the cut, so the shapes 3 and 4 are dropped, and the full-circle bit must
    // go too.
    CQoDtbRecord circle = Arc(DtArc{{0, 0}, 1, 0, 360, kDtFull});
    circle.SetTip(3, 4);
    CQoDtbRecord a;
    CQoDtbRecord b;
    EXPECT_EQ(circle.Divide(Arc(DtArc{{0, 0}, 1, 0, 90, 0}), &a, &b), 1);
    ASSERT_EQ(a.GetEtype(), kEtypeArc);
    EXPECT_EQ(a.GetDtArc()->Condition & kDtFull, 0);
    EXPECT_EQ(a.GetTips(), 0);
    EXPECT_EQ(a.GetTipe(), 0);

    // With a process the pieces come from its divisions at the cut's ends.
    CQoDtbRecord owned = Line({0, 0}, {3, 0}, 1, 2);
    owned.SetEntityProc("CTestEditProc", nullptr, 0);
    EXPECT_EQ(owned.Divide(Line({1, 0}, {2, 0}), &a, &b), 2);
    // One division for each end of the range, at (1, 0) and (2, 0). The part between them is
    // discarded and the outer pieces are handed back.
    EXPECT_EQ(g_log, (std::vector<std::string>{"divide", "divide"}));
    ExpectLine(a, {{0, 0}, {1, 0}});
    ExpectLine(b, {{2, 0}, {3, 0}});
}

// In these Bind calls a third argument of 1 forbids reversing a part, and a fourth of 1 demands
// matching attributes.
TEST_F(RecordEdit, Joining) {
    CQoDtbRecord result;
    EXPECT_EQ(result.Bind(Line({0, 0}, {1, 0}), Line({1, 0}, {2, 0}, 0, 0, 2), 0, 1), 0);

    // The shapes at the outer ends go to the result; those at the joint are dropped.
    EXPECT_EQ(result.Bind(Line({0, 0}, {1, 0}, 5, 6), Line({1, 0}, {2, 0}, 6, 7), 0, 1), 1);
    ExpectLine(result, {{0, 0}, {2, 0}});
    EXPECT_EQ(result.GetTips(), 5);
    EXPECT_EQ(result.GetTipe(), 7);
    // Different shapes at the joint refuse an attribute-checked join.
    EXPECT_EQ(result.Bind(Line({0, 0}, {1, 0}, 0, 6), Line({1, 0}, {2, 0}, 5, 0), 0, 1), 0);
    CQoDtbRecord other = Line({1, 0}, {2, 0});
    other.SetPen(8);
    EXPECT_EQ(result.Bind(Line({0, 0}, {1, 0}), other, 0, 1), 0);
    // The same pair with pens that differ, refused just above, joins once the attribute check is
    // off.
    EXPECT_EQ(result.Bind(Line({0, 0}, {1, 0}), other, 0, 0), 1);

    // A line after a polyline's end, and one that runs on along its last segment.
    EXPECT_EQ(result.Bind(Poly({{0, 0}, {1, 0}, {1, 1}}), Line({1, 1}, {2, 2}), 0, 1), 1);
    EXPECT_EQ(Points(result).size(), 4u);
    // The line is given first but belongs after the polyline's end. It continues the segment from
    // (1, 0) to (1, 1) straight on, so the joint is dropped: three points remain, ending at (1,
    // 3), where the join above kept all four.
    EXPECT_EQ(result.Bind(Line({1, 1}, {1, 3}), Poly({{0, 0}, {1, 0}, {1, 1}}), 0, 1), 1);
    ASSERT_EQ(result.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(Points(result).size(), 3u);
    EXPECT_EQ(Points(result)[2].y, 3);

    // Two polylines meeting at their starts join only when reversing is allowed.
    const CQoDtbRecord p1 = Poly({{0, 0}, {1, 0}});
    const CQoDtbRecord p2 = Poly({{0, 0}, {0, 1}});
    EXPECT_EQ(result.Bind(p1, p2, 1, 1), 0);
    // The first polyline is reversed, giving (1, 0), (0, 0), (0, 1), with the shared start kept
    // once.
    EXPECT_EQ(result.Bind(p1, p2, 0, 1), 1);
    const std::vector<DPoint> joined = Points(result);
    ASSERT_EQ(joined.size(), 3u);
    EXPECT_EQ(joined[0].x, 1);
    EXPECT_EQ(joined[2].y, 1);

    EXPECT_EQ(result.Bind(Text("A"), Text("A"), 0, 1), 1);
    EXPECT_EQ(result.Bind(Text("A"), Text("B"), 0, 1), 0);
}

// Repair turns a degenerate shape into the simpler kind it amounts to and answers 1. A record that
// needs no change of kind answers 0 and keeps its kind.
TEST_F(RecordEdit, Repair) {
    struct Case {
        const char* name;
        CQoDtbRecord rec;
        int result;
        int kind;
    };
    std::vector<Case> cases;
    cases.push_back({"line of one point", Line({1, 1}, {1, 1}), 1, kEtypePoint});
    cases.push_back({"proper line", Line({1, 1}, {2, 1}), 0, kEtypeLine});
    cases.push_back({"arc of radius 0", Arc(DtArc{{4, 5}, 0, 0, 90, 0}), 1, kEtypePoint});
    cases.push_back({"full circle", Arc(DtArc{{4, 5}, 1, 0, 360, kDtFull}), 0, kEtypeArc});
    cases.push_back(
        {"circular ellipse", Ellipse(DtEllipse{{0, 0}, 2, 2, 30, 0, 90, 0}), 1, kEtypeArc});
    cases.push_back({"flat ellipse", Ellipse(DtEllipse{{0, 0}, 2, 0, 0, 0, 90, 0}), 1, kEtypeLine});
    cases.push_back(
        {"proper ellipse", Ellipse(DtEllipse{{0, 0}, 2, 1, 0, 0, 90, 0}), 0, kEtypeEllipse});
    cases.push_back({"polyline of one point", Poly({{3, 3}}), 1, kEtypePoint});
    cases.push_back({"polyline of two equal points", Poly({{3, 3}, {3, 3}}), 1, kEtypePoint});
    // Unlike two equal points, three equal points are left as a polyline with result 0.
    cases.push_back(
        {"polyline of three points", Poly({{3, 3}, {3, 3}, {3, 3}}), 0, kEtypePolyLine});
    for (Case& c : cases) {
        EXPECT_EQ(c.rec.Repair(), c.result) << c.name;
        EXPECT_EQ(c.rec.GetEtype(), c.kind) << c.name;
        // A point made from another shape takes over its pen and colour and gets point style 0.
        if (c.kind == kEtypePoint) {
            EXPECT_EQ(c.rec.GetPen(), kAttr.Pen) << c.name;
            EXPECT_EQ(c.rec.GetColorNo(), kAttr.ColorNo) << c.name;
            EXPECT_EQ(c.rec.GetPointStyle(), 0) << c.name;
        }
    }
    CQoDtbRecord line = Line({1, 1}, {1, 1});
    line.Repair();
    EXPECT_EQ(DPoint(*line.GetDtPoint()).x, 1);

    // A circular ellipse keeps its tips: its angles turn with its rotation.
    CQoDtbRecord circ = Ellipse(DtEllipse{{0, 0}, 2, 2, 30, 0, 90, 0});
    circ.Repair();
    EXPECT_NEAR(circ.GetDtArc()->As, 30, 1e-12);
    EXPECT_NEAR(circ.GetDtArc()->Ae, 120, 1e-12);
    EXPECT_EQ(circ.GetLineAttr()->Pen, kAttr.Pen);

    // The flat ellipse from 0 to 90 degrees on its long axis: from (2, 0) to the centre.
    CQoDtbRecord flat = Ellipse(DtEllipse{{0, 0}, 2, 0, 0, 0, 90, 0});
    flat.Repair();
    ExpectLine(flat, {{2, 0}, {0, 0}});
    // From 90 to 270 it passes the far end of the axis at 180 degrees.
    CQoDtbRecord far = Ellipse(DtEllipse{{0, 0}, 2, 0, 90, 90, 270, 0});
    far.Repair();
    ExpectLine(far, {{0, 0}, {0, -2}});
}

// Normalize answers 0 when the record holds nothing worth keeping and 1 when it is usable,
// possibly after being rewritten. It is stricter than Repair, which turns a line of zero length
// into a point and answers 1 where Normalize answers 0.
TEST_F(RecordEdit, Normalize) {
    CQoDtbRecord empty = Text("");
    EXPECT_EQ(empty.Normalize(), 0);
    CQoDtbRecord text = Text("A");
    EXPECT_EQ(text.Normalize(), 1);
    CQoDtbRecord zeroArc = Arc(DtArc{{0, 0}, 0, 0, 90, 0});
    EXPECT_EQ(zeroArc.Normalize(), 0);
    // Angles are brought back into one turn: the start 370 becomes 10.
    CQoDtbRecord arc = Arc(DtArc{{0, 0}, 1, 370, 450, 0});
    EXPECT_EQ(arc.Normalize(), 1);
    EXPECT_NEAR(arc.GetDtArc()->As, 10, 1e-12);
    // Equal angles without the full-circle bit describe an arc of no length, which is refused.
    CQoDtbRecord emptyArc = Arc(DtArc{{0, 0}, 1, 10, 10, 0});
    EXPECT_EQ(emptyArc.Normalize(), 0);
    CQoDtbRecord circ = Ellipse(DtEllipse{{0, 0}, 2, 2, 30, 0, 90, 0});
    EXPECT_EQ(circ.Normalize(), 1);
    EXPECT_EQ(circ.GetEtype(), kEtypeArc);
    // The repeated point is dropped, leaving two. In the next case the same step leaves a single
    // point, which is no polyline, so the answer is 0.
    CQoDtbRecord poly = Poly({{0, 0}, {0, 0}, {1, 0}});
    EXPECT_EQ(poly.Normalize(), 1);
    EXPECT_EQ(Points(poly).size(), 2u);
    CQoDtbRecord dot = Poly({{0, 0}, {0, 0}});
    EXPECT_EQ(dot.Normalize(), 0);
    EXPECT_EQ(Line({0, 0}, {0, 0}).Normalize(), 0);
    CQoDtbRecord node;
    node.SetEtype(kEtypeNode);
    EXPECT_EQ(node.Normalize(), 1);
}

}  // namespace
