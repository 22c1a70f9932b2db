/*
 * Lets automation clients list, find, add and close the frame windows of a document, and read or
 * steer a single frame. Calls arrive through the dispatch tables, are resolved to a live window
 * through weak references, and then act on that window directly or by sending it a message. The
 * collection stores no list: it works the frames out from the document's views on each call, so
 * positions shift as windows come and go. Frames and views are given to clients as new wrapper
 * objects, so two reads of the same frame yield different objects.
 */
#include "cad/ole/automation/aut_frame.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_document.h"
#include "cad/ole/automation/aut_views.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "cad/ole/automation/enum_variant.h"
#include "platform/mfc/document.h"

using namespace platform::com;

VT_IMPLEMENT_DYNCREATE(CAutFrame, CAutDorritObject)
VT_IMPLEMENT_DYNCREATE(CAutFrames, CAutDorritObject)

namespace {

// The names here are what clients call, and the text after a method's name lists its parameters in
// order. DispDefaultValue makes reading the object itself give ObjTypeName, so that name must also
// stand in the table.
const DispatchMember kFrameMembers[] = {
    DispReadOnly<&CAutFrame::GetApplication>("Application"),
    DispReadOnly<&CAutFrame::GetParent>("Parent"),
    DispReadOnly<&CAutFrame::GetCaption>("Caption"),
    DispReadOnly<&CAutFrame::GetActiveView>("ActiveView"),
    DispProperty<&CAutFrame::GetVisible, &CAutFrame::SetVisible>("Visible"),
    DispReadOnly<&CAutFrame::pGetObjTypeName>("ObjTypeName"),
    DispMethod<&CAutFrame::Activate>("Activate"),
    DispMethod<&CAutFrame::Close>("Close"),
    DispMethod<&CAutFrame::DisplayMaximize>("DisplayMaximize", "varMaximize"),
    DispReadOnly<&CAutFrame::GetViews>("Views", "Item"),
    DispDefaultValue("ObjTypeName"),
};

// Add and Close are the public names of AddFrame and CloseFrame. _NewEnum is the member a client's
// For Each loop asks for.
const DispatchMember kFramesMembers[] = {
    DispReadOnly<&CAutFrames::GetApplication>("Application"),
    DispReadOnly<&CAutFrames::GetCount>("Count"),
    DispReadOnly<&CAutFrames::GetParent>("Parent"),
    DispReadOnly<&CAutFrames::pGetObjTypeName>("ObjTypeName"),
    DispMethod<&CAutFrames::AddFrame>("Add"),
    DispMethod<&CAutFrames::CloseFrame>("Close", "Item"),
    DispReadOnly<&CAutFrames::GetItem>("Item", "Item"),
    DispDefaultValue("ObjTypeName"),
    DispReadOnly<&CAutFrames::GetNewEnum>("_NewEnum"),
};

}  // namespace

// ---- the frame ----

const DispatchTable& CAutFrame::DispatchTableOf() {
    // Built on the first call and shared by all frame objects. It refers to the member array,
    // which therefore has to have static lifetime.
    static const DispatchTable table{kFrameMembers, std::size(kFrameMembers), &dorrit::IID_IAutFrame};
    return table;
}

const DispatchTable& CAutFrame::GetDispatchTable() const { return DispatchTableOf(); }

IDispatch* CAutFrame::GetApplication() { return dorrit::HandOut(CAutApplication::CreateApplication()); }

IDispatch* CAutFrame::GetParent() { return dorrit::DocumentDispatch(GetDocument()); }

// An empty result can mean a window without a caption as well as a window that has gone.
std::string CAutFrame::GetCaption() {
    CFrameWnd* frame = GetFrame();
    return frame ? frame->GetWindowText().str() : std::string();
}

IDispatch* CAutFrame::GetActiveView() {
    CFrameWnd* frame = GetFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) return nullptr;
    return dorrit::HandOut(new (std::nothrow) CAutView(view));
}

bool CAutFrame::GetVisible() {
    CFrameWnd* frame = GetFrame();
    return frame && frame->IsWindowVisible();
}

// The two directions differ: hiding touches this window alone, while showing goes through
// ShowFrameForUser, which the frame tests expect to maximise the window and turn on user control
// too.
void CAutFrame::SetVisible(bool bVisible) {
    CFrameWnd* frame = GetFrame();
    if (!frame) return;
    if (!bVisible) {
        frame->ShowWindow(SW_HIDE);
        return;
    }
    dorrit::ShowFrameForUser(frame);
}

void CAutFrame::Activate() {
    CFrameWnd* frame = GetFrame();
    // WM_MDIACTIVATE is a message to the MDI client window, the parent of a child frame, and
    // carries the handle of the child to activate. A frame without a parent is left alone.
    if (frame && frame->GetParent()) frame->GetParent()->SendMessage(WM_MDIACTIVATE, frame->GetSafeHwnd());
}

void CAutFrame::Close() {
    // Sending WM_CLOSE instead of destroying the window lets the frame run its own closing steps,
    // which may end the document with its last window. The window can be gone when the call
    // returns, so the pointer is not used again.
    if (CFrameWnd* frame = GetFrame()) frame->SendMessage(WM_CLOSE);
}

void CAutFrame::DisplayMaximize(const VARIANT& varMaximize) {
    // A left-out argument means maximise, as does a true one; false restores. The missing case is
    // tested first so that BoolOf is not asked to convert an absent value.
    const unsigned command = dorrit::IsMissing(varMaximize) || dorrit::BoolOf(varMaximize) ? SC_MAXIMIZE : SC_RESTORE;
    if (CFrameWnd* frame = GetFrame()) frame->SendMessage(WM_SYSCOMMAND, command, 0);
}

VARIANT CAutFrame::GetViews(const VARIANT& Item) {
    auto* views = new (std::nothrow) CAutViews(GetDocument(), GetFrame());
    // The code below uses the pointer unchecked and so relies on this call not returning.
    if (!views) dorrit::ThrowNoObject();
    // Without an item the collection itself is the result, so it must not be released here; that
    // is why Drop comes after this line.
    if (dorrit::IsMissing(Item)) return dorrit::DispatchVariant(views->GetIDispatch());
    // Releases the temporary collection on each way out from here, including an exception while
    // Item is converted. The view found below does not belong to the collection and outlasts it.
    struct Drop {
        CAutViews* v;
        ~Drop() { v->Release(); }
    } drop{views};
    CView* view = views->GetView(Item);
    // No match gives an empty variant, not a null object as in CAutFrames::GetItem.
    if (!view) return dorrit::EmptyVariant();
    return dorrit::DispatchVariant(dorrit::HandOut(new (std::nothrow) CAutView(view)));
}

// ---- the frames ----

const DispatchTable& CAutFrames::DispatchTableOf() {
    static const DispatchTable table{kFramesMembers, std::size(kFramesMembers), &dorrit::IID_IAutFrames};
    return table;
}

const DispatchTable& CAutFrames::GetDispatchTable() const { return DispatchTableOf(); }

std::vector<CFrameWnd*> CAutFrames::FrameList() const {
    std::vector<CFrameWnd*> frames;
    CDocument* doc = m_pDocument.Get();
    if (!doc) return frames;
    for (CView* view : doc->GetViews()) {
        CFrameWnd* frame = view->GetParentFrame();
        // A split window has several views in one frame, so a frame already listed is skipped.
        // Views in frames A, A and B give the list A, B.
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    return frames;
}

CFrameWnd* CAutFrames::GetFrame(const VARIANT& Item) {
    const VARIANT& item = dorrit::Deref(Item);
    // A string is compared with captions and is not read as a number: "2" looks for a frame titled
    // 2. If two frames share a caption, the first in view order wins.
    if (dorrit::IsString(item)) {
        const std::string caption = dorrit::StringOf(item);
        // Without this test an empty string would match a frame that has no caption.
        if (caption.empty()) return nullptr;
        for (CFrameWnd* frame : FrameList()) {
            if (frame->GetWindowText().str() == caption) return frame;
        }
        return nullptr;
    }
    const std::int32_t n = dorrit::LongOf(item);
    const std::vector<CFrameWnd*> frames = FrameList();
    // Testing n < 1 first keeps a negative number from becoming a huge size_t. With two frames, 1
    // and 2 pass and give indexes 0 and 1; 0 and 3 give null.
    if (n < 1 || static_cast<std::size_t>(n) > frames.size()) return nullptr;
    return frames[static_cast<std::size_t>(n - 1)];
}

IDispatch* CAutFrames::GetApplication() { return dorrit::HandOut(CAutApplication::CreateApplication()); }

std::int32_t CAutFrames::GetCount() { return static_cast<std::int32_t>(FrameList().size()); }

IDispatch* CAutFrames::GetParent() { return dorrit::DocumentDispatch(m_pDocument.Get()); }

void CAutFrames::AddFrame() {
    CDocument* doc = m_pDocument.Get();
    const std::vector<CFrameWnd*> frames = FrameList();
    if (!doc || frames.empty() || !doc->GetDocTemplate()) return;
    CDocTemplate* t = doc->GetDocTemplate();
    // The last frame is handed to the template as the one to model the new frame on, so a document
    // without frames gets none. InitialUpdateFrame must follow creation: it runs the views' first
    // update and, with true, makes the frame visible.
    if (CFrameWnd* frame = t->CreateNewFrame(doc, frames.back())) t->InitialUpdateFrame(frame, doc, true);
}

void CAutFrames::CloseFrame(const VARIANT& Item) {
    const VARIANT& item = dorrit::Deref(Item);
    CFrameWnd* frame = nullptr;
    if (item.vt == VT_DISPATCH) {
        // Only a frame object of this library names a frame.
        auto* object = dynamic_cast<CAutFrame*>(DispatchObject::FromIDispatch(item.pdispVal));
        if (!object) return;
        // Null if the object's window has gone; the test before sending covers this and a failed
        // lookup alike.
        frame = object->GetFrame();
    } else {
        frame = GetFrame(item);
    }
    if (frame) frame->SendMessage(WM_CLOSE);
}

IDispatch* CAutFrames::GetItem(const VARIANT& Item) {
    CFrameWnd* frame = GetFrame(Item);
    if (!frame) return nullptr;
    return dorrit::HandOut(new (std::nothrow) CAutFrame(m_pDocument.Get(), frame));
}

VARIANT CAutFrames::GetNewEnum() {
    const std::vector<CFrameWnd*> frames = FrameList();
    CDocument* doc = m_pDocument.Get();
    // The lambda refers to the local list and document, so it may be called only until this method
    // returns. Its index counts from 0, unlike the positions clients pass to Item.
    return dorrit::NewEnumOf(static_cast<std::int32_t>(frames.size()), [&](std::int32_t i) {
        return dorrit::HandOut(new (std::nothrow) CAutFrame(doc, frames[static_cast<std::size_t>(i)]));
    });
}
