// The entity processes a record names: its main process in the extended attribute, its
// sub-entity processes at the front of the sub-extended block; and the calls of them that
// the database control makes for each record it writes, updates or deletes.
#include <cstddef>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_proc.h"

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

// Defined apart from the places that start records from it (the record object's
// constructors, qoDtbRecordInit): where its zeros are not in sight the compiler copies it
// with vector moves instead of clearing with a string instruction, which costs more on a
// record's size.
const DtbRecord CQoDtbRecord::kEmptyRecord{};

namespace {

// The look-ups of every record written, updated or deleted are inline in the functions
// below.
using dtb_procs::Registry;

[[gnu::always_inline]] inline CQoEntityProc* MainProcOf(const DtbRecord* record, StoredNameLookups* lookups) {
    CQoEntityProcRegistry& registry = Registry();
    if (record != nullptr && (record->Rec.Condition & kElemEntityProc) != 0 && record->ExAttrName[0] != 0) {
        return registry.GetStoredEntityProc(record->ExAttrName, lookups);
    }
    return registry.GetSuperEntityProc();
}

// The sub-entity processes named at the front of the block, in order, into out.
[[gnu::always_inline]] inline void SubProcsOf(const DtbBuffer& block, StoredNameLookups* lookups,
                                              std::vector<CQoSubEntityProc*>& out) {
    out.clear();
    if (block.Ptr == nullptr) return;
    CQoEntityProcRegistry& registry = Registry();
    // Entry sizes come from stored data: each step is checked against what remains.
    std::uint64_t at = 0;
    while (at + sizeof(SubExAttrHead) <= block.Length) {
        // The name is looked up where it stands: a copy on the stack would be read back
        // from stores of other sizes, which the processor does not forward.
        const char* entry = block.Ptr + at;
        std::uint32_t size = 0;
        std::uint32_t flags = 0;
        std::memcpy(&size, entry + offsetof(SubExAttrHead, Size), sizeof size);
        std::memcpy(&flags, entry + offsetof(SubExAttrHead, Flags), sizeof flags);
        if ((flags & kSubExEntityProc) == 0) break;
        if (CQoSubEntityProc* proc = registry.GetStoredSubEntityProc(entry + offsetof(SubExAttrHead, Name), lookups))
            out.push_back(proc);
        at += sizeof(SubExAttrHead) + static_cast<std::uint64_t>(size);
    }
}

}  // namespace

CQoEntityProc* CQoDtbRecord::GetQoEntityProc(const DtbRecord* record, StoredNameLookups* lookups) {
    return MainProcOf(record, lookups);
}

CQoEntityProc* CQoDtbRecord::GetQoEntityProc(int fallback) const {
    CQoEntityProc* proc = GetQoEntityProc(m_pRec);
    if (proc == nullptr && fallback != 0) {
        proc = qoGetEntityProcRegistry().GetEntityProc("CQoEntityProc");
    }
    return proc;
}

int CQoDtbRecord::IsValid() {
    CQoEntityProc* proc = GetQoEntityProc(1);
    return proc != nullptr ? proc->IsValid(this) : 1;
}

int CQoDtbRecord::CanParm() {
    if ((m_pRec->Rec.Condition & kElemNoParm) != 0) return 0;
    CQoEntityProc* proc = GetQoEntityProc(1);
    return proc != nullptr ? proc->CanParm(this) : 0;
}

const char* CQoDtbRecord::GetName() {
    CQoEntityProc* proc = GetQoEntityProc(1);
    return proc != nullptr ? proc->GetName(this) : nullptr;
}

int CQoDtbRecord::Draw() {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    return ctrl != nullptr ? ctrl->DrawElem(*this) : 0;
}

int CQoDtbRecord::Draw(int colour) {
    DtbViews* views = GetDtbViews();
    return views != nullptr ? views->DrawRecordOnViews(*this, colour) : 0;
}

int CQoDtbRecord::GetSubEntityProcs(std::vector<CQoSubEntityProc*>& out, StoredNameLookups* lookups) const {
    SubProcsOf(m_pRec->SubExAttr, lookups, out);
    return static_cast<int>(out.size());
}

// The own process, then the sub-entity processes; only the own process may refuse. Every
// record written, updated or deleted passes here, with its look-ups inline.
int CQoDtbCtrl::CallProcs(CQoDtbRecord& rec, ProcSlot slot, bool mayRefuse) {
    if (dtb_procs::NoneFor(*rec.GetDtbRecordPtr())) return 1;
    if (CQoEntityProc* own = MainProcOf(rec.GetDtbRecordPtr(), &m_procLookups)) {
        if ((own->*slot)(&rec) == 0 && mayRefuse) return 0;
    }
    // The outermost call keeps its list from record to record rather than allocating one
    // each time.
    const ScratchClaim claim(m_bSubProcsInUse);
    std::vector<CQoSubEntityProc*> nested;
    std::vector<CQoSubEntityProc*>& subs = claim.Outer() ? m_aSubProcs : nested;
    SubProcsOf(rec.GetDtbRecordPtr()->SubExAttr, &m_procLookups, subs);
    for (CQoSubEntityProc* sub : subs) (sub->*slot)(&rec);
    return 1;
}
