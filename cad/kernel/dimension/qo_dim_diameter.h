// CQoDimDiameter: the diameter dimension of a circle or an arc. Its parts are a dimension
// line across the circle through the centre, an optional leader from the circle to the
// text, an optional landing under the text, an optional extension of the dimension line
// beyond the far side, and the text: a diameter prefix (ESC '@') and twice the radius. The
// node keeps the measured arc (Target, an arc record), the point where the text was put and
// three switches; it builds the parts from the target and one or two picked points,
// re-lays them out when the text is dragged, rebuilds them for a new setting and recovers
// its state from the parts after a read. Its block DimDiameterAttr (the setting's text,
// line and number fields) is stored under "CQoDimDiameterProc".
//
// Callers give the node a setting (SetDimInfo) and a target before building. A build that
// fails leaves the node as it was before the call.
#pragma once

#include <memory>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_point.h"

class CQoDimParamText;

inline constexpr char kDimDiameterWord[] = "Diameter";
// The diameter sign of the stroke fonts: an escape followed by '@'.
inline constexpr char kDimDiameterPrefix[] = "\x1B@";

class CQoDimDiameter : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimDiameter)

public:
    CQoDimDiameter();
    explicit CQoDimDiameter(CQoFig* fig);
    CQoDimDiameter(const CQoDimDiameter& other);
    CQoDimDiameter& operator=(const CQoDimDiameter& other);
    ~CQoDimDiameter() override = default;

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
    // -1 when the node has no parts; 0 otherwise (the node marked invalid when its
    // dimension line, text or text line is missing).
    int AfterReadProc() override;

    // 0 for null or a record that is no arc record; 1 with Target replaced.
    int SetTarget(const DtArc* arc);
    int SetTarget(const CQoDtbRecord& rec);
    // 0 for null; the arc copied out when Target is an arc record (out untouched else).
    int GetTarget(DtArc* out) const;
    CDtPoint GetDrawPoint() const { return CDtPoint(DrawPoint); }
    int GetPreFixFlag() const { return PreFixFlag; }
    void SetPreFixFlag(int flag) { PreFixFlag = flag; }
    int IsAddDLExtension() const { return AddDLExtensionFlag; }
    void SetAddDLExtensionFlag(int flag) { AddDLExtensionFlag = flag; }
    int GetDiaLineFlag() const { return DiaLineFlag; }
    void SetDiaLineFlag(int flag) { DiaLineFlag = flag; }

    // The text at p: on the dimension line when p lies inside the circle and the line is
    // shown, else on a leader from the circle to p. scale (when given) becomes the node's
    // paper-to-model scale; param overrides prefix, suffix and value.
    int MakeDimension(const DPoint& p, const DPoint* scale, CQoDimParamText* param);
    // A leader to p and a landing towards p2 that carries the text; with p2 at p only the
    // lines (no landing, no text).
    int MakeDimension(const DPoint& p, const DPoint& p2, const DPoint* scale, CQoDimParamText* param);
    // The text dragged to p.
    int ModifyDimension(const DPoint& p);
    // Rebuilt for a new setting; keepTips 1 carries the arrowheads over. The replaced parts
    // are deleted at the next write or update.
    int ModifyDimension(const DimInfo& info, int keepTips);

    int GetDiameterAttr(DimDiameterAttr* out) const;

protected:
    const char* GetProcClassName() const override { return "CQoDimDiameterProc"; }
    const char* GetKindWord() const override { return kDimDiameterWord; }
    int SetDiameterAttr(const DimDiameterAttr& attr);

    // Each gives 1 when the part is in the list afterwards.
    int MakeDiaLine(const DPoint& p);
    int MakeLeadLine(const DPoint& p);
    int MakeLeadLine2(const DPoint& p);
    int MakeExtDimLine();

private:
    void SetDefaults();
    int CopyDiameter(const CQoDimDiameter& other);
    int BuildOnePoint(const DPoint& p, CQoDimParamText* param);
    int BuildTwoPoint(const DPoint& p, const DPoint& p2, CQoDimParamText* param);
    const char* Prefix() const { return PreFixFlag != 0 ? kDimDiameterPrefix : ""; }

    int DiaLineFlag = 0;
    int AddDLExtensionFlag = 1;
    int PreFixFlag = 1;
    std::unique_ptr<CQoDtbRecord> Target = std::make_unique<CQoDtbRecord>();
    DPoint DrawPoint{0.0, 0.0};
};
