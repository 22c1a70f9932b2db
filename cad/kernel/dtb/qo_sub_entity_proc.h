// CQoSubEntityProc: the root of every entity process, the class that gives one kind of
// element record its own behaviour (moves, attribute changes, writes, updates, deletes,
// figure events). It holds no data: one instance of each registered class serves every
// record of every figure. The base answers each record slot with its default (1 lets the
// caller go on, 0 leaves the work to it) and does nothing for the figure events.
// CQoEntityProc, the base of a record's main process, derives from it.
//
// "Record" is a CQoDtbRecord bound to its figure, database and element number.
#pragma once

#include "platform/mfc/object.h"

struct DPoint;
struct DtLine;
struct DRect;
struct PntAttr;
struct LinAttr;
struct ChrInfo;
class CQoDtbRecord;
class CQoFig;
class CQoDtb;
class CQoConverter;
class CQoFigAttrConv;
class CQoFontStyleCtrl;
class CQoCharStyleCtrl;
class CQoTipInfoCtrl;
class CQoLineStyleCtrl;

class CQoSubEntityProc : public CObject {
    VT_DECLARE_DYNCREATE(CQoSubEntityProc)

public:
    CQoSubEntityProc() = default;
    ~CQoSubEntityProc() override = default;

    virtual int PrllRecord(CQoDtbRecord*, const DPoint*) { return 1; }
    virtual int RoteRecord(CQoDtbRecord*, const DPoint*, double) { return 1; }
    virtual int ZoomRecord(CQoDtbRecord*, const DPoint*, const DPoint*, unsigned long) { return 1; }
    virtual int MirrRecord(CQoDtbRecord*, const DtLine*, unsigned long) { return 1; }
    virtual int ParmRecord(CQoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) {
        return 1;
    }
    virtual int Extend(CQoDtbRecord*, const DPoint*, const DPoint*) { return 0; }
    virtual int Divide(const CQoDtbRecord&, const DPoint*, CQoDtbRecord*, CQoDtbRecord*) {
        return 0;
    }
    virtual int Bind(const CQoDtbRecord&, const CQoDtbRecord&, CQoDtbRecord*, int, int) {
        return 0;
    }
    virtual int SetLayNoRecord(CQoDtbRecord*, int) { return 1; }
    virtual int SetPointAttrRecord(CQoDtbRecord*, const PntAttr*) { return 1; }
    virtual int SetLineAttrRecord(CQoDtbRecord*, const LinAttr*) { return 1; }
    virtual int SetCharStyleRecord(CQoDtbRecord*, int, const ChrInfo*) { return 1; }
    virtual int CopyFigRecord(CQoDtbRecord*, CQoFigAttrConv*) { return 0; }
    virtual int CopyDtbRecord(CQoDtbRecord*, CQoDtb*) { return 0; }
    virtual int ChangeEasyNode(CQoDtbRecord*) { return 1; }
    virtual int DtbWrite(CQoDtbRecord*) { return 1; }
    virtual int DtbUpdate(CQoDtbRecord*) { return 1; }
    virtual int DtbDelete(CQoDtbRecord*) { return 1; }
    virtual int SetUseStyle(CQoDtbRecord*, CQoFontStyleCtrl*) { return 0; }
    virtual int SetUseStyle(CQoDtbRecord*, CQoCharStyleCtrl*) { return 0; }
    virtual int SetUseStyle(CQoDtbRecord*, CQoTipInfoCtrl*) { return 0; }
    virtual int SetUseStyle(CQoDtbRecord*, CQoLineStyleCtrl*) { return 0; }
    virtual void OnFigNew(CQoFig*, long) {}
    virtual int OnPreFigLoad(CQoFig*, const char*) { return 0; }
    virtual void OnFigLoad(CQoDtbRecord*, const char*) {}
    virtual void OnFigLoaded(CQoFig*, const char*) {}
    virtual int OnPreFigSave(CQoFig*, const char*) { return 0; }
    virtual void OnFigSave(CQoDtbRecord*, const char*) {}
    virtual void OnFigSaved(CQoFig*, const char*) {}
    virtual int OnPreFigDelete(CQoFig*, long) { return 0; }
    virtual void OnFigDelete(CQoDtbRecord*, long) {}
    virtual void OnFigDeleted(CQoFig*, long) {}
    virtual int OnPreFigCopy(CQoFig*, long) { return 0; }
    virtual void OnFigCopy(CQoDtbRecord*, long) {}
    virtual void OnFigCopied(CQoFig*, long) {}
    virtual int OnPreFigConvert(CQoFig*, CQoConverter*, const char*) { return 0; }
    virtual void OnFigConvert(CQoDtbRecord*, CQoConverter*, const char*) {}
    virtual void OnFigConverted(CQoFig*, CQoConverter*, const char*) {}
    // Upgrade hook for a record read from an older file; 0: nothing changed.
    virtual int TranslateRecord(CQoDtbRecord*) { return 0; }

    // Static flag word of the processes; bit 0 while an arrange transform is applied.
    static unsigned long m_dwFlags;
};

// CQoEntityProc, the base of a record's main process, has its own header; the callers
// that reach processes through this one find it as well.
#include "cad/kernel/dtb/qo_entity_proc_base.h"
