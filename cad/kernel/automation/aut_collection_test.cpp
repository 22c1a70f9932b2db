// The short ways of creation by name and dispatch: the flat tables of the collection, the
// name last made from, the object blocks kept for reuse, and the name and argument paths
// of Invoke.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/automation/aut_value.h"
#include "platform/mfc/cmd_target.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

TEST(AutomationPointerTable, AgreesWithAMultimapThroughGrowthAndRemoval) {
    // Keys from a small set of aligned addresses, so that entries collide, repeat and wrap.
    alignas(16) static char arena[16 * 300];
    CAutQoPointerTable<const char*, int> table;
    std::unordered_multimap<const char*, int> model;
    std::mt19937 random(52);
    for (int step = 0; step < 20000; ++step) {
        const char* key = arena + 16 * (random() % 300);
        const unsigned kind = random() % 4;
        if (kind == 0) {
            // Entered only when the key has no entry yet.
            const bool absent = model.find(key) == model.end();
            ASSERT_EQ(table.InsertUnique(key, step), absent) << step;
            if (absent) model.emplace(key, step);
        } else if (kind != 1) {
            table.Insert(key, step);
            model.emplace(key, step);
        } else {
            // The value the model would remove, when the key has any.
            auto range = model.equal_range(key);
            int removed = -1;
            const bool erased = table.Erase(key, [](int) { return true; }, &removed);
            ASSERT_EQ(erased, range.first != range.second) << step;
            if (!erased) continue;
            auto it = range.first;
            while (it != range.second && it->second != removed) ++it;
            ASSERT_NE(it, range.second) << "removed a value the key never had, step " << step;
            model.erase(it);
        }
        ASSERT_EQ(table.size(), model.size()) << step;
    }
    // Every remaining entry is reached, and only those.
    std::map<const char*, std::multiset<int>> left;
    for (const auto& [key, value] : model) left[key].insert(value);
    for (int i = 0; i < 300; ++i) {
        const char* key = arena + 16 * i;
        auto found = left.find(key);
        if (found == left.end()) {
            EXPECT_EQ(table.Find(key), nullptr);
            continue;
        }
        ASSERT_NE(table.Find(key), nullptr);
        EXPECT_EQ(found->second.count(*table.Find(key)), 1u);
        // Erasing a chosen value takes exactly that entry.
        const int chosen = *found->second.rbegin();
        EXPECT_TRUE(table.Erase(key, [chosen](int v) { return v == chosen; }));
        EXPECT_FALSE(table.Erase(key, [chosen](int v) { return v == chosen; }));
    }
    EXPECT_EQ(table.size(), model.size() - left.size());
}

TEST(AutomationCollection, TheNameLastMadeFromIsComparedNotTrusted) {
    // One buffer, rewritten between calls, as a host reuses its own.
    char name[32];
    std::strcpy(name, "AutQoDtPoint");
    IDispatch* point = Make(name);
    std::strcpy(name, "AutQoDRect");
    IDispatch* rect = Make(name);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(Host(point).GetText(0), "AutQoDtPoint");
    EXPECT_EQ(Host(rect).GetText(0), "AutQoDRect");
    std::strcpy(name, "autqodrect");
    EXPECT_EQ(Make(name), nullptr);  // still exact
    point->Release();
    rect->Release();

    // A later registration of the name last made from is honoured at once.
    CAutQoCollection::AddAutRuntime(VT_RUNTIME_CLASS(CAutPoint), "AutTestLastName");
    IDispatch* first = Make("AutTestLastName");
    CAutQoCollection::AddAutRuntime(VT_RUNTIME_CLASS(CAutRect), "AutTestLastName");
    IDispatch* second = Make("AutTestLastName");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Host(first).GetText(0), "AutPoint");
    EXPECT_EQ(Host(second).GetText(0), "AutRect");
    first->Release();
    second->Release();

    // Entered again without a class, the name makes nothing.
    CAutQoCollection::AddAutRuntime(nullptr, "AutTestLastName");
    EXPECT_EQ(Make("AutTestLastName"), nullptr);
}

// An automation object of this process that is not one of the kernel's own.
class ForeignObject : public CCmdTarget, public DispatchObject {
public:
    const DispatchTable& GetDispatchTable() const override {
        static const DispatchTable none{nullptr, 0, nullptr};
        return none;
    }
};

TEST(AutomationCollection, DispatchOfAnyObject) {
    auto* point = static_cast<CAutQoDtPoint*>(CAutQoCollection::CreateAutObject("AutQoDtPoint"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(CAutQoCollection::DispatchOf(point), point->GetIDispatch());
    auto* foreign = new ForeignObject;
    EXPECT_EQ(CAutQoCollection::DispatchOf(foreign), foreign->GetIDispatch());
    CCmdTarget plain;
    EXPECT_EQ(CAutQoCollection::DispatchOf(&plain), nullptr);
    EXPECT_EQ(CAutQoCollection::DispatchOf(nullptr), nullptr);
    foreign->Release();
    point->Release();
}

TEST(AutomationObjects, BlocksAreReusedAndOtherThreadsUseTheHeap) {
    // Objects of several sizes made and dropped in turns on this thread, which owns the
    // kept blocks; each new object starts from its own zero value.
    for (int round = 0; round < 3; ++round) {
        std::vector<IDispatch*> made;
        for (const char* name : {"AutQoDtPoint", "AutQoDtLine", "AutQoDtArc", "AutQoDtPoint"}) {
            for (int i = 0; i < 50; ++i) made.push_back(Make(name));
        }
        for (IDispatch* d : made) {
            ASSERT_NE(d, nullptr);
            Host host(d);
            if (host.GetText(0) == "AutQoDtPoint") {
                EXPECT_EQ(host.GetR8("x"), 0.0);
                host.Put("x", {R8(round + 1.5)});
                EXPECT_EQ(host.GetR8("x"), round + 1.5);
            }
        }
        for (IDispatch* d : made) d->Release();
    }

    // Made on one thread and released on another, both ways.
    IDispatch* fromHere = Make("AutQoDtPoint");
    IDispatch* fromThere = nullptr;
    double readThere = -1;
    std::thread([&] {
        fromThere = Make("AutQoDtPoint");
        Host(fromThere).Put("y", {R8(4.25)});
        Host(fromHere).Put("y", {R8(2.5)});
        readThere = Host(fromHere).GetR8("y");
        fromHere->Release();
    }).join();
    EXPECT_EQ(readThere, 2.5);
    ASSERT_NE(fromThere, nullptr);
    EXPECT_EQ(Host(fromThere).GetR8("y"), 4.25);
    fromThere->Release();
}

DISPID IdOf(IDispatch* d, const char16_t* name) {
    char16_t* names[] = {const_cast<char16_t*>(name)};
    DISPID id = -99;
    d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return id;
}

TEST(AutomationDispatch, NamesMatchWithoutCaseAndOnlyWhole) {
    IDispatch* point = Make("AutQoDtPoint");
    ASSERT_NE(point, nullptr);
    const struct {
        const char16_t* name;
        DISPID id;
    } cases[] = {
        {u"ObjTypeName", 1}, {u"OBJTYPENAME", 1}, {u"objtypename", 1}, {u"x", 2}, {u"X", 2},
        {u"Y", 3}, {u"dUPLICATE", 4}, {u"set", 5}, {u"SET", 5},
        {u"xx", DISPID_UNKNOWN}, {u"Duplicat", DISPID_UNKNOWN}, {u"Sets", DISPID_UNKNOWN},
        {u"", DISPID_UNKNOWN}, {u"\uFF58", DISPID_UNKNOWN},  // a full-width x
        {u"_ObjTypeName", DISPID_UNKNOWN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdOf(point, c.name), c.id) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
    char16_t* noName[] = {nullptr};
    DISPID id = -99;
    EXPECT_EQ(point->GetIDsOfNames(IID_NULL, noName, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // DISPID 0 is the default value; the alias's own position answers nothing.
    Host host(point);
    EXPECT_EQ(host.GetText(0), "AutQoDtPoint");
    EXPECT_EQ(host.GetText(6), "<none>");
    EXPECT_EQ(host.last, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(host.GetText(7), "<none>");
    EXPECT_EQ(host.last, DISP_E_MEMBERNOTFOUND);
    point->Release();
}

TEST(AutomationDispatch, ArgumentsByReferenceAndMissing) {
    IDispatch* point = Make("AutQoDtPoint");
    ASSERT_NE(point, nullptr);
    Host host(point);

    // A reference to a VARIANT is followed once; a typed reference converts.
    VARIANT inner = R8(1.75);
    VARIANT toVariant = None();
    toVariant.vt = VT_BYREF | VT_VARIANT;
    toVariant.pvarVal = &inner;
    host.Put("x", {toVariant});
    EXPECT_EQ(host.last, S_OK);
    EXPECT_EQ(host.GetR8("x"), 1.75);
    double referred = -8.5;
    VARIANT toDouble = None();
    toDouble.vt = VT_BYREF | VT_R8;
    toDouble.pdblVal = &referred;
    host.Put("y", {toDouble});
    EXPECT_EQ(host.GetR8("y"), -8.5);
    EXPECT_EQ(referred, -8.5);  // the caller's value is left as it was

    // A missing object argument, left out or passed as VT_ERROR, is refused.
    host.Call("Set", DISPATCH_METHOD);
    EXPECT_EQ(host.last, DISP_E_PARAMNOTOPTIONAL);
    VARIANT missing = None();
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    host.Call("Set", DISPATCH_METHOD, {missing});
    EXPECT_EQ(host.last, DISP_E_PARAMNOTOPTIONAL);
    // A put without its named value is refused before anything is called.
    VARIANT value = R8(3);
    DISPPARAMS unnamed{&value, nullptr, 1, 0};
    EXPECT_EQ(point->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(host.GetR8("x"), 1.75);
    point->Release();
}

}  // namespace
