// Walking a read drawing: the model-space entities (parsed from the DXF text one per
// call), the records of a block that an INSERT or DIMENSION names (their placement
// pushed onto the block reference stack while the block is open), the extra-data values
// of a record and the text chunks of an MTEXT; and the data getters that gather a
// POLYLINE's vertices, an LWPOLYLINE's and a LEADER's vertex table and a SPLINE's data.
//
// The "next" operations answer 0 with an item, 1 at the end (the output cleared) and -1
// on error (the last error says which).
#pragma once

#include <cstdint>

#include "cad/dxfdwg/dxf_group.h"
#include "cad/dxfdwg/qoad_types.h"

extern "C" {
EntityGroup* qoadReadStartEntity(QoadCtrl* control);
std::int32_t qoadReadNextEntity(EntityGroup* group, QoadRecord* record);
void qoadReadEndEntity(QoadCtrl* control, EntityGroup* group);
EntityGroup* qoadDxfReadStartEntity(QoadCtrl* control);
std::int32_t qoadDxfReadNextEntity(EntityGroup* group, QoadRecord* record);
void qoadDxfReadEndEntity(QoadCtrl* control, EntityGroup* group);
EntityGroup* qoadReadStartBlock(QoadCtrl* control, const QoadRecord* reference);
std::int32_t qoadReadNextBlock(EntityGroup* group, QoadRecord* record);
void qoadReadEndBlock(QoadCtrl* control, EntityGroup* group);
ExtraDataItem* qoadReadStartExtraData(const QoadRecord* record, std::int32_t* itemSize);
// out: a whole DxfDataItem for DXF data items, else one value of the item size.
std::int32_t qoadReadNextExtraData(ExtraDataItem* item, void* out);
void qoadReadEndExtraData(ExtraDataItem* item);
ExtraDataItem* qoadReadStartMtext(const QoadRecord* record);
// out: 256 bytes.
std::int32_t qoadReadNextMtext(ExtraDataItem* item, char* out);
void qoadReadEndMtext(ExtraDataItem* item);

std::int32_t qoadGetPlineData(EntityGroup* group, QoadRecord* record);
std::int32_t qoadGetDxfPlineData(EntityGroup* group, QoadRecord* record);
std::int32_t qoadDxfReadNextVertex(EntityGroup* group, QoadRecord* record, DxfDataTable* table);
void qoadDeletePlineData(QoadRecord* record);
std::int32_t qoadGetLwPlineData(EntityGroup* group, QoadRecord* record);
void qoadDeleteLwPlineData(QoadRecord* record);
std::int32_t qoadGetLeaderData(EntityGroup* group, QoadRecord* record);
void qoadDeleteLeaderData(QoadRecord* record);
std::int32_t qoadGetSplineData(EntityGroup* group, QoadRecord* record);
void qoadDeleteSplineData(QoadRecord* record);
}

namespace qoad {

// The vertex table or spline data a record names, or null.
VertexTable* VerticesOf(const QoadRecord* record);
QoadSplineData* SplineDataOf(const QoadRecord* record);
QoadSplineItem* SplineItems(const QoadSplineData* data);

}  // namespace qoad
