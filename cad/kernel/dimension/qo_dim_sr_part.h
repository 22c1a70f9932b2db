// CQoDimSRPart: one measured point of a progressive dimension (CQoDimSR), itself a
// dimension node nested under it. It owns the point's extension line (a CQoDimSRLeader
// polyline, jogged when the value text would run into the neighbour's), the segment of the
// common dimension line that ends at the point (a CQoDimTipArrow; the origin has none) and
// the value text, written along the extension line beyond the dimension line. It lays
// itself out from its point, the common dimension line and its neighbour, re-lays itself
// out in place when those move, and recovers its fields from the leader after a read. Its
// block DimSRPartAttr is stored under "CQoDimSRPartProc".
//
// CQoDimSRLeader: the extension line of a part. Besides its polyline it stores the points
// the part's geometry is rebuilt from (DimSRLeaderAttr under "CQoDimSRLeaderProc").
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_records.h"

inline constexpr char kDimSRPartWord[] = "SRPart";

class CQoDimSRLeader : public CQoDimEntity {
    VT_DECLARE_DYNCREATE(CQoDimSRLeader)

public:
    CQoDimSRLeader();
    explicit CQoDimSRLeader(CQoFig* fig);
    CQoDimSRLeader(const CQoDimSRLeader& other);
    CQoDimSRLeader& operator=(const CQoDimSRLeader& other);
    ~CQoDimSRLeader() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    // 0 when width is zero; else the absolute values are kept; 1.
    int SetSRLeaderInfo(double width, double elOffset, double elExtension);
    // Note the order: the third point is BasePoint, the fourth DirPoint. 1.
    int SetAttrPoints(int side, const DPoint& specPoint, const DPoint& footPoint,
                      const DPoint& basePoint, const DPoint& dirPoint);

    int GetSRLeaderAttr(DimSRLeaderAttr* out) const;

    int GetTextOnShelf() const { return TextOnShelf; }
    void SetTextOnShelf(int on) { TextOnShelf = on; }
    int GetSide() const { return Side; }
    const DPoint& GetSpecPoint() const { return SpecPoint; }
    const DPoint& GetFootPoint() const { return FootPoint; }
    const DPoint& GetDirPoint() const { return DirPoint; }
    const DPoint& GetBasePoint() const { return BasePoint; }
    double GetWidth() const { return Width; }
    double GetELExtension() const { return ELExtension; }
    double GetELOffset() const { return ELOffset; }

    // The part's edits, and the conversion of older progressive dimensions, reach the
    // leader's fields directly.
    friend class CQoDimSRPart;
    friend class CQoDimSR;

protected:
    const char* GetProcClassName() const override { return "CQoDimSRLeaderProc"; }
    int SetSRLeaderAttr(const DimSRLeaderAttr& attr);
    void CopyLeader(const CQoDimSRLeader& other);

    std::int32_t TextOnShelf = 0;
    std::int32_t Side = 0;
    DPoint SpecPoint{0.0, 0.0};
    DPoint FootPoint{0.0, 0.0};
    DPoint DirPoint{0.0, 0.0};
    DPoint BasePoint{0.0, 0.0};
    double Width = 0.0;
    double ELExtension = 0.0;
    double ELOffset = 0.0;
};

class CQoDimSRPart : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimSRPart)

public:
    // The layout of the four-point MakeDimension: Mode 0 keeps the texts apart (against
    // PrevPoint when it is given, else against the neighbour), 1 does not.
    struct MakeDimParam {
        int Mode = 0;
        DPoint* PrevPoint = nullptr;
    };

    CQoDimSRPart();
    explicit CQoDimSRPart(CQoFig* fig);
    CQoDimSRPart(const CQoDimSRPart& other);
    CQoDimSRPart& operator=(const CQoDimSRPart& other);
    ~CQoDimSRPart() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int AfterReadProc() override;

    // The origin part: p the origin, q a point of the dimension line.
    int MakeDimension(const DPoint& p, const DPoint& q, const DPoint* scale);
    // Any other part: p the measured point, q the progressive dimension's draw point, r the
    // neighbour's draw point.
    int MakeDimension(const DPoint& p, const DPoint& q, const DPoint& r, const DPoint* scale,
                      MakeDimParam* param);

    // Re-lays the part out against q and r in place: 0 failure, 1 changed, 2 only the
    // arrow changed, 3 nothing changed. flags 1 skips the separation check.
    int MoveDrawPoint(const DPoint& q, const DPoint& r, DPoint* prev, unsigned long flags);
    // Moves this part alone: mode 0 its draw point to p's level, otherwise its text beyond
    // p; 0, 1 or 2 (only the arrow moved).
    int MoveDrawPoint(const DPoint& p, int mode, DPoint* prev);
    // Slides the measured point along its extension line to p's level.
    int MoveSpecPoint(const DPoint& p, int offsetGiven);

    CQoDimSRLeader* GetEntLeader() const;
    CQoDimEntity* GetEntText() const;
    CQoDimEntity* GetEntArrow() const;
    int GetSRPartAttr(DimSRPartAttr* out) const;

    void SetDimAngle(double angle, int normalise);
    double GetDimAngle() const { return DimAngle; }
    void SetExtAngle(double angle) { ExtAngle = angle; }
    double GetExtAngle() const { return ExtAngle; }
    int GetTextOnShelf() const { return TextOnShelf; }
    void SetTextOnShelf(int on) { TextOnShelf = on; }
    const DPoint& GetBasePoint() const { return BasePoint; }
    const DPoint& GetSpecPoint() const { return SpecPoint; }
    const DPoint& GetDrawPoint() const { return DrawPoint; }
    double GetELExtension() const { return ELExtension; }
    double GetELOffset() const { return ELOffset; }

    // The progressive dimension carries a rebuilt part's layout into its own.
    friend class CQoDimSR;

protected:
    const char* GetProcClassName() const override { return "CQoDimSRPartProc"; }
    const char* GetKindWord() const override { return kDimSRPartWord; }
    int SetSRPartAttr(const DimSRPartAttr& attr);
    int ChangeLeader(int add);
    void CopyPart(const CQoDimSRPart& other);
    // The extension length below which a part cannot be laid out, in the model.
    double MinExtension(const DimInfo& info) const;
    // The height of one text line across the dimension line, in the model.
    double TextLineHeight(CQoDimEntity* text, const DimInfo& info, double angle);
    // A new text, leader or arrow part of this part with the condition bits of its lines.
    void AdoptLine(CQoDimEntity* part);
    // The character-style rule of texts made without a shelf.
    void ApplyLineSpaceRule(CQoDimEntity* text, const DimInfo& info) const;
    // The last valid part of each kind that MoveDrawPoint carries over.
    void FindLayoutParts(CQoDimSRLeader** leader, CQoDimEntity** arrow, CQoDimEntity** text) const;
    // A part of the same figure, setting and angles as this one, for a rebuild.
    void PrepareTemporary(CQoDimSRPart& temp) const;

    DPoint BasePoint{0.0, 0.0};
    DPoint SpecPoint{0.0, 0.0};
    DPoint DrawPoint{0.0, 0.0};
    double DimAngle = 0.0;
    double ExtAngle = 90.0;
    std::int32_t TextOnShelf = 0;
    double ELExtension = 0.0;
    double ELOffset = 0.0;
};

// The progressive dimension's rule for its angle: normalise 0 keeps it, 1 folds it into
// [0, 180).
double qoDimSRNormalizeAngle(double angle, int normalise);
