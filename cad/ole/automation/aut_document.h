// CAutDocument: one host document for automation. The host derives its own document
// automation class, whose member table binds the operations below, and names it to the
// factory (CAutApplicationFactory::SetDocumentRuntime); every document object of the
// library is made by CreateAutDocument, so clients always get the host's class. Without
// a host class the object answers no members.
//
// The document is held by a weak reference: once the host has closed it, the object
// answers as one without a document (empty strings, FALSE, no object, nothing done).
// A document object holds one application lock while it lives.
#pragma once

#include <cstdint>
#include <string>

#include "cad/ole/automation/dorrit_object.h"
#include "platform/mfc/document.h"

class CAutView;
class CFrameWnd;
class CView;

class CAutDocument : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(CAutDocument)

public:
    CAutDocument();
    CAutDocument(CDocument* pDocument, std::int32_t nUser);
    ~CAutDocument() override;

    const platform::com::DispatchTable& GetDispatchTable() const override;

    // A new object of the host's class (else this class) over the document; null when
    // it cannot be made.
    static CAutDocument* CreateAutDocument(CDocument* pDocument, std::int32_t nUser);
    // The document while it lives.
    CDocument* GetDocument() const { return m_pDocument.Get(); }
    std::int32_t GetUserValue() const { return m_nUser; }

    // Operations for the host's member table.
    platform::com::IDispatch* GetApplication();
    platform::com::IDispatch* GetParent() { return GetApplication(); }
    std::string pGetObjTypeName() { return "AutDocument"; }
    std::string GetDocumentKind() { return "Document"; }
    std::string GetFullName();
    std::string GetName();
    std::string GetPath();
    bool GetSaved();
    bool GetVisible();
    void SetVisible(bool bVisible);
    platform::com::VARIANT GetFrames(const platform::com::VARIANT& Item);
    void ActivateDocument();
    void PrintDocument();
    void SaveDocument();
    void SaveAsDocument(const std::string& ignored, const platform::com::VARIANT& name);
    void CloseDocument(const platform::com::VARIANT& SaveChanges, const platform::com::VARIANT& FileName);
    bool mOpenDocument(const platform::com::VARIANT& FileName);
    void mPlotOut();
    platform::com::IDispatch* GetQoFig();

    // The folder part of a path: up to and including its last backslash (lead-byte
    // aware), or the whole path when it has none.
    static std::string PathOf(const std::string& pathName);

protected:
    CView* GetFirstView() const;
    // A new view object of the first view (over no view when there is none); null
    // without a document; exception 503 when it cannot be made.
    CAutView* GetFirstAutView() const;

private:
    platform::mfc::WeakRef<CDocument> m_pDocument;
    std::int32_t m_nUser = 0;
};

namespace dorrit {

// Shows a hidden frame without activating it, maximised inside its MDI client unless the
// host's profile "General" / "ChildFrame Maximized" is 0, then its own hidden parent
// frame; the user is in control afterwards.
void ShowFrameForUser(CFrameWnd* frame);

}  // namespace dorrit
