// The parts of a dimension: extension lines, dimension lines, the dimension text and the
// tip arrows, each a record of its own. Their one behaviour of substance is the automatic
// dimension text: when a stretch or a zoom changes the length that a dimension measures,
// the number in its text becomes the new length, the words around it kept.
#pragma once

#include "cad/converters/records/zucv_dim_proc.h"

class CZuCvDimExtLineEntityProc : public CZuCvDimEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimExtLineEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int GetZuCvDType() override { return 130; }
    int GetEType() override { return 0x1000; }
    const char* GetBaseProcName() const override { return "CQoDimExtLineProc"; }
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
};

class CZuCvDimLineEntityProc : public CZuCvDimensionProc {
    VT_DECLARE_DYNCREATE(CZuCvDimLineEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int GetZuCvDType() override { return 130; }
    int GetEType() override { return 0x1000; }
    const char* GetBaseProcName() const override { return "CQoDimLineProc"; }
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // The lengths of the last zoom move, taken (and removed) from the tip arrow below the
    // dimension line, or from an arc-length node itself; 0 when none holds them.
    int GetDimLength(CQoDtbRecord* rec, double* after, double* before) override;
};

class CZuCvDimTextEntityProc : public CZuCvDimEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimTextEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int GetZuCvDType() override { return 100; }
    int GetEType() override { return 0x1000; }
    const char* GetBaseProcName() const override { return "CQoDimTextProc"; }
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // The text's number becomes the new length in the dimension's number format; the
    // record is not written here. Without lengths the dimension line's last zoom counts.
    int AutoDimText(CQoDtbRecord* rec, const _DimTipArrowTmpData* lengths) override;
};

class CZuCvDimTipArrowEntityProc : public CZuCvDimEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimTipArrowEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int GetZuCvDType() override { return 100; }
    int GetEType() override { return 0x1000; }
    const char* GetBaseProcName() const override { return "CQoDimTipArrowProc"; }
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // The kernel's stretch of the arrow; with flag bit 1 (and the arrow's own bit 3
    // clear) the dimension text of the arrow's chain follows the new length.
    int ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode, unsigned long flags) override;
};

// The sub-entity processes that part records name; the base behaviour serves them.
#define ENT_DIM_PART_SUB(cls)                         \
    class cls : public CCarrowbySubEntityProc {       \
        VT_DECLARE_DYNCREATE(cls)                     \
    };
ENT_DIM_PART_SUB(CZuCvDimArcSubEntityProc)
ENT_DIM_PART_SUB(CZuCvDimArcTextSubEntityProc)
ENT_DIM_PART_SUB(CZuCvDimBallLeaderSubEntityProc)
ENT_DIM_PART_SUB(CZuCvDimExtLineSubEntityProc)
ENT_DIM_PART_SUB(CZuCvDimLineSubEntityProc)
ENT_DIM_PART_SUB(CZuCvDimSubEntityProc)
ENT_DIM_PART_SUB(CZuCvDimTextSubEntityProc)
ENT_DIM_PART_SUB(CZuCvDimTipArrowSubEntityProc)
#undef ENT_DIM_PART_SUB
