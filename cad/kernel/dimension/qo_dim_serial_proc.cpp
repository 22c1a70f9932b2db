/*
 * Keeps the settings block of a serial linear dimension node in step with the record through
 * reading, translating, zooming and picking. Block access goes through shared helpers, which are
 * given this process and the layout translator, so callers get the current DimLSerialAttr. A zoom
 * first runs the base class on the record, then reads the block, tests the scale and stores the
 * scaled settings, or marks the record invalid when that cannot be done. Picking ignores the block
 * and lets the search check the node's children on a copy of the record.
 */
#include "cad/kernel/dimension/qo_dim_serial_proc.h"

#include <cstring>
#include <vector>

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimLSerialProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimLSerialProc(VT_RUNTIME_CLASS(CQoDimLSerialProc));

namespace {

constexpr std::uint32_t kSerialBytes = sizeof(DimLSerialAttr);

const char* OwnName(const CQoDimLSerialProc* proc) { return proc->GetRuntimeClass()->m_lpszClassName; }

}  // namespace

// --- blocks -------------------------------------------------------------------------------

const void* CQoDimLSerialProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindOwnBlock(this, rec, size);
}

// The entity process's copy, through this process's own lookup (not the node's marking).
int CQoDimLSerialProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    return CQoDimEntityProc::GetExAttr(rec, out, room);
}

int CQoDimLSerialProc::GetExAttr(CQoDtbRecord* rec, DimLSerialAttr* out) const {
    return qoDimReadSettingsBlock(this, rec, out, qoDimTranslateLSerialAttr, 1, 0);
}

int CQoDimLSerialProc::SetExAttr(CQoDtbRecord* rec, const DimLSerialAttr* attr) {
    return qoDimStoreSettingsBlock(this, rec, attr, 1);
}

// The old block is translated into a separate zeroed struct, so the record is written only after
// the whole translation has succeeded; both failure exits leave its block as it was.
int CQoDimLSerialProc::TranslateRecord(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* data = GetExAttr(rec, &size);
    if (data == nullptr) return 0;
    DimLSerialAttr now{};
    if (qoDimTranslateLSerialAttr(data, size, &now) == 0) return 0;
    return rec->SetEntityProc(OwnName(this), &now, kSerialBytes);
}

// --- the process --------------------------------------------------------------------------

const char* CQoDimLSerialProc::GetName(CQoDtbRecord* rec) const {
    DimLSerialAttr attr{};
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    const unsigned id = (attr.Settings.Head.DimAttr & DIMATTR_SARROW) != 0 ? 5112 : 5100;
    return CQoLocalResource::ToString(KernelExtensionModule(), id);
}

// Result 1 means the scale can stand. Result 0 means there is no block, or an uneven scale was
// replaced by its smaller factor: x 2 and y 3 become 2 and 2.
int CQoDimLSerialProc::GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const {
    DimLSerialAttr attr{};
    if (GetExAttr(const_cast<CQoDtbRecord*>(rec), &attr) == 0) return 0;
    if ((attr.Settings.Head.DimAttr & DIMATTR_SARROW) == 0 || scale == nullptr) return 1;
    if (EQSCALE(scale->x, scale->y) != 0) return 1;
    const double s = scale->x < scale->y ? scale->x : scale->y;
    scale->x = scale->y = s;
    return 0;
}

int CQoDimLSerialProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                  unsigned long flags) {
    if (factors != nullptr && ZERO(1.0 - factors->x) && ZERO(1.0 - factors->y)) return 1;
    // The base zoom comes first and is not undone by anything below: later failures only mark the
    // record invalid, and the caller still gets the base result.
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    if (rec == nullptr || factors == nullptr) return result;
    DimLSerialAttr attr{};
    if (GetExAttr(rec, &attr) == 0) {
        SetInvalidAttr(rec, 1);
        return result;
    }
    if ((CQoSubEntityProc::m_dwFlags & 1u) != 0 || (attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0 ||
        (flags & 1u) == 0)
        return result;
    // A copy is needed because GetZoomScale may overwrite the factors it is given.
    DPoint f = *factors;
    if (GetZoomScale(rec, &f) == 0) {
        SetInvalidAttr(rec, 1);
        return result;
    }
    const ChrInfo before = attr.Settings.CharInfo;
    qoZoomCharInfo(&f, &attr.Settings.CharInfo);
    attr.Settings.StyleNo = 0;
    const ChrInfo& after = attr.Settings.CharInfo;
    // Zero sizes would divide by zero or shrink the lengths to nothing, so the lengths then stay
    // as they are while the block is still stored.
    if (before.Height != 0 && before.Width != 0 && after.Height != 0 && after.Width != 0) {
        // Characters going from 4 high and 2 wide to 8 high and 3 wide give h 2 and w 1.5: the gap
        // and offsets double, and only DLExtension follows the width.
        const double h = after.Height / before.Height, w = after.Width / before.Width;
        attr.TextGapL *= h;
        attr.ELExtension *= h;
        attr.ELOffset *= h;
        attr.DLOffset *= h;
        attr.DLExtension *= w;
    }
    SetExAttr(rec, &attr);
    return result;
}

int qoDimNodePointCheck(CQoDtbRecord* rec, CQoSch* sch, double* distance, int* flags) {
    // On this exit *distance and *flags stay untouched although the result is 1, so callers must
    // set them beforehand.
    if (rec == nullptr || sch == nullptr) return 1;
    constexpr std::uint32_t kWholeDimensions = 0x100000;
    constexpr std::uint32_t kClassBits = 0x7FFF0000;
    constexpr int kWhole = 0x1000;
    // The search reads nested records into the record handed here: check a copy.
    CQoDtbRecord node(*rec);
    double dist = kSchNoDist;
    int bits = 0;
    CQoSch::NodeChildCheck(0, node.GetDtb(), node.GetElemNo(), node.GetDtbRecordPtr(), sch, &dist, &bits);
    const std::uint32_t cmd = sch->GetCmdType();
    if ((cmd & kWholeDimensions) != 0) {
        // The second pass runs only when kSchCondExcluded is not already set, so clearing it
        // afterwards never removes a condition the caller had set.
        if (dist < kSchNoDist && (sch->GetSchCond() & kSchCondExcluded) == 0) {
            CQoDtbCtrl* ctrl = node.GetDtbCtrl();
            // The first pass may have changed node, hence the fresh read. If it fails, the first
            // pass's distance and bits stand, and kWhole is added either way.
            if (ctrl != nullptr && ctrl->Read(node.GetDtbNo(), node.GetElemNo(), &node) >= 0) {
                sch->SetSchCond(sch->GetSchCond() | kSchCondExcluded);
                dist = kSchNoDist;
                bits = 0;
                CQoSch::NodeChildCheck(0, node.GetDtb(), node.GetElemNo(), node.GetDtbRecordPtr(), sch, &dist,
                                       &bits);
                sch->SetSchCond(sch->GetSchCond() & ~kSchCondExcluded);
            }
            bits |= kWhole;
        } else if (dist >= kSchNoDist && (cmd & rec->GetCondition() & kClassBits) != 0) {
            bits |= kWhole;
        }
    }
    if (distance != nullptr) *distance = dist;
    if (flags != nullptr) *flags = bits;
    return 1;
}

int CQoDimLSerialProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                      double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    return qoDimNodePointCheck(rec, sch, distance, flags);
}

CQoDimEntity* CQoDimLSerialProc::CreateDimObject(const CQoDtbRecord* rec) {
    auto* node = new CQoDimLSerial();
    // Without a record or figure the node stays as constructed, but it is still bound to this
    // process.
    if (rec != nullptr && rec->GetFig() != nullptr) node->Init(rec->GetFig());
    return qoDimBindObject(this, rec, node);
}
