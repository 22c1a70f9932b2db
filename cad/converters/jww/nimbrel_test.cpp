// The converters of the plug-in: identity and file tests, the load and save drivers, the
// settings files and the automation properties.
#include "cad/converters/jww/nimbrel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/converters/jww/jww_testing.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/com/bstr_text.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

namespace files = platform::files;
namespace com = platform::com;
using com::VARIANT;
using jww::testing::Bytes;
using jww::testing::Fixture;
using jww::testing::ReadFile;

// Creates the folders on the way and writes in binary, so line ends reach the file exactly as
// given.
void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Takes the bytes unchanged, so the comparisons below see the "\r\n" line ends.
std::string ReadText(const std::string& path) {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void Copy(const std::string& from, const std::string& to) {
    // An existing target is replaced, so a test can swap one template for another under the same
    // name.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::string Template(const char* name) { return std::string(VT_JWW_DATA_DIR) + "/" + name; }

// A user's config folder of the test's own, since test processes run side by side.
struct Home {
    // Must stay the first member: the two below build their values from its path, and members are
    // destroyed in reverse order, so the folder outlives them.
    files::TestFolder folder{"nimbrel"};
    files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    // Has to name the same folder as GetSettingsFolder gives under the changed environment, with
    // the closing separator, because the tests append file names to it directly.
    std::string settings = folder.path() + "/config/corlatt/Nimbrel/";
    Home() { std::filesystem::create_directories(settings); }
};

// A converter whose library folder lies in the test's folder.
template <class Converter>
struct Isolated {
    // Takes a Home so that the settings folder is redirected before the converter exists. The
    // initializers follow the order of the members, and module is built from folder.
    explicit Isolated(Home& home, const char* lib = "lib")
        : folder(home.folder.path()), settings(home.settings), module(folder + "/" + lib + "/") {
        std::filesystem::create_directories(module);
        // A folder that is already filled keeps DoLoad, DoSave and LoadSettings from asking the
        // instance handle, so shipped files are looked for in the test's folder and not beside the
        // real library.
        conv.m_strModuleFolder = module.c_str();
        // The library's own resources.
        conv.SetInstance(NimbrelConverter().GetInstance());
    }
    std::string folder;
    std::string settings;
    std::string module;
    Converter conv;
};

// Keeps the messages shown; answers each with its default.
struct Messages {
    std::vector<platform::ui::Message> shown;
    // The handler captures this object's address, so the object must stay where it is until its
    // destructor puts the earlier handler back.
    platform::ui::MessageHandler old = platform::ui::SetMessageHandler([this](const platform::ui::Message& m) {
        shown.push_back(m);
        return platform::ui::DefaultAnswer(m.buttons);
    });
    ~Messages() { platform::ui::SetMessageHandler(old); }
};

// A progress interface with a window to own message boxes.
struct WindowSync : jww::testing::RecordingSync {
    // The pointer is only a non-null mark and points at no real window. DoLoad merely compares it
    // with null to decide whether a box may be shown.
    CWnd* GetParentWindow() override { return reinterpret_cast<CWnd*>(this); }
};

// Covers the registered objects, creation by class name, and which paths each converter accepts by
// extension and by contents.
TEST(Nimbrel, ConvertersRegisterJwwFirstAndAnswerForTheirFiles) {
    CQoNimbrel& jww = NimbrelConverter();
    CQoConvJWS& jws = NimbrelSymbolConverter();
    std::vector<CQoConverter*>& list = qoGetFigManager().RefConverters();
    // Gives the position in the manager's list, or the list's size when the converter is absent.
    // The assertion on the first converter therefore proves that it is registered before the order
    // is compared.
    const auto at = [&](const CQoConverter* c) { return std::find(list.begin(), list.end(), c) - list.begin(); };
    ASSERT_LT(at(&jww), static_cast<long>(list.size()));
    EXPECT_LT(at(&jww), at(&jws));
    EXPECT_STREQ(jww.GetClassStringA(), "CQoNimbrel");
    EXPECT_STREQ(jws.GetClassStringA(), "CQoConvJWS");
    EXPECT_STREQ(jww.GetFileTypeString(), "Jw_cad for Windows");
    EXPECT_STREQ(jws.GetFileExtString(), ".jws");
    // The instance handle is what GetModuleFolder and the resource lookup start from.
    EXPECT_NE(jww.GetInstance(), nullptr);
    // Creatable by name, with the members' first values.
    std::unique_ptr<CObject> made(CRuntimeClass::FromName("CQoConvJWS")->CreateObject());
    // The symbol class replaces the write template in its constructor but inherits the pen and
    // control-character defaults.
    const auto* symbol = static_cast<CQoConvJWS*>(made.get());
    EXPECT_EQ(symbol->m_strWriteTemplate, CString("Jws30Write.jww"));
    EXPECT_EQ(symbol->m_nReadPenColor, 1);
    EXPECT_EQ(symbol->m_nRemoveControlCharOnRead, 0);
    // No help file is shipped.
    EXPECT_EQ(jww.IsHelpEnable(), 0);
    // The null parent does not matter, as DoHelp returns before it uses the parent when no help
    // file is found.
    EXPECT_EQ(jww.DoHelp(nullptr), 0);

    files::TestFolder folder("nimbrel");
    // The extension says nothing here, so only the contents can identify the drawing.
    const std::string renamed = folder.path() + "/drawing.dat";
    Copy(Fixture("v300.jww"), renamed);
    const std::string shortFile = folder.path() + "/short.jww.bak";
    // One byte short of the mark "JwwData", to reach the length test in FileStartsWith.
    WriteText(shortFile, "JwwDat");
    const std::string symbolFile = folder.path() + "/s.bin";
    Copy(Fixture("symbol.jws"), symbolFile);
    // One row asks the same path and pass of both converters. The symbol converter has no save
    // column because its answer is 0 throughout.
    struct Case {
        const char* path;
        int pass;
        int jwwLoad, jwsLoad, jwwSave;
    } cases[] = {
        {nullptr, 0, 1, 1, 1},
        {"x.JWW", 0, 1, 0, 1},
        {"x.Jws", 0, 0, 1, 0},
        {"x.jww.txt", 0, 0, 0, 0},
        {renamed.c_str(), 0, 0, 0, 0},
        {renamed.c_str(), 1, 1, 0, 0},     // "JwwData." by contents, never for symbols
        {shortFile.c_str(), 1, 0, 0, 0},   // six bytes
        {symbolFile.c_str(), 1, 0, 0, 0},  // "JwsData" by contents: neither
        {"/missing/a.dat", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
        // The pass matters for loading only: with pass 1 the renamed drawing is accepted by its
        // contents, while its save test still goes by extension and fails.
        EXPECT_EQ(jww.IsLoadEnable(c.path, c.pass), c.jwwLoad);
        EXPECT_EQ(jws.IsLoadEnable(c.path, c.pass), c.jwsLoad);
        EXPECT_EQ(jww.IsSaveEnable(c.path, c.pass), c.jwwSave);
        EXPECT_EQ(jws.IsSaveEnable(c.path, c.pass), 0);
    }
}

// Walks through the four combinations of the load bit 1 and the save bit 2.
TEST(Nimbrel, BaseAttributesForbidLoadingAndSaving) {
    struct Case {
        unsigned long attr;
        // With attribute 1 the two property columns differ: the JWW converter can still save, so
        // it keeps its option sheet, while the symbol converter has nothing left. With 2 both can
        // still load.
        int load, save, property, symbolProperty;
    } cases[] = {{0, 1, 1, 1, 1}, {1, 0, 1, 1, 0}, {2, 1, 0, 1, 1}, {3, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        CQoNimbrel jww;
        CQoConvJWS jws;
        jww.SetBaseAttr(c.attr);
        jws.SetBaseAttr(c.attr);
        // A null path asks about the attribute alone; the named path below has a fitting
        // extension, so the attribute is the only thing that can refuse it.
        EXPECT_EQ(jww.IsLoadEnable(nullptr, 0), c.load);
        EXPECT_EQ(jww.IsLoadEnable("a.jww", 0), c.load);
        EXPECT_EQ(jww.IsSaveEnable(nullptr, 0), c.save);
        EXPECT_EQ(jww.IsPropertyEnable(), c.property);
        EXPECT_EQ(jws.IsPropertyEnable(), c.symbolProperty);
    }
}

// Follows the results of DoLoad: 1 for a file that was read, 0 for a failure and -1 for a path
// that is null or cannot be opened, together with the boxes that go with them.
TEST(Nimbrel, LoadsThroughTheDocument) {
    Home home;
    Isolated<CQoNimbrel> jww(home);
    Isolated<CQoConvJWS> jws(home);
    Messages messages;
    WindowSync window;
    CQoFig fig{-1, DefaultFigServices()};
    const std::string v701 = Fixture("v701.jww");
    // Version 701 is one the reader does not take, so the load fails with the version message.
    EXPECT_EQ(jww.conv.DoLoad(v701.c_str(), &fig, &window, CQoConverter::LoadNormal), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The text comes from the format with 701 split into 7 and 1, the second number shown with two
    // digits. The caption is the path.
    EXPECT_EQ(messages.shown[0].text, "バージョン 7.01 の図面です\n読み込めません");
    EXPECT_EQ(messages.shown[0].caption, v701);
    // Without a window to own the box the failure is silent.
    jww::testing::RecordingSync plain;
    // A progress interface without a parent window and no interface at all must behave alike: same
    // result, no further box.
    EXPECT_EQ(jww.conv.DoLoad(v701.c_str(), &fig, &plain, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(jww.conv.DoLoad(v701.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
    // The first load has read the settings, although that load itself failed.
    EXPECT_EQ(jww.conv.m_nInitialized, 1);
    // A file that breaks off inside its head says so, not its version.
    const std::string cut = jww.folder + "/cut.jww";
    {
        // The first 1500 bytes of a readable drawing, so its version is accepted and the reading
        // fails later. The fixture must be longer than that.
        const Bytes bytes = ReadFile(Fixture("v420.jww"));
        std::ofstream(cut, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), 1500);
    }
    EXPECT_EQ(jww.conv.DoLoad(cut.c_str(), &fig, &window, CQoConverter::LoadNormal), 0);
    // The count goes from one to two, so the broken file shows exactly one box, with the reader's
    // own reason in it.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text,
              "図面の設定の読み込みに失敗しました（ファイルが途中で終わっています）");

    // An empty drawing reads; an empty symbol file does not.
    const std::string empty = jww.folder + "/empty.jww";
    // The shipped write template doubles as a drawing without elements.
    Copy(Template("Jww30Write.jww"), empty);
    // Separate figures, so that what one load leaves behind cannot help the next one to pass.
    CQoFig drawing{-1, DefaultFigServices()}, symbol{-1, DefaultFigServices()}, other{-1, DefaultFigServices()};
    EXPECT_EQ(jww.conv.DoLoad(empty.c_str(), &drawing, nullptr, CQoConverter::LoadNormal), 1);
    // The same emptiness counts as a failure for a symbol file, though the JWW converter has just
    // accepted an empty drawing.
    EXPECT_EQ(jws.conv.DoLoad(Fixture("symbol_empty.jws").c_str(), &symbol, nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(jws.conv.DoLoad(Fixture("symbol.jws").c_str(), &other, nullptr, CQoConverter::LoadNormal), 1);
    EXPECT_FALSE(jww::testing::Records(other).empty());
    EXPECT_EQ(jww.conv.DoLoad(nullptr, &fig, nullptr, CQoConverter::LoadNormal), -1);
    // A missing file gives -1 like a null path, whereas the null figure on the next call gives 0.
    EXPECT_EQ(jww.conv.DoLoad((jww.folder + "/none.jww").c_str(), &fig, nullptr, CQoConverter::LoadNormal), -1);
    EXPECT_EQ(jww.conv.DoLoad(empty.c_str(), nullptr, nullptr, CQoConverter::LoadNormal), 0);
}

// Shows that DoLoad resolves a bare template name itself, without help from a parameter file.
TEST(Nimbrel, ABareReadTemplateIsTakenFromTheLibraryFolder) {
    Home home;
    Isolated<CQoNimbrel> jww(home);
    // A template figure whose palette marks it.
    CQoFig tpl{-1, DefaultFigServices()};
    ColorInfo colours;
    tpl.GetFigInt()->GetColorInfo(&colours);
    // An arbitrary mark: if it turns up in the loaded figure, the palette came from this template.
    colours.Palette[200] = 0x123456;
    tpl.GetFigInt()->SetColorInfo(&colours);
    ASSERT_EQ(tpl.Save((jww.module + "tpl.fig").c_str(), 0, nullptr), 1);
    // Marks the settings as loaded, so DoLoad does not run LoadSettings over the members set by
    // hand below.
    jww.conv.m_nInitialized = 1;
    // No folder in the name and no such file in the settings folder, so the search has to go on to
    // the library's folder.
    jww.conv.m_strReadTemplate = "tpl.fig";
    // With the pen colours switched off, the template's palette entry is expected to come through
    // unchanged.
    jww.conv.m_nReadPenColor = 0;
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(jww.conv.DoLoad(Fixture("v300.jww").c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
    ColorInfo loaded;
    fig.GetFigInt()->GetColorInfo(&loaded);
    EXPECT_EQ(loaded.Palette[200], 0x123456u);
    // Guards against a load that takes the template but none of the drawing's elements.
    EXPECT_FALSE(jww::testing::Records(fig).empty());
}

// The trailing image count of a file: its last four bytes.
std::uint32_t LastWord(const Bytes& bytes) {
    std::uint32_t w = 0;
    // Puts the bytes together with the lowest first, whatever the machine's own order. The file
    // must have at least four bytes.
    for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(bytes[bytes.size() - 4 + i]) << (8 * i);
    return w;
}

std::uint32_t VersionOf(const Bytes& bytes) {
    std::uint32_t w = 0;
    // The version follows the eight bytes "JwwData." and is stored lowest byte first: BC 02 00 00
    // gives 0x2BC, which is 700.
    for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(bytes[8 + i]) << (8 * i);
    return w;
}

// Each fixture used as a template has a different version, so the version found in the saved file
// tells which template was chosen.
TEST(Nimbrel, SavesFallBackToTheShippedTemplatesAndKeepTheOldFileOnFailure) {
    Home home;
    Isolated<CQoNimbrel> jww(home);
    jww.conv.m_nInitialized = 1;
    // Names a file in neither folder, so FindWriteTemplate has to move on to its fixed names.
    jww.conv.m_strWriteTemplate = "missing.jww";
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(jww.conv.DoLoad(Fixture("v420.jww").c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
    const std::string out = jww.folder + "/out.jww";

    // Nothing to take the head from: nothing is written.
    EXPECT_EQ(jww.conv.DoSave(out.c_str(), &fig, nullptr, nullptr), 0);
    // A save that finds no template must not even create the target.
    EXPECT_FALSE(files::FileExists(out));
    // "JwwWrite.tpl" alone, then "Jww30Write.jww" before it: the file has its version.
    Copy(Fixture("v351.jww"), jww.module + "JwwWrite.tpl");
    ASSERT_EQ(jww.conv.DoSave(out.c_str(), &fig, nullptr, nullptr), 1);
    // Only the last fallback name exists at this point, so the file takes version 351 from it.
    EXPECT_EQ(VersionOf(ReadFile(out)), 351u);
    Copy(Fixture("v700.jww"), jww.module + "Jww30Write.jww");
    ASSERT_EQ(jww.conv.DoSave(out.c_str(), &fig, nullptr, nullptr), 1);
    const Bytes written = ReadFile(out);
    // Both fallback names exist now, and the earlier one in the list wins with 700 over 351.
    EXPECT_EQ(VersionOf(written), 700u);
    EXPECT_EQ(LastWord(written), 0u);  // the image count of a version-700 file
    // A template in the settings folder comes before the library's.
    Copy(Fixture("v300.jww"), jww.settings + "Jww30Write.jww");
    ASSERT_EQ(jww.conv.DoSave(out.c_str(), &fig, nullptr, nullptr), 1);
    // The same name lies in both folders: 300 in the settings folder, 700 in the library's. The
    // first one found is used.
    EXPECT_EQ(VersionOf(ReadFile(out)), 300u);

    // A template that is no drawing fails the save and leaves the old file.
    const Bytes before = ReadFile(out);
    // The file exists, so FindWriteTemplate settles on it and does not go on to the good
    // templates. The failure then comes from reading it.
    WriteText(jww.module + "bad.jww", "no drawing at all");
    jww.conv.m_strWriteTemplate = "bad.jww";
    EXPECT_EQ(jww.conv.DoSave(out.c_str(), &fig, nullptr, nullptr), 0);
    // Compared byte for byte, so a target that was only partly rewritten would show.
    EXPECT_EQ(ReadFile(out), before);
    // So does a target that cannot be replaced.
    jww.conv.m_strWriteTemplate = "Jww30Write.jww";
    ::chmod(out.c_str(), 0444);
    // The template is a good one again, so the read-only target is the only cause left. Its folder
    // still takes new files, so this differs from the locked folder in the next test.
    EXPECT_EQ(jww.conv.DoSave(out.c_str(), &fig, nullptr, nullptr), 0);
    EXPECT_EQ(ReadFile(out), before);
}

// The temporary file is made beside the target, so a folder that accepts no new file must stop the
// save before the old file is touched.
TEST(Nimbrel, SavesIntoAFolderThatTakesNoFileKeepTheOldFile) {
    // Root may write into a folder of mode 0555, so the save would not meet the refusal this test
    // needs.
    if (::geteuid() == 0) GTEST_SKIP() << "a folder's permissions do not hold for root";
    Home home;
    Isolated<CQoNimbrel> jww(home);
    jww.conv.m_nInitialized = 1;
    // A valid template, so the failure below cannot come from a missing one.
    Copy(Template("Jww30Write.jww"), jww.module + "Jww30Write.jww");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(jww.conv.DoLoad(Fixture("v420.jww").c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
    const std::string locked = jww.folder + "/locked/";
    std::filesystem::create_directories(locked);
    // Written before the folder is locked. Its text is no drawing, which shows that the save does
    // not need to read the old file.
    WriteText(locked + "old.jww", "the old file");
    ::chmod(locked.c_str(), 0555);
    // The mode is put back after the checks, because entries of a folder without write permission
    // cannot be deleted.
    EXPECT_EQ(jww.conv.DoSave((locked + "old.jww").c_str(), &fig, nullptr, nullptr), 0);
    EXPECT_EQ(ReadText(locked + "old.jww"), "the old file");
    ::chmod(locked.c_str(), 0755);
}

TEST(Nimbrel, SettingsFilesAsTheyAreRead) {
    // The expected numbers tell how far the reading went: 1, 1, 0 are the members' first values,
    // so no option was taken, while 0, 0, 0 means the parameter file was read but has no option
    // keys.
    struct Case {
        const char* name;
        std::string ini;                         // the converter file
        std::string prm;                         // "A.prm" in the settings folder
        const char* readTemplate;                // expected, "" for none; "@x" for folder + x
        const char* paramName;
        int readPen, writePen, removeControl;
    } cases[] = {
        {"version 100 keeps the names", "[General]\nVersion=100\n[Template]\nRead=tpl.ght\nWrite=w.jww\n", "",
         "tpl.ght", "", 1, 1, 0},
        {"version 150 reads nothing", "[General]\nVersion=150\n[Template]\nRead=tpl.ght\n", "", "", "", 1, 1, 0},
        {"no converter file", "", "", "", "", 1, 1, 0},
        {"an invalid name names nothing", "[General]\nVersion=200\n[Select]\nParamName=Invalid\n",
         "[General]\nVersion=100\nClassName=CQoNimbrel\n[Option]\nReadPenColor=0\n", "", "", 1, 1, 0},
        {"the selected parameter file", "[General]\nVersion=200\n[Select]\nParamName=A.prm\n",
         "[General]\nVersion=100\nClassName=CQoNimbrel\n[Option]\nReadPenColor=2\nRemoveControlCharOnRead=1\n", "",
         "A.prm", 2, 0, 1},
        {"another class is refused", "[General]\nVersion=200\n[Select]\nParamName=A.prm\n",
         "[General]\nVersion=100\nClassName=CQoConvJWS\n[Option]\nReadPenColor=0\n", "", "A.prm", 1, 1, 0},
        {"no class is refused", "[General]\nVersion=200\n[Select]\nParamName=A.prm\n",
         "[General]\nVersion=100\n[Option]\nReadPenColor=0\n", "", "A.prm", 1, 1, 0},
        {"an old parameter file gives only its class", "[General]\nVersion=200\n[Select]\nParamName=A.prm\n",
         "[General]\nVersion=99\nClassName=CQoNimbrel\n[Option]\nReadPenColor=0\n", "", "A.prm", 1, 1, 0},
        {"a missing template takes the product's extension",
         "[General]\nVersion=200\n[Select]\nParamName=A.prm\n",
         "[General]\nVersion=100\nClassName=CQoNimbrel\n[Template]\nRead=base.jww\n", "@base.ght", "A.prm", 0, 0, 0},
        {"a template found nowhere is dropped", "[General]\nVersion=200\n[Select]\nParamName=A.prm\n",
         "[General]\nVersion=100\nClassName=CQoNimbrel\n[Template]\nRead=gone.jww\n", "", "A.prm", 0, 0, 0},
    };
    // The figure extension has to be known before the loop, since ReadParamFile asks for it when a
    // read template is missing.
    tagProductInfo product{};
    product.head = 1;
    qoSetProductFigureExt(product, ".ght");
    ASSERT_EQ(qoSetProductInfo(&product), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each row, so a parameter file left by one case cannot be found by the
        // next.
        Home home;
        Isolated<CQoNimbrel> jww(home);
        // Present in every case, but only the row that asks for "base.jww" can arrive at it, by
        // way of the changed extension.
        WriteText(jww.module + "base.ght", "figure");
        // An empty text writes no file at all, which is how the rows for a missing file are made.
        if (!c.ini.empty()) WriteText(jww.settings + "CQoNimbrel.ini", c.ini);
        if (!c.prm.empty()) WriteText(jww.settings + "A.prm", c.prm);
        // The result is 0 even for rows whose parameter file is refused; what was taken shows only
        // in the members.
        EXPECT_EQ(jww.conv.LoadSettings(), 0);
        EXPECT_EQ(jww.conv.m_nInitialized, 1);
        // "@base.ght" becomes the library folder followed by "base.ght". Other rows are compared
        // as written, so "tpl.ght" must still be a bare name.
        const std::string expected = c.readTemplate[0] == '@' ? jww.module + (c.readTemplate + 1) : c.readTemplate;
        EXPECT_EQ(jww.conv.m_strReadTemplate.str(), expected);
        // The refused files still expect "A.prm" here, because the selection is kept apart from
        // whether the file could be used.
        EXPECT_EQ(jww.conv.m_strParamName.str(), c.paramName);
        EXPECT_EQ(jww.conv.m_nReadPenColor, c.readPen);
        EXPECT_EQ(jww.conv.m_nWritePenColor, c.writePen);
        EXPECT_EQ(jww.conv.m_nRemoveControlCharOnRead, c.removeControl);
    }
}

// Compares whole files, so the order of sections and keys, the line ends and the absence of
// further keys are all fixed by this test.
TEST(Nimbrel, ParameterAndConverterFilesAsTheyAreWritten) {
    Home home;
    Isolated<CQoNimbrel> jww(home);
    // Both converters share one settings folder, and their files are kept apart by the class name
    // alone.
    Isolated<CQoConvJWS> jws(home);
    // One template lies in the settings folder and one in a folder below the library's, so each of
    // the two bases of RelativeTemplate is used once.
    WriteText(jww.settings + "mine.jww", "t");
    WriteText(jww.module + "sub/read.ght", "t");
    jww.conv.m_strReadTemplate = (jww.module + "sub/read.ght").c_str();
    jww.conv.m_strWriteTemplate = (jww.settings + "mine.jww").c_str();
    jww.conv.m_nReadPenColor = 1;
    // A value outside 0 and 1, to show that it is written as 1.
    jww.conv.m_nWritePenColor = 2;
    jww.conv.m_nRemoveControlCharOnRead = 1;
    jww.conv.m_strParamName = "A.prm";
    const std::string prm = jww.settings + "A.prm";
    ASSERT_EQ(jww.conv.SaveParamFile(prm.c_str()), 1);
    // The paths have lost their folders: "sub/read.ght" is relative to the library's folder and
    // "mine.jww" to the settings folder.
    EXPECT_EQ(ReadText(prm),
              "[General]\r\nVersion=100\r\nClassName=CQoNimbrel\r\n"
              "[Template]\r\nRead=sub/read.ght\r\nWrite=mine.jww\r\n"
              "[Option]\r\nReadPenColor=1\r\nWritePenColor=1\r\nRemoveControlCharOnRead=1\r\n");
    EXPECT_EQ(jww.conv.IsOwnParamFile(prm.c_str()), 1);
    // The same file is refused by the other class, so a user cannot select a JWW parameter file
    // for symbols.
    EXPECT_EQ(jws.conv.IsOwnParamFile(prm.c_str()), 0);
    EXPECT_EQ(jww.conv.WriteConverterIni(), 0);
    // The converter file keeps whole paths, unlike the parameter file.
    EXPECT_EQ(ReadText(jww.settings + "CQoNimbrel.ini"),
              "[General]\r\nVersion=200\r\n[Select]\r\nParamName=A.prm\r\n[Template]\r\nRead=" + jww.module +
                  "sub/read.ght\r\nWrite=" + jww.settings + "mine.jww\r\n");
    // Read back by another object, the templates are whole paths again.
    Isolated<CQoNimbrel> again(home);
    ASSERT_EQ(again.conv.ReadParamFile(prm.c_str()), 1);
    // The settings folder has no "sub/read.ght", so the search goes on to the library's folder and
    // restores the path that was saved.
    EXPECT_EQ(again.conv.m_strReadTemplate.str(), jww.module + "sub/read.ght");
    EXPECT_EQ(again.conv.m_strWriteTemplate.str(), jww.settings + "mine.jww");
    // The 2 set above comes back as 1.
    EXPECT_EQ(again.conv.m_nWritePenColor, 1);

    // The symbol converter keeps no write template.
    jws.conv.m_strParamName = "S.prm";
    ASSERT_EQ(jws.conv.SaveParamFile((jws.settings + "S.prm").c_str()), 1);
    // The read template is empty but its key is still there, while a "Write" key does not appear
    // at all.
    EXPECT_EQ(ReadText(jws.settings + "S.prm"),
              "[General]\r\nVersion=100\r\nClassName=CQoConvJWS\r\n[Template]\r\nRead=\r\n"
              "[Option]\r\nReadPenColor=1\r\nWritePenColor=1\r\nRemoveControlCharOnRead=0\r\n");
    jws.conv.WriteConverterIni();
    // The class name alone leads to another file here, and it leaves out the write template in the
    // same way.
    EXPECT_EQ(ReadText(jws.settings + "CQoConvJWS.ini"),
              "[General]\r\nVersion=200\r\n[Select]\r\nParamName=S.prm\r\n[Template]\r\nRead=\r\n");
    // Nothing is written beside the library.
    EXPECT_FALSE(files::FileExists(jww.module + "A.prm"));
    // Both files exist in the settings folder by now, so the check shows that the library's folder
    // is never a write target.
    EXPECT_FALSE(files::FileExists(jww.module + "CQoNimbrel.ini"));
}

// Goes through paths inside the base, beside it, above it and on another drive, with both kinds of
// separator.
TEST(Nimbrel, RelativePaths) {
    struct Case {
        const char* path;
        const char* base;
        // One step up is expected for each base folder that is not shared: "C:\\a.jww" shares only
        // the drive with a base of two folders and gets two steps, and the "/usr" path shares none
        // of five and gets five. An empty base leaves the path whole.
        const char* expected;
    } cases[] = {
        {"C:\\Prog\\Jww\\sub\\a.jww", "C:\\Prog\\Jww\\", "sub\\a.jww"},
        {"c:\\PROG\\jww\\a.jww", "C:\\Prog\\Jww", "a.jww"},  // letter case; the base's separator added
        {"C:\\Prog\\Other\\x\\a.jww", "C:\\Prog\\Jww\\", "..\\Other\\x\\a.jww"},
        {"C:\\a.jww", "C:\\Prog\\Jww\\", "..\\..\\a.jww"},
        {"D:\\Data\\a.jww", "C:\\Prog\\Jww\\", "D:\\Data\\a.jww"},
        {"C:\\Prog\\Jww\\a.jww", "", "C:\\Prog\\Jww\\a.jww"},
        {"/usr/lib/corlatt/Jww30Write.jww", "/home/u/.config/corlatt/Nimbrel/",
         "../../../../../usr/lib/corlatt/Jww30Write.jww"},
        {"\\表\\a.jww", "\\表\\b\\", "..\\a.jww"},  // a trail byte 5C is no separator
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQoNimbrel::MakeRelativePath(c.path, c.base), CString(c.expected)) << c.path << " / " << c.base;
}

// Builds a variant that owns no memory, so the tests need not clear it.
VARIANT Int(int value) {
    VARIANT v;
    com::VariantInit(&v);
    v.vt = com::VT_I4;
    v.lVal = value;
    return v;
}

TEST(Nimbrel, AutomationProperties) {
    CQoNimbrel conv;
    VARIANT text;
    com::VariantInit(&text);
    text.vt = com::VT_BSTR;
    // The string belongs to the variant, which is why this one is cleared at the end of the test.
    text.bstrVal = com::SysAllocStringCp932("0");
    VARIANT empty;
    com::VariantInit(&empty);
    VARIANT error = Int(0);
    // The stored number stays 0, a valid setting, so the refusal can only come from the type.
    error.vt = com::VT_ERROR;
    VARIANT one = Int(1), two = Int(2), zero = Int(0);
    VARIANT byRef;
    com::VariantInit(&byRef);
    byRef.vt = com::VT_BYREF | com::VT_VARIANT;
    // Points at the local variable and does not own it, so zero must outlive the calls.
    byRef.pvarVal = &zero;
    VARIANT twice;
    com::VariantInit(&twice);
    twice.vt = com::VT_BYREF | com::VT_VARIANT;
    // Two references deep; the last value is again 0, so only the depth can be the reason for the
    // refusal.
    twice.pvarVal = &byRef;
    struct Case {
        const char* name;
        const VARIANT* value;
        int result;
        // The rows run in order on one converter, so each value depends on the rows before it.
        // After a refusal it must equal the previous row's value.
        int stored;  // ReadPenColor afterwards
    } cases[] = {
        {"ReadPenColor", &text, 1, 0},      // the string "0" converts
        {"ReadPenColor", &one, 1, 1},
        {"ReadPenColor", &two, 0, 1},       // only 0 and 1
        {"ReadPenColor", &empty, 0, 1},
        {"ReadPenColor", &error, 0, 1},
        {"ReadPenColor", &byRef, 1, 0},     // a reference to a variant, taken once
        {"ReadPenColor", &one, 1, 1},
        {"ReadPenColor", &twice, 0, 1},     // a reference to a reference
        {"readpencolor", &zero, 0, 1},      // names are exact
        {"Initialized", &one, 0, 1},        // read only
        {"", &zero, 0, 1},
        {nullptr, &zero, 0, 1},
        {"WritePenColor", &zero, 1, 1},
        {"RemoveControlCharOnRead", &one, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(conv.SetProperty(c.name, *c.value), c.result);
        // Checked for the other names too, so a value stored in the wrong member would show.
        EXPECT_EQ(conv.m_nReadPenColor, c.stored);
    }
    // The two members that the table does not follow are checked once, after their rows have run.
    EXPECT_EQ(conv.m_nWritePenColor, 0);
    EXPECT_EQ(conv.m_nRemoveControlCharOnRead, 1);
    // Starts with a 9 in it, so the 1 read below must have come from the converter.
    VARIANT out = Int(9);
    EXPECT_EQ(conv.GetProperty("RemoveControlCharOnRead", out), 1);
    EXPECT_EQ(out.vt, com::VT_I4);
    EXPECT_EQ(out.lVal, 1);
    EXPECT_EQ(conv.GetProperty("Initialized", out), 1);
    // Still 0: the attempt to set it was refused, and this converter has loaded no settings.
    EXPECT_EQ(out.lVal, 0);
    EXPECT_EQ(conv.GetProperty("Other", out), 0);
    // The integer from the earlier call is gone, because the variant is cleared before the name is
    // looked up.
    EXPECT_EQ(out.vt, com::VT_EMPTY);
    EXPECT_EQ(conv.GetProperty(nullptr, out), 0);
    com::VariantClear(&text);
}

}  // namespace
