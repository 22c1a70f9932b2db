/*
 * Builds and destroys the exchange control and runs the whole read of a drawing. The control holds
 * slots in place of pointers, and the small lookups here turn a slot back into its object, with 0
 * standing for none. A read opens the DXF text, takes the extents from the header, loads the
 * tables, writes the block entities to the analysed-entity files and maps these once the closing
 * marker is in. A DWG first becomes a temporary DXF and then takes the same path. The state field
 * must be 0 before the text can be read, and a filled text slot bars a second read.
 */
#include "cad/dxfdwg/qoad_control.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "cad/dxfdwg/dwg_exchange.h"
#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_files.h"
#include "cad/dxfdwg/qoad_insert.h"
#include "cad/dxfdwg/qoad_names.h"
#include "cad/dxfdwg/qoad_record.h"
#include "cad/dxfdwg/qoad_tables.h"
#include "cad/dxfdwg/temp_names.h"
#include "platform/files/files.h"
#include "platform/win/system/global_memory.h"

using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GPTR;
using platform::win::HGLOBAL;

namespace {

// Keyed by address, so an entry must go before its control is freed: a later control could get the
// same address and would find the old slot.
std::unordered_map<const QoadCtrl*, QoadSlot> g_controlSlots;

}  // namespace

namespace qoad {

// The pointer serves as a key and is not followed; null or an unregistered control gives 0.
QoadSlot ControlSlot(const QoadCtrl* control) {
    const auto it = g_controlSlots.find(control);
    return it == g_controlSlots.end() ? 0 : it->second;
}

HGLOBAL TextOf(QoadSlot slot) {
    return slot == 0 ? nullptr : platform::win::FindHandle(slot, SlotKind<TextHandle>::value);
}

InsCtrl* InsertsOf(const QoadCtrl* control) {
    return control ? Find<InsCtrl>(control->inserts) : nullptr;
}

const double* ExtentsOf(const QoadCtrl* control) {
    return control ? Find<double>(control->extents) : nullptr;
}

}  // namespace qoad

extern "C" {

// Each allocation is tried only when the one before it succeeded, so a null control covers a
// failure at any step. GPTR zeroes the memory, so text starts at 0, by which qoadReadFile knows an
// unused control.
QoadCtrl* qoadCreateCtrlHandle() {
    qoadInitLastError();
    auto* extents = static_cast<double*>(GlobalAlloc(GPTR, 6 * sizeof(double)));
    EntityHandle* entities = extents ? qoadCreateEntityHandle() : nullptr;
    ExtraDataHandle* extra = entities ? qoadCreateExtraDataHandle() : nullptr;
    InsCtrl* inserts = extra ? qoadCreateInsCtrl() : nullptr;
    auto* control = inserts ? static_cast<QoadCtrl*>(GlobalAlloc(GPTR, sizeof(QoadCtrl))) : nullptr;
    if (control == nullptr) {
        qoadDestroyInsCtrl(inserts);
        qoadDestroyExtraDataHandle(extra);
        qoadDestroyEntityHandle(entities);
        if (extents) GlobalFree(extents);
        // Set after the clean-up, so that an error from the destroy calls cannot replace it.
        qoad::SetError(kQoadNoMemory, "qoadCreateCtrlHandle");
        return nullptr;
    }
    g_controlSlots[control] = qoad::Slot(control);
    qoad::CreateNames(control);
    control->entities = qoad::Slot(entities);
    control->extraData = qoad::Slot(extra);
    control->extents = qoad::Slot(extents);
    control->inserts = qoad::Slot(inserts);
    if (!qoadCreateFstAnalyzedFile(control)) {
        qoadDestroyCtrlHandle(control);
        qoad::SetError(kQoadNoTempFile, "qoadCreateCtrlHandle");
        return nullptr;
    }
    // The root takes index 0. Searches through the open references stop at index 1, and a depth of
    // 1 means that no block is open.
    Insertinfo root;
    qoadInitInsertinfo(&root);
    qoadAddInsertinfo(inserts, &root);
    return control;
}

// Each part is looked up through its slot before the slot is forgotten; the other way round it
// could not be found and freed. The mapping goes before the files it rests on.
void qoadDestroyCtrlHandle(QoadCtrl* control) {
    if (control == nullptr) return;
    qoadUnmappingFstAnalyzedFile(control);
    qoadDestroyFstAnalyzedFile(control);
    qoadDestroyEntityHandle(qoad::EntitiesOf(control));
    control->entities = qoad::Forget(control->entities);
    qoadDestroyExtraDataHandle(qoad::ExtraDataOf(control));
    control->extraData = qoad::Forget(control->extraData);
    if (double* extents = qoad::Find<double>(control->extents)) GlobalFree(extents);
    control->extents = qoad::Forget(control->extents);
    qoadDestroyInsCtrl(qoad::InsertsOf(control));
    control->inserts = qoad::Forget(control->inserts);
    qoad::DestroyNames(control);
    if (HGLOBAL text = qoad::TextOf(control->text); text && control->state == 0) dxfCloseFile(text);
    control->text = qoad::Forget(control->text);
    if (auto it = g_controlSlots.find(control); it != g_controlSlots.end()) {
        it->second = qoad::Forget(it->second);
        g_controlSlots.erase(it);
    }
    GlobalFree(control);
}

// Returns 0 on failure. A read that fails after the text was opened leaves the text slot filled,
// so another attempt needs a new control; one that fails in the DWG conversion can be repeated on
// the same control.
std::int32_t qoadReadFile(QoadCtrl* control, std::int32_t kind, const char* path) {
    if (control == nullptr || path == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadReadFile");
        return 0;
    }
    if (kind != 0 && kind != 1) {
        qoad::SetError(kQoadBadKind, "qoadReadFile");
        return 0;
    }
    if (path[0] == 0) {
        qoad::SetError(kQoadEmptyName, "qoadReadFile");
        return 0;
    }
    // One file per control: its files hold one drawing.
    if (control->text != 0) {
        qoad::SetError(kQoadBadArgument, "qoadReadFile");
        return 0;
    }
    qoad::UseNames(control);
    std::int32_t read = 0;
    if (kind == 0) {
        // No DXF text exists yet: state 1 makes qoadDxfReadFile refuse until the conversion has
        // succeeded.
        control->state = 1;
        char dxfPath[260];
        if (!qoadGetTempFileName(dxfPath)) {
            qoad::SetError(kQoadNoTempFile, "qoadReadFile");
            return 0;
        }
        if (!dxfLoadDwg(path, dxfPath)) {
            platform::files::DeleteFile(dxfPath);
            return 0;  // the DXF layer's last error tells why
        }
        control->state = 0;
        read = qoadDxfReadInitCtrl(control, dxfPath) && qoadDxfReadFile(control);
        // The text is held in memory: the file can go at once.
        platform::files::DeleteFile(dxfPath);
    } else {
        control->state = 0;
        read = qoadDxfReadInitCtrl(control, path) && qoadDxfReadFile(control);
    }
    return read ? qoadMappingFstAnalyzedFile(control) : 0;
}

std::int32_t qoadDxfReadInitCtrl(QoadCtrl* control, const char* path) {
    if (control == nullptr || path == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDxfReadInitCtrl");
        return 0;
    }
    HGLOBAL text = dxfOpenFile(0, path);
    if (text == nullptr) {
        qoad::SetDxfError("qoadDxfReadInitCtrl");
        return 0;
    }
    control->text = platform::win::RegisterHandle(text, qoad::SlotKind<qoad::TextHandle>::value);
    return 1;
}

std::int32_t qoadDxfLoadHeaderProc(HGLOBAL, double, DxfDataTable* table, void* user) {
    auto* control = static_cast<QoadCtrl*>(user);
    if (control == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDxfLoadHeaderProc");
        return 0;
    }
    if (table == nullptr || (table->kind != kDxfExtMin && table->kind != kDxfExtMax)) return 1;
    double xyz[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    for (std::int32_t i = 0; i < table->count && !(seen[0] && seen[1] && seen[2]); ++i) {
        const std::int32_t code = table->items[i].code;
        if (code == 10 || code == 20 || code == 30) {
            // Codes 10, 20 and 30 become the indexes 0, 1 and 2.
            xyz[code / 10 - 1] = dxf::ItemReal(table->items[i]);
            seen[code / 10 - 1] = true;
        }
    }
    // A missing z counts as 0, but without both x and y the stored extents stay as they are. The
    // minimum fills elements 0 to 2 and the maximum 3 to 5.
    if (!seen[0] || !seen[1]) return 1;
    if (double* extents = qoad::Find<double>(control->extents))
        std::memcpy(extents + (table->kind == kDxfExtMin ? 0 : 3), xyz, sizeof xyz);
    return 1;
}

std::int32_t qoadDxfReadFile(QoadCtrl* control) {
    if (control == nullptr || control->state != 0) {
        qoad::SetError(kQoadBadArgument, "qoadDxfReadFile");
        return 0;
    }
    HGLOBAL text = qoad::TextOf(control->text);
    if (text == nullptr) {
        qoad::SetError(kQoadNoText, "qoadDxfReadFile");
        return 0;
    }
    qoad::UseNames(control);
    if (!dxfLoadSecHeader(text, nullptr, qoadDxfLoadHeaderProc, control) && dxfGetLastError() != kDxfNoSection) {
        qoad::SetDxfError("qoadDxfReadFile");
        return 0;
    }
    dxfCreateLayAttrTbl();
    const std::int32_t tables = dxfLoadSecTables(text, nullptr, qoadDxfLoadTablesProc, control);
    // Destroyed before the result is tested, so that success and failure both release it.
    dxfDestroyLayAttrTbl();
    if (!tables && dxfGetLastError() != kDxfNoSection) {
        qoad::SetDxfError("qoadDxfReadFile");
        return 0;
    }
    DxfDataTable* table = dxfCreateDataTable();
    if (table == nullptr) {
        qoad::SetError(kQoadNoMemory, "qoadDxfReadFile");
        return 0;
    }
    QoadRecord record;
    if (!qoadDxfLoadStartEntity(text, kDxfBlocks)) {
        qoadInitLastError();  // a drawing without blocks
    } else {
        dxf::TextLock lock(text);
        while (lock.ok() && qoad::LoadEntity(lock, &record, table)) {
            if (record.head.type == kDxfEndSec || record.head.type == kDxfEof) break;
            // A block that inserts itself (kQoadSelfInsert) costs only that record and the loop
            // goes on; another error ends the read.
            if (!qoadWriteFstAnalyzedDataTbl(control, &record, table) && qoadGetLastError() != kQoadSelfInsert) {
                dxfDestroyDataTable(table);
                return 0;
            }
        }
    }
    // The model-space marker closes the blocks: its entities are read from the text.
    std::memset(&record, 0, sizeof record);
    record.head.type = kDxfBlock;
    record.head.extrusion[2] = 1.0;
    record.head.attr.flags = kQoadLayerGiven;
    std::strcpy(record.head.attr.layer, "0");
    std::strcpy(record.block.name, kQoadModelSpace);
    const std::int32_t result = qoadWriteFstAnalyzedDataTbl(control, &record, nullptr);
    dxfDestroyDataTable(table);
    return result;
}

// A group of kind 1 or 2 maps its read position onto 20 to 100: 50 of 200 records give 20 +
// floor(0.25 * 80) = 40. An empty group is finished at once, and null or another kind stays at 20.
std::int32_t qoadGetProgress(const EntityGroup* group) {
    if (group == nullptr) return 20;
    const std::int32_t kind = group->flags & 0x0F;
    if (kind != 1 && kind != 2) return 20;
    if (group->recordCount <= 0) return 100;
    return 20 + static_cast<std::int32_t>(std::floor(static_cast<double>(group->readIndex) /
                                                     static_cast<double>(group->recordCount) * 80.0));
}

}  // extern "C"
