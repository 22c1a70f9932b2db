// The property rows of dimensions: the line attributes of the dimension lines and their
// tips, the character settings of the dimension text, and the dimension information
// (projections, narrow-part handling, digits, unit, angle form, arc mark, separator). An
// edit of the information rebuilds the dimension, and only when a value changed.
#pragma once

#include "cad/convkernel/entity/zucv_property_entity_proc.h"

class CQoDimension;
class CQoDimTipArrowProc;
struct DimInfo;

class CZuCvDimPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimPropertyEntityProc)

public:
    // The base rows and the contour rows; the kinds add theirs.
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;

    virtual void AddDimInfoItems(CQoDtbRecord*, CZuCvEntityBlock*) {}
    virtual void SetDimInfoRecord(CQoDtbRecord*, CZuCvEntityBlock*) {}
    virtual void AddDimCharItems(CQoDtbRecord*, CZuCvEntityBlock*) {}
    virtual void SetDimCharRecord(CQoDtbRecord*, CZuCvEntityBlock*) {}
    virtual int ModifyDimInfo(CQoDimension*, const DimInfo*) { return 0; }
    // The style's tip kinds into a line's ends that have tips; 0 when nothing was taken.
    virtual int ApplyCPETipStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    // The style's tip scales into a tip arrow's attribute; 0 when nothing applies.
    virtual int ApplyCPETipScale(CQoDimTipArrowProc* proc, CQoDtbRecord* rec, CZuCvCPEStyle* style);

protected:
    // The kind's code (102 to 108; 0 for the bases) and whether it has sub-dimensions.
    virtual int KindCode() const { return 0; }
    bool IsPlural() const { const int k = KindCode(); return k == 102 || k == 103 || k == 108; }
    bool HasInfoItems() const { const int k = KindCode(); return k != 0 && k != 106 && k != 107; }

    // The kinds' DoProperty and ModifyRecord.
    int DoKindProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    int ModifyKindRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block);

    void AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void AddKindInfoItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    void SetKindInfoRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    void AddKindCharItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    void SetKindCharRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    // The tip part of a common style collected from, and the style applied to, the whole
    // dimension.
    int GetKindCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int ApplyKindCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style);
};

class CZuCvDimSinglPropertyEntityProc : public CZuCvDimPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimSinglPropertyEntityProc)
};

class CZuCvDimPluralPropertyEntityProc : public CZuCvDimPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimPluralPropertyEntityProc)
};

#define ENT_DIM_PROPERTY(cls, base, code)                                                                  \
    class cls : public base {                                                                              \
        VT_DECLARE_DYNCREATE(cls)                                                                          \
                                                                                                           \
    public:                                                                                                \
        int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override { return DoKindProperty(rec, block); } \
        int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override {                            \
            return ModifyKindRecord(rec, block);                                                           \
        }                                                                                                  \
        void AddDimInfoItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override { AddKindInfoItems(rec, block); } \
        void SetDimInfoRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override { SetKindInfoRecord(rec, block); } \
        void AddDimCharItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override { AddKindCharItems(rec, block); } \
        void SetDimCharRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override { SetKindCharRecord(rec, block); } \
        int ModifyDimInfo(CQoDimension* dim, const DimInfo* info) override;                               \
        int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override { return GetKindCPEStyle(rec, style); } \
        int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override { return ApplyKindCPEStyle(rec, style); } \
                                                                                                           \
    protected:                                                                                             \
        int KindCode() const override { return code; }                                                     \
    };
ENT_DIM_PROPERTY(CZuCvDimLSerialPropertyEntityProc, CZuCvDimPluralPropertyEntityProc, 102)
ENT_DIM_PROPERTY(CZuCvDimASerialPropertyEntityProc, CZuCvDimPluralPropertyEntityProc, 103)
ENT_DIM_PROPERTY(CZuCvDimALSerialPropertyEntityProc, CZuCvDimPluralPropertyEntityProc, 108)
ENT_DIM_PROPERTY(CZuCvDimRadiusPropertyEntityProc, CZuCvDimSinglPropertyEntityProc, 104)
ENT_DIM_PROPERTY(CZuCvDimDiameterPropertyEntityProc, CZuCvDimSinglPropertyEntityProc, 105)
ENT_DIM_PROPERTY(CZuCvDimLeaderPropertyEntityProc, CZuCvDimSinglPropertyEntityProc, 106)
ENT_DIM_PROPERTY(CZuCvDimBalloonPropertyEntityProc, CZuCvDimSinglPropertyEntityProc, 107)
#undef ENT_DIM_PROPERTY

// The unknown dimension: its name row only, a layer of its own never.
class CZuCvDimUnknownPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimUnknownPropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
};
