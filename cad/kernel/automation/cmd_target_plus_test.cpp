/*
 * Drives CCmdTargetPlus through the COM interfaces a client would use: connection points for
 * events, and class information for type lookups. Source supplies the event interface id and a
 * two-level event map, and Sink is the listener that records what arrives. A test asks the source
 * for its container, takes a connection point from it, advises sinks, fires events by number and
 * then compares the sinks' records. Interface pointers and sinks are reference counted by hand, so
 * each test ends with the matching Release calls.
 */
#include "cad/kernel/automation/cmd_target_plus.h"

#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/automation/aut_type_info.h"
#include "platform/com/bstr_text.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// Serves as the event interface id of Source and also as a ready non-null GUID for priming output
// arguments.
constexpr IID kEvents = MakeGuid("11111111-2222-3333-4444-555555555555");

// A sink whose one method records what it was given, or raises.
class Sink : public DispatchObject {
public:
    explicit Sink(bool raise) : raise_(raise) {}
    std::int32_t OnChanged(std::int32_t value) {
        // Raises before the value is stored, so a raising sink records nothing.
        if (raise_) ThrowDispatchException(503);
        received.push_back(value);
        return 0;
    }
    std::int32_t OnMoved(std::int32_t count, double by, std::string name, bool done) {
        // std::to_string writes a double with six decimals, so 2.5 is recorded as "2.500000".
        moved.push_back(std::to_string(count) + " " + std::to_string(by) + " " + name +
                        (done ? " done" : " open"));
        return 0;
    }
    const DispatchTable& GetDispatchTable() const override;
    std::vector<std::int32_t> received;
    std::vector<std::string> moved;

private:
    bool raise_;
};
// The order matters: event 1 reaches OnChanged and event 2 reaches OnMoved in the tests below.
const DispatchMember kSinkMembers[] = {DispMethod<&Sink::OnChanged>("OnChanged"),
                                       DispMethod<&Sink::OnMoved>("OnMoved")};
const DispatchTable& Sink::GetDispatchTable() const {
    static const DispatchTable table{kSinkMembers, 2, nullptr};
    return table;
}

const QoEventMapEntry kBaseEvents[] = {{"Opened", 0}, {"Closed", 0}};
const QoEventMap kBaseMap{nullptr, kBaseEvents, 2};
// An entry with 0 takes its number from its place in the map, so "Changed" is 1, while "Saved"
// keeps the 9 given here.
const QoEventMapEntry kOwnEvents[] = {{"Changed", 0}, {"Saved", 9}};
// Linked to kBaseMap, so a lookup that fails here goes on to the inherited events.
const QoEventMap kOwnMap{&kBaseMap, kOwnEvents, 2};

class Source : public CCmdTargetPlus {
public:
    Source() { m_piidEvents = &kEvents; }
    const QoEventMap* GetEventMap() const override { return &kOwnMap; }
};

TEST(CmdTargetPlus, EventsReachEverySinkPastAFailingOne) {
    auto* source = new Source;
    void* found = nullptr;
    ASSERT_EQ(source->QueryInterface(IID_IConnectionPointContainer, &found), S_OK);
    auto* container = static_cast<IConnectionPointContainer*>(found);
    IConnectionPoint* point = nullptr;
    // The point is found by the event interface id alone; asking for plain IDispatch is refused
    // although the sinks are dispatch objects.
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(kEvents, &point), S_OK);

    // The raising sink is advised first, so a loop that stopped at the first failure would leave
    // the good sink empty.
    auto* failing = new Sink(true);
    auto* good = new Sink(false);
    ULONG first = 0, second = 0;
    EXPECT_EQ(point->Advise(failing, &first), S_OK);
    EXPECT_EQ(point->Advise(good, &second), S_OK);
    source->FireEventV(1, {I4(42)});
    EXPECT_EQ(good->received, std::vector<std::int32_t>{42});
    // The depth has to come back to 0 even though one sink raised during the firing.
    EXPECT_EQ(source->GetFiringDepth(), 0);
    EXPECT_EQ(point->Unadvise(second), S_OK);
    // A cookie works once; the second use finds no connection.
    EXPECT_EQ(point->Unadvise(second), CONNECT_E_NOCONNECTION);
    // Only the raising sink is still connected, so the good one must stay at a single value.
    source->FireEventV(1, {I4(7)});
    EXPECT_EQ(good->received.size(), 1u);

    point->Release();
    container->Release();
    failing->Release();
    good->Release();
    source->Release();  // lets go of the sink still advised
}

TEST(CmdTargetPlus, FireEventPacksItsArgumentsByTheirTypeBytes) {
    auto* source = new Source;
    void* found = nullptr;
    ASSERT_EQ(source->QueryInterface(IID_IConnectionPointContainer, &found), S_OK);
    auto* container = static_cast<IConnectionPointContainer*>(found);
    std::vector<IConnectionPoint*> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    ASSERT_EQ(points.size(), 1u);
    IID iid{};
    points[0]->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, kEvents);
    auto* sink = new Sink(false);
    ULONG cookie = 0;
    ASSERT_EQ(points[0]->Advise(sink, &cookie), S_OK);

    // The string holds one type byte for each argument that follows. The last argument, 1, arrives
    // as a true bool, which the sink writes as "done".
    source->FireEvent(2, "\x03\x05\x08\x0B", 7, 2.5, u"pipe", 1);
    source->FireEvent(1, "\x03", 42);
    source->FireEvent(1, "\x1F", 5);  // a type it cannot pack: nothing fired
    // Comparing whole vectors also shows that the rejected call above delivered nothing: there is
    // no extra entry and no 5.
    EXPECT_EQ(sink->moved, std::vector<std::string>{"7 2.500000 pipe done"});
    EXPECT_EQ(sink->received, std::vector<std::int32_t>{42});

    points[0]->Unadvise(cookie);
    points[0]->Release();
    container->Release();
    sink->Release();
    source->Release();
}

TEST(CmdTargetPlus, EventLookupAndClassInformation) {
    auto* source = new Source;
    DISPID id = 0;
    EXPECT_NE(source->GetEventMapEntry("Changed", &id), nullptr);
    EXPECT_EQ(id, 1);
    source->GetEventMapEntry("Saved", &id);
    EXPECT_EQ(id, 9);
    source->GetEventMapEntry("Closed", &id);
    // An inherited event carries its map's depth in the upper 16 bits: "Closed" is second in the
    // map one level up, giving 65536 + 2 = 65538.
    EXPECT_EQ(id, (1 << 16) + 2);
    EXPECT_EQ(source->GetEventMapEntry("changed", &id), nullptr);  // case counts

    void* found = nullptr;
    ASSERT_EQ(source->QueryInterface(IID_IProvideClassInfo, &found), S_OK);
    auto* info = static_cast<IProvideClassInfo*>(found);
    // Primed with a non-null value so the check below can tell a cleared output from an untouched
    // one.
    GUID guid = kEvents;
    EXPECT_EQ(info->GetGUID(2, &guid), E_INVALIDARG);
    EXPECT_EQ(guid, IID_NULL);
    EXPECT_EQ(info->GetGUID(1, &guid), S_OK);
    EXPECT_EQ(guid, kEvents);
    info->Release();
    GUID clsid = kEvents;
    // Source sets no class id, yet the call succeeds and hands back the null id.
    EXPECT_EQ(source->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, IID_NULL);
    IID primary{};
    EXPECT_FALSE(source->GetDispatchIID(&primary));
    source->Release();
}

// A class that names its coclass: the class information comes from the kernel's library.
class FigSource : public CCmdTargetPlus {
public:
    // Only the pointer is kept, so the GUID must outlive the object.
    explicit FigSource(const GUID* clsid) { m_pclsid = clsid; }
};

TEST(CmdTargetPlus, ClassInformationIsTheCoclassOfItsClassId) {
    const AutTypeInfo* fig = FindAutTypeInfo("AutQoFig");
    ASSERT_NE(fig, nullptr);
    struct Case {
        const GUID* clsid;
        HRESULT result;
        const char* coclass;
    };
    const Case cases[] = {
        {&fig->clsid, S_OK, "AutQoFig"},
        {&fig->iid, TYPE_E_ELEMENTNOTFOUND, nullptr},  // a dispinterface is no coclass
        {&kEvents, TYPE_E_ELEMENTNOTFOUND, nullptr},
        {nullptr, TYPE_E_ELEMENTNOTFOUND, nullptr},  // no class id set
    };
    for (const Case& c : cases) {
        auto* source = new FigSource(c.clsid);
        void* found = nullptr;
        ASSERT_EQ(source->QueryInterface(IID_IProvideClassInfo, &found), S_OK);
        auto* provider = static_cast<IProvideClassInfo*>(found);
        // Starts as a non-null address, so the failing cases prove that the output is reset to
        // null.
        void* info = &found;
        EXPECT_EQ(provider->GetClassInfo(&info), c.result);
        // A null output pointer gives E_POINTER whether or not the class id is known.
        EXPECT_EQ(provider->GetClassInfo(nullptr), E_POINTER);
        if (c.coclass) {
            ASSERT_NE(info, nullptr);
            auto* coclass = static_cast<ITypeInfo*>(info);
            BSTR name = nullptr;
            coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
            EXPECT_EQ(BstrToCp932(name), c.coclass);
            SysFreeString(name);
            // Follows the coclass's first implemented type, index 0, to its dispinterface, which
            // must carry the id the table lists for the same class.
            HREFTYPE ref = 0;
            ITypeInfo* dispinterface = nullptr;
            ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
            ASSERT_EQ(coclass->GetRefTypeInfo(ref, &dispinterface), S_OK);
            const TYPEATTR* attr = nullptr;
            dispinterface->GetTypeAttr(&attr);
            EXPECT_EQ(attr->guid, fig->iid);
            dispinterface->Release();
            coclass->Release();
        } else {
            EXPECT_EQ(info, nullptr);
        }
        // Its own dispatch interface is none the library describes.
        UINT count = 9;
        EXPECT_EQ(source->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 0u);
        provider->Release();
        // Back to the single reference from new: neither the provider nor the type information may
        // leave one behind.
        EXPECT_EQ(source->ReferenceCount(), 1u);
        source->Release();
    }
}

}  // namespace
