/*
 * Handles a number drawn inside a frame: the character part is left to the inherited character
 * processes, and the frame's kind, line, fill and angle lock live in an extra data block of the
 * same record. Most methods copy that block out with ReadData, change the copy and put it back
 * with WriteData; the property and amend methods then store the record with EntUpdateRecord. One
 * builder gives the frame geometry for drawing and for the bounding box. Companion processes cover
 * the property rows, the standard checks with their amendments, and the pen list.
 */
#include "cad/converters/entities/ent_number_proc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/gdi/gdi.h"

VT_IMPLEMENT_DYNCREATE(CZuCvNumberEntityProc, CZuCvCharEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvNumberPropertyEntityProc, CZuCvCharPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvNumberStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvNumberSubEntityProc, CCarrowbySubEntityProc)

namespace {

// The bit of Flags that says the frame is filled. The setters change this bit alone and keep the
// others.
constexpr std::uint16_t kFrameFilled = 0x10;
constexpr int kEntKindFrame = -15;

constexpr int kNumberGroup = 20300;
// The order is fixed: DoProperty and ModifyRecord find the rows by their place after the header,
// the frame kind at +1 and the angle lock at +2. The header's 20300 is what the group is searched
// by.
constexpr EntRowDef kNumberRows[] = {
    {20300, kEntKindHeader, kEntityItemHeader, 13134, 0},
    {20301, kEntKindFrame, 0, 13136, 13260},
    {20302, kEntKindChoice, 0, 13137, 13261},
};

// A number's data copied out (the record is packed).
bool ReadData(const CQoDtbRecord* rec, ZuCvNumberAttr* out) {
    if (rec == nullptr) return false;
    const CZuCvNumberRec view(*rec);
    return view.IsZuCvNumberRec() != 0 && view.GetZuCvNumberData(out) != 0;
}

// Attaches to the caller's own record buffer, so the change lands there. It writes the whole
// block: a caller must start from a fresh ReadData, or it puts back old values of the fields it
// did not mean to touch.
bool WriteData(CQoDtbRecord* rec, const ZuCvNumberAttr& data) {
    CZuCvNumberRec view;
    view.Attach(rec->GetDtbRecordPtr());
    const int stored = view.SetZuCvNumberData(&data);
    view.Detach();
    return stored != 0;
}

// The frame outline turned about the base point by angle degrees.
void Rotate(std::vector<DPoint>* points, const DPoint& base, double angle) {
    if (angle == 0) return;
    const double r = angle * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    for (DPoint& p : *points) {
        const double dx = p.x - base.x, dy = p.y - base.y;
        p = DPoint{base.x + dx * c - dy * s, base.y + dx * s + dy * c};
    }
}

// The box of an outline of three or four corners.
DRect BoundsOf(const std::vector<DPoint>& points) {
    DRect box{points[0], points[0]};
    for (const DPoint& p : points) {
        box.Min = DPoint{std::min(box.Min.x, p.x), std::min(box.Min.y, p.y)};
        box.Max = DPoint{std::max(box.Max.x, p.x), std::max(box.Max.y, p.y)};
    }
    return box;
}

// The Windows hatch of a fill style: 1 to 6 the six patterns, anything above horizontal.
int HatchOf(int style) {
    // The Windows hatch constants run from 0 to 5, so style 4 becomes hatch 3. Style 7 falls back
    // to horizontal. The fill code handles 0 and below as solid before calling this.
    return style >= 1 && style <= 6 ? style - 1 : HS_HORIZONTAL;
}

// The palette index of a frame's colour number: number - 1, or the pen's colour for 0.
int FrameColourIndex(const CQoDtbRecord* rec, const LinAttr& attr) {
    if (attr.ColorNo > 0) return attr.ColorNo - 1;
    const CQoFig* fig = rec->GetFig();
    const CQoFigInt* settings = fig != nullptr ? fig->GetFigInt() : nullptr;
    // Colour number 5 gives index 4. For 0 the figure's settings decide by pen, and without a
    // figure or settings the index is 0.
    return settings != nullptr ? settings->GetPenColor(attr.Pen) : 0;
}

}  // namespace

// Fills the frame for kinds 0 to 4 around the base point: 0 circle, 1 triangle pointing down, 2
// triangle pointing up, 3 square, 4 diamond. False means that the frame was not touched. With
// anySize, tiny, zero and negative heights are accepted as well.
bool EntBuildNumberFrame(int kind, DPoint base, double height, DPoint scale, EntNumberFrame* frame, bool anySize) {
    // One size serves every kind: the circle's diameter, the triangle's height, and the side of
    // the square and the diamond. At equal scale, height 2 gives about 3.606.
    const double d = std::sqrt(13.0) / 2.0 * height;
    // A height that is no number gives no frame rather than one of NaN corners.
    if (std::isnan(d) || (!anySize && d <= 0.0001) || kind < 0 || kind > 4) return false;
    frame->kind = kind;
    frame->size = d;
    frame->base = base;
    frame->outline.clear();
    const double x = base.x, y = base.y, sx = scale.x, sy = scale.y;
    const double r3 = std::sqrt(3.0), r2 = std::sqrt(2.0);
    switch (kind) {
        case 1:
        case 2: {
            // The base point is the centroid: with d = 3 and scale 1 the tip lies 2 above it and
            // the lower side 1 below, with corners 1.732 to the left and right.
            frame->outline = {{x, y + 2 * d / 3 * sy}, {x - r3 * d / 3 * sx, y - d / 3 * sy},
                              {x + r3 * d / 3 * sx, y - d / 3 * sy}};
            // Half a turn about the centroid turns the triangle upside down and keeps it centred
            // on the same point.
            if (kind == 1) Rotate(&frame->outline, base, 180);
            break;
        }
        case 3:
            frame->outline = {{x - d / 2 * sx, y - d / 2 * sy}, {x + d / 2 * sx, y - d / 2 * sy},
                              {x + d / 2 * sx, y + d / 2 * sy}, {x - d / 2 * sx, y + d / 2 * sy}};
            break;
        case 4:
            // The half diagonal is d times the root of 2 over 2, which makes each side d long when
            // both scales are 1.
            frame->outline = {{x - r2 * d / 2 * sx, y}, {x, y + r2 * d / 2 * sy}, {x + r2 * d / 2 * sx, y},
                              {x, y - r2 * d / 2 * sy}};
            break;
        // Kind 0 has no corners: its outline stays empty and callers draw or measure the circle
        // from size.
        default:
            break;
    }
    return true;
}

// ---- element process ----------------------------------------------------------------

int CZuCvNumberEntityProc::CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) {
    ZuCvNumberAttr data{};
    // Everything is checked before the first change, so a record that is no number comes back
    // unaltered with 0.
    if (rec == nullptr || conv == nullptr || !ReadData(rec, &data)) return 0;
    data.Attr.ColorNo = static_cast<std::uint16_t>(conv->GetColorDir(data.Attr.ColorNo));
    data.Attr.Style = static_cast<std::uint8_t>(conv->GetLineStyleDir(data.Attr.Style));
    data.Attr.Tips = static_cast<std::uint8_t>(conv->GetLineTipDir(data.Attr.Tips));
    data.Attr.Tipe = static_cast<std::uint8_t>(conv->GetLineTipDir(data.Attr.Tipe));
    const int fill = data.Attr.FillNo;
    // The lower 12 bits of FillNo are a colour number and are converted; the upper 4 are kept. If
    // colour 5 maps to 9, 0x3005 becomes 0x3009. The second mask keeps a large result out of the
    // upper bits.
    data.Attr.FillNo = static_cast<std::uint16_t>((fill & 0xF000) | (conv->GetColorDir(fill & 0x0FFF) & 0x0FFF));
    WriteData(rec, data);
    // The frame's numbers are converted above; the base class then does its own conversion on the
    // same record.
    return CZuCvCharEntityProc::CopyFigRecord(rec, conv);
}

const char* CZuCvNumberEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13133);
}

// Replaces the number by a node that holds the resolved frame and a copy of the record without
// this process. Both are written between WriteNodeBegin and WriteNodeEnd, and the finished node is
// then put in place of the record.
int CZuCvNumberEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    // Without a placement the frame is written as it stands.
    const CQoArrangeParam identity;
    if (arrange == nullptr) arrange = &identity;
    std::uint32_t node = 0;
    const int index = ctrl->WriteNodeBegin(dtbNo, "BaseModule::Group::NumberRec", 0, &node);
    ZuCvNumberAttr data{};
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (ReadData(rec, &data) && data.LockAngle != 0 && rec->GetDtChar(&base, &info, &styleNo) != 0) {
        auto* fig = ZuCvFig(rec->GetFig());
        CZuCvSheet* sheet = fig != nullptr && fig->GetZuCvSheetCtrl() != nullptr
                                ? fig->GetZuCvSheetCtrl()->GetSheet(CZuCvRecord::View(*rec).GetSheetNo())
                                : nullptr;
        // A locked number must stay upright on its sheet: a sheet at 30 degrees gives a slope of
        // -30. Without a sheet the slope is 0. This has to happen before the frame and the copy
        // are made from the record, as both take the slope from it.
        info.Slope = sheet != nullptr ? -sheet->GetAngle() : 0;
        rec->SetDtChar(&base, &info, styleNo);
    }
    CZuCvNumberRec number(*rec);
    number.ResolveFrame(arrange, ctrl, dtbNo);
    CZuCvRecord copy(*rec);
    // Without its process and extra attributes the copy is no longer handled here as a number, so
    // its frame does not come up a second time beside the resolved one.
    copy.DelEntityProc("CZuCvNumberEntityProc");
    copy.ClearZuCvSubExAttr();
    ctrl->Write(dtbNo, &copy);
    ctrl->WriteNodeEnd(dtbNo, index);
    if (node != 0) EntPlaceNode(rec, ctrl, dtbNo, node);
    return 1;
}

// Measures the frame, not the digits. Answers 0 only when there is no rectangle to fill or no
// number data.
int CZuCvNumberEntityProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam*, int, CQoElemMask*, DRect* rect) {
    ZuCvNumberAttr data{};
    if (rect == nullptr || !ReadData(rec, &data)) return 0;
    DPoint base{};
    ChrInfo info{};
    rec->GetDtChar(&base, &info, nullptr);
    EntNumberFrame frame;
    // A kind without a shape has an empty outline, which adds nothing: the rectangle
    // stays as the caller gave it.
    if (!EntBuildNumberFrame(data.Type, base, info.Height, {1, 1}, &frame, true)) return 1;
    if (frame.kind == 0) {
        // A negative height gives a negative size, and the absolute value keeps Min below Max.
        // Height 2 gives about 1.803 to each side.
        const double r = std::fabs(frame.size) / 2;
        *rect = DRect{{base.x - r, base.y - r}, {base.x + r, base.y + r}};
        return 1;
    }
    const double angle = rec->GetDtb() != nullptr ? rec->GetDtb()->GetArrangeParam()->Angle : 0;
    // The corners are turned first and boxed afterwards; a box turned as a whole would not fit the
    // outline.
    Rotate(&frame.outline, base, angle);
    *rect = BoundsOf(frame.outline);
    return 1;
}

void CZuCvNumberEntityProc::DrawFrame(CQoDtbRecord* rec, const ZuCvNumberAttr& data, CQoViewCtrl* view, int colour) {
    DPoint base{};
    ChrInfo info{};
    rec->GetDtChar(&base, &info, nullptr);
    ArrangeParam arrange{};
    view->GetArrangeParam(&arrange);
    CQoArrangeParam identity;
    // The frame is computed in placed coordinates below, so the view's arrangement is set to
    // identity while it is drawn. Otherwise shift, zoom and angle would apply twice. The old
    // arrangement is put back at the end, also when there is no frame.
    view->SetArrangeParam(&identity);
    const DPoint placed = TranslateArrangePoint(base, &identity, &arrange);
    // The zoom counts only when bit 0 of Cond is set; otherwise the frame keeps its own size.
    const DPoint scale = (arrange.Cond & 1) != 0 ? arrange.Zoom : DPoint{1, 1};
    EntNumberFrame frame;
    if (EntBuildNumberFrame(data.Type, placed, info.Height, scale, &frame)) {
        // A locked frame is drawn unturned. Otherwise the view's angle and the text's slope add
        // up: 30 and 15 give 45.
        const double rotation = data.LockAngle != 0 ? 0 : arrange.Angle + info.Slope;
        LinAttr attr = data.Attr;
        // Cleared in a copy, so the frame is drawn without line tips while the stored attributes
        // keep theirs.
        attr.Tips = 0;
        attr.Tipe = 0;
        CQoDtbRecord shape;
        if (frame.kind == 0) {
            const DtEllipse e{placed, frame.size / 2 * scale.x, frame.size / 2 * scale.y, rotation, 0, 360, kDtFull};
            shape.SetDtEllipse(&e);
        } else {
            Rotate(&frame.outline, placed, rotation);
            shape.SetDtPolyLine(CDtPolyLine(frame.outline.data(), static_cast<int>(frame.outline.size()), 1));
        }
        shape.SetLineAttr(&attr);
        // The temporary shape takes over the number's layer, as it would otherwise carry none of
        // its own record's settings to the view.
        shape.SetLayNo(static_cast<int>(rec->GetLayNo()));
        view->Draw(shape.GetDtbRecordPtr(), colour, nullptr);
    }
    view->SetArrangeParam(&arrange);
}

int CZuCvNumberEntityProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr || view == nullptr) return 0;
    ArrangeParam arrange{};
    view->GetArrangeParam(&arrange);
    // A hidden layer counts as done and answers 1, while missing number data answers 0. Both leave
    // before any state of the view is changed.
    if (EntLayerHidden(view, rec, arrange)) return 1;
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return 0;
    const bool filled = (data.Flags & kFrameFilled) != 0;
    // The frame goes into the view's own path, the one its fills fill; an open one is
    // kept aside meanwhile.
    const int saved = view->IsValidPath(1) != 0 ? view->SavePath() : 0;
    view->DrawFlush();
    view->AbortPath(1);
    view->BeginPath(1);
    // This pass puts the outline into the path for the fill. It is drawn once more after the fill,
    // so that the fill does not cover the line.
    DrawFrame(rec, data, view, colour);
    view->EndPath(1);
    // The reverse setting is static, shared by all views, so its old value is kept here and put
    // back after the fill and again at the end.
    const int reverse = CQoViewCtrl::IsDispBkReverse();
    if (filled) {
        CQoViewCtrl::SetDispBkReverse(0);
        int fillColour = colour;
        if (colour < 0) {
            const CZuCvNumberRec number(*rec);
            const int own = number.GetFillColorNo();
            // A negative colour means the number's own colours. Fill colour 8 gives index 7; with
            // fill colour 0 the fill takes the colour of the frame line.
            fillColour = own > 0 ? own - 1 : FrameColourIndex(rec, data.Attr);
        }
        view->DrawSetColor(fillColour, colour < 0 ? 1 : 0);
        const int set = view->DrawGetColor();
        // There is no fill if the forced colour has bit 0x20000 set, or if the colour the view
        // ended up with has bit 0x8000 set.
        if (!((colour >= 0 && (colour & 0x20000) != 0) || (set & 0x8000) != 0)) {
            // The brush of the set colour as the palette gives it: solid, or one of the six
            // hatches.
            const int style = CZuCvNumberRec(*rec).GetFillStyleNo();
            view->FillPath(-1, style <= 0 ? -1 : HatchOf(style), ALTERNATE, 0);
        }
        CQoViewCtrl::SetDispBkReverse(reverse);
    }
    view->AbortPath(1);
    if (saved != 0) view->RestorePath();
    DrawFrame(rec, data, view, colour);
    // The digits over a filled frame are drawn without reversal; on an unfilled one the current
    // setting stays in force.
    if (filled) CQoViewCtrl::SetDispBkReverse(0);
    if (data.LockAngle != 0) {
        DPoint base{};
        ChrInfo info{};
        int styleNo = 0;
        if (rec->GetDtChar(&base, &info, &styleNo) != 0) {
            // The slope cancels the view's angle: at 30 degrees it becomes -30 and the digits stay
            // level, matching the locked frame.
            info.Slope = -arrange.Angle;
            rec->SetDtChar(&base, &info, styleNo);
        }
    }
    // The digits come last so that they lie on top of both fill and frame.
    view->Draw(rec->GetDtbRecordPtr(), colour, nullptr);
    CQoViewCtrl::SetDispBkReverse(reverse);
    view->SetArrangeParam(&arrange);
    return 1;
}

// The balance point is the base point of the character, which is also the centre of the frame.
// Records for which IsBalancePoint says no answer 0.
int CZuCvNumberEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0) return 0;
    return rec->GetDtChar(point, nullptr, nullptr) != 0 ? 1 : 0;
}

int CZuCvNumberEntityProc::SetZuCvLineAttr(CZuCvRecord* rec, const ZuCvLinAttr* attr) {
    ZuCvNumberAttr data{};
    if (attr == nullptr || !ReadData(rec, &data)) return 0;
    data.Attr = attr->Attr;
    // FillElem is not kept as a field of its own; it becomes the fill bit in Flags. The tip
    // information of the incoming attributes is not stored.
    data.Flags = attr->FillElem != 0 ? data.Flags | kFrameFilled : data.Flags & ~kFrameFilled;
    return WriteData(rec, data) ? 1 : 0;
}

int CZuCvNumberEntityProc::GetZuCvLineAttr(CZuCvRecord* rec, ZuCvLinAttr* attr) {
    ZuCvNumberAttr data{};
    if (attr == nullptr || !ReadData(rec, &data)) return 0;
    attr->Attr = data.Attr;
    // The number's data has no tip information to return, so the caller gets a default value and
    // nothing left over from an earlier call.
    attr->TipInfo = _ZuCvTipInfo{};
    attr->FillElem = (data.Flags & kFrameFilled) != 0 ? 1 : 0;
    return 1;
}

int CZuCvNumberEntityProc::CheckZuCvFillElem(CZuCvRecord* rec) {
    ZuCvNumberAttr data{};
    return ReadData(rec, &data) && (data.Flags & kFrameFilled) != 0 ? 1 : 0;
}

int CZuCvNumberEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return 0;
    data.Flags = on != 0 ? data.Flags | kFrameFilled : data.Flags & ~kFrameFilled;
    return WriteData(rec, data) ? 1 : 0;
}

int CZuCvNumberEntityProc::SetZuCvFillNo(CZuCvRecord* rec, int fill) {
    if (rec == nullptr) return 0;
    CZuCvNumberRec view;
    view.Attach(rec->GetDtbRecordPtr());
    const int result = view.SetFillNo(fill);
    view.Detach();
    return result;
}

int CZuCvNumberEntityProc::GetZuCvFillNo(CZuCvRecord* rec, int* fill) {
    // With a null argument nothing is written, yet the answer is still 1, so the result does not
    // tell whether fill was set.
    if (rec != nullptr && fill != nullptr) *fill = CZuCvNumberRec(*rec).GetFillNo();
    return 1;
}

int CZuCvNumberEntityProc::IsUseColorNo(CZuCvRecord* rec, int colorNo) {
    // The character part is asked first; the frame's line colour matters only if the text does not
    // use the colour.
    if (CZuCvCharEntityProc::IsUseColorNo(rec, colorNo) != 0) return 1;
    ZuCvNumberAttr data{};
    return ReadData(rec, &data) && data.Attr.ColorNo == colorNo ? 1 : 0;
}

int CZuCvNumberEntityProc::ExChangeColorNo(CZuCvRecord* rec, CUIntArray* from, CUIntArray* to) {
    // The character part is exchanged whatever the result. The 0 further down says only that no
    // frame data was found, not that nothing changed.
    CZuCvCharEntityProc::ExChangeColorNo(rec, from, to);
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return 0;
    int colour = data.Attr.ColorNo;
    if (GetExChangeDirColorNo(from, to, colour, &colour) != 0) {
        data.Attr.ColorNo = static_cast<std::uint16_t>(colour);
        WriteData(rec, data);
    }
    return 1;
}

CCarrowbySubEntityProc* CZuCvNumberEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvNumberSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvNumberEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvNumberPropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvNumberEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvNumberStdCheckEntityProc");
}

// ---- property process ---------------------------------------------------------------

void CZuCvNumberPropertyEntityProc::AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return;
    // Only pen, colour and style are shown for the frame line; the other four attribute places are
    // passed as -1 or null.
    AddLineAttr(data.Attr.Pen, data.Attr.ColorNo, data.Attr.Style, -1, -1, nullptr, nullptr, rec->GetDtbNo(),
                rec->GetElemNo(), block);
}

void CZuCvNumberPropertyEntityProc::SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return;
    // The present values go in first, so a row that GetLineAttr does not apply leaves its
    // attribute as it was.
    int pen = data.Attr.Pen, colour = data.Attr.ColorNo, style = data.Attr.Style;
    GetLineAttr(&pen, &colour, &style, nullptr, nullptr, nullptr, nullptr, block);
    data.Attr.Pen = static_cast<std::uint8_t>(pen);
    data.Attr.ColorNo = static_cast<std::uint16_t>(colour);
    data.Attr.Style = static_cast<std::uint8_t>(style);
    WriteData(rec, data);
}

void CZuCvNumberPropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return;
    const LinAttr attr = data.Attr;
    AddFillAttr(&attr, -1, (data.Flags & kFrameFilled) != 0 ? 1 : 0, rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CZuCvNumberPropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return;
    LinAttr attr = data.Attr;
    int closed = -1;
    int filled = (data.Flags & kFrameFilled) != 0 ? 1 : 0;
    GetFillAttr(&attr, &closed, &filled, block);
    data.Attr = attr;
    data.Flags = filled != 0 ? data.Flags | kFrameFilled : data.Flags & ~kFrameFilled;
    WriteData(rec, data);
}

// Called for each selected number with the same block. The first one adds the group; each later
// one is compared with what is shown, and rows that differ are cleared.
int CZuCvNumberPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvCharPropertyEntityProc::DoProperty(rec, block) == 0) return 0;
    ZuCvNumberAttr data{};
    if (ReadData(rec, &data)) {
        const int at = block->FindItemKind(kNumberGroup);
        const int values[] = {data.Type, data.LockAngle != 0 ? 1 : 0};
        if (at < 0) {
            // One group for all the numbers shown: it merges, it is never dropped.
            CZuCvEntityItem* header = EntMakeItem(kNumberRows[0], rec);
            // The header is its own parent, and the value 1 marks the group as present for the
            // merge test below.
            header->m_pParent = header;
            header->SetValue(1);
            block->AddTail(header);
            EntAddRow(block, kNumberRows[1], rec, values[0])->m_strChoice = GetEntString(13135);
            EntAddRow(block, kNumberRows[2], rec, values[1])->m_strChoice = GetEntString(13138);
        } else if (block->GetAt(at)->m_nHasValue != 0) {
            bool any = false;
            for (int i = 0; i < 2; ++i) {
                if (at + 1 + i >= block->GetCount()) break;
                CZuCvEntityItem* row = block->GetAt(at + 1 + i);
                int shown = 0;
                // A row with mixed values is emptied. Kinds 3 and 4 with the same lock clear only
                // the kind row; a third number with another lock clears that row too, and then the
                // header.
                if (row->m_nHasValue != 0 && row->GetValue(&shown) != 0 && shown != values[i]) row->InitValue();
                any = any || row->m_nHasValue != 0;
            }
            if (!any) block->GetAt(at)->InitValue();
        }
    }
    AddLineAttrItems(rec, block);
    AddFillAttrItems(rec, block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvNumberPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvCharPropertyEntityProc::ModifyRecord(rec, block) == 0) return 0;
    // A negative place means that the group is not to be applied; kind and lock then stay, while
    // line and fill are still taken from their own rows.
    const int at = EntAppliedGroup(block, kNumberGroup);
    ZuCvNumberAttr data{};
    if (at >= 0 && ReadData(rec, &data)) {
        int value = 0;
        if (EntRowInt(block, at + 1, &value)) data.Type = value;
        if (EntRowInt(block, at + 2, &value)) data.LockAngle = value;
        WriteData(rec, data);
    }
    // Each of these helpers reads the data afresh, so the kind and lock written just above are
    // kept. The record is stored once, after all parts are in.
    SetLineAttrRecord(rec, block);
    SetFillAttrRecord(rec, block);
    SetContourInfo(rec, block);
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvNumberPropertyEntityProc::GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int taken = GetCPEStyleLayer(rec, style);
    taken |= GetCPEStyleChrInfo(rec, style);
    ZuCvNumberAttr data{};
    if (ReadData(rec, &data)) {
        style->GetELine()->SetPen(data.Attr.Pen);
        style->GetELine()->SetStyle(data.Attr.Style);
        taken = 1;
        const CZuCvNumberRec number(*rec);
        // The fill goes into the style only for a number that is an area; otherwise the style's
        // fill entries stay untouched.
        if (number.IsArea() != 0) {
            style->GetEFill()->GetELineFill()->SetColorNo(static_cast<unsigned short>(number.GetFillColorNo()));
            style->GetEFill()->GetELineFill()->SetFillNo(static_cast<unsigned short>(number.GetFillStyleNo()));
        }
    }
    return taken != 0 ? 1 : 0;
}

int CZuCvNumberPropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int changed = ApplyCPEStyleLayer(rec, style);
    changed |= ApplyCPEStyleChrInfo(rec, style);
    ZuCvNumberAttr data{};
    if (ReadData(rec, &data)) {
        // Kept for the comparison below, so that a style which matches the number already does not
        // count as a change.
        const ZuCvNumberAttr before = data;
        unsigned char pen = 0, lineStyle = 0;
        unsigned short colour = 0;
        if (style->GetELine()->GetPen(pen) != 0) data.Attr.Pen = pen;
        if (style->GetELine()->GetColorNo(colour) != 0) data.Attr.ColorNo = colour;
        if (style->GetELine()->GetStyle(lineStyle) != 0) data.Attr.Style = lineStyle;
        if (before.Attr.Pen != data.Attr.Pen || before.Attr.ColorNo != data.Attr.ColorNo ||
            before.Attr.Style != data.Attr.Style) {
            WriteData(rec, data);
            changed = 1;
        }
        // The fill is set on the record itself, after the line attributes were written. From here
        // on data is out of date and must not be written again.
        CZuCvNumberRec number;
        number.Attach(rec->GetDtbRecordPtr());
        if (number.IsArea() != 0) {
            unsigned short fillColour = 0, fillStyle = 0;
            if (style->GetEFill()->GetELineFill()->GetColorNo(fillColour) != 0 &&
                fillColour != number.GetFillColorNo()) {
                number.SetFillColorNo(fillColour);
                changed = 1;
            }
            if (style->GetEFill()->GetELineFill()->GetFillNo(fillStyle) != 0 &&
                fillStyle != number.GetFillStyleNo()) {
                number.SetFillStyleNo(fillStyle);
                changed = 1;
            }
        }
        number.Detach();
    }
    // With no change the database is not touched and the answer is 0.
    return changed != 0 ? EntUpdateRecord(rec) : 0;
}

// ---- standard-check process ---------------------------------------------------------

namespace {

bool LayerAndSet(const CZuCvStdCheckItemGroup* group) {
    return group != nullptr && group->GetStdLayerInfo() != nullptr && group->GetCheckSet() != nullptr;
}

// Uses the layer information without testing it, so LayerAndSet has to be asked first, as the
// conditions in both colour checks do.
bool ColourListChecks(const CZuCvStdCheckItemGroup* group) {
    const CZuCvStdLayerColorList* colors = group->GetStdLayerInfo()->GetStdLayerColorList();
    return colors->GetUseColor() != 0 && colors->IsAnyColor() == 0;
}

// Each check passes its own error kind, from 14 for line style to 19 for unused strings, and must
// do so before its Sub method runs on the group.
void Kinds(CZuCvStdCheckItemGroup* group, int errorKind) {
    group->SetRecKind(7);
    group->SetErrorKind(errorKind);
}

}  // namespace

int CZuCvNumberStdCheckEntityProc::CheckLineStyle(CZuCvStdCheckItemGroup* group) {
    ZuCvNumberAttr data{};
    // A check that is switched off, accepts any style or has no number to look at answers 1, the
    // same as a check with nothing to report.
    if (!LayerAndSet(group) || group->GetCheckSet()->GetStdCheckLineSet()->LineStyle == 0 ||
        group->GetStdLayerInfo()->IsAnyLineStyle() != 0 || !ReadData(group->GetDtbRecord(), &data))
        return 1;
    Kinds(group, 14);
    group->SetCheckLineStyle(data.Attr.Style);
    return CheckLineStyleSub(group);
}

int CZuCvNumberStdCheckEntityProc::CheckLineWidth(CZuCvStdCheckItemGroup* group) {
    ZuCvNumberAttr data{};
    if (group == nullptr || !ReadData(group->GetDtbRecord(), &data)) return 1;
    // The pen is noted even if the width check is off, because AmendLineWidth looks up its
    // replacement in the same plan information.
    if (group->GetStdPlanCheckInfo() != nullptr) group->GetStdPlanCheckInfo()->AddUseLineWidth(data.Attr.Pen);
    if (group->GetCheckSet() == nullptr || group->GetCheckSet()->GetStdCheckLineSet()->LineWidth == 0 ||
        group->GetLineWidth() == nullptr)
        return 1;
    Kinds(group, 15);
    group->SetCheckLineWidth(data.Attr.Pen);
    return CheckLineWidthSub(group);
}

int CZuCvNumberStdCheckEntityProc::CheckLineColor(CZuCvStdCheckItemGroup* group) {
    ZuCvNumberAttr data{};
    if (!LayerAndSet(group) || group->GetCheckSet()->GetStdCheckLineSet()->LineColor == 0 ||
        !ColourListChecks(group) || !ReadData(group->GetDtbRecord(), &data))
        return 1;
    Kinds(group, 16);
    group->SetCheckLineColor(data.Attr.ColorNo);
    // One error is enough: the fill colour is looked at only when the frame's line colour has
    // passed.
    if (CheckLineColorSub(group) == 0) return 0;
    group->SetCheckLineColor(CZuCvNumberRec(*group->GetDtbRecord()).GetFillColorNo());
    return CheckLineColorSub(group);
}

int CZuCvNumberStdCheckEntityProc::CheckStrHeight(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetCheckSet() == nullptr || group->GetCheckSet()->GetStdCheckStrSet()->StrHeight == 0)
        return 1;
    Kinds(group, 17);
    return CheckStrHeightSub(group);
}

int CZuCvNumberStdCheckEntityProc::CheckStrColor(CZuCvStdCheckItemGroup* group) {
    if (!LayerAndSet(group) || group->GetCheckSet()->GetStdCheckStrSet()->StrColor == 0 || !ColourListChecks(group))
        return 1;
    Kinds(group, 18);
    return CheckStrColorSub(group);
}

int CZuCvNumberStdCheckEntityProc::CheckNoUseStr(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetCheckSet() == nullptr ||
        group->GetCheckSet()->GetStdCheckStrSet()->StrNoUseStr == 0)
        return 1;
    Kinds(group, 19);
    return CheckNoUseStrSub(group);
}

int CZuCvNumberStdCheckEntityProc::AmendLineStyle(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return 0;
    // A style chosen explicitly, 0 or above, is applied even when the amendment is switched off.
    if (!EntLineStyleAmendOn(group) && group->GetAmendLineStyle() < 0) return 0;
    CQoDtbRecord* rec = group->GetDtbRecord();
    CQoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
    ZuCvNumberAttr data{};
    if (fig == nullptr || fig->GetLineStyleCtrl() == nullptr || !ReadData(rec, &data)) return 0;
    int position = group->GetAmendLineStyle();
    if (position < 0)
        position = group->GetStdLayerInfo() != nullptr
                       ? static_cast<int>(group->GetStdLayerInfo()->GetStdLayerLineStyleList()->GetStdLineStyle(0, 0))
                       : 0;
    const CQoLineStyle* style =
        position >= 0 && position < fig->GetLineStyleCtrl()->GetCount() ? fig->GetLineStyleCtrl()->GetAt(position) : nullptr;
    if (style == nullptr) return 0;
    // position is a place in the figure's style list, while the record holds a style number: if
    // the entry at place 2 has number 17, 17 is stored.
    data.Attr.Style = static_cast<std::uint8_t>(style->GetStyleNo());
    WriteData(rec, data);
    EntUpdateRecord(rec);
    return 1;
}

int CZuCvNumberStdCheckEntityProc::AmendLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return 0;
    CQoDtbRecord* rec = group->GetDtbRecord();
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return 0;
    int pen = group->GetAmendLineWidth();
    if (pen < 0) {
        if (!EntLineWidthAmendOn(group)) return 0;
        CZuCvStdPlanCheckInfo* plan = group->GetStdPlanCheckInfo();
        // The place of the present pen among the noted widths is also the place of its
        // replacement: a pen found at 2 gets amend width 2. Without a plan i is -1, which leaves
        // before the plan is used.
        const int i = plan != nullptr ? plan->FindUseLineWidthNo(data.Attr.Pen) : -1;
        if (i < 0 || i >= plan->GetAmendLineWidthCount()) return 0;
        pen = plan->GetAmendLineWidth(i);
        // A replacement equal to the present pen is no amendment, so nothing is written and the
        // answer is 0.
        if (pen == data.Attr.Pen) return 0;
    }
    data.Attr.Pen = static_cast<std::uint8_t>(pen);
    WriteData(rec, data);
    EntUpdateRecord(rec);
    return 1;
}

int CZuCvNumberStdCheckEntityProc::AmendLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    CQoDtbRecord* rec = group->GetDtbRecord();
    ZuCvNumberAttr data{};
    if (!ReadData(rec, &data)) return 0;
    const ColorInfo* colours = GetCheckColorInfo(rec);
    if (colours == nullptr) return 0;
    const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
    const std::uint32_t wanted = layer != nullptr ? layer->GetStdLayerColorList()->GetStdColor(0, 0xFFFFFF) : 0xFFFFFF;
    // The record is packed: the palette is copied out first. Only an exact match amends.
    std::uint32_t palette[256];
    std::memcpy(palette, reinterpret_cast<const unsigned char*>(colours) + offsetof(ColorInfo, Palette), sizeof palette);
    int index = -1;
    // No match in the palette means no amendment at all; the number keeps its colours rather than
    // getting a near one.
    if (qoFindPaletteIndex(palette, wanted, &index, 0) != 1) return 0;
    // Colour numbers start at 1 while the palette starts at 0: index 4 is stored as 5.
    const int colour = index + 1;
    data.Attr.ColorNo = static_cast<std::uint16_t>(colour);
    WriteData(rec, data);
    CZuCvNumberRec number;
    number.Attach(rec->GetDtbRecordPtr());
    // Frame and fill get the same colour. The fill is set after WriteData, because data still
    // holds the old FillNo and would bring it back.
    number.SetFillColorNo(colour);
    number.Detach();
    EntUpdateRecord(rec);
    return 1;
}

int CZuCvNumberStdCheckEntityProc::AmendStrHeight(CZuCvStdCheckItemGroup* group) {
    return EntStrHeightAmendOn(group) ? AmendStrHeightSub(group) : 0;
}

int CZuCvNumberStdCheckEntityProc::AmendStrColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    return AmendStrColorSub(group);
}

int CZuCvNumberStdCheckEntityProc::AmendNoUseStr(CZuCvStdCheckItemGroup* group) {
    return EntNoUseStrAmendOn(group) ? AmendNoUseStrSub(group) : 0;
}

// ---- record sub-entity process -------------------------------------------------------

int CZuCvNumberSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    if (rec == nullptr || list == nullptr) return 0;
    EntGetPenColorArray(rec, list);
    ZuCvNumberAttr data{};
    // The frame's entry follows the text's, the order UpdatePen expects. Without frame data the
    // record's own colour fills the place, so the entry is never missing.
    list->Add(ReadData(rec, &data) ? data.Attr.ColorNo : rec->GetColorNo(), -1);
    return 1;
}

int CZuCvNumberSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    if (rec == nullptr || list == nullptr || index == nullptr) return 0;
    // Two entries are needed, text at *index and frame at *index + 1. With 2 entries, index 0 is
    // accepted and moves on to 2; index 1 is refused and stays.
    if (*index < 0 || *index + 1 >= list->GetCount()) return 0;
    rec->SetPen(list->GetPenAttr(*index)->GetPen());
    ZuCvNumberAttr data{};
    // Without frame data the second entry is skipped but still counted, so the next record starts
    // at its own pair.
    if (ReadData(rec, &data)) {
        data.Attr.Pen = static_cast<std::uint8_t>(list->GetPenAttr(*index + 1)->GetPen());
        WriteData(rec, data);
    }
    *index += 2;
    EntUpdateRecord(rec);
    return 1;
}
