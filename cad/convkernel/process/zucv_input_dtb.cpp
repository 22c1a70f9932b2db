/*
 * Keeps entered points as records of a work database, each with a data block holding the whole
 * search point and the arrange parameter in force at input. Add builds record and block together,
 * and ReadInput is the gate through which the reading and deleting methods recognise a live input
 * point. GetPoint translates the position from the parameter of input to the current one, while
 * DrawElem puts the parameter of input into the view for the time of the drawing. Deleting removes
 * the record first and then redraws the elements the point had snapped to.
 */
#include "cad/convkernel/process/zucv_input_dtb.h"

#include <cstring>

#include "cad/convkernel/base/scale_layout.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CZuCvInputDtb, CQoWorkDtb)
VT_IMPLEMENT_DYNCREATE(CZuCvInputDtbPointEntityProc, CQoEntityProc)

static CQoEntityProcRuntime g_inputPointProc(VT_RUNTIME_CLASS(CZuCvInputDtbPointEntityProc));

namespace {

// Copied out by bytes, because the packed block gives no promise of the alignment an ArrangeParam
// needs.
ArrangeParam StoredArrange(const ZuCvInputPointData& data) {
    ArrangeParam param{};
    std::memcpy(&param, data.Arrange, sizeof param);
    return param;
}

}  // namespace

void CZuCvInputDtb::Close() {
    Erase(-1);
    CQoWorkDtb::Close();
}

int CZuCvInputDtb::Add(DPoint point, int layer, int flag) {
    SchPoint sch{};
    sch.Kind = 1;
    sch.LayNo = layer;
    sch.Point = point;
    return Add(sch, flag);
}

int CZuCvInputDtb::Add(const SchPoint& point, int flag) {
    if (GetDtbTemp() == nullptr) return -1;
    CZuCvInputDtbPointRec rec;
    rec.SetEtype(1);
    ZuCvInputPointData data{};
    data.Point = point;
    // The parameter is frozen here: a later SetArrangeParam on the database does not reach this
    // copy, so GetPoint can still tell which frame the coordinates belong to.
    std::memcpy(data.Arrange, GetDtbTemp()->GetArrangeParam(), sizeof(ArrangeParam));
    rec.SetEntityProc(kZuCvInputDtbPointProc, &data, sizeof data);
    const CQoFig* fig = GetFig();
    const int colour = fig != nullptr && fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetSystemColor(0x10006) : 0;
    const PntAttr attr{0, static_cast<std::uint16_t>(colour), 5};
    rec.SetPointAttr(&attr);
    rec.SetLayNo(point.LayNo);
    const DPoint at = point.Point;
    rec.SetDtPoint(&at);
    return static_cast<int>(Write(&rec, -1, 0, flag));
}

bool CZuCvInputDtb::ReadInput(int entry, CQoDtbRecord* rec, ZuCvInputPointData* data, int* flag) const {
    auto* self = const_cast<CZuCvInputDtb*>(this);
    int own = 0, baseDtb = 0, baseElem = 0, step = 0;
    if (self->Read(entry, rec, &own, &baseDtb, &baseElem, &step) < 0 || rec->IsDelete() != 0) return false;
    // Set before the data block is looked for, so the caller gets the flag word even when the
    // record turns out to be no input point.
    if (flag != nullptr) *flag = step;
    std::uint32_t size = 0;
    const void* stored = rec->GetExAttr(kZuCvInputDtbPointProc, &size);
    // A missing or shorter entry means another kind of record; copying from it would read past its
    // data.
    if (stored == nullptr || size < sizeof(ZuCvInputPointData)) return false;
    std::memcpy(data, stored, sizeof *data);
    return true;
}

int CZuCvInputDtb::GetPoint(int entry, SchPoint* out, int* flag) const {
    CQoDtbRecord rec;
    ZuCvInputPointData data{};
    if (out == nullptr || GetDtbTemp() == nullptr || !ReadInput(entry, &rec, &data, flag)) return 0;
    *out = data.Point;
    // Layer and position are taken from the record, not from the stored search point, so the
    // record has the last word when the two differ.
    out->LayNo = static_cast<int>(rec.GetLayNo());
    DPoint at{};
    rec.GetDtPoint(&at);
    const ArrangeParam then = StoredArrange(data);
    // A point (4, 6) entered under zoom 0.5 and position (10, 0) reads as (12, 3) once the
    // database's parameter is the identity.
    out->Point = TranslateArrangePoint(at, &then, GetDtbTemp()->GetArrangeParam());
    return 1;
}

void CZuCvInputDtb::RedrawSnapped(const SchPoint& point, bool throughViews) const {
    CQoFig* fig = GetFig();
    if (fig == nullptr) return;
    const std::pair<std::uint32_t, std::int32_t> snapped[] = {{point.Dtb1, point.ElemNo1}, {point.Dtb2, point.ElemNo2}};
    for (const auto& [dtb, elem] : snapped) {
        if (elem == 0) continue;
        if (throughViews) {
            if (CQoViewCtrl* views = fig->GetViewCtrl()) views->Draw(static_cast<int>(dtb), elem, -1);
        } else if (CQoDtbCtrl* ctrl = fig->GetDtbCtrl()) {
            ctrl->DrawElem(static_cast<int>(dtb), static_cast<std::uint32_t>(elem), 1);
        }
    }
}

int CZuCvInputDtb::Delete(int entry) {
    CQoDtbRecord rec;
    ZuCvInputPointData data{};
    if (!ReadInput(entry, &rec, &data, nullptr)) return CQoWorkDtb::Delete(entry);
    // The snap references are already in data, which matters because ReadInput turns the entry
    // down once it is deleted.
    const int result = CQoWorkDtb::Delete(entry);
    RedrawSnapped(data.Point, false);
    return result;
}

int CZuCvInputDtb::DeletePoint(DPoint point, int layer) {
    if (GetDtbTemp() == nullptr) return 0;
    const int count = static_cast<int>(GetDtbTemp()->GetRecordCount());
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord rec;
        ZuCvInputPointData data{};
        if (!ReadInput(i, &rec, &data, nullptr)) continue;
        if (layer >= 0 && static_cast<int>(rec.GetLayNo()) != layer) continue;
        DPoint at{};
        rec.GetDtPoint(&at);
        // Compared as entered, without translation into the current parameter: the point must be
        // given in the frame of input.
        if (ZERO(at.x - point.x) && ZERO(at.y - point.y)) return Delete(i);
    }
    return 0;
}

int CZuCvInputDtb::DeletePointAll() {
    if (GetDtbTemp() == nullptr) return 0;
    const int count = static_cast<int>(GetDtbTemp()->GetRecordCount());
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord rec;
        ZuCvInputPointData data{};
        if (!ReadInput(i, &rec, &data, nullptr)) continue;
        // The base delete is called directly, since Delete would read the entry a second time and
        // redraw through the database control instead of the views.
        CQoWorkDtb::Delete(i);
        RedrawSnapped(data.Point, true);
    }
    return 1;
}

int CZuCvInputDtbPointEntityProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr || view == nullptr) return 0;
    const char* name = rec->GetEntityProcName();
    std::uint32_t size = 0;
    const void* stored = name != nullptr && std::strcmp(name, kZuCvInputDtbPointProc) == 0
                             ? rec->GetExAttr(kZuCvInputDtbPointProc, &size)
                             : nullptr;
    if (stored == nullptr || size < sizeof(ZuCvInputPointData)) return 0;
    ZuCvInputPointData data{};
    std::memcpy(&data, stored, sizeof data);
    ArrangeParam saved{};
    view->GetArrangeParam(&saved);
    const ArrangeParam then = StoredArrange(data);
    // Set only around this one marker; the view's own parameter is put back below, or the next
    // elements would be drawn in the wrong frame.
    view->SetArrangeParam(&then);
    DPoint at{};
    rec->GetDtPoint(&at);
    view->Draw(&at, 8, colour, rec->GetPointStyle());
    view->SetArrangeParam(&saved);
    return 1;
}
