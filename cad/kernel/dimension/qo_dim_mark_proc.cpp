/*
 * Keeps the base and direction points in a mark's block in step with its record when that record
 * is moved, rotated, mirrored or zoomed. Each such operation reads the block through ReadValid,
 * changes copies of the two points, stores the block and has a base class change the geometry;
 * when the block is not valid, the geometry is still handed on without it. Zooming asks the
 * virtual ScalesShapes whether the symbol grows or just shifts. The arc variant adds a
 * turning-over step to keep the symbol readable, and that step depends on the order in which
 * points and geometry are changed.
 */
#include "cad/kernel/dimension/qo_dim_mark_proc.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

// The class names double as the names the blocks are stored under: CQoDimMarkEnt and
// CQoDimArcMarkEnt return the same strings from GetProcClassName. A rename has to be made there
// and in the name list of the save pass as well.
VT_IMPLEMENT_DYNCREATE(CQoDimMarkEntProc, CQoDimEntityProc)
VT_IMPLEMENT_DYNCREATE(CQoDimArcMarkEntProc, CQoDimMarkEntProc)
static CQoEntityProcRuntime g_dimMarkEntProc(VT_RUNTIME_CLASS(CQoDimMarkEntProc));
static CQoEntityProcRuntime g_dimArcMarkEntProc(VT_RUNTIME_CLASS(CQoDimArcMarkEntProc));

namespace {

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

DPoint Along(const DPoint& p, double angle, double d) { return DPoint{p.x + cosd(angle) * d, p.y + sind(angle) * d}; }

}  // namespace

int CQoDimMarkEntProc::GetExAttr(CQoDtbRecord* rec, DimMarkEntAttr* out) const {
    if (out == nullptr) return 0;
    *out = DimMarkEntAttr{};
    QoDimBlockHead h;
    const int read = qoDimReadTyped(this, rec, out, sizeof *out, kBlockVersion, kBlockVersion, 8, &h);
    // Results other than 0 and 1 still pass on the head and version, so a caller can see the flags
    // of a block whose points were not taken. Of these, 2 counts as success and the rest give 0.
    if (read != 1 && read != 0) {
        out->Head = h.Head;
        out->Version = h.Version;
    }
    return read == 1 || read == 2 ? 1 : 0;
}

int CQoDimMarkEntProc::SetExAttr(CQoDtbRecord* rec, const DimMarkEntAttr& attr) {
    return qoDimStoreTyped(this, rec, attr, kBlockVersion, kBlockVersion);
}

int CQoDimMarkEntProc::ReadValid(CQoDtbRecord* rec, DimMarkEntAttr* out) {
    EnsureBlock(rec);
    // An unreadable block marks the record invalid, while a readable one that already carries the
    // invalid flag just gives 0. Callers treat both alike and leave the points alone.
    if (GetExAttr(rec, out) == 0) {
        SetInvalidAttr(rec, 1);
        return 0;
    }
    return (out->Head.DimAttr & DIMATTR_INVALID) == 0 ? 1 : 0;
}

int CQoDimMarkEntProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    if (rec == nullptr || ofs == nullptr) return 0;
    DimMarkEntAttr a{};
    if (ReadValid(rec, &a) != 0) {
        DPoint base = a.BasePoint, dir = a.DirPoint;
        qoPrllDtPoint(ofs, &base);
        qoPrllDtPoint(ofs, &dir);
        a.BasePoint = base;
        a.DirPoint = dir;
        SetExAttr(rec, a);
    }
    // The geometry moves even when the block was not valid, so the result speaks for the record
    // and not for the block.
    return CQoDimEntityProc::PrllRecord(rec, ofs);
}

int CQoDimMarkEntProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    if (rec == nullptr || centre == nullptr) return 0;
    DimMarkEntAttr a{};
    if (ReadValid(rec, &a) != 0) {
        DPoint base = a.BasePoint, dir = a.DirPoint;
        qoRoteDtPoint(centre, angle, &base);
        qoRoteDtPoint(centre, angle, &dir);
        a.BasePoint = base;
        a.DirPoint = dir;
        SetExAttr(rec, a);
    }
    return CQoDimEntityProc::RoteRecord(rec, centre, angle);
}

int CQoDimMarkEntProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    if (rec == nullptr || axis == nullptr) return 0;
    DimMarkEntAttr a{};
    if (ReadValid(rec, &a) != 0) {
        DPoint base = a.BasePoint, dir = a.DirPoint;
        qoMirrDtPoint(axis, &base);
        qoMirrDtPoint(axis, &dir);
        // The direction point goes to the other side of the base point, at the same way.
        a.BasePoint = base;
        // With a vertical axis at x = 0, base (2,0) and direction (3,0) mirror to (-2,0) and
        // (-3,0); the stored direction point is 2 * -2 + 3 = -1, so it still lies one unit to the
        // right of the base.
        a.DirPoint = DPoint{2.0 * base.x - dir.x, 2.0 * base.y - dir.y};
        SetExAttr(rec, a);
    }
    return CQoDimEntityProc::MirrRecord(rec, axis, flags);
}

int CQoDimMarkEntProc::ScalesShapes(const CQoDtbRecord* rec, unsigned long flags) const {
    if ((flags & 0x1) != 0) return 1;
    const CQoDtb* dtb = rec->GetDtb();
    return dtb != nullptr && dtb->GetName() == "ARRANGE DTB" ? 1 : 0;
}

int CQoDimMarkEntProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                  unsigned long flags) {
    if (rec == nullptr || factors == nullptr) return 0;
    DimMarkEntAttr a{};
    if (ReadValid(rec, &a) == 0) return CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    DPoint scale = *factors;
    // The helper gets a copy, and the points below use the unchanged factors. On 0 the record is
    // marked invalid but its geometry is still zoomed.
    if (GetZoomScale(rec, &scale) == 0) {
        SetInvalidAttr(rec, 1);
        return CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    if (ScalesShapes(rec, flags) != 0) {
        DPoint base = a.BasePoint, dir = a.DirPoint;
        qoZoomDtPoint(centre, factors, &base);
        qoZoomDtPoint(centre, factors, &dir);
        a.BasePoint = base;
        a.DirPoint = dir;
        SetExAttr(rec, a);
        return CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    // The mark keeps its size: it moves with its base point.
    DPoint moved = a.BasePoint;
    qoZoomDtPoint(centre, factors, &moved);
    // Zooming by 2 about the origin takes base (10,0) to (20,0), so d is (10,0); a direction point
    // at (11,0) goes to (21,0) and the distance of 1 is kept.
    const DPoint d{moved.x - a.BasePoint.x, moved.y - a.BasePoint.y};
    // The base class is named because this class's own PrllRecord would also read, shift and store
    // the block. Here the new points are stored once, after the move has succeeded.
    const int result = CQoDimEntityProc::PrllRecord(rec, &d);
    if (result != 0) {
        a.BasePoint = moved;
        a.DirPoint = DPoint{a.DirPoint.x + d.x, a.DirPoint.y + d.y};
        SetExAttr(rec, a);
    }
    return result;
}

CQoDimEntity* CQoDimMarkEntProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimMarkEnt>(this, rec);
}

// ---- arc marks -----------------------------------------------------------------------------

int CQoDimArcMarkEntProc::ScalesShapes(const CQoDtbRecord*, unsigned long flags) const {
    // Unlike a plain mark, an arc mark ignores the name of the table it is in: without flag bit 0
    // it keeps its size there too.
    return (flags & 0x1) != 0 ? 1 : 0;
}

int CQoDimArcMarkEntProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    if (rec == nullptr || centre == nullptr) return 0;
    DimMarkEntAttr a{};
    const int valid = ReadValid(rec, &a);
    const int result = CQoDimEntityProc::RoteRecord(rec, centre, angle);
    if (valid == 0) return result;
    DPoint base = a.BasePoint, dirPoint = a.DirPoint;
    qoRoteDtPoint(centre, angle, &base);
    qoRoteDtPoint(centre, angle, &dirPoint);
    a.BasePoint = base;
    a.DirPoint = dirPoint;
    int flipped = 0;
    const double dir = atan2d(a.DirPoint.y - a.BasePoint.y, a.DirPoint.x - a.BasePoint.x);
    const double upright = CQoDimEntity::GetTextAngle(dir, &flipped);
    if (flipped != 0) {
        // Read upside down: turned over about the line through its two points.
        const DtLine axis{a.BasePoint, a.DirPoint};
        // The record has already been rotated, so the axis must come from the rotated points; the
        // old ones would throw the symbol off its place.
        CQoEntityProc::MirrRecord(rec, &axis, 0);
        // If the rule turns 180 degrees into 0, base (0,0) with direction (-5,0) gets the
        // direction point (5,0).
        a.DirPoint = Along(a.BasePoint, upright, Dist(a.BasePoint, a.DirPoint));
    }
    SetExAttr(rec, a);
    return result;
}

int CQoDimArcMarkEntProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    if (rec == nullptr || axis == nullptr) return 0;
    DimMarkEntAttr a{};
    if (ReadValid(rec, &a) == 0) return CQoDimEntityProc::MirrRecord(rec, axis, flags);
    // Taken before the points are mirrored, because the extra mirror below acts on geometry that
    // has not yet been reflected about the given axis.
    const DtLine own{a.BasePoint, a.DirPoint};
    const double way = Dist(a.BasePoint, a.DirPoint);
    DPoint base = a.BasePoint, dirPoint = a.DirPoint;
    qoMirrDtPoint(axis, &base);
    qoMirrDtPoint(axis, &dirPoint);
    a.BasePoint = base;
    a.DirPoint = dirPoint;
    int flipped = 0;
    const double dir = atan2d(a.DirPoint.y - a.BasePoint.y, a.DirPoint.x - a.BasePoint.x);
    const double upright = CQoDimEntity::GetTextAngle(dir, &flipped);
    // A mirror reads backwards unless it also turns the mark over.
    if (flipped == 0) CQoEntityProc::MirrRecord(rec, &own, 0);
    a.DirPoint = Along(a.BasePoint, upright, way);
    SetExAttr(rec, a);
    // After the mirror about the mark's own line this is the second reflection, and two
    // reflections amount to a rotation, so the symbol is not reversed.
    return CQoDimEntityProc::MirrRecord(rec, axis, flags);
}

CQoDimEntity* CQoDimArcMarkEntProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimArcMarkEnt>(this, rec);
}
