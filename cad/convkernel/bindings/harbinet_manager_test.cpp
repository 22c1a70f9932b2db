/*
 * Drives the client against a fake service library and judges it by three things: the returned
 * numbers, the requests the fake logged and the texts shown to the user. HarbinetTest lays out the
 * registry file, the install folder and a construction project. UploadTest goes on to choose a
 * project and prepare the answers for a whole upload. Answers have to be set before the call that
 * uses them, and the log is read afterwards. An answer name ending in ".1" or ".2" serves that one
 * call of the entry, while a bare name serves calls without a numbered answer.
 */
#include "cad/convkernel/bindings/harbinet_manager.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/testdata/bindings_testing.h"
#include "platform/files/user_folders.h"
#include "platform/win/registry/registry.h"

namespace {

using bindings_testing::BindingsTest;
using bindings_testing::Fake;
namespace registry = platform::win::registry;

constexpr char kOk[] = R"({"ErrorType":0,"ErrorMessage":""})";
// The selection window answers with this bare object, whereas the KojiInfo entry wraps the same
// object in an "Item" member beside ErrorType and ErrorMessage.
constexpr char kProject[] = R"({"Id":"表-1","Name":"県道","IsMember":true,"InTrashBox":false,"ProgressState":0})";

class HarbinetTest : public BindingsTest {
protected:
    // The data bank's registry key (HKEY_LOCAL_MACHINE is read-only: its file is written
    // as an installer would leave it).
    void Register(const std::string& installPath, const std::string& version) {
        const std::string file = platform::text::ToUtf8(platform::files::UserConfigFolder());
        std::filesystem::create_directories(file);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the rename. The rename then replaces an earlier registry file in one
        // step, which lets a test register several times.
        std::ofstream(file + "hklm.tmp") << "#corlatt-registry 1\n[SOFTWARE\\corlatt\\ZuHarbinetManager]\n"
                                         << "s:InstallPath=" << installPath << "\ns:Version=" << version << "\n";
        std::filesystem::rename(file + "hklm.tmp", file + "registry-hklm.txt");
    }
    // Makes the state in which each operation can succeed: a registered version 2.3, the lowest
    // accepted one, the library in its assembly folder and a current project. DataDir and DataFile
    // together name data/P001.KOJ, from which the project folder data/P001 follows.
    Fake InstallHarbinet() {
        Register(root_ + "harbinet/", "2.3");
        Install("Common Files/Bin/", "Tollary");
        std::filesystem::create_directories(folder_.path() + "/data");
        std::ofstream(folder_.path() + "/data/P001.KOJ") << "project";
        registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataDir", folder_.path() + "/data");
        registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataFile", "P001.KOJ");
        const Fake bank = Install("harbinet/ZuHarbinetAssembly/", "Zu.Harbinet.Manager.Library.Native");
        std::ofstream(root_ + "harbinet/ZuHarbinetManagerWindowsService.exe") << "";
        return bank;
    }
    // Asks for the instance on each use, so no reference is held across ZuCvUnloadBindings.
    CZuHarbinetManager& Client() { return *CZuHarbinetManager::GetInstance(); }
};

TEST_F(HarbinetTest, NotInstalledNothingLoadsAndEveryOperationFails) {
    DebugCapture capture;
    EXPECT_EQ(Client().IsInstallZuHarbinet(), 0);
    EXPECT_EQ(Client().IsLoadSuccess(), 0);
    EXPECT_EQ(Client().ShowSelectKojiWindow(), 0);
    EXPECT_EQ(Client().SaveKojiID(), 0);
    EXPECT_EQ(Client().LoadKojiID(), 0);
    EXPECT_EQ(Client().UploadFiles((folder_.path() + "/").c_str()), 0);
    // The missing entry point is reported to the debug output only. The user sees no text, as the
    // last check of this test shows.
    EXPECT_NE(capture.text.find("CZuHarbinetManager::ShowSelectKojiWindow()でShowSelectKojiWindowProcがNULL"),
              std::string::npos);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(HarbinetTest, TheInstalledVersionMustBeAtLeast23) {
    std::filesystem::create_directories(root_ + "harbinet");
    // The rows pin down a comparison by decimal value. "2.29" is less than 2.3 although 29 is more
    // than 3, and "10" passes although it sorts before "2.3" as text. A version that is no number,
    // or is empty, counts as too old.
    struct Case {
        const char* version;
        int valid;
    } cases[] = {{"2.3", 1}, {"2.29", 0}, {"10", 1}, {"abc", 0}, {"", 0}};
    for (const Case& c : cases) {
        // The registry changes between the rows, so IsValidVersion has to read it anew on each
        // call; a result remembered from "2.3" would fail at "2.29".
        Register(root_ + "harbinet/", c.version);
        EXPECT_EQ(Client().IsValidVersion(), c.valid) << c.version;
    }
}

TEST_F(HarbinetTest, AChosenProjectIsKeptAndItsRequestsAreExact) {
    const Fake bank = InstallHarbinet();
    EXPECT_EQ(Client().IsInstallZuHarbinet(), 1);
    EXPECT_EQ(Client().IsLoadSuccess(), 1);
    EXPECT_EQ(Client().RunZuDbService(), 1);
    EXPECT_EQ(Client().ShowLoginWindow(), 1);
    EXPECT_EQ(Client().IsLogin(), 1);

    // Three calls in a row get these answers: a project, a null in mixed case, which ParseJson
    // itself would refuse, and an object whose Id is a number. The last two must answer 0 without
    // touching the project chosen by the first.
    bank.Set("ShowSelectKojiWindow.1", kProject);
    bank.Set("ShowSelectKojiWindow.2", "NuLl");
    bank.Set("ShowSelectKojiWindow.3", R"({"Id":5,"Name":"","IsMember":true,"InTrashBox":false,"ProgressState":0})");
    ASSERT_EQ(Client().ShowSelectKojiWindow(), 1);
    EXPECT_STREQ(Client().GetKojiID(), "表-1");
    EXPECT_EQ(Client().ShowSelectKojiWindow(), 0);
    EXPECT_STREQ(Client().GetKojiID(), "表-1");  // kept
    EXPECT_EQ(Client().ShowSelectKojiWindow(), 0);  // an identifier that is no text
    EXPECT_STREQ(Client().GetKojiID(), "表-1");

    // ErrorType 0.7 counts as 0; a null name reads empty; a progress of 0.7 is 0, of 1.5 not.
    const std::string info = R"({"ErrorType":0.7,"ErrorMessage":"","Item":{"Id":"表-1","Name":null,"IsMember":true,)"
                             R"("InTrashBox":false,"ProgressState":)";
    // The text in info stops right after the progress key, so each use appends the number and the
    // two braces that close Item and the answer.
    bank.Set("KojiInfo", info + "0.7}}");
    EXPECT_STREQ(Client().GetActiveKojiName(), "");
    EXPECT_EQ(Client().CanUploadKoji(), 1);
    bank.Set("KojiInfo", info + "1.5}}");
    EXPECT_EQ(Client().CanUploadKoji(), 0);
    // A member of the wrong kind ends the operation with 0 rather than leaving it.
    bank.Set("KojiInfo", R"({"ErrorType":"0","ErrorMessage":""})");
    EXPECT_EQ(Client().CanUploadKoji(), 0);
    bank.Set("GetUserInfo", R"({"ErrorType":3,"ErrorMessage":"ログインしてください"})");
    EXPECT_EQ(Client().CheckUserInfo(), 0);
    // The failed check also takes back the login state that ShowLoginWindow had set.
    EXPECT_EQ(Client().IsLogin(), 0);

    const std::string log = bank.Log();
    // The members are ordered by the bytes of their CP932 keys, which puts 管 before 工; ordering by
    // Unicode would not. SelectKojiId is empty because no project was chosen before the first
    // call; later calls send the kept identifier.
    const std::string request =
        "ShowSelectKojiWindow {\"KojiInfoDTO\":{\"管理用コメント\":\"管理用メモ\",\"工事開始日\":\"2023-4-1\","
        "\"工事終了日\":\"2024-3-29\",\"工事名\":\"県道改良工事 第2工区\",\"施工箇所\":\"北区\","
        "\"受注者名\":\"請負建設\",\"路線・河川名\":\"県道1号\"},\"OwnerWindowHandle\":{\"value\":0},"
        "\"SelectKojiId\":\"\"}\n";
    EXPECT_EQ(log.substr(log.find("ShowSelectKojiWindow"), request.size()), request);
    EXPECT_NE(log.find("\"SelectKojiId\":\"表-1\"}\n"), std::string::npos);
    EXPECT_NE(log.find("KojiInfo \"表-1\"\n"), std::string::npos);
    EXPECT_NE(log.find("RunServiceFromServiceExe 30000\nShowLoginWindow 0\n"), std::string::npos);
    // Only the answer with a nonzero ErrorType and a message reaches the user. The null, the
    // numeric Id and the textual ErrorType all fail silently.
    EXPECT_EQ(Texts(), std::vector<std::string>{"ログインしてください"});
}

TEST_F(HarbinetTest, TheProjectIdFileIsWrittenAndReadBack) {
    const Fake bank = InstallHarbinet();
    EXPECT_EQ(Client().SaveKojiID(), 0);  // no project yet: nothing written
    const std::string file = folder_.path() + "/data/P001/ZuCloud/ZuCloudKojiInfo.xml";
    EXPECT_FALSE(std::filesystem::exists(file));
    bank.Set("ShowSelectKojiWindow", kProject);
    ASSERT_EQ(Client().ShowSelectKojiWindow(), 1);
    ASSERT_EQ(Client().SaveKojiID(), 1);
    const std::string xml = convkernel_testing::ReadBytes(file);
    EXPECT_NE(xml.find(platform::text::ToUtf8("<工事情報>")), std::string::npos) << xml;
    EXPECT_NE(xml.find(platform::text::ToUtf8("<HarbinetKojiID>表-1</HarbinetKojiID>")), std::string::npos) << xml;

    // Unloading comes before the reading back, so that the identifier is taken from the file and
    // not from the client that chose it. The library has to be installed again, while the registry
    // entries stay. The file supplies the identifier, and KojiInfo must then answer for it.
    ZuCvUnloadBindings();
    const Fake again = Install("harbinet/ZuHarbinetAssembly/", "Zu.Harbinet.Manager.Library.Native");
    again.Set("KojiInfo", std::string(R"({"ErrorType":0,"ErrorMessage":"","Item":)") + kProject + "}");
    EXPECT_EQ(Client().LoadKojiID(), 1);
    EXPECT_STREQ(Client().GetKojiID(), "表-1");
}

class UploadTest : public HarbinetTest {
protected:
    // The project is chosen first and the fake reset after it, so the log begins with the first
    // request of the upload. The answers form a chain: the Id "top" becomes the parent of "grp",
    // and "grp" that of "day", which receives the files.
    UploadTest() : bank_(InstallHarbinet()) {
        bank_.Set("ShowSelectKojiWindow", kProject);
        // A fatal ASSERT cannot be used in a constructor, since it returns from the function,
        // hence EXPECT.
        EXPECT_EQ(Client().ShowSelectKojiWindow(), 1);
        bank_.Reset();
        bank_.Set("KojiDirectory", R"({"ErrorType":0,"ErrorMessage":"","Item":{"Id":"top"}})");
        bank_.Set("CreateIfNotExist.1", R"({"ErrorType":0,"ErrorMessage":"","Item":{"Id":"grp"}})");
        bank_.Set("CreateIfNotExist.2", R"({"ErrorType":0,"ErrorMessage":"","Item":{"Id":"day"}})");
        bank_.Set("Files", R"({"ErrorType":0,"ErrorMessage":"","Item":{"Items":[{"Name":"x.pdf"}]}})");
        bank_.Set("UploadFile", kOk);
        bank_.Set("UploadFileAndThumbnail", kOk);
        std::filesystem::create_directories(local_ + "sub");
        for (const char* name : {"A.JPG", "b.txt", "c.txt"}) std::ofstream(local_ + name) << name;
    }
    // The JSON text of a path ("/" is written escaped).
    static std::string JsonPath(const std::string& path) {
        std::string out;
        for (char c : path) out += c == '/' ? std::string("\\/") : std::string(1, c);
        return out;
    }
    // Builds one expected log line. The thumbnail members can simply be appended, because their
    // lower-case "on" sorts after the capital P of ParentId.
    std::string Upload(const char* entry, const char* name, const char* thumbnails) const {
        return std::string(entry) + " {\"FileMove\":true,\"FilePath\":\"" + JsonPath(local_ + name) +
               "\",\"FileType\":1,\"GroupName\":\"Quennet\",\"Info\":null,\"OnFinished\":{\"value\":0},"
               "\"OnProgress\":{\"value\":0},\"ParentId\":\"day\"" +
               thumbnails + "}\n";
    }
    const std::string local_ = folder_.path() + "/upload/";
    Fake bank_;
};

TEST_F(UploadTest, FilesGoBelowTheDateFolderPicturesWithThumbnails) {
    ASSERT_EQ(Client().UploadFiles(local_.c_str()), 1);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char date[64];
    std::snprintf(date, sizeof date, "%d年%02d月%02d日", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    // The exact log fixes the order of the steps: project folder, group folder, date folder,
    // listing, then the files. The count 2147483647 is the largest 32-bit integer, so one request
    // covers the whole listing. Month and day are filled to two digits, as in 2024年03月05日.
    const std::string expected =
        "KojiDirectory {\"DirectoryType\":10,\"Id\":\"表-1\"}\n"
        "CreateIfNotExist {\"DirectoryType\":1,\"Name\":\"クエネット [Quennet]\",\"ParentId\":\"top\"}\n"
        "CreateIfNotExist {\"DirectoryType\":1,\"Name\":\"" +
        std::string(date) +
        "\",\"ParentId\":\"grp\"}\n"
        "Files {\"Count\":2147483647,\"Index\":0,\"ParentID\":\"day\",\"UploadedOnly\":false}\n" +
        Upload("UploadFileAndThumbnail", "A.JPG",
               ",\"onThumbnailFinished\":{\"value\":0},\"onThumbnailProgress\":{\"value\":0}") +
        Upload("UploadFile", "b.txt", "") + Upload("UploadFile", "c.txt", "");
    EXPECT_EQ(bank_.Log(), expected);
    EXPECT_EQ(Texts(), std::vector<std::string>{ZuCvString(16693)});
}

TEST_F(UploadTest, TheFirstRefusalStopsTheUpload) {
    // The two upload entries are counted apart, so ".1" is the first plain upload, b.txt, and not
    // A.JPG, which went out with a thumbnail before it.
    bank_.Set("UploadFile.1", R"({"ErrorType":5,"ErrorMessage":"容量が足りません"})");
    EXPECT_EQ(Client().UploadFiles(local_.c_str()), 0);
    const std::string log = bank_.Log();
    EXPECT_NE(log.find("A.JPG"), std::string::npos);
    EXPECT_NE(log.find("b.txt"), std::string::npos);
    EXPECT_EQ(log.find("c.txt"), std::string::npos);
    EXPECT_EQ(Texts(), std::vector<std::string>{"容量が足りません"});
}

TEST_F(UploadTest, ClashingNamesAreListedAndNothingIsSent) {
    // The server's names differ from the local ones in case only, and both still clash. The
    // message lists the local spelling, A.JPG and c.txt.
    bank_.Set("Files", R"({"ErrorType":0,"ErrorMessage":"","Item":{"Items":[{"Name":"a.jpg"},{"Name":"C.TXT"}]}})");
    EXPECT_EQ(Client().UploadFiles(local_.c_str()), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string(ZuCvString(16711)) + "\r\n・A.JPG\r\n・c.txt"});
    // The searched text is also the start of "UploadFileAndThumbnail", so this rules out both
    // kinds of upload.
    EXPECT_EQ(bank_.Log().find("UploadFile"), std::string::npos);

    // A list entry without a name: not readable, nothing sent.
    bank_.Set("Files", R"({"ErrorType":0,"ErrorMessage":"","Item":{"Items":[{"Name":"x"},{"Size":1}]}})");
    EXPECT_EQ(Client().UploadFiles(local_.c_str()), 0);
    // A file list of the wrong kind.
    bank_.Set("Files", R"({"ErrorType":0,"ErrorMessage":"","Item":{"Items":[{"Name":7}]}})");
    EXPECT_EQ(Client().UploadFiles(local_.c_str()), 0);
    EXPECT_EQ(bank_.Log().find("UploadFile"), std::string::npos);
}

// The folder is read before the server is asked, so an empty or absent one ends with 0, no request
// and no text. When the project folder is refused, the server's message comes first and the
// client's own text second.
TEST_F(UploadTest, AFolderWithoutFilesSendsNoRequest) {
    EXPECT_EQ(Client().UploadFiles((local_ + "sub/").c_str()), 0);
    EXPECT_EQ(Client().UploadFiles((local_ + "missing/").c_str()), 0);
    EXPECT_EQ(bank_.Log(), "");
    bank_.Set("KojiDirectory", R"({"ErrorType":2,"ErrorMessage":"工事がありません"})");
    EXPECT_EQ(Client().UploadFiles(local_.c_str()), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"工事がありません", ZuCvString(16697)}));
}

}  // namespace
