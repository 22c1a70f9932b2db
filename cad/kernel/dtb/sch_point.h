// SchPoint: a search hit, the point a user picked with the elements it was taken from.
// Records keep it whole, as 64 bytes, so its two database slots hold handle-table ids
// (CQoDtb::GetHandleId) in place of pointers: they name nothing once the database is
// gone, and a copy written to a file carries 0 there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "cad/kernel/calc/records.h"
#include "platform/win/types.h"

struct VT_PACKED SchPoint {
    std::int32_t Kind;   // 1: a point entered as it stands
    std::int32_t LayNo;
    DPoint Point;
    double Dist;  // from the pick point
    std::uint32_t Dtb1;     // first hit element's database (handle id), 0 none
    std::int32_t ElemNo1;   // 0 when there is no first element
    double Dist1;  // the first element's hit distance
    std::uint32_t Dtb2;     // second hit element's database (handle id), 0 none
    std::int32_t ElemNo2;
    double Dist2;
};
static_assert(sizeof(SchPoint) == 64 && offsetof(SchPoint, LayNo) == 4 &&
              offsetof(SchPoint, Point) == 8 && offsetof(SchPoint, Dtb1) == 32 &&
              offsetof(SchPoint, ElemNo1) == 36 && offsetof(SchPoint, Dtb2) == 48 &&
              offsetof(SchPoint, ElemNo2) == 52);

// The extended attributes under which an entered point and a selection group's point
// keep their hit (the same 64 bytes).
inline constexpr char kSchPointExAttrName[] = "CQoInputDtb::SCHPOINT";
inline constexpr char kGroupSchPointExAttrName[] = "CQoGroupSch::SCHPOINT";

// name is a record's 32-byte, NUL-padded extended-attribute name.
inline bool IsSchPointExAttrName(const char* name) {
    for (const char* known : {kSchPointExAttrName, kGroupSchPointExAttrName}) {
        std::size_t i = 0;
        while (i < 32 && known[i] != 0 && name[i] == known[i]) ++i;
        if (known[i] == 0 && (i == 32 || name[i] == 0)) return true;
    }
    return false;
}

// The hit as a file holds it: the database slots cleared.
inline SchPoint SchPointForFile(SchPoint hit) {
    hit.Dtb1 = 0;
    hit.Dtb2 = 0;
    return hit;
}
