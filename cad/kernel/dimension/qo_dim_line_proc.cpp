/*
 * Keeps the DimLineAttr block of a linear dimension's record true to its geometry and mends a
 * serial dimension's chain around a member that goes. Each transform first lets the base process
 * change the record, then EditBlock reads the block, applies the same change to the measured
 * elements, the dimension line's point and the angles, and stores it. A block marked invalid is
 * passed over from then on, and one that cannot be read is marked so. DtbDelete hands the chain to
 * DeleteNode, which works on the serial object and writes through its database controller.
 */
#include "cad/kernel/dimension/qo_dim_line_proc.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"

VT_IMPLEMENT_DYNCREATE(CQoDimLineProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimLineProc(VT_RUNTIME_CLASS(CQoDimLineProc));

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr std::uint32_t kLineAttrBytes = sizeof(DimLineAttr);

// Reading and storing both ask here, so a new block version must be added in this one place to be
// accepted by either.
int KnownVersion(std::uint32_t v) { return v == 1 || v == 10 || v == 11; }

// Replaces both measured elements (as lines or points by their kinds) and the point by
// what point and line make of them.
template <class Point, class Line>
void EachGeometry(DimLineAttr* a, Point point, Line line) {
    // Kind 1 selects the line form of an element and any other kind the point form. Both functors
    // must therefore carry out the same transform, or a dimension between a point and a line would
    // come apart.
    DimBaseElem b1 = a->Base1, b2 = a->Base2;
    if (a->BaseKind1 == 1) b1.Line = line(DtLine(b1.Line));
    else b1.Point = point(DPoint(b1.Point));
    if (a->BaseKind2 == 1) b2.Line = line(DtLine(b2.Line));
    else b2.Point = point(DPoint(b2.Point));
    a->Base1 = b1;
    a->Base2 = b2;
    a->DrawPoint = point(DPoint(a->DrawPoint));
}

// Directions close to 360 become 0, so that one direction does not end up stored under two values.
double Snap(double a) { return ZERO(a) || ZERO(a - 360.0) ? 0.0 : a; }

// Scales a vector of length 100 along the angle and takes its new direction; the zoom centre has
// no influence on a direction. With factors (1, 2), 45 degrees becomes atan2(2, 1), about 63.43.
double ZoomedDirection(double angle, const DPoint& f) {
    double a = std::atan2(100.0 * std::sin(angle * kDeg) * f.y, 100.0 * std::cos(angle * kDeg) * f.x) / kDeg;
    if (a < 0) a += 360.0;
    return Snap(a);
}

}  // namespace

double qoDimNormalizeAngle(double angle) {
    double a = angle;
    // Tested before the loops, so that a tiny negative rest such as -1e-12 gives 0 and not a value
    // just under 360.
    if (ZERO(a) || ZERO(a - 360.0) || ZERO(a + 360.0)) return 0.0;
    while (a > 360.0) a -= 360.0;
    while (a < 0.0) a += 360.0;
    // The loops stop at exactly 360: 720 comes down to 360 and only this last step makes it 0.
    return Snap(a);
}

// --- blocks -------------------------------------------------------------------------------

const void* CQoDimLineProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindOwnBlock(this, rec, size);
}

// The entity process's copy, through this process's own lookup (not the node's marking).
int CQoDimLineProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    return CQoDimEntityProc::GetExAttr(rec, out, room);
}

// A result of 1 does not yet mean usable data: callers must also look at DIMATTR_INVALID in the
// head, as EditBlock does.
int CQoDimLineProc::GetExAttr(CQoDtbRecord* rec, DimLineAttr* out) const {
    if (out == nullptr) return 0;
    int invalid = 0;
    if (ReadTypedBlock(rec, out, kLineAttrBytes, &invalid) == 0) return 0;
    if (invalid != 0) return 1;
    if (!KnownVersion(out->Version)) {
        // The fields behind the head cannot be interpreted for an unknown version, so they are
        // cleared and only the head is kept, with the invalid mark added.
        const DimExAttr head = out->Head;
        std::memset(out, 0, sizeof *out);
        out->Head = head;
        out->Head.DimAttr |= DIMATTR_INVALID;
        return 1;
    }
    // Since the transforms store what they read here, a version 1 block becomes version 10 in the
    // record with its first move, rotation, zoom or mirror.
    if (out->Version == 1) out->Version = 10;
    return 1;
}

// Overwrites an existing block and never creates one: without a block the result is 0. A block
// already marked invalid stays as it is and still gives 1, so 1 does not prove that attr was
// stored.
int CQoDimLineProc::SetExAttr(CQoDtbRecord* rec, const DimLineAttr& attr) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr || size < sizeof(DimExAttr)) return 0;
    std::uint32_t head = 0;
    std::memcpy(&head, data, sizeof head);
    if ((head & DIMATTR_INVALID) != 0) return 1;
    std::uint32_t version = 0;
    if (size >= 12) std::memcpy(&version, data + 8, sizeof version);
    if (size < kLineAttrBytes || !KnownVersion(version)) {
        SetInvalidAttr(rec, 1);
        return 1;
    }
    // The stored block may be longer than DimLineAttr. Starting from a full copy keeps the bytes
    // behind the structure, which would otherwise be cut off.
    std::vector<std::uint8_t> block(data, data + size);
    std::memcpy(block.data(), &attr, sizeof attr);
    return CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
}

// --- transforms ---------------------------------------------------------------------------

namespace {

// Reads the block of a transformed node, applies edit and stores it; a missing block marks
// the record invalid.
template <class Edit>
void EditBlock(CQoDimLineProc* proc, CQoDtbRecord* rec, Edit edit) {
    DimLineAttr attr{};
    if (proc->GetExAttr(rec, &attr) == 0) {
        proc->SetInvalidAttr(rec, 1);
        return;
    }
    // The geometry of an invalid block means nothing, so it is neither transformed nor written
    // back.
    if ((attr.Head.DimAttr & DIMATTR_INVALID) != 0) return;
    edit(&attr);
    proc->SetExAttr(rec, attr);
}

}  // namespace

int CQoDimLineProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    const int result = CQoDimensionProc::PrllRecord(rec, ofs);
    if (rec == nullptr || ofs == nullptr) return result;
    EditBlock(this, rec, [&](DimLineAttr* a) {
        EachGeometry(
            a, [&](DPoint p) { return DPoint{p.x + ofs->x, p.y + ofs->y}; },
            [&](DtLine l) {
                CDtLine line(l);
                line.Prll(ofs);
                return line.GetDt();
            });
    });
    return result;
}

int CQoDimLineProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    const int result = CQoDimensionProc::RoteRecord(rec, centre, angle);
    if (rec == nullptr) return result;
    // Without a centre the rotation goes about the origin; the zoom below follows the same rule.
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EditBlock(this, rec, [&](DimLineAttr* a) {
        EachGeometry(
            a,
            [&](DPoint p) {
                CDtPoint q(p);
                q.Rote(&c, angle);
                return DPoint(q);
            },
            [&](DtLine l) {
                CDtLine line(l);
                line.Rote(&c, angle);
                return line.GetDt();
            });
        // ExtAngle is measured against DimAngle and so stays the same when both turn together.
        a->DimAngle = qoDimNormalizeAngle(a->DimAngle + angle);
    });
    return result;
}

int CQoDimLineProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                               unsigned long flags) {
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    if (rec == nullptr || factors == nullptr) return result;
    DPoint f = *factors;
    // Works on a copy of the factors because the call is virtual and takes a writable scale; the
    // caller's factors stay untouched.
    GetZoomScale(rec, &f);
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EditBlock(this, rec, [&](DimLineAttr* a) {
        EachGeometry(
            a, [&](DPoint p) { return DPoint{c.x + (p.x - c.x) * f.x, c.y + (p.y - c.y) * f.y}; },
            [&](DtLine l) {
                CDtLine line(l);
                line.Zoom(&f, &c);
                return line.GetDt();
            });
        if (EQSCALE(f.x, f.y) == 0) {
            const double dir = ZoomedDirection(a->DimAngle, f);
            // The extension direction is zoomed as an absolute angle, from the old DimAngle, and
            // only then made relative again; assigning DimAngle earlier would spoil it. For 45 and
            // 90 with factors (1, 2) the directions become 63.43 and 116.57, so ExtAngle ends as
            // 53.13.
            const double ext = ZoomedDirection(a->DimAngle + a->ExtAngle, f);
            a->DimAngle = dir;
            a->ExtAngle = qoDimRelativeAngle(ext, dir);
        }
    });
    return result;
}

int CQoDimLineProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    const int result = CQoDimensionProc::MirrRecord(rec, axis, flags);
    if (rec == nullptr || axis == nullptr) return result;
    EditBlock(this, rec, [&](DimLineAttr* a) {
        EachGeometry(
            a,
            [&](DPoint p) {
                CDtPoint q(p);
                q.Mirr(axis);
                return DPoint(q);
            },
            [&](DtLine l) {
                CDtLine line(l);
                line.Mirr(axis);
                return line.GetDt();
            });
        // A direction has no position, so two points on it are mirrored, the origin and one 100
        // away, and the direction is taken between their images. That works for an axis that
        // misses the origin too.
        CDtPoint o(0.0, 0.0), t(100.0 * std::cos(a->DimAngle * kDeg), 100.0 * std::sin(a->DimAngle * kDeg));
        o.Mirr(axis);
        t.Mirr(axis);
        a->DimAngle = Snap(CDtLine(o.x, o.y, t.x, t.y).GetAngle());
        // Mirroring reverses the sense of the angle: 60 becomes -60, and the opposite direction
        // along the same extension line is 120. A right angle stays 90.
        a->ExtAngle = 180.0 - a->ExtAngle;
    });
    return result;
}

int CQoDimLineProc::GetZoomScale(const CQoDtbRecord*, DPoint*) const { return 1; }

CQoDimEntity* CQoDimLineProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimLine>(this, rec);
}

// --- deleting from a serial dimension -----------------------------------------------------

int CQoDimLineProc::DtbDelete(CQoDtbRecord* rec) {
    const std::unique_ptr<CQoDimension> serial = ReadHoldingSerial(rec, "CQoDimLSerialProc");
    // A serial dimension with a single member has no neighbour to mend. The result is 1 whatever
    // DeleteNode reports.
    if (serial != nullptr && serial->GetDimensionCount() >= 2) DeleteNode(serial.get(), rec->GetElemNo(), nullptr);
    return 1;
}

namespace {

CQoDimEntity* ExtLineOf(CQoDimension* dim, int side) {
    return dim != nullptr ? dim->GetEntHead(DIMATTR_EXTLINE | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND), 1)
                          : nullptr;
}

int Visible(CQoDimEntity* part) { return part != nullptr && part->IsVisible(); }

}  // namespace

// Rearranges the chain around the member but neither deletes nor unlinks that member's own record;
// in the middle case it stays linked to the old serial node.
int CQoDimLineProc::DeleteNode(CQoDimension* serial, unsigned long elemNo, unsigned long*) {
    if (serial == nullptr) return 0;
    std::vector<CQoDimension*> members;
    for (int i = 0; i < serial->GetDimensionCount(); ++i)
        if (CQoDimension* m = serial->FindDimension(i)) members.push_back(m);
    if (members.size() < 2) return 0;
    // The size of the list stands for "not found" until a member with the number turns up.
    std::size_t at = members.size();
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i]->GetElemNo() == elemNo) at = i;
    if (at == members.size() || dynamic_cast<CQoDimLine*>(members[at]) == nullptr) return 0;
    CQoDtbCtrl* ctrl = serial->GetFig() != nullptr ? serial->GetFig()->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;

    CQoDimension* removed = members[at];
    if (at == 0 || at + 1 == members.size()) {
        // An end of the chain: its neighbour draws the shared extension line again.
        const bool head = at == 0;
        CQoDimension* next = members[head ? 1 : at - 1];
        // The neighbour's line is shown only if the removed member was drawing the shared one; a
        // line hidden on both members stays hidden.
        if (Visible(ExtLineOf(removed, head ? 1 : 0)) && dynamic_cast<CQoDimLine*>(next) != nullptr) {
            CQoDimEntity* shared = ExtLineOf(next, head ? 0 : 1);
            if (shared != nullptr && !shared->IsVisible()) {
                shared->SetInvisible(0);
                serial->Update(ctrl);
            }
        }
        return 1;
    }

    // The middle: the chain splits into the members before and a new serial node after.
    const int dtbNo = serial->GetDtbNo();
    CQoDtbRecord node;
    if (serial->GetDtbRecord(&node) == 0) return 0;
    CQoDtbRecord copy(node);
    // Number 0 makes Write store the copy as a new record instead of replacing the serial node.
    copy.SetElemNo(0);
    const long copyNo = ctrl->Write(dtbNo, copy);
    if (copyNo <= 0) return 0;
    CQoDtbRecord fresh;
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(copyNo), &fresh) < 0) return 0;
    const std::uint32_t father = node.GetDtbRecordPtr()->Rec.Link.Father;
    if (father != 0) ctrl->InsertLink(dtbNo, father, static_cast<long>(serial->GetElemNo()),
                                      static_cast<std::uint32_t>(copyNo));
    // For members A, B, C, D with B removed, C and D are linked to the copy in their old order,
    // while A and B stay with the old node.
    for (std::size_t i = at + 1; i < members.size(); ++i)
        ctrl->InsertLink(dtbNo, static_cast<std::uint32_t>(copyNo), -1,
                         static_cast<std::uint32_t>(members[i]->GetElemNo()));
    // Only this side needs care: the member before the gap keeps its own second extension line as
    // it was.
    if (Visible(ExtLineOf(removed, 1))) {
        CQoDimension* first = members[at + 1];
        CQoDimEntity* ext = ExtLineOf(first, 0);
        if (ext != nullptr && !ext->IsVisible()) {
            ext->SetInvisible(0);
            ext->Update(ctrl);
        }
    }
    return 1;
}
