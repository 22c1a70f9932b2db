// The base process's moves, rotations, zooms and mirrors of one record.
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/fig_host.h"

namespace {

// A text of a figure with text styles: its base point and layout transformed, its style
// number kept only while the style still equals the new layout. False for other records.
template <typename PointFn, typename InfoFn>
bool TransformText(CQoDtbRecord* rec, PointFn movePoint, InfoFn changeInfo) {
    CQoCharStyleCtrl* styles = rec->GetCharStyleCtrl();
    if (rec->IsCharType() == 0 || styles == nullptr) return false;
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    rec->GetDtChar(&base, &info, &style);
    movePoint(&base);
    rec->SetDtChar(&base, nullptr, style);
    if (!changeInfo(&info)) return true;
    // The figure's style table is there: the text's style is read from it.
    if (rec->GetFigHost()->CharStyleMatches(style, &info) == 0) style = 0;
    rec->ChangeCharStyle(style, &info);
    return true;
}

}  // namespace

int CQoEntityProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    qoPrllDtbRecord(ofs, rec->GetDtbRecordPtr());
    return 1;
}

int CQoEntityProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    const bool text = TransformText(
        rec, [&](DPoint* p) { qoRoteDtPoint(centre, angle, p); },
        [&](ChrInfo* info) {
            qoRoteDtbRecCharInfo(centre, angle, info);
            return true;
        });
    if (!text) qoRoteDtbRecord(centre, angle, rec->GetDtbRecordPtr());
    return 1;
}

int CQoEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                              unsigned long flags) {
    const bool sizes = (flags & 1) != 0;
    const bool text = TransformText(
        rec, [&](DPoint* p) { qoZoomDtPoint(centre, factors, p); },
        [&](ChrInfo* info) {
            if (sizes) qoZoomCharInfo(factors, info);
            return sizes;
        });
    if (!text) qoZoomDtbRecord(centre, factors, sizes ? 1 : 0, rec->GetDtbRecordPtr());
    return 1;
}

int CQoEntityProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    const bool text = TransformText(
        rec, [&](DPoint* p) { qoMirrDtPoint(axis, p); },
        [&](ChrInfo* info) {
            qoMirrDtbRecCharInfo(axis, info, static_cast<unsigned>(flags));
            return true;
        });
    if (!text) qoMirrDtbRecord(axis, rec->GetDtbRecordPtr(), static_cast<unsigned>(flags));
    return 1;
}
