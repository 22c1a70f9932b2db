// Small helpers that the part processes share for their blocks: the lookup of a record's
// block by the process's class name without the marking of the base process, reading the
// head and version of a stored block with its length checked, creating a part's entity
// bound to a record, and the kinds' exchange of their block between object and record.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dimension.h"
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

// The blocks of nodes that carry the dimension setting (the 84-byte settings head, then
// the kind's fields, DigitsZero last): version 30, or the float layouts of versions 1, 2
// and 10 widened by translate, their character and line attributes upgraded. A block
// whose head lacks DIMATTR_TOPLEVEL holds only the 12-byte head when headOnly is set.

// The typed read. 0 without a block, and for a version other than those (the version
// field then 0, or the stored one above 30). Otherwise 1: an invalid block, one cut short
// or one that cannot be widened gives the flags only, marked invalid; an older block
// reports olderAs as its version (0: the stored one).
template <class Attr>
int qoDimReadSettingsBlock(const CQoDimEntityProc* proc, CQoDtbRecord* rec, Attr* out,
                           int (*translate)(const void*, std::uint32_t, Attr*), int headOnly,
                           std::int32_t olderAs) {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    out->Settings.Head = head.Head;
    if (head.Invalid) return 1;
    const auto version = static_cast<std::int32_t>(head.Version);
    const bool full = headOnly == 0 || (head.Head.DimAttr & DIMATTR_TOPLEVEL) != 0;
    if (version == 30) {
        out->Settings.Version = 30;
        if (!full) return 1;
        if (size < sizeof(Attr)) {
            out->Settings.Head.DimAttr |= DIMATTR_INVALID;
            return 1;
        }
        std::memcpy(out, data, sizeof(Attr));
        return 1;
    }
    if (version == 1 || version == 2 || version == 10) {
        const std::int32_t reported = olderAs != 0 ? olderAs : version;
        out->Settings.Version = reported;
        if (!full) return 1;
        Attr wide{};
        if (translate(data, size, &wide) == 0 || (wide.Settings.Head.DimAttr & DIMATTR_INVALID) != 0) {
            out->Settings.Head.DimAttr |= DIMATTR_INVALID;
            return 1;
        }
        qoDimTranslateSettingsAttr(&wide.Settings);
        if (version == 1) wide.DigitsZero = wide.Settings.Fpunder;
        *out = wide;
        out->Settings.Version = reported;
        return 1;
    }
    out->Settings.Version = version > 30 ? version : 0;
    return 0;
}

// The typed store. 0 without a stored block or without attr; 1 otherwise: an invalid
// stored block stays as it is; an older one is replaced by a version-30 block (marked
// invalid when that write fails); a version-30 one is overwritten in place (only its head
// for a headOnly block without DIMATTR_TOPLEVEL); any other version is marked invalid.
template <class Attr>
int qoDimStoreSettingsBlock(CQoDimEntityProc* proc, CQoDtbRecord* rec, const Attr* attr, int headOnly) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (data == nullptr || attr == nullptr || size < sizeof(DimExAttr)) return 0;
    std::uint32_t stored = 0;
    std::memcpy(&stored, data, sizeof stored);
    if ((stored & DIMATTR_INVALID) != 0) return 1;
    const bool full = headOnly == 0 || (attr->Settings.Head.DimAttr & DIMATTR_TOPLEVEL) != 0;
    const std::uint32_t bytes = full ? static_cast<std::uint32_t>(sizeof(Attr)) : kDimSerialChildAttrBytes;
    std::uint32_t version = 0;
    if (size >= 12) std::memcpy(&version, data + 8, sizeof version);
    if (version == 1 || version == 2 || version == 10) {
        Attr current = *attr;
        current.Settings.Version = 30;
        if (proc->CQoDimEntityProc::SetExAttr(rec, &current, bytes) == 0) proc->SetInvalidAttr(rec, 1);
        return 1;
    }
    if (version != 30 || (full && size < sizeof(Attr))) {
        proc->SetInvalidAttr(rec, 1);
        return 1;
    }
    std::vector<std::uint8_t> block(data, data + size);
    std::memcpy(block.data(), attr, full ? sizeof(Attr) : sizeof(DimExAttr));
    const std::int32_t thirty = 30;
    std::memcpy(block.data() + 8, &thirty, sizeof thirty);
    proc->CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
    return 1;
}

// The fields of a dimension setting that the settings head of a node's block carries.
inline void qoDimSettingsToHead(const DimInfo& info, DimSettingsHead* head) {
    head->CharInfo = info.CharInfo;
    head->StyleNo = static_cast<std::int16_t>(info.StyleNo);
    head->Fpunder = info.Fpunder;
    head->LineAttr = info.LineAttr;
    head->Attr = info.Attr;
}
inline void qoDimHeadToSettings(const DimSettingsHead& head, DimInfo* info) {
    info->CharInfo = head.CharInfo;
    info->StyleNo = static_cast<std::uint16_t>(head.StyleNo);
    info->Fpunder = head.Fpunder;
    info->LineAttr = head.LineAttr;
    info->Attr = head.Attr;
}

// The blocks of nodes that begin with the settings head and carry DigitsZero, and the
// node's setting. To the block: zeroed, the node's head and, when the node reaches a
// setting, version, the head's setting fields, DigitsZero and what more adds; 1 (0 for a
// null out). From the block: a copy of the node's setting (a zero one when it has none)
// takes the head's fields, DigitsZero and what more adds, and becomes the node's setting.
template <class Attr, class More>
int qoDimNodeSettingsToAttr(const CQoDimension& node, std::int32_t version, Attr* out, More more) {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    node.GetExAttrData(&out->Settings.Head);
    if (const DimInfo* info = node.GetDimInfo()) {
        out->Settings.Version = version;
        qoDimSettingsToHead(*info, &out->Settings);
        out->DigitsZero = info->DigitsZero;
        more(*info, out);
    }
    return 1;
}
template <class Attr>
int qoDimNodeSettingsToAttr(const CQoDimension& node, std::int32_t version, Attr* out) {
    return qoDimNodeSettingsToAttr(node, version, out, [](const DimInfo&, Attr*) {});
}
template <class Attr, class More>
void qoDimAttrToNodeSettings(CQoDimension* node, const Attr& attr, More more) {
    DimInfo info{};
    node->GetDimInfo(&info);
    qoDimHeadToSettings(attr.Settings, &info);
    info.DigitsZero = attr.DigitsZero;
    more(attr, &info);
    node->SetDimInfo(&info);
}
template <class Attr>
void qoDimAttrToNodeSettings(CQoDimension* node, const Attr& attr) {
    qoDimAttrToNodeSettings(node, attr, [](const Attr&, DimInfo*) {});
}

// The setting fields of a serial node's block (DimLSerialAttr and its twins) from and to a
// dimension setting.
inline void qoDimSettingsToSerialAttr(const DimInfo& info, DimLSerialAttr* attr) {
    qoDimSettingsToHead(info, &attr->Settings);
    attr->TextGapL = info.TextGapL;
    attr->ELExtension = info.ELExtension;
    attr->ELOffset = info.ELOffset;
    attr->DLExtension = info.DLExtension;
    attr->DLOffset = info.DLOffset;
    attr->DigitsZero = info.DigitsZero;
}
inline void qoDimSerialAttrToSettings(const DimLSerialAttr& attr, DimInfo* info) {
    qoDimHeadToSettings(attr.Settings, info);
    info->TextGapL = attr.TextGapL;
    info->ELExtension = attr.ELExtension;
    info->ELOffset = attr.ELOffset;
    info->DLExtension = attr.DLExtension;
    info->DLOffset = attr.DLOffset;
    info->DigitsZero = attr.DigitsZero;
}

// --- the kinds' block exchange ------------------------------------------------------------

template <class Proc, class Attr, class Take>
int CQoDimEntity::TakeExAttrBlock(Take take) {
    auto* proc = dynamic_cast<Proc*>(EnsureDimEntityProc());
    if (proc == nullptr || !DtbRecord->ExAttrIdNameCompare(GetProcClassName())) return 0;
    Attr attr{};
    if (proc->GetExAttr(DtbRecord, &attr) == 0) return 0;
    return take(attr);
}

template <class Proc, class Kind, class Attr>
int CQoDimEntity::TakeExAttrBlock(int (Kind::*set)(const Attr&)) {
    return TakeExAttrBlock<Proc, Attr>([this, set](const Attr& attr) { return (static_cast<Kind*>(this)->*set)(attr); });
}

template <class Proc, class Kind, class Attr>
int CQoDimEntity::StoreExAttrBlock(std::uint32_t condition, int (Kind::*get)(Attr*) const, std::uint32_t bytes) {
    if (dynamic_cast<Proc*>(EnsureDimEntityProc()) == nullptr) return 0;
    DtbRecord->ConditionON(condition);
    Attr attr{};
    (static_cast<const Kind*>(this)->*get)(&attr);
    return DtbRecord->SetEntityProc(GetProcClassName(), &attr, bytes != 0 ? bytes : sizeof attr);
}
