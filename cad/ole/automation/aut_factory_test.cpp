/*
 * Checks how a factory writes its class to the registry, removes it again and serves
 * CoCreateInstance. The first three tests read the registry back after UpdateRegistry and
 * Unregister; the last two connect a factory to a class id, register it and create objects as a
 * client would. A HostApp is made first where a factory is used, since it supplies the
 * application, template and documents the factories reach. The registry tests share the helper
 * below, which tells a missing server entry from an empty one.
 */
#include <gtest/gtest.h>

#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_factory.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "cad/ole/automation/testdata/ole_host.h"
#include "platform/mfc/ole_lock.h"
#include "platform/win/process/process.h"

using namespace platform::com;
using ole_testing::DispatchHost;
using ole_testing::HostApp;

namespace {

constexpr CLSID kHostClass = MakeGuid("0A1B2C3D-1111-2222-3333-444455556666");
constexpr CLSID kOtherClass = MakeGuid("0A1B2C3D-1111-2222-3333-444455557777");

std::string ServerValue(const CLSID& clsid) {
    return QueryClassesRootValue("CLSID\\" + GuidToString(clsid) + "\\LocalServer32").value_or("<none>");
}

}  // namespace

TEST(ServerRegistration, AutomationSwitchRule) {
    const std::string fits(256 - 13, 'a');  // with " /Automation" and its terminator: 256
    struct Case {
        std::string value, expected;
    };
    // The switch is matched with its slash and in exact letter case, and needs no blank before it.
    // An empty value stays empty. The length limit counts the terminator: 243 characters plus 12
    // for the switch plus 1 make 256 and fit, while 244 would make 257.
    const Case cases[] = {
        {"C:\\Prog\\host.exe", "C:\\Prog\\host.exe /Automation"},
        {"C:\\Prog\\host.exe /Automation", "C:\\Prog\\host.exe /Automation"},
        {"C:\\Prog\\host.exe/Automation", "C:\\Prog\\host.exe/Automation"},
        {"", ""},
        {"C:\\Prog\\host.exe -Automation", "C:\\Prog\\host.exe -Automation /Automation"},
        {"C:\\Prog\\host.exe /automation", "C:\\Prog\\host.exe /automation /Automation"},
        {fits, fits + " /Automation"},
        {fits + "b", fits + "b"},  // would not fit: left as it is
    };
    for (const Case& c : cases) EXPECT_EQ(dorrit::WithAutomationSwitch(c.value), c.expected) << c.value;
}

TEST(ServerRegistration, UpdateRegistryWritesUnderTheFactorysClass) {
    HostApp host;
    CAutApplicationFactory factory;
    factory.UpdateRegistry(kHostClass, "DrawHost.Application", "DrawHost", "DrawHost Application");
    const std::string id = GuidToString(kHostClass);
    EXPECT_EQ(ServerValue(kHostClass), platform::win::process::ExecutablePath() + " /Automation");
    EXPECT_EQ(QueryClassesRootValue("CLSID\\" + id + "\\ProgID").value_or(""), "DrawHost.Application");
    EXPECT_EQ(QueryClassesRootValue("DrawHost.Application\\CLSID").value_or(""), id);
    CLSID byName{};
    // The program name was registered as "DrawHost.Application", so this also shows that the
    // lookup ignores letter case.
    ASSERT_EQ(CLSIDFromProgID(u"drawhost.application", &byName), S_OK);
    EXPECT_EQ(byName, kHostClass);

    // The factory keeps its first class id.
    factory.UpdateRegistry(kOtherClass, "DrawHost.Other", "Other", "Other");
    EXPECT_EQ(factory.GetClassID(), kHostClass);
    EXPECT_EQ(ServerValue(kOtherClass), "<none>");
    // The second call still writes, but under the first class id: its new program name replaces
    // the old one there, and kOtherClass gets no key at all.
    EXPECT_EQ(QueryClassesRootValue("CLSID\\" + id + "\\ProgID").value_or(""), "DrawHost.Other");

    EXPECT_TRUE(factory.Unregister());
    EXPECT_FALSE(ClassesRootKeyExists("CLSID\\" + id));
    EXPECT_TRUE(ClassesRootKeyExists("DrawHost.Application"));  // the program name stays
    // Removing what was never registered is no failure.
    CAutApplicationFactory never;
    // Gives the factory a class id without writing to the registry, so Unregister has a class to
    // look for but finds no keys.
    never.ConnectApplication(kOtherClass);
    EXPECT_TRUE(never.Unregister());
}

TEST(ServerRegistration, UpdateRegistryFromAStringResource) {
    HostApp host;
    _Dorrit_InitInstance();  // the library's strings join the chain
    constexpr CLSID kThird = MakeGuid("0A1B2C3D-1111-2222-3333-444455558888");
    const std::string id = GuidToString(kThird);
    CAutApplicationFactory missing;
    missing.UpdateRegistry(kThird, 40000);  // no such string: nothing
    EXPECT_FALSE(ClassesRootKeyExists("CLSID\\" + id));
    // A string of one field is the class name, with empty type names.
    CAutApplicationFactory factory;
    factory.UpdateRegistry(kThird, 503);
    EXPECT_EQ(QueryClassesRootValue("CLSID\\" + id + "\\ProgID").value_or("<none>"), "メモリが確保できませんでした");
    EXPECT_EQ(QueryClassesRootValue("CLSID\\" + id + "\\AuxUserType\\2").value_or("<none>"), "");
    EXPECT_EQ(QueryClassesRootValue("CLSID\\" + id).value_or("<none>"), "");
    factory.Unregister();
}

TEST(ServerRegistration, FactoryHandsClientsTheHostsApplication) {
    HostApp host;
    CAutApplicationFactory factory;
    IDispatch* made = nullptr;
    EXPECT_EQ(CoCreateInstance(kHostClass, IID_IDispatch, reinterpret_cast<void**>(&made)), REGDB_E_CLASSNOTREG);
    factory.ConnectApplication(kHostClass);
    // Connecting gives the factory its class id and registering makes it known to
    // CoCreateInstance, so the order matters. The same request failed with REGDB_E_CLASSNOTREG
    // just before.
    ASSERT_TRUE(factory.Register());
    ASSERT_EQ(CoCreateInstance(kHostClass, dorrit::IID_IAutApplication, reinterpret_cast<void**>(&made)), S_OK);
    // Takes over the reference that CoCreateInstance returned instead of adding one, which is why
    // the count below is 1.
    DispatchHost app = DispatchHost::Owning(made);
    EXPECT_EQ(DispatchObject::FromIDispatch(app.get())->ReferenceCount(), 1u);  // the client's alone
    EXPECT_EQ(app.Text("Name"), "DrawHost");
    // The application object held by the client counts as one OLE object for as long as it lives.
    EXPECT_EQ(AfxOleGetObjectCount(), 1);
    factory.Revoke();
    // Revoking stops new objects from being made. The one already handed out stays with app, which
    // keeps its own pointer although made is passed in again here.
    EXPECT_EQ(CoCreateInstance(kHostClass, IID_IDispatch, reinterpret_cast<void**>(&made)), REGDB_E_CLASSNOTREG);
}

TEST(ServerRegistration, DocumentFactoryRefusesWhileAnItemIsActiveInPlace) {
    HostApp host;
    CDocument* doc = host.NewDocument("Plan");
    auto* item = new COleClientItem;
    static_cast<COleDocument*>(doc)->AddItem(item);
    CAutDocumentFactory factory;
    factory.ConnectTemplate(kOtherClass, host.Template(), false);
    ASSERT_TRUE(factory.Register());
    IDispatch* made = nullptr;
    // Putting the item into its UI-active state is what makes the factory refuse. The factory is
    // already registered, so the failure below does not come from a missing class.
    item->Activate(doc->GetViews().front(), COleClientItem::activeUIState);
    EXPECT_FALSE(SUCCEEDED(CoCreateInstance(kOtherClass, IID_IDispatch, reinterpret_cast<void**>(&made))));
    // The refused request must leave no half-made document behind in the template.
    EXPECT_EQ(host.Template()->GetDocuments().size(), 1u);
    item->Deactivate();
    // The same factory works again once the item is inactive, without being registered anew.
    ASSERT_EQ(CoCreateInstance(kOtherClass, IID_IDispatch, reinterpret_cast<void**>(&made)), S_OK);
    EXPECT_EQ(host.Template()->GetDocuments().size(), 2u);
    DispatchHost document = DispatchHost::Owning(made);
    EXPECT_EQ(document.Text("Name"), "Document2");
    // The new document is made for automation: hidden.
    EXPECT_FALSE(ole_testing::FramesOf(host.Template()->GetDocuments()[1]).front()->IsWindowVisible());
}
