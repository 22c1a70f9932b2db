// The DXF writer: the drawing as an ASCII DXF of the R12 layout, one DXF layer per group
// and layer, every figure as plain entities.
#include <cmath>
#include <string>

#include "cad/wexformat/files/wex_dxf.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "platform/vcl/rtl/format.h"
#include "platform/vcl/rtl/text_functions.h"

namespace tallis {

namespace {

using platform::vcl::Format;

constexpr double kRadToDeg = 180.0 / kPi;

// The line types the entities name, defined in the LTYPE table so that every name
// resolves: name, description, dash lengths (negative: gaps).
struct TLineTypeDef {
    const char* Name;
    const char* Description;
    std::vector<double> Dashes;
};
// Built on first use and shared afterwards. Each name an entity writes under group 6 has to appear
// in this list, as Tables defines just these; a new line type therefore needs an entry here as
// well.
const std::vector<TLineTypeDef>& LineTypeDefs() {
    static const std::vector<TLineTypeDef> defs{
        {"CONTINUOUS", "Solid line", {}},
        {"DOT", ". . . .", {0.0, -0.25}},
        {"DASHED", "__ __ __", {0.5, -0.25}},
        {"DASHEDX2", "____ ____", {1.0, -0.5}},
        {"DASHED2", "_ _ _ _", {0.25, -0.125}},
        {"CENTER2", "___ _ ___", {0.75, -0.125, 0.125, -0.125}},
        {"CENTER", "____ _ ____", {1.25, -0.25, 0.25, -0.25}},
        {"PHANTOM2", "___ _ _ ___", {0.625, -0.125, 0.125, -0.125, 0.125, -0.125}},
        {"PHANTOM", "_____ _ _ _____", {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}},
    };
    return defs;
}

// One instance writes one drawing. The constructor fixes the coordinate settings, Write appends
// the sections to out_ in file order, and each figure passes through Figure, which breaks it into
// the entity writers below. Those writers hand over paper coordinates in radians and paper units;
// Point, Length, Angle and Vector alone convert them, so a new entity must use these four to come
// out right in survey mode.
class TDxfWriter {
public:
    TDxfWriter(const TWexFileCtrl& Ctrl, const TWexCanvas& Canvas, const TDxfWriteOptions& Options)
        : ctrl_(Ctrl), canvas_(Canvas), options_(Options) {
        // Clamped first because the value is later narrowed to an unsigned byte: -1 would
        // otherwise turn into 255. A request for 12 digits becomes 9.
        options_.Digits = std::clamp(options_.Digits, 0, 9);
        // For other values of Coordinates, divisor_ stays 1 and turn_ stays 0, so Length, Angle
        // and Vector work in both modes without a branch.
        survey_ = options_.Coordinates == 1;
        const std::uint8_t g = canvas_.CurrentGroup;
        if (survey_) {
            // The mask keeps the index at 0 or 1. With a product of 2.5, a paper length of 50 goes
            // out as 20.
            divisor_ =
                kSurveyUnitFactors[canvas_.SurveyUnit() & 1] * canvas_.GetCurrentGroupScale();
            turn_ = canvas_.GetSurveyAngle(g);
        }
    }

    // Call this once per instance: the result is moved out of out_ at the end. The order of the
    // calls is the order of the sections in the file, and tables must precede the entities that
    // name their layers and line types.
    std::string Write() {
        SetProgressMax(100);
        Text(999, "This DxfFile is Export By WE_CadMep Var1.00");
        SetProgressPos(5);
        SetProgressText("HEADER SECTION");
        Header();
        SetProgressPos(10);
        SetProgressText("TABLES SECTION");
        Tables();
        SetProgressPos(20);
        SetProgressText("ENTITIES SECTION");
        Entities();
        SetProgressPos(100);
        // A member is not moved implicitly on return, so the move is spelled out to avoid copying
        // the whole drawing.
        return std::move(out_);
    }

private:
    // ---- value writers ----
    void Code(int Code) {
        // A DXF item is a pair of lines, the group code and then its value. The code is padded to
        // three places: 0 is written as two spaces and a 0, 999 without padding.
        out_ += Format("%3d", Code);
        out_ += "\r\n";
    }
    void Text(int C, const std::string& Value) {
        Code(C);
        // A line break inside a value would shift every pair after it.
        for (const char c : Value) out_ += c == '\r' || c == '\n' ? ' ' : c;
        out_ += "\r\n";
    }
    // Does no rounding to the Digits setting itself. Callers pass lengths and coordinates through
    // Round first; angles and ellipse parameters come here unrounded.
    void Real(int C, double Value) {
        Code(C);
        out_ += Format("%g", Value);
        out_ += "\r\n";
    }
    void Int(int C, long long Value) {
        Code(C);
        out_ += Format("%d", Value);
        out_ += "\r\n";
    }
    double Round(double V) const { return RoundDecimal(V, options_.Digits, 0); }
    // Survey conversion uses the canvas's current group and not the figure's own, so figures of
    // all groups land in one coordinate system.
    void Point(int CodeX, int CodeY, const TCood& P) {
        if (!survey_) {
            Real(CodeX, Round(P.X));
            Real(CodeY, Round(P.Y));
            return;
        }
        TCood q;
        canvas_.PaperToSurvey(canvas_.CurrentGroup, P, q,
                              static_cast<std::uint8_t>(options_.Digits));
        // The survey axes are exchanged for DXF: a result of X 100, Y 250 is written with 250
        // under the X code and 100 under the Y code. Header exchanges its extents in the same way,
        // and the two must agree.
        Real(CodeX, q.Y);
        Real(CodeY, q.X);
    }
    void Length(int C, double V) { Real(C, Round(V / divisor_)); }
    // Directions turn with the points: survey coordinates are turned by the group's
    // survey angle.
    void Angle(int C, double Radians) { Real(C, (Radians + turn_) * kRadToDeg); }
    // Takes an offset, such as an ellipse axis seen from its centre, and not a position. It is
    // therefore scaled and turned but does not go through PaperToSurvey.
    void Vector(int CodeX, int CodeY, const TCood& V) {
        TCood v = V;
        if (turn_ != 0) RotateCood(V, v, turn_);
        Real(CodeX, Round(v.X / divisor_));
        Real(CodeY, Round(v.Y / divisor_));
    }

    // ---- names ----
    std::string LayerName(std::uint8_t G, std::uint8_t L) const {
        // The LAYER table and Start both take their names from here, so an entity and its table
        // entry match. Blank names get a numbered substitute: group 2 and layer 5, both unnamed,
        // give "G2-L5", while a group named "Plan" gives "Plan-L5".
        const TFileParamStruct& f = ctrl_.FileParams;
        const std::string& group = f.GroupNames[G & 15];
        std::string name = platform::vcl::Trim(group).empty() ? "G" + std::to_string(G) : group;
        // LayerNames is one flat list with 256 entries per group: group 2, layer 5 is entry 517. A
        // list too short for the index counts as a blank name.
        const std::size_t index = static_cast<std::size_t>(G & 15) * 256 + L;
        const std::string layer = index < f.LayerNames.size() ? f.LayerNames[index] : std::string();
        name += "-";
        name += platform::vcl::Trim(layer).empty() ? "L" + std::to_string(L) : layer;
        return name;
    }
    // Numbers of 10 and above fall back to entry 1, which keeps the lookup inside the table.
    static const char* LineTypeName(std::uint8_t T) { return kDxfLineTypeNames[T < 10 ? T : 1]; }

    // Opens an entity with its type (group 0) and layer (group 8). The layer comes from the figure
    // passed in, so every piece of a dimension, a table or a balloon lies on the layer of the
    // figure it was made from.
    void Start(const char* Entity, const TWexData& F) {
        Text(0, Entity);
        Text(8, LayerName(F.Group, F.Layer));
    }
    // Line type 0 marks an auxiliary figure, left out unless the options ask for it. Figure makes
    // this test kind by kind; dimensions, multi-line texts and cell tables are written without it.
    bool AuxSkipped(const TWexData& F) const { return F.LineType == 0 && !options_.AuxLines; }

    // ---- sections ----
    void Header() {
        Text(0, "SECTION");
        Text(2, "HEADER");
        Text(9, "$ACADVER");
        // AC1009 is the version mark of R12 and tells a reader which layout to expect.
        Text(1, "AC1009");
        Text(9, "$DWGCODEPAGE");
        // Names and texts are copied byte for byte into the output; this entry is the code page a
        // reader will decode them with.
        Text(3, "ANSI_932");
        const TPaperInfo& paper = kPaperTable[canvas_.GetPaperSize()];
        const double w = paper.Width, h = paper.Height;
        if (!survey_) {
            Text(9, "$EXTMIN");
            Point(10, 20, MakeCood(0, 0, 0));
            Text(9, "$EXTMAX");
            Point(10, 20, MakeCood(w, h, 0));
        } else {
            // The survey system may be turned against the paper, so the sheet's lower left corner
            // need not hold the minimum. All four corners are converted and the extremes are taken
            // from them.
            double minX = 0, minY = 0, maxX = 0, maxY = 0;
            const TCood corners[] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
            for (int i = 0; i < 4; ++i) {
                TCood q;
                canvas_.PaperToSurvey(canvas_.CurrentGroup, corners[i], q,
                                      static_cast<std::uint8_t>(options_.Digits));
                // The first corner seeds all four extremes. Without that the initial zeros would
                // win: corners with X from 500 to 800 would give a minimum of 0.
                if (i == 0 || q.X < minX) minX = q.X;
                if (i == 0 || q.X > maxX) maxX = q.X;
                if (i == 0 || q.Y < minY) minY = q.Y;
                if (i == 0 || q.Y > maxY) maxY = q.Y;
            }
            Text(9, "$EXTMIN");
            // Exchanged as in Point: the Y range goes under the X code 10, the X range under 20.
            Real(10, minY);
            Real(20, minX);
            Text(9, "$EXTMAX");
            Real(10, maxY);
            Real(20, maxX);
        }
        Text(9, "$LUPREC");
        Int(70, 7);
        Text(0, "ENDSEC");
    }

    void Tables() {
        // Line types come before layers, as each layer entry refers to CONTINUOUS.
        Text(0, "SECTION");
        Text(2, "TABLES");
        Text(0, "TABLE");
        Text(2, "LTYPE");
        Int(70, static_cast<long long>(LineTypeDefs().size()));
        for (const TLineTypeDef& def : LineTypeDefs()) {
            Text(0, "LTYPE");
            Text(2, def.Name);
            Int(70, 64);
            Text(3, def.Description);
            // 65 is the character code of "A", the one alignment DXF defines for line types.
            Int(72, 65);
            Int(73, static_cast<long long>(def.Dashes.size()));
            // Group 40 holds the length of one full pattern, gaps included, hence the absolute
            // values. CENTER gives 1.25 + 0.25 + 0.25 + 0.25 = 2; CONTINUOUS has no dashes, so it
            // gives 0 and writes no group 49.
            double total = 0;
            for (double d : def.Dashes) total += std::fabs(d);
            Real(40, total);
            for (double d : def.Dashes) Real(49, d);
        }
        Text(0, "ENDTAB");
        Text(0, "TABLE");
        Text(2, "LAYER");
        Int(70, 256);
        for (int g = 0; g < 16; ++g) {
            for (int l = 0; l < 256; ++l) {
                // Layers with a count of zero get no entry. The Scope option is not consulted
                // here, so the table can list layers whose figures Entities leaves out.
                if (canvas_.GetLayerCount(static_cast<std::uint8_t>(g),
                                          static_cast<std::uint8_t>(l)) == 0)
                    continue;
                Text(0, "LAYER");
                Text(2, LayerName(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(l)));
                Int(70, 64);
                Int(62, 7);
                Text(6, "CONTINUOUS");
            }
        }
        Text(0, "ENDTAB");
        Text(0, "ENDSEC");
    }

    // Scope 1 keeps the current group, with all its layers. Scope 2 needs a nonzero state for both
    // the group and the layer, so a layer that is on inside a group that is off is not written.
    // Other values keep everything.
    bool Written(std::uint8_t G, std::uint8_t L) const {
        if (options_.Scope == 1) return G == canvas_.CurrentGroup;
        if (options_.Scope == 2)
            return ctrl_.FileParams.GroupStates[G] != 0 && ctrl_.FileParams.LayerStates[G][L] != 0;
        return true;
    }

    void Entities() {
        Text(0, "SECTION");
        Text(2, "ENTITIES");
        // Entities go out by group, then layer, then in this order of kinds, not in the order they
        // were drawn. A kind missing from the list is never asked for, so support for a new one
        // needs an entry here as well as a case in Figure.
        static constexpr std::uint8_t kOrder[] = {
            ftMarker,     ftLine, ftPolyline, ftSpline, ftCircle,  ftArc,       ftEllipse,
            ftEllipseArc, ftText, ftDim,      ftHatch,  ftSfigloc, ftMultiText, ftCellTable};
        for (int g = 0; g < 16; ++g) {
            const auto G = static_cast<std::uint8_t>(g);
            // Written would reject these layers too; leaving early saves 256 tests for each other
            // group.
            if (options_.Scope == 1 && G != canvas_.CurrentGroup) continue;
            for (int l = 0; l < 256; ++l) {
                const auto L = static_cast<std::uint8_t>(l);
                if (!Written(G, L)) continue;
                for (const std::uint8_t kind : kOrder) {
                    const int n = canvas_.GetLayerDataCount(kind, G, false, L);
                    for (int i = 0; i < n; ++i) {
                        const TWexData* f = canvas_.GetLayerData(kind, G, i, L);
                        if (f && !f->Deleted()) Figure(*f);
                    }
                }
            }
        }
        Text(0, "ENDSEC");
        Text(0, "EOF");
    }

    // ---- figures ----
    void Figure(const TWexData& F) {
        // Kind alone decides the casts below, so it must agree with the object's real class.
        // Hatches and Sfigloc figures call back into this method for their parts.
        switch (F.Kind) {
            case ftMarker:
                if (AuxSkipped(F)) return;
                Start("POINT", F);
                // Group 62 is the DXF colour number. The figure's line width is written there, so
                // a figure of width 3 comes out in colour 3, and different widths can be told
                // apart by colour. Lines, curves and texts follow the same rule.
                Int(62, F.LineWidth);
                Point(10, 20, static_cast<const TWexMarker&>(F).Position);
                return;
            case ftLine: {
                if (AuxSkipped(F)) return;
                const auto& l = static_cast<const TWexLine&>(F);
                LineEntity(F, LineTypeName(F.LineType), F.LineWidth, l.StartPoint, l.EndPoint);
                return;
            }
            case ftPolyline: {
                if (AuxSkipped(F)) return;
                const auto& p = static_cast<const TWexPolyline&>(F);
                Polyline(F, LineTypeName(F.LineType), F.LineWidth, p.PolyKind == kPolyOpen ? 0 : 1,
                         p.Vertices);
                return;
            }
            case ftSpline: {
                if (AuxSkipped(F)) return;
                const auto& s = static_cast<const TWexSpline&>(F);
                // R12 has no spline entity, so the curve goes out as a polyline through its
                // computed curve points.
                std::vector<TCood> points;
                points.reserve(static_cast<std::size_t>(s.GetCurvePointCount()));
                for (int i = 0; i < s.GetCurvePointCount(); ++i)
                    points.push_back(s.GetCurvePoint(i));
                Polyline(F, LineTypeName(F.LineType), F.LineWidth, s.PolyKind == kPolyOpen ? 0 : 1,
                         points);
                return;
            }
            case ftCircle: {
                if (AuxSkipped(F)) return;
                const auto& c = static_cast<const TWexCircle&>(F);
                CircleEntity(F, LineTypeName(F.LineType), F.LineWidth, c.Centre, c.Radius);
                return;
            }
            case ftArc: {
                if (AuxSkipped(F)) return;
                const auto& a = static_cast<const TWexArc&>(F);
                // DXF arcs run counter-clockwise: a clockwise arc is written from its end.
                const bool ccw = a.Direction == 0;
                ArcEntity(F, LineTypeName(F.LineType), F.LineWidth, a.Centre, a.Radius,
                          ccw ? a.StartAngle : a.EndAngle, ccw ? a.EndAngle : a.StartAngle);
                return;
            }
            case ftEllipse:
            case ftEllipseArc: {
                if (AuxSkipped(F)) return;
                const auto& e = static_cast<const TWexEllipse&>(F);
                double t0 = 0, t1 = k2Pi;
                if (F.Kind == ftEllipseArc) {
                    const auto& a = static_cast<const TWexEllipseArc&>(F);
                    // The figure holds direction angles from its axis; DXF wants the
                    // parameters of those points.
                    t0 = EllipseAngleToParam(a.StartAngle, a.Radius, a.Flatness);
                    t1 = EllipseAngleToParam(a.EndAngle, a.Radius, a.Flatness);
                    // DXF parameters also run counter-clockwise, so a clockwise arc swaps its
                    // ends, as a circular arc does.
                    if (a.Direction != 0) std::swap(t0, t1);
                }
                EllipseEntity(F, LineTypeName(F.LineType), F.LineWidth, e.Centre, e.Radius,
                              e.Flatness, e.Rotation, t0, t1, F.Kind == ftEllipse);
                return;
            }
            case ftText:
                if (AuxSkipped(F)) return;
                TextFigure(static_cast<const TWexText&>(F));
                return;
            case ftDim:
                Dimension(static_cast<const TWexDim&>(F));
                return;
            case ftHatch: {
                const auto& h = static_cast<const TWexHatch&>(F);
                // The hatch has no entity of its own: its lines are written singly. Each goes
                // through Figure and so is subject to its own line type and the auxiliary test.
                for (int i = 0; i < h.GetHatchLineCount(); ++i) {
                    const TWexData* line = h.GetHatchLine(i);
                    if (line && line->Kind == ftLine && !line->Deleted()) Figure(*line);
                }
                return;
            }
            case ftSfigloc:
                // Members are written at their own coordinates and on their own layers.
                // Dimensions, hatches and nested Sfigloc figures fall to the default and are
                // dropped, so the recursion goes no deeper than one level.
                for (const auto& m : static_cast<const TWexSfigloc&>(F).Members) {
                    if (!m || m->Deleted()) continue;
                    switch (m->Kind) {
                        case ftMarker:
                        case ftLine:
                        case ftPolyline:
                        case ftSpline:
                        case ftCircle:
                        case ftArc:
                        case ftEllipse:
                        case ftEllipseArc:
                        case ftText:
                        case ftMultiText:
                        case ftCellTable:
                            Figure(*m);
                            break;
                        default:
                            break;
                    }
                }
                return;
            case ftMultiText:
                MultiText(static_cast<const TWexMultiText&>(F));
                return;
            case ftCellTable:
                CellTable(static_cast<const TWexCellTable&>(F));
                return;
            default:
                return;  // filled areas, survey figures, images and embedded objects
        }
    }

    void LineEntity(const TWexData& F, const char* LineType, int Colour, const TCood& A,
                    const TCood& B) {
        Start("LINE", F);
        Text(6, LineType);
        Int(62, Colour);
        Point(10, 20, A);
        Point(11, 21, B);
    }
    void Polyline(const TWexData& F, const char* LineType, int Colour, int Closed,
                  const std::vector<TCood>& Points) {
        // In R12 a polyline is a chain of entities: a header, one VERTEX per point and a closing
        // SEQEND. Group 66 announces the vertices, and without SEQEND a reader could not tell
        // where they stop.
        Start("POLYLINE", F);
        Text(6, LineType);
        Int(62, Colour);
        Int(66, 1);
        // Bit 1 of group 70 closes the figure, so the first point need not be repeated at the end.
        Int(70, Closed);
        for (const TCood& p : Points) {
            Start("VERTEX", F);
            Point(10, 20, p);
        }
        Start("SEQEND", F);
    }
    void CircleEntity(const TWexData& F, const char* LineType, int Colour, const TCood& Centre,
                      double Radius) {
        Start("CIRCLE", F);
        Text(6, LineType);
        Int(62, Colour);
        Point(10, 20, Centre);
        Length(40, Radius);
    }
    void ArcEntity(const TWexData& F, const char* LineType, int Colour, const TCood& Centre,
                   double Radius, double Start_, double End) {
        Start("ARC", F);
        Text(6, LineType);
        Int(62, Colour);
        Point(10, 20, Centre);
        Length(40, Radius);
        Angle(50, Start_);
        Angle(51, End);
    }
    // Full: parameters 0 and 2*pi as they are. A flatness above 1 makes the second axis
    // the major one, as DXF requires a ratio of at most 1.
    void EllipseEntity(const TWexData& F, const char* LineType, int Colour, const TCood& Centre,
                       double Radius, double Flatness, double Rotation, double T0, double T1,
                       bool Full) {
        double major = Radius, ratio = Flatness, direction = Rotation;
        // Radius 10 with flatness 2 has a second axis of 20. It is written as major axis 20, ratio
        // 0.5, direction turned by a quarter.
        if (Flatness > 1) {
            major = Radius * Flatness;
            ratio = 1 / Flatness;
            direction = Rotation + kPi2;
            // Parameters count from the major axis, so changing the axis moves them back a quarter
            // turn: 90 degrees becomes 0. A full ellipse is left alone, since normalizing 0 and
            // 2*pi would bring both ends to the same value and lose the full turn.
            if (!Full) {
                T0 = NormalizeRadians(T0 - kPi2);
                T1 = NormalizeRadians(T1 - kPi2);
            }
        }
        Start("ELLIPSE", F);
        Text(6, LineType);
        Int(62, Colour);
        Point(10, 20, Centre);
        TCood axis;
        PolarToCood(axis, major, direction);
        // Groups 11 and 21 hold the end of the major axis as seen from the centre, not as a point
        // in the drawing.
        Vector(11, 21, axis);
        Real(40, Round(ratio));
        // In radians, unlike the degrees of ARC. No survey turn is added, as the parameters are
        // counted from the axis, which Vector has already turned.
        Real(41, T0);
        Real(42, T1);
    }
    void TextEntity(const TWexData& F, int Colour, const TCood& At, double Height,
                    const std::string& S, double A) {
        // No alignment codes are written, so a reader takes the point as the left end of the
        // baseline. Callers therefore pass the first corner of a computed text box and not the
        // alignment point.
        Start("TEXT", F);
        Int(62, Colour);
        Point(10, 20, At);
        Length(40, Height);
        Text(1, S);
        Angle(50, A);
    }

    void TextFigure(const TWexText& T) {
        TextEntity(T, T.LineWidth, T.Box[0], T.CharHeight, T.Text, T.Angle);
        // Plain text ends here. A label adds its leader line, and a balloon adds the leader and
        // then its outline; a balloon is read as a label first, so the order of the two tests
        // matters.
        if (T.SubKind != kTextLabel && T.SubKind != kTextBalloon) return;
        const auto& label = static_cast<const TWexLabel&>(T);
        Polyline(T, "CONTINUOUS", 7, 0, label.LeaderPoints);
        if (T.SubKind != kTextBalloon) return;
        const auto& b = static_cast<const TWexBalloon&>(T);
        // Flatness 1 is a true circle and goes out as the simpler CIRCLE; the ellipse otherwise
        // follows the angle of the text.
        if (b.BalloonFlatness != 1)
            EllipseEntity(T, "CONTINUOUS", 7, b.BalloonCentre, b.BalloonRadius, b.BalloonFlatness,
                          T.Angle, 0, k2Pi, true);
        else
            CircleEntity(T, "CONTINUOUS", 7, b.BalloonCentre, b.BalloonRadius);
    }

    void DimLine(const TWexData& F, const TCood& A, const TCood& B) {
        LineEntity(F, "CONTINUOUS", 7, A, B);
    }
    void DimExt(const TWexData& F, const TDimExtLine& E) {
        // Has tells whether the extension line exists; its points are not used otherwise.
        if (E.Has) DimLine(F, E.Start, E.End);
    }
    // Arrow positions are marked by a POINT; no arrowhead is drawn.
    void DimPoint(const TWexData& F, const TCood& P) {
        Start("POINT", F);
        Int(62, 7);
        Point(10, 20, P);
    }

    void Dimension(const TWexDim& D) {
        // No DIMENSION entity is written: the dimension is broken up into lines, arcs, points and
        // a text. The kind selects which class holds the matching Part, so each case must cast to
        // the class of its own kinds.
        switch (D.GetDimKind()) {
            case dkVertical:
            case dkHorizontal:
            case dkAligned:
            case dkFree: {
                const auto& p = static_cast<const TWexLinearDim&>(D).Part;
                DimLine(D, p.DimLineStart, p.DimLineEnd);
                DimExt(D, p.Ext1);
                DimExt(D, p.Ext2);
                DimPoint(D, p.Arrow1Point);
                DimPoint(D, p.Arrow2Point);
                break;
            }
            case dkAngle: {
                const auto& p = static_cast<const TWexAnglerDim&>(D).Part;
                DimExt(D, p.Ext1);
                DimExt(D, p.Ext2);
                ArcEntity(D, "CONTINUOUS", 7, p.ArcCentre, p.ArcRadius, p.StartAngle, p.EndAngle);
                DimPoint(D, p.Arrow1Point);
                DimPoint(D, p.Arrow2Point);
                break;
            }
            case dkRadius:
            case dkDiameter: {
                const auto& p = static_cast<const TWexRadiusDim&>(D).Part;
                DimLine(D, p.DimLineStart, p.DimLineEnd);
                DimExt(D, p.Ext);
                DimPoint(D, p.Arrow1Point);
                DimPoint(D, p.Arrow2Point);
                break;
            }
            case dkArcLength: {
                const auto& p = static_cast<const TWexCircularDim&>(D).Part;
                DimExt(D, p.Ext1);
                DimExt(D, p.Ext2);
                // Here the arc's centre is the dimension's first base point, while the angle
                // dimension takes it from its Part.
                ArcEntity(D, "CONTINUOUS", 7, D.Base.FirstPoint, p.ArcRadius, p.StartAngle,
                          p.EndAngle);
                DimPoint(D, p.Arrow1Point);
                DimPoint(D, p.Arrow2Point);
                break;
            }
            case dkLeader: {
                const auto& p = static_cast<const TWexLabelDim&>(D).Part;
                DimLine(D, p.LeaderStart, p.LeaderEnd);
                DimExt(D, p.Ext);
                DimPoint(D, p.ArrowPoint);
                break;
            }
            default:
                break;  // value only, area
        }
        // Written for every kind, including those that draw no lines. The setting holds the height
        // in tenths: 35 gives a text height of 3.5.
        TextEntity(D, 7, D.Box[0], D.Base.TextSetting.Base.Height / 10.0, D.Base.DimText,
                   D.Base.TextAngle);
    }

    // A TEXT entity holds a single line, so each line becomes its own entity at its own position,
    // all with the angle of the whole text.
    void MultiText(const TWexMultiText& M) {
        for (int i = 0; i < M.GetLineCount(); ++i) {
            TCood at;
            M.GetLinePosition(i, at);
            std::string line;
            M.GetPlainLine(i, line);
            TextEntity(M, 7, at, M.GetCharSize() / 10.0, line, M.Angle);
        }
    }

    // A border needs both a style and a positive width to be drawn. The width serves only as this
    // switch; the line itself goes out in colour 7.
    void Border(const TWexData& F, const TCellBorder& B, const TCood& P, const TCood& Q) {
        if (B.Style != 0 && B.Width > 0) LineEntity(F, LineTypeName(B.LineType), 7, P, Q);
    }

    // The corners are top left, top right, bottom left and bottom right of the cell as seen along
    // the table's angle, already widened for merged cells. A cell holding only blanks writes
    // nothing.
    void CellText(const TWexCellTable& T, const TCellRange& Cell, int Row, const TCood& C,
                  const TCood& Tr, const TCood& B, const TCood& E) {
        if (platform::vcl::Trim(Cell.Text).empty()) return;
        const double A = T.Angle, D = NormalizeRadians(A - kPi2), g = kDxfCellTextInset;
        TCood tl, tr, bl, br;
        // Each corner is moved inwards by the inset, measured along the turned table axes, so the
        // texts keep clear of the borders at any angle.
        LocalOffsetPoint(C, tl, g, -g, A);
        LocalOffsetPoint(Tr, tr, -g, -g, A);
        LocalOffsetPoint(B, bl, g, g, A);
        LocalOffsetPoint(E, br, -g, g, A);
        const TTextSeting& s = Cell.TextSetting;
        const double h = s.Base.Height / 10.0;
        const int n = CountTextLines(Cell.Text);
        const int align = s.Alignment;
        // Offset of the current line from its anchor along D, the downward direction of the table;
        // it grows by one text height per line. Middle alignments start half the block above the
        // centre: three lines of height 4 go out at -4, 0 and 4.
        double v = 0;
        if (align >= 1 && align <= 3 && n > 1)
            v = h * (n - 1) - T.GetRowHeight(Row);
        else if (align >= 4 && align <= 6 && n > 1)
            v = -h * n / 2 + h / 2;
        const std::string indent(Cell.Indent, ' ');
        std::size_t from = 0;
        // The test includes the end of the text so that a closing line break still yields its
        // last, empty line. Lines split at a carriage return, and a line feed right after it is
        // skipped: "A\r\nB" gives "A" and "B".
        while (from <= Cell.Text.size()) {
            std::size_t cr = Cell.Text.find('\r', from);
            const std::size_t end = cr == std::string::npos ? Cell.Text.size() : cr;
            std::string line = Cell.Text.substr(from, end - from);
            // The indent goes on the side the text is aligned to, in front for left and behind for
            // right. Centred lines get none, as it would push them off centre.
            if (align == 1 || align == 4 || align == 7) line = indent + line;
            if (align == 3 || align == 6 || align == 9) line += indent;
            TCood anchor;
            // Alignments 1 to 3 sit at the bottom, 4 to 6 in the middle and 7 to 9 at the top,
            // each running left, centre, right. Case 5 takes the middle of the diagonal, which is
            // the centre of the cell. Values outside 1 to 8 end up at the top right.
            switch (align) {
                case 1:
                    anchor = bl;
                    break;
                case 2:
                    MidCood(bl, br, anchor);
                    break;
                case 3:
                    anchor = br;
                    break;
                case 4:
                    MidCood(tl, bl, anchor);
                    break;
                case 5:
                    MidCood(tl, br, anchor);
                    break;
                case 6:
                    MidCood(tr, br, anchor);
                    break;
                case 7:
                    anchor = tl;
                    break;
                case 8:
                    MidCood(tl, tr, anchor);
                    break;
                default:
                    anchor = tr;
                    break;
            }
            if (v != 0) PolarOffset(anchor, anchor, v, D);
            TTextFrame box{anchor, anchor, anchor, anchor};
            // Turns the anchor into a text box for this line. It takes the height in the setting's
            // tenths, while TextEntity below gets h, already divided by 10.
            CalcTextBox(anchor, line, s.Base.Height, A, s.Base.Width, s.Base.Spacing, align,
                        s.Vertical != 0, box);
            TextEntity(T, 7, box[0], h, line, A);
            v += h;
            if (cr == std::string::npos) break;
            from = cr + 1;
            if (from < Cell.Text.size() && Cell.Text[from] == '\n') ++from;
        }
    }

    void CellTable(const TWexCellTable& T) {
        // A runs along the rows and D is a quarter turn clockwise from it, down the columns; all
        // corners are found by steps in these two directions, so a turned table needs no separate
        // treatment.
        const double A = T.Angle, D = NormalizeRadians(A - kPi2);
        const int rows = T.GetRowCount(), cols = T.ColCount;
        // An index outside the list counts as width 0, as with the row heights, so a span reaching
        // past the last column adds nothing and reads nothing beyond the list.
        const auto colWidth = [&](int j) {
            return j >= 0 && j < static_cast<int>(T.ColWidths.size()) ? T.ColWidths[j] : 0.0;
        };
        const auto rowHeight = [&](int i) {
            return i >= 0 && i < static_cast<int>(T.RowHeights.size()) ? T.RowHeights[i] : 0.0;
        };
        TCood R = T.Position;
        for (int i = 0; i < rows; ++i) {
            const TCellRow& row = T.Rows[static_cast<std::size_t>(i)];
            // R is the row's top left corner. Within the row C and Tr are the top corners of the
            // current cell, B and E the bottom ones.
            TCood C = R, B = R, Tr = R, E = R;
            // The remembered span of the previous cell: none, plain, or its RowSpan.
            bool known = false, plain = false;
            std::int32_t span = 0;
            // A row may hold fewer cells than the table has columns.
            const int n = std::min(cols, static_cast<int>(row.size()));
            for (int j = 0; j < n; ++j) {
                const TCellRange& cell = row[static_cast<std::size_t>(j)];
                if (!cell.Shown) {
                    // A hidden cell with a row span still takes up its column, so C steps over it.
                    // One without has been covered already: with widths 20 and 30, a cell merged
                    // over both moves C by 50, and stepping again would shift the rest of the row.
                    if (cell.RowSpan > 0) PolarOffset(C, C, colWidth(j), A);
                    known = false;
                    continue;
                }
                const bool merged = cell.ColSpan > 0 || cell.RowSpan > 0;
                double W = 0, H = 0;
                if (merged) {
                    // Spans count the additional columns and rows: a ColSpan of 1 covers two
                    // columns. Negative values count as 0.
                    for (int k = j; k <= j + std::max(cell.ColSpan, 0); ++k) W += colWidth(k);
                    for (int k = i; k <= i + std::max(cell.RowSpan, 0); ++k) H += rowHeight(k);
                } else {
                    W = colWidth(j);
                    H = rowHeight(i);
                }
                // After a cell of the same depth B already lies at the right corner, carried over
                // from E. When the depth changes, or after a hidden cell, B is measured down from
                // C again.
                const bool same = known && (merged ? !plain && span == cell.RowSpan : plain);
                if (!same) PolarOffset(C, B, H, D);
                PolarOffset(C, Tr, W, A);
                PolarOffset(B, E, W, A);
                // Entry 2 is the top border, 0 the left, 4 and 5 the diagonals, 3 the bottom and 1
                // the right. Bottom and right are drawn only at the table's lower edge and the
                // row's end, as an inner edge is drawn by the neighbour's top or left border.
                Border(T, cell.Borders[2], C, Tr);
                Border(T, cell.Borders[0], C, B);
                Border(T, cell.Borders[4], C, E);
                Border(T, cell.Borders[5], B, Tr);
                // A merged cell reaches the lower edge through its span: in a table of four rows,
                // a cell in row 2 with RowSpan 1 ends in row 3, the last, and draws its bottom
                // border.
                const int lastRow = merged ? i + std::max(cell.RowSpan, 0) : i;
                if (lastRow >= rows - 1) Border(T, cell.Borders[3], B, E);
                CellText(T, cell, i, C, Tr, B, E);
                known = true;
                plain = !merged;
                span = cell.RowSpan;
                C = Tr;
                B = E;
            }
            if (n > 0) Border(T, row[static_cast<std::size_t>(n - 1)].Borders[1], Tr, E);
            // The next row starts one row height lower whatever the spans were, measured from R so
            // that the cell steps leave no trace.
            PolarOffset(R, R, rowHeight(i), D);
        }
    }

    // Held by reference, so the control and the canvas must outlive the writer. The options are a
    // copy, because the constructor clamps the digits.
    const TWexFileCtrl& ctrl_;
    const TWexCanvas& canvas_;
    TDxfWriteOptions options_;
    bool survey_ = false;
    double divisor_ = 1;
    double turn_ = 0;
    std::string out_;
};

}  // namespace

bool WriteDxfFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas) {
    TDxfWriteOptions options;
    // In library mode nobody is asked and the default options apply. Turning the question down
    // returns false before any file is written.
    if (!LibraryMode && !AskDxfExportOptions(options)) return false;
    WriteDxfFileWithOptions(Ctrl, FileName, Canvas, options);
    return true;
}

void WriteDxfFileWithOptions(TWexFileCtrl& Ctrl, const std::string& FileName,
                             const TWexCanvas& Canvas, const TDxfWriteOptions& Options) {
    // The whole drawing is built in memory before the file is touched. The temporary writer lives
    // to the end of this statement, and its text has been moved out by then.
    const std::string text = TDxfWriter(Ctrl, Canvas, Options).Write();
    WriteThroughTemporary(Ctrl, FileName, ".tmp-dxf", text.data(), static_cast<std::int64_t>(text.size()));
}

}  // namespace tallis
