/*
 * Reads, writes and transforms the stored blocks of a measured point and its extension line, and
 * decides what deleting a point does to the rest of the dimension. Both processes read through
 * ReadCurrent, so callers test its result and then the invalid bit before using the fields.
 * Deletion counts the sibling parts, hides or deletes records, then has the father laid out again
 * from the database. Moves, rotations and mirrors go through EditPoints and then the base class; a
 * zoom has its own path.
 */
#include "cad/kernel/dimension/qo_dim_sr_part_proc.h"

#include <cstring>
#include <memory>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dimension/qo_dim_sr_geom.h"
#include "cad/kernel/dimension/qo_dim_sr_part.h"
#include "cad/kernel/dimension/qo_dim_sr_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimSRPartProc, CQoDimensionProc)
VT_IMPLEMENT_DYNCREATE(CQoDimSRLeaderProc, CQoDimEntityProc)

static CQoEntityProcRuntime g_dimSRPartProc(VT_RUNTIME_CLASS(CQoDimSRPartProc));
static CQoEntityProcRuntime g_dimSRLeaderProc(VT_RUNTIME_CLASS(CQoDimSRLeaderProc));

namespace {

// Child walk flags: the full record of each live child.
constexpr std::uint32_t kChildWalk = 0x400;

// The class name is the key under which blocks are stored, so renaming a process class would cut
// it off from blocks already in figures.
const char* OwnName(const CObject* proc) { return proc->GetRuntimeClass()->m_lpszClassName; }

// The typed read of a block whose only accepted version is current: 1 with the block (or
// its head only when it is marked invalid), 0 without a block or for another version,
// whose number is kept unless it lies below current.
template <class Attr>
int ReadCurrent(const CQoDimEntityProc* proc, CQoDtbRecord* rec, Attr* out, std::uint32_t current) {
    if (out == nullptr) return 0;
    // Zeroed first, so a failed or head-only read leaves no stale values in the caller's block.
    std::memset(out, 0, sizeof *out);
    QoDimBlockHead head;
    const int r = qoDimReadTyped(proc, rec, out, sizeof *out, current, current, 8, &head);
    if (r == 0) return 0;
    if (r == 1) return 1;
    out->Head = head.Head;
    if (r == 2) return 1;
    // With current 10, a stored version 5 is reported as 0 but 11 as 11, so a caller can tell a
    // newer block from an older one.
    out->Version = head.Version >= 1 && head.Version < current ? 0 : static_cast<std::int32_t>(head.Version);
    return 0;
}

struct PartCount {
    int Parts = 0;
    int Hidden = 0;
};

// Walk callback; data carries the address of a PartCount. Only nodes run by a CQoDimSRPartProc
// count, so other children of the father do not sway DtbDelete.
int CountPart(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* count = reinterpret_cast<PartCount*>(data);
    if (child == nullptr || child->GetEtype() != kEtypeNode) return 0;
    if (dynamic_cast<CQoDimSRPartProc*>(CQoDimEntityProc::GetDimEntityProc(child)) == nullptr) return 0;
    ++count->Parts;
    if (child->IsNoDisp() != 0) ++count->Hidden;
    return 0;
}

struct HideWalk {
    CQoDtbCtrl* Ctrl;
};

// Hides every record below a node, nested nodes included.
int HideChild(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* walk = reinterpret_cast<HideWalk*>(data);
    if (child == nullptr || child->GetEtype() == kEtypeAttr) return 0;
    child->ConditionON(DIMCOND_HIDDEN);
    walk->Ctrl->Update(*child);
    if (child->GetEtype() == kEtypeNode) child->LoopChildLink(kChildWalk, HideChild, data);
    return 0;
}

// The progressive dimension of the father record laid out again for its remaining parts.
void Rebuild(CQoDimEntityProc* fatherProc, const CQoDtbRecord& father, CQoDtbCtrl* ctrl) {
    // The dimension is read afresh from the database, so changes to its parts must be stored
    // before this is called. A failure returns quietly and leaves the stored dimension as it was.
    std::unique_ptr<CQoDimEntity> object(fatherProc->CreateDimObject(&father));
    auto* sr = dynamic_cast<CQoDimSR*>(object.get());
    if (sr == nullptr || sr->Read(ctrl, father.GetDtbNo(), father.GetElemNo()) < 0) return;
    DimInfo info{};
    if (sr->GetDimInfo(&info) != 0 && sr->ModifyDimension(info, 0) != 0) sr->Update(ctrl);
}

}  // namespace

// --- the part process ---------------------------------------------------------------------

int CQoDimSRPartProc::GetExAttr(CQoDtbRecord* rec, DimSRPartAttr* out) const {
    return ReadCurrent(this, rec, out, 10);
}

int CQoDimSRPartProc::SetExAttr(CQoDtbRecord* rec, const DimSRPartAttr* attr) {
    if (attr == nullptr) return 0;
    return qoDimStoreTyped(this, rec, *attr, 10, 10);
}

int CQoDimSRPartProc::GetZoomScale(const CQoDtbRecord*, DPoint*) const { return 1; }

CQoDimEntity* CQoDimSRPartProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimSRPart>(this, rec);
}

// The order of the tests matters: refusal for the only part, then deletion of the father when at
// most one part is displayed, and only then hiding the origin or deleting this part with a new
// layout. Without a controller nothing is done and 1 is returned.
int CQoDimSRPartProc::DtbDelete(CQoDtbRecord* rec) {
    CQoDtbCtrl* ctrl = rec != nullptr && rec->GetFig() != nullptr ? rec->GetFig()->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 1;
    CQoDtbRecord father;
    CQoDimEntityProc* fatherProc = GetParentProc(rec, &father);
    auto* srProc = dynamic_cast<CQoDimSRProc*>(fatherProc);
    if (srProc != nullptr) {
        PartCount count;
        father.LoopChildLink(kChildWalk, CountPart, reinterpret_cast<long>(&count));
        // The only part is the whole dimension: it is not deleted alone.
        if (count.Parts == 1) return 0;
        // With two parts of which the origin is hidden, 2 - 1 = 1, so deleting the other one
        // removes the whole dimension.
        if (count.Parts - count.Hidden <= 1) {
            rec->DelEntityProc(OwnName(this));
            ctrl->Delete(father);
            return 1;
        }
    }
    DimSRPartAttr part{};
    DimSRAttr node{};
    // A block marked invalid also gives 1 here, but its head is filled, so the first-part bit can
    // still be read.
    const int origin = GetExAttr(rec, &part) != 0 && (part.Head.DimAttr & DIMATTR_FIRST) != 0;
    // In the old format the origin is deleted like any other part.
    const int oldFormat = srProc != nullptr && srProc->GetExAttr(&father, &node) != 0 &&
                          (node.Settings.Head.DimAttr & DIMATTR_OLDFORMAT) != 0;
    if (origin && !oldFormat) {
        // The origin stays as the reference of every value: it is hidden instead.
        rec->ConditionON(DIMCOND_HIDDEN);
        ctrl->Update(*rec);
        HideWalk walk{ctrl};
        rec->LoopChildLink(kChildWalk, HideChild, reinterpret_cast<long>(&walk));
        if (fatherProc != nullptr) Rebuild(fatherProc, father, ctrl);
        return 0;
    }
    // The entry goes first, so that deleting the record does not come back here.
    rec->DelEntityProc(OwnName(this));
    ctrl->Delete(*rec);
    if (fatherProc != nullptr) {
        // father was read before the deletion, so a fresh record is needed. If that read fails,
        // the part is gone but the rest keeps its old layout.
        CQoDtbRecord fresh;
        if (ctrl->Read(father.GetDtbNo(), father.GetElemNo(), &fresh) >= 0) Rebuild(fatherProc, fresh, ctrl);
    }
    rec->Clear();
    return 1;
}

// --- the leader process -------------------------------------------------------------------

int CQoDimSRLeaderProc::GetExAttr(CQoDtbRecord* rec, DimSRLeaderAttr* out) const {
    return ReadCurrent(this, rec, out, 20);
}

int CQoDimSRLeaderProc::SetExAttr(CQoDtbRecord* rec, const DimSRLeaderAttr* attr) {
    if (attr == nullptr) return 0;
    return qoDimStoreTyped(this, rec, *attr, 20, 20);
}

// Returns 0 when there is no block or the translation declines it, as it does for one already in
// the current layout; otherwise the converted block replaces the stored one.
int CQoDimSRLeaderProc::TranslateRecord(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* data = qoDimFindBlock(this, rec, &size);
    if (data == nullptr) return 0;
    DimSRLeaderAttr now{};
    if (qoDimTranslateSRLeaderAttr(data, size, &now) == 0) return 0;
    return rec->SetEntityProc(OwnName(this), &now, sizeof now);
}

namespace {

// Each of the block's four points through fn (the packed fields are copied out and back).
template <class Fn>
void EachPoint(DimSRLeaderAttr& attr, Fn fn) {
    // The doubles start at byte 20 of the block, behind the head (8), the version (4) and two
    // 32-bit fields. That is not a multiple of 8, so fn gets the address of a local copy.
    DPoint spec = attr.SpecPoint, foot = attr.FootPoint, dir = attr.DirPoint, base = attr.BasePoint;
    fn(&spec);
    fn(&foot);
    fn(&dir);
    fn(&base);
    attr.SpecPoint = spec;
    attr.FootPoint = foot;
    attr.DirPoint = dir;
    attr.BasePoint = base;
}

// The four points of a valid block carried through edit; an unreadable block marks the
// record invalid.
template <class Edit>
void EditPoints(CQoDimSRLeaderProc* proc, CQoDtbRecord* rec, Edit edit) {
    if (rec == nullptr) return;
    // The attributes may not be loaded yet; without them GetExAttr would find no block and the
    // record would be marked invalid.
    if (rec->GetExAttrSize() < 1) proc->ReadExAttr(rec);
    DimSRLeaderAttr attr{};
    if (proc->GetExAttr(rec, &attr) == 0) {
        proc->SetInvalidAttr(rec, 1);
        return;
    }
    // Only the head was read in this case, so writing the block back would store zeros for the
    // points.
    if ((attr.Head.DimAttr & DIMATTR_INVALID) != 0) return;
    EachPoint(attr, edit);
    proc->SetExAttr(rec, &attr);
}

}  // namespace

int CQoDimSRLeaderProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    if (ofs != nullptr) EditPoints(this, rec, [&](DPoint* p) { qoPrllDtPoint(ofs, p); });
    return CQoDimEntityProc::PrllRecord(rec, ofs);
}

int CQoDimSRLeaderProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EditPoints(this, rec, [&](DPoint* p) { qoRoteDtPoint(&c, angle, p); });
    return CQoDimEntityProc::RoteRecord(rec, centre, angle);
}

int CQoDimSRLeaderProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    if (axis != nullptr) EditPoints(this, rec, [&](DPoint* p) { qoMirrDtPoint(axis, p); });
    return CQoDimEntityProc::MirrRecord(rec, axis, flags);
}

int CQoDimSRLeaderProc::SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) {
    if (attr == nullptr) return 1;
    LinAttr plain = *attr;
    plain.Tips = 0;
    plain.Tipe = 0;
    CQoDimEntityProc::SetLineAttrRecord(rec, &plain);
    return 1;
}

// Bit 0 of flags tells whether the stored lengths scale too. With it, width, offset and extension
// are scaled and the base class finishes the record. Without it they keep their size, and the
// polyline is zoomed and lengthened here without the base class.
int CQoDimSRLeaderProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                   unsigned long flags) {
    if (rec == nullptr || factors == nullptr) return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    if (rec->GetExAttrSize() < 1) ReadExAttr(rec);
    DimSRLeaderAttr attr{};
    if (GetExAttr(rec, &attr) == 0) {
        SetInvalidAttr(rec, 1);
        return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    if ((attr.Head.DimAttr & DIMATTR_INVALID) != 0) return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    DPoint f = *factors;
    if (GetZoomScale(rec, &f) == 0) {
        SetInvalidAttr(rec, 1);
        return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EachPoint(attr, [&](DPoint* p) { qoZoomDtPoint(&c, &f, p); });
    // Taken after the points have been zoomed, since uneven factors can turn the line.
    const double a = dimsr::AngleOf(attr.SpecPoint, attr.FootPoint);
    if ((flags & 1u) != 0) {
        attr.Width *= f.x;
        if (attr.ELExtension != 0.0) attr.ELExtension = CDtLine::ScaleLength(attr.ELExtension, a, f, 0);
        if (attr.ELOffset != 0.0) attr.ELOffset = CDtLine::ScaleLength(attr.ELOffset, a, f, 0);
        SetExAttr(rec, &attr);
        return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    CDtPolyLine pl;
    if (rec->GetDtPolyLine(&pl) != 0) {
        pl.Zoom(&f, &c);
        rec->SetDtPolyLine(pl);
    }
    CQoFig* fig = rec->GetFig();
    if (fig != nullptr && fig->GetDtbCtrl() != nullptr && fig->GetLayerCtrl() != nullptr && rec->GetDtPolyLine(&pl) != 0) {
        const QoLayerScale s = fig->GetLayerCtrl()->GetScale(static_cast<int>(rec->GetLayNo()));
        const DPoint layer{s.x, s.y};
        // The room the text needs: width 2.5, offset 1 and extension 2 at layer scale 1 give 2.75
        // + 1 + 4 = 7.75. A line of 20 zoomed by 0.2 is only 4 long, so it gains 3.75.
        const double m = CDtLine::ScaleLength(attr.Width * 1.1 + attr.ELOffset + 2.0 * attr.ELExtension, a, layer, 1);
        const double length = dimsr::Dist(attr.SpecPoint, attr.FootPoint);
        // A shrunk extension line stays long enough for its text.
        if (length < m && !ZERO(length - m)) {
            const DPoint d = dimsr::Dir(a, m - length);
            attr.FootPoint = dimsr::Add(attr.FootPoint, d);
            attr.DirPoint = dimsr::Add(attr.DirPoint, d);
            attr.BasePoint = dimsr::Add(attr.BasePoint, d);
            // Point 0 stays; the later points shift by the same vector as the stored points, so a
            // jog keeps its shape.
            for (int i = 1; i < pl.GetCount(); ++i) {
                DPoint p{};
                pl.GetPoint(i, &p);
                const DPoint moved = dimsr::Add(p, d);
                pl.SetPoint(i, &moved);
            }
        }
        rec->SetDtPolyLine(pl);
    }
    SetExAttr(rec, &attr);
    return 1;
}

CQoDimEntity* CQoDimSRLeaderProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimSRLeader>(this, rec);
}
