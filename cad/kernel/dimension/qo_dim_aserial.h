// CQoDimASerial: the serial angular dimension, a chain of angular dimensions (members,
// CQoDimArc) around one centre, all on one dimension circle. The base elements (points, or
// lines through the centre) are sorted by their direction around the centre; member i
// measures from element i to element i + 1, and a closed chain has one more member from the
// last element back to the first. Neighbours share one drawn extension line, and arrowheads
// and outer dimension-line extensions of narrow members are arranged along the chain. The
// node keeps only its setting, as DimASerialAttr under "CQoDimASerialProc"; centre, draw
// point, flags and elements are rebuilt from the members after reading.
//
// Results 1 success, 0 failure, unless said otherwise. Angles in degrees. The editing
// members are in qo_dim_aserial_edit.cpp.
#pragma once

#include <vector>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/elem/dt_elem.h"

inline constexpr char kDimASerialWord[] = "ASerial";

class CQoDimASerial : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimASerial)

public:
    CQoDimASerial();
    explicit CQoDimASerial(CQoFig* fig);
    CQoDimASerial(const CQoDimASerial& other);
    CQoDimASerial& operator=(const CQoDimASerial& other);
    ~CQoDimASerial() override;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) override;
    int GetDimensionCount() override;
    CQoDimension* FindDimension(int index) override;
    int AfterReadProc() override;
    using CQoDimension::FindDimEntity;
    using CQoDimension::FindDimensionLine;
    using CQoDimension::FindDimText;
    using CQoDimension::FindExtDimensionLine;
    using CQoDimension::FindExtLine;

    void SetPointCenter(const DPoint& centre);
    // 0 without a centre; else *out (when given) is the centre.
    int GetPointCenter(DPoint* out) const;
    DPoint GetDrawPoint() const { return DrawPoint; }
    int IsCircle() const { return Circle; }
    int IsCW() const { return Clockwise; }
    void SetCWFlag(int clockwise) { Clockwise = clockwise; }

    // Elements. GetElem outside the list throws CInvalidArgException.
    int GetElemCount() const { return static_cast<int>(Elems.size()); }
    DtElement GetElem(int index) const;
    int SetElem(int index, const DtElement& e);
    void RemoveElem(int index);
    void RemoveAllElem() { Elems.clear(); }
    // Appends without sorting; the element's index, or -1 when refused.
    int AddElem(const DPoint& p);
    int AddElem(const DtLine& l);
    int AddElem(const DtElement& e);
    // Sorts around the centre from the first element on; 0 when fewer than two remain.
    int SortElem(std::vector<DtElement>* list) const;
    static int IsEqualElem(const DtElement& a, const DtElement& b);

    // Builds the chain through draw. mode 1 gives the outer ends extended dimension lines
    // without arrowheads, mode 2 arranges the arrowheads along the chain (an open chain
    // only).
    int MakeDimension(const DPoint& draw, const DPoint* scale);
    int MakeDimension(const DPoint& draw, int mode, const DPoint* scale);
    // The one-line form: one line against the horizontal (1) or vertical (2) axis.
    int MakeDimension(int axis, const DPoint& draw, const DPoint* scale);
    int OptimizeExtLine();
    int OptimizeDimLine();

    // Member queries; the members are the valid angular dimensions, in chain order.
    CQoDimEntity* FindDimEntity(int index, unsigned long attr);
    CQoDimEntity* FindDimensionLine(int index);
    CQoDimEntity* FindExtLine(int index, int side);
    CQoDimEntity* FindExtDimensionLine(int index, int side);
    CQoDimEntity* FindDimText(int index);
    int CheckPointPosition(const DtElement& e, int* where);
    int CheckPointPosition(const DPoint& p, int* where);
    int CheckPointPosition(const DtLine& l, int* where);
    // The first and second member hit by p; the number found.
    int FindDimension(const DPoint& p, POSITION* first, POSITION* second);
    // The dimension circle through p.
    int ModifyDimension(const DPoint& p);

    // Editing.
    int AddDimension(const DtElement& e);
    int AddDimension(const DPoint& p);
    int AddDimension(const DtLine& l);
    // side 0 moves the member's end, non-zero its start; rotate turns the other members by
    // the change of its angle; keepClosed keeps a closed chain closed.
    int StretchDimension(POSITION pos, const DtElement& e, int side, int rotate, int keepClosed);
    int StretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed);
    int StretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed);
    // Opens a closed chain by removing the member at pos.
    int DeleteDimension(POSITION pos);
    // Makes the member at pos the first of the chain, turning the list round to it.
    int SetFirst(POSITION pos);
    // Rebuilds the chain with the setting info; keepTips 1 keeps arrowheads and affixes.
    int ModifyDimension(const DimInfo* info, int keepTips);

    int GetASerialAttr(DimASerialAttr* out) const;
    int SetASerialAttr(const DimASerialAttr& attr);

protected:
    const char* GetProcClassName() const override { return "CQoDimASerialProc"; }
    const char* GetKindWord() const override { return kDimASerialWord; }
    int AddElemAndSort(const DtElement& e, int sort);
    int CopySerial(const CQoDimASerial& other);
    double ElemAngle(const DtElement& e) const;
    // Builds members 0 to n - 1 (and the closing one); the first and last made.
    int BuildMembers(CQoDimEntity** first, CQoDimEntity** last, int closing);
    // Steps of AfterReadProc.
    int RebuildJoints();
    int TakeSettingsFromFirst();

    int Circle = 0;
    int Clockwise = 0;
    DPoint DrawPoint{0.0, 0.0};
    DPoint* Center = nullptr;
    std::vector<DtElement> Elems;
};
