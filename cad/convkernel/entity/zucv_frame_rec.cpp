/*
 * Sets up, finds, draws and converts the record that stands for a drawing's border. The margins
 * are read from the drawing's frame block, and GetFrameRect turns them into a rectangle in drawing
 * coordinates. DrawElem, ResolveFrame and ConvertFrameToPoly all take the rectangle from there, so
 * a change to the margin rule belongs in that one method. A new record has to pass through
 * InitZuCvRecord first, since drawing and searching recognise the frame by its record type.
 */
#include "cad/convkernel/entity/zucv_frame_rec.h"

#include <cstring>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// The drawing's frame block, version 10001 preset; false without a readable one.
bool ReadFrameBlock(CQoFig* fig, ZuCvFrameLineData* frame) {
    // Cleared before the first return, so the caller has defined fields even when the answer is
    // false.
    std::memset(frame, 0, sizeof *frame);
    frame->Version = kZuCvFrameVersion;
    CZuCvFig* zfig = ZuCvFig(fig);
    if (zfig == nullptr || zfig->GetExtraDataCtrl() == nullptr) return false;
    CZuCvFrameExtraData* block = zfig->GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx();
    if (block == nullptr) return false;
    return block->GetFrameInfo(frame) != 0;
}

}  // namespace

bool CZuCvFrameRec::GetFrameRect(CQoFig* fig, DRect* rect, bool withBinding) {
    ZuCvFrameLineData frame;
    // The order matters: the figure is tested before it is used, and the draw flag is looked at
    // after the block has been read.
    if (fig == nullptr || fig->GetFigInt() == nullptr || !ReadFrameBlock(fig, &frame) || frame.Draw == 0) return false;
    DRect area;
    fig->GetFigInt()->GetArea(&area);
    const double u = fig->GetFigInt()->GetUnit();
    // Margins are divided by the unit to reach drawing coordinates. With an area of 841 by 594,
    // unit 1, left 20, binding 5 and the other margins 10, the rectangle runs from (25, 10) to
    // (831, 584); with unit 2 the left side would lie at 12.5.
    const double left = withBinding && frame.Binding != 0 ? frame.Left + frame.BindingWidth : frame.Left;
    rect->Min = {area.Min.x + left / u, area.Min.y + frame.Bottom / u};
    rect->Max = {area.Max.x - frame.Right / u, area.Max.y - frame.Top / u};
    return true;
}

int CZuCvFrameRec::InitZuCvRecord() {
    CZuCvRecord::InitZuCvRecord();
    SetEtype(kEtypeLine);
    SetLayNo(0xFFFF);
    // Clears bit 0x00200000 and sets the bits of 0x7FDF0040, which does not contain it. The top
    // bit and the other low bits stay as the base set them.
    SetCondition((GetCondition() & 0xFFDFFFFFu) | 0x7FDF0040u);
    const std::uint8_t zeros[76] = {};
    // The data type is set after both processes are attached, so a refused record is not marked as
    // a frame here.
    if (!SetZuCvEntityProc(kZuCvFrameEntityProc, zeros, sizeof zeros)) return 0;
    if (!SetZuCvSubEntityProc(kZuCvFrameSubEntityProc, nullptr, 0)) return 0;
    SetZuCvDataType(ZUCV_DTYPE_FRAME);
    return 1;
}

int CZuCvFrameRec::SetZuCvFrameData(const ZuCv_FrameData* data) {
    return data != nullptr ? SetCarrowbyData(kZuCvFrameEntityProc, data, sizeof *data) : 0;
}

const CZuCvFrameRec::ZuCv_FrameData* CZuCvFrameRec::GetZuCvFrameData() const {
    // A block shorter than the 36-byte structure counts as no data, so the pointer handed out
    // covers a whole structure.
    if (GetCarrowbyDataSize(kZuCvFrameEntityProc) < sizeof(ZuCv_FrameData)) return nullptr;
    return static_cast<const ZuCv_FrameData*>(GetCarrowbyData(kZuCvFrameEntityProc));
}

int CZuCvFrameRec::GetZuCvFrameData(ZuCv_FrameData* out) const {
    // A record without frame data has nothing to copy: 0, the output untouched.
    const ZuCv_FrameData* data = GetZuCvFrameData();
    if (out == nullptr || data == nullptr) return 0;
    std::memcpy(out, data, sizeof *out);
    return 1;
}

int CZuCvFrameRec::IsDrawFrame() const {
    ZuCvFrameLineData frame;
    return IsZuCvFrameRec() && ReadFrameBlock(GetFig(), &frame) && frame.Draw != 0 ? 1 : 0;
}

void CZuCvFrameRec::StoreRectangle(const DRect& rect) {
    CDtPolyLine poly(&rect);
    poly.SetArea(0);
    SetDtPolyLine(poly);
}

int CZuCvFrameRec::DrawElem(CQoViewCtrl* view, int colour) {
    if (!IsZuCvFrameRec()) return 0;
    DRect rect;
    if (!GetFrameRect(GetFig(), &rect)) {
        SetLayNo(0xFFFF);
        return 1;
    }
    // The record keeps the rectangle just drawn, and does so without a view too.
    StoreRectangle(rect);
    LinAttr attr{};
    GetLineAttr(&attr);
    const int layer = static_cast<int>(GetLayNo());
    // The first corner is repeated at the end, so edge i runs from corner i to corner i + 1 and
    // the fourth one closes the outline.
    const DPoint corners[5] = {rect.Min, {rect.Max.x, rect.Min.y}, rect.Max, {rect.Min.x, rect.Max.y}, rect.Min};
    for (int i = 0; i < 4 && view != nullptr; ++i) {
        CQoDtbRecord edge;
        const DtLine line{corners[i], corners[i + 1]};
        edge.SetDtLine(&line);
        edge.SetLineAttr(&attr);
        edge.SetLayNo(layer);
        view->Draw(&edge, colour);
    }
    return 1;
}

int CZuCvFrameRec::ResolveFrame(const ArrangeParam*, CQoDtbCtrl*, int) {
    DRect rect;
    // A frame that is not drawn leaves the record as it was, and the answer is still 1.
    if (!GetFrameRect(GetFig(), &rect)) return 1;
    if (GetFig() != nullptr) SetDtbCtrl(GetFig()->GetDtbCtrl());
    StoreRectangle(rect);
    SetLineStyle(0);
    SetEtype(kEtypePolyLine);
    // Marks the record's own polyline, so it has to come after StoreRectangle has put one there.
    RefDtPolyLine()->Condition = kDtPolyClosed;
    // Keeps the top bit and the low 16 bits; bits 16 to 30, most of them set by InitZuCvRecord,
    // are cleared.
    SetCondition(GetCondition() & 0x8000FFFFu);
    return 1;
}

std::uint32_t CZuCvFrameRec::GetFrameRecElemNo(CQoFig* fig) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    const int dtb = ctrl->FindName(kZuCvLayoutPaperDtb);
    const long count = ctrl->GetRecordCount(dtb);
    // Record numbers start at 1, which leaves 0 free to mean that no frame was found.
    for (long n = 1; n <= count; ++n) {
        // A new record for each read, so nothing is left over from the one before.
        CZuCvFrameRec rec;
        if (ctrl->Read(dtb, static_cast<std::uint32_t>(n), &rec) >= 0 && rec.IsZuCvFrameRec() && !rec.IsDelete())
            return static_cast<std::uint32_t>(n);
    }
    return 0;
}

int CZuCvFrameRec::ConvertFrameToPoly(CQoFig* fig) {
    if (fig == nullptr) return 0;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
    CZuCvSheet* paper = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr;
    const std::uint32_t no = GetFrameRecElemNo(fig);
    CZuCvFrameRec frame;
    if (paper == nullptr || no == 0 || sheets->Read(paper->GetDtbNo(), no, &frame) < 0) return 0;
    if (fig->GetExtraDataCtrl() == nullptr) return 0;
    DRect rect;
    // Without a frame to draw there is nothing to write, which counts as success.
    if (!GetFrameRect(fig, &rect, false)) return 1;
    CZuCvRecord poly;
    poly.InitZuCvRecord();
    CDtPolyLine outline(&rect);
    outline.SetArea(0);
    poly.SetEtype(kEtypePolyLine);
    poly.SetDtPolyLine(outline);
    poly.RefDtPolyLine()->Condition = kDtPolyClosed;
    // Layer, pen and colour come from the frame record, so the polyline takes over its look apart
    // from the line style.
    poly.SetLayNo(static_cast<int>(frame.GetLayNo()));
    poly.SetPen(frame.GetPen());
    poly.SetColorNo(frame.GetColorNo());
    poly.SetLineStyle(0);
    poly.SetCondition(frame.GetCondition() & 0x8000FFFFu);
    sheets->Write(paper->GetDtbNo(), &poly);
    return 1;
}
