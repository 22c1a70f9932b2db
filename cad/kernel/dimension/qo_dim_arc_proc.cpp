/*
 * Keeps the vertex and two targets in an angular dimension's block in step with transforms of its
 * node, and adjusts a serial dimension when one of its members is deleted. A transform runs the
 * base process first, then EditBlock reads the block through the typed GetExAttr, applies the
 * given point and line functions and stores it through the typed SetExAttr, which copes with older
 * layouts. DtbDelete is a separate path: it loads the holding serial dimension and lets DeleteNode
 * show neighbours' hidden extension lines or split the chain.
 */
#include "cad/kernel/dimension/qo_dim_arc_proc.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"

VT_IMPLEMENT_DYNCREATE(CQoDimArcProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimArcProc(VT_RUNTIME_CLASS(CQoDimArcProc));

// --- blocks -------------------------------------------------------------------------------

const void* CQoDimArcProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindOwnBlock(this, rec, size);
}

// The entity process's copy, through this process's own lookup (not the node's marking).
int CQoDimArcProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    return CQoDimEntityProc::GetExAttr(rec, out, room);
}

int CQoDimArcProc::GetExAttr(CQoDtbRecord* rec, DimArcAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    // An invalid block still gives 1, with only its head filled in, so callers must test the
    // invalid bit before using the geometry.
    if (head.Invalid) {
        out->Head = head.Head;
        return 1;
    }
    if (head.Version == 11 && size >= sizeof(DimArcAttr)) {
        std::memcpy(out, data, sizeof *out);
        return 1;
    }
    // Versions 1 and 10 share a shorter layout. The fields past it keep the zeros set above, and
    // the version is reported as 11 so that callers deal with a single form.
    if ((head.Version == 1 || head.Version == 10) && size >= kDimArcAttrOldBytes) {
        std::memcpy(out, data, kDimArcAttrOldBytes);
        out->Version = 11;
        return 1;
    }
    // A block cut short reads as invalid rather than as stray bytes.
    if (head.Version == 1 || head.Version == 10 || head.Version == 11) {
        out->Head = head.Head;
        out->Head.DimAttr |= DIMATTR_INVALID;
        return 1;
    }
    return 0;
}

int CQoDimArcProc::SetExAttr(CQoDtbRecord* rec, const DimArcAttr* attr) {
    if (attr == nullptr) return 0;
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    // An invalid block is left as it is and counts as handled.
    if ((head.Head.DimAttr & DIMATTR_INVALID) != 0 && size >= sizeof(DimExAttr)) return 1;
    const std::uint32_t v = head.Version;
    if ((v == 1 || v == 10) && size >= kDimArcAttrOldBytes) {
        // A nonzero Word100 turns an older block into a full version 11 one; with zero the block
        // keeps its older, shorter layout.
        if (attr->Version == 11 && attr->Word100 != 0) {
            // If the larger block cannot be stored, the record is marked invalid rather than left
            // with outdated geometry.
            if (CQoDimEntityProc::SetExAttr(rec, attr, sizeof *attr) == 0) SetInvalidAttr(rec, 1);
            return 1;
        }
        // Starting from a copy of the stored bytes keeps whatever follows the known part.
        std::vector<std::uint8_t> block(data, data + size);
        std::memcpy(block.data(), attr, kDimArcAttrOldBytes);
        // GetExAttr reports older blocks as version 11, so the copy above has just put that number
        // at byte 8. Writing 10 there makes the version fit the short layout again; a stored
        // version 1 also comes out as 10.
        const std::int32_t ten = 10;
        std::memcpy(block.data() + 8, &ten, sizeof ten);
        CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
        return 1;
    }
    if (v == 11 && size >= sizeof(DimArcAttr)) {
        std::vector<std::uint8_t> block(data, data + size);
        std::memcpy(block.data(), attr, sizeof *attr);
        CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
        return 1;
    }
    // An unknown version or a block cut short cannot take the geometry, so it is marked invalid,
    // and the result is still 1.
    SetInvalidAttr(rec, 1);
    return 1;
}

// --- transforms ---------------------------------------------------------------------------

namespace {

// Reads the block of a transformed node and hands the vertex and the targets to point and
// line; a block that cannot be read marks the record invalid, an invalid one stays.
template <class Point, class Line>
void EditBlock(CQoDimArcProc* proc, CQoDtbRecord* rec, Point point, Line line) {
    DimArcAttr attr{};
    if (proc->GetExAttr(rec, &attr) == 0) {
        proc->SetInvalidAttr(rec, 1);
        return;
    }
    // A result of 1 may come with the head alone; transforming the zeroed geometry would be
    // meaningless.
    if ((attr.Head.DimAttr & DIMATTR_INVALID) != 0) return;
    // The packed record is transformed through aligned copies.
    const auto each = [&](std::uint32_t kind, DimBaseElem target) {
        // Kind 0 means the target holds a point; any other kind is treated as a line.
        if (kind == 0) {
            DPoint p = target.Point;
            point(&p);
            target.Point = p;
        } else {
            DtLine l = target.Line;
            line(&l);
            target.Line = l;
        }
        return target;
    };
    DPoint vertex = attr.Vertex;
    point(&vertex);
    attr.Vertex = vertex;
    attr.Target1 = each(attr.Kind1, attr.Target1);
    attr.Target2 = each(attr.Kind2, attr.Target2);
    // Stored once, after the vertex and both targets are done, so the block does not hold a
    // half-transformed state.
    proc->SetExAttr(rec, &attr);
}

}  // namespace

int CQoDimArcProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    const int result = CQoDimensionProc::PrllRecord(rec, ofs);
    if (rec == nullptr || ofs == nullptr) return result;
    EditBlock(
        this, rec, [&](DPoint* p) { qoPrllDtPoint(ofs, p); }, [&](DtLine* l) { qoPrllDtLine(ofs, l); });
    return result;
}

int CQoDimArcProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    const int result = CQoDimensionProc::RoteRecord(rec, centre, angle);
    if (rec == nullptr) return result;
    // Without a centre the turn is about the origin.
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EditBlock(
        this, rec, [&](DPoint* p) { qoRoteDtPoint(&c, angle, p); },
        [&](DtLine* l) { qoRoteDtLine(&c, angle, l); });
    return result;
}

int CQoDimArcProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                              unsigned long flags) {
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    if (rec == nullptr || factors == nullptr) return result;
    DPoint f = *factors;
    // Checked before EditBlock, whose point and line functions have no way to refuse. Uneven
    // factors such as {2, 3} would change the angle between the targets, so the record is marked
    // and its geometry left alone.
    if (GetZoomScale(rec, &f) == 0) {
        SetInvalidAttr(rec, 1);
        return result;
    }
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EditBlock(
        this, rec, [&](DPoint* p) { qoZoomDtPoint(&c, &f, p); }, [&](DtLine* l) { qoZoomDtLine(&c, &f, l); });
    return result;
}

int CQoDimArcProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    const int result = CQoDimensionProc::MirrRecord(rec, axis, flags);
    if (rec == nullptr || axis == nullptr) return result;
    EditBlock(
        this, rec, [&](DPoint* p) { qoMirrDtPoint(axis, p); }, [&](DtLine* l) { qoMirrDtLine(axis, l); });
    return result;
}

int CQoDimArcProc::GetZoomScale(const CQoDtbRecord*, DPoint* scale) const { return qoDimEvenZoomScale(scale); }

CQoDimEntity* CQoDimArcProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimArc>(this, rec);
}

// --- deleting from a serial angular dimension ---------------------------------------------

int CQoDimArcProc::DtbDelete(CQoDtbRecord* rec) {
    // held owns the loaded dimension and must outlive the DeleteNode call; serial is only a typed
    // view of it.
    const std::unique_ptr<CQoDimension> held = ReadHoldingSerial(rec, "CQoDimASerialProc");
    auto* serial = dynamic_cast<CQoDimASerial*>(held.get());
    // A serial dimension with a single member has no neighbours to adjust. The result is 1 whether
    // or not anything was done.
    if (serial != nullptr && serial->GetEntCount() > 1) DeleteNode(serial, rec->GetElemNo(), nullptr);
    return 1;
}

namespace {

CQoDimEntity* ExtLineOf(CQoDimEntity* member, int side) {
    // A member that is not a CQoDimension has no extension lines to offer and gives null, which
    // Visible and ShowExtLine accept.
    auto* dim = dynamic_cast<CQoDimension*>(member);
    return dim != nullptr ? dim->GetEntHead(DIMATTR_EXTLINE | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND), 0)
                          : nullptr;
}

int Visible(CQoDimEntity* part) { return part != nullptr && part->IsVisible(); }

// Shows the hidden extension line of one side of member; 1 when it changed.
int ShowExtLine(CQoDimEntity* member, int side) {
    // Neighbours of another type are left alone and count as unchanged.
    if (dynamic_cast<CQoDimArc*>(member) == nullptr) return 0;
    CQoDimEntity* ext = ExtLineOf(member, side);
    if (ext == nullptr || ext->IsVisible()) return 0;
    ext->SetInvisible(0);
    return 1;
}

}  // namespace

int CQoDimArcProc::DeleteNode(CQoDimASerial* serial, unsigned long elemNo, unsigned long*) {
    // Prepares the chain for the loss of the member numbered elemNo, without taking that member
    // out of the list itself. It gives 0 when the number is not found, the part is not a
    // CQoDimArc, there is no database control, or the copy of the node cannot be made.
    if (serial == nullptr) return 0;
    POSITION at = nullptr;
    for (POSITION p = serial->GetEntHeadPosition(); p != nullptr; p = serial->GetEntNextPosition(p))
        if (CQoDimEntity* part = serial->GetEntAt(p); part != nullptr && part->GetElemNo() == elemNo) at = p;
    if (at == nullptr || dynamic_cast<CQoDimArc*>(serial->GetEntAt(at)) == nullptr) return 0;
    CQoDimEntity* m = serial->GetEntAt(at);
    const bool circle = serial->IsCircle() != 0;
    // Both flags describe the open chain as it stood, so they are taken before SetFirst can
    // reorder the list.
    const bool first = at == serial->GetEntHeadPosition();
    const bool last = at == serial->GetEntTailPosition();
    // The neighbours in chain order, taken before the list turns round to a new first one.
    POSITION n = serial->GetEntNextPosition(at);
    POSITION p = serial->GetEntPrevPosition(at);
    // In a closed chain the neighbour search wraps round at either end.
    if (n == nullptr && circle) n = serial->GetEntHeadPosition();
    if (p == nullptr && circle) p = serial->GetEntTailPosition();
    // With one member in a closed chain the wrap leads back to the member itself, which does not
    // count as a neighbour.
    CQoDimEntity* next = n != nullptr && n != at ? serial->GetEntAt(n) : nullptr;
    CQoDimEntity* previous = p != nullptr && p != at ? serial->GetEntAt(p) : nullptr;
    if ((circle || (m->GetDimAttr() & DIMATTR_FIRST) != 0) && next != nullptr)
        serial->SetFirst(serial->FindEnt(next, nullptr));
    // Looked up again because SetFirst may have rearranged the list and made the old position
    // stale.
    at = serial->FindEnt(m, nullptr);
    CQoDtbCtrl* ctrl = serial->GetFig() != nullptr ? serial->GetFig()->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    int changed = 0;
    // Neighbours share a boundary, and one of them may hide its line there. If the deleted member
    // showed the line, the neighbour must now show its own: in an open chain A, B, C, deleting A
    // with a visible second line reveals B's first line. The next statement does the same at the
    // other end, and a closed chain can need both.
    if ((first || circle) && Visible(ExtLineOf(m, 1)) && next != nullptr) changed |= ShowExtLine(next, 0);
    if ((last || circle) && Visible(ExtLineOf(m, 0)) && previous != nullptr) changed |= ShowExtLine(previous, 1);
    if (!first && !last && !circle) {
        // The chain splits: the members after the deleted one move to a copy of the node.
        const int dtbNo = serial->GetDtbNo();
        CQoDtbRecord node;
        if (serial->GetDtbRecord(&node) == 0) return 0;
        // The copy's element number is cleared before writing, and Write returns the number under
        // which the copy is then linked.
        CQoDtbRecord copy(node);
        copy.SetElemNo(0);
        const long copyNo = ctrl->Write(dtbNo, copy);
        if (copyNo <= 0) return 0;
        // The copy goes under the same father as the original node; 0 means there is none to link
        // to.
        const std::uint32_t father = node.GetDtbRecordPtr()->Rec.Link.Father;
        if (father != 0)
            ctrl->InsertLink(dtbNo, father, static_cast<long>(serial->GetElemNo()), static_cast<std::uint32_t>(copyNo));
        CQoDimEntity* firstAfter = nullptr;
        // This p is a new variable that hides the neighbour position above. In a chain A, B, C, D
        // with B deleted, the walk links C and D to the copy, while A stays with the original
        // node.
        for (POSITION p = serial->GetEntNextPosition(at); p != nullptr; p = serial->GetEntNextPosition(p)) {
            CQoDimEntity* part = serial->GetEntAt(p);
            if (part == nullptr || !part->IsValid(3)) continue;
            ctrl->InsertLink(dtbNo, static_cast<std::uint32_t>(copyNo), -1,
                             static_cast<std::uint32_t>(part->GetElemNo()));
            if (firstAfter == nullptr && dynamic_cast<CQoDimArc*>(part) != nullptr) firstAfter = part;
        }
        // The reveal before the split covers only end members and closed chains, so a middle
        // member's follower is handled here.
        if (Visible(ExtLineOf(m, 1)) && firstAfter != nullptr) {
            CQoDimEntity* ext = ExtLineOf(firstAfter, 0);
            if (ext != nullptr && !ext->IsVisible()) {
                ext->SetInvisible(0);
                // Saved at once, because changed is still 0 in this branch and the update of the
                // whole serial dimension below does not run.
                ext->Update(ctrl);
            }
        }
    }
    // Written only when a neighbour's line was actually shown.
    if (changed != 0) serial->Update(ctrl);
    return 1;
}
