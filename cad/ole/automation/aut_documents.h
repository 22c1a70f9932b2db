// CAutDocuments: the documents of one host document template as an automation
// collection (counting, finding by 1-based position or by name, adding, opening, closing
// all, the active document, enumeration). The template is held by a weak reference: a
// collection whose template has gone is empty. It takes no application lock.
#pragma once

#include <string>

#include "cad/ole/automation/dorrit_object.h"
#include "platform/mfc/document.h"

class CDocTemplate;

class CAutDocuments : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(CAutDocuments)

public:
    CAutDocuments() = default;
    explicit CAutDocuments(CDocTemplate* pTemplate) : m_pTemplate(pTemplate) {}

    const platform::com::DispatchTable& GetDispatchTable() const override;
    static const platform::com::DispatchTable& DispatchTableOf();

    // The document at the 1-based position, or the one whose title (else whose path)
    // equals the name ignoring case; null for none.
    CDocument* GetDocument(const platform::com::VARIANT& Item);

    platform::com::IDispatch* GetApplication();
    platform::com::IDispatch* GetParent() { return GetApplication(); }
    std::int32_t GetCount();
    std::string pGetObjTypeName() { return "AutDocuments"; }
    platform::com::VARIANT AddDocument(const platform::com::VARIANT& newname);
    platform::com::VARIANT OpenDocument(const platform::com::VARIANT& filename);
    void CloseAllDocument();
    platform::com::IDispatch* GetItem(const platform::com::VARIANT& Item);
    platform::com::IDispatch* GetActiveDocument();
    platform::com::VARIANT GetNewEnum();

private:
    platform::mfc::WeakRef<CDocTemplate> m_pTemplate;
};
