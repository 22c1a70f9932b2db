/*
 * Gives point records of the converter their behaviour in editing, drawing, conversion, property
 * rows and standard checks. A point has two sets of values: the kernel's position and PntAttr, and
 * the converter's ZuCvExPntAttr with Z, angle, scale, fill word and flags. The second set is
 * reached through a CZuCvPointRec copy of the record, so the methods read it, change the local
 * values and store them back. The element process hands out the other three processes by class
 * name. Some methods only change the record in memory; others, such as the property ModifyRecord,
 * also pass it to EntUpdateRecord.
 */
#include "cad/converters/entities/ent_point_proc.h"

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_sxf_rec.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/calc/extents.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include <cmath>
#include <numbers>
#include <vector>
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/text_utils.h"

VT_IMPLEMENT_DYNCREATE(CZuCvPointEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPointPropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPointStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPointSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr int kPointGroup = 50000;
constexpr EntRowDef kPointRows[] = {
    {50000, kEntKindHeader, kEntityItemHeader, 13181, 0},
    {50001, kEntKindX, 0, 13178, 13307},
    {50002, kEntKindY, 0, 13179, 13308},
    {50003, kEntKindLength, 0, 13180, 13309},
};

constexpr int kPointAttrGroup = 10100;
// The offsets are relied on twice: AddPointAttrGroup takes rows 1 to 3 as integers and rows 4 and
// 5 as reals, and SetPointAttrGroup reads them as at + 1 to at + 5.
constexpr EntRowDef kPointAttrRows[] = {
    {10100, kEntKindHeader, kEntityItemHeader, 13173, 0},
    {10101, kEntKindPointStyle, 0, 13177, 13302},
    {10102, kEntKindPen, 0, 13175, 13303},
    {10103, kEntKindColor, 0, 13174, 13304},
    {10104, kEntKindPointAngle, 0, 13172, 13305},
    {10105, kEntKindNumber, 0, 13176, 13306},
};

// The point data of a converter point record; false for any other record.
bool PointData(const CQoDtbRecord* rec, ZuCvExPntAttr* data) {
    // Data is not touched for a null record or one that is no converter point, so callers that go
    // on regardless set it to zero first.
    if (rec == nullptr) return false;
    CZuCvPointRec point(*rec);
    return point.IsZuCvPointRec() != 0 && point.GetZuCvPointData(data) != 0;
}

// The change is made on a copy, and the record is overwritten only after the copy has accepted it.
// As the copy is taken at this moment, earlier changes to the position or the kernel attributes
// are kept.
bool StorePointData(CQoDtbRecord* rec, const ZuCvExPntAttr& data) {
    CZuCvPointRec point(*rec);
    if (point.SetZuCvPointData(&data) == 0) return false;
    *rec = point;
    return true;
}

void AddPointGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (block->IsFirstPluralVisbleFalseItem() != 0) return;
    DPoint p{};
    ZuCvExPntAttr data{};
    if (rec->GetDtPoint(&p) == 0) return;
    // The result is ignored on purpose of the zeroed data: a point that is no converter point
    // still gets its group, with Z shown as 0.
    PointData(rec, &data);
    EntBeginOwnGroup(block, kPointRows[0], rec, 4);
    EntAddRow(block, kPointRows[1], rec, p.x);
    EntAddRow(block, kPointRows[2], rec, p.y);
    EntAddRow(block, kPointRows[3], rec, data.Z);
}

void SetPointGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int at = EntAppliedGroup(block, kPointGroup);
    DPoint p{};
    if (at < 0 || rec->GetDtPoint(&p) == 0) return;
    EntRowDouble(block, at + 1, &p.x);
    EntRowDouble(block, at + 2, &p.y);
    // The position is written even for a plain kernel point; only Z needs the converter data.
    rec->SetDtPoint(&p);
    ZuCvExPntAttr data{};
    if (PointData(rec, &data)) {
        double z = data.Z;
        if (EntRowDouble(block, at + 3, &z)) {
            data.Z = z;
            StorePointData(rec, data);
        }
    }
}

// The attribute group is one for every selected record: later records compare.
void AddPointAttrGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    PntAttr attr{};
    if (rec->GetPointAttr(&attr) == 0) return;
    ZuCvExPntAttr data{};
    PointData(rec, &data);
    // The order of both arrays follows kPointAttrRows: ints[i] belongs to row 1 + i and reals[i]
    // to row 4 + i. The comparison further down relies on the same layout.
    const double reals[] = {data.Angle, data.Scale};
    const int ints[] = {attr.Style, attr.Pen, attr.ColorNo};
    const int at = block->FindItemKind(kPointAttrGroup);
    if (at < 0) {
        CZuCvEntityItem* header = EntMakeItem(kPointAttrRows[0], rec);
        header->m_pParent = header;
        header->SetValue(1);
        block->AddTail(header);
        for (int i = 0; i < 3; ++i) EntAddRow(block, kPointAttrRows[1 + i], rec, ints[i])->m_pParent = header;
        for (int i = 0; i < 2; ++i) EntAddRow(block, kPointAttrRows[4 + i], rec, reals[i])->m_pParent = header;
        // The scale row was added last, so it is fetched from the tail of the block to get its
        // limit.
        block->GetAt(block->GetCount() - 1)->SetLimit(0, kLimitAbove, 0, 0);
        return;
    }
    CZuCvEntityItem* header = block->GetAt(at);
    // A header without a value means that earlier records already had no attribute in common, so
    // there is nothing left to compare.
    if (header->m_nHasValue == 0) return;
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        CZuCvEntityItem* row = block->GetItem(kPointAttrRows[1 + i].id);
        // A row that has lost its value is passed over, so it stays blank. With styles 17, 18 and
        // 17 the second record blanks the row and the third does not bring it back.
        if (row == nullptr || row->m_nHasValue == 0) continue;
        bool same = true;
        if (i < 3) {
            int value = 0;
            row->GetValue(&value);
            same = value == ints[i];
        } else {
            double value = 0;
            row->GetValue(&value);
            same = value == reals[i - 3];
        }
        if (!same) {
            row->InitValue();
            continue;
        }
        any = true;
    }
    // The header keeps its value as long as at least one row is still common to the records seen
    // so far.
    if (!any) header->InitValue();
}

void SetPointAttrGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int at = EntAppliedGroup(block, kPointAttrGroup);
    PntAttr attr{};
    if (at < 0 || rec->GetPointAttr(&attr) == 0) return;
    int value = 0;
    // Style and pen are stored in eight bits and the colour number in sixteen, so a larger value
    // is cut: 300 as a pen would become 44.
    if (EntRowInt(block, at + 1, &value)) attr.Style = static_cast<std::uint8_t>(value);
    if (EntRowInt(block, at + 2, &value)) attr.Pen = static_cast<std::uint8_t>(value);
    if (EntRowInt(block, at + 3, &value)) attr.ColorNo = static_cast<std::uint16_t>(value);
    rec->SetPointAttr(&attr);
    ZuCvExPntAttr data{};
    // A point without converter data ends here with style, pen and colour already set; angle and
    // scale have no place in it.
    if (!PointData(rec, &data)) return;
    double angle = data.Angle, scale = data.Scale;
    EntRowDouble(block, at + 4, &angle);
    EntRowDouble(block, at + 5, &scale);
    data.Angle = angle;
    data.Scale = scale;
    StorePointData(rec, data);
}

}  // namespace

// ---- element process ----------------------------------------------------------------

int CZuCvPointEntityProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    // The marker's own angle is changed before the base class gets the record. The sum is not
    // reduced to one turn: 350 turned by 20 is stored as 370, and OnFigConvert does the reduction
    // when it needs it.
    if (rec == nullptr || CZuCvPointRec(*rec).IsZuCvPointRec() == 0) return 0;
    // A point without its point data turns from the angle 0.
    ZuCvExPntAttr data{};
    PointData(rec, &data);
    data.Angle = data.Angle + angle;
    StorePointData(rec, data);
    return CZuCvEntityProc::RoteRecord(rec, centre, angle);
}

int CZuCvPointEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* zoom,
                                     unsigned long flags) {
    // The marker is resized only if bit 1 is set and bit 0x1000 is clear: flags 1 changes the
    // scale, flags 0x1001 does not. The base class is called in either case.
    if ((flags & 1) != 0 && (flags & 0x1000) == 0 && zoom != nullptr) SetZoomParam(rec, *zoom);
    return CZuCvEntityProc::ZoomRecord(rec, centre, zoom, flags);
}

int CZuCvPointEntityProc::CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) {
    CZuCvRecord zucv(*rec);
    int fill = 0;
    // The fill word holds the colour number in its low twelve bits and the fill number in the top
    // four. Only the colour is translated: if 5 maps to 9, 0x3005 becomes 0x3009. This is done
    // before the base class call, so that it receives the updated record.
    if (conv != nullptr && GetZuCvFillNo(&zucv, &fill) != 0) {
        const int colour = conv->GetColorDir(fill & 0x0FFF);
        SetZuCvFillNo(&zucv, (fill & 0xF000) | (colour & 0x0FFF));
        *rec = zucv;
    }
    return CZuCvEntityProc::CopyFigRecord(rec, conv);
}

// A result of 1 lets OnFigConvert go ahead, and it is given only for a converter whose file
// extension is an SXF one.
int CZuCvPointEntityProc::OnPreFigConvert(CQoFig*, CQoConverter* converter, const char*) {
    return converter != nullptr && IsSXFExtension(converter->GetFileExtString()) != 0 ? 1 : 0;
}

const char* CZuCvPointEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13170);
}

int CZuCvPointEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr) return 0;
    CZuCvPointRec point(*rec);
    if (point.IsZuCvPointRec() == 0) return 0;
    // Works on the copy, so the caller's record stays as it was.
    point.ResolvePoint(arrange, ctrl, dtbNo, 0);
    return 1;
}

namespace {

// Turns counter-clockwise in a system with y upwards: the point (0, 1) turned by 90 degrees about
// the origin lands on (-1, 0).
DPoint Turned(DPoint q, const DPoint& about, double degrees) {
    const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    const double dx = q.x - about.x, dy = q.y - about.y;
    return DPoint{about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}

// Draws the shapes of one marker as temporary records of the given attribute and layer.
struct MarkerPen {
    CQoViewCtrl* view;
    LinAttr attr;
    int layer;
    int colour;

    // At angle 0 the line is vertical, with its middle on p and the full length d; other
    // directions come from turning both ends about p.
    void Line(const DPoint& p, double d, double angle) const {
        const DtLine line{Turned({p.x, p.y - d / 2}, p, angle), Turned({p.x, p.y + d / 2}, p, angle)};
        CQoDtbRecord shape;
        shape.SetDtLine(&line);
        Draw(shape, attr);
    }
    void Circle(const DPoint& p, double r, bool fill) const {
        DtArc arc{p, r, 0, 360, kDtFull};
        if (fill) arc.Condition = static_cast<std::uint16_t>(arc.Condition | kDtArea);
        CQoDtbRecord shape;
        shape.SetDtArc(&arc);
        Draw(shape, attr);
    }
    // The points are taken by value because they are turned in place; the caller's list keeps its
    // unturned corners.
    void Polygon(std::vector<DPoint> points, const DPoint& p, double angle, bool fill) const {
        for (DPoint& q : points) q = Turned(q, p, angle);
        CDtPolyLine poly(points.data(), static_cast<int>(points.size()), 1);
        poly.SetArea(fill ? 1 : 0);
        CQoDtbRecord shape;
        shape.SetDtPolyLine(poly);
        Draw(shape, attr);
    }
    // Attribute and layer are set here for each shape, as a fresh temporary record has neither
    // from the point. The record is only drawn and not written to a database.
    void Draw(CQoDtbRecord& shape, const LinAttr& a) const {
        shape.SetLineAttr(&a);
        shape.SetLayNo(layer);
        view->Draw(shape.GetDtbRecordPtr(), colour, nullptr);
    }
};

}  // namespace

void CZuCvPointEntityProc::OnFigConvert(CQoDtbRecord* rec, CQoConverter* converter, const char* path) {
    if (rec == nullptr || OnPreFigConvert(rec->GetFig(), converter, path) != 1) return;
    // The point's own values are read before the marker form takes the record over.
    const CZuCvPointRec point(*rec);
    ZuCvExPntAttr data{};
    point.GetZuCvPointData(&data);
    DPoint at{};
    point.GetDtPoint(&at);
    CZuCvSxfMarker marker;
    if (marker.Attach(rec) != 0) {
        marker.InitMarker();
        if (marker.IsMarker() != 0) {
            marker.SetPen(point.GetPen());
            marker.SetColorNo(point.GetColorNo());
            marker.SetType(CZuCvSxfMarker::TranslateSxfType(point.GetPointStyle()));
            // fmod keeps the sign, so -30 stays -30 and is lifted to 330, while 730 becomes 10. A
            // tiny negative rest plus 360 can round to exactly 360, which the last step turns into
            // 0.
            double angle = std::fmod(static_cast<double>(data.Angle), 360.0);
            if (angle < 0) angle += 360.0;
            marker.SetAngle(angle >= 360.0 ? 0 : angle);
            marker.SetScale(data.Scale);
            marker.SetBase(at);
        }
        // Detach hands over a reference to the object, which has to be released here. It happens
        // whether or not the marker could be filled.
        if (platform::com::IDispatch* object = marker.Detach()) object->Release();
    }
    CZuCvRecord stored(*rec);
    // The converted record is written back only when its database is a converter database.
    if (auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(rec->GetDtbCtrl())) ctrl->ZuCvUpdate(stored, 0);
}

int CZuCvPointEntityProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr || view == nullptr) return 0;
    ArrangeParam arrange{};
    view->GetArrangeParam(&arrange);
    // A hidden layer counts as handled and returns 1, while 0 is returned for a record that is not
    // drawn here: no converter point, a style below 16 or a size that is too small.
    if (EntLayerHidden(view, rec, arrange)) return 1;
    const CZuCvPointRec point(*rec);
    ZuCvExPntAttr data{};
    PntAttr attr{};
    DPoint at{};
    if (point.IsZuCvPointRec() == 0 || point.GetZuCvPointData(&data) == 0 || rec->GetPointAttr(&attr) == 0 ||
        rec->GetDtPoint(&at) == 0 || attr.Style < 16)
        return 0;
    const CQoArrangeParam identity;
    // The position and angle are put through the arrangement by hand below, so the view must not
    // apply it again. The size d comes from the point alone and does not grow with the
    // arrangement. From here on, every way out has to restore the saved arrangement.
    view->SetArrangeParam(&identity);
    const double scale = data.Scale;
    const double d = scale * 2.5;
    // A size that is no number draws nothing rather than NaN geometry.
    if (std::isnan(d) || d <= 0.0001) {
        view->SetArrangeParam(&arrange);
        return 0;
    }
    const double angle = data.Angle;
    const double r = arrange.Angle + angle;
    const DPoint p = TranslateArrangePoint(at, &identity, &arrange);
    LinAttr line{};
    line.Pen = attr.Pen;
    line.ColorNo = attr.ColorNo;
    // An arrangement with this bit set can replace pen and colour one by one; a negative value
    // keeps the point's own. This precedes EntSetDrawColour so that it receives the final values.
    if ((arrange.Cond & 0x200) != 0) {
        if (arrange.Pen >= 0) line.Pen = static_cast<std::uint8_t>(arrange.Pen);
        if (arrange.Color >= 0) line.ColorNo = static_cast<std::uint16_t>(arrange.Color);
    }
    const bool fillAllowed = EntSetDrawColour(view, colour, line.ColorNo, line.Pen);
    const bool fill = fillAllowed && (data.Flags & kZuCvPointFilled) != 0;
    LinAttr filled = line;
    filled.FillNo = data.FillNo;
    // Carries the fill word only when the point is really filled. The second pen never does, and
    // is used for the strokes that have no area.
    MarkerPen pen{view, fill ? filled : line, static_cast<int>(GetArrangeLayNo(*rec, &arrange)), colour};
    const MarkerPen plain{view, line, pen.layer, colour};
    const double h = d / 2;
    const std::vector<DPoint> square{{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}};
    switch (attr.Style) {
        // Drawn with fixed arguments, so scale and angle have no effect on it; GetMaxRect uses the
        // factor 1 for this style and for 19 accordingly.
        case 16:
            view->DrawPoint(p.x, p.y, 6, colour, 3);
            break;
        case 17:
            for (double a : {0.0, 60.0, 120.0}) plain.Line(p, d, r + a);
            break;
        case 18:
            pen.Circle(p, h, fill);
            break;
        case 19: {
            CQoDtbRecord shape;
            shape.SetDtPoint(&p);
            PntAttr kernel = attr;
            // The kernel draws this one itself as its style 1, at the position that has already
            // been arranged.
            kernel.Style = 1;
            shape.SetPointAttr(&kernel);
            shape.SetLayNo(pen.layer);
            view->Draw(shape.GetDtbRecordPtr(), colour, nullptr);
            break;
        }
        case 20:
            plain.Line(p, d, r);
            plain.Line(p, d, r - 90);
            break;
        case 21:
            pen.Polygon(square, p, r, fill);
            break;
        case 22:
            // An equilateral triangle of height d with its centroid on p, so it turns about its
            // middle. For d = 3 the corners lie at (0, 2) and (-1.732, -1), (1.732, -1) from p.
            pen.Polygon({{p.x, p.y + 2 * d / 3}, {p.x - d / std::sqrt(3.0), p.y - d / 3}, {p.x + d / std::sqrt(3.0), p.y - d / 3}},
                        p, r, fill);
            break;
        case 23:
            plain.Line(p, d, r + 45);
            plain.Line(p, d, r - 45);
            break;
        case 24:
            pen.Polygon(square, p, r, fill);
            plain.Line(p, d, r);
            plain.Line(p, d, r - 90);
            break;
        // Styles above 24 draw nothing but still return 1.
        default:
            break;
    }
    view->SetArrangeParam(&arrange);
    return 1;
}

int CZuCvPointEntityProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam*, int, CQoElemMask* mask, DRect* rect) {
    // A mask that leaves out points is no failure: the rectangle stays unchanged and the result is
    // 1.
    if (mask != nullptr && (mask->GetEtype(0) & kEtypePoint) == 0) return 1;
    ZuCvExPntAttr data{};
    DPoint p{};
    if (rect == nullptr || !PointData(rec, &data) || rec->GetDtPoint(&p) == 0) return 0;
    const int style = rec->GetPointStyle();
    const double factor = style == 16 || style == 19 ? 1.0 : data.Scale;
    double extent = factor * 2.5;
    if (extent <= 1e-6) extent = 1;
    if (CQoFig* fig = rec->GetFig()) {
        const double scale = fig->GetFigInt()->GetFigScale(nullptr, nullptr);
        // The extent is divided by the figure scale to match the coordinates of the record. A
        // point scale of 2 gives 5, and at a figure scale of 0.01 this becomes 500, or 250 to each
        // side.
        if (scale > 0) extent /= scale;
    }
    const DPoint low{p.x - extent / 2, p.y - extent / 2};
    const DPoint high{p.x + extent / 2, p.y + extent / 2};
    qoComPmnx(rect, &low);
    qoComPmnx(rect, &high);
    return 1;
}

int CZuCvPointEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure, ZuCvExpFigure pointFormat, int unit,
                                         int swapXY, int, CString* text) const {
    DPoint p{};
    if (rec == nullptr || text == nullptr || rec->GetDtPoint(&p) == 0) return 0;
    const CString x = EntFormatCoord(p.x, pointFormat, unit);
    const CString y = EntFormatCoord(p.y, pointFormat, unit);
    // Only the order of the two arguments changes; the format text is the same for both.
    if (swapXY != 0) {
        text->Format(GetEntString(13171), y.GetString(), x.GetString());
    } else {
        text->Format(GetEntString(13171), x.GetString(), y.GetString());
    }
    return 1;
}

int CZuCvPointEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0) return 0;
    return rec->GetDtPoint(point) != 0 ? 1 : 0;
}

int CZuCvPointEntityProc::CheckZuCvFillElem(CZuCvRecord* rec) {
    ZuCvExPntAttr data{};
    return PointData(rec, &data) && (data.Flags & kZuCvPointFilled) != 0 ? 1 : 0;
}

int CZuCvPointEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    ZuCvExPntAttr data{};
    if (!PointData(rec, &data)) return 0;
    // The fill word is left alone, so a fill that is switched off and on again returns with its
    // colour and number.
    data.Flags = static_cast<std::uint16_t>(on != 0 ? data.Flags | kZuCvPointFilled : data.Flags & ~kZuCvPointFilled);
    return StorePointData(rec, data) ? 1 : 0;
}

int CZuCvPointEntityProc::SetZuCvFillNo(CZuCvRecord* rec, int fill) {
    if (rec == nullptr) return 0;
    CZuCvPointRec point(*rec);
    if (point.SetFillNo(fill) == 0) return 0;
    *rec = point;
    return 1;
}

int CZuCvPointEntityProc::GetZuCvFillNo(CZuCvRecord* rec, int* fill) {
    if (rec == nullptr || fill == nullptr) return 0;
    CZuCvPointRec point(*rec);
    if (point.IsZuCvPointRec() == 0) return 0;
    *fill = point.GetFillNo();
    return 1;
}

CCarrowbySubEntityProc* CZuCvPointEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    // The companion is found by its name as text, which must match the class registered at the
    // top; the compiler does not notice a difference.
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvPointSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvPointEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvPointPropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvPointEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvPointStdCheckEntityProc");
}

// Changes the size of the marker and saves the record at once, whereas ZoomRecord calls
// SetZoomParam without this update. The position is not scaled.
int CZuCvPointEntityProc::ChangeZoomLook(CQoDtbRecord* rec, DPoint zoom) {
    if (SetZoomParam(rec, zoom) == 0) return 0;
    EntUpdateRecord(rec);
    return 1;
}

int CZuCvPointEntityProc::SetZoomParam(CQoDtbRecord* rec, DPoint zoom) {
    ZuCvExPntAttr data{};
    if (!PointData(rec, &data)) return 0;
    // Only the x factor counts, since a marker has a single scale: 1.5 with a zoom of (2, 3)
    // becomes 3.
    data.Scale = data.Scale * zoom.x;
    return StorePointData(rec, data) ? 1 : 0;
}

// ---- property process ---------------------------------------------------------------

int CZuCvPointPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::DoProperty(rec, block) == 0) return 0;
    AddPointGroup(rec, block);
    AddPointAttrGroup(rec, block);
    AddFillAttrItems(rec, block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvPointPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::ModifyRecord(rec, block) == 0) return 0;
    // These steps change the record in memory one after the other, each reading what the previous
    // one left, and a single update at the end saves them together.
    SetPointGroup(rec, block);
    SetPointAttrGroup(rec, block);
    SetFillAttrRecord(rec, block);
    SetContourInfo(rec, block);
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

void CZuCvPointPropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    ZuCvExPntAttr data{};
    if (!PointData(rec, &data)) return;
    // The shared fill rows work on a LinAttr, so one is filled with just the fill word to carry it
    // there; SetFillAttrRecord does the same on the way back.
    LinAttr attr{};
    attr.FillNo = data.FillNo;
    AddFillAttr(&attr, -1, (data.Flags & kZuCvPointFilled) != 0 ? 1 : 0, rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CZuCvPointPropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    ZuCvExPntAttr data{};
    if (!PointData(rec, &data)) return;
    LinAttr attr{};
    attr.FillNo = data.FillNo;
    int closed = -1;
    // Begins with the present state, so that a block without fill changes does not clear the flag.
    int filled = (data.Flags & kZuCvPointFilled) != 0 ? 1 : 0;
    GetFillAttr(&attr, &closed, &filled, block);
    data.Flags = static_cast<std::uint16_t>(filled != 0 ? data.Flags | kZuCvPointFilled
                                                        : data.Flags & ~kZuCvPointFilled);
    data.FillNo = attr.FillNo;
    StorePointData(rec, data);
}

int CZuCvPointPropertyEntityProc::GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int taken = GetCPEStyleLayer(rec, style);
    PntAttr attr{};
    ZuCvExPntAttr data{};
    if (rec->GetPointAttr(&attr) == 0 || !PointData(rec, &data)) {
        DebugAssert(0, "CZuCvPointPropertyEntityProc::GetPointLineStyle()で点レコードではありません。");
        // Even without point values, what was taken from the layer is still reported.
        return taken;
    }
    style->GetELine()->SetPen(attr.Pen);
    style->GetELine()->SetColorNo(attr.ColorNo);
    if ((data.Flags & kZuCvPointFilled) != 0) {
        // Splits the fill word into its two parts: 0x3005 gives colour 5 and fill number 3. An
        // unfilled point leaves the fill of the style unset.
        style->GetEFill()->GetELineFill()->SetColorNo(static_cast<std::uint16_t>(data.FillNo & 0x0FFF));
        style->GetEFill()->GetELineFill()->SetFillNo(static_cast<std::uint16_t>(data.FillNo >> 12));
    }
    return 1;
}

int CZuCvPointPropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int changed = ApplyCPEStyleLayer(rec, style);
    PntAttr attr{};
    ZuCvExPntAttr data{};
    if (rec->GetPointAttr(&attr) == 0 || !PointData(rec, &data)) {
        DebugAssert(0, "CZuCvPointPropertyEntityProc::ApplyPointLineStyle()で点レコードではありません。");
        // A change made by the layer part is still saved when the record turns out to be no
        // converter point.
        return changed != 0 ? EntUpdateRecord(rec) : 0;
    }
    unsigned char pen = 0;
    unsigned short colour = 0;
    const int hasPen = style->GetELine()->GetPen(pen);
    const int hasColour = style->GetELine()->GetColorNo(colour);
    if (hasPen != 0) attr.Pen = pen;
    if (hasColour != 0) attr.ColorNo = colour;
    if (hasPen != 0 || hasColour != 0) {
        rec->SetPointAttr(&attr);
        changed = 1;
    }
    if ((data.Flags & kZuCvPointFilled) != 0) {
        unsigned short fillColour = 0, fillNo = 0;
        // Colour and fill number are merged separately, so a style that sets one keeps the other:
        // 0x3005 with colour 9 becomes 0x3009, and with fill number 2 becomes 0x2005. The record
        // is stored only if the word really differs.
        std::uint16_t word = data.FillNo;
        if (style->GetEFill()->GetELineFill()->GetColorNo(fillColour) != 0)
            word = static_cast<std::uint16_t>((word & 0xF000) | (fillColour & 0x0FFF));
        if (style->GetEFill()->GetELineFill()->GetFillNo(fillNo) != 0)
            word = static_cast<std::uint16_t>((word & 0x0FFF) | ((fillNo & 0xF) << 12));
        if (word != data.FillNo) {
            data.FillNo = word;
            StorePointData(rec, data);
            changed = 1;
        }
    }
    return changed != 0 ? EntUpdateRecord(rec) : 0;
}

// ---- standard-check process ---------------------------------------------------------

int CZuCvPointStdCheckEntityProc::CheckPointColor(CZuCvStdCheckItemGroup* group) {
    // The group is tested before anything is read from it, and the order of the conditions
    // matters. Missing data or a colour check that is switched off returns 1, the same as a layer
    // that sets no colours or permits any.
    if (group == nullptr || group->GetDtbRecord() == nullptr || group->GetStdLayerInfo() == nullptr ||
        group->GetCheckSet() == nullptr || group->GetCheckSet()->GetStdCheckLineSet()->LineColor == 0)
        return 1;
    const CZuCvStdLayerColorList* colors = group->GetStdLayerInfo()->GetStdLayerColorList();
    if (colors->GetUseColor() == 0 || colors->IsAnyColor() != 0) return 1;
    // The kinds and the colour must be in the group before CheckLineColorSub runs, because the
    // group is all that it is given.
    group->SetRecKind(5);
    group->SetErrorKind(7);
    group->SetCheckLineColor(group->GetDtbRecord()->GetColorNo());
    return CheckLineColorSub(group);
}

int CZuCvPointStdCheckEntityProc::AmendPointColor(CZuCvStdCheckItemGroup* group) {
    // An amend that is switched off changes nothing and so reports no change.
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    return AmendLineColorSub(group);
}

// ---- record sub-entity process -------------------------------------------------------

int CZuCvPointSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    return EntGetPenColorArray(rec, list);
}

int CZuCvPointSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    return EntUpdatePen(rec, list, index);
}
