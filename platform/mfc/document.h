// The document side of the class library's document/view frame: CDocument with its
// title, path, modified flag and views; the document template that makes documents with
// their frames and views (CMultiDocTemplate: one MDI child frame per window); the OLE
// document with its client items.
//
// Documents delete themselves when they close (OnCloseDocument), after their frames are
// destroyed; templates belong to the application, which deletes them when it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/weak_ref.h"
#include "platform/mfc/wnd.h"
#include "platform/win/types.h"

class CDocTemplate;

class CDocument : public CCmdTarget, public platform::mfc::WeakTarget {
    VT_DECLARE_DYNCREATE(CDocument)

public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    // The path becomes the document's; its file name becomes the title.
    virtual void SetPathName(const char* lpszPathName, bool bAddToMRU = true);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // The views in the order they were added.
    const std::vector<CView*>& GetViews() const { return m_views; }
    // OnUpdate of every view but pSender, in view order.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    void AddView(CView* pView);
    void RemoveView(CView* pView);

    virtual bool OnNewDocument();
    // Reads the file into the document; false when it cannot. Here: the file must exist.
    virtual bool OnOpenDocument(const char* lpszPathName);
    // Writes the document to the file; false when it cannot.
    virtual bool OnSaveDocument(const char* lpszPathName);
    // Destroys the document's frames, then deletes the document.
    virtual void OnCloseDocument();
    // Saves under the name (the document's path when empty; without either nothing can
    // be saved here, as there is no file dialog); with bReplace the name becomes the
    // document's path. False when nothing was saved.
    virtual bool DoSave(const char* lpszPathName, bool bReplace = true);
    // The document's own IDispatch, with a reference added when asked; null for a
    // document without automation (the program's document class may offer one).
    virtual platform::com::IDispatch* GetIDispatch(bool /*bAddRef*/) { return nullptr; }

    // The MRU list: the names that SetPathName added, newest first.
    static const std::vector<CString>& RecentFiles();

    CDocTemplate* m_pDocTemplate = nullptr;

private:
    CString m_strTitle;
    CString m_strPathName;
    bool m_bModified = false;
    std::vector<CView*> m_views;
};

class CDocTemplate : public CCmdTarget, public platform::mfc::WeakTarget {
    VT_DECLARE_DYNAMIC(CDocTemplate)

public:
    CDocTemplate(const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
    void AddDocument(CDocument* pDoc);
    void RemoveDocument(CDocument* pDoc);
    // A new document with a frame and a view: empty without a path, else read from the
    // file; the frame is shown when bMakeVisible. Null when it cannot be made or read.
    virtual CDocument* OpenDocumentFile(const char* lpszPathName, bool bAddToMRU = true,
                                        bool bMakeVisible = true);
    // A new frame with one view of the document, a child of the main frame's MDI client;
    // `pOther` (a frame of the same document) gives nothing here but its document.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible = true);
    // Closes every document (bEndSession: the system ends; nothing differs here).
    virtual void CloseAllDocuments(bool bEndSession);
    // The open document of that path (letter case ignored), or null.
    CDocument* FindDocument(const char* lpszPathName) const;

protected:
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

private:
    std::vector<CDocument*> m_docs;
    int m_nUntitledCount = 0;
};

class CMultiDocTemplate : public CDocTemplate {
    VT_DECLARE_DYNAMIC(CMultiDocTemplate)

public:
    using CDocTemplate::CDocTemplate;
};

struct HDC__;

// What an OLE item shows: its content, or its icon.
enum DVASPECT { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };
enum OLE_OBJTYPE { OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3 };
enum USERCLASSTYPE { USERCLASSTYPE_FULL = 1, USERCLASSTYPE_SHORT = 2, USERCLASSTYPE_APPNAME = 3 };
enum OLECLOSE { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2 };

// An item of an OLE document: an embedded or linked object, active in place in a view
// while its state is activeState or activeUIState.
//
// No OLE server runs here, so an item made here holds at most a static picture: the
// bytes of an enhanced-metafile file and its extent in HIMETRIC, which the program's
// class draws. Its archive data is a 32-bit length and that many bytes. An item read
// from an archive keeps the bytes it read as they were and writes them back unchanged;
// an item made here writes a form of this library: "QoCI", a 16-bit version (1), the
// type and the aspect (16 bits each), the extent (two 32-bit values), the picture's
// length (32 bits) and its bytes; version 2 then holds the presentation (SetPresentation).
// Bytes read in that form also give the item its type, aspect, extent, picture and
// presentation; any other bytes leave it blank, of unknown type.
class COleClientItem : public CCmdTarget, public platform::mfc::WeakTarget {
    VT_DECLARE_DYNAMIC(COleClientItem)

public:
    enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };

    // Joins the document when one is given (it owns the item from then on).
    explicit COleClientItem(class COleDocument* pContainerDoc = nullptr);
    ~COleClientItem() override;
    ItemState GetItemState() const { return m_nItemState; }
    bool IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
    // The view the item is active in, null when it is not active in place.
    CView* GetInPlaceWindow() const { return m_pInPlaceView.Get(); }
    void Activate(CView* pView, ItemState state);
    void Deactivate();
    class COleDocument* GetDocument() const { return m_pDocument.Get(); }
    // The document the item names, null when it names none or the document has gone.

    OLE_OBJTYPE GetType() const { return m_nItemType; }
    void SetType(OLE_OBJTYPE type) { m_nItemType = type; }
    DVASPECT GetDrawAspect() const { return m_nDrawAspect; }
    virtual void SetDrawAspect(DVASPECT nDrawAspect) { m_nDrawAspect = nDrawAspect; }

    // A static picture: the bytes of an .emf file and its extent (HIMETRIC).
    void SetStaticPicture(std::vector<std::uint8_t> emfBytes, int cx, int cy);
    const std::vector<std::uint8_t>& GetPictureBytes() const { return m_picture; }
    // The data the static picture was made from (a pasted bitmap, say), kept and archived
    // with it so that it can be offered again in its own clipboard format; 0 and empty
    // when there is none.
    void SetPresentation(std::uint16_t cf, std::vector<std::uint8_t> bytes) {
        m_presentationFormat = bytes.empty() ? 0 : cf;
        m_presentation = std::move(bytes);
    }
    std::uint16_t GetPresentationFormat() const { return m_presentationFormat; }
    const std::vector<std::uint8_t>& GetPresentation() const { return m_presentation; }
    // The extent for the aspect (-1: the item's own); false when the item has none.
    virtual bool GetCachedExtent(int* pcx, int* pcy, int nDrawAspect = -1) const;
    // True without a picture.
    virtual bool IsBlank() const { return m_picture.empty(); }
    // The user-type name; raises COleException when the object cannot tell it (here:
    // always, as no server describes an object). The program's class may know better.
    virtual void GetUserType(USERCLASSTYPE nUserClassType, CString& rString);
    // Draws the object into the rectangle of the DC; false when it cannot (here: always,
    // no server draws; the program's class draws its picture).
    virtual bool Draw(HDC__* hdc, const platform::win::RECT* lpBounds, int nDrawAspect = -1);
    // Leaves the open or in-place state (loadedState afterwards).
    virtual void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
    // Releases the object and leaves the document; deletes the item with bAutoDelete.
    virtual void Delete(bool bAutoDelete = true);
    // Asks OnGetItemPosition for the in-place rectangle when none is given and keeps it.
    void SetItemRects(const platform::win::RECT* lpPosRect = nullptr);
    const platform::win::RECT& GetInPlaceRect() const { return m_rectInPlace; }
    virtual void OnGetItemPosition(platform::win::RECT& rPosition) { rPosition = {}; }

    // The 32-bit length and the item's bytes (see above). Loading bounds the length by
    // the archive's remaining bytes and joins the archive's document when it is an OLE
    // document.
    void Serialize(CArchive& ar) override;
    // The bytes an item read from an archive keeps; empty for an item made here.
    const std::vector<std::uint8_t>& GetArchivedData() const { return m_archived; }

private:
    friend class COleDocument;
    platform::mfc::WeakRef<class COleDocument> m_pDocument;
    ItemState m_nItemState = loadedState;
    platform::mfc::WeakRef<CView> m_pInPlaceView;
    OLE_OBJTYPE m_nItemType = OT_STATIC;
    DVASPECT m_nDrawAspect = DVASPECT_CONTENT;
    std::vector<std::uint8_t> m_picture;
    int m_extent[2] = {0, 0};
    std::uint16_t m_presentationFormat = 0;
    std::vector<std::uint8_t> m_presentation;
    std::vector<std::uint8_t> m_archived;
    platform::win::RECT m_rectInPlace{};
};

class COleDocument : public CDocument {
    VT_DECLARE_DYNCREATE(COleDocument)

public:
    ~COleDocument() override;
    // The document owns the items of its list.
    void AddItem(COleClientItem* pItem);
    void RemoveItem(COleClientItem* pItem);
    // Takes the item out of the list; the item still names the document, which owns it
    // no longer (an undo can put it back with InsertItem or AddItem).
    void DetachItem(COleClientItem* pItem);
    // Puts the item (not in the list) at that place of the list; the end when beyond it.
    void InsertItem(COleClientItem* pItem, std::size_t index);
    const std::vector<COleClientItem*>& GetClientItems() const { return m_items; }
    // The item active in place in that view, or null.
    COleClientItem* GetInPlaceActiveItem(CWnd* pWnd) const;

private:
    std::vector<COleClientItem*> m_items;
};
