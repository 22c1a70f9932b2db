/*
 * Walks the entities of a drawing, either from the packed records of an analysed read or straight
 * from the DXF text, and gathers the data that hangs on single entities. A walk is a start call,
 * "next" calls that answer 0 for a record, 1 at the end and -1 on an error, and an end call. The
 * position lives in the group or extra-data item itself, so two walks over the same one disturb
 * each other. Opening a block also pushes two entries on the reference stack, which closing it
 * pops. The getters attach vertex tables or spline arrays to a record by slot, and the matching
 * delete calls free them.
 */
#include "cad/dxfdwg/qoad_iter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_files.h"
#include "cad/dxfdwg/qoad_insert.h"
#include "cad/dxfdwg/qoad_matrix.h"
#include "cad/dxfdwg/qoad_record.h"
#include "cad/dxfdwg/qoad_tables.h"
#include "platform/win/system/global_memory.h"

using platform::win::GHND;
using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalHandle;
using platform::win::GlobalLock;
using platform::win::GlobalUnlock;
using platform::win::GPTR;
using platform::win::HGLOBAL;

namespace {

// The table the model-space walk loads each entity into, kept between calls.
DxfDataTable* Scratch() {
    // Created on the first call and reused for each later entity, which is why KeepItems has to
    // copy out the values a record needs.
    static DxfDataTable* table = dxfCreateDataTable();
    return table;
}

// Where a walk through the stored data items of an extra-data item stands.
struct ItemCursor {
    std::int32_t index;
    std::int64_t offset;
};
// Keyed by the data slot of an extra-data item. Stored items differ in size, so without a
// remembered offset each read would have to measure its way from the first item again.
std::unordered_map<QoadSlot, ItemCursor> g_itemCursors;

// The low four bits of the flags are one number, not separate bits: 1 means packed records, 2
// means the model space is still read from the text. The "next" calls choose their source by it.
bool IsAnalysed(const EntityGroup* g) {
    return (g->flags & 0x0F) == 1;
}
bool IsModel(const EntityGroup* g) {
    return (g->flags & 0x0F) == 2;
}

// The "next" calls receive only the group, so it has to carry the way back to its control;
// qoadDxfReadNextEntity needs that to store extra data.
void Link(EntityGroup* group, QoadCtrl* control) {
    group->extraData = control->extraData;
    group->control = qoad::ControlSlot(control);
}

QoadCtrl* ControlOf(const EntityGroup* group) {
    return qoad::Find<QoadCtrl>(group->control);
}

// Names are compared exactly, case included. The direction decides which of several groups with
// one name wins: lastFirst gives the latest, otherwise the earliest. A miss returns null without
// setting an error.
EntityGroup* FindGroup(QoadCtrl* control, const char* name, bool lastFirst) {
    EntityHandle* entities = qoad::EntitiesOf(control);
    EntityGroup* groups = qoad::Groups(entities);
    if (groups == nullptr) return nullptr;
    for (std::int32_t k = 0; k < entities->count; ++k) {
        EntityGroup& g = groups[lastFirst ? entities->count - 1 - k : k];
        if (std::strncmp(g.name, name, sizeof g.name) == 0) return &g;
    }
    return nullptr;
}

// Bytes of the text consumed since the start of the ENTITIES section.
bool UpdateTextPosition(EntityGroup* group, HGLOBAL text, const QoadRecord* record) {
    std::uint32_t offset = 0, size = 0;
    if (!dxfGetCurOffset(text, &offset)) {
        qoad::SetDxfError("qoadDxfReadNextEntity");
        return false;
    }
    {
        dxf::TextLock lock(text);
        if (lock.ok()) size = lock.control().dataSize;
    }
    // In a text walk recordCount holds bytes, from the section's start to the end of the text.
    // With a size of 10000 and a recordCount of 4000 the section starts at 6000, so an offset of
    // 6500 gives a readIndex of 500.
    const std::int64_t start = static_cast<std::int64_t>(size) - group->recordCount;
    group->readIndex = static_cast<std::int32_t>(std::max<std::int64_t>(0, offset - start));
    // At the section's end the count is cut down to the position reached, so that the next call
    // sees readIndex equal to recordCount and answers 1. The end marker itself is still handed out
    // as a record.
    if (record->head.type == kDxfEndSec || record->head.type == kDxfEof) {
        if (group->readIndex == 0) group->readIndex = group->recordCount;
        group->recordCount = group->readIndex;
    }
    return true;
}

// Hands the table's items over to a new extra-data item of the record, packed: a
// drawing's polylines, splines and texts keep their values for the control's life, and
// as 2085-byte items they took many times the bytes of the file.
void KeepItems(QoadCtrl* control, QoadRecord* record, const DxfDataTable* table) {
    // An entity without items gets no extra-data item, and its slot stays 0. The same happens when
    // memory runs out here: the record is still delivered, just without its values.
    if (table->count == 0) return;
    auto* kept = new (std::nothrow) qoad::KeptItems;
    if (kept == nullptr) return;
    std::size_t size = 0;
    for (std::int32_t i = 0; i < table->count; ++i) size += dxf::ItemBytes(table->items[i]);
    try {
        kept->bytes.resize(size);
    } catch (const std::bad_alloc&) {
        delete kept;
        return;
    }
    std::size_t at = 0;
    for (std::int32_t i = 0; i < table->count; ++i) {
        const std::size_t n = dxf::ItemBytes(table->items[i]);
        std::memcpy(kept->bytes.data() + at, &table->items[i], n);
        at += n;
    }
    const std::int32_t type = record->head.type;
    // Flag 2 marks values that go with the record: FreeOwnedItems frees them when the leader or
    // LWPOLYLINE data is deleted. Values of other types get flag 1 and are left alone there.
    ExtraDataItem item{type == kDxfLeader || type == kDxfLwPolyline ? 2 : 1, 0,
                       static_cast<std::int32_t>(sizeof(DxfDataItem)), table->count, 0, qoad::Slot(kept)};
    ExtraDataHandle* extra = qoad::ExtraDataOf(control);
    if (qoadAddExtraDataHandle(extra, &item)) {
        // The new item is the last one in the handle, hence count - 1. If it could not be added
        // nothing refers to the packed values, so they are freed at once.
        record->extra = qoad::ItemSlot(extra, extra->count - 1);
    } else {
        item.data = qoad::FreeItemData(item.data);
    }
}

// Frees the values only when flag 2 says they belong to the record, but clears the record's slot
// in either case, so its extra data cannot be reached through it afterwards.
void FreeOwnedItems(QoadRecord* record) {
    ExtraDataItem* item = qoad::Find<ExtraDataItem>(record->extra);
    if (item && (item->flags & 2)) item->data = qoad::FreeItemData(item->data);
    record->extra = 0;
}

// The bytes of the packed item at `offset`: its code and its value, as dxf::ItemBytes
// counts them, never past the end.
std::size_t KeptItemBytes(const qoad::KeptItems& kept, std::size_t offset) {
    // The caller must pass an offset within the bytes, or this unsigned difference wraps around.
    const std::size_t left = kept.bytes.size() - offset;
    if (left < 4) return left;
    std::int32_t code;
    std::memcpy(&code, kept.bytes.data() + offset, 4);
    std::size_t n = 0;
    switch (dxfGetDataType(code)) {
        case kDxfInteger: n = 8; break;
        case kDxfReal: n = 12; break;
        default: {
            const char* value = reinterpret_cast<const char*>(kept.bytes.data() + offset + 4);
            // Four bytes of code, the characters and the terminator: the text "LINE" takes 4 + 4 +
            // 1 = 9 bytes. If no terminator is found before the end, the sum is one too many and
            // the final min cuts it back.
            n = 4 + strnlen(value, std::min(left - 4, kDxfValueBytes - 1)) + 1;
        }
    }
    return std::min(n, left);
}

// Every value of a record's extra data, as DXF data items; false on a read error.
template <class Visit>
bool EachItem(const QoadRecord* record, Visit visit) {
    ExtraDataItem* item = qoadReadStartExtraData(record, nullptr);
    if (item == nullptr) return false;
    DxfDataItem value;
    std::int32_t r;
    while ((r = qoadReadNextExtraData(item, &value)) == 0) {
        if (!visit(value)) {
            qoadReadEndExtraData(item);
            return false;
        }
    }
    // Rewinds the item after the walk, on this path as on the early one, because the position is
    // kept in the shared item and not in the local variables.
    qoadReadEndExtraData(item);
    return r == 1;
}

// Frees the vertex table a slot names; gives 0 for the slot.
QoadSlot DestroyAttached(QoadSlot slot) {
    if (VertexTable* table = qoad::Find<VertexTable>(slot)) qoadDestroyVertexTable(table);
    return qoad::Forget(slot);
}

// The arguments of a "next" operation: a record to fill (100) and a group (11).
bool NextArguments(const EntityGroup* group, const QoadRecord* record, const char* operation) {
    if (record == nullptr) {
        qoad::SetError(kQoadBadArgument, operation);
        return false;
    }
    if (group == nullptr) {
        qoad::SetError(kQoadNoData, operation);
        return false;
    }
    return true;
}

// The getters' arguments: the group the record came from (11 when missing) and a record
// of their type (100 otherwise).
bool GetterArguments(const EntityGroup* group, const QoadRecord* record, std::int32_t type, const char* operation) {
    if (group == nullptr) {
        qoad::SetError(kQoadNoData, operation);
        return false;
    }
    if (record == nullptr || record->head.type != type) {
        qoad::SetError(kQoadBadArgument, operation);
        return false;
    }
    return true;
}

}  // namespace

namespace qoad {

// The type decides which member of the record is valid, so it is tested before a slot is read. The
// result is null for other types, and also while no getter has attached a table yet.
VertexTable* VerticesOf(const QoadRecord* record) {
    if (record == nullptr) return nullptr;
    switch (record->head.type) {
        case kDxfPolyline: return Find<VertexTable>(record->polyline.vertices);
        case kDxfLwPolyline: return Find<VertexTable>(record->lwpolyline.vertices);
        case kDxfLeader: return Find<VertexTable>(record->leader.vertices);
        default: return nullptr;
    }
}

QoadSplineData* SplineDataOf(const QoadRecord* record) {
    return record && record->head.type == kDxfSpline ? Find<QoadSplineData>(record->spline.data) : nullptr;
}

QoadSplineItem* SplineItems(const QoadSplineData* data) {
    return data ? Find<QoadSplineItem>(data->items) : nullptr;
}

}  // namespace qoad

extern "C" {

// The last group named as the model space is the one used. Analysed records are walked here, while
// a group marked for the text is passed on to the text walk. Null comes back without an error set
// when the group is missing or of neither kind.
EntityGroup* qoadReadStartEntity(QoadCtrl* control) {
    if (control == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadReadStartEntity");
        return nullptr;
    }
    EntityGroup* group = FindGroup(control, kQoadModelSpace, true);
    if (group == nullptr) return nullptr;
    if (IsAnalysed(group)) {
        group->readIndex = 1;  // record 0 is the marker itself
        Link(group, control);
        return group;
    }
    return IsModel(group) ? qoadDxfReadStartEntity(control) : nullptr;
}

// Finds the ENTITIES section in the text and sets the group up to count bytes instead of records.
// The start calls hand over to each other by the group's kind, so callers may use either one.
EntityGroup* qoadDxfReadStartEntity(QoadCtrl* control) {
    if (control == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDxfReadStartEntity");
        return nullptr;
    }
    HGLOBAL text = qoad::TextOf(control->text);
    if (text == nullptr) {
        qoad::SetError(kQoadNoText, "qoadDxfReadStartEntity");
        return nullptr;
    }
    EntityGroup* group = FindGroup(control, kQoadModelSpace, true);
    if (group == nullptr) return nullptr;
    if (IsAnalysed(group)) return qoadReadStartEntity(control);
    const DxfObjectName entities = {"ENTITIES", 8, kDxfEntities};
    // The section search begins at the current offset, which an earlier walk may have left far
    // into the text, so it is put back to the beginning first.
    dxfSetCurOffset(text, 0);
    if (dxfGetSectionPos(0, text, &entities) != kDxfEntities) {
        qoad::SetDxfError("qoadDxfReadStartEntity");
        return nullptr;
    }
    dxf::TextLock lock(text);
    if (!lock.ok()) {
        qoad::SetError(kQoadNoText, "qoadDxfReadStartEntity");
        return nullptr;
    }
    group->data = control->text;  // the control's own slot of its text
    // The position now stands where the section's entities begin. The bytes from there to the end
    // of the text serve as a provisional count, and UpdateTextPosition shortens it when the end
    // marker turns up.
    group->recordCount = static_cast<std::int32_t>(lock.end() - lock.control().position);
    group->readIndex = 0;
    Link(group, control);
    return group;
}

std::int32_t qoadReadNextEntity(EntityGroup* group, QoadRecord* record) {
    if (!NextArguments(group, record, "qoadReadNextEntity")) return -1;
    if (IsModel(group)) return qoadDxfReadNextEntity(group, record);
    if (!IsAnalysed(group)) {
        qoad::SetError(kQoadNoData, "qoadReadNextEntity");
        return -1;
    }
    // The record is cleared before the end test, so at the end of the walk the caller holds a
    // zeroed record and not the previous entity.
    std::memset(record, 0, sizeof *record);
    if (group->readIndex >= group->recordCount) return 1;
    if (!qoadUnpackRecord(group, record)) return -1;
    // Moves on only after a successful unpack; a failed call leaves the walk at the same record.
    ++group->readIndex;
    return 0;
}

std::int32_t qoadDxfReadNextEntity(EntityGroup* group, QoadRecord* record) {
    if (record == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDxfReadNextEntity");
        return -1;
    }
    if (group == nullptr || (!IsModel(group) && !IsAnalysed(group))) {
        qoad::SetError(kQoadNoData, "qoadDxfReadNextEntity");
        return -1;
    }
    if (IsAnalysed(group)) return qoadReadNextEntity(group, record);
    HGLOBAL text = qoad::TextOf(group->data);
    if (text == nullptr) {
        qoad::SetError(kQoadNoText, "qoadDxfReadNextEntity");
        return -1;
    }
    std::memset(record, 0, sizeof *record);
    if (group->readIndex >= group->recordCount) return 1;
    DxfDataTable* table = Scratch();
    if (table == nullptr) return -1;
    if (!qoadDxfLoadEntity(text, record, table)) return -1;
    // The items in the scratch table are lost with the next entity, so they are copied into the
    // control's extra data now. A group without a living control still delivers the record, but
    // without its values.
    if (QoadCtrl* control = ControlOf(group)) KeepItems(control, record, table);
    return UpdateTextPosition(group, text, record) ? 0 : -1;
}

// Rewinds the walk and frees nothing. Tables attached to records and values stored in the control
// stay as they are.
void qoadReadEndEntity(QoadCtrl*, EntityGroup* group) {
    if (group && (IsAnalysed(group) || IsModel(group))) group->readIndex = 0;
}

void qoadDxfReadEndEntity(QoadCtrl* control, EntityGroup* group) {
    qoadReadEndEntity(control, group);
}

// Opens the block that an INSERT or DIMENSION refers to and pushes its placement and its base.
// Each successful call needs one qoadReadEndBlock, with the innermost block closed first, or the
// stack no longer matches the open blocks.
EntityGroup* qoadReadStartBlock(QoadCtrl* control, const QoadRecord* reference) {
    if (control == nullptr || reference == nullptr ||
        (reference->head.type != kDxfInsert && reference->head.type != kDxfDimension)) {
        qoad::SetError(kQoadBadArgument, "qoadReadStartBlock");
        return nullptr;
    }
    char name[512];
    dxf::CopyField(name, sizeof name,
                   reference->head.type == kDxfInsert ? reference->insert.blockName : reference->dimension.blockName);
    InsCtrl* inserts = qoad::InsertsOf(control);
    // From the model space the later of two blocks of one name, inside a block the earlier.
    EntityGroup* group = FindGroup(control, name, inserts == nullptr || inserts->depth <= 1);
    if (group == nullptr || !IsAnalysed(group)) {
        qoad::SetError(kQoadNoBlock, "qoadReadStartBlock");
        return nullptr;
    }
    group->readIndex = 0;
    Link(group, control);
    QoadRecord block;
    // Record 0 of the group is the block's own record, read here for its base point and extrusion.
    // The index is not advanced, so the first qoadReadNextBlock hands out this same record.
    if (!qoadUnpackRecord(group, &block)) return nullptr;
    Insertinfo entry;
    qoadInitInsertinfo(&entry);
    entry.kind = reference->head.type;
    entry.attr = reference->head.attr;
    std::memcpy(entry.name, name, sizeof entry.name);
    double m[16], extrusion[3];
    std::memcpy(extrusion, reference->head.extrusion, sizeof extrusion);
    qoadGetUnitVector(extrusion, m);
    if (reference->head.type == kDxfInsert) {
        std::memcpy(entry.matrix, m, sizeof m);
        entry.rotation = reference->insert.rotation;
        std::memcpy(entry.scale, reference->insert.scale, sizeof entry.scale);
        std::memcpy(entry.translation, reference->insert.insertion, sizeof entry.translation);
    } else {
        // A dimension's block already lies in world coordinates: it is only moved, by the
        // insertion point taken out of the dimension's plane once (the entry's matrix
        // stays the identity, or the plane would be applied a second time).
        double p[3];
        std::memcpy(p, reference->dimension.insertion, sizeof p);
        qoadTransform(p, m);
        std::memcpy(entry.translation, p, sizeof p);
    }
    if (!qoadAddInsertinfo(inserts, &entry)) return nullptr;
    Insertinfo base;
    qoadInitInsertinfo(&base);
    base.attr = block.head.attr;
    // Moves the base point to the origin before the placement acts. With base (10, 5), scale 2,
    // insertion point (100, 200), no rotation and identity matrices, the point (12, 5) becomes (2,
    // 0), then (4, 0), then (104, 200).
    for (int i = 0; i < 3; ++i) base.translation[i] = -block.block.base[i];
    std::memcpy(extrusion, block.head.extrusion, sizeof extrusion);
    qoadGetUnitVector(extrusion, m);
    std::memcpy(base.matrix, m, sizeof m);
    // The base goes on top of the placement, since the topmost entry acts on a point first.
    return qoadAddInsertinfo(inserts, &base) ? group : nullptr;
}

// Works on the group returned by qoadReadStartBlock and does not look at its kind. It reads from
// readIndex up to recordCount, beginning with the block's own record.
std::int32_t qoadReadNextBlock(EntityGroup* group, QoadRecord* record) {
    if (!NextArguments(group, record, "qoadReadNextBlock")) return -1;
    std::memset(record, 0, sizeof *record);
    if (group->readIndex >= group->recordCount) return 1;
    if (!qoadUnpackRecord(group, record)) return -1;
    ++group->readIndex;
    return 0;
}

void qoadReadEndBlock(QoadCtrl* control, EntityGroup* group) {
    if (group) group->readIndex = 0;
    qoad::ReleaseGroupPages(control, group);
    if (InsCtrl* inserts = qoad::InsertsOf(control)) {
        // Two pops match the two pushes of qoadReadStartBlock: the base first, then the placement.
        // They happen even for a null group, so calling this after a failed start would take
        // entries away from the enclosing block.
        qoadDeleteInsertinfo(inserts);
        qoadDeleteInsertinfo(inserts);
    }
}

// Rewinds the record's extra-data item and returns it, not a copy of it. Starting a second walk
// over the same record therefore resets the first. The item size is reported only when the caller
// asks for it.
ExtraDataItem* qoadReadStartExtraData(const QoadRecord* record, std::int32_t* itemSize) {
    if (record == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadReadStartExtraData");
        return nullptr;
    }
    ExtraDataItem* item = qoad::Find<ExtraDataItem>(record->extra);
    if (item == nullptr) {
        qoad::SetError(kQoadNoData, "qoadReadStartExtraData");
        return nullptr;
    }
    if (item->itemCount > 0) item->readIndex = 0;
    if (itemSize) *itemSize = item->itemSize;
    return item;
}

// Delivers one value from whichever of three stores the item uses: packed items in memory, stored
// items of varying size, or an array of equal steps. For data items the buffer must hold a whole
// DxfDataItem, even though often only the used bytes are written; for other arrays it must hold
// itemSize bytes.
std::int32_t qoadReadNextExtraData(ExtraDataItem* item, void* out) {
    if (item == nullptr) {
        qoad::SetError(kQoadNoData, "qoadReadNextExtraData");
        return -1;
    }
    if (out == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadReadNextExtraData");
        return -1;
    }
    if (item->readIndex >= item->itemCount) return 1;
    if (qoad::KeptItems* kept = qoad::Find<qoad::KeptItems>(item->data)) {
        // Packed items, from where the walk stood when it is not past the one wanted.
        if (kept->index > item->readIndex) kept->index = 0, kept->offset = 0;
        // Steps over items until the wanted one is reached. In a walk in order the position
        // already fits and the loop does nothing. After a rewind, an integer of 8 bytes and a real
        // of 12 put the third item at offset 20.
        while (kept->index < item->readIndex && kept->offset < kept->bytes.size()) {
            kept->offset += KeptItemBytes(*kept, kept->offset);
            ++kept->index;
        }
        if (kept->offset >= kept->bytes.size()) {
            qoad::SetError(kQoadNoData, "qoadReadNextExtraData");
            return -1;
        }
        const std::size_t n = KeptItemBytes(*kept, kept->offset);
        std::memcpy(out, kept->bytes.data() + kept->offset, n);
        kept->offset += n;
        ++kept->index;
        // The packed branch returns early, so it advances the item's index itself; the other two
        // share the increment at the end.
        ++item->readIndex;
        return 0;
    }
    const std::uint8_t* data = qoad::Find<std::uint8_t>(item->data);
    if (data == nullptr) {
        qoad::SetError(kQoadNoData, "qoadReadNextExtraData");
        return -1;
    }
    if (item->flags & 0x100) {
        // Stored data items, each of its own size: from where the last read stood.
        ItemCursor cursor{0, 0};
        // A remembered position is of use only when it is not past the wanted item, because sizes
        // can be added up forwards only. After a rewind the walk starts again from offset 0.
        if (const auto it = g_itemCursors.find(item->data); it != g_itemCursors.end() &&
                                                             it->second.index <= item->readIndex)
            cursor = it->second;
        auto sizeAt = [&](std::int64_t offset) {
            DxfDataItem head;
            const std::int64_t left = item->byteSize - offset;
            const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof head));
            // Near the end fewer bytes may be left than a full DxfDataItem has. Only those are
            // copied over a zeroed item, so measuring a size does not read beyond the data.
            std::memset(&head, 0, sizeof head);
            std::memcpy(&head, data + offset, n);
            return std::min<std::int64_t>(qoad::StoredItemSize(head), left);
        };
        while (cursor.index < item->readIndex) {
            cursor.offset += sizeAt(cursor.offset);
            ++cursor.index;
        }
        if (cursor.offset >= item->byteSize) {
            qoad::SetError(kQoadNoData, "qoadReadNextExtraData");
            return -1;
        }
        const std::int64_t n = sizeAt(cursor.offset);
        std::memcpy(out, data + cursor.offset, static_cast<std::size_t>(n));
        // A value that ends at the file's end without its terminator gets one.
        if (n < static_cast<std::int64_t>(sizeof(DxfDataItem))) static_cast<std::uint8_t*>(out)[n] = 0;
        // Remembers the place after this item, so the next read in order finds its offset without
        // measuring the earlier items again.
        g_itemCursors[item->data] = {cursor.index + 1, cursor.offset + n};
    } else {
        // The product is formed in 64 bits, so a large array does not overflow the offset.
        const auto* p = data + static_cast<std::int64_t>(item->itemSize) * item->readIndex;
        if (item->flags & 3) {
            // In-memory data items: their bytes as far as the value goes.
            std::memcpy(out, p, dxf::ItemBytes(*reinterpret_cast<const DxfDataItem*>(p)));
        } else {
            std::memcpy(out, p, static_cast<std::size_t>(item->itemSize));
        }
    }
    ++item->readIndex;
    return 0;
}

void qoadReadEndExtraData(ExtraDataItem* item) {
    if (item) item->readIndex = 0;
}

// An MTEXT without extra data is an ordinary case: the result is null, and the earlier error state
// is put back in place of kQoadNoData. Callers can then tell it from a real failure by the last
// error.
ExtraDataItem* qoadReadStartMtext(const QoadRecord* record) {
    if (record == nullptr || record->head.type != kDxfMText) {
        qoad::SetError(kQoadBadArgument, "qoadReadStartMtext");
        return nullptr;
    }
    const qoad::SavedError saved = qoad::SaveError();
    ExtraDataItem* item = qoadReadStartExtraData(record, nullptr);
    if (item == nullptr && qoadGetLastError() == kQoadNoData) qoad::RestoreError(saved);
    return item;
}

// The buffer must have 256 bytes. It is set to an empty string before reading, so the end of the
// walk and a failed read leave no old text in it.
std::int32_t qoadReadNextMtext(ExtraDataItem* item, char* out) {
    if (item == nullptr) {
        qoad::SetError(kQoadNoData, "qoadReadNextMtext");
        return -1;
    }
    if (out == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadReadNextMtext");
        return -1;
    }
    out[0] = 0;
    if (item->readIndex >= item->itemCount) return 1;
    DxfDataItem value;
    std::memset(&value, 0, sizeof value);
    const std::int32_t r = qoadReadNextExtraData(item, &value);
    if (r != 0) return r;
    dxf::CopyField(out, 256, value.value);
    return 0;
}

void qoadReadEndMtext(ExtraDataItem* item) {
    qoadReadEndExtraData(item);
}

// ---- Data getters ----

std::int32_t qoadGetPlineData(EntityGroup* group, QoadRecord* record) {
    if (!GetterArguments(group, record, kDxfPolyline, "qoadGetPlineData")) return 0;
    if (IsModel(group)) return qoadGetDxfPlineData(group, record);
    if (!IsAnalysed(group) || group->readIndex >= group->recordCount) {
        qoad::SetError(kQoadNoData, "qoadGetPlineData");
        return 0;
    }
    VertexTable* table = qoadCreateVertexTable();
    if (table == nullptr) return 0;
    QoadRecord vertex;
    if (!qoadUnpackRecord(group, &vertex)) {
        qoadDestroyVertexTable(table);
        qoad::SetError(kQoadNoData, "qoadGetPlineData");
        return 0;
    }
    bool more = true;
    while (more && vertex.head.type == kDxfVertex) {
        if (!qoadAddVertexTable(table, &vertex)) {
            qoadDestroyVertexTable(table);
            return 0;
        }
        ++group->readIndex;
        // The group may end without a SEQEND. The flag then keeps the loop from unpacking a record
        // beyond the last one, and the vertices found so far are accepted.
        more = group->readIndex < group->recordCount;
        if (more && !qoadUnpackRecord(group, &vertex)) {
            qoadDestroyVertexTable(table);
            return 0;
        }
    }
    // Only a SEQEND is swallowed; any other record that ended the vertices is left for the next
    // read.
    if (more && vertex.head.type == kDxfSeqEnd) ++group->readIndex;
    record->polyline.vertices = qoad::Slot(table);
    return 1;
}

// Reads the next entity from the text without copying its items into the control's extra data,
// unlike qoadDxfReadNextEntity. They stay in the caller's table.
std::int32_t qoadDxfReadNextVertex(EntityGroup* group, QoadRecord* record, DxfDataTable* table) {
    if (!NextArguments(group, record, "qoadDxfReadNextVertex")) return -1;
    HGLOBAL text = qoad::TextOf(group->data);
    if (text == nullptr) {
        qoad::SetError(kQoadNoText, "qoadDxfReadNextVertex");
        return -1;
    }
    std::memset(record, 0, sizeof *record);
    if (group->readIndex >= group->recordCount) return 1;
    if (!qoadDxfLoadEntity(text, record, table)) return -1;
    return UpdateTextPosition(group, text, record) ? 0 : -1;
}

// The text counterpart of qoadGetPlineData, which takes over for analysed groups. It too moves the
// group's walk on past the vertices, and after a failure the walk stays where the reading stopped.
std::int32_t qoadGetDxfPlineData(EntityGroup* group, QoadRecord* record) {
    if (!GetterArguments(group, record, kDxfPolyline, "qoadGetDxfPlineData")) return 0;
    if (IsAnalysed(group)) return qoadGetPlineData(group, record);
    if (qoad::TextOf(group->data) == nullptr) {
        qoad::SetError(kQoadNoText, "qoadGetDxfPlineData");
        return 0;
    }
    DxfDataTable* data = dxfCreateDataTable();
    VertexTable* table = data ? qoadCreateVertexTable() : nullptr;
    if (table == nullptr) {
        if (data) dxfDestroyDataTable(data);
        return 0;
    }
    QoadRecord vertex;
    for (;;) {
        const std::int32_t r = qoadDxfReadNextVertex(group, &vertex, data);
        // Running out of text ends the polyline like a closing record does; the vertices read up
        // to there are kept.
        if (r == 1) break;
        if (r < 0 || (vertex.head.type == kDxfVertex && !qoadAddVertexTable(table, &vertex))) {
            qoadDestroyVertexTable(table);
            dxfDestroyDataTable(data);
            return 0;
        }
        if (vertex.head.type != kDxfVertex) break;  // the SEQEND (or what stands there) is consumed
    }
    dxfDestroyDataTable(data);
    record->polyline.vertices = qoad::Slot(table);
    return 1;
}

void qoadDeletePlineData(QoadRecord* record) {
    if (record == nullptr || record->head.type != kDxfPolyline) return;
    record->polyline.vertices = DestroyAttached(record->polyline.vertices);
}

// The vertices of an LWPOLYLINE or LEADER from its extra data: x from the 10 items, y
// from the 20 items, z from the 30 items (or the elevation), the bulge from the 42
// items. More values than the declared vertices, or fewer y than x, fail with `error`.
static std::int32_t GetVertices(EntityGroup* group, QoadRecord* record, std::int32_t type, std::int32_t error,
                                const char* operation, std::int64_t declared, bool exactCapacity) {
    if (!GetterArguments(group, record, type, operation)) return 0;
    // A null record reaches this function with a declared count of 0, but the argument check above
    // has already refused it. A polyline needs at least two vertices, whereas a leader may declare
    // none.
    if (type == kDxfLwPolyline && declared <= 1) {
        qoad::SetError(static_cast<std::uint32_t>(error), operation);
        return 0;
    }
    // The count comes from the drawing and sizes the work array, so it is limited to 2^24 before
    // anything is allocated.
    if (declared < 0 || declared > (1 << 24)) {
        qoad::SetError(static_cast<std::uint32_t>(error), operation);
        return 0;
    }
    // Each vertex starts at the polyline's elevation. A leader starts at 0 and takes its heights
    // from its own 30 items, whose number is not compared with that of the x values.
    const double z = type == kDxfLwPolyline ? record->lwpolyline.elevation : 0.0;
    std::vector<QoadVertex> work(static_cast<std::size_t>(declared));
    for (QoadVertex& v : work) {
        std::memset(&v, 0, sizeof v);
        v.location[2] = z;
    }
    std::int64_t xs = 0, ys = 0, zs = 0;
    bool surplus = false;
    // A record without extra data has no vertices.
    const bool read = record->extra == 0 || EachItem(record, [&](const DxfDataItem& item) {
        const double v = dxf::ItemReal(item);
        std::int64_t* n = item.code == 10 ? &xs
                          : item.code == 20 ? &ys
                          : (item.code == 30 && type == kDxfLeader) ? &zs
                                                                    : nullptr;
        if (n) {
            if (*n >= declared) {
                surplus = true;  // more values than vertices: the work array holds no more
                return false;
            }
            // The code gives the coordinate: 10 / 10 - 1 = 0 for x, 20 gives 1 for y and 30 gives
            // 2 for z. Each coordinate has its own counter, so the values need not arrive strictly
            // in turn.
            work[static_cast<std::size_t>(*n)].location[item.code / 10 - 1] = v;
            ++*n;
        } else if (item.code == 42 && type == kDxfLwPolyline) {
            // A bulge belongs to the vertex begun last. After the codes 10, 20, 10 there are two x
            // and one y, so the index is max(2, 1) - 1 = 1. A bulge before any coordinate goes to
            // vertex 0.
            const std::int64_t at = std::max<std::int64_t>(std::max(xs, ys) - 1, 0);
            work[static_cast<std::size_t>(at)].bulge = v;
        }
        return true;
    });
    // Tested before the read result: a surplus value also makes EachItem return false, and it
    // should be reported with the entity's own error. Fewer vertices than declared are accepted as
    // long as x and y match.
    if (surplus || xs != ys) {
        qoad::SetError(static_cast<std::uint32_t>(error), operation);
        return 0;
    }
    if (!read) return 0;
    QoadRecord vertex;
    std::memset(&vertex, 0, sizeof vertex);
    // The vertices take over the parent's common properties, so they can be used like those of a
    // POLYLINE. Only the type is changed and the invisible mark cleared.
    vertex.head = record->head;
    vertex.head.type = kDxfVertex;
    vertex.head.invisible = 0;
    // The LWPOLYLINE table is made for exactly the number of vertices found; the leader's starts
    // at the default size.
    VertexTable* table = exactCapacity ? qoadCreateVertexTableN(static_cast<std::int32_t>(xs))
                                       : qoadCreateVertexTable();
    if (table == nullptr) return 0;
    for (std::int64_t i = 0; i < xs; ++i) {
        std::memcpy(&vertex.vertex, &work[static_cast<std::size_t>(i)], sizeof vertex.vertex);
        if (!qoadAddVertexTable(table, &vertex)) {
            qoadDestroyVertexTable(table);
            return 0;
        }
    }
    if (type == kDxfLwPolyline) {
        record->lwpolyline.vertices = qoad::Slot(table);
    } else {
        record->leader.vertices = qoad::Slot(table);
    }
    return 1;
}

std::int32_t qoadGetLwPlineData(EntityGroup* group, QoadRecord* record) {
    // The cast through a signed 32-bit number turns a count such as 0xFFFFFFFF into -1, which
    // GetVertices then refuses instead of taking it for a huge size.
    const std::int64_t declared =
        record ? static_cast<std::int64_t>(static_cast<std::int32_t>(record->lwpolyline.count)) : 0;
    return GetVertices(group, record, kDxfLwPolyline, kQoadBadLwPolyline, "qoadGetLwPlineData", declared, true);
}

void qoadDeleteLwPlineData(QoadRecord* record) {
    if (record == nullptr || record->head.type != kDxfLwPolyline) return;
    record->lwpolyline.vertices = DestroyAttached(record->lwpolyline.vertices);
    // Besides the table, the values the record owns are freed and its slot is cleared, so the
    // vertices cannot be gathered from this record a second time.
    FreeOwnedItems(record);
}

std::int32_t qoadGetLeaderData(EntityGroup* group, QoadRecord* record) {
    const std::int64_t declared = record ? record->leader.count : 0;
    return GetVertices(group, record, kDxfLeader, kQoadBadLeader, "qoadGetLeaderData", declared, false);
}

void qoadDeleteLeaderData(QoadRecord* record) {
    if (record == nullptr || record->head.type != kDxfLeader) return;
    record->leader.vertices = DestroyAttached(record->leader.vertices);
    FreeOwnedItems(record);
}

// Sorts the spline's values into one array: k knots, k weights, three coordinates for each control
// point, then three for each fit point. With k = 8, c = 4 and f = 0 that makes 28 items, and the y
// of the second control point is item 2 * 8 + 3 * 1 + 1 = 20. The group's walk is not moved.
std::int32_t qoadGetSplineData(EntityGroup* group, QoadRecord* record) {
    if (!GetterArguments(group, record, kDxfSpline, "qoadGetSplineData")) return 0;
    QoadSpline& s = record->spline;
    // Fit points that do not belong to the control points make the spline one through
    // its fit points: the control points and knots are made anew from them. The degree
    // and the knots of any other spline are kept as the file gives them.
    bool dropPoints = false;
    if (s.fits != 0 && s.controls != 0 && s.fits != s.degree + s.controls - 1) {
        s.controls = 0;
        s.knots = 0;
        s.flags &= 4;
        // The record now declares no control points and no knots, so their values in the extra
        // data have to be skipped; counted, they would fail the checks below.
        dropPoints = true;
    }
    const std::int64_t k = s.knots, c = s.controls, f = s.fits;
    const std::int64_t count = 3 * (c + f) + 2 * k;
    // At least one item is requested even when the counts are all 0, because a movable block of
    // size 0 cannot be locked. The memory starts zeroed, so a z or weight that is missing reads as
    // 0.
    HGLOBAL block = GlobalAlloc(GHND, static_cast<std::size_t>(std::max<std::int64_t>(count, 1)) * sizeof(QoadSplineItem));
    auto* items = block ? static_cast<QoadSplineItem*>(GlobalLock(block)) : nullptr;
    if (items == nullptr) {
        if (block) GlobalFree(block);
        qoad::SetError(kQoadNoMemory, "qoadGetSplineData");
        return 0;
    }
    auto freeItems = [&] {
        GlobalUnlock(block);
        GlobalFree(block);
    };
    std::int64_t controlItems = 0, fitItems = 0, knots = 0, weights = 0;
    bool bad = false;
    // Checks the slot against the whole array before writing, which also catches negative counts
    // and a z without a point.
    auto put = [&](std::int64_t slot, const DxfDataItem& item) {
        if (slot < 0 || slot >= count) {
            bad = true;
            return false;
        }
        items[slot].code = static_cast<std::uint32_t>(item.code);
        items[slot].value = dxf::ItemReal(item);
        return true;
    };
    const bool read = record->extra == 0 || EachItem(record, [&](const DxfDataItem& item) {
        switch (item.code) {
            case 10:
            case 20: {
                if (dropPoints) return true;
                // The x and y items share one counter, so two of them make a point: the third and
                // fourth items give pair 1.
                const std::int64_t pair = controlItems / 2;
                if (pair >= c) return bad = true, false;
                ++controlItems;
                return put(2 * k + 3 * pair + (item.code == 20), item);
            }
            case 11:
            case 21: {
                const std::int64_t pair = fitItems / 2;
                if (pair >= f) return bad = true, false;
                ++fitItems;
                return put(2 * k + 3 * c + 3 * pair + (item.code == 21), item);
            }
            // A z before its x and y is the first point's (the division rounds toward
            // zero); the slot check answers a z without any point.
            case 30:
                if (dropPoints) return true;
                // After the x and y of point p the counter is 2p + 2, and (2p + 1) / 2 gives p
                // again, so the z lands beside them.
                return put(2 * k + 3 * ((controlItems - 1) / 2) + 2, item);
            case 31:
                return put(2 * k + 3 * c + 3 * ((fitItems - 1) / 2) + 2, item);
            case 40:
                if (dropPoints) return true;
                if (knots >= k) return bad = true, false;
                return put(knots++, item);
            case 41:
                if (dropPoints) return true;
                if (weights >= k) return bad = true, false;
                return put(k + weights++, item);
            default: return true;
        }
    });
    // A real read error leaves with the error the reader set. When a visitor stopped the walk
    // because of bad data, the next test reports kQoadBadSpline instead.
    if (!read && !bad) {
        freeItems();
        return 0;
    }
    // Knots and points must match their declared numbers exactly, with no x left without its y.
    // Weights are not compared, so a spline may have fewer or none.
    if (bad || knots != k ||
        controlItems % 2 != 0 || controlItems / 2 != c || fitItems % 2 != 0 || fitItems / 2 != f) {
        freeItems();
        qoad::SetError(kQoadBadSpline, "qoadGetSplineData");
        return 0;
    }
    auto* header = static_cast<QoadSplineData*>(GlobalAlloc(GPTR, sizeof(QoadSplineData)));
    if (header == nullptr) {
        freeItems();
        qoad::SetError(kQoadNoMemory, "qoadGetSplineData");
        return 0;
    }
    header->count = header->count2 = static_cast<std::int32_t>(count);
    // The array stays locked as long as the record refers to it, since its slot stands for the
    // locked address. Record, header and array form a chain that qoadDeleteSplineData takes apart.
    header->items = qoad::Slot(items);
    record->spline.data = qoad::Slot(header);
    return 1;
}

void qoadDeleteSplineData(QoadRecord* record) {
    if (record == nullptr || record->head.type != kDxfSpline) return;
    if (QoadSplineData* header = qoad::Find<QoadSplineData>(record->spline.data)) {
        if (QoadSplineItem* items = qoad::SplineItems(header)) {
            // The slot leads to the locked address, so the handle has to be found again before the
            // block can be unlocked and freed. The header is fixed memory and is freed directly,
            // after its own slot has been given up.
            HGLOBAL block = GlobalHandle(items);
            GlobalUnlock(block);
            GlobalFree(block);
        }
        header->items = qoad::Forget(header->items);
        GlobalFree(header);
    }
    // Done even when no data was found, so calling this again on the same record does nothing
    // more.
    record->spline.data = qoad::Forget(record->spline.data);
}

}  // extern "C"
