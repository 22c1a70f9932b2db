/*
 * Splits a text of units into separate records that together show it: a main text, a half-height
 * text of raised digits, and filled outlines for the letter "l". WriteUnit opens a group node,
 * lets either ResolveUnitText or ResolveColumns write into it, closes it and links it into the
 * father of the source text. The pieces keep the length of the source string by putting spaces
 * where a character went elsewhere, so they line up when drawn over each other. Positions are
 * worked out in layout space and carried back into the placement where turning matters.
 * WritePrefix stands apart from this and writes one extra text without a group node. SetDtRecord
 * has to come before either path, since without a record both return 0.
 */
#include "cad/converters/records/zucv_unit_char.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_curve_pos.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/text/text.h"

namespace {

// The outline of the script litre sign: 20 cubic Bezier segments (segment i over points
// 3i to 3i + 3) in a design box of 310 x 660 units with Y downwards, from (90, 580) round
// to (90, 580).
constexpr DPoint kLitreOutline[61] = {
    {90, 580},  {75, 595},  {55, 615},  {45, 620},  {36, 630},  {32, 635},  {35, 640},  {38, 645},  {48, 652},
    {60, 650},  {72, 648},  {95, 645},  {110, 630}, {125, 615}, {139, 590}, {150, 560}, {161, 530}, {168, 490},
    {175, 450}, {182, 410}, {188, 363}, {195, 320}, {202, 277}, {209, 228}, {215, 190}, {221, 152}, {227, 116},
    {230, 90},  {233, 64},  {238, 48},  {235, 35},  {232, 22},  {223, 17},  {215, 15},  {207, 13},  {194, 14},
    {185, 25},  {176, 36},  {168, 54},  {160, 80},  {152, 106}, {146, 143}, {140, 180}, {134, 217}, {129, 260},
    {125, 300}, {121, 340}, {116, 383}, {115, 420}, {114, 457}, {117, 490}, {120, 520}, {123, 550}, {130, 612},
    {135, 600}, {140, 588}, {158, 453}, {150, 450}, {150, 450}, {150, 450}, {90, 580},
};

// A plain range check also copes with negative char values, for which std::isdigit is undefined.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The byte of "l", 0x6C, can also be the second half of a double-byte character, so callers must
// step over such pairs before they ask.
bool IsSpecial(char c) { return IsDigit(c) || c == 'l'; }

// The zoom has to be set to 1, since a zeroed one would shrink every point to the origin.
ArrangeParam Identity() {
    ArrangeParam p{};
    p.Zoom = {1, 1};
    p.LayNo = 0xFFFF;
    return p;
}

// Nothing but half-width and full-width spaces.
bool IsBlank(const std::string& s) {
    // An empty string counts as blank, so callers write no record for it.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ') continue;
        // 0x81 0x40 is the full-width space in Shift-JIS. The casts are needed because char may be
        // signed, and 0x81 would then compare as a negative number.
        if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 && static_cast<unsigned char>(s[i + 1]) == 0x40) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool HasSpecial(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Skips both halves of a double-byte character so that its second byte is not mistaken for
        // an "l".
        if (platform::text::IsLeadByte(s[i]) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (IsSpecial(s[i])) return true;
    }
    return false;
}

// The style without underline when the style is underlined (found or made), else the same.
int WithoutUnderline(CQoFig* fig, int fontNo) {
    // Without a figure, a style table or the style itself the number comes back unchanged.
    CQoFontStyleCtrl* styles = fig != nullptr ? fig->GetFontStyleCtrl() : nullptr;
    const CQoFontStyle* style = styles != nullptr ? styles->GetStyle(static_cast<std::uint16_t>(fontNo)) : nullptr;
    if (style == nullptr || !style->IsUnderLine()) return fontNo;
    CQoFontStyle plain(*style);
    plain.SetUnderLine(0);
    // The underline is cleared on a copy, because other texts may use the same style. If no number
    // can be had for the plain style, the underlined one is kept.
    const int no = CZuCvCadUtils::GetFontNo(fig, plain, 1);
    return no >= 0 ? no : fontNo;
}

DPoint Along(DPoint p, double degrees, double length) { return {p.x + length * cosd(degrees), p.y + length * sind(degrees)}; }

// Writes a copy of the text with another string and whatever change; the record number.
template <class Change>
long WriteCopy(const CZuCvCharRec& text, CQoDtbCtrl* ctrl, int dtbNo, const std::string& string, Change change) {
    // The change works on a copy, so the source record keeps its string and position and can serve
    // for the next piece.
    CZuCvCharRec copy(text);
    copy.SetDtCharString(string.c_str());
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    copy.GetDtChar(&base, &info, &style);
    // Base, attributes and style are passed by reference and stored again afterwards, so whatever
    // the callback alters ends up in the written copy.
    change(base, info, style);
    copy.SetDtChar(&base, &info, style);
    copy.ConvertToCarrowby();
    return ctrl->Write(dtbNo, &copy);
}

long WriteCopy(const CZuCvCharRec& text, CQoDtbCtrl* ctrl, int dtbNo, const std::string& string) {
    return WriteCopy(text, ctrl, dtbNo, string, [](DPoint&, ChrInfo&, int&) {});
}

}  // namespace

long CZuCvUnitCharCtrl::WriteUnit(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place, int flag) {
    if (m_pRecord == nullptr || fig == nullptr || dtb == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    const int dtbNo = dtb->GetDtbNo();
    m_pRecord->SetFig(fig);
    ArrangeParam own = Identity();
    if (place == nullptr) dtb->GetArrangeParam(&own);
    // p refers either to the caller's placement or to the local one, which therefore has to live
    // until the end of the function.
    const ArrangeParam& p = place != nullptr ? *place : own;

    const std::uint32_t father = m_pRecord->GetLinkFather();
    const std::uint32_t elemNo = m_pRecord->GetElemNo();
    CZuCvGrpNodeRec node;
    node.InitZuCvRecord();
    node.SetDtGroupNode(kZuCvUnitNodeName);
    // The qualified name calls the base class's version of SetSheetNo directly.
    node.CZuCvRecord::SetSheetNo(m_pRecord->GetSheetNo());
    const long nodeNo = ctrl->Write(dtbNo, &node);
    // Without the node nothing else is written, so no pieces are left lying outside a group.
    if (nodeNo <= 0) return 0;
    // While the node is open, the records written to this database become its children; the
    // resolution depends on that and passes no parent itself.
    const int opened = ctrl->NodeBegin(dtbNo, static_cast<std::uint32_t>(nodeNo));
    const long result = m_nColumnMode ? ResolveColumns(p, ctrl, dtbNo) : ResolveUnitText(p, ctrl, dtbNo, flag);
    if (opened > 0) ctrl->NodeEnd(dtbNo, -1);
    // Links the node into the father with the source text's number as the reference point. The
    // source text itself is not removed here, and a text without a father (0) leaves the node
    // unlinked.
    if (father >= 1) ctrl->InsertLink(dtbNo, father, static_cast<long>(elemNo), static_cast<std::uint32_t>(nodeNo));
    return result;
}

int CZuCvUnitCharCtrl::ResolveUnit(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place) {
    return WriteUnit(fig, dtb, place, 0) > 0 ? 1 : 0;
}

long CZuCvUnitCharCtrl::WriteUnit80(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place) {
    // The mode is a member that stays set, so later calls on the same object work in columns as
    // well.
    m_nColumnMode = 1;
    return WriteUnit(fig, dtb, place, 0);
}

int CZuCvUnitCharCtrl::ResolveUnit80(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place) {
    m_nColumnMode = 1;
    return ResolveUnit(fig, dtb, place);
}

// Builds two strings side by side: each character goes to one of them and a space of the same
// width to the other. "10m3" with flag 0 gives "  m " and "10 3"; with flag 1 it gives "10m " and
// "   3".
long CZuCvUnitCharCtrl::ResolveUnitText(const ArrangeParam& place, CQoDtbCtrl* ctrl, int dtbNo, int flag) {
    if (!m_pRecord->IsZuCvCharRec()) return 0;
    CString text;
    m_pRecord->GetDtCharString(text);
    const std::string s = text.GetString();
    if (!HasSpecial(s)) return WriteCopy(*m_pRecord, ctrl, dtbNo, s);

    std::string main, raised;
    bool digits = false, litres = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (platform::text::IsLeadByte(c) && i + 1 < s.size()) {
            main += s.substr(i, 2);
            raised += "　";
            ++i;
        } else if (IsDigit(c) && (flag == 0 || i + 1 == s.size())) {
            raised += c;
            main += ' ';
            // The litre sign leaves a gap in both strings, since DrawLitreSigns fills its place
            // with a curve.
            digits = true;
        } else if (c == 'l') {
            main += ' ';
            raised += ' ';
            litres = true;
        } else {
            main += c;
            raised += ' ';
        }
    }
    long result = 0;
    // A text such as "l" or "12" leaves nothing but spaces here, and no empty main text is written
    // for it.
    if (!IsBlank(main)) result = WriteCopy(*m_pRecord, ctrl, dtbNo, main);
    const int litreResult = litres ? DrawLitreSigns(place, ctrl, dtbNo) : 0;
    long raisedNo = 0;
    if (digits) {
        CQoFig* fig = m_pRecord->GetFig();
        raisedNo = WriteCopy(*m_pRecord, ctrl, dtbNo, raised, [&](DPoint& base, ChrInfo& info, int&) {
            // Half-height digits should end level with the top of the main text. For height 4, a
            // bottom base moves up by 2 and a middle base by 1, while a top base (2) already lies
            // on that line and stays.
            const int vbase = info.Attr.Vbase;
            if (vbase != 2) {
                // Up across the line, in layout space.
                const ArrangeParam identity = Identity();
                const double by = vbase == 0 ? info.Height / 2 : info.Height / 4;
                const DPoint onLayout = TranslateArrangePoint(base, &place, &identity);
                // The direction is across the text as it appears on the layout, so the placement's
                // angle is added to the slope; the moved point is then taken back into the
                // placement.
                base = TranslateArrangePoint(Along(onLayout, place.Angle + info.Slope + 90, by), &identity, &place);
            }
            // Halved after the shift, which is reckoned from the full height.
            info.Height /= 2;
            info.Attr.FontNo = static_cast<std::uint8_t>(WithoutUnderline(fig, info.Attr.FontNo));
        });
    }
    // With a litre sign the answer is the 1 or 0 of DrawLitreSigns in place of the main text's
    // number. The raised text's number steps in when that is not positive, as for "2", which has
    // no main text.
    if (litres) result = litreResult;
    if (result <= 0) result = raisedNo;
    return result;
}

long CZuCvUnitCharCtrl::ResolveColumns(const ArrangeParam&, CQoDtbCtrl* ctrl, int dtbNo) {
    CString text;
    m_pRecord->GetDtCharString(text);
    const std::string s = text.GetString();
    // Cuts by bytes and ignores the remainder: nine bytes give parts of two, and the ninth is
    // dropped. The first part is skipped. With fewer than four bytes all parts are empty and one
    // empty main text is written.
    const std::size_t n = s.size() / 4;
    const std::string second = s.substr(n, n), third = s.substr(2 * n, n), fourth = s.substr(3 * n, n);
    const long result = WriteCopy(*m_pRecord, ctrl, dtbNo, second);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    m_pRecord->GetDtChar(&base, &info, &style);
    // The distance from the base down to the bottom of the text. For height 4 and a middle base it
    // is 2, so the third part moves by -2 and the fourth by 4 - 2 = 2.
    const double down = info.Attr.Vbase == 1 ? info.Height / 2 : info.Attr.Vbase == 2 ? info.Height : 0;
    const auto half = [&](double across) {
        // The slope comes from the source text's attributes by reference and the distance by
        // value, so one helper serves both parts.
        return [&info, across](DPoint& b, ChrInfo& i, int&) {
            b = Along(b, info.Slope + 90, across);
            i.Height /= 2;
        };
    };
    if (!IsBlank(third)) WriteCopy(*m_pRecord, ctrl, dtbNo, third, half(-down));
    bool above = false;
    for (std::size_t i = 0; i < n; ++i)
        if (fourth[i] != ' ' && third[i] == ' ') above = true;
    if (above) WriteCopy(*m_pRecord, ctrl, dtbNo, fourth, half(info.Height - down));
    return result;
}

// Lays out the whole source string, not the main text with its gaps, to find where each "l" falls,
// then draws the outline into that cell. Returns 1 if at least one sign was written.
int CZuCvUnitCharCtrl::DrawLitreSigns(const ArrangeParam& place, CQoDtbCtrl* ctrl, int dtbNo) {
    CQoFig* fig = m_pRecord->GetFig();
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    CString text;
    if (fig == nullptr || !m_pRecord->GetDtChar(&base, &info, &style) || !m_pRecord->GetDtCharString(text)) return 0;
    const ArrangeParam identity = Identity();
    DPoint onLayout = TranslateArrangePoint(base, &place, &identity);
    ChrInfo laid = info;
    laid.Slope = info.Slope + place.Angle;
    CQoRecVFont font(fig->GetFontStyleCtrl());
    if (!font.MakeData(&onLayout, &laid, text.GetString(), 0, 1, 0)) return 0;

    // Each single-byte character of the runs with its cell: left-top, right-top,
    // right-bottom, left-bottom, split evenly among the run's characters.
    struct Cell {
        char c;
        DPoint lt, rt, lb;
        bool last;
    };
    std::vector<Cell> cells;
    const std::size_t total = std::strlen(text.GetString());
    std::size_t seen = 0;
    for (int r = 0; r < font.GetVlCount(); ++r) {
        const CQoVFont::VlData& run = font.RefVlData()[r];
        // Keeps the division below valid for a run without characters.
        const int n = std::max(run.nChars, 1);
        const char* p = run.pText;
        // nChars counts characters while p moves by bytes, so a double-byte character takes two
        // steps of p but one share of the run. In a run of four, the second character spans 0.25
        // to 0.5 of the width.
        for (int j = 0; j < run.nChars && p != nullptr && *p != 0; ++j) {
            const bool wide = platform::text::IsLeadByte(*p) && p[1] != 0;
            const double t0 = static_cast<double>(j) / n, t1 = static_cast<double>(j + 1) / n;
            const auto at = [&](DPoint a, DPoint b, double t) { return DPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
            seen += wide ? 2 : 1;
            // Double-byte characters get no cell, but their bytes still count in seen, which tells
            // whether a cell holds the last character of the string.
            if (!wide)
                cells.push_back({*p, at(run.ptCell[0], run.ptCell[1], t0), at(run.ptCell[0], run.ptCell[1], t1),
                                 at(run.ptCell[3], run.ptCell[2], t0), seen >= total});
            p += wide ? 2 : 1;
        }
    }
    bool any = false;
    for (const Cell& c : cells) any = any || IsSpecial(c.c);
    if (!any) return 0;

    const bool vertical = info.Attr.Option == 1;
    int wrote = 0;
    for (const Cell& c : cells) {
        if (c.c != 'l') continue;
        double r = std::hypot(c.rt.x - c.lt.x, c.rt.y - c.lt.y);
        // In horizontal text the cell of each character but the last includes the gap after it,
        // which must not widen the sign.
        if (!vertical && !c.last) r -= laid.Space;
        const double h = 0.85 * std::hypot(c.lt.x - c.lb.x, c.lt.y - c.lb.y);
        const double phi = std::atan2(c.rt.y - c.lt.y, c.rt.x - c.lt.x);
        const double cs = std::cos(phi), sn = std::sin(phi);
        std::vector<DPoint> points;
        const auto put = [&](DPoint d) {
            // Scales the design box into the cell. For an unturned cell 4 by 4, r is 4 and h is
            // 3.4, and both angle terms vanish. The start point (90, 580) gets u = 0.86 + 0.52 =
            // 1.38 and v = 2.99 - 3.4 = -0.41.
            const double u = d.x * r * 0.74 / 310 + (std::fabs(phi - M_PI / 2) - M_PI / 2) / 2 + 0.13 * r;
            const double v = d.y * h / 660 - std::fabs(phi) / 2 - h;
            // The minus before the bracket turns the design's downward Y upwards, and the sign is
            // lifted by 15 percent of the cell height. The same start point lands 1.38 right of
            // and 1.01 above the left-bottom corner.
            points.push_back({c.lb.x + u * cs + v * sn, c.lb.y + 0.15 * h / 0.85 - (v * cs - u * sn)});
        };
        put(kLitreOutline[0]);
        for (int i = 0; i < 20; ++i) {
            // Neighbouring segments share a point, so the last one uses points 57 to 60, the end
            // of the table.
            const DPoint* q = kLitreOutline + 3 * i;
            CZuCvBezierPosDbl step;
            step.SetParam(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
            while (step.NextPoint()) put(step.GetNowPoint());
        }
        CDtPolyLine outline(points.data(), static_cast<int>(points.size()), 0);
        outline.SetApprox(1);
        CZuCvPolylineRec poly;
        poly.InitZuCvRecord();
        poly.SetDtPolyLine(outline);
        LinAttr line{};
        line.Pen = info.Attr.Pen;
        line.ColorNo = info.Attr.ColorNo;
        line.FillNo = static_cast<std::uint16_t>(info.Attr.ColorNo & 0x0FFF);
        poly.SetLineAttr(&line);
        poly.SetLayNo(static_cast<int>(m_pRecord->GetLayNo()));
        poly.CZuCvRecord::SetSheetNo(m_pRecord->GetSheetNo());
        // The points were computed on the layout, so the record is converted into the placement
        // before it is written.
        CZuCvProcCtrl::LookRecord(&poly, &identity, &place, 0);
        if (ctrl->Write(dtbNo, &poly) > 0) wrote = 1;
    }
    return wrote;
}

// Finds the corner on an unturned, layout-space copy, turns it by the text's slope and converts
// the new record back into the placement.
long CZuCvUnitCharCtrl::WritePrefix(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place, const char* extra, int type) {
    if (m_pRecord == nullptr || fig == nullptr || dtb == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    m_pRecord->SetFig(fig);
    ArrangeParam own = Identity();
    if (place == nullptr) dtb->GetArrangeParam(&own);
    const ArrangeParam& p = place != nullptr ? *place : own;
    CString text;
    if (!m_pRecord->IsCharType() || !m_pRecord->GetDtCharString(text) || text.IsEmpty() || extra == nullptr) return 0;

    // In layout space, with the text unturned.
    const ArrangeParam identity = Identity();
    CZuCvCharRec onLayout(*m_pRecord);
    CZuCvProcCtrl::LookRecord(&onLayout, &p, &identity, 0);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    DRect box{};
    if (!onLayout.GetDtChar(&base, &info, &style) || !onLayout.GetZuCvCharMaxRect(&box, 0)) return 0;
    const bool full = type == 4 || type == 5;
    DPoint corner{};
    int vbase = 0, hbase = 0;
    switch (type) {
    case 1: corner = {box.Min.x, box.Max.y}, vbase = 2, hbase = 2; break;
    case 2: corner = {box.Max.x, box.Max.y}, vbase = 2, hbase = 0; break;
    case 3:
    case 5: corner = {box.Max.x, box.Min.y}, vbase = 0, hbase = 0; break;
    // Types 0 and 4 share the left-bottom corner, and any unlisted type lands here too, at half
    // size.
    default: corner = {box.Min.x, box.Min.y}, vbase = 0, hbase = 2; break;
    }
    const double cs = cosd(info.Slope), sn = sind(info.Slope);
    // The box belongs to the unturned text, so its corner is turned about the base: with slope 90,
    // an offset of (4, 0) becomes (0, 4). Both coordinates are computed before the assignment, so
    // the second still reads the old x.
    corner = {base.x + (corner.x - base.x) * cs - (corner.y - base.y) * sn,
              base.y + (corner.x - base.x) * sn + (corner.y - base.y) * cs};
    // Starting from the text's own attributes carries over its slope, pen and colour.
    ChrInfo added = info;
    added.Attr.Vbase = static_cast<std::uint8_t>(vbase);
    added.Attr.Hbase = static_cast<std::uint8_t>(hbase);
    added.Attr.FontNo = static_cast<std::uint8_t>(WithoutUnderline(fig, info.Attr.FontNo));
    if (!full) {
        added.Height /= 2;
        added.Width /= 2;
    }
    added.LineSpace = 0;
    CZuCvCharRec written;
    written.InitZuCvRecord();
    written.SetDtChar(&corner, &added, 0);
    written.SetDtCharString(extra);
    written.SetLayNo(static_cast<int>(m_pRecord->GetLayNo()));
    written.CZuCvRecord::SetSheetNo(m_pRecord->GetSheetNo());
    CZuCvProcCtrl::LookRecord(&written, &identity, &p, 0);
    const long no = fig->GetDtbCtrl()->Write(dtb->GetDtbNo(), &written);
    return no > 0 ? no : 0;
}
