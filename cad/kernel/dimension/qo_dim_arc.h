// CQoDimArc: the angular dimension, the angle at a centre between two base elements (points
// or lines through the centre), drawn as two extension lines, an arc dimension line with
// arrowheads and a text with the angle in degrees. It is also the member of a serial angular
// dimension. It keeps the base elements, the centre, a point of the dimension arc, the
// sense of the arc and an optional reference axis (the horizontal or vertical axis through
// the centre standing for one base element), builds its parts from them, edits them, and
// recovers them from its parts after reading. Its block DimArcAttr is stored under
// "CQoDimArcProc".
//
// Angles in degrees, counter-clockwise from the x axis; s below is -1 for a clockwise
// dimension and +1 otherwise. Callers give the node a setting (SetDimInfo) before building;
// without one nothing is built. The editing members are in qo_dim_arc_edit.cpp.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/elem/dt_elem.h"

inline constexpr char kDimArcWord[] = "Arc";

class CQoDimArc : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimArc)

public:
    // Reference-axis bits: the point element stands for the horizontal or vertical axis.
    static constexpr std::uint32_t kAxisHorizontal = 0x1;
    static constexpr std::uint32_t kAxisVertical = 0x2;

    // Bit 0 switches the narrow check off for the whole process.
    static unsigned long m_dwStaticFlags;
    static void DisableNarrowProc(int off);
    static int IsDisableNarrowProc();

    CQoDimArc();
    explicit CQoDimArc(CQoFig* fig);
    CQoDimArc(const CQoDimArc& other);
    CQoDimArc& operator=(const CQoDimArc& other);
    ~CQoDimArc() override;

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

    // The centre and a fixed radius for the next build (a radius that is zero or negative
    // lets the draw point decide it, and leaves the sense alone).
    void SetCircle(const DPoint& centre, double radius, int clockwise);
    void SetPointCenter(const DPoint& centre) { Center = centre; }
    DPoint GetCenter() const { return Center; }
    DPoint GetDrawPoint() const { return DrawPoint; }
    int IsCW() const { return Clockwise; }
    std::uint32_t GetReferenceAxis() const { return RefAxis; }
    const DtElement& GetElem(int side) const { return BaseElem[side == 0 ? 0 : 1]; }

    // The swept angle of the arc in its own sense, degrees.
    static double GetInteriorAngle(const DtArc& arc);

    // Builders: 1 on success, 0 when no dimension can be made of the elements.
    int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& centre, const DPoint& draw,
                      const DPoint* scale);
    int MakeDimension(const DPoint& p1, const DtLine& l2, const DPoint& centre, const DPoint& draw,
                      const DPoint* scale);
    int MakeDimension(const DtLine& l1, const DPoint& p2, const DPoint& centre, const DPoint& draw,
                      const DPoint* scale);
    // The centre is the crossing of the lines (for collinear opposite lines the preset one).
    int MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& draw, const DPoint* scale);
    // A line against the horizontal (1) or vertical (2) axis through the preset centre.
    int MakeDimension(int axis, const DtLine& line, const DPoint& draw, const DPoint* scale);
    int MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& centre,
                      const DPoint& draw, const DPoint* scale);

    int UpdateTextPosition();
    int OptimizeDimLine();
    int SetNarrowFlag(const DPoint* scale);

    // Editing.
    // sides 0x100000 / 0x200000: an extended dimension line on side 1 / 2 (absent: removed);
    // 0x1 leaves side 1 alone, 0x2 stops after it. textSides puts the text on that side's
    // line. Openings in degrees (null or not positive: the setting's DLExtension decides).
    int SetExtDimLine(unsigned long sides, unsigned long textSides, double* opening1, double* opening2);
    // The dimension arc through point about the fixed centre, or by *factor.
    int ModifyDimension(const DPoint& point, double* factor);
    // Replaces the base element of side 1 (firstSide non-zero) or side 2.
    int StretchDimension(const DtElement& elem, int firstSide);
    int StretchDimension(const DPoint& point, int firstSide);
    int StretchDimension(const DtLine& line, int firstSide);
    // 1 when the ray of the probe meets the dimension arc; *code 2, 3 (middle) or 4 for a
    // hit by the nearer tip, 0 or 6 for a miss.
    int CheckPointPosition(const DtElement& elem, int* code);
    int CheckPointPosition(const DPoint& point, int* code);
    int CheckPointPosition(const DtLine& line, int* code);
    // Which of the four angles between the base rays the arc takes (0 to 3); -1 without a
    // dimension line.
    int GetForm();
    // Side index 0 or 1; zero for any other.
    DPoint GetBasePoint(int side);
    DtElement GetBaseElem(int side);
    DPoint GetThroughPoint(int side);

    int GetDimArcAttr(DimArcAttr* out) const;
    int SetDimArcAttr(const DimArcAttr& attr);

protected:
    const char* GetProcClassName() const override { return "CQoDimArcProc"; }
    const char* GetKindWord() const override { return kDimArcWord; }
    // Builds every part from the stored elements, centre, draw point and fixed radius.
    int MakeDimension();
    int CopyArc(const CQoDimArc& other);
    void ClearArc();
    // The direction of a base element: a line's own, a point's from the centre.
    double ElemAngle(const DtElement& e) const;

    DPoint DrawPoint{0.0, 0.0};
    DPoint Center{0.0, 0.0};
    double* FixedRadius = nullptr;
    std::int32_t Clockwise = 0;
    DtElement BaseElem[2]{};
    std::uint32_t RefAxis = 0;
};
