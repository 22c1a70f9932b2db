// Packing a database: its live records are copied into a hidden work database and back,
// which drops deleted records, moved-away copies and continuation cells no longer used.
// Packing the arrange database renumbers the part definitions; the placed parts in every
// database then take the new numbers.
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/time_print.h"

namespace {

// A placed part keeps its node data under this entity process; the 32-bit word at byte
// 60 is the number of its definition in the arrange database (0: none).
constexpr char kArrangeProc[] = "CQoArrangeProc";
constexpr std::uint32_t kArrangeLinkOffset = 60;

// The definition a placed part names, or null when the record is none.
std::uint8_t* ArrangeLink(CQoDtbRecord& rec) {
    const char* proc = rec.GetEntityProcName();
    if (proc == nullptr || std::strncmp(proc, kArrangeProc, kExAttrNameBytes) != 0) return nullptr;
    DtbRecord* r = rec.GetDtbRecordPtr();
    if (r->ExAttr.Ptr == nullptr || r->ExAttr.Length < kArrangeLinkOffset + 4) return nullptr;
    return reinterpret_cast<std::uint8_t*>(r->ExAttr.Ptr) + kArrangeLinkOffset;
}

// A pattern hatching names its symbol definition by number too: the 32-bit word at byte 66
// of its definition block, whose second word (the kind) is 2 (0: none).
constexpr std::uint32_t kHatchKindOffset = 4;
constexpr std::uint32_t kHatchKindPattern = 2;
constexpr std::uint32_t kHatchPatternLinkOffset = 66;

std::uint8_t* PatternLink(CQoDtbRecord& rec) {
    const FigHost* fig = rec.GetFigHost();
    if (fig == nullptr || rec.IsNodeTypeHat() == 0) return nullptr;
    auto* info = static_cast<std::uint8_t*>(fig->GetHatchInfo(&rec, 1));
    if (info == nullptr) return nullptr;
    std::uint32_t kind = 0;
    std::memcpy(&kind, info + kHatchKindOffset, sizeof kind);
    return kind == kHatchKindPattern ? info + kHatchPatternLinkOffset : nullptr;
}

// The number of the definition the node names (0: none), and where it stands.
std::uint32_t DefinitionLink(CQoDtbRecord& rec, std::uint8_t** at) {
    std::uint32_t link = 0;
    *at = ArrangeLink(rec);
    if (*at != nullptr) std::memcpy(&link, *at, sizeof link);
    if (link != 0) return link;
    *at = PatternLink(rec);
    if (*at != nullptr) std::memcpy(&link, *at, sizeof link);
    return link;
}

struct CopyState {
    CQoDtbCtrl* ctrl;
    int to;
    CQoDtbCtrl::NumberMap* map;
};

int CopyRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* s = reinterpret_cast<CopyState*>(data);
    const std::uint32_t old = rec->GetElemNo();
    const bool part = rec->IsNodeTypeFig() || rec->IsNodeTypeSym();
    const bool placed = part && ArrangeLink(*rec) != nullptr;
    const long n = s->ctrl->Write(s->to, *rec);
    if (n < 1 || static_cast<unsigned long>(n) > 0xFFFFFF00ul) return -1;
    if (!rec->IsNodeType()) return 0;
    // A placed part without children of its own is drawn from its definition.
    if (s->map != nullptr && placed && rec->GetDtbRecordPtr()->Kind.Node.LinkChild == 0) return 0;
    CQoDtb* to = s->ctrl->GetPtr(s->to);
    const int level = to->BeginNode(static_cast<std::uint32_t>(n));
    if (level <= 0) return -1;
    if (s->map != nullptr && part && static_cast<std::uint32_t>(n) != old)
        (*s->map)[old] = static_cast<std::uint32_t>(n);
    int result = rec->LoopChildLink(kLoopFullRead, CopyRecord, data);
    if (result >= 0) result = rec->LoopAttrLink(kLoopFullRead, CopyRecord, data);
    to->EndNode(level);
    return result < 0 ? result : 0;
}

// The storage of a database shrinks to the cells in use.
void Trim(CQoDtb* dtb) {
    dtb->SetMappingSize(static_cast<std::size_t>(dtb->GetRecordCount()) * kCellSize);
}

}  // namespace

int CQoDtbCtrl::Add(int from, int to, NumberMap* map) {
    CQoDtb* source = GetPtr(from);
    CQoDtb* target = GetPtr(to);
    if (source == nullptr || target == nullptr) return 0;
    // Room for both at once, or at least for a first step. Two empty databases need no
    // room: cell 0 is no cell, so asking for it would grow the target for nothing.
    const int error = target->GetLastMemoryError();
    const std::uint32_t cells = source->GetRecordCount() + target->GetRecordCount();
    if (cells != 0 && target->GetPtr(cells) == nullptr && target->GetPtr(1024) == nullptr) {
        qoDebugPrint("<CQoDtbCtrl::Add> no storage for %u records\n", source->GetRecordCount());
        return 0;
    }
    target->SetLastMemoryError(error);
    CopyState state{this, to, map};
    return LoopRead(from, kLoopTopLevel | kLoopFullRead, CopyRecord, reinterpret_cast<long>(&state),
                    1) >= 0
               ? 1
               : 0;
}

int CQoDtbCtrl::PackBeforeCheck(int no) {
    return LoopRead(
               no, kLoopTopLevel | kLoopFullRead,
               [](std::uint32_t, CQoDtbRecord* rec, long data) {
                   if (rec->IsValid() == 0) reinterpret_cast<CQoDtbCtrl*>(data)->Delete(*rec);
                   return 0;
               },
               reinterpret_cast<long>(this), 1) >= 0
               ? 1
               : 0;
}

int CQoDtbCtrl::PackArrangeLinkUpdate(int no, const NumberMap* map) {
    if (map == nullptr || map->empty()) return 1;
    struct State {
        CQoDtbCtrl* ctrl;
        const NumberMap* map;
    } state{this, map};
    return LoopRead(
               no, kLoopFullRead,
               [](std::uint32_t, CQoDtbRecord* rec, long data) {
                   auto* s = reinterpret_cast<State*>(data);
                   if (!rec->IsNodeType()) return 0;
                   std::uint8_t* at = nullptr;
                   const std::uint32_t link = DefinitionLink(*rec, &at);
                   const auto it = link != 0 ? s->map->find(link) : s->map->end();
                   if (it == s->map->end()) return 0;
                   std::memcpy(at, &it->second, sizeof link);
                   s->ctrl->Update(*rec);
                   return 0;
               },
               reinterpret_cast<long>(&state), 1) >= 0
               ? 1
               : 0;
}

int CQoDtbCtrl::PackOne(int no, NumberMap* map) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    // The records all change their numbers: nothing of it can be undone.
    CQoUndoDisable noUndo(GetFigHost());
    if (no != FindName(kArrangeDtbName)) PackBeforeCheck(no);
    CString name;
    const int work = CreateWork(-2, 1, &name);
    if (work < 0) return 0;
    StopDisplay(work);
    int result = Add(no, work, map);
    Trim(GetPtr(work));
    StartDisplay(work);
    if (result != 0) {
        const std::size_t before = dtb->GetMappingSize();
        RemoveAll(no);
        Trim(dtb);
        // The copy back is drawn nowhere; the packed database is shown afterwards, also
        // when its display was stopped before the pack.
        StopDisplay(no);
        result = Add(work, no);
        StartDisplay(no);
        qoDebugPrint("<CQoDtbCtrl::Pack> Dbno=%d, MemUsed %u->%u", no,
                     static_cast<unsigned>(before), static_cast<unsigned>(dtb->GetMappingSize()));
    }
    Destroy(work);
    return result;
}

int CQoDtbCtrl::Pack(int no, NumberMap* map) {
    if (no >= 0) {
        const int result = PackOne(no, map);
        if (CQoDtb* dtb = GetPtr(no)) Trim(dtb);
        return result;
    }
    const int arrange = FindName(kArrangeDtbName);
    int result = 1;
    for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
        if (i == arrange) {
            cad::util::DebugOutput("CQoDtbCtrl::Pack  SymbolDtb Skipped !\n");
            continue;
        }
        if (GetPtr(i)->IsWorkDtb() != 0) continue;
        if (PackOne(i, nullptr) != 1) result = 0;
        Trim(GetPtr(i));
    }
    if (arrange < 0 || GetPtr(arrange)->IsWorkDtb() != 0) return result;
    NumberMap renumbered;
    if (PackOne(arrange, &renumbered) != 1) result = 0;
    Trim(GetPtr(arrange));
    if (renumbered.empty()) return result;
    // The placed parts in every database (the definitions' own nested ones included)
    // follow their definitions to the new numbers; packed undo history has gone, and
    // these updates must not come back without it.
    CQoUndoDisable noUndo(GetFigHost());
    for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
        StopDisplay(i);
        if (PackArrangeLinkUpdate(i, &renumbered) != 1) result = 0;
        StartDisplay(i);
    }
    return result;
}
