// The export library as its host uses it: loaded from an installation's "Vettore/BIN/",
// its five functions taken through the ordinal table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/launch/binding/gastrell_dll.h"
#include "desktop/launch/export/install_testing.h"
#include "desktop/launch/export/quillon_exports.h"
#include "platform/ui/message_sink.h"

namespace fs = std::filesystem;
namespace dynlib = platform::win::dynlib;

namespace {

// The exports as the host holds them, one pointer for each entry of kQuillonOrdinals.
struct Host {
    ExistsStanderdIDProc exists;
    SetAplHandleProc setHandle;
    ExportInspectorProc exportInspector;
    PovWinIDToVettoreIDProc toVettore;
    SetPovVersionProc setVersion;
};

// Goes from the ordinal to the name in kQuillonOrdinals and from there to the address. The cast is
// unchecked, so Proc has to be the type that belongs to the ordinal.
template <class Proc>
Proc Bind(dynlib::ModuleHandle module, std::uint16_t ordinal) {
    return reinterpret_cast<Proc>(dynlib::GetProcAddress(module, kQuillonOrdinals, ordinal));
}

// One call of the progress callback. The name is copied, so a report does not depend on the
// callback's pointer after the call.
struct Report {
    std::string name;
    std::int32_t done;
    std::int32_t total;
    std::intptr_t user;
};
// Global because the callback is a plain function pointer and cannot carry a capture.
std::vector<Report> reports;

std::int32_t HostProgress(const char* Name, std::int32_t Done, std::int32_t Total, std::intptr_t User) {
    reports.push_back({Name, Done, Total, User});
    return 1;
}

TEST(QuillonHost, ExportsAnInstallationThroughTheFiveFunctions) {
    installtest::Installation inst("quillon-host");
    // Both libraries go into the installation's own BIN folder. Quillon takes its library folder
    // from the place it was loaded from, so a copy loaded from elsewhere would look for the
    // settings there.
    fs::copy_file(VT_GASTRELL_FILE, inst.R + "Vettore/BIN/libGastrell.so");
    fs::copy_file(VT_QUILLON_FILE, inst.R + "Vettore/BIN/libQuillon.so");
    // At 300000 bytes the file is longer than two progress steps of 102400, so at least two step
    // reports fall due before the closing one. The varying bytes let the comparison at the end
    // notice shifted data.
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 5);
    installtest::Write(inst.R + "Vettore/DB/big.dat", big);

    // The Windows name is asked for although the file on disk is libQuillon.so; the loader maps
    // one to the other.
    dynlib::ModuleHandle module = dynlib::LoadLibrary(inst.R + "Vettore/BIN/Quillon.dll");
    ASSERT_NE(module, nullptr) << dynlib::LastLoadError();
    EXPECT_EQ(dynlib::GetProcAddress(module, kQuillonOrdinals, 5), nullptr);
    const Host host{Bind<ExistsStanderdIDProc>(module, 1), Bind<SetAplHandleProc>(module, 2),
                    Bind<ExportInspectorProc>(module, 3), Bind<PovWinIDToVettoreIDProc>(module, 4),
                    Bind<SetPovVersionProc>(module, 6)};
    ASSERT_TRUE(host.exists && host.setHandle && host.exportInspector && host.toVettore && host.setVersion);

    host.setHandle(reinterpret_cast<void*>(0x1234));
    // A host below version 300: its IDs go through the built-in table first, and the
    // installation's edition is not one of its left-hand IDs.
    EXPECT_EQ(host.toVettore(103001002), -1);
    EXPECT_EQ(host.exists(103001002), 0);
    // The version is state of the loaded library, so it stays at 300 for the rest of the test, the
    // exports included.
    host.setVersion(300);
    EXPECT_EQ(host.toVettore(103001002), 103001002);
    EXPECT_EQ(host.exists(103001002), 1);
    EXPECT_EQ(host.exists(400000002), 0);

    const std::string out = inst.path() + "/medium";
    fs::create_directories(out);
    const std::string pack = out + "/INSP_RUN.QPF";
    reports.clear();
    ASSERT_EQ(host.exportInspector(pack.c_str(), 103001002, HostProgress), 0);
    ASSERT_GE(reports.size(), 3u);
    bool namedBig = false;
    // The last report is left out, as it closes the run with an empty name and done equal to
    // total. The others count through all files together: 102400, 204800, 307200 and so on,
    // without starting again at a new file.
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].done, static_cast<std::int32_t>(102400 * (i + 1)));
        EXPECT_EQ(reports[i].user, 0);
        EXPECT_EQ(reports[i].total, reports.back().total);
        EXPECT_FALSE(reports[i].name.empty());
        namedBig = namedBig || reports[i].name == "Vettore/DB/big.dat";
    }
    EXPECT_TRUE(namedBig);
    EXPECT_EQ(reports.back().name, "");
    EXPECT_EQ(reports.back().done, reports.back().total);
    // The pack is the only thing in the output folder, so no working file has been left beside it.
    EXPECT_EQ(std::vector<std::string>{"INSP_RUN.QPF"},
              [&] {
                  std::vector<std::string> names;
                  for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
                  return names;
              }());

    // The pack is one the launcher's binding restores.
    UNGastrell_DLL::TGastrellBinding binding;
    ASSERT_EQ(binding.LoadGastrell(inst.R + "Vettore/BIN/"), 1);
    TPackParams params{};
    std::strcpy(params.Name, "[VETTORE]");
    const std::string restored = inst.path() + "/Execute/";
    // The parameters hold bare pointers into pack and restored, so both strings must outlive the
    // calls below.
    params.SourceFile = pack.c_str();
    params.Folder = restored.c_str();
    std::int32_t size = 0;
    EXPECT_EQ(binding.GetExtractFilesSize(&params, &size), 0);
    // The total announced while packing is thus the size of the files once extracted, not the size
    // of the pack.
    EXPECT_EQ(size, reports.back().total);
    ASSERT_EQ(binding.ExtractFiles(&params, nullptr, 0), 0);
    std::ifstream in(restored + "Vettore/DB/big.dat", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), big);
    EXPECT_TRUE(fs::exists(restored + "vettore"));
    EXPECT_TRUE(fs::exists(restored + "Vettore/OrderOrgan/EdA/BookData.xml"));

    // An ID the installation does not know: the message for the user, no pack, no list.
    std::vector<platform::ui::Message> shown;
    const platform::ui::MessageHandler previous = platform::ui::SetMessageHandler([&](const platform::ui::Message& m) {
        shown.push_back(m);
        return platform::ui::kResultOk;
    });
    fs::remove(pack);
    EXPECT_EQ(host.exportInspector(pack.c_str(), 999999999, HostProgress), -1);
    // Put back before the assertions: one that fails leaves the test at once, and the handler
    // refers to the local shown.
    platform::ui::SetMessageHandler(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "要領(案)ID が不正です。");
    EXPECT_EQ(shown[0].type, platform::ui::MessageType::Error);
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
