// CQoDimTipArrow: a dimension line, dimension-line extension or leader that carries
// line-end shapes (arrowheads, dots, slashes and the other shapes of the figure's tip
// table) at its ends. For each end it keeps a drawing direction (2 draws the tip turned
// round), a scale and an optional fixed size in paper units, and draws the line with them.
// Its block DimTipArrowAttr is stored under "CQoDimTipArrowProc".
//
// CQoDimBallLeader: the leader of a balloon, a polyline whose end tip is the balloon
// circle; its block is the same, under "CQoDimBallLeaderProc".
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity.h"

class CQoTipInfoCtrl;

class CQoDimTipArrow : public CQoDimEntity {
    VT_DECLARE_DYNCREATE(CQoDimTipArrow)

public:
    // The default scale or size that new arrowheads take, process-wide: with bit 0 of
    // m_dwStaticFlags both scales become m_dDefSize, otherwise with bit 1 both ends get the
    // fixed size m_dDefSize. The dimension-setting object writes them.
    static unsigned long m_dwStaticFlags;
    static double m_dDefSize;

    static constexpr std::uint32_t kFixedStart = 0x1;
    static constexpr std::uint32_t kFixedEnd = 0x2;

    CQoDimTipArrow();
    explicit CQoDimTipArrow(CQoFig* fig);
    CQoDimTipArrow(const CQoDimTipArrow& other);
    CQoDimTipArrow& operator=(const CQoDimTipArrow& other);
    ~CQoDimTipArrow() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    // 0 without a view or without tip codes; 1 without drawing when hidden or to be deleted.
    int Draw(CQoViewCtrl* view) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    // fixed non-zero drops the fixed size of that end; otherwise an end whose fixed size
    // is on follows the scale with its size.
    virtual int SetScaleTip(double s, double e, int fixed);
    virtual int SetScaleTips(double scale, int fixed);
    virtual int SetScaleTipe(double scale, int fixed);
    // keep non-zero leaves the fixed-size bit of that end on.
    virtual int SetSizeTip(double s, double e, int keep);
    virtual int SetSizeTips(double size, int keep);
    virtual int SetSizeTipe(double size, int keep);
    // mode 0 multiplies both scales by scale, 1 sets both; 0 for a zero scale, else 1.
    int SetScaleTipAll(double scale, int mode) override;

    // Directions 0 to 2 are taken, others ignored.
    void SetDirectTip(int s, int e);
    void SetDirectTips(int direction);
    void SetDirectTipe(int direction);
    int GetDirectTips() const { return DirectTips; }
    int GetDirectTipe() const { return DirectTipe; }
    // The role becomes dimension line (or dimension-line extension), the side bits kept.
    void AddDimAttrDIM();
    void AddDimAttrEXTDLINE();
    unsigned long GetFlags() const { return SizeFlags; }
    void SetFlags(unsigned long flags) { SizeFlags = static_cast<std::uint32_t>(flags); }
    double GetSizeTips() const { return SizeTips; }
    double GetSizeTipe() const { return SizeTipe; }
    // The effective scales: a fixed size over the tip's base size when the size rules.
    double GetScaleTips() const;
    double GetScaleTipe() const;

    int GetTipArrowAttr(DimTipArrowAttr* out) const;
    int SetTipArrowAttr(const DimTipArrowAttr& attr);

    // The base size of a tip: the arrow length of the table for the arrow-like shapes
    // (kind -1), the circle size for every other code; 0 without a table.
    static double BaseTipSize(const CQoTipInfoCtrl* tips, int code);

protected:
    const char* GetProcClassName() const override { return "CQoDimTipArrowProc"; }
    // The figure's tip table, null when no figure is reachable.
    const CQoTipInfoCtrl* TipTable() const;
    void SetDefaults();

    std::int32_t DirectTips = 1;
    std::int32_t DirectTipe = 1;
    double ScaleTips = 1.0;
    double ScaleTipe = 1.0;
    std::uint32_t SizeFlags = 0;
    double SizeTips = 0.0;
    double SizeTipe = 0.0;

private:
    int SetScaleOne(int end, double scale, int fixed);
    int SetSizeOne(int end, double size, int keep);
    double GetScaleOne(int end) const;
};

class CQoDimBallLeader : public CQoDimTipArrow {
    VT_DECLARE_DYNCREATE(CQoDimBallLeader)

public:
    CQoDimBallLeader();
    explicit CQoDimBallLeader(CQoFig* fig);
    CQoDimBallLeader(const CQoDimBallLeader& other) = default;
    CQoDimBallLeader& operator=(const CQoDimBallLeader& other) = default;
    ~CQoDimBallLeader() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    // The bubble's size follows its scale through the tip table (shape 5 when none).
    int SetScaleTipe(double scale, int fixed) override;
    // Fixes the bubble's size; the scale follows it.
    int SetSizeTipe(double size, int keep) override;
    // Scales the arrowhead only: the bubble keeps its size.
    int SetScaleTipAll(double scale, int mode) override;

protected:
    const char* GetProcClassName() const override { return "CQoDimBallLeaderProc"; }
    void SetBalloonDefaults();
};
