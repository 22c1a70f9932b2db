/*
 * Keeps the setting block of a progressive dimension node readable across its stored layouts and
 * lets a pick on one part count for the whole node. TranslateRecord turns the short float layout
 * into the current one, GetExAttr reads versions 30 and 10, and SetExAttr raises a stored version
 * 10 to 30. A zoom scales the text metrics after the base class has run. A block that cannot be
 * handled is marked invalid, not overwritten with new values.
 */
#include "cad/kernel/dimension/qo_dim_sr_proc.h"

#include <cstring>
#include <vector>

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimSRProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimSRProc(VT_RUNTIME_CLASS(CQoDimSRProc));

namespace {

constexpr std::uint32_t kSRBytes = sizeof(DimSRAttr);
constexpr std::uint32_t kSchChildDim = 0x100000;  // mode word: the children of dimensions are tested
constexpr std::uint32_t kCondKinds = 0x7FFF0000;
constexpr int kHitWhole = 0x1000;
constexpr unsigned kNameId = 5107;

}  // namespace

// --- blocks -------------------------------------------------------------------------------

int CQoDimSRProc::GetExAttr(CQoDtbRecord* rec, DimSRAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    out->Settings.Head = head.Head;
    if (head.Invalid != 0) return 1;
    const auto version = static_cast<std::int32_t>(head.Version);
    if (version == 30 || version == 10) {
        // A block cut short cannot be read.
        if (size < kSRBytes) {
            // The bit is set in the caller's copy only; the stored block is not touched.
            out->Settings.Head.DimAttr |= DIMATTR_INVALID;
            return 1;
        }
        std::memcpy(out, data, kSRBytes);
        if (version == 10) qoDimTranslateSettingsAttr(&out->Settings);
        return 1;
    }
    out->Settings.Version = version >= 1 && version <= 29 ? 0 : version;
    return 0;
}

int CQoDimSRProc::SetExAttr(CQoDtbRecord* rec, const DimSRAttr* attr) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr || attr == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    if (head.Invalid != 0) return 1;
    if (head.Version == 30 && size >= kSRBytes) {
        // Only the first kSRBytes are replaced; bytes a longer block carries behind them are kept.
        std::vector<std::uint8_t> block(data, data + size);
        std::memcpy(block.data(), attr, kSRBytes);
        CQoDimEntityProc::SetExAttr(rec, block.data(), size);
        return 1;
    }
    if (head.Version == 10) {
        // The version is raised in a copy, because a block read as version 10 still says 10.
        DimSRAttr current = *attr;
        current.Settings.Version = 30;
        if (CQoDimEntityProc::SetExAttr(rec, &current, kSRBytes) != 0) return 1;
    }
    // Reached for versions other than 30 and 10, for a version 30 block that is too short and
    // after a failed rewrite: nothing of attr is stored, yet the result is 1.
    SetInvalidAttr(rec, 1);
    return 1;
}

int CQoDimSRProc::TranslateRecord(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* data = qoDimFindBlock(this, rec, &size);
    // Only the float layout is rewritten: a block of the current length is read as stored.
    if (data == nullptr || size >= kSRBytes) return 0;
    DimSRAttr now{};
    // The float layout has 62 bytes against 86, since six numbers take 4 bytes instead of 8.
    if (qoDimTranslateDiameterAttr(data, size, &now) == 0) return 0;
    return rec->SetEntityProc(GetRuntimeClass()->m_lpszClassName, &now, kSRBytes);
}

// --- the process --------------------------------------------------------------------------

const char* CQoDimSRProc::GetName(CQoDtbRecord* rec) const {
    DimSRAttr attr{};
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), kNameId);
}

int CQoDimSRProc::GetZoomScale(const CQoDtbRecord*, DPoint*) const { return 1; }

int CQoDimSRProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                             unsigned long flags) {
    // The base class goes first, and its result is returned whatever happens to the text metrics.
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    if (rec == nullptr || factors == nullptr) return result;
    DimSRAttr attr{};
    if (GetExAttr(rec, &attr) == 0) {
        SetInvalidAttr(rec, 1);
        return result;
    }
    if ((attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0 || (flags & 1u) == 0) return result;
    DPoint f = *factors;
    GetZoomScale(rec, &f);
    qoZoomCharInfo(&f, &attr.Settings.CharInfo);
    SetExAttr(rec, &attr);
    return result;
}

// Tests the children for a hit and, if the search mode asks for children of dimensions, turns a
// hit on one into a hit on the whole node. The return value is 1 in every case, so the caller has
// to look at distance and flags.
int CQoDimSRProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                 double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    if (rec == nullptr || sch == nullptr) return 1;
    // The record may be the search's work record, which testing the children reuses.
    const int dtbNo = rec->GetDtbNo();
    const std::uint32_t elemNo = rec->GetElemNo();
    const std::uint32_t condition = rec->GetCondition();
    CQoFig* fig = rec->GetFig();
    double dist = kSchNoDist;
    int bits = 0;
    CQoSch::NodeChildCheck(0, rec->GetDtb(), elemNo, rec->GetDtbRecordPtr(), sch, &dist, &bits);
    const std::uint32_t mode = sch->GetCmdType();
    if ((mode & kSchChildDim) != 0) {
        if (dist >= kSchNoDist) {
            // No part was hit: the flag alone reports the node if its condition shares a kind bit
            // with the search mode, and the distance stays kSchNoDist.
            if ((condition & mode & kCondKinds) != 0) bits |= kHitWhole;
        } else if ((sch->GetSchCond() & 1u) == 0) {
            // A hit part picks the whole dimension: its parts are tested once more as one.
            CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
            // The first test may have overwritten rec, so the node is read again by the numbers
            // saved above. If that fails, the first result stands.
            CQoDtbRecord again;
            if (ctrl != nullptr && ctrl->Read(dtbNo, elemNo, &again) >= 0) {
                // The bit also keeps this branch from being entered again during the second test.
                // It was clear before, so clearing it afterwards restores the search condition.
                sch->SetSchCond(sch->GetSchCond() | 1u);
                bits = 0;
                dist = kSchNoDist;
                CQoSch::NodeChildCheck(0, again.GetDtb(), elemNo, again.GetDtbRecordPtr(), sch, &dist, &bits);
                sch->SetSchCond(sch->GetSchCond() & ~1u);
                bits |= kHitWhole;
            }
        }
    }
    if (distance != nullptr) *distance = dist;
    if (flags != nullptr) *flags = bits;
    return 1;
}

CQoDimEntity* CQoDimSRProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimSR>(this, rec);
}
