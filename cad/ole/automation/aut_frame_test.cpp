/*
 * Drives the frame, view and document wrappers the way an automation client does, by member name
 * through DispatchHost, and compares the answers with the host's real windows. Each test builds
 * its own HostApp and documents, then walks down from Application through Documents, Frames and
 * Views. Two situations recur: a split window, where one frame holds two views, and wrappers kept
 * after their window or document has gone. The views' replies and recorded messages show which
 * window a call reached.
 */
#include <gtest/gtest.h>

#include "cad/ole/automation/testdata/ole_host.h"
#include "platform/mfc/ole_lock.h"

using namespace platform::com;
using aut_testing::Bool;
using aut_testing::I4;
using aut_testing::None;
using aut_testing::Obj;
using aut_testing::Str;
using ole_testing::DispatchHost;
using ole_testing::HostApp;

namespace {

// A splitter that goes with its frame, as the frame's member would.
struct Splitter : CSplitterWnd {
protected:
    // PostNcDestroy is the last call a window gets, so the object can delete itself here. That
    // requires it to be created with new, as SplitView does.
    void PostNcDestroy() override { delete this; }
};

// A second view of the document in the same frame, as a split window holds it.
CView* SplitView(CDocument* doc) {
    // Uses the document's first frame, so call this before relying on views in later frames.
    CFrameWnd* frame = ole_testing::FramesOf(doc).front();
    auto* splitter = new Splitter;
    splitter->Create(frame, "", true);
    auto* second = new ole_testing::HostView;
    // The view is a child of the splitter and the splitter a child of the frame, so finding the
    // view's parent frame means going up past the splitter.
    second->Create(splitter, "", true);
    // Windows alone are not enough: the wrappers list views from the document. Added last, this
    // view becomes number 2 of a frame that held one.
    doc->AddView(second);
    return second;
}

}  // namespace

TEST(FramesCollection, CountsEachFrameOnceAndFindsByCaptionOrPosition) {
    HostApp host;
    CDocument* doc = host.NewDocument("Plan");
    DispatchHost app = host.Application();
    DispatchHost document = app.Object("Documents", {I4(1)});
    DispatchHost frames = document.Object("Frames");
    EXPECT_EQ(frames.I4("Count"), 1);
    SplitView(doc);
    // Two views now share the frame, but the frame is still counted once.
    EXPECT_EQ(frames.I4("Count"), 1);
    frames.Call("Add");
    ASSERT_EQ(frames.I4("Count"), 2);
    // Gives the second frame a caption of its own, so that the lookups below can tell the two
    // apart.
    ole_testing::FramesOf(doc)[1]->SetWindowText("Plan:2");

    struct Case {
        const char* what;
        VARIANT item;
        const char* caption;  // null: no object
    };
    // Positions count from 1, so 0 and 3 fall outside the two frames. Captions must match in
    // letter case, and an empty string finds nothing.
    Case cases[] = {
        {"1", I4(1), "Plan"},
        {"2", I4(2), "Plan:2"},
        {"3", I4(3), nullptr},
        {"0", I4(0), nullptr},
        {"caption", Str("Plan:2"), "Plan:2"},
        {"caption in another case", Str("plan:2"), nullptr},
        {"empty caption", Str(""), nullptr},
    };
    for (Case& c : cases) {
        DispatchHost found = frames.Object("Item", {c.item});
        if (c.caption) EXPECT_EQ(found.Text("Caption"), c.caption) << c.what;
        else EXPECT_EQ(found.get(), nullptr) << c.what;
    }
    // The document's Frames with an argument looks the frame up the same way.
    EXPECT_EQ(document.Object("Frames", {Str("Plan:2")}).Text("Caption"), "Plan:2");
    // Through the document, a failed lookup gives an empty variant, where Item on the collection
    // gives a null object.
    VARIANT none = document.Call("Frames", {Str("Elsewhere")});
    EXPECT_EQ(none.vt, VT_EMPTY);
    // Parent is the host document's own interface.
    EXPECT_EQ(frames.Object("Parent").Text("Name"), "Plan");
    EXPECT_EQ(frames.Object("Item", {I4(1)}).Object("Parent").Text("Name"), "Plan");
}

TEST(FramesCollection, CloseByFrameObjectOrIndex) {
    HostApp host;
    CDocument* doc = host.NewDocument("Plan");
    DispatchHost app = host.Application();
    DispatchHost frames = app.Object("Documents", {I4(1)}).Object("Frames");
    frames.Call("Add");
    frames.Call("Add");
    ASSERT_EQ(frames.I4("Count"), 3);
    DispatchHost second = frames.Object("Item", {I4(2)});
    // Passes the frame object itself; the collection takes the window from it instead of looking
    // up a position.
    frames.Call("Close", {Obj(second.get())});
    EXPECT_EQ(frames.I4("Count"), 2);
    // The frame object of the closed window answers as one without a frame.
    EXPECT_EQ(second.Text("Caption"), "");
    EXPECT_FALSE(second.Bool("Visible"));
    EXPECT_EQ(second.Object("ActiveView").get(), nullptr);
    // Closing a frame whose window has already gone does nothing, which the count of 2 below
    // confirms.
    second.Call("Close");
    frames.Call("Close", {Obj(app.get())});  // no frame object: nothing
    EXPECT_EQ(frames.I4("Count"), 2);
    // Positions are worked out anew: this 1 means the first of the two remaining frames.
    frames.Call("Close", {I4(1)});
    EXPECT_EQ(frames.I4("Count"), 1);
    // Closing the last window closes the document.
    frames.Object("Item", {I4(1)}).Call("Close");
    // The collection wrapper outlives the document and from here on reports no frames.
    EXPECT_TRUE(host.Template()->GetDocuments().empty());
    EXPECT_EQ(frames.I4("Count"), 0);
    frames.Call("Add");  // a document without windows gets none
    EXPECT_EQ(frames.I4("Count"), 0);
    (void)doc;
}

TEST(FrameObject, VisibilityActivationAndMaximising) {
    HostApp host;
    CDocument* first = host.NewDocument("First");
    host.NewDocument("Second");
    DispatchHost app = host.Application();
    DispatchHost frame = app.Object("Documents", {I4(1)}).Object("Frames", {I4(1)});
    CFrameWnd* window = ole_testing::FramesOf(first).front();
    frame.Put("Visible", {Bool(false)});
    EXPECT_FALSE(window->IsWindowVisible());
    // Hiding the document's frame must not hide the application's main window.
    EXPECT_TRUE(host.mainFrame.IsWindowVisible());
    // Clears the flag first, so that finding it set below proves that showing the frame set it.
    AfxOleSetUserCtrl(false);
    frame.Put("Visible", {Bool(true)});
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(window->IsZoomed());  // the profile default maximises
    EXPECT_TRUE(AfxOleGetUserCtrl());
    // False sends a restore command. The call without an argument after it maximises again, which
    // covers the default.
    frame.Call("DisplayMaximize", {Bool(false)});
    EXPECT_FALSE(window->IsZoomed());
    frame.Call("DisplayMaximize");
    EXPECT_TRUE(window->IsZoomed());
    // Showing and maximising the first document's window did not make it the active one; the
    // explicit Activate below does.
    EXPECT_NE(host.mainFrame.MDIGetActive(), window);
    frame.Call("Activate");
    EXPECT_EQ(host.mainFrame.MDIGetActive(), window);
}

TEST(ViewsCollection, ViewsOfOneFrameByPosition) {
    HostApp host;
    CDocument* doc = host.NewDocument("Plan");
    CView* second = SplitView(doc);
    DispatchHost app = host.Application();
    DispatchHost frames = app.Object("Documents", {I4(1)}).Object("Frames");
    frames.Call("Add");  // a view in another frame is not counted
    DispatchHost frame = frames.Object("Item", {I4(1)});
    DispatchHost views = frame.Object("Views");
    EXPECT_EQ(views.I4("Count"), 2);
    struct Case {
        const char* what;
        VARIANT item;
        int view;  // 0: no object
    };
    // Numbers in strings are read from the start: " 2abc" gives 2, while "abc" gives 0 and so no
    // view. A caption is no key here, unlike in the frames collection.
    Case cases[] = {
        {"1", I4(1), 1}, {"2", I4(2), 2}, {"3", I4(3), 0}, {"0", I4(0), 0},
        {"string 2", Str("2"), 2}, {"leading digits", Str(" 2abc"), 2},
        {"no digits", Str("abc"), 0}, {"a caption", Str("Plan"), 0}, {"empty", Str(""), 0},
    };
    for (Case& c : cases) {
        DispatchHost found = views.Object("Item", {c.item});
        if (c.view == 0) {
            EXPECT_EQ(found.get(), nullptr) << c.what;
            continue;
        }
        ASSERT_NE(found.get(), nullptr) << c.what;
        // The host view answers with the message number plus 1000, so view 2 replies WM_USER +
        // 1002. This shows that the call arrived and its result came back, but not yet which view
        // took it.
        const std::int32_t got = found.I4("SendMessage", {I4(WM_USER + c.view), I4(0), I4(0)});
        EXPECT_EQ(got, static_cast<std::int32_t>(WM_USER + c.view + 1000)) << c.what;
    }
    // Three cases name the second view: 2, "2" and " 2abc". Its record must hold exactly those
    // three messages, which proves that the lookups reached this very window.
    EXPECT_EQ(static_cast<ole_testing::HostView*>(second)->messages, (std::vector<unsigned>(3, WM_USER + 2)));
    // Id 0 is the default value, ObjTypeName. The singular "AutView" shows that one view came back
    // and not the collection.
    EXPECT_EQ(frame.Object("Views", {I4(2)}).GetText(0), "AutView");
    VARIANT none = frame.Call("Views", {I4(5)});
    EXPECT_EQ(none.vt, VT_EMPTY);
}

TEST(ViewObject, NavigationActivationAndAGoneView) {
    HostApp host;
    CDocument* doc = host.NewDocument("Plan");
    CView* second = SplitView(doc);
    DispatchHost app = host.Application();
    DispatchHost views = app.Object("Documents", {I4(1)}).Object("Frames", {I4(1)}).Object("Views");
    DispatchHost view = views.Object("Item", {I4(2)});
    EXPECT_EQ(view.Object("Parent").Text("Caption"), "Plan");
    EXPECT_EQ(view.Object("Document").Text("Name"), "Plan");
    // Every read is a new wrapper.
    DispatchHost a = view.Object("Parent");
    DispatchHost b = view.Object("Parent");
    // Clients therefore cannot compare two wrappers by pointer to learn whether they stand for the
    // same frame.
    EXPECT_NE(a.get(), b.get());

    CFrameWnd* frame = ole_testing::FramesOf(doc).front();
    // Makes sure the second view is not active already, or the check after Activate would prove
    // nothing.
    EXPECT_NE(frame->GetActiveView(), second);
    view.Call("Activate");
    EXPECT_EQ(frame->GetActiveView(), second);
    view.Call("Refresh");
    EXPECT_EQ(second->GetInvalidateCount(), 1);
    // The wrapper a was fetched before the activation, yet its ActiveView answers from the frame's
    // present state.
    EXPECT_EQ(a.Object("ActiveView").I4("SendMessage", {I4(WM_USER + 9), I4(0), I4(0)}),
              static_cast<std::int32_t>(WM_USER + 9 + 1000));

    // The view's window goes: its object answers as one without a view.
    second->DestroyWindow();
    // A reply of -1 stands for a view that has gone. The later reads give null objects, and
    // Refresh does nothing.
    EXPECT_EQ(view.I4("SendMessage", {I4(WM_USER), I4(0), I4(0)}), -1);
    EXPECT_EQ(view.Object("Parent").get(), nullptr);
    EXPECT_EQ(view.Object("Document").get(), nullptr);
    view.Call("Refresh");
    // The collection drops the destroyed view because it asks the document for its views on each
    // read.
    EXPECT_EQ(views.I4("Count"), 1);
    // The document's first view, as the host's own member reaches it.
    EXPECT_EQ(app.Object("Documents", {I4(1)}).Object("FirstView").GetText(0), "AutView");
}

TEST(WrapperLifetime, WrappersOutliveTheirDocumentsAndWindows) {
    HostApp host;
    host.NewDocument("Plan");
    DispatchHost app = host.Application();
    DispatchHost documents = app.Object("Documents");
    DispatchHost document = documents.Object("Item", {I4(1)});
    DispatchHost frames = document.Object("Frames");
    DispatchHost frame = frames.Object("Item", {I4(1)});
    DispatchHost views = frame.Object("Views");
    DispatchHost view = views.Object("Item", {I4(1)});
    // Every level of wrapper is held at this point, from the collection of documents down to one
    // view, so each has to cope with losing its target.
    document.Call("Close", {Bool(false), None()});
    EXPECT_TRUE(host.Template()->GetDocuments().empty());
    // Every wrapper is released after its target has gone, and answers without it first.
    EXPECT_EQ(document.Text("FullName"), "");
    EXPECT_FALSE(document.Bool("Visible"));
    document.Call("Activate");
    document.Call("Save");
    EXPECT_EQ(frames.I4("Count"), 0);
    EXPECT_EQ(frames.Object("Parent").get(), nullptr);
    EXPECT_EQ(frame.Text("Caption"), "");
    EXPECT_EQ(frame.Object("Parent").get(), nullptr);
    // The frame can still build a views collection, but with neither document nor frame behind it;
    // position 1 finds nothing and the result is empty.
    VARIANT noViews = frame.Call("Views", {I4(1)});
    EXPECT_EQ(noViews.vt, VT_EMPTY);
    EXPECT_EQ(views.I4("Count"), 0);
    EXPECT_EQ(view.I4("SendMessage", {I4(WM_USER), I4(0), I4(0)}), -1);
    // Neither closing with false nor calling Save on the closed document may have stored anything.
    EXPECT_EQ(ole_testing::HostDocument::Saves().size(), 0u);
}
