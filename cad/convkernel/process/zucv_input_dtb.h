// CZuCvInputDtb: the points a command has collected so far, shown as markers and taken
// back one by one. Each is a point record of a work database that keeps the whole search
// point and the arrange parameter of the moment of input (the 224 bytes of its
// "CZuCvInputDtbPointEntityProc" entry), so that it reads back in the coordinates of the
// database's current parameter and its marker stays where it was entered.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/dtb/sch_point.h"

inline constexpr char kZuCvInputDtbPointProc[] = "CZuCvInputDtbPointEntityProc";

#pragma pack(push, 1)
struct ZuCvInputPointData {
    SchPoint Point;
    std::uint8_t Arrange[160];  // the ArrangeParam, zero-padded
};
#pragma pack(pop)
static_assert(sizeof(ZuCvInputPointData) == 224 && sizeof(ArrangeParam) <= 160);

class CZuCvInputDtbPointRec : public CQoDtbRecord {
public:
    using CQoDtbRecord::CQoDtbRecord;
};

class CZuCvInputDtb : public CQoWorkDtb {
    VT_DECLARE_DYNCREATE(CZuCvInputDtb)

public:
    // Order 6, colour number 0x10006, condition 1.
    CZuCvInputDtb() : CQoWorkDtb(6, 0x10006, 1) {}
    CZuCvInputDtb(const CZuCvInputDtb& other) = default;
    CZuCvInputDtb& operator=(const CZuCvInputDtb& other) = default;
    ~CZuCvInputDtb() override = default;

    int Open(FigHost* fig) override { return CQoWorkDtb::Open(fig); }
    using CQoWorkDtb::Open;
    // The markers are erased before the database goes.
    void Close() override;

    // A point entered as it stands (search point kind 1) on the layer; the write result.
    int Add(DPoint point, int layer, int flag);
    // 1 when the entry is a live input point: its search point, the point translated into
    // the database's current arrange parameter; flag gets the entry's flag word.
    int GetPoint(int entry, SchPoint* out, int* flag) const;
    // Deletes the entry; for an input point the elements it snapped to are redrawn.
    int Delete(int entry) override;
    // The first input point at the position (on the layer when it is 0 or more); 0 when
    // none.
    int DeletePoint(DPoint point, int layer);
    // Every input point; 1, 0 without a database.
    int DeletePointAll();

protected:
    int Add(const SchPoint& point, int flag);

private:
    // The entry's stored data, when it is a live input point.
    bool ReadInput(int entry, CQoDtbRecord* rec, ZuCvInputPointData* data, int* flag) const;
    void RedrawSnapped(const SchPoint& point, bool throughViews) const;
};

// Draws an input point's marker where it was entered: under the arrange parameter stored
// with it.
class CZuCvInputDtbPointEntityProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvInputDtbPointEntityProc)

public:
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override;
};
