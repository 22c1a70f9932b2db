#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_views_testing.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

// A main process that refuses every update of its records.
class CTestDrawRefuseProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestDrawRefuseProc)

public:
    int DtbUpdate(CQoDtbRecord*) override { return 0; }
};
VT_IMPLEMENT_DYNCREATE(CTestDrawRefuseProc, CQoEntityProc)
static CQoEntityProcRuntime g_drawRefuse(VT_RUNTIME_CLASS(CTestDrawRefuseProc));

namespace {

class DrawFig : public CQoFig {
public:
    DrawFig() : CQoFig(NoControllers{}, DefaultFigServices()), settings(this) {
        m_pDtbCtrl = &dtbCtrl;
        m_pFigInt = &settings;
        dtbCtrl.SetFig(this);
    }
    ~DrawFig() {
        m_pDtbCtrl = nullptr;
        m_pFigInt = nullptr;
    }
    DtbViews* GetDtbViews() const override { return withViews ? &views : nullptr; }
    bool withViews = true;
    CQoDtbCtrl dtbCtrl;
    CQoFigInt settings;
    mutable RecordingDtbViews views;
};

class DtbDraw : public ::testing::Test {
protected:
    void SetUp() override {
        no = ctrl.Create("STANDARD DTB");
        ColorInfo& info = *fig.settings.RefColorInfo();
        for (int i = 0; i < 16; ++i) {
            info.Pen[i].PenIndex = static_cast<std::int16_t>(100 + i);
            info.Pen[i].PenWidth = 0.25f * static_cast<float>(i);
            info.SysPen[i].SysPenIndex = static_cast<std::int16_t>(200 + i);
        }
    }

    std::uint32_t Line(int pen, int colour) {
        return static_cast<std::uint32_t>(ctrl.Write(
            no, 1, DtLine{{0, 0}, {1, 0}},
            LinAttr{static_cast<std::uint8_t>(pen), static_cast<std::uint16_t>(colour), 0, 0, 0, 0}));
    }
    std::uint32_t Union(int pen, int colour) {
        std::uint32_t n = 0;
        EXPECT_GT(ctrl.WriteUnionNodeBegin(no, 1, "u", pen, colour, 0, &n), 0);
        return n;
    }
    void End() { ctrl.WriteNodeEnd(no, -1); }
    std::vector<std::string>& Log() { return fig.views.log; }

    DrawFig fig;
    CQoDtbCtrl& ctrl = fig.dtbCtrl;
    int no = -1;
};

TEST_F(DtbDraw, ElementsInUnionsTakeTheUnionsColourAndPen) {
    struct Case {
        int pen;
        int colour;
        std::vector<std::string> calls;  // what the lock sets before the element is drawn
    };
    const Case cases[] = {
        {-1, 3, {"colour 2"}},                       // palette colour c - 1
        {4, 0, {"colour 104", "width 1.000000"}},    // colour 0: the pen's colour
        {-1, 0, {}},                                 // colour 0 without a pen: none
        {5, -1, {"width 1.250000"}},                 // a pen alone fixes the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const std::uint32_t u = Union(c.pen, c.colour);
        const std::uint32_t e = Line(1, 9);
        End();
        Log().clear();
        ASSERT_EQ(ctrl.DrawElem(no, e, 0), 1);
        std::vector<std::string> expected = c.calls;
        expected.push_back("draw 0:" + std::to_string(e) + " -1");
        EXPECT_EQ(Log(), expected);
        EXPECT_EQ(fig.views.lock, 0u);  // put back after the draw
        int a = 0;
        int pen = 0;
        int colour = 0;
        EXPECT_EQ(ctrl.GetFatherUnionInfo(no, e, &a, &pen, &colour, nullptr), 1);
        EXPECT_EQ(a, 0xFFFF);
        EXPECT_EQ(pen, c.pen);
        EXPECT_EQ(colour, c.colour);
        (void)u;
    }
}

// Writes and updates draw what changed, in the union's colour.
TEST_F(DtbDraw, ChangedElementsAreDrawn) {
    Log().clear();
    const std::uint32_t u = Union(-1, 3);
    const std::uint32_t e = Line(1, 9);
    End();
    const std::string line = "draw 0:" + std::to_string(e) + " -1";
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw 0:" + std::to_string(u) + " -1", "colour 2",
                                               line}));
    CQoDtbRecord rec;
    ctrl.Read(no, e, &rec);
    Log().clear();
    ASSERT_EQ(ctrl.Update(rec), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw 0:" + std::to_string(e) + " 65536", "colour 2",
                                               line}));
}

// Without a view to draw on, writes, updates and deletions draw nothing, and the unions'
// colours are not looked up for them.
TEST_F(DtbDraw, NothingIsDrawnWithoutAView) {
    fig.views.none = true;
    Log().clear();
    Union(-1, 3);
    const std::uint32_t e = Line(1, 9);
    End();
    CQoDtbRecord rec;
    ctrl.Read(no, e, &rec);
    ASSERT_EQ(ctrl.Update(rec), 1);
    EXPECT_EQ(ctrl.DrawElem(no, e, 0), 1);
    ASSERT_EQ(ctrl.Delete(rec), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

// An update erases the record first when it is geometry or has a process to draw it, and
// draws it again after, also when its process refused the update.
TEST_F(DtbDraw, UpdatesEraseWhatIsDrawnAndDrawWhatIsRefused) {
    ASSERT_EQ(qoGetEntityProcRegistry().GetSuperEntityProc(), nullptr);
    const std::uint32_t e = Line(1, 9);
    const std::uint32_t node = static_cast<std::uint32_t>(ctrl.WriteNode(no, 1, "n", 0));
    const std::uint32_t owned =
        static_cast<std::uint32_t>(ctrl.WriteNode(no, 1, "p", kElemEntityProc, "CQoEntityProc"));
    const auto draw = [](std::uint32_t n, int colour) {
        return "draw 0:" + std::to_string(n) + " " + std::to_string(colour);
    };
    const struct {
        std::uint32_t n;
        const char* process;  // made the record's own before the update
        int result;
        std::vector<std::string> log;
    } cases[] = {
        {e, nullptr, 1, {draw(e, kDrawErase), draw(e, -1)}},
        {e, "CTestDrawRefuseProc", 0, {draw(e, kDrawErase), draw(e, -1)}},
        {node, nullptr, 1, {draw(node, -1)}},
        {owned, nullptr, 1, {draw(owned, kDrawErase), draw(owned, -1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CQoDtbRecord rec;
        ASSERT_GE(ctrl.Read(no, c.n, &rec), 0);
        if (c.process != nullptr) { ASSERT_EQ(rec.SetEntityProc(c.process, nullptr, 0), 1); }
        Log().clear();
        EXPECT_EQ(ctrl.Update(rec), c.result);
        EXPECT_EQ(Log(), c.log);
    }
    // A refused update left the line as it was stored.
    CQoDtbRecord stored;
    ASSERT_GE(ctrl.Read(no, e, &stored), 0);
    EXPECT_EQ(stored.GetEntityProcName(), nullptr);
}

TEST_F(DtbDraw, OuterUnionsWinAndLocksHold) {
    Union(2, 7);
    Union(3, 5);
    const std::uint32_t e = Line(1, 9);
    End();
    End();
    int pen = 0;
    int colour = 0;
    EXPECT_EQ(ctrl.GetFatherUnionInfo(no, e, nullptr, &pen, &colour, nullptr), 1);
    EXPECT_EQ(pen, 2);
    EXPECT_EQ(colour, 7);
    const std::uint32_t father = ctrl.GetPtr(no)->GetCPtr(e)->First.Rec.Link.Father;

    // The figure's draw mask admits every colour and pen while the union lock holds.
    ElemMask& mask = *reinterpret_cast<ElemMask*>(fig.settings.RefDrawInfo()->ElemMask);
    std::memset(&mask, 0, sizeof mask);
    std::uint32_t old = 0;
    ElemMask saved{};
    Log().clear();
    EXPECT_EQ(ctrl.LockUnionInfo(no, father, &old, &saved), kDrawLockColor | kDrawLockWidth);
    EXPECT_EQ(Log(), (std::vector<std::string>{"colour 6", "width 0.500000"}));
    EXPECT_EQ(fig.views.lock, kDrawLockColor | kDrawLockWidth);
    EXPECT_EQ(mask.ColorNo[7], 0xFFFFFFFFu);
    EXPECT_EQ(mask.Pen[0], 0xFFFFFFFFu);
    ctrl.UnlockUnionInfo(old, &saved);
    EXPECT_EQ(fig.views.lock, 0u);
    EXPECT_EQ(mask.ColorNo[7], 0u);

    // A lock holding both already: nothing applies. Drawing by kind: no colour.
    fig.views.lock = kDrawLockColor | kDrawLockWidth;
    EXPECT_EQ(ctrl.LockUnionInfo(no, father, &old, &saved), 0u);
    fig.views.lock = 0;
    fig.views.typeMode = 1;
    Log().clear();
    EXPECT_EQ(ctrl.LockUnionInfo(no, father, &old, &saved), kDrawLockWidth);
    EXPECT_EQ(Log(), (std::vector<std::string>{"width 0.500000"}));
    EXPECT_EQ(ctrl.GetFatherUnionInfo(no, Line(1, 1), nullptr, &pen, &colour, nullptr), 0);
    EXPECT_EQ(pen, -1);
}

TEST_F(DtbDraw, StoppedAndHiddenDatabases) {
    const std::uint32_t e = Line(1, 0);
    ctrl.StopDisplay(no);
    Log().clear();
    EXPECT_EQ(ctrl.DrawElem(no, e, 0), 1);
    EXPECT_TRUE(Log().empty());
    ctrl.StartDisplay(no);
    ctrl.SetCondition(no, ctrl.GetCondition(no) | kDtbHidden);
    EXPECT_EQ(ctrl.DrawElem(no, e, 0), 0);
    EXPECT_EQ(ctrl.DrawElem(99, e, 0), 1);
    CQoDtbRecord rec;
    ctrl.Read(no, e, &rec);
    EXPECT_EQ(ctrl.DrawElem(rec), 0);
    ctrl.SetCondition(no, ctrl.GetCondition(no) & ~kDtbHidden);
    Log().clear();
    EXPECT_EQ(ctrl.DrawElem(rec), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"record " + std::to_string(e) + " -1"}));
    // A database that ignores the draw mask switches it off again after the draw.
    ctrl.SetCondition(no, ctrl.GetCondition(no) | kDtbNoDrawMask);
    ctrl.DrawElem(no, e, 0);
    EXPECT_EQ(fig.views.ignoring, 0);
}

TEST_F(DtbDraw, RecordWalksOverDatabasesFollowEachDatabasesDrawMaskSetting) {
    const int other = ctrl.Create("OTHER DTB");
    Line(1, 1);
    ctrl.Write(other, 1, DtLine{{0, 0}, {2, 0}}, LinAttr{1, 1, 0, 0, 0, 0});
    ctrl.SetCondition(other, ctrl.GetCondition(other) | kDtbNoDrawMask);
    struct Seen {
        RecordingDtbViews* views;
        std::vector<std::pair<int, int>> ignoring;  // database, the views' setting
    } seen{&fig.views, {}};
    const DtbLoopProc visit = [](std::uint32_t, CQoDtb* dtb, std::uint32_t, const DtbRecord*,
                                 long data) {
        auto* s = reinterpret_cast<Seen*>(data);
        s->ignoring.emplace_back(dtb->GetDtbNo(), s->views->ignoring);
        return 0;
    };
    fig.views.ignoring = 1;  // an enclosing pass draws past the mask
    EXPECT_EQ(ctrl.DtbLoopPtr(0, 0, 0xFFFF, visit, reinterpret_cast<long>(&seen)), 0);
    EXPECT_EQ(seen.ignoring, (std::vector<std::pair<int, int>>{{no, 0}, {other, 1}}));
    EXPECT_EQ(fig.views.ignoring, 1);
}

TEST_F(DtbDraw, ColourIndexes) {
    const std::uint32_t own = Line(3, 5);
    const std::uint32_t byPen = Line(3, 0);
    CQoDtbRecord poly;
    const DPoint points[] = {{0, 0}, {1, 1}};
    const DtPolyLine pl{2, const_cast<DPoint*>(points), 0};
    const LinAttr attr{1, 1, 0, 0, 0, 0};
    ctrl.Write(no, 1, pl, attr);
    CQoDtbRecord rec;
    ctrl.Read(no, own, &rec);
    EXPECT_EQ(ctrl.GetColorIndex(&rec, -1), 4);
    ctrl.Read(no, byPen, &rec);
    EXPECT_EQ(ctrl.GetColorIndex(&rec, -1), 103);
    ctrl.Read(no, 3, &rec);
    EXPECT_EQ(ctrl.GetColorIndex(&rec, -1), -1);  // polylines have no colour of their own
    EXPECT_EQ(ctrl.GetColorIndex(static_cast<const DtbRecord*>(nullptr), no), -1);
    EXPECT_EQ(ctrl.GetColorIndex(static_cast<const DtbRecord*>(nullptr), 42), -2);
    ctrl.GetPtr(no)->SetColorNo(0x10006);  // system pen 6
    EXPECT_EQ(ctrl.GetColorIndex(&rec, -1), 206);
    ctrl.GetPtr(no)->SetColorNo(-2);
    EXPECT_EQ(ctrl.GetColorIndex(&rec, -1), -2);
    CQoDtbCtrl bare;
    const int other = bare.Create("STANDARD DTB");
    EXPECT_EQ(bare.GetColorIndex(rec.GetDtbRecordPtr(), other), -2);  // no settings
}

TEST_F(DtbDraw, OverlaysDrawOverTheElementsTheyShow) {
    const std::uint32_t e = Line(2, 0);
    auto* temp = new CQoDtbTemp("WORK DTB 0");
    temp->SetCondition(0x106);
    temp->SetColorNo(7);
    temp->SetOrder(4);
    const int t = ctrl.Add(temp);
    ASSERT_GE(t, 32);
    ASSERT_EQ(temp->GetDtbCtrl(), &ctrl);
    Log().clear();
    ASSERT_EQ(temp->Write(no, static_cast<int>(e), 0), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin", "draw 0:" + std::to_string(e) + " 7", "end"}));
    EXPECT_EQ(ctrl.GetDrawElemColor(no, e), 7);
    EXPECT_EQ(ctrl.GetDrawElemColor(no, 99), -1);

    Log().clear();
    ctrl.DrawElem(no, e, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw 0:" + std::to_string(e) + " -1", "begin",
                                               "draw 0:" + std::to_string(e) + " 7", "end"}));

    // An overlay of colour -1 draws the element in its own colour: pen 2's.
    temp->SetColorNo(-1);
    EXPECT_EQ(ctrl.GetDrawElemColor(no, e), 102);
    // A hidden overlay shows nothing.
    temp->SetCondition(temp->GetCondition() | kDtbHidden);
    EXPECT_EQ(ctrl.GetDrawElemColor(no, e), -1);
}

TEST_F(DtbDraw, OverlaysEraseAndStandForTheirNodes) {
    std::uint32_t g = 0;
    ASSERT_GT(ctrl.WriteNodeBegin(no, 1, "BaseModule::Group::G", 0, &g), 0);
    const std::uint32_t inside = Line(1, 0);
    End();
    auto* temp = new CQoDtbTemp("WORK DTB 0");
    temp->SetCondition(0x106);
    temp->SetColorNo(7);
    temp->SetOrder(4);
    const int t = ctrl.Add(temp);
    temp->Write(no, static_cast<int>(g), 0);  // the overlay shows the whole group
    CQoDtbRecord mine;
    const DtLine line{{0, 0}, {5, 0}};
    mine.SetDtLine(&line);
    const long own = temp->Write(&mine, -1, 0, 0);
    const std::string group = std::to_string(g);

    // An element inside the group is shown by the group's entry.
    Log().clear();
    EXPECT_EQ(temp->DrawLink(no, static_cast<int>(inside), 0), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin", "draw 0:" + group + " 7", "end"}));

    // Erasing: own records in the background, then the shown elements in their own colours.
    Log().clear();
    ASSERT_EQ(temp->Erase(), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "begin", "draw " + std::to_string(t) + ":" + std::to_string(own) + " 65536",
                         "flush", "draw 0:" + group + " -1", "end", "reset"}));
    // Without the figure's views nothing is drawn, but erasing is no failure.
    fig.withViews = false;
    Log().clear();
    EXPECT_EQ(temp->Erase(), 1);
    EXPECT_EQ(temp->Draw(0), 0);
    EXPECT_TRUE(Log().empty());
}

}  // namespace

namespace {

// A record draws itself through its controller, in the database's colour, or in a colour
// of its own on the figure's views; unbound it draws nothing.
TEST_F(DtbDraw, RecordsDrawThemselves) {
    const std::uint32_t e = Line(1, 9);
    CQoDtbRecord rec;
    ASSERT_GE(ctrl.Read(no, e, &rec), 0);
    Log().clear();
    EXPECT_EQ(rec.Draw(), 1);
    EXPECT_EQ(rec.Draw(7), 1);
    const std::string drawn = "record " + std::to_string(e) + " ";
    EXPECT_EQ(Log(), (std::vector<std::string>{drawn + std::to_string(ctrl.GetPtr(no)->GetColorNo()),
                                               drawn + "7"}));
    CQoDtbRecord loose;
    EXPECT_EQ(loose.Draw(), 0);
    EXPECT_EQ(loose.Draw(7), 0);
}

// Destroying a database drops the views' caches of its records; destroying all, every one.
TEST_F(DtbDraw, DestroyedDatabasesDropTheirDisplayCaches) {
    const int other = ctrl.Create("OTHER DTB");
    ASSERT_EQ(ctrl.Destroy(other), 1);
    ASSERT_EQ(ctrl.Destroy(-1), 1);
    EXPECT_EQ(fig.views.droppedCaches, (std::vector<int>{other, -1}));
}

// A record's name is its process's; whether it may be stretched its process's answer
// unless its condition forbids a parametric move.
TEST_F(DtbDraw, NamesAndStretchingComeFromTheProcess) {
    CQoDtbRecord rec;
    ASSERT_GE(ctrl.Read(no, Line(1, 9), &rec), 0);
    EXPECT_STREQ(rec.GetName(), "線");
    EXPECT_EQ(rec.CanParm(), 1);
    rec.ConditionON(kElemNoParm);
    EXPECT_EQ(rec.CanParm(), 0);
    CQoDtbRecord circle;
    const DtArc full{{0, 0}, 1, 0, 360, kDtFull};
    circle.SetDtArc(&full);
    EXPECT_EQ(circle.CanParm(), 0);
    EXPECT_STREQ(circle.GetName(), "円");
}

}  // namespace
