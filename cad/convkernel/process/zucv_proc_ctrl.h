// The converter kernel's process controls over the kernel's (CQoProcCtrl).
//
// CZuCvCustomProcCtrl is the kernel's control with one per-record callback after the
// geometric edit; the sheet control expands arranged parts into sheets with it.
//
// CZuCvProcCtrl carries records between sheets and drawings. Each sheet is a database
// with its own arrange parameter: a point p of a sheet lies on the layout paper at
// Pos + Rot(angle)(p.x * zoom.x, p.y * zoom.y). Edit parameters given in the frame of a
// look sheet are carried into each record's own sheet: a move keeps its vector on the
// paper on any sheet, a zoom, rotation or mirror acts on the paper as given on sheets
// scaled alike in x and y (across unevenly scaled ones a rotation's direction is carried
// as a scaled angle). A record copied or moved "as it looks" is re-expressed into its
// destination's frame and keeps every point on the paper. Records of another drawing get the destination's sheet (by name and placement)
// and pen (by width). The drawing frame, sheet-display and draw-database records never
// move; pictures on sheets move in a second pass. Protected records (condition bits
// 0x10000, 0x20000, 0x40000, 0x80000, 0x800000) are not moved, turned, zoomed, mirrored
// or stretched.
//
// Move and Copy answer the kernel's result (negative on failure). A failed kernel pass
// ends the operation there: the modify and picture passes are skipped, and when the
// destination drawing records undo and no undo block is open, the operation ran in its
// own block, which is undone so that the drawing is as before.
#pragma once

#include <cstdint>
#include <functional>

#include "cad/convkernel/process/zucv_fig_attr_conv.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"

class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CQoArrangeCtrl;
class CZuCvSheet;
class CZuCvSxfAttributeXMLTag;
struct DtEllipse;

class CZuCvCustomProcCtrl : public CQoProcCtrl {
    VT_DECLARE_DYNCREATE(CZuCvCustomProcCtrl)

public:
    using CallBack = void (*)(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user);

    CZuCvCustomProcCtrl() { Reset(); }
    CZuCvCustomProcCtrl& operator=(const CZuCvCustomProcCtrl& other);
    ~CZuCvCustomProcCtrl() override = default;

    // Callback and user value cleared (the kernel's parameters stay).
    void Reset() {
        m_pCallBack = nullptr;
        m_lUser = 0;
    }
    // The kernel's move or copy with the callback after each record's geometric edit; the
    // callback stays until Reset or the next call. The kernel's result.
    int CallBackMove(CQoFig* fig, CQoDtb* dtb, CallBack fn, long user);
    int CallBackCopy(CQoFig* fig, CQoDtb* dtb, int count, CallBack fn, long user);

    int pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;

private:
    CallBack m_pCallBack = nullptr;
    long m_lUser = 0;
};

// The kernel conversion of a converter control: the database table is made on demand
// (entries -1 until a record's destination sheet sets them), so that records of a
// sheet never make a database of the sheet's name in another drawing; databases that
// are no sheets still map by name.
class CZuCvProcKernelAttrConv : public CQoFigAttrConv {
public:
    int Reset() override;
    // The source database's records go to the destination database.
    void SetDtbNoDir(int srcDtbNo, int dirDtbNo);
};

class CZuCvProcCtrl : public CQoProcCtrl {
    VT_DECLARE_DYNCREATE(CZuCvProcCtrl)

public:
    CZuCvProcCtrl();
    CZuCvProcCtrl(const CZuCvProcCtrl& other);
    CZuCvProcCtrl& operator=(const CZuCvProcCtrl& other);
    ~CZuCvProcCtrl() override;

    // The kernel's Reset, empty maps, settings zeroed and the exchange defaults; the look
    // sheet, look flag, rotation offset and parametric parameter stay.
    void Reset();

    // --- operations ------------------------------------------------------------------
    int Move(CQoFig* fig, CQoDtb* dtb);
    int Copy(CQoFig* fig, CQoDtb* dtb, int count);
    // The edit parameters are given in the sheet's frame.
    int Move(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb);
    int Copy(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, int count);
    // As Move and Copy with a sheet, the records also keep their look: from now on every
    // move or copy of this control re-expresses them into the destination frame.
    int MoveLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb);
    int CopyLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, int count);
    // Parametric stretch of the sheet's selected records, given on the layout paper.
    int Parm(CQoDtb* sheet);

    // The destination sheet of a source sheet number (see the class comment).
    CZuCvSheet* GetSheetNoDir(int srcSheetNo) const;
    // A database of the destination or the source figure as a sheet, asked of the control
    // that holds it; null for a database that is no sheet.
    CZuCvSheet* SheetOfFigs(CQoDtb* dtb) const;
    CZuCvFigAttrConv& GetZuCvFigAttrConv() { return m_FigAttrConv; }

    // The kernel's rotation; the offset (degrees, null 0) is the reference direction of
    // rotations across unevenly scaled sheets. 0, offset 0, when the kernel refuses.
    int SetRote(const DPoint& centre, double angle, const double* offset);
    using CQoProcCtrl::SetRote;
    void SetSxfAttrChange(int on) { m_Settings.SxfAttrChange = on; }
    void SetSxfAdjustTargetID(int on) { m_Settings.AdjustTargetID = on; }
    // Bit 1: sizes follow a changed sheet scale (CZuCvRecord::ChangeArrangeParam).
    void SetChangeArrangeCflag(unsigned long flags) { m_Settings.ChangeArrangeFlags = flags; }
    // Texts, dimension texts and balloons keep their paper size across sheet scales.
    void SetNoScaleSize(int on) { m_Settings.NoScaleSize = on; }

    // Every record of the database (of every database when null) is told that its
    // children were edited; and the links of nodes released.
    static void DoModifyDtb(CQoFig* fig, CQoDtb* dtb);
    static void DoLinkReleaseDtb(CQoFig* fig, CQoDtb* dtb);

    // --- cut move and cut delete ------------------------------------------------------------
    // The cut selection's pieces move (with this control's settings and the look sheet),
    // the cut elements keep what lies outside them, elements wholly inside move as they
    // are. In an undo block of its own where one can be had; a failed move is reported
    // (its negative result), nothing is deleted after it and the block is undone. 1.
    int CutMove(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, CQoWorkDtb& cut);
    // Dimensions and curves of the selection turned into plain converter elements, then
    // the kernel's cut deletion; its result.
    int CutDelete(CQoWorkDtb& cut);
    // The SXF attributes of really cut elements and of their pieces removed; non-zero when
    // a cut element lost one.
    int PreCutDeleteRemoveSxfAttr(CQoWorkDtb& cut);

    // --- placed parts, SXF figure IDs and link append -------------------------------------
    // A placed part copied into another drawing gets its definition there: one of the
    // same name, else a copy (nested definitions first); its pen follows by width. 1 for a
    // named record without arrange attribute, else 0.
    int CopyFigArrangeData(CQoDtbRecord* rec, CQoProcCtrl* ctrl);
    // The same against the kernel conversion's destination, the colour word mapped too.
    int CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv, CQoProcCtrl* ctrl);
    // The definitions nested in the record's definition copied first; 1 when the
    // definition could be read.
    static int CopyFigRecordChild(CQoDtbRecord* rec, CQoArrangeCtrl* dirArrange, CZuCvProcCtrl* ctrl);
    static int pCopyFigRecordFunc(std::uint32_t flags, CQoDtbRecord* rec, long pair);
    // Copies definition elemNo of the source's "ARRANGE DTB" into the control's
    // destination; the element number the copy received there, 0 when nothing was copied.
    static std::uint32_t CopyDtbElem(CQoFig* srcFig, std::uint32_t elemNo, CZuCvProcCtrl* ctrl);
    // Before a move within one figure: the record (and a node's children) dropped from
    // the SXF document, so that their IDs stay. 1 per record that carried a tag.
    static int pSxfAttrProc(std::uint32_t flags, CQoDtbRecord* rec, long ctrl);
    // The copied record's SXF figure ID mapped; 0 without the SXF-attribute-change flag.
    int pSxfAttrRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl);
    // A copied title text takes its line in the destination drawing's title items.
    void RegisterTitleText(CQoDtbRecord* rec);
    // The SXF pass over the work database's records, then the kernel's link append.
    int LinkAppend(CQoFig* fig, CQoDtbRecord& node, CQoWorkDtb& work);
    static int pLinkAppendFunc(std::uint32_t flags, CQoDtbRecord* rec, long state);
    CZuCvSxfAttributeXMLTag* GetSxfAttributeXMLTag() const { return m_pSxfAttr; }

    // --- attribute exchange --------------------------------------------------------------
    // Flag bit 1 also puts copied part definitions on the layer.
    int SetEchgLayer(int layer, int noLayer, int flag);
    using CQoProcCtrl::SetEchgLayer;
    int SetEchgPoint(int pen, int color, int style, int fillColor, int fillStyle);
    int GetEchgPoint(int* pen, int* color, int* style, int* fillColor, int* fillStyle) const;
    using CQoProcCtrl::GetEchgPoint;
    using CQoProcCtrl::SetEchgPoint;
    // The line and text exchange of number records; -2 leaves a value unchanged.
    int SetEchgNumberLine(int pen, int color, int style, int tips, int tipe, int fillColor, int fillStyle);
    int GetEchgNumberLine(int* pen, int* color, int* style, int* tips, int* tipe, int* fillColor, int* fillStyle) const;
    int SetEchgNumberCharAttr(int pen, int color, int vbase, int hbase, int hline, int font);
    int GetEchgNumberCharAttr(int* pen, int* color, int* vbase, int* hbase, int* hline, int* font) const;
    int SetEchgNumberCharInfo(double height, double width, double space, double slope, double slant, double lineSpace);
    int GetEchgNumberCharInfo(double* height, double* width, double* space, double* slope, double* slant,
                              double* lineSpace) const;
    // Pen and colour of placed symbols and of hatchings; the getters 0 when both are -2.
    int SetEchgSymbolAttr(int pen, int color);
    int GetEchgSymbolAttr(int* pen, int* color) const;
    int SetEchgHatchingAttr(int pen, int color);
    int GetEchgHatchingAttr(int* pen, int* color) const;

    // --- look transforms ---------------------------------------------------------------
    // 1 when the two parameters place a drawing alike: scales (times 1000), placement
    // points and angles equal within the kernel's tolerance.
    static int EqualArrangeParam(const ArrangeParam* a, const ArrangeParam* b);
    // The record re-expressed from one parameter into the other, in place (not written);
    // 0 when nothing was to be done.
    static int LookRecord(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to, unsigned long zoomFlags);
    // Every record of the work database (node children included) re-expressed and
    // rewritten.
    static void LookArrangeWorkDtb(CQoWorkDtb* work, const ArrangeParam* from, const ArrangeParam* to);
    static int pLookWorkDtbProc(std::uint32_t flags, CQoDtbRecord* rec, long pair);
    static void LookArrangePoint(DPoint* point, const ArrangeParam* from, const ArrangeParam* to);
    static void LookArrangeLine(DtLine* line, const ArrangeParam* from, const ArrangeParam* to);
    static void LookArrangeEllipse(DtEllipse* ellipse, const ArrangeParam* from, const ArrangeParam* to);

    // --- per-record hooks --------------------------------------------------------------
    int pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;
    int pEchgRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;
    int pParmRecord(CQoDtbRecord* rec, const DPoint* hit, CQoProcCtrl* ctrl) override;
    int CopyProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;
    int MoveProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;

protected:
    void PreCutDeleteDimConvProc(CQoWorkDtb& cut);
    // The postponed pictures; -1 when none was postponed.
    int PicMove(CQoFig* fig, CQoDtb* dtb);
    int PicCopy(CQoFig* fig, CQoDtb* dtb, int count);

private:
    struct Settings {
        int NoScaleSize;
        unsigned long ChangeArrangeFlags;
        int SxfAttrChange;
        int AdjustTargetID;
        int EchgLayerFlag;
        int EchgLayer;
        int PointFillColor;
        int PointFillStyle;
        PROCPARAM_ECHGLINE NumberLine;
        int SymbolPen, SymbolColor;
        int HatchingPen, HatchingColor;
    };

    // The line and character blocks of an exchange, as the setters and getters above keep
    // them; the character getters 0 unless the block's style word is -2.
    static int SetEchgLineFX(PROCPARAM_ECHGLINE* block, int pen, int color, int style, int tips, int tipe,
                             int fillColor, int fillStyle);
    static int GetEchgLineFX(const PROCPARAM_ECHGLINE* block, int* pen, int* color, int* style, int* tips, int* tipe,
                             int* fillColor, int* fillStyle);
    static int SetEchgCharAttrFX(PROCPARAM_ECHGCHAR* block, int pen, int color, int vbase, int hbase, int hline,
                                 int font);
    static int GetEchgCharAttrFX(const PROCPARAM_ECHGCHAR* block, int* pen, int* color, int* vbase, int* hbase,
                                 int* hline, int* font);
    static int SetEchgCharInfoFX(PROCPARAM_ECHGCHAR* block, double height, double width, double space, double slope,
                                 double slant, double lineSpace);
    static int GetEchgCharInfoFX(const PROCPARAM_ECHGCHAR* block, double* height, double* width, double* space,
                                 double* slope, double* slant, double* lineSpace);

    // The common start of the four moves and copies.
    void Start(CQoFig* fig, CQoDtb* sheet, bool move);
    // The SXF document built over the figure's database control.
    int BuildSxfDocument(CQoFig* fig, int flags);
    // The kernel's pass in an undo block of its own where one can be had; a failed pass
    // is undone.
    int RunUndoable(CQoFig* fig, const std::function<int()>& pass);
    int MoveWithSheet(CQoFig* fig, CQoDtb* dtb, bool sheetGiven);
    int CopyWithSheet(CQoFig* fig, CQoDtb* dtb, int count);
    // The destination's SXF attributes after a copy with the attribute setting.
    void TidySxfAttrsAfterCopy();
    // The placed part's definition number in the destination, copied there when missing.
    void LinkDefinition(CQoDtbRecord* rec, struct _ArrangeExAttr* attr, CQoFig* dir);
    // A node that the copies are being written into, in its own database: copied, it would
    // take its own copy as a child while its children are walked, without end. Such a
    // node is left out of the copy.
    bool IsOpenDestinationNode(CQoDtbRecord* rec) const;
    // The figure the record was read from: its own binding, else its controller's.
    static CQoFig* RecordFig(const CQoDtbRecord* rec);
    // The drawing frame and the sheet-display and draw-database records stay.
    static bool IsFixedRecord(CQoDtbRecord* rec);
    // A picture on a sheet whose destination is neither a work database nor the paper.
    bool IsPostponedPicture(CQoDtbRecord* rec) const;
    bool OpenPictureWork();
    // The no-scale-size step of pMoveRecord.
    void KeepPaperSize(CQoDtbRecord* rec, const ArrangeParam& from, const ArrangeParam& to);
    void ResetSettings();

    CQoDtb* m_pLookSheet = nullptr;
    int m_bSheetGiven = 0;
    int m_bLook = 0;
    int m_bPicturePass = 0;
    CQoDtb* m_pPictureSheet = nullptr;
    // The destination database given to the running Move or Copy (the kernel keeps its
    // own copy to itself).
    CQoDtb* m_pDtbDirGiven = nullptr;
    CQoArrangeParam m_ParmArrange;
    double m_dRoteOffset = 0;
    CZuCvFigAttrConv m_FigAttrConv;
    CZuCvProcKernelAttrConv m_KernelAttrConv;
    CQoWorkDtb m_PictureWork{4, -2, 0x300};
    CZuCvSxfAttributeXMLTag* m_pSxfAttr = nullptr;
    // The destination figure of the running operation's SXF preparation.
    CQoFig* m_pSxfDirFig = nullptr;
    Settings m_Settings{};
};
