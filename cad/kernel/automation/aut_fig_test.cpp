// The figure objects and the flat interface as a host drives them: figures by number,
// objects only through GetIDsOfNames and Invoke.
#include "cad/kernel/automation/aut_fig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/message_sink.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// WriteLine puts these attributes on its lines. The tests compare end points, counts and drawn
// records and don't read these values back.
constexpr LinAttr kAttr{1, 2, 0, 0, 0, 0};

// Declared here because SaveAndLoadRoundTripWithReadOnlyBit uses it before its body appears. The
// unnamed namespace blocks of one source file are the same namespace, so the later definition is
// this very function.
std::string FileBytes(const std::string& path);

// A numbered figure of the manager, destroyed at the end.
struct AutFig : ::testing::Test {
    // A fatal assertion here skips the test body, yet GoogleTest still runs TearDown, which then
    // passes on whatever number qoFigCreate returned.
    void SetUp() override {
        no = qoFigCreate();
        ASSERT_GE(no, 0);
        fig = qoGetFigManager().GetFig(no);
        ASSERT_NE(fig, nullptr);
    }
    void TearDown() override { qoFigDestroy(no); }
    // Asks for the dispatch object anew on each call and takes over its reference. Two such
    // objects over one number give the same GetIdent, so tests compare objects by that and not by
    // pointer.
    DispatchHost Figure() { return DispatchHost::Owning(qoGetFigDispatch(no)); }
    // Writes a line from (0, 0) to (x2, y2) straight into the kernel's database, past the
    // automation objects. The result is the record number that StoredLine and ReadRecord take; the
    // tests treat a value above 0 as success.
    int WriteLine(double x2, double y2) {
        return static_cast<int>(fig->GetDtbCtrl()->Write(0, 1, DtLine{{0, 0}, {x2, y2}}, kAttr));
    }
    int WriteText(const char* text) {
        CQoDtbRecord rec;
        ChrInfo info{};
        info.Height = info.Width = 3;
        const DPoint base{1, 1};
        rec.SetDtChar(&base, &info, 0);
        rec.SetDtCharString(text);
        rec.SetLayNo(0xFFFF);  // no layer of its own: shown whatever the layers say
        return static_cast<int>(fig->GetDtbCtrl()->Write(0, &rec));
    }
    // Reads the record from the kernel and not through the host objects, so a change made by a
    // host is checked where it is stored. EXPECT is used because the ASSERT macros return without
    // a value and can't stand in a function that returns a line.
    DtLine StoredLine(int n) {
        CQoDtbRecord rec;
        EXPECT_GE(fig->GetDtbCtrl()->Read(0, static_cast<std::uint32_t>(n), &rec), 0);
        DtLine l{};
        rec.GetDtLine(&l);
        return l;
    }

    int no = -1;
    CQoFig* fig = nullptr;
};

// A host may keep the numbers it once got from GetIDsOfNames, so a member that moves in its table
// breaks such a host even though its name still resolves. Number 0 is the standard default member
// and answers with the class name here.
TEST_F(AutFig, MembersStandAtTheirTablePositions) {
    DispatchHost f = Figure();
    const std::pair<const char*, DISPID> members[] = {
        {"ObjTypeName", 1}, {"qoFigInt", 2},  {"qoExtraDataCtrl", 10}, {"lock", 11},
        {"MakeImage", 16},  {"DoUndo", 21},   {"Copy", 25},
    };
    for (const auto& [name, id] : members) EXPECT_EQ(f.Id(name), id) << name;
    EXPECT_EQ(f.GetText(0), "AutQoFig");
    DispatchHost settings = f.Object("qoFigInt");
    EXPECT_EQ(settings.Id("TipSize"), 17);
    DispatchHost info = settings.Object("FigInfo");
    EXPECT_EQ(info.Id("Area"), 1);
    EXPECT_EQ(info.Id("ObjTypeName"), 2);
    EXPECT_EQ(info.Id("Note"), 11);
    EXPECT_EQ(info.GetText(0), "AutQoFigInfo");
    for (const char* name : {"AutQoFig", "AutQoFigInt", "AutQoFigInfo", "AutQoFigManager", "AutQoConverter"}) {
        DispatchHost made = MakeByName(name);
        ASSERT_NE(made.get(), nullptr) << name;
        EXPECT_EQ(made.GetString("ObjTypeName"), name);
    }
}

// The road of a client: figure, element databases, a record, its line, a new end, the
// update, all inside one undo block of the figure object.
TEST_F(AutFig, RoadOfAClientInOneUndoBlock) {
    const int line = WriteLine(10, 5);
    ASSERT_GT(line, 0);
    DispatchHost f = Figure();
    // The line is written before the reset, so the history afterwards holds just the block opened
    // below and GetUndoCount can be compared with exactly 1.
    f.Bool("UndoReset");
    ASSERT_TRUE(f.Bool("UndoBegin", {Str("move end")}));
    DispatchHost dtbs = f.Object("qoDtbCtrl");
    // The host passes -1 as the database where WriteLine passed 0 to the kernel, and still reaches
    // the same record.
    DispatchHost rec = dtbs.Object("ReadRecord", {I4(-1), I4(line)});
    DispatchHost data = rec.Object("Data");
    // End is an object over the record's own data: x and y put into it travel with rec into
    // UpdateRecord, without End being put back into data first.
    DispatchHost end = data.Object("End");
    end.Put("x", {R8(50)});
    end.Put("y", {R8(-4)});
    EXPECT_EQ(dtbs.I4("UpdateRecord", {I4(-1), I4(line), Obj(rec.get())}), 1);
    EXPECT_TRUE(f.Bool("UndoEnd"));

    EXPECT_EQ(StoredLine(line).End.x, 50);
    EXPECT_EQ(f.I4("GetUndoCount"), 1);
    EXPECT_EQ(f.I4("GetUndoPosition"), 1);
    EXPECT_EQ(f.Text("GetUndoLabel", {I4(0)}), "move end");
    // DoUndo takes a position to go to, not a number of steps. With one block, position 0 is the
    // state before it (End at 10, 5) and position 1 the state after it (End.x at 50).
    EXPECT_TRUE(f.Bool("DoUndo", {I4(0)}));
    EXPECT_EQ(StoredLine(line).End.x, 10);
    EXPECT_EQ(StoredLine(line).End.y, 5);
    EXPECT_TRUE(f.Bool("DoUndo", {I4(1)}));
    EXPECT_EQ(StoredLine(line).End.x, 50);

    // The current position is no move; past the block count is refused.
    EXPECT_TRUE(f.Bool("DoUndo", {I4(f.I4("GetUndoPosition"))}));
    EXPECT_FALSE(f.Bool("DoUndo", {I4(f.I4("GetUndoCount") + 1)}));
    EXPECT_FALSE(f.Bool("DoUndo", {I4(-1)}));
    // Labels are numbered from 0, so the count itself is one past the last. Call returns the raw
    // VARIANT, which lets the test see a null BSTR as distinct from an empty text.
    VARIANT label = f.Call("GetUndoLabel", {I4(f.I4("GetUndoCount"))});
    EXPECT_EQ(label.vt, VT_BSTR);
    EXPECT_EQ(label.bstrVal, nullptr);
}

TEST_F(AutFig, UndoBlockRefusedWhileRecordingIsOff) {
    DispatchHost f = Figure();
    fig->GetUndoCtrl()->Enable(0);
    EXPECT_FALSE(f.Bool("UndoBegin", {Str("x")}));
    EXPECT_FALSE(f.Bool("UndoEnd"));
    fig->GetUndoCtrl()->Enable(1);
}

TEST_F(AutFig, StateFlagsPathAndIdentity) {
    DispatchHost f = Figure();
    f.Put("PathName", {Str("/tmp/図面.qfg")});
    EXPECT_EQ(f.GetString("PathName"), "/tmp/図面.qfg");
    f.Put("ReadOnly", {Bool(true)});
    EXPECT_TRUE(f.GetBool("ReadOnly"));
    EXPECT_NE(fig->IsReadOnly(), 0);
    f.Put("Modified", {Bool(false)});
    EXPECT_FALSE(f.GetBool("Modified"));
    EXPECT_EQ(f.I4("GetModifiedCount"), 0);
    // Two objects over the same numbered figure share an identity, while a figure object made by
    // name has one of its own.
    DispatchHost again = Figure();
    DispatchHost other = MakeByName("AutQoFig");
    EXPECT_EQ(f.I4("GetIdent"), again.I4("GetIdent"));
    EXPECT_NE(f.I4("GetIdent"), other.I4("GetIdent"));
}

// Copy needs a figure object and a part to copy. A mask of 0 is refused even with a proper figure,
// and an AutQoFigInt is refused even with a proper mask; the path still being empty after both
// shows that a refusal changes nothing.
TEST_F(AutFig, CopyTakesTheSelectedPartsOfAFigureObjectOnly) {
    DispatchHost f = Figure();
    DispatchHost source = MakeByName("AutQoFig");
    source.Put("PathName", {Str("/tmp/source.qfg")});
    DispatchHost notAFigure = MakeByName("AutQoFigInt");
    EXPECT_FALSE(f.Bool("Copy", {Obj(source.get()), I4(0)}));
    EXPECT_FALSE(f.Bool("Copy", {Obj(notAFigure.get()), I4(CQoFig::CopyPath)}));
    EXPECT_EQ(f.GetString("PathName"), "");
    EXPECT_TRUE(f.Bool("Copy", {Obj(source.get()), I4(CQoFig::CopyPath)}));
    EXPECT_EQ(f.GetString("PathName"), "/tmp/source.qfg");
}

TEST_F(AutFig, InformationBlockIsACopyUntilSetAttr) {
    DispatchHost settings = Figure().Object("qoFigInt");
    DispatchHost info = settings.Object("FigInfo");
    info.Put("ScaleNumerator", {I4(1)});
    info.Put("ScaleDenominator", {I4(50)});
    info.Put("FigrName", {Str("平面図")});
    // The host counts notes from 0 and the kernel's names count from 1, so index 4 is "Note[5]",
    // the last one. Index 5 is past the end: the put is dropped, and reading it later gives a null
    // BSTR.
    info.Put("Note", {I4(4), Str("備考5")});
    info.Put("Note", {I4(5), Str("lost")});
    DispatchHost area = info.Object("Area");
    EXPECT_EQ(area.GetString("ObjTypeName"), "AutQoDRect");
    // A denominator of 0 leaves the scale as it was.
    info.Put("ScaleDenominator", {I4(0)});
    info.Put("ScaleDenominator", {I4(50)});
    // The puts above changed just the information object. The figure's name stays empty until
    // SetAttr writes the block back.
    EXPECT_EQ(std::string(fig->GetFigInt()->GetFigInfoString("Name")), "");
    ASSERT_TRUE(settings.Bool("SetAttr", {Obj(info.get())}));
    EXPECT_EQ(std::string(fig->GetFigInt()->GetFigInfoString("Name")), "平面図");
    EXPECT_EQ(std::string(fig->GetFigInt()->GetFigInfoString("Note[5]")), "備考5");
    DispatchHost back = settings.Object("FigInfo");
    EXPECT_EQ(back.Text("Note", {I4(4)}), "備考5");
    VARIANT none = back.Call("Note", {I4(5)});
    EXPECT_EQ(none.vt, VT_BSTR);
    EXPECT_EQ(none.bstrVal, nullptr);
    EXPECT_EQ(back.GetI4("ScaleDenominator"), 50);
}

TEST_F(AutFig, GetAttrByNameIgnoringCaseAndSetAttrByClass) {
    DispatchHost settings = Figure().Object("qoFigInt");
    for (const char* name : {"autqocolorinfo", "AutQoLineAttr", "AutQoPntAttr", "AutQoChrInfo",
                             "AutQoChrAttr", "AutQoDimInfo", "AutQoFigInfo", "AutQoElemMask"}) {
        DispatchHost made = settings.Object("GetAttr", {Str(name)});
        ASSERT_NE(made.get(), nullptr) << name;
        // The first name in the list is in lower case on purpose: the lookup ignores case, but the
        // object must report its class in the class's own spelling.
        EXPECT_EQ(made.GetString("ObjTypeName"), name == std::string("autqocolorinfo") ? "AutQoColorInfo" : name);
    }
    // Each kind of record object goes to its own setting; the kernel's answer comes back.
    DispatchHost point = settings.Object("GetAttr", {Str("AutQoPntAttr")});
    point.Put("Pen", {I4(3)});
    EXPECT_TRUE(settings.Bool("SetAttr", {Obj(point.get())}));
    PntAttr stored{};
    fig->GetFigInt()->GetAttr(&stored);
    EXPECT_EQ(stored.Pen, 3);
    // Pen 3 is accepted and 99 is refused by the kernel. The false that comes back is the host's
    // sign that the value did not take.
    point.Put("Pen", {I4(99)});
    EXPECT_FALSE(settings.Bool("SetAttr", {Obj(point.get())}));
    DispatchHost colours = settings.Object("GetAttr", {Str("AutQoColorInfo")});
    EXPECT_TRUE(settings.Bool("SetAttr", {Obj(colours.get())}));
    // The grid is not among the names GetAttr knows, so the answer is an object VARIANT holding
    // null; the grid has its own pair, GetGridInfo and SetGridInfo.
    VARIANT grid = settings.Call("GetAttr", {Str("AutQoGrid")});
    EXPECT_EQ(grid.vt, VT_DISPATCH);
    EXPECT_EQ(grid.pdispVal, nullptr);
    // A valid automation object whose class matches no setting is refused, since SetAttr chooses
    // the setting by the object's class.
    DispatchHost other = MakeByName("AutPoint");
    EXPECT_FALSE(settings.Bool("SetAttr", {Obj(other.get())}));
}

// The one number a host sees is the length of the slanted edge: for a size of 3 by 2 it is the
// root of 3² + (2 / 2)² = 10, about 3.162. Writing a length scales the size and keeps its
// proportions, so writing back the value just read leaves 3 by 2, and twice that value makes the
// length 6.
TEST_F(AutFig, ArrowheadSizeReadsAsTheHalfWidthDiagonal) {
    DispatchHost settings = Figure().Object("qoFigInt");
    const DSize size{3, 2};
    ASSERT_TRUE(fig->GetTipInfoCtrl()->SetTipSize(&size, 0));
    EXPECT_NEAR(settings.GetR8("TipSize", {I4(0)}), std::sqrt(10.0), 1e-6);
    settings.Put("TipSize", {I4(0), R8(settings.GetR8("TipSize", {I4(0)}))});
    DSize kept{};
    fig->GetTipInfoCtrl()->GetTipSize(&kept);
    EXPECT_NEAR(kept.cx, 3, 1e-6);
    EXPECT_NEAR(kept.cy, 2, 1e-6);
    settings.Put("TipSize", {I4(0), R8(2 * std::sqrt(10.0))});
    fig->GetTipInfoCtrl()->GetTipSize(&kept);
    EXPECT_NEAR(kept.cx, 6, 1e-5);
    // An index without an arrowhead size reads as 0.
    EXPECT_EQ(settings.GetR8("TipSize", {I4(7)}), 0.0);
}

// Objects handed out over a figure of the manager answer with failure values once the
// manager has deleted the figure.
TEST(AutFigLifetime, ObjectsOverADestroyedFigureGiveFailureValues) {
    const int no = qoFigCreate();
    ASSERT_GE(no, 0);
    DispatchHost f = DispatchHost::Owning(qoGetFigDispatch(no));
    // The objects are fetched while the figure is alive, because the test is about references a
    // host still holds when the manager deletes it.
    DispatchHost settings = f.Object("qoFigInt");
    DispatchHost mask = settings.Object("qoElemMask");
    DispatchHost layers = f.Object("qoLayerCtrl");
    ASSERT_NE(layers.get(), nullptr);
    settings.Put("DrawMask", {I4(5)});
    EXPECT_EQ(settings.GetI4("DrawMask"), 5);
    // Shows that -9 is not the answer for a living figure, so the -9 expected after the deletion
    // means failure.
    EXPECT_NE(f.I4("GetModifiedCount"), -9);
    ASSERT_EQ(qoFigDestroy(no), 1);

    EXPECT_EQ(f.GetString("PathName"), "");
    EXPECT_EQ(f.I4("GetModifiedCount"), -9);
    VARIANT none = f.Call("qoFigInt");
    EXPECT_EQ(none.pdispVal, nullptr);
    EXPECT_FALSE(layers.Bool("Apply", {I4(1)}));
    // Failure values differ by member: the count of layers gives -999, GetModifiedCount gives -9
    // and DrawMask gives 0. A host has to know the one for the member it calls.
    EXPECT_EQ(layers.GetI4("Count"), -999);
    EXPECT_EQ(settings.GetI4("DrawMask"), 0);
    // No result is checked for these two calls. They are here because a write through an object
    // whose figure is gone must come back without reaching for the deleted figure.
    settings.Put("DrawMask", {I4(7)});
    mask.Call("SetPenOn", {I4(3)});
    // The class name belongs to the object and not to the figure, so it still answers.
    EXPECT_EQ(layers.GetString("ObjTypeName"), "AutQoLayerCtrl");
}

TEST(AutFigManager, FiguresByIndexAndNoConverterByAnotherCase) {
    const int no = qoFigCreate();
    DispatchHost manager = MakeByName("AutQoFigManager");
    const int count = manager.GetI4("Count");
    // The manager is shared by the whole process and may hold figures from elsewhere, so the count
    // has a lower bound and no exact value.
    EXPECT_GE(count, 1);
    DispatchHost last = manager.Object("GetAt", {I4(count - 1)});
    ASSERT_NE(last.get(), nullptr);
    EXPECT_EQ(last.GetString("ObjTypeName"), "AutQoFig");
    VARIANT none = manager.Call("GetAt", {I4(count)});
    EXPECT_EQ(none.pdispVal, nullptr);
    VARIANT converter = manager.Call("GetConverter", {Str("")});
    EXPECT_EQ(converter.pdispVal, nullptr);
    qoFigDestroy(no);
    // The figure object does not own the figure: the manager's removal leaves it empty.
    EXPECT_EQ(last.GetString("PathName"), "");
}

// The manager object saves and loads under the wait cursor, which is gone afterwards.
int g_waitDepth = -1;
TEST(AutFigManager, SavesAndLoadsUnderTheWaitCursor) {
    cad::convert::testing::FakeConverter converter("WaitFig", ".wfg");
    converter.onSave = converter.onLoad = [](CQoFig*) { g_waitDepth = platform::ui::WaitCursorDepth(); };
    platform::files::TestFolder folder("aut_wait");
    // The path ends in the fake converter's own extension, and the counts at the end show that one
    // save and one load reached that converter.
    const std::string path = folder.path() + "/plan.wfg";
    DispatchHost manager = MakeByName("AutQoFigManager");
    DispatchHost figure = MakeByName("AutQoFig");
    for (const char* method : {"DoSave", "DoLoad"}) {
        SCOPED_TRACE(method);
        // Reset for each method; otherwise DoLoad could pass on the 1 that DoSave left behind.
        g_waitDepth = -1;
        EXPECT_TRUE(manager.Bool(method, {Str(""), Str(path), Obj(figure.get())}));
        EXPECT_EQ(g_waitDepth, 1);
        EXPECT_EQ(platform::ui::WaitCursorDepth(), 0);
    }
    EXPECT_EQ(converter.saved.size(), 1u);
    EXPECT_EQ(converter.loaded.size(), 1u);
}

// ---- the flat interface ----

TEST_F(AutFig, SaveAndLoadRoundTripWithReadOnlyBit) {
    platform::files::TestFolder folder("aut_fig");
    const std::string path = folder.path() + "/road.qfg";
    const int line = WriteLine(7, 3);
    ASSERT_GT(line, 0);
    // Set beforehand so that a save which cleared the flag would be noticed. qoFigSave with a
    // given path must leave both the flag and the figure's own path alone.
    fig->SetModifiedFlag(1);
    ASSERT_NE(qoFigSave(no, path.c_str()), 0);
    // The figure itself is only read.
    EXPECT_TRUE(fig->IsModified());
    EXPECT_EQ(std::string(fig->GetPathName()), "");
    // Without a path the figure's own is taken; without either nothing is written.
    EXPECT_EQ(qoFigSave(no, nullptr), 0);
    fig->SetPathName((folder.path() + "/own.qfg").c_str());
    EXPECT_NE(qoFigSave(no, nullptr), 0);
    EXPECT_NE(FileBytes(folder.path() + "/own.qfg"), "");

    const int other = qoFigCreate();
    ASSERT_GE(other, 0);
    // Bit 0x40000000 on the figure number asks for a read-only load. The rest is the plain number:
    // the data lands in figure other, which GetFig finds without the bit.
    ASSERT_NE(qoFigLoad(other | 0x40000000, path.c_str()), 0);
    CQoFig* loaded = qoGetFigManager().GetFig(other);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->IsReadOnly(), 0);
    CQoDtbRecord rec;
    // Record numbers survive the file, so the number from WriteLine finds the line in the loaded
    // figure too.
    ASSERT_GE(loaded->GetDtbCtrl()->Read(0, static_cast<std::uint32_t>(line), &rec), 0);
    DtLine l{};
    rec.GetDtLine(&l);
    EXPECT_EQ(l.End.x, 7);
    EXPECT_EQ(l.End.y, 3);

    // A plain load is not read-only; a failed one leaves the figure as it was.
    const int third = qoFigCreate();
    ASSERT_NE(qoFigLoad(third, path.c_str()), 0);
    EXPECT_EQ(qoGetFigManager().GetFig(third)->IsReadOnly(), 0);
    EXPECT_EQ(qoFigLoad(third, (folder.path() + "/missing.qfg").c_str()), 0);
    EXPECT_GT(qoGetFigManager().GetFig(third)->GetDtbCtrl()->GetRecordCount(0), 0);
    // The number -998 is answered with 1, although the text is not a file this test wrote.
    EXPECT_EQ(qoFigLoad(-998, "anything"), 1);
    // As an int this is -1073741824. The path is good, but the read-only bit must not turn a
    // negative number into a figure, so the load is refused.
    EXPECT_EQ(qoFigLoad(static_cast<int>(0x80000000u | 0x40000000u), path.c_str()), 0);
    qoFigDestroy(other);
    qoFigDestroy(third);
}

TEST_F(AutFig, FilterStringsJoinTextsWithByteOne) {
    // A figure without texts gives null and not an empty string. The line written next adds
    // nothing to the result, which holds just the two texts.
    EXPECT_EQ(qoGetFilterStrings(no), nullptr);
    WriteLine(1, 1);
    ASSERT_GT(WriteText("A"), 0);
    ASSERT_GT(WriteText("B"), 0);
    char* texts = qoGetFilterStrings(no);
    ASSERT_NE(texts, nullptr);
    // The literal is split because a hex escape takes as many hex digits as follow: unsplit, the B
    // would be read as part of the escape.
    EXPECT_EQ(std::string(texts), std::string("A\x01" "B"));
    // The buffer belongs to the caller and is released with free, not delete.
    std::free(texts);
    EXPECT_EQ(qoGetFilterStrings(-5), nullptr);
}

TEST_F(AutFig, ViewsByNumber) {
    const int view = qoViewCreate(no);
    ASSERT_GE(view, 0);
    // The corners are given the wrong way round, (100, 50) before (10, 5), and come back sorted as
    // left 10, top 5, right 100, bottom 50.
    EXPECT_EQ(qoViewSetDeviceArea(no, view, 100, 50, 10, 5), 1);
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(qoViewGetDeviceArea(no, view, &l, &t, &r, &b), 1);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(t, 5);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(b, 50);
    // The out pointers may be null, so the call also serves to ask whether a view exists: 1 for
    // this one, 0 for the next number.
    EXPECT_EQ(qoViewGetDeviceArea(no, view, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(qoViewGetDeviceArea(no, view + 1, nullptr, nullptr, nullptr, nullptr), 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // A new memory DC holds a bitmap of a single pixel, so one of real size has to be selected. At
    // 120 by 60 it covers the device area, which ends at (100, 50).
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    WriteLine(50, 20);
    EXPECT_EQ(qoViewDraw(no, view, dc), 1);
    EXPECT_EQ(qoViewDraw(no, view + 1, dc), 0);
    EXPECT_EQ(qoViewDrawElem(-3, view, dc), 0);
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // The two failures differ: -1 for a missing view of a known figure, 0 for a missing figure.
    EXPECT_EQ(qoViewDestroy(no, view + 1), -1);
    EXPECT_EQ(qoViewDestroy(-7, view), 0);
    // A second view makes the next call meaningful: -1 as the view number removes every view, not
    // just one.
    qoViewCreate(no);
    EXPECT_EQ(qoViewDestroy(no, -1), 1);
    EXPECT_EQ(fig->GetViewCtrl()->GetCount(), 0);
}

TEST(AutFlat, ModuleEntriesAndCreationByName) {
    VARIANT number = I4(1);
    const int was = CQoFig::m_bNotUseLstFig;
    // The switch wants a boolean VARIANT. The integer 1 also gets the answer 0, the same as a
    // change that took effect, but the setting stays as it was, so the return value alone does not
    // tell a host whether it worked.
    EXPECT_EQ(_Morvane_SetControl("cqofig::bnotuselstfig", &number), 0);
    EXPECT_EQ(CQoFig::m_bNotUseLstFig, was);
    int cookie = 0;
    EXPECT_EQ(_Morvane_SetManagerInstance(&cookie), &cookie);
    EXPECT_EQ(_Morvane_GetManagerInstance(), &cookie);
    EXPECT_NE(_Morvane_GetModuleHandle(), nullptr);

    IDispatch* point = qoCreateElement("AutPoint");
    // Creation by name heeds case, unlike GetAttr, so "autpoint" below gives null. A created
    // element comes with a reference the caller must release, and it belongs to no collection
    // until it is put into one.
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(CAutQoCollection::Find(static_cast<const CObject*>(
                  dynamic_cast<CObject*>(DispatchObject::FromIDispatch(point)))),
              nullptr);
    point->Release();
    EXPECT_EQ(qoCreateElement("autpoint"), nullptr);
    EXPECT_EQ(qoCreateElement("AutQoDimText"), nullptr);
    EXPECT_EQ(qoGetFigDispatch(65535), nullptr);
}

}  // namespace

namespace {

// Returns the whole file as raw bytes. A file that can't be opened and an empty one both give an
// empty string, so comparing with "" means that no content was written.
std::string FileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}
// Reads four bytes, lowest first: 40 00 00 00 in hex gives 64. The unsigned char cast keeps bytes
// from 0x80 up from spreading their sign into the higher bits. There is no range check, so callers
// make sure that at + 4 lies within the string.
std::int32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(v);
}

TEST_F(AutFig, MakeImageWritesRasterAndMetafileFiles) {
    platform::files::TestFolder folder("aut_fig_image");
    WriteLine(100, 80);
    const DRect area{{0, 0}, {420, 297}};
    fig->GetFigInt()->SetArea(&area, 1);
    DispatchHost f = Figure();
    auto make = [&](const char* type, int x, int y, const std::string& name) {
        return f.I4("MakeImage", {Str(type), I4(x), I4(y), Str(folder.path() + "/" + name), Str("")});
    };
    ASSERT_EQ(make("png", 320, 200, "a.png"), 0);
    EXPECT_EQ(FileBytes(folder.path() + "/a.png").substr(1, 3), "PNG");
    ASSERT_EQ(make("BMP-mono", 64, 32, "m.bmp"), 0);
    std::string bmp = FileBytes(folder.path() + "/m.bmp");
    // Covers the bytes read below: the width at 18 and the bit depth at 28.
    ASSERT_GE(bmp.size(), 30u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 18), 64);
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 1);  // one bit per pixel
    ASSERT_EQ(make("TIF-colour", 64, 32, "t.tif"), 0);
    // The length is passed because the fourth byte is a zero, which would otherwise end the
    // literal after three characters. II marks a little-endian TIFF.
    EXPECT_EQ(FileBytes(folder.path() + "/t.tif").substr(0, 4), std::string("II*\0", 4));

    // EMF at -2: the paper in 0.01 mm, A3 at scale 1.
    ASSERT_EQ(make("EMF", -2, 0, "p.emf"), 0);
    std::string emf = FileBytes(folder.path() + "/p.emf");
    // 88 bytes is the size of the basic EMF header, whose frame's right and bottom edges stand at
    // 32 and 36 in hundredths of a millimetre: 420 mm gives 42000.
    ASSERT_GE(emf.size(), 88u);
    EXPECT_EQ(Le32(emf, 0), 1);  // EMR_HEADER
    EXPECT_NEAR(Le32(emf, 32), 42000, 1);
    EXPECT_NEAR(Le32(emf, 36), 29700, 1);
    // WMF without a size and without an active view (1024 x 768 sixteen times over): a
    // Windows metafile of memory type, version 3.
    ASSERT_EQ(make("wmf", 0, 0, "v.wmf"), 0);
    EXPECT_EQ(FileBytes(folder.path() + "/v.wmf").substr(0, 6), std::string("\x01\x00\x09\x00\x00\x03", 6));

    // An unknown type gives -1, and so does the path that is too long further down. A WMF page of
    // 40000 gives -3, as WMF coordinates are signed 16-bit numbers that end at 32767, and that
    // file is left without content.
    EXPECT_EQ(make("GIF", 10, 10, "g.gif"), -1);
    EXPECT_EQ(make("WMF", 40000, 100, "big.wmf"), -3);
    EXPECT_EQ(FileBytes(folder.path() + "/big.wmf"), "");
    const std::string longName(300, 'a');
    EXPECT_EQ(make("PNG", 10, 10, longName), -1);
    // An automation object with no figure behind it gives -9, the same value as one whose figure
    // has been deleted.
    DispatchHost none = DispatchHost::Owning((new CAutQoFig(nullptr, false))->GetIDispatch());
    EXPECT_EQ(none.I4("MakeImage", {Str("PNG"), I4(10), I4(10), Str("x.png"), Str("")}), -9);
}

// The figure's line and text reach the metafile as records of their own, not as a blit
// of pixels: the WMF converts to SVG with a line or path, and the EMF holds polyline
// records next to its header and end.
TEST_F(AutFig, MakeImageMetafilesHoldTheDrawing) {
    platform::files::TestFolder folder("aut_fig_meta");
    WriteLine(100, 80);
    WriteText("AB");
    const DRect area{{0, 0}, {420, 297}};
    fig->GetFigInt()->SetArea(&area, 1);
    DispatchHost f = Figure();
    const std::string wmf = folder.path() + "/d.wmf", emf = folder.path() + "/d.emf";
    ASSERT_EQ(f.I4("MakeImage", {Str("WMF"), I4(0), I4(0), Str(wmf), Str("")}), 0);
    ASSERT_EQ(f.I4("MakeImage", {Str("EMF"), I4(-2), I4(0), Str(emf), Str("")}), 0);

    const std::string svg = folder.path() + "/d.svg";
    const std::string command = "wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1";
    // The converter has to be on the path, since a command that fails ends the test here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = FileBytes(svg);
    EXPECT_TRUE(text.find("<line") != std::string::npos || text.find("<polyline") != std::string::npos ||
                text.find("<path") != std::string::npos)
        << text.substr(0, 2000);
    EXPECT_EQ(text.find("<image"), std::string::npos);
    // The window over the records spans the 16384 by 12288 page (the figure keeps its
    // aspect, so it fills the width), not a few pixels.
    const std::string records = FileBytes(wmf);
    int extentX = 0, extentY = 0;
    // Walks the records after the 18-byte file header. A record starts with its length in 16-bit
    // words, then the function number, then the parameters. The bound of 10 bytes covers the
    // furthest read, at + 8 and at + 9, so the 6-byte end record stops the loop by itself.
    for (std::size_t at = 18; at + 10 <= records.size();) {
        const std::uint32_t words = static_cast<std::uint32_t>(Le32(records, at));
        // A record is at least 3 words long, its own length and function. A length of 0 would
        // otherwise keep the loop on the same spot for good.
        if (words < 3) break;
        const auto word = [&](std::size_t i) {
            return static_cast<std::int16_t>(static_cast<unsigned char>(records[i]) |
                                             static_cast<unsigned char>(records[i + 1]) << 8);
        };
        // The window extent record stores its height before its width.
        if (word(at + 4) == 0x020C) {
            extentY = word(at + 6);
            extentX = word(at + 8);
        }
        at += words * 2;
    }
    EXPECT_NEAR(extentX, 16384, 8);
    // The height is checked loosely: the sheet's own proportions would give 16384 × 297 / 420,
    // about 11586, and the full page gives 12288. Both lie within these limits.
    EXPECT_GT(extentY, 8000);
    EXPECT_LE(extentY, 12288 + 8);

    const std::string bytes = FileBytes(emf);
    ASSERT_GE(bytes.size(), 88u);
    EXPECT_NEAR(Le32(bytes, 32), 42000, 1);
    EXPECT_NEAR(Le32(bytes, 36), 29700, 1);
    int strokes = 0, blits = 0;
    // The header is itself a record, so the walk starts at 0. Lengths here are in bytes and
    // include the 8 bytes of type and length, so a smaller value can't be a record and ends the
    // loop.
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const int type = Le32(bytes, at);
        const std::uint32_t size = static_cast<std::uint32_t>(Le32(bytes, at + 4));
        if (size < 8) break;
        // Lines, polylines and poly-polylines in either coordinate width.
        if (type == 54 || type == 4 || type == 7 || type == 87 || type == 90 || type == 97) ++strokes;
        // BitBlt, StretchBlt, SetDIBitsToDevice and StretchDIBits: the records a drawing would
        // leave if it were stored as pixels.
        if (type == 76 || type == 77 || type == 80 || type == 81) ++blits;
        at += size;
    }
    EXPECT_GE(strokes, 2);  // the line and the strokes of the text
    EXPECT_EQ(blits, 0);
}

TEST_F(AutFig, OverLongPathsAreRefusedNotCut) {
    // The path comes to 309 characters. A shortened one would name another file, so save, load,
    // the PathName property and the manager's DoSave each have to refuse it whole.
    const std::string longPath = "/tmp/" + std::string(300, 'p') + ".qfg";
    EXPECT_EQ(qoFigSave(no, longPath.c_str()), 0);
    EXPECT_EQ(qoFigLoad(no, longPath.c_str()), 0);
    DispatchHost f = Figure();
    f.Put("PathName", {Str(longPath)});
    EXPECT_EQ(f.GetString("PathName"), "");
    DispatchHost manager = MakeByName("AutQoFigManager");
    EXPECT_FALSE(manager.Bool("DoSave", {Str(""), Str(longPath), Obj(f.get())}));
}

}  // namespace

namespace {

// The controllers a figure object hands out edit a working copy: Apply(1) writes it back
// as one undo step, Apply(0) without one, and recording stays as it was.
TEST_F(AutFig, ControllersApplyTheirWorkingCopyWithOrWithoutAnUndoStep) {
    DispatchHost f = Figure();
    f.Bool("UndoReset");
    DispatchHost layers = f.Object("qoLayerCtrl");
    DispatchHost layer = MakeByName("AutQoLayer");
    layer.Put("Name", {Str("通り芯")});
    ASSERT_GE(layers.I4("Add", {Obj(layer.get()), I4(5)}), 0);
    const int before = fig->GetLayerCtrl()->GetCount();
    // A controller fetched anew starts from the figure, so it shows the old count while the first
    // one already holds the added layer.
    EXPECT_EQ(Figure().Object("qoLayerCtrl").GetI4("Count"), before);  // not yet written back
    ASSERT_TRUE(f.Bool("UndoBegin", {Str("layers")}));
    ASSERT_TRUE(layers.Bool("Apply", {I4(1)}));
    ASSERT_TRUE(f.Bool("UndoEnd"));
    EXPECT_EQ(fig->GetLayerCtrl()->GetCount(), before + 1);
    EXPECT_EQ(f.I4("GetUndoCount"), 1);

    DispatchHost styles = f.Object("qoCharStyleCtrl");
    ASSERT_TRUE(f.Bool("UndoBegin", {Str("styles")}));
    // Apply(0) inside a block records nothing. UndoEnd still succeeds, but the empty block adds no
    // step and the count stays at 1.
    ASSERT_TRUE(styles.Bool("Apply", {I4(0)}));
    ASSERT_TRUE(f.Bool("UndoEnd"));
    EXPECT_EQ(f.I4("GetUndoCount"), 1);
    EXPECT_EQ(fig->GetUndoCtrl()->IsEnable(), 1);
    // Run with recording already off as well: Apply(0) has to restore the state it found, and
    // simply switching recording on afterwards would pass the check above but fail here.
    fig->GetUndoCtrl()->Enable(0);
    ASSERT_TRUE(styles.Bool("Apply", {I4(0)}));
    EXPECT_EQ(fig->GetUndoCtrl()->IsEnable(), 0);  // left off
    fig->GetUndoCtrl()->Enable(1);
}

}  // namespace

namespace {

// While figures are kept out of the list of all figures, the objects over a figure of
// the manager still find it, and still learn of its end.
TEST(AutFigLifetime, FiguresOutsideTheListOfAllFiguresStillAnswer) {
    // A boolean VARIANT this time, which the switch accepts. The setting is static and shared by
    // the whole process, so the test turns it off again at the end for the tests that follow.
    VARIANT on = Bool(true);
    ASSERT_EQ(_Morvane_SetControl("CQoFig::bNotUseLstFig", &on), 0);
    ASSERT_NE(CQoFig::m_bNotUseLstFig, 0);
    const int no = qoFigCreate();
    DispatchHost f = DispatchHost::Owning(qoGetFigDispatch(no));
    DispatchHost settings = f.Object("qoFigInt");
    settings.Put("DrawMask", {I4(6)});
    EXPECT_EQ(settings.GetI4("DrawMask"), 6);
    // This figure comes with its automation object and has no number from the manager; its
    // settings must be reachable in this mode too.
    DispatchHost owned = MakeByName("AutQoFig");
    DispatchHost ownedSettings = owned.Object("qoFigInt");
    ownedSettings.Put("DrawMask", {I4(3)});
    EXPECT_EQ(ownedSettings.GetI4("DrawMask"), 3);
    qoFigDestroy(no);
    EXPECT_EQ(settings.GetI4("DrawMask"), 0);
    VARIANT off = Bool(false);
    // The name is found in lower case as well, so the switch's name ignores case.
    _Morvane_SetControl("cqofig::bnotuselstfig", &off);
    EXPECT_EQ(CQoFig::m_bNotUseLstFig, 0);
}

}  // namespace

namespace {

TEST_F(AutFig, GridAndViewControllerFromTheFigure) {
    DispatchHost f = Figure();
    DispatchHost views = f.Object("qoViewCtrl");
    ASSERT_NE(views.get(), nullptr);
    EXPECT_EQ(views.GetString("ObjTypeName"), "AutQoViewCtrl");
    DispatchHost settings = f.Object("qoFigInt");
    DispatchHost grid = settings.Object("GetGridInfo");
    ASSERT_NE(grid.get(), nullptr);
    grid.Put("Angle", {R8(30)});
    tagDtGrid stored{};
    fig->GetFigInt()->GetGridInfo(&stored);
    EXPECT_NE(stored.Angle, 30);  // a copy until it is set
    EXPECT_TRUE(settings.Bool("SetGridInfo", {Obj(grid.get()), I4(0)}));
    fig->GetFigInt()->GetGridInfo(&stored);
    EXPECT_EQ(stored.Angle, 30);
    // An object of another class is refused, as in SetAttr.
    EXPECT_FALSE(settings.Bool("SetGridInfo", {Obj(views.get()), I4(0)}));
}

}  // namespace
