/*
 * Keeps, arranges and measures text records and breaks a text up into drawn elements. The methods
 * read the kernel's text data into local copies, compute on those and write back only at the end.
 * The width arrangement passes through a temporary CZuCvCharCtrl, which needs its text, string and
 * offset settings before its GetDtChar is called. Control points and anchors start from the
 * unrotated box and turn it about the base point. TextToVector lets the font code produce
 * elements, sends them through VectorWriter into an open group node, and deletes the text as its
 * last step.
 */
#include "cad/converters/records/zucv_char_rec.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_char_utils.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_elem_records.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

// --- the control object ---------------------------------------------------------------

void CZuCvCharCtrl::SetDtChar(const DPoint& base, const ChrInfo& info) {
    m_base = base;
    m_info = info;
}

// Null is kept as an empty string, which GetDtChar then refuses like any missing text.
void CZuCvCharCtrl::SetDtCharString(const char* text) { m_text = text != nullptr ? text : ""; }

void CZuCvCharCtrl::SetOffsetAttr(int alignment, int mode, double width) {
    m_alignment = alignment;
    m_mode = mode;
    m_width = width;
}

// Writes *base and *info only on success, so the caller's values survive a return of 0.
int CZuCvCharCtrl::GetDtChar(CQoFig* fig, DPoint* base, ChrInfo* info, const ArrangeParam* place) {
    if (m_text.empty() || base == nullptr || info == nullptr) return 0;
    // A height of 5 with width 0 gives 2.5. The result goes into m_info itself, so it stays for
    // later calls even when no placement is found below.
    if (m_info.Width <= 0) m_info.Width = m_info.Height * 0.5;
    ArrangeParam active{};
    // The fallback depends on the figure: a null fig, a figure without an active sheet, or a sheet
    // that yields no placement ends the call with 0.
    if (place == nullptr) {
        CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
        CZuCvSheet* sheet = sheets != nullptr ? sheets->GetActiveSheet() : nullptr;
        if (sheet == nullptr || !sheet->CQoDtb::GetArrangeParam(&active)) return 0;
        place = &active;
    }
    // The arrangement works on copies, so m_base and m_info keep the unarranged position and a
    // repeated call does not add one offset to another.
    DPoint b = m_base;
    ChrInfo i = m_info;
    CZuCvCadUtils::GetTextWidOffset(fig, m_alignment, m_mode, m_width, b, i, m_text.c_str(), *place);
    *base = b;
    *info = i;
    return 1;
}

// --- the record -----------------------------------------------------------------------

int CZuCvCharRec::IsZuCvCharRec() const { return carrowby::HasRecEntityProc(*this, kZuCvCharEntityProc); }

int CZuCvCharRec::SetInitRecData() { return SetInitRecData(*this); }
// The zero byte is stored under the same entity name that IsZuCvCharRec looks for, so the two must
// keep using one constant.
int CZuCvCharRec::SetInitRecData(CZuCvRecord& rec) {
    static constexpr ZuCvStoredName kName{kZuCvCharEntityProc};
    return carrowby::InitElementData(rec, kName, std::uint8_t{0}, ZUCV_DTYPE_CHAR);
}

int CZuCvCharRec::InitZuCvRecord() { return carrowby::InitElementRecord(*this, kEtypeChar); }

// Reads the text, lets a CZuCvCharCtrl arrange it and stores the new base and information with the
// style just read. SetDtChar is reached only after every refusal, so a return of 0 leaves the
// record as it was.
int CZuCvCharRec::SetOffsetAttr(int alignment, int mode, double width, const ArrangeParam* place) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    CString text;
    if (!IsCharType() || !GetDtChar(&base, &info, &style) || !GetDtCharString(text) || text.IsEmpty()) return 0;
    CZuCvCharCtrl ctrl;
    ctrl.SetDtChar(base, info);
    ctrl.SetDtCharString(text.GetString());
    ctrl.SetOffsetAttr(alignment, mode, width);
    if (!ctrl.GetDtChar(GetFig(), &base, &info, place)) return 0;
    SetDtChar(&base, &info, style);
    return 1;
}

int CZuCvCharRec::GetZuCvCharMaxRect(DRect* rect, int mode) {
    return rect != nullptr ? CZuCvCharUtils::GetZuCvCharMaxRect(this, rect, mode) : 0;
}

namespace {

// Rotates p about c, counter-clockwise for positive degrees when y points up: (1, 0) about the
// origin by 90 gives (0, 1).
DPoint TurnedAbout(DPoint p, DPoint c, double degrees) {
    const double cs = cosd(degrees), sn = sind(degrees);
    return {c.x + (p.x - c.x) * cs - (p.y - c.y) * sn, c.y + (p.x - c.x) * sn + (p.y - c.y) * cs};
}

}  // namespace

// The caller's array must have room for five points; on a return of 0 nothing is written to it.
int CZuCvCharRec::GetControlPoints(DPoint* points) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    if (points == nullptr || !GetDtChar(&base, &info, &style)) return 0;
    CString text;
    DRect box{};
    // The mode 0 box leaves out the slope, so the turn is applied here, once. With base (10, 20)
    // and slope 90, a corner at (14, 20) moves to (10, 24).
    if (IsCharType() && GetDtCharString(text) && !text.IsEmpty() && GetZuCvCharMaxRect(&box, 0)) {
        const DPoint corners[4] = {{box.Min.x, box.Min.y}, {box.Min.x, box.Max.y}, {box.Max.x, box.Max.y}, {box.Max.x, box.Min.y}};
        for (int i = 0; i < 4; ++i) points[i] = TurnedAbout(corners[i], base, info.Slope);
    } else {
        // An unobtainable box is treated like an empty string: the array is filled all the same,
        // so that a result of 5 always stands for five usable points.
        for (int i = 0; i < 4; ++i) points[i] = base;
    }
    points[4] = base;
    return 5;
}

int CZuCvCharRec::GetControlPointsEx(DPoint* points, DPoint scale, DPoint origin, double angle) {
    return CZuCvCharUtils::GetControlPointsEx(this, scale, origin, angle, points);
}

int CZuCvCharRec::GetControlPointsExPaper(DPoint* points, DPoint scale, DPoint origin, double angle) {
    return CZuCvCharUtils::GetControlPointsExPaper(this, scale, origin, angle, points);
}

// Picks the grid point on the unrotated box, moves it out by the line space, divides the zoom out
// around the base, then turns it on the layout and maps it back to the sheet.
int CZuCvCharRec::GetLookBasePoint(DPoint* anchor, int vertical, int horizontal, const ArrangeParam* place,
                                   int lineSpace) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    DRect box{};
    // The positions index the three-entry arrays below, so they are checked before use.
    if (anchor == nullptr || vertical < 0 || vertical > 2 || horizontal < 0 || horizontal > 2) return 0;
    if (!GetDtChar(&base, &info, &style) || !GetZuCvCharMaxRect(&box, 0)) return 0;
    const double xs[3] = {box.Min.x, (box.Min.x + box.Max.x) / 2, box.Max.x};
    const double ys[3] = {box.Min.y, (box.Min.y + box.Max.y) / 2, box.Max.y};
    DPoint a{xs[horizontal], ys[vertical]};
    if (lineSpace) {
        // Vertical writing applies the line space to the left and right edges, other text to the
        // bottom and top; middle positions stay put. For horizontal text with line space 1.5,
        // position (0, 2) drops by 1.5 and keeps the right edge's x.
        if (info.Attr.Option != 0) {  // written vertically
            if (horizontal == 0) a.x -= info.LineSpace;
            if (horizontal == 2) a.x += info.LineSpace;
        } else {
            if (vertical == 0) a.y -= info.LineSpace;
            if (vertical == 2) a.y += info.LineSpace;
        }
    }
    ArrangeParam identity{};
    identity.Zoom = {1, 1};
    const ArrangeParam& p = place != nullptr ? *place : identity;
    // A zero zoom counts as 1, separately for each axis, because the next step divides by it.
    const DPoint zoom{p.Zoom.x != 0 ? p.Zoom.x : 1, p.Zoom.y != 0 ? p.Zoom.y : 1};
    // Only the distance from the base is divided: with base x 10 and zoom 2, a box edge at 18
    // becomes 14.
    a = {base.x + (a.x - base.x) / zoom.x, base.y + (a.y - base.y) / zoom.y};
    const DPoint baseOnLayout = GetScaleToLayoutPoint(base, zoom, p.Pos, p.Angle);
    // The turn is made in layout coordinates. Under unequal zooms a rotation made directly on the
    // sheet would skew the text's shape.
    const DPoint onLayout = TurnedAbout(GetScaleToLayoutPoint(a, zoom, p.Pos, p.Angle), baseOnLayout, info.Slope);
    *anchor = GetLayoutToScalePoint(onLayout, zoom, p.Pos, p.Angle);
    return 1;
}

// --- text to vectors ------------------------------------------------------------------

namespace {

// Turns font elements into converter records that share one layer, sheet, line attribute and point
// attribute. It does not own ctrl, and the records land in whichever node the caller has opened
// there.
struct VectorWriter {
    CZuCvDtbCtrl* ctrl;
    int layer;
    int sheetNo;
    LinAttr line;
    PntAttr point;
    DPoint base;
    DPoint scale;  // of the sheet

    // Keeps the base fixed and divides the distance from it by the sheet scale: with base x 10 and
    // scale 0.5, x 14 becomes 18. Neither scale component may be zero, which TextToVector sees to.
    DPoint Zoomed(DPoint p) const { return {base.x + (p.x - base.x) / scale.x, base.y + (p.y - base.y) / scale.y}; }

    // Every new record starts as a fresh converter record of its kind.
    template <class Rec, class Fill>
    void Write(Fill fill) const {
        Rec rec;
        rec.InitZuCvRecord();
        fill(rec);
        // Layer and sheet are set after fill, so nothing fill does can move a stroke off the
        // text's layer or sheet.
        rec.SetLayNo(layer);
        rec.CZuCvRecord::SetSheetNo(sheetNo);
        ctrl->Write(rec);
    }
    // For elements drawn with a line attribute; points go straight to Write because they carry a
    // point attribute instead.
    template <class Rec, class Fill>
    void WriteLined(Fill fill) const {
        Write<Rec>([&](Rec& rec) {
            fill(rec);
            rec.SetLineAttr(&line);
            _ZuCvTipInfo none{};
            rec.SetZuCvTipInfo(&none);
        });
    }
    // Takes the points by value because they are zoomed in place. The head only points into this
    // vector, which outlives the write.
    void Polyline(std::vector<DPoint> points, std::uint16_t condition) const {
        for (DPoint& p : points) p = Zoomed(p);
        DtPolyLine head{static_cast<std::int32_t>(points.size()), points.data(), condition};
        WriteLined<CZuCvPolylineRec>([&](CZuCvPolylineRec& rec) { rec.SetDtPolyLine(&head); });
    }
    // Writes the element at *index and moves the index past it.
    void Element(const DtElement* elements, int* index) const {
        const DtElement& e = elements[*index];
        // False where the index has moved past the element already (a polyline).
        const bool step = VisitDtElem(
            e,
            DtElemCases{
                [&](const DPoint& at) {
                    const DPoint p = Zoomed(at);
                    Write<CZuCvPointRec>([&](CZuCvPointRec& rec) {
                        rec.SetDtPoint(&p);
                        rec.SetPointAttr(&point);
                    });
                    return true;
                },
                [&](const DtLine& line) {
                    const DtLine l{Zoomed(line.Start), Zoomed(line.End)};
                    WriteLined<CZuCvLineRec>([&](CZuCvLineRec& rec) { rec.SetDtLine(&l); });
                    return true;
                },
                [&](const DtArc& arc) {
                    // Unequal scales make a circle an ellipse, so the record kind changes with
                    // them: radius 6 under scale (2, 3) gives half-axes 3 and 2. Under equal
                    // scales the arc stays an arc.
                    if (scale.x == scale.y) {
                        const DtArc a{Zoomed(arc.Center), arc.R / scale.x, arc.As, arc.Ae,
                                      arc.Condition};
                        WriteLined<CZuCvArcRec>([&](CZuCvArcRec& rec) { rec.SetDtArc(&a); });
                    } else {
                        const DtEllipse el{
                            Zoomed(arc.Center), arc.R / scale.x, arc.R / scale.y, 0, arc.As, arc.Ae,
                            arc.Condition};
                        WriteLined<CZuCvEllipseRec>(
                            [&](CZuCvEllipseRec& rec) { rec.SetDtEllipse(&el); });
                    }
                    return true;
                },
                [&](const DRect& r) {
                    // A rectangle is stored as four corners with the closed condition, so the last
                    // edge needs no repeated first point.
                    Polyline({{r.Min.x, r.Min.y},
                              {r.Min.x, r.Max.y},
                              {r.Max.x, r.Max.y},
                              {r.Max.x, r.Min.y}},
                             kDtPolyClosed);
                    return true;
                },
                [&](const DtEllipse& ellipse) {
                    DtEllipse el = ellipse;
                    el.Center = Zoomed(el.Center);
                    el.Rl /= scale.x;
                    el.Rs /= scale.y;
                    WriteLined<CZuCvEllipseRec>(
                        [&](CZuCvEllipseRec& rec) { rec.SetDtEllipse(&el); });
                    return true;
                },
                [&](const DtPolyLine_First&) {
                    // A polyline spreads over several elements, a head with three points and
                    // followers with four, so the reader is given the whole array and the index
                    // instead of e alone.
                    CDtPolyLine poly;
                    if (CQoVFont::GetVfDataPolyLine(elements, index, &poly) &&
                        poly.GetCount() > 0) {
                        const DPoint* first = poly;
                        std::vector<DPoint> points(first, first + poly.GetCount());
                        Polyline(std::move(points), poly.GetCondition());
                    }
                    return *index <= 0;
                },
                [](const auto&) { return true; }});
        if (step) ++*index;
    }
};

}  // namespace

// Reads and checks everything, makes the font data, writes the group with its strokes, links it
// into the father and then deletes the text. Each return of 0 comes before the first stroke is
// written and before the text is deleted.
int CZuCvCharRec::TextToVector() {
    CQoFig* fig = GetFig();
    auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(GetDtbCtrl());
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    CString text;
    if (fig == nullptr || ctrl == nullptr || !IsCharType() || !GetDtChar(&base, &info, &style) || !GetDtCharString(text))
        return 0;
    const int sheetNo = GetSheetNo();
    const int dtbNo = GetDtbNo();
    const int layer = static_cast<int>(GetLayNo());
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
    CZuCvSheet* sheet = sheets != nullptr ? sheets->GetSheet(sheetNo) : nullptr;
    DPoint scale = sheet != nullptr ? sheet->GetScale(nullptr, nullptr, nullptr, nullptr) : DPoint{1, 1};
    // VectorWriter divides by both components. One zero component resets both axes to 1, unlike
    // GetLookBasePoint, which replaces only the zero axis.
    if (scale.x == 0 || scale.y == 0) scale = {1, 1};

    CQoFontStyleCtrl* styles = fig->GetFontStyleCtrl();
    const CQoFontStyle* fontStyle = styles != nullptr ? styles->GetStyle(static_cast<std::uint16_t>(info.Attr.FontNo)) : nullptr;
    const bool trueType = fontStyle != nullptr && fontStyle->IsTrueType();

    // The angle as the direction of a line of length 100, in single precision.
    const double dx = 100 * cosd(info.Slope), dy = 100 * sind(info.Slope);
    double angle = std::atan2(dy, dx) * 180.0 / M_PI;
    // atan2 answers between -180 and 180, so a slope of 270 comes back as -90 and is lifted to 270
    // again.
    if (angle < 0) angle += 360;
    info.Slope = static_cast<float>(angle);

    CString shown;
    // The strokes show the string with its keywords replaced; at a result of zero or less the
    // stored string is drawn as it stands.
    if (CQoViewCtrl::ReplaceKeyword(text.GetString(), &shown, fig, 0, 1.0) <= 0) shown = text;

    CQoRecVFont font(styles);
    std::vector<DtElement> elements;
    if (trueType) {
        // The sizes below are divided by k, so the height has to be above zero.
        if (info.Height <= 0) return 0;
        // TrueType outlines are made at height 1000 around the origin and scaled back. A height of
        // 5 gives k 0.005: a width of 4 is passed as 800, and an outline x of 500 returns as 2.5
        // plus the base x.
        const double k = info.Height / 1000.0;
        ChrInfo big = info;
        big.Height = 1000;
        big.Width = info.Width / k;
        big.Space = info.Space / k;
        big.LineSpace = info.LineSpace / k;
        const DPoint origin{0, 0};
        if (!font.MakeData(&origin, &big, shown.GetString(), 0, 0, 1)) return 0;
        elements.assign(font.RefVfData(), font.RefVfData() + font.GetVfCount());
        const auto at = [&](DPoint p) { return DPoint{p.x * k + base.x, p.y * k + base.y}; };
        // Positions and lengths are scaled while angles stay, which holds because k is the same on
        // both axes.
        for (DtElement& e : elements) {
            VisitDtElem(e, DtElemCases{[&](DPoint& p) { p = at(p); },
                                       [&](DtLine& l) {
                                           l = {at(l.Start), at(l.End)};
                                       },
                                       [&](DtArc& arc) {
                                           arc.Center = at(arc.Center);
                                           arc.R *= k;
                                       },
                                       [&](DRect& r) {
                                           r = {at(r.Min), at(r.Max)};
                                       },
                                       [&](DtEllipse& el) {
                                           el.Center = at(el.Center);
                                           el.Rl *= k;
                                           el.Rs *= k;
                                       },
                                       [&](DtPolyLine_First& head) {
                                           for (int i = 0; i < 3; ++i)
                                               head.Points[i] = at(head.Points[i]);
                                       },
                                       [&](DPoint(&points)[4]) {
                                           for (int i = 0; i < 4; ++i) points[i] = at(points[i]);
                                       },
                                       [](auto&) {}});
        }
    } else {
        // Other fonts are made at the text's own base and size, so their elements need no scaling
        // back.
        if (!font.MakeData(&base, &info, shown.GetString(), 0, 0, 0)) return 0;
        elements.assign(font.RefVfData(), font.RefVfData() + font.GetVfCount());
    }

    // The initialisers must follow the member order of VectorWriter.
    VectorWriter w{ctrl, layer, sheetNo, LinAttr{}, PntAttr{}, base, scale};
    w.line.Pen = info.Attr.Pen;
    w.line.ColorNo = info.Attr.ColorNo;
    // The fill number takes the low twelve bits of the colour number: 0x1003 gives 0x003.
    w.line.FillNo = static_cast<std::uint16_t>(info.Attr.ColorNo & 0x0FFF);
    w.point.Pen = info.Attr.Pen;
    w.point.ColorNo = info.Attr.ColorNo;
    w.point.Style = 1;

    const std::uint32_t father = GetLinkFather();
    const std::uint32_t elemNo = GetElemNo();

    // The strokes are written before the text goes: deleting the text first would take an
    // emptied father node with it.
    CZuCvGrpNodeRec node;
    node.InitZuCvRecord();
    node.SetDtGroupNode("CharVector");
    node.CZuCvRecord::SetSheetNo(sheetNo);
    const long nodeNo = ctrl->Write(node);
    if (nodeNo <= 0) return 0;
    // Records written while the node is open become its children, so the strokes need no link
    // calls of their own. The node is closed only if it was opened.
    const int opened = ctrl->ZuCvNodeBegin(sheetNo, static_cast<std::uint32_t>(nodeNo));
    // Element moves i itself, by more than one for a longer polyline, so the loop has no
    // increment.
    for (int i = 0; i < static_cast<int>(elements.size());) w.Element(elements.data(), &i);
    if (opened > 0) ctrl->ZuCvNodeEnd(sheetNo, -1);
    // The text's number marks the place in the father, so the link is made while the text still
    // stands there. A father of 0 means a top-level text, which needs no link.
    if (father != 0) ctrl->InsertLink(dtbNo, father, static_cast<long>(elemNo), static_cast<std::uint32_t>(nodeNo));
    ctrl->ZuCvDelete(*this, 0);
    return 1;
}
