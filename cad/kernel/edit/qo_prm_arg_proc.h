// The sub-entity process of a placed parametric part: it keeps the base point stored
// with the record in step when the record moves, and drops the stored arguments when the
// record is rotated, scaled, mirrored or stretched, as they would no longer describe it.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

// The record's entry under the class name, 40 bytes.
struct PrmArgData {
    std::uint32_t Word0;
    std::uint32_t Version;  // 1
    std::uint8_t Reserve[16];
    DPoint BasePoint;
};
static_assert(sizeof(PrmArgData) == 40);

class CQoPrmArgEntitySubProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CQoPrmArgEntitySubProc)

    int PrllRecord(CQoDtbRecord* record, const DPoint* vector) override;
    int RoteRecord(CQoDtbRecord* record, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* record, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* record, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord* record, const DPoint* vector, const DRect* window, int mode,
                   unsigned long flags) override;
    virtual int RemoveArgData(CQoDtbRecord* record);

    static int GetArgData(const CQoDtbRecord* record, PrmArgData* block);
    static int SetArgData(CQoDtbRecord* record, PrmArgData* block);
};
