// The converter side's dimension processes and the entries through which this library
// and the entity processors reach dimensions.
//
// CZuCvDimEntityProc puts the converter kernel's process base in front of the kernel's
// dimension-entity process and forwards the record operations to it; CZuCvDimensionProc
// does the same for the kernel's dimension process. The per-kind processes of the entity
// processors derive from these two. CreateDimTop rebuilds the whole dimension that a
// record belongs to and demotes a dimension node that cannot be read, or that has no
// usable part, to a plain node.
#pragma once

#include <cstdint>

#include "cad/convkernel/entity/zucv_entity_proc.h"

class CQoDimEntity;
class CQoDimension;
class CQoDimEntityProc;
class CQoDtbCtrl;

class CZuCvDimEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimEntityProc)

public:
    CZuCvDimEntityProc();
    ~CZuCvDimEntityProc() override = default;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors, unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip, unsigned long flags) override;
    int Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) override;
    int SetLayNoRecord(CQoDtbRecord* rec, int layer) override;
    int ChangeEasyNode(CQoDtbRecord* rec) override;
    int DtbWrite(CQoDtbRecord* rec) override;
    int DtbUpdate(CQoDtbRecord* rec) override;
    int AskModifyType(CQoDtbRecord* rec, int mode) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    // The parts draw themselves as child records.
    int DrawElem(CQoDtbRecord*, CQoViewCtrl*, int) override { return 0; }
    int GetZuCvDType() override { return 100; }
    int GetEType() override { return 0x1000; }
    const char* GetBaseProcName() const override { return "CQoDimEntityProc"; }

    // The dimension object's own read.
    virtual int ZuCvRead(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo);
    // Drops the record's process entry; 0.
    virtual int ReadExAttr(CQoDtbRecord* rec);
    virtual CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec);
    virtual int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale);
    // The entry stored under this process's class name, null when there is none; a record
    // that is neither a node nor a text is marked as not parametrically editable.
    virtual const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size = nullptr);

    std::uint32_t GetDimAttr(const CQoDtbRecord* rec) const;
    int GetParentRecord(const CQoDtbRecord* rec, CQoDtbRecord* parent) const;
    CString GetParentNodeName(const CQoDtbRecord* rec) const;
    CZuCvDimEntityProc* GetParentProc(const CQoDtbRecord* rec, CQoDtbRecord* parent) const;
    // The figure manager's process of the name GetBaseProcName gives now.
    CQoDimEntityProc* GetDimEntityProc() const;
    CQoDimEntityProc* GetDimensionProc() const;

protected:
    // The kernel's dimension-entity process, not owned.
    CQoDimEntityProc* DimEntityProc = nullptr;
};

class CZuCvDimensionProc : public CZuCvDimEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDimensionProc)

public:
    CZuCvDimensionProc();
    ~CZuCvDimensionProc() override = default;

    int ChangeEasyNode(CQoDtbRecord* rec) override;
    int OnPreFigSave(CQoFig* fig, const char* path) override;
    int AskModifyType(CQoDtbRecord* rec, int mode) override;
    int IsValid(CQoDtbRecord* rec) override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch, double* distance,
                       int* flags) override;
    // The whole top-level dimension inside the window of a window pick.
    int DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint* point, SchHost* sch, double* distance,
                      int* flags) override;
    const char* GetBaseProcName() const override { return "CQoDimensionProc"; }
    int ZoomDimInfo(CQoDtbRecord* rec, DPoint scale, int text) override;
    int ZoomDimChar(CQoDtbRecord* rec, DPoint scale) override;
    int ZoomDimTip(CQoDtbRecord* rec, DPoint scale) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // As the base; a node whose entry lacks the top-level bit is marked as not
    // parametrically editable.
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size = nullptr) override;

    virtual int ZoomDimCharInfo(CQoDimension* dim, DPoint scale);
    virtual int ZoomDimTipArrow(CQoDimension* dim, DPoint scale);

protected:
    // The kernel's dimension process, not owned.
    CQoDimEntityProc* DimensionProc = nullptr;
};

// The dimension object of the top-level dimension node that holds the record, with all its
// parts, owned by the caller; null when there is none. A node that cannot be read or has
// no usable part is released to a plain node.
CQoDimension* CreateDimTop(CQoDtbRecord* rec);
// The object the process makes for the record; null for other processes.
CQoDimEntity* ZuCvCreateDimObject(CQoEntityProc* proc, const CQoDtbRecord* rec);
// The pen, colour and line style of the dimension's visible line parts into attr; 1.
int AdjustDimInfo(CQoDimension* dim, LinAttr* attr);
