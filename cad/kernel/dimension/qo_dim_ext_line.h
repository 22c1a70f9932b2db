// CQoDimExtLine: an extension line, drawn from the measured object to a little beyond the
// dimension line or arc. It remembers what it was drawn from (a point, or a line of the
// measured geometry) and where it meets the dimension line, and rebuilds itself from them
// with the setting's gap (ELOffset) and overshoot (ELExtension), both paper lengths. Its
// block DimExtLineAttr is stored under "CQoDimExtLineProc".
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/elem/dt_elem.h"

class CQoDimExtLine : public CQoDimEntity {
    VT_DECLARE_DYNCREATE(CQoDimExtLine)

public:
    static constexpr std::uint32_t kBlockVersion = 20;

    CQoDimExtLine();
    explicit CQoDimExtLine(CQoFig* fig);
    CQoDimExtLine(const CQoDimExtLine& other);
    CQoDimExtLine& operator=(const CQoDimExtLine& other);
    ~CQoDimExtLine() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    // The setting's line attribute without line-end shapes.
    int ApplyDimInfo() override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    double GetDimAngle() const { return DimAngle; }
    void SetDimAngle(double angle) { DimAngle = angle; }
    double GetExtAngle() const { return ExtAngle; }
    void SetExtAngle(double angle) { ExtAngle = angle; }
    int GetBaseKind() const { return BaseKind; }
    const DPoint& GetDimPoint() const { return DimPoint; }
    // The measured point; for a line base its end nearer to the extension line (DimPoint
    // while the extension line has no length).
    DPoint GetBasePoint() const;
    DtElement GetBaseElem() const;

    // Builds the line against a dimension line or arc; offset and extension are paper
    // lengths, scale (null: 1, 1) the paper scale. 1, or 0 when no line can be built.
    int MakeExtLine(const DPoint& base, const DtLine& dimLine, double offset, double extension,
                    const DPoint* scale);
    int MakeExtLine(const DtLine& base, const DtLine& dimLine, double offset, double extension,
                    const DPoint* scale);
    int MakeExtLine(const DPoint& base, const DtArc& dimArc, double offset, double extension,
                    const DPoint* scale);
    int MakeExtLine(const DtLine& base, const DtArc& dimArc, double offset, double extension,
                    const DPoint* scale);

    int GetExtLineAttr(DimExtLineAttr* out) const;
    int SetExtLineAttr(const DimExtLineAttr& attr);

    // The model vector of a paper length d along direction phi (degrees).
    static DPoint PaperVector(double phi, double d, const DPoint& scale);

protected:
    const char* GetProcClassName() const override { return "CQoDimExtLineProc"; }

private:
    void SetDefaults();
    // The side bits of the result (both together are dropped).
    unsigned long SideBits();
    int BuildAgainstLine(const DtLine& dimLine, double offset, double extension, const DPoint& scale);
    int BuildAgainstArc(const DtArc& dimArc, double offset, double extension, const DPoint& scale);
    int Finish(const DtLine& line, unsigned long sides);

    std::int32_t BaseKind = 0;
    DPoint BasePoint{};
    DtLine BaseLine{};
    DPoint DimPoint{};
    double DimAngle = 0.0;
    double ExtAngle = 90.0;
};
