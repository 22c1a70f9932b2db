// CZuCvEntityProc: the base of every converter-kernel entity process. It extends the
// kernel's entity process with the converter kernel's operations and gives each a
// default, so a derived process overrides only what its data type needs. It keeps no
// data: one instance per class serves every record.
//
// CZuCvSubEntityProc, CCarrowbySubEntityProc and CZuCvPropertyEntityProc are the bases of
// the companion processes; here they carry their base answers.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "platform/mfc/mfc_string.h"

class CQoConverter;
class CQoWorkDtb;
class CUIntArray;
class CZuCvRecord;
class CCarrowbySubEntityProc;
struct ArrangeParam;
class CZuCvPropertyEntityProc;
class CZuCvCustomStdCheckEntityProc;
class CZuCvCPEStyle;
class CStringArray;
class CPtrArray;
struct _ZuNumStrFormat;
struct _DimTipArrowTmpData;

// The line-end sizes of a record: start arrow length, start circle size, end arrow
// length, end circle size, arrow half-angle in degrees. Readers preset the defaults.
struct _ZuCvTipInfo {
    double StartArrow;
    double StartCircle;
    double EndArrow;
    double EndCircle;
    double ArrowAngle;
};
inline constexpr _ZuCvTipInfo kZuCvTipInfoDefault{3.04, 3.04, 3.04, 3.04, 9.46};

struct __attribute__((packed)) ZuCvPntAttr {
    PntAttr Attr;
    std::uint16_t FillNo;
    std::int32_t FillElem;
};

struct __attribute__((packed)) ZuCvLinAttr {
    LinAttr Attr;
    _ZuCvTipInfo TipInfo;
    std::int32_t FillElem;
};
static_assert(sizeof(_ZuCvTipInfo) == 40 && sizeof(ZuCvPntAttr) == 10 && sizeof(ZuCvLinAttr) == 52);

// A figure description handed to GetExplanation; its layout belongs to the processes
// that override it.
struct ZuCvExpFigure {
    std::uint8_t Data[64];
};

class CZuCvEntityProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvEntityProc)

public:
    CZuCvEntityProc() = default;
    ~CZuCvEntityProc() override = default;

    // The kernel's overrides.
    // The kernel's zoom; a zoom that scales sizes (flag 1 without 0x1000) scales the
    // line-end sizes with it.
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* scale, unsigned long flags) override;
    int DtbWrite(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbWrite(rec); }
    int DtbUpdate(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbUpdate(rec); }
    int DtbDelete(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbDelete(rec); }
    int OnPreFigConvert(CQoFig* fig, CQoConverter* converter, const char* path) override;
    // Converting through a converter resolves the record under its base arrange parameter
    // into its own database.
    void OnFigConvert(CQoDtbRecord* rec, CQoConverter* converter, const char* path) override;
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) override { return 0; }

    // The converter kernel's operations and their defaults.
    virtual int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure a, ZuCvExpFigure b, int i, int j, int k,
                               CString* text) const;
    virtual int GetDataVersion(CQoDtbRecord*) { return 10001; }
    virtual int DrawSignAttr(CQoDtbRecord*, CQoViewCtrl*, int, int, int) { return 0; }
    virtual unsigned long GetControlCount(CQoDtbRecord*) { return 0; }
    virtual unsigned long GetControlPoints(CQoDtbRecord*, DPoint*) { return 0; }
    virtual int ToLine(CQoDtbRecord*, CQoWorkDtb*) { return 0; }
    virtual int GetBalancePoint(CQoDtbRecord*, DPoint*) { return 0; }
    virtual int IsBalancePoint(CQoDtbRecord*) { return 0; }
    virtual int GetZuCvLength(CQoDtbRecord*, double*) { return 0; }
    virtual int CanSetUserBuffer(CZuCvRecord*) { return 0; }
    virtual int SetUserBuffer(CZuCvRecord*, void*, unsigned long) { return 0; }
    virtual void* GetUserBuffer(CZuCvRecord*, unsigned long*) { return nullptr; }
    virtual int GetUserBuffer(CZuCvRecord*, void*, unsigned long*) { return 0; }
    virtual int SetZuCvPointAttr(CZuCvRecord* rec, const ZuCvPntAttr* attr);
    virtual int GetZuCvPointAttr(CZuCvRecord* rec, ZuCvPntAttr* attr);
    virtual int SetZuCvLineAttr(CZuCvRecord* rec, const ZuCvLinAttr* attr);
    virtual int GetZuCvLineAttr(CZuCvRecord* rec, ZuCvLinAttr* attr);
    virtual int SetZuCvTipInfo(CZuCvRecord*, _ZuCvTipInfo*) { return 0; }
    virtual int GetZuCvTipInfo(CZuCvRecord*, _ZuCvTipInfo*) { return 0; }
    virtual int CheckZuCvFillElem(CZuCvRecord*) { return 0; }
    // Sets or clears the fill bit of an arc, ellipse (0x10) or polyline (0x02); 0 for
    // other kinds.
    virtual int SetZuCvFillElem(CZuCvRecord* rec, int on);
    virtual int SetZuCvFillNo(CZuCvRecord* rec, int fill);
    virtual int GetZuCvFillNo(CZuCvRecord* rec, int* fill);
    virtual int IsUseColorNo(CZuCvRecord* rec, int colorNo);
    virtual int ExChangeColorNo(CZuCvRecord* rec, CUIntArray* from, CUIntArray* to);
    virtual int BeginChildEdit(CZuCvRecord*) { return 0; }
    virtual int EndChildEdit(CZuCvRecord*) { return 0; }
    virtual int DoLinkRelease(CZuCvRecord*) { return 0; }
    virtual CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const { return nullptr; }
    virtual CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const { return nullptr; }
    virtual CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const { return nullptr; }
    virtual int ConvertPolyline(CQoDtbRecord*) { return 0; }
    virtual int GetZuCvDType() { return 0; }
    virtual int GetEType() { return -1; }
    virtual const char* GetBaseProcName() const { return ""; }
    virtual int ZoomDimInfo(CQoDtbRecord*, DPoint, int) { return 0; }
    virtual int ZoomDimChar(CQoDtbRecord*, DPoint) { return 0; }
    virtual int ZoomDimTip(CQoDtbRecord*, DPoint) { return 0; }
    virtual int AutoDimText(CQoDtbRecord*, const _DimTipArrowTmpData*) { return 0; }
    virtual int GetDimNumStrFormat(CQoDtbRecord*, _ZuNumStrFormat*) { return 0; }
    virtual int GetDimLength(CQoDtbRecord*, double*, double*) { return 0; }
    virtual int SetZoomParam(CQoDtbRecord*, DPoint) { return 0; }
    // The record drawn with its own tip sizes: the figure's tip control is set to a unit
    // arrow for the call and put back however the drawing ends. 0 without line
    // attribute, tips or tip information.
    virtual int DrawTip(CQoDtbRecord* rec, CQoViewCtrl* view, int colour);
    // The tip sizes scaled by scale.x, stored and the record updated; 0 when the sizes
    // cannot be read or stored.
    virtual int ChangeZoomLook(CQoDtbRecord* rec, DPoint scale);
    // The record's tips become elements of their own, sized by the record's tip sizes
    // and written to database dtbNo; the record loses its shapes (the caller stores it).
    // 0 for a record without converter data or tip sizes.
    virtual int ResolveTip(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo);

    // The display name of a data type: its registered process's name, else the fixed
    // names of the node types; "" for a type without a name.
    static const char* GetDtypeName(unsigned type);
    // The registered converter-kernel process of a name, or of a data type; null.
    static CZuCvEntityProc* Find(const char* name);
    static CZuCvEntityProc* Find(int dataType);

protected:
    int ZoomZuCvTip(CQoDtbRecord* rec, const DPoint* scale);
    // 0 when the line lies wholly beyond one side of the view's area; 1 for other kinds.
    static int SegMapCheck(CQoDtbRecord* rec, CQoViewCtrl* view);
    static int SegMapCheck(const DtLine* line, CQoViewCtrl* view);
    // The new colour of c in the parallel lists; 0 when c is not listed.
    static int GetExChangeDirColorNo(CUIntArray* from, CUIntArray* to, int c, int* out);
};

// The base of every converter-kernel sub-entity process: a record's sub-entity entry of
// such a process is a converter entry (CZuCvRecord::ClearZuCvSubExAttr removes exactly
// those).
class CZuCvSubEntityProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSubEntityProc)

public:
    virtual int OnZuCvNativeFigSave(CQoDtbRecord*, CQoConverter*) { return 0; }
    // Told after the record's SXF attributes were removed.
    virtual int RemovedSxfAttr(CQoDtbRecord*) { return 0; }
};

// The process under whose name a converter record keeps its user data; registered so
// that the kernel keeps that entry.
class CZuCvUserDataBufferProc : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvUserDataBufferProc)
};

class CZuCvFigConvPenAttrList;

// The record sub-entity process: the base of the per-type companions that handle pens,
// print fills, sheet-scale changes and vertex editing of a record. Every hook answers 0
// unless a derived class handles it.
class CCarrowbySubEntityProc : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CCarrowbySubEntityProc)

public:
    virtual int GetPenColorArray(CQoDtbRecord*, CZuCvFigConvPenAttrList*) { return 0; }
    virtual int UpdatePen(CQoDtbRecord*, CZuCvFigConvPenAttrList*, int*) { return 0; }
    virtual int PrintFillWhiteCheck(CQoDtbRecord*, CUIntArray*) { return 0; }
    virtual int ChangeArrangeParam(CQoDtbRecord*, const ArrangeParam*, const ArrangeParam*, unsigned long) { return 0; }
    virtual int ZuCvMoveLook(CQoDtbRecord*, const ArrangeParam*, const ArrangeParam*) { return 0; }
    virtual int CanMovePass(CQoDtbRecord*, const DPoint*, const DPoint*) { return 0; }
    virtual int CanDeletePass(CQoDtbRecord*, const DPoint*, int*, int*, int*) { return 0; }
    virtual int DeletePass(CQoDtbRecord*, int, int, int) { return 0; }
    virtual int CanAddPass(CQoDtbRecord*, const DPoint*, int*, int*, int*) { return 0; }
    virtual int AddPass(CQoDtbRecord*, const DPoint*, int, int, int) { return 0; }

    // Child-link loop callbacks: the context points to the pen list and, for the update,
    // the int* result; each child that is a converter record with a record sub-entity
    // process passes it on. Both answer 0, so the loop goes on.
    static int GetChildPenColorFunc(std::uint32_t flags, CQoDtbRecord* rec, long context);
    static int SetChildPenColorFunc(std::uint32_t flags, CQoDtbRecord* rec, long context);

protected:
    // A plain fill whose colour is one of the 0-based palette positions becomes the
    // palette's white (or nearest) colour, stored in its database. Always 1.
    static int PrintFillWhiteCheckSub(CQoDtbRecord* rec, CUIntArray* colours);
};

// CZuCvPropertyEntityProc, the property grid's process: zucv_property_entity_proc.h.
