// CQoDimLSerial: the serial linear dimension, a row of measured elements (points or lines)
// along one direction with one linear dimension (a member, CQoDimLine) between each pair of
// neighbours, all on one dimension line. The node keeps the sorted elements, a point of the
// dimension line and both angles, builds the members, hides the extension lines two
// neighbours share and sets the arrowheads and junction marks along the chain. Its block
// DimLSerialAttr is stored under "CQoDimLSerialProc".
#pragma once

#include <vector>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/elem/dt_elem.h"

class CQoDimParamText;

inline constexpr char kDimLSerialWord[] = "LSerial";

class CQoDimLSerial : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimLSerial)

public:
    CQoDimLSerial();
    explicit CQoDimLSerial(CQoFig* fig);
    CQoDimLSerial(const CQoDimLSerial& other);
    CQoDimLSerial& operator=(const CQoDimLSerial& other);
    ~CQoDimLSerial() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) override;
    int AfterReadProc() override;

    // Targets. The index-returning forms give -1 on refusal.
    int AddElem(const DPoint& p);
    int AddElem(const DtLine& l);
    int AddElem(const DtElement& e);
    int AddElemAndSort(const DtElement& e, int sort);
    DtElement GetElem(int index) const;
    int SetElem(int index, const DtElement& e);
    int RemoveElem(int index);
    void RemoveAllElem() { Elems.clear(); }
    int GetElemCount() const { return static_cast<int>(Elems.size()); }
    int SortElem(std::vector<DtElement>* elems) const;
    static int SortElem(std::vector<DtElement>* elems, double dimAngle, double extAngle,
                        const DPoint* scale);
    static int IsEqualElem(const DtElement& a, const DtElement& b);

    // Builders; 1 on success. mode 1 extends the chain's outer dimension lines, mode 2 sets
    // arrowheads and junctions along the chain.
    int MakeDimension(const DPoint& drawPoint, double dimAngle, double slant, int mode,
                      const DPoint* scale);
    int MakeDimension(const DPoint& drawPoint, double dimAngle, const DPoint* scale);
    int MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& drawPoint,
                      double dimAngle, const DPoint* scale, CQoDimParamText* text);
    int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& drawPoint,
                      double dimAngle, const DPoint* scale, CQoDimParamText* text);
    // Measures from the reference line to one target with a single arrow at the target;
    // the member is built without the narrow check.
    int MakeDimSArrow(const DtLine& ref, const DtElement& target, const DPoint& drawPoint,
                      double dimAngle, const DPoint* scale, CQoDimParamText* text);
    // The index of the measured target of a single-arrow node (its point to *out), or -1.
    int GetMesPointIndex(DPoint* out) const;
    // Sets the text of a single-arrow node off from its placement end; 1 when placed.
    int UpdateTextPosSArrow();
    // Drags a single-arrow node: flags bit 0 moves the free end (the placement point) to
    // point, else the measured target moves there and the node is rebuilt; bit 2 lets the
    // side of the point decide. 0 when the point lies beyond the end that must stay.
    int StretchDimSArrow(const DPoint& point, unsigned long flags);
    int AddDimension(const DtElement& e, CQoDimParamText* text);
    int AddDimension(const DPoint& p, CQoDimParamText* text);
    int AddDimension(const DtLine& l, CQoDimParamText* text);

    // Moves the dimension line of every member through drawPoint.
    int ModifyDimension(const DPoint& drawPoint);
    // Moves a target of the member at pos (side 0 its second, 1 its first); the members
    // beyond follow (moveOthers) or give way, swallowed when the member now covers them.
    int StretchDimension(POSITION pos, const DtElement& target, int side, int moveOthers);
    int StretchDimension(POSITION pos, const DPoint& p, int side, int moveOthers);
    int StretchDimension(POSITION pos, const DtLine& l, int side, int moveOthers);
    // Rebuilds the chain with a new setting; keepArrows copies the old arrowheads over.
    // 0 leaves the node as it was.
    int ModifyDimension(const DimInfo& info, int keepArrows);
    // Leaders of the member at the position; the member's result.
    int AddLeader(POSITION pos, const DPoint& point, int type);
    int AddLeader(POSITION pos, const DPoint& bend, const DPoint& end, int type);
    int RemoveLeader(POSITION pos);

    // Line targets become the points where their extension lines meet them; 1.
    static int LineToPoint(CQoDimLSerial* node);

    int OptimizeExtLine();
    int OptimizeDimLine();

    // Queries by member index.
    CQoDimEntity* FindDimEntity(int index, unsigned long attr);
    CQoDimEntity* FindDimensionLine(int index) { return FindDimEntity(index, DIMATTR_DIM); }
    CQoDimEntity* FindExtLine(int index, int second);
    CQoDimEntity* FindExtDimensionLine(int index, int second);
    CQoDimEntity* FindDimText(int index) { return FindDimEntity(index, DIMATTR_TEXT); }
    using CQoDimension::FindDimEntity;
    using CQoDimension::FindDimensionLine;
    using CQoDimension::FindExtLine;
    using CQoDimension::FindExtDimensionLine;
    using CQoDimension::FindDimText;

    // 1 with the zone code of the first member that holds p; 0 otherwise.
    int CheckPointPosition(const DPoint& p, int* code) const;
    // How many valid members hold p; the first at *first, a second (p on a shared
    // extension line) at *second.
    int FindDimension(const DPoint& p, POSITION* first, POSITION* second) const;
    using CQoDimension::FindDimension;

    int GetLSerialAttr(DimLSerialAttr* out) const;
    int SetLSerialAttr(const DimLSerialAttr& attr);

    const DPoint& GetDrawPoint() const { return DrawPoint; }
    double GetDimAngle() const { return DimAngle; }
    double GetExtAngle() const { return ExtAngle; }
    // Degrees; the part is not marked modified.
    void SetExtAngle(double angle) { ExtAngle = angle; }

protected:
    const char* GetProcClassName() const override { return "CQoDimLSerialProc"; }
    const char* GetKindWord() const override { return kDimLSerialWord; }
    int CopySerial(const CQoDimLSerial& other);
    // Builds the members between neighbouring targets; 0 (no members left) on failure.
    int BuildMembers();
    // Neighbours that disagree on their shared target take the drawn extension line's.
    int ReconcileNeighbours();
    // The parts, angles, placement point, part count and targets of a rebuilt copy replace
    // this node's; the old parts go at the next write.
    void TakeOver(CQoDimLSerial& rebuilt);
    // The reference line of a single-arrow rebuild: where the value of param puts it from
    // the measured point (at the placement point without a value), 10 long, across.
    DtLine SArrowReference(int k, const DPoint& measured, const CQoDimParamText& param) const;

    DPoint DrawPoint{0.0, 0.0};
    double DimAngle = 0.0;
    double ExtAngle = 90.0;
    std::vector<DtElement> Elems;
};
