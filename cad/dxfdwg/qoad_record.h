// Loading one DXF entity from the text into an analysed-entity record: the group loop,
// the groups each type keeps in its record, the defaults, and the groups that go to the
// entity's extra data (a data table) instead: MTEXT's text chunks, the vertices of
// LWPOLYLINE and LEADER, SPLINE's knots, weights and points.
#pragma once

#include <cstdint>

#include "cad/dxfdwg/dxf_group.h"
#include "cad/dxfdwg/qoad_types.h"

extern "C" {
// Positions the text at the BLOCKS section (14) or else at ENTITIES.
std::int32_t qoadDxfLoadStartEntity(platform::win::HGLOBAL text, std::int32_t section);
// The next entity into the record, its extra-data groups into the table (emptied first).
// An ENDSEC or EOF gives a record of type 2 or 3 and stays in the text.
std::int32_t qoadDxfLoadEntity(platform::win::HGLOBAL text, QoadRecord* record, DxfDataTable* table);
std::int32_t qoadDxfSetEntityData(QoadRecord* record, const DxfDataItem* item, DxfDataTable* table);
}

namespace qoad {

// The type code of an entity name, 0 for a name the library does not know.
std::int32_t RecordType(const char* name);
// qoadDxfLoadEntity on a locked text.
bool LoadEntity(dxf::TextLock& text, QoadRecord* record, DxfDataTable* table);

}  // namespace qoad
