// CQoDimBalloon: the balloon, a leader dimension whose leader line ends in a circle with a
// text centred in it. The circle is no element of its own: it is the end tip (shape 5) of
// the balloon leader (CQoDimBallLeader), drawn with the setting's balloon radius
// (Ballrad). Older leader dimensions kept the circle as a separate part; ImportDimLeader
// turns such a leader into a balloon. Its block is the leader's DimLeaderAttr, stored
// under "CQoDimBalloonProc".
#pragma once

#include "cad/kernel/dimension/qo_dim_leader.h"

inline constexpr char kDimBalloonWord[] = "Balloon";

class CQoDimBalloon : public CQoDimLeader {
    VT_DECLARE_DYNCREATE(CQoDimBalloon)

public:
    CQoDimBalloon();
    explicit CQoDimBalloon(CQoFig* fig);
    CQoDimBalloon(const CQoDimBalloon& other) = default;
    CQoDimBalloon& operator=(const CQoDimBalloon& other) = default;
    ~CQoDimBalloon() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int AfterReadProc() override;

    // A balloon has no separate text point: 0.
    int MakeDimension(CDtPolyLine& leader, const DPoint& textPoint, const char* text,
                      const DPoint* scale) override;
    // Builds the balloon from its leader line and the text in the circle (null: the
    // leader alone); 1 on success.
    virtual int MakeDimension(CDtPolyLine& leader, const char* text, const DPoint* scale);
    // Makes this balloon from a leader dimension that has a circle part; 0 (this balloon
    // unchanged) when the source has none or cannot be converted.
    int ImportDimLeader(CQoDimLeader& source);

protected:
    const char* GetProcClassName() const override { return "CQoDimBalloonProc"; }
    const char* GetKindWord() const override { return kDimBalloonWord; }
    // The balloon leader, reused or made.
    int MakeLeadLine(CDtPolyLine& leader, const DPoint* scale) override;
};
