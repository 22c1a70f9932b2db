// Sheets: the layout paper ("STANDARD DTB") and the partial drawings, each an element
// database of the figure whose name begins with the figure prefix "BaseModule::Figure::".
// A sheet's name, numbers and conditions live in its database attribute
// "ZuCvSheetCtrl::SheetInfo" (318 bytes, stored with the figure); its base point, angle and
// scales in the database's arrange parameter; shown, selectable and removed in the
// database's condition word (0x001 not selectable, 0x100 work, 0x200 not displayed).
// A removed sheet's word is exactly 0x301: it leaves every lookup and the file, and stays
// in memory for undo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"

struct __attribute__((packed)) SheetInfo {
    char Name[250];
    std::uint32_t Flags;          // bit 0 print, bit 4 separate horizontal and vertical scales
    std::uint32_t DispCondition;  // 0 hidden, 1 shown not selectable, 2 shown and selectable
    std::uint32_t GrayCondition;
    std::uint32_t Coordinate;     // 1 mathematical ("FM"), 0 geodetic ("FG")
    std::int32_t ScaleXNum;
    std::int32_t ScaleXDen;
    std::int32_t ScaleYNum;
    std::int32_t ScaleYDen;
    std::int32_t SheetNo;
    std::uint8_t Reserve[32];
};
static_assert(sizeof(SheetInfo) == 318 && offsetof(SheetInfo, Flags) == 250 &&
              offsetof(SheetInfo, Coordinate) == 262 && offsetof(SheetInfo, ScaleYDen) == 278 &&
              offsetof(SheetInfo, SheetNo) == 282);

inline constexpr char kZuCvSheetInfoName[] = "ZuCvSheetCtrl::SheetInfo";
inline constexpr char kZuCvFigurePrefix[] = "BaseModule::Figure::";
inline constexpr char kZuCvLayoutPaperDtb[] = "STANDARD DTB";
inline constexpr std::uint32_t kZuCvRemovedSheet = 0x301;
inline constexpr char kZuCvDispOrderDtb[] = "ZUCVDISP ORDER DTB";

// The sheet geometry that folding a sheet into an arranged part attaches to the new
// definition as attribute data 0x10000; kept in a figure extra-data block of this name
// (not saved).
struct __attribute__((packed)) ArrangeDtbCreateInfo {
    DPoint Base;
    double Angle;
    std::int32_t ScaleXNum;
    std::int32_t ScaleXDen;
    double ScaleX;
    std::int32_t ScaleYNum;
    std::int32_t ScaleYDen;
    double ScaleY;
};
static_assert(sizeof(ArrangeDtbCreateInfo) == 56 && offsetof(ArrangeDtbCreateInfo, ScaleXNum) == 24 &&
              offsetof(ArrangeDtbCreateInfo, ScaleX) == 32 && offsetof(ArrangeDtbCreateInfo, ScaleYNum) == 40 &&
              offsetof(ArrangeDtbCreateInfo, ScaleY) == 48);
inline constexpr char kZuCvArrangeDtbCreateInfoName[] = "_ArrangeDtbCreateInfo";
inline constexpr int kZuCvArrangeCreateInfoCode = 0x10000;

class CQoDtbTemp;
class CQoElemMask;
class CQoProcCtrl;
class CZuCvActiveSheetHelper;

class CZuCvSheet : public CQoDtb {
public:
    using CQoDtb::CQoDtb;
    CZuCvSheet() = default;
    ~CZuCvSheet() override = default;

    // The identity placement (layer-scale flag 1) and a fresh SheetInfo named after the
    // database.
    void ZuCvInitialize();
    // The stored information, made first when the database has none.
    SheetInfo* GetSheetInfo();
    int GetSheetInfo(SheetInfo* out);
    int SetSheetInfo(const SheetInfo* info);
    // 0 for a work database; withLayout for the layout paper; 1 for a partial drawing.
    int IsSheetDtb(int withLayout) const;
    int IsLayoutPaper() const;
    // The layout paper's name is the string table's "用紙".
    CString GetName();
    // At most 249 characters, never a half one; 0 for the layout paper.
    int SetName(const char* name);
    // The name with the scale, "部分図(1/100)" or "(1/100 : 1/50)"; flags 1 refuse the layout
    // paper, 2 a sheet with separate scales, 4 leave the scale out.
    int GetNameEx(CString& out, int flags);
    int GetSheetNo();
    // The sheet's base point on the layout paper: its arrange parameter's placement point,
    // which the kernel draws the sheet at ((0, 0) unless the database is a sheet).
    DPoint GetBase();
    int SetBase(const DPoint& base);
    double GetAngle();
    int SetAngle(double degrees);
    // The four integers into the outputs that are given; the scales as a point, (1, 1)
    // for the layout paper.
    DPoint GetScale(int* nx, int* dx, int* ny, int* dy);
    // Refused for the layout paper and for non-positive horizontal parts; a vertical part
    // below 1 makes the scale uniform.
    int SetScale(int nx, int dx, int ny, int dy);
    int IsScaleXY();
    int IsPrint();
    int SetPrint(int on);
    int GetCoordinate();
    int SetCoordinate(int coordinate);
    unsigned GetDispCondition();
    int SetDispCondition(unsigned value);
    int GetGrayCondition();
    int SetGrayCondition(int gray);
    int IsVisible() const { return (GetCondition() & 0x200) == 0 ? 1 : 0; }
    int IsEnabled() const { return (GetCondition() & 0x001) == 0 ? 1 : 0; }
    int IsZombiSheet() const { return (GetCondition() & 0x100) != 0 ? 1 : 0; }
    int IsUsed() const { return GetRecordCount() > 0 ? 1 : 0; }
    // The database holds a live record.
    int HasEnableData();
    // Renames the database; 0 for the layout paper.
    int SetDtbName(const char* name);
    // This sheet takes the source's information (keeping its own name, number, display
    // and gray condition), its arrange parameter and its scales.
    void CopySheet(CZuCvSheet* source);
    // Same scale, base point and angle.
    int EqualSheetInfo(CZuCvSheet* other);
    int GetSheetRecCount() const { return static_cast<int>(GetRecordCount()); }
    // Every live top-level record into the overlay as a reference to itself.
    void AddLinkDataToDtb(CQoDtbTemp* temp);

protected:
    friend class CZuCvSheetCtrl;
    int SetSheetNo(int number);
};

class CZuCvSheetCtrl : public CZuCvDtbCtrl {
public:
    using CZuCvDtbCtrl::CZuCvDtbCtrl;
    CZuCvSheetCtrl() = default;
    ~CZuCvSheetCtrl() override = default;

    // The layout paper (withLayout) and the partial drawings in database order; -1 when
    // the figure has no "STANDARD DTB".
    int GetSheets(CPtrArray& out, int withLayout) const;
    int GetSheetCount(int withLayout) const;
    CZuCvSheet* GetAt(int index) const;
    CZuCvSheet* GetSheet(int number) const;
    CZuCvSheet* GetSheet(const char* name) const;
    CZuCvSheet* GetLayoutPaper() const;
    int GetMaxSheetNo() const;
    int IndexToSheetNo(int index) const;
    int SheetNoToIndex(int number) const;
    int SheetNoToDtbNo(int number) const;
    int GetSheetNoFromDtbNo(int dtbNo) const;
    // A sheet of that name's number; else a new sheet copied from the given one.
    int AddSheetInfo(CZuCvSheet* sheet, const char* name);
    // AddSheetInfo of every sheet of the other control, in list order.
    void CopyInfo(CZuCvSheetCtrl* other);
    // The name made unique among the partial drawings ("(n)" appended), then Add.
    int AddEx(CString& name);
    int GetIndexFromDtbNo(int dtbNo) const;
    // A new partial drawing under the name: its number, 0 for the layout paper's name, -1
    // for a null name or one in use.
    int Add(const char* name);
    // Removes a partial drawing (negative: the active one): its word becomes 0x301.
    int Remove(int number);
    int ZombiSheet(int number, int on);
    // The active sheet: the kernel's active database when it is a sheet; -1 (null).
    int GetActiveNo();
    CZuCvSheet* GetActiveSheet();
    // Refused (0) for a negative or missing number; the previous sheet gets its stored
    // conditions again, the new one is shown and selectable without gray.
    int SetActiveNo(int number);
    // The locked sheet (-1: none, and without a companion). Locking keeps the active sheet
    // as the stock sheet and makes the locked one active; -1 gives the stock sheet back.
    // 0 without a companion or when the number is already the lock.
    int GetLockSheetNo() const;
    int SetLockSheetNo(int number);
    int RemoveLockSheet() { return SetLockSheetNo(-1); }
    // A negative number sets every listed sheet; the active sheet stays shown.
    unsigned GetDispCondition(int number) const;
    int SetDispCondition(int number, unsigned value);
    int GetGrayCondition(int number) const;
    int SetGrayCondition(int number, int gray, int force);
    // Two indexes of the list with the layout paper; the databases are renumbered. An
    // index outside the list raises CInvalidArgException.
    int Move(int from, int to);
    // Two partial drawings exchange places and numbers; 0 for the layout paper.
    int Swap(int a, int b);
    // A negative number: every listed sheet.
    int ZuCvInitialize(int number);
    int GetSheetRecCount(int number) const;
    // Every record of that sheet (a negative number: of every listed sheet) removed.
    void RemoveAllElem(int number);
    void AddLinkDataToDtb(int number, CQoDtbTemp* temp);
    // The union of the extents of the listed sheets that are shown or active, always
    // written; 1 when any joined.
    int GetMaxRect(DRect* rect, CQoElemMask* mask);
    // The names (GetNameEx with the flags) of the listed sheets; 0 for a null array.
    int GetNameList(CStringArray* names, int flags) const;

    // The display-order database "ZUCVDISP ORDER DTB" (order 4, condition 0x1007, one
    // draw-database node), made on demand; its number, -1 without one.
    int CreateDispOrderDtb();
    int GetZuCvDispOrderDtbNo() const;
    CZuCvSheet* GetZuCvDispOrderDtb();
    // The layout paper holds one sheet display record per partial drawing: records of
    // sheets that are gone, of the layout paper or met twice are deleted, missing ones
    // written. 1.
    int AdjustZuCvSheetDisp();
    // Brackets (nesting) in which the figure manager excludes only the SXF processes
    // ("CQoSxf*"); the outermost end gives the manager its own exclusions back.
    static void ZuCvBeginSubEntityEnabled();
    static void ZuCvEndSubEntityEnabled();
    // The manager's exclusions while the outermost bracket is open. Process-wide.
    static CStringList g_DisableEntityList;

    // Load (1): every placed figure part of the layout paper becomes a sheet of its own,
    // shown by a sheet display record. Save (0): every sheet with records and a display
    // record folds back into an arranged part of the layout paper. 0 without the layout
    // paper or the arrange database; undo is reset and off meanwhile.
    int ExpandArrangeDtb(int expand);
    // Per-record callbacks of the load: a text or a dimension of a part whose texts zoom
    // takes the part's scale into its sizes, so that it keeps its look in the new sheet.
    static int pFixSize(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user);
    static int pFixCharSize(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user);
    static int pFixDimInfo(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user);
    static int pFixBalloomSize(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user);

    // Every sheet database takes the name of its SheetInfo, and back.
    void SheetToDtbName();
    void DtbToSheetName();

private:
    static bool HasFigurePrefix(const CQoDtb* dtb);
    CZuCvActiveSheetHelper* ActiveSheetHelper() const;
    void ExpandOne(std::uint32_t elemNo, int arrangeDtb);
    void FoldOne(CZuCvSheet* sheet, int arrangeDtb, bool* stop);
    // The element number of the sheet's display record in the layout paper, or -1.
    int GetSheetDispElemNo(int number);
    // Writes a display record for the sheet; its element number, or -1.
    int RegistZuCvSheetDisp(int number);
};

// Shows (hide 0) or hides every sheet for its lifetime, then gives each its stored
// display state again.
class CAutoSheetDispCond {
public:
    CAutoSheetDispCond(CZuCvSheetCtrl* ctrl, int hide);
    virtual ~CAutoSheetDispCond();
    CAutoSheetDispCond(const CAutoSheetDispCond&) = delete;
    CAutoSheetDispCond& operator=(const CAutoSheetDispCond&) = delete;

private:
    void RestoreConditionDisp();
    void RestoreConditionNoDisp();

    CZuCvSheetCtrl* m_pCtrl;
    int m_bHide;
};

// The sheet control of a converter-kernel figure; the sheet number of a database of the
// control (0 when it is not a sheet).
CZuCvSheetCtrl* ZuCvSheetCtrl(CQoFig* fig);
int ZuCvSheetNoOfDtb(const CQoDtbCtrl* ctrl, CQoDtb* dtb);
// The database of the control as a sheet (the layout paper too); null when it is none, as
// a work database is, which may also be an overlay of the kernel's own class, and for a
// control of another figure than the converter kernel's or one that does not hold it.
CZuCvSheet* ZuCvSheetOfDtb(const CQoDtbCtrl* ctrl, CQoDtb* dtb);
// A dimension record's information resized: its text zoomed by each of the scales in
// turn, its lengths that follow the drawing scale multiplied by the factor. 1 when the
// record took the changed dimension.
int ZuCvScaleDimInfo(CQoDtbRecord* rec, const DPoint* scales, int scaleCount, double factor);
