/*
 * Loads a small probe library through the run-time loader and checks how names are mapped, where
 * files are looked for, how references are counted and how calls run under the floating-point
 * guard. The probe stays mapped once loaded, so its counters carry over between tests of one
 * process, and the tests mostly compare with counts read at their start. References must balance:
 * each test gives back what it loaded, as the attach and detach checks need a count that starts at
 * zero. Tests that need a module not mapped before copy the probe under a name of their own.
 */
#include "platform/win/dynlib/dynlib.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/files/test_folder.h"
#include "platform/win/process/process.h"

namespace platform::win::dynlib {
namespace {

namespace fs = std::filesystem;

using AddFunction = int (*)(int, int);
using CountFunction = int (*)();
using DivideFunction = int (*)(double, double, double*);

// VT_BINARY_DIR must be a string literal, as the compiler joins it to "/bin". kProbePath is built
// from this string, so this definition has to come first: globals of one source file are
// initialised in order.
const std::string kBin = VT_BINARY_DIR "/bin";
const std::string kProbePath = kBin + "/libVtDynlibProbe.so";

// The table also covers a name without any extension, which gets both the prefix and the ending,
// and folder parts written with either kind of slash.
TEST(LibraryFileName, MapsDeliverableNamesToSharedObjects) {
    const std::pair<const char*, const char*> cases[] = {
        {"Fennard.dll", "libFennard.so"},
        {"Fennard.DLL", "libFennard.so"},
        {"C:\\Prog\\ZuCvCad\\Yarrow.dll", "libYarrow.so"},
        {"ZuCvCad/Yarrow.dll", "libYarrow.so"},
        {"Yarrow", "libYarrow.so"},
        {"libz.so", "libz.so"},
        {"libz.so.1", "libz.so.1"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(LibraryFileName(name), file) << name;
}

// Every way of naming the probe finds the one module.
TEST(LoadLibrary, FindsTheLibraryWhereverItIsNamed) {
    // Relative subfolders start at the program's folder, not at the current directory, so "../bin"
    // holds wherever the tests are started from.
    const std::string_view relative[] = {"ZuCvCad", "../bin"};  // below the tests' folder
    const std::string_view absolute[] = {kBin};
    // Both the stem and the extension differ in case from the file on disk, so this load passes
    // only if the folder is searched without regard to case.
    ModuleHandle byRelativeSubfolder = LoadLibrary("vtdynlibprobe.DLL", relative);
    ASSERT_NE(byRelativeSubfolder, nullptr) << LastLoadError();
    ModuleHandle byAbsoluteSubfolder = LoadLibrary("VtDynlibProbe.dll", absolute);
    ModuleHandle byRelativePath = LoadLibrary("..\\bin\\VtDynlibProbe.dll");
    ModuleHandle byFullPath = LoadLibrary(kProbePath);
    // Handles are compared rather than paths: equal handles mean one module with one set of
    // counters, however it was named.
    EXPECT_EQ(byAbsoluteSubfolder, byRelativeSubfolder);
    EXPECT_EQ(byRelativePath, byRelativeSubfolder);
    EXPECT_EQ(byFullPath, byRelativeSubfolder);

    // The cast must repeat the probe's own signature, int(int, int); nothing checks it at compile
    // time or at load time.
    auto add = reinterpret_cast<AddFunction>(GetProcAddress(byFullPath, "vt_probe_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    EXPECT_EQ(GetProcAddress(byFullPath, "VT_PROBE_ADD"), nullptr);  // exports keep their case
    EXPECT_EQ(GetProcAddress(byFullPath, "vt_probe_missing"), nullptr);
    // Four loads took four references on one handle, so it is freed four times. One left over
    // would keep the last detach from happening in the attach test.
    for (ModuleHandle h : {byRelativeSubfolder, byAbsoluteSubfolder, byRelativePath, byFullPath})
        EXPECT_TRUE(FreeLibrary(h));
}

// A copy in the program's folder wins over one in a subfolder.
TEST(LoadLibrary, LooksInTheProgramFolderFirst) {
    // The process id keeps test runs going on side by side from writing the same file in the
    // shared program folder.
    const std::string name = "VtDynlibFirst" + std::to_string(::getpid());
    const fs::path inProgramFolder = fs::path(process::ExecutableFolder()) / ("lib" + name + ".so");
    files::TestFolder scratch("dynlib");
    const fs::path sub = scratch.path();
    fs::copy_file(kProbePath, inProgramFolder);
    fs::copy_file(kProbePath, sub / ("lib" + name + ".so"));
    const std::string subfolder = sub.string();
    const std::string_view subfolders[] = {subfolder};
    ModuleHandle module = LoadLibrary(name + ".dll", subfolders);
    ASSERT_NE(module, nullptr) << LastLoadError();
    // Both copies export the same functions, so only the path of the mapped file tells which one
    // was taken.
    EXPECT_EQ(ModulePathOfAddress(GetProcAddress(module, "vt_probe_add")),
              fs::canonical(inProgramFolder).string());
    FreeLibrary(module);
    // The copy lies outside the scratch folder and has to be removed by itself. Linux lets a
    // mapped file be unlinked; the mapping stays valid.
    fs::remove(inProgramFolder);
}

TEST(LoadLibrary, FailsForMissingAndBrokenLibraries) {
    files::TestFolder scratch("dynlib");
    const fs::path folder = scratch.path();
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the load reads it.
    std::ofstream(folder / "libBroken.so") << "not a shared object";
    // The order matters: the scratch folder comes before the one with the good probe, so that a
    // broken file of the same name is met first.
    const std::string_view subfolders[] = {scratch.path(), kBin};

    EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll", subfolders), nullptr);
    EXPECT_FALSE(LastLoadError().empty());
    EXPECT_EQ(LoadLibrary(kBin + "/NoSuchLibrary.dll"), nullptr);
    // The first file found decides, even when a good one lies further on.
    std::ofstream(folder / "libVtDynlibProbe.so") << "not a shared object";
    EXPECT_EQ(LoadLibrary("Broken.dll", subfolders), nullptr);
    EXPECT_EQ(LoadLibrary("VtDynlibProbe.dll", subfolders), nullptr);
    EXPECT_FALSE(LastLoadError().empty());
}

// References are counted as FreeLibrary counts them; the module is never unmapped, so
// its state and its static objects outlive the last reference.
TEST(FreeLibrary, CountsReferencesAndKeepsTheModuleMapped) {
    ModuleHandle first = LoadLibrary(kProbePath);
    ModuleHandle second = LoadLibrary(kProbePath);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first, second);
    auto calls = reinterpret_cast<CountFunction>(GetProcAddress(first, "vt_probe_calls"));
    ASSERT_NE(calls, nullptr);
    // The call itself counts, so `before` includes it. If it is 1 here, the call after the reload
    // must give 2; a freshly mapped module would start again and give 1.
    const int before = calls();

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddress(second, "vt_probe_calls"), nullptr);  // one reference left
    EXPECT_TRUE(FreeLibrary(second));
    // Two loads allow two frees; the third finds no reference and must report false rather than
    // take the count below zero.
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(GetProcAddress(second, "vt_probe_calls"), nullptr);  // the handle is stale
    EXPECT_FALSE(FreeLibrary(nullptr));

    ModuleHandle again = LoadLibrary(kProbePath);
    ASSERT_NE(again, nullptr);
    // The export is looked up again through the new handle, as the old one was refused once its
    // count reached zero.
    calls = reinterpret_cast<CountFunction>(GetProcAddress(again, "vt_probe_calls"));
    EXPECT_EQ(calls(), before + 1);
    auto initialisations =
        reinterpret_cast<CountFunction>(GetProcAddress(again, "vt_probe_initialisations"));
    // An absolute count works here, unlike for the calls: the static object is constructed once
    // per process, however many tests loaded the probe before.
    EXPECT_EQ(initialisations(), 1);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST(LoadLibrary, AttachesOnTheFirstReferenceAndDetachesOnTheLast) {
    ModuleHandle first = LoadLibrary(kProbePath);
    ASSERT_NE(first, nullptr);
    auto attaches = reinterpret_cast<CountFunction>(GetProcAddress(first, "vt_probe_attaches"));
    auto detaches = reinterpret_cast<CountFunction>(GetProcAddress(first, "vt_probe_detaches"));
    auto failNext =
        reinterpret_cast<void (*)()>(GetProcAddress(first, "vt_probe_fail_next_attach"));
    ASSERT_TRUE(attaches && detaches && failNext);
    // Read after the first load, so this count already includes that load's attach. Earlier tests
    // may have added more, hence the check for at least 1.
    const int attached = attaches();
    const int detached = detaches();
    EXPECT_GE(attached, 1);

    // The second reference must not attach again, and giving back one of two must not detach. Only
    // the free that takes the count from 1 to 0 does.
    ModuleHandle second = LoadLibrary(kProbePath);
    EXPECT_EQ(attaches(), attached);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(detaches(), detached);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(detaches(), detached + 1);

    ModuleHandle again = LoadLibrary(kProbePath);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(attaches(), attached + 1);
    EXPECT_TRUE(FreeLibrary(again));

    // A failed initialisation fails the load and leaves no reference behind.
    failNext();
    // The flag was set through a pointer taken before the last free, which still works because the
    // module stays mapped. The probe's attach then returns 0 once, clears the flag and leaves its
    // counter alone.
    EXPECT_EQ(LoadLibrary(kProbePath), nullptr);
    EXPECT_NE(LastLoadError().find("initialisation"), std::string::npos);
    EXPECT_FALSE(FreeLibrary(again));
    ModuleHandle last = LoadLibrary(kProbePath);
    ASSERT_NE(last, nullptr);
    // Two more than at the start, not three: the reload and this load counted, the refused attach
    // between them did not.
    EXPECT_EQ(attaches(), attached + 2);
    EXPECT_TRUE(FreeLibrary(last));
}

TEST(GetProcAddress, BindsByOrdinalThroughTheTable) {
    // The probe knows nothing of ordinals; 1 and 2 have a meaning only through this table, which
    // leads to the exports' names.
    static constexpr OrdinalEntry kOrdinals[] = {{1, "vt_probe_add"}, {2, "vt_probe_calls"}};
    ModuleHandle module = LoadLibrary(kProbePath);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, kOrdinals, 1), GetProcAddress(module, "vt_probe_add"));
    EXPECT_EQ(GetProcAddress(module, kOrdinals, 2), GetProcAddress(module, "vt_probe_calls"));
    EXPECT_EQ(GetProcAddress(module, kOrdinals, 3), nullptr);
    FreeLibrary(module);
}

// Whoever loaded a module, it is found by its deliverable name in any letter case.
TEST(IsLibraryLoaded, FindsMappedModulesByName) {
    const std::string name = "VtDynlibLoaded" + std::to_string(::getpid());
    files::TestFolder scratch("dynlib");
    const fs::path copy = fs::path(scratch.path()) / ("lib" + name + ".so");
    fs::copy_file(kProbePath, copy);
    EXPECT_FALSE(IsLibraryLoaded(name + ".dll"));
    // The export of a library that is not loaded is not found, and the look-up loads nothing.
    EXPECT_EQ(FindLoadedProcAddress(name + ".dll", "vt_probe_add"), nullptr);
    // Asked again after the failed look-up: a look-up that had loaded the file would make this
    // true.
    EXPECT_FALSE(IsLibraryLoaded(name + ".dll"));
    // Opened past LoadLibrary, so the loader has counted no reference for it. RTLD_LOCAL keeps its
    // symbols out of the global scope, and the look-ups below must find the module all the same.
    void* byOtherComponent = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(byOtherComponent, nullptr);
    EXPECT_TRUE(IsLibraryLoaded(name + ".DLL"));
    EXPECT_TRUE(IsLibraryLoaded("C:\\Other\\" + name + ".dll"));
    EXPECT_FALSE(IsLibraryLoaded("NoSuchLibrary.dll"));
    // The original probe may be mapped too and has the same exports; equal addresses show that the
    // export came from this copy.
    EXPECT_EQ(FindLoadedProcAddress(name + ".dll", "vt_probe_add"), ::dlsym(byOtherComponent, "vt_probe_add"));
    EXPECT_EQ(FindLoadedProcAddress(name + ".dll", "no_such_export"), nullptr);
    ::dlclose(byOtherComponent);
}

// Gives an address that lies in the test program itself.
void InProgram() {}

TEST(ModulePathOfAddress, NamesTheFileOfTheModule) {
    ModuleHandle module = LoadLibrary(kProbePath);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ModulePathOfAddress(GetProcAddress(module, "vt_probe_add")),
              fs::canonical(kProbePath).string());
    EXPECT_EQ(ModulePathOfAddress(reinterpret_cast<const void*>(&InProgram)),
              process::ExecutablePath());
    // Only the file name is compared, as the folder depends on where the build puts the library.
    EXPECT_EQ(
        fs::path(ModulePathOfAddress(reinterpret_cast<const void*>(&LastLoadError))).filename(),
        "libPlatform.so");
    // A stack address is valid memory but belongs to no module's file.
    int local = 0;
    EXPECT_EQ(ModulePathOfAddress(&local), "");
    EXPECT_EQ(ModulePathOfAddress(nullptr), "");
    FreeLibrary(module);
}

// The caller runs with its own rounding and a trap on division by zero; the library
// runs with the defaults, and the caller gets its settings back with no flag raised.
TEST(CallOutside, RunsTheLibraryUnderTheDefaultFloatingPointSettings) {
    ModuleHandle module = LoadLibrary(kProbePath);
    ASSERT_NE(module, nullptr);
    auto divide = reinterpret_cast<DivideFunction>(GetProcAddress(module, "vt_probe_divide"));
    auto thrower = reinterpret_cast<CountFunction>(GetProcAddress(module, "vt_probe_throw"));
    ASSERT_NE(divide, nullptr);
    ASSERT_NE(thrower, nullptr);

    // Both settings differ from the defaults, so the test can tell whether they were lifted inside
    // the call and put back after it.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    ASSERT_NE(feenableexcept(FE_DIVBYZERO), -1);
    double quotient = 0;
    // With the caller's trap still on, 1.0 / 0.0 would end the process with SIGFPE; masked, it
    // gives infinity. The returned value is the rounding mode seen inside the library.
    const int rounding = CallOutside(-1, [&] { return divide(1.0, 0.0, &quotient); });
    // The state is read at once, before any expectation runs, as other floating-point work could
    // change the flags.
    const int roundingAfter = std::fegetround();
    const int trapsAfter = fegetexcept();
    const int flagsAfter = std::fetestexcept(FE_ALL_EXCEPT);

    // The probe's function never returns normally, so -7 can only be the fallback. The next call
    // drops the result and so takes the overload that reports success as a bool.
    const int thrown = CallOutside(-7, [&] { return thrower(); });
    const bool voidCall = CallOutside([&] { thrower(); });
    const int roundingAfterThrow = std::fegetround();
    // The thread's settings go back to the defaults before the expectations, so that neither they
    // nor later tests run with upward rounding or a live trap.
    fedisableexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);

    EXPECT_EQ(rounding, FE_TONEAREST);
    EXPECT_TRUE(std::isinf(quotient));  // no trap inside
    EXPECT_EQ(roundingAfter, FE_UPWARD);
    EXPECT_EQ(trapsAfter & FE_DIVBYZERO, FE_DIVBYZERO);
    EXPECT_EQ(flagsAfter, 0);
    EXPECT_EQ(thrown, -7);
    EXPECT_FALSE(voidCall);
    EXPECT_EQ(roundingAfterThrow, FE_UPWARD);
    FreeLibrary(module);
}

}  // namespace
}  // namespace platform::win::dynlib
