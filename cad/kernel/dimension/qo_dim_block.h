// Small helpers that the part processes share for their blocks: the lookup of a record's
// block by the process's class name without the marking of the base process, reading the
// head and version of a stored block with its length checked, and creating a part's
// entity bound to a record.
#pragma once

#include <cstdint>
#include <cstring>

#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dtb/dtb_record_object.h"

inline constexpr int kDimNoLayer = 0xFFFF;

// The head and version of a stored block. A block shorter than its head, or without room
// for its version, reads as invalid.
struct QoDimBlockHead {
    DimExAttr Head{};
    std::uint32_t Version = 0;
    int Invalid = 0;
};

inline QoDimBlockHead qoDimReadHead(const std::uint8_t* block, std::uint32_t size,
                                    std::uint32_t versionAt = 8) {
    QoDimBlockHead h;
    if (block == nullptr || size < sizeof(DimExAttr)) {
        h.Head.DimAttr = DIMATTR_INVALID;
        h.Invalid = 1;
        return h;
    }
    std::memcpy(&h.Head, block, sizeof h.Head);
    if (size >= versionAt + 4) std::memcpy(&h.Version, block + versionAt, 4);
    h.Invalid = (h.Head.DimAttr & DIMATTR_INVALID) != 0 || size < versionAt + 4 ? 1 : 0;
    if (h.Invalid != 0) h.Head.DimAttr |= DIMATTR_INVALID;
    return h;
}

// The block stored under the process's class name; null when the record's entry is named
// otherwise. Nothing is marked.
inline const void* qoDimFindBlock(const CObject* proc, CQoDtbRecord* rec, std::uint32_t* size) {
    if (size != nullptr) *size = 0;
    if (rec == nullptr) return nullptr;
    return rec->GetExAttr(proc->GetRuntimeClass()->m_lpszClassName, size);
}

inline int qoDimCopyBlock(const CObject* proc, CQoDtbRecord* rec, void* out, std::uint32_t room) {
    std::uint32_t size = 0;
    const void* block = qoDimFindBlock(proc, rec, &size);
    if (block == nullptr || out == nullptr || size > room) return 0;
    std::memcpy(out, block, size);
    return 1;
}

// The entity of class T for the record, bound to it; unbound for a null record; null when
// the binding fails.
template <class T>
CQoDimEntity* qoDimCreateObject(CQoDimEntityProc* proc, const CQoDtbRecord* rec) {
    if (rec != nullptr && rec->GetExAttrSize() < 1) proc->ReadExAttr(const_cast<CQoDtbRecord*>(rec));
    auto* entity = new T(rec != nullptr ? rec->GetFig() : nullptr);
    if (rec == nullptr) return entity;
    if (entity->SetDtbRecord(*rec) == 0) {
        delete entity;
        return nullptr;
    }
    return entity;
}
