// Externally defined symbols, point markers and the rasters of a save: the two tile
// symbols and the seven marker symbols the converter builds into a figure, the readers
// that place them or keep an unknown symbol as a named placeholder, and their writers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_writers.h"
#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

namespace {

// The two prefixes are joined in front of a bare symbol name to form its definition name, so
// sxf_hatch_style_7_symbol is stored as BaseModule::Symbol::sxf_hatch_style_7_symbol. Definitions
// are looked up and recognised by this exact string, so changing a prefix would stop figures
// already holding the old names from matching.
constexpr char kModule[] = "BaseModule::";
constexpr char kSymbol[] = "Symbol::";
constexpr char kHatching[] = "Hatching::";
// Marks a record that carries no layer of its own. Members of the built-in symbols are written
// with it, and GetLayerNo climbs to the father record when it meets it.
constexpr std::uint32_t kNoLayer = 0xFFFF;

// The built-in tile symbols, ended by an empty name.
const char* const kHatchSymbolNames[] = {"sxf_hatch_style_7_symbol", "sxf_hatch_style_8_symbol", ""};

std::string DefinitionName(const char* name) {
    return std::string(kModule) + kSymbol + name;
}

// The line attribute of the members of the built-in symbols.
LinAttr MemberAttr(CQoSfcConv& conv, CQoFig* fig) {
    // Pen and line style both come from code 1, the pen through CodeToIndex and the style through
    // the figure's own line style control. The colour number is 4 when the figure reports pen and
    // colour in use, otherwise 0.
    LinAttr attr{};
    attr.Pen = static_cast<std::uint8_t>(CQoSfcConv::CodeToIndex(1));
    attr.ColorNo = static_cast<std::uint16_t>(fig->GetFigInt()->IsUsedPenAndColor() != 0 ? 4 : 0);
    attr.Style = static_cast<std::uint8_t>(conv.GetLineStyleNo(1, fig->GetLineStyleCtrl()));
    return attr;
}

// Attribute for a definition, as opposed to a placement. The zoom must be set to 1 by hand,
// because the value-initialised struct would leave it at 0. The caller passes the condition bits,
// which differ between tile symbols and markers.
_ArrangeExAttr2 DefinitionAttr(std::uint32_t cond) {
    _ArrangeExAttr2 attr{};
    attr.ExAttr.Zoom = DPoint{1.0, 1.0};
    attr.ExAttr.Cond = cond;
    attr.Pen = -1;
    attr.Color = 4;
    return attr;
}

long WriteLine(CQoDtbCtrl* ctrl, int dtbNo, const LinAttr& attr, DPoint a, DPoint b, double turn = 0.0) {
    CQoDtbRecord r;
    const DtLine line{a, b};
    r.SetDtLine(&line);
    r.SetLineAttr(&attr);
    r.SetLayNo(kNoLayer);
    // The turn works on the line already stored in the record, so it must come after SetDtLine and
    // before Write. It is about the origin, which keeps the segments of one symbol joined to each
    // other.
    if (turn != 0.0) {
        const DPoint origin{0, 0};
        r.MoveRote(&origin, turn);
    }
    return ctrl->Write(dtbNo, r);
}

// The members of a tile symbol into the open definition: 1, 0 when a write fails.
int WriteTileMembers(int style, CQoDtbCtrl* ctrl, int dtbNo, const LinAttr& attr) {
    struct Segment {
        DPoint a, b;
    };
    // A rectangle of 200 by 100 without its left side, plus a stem from (100,100) to (100,200). A
    // copy shifted 200 to the left would close the rectangle with its own right side from (200,0)
    // to (200,100).
    static const Segment kStyle7[] = {{{0, 0}, {200, 0}}, {{200, 0}, {200, 100}}, {{200, 100}, {0, 100}},
                                      {{100, 100}, {100, 200}}};
    // Given unrotated, on a grid of 100, to keep the coordinates whole; the loop below turns each
    // segment by -45 degrees as it is written.
    static const Segment kStyle8[] = {{{0, 0}, {0, 100}},       {{100, 100}, {-100, 100}}, {{-100, 100}, {-100, 300}},
                                      {{-100, 300}, {0, 300}},  {{0, 300}, {0, 400}},      {{-100, 200}, {200, 200}},
                                      {{100, 200}, {100, 300}}};
    if (style == 7) {
        for (const Segment& s : kStyle7)
            if (WriteLine(ctrl, dtbNo, attr, s.a, s.b) <= 0) return 0;
    } else {
        // Any style other than 7 lands here, so the caller has to rule out unknown styles first,
        // as MakeHatchStyleSymbol does.
        for (const Segment& s : kStyle8)
            if (WriteLine(ctrl, dtbNo, attr, s.a, s.b, -45.0) <= 0) return 0;
    }
    return 1;
}

struct MarkerSymbol {
    int code;
    const char* name;
};
// Ties the marker code of the feature to the name of its definition. MakeMarkerSymbols goes from
// code to name and WriteMarker from name back to code, so both directions stay in step as long as
// they share this table.
const MarkerSymbol kMarkerSymbols[] = {
    {1, "SXF_MARKER_ASTERISK"}, {2, "SXF_MARKER_CIRCLE"},   {3, "SXF_MARKER_DOT"}, {4, "SXF_MARKER_PLUS"},
    {5, "SXF_MARKER_SQUARE"},   {6, "SXF_MARKER_TRIANGLE"}, {7, "SXF_MARKER_X"},
};

// The members of a marker symbol about the origin: 1, 0 when a write fails.
int WriteMarkerMembers(int code, CQoDtbCtrl* ctrl, int dtbNo, const LinAttr& attr) {
    // Half the marker's extent: at scale 1 the square has sides of 2.5 and the circle a diameter
    // of 2.5.
    constexpr double r = 1.25;
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    // End points on the circle of radius r. At 150 degrees they are about (-1.083, 0.625), at 225
    // degrees about (-0.884, -0.884); negating one or both coordinates gives the other ends of the
    // strokes.
    const double c150 = r * std::cos(150 * kDegree), s150 = r * std::sin(150 * kDegree);
    const double c225 = r * std::cos(225 * kDegree), s225 = r * std::sin(225 * kDegree);
    // Returns true on a successful write, so the && chains below stop at the first line that fails
    // and the case then yields 0.
    auto line = [&](double x1, double y1, double x2, double y2) {
        return WriteLine(ctrl, dtbNo, attr, DPoint{x1, y1}, DPoint{x2, y2}) > 0;
    };
    switch (code) {
        case 1:
            // Three strokes through the origin: the vertical one and two that are mirror images
            // across the x axis, which puts them 60 degrees apart.
            return line(0, r, 0, -r) && line(c150, s150, -c150, -s150) && line(c150, -s150, -c150, s150) ? 1 : 0;
        case 2: {
            CQoDtbRecord circle;
            DtArc arc{};
            arc.Center = DPoint{0, 0};
            arc.R = r;
            arc.As = 0;
            arc.Ae = 360;
            arc.Condition = 2;
            circle.SetDtArc(&arc);
            circle.SetLineAttr(&attr);
            circle.SetLayNo(kNoLayer);
            return ctrl->Write(dtbNo, circle) > 0 ? 1 : 0;
        }
        case 3: {
            CQoDtbRecord dot;
            const DPoint at{0, 0};
            dot.SetEtype(kEtypePoint);
            dot.SetDtPoint(&at);
            // A point takes a point attribute rather than a line attribute, so pen and colour are
            // carried over from the line attribute shared by the other markers.
            const PntAttr point{attr.Pen, attr.ColorNo, 1};
            dot.SetPointAttr(&point);
            dot.SetLayNo(kNoLayer);
            return ctrl->Write(dtbNo, dot) > 0 ? 1 : 0;
        }
        case 4:
            return line(0, r, 0, -r) && line(r, 0, -r, 0) ? 1 : 0;
        case 5:
            return line(-r, -r, r, -r) && line(r, -r, r, r) && line(r, r, -r, r) && line(-r, r, -r, -r) ? 1 : 0;
        case 6: {
            // An equilateral triangle of height 2.5 with its centroid at the origin. Half the side
            // is a = 1.443 and the base lies at -h = -0.833, so the apex is at 2.5 - 0.833 =
            // 1.667, twice as far from the origin as the base. Rotation therefore turns it about
            // its centre.
            const double a = 2.5 / std::sqrt(3.0), h = 2.5 / 3.0;
            return line(-a, -h, a, -h) && line(a, -h, 0, 2.5 - h) && line(0, 2.5 - h, -a, -h) ? 1 : 0;
        }
        case 7:
            return line(c225, s225, -c225, -s225) && line(c225, -s225, -c225, s225) ? 1 : 0;
        default:
            return 0;
    }
}

// The placement attribute of a symbol placement in the AG2 form, or null.
const _ArrangeExAttr2* PlacementAttr(CQoDtbRecord* record) {
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record, &size);
    // Link must name a definition and the condition must carry SMBCOND_EXATTR2 before the
    // attribute is taken in its longer form; the size obtained above goes along with the request.
    // Callers treat null as "not a symbol placement of ours" and write nothing.
    if (attr == nullptr || attr->Link == 0 || (attr->Cond & SMBCOND_EXATTR2) == 0) return nullptr;
    return CQoArrangeProc::GetArrangeExAttr2(attr, size);
}

// The code indexes the map directly. A negative code or one past the end throws
// CInvalidArgException instead of returning a fallback, so a reader using it leaves by exception
// and not by its 0 result.
std::uint16_t MappedLayer(const std::vector<std::uint16_t>& map, int code) {
    if (code < 0 || static_cast<std::size_t>(code) >= map.size()) throw CInvalidArgException();
    return map[static_cast<std::size_t>(code)];
}

ColorInfo ColoursOf(CQoFig* fig) {
    ColorInfo colors;
    fig->GetFigInt()->GetColorInfo(&colors);
    return colors;
}

}  // namespace

// ---- Tile symbols and undefined symbols ----

int CQoSfcConv::IsHatchStyleSymbolName(const char* name, int asDefinition) {
    // With asDefinition non-zero the name is compared with the full prefixed form found on a
    // placement's node, otherwise with the bare name found in a feature. The match is exact,
    // including case; null matches nothing.
    if (name == nullptr) return 0;
    for (const char* const* entry = kHatchSymbolNames; **entry != '\0'; ++entry) {
        const std::string candidate = asDefinition != 0 ? DefinitionName(*entry) : std::string(*entry);
        if (candidate == name) return 1;
    }
    return 0;
}

// Returns the number of the definition, or 0 when the feature is not one of the two tile symbols
// or something could not be written. With lookUp set, a definition already in the figure is reused
// rather than written again.
std::uint32_t CQoSfcConv::MakeHatchStyleSymbol(CQoFig* fig, const QoSxfFeatureRecord* feature, bool lookUp) {
    if (fig == nullptr || feature == nullptr || feature->kind != kQoSxfSymbolDefined) return 0;
    CQoArrangeCtrl arrange(fig);
    const char* name = feature->symbolDefined.name;
    const std::string definition = DefinitionName(name);
    if (lookUp)
        if (const std::uint32_t found = arrange.Find(definition.c_str()); found != 0) return found;
    // The position in the name table decides the style: entry 0 is style 7 and entry 1 is style 8.
    // Reordering the table would swap the drawings, and a name added there without a branch here
    // would give 0, which ReadSymbol turns into a placeholder.
    const int style = std::strcmp(name, kHatchSymbolNames[0]) == 0 ? 7 : std::strcmp(name, kHatchSymbolNames[1]) == 0 ? 8 : 0;
    if (style == 0) return 0;
    const int arrangeNo = arrange.GetDtbNo();
    _ArrangeExAttr2 attr = DefinitionAttr(0x5300);
    // WriteBegin opens the definition, and the members go into the same table number until
    // WriteEnd. WriteEnd runs before the result of the members is looked at, so a failed member
    // does not leave the definition open.
    const std::uint32_t defNo = arrange.WriteBegin(arrangeNo, kNoLayer, definition.c_str(), 0, &attr, nullptr);
    if (defNo == 0) return 0;
    const int written = WriteTileMembers(style, fig->GetDtbCtrl(), arrangeNo, MemberAttr(*this, fig));
    arrange.WriteEnd(arrangeNo);
    return written != 0 ? defNo : 0;
}

// Stores the symbol as a point record with a parameter block that holds what a point has no room
// for: name, angle and scale. The caller may lend a record to be filled, otherwise a local one is
// used. Returns 1 once the record is written.
int CQoSfcConv::ReadUndefinedSymbol(CQoDtbCtrl* ctrl, int dtbNo, const QoSxfFeatureRecord* feature, CQoFig** figure,
                                    CQoDtbRecord* record) {
    if (feature == nullptr || figure == nullptr || *figure == nullptr || ctrl == nullptr ||
        feature->kind != kQoSxfSymbolDefined)
        return 0;
    const QoSxfSymbolDefinedBody& s = feature->symbolDefined;
    // Mapped first, so that a bad layer code throws before a lent record has been altered.
    const std::uint16_t layer = MappedLayer(m_arrLayerMap, s.layer);
    CQoSxfUndefSymbolRec::_UndefSblParam param{};
    param.layer = layer;
    param.colorFlag = s.colorFlag;
    param.color = s.color;
    qoCopyString(param.name, s.name, sizeof param.name, 1);
    param.x = s.x;
    param.y = s.y;
    param.angle = s.angle;
    param.scale = s.scale;
    CQoDtbRecord fresh;
    CQoDtbRecord& point = record != nullptr ? *record : fresh;
    const DPoint at{s.x, s.y};
    point.SetEtype(kEtypePoint);
    point.SetDtPoint(&at);
    // Layer and colour are set after the initialisation, so the values from the feature are the
    // ones that stand when the record is written.
    SxfInitUndefSbl(point);
    point.SetLayNo(layer);
    point.SetColorNo(s.color & 0xFFFF);
    if (SxfSetUndefSblParam(point, &param) == 0) return 0;
    return ctrl->Write(dtbNo, point) > 0 ? 1 : 0;
}

// Places a tile symbol in the given table, creating its definition on first use. A name outside
// the built-in list, or a definition that cannot be made, goes to the placeholder instead. The
// result is 1 for either a placement or a placeholder.
int CQoSfcConv::ReadSymbol(CQoDtbCtrl* ctrl, int dtbNo, const QoSxfFeatureRecord* feature, CQoSyncUI* sync,
                           CQoFig** figure) {
    if (feature == nullptr || figure == nullptr || *figure == nullptr || feature->kind != kQoSxfSymbolDefined)
        return 0;
    CQoFig* fig = *figure;
    const QoSxfSymbolDefinedBody& s = feature->symbolDefined;
    // An unknown symbol stays as a named placeholder; when even that cannot be written
    // the symbol is lost, so the read says so instead of reporting success.
    auto placeholder = [&] {
        if (ReadUndefinedSymbol(ctrl, dtbNo, feature, figure, nullptr) != 0) return 1;
        if (sync != nullptr) {
            char text[kQoSxfTextSize + 64];
            std::snprintf(text, sizeof text, SavrelString(7015), s.name);
            sync->OutputLog(1, text);
        }
        return 0;
    };
    if (IsHatchStyleSymbolName(s.name, 0) == 0) return placeholder();
    const std::string definition = DefinitionName(s.name);
    CQoSymbolCtrl symbols(fig);
    std::uint32_t defNo = symbols.Find(definition.c_str());
    if (defNo == 0) defNo = MakeHatchStyleSymbol(fig, feature);
    if (defNo == 0) return placeholder();
    _ArrangeExAttr2 attr{};
    attr.ExAttr.Pos = DPoint{s.x, s.y};
    attr.ExAttr.Angle = s.angle;
    attr.ExAttr.Zoom = DPoint{s.scale, s.scale};
    attr.ExAttr.Cond = 0x5300;
    // The link ties the placement to its definition; PlacementAttr refuses a placement whose link
    // is 0, so without it the symbol could not be written back.
    attr.ExAttr.Link = defNo;
    attr.Pen = -1;
    // A colour is taken over only with flag 1; otherwise -1 stands for no colour of its own.
    // WriteHatchStyleSymbol mirrors this: it sets the flag for a colour of 1 or more and leaves
    // flag and code at 0 for -1.
    attr.Color = s.colorFlag == 1 ? s.color : -1;
    const std::uint16_t layer = MappedLayer(m_arrLayerMap, s.layer);
    if (symbols.WriteSymbolBegin(dtbNo, layer, definition.c_str(), 0, &attr) == 0) return 0;
    symbols.WriteSymbolEnd(dtbNo);
    return 1;
}

// The inverse of the placement in ReadSymbol. It returns 0 without adding a feature when the
// record is not a placement of a tile symbol.
int CQoSfcConv::WriteHatchStyleSymbol(std::uint32_t, CQoDtbRecord* record, const SxfWriteTarget& target) {
    const _ArrangeExAttr2* attr = record != nullptr ? PlacementAttr(record) : nullptr;
    const char* node = record != nullptr ? record->GetDtNode() : nullptr;
    if (attr == nullptr || node == nullptr || IsHatchStyleSymbolName(node, 1) == 0) return 0;
    CQoSfcConv& conv = *target.param->pConv;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfSymbolDefined;
    QoSxfSymbolDefinedBody& s = f.symbolDefined;
    s.layer = SxfAtLeastOne(conv.GetLayerNo(target.figure, target.dtbNo, *record));
    // Skips the two prefixes, 12 + 8 = 20 characters, to get the bare name. This relies on the
    // name check above, which has proved that the node starts with them.
    qoCopyString(s.name, node + std::strlen(kModule) + std::strlen(kSymbol), kQoSxfTextSize, 1);
    s.x = attr->ExAttr.Pos.x;
    s.y = attr->ExAttr.Pos.y;
    s.angle = NormalizeAngle360(attr->ExAttr.Angle);
    // The feature has one scale, so the x zoom is used. ReadSymbol sets x and y to the same value.
    s.scale = attr->ExAttr.Zoom.x;
    if (attr->Color >= 1) {
        s.colorFlag = 1;
        s.color = SxfAtLeastOne(conv.FindColorCode(ColoursOf(target.figure), attr->Color, attr->Pen < 0 ? 0 : attr->Pen));
    }
    return qoSXFAddFeature(target.param->hAssembly, &f);
}

int CQoSfcConv::WriteUndefSymbol(std::uint32_t, CQoDtbRecord* record, const SxfWriteTarget& target) {
    if (record == nullptr || SxfIsUndefSbl(*record) == 0) return 0;
    const CQoSxfUndefSymbolRec::_UndefSblParam* p = SxfUndefSblParam(*record);
    if (p == nullptr) return 0;
    CQoSfcConv& conv = *target.param->pConv;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfSymbolDefined;
    QoSxfSymbolDefinedBody& s = f.symbolDefined;
    s.layer = SxfAtLeastOne(conv.GetLayerNo(target.figure, target.dtbNo, *record));
    s.color = SxfAtLeastOne(conv.FindColorCode(ColoursOf(target.figure), record->GetColorNo(), record->GetPen()));
    // The record's colour, not the block's: an edit after reading recolours the record.
    s.colorFlag = p->colorFlag;
    qoCopyString(s.name, p->name, kQoSxfTextSize, 1);
    // The position is read from the point itself, not from the block, so a placeholder that was
    // moved is saved where it now stands. Name, angle and scale exist only in the block.
    DPoint at{};
    record->GetDtPoint(&at);
    s.x = at.x;
    s.y = at.y;
    s.angle = NormalizeAngle360(p->angle);
    s.scale = p->scale;
    const int added = qoSXFAddFeature(target.param->hAssembly, &f);
    if (added == 0 && target.param->pSync != nullptr) {
        char text[kQoSxfTextSize + 64];
        std::snprintf(text, sizeof text, SavrelString(7014), p->name);
        target.param->pSync->OutputLog(1, text);
    }
    return added;
}

// ---- Point markers ----

int CQoSfcConv::MakeMarkerSymbols(int code, CQoFig* fig, bool lookUp) {
    if (fig == nullptr || code < 0 || code > 7) return 0;
    CQoArrangeCtrl arrange(fig);
    const int arrangeNo = arrange.GetDtbNo();
    const LinAttr attr = MemberAttr(*this, fig);
    int defined = 0;
    std::uint32_t last = 0;
    for (const MarkerSymbol& m : kMarkerSymbols) {
        if (code != 0 && m.code != code) continue;
        const std::string name = DefinitionName(m.name);
        // A figure read before already holds them: a second read adds no copies.
        std::uint32_t defNo = lookUp ? arrange.Find(name.c_str()) : 0;
        if (defNo == 0) {
            _ArrangeExAttr2 exAttr = DefinitionAttr(0x1200);
            defNo = arrange.WriteBegin(arrangeNo, 0, name.c_str(), 0, &exAttr, nullptr);
            // One marker that cannot be made does not stop the others; it is just left out of the
            // count.
            if (defNo == 0) continue;
            const int written = WriteMarkerMembers(m.code, fig->GetDtbCtrl(), arrangeNo, attr);
            arrange.WriteEnd(arrangeNo);
            if (written == 0) continue;
        }
        ++defined;
        last = defNo;
    }
    if (code != 0) return static_cast<int>(last);
    // Set for the whole set alone; a request for a single marker has already returned.
    if (defined > 0) m_bMarkerFlag = 1;
    return defined;
}

// Turns the caller's record into a marker and writes it. The record must already carry the layer
// and point attribute wanted, since these are taken from it and not from the feature.
int CQoSfcConv::ReadPointMarker(const QoSxfFeatureRecord* feature, CQoFig** figure, int dtbNo, CQoDtbRecord* prepared) {
    if (feature == nullptr || figure == nullptr || *figure == nullptr || prepared == nullptr ||
        feature->kind != kQoSxfPointMarker)
        return 0;
    const QoSxfPointMarkerBody& m = feature->pointMarker;
    if (m.markerCode < 1 || m.markerCode > 7) return 0;
    // Layer and attribute are saved before SxfInitMarker and put back after it, so that they
    // survive whatever the initialisation does to the record.
    const std::uint32_t layer = prepared->GetLayNo();
    PntAttr attr{};
    prepared->GetPointAttr(&attr);
    SxfInitMarker(*prepared);
    prepared->SetLayNo(layer);
    prepared->SetPointAttr(&attr);
    const DPoint at{m.x, m.y};
    prepared->SetDtPoint(&at);
    CQoSxfMarkerRec::_MParam param{};
    // The record counts kinds from 0, the feature codes from 1: the triangle is code 6 and kind 5.
    // WriteMarker adds the 1 again.
    param.kind = m.markerCode - 1;
    param.scale = m.scale;
    param.angle = m.rotation;
    if (SxfSetMarkerParam(*prepared, &param) == 0) return 0;
    return (*figure)->GetDtbCtrl()->Write(dtbNo, *prepared) > 0 ? 1 : 0;
}

// Handles a marker in two forms: the marker record that ReadPointMarker makes, and a placement of
// one of the marker definitions. Returns 0 when the record is neither.
int CQoSfcConv::WriteMarker(CQoDtbRecord* record, const SxfWriteTarget& target) {
    if (record == nullptr) return 0;
    CQoSfcConv& conv = *target.param->pConv;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfPointMarker;
    QoSxfPointMarkerBody& m = f.pointMarker;
    const ColorInfo colors = ColoursOf(target.figure);
    if (SxfIsMarker(*record) != 0) {
        const CQoSxfMarkerRec::_MParam* p = SxfMarkerParam(*record);
        if (p == nullptr || p->kind < 0 || p->kind > 6) return 0;
        m.markerCode = p->kind + 1;
        m.layer = SxfAtLeastOne(conv.GetLayerNo(target.figure, target.dtbNo, *record));
        m.color = SxfAtLeastOne(conv.FindColorCode(colors, record->GetColorNo(), record->GetPen()));
        DPoint at{};
        record->GetDtPoint(&at);
        m.x = at.x;
        m.y = at.y;
        m.rotation = p->angle;
        m.scale = p->scale;
    } else {
        const char* node = record->GetDtNode();
        // The feature starts zeroed, so a markerCode still at 0 after the loop means that no name
        // matched. The attribute is then left null and the record is refused below.
        for (const MarkerSymbol& s : kMarkerSymbols)
            if (node != nullptr && DefinitionName(s.name) == node) {
                m.markerCode = s.code;
                break;
            }
        const _ArrangeExAttr2* attr = m.markerCode != 0 ? PlacementAttr(record) : nullptr;
        if (attr == nullptr || std::strcmp(attr->Sign, "AG2") != 0) return 0;
        m.layer = SxfAtLeastOne(conv.GetLayerNo(target.figure, target.dtbNo, *record));
        m.color = SxfAtLeastOne(conv.FindColorCode(colors, attr->Color, 0));
        m.x = attr->ExAttr.Pos.x;
        m.y = attr->ExAttr.Pos.y;
        m.rotation = attr->ExAttr.Angle;
        m.scale = attr->ExAttr.Zoom.x;
    }
    return qoSXFAddFeature(target.param->hAssembly, &f);
}

// ---- Rasters ----

int CQoSfcConv::GetSxfRasterKind(CQoPicture* picture) {
    if (picture == nullptr) return 0;
    const int format = picture->GetInfo()->Format;
    // A linked file (the header's loaded-from-file bit) of a kind SXF takes is copied. A
    // TIFF of more bits than one is judged by its image like any other picture, so that
    // the kind always follows the image's depth.
    if (format == kPictureTiffMono || format == kPictureJpeg) {
        // The attached picture's copy of its entry's header: asking the figure for the
        // entry itself would count one more user of the image.
        const _PictureExtraHeader& header = picture->RefHeader();
        const char* file = picture->GetFileName();
        // With an error code, exists reports a failed lookup as false instead of throwing, and the
        // picture is then judged by its image.
        std::error_code ec;
        if ((header.Flags & kPicHeadLoaded) != 0 && file != nullptr && *file != '\0' &&
            std::filesystem::exists(platform::text::ToUtf8(file), ec))
            return format;
    }
    // The depth can be read only from a loaded image, so a picture without a handle is loaded
    // first. If there is still no handle, the test below gives 0.
    if (picture->GetDrawHandle() == nullptr) picture->Load(nullptr, 0, 1);
    HGDIOBJ image = picture->GetDrawHandle();
    BITMAP bitmap{};
    if (image == nullptr || GetObjectA(image, sizeof bitmap, &bitmap) == 0) return 0;
    if (bitmap.bmBitsPixel == 1) return (qoImageCanHandle(".TIF", nullptr) & 2) != 0 ? kPictureTiffMono : 0;
    return (qoImageCanHandle(".JPG", nullptr) & 2) != 0 ? kPictureJpeg : 0;
}

// Called for one record at a time, with three integers as context: words[0] is the number of
// rasters allowed, words[1] the number counted so far, and words[2] becomes 1 when this record was
// deleted. Records that are not nodes of type 5 leave them untouched.
int CQoSfcConv::CheckSxfRaster(std::uint32_t, CQoDtbRecord* record, long context) {
    if (record == nullptr || record->IsNodeType() == 0 || record->GetNodeType() != 5) return 0;
    auto* words = reinterpret_cast<std::int32_t*>(context);
    if (words == nullptr) return -1;
    words[2] = 0;
    if (record->IsDelete() != 0) return 0;
    bool keep = false;
    // With a limit of 1, the first TIFF raises the count to 1 and stays; the second raises it to 2
    // and is deleted. From then on 2 <= 1 fails, so later rasters are deleted without being
    // opened. The count thus stops at one above the limit.
    if (words[1] <= words[0]) {
        CQoPicture picture;
        // A picture that cannot be attached is neither counted nor deleted.
        if (picture.Attach(record, 0) == 0) return 0;
        // The check runs for SXF 2.0 only, whose rasters are TIFF files: a colour picture,
        // which the writer would make a JPEG of, cannot go out.
        if (GetSxfRasterKind(&picture) == kPictureTiffMono) {
            ++words[1];
            keep = words[1] <= words[0];
        }
    }
    if (keep) return 0;
    CQoDtbCtrl* ctrl = record->GetDtbCtrl();
    if (ctrl != nullptr && ctrl->Delete(record->GetDtbNo(), record->GetElemNo()) != 0) words[2] = 1;
    return 0;
}

// ---- Codes ----

int CQoSfcConv::GetLayerNo(CQoFig* fig, int dtbNo, const CQoDtbRecord& record) const {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    CQoDtbRecord father;
    const CQoDtbRecord* at = &record;
    for (int depth = 0; at->GetLayNo() == kNoLayer; ++depth) {
        const std::uint32_t up = at->GetLinkFather();
        // Layer code 1 is the answer when the chain ends or cannot be read. The depth limit ends
        // the climb if the links form a loop. The father's number is fetched before Read because,
        // from the second step on, Read overwrites the very record that is being looked at.
        if (ctrl == nullptr || up == 0 || depth > 64 || ctrl->Read(dtbNo, up, &father) < 0) return 1;
        at = &father;
    }
    return GetLayerIndex(static_cast<int>(at->GetLayNo()));
}
