/*
 * Drives the automation objects as a client would, by name or by number through DispatchHost,
 * which keeps the result code and the exception of a call for the checks that follow. Most tests
 * build a HostApp first and reach documents, frames and views from its application object. The
 * lock tests follow AfxOleGetObjectCount, one count for the whole process, so a wrapper that lives
 * longer than expected shifts the numbers. The factory's runtime class and the kernel object
 * switch are shared in the same way, and the tests that change them set them back at their end.
 */
#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_collection.h"
#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_documents.h"
#include "cad/ole/automation/aut_factory.h"
#include "cad/ole/automation/aut_frame.h"
#include "cad/ole/automation/aut_views.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "cad/ole/automation/ocx_application.h"
#include "cad/ole/automation/testdata/ole_host.h"
#include "platform/mfc/ole_lock.h"
#include "platform/win/process/process.h"

using namespace platform::com;
using aut_testing::Bool;
using aut_testing::I4;
using aut_testing::None;
using aut_testing::Str;
using ole_testing::DispatchHost;
using ole_testing::HostApp;

namespace {

// A member name and the id it must answer. Ids count from 1 in table order; _NewEnum is the
// exception, with the standard id -4 for enumerators.
struct MemberIds {
    const char* name;
    DISPID id;
};

// Every name answers its position, in any letter case, and Invoke by that id reaches it.
void ExpectMembers(DispatchHost& object, std::initializer_list<MemberIds> members, const char* type) {
    for (const MemberIds& m : members) {
        EXPECT_EQ(object.Id(m.name), m.id) << type << "." << m.name;
        std::string lower(m.name);
        // The cast matters: tolower is undefined for negative values, which a plain char can hold.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(object.Id(lower.c_str()), m.id) << type << "." << lower;
    }
    // Id 0 is the standard default member, so reading an object without naming a member gives its
    // type name, the same text as ObjTypeName.
    EXPECT_EQ(object.GetText(0), type);
    EXPECT_EQ(object.Text("ObjTypeName"), type);
}

}  // namespace

TEST(AutomationObjects, MembersAnswerByNameAndIdInTableOrder) {
    HostApp host;
    // The chain below takes item 1 at each step, so it needs a document that has a frame and a
    // view.
    CDocument* doc = host.NewDocument("Plan");
    DispatchHost app = host.Application();
    // The numbers are a contract with clients that bind by id. A member inserted in the middle of
    // the table would move those after it: one placed before Quit turns 14 into 15, and a client
    // calling 14 would reach something else.
    ExpectMembers(app, {{"Application", 1}, {"FullName", 2}, {"Name", 3}, {"Parent", 4}, {"Visible", 5},
                        {"ActiveDocument", 6}, {"ObjTypeName", 7}, {"qoCalc", 8}, {"qoSupport", 9},
                        {"qoSystemEnv", 10}, {"qoCommandManager", 11}, {"qoUserProperty", 12},
                        {"qoFigManager", 13}, {"Quit", 14}, {"DisplayMaximize", 15}, {"Activate", 16},
                        {"DisplayForeground", 17}, {"DisplayMinimize", 18}, {"RunCommand", 19},
                        {"GetCommandManager", 20}, {"GetVersionNo", 21}, {"SendMessage", 22},
                        {"PostMessage", 23}, {"Documents", 24}},
                  "AutApplication");
    DispatchHost documents = app.Object("Documents");
    // Each table numbers its own members, so one name has different ids in different objects: Item
    // is 8 here, 7 in the frames and 5 in the views.
    ExpectMembers(documents, {{"Application", 1}, {"Parent", 2}, {"Count", 3}, {"ObjTypeName", 4}, {"Add", 5},
                              {"Open", 6}, {"Close", 7}, {"Item", 8}, {"ActiveDocument", 9}, {"_NewEnum", -4}},
                  "AutDocuments");
    DispatchHost document = documents.Object("Item", {I4(1)});
    DispatchHost frames = document.Object("Frames");
    ExpectMembers(frames, {{"Application", 1}, {"Count", 2}, {"Parent", 3}, {"ObjTypeName", 4}, {"Add", 5},
                           {"Close", 6}, {"Item", 7}, {"_NewEnum", -4}},
                  "AutFrames");
    DispatchHost frame = frames.Object("Item", {I4(1)});
    ExpectMembers(frame, {{"Application", 1}, {"Parent", 2}, {"Caption", 3}, {"ActiveView", 4}, {"Visible", 5},
                          {"ObjTypeName", 6}, {"Activate", 7}, {"Close", 8}, {"DisplayMaximize", 9}, {"Views", 10}},
                  "AutFrame");
    DispatchHost views = frame.Object("Views");
    ExpectMembers(views, {{"Application", 1}, {"Count", 2}, {"Parent", 3}, {"ObjTypeName", 4}, {"Item", 5},
                          {"_NewEnum", -4}},
                  "AutViews");
    DispatchHost view = views.Object("Item", {I4(1)});
    ExpectMembers(view, {{"Application", 1}, {"Parent", 2}, {"Document", 3}, {"ObjTypeName", 4}, {"Activate", 5},
                         {"Refresh", 6}, {"SendMessage", 7}},
                  "AutView");
    DispatchHost ocx = DispatchHost::Owning(aut_testing::Make("OcxApplication"));
    ExpectMembers(ocx, {{"ObjTypeName", 1}, {"FullName", 2}, {"Name", 3}, {"qoSupport", 4},
                        {"qoCommandManager", 5}, {"qoCalc", 6}, {"qoSystemEnv", 7}, {"qoUserProperty", 8},
                        {"qoFigManager", 9}, {"GetActiveControl", 10}, {"GetVersionNo", 11}, {"SendMessage", 12},
                        {"PostMessage", 13}, {"Documents", 14}, {"CreateElement", 15}},
                  "OcxApplication");
    // No member list is checked for the document. The library's CAutDocument declares no members
    // itself, so DocumentKind shows that the wrapper is of a class set by the host.
    EXPECT_EQ(document.GetText(0), "AutDocument");
    EXPECT_EQ(document.Text("DocumentKind"), "Document");
    // An unknown name must not answer 0, as that id would read the default member instead of
    // failing.
    EXPECT_EQ(app.Id("NoSuchMember"), DISPID_UNKNOWN);
    (void)doc;
}

TEST(AutomationObjects, RegisterApplicationAnswersInheritedIds) {
    HostApp host;
    // The new object starts with one reference. GetIDispatch adds none, so Owning takes over that
    // first one and the object dies with app.
    auto* registered = new CAutRegisterApplication;
    DispatchHost app = DispatchHost::Owning(registered->GetIDispatch());
    // An inherited id carries the class's DispatchLevel in its high word and the position in the
    // base table in its low word. Level 1 and position 3 give 0x10003; Documents at position 24,
    // which is 0x18, gives 0x10018.
    EXPECT_EQ(app.Id("Name"), 0x10003);
    EXPECT_EQ(app.Id("documents"), 0x10018);
    EXPECT_EQ(app.GetText(0x10003), "DrawHost");
    // The plain positions the type library declares reach the same members.
    EXPECT_EQ(app.GetText(3), "DrawHost");
    // The default member stays at 0 without a level, and the type name is the base class's, since
    // the derived class declares no other.
    EXPECT_EQ(app.GetText(0), "AutApplication");
    ASSERT_EQ(app.Id("Visible"), 0x10005);
    app.Put("Visible", {Bool(true)});
    EXPECT_EQ(app.last, S_OK);
}

TEST(AutomationObjects, ReadOnlyPropertyRefusesWrites) {
    HostApp host;
    DispatchHost app = host.Application();
    app.Put("Name", {Str("Other")});
    // The refusal is an exception with its own code, not an unknown member: a client can tell a
    // read-only property from a misspelt name.
    EXPECT_EQ(app.last, DISP_E_EXCEPTION);
    EXPECT_EQ(app.exception.scode, CTL_E_SETNOTSUPPORTED);
}

TEST(ApplicationObject, NavigatesAndHandsOutNewWrappers) {
    HostApp host;
    CDocument* first = host.NewDocument("First");
    host.NewDocument("Second");
    DispatchHost app = host.Application();
    EXPECT_EQ(app.Text("Name"), "DrawHost");
    EXPECT_EQ(app.Text("FullName"), platform::win::process::ExecutablePath());
    {
        DispatchHost self = app.Object("Application");
        EXPECT_EQ(self.get(), app.get());  // its own interface, one reference added
        DispatchHost parent = app.Object("Parent");
        EXPECT_EQ(parent.get(), app.get());
    }
    DispatchHost one = app.Object("Documents");
    DispatchHost two = app.Object("Documents");
    // Both wrappers are held while they are compared. Had the first been released before, the
    // second could have been given the same address.
    EXPECT_NE(one.get(), two.get());
    // Letting go of one wrapper must leave the other working, as neither depends on the other's
    // lifetime.
    one = DispatchHost::Owning(nullptr);
    EXPECT_EQ(two.I4("Count"), 2);

    DispatchHost byIndex = app.Object("Documents", {I4(1)});
    EXPECT_EQ(byIndex.Text("Name"), "First");
    // Positions count from 1, so with two documents 0 and 3 lie just outside the range on either
    // side. Both give an empty value instead of an exception.
    for (int index : {0, 3}) {
        VARIANT none = app.Call("Documents", {I4(index)});
        EXPECT_EQ(none.vt, VT_EMPTY) << index;
    }
    // The active document is the active MDI child's.
    host.mainFrame.GetClient()->SendMessage(WM_MDIACTIVATE, ole_testing::FramesOf(first).front()->GetSafeHwnd());
    EXPECT_EQ(app.Object("ActiveDocument").Text("Name"), "First");

    // A document's application is a new object with the same name.
    DispatchHost fromDocument = byIndex.Object("Application");
    // This differs from Application on the application object, which answers itself:
    // CAutDocument::GetApplication calls CreateApplication each time.
    EXPECT_NE(fromDocument.get(), app.get());
    EXPECT_EQ(fromDocument.Text("Name"), app.Text("Name"));
}

TEST(ApplicationObject, NoObjectRaises503WithTheLibrarysText) {
    HostApp host;
    host.NewDocument("Plan");
    DispatchHost app = host.Application();
    DispatchHost document = app.Object("Documents", {I4(1)});
    // A host class that is no application object cannot be made.
    CAutApplicationFactory::SetApplicationRuntime(VT_RUNTIME_CLASS(CAutDocuments));
    // CreateApplication gives null for a class that is no CAutApplication, and GetApplication
    // passes that null to HandOut, which turns it into the exception checked here.
    VARIANT none = document.Call("Application");
    EXPECT_EQ(none.vt, VT_EMPTY);
    EXPECT_EQ(document.last, DISP_E_EXCEPTION);
    EXPECT_EQ(document.exception.wCode, 503);
    EXPECT_EQ(BstrToCp932(document.exception.bstrDescription), "メモリが確保できませんでした");
    // The runtime class is static. Left in place, it would keep later tests from making an
    // application object.
    CAutApplicationFactory::SetApplicationRuntime(nullptr);
}

TEST(ApplicationObject, RunsCommandsByNumberOrName) {
    HostApp host;
    DispatchHost app = host.Application();
    // One call of RunCommand: its argument, the value it must return, and by how much the command
    // manager's terminated count must rise. A command that cannot be found returns 0 and raises
    // the count by one.
    struct Case {
        const char* what;
        VARIANT argument;
        std::int32_t result;
        int terminated;
    };
    VARIANT byRefName = Str("Redraw");
    // The reference variant points at the string inside byRefName and does not own it. So
    // byRefName must live until the loop is over, and it alone is cleared.
    VARIANT reference = None();
    reference.vt = VT_BYREF | VT_BSTR;
    reference.pbstrVal = &byRefName.bstrVal;
    Case cases[] = {
        {"missing", None(), 0, 1},
        {"number 12", I4(12), 112, 0},
        {"string 12 is a name", Str("12"), 200, 0},
        {"name", Str("Redraw"), 200, 0},
        {"name by reference", reference, 200, 0},
        {"unknown name", Str("Zoom"), 0, 1},
        {"unknown number", I4(99), 0, 1},
    };
    for (Case& c : cases) {
        // The count adds up over calls, so it starts at 0 for each case.
        host.commands.terminated = 0;
        EXPECT_EQ(app.I4("RunCommand", {c.argument}), c.result) << c.what;
        EXPECT_EQ(host.commands.terminated, c.terminated) << c.what;
    }
    // Four of the seven cases launch a command: the number 12, the name "12", and Redraw given
    // directly and by reference. The variant's type decides between number and name, so the text
    // "12" is not converted to the number.
    ASSERT_EQ(host.commands.launched.size(), 4u);
    EXPECT_EQ(host.commands.launched[0]->number, 12);
    EXPECT_EQ(host.commands.launched[1]->name, "12");
    VariantClear(&byRefName);

    // A value that is no number raises the conversion error.
    VARIANT bad = app.Call("RunCommand", {aut_testing::Obj(app.get())});
    EXPECT_EQ(bad.vt, VT_EMPTY);
    EXPECT_EQ(app.last, DISP_E_EXCEPTION);
    EXPECT_EQ(app.exception.scode, DISP_E_TYPEMISMATCH);
}

TEST(ApplicationObject, DisplayCommandsAndMessagesReachTheMainWindow) {
    HostApp host;
    DispatchHost app = host.Application();
    // A missing argument counts as true; an explicit false, as in the next call, brings the window
    // back to its normal state.
    app.Call("DisplayMaximize");
    EXPECT_TRUE(host.mainFrame.IsZoomed());
    app.Call("DisplayMaximize", {Bool(false)});
    EXPECT_EQ(host.mainFrame.GetShowState(), CWnd::ShowState::Normal);
    app.Call("DisplayMinimize", {Bool(true)});
    EXPECT_TRUE(host.mainFrame.IsIconic());
    // The window is still minimised from the call before, so this also shows that coming to the
    // foreground restores it.
    app.Call("DisplayForeground");
    EXPECT_FALSE(host.mainFrame.IsIconic());
    EXPECT_EQ(CWnd::GetForegroundWindow(), &host.mainFrame);

    // SendMessage waits for the window and hands back its result. The test frame answers the
    // message number plus 2000: 1024 + 5 + 2000 = 3029.
    EXPECT_EQ(app.I4("SendMessage", {I4(WM_USER + 5), I4(1), I4(2)}), static_cast<std::int32_t>(WM_USER + 5 + 2000));
    app.Call("PostMessage", {I4(WM_USER + 6), I4(0), I4(0)});
    // A posted message only waits in the queue: the frame has still seen just the sent one, until
    // the pump delivers the second.
    EXPECT_EQ(host.mainFrame.messages.size(), 1u);
    EXPECT_EQ(AfxPumpMessages(), 1);
    EXPECT_EQ(host.mainFrame.messages.back(), WM_USER + 6);
}

TEST(ApplicationObject, KernelAndManagerObjects) {
    HostApp host;
    DispatchHost app = host.Application();
    EXPECT_EQ(app.Object("qoCalc").GetText(0), "AutQoCalc");
    EXPECT_EQ(app.Object("qoCommandManager").GetText(0), "AutQoCommandManager");
    EXPECT_EQ(app.Object("GetCommandManager").GetText(0), "AutQoCommandManager");
    EXPECT_EQ(app.Object("qoSupport").GetText(0), "AutQoSupport");
    EXPECT_EQ(app.Object("qoUserProperty").GetText(0), "AutQoUserProperty");
    // The manager library has no system environment.
    EXPECT_EQ(app.Object("qoSystemEnv").get(), nullptr);
    // Without a command manager the objects over it are not available.
    qoSetCommandManager(nullptr);
    // A missing command manager is a failed precondition and gives null. Exception 503 is kept for
    // a manager that exists but whose object cannot be made.
    EXPECT_EQ(app.Object("qoCommandManager").get(), nullptr);
    EXPECT_EQ(app.Object("qoSupport").get(), nullptr);
    // RunCommand also returns 0 here instead of raising, the same value as for an unknown command.
    EXPECT_EQ(app.I4("RunCommand", {I4(12)}), 0);
    EXPECT_EQ(app.Object("qoFigManager").GetText(0), "AutQoFigManager");
}

TEST(ApplicationObject, VersionNumberFromTheVersionRecord) {
    // The parts are joined as (major × 10 + minor) × 10 + build: 6, 2 and 0 give 620, while 10, 1
    // and 3 give (100 + 1) × 10 + 3 = 1013, so a two-digit major makes the number four digits
    // long.
    EXPECT_EQ(dorrit::VersionNoOfFile(VT_DORRIT_VERSION_620), 620);
    EXPECT_EQ(dorrit::VersionNoOfFile(VT_DORRIT_VERSION_1013), 1013);
    // A program without a version record answers 0.
    EXPECT_EQ(dorrit::VersionNoOfFile("/nonexistent/program"), 0);
}

// ---- the application lock ----

TEST(ApplicationLock, DocumentWrappersLockFramesAndViewsDoNot) {
    HostApp host;
    host.NewDocument("Plan");
    DispatchHost app = host.Application();
    // This one lock is the application object's own, taken in its constructor; the collection
    // fetched next adds none.
    EXPECT_EQ(AfxOleGetObjectCount(), 1);
    DispatchHost documents = app.Object("Documents");
    EXPECT_EQ(AfxOleGetObjectCount(), 1);
    {
        DispatchHost document = documents.Object("Item", {I4(1)});
        // The document wrapper locks in its constructor, hence 2. The frame and the view leave the
        // count alone, so it returns to 1 when the block ends.
        EXPECT_EQ(AfxOleGetObjectCount(), 2);
        DispatchHost frame = document.Object("Frames", {I4(1)});
        DispatchHost view = frame.Object("ActiveView");
        ASSERT_NE(view.get(), nullptr);
        EXPECT_EQ(AfxOleGetObjectCount(), 2);
    }
    EXPECT_EQ(AfxOleGetObjectCount(), 1);
}

TEST(ApplicationLock, QuitClosesTheHostAndLeavesTheCountBalanced) {
    HostApp host;
    host.NewDocument("Plan");
    DispatchHost app = host.Application();
    DispatchHost document = app.Object("Documents", {I4(1)});
    EXPECT_EQ(AfxOleGetObjectCount(), 2);
    // Quit brings the count to 0 while the client still holds both wrappers.
    app.Call("Quit");
    EXPECT_FALSE(host.Running());
    EXPECT_TRUE(host.Template()->GetDocuments().empty());
    EXPECT_EQ(AfxOleGetObjectCount(), 0);
    // The wrapper of the closed document answers as one without a document.
    EXPECT_EQ(document.Text("Name"), "");
    // Releasing the wrappers after Quit must not take the count below 0 or leave a lock behind.
    document = DispatchHost::Owning(nullptr);
    app = DispatchHost::Owning(nullptr);
    EXPECT_EQ(AfxOleGetObjectCount(), 0);
}

TEST(ApplicationLock, HiddenHostClosesWithItsLastAutomationObject) {
    HostApp host;
    {
        DispatchHost app = host.Application();
        // Hiding the host also ends user control. From then on the automation locks alone keep it
        // open, so it closes when app, the last object, goes at the end of the block.
        app.Put("Visible", {Bool(false)});
        EXPECT_FALSE(host.mainFrame.IsWindowVisible());
        EXPECT_FALSE(AfxOleGetUserCtrl());
        EXPECT_TRUE(host.Running());
    }
    EXPECT_FALSE(host.Running());
    EXPECT_EQ(AfxOleGetObjectCount(), 0);
}

TEST(ApplicationLock, EveryRegistrationReleasesEachLockOnce) {
    HostApp host;
    const CLSID clsid = dorrit::CLSID_AutApplication;
    // A registered object: its lock goes at registration, the table keeps it alive.
    {
        // The static type matters: RegisterActiveObject, RevokeActiveObject and GetCookie are not
        // virtual, and this class hides the base versions. Through a CAutApplication pointer the
        // base versions would run, with the base's separate cookie.
        auto* registered = new CAutRegisterApplication;
        EXPECT_EQ(AfxOleGetObjectCount(), 1);
        // Registering trades the lock for the table's reference: the count falls from 1 to 0 while
        // the object stays alive.
        ASSERT_TRUE(registered->RegisterActiveObject(clsid));
        EXPECT_NE(registered->GetCookie(), 0u);
        EXPECT_EQ(AfxOleGetObjectCount(), 0);
        IUnknown* found = nullptr;
        // A successful lookup adds a reference for the caller, which is given back below so that
        // the count of references stays as it was.
        ASSERT_EQ(GetActiveObject(clsid, &found), S_OK);
        EXPECT_EQ(found, static_cast<IUnknown*>(registered->GetIDispatch()));
        found->Release();
        registered->Release();  // the table's reference remains
        // Revoking drops the last reference, so registered must not be used after this call.
        EXPECT_TRUE(registered->RevokeActiveObject());  // and the object goes with it
        EXPECT_EQ(AfxOleGetObjectCount(), 0);
        // A count of 0 does not close the host by itself; in the hidden case above, Visible had
        // been set to false first.
        EXPECT_TRUE(host.Running());
    }
    // One that is never registered.
    delete new CAutRegisterApplication;
    EXPECT_EQ(AfxOleGetObjectCount(), 0);
    // A plain application object through the running-object-table update.
    CAutApplication* plain = CAutApplication::CreateApplication();
    // The second object keeps a lock of its own, so registering plain must take the count from 2
    // to 1. With plain alone, a count wrongly reset to 0 would look right.
    DispatchHost other = host.Application();
    EXPECT_EQ(AfxOleGetObjectCount(), 2);
    // The call takes over the caller's reference, so the test does not release plain itself.
    ASSERT_TRUE(CAutApplication::UpdateRunningObjectTable(plain, clsid));
    EXPECT_EQ(CAutApplication::GetActiveApplication(), plain);
    EXPECT_EQ(AfxOleGetObjectCount(), 1);
    ASSERT_TRUE(CAutApplication::UpdateRunningObjectTable(nullptr, clsid));
    EXPECT_EQ(CAutApplication::GetActiveApplication(), nullptr);
    // Only the other object's lock is left, and it still keeps the host.
    EXPECT_EQ(AfxOleGetObjectCount(), 1);
    // Revoking with nothing registered still succeeds and changes no lock.
    EXPECT_TRUE(CAutApplication::UpdateRunningObjectTable(nullptr, clsid));
    other = DispatchHost::Owning(nullptr);
    EXPECT_EQ(AfxOleGetObjectCount(), 0);
}

// ---- entry points ----

TEST(LibraryEntryPoints, RegistrationsAndExports) {
    // The names are there before the host initialises the library.
    DispatchHost app = DispatchHost::Owning(aut_testing::Make("AutApplication"));
    ASSERT_NE(app.get(), nullptr);
    EXPECT_EQ(app.GetText(0), "AutApplication");
    const auto module = _Dorrit_GetModuleHandle();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(_Dorrit_InitInstance(), 0);
    EXPECT_EQ(_Dorrit_GetModuleHandle(), module);
    // The call returns the previous setting: the first finds the switch on and answers 1, the
    // second finds it off and answers 0.
    EXPECT_EQ(_Dorrit_EnableKernelObjects(0), 1);
    EXPECT_EQ(_Dorrit_EnableKernelObjects(0), 0);
    // The object is still handed out while the switch is off.
    EXPECT_EQ(app.Object("qoCalc").GetText(0), "AutQoCalc");
    // The switch outlives the test, so it is turned on again for the others.
    _Dorrit_EnableKernelObjects(1);
}

TEST(ControlHostApplication, CreatesByNameAndReachesTheActiveFrame) {
    HostApp host;
    DispatchHost ocx = DispatchHost::Owning(aut_testing::Make("OcxApplication"));
    EXPECT_EQ(AfxOleGetObjectCount(), 0);  // takes no lock
    EXPECT_EQ(ocx.Object("CreateElement", {Str("AutApplication")}).GetText(0), "AutApplication");
    EXPECT_EQ(ocx.Object("CreateElement", {Str("OcxApplication")}).GetText(0), "OcxApplication");
    EXPECT_EQ(ocx.Object("CreateElement", {Str("NobodyRegisteredThis")}).get(), nullptr);
    // Identifier 15 is CreateElement.
    EXPECT_EQ(ocx.Id("CreateElement"), 15);

    // Without an active frame nothing is sent.
    EXPECT_EQ(ocx.I4("SendMessage", {I4(WM_USER + 1), I4(0), I4(0)}), 0);
    EXPECT_EQ(ocx.Object("GetActiveControl").get(), nullptr);
    // The frame inside an OLE control.
    struct Control : DispatchObject {
        std::string Kind() { return "Control"; }
        // The table is static because it is returned by reference and must outlive the call. Its
        // default member lets the check below recognise the control's object by reading id 0.
        const DispatchTable& GetDispatchTable() const override {
            static const DispatchMember members[] = {DispReadOnly<&Control::Kind>("Kind"), DispDefaultValue("Kind")};
            static const DispatchTable table{members, std::size(members), nullptr};
            return table;
        }
    };
    auto* controlObject = new Control;
    COleControl control;
    control.Create(nullptr, "control", true);
    control.m_pControlDispatch = controlObject;
    auto* frame = new ole_testing::HostMainFrame;
    // Having the control as its parent sets this frame apart from the plain main window below,
    // which yields no control.
    frame->Create(&control, "inner", true);
    host.commands.activeFrame = frame;
    EXPECT_EQ(ocx.Object("GetActiveControl").GetText(0), "Control");
    EXPECT_EQ(ocx.I4("SendMessage", {I4(WM_USER + 1), I4(0), I4(0)}), static_cast<std::int32_t>(WM_USER + 1 + 2000));
    // In a plain main window there is no control.
    host.commands.activeFrame = &host.mainFrame;
    EXPECT_EQ(ocx.Object("GetActiveControl").get(), nullptr);
    // The command manager lets go of the frame before the window is destroyed and deleted, so it
    // does not keep a pointer to a dead window.
    host.commands.activeFrame = nullptr;
    frame->DestroyWindow();
    delete frame;
    controlObject->Release();
}
