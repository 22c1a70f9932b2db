// CQoDimSR: the progressive dimension, one origin and any number of further measured points,
// each dimensioned by its distance from the origin along one direction (the dimension
// angle). Every point is a nested CQoDimSRPart with an extension line to the common
// dimension line and a value text beyond it; values on the far side of the origin carry a
// minus sign. The node builds itself from an origin and a point of the dimension line,
// grows point by point with the texts kept apart, moves its dimension line and its points,
// rebuilds itself for a new setting with its records kept, and recovers its state after a
// read (the older layout included). Its block DimSRAttr is stored under "CQoDimSRProc".
//
// An edit that fails (AddDimension, MoveDrawPoint, MoveSpecPoint) leaves the node as it was
// before the edit, its parts then being copies of the ones it had.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"

class CQoDimSRPart;

inline constexpr char kDimSRWord[] = "SR";

class CQoDimSR : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimSR)

public:
    CQoDimSR();
    explicit CQoDimSR(CQoFig* fig);
    CQoDimSR(const CQoDimSR& other);
    CQoDimSR& operator=(const CQoDimSR& other);
    ~CQoDimSR() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int AfterReadProc() override;
    // The older layout, where the origin part had no mark; 0, or -1 when the base read step
    // failed.
    int AfterReadProc2();

    void SetDimAngle(double angle, int normalise);
    double GetDimAngle() const { return DimAngle; }
    void SetExtAngle(double angle) { ExtAngle = angle; }
    double GetExtAngle() const { return ExtAngle; }
    CDtPoint GetBasePoint() const { return CDtPoint(BasePoint.x, BasePoint.y); }
    CDtPoint GetDrawPoint() const { return CDtPoint(DrawPoint.x, DrawPoint.y); }
    int GetTextOnShelf() const { return TextOnShelf; }

    DPoint GetPoint(int i) const { return Points[i]; }
    int GetPoint(CDPointArray* out) const;
    int GetPointCount() const { return Points.GetCount(); }
    void RemoveAllPoint() { Points.RemoveAll(); }

    // A node with only its origin, whose extension line meets the dimension line at
    // drawPoint's level.
    int MakeDimension(const DPoint& origin, const DPoint& drawPoint, const DPoint* scale);
    // The first point is the origin; points that cannot be added are left out.
    int MakeDimension(const CDPointArray& points, const DPoint& drawPoint, const DPoint* scale);
    // One more measured point, on the origin's side of the dimension line.
    int AddDimension(const DPoint& p);

    // Keeps the dimension line out of the band of the measured points: 1 with out = p, 2
    // with out = the band's end on p's side; 0 for a point parallel to the band.
    int CheckDrawPoint(const DPoint& p, DPoint* out) const;
    // Moves the common dimension line to p's level.
    int MoveDrawPoint(const DPoint& p);
    // Moves the measured points along their extension lines to p's level.
    int MoveSpecPoint(const DPoint& p, int offsetGiven);
    // Rebuilds the parts for a new setting, their records kept; applyLook also carries the
    // setting's look (lines, texts) into them.
    int ModifyDimension(const DimInfo& info, int applyLook);

    int GetSRAttr(DimSRAttr* out) const;

protected:
    const char* GetProcClassName() const override { return "CQoDimSRProc"; }
    const char* GetKindWord() const override { return kDimSRWord; }
    int SetSRAttr(const DimSRAttr& attr);
    void CopySR(const CQoDimSR& other);
    int AddOne(const DPoint& p);
    int MoveDrawPointAll(const DPoint& p);
    // The origin part: the first valid child with the origin mark (last: the last one).
    CQoDimSRPart* FindOrigin(int last) const;
    static int IsHiddenOrigin(CQoDimSRPart* origin);
    // Recovers the setting fields that the origin part keeps after a read (withLine: the
    // pen, colour and line style of its leader too).
    void TakeOriginSetting(CQoDimSRPart* origin, double elExtension, double elOffset, int withLine);
    // Puts the children into the order of Points; 0 when one cannot be found.
    int OrderChildren(int oldFormat);

    DPoint BasePoint{0.0, 0.0};
    DPoint DrawPoint{0.0, 0.0};
    double DimAngle = 0.0;
    double ExtAngle = 90.0;
    std::int32_t TextOnShelf = 0;
    CDPointArray Points;
};
