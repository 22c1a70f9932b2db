// The zip packer and unpacker and the zipped converters: archives of this library and of
// other producers (zip, bsdtar, Python), names that would leave the folder, links, damaged
// archives, and SFZ and P2Z drawings read through the kernel's converter list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/conv/sxf_zip.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/test_folder.h"

namespace {

namespace fs = std::filesystem;

using namespace savrel::testing;

int Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// A sheet with two lines, written by the exchange in the mode (1 SFC, 2 P21).
bool WriteTwoLines(const std::string& path, int mode) {
    if (!OpenForWriting(path, mode)) return false;
    qoSXFAddLayer("L", 1);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "s");
    sheet.type = 4;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;
    for (double x : {0.0, 5.0}) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfLine;
        r.line = {1, 1, 1, 1, 0, x, 0, x + 1, 1};
        if (qoSXFAddFeature(0, &r) <= 0) return false;
    }
    return qoSXFWriteFile() >= 0;
}

int LineCount(CQoFig& fig) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    return static_cast<int>(ctrl->GetRecordCount(ctrl->FindName("STANDARD DTB")));
}

// The work folders of every figure: none may be left after a load.
std::vector<std::string> FigureFolders() {
    std::vector<std::string> found;
    const std::string temp = qoGetTempPath().str();
    for (const auto& entry : fs::directory_iterator(temp))
        if (entry.path().filename().string().rfind("Fig", 0) == 0) found.push_back(entry.path().string());
    return found;
}

// The archive with a byte of its first entry's data changed (the data end where the
// central directory begins).
std::string Damaged(std::string bytes) {
    const std::size_t central = bytes.find("PK\x01\x02");
    if (central != std::string::npos && central > 40) bytes[central - 4] = static_cast<char>(bytes[central - 4] ^ 0x5A);
    return bytes;
}

TEST(CompressZip, EntriesByFileNameAndAPlacedArchive) {
    platform::files::TestFolder folder("savrelzip");
    const std::string& dir = folder.path();
    fs::create_directories(dir + "/a");
    fs::create_directories(dir + "/b");
    WriteText(dir + "/a/same.txt", std::string(20000, 'a'));
    WriteText(dir + "/b/same.txt", "b");
    WriteText(dir + "/noext", "n");
    ASSERT_EQ(PackWorkFolder({(dir + "/a/same.txt").c_str(), (dir + "/b/same.txt").c_str(), (dir + "/noext").c_str()},
                             (dir + "/").c_str(), "out", 0),
              1);
    // Another producer reads it: names without folders, the dot always there.
    ASSERT_EQ(Shell("unzip -tq " + dir + "/out.sfz"), 0);
    CExpandZip expand;
    ASSERT_EQ(expand.SetZipFile((dir + "/out.sfz").c_str()), 1);
    ASSERT_EQ(expand.ReadFileList(), 1);
    ASSERT_EQ(expand.m_arrFileInfo.size(), 3u);
    EXPECT_STREQ(expand.m_arrFileInfo[0].fileName, "same.txt");
    EXPECT_STREQ(expand.m_arrFileInfo[1].fileName, "same.txt");
    EXPECT_STREQ(expand.m_arrFileInfo[2].fileName, "noext.");
    EXPECT_STREQ(expand.m_arrFileInfo[0].folder, "");
    EXPECT_EQ(expand.m_arrFileInfo[0].size, 20000u);
    // The kinds' extensions; no temporary archive is left beside the destination.
    for (int kind : {1, 2, 7}) ASSERT_EQ(PackWorkFolder({(dir + "/noext").c_str()}, (dir + "/").c_str(), "k", kind), 1);
    EXPECT_TRUE(fs::exists(dir + "/k.p2z"));
    EXPECT_TRUE(fs::exists(dir + "/k.zip"));
    EXPECT_TRUE(fs::exists(dir + "/k."));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().rfind("~~FC", 0), 0u) << entry.path();

    // A file that cannot be read: nothing is placed, an older archive stays.
    const std::string before = ReadFile(dir + "/out.sfz");
    EXPECT_EQ(PackWorkFolder({(dir + "/missing").c_str()}, (dir + "/").c_str(), "out", 0), 0);
    EXPECT_EQ(ReadFile(dir + "/out.sfz"), before);
}

TEST(ExpandZip, NamesThatLeaveTheFolderLinksAndExistingFiles) {
    platform::files::TestFolder folder("savrelzip");
    const std::string& dir = folder.path();
    WriteText(dir + "/plan.sfc", "drawing");
    ASSERT_EQ(Shell("python3 " VT_SOURCE_DIR "/testdata/odd_zips.py " + dir + " " + dir + "/plan.sfc"), 0);
    const std::string out = dir + "/out";
    fs::create_directories(out);
    // A link in the folder that points outside it, and a file that is kept.
    fs::create_directories(dir + "/outside");
    fs::create_directory_symlink(dir + "/outside", out + "/dir");
    WriteText(out + "/plan.sfc", "kept");
    CExpandZip expand;
    ASSERT_EQ(expand.SetZipFile((dir + "/escape.sfz").c_str()), 1);
    ASSERT_EQ(expand.ReadFileList(), 1);
    for (const UTY_S_FILEINFO& info : expand.m_arrFileInfo) EXPECT_STRNE(info.fileName, "");  // no folder entries
    EXPECT_EQ(expand.Expand((out + "/").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir + "/evil.txt"));
    EXPECT_FALSE(fs::exists("/abs.txt"));
    EXPECT_FALSE(fs::exists(dir + "/up.txt"));
    EXPECT_FALSE(fs::exists(dir + "/outside/inner.txt"));
    EXPECT_EQ(ReadFile(out + "/plan.sfc"), "kept");

    // Without the link the backslash path unpacks into its sub-folder, with its time.
    fs::remove(out + "/dir");
    EXPECT_EQ(expand.Expand(nullptr), 0);
    EXPECT_EQ(ReadFile(out + "/dir/inner.txt"), "in");
    struct stat st {};
    ASSERT_EQ(::stat((out + "/dir/inner.txt").c_str(), &st), 0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_year + 1900, 2024);
    EXPECT_EQ(local.tm_hour, 7);

    // Damaged data (-2) leave no file; a damaged directory (-1) lists nothing.
    std::string bytes = Damaged(ReadFile(dir + "/nested.sfz"));
    WriteText(dir + "/crc.sfz", bytes);
    CExpandZip damaged;
    ASSERT_EQ(damaged.SetZipFile((dir + "/crc.sfz").c_str()), 1);
    ASSERT_EQ(damaged.ReadFileList(), 1);
    EXPECT_EQ(damaged.Expand((dir + "/crc/").c_str()), -2);
    EXPECT_FALSE(fs::exists(dir + "/crc/deep/plan.sfc"));
    WriteText(dir + "/cut.sfz", bytes.substr(0, bytes.size() - 10));
    CExpandZip cut;
    ASSERT_EQ(cut.SetZipFile((dir + "/cut.sfz").c_str()), 1);
    EXPECT_EQ(cut.ReadFileList(), 0);
    EXPECT_EQ(cut.Expand((dir + "/cut/").c_str()), -1);
}

TEST(ZippedConverters, ArchivesOfEveryProducerLoadAndLeaveNoWorkFolder) {
    platform::files::TestFolder folder("savrelzip");
    const std::string& dir = folder.path();
    const platform::files::ScopedEnv temp("TMPDIR", dir.c_str());
    qoSetTempPath((dir + "/").c_str());
    ASSERT_TRUE(WriteTwoLines(dir + "/plan.sfc", 1));
    ASSERT_TRUE(WriteTwoLines(dir + "/plan.p21", 2));
    fs::create_directories(dir + "/src/sub");
    fs::copy_file(dir + "/plan.sfc", dir + "/src/sub/other.sfc");
    fs::copy_file(dir + "/plan.p21", dir + "/src/drawing.p21");
    ASSERT_EQ(Shell("cd " + dir + "/src/sub && zip -q ../../zip.sfz other.sfc"), 0);
    ASSERT_EQ(Shell("cd " + dir + "/src && bsdtar --format zip -cf ../tar.p2z drawing.p21"), 0);
    ASSERT_EQ(Shell("cd " + dir + "/src && zip -qr ../folders.sfz sub"), 0);  // with directory entries
    ASSERT_EQ(Shell("cd " + dir + "/src/sub && 7z a -tzip ../../seven.sfz other.sfc"), 0);
    ASSERT_EQ(Shell("python3 " VT_SOURCE_DIR "/testdata/odd_zips.py " + dir + " " + dir + "/plan.sfc"), 0);

    struct Case {
        const char* file;
        CQoConverter* converter;
        int loads;
    };
    const Case cases[] = {
        {"zip.sfz", &SavrelSfzConverter(), 1},    {"tar.p2z", &SavrelP2zConverter(), 1},
        {"seven.sfz", &SavrelSfzConverter(), 1},  {"japanese.sfz", &SavrelSfzConverter(), 1},
        {"stream.sfz", &SavrelSfzConverter(), 1}, {"escape.sfz", &SavrelSfzConverter(), 1},
        {"folders.sfz", &SavrelSfzConverter(), 0},  // only in a sub-folder
        {"nested.sfz", &SavrelSfzConverter(), 0},   {"wrong.sfz", &SavrelSfzConverter(), 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.file;
        EXPECT_EQ(qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, path.c_str()), c.converter) << c.file;
        CQoFig fig{-1, DefaultFigServices()};
        SyncLog sync;
        EXPECT_EQ(c.converter->DoLoad(path.c_str(), &fig, &sync, CQoConverter::LoadNormal), c.loads) << c.file;
        if (c.loads != 0) { EXPECT_EQ(LineCount(fig), 2) << c.file; }
        EXPECT_TRUE(FigureFolders().empty()) << c.file;
    }

    // A work folder an interrupted run left behind starts empty: its stale drawing, which
    // would otherwise be taken for the archive's, is gone.
    {
        CQoFig fig{-1, DefaultFigServices()};
        char name[16];
        std::snprintf(name, sizeof name, "Fig%08x", static_cast<unsigned>(fig.GetFigID().dwLowDateTime));
        const std::string stale = dir + "/" + name + "/zip/";
        fs::create_directories(stale + "deeper");
        WriteText(stale + "zip.sfc", "not a drawing");
        WriteText(stale + "deeper/x", "x");
        EXPECT_EQ(SavrelSfzConverter().DoLoad((dir + "/zip.sfz").c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
        EXPECT_EQ(LineCount(fig), 2);
        EXPECT_TRUE(FigureFolders().empty());
    }

    // By content: an archive holding a drawing of the converter's kind, nothing else.
    EXPECT_EQ(SavrelSfzConverter().IsLoadEnable((dir + "/zip.sfz").c_str(), 1), 1);
    EXPECT_EQ(SavrelP2zConverter().IsLoadEnable((dir + "/zip.sfz").c_str(), 1), 0);
    EXPECT_EQ(SavrelSfzConverter().IsLoadEnable((dir + "/plan.sfc").c_str(), 1), 0);
    EXPECT_EQ(SavrelSfcConverter().IsLoadEnable((dir + "/zip.sfz").c_str(), 1), 0);
    fs::copy_file(dir + "/zip.sfz", dir + "/zip.bin");
    EXPECT_EQ(qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, (dir + "/zip.bin").c_str()),
              &SavrelSfzConverter());

    // A damaged archive: the load fails with its message and leaves nothing.
    const std::string bytes = ReadFile(dir + "/zip.sfz");
    WriteText(dir + "/cut.sfz", bytes.substr(0, bytes.size() - 10));
    WriteText(dir + "/crc.sfz", Damaged(bytes));
    for (const auto& [file, message] : {std::pair{"cut.sfz", "解凍処理に異常が発生しました。"},
                                        std::pair{"crc.sfz", "図面ファイルの解凍に失敗しました。"}}) {
        CQoFig fig{-1, DefaultFigServices()};
        SyncLog sync;
        EXPECT_EQ(SavrelSfzConverter().DoLoad((dir + "/" + file).c_str(), &fig, &sync, CQoConverter::LoadNormal), 0);
        ASSERT_FALSE(sync.logs.empty()) << file;
        EXPECT_EQ(sync.logs[0], std::make_pair(1, std::string(message))) << file;
        EXPECT_TRUE(FigureFolders().empty()) << file;
    }

    // A damaged entry behind the drawing: the damage is logged, and the drawing, unpacked
    // whole under the archive's title, still loads.
    fs::create_directories(dir + "/late");
    fs::copy_file(dir + "/plan.sfc", dir + "/late/late.sfc");
    WriteText(dir + "/late/note.txt", std::string(200, 'n') + "an image that follows the drawing");
    ASSERT_EQ(Shell("cd " + dir + "/late && zip -q ../late.sfz late.sfc note.txt"), 0);
    WriteText(dir + "/late.sfz", Damaged(ReadFile(dir + "/late.sfz")));
    {
        CQoFig fig{-1, DefaultFigServices()};
        SyncLog sync;
        EXPECT_EQ(SavrelSfzConverter().DoLoad((dir + "/late.sfz").c_str(), &fig, &sync, CQoConverter::LoadNormal), 1);
        EXPECT_EQ(LineCount(fig), 2);
        ASSERT_FALSE(sync.logs.empty());
        EXPECT_EQ(sync.logs[0], std::make_pair(1, std::string("図面ファイルの解凍に失敗しました。")));
        EXPECT_TRUE(FigureFolders().empty());
    }
    qoSetTempPath(nullptr);
}

}  // namespace
