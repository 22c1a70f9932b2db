// The converter kernel's classes over the CAD kernel's figure objects. Each derives from
// the kernel class, declares no data and keeps the kernel's run-time class, so one object
// is both the kernel's and the converter kernel's. The converter kernel's figure services
// (ZuCvFigServices, drawing/zucv_services.h) make these objects: every object of a figure
// made with them (CZuCvFig's constructors) is of the class here, and ZuCvCast reaches it
// soundly (model/zucv_cast.h).
//
// The sheet control (drawing/zucv_sheet.h) and the database control are one kernel
// object: the sheet control derives from the database control, so that the object the
// services make is both. The title section is the extra-data control seen as the drawing's
// title block.
#pragma once

#include <type_traits>
#include <vector>

#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_line_style.h"
#include "cad/convkernel/drawing/zucv_tip_info_ctrl.h"
#include "cad/convkernel/drawing/zucv_view_ctrl.h"
#include "cad/convkernel/model/zucv_cast.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/view/qo_grid.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"

// A data-free view: the base's constructors, copy and assignment, nothing else.
#define ZUCV_VIEW_CLASS(Name, Base)  \
    class Name : public Base {       \
    public:                          \
        using Base::Base;            \
        Name() = default;            \
        ~Name() override = default;  \
    }

// The same for a copyable kernel value: copies are made from the kernel's object too.
#define ZUCV_VALUE_CLASS(Name, Base)                  \
    class Name : public Base {                        \
    public:                                           \
        using Base::Base;                             \
        Name() = default;                             \
        Name(const Base& other) : Base(other) {}      \
        ~Name() override = default;                   \
    }

// The converter kernel's side of the process's figure manager (qoGetFigManager): its kind,
// which the process's manager takes at the converter kernel's first need of it whichever
// start came first, so that the figures the manager makes are the converter kernel's
// drawings and its converters serve the directions of the accepted-converter table; and
// the converter kernel's work over that manager: its load and save stage, the order of its
// converters, its figures seen as drawings. One object of the process
// (GetZuCvFigManager), which holds nothing of its own; what needs only the kernel's
// manager asks qoGetFigManager.
class CZuCvFig;
class CQoConverter;
class CQoSyncUI;

class CZuCvFigManager final : public FigManagerKind {
public:
    constexpr CZuCvFigManager() = default;

    const char* GetKindName() const override { return "the converter kernel's drawings"; }
    const FigServices& GetServices() const override { return ZuCvFigServices(); }
    // A converter the accepted table names serves the directions of its row only (so the
    // PDF writer, listed for saving, never answers a load wherever it stands in the
    // list); one it does not name, as the kernel has it.
    int ServesMode(const CQoConverter* converter, CQoFigManager::ConvMode mode) const override;

    // The kernel manager's loading of the folder's plug-ins, then RearrangeConverter; the
    // kernel's result.
    static int LoadConverter(const char* folder, int recursive);
    // The converters the accepted table names, in the table's order, move in front of the
    // converter that headed the list; the others keep the kernel's order behind it.
    static void RearrangeConverter();

    // The manager's figures as drawings: null where the manager has none, and for a figure
    // the converter kernel's services did not make.
    CZuCvFig* GetZuCvAt(int index) const;
    int SetZuCvAt(int index, CZuCvFig* fig);
    CZuCvFig* GetZuCvFig(int number) const;
    // The figure the document or window shows, or null.
    CZuCvFig* GetZuCvFig(CDocument* document) const;
    CZuCvFig* GetZuCvFig(CWnd* window) const;
    CZuCvFig* GetZuCvFig(HWND window) const;
    CZuCvFig* GetZuCvActive() const;
    int SetZuCvActive(int number);
    int SetZuCvActive(CZuCvFig* fig);
    // The open document of the application's first document template whose drawing's
    // path names the same file; null when none does.
    CDocument* GetZuCvOpenDocument(const char* path) const;
    class CZuCvEntityProc* GetZuCvEntityProc(const char* className);
    // The first registered converter-kernel process of that data type.
    class CZuCvEntityProc* GetZuCvEntityProc(int dataType);

    // The kernel's load (a converter found by the path when none is given), the header
    // block removed first; with convert, the figure-converter stage after a successful
    // load. 1 when the kernel's load succeeded. Anything thrown meanwhile gives the
    // channel the broken-file message and 0.
    int DoLoad(const char* path, CQoFig* fig, CQoConverter* converter, CQoSyncUI* sync, int convert, int amend);
    // The figure-converter stage of a loaded figure; on failure every record is removed.
    int DoLoadConvert(CQoFig* fig, CQoSyncUI* sync, int amend);
    // The stage around the kernel's save (the ".QVX" converter when none is given, then
    // written as the kernel's own figure file); the kernel's result, or 0.
    int DoSave(const char* path, CQoFig* fig, CQoConverter* converter, CQoSyncUI* sync, const char* saveName,
               int amend);
    // The converter of ".QVX" (any letter case), or null.
    CQoConverter* GetQVXConverter();
    // The product record takes ".QVX" and "QOT7"; the DWG and DXF converters get their
    // reading options from "Convert/ACad/TRXDwgConv.prm" and "TRXDxfConv.prm".
    void LoadTrxACadConv();
    // Takes every converter the accepted table does not name off the list.
    void RemoveNoUseConverter();
    // The SXF overlap check and amendment of the figure, reported through the channel:
    // 1 when nothing overlaps or every overlap was amended (the databases are then
    // packed), 0 without a figure or a channel, or when the check or amendment failed.
    int DoAmend(CQoFig* fig, CQoSyncUI* sync);
};

// The active figure as a converter-kernel drawing, or null.
CZuCvFig* GetZuCvFigActive();

// The converter kernel's side of the process's figure manager. Its first call gives the
// process's manager the converter kernel's kind (the converter kernel's start,
// drawing/zucv_start.h), whichever start came first; asked for before any start, which is
// a fault of the program, it ends the process with a message that says so, as
// qoGetFigManager does.
CZuCvFigManager& GetZuCvFigManager();
ZUCV_VALUE_CLASS(CZuCvUserLog, CQoUserLog);
ZUCV_VIEW_CLASS(CZuCvUserLogCtrl, CQoUserLogCtrl);
ZUCV_VIEW_CLASS(CZuCvUndoCtrl, CQoUndoCtrl);
ZUCV_VALUE_CLASS(CZuCvCharStyle, CQoCharStyle);
ZUCV_VALUE_CLASS(CZuCvFontStyle, CQoFontStyle);

class CQoWorkDtb;
class CZuCvElem;
class CZuCvRecord;
class CZuCvSelectDtb;
class CZuCvSheet;

// The element-database control: every write of a converter record goes through it.
class CZuCvDtbCtrl : public CQoDtbCtrl {
public:
    using CQoDtbCtrl::CQoDtbCtrl;
    using CQoDtbCtrl::Write;
    CZuCvDtbCtrl() = default;
    ~CZuCvDtbCtrl() override = default;

    // Into the database of the record's sheet; -1 when that sheet does not exist.
    long Write(CZuCvRecord& rec);
    // The kernel's node brackets on the sheet's database; -1 without the sheet.
    int ZuCvNodeBegin(int sheetNo, std::uint32_t recNo);
    int ZuCvNodeEnd(int sheetNo, int index);
    // In place, or, for a record inside a node whose links changed, as a new element
    // linked after the stored one (which is deleted). 0 when the stored record cannot be
    // read or the record belongs to no database.
    int ZuCvUpdate(int dtbNo, std::uint32_t recNo, CZuCvRecord& stored, CZuCvRecord& rec, int title);
    int ZuCvUpdate(int dtbNo, std::uint32_t recNo, CZuCvRecord& rec, int title);
    int ZuCvUpdate(CZuCvRecord& rec, int title);
    // For its scope, the caller vouches that record recNo of database dtbNo was read whole
    // just now (a walk's record in the hands of a converter that touches no other): an
    // update of it looks at the stored links in the record's head cell instead of reading
    // the whole record again to compare them. Scopes nest; the innermost holds.
    class ReadJustNow {
    public:
        // Inline: a converted drawing opens one scope a record.
        ReadJustNow(const CZuCvDtbCtrl* ctrl, int dtbNo, std::uint32_t recNo)
            : m_pCtrl(ctrl), m_nDtb(dtbNo), m_nRec(recNo), m_pOuter(s_pInnermost) {
            s_pInnermost = this;
        }
        ~ReadJustNow() { s_pInnermost = m_pOuter; }
        ReadJustNow(const ReadJustNow&) = delete;
        ReadJustNow& operator=(const ReadJustNow&) = delete;
        bool Covers(const CZuCvDtbCtrl* ctrl, int dtbNo, std::uint32_t recNo) const {
            return ctrl == m_pCtrl && dtbNo == m_nDtb && recNo == m_nRec;
        }
        // The innermost scope on this thread, or null.
        static const ReadJustNow* Innermost() { return s_pInnermost; }

    private:
        const CZuCvDtbCtrl* m_pCtrl;
        int m_nDtb;
        std::uint32_t m_nRec;
        const ReadJustNow* m_pOuter;
        static thread_local const ReadJustNow* s_pInnermost;
    };
    // Deletes the record; a node left without children goes too, up the tree. The
    // kernel's delete result.
    int ZuCvDelete(CZuCvRecord& rec, int sxfMode);
    int ZuCvDelete(CZuCvRecord* rec, int sxfMode);
    int ZuCvDelete(int dtbNo, std::uint32_t recNo, int sxfMode);

    CQoDtb* GetStandardDtb() const { return GetPtr("STANDARD DTB"); }
    // The selection overlay "ZUCVSELECT DTB" (order 5, condition 0x1107, colour 0x10002,
    // bound to this control). Create: 1 when it exists, else its number, -1 when it
    // cannot be added. Get makes it on demand.
    int GetZuCvSelectDtbNo() const { return FindName("ZUCVSELECT DTB"); }
    int CreateSelectDtb();
    CZuCvSelectDtb* GetZuCvSelectDtb();
    // Erases the selection from the screen and empties it.
    void RemoveAllSelect();
    // "ZUCVOPTION DRAW DTB" (order 4, colour -1), made on demand; hidden (0x301) before a
    // save.
    int GetZuCvOpDrawDtbNo() const { return FindName("ZUCVOPTION DRAW DTB"); }
    int CreateOpDrawDtb();
    CQoDtb* GetZuCvOpDrawDtb();
    void ZombiOpDrawDtb();
    // Display stopped (0x2000) on every database, work and hidden ones included, and back.
    int StopDisplayAll();
    int StartDisplayAll();
    int MoveFrontElemOrder(int dtbNo, std::uint32_t count, const std::uint32_t* numbers);

    // Cleans one database: polylines become lines, lines and arcs are cut where they
    // cross another line or arc, and an element that overlaps an earlier one is deleted.
    // With a work database the new pieces go there instead of into the database.
    void DeleteOverlapElem(int dtbNo, CQoWorkDtb* work);

    // The drawing's flag that its SXF attribute nodes are resolved.
    int IsResolveSxfAttrNode() const;
    // Sets the flag and dissolves the SXF attribute and contour nodes inside the group
    // and union nodes of every database but the work ones, the innermost first, their
    // children taking the attributes.
    void ResolveSxfAttrNode();
    // Clears the flag and binds the records of each SXF figure of several records under
    // one union node that carries the figure's attributes, the records losing their own.
    void PackSxfAttrNode();
    // Removes the record's SXF attributes whatever refers to them (mode as for the
    // record's removal); on a sheet the target tags are adjusted after. The removal's
    // result, 0 for a record without SXF attributes.
    int ForceDeleteSxfAttr(CZuCvRecord* rec, int mode);
    // Drops, from every figure tag, references to identifiers that no figure tag has,
    // writing the tree back when any went; then RemoveSxfFigureIDTag.
    void AdjustSxfTargetTag();
    // Marks deleted every identifier-only figure tag that nothing refers to and writes
    // the tree back.
    void RemoveSxfFigureIDTag();
    // On the layout paper the elements go directly in front of the frame record, which
    // stays the backmost; elsewhere to the very back.
    int MoveBackElemOrder(int dtbNo, std::uint32_t count, const std::uint32_t* numbers);

private:
    int ZuCvUpdateStoredLinks(int dtbNo, std::uint32_t recNo, const RecLink& stored, CZuCvRecord& rec, int title);
    // The update after reading the stored record.
    int ZuCvUpdateReadingStored(int dtbNo, std::uint32_t recNo, CZuCvRecord& rec, int title);
    // The update by position that both entries make.
    int ZuCvUpdateAt(int dtbNo, std::uint32_t recNo, CZuCvRecord& rec, int title);
    // The number of target references to the identifier removed.
    int RemoveSxfTargetTag(const char* id);
    // After a title text gave up the item of that attribute name: the item's first line
    // takes the bare name when it is left alone, and the item's records are written. The
    // record, when it is still stored with its old attribute, no longer counts.
    void UpdateStdTitleItems(const char* name, CQoDtbRecord* given);
    struct CleanupPass;
    static int pToLine(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static void pFindCrossPoint(CleanupPass& pass);
    // One pair of the crossing walk: 1 to go on, 0 (with a diagnostic) at a kind the
    // crossing test does not take, which ends the walk.
    static int pFindCrossPointRec(CleanupPass& pass, const CQoDtbRecord& base, const CQoDtbRecord& target);
    static void pRegistCrossPoint(CleanupPass& pass, const CQoDtbRecord& rec, std::vector<DPoint> points);
    static void CutCrossPoint(CleanupPass& pass);
    static void CutCrossPointRec(CleanupPass& pass, CQoDtbRecord& rec, CDPointArray& points);
    static void pDeleteOverlapElem(CleanupPass& pass);
    // 1 when target overlaps base and was deleted.
    static int pDeleteOverlapElemRec(CleanupPass& pass, const CZuCvElem& base, const CZuCvElem& target,
                                     std::uint32_t targetNumber);
};

// The mean of the balance points that the entity processes give for the work database's
// elements (nodes entered); 0, the point untouched, when none has one.
int GetCenterBalancePnt(CQoWorkDtb* work, DPoint* point);

// The grid and the path text have no virtual operations; the path's destructor is not
// virtual either.
class CZuCvGridCtrl : public CQoGrid {
public:
    using CQoGrid::CQoGrid;
    CZuCvGridCtrl() = default;
};

class CZuCvPathString : public CQoPathString {
public:
    using CQoPathString::CQoPathString;
    CZuCvPathString() = default;
};

// The character-style table, typed: every getter answers the kernel's style as the
// converter kernel's, or null where the kernel gives none.
class CZuCvCharStyleCtrl : public CQoCharStyleCtrl {
public:
    using CQoCharStyleCtrl::CQoCharStyleCtrl;
    CZuCvCharStyleCtrl() = default;
    ~CZuCvCharStyleCtrl() override = default;

    CZuCvCharStyle* operator[](int index) const { return GetAt(index); }
    CZuCvCharStyle* GetAt(int index) const;
    CZuCvCharStyle* GetStyle(const char* name) const;
    CZuCvCharStyle* GetStyle(unsigned number) const;
    // The active style for text and for dimensions.
    CZuCvCharStyle* GetActive() const;
    CZuCvCharStyle* GetDimActive() const;
    // A new drawing's nine styles (heights 1.8 to 20.0 and a free one), replacing all
    // others; the 5.0 style is active for text, the 3.5 style for dimensions. 1.
    int InitZuCvCharStyle();
};
