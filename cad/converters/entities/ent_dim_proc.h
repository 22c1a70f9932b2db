// The dimensions of the converter kernel: the element process and the record sub-entity
// process of each of the eight kinds. A dimension is a node tree whose top record carries
// the kind's kernel attribute under the converter process's name; Resolve hands the same
// bytes to the kernel's process of the kind. Zooms and placement changes scale what the
// attribute keeps in drawing lengths (serial kinds) or the text size (radius, diameter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

// What the processes read and write in the stored attributes.
static_assert(sizeof(DimLSerialAttr) == 130 && offsetof(DimLSerialAttr, TextGapL) == 84 &&
              offsetof(DimLSerialAttr, DLOffset) == 116);
static_assert(sizeof(DimRadiusAttr) == 86 && sizeof(DimDiameterAttr) == 86 &&
              offsetof(DimSettingsHead, CharInfo) == 12 && offsetof(DimSettingsHead, StyleNo) == 68);
static_assert(sizeof(DimLeaderAttr) == 94 && sizeof(DimArcLenAttr) == 58);

// One kind of dimension: its names, codes and attribute size.
struct EntDimKind {
    const char* Proc;      // the converter element process
    const char* Sub;       // its record sub-entity process
    const char* Property;  // its property process ("" for none)
    const char* Check;     // its standard-check process
    const char* Kernel;    // the kernel's process of the kind
    unsigned short Name;   // text id
    int DType;
    std::uint32_t Bytes;   // attribute size
};

// The element process of every kind: what the eight share.
class CZuCvDimKindEntityProc : public CZuCvDimensionProc {
public:
    // The kind of the process.
    virtual const EntDimKind& Kind() const = 0;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors, unsigned long flags) override;
    int ChangeEasyNode(CQoDtbRecord* rec) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord* rec) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord* rec) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord* rec) const override;
    int GetZuCvDType() override { return Kind().DType; }
    int GetEType() override { return 0x1000; }
    const char* GetBaseProcName() const override { return Kind().Kernel; }
    int ChangeZoomLook(CQoDtbRecord* rec, DPoint scale) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;

protected:
    // The kind's own pieces of the shared slots.
    virtual int ZoomAttr(CQoDtbRecord*, const DPoint&, unsigned long) { return 0; }
    virtual bool ZoomsInfo() const { return false; }
    virtual CQoDimEntity* NewRecord(CQoFig* fig) const = 0;
    virtual CQoDimension* NewKernel() const = 0;
};

// Kinds whose attribute keeps five drawing lengths.
class CZuCvDimSerialKindEntityProc : public CZuCvDimKindEntityProc {
protected:
    int ZoomAttr(CQoDtbRecord* rec, const DPoint& factors, unsigned long flags) override;
    bool ZoomsInfo() const override { return true; }
};

// Kinds whose attribute keeps the text's character information.
class CZuCvDimTextKindEntityProc : public CZuCvDimKindEntityProc {
protected:
    int ZoomAttr(CQoDtbRecord* rec, const DPoint& factors, unsigned long flags) override;
};

// The members every kind declares: its run-time class, its kind row and its objects.
#define ENT_DIM_KIND_MEMBERS(cls)                                 \
    VT_DECLARE_DYNCREATE(cls)                                     \
                                                                  \
public:                                                           \
    const EntDimKind& Kind() const override;                      \
                                                                  \
protected:                                                        \
    CQoDimEntity* NewRecord(CQoFig* fig) const override;          \
    CQoDimension* NewKernel() const override;

class CZuCvDimLSerialEntityProc : public CZuCvDimSerialKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimLSerialEntityProc)

public:
    // Also re-opens the open node of the record's father (placement flag byte 0).
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode, CQoElemMask* mask, DRect* rect) override;
    int GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) override;
    // The kind record's own read; 0 for an object of another class.
    int ZuCvRead(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
};

class CZuCvDimASerialEntityProc : public CZuCvDimSerialKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimASerialEntityProc)

public:
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode, CQoElemMask* mask, DRect* rect) override;
    int ZuCvRead(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
};

class CZuCvDimRadiusEntityProc : public CZuCvDimTextKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimRadiusEntityProc)

public:
    int GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) override;
};

class CZuCvDimDiameterEntityProc : public CZuCvDimTextKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimDiameterEntityProc)

public:
    int GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) override;
};

class CZuCvDimLeaderEntityProc : public CZuCvDimKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimLeaderEntityProc)
};

class CZuCvDimBalloonEntityProc : public CZuCvDimKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimBalloonEntityProc)
};

class CZuCvDimALSerialEntityProc : public CZuCvDimSerialKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimALSerialEntityProc)

public:
    int GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) override;
};

// The arc-length dimension: no sub-entity nor property companion of its own, and its
// zoom look is the base's.
class CZuCvDimArcLenEntityProc : public CZuCvDimKindEntityProc {
    ENT_DIM_KIND_MEMBERS(CZuCvDimArcLenEntityProc)

public:
    int ChangeZoomLook(CQoDtbRecord* rec, DPoint scale) override { return CZuCvEntityProc::ChangeZoomLook(rec, scale); }
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override { return nullptr; }
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override { return nullptr; }
    // The first word of the record's arc-length block; -1 without one.
    int GetDataVersion(CQoDtbRecord* rec) override;
};

#undef ENT_DIM_KIND_MEMBERS

// The record sub-entity processes. Pens go through each body's text and visible lines.
class CZuCvDimKindSubEntityProc : public CCarrowbySubEntityProc {
public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};

// Serial kinds: a placement change scales the five lengths by the X scales' ratio.
class CZuCvDimSerialKindSubEntityProc : public CZuCvDimKindSubEntityProc {
public:
    int ChangeArrangeParam(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to,
                           unsigned long flags) override;
    int ZuCvMoveLook(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to) override;

protected:
    virtual const char* ProcName() const = 0;
};

// Radius and diameter: a placement change with flag bit 0 scales the text.
class CZuCvDimTextKindSubEntityProc : public CZuCvDimKindSubEntityProc {
public:
    int ChangeArrangeParam(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to,
                           unsigned long flags) override;

protected:
    virtual const char* ProcName() const = 0;
};

class CZuCvDimLSerialSubEntityProc : public CZuCvDimSerialKindSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimLSerialSubEntityProc)

protected:
    const char* ProcName() const override { return "CZuCvDimLSerialEntityProc"; }
};
class CZuCvDimASerialSubEntityProc : public CZuCvDimSerialKindSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimASerialSubEntityProc)

protected:
    const char* ProcName() const override { return "CZuCvDimASerialEntityProc"; }
};
class CZuCvDimALSerialSubEntityProc : public CZuCvDimSerialKindSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimALSerialSubEntityProc)

protected:
    const char* ProcName() const override { return "CZuCvDimALSerialEntityProc"; }
};
class CZuCvDimSubRadiusEntityProc : public CZuCvDimTextKindSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimSubRadiusEntityProc)

protected:
    const char* ProcName() const override { return "CZuCvDimRadiusEntityProc"; }
};
class CZuCvDimDiameterSubEntityProc : public CZuCvDimTextKindSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimDiameterSubEntityProc)

protected:
    const char* ProcName() const override { return "CZuCvDimDiameterEntityProc"; }
};

class CZuCvDimLeaderSubEntityProc : public CZuCvDimKindSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimLeaderSubEntityProc)
};
class CZuCvDimBalloonSubEntityProc : public CZuCvDimKindSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimBalloonSubEntityProc)
};
// The arc-length dimension's keeps the base's behaviour.
class CZuCvDimArcLenSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimArcLenSubEntityProc)
};

// The bodies of a dimension in list order: its sub-dimensions when it is serial, else
// the dimension itself.
std::vector<CQoDimension*> EntDimBodies(CQoDimension* dim);

// The kernel reads the parts of a dimension through their processes; parts in converter
// form name converter processes, which make their objects here. Set while the library
// is attached.
CQoDimEntity* EntMakeDimPart(CQoEntityProc* proc, const CQoDtbRecord* rec);
