// The entity-process registry as the database control's calls of processes take it, and
// whether a record has any process to call: inline for every record written, updated or
// deleted, most of which (a converter's lines and texts) have none.
#pragma once

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

namespace dtb_procs {

[[gnu::always_inline]] inline CQoEntityProcRegistry& Registry() {
    static CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    return registry;
}

// No process stands for the record: it names no own process (the registry's super
// process then stands, when there is one) and has no sub-extended block to name
// sub-entity processes in.
[[gnu::always_inline]] inline bool NoneFor(const DtbRecord& record) {
    return record.SubExAttr.Ptr == nullptr &&
           ((record.Rec.Condition & kElemEntityProc) == 0 || record.ExAttrName[0] == 0) &&
           Registry().GetSuperEntityProc() == nullptr;
}

}  // namespace dtb_procs
