// CQoDimRadius: the radius dimension of a circle or an arc. Its parts are a radius line
// from the centre to the circle, an optional leader from the circle to the text, an
// optional landing under the text, an optional jogged leader for large radii (a polyline
// of four points that carries the text) and the text "R" followed by the radius. It is
// built, re-laid out, rebuilt and recovered like the diameter dimension and shares its
// leader, landing and text builders. Its block DimRadiusAttr (the layout of the diameter's)
// is stored under "CQoDimRadiusProc" as version 30, or 31 with a jogged leader.
//
// Callers give the node a setting (SetDimInfo) and a target before building. A build that
// fails leaves the node as it was before the call.
#pragma once

#include <memory>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_point.h"

class CQoDimParamText;

inline constexpr char kDimRadiusWord[] = "Radius";
inline constexpr char kDimRadiusPrefix[] = "R";

class CQoDimRadius : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimRadius)

public:
    CQoDimRadius();
    explicit CQoDimRadius(CQoFig* fig);
    CQoDimRadius(const CQoDimRadius& other);
    CQoDimRadius& operator=(const CQoDimRadius& other);
    ~CQoDimRadius() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    // Each fails (0) when Target holds no arc.
    int Move(double dx, double dy) override;
    int Rotate(const DPoint& centre, double angle) override;
    int Mirror(const DPoint& p1, const DPoint& p2) override;
    int Zoom(const DPoint& base, double sx, double sy) override;
    using CQoDimension::Zoom;
    // -1 when the node has no parts; 0 otherwise (the node marked invalid when its radius
    // line or text line is missing).
    int AfterReadProc() override;

    int SetTarget(const DtArc* arc);
    int SetTarget(const CQoDtbRecord& rec);
    int GetTarget(DtArc* out) const;
    CDtPoint GetDrawPoint() const { return CDtPoint(DrawPoint); }
    int GetRadLineFlag() const { return RadLineFlag; }
    void SetRadLineFlag(int flag) { RadLineFlag = flag; }
    int GetRadLineTipFlag() const { return RadLineTipFlag; }
    void SetRadLineTipFlag(int flag) { RadLineTipFlag = flag; }

    // The text at p: on the radius line when p lies on it and the line is shown, else on a
    // leader from the circle to p.
    int MakeDimension(const DPoint& p, const DPoint* scale, CQoDimParamText* param);
    // A leader to p and a landing towards p2 that carries the text; with p2 at p only the
    // lines.
    int MakeDimension(const DPoint& p, const DPoint& p2, const DPoint* scale, CQoDimParamText* param);
    // A jogged leader from the circle through p (inside the circle), p2 and p3; the radius
    // line is hidden and the text sits centred between the circle and p.
    int MakeDimension(const DPoint& p, const DPoint& p2, const DPoint& p3, const DPoint* scale,
                      CQoDimParamText* param);
    // The text dragged to p; 0 for a text on a jogged leader.
    int ModifyDimension(const DPoint& p);
    int ModifyDimension(const DimInfo& info, int keepTips);

    // Version 31 when a valid jogged leader exists.
    int GetRadiusAttr(DimRadiusAttr* out) const;

protected:
    const char* GetProcClassName() const override { return "CQoDimRadiusProc"; }
    const char* GetKindWord() const override { return kDimRadiusWord; }
    int SetRadiusAttr(const DimRadiusAttr& attr);

    int MakeRadLine(const DPoint& p);
    int MakeLeadLine(const DPoint& p);
    int MakeLeadLine2(const DPoint& p);

private:
    void SetDefaults();
    int CopyRadius(const CQoDimRadius& other);
    int BuildOnePoint(const DPoint& p, CQoDimParamText* param);
    int BuildTwoPoint(const DPoint& p, const DPoint& p2, CQoDimParamText* param);
    int BuildJogged(const DPoint& p, const DPoint& p2, const DPoint& p3, CQoDimParamText* param);
    int HasJog() const;

    int RadLineFlag = 0;
    int RadLineTipFlag = 0;
    std::unique_ptr<CQoDtbRecord> Target = std::make_unique<CQoDtbRecord>();
    DPoint DrawPoint{0.0, 0.0};
};
