// The clothoid kept on the polyline that approximates it, and the cleaning of the
// drawing's attribute-set headers before a save.
#pragma once

#include "cad/clothoid/clothoid.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

class CQoDtbRecord;

inline constexpr char kSxfClothoidEntry[] = "CQoSxfClothoidSubEntProc";

// A sub-entity process: its entry on a polyline record holds the 64-byte DtZuClothoid
// and is dropped by the first database update of the polyline.
class CQoSxfClothoidSubEntProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfClothoidSubEntProc)

public:
    // 0 unless the record is a polyline; else the record's store result.
    static int SetSubEntity(CQoDtbRecord* record, const DtZuClothoid* clothoid);
    static const DtZuClothoid* GetSubExAttr(CQoDtbRecord* record);
    // With removeAll the entry goes; without it the clothoid stays as a plain entry of the
    // same name that no longer reacts to edits (1, or 0 when there was none).
    static int RemoveSubEntity(CQoDtbRecord* record, int removeAll);
    int DtbUpdate(CQoDtbRecord* record) override;
};

// An entity process that acts only before a save of stream type 1: the drawing's
// attribute-set headers go when no element carries a figure tag any more.
class CQoSxfCleaningProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfCleaningProc)

public:
    int OnPreFigSave(CQoFig* fig, const char* path) override;
};

// The record walk of the cleaning: -100 (and *found 1) at the first record carrying a
// figure tag, descending into nodes.
int FindSafFigureRecord(std::uint32_t flags, CQoDtbRecord* record, long found);
