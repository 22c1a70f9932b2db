// The document side of the class library's document/view frame: CDocument with its
// title, path, modified flag and views; the document template that makes documents with
// their frames and views (CMultiDocTemplate: one MDI child frame per window); the OLE
// document with its client items.
//
// Documents delete themselves when they close (OnCloseDocument), after their frames are
// destroyed; templates belong to the application, which deletes them when it ends.
#pragma once

#include <vector>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/weak_ref.h"
#include "platform/mfc/wnd.h"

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

// An item of an OLE document: an embedded or linked object, active in place in a view
// while its state is activeState or activeUIState.
class COleClientItem : public CCmdTarget, public platform::mfc::WeakTarget {
    VT_DECLARE_DYNAMIC(COleClientItem)

public:
    enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };

    ~COleClientItem() override;
    ItemState GetItemState() const { return m_nItemState; }
    // The view the item is active in, null when it is not active in place.
    CView* GetInPlaceWindow() const { return m_pInPlaceView.Get(); }
    void Activate(CView* pView, ItemState state);
    void Deactivate();
    class COleDocument* GetDocument() const { return m_pDocument; }

private:
    friend class COleDocument;
    class COleDocument* m_pDocument = nullptr;
    ItemState m_nItemState = loadedState;
    platform::mfc::WeakRef<CView> m_pInPlaceView;
};

class COleDocument : public CDocument {
    VT_DECLARE_DYNCREATE(COleDocument)

public:
    ~COleDocument() override;
    // The document owns its items.
    void AddItem(COleClientItem* pItem);
    void RemoveItem(COleClientItem* pItem);
    const std::vector<COleClientItem*>& GetClientItems() const { return m_items; }

private:
    std::vector<COleClientItem*> m_items;
};
