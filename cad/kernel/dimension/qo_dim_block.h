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

// The same, only when the record's process entry names the process.
inline const void* qoDimFindOwnBlock(const CObject* proc, CQoDtbRecord* rec, std::uint32_t* size) {
    if (size != nullptr) *size = 0;
    if (rec == nullptr || !rec->ExAttrIdNameCompare(proc->GetRuntimeClass()->m_lpszClassName)) return nullptr;
    return qoDimFindBlock(proc, rec, size);
}

inline int qoDimCopyBlock(const CObject* proc, CQoDtbRecord* rec, void* out, std::uint32_t room) {
    std::uint32_t size = 0;
    const void* block = qoDimFindBlock(proc, rec, &size);
    if (block == nullptr || out == nullptr || size > room) return 0;
    std::memcpy(out, block, size);
    return 1;
}

// A new entity bound to the record, whose block is read first when the record carries
// none; unbound for a null record; null (the entity deleted) when the binding fails.
inline CQoDimEntity* qoDimBindObject(CQoDimEntityProc* proc, const CQoDtbRecord* rec, CQoDimEntity* entity) {
    if (rec == nullptr) return entity;
    if (rec->GetExAttrSize() < 1) proc->ReadExAttr(const_cast<CQoDtbRecord*>(rec));
    if (entity->SetDtbRecord(*rec) == 0) {
        delete entity;
        return nullptr;
    }
    return entity;
}

// The entity of class T for the record, made with the record's figure, bound to it.
template <class T>
CQoDimEntity* qoDimCreateObject(CQoDimEntityProc* proc, const CQoDtbRecord* rec) {
    return qoDimBindObject(proc, rec, new T(rec != nullptr ? rec->GetFig() : nullptr));
}

// The typed store of a part process: a stored block of the current (or the accepted
// older) version is overwritten with attr, its version set to the current one; a block of
// any other version marks the record invalid. 0 without a block; 1 for an invalid block,
// left alone, and for a marked one; else the result of storing.
template <class Attr>
int qoDimStoreTyped(CQoDimEntityProc* proc, CQoDtbRecord* rec, const Attr& attr, std::uint32_t current,
                    std::uint32_t older, std::uint32_t versionAt = 8) {
    std::uint32_t size = 0;
    const auto* block = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (block == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(block, size, versionAt);
    if (head.Invalid) return 1;
    if ((head.Version != current && head.Version != older) || size != sizeof(Attr)) {
        proc->SetInvalidAttr(rec, 1);
        return 1;
    }
    Attr copy = attr;
    copy.Version = current;
    return proc->SetExAttr(rec, &copy, sizeof copy);
}

// The typed read of a part process. 0 without a block. Otherwise *head holds the stored
// head and version, and: 1 when the block is of version current (or older) and holds the
// whole record, copied into out (need bytes); 2 for an invalid block and for one cut short
// (head only, marked invalid; out untouched); 3 for any other version.
inline int qoDimReadTyped(const CQoDimEntityProc* proc, CQoDtbRecord* rec, void* out, std::uint32_t need,
                          std::uint32_t current, std::uint32_t older, std::uint32_t versionAt,
                          QoDimBlockHead* head) {
    std::uint32_t size = 0;
    const auto* block = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (block == nullptr) return 0;
    *head = qoDimReadHead(block, size, versionAt);
    if (head->Invalid) return 2;
    if (head->Version != current && head->Version != older) return 3;
    if (size < need) {
        head->Head.DimAttr |= DIMATTR_INVALID;
        return 2;
    }
    std::memcpy(out, block, need);
    return 1;
}
