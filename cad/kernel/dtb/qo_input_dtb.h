// CQoInputDtb: the working set of entered points. Each point is a point record on the
// hit's layer that keeps the whole search hit (SchPoint) it was taken from as the extended
// attribute "CQoInputDtb::SCHPOINT"; the hit names its databases by handle-table ids, so a
// hit whose database has gone names none. Deleting a point redraws the elements it was
// taken from, which the point had covered.
#pragma once

#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/dtb/sch_point.h"

class FigHost;

// The lowest pen below 16 that the figure displays, 16 when it displays none (or without
// a figure or settings): the pen of a point record when none is given.
int qoSchPointPen(const FigHost* fig);
// The point record of a hit: a point on the hit's layer at its point with the attribute,
// keeping the whole hit under the extended-attribute name.
void qoSchPointRecord(const SchPoint& hit, const PntAttr& attr, const char* exAttrName,
                      CQoDtbRecord* rec);
// 1 and the hit kept under the name, with the record's current layer and point (it may
// have been moved or put on another layer since); 0 for a deleted record or one without
// a whole hit (a shorter block counts as none).
int qoSchPointFromRecord(const CQoDtbRecord& rec, const char* exAttrName, SchPoint* hit);

class CQoInputDtb : public CQoWorkDtb {
    VT_DECLARE_DYNCREATE(CQoInputDtb)

public:
    // Order 6, colour number 0x10006, condition 0x20001 (widened to 0x20107), style 5.
    CQoInputDtb();
    CQoInputDtb(const CQoInputDtb& other);
    CQoInputDtb& operator=(const CQoInputDtb& other);
    ~CQoInputDtb() override = default;

    int Open(FigHost* fig) override { return CQoWorkDtb::Open(fig); }
    using CQoWorkDtb::Open;
    void Close() override;
    int Delete(int recNo) override;

    // One entered point; a negative pen takes the lowest pen the figure displays (16 when
    // it displays none). The record number, -1 when the set is closed.
    long Add(const SchPoint& hit, int step, int pen, int unused1, int unused2);
    long Add(const SchPoint& hit, int step) { return Add(hit, step, -1, -1, -1); }
    // A bare point: kind 1, the layer and the point, nothing hit.
    long Add(const DPoint& point, int layer, int step, int pen, int unused1, int unused2);
    long Add(const DPoint& point, int layer, int step) {
        return Add(point, layer, step, -1, -1, -1);
    }
    using CQoWorkDtb::Add;

    // 1 and the hit (with the record's current layer and point) for a live entered
    // point, else 0.
    int GetPoint(int recNo, SchPoint* hit, int* step);
    // The first entered point on the layer (any layer when negative) within the error
    // distance of point in both coordinates; 0 when none.
    int FindPoint(const DPoint& point, int layer, SchPoint* hit);
    int DeletePoint(const DPoint& point, int layer);
    int DeletePointAll();

    int GetPointStyle() const { return m_iPointStyle; }
    void SetPointStyle(int style) { m_iPointStyle = style; }

private:
    // Redraws the live elements the hit was taken from.
    void RedrawHit(const SchPoint& hit, bool throughViews) const;

    std::int32_t m_iPointStyle = 5;
};
