/*
 * Carries the attribute block of a dimension record through its life in the drawing database:
 * reading, transforming, writing, updating, exploding and picking. The block is stored under the
 * run-time class name of the process, so one body of code serves derived processes, and its first
 * word holds the DimAttr bits. State lives in the records; a part finds its dimension by reading
 * its father record and looking up that record's process in the registry. Invalidity flows
 * downward: a part being written or updated under an invalid father is marked invalid too.
 * Transforms and database hooks call EnsureBlock before they look at the block.
 */
#include "cad/kernel/dimension/qo_dim_entity_proc.h"

#include <cstring>
#include <memory>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_unknown.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_sch.h"

VT_IMPLEMENT_DYNCREATE(CQoDimEntityProc, CQoEntityProc)

static CQoEntityProcRuntime g_dimEntityProc(VT_RUNTIME_CLASS(CQoDimEntityProc));

namespace {

// The run-time class gives the name of the derived process, not of this base, so each registered
// kind finds only the block stored under its own name.
const char* OwnName(const CQoDimEntityProc* proc) { return proc->GetRuntimeClass()->m_lpszClassName; }

bool HasRecord(const CQoDtbRecord* rec) { return rec != nullptr && rec->GetDtbRecordPtr() != nullptr; }

// The bits that a search option word must hold for hidden parts to count as hit.
constexpr std::uint32_t kSchHitHidden = 0x10000;
// With this bit Resolve does nothing and returns 0, leaving the record with its block.
constexpr std::uint32_t kArrangeKeepBlocks = 0x80;
// Selects the branch of Resolve that arranges the record first and then zooms it by the inverse of
// the layer scale.
constexpr std::uint32_t kArrangeApply = 0x100;
constexpr std::uint32_t kArrangeColour = 0x200;
constexpr std::uint32_t kArrangeLayer = 0x4000;
// Layer numbers are compared as 16-bit values, so a record whose GetLayNo gives -1 also becomes
// 0xFFFF and counts as having no layer.
constexpr std::uint16_t kNoLayer = 0xFFFF;
// Child walk flags: the full record of each child.
constexpr std::uint32_t kChildWalkFull = 0x400;
constexpr char kLineProcName[] = "CQoDimLineProc";
constexpr char kBaseModule[] = "BaseModule::";
constexpr char kDimWord[] = "Dimension::";

}  // namespace

// Looks the process up by the name stored in the record. The cast gives null when the registered
// process is not a dimension one, so callers can use it to tell dimension records from others.
CQoDimEntityProc* CQoDimEntityProc::GetDimEntityProc(const CQoDtbRecord* rec) {
    if (!HasRecord(rec)) return nullptr;
    const char* name = rec->GetEntityProcName();
    if (name == nullptr || *name == 0) return nullptr;
    return dynamic_cast<CQoDimEntityProc*>(qoGetEntityProcRegistry().GetEntityProc(name));
}

// --- the block ----------------------------------------------------------------------------

void CQoDimEntityProc::EnsureBlock(CQoDtbRecord* rec) {
    // A record that already has attribute bytes is left alone; only one without them goes on to
    // ReadExAttr, which takes off its process entry.
    if (HasRecord(rec) && rec->GetExAttrSize() < 1) ReadExAttr(rec);
}

int CQoDimEntityProc::ReadExAttr(CQoDtbRecord* rec) {
    if (!HasRecord(rec)) return 0;
    if ((rec->GetCondition() & DIMCOND_PROCESS) != 0) {
        const char* name = rec->GetEntityProcName();
        if (name != nullptr) {
            // The name comes from the record itself, so it is copied before the entry that it
            // names is removed.
            const CString copy(name);
            rec->DelEntityProc(copy);
        }
    }
    return 0;
}

// Although const for the process, this can change the record: it switches DIMCOND_NOPARM on for
// anything but nodes and texts, after which Extend refuses the record. The returned pointer refers
// to the record's own block; use GetDimAttr when the condition word must stay as it is.
const void* CQoDimEntityProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    if (size != nullptr) *size = 0;
    if (!HasRecord(rec)) return nullptr;
    const int etype = rec->GetEtype();
    // A part handled by its process once is no free geometry any more.
    if (etype != kEtypeNode && etype != kEtypeChar) rec->ConditionON(DIMCOND_NOPARM);
    return rec->GetExAttr(OwnName(this), size);
}

int CQoDimEntityProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    std::uint32_t size = 0;
    const void* data = GetExAttr(rec, &size);
    // A block larger than the room is refused as a whole; nothing is cut to fit, and out stays
    // untouched.
    if (data == nullptr || out == nullptr || size > room) return 0;
    std::memcpy(out, data, size);
    return 1;
}

int CQoDimEntityProc::SetExAttr(CQoDtbRecord* rec, const void* data, std::uint32_t size) {
    if (!HasRecord(rec)) return 0;
    return rec->SetEntityProc(OwnName(this), data, size);
}

// Changes the flag inside the stored block, so its size and the bytes after DimAttr stay the same.
// For example 0x04000001 becomes 0x0C000001, and flag 0 turns it back. A block shorter than the
// common head is not touched and gives 0.
int CQoDimEntityProc::SetInvalidAttr(CQoDtbRecord* rec, int flag) {
    std::uint32_t size = 0;
    auto* block = static_cast<DimExAttr*>(const_cast<void*>(GetExAttr(rec, &size)));
    if (block == nullptr || size < sizeof(DimExAttr)) return 0;
    std::uint32_t attr;
    std::memcpy(&attr, &block->DimAttr, sizeof attr);
    attr = flag != 0 ? (attr | DIMATTR_INVALID) : (attr & ~DIMATTR_INVALID);
    std::memcpy(&block->DimAttr, &attr, sizeof attr);
    return 1;
}

// Returns 0 only when there is no block; an unreadable one still gives 1, with invalid set and
// DIMATTR_INVALID in the first word of out. Callers must therefore test both results. The buffer
// must hold need bytes, and need must be at least the size of DimExAttr, because the head is
// copied before need is compared with the block size.
int CQoDimEntityProc::ReadTypedBlock(CQoDtbRecord* rec, void* out, std::uint32_t need,
                                     int* invalid) const {
    // Clearing first means that the fields after the head read as zero when the block turns out to
    // be too short or invalid.
    std::memset(out, 0, need);
    *invalid = 0;
    std::uint32_t size = 0;
    const void* data = GetExAttr(rec, &size);
    if (data == nullptr) return 0;
    if (size < sizeof(DimExAttr)) {
        // No readable head at all.
        const std::uint32_t bad = DIMATTR_INVALID;
        std::memcpy(out, &bad, sizeof bad);
        *invalid = 1;
        return 1;
    }
    std::memcpy(out, data, sizeof(DimExAttr));
    std::uint32_t attr;
    std::memcpy(&attr, data, sizeof attr);
    // The head survives here, so role bits such as DIMATTR_TEXT can still be read from an invalid
    // part. A block even one byte shorter than need takes this path.
    if ((attr & DIMATTR_INVALID) != 0 || size < need) {
        // A block shorter than its kind's record cannot be read: it counts as invalid.
        attr |= DIMATTR_INVALID;
        std::memcpy(out, &attr, sizeof attr);
        *invalid = 1;
        return 1;
    }
    std::memcpy(out, data, need);
    return 1;
}

// Reads the record directly instead of through the process's GetExAttr, so asking for the bits
// does not switch DIMCOND_NOPARM on. A missing block and one shorter than the first word both give
// 0, the same as a block with no bits set.
std::uint32_t CQoDimEntityProc::GetDimAttr(const CQoDtbRecord* rec) const {
    if (!HasRecord(rec)) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(OwnName(this), &size);
    if (data == nullptr || size < sizeof(std::uint32_t)) return 0;
    std::uint32_t attr;
    std::memcpy(&attr, data, sizeof attr);
    return attr;
}

// --- parents ------------------------------------------------------------------------------

int CQoDimEntityProc::GetParentRecord(const CQoDtbRecord* rec, CQoDtbRecord* father) const {
    if (!HasRecord(rec) || father == nullptr) return 0;
    const std::uint32_t link = rec->GetLinkFather();
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    // A link of 0 means no father, and without a controller or a database number there is nowhere
    // to read one from.
    if (link == 0 || ctrl == nullptr || rec->GetDtbNo() < 0) return 0;
    return ctrl->Read(rec->GetDtbNo(), link, father) >= 0 ? 1 : 0;
}

std::string CQoDimEntityProc::GetParentNodeName(const CQoDtbRecord* rec) const {
    CQoDtbRecord father;
    if (GetParentRecord(rec, &father) == 0 || father.GetEtype() != kEtypeNode) return {};
    const char* name = father.GetDtNode();
    return name != nullptr ? name : "";
}

CQoDimEntityProc* CQoDimEntityProc::GetParentProc(const CQoDtbRecord* rec,
                                                  CQoDtbRecord* father) const {
    // The father is read into a local record, so the caller's record is filled only when a
    // dimension process was found for it.
    CQoDtbRecord own;
    if (GetParentRecord(rec, &own) == 0) return nullptr;
    CQoDimEntityProc* proc = GetDimEntityProc(&own);
    if (proc != nullptr && father != nullptr) *father = own;
    return proc;
}

// --- transforms ---------------------------------------------------------------------------

int CQoDimEntityProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    EnsureBlock(rec);
    CQoEntityProc::PrllRecord(rec, ofs);
    return 1;
}

int CQoDimEntityProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    EnsureBlock(rec);
    return CQoEntityProc::RoteRecord(rec, centre, angle);
}

int CQoDimEntityProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    EnsureBlock(rec);
    return CQoEntityProc::MirrRecord(rec, axis, flags);
}

// A balloon arc keeps its radius unless bit 0 of flags is set: an arc of radius 5 zoomed by 2
// moves with the zoom but ends with radius 5 again. Unequal factors are put to the father's
// process first, and a refusal marks the part invalid before the geometry is zoomed.
int CQoDimEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                 unsigned long flags) {
    EnsureBlock(rec);
    if (!HasRecord(rec)) return CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    double radius = 0;
    bool keepRadius = false;
    if (rec->GetEtype() == kEtypeArc && (GetDimAttr(rec) & DIMATTR_BALLOON) != 0 &&
        (flags & 1) == 0) {
        DtArc arc{};
        rec->GetDtArc(&arc);
        radius = arc.R;
        keepRadius = true;
    }
    if (factors != nullptr && EQSCALE(factors->x, factors->y) == 0) {
        // The processes above get a copy, so whatever they write into it does not change the
        // factors used for the zoom below.
        DPoint asked = *factors;
        if (GetZoomScale(rec, &asked) == 0) SetInvalidAttr(rec, 1);
    }
    const int result = CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    // The radius is put back only after a successful zoom; the arc is read again so that its new
    // centre and angles are kept.
    if (result != 0 && keepRadius) {
        DtArc arc{};
        rec->GetDtArc(&arc);
        arc.R = radius;
        rec->SetDtArc(&arc);
    }
    return result;
}

// This version passes the question up from father to father. A record without a dimension father
// gives 1, which ends the climb and accepts the factors.
int CQoDimEntityProc::GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const {
    CQoDtbRecord father;
    CQoDimEntityProc* proc = GetParentProc(rec, &father);
    if (proc == nullptr) return 1;
    return proc->GetZoomScale(&father, scale);
}

namespace {

// Texts of the dimension follow through their own objects.
void FollowText(CQoDtbRecord* child, const DimParmParam& move, int step) {
    CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(child);
    if (proc == nullptr) return;
    // The object works on its own copy of the child record and writes itself back in
    // FollowParmMove, so it can be freed right after the call.
    std::unique_ptr<CQoDimEntity> text(proc->CreateDimObject(child));
    if (text != nullptr) text->FollowParmMove(move, step);
}

// Hidden, made lines of the dimension follow the moved end of the driving line; its texts
// follow the line.
int FollowLine(std::uint32_t, CQoDtbRecord* child, long data) {
    const auto* move = reinterpret_cast<const DimParmParam*>(data);
    if (child == nullptr) return 0;
    if (child->GetEtype() == kEtypeChar) {
        FollowText(child, *move, 0);
        return 0;
    }
    if (child->GetEtype() != kEtypeLine || (child->GetCondition() & DIMCOND_HIDDEN) == 0) return 0;
    CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(child);
    if (proc == nullptr) return 0;
    const std::uint32_t attr = proc->GetDimAttr(child);
    if ((attr & DIMATTR_INVALID) != 0 || (attr & DIMATTR_MADE) == 0) return 0;
    // End 0 moves the parts of the first side, any other value those of the second. With End 1, a
    // part with 0x04200004 moves and one with 0x04100004 stays.
    const bool moves = move->End != 0 ? (attr & DIMATTR_SECOND) != 0 : (attr & DIMATTR_FIRST) != 0;
    if (!moves) return 0;
    const DPoint offset = move->Offset;
    // The child moves through its own process, and the moved record must then be updated in the
    // database, since the walk handed over only a record in memory.
    if (proc->PrllRecord(child, &offset) != 0) {
        CQoDtbCtrl* ctrl = child->GetDtbCtrl();
        if (ctrl != nullptr) ctrl->Update(*child);
    }
    return 0;
}

int FollowLeader(std::uint32_t, CQoDtbRecord* child, long data) {
    if (child != nullptr && child->GetEtype() == kEtypeChar)
        FollowText(child, *reinterpret_cast<const DimParmParam*>(data), 1);
    return 0;
}

bool Inside(const DRect& r, const DPoint& p) {
    return p.x >= r.Min.x && p.x <= r.Max.x && p.y >= r.Min.y && p.y <= r.Max.y;
}

}  // namespace

// When a dimension line or a text-bearing polyline is edited, the other parts of its dimension are
// carried along first. The base call at the end then changes the record itself. That order
// matters: the move handed to the parts holds the line as it was before the edit.
int CQoDimEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window,
                                 int tip, unsigned long flags) {
    EnsureBlock(rec);
    if (HasRecord(rec) && ofs != nullptr) {
        const int etype = rec->GetEtype();
        const std::uint32_t attr = GetDimAttr(rec);
        const bool line = etype == kEtypeLine && (attr & DIMATTR_DIM) != 0;
        const bool leader = etype == kEtypePolyLine && (attr & DIMATTR_TEXTLINE) != 0;
        CQoDtbRecord father;
        if ((line || leader) && GetParentRecord(rec, &father) != 0 &&
            father.ExAttrIdNameCompare(kLineProcName) != 0) {
            DimParmParam move{};
            move.Offset = *ofs;
            if (window != nullptr) move.Rect = *window;
            move.DimAttr = attr;
            std::uint32_t size = 0;
            // The word after DimAttr is passed on too, so the block must hold at least 8 bytes;
            // otherwise Reserve keeps its zero.
            if (const void* block = rec->GetExAttr(OwnName(this), &size); block != nullptr && size >= 8)
                std::memcpy(&move.Reserve, static_cast<const char*>(block) + 4, sizeof move.Reserve);
            if (line) {
                move.End = tip;
                DtLine driving{};
                rec->GetDtLine(&driving);
                move.Line = driving;
                move.Flags = static_cast<std::uint32_t>(flags);
                father.LoopChildLink(kChildWalkFull, FollowLine, reinterpret_cast<long>(&move));
            } else {
                const int n = rec->GetPolyLineCount();
                DtLine last{};
                // The index counts segments: a polyline of 4 points has segments 0 to 2, so n - 2
                // = 2 is the last one.
                if (n >= 2 && rec->GetDtPolyLine(n - 2, &last) != 0 && window != nullptr) {
                    const bool start = Inside(*window, last.Start), end = Inside(*window, last.End);
                    // Exactly one end of the last segment must lie in the window. With both ends
                    // in or both out, no single end moves, and the texts are left where they are.
                    if (start != end) {
                        move.End = start ? 0 : 1;
                        move.Line = last;
                        move.Flags = 2;
                        father.LoopChildLink(kChildWalkFull, FollowLeader, reinterpret_cast<long>(&move));
                    }
                }
            }
        }
    }
    return CQoEntityProc::ParmRecord(rec, ofs, window, tip, flags);
}

int CQoDimEntityProc::Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) {
    EnsureBlock(rec);
    // DIMCOND_NOPARM blocks the extension, and the process's own GetExAttr sets that bit on parts
    // such as lines and arcs.
    if (!HasRecord(rec) || (rec->GetCondition() & DIMCOND_NOPARM) != 0) return 0;
    return rec->SetTipPoint(start, end);
}

// --- writes and updates -------------------------------------------------------------------

namespace {

// A node whose parts are plain geometry to the dimensions: not a dimension of a known kind.
bool IsPlainNode(const CString& name) {
    const int prefix = static_cast<int>(sizeof kBaseModule - 1);
    if (name.GetLength() < prefix || std::strncmp(name, kBaseModule, prefix) != 0) return false;
    const char* rest = static_cast<const char*>(name) + prefix;
    if (std::strstr(rest, kDimWord) == nullptr) return true;
    return std::strcmp(rest, "Dimension::Unknown") == 0;
}

}  // namespace

// A part written outside a node, or into a plain one, loses its process entry and becomes ordinary
// geometry. Otherwise it takes over the invalid flag of its father. The result is 1 on every path.
int CQoDimEntityProc::DtbWrite(CQoDtbRecord* rec) {
    if (!HasRecord(rec)) return 1;
    if (rec->GetEtype() != kEtypeNode) {
        CQoDtb* dtb = rec->GetDtb();
        NodeInfo info;
        // The name is tested only after GetNodeInfo has succeeded, since info is not filled before
        // that.
        if (dtb == nullptr || dtb->GetNodeInfo(-1, &info) == 0 || IsPlainNode(info.Name)) {
            rec->DelEntityProc(OwnName(this));
            return 1;
        }
    }
    EnsureBlock(rec);
    const std::uint32_t attr = GetDimAttr(rec);
    if (rec->GetExAttr(OwnName(this), static_cast<std::uint32_t*>(nullptr)) == nullptr || (attr & DIMATTR_INVALID) != 0) return 1;
    CQoDtbRecord father;
    CQoDimEntityProc* proc = GetParentProc(rec, &father);
    if (proc != nullptr && (proc->GetDimAttr(&father) & DIMATTR_INVALID) != 0) SetInvalidAttr(rec, 1);
    return 1;
}

// Cuts the block of an invalid record down to its head, dropping the data of its kind; valid
// records pass unchanged. A part that is still valid first takes over its father's invalid flag.
int CQoDimEntityProc::DtbUpdate(CQoDtbRecord* rec) {
    if (!HasRecord(rec)) return 1;
    EnsureBlock(rec);
    std::uint32_t size = 0;
    if (rec->GetExAttr(OwnName(this), &size) == nullptr) return 1;
    if ((GetDimAttr(rec) & DIMATTR_INVALID) == 0) {
        CQoDtbRecord father;
        CQoDimEntityProc* proc = GetParentProc(rec, &father);
        if (proc != nullptr && (proc->GetDimAttr(&father) & DIMATTR_INVALID) != 0)
            SetInvalidAttr(rec, 1);
        // The bits are read again because SetInvalidAttr can fail on a block shorter than the
        // head; such a record stays as it is.
        if ((GetDimAttr(rec) & DIMATTR_INVALID) == 0) return 1;
    }
    // The size read at the start still holds, because setting the flag changes the block in place.
    // A block already cut to its head is not stored again.
    if (size > sizeof(DimExAttr)) {
        DimExAttr head{};
        // The head is copied out first, because SetExAttr replaces the very block that it comes
        // from.
        std::memcpy(&head, rec->GetExAttr(OwnName(this), static_cast<std::uint32_t*>(nullptr)), sizeof head);
        SetExAttr(rec, &head, sizeof head);
    }
    return 1;
}

int CQoDimEntityProc::ChangeEasyNode(CQoDtbRecord* rec) {
    if (rec != nullptr) qoDimRewritePlain(rec, 1);
    return 1;
}

// --- exploding ------------------------------------------------------------------------------

int CQoDimEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                              int targetDtb) {
    if (!HasRecord(rec) || arrange == nullptr || target == nullptr) return 0;
    if ((arrange->Cond & kArrangeKeepBlocks) != 0) return 0;
    const bool ownDtb = target == rec->GetDtbCtrl() && targetDtb == rec->GetDtbNo();
    // Hidden parts do not survive exploding: they are deleted from their own database and not
    // written to another. This still counts as handled.
    if ((rec->GetCondition() & DIMCOND_HIDDEN) != 0) {
        if (ownDtb) target->Delete(*rec);
        return 1;
    }
    const bool isNode = rec->GetEtype() == kEtypeNode;
    const std::uint16_t recLayer = static_cast<std::uint16_t>(rec->GetLayNo());
    const bool byArrange = (arrange->Cond & kArrangeLayer) != 0 || recLayer == kNoLayer;
    const int layer = byArrange ? arrange->LayNo : recLayer;
    QoLayerScale scale;
    CQoFig* fig = target->GetFig();
    if (fig != nullptr && fig->GetLayerCtrl() != nullptr) scale = fig->GetLayerCtrl()->GetScale(layer);
    // The scale is a divisor below, so a zero factor is replaced by 1.
    if (ZERO(scale.x)) scale.x = 1;
    if (ZERO(scale.y)) scale.y = 1;

    ArrangeParam copy = *arrange;
    // For a record that keeps its own layer, the position is divided by that layer's scale: with a
    // scale of 2, a Pos.x of 100 becomes 50.
    if (copy.LayNo == kNoLayer && (copy.Cond & 0x00FF0000) != 0 && recLayer != kNoLayer) {
        copy.Pos.x /= scale.x;
        copy.Pos.y /= scale.y;
    }
    if ((arrange->Cond & kArrangeApply) != 0) {
        if ((arrange->Cond & kArrangeLayer) != 0 || (recLayer == kNoLayer && !isNode))
            rec->SetLayNo(arrange->LayNo);
        // The layer was settled on the record just above, so the copy goes on without one.
        copy.LayNo = kNoLayer;
        CQoDtbRecord::ArrangeRecord(rec, &copy, this);
        // Zooming about the origin by the inverse undoes the layer scale: with a scale of 2, a
        // point at 100 ends at 50.
        const DPoint origin{0, 0}, back{1.0 / scale.x, 1.0 / scale.y};
        ZoomRecord(rec, &origin, &back, 0);
    } else {
        if ((arrange->Cond & kArrangeLayer) != 0 || (recLayer == kNoLayer && !isNode)) {
            // This cannot divide Pos a second time: the division above needs a record with a
            // layer, this one a record without.
            if (recLayer == kNoLayer && recLayer != layer) {
                copy.Pos.x /= scale.x;
                copy.Pos.y /= scale.y;
                copy.Base.x /= scale.x;
                copy.Base.y /= scale.y;
            }
            rec->SetLayNo(layer);
        }
        CQoDtbRecord::ArrangeRecord(rec, &copy, this);
    }
    // The block goes only now, because ZoomRecord still reads the balloon bit from it.
    rec->ClearExAttr();
    // For example 0xA1400001 becomes 0x80000001. DIMCOND_NOPARM falls away with the other high
    // bits, so it no longer stops Extend.
    rec->SetCondition(rec->GetCondition() & DIMCOND_RESOLVEMASK);
    if ((arrange->Cond & kArrangeColour) != 0) {
        // A negative pen or colour number leaves the record's own value in place.
        if (arrange->Pen >= 0) rec->SetPen(arrange->Pen);
        if (arrange->Color >= 0) rec->SetColorNo(arrange->Color);
    }
    if (ownDtb)
        target->Update(*rec);
    else
        target->Write(targetDtb, *rec);
    return 1;
}

// --- picking --------------------------------------------------------------------------------

int CQoDimEntityProc::DistCheckRect(const DRect*, CQoDtbRecord* rec, const DPoint*, SchHost* sch,
                                    double* distance, int* flags) {
    if (!HasRecord(rec) || sch == nullptr) return 0;
    if ((rec->GetCondition() & DIMCOND_HIDDEN) == 0 || (sch->GetMode() & kSchHitHidden) == 0) return 0;
    if (flags != nullptr) *flags = 0;
    if (distance != nullptr) *distance = 0;
    return 1;
}

// --- objects --------------------------------------------------------------------------------

CQoDimEntity* CQoDimEntityProc::CreateDimObject(const CQoDtbRecord* rec) {
    auto* entity = new CQoDimEntity(rec != nullptr ? rec->GetFig() : nullptr);
    if (rec == nullptr) return entity;
    // EnsureBlock can remove the process entry, so it works on a copy and the caller's record
    // stays unchanged.
    CQoDtbRecord copy(*rec);
    EnsureBlock(&copy);
    if (entity->SetDtbRecord(copy) == 0) {
        delete entity;
        return nullptr;
    }
    return entity;
}
