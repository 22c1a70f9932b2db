// Element values as a script host sees them: made by name, reached through
// GetIDsOfNames and Invoke.
#include "cad/kernel/automation/aut_elem_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/automation/aut_type_info.h"
#include "cad/kernel/automation/qo_cmd_target.h"
#include "cad/kernel/edit/qo_union_proc.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// The point a member hands out, read and let go.
DPoint PointAt(IDispatch* point) {
    // Takes over the caller's reference: both coordinates are read before the release, and the
    // point must not be used afterwards.
    Host p(point);
    DPoint v{p.GetR8("x"), p.GetR8("y")};
    point->Release();
    return v;
}

void ExpectPoint(IDispatch* point, double x, double y) {
    // A fatal failure leaves only this helper, before the null point is read; the calling test
    // goes on.
    ASSERT_NE(point, nullptr);
    DPoint v = PointAt(point);
    EXPECT_NEAR(v.x, x, 1e-9);
    EXPECT_NEAR(v.y, y, 1e-9);
}

TEST(AutElemValue, MadeByNameEachAnsweringItsInterface) {
    for (const char* name :
         {"AutQoDtPoint", "AutQoDRect", "AutQoDtLine", "AutQoDtArc", "AutQoDtEllipse",
          "AutQoDtPolyline", "AutQoDtSpline", "AutQoDtChar", "AutQoDtNode", "AutQoCalc",
          "AutQoElemMask"}) {
        const AutTypeInfo* info = FindAutTypeInfo(name);
        ASSERT_NE(info, nullptr) << name;
        IDispatch* made = Make(name);
        ASSERT_NE(made, nullptr) << name;
        void* asked = nullptr;
        // QueryInterface adds a reference of its own, which is why there are two releases below.
        EXPECT_EQ(made->QueryInterface(info->iid, &asked), S_OK) << name;
        // DISPID 0 is the default member, and for these classes that is the type name.
        EXPECT_EQ(Host(made).GetText(0), name);
        made->Release();
        made->Release();
    }
    // Pins the class id, by which hosts create the object; a changed id would no longer be found
    // by them.
    EXPECT_EQ(FindAutTypeInfo("AutQoElemMask")->clsid,
              MakeGuid("c8050c77-fdbe-4ab3-a82c-8e3623596830"));
}

TEST(AutElemValue, PointsRealValuesDuplicateAndSet) {
    IDispatch* point = Make("AutQoDtPoint");
    ASSERT_NE(point, nullptr);
    Host host(point);
    EXPECT_EQ(host.GetText(0), "AutQoDtPoint");
    // Pins the number of Set, since a host may keep a DISPID it has once looked up.
    EXPECT_EQ(host.Id("Set"), 5);
    EXPECT_EQ(host.GetR8("x"), 0.0);
    host.Put("x", {R8(2.5)});
    host.Put("y", {I4(-3)});  // an integer is converted as a number
    EXPECT_EQ(host.GetR8("x"), 2.5);
    EXPECT_EQ(host.GetR8("y"), -3.0);

    // By name, a real is carried as a real, not through its integer part.
    auto* object = CAutQoObject::FindArg<CAutQoDtPoint>(point);
    ASSERT_NE(object, nullptr);
    // The names "Y" and "y" reach the same property, so case does not matter here.
    EXPECT_TRUE(CQoCmdTarget::sSetProperty(object, "Y", R8(0.75), None()));
    VARIANT y = CQoCmdTarget::sGetProperty(object, "y", None());
    EXPECT_EQ(y.vt, VT_R8);
    EXPECT_EQ(y.dblVal, 0.75);
    VARIANT half = R8(1.5);
    VARIANT* args[] = {&half};
    // The "@Put" ending makes this call a property write; the same name without arguments, below,
    // is a read.
    CQoCmdTarget::sInvoke(object, "x@Put", 1, args);
    VARIANT x = CQoCmdTarget::sInvoke(object, "X", 0, nullptr);
    EXPECT_EQ(x.vt, VT_R8);
    EXPECT_EQ(x.dblVal, 1.5);
    // Puts 2.5 back after the 1.5 above, the value the check on the duplicate expects.
    host.Put("x", {R8(2.5)});

    IDispatch* copy = host.GetObject("Duplicate", {}, DISPATCH_METHOD);
    // Writing 9 into the copy must leave the original at 2.5; only Set then carries the 9 across.
    Host(copy).Put("x", {R8(9)});
    EXPECT_EQ(host.GetR8("x"), 2.5);
    VARIANT ok = host.Method("Set", {Obj(copy)});
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    EXPECT_EQ(host.GetR8("x"), 9.0);
    IDispatch* line = Make("AutQoDtLine");
    // A line is no point, so Set answers false instead of raising an error.
    ok = host.Method("Set", {Obj(line)});
    EXPECT_EQ(ok.boolVal, VARIANT_FALSE);
    line->Release();

    // A point leaves the collection with its last reference.
    std::size_t before = CAutQoCollection::GetMaps().dispatches.size();
    copy->Release();
    EXPECT_EQ(CAutQoCollection::GetMaps().dispatches.size(), before - 1);
    point->Release();
}

TEST(AutElemValue, RectangleCornersReferIntoTheRectangle) {
    IDispatch* rect = Make("AutQoDRect");
    Host host(rect);
    // Max is handed out as a point referring into the rectangle; the x written through it is read
    // back from the rectangle's own data.
    IDispatch* max = host.GetObject("Max");
    ASSERT_NE(max, nullptr);
    Host(max).Put("x", {R8(40)});
    auto* object = CAutQoObject::FindArg<CAutQoDRect>(rect);
    EXPECT_EQ(object->GetData().Max.x, 40.0);
    // The corner keeps its rectangle alive after the host lets go of it.
    rect->Release();
    Host(max).Put("y", {R8(30)});
    EXPECT_EQ(Host(max).GetR8("y"), 30.0);
    max->Release();
}

TEST(AutElemValue, LinesOffsetMeasureAndStopFollowingWhenDuplicated) {
    // The line lives outside the object, which works on it by address. It therefore has to outlive
    // the object, and the checks can read it directly.
    DtLineAt kernel{};
    kernel = DtLine{{0, 0}, {10, 0}};
    auto* line = new CAutQoDtLine(&kernel);
    Host host(line->GetIDispatch());
    // Duplicated before the offsets, so its end must still be at y = 0 after them.
    IDispatch* copy = host.GetObject("Duplicate", {}, DISPATCH_METHOD);

    // For a line running along +x, side -1 is up: y goes from 0 to 1. The next offset of 2 to side
    // 1 goes down, 1 - 2 = -1.
    VARIANT ok = host.Method("Offset", {R8(1), I4(-1)});
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    EXPECT_EQ(static_cast<DtLine>(kernel).Start.y, 1.0);  // written in place
    EXPECT_EQ(static_cast<DtLine>(kernel).End.y, 1.0);
    host.Method("Offset", {R8(2), I4(1)});
    ExpectPoint(host.GetObject("Start"), 0, -1);
    ExpectPoint(host.GetObject("End"), 10, -1);
    ExpectPoint(Host(copy).GetObject("End"), 10, 0);

    IDispatch* end = host.GetObject("End");
    Host(end).Put("y", {R8(9)});  // the end point refers into the line
    Host(end).Put("x", {R8(0)});
    end->Release();
    // The line now runs from (0, -1) to (0, 9), so it is 10 long and points straight up.
    EXPECT_NEAR(host.Method("GetLength").dblVal, 10.0, 1e-12);
    EXPECT_NEAR(host.Method("GetAngle").dblVal, 90.0, 1e-12);

    IDispatch* dot = Make("AutQoDtLine");  // zero length: no offset, no change
    ok = Host(dot).Method("Offset", {R8(1), I4(1)});
    EXPECT_EQ(ok.boolVal, VARIANT_FALSE);
    // Set takes over even a zero-length line; only Offset refuses one, having no direction to move
    // it in.
    ok = host.Method("Set", {Obj(dot)});
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    EXPECT_EQ(static_cast<DtLine>(kernel).End.x, 0.0);
    dot->Release();
    copy->Release();
    line->Release();
}

TEST(AutElemValue, ArcsConditionTipsAndOffset) {
    IDispatch* arc = Make("AutQoDtArc");
    Host host(arc);
    // Only the low 16 bits are kept, so 0x10002 reads back as 2, the condition of a full circle,
    // which has no tips.
    host.Put("Condition", {I4(0x10002)});
    EXPECT_EQ(host.GetI4("Condition"), 2);
    EXPECT_EQ(host.GetObject("GetStart", {}, DISPATCH_METHOD), nullptr);  // a full circle

    host.Put("Condition", {I4(0)});
    host.Put("R", {R8(2)});
    host.Put("As", {R8(90)});
    host.Put("Ae", {R8(180)});
    // The centre refers into the arc, so moving it moves the arc, and releasing it afterwards
    // loses nothing.
    IDispatch* centre = host.GetObject("Center");
    Host(centre).Put("x", {R8(1)});
    Host(centre).Put("y", {R8(1)});
    centre->Release();
    // Radius 2 about (1, 1): 90 degrees gives (1, 1 + 2) and 180 degrees gives (1 - 2, 1). The
    // quarter between them is 2 * pi * 2 / 4 = pi long.
    ExpectPoint(host.GetObject("GetStart", {}, DISPATCH_METHOD), 1, 3);
    ExpectPoint(host.GetObject("GetEnd", {}, DISPATCH_METHOD), -1, 1);
    EXPECT_NEAR(host.Method("GetLength").dblVal, M_PI, 1e-12);

    // Reversed sense: a positive side shrinks the radius, through the centre here.
    host.Put("Condition", {I4(1)});
    // 2 - 3 = -1: the answer is false, yet the arc does change, to radius 1 with both angles
    // turned by 180 degrees, 90 to 270 and 180 to 360.
    VARIANT ok = host.Method("Offset", {R8(3), I4(1)});
    EXPECT_EQ(ok.boolVal, VARIANT_FALSE);
    EXPECT_NEAR(host.GetR8("R"), 1.0, 1e-12);
    EXPECT_NEAR(host.GetR8("As"), 270.0, 1e-9);
    // Taken modulo 360, so that an end angle of 360 and one of 0 both pass.
    EXPECT_NEAR(std::fmod(host.GetR8("Ae"), 360.0), 0.0, 1e-9);
    arc->Release();
}

TEST(AutElemValue, EllipsesTipsAndLength) {
    IDispatch* ellipse = Make("AutQoDtEllipse");
    Host host(ellipse);
    host.Put("Rl", {R8(4)});
    host.Put("Rs", {R8(2)});
    // The long axis is turned to point up, so angle 0 lies at (0, 4), and 90 degrees further on,
    // along the short axis, at (-2, 0).
    host.Put("Angle", {R8(90)});
    host.Put("Ae", {R8(90)});
    ExpectPoint(host.GetObject("GetStart", {}, DISPATCH_METHOD), 0, 4);
    ExpectPoint(host.GetObject("GetEnd", {}, DISPATCH_METHOD), -2, 0);
    host.Put("Condition", {I4(2)});
    EXPECT_EQ(host.GetObject("GetEnd", {}, DISPATCH_METHOD), nullptr);
    // With equal radii the full ellipse is a circle of radius 1, whose length is known exactly: 2
    // * pi.
    host.Put("Rl", {R8(1)});
    host.Put("Rs", {R8(1)});
    EXPECT_NEAR(host.Method("GetLength").dblVal, 2 * M_PI, 1e-6);
    ellipse->Release();
}

TEST(AutElemValue, PolylinePointsAppendReferAndFollowTheirStorage) {
    IDispatch* polyline = Make("AutQoDtPolyline");
    Host host(polyline);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(host.Method("Add", {R8(i), R8(0)}).lVal, i + 1);
    // An index past the end appends the point as the fourth, while the return value is the index
    // as given.
    EXPECT_EQ(host.Method("SetAt", {I4(5), R8(2), R8(2)}).lVal, 5);  // appends
    EXPECT_EQ(host.GetI4("Count"), 4);
    // With 4 points the last index is 3, so index 4 gives no object.
    EXPECT_EQ(host.GetObject("GetAt", {I4(4), I4(0)}, DISPATCH_METHOD), nullptr);
    // Two steps of 1 along x, then 2 up from (2, 0) to (2, 2).
    EXPECT_NEAR(host.Method("GetLength").dblVal, 2.0 + 2.0, 1e-12);

    // The second argument asks for a referring point instead of a copy.
    IDispatch* second = host.GetObject("GetAt", {I4(1), I4(1)}, DISPATCH_METHOD);
    ASSERT_NE(second, nullptr);
    // The points grow into new storage; the referring point finds its point again.
    for (int i = 0; i < 600; ++i) host.Method("Add", {R8(100 + i), R8(5)});
    Host(second).Put("y", {R8(7)});
    // x is still 1 and y is the 7 just written, so the write went into the polyline's present
    // storage.
    ExpectPoint(host.GetObject("GetAt", {I4(1), I4(0)}, DISPATCH_METHOD), 1, 7);
    // When its point is gone it keeps its own copy.
    EXPECT_EQ(host.Method("RemoveAll").boolVal, VARIANT_TRUE);
    EXPECT_EQ(host.GetI4("Count"), 0);
    // The write succeeds but must not bring a point back into the emptied polyline.
    Host(second).Put("x", {R8(3)});
    EXPECT_EQ(Host(second).GetR8("x"), 3.0);
    EXPECT_EQ(host.GetI4("Count"), 0);
    second->Release();

    // Again only the low 16 bits are kept. Condition 1 closes the polyline, so the three points
    // below form a triangle of area 4 * 3 / 2 = 6.
    host.Put("Condition", {I4(0x10001)});
    EXPECT_EQ(host.GetI4("Condition"), 1);
    for (DPoint p : {DPoint{0, 0}, DPoint{4, 0}, DPoint{4, 3}})
        host.Method("Add", {R8(p.x), R8(p.y)});
    EXPECT_NEAR(host.Method("GetArea").dblVal, 6.0, 1e-12);
    IDispatch* copy = host.GetObject("Duplicate", {}, DISPATCH_METHOD);
    EXPECT_EQ(Host(copy).GetI4("Count"), 3);
    EXPECT_EQ(Host(copy).GetI4("Condition"), 1);
    copy->Release();
    polyline->Release();
}

TEST(AutElemValue, RecordPolylineChangesOnlyWhenTheOffsetSucceeds) {
    CQoDtbRecord record;
    const DPoint points[] = {{0, 0}, {10, 0}};
    CDtPolyLine pl(points, 2, 0);
    // The record needs a polyline before the object is made on it, as the checks below read both
    // sides.
    ASSERT_TRUE(record.SetDtPolyLine(pl));
    auto* polyline = new CAutQoDtPolyline(&record);
    Host host(polyline->GetIDispatch());
    EXPECT_EQ(host.GetI4("Count"), 2);
    VARIANT ok = host.Method("Offset", {R8(1), I4(-1)});
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    // Read from the record, not through the object, to show that the offset copy was written back.
    EXPECT_NEAR(record.GetDtPolyLine()->Points[0].y, 1.0, 1e-12);
    host.Method("Add", {R8(10), R8(5)});
    EXPECT_EQ(record.GetPolyLineCount(), 3);
    EXPECT_EQ(host.Method("RemoveAll").boolVal, VARIANT_TRUE);
    // The polyline is emptied in the record itself, not just in the object's view of it.
    EXPECT_EQ(record.GetPolyLineCount(), 0);
    polyline->Release();
}

// A record whose "CQoCurveProc" entry holds these bytes.
CQoDtbRecord CurveRecord(const std::vector<unsigned char>& entry) {
    // The polyline comes first and the entry after it, in the same order as WriteTo.
    CQoDtbRecord record;
    const DPoint points[] = {{0, 0}, {1, 1}};
    record.SetDtPolyLine(CDtPolyLine(points, 2, 0));
    record.SetEntityProc("CQoCurveProc", entry.data(), static_cast<std::uint32_t>(entry.size()));
    return record;
}

std::vector<unsigned char> CurveEntry(std::int32_t count, std::int32_t type, std::uint32_t flags,
                                      double pitch, const std::vector<DPoint>& points) {
    // The count is passed apart from the points, so that an entry can claim more or fewer than it
    // holds.
    CAutQoDtSpline::CurveHead head{100, count, type, flags, pitch};
    std::vector<unsigned char> bytes(sizeof head + points.size() * sizeof(DPoint));
    std::memcpy(bytes.data(), &head, sizeof head);
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!points.empty())
        std::memcpy(bytes.data() + sizeof head, points.data(), points.size() * sizeof(DPoint));
    return bytes;
}

TEST(AutElemValue, SplineControlPointsAreItsOwnAndTheHeadIsTheCurve) {
    IDispatch* spline = Make("AutQoDtSpline");
    Host host(spline);
    for (int i = 0; i < 3; ++i) host.Method("Add", {R8(i), R8(i * i)});
    EXPECT_EQ(host.GetI4("Count"), 0);  // the head does not follow the points
    ExpectPoint(host.GetObject("GetAt", {I4(2), I4(0)}, DISPATCH_METHOD), 2, 4);
    // Three points have indexes 0 to 2, so 3 is refused. After the insertion at 0 there are four,
    // and index 4 is refused in the same way.
    EXPECT_EQ(host.Method("InsertAt", {I4(3), R8(0), R8(0)}).lVal, -1);
    EXPECT_EQ(host.Method("InsertAt", {I4(0), R8(-1), R8(1)}).lVal, 4);
    EXPECT_EQ(host.Method("RemoveAt", {I4(4)}).lVal, -1);
    // Removes the point just inserted, which puts the three original points back at their old
    // indexes.
    EXPECT_EQ(host.Method("RemoveAt", {I4(0)}).lVal, 3);
    host.Put("CurveType", {I4(1)});
    // Type 2 is not accepted, so the 1 set before stays.
    host.Put("CurveType", {I4(2)});
    EXPECT_EQ(host.GetI4("CurveType"), 1);
    host.Put("bClose", {Bool(true)});
    EXPECT_TRUE(host.GetBool("bClose"));
    // Setting one flag must leave the other alone.
    EXPECT_FALSE(host.GetBool("bSmooth"));

    host.Method("SetAt", {I4(3), R8(0), R8(0)});
    // The bad index reaches the host as an exception with its own error code, not as a return
    // value.
    EXPECT_EQ(host.last, DISP_E_EXCEPTION);
    EXPECT_EQ(host.exception.scode, E_INVALIDARG);
    // This (5, 5) is looked for again below, once the curve has been read back from the record.
    EXPECT_EQ(host.Method("SetAt", {I4(1), R8(5), R8(5)}).lVal, 1);

    IDispatch* outline = host.GetObject("GetDtPolyline", {}, DISPATCH_METHOD);
    EXPECT_EQ(Host(outline).GetI4("Count"), 3);
    // bClose was set above, so the polyline through the control points is closed.
    EXPECT_EQ(Host(outline).GetI4("Condition"), 1);
    outline->Release();

    host.Put("CurveType", {I4(0)});
    host.Put("bClose", {Bool(false)});
    host.Put("Pitch", {R8(0.5)});
    // At pitch 0.5 the curve is drawn with more points than the three that control it.
    EXPECT_GT(host.Method("MakePolyline").lVal, 3);
    // Written into a record, the curve reads back from it.
    auto* object = CAutQoObject::FindArg<CAutQoDtSpline>(spline);
    CQoDtbRecord record;
    EXPECT_TRUE(object->WriteTo(&record));
    std::uint32_t size = 0;
    ASSERT_NE(record.GetExAttr("CQoCurveProc", &size), nullptr);
    // A head of 24 bytes and three points of 16 make 72.
    EXPECT_EQ(size, 24u + 3 * 16u);
    // The record's polyline holds the generated curve; the control points are found only in the
    // entry.
    EXPECT_EQ(record.GetPolyLineCount(), object->GetGenerated().GetCount());
    auto* back = new CAutQoDtSpline(&record);
    Host b(back->GetIDispatch());
    // The first spline answered 0 for Count; this one answers 3, because WriteTo put the real
    // number into the head.
    EXPECT_EQ(b.GetI4("Count"), 3);
    EXPECT_EQ(b.GetR8("Pitch"), 0.5);
    ExpectPoint(b.GetObject("GetAt", {I4(1), I4(0)}, DISPATCH_METHOD), 5, 5);
    b.Put("Pitch", {R8(2)});  // the record's entry is the head
    // Fetched from the record after the write, so the check does not depend on what the object
    // itself holds.
    const auto* head =
        static_cast<const CAutQoDtSpline::CurveHead*>(record.GetExAttr("CQoCurveProc", &size));
    EXPECT_EQ(head->Pitch, 2.0);
    back->Release();
    spline->Release();
}

TEST(AutElemValue, SplineEntriesTooShortForTheirContentReadAsNone) {
    struct Case {
        const char* what;
        std::vector<unsigned char> entry;
        // Count is what the head claims and points is what was read. They differ when the head is
        // whole but its count does not fit the entry.
        std::int32_t count;
        int points;
    };
    // Shorter than the 24 bytes of a head, so not even Count is taken from it.
    std::vector<unsigned char> shortHead(10, 0x7F);
    // 40 bytes hold the head and one point. Five are claimed, so none is read, while Count still
    // shows the head's 5.
    std::vector<unsigned char> overrun = CurveEntry(5, 0, 0, 1.0, {{1, 2}});
    std::vector<unsigned char> negative = CurveEntry(-1, 0, 0, 1.0, {});
    std::vector<unsigned char> whole = CurveEntry(2, 1, 0, 1.0, {{1, 2}, {3, 4}});
    for (const Case& c : std::vector<Case>{{"a head of 10 bytes", shortHead, 0, 0},
                                           {"5 points named, 1 held", overrun, 5, 0},
                                           {"a negative count", negative, -1, 0},
                                           {"a whole entry", whole, 2, 2}}) {
        CQoDtbRecord record = CurveRecord(c.entry);
        auto* spline = new CAutQoDtSpline(&record);
        Host host(spline->GetIDispatch());
        EXPECT_EQ(host.GetI4("Count"), c.count) << c.what;
        EXPECT_EQ(spline->GetPoints().GetCount(), c.points) << c.what;
        // Released before the record, which is local to this turn of the loop, goes away.
        spline->Release();
    }
}

TEST(AutElemValue, TextsOwnOrInTheirRecord) {
    IDispatch* text = Make("AutQoDtChar");
    Host host(text);
    VARIANT str = Str("\x95\xb6\x8e\x9a");  // 文字
    host.Put("Str", {str});
    // The variant stays with the caller after the put, so it is cleared here.
    VariantClear(&str);
    EXPECT_EQ(host.GetString("Str"), "\x95\xb6\x8e\x9a");
    // The style number is kept in 16 bits, so 0x1FFFF loses its top bit.
    host.Put("StyleNo", {I4(0x1FFFF)});
    EXPECT_EQ(host.GetI4("StyleNo"), 0xFFFF);

    IDispatch* info = Make("AutQoChrInfo");
    Host(info).Put("Height", {R8(3.5)});
    EXPECT_EQ(host.Method("SetInfo", {Obj(info)}).boolVal, VARIANT_TRUE);
    // A text object is not character settings, so it is refused and the height of 3.5 stays.
    EXPECT_EQ(host.Method("SetInfo", {Obj(text)}).boolVal, VARIANT_FALSE);
    IDispatch* other = Make("AutQoChrInfo");
    host.Put("Info", {Obj(other)});  // accepted, changes nothing
    // Read from the text itself: the height is the one SetInfo copied, not that of the object just
    // put.
    IDispatch* mine = host.GetObject("Info");
    EXPECT_EQ(Host(mine).GetR8("Height"), 3.5);
    mine->Release();
    other->Release();
    info->Release();

    IDispatch* copy = host.GetObject("Duplicate", {}, DISPATCH_METHOD);
    EXPECT_EQ(Host(copy).GetString("Str"), "\x95\xb6\x8e\x9a");
    copy->Release();
    text->Release();

    CQoDtbRecord record;
    const DPoint base{1, 2};
    ChrInfo chr{};
    chr.Height = 5;
    record.SetDtChar(&base, &chr, 4);
    // The 4 is the style number, read back below through the object.
    record.SetDtCharString("abc");
    auto* inRecord = new CAutQoDtChar(&record);
    Host r(inRecord->GetIDispatch());
    EXPECT_EQ(r.GetString("Str"), "abc");
    EXPECT_EQ(r.GetI4("StyleNo"), 4);
    IDispatch* basePoint = r.GetObject("Base");
    Host(basePoint).Put("x", {R8(8)});
    // Writing x through the base point has changed the text in the record.
    EXPECT_EQ(record.RefDtbRecChar()->Base.x, 8.0);
    basePoint->Release();
    VARIANT changed = Str("xyz");
    r.Put("Str", {changed});
    VariantClear(&changed);
    CString now;
    record.GetDtCharString(now);
    EXPECT_STREQ(now.GetString(), "xyz");
    inRecord->Release();
}

TEST(AutElemValue, NodeNamesKindsAndUnionSettings) {
    CQoDtbRecord record;
    record.SetDtNode("BaseModule::Symbol::ABC");
    auto* node = new CAutQoDtNode(&record);
    Host host(node->GetIDispatch());
    EXPECT_EQ(host.GetString("Name"), "ABC");
    // The word "Symbol::" is the third kind, and the name above is what follows the prefix.
    EXPECT_EQ(host.GetI4("Type"), 3);
    EXPECT_EQ(host.GetI4("Pen"), -1);  // no union settings
    host.Put("Type", {I4(3)});         // every kind but dimension and union becomes a group
    EXPECT_STREQ(record.GetDtNode(), "BaseModule::Group::ABC");
    host.Put("Type", {I4(7)});
    EXPECT_STREQ(record.GetDtNode(), "BaseModule::Union::ABC");
    std::uint32_t size = 0;
    ASSERT_NE(record.GetExAttr("CQoUnionProc", &size), nullptr);
    EXPECT_EQ(size, 36u);
    // 0 rather than -1: the settings now exist and are all zeros.
    EXPECT_EQ(host.GetI4("Pen"), 0);
    host.Put("ColorNo", {I4(12)});
    // Read from the record's entry, so the put went there and not into a copy.
    EXPECT_EQ(CQoUnionProc::GetExAttr(&record)->ColorNo, 12);
    VARIANT renamed = Str("Z");
    host.Put("Name", {renamed});
    VariantClear(&renamed);
    // The new name replaces only the part after the prefix, so the node is still a union.
    EXPECT_STREQ(record.GetDtNode(), "BaseModule::Union::Z");
    host.Put("Type", {I4(2)});
    EXPECT_STREQ(record.GetDtNode(), "BaseModule::Dimension::Z");
    // Leaving the union kind takes the settings with it, which is why LineStyle is -1 again.
    EXPECT_EQ(record.GetExAttr("CQoUnionProc", &size), nullptr);
    EXPECT_EQ(host.GetI4("LineStyle"), -1);
    // The links belong to every node, so they work without union settings.
    host.Put("ChildLink", {I4(17)});
    EXPECT_EQ(host.GetI4("ChildLink"), 17);
    node->Release();

    CQoDtbRecord line;
    const DtLine segment{{0, 0}, {1, 1}};
    line.SetDtLine(&segment);
    // The record holds a line, so the node members answer -1 or an empty string and do not read
    // its data as a node's.
    auto* notNode = new CAutQoDtNode(&line);
    Host n(notNode->GetIDispatch());
    EXPECT_EQ(n.GetI4("ChildLink"), -1);
    EXPECT_EQ(n.GetI4("Type"), -1);
    EXPECT_EQ(n.GetString("Name"), "");
    notNode->Release();

    // Union settings shorter than their 36 bytes read as none until the kind is set anew.
    CQoDtbRecord shortUnion;
    shortUnion.SetDtNode("BaseModule::Union::U");
    const unsigned char eight[8] = {10, 0, 0, 0, 5, 0, 0, 0};
    shortUnion.SetEntityProc("CQoUnionProc", eight, sizeof eight);
    auto* union8 = new CAutQoDtNode(&shortUnion);
    Host u(union8->GetIDispatch());
    EXPECT_EQ(u.GetI4("Type"), 7);
    EXPECT_EQ(u.GetI4("Pen"), -1);
    // There is no usable entry to write to, so the value is dropped without an error.
    u.Put("Pen", {I4(3)});
    EXPECT_EQ(u.GetI4("Pen"), -1);
    // Setting the same type again is enough: the 8-byte entry counts as none and is replaced by 36
    // zero bytes.
    u.Put("Type", {I4(7)});
    EXPECT_EQ(shortUnion.GetExAttrSize(), 36u);
    EXPECT_EQ(u.GetI4("Pen"), 0);
    union8->Release();

    IDispatch* made = Make("AutQoDtNode");  // its own record is a node without a name
    Host m(made);
    EXPECT_EQ(m.GetI4("AttrLink"), 0);
    // This -1 comes from the empty name, which has no kind. The 0 for AttrLink shows that the
    // record is a node.
    EXPECT_EQ(m.GetI4("Type"), -1);
    made->Release();
}

}  // namespace
