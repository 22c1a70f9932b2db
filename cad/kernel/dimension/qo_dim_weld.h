// CQoDimWelding: the welding mark, one of seventeen kinds drawn from a table of lines and
// arcs scaled by the weld size, at a point or on the reference line at the end of a
// leader. It carries no texts; its parts are mark entities. Its block DimWeldAttr (text
// settings, weld size, kind and the reference line's extension) is stored under
// "CQoDimWeldingProc".
//
// The weld size is the setting's WeldSize, or FinishSize when that is zero: a paper length.
// Builders return 1, or 0 when no setting is reachable, the kind is outside 0 to 16, the
// leader has one point or a part cannot be appended.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_symbol.h"
#include "cad/kernel/geom/dt_point.h"

inline constexpr char kDimWeldWord[] = "Welding";

class CQoDimWelding : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimWelding)

public:
    static constexpr int kKinds = 17;

    CQoDimWelding();
    explicit CQoDimWelding(CQoFig* fig);
    CQoDimWelding(const CQoDimWelding& other);
    CQoDimWelding& operator=(const CQoDimWelding& other);
    ~CQoDimWelding() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int AfterReadProc() override;

    int SetType(int kind);
    // The kind's lines and arcs for the mark of size (W, H) at origin; the array's count,
    // 0 for a kind above 16.
    int MakeWeldMarkElem(int kind, const DSize& size, const DPoint& origin, CQoDimElemArray* out,
                         const DPoint* scale);
    int MakeDimension(int kind, const DPoint& at, const DPoint* scale);
    // The mark on the horizontal reference line through the leader's last point, beside
    // at; the reference line is appended to the leader.
    int MakeDimension(int kind, CDtPolyLine& leader, const DPoint& at, const DPoint* scale);
    int ModifyDimension(const DimInfo& info);

    int GetWeldAttr(DimWeldAttr* out) const;
    int SetWeldAttr(const DimWeldAttr& attr);

    // The size the mark is drawn with.
    static double WeldSizeOf(const DimInfo& info);
    // How far kind reaches right and left of its origin, in units of W.
    static int GetExtents(int kind, double* right, double* left);

    int GetType() const { return Type; }
    const CDtPoint& GetBasePoint() const { return BasePoint; }
    const CDtPoint& GetDirPoint() const { return DirPoint; }

protected:
    const char* GetProcClassName() const override { return "CQoDimWeldingProc"; }
    const char* GetKindWord() const override { return kDimWeldWord; }

    CDtPoint BasePoint;
    std::int32_t Type = 0;
    CDtPoint DirPoint;
};
