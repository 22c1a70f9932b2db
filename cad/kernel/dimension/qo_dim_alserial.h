// CQoDimALSerial: the serial arc-length dimension, a chain of arc-length dimensions
// (members, CQoDimArcLen) along one measured arc or circle, all on one dimension arc. The
// points on the arc are sorted by their direction from its centre; member i measures the
// piece from point i to point i + 1, and a closed chain has one more member from the last
// point back to the first. Neighbours share one drawn extension line, and arrowheads and
// outer dimension-line extensions of narrow members are arranged along the chain. The node
// keeps only its setting, as DimASerialAttr under "CQoDimALSerialProc"; the arcs, draw
// point, flags and points are rebuilt from the members after reading.
//
// Results 1 success, 0 failure, unless said otherwise. Angles in degrees.
#pragma once

#include <memory>
#include <vector>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_point.h"

inline constexpr char kDimALSerialWord[] = "ALSerial";

class CQoDimArcLen;

class CQoDimALSerial : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimALSerial)

public:
    CQoDimALSerial();
    explicit CQoDimALSerial(CQoFig* fig);
    CQoDimALSerial(const CQoDimALSerial& other);
    CQoDimALSerial& operator=(const CQoDimALSerial& other);
    ~CQoDimALSerial() override;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) override;
    int GetDimensionCount() override;
    CQoDimension* FindDimension(int index) override;
    // Rebuilds arcs, draw point, flags and points from the members and puts them in chain
    // order; 0, or -1 when the chain cannot be ordered.
    int AfterReadProc() override;
    using CQoDimension::FindArcMark;
    using CQoDimension::FindDimEntity;
    using CQoDimension::FindDimensionLine;
    using CQoDimension::FindDimText;
    using CQoDimension::FindExtDimensionLine;
    using CQoDimension::FindExtLine;

    // A copy becomes the measured arc (a marked full circle is stored as 0 to 360 without
    // the mark); its end points are entered as elements.
    void SetOrgArc(const DtArc& arc);
    const DtArc* GetOrgArc() const { return OrgArc.get(); }
    void SetDimArc(const DtArc& arc);
    const DtArc* GetDimArc() const { return DimArc.get(); }
    int GetType() const { return Form; }
    CDtPoint GetDrawPoint() const { return CDtPoint(DrawPoint); }
    int IsCircle() const { return Circle; }
    int IsCW() const { return Clockwise; }
    void SetCWFlag(int clockwise) { Clockwise = clockwise; }

    // Elements. GetElem outside the list throws CInvalidArgException.
    int GetElemCount() const { return static_cast<int>(Elems.size()); }
    DtElement GetElem(int index) const;
    int SetElem(int index, const DtElement& e);
    void RemoveElem(int index);
    void RemoveAllElem() { Elems.clear(); }
    // Appends without sorting; the element's index, or -1 when refused. An arc on the
    // measured circle gives its two end points.
    int AddElem(const DPoint& p);
    int AddElem(const DtLine& l);
    int AddElem(const DtArc& a);
    int AddElem(const DtElement& e);
    // Sorts around the measured arc's centre from the first element on; 0 when fewer than
    // two remain.
    int SortElem(std::vector<DtElement>* list) const;
    static int IsEqualElem(const DtElement& a, const DtElement& b);

    // Builds the chain with the form (1 parallel, 2 radial; the members resolve it) through
    // draw. mode 1 gives the outer ends extended dimension lines without arrowheads, mode 2
    // arranges the arrowheads along the chain.
    int MakeDimension(int form, const DPoint& draw, const DPoint* scale);
    int MakeDimension(int form, const DPoint& draw, int mode, const DPoint* scale);
    int OptimizeExtLine();
    int OptimizeDimLine();

    // Member queries; the members are the valid arc-length dimensions, in chain order.
    CQoDimEntity* FindDimEntity(int index, unsigned long attr);
    CQoDimEntity* FindDimensionLine(int index);
    CQoDimEntity* FindExtLine(int index, int side);
    CQoDimEntity* FindExtDimensionLine(int index, int side);
    CQoDimEntity* FindDimText(int index);
    CQoDimEntity* FindArcMark(int index);
    int CheckPointPosition(const DtElement& e, int* where);
    int CheckPointPosition(const DPoint& p, int* where);
    int CheckPointPosition(const DtLine& l, int* where);
    // The first and second member hit by p; the number found.
    int FindDimension(const DPoint& p, POSITION* first, POSITION* second);
    // The dimension arc through p.
    int ModifyDimension(const DPoint& p);

    // Editing. A point on the measured circle adds the member that measures up to it
    // (splitting the member it falls in); the first point again closes the chain. A build
    // that fails leaves the chain as it was.
    int AddDimension(const DtElement& e);
    int AddDimension(const DPoint& p);
    int AddDimension(const DtLine& l);
    // Moves the start (side nonzero) or the end of the member at pos to the direction of
    // the point; rotate turns the other members by the change of its opening, else they
    // give way or follow; keepClosed keeps a closed chain closed.
    int StretchDimension(POSITION pos, const DtElement& e, int side, int rotate, int keepClosed);
    int StretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed);
    int StretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed);
    // Opens a closed chain by removing the member at pos.
    int DeleteDimension(POSITION pos);
    // Makes the member at pos the first of the chain, turning the list round to it.
    int SetFirst(POSITION pos);
    // Rebuilds the chain with the setting info (a closed chain stays closed); keepTips 1
    // keeps arrowheads and affixes.
    int ModifyDimension(const DimInfo* info, int keepTips);

    int GetASerialAttr(DimASerialAttr* out) const;
    int SetASerialAttr(const DimASerialAttr& attr);

protected:
    const char* GetProcClassName() const override { return "CQoDimALSerialProc"; }
    const char* GetKindWord() const override { return kDimALSerialWord; }
    int AddElemAndSort(const DtElement& e, int sort);

private:
    friend int qoDimALSerialAfterRead(CQoDimALSerial* serial);

    void SetDefaults();
    void CopySerial(const CQoDimALSerial& other);
    double ElemAngle(const DtElement& e) const;
    // Builds member i (from element from to element to); null on failure, the member
    // removed.
    CQoDimArcLen* BuildMember(int from, int to, int first, int wholeCircle);
    int BuildMembers(CQoDimEntity** first, CQoDimEntity** last);

    int Circle = 0;
    int Clockwise = 0;
    DPoint DrawPoint{0.0, 0.0};
    std::unique_ptr<DtArc> OrgArc;
    std::unique_ptr<DtArc> DimArc;
    std::vector<DtElement> Elems;
    int Form = 1;
};
