// The element-database objects as a host drives them: only GetIDsOfNames and Invoke.
#include "cad/kernel/automation/aut_dtb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

constexpr LinAttr kAttr{1, 2, 0, 0, 0, 0};

DtLine Line(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }

// Each test starts with a new figure whose database 0 holds a single line from (0,0) to (10,5).
// Its record number is kept in `line`, and dtbs is borrowed from the figure.
struct AutDtb : ::testing::Test {
    void SetUp() override {
        dtbs = fig.GetDtbCtrl();
        ASSERT_NE(dtbs, nullptr);
        // Write answers the new record's number, which is above 0 when the write succeeded.
        line = static_cast<int>(dtbs->Write(0, 1, Line(0, 0, 10, 5), kAttr));
        ASSERT_GT(line, 0);
    }
    DispatchHost Ctrl() { return DispatchHost::Owning((new CAutQoDtbCtrl(dtbs))->GetIDispatch()); }
    // Reads the database directly and not through the automation objects, so it shows what is
    // stored and not what a client object holds.
    DtLine StoredLine(int n) {
        CQoDtbRecord rec;
        EXPECT_GE(dtbs->Read(0, static_cast<std::uint32_t>(n), &rec), 0);
        DtLine l{};
        rec.GetDtLine(&l);
        return l;
    }

    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = nullptr;
    int line = 0;
};

// The road of a client: read, change the data object, update, all in one undo block.
TEST_F(AutDtb, ReadChangeUpdateInOneUndoBlockThatUndoRestores) {
    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(undo->IsEnable(), 1);
    DispatchHost ctrl = Ctrl();
    EXPECT_TRUE(ctrl.Bool("StartUndoBlock", {Str("move end")}));
    // Database number -1 works here for the line that the fixture wrote to database 0.
    DispatchHost rec = ctrl.Object("ReadRecord", {I4(-1), I4(line)});
    ASSERT_NE(rec.get(), nullptr);
    EXPECT_EQ(rec.Text("ObjTypeName"), "AutQoDtbRecord");
    VARIANT data = rec.Call("Data", DISPATCH_PROPERTYGET);
    ASSERT_EQ(data.vt, VT_DISPATCH);
    DispatchHost lineObject = DispatchHost::Owning(data.pdispVal);
    EXPECT_EQ(lineObject.Text("ObjTypeName"), "AutQoDtLine");
    VARIANT end = lineObject.Call("End", DISPATCH_PROPERTYGET);
    ASSERT_EQ(end.vt, VT_DISPATCH);
    DispatchHost endPoint = DispatchHost::Owning(end.pdispVal);
    // The point object refers into the line object's data, and that into the record object. Both
    // puts therefore end up in `rec`, though `rec` itself is not called.
    endPoint.Put("x", {R8(50)});
    endPoint.Put("y", {R8(-4)});
    EXPECT_EQ(StoredLine(line).End.x, 10);  // only a copy changed so far
    // Only the record object is handed over, so the stored values checked below prove that the
    // puts reached it.
    EXPECT_EQ(ctrl.I4("UpdateRecord", {I4(-1), I4(line), Obj(rec.get())}), 1);
    EXPECT_TRUE(ctrl.Bool("EndUndoBlock"));

    EXPECT_EQ(StoredLine(line).End.x, 50);
    EXPECT_EQ(StoredLine(line).End.y, -4);
    // One step takes back both changes and nothing before them: the line stays written.
    undo->DoUndo(0);
    CQoDtbRecord stored;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(line), &stored), 0);
    EXPECT_FALSE(stored.IsDelete());
    EXPECT_EQ(StoredLine(line).End.x, 10);
    EXPECT_EQ(StoredLine(line).End.y, 5);
    // The undone block is still there to be repeated as a whole.
    undo->DoRedo(0);
    EXPECT_EQ(StoredLine(line).End.x, 50);
}

TEST_F(AutDtb, ReadRecOptionsAdmitDeletedAndHiddenRecords) {
    CQoDtbRecord hidden;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(line), &hidden), 0);
    // The hidden record is a copy taken before the original is deleted, so one record is only
    // hidden and the other only deleted.
    hidden.ConditionON(kElemHidden);
    int hiddenNo = static_cast<int>(dtbs->Write(0, hidden));
    ASSERT_GT(hiddenNo, 0);
    ASSERT_NE(dtbs->Delete(0, static_cast<std::uint32_t>(line)), 0);

    DispatchHost ctrl = Ctrl();
    // Script hosts often pass a variable as a reference to a VARIANT. The reference must act like
    // the plain value 1, and byRef has to outlive the calls that follow it.
    VARIANT byRef = I4(1);
    VARIANT option = None();
    option.vt = VT_BYREF | VT_VARIANT;
    option.pvarVal = &byRef;
    // Option 1 admits deleted records and 2 admits hidden ones. A string or an empty option finds
    // no more than 0 does, and 999 stays missing even with both bits set.
    struct Case {
        int elemNo;
        VARIANT option;
        bool found;
    } cases[] = {
        {line, I4(0), false},     {line, I4(1), true},      {line, option, true},
        {line, Str("x"), false}, {hiddenNo, I4(0), false}, {hiddenNo, I4(2), true},
        {hiddenNo, None(), false}, {999, I4(3), false},
    };
    for (Case& c : cases) {
        DispatchHost got = ctrl.Object("ReadRec", {I4(0), I4(c.elemNo), c.option});
        EXPECT_EQ(got.get() != nullptr, c.found) << c.elemNo << " " << c.option.vt;
    }
    // ReadRecord takes no option and hands out deleted and hidden records alike, leaving it to the
    // client to ask IsDelete and IsNoDisp.
    DispatchHost deleted = ctrl.Object("ReadRecord", {I4(0), I4(line)});
    ASSERT_NE(deleted.get(), nullptr);
    EXPECT_TRUE(deleted.Bool("IsDelete"));
    EXPECT_TRUE(deleted.Bool("IsTopLevel"));
    DispatchHost shown = ctrl.Object("ReadRecord", {I4(0), I4(hiddenNo)});
    EXPECT_TRUE(shown.Bool("IsNoDisp"));
    EXPECT_FALSE(shown.Bool("IsDelete"));
}

TEST_F(AutDtb, WriteNodeNamesByTheirSeparators) {
    DispatchHost ctrl = Ctrl();
    // The number of separators decides what is put in front: none gives module and group, one
    // gives the module, two leave the name alone. The longest prefix has 19 characters, so 492
    // more make 511, while 493 make 512 and are refused with -1.
    struct Case {
        std::string given;
        const char* stored;  // null: refused
    } cases[] = {
        {"Frame", "BaseModule::Group::Frame"},
        {"Symbol::ABC", "BaseModule::Symbol::ABC"},
        {"BaseModule::Hatching::X", "BaseModule::Hatching::X"},
        {std::string(492, 'n'), "BaseModule::Group::"},  // 511 bytes: fits the buffer
        {std::string(493, 'n'), nullptr},
    };
    for (const Case& c : cases) {
        int n = ctrl.I4("WriteNode", {I4(-1), Str(c.given.c_str()), I4(0)});
        if (!c.stored) {
            EXPECT_EQ(n, -1) << c.given.size();
            continue;
        }
        ASSERT_GT(n, 0) << c.given;
        CQoDtbRecord rec;
        ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(n), &rec), 0);
        ASSERT_NE(rec.GetDtNode(), nullptr);
        // rfind from position 0 tests for a prefix, which lets the long name be checked without
        // spelling out its 492 letters.
        EXPECT_EQ(std::string(rec.GetDtNode()).rfind(c.stored, 0), 0u) << rec.GetDtNode();
    }
}

TEST_F(AutDtb, DatabasesFoundCountedStoppedAndRemoved) {
    DispatchHost ctrl = Ctrl();
    EXPECT_EQ(ctrl.I4("GetDtbNo", {Str("")}), 0);
    EXPECT_EQ(ctrl.I4("GetDtbNo", {Str("STANDARD DTB")}), 0);
    EXPECT_EQ(ctrl.I4("IsExist", {Str("STANDARD DTB")}), 0);
    // The name must match in case; -1 means that no such database was found.
    EXPECT_EQ(ctrl.I4("IsExist", {Str("standard dtb")}), -1);
    // The fixture's line is the one record. A database that does not exist gives -1, not 0.
    EXPECT_EQ(ctrl.I4("GetRecordCount", {I4(-1)}), 1);
    EXPECT_EQ(ctrl.I4("GetRecordCount", {I4(7)}), -1);
    EXPECT_TRUE(ctrl.Bool("StopDisplay", {I4(0)}));
    // A second stop answers FALSE because the display is already stopped, and the start after it
    // succeeds once.
    EXPECT_FALSE(ctrl.Bool("StopDisplay", {I4(0)}));
    EXPECT_TRUE(ctrl.Bool("StartDisplay", {I4(0)}));
    EXPECT_FALSE(ctrl.Bool("StartDisplay", {I4(9)}));

    int work = ctrl.I4("CreateWork", {I4(3), I4(0), Str("")});
    ASSERT_GE(work, 0);
    // A new work database is empty and counts 0. After Destroy the same number gives -1, which
    // keeps empty and absent apart.
    EXPECT_EQ(ctrl.I4("GetRecordCount", {I4(work)}), 0);
    EXPECT_TRUE(ctrl.Bool("Destroy", {I4(work)}));
    EXPECT_EQ(ctrl.I4("GetRecordCount", {I4(work)}), -1);

    EXPECT_TRUE(ctrl.Bool("RemoveAll", {I4(-1)}));  // every database goes
    EXPECT_EQ(ctrl.I4("GetDtbNo", {Str("")}), -1);
}

// An object made by name has no controller behind it. Members returning numbers then give -1,
// those returning truth values FALSE, and object and VARIANT results stay null or empty.
TEST_F(AutDtb, WithoutControllerEveryMemberGivesItsFailureValue) {
    DispatchHost none = MakeByName("AutQoDtbCtrl");
    ASSERT_NE(none.get(), nullptr);
    EXPECT_EQ(none.Text("ObjTypeName"), "AutQoDtbCtrl");
    EXPECT_EQ(none.I4("IsExist", {Str("STANDARD DTB")}), -1);
    EXPECT_FALSE(none.Bool("StartUndoBlock", {Str("x")}));
    EXPECT_FALSE(none.Bool("EndUndoBlock"));
    EXPECT_EQ(none.Object("ReadRecord", {I4(0), I4(1)}).get(), nullptr);
    EXPECT_EQ(none.I4("GetRecordCount", {I4(0)}), -1);
    EXPECT_EQ(none.I4("WriteNode", {I4(0), Str("A"), I4(0)}), -1);
    EXPECT_EQ(none.I4("NodeBegin", {I4(0), I4(1)}), -1);
    EXPECT_FALSE(none.Bool("Pack"));
    VARIANT union_ = none.Call("GetFatherUnionInfo", {I4(0), I4(1)});
    EXPECT_EQ(union_.vt, VT_EMPTY);
    // Creating by name needs no controller.
    EXPECT_EQ(none.Object("CreateNewRec", {Str("AutQoDtbRecord")}).Text("ObjTypeName"),
              "AutQoDtbRecord");
    // Class names are matched by case, so the lower-case spelling makes nothing.
    EXPECT_EQ(none.Object("CreateNewRec", {Str("autqodtbrecord")}).get(), nullptr);
}

// A figure the manager deletes while the client holds objects over it.
TEST(AutDtbLifetime, ObjectsOverADeletedFigureGiveFailureValues) {
    // The figure sits in a unique_ptr so that it can be destroyed in mid-test while the client
    // objects live on.
    auto fig = std::make_unique<CQoFig>(-1, DefaultFigServices());
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    long n = dtbs->Write(0, 1, Line(0, 0, 3, 4), kAttr);
    ASSERT_GT(n, 0);
    DispatchHost ctrl = DispatchHost::Owning((new CAutQoDtbCtrl(dtbs))->GetIDispatch());
    DispatchHost rec = ctrl.Object("ReadRecord", {I4(0), I4(static_cast<int>(n))});
    ASSERT_NE(rec.get(), nullptr);
    // The head is fetched while the figure lives and used again after its end, as a script holding
    // on to it would do.
    DispatchHost head = DispatchHost::Owning(rec.Call("Head", DISPATCH_PROPERTYGET).pdispVal);
    EXPECT_EQ(head.Call("DtbNo", DISPATCH_PROPERTYGET).lVal, 0);
    EXPECT_EQ(head.Call("ElemNo", DISPATCH_PROPERTYGET).lVal, n);

    fig.reset();
    EXPECT_EQ(ctrl.I4("GetRecordCount", {I4(0)}), -1);
    EXPECT_EQ(ctrl.Object("ReadRecord", {I4(0), I4(1)}).get(), nullptr);
    // The record object itself still exists; the update fails because the controller's figure is
    // gone.
    EXPECT_EQ(ctrl.I4("UpdateRecord", {I4(0), I4(1), Obj(rec.get())}), -1);
    // The record keeps its bytes, but no longer its database.
    EXPECT_EQ(head.Call("DtbNo", DISPATCH_PROPERTYGET).lVal, -1);
    // Links to other records need the database and fall back to 0, whereas the kind is read from
    // the record's own bytes.
    EXPECT_EQ(head.Call("LinkFirstNo", DISPATCH_PROPERTYGET).lVal, 0);
    EXPECT_EQ(head.Call("Etype", DISPATCH_PROPERTYGET).lVal, kEtypeLine);
    EXPECT_TRUE(rec.Bool("IsTopLevel"));
}

TEST_F(AutDtb, RecordObjectOfADestroyedDatabaseIsUnbound) {
    DispatchHost ctrl = Ctrl();
    // The figure stays alive and only one of its databases goes. That is the case for which
    // GetDtbRecord searches the controller's list.
    int work = dtbs->CreateWork(0, 0, nullptr);
    ASSERT_GE(work, 0);
    CQoDtbRecord copy;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(line), &copy), 0);
    // The work database starts without records, so a copy of the fixture's line is written there
    // to have something to read.
    int n = static_cast<int>(dtbs->Write(work, copy));
    DispatchHost rec = ctrl.Object("ReadRecord", {I4(work), I4(n)});
    DispatchHost head = DispatchHost::Owning(rec.Call("Head", DISPATCH_PROPERTYGET).pdispVal);
    EXPECT_EQ(head.Call("DtbNo", DISPATCH_PROPERTYGET).lVal, work);
    ASSERT_TRUE(ctrl.Bool("Destroy", {I4(work)}));
    EXPECT_EQ(head.Call("DtbNo", DISPATCH_PROPERTYGET).lVal, -1);
    EXPECT_EQ(head.Call("LinkLastNo", DISPATCH_PROPERTYGET).lVal, 0);
}

TEST_F(AutDtb, SetHeadCopiesTheWholeHeadAndKind) {
    // Layer 4 differs from the line's layer 1, so the layer read back below shows whether the head
    // was really copied.
    long point = dtbs->Write(0, 4, DPoint{1, 2}, PntAttr{1, 1, 0});
    ASSERT_GT(point, 0);
    DispatchHost ctrl = Ctrl();
    DispatchHost lineRec = ctrl.Object("ReadRecord", {I4(0), I4(line)});
    DispatchHost pointRec = ctrl.Object("ReadRecord", {I4(0), I4(static_cast<int>(point))});
    DispatchHost lineHead = DispatchHost::Owning(lineRec.Call("Head", DISPATCH_PROPERTYGET).pdispVal);
    EXPECT_TRUE(pointRec.Bool("SetHead", {Obj(lineHead.get())}));
    DispatchHost pointHead = DispatchHost::Owning(pointRec.Call("Head", DISPATCH_PROPERTYGET).pdispVal);
    EXPECT_EQ(pointHead.Call("Etype", DISPATCH_PROPERTYGET).lVal, kEtypeLine);
    EXPECT_EQ(pointHead.Call("LayNo", DISPATCH_PROPERTYGET).lVal, 1);
    // Source and target are the same record here, which SetHead answers with TRUE without changing
    // anything.
    EXPECT_TRUE(pointRec.Bool("SetHead", {Obj(pointHead.get())}));  // its own head
    // A record object is a valid automation object but not a head, so the argument search finds
    // nothing and the answer is FALSE.
    EXPECT_FALSE(pointRec.Bool("SetHead", {Obj(lineRec.get())}));   // no head object

    // A head that makes a record a polyline leaves it without points to read.
    DispatchHost byName = MakeByName("AutQoDtbRecord");
    DispatchHost polyHead = DispatchHost::Owning(byName.Call("Head", DISPATCH_PROPERTYGET).pdispVal);
    // The put changes the kind in the head's record only. The step under test is SetHead below,
    // which has to turn the line into an empty polyline.
    polyHead.Put("Etype", {I4(kEtypePolyLine)});
    EXPECT_TRUE(lineRec.Bool("SetHead", {Obj(polyHead.get())}));
    // FindArg gets from the dispatch pointer back to the C++ object, as the point count is read
    // from the record itself.
    auto* object = CAutQoObject::FindArg<CAutQoDtbRecord>(lineRec.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetDtbRecord()->GetPolyLineCount(), 0);
}

TEST_F(AutDtb, RecordHeadPutsChangeOnlyTheirField) {
    long node = dtbs->WriteNode(0, "BaseModule::Group::G", 0);
    ASSERT_GT(node, 0);
    ASSERT_NE(dtbs->InsertLink(0, static_cast<std::uint32_t>(node), 0,
                               static_cast<std::uint32_t>(line)), 0);
    DispatchHost ctrl = Ctrl();
    DispatchHost rec = ctrl.Object("ReadRecord", {I4(0), I4(line)});
    DispatchHost head = DispatchHost::Owning(rec.Call("Head", DISPATCH_PROPERTYGET).pdispVal);
    // With a single level of nesting the father is also the top father, and the line, being the
    // only child, is the first link.
    EXPECT_EQ(head.Call("LinkFatherNo", DISPATCH_PROPERTYGET).lVal, node);
    EXPECT_EQ(head.Call("LinkTopFatherNo", DISPATCH_PROPERTYGET).lVal, node);
    EXPECT_EQ(head.Call("LinkFirstNo", DISPATCH_PROPERTYGET).lVal, line);
    EXPECT_EQ(head.Call("Level", DISPATCH_PROPERTYGET).lVal, 1);
    EXPECT_FALSE(rec.Bool("IsTopLevel"));
    // 77 is no real record. The put stores the number as given, and Level staying 1 shows that the
    // nesting depth is left alone.
    head.Put("FatherLink", {I4(77)});
    EXPECT_EQ(head.Call("LinkFatherNo", DISPATCH_PROPERTYGET).lVal, 77);
    EXPECT_EQ(head.Call("FatherLink", DISPATCH_PROPERTYGET).lVal, 77);
    EXPECT_EQ(head.Call("Level", DISPATCH_PROPERTYGET).lVal, 1);
    head.Put("NextLink", {I4(5)});
    EXPECT_EQ(head.Call("LinkNextNo", DISPATCH_PROPERTYGET).lVal, 5);
    head.Put("DtbNo", {I4(3)});
    // The host keeps the result code of its latest call in `last`, so a refused put shows there
    // and not as a return value.
    EXPECT_EQ(head.last, DISP_E_EXCEPTION);  // read only
    EXPECT_EQ(head.Text("ObjTypeName"), "AutQoRecHead");
    VARIANT fig = head.Call("qoFig", DISPATCH_PROPERTYGET);
    // A null object and a result that is no object at all are both accepted as "no figure".
    EXPECT_EQ(fig.vt == VT_DISPATCH ? fig.pdispVal : nullptr, nullptr);
}

TEST_F(AutDtb, FatherUnionInfoOfUnionNodes) {
    // The settings are stored with the node under the entity-process name, the form in which
    // CQoUnionProc looks them up.
    _UnionExAttr settings{10, 3, -1, -1, -1, {}};
    long node = dtbs->WriteNode(0, "BaseModule::Union::U", 0x80000000u, "CQoUnionProc",
                                &settings, sizeof settings);
    ASSERT_GT(node, 0);
    long child = dtbs->Write(0, 1, Line(1, 1, 2, 2), kAttr);
    ASSERT_NE(dtbs->InsertLink(0, static_cast<std::uint32_t>(node), 0,
                               static_cast<std::uint32_t>(child)), 0);
    DispatchHost ctrl = Ctrl();
    // The fixture's line hangs under no node, so there is no union to report and the VARIANT stays
    // empty.
    VARIANT none = ctrl.Call("GetFatherUnionInfo", {I4(0), I4(line)});
    EXPECT_EQ(none.vt, VT_EMPTY);
    VARIANT info = ctrl.Call("GetFatherUnionInfo", {I4(0), I4(static_cast<int>(child))});
    ASSERT_EQ(info.vt, VT_ARRAY | VT_VARIANT);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(info.parray, 1, &lower);
    SafeArrayGetUBound(info.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    ASSERT_EQ(upper, 3);
    // The result is no plain copy of the fields: 10 was stored first, yet the first element comes
    // back as 0xFFFF. The other three match the settings.
    const int expected[] = {0xFFFF, 3, -1, -1};
    for (LONG i = 0; i < 4; ++i) {
        VARIANT v;
        VariantInit(&v);
        // SafeArrayGetElement copies the element out. As a VT_I4 it owns nothing and needs no
        // clearing, while the array is freed by the VariantClear at the end.
        SafeArrayGetElement(info.parray, &i, &v);
        EXPECT_EQ(v.vt, VT_I4);
        EXPECT_EQ(v.lVal, expected[i]) << i;
    }
    VariantClear(&info);
}

TEST_F(AutDtb, WriteAndUpdateTakeOnlyRecordObjects) {
    DispatchHost ctrl = Ctrl();
    DispatchHost spline = ctrl.Object("CreateNewRec", {Str("AutQoDtSpline")});
    ASSERT_NE(spline.get(), nullptr);
    // A spline object is neither a record nor something that writes itself, so both calls refuse
    // it with -1, as WriteRecord does a null object.
    EXPECT_EQ(ctrl.I4("WriteRecord", {I4(0), Obj(spline.get())}), -1);
    EXPECT_EQ(ctrl.I4("UpdateRecord", {I4(0), I4(line), Obj(spline.get())}), -1);
    EXPECT_EQ(ctrl.I4("WriteRecord", {I4(0), Obj(nullptr)}), -1);

    DispatchHost rec = ctrl.Object("ReadRecord", {I4(0), I4(line)});
    int written = ctrl.I4("Write", {I4(-1), Obj(rec.get())});
    // Numbers are given out in sequence, so the copy lands directly after the fixture's line.
    EXPECT_EQ(written, line + 1);
    EXPECT_EQ(ctrl.I4("WriteRecord", {I4(5), Obj(rec.get())}), -1);  // no such database
    // A missing record gives 0 here, unlike the -1 for an unsuitable object above.
    EXPECT_EQ(ctrl.I4("Update", {I4(0), I4(999), Obj(rec.get())}), 0);
    EXPECT_TRUE(ctrl.Bool("DeleteRecord", {I4(0), I4(written)}));
    EXPECT_FALSE(ctrl.Bool("DeleteRecord", {I4(0), I4(999)}));
}

TEST_F(AutDtb, RecordRectIsTheExtentOfTheRecords) {
    ASSERT_GT(dtbs->Write(0, 1, Line(-2, 1, 3, 8), kAttr), 0);
    DispatchHost ctrl = Ctrl();
    // The kind argument 0xFFFF lets lines in, while kEtypePoint further down leaves nothing to
    // measure. The lines (0,0)-(10,5) and (-2,1)-(3,8) together reach from (-2,0) to (10,8).
    DispatchHost rect = ctrl.Object("GetRecordRect", {I4(0), I4(0), I4(1), I4(0xFFFF)});
    ASSERT_NE(rect.get(), nullptr);
    EXPECT_EQ(rect.Text("ObjTypeName"), "AutQoDRect");
    DispatchHost min = DispatchHost::Owning(rect.Call("Min", DISPATCH_PROPERTYGET).pdispVal);
    DispatchHost max = DispatchHost::Owning(rect.Call("Max", DISPATCH_PROPERTYGET).pdispVal);
    EXPECT_DOUBLE_EQ(min.Call("x", DISPATCH_PROPERTYGET).dblVal, -2);
    EXPECT_DOUBLE_EQ(min.Call("y", DISPATCH_PROPERTYGET).dblVal, 0);
    EXPECT_DOUBLE_EQ(max.Call("x", DISPATCH_PROPERTYGET).dblVal, 10);
    EXPECT_DOUBLE_EQ(max.Call("y", DISPATCH_PROPERTYGET).dblVal, 8);
    // Points only: there are none.
    EXPECT_EQ(ctrl.Object("RecordRect", {I4(0), I4(0), I4(1), I4(kEtypePoint)}).get(), nullptr);

    // A damaged record running off to far values is left out, as the database measures it.
    ASSERT_GT(dtbs->Write(0, 1, Line(0, 0, 1e60, 1), kAttr), 0);
    DispatchHost again = ctrl.Object("GetRecordRect", {I4(0), I4(0), I4(1), I4(0xFFFF)});
    ASSERT_NE(again.get(), nullptr);
    DispatchHost farMax = DispatchHost::Owning(again.Call("Max", DISPATCH_PROPERTYGET).pdispVal);
    // The right edge is still 10 and has not moved to 1e60.
    EXPECT_DOUBLE_EQ(farMax.Call("x", DISPATCH_PROPERTYGET).dblVal, 10);
}

TEST_F(AutDtb, DataAndAttrObjectsByKind) {
    long point = dtbs->Write(0, 1, DPoint{1, 2}, PntAttr{1, 1, 0});
    long text = dtbs->Write(0, 1, DPoint{0, 0}, ChrInfo{3, 3, 0, 0, 0, 0, {}}, "abc");
    CQoDtbRecord attrRec;
    attrRec.SetDtAttr("xyz", 3);
    long attr = dtbs->Write(0, attrRec);
    // The bytes of the curve entry can stay zero, because its presence alone makes GetDataObject
    // answer with a spline.
    std::uint8_t curve[24] = {};
    DPoint corners[] = {{0, 0}, {1, 1}, {2, 0}};
    long curved = dtbs->Write(0, 1, DtPolyLine{3, corners, 0}, kAttr, "CQoCurveProc", curve, 24);
    long node = dtbs->WriteNode(0, "BaseModule::Group::G", 0);
    DispatchHost ctrl = Ctrl();
    struct Case {
        long n;
        const char* data;
        const char* attr;
    } cases[] = {
        {point, "AutQoDtPoint", "AutQoPntAttr"},  {line, "AutQoDtLine", "AutQoLineAttr"},
        {text, "AutQoDtChar", "AutQoChrInfo"},    {attr, "AutQoDtAttr", "<none>"},
        {curved, "AutQoDtSpline", "AutQoLineAttr"}, {node, "AutQoDtNode", "<none>"},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.n, 0) << c.data << " " << c.n;
        DispatchHost rec = ctrl.Object("ReadRecord", {I4(0), I4(static_cast<int>(c.n))});
        VARIANT data = rec.Call("Data", DISPATCH_PROPERTYGET);
        DispatchHost dataObject =
            DispatchHost::Owning(data.vt == VT_DISPATCH ? data.pdispVal : nullptr);
        EXPECT_EQ(dataObject.get() ? dataObject.Text("ObjTypeName") : "<none>", c.data);
        VARIANT attribute = rec.Call("Attr", DISPATCH_PROPERTYGET);
        DispatchHost attrObject =
            DispatchHost::Owning(attribute.vt == VT_DISPATCH ? attribute.pdispVal : nullptr);
        EXPECT_EQ(attrObject.get() ? attrObject.Text("ObjTypeName") : "<none>", c.attr);
        // The extended attribute object is handed out for each of these kinds, including records
        // written without one.
        DispatchHost ex = DispatchHost::Owning(rec.Call("ExAttr", DISPATCH_PROPERTYGET).pdispVal);
        EXPECT_EQ(ex.Text("ObjTypeName"), "AutQoExAttr");
    }
}

TEST_F(AutDtb, SetDataAndSetAttrByClass) {
    DispatchHost ctrl = Ctrl();
    DispatchHost rec = ctrl.Object("ReadRecord", {I4(0), I4(line)});
    DispatchHost info = MakeByName("AutQoChrInfo");
    // The record is a line at this point, and text info is taken by text records only.
    EXPECT_FALSE(rec.Bool("SetAttr", {Obj(info.get())}));  // no text record
    DispatchHost lineAttr = MakeByName("AutQoLineAttr");
    lineAttr.Put("Pen", {I4(7)});
    EXPECT_TRUE(rec.Bool("SetAttr", {Obj(lineAttr.get())}));

    DispatchHost point = MakeByName("AutQoDtPoint");
    point.Put("x", {R8(4)});
    // The line record turns into a point, since SetData follows the class of its argument.
    EXPECT_TRUE(rec.Bool("SetData", {Obj(point.get())}));
    // Text info is an attribute class, so it is refused as data.
    EXPECT_FALSE(rec.Bool("SetData", {Obj(info.get())}));
    EXPECT_EQ(ctrl.I4("UpdateRecord", {I4(0), I4(line), Obj(rec.get())}), 1);
    CQoDtbRecord stored;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(line), &stored), 0);
    // The update keeps the record number but replaces the kind, so the number in `line` now leads
    // to a point.
    EXPECT_EQ(stored.GetEtype(), kEtypePoint);
    DPoint p{};
    stored.GetDtPoint(&p);
    EXPECT_EQ(p.x, 4);

    // A node object's record becomes this record's node, with its union settings.
    DispatchHost node = MakeByName("AutQoDtNode");
    node.Put("Type", {I4(7)});
    node.Put("Pen", {I4(5)});
    DispatchHost byName = MakeByName("AutQoDtbRecord");
    // This record object was made by name and lies in no database. The node's settings are copied
    // all the same, as TakeNode works on the records alone.
    EXPECT_TRUE(byName.Bool("SetData", {Obj(node.get())}));
    auto* object = CAutQoObject::FindArg<CAutQoDtbRecord>(byName.get());
    ASSERT_NE(object, nullptr);
    const _UnionExAttr* settings = CQoUnionProc::GetExAttr(object->GetDtbRecord());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Pen, 5);
}

// The arrowhead scales (start tips) of the linear dimension stored at `no`.
std::vector<double> TipScales(CQoFig& fig, long no) {
    // A new dimension is read from the database on each call, so the scales returned are the
    // stored ones.
    CQoDimLine dim(&fig);
    EXPECT_GE(dim.Read(fig.GetDtbCtrl(), 0, static_cast<unsigned long>(no)), 0);
    std::vector<double> scales;
    // GetEntNext moves the position on, which is why the loop has no step of its own. Parts that
    // are not arrow tips are passed over.
    for (POSITION pos = dim.GetEntHeadPosition(); pos != nullptr;) {
        if (auto* tip = dynamic_cast<CQoDimTipArrow*>(dim.GetEntNext(pos)))
            scales.push_back(tip->GetScaleTips());
    }
    return scales;
}

TEST_F(AutDtb, DimensionTipScalesMultipliedOrSet) {
    CQoDimLine dim(&fig);
    DimInfo info = DimLineSetting();
    dim.SetDimInfo(&info);
    ASSERT_EQ(dim.MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    long no = dim.Write(dtbs, 0, 0);
    ASSERT_GT(no, 0);
    std::vector<double> before = TipScales(fig, no);
    // Without any arrow tip the loops below would compare nothing and pass.
    ASSERT_FALSE(before.empty());

    DispatchHost ctrl = Ctrl();
    CQoDtbRecord node;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(no), &node), 0);
    int part = static_cast<int>(node.GetLinkChild());  // the dimension that holds it is scaled
    ASSERT_GT(part, 0);
    // A factor of zero or less must leave the stored scales exactly as they were.
    for (double refused : {0.0, -1.0}) {
        ctrl.Call("SetDimTipScale", {I4(0), I4(part), R8(refused), I4(1)});
        EXPECT_EQ(TipScales(fig, no), before) << refused;
    }
    // A last argument of 1 multiplies, so a scale of 1.5 would become 3.
    ctrl.Call("SetDimTipScale", {I4(0), I4(part), R8(2), I4(1)});
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_DOUBLE_EQ(TipScales(fig, no)[i], before[i] * 2);
    // A last argument of 0 sets the scale. The tips were doubled before, so the plain 3 shows that
    // the earlier value no longer counts.
    ctrl.Call("SetDimTipScale", {I4(0), I4(0), R8(3), I4(0)});  // every dimension, set
    for (double scale : TipScales(fig, no)) EXPECT_DOUBLE_EQ(scale, 3);
}

TEST_F(AutDtb, HatchingsAndPicturesWriteThemselves) {
    DispatchHost ctrl = Ctrl();
    DispatchHost hatching = MakeByName("AutQoDtHatching");
    // Five corners describe four sides: side i runs from p[i] to p[i + 1], and the repeated first
    // corner closes the square.
    const double p[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        DispatchHost side = MakeByName("AutQoDtLine");
        // The start and end objects refer into the line object, so it has to be filled through
        // them before it goes to AddLoop.
        DispatchHost start = DispatchHost::Owning(side.Call("Start", DISPATCH_PROPERTYGET).pdispVal);
        DispatchHost end = DispatchHost::Owning(side.Call("End", DISPATCH_PROPERTYGET).pdispVal);
        start.Put("x", {R8(p[i][0])});
        start.Put("y", {R8(p[i][1])});
        end.Put("x", {R8(p[i + 1][0])});
        end.Put("y", {R8(p[i + 1][1])});
        EXPECT_TRUE(hatching.Bool("AddLoop", {Obj(side.get()), I4(-1), I4(-1)}));
    }
    // VT_ERROR with DISP_E_PARAMNOTFOUND is how automation marks an optional argument that the
    // caller left out.
    VARIANT omitted = None();
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    EXPECT_TRUE(hatching.Bool("AddLoop", {omitted, I4(-1), I4(-1)}));  // closes the loop
    // WriteRecord also takes a hatching object directly and answers the number of the node written
    // for it.
    int node = ctrl.I4("WriteRecord", {I4(0), Obj(hatching.get())});
    ASSERT_GT(node, 0);
    // Not stored itself, the hatching has no record to update.
    EXPECT_EQ(ctrl.I4("UpdateRecord", {I4(0), I4(node), Obj(hatching.get())}), 0);

    DispatchHost rec = ctrl.Object("ReadRecord", {I4(0), I4(node)});
    DispatchHost stored = DispatchHost::Owning(rec.Call("Data", DISPATCH_PROPERTYGET).pdispVal);
    // The data of this node is a hatching object and not a plain node, by the hatching test in
    // GetDataObject.
    EXPECT_EQ(stored.Text("ObjTypeName"), "AutQoDtHatching");
    EXPECT_EQ(stored.I4("GetLoopCount", {I4(-1)}), 1);
    stored.Put("Option", {I4(4)});
    // Database 5 and record 999 do not exist, yet the update succeeds: a hatching read from the
    // database updates the node it came from, whatever numbers are passed.
    EXPECT_EQ(ctrl.I4("UpdateRecord", {I4(5), I4(999), Obj(stored.get())}), 1);
    CQoDtbRecord back;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(node), &back), 0);
    EXPECT_EQ(CQoHatching::GetInfo(&back, 0)->Param.Option, 4u);

    DispatchHost picture = MakeByName("AutQoDtPicture");
    // A picture object made by name has nothing to update and gives -1, where the unstored
    // hatching above gave 0.
    EXPECT_EQ(ctrl.I4("UpdateRecord", {I4(0), I4(line), Obj(picture.get())}), -1);
    // SetData has no branch for pictures and falls through to its final FALSE.
    EXPECT_FALSE(rec.Bool("SetData", {Obj(picture.get())}));
}

TEST_F(AutDtb, NodesLinksReleaseResolveAndPack) {
    DispatchHost ctrl = Ctrl();
    int node = ctrl.I4("WriteNode", {I4(0), Str("G"), I4(0)});
    ASSERT_GT(node, 0);
    // Records written between NodeBegin and NodeEnd become children of the node, so the next line
    // needs no InsertLink.
    EXPECT_GT(ctrl.I4("NodeBegin", {I4(0), I4(node)}), 0);
    long child = dtbs->Write(0, 1, Line(5, 5, 6, 6), kAttr);
    EXPECT_TRUE(ctrl.Bool("NodeEnd", {I4(0), I4(-1)}));
    EXPECT_EQ(ctrl.I4("NodeBegin", {I4(9), I4(node)}), -1);
    EXPECT_TRUE(ctrl.Bool("InsertLink", {I4(0), I4(node), I4(-1), I4(line)}));  // at the end
    CQoDtbRecord first;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(child), &first), 0);
    // The child's next link now names the fixture's line, which proves that -1 appended it after
    // the existing child.
    EXPECT_EQ(first.GetLinkNext(), static_cast<std::uint32_t>(line));
    // The father must be a node; a line cannot take children.
    EXPECT_FALSE(ctrl.Bool("InsertLink", {I4(0), I4(line), I4(0), I4(node)}));  // no node
    CQoDtbRecord rec;
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(line), &rec), 0);
    EXPECT_EQ(rec.GetLinkFather(), static_cast<std::uint32_t>(node));

    // A good release answers the walk's last result, 0: FALSE.
    EXPECT_FALSE(ctrl.Bool("ReleaseRecord", {I4(0), I4(node)}));
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(line), &rec), 0);
    // A released child has father 0 again, the state of a record at top level.
    EXPECT_EQ(rec.GetLinkFather(), 0u);
    // A missing record answers FALSE as well, so the father link read above is what shows that the
    // release took place.
    EXPECT_FALSE(ctrl.Bool("ReleaseRecord", {I4(0), I4(999)}));
    // Record number -1 is accepted here, while a missing record or database gives FALSE.
    EXPECT_TRUE(ctrl.Bool("ResolveRecord", {I4(0), I4(-1)}));
    EXPECT_FALSE(ctrl.Bool("ResolveRecord", {I4(0), I4(999)}));
    EXPECT_FALSE(ctrl.Bool("ResolveRecord", {I4(7), I4(-1)}));

    EXPECT_TRUE(ctrl.Bool("DeleteRecord", {I4(0), I4(line)}));
    // The count is taken after the delete. That Pack still lowers it shows that a deleted record
    // is counted until then.
    int before = ctrl.I4("GetRecordCount", {I4(0)});
    EXPECT_TRUE(ctrl.Bool("Pack"));
    EXPECT_LT(ctrl.I4("GetRecordCount", {I4(0)}), before);
}

}  // namespace
