// The calculation object driven as a script host drives it, on element value objects.
#include "cad/kernel/automation/aut_calc.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_testing.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// Value objects made by name; the fixture lets them go at the end.
struct AutCalc : ::testing::Test {
    void SetUp() override {
        calc = Make("AutQoCalc");
        ASSERT_NE(calc, nullptr);
    }
    void TearDown() override {
        // Each kept object carries exactly one reference for the test, so it is listed once and
        // released once here.
        for (IDispatch* d : made) d->Release();
        calc->Release();
    }
    // Takes over the caller's reference and returns the same pointer, so a shape can be made
    // inside an argument list and still be released in TearDown.
    IDispatch* Keep(IDispatch* d) {
        made.push_back(d);
        return d;
    }
    // The coordinates go in through the named properties, the route a script takes, whereas Line
    // and Arc are built straight from their value structs.
    IDispatch* Point(double x, double y) {
        IDispatch* p = Keep(Make("AutQoDtPoint"));
        Host(p).Put("x", {R8(x)});
        Host(p).Put("y", {R8(y)});
        return p;
    }
    IDispatch* Line(double x1, double y1, double x2, double y2) {
        auto* l = new CAutQoDtLine(DtLine{{x1, y1}, {x2, y2}});
        return Keep(l->GetIDispatch());
    }
    // In the cases below, condition 0 runs from as up to ae, 1 runs the other way, and 2 and 3 are
    // full circles that differ in which side counts as inside.
    IDispatch* Arc(double cx, double cy, double r, double as, double ae, int condition) {
        auto* a =
            new CAutQoDtArc(DtArc{{cx, cy}, r, as, ae, static_cast<std::uint16_t>(condition)});
        return Keep(a->GetIDispatch());
    }
    // The points go in one by one through Add, and closed is written as Condition 1. An empty list
    // leaves a polyline without points, which the failure cases use.
    IDispatch* Polyline(std::vector<DPoint> points, bool closed) {
        IDispatch* pl = Keep(Make("AutQoDtPolyline"));
        for (DPoint p : points) Host(pl).Method("Add", {R8(p.x), R8(p.y)});
        Host(pl).Put("Condition", {I4(closed ? 1 : 0)});
        return pl;
    }
    // Left with its default values, because the tests use it only as an element kind the
    // calculation has no answer for.
    IDispatch* Ellipse() { return Keep(Make("AutQoDtEllipse")); }
    // A VARIANT is a union, so dblVal means something only when vt is VT_R8. The check names the
    // member in its message and does not stop the test.
    double R8Of(const char* member, std::vector<VARIANT> args) {
        VARIANT v = Host(calc).Method(member, std::move(args));
        EXPECT_EQ(v.vt, VT_R8) << member;
        return v.dblVal;
    }
    // Automation's true is -1, not 1, so the value is compared with zero.
    bool BoolOf(const char* member, std::vector<VARIANT> args) {
        VARIANT v = Host(calc).Method(member, std::move(args));
        EXPECT_EQ(v.vt, VT_BOOL) << member;
        return v.boolVal != 0;
    }
    // A point result read and let go; false for nothing.
    bool PointOf(VARIANT v, DPoint* out) {
        // The type must be VT_DISPATCH even when there is no point: a member without a result
        // returns a null object pointer, not an empty variant. In that case out is left as it was.
        EXPECT_EQ(v.vt, VT_DISPATCH);
        if (v.vt != VT_DISPATCH || !v.pdispVal) return false;
        Host p(v.pdispVal);
        *out = DPoint{p.GetR8("x"), p.GetR8("y")};
        // The result came with a reference that belongs to the caller. It is dropped only after
        // both coordinates have been read.
        v.pdispVal->Release();
        return true;
    }
    // Returns a copy of the value behind the object, so a later in-place change needs a fresh
    // call. The argument has to be a line object, since FindArg finds nothing in other kinds.
    DtLine LineOf(IDispatch* line) { return CAutQoObject::FindArg<CAutQoDtLine>(line)->GetData(); }
    DtArc ArcOf(IDispatch* arc) { return CAutQoObject::FindArg<CAutQoDtArc>(arc)->GetData(); }

    IDispatch* calc = nullptr;
    // Holds one reference per entry, in order of creation.
    std::vector<IDispatch*> made;
};

TEST_F(AutCalc, DegreeFunctions) {
    struct Case {
        const char* member;
        std::vector<double> args;
        double expected;
    };
    // Atan2d takes dy first and answers in the range from 0 up to a full turn: (-1, 0) points
    // straight down and gives 270, not -90. Arguments outside -1 to 1 give 0 from Asind and Acosd
    // instead of a NaN, and the undefined direction (0, 0) gives 0 as well.
    for (const Case& c : std::vector<Case>{{"Atan2d", {0, 0}, 0},
                                           {"Atan2d", {-1, 0}, 270},
                                           {"Atan2d", {0, -1}, 180},
                                           {"Asind", {1.5}, 0},
                                           {"Acosd", {-2}, 0},
                                           {"Acosd", {1}, 0},
                                           {"Atand", {1}, 45},
                                           {"Hypot", {3, 4}, 5},
                                           {"Sind", {30}, 0.5},
                                           {"Cosd", {60}, 0.5},
                                           {"Tand", {45}, 1}}) {
        std::vector<VARIANT> args;
        for (double a : c.args) args.push_back(R8(a));
        EXPECT_NEAR(R8Of(c.member, args), c.expected, 1e-12) << c.member;
    }
    // A client may bind to the number instead of the name, so the id of Rotate is pinned. Id 0 is
    // the default value of an automation object, which here reads as the type name.
    EXPECT_EQ(Host(calc).Id("Rotate"), 18);
    EXPECT_EQ(Host(calc).GetText(0), "AutQoCalc");
}

TEST_F(AutCalc, NormalizeArcKeepsTheSecondAngleWithinATurnOfTheFirst) {
    struct Case {
        double as, ae;
        int condition;
        double wantAs, wantAe;
    };
    // With condition 0, -90 becomes 270 and the end 90 is raised by a turn to 450 so that it does
    // not fall below the start. With condition 1 the arc runs backwards, so the end stays at 90. A
    // full circle gets start plus 360 whatever its end was: 30 and 100 give 30 and 390. A start on
    // a whole turn may land on either end of the range: -360 gives 360, 720 gives 0.
    for (const Case& c : std::vector<Case>{{-90, 90, 0, 270, 450},
                                           {-90, 90, 1, 270, 90},
                                           {30, 100, 2, 30, 390},
                                           {-360, 10, 0, 360, 370},
                                           {720, 30, 0, 0, 30}}) {
        IDispatch* arc = Arc(0, 0, 1, c.as, c.ae, c.condition);
        EXPECT_TRUE(BoolOf("NormalizeArc", {Obj(arc)}));
        EXPECT_DOUBLE_EQ(ArcOf(arc).As, c.wantAs) << c.as << " " << c.ae << " " << c.condition;
        EXPECT_DOUBLE_EQ(ArcOf(arc).Ae, c.wantAe) << c.as << " " << c.ae << " " << c.condition;
    }
    // Another kind of element is refused and its value is left unchanged.
    IDispatch* line = Line(0, 0, 1, 0);
    EXPECT_FALSE(BoolOf("NormalizeArc", {Obj(line)}));
    EXPECT_EQ(LineOf(line).End.x, 1.0);
}

TEST_F(AutCalc, OnlineAndSides) {
    IDispatch* mid = Point(5, 5);
    // The point (5, 5) lies on the closing segment from (10, 10) back to (0, 0). An open polyline
    // has no such segment, and extending its two segments along y = 0 and x = 10 does not reach
    // the point either.
    EXPECT_FALSE(
        BoolOf("IsOnline", {Obj(Polyline({{0, 0}, {10, 0}, {10, 10}}, false)), Obj(mid), I4(1)}));
    EXPECT_TRUE(
        BoolOf("IsOnline", {Obj(Polyline({{0, 0}, {10, 0}, {10, 10}}, true)), Obj(mid), I4(0)}));
    // The point lies past the segment's end at x = 1, so the answer depends on bExtend alone. Any
    // nonzero value extends the line, as the 7 shows.
    IDispatch* beyond = Point(5, 0);
    EXPECT_FALSE(BoolOf("IsOnline", {Obj(Line(0, 0, 1, 0)), Obj(beyond), I4(0)}));
    EXPECT_TRUE(BoolOf("IsOnline", {Obj(Line(0, 0, 1, 0)), Obj(beyond), I4(7)}));
    // A point is not an element that something can lie on, even when both points coincide.
    EXPECT_FALSE(BoolOf("IsOnline", {Obj(Point(5, 0)), Obj(beyond), I4(1)}));

    IDispatch* axis = Line(0, 0, 1, 0);
    auto side = [&](IDispatch* elem, IDispatch* point) {
        return Host(calc).Method("AskSide", {Obj(elem), Obj(point)}).lVal;
    };
    // The axis runs towards +x, so its left side is +y.
    EXPECT_EQ(side(axis, Point(0, 1)), -1);
    EXPECT_EQ(side(axis, Point(0, -1)), 1);
    EXPECT_EQ(side(Ellipse(), Point(0, 1)), -8);
    EXPECT_EQ(side(axis, Line(0, 0, 1, 1)), -9);
    EXPECT_EQ(side(nullptr, Point(0, 1)), -9);
    // The centre is inside the circle, which gives -1. Condition 3 turns the sides around, so the
    // same point then gives 1.
    EXPECT_EQ(side(Arc(0, 0, 2, 0, 360, 2), Point(0, 0)), -1);
    EXPECT_EQ(side(Arc(0, 0, 2, 0, 360, 3), Point(0, 0)), 1);
}

TEST_F(AutCalc, PerpendicularFeet) {
    DPoint foot;
    // The foot (5, 0) lies beyond the segment's end at (1, 0), so a single line is treated as
    // endless here.
    EXPECT_TRUE(
        PointOf(Host(calc).Method("Perln", {Obj(Line(0, 0, 1, 0)), Obj(Point(5, 5))}), &foot));
    EXPECT_EQ(foot.x, 5.0);
    EXPECT_EQ(foot.y, 0.0);
    // A line whose ends coincide has no direction to drop a perpendicular on, and the result is a
    // null object.
    EXPECT_FALSE(
        PointOf(Host(calc).Method("Perln", {Obj(Line(2, 2, 2, 2)), Obj(Point(5, 5))}), &foot));
    // Polyline segments are bounded, unlike a single line. From (12, 5) the foot falls on the
    // second segment at (10, 5). From (-3, -4) the perpendiculars meet the carriers outside both
    // segments, so the nearest vertex (0, 0) is the answer.
    IDispatch* corner = Polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    EXPECT_TRUE(PointOf(Host(calc).Method("Perln", {Obj(corner), Obj(Point(12, 5))}), &foot));
    EXPECT_NEAR(foot.x, 10.0, 1e-12);
    EXPECT_NEAR(foot.y, 5.0, 1e-12);
    EXPECT_TRUE(PointOf(Host(calc).Method("Perln", {Obj(corner), Obj(Point(-3, -4))}), &foot));
    EXPECT_NEAR(foot.x, 0.0, 1e-12);
    EXPECT_NEAR(foot.y, 0.0, 1e-12);
    // The arc covers only 0 to 90 degrees, yet the foot (0, -2) sits at 270: the full circle is
    // used.
    EXPECT_TRUE(PointOf(
        Host(calc).Method("Perln", {Obj(Arc(0, 0, 2, 0, 90, 0)), Obj(Point(0, -5))}), &foot));
    EXPECT_NEAR(foot.y, -2.0, 1e-12);
    EXPECT_FALSE(PointOf(Host(calc).Method("Perln", {Obj(Point(1, 1)), Obj(Point(5, 5))}), &foot));
    EXPECT_FALSE(
        PointOf(Host(calc).Method("Perln", {Obj(Polyline({}, false)), Obj(Point(5, 5))}), &foot));
}

TEST_F(AutCalc, ParallelMovesLinesAndArcsInPlace) {
    IDispatch* line = Line(0, 0, 10, 0);
    // Side 1 is the right of the direction of travel, so a line towards +x moves down to y = -1.
    EXPECT_TRUE(BoolOf("Parallel", {Obj(line), R8(1), I4(1)}));
    EXPECT_NEAR(LineOf(line).Start.y, -1.0, 1e-12);
    EXPECT_NEAR(LineOf(line).End.y, -1.0, 1e-12);
    // The offset is 1.5 times -2, that is 3 to the left, which takes the line from y = -1 to y =
    // 2.
    EXPECT_TRUE(BoolOf("Parallel", {Obj(line), R8(1.5), I4(-2)}));  // the side is a factor
    EXPECT_NEAR(LineOf(line).End.y, 2.0, 1e-12);
    EXPECT_FALSE(BoolOf("Parallel", {Obj(Line(3, 3, 3, 3)), R8(1), I4(1)}));

    // Moving inwards by 3 takes the radius from 2 through zero to -1. It is stored as 1, and the
    // arc is reversed: the condition goes from 0 to 1 and the two angles change places.
    IDispatch* arc = Arc(0, 0, 2, 10, 80, 0);
    EXPECT_TRUE(BoolOf("Parallel", {Obj(arc), R8(3), I4(-1)}));
    DtArc a = ArcOf(arc);
    EXPECT_DOUBLE_EQ(a.R, 1.0);
    EXPECT_EQ(a.Condition, 1);
    EXPECT_EQ(a.As, 80.0);
    EXPECT_EQ(a.Ae, 10.0);
    EXPECT_FALSE(BoolOf("Parallel", {Obj(Point(0, 0)), R8(1), I4(1)}));
}

TEST_F(AutCalc, CrossingsAreNewPointObjectsInAnArrayFromZero) {
    // Parallel lines and unsuitable elements give an empty variant, not an array of length zero,
    // so a client has to test the type before asking for bounds.
    VARIANT none = Host(calc).Method("CrossElem", {Obj(Line(0, 0, 1, 0)), Obj(Line(0, 1, 1, 1))});
    EXPECT_EQ(none.vt, VT_EMPTY);
    none = Host(calc).Method("CrossElem", {Obj(Point(0, 0)), Obj(Line(0, 1, 1, 1))});
    EXPECT_EQ(none.vt, VT_EMPTY);

    // Collects the crossings of two elements in array order; an empty variant becomes an empty
    // vector. The bounds start at -1 so that a failed bound call shows up in the check for a lower
    // bound of 0.
    auto points = [&](IDispatch* a, IDispatch* b) {
        std::vector<DPoint> out;
        VARIANT v = Host(calc).Method("CrossElem", {Obj(a), Obj(b)});
        if (v.vt != (VT_ARRAY | VT_VARIANT)) return out;
        LONG lower = -1, upper = -1;
        SafeArrayGetLBound(v.parray, 1, &lower);
        SafeArrayGetUBound(v.parray, 1, &upper);
        EXPECT_EQ(lower, 0);
        for (LONG i = lower; i <= upper; ++i) {
            VARIANT element;
            VariantInit(&element);
            // The element comes out as a copy with its own reference, which PointOf releases. The
            // array's reference goes with VariantClear below, so both are needed.
            SafeArrayGetElement(v.parray, &i, &element);
            DPoint p;
            if (PointOf(element, &p)) out.push_back(p);
        }
        VariantClear(&v);
        return out;
    };
    // The carriers cross beyond the first segment: the crossing counts.
    std::vector<DPoint> one = points(Line(0, 0, 1, 0), Line(5, -1, 5, 1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, 5.0, 1e-12);
    EXPECT_NEAR(one[0].y, 0.0, 1e-12);
    // The line meets the full circle at (2, 0) and (-2, 0). Both count, although the second is
    // outside the arc's 0 to 90 degrees.
    EXPECT_EQ(points(Line(-5, 0, 5, 0), Arc(0, 0, 2, 0, 90, 0)).size(), 2u);
    // The crossings are at x = 0.5 and x = 1.5 and come in the order of the polyline's segments,
    // so the second entry is 1.5.
    std::vector<DPoint> zigzag =
        points(Polyline({{0, -1}, {1, 1}, {2, -1}}, false), Line(-5, 0, 5, 0));
    ASSERT_EQ(zigzag.size(), 2u);
    EXPECT_NEAR(zigzag[1].x, 1.5, 1e-12);
    EXPECT_EQ(points(Line(-5, 0, 5, 0), Polyline({{0, -1}, {1, 1}, {2, -1}}, false)).size(), 2u);
    EXPECT_EQ(points(Polyline({{0, -1}, {0, 1}}, false), Polyline({{-1, 0}, {1, 0}}, false)).size(),
              1u);
}

TEST_F(AutCalc, DistancesJoinFromTheFirstElementToTheSecond) {
    struct Case {
        const char* what;
        int first, second;  // indexes into the shapes below
        double dist;
        DtLine join;
    };
    // The cases address these by position, so a new shape belongs at the end.
    std::vector<IDispatch*> shapes = {Point(0, 0), Point(3, 4), Line(0, 5, 10, 5),
                                      Polyline({{0, 0}, {10, 0}}, false), Arc(0, 0, 1, 0, 360, 2)};
    // Each pair is run in both orders, because the distance must stay the same while the joining
    // line turns round. For the circle, (3, 4) is 5 from the centre, less the radius 1 gives 4,
    // and the foot on the circle is (0.6, 0.8). The parallel line and polyline are equally far
    // apart along their whole length, and the join is expected at their first ends.
    for (const Case& c : std::vector<Case>{{"point, point", 0, 1, 5, {{0, 0}, {3, 4}}},
                                           {"point, point swapped", 1, 0, 5, {{3, 4}, {0, 0}}},
                                           {"line, point", 2, 1, 1, {{3, 5}, {3, 4}}},
                                           {"point, line", 1, 2, 1, {{3, 4}, {3, 5}}},
                                           {"line, polyline", 2, 3, 5, {{0, 5}, {0, 0}}},
                                           {"polyline, line", 3, 2, 5, {{0, 0}, {0, 5}}},
                                           {"point, polyline", 1, 3, 4, {{3, 4}, {3, 0}}},
                                           {"polyline, point", 3, 1, 4, {{3, 0}, {3, 4}}},
                                           {"circle, point", 4, 1, 4, {{0.6, 0.8}, {3, 4}}},
                                           {"point, circle", 1, 4, 4, {{3, 4}, {0.6, 0.8}}}}) {
        // The line starts away from all expected results, so a call that fails to write it is
        // noticed.
        IDispatch* join = Line(9, 9, 9, 9);
        EXPECT_NEAR(R8Of("DistElem", {Obj(shapes[c.first]), Obj(shapes[c.second]), Obj(join)}),
                    c.dist, 1e-9)
            << c.what;
        const DtLine got = LineOf(join);
        EXPECT_NEAR(got.Start.x, c.join.Start.x, 1e-9) << c.what;
        EXPECT_NEAR(got.Start.y, c.join.Start.y, 1e-9) << c.what;
        EXPECT_NEAR(got.End.x, c.join.End.x, 1e-9) << c.what;
        EXPECT_NEAR(got.End.y, c.join.End.y, 1e-9) << c.what;
    }
    // A polyline without segments is far from everything; a line object is left alone.
    IDispatch* untouched = Line(9, 9, 9, 9);
    for (IDispatch* other : {shapes[1], Ellipse(), Polyline({{1, 1}, {2, 2}}, false)}) {
        EXPECT_EQ(R8Of("DistElem", {Obj(Polyline({{1, 1}}, false)), Obj(other), Obj(untouched)}),
                  1.7e308);
    }
    EXPECT_EQ(LineOf(untouched).Start.x, 9.0);
    // A third argument that is not a line does not spoil the distance, and the object passed is
    // not written to.
    IDispatch* notLine = Point(7, 7);
    EXPECT_EQ(R8Of("DistElem", {Obj(shapes[0]), Obj(shapes[1]), Obj(notLine)}), 5.0);
    EXPECT_EQ(CAutQoObject::FindArg<CAutQoDtPoint>(notLine)->GetData().x, 7.0);
    // The calculation object is a valid automation object but not an element, which counts the
    // same as a missing one.
    EXPECT_EQ(R8Of("DistElem", {Obj(shapes[0]), Obj(calc), Obj(nullptr)}), -9.0);
}

TEST_F(AutCalc, RotateTurnsTheValueInUse) {
    IDispatch* centre = Point(0, 0);
    IDispatch* p = Point(1, 0);
    // Positive angles turn counterclockwise: (1, 0) goes to (0, 1).
    EXPECT_TRUE(BoolOf("Rotate", {Obj(p), Obj(centre), R8(90)}));
    EXPECT_NEAR(Host(p).GetR8("x"), 0.0, 1e-12);
    EXPECT_NEAR(Host(p).GetR8("y"), 1.0, 1e-12);
    IDispatch* arc = Arc(2, 0, 1, 0, 90, 0);
    // Both the centre and the angles have to turn. Moving the centre alone would leave the arc
    // open towards its old direction.
    EXPECT_TRUE(BoolOf("Rotate", {Obj(arc), Obj(centre), R8(180)}));
    EXPECT_NEAR(ArcOf(arc).Center.x, -2.0, 1e-12);
    EXPECT_NEAR(ArcOf(arc).As, 180.0, 1e-9);

    // A polyline over a record turns the record's points.
    CQoDtbRecord record;
    const DPoint points[] = {{1, 0}, {2, 0}};
    record.SetDtPolyLine(CDtPolyLine(points, 2, 0));
    // The object is built over the record and holds no points of its own, so the turn must be
    // visible in the record: (2, 0) becomes (0, 2).
    IDispatch* pl = Keep((new CAutQoDtPolyline(&record))->GetIDispatch());
    EXPECT_TRUE(BoolOf("Rotate", {Obj(pl), Obj(centre), R8(90)}));
    EXPECT_NEAR(record.GetDtPolyLine()->Points[1].y, 2.0, 1e-12);
    EXPECT_NEAR(record.GetDtPolyLine()->Points[1].x, 0.0, 1e-12);

    // The centre has to be a point object, and the thing turned has to be an element.
    EXPECT_FALSE(BoolOf("Rotate", {Obj(p), Obj(arc), R8(90)}));
    EXPECT_FALSE(BoolOf("Rotate", {Obj(calc), Obj(centre), R8(90)}));
}

TEST_F(AutCalc, ArcThroughThreePoints) {
    VARIANT v = Host(calc).Method("Arc3P", {Obj(Point(1, 0)), Obj(Point(0, 1)), Obj(Point(-1, 0))});
    ASSERT_EQ(v.vt, VT_DISPATCH);
    ASSERT_NE(v.pdispVal, nullptr);
    // The new arc belongs to the caller, so it joins the objects released at the end.
    Keep(v.pdispVal);
    EXPECT_NEAR(ArcOf(v.pdispVal).R, 1.0, 1e-12);
    EXPECT_NEAR(ArcOf(v.pdispVal).Center.x, 0.0, 1e-12);
    // Collinear points and a wrong kind of argument both give a null object.
    v = Host(calc).Method("Arc3P", {Obj(Point(0, 0)), Obj(Point(1, 1)), Obj(Point(2, 2))});
    EXPECT_EQ(v.pdispVal, nullptr);
    v = Host(calc).Method("Arc3P", {Obj(Point(0, 0)), Obj(Line(0, 0, 1, 1)), Obj(Point(2, 0))});
    EXPECT_EQ(v.pdispVal, nullptr);
}

}  // namespace
