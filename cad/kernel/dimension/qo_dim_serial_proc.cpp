#include "cad/kernel/dimension/qo_dim_serial_proc.h"

#include <cstring>
#include <vector>

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimLSerialProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimLSerialProc(VT_RUNTIME_CLASS(CQoDimLSerialProc));

namespace {

constexpr std::uint32_t kSerialBytes = sizeof(DimLSerialAttr);
constexpr std::uint32_t kHeadBytes = kDimSerialChildAttrBytes;

const char* OwnName(const CQoDimLSerialProc* proc) { return proc->GetRuntimeClass()->m_lpszClassName; }

int OlderVersion(std::uint32_t v) { return v == 1 || v == 2 || v == 10; }

}  // namespace

// --- blocks -------------------------------------------------------------------------------

const void* CQoDimLSerialProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindOwnBlock(this, rec, size);
}

int CQoDimLSerialProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    std::uint32_t size = 0;
    const void* data = GetExAttr(rec, &size);
    if (data == nullptr || out == nullptr || size > room) return 0;
    std::memcpy(out, data, size);
    return 1;
}

int CQoDimLSerialProc::GetExAttr(CQoDtbRecord* rec, DimLSerialAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    // A block too short for its head reads as invalid rather than past its end.
    if (size < kHeadBytes) {
        out->Settings.Head.DimAttr = DIMATTR_INVALID;
        return 1;
    }
    std::memcpy(&out->Settings.Head, data, sizeof(DimExAttr));
    if ((out->Settings.Head.DimAttr & DIMATTR_INVALID) != 0) return 1;
    std::int32_t version = 0;
    std::memcpy(&version, data + 8, sizeof version);
    const bool full = (out->Settings.Head.DimAttr & DIMATTR_TOPLEVEL) != 0;
    if (version == 30) {
        out->Settings.Version = 30;
        if (!full) return 1;
        if (size < kSerialBytes) {
            out->Settings.Head.DimAttr |= DIMATTR_INVALID;
            return 1;
        }
        std::memcpy(out, data, kSerialBytes);
        return 1;
    }
    if (OlderVersion(static_cast<std::uint32_t>(version))) {
        out->Settings.Version = version;
        if (!full) return 1;
        DimLSerialAttr wide{};
        if (qoDimTranslateLSerialAttr(data, size, &wide) == 0 ||
            (wide.Settings.Head.DimAttr & DIMATTR_INVALID) != 0) {
            out->Settings.Head.DimAttr |= DIMATTR_INVALID;
            return 1;
        }
        qoDimTranslateSettingsAttr(&wide.Settings);
        if (version == 1) wide.DigitsZero = wide.Settings.Fpunder;
        *out = wide;
        out->Settings.Version = version;
        return 1;
    }
    out->Settings.Version = version > 30 ? version : 0;
    return 0;
}

int CQoDimLSerialProc::SetExAttr(CQoDtbRecord* rec, const DimLSerialAttr* attr) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr || attr == nullptr || size < sizeof(DimExAttr)) return 0;
    std::uint32_t head = 0;
    std::memcpy(&head, data, sizeof head);
    if ((head & DIMATTR_INVALID) != 0) return 1;
    std::int32_t version = 0;
    if (size >= kHeadBytes) std::memcpy(&version, data + 8, sizeof version);
    const bool full = (attr->Settings.Head.DimAttr & DIMATTR_TOPLEVEL) != 0;
    if (OlderVersion(static_cast<std::uint32_t>(version))) {
        DimLSerialAttr current = *attr;
        current.Settings.Version = 30;
        if (CQoDimEntityProc::SetExAttr(rec, &current, full ? kSerialBytes : kHeadBytes) == 0)
            SetInvalidAttr(rec, 1);
        return 1;
    }
    if (version != 30 || (full && size < kSerialBytes)) {
        SetInvalidAttr(rec, 1);
        return 1;
    }
    std::vector<std::uint8_t> block(data, data + size);
    if (full) {
        std::memcpy(block.data(), attr, kSerialBytes);
    } else {
        std::memcpy(block.data(), attr, sizeof(DimExAttr));
    }
    std::int32_t thirty = 30;
    std::memcpy(block.data() + 8, &thirty, sizeof thirty);
    CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
    return 1;
}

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
    DPoint f = *factors;
    if (GetZoomScale(rec, &f) == 0) {
        SetInvalidAttr(rec, 1);
        return result;
    }
    const ChrInfo before = attr.Settings.CharInfo;
    qoZoomCharInfo(&f, &attr.Settings.CharInfo);
    attr.Settings.StyleNo = 0;
    const ChrInfo& after = attr.Settings.CharInfo;
    if (before.Height != 0 && before.Width != 0 && after.Height != 0 && after.Width != 0) {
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

CQoDimEntity* CQoDimLSerialProc::CreateDimObject(const CQoDtbRecord* rec) {
    auto* node = new CQoDimLSerial();
    if (rec != nullptr && rec->GetFig() != nullptr) node->Init(rec->GetFig());
    return qoDimBindObject(this, rec, node);
}
