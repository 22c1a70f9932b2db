/*
 * Stores, reads and drops the SXF marks that tie an imported dimension's values to its kernel
 * records. Reading and writing go through the sub-entity entry named by Key(), either as a plain
 * integer or as a block image. The edit handlers share one exit, ReleaseSubEntity, which deletes
 * the mark and then updates the parent record, so the release climbs node by node. Moves, turns
 * and zooms that change nothing within tolerance leave the mark in place.
 */
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"

#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/mfc/array.h"

VT_IMPLEMENT_DYNCREATE(CQoSxfDimEntitySubProc, CQoSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimLinearSubProc, CQoSxfDimEntitySubProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimAngularSubProc, CQoSxfDimEntitySubProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimRadiusSubProc, CQoSxfDimEntitySubProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimDiameterSubProc, CQoSxfDimEntitySubProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimLabelSubProc, CQoSxfDimEntitySubProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimBalloonSubProc, CQoSxfDimEntitySubProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimCurveSubProc, CQoSxfDimEntitySubProc)

const void* CQoSxfDimEntitySubProc::GetSubExAttr(const CQoDtbRecord* rec) const {
    if (rec == nullptr) return nullptr;
    std::uint32_t size = 0;
    return rec->GetSubExAttr(Key(), &size);
}

int CQoSxfDimEntitySubProc::SetSubEntity(CQoDtbRecord* rec, std::int32_t value) const {
    return rec != nullptr ? rec->SetSubEntityProc(Key(), &value, sizeof value) : 0;
}

template <class B>
int CQoSxfDimEntitySubProc::GetBlock(const CQoDtbRecord* rec, B* out) const {
    // The output is cleared before the record is looked at, so a null record still leaves the
    // caller a zeroed block together with the result 0.
    if (out == nullptr) return 0;
    *out = B{};
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetSubExAttr(Key(), &size);
    return SxfReadDimBlock(data, size, out);
}

template <class B>
int CQoSxfDimEntitySubProc::SetBlock(CQoDtbRecord* rec, const B* block) const {
    if (rec == nullptr || block == nullptr) return 0;
    // The stored size is that of the built image, not sizeof(B), and the vector has to stay alive
    // until the kernel call returns.
    const std::vector<std::uint8_t> image = SxfDimImage(*block);
    return rec->SetSubEntityProc(Key(), image.data(), static_cast<std::uint32_t>(image.size()));
}

// The template bodies live in this .cpp while the header's inline wrappers call them from
// elsewhere, so each block type needs its instantiation here or linking fails. Six types serve
// seven classes, as the curve class shares SxfDimAngularParam.
#define SXF_DIM_SUB_IO(B)                                                                   \
    template int CQoSxfDimEntitySubProc::GetBlock<B>(const CQoDtbRecord*, B*) const;       \
    template int CQoSxfDimEntitySubProc::SetBlock<B>(CQoDtbRecord*, const B*) const;
SXF_DIM_SUB_IO(SxfDimLinearParam)
SXF_DIM_SUB_IO(SxfDimAngularParam)
SXF_DIM_SUB_IO(SxfDimRadiusParam)
SXF_DIM_SUB_IO(SxfDimDiameterParam)
SXF_DIM_SUB_IO(SxfDimLabelParam)
SXF_DIM_SUB_IO(SxfDimBalloonParam)
#undef SXF_DIM_SUB_IO

int CQoSxfDimEntitySubProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    if (ofs == nullptr || !ZERO(ofs->x) || !ZERO(ofs->y)) ReleaseSubEntity(rec);
    return 1;
}

int CQoSxfDimEntitySubProc::RoteRecord(CQoDtbRecord* rec, const DPoint*, double angle) {
    if (!ZERO(angle)) ReleaseSubEntity(rec);
    return 1;
}

int CQoSxfDimEntitySubProc::ZoomRecord(CQoDtbRecord* rec, const DPoint*, const DPoint* factors, unsigned long) {
    // Factors are compared with 1: {1, 1} keeps the mark, {1, 2} drops it, and null factors count
    // as a change.
    if (factors == nullptr || !ZERO(1.0 - factors->x) || !ZERO(1.0 - factors->y)) ReleaseSubEntity(rec);
    return 1;
}

int CQoSxfDimEntitySubProc::MirrRecord(CQoDtbRecord* rec, const DtLine*, unsigned long) {
    ReleaseSubEntity(rec);
    return 1;
}

int CQoSxfDimEntitySubProc::ParmRecord(CQoDtbRecord* rec, const DPoint*, const DRect*, int, unsigned long) {
    ReleaseSubEntity(rec);
    return 1;
}

int CQoSxfDimEntitySubProc::DtbUpdate(CQoDtbRecord* rec) {
    ReleaseSubEntity(rec);
    return 1;
}

void CQoSxfDimEntitySubProc::ReleaseSubEntity(CQoDtbRecord* rec) {
    // When no mark was deleted the parent is left alone, which also ends the climb.
    if (rec == nullptr || rec->DelSubEntityProc(Key()) == 0) return;
    const std::uint32_t father = rec->GetLinkFather();
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (father == 0 || ctrl == nullptr) return;
    CQoDtbRecord parent;
    if (ctrl->Read(rec->GetDtbNo(), father, &parent) < 0 || parent.IsSubExAttrEmpty() != 0) return;
    CStringArray names;
    parent.GetSubEntityProcName(names, 1);
    for (int i = 0; i < names.GetSize(); ++i) {
        const CQoSubEntityProc* proc = qoGetFigManager().GetSubEntityProc(names.GetAt(i));
        // The base class test accepts a mark of any derived dimension class, and one update is
        // enough however many names the parent holds.
        if (proc != nullptr && proc->IsKindOf(VT_RUNTIME_CLASS(CQoSxfDimEntitySubProc))) {
            // The parent's own update releases its mark and so on up the chain.
            ctrl->UpdateRecord(parent, 1, 0);
            return;
        }
    }
}
