// CQoProcCtrl: the bulk edits of the kernel on a set of element records: copy (with
// repeats), move, parametric move, delete, cut-delete, re-resolution of node records and
// link appending. The caller gives the records (a search result, a whole figure or one
// element database, a list of record numbers, or a work database), sets the transform
// and exchange parameters and calls one operation. Each record is transformed through its
// own transform operations (a node through its entity process), given its exchanged
// layer and attributes, and written into the destination figure and database; into
// another figure the attribute converter maps databases, layers, styles, fonts and
// colours. Node records are processed with their child and attribute records.
//
// Results are those of the record walk: negative on failure (a failed write or update in
// a step gives -1 and ends the walk).
//
// Sources: a figure, one of its databases (a temporary database walked through its base
// links in base-link mode), a work database and a list of record numbers. A search
// result is walked once the searches offer their walk; until then such a walk gives -1.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "platform/mfc/object.h"

struct ArrangeParam;
class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class SchHost;
class CQoWorkDtb;

class CQoProcCtrl : public CObject {
    VT_DECLARE_DYNCREATE(CQoProcCtrl)

public:
    // Flags of the parameters (the same bits of a record's condition forbid the move).
    static constexpr std::uint32_t kPrll = 0x10000;
    static constexpr std::uint32_t kRote = 0x20000;
    static constexpr std::uint32_t kZoom = 0x40000;
    static constexpr std::uint32_t kMirr = 0x80000;
    static constexpr std::uint32_t kExchange = 0x200000;
    static constexpr std::uint32_t kParm = 0x800000;
    static constexpr std::uint32_t kLayerTable = 0x10000000;
    // Condition bit of a record that belongs to a dimension (its line and text values
    // come from the dimension set).
    static constexpr std::uint32_t kDimension = 0x20;

    // Text exchange: a style number, or -2 for the size and attribute values below.
    struct PROCPARAM_ECHGCHAR {
        int Style;
        double Height, Width, Space, Slope, Slant, LineSpace;
        int Pen, ColorNo, Vbase, Hbase, Hline, FontNo;
        int Option[2];
    };
    struct PROCPARAM_ECHGLINE {
        int Pen, ColorNo, LineStyle, Tips, Tipe, FillColor, FillStyle;
        PROCPARAM_ECHGCHAR Char;
    };
    struct PROCPARAM {
        std::uint32_t Flags;
        DPoint PrllFrom, PrllTo;
        DPoint RoteCenter;
        double RoteAngle;
        DPoint ZoomBase, ZoomFactors;
        std::uint32_t ZoomFlags;
        DtLine MirrAxis;
        std::uint32_t MirrFlags;
        DPoint ParmBase;
        DRect ParmArea;
        std::uint32_t ParmFlags;
        // Entry 0: layer for records without one (0xFFFF); entry n + 1: new layer of n.
        std::vector<int> LayerTable;
        int PointPen, PointColor, PointStyle;
        PROCPARAM_ECHGLINE Elem;
        PROCPARAM_ECHGLINE Dim;
    };

    CQoProcCtrl();
    CQoProcCtrl(const CQoProcCtrl& other);
    CQoProcCtrl& operator=(const CQoProcCtrl& other);
    ~CQoProcCtrl() override;

    // Clears the parameters to their no-change values and the converter; the source and
    // the destination stay.
    void Reset();

    // --- the records to work on ---------------------------------------------------------
    // A search result as the source; its records are walked with the searches.
    int SetData(SchHost* search);
    // A null database: every database of the figure; no numbers: every record. 1, 0 when
    // the list cannot be kept.
    int SetData(CQoFig* fig, CQoDtb* dtb, const int* numbers, int count, int baseLinkMode);
    // The work database's figure and database, every record; 0 without a database.
    int SetData(const CQoWorkDtb& work, int baseLinkMode);
    CQoFig* GetFigSrc() const;
    CQoFig* GetFigDir() const;
    // The destination database when set, else the converter's for the source number.
    CQoDtb* GetDtbDir(int srcDtbNo) const;
    CQoFigAttrConv* GetFigAttrConv() const { return m_pFigAttrConv; }
    int GetCountNo() const { return m_iCopyNo; }
    std::uint32_t GetElemCondition() const { return m_dwElemCondition; }
    std::uint32_t GetParamProc() const { return m_Param.Flags; }
    std::uint32_t GetRecordCount() const { return m_dwRecordCount; }
    void SetRecordCount(std::uint32_t count) { m_dwRecordCount = count; }

    // --- transform parameters: setters 1, getters 0 while the flag is clear ----------------
    int SetPrll(const DPoint& from, const DPoint& to);
    int GetPrll(DPoint* from, DPoint* to) const;
    int SetRote(const DPoint& centre, double angle);
    int GetRote(DPoint* centre, double* angle) const;
    // Null factors: 1 and 1.
    int SetZoom(const DPoint& base, const DPoint* factors, unsigned long flags);
    int GetZoom(DPoint* base, DPoint* factors, unsigned long* flags) const;
    int SetMirr(const DtLine& axis, unsigned long flags);
    int GetMirr(DtLine* axis, unsigned long* flags) const;
    // Also the parallel move from (0, 0) to the base point.
    int SetParm(const DPoint& base, const DRect& area, unsigned long flags);
    int GetParm(DPoint* base, DRect* area, unsigned long* flags) const;

    // --- exchange parameters: setters 1 (flag 0x200000), getters 0 without the flag -------
    int SetEchgPoint(int pen, int color, int style);
    int GetEchgPoint(int* pen, int* color, int* style) const;
    int SetEchgLine(int pen, int color, int style, int tips, int tipe, int fillColor,
                    int fillStyle);
    int GetEchgLine(int* pen, int* color, int* style, int* tips, int* tipe, int* fillColor,
                    int* fillStyle) const;
    int SetEchgCharAttr(int pen, int color, int vbase, int hbase, int hline, int font);
    int GetEchgCharAttr(int* pen, int* color, int* vbase, int* hbase, int* hline,
                        int* font) const;
    int SetEchgCharInfo(double height, double width, double space, double slope, double slant,
                        double lineSpace);
    int GetEchgCharInfo(double* height, double* width, double* space, double* slope,
                        double* slant, double* lineSpace) const;
    int SetEchgCharStyle(int style);
    int GetEchgCharStyle(int* style) const;
    int SetEchgCharAttrOption(int a, int b);
    int GetEchgCharAttrOption(int* a, int* b) const;
    int SetEchgDimLine(int pen, int color, int style, int tips, int tipe, int fillColor,
                       int fillStyle);
    int GetEchgDimLine(int* pen, int* color, int* style, int* tips, int* tipe, int* fillColor,
                       int* fillStyle) const;
    int SetEchgDimCharAttr(int pen, int color, int vbase, int hbase, int hline, int font);
    int GetEchgDimCharAttr(int* pen, int* color, int* vbase, int* hbase, int* hline,
                           int* font) const;
    int SetEchgDimCharInfo(double height, double width, double space, double slope,
                           double slant, double lineSpace);
    int GetEchgDimCharInfo(double* height, double* width, double* space, double* slope,
                           double* slant, double* lineSpace) const;
    int SetEchgDimCharStyle(int style);
    int GetEchgDimCharStyle(int* style) const;
    int SetEchgDimCharAttrOption(int a, int b);
    int GetEchgDimCharAttrOption(int* a, int* b) const;
    // Every record to layer (records without a layer to noLayer, 0xFFFF when negative); a
    // negative layer removes the table. 0 without a source figure.
    int SetEchgLayer(int layer, int noLayer);
    int SetEchgLayNo(const int* table, int count);
    const int* GetEchgLayNo(int* count) const;

    // --- operations ---------------------------------------------------------------------
    int Copy(CQoFig* dirFig, CQoDtb* dirDtb, int count);
    int Move(CQoFig* dirFig, CQoDtb* dirDtb);
    int Parm();
    int Delete();
    // Cuts the records the work entries link to by the work records (a whole symbol,
    // hatching, picture or figure goes; a dimension becomes an unknown one). 0 once
    // started, -1 without an element database controller.
    int CutDelete(const CQoWorkDtb& work);
    // Appends the records of the work entries that link into the node's database to the
    // end of the node's child chain; 1, or 0.
    int LinkAppend(CQoFig* fig, CQoDtbRecord& node, CQoWorkDtb& work);
    // Releases the links of every node the search hit (CQoDtbRecord::LinkRelease with the
    // type) into the figure: 1 when the walk did not fail, 0 without a search or on failure.
    int LinkRelease(CQoFig* fig, SchHost* search, int type);
    // A dimension that lost its parts: hidden ones go, the rest stays as plain records
    // under the unknown-dimension node. 1 without entity process or when kept, 0 when
    // deleted or the update fails.
    static int CutDeleteDimUnknown(CQoDtbRecord* node);
    static int CutDeleteDimUnknownFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    // Resolves the records into plain ones of the database given (of the figure given):
    // 1 when the database's record count changed and the walk did not fail, else 0.
    int Resolve(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb);
    // Resolves every record of the database that has an entity process; 1, 0 when the
    // walk fails. The parameter is not used.
    static int ResolveDtb(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb);
    // Stops the display of a destination database during a walk of 1000 records or more;
    // 1 when it did.
    int EraseDtbDispStop(int dtbNo);
    int EraseDtbDispStart();

    // --- per-record steps ---------------------------------------------------------------
    virtual int pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl);
    virtual int pEchgRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl);
    virtual int pParmRecord(CQoDtbRecord* rec, const DPoint* hit, CQoProcCtrl* ctrl);
    virtual int CopyProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl);
    virtual int MoveProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl);
    virtual int ParmProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl);
    virtual int DeleteProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl);

    static int pCopyProc(std::uint32_t flags, CQoDtbRecord* rec, long ctrl);
    static int pMoveProc(std::uint32_t flags, CQoDtbRecord* rec, long ctrl);
    static int pParmProc(std::uint32_t flags, CQoDtbRecord* rec, long ctrl);
    static int pDeleteProc(std::uint32_t flags, CQoDtbRecord* rec, long ctrl);
    static int pCopyDtbProc(CQoDtb* dtb, long ctrl);
    static int pMoveDtbProc(CQoDtb* dtb, long ctrl);

    // The arrange parameter of the destination database while Copy or Move runs.
    static ArrangeParam& DirDtbArrange();

protected:
    using ReadProc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long data);
    int LoopData(ReadProc fn, long data);
    // The parameters of copy n from the saved ones p.
    void ParamCountChange(const PROCPARAM* p, int n);
    // The parameters in force, for a derived control that exchanges more than the kernel
    // knows (other blocks for some records, its own exchanges marked in the flags).
    PROCPARAM& RefParam() { return m_Param; }
    // The mode given with the records: non-zero when they are walked through base links.
    int GetBaseLinkMode() const { return m_iBaseLinkMode; }

    // Tests put a converter double here; the controller's own one otherwise.
    CQoFigAttrConv* m_pFigAttrConv = &m_FigAttrConv;

private:
    void ClearParam();
    int BindConverter();
    // The layer a record goes to: the exchange table, else the converter, else its own.
    int DirLayer(int layer) const;
    // Walks a node's child and then attribute links with fn (the attribute result, when
    // nonzero, replaces the child one unless the child walk failed).
    int WalkLinks(CQoDtbRecord* node, std::uint32_t flags, ReadProc fn);

    PROCPARAM m_Param{};
    SchHost* m_pSch = nullptr;
    CQoFig* m_pFigSrc = nullptr;
    CQoDtb* m_pDtbSrc = nullptr;
    int m_iBaseLinkMode = 0;
    std::vector<int> m_aRecords;
    CQoFig* m_pFigDir = nullptr;
    CQoDtb* m_pDtbDir = nullptr;
    int m_iCopyCount = 0;
    int m_iCopyNo = 0;
    CQoFigAttrConv m_FigAttrConv;
    std::uint32_t m_dwElemCondition = 0;
    std::uint32_t m_dwRecordCount = 0;
    std::vector<int> m_aStoppedDisplays;
};
