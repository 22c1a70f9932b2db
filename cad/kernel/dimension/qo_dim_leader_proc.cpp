/*
 * Handles leader dimensions as stored records, without building the object: reads, stores and
 * translates the settings block, names the record, scales it and checks picks. Other methods reach
 * the block through GetExAttr and SetExAttr, and a change is a read, an edit of the struct and a
 * store. ZoomLeaderRecord holds the scaling for both leaders and balloons, told apart by its last
 * argument.
 */
#include "cad/kernel/dimension/qo_dim_leader_proc.h"

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_serial_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimLeaderProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimLeaderProc(VT_RUNTIME_CLASS(CQoDimLeaderProc));

int CQoDimLeaderProc::GetExAttr(CQoDtbRecord* rec, DimLeaderAttr* out) const {
    return qoDimReadSettingsBlock(this, rec, out, qoDimTranslateLeaderAttr, 0, 10);
}

int CQoDimLeaderProc::SetExAttr(CQoDtbRecord* rec, const DimLeaderAttr* attr) {
    return qoDimStoreSettingsBlock(this, rec, attr, 0);
}

// Rewrites the block in the current layout. A record whose block is missing or cannot be
// translated is left unchanged and gives 0.
int CQoDimLeaderProc::TranslateRecord(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* data = GetExAttr(rec, &size);
    if (data == nullptr) return 0;
    DimLeaderAttr now{};
    if (qoDimTranslateLeaderAttr(data, size, &now) == 0) return 0;
    return rec->SetEntityProc(GetRuntimeClass()->m_lpszClassName, &now, sizeof now);
}

const char* CQoDimLeaderProc::GetName(CQoDtbRecord* rec) const {
    DimLeaderAttr attr{};
    // Without a readable block the general dimension name is used.
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5105);
}

int CQoDimLeaderProc::GetZoomScale(const CQoDtbRecord*, DPoint*) const { return 1; }

int CQoDimLeaderProc::ZoomLeaderRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                       unsigned long flags, int balloon) {
    // The base class scales the record first, and its result is returned whatever happens to the
    // block afterwards.
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    if (rec == nullptr || factors == nullptr) return result;
    DimLeaderAttr attr{};
    if (GetExAttr(rec, &attr) == 0) {
        // The record has been zoomed but its settings cannot follow, so it is marked invalid.
        SetInvalidAttr(rec, 1);
        return result;
    }
    // Bit 0 of flags asks for the character settings to be scaled as well.
    if ((attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0 || (flags & 1u) == 0) return result;
    qoZoomCharInfo(factors, &attr.Settings.CharInfo);
    // The scaled characters no longer match a named style, so the style number is reset.
    attr.Settings.StyleNo = 0;
    // The balloon circle keeps its round shape: it follows the smaller factor.
    if (balloon != 0) attr.Ballrad *= factors->x < factors->y ? factors->x : factors->y;
    SetExAttr(rec, &attr);
    return result;
}

int CQoDimLeaderProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                 unsigned long flags) {
    // The 0 keeps Ballrad unscaled for a plain leader.
    return ZoomLeaderRecord(rec, centre, factors, flags, 0);
}

int CQoDimLeaderProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                     double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    return qoDimNodePointCheck(rec, sch, distance, flags);
}

CQoDimEntity* CQoDimLeaderProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimLeader>(this, rec);
}
