/*
 * Answers a client's calls on the documents of one template. Clients reach the methods by name
 * through the member table, and the methods that give documents wrap each CDocument in a new
 * CAutDocument. Item leaves the search to GetDocument. The template is fetched from the weak
 * reference again in each method that uses it, because it may have gone since the last call.
 * Adding and opening also leave the user-control flag as they found it.
 */
#include "cad/ole/automation/aut_documents.h"

#include <iterator>
#include <new>

#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_document.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "cad/ole/automation/enum_variant.h"
#include "platform/files/path.h"
#include "platform/mfc/document.h"
#include "platform/mfc/ole_lock.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"
#include "platform/text/text.h"

using namespace platform::com;

VT_IMPLEMENT_DYNCREATE(CAutDocuments, CAutDorritObject)

namespace {

const DispatchMember kDocumentsMembers[] = {
    DispReadOnly<&CAutDocuments::GetApplication>("Application"),
    DispReadOnly<&CAutDocuments::GetParent>("Parent"),
    DispReadOnly<&CAutDocuments::GetCount>("Count"),
    DispReadOnly<&CAutDocuments::pGetObjTypeName>("ObjTypeName"),
    DispMethod<&CAutDocuments::AddDocument>("Add", "newname"),
    DispMethod<&CAutDocuments::OpenDocument>("Open", "filename"),
    DispMethod<&CAutDocuments::CloseAllDocument>("Close"),
    DispReadOnly<&CAutDocuments::GetItem>("Item", "Item"),
    DispReadOnly<&CAutDocuments::GetActiveDocument>("ActiveDocument"),
    DispDefaultValue("ObjTypeName"),
    DispReadOnly<&CAutDocuments::GetNewEnum>("_NewEnum"),
};

// Whether the text holds the character, lead-byte aware.
bool HoldsChar(const std::string& text, char c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lead byte and its trail byte are passed over together, so a trail byte is never
        // mistaken for c. A lead byte that ends the text has no partner and is compared like a
        // single byte.
        if (platform::text::IsLeadByte(text[i]) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (text[i] == c) return true;
    }
    return false;
}

}  // namespace

const DispatchTable& CAutDocuments::DispatchTableOf() {
    static const DispatchTable table{kDocumentsMembers, std::size(kDocumentsMembers), &dorrit::IID_IAutDocuments};
    return table;
}

const DispatchTable& CAutDocuments::GetDispatchTable() const { return DispatchTableOf(); }

IDispatch* CAutDocuments::GetApplication() { return dorrit::HandOut(CAutApplication::CreateApplication()); }

std::int32_t CAutDocuments::GetCount() {
    CDocTemplate* t = m_pTemplate.Get();
    return t ? static_cast<std::int32_t>(t->GetDocuments().size()) : 0;
}

CDocument* CAutDocuments::GetDocument(const VARIANT& Item) {
    const VARIANT& item = dorrit::Deref(Item);
    CDocTemplate* t = m_pTemplate.Get();
    if (!dorrit::IsString(item)) {
        const std::int32_t n = dorrit::LongOf(item);
        // Testing n < 1 first keeps a negative position from turning into a huge size_t. With two
        // documents, 2 passes and reads index 1, while 0 and 3 give null.
        if (!t || n < 1 || static_cast<std::size_t>(n) > t->GetDocuments().size()) return nullptr;
        return t->GetDocuments()[static_cast<std::size_t>(n - 1)];
    }
    const std::string name = dorrit::StringOf(item);
    if (name.empty() || !t) return nullptr;
    // A title is compared as it is given, a path also in its full form: a bare title
    // expanded against the current folder first would never equal a title.
    std::string expanded;
    // Only a name shorter than 260 bytes without '/' or '?' is expanded. For others, or when the
    // result reaches 260, expanded stays empty and the second pass is skipped.
    if (!HoldsChar(name, '/') && !HoldsChar(name, '?') && name.size() < 260) {
        expanded = platform::files::ToAbsolutePath(name);
        if (expanded.size() >= 260) expanded.clear();
    }
    // Title and path of one document are both tested before the next document, so an earlier
    // document's path wins over a later one's title.
    for (CDocument* doc : t->GetDocuments()) {
        if (doc->GetTitle().CompareNoCase(name.c_str()) == 0 ||
            doc->GetPathName().CompareNoCase(name.c_str()) == 0)
            return doc;
    }
    if (!expanded.empty()) {
        for (CDocument* doc : t->GetDocuments()) {
            if (doc->GetTitle().CompareNoCase(expanded.c_str()) == 0 ||
                doc->GetPathName().CompareNoCase(expanded.c_str()) == 0)
                return doc;
        }
    }
    return nullptr;
}

IDispatch* CAutDocuments::GetItem(const VARIANT& Item) {
    CDocument* doc = GetDocument(Item);
    if (!doc) return nullptr;
    return dorrit::HandOut(CAutDocument::CreateAutDocument(doc, 0));
}

VARIANT CAutDocuments::AddDocument(const VARIANT& newname) {
    const VARIANT& name = dorrit::Deref(newname);
    CDocTemplate* t = m_pTemplate.Get();
    if (!t) return dorrit::EmptyVariant();
    // The flag is read before opening and put back afterwards, so opening cannot change who is in
    // control. It also decides visibility: while it is false, the new document is opened hidden.
    const bool userCtrl = AfxOleGetUserCtrl();
    CDocument* doc = t->OpenDocumentFile(nullptr, false, userCtrl);
    AfxOleSetUserCtrl(userCtrl);
    if (!doc) return dorrit::EmptyVariant();
    VARIANT result = dorrit::DispatchVariant(dorrit::HandOut(CAutDocument::CreateAutDocument(doc, 0)));
    if (dorrit::IsString(name)) doc->SetTitle(dorrit::StringOf(name).c_str());
    return result;
}

VARIANT CAutDocuments::OpenDocument(const VARIANT& filename) {
    const VARIANT& name = dorrit::Deref(filename);
    if (!dorrit::IsString(name)) return dorrit::EmptyVariant();
    const std::string path = dorrit::StringOf(name);
    const bool userCtrl = AfxOleGetUserCtrl();
    CDocument* doc = nullptr;
    // The template opens the file directly only when there is no application object; visibility
    // then follows the user-control flag.
    if (CWinApp* app = AfxGetApp()) doc = app->OpenDocumentFile(path.c_str());
    else if (CDocTemplate* t = m_pTemplate.Get()) doc = t->OpenDocumentFile(path.c_str(), false, userCtrl);
    AfxOleSetUserCtrl(userCtrl);
    if (!doc) return dorrit::EmptyVariant();
    return dorrit::DispatchVariant(dorrit::HandOut(CAutDocument::CreateAutDocument(doc, 0)));
}

void CAutDocuments::CloseAllDocument() {
    if (CDocTemplate* t = m_pTemplate.Get()) t->CloseAllDocuments(true);
}

// Unlike the application's, the collection's active document is only an active MDI
// child's: an MDI main window without one gives none.
IDispatch* CAutDocuments::GetActiveDocument() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    if (!main) return nullptr;
    // For an MDI main window the frame is its active child, null when there is none; another frame
    // window is asked for its own document.
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(main);
    CFrameWnd* frame = mdi ? mdi->MDIGetActive() : dynamic_cast<CFrameWnd*>(main);
    CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
    if (!doc) return nullptr;
    return dorrit::HandOut(CAutDocument::CreateAutDocument(doc, 0));
}

VARIANT CAutDocuments::GetNewEnum() {
    CDocTemplate* t = m_pTemplate.Get();
    // GetCount gives 0 when the template has gone, so t is null only where there is no position to
    // fetch. Here i counts from 0, unlike Item's argument.
    return dorrit::NewEnumOf(GetCount(), [t](std::int32_t i) {
        return dorrit::HandOut(CAutDocument::CreateAutDocument(t->GetDocuments()[static_cast<std::size_t>(i)], 0));
    });
}
