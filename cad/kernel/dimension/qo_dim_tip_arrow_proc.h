// CQoDimTipArrowProc: the process of dimension parts that carry line-end shapes
// (CQoDimTipArrow). Each tip may be turned round (direction 2), scaled, or given a fixed
// size in paper units; the process keeps sizes and scales consistent on every read, draws
// the record with them, and explodes special tips into plain geometry.
//
// CQoDimBallLeaderProc: the same for balloon leaders (a polyline whose end tip is the
// balloon circle), with picking on the balloon circle and the balloon in the extent.
//
// Reversed tips are drawn and exploded with 0x40 added to the record's tip code for the
// duration of the operation; the stored codes never change.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

struct MarkData;

class CQoDimTipArrowProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimTipArrowProc)

public:
    using CQoDimEntityProc::GetExAttr;
    using CQoDimEntityProc::SetExAttr;

    static constexpr std::uint32_t kBlockVersion = 20;
    static constexpr int kReversed = 0x40;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                int targetDtb) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override;
    // A tip of a scale other than 1, or turned round, built by GetTipData with its scale
    // (and turned with kReversed); -1 for any other.
    int GetTipShape(CQoDtbRecord* rec, int shape, int end, const DPoint* p, double angle,
                    MarkData* out) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Lookup only: arrowheads stay parametrically editable.
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // The block with defaults filled in: 0 without a block, 1 with the head only when it
    // is invalid, 1 for version 20 (scales made to match fixed sizes) and for version 10
    // (defaults), 0 for any other version.
    virtual int GetExAttr(CQoDtbRecord* rec, DimTipArrowAttr* out) const;
    // A direction above 2 leaves that tip alone. 0 without a block (then marked invalid)
    // or with an invalid one, else the result of storing.
    virtual int SetDirect(CQoDtbRecord* rec, int start, int end);
    // A positive scale replaces that tip's scale; fixed sizes follow.
    virtual int SetScale(CQoDtbRecord* rec, double start, double end);
    // A non-zero size fixes that tip's size; scales follow.
    virtual int SetSize(CQoDtbRecord* rec, double start, double end);
    virtual int SetExAttr(CQoDtbRecord* rec, const DimTipArrowAttr& attr);

    // The shape of one tip, sized by the tip table times scale; the builder's result.
    static int GetTipData(const CQoFig* fig, int code, int end, double x, double y, double angle,
                          double scale, MarkData* out);
    // Fixed sizes from scales, and scales from fixed sizes, by the tip table's base sizes.
    static void ScaleToSize(const CQoDtbRecord* rec, DimTipArrowAttr* attr);
    static void SizeToScale(const CQoDtbRecord* rec, DimTipArrowAttr* attr);
    // Draws a line, arc, ellipse or polyline record with its tip scales, reversed tips
    // turned round meanwhile; 0 for other kinds.
    static int DrawWithTips(CQoViewCtrl* view, CQoDtbRecord* rec, int colour, double scales[2],
                            int reverseStart, int reverseEnd);

protected:
    // The block of a setter: 1 when it is there and valid; a missing one marks the record.
    int ReadEditable(CQoDtbRecord* rec, DimTipArrowAttr* a);
    // Fixed sizes follow a zoom that scales shapes; then the base zoom.
    int ZoomTipSizes(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                     unsigned long flags, int balloonEnd);
    // The explode of Resolve; balloon leaders stop their polyline at the balloon.
    int ResolveTips(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                    int targetDtb, int balloon);
    // A block of version 10 or lower stored again as version 20 (*out); 1 when rewritten.
    int TranslateBlock(CQoDtbRecord* rec, DimTipArrowAttr* out) const;
};

class CQoDimBallLeaderProc : public CQoDimTipArrowProc {
    VT_DECLARE_DYNCREATE(CQoDimBallLeaderProc)

public:
    using CQoDimTipArrowProc::GetExAttr;
    using CQoDimTipArrowProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    // Keeps the record's end tip (the balloon).
    int SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                int targetDtb) override;
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode, CQoElemMask* mask,
                   DRect* out) override;
    // A hit on the balloon circle (within the larger pick distance); not at its centre.
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    int SetScale(CQoDtbRecord* rec, double start, double end) override;

    // The x scale of the placement that shows the part holding the record: the arrange of
    // another node of the same name in "STANDARD DTB", when the record's topmost father is
    // a symbol or figure node; 0 when there is none.
    static double PlacedScale(const CQoDtbRecord* rec);
    // The balloon's radius in paper units: end scale times the table's circle size.
    static double BalloonRadius(const CQoDtbRecord* rec, const DimTipArrowAttr& attr);
};
