/*
 * Gives automation clients the views shown in one frame, and lets them activate, repaint or send
 * messages to a single view. The collection filters the document's views by frame on each call,
 * and lookup, count and enumeration all work from that list. A view object checks on each use that
 * its view still exists and answers with null, -1 or no action if not. From a view, clients can go
 * back up to new wrappers of its frame and document.
 */
#include "cad/ole/automation/aut_views.h"

#include <cstdlib>
#include <iterator>
#include <new>

#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_document.h"
#include "cad/ole/automation/aut_frame.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "cad/ole/automation/enum_variant.h"
#include "platform/mfc/document.h"

using namespace platform::com;

VT_IMPLEMENT_DYNCREATE(CAutView, CAutDorritObject)
VT_IMPLEMENT_DYNCREATE(CAutViews, CAutDorritObject)

namespace {

// SendMessage lists its parameter names in the order mSendMessage takes them, so a change to one
// must be made to the other.
const DispatchMember kViewMembers[] = {
    DispReadOnly<&CAutView::GetApplication>("Application"),
    DispReadOnly<&CAutView::GetParent>("Parent"),
    DispReadOnly<&CAutView::GetDocument>("Document"),
    DispReadOnly<&CAutView::pGetObjTypeName>("ObjTypeName"),
    DispMethod<&CAutView::Activate>("Activate"),
    DispMethod<&CAutView::Refresh>("Refresh"),
    DispMethod<&CAutView::mSendMessage>("SendMessage", "uMessage,wParam,lParam"),
    DispDefaultValue("ObjTypeName"),
};

// Unlike the frames collection, this one has no Add or Close: clients can look views up but not
// change their number.
const DispatchMember kViewsMembers[] = {
    DispReadOnly<&CAutViews::GetApplication>("Application"),
    DispReadOnly<&CAutViews::GetCount>("Count"),
    DispReadOnly<&CAutViews::GetParent>("Parent"),
    DispReadOnly<&CAutViews::pGetObjTypeName>("ObjTypeName"),
    DispReadOnly<&CAutViews::GetItem>("Item", "Item"),
    DispDefaultValue("ObjTypeName"),
    DispReadOnly<&CAutViews::GetNewEnum>("_NewEnum"),
};

}  // namespace

// ---- the view ----

const DispatchTable& CAutView::DispatchTableOf() {
    static const DispatchTable table{kViewMembers, std::size(kViewMembers), &dorrit::IID_IAutView};
    return table;
}

const DispatchTable& CAutView::GetDispatchTable() const { return DispatchTableOf(); }

IDispatch* CAutView::GetApplication() { return dorrit::HandOut(CAutApplication::CreateApplication()); }

IDispatch* CAutView::GetParent() {
    CView* view = GetView();
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    // A frame can only have come from an existing view, so this one test also covers the use of
    // view in the next line.
    if (!frame) return nullptr;
    return dorrit::HandOut(new (std::nothrow) CAutFrame(view->GetDocument(), frame));
}

IDispatch* CAutView::GetDocument() {
    CView* view = GetView();
    CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!doc) return nullptr;
    return dorrit::HandOut(CAutDocument::CreateAutDocument(doc, 0));
}

void CAutView::Activate() {
    CView* view = GetView();
    // Makes the view active inside its own frame. It does not bring that frame to the front;
    // CAutFrame::Activate does that.
    if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr) frame->SetActiveView(view, true);
}

void CAutView::Refresh() {
    // Marks the whole view for erasing and redrawing; the painting itself follows later, when the
    // window handles its paint message.
    if (CView* view = GetView()) view->Invalidate(true);
}

std::int32_t CAutView::mSendMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam) {
    CView* view = GetView();
    // A view's own answer may also be -1, so a client cannot tell the two cases apart by this
    // value alone.
    if (!view) return -1;
    // wParam goes through uint32_t so that it is not sign-extended where WPARAM has 64 bits: -1
    // arrives as 0xFFFFFFFF. lParam keeps its sign. The result is cut to 32 bits for the client.
    return static_cast<std::int32_t>(view->SendMessage(static_cast<unsigned>(uMessage),
                                                       static_cast<WPARAM>(static_cast<std::uint32_t>(wParam)), lParam));
}

// ---- the views ----

const DispatchTable& CAutViews::DispatchTableOf() {
    static const DispatchTable table{kViewsMembers, std::size(kViewsMembers), &dorrit::IID_IAutViews};
    return table;
}

const DispatchTable& CAutViews::GetDispatchTable() const { return DispatchTableOf(); }

std::vector<CView*> CAutViews::ViewList() const {
    std::vector<CView*> views;
    CDocument* doc = m_pDocument.Get();
    CFrameWnd* frame = m_pFrame.Get();
    if (!doc || !frame) return views;
    for (CView* view : doc->GetViews()) {
        // Positions count within this frame alone. If the document's views lie in frames A, B and
        // A, the collection for A holds the first and third, as numbers 1 and 2.
        if (view->GetParentFrame() == frame) views.push_back(view);
    }
    return views;
}

CView* CAutViews::GetView(const VARIANT& Item) {
    std::int32_t n = 0;
    if (dorrit::IsString(Item)) {
        const std::string text = dorrit::StringOf(Item);
        if (text.empty()) return nullptr;
        // atol skips leading blanks and stops at the first character that is no digit, so " 2abc"
        // gives 2. Text without leading digits gives 0, which the range test below turns into
        // null.
        n = static_cast<std::int32_t>(std::atol(text.c_str()));
    } else {
        n = dorrit::LongOf(Item);
    }
    const std::vector<CView*> views = ViewList();
    // The lower bound is tested first, so a negative number does not reach the cast to size_t.
    if (n < 1 || static_cast<std::size_t>(n) > views.size()) return nullptr;
    return views[static_cast<std::size_t>(n - 1)];
}

IDispatch* CAutViews::GetApplication() { return dorrit::HandOut(CAutApplication::CreateApplication()); }

std::int32_t CAutViews::GetCount() { return static_cast<std::int32_t>(ViewList().size()); }

// The parent is the document, even though the collection covers one frame.
IDispatch* CAutViews::GetParent() { return dorrit::DocumentDispatch(m_pDocument.Get()); }

IDispatch* CAutViews::GetItem(const VARIANT& Item) {
    CView* view = GetView(Item);
    if (!view) return nullptr;
    return dorrit::HandOut(new (std::nothrow) CAutView(view));
}

VARIANT CAutViews::GetNewEnum() {
    const std::vector<CView*> views = ViewList();
    // The list is taken once, so all wrappers come from the same state of the window. The lambda
    // refers to that local list and must not be kept beyond this call.
    return dorrit::NewEnumOf(static_cast<std::int32_t>(views.size()), [&](std::int32_t i) {
        return dorrit::HandOut(new (std::nothrow) CAutView(views[static_cast<std::size_t>(i)]));
    });
}
