// CDorritViewHelper: what a host view that shows a CAD figure needs to hold OLE objects.
// The host owns one per view; RegisterDropTarget ties it to the kernel's view control of
// the figure shown in the view, so that device pixels and world coordinates convert. It
// keeps the view's selected container item, draws the item trackers, deletes items,
// changes their drawing order, records their undo steps, and writes and reads the
// document's items as the figure's extra-data record "OLEContainer".
//
// The host reaches its own classes through three process-wide hooks (the helper of a
// view, the class identifier of its documents, a new client item of its class) and
// registers its private clipboard format once. Everything runs on the host's
// user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/geom/dpoint_values.h"
#include "cad/ole/container/ole_item_drop_target.h"
#include "cad/ole/container/qo_cntr_item.h"
#include "platform/com/data_object.h"
#include "platform/mfc/document.h"
#include "platform/ui/clipboard.h"

class CQoFig;
class CQoViewCtrl;
class CRectTracker;

struct CLSID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    bool operator==(const CLSID&) const = default;
};

// The standard object descriptor that comes with an OLE object on the clipboard.
struct OBJECTDESCRIPTOR {
    std::uint32_t cbSize;
    CLSID clsid;
    std::uint32_t dwDrawAspect;
    SIZE sizel;    // extent, HIMETRIC
    POINT pointl;  // offset of the object's top-left corner
    std::uint32_t dwStatus;
    std::uint32_t dwFullUserTypeName;  // byte offsets of two texts behind the block
    std::uint32_t dwSrcOfCopy;
};
static_assert(sizeof(OBJECTDESCRIPTOR) == 52);

// Undo kinds of container items.
enum UndoStatus { kUndoNew = 2, kUndoModified = 3, kUndoDeleted = 5 };

class CDorritViewHelper : public CObject {
public:
    using GetOleViewHelperFunc = CDorritViewHelper* (*)(const CView* pView);
    using GetDocCLSIDFunc = const CLSID* (*)();
    using CreateClientItemFunc = COleClientItem* (*)(COleDocument* pDoc);

    // The record's name and tag in the figure.
    static constexpr const char* kRecordName = "OLEContainer";
    static constexpr const char* kRecordTag = "Quask OLE Container Data 1.0";

    explicit CDorritViewHelper(CView* pView);
    ~CDorritViewHelper() override;
    CDorritViewHelper(const CDorritViewHelper&) = delete;
    CDorritViewHelper& operator=(const CDorritViewHelper&) = delete;

    // Registers the helper's drop target with the view (the view's window must exist;
    // the host view hands the drag notifications it gets on to this helper), then binds
    // the helper to the figure shown in the view (its view control and number).
    void RegisterDropTarget();
    // Stores a number of 0 or more; the previous number either way.
    int SetQoViewNo(int no);
    CView* GetView() const { return m_pView; }
    CQoCntrItem* GetSelectedItem() const { return m_pSelection; }
    COleDocument* GetDocument() const;
    CQoViewCtrl* GetViewCtrl() const { return m_pViewCtrl; }
    int GetViewNo() const { return m_nViewNo; }

    // ---- Host hooks ----
    // Names (letter case ignored): "GetOleViewHelper", "GetDocCLSID", "CreateClientItem".
    static bool SetFunc(const char* lpszName, void* pFunc);
    static CDorritViewHelper* GetOleViewHelper(const CView* pView);
    static const CLSID* GetDocCLSID();
    static COleClientItem* CreateClientItem(COleDocument* pDoc);
    // Registers "Object Descriptor" and the host's format, each while it is still 0.
    void RegisterClipFormat(const char* lpszFormatName);
    // The host family: the host's class with bits 8 to 15 of Data1 taken from clsid.
    static bool IsHostFamily(const CLSID& clsid);

    // ---- Coordinates ----
    bool DtoW(const POINT& pt, CDPoint* pOut) const;
    // The figure's slant turns the point about its base first. Always true.
    bool WtoD(const CDPoint& pt, POINT* pOut) const;
    bool DtoW(const RECT& rect, CDRect* pOut) const;
    bool WtoD(const CDRect& rect, RECT* pOut) const;
    double GetMappingFactor() const;
    bool IsYAxisIsPositive() const;

    void SetPastePosition(double x, double y, bool bUse);

    // The object descriptor of the data (null: the process's clipboard) in a buffer of the
    // process (512 bytes, valid until the next call); null when there is none.
    static const OBJECTDESCRIPTOR* GetObjDesc(const platform::ui::Clipboard* pDataObject = nullptr);
    // The clipboard format that carries the descriptor.
    static constexpr const char* kObjectDescriptorFormat =
        "application/x-qt-windows-mime;value=\"Object Descriptor\"";

    // ---- Paste ----
    // The formats a client item offers: its picture as an enhanced metafile and the
    // presentation it was made from.
    static platform::com::DataObject ItemData(const COleClientItem* pClient);
    // Stores the item's client item and reads it back in memory: 0 when its picture (of
    // the format, or the first of metafile picture, bitmap, DIB for 0) comes back the
    // same or there is none to check; DV_E_CLIPFORMAT, also kept as the item's last
    // error, when it does not; 0xFFFFFFFF without a client item.
    static std::uint32_t ValidateItemCheck(CQoCntrItem* pItem, std::uint16_t cf);
    static bool ValidateItemCheck2(CQoCntrItem*) { return true; }
    // The clipboard holds the host's item or a static picture.
    bool IsClipboardPasteable() const;
    // The host's item from the data; CFileException when it holds none.
    void DoPasteNative(const platform::com::DataObject& data, const POINT* pPoint, CQoCntrItem* pItem);
    // A static picture of the format (0: the first the data offers); a link, or data
    // with no picture, raises CMemoryException.
    void DoPasteStandard(bool bLink, const platform::com::DataObject& data, const POINT* pPoint, CQoCntrItem* pItem,
                         std::uint16_t cf);
    // A new item of the data (null: the clipboard), selected and announced; null when the
    // paste failed. CMemoryException when the host hook makes no item.
    CQoCntrItem* DoPasteItem(bool bLink, const platform::com::DataObject* pData, const POINT* pPoint,
                             std::uint16_t cf, CQoCntrItem** ppItem = nullptr);
    // The descriptor (in a block of that many bytes) names an object of the host family
    // or a chart of the spreadsheet program: Paste takes it as a new object directly.
    static bool IsDirectPaste(const OBJECTDESCRIPTOR* desc, std::size_t blockBytes);
    void OnEditPaste();
    void OnEditPasteLink();
    // The formats of the clipboard to choose from: static pictures only for an object of
    // the host family, otherwise the host's item first.
    void OnEditPasteSpecial();
    // The dialog has no object classes to offer (no server runs here): whatever is
    // chosen, nothing is inserted and the creation fails with its message.
    void OnInsertObject();
    // Device pixels one inch right of and below the view's corner.
    POINT DefaultPastePoint() const;

    // ---- Conversion into figure elements ----
    // The item's picture as elements of the figure's active database: a bitmap (also
    // one of a DIB) as a picture element, a metafile through the ".emf" converter. Flags:
    // 1 checks only, 2 leaves the elements unplaced. The records added, or -1001 (no
    // item), -1002 (no figure), -1009 (no usable picture).
    static int ConvertToFigElem(CQoCntrItem* pItem, CQoFig* pFig, std::uint32_t flags);

    // ---- Drag and drop ----
    // Drop effects.
    static constexpr std::uint32_t kDropNone = 0, kDropCopy = 1, kDropMove = 2, kDropLink = 4;
    // The data carries an object descriptor or a static picture.
    static bool HasDragObject(const platform::com::DataObject& data);
    // Link with control and shift, copy with control, move otherwise; none when the
    // object's rectangle misses the client rectangle.
    static std::uint32_t DropEffectOf(std::uint32_t keyState, const RECT& object, const RECT& client);
    std::uint32_t OnDragEnter(const platform::com::DataObject& data, std::uint32_t keyState, POINT point);
    std::uint32_t OnDragOver(const platform::com::DataObject& data, std::uint32_t keyState, POINT point);
    void OnDragLeave();
    // True when a new item was made.
    bool OnDrop(const platform::com::DataObject& data, std::uint32_t effect, POINT point);

    // ---- Selection, trackers, deletion, drawing order, undo ----
    void SetSelection(CQoCntrItem* pItem);
    void SetupTracker(CRectTracker* pTracker, CQoCntrItem* pItem, RECT* pTrueRect = nullptr) const;
    void TrackDrawItem(HDC hdc, CQoCntrItem* pItem = nullptr) const;
    void DeleteItem(CQoCntrItem* pItem);
    void OnObjectMovetoFront();
    void OnObjectMovetoBack();
    void OnObjectMoveForward();
    void OnObjectMoveBack();
    bool MakeUndoRec(int nKind, CQoCntrItem* pItem, const char* lpszTitle = nullptr, bool bBlock = true);

    // An item that ends is no helper's selection any more.
    static void ForgetItem(const CQoCntrItem* pItem);

    // ---- The container data record ----
    bool OnPreSaveDocument(COleDocument* pDoc);
    bool OnPostLoadDocument(COleDocument* pDoc);

    // Process-wide state.
    static GetOleViewHelperFunc m_pGetOleViewHelper;
    static GetDocCLSIDFunc m_pGetDocCLSID;
    static CreateClientItemFunc m_pCreateClientItem;
    static std::uint16_t m_cfObjectDescriptor;
    static std::uint16_t m_cfItemPrivate;
    static std::int32_t m_bInDragging;
    static CView* m_pDragView;
    static double m_dDragFactor;
    static double m_srcFigScale;
    static std::string m_strItemName;

    // Fields, in declaration order.
    CView* m_pView;
    CQoViewCtrl* m_pViewCtrl = nullptr;
    int m_nViewNo = -1;
    std::int32_t m_bDragFromHere = 0;
    COleItemDropTarget* m_pDropTarget = nullptr;  // owned
    std::uint32_t m_prevDropEffect = 0;
    SIZE m_dragSize{};
    SIZE m_dragOffset{};
    POINT m_dragPoint{};
    std::int32_t m_bPastePos = 0;
    CDPoint m_ptPaste;
    CQoCntrItem* m_pSelection = nullptr;

protected:
    // The descriptor's extent (HIMETRIC) and offset; both zero and false without one.
    bool GetObjectInfo(const platform::ui::Clipboard* pDataObject, SIZE* pSize, SIZE* pOffset = nullptr) const;
    // The dragged object's extent and offset in device pixels: the descriptor's, or a
    // static picture's own extent; false when the data has neither.
    bool GetDragInfo(const platform::com::DataObject& data, SIZE* pSize, SIZE* pOffset) const;
    // The view's device rectangle.
    RECT GetClientRect() const;
    void DrawDragFeedback(POINT at, SIZE size) const;
    // 'w' writes the record, 'r' reads it; any other mode is FALSE.
    bool rwContainerData(char mode, COleDocument* pDoc);

private:
    bool WriteContainerData(COleDocument* pDoc, class CQoFig* fig);
    bool ReadContainerData(COleDocument* pDoc, class CQoFig* fig);
    // Moves the selection's client item in the item list; nothing without a selection.
    void MoveSelection(int how);
};

// The clipboard format number of a name: the same number for the same name (letter case
// ignored) in this process, from 0xC000 on as Windows gives them.
using platform::com::RegisterClipboardFormatA;
