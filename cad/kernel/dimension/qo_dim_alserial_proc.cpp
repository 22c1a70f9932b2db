/*
 * Names serial arc-length dimension records, creates their node objects and tidies the hit list of
 * a search. The settings block decides the name: a record without a readable one falls back to the
 * general dimension name. Distance checks are left to the serial angular process, and its result
 * is returned unchanged; only afterwards, and only for a whole hit in one search command type, are
 * arc-length nodes taken out of the list.
 */
#include "cad/kernel/dimension/qo_dim_alserial_proc.h"

#include <cstring>

#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimALSerialProc, CQoDimASerialProc)

static CQoEntityProcRuntime g_dimALSerialProc(VT_RUNTIME_CLASS(CQoDimALSerialProc));

namespace {

constexpr std::uint32_t kSchChildDim = 0x100000;
constexpr int kHitWhole = 0x1000;

// A hit that is an arc-length dimension node.
bool IsArcLenHit(CQoSch* sch, const SchElem& hit) {
    CQoDtbCtrl* ctrl = sch->GetDtbCtrl();
    if (hit.pDtb == nullptr || ctrl == nullptr) return false;
    CQoDtbRecord rec;
    if (ctrl->Read(hit.pDtb->GetDtbNo(), hit.ElemNo, &rec) < 0) return false;
    const char* name = rec.GetEntityProcName();
    return rec.IsNodeTypeDim() && name != nullptr && std::strcmp(name, "CQoDimArcLenProc") == 0;
}

}  // namespace

const char* CQoDimALSerialProc::GetName(CQoDtbRecord* rec) const {
    DimASerialAttr attr{};
    // The call goes straight to CQoDimensionProc, past the serial angular class in between.
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5102);
}

int CQoDimALSerialProc::DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* host,
                                       double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    // The base call comes first because it fills distance and flags, which the tests below rely
    // on.
    const int result = CQoDimASerialProc::DistCheckPoint(point, rec, pick, sch, distance, flags);
    if (sch == nullptr || distance == nullptr || flags == nullptr) return result;
    if (sch->GetCmdType() != kSchChildDim || *flags != kHitWhole || *distance >= kSchNoDist) return result;
    // The members were hit on the way to the chain: the chain stands for them.
    for (int i = sch->GetSchElemCount() - 1; i >= 0; --i) {
        SchElem hit{};
        if (sch->GetSchElem(i, &hit) != 0 && IsArcLenHit(sch, hit)) sch->DeleteSchElem(i, 1);
    }
    return result;
}

CQoDimEntity* CQoDimALSerialProc::CreateDimObject(const CQoDtbRecord* rec) {
    auto* node = new CQoDimALSerial();
    // Without a record or its figure, Init is skipped and the node goes on to qoDimBindObject as
    // constructed.
    if (rec != nullptr && rec->GetFig() != nullptr) node->Init(rec->GetFig());
    return qoDimBindObject(this, rec, node);
}
