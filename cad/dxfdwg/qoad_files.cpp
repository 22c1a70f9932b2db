/*
 * Spools analysed DXF entities to two temporary files, one for packed records and one for their
 * extra data, then maps both so the records can be read back in place. The order is create, write,
 * map, unpack, unmap, destroy. A BLOCK record opens a new entity group, the following records are
 * added to that group, and ENDBLK closes it. The groups' and items' byte sizes, summed in writing
 * order, are the sole index into the files, so whatever goes to a file must also be counted there.
 * Views, files and record data are held as slots, not raw pointers.
 */
#include "cad/dxfdwg/qoad_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_names.h"
#include "cad/dxfdwg/qoad_tables.h"
#include "cad/dxfdwg/temp_names.h"
#include "platform/files/files.h"
#include "platform/files/mapped_file.h"

namespace {

// An analysed-entity file: written through a buffer, then mapped.
struct TempFile {
    int fd = -1;
    std::vector<std::uint8_t> buffer;
    platform::files::MappedFile map;
    // Bytes accepted by Write so far, including those still in the buffer, so it can be ahead of
    // the real length of the file until Flush has run.
    std::uint64_t size = 0;

    // Loops because write may take only part of the buffer or be interrupted by a signal. A result
    // of 0 counts as failure, so the loop cannot spin without progress.
    bool Flush() {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t w = ::write(fd, buffer.data() + done, buffer.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<std::size_t>(w);
        }
        buffer.clear();
        return true;
    }
    // Only appends to memory until the buffer holds 1 MiB (1,048,576 bytes), then flushes it
    // whole. A disk error therefore shows up in the call that crosses the limit, or in the flush
    // before mapping, and not in the call that supplied the bytes.
    bool Write(const void* bytes, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        buffer.insert(buffer.end(), p, p + n);
        size += n;
        return buffer.size() < (1u << 20) || Flush();
    }
};
constexpr std::uint32_t kTempFileKind = 0x3900001D;

TempFile* FileOf(QoadSlot slot) {
    return slot ? static_cast<TempFile*>(platform::win::FindHandle(slot, kTempFileKind)) : nullptr;
}

// Where the unpack of a group stands: the record index and its byte offset, so that a
// walk through a block steps over each record once.
struct Cursor {
    std::int32_t index;
    std::int64_t offset;
};
// Keyed by the group's data slot, so an entry is meaningful only while that slot is in use;
// unmapping erases it together with the slot.
std::unordered_map<QoadSlot, Cursor> g_cursors;

// Pairs of record type and body size in bytes, without the file head. Writing and unpacking both
// take their step from this table, so a size must cover all the bytes of the record's raw part
// that have to survive the round trip.
const std::int32_t kSizes[][2] = {
    {300, 1048}, {400, 48}, {401, 32}, {402, 1775}, {403, 72}, {404, 594}, {405, 48}, {406, 32}, {407, 40},
    {409, 72},   {410, 2157}, {411, 387}, {412, 2674}, {413, 96}, {414, 26}, {415, 136}, {416, 92},
};

bool CreateFile(char (&path)[512], QoadSlot* file) {
    char name[260];
    if (!qoadGetTempFileName(name)) return false;
    // Fits because the name buffer of 260 is smaller than the 512 of path. The path is kept as it
    // was given, before NativePath, for the later mapping and deletion.
    std::strcpy(path, name);
    auto* f = new TempFile;
    f->fd = ::open(platform::files::NativePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (f->fd < 0) {
        delete f;
        return false;
    }
    *file = platform::win::RegisterHandle(f, kTempFileKind);
    return true;
}

// Closes and deletes the file; gives 0 for its slot.
QoadSlot CloseFile(const char* path, QoadSlot file) {
    if (TempFile* f = FileOf(file)) {
        f->map.Close();
        ::close(f->fd);
        delete f;
        platform::files::DeleteFile(path);
    }
    return qoad::Forget(file);
}

// Reads errno, so it has to be called straight after the failed write, before another call can
// change it.
std::uint32_t WriteError() {
    return errno == ENOSPC ? kQoadDiskFull : kQoadWriteFailed;
}

// Steps 1 and 3 of both writers around the bytes of the extra data.
std::int32_t WriteWithExtra(QoadCtrl* control, QoadRecord* record, const char* operation,
                            const std::vector<std::pair<const void*, std::size_t>>& pieces, std::int32_t flags,
                            std::int32_t itemSize, std::int32_t itemCount) {
    EntityHandle* entities = qoad::EntitiesOf(control);
    if (control == nullptr || record == nullptr || entities == nullptr) {
        qoad::SetError(kQoadBadArgument, operation);
        return 0;
    }
    // Blocks do not nest. This is tested before the extra data is written, so a refused BLOCK
    // leaves no bytes behind in the extra file.
    if (record->head.type == kDxfBlock && entities->blockOpen) {
        qoad::SetError(kQoadBlockOpen, operation);
        return 0;
    }
    // Cleared first so that a slot left over from an earlier use of the record is not written into
    // its head.
    record->extra = 0;
    if (!pieces.empty()) {
        ExtraDataHandle* extra = qoad::ExtraDataOf(control);
        TempFile* file = extra ? FileOf(extra->file) : nullptr;
        if (file == nullptr) {
            qoad::SetError(kQoadNoText, operation);
            return 0;
        }
        std::int64_t bytes = 0;
        for (const auto& [p, n] : pieces) {
            if (!file->Write(p, n)) {
                qoad::SetError(WriteError(), operation);
                return 0;
            }
            bytes += static_cast<std::int64_t>(n);
        }
        // The item is added after its bytes, which keeps items in the same order as their data in
        // the file; mapping relies on that. The low byte of flags is 0 for both writers, which
        // marks the item as stored in the file.
        const ExtraDataItem item{flags, static_cast<std::int32_t>(bytes), itemSize, itemCount, 0, 0};
        if (qoadAddExtraDataHandle(extra, &item)) record->extra = qoad::ItemSlot(extra, extra->count - 1);
    }
    // Comes last because the record's head carries the slot of the extra data, which exists only
    // once the item has been added.
    return qoadWriteFstAnalyzedFileEnt(record, control);
}

}  // namespace

namespace qoad {

EntityHandle* EntitiesOf(const QoadCtrl* control) {
    return control ? Find<EntityHandle>(control->entities) : nullptr;
}

ExtraDataHandle* ExtraDataOf(const QoadCtrl* control) {
    return control ? Find<ExtraDataHandle>(control->extraData) : nullptr;
}

// Lets go of the physical pages behind one group of the mapped entity file. It does nothing when
// the group's bytes do not lie wholly inside the current view.
void ReleaseGroupPages(const QoadCtrl* control, const EntityGroup* group) {
    // Only records in the mapped entity file: other groups live in memory of their own.
    if (group == nullptr || (group->flags & 0x10F) != 0x101 || group->byteSize <= 0) return;
    const EntityHandle* entities = EntitiesOf(control);
    const TempFile* file = entities ? FileOf(entities->file) : nullptr;
    const std::uint8_t* data = Find<std::uint8_t>(group->data);
    if (file == nullptr || data == nullptr || file->map.Data() == nullptr) return;
    const std::uint8_t* view = file->map.Data();
    const std::uint64_t size = file->map.MappedSize();
    if (data < view || static_cast<std::uint64_t>(data - view) + group->byteSize > size) return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so the address is rounded down. With 4096-byte pages,
    // data at 10000 and 3000 bytes, the range runs from 8192 to 13000. Neighbouring groups may
    // share the first and last page; their bytes are read in again when next touched.
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(data) / page * page;
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(data) + static_cast<std::uintptr_t>(group->byteSize);
    // A shared mapping of the file: the pages are dropped from the process, not their bytes.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Gives how many leading bytes of an item go to the extra file, so short values do not cost a
// whole DxfDataItem. A string of three characters takes 5 + 3 = 8 bytes, and strnlen stops at the
// end of the value field if no terminator is found. A reader has to step through the table by
// these same sizes.
std::int32_t StoredItemSize(const DxfDataItem& item) {
    switch (dxfGetDataType(item.code)) {
        case kDxfInteger: return 8;
        case kDxfReal: return 12;
        case kDxfString: return static_cast<std::int32_t>(5 + strnlen(item.value, kDxfValueBytes - 1));
        default: return static_cast<std::int32_t>(sizeof(DxfDataItem));
    }
}

}  // namespace qoad

extern "C" {

// A type that is not in the table has no body: it gives 0, or just the head size when fileLayout
// is set.
std::int32_t qoadRecordSize(std::int32_t kind, std::int32_t fileLayout) {
    std::int32_t n = 0;
    for (const auto& s : kSizes)
        if (s[0] == kind) n = s[1];
    return n + (fileLayout ? kQoadFileHead : 0);
}

std::int32_t qoadCreateFstAnalyzedFile(QoadCtrl* control) {
    EntityHandle* entities = qoad::EntitiesOf(control);
    ExtraDataHandle* extra = qoad::ExtraDataOf(control);
    if (entities == nullptr || extra == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadCreateFstAnalyzedFile");
        return 0;
    }
    QoadSlot entityFile = 0, extraFile = 0;
    // The second file is not tried if the first fails. Both slots are stored even then, so
    // qoadDestroyFstAnalyzedFile can still close and delete the one that was made.
    const bool made = CreateFile(entities->path, &entityFile) && CreateFile(extra->path, &extraFile);
    entities->file = entityFile;
    extra->file = extraFile;
    if (!made) {
        qoad::SetError(kQoadNoTempFile, "qoadCreateFstAnalyzedFile");
        return 0;
    }
    return 1;
}

std::int32_t qoadWriteFstAnalyzedFile(QoadCtrl* control, QoadRecord* record, std::int32_t itemSize,
                                      std::int32_t itemCount, const void* items) {
    std::vector<std::pair<const void*, std::size_t>> pieces;
    const std::int64_t bytes = static_cast<std::int64_t>(itemSize) * itemCount;
    // With null items, or a size or count that is not positive, no piece is added and the record
    // is written without extra data.
    if (items != nullptr && itemSize > 0 && itemCount > 0) pieces.emplace_back(items, static_cast<std::size_t>(bytes));
    return WriteWithExtra(control, record, "qoadWriteFstAnalyzedFile", pieces, 0, itemSize, itemCount);
}

// Each table item becomes a piece of its own because the stored lengths differ. The item size is
// therefore passed as 0, and 0x100 in the flags tells this layout from the fixed-size one.
std::int32_t qoadWriteFstAnalyzedDataTbl(QoadCtrl* control, QoadRecord* record, const DxfDataTable* table) {
    std::vector<std::pair<const void*, std::size_t>> pieces;
    if (table != nullptr)
        for (std::int32_t i = 0; i < table->count; ++i)
            pieces.emplace_back(&table->items[i], static_cast<std::size_t>(qoad::StoredItemSize(table->items[i])));
    return WriteWithExtra(control, record, "qoadWriteFstAnalyzedDataTbl", pieces, 0x100, 0,
                          table ? table->count : 0);
}

// Packs one record into the entity file and counts it into the open group. An entity outside a
// block is skipped and still reported as success.
std::int32_t qoadWriteFstAnalyzedFileEnt(QoadRecord* record, QoadCtrl* control) {
    EntityHandle* entities = qoad::EntitiesOf(control);
    if (record == nullptr || entities == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadWriteFstAnalyzedFileEnt");
        return 0;
    }
    TempFile* file = FileOf(entities->file);
    if (file == nullptr) {
        qoad::SetError(kQoadNoText, "qoadWriteFstAnalyzedFileEnt");
        return 0;
    }
    const std::int32_t type = record->head.type;
    if (!entities->blockOpen && type != kDxfBlock) return 1;  // outside BLOCK ... ENDBLK
    EntityGroup* groups = qoad::Groups(entities);
    EntityGroup* last = groups && entities->count > 0 ? &groups[entities->count - 1] : nullptr;
    // The last group is the block now open. An INSERT naming it would make the block contain
    // itself, so expanding it would never end.
    if (type == kDxfInsert && last &&
        std::strncmp(record->insert.blockName, last->name, sizeof last->name) == 0) {
        qoad::SetError(kQoadSelfInsert, "qoadWriteFstAnalyzedFileEnt");
        return 0;
    }
    // Head layout by byte offset: 0 the first 36 bytes of the record, 36 flags, 40 layer index, 44
    // line type, 556 colour, 560 extra data slot. qoadUnpackRecord reads the same offsets, and it
    // also expects the record type at offset 4, so both must change together.
    std::uint8_t head[kQoadFileHead];
    std::memcpy(head, record, 36);
    std::memcpy(head + 36, &record->head.attr.flags, 4);
    // The layer is stored as an index into the name table instead of its text. -1 means that no
    // layer was given; a name not yet known is added to the table here.
    std::int32_t layer = -1;
    if ((record->head.attr.flags & kQoadLayerGiven) || record->head.attr.layer[0] != 0) {
        qoad::NameTables* names = qoad::NamesOf(control);
        layer = qoad::LayerIndex(names, record->head.attr.layer);
        if (layer < 0) layer = qoad::AddLayer(names, record->head.attr.layer, nullptr, 7);
    }
    std::memcpy(head + 40, &layer, 4);
    std::memcpy(head + 44, record->head.attr.lineType, 512);
    head[44 + 511] = 0;
    std::memcpy(head + 556, &record->head.attr.colour, 4);
    std::memcpy(head + 560, &record->extra, 4);
    const std::int32_t n = qoadRecordSize(type, 0);
    if (!file->Write(head, sizeof head) || (n > 0 && !file->Write(record->raw, static_cast<std::size_t>(n)))) {
        qoad::SetError(WriteError(), "qoadWriteFstAnalyzedFileEnt");
        return 0;
    }
    const std::int32_t bytes = kQoadFileHead + n;
    if (type == kDxfBlock) {
        EntityGroup group{};
        const bool model = std::strcmp(record->block.name, kQoadModelSpace) == 0;
        // Model space gets kind 2, so mapping gives it no data address, although its records are
        // in the file. Other blocks get 0x101: kind 1, stored in the file, with 0x100 for the
        // packed layout.
        group.flags = model ? 2 : 0x101;
        group.byteSize = bytes;
        group.recordSize = sizeof(QoadRecord);
        group.recordCount = 1;
        dxf::CopyField(group.name, sizeof group.name, record->block.name);
        if (!qoadAddEntityHandle(entities, &group)) return 0;
        entities->blockOpen = 1;
        return 1;
    }
    // Both totals must grow with every record written, ENDBLK included: BLOCK, one entity and
    // ENDBLK give a count of 3. If the byte total were off, each later group would be mapped at a
    // wrong address.
    last->recordCount += 1;
    last->byteSize += bytes;
    if (type == kDxfEndBlk) entities->blockOpen = 0;
    return 1;
}

std::int32_t qoadMappingFstAnalyzedFile(QoadCtrl* control) {
    EntityHandle* entities = qoad::EntitiesOf(control);
    ExtraDataHandle* extra = qoad::ExtraDataOf(control);
    if (entities == nullptr || extra == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadMappingFstAnalyzedFile");
        return 0;
    }
    auto map = [](const char* path, TempFile* f) -> std::uint8_t* {
        if (f->size == 0) return nullptr;
        if (!f->map.IsOpen() && !f->map.Open(path, true)) return nullptr;
        // The size includes bytes that were buffered, so the view matches the file only because
        // both buffers are flushed before this is called.
        return f->map.Map(f->size);
    };
    TempFile* file = FileOf(entities->file);
    TempFile* extraFile = FileOf(extra->file);
    // The last records wait in the write buffers: a write that fails here fails as the
    // writers' own would, a full disk told apart.
    for (TempFile* f : {file, extraFile}) {
        if (f && !f->Flush()) {
            qoad::SetError(WriteError(), "qoadMappingFstAnalyzedFile");
            return 0;
        }
    }
    if (file && entities->count > 0 && file->size > 0) {
        std::uint8_t* view = map(entities->path, file);
        if (view == nullptr) {
            qoad::SetError(kQoadNoTempFile, "qoadMappingFstAnalyzedFile");
            return 0;
        }
        entities->view = qoad::Forget(entities->view);
        entities->view = qoad::Slot(view);
        std::int64_t at = 0;
        EntityGroup* groups = qoad::Groups(entities);
        for (std::int32_t i = 0; i < entities->count; ++i) {
            if ((groups[i].flags & 0x0F) == 1) {
                groups[i].data = qoad::Forget(groups[i].data);
                groups[i].data = qoad::Slot(view + at);
            }
            // Advances for all groups, also those given no address, since their records take up
            // room in the file. With sizes 1000 (model space), 700 and 500, the second group
            // starts at 1000 and the third at 1700.
            at += groups[i].byteSize;
        }
    }
    if (extraFile && extra->count > 0 && extraFile->size > 0) {
        std::uint8_t* view = map(extra->path, extraFile);
        if (view == nullptr) {
            qoad::SetError(kQoadNoTempFile, "qoadMappingFstAnalyzedFile");
            return 0;
        }
        extra->view = qoad::Forget(extra->view);
        extra->view = qoad::Slot(view);
        std::int64_t at = 0;
        for (std::int32_t i = 0; i < extra->count; ++i) {
            ExtraDataItem* item = qoad::Item(extra, i);
            // Items of another kind have no bytes in this file, so unlike the groups above they do
            // not move the offset.
            if (item == nullptr || (item->flags & 0xFF) != 0) continue;
            item->data = qoad::Forget(item->data);
            item->data = qoad::Slot(view + at);
            at += item->byteSize;
        }
    }
    return 1;
}

// Drops the slots that point into the views before the views themselves go away. The files stay
// open with their contents, so they can be mapped again.
std::int32_t qoadUnmappingFstAnalyzedFile(QoadCtrl* control) {
    EntityHandle* entities = qoad::EntitiesOf(control);
    ExtraDataHandle* extra = qoad::ExtraDataOf(control);
    if (entities == nullptr || extra == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadUnmappingFstAnalyzedFile");
        return 0;
    }
    if (EntityGroup* groups = qoad::Groups(entities)) {
        for (std::int32_t i = 0; i < entities->count; ++i) {
            if ((groups[i].flags & 0x0F) != 1) continue;
            // Must come before Forget, while the slot that serves as the key is still known.
            g_cursors.erase(groups[i].data);
            groups[i].data = qoad::Forget(groups[i].data);
        }
    }
    for (std::int32_t i = 0; i < extra->count; ++i) {
        ExtraDataItem* item = qoad::Item(extra, i);
        if (item && (item->flags & 0xFF) == 0) item->data = qoad::Forget(item->data);
    }
    if (TempFile* f = FileOf(entities->file)) f->map.Unmap();
    if (TempFile* f = FileOf(extra->file)) f->map.Unmap();
    entities->view = qoad::Forget(entities->view);
    extra->view = qoad::Forget(extra->view);
    return 1;
}

// Storing the returned 0 makes a second call harmless, as no file is found for it. Data slots of
// groups and items are not touched here, so unmapping belongs before this call.
void qoadDestroyFstAnalyzedFile(QoadCtrl* control) {
    if (EntityHandle* entities = qoad::EntitiesOf(control)) entities->file = CloseFile(entities->path, entities->file);
    if (ExtraDataHandle* extra = qoad::ExtraDataOf(control)) extra->file = CloseFile(extra->path, extra->file);
}

// Reads the record at the group's readIndex and gives 0 when the index is out of range or the data
// cannot be found. It does not advance readIndex; that is left to the caller.
std::int32_t qoadUnpackRecord(EntityGroup* group, QoadRecord* record) {
    if (group == nullptr || record == nullptr || group->readIndex >= group->recordCount || group->readIndex < 0)
        return 0;
    if (!(group->flags & 0x100)) {
        // Full records in memory.
        const auto* records = qoad::Find<QoadRecord>(group->data);
        if (records == nullptr) return 0;
        std::memcpy(record, &records[group->readIndex], sizeof *record);
        // The extra data may have gone since the record was stored, so a slot that no longer
        // resolves is cleared.
        if (record->extra && qoad::Find<ExtraDataItem>(record->extra) == nullptr) record->extra = 0;
        return 1;
    }
    const std::uint8_t* data = qoad::Find<std::uint8_t>(group->data);
    const auto* control = qoad::Find<QoadCtrl>(group->control);
    qoad::NameTables* names = qoad::NamesOf(control);
    if (data == nullptr || names == nullptr) return 0;
    // From where the last unpack of this group stood, else from the start.
    Cursor cursor{0, 0};
    // A stored position serves only if it is not past the wanted record, since records vary in
    // size and can be walked forwards only. From index 5, reading 6 steps over one record, while
    // reading 3 starts again at 0.
    if (const auto it = g_cursors.find(group->data); it != g_cursors.end() && it->second.index <= group->readIndex)
        cursor = it->second;
    while (cursor.index < group->readIndex) {
        std::int32_t kind;
        std::memcpy(&kind, data + cursor.offset + 4, 4);
        cursor.offset += qoadRecordSize(kind, 1);
        ++cursor.index;
        // Stops the walk at the end of the group, before the next type would be read from bytes
        // that belong to another one.
        if (cursor.offset >= group->byteSize) return 0;
    }
    g_cursors[group->data] = cursor;
    const std::uint8_t* p = data + cursor.offset;
    std::memcpy(record, p, 36);
    std::memcpy(&record->head.attr.flags, p + 36, 4);
    std::int32_t layer;
    std::memcpy(&layer, p + 40, 4);
    // Turns the stored index back into a name. -1, or an index beyond the table, gives an empty
    // layer name.
    if (layer >= 0 && layer < names->layers.count)
        std::memcpy(record->head.attr.layer, names->layers.rows[layer].name, sizeof record->head.attr.layer);
    else
        record->head.attr.layer[0] = 0;
    std::memcpy(record->head.attr.lineType, p + 44, 512);
    std::memcpy(&record->head.attr.colour, p + 556, 4);
    std::memcpy(&record->extra, p + 560, 4);
    const std::int32_t n = qoadRecordSize(record->head.type, 0);
    if (n > 0 && cursor.offset + kQoadFileHead + n <= group->byteSize) std::memcpy(record->raw, p + kQoadFileHead, n);
    return 1;
}

}  // extern "C"
