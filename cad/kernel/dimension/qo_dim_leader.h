// CQoDimLeader: the leader dimension, a polyline leader that starts with an arrowhead at the
// thing it points to and ends under a note text. Its parts are the leader line (a
// CQoDimTipArrow polyline that carries the text), the text and an optional extension line
// at the leader's first segment. The text runs along a horizontal line, or a vertical one
// when it stands well above or below the leader's end; the last leg is lengthened to the
// text's width. Its block DimLeaderAttr is stored under "CQoDimLeaderProc". The balloon
// (CQoDimBalloon) is a leader whose leader line ends in a circle.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CDtPolyLine;

inline constexpr char kDimLeaderWord[] = "Leader";

class CQoDimLeader : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimLeader)

public:
    CQoDimLeader();
    explicit CQoDimLeader(CQoFig* fig);
    CQoDimLeader(const CQoDimLeader& other);
    CQoDimLeader& operator=(const CQoDimLeader& other);
    ~CQoDimLeader() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    // The block under the node's own process name (the balloon's under its own).
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Move(double dx, double dy) override;
    int Rotate(const DPoint& centre, double angle) override;
    int Mirror(const DPoint& p1, const DPoint& p2) override;
    int Zoom(const DPoint& base, double sx, double sy) override;
    using CQoDimension::Zoom;
    int AfterReadProc() override;

    // Builds every part from the leader's vertices, the text point and the text (null:
    // the leader line alone); 1 on success.
    virtual int MakeDimension(CDtPolyLine& leader, const DPoint& textPoint, const char* text,
                              const DPoint* scale);
    // An extension line at the leader's first segment, through point; rebuilt when there is
    // one. 1 on success.
    virtual int AddExtLine(const DPoint& point);
    // Creates or refreshes the leader line; 0 for a leader without points.
    virtual int MakeLeadLine(CDtPolyLine& leader, const DPoint* scale);

    int GetLeaderAttr(DimLeaderAttr* out) const;
    int SetLeaderAttr(const DimLeaderAttr& attr);
    int IsBalloon() const { return static_cast<int>(Balloon); }

protected:
    const char* GetProcClassName() const override { return "CQoDimLeaderProc"; }
    const char* GetKindWord() const override { return kDimLeaderWord; }
    // The leader line (the part that carries the text) when it is a T; a part of another
    // class there is dropped and a new T made (*fresh set).
    template <class T>
    T* LeadLinePart(bool* fresh);
    // Gives the leader line its vertices, its arrowhead and its condition bits, appending a
    // fresh one; 0 when that fails.
    int PlaceLeadLine(CQoDimEntity* line, bool fresh, CDtPolyLine& leader, int tips);

    std::uint32_t Balloon = 0;
};

template <class T>
T* CQoDimLeader::LeadLinePart(bool* fresh) {
    CQoDimEntity* found = GetEntHead(DIMATTR_TEXTLINE | DIMATTR_LEADER, 0);
    T* line = dynamic_cast<T*>(found);
    if (found != nullptr && line == nullptr) delete RemoveEnt(FindEnt(found, nullptr));
    *fresh = line == nullptr;
    if (*fresh) {
        line = new T(Fig);
        line->SetParent(this);
    }
    return line;
}
