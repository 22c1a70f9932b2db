#include "platform/mfc/document.h"

#include <algorithm>

#include "platform/files/files.h"
#include "platform/mfc/win_app.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)
VT_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
VT_IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
VT_IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)
VT_IMPLEMENT_DYNCREATE(COleDocument, CDocument)

namespace {

std::vector<CString>& Recent() {
    static std::vector<CString> files;
    return files;
}

// The file name of a path: what follows its last separator, lead-byte aware.
CString FileTitle(const CString& path) {
    int cut = -1;
    const std::string& s = path.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (platform::text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (s[i] == '\\' || s[i] == '/') cut = static_cast<int>(i);
    }
    return path.Mid(cut + 1);
}

}  // namespace

CDocument::~CDocument() {
    EndLife();
    for (CView* view : m_views) view->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetPathName(const char* lpszPathName, bool bAddToMRU) {
    m_strPathName = lpszPathName ? lpszPathName : "";
    m_strTitle = FileTitle(m_strPathName);
    if (bAddToMRU && !m_strPathName.IsEmpty()) {
        auto& recent = Recent();
        std::erase_if(recent, [&](const CString& s) { return s.CompareNoCase(m_strPathName) == 0; });
        recent.insert(recent.begin(), m_strPathName);
    }
}

void CDocument::AddView(CView* pView) {
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    std::erase(m_views, pView);
    if (pView && pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

bool CDocument::OnNewDocument() {
    m_strPathName.Empty();
    m_bModified = false;
    return true;
}

bool CDocument::OnOpenDocument(const char* lpszPathName) {
    if (!lpszPathName || !platform::files::FileExists(lpszPathName)) return false;
    m_bModified = false;
    return true;
}

bool CDocument::OnSaveDocument(const char*) {
    m_bModified = false;
    return true;
}

void CDocument::OnCloseDocument() {
    // Each frame that shows a view of the document goes; the views go with their frames.
    for (;;) {
        CFrameWnd* frame = nullptr;
        for (CView* view : m_views) {
            if ((frame = view->GetParentFrame())) break;
        }
        if (!frame) break;
        frame->DestroyWindow();
    }
    for (CView* view : std::vector<CView*>(m_views)) view->DestroyWindow();
    delete this;
}

bool CDocument::DoSave(const char* lpszPathName, bool bReplace) {
    CString name = lpszPathName && *lpszPathName ? CString(lpszPathName) : m_strPathName;
    if (name.IsEmpty()) return false;
    if (!OnSaveDocument(name)) return false;
    if (bReplace) SetPathName(name);
    return true;
}

const std::vector<CString>& CDocument::RecentFiles() { return Recent(); }

// ---- templates ----

CDocTemplate::CDocTemplate(const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {
    EndLife();
    CloseAllDocuments(true);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (!pDoc || std::find(m_docs.begin(), m_docs.end(), pDoc) != m_docs.end()) return;
    m_docs.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    std::erase(m_docs, pDoc);
    if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* lpszPathName, bool bAddToMRU, bool bMakeVisible) {
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(made);
    if (!doc) {
        delete made;
        return nullptr;
    }
    AddDocument(doc);
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        delete doc;
        return nullptr;
    }
    if (!lpszPathName || !*lpszPathName) {
        doc->SetTitle(("Document" + std::to_string(++m_nUntitledCount)).c_str());
        if (!doc->OnNewDocument()) {
            doc->OnCloseDocument();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            doc->OnCloseDocument();
            return nullptr;
        }
        doc->SetPathName(lpszPathName, bAddToMRU);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*) {
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    CWnd* parent = main ? static_cast<CWnd*>(main->GetClient()) : nullptr;
    frame->Create(parent, pDoc ? pDoc->GetTitle().GetString() : "");
    frame->m_pDocumentForNoView = pDoc;
    CObject* viewMade = m_pViewClass ? m_pViewClass->CreateObject() : nullptr;
    if (auto* view = dynamic_cast<CView*>(viewMade)) {
        view->Create(frame, "", true);
        if (pDoc) pDoc->AddView(view);
    } else {
        delete viewMade;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible) {
    if (!pFrame) return;
    if (pDoc && pFrame->GetWindowText().IsEmpty()) pFrame->SetWindowText(pDoc->GetTitle());
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::CloseAllDocuments(bool) {
    while (!m_docs.empty()) m_docs.front()->OnCloseDocument();
}

CDocument* CDocTemplate::FindDocument(const char* lpszPathName) const {
    if (!lpszPathName || !*lpszPathName) return nullptr;
    for (CDocument* doc : m_docs) {
        if (doc->GetPathName().CompareNoCase(lpszPathName) == 0) return doc;
    }
    return nullptr;
}

// ---- OLE documents ----

COleClientItem::~COleClientItem() {
    EndLife();
    if (m_pDocument) m_pDocument->RemoveItem(this);
}

void COleClientItem::Activate(CView* pView, ItemState state) {
    m_pInPlaceView.Set(pView);
    m_nItemState = state;
}

void COleClientItem::Deactivate() {
    m_pInPlaceView.Set(nullptr);
    m_nItemState = loadedState;
}

COleDocument::~COleDocument() {
    for (COleClientItem* item : std::vector<COleClientItem*>(m_items)) {
        item->m_pDocument = nullptr;
        delete item;
    }
}

void COleDocument::AddItem(COleClientItem* pItem) {
    if (!pItem || pItem->m_pDocument == this) return;
    m_items.push_back(pItem);
    pItem->m_pDocument = this;
}

void COleDocument::RemoveItem(COleClientItem* pItem) {
    std::erase(m_items, pItem);
    if (pItem && pItem->m_pDocument == this) pItem->m_pDocument = nullptr;
}
