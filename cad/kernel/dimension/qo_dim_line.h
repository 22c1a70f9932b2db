// CQoDimLine: the linear dimension, the distance between two measured elements (points or
// lines) along a direction, drawn as two extension lines, a dimension line with arrowheads
// and a text on the dimension line or on a leader. It keeps the measured elements, a point
// of the dimension line, its direction and the angle of the extension lines, builds its
// parts from them, rebuilds them when the dimension line is dragged or one measured element
// is replaced, and recovers them from its parts after reading. Its block DimLineAttr is
// stored under "CQoDimLineProc".
//
// Where the text goes (the narrow check, leaders, dimension-line extensions) is in
// qo_dim_line_text.cpp. Callers give the node a setting (SetDimInfo) before building.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/elem/dt_elem.h"

class CQoDimParamText;

inline constexpr char kDimLineWord[] = "Line";

class CQoDimLine : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimLine)

public:
    // Bit 0 switches the narrow check off for the whole process.
    static unsigned long m_dwStaticFlags;
    static void DisableNarrowProc(int off);
    static int IsDisableNarrowProc();
    // Switches the narrow check off for its lifetime and puts back the earlier state on
    // every way out (single-arrow members are built without it).
    class NarrowProcOff {
    public:
        NarrowProcOff() : Before(IsDisableNarrowProc()) { DisableNarrowProc(1); }
        ~NarrowProcOff() { DisableNarrowProc(Before); }
        NarrowProcOff(const NarrowProcOff&) = delete;
        NarrowProcOff& operator=(const NarrowProcOff&) = delete;

    private:
        int Before;
    };

    CQoDimLine();
    explicit CQoDimLine(CQoFig* fig);
    CQoDimLine(const CQoDimLine& other);
    CQoDimLine& operator=(const CQoDimLine& other);
    ~CQoDimLine() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Move(double dx, double dy) override;
    int Rotate(const DPoint& centre, double angle) override;
    int Mirror(const DPoint& p1, const DPoint& p2) override;
    int Zoom(const DPoint& base, double sx, double sy) override;
    using CQoDimension::Zoom;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int AfterReadProc() override;

    // Builders: 1 on success, 0 when no dimension can be made of the elements.
    int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& drawPoint, double angle,
                      const DPoint* scale, CQoDimParamText* text);
    int MakeDimension(const DPoint& p, const DtLine& line, const DPoint& drawPoint, double angle,
                      const DPoint* scale, CQoDimParamText* text);
    int MakeDimension(const DtLine& line, const DPoint& p, const DPoint& drawPoint, double angle,
                      const DPoint* scale, CQoDimParamText* text);
    int MakeDimension(const DtLine& line, const DPoint& drawPoint, double angle,
                      const DPoint* scale, CQoDimParamText* text);
    int MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& drawPoint, double angle,
                      const DPoint* scale, CQoDimParamText* text);
    int MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& drawPoint,
                      double angle, const DPoint* scale, CQoDimParamText* text);
    // Builds the parts from the stored elements and angles.
    int MakeDimension(CQoDimParamText* text);

    // Moves the dimension line through point (or by *offset).
    int ModifyDimension(const DPoint& point, const DPoint* offset);
    // Replaces the measured element of one side (firstSide non-zero: the first).
    int StretchDimension(const DtElement& elem, int firstSide);
    int StretchDimension(const DPoint& point, int firstSide);
    int StretchDimension(const DtLine& line, int firstSide);

    // side 0 or 1; (0, 0) or an empty element (kind -1) for other sides.
    DPoint GetBasePoint(int side) const;
    DtElement GetBaseElem(int side) const;
    // 1 when p lies between the extension directions through the dimension line's ends.
    int CheckPointPosition(const DPoint& p, int* zone) const;

    int GetDimLineAttr(DimLineAttr* out) const;
    int SetDimLineAttr(const DimLineAttr& attr);

    const DPoint& GetDrawPoint() const { return DrawPoint; }
    double GetDimAngle() const { return DimAngle; }
    double GetExtAngle() const { return ExtAngle; }
    void SetExtAngle(double angle) { ExtAngle = angle; }

    // Text placement.
    int SetNarrowFlag(const DPoint* scale);
    int UpdateTextPosition();
    int OptimizeDimLine();
    // type 0 lands the text along the dimension line, 1 horizontally, 2 vertically.
    int AddLeader(const DPoint& bend, const DPoint& end, int type);
    int AddLeader(const DPoint& point, int type);
    int RemoveLeader();
    int SetExtDimLine(unsigned long sides, unsigned long textSides, double* length1,
                      double* length2);

protected:
    const char* GetProcClassName() const override { return "CQoDimLineProc"; }
    const char* GetKindWord() const override { return kDimLineWord; }
    // Orders the measured elements along the dimension direction; 0 when both lie on one
    // extension line.
    int SortElem();
    int CopyLine(const CQoDimLine& other);
    // The part that carries the text (DIMATTR_TEXTLINE), valid.
    CQoDimEntity* FindTextLine();
    // The setting's text-angle mode (Attr bit 13).
    int TextAngleMode() const;

    DPoint DrawPoint{0.0, 0.0};
    double DimAngle = 0.0;
    double ExtAngle = 90.0;
    DtElement BaseElem[2]{};
};

// The direction minus the reference angle, folded into [0, 360) (0 near 0 and 360), less
// 180 above 180: the angle of extension lines against a dimension direction.
double qoDimRelativeAngle(double direction, double reference);
