/*
 * Keeps a chain node's settings block in its database record and lets the kernel name, zoom, pick
 * and recreate the node from that record. The raw block lookup feeds the translation, and the
 * typed read feeds naming and zooming. A zoom reads the block, scales it and writes it back. The
 * class adds no fields, so whatever must survive between calls lives in the record.
 */
#include "cad/kernel/dimension/qo_dim_aserial_proc.h"

#include <cstring>
#include <utility>

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_arc_proc.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_serial_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimASerialProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimASerialProc(VT_RUNTIME_CLASS(CQoDimASerialProc));

namespace {

constexpr std::uint32_t kWholeWindow = 0x2000000;  // the search mode of whole-dimension windows
constexpr int kHitWhole = 0x1000;

}  // namespace

// --- blocks -------------------------------------------------------------------------------

const void* CQoDimASerialProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindOwnBlock(this, rec, size);
}

// The entity process's copy, through this process's own lookup (not the node's marking).
int CQoDimASerialProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    return CQoDimEntityProc::GetExAttr(rec, out, room);
}

int CQoDimASerialProc::GetExAttr(CQoDtbRecord* rec, DimASerialAttr* out) const {
    return qoDimReadSettingsBlock(this, rec, out, qoDimTranslateLSerialAttr, 1, 0);
}

int CQoDimASerialProc::SetExAttr(CQoDtbRecord* rec, const DimASerialAttr* attr) {
    return qoDimStoreSettingsBlock(this, rec, attr, 1);
}

// Translates into a local copy first, so a missing block or a refused translation returns 0 before
// anything is stored.
int CQoDimASerialProc::TranslateRecord(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* data = GetExAttr(rec, &size);
    if (data == nullptr) return 0;
    DimASerialAttr now{};
    if (qoDimTranslateLSerialAttr(data, size, &now) == 0) return 0;
    return rec->SetEntityProc(GetRuntimeClass()->m_lpszClassName, &now, sizeof now);
}

// --- the process --------------------------------------------------------------------------

const char* CQoDimASerialProc::GetName(CQoDtbRecord* rec) const {
    // The chain's own name needs a readable block; a null record or one without a block gets the
    // base class's name.
    DimASerialAttr attr{};
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5101);
}

int CQoDimASerialProc::GetZoomScale(const CQoDtbRecord*, DPoint* scale) const { return qoDimEvenZoomScale(scale); }

int CQoDimASerialProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                  unsigned long flags) {
    // Factors of 1 on both axes leave before the base zoom runs, so neither geometry nor block is
    // touched.
    if (factors != nullptr && ZERO(1.0 - factors->x) && ZERO(1.0 - factors->y)) return 1;
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    if (rec == nullptr || factors == nullptr || (flags & 1u) == 0) return result;
    DimASerialAttr attr{};
    if (GetExAttr(rec, &attr) == 0) {
        SetInvalidAttr(rec, 1);
        return result;
    }
    // A block marked invalid is read back with its flags alone, so there are no sizes to scale.
    if ((attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0) return result;
    // Works on a copy because factors is const and GetZoomScale takes a writable point. Its 0
    // marks the block invalid instead of scaling it: {2, 3} ends there, {2, 2} goes on.
    DPoint f = *factors;
    if (GetZoomScale(rec, &f) == 0) {
        SetInvalidAttr(rec, 1);
        return result;
    }
    qoZoomCharInfo(&f, &attr.Settings.CharInfo);
    attr.Settings.StyleNo = 0;
    // With a factor of 2 an ELExtension of 2 becomes 4 and a DLExtension of 5 becomes 10. Nothing
    // is stored until SetExAttr below.
    attr.TextGapL *= f.y;
    attr.ELExtension *= f.y;
    attr.ELOffset *= f.y;
    attr.DLOffset *= f.y;
    attr.DLExtension *= f.x;
    SetExAttr(rec, &attr);
    return result;
}

int CQoDimASerialProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                      double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    return qoDimNodePointCheck(rec, sch, distance, flags);
}

int CQoDimASerialProc::DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                     double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    if (rect == nullptr || rec == nullptr || sch == nullptr || sch->GetCmdType() != kWholeWindow) return 0;
    DRect box{};
    rec->GetMaxRect(&box, 0, 0, nullptr, nullptr);
    // Corners may arrive in any order; a window from (50, 50) to (-50, -50) would otherwise hold
    // nothing.
    const auto normalise = [](DRect r) {
        if (r.Min.x > r.Max.x) std::swap(r.Min.x, r.Max.x);
        if (r.Min.y > r.Max.y) std::swap(r.Min.y, r.Max.y);
        return r;
    };
    const DRect window = normalise(*rect);
    box = normalise(box);
    // A window or box without width or height counts as handled but is no hit, so the outputs stay
    // as they were.
    if (ZERO(window.Max.x - window.Min.x) || ZERO(window.Max.y - window.Min.y) || ZERO(box.Max.x - box.Min.x) ||
        ZERO(box.Max.y - box.Min.y))
        return 1;
    // The comparison includes the edges, so a box that touches the window's border is still held.
    if (box.Min.x >= window.Min.x && box.Min.y >= window.Min.y && box.Max.x <= window.Max.x &&
        box.Max.y <= window.Max.y) {
        if (distance != nullptr) *distance = 0.0;
        if (flags != nullptr) *flags |= kHitWhole;
    }
    // The result says that the mode was handled; a hit shows in kHitWhole and the zero distance.
    return 1;
}

CQoDimEntity* CQoDimASerialProc::CreateDimObject(const CQoDtbRecord* rec) {
    auto* node = new CQoDimASerial();
    if (rec != nullptr && rec->GetFig() != nullptr) node->Init(rec->GetFig());
    return qoDimBindObject(this, rec, node);
}
