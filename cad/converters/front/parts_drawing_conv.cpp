/*
 * Turns the text lines of a drawing into records of the current figure. DoLoad just sets the paths
 * and prepares the figure; during the walk GetDataType maps a line's first letter to a kind and
 * DrawInvalidElem passes the line to its drawer. A drawer decodes fields at fixed positions,
 * writes a record and returns how many continuation lines it used, or -1 to reject the line. Zoom,
 * area, layer and sheet numbers are members that must be set before drawing. A placed drawing is
 * read into a figure of its own by a fresh converter, then copied in, scaled, under a group node.
 */
#include "cad/converters/front/parts_drawing_conv.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cad/converters/front/trevane_strings.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/converters/records/zucv_unit_char.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_converter.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/mfc/file.h"

// DrawPartsDrawing makes its converters through the runtime class of the registered one, which
// needs this support for dynamic creation.
VT_IMPLEMENT_DYNCREATE(CZuCvDrawPartsConverter, CZuCvBaseConverter)

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kNoColour = 0x1FFFFFFF;

// The drawings that are being placed on this thread, outermost first, by the real paths
// of their files.
thread_local std::vector<std::string> t_placing;

// Tied to a scope, so that an early return or an exception also takes the path off the chain. A
// copy would take it off twice.
struct PlacingGuard {
    explicit PlacingGuard(std::string path) { t_placing.push_back(std::move(path)); }
    ~PlacingGuard() { t_placing.pop_back(); }
    PlacingGuard(const PlacingGuard&) = delete;
    PlacingGuard& operator=(const PlacingGuard&) = delete;
};

// The file's path with links and "." and ".." resolved, so that one file reached by two
// names is seen as one.
std::string RealPath(const char* path) {
    const std::string native = platform::files::NativePath(path != nullptr ? path : "");
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist. On an error the unresolved path
    // is used, and two names of one file then compare as different.
    const std::filesystem::path real = std::filesystem::weakly_canonical(native, error);
    return error ? native : real.string();
}

// Reads the part with the converter object given, as the figure manager reads a file, and
// fits it to the converter kernel's model. The manager itself would hand the file to its
// registered converter, whose walk may be the one under way.
bool LoadPart(const CString& path, CQoFig* part, CQoConverter* converter) {
    CQoDtbCtrl* dtbs = part->GetDtbCtrl();
    if (dtbs == nullptr) return false;
    if (dtbs->IsExist(kStandardDtbName) == 0) dtbs->Create(kStandardDtbName);
    // A part that throws while it is read counts as not loaded, so the drawing around it goes on
    // without it.
    try {
        CFile unused;
        if (qoGetFigManager().DoLoad(unused, path, part, converter, nullptr) == 0) return false;
        return GetZuCvFigManager().DoLoadConvert(part, nullptr, 0) != 0;
    } catch (...) {
        return false;
    }
}

int Length(const char* line) { return line != nullptr ? static_cast<int>(std::strlen(line)) : 0; }

// The points of "L", "S" and "B": (X, Y) pairs of ten characters from position 30.
std::vector<DPoint> Points(const CZuCvBaseConverter& conv, const char* line) {
    std::vector<DPoint> points;
    // m is the index of the last pair: 50 characters hold two points, and (50 - 31) / 10 = 1.
    // Division rounds toward zero, so 30 characters would also give m = 0; the length test in the
    // loop keeps a line without points from being read.
    const int m = (Length(line) - 31) / 10;
    for (int k = 0; k <= m && Length(line) >= 31; ++k)
        points.push_back({conv.dFrom128X(line, 30 + 10 * k), conv.dFrom128Y(line, 35 + 10 * k)});
    return points;
}

}  // namespace

// Compared within the kernel's tolerance. Circles and arcs depend on it: they stay circular when
// both axes scale alike and otherwise become ellipses.
bool CZuCvDrawPartsConverter::EqualZoom() const { return ZERO(m_Zoom.x - m_Zoom.y) != 0; }

int CZuCvDrawPartsConverter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* /*sync*/, LoadMode /*mode*/) {
    TrevaneResetFloatingPoint();
    if (path == nullptr || fig == nullptr) return 0;
    SetFig(fig);
    const CString file(path);
    // Cuts a dot and three letters, so "/w/plan.xyz" gives "/w/plan/", the folder in which
    // DrawPartsData looks for pictures and placed drawings.
    m_strPartsFolder = file.Left(file.GetLength() - 4) + "/";
    m_strFilePath = file;
    return InitLoad();
}

int CZuCvDrawPartsConverter::GetDataType(const char* line, int /*index*/) {
    // The position of a letter is its kind number, and the cases of DrawInvalidElem count on this
    // order: 'A' is 2, 'P' is 14. A new letter belongs at the end, with a case of its own.
    static constexpr char kKinds[] = "LCATcaESBtUmNxP";
    // strchr also finds the terminator, so without this test an empty line would get kind 15
    // instead of being rejected.
    if (line == nullptr || line[0] == '\0') return -1;
    const char* at = std::strchr(kKinds, line[0]);
    return at != nullptr ? static_cast<int>(at - kKinds) : -1;
}

int CZuCvDrawPartsConverter::DrawInvalidElem(const char* line, int index, int kind, int* /*error*/) {
    // A continuation line carries its own leading character, which is cut off here. Past the end
    // of the list the result is an empty string. The temporaries live until the drawer returns, so
    // the drawer may use their pointers but not keep them.
    const auto continuation = [&](int k) {
        const CString next = GetSLString(&m_Lines, index + k);
        return next.GetLength() > 0 ? next.Mid(1, next.GetLength() - 1) : CString();
    };
    switch (kind) {
        case 0: return DrawLineData(line, nullptr, nullptr);
        case 1:
        case 4: return DrawCircleData(line, nullptr, nullptr);
        case 2: return DrawArc3Data(line, nullptr, nullptr);
        case 3:
        case 9: return DrawCharData(line, continuation(1), continuation(2), nullptr, nullptr);
        case 5: return DrawArcData(line, nullptr, nullptr);
        case 6: return DrawEllipseData(line, nullptr, nullptr);
        case 7:
        case 8: return DrawCurveData(line, nullptr, nullptr);
        case 10: return DrawUnitCharData(line, continuation(1), continuation(2), nullptr, nullptr);
        case 11: return DrawMarkData(line, nullptr, nullptr);
        case 12: return DrawNumberData(line, continuation(1), continuation(2), nullptr, nullptr);
        case 13: return DrawCrossData(line, nullptr, nullptr);
        case 14: return DrawPartsData(line, continuation(1), nullptr, nullptr);
        case kPartsFrame: return DrawFrameData(line, nullptr, nullptr);
        default: return -1;
    }
}

int CZuCvDrawPartsConverter::DrawDataRange(int from, int to) {
    if (to < 0) to = m_Lines.GetCount();
    int rejected = 0;
    int error = 0;
    for (int i = from; i < to; ++i) {
        // A result above 0 skips the continuation lines: a text at index 10 returns 2, i becomes
        // 12 and the loop goes on at 13. A rejected line skips nothing but itself and is counted
        // for the negative return value.
        const int r = DrawData(GetSLString(&m_Lines, i), i, &error);
        if (error != 0) break;
        if (r == -1) ++rejected;
        else i += r;
    }
    return -rejected;
}

// Decodes the header that most drawn kinds share. It gives 0 when there is nothing to draw, which
// PARTS_HEADER turns into a handled line, not a rejected one.
int CZuCvDrawPartsConverter::GetElemAttr(const char* line, PartsElemAttr* attr) {
    if (attr == nullptr) return 0;
    attr->Pen = Dec(line, 1, 2) & 15;
    attr->LineColor = static_cast<std::uint32_t>(Num(line, 3));
    attr->LineKind = Dec(line, 8, 1);
    attr->Fill = Dec(line, 9, 2);
    attr->FillColor = static_cast<std::uint32_t>(Num(line, 11));
    attr->FillStyle = Dec(line, 16, 1);
    if (attr->LineKind == 6) {
        if (attr->Fill == 0) return 0;
        // No outline of its own: it is drawn in the fill colour.
        attr->LineColor = attr->FillColor;
        attr->LineKind = 1;
    }
    if (attr->LineColor == kNoColour) attr->LineColor = 0xFFFFFF;
    // Without a fill colour there is no fill, whatever the fill field says.
    if (attr->FillColor == kNoColour) {
        attr->Fill = 0;
        attr->FillColor = 0xFFFFFF;
    }
    attr->Tip = {3.04, 3.04, 3.04, 3.04, 9.46};
    const int form = Dec(line, 28, 2);
    // One hex digit serves both ends: the low two bits are the start, the next two the end. With
    // form 0 the digit 9 gives 1 for the start, style 2, and 9 >> 2 = 2 for the end, style 3.
    const int bits = Hex(line, 17, 1);
    attr->StartTip = static_cast<std::uint8_t>(GetArrowStyle(bits, form));
    attr->EndTip = static_cast<std::uint8_t>(GetArrowStyle(bits >> 2, form));
    const double size = Num(line, 18) * 0.1;
    if (attr->StartTip != 0) attr->Tip.StartArrow = attr->Tip.StartCircle = size;
    if (attr->EndTip != 0) attr->Tip.EndArrow = attr->Tip.EndCircle = size;
    // The field is in ten-thousandths of a radian and the result in degrees, cut to one decimal:
    // 1651 is 9.459 degrees and becomes 9.4. A line without tips keeps the default of 9.46.
    if (attr->StartTip != 0 || attr->EndTip != 0)
        attr->Tip.ArrowAngle = std::trunc(Num(line, 23) / 10000.0 * 180.0 / kPi * 10.0) / 10.0;
    return 1;
}

int CZuCvDrawPartsConverter::FillNo(const PartsElemAttr& attr) {
    // Packs the kernel's fill style above twelve bits of colour number: style 2 with colour 17 is
    // 2 * 4096 + 17 = 8209.
    return (GetQoFillStyle(attr.FillStyle) << 12) |
           (TranslateElemColorNo(static_cast<int>(attr.FillColor)) & 0xFFF);
}

int CZuCvDrawPartsConverter::GetLinAttr(const PartsElemAttr* attr, LinAttr* lin) {
    if (attr == nullptr || lin == nullptr) return 0;
    lin->Pen = static_cast<std::uint8_t>(attr->Pen);
    lin->ColorNo = static_cast<std::uint16_t>(TranslateElemColorNo(static_cast<int>(attr->LineColor)));
    lin->Style = static_cast<std::uint8_t>(GetLineStyleNo(attr->LineKind));
    lin->Tips = attr->StartTip;
    lin->Tipe = attr->EndTip;
    // An unfilled element still gets a valid fill number, that of style 0 in the colour that RGB 0
    // translates to.
    lin->FillNo = static_cast<std::uint16_t>(
        attr->Fill != 0 ? FillNo(*attr) : (GetQoFillStyle(0) << 12) | (TranslateElemColorNo(0) & 0xFFF));
    return 1;
}

namespace {

// The common part of the drawers with a header: attributes into the record, its layer
// and sheet; the tips and the fill where the kind has them.
struct Element {
    PartsElemAttr attr{};
    LinAttr lin{};
};

}  // namespace

// A macro because it must return from the drawer itself and leave e declared there. The 0 it
// returns means that the line is done and no continuation lines follow, so an element with neither
// outline nor fill is not counted as rejected.
#define PARTS_HEADER(line, e)                           \
    Element e;                                          \
    if (GetElemAttr(line, &e.attr) == 0) return 0;      \
    GetLinAttr(&e.attr, &e.lin)

namespace {

// A negative fill is for records that take no fill and leaves those fields alone; 0 marks the
// element as unfilled, and a fill number is set just for other values. Each caller runs it after
// InitZuCvRecord and before Write.
void Finish(CZuCvRecord& rec, Element& e, int layer, int sheet, bool tips, int fill, int fillNo) {
    rec.SetLineAttr(&e.lin);
    rec.SetLayNo(layer);
    rec.SetSheetNo(sheet);
    if (tips) rec.SetZuCvTipInfo(&e.attr.Tip);
    if (fill >= 0) {
        rec.SetZuCvFillElem(fill);
        if (fill != 0) rec.SetZuCvFillNo(fillNo);
    }
}

}  // namespace

int CZuCvDrawPartsConverter::DrawLineData(const char* line, int* dtbNo, int* recNo) {
    PARTS_HEADER(line, e);
    // m is the number of segments: 50 characters give 1, a plain line, and 60 give 2, a polyline
    // of three points. With fewer than two points the line is rejected.
    const int m = (Length(line) - 31) / 10;
    if (m <= 0) return -1;
    const std::vector<DPoint> p = Points(*this, line);
    CZuCvDtbCtrl* db = ZuCvFigure()->GetZuCvDtbCtrl();
    long written = -1;
    if (m == 1) {
        const CDtLine segment(&p[0], &p[1]);
        // A line whose ends coincide within the tolerance is rejected and not stored as a record
        // without length.
        if (ZERO(segment.GetLength()) != 0) return -1;
        CZuCvLineRec rec;
        rec.InitZuCvRecord();
        rec.SetDtLine(&segment);
        Finish(rec, e, m_nLayerNo[2], m_nSheetNo, true, -1, 0);
        written = db->Write(rec);
    } else {
        const CDtPolyLine poly(p.data(), m + 1, 0);
        CZuCvPolylineRec rec;
        rec.InitZuCvRecord();
        rec.SetDtPolyLine(poly, nullptr);
        Finish(rec, e, m_nLayerNo[2], m_nSheetNo, true, e.attr.Fill, e.attr.Fill != 0 ? FillNo(e.attr) : 0);
        written = db->Write(rec);
    }
    if (dtbNo != nullptr) *dtbNo = GetDtbNo();
    if (recNo != nullptr) *recNo = static_cast<int>(written);
    return 0;
}

int CZuCvDrawPartsConverter::DrawCircleData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    PARTS_HEADER(line, e);
    const DPoint centre{dFrom128X(line, 30), dFrom128Y(line, 35)};
    double r = 0.0;
    // 'c' holds the radius itself, 'C' a point on the circle, from which the radius is measured.
    if (line[0] == 'c') {
        r = dFrom128X(line, 40);
    } else {
        const DPoint on{dFrom128X(line, 40), dFrom128Y(line, 45)};
        r = std::hypot(on.x - centre.x, on.y - centre.y);
    }
    const int fillNo = e.attr.Fill != 0 ? FillNo(e.attr) : 0;
    CZuCvDtbCtrl* db = ZuCvFigure()->GetZuCvDtbCtrl();
    if (EqualZoom()) {
        CDtArc arc;
        arc.SetDt(&centre, r, 0.0, 360.0, 1, 0);
        CZuCvArcRec rec;
        rec.InitZuCvRecord();
        rec.SetDtArc(&arc);
        Finish(rec, e, m_nLayerNo[2], m_nSheetNo, false, e.attr.Fill, fillNo);
        db->Write(rec);
    } else {
        CDtEllipse ellipse;
        // r is the radius along x, so the other one follows from the ratio of the zooms: r = 10
        // with zooms 0.5 and 0.25 gives 10 * 0.25 / 0.5 = 5.
        ellipse.SetDt(&centre, r, r * m_Zoom.y / m_Zoom.x, 0.0, 0.0, 360.0, 1, 1);
        CZuCvEllipseRec rec;
        rec.InitZuCvRecord();
        rec.SetDtEllipse(&ellipse);
        Finish(rec, e, m_nLayerNo[2], m_nSheetNo, false, e.attr.Fill, fillNo);
        db->Write(rec);
    }
    return 0;
}

namespace {

// An arc, or an ellipse arc when the zoom differs between the axes.
template <class Finisher>
void WriteArc(CZuCvDtbCtrl* db, const DPoint& centre, double r, double start, double end, int direction,
              const DPoint& zoom, bool equalZoom, Finisher finish) {
    if (equalZoom) {
        CDtArc arc;
        arc.SetDt(&centre, r, start, end, 0, direction);
        CZuCvArcRec rec;
        rec.InitZuCvRecord();
        rec.SetDtArc(&arc);
        // The finisher sets attributes, layer and sheet before Write, for either record type, so
        // the two branches cannot drift apart in them.
        finish(rec);
        db->Write(rec);
    } else {
        CDtEllipse ellipse;
        ellipse.SetDt(&centre, r, r * zoom.y / zoom.x, 0.0, start, end, 0, direction);
        CZuCvEllipseRec rec;
        rec.InitZuCvRecord();
        rec.SetDtEllipse(&ellipse);
        finish(rec);
        db->Write(rec);
    }
}

}  // namespace

int CZuCvDrawPartsConverter::DrawArc3Data(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    PARTS_HEADER(line, e);
    const CString text(line);
    // The circle through the points is found in the file's own units, without flip or zoom,
    // because an unequal zoom would no longer leave them on a circle. p1 and p2 are the ends; p3
    // just helps to fix the circle.
    const DPoint p1{dFrom128(text, 30), dFrom128(text, 35)};
    const DPoint p2{dFrom128(text, 40), dFrom128(text, 45)};
    const DPoint p3{dFrom128(text, 50), dFrom128(text, 55)};
    const int fillNo = e.attr.Fill != 0 ? FillNo(e.attr) : 0;
    CZuCvDtbCtrl* db = ZuCvFigure()->GetZuCvDtbCtrl();
    DPoint c{};
    double r = 0.0;
    int direction = 0;
    const double h = m_Area.Height();
    // Without a circle through the points, as when they lie on one straight line, the chord from
    // p1 to p2 is drawn instead.
    if (ExMt_Arc(&p1, &p2, &p3, &c, &r, &direction) == 0) {
        const DPoint a{p1.x * m_Zoom.x, (h - p1.y) * m_Zoom.y};
        const DPoint b{p2.x * m_Zoom.x, (h - p2.y) * m_Zoom.y};
        const CDtLine segment(&a, &b);
        CZuCvLineRec rec;
        rec.InitZuCvRecord();
        rec.SetDtLine(&segment);
        Finish(rec, e, m_nLayerNo[2], m_nSheetNo, true, -1, 0);
        db->Write(rec);
        return 0;
    }
    double a1 = std::atan2(p1.y - c.y, p1.x - c.x);
    double a2 = std::atan2(p2.y - c.y, p2.x - c.x);
    // atan2 gives -pi to pi; this brings the angle into 0 to 2 pi. Since y is flipped for the
    // drawing, each angle is then mirrored as 360 minus itself: 90 degrees in the file become 270.
    if (a1 < 0) a1 += 2 * kPi;
    if (a2 < 0) a2 += 2 * kPi;
    const DPoint centre{c.x * m_Zoom.x, (h - c.y) * m_Zoom.y};
    WriteArc(db, centre, r * m_Zoom.x, 360.0 - a1 * 180.0 / kPi, 360.0 - a2 * 180.0 / kPi, direction, m_Zoom,
             EqualZoom(), [&](CZuCvRecord& rec) {
                 Finish(rec, e, m_nLayerNo[2], m_nSheetNo, true, e.attr.Fill, fillNo);
             });
    return 0;
}

int CZuCvDrawPartsConverter::DrawArcData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    PARTS_HEADER(line, e);
    const DPoint centre{dFrom128X(line, 30), dFrom128Y(line, 35)};
    const double r = dFrom128X(line, 40);
    // 360000 units make one degree, so a field of 32400000 is 90 degrees.
    const double start = Num(line, 45) / 360000.0;
    const double end = Num(line, 50) / 360000.0;
    // A line that ends before the direction character is treated like one with 'L'.
    const int flag = Length(line) > 55 && line[55] != 'L' ? 1 : 0;
    const int fillNo = e.attr.Fill != 0 ? FillNo(e.attr) : 0;
    WriteArc(ZuCvFigure()->GetZuCvDtbCtrl(), centre, r, start, end, flag, m_Zoom, EqualZoom(),
             [&](CZuCvRecord& rec) { Finish(rec, e, m_nLayerNo[2], m_nSheetNo, true, e.attr.Fill, fillNo); });
    return 0;
}

int CZuCvDrawPartsConverter::DrawEllipseData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    PARTS_HEADER(line, e);
    const CString text(line);
    const DPoint centre{dFrom128(text, 30), m_Area.Height() - dFrom128(text, 35)};
    const double angle = Num(line, 50) / 10000.0 * 180.0 / kPi;
    CDtEllipse ellipse;
    ellipse.SetDt(&centre, dFrom128(text, 40), dFrom128(text, 45), angle, 0.0, 360.0, 1, 1);
    // Centre, radii and angle are read unscaled and the finished ellipse is zoomed once. For a
    // turned ellipse an unequal zoom changes the axes and the angle together, which scaling the
    // single fields would miss.
    ellipse *= m_Zoom;
    CZuCvEllipseRec rec;
    rec.InitZuCvRecord();
    rec.SetDtEllipse(&ellipse);
    Finish(rec, e, m_nLayerNo[2], m_nSheetNo, false, e.attr.Fill, e.attr.Fill != 0 ? FillNo(e.attr) : 0);
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
    return 0;
}

int CZuCvDrawPartsConverter::DrawCurveData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    PARTS_HEADER(line, e);
    const std::vector<DPoint> p = Points(*this, line);
    if (p.size() < 2) return -1;
    const bool bezier = line[0] == 'B';
    CZuCvSplineRec rec;
    rec.InitZuCvRecord();
    rec.SetLineAttr(&e.lin);
    rec.SetLayNo(m_nLayerNo[2]);
    rec.SetSheetNo(m_nSheetNo);
    rec.SetCurveAttr(static_cast<int>(p.size()), p.data(), bezier ? 1 : 0, bezier ? 0x1000u : 0u, 0.0);
    // The polyline is made from the points and curve type just set, so this has to follow
    // SetCurveAttr and come before Write.
    rec.MakePolyline();
    rec.SetZuCvTipInfo(&e.attr.Tip);
    rec.SetZuCvFillElem(e.attr.Fill);
    if (e.attr.Fill != 0) rec.SetZuCvFillNo(FillNo(e.attr));
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
    return 0;
}

int CZuCvDrawPartsConverter::GetCharAttr(const char* line, const char* fontName, PartsCharAttr* attr) {
    if (attr == nullptr) return 0;
    attr->Angle = Num(line, 1) / 10000.0;
    attr->Flags = Hex(line, 6, 2);
    attr->Height = std::fabs(static_cast<double>(Num(line, 8)));
    attr->Color = static_cast<std::uint32_t>(Num(line, 13));
    // strncpy adds no terminator when the name fills the space, so the struct must arrive zeroed,
    // as DrawText passes it; the last byte then stays 0.
    std::strncpy(attr->FaceName, fontName != nullptr ? fontName : "", sizeof attr->FaceName - 1);
    return 1;
}

namespace {

int FontNo(CQoFig* fig, const char* face) {
    CQoFontStyle style;
    CZuCvBaseConverter::SetDefaultFontStyle(style);
    style.SetFaceName(face);
    return CZuCvCadUtils::GetFontNo(fig, style, 1);
}

}  // namespace

int CZuCvDrawPartsConverter::GetChrInfo(const PartsCharAttr* attr, ChrInfo* info) {
    if (attr == nullptr || info == nullptr) return 0;
    // Heights are in tenths: 35 becomes 3.5.
    info->Height = std::fabs(attr->Height * 0.1);
    info->Slope = attr->Angle * 180.0 / kPi;
    info->Attr.ColorNo = static_cast<std::uint16_t>(TranslateElemColorNo(static_cast<int>(attr->Color)));
    info->Attr.FontNo = static_cast<std::uint8_t>(FontNo(GetFig(), attr->FaceName));
    return 1;
}

int CZuCvDrawPartsConverter::DrawText(const char* line, const char* fontName, const char* text, int* dtbNo,
                                      int* recNo, int unit) {
    if (text == nullptr || text[0] == '\0') return -1;
    PartsCharAttr attr{};
    GetCharAttr(line, fontName, &attr);
    ChrInfo info{};
    GetChrInfo(&attr, &info);
    const CString s(line);
    const DPoint base{dFrom128(s, 18), m_Area.Height() - dFrom128(s, 23)};
    // The offset is optional: its five characters start at 28, so the line needs at least 33. A
    // shorter line has none, and the record is told so.
    const int present = Length(line) >= 33 ? 1 : 0;
    const double offset = present != 0 ? dFrom128(s, 28) : 0.0;
    CZuCvFig* fig = ZuCvFigure();
    CZuCvCharRec rec;
    rec.InitZuCvRecord();
    rec.SetLayNo(m_nLayerNo[1]);
    rec.SetSheetNo(m_nSheetNo);
    rec.CQoDtbRecord::SetDtChar(&base, &info, 0);
    rec.SetDtCharString(text);
    rec.SetOffsetAttr(attr.Flags, present, offset, nullptr);
    CQoDtb* sheet = fig->GetDtbCtrl()->GetPtr(GetDtbNo());
    long written = 0;
    CZuCvUnitCharCtrl units;
    // The writer gets the record when it is complete, as both unit branches below write through it
    // and not through rec.
    units.SetDtRecord(&rec);
    if (unit != 0) {
        units.WriteUnit(fig, sheet, nullptr, 0);
        // For the two continuation lines, the font name and the text, that were used here.
        return 2;
    }
    if ((attr.Flags & 0x80) != 0) written = units.WriteUnit80(fig, sheet, nullptr);
    else written = fig->GetZuCvDtbCtrl()->Write(rec);
    if (dtbNo != nullptr) *dtbNo = GetDtbNo();
    if (recNo != nullptr) *recNo = static_cast<int>(written);
    return 2;
}

int CZuCvDrawPartsConverter::DrawCharData(const char* line, const char* fontName, const char* text, int* dtbNo,
                                          int* recNo) {
    return DrawText(line, fontName, text, dtbNo, recNo, 0);
}

int CZuCvDrawPartsConverter::DrawUnitCharData(const char* line, const char* fontName, const char* text,
                                              int* /*dtbNo*/, int* /*recNo*/) {
    return DrawText(line, fontName, text, nullptr, nullptr, 1);
}

int CZuCvDrawPartsConverter::DrawMarkData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    PntAttr point{};
    // Starts from the figure's current point attributes, so those that the line does not give keep
    // their values; colour and style are replaced below.
    GetFig()->GetFigInt()->GetAttr(&point);
    const DPoint at{dFrom128X(line, 30), dFrom128Y(line, 35)};
    // The file counts marks from 1 and the style table from 0: a field of 1 becomes kind 0, which
    // has point style 19.
    const int kind = Num(line, 45) - 1;
    ZuCvExPntAttr ex{};
    ex.Angle = 0.0;
    // A mark of size 2.5 has scale 1, so size 5 gives 2.
    ex.Scale = dFrom128(CString(line), 40) / 2.5;
    PARTS_HEADER(line, e);
    point.ColorNo = static_cast<std::uint16_t>(TranslateElemColorNo(static_cast<int>(e.attr.LineColor)));
    point.Style = static_cast<std::uint8_t>(GetPointStyleFromZuCad(kind));
    CZuCvPointRec rec;
    rec.InitZuCvRecord();
    rec.SetLayNo(m_nLayerNo[2]);
    rec.SetSheetNo(m_nSheetNo);
    rec.SetPointAttr(&point);
    rec.SetZuCvPointData(&ex);
    rec.SetDtPoint(&at);
    rec.SetZuCvFillElem(e.attr.Fill);
    if (e.attr.Fill != 0) rec.SetZuCvFillNo(FillNo(e.attr));
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
    return 0;
}

int CZuCvDrawPartsConverter::GetNumberAttr(const char* line, const char* fontName, PartsNumberAttr* attr) {
    if (attr == nullptr) return 0;
    // Here the text height and colour come first and the outline and fill after them, so
    // GetElemAttr cannot read this line. There are no tip fields, and the tips are set to none.
    attr->Height = std::fabs(static_cast<double>(Num(line, 1)));
    attr->TextColor = static_cast<std::uint32_t>(Num(line, 6));
    attr->Elem.Pen = Dec(line, 11, 2);
    attr->Elem.LineColor = static_cast<std::uint32_t>(Num(line, 13));
    attr->Elem.LineKind = Dec(line, 18, 1);
    attr->Elem.Fill = Dec(line, 19, 2);
    attr->Elem.FillColor = static_cast<std::uint32_t>(Num(line, 21));
    attr->Elem.FillStyle = Dec(line, 26, 1);
    attr->Elem.StartTip = attr->Elem.EndTip = 0;
    attr->Elem.Tip = {3.04, 3.04, 3.04, 3.04, 9.46};
    std::memset(attr->FaceName, 0, sizeof attr->FaceName);
    std::strncpy(attr->FaceName, fontName != nullptr ? fontName : "", sizeof attr->FaceName - 1);
    return 1;
}

int CZuCvDrawPartsConverter::DrawNumberData(const char* line, const char* fontName, const char* text,
                                            int* /*dtbNo*/, int* /*recNo*/) {
    PartsNumberAttr attr{};
    GetNumberAttr(line, fontName, &attr);
    LinAttr lin{};
    GetLinAttr(&attr.Elem, &lin);
    ZuCvNumberAttr data{};
    data.Type = Length(line) >= 42 ? Num(line, 37) : 0;
    data.Attr = lin;
    CZuCvNumberRec rec;
    rec.InitZuCvRecord();
    ChrInfo info{};
    DPoint unused{};
    int style = 0;
    // Fetches the initial character data of the new record, so that the values this line does not
    // supply stay as InitZuCvRecord left them.
    rec.GetDtChar(&unused, &info, &style);
    info.Height = std::fabs(attr.Height * 0.1);
    info.Attr.ColorNo = static_cast<std::uint16_t>(TranslateElemColorNo(static_cast<int>(attr.TextColor)));
    info.Attr.FontNo = static_cast<std::uint8_t>(FontNo(GetFig(), attr.FaceName));
    const char* s = text != nullptr ? text : "";
    // The width depends on height, type and text, so all three must be known by now.
    info.Width = rec.GetFontWidth(info.Height, data.Type, s);
    const CString l(line);
    const DPoint base{dFrom128(l, 27), m_Area.Height() - dFrom128(l, 32)};
    rec.SetLayNo(m_nLayerNo[1]);
    rec.SetSheetNo(m_nSheetNo);
    rec.SetDtCharString(s);
    rec.SetDtChar(&base, &info, 0);
    rec.SetZuCvNumberData(&data);
    rec.SetZuCvFillElem(attr.Elem.Fill);
    if (attr.Elem.Fill != 0) rec.SetZuCvFillNo(FillNo(attr.Elem));
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
    return 2;
}

int CZuCvDrawPartsConverter::DrawCrossData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    PARTS_HEADER(line, e);
    PntAttr point{};
    point.Pen = static_cast<std::uint8_t>(e.attr.Pen);
    point.ColorNo = static_cast<std::uint16_t>(TranslateElemColorNo(static_cast<int>(e.attr.LineColor)));
    // The same style that GetPointStyleFromZuCad gives for kind 13; a cross has no kind field of
    // its own.
    point.Style = 23;
    const DPoint at{dFrom128X(line, 30), dFrom128Y(line, 35)};
    ZuCvExPntAttr ex{};
    ex.Angle = 0.0;
    ex.Scale = 1.0;
    CZuCvPointRec rec;
    rec.InitZuCvRecord();
    rec.SetDtPoint(&at);
    rec.SetPointAttr(&point);
    rec.SetLayNo(m_nLayerNo[2]);
    rec.SetSheetNo(m_nSheetNo);
    rec.SetZuCvPointData(&ex);
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
    return 0;
}

int CZuCvDrawPartsConverter::DrawPartsData(const char* line, const char* fileName, int* /*dtbNo*/,
                                           int* /*recNo*/) {
    const CString s(line);
    // Two opposite corners of the box. Width and height are taken without sign, while the position
    // comes from the first corner, with y turned to the drawing's upward direction.
    const double x1 = dFrom128(s, 1), y1 = dFrom128(s, 6), x2 = dFrom128(s, 11), y2 = dFrom128(s, 16);
    const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    const double top = m_Area.Height() - y1;
    CQoPathString name(fileName != nullptr ? fileName : "");
    name.FileString();
    const CString path = m_strPartsFolder + name.GetFname(1);
    _PictureParam param{};
    param.LayNo = m_nLayerNo[4];
    param.Pos = {x1, top};
    param.Width = w;
    param.Height = h;
    param.Flags = 0x20000;
    CQoPicture picture;
    picture.SetParam(&param);
    // A result of 0 means that the picture was loaded, and it is written to the part's sheet.
    // Whatever does not load as a picture is tried as a drawing.
    if (picture.Load(path, 1, 1) == 0) {
        CZuCvSheet* sheet = ZuCvSheetCtrl(GetFig())->GetSheet(m_nPartSheetNo);
        if (sheet == nullptr) return -1;
        picture.Write(GetFig()->GetDtbCtrl(), sheet->GetDtbNo(), 1);
        return 1;
    }
    return DrawPartsDrawing(path, param, w, h);
}

int CZuCvDrawPartsConverter::DrawPartsDrawing(const CString& path, const _PictureParam& param, double w, double h) {
    // A drawing is never placed inside itself, however it is named, nor inside a drawing
    // it places; and the nesting of distinct files stays shallow enough for the stack.
    // The outermost drawing heads the chain; each nested one was put there by its parent.
    std::optional<PlacingGuard> outermost;
    // An empty chain means that no part is being read on this thread, so this converter's own file
    // becomes the head. The optional keeps that entry until the function returns.
    if (t_placing.empty()) outermost.emplace(RealPath(m_strFilePath));
    const std::string real = RealPath(path);
    // The head is not nested, so the limit allows kMaxPartsDepth parts below it. If A places B, a
    // reference in B to A or to B is refused, while one to C is followed.
    if (t_placing.size() > static_cast<std::size_t>(kMaxPartsDepth) ||
        std::find(t_placing.begin(), t_placing.end(), real) != t_placing.end())
        return -1;
    // The registered converter's state belongs to the load that is walking its lines: a
    // part is read by a converter object of its own.
    CQoConverter* registered = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, path);
    if (registered == nullptr) return -1;
    std::unique_ptr<CObject> fresh(registered->GetRuntimeClass()->CreateObject());
    auto* converter = dynamic_cast<CQoConverter*>(fresh.get());
    if (converter == nullptr) return -1;
    std::unique_ptr<CQoFig> part(new CZuCvFig(-1));
    CZuCvFig* partFig = ZuCvFig(part.get());
    if (partFig == nullptr) return -1;
    {
        // The chain needs the part just while its lines are read, since that is when its own parts
        // are placed. Once it is off, the same file may be placed again beside this one.
        const PlacingGuard placing(real);
        if (!LoadPart(path, part.get(), converter)) return -1;
    }
    partFig->CollectSheetData();
    CStringList names(10);
    CZuCvCadUtils::GetAllProcsStringList(names);
    // The frame's processor is taken out of the list, so Resolve is not asked to handle frames.
    if (POSITION at = names.Find("CZuCvFrameEntityProc"); at != nullptr) names.RemoveAt(at);
    CZuCvConverter::Resolve(partFig, &names);
    GetZuCvElemConvManager()->SetData(part.get(), nullptr, nullptr);
    GetZuCvElemConvManager()->DoConvert();
    CZuCvSheetCtrl* partSheets = ZuCvSheetCtrl(part.get());
    // The factor is taken from every record of the part, those on hidden layers too; the
    // centre from what its sheets show.
    DRect b{};
    if (part->GetDtbCtrl()->GetMaxRect(&b, 0, 1, 0, nullptr, nullptr) == 0) return -1;
    const double bw = b.Max.x - b.Min.x, bh = b.Max.y - b.Min.y;
    // An extent without width or height would divide by zero below.
    if (ZERO(bw) != 0 || ZERO(bh) != 0) return -1;
    const double fx = w / bw, fy = h / bh;
    // The smaller factor, so that the part fits in both directions and keeps its proportions. A
    // part of 200 by 200 in a box of 100 by 50 has 0.5 and 0.25; 0.25 is used and it covers 50 by
    // 50.
    const double f = ZEROOVER(fx - fy) == 0 || fx < fy ? fx : fy;

    CZuCvFig* fig = ZuCvFigure();
    CZuCvGrpNodeRec node;
    node.InitZuCvRecord();
    node.SetDtGroupNode(TrevaneString(10308));
    node.SetLayNo(0xFFFF);
    node.SetSheetNo(m_nPartSheetNo);
    // The node is written first because opening it needs its record number. The copy below must
    // run between begin and end to land inside the group.
    const long nodeNo = fig->GetZuCvDtbCtrl()->Write(node);
    const int opened = fig->GetZuCvDtbCtrl()->ZuCvNodeBegin(m_nPartSheetNo, static_cast<std::uint32_t>(nodeNo));
    DRect shown = b;
    if (partSheets->GetMaxRect(&shown, nullptr) == 0) shown = b;
    const DPoint c{(shown.Min.x + shown.Max.x) / 2, (shown.Min.y + shown.Max.y) / 2};
    // The centre of the box: position (10, 280) with a box of 100 by 50 gives (60, 255). The zoom
    // leaves c in place, so the middle of what is shown ends up there, whatever the factor.
    const DPoint t{param.Pos.x + w / 2, param.Pos.y - h / 2};
    CZuCvSheet* target = ZuCvSheetCtrl(fig)->GetSheet(m_nPartSheetNo);
    CZuCvProcCtrl proc;
    proc.SetData(part.get(), partSheets->GetLayoutPaper(), nullptr, 0, 0);
    proc.SetPrll(c, t);
    const DPoint factors{f, f};
    proc.SetZoom(c, &factors, 1);
    proc.CopyLook(fig, target, target, 1);
    fig->GetZuCvDtbCtrl()->ZuCvNodeEnd(m_nPartSheetNo, opened);
    return 1;
}

int CZuCvDrawPartsConverter::DrawFrameData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    const CString s(line);
    // The kernel reads the four values as the frame's distances from the area's sides.
    ZuCvFrameLineData frame{};
    frame.Version = 10001;
    frame.Left = dFrom128(s, 30);
    frame.Right = dFrom128(s, 40);
    frame.Top = dFrom128(s, 55);
    frame.Bottom = dFrom128(s, 35);
    frame.FrameSet = 1;
    frame.Draw = 1;
    CZuCvFig* fig = ZuCvFigure();
    // The distances are set before the frame record is asked for. That record is then changed with
    // Update, unlike the other drawers' records, which are new and go through Write.
    fig->GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->SetFrameInfo(&frame);
    CZuCvFrameRec rec;
    if (fig->GetFrameRecordEx(&rec, 1) == 0) return -1;
    rec.SetColorNo(TranslateElemColorNo(0));
    rec.SetPen(CZuCvCadUtils::GetPenNoNearWidth(fig, 0.0f));
    rec.SetLayNo(m_nLayerNo[5]);
    fig->GetDtbCtrl()->Update(rec);
    return 0;
}
