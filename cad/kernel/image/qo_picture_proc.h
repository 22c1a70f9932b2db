// CQoPictureProc: the entity process of picture nodes (registered as "CQoPictureProc").
// Transforms change the picture's placement, copies into another figure carry the image
// entry along, searches hit the picture's outline and can snap to the lines of a scanned
// image, drawing draws the image, and the figure events keep the figure's shared image
// entries consistent. CQoPictureUndo makes the image entries follow undo and redo of
// picture changes.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_undo_rec.h"
#include "platform/gdi/gdi.h"

class CQoSch;

struct _PictureInfo;
class CQoPicture;

class CQoPictureProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoPictureProc)

public:
    CQoPictureProc() = default;
    ~CQoPictureProc() override = default;

    // The transforms change the placement; 1.
    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    // Flag bit 0 clear: only the position is scaled.
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    // The picture moves as a whole.
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                   unsigned long flags) override;
    // Carries the image entry into the destination figure; 0 (the caller writes).
    int CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) override;
    int CopyDtbRecord(CQoDtbRecord*, CQoDtb*) override { return 0; }
    int ChangeEasyNode(CQoDtbRecord* rec) override;
    int DtbWrite(CQoDtbRecord*) override { return 1; }
    int DtbUpdate(CQoDtbRecord* rec) override;
    int DtbDelete(CQoDtbRecord* rec) override;
    int OnPreFigLoad(CQoFig* fig, const char* path) override;
    void OnFigLoad(CQoDtbRecord* rec, const char* path) override;
    void OnFigLoaded(CQoFig* fig, const char* path) override;
    int OnPreFigSave(CQoFig* fig, const char* path) override;
    int OnPreFigDelete(CQoFig* fig, long arg) override;
    int OnPreFigCopy(CQoFig* fig, long arg) override;
    void OnFigCopy(CQoDtbRecord* rec, long arg) override;
    void OnFigCopied(CQoFig* fig, long arg) override;

    int AskModifyType(CQoDtbRecord*, int) override { return 0; }
    int IsValid(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* param, CQoDtbCtrl* ctrl, int dtbNo) override;
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* param, int level, CQoElemMask* mask,
                   DRect* rect) override;
    int MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) override;
    int DistCheckPoint(const DPoint* p, CQoDtbRecord* rec, const DPoint* out, SchHost* sch,
                       double* dist, int* code) override;
    int DistCheckRect(const DRect* r, CQoDtbRecord* rec, const DPoint* out, SchHost* sch,
                      double* dist, int* code) override;
    int DistCheckLine(const DtLine* l, CQoDtbRecord* rec, const DPoint* out, SchHost* sch,
                      double* dist, int* code) override;
    int DistCheckArc(const DtArc* a, CQoDtbRecord* rec, const DPoint* out, SchHost* sch,
                     double* dist, int* code) override;
    int DistCheckCir(const DtArc* c, CQoDtbRecord* rec, const DPoint* out, SchHost* sch,
                     double* dist, int* code) override;
    int DistCheckEllipse(const DtEllipse* e, CQoDtbRecord* rec, const DPoint* out, SchHost* sch,
                         double* dist, int* code) override;
    int DistCheckPolyLine(const DtPolyLine* pl, CQoDtbRecord* rec, const DPoint* out,
                          SchHost* sch, double* dist, int* code) override;
    int DistCheckAll(CQoDtbRecord* rec, const DPoint* out, SchHost* sch, double* dist,
                     int* code) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) override;

    // The most points that raster snapping adds besides the bitmap's corners.
    static constexpr int kMaxSnapPoints = 50;
    // Pixels nearest to the reference first (squared distance), in list order at a tie.
    static void SortByDistance(std::vector<POINT>& points, POINT reference);

protected:
    // The order of the snap points: nearer to m_pntSortRef first, the earlier of two at
    // the same distance first.
    static bool _SortPointsByDistance(const POINT& a, const POINT& b);
    static POINT m_pntSortRef;

private:
    // Adds the search points of the image's lines near the pick (at most kMaxSnapPoints,
    // nearest first) and of the image's corners within the window.
    static void SnapToRaster(CQoPicture& pic, const DPoint& scale, const DPoint& pick, HBITMAP bitmap,
                             CQoDtbRecord* rec, CQoSch* sch);

    // Attached to the figure's image entries between the before and after events of a
    // load or copy.
    CQoExtraDataVariable m_Extra;
};

// Kinds of CQoPictureUndo: when the record acts (see DoUndo and DoRedo).
enum _QoPictureUndo : std::int32_t {
    kPicUndoNone = 0,
    kPicUndoBeforeUpdate = 1,  // redo
    kPicUndoAfterUpdate = 2,   // undo
    kPicUndoDelete = 3,        // undo and redo
    kPicUndoRedo = 4,
    kPicUndoUndo = 5,
    kPicUndoBeforeNew = 6,     // redo
    kPicUndoAfterNew = 7,      // undo
};

class CQoPictureUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CQoPictureUndo)

public:
    CQoPictureUndo() = default;
    explicit CQoPictureUndo(FigHost* fig) : CQoUndoRec(fig) {}
    CQoPictureUndo(const CQoPictureUndo&) = default;
    CQoPictureUndo& operator=(const CQoPictureUndo&) = default;
    ~CQoPictureUndo() override = default;

    void SetKind(_QoPictureUndo kind) { m_nKind = kind; }
    _QoPictureUndo GetKind() const { return m_nKind; }
    void SetExtraID(int oldEntry, int newEntry) {
        m_nOldExtraID = oldEntry;
        m_nNewExtraID = newEntry;
    }
    // Kept in the record's own field, so the undo block does not mark the database.
    void SetDtbNo(int no) override { m_nDtbNo = no; }
    virtual void SetElemNo(int no) { m_nElemNo = no; }
    int GetDtbNo() const { return m_nDtbNo; }
    int GetElemNo() const { return m_nElemNo; }
    int GetOldExtraID() const { return m_nOldExtraID; }
    int GetNewExtraID() const { return m_nNewExtraID; }

    // direction 1 redo, 0 undo: the entry left loses its image, the entry taken gets a
    // use count of at least 1. 0 without figure or image entries, else 1.
    int DoAction(int direction);
    int DoUndo() override;
    int DoRedo() override;
    // The base's fields, then kind, database, record, old and new entry (i32 each).
    void Serialize(CArchive& ar) override;

private:
    _QoPictureUndo m_nKind = kPicUndoNone;
    int m_nElemNo = -1;
    int m_nDtbNo = -1;
    int m_nOldExtraID = -1;
    int m_nNewExtraID = -1;
};
