#include "desktop/launch/export/inspector_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "desktop/launch/export/install_layout.h"
#include "desktop/launch/export/install_testing.h"
#include "desktop/launch/pack/pack_files.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const vcl::TStrings& list, const std::string& root) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::string& line = list.Get(i);
        lines.push_back(line.rfind(root, 0) == 0 ? line.substr(root.size()) : "!" + line);
    }
    return lines;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(platform::text::ToUtf8(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(InstallLayout, WindowsNamesOfTheInstallation) {
    const struct {
        const char* windows;
        const char* installed;
    } cases[] = {
        {"VETTORE.EXE", "vettore"},
        {"Vettore.exe", "vettore"},
        {"Common Files\\Bin\\Fennard.dll", "Common Files/Bin/libFennard.so"},
        {"Common Files\\RoroderaRud\\Cressel.dll", "Common Files/RoroderaRud/libCressel.so"},
        {"Common Files\\RoroderaRud\\imagemagick\\magick.exe", ""},
        {"Common Files\\RoroderaRud\\imagemagick\\delegates.xml", ""},
        {"Common Files\\Pov\\都道府県市区町村境界.amf", "Common Files/Pov/都道府県市区町村境界.amf"},
        {"Vettore\\BIN\\", "Vettore/BIN/"},
        {"CDS2\\Draw\\", "CDS2/Draw/"},
        {"Menu\\Res\\Dat\\Vettore.tin", "Menu/Res/Dat/Vettore.tin"},
    };
    for (const auto& c : cases) EXPECT_EQ(InstalledPath(c.windows), c.installed) << c.windows;
}

TEST(InspectorMaker, InstallRootIsTwoLevelsAboveTheLibrary) {
    EXPECT_EQ(GetInstallRoot("/opt/corlatt/Vettore/BIN/"), "/opt/corlatt/");
    EXPECT_EQ(GetInstallRoot("/opt/corlatt/Vettore/BIN"), "/opt/corlatt/");
    EXPECT_EQ(GetInstallRoot("C:\\Corlatt\\Vettore\\BIN\\"), "C:/Corlatt/");
}

TEST(InspectorMaker, ListsTheProgramAndTheEditionInOrder) {
    installtest::Installation inst("maker-list");
    TInspectorMaker maker(inst.R + "Vettore/BIN/");
    EXPECT_EQ(maker.InstallRoot, inst.R);
    EXPECT_EQ(maker.ID, -1);
    maker.SetStandard(103001002);
    vcl::TStringList list;
    maker.AddProgramFiles(list);
    maker.AddBookFiles(list);
    const std::vector<std::string> expected = {
        "vettore",
        "Vettore/CDSLink.tin", "Vettore/readme.txt", "Vettore/STDINSP.TIN",
        // ZuCvView.sys: a file, a folder tree; a name that is neither adds nothing.
        "libPlatformStub.so", "Convert/a.dll", "Convert/Sub/b.dll",
        "Common Files/CommonAVI/c.avi", "Common Files/Crns/k.csv", "Common Files/Bin/libFennard.so",
        // Files of a folder before its sub-folders; X.DLL.bak went as the last entry with
        // \VETTORE\BIN\X.DLL in it.
        "Vettore/BIN/a.dll", "Vettore/BIN/X.DLL", "Vettore/BIN/Sub/s.dll",
        "Vettore/DB/t.dat", "Vettore/Img/i.bmp", "Vettore/Launcher/Pellory", "Vettore/OwnerArea/o.csv",
        // The edition's standard, its parent and the parent's additional data, the series' one.
        "CDS2/Draw/StdA/a1.tin", "CDS2/Draw/StdA/Info.tin", "CDS2/Draw/StdParent/Info.tin",
        "CDS2/Draw/StdParent/p.tin", "CDS2/Draw/StdParent/AddInfo/add.tin", "CDS2/Draw/StdBase/base.tin",
        // The resource tree and the packed picture that exists (BG); LG has none.
        "Menu/Res/Dat/Vettore.tin", "Menu/Res/Img/Title.dat",
        "Common Files/RoroderaRud/libCressel.so", "Common Files/Pov/AutonomyJIS_2010.amf",
        "Common Files/Pov/AutonomyJIS_2020.amf", "Common Files/Pov/都道府県市区町村境界.amf",
        // Book folder merged with the database folder: its own same.dat wins, SumWid.tin never.
        "Vettore/OrderOrgan/EdA/DB/db.dat", "Vettore/OrderOrgan/EdA/same.dat",
        "Vettore/OrderOrgan/EdA/book.dat", "Vettore/OrderOrgan/EdA/BookData.xml",
        // Drawing folder merged with the kind-8 document folder.
        "Vettore/OrderOrgan/EdA/Docs/doc.dat", "Vettore/OrderOrgan/EdA/Draw/shared.dat",
        "Vettore/OrderOrgan/EdA/Draw/d.dat",
        // The reference folder as it is, SumWid.tin included.
        "Vettore/OrderOrgan/EdA/Ref/r.dat", "Vettore/OrderOrgan/EdA/Ref/SumWid.tin",
    };
    EXPECT_EQ(Lines(list, inst.R), expected);
}

TEST(InspectorMaker, EditionWithoutDrawingStandardOrDocumentFolder) {
    installtest::Installation inst("maker-plain");
    TInspectorMaker maker(inst.R + "Vettore/BIN/");
    maker.SetStandard(100000011);
    vcl::TStringList list;
    maker.AddDrawingStandardFiles(list);
    EXPECT_EQ(list.GetCount(), 0);
    maker.AddBookFiles(list);
    EXPECT_EQ(Lines(list, inst.R), (std::vector<std::string>{"Vettore/OrderOrgan/EdB/BookData.xml",
                                                            "Vettore/OrderOrgan/EdB/Draw/e.dat"}));
    // A clone packs the data it shares and its own clone file.
    maker.SetStandard(103001005);
    list.Clear();
    maker.AddBookFiles(list);
    ASSERT_GT(list.GetCount(), 0);
    EXPECT_EQ(Lines(list, inst.R).back(), "Vettore/OrderOrgan/EdC/BookClone.xml");
}

TEST(InspectorMaker, DrawingStandardFoldersOfTheSeries) {
    installtest::Installation inst("maker-cds");
    installtest::WriteTin(inst.R + "Vettore/CDSLink.tin",
                          {"[Exchange]", "403001001=StdA", "301001001=StdBase", "201001001=StdCivil",
                           "400000003=StdCivil", "100000003=StdBase", "300000002=StdFacil"});
    const struct {
        std::int32_t id;
        std::vector<std::string> folders;
    } cases[] = {
        // Series 030 of kind 4: the civil-engineering standard follows.
        {403001001, {"StdA", "StdParent", "StdParent/AddInfo", "StdCivil"}},
        // Kind 3 takes no shared standard.
        {301001001, {"StdBase"}},
        // Series 010 of kind 2: the facility standard, which the link file names but the
        // folder of which need not exist.
        {201001001, {"StdCivil", "StdFacil"}},
    };
    for (const auto& c : cases) {
        TPovBook book;
        book.ID = c.id;
        TCDSExport exporter;
        const vcl::TStrings& folders = exporter.GetFolders(book, inst.R);
        std::vector<std::string> names;
        for (int i = 0; i < folders.GetCount(); ++i) names.push_back(folders.Get(i).substr((inst.R + "CDS2/Draw/").size()));
        EXPECT_EQ(names, c.folders) << c.id;
    }
    TFolderList list;
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("a"), -1);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(InspectorMaker, UnnecessaryFilesRemoveTheLastMatchOfEachLine) {
    installtest::Installation inst("maker-unneeded");
    installtest::WriteTin(inst.R + "Vettore/STDINSP.TIN",
                          {"[UnnecessaryFiles]", "BIN\\a.dll", " [Vettore]", " BIN\\x.dll", " BIN\\x.dll",
                           "  [BIN]", "  Sub\\s.dll"});
    TInspectorMaker maker(inst.R + "Vettore/BIN/");
    vcl::TStringList list;
    for (const char* line : {"Vettore/BIN/X.DLL", "Vettore/BIN/a.dll", "Vettore/BIN/X.DLL.bak",
                             "Vettore\\BIN\\X.DLL", "Vettore/BIN/Sub/s.dll", "Other/BIN/X.DLL"})
        list.Add(inst.R + line);
    maker.RemoveUnnecessaryFiles(list);
    // Each line takes the last entry that holds \VETTORE\BIN\X.DLL, whatever its letter
    // case and separators; the line directly under [UnnecessaryFiles] counts for nothing.
    EXPECT_EQ(Lines(list, inst.R), (std::vector<std::string>{"Vettore/BIN/X.DLL", "Vettore/BIN/a.dll",
                                                            "Other/BIN/X.DLL"}));
}

std::string listPath;
std::string listSeen;
std::vector<std::string> progressNames;
std::int32_t SeeProgress(const char* Name, std::int32_t, std::int32_t, std::intptr_t) {
    progressNames.push_back(Name);
    // The list exists while the pack is written: its bytes as the packing reads them.
    if (*Name == '\0') listSeen = ReadAll(listPath);
    return 1;
}

TEST(InspectorMaker, MakeWritesTheListPacksAndRemovesTheList) {
    installtest::Installation inst("maker-make");
    fs::copy_file(VT_GASTRELL_FILE, inst.R + "Vettore/BIN/libGastrell.so");
    const std::string out = inst.path() + "/medium";
    fs::create_directories(out);

    TInspectorMaker maker(inst.R + "Vettore/BIN/");
    UNGastrell_DLL::TGastrellBinding binding;
    maker.Binding = &binding;
    maker.SetStandard(103001002);
    maker.OutputFolder = out;
    maker.PackName = "INSP_RUN.QPF";
    listPath = out + "/INSP.TXT";
    progressNames.clear();
    maker.Callback = SeeProgress;
    ASSERT_EQ(maker.Make(), 0);

    // The list as written: CP932 with CR LF, in the order of the steps.
    vcl::TStringList expected;
    maker.AddProgramFiles(expected);
    maker.AddBookFiles(expected);
    std::string text;
    for (int i = 0; i < expected.GetCount(); ++i) text += expected.Get(i) + "\r\n";
    EXPECT_EQ(listSeen, text);
    EXPECT_NE(text.find("都道府県市区町村境界.amf\r\n"), std::string::npos);
    EXPECT_EQ(progressNames.back(), "");
    EXPECT_FALSE(fs::exists(out + "/INSP.TXT"));

    // The pack restores the installation's files as listed.
    TPackParams params{};
    std::strcpy(params.Name, "[VETTORE]");
    const std::string pack = out + "/INSP_RUN.QPF";
    const std::string restored = inst.path() + "/restored/";
    params.SourceFile = pack.c_str();
    params.Folder = restored.c_str();
    ASSERT_EQ(UnpackFiles(params, nullptr, 0), 0);
    for (int i = 0; i < expected.GetCount(); ++i) {
        const std::string relative = expected.Get(i).substr(inst.R.size());
        EXPECT_EQ(ReadAll(restored + relative), ReadAll(expected.Get(i))) << relative;
    }
    EXPECT_EQ(ReadAll(restored + "Vettore/OrderOrgan/EdA/same.dat"), "book folder's");
}

TEST(InspectorMaker, FailuresBeforePackingAndWithoutThePackLibrary) {
    installtest::Installation inst("maker-fail");
    const std::string out = inst.path() + "/medium";
    fs::create_directories(out);
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const EInspectorMakerError& error) {
            return error.Message;
        }
        return std::string("no failure");
    };
    TInspectorMaker maker(inst.R + "Vettore/BIN/");
    UNGastrell_DLL::TGastrellBinding binding;
    maker.Binding = &binding;
    EXPECT_EQ(message([&] { maker.Make(); }), "要領(案)ID が不正です。");
    EXPECT_EQ(message([&] { maker.SetStandard(999999999); }), "要領(案)ID が不正です。");
    maker.SetStandard(103001002);
    EXPECT_EQ(message([&] { maker.Make(); }), "出力先フォルダが設定されていません。");
    maker.OutputFolder = out;
    maker.PackName = "INSP_RUN.QPF";
    fs::rename(inst.R + "ZuCvView.sys", inst.R + "ZuCvView.old");
    EXPECT_EQ(message([&] { maker.Make(); }), "\"ZuCvView.sys\"が見つかりません。");
    fs::rename(inst.R + "ZuCvView.old", inst.R + "ZuCvView.sys");
    // No pack library in Vettore/BIN: -1, and neither pack nor list stays.
    EXPECT_EQ(maker.Make(), -1);
    EXPECT_TRUE(fs::is_empty(out));
    // A listed file that has gone: the pack library's 4, the list gone all the same.
    fs::copy_file(VT_GASTRELL_FILE, inst.R + "Vettore/BIN/libGastrell.so");
    fs::remove(inst.R + "Common Files/Pov/AutonomyJIS_2010.amf");
    EXPECT_EQ(maker.Make(), 4);
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
