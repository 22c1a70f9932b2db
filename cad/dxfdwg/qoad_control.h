// The exchange control: created with its tables, its two analysed-entity files and its
// block reference stack (the root entry pushed), a DXF or DWG file read into it, and
// destroyed with all it owns. A read keeps the blocks in the analysed-entity files and
// closes them with the model-space marker, whose entities are read from the DXF text
// while the caller walks them.
#pragma once

#include <cstdint>

#include "cad/dxfdwg/dxf_group.h"
#include "cad/dxfdwg/qoad_types.h"

extern "C" {
QoadCtrl* qoadCreateCtrlHandle();
void qoadDestroyCtrlHandle(QoadCtrl* control);
// kind: 0 DWG, 1 DXF.
std::int32_t qoadReadFile(QoadCtrl* control, std::int32_t kind, const char* path);
std::int32_t qoadDxfReadInitCtrl(QoadCtrl* control, const char* path);
std::int32_t qoadDxfReadFile(QoadCtrl* control);
std::int32_t qoadDxfLoadHeaderProc(platform::win::HGLOBAL text, double progress, DxfDataTable* table, void* user);
// 20 to 100: how far the walk of the group has come.
std::int32_t qoadGetProgress(const EntityGroup* group);
}

namespace qoad {

// The control's own slot, for the groups that name it.
QoadSlot ControlSlot(const QoadCtrl* control);
// The DXF text control of a slot.
platform::win::HGLOBAL TextOf(QoadSlot slot);
InsCtrl* InsertsOf(const QoadCtrl* control);
const double* ExtentsOf(const QoadCtrl* control);

}  // namespace qoad
