// The views that one frame shows of one host document: CAutViews, the collection (the
// document's views, in view order, whose parent frame is the frame), and CAutView, one
// view. All are held by weak references: a view object whose window has been destroyed
// answers as one without a view (SendMessage -1, no object, nothing done); a collection
// whose document or frame has gone is empty. Neither takes an application lock.
#pragma once

#include <string>
#include <vector>

#include "cad/ole/automation/dorrit_object.h"
#include "platform/mfc/document.h"

class CFrameWnd;
class CView;

class CAutView : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(CAutView)

public:
    CAutView() = default;
    explicit CAutView(CView* pView) : m_pView(pView) {}

    const platform::com::DispatchTable& GetDispatchTable() const override;
    static const platform::com::DispatchTable& DispatchTableOf();
    CView* GetView() const { return m_pView.Get(); }

    platform::com::IDispatch* GetApplication();
    platform::com::IDispatch* GetParent();
    platform::com::IDispatch* GetDocument();
    std::string pGetObjTypeName() { return "AutView"; }
    void Activate();
    void Refresh();
    std::int32_t mSendMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam);
    // In no member table; they do nothing.
    void ZoomIn() {}
    void ZoomOut() {}

private:
    platform::mfc::WeakRef<CView> m_pView;
};

class CAutViews : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(CAutViews)

public:
    CAutViews() = default;
    CAutViews(CDocument* pDocument, CFrameWnd* pFrame) : m_pDocument(pDocument), m_pFrame(pFrame) {}

    const platform::com::DispatchTable& GetDispatchTable() const override;
    static const platform::com::DispatchTable& DispatchTableOf();

    // The view at the 1-based position (a string gives its leading decimal number);
    // null for none.
    CView* GetView(const platform::com::VARIANT& Item);
    std::vector<CView*> ViewList() const;

    platform::com::IDispatch* GetApplication();
    std::int32_t GetCount();
    platform::com::IDispatch* GetParent();
    std::string pGetObjTypeName() { return "AutViews"; }
    platform::com::IDispatch* GetItem(const platform::com::VARIANT& Item);
    platform::com::VARIANT GetNewEnum();

private:
    platform::mfc::WeakRef<CDocument> m_pDocument;
    platform::mfc::WeakRef<CFrameWnd> m_pFrame;
};
