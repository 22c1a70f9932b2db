/*
 * Keeps the base point of a mark text in step with its record. Moves, rotations and mirrors first
 * change the geometry through CQoDimEntityProc, then MoveBase applies the same change to the
 * stored point. Zooming either shifts the text through PrllRecord or stores the zoomed base point
 * and leaves the rest to the text process.
 */
#include "cad/kernel/dimension/qo_dim_mark_text_proc.h"

#include <cstring>

#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_mark_text.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

VT_IMPLEMENT_DYNCREATE(CQoDimMarkTextProc, CQoDimTextProc)
static CQoEntityProcRuntime g_dimMarkTextProc(VT_RUNTIME_CLASS(CQoDimMarkTextProc));


int CQoDimMarkTextProc::GetExAttr(CQoDtbRecord* rec, DimMarkTextAttr* out) const {
    if (out == nullptr) return 0;
    *out = DimMarkTextAttr{};
    QoDimBlockHead h;
    const int read = qoDimReadTyped(this, rec, out, sizeof *out, kBlockVersion, kBlockVersion,
                                    offsetof(DimMarkTextAttr, Version), &h);
    // The head and version are passed on even for a block that is refused, so its flags can still
    // be looked at.
    if (read != 1 && read != 0) {
        out->Text.Head = h.Head;
        out->Version = h.Version;
    }
    return read == 1 || read == 2 ? 1 : 0;
}

int CQoDimMarkTextProc::SetExAttr(CQoDtbRecord* rec, const DimMarkTextAttr& attr) {
    return qoDimStoreTyped(this, rec, attr, kBlockVersion, kBlockVersion, offsetof(DimMarkTextAttr, Version));
}

int CQoDimMarkTextProc::TranslateRecord(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* block = GetExAttr(rec, &size);
    // The embedded text block gets its current version too (qoDimTranslateMarkTextAttr):
    // left 0, the text process would reject the block until the text was written again.
    DimMarkTextAttr n{};
    // A result of 1 means the block was rewritten; when there is nothing to translate, the record
    // stays untouched.
    if (qoDimTranslateMarkTextAttr(block, size, &n) == 0) return 0;
    return rec->SetEntityProc(GetRuntimeClass()->m_lpszClassName, &n, sizeof n) != 0 ? 1 : 0;
}

int CQoDimMarkTextProc::ReadValid(CQoDtbRecord* rec, DimMarkTextAttr* out) {
    EnsureBlock(rec);
    if (GetExAttr(rec, out) == 0) {
        SetInvalidAttr(rec, 1);
        return 0;
    }
    return (out->Text.Head.DimAttr & DIMATTR_INVALID) == 0 ? 1 : 0;
}

template <class Fn>
int CQoDimMarkTextProc::MoveBase(CQoDtbRecord* rec, int result, Fn fn) {
    DimMarkTextAttr a{};
    // The geometry call is an argument, so it has finished before this body runs, and the block is
    // read after it. If that call failed, the base point stays where it was, in line with the
    // geometry.
    if (result != 0 && ReadValid(rec, &a) != 0) {
        DPoint base = a.BasePoint;
        fn(&base);
        a.BasePoint = base;
        SetExAttr(rec, a);
    }
    return result;
}

int CQoDimMarkTextProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    if (rec == nullptr || ofs == nullptr) return 0;
    EnsureBlock(rec);
    return MoveBase(rec, CQoDimEntityProc::PrllRecord(rec, ofs), [&](DPoint* p) { qoPrllDtPoint(ofs, p); });
}

int CQoDimMarkTextProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    if (rec == nullptr || centre == nullptr) return 0;
    EnsureBlock(rec);
    return MoveBase(rec, CQoDimEntityProc::RoteRecord(rec, centre, angle),
                    [&](DPoint* p) { qoRoteDtPoint(centre, angle, p); });
}

int CQoDimMarkTextProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    if (rec == nullptr || axis == nullptr) return 0;
    EnsureBlock(rec);
    return MoveBase(rec, CQoDimEntityProc::MirrRecord(rec, axis, flags), [&](DPoint* p) { qoMirrDtPoint(axis, p); });
}

int CQoDimMarkTextProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                   unsigned long flags) {
    if (rec == nullptr || factors == nullptr) return 0;
    DimMarkTextAttr a{};
    if (ReadValid(rec, &a) == 0) return CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    DPoint scale = *factors;
    if (GetZoomScale(rec, &scale) == 0) {
        SetInvalidAttr(rec, 1);
        return CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    DPoint base = a.BasePoint;
    qoZoomDtPoint(centre, factors, &base);
    if ((flags & 0x1) == 0) {
        // The text keeps its size and moves with its base point.
        const DPoint d{base.x - a.BasePoint.x, base.y - a.BasePoint.y};
        // The new base point must not be stored before this call, since PrllRecord shifts the
        // stored one itself. With x going from 10 to 20, d.x is 10; storing 20 first would end at
        // 30.
        return PrllRecord(rec, &d);
    }
    a.BasePoint = base;
    // Stored before the text process runs and not again afterwards, so what that process writes to
    // the block is not overwritten by this older copy.
    SetExAttr(rec, a);
    return CQoDimTextProc::ZoomRecord(rec, centre, factors, flags);
}

CQoDimEntity* CQoDimMarkTextProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimMarkText>(this, rec);
}
