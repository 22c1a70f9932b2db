// The analysed-entity files of a read: the entity file, one packed file record per entity
// (a 564-byte head and the type part), grouped by block; and the extra-data file, the
// values of the records' extra data. After the read both are mapped, and every entity
// group and extra-data item names its bytes in the view.
//
// A file record: bytes 0-35 of the record; the presence flags; the layer's row in the
// control's layer table (-1 for none); the line type name (512); the colour; the record's
// extra-data item slot; then the type part.
#pragma once

#include <cstdint>

#include "cad/dxfdwg/dxf_group.h"
#include "cad/dxfdwg/qoad_types.h"

constexpr std::int32_t kQoadFileHead = 564;

extern "C" {
std::int32_t qoadCreateFstAnalyzedFile(QoadCtrl* control);
std::int32_t qoadWriteFstAnalyzedFile(QoadCtrl* control, QoadRecord* record, std::int32_t itemSize,
                                      std::int32_t itemCount, const void* items);
std::int32_t qoadWriteFstAnalyzedDataTbl(QoadCtrl* control, QoadRecord* record, const DxfDataTable* table);
std::int32_t qoadWriteFstAnalyzedFileEnt(QoadRecord* record, QoadCtrl* control);
std::int32_t qoadMappingFstAnalyzedFile(QoadCtrl* control);
std::int32_t qoadUnmappingFstAnalyzedFile(QoadCtrl* control);
void qoadDestroyFstAnalyzedFile(QoadCtrl* control);
std::int32_t qoadRecordSize(std::int32_t kind, std::int32_t fileLayout);
std::int32_t qoadUnpackRecord(EntityGroup* group, QoadRecord* record);
}

namespace qoad {

EntityHandle* EntitiesOf(const QoadCtrl* control);
ExtraDataHandle* ExtraDataOf(const QoadCtrl* control);
// The stored size of a DXF data item in the extra-data file.
std::int32_t StoredItemSize(const DxfDataItem& item);
// Gives the pages of a mapped group's records back to the system: they stay in the file
// and come back when the group is read again. For the end of a block walk, so that a
// drawing's blocks are not all held at once; other groups are left alone.
void ReleaseGroupPages(const QoadCtrl* control, const EntityGroup* group);

}  // namespace qoad
