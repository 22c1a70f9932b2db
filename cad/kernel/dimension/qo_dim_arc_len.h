// CQoDimArcLen: the arc-length dimension. It measures the length of an arc (the measured
// arc) and shows it on a dimension arc over the measured one, with two extension lines,
// arrowheads and an arc text (CQoDimArcText) that draws the arc mark over the number.
// Types: 1 extension lines parallel to the bisector of the measured arc, 2 radial ones,
// 3 radial ones on a full circle. Its block DimArcLenAttr is stored under
// "CQoDimArcLenProc", version 10, or 11 for type 3. Older figures hold a plain text and a
// separate arc mark part; reading converts them.
//
// Callers give the node a setting (SetDimInfo) before building; without one the builders
// give 0. Angles in degrees; s is -1 for a clockwise dimension, +1 otherwise.
#pragma once

#include <memory>

#include "cad/kernel/dimension/qo_dim_arc_shared.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_point.h"

inline constexpr char kDimArcLenWord[] = "ArcLen";

class CQoDimArcLen : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimArcLen)

public:
    CQoDimArcLen();
    explicit CQoDimArcLen(CQoFig* fig);
    CQoDimArcLen(const CQoDimArcLen& other);
    CQoDimArcLen& operator=(const CQoDimArcLen& other);
    ~CQoDimArcLen() override;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    // Finds the parts, converts an older text with its arc mark into an arc text and takes
    // the dimension arc, draw point and clockwise flag from the dimension line; 0, or -1
    // when the node has no parts. Missing parts mark the dimension invalid.
    int AfterReadProc() override;

    // Builds every part; 1, or 0 (the parts made so far stay).
    int MakeDimension(int type, const DtArc& arc, const DPoint& drawPoint, const DPoint* scale);
    // A copy becomes the dimension arc; the clockwise flag follows its Condition bit 0.
    void SetDimArc(const DtArc& arc);
    const DtArc* GetDimArc() const { return DimArc.get(); }
    CDtArc GetOrgArc() const { return OrgArc; }
    CDtPoint GetDrawPoint() const { return CDtPoint(DrawPoint); }
    int IsCW() const { return CW; }
    int GetType() const { return Type; }

    // Places the text at the middle of the carrier; 0 without setting, text or carrier.
    int UpdateTextPosition();
    int OptimizeDimLine();

    // Extended dimension lines beyond side 1 (flags 0x100000) and side 2 (0x200000); the
    // text goes on the side named in textFlags. Openings in degrees, null or 0: from the
    // setting's DLExtension.
    int SetExtDimLine(unsigned long flags, unsigned long textFlags, double* opening1,
                      double* opening2);
    // Moves the dimension arc to the new point (types 2, 3: by the factor when given).
    int ModifyDimension(const DPoint& p, double* factor);
    // Moves the start (side nonzero) or the end of the measured arc to the direction of a
    // point; only point elements are taken.
    int StretchDimension(const DtElement& e, int side);
    int StretchDimension(const DPoint& p, int side);
    // 1 when the ray from the dimension arc's centre through the point meets the arc; the
    // code tells where (2, 3 the middle, 4; 0 or 6 when missed). Only points are taken.
    int CheckPointPosition(const DtElement& e, int* where);
    int CheckPointPosition(const DPoint& p, int* where);

    int GetDimArcLenAttr(DimArcLenAttr* out) const;
    int SetDimArcLenAttr(const DimArcLenAttr& attr);

protected:
    const char* GetProcClassName() const override { return "CQoDimArcLenProc"; }
    const char* GetKindWord() const override { return kDimArcLenWord; }

private:
    void SetDefaults();
    void CopyArcLen(const CQoDimArcLen& other);
    int ModifyRadial(const DimInfo& info, const DtArc& a, double k);
    int ModifyParallel(const DimInfo& info, const DtArc& a, const DPoint& p);

    DPoint DrawPoint{0.0, 0.0};
    CDtArc OrgArc;
    std::unique_ptr<DtArc> DimArc;
    int CW = 0;
    int Type = 1;
};
