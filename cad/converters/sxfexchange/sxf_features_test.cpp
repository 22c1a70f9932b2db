// The feature object model: the factories, records, transforms and reports of the
// geometric, text, symbol and placement features.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/converters/sxfexchange/sxf_assembly.h"
#include "cad/converters/sxfexchange/sxf_exchange_testing.h"
#include "cad/converters/sxfexchange/sxf_geometry_features.h"
#include "cad/converters/sxfexchange/sxf_text_features.h"
#include "platform/sxf/struct_helpers.h"

namespace {

using namespace cad::sxfexchange;
using namespace cad::sxfexchange::testing;
using namespace platform::sxf;

// Makes a feature with id 7 and no assembly info and hands it over as its concrete class. The type
// must be the SXF name of T's kind. Ownership moves from the base pointer to the typed one, so the
// object keeps a single owner.
template <class T>
std::unique_ptr<T> Made(const char* type, const void* data) {
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature(type, data, 7, nullptr));
    auto* typed = dynamic_cast<T*>(f.get());
    EXPECT_NE(typed, nullptr) << type;
    f.release();
    return std::unique_ptr<T>(typed);
}

TEST(FeatureFactory, MakesTheClassOfTheTypeName) {
    const ArcStruct arc{1, 2, 3, 4, 10, 20, 5, 1, 30, 60};
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("ARC", &arc, 42, nullptr));
    ASSERT_NE(dynamic_cast<CQoSxfArc*>(f.get()), nullptr);
    EXPECT_EQ(f->kind, 3);
    EXPECT_EQ(f->name, "ARC");
    EXPECT_EQ(f->id, 42);
    // A comparison of bytes, because the object has to keep the engine's struct unchanged, not
    // just equal in some fields.
    EXPECT_EQ(std::memcmp(f->GetFeatureStruct(), &arc, sizeof arc), 0);
    EXPECT_STREQ(f->GetRuntimeClass()->m_lpszClassName, "CQoSxfArc");

    // "ARCH" starts with a valid name, so a comparison of prefixes would wrongly accept it.
    EXPECT_EQ(CreateSxfFeature("ARCH", &arc, 1, nullptr), nullptr);
    EXPECT_EQ(CreateSxfFeature("ARC", nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(CreateSxfFeature(nullptr, &arc, 1, nullptr), nullptr);
    // 0 is what an unknown name maps to, and 10 is a gap inside the range of kinds; neither may
    // yield an object.
    for (std::int32_t kind : {0, 10, 26, -1}) {
        QoSxfFeatureRecord record{};
        record.kind = kind;
        EXPECT_EQ(BuildSxfFeature(&record, 0, nullptr), nullptr) << kind;
    }
    EXPECT_EQ(BuildSxfFeature(nullptr, 0, nullptr), nullptr);
}

TEST(FeatureFactory, TypeNamesGiveTheirKindAndNoOtherTextGivesOne) {
    // Goes from kind to name and back, so two kinds sharing a name or a name missing from the
    // lookup would show. Kind 10 is the one code without a name.
    for (std::int32_t kind = 1; kind <= kQoSxfDimCurve; ++kind) {
        const char* name = FeatureTypeName(kind);
        if (kind == 10) {
            EXPECT_EQ(name, nullptr);
            continue;
        }
        ASSERT_NE(name, nullptr) << kind;
        EXPECT_EQ(FeatureKindOf(name), kind) << name;
    }
    // The near misses are cut short, extended by a space or in lower case. "ELLIPSE" and
    // "ELLIPSE_ARC" are both valid while "ELLIPSE_AR" between them is not, which a lookup by
    // prefix or by length alone could get wrong.
    const struct {
        const char* text;
        std::int32_t kind;
    } cases[] = {
        {"ELLIPSE", kQoSxfEllipse}, {"ELLIPSE_ARC", kQoSxfEllipseArc}, {"ELLIPSE_AR", 0}, {"ELLIPS", 0},
        {"LINEAR", 0},  {"LINE ", 0}, {"line", 0}, {"", 0}, {"L", 0}, {"FILL_AREA_STYLE_", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FeatureKindOf(c.text), c.kind) << c.text;
        // The same from the library's name buffer, whatever follows the name's end.
        char buffer[platform::sxf::kFeatureNameSize];
        // Fills the buffer with a letter that occurs in the names, then lets strcpy end the text
        // with a null. For "ELLIPS" the bytes after that null are E's, so a lookup that read past
        // the end would see more than the text.
        std::memset(buffer, 'E', sizeof buffer);
        std::strcpy(buffer, c.text);
        EXPECT_EQ(FeatureKindOfRead(buffer), c.kind) << c.text;
    }
    // Here the rest of the array is zero, the other state in which the tail of a buffer can be.
    char line[platform::sxf::kFeatureNameSize] = "LINE";
    EXPECT_EQ(FeatureKindOfRead(line), kQoSxfLine);
    EXPECT_EQ(FeatureKindOf(nullptr), 0);
}

TEST(FeatureRecord, FillsOnlyTheKindsFieldsAndTheAssemblyInfo) {
    QoSxfAssemblyInfo info{};
    const LineStruct line{1, 2, 3, 4, 0.5, 1.5, 2.5, 3.5};
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("LINE", &line, 9, &info));
    QoSxfFeatureRecord record;
    // Starts from a pattern that is not zero, so any byte FillRecord failed to clear would differ
    // in the comparison below.
    std::memset(&record, 0xAB, sizeof record);
    ASSERT_EQ(f->FillRecord(&record), 1);
    QoSxfFeatureRecord expected;
    // memset also clears padding, which the memcmp of the whole record includes.
    std::memset(&expected, 0, sizeof expected);
    expected.kind = 1;
    expected.id = 9;
    // Field by field: a body assigned whole would bring the padding of a temporary.
    expected.line.layer = 1;
    expected.line.color = 2;
    expected.line.lineType = 3;
    expected.line.lineWidth = 4;
    expected.line.startX = 0.5;
    expected.line.startY = 1.5;
    expected.line.endX = 2.5;
    expected.line.endY = 3.5;
    // The record carries the address of the info itself, so the pointers must be equal.
    expected.assemblyInfo = &info;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    EXPECT_EQ(f->FillRecord(nullptr), 0);
}

TEST(FeatureRecord, AReportShowsWhatFillRecordGivesAfterALargerKindAndAChangingCallback) {
    // The records of reports are reused: neither a title block reported before nor what a
    // callback wrote into the body may show in the next report.
    AttributeStruct title{};
    // Long texts leave many bytes that are not zero in the title block's body. The remaining bytes
    // are zero from the initialiser and end the strings.
    for (SxfText* text : {&title.p_name, &title.c_name, &title.d_scale, &title.c_owner}) std::memset(*text, 'T', 200);
    std::unique_ptr<CQoSxfFeature> block(CreateSxfFeature("ATTRIBUTE", &title, 1, nullptr));
    QoSxfAssemblyInfo info{};
    const LineStruct line{1, 2, 3, 4, 0.5, 1.5, 2.5, 3.5};
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("LINE", &line, 9, &info));
    using Bytes = std::array<unsigned char, sizeof(QoSxfFeatureRecord)>;
    std::vector<Bytes> seen;
    // The bytes are copied at once because the record is cleared and reused after the report. The
    // writes come after the copy, so they can only show in a later report.
    auto keep = [](QoSxfFeatureRecord* record, void* user) -> std::int32_t {
        Bytes bytes;
        std::memcpy(bytes.data(), record, bytes.size());
        static_cast<std::vector<Bytes>*>(user)->push_back(bytes);
        record->line.font = 7;
        record->line.endY = -1.0;
        return 1;
    };
    // Reports the title block first to dirty the record, then the line twice: the first line
    // report would show remains of the title, the second would show what the callback wrote.
    ASSERT_EQ(block->Emit(keep, &seen, nullptr, nullptr), 1);
    ASSERT_EQ(f->Emit(keep, &seen, nullptr, nullptr), 1);
    ASSERT_EQ(f->Emit(keep, &seen, nullptr, nullptr), 1);
    ASSERT_EQ(seen.size(), 3u);
    Bytes expected;
    QoSxfFeatureRecord filled;
    // A direct fill of a separate record is the reference; a report has to match it in every byte.
    ASSERT_EQ(f->FillRecord(&filled), 1);
    std::memcpy(expected.data(), &filled, expected.size());
    EXPECT_TRUE(seen[1] == expected);
    EXPECT_TRUE(seen[2] == expected);
}

TEST(FeatureClone, ChildrenAreCopiedDeeply) {
    const LineStruct line{1, 1, 1, 1, 0, 0, 1, 0};
    auto parent = Made<CQoSxfLine>("LINE", &line);
    parent->AddChild(CreateSxfFeature("LINE", &line, 0, nullptr));
    std::unique_ptr<CQoSxfFeature> copy(parent->Clone());
    ASSERT_EQ(copy->children.size(), 1u);
    // Parent and child of the copy are moved separately. The child ends at x = 5 and not 10, so
    // moving a feature leaves its children alone, and the zeros in the original show that no
    // struct is shared.
    copy->Move(5, 5);
    copy->children[0]->Move(5, 5);
    EXPECT_EQ(parent->Data()->start_x, 0);
    EXPECT_EQ(static_cast<const LineStruct*>(parent->children[0]->GetFeatureStruct())->start_x, 0);
    EXPECT_EQ(static_cast<const LineStruct*>(copy->children[0]->GetFeatureStruct())->start_x, 5);
}

TEST(Assembly, FindLocateFindsThePlacementOfASymbol) {
    CQoSxfAssembly symbol;
    EXPECT_EQ(symbol.FindLocate("部品"), nullptr);
    SfigLocateStruct s{};
    SetText(s.name, "部品");
    symbol.AddMember(CreateSxfFeature("SFIG_LOCATE", &s, 1, nullptr));
    EXPECT_EQ(symbol.FindLocate("部品"), symbol.members[0].get());
    EXPECT_EQ(symbol.FindLocate("他"), nullptr);
    // A later placement of the same symbol is the one found.
    symbol.AddMember(CreateSxfFeature("SFIG_LOCATE", &s, 2, nullptr));
    EXPECT_EQ(symbol.FindLocate("部品"), symbol.members[1].get());
    // The lookup by name has to be emptied together with the members, or it would return a
    // placement the assembly no longer holds.
    symbol.RemoveFeatures();
    EXPECT_EQ(symbol.FindLocate("部品"), nullptr);
}

TEST(ArcUnderPlacement, StaysAnArcUnderEqualScalesElseBecomesAnEllipticArc) {
    const ArcStruct arc{1, 1, 1, 1, 0, 0, 10, 1, 0, 90};
    auto f = Made<CQoSxfArc>("ARC", &arc);
    // A locate lists x, y, angle and the scales per axis. Equal scales of 2 take the radius from
    // 10 to 20 and the kind stays an arc.
    LocateStack uniform{{0, 0, 0, 2, 2}};
    RecordSink sink;
    f->Emit(RecordSink::Callback, &sink, nullptr, &uniform);
    ASSERT_EQ(sink.heads.size(), 1u);
    EXPECT_EQ(sink.heads[0].kind, kQoSxfArc);
    EXPECT_DOUBLE_EQ(sink.heads[0].arc.radius, 20);

    auto g = Made<CQoSxfArc>("ARC", &arc);
    // With scales 2 and 1 the radius 10 becomes 20 along x and 10 along y, which an arc cannot
    // express. The record therefore changes its kind, while direction and the angles 0 to 90 carry
    // over.
    LocateStack stretched{{0, 0, 0, 2, 1}};
    RecordSink stretchedSink;
    g->Emit(RecordSink::Callback, &stretchedSink, nullptr, &stretched);
    ASSERT_EQ(stretchedSink.heads.size(), 1u);
    const QoSxfEllipseArcBody& e = stretchedSink.heads[0].ellipseArc;
    EXPECT_EQ(stretchedSink.heads[0].kind, kQoSxfEllipseArc);
    EXPECT_DOUBLE_EQ(e.radiusX, 20);
    EXPECT_DOUBLE_EQ(e.radiusY, 10);
    EXPECT_EQ(e.direction, 1);
    EXPECT_NEAR(e.startAngle, 0, 1e-12);
    EXPECT_NEAR(e.endAngle, 90, 1e-12);
    // The arc itself is left as it was.
    EXPECT_EQ(g->Data()->radius, 10);
}

TEST(GeometricTransforms, MatchTheirRules) {
    const CircleStruct circle{1, 1, 1, 1, 1, 1, 3};
    auto c = Made<CQoSxfCircle>("CIRCLE", &circle);
    // A negative scale mirrors the centre, 1 * -2 = -2, but the radius takes the magnitude, 3 * 2
    // = 6.
    c->Scale(-2, -2, 0, 0);
    EXPECT_DOUBLE_EQ(c->Data()->radius, 6);
    EXPECT_DOUBLE_EQ(c->Data()->center_x, -2);

    struct EllipseCase {
        double rotation, sx, sy;
        double rx, ry, newRotation;
    };
    // Each row gives rotation and scales, then the expected radii and rotation for an ellipse with
    // radii 8 and 4. At 90 degrees the first axis lies along y, so 8 * 3 = 24 and 4 * 2 = 8. In
    // the last row the sign of the scale stays in the radius: 8 * -1 = -8.
    const EllipseCase ellipses[] = {
        {30, 1, 1, 8, 4, 30},            // the general case keeps an unscaled ellipse
        {0.0005, 2, 3, 16, 12, 0.0005},  // counts as axis-parallel
        {90, 2, 3, 24, 8, 90},           // axes scaled by (sy, sx)
        {180, -1, 1, -8, 4, 180},
    };
    for (const EllipseCase& k : ellipses) {
        EllipseStruct s{1, 1, 1, 1, 0, 0, 8, 4, k.rotation};
        ScaleEllipseStruct(s, k.sx, k.sy);
        EXPECT_NEAR(s.radius_x, k.rx, 1e-9) << k.rotation;
        EXPECT_NEAR(s.radius_y, k.ry, 1e-9) << k.rotation;
        EXPECT_NEAR(s.rotation_angle, k.newRotation, 1e-9) << k.rotation;
    }

    // A marker at (10, 0) turned by 90 degrees about the origin lands on (0, 10). Its own angle
    // turns along, while its scale of 2 must not change.
    const PointMarkerStruct marker{1, 1, 10, 0, 3, 0, 2};
    auto m = Made<CQoSxfPntMarker>("POINT_MARKER", &marker);
    m->Rotate(0, 0, 90);
    EXPECT_NEAR(m->Data()->start_x, 0, 1e-12);
    EXPECT_NEAR(m->Data()->start_y, 10, 1e-12);
    EXPECT_NEAR(m->Data()->rotate_angle, 90, 1e-12);
    EXPECT_EQ(m->Data()->scale, 2);

    // The direction 170 plus 20 gives 190, which is expressed as -170 in the range (-180, 180].
    const ClothoidStruct clothoid{1, 1, 1, 1, 0, 0, 60, 1, 170, 0, 10};
    auto k = Made<CQoSxfClothoid>("CLOTHOID", &clothoid);
    k->Rotate(0, 0, 20);
    EXPECT_NEAR(k->Data()->angle, -170, 1e-12);
}

TEST(PointMarkerWrite, ScaleZeroIsWrittenAsOne) {
    QoSxfFeatureRecord record{};
    record.kind = kQoSxfPointMarker;
    // The last value is the scale. Its 0 must already be a 1 in the struct that the build
    // produces.
    record.pointMarker = {1, 2, 3, 4, 5, 6, 0};
    std::unique_ptr<CQoSxfFeature> f(BuildSxfFeature(&record, 0, nullptr));
    EXPECT_EQ(static_cast<const PointMarkerStruct*>(f->GetFeatureStruct())->scale, 1.0);
}

TEST(PolylinePieces, OneLinePerSegmentThenTheEndMarker) {
    PolylineStruct p{};
    p.layer = 2;
    p.color = 3;
    p.type = 4;
    p.line_width = 5;
    p.number = 5;
    // The points (i, i * i) run from (0,0) to (4,16). Five points make four segments, so the
    // report has the polyline's record and four lines, five entries in all; the end marker makes
    // the sixth.
    for (int i = 0; i < 5; ++i) AddXYArray("POLYLINE", i, i * i, &p);
    auto f = Made<CQoSxfPolyline>("POLYLINE", &p);
    // The second argument is the callback's answer: 1 lets the report go on, and the added bits
    // ask for the pieces and for the end marker.
    auto lines = Report(*f, 1 | kQoSxfWantPieces);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "LINE layer=2 color=3 type=4 width=5 (3,9)-(4,16) @-");
    lines = Report(*f, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "end");
    // Without bit 2 only the record (and the end marker when asked).
    EXPECT_EQ(Report(*f, 1).size(), 1u);
}

TEST(SplinePieces, StraightControlPolygonsGiveTheirTwoEnds) {
    struct Case {
        std::vector<std::pair<double, double>> points;
        std::vector<std::string> pieces;
    };
    // Control points on one line make the curve a straight segment, so one piece from first to
    // last point is enough. The second case is vertical, with no extent in x.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {"LINE layer=1 color=1 type=1 width=1 (0,0)-(3,0) @-"}},
        {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {"LINE layer=1 color=1 type=1 width=1 (0,0)-(0,3) @-"}},
    };
    for (const Case& k : cases) {
        SplineStruct s{};
        s.layer = s.color = s.type = s.line_width = 1;
        s.number = static_cast<std::int32_t>(k.points.size());
        for (const auto& [x, y] : k.points) AddXYArray("SPLINE", x, y, &s);
        EXPECT_EQ(SplineToPolyline(s, 0.001).number, 2);
        auto f = Made<CQoSxfSpline>("SPLINE", &s);
        auto lines = Report(*f, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker);
        // The spline's own record, one line and the end marker.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], k.pieces[0]);
        EXPECT_EQ(lines[2], "end");
    }
}

TEST(SplinePieces, WithoutExtentNoPiecesAndTheReadGoesOn) {
    SplineStruct s{};
    s.number = 4;
    // All four control points coincide, so the curve has no length to divide. The record and the
    // end marker are still reported, the result stays 1, and the feature keeps its four points.
    for (int i = 0; i < 4; ++i) AddXYArray("SPLINE", 1, 1, &s);
    auto f = Made<CQoSxfSpline>("SPLINE", &s);
    int result = 0;
    const auto lines = Report(*f, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker, nullptr, nullptr, &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "end");
    EXPECT_EQ(f->Data()->x.size(), 4u);
}

TEST(SplinePieces, ACurveIsSampledWithinItsTolerance) {
    SplineStruct s{};
    s.number = 4;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}})
        AddXYArray("SPLINE", x, y, &s);
    const PolylineStruct p = SplineToPolyline(s, 0.01);
    ASSERT_GT(p.number, 10);
    // The ends are compared exactly: the polyline has to begin and finish on the outer control
    // points.
    EXPECT_EQ(p.x.front(), 0);
    EXPECT_EQ(p.x.back(), 10);
    EXPECT_EQ(p.y.back(), 0);
    // The curve's top (u = 0.5) is (5, 7.5): a sample lies close to it.
    double nearest = 1e9;
    // At u = 0.5 the four control points weigh 1/8, 3/8, 3/8 and 1/8: x = 3.75 + 1.25 = 5 and y =
    // 3.75 + 3.75 = 7.5.
    for (int i = 0; i < p.number; ++i) nearest = std::min(nearest, std::hypot(p.x[i] - 5, p.y[i] - 7.5));
    // This measures the distance to a vertex, which depends on the spacing of the samples, so the
    // bound is wider than the tolerance of 0.01.
    EXPECT_LT(nearest, 0.2);
}

TEST(TextRecord, BasePointDirectionAndAngle) {
    TextStruct t{};
    t.b_pnt = 5;
    t.direct = 1;
    SetText(t.str, "表示");
    auto f = Made<CQoSxfText>("TEXT", &t);
    QoSxfFeatureRecord record;
    f->FillRecord(&record);
    // The record counts from 0 where the struct counts from 1: base point 5 becomes column 1 and
    // row 1, and direct 1 becomes direction 0.
    EXPECT_EQ(record.text.column, 1);
    EXPECT_EQ(record.text.row, 1);
    EXPECT_EQ(record.text.direction, 0);
    EXPECT_STREQ(record.text.text, "表示");
    // Negative on purpose: on the way back the angle is brought into [0, 360), -30 + 360 = 330,
    // while base point and direction return to their first values.
    record.text.angle = -30;
    std::unique_ptr<CQoSxfFeature> back(BuildSxfFeature(&record, 0, nullptr));
    const auto* s = static_cast<const TextStruct*>(back->GetFeatureStruct());
    EXPECT_EQ(s->b_pnt, 5);
    EXPECT_EQ(s->direct, 1);
    EXPECT_DOUBLE_EQ(s->angle, 330);
}

TEST(TextTransforms, RotateAndScaleFollowTheTextsAxes) {
    TextStruct t{};
    t.text_x = 10;
    RotateTextStruct(t, 0, 0, 90);
    EXPECT_NEAR(t.text_x, 0, 1e-12);
    EXPECT_NEAR(t.text_y, 10, 1e-12);
    EXPECT_NEAR(t.angle, 90, 1e-12);

    struct Case {
        int direction;
        double spacing;
    };
    // The scales are 2 across and 3 down, so a spacing of 0.5 becomes 0.5 * 2 = 1 for direction 1
    // and 0.5 * 3 = 1.5 for direction 2.
    for (const Case k : {Case{1, 1.0}, Case{2, 1.5}}) {
        TextStruct s{};
        s.height = 2;
        s.width = 1;
        s.spc = 0.5;
        s.direct = k.direction;
        ScaleTextStruct(s, 2, 3, 0, 0);
        EXPECT_NEAR(s.width, 2, 1e-12);
        EXPECT_NEAR(s.height, 6, 1e-12);
        EXPECT_NEAR(s.angle, 0, 1e-12);
        // The spacing follows the width across and the height down the text.
        EXPECT_NEAR(s.spc, k.spacing, 1e-12) << k.direction;
    }
    // Width and height are zero here, so a ratio of new to old size would be 0 / 0. The spacing
    // has to stay at 0.5 and not turn into NaN.
    TextStruct zero{};
    zero.spc = 0.5;
    zero.direct = 1;
    ScaleTextStruct(zero, 2, 2, 0, 0);
    EXPECT_EQ(zero.spc, 0.5);
}

TEST(FigLocateWrite, ZeroScalesAreWrittenAsOne) {
    QoSxfFeatureRecord record{};
    record.kind = kQoSxfFigLocate;
    // Only x is zero, which shows that each axis is replaced on its own and the 2 in y survives.
    record.figLocate.scaleX = 0;
    record.figLocate.scaleY = 2;
    std::unique_ptr<CQoSxfFeature> f(BuildSxfFeature(&record, 0, nullptr));
    const auto* s = static_cast<const SfigLocateStruct*>(f->GetFeatureStruct());
    EXPECT_EQ(s->ratio_x, 1.0);
    EXPECT_EQ(s->ratio_y, 2.0);
}

// Two symbols: "inner" holds a line, "outer" places "inner" at (10, 0); a placement of "outer".
struct NestedSymbols {
    AssemblyList assemblies;
    std::unique_ptr<CQoSxfFigLocate> placement;

    NestedSymbols(double x, double y, double scale, int layer) {
        // Appends a symbol and numbers it by its position, so "inner" gets 1 and "outer" 2. The
        // returned pointer stays valid when the list grows, because the list holds the assemblies
        // through unique_ptr.
        auto symbol = [&](const char* name) {
            SfigorgStruct s{};
            SetText(s.name, name);
            s.flag = 1;
            assemblies.push_back(std::make_unique<CQoSxfAssembly>());
            assemblies.back()->SetSymbol(s, static_cast<std::int32_t>(assemblies.size()));
            return assemblies.back().get();
        };
        const LineStruct line{3, 1, 1, 1, 0, 0, 1, 0};
        symbol("inner")->members.emplace_back(CreateSxfFeature("LINE", &line, 1, nullptr));
        SfigLocateStruct inner{};
        SetText(inner.name, "inner");
        inner.x = 10;
        inner.ratio_x = inner.ratio_y = 1;
        symbol("outer")->members.emplace_back(CreateSxfFeature("SFIG_LOCATE", &inner, 2, nullptr));
        SfigLocateStruct outer{};
        outer.layer = layer;
        SetText(outer.name, "outer");
        outer.x = x;
        outer.y = y;
        outer.ratio_x = outer.ratio_y = scale;
        // The placement belongs to neither symbol; it stands for a use of "outer" from outside.
        placement.reset(static_cast<CQoSxfFigLocate*>(CreateSxfFeature("SFIG_LOCATE", &outer, 3, nullptr)));
    }
};

TEST(FigLocateExpansion, PlacesClonesOfTheMembersThroughEveryLevel) {
    NestedSymbols n(100, 50, 2, 0);
    const auto lines = Report(*n.placement, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker, &n.assemblies);
    // "inner" lands at 100 + 2 * 10 = 120, and its line of length 1 runs from 120 to 120 + 2 * 1 =
    // 122. Scales multiply through the levels, here 2 * 1. Each of the two placements closes with
    // its own end marker, the inner one first.
    const std::vector<std::string> expected = {
        "SFIG_LOCATE layer=0 'outer'(100,50) angle=0 scale=2,2 type=1 @-",
        "SFIG_LOCATE layer=0 'inner'(120,50) angle=0 scale=2,2 type=1 @2:2",
        "LINE layer=3 color=1 type=1 width=1 (120,50)-(122,50) @2:1",
        "end",
        "end",
    };
    EXPECT_EQ(lines, expected);
    // The symbols' own members are unchanged.
    const auto* line = static_cast<const LineStruct*>(n.assemblies[0]->members[0]->GetFeatureStruct());
    EXPECT_EQ(line->start_x, 0);
    EXPECT_EQ(line->end_x, 1);
    EXPECT_EQ(n.placement->Data()->ratio_x, 2);
}

TEST(FigLocateExpansion, APlacementsLayerAboveZeroBecomesItsMembers) {
    NestedSymbols onLayer(0, 0, 1, 5);
    const auto lines = Report(*onLayer.placement, 1 | kQoSxfWantPieces, &onLayer.assemblies);
    ASSERT_EQ(lines.size(), 3u);
    // The layer 5 passes through the placement of "inner", whose own layer is 0, and replaces the
    // line's 3. Searching with rfind from position 0 tests whether the text starts with the
    // prefix.
    EXPECT_EQ(lines[2].rfind("LINE layer=5 ", 0), 0u) << lines[2];
    // Layer 0 replaces nothing, so the line keeps its 3.
    NestedSymbols noLayer(0, 0, 1, 0);
    EXPECT_EQ(Report(*noLayer.placement, 1 | kQoSxfWantPieces, &noLayer.assemblies)[2].rfind("LINE layer=3 ", 0), 0u);
}

TEST(FigLocateExpansion, MissingOrCyclicSymbolsReportNothing) {
    NestedSymbols n(0, 0, 1, 0);
    SfigLocateStruct s{};
    SetText(s.name, "ない");
    auto missing = Made<CQoSxfFigLocate>("SFIG_LOCATE", &s);
    int result = 0;
    // Not even the placement's own record is reported, yet the result is 1, so the caller carries
    // on with the next feature.
    EXPECT_TRUE(Report(*missing, 7, &n.assemblies, nullptr, &result).empty());
    EXPECT_EQ(result, 1);
    // The flag is set by hand on "outer"; the symbols form no real cycle, so it is the flag that
    // stops the expansion.
    n.assemblies[1]->cyclic = 1;
    EXPECT_TRUE(Report(*n.placement, 7, &n.assemblies, nullptr, &result).empty());
    EXPECT_EQ(result, 1);
}

TEST(FigLocateExpansion, DeepNestingRunsWithoutDeepCalls) {
    // 5000 symbols each placing the one before: deeper than a call stack holds records.
    constexpr int kDepth = 5000;
    AssemblyList assemblies;
    for (int i = 0; i < kDepth; ++i) {
        SfigorgStruct sym{};
        SetText(sym.name, "N" + std::to_string(i));
        assemblies.push_back(std::make_unique<CQoSxfAssembly>());
        assemblies.back()->SetSymbol(sym, i + 1);
        // The first symbol places nothing; it receives the line below, at the bottom of the chain.
        if (i == 0) continue;
        SfigLocateStruct inner{};
        SetText(inner.name, "N" + std::to_string(i - 1));
        inner.x = 1;
        inner.ratio_x = inner.ratio_y = 1;
        assemblies.back()->members.emplace_back(CreateSxfFeature("SFIG_LOCATE", &inner, 0, nullptr));
        // Links the placement straight to the symbol made one step before. The top placement below
        // has only its name.
        static_cast<CQoSxfFigLocate*>(assemblies.back()->members.back().get())->placed = assemblies[i - 1].get();
    }
    const LineStruct line{1, 1, 1, 1, 0, 0, 1, 0};
    assemblies[0]->members.emplace_back(CreateSxfFeature("LINE", &line, 0, nullptr));
    SfigLocateStruct top{};
    SetText(top.name, "N" + std::to_string(kDepth - 1));
    top.ratio_x = top.ratio_y = 1;
    auto placement = Made<CQoSxfFigLocate>("SFIG_LOCATE", &top);
    RecordSink sink;
    sink.answer = 1 | kQoSxfWantPieces;
    EXPECT_EQ(placement->Emit(RecordSink::Callback, &sink, &assemblies, nullptr), 1);
    // The top placement, the 4999 placements inside the symbols and the line make 5001 records.
    ASSERT_EQ(sink.heads.size(), static_cast<std::size_t>(kDepth + 1));
    EXPECT_EQ(sink.heads.back().kind, kQoSxfLine);
    // Each of the 4999 inner placements moves by 1 and the top one by 0, so the line starts at
    // 4999.
    EXPECT_DOUBLE_EQ(sink.heads.back().line.startX, kDepth - 1);
}

}  // namespace
