// CQoCntrItem: the library's companion of one OLE object that a host document holds. The
// host's own client item (a COleClientItem of its class) owns exactly one companion, made
// with a pointer to it; the library finds it again through GetQoCntrItem. The companion
// keeps what the figure needs of the object: its world position and size (per aspect:
// icon, or everything else), the server extents (HIMETRIC) those sizes stand for, frame
// and fill, a layer, a drawing order, an owned cached picture and a name.
//
// World coordinates have y up: the item extends from its position to larger x and
// smaller y. Device coordinates are the host view's pixels, reached through the view
// helper (dorrit_view_helper.h); every operation that takes a helper does nothing, or
// answers zero, without one.
//
// Archive layout, format version 110 (every number little-endian): the version (int32),
// the name (archive string), position x, y, icon cx, cy, content cx, cy (doubles), base
// icon cx, cy, base content cx, cy, frame flag, frame colour, fill flag, fill colour,
// host word 1, layer, figure order (int32), host word 2, the image length n (int32), 24
// zero bytes, then n bytes: the whole .emf file of the cached picture. The picture's
// bytes are kept as read and written back unchanged; a length that the archive does not
// hold is refused before anything is read (archive exception endOfFile).
//
// Every live item stands in a process-wide registry (no lock: the host's user-interface
// thread only) and under an id of the platform's handle table, which undo records name
// it by.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/geom/dpoint_values.h"
#include "platform/gdi/gdi.h"
#include "platform/com/data_object.h"
#include "platform/gdi/metafile.h"
#include "platform/mfc/document.h"

class CDorritViewHelper;

// Update hints that items and the view helper send to the document's views.
inline constexpr LPARAM kHintItemChanged = 0xFE00;
inline constexpr LPARAM kHintItemDeleted = 0xFE01;

// The handle-table kind under which items are named.
inline constexpr std::uint32_t kHandleContainerItem = 0x4F4C4531;  // "1ELO"

struct CSize32 {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    bool operator==(const CSize32&) const = default;
};

class CQoCntrItem : public CObject {
    VT_DECLARE_SERIAL(CQoCntrItem)

public:
    static constexpr std::int32_t kFormatVersion = 110;

    explicit CQoCntrItem(COleClientItem* pOleItem = nullptr);
    ~CQoCntrItem() override;
    CQoCntrItem(const CQoCntrItem&) = delete;
    CQoCntrItem& operator=(const CQoCntrItem&) = delete;

    // The first registered companion of the client item, or null.
    static CQoCntrItem* GetQoCntrItem(const COleClientItem* pOleItem);
    // The live items in the order they were made.
    static const std::vector<CQoCntrItem*>& GetRegistry();
    // The item the id names, or null.
    static CQoCntrItem* FromHandle(std::uint32_t id);
    std::uint32_t GetHandle() const { return m_nHandle; }

    void SetOleItem(COleClientItem* pOleItem) { m_pOleItem = pOleItem; }
    COleClientItem* GetOleItem() const { return m_pOleItem; }
    const char* GetName() const { return m_strName.c_str(); }
    void SetName(const char* lpszName) { m_strName = lpszName ? lpszName : ""; }
    // The cached picture, owned; replacing it deletes the previous one.
    HENHMETAFILE GetEnhMetafile() const { return m_hEnhMetafile; }
    void SetEnhMetafile(HENHMETAFILE hEnhMetafile);
    // The .emf bytes of the cached picture (empty without one).
    const std::vector<BYTE>& GetImageBits() const { return m_imageBits; }
    std::uint32_t GetLastError() const { return m_dwLastError; }
    void SetLastError(std::uint32_t dwError) { m_dwLastError = dwError; }
    void SetLayerNo(int no) { m_nLayerNo = no; }
    int GetLayerNo() const { return m_nLayerNo; }
    void SetFigOrder(int order) { m_nFigOrder = order; }
    int GetFigOrder() const { return m_nFigOrder; }
    void SetPosition(const CDPoint& pt) { m_ptPos = pt; }
    void SetPosition(double x, double y) { m_ptPos = CDPoint(x, y); }
    const CDPoint& GetPosition() const { return m_ptPos; }

    COleDocument* GetDocument() const;
    CView* GetActiveView() const;
    // The current pair follows the client item's aspect: the icon pair for the icon
    // aspect, the content pair otherwise.
    CDSize GetSize() const;
    CSize32 GetBaseSize() const;
    void SetBaseSize(const CSize32& size);
    bool GetCachedExtent(CSize32* pSize, int nDrawAspect = -1) const;
    bool IsBlank() const;
    // False, with the text untouched, when the object cannot tell its name.
    bool GetObjectUserType(USERCLASSTYPE nType, CString& rString) const;

    // ---- Placement and sizing ----
    CDRect GetRect() const;
    // World form: the current size; while in place, the base becomes size x 100.
    void SetSize(const CDSize& size);
    // World form: the position is the rectangle's (left, top) as given, the size its
    // ordered width and height.
    void SetRect(const CDRect& rect);
    CSize32 GetImageSize(const CDorritViewHelper* pHelper) const;
    RECT GetImageRect(const CDorritViewHelper* pHelper) const;
    // The helper of the view, or of the in-place view for null.
    RECT GetImageRect(CView* pView) const;
    CSize32 GetImageBaseSize(const CDorritViewHelper* pHelper) const;
    RECT GetImageBaseRect(const CDorritViewHelper* pHelper) const;
    // Device forms.
    void SetSize(const CSize32& size, const CDorritViewHelper* pHelper);
    void SetRect(const RECT& rect, const CDorritViewHelper* pHelper);
    void Move(const RECT& rect, const CDorritViewHelper* pHelper);
    // Hint 0xFE00 with the item to the document's views but the sender.
    void InvalidateItem(CView* pSender = nullptr);
    void Dirty();
    void SetInitialPosition(const CDorritViewHelper* pHelper);
    void SetInitialSize(const CDorritViewHelper* pHelper);
    void ResetSize();
    bool UpdateFromServerExtent();
    bool OnChangeItemPosition(const RECT& rectPos, CView* pView);
    void OnGetItemPosition(RECT& rPosition, CView* pView);

    // ---- Drawing ----
    // Always TRUE. rect null: the image rectangle of the view.
    bool Draw(HDC hdc, CView* pView, const RECT* lpRect, int nDrawAspect = -1);
    // The object's colour set for the content aspect. The client items here have no
    // view-object interface (no server draws them) and no palette device exists: the
    // pointer is set to null and the answer is false.
    bool GetColorSet(void** ppLogPalette) const;

    // ---- Object services ----
    // Activation needs a server: FALSE without a client item, for an object of the host
    // family, for a static object, and for any other (no server runs here).
    bool DoVerb(int nVerb, CView* pView, const void* lpMsg = nullptr);
    // No object here has an automation interface: null.
    void* GetIDispatch() const;
    // With the force flag, the data's enhanced metafile (null: the client item's) becomes
    // the cached picture. Without it the object is first asked to save itself, which
    // every object here can: FALSE, nothing changed. No object is ever converted: FALSE.
    bool Excel2010GraphObject(bool bForce, const platform::com::DataObject* pData);
    // Stores the client item and loads it again in its place, through a memory file that
    // grows by half its size.
    CQoCntrItem* SaveAndReload();

    void Serialize(CArchive& ar) override;

    // Fields, in declaration order.
    COleClientItem* m_pOleItem;
    std::string m_strName;
    CDPoint m_ptPos;
    CDSize m_sizeIcon;
    CDSize m_sizeContent;
    CSize32 m_sizeBaseIcon;
    CSize32 m_sizeBaseContent;
    std::int32_t m_bFrame = 0;
    COLORREF m_crFrame = 0;
    std::int32_t m_bFill = 0;
    COLORREF m_crFill = 0;
    std::int32_t m_nExtra1 = 1;
    std::int32_t m_nExtra2 = 0;
    std::int32_t m_nLayerNo = -1;
    std::int32_t m_nFigOrder = 0;
    std::int32_t m_bImageCached = 0;
    HENHMETAFILE m_hEnhMetafile = nullptr;
    std::uint32_t m_dwLastError = 0;

private:
    bool IsIconAspect() const;
    CDSize& CurrentSize();
    CSize32& CurrentBase();
    const CSize32& CurrentBase() const;
    // The helper of the view, or of the in-place view for null.
    const CDorritViewHelper* HelperOf(CView* pView) const;

    std::vector<BYTE> m_imageBits;
    std::uint32_t m_nHandle = 0;
};
