// The SXF reader: tables, part-figure definitions and the sheet with its features and
// placements, mapped onto the drawing's 16 groups of 256 layers, through one SXF engine.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_file_dialogs.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/files/wex_sxf_attributes.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_lists.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/text/text.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/file_names.h"

namespace tallis {

namespace {

using namespace platform::sxf;

// Factor from the degrees of the SXF records to the radians used by the figures: 90 * kDegree is
// pi / 2.
constexpr double kDegree = std::numbers::pi / 180;

// A composite-figure definition: its flag and its features as the engine gave them,
// handed back to the engine when the reader ends.
class TSxf_SfigOrg {
public:
    // The definition keeps a reference to the engine because its records can be released only
    // there. It cannot be copied, as two owners would release the same record twice.
    TSxf_SfigOrg(SxfLibrary& Engine, int Flag) : engine_(Engine), flag_(Flag) {}
    ~TSxf_SfigOrg() {
        for (auto& [name, record] : pairs_) engine_.DeleteFeature(name.c_str(), record);
    }
    TSxf_SfigOrg(const TSxf_SfigOrg&) = delete;
    TSxf_SfigOrg& operator=(const TSxf_SfigOrg&) = delete;
    // Takes over the record; null records are dropped, so Record(I) never answers null and Count
    // covers usable features only.
    void Add(const std::string& Name, void* Record) {
        if (Record) pairs_.emplace_back(Name, Record);
    }
    int Flag() const { return flag_; }
    // Flag 4: the composite figure built when the definition was read.
    std::unique_ptr<TWexSfigloc> Composite;
    int Count() const { return static_cast<int>(pairs_.size()); }
    const std::string& Name(int I) const { return pairs_[I].first; }
    void* Record(int I) const { return pairs_[I].second; }

private:
    SxfLibrary& engine_;
    int flag_;
    std::vector<std::pair<std::string, void*>> pairs_;
};

// How the coordinates of a record reach the drawing. The default leaves ratios at 1 and the angle
// at 0, and is used where the figures are scaled and turned later as a whole.
struct TPlacement {
    TCood Origin;
    double Sx = 1, Sy = 1, Angle = 0;  // radians
};

// A composite curve: its line values and the figures of its boundary in unit placement.
struct TSxfCurve {
    // The number under which fills name this curve in out_id and in_id, taken from the engine's
    // return value in ReadCurves.
    int Id = 0;
    std::int32_t Colour = 0;
    std::uint8_t LineType = 1;
    std::uint8_t Width = 1;
    TWexDataList Figures;
};

struct TSxfLayer {
    std::string Name;
    bool Shown = true;
};

// Bounded by the buffer size, so a text that fills its buffer without a terminator is still read
// correctly.
std::string Text(const char* Buffer) {
    return std::string(Buffer, strnlen(Buffer, kTextSize));
}

class TSxfReader {
public:
    TSxfReader(TWexFileCtrl& Ctrl, TWexCanvas& Canvas, std::uint8_t Kind) : ctrl_(Ctrl), canvas_(Canvas), kind_(Kind) {
        // Sixteen predefined colours come first, with the entry at index 7 replaced by black. User
        // colours are appended while reading, so code 8 gives black and code 17 the first user
        // colour.
        for (int i = 0; i < 16; ++i) colours_.push_back(i == 7 ? 0x000000 : kSxfColourValues[i]);
    }
    std::int32_t Run(const std::string& Path);

private:
    // After a failed engine call: the message goes to the collector; false when the
    // engine queued none (the reading cannot go on).
    bool TakeMessage() {
        char text[kMessageTextSize] = {};
        int code = 0;
        // A result of 1 or less means that no message was waiting. Callers then give up, because
        // going on after an unexplained failure could repeat it without end.
        if (engine_.PopMsg(nullptr, &code, text) <= 1) return false;
        int level = 2;
        switch (code) {
        case 10012: case 10013: case 20001: case 31004: case 31029: level = 1; break;
        case 10019: case 10021: case 10022: case 10023: case 10026: case 10027: level = 0; break;
        default: break;
        }
        // Codes not listed above keep level 2.
        AddSxfMessage(Text(text), level);
        return true;
    }
    // Reads a table to its end; false on a fatal failure.
    template <class Entry, class Fn>
    bool ReadTable(int Table, Fn&& Take) {
        for (;;) {
            // A fresh zeroed entry each round keeps the values of one row from showing up in the
            // next.
            Entry e{};
            int end = 0;
            const int r = engine_.ReadTable(Table, &e, &end);
            // The code for "no entry" is shifted by the table's number, so it differs from table
            // to table. It has to be tested before the general r < 0 branch, which would take it
            // for a failure.
            if (r == kNoTableEntry - Table) return true;
            if (r < 0) {
                // A row that fails with a message is skipped and the reading goes on, so later
                // entries move up by one: codes count the rows that were taken, not the rows in
                // the file.
                if (!TakeMessage()) return false;
                if (end) return true;
                continue;
            }
            Take(e);
            if (end) return true;
        }
    }

    bool MapLayer(int Code, TDataProps& Props);
    void SetCommon(const TDataProps& Mapped, int Colour, int Type, int Width, TDataProps& Props) const {
        // Group and layer come from MapLayer through Mapped; the copy must stand first, or it
        // would overwrite the three values set after it.
        Props = Mapped;
        Props.Color = ColourOf(Colour);
        Props.LineType = SxfLineTypeToWex(Type, userTypes_.data(), static_cast<int>(userTypes_.size()));
        Props.LineWidth = SxfWidthToWex(Width);
    }
    std::int32_t ColourOf(int Code) const {
        // Codes start at 1, the vector at 0. A code outside the table gives 0, black, instead of
        // failing.
        return Code >= 1 && Code <= static_cast<int>(colours_.size()) ? colours_[Code - 1] : 0;
    }
    std::string FontOf(int Code) const {
        // A font code outside the table, including the 0 that labels without text pass in, falls
        // back to this font.
        return Code >= 1 && Code <= static_cast<int>(fonts_.size()) ? fonts_[Code - 1] : "ＭＳ ゴシック";
    }
    std::unique_ptr<TWexData> Dispatch(const std::string& Name, const void* Record, const TPlacement& P);
    std::unique_ptr<TWexData> BuildText(const TextStruct& R, const TDataProps& Mapped, const TPlacement& P);
    std::unique_ptr<TWexData> BuildLabel(const LabelFixed& F, const DoubleArray& Xs, const DoubleArray& Ys, int ArrowCode,
                                         double ArrowSize, const TextBlock& T, const BalloonBlock* Balloon,
                                         const TDataProps& Mapped, const TPlacement& P);
    void TextProps(const TDataProps& Mapped, int Colour, int Font, const std::string& Str, double Height, double Width,
                   double Spacing, int Align, int Direct, const TPlacement& P, TDataProps& Props,
                   TTextSeting& Setting) const;
    void Place(const SfigLocateStruct& R, bool InSheet, std::vector<std::unique_ptr<TWexData>>& Out);
    void BuildComposite(const std::string& Name, TSxf_SfigOrg& Def);
    void PlaceRaster(const TSxf_SfigOrg& Def, const SfigLocateStruct& R, const std::string& File,
                     std::vector<std::unique_ptr<TWexData>>& Out);
    std::string RasterPath(const std::string& File) const;
    std::unique_ptr<TWexData> ImageOnFrame(const TWexPolyline& Frame, const std::string& Path);
    std::string folder_;
    bool ReadCurves();
    std::unique_ptr<TWexData> BuildLinearDim(const LinearDimStruct& R, const TDataProps& Mapped, const TPlacement& P);
    std::unique_ptr<TWexData> BuildAngularDim(const AngularDimStruct& R, const TDataProps& Mapped, const TPlacement& P,
                                              bool ArcLength);
    std::unique_ptr<TWexData> BuildRadiusDim(const std::string& Name, const void* Record, const TDataProps& Mapped,
                                             const TPlacement& P);
    // The text part of a dimension's common record.
    void DimText(const TextBlock& T, int Colour, const TDataProps& Mapped, const TPlacement& P, TDimBaseStruct& Base) const;
    // The boundary of curve Id placed, or false when the file names no such curve.
    bool CurveFigures(int Id, const TPlacement& P, TWexDataList& Out, TDataProps* Props) const;
    std::unique_ptr<TWexData> BuildFill(const std::string& Name, const void* Record, const TDataProps& Mapped,
                                        const TPlacement& P);

    TWexFileCtrl& ctrl_;
    TWexCanvas& canvas_;
    std::uint8_t kind_;
    // Declared ahead of definitions_, so it is destroyed after them; their destructors still call
    // into it.
    SxfEngine engine_;
    std::vector<TSxfLayer> layers_;
    std::vector<std::int32_t> colours_;
    std::vector<std::uint8_t> userTypes_;
    std::vector<std::string> fonts_;
    std::vector<std::pair<std::string, std::unique_ptr<TSxf_SfigOrg>>> definitions_;
    std::vector<TSxfCurve> curves_;
    std::unique_ptr<TSxfAttributeReader> attributes_;
    // Figures placed by an attribute tie, with the tie's id: their values are filled in
    // once the drawing has given them their ids.
    std::vector<std::pair<const TWexData*, std::int32_t>> ties_;
    // While composite curves are read: their boundary features, which the library writes
    // on no layer (code 0).
    bool boundary_ = false;
    // The group that takes newly mapped layers. It stays 0 until the sheet is read, so curves and
    // composite definitions take their layers from group 0.
    int currentGroup_ = 0;
    // Counts the part figures placed by the sheet; Place gives each the next group while there are
    // any left below 15.
    int nextPartGroup_ = 0;
    // True while features of the sheet itself are read: MapLayer then looks in group 15 alone.
    bool sheet_ = false;
    // Per group: the SXF layer index of each model layer in use.
    std::vector<int> layerMaps_[16];
    int depth_ = 0;
};

// Turns a layer code into group and layer, taking a new model layer on first use. It returns false
// in one case: a browser display and a layer that is switched off, where the caller drops the
// figure. In a full reading, figures on hidden layers are kept and the layer state carries the
// hiding.
bool TSxfReader::MapLayer(int Code, TDataProps& Props) {
    const int index = Code - 1;
    const bool known = index >= 0 && index < static_cast<int>(layers_.size());
    if (ctrl_.isForBrows) {
        // A browser display puts everything on one layer and leaves the layer names and states
        // alone.
        Props.Group = 0;
        Props.Layer = 0;
        return !known || layers_[index].Shown;
    }
    const auto find = [&](int G) {
        const auto& map = layerMaps_[G];
        // Linear search in the group's map; the position found is the model layer, and -1 means
        // the SXF layer has none there yet.
        const auto it = std::find(map.begin(), map.end(), index);
        return it == map.end() ? -1 : static_cast<int>(it - map.begin());
    };
    // A boundary on no layer takes no model layer either.
    if (boundary_ && !known) return true;
    if (sheet_) {
        if (const int l = find(15); l >= 0) {
            Props.Group = 15;
            Props.Layer = static_cast<std::uint8_t>(l);
            return true;
        }
    } else {
        const double scale = canvas_.GetGroupScale(static_cast<std::uint8_t>(currentGroup_));
        // Part figures of equal scale share their layers: a layer already mapped in an earlier
        // group of the same scale is used again. With groups 0 and 2 at 0.01 and group 1 at 0.02,
        // a figure of group 2 looks in 0 and 2 and skips 1.
        for (int g = 0; g <= currentGroup_; ++g) {
            if (canvas_.GetGroupScale(static_cast<std::uint8_t>(g)) != scale) continue;
            if (const int l = find(g); l >= 0) {
                Props.Group = static_cast<std::uint8_t>(g);
                Props.Layer = static_cast<std::uint8_t>(l);
                return true;
            }
        }
    }
    const int g = sheet_ ? 15 : currentGroup_;
    auto& map = layerMaps_[g];
    if (map.size() >= 256) {
        // A group holds 256 layers; further SXF layers share its last one.
        Props.Group = static_cast<std::uint8_t>(g);
        Props.Layer = 255;
        return true;
    }
    // The new layer is the next free position, so model layers fill up from 0 in the order of
    // first use.
    const int l = static_cast<int>(map.size());
    map.push_back(index);
    // LayerNames is one flat list of 256 entries per group: layer 3 of group 2 is entry 515.
    ctrl_.FileParams.LayerNames[g * 256 + l] = known ? layers_[index].Name : std::string();
    // State 2 marks a shown layer in use and 0 a hidden one. Run later searches for the 2, so
    // another value here would keep the layer from becoming a current one.
    ctrl_.FileParams.LayerStates[g][l] = !known || layers_[index].Shown ? 2 : 0;
    Props.Group = static_cast<std::uint8_t>(g);
    Props.Layer = static_cast<std::uint8_t>(l);
    return true;
}

// The properties and text setting of a text-carrying feature: colour of the colour code,
// line type 255, the colour code as pen and width when it is 1 .. 6; sizes in tenths of a
// millimetre from the record's box.
void TSxfReader::TextProps(const TDataProps& Mapped, int Colour, int Font, const std::string& Str, double Height,
                           double Width, double Spacing, int Align, int Direct, const TPlacement& P, TDataProps& Props,
                           TTextSeting& Setting) const {
    Props = Mapped;
    Props.Color = ColourOf(Colour);
    Props.LineType = 255;
    Props.LineWidth = Colour >= 1 && Colour <= 6 ? static_cast<std::uint8_t>(Colour) : 1;
    Setting = TTextSeting{};
    Setting.Base.Pen = Props.LineWidth;
    Setting.Base.FontName = FontOf(Font);
    Setting.Base.Color = Props.Color;
    // Alignment codes outside 1 to 9 are pulled to the nearest valid one.
    Setting.Alignment = static_cast<std::uint8_t>(std::clamp(Align, 1, 9));
    Setting.BackColor = 0;
    // Called last because it completes a setting whose font, pen and colour are already in place;
    // the ratios of the placement go in here, so the text size follows the placement.
    SxfTextToTextSetting(Str, Direct, Setting, Height, Width, Spacing, P.Sx, P.Sy);
}

std::unique_ptr<TWexData> TSxfReader::BuildText(const TextStruct& R, const TDataProps& Mapped, const TPlacement& P) {
    TDataProps props;
    TTextSeting setting;
    const std::string text = Text(R.str);
    TextProps(Mapped, R.color, R.font, text, R.height, R.width, R.spc, R.b_pnt, R.direct, P, props, setting);
    // The ratios act on the insertion point here, while the text size got them in TextProps. The
    // angle of the record is in degrees and is added to that of the placement.
    const TCood at = SxfToWexPoint(P.Origin, R.text_x, R.text_y, P.Sx, P.Sy, P.Angle);
    return std::make_unique<TWexText>(props, at, text, setting, R.angle * kDegree + P.Angle, 0);
}

// Labels and balloons: the leader, its end mark and the text block; without text a blank
// at the leader's end (a label) or the circle's centre (a balloon).
std::unique_ptr<TWexData> TSxfReader::BuildLabel(const LabelFixed& F, const DoubleArray& Xs, const DoubleArray& Ys,
                                                 int ArrowCode, double ArrowSize, const TextBlock& T,
                                                 const BalloonBlock* Balloon, const TDataProps& Mapped,
                                                 const TPlacement& P) {
    std::vector<TCood> leader;
    // Both coordinate arrays are bounded, so a record with arrays of unequal length gives the
    // shorter count of points.
    for (std::size_t i = 0; i < Xs.size() && i < Ys.size(); ++i)
        leader.push_back(SxfToWexPoint(P.Origin, Xs[i], Ys[i], P.Sx, P.Sy, P.Angle));
    // Caught in Dispatch, which records the message and drops this one figure.
    if (leader.empty()) throw ECreateError("引出線のない引出し文字は作成できません");
    const TArrowRecord mark = SxfArrowToEndMark(ArrowCode, 1, ArrowSize);
    TDataProps props;
    TTextSeting setting;
    std::string text;
    TCood at;
    double angle;
    if (T.flag == 1) {
        text = Text(T.str);
        TextProps(Mapped, F.color, T.font, text, T.height, T.width, T.spc, T.b_pnt, T.direct, P, props, setting);
        at = SxfToWexPoint(P.Origin, T.text_x, T.text_y, P.Sx, P.Sy, P.Angle);
        angle = T.angle * kDegree + P.Angle;
    } else {
        // A single blank stands in for the missing text. TPlacement{} keeps the ratios of the
        // placement away from it, and the size is then fixed at 20, that is 2 mm.
        text = " ";
        TextProps(Mapped, F.color, 0, text, 2, 2, 0, Balloon ? 5 : 4, 1, TPlacement{}, props, setting);
        setting.Base.Height = setting.Base.Width = 20;
        setting.Base.Spacing = 0;
        if (Balloon) {
            at = SxfToWexPoint(P.Origin, Balloon->center_x, Balloon->center_y, P.Sx, P.Sy, P.Angle);
            angle = P.Angle;
        } else {
            at = leader.back();
            // The blank follows the last piece of the leader: from (0, 0) to (5, 5) it gets 45
            // degrees. With one point both ends are the same and atan2(0, 0) gives 0.
            const TCood& a = leader.size() > 1 ? leader[leader.size() - 2] : leader.back();
            angle = std::atan2(leader.back().Y - a.Y, leader.back().X - a.X);
        }
    }
    // The leader's own width from the width code.
    props.LineWidth = SxfWidthToWex(F.line_width);
    if (!Balloon) return std::make_unique<TWexLabel>(props, at, text, setting, leader, mark, angle);
    const TCood centre = SxfToWexPoint(P.Origin, Balloon->center_x, Balloon->center_y, P.Sx, P.Sy, P.Angle);
    return std::make_unique<TWexBalloon>(props, at, text, setting, leader, mark, centre, Balloon->radius * P.Sx, 1.0,
                                         angle);
}

// Builds the figure for one engine record. The name decides which structure Record is read as, so
// the two must come from the same engine call. Null means that nothing is to be drawn: an unknown
// name, a hidden layer in a browser display or a figure its constructor refused. SFIG_LOCATE and
// ATTRIBUTE are not in the list and are handled by the callers.
std::unique_ptr<TWexData> TSxfReader::Dispatch(const std::string& Name, const void* Record, const TPlacement& P) {
    const auto point = [&P](double X, double Y) { return SxfToWexPoint(P.Origin, X, Y, P.Sx, P.Sy, P.Angle); };
    const auto angle = [&P](double Degrees) { return Degrees * kDegree + P.Angle; };
    TDataProps mapped;
    // The records of the listed features begin with their layer code, so it can be read before the
    // exact structure is known.
    const int layer = *static_cast<const std::int32_t*>(Record);
    // Unknown names leave here, before MapLayer could use up a model layer for them. A name added
    // to this list also needs a branch below, since whatever falls through to the end is read as a
    // TextStruct.
    if (Name != "POINT_MARKER" && Name != "LINE" && Name != "POLYLINE" && Name != "SPLINE" && Name != "CIRCLE" &&
        Name != "ARC" && Name != "ELLIPSE" && Name != "ELLIPSE_ARC" && Name != "TEXT" && Name != "LABEL" &&
        Name != "BALLOON" && Name != "FILL_AREA_STYLE_COLOUR" && Name != "EXTERNALLY_DEFINED_HATCH" &&
        Name != "FILL_AREA_STYLE_TILES" &&
        Name != "FILL_AREA_STYLE_HATCHING" && Name != "LINEAR_DIMENSION" && Name != "ANGULAR_DIMENSION" &&
        Name != "RADIUS_DIMENSION" && Name != "DIAMETER_DIMENSION" && Name != "CLOTHOID" &&
        Name != "CURVE_DIMENSION" && Name != "EXTERNALLY_DEFINED_SYMBOL")
        return nullptr;
    if (!MapLayer(layer, mapped)) return nullptr;
    TDataProps props;
    try {
        if (Name == "POINT_MARKER") {
            const auto& r = *static_cast<const PointMarkerStruct*>(Record);
            SetCommon(mapped, r.color, 1, 1, props);
            // A marker has no line type, so the field carries the marker code instead, kept within
            // 0 to 7.
            props.LineType = static_cast<std::uint8_t>(std::clamp(r.marker_code, 0, 7));
            // Marker code 3 has the fixed size 0.3 whatever its scale; the others are 2.5 at scale
            // 1 and 5 at scale 2.
            const double size = r.marker_code == 3 ? 0.3 : r.scale * 2.5;
            return std::make_unique<TWexMarker>(props, size, angle(r.rotate_angle), 0, 0, point(r.start_x, r.start_y));
        }
        if (Name == "LINE") {
            const auto& r = *static_cast<const LineStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            return std::make_unique<TWexLine>(props, point(r.start_x, r.start_y), point(r.end_x, r.end_y), nullptr,
                                              nullptr);
        }
        if (Name == "POLYLINE") {
            const auto& r = *static_cast<const PolylineStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            std::vector<TCood> pts;
            for (std::size_t i = 0; i < r.x.size() && i < r.y.size(); ++i) pts.push_back(point(r.x[i], r.y[i]));
            // No point may be merged while the polyline is built.
            const double saved = CoodTolerance;
            CoodTolerance = 0;
            try {
                auto figure = std::make_unique<TWexPolyline>(props, kPolyOpen, pts);
                CoodTolerance = saved;
                return figure;
            } catch (...) {
                CoodTolerance = saved;
                throw;
            }
        }
        if (Name == "SPLINE") {
            const auto& r = *static_cast<const SplineStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            std::vector<TCood> pts;
            for (std::size_t i = 0; i < r.x.size() && i < r.y.size(); ++i) pts.push_back(point(r.x[i], r.y[i]));
            const auto same = [](const TCood& A, const TCood& B) { return A.X == B.X && A.Y == B.Y; };
            // Four control points with both ends doubled describe a straight piece, for example
            // (0,0) (0,0) (9,3) (9,3), and become a line. The exact comparison works because equal
            // input points pass through the same arithmetic.
            if (pts.size() == 4 && same(pts[0], pts[1]) && same(pts[2], pts[3]))
                return std::make_unique<TWexLine>(props, pts[0], pts[2], nullptr, nullptr);
            return std::make_unique<TWexSpline>(props, r.open_close ? kPolyOpen : kPolyClosed, pts, 1.0, skBezier);
        }
        if (Name == "CLOTHOID") {
            const auto& r = *static_cast<const ClothoidStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            // The parameter and both lengths get the same ratio, so the radii worked out below
            // scale along with them.
            const double a = r.parameter * P.Sx;
            double l1 = r.start_length * P.Sx, l2 = r.end_length * P.Sx;
            // The builder is given the nearer point first, so the lengths are put in rising order.
            if (l1 > l2) std::swap(l1, l2);
            const double sign = r.direction != 0 ? -1 : 1;
            const TCood base = point(r.base_x, r.base_y);
            const double turn = angle(r.angle);
            // From the clothoid rule A * A = R * L: parameter 100 and length 50 give radius 200.
            // At length 0 the curve is still straight and 0 stands for the endless radius, which
            // also avoids a division by zero.
            const double r1 = l1 > 0 ? a * a / l1 : 0, r2 = l2 > 0 ? a * a / l2 : 0;
            // The clothoid's points at the two lengths, turned about its base point.
            const auto at = [&](double L, double R) {
                TCood q;
                if (L > 0) ClothoidPoint(q, L, R);
                // The sign mirrors the curve about its tangent before it is turned; the same sign
                // goes into the parameter handed to CreateClothoid.
                q.Y *= sign;
                const double c = std::cos(turn), s = std::sin(turn);
                return TCood{base.X + q.X * c - q.Y * s, base.Y + q.X * s + q.Y * c, 0};
            };
            return TWexSpline::CreateClothoid(props, at(l1, r1), at(l2, r2), a * sign, r1, r2, 1.0, 1);
        }
        if (Name == "EXTERNALLY_DEFINED_SYMBOL") {
            const auto& r = *static_cast<const ExternallyDefinedSymbolStruct*>(Record);
            SetCommon(mapped, r.color, 1, 1, props);
            const std::string symbol = Text(r.name);
            const TCood at = point(r.start_x, r.start_y);
            const double turn = angle(r.rotate_angle);
            TWexDataList members;
            // The figures of the symbol are taken out of the result and become members of one
            // composite figure. They are recoloured and put on the layer of the feature, so the
            // symbol follows its record and not its own list.
            if (auto found = GetExternalSymbolFigures(symbol)) {
                for (auto& f : found->Lines) {
                    f->Color = props.Color;
                    f->SetGroup(props.Group);
                    f->SetLayer(props.Layer);
                    // Scaling is done about the symbol's own origin and has to come before the
                    // move, or the insertion point would be scaled as well.
                    f->Scale(P.Sx * r.scale, P.Sy * r.scale);
                    f->RotateMove(TCood{}, at.X, at.Y, turn);
                    members.push_back(std::move(f));
                }
            }
            if (members.empty()) {
                // A symbol of no list: its name stands in its place.
                TTextSeting setting;
                setting.Base = TCharSetBase{1, 20, 20, 0, "ＭＳ ゴシック", props.Color};
                setting.Alignment = 1;
                TDataProps textProps = props;
                textProps.LineType = 255;
                members.push_back(std::make_unique<TWexText>(textProps, at, symbol, setting, turn, 0));
            }
            const TCood points[] = {at};
            return TWexSfigloc::Create(props, 0, symbol, 1.0, points, std::move(members), false);
        }
        if (Name == "CIRCLE") {
            const auto& r = *static_cast<const CircleStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            return std::make_unique<TWexCircle>(props, point(r.center_x, r.center_y), r.radius * P.Sx);
        }
        if (Name == "ARC") {
            const auto& r = *static_cast<const ArcStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            double a0 = angle(r.start_angle), a1 = angle(r.end_angle);
            std::uint8_t direction = 0;
            // A nonzero direction is expressed by exchanging the angles and setting direction 2:
            // 10 to 80 degrees becomes 80 to 10.
            if (r.direction != 0) {
                std::swap(a0, a1);
                direction = 2;
            }
            return std::make_unique<TWexArc>(props, point(r.center_x, r.center_y), r.radius * P.Sx, a0, a1, direction,
                                             nullptr, nullptr);
        }
        if (Name == "ELLIPSE") {
            const auto& r = *static_cast<const EllipseStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            // Guards the division; a zero x radius gives ratio 0 and the constructor decides what
            // becomes of it.
            const double ratio = r.radius_x != 0 ? r.radius_y / r.radius_x : 0;
            // Radii equal to within one part in a million give a circle, whose rotation has no
            // meaning and is left out.
            if (std::fabs(ratio - 1) <= 1e-6)
                return std::make_unique<TWexCircle>(props, point(r.center_x, r.center_y), r.radius_x * P.Sx);
            return std::make_unique<TWexEllipse>(props, point(r.center_x, r.center_y), r.radius_x * P.Sx, ratio,
                                                 angle(r.rotation_angle));
        }
        if (Name == "ELLIPSE_ARC") {
            const auto& r = *static_cast<const EllipseArcStruct*>(Record);
            SetCommon(mapped, r.color, r.type, r.line_width, props);
            const double ratio = r.radius_x != 0 ? r.radius_y / r.radius_x : 0;
            const double rotation = angle(r.rotation_angle);
            const double radius = r.radius_x * P.Sx;
            double a0, a1;
            if (std::fabs(ratio - 1) <= 1e-6) {
                // A circular arc has no rotation of its own, so the rotation is added to both
                // angles. The placement angle is already part of it, which is why angle() is not
                // used here.
                a0 = r.start_angle * kDegree + rotation;
                a1 = r.end_angle * kDegree + rotation;
            } else {
                // An elliptic arc keeps its rotation apart. Its ends come as ellipse parameters
                // and are converted to true angles, which differ from the parameters wherever the
                // two radii do.
                a0 = EllipseParamToAngle(ratio, radius, r.start_angle * kDegree);
                a1 = EllipseParamToAngle(ratio, radius, r.end_angle * kDegree);
            }
            std::uint8_t direction = 0;
            if (r.direction != 0) {
                std::swap(a0, a1);
                direction = 2;
            }
            if (std::fabs(ratio - 1) <= 1e-6)
                return std::make_unique<TWexArc>(props, point(r.center_x, r.center_y), radius, a0, a1, direction,
                                                 nullptr, nullptr);
            return std::make_unique<TWexEllipseArc>(props, point(r.center_x, r.center_y), radius, ratio, rotation, a0, a1,
                                                    direction);
        }
        // Takes the FILL_AREA names by prefix; BuildFill tells them apart, with hatching as its
        // last case.
        if (Name.rfind("FILL_AREA", 0) == 0 || Name == "EXTERNALLY_DEFINED_HATCH") return BuildFill(Name, Record, mapped, P);
        if (Name == "LINEAR_DIMENSION") return BuildLinearDim(*static_cast<const LinearDimStruct*>(Record), mapped, P);
        if (Name == "ANGULAR_DIMENSION" || Name == "CURVE_DIMENSION")
            return BuildAngularDim(*static_cast<const AngularDimStruct*>(Record), mapped, P, Name == "CURVE_DIMENSION");
        if (Name == "RADIUS_DIMENSION" || Name == "DIAMETER_DIMENSION") return BuildRadiusDim(Name, Record, mapped, P);
        if (Name == "LABEL") {
            const auto& r = *static_cast<const LabelStruct*>(Record);
            return BuildLabel(r, r.vertex_x, r.vertex_y, r.block.arr_code, r.block.arr_r, r.block.text, nullptr, mapped, P);
        }
        if (Name == "BALLOON") {
            const auto& r = *static_cast<const BalloonStruct*>(Record);
            return BuildLabel(r, r.vertex_x, r.vertex_y, r.block.arr_code, r.block.arr_r, r.block.text, &r.block, mapped,
                              P);
        }
        return BuildText(*static_cast<const TextStruct*>(Record), mapped, P);
    } catch (const ECreateError& e) {
        // A refused figure costs a message and itself, and the reading goes on with the next
        // feature.
        AddSxfMessage(e.Message, 2);
        return nullptr;
    }
}

// Scales a figure by a placement's ratios; a circle or an arc of two ratios becomes the
// ellipse or the elliptic arc the stretch makes of it. False when that figure is refused.
bool ScaleByRatios(std::unique_ptr<TWexData>& F, double Sx, double Sy) {
    if (Sx == 1 && Sy == 1) return true;
    // A plain Scale cannot turn a circle into an ellipse, so unequal positive ratios need another
    // kind of figure. Equal ratios, and those that are zero or negative, take the ordinary way
    // below.
    if ((F->Kind == ftCircle || F->Kind == ftArc) && Sx > 0 && Sy > 0 && !IsZero(Sx - Sy)) {
        try {
            // When StretchCircle throws, F has not been assigned and still owns the old figure;
            // the caller sees false and leaves it out.
            F = StretchCircle(*F, Sx, Sy);
        } catch (const ECreateError& e) {
            AddSxfMessage(e.Message, 2);
            return false;
        }
        return true;
    }
    F->Scale(Sx, Sy);
    return true;
}

// Places a definition; InSheet for placements made by the sheet itself.
void TSxfReader::Place(const SfigLocateStruct& R, bool InSheet, std::vector<std::unique_ptr<TWexData>>& Out) {
    const std::string name = Text(R.name);
    const auto it = std::find_if(definitions_.begin(), definitions_.end(), [&](const auto& D) {
        // Names are matched without regard to ASCII case, and the first definition of a name wins.
        // A placement of an unknown name draws nothing.
        return platform::text::CompareIgnoreAsciiCase(D.first, name) == 0;
    });
    if (it == definitions_.end()) return;
    // Definitions may place each other; a damaged file could make that endless.
    if (depth_ > 16) return;
    const TSxf_SfigOrg& def = *it->second;
    if (InSheet && def.Flag() >= 3) {
        // An attribute group or composite figure placed by the sheet holds sheet figures:
        // they go to the sheet's group, not to the part figure read last.
        sheet_ = true;
        currentGroup_ = 15;
    }
    if (InSheet && def.Flag() < 3 && name.find("$$ATR") == std::string::npos) {
        // The first part figure of the sheet gets group 0, the second group 1 and so on to 14;
        // from the sixteenth on they all share group 15, which keeps its own name and scale.
        currentGroup_ = std::min(nextPartGroup_, 15);
        ++nextPartGroup_;
        if (currentGroup_ < 15) {
            // Set before any member is dispatched, because MapLayer compares the group scales to
            // decide which layers can be shared.
            canvas_.SetGroupScale(static_cast<std::uint8_t>(currentGroup_), R.ratio_x);
            ctrl_.FileParams.GroupNames[currentGroup_] = name;
            // Read back from the canvas, so the file parameters show the scale the canvas holds.
            ctrl_.FileParams.GroupScales[currentGroup_] = canvas_.GetGroupScale(static_cast<std::uint8_t>(currentGroup_));
        }
        sheet_ = false;
    }
    const double angle = R.angle * kDegree;
    if (def.Flag() == 2 && currentGroup_ < 16) {
        TSurveySeting& s = canvas_.GetSurveySetting(static_cast<std::uint8_t>(currentGroup_));
        // Undoes the placement to find where the sheet's origin lies in the part figure, then
        // swaps the axes and divides by 1000. A placement at (100, 50) with ratio 0.01 and no
        // angle gives (-10000, -5000), stored as (-5, -10). A zero ratio gives 0 instead of a
        // division by zero.
        const double x = R.ratio_x != 0 ? -R.x / R.ratio_x : 0, y = R.ratio_y != 0 ? -R.y / R.ratio_y : 0;
        const double c = std::cos(-angle), n = std::sin(-angle);
        const double tx = x * c - y * n, ty = x * n + y * c;
        s.SurveyOrigin = TCood{ty / 1000, tx / 1000, 0};
        // The opposite turn of the placement, kept positive: 30 degrees become 330.
        s.Angle = (360 - R.angle) * kDegree;
    }
    double sx = R.ratio_x, sy = R.ratio_y, turn = angle;
    if (def.Flag() == 3) {
        // Attribute groups: "$$ATRS$$" holds nothing to draw, "$$ATRU$$" of the kind "色"
        // neither, and rasters are not read here; the others are drawn at their position.
        if (name.rfind("$$ATRS$$", 0) == 0) return;
        if (name.rfind("$$RASTER$$", 0) == 0) {
            // The prefix "$$RASTER$$" is ten characters long, and what follows is the file name.
            PlaceRaster(def, R, name.substr(10), Out);
            return;
        }
        if (name.rfind("$$ATRU$$", 0) == 0) {
            std::vector<std::string> fields;
            // Splits at "$$": "$$ATRU$$1$$a$$画像$$b.jpg" gives an empty field, ATRU, 1, a, 画像 and
            // b.jpg, so the kind is field 4 and the file field 5. The loop ends once at takes the
            // value npos.
            for (std::size_t at = 0; at != std::string::npos;) {
                const std::size_t next = name.find("$$", at);
                fields.push_back(name.substr(at, next == std::string::npos ? std::string::npos : next - at));
                at = next == std::string::npos ? next : next + 2;
            }
            // "", "ATRU", number, kind, Japanese kind, rest
            if (fields.size() > 4 && fields[4] == "色") return;
            if (fields.size() > 5 && fields[4] == "画像") {
                PlaceRaster(def, R, fields[5], Out);
                return;
            }
        }
        // An attribute group keeps its size and direction, and the position alone of its placement
        // counts.
        sx = sy = 1;
        turn = 0;
    } else if (def.Flag() == 4) {
        // Stays null when the definition held no figures or its composite was refused.
        if (!def.Composite) return;
        std::unique_ptr<TWexData> copy;
        // A definition can be placed many times, so a copy is moved and the original stays at (0,
        // 0).
        def.Composite->Clone(copy, true, false);
        // Layer code 0 leaves the copy on the layer it was built with; any other code is mapped
        // like that of a feature.
        if (R.layer != 0) {
            TDataProps mapped;
            if (!MapLayer(R.layer, mapped)) return;
            copy->SetGroup(mapped.Group);
            copy->SetLayer(mapped.Layer);
        }
        if (R.ratio_x != 1 || R.ratio_y != 1) copy->Scale(R.ratio_x, R.ratio_y);
        copy->RotateMove(TCood{}, R.x, R.y, angle);
        Out.push_back(std::move(copy));
        return;
    } else if (def.Flag() > 4) {
        return;
    }
    // The early returns all stand above this line, so each increment meets its decrement at the
    // end. A new return below would have to lower depth_ first, or later placements would reach
    // the limit too early.
    ++depth_;
    const std::int32_t tie = AttributeTieId(name);
    // Remembers where the output of this placement begins, so that the tie goes to its own figures
    // and not to those already in Out.
    const std::size_t firstOut = Out.size();
    const TPlacement unit;
    for (int i = 0; i < def.Count(); ++i) {
        std::vector<std::unique_ptr<TWexData>> figures;
        if (def.Name(i) == "SFIG_LOCATE") {
            // A nested placement passes InSheet as false and so stays in the group of the outer
            // one. Its figures come back placed within this definition and then get the outer
            // placement on top.
            Place(*static_cast<const SfigLocateStruct*>(def.Record(i)), false, figures);
        } else if (auto f = Dispatch(def.Name(i), def.Record(i), unit)) {
            figures.push_back(std::move(f));
        }
        for (auto& f : figures) {
            // First the ratios about (0, 0), then turn and move: with ratio 2 and position (100,
            // 50), the point (10, 0) goes to (20, 0) and on to (120, 50). In the reverse order the
            // position would be scaled too.
            if (!ScaleByRatios(f, sx, sy)) continue;
            f->RotateMove(TCood{}, R.x, R.y, turn);
            Out.push_back(std::move(f));
        }
    }
    if (tie >= 0 && attributes_)
        for (std::size_t i = firstOut; i < Out.size(); ++i) ties_.emplace_back(Out[i].get(), tie);
    --depth_;
}

// A composite figure at (0, 0) of the definition's features; nested placements of earlier
// composite definitions are copied in.
void TSxfReader::BuildComposite(const std::string& Name, TSxf_SfigOrg& Def) {
    TWexDataList members;
    const TPlacement unit;
    for (int i = 0; i < Def.Count(); ++i) {
        std::vector<std::unique_ptr<TWexData>> figures;
        if (Def.Name(i) == "SFIG_LOCATE") {
            const auto& r = *static_cast<const SfigLocateStruct*>(Def.Record(i));
            // This definition is not yet in definitions_ while it is built, so it cannot find
            // itself here. Placements of anything other than an earlier composite are passed over.
            const auto it = std::find_if(definitions_.begin(), definitions_.end(), [&](const auto& D) {
                return D.second->Flag() == 4 && platform::text::CompareIgnoreAsciiCase(D.first, Text(r.name)) == 0;
            });
            if (it != definitions_.end()) Place(r, false, figures);
        } else if (auto f = Dispatch(Def.Name(i), Def.Record(i), unit)) {
            figures.push_back(std::move(f));
        }
        for (auto& f : figures) members.push_back(std::move(f));
    }
    // Without members Composite stays null, and Place draws nothing for this definition.
    if (members.empty()) return;
    TDataProps props;
    // The composite takes group and layer of its first member, with colour and width fixed below.
    // The properties must be read before the members are moved away.
    members.front()->GetProps(props);
    props.Color = 0;
    props.LineWidth = 1;
    const TCood at[] = {TCood{}};
    try {
        Def.Composite = TWexSfigloc::Create(props, 0, Name, 1.0, at, std::move(members), false);
    } catch (const ECreateError& e) {
        AddSxfMessage(e.Message, 2);
    }
}

// Reads the composite curves with their boundary figures. Colours and line types must be in place
// beforehand, because codes are resolved here and not when a fill uses the curve. False means a
// failure without a message.
bool TSxfReader::ReadCurves() {
    for (;;) {
        void* data = nullptr;
        int end = 0;
        const int r = engine_.ReadAssemblyName(kAssemblyCurve, &data, &end);
        if (r == kNoFurtherAssembly) return true;
        if (r < 0) {
            if (!TakeMessage()) return false;
            if (end) return true;
            continue;
        }
        const auto* a = static_cast<const CompositeCurveStruct*>(data);
        TSxfCurve curve;
        curve.Id = r;
        curve.Colour = ColourOf(a->color);
        curve.LineType = SxfLineTypeToWex(a->type, userTypes_.data(), static_cast<int>(userTypes_.size()));
        // Width 255 marks a curve whose flag is 0, in place of a width code.
        curve.Width = a->flag ? SxfWidthToWex(a->line_width) : 255;
        // The fields needed have been copied by now; the structure belongs to the engine and must
        // not be used after this call.
        engine_.DeleteAssembly(kAssemblyCurve, data);
        // Tells MapLayer that features without a layer are expected. Both the failure exit and the
        // normal end set it back, or later features of unknown layers would get no layer.
        boundary_ = true;
        const TPlacement unit;
        for (int fend = 0; !fend;) {
            char feature[kFeatureNameSize] = {};
            void* record = nullptr;
            const int fr = engine_.ReadNextFeature(feature, &record, &fend);
            if (fr == kNoFurtherFeature) break;
            if (fr < 0) {
                if (!TakeMessage()) {
                    boundary_ = false;
                    return false;
                }
                continue;
            }
            if (auto f = Dispatch(feature, record, unit)) curve.Figures.push_back(std::move(f));
            // Goes back to the engine at once, unlike the records of definitions, since the figure
            // built from it is all that is needed.
            engine_.DeleteFeature(feature, record);
        }
        boundary_ = false;
        curves_.push_back(std::move(curve));
        if (end) return true;
    }
}

bool TSxfReader::CurveFigures(int Id, const TPlacement& P, TWexDataList& Out, TDataProps* Props) const {
    const auto it = std::find_if(curves_.begin(), curves_.end(), [Id](const TSxfCurve& C) { return C.Id == Id; });
    if (it == curves_.end()) return false;
    for (const auto& f : it->Figures) {
        std::unique_ptr<TWexData> copy;
        // Copies, because one curve may bound several areas or serve in several placements.
        f->Clone(copy, false, false);
        if (P.Sx != 1 || P.Sy != 1) copy->Scale(P.Sx, P.Sy);
        copy->RotateMove(TCood{}, P.Origin.X, P.Origin.Y, P.Angle);
        Out.push_back(std::move(copy));
    }
    // Colour, line type and width alone are overwritten; group and layer remain those of the fill.
    // Callers that want their own line values pass null.
    if (Props) {
        Props->Color = it->Colour;
        Props->LineType = it->LineType;
        Props->LineWidth = it->Width;
    }
    return true;
}

void TSxfReader::DimText(const TextBlock& T, int Colour, const TDataProps& Mapped, const TPlacement& P,
                         TDimBaseStruct& Base) const {
    const std::string text = Text(T.str);
    TDataProps textProps;
    TextProps(Mapped, Colour, T.font, text, T.height, T.width, T.spc, T.b_pnt, T.direct, P, textProps, Base.TextSetting);
    // Must follow TextProps, which sets the pen from the colour. Pen 0 stands for a dimension
    // whose text flag is not 1.
    Base.TextSetting.Base.Pen = T.flag == 1 ? 1 : 0;
    Base.DimText = text;
    Base.TextPosition = SxfToWexPoint(P.Origin, T.text_x, T.text_y, P.Sx, P.Sy, P.Angle);
    Base.TextAngle = T.angle * kDegree + P.Angle;
}

// An angle or arc-length dimension: measured from the centre to the first arrow over the
// swept angle.
std::unique_ptr<TWexData> TSxfReader::BuildAngularDim(const AngularDimStruct& R, const TDataProps& Mapped,
                                                      const TPlacement& P, bool ArcLength) {
    const auto point = [&P](double X, double Y) { return SxfToWexPoint(P.Origin, X, Y, P.Sx, P.Sy, P.Angle); };
    TDataProps props;
    SetCommon(Mapped, R.color, R.type, 1, props);
    // Dimensions of this kind have no width in their record, so a fixed width replaces the one
    // SetCommon gave.
    props.LineWidth = 7;
    TAnglerDimPart part;
    part.ArcCentre = point(R.center_x, R.center_y);
    part.ArcRadius = R.radius * P.Sx;
    part.StartAngle = R.angle0 * kDegree + P.Angle;
    part.EndAngle = R.angle1 * kDegree + P.Angle;
    const auto ext = [&](const ExtensionLineBlock& X, TDimExtLine& E) {
        E.Has = X.flag == 1 ? 1 : 0;
        E.Start = point(X.start_x, X.start_y);
        E.End = point(X.end_x, X.end_y);
    };
    ext(R.ho1, part.Ext1);
    ext(R.ho2, part.Ext2);
    part.Arrow1Point = point(R.arr1.x, R.arr1.y);
    part.Arrow2Point = point(R.arr2.x, R.arr2.y);
    // The figure has one end mark for both arrows: that of the first, or of the second when the
    // first has code 0.
    const ArrowBlock& arrow = R.arr1.code != 0 ? R.arr1 : R.arr2;
    part.EndMark = SxfArrowToEndMark(arrow.code, arrow.flag, arrow.scale);
    part.ArrowFlag = static_cast<std::uint8_t>(R.arr1.flag);
    TDimBaseStruct base;
    base.FirstPoint = part.ArcCentre;
    base.SecondPoint = part.Arrow1Point;
    // Swept angle brought into 0 to 360 degrees: from 350 to 20 the difference is -330, which
    // becomes 30. The placement angle is in both ends and cancels out.
    base.Direction = std::fmod(part.EndAngle - part.StartAngle, 2 * std::numbers::pi);
    if (base.Direction < 0) base.Direction += 2 * std::numbers::pi;
    DimText(R.text, R.color, Mapped, P, base);
    // An arc length uses the same geometry in another part record, so the fields are copied over
    // one by one.
    if (ArcLength) {
        TCircularDimPart arc;
        arc.ArcRadius = part.ArcRadius;
        arc.StartAngle = part.StartAngle;
        arc.EndAngle = part.EndAngle;
        arc.Ext1 = part.Ext1;
        arc.Ext2 = part.Ext2;
        arc.Arrow1Point = part.Arrow1Point;
        arc.Arrow2Point = part.Arrow2Point;
        arc.EndMark = part.EndMark;
        arc.ArrowFlag = part.ArrowFlag;
        return std::make_unique<TWexCircularDim>(props, dkArcLength, base, arc);
    }
    return std::make_unique<TWexAnglerDim>(props, dkAngle, base, part);
}

// Radius and diameter dimensions: the arrows into the end slots by their flags.
std::unique_ptr<TWexData> TSxfReader::BuildRadiusDim(const std::string& Name, const void* Record,
                                                     const TDataProps& Mapped, const TPlacement& P) {
    const auto point = [&P](double X, double Y) { return SxfToWexPoint(P.Origin, X, Y, P.Sx, P.Sy, P.Angle); };
    const bool radius = Name == "RADIUS_DIMENSION";
    // The two layouts share the fixed fields, the dimension line and the first arrow.
    const auto& rr = *static_cast<const RadiusDimStruct*>(Record);
    const auto& dr = *static_cast<const DiameterDimStruct*>(Record);
    TDataProps props;
    SetCommon(Mapped, radius ? rr.color : dr.color, radius ? rr.type : dr.type, 1, props);
    props.LineWidth = 7;
    TRadiusDimPart part;
    part.DimLineStart = radius ? point(rr.sun_x1, rr.sun_y1) : point(dr.sun_x1, dr.sun_y1);
    part.DimLineEnd = radius ? point(rr.sun_x2, rr.sun_y2) : point(dr.sun_x2, dr.sun_y2);
    const auto mark = [](const ArrowBlock& A) { return SxfArrowToEndMark(A.code, 1, A.scale); };
    TDimBaseStruct base;
    base.FirstPoint = part.DimLineStart;
    if (radius) {
        const TCood at = point(rr.arr.x, rr.arr.y);
        base.SecondPoint = at;
        // The flag tells which end slot gets the arrow and its mark; the other slot gets the start
        // of the dimension line. With any flag other than 1 or 2 the point is kept but no mark is
        // set.
        if (rr.arr.flag == 1) {
            part.Arrow2Point = at;
            part.SecondEndMark = mark(rr.arr);
            part.Arrow1Point = part.DimLineStart;
        } else if (rr.arr.flag == 2) {
            part.Arrow1Point = at;
            part.EndMark = mark(rr.arr);
            part.Arrow2Point = part.DimLineStart;
        } else {
            part.Arrow1Point = at;
            part.Arrow2Point = part.DimLineStart;
        }
        DimText(rr.text, rr.color, Mapped, P, base);
    } else {
        part.Arrow1Point = point(dr.arr1.x, dr.arr1.y);
        part.EndMark = mark(dr.arr1);
        part.Arrow2Point = point(dr.arr2.x, dr.arr2.y);
        part.SecondEndMark = mark(dr.arr2);
        // Exchanges points and marks together, so that each mark stays with its own point.
        if (dr.arr1.flag == 2) {
            std::swap(part.Arrow1Point, part.Arrow2Point);
            std::swap(part.EndMark, part.SecondEndMark);
        } else if (dr.arr1.flag != 1) {
            part.EndMark = TArrowRecord{};
        }
        if (dr.arr2.flag == 0) part.SecondEndMark = TArrowRecord{};
        // Read after the exchange above, so the measured point is the one that ended up in the
        // first slot.
        base.SecondPoint = part.Arrow1Point;
        DimText(dr.text, dr.color, Mapped, P, base);
    }
    base.Direction = std::atan2(base.SecondPoint.Y - base.FirstPoint.Y, base.SecondPoint.X - base.FirstPoint.X);
    // atan2 answers from -pi to pi; a direction of -90 degrees is stored as 270.
    if (base.Direction < 0) base.Direction += 2 * std::numbers::pi;
    return std::make_unique<TWexRadiusDim>(props, radius ? dkRadius : dkDiameter, base, part);
}

// A linear dimension of kind 8: measured between the extension lines' first points.
std::unique_ptr<TWexData> TSxfReader::BuildLinearDim(const LinearDimStruct& R, const TDataProps& Mapped,
                                                     const TPlacement& P) {
    const auto point = [&P](double X, double Y) { return SxfToWexPoint(P.Origin, X, Y, P.Sx, P.Sy, P.Angle); };
    TDataProps props;
    SetCommon(Mapped, R.color, R.type, R.line_width, props);
    TDimBaseStruct base;
    base.FirstPoint = point(R.ho1.base_x, R.ho1.base_y);
    base.SecondPoint = point(R.ho2.base_x, R.ho2.base_y);
    // Direction from the first to the second measured point, after the placement's turn has been
    // applied to both.
    base.Direction = std::atan2(base.SecondPoint.Y - base.FirstPoint.Y, base.SecondPoint.X - base.FirstPoint.X);
    if (base.Direction < 0) base.Direction += 2 * std::numbers::pi;
    const std::string text = Text(R.text.str);
    TDataProps textProps;
    TextProps(Mapped, R.color, R.text.font, text, R.text.height, R.text.width, R.text.spc, R.text.b_pnt, R.text.direct,
              P, textProps, base.TextSetting);
    // Overrides the pen from TextProps, as DimText does for the other dimensions.
    base.TextSetting.Base.Pen = R.text.flag == 1 ? 1 : 0;
    base.DimText = text;
    base.TextPosition = point(R.text.text_x, R.text.text_y);
    base.TextAngle = R.text.angle * kDegree + P.Angle;
    TLinearDimPart part;
    part.DimLineStart = point(R.sun_x1, R.sun_y1);
    part.DimLineEnd = point(R.sun_x2, R.sun_y2);
    const auto ext = [&](const ExtensionLineBlock& X, TDimExtLine& E) {
        E.Has = X.flag == 1 ? 1 : 0;
        E.Start = point(X.start_x, X.start_y);
        E.End = point(X.end_x, X.end_y);
    };
    ext(R.ho1, part.Ext1);
    ext(R.ho2, part.Ext2);
    part.Arrow1Point = point(R.arr1.x, R.arr1.y);
    part.Arrow2Point = point(R.arr2.x, R.arr2.y);
    // The first arrow supplies the common end mark unless its code is 0.
    const ArrowBlock& arrow = R.arr1.code != 0 ? R.arr1 : R.arr2;
    part.EndMark = SxfArrowToEndMark(arrow.code, arrow.flag, arrow.scale);
    part.ArrowFlag = static_cast<std::uint8_t>(R.arr1.flag);
    return std::make_unique<TWexLinearDim>(props, dkFree, base, part);
}

// Filled areas and hatches over composite curves, their holes as member filled areas.
std::unique_ptr<TWexData> TSxfReader::BuildFill(const std::string& Name, const void* Record, const TDataProps& Mapped,
                                                const TPlacement& P) {
    // Plain pointers into a list that keeps the figures; the list has to live until the call that
    // uses them has returned.
    const auto span = [](const TWexDataList& L) {
        std::vector<const TWexData*> out;
        for (const auto& f : L) out.push_back(f.get());
        return out;
    };
    // Builds one island area per inner curve and passes it to Add, which hangs it on the outer
    // figure. An unknown curve is skipped and a refused hole costs a message, so the area itself
    // survives either.
    const auto holes = [&](const IdArray& Ids, const auto& Add) {
        for (const std::int32_t id : Ids) {
            TWexDataList figures;
            TDataProps props = Mapped;
            if (!CurveFigures(id, P, figures, &props)) continue;
            const auto refs = span(figures);
            try {
                Add(TWexFillArea::CreateFromFigures(props, refs, nullptr, "", kFillIsland, 0));
            } catch (const ECreateError& e) {
                AddSxfMessage(e.Message, 2);
            }
        }
    };
    TWexDataList outline;
    TDataProps props = Mapped;
    if (Name == "FILL_AREA_STYLE_COLOUR") {
        const auto& r = *static_cast<const FillAreaStyleColourStruct*>(Record);
        // Without its outer curve there is nothing to fill, and the feature is dropped without a
        // message.
        if (!CurveFigures(r.out_id, P, outline, &props)) return nullptr;
        platform::vcl::TBrush brush;
        brush.Color = static_cast<COLORREF>(ColourOf(r.color));
        brush.Style = platform::vcl::bsSolid;
        auto area = TWexFillArea::CreateFromFigures(props, span(outline), &brush, "", kFillOrdinary, 0);
        holes(r.in_id, [&](std::unique_ptr<TWexFillArea> H) { area->AddChild(std::move(H)); });
        return area;
    }
    if (Name == "EXTERNALLY_DEFINED_HATCH") {
        const auto& r = *static_cast<const ExternallyDefinedHatchStruct*>(Record);
        // Null for the properties: an external hatch keeps those of its layer mapping and does not
        // take the line values of the curve.
        if (!CurveFigures(r.out_id, P, outline, nullptr)) return nullptr;
        const std::string hatch = Text(r.name);
        THatchStruct pattern;
        std::string symbol;
        // Fills pattern and symbol, which decide among three results: a line hatch, a symbol hatch
        // or, for a name not found, a hollow area.
        ctrl_.ReadExternalHatch(hatch, pattern, symbol);
        if (symbol.empty() && pattern.Kind == wex_ExtLine) {
            auto h = TWexHatch::CreateFromFigures(props, span(outline), pattern, hatch);
            holes(r.in_id, [&](std::unique_ptr<TWexFillArea> H) { h->AddChild(std::move(H)); });
            return h;
        }
        if (symbol != "!NotExists" && pattern.Kind == wex_ExtSymbol) {
            // A symbol hatch: the symbol's figures from the symbol list, or only the
            // pattern when no list holds the symbol.
            TWexRegionList ring;
            // An outline that does not form a ring gives no hatch.
            if (!BuildRegionRing(span(outline), ring)) return nullptr;
            std::unique_ptr<TWexHatch> h;
            if (auto found = GetExternalSymbolFigures(symbol)) {
                THatchSymbols symbols;
                symbols.Extent = *found->Extent;
                // Moves the figures out of the search result, leaving it without them; only the
                // extent is still copied from it before.
                for (auto& f : found->Lines) symbols.Figures.push_back(std::move(f));
                h = TWexHatch::CreateFromSymbols(props, ring, &symbols, pattern, hatch);
            } else {
                h = TWexHatch::CreateFromSymbols(props, ring, nullptr, pattern, hatch);
            }
            holes(r.in_id, [&](std::unique_ptr<TWexFillArea> H) { h->AddChild(std::move(H)); });
            return h;
        }
        // Not among the external hatches: a hollow area named by the hatch.
        props.LineType = 0;
        props.LineWidth = 1;
        props.Color = 0;
        platform::vcl::TBrush clear;
        clear.Style = platform::vcl::bsClear;
        auto area = TWexFillArea::CreateFromFigures(props, span(outline), &clear, hatch, kFillOrdinary, 0);
        holes(r.in_id, [&](std::unique_ptr<TWexFillArea> H) { area->AddChild(std::move(H)); });
        return area;
    }
    if (Name == "FILL_AREA_STYLE_TILES") {
        const auto& t = *static_cast<const FillAreaStyleTilesStruct*>(Record);
        if (!CurveFigures(t.out_id, P, outline, &props)) return nullptr;
        THatchStruct pattern;
        pattern.Kind = wex_Symbol;
        // The arrays of the pattern are put to special use for tiles: spacings hold the lengths of
        // the two repeat vectors, angles the turn of the tile and then of both vectors.
        // BasePoints[1] is no position but the x and y scale of the tile.
        pattern.BasePoints[0] = SxfToWexPoint(P.Origin, t.hatch_pattern_x, t.hatch_pattern_y, P.Sx, P.Sy, P.Angle);
        pattern.Spacings[0] = t.hatch_pattern_vector1 * P.Sx;
        pattern.Spacings[1] = t.hatch_pattern_vector2 * P.Sx;
        pattern.Angles[0] = t.hatch_pattern_angle * kDegree + P.Angle;
        pattern.Angles[1] = t.hatch_pattern_vector1_angle * kDegree + P.Angle;
        pattern.Angles[2] = t.hatch_pattern_vector2_angle * kDegree + P.Angle;
        pattern.BasePoints[1] = TCood{t.hatch_pattern_scale_x * P.Sx, t.hatch_pattern_scale_y * P.Sx, 0};
        pattern.Colors[0] = ColourOf(t.hatch_color);
        const std::string tile = Text(t.name);
        TWexRegionList ring;
        if (!BuildRegionRing(span(outline), ring)) return nullptr;
        // The symbol's figures from the symbol list, coloured by the record; without them
        // only the pattern is kept.
        std::unique_ptr<TWexHatch> h;
        if (auto found = GetExternalSymbolFigures(tile)) {
            THatchSymbols symbols;
            symbols.Extent = *found->Extent;
            for (auto& f : found->Lines) {
                // Here the record's colour replaces that of the symbol's figures, whereas the
                // symbol hatch above keeps theirs.
                f->Color = pattern.Colors[0];
                symbols.Figures.push_back(std::move(f));
            }
            h = TWexHatch::CreateFromSymbols(props, ring, &symbols, pattern, tile);
        } else {
            h = TWexHatch::CreateFromSymbols(props, ring, nullptr, pattern, tile);
        }
        holes(t.in_id, [&](std::unique_ptr<TWexFillArea> H) { h->AddChild(std::move(H)); });
        return h;
    }
    // The one name left at this point is FILL_AREA_STYLE_HATCHING.
    const auto& r = *static_cast<const FillAreaStyleHatchingStruct*>(Record);
    if (!CurveFigures(r.out_id, P, outline, &props)) return nullptr;
    THatchStruct pattern;
    // Keeps a count from the file within the arrays of the pattern; further lines are left out.
    const int n = std::clamp(r.hatch_number, 0, kMaxHatchPatterns);
    pattern.LineCount = static_cast<std::uint16_t>(n);
    for (int i = 0; i < n; ++i) {
        pattern.BasePoints[i] = SxfToWexPoint(P.Origin, r.hatch_start_x[i], r.hatch_start_y[i], P.Sx, P.Sy, P.Angle);
        pattern.Spacings[i] = r.hatch_spacing[i] * P.Sx;
        pattern.Angles[i] = r.hatch_angle[i] * kDegree + P.Angle;
        pattern.LineTypes[i] = SxfLineTypeToWex(r.hatch_type[i], userTypes_.data(), static_cast<int>(userTypes_.size()));
        pattern.Widths[i] = 1;
        pattern.Colors[i] = ColourOf(r.hatch_color[i]);
    }
    const auto same = [](double A, double B) { return std::fabs(A - B) < 1e-9; };
    if (n == 1) {
        pattern.Kind = wex_1Line;
    } else if (n == 2) {
        // The kind comes from the difference of the two angles: 45 and 45 give parallel lines, 45
        // and 135 a lattice, 0 and 60 crossing lines. The angles of the record suffice, as a
        // placement turns both alike.
        const double d = std::fabs(r.hatch_angle[0] - r.hatch_angle[1]);
        pattern.Kind = same(d, 0) ? wex_2Line : same(d, 90) ? wex_Lattice : wex_XLine;
    } else if (n == 3 && same(r.hatch_angle[0], r.hatch_angle[1]) && same(r.hatch_angle[1], r.hatch_angle[2]) &&
               same(r.hatch_spacing[0], r.hatch_spacing[1]) && same(r.hatch_spacing[1], r.hatch_spacing[2])) {
        pattern.Kind = wex_3Line;
    } else {
        // Reached by no line at all, by four or more, and by three that differ in angle or
        // spacing.
        pattern.Kind = wex_ExtLine;
    }
    auto h = TWexHatch::CreateFromFigures(props, span(outline), pattern, "user_style_sxf");
    holes(r.in_id, [&](std::unique_ptr<TWexFillArea> H) { h->AddChild(std::move(H)); });
    return h;
}

// The picture file a raster names, beside the SXF file: JPEG and TIFF files that exist
// only; empty for any other.
std::string TSxfReader::RasterPath(const std::string& File) const {
    // Blanks around the name are cut off before it is joined to the folder, so " a.jpg " finds
    // "a.jpg".
    std::string name = File;
    const std::size_t a = name.find_first_not_of(' ');
    name = a == std::string::npos ? std::string() : name.substr(a, name.find_last_not_of(' ') - a + 1);
    const std::string path = folder_ + name;
    const std::string ext = platform::vcl::ExtractFileExt(path);
    const bool known = platform::text::CompareIgnoreAsciiCase(ext, ".jpg") == 0 ||
                       platform::text::CompareIgnoreAsciiCase(ext, ".jpeg") == 0 ||
                       platform::text::CompareIgnoreAsciiCase(ext, ".tif") == 0 ||
                       platform::text::CompareIgnoreAsciiCase(ext, ".tiff") == 0;
    return known && !name.empty() && platform::files::FileExists(path) ? path : std::string();
}

// An image figure of the picture at Path in the frame a polyline's first four points give;
// null for a frame of fewer points or a picture the canvas refuses.
std::unique_ptr<TWexData> TSxfReader::ImageOnFrame(const TWexPolyline& Frame, const std::string& Path) {
    if (Frame.GetPointCount() < 4) return nullptr;
    const TCood p0 = Frame.GetPoint(0), p1 = Frame.GetPoint(1), p3 = Frame.GetPoint(3);
    TImageStruct record;
    // The picture is first described as an upright rectangle with its top left at p1, the sides
    // taken as lengths. A frame (0,0) (0,3) (4,3) (4,0) has width 4 and height 3, so the bottom
    // right is (4, 0).
    record.TopLeft = p1;
    record.BottomRight = TCood{p1.X + std::hypot(p3.X - p0.X, p3.Y - p0.Y), p1.Y - std::hypot(p1.X - p0.X, p1.Y - p0.Y), 0};
    // Bottom-left, bottom-right, top-right, top-left.
    record.Corners = {TCood{record.TopLeft.X, record.BottomRight.Y, 0}, record.BottomRight,
                      TCood{record.BottomRight.X, record.TopLeft.Y, 0}, record.TopLeft};
    record.FileName = Path;
    record.TransparentColor = canvas_.GetPenColor(0);
    record.Extra = 1;
    TDataProps props;
    Frame.GetProps(props);
    props.LineType = 255;
    props.Color = 0;
    try {
        auto image = canvas_.CreateImageFigure(props, record);
        if (!image) return nullptr;
        // The frame's corners as the polyline gives them, in the image's order: a raster
        // placed at an angle keeps its turn.
        image->SetCornerArray({p0, p3, Frame.GetPoint(2), p1});
        return image;
    } catch (const platform::vcl::Exception& e) {
        AddSxfMessage(e.Message, 2);
        return nullptr;
    }
}

// A raster group: its frame, read with the placement's ratios and angle at (0, 0), and the
// picture file named in the group's name, beside the SXF file (JPEG and TIFF only).
void TSxfReader::PlaceRaster(const TSxf_SfigOrg& Def, const SfigLocateStruct& R, const std::string& File,
                             std::vector<std::unique_ptr<TWexData>>& Out) {
    const std::string path = RasterPath(File);
    if (path.empty()) return;
    TPlacement placement;
    placement.Sx = R.ratio_x;
    placement.Sy = R.ratio_y;
    placement.Angle = R.angle * kDegree;
    for (int i = 0; i < Def.Count(); ++i) {
        // The first polyline with at least four points serves as the frame; the search ends there
        // even if the picture is refused.
        if (Def.Name(i) != "POLYLINE") continue;
        auto figure = Dispatch(Def.Name(i), Def.Record(i), placement);
        if (!figure) continue;
        // A POLYLINE record gives a TWexPolyline or null, and null was ruled out above, so the
        // cast holds.
        const auto& frame = static_cast<const TWexPolyline&>(*figure);
        if (frame.GetPointCount() < 4) continue;
        if (auto image = ImageOnFrame(frame, path)) Out.push_back(std::move(image));
        return;
    }
}

// Reads the whole file and returns 0, or 1 after a failure. The order of the steps matters:
// colours, line types and fonts serve the curves, curves serve the fills, and definitions serve
// the placements on the sheet.
std::int32_t TSxfReader::Run(const std::string& Path) {
    // Lives until Run returns, so it covers all the scaling done while definitions are placed.
    const TScaleTextWithFigure scaling(true);
    TFileParamStruct& params = ctrl_.FileParams;
    // Group 0 starts as the current one, state 3, and the others as 2; the end of Run corrects
    // this by the layers really in use.
    params.GroupStates[0] = 3;
    for (int g = 1; g < 16; ++g) params.GroupStates[g] = 2;
    for (auto& group : params.LayerStates) group.fill(0);
    params.LayerStates[0][0] = 3;
    ctrl_.LoadTextStyles();
    SetProgressMax(100);
    SetProgressPos(5);
    attributes_ = TSxfAttributeReader::Load(Path);
    folder_ = platform::vcl::ExtractFilePath(Path);

    char path[kTextSize] = {}, author[kTextSize] = {}, organization[kTextSize] = {}, translator[kTextSize] = {},
         version[kTextSize] = {};
    // Leaves room for the final zero, which the zeroed buffer already holds; a longer path is cut
    // to fit.
    const std::size_t n = std::min(Path.size(), static_cast<std::size_t>(kTextSize - 1));
    std::memcpy(path, Path.data(), n);
    if (engine_.Open(path, kAccessRead, 1e-6, 1e-6, 0, 2, kind_ == fkSfc ? kFeatureModeFile : kAp202ModeFile, author,
                     organization, translator, version) != 0 ||
        engine_.GetFileVersion(version) != 0) {
        TakeMessage();
        return 1;
    }
    const auto fail = [&] {
        engine_.Close();
        TakeMessage();
        return 1;
    };

    SetProgressText("定義テーブル読込中");
    SetProgressPos(10);
    // Layers are kept in table order, because a feature names its layer by position, starting at
    // 1.
    if (!ReadTable<LayerStruct>(kTableLayer, [&](const LayerStruct& e) { layers_.push_back({Text(e.name), e.lflag != 0}); }))
        return fail();
    SetProgressPos(20);
    if (!ReadTable<UserColourStruct>(kTableUserColour, [&](const UserColourStruct& e) {
            // Red goes into the lowest byte, as in a Windows colour value: 255, 128, 0 becomes
            // 0x0080FF.
            colours_.push_back((e.red & 0xFF) | ((e.green & 0xFF) << 8) | ((e.blue & 0xFF) << 16));
        }))
        return fail();
    if (!ReadTable<UserLineTypeStruct>(kTableUserLineType, [&](const UserLineTypeStruct& e) {
            std::uint8_t type = 1;
            // Two segments are judged by the ratio of line to gap: 3 and 3 give type 2, 6 and 1.5
            // type 3, 1 and 4 type 4. Up to 12 percent of difference counts as equal. The zero
            // tests stand first, so b is never zero in the division.
            if (e.segment == 2) {
                const double a = e.pitch[0], b = e.pitch[1];
                if (a == 0) type = 0;
                else if (b == 0) type = 1;
                else if (std::fabs(a / b - 1) <= 0.12) type = 2;
                else type = a > b ? 3 : 4;
            } else if (e.segment == 4) {
                type = 5;
            } else if (e.segment == 6 || e.segment == 8) {
                type = 7;
            }
            userTypes_.push_back(type);
        }))
        return fail();
    if (!ReadTable<TextFontStruct>(kTableTextFont, [&](const TextFontStruct& e) { fonts_.push_back(Text(e.name)); }))
        return fail();

    SetProgressText("複合曲線定義読込中");
    SetProgressPos(30);
    if (!ReadCurves()) return fail();

    // Part-figure definitions: their features are kept until the reader ends.
    SetProgressText("複合図形定義読込中");
    SetProgressPos(40);
    for (;;) {
        void* data = nullptr;
        int end = 0;
        const int r = engine_.ReadAssemblyName(kAssemblySymbol, &data, &end);
        if (r == kNoFurtherAssembly) break;
        if (r < 0) {
            if (!TakeMessage()) return fail();
            if (end) break;
            continue;
        }
        const auto* a = static_cast<const SfigorgStruct*>(data);
        auto def = std::make_unique<TSxf_SfigOrg>(engine_, a->flag);
        const std::string name = Text(a->name);
        // Flag and name are copied before this call, which gives the structure back to the engine.
        engine_.DeleteAssembly(kAssemblySymbol, data);
        for (int fend = 0; !fend;) {
            char feature[kFeatureNameSize] = {};
            void* record = nullptr;
            const int fr = engine_.ReadNextFeature(feature, &record, &fend);
            if (fr == kNoFurtherFeature) break;
            if (fr < 0) {
                if (!TakeMessage()) return fail();
                continue;
            }
            // The definition takes the record over, so it is not deleted here as the records of
            // curves and of the sheet are.
            def->Add(feature, record);
        }
        // Has to run before the definition is stored, which limits nested composites to earlier
        // definitions.
        if (def->Flag() == 4) BuildComposite(name, *def);
        definitions_.emplace_back(name, std::move(def));
        if (end) break;
    }

    SetProgressText("用紙定義読込中");
    SetProgressPos(50);
    void* sheetData = nullptr;
    int sheetEnd = 0;
    const int sr = engine_.ReadAssemblyName(kAssemblySheet, &sheetData, &sheetEnd);
    if (sr >= 0 && sheetData) {
        const auto* s = static_cast<const SheetStruct*>(sheetData);
        // The separators are there even when a part is empty, so a sheet with nothing but the name
        // S gives "S-.-".
        params.Title = Text(s->name) + "-" + Text(author) + "." + Text(organization) + "-" + Text(translator);
        TPaperSize paper = A3;
        if (s->type == 9) {
            static constexpr int widths[] = {297, 420, 594, 841, 1189, 1682, 2378, 3364, 4756};
            static constexpr int heights[] = {210, 297, 420, 594, 841, 1189, 1682, 2378, 3364};
            int wi = 8, hi = 8;
            for (int i = 0; i < 9; ++i)
                if (widths[i] >= s->x) { wi = i; break; }
            for (int i = 0; i < 9; ++i)
                if (heights[i] >= s->y) { hi = i; break; }
            static constexpr TPaperSize byIndex[] = {A4, A3, A2, A1, A0, A2A, A3A, A4A, A5A};
            // The larger of the two indices is taken, so the paper covers both sides: 420 by 297
            // gives 1 and 1, A3, while 297 by 420 gives 0 and 2, A2. Sizes beyond the tables use
            // the last index, 8.
            paper = byIndex[std::max(wi, hi)];
        } else if (s->type >= 0 && s->type <= 4) {
            static constexpr TPaperSize larger[] = {A2A, A0, A1, A2, A3};
            // With orientation 1 the type code is used as the paper size itself. Otherwise a
            // larger paper is taken so that the turned sheet fits: code 3 gives A2, code 4 gives
            // A3.
            paper = s->orient == 1 ? static_cast<TPaperSize>(s->type) : larger[s->type];
        }
        canvas_.SetPaperSize(paper);
        params.GroupNames[15] = "表記要素";
        engine_.DeleteAssembly(kAssemblySheet, sheetData);

        const TPlacement unit;
        for (int fend = 0; !fend;) {
            char feature[kFeatureNameSize] = {};
            void* record = nullptr;
            const int fr = engine_.ReadNextFeature(feature, &record, &fend);
            if (fr == kNoFurtherFeature) break;
            if (fr < 0) {
                if (!TakeMessage()) return fail();
                continue;
            }
            const std::string name = feature;
            if (name == "ATTRIBUTE") {
                const auto& a = *static_cast<const AttributeStruct*>(record);
                const std::pair<const char*, const char*> texts[] = {
                    {"事業名=", a.p_name}, {"工事名=", a.c_name}, {"契約区分=", a.c_type}, {"図面名=", a.d_name},
                    {"図面番号=", a.d_no}, {"図面種別=", a.d_type}, {"尺度=", a.d_scale}};
                auto& titles = canvas_.GetTitleAttrs();
                for (const auto& [key, value] : texts)
                    if (*value) titles.push_back(key + Text(value));
                if (a.d_year > 0) {
                    titles.push_back("図面作成年=" + std::to_string(a.d_year));
                    titles.push_back("図面作成月=" + std::to_string(a.d_month));
                    titles.push_back("図面作成日=" + std::to_string(a.d_day));
                }
                if (*a.c_contractor) titles.push_back("受注会社名=" + Text(a.c_contractor));
                if (*a.c_owner) titles.push_back("発注事業者名=" + Text(a.c_owner));
            } else if (name == "SFIG_LOCATE") {
                std::vector<std::unique_ptr<TWexData>> figures;
                Place(*static_cast<const SfigLocateStruct*>(record), true, figures);
                for (auto& f : figures) {
                    // The address is taken before the move, since f is empty afterwards while the
                    // figure lives on in the canvas.
                    const TWexData* added = f.get();
                    canvas_.AddData(std::move(f), false);
                    for (const auto& [figure, tie] : ties_) {
                        if (figure != added) continue;
                        // A polyline whose feature definition names a raster shows that
                        // picture in its frame, in addition to the polyline.
                        const std::string raster = attributes_->Tie(tie, added->Id);
                        if (raster.empty() || added->Kind != ftPolyline) continue;
                        const std::string path = RasterPath(raster);
                        if (path.empty()) continue;
                        if (auto image = ImageOnFrame(static_cast<const TWexPolyline&>(*added), path))
                            canvas_.AddData(std::move(image), false);
                    }
                }
            } else {
                // Set for each feature, as a part figure placed just before may have switched to
                // its own group.
                sheet_ = true;
                currentGroup_ = 15;
                if (auto f = Dispatch(name, record, unit)) canvas_.AddData(std::move(f), false);
            }
            engine_.DeleteFeature(feature, record);
        }
    } else if (sr < 0 && sr != kNoFurtherAssembly && !TakeMessage()) {
        return fail();
    }

    SetProgressText("完了処理中");
    SetProgressPos(90);
    bool anyCurrent = false;
    for (int g = 0; g < 16; ++g) {
        auto& states = params.LayerStates[g];
        // The first shown layer in use becomes the current layer of its group. A group without one
        // gets layer 0 as current and is itself set to state 0.
        const auto it = std::find(states.begin(), states.end(), 2);
        if (it != states.end()) {
            *it = 3;
        } else {
            states[0] = 3;
            params.GroupStates[g] = 0;
        }
        anyCurrent = anyCurrent || params.GroupStates[g] == 3;
    }
    // Happens when group 0 had no shown layer and lost its state 3 above; group 15, that of the
    // sheet, then becomes the current one.
    if (!anyCurrent) params.GroupStates[15] = 3;
    // Their destructors hand the kept records back to the engine, so this stands before Close.
    definitions_.clear();
    engine_.Close();
    // The link is made after the last Tie, when all the rows have been added to the database.
    if (attributes_) attributes_->LinkTo(canvas_);
    SetProgressPos(100);
    return 0;
}

}  // namespace

std::int32_t ReadSxfFile(TWexFileCtrl& Ctrl, const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode,
                         std::uint8_t Kind) {
    (void)LinkMode;
    // A reader serves one file: its layer maps, tables and counters start empty and are not reset
    // by Run.
    TSxfReader reader(Ctrl, Canvas, Kind);
    return reader.Run(Path);
}

}  // namespace tallis
