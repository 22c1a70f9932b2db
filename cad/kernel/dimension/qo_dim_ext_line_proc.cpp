/*
 * Keeps the stored block of an extension line (base geometry, dimension point, gap and overshoot)
 * in step with the line of its record through edits. Moves, rotations, mirrors, zooms and
 * stretches first make sure of a block, read it through ReadTracked, change its geometry and store
 * it; the record's line is then changed by the base class or set here. A record without trackable
 * geometry falls back to plain base class handling. A hidden companion line at the same dimension
 * point is found through the top-level dimension node and receives the results of stretches and
 * extensions.
 */
#include "cad/kernel/dimension/qo_dim_ext_line_proc.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

VT_IMPLEMENT_DYNCREATE(CQoDimExtLineProc, CQoDimEntityProc)
static CQoEntityProcRuntime g_dimExtLineProc(VT_RUNTIME_CLASS(CQoDimExtLineProc));

namespace {

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Compares each axis on its own within the ZERO tolerance, so points that differ only by rounding
// count as one.
int SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

double Direction(const DPoint& from, const DPoint& to) { return atan2d(to.y - from.y, to.x - from.x); }

// Angle in degrees; a negative d steps backwards, which is how a base point is found from a line
// start and its gap.
DPoint Along(const DPoint& p, double angle, double d) { return DPoint{p.x + cosd(angle) * d, p.y + sind(angle) * d}; }

// The direction turns when the angle changes by anything but 0 or 360 degrees.
int Turns(double before, double after) { return ZERO(qoCaAngleSub(after, before)) ? 0 : 1; }

// Gives 0 also for a record that belongs to no dtb.
int DtbNamed(const CQoDtbRecord* rec, const char* name) {
    const CQoDtb* dtb = rec->GetDtb();
    return dtb != nullptr && dtb->GetName() == name ? 1 : 0;
}

// A line base is reduced to its end nearer to the extension line's start.
void ReduceBase(DimExtLineAttr* a, const DPoint& lineStart) {
    if (a->BaseKind != 1) return;
    // The line is copied out first because the memset below clears Base before the point is
    // written into it. At equal distances the start point wins.
    const DtLine base = a->Base.Line;
    const DPoint p = Dist(base.End, lineStart) < Dist(base.Start, lineStart) ? base.End : base.Start;
    std::memset(&a->Base, 0, sizeof a->Base);
    a->Base.Point = p;
    a->BaseKind = 0;
}

struct CompanionSearch {
    const CQoDimExtLineProc* proc;
    DPoint dimPoint;
    CQoDtbRecord* found;
};

// Takes the first child that is an undisplayed line with an extension line process, a made and
// valid block of the current version, and the wanted dimension point. The match is copied to the
// heap, and the copy passes to whoever started the search.
int FindCompanionStep(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* s = reinterpret_cast<CompanionSearch*>(data);
    if (child->IsLineType() == 0 || child->IsNoDisp() == 0) return 0;
    auto* proc = dynamic_cast<CQoDimExtLineProc*>(child->GetQoEntityProc(0));
    if (proc == nullptr) return 0;
    DimExtLineAttr a{};
    if (proc->GetExAttr(child, &a) == 0 || (a.Head.DimAttr & DIMATTR_INVALID) != 0 ||
        (a.Head.DimAttr & DIMATTR_MADE) == 0 || a.Version != CQoDimExtLineProc::kBlockVersion)
        return 0;
    if (!SamePoint(a.DimPoint, s->dimPoint)) return 0;
    s->found = new CQoDtbRecord(*child);
    return -1;
}

}  // namespace

// ---- the block -----------------------------------------------------------------------------

const void* CQoDimExtLineProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindBlock(this, rec, size);
}

int CQoDimExtLineProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    return qoDimCopyBlock(this, rec, out, room);
}

int CQoDimExtLineProc::GetExAttr(CQoDtbRecord* rec, DimExtLineAttr* out) const {
    if (out == nullptr) return 0;
    *out = DimExtLineAttr{};
    // The result tells how much of the block could be used: on 1 all of *out is filled, on 2 only
    // the head is taken over, and other results are settled by the version number.
    QoDimBlockHead h;
    switch (qoDimReadTyped(this, rec, out, sizeof *out, kBlockVersion, 2, 8, &h)) {
    case 0: return 0;
    case 1:
        // A version 2 block is reported as 10, which ReadTracked accepts along with the current
        // version.
        if (h.Version == 2) out->Version = 10;
        return 1;
    case 2: out->Head = h.Head; return 1;
    default:
        // Versions 10 to 19 carry nothing that is read: the head only.
        out->Head = h.Head;
        out->Version = h.Version;
        // For example, version 15 gives 1 with the head and version alone, while version 5 gives
        // 0.
        return h.Version >= 10 && h.Version < kBlockVersion ? 1 : 0;
    }
}

int CQoDimExtLineProc::SetExAttr(CQoDtbRecord* rec, const DimExtLineAttr& attr) {
    return qoDimStoreTyped(this, rec, attr, kBlockVersion, 2);
}

int CQoDimExtLineProc::ReadTracked(CQoDtbRecord* rec, DimExtLineAttr* out) const {
    if (GetExAttr(rec, out) == 0) return 0;
    if ((out->Head.DimAttr & DIMATTR_INVALID) != 0 || (out->Head.DimAttr & DIMATTR_MADE) == 0) return 0;
    // A successful GetExAttr is not enough here: version 15, for one, returns 1 there but has no
    // geometry filled in, so it is refused.
    return out->Version == kBlockVersion || out->Version == 10 ? 1 : 0;
}

int CQoDimExtLineProc::TranslateRecord(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* block = GetExAttr(rec, &size);
    DimExtLineAttr n{};
    // The new block is built completely in n before the record is touched, so a block that cannot
    // be translated stays as it was.
    if (qoDimTranslateExtLineAttr(block, size, &n) == 0) return 0;
    return rec->SetEntityProc(GetRuntimeClass()->m_lpszClassName, &n, sizeof n) != 0 ? 1 : 0;
}

// ---- moves that carry the base geometry ------------------------------------------------------

template <class Fn>
int CQoDimExtLineProc::Carry(CQoDtbRecord* rec, Fn fn) {
    // Fn supplies line() and point(), the same transformation for both shapes of base. The result
    // is 0 only for a null record; a record with nothing to track still gives 1, so that the
    // caller goes on to move its line.
    if (rec == nullptr) return 0;
    EnsureBlock(rec);
    DimExtLineAttr a{};
    const int read = GetExAttr(rec, &a);
    if (read == 0) {
        SetInvalidAttr(rec, 1);
    } else if (ReadTracked(rec, &a) != 0) {
        DtLine line = a.Base.Line;
        DPoint point = a.Base.Point;
        DPoint dim = a.DimPoint;
        // BaseKind decides which member of Base is valid: 1 means a line, anything else is treated
        // as a point. The dimension point is carried in both cases.
        if (a.BaseKind == 1) {
            fn.line(&line);
            a.Base.Line = line;
        } else {
            fn.point(&point);
            a.Base.Point = point;
        }
        fn.point(&dim);
        a.DimPoint = dim;
        SetExAttr(rec, a);
    }
    return 1;
}

int CQoDimExtLineProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    if (ofs == nullptr) return 0;
    struct {
        const DPoint* o;
        void line(DtLine* l) const { qoPrllDtLine(o, l); }
        void point(DPoint* p) const { qoPrllDtPoint(o, p); }
    } fn{ofs};
    // Carry changes the block only; the record's own line is moved by the base class call that
    // follows. Both are needed, or the stored base and the drawn line would drift apart.
    if (Carry(rec, fn) == 0) return 0;
    return CQoDimEntityProc::PrllRecord(rec, ofs);
}

int CQoDimExtLineProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    if (centre == nullptr) return 0;
    struct {
        const DPoint* c;
        double a;
        void line(DtLine* l) const { qoRoteDtLine(c, a, l); }
        void point(DPoint* p) const { qoRoteDtPoint(c, a, p); }
    } fn{centre, angle};
    if (Carry(rec, fn) == 0) return 0;
    return CQoDimEntityProc::RoteRecord(rec, centre, angle);
}

int CQoDimExtLineProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    if (axis == nullptr) return 0;
    struct {
        const DtLine* ax;
        void line(DtLine* l) const { qoMirrDtLine(ax, l); }
        void point(DPoint* p) const { qoMirrDtPoint(ax, p); }
    } fn{axis};
    // The flags do not affect the block; they matter to the base class only.
    if (Carry(rec, fn) == 0) return 0;
    return CQoDimEntityProc::MirrRecord(rec, axis, flags);
}

int CQoDimExtLineProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                  unsigned long flags) {
    if (rec == nullptr || factors == nullptr) return 0;
    // Factors of 1 on both axes change nothing, so neither block nor line is touched.
    if (ZERO(1.0 - factors->x) && ZERO(1.0 - factors->y)) return 1;
    EnsureBlock(rec);
    const int arranged = DtbNamed(rec, "ARRANGE DTB") != 0 || (CQoSubEntityProc::m_dwFlags & 0x1) != 0;
    DimExtLineAttr a{};
    // ReadTracked decides whether the geometry can be followed. The separate GetExAttr below tells
    // a record without a readable block, which is marked invalid, from one that merely has nothing
    // to track.
    int tracked = ReadTracked(rec, &a);
    if (GetExAttr(rec, &a) == 0) SetInvalidAttr(rec, 1);
    if (tracked != 0) {
        DPoint scale = *factors;
        // Only the return value counts, as scale is not read again. On 0 the block is marked
        // invalid and the base class zooms the line as ordinary geometry.
        if (GetZoomScale(rec, &scale) == 0) {
            SetInvalidAttr(rec, 1);
            tracked = 0;
        }
    }
    if (tracked == 0) return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);

    DtLine line{};
    rec->GetDtLine(&line);
    // The base point that the line starts from, before the zoom.
    DPoint from = a.Base.Point;
    // Nearness is measured to the dimension point here, not to the line's start as in ReduceBase.
    // The chosen end is zoomed separately further down, so the block can keep its line base.
    if (a.BaseKind == 1)
        from = Dist(a.Base.Line.End, a.DimPoint) < Dist(a.Base.Line.Start, a.DimPoint) ? a.Base.Line.End
                                                                                       : a.Base.Line.Start;
    if (a.BaseKind == 1) {
        DtLine base = a.Base.Line;
        qoZoomDtLine(centre, factors, &base);
        a.Base.Line = base;
    } else {
        DPoint base = a.Base.Point;
        qoZoomDtPoint(centre, factors, &base);
        a.Base.Point = base;
    }
    DPoint dim = a.DimPoint;
    qoZoomDtPoint(centre, factors, &dim);
    a.DimPoint = dim;
    qoZoomDtPoint(centre, factors, &from);

    // In these cases the base class scales the line as it stands, so gap and overshoot grow or
    // shrink with it. The block still has to receive its zoomed points first.
    if ((flags & 0x1) != 0 || arranged != 0 || SamePoint(line.Start, line.End)) {
        SetExAttr(rec, a);
        return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    // Gap and overshoot keep their paper lengths: the line is rebuilt between the zoomed
    // base point and dimension point.
    const CQoFig* fig = rec->GetFig();
    const CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    const QoLayerScale ls = layers != nullptr ? layers->GetScale(static_cast<int>(rec->GetLayNo())) : QoLayerScale{};
    DPoint paper{ls.x, ls.y};
    // Outside the standard dtb the arrange zoom multiplies the layer scale: 0.5 with a zoom of 2
    // gives 1. A zero zoom on either axis is ignored, as it would wipe out the paper lengths.
    if (DtbNamed(rec, "STANDARD DTB") == 0) {
        const ArrangeParam& dir = CQoProcCtrl::DirDtbArrange();
        if (!ZERO(dir.Zoom.x) && !ZERO(dir.Zoom.y)) {
            paper.x *= dir.Zoom.x;
            paper.y *= dir.Zoom.y;
        }
    }
    DtLine rebuilt{from, a.DimPoint};
    // Taken once, before the gap moves the start, and used for both ends. With base (0,0),
    // dimension point (0,10) and model lengths of 2 for the gap and 3 for the overshoot, the line
    // runs from (0,2) to (0,13).
    const double angle = Direction(rebuilt.Start, rebuilt.End);
    if (!ZERO(a.ELOffset)) {
        const DPoint v = CQoDimExtLine::PaperVector(angle, a.ELOffset, paper);
        rebuilt.Start.x += v.x;
        rebuilt.Start.y += v.y;
        // A gap as long as the distance or longer leaves no line: with 3 between the points and a
        // gap of 5 the start would land beyond the dimension point and the direction would flip.
        // The line then collapses onto the dimension point, and the overshoot is skipped.
        if (SamePoint(rebuilt.Start, rebuilt.End) || Turns(angle, Direction(rebuilt.Start, rebuilt.End)) != 0)
            rebuilt.Start = rebuilt.End = a.DimPoint;
    }
    if (!ZERO(a.ELExtension) && !SamePoint(rebuilt.Start, rebuilt.End)) {
        const DPoint v = CQoDimExtLine::PaperVector(angle, a.ELExtension, paper);
        rebuilt.End.x += v.x;
        rebuilt.End.y += v.y;
    }
    // The line is final at this point, so the base class zoom is not called on this path.
    rec->SetDtLine(&rebuilt);
    SetExAttr(rec, a);
    return 1;
}

// ---- stretches -----------------------------------------------------------------------------

void CQoDimExtLineProc::UpdateCompanion(const CQoDtbRecord* rec, const DimExtLineAttr& attr,
                                        const DtLine& line) const {
    // The search matches the dimension point still stored in rec, so this must run before the
    // caller stores its changed block; afterwards the old companion would no longer match.
    CQoDtbRecord* companion = FindInvisibleExtLine(rec);
    if (companion == nullptr) return;
    DimExtLineAttr c{};
    if (GetExAttr(companion, &c) != 0) {
        // Only the geometry is taken over; the companion keeps its own head and lengths.
        c.BaseKind = attr.BaseKind;
        c.Base = attr.Base;
        c.DimPoint = attr.DimPoint;
        const_cast<CQoDimExtLineProc*>(this)->SetExAttr(companion, c);
        companion->SetDtLine(&line);
        CQoDtbCtrl* ctrl = companion->GetDtbCtrl();
        // companion is a copy, so its changes reach the dtb only through this update.
        if (ctrl != nullptr) ctrl->Update(*companion);
    }
    delete companion;
}

int CQoDimExtLineProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                                  unsigned long flags) {
    if (rec == nullptr || ofs == nullptr) return 0;
    EnsureBlock(rec);
    DimExtLineAttr a{};
    if (rec->IsLineType() == 0 || ReadTracked(rec, &a) == 0)
        return CQoDimEntityProc::ParmRecord(rec, ofs, window, tip, flags);
    CQoDtbRecord father;
    CQoDimEntityProc* fatherProc = GetParentProc(rec, &father);
    // Only a line without a dimension parent, or one held by CQoDimLineProc, is rebuilt here;
    // under other parents the base class does the stretch.
    if (fatherProc != nullptr && std::strcmp(fatherProc->GetRuntimeClass()->m_lpszClassName, "CQoDimLineProc") != 0)
        return CQoDimEntityProc::ParmRecord(rec, ofs, window, tip, flags);

    DtLine line{};
    rec->GetDtLine(&line);
    DtLine moved = line;
    qoParmDtLine(ofs, tip, &moved);
    // From here on the base is a point, and it is stored as one even if it was a line before.
    ReduceBase(&a, line.Start);
    DPoint base = a.Base.Point;
    // Overshoot and gap are measured from the drawn line, not taken from ELExtension and ELOffset,
    // so the stretch keeps what is actually there.
    const double extension = Dist(a.DimPoint, line.End);
    const double gap = Dist(base, line.Start);
    int dimMoved = 0;
    if (window != nullptr) {
        DRect r = *window;
        const DPoint dim = a.DimPoint;
        // A result of 0 from the check counts as a dimension point that goes along with the
        // stretch. Without a window the point stays put.
        dimMoved = qoCalRectCheckPoint(&r, &dim) == 0 ? 1 : 0;
    }
    if (dimMoved != 0) a.DimPoint = DPoint{a.DimPoint.x + ofs->x, a.DimPoint.y + ofs->y};
    DtLine result = moved;
    if (tip == 0) {
        if (dimMoved != 0) {
            // A stretched line whose ends coincide has no direction, so the old line supplies it.
            const double dir = SamePoint(moved.Start, moved.End) ? Direction(line.Start, line.End)
                                                                 : Direction(moved.Start, moved.End);
            result.End = Along(a.DimPoint, dir, extension);
            base = Along(moved.Start, dir, -gap);
        } else {
            // Only the measured side moves. With base (0,0), dimension point (0,10) and line (0,2)
            // to (0,13), an offset of (0,-5) puts the base at (0,-5) and the line from (0,-3) to
            // (0,13).
            qoPrllDtPoint(ofs, &base);
            const double dir = Direction(base, a.DimPoint);
            result.Start = Along(base, dir, gap);
            result.End = Along(a.DimPoint, dir, extension);
        }
    } else if (dimMoved != 0) {
        // The base stays while the dimension point moves, so the line swings about the base and
        // its start must be recomputed too. If the dimension point stays, the plain stretched line
        // is kept.
        const double dir = Direction(base, a.DimPoint);
        result.Start = Along(base, dir, gap);
        result.End = Along(a.DimPoint, dir, extension);
    }
    a.Base.Point = base;
    // Must come before SetExAttr, since the companion is looked up by the old dimension point in
    // rec.
    UpdateCompanion(rec, a, result);
    SetExAttr(rec, a);
    rec->SetDtLine(&result);
    return 1;
}

int CQoDimExtLineProc::ArcReference(const CQoDtbRecord* rec, DPoint* out) const {
    CQoDtbRecord father;
    const CQoDimEntityProc* proc = GetParentProc(rec, &father);
    if (proc == nullptr) return 0;
    const char* name = proc->GetRuntimeClass()->m_lpszClassName;
    std::uint32_t size = 0;
    const auto* block = static_cast<const std::uint8_t*>(father.GetExAttr(name, &size));
    if (block == nullptr || qoDimReadHead(block, size).Invalid) return 0;
    // The size is checked before the vertex is copied out of the raw bytes; a block that ends at
    // Word100 is long enough.
    if (std::strcmp(name, "CQoDimArcProc") == 0 && size >= offsetof(DimArcAttr, Word100)) {
        std::memcpy(out, block + offsetof(DimArcAttr, Vertex), sizeof *out);
        return 1;
    }
    if (std::strcmp(name, "CQoDimArcLenProc") == 0 && size >= sizeof(DimArcLenAttr)) {
        std::int32_t mode = 0;
        std::memcpy(&mode, block + offsetof(DimArcLenAttr, Mode), sizeof mode);
        if (mode != 2) return 0;
        // Relies on the centre being the first member of the arc, as just a point's worth of bytes
        // is copied.
        std::memcpy(out, block + offsetof(DimArcLenAttr, Arc), sizeof *out);  // the arc's centre
        return 1;
    }
    return 0;
}

int CQoDimExtLineProc::Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) {
    if (rec == nullptr) return 0;
    EnsureBlock(rec);
    DtLine line{};
    // A line without length has no direction to extend along.
    if (rec->GetDtLine(&line) == 0 || SamePoint(line.Start, line.End)) return 0;
    if (start != nullptr && end != nullptr && SamePoint(*start, *end)) return 0;
    DimExtLineAttr a{};
    if (ReadTracked(rec, &a) == 0) return CQoDimEntityProc::Extend(rec, start, end);
    DPoint reference{};
    const int hasReference = ArcReference(rec, &reference);
    if (hasReference != 0 && start != nullptr && SamePoint(*start, reference)) return 0;
    ReduceBase(&a, line.Start);
    const double extension = Dist(a.DimPoint, line.End);
    const double gap = Dist(a.Base.Point, line.Start);
    const double dir = Direction(line.Start, line.End);
    DPoint newStart = start != nullptr ? *start : line.Start;
    DPoint newEnd{};
    // The new start must see the dimension point in the line's old direction. With a line going up
    // to (0,10), a start at (0,5) passes, while (0,12) and (3,5) are refused.
    if (start != nullptr && Turns(dir, Direction(newStart, a.DimPoint)) != 0) return 0;
    if (end == nullptr) {
        // Without a given end the overshoot is kept, measured from the dimension point, which an
        // extension never moves.
        newEnd = Along(a.DimPoint, dir, extension);
    } else {
        newEnd = *end;
        const DtLine carrier{a.DimPoint, line.End};
        if (Turns(dir, Direction(newStart, newEnd)) != 0) return 0;
        // With no overshoot the carrier would be a single point, so this test is skipped and the
        // direction test alone decides.
        if (!SamePoint(a.DimPoint, line.End) && qoCalOnlinExt(&carrier, &newEnd) == 0) return 0;
    }
    if (start != nullptr) {
        // The base follows the new start at the old gap, so the gap survives the edit.
        a.Base.Point = Along(newStart, dir, -gap);
        // The line may not run over the arc dimension's reference point.
        const DtLine moved{newStart, newEnd};
        if (hasReference != 0 && qoCalOnlin(&moved, &reference) != 0) return 0;
    }
    // Every refusal lies above, so a 0 from those tests leaves the geometry of block, line and
    // companion unchanged. The companion again goes first, while rec still holds its old block.
    UpdateCompanion(rec, a, DtLine{newStart, newEnd});
    SetExAttr(rec, a);
    return CQoDimEntityProc::Extend(rec, &newStart, &newEnd);
}

// ---- attributes, deleting, exploding -----------------------------------------------------------

int CQoDimExtLineProc::SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) {
    if (attr == nullptr) return 0;
    // The tips are cleared in a copy, so the caller's attribute stays intact.
    LinAttr plain = *attr;
    plain.Tips = plain.Tipe = 0;
    return CQoDimEntityProc::SetLineAttrRecord(rec, &plain);
}

int CQoDimExtLineProc::DtbDelete(CQoDtbRecord* rec) {
    // The result 1 lets the deletion go ahead. A line that is already undisplayed gets it too, so
    // deleting a hidden line is not turned into hiding again.
    if (rec == nullptr || rec->IsNoDisp() != 0) return 1;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr) return 1;
    const int top = qoGetTopLevelDimNode(ctrl, rec->GetDtbNo(), static_cast<int>(rec->GetElemNo()));
    if (top > 0) {
        CQoDtbRecord node;
        if (ctrl->Read(rec->GetDtbNo(), static_cast<std::uint32_t>(top), &node) >= 0) {
            const CRuntimeClass* leader = CRuntimeClass::FromName("CQoDimLeaderProc");
            const CQoEntityProc* proc = node.GetQoEntityProc(0);
            if (leader != nullptr && proc != nullptr && proc->IsKindOf(leader)) return 1;
        }
    }
    // Hidden instead of deleted: it keeps tracking and serves as a companion.
    rec->ConditionON(DIMCOND_HIDDEN);
    // If the hidden state cannot be saved, the answer is 1, as for an ordinary deletion.
    return ctrl->Update(*rec) > 0 ? 0 : 1;
}

int CQoDimExtLineProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                               int targetDtb) {
    if (rec == nullptr) return 0;
    if (arrange != nullptr && (arrange->Cond & SMBCOND_RESOLVEKEEP) != 0) {
        // Rescale mode: an arranged definition takes the arrange's scale into its lengths.
        DimExtLineAttr a{};
        DPoint scale = arrange->Zoom;
        // The order matters: ReadTracked fills the block that is scaled below, and GetZoomScale
        // serves only as a condition. Both lengths take the x factor, so a gap of 2 under a zoom
        // of 0.5 becomes 1.
        if ((arrange->Cond & SMBCOND_ZOOMCHAR) != 0 && DtbNamed(rec, "ARRANGE DTB") != 0 &&
            ReadTracked(rec, &a) != 0 && GetZoomScale(rec, &scale) != 0) {
            if (!ZERO(a.ELExtension)) a.ELExtension *= arrange->Zoom.x;
            if (!ZERO(a.ELOffset)) a.ELOffset *= arrange->Zoom.x;
            SetExAttr(rec, a);
        }
        return 0;
    }
    SetInvalidAttr(rec, 1);
    return CQoDimEntityProc::Resolve(rec, arrange, target, targetDtb);
}

CQoDtbRecord* CQoDimExtLineProc::FindInvisibleExtLine(const CQoDtbRecord* rec) const {
    if (rec == nullptr) return nullptr;
    auto* self = const_cast<CQoDimExtLineProc*>(this);
    auto* r = const_cast<CQoDtbRecord*>(rec);
    DimExtLineAttr a{};
    // Only a line marked DIMATTR_SECOND looks for a companion; the others get null at once.
    if (self->GetExAttr(r, &a) == 0 || (a.Head.DimAttr & DIMATTR_SECOND) == 0) return nullptr;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr) return nullptr;
    const int top = qoGetTopLevelDimNode(ctrl, rec->GetDtbNo(), static_cast<int>(rec->GetElemNo()));
    if (top <= 0) return nullptr;
    CQoDtbRecord node;
    if (ctrl->Read(rec->GetDtbNo(), static_cast<std::uint32_t>(top), &node) < 0) return nullptr;
    CompanionSearch search{this, a.DimPoint, nullptr};
    node.LoopChildLink(1025, FindCompanionStep, reinterpret_cast<long>(&search));
    // The walk covers the whole dimension, so a hidden record can meet itself. That copy is freed
    // and counts as no companion.
    if (search.found != nullptr && search.found->GetElemNo() == rec->GetElemNo()) {
        delete search.found;
        return nullptr;
    }
    return search.found;
}

CQoDimEntity* CQoDimExtLineProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimExtLine>(this, rec);
}
