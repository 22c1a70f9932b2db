// The AutoCAD members' save conversion: the sheets flattened by the write mode, fills
// drawn as lines resolved at the drawing's scale, converter records and placed parts
// resolved; and the output properties offered to a host.
#include <cstring>
#include <vector>

#include "cad/converters/front/acad_layout.h"
#include "cad/converters/front/fig_conv_acad.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_converter.h"
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/com/variant.h"

namespace {

constexpr std::uint32_t kOrdinaryDtbs = 1;
constexpr std::uint32_t kLiveRecordsAndNodes = 0x401;

// Names a record by database and element number, so each one can be read afresh after earlier
// hatchings have been resolved.
struct RecordRef {
    int dtbNo;
    std::uint32_t elemNo;
};

// Hatching records found by the walk; changed once the walk is over, since resolving
// one writes into the database being walked.
int CollectHatching(std::uint32_t, CQoDtbRecord* rec, long data) {
    // The walk passes its last argument through as a long, here the address of the caller's
    // vector. Records of other kinds are passed over.
    const char* proc = rec->GetEntityProcName();
    if (proc != nullptr && std::strcmp(proc, "CQoHatchingProc") == 0)
        reinterpret_cast<std::vector<RecordRef>*>(data)->push_back({rec->GetDtbNo(), rec->GetElemNo()});
    return 0;
}

// The smallest scale of the sheets that hold live elements, never above 1.
DPoint SmallestSheetScale(CZuCvSheetCtrl& sheets, int withLayout, const CZuCvSheet* skip, bool stopAtEmpty) {
    // Starting at 1 caps the result: sheets at 2 and 5 leave it at 1, and so does a drawing
    // without live elements.
    DPoint s{1, 1};
    CPtrArray list;
    sheets.GetSheets(list, withLayout);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(sheets, static_cast<CQoDtb*>(list[i]));
        if (sheet == nullptr) {
            // An entry that is no ZuCv sheet ends the search or is passed over, as the caller
            // chooses. ExpandRealCoordinate ends it there, as its own sheet loop does.
            if (stopAtEmpty) break;
            continue;
        }
        if (sheet == skip || sheet->HasEnableData() == 0) continue;
        // A placement of no size (a damaged file) would scale the drawing without end.
        const double scale = sheet->GetArrangeParam()->Zoom.x;
        // Only a scale smaller by more than the tolerance replaces the current one: 0.02 followed
        // by 0.01 gives 0.01, in either order. Just the x zoom is looked at and it serves for both
        // axes.
        if (scale > 0 && ZEROGR(s.x - scale) != 0) s = {scale, scale};
    }
    return s;
}

// A scale factor as a sheet scale in whole numbers.
void SetSheetScale(CZuCvSheet& sheet, double factor) {
    int n = 1, d = 1;
    // The negated test also catches NaN. A factor that is not positive or has no fraction falls
    // back to 1/1; 100 becomes 100/1 and 0.1 becomes 1/10.
    if (!(factor > 0) || FindFraction(factor, &n, &d) == 0) n = d = 1;
    sheet.SetScale(n, d, n, d);
}

}  // namespace

// Changes the drawing in place for the writer, after keeping a copy that DoSaveConverted puts back
// once the file is written. The steps build on each other: flatten the sheets, resolve the line
// fills at the scale they had, pack, then resolve the remaining records. A figure that is no ZuCv
// drawing passes unchanged with 1; a copy that can't be taken stops the save with 0 before
// anything is altered.
int CZuCvFigConvACad::DoSaveConvert(const char*, CQoFig& fig, CQoConverter&) {
    CZuCvFig* drawing = ZuCvFig(&fig);
    if (drawing == nullptr) return 1;
    // The writer gets the flattened drawing; the open one keeps its sheets.
    if (!before.Take(fig)) return 0;
    drawing->DeInitZuCvFig();
    CZuCvConverter::RemoveWorkLayElem(drawing);
    CZuCvConverter::AreaControlFillOff(drawing);
    CZuCvSheetCtrl* sheets = drawing->GetZuCvSheetCtrl();
    if (sheets != nullptr && (writeMode == 0 || writeMode == 1)) {
        // Measured before flattening, because KeepSheetCoordinate sets the sheets to 1/1 and the
        // hatchings below still need the former scale.
        DPoint s = SmallestSheetScale(*sheets, 0, nullptr, false);
        if (writeMode == 0)
            KeepSheetCoordinate(fig);
        else
            ExpandRealCoordinate(fig);
        // Collected after flattening, so that the numbers point to where the records lie now.
        std::vector<RecordRef> hatchings;
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        ctrl->DtbLoopRead(kOrdinaryDtbs, kLiveRecordsAndNodes, &CollectHatching, reinterpret_cast<long>(&hatchings));
        for (const RecordRef& r : hatchings) {
            CQoDtbRecord rec;
            // Reading again by number skips a record that has gone or been deleted since the walk.
            // The scale travels as the address of s, which outlives the loop.
            if (ctrl->Read(r.dtbNo, r.elemNo, &rec) >= 0 && rec.IsDelete() == 0)
                ResolveLineFillHatching(0, &rec, reinterpret_cast<long>(&s));
        }
        // Packing waits until the collected numbers have been used.
        ctrl->Pack(-1);
        CQoArrangeCtrl arrange(&fig);
        arrange.Pack();
    }
    // Kernel records stay whole but unions; point entities too; the rest is resolved.
    CStringList kept;
    KeptProcessesForSave(kept);
    CZuCvConverter::Resolve(drawing, &kept);
    if (sheets != nullptr) sheets->ExpandArrangeDtb(0);
    return 1;
}

// Must follow the writer, whether or not the drawing was flattened: it brings back the state
// DoSaveConvert took before its first change.
int CZuCvFigConvACad::DoSaveConverted(const char*, CQoFig&, CQoConverter&) {
    before.Restore();
    return 1;
}

// Leaves each sheet at scale 1/1, base 0 and angle 0, so that its elements are written in their
// own coordinates. The drawing area then becomes the union of the sheets' extents.
int CZuCvFigConvACad::KeepSheetCoordinate(CQoFig& fig) {
    CZuCvSheetCtrl* sheets = ZuCvFig(&fig)->GetZuCvSheetCtrl();
    if (sheets == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    CPtrArray list;
    sheets->GetSheets(list, 0);
    // The corners start inverted, as an empty rectangle; joined tells whether any sheet has
    // contributed an extent.
    DRect all{{1, 1}, {-1, -1}};
    bool joined = false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]));
        if (sheet == nullptr) break;
        // The old scale has to be read before SetScale overwrites it. A sheet at 0.01 gives
        // DoZoomLook a factor of 100.
        const DPoint k = sheet->GetScale(nullptr, nullptr, nullptr, nullptr);
        sheet->SetScale(1, 1, 1, 1);
        CZuCvElemProcCtrl looks;
        looks.SetData(&fig, sheet, 0);
        looks.DoZoomLook(DPoint{1 / k.x, 1 / k.y});
        sheet->SetBase(DPoint{0, 0});
        sheet->SetAngle(0);
        // Zooming about the base needs the base already at 0, so that 1000 becomes exactly 1 and
        // nothing shifts.
        if (writeUnitMeter != 0) {
            const DPoint milli{0.001, 0.001};
            CZuCvProcCtrl process;
            process.SetData(&fig, sheet, nullptr, 0, 0);
            process.SetZoom(sheet->GetBase(), &milli, 1);
            process.Move(&fig, sheet);
        }
        DRect extent{{1, 1}, {-1, -1}};
        // Taken after the unit zoom, so the area comes out in the unit that is written. A sheet
        // that yields no extent adds nothing.
        if (ctrl->GetMaxRect(sheet->GetDtbNo(), &extent, 1, 1, nullptr, nullptr) != 0)
            UniteRect(all, extent, joined);
    }
    const CDtRect united(all);
    // Without a usable extent the drawing keeps the area it had.
    if (joined && united.IsEmpty() == 0 && united.IsZero() == 0) fig.GetFigInt()->SetArea(&all, 1);
    return 1;
}

// Gathers the elements of all sheets on a temporary sheet in paper coordinates, enlarges that
// sheet by the inverse of the smallest scale and moves the result back onto the layout. Pictures,
// area and frame lines take the same zoom separately. It returns 0 before changing any element if
// there is no layout or no temporary sheet; DoSaveConvert goes on regardless.
int CZuCvFigConvACad::ExpandRealCoordinate(CQoFig& fig) {
    CZuCvFig* drawing = ZuCvFig(&fig);
    CZuCvSheetCtrl* sheets = drawing->GetZuCvSheetCtrl();
    CZuCvSheet* layout = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr;
    CString name = "TempSheet";
    const int tempNo = sheets != nullptr && layout != nullptr ? sheets->AddEx(name) : -1;
    CZuCvSheet* temp = tempNo > 0 ? sheets->GetSheet(tempNo) : nullptr;
    if (temp == nullptr) {
        DebugAssert(0, "CZuCvFigConvACad::ExpandRealCoordinate() pTempSheetがNULL");
        return 0;
    }
    temp->CopySheet(layout);

    // The smallest scale, then every sheet's elements into the temporary sheet as they look.
    const DPoint s = SmallestSheetScale(*sheets, 1, temp, true);
    CPtrArray list;
    sheets->GetSheets(list, 1);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]));
        if (sheet == nullptr) break;
        // The list was fetched after the temporary sheet was added, and the target must not be
        // moved into itself.
        if (sheet == temp) continue;
        CZuCvProcCtrl process;
        process.SetData(&fig, sheet, nullptr, 0, 0);
        process.SetPrll(DPoint{0, 0}, DPoint{0, 0});
        process.MoveLook(&fig, temp, temp);
    }
    // A smallest scale of 0.01 gives a zoom of 100, or 0.1 with metres. The division is sound
    // because the scale is 1 or a smaller positive number.
    DPoint zoom{1 / s.x, 1 / s.y};
    if (writeUnitMeter != 0) zoom = {zoom.x * 0.001, zoom.y * 0.001};

    // Pictures placed on the paper itself take the same zoom.
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int layoutNo = layout->GetDtbNo();
    const std::uint32_t count = layout->GetRecordCount();
    // Element numbers run from 1 to the count inclusive. The loop comes before the move back, so
    // elements returning with the zoom applied are not zoomed a second time.
    for (std::uint32_t n = 1; n <= count; ++n) {
        CQoDtbRecord rec;
        if (ctrl->Read(layoutNo, n, &rec) < 0 || rec.IsNodeTypePic() == 0 || rec.IsDelete() != 0) continue;
        const DPoint origin{0, 0};
        rec.MoveZoom(&origin, &zoom, 1);
        ctrl->Update(rec);
    }

    // The sheet scale does the enlarging: at 100/1 a point at 110 on the temporary sheet lands at
    // 11000 on the layout.
    SetSheetScale(*temp, zoom.x);
    CZuCvElemProcCtrl looks;
    looks.SetData(&fig, temp, 0);
    looks.DoZoomLook(zoom);
    CZuCvProcCtrl back;
    back.SetData(&fig, temp, nullptr, 0, 0);
    back.SetPrll(DPoint{0, 0}, DPoint{0, 0});
    back.MoveLook(&fig, layout, layout);

    DRect area{};
    fig.GetFigInt()->GetArea(&area);
    CDtRect zoomed(area);
    zoomed *= zoom;
    fig.GetFigInt()->SetArea(&zoomed, 1);

    CZuCvExtraDataCtrl* extra = drawing->GetZuCvExtraDataCtrl();
    CZuCvFrameExtraData* frameData = extra != nullptr ? extra->GetZuCvFrameDataEx() : nullptr;
    ZuCvFrameLineData frame{};
    frame.Version = kZuCvFrameVersion;
    // Horizontal frame measures follow the x zoom and vertical ones the y zoom. Drawings without
    // frame data are left as they are.
    if (frameData != nullptr && frameData->GetFrameInfo(&frame) != 0) {
        frame.Left *= zoom.x;
        frame.Right *= zoom.x;
        frame.BindingWidth *= zoom.x;
        frame.Top *= zoom.y;
        frame.Bottom *= zoom.y;
        frameData->SetFrameInfo(&frame);
    }
    // The emptied temporary sheet stays: removing it would renumber nothing the writer needs.
    return 1;
}

// Resolves one hatching into lines if it is a fill with a nonzero fill type; anything else stays
// whole. The scale argument is the address of a DPoint, not a number. The result is 0 in every
// case, so it does not tell whether anything was resolved.
int CZuCvFigConvACad::ResolveLineFillHatching(std::uint32_t, CQoDtbRecord* record, long scale) {
    const char* proc = record != nullptr ? record->GetEntityProcName() : nullptr;
    if (proc == nullptr || std::strcmp(proc, "CQoHatchingProc") != 0) return 0;
    const _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    if (info == nullptr || info->Param.Type != CQoHatching::Fill) return 0;
    _HatchFill fill;
    std::memcpy(&fill, &info->Param.Fill, sizeof fill);
    if (fill.Type == 0) return 0;
    CQoDtbCtrl* ctrl = record->GetDtbCtrl();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    CQoLayer* layer = layers != nullptr ? layers->GetLayer(static_cast<int>(info->Param.Layer)) : nullptr;
    CQoDtb* dtb = ctrl != nullptr ? ctrl->GetPtr(record->GetDtbNo()) : nullptr;
    if (dtb == nullptr) return 0;
    const DPoint s = *reinterpret_cast<const DPoint*>(scale);
    // The layer's own scale is held here while the drawing's scale stands in for it during
    // Resolve. For 0.01 the layer is set to 1/100, and to 1/1 if no fraction is found.
    int a = 1, b = 1, c = 1, d = 1;
    if (layer != nullptr) {
        layer->GetScale(&a, &b, &c, &d);
        int n = 1, m = 1;
        if (FindFraction(s.x, &n, &m) == 0) n = m = 1;
        layer->SetScale(n, m, n, m);
    }
    // A copy, so Resolve does not get a pointer into the database's own parameters.
    ArrangeParam param = *dtb->GetArrangeParam();
    record->Resolve(ctrl, record->GetDtbNo(), &param);
    // Without this the layer would reach the writer, and the next hatching on it, at the borrowed
    // scale.
    if (layer != nullptr) layer->SetScale(a, b, c, d);
    return 0;
}

// Also resets the member to write mode 0 without metres, whatever was set before. The result is
// the answer to the last property set: the version if the member has one, otherwise OutputDim.
int CZuCvFigConvACad::PrepareExecuteOutput(CQoConverter& converter) {
    converter.SetProperty("OutputNoBlock", IntVariant(0));
    int answer = converter.SetProperty("OutputDim", IntVariant(1));
    writeMode = 0;
    writeUnitMeter = 0;
    if (const char* code = OutputVersion()) {
        platform::com::VARIANT value;
        platform::com::VariantInit(&value);
        value.vt = platform::com::VT_LPSTR;
        // The variant only borrows the member's text, so it is not cleared afterwards.
        value.pszVal = const_cast<char*>(code);
        answer = converter.SetProperty("ACadVer", value);
    }
    return answer;
}
