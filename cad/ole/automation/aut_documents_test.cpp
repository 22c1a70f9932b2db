/*
 * Drives the document collection and the document objects as a client would, by member name
 * through DispatchHost, against a host application that each test builds for itself. Documents are
 * mostly set up through the host and then reached through Application and Documents. Results are
 * checked on both sides: in what the objects answer and in what the host recorded, such as saved
 * paths, frame states and launched commands. Positions follow the order of creation, so adding or
 * closing a document changes what later steps address.
 */
#include <gtest/gtest.h>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/ole/automation/aut_document.h"
#include "cad/ole/automation/testdata/ole_host.h"
#include <cstdlib>
#include <fstream>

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

// A VARIANT that refers to another.
VARIANT RefTo(VARIANT* to) {
    VARIANT v = None();
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = to;
    return v;
}

// The names of the documents an enumerator hands out, letting each go.
std::vector<std::string> Enumerated(DispatchHost& collection) {
    VARIANT e = collection.Call("_NewEnum");
    std::vector<std::string> names;
    EXPECT_EQ(e.vt, VT_UNKNOWN);
    if (e.vt != VT_UNKNOWN) return names;
    IEnumVARIANT* enumerator = nullptr;
    EXPECT_EQ(e.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);
    VARIANT item;
    ULONG fetched = 0;
    while (enumerator->Next(1, &item, &fetched) == S_OK) {
        DispatchHost object = DispatchHost::Owning(item.pdispVal);
        names.push_back(object.Text("Name"));
    }
    // The pointer from QueryInterface and the one in the variant each hold a reference, so both
    // are given up.
    enumerator->Release();
    VariantClear(&e);
    return names;
}

// A file in the test's temporary folder.
std::string TempFile(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
    std::ofstream(path) << "x";
    return path;
}

}  // namespace

TEST(DocumentsCollection, ItemByPositionPathAndTitle) {
    HostApp host;
    host.NewDocument("plan.dwg", "C:\\Data\\plan.dwg");
    host.NewDocument("Second");
    DispatchHost documents = host.Application().Object("Documents");
    EXPECT_EQ(documents.I4("Count"), 2);
    struct Case {
        const char* what;
        VARIANT item;
        const char* name;  // null: no object
    };
    // Kept outside the table because the by-reference case stores its address and is read in the
    // loop.
    VARIANT two = I4(2);
    // Two documents make 1 and 2 the valid positions, so 0, -1 and 3 find nothing. The path in
    // another case matches on the name as given, before the expanded form is tried. The name with
    // a slash is compared only as it stands and equals no title or path.
    Case cases[] = {
        {"1", I4(1), "plan.dwg"},
        {"0", I4(0), nullptr},
        {"-1", I4(-1), nullptr},
        {"count + 1", I4(3), nullptr},
        {"by reference", RefTo(&two), "Second"},
        {"path in another case", Str("c:\\DATA\\PLAN.DWG"), "plan.dwg"},
        {"bare title", Str("Second"), "Second"},
        {"title in another case", Str("SECOND"), "Second"},
        {"unknown name", Str("Third"), nullptr},
        {"empty name", Str(""), nullptr},
        {"name with a slash", Str("a/Second"), nullptr},
    };
    for (Case& c : cases) {
        DispatchHost found = documents.Object("Item", {c.item});
        // Finding nothing is a success with a null object, not an error.
        EXPECT_EQ(documents.last, S_OK) << c.what;
        if (c.name) EXPECT_EQ(found.Text("Name"), c.name) << c.what;
        else EXPECT_EQ(found.get(), nullptr) << c.what;
    }
    // An object is not a string, so GetDocument tries to read it as a position; that conversion
    // raises the type mismatch and the result stays empty.
    VARIANT bad = documents.Call("Item", {Obj(documents.get())});
    EXPECT_EQ(bad.vt, VT_EMPTY);
    EXPECT_EQ(documents.exception.scode, DISP_E_TYPEMISMATCH);
}

TEST(DocumentsCollection, AddOpenCloseAndTheActiveDocument) {
    HostApp host;
    DispatchHost app = host.Application();  // its lock keeps the host while automation controls it
    DispatchHost documents = app.Object("Documents");
    {
        DispatchHost added = documents.Object("Add", {Str("Plan A")});
        EXPECT_EQ(added.Text("Name"), "Plan A");
        EXPECT_TRUE(added.Bool("Visible"));  // the user is in control
        VARIANT name = Str("Plan B");
        DispatchHost byReference = documents.Object("Add", {RefTo(&name)});
        EXPECT_EQ(byReference.Text("Name"), "Plan B");
        VariantClear(&name);
    }
    // While automation controls the host a new document stays hidden.
    AfxOleSetUserCtrl(false);
    EXPECT_FALSE(documents.Object("Add").Bool("Visible"));
    AfxOleSetUserCtrl(true);
    // Plan A, Plan B and the hidden document: letting go of their wrappers has not closed them.
    EXPECT_EQ(documents.I4("Count"), 3);

    const std::string path = TempFile("dorrit_open.dwg");
    VARIANT number = documents.Call("Open", {I4(1)});
    EXPECT_EQ(number.vt, VT_EMPTY);
    EXPECT_EQ(documents.I4("Count"), 3);
    DispatchHost opened = documents.Object("Open", {Str(path)});
    EXPECT_EQ(opened.Text("FullName"), path);
    EXPECT_EQ(documents.I4("Count"), 4);
    // Opening it again gives the document already open.
    DispatchHost again = documents.Object("Open", {Str(path)});
    EXPECT_EQ(documents.I4("Count"), 4);
    // Each call wraps the document anew, so the two objects differ while the document is the same.
    EXPECT_NE(again.get(), opened.get());
    EXPECT_EQ(again.Text("FullName"), path);
    EXPECT_EQ(documents.Object("ActiveDocument").Text("FullName"), path);

    // The order is that of creation. Document3 was added without a name and kept the title it was
    // opened with; the last title is the file name without its folder.
    EXPECT_EQ(Enumerated(documents), (std::vector<std::string>{"Plan A", "Plan B", "Document3", "dorrit_open.dwg"}));
    documents.Call("Close");
    EXPECT_EQ(documents.I4("Count"), 0);
    EXPECT_TRUE(Enumerated(documents).empty());
    // Wrappers of the closed documents answer as ones without a document.
    EXPECT_EQ(opened.Text("Name"), "");
    EXPECT_FALSE(opened.Bool("Saved"));
    EXPECT_EQ(opened.Object("qoFig").get(), nullptr);
}

TEST(DocumentsCollection, ActiveDocumentIsTheActiveChildsOnly) {
    HostApp host;
    DispatchHost app = host.Application();
    DispatchHost documents = app.Object("Documents");
    // With no MDI child active the application falls back to the main frame's document;
    // the collection gives none.
    CDocument loose;
    loose.SetTitle("Loose");
    host.mainFrame.m_pDocumentForNoView = &loose;
    EXPECT_EQ(app.Object("ActiveDocument").Text("Name"), "Loose");
    // The member still answers with an object type holding null, unlike Add and Open, which give
    // an empty variant when they have no document.
    VARIANT none = documents.Call("ActiveDocument");
    EXPECT_EQ(none.vt, VT_DISPATCH);
    EXPECT_EQ(none.pdispVal, nullptr);
    host.NewDocument("Plan");
    EXPECT_EQ(documents.Object("ActiveDocument").Text("Name"), "Plan");
    EXPECT_EQ(app.Object("ActiveDocument").Text("Name"), "Plan");
    // loose is destroyed before host, so the main frame must not keep pointing at it.
    host.mainFrame.m_pDocumentForNoView = nullptr;
}

TEST(DocumentObject, NamesPathAndSaving) {
    HostApp host;
    host.NewDocument("plan.dwg", "C:\\Data\\plan.dwg");
    host.NewDocument("表", "C:\\表\\図.dwg");  // 表 is 95 5C: its trail byte is a backslash
    host.NewDocument("bare", "plan.dwg");
    host.NewDocument("unsaved");
    DispatchHost documents = host.Application().Object("Documents");
    EXPECT_EQ(documents.Object("Item", {I4(1)}).Text("Path"), "C:\\Data\\");
    EXPECT_EQ(documents.Object("Item", {I4(2)}).Text("Path"), "C:\\表\\");
    // This path has no backslash, so the whole of it is returned as the folder part.
    EXPECT_EQ(documents.Object("Item", {I4(3)}).Text("Path"), "plan.dwg");
    EXPECT_EQ(documents.Object("Item", {I4(4)}).Text("Path"), "");

    DispatchHost document = documents.Object("Item", {I4(1)});
    EXPECT_TRUE(document.Bool("Saved"));
    document.Call("Save");
    // The first argument is ignored; the number is turned into the text 42 and becomes the new
    // path.
    document.Call("SaveAs", {Str(""), I4(42)});
    EXPECT_EQ(document.Text("FullName"), "42");
    EXPECT_EQ(ole_testing::HostDocument::Saves(), (std::vector<std::string>{"C:\\Data\\plan.dwg", "42"}));

    // Closing without saving a modified document saves nothing; with a name it saves first.
    CDocument* modified = host.Template()->GetDocuments()[1];
    modified->SetModifiedFlag(true);
    DispatchHost second = documents.Object("Item", {I4(2)});
    EXPECT_FALSE(second.Bool("Saved"));
    second.Call("Close", {Bool(false), None()});
    EXPECT_EQ(ole_testing::HostDocument::Saves().size(), 2u);
    EXPECT_EQ(documents.I4("Count"), 3);
    // Position 2 now means the next document, the one titled bare, since the previous one has left
    // the collection. It is saved under the given name and then closed, taking the count from 3 to
    // 2.
    documents.Object("Item", {I4(2)}).Call("Close", {None(), Str("C:\\out.dwg")});
    EXPECT_EQ(ole_testing::HostDocument::Saves().back(), "C:\\out.dwg");
    EXPECT_EQ(documents.I4("Count"), 2);
}

TEST(DocumentObject, VisibilityActivationPrintingAndPlotting) {
    HostApp host;
    host.SetRegistryKey("Corlatt");
    host.WriteProfileInt("General", "ChildFrame Maximized", 1);
    CDocument* doc = host.NewDocument("Plan");
    CFrameWnd* frame = ole_testing::FramesOf(doc).front();
    DispatchHost document = host.Application().Object("Documents", {I4(1)});

    document.Put("Visible", {Bool(false)});
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_TRUE(AfxOleGetUserCtrl());  // hiding leaves the control where it was
    // Cleared first, so the check below shows that making the frame visible is what gives the user
    // control.
    AfxOleSetUserCtrl(false);
    document.Put("Visible", {Bool(true)});
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_TRUE(AfxOleGetUserCtrl());

    host.WriteProfileInt("General", "ChildFrame Maximized", 0);
    // The frame was maximised by the step above. Restoring it before hiding it again makes the
    // later IsZoomed check depend on the profile value.
    frame->ShowWindow(SW_HIDE);
    frame->ShowWindow(SW_RESTORE);
    frame->ShowWindow(SW_HIDE);
    document.Put("Visible", {Bool(true)});
    EXPECT_FALSE(frame->IsZoomed());

    // A second document takes the activation, so the check after Print shows that printing
    // activates the document's own frame.
    CDocument* other = host.NewDocument("Other");
    EXPECT_EQ(host.mainFrame.MDIGetActive(), ole_testing::FramesOf(other).front());
    document.Call("Print");
    EXPECT_EQ(host.mainFrame.MDIGetActive(), frame);
    EXPECT_EQ(host.mainFrame.commands, (std::vector<WPARAM>{ID_FILE_PRINT_DIRECT}));

    document.Call("PlotOut");
    ASSERT_EQ(host.commands.launched.size(), 1u);
    EXPECT_EQ(host.commands.launched[0]->name, "CCadPlotterOut");
    EXPECT_EQ(host.commands.launched[0]->argument, "AutoRun=1");
    // A document whose views show no figure has no figure object.
    EXPECT_EQ(document.Object("qoFig").get(), nullptr);
    host.WriteProfileInt("General", "ChildFrame Maximized", 1);
}

TEST(DocumentObject, OpenReadsIntoTheDocument) {
    HostApp host;
    host.NewDocument("Plan");
    DispatchHost document = host.Application().Object("Documents", {I4(1)});
    const std::string path = TempFile("dorrit_read.dwg");
    // A number is not a file name and a missing file cannot be read, so both give false.
    EXPECT_FALSE(document.Bool("Open", {I4(3)}));
    EXPECT_FALSE(document.Bool("Open", {Str(path + ".missing")}));
    EXPECT_TRUE(document.Bool("Open", {Str(path)}));
}

TEST(DocumentObject, FigureShownInTheDocument) {
    HostApp host;
    CDocument* doc = host.NewDocument("Plan");
    DispatchHost document = host.Application().Object("Documents", {I4(1)});
    EXPECT_EQ(document.Object("qoFig").get(), nullptr);
    CQoFigManager* manager = &qoGetFigManager();
    // Given a null pointer, Add makes the figure itself and returns its index; the view below is
    // added in the same way.
    const int index = manager->Add(static_cast<CQoFig*>(nullptr), -1);
    ASSERT_GE(index, 0);
    CQoFig* fig = manager->GetAt(index);
    CQoViewCtrl* views = fig->GetViewCtrl();
    const int view = views->Add(static_cast<CQoView*>(nullptr), -1);
    ASSERT_GE(view, 0);
    // The view is addressed by its number, not its index. Giving it the window of the document's
    // first view is what ties the figure to this document, so that qoFig can find it.
    views->SetWindow(views->GetAt(view)->GetNo(), reinterpret_cast<HWND>(doc->GetViews().front()->GetSafeHwnd()));
    {
        DispatchHost figure = document.Object("qoFig");
        ASSERT_NE(figure.get(), nullptr);
        EXPECT_EQ(figure.GetText(0), "AutQoFig");
        // Entered in the kernel's collection, so that kernel objects find the figure.
        EXPECT_NE(CAutQoCollection::Find(figure.get(), nullptr), nullptr);
    }
    // The figure is taken out of the shared manager only after the block above has let its wrapper
    // go.
    manager->Remove(fig);
}
