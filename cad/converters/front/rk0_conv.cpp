/*
 * Imports a drawing kept in three text files with one base name: .RK0 holds the note and the size,
 * .RK1 the element lines and .RK2 the group lines passed to DrawGData. GetDataType turns a line's
 * first letter into a kind, and DrawInvalidElem sends that kind to a Draw method, which reads
 * fixed columns, translates them into record attributes and writes a record to the figure's
 * database. m_Lines has to be filled before elements are drawn, since lines and texts fetch their
 * continuation lines from it by index. The records share the sheet number and layer numbers held
 * in the converter.
 */
#include "cad/converters/front/rk0_conv.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/converters/front/trevane_strings.h"
#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CZuCvRk0Converter, CZuCvBaseConverter)

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

double Atan2Degrees(double y, double x) { return std::atan2(y, x) * kDegreesPerRadian; }

// Replaces the extension: "plan.RK0" with ".RK1" gives "plan.RK1".
CString WithExt(const char* path, const char* ext) {
    CQoPathString name(path);
    name.SetExt(ext);
    return CString(name);
}

// An arc's tips run the other way round once its ends are taken clockwise.
int MirroredTip(int shape) {
    switch (shape) {
        case 2: return 3;
        case 3: return 2;
        case 16: return 17;
        case 17: return 16;
        default: return shape;
    }
}

}  // namespace

const char* CZuCvRk0Converter::GetFileTypeString() { return TrevaneString(10340); }

// A null path answers 1 before any file is looked at. A real path needs the .RK0 extension in
// either case and both companion files, because DoLoad fails without them.
int CZuCvRk0Converter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    if (CQoPathString(path).GetExt().CompareNoCase(".RK0") != 0) return 0;
    return CQoPathString(WithExt(path, ".RK1")).IsFileExist() != 0 &&
                   CQoPathString(WithExt(path, ".RK2")).IsFileExist() != 0
               ? 1
               : 0;
}

int CZuCvRk0Converter::InitLoad() {
    m_Groups.RemoveAll();
    return CZuCvBaseConverter::InitLoad();
}

void CZuCvRk0Converter::InitSheetList() {
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(GetFig());
    CZuCvSheet* paper = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr;
    // Without a layout paper the sheet number stays as it was.
    if (paper != nullptr) m_nSheetNo = paper->GetSheetNo();
}

// These numbers are the kinds that DrawInvalidElem switches on, so the two must change together. A
// null line or an unknown letter gives -1.
int CZuCvRk0Converter::GetDataType(const char* line, int /*index*/) {
    if (line == nullptr) return -1;
    switch (line[0]) {
        case 'L': return 0;
        case 'C': return 1;
        case 'A': return 2;
        case 'T': return 3;
        default: return -1;
    }
}

int CZuCvRk0Converter::DrawInvalidElem(const char* line, int index, int kind, int* /*error*/) {
    switch (kind) {
        case 0: return DrawRkLine(line, index);
        case 1: return DrawRkCircle(line);
        case 2: return DrawRkArc(line);
        case 3: {
            // The first character of a continuation line is a marker and is dropped; an empty
            // line, or one with the marker alone, gives an empty string.
            const auto continuation = [&](int k) {
                const CString next = GetSLString(&m_Lines, index + k);
                return next.GetLength() > 0 ? next.Mid(1, next.GetLength() - 1) : CString();
            };
            // The line after the T line names the font and the one after that holds the text.
            return DrawRkText(line, continuation(1), continuation(2));
        }
        default: return -1;
    }
}

int CZuCvRk0Converter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* /*sync*/, LoadMode /*mode*/) {
    TrevaneResetFloatingPoint();
    if (path == nullptr || fig == nullptr) return 0;
    // The figure is set first because the steps below reach it through ZuCvFigure and GetFig.
    SetFig(fig);
    InitLoad();
    CStringList header;
    if (ReadTextLines(path, header) == 0) return 0;
    const CString note = GetSLString(&header, 0);
    const CString width = GetSLString(&header, 1);
    const CString height = GetSLString(&header, 2);
    // A size line cut short leaves the drawing without that extent rather than ending the
    // load.
    const double w = Has128(width, 0) ? dFrom128(width, 0) : 0.0;
    const double h = Has128(height, 0) ? dFrom128(height, 0) : 0.0;
    SetArea(CDtRect(0, 0, w, h));
    const CString name = CQoPathString(path).GetFname(0);
    ZuCvFigure()->SetSummaryName(name);
    fig->GetFigInt()->SetFigInfoString("Name", name);
    fig->GetFigInt()->SetFigInfoString("Note[1]", note);
    const DRect area{{0, 0}, {w, h}};
    fig->GetFigInt()->SetArea(&area, 1);
    const DPoint origin{0, 0};
    fig->GetFigInt()->SetOrgPoint(&origin, -1);
    if (fig->GetViewCtrl() != nullptr) fig->GetViewCtrl()->ResetArea(-2, nullptr, 1);
    // A companion file that cannot be read ends the load with 0, though the figure already has its
    // name, note and area by then.
    if (ReadTextLines(WithExt(path, ".RK1"), m_Lines) == 0) return 0;
    if (ReadTextLines(WithExt(path, ".RK2"), m_Groups) == 0) return 0;
    DrawGData(m_Groups);
    return 1;
}

// ---- attributes ----

// The attribute fields that the element forms share, from pos: pen (2 digits), line
// colour, line kind (1 digit), fill (2 digits), fill colour, fill style digit; with tips
// then the tip bits, size, angle and form, the first two bits being the start's or the
// end's. 0 for line kind 6 when that draws nothing, read no further.
int CZuCvRk0Converter::ReadElemFields(const char* line, int pos, PartsElemAttr* attr, bool kindSixDrawsNothing,
                                      TipOrder tips) {
    // Offsets count from pos. For a line element, pos 26 puts the pen at 26-27, the colour at 28,
    // the line kind at 33, the fill at 34-35, the fill colour at 36, the style at 41, the tip bits
    // at 42, the size at 43-44, the angle at 45-46 and the form at 47-48.
    attr->Pen = Dec(line, pos, 2);
    attr->LineColor = static_cast<std::uint32_t>(Num(line, pos + 2));
    attr->LineKind = Dec(line, pos + 7, 1);
    if (kindSixDrawsNothing && attr->LineKind == 6) return 0;
    attr->Fill = Dec(line, pos + 8, 2);
    attr->FillColor = static_cast<std::uint32_t>(Num(line, pos + 10));
    // Stored one lower than the digit; GetRkLinAttr and SetFill add the one back before looking up
    // the style.
    attr->FillStyle = Dec(line, pos + 15, 1) - 1;
    if (tips == TipOrder::None) return 1;
    const int bits = Hex(line, pos + 16, 1);
    // The two digits count tenths: 25 at a zoom of 1 gives a size of 2.5.
    const double size = Dec(line, pos + 17, 2) * m_Zoom.x * 0.1;
    attr->Tip = {size, size, size, size, static_cast<double>(Dec(line, pos + 19, 2))};
    const int form = Dec(line, pos + 21, 2);
    const auto first = static_cast<std::uint8_t>(GetArrowStyle(bits, form));
    // The shift brings the upper two bits down for the other tip: the digit 8 passes 2 here.
    const auto second = static_cast<std::uint8_t>(GetArrowStyle(bits >> 2, form));
    attr->StartTip = tips == TipOrder::StartFirst ? first : second;
    attr->EndTip = tips == TipOrder::StartFirst ? second : first;
    return 1;
}

int CZuCvRk0Converter::GetRkLineAttr(const char* line, PartsElemAttr* attr) {
    // The attributes follow the coordinates, five columns each after the letter. A line has four
    // and a point count, so they start at 1 + 5 * 5 = 26; a circle has three numbers and starts at
    // 16, an arc six and starts at 31.
    return attr != nullptr ? ReadElemFields(line, 26, attr, true, TipOrder::StartFirst) : 0;
}

int CZuCvRk0Converter::GetRkCircleAttr(const char* line, PartsElemAttr* attr) {
    return attr != nullptr ? ReadElemFields(line, 16, attr, false, TipOrder::None) : 0;
}

int CZuCvRk0Converter::GetRkArcAttr(const char* line, PartsElemAttr* attr) {
    return attr != nullptr ? ReadElemFields(line, 31, attr, false, TipOrder::EndFirst) : 0;
}

int CZuCvRk0Converter::GetRkLinAttr(const PartsElemAttr* attr, LinAttr* lin) {
    if (attr == nullptr || lin == nullptr) return 0;
    // The pen number becomes a width in steps of 0.09, so 3 looks for a pen near 0.27.
    lin->Pen = static_cast<std::uint8_t>(
        CZuCvCadUtils::GetPenNoNearWidth(GetFig(), static_cast<float>(attr->Pen * 0.09)));
    lin->ColorNo = static_cast<std::uint16_t>(TranslateElemColorNo(static_cast<int>(attr->LineColor)));
    lin->Style = static_cast<std::uint8_t>(GetLineStyleNo(attr->LineKind));
    lin->Tips = attr->StartTip;
    lin->Tipe = attr->EndTip;
    const int style = attr->Fill != 0 ? GetQoFillStyle(attr->FillStyle + 1) : GetQoFillStyle(0);
    const int colour = TranslateElemColorNo(attr->Fill != 0 ? static_cast<int>(attr->FillColor) : 0);
    // The style takes the top four bits and the colour the low twelve: style 2 with colour 5 gives
    // 0x2005.
    lin->FillNo = static_cast<std::uint16_t>((style << 12) | (colour & 0xFFF));
    return 1;
}

void CZuCvRk0Converter::SetFill(CZuCvRecord& rec, const PartsElemAttr& attr) {
    rec.SetZuCvFillElem(attr.Fill);
    // Without a fill only the flag is set, and no fill number is written here.
    if (attr.Fill == 0) return;
    const int style = (GetQoFillStyle(attr.FillStyle + 1) << 12) & 0xFFFF;
    rec.SetZuCvFillNo(style | (TranslateElemColorNo(static_cast<int>(attr.FillColor)) & 0xFFF));
}

void CZuCvRk0Converter::Finish(CZuCvRecord& rec, const PartsElemAttr& attr, const LinAttr& lin, bool tips) {
    // The record gets pointers to local copies, so the caller's const attributes cannot be altered
    // through them.
    LinAttr copy = lin;
    rec.SetLineAttr(&copy);
    rec.SetLayNo(m_nLayerNo[0]);
    rec.SetSheetNo(m_nSheetNo);
    if (tips) {
        _ZuCvTipInfo tip = attr.Tip;
        rec.SetZuCvTipInfo(&tip);
    }
}

// ---- elements ----

void CZuCvRk0Converter::WriteLine(const DPoint& from, const DPoint& to, const PartsElemAttr& attr, const LinAttr& lin) {
    const CDtLine segment(&from, &to);
    CZuCvLineRec rec;
    rec.InitZuCvRecord();
    rec.SetDtLine(&segment);
    Finish(rec, attr, lin, true);
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
}

int CZuCvRk0Converter::DrawRkLine(const char* line, int index) {
    PartsElemAttr attr{};
    // A 0 here means line kind 6, which is skipped without being an error.
    if (GetRkLineAttr(line, &attr) == 0) return 0;
    LinAttr lin{};
    GetRkLinAttr(&attr, &lin);
    const int m = Num(line, 21);
    // Each further point is a continuation line: a count below 0 or beyond the lines that
    // follow is a damaged line.
    if (m < 0 || index + m >= m_Lines.GetCount()) return -1;
    std::vector<DPoint> points{{dFrom128X(line, 1), dFrom128Y(line, 6)}, {dFrom128X(line, 11), dFrom128Y(line, 16)}};
    POSITION at = m_Lines.FindIndex(index);
    if (at == nullptr) return -1;
    // Steps over the element's own line, so the loop starts at the first continuation line.
    m_Lines.GetNext(at);
    for (int k = 1; k <= m && at != nullptr; ++k) {
        const CString next = m_Lines.GetNext(at);
        points.push_back({dFrom128X(next, 1), dFrom128Y(next, 6)});
    }
    CZuCvDtbCtrl* db = ZuCvFigure()->GetZuCvDtbCtrl();
    // The count covers points beyond the first two: m = 2 makes a polyline of four points, while m
    // = 0 leaves a plain segment, which gets no SetFill.
    if (m > 0) {
        const CDtPolyLine poly(points.data(), static_cast<int>(points.size()), 0);
        CZuCvPolylineRec rec;
        rec.InitZuCvRecord();
        rec.SetDtPolyLine(poly, nullptr);
        Finish(rec, attr, lin, true);
        SetFill(rec, attr);
        db->Write(rec);
    } else {
        WriteLine(points[0], points[1], attr, lin);
    }
    return 0;
}

int CZuCvRk0Converter::DrawRkCircle(const char* line) {
    PartsElemAttr attr{};
    GetRkCircleAttr(line, &attr);
    LinAttr lin{};
    GetRkLinAttr(&attr, &lin);
    const DPoint centre{dFrom128X(line, 1), dFrom128Y(line, 6)};
    // The radius is a length, so it is scaled by the zoom alone, unlike the centre, which goes
    // through the coordinate conversions.
    const double r = dFrom128(CString(line), 11) * m_Zoom.x;
    const CDtArc circle(&centre, r, 0.0, 0.0, 1, 0);
    CZuCvArcRec rec;
    rec.InitZuCvRecord();
    rec.SetDtArc(&circle);
    Finish(rec, attr, lin, false);
    SetFill(rec, attr);
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
    return 0;
}

int CZuCvRk0Converter::DrawRkArc(const char* line) {
    PartsElemAttr attr{};
    GetRkArcAttr(line, &attr);
    LinAttr lin{};
    GetRkLinAttr(&attr, &lin);
    DPoint p1{dFrom128X(line, 1), dFrom128Y(line, 6)};
    DPoint p2{dFrom128X(line, 11), dFrom128Y(line, 16)};
    const DPoint p3{dFrom128X(line, 21), dFrom128Y(line, 26)};
    CZuCvDtbCtrl* db = ZuCvFigure()->GetZuCvDtbCtrl();
    DPoint c{};
    double r = 0.0;
    int right = 0;
    // The tips are mirrored further down, so a straight line keeps them as they were read.
    if (ExMt_Arc(&p1, &p2, &p3, &c, &r, &right) == 0) {
        // Three points on one line: the straight line between the ends.
        WriteLine(p1, p2, attr, lin);
        return 0;
    }
    // The swap comes before the angles are taken, so a1 and a2 belong to the ends in their new
    // order.
    if (right == 1) std::swap(p1, p2);
    double a1 = Atan2Degrees(p1.y - c.y, p1.x - c.x);
    double a2 = Atan2Degrees(p2.y - c.y, p2.x - c.x);
    // atan2 gives -180 to 180 degrees; adding a turn brings -90 to 270, so both angles lie from 0
    // up to 360.
    if (a1 < 0) a1 += 360.0;
    if (a2 < 0) a2 += 360.0;
    const CDtArc arc(&c, r, a1, a2, 0, 1);
    lin.Tips = static_cast<std::uint8_t>(MirroredTip(lin.Tips));
    lin.Tipe = static_cast<std::uint8_t>(MirroredTip(lin.Tipe));
    CZuCvArcRec rec;
    rec.InitZuCvRecord();
    rec.SetDtArc(&arc);
    Finish(rec, attr, lin, true);
    SetFill(rec, attr);
    db->Write(rec);
    return 0;
}

int CZuCvRk0Converter::GetRkCharAttr(const char* line, const char* fontName, PartsCharAttr* attr) {
    if (attr == nullptr) return 0;
    const DPoint p1{dFrom128X(line, 1), dFrom128Y(line, 6)};
    const DPoint p2{dFrom128X(line, 11), dFrom128Y(line, 16)};
    // The second point only gives the direction: from (0, 0) to (0, 10) the text stands at 90
    // degrees. Two equal points give 0.
    attr->Angle = static_cast<float>(Atan2Degrees(p2.y - p1.y, p2.x - p1.x));
    attr->Color = static_cast<std::uint32_t>(Num(line, 31));
    attr->Height = static_cast<float>(std::fabs(dFrom128(CString(line), 26)));
    // At most size - 1 bytes are copied and a longer name gets no terminator from strncpy, so the
    // caller must pass a zeroed attr, as DrawRkText does.
    std::strncpy(attr->FaceName, fontName != nullptr ? fontName : "", sizeof attr->FaceName - 1);
    return 1;
}

int CZuCvRk0Converter::GetRkChrInfo(const PartsCharAttr* attr, ChrInfo* info) {
    if (attr == nullptr || info == nullptr) return 0;
    info->Attr.ColorNo = static_cast<std::uint16_t>(TranslateElemColorNo(static_cast<int>(attr->Color)));
    CQoFontStyle style;
    SetDefaultFontStyle(style);
    style.SetFaceName(attr->FaceName);
    info->Attr.FontNo = static_cast<std::uint8_t>(CZuCvCadUtils::GetFontNo(GetFig(), style, 1));
    info->Height = static_cast<float>(std::fabs(attr->Height));
    // The format's text line gives only a height here, so the width is taken as half of it: 5
    // gives 2.5.
    info->Width = static_cast<float>(info->Height * 0.5);
    info->Slope = attr->Angle;
    return 1;
}

int CZuCvRk0Converter::DrawRkText(const char* line, const char* fontName, const char* text) {
    // Bit 0 of m_nOption leaves texts out of the import; such a text gives -1, just as an empty
    // one does.
    if ((m_nOption & 1) != 0) return -1;
    if (text == nullptr || text[0] == '\0') return -1;
    PartsCharAttr attr{};
    GetRkCharAttr(line, fontName, &attr);
    ChrInfo info{};
    GetRkChrInfo(&attr, &info);
    const DPoint base{dFrom128X(line, 1), dFrom128Y(line, 6)};
    CZuCvCharRec rec;
    rec.InitZuCvRecord();
    rec.SetFig(GetFig());
    // Texts go to the second layer number, while Finish puts the other elements on the first.
    rec.SetLayNo(m_nLayerNo[1]);
    rec.SetSheetNo(m_nSheetNo);
    rec.SetDtCharString(text);
    // The qualified name calls the base record's SetDtChar directly, past any version in a derived
    // record.
    rec.CQoDtbRecord::SetDtChar(&base, &info, 0);
    ZuCvFigure()->GetZuCvDtbCtrl()->Write(rec);
    return 2;
}
