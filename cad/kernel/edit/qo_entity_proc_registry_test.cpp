/*
 * Exercises the registry that maps class names to entity and sub-entity processes: look-up,
 * replacement, removal, silencing by pattern, and registration at load time and from a shared
 * library. Almost all tests work on the one shared registry, so they compare counts with a value
 * taken beforehand and clear the disabled list or put entries back when done. Some entries stay on
 * purpose, namely the static one of the later-registration test and those of the loaded library.
 */
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

#include <algorithm>
#include <dlfcn.h>
#include <iterator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_sub_entity_proc.h"

// Only a sub-entity process, and a main process, registered while the tests load.
class CTestOnlySubProc : public CQoSubEntityProc {
    // Gives the class the run-time type information through which a registry entry names it and
    // creates its process.
    VT_DECLARE_DYNCREATE(CTestOnlySubProc)
};
VT_IMPLEMENT_DYNCREATE(CTestOnlySubProc, CQoSubEntityProc)
static CQoEntityProcRuntime g_onlySub(VT_RUNTIME_CLASS(CTestOnlySubProc));

// Derives from the main process class, so both kinds of look-up can find it, unlike the class
// above. The tests for disabled patterns aim at its name.
class CTestSxfMarkerProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestSxfMarkerProc)
};
VT_IMPLEMENT_DYNCREATE(CTestSxfMarkerProc, CQoEntityProc)
static CQoEntityProcRuntime g_marker(VT_RUNTIME_CLASS(CTestSxfMarkerProc));

namespace {

TEST(EntityProcRegistry, LooksUpProcessesByName) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    // A sub-entity-only class serves as a sub-entity process, never as a main one.
    EXPECT_EQ(registry.GetEntityProc("CTestOnlySubProc"), nullptr);
    CQoSubEntityProc* sub = registry.GetSubEntityProc("CTestOnlySubProc");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(registry.GetSubEntityProc("CTestOnlySubProc"), sub);  // made once
    CQoEntityProc* main = registry.GetEntityProc("CTestSxfMarkerProc");
    ASSERT_NE(main, nullptr);
    // Proves that the entry created the derived class itself and not just some main process.
    EXPECT_TRUE(main->IsKindOf(VT_RUNTIME_CLASS(CTestSxfMarkerProc)));
    EXPECT_EQ(registry.GetEntityProc("CTestUnknownProc"), nullptr);
    EXPECT_EQ(registry.GetEntityProc(nullptr), nullptr);
    // The kernel's base processes are registered.
    EXPECT_NE(registry.GetEntityProc("CQoEntityProc"), nullptr);
    EXPECT_NE(registry.GetSubEntityProc("CQoSubEntityProc"), nullptr);
    // The class a process derives from decides, not whether it is the kernel's: the sub-entity
    // base is not a main process either.
    EXPECT_EQ(registry.GetEntityProc("CQoSubEntityProc"), nullptr);
    EXPECT_EQ(registry.GetEntityProc("cqoentityproc"), nullptr);  // case-sensitive
}

TEST(EntityProcRegistry, RemovedEntriesAreNoLongerFoundAndAReplacedNameComesBack) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    CObArray all;
    // This overload fills the array with the processes and returns how many there are. The count
    // is the reference for the checks that follow.
    const int before = registry.GetSubEntityProc(all);
    CQoSubEntityProc* first = registry.GetSubEntityProc("CTestOnlySubProc");
    ASSERT_NE(first, nullptr);
    {
        // A second entry of the name takes the map; removing it gives the name back.
        CQoEntityProcRuntime second(VT_RUNTIME_CLASS(CTestOnlySubProc));
        CQoSubEntityProc* replaced = registry.GetSubEntityProc("CTestOnlySubProc");
        // Each entry makes a process of its own, so two entries for one class give two different
        // objects.
        EXPECT_NE(replaced, first);
        // The entry is a local object, so it is taken out before its block ends and the registry
        // is left without a pointer to it.
        registry.Remove(&second);
        EXPECT_EQ(registry.GetSubEntityProc("CTestOnlySubProc"), first);
        EXPECT_EQ(registry.GetSubEntityProc(all), before);
    }
    // Constructing an entry with a class is enough to register it; no Add call is needed.
    auto* own = new CQoEntityProcRuntime(VT_RUNTIME_CLASS(CTestSxfMarkerProc));
    registry.Remove(&g_marker);
    // The newer entry already held the name when the older one was removed, so that removal must
    // not take the name away from it.
    EXPECT_EQ(registry.GetSubEntityProc("CTestSxfMarkerProc"), own->GetEntityProc());
    // The order matters: after the delete the registry would otherwise still point to freed
    // memory.
    registry.Remove(own);
    delete own;
    EXPECT_EQ(registry.GetSubEntityProc("CTestSxfMarkerProc"), nullptr);
    // Puts the file's own entry back, as later tests look this class up. The count then equals the
    // one at the start.
    registry.Add(&g_marker);
    EXPECT_NE(registry.GetEntityProc("CTestSxfMarkerProc"), nullptr);
    EXPECT_EQ(registry.GetSubEntityProc(all), before);
}

TEST(EntityProcRegistry, DisabledNamesAndPatternsAreSilent) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    CObArray all;
    const int before = registry.GetSubEntityProc(all);
    CObArray mains;
    const int mainsBefore = registry.GetEntityProc(mains);
    // Main processes appear in both lists, while sub-entity-only ones appear just in the longer
    // list, so the two counts must differ.
    EXPECT_LT(mainsBefore, before);
    registry.GetDisabledList().AddTail(CString("CTestSxf*"));
    registry.GetDisabledList().AddTail(CString("CTestOnlySubProc"));
    EXPECT_EQ(registry.GetEntityProc("CTestSxfMarkerProc"), nullptr);
    EXPECT_EQ(registry.GetSubEntityProc("CTestOnlySubProc"), nullptr);
    EXPECT_NE(registry.GetEntityProc("CQoEntityProc"), nullptr);
    // Both silenced classes drop out here, but just one of them is a main process, so the main
    // count below falls by one.
    EXPECT_EQ(registry.GetSubEntityProc(all), before - 2);
    EXPECT_EQ(registry.GetEntityProc(mains), mainsBefore - 1);
    // Silencing does not unregister: once the list is empty the same entries answer again. The
    // list is shared, so leaving names in it would affect the tests that follow.
    registry.GetDisabledList().RemoveAll();
    EXPECT_NE(registry.GetEntityProc("CTestSxfMarkerProc"), nullptr);
}

TEST(EntityProcRegistry, PatternsMatchAfterTheirLiteralHead) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    // A star stands for any run of characters and a question mark for a single one. Without a
    // wildcard the whole name must match, so "CTestSxfMarker" silences nothing although the name
    // starts with it.
    const struct {
        const char* pattern;
        bool silent;
    } cases[] = {
        {"CTest*Marker*", true}, {"*MarkerProc", true}, {"?TestSxf*", true},
        {"CTestSxfMarkerProc", true}, {"CTestX*", false}, {"CTestSxfMarker", false},
        {"CTestSxfMarkerProcs*", false}, {"", false},
    };
    for (const auto& c : cases) {
        registry.GetDisabledList().AddTail(CString(c.pattern));
        EXPECT_EQ(registry.GetEntityProc("CTestSxfMarkerProc") == nullptr, c.silent) << c.pattern;
        // Cleared in each round so that the next pattern is judged alone.
        registry.GetDisabledList().RemoveAll();
    }
}

TEST(EntityProcRegistry, ALaterRegistrationIsFoundAfterAnEarlierLookUp) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    // This look-up comes first on purpose: an answer remembered from it must not hide the entry
    // registered next.
    CQoSubEntityProc* first = registry.GetSubEntityProc("CTestOnlySubProc");
    ASSERT_NE(first, nullptr);
    // Lives on: the map keeps it once it has replaced the first entry.
    static CQoEntityProcRuntime again(VT_RUNTIME_CLASS(CTestOnlySubProc));
    CQoSubEntityProc* second = registry.GetSubEntityProc("CTestOnlySubProc");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second, again.GetEntityProc());
    // A registry made where another one was answers from its own names only.
    for (int round = 0; round < 2; ++round) {
        // Both rounds may place this object at the same address. If answers were remembered by
        // address, the marker found in round 0 would wrongly turn up in round 1, where nothing was
        // added.
        CQoEntityProcRegistry own;
        if (round == 0) own.Add(&g_marker);
        EXPECT_EQ(own.GetSubEntityProc("CTestSxfMarkerProc") != nullptr, round == 0) << round;
    }
}

TEST(EntityProcRegistry, KeepsTheSuperProcess) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    CQoEntityProc* main = registry.GetEntityProc("CTestSxfMarkerProc");
    // The setter returns the previous super process, so null here means none was set. The last
    // call sets null again and gets this one back, which restores the state.
    EXPECT_EQ(registry.SetSuperEntityProc(main), nullptr);
    EXPECT_EQ(registry.GetSuperEntityProc(), main);
    EXPECT_EQ(registry.SetSuperEntityProc(nullptr), main);
}

TEST(EntityProcRegistry, BaseSlotsAnswerTheirDefaults) {
    // Null arguments suffice because the defaults are fixed answers: 1 from the parallel and
    // database slots, 0 from the others called here.
    CQoSubEntityProc base;
    EXPECT_EQ(base.PrllRecord(nullptr, nullptr), 1);
    EXPECT_EQ(base.Extend(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(base.DtbWrite(nullptr), 1);
    EXPECT_EQ(base.DtbUpdate(nullptr), 1);
    EXPECT_EQ(base.DtbDelete(nullptr), 1);
    EXPECT_EQ(base.CopyFigRecord(nullptr, nullptr), 0);
    EXPECT_EQ(base.OnPreFigSave(nullptr, nullptr), 0);
    EXPECT_EQ(base.TranslateRecord(nullptr), 0);
    // An entry made without a class has nothing to create or to name, so both answers are null.
    CQoEntityProcRuntime unregistered;
    EXPECT_EQ(unregistered.GetEntityProc(), nullptr);
    EXPECT_EQ(unregistered.GetClassString(), nullptr);
}

TEST(EntityProcRegistry, ALoadedLibraryRegistersItsProcesses) {
    CQoEntityProcRegistry& registry = qoGetEntityProcRegistry();
    // This miss happens before the library is loaded, and the same name must be found afterwards,
    // so a failed look-up may not be remembered for good.
    EXPECT_EQ(registry.GetSubEntityProc("CTestLibProc"), nullptr);
    CObArray before;
    const int count = registry.GetSubEntityProc(before);
    // The library stays loaded: the registry keeps its entries.
    ASSERT_NE(dlopen(VT_EDIT_PROC_LIBRARY, RTLD_NOW | RTLD_NODELETE), nullptr) << dlerror();
    ASSERT_NE(registry.GetEntityProc("CTestLibProc"), nullptr);
    EXPECT_EQ(registry.GetEntityProc("CTestLibSubProc"), nullptr);
    EXPECT_NE(registry.GetSubEntityProc("CTestLibSubProc"), nullptr);
    // Broadcasts meet the library's processes after the others, in their order.
    CObArray after;
    ASSERT_EQ(registry.GetSubEntityProc(after), count + 3);
    std::vector<std::string> names;
    // Starts at the old count, so that just the processes added by the library are collected.
    for (INT_PTR i = count; i < after.GetSize(); ++i)
        names.push_back(after.GetAt(i)->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(names, (std::vector<std::string>{"CTestLibProc", "CTestLibSubProc",
                                               "CQoSxfTestLibProc"}));
    // While the SXF processes are switched off, only they are silent.
    registry.GetDisabledList().AddTail("CQoSxf*");
    EXPECT_EQ(registry.GetEntityProc("CQoSxfTestLibProc"), nullptr);
    EXPECT_NE(registry.GetEntityProc("CTestLibProc"), nullptr);
    EXPECT_EQ(registry.GetSubEntityProc(after), count + 2);
    registry.GetDisabledList().RemoveAll();
    EXPECT_NE(registry.GetEntityProc("CQoSxfTestLibProc"), nullptr);
}

}  // namespace

// The kernel library's own processes are all there once it has loaded, each once.
TEST(EntityProcRegistry, TheKernelRegistersItsProcesses) {
    CObArray all;
    qoGetEntityProcRegistry().GetSubEntityProc(all);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < all.GetSize(); ++i) names.push_back(all.GetAt(i)->GetRuntimeClass()->m_lpszClassName);
    const char* kernel[] = {
        "CQoPrmArgEntitySubProc", "CQoDimALSerialProc", "CQoDimArcLenProc", "CQoDimArcMarkEntProc",
        "CQoDimArcProc", "CQoDimArcTextProc", "CQoDimASerialProc", "CQoDimBallLeaderProc", "CQoDimBalloonProc",
        "CQoDimDiameterProc", "CQoDimensionProc", "CQoDimEntityProc", "CQoDimExtLineProc", "CQoDimFinishProc",
        "CQoDimGToleranceProc", "CQoDimLeaderProc", "CQoDimLineProc", "CQoDimLSerialProc", "CQoDimMarkEntProc",
        "CQoDimMarkTextProc", "CQoDimRadiusProc", "CQoDimSRLeaderProc", "CQoDimSRPartProc", "CQoDimSRProc",
        "CQoDimTextProc", "CQoDimTipArrowProc", "CQoDimWeldingProc", "CQoArrangeProc", "CQoCurveProc",
        "CQoHatchingProc", "CQoPictureProc", "CQoUnionProc", "CQoSubEntityProc", "CQoEntityProc"};
    // Pins the length of the list, so a name dropped by mistake stops the build instead of going
    // unchecked.
    static_assert(std::size(kernel) == 34);
    for (const char* name : kernel) {
        // Counted in the full list because a look-up by name cannot show a double entry: the later
        // one simply takes the name over.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
        EXPECT_NE(qoGetEntityProcRegistry().GetSubEntityProc(name), nullptr) << name;
    }
}
