// The entity processes a record names: its main process in the extended attribute, its
// sub-entity processes at the front of the sub-extended block.
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

CQoEntityProc* CQoDtbRecord::GetQoEntityProc(const DtbRecord* record) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    if (record != nullptr && (record->Rec.Condition & kElemEntityProc) != 0 &&
        record->ExAttrName[0] != 0) {
        char name[kExAttrNameBytes + 1] = {};
        std::memcpy(name, record->ExAttrName, kExAttrNameBytes);
        return registry.GetEntityProc(name);
    }
    return registry.GetSuperEntityProc();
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

int CQoDtbRecord::GetSubEntityProcs(std::vector<CQoSubEntityProc*>& out) const {
    out.clear();
    const DtbBuffer& block = m_pRec->SubExAttr;
    if (block.Ptr == nullptr) return 0;
    // Entry sizes come from stored data: each step is checked against what remains.
    std::uint64_t at = 0;
    while (at + sizeof(SubExAttrHead) <= block.Length) {
        SubExAttrHead head;
        std::memcpy(&head, block.Ptr + at, sizeof head);
        if ((head.Flags & kSubExEntityProc) == 0) break;
        char name[kExAttrNameBytes + 1] = {};
        std::memcpy(name, head.Name, kExAttrNameBytes);
        if (CQoSubEntityProc* proc = qoGetEntityProcRegistry().GetSubEntityProc(name))
            out.push_back(proc);
        at += sizeof head + static_cast<std::uint64_t>(head.Size);
    }
    return static_cast<int>(out.size());
}
