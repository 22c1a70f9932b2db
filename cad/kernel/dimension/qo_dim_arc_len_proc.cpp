/*
 * Keeps the arc stored in an arc-length dimension's own block in step when its node is moved,
 * turned, scaled or mirrored. Each transform first lets the base process handle the record, then
 * EditArc reads the block through the typed GetExAttr, changes a copy of the arc and stores it
 * through the typed SetExAttr. Both typed methods find the bytes by the same raw lookup and accept
 * versions 10 and 11. The invalid bit is final here: such a block is reported by its head but not
 * edited.
 */
#include "cad/kernel/dimension/qo_dim_arc_len_proc.h"

#include <cstring>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_arc_proc.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

VT_IMPLEMENT_DYNCREATE(CQoDimArcLenProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimArcLenProc(VT_RUNTIME_CLASS(CQoDimArcLenProc));

namespace {

// The least a version 10 or 11 block must hold to be read or changed; longer blocks are accepted
// and keep their extra bytes.
constexpr std::uint32_t kArcLenBytes = sizeof(DimArcLenAttr);

int IsKnownVersion(std::uint32_t v) { return v == 10 || v == 11 ? 1 : 0; }

// The head word of a stored block of at least 8 bytes carries the invalid bit.
bool StoredInvalid(const std::uint8_t* data) {
    // Copied rather than cast, since a byte pointer need not be aligned for a 32-bit read.
    std::uint32_t word = 0;
    std::memcpy(&word, data, sizeof word);
    return (word & DIMATTR_INVALID) != 0;
}

// Reads the block of a transformed node, applies edit to its arc and stores it; a missing
// block marks the record invalid, an invalid one is left alone.
template <class Edit>
void EditArc(CQoDimArcLenProc* proc, CQoDtbRecord* rec, Edit edit) {
    DimArcLenAttr attr{};
    if (proc->GetExAttr(rec, &attr) == 0) {
        proc->SetInvalidAttr(rec, 1);
        return;
    }
    // GetExAttr also gives 1 for an invalid block, with only the head filled in, so the arc here
    // would be all zeros.
    if ((attr.Head.DimAttr & DIMATTR_INVALID) != 0) return;
    // The arc starts 12 bytes into the record, where its doubles are not aligned, so the edit gets
    // a pointer to an aligned copy.
    DtArc arc = attr.Arc;
    // Of the edits below only the zoom can give 0; the arc is then not stored and the record is
    // marked instead.
    if (edit(&arc) == 0) {
        proc->SetInvalidAttr(rec, 1);
        return;
    }
    attr.Arc = arc;
    proc->SetExAttr(rec, &attr);
}

}  // namespace

// --- blocks -------------------------------------------------------------------------------

const void* CQoDimArcLenProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindOwnBlock(this, rec, size);
}

// The entity process's copy, through this process's own lookup (not the node's marking).
int CQoDimArcLenProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    return CQoDimEntityProc::GetExAttr(rec, out, room);
}

int CQoDimArcLenProc::GetExAttr(CQoDtbRecord* rec, DimArcLenAttr* out) const {
    if (out == nullptr) return 0;
    // Cleared first, so a result of 0 leaves zeros rather than the caller's old values.
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    if (size < sizeof(DimExAttr)) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    // Tested before the version, so an invalid block of any version still gives 1 and its head.
    if (StoredInvalid(data)) {
        out->Head = head.Head;
        return 1;
    }
    if (head.Invalid != 0 || !IsKnownVersion(head.Version)) return 0;
    if (size < kArcLenBytes) {
        // Too short for its version: only the head, marked invalid.
        out->Head = head.Head;
        out->Head.DimAttr |= DIMATTR_INVALID;
        return 1;
    }
    std::memcpy(out, data, kArcLenBytes);
    return 1;
}

int CQoDimArcLenProc::SetExAttr(CQoDtbRecord* rec, const DimArcLenAttr* attr) {
    if (rec == nullptr || attr == nullptr) return 0;
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    if (size < sizeof(DimExAttr)) return 0;
    if (StoredInvalid(data)) return 1;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    if (head.Invalid != 0 || !IsKnownVersion(head.Version) || size < kArcLenBytes) {
        SetInvalidAttr(rec, 1);
        return 1;
    }
    // The whole stored block is copied and only the arc and mode are replaced, so the stored head,
    // version and any bytes past the known layout survive. An attr of version 10 written into a
    // version 11 block leaves it at 11.
    std::vector<std::uint8_t> block(data, data + size);
    std::memcpy(block.data() + offsetof(DimArcLenAttr, Arc), &attr->Arc, sizeof attr->Arc);
    std::memcpy(block.data() + offsetof(DimArcLenAttr, Mode), &attr->Mode, sizeof attr->Mode);
    CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
    return 1;
}

// --- transforms ---------------------------------------------------------------------------

int CQoDimArcLenProc::GetZoomScale(const CQoDtbRecord*, DPoint* scale) const { return qoDimEvenZoomScale(scale); }

int CQoDimArcLenProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    // The base process runs first, and its result is returned whatever becomes of the arc.
    const int result = CQoDimensionProc::PrllRecord(rec, ofs);
    if (rec == nullptr || ofs == nullptr) return result;
    EditArc(this, rec, [&](DtArc* a) {
        qoPrllDtArc(ofs, a);
        return 1;
    });
    return result;
}

int CQoDimArcLenProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    const int result = CQoDimensionProc::RoteRecord(rec, centre, angle);
    if (rec == nullptr) return result;
    // Without a centre the turn is about the origin.
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EditArc(this, rec, [&](DtArc* a) {
        qoRoteDtArc(&c, angle, a);
        return 1;
    });
    return result;
}

int CQoDimArcLenProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                 unsigned long flags) {
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    if (rec == nullptr || factors == nullptr) return result;
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    EditArc(this, rec, [&](DtArc* a) {
        DPoint f = *factors;
        // GetZoomScale overwrites its argument, so it works on a copy of the factors. {2, 2}
        // passes, while {2, 3} gives 0 and EditArc marks the record.
        if (GetZoomScale(rec, &f) == 0) return 0;
        qoZoomDtArc(&c, &f, a);
        return 1;
    });
    return result;
}

int CQoDimArcLenProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    const int result = CQoDimensionProc::MirrRecord(rec, axis, flags);
    if (rec == nullptr || axis == nullptr) return result;
    EditArc(this, rec, [&](DtArc* a) {
        qoMirrDtArc(axis, a);
        return 1;
    });
    return result;
}

CQoDimEntity* CQoDimArcLenProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimArcLen>(this, rec);
}
