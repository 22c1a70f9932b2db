#include "desktop/common/bindings/graphic_cad_library.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

namespace dynlib = platform::win::dynlib;

// Each folder has its own Yarrow.dll. The one in the partial folder lacks the layer count export.
const std::string kStandinFolder = GetExeDir() + "standins/yarrow/";
const std::string kPartialFolder = GetExeDir() + "standins/partial/";

// The stand-in's own test hooks, looked up in the module the binding loaded.
template <class F>
F Hook(const std::string& folder, const char* name) {
    // Loading the same path again yields the module already mapped, so a hook sees the state that
    // the binding's calls left behind.
    dynlib::ModuleHandle module = dynlib::LoadLibrary(folder + "Yarrow.dll");
    void* address = dynlib::GetProcAddress(module, name);
    // Drops just the extra reference. The returned address stays valid only while someone else,
    // normally the binding under test, keeps the module loaded.
    dynlib::FreeLibrary(module);
    return reinterpret_cast<F>(address);
}
// The text is copied into a string, so clearing the log later does not touch what a test holds.
std::string CallLog(const std::string& folder = kStandinFolder) {
    return Hook<const char* (*)()>(folder, "VtStandinCallLog")();
}
void ClearCallLog(const std::string& folder = kStandinFolder) {
    Hook<void (*)()>(folder, "VtStandinClearCallLog")();
}
// Mode 0 is normal behaviour and mode 2 makes the library's functions throw. The mode stays set
// until it is changed.
void Misbehave(int mode) {
    Hook<void (*)(int)>(kStandinFolder, "VtStandinMisbehave")(mode);
}

std::u16string Wide(const std::string& cp932) {
    return platform::text::ToUtf16(cp932);
}

// Runs the check in a new process of this program, where nothing is loaded yet; the
// check writes why it failed to stderr.
#define EXPECT_IN_FRESH_PROCESS(check)                                              \
    do {                                                                           \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                            \
        EXPECT_EXIT(std::_Exit((check) ? 0 : 1), ::testing::ExitedWithCode(0), ""); \
    } while (false)

// Returns false so that a check can report and leave in one statement, and so that all returns in
// its lambda have the type bool.
bool Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return false;
}

// A drawing with three layers: one ASCII, one escaped in P21 form, one whose trail byte
// is 0x5C.
class DrawingFixture : public ::testing::Test {
protected:
    // Tests address the layers by index, so the order of the three lines matters. In the last name
    // the byte 0x5C is also the ASCII backslash, which catches code that scans the text byte by
    // byte.
    void SetUp() override {
        drawing = folder.path() + "/D0PL001Z.P21";
        WriteTestFile(drawing,
                      "ISO-10303-21;\r\n"
                      "/*SXF\r\n#10 = layer_feature('S-BMK',1)\r\nSXF*/\r\n"
                      "/*SXF\r\n#20 = layer_feature('\\X2\\753B50CF\\X0\\',1)\r\nSXF*/\r\n"
                      "/*SXF\r\n#30 = layer_feature('\\X2\\8868793A\\X0\\',1)\r\nSXF*/\r\n");
    }

    platform::files::TestFolder folder{"gcdll"};
    std::string drawing;
};

class BoundLibrary : public DrawingFixture {
protected:
    // The base SetUp has to be called by hand, since this one overrides it. The log is cleared
    // last because the module may still be mapped with entries from an earlier test.
    void SetUp() override {
        DrawingFixture::SetUp();
        ASSERT_NE(library.LoadGraphicCadLibrary(kStandinFolder), 0);
        ClearCallLog();
    }
    // Runs before the library member is destroyed, so the hook still finds the binding's module.
    // Without the reset, a misbehaving mode could reach the next test.
    void TearDown() override { Misbehave(0); }

    TGraphicCadLibrary library;
};

// ---- Loading ----

TEST(LoadGraphicCadLibrary, ExtendsTheSearchPathOnceAndBindsEveryExport) {
    EXPECT_IN_FRESH_PROCESS([] {
        // A fixed starting value allows the whole variable to be compared afterwards.
        setenv("PATH", "/usr/bin:/bin", 1);
        TGraphicCadLibrary library;
        if (library.LoadGraphicCadLibrary(kStandinFolder) != 1) return Fail("first load");
        // Two folders are appended behind the old value, the program's own first and the library's
        // second, both without their trailing separator.
        const std::string expected = "/usr/bin:/bin:" +
                                     platform::files::ExcludeTrailingSeparator(GetExeDir()) +
                                     ":" + platform::files::ExcludeTrailingSeparator(kStandinFolder);
        if (std::getenv("PATH") != expected) return Fail(std::string("PATH ") + std::getenv("PATH"));
        // Reports the name of the first export that was not bound, which also reveals a misspelt
        // entry in the name table.
        for (int i = 0; i < geEntryCount; ++i)
            if (!library.GetEntry(static_cast<TGcdllEntry>(i))) return Fail(kGcdllEntryNames[i]);
        if (library.LoadGraphicCadLibrary(kStandinFolder) != 2) return Fail("second load");
        if (std::getenv("PATH") != expected) return Fail("PATH changed again");
        return true;
    }());
}

TEST(LoadGraphicCadLibrary, KeepsALongSearchPathWhole) {
    EXPECT_IN_FRESH_PROCESS([] {
        std::string path;
        // The numbered folders are all different, so the path reaches at least 6000 characters
        // without repeating an entry.
        for (int i = 0; path.size() < 6000; ++i) path += "/opt/tool" + std::to_string(i) + "/bin:";
        path += "/usr/bin";
        setenv("PATH", path.c_str(), 1);
        TGraphicCadLibrary library;
        if (library.LoadGraphicCadLibrary(kStandinFolder) != 1) return Fail("load");
        const std::string now = std::getenv("PATH");
        // One character more than the old path is compared, so the separator after it must be
        // there too.
        if (now.compare(0, path.size() + 1, path + ":") != 0) return Fail("PATH cut: " + now);
        return now.size() > path.size() + kStandinFolder.size();
    }());
}

// Loaded by another component first: the search path stays, the library is loaded again
// by its full path and bound.
TEST(LoadGraphicCadLibrary, TakesALibraryAnotherComponentLoaded) {
    EXPECT_IN_FRESH_PROCESS([] {
        // This reference is never released, so the module is still there for the address
        // comparison at the end.
        dynlib::ModuleHandle other = dynlib::LoadLibrary(kStandinFolder + "Yarrow.dll");
        if (!other) return Fail("the other component's load");
        setenv("PATH", "/usr/bin", 1);
        TGraphicCadLibrary library;
        if (library.LoadGraphicCadLibrary(kStandinFolder) != 1) return Fail("load");
        if (std::string(std::getenv("PATH")) != "/usr/bin") return Fail("PATH changed");
        // Equal addresses show that the binding shares the mapped module and did not get a second
        // copy.
        return library.GetEntry(geLoad) == dynlib::GetProcAddress(other, "GCDLL_Load");
    }());
}

// Without the library every wrapper gives its default, the control word stays, and a
// later call tries again.
TEST(LoadGraphicCadLibrary, AbsentLibraryGivesTheDefaults) {
    platform::files::TestFolder empty("gcdll-empty");
    TGraphicCadLibrary library;
    EXPECT_EQ(library.LoadGraphicCadLibrary(empty.path()), 0);
    EXPECT_FALSE(library.IsBound());

    // An unusual rounding mode makes it visible if a wrapper fails to restore the caller's
    // setting. It is set back below, before the remaining checks.
    std::fesetround(FE_TOWARDZERO);
    // These values are recognisable, so the checks below can tell that no output was written.
    double x = 1, y = 2;
    std::int32_t column = 7, row = 8, size = 5;
    char buffer[8] = "keep";
    EXPECT_EQ(library.GcdllGetFreeFigNo(), kNoFigureSlot);
    EXPECT_FALSE(library.GcdllLoad(0, u"x.p21"));
    EXPECT_FALSE(library.GcdllClose(0));
    EXPECT_FALSE(library.GcdllDraw(0, nullptr, nullptr, {0, 0, 10, 10}));
    EXPECT_FALSE(library.GcdllGetElemMinMax(0, x, y, x, y));
    EXPECT_FALSE(library.GcdllCadToClient(0, column, row, 1, 2));
    EXPECT_EQ(library.GcdllSetBkColor(0, 0xFFFFFF), -1);
    EXPECT_FALSE(library.GcdllSetMonoTone(0, true));
    EXPECT_FALSE(library.GcdllIsPenWidthDetail());
    EXPECT_EQ(library.GcdllGetLayerCount(0), 0);
    EXPECT_FALSE(library.GcdllGetLayerName(0, 0, buffer, size));
    EXPECT_EQ(library.GcdllLoadLayerName("x.p21", [](const char*, intptr_t) { return 0; }, 0), -4);
    EXPECT_EQ(library.GcdllSetFillTexts(0, {"a"}, {1}, 1), 0);
    EXPECT_FALSE(library.GcdllDoDecompress(u"a.p2z", u"/tmp"));
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(size, 5);
    EXPECT_STREQ(buffer, "keep");

    // The answer 1, and not 2, shows that the failed attempt left nothing bound in the same
    // object.
    EXPECT_EQ(library.LoadGraphicCadLibrary(kStandinFolder), 1);
}

// A missing export disables its own wrapper only.
TEST_F(DrawingFixture, MissingExportDisablesOnlyItsWrapper) {
    TGraphicCadLibrary library;
    // The load counts as a success although one export is absent.
    ASSERT_EQ(library.LoadGraphicCadLibrary(kPartialFolder), 1);
    EXPECT_EQ(library.GetEntry(geGetLayerCount), nullptr);
    const int slot = library.GcdllGetFreeFigNo();
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(library.GcdllLoad(slot, Wide(drawing)));
    // The drawing has three layers, so 0 here is the wrapper's default and not a count.
    EXPECT_EQ(library.GcdllGetLayerCount(slot), 0);
    std::int32_t size = 0;
    EXPECT_TRUE(library.GcdllGetLayerName(slot, 0, nullptr, size));
    // The length of "S-BMK", which shows that the neighbouring wrapper still reaches the library.
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(library.GcdllClose(slot));
}

// ---- The wrappers ----

TEST_F(BoundLibrary, SlotsLoadAndClose) {
    const int slot = library.GcdllGetFreeFigNo();
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(library.GcdllLoad(slot, Wide(drawing)));
    // A loaded slot is in use, so it must not be offered again.
    EXPECT_NE(library.GcdllGetFreeFigNo(), slot);
    EXPECT_EQ(library.GcdllGetLayerCount(slot), 3);
    EXPECT_TRUE(library.GcdllDraw(slot, nullptr, nullptr, {1, 2, 300, 400}));
    double x0, y0, x1, y1;
    EXPECT_TRUE(library.GcdllGetElemMinMax(slot, x0, y0, x1, y1));
    EXPECT_EQ(x1, 30);
    EXPECT_TRUE(library.GcdllGetPaperSize(slot, x0, y0, x1, y1));
    EXPECT_EQ(y1, 297);
    std::int32_t column = 0, row = 0;
    EXPECT_TRUE(library.GcdllCadToClient(slot, column, row, 10.5, 100));
    // The column is twice 10.5 and the row eight times 100, so exchanged outputs would not pass.
    EXPECT_EQ(column, 21);
    EXPECT_EQ(row, 800);
    EXPECT_TRUE(library.GcdllClose(slot));
    EXPECT_FALSE(library.GcdllClose(slot));
    EXPECT_FALSE(library.GcdllDraw(slot, nullptr, nullptr, {1, 2, 300, 400}));
    // The null window and device context are logged as 0 0. The four edges all differ, so a
    // changed order would show.
    EXPECT_NE(CallLog().find("GCDLL_Draw " + std::to_string(slot) + " 0 0 1 2 300 400\n"),
              std::string::npos);
}

// Flags reach the library as -1 and 0, bytes as their unsigned value.
TEST_F(BoundLibrary, ConvertsFlagsAndBytes) {
    EXPECT_TRUE(library.GcdllSetDisplayPenWidth(true));
    EXPECT_TRUE(library.GcdllSetPenWidthDetail(false));
    EXPECT_TRUE(library.GcdllSetMonoTone(3, true));
    // If bytes were widened as signed, 200 would arrive as -56, and the 255 in the next line as
    // -1, the same as a true flag.
    EXPECT_TRUE(library.GcdllSetDrawOrder(3, 200));
    EXPECT_TRUE(library.GcdllSetBkReverseMode(255));
    EXPECT_TRUE(library.GcdllSetLayerDrawMode(3, 1));
    EXPECT_TRUE(library.GcdllSetDrawBack(3, false));
    EXPECT_TRUE(library.GcdllSetWhiteFillWhiteDraw(true));
    EXPECT_TRUE(library.GcdllSetFrameDraw(true));
    EXPECT_TRUE(library.GcdllIsPenWidthDetail() == false);
    // The whole log is compared, so an additional, missing or reordered call fails too.
    EXPECT_EQ(CallLog(),
              "GCDLL_SetDisplayPenWidth -1\n"
              "GCDLL_SetPenWidthDetail 0\n"
              "GCDLL_SetMonoTone 3 -1\n"
              "GCDLL_SetDrawOrder 3 200\n"
              "GCDLL_SetBkReverseMode 255\n"
              "GCDLL_SetLayerDrawMode 3 1\n"
              "GCDLL_SetDrawBack 3 0\n"
              "GCDLL_SetWhiteFillWhiteDraw -1\n"
              "GCDLL_SetFrameDraw -1\n"
              "GCDLL_IsPenWidthDetail\n");
}

// The two-step read of the callers: the length first, then exactly that many bytes.
TEST_F(BoundLibrary, ReadsLayerNamesInTwoSteps) {
    const int slot = library.GcdllGetFreeFigNo();
    ASSERT_TRUE(library.GcdllLoad(slot, Wide(drawing)));
    // Compared as bytes: the Japanese characters take two each, so the last name is 4 long.
    const std::string expected[] = {"S-BMK", "画像", "表示"};
    for (int i = 0; i < 3; ++i) {
        std::int32_t size = 0;
        ASSERT_TRUE(library.GcdllGetLayerName(slot, i, nullptr, size));
        // Filled with 0xFF so that a byte the library leaves unwritten spoils the comparison.
        // There is no room for a terminator.
        std::string name(size, '\xFF');
        EXPECT_TRUE(library.GcdllGetLayerName(slot, i, name.data(), size));
        EXPECT_EQ(name, expected[i]);
    }
    // A larger buffer: the length comes back with false, the rest is zero.
    char buffer[8];
    std::int32_t size = 8;
    EXPECT_FALSE(library.GcdllGetLayerName(slot, 2, buffer, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(std::string(buffer, 8), std::string("表示") + std::string(4, '\0'));
    // A limit inside a character leaves the character out.
    size = 3;
    EXPECT_TRUE(library.GcdllGetLayerName(slot, 2, buffer, size));
    EXPECT_EQ(std::string(buffer, 3), std::string("表") + '\0');
    // Index 3 lies just past the last of the three layers.
    EXPECT_FALSE(library.GcdllGetLayerName(slot, 3, nullptr, size));
    library.GcdllClose(slot);
}

TEST_F(BoundLibrary, StopsTheLayerNamesAtAPositiveCallbackResult) {
    struct Seen {
        std::vector<std::string> names;
        int stopAt;
    };
    // Without captures the lambda converts to a plain function pointer, so its state has to travel
    // as an integer through UserValue.
    auto callback = [](const char* name, intptr_t value) -> int32_t {
        auto* seen = reinterpret_cast<Seen*>(value);
        seen->names.push_back(name);
        return static_cast<int>(seen->names.size()) == seen->stopAt ? 7 : 0;
    };
    // The count is at least 1 when it is compared, so a stopAt of 0 never matches and all names
    // are delivered.
    Seen all{{}, 0};
    EXPECT_EQ(library.GcdllLoadLayerName(drawing, callback, reinterpret_cast<intptr_t>(&all)), 0);
    EXPECT_EQ(all.names, (std::vector<std::string>{"S-BMK", "画像", "表示"}));
    Seen two{{}, 2};
    // The 7 from the callback comes back as the result, after the second name and before the
    // third.
    EXPECT_EQ(library.GcdllLoadLayerName(drawing, callback, reinterpret_cast<intptr_t>(&two)), 7);
    EXPECT_EQ(two.names.size(), 2u);
    // Both negative results come from the library itself; the wrapper's own default would be -4.
    EXPECT_EQ(library.GcdllLoadLayerName(drawing + ".missing", callback, 0), -3);
    EXPECT_EQ(library.GcdllLoadLayerName(drawing, nullptr, 0), -1);
}

TEST_F(BoundLibrary, HandsTheFillTextsOverAsCopies) {
    const int slot = library.GcdllGetFreeFigNo();
    ASSERT_TRUE(library.GcdllLoad(slot, Wide(drawing)));
    // Drops the entries made by finding and loading the slot, so the log compared below holds the
    // two calls alone.
    ClearCallLog();
    EXPECT_EQ(library.GcdllSetFillTexts(slot, {"A", "表"}, {255, 65280}, 2), 1);
    // A count beyond the lists never reads past them.
    EXPECT_EQ(library.GcdllSetFillTexts(slot, {"B"}, {1, 2}, 5), 1);
    // The second call asked for 5 entries but there is one text, so the count becomes 1 and the
    // value 2 is not sent.
    EXPECT_EQ(CallLog(), "GCDLL_SetFillTexts " + std::to_string(slot) + " 2 A=255,表=65280\n" +
                             "GCDLL_SetFillTexts " + std::to_string(slot) + " 1 B=1\n");
    library.GcdllClose(slot);
}

// The library always starts from the default floating-point settings, and the caller's
// own come back after a call that changes them or throws.
TEST_F(BoundLibrary, KeepsTheCallersControlWord) {
    // These report the rounding and traps in force when the library was entered. They are looked
    // up before the loop changes the environment.
    auto entryRounding = Hook<int (*)()>(kStandinFolder, "VtStandinEntryRounding");
    auto entryTraps = Hook<int (*)()>(kStandinFolder, "VtStandinEntryTraps");
    for (int mode : {0, 1, 2}) {
        Misbehave(mode);
        std::fesetround(FE_DOWNWARD);
        feenableexcept(FE_OVERFLOW);
        // Starting with no flags raised, any flag found after the call must come from the call.
        std::feclearexcept(FE_ALL_EXCEPT);
        const int slot = library.GcdllGetFreeFigNo();
        // The state is copied into locals and the environment reset before the first check,
        // because the checks run code of their own that should not meet the trap or the rounding.
        const int rounding = std::fegetround();
        const int traps = fegetexcept();
        const int flags = std::fetestexcept(FE_ALL_EXCEPT);
        fedisableexcept(FE_ALL_EXCEPT);
        std::fesetround(FE_TONEAREST);

        EXPECT_EQ(rounding, FE_DOWNWARD) << mode;
        EXPECT_EQ(traps, FE_OVERFLOW) << mode;
        EXPECT_EQ(flags, 0) << mode;
        EXPECT_EQ(entryRounding(), FE_TONEAREST) << mode;
        EXPECT_EQ(entryTraps(), 0) << mode;
        // A throwing call cannot deliver a slot, so the default is expected; the other modes must
        // still return a real one.
        if (mode == 2)
            EXPECT_EQ(slot, kNoFigureSlot);
        else
            EXPECT_GE(slot, 0);
    }
}

TEST_F(BoundLibrary, ThrowingCallsGiveTheirDefaults) {
    const int slot = library.GcdllGetFreeFigNo();
    ASSERT_TRUE(library.GcdllLoad(slot, Wide(drawing)));
    // Switched on only after the slot is loaded, since finding and loading it would fail as well.
    Misbehave(2);
    EXPECT_EQ(library.GcdllGetLayerCount(slot), 0);
    EXPECT_EQ(library.GcdllSetBkColor(slot, 0), -1);
    EXPECT_EQ(library.GcdllLoadLayerName(drawing, [](const char*, intptr_t) { return 0; }, 0), -4);
    Misbehave(0);
    // The slot and its three layers survived the calls that threw.
    EXPECT_EQ(library.GcdllGetLayerCount(slot), 3);
    library.GcdllClose(slot);
}

// The process's binding looks below the program's folder by default, where the drawing
// library itself lies (the stand-in would take any readable file): a file that is no
// drawing leaves a new figure in the slot, with only its standard layer, which closing
// gives back.
TEST_F(DrawingFixture, TheProcessBindingTakesTheProgramsLibrary) {
    // Accepts 1 or 2, as the binding is shared by the process and may have been loaded already.
    // The next call must then answer 2.
    EXPECT_NE(LoadGraphicCadLibrary(), 0);
    EXPECT_EQ(LoadGraphicCadLibrary(), 2);
    TGraphicCadLibrary& library = GetGraphicCadLibrary();
    const int slot = library.GcdllGetFreeFigNo();
    ASSERT_GE(slot, 0);
    // The load reports failure, yet the slot is occupied afterwards, so it still has to be closed.
    EXPECT_FALSE(library.GcdllLoad(slot, Wide(drawing)));
    ASSERT_EQ(library.GcdllGetLayerCount(slot), 1);
    std::int32_t size = 0;
    ASSERT_TRUE(library.GcdllGetLayerName(slot, 0, nullptr, size));
    std::string name(static_cast<std::size_t>(size), '\0');
    EXPECT_TRUE(library.GcdllGetLayerName(slot, 0, name.data(), size));
    EXPECT_EQ(name, "\x95W\x8F\x80");  // "標準" in code page 932
    EXPECT_TRUE(library.GcdllClose(slot));
    EXPECT_FALSE(library.GcdllClose(slot));
}

}  // namespace
