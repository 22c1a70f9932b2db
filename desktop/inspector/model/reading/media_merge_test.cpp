#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/reading/media_merger.h"
#include "desktop/inspector/model/reading/media_read_controller.h"
#include "desktop/inspector/model/reading/photo_xml_document.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";

// The file with its folders (the test folders are ASCII: CP932 and disk paths agree).
void Put(const std::string& Path, const std::string& Bytes = "x") {
    fs::create_directories(fs::path(Path).parent_path());
    WriteTestFile(Path, Bytes);
}

// A file of that size that takes no room on the disk.
void MakeSparseFile(const std::string& Path, std::uintmax_t Size) {
    Put(Path, "");
    fs::resize_file(Path, Size);
}

std::string IndexXml(int Number, int Count, const std::string& Project, bool WithCount = true) {
    return std::string(kDeclaration) + "<!DOCTYPE constdata SYSTEM \"INDE_C05.DTD\">\r\n" +
           "<constdata DTD_version=\"05\">\r\n<!-- 工事管理ファイル -->\r\n<基礎情報>\r\n"
           "<メディア番号>" +
           std::to_string(Number) + "</メディア番号>\r\n" +
           (WithCount ? "<メディア総枚数>" + std::to_string(Count) + "</メディア総枚数>\r\n" : "") +
           "<適用要領基準>土木200404-01</適用要領基準>\r\n</基礎情報>\r\n"
           "<工事件名等><発注年度>2024</発注年度><工事件名>" +
           Project + "</工事件名></工事件名等>\r\n</constdata>\r\n";
}

// The media numbers of the photo entries, in the layout without root attributes
// (Version 1) or with one (Version 2, the number inside "写真ファイル情報").
std::string PhotoXml(int Version, const std::vector<std::string>& Numbers) {
    std::string xml = std::string(kDeclaration) +
                      "<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n" +
                      (Version == 2 ? "<photodata DTD_version=\"05\">" : "<photodata>") +
                      "<基礎情報><写真フォルダ名>PHOTO/PIC</写真フォルダ名></基礎情報>";
    int serial = 1;
    for (const std::string& n : Numbers) {
        const std::string number = "<メディア番号>" + n + "</メディア番号>";
        const std::string file = "<写真ファイル名>P" +
                                 std::to_string(1000000 + serial++).substr(1) +
                                 ".JPG</写真ファイル名>";
        xml += Version == 2 ? "<写真情報><写真ファイル情報>" + number + file +
                                  "</写真ファイル情報></写真情報>"
                            : "<写真情報>" + number + file + "</写真情報>";
    }
    return xml + "</photodata>\r\n";
}

struct Medium {
    std::string path;  // with trailing separator
};

// A medium of the deliverable "Project": its index, its photo index and some files.
Medium MakeMedium(const std::string& Root, const std::string& Name, int Number, int Count,
                  int PhotoVersion, const std::string& Project = "試験工事 表ソ能") {
    const std::string folder = Root + "/" + Name + "/";
    Put(folder + "INDEX_C.XML", IndexXml(Number, Count, Project));
    const std::string n = std::to_string(Number);
    Put(folder + "PHOTO/PHOTO.XML", PhotoXml(PhotoVersion, {n, "0", "", "abc", n}));
    Put(folder + "PHOTO/PIC/P" + n + ".JPG", "photo of medium " + n);
    Put(folder + "DRAWINGS/D" + n + "0001.P21", std::string(3000, 'd'));
    return {folder};
}

// Runs xmllint on a file and gives its output (CP932, without the final line end).
std::string Xmllint(const std::string& Arguments, const std::string& File) {
    const std::string command =
        platform::text::ToUtf8("xmllint " + Arguments + " '" + File + "' 2>&1");
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return platform::text::Utf8ToCp932(out);
}

// The copy window of the merge as its calls leave it: open or not, shown or hidden, and
// the position and maximum of its per-file and per-medium bars (a bar stops at its
// maximum). The folder dialog answers from Folders: a folder the dialog does not accept
// cannot be confirmed (OK stays in the dialog) and the next one is taken; an empty
// entry cancels.
class RecordedCopyWindow : public TMergeProgress {
public:
    void BeginCopy(const std::string&, int Files) override {
        ++begun;
        open = shown = true;
        files = {0, Files};
    }
    void StepCopy(const std::string&, int Delta) override { Step(files, Delta); }
    void SetCopyMax(int Files) override { files = {0, Files}; }
    void BeginDisks(int Media) override { media = {1, Media}; }
    void ShowDiskProgress(const std::string&, int Delta) override { Step(media, Delta); }
    void ShowCopy() override { shown = true; }
    void HideCopy() override { shown = false; }
    void EndCopy() override {
        Step(files, 1);
        open = shown = false;
    }
    bool SelectMediumFolder(std::string& Folder,
                            const std::function<bool(const std::string&)>& Accept) override {
        ++dialogs;
        while (!folders.empty()) {
            const std::string folder = folders.front();
            folders.pop_front();
            if (folder.empty()) return false;
            if (Accept(folder)) {
                Folder = folder;
                return true;
            }
        }
        return false;
    }

    std::string State() const {
        if (!open) return "none";
        auto bar = [](const Bar& b) { return std::to_string(b.position) + "/" + std::to_string(b.max); };
        return std::string(shown ? "shown" : "hidden") + " files " + bar(files) + " media " + bar(media);
    }

    std::deque<std::string> folders;
    int dialogs = 0;  // folder dialogs opened
    int begun = 0;    // windows opened

private:
    struct Bar {
        int position = 0;
        int max = 0;
    };
    static void Step(Bar& B, int Delta) { B.position = std::min(B.position + Delta, B.max); }

    bool open = false;
    bool shown = false;
    Bar files, media;
};

// The user of the merge: each medium prompt is answered from Prompts (OK, Cancel, or
// Retry for the folder dialog, answered by Choose or CancelFolder), the cancel question
// from Confirms; every other box with OK. Every text shown is kept, and at each prompt
// the state of the copy window.
class ScriptedMerge : public TMediaReadController {
public:
    ScriptedMerge() {
        Progress = &window;
        previous_ = ui::SetMessageHandler([this](const ui::Message& m) {
            shown.push_back(m.text);
            if (m.text.find("枚目のメディアを挿入して下さい。") != std::string::npos) {
                EXPECT_EQ(m.CaptionOf(ui::kRetry), "フォルダ選択");
                EXPECT_EQ(m.buttons, unsigned{ui::kOk | ui::kCancel | ui::kRetry});
                windows.push_back(window.State());
                if (onPrompt) onPrompt();
                return Next(prompts, ui::kResultCancel);
            }
            if (m.text.find("データの読み込みを中止します。") != std::string::npos) {
                return Next(confirms, ui::kResultYes);
            }
            return static_cast<int>(ui::kResultOk);
        });
    }
    ~ScriptedMerge() { ui::SetMessageHandler(previous_); }

    // Chooses the folder in the folder dialog.
    void Choose(const std::string& Folder) {
        prompts.push_back(ui::kResultRetry);
        window.folders.push_back(Folder);
    }
    void CancelFolder() {
        prompts.push_back(ui::kResultRetry);
        window.folders.push_back("");
    }

    std::deque<int> prompts;
    std::deque<int> confirms;
    RecordedCopyWindow window;
    std::vector<std::string> shown;
    std::vector<std::string> windows;
    std::function<void()> onPrompt;  // called as each medium prompt is shown

private:
    static int Next(std::deque<int>& Queue, int Default) {
        if (Queue.empty()) return Default;
        const int answer = Queue.front();
        Queue.pop_front();
        return answer;
    }
    ui::MessageHandler previous_;
};

const char kAsk2[] = "2枚目のメディアを挿入して下さい。";
const char kAsk3[] = "3枚目のメディアを挿入して下さい。";
const char kDone[] = "結合が終了しました。";
const char kMerged[] = "すでに結合されたメディアです。";
const char kOther[] = "異なる成果品は選択できません。";

class MediaMerge : public ::testing::Test {
protected:
    platform::files::TestFolder root{"merge"};
    std::string dest = root.path() + "/merged/";
};

class MergeOfThreeMedia : public MediaMerge, public ::testing::WithParamInterface<int> {};

TEST_P(MergeOfThreeMedia, InsertedOneThreeTwoEndsAsOneMedium) {
    const int layout = GetParam();
    Medium m1 = MakeMedium(root.path(), "m1", 1, 3, layout);
    Medium m2 = MakeMedium(root.path(), "m2", 2, 3, layout);
    Medium m3 = MakeMedium(root.path(), "m3", 3, 3, layout);
    // One file on media 1 and 2, an empty folder on medium 3.
    Put(m1.path + "OTHRS/SHARED.TXT", "from medium 1, longer");
    Put(m2.path + "OTHRS/SHARED.TXT", "from medium 2");
    fs::create_directories(m3.path + "OTHRS/EMPTY");

    ScriptedMerge merge;
    merge.Choose(m3.path);
    merge.Choose(m2.path);
    ASSERT_TRUE(merge.Merge(m1.path, dest));
    EXPECT_EQ(merge.shown, (std::vector<std::string>{kAsk2, kAsk2, kDone}));
    EXPECT_EQ(merge.MergedMediaNumbers.GetCount(), 0);

    // Every file of every medium, the later medium's copy where two hold one.
    for (const char* file : {"PHOTO/PIC/P1.JPG", "PHOTO/PIC/P2.JPG", "PHOTO/PIC/P3.JPG",
                             "DRAWINGS/D10001.P21", "DRAWINGS/D30001.P21"}) {
        EXPECT_TRUE(FileExistsEx(dest + file)) << file;
    }
    EXPECT_EQ(ReadTestFile(dest + "OTHRS/SHARED.TXT"), "from medium 2");
    EXPECT_TRUE(DirectoryExistsEx(dest + "OTHRS/EMPTY"));

    // The merged index says medium 1 of 1, kept well-formed, with its DTD and Shift_JIS.
    const std::string index = dest + "INDEX_C.XML";
    const std::string path = "string(/constdata/基礎情報/";
    EXPECT_EQ(Xmllint("--xpath '" + path + "メディア番号)'", index), "1");
    EXPECT_EQ(Xmllint("--xpath '" + path + "メディア総枚数)'", index), "1");
    EXPECT_EQ(Xmllint("--xpath 'string(//工事件名)'", index), "試験工事 表ソ能");
    const std::string bytes = ReadTestFile(index);
    EXPECT_EQ(
        bytes.rfind(std::string(kDeclaration) + "<!DOCTYPE constdata SYSTEM \"INDE_C05.DTD\">", 0),
        0u);
    EXPECT_NE(bytes.find("試験工事 表ソ能"), std::string::npos);  // CP932 bytes
    int indexFiles = 0;
    for (const auto& entry : fs::directory_iterator(dest)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        indexFiles += name == "INDEX_C.XML";
    }
    EXPECT_EQ(indexFiles, 1);

    // Every positive media number of the photo index is 1; others stay.
    const std::string photo = dest + "PHOTO/PHOTO.XML";
    const std::string entry =
        layout == 2 ? "//写真情報/写真ファイル情報/メディア番号" : "//写真情報/メディア番号";
    EXPECT_EQ(Xmllint("--xpath 'count(" + entry + "[.=\"1\"])'", photo), "2");
    EXPECT_EQ(Xmllint("--xpath 'string((" + entry + ")[2])'", photo), "0");
    EXPECT_EQ(Xmllint("--xpath 'string((" + entry + ")[3])'", photo), "");
    EXPECT_EQ(Xmllint("--xpath 'string((" + entry + ")[4])'", photo), "abc");
    EXPECT_EQ(Xmllint("--noout", photo), "");

    // The copy window, hidden at each prompt: the first medium's five files (index,
    // photo index, photo, drawing and the shared file) as medium 1 of 3, then the
    // third's four as medium 2; closed at the end.
    EXPECT_EQ(merge.windows, (std::vector<std::string>{"hidden files 5/5 media 1/3", "hidden files 4/4 media 2/3"}));
    EXPECT_EQ(merge.window.State(), "none");
}

INSTANTIATE_TEST_SUITE_P(PhotoLayouts, MergeOfThreeMedia, ::testing::Values(1, 2));

TEST_F(MediaMerge, RefusedMediaAreToldAndTheSameMediumIsAskedForAgain) {
    Medium m1 = MakeMedium(root.path(), "m1", 1, 3, 1);
    Medium m2 = MakeMedium(root.path(), "m2", 2, 3, 1);
    Medium m3 = MakeMedium(root.path(), "m3", 3, 3, 1);
    Medium again = MakeMedium(root.path(), "again", 1, 3, 1);
    Medium other = MakeMedium(root.path(), "other", 2, 3, 1, "別の工事");
    Medium large = MakeMedium(root.path(), "large", 3, 3, 1);
    // Far more than the disk holds.
    MakeSparseFile(large.path + "BIG/HUGE.DAT", std::uintmax_t{1} << 42);

    ScriptedMerge merge;
    merge.Choose(again.path);
    merge.Choose(other.path);
    merge.CancelFolder();
    merge.Choose(m2.path);
    merge.Choose(large.path);
    merge.Choose(m3.path);
    ASSERT_TRUE(merge.Merge(m1.path, dest));
    const std::string space = ExtractDriveRoot(dest) +
                              " ドライブの空き領域が不足しています。\r\n\r\n"
                              "いくつかのファイルを削除して空き領域を増やしてください。";
    EXPECT_EQ(merge.shown, (std::vector<std::string>{kAsk2, kMerged, kAsk2, kOther, kAsk2, kAsk2,
                                                     kAsk3, space, kAsk3, kDone}));
    EXPECT_FALSE(FileExistsEx(dest + "BIG/HUGE.DAT"));
    EXPECT_EQ(merge.SourcePath, m3.path);
}

TEST_F(MediaMerge, TheFolderDialogConfirmsOnlyAFolderWithAnIndex) {
    Medium m1 = MakeMedium(root.path(), "m1", 1, 2, 1);
    Medium m2 = MakeMedium(root.path(), "m2", 2, 2, 1);
    const std::string plain = root.path() + "/plain/";
    fs::create_directories(plain);
    ScriptedMerge merge;
    // OK on a folder without an index stays in the dialog; the next folder is taken.
    merge.prompts.push_back(ui::kResultRetry);
    merge.window.folders = {plain, m2.path};
    ASSERT_TRUE(merge.Merge(m1.path, dest));
    EXPECT_EQ(merge.shown, (std::vector<std::string>{kAsk2, kDone}));
    EXPECT_TRUE(merge.window.folders.empty());
    EXPECT_EQ(merge.window.dialogs, 1);
    EXPECT_EQ(merge.SourcePath, m2.path);
}

// The index kept for the comparison is the merge's own: another merge meanwhile (a
// second program window) neither disturbs it nor leaves its own behind.
TEST_F(MediaMerge, TwoMergesAtOnceKeepTheirOwnIndex) {
    Medium a1 = MakeMedium(root.path(), "a1", 1, 2, 1, "工事A");
    Medium a2 = MakeMedium(root.path(), "a2", 2, 2, 1, "工事A");
    Medium b1 = MakeMedium(root.path(), "b1", 1, 2, 1, "工事B");
    Medium b2 = MakeMedium(root.path(), "b2", 2, 2, 1, "工事B");
    ScriptedMerge first;
    std::string kept;
    bool other = false;
    first.onPrompt = [&] {
        kept = first.GetSavedIndexPath();
        EXPECT_TRUE(FileExistsEx(kept));
        ScriptedMerge second;
        second.Choose(b2.path);
        other = second.Merge(b1.path, root.path() + "/mergedB/");
        EXPECT_NE(second.GetSavedIndexPath(), kept);
    };
    first.Choose(a2.path);
    ASSERT_TRUE(first.Merge(a1.path, dest));
    EXPECT_TRUE(other);
    EXPECT_EQ(first.shown, (std::vector<std::string>{kAsk2, kDone}));
    EXPECT_FALSE(FileExistsEx(kept));
    EXPECT_EQ(first.GetSavedIndexPath(), "");
}

TEST_F(MediaMerge, AConfirmedCancelDeletesTheDestination) {
    Medium m1 = MakeMedium(root.path(), "m1", 1, 2, 1);
    ScriptedMerge merge;
    // Cancel, "No" to the question, then Cancel and "Yes".
    merge.prompts = {ui::kResultCancel, ui::kResultCancel};
    merge.confirms = {ui::kResultNo, ui::kResultYes};
    EXPECT_FALSE(merge.Merge(m1.path, dest));
    const std::string question = "データの読み込みを中止します。\r\n\r\nよろしいですか？";
    EXPECT_EQ(merge.shown, (std::vector<std::string>{kAsk2, question, kAsk2, question}));
    EXPECT_FALSE(DirectoryExistsEx(dest));
    EXPECT_TRUE(merge.SourcePath.empty());
    EXPECT_TRUE(merge.MergePath.empty());
    EXPECT_EQ(merge.MergedMediaNumbers.GetCount(), 0);
    EXPECT_EQ(merge.windows.size(), 2u);
    EXPECT_EQ(merge.window.State(), "none");
}

TEST_F(MediaMerge, ABrokenFirstIndexOrNoRoomEndsBeforeCopying) {
    const std::string broken =
        "INDEX_C.XML または INDEX_EC.XML に異常があるため、\r\n結合することができませんでした。";
    struct Row {
        const char* name;
        std::string index;  // empty: no index file
    };
    const Row rows[] = {
        {"nocount", IndexXml(1, 0, "x", false)}, {"zero", IndexXml(0, 2, "x")},
        {"nototal", IndexXml(1, 0, "x")},        {"noindex", ""},
        {"notxml", "<constdata><基礎情報>"},
    };
    for (const Row& row : rows) {
        const std::string folder = root.path() + "/" + row.name + "/";
        fs::create_directories(folder);
        if (!row.index.empty()) Put(folder + "index_c.xml", row.index);
        ScriptedMerge merge;
        EXPECT_FALSE(merge.Merge(folder, dest));
        EXPECT_EQ(merge.shown, std::vector<std::string>{broken}) << row.name;
        EXPECT_TRUE(merge.windows.empty());
        EXPECT_EQ(merge.window.begun, 0);
    }

    Medium large = MakeMedium(root.path(), "large", 1, 2, 1);
    MakeSparseFile(large.path + "BIG/HUGE.DAT", std::uintmax_t{1} << 42);
    ScriptedMerge merge;
    EXPECT_FALSE(merge.Merge(large.path, dest));
    EXPECT_EQ(merge.shown,
              std::vector<std::string>{ExtractDriveRoot(dest) +
                                       " ドライブの空き領域が不足しています。\r\n\r\n"
                                       "いくつかのファイルを削除して空き領域を増やすか、"
                                       "別のドライブを指定してから、やり直してください。"});
    EXPECT_FALSE(DirectoryExistsEx(dest));
}

TEST_F(MediaMerge, ACopyThatFailsEndsTheMergeInsteadOfReportingSuccess) {
    Medium m1 = MakeMedium(root.path(), "m1", 1, 1, 1);
    Put(m1.path + "OTHRS/SHARED.TXT", "x");
    // A folder where the file must go cannot be replaced.
    fs::create_directories(dest + "OTHRS/SHARED.TXT");
    ScriptedMerge merge;
    EXPECT_FALSE(merge.Merge(m1.path, dest));
    ASSERT_EQ(merge.shown.size(), 1u);
    EXPECT_EQ(merge.shown[0], "ファイルをコピーできませんでした。\r\n" + m1.path +
                                  "OTHRS/SHARED.TXT\r\n\r\nメディアの結合を中止します。");
    EXPECT_FALSE(DirectoryExistsEx(dest));
}

// Delivered UTF-8 files may hold characters that CP932 has none for. In a text the
// rewrite keeps them as character references; a name cannot hold one, so such a file is
// rewritten in UTF-8 with its names as they were: it loads, with media number 1 for every
// photo, and nothing needs telling.
TEST_F(MediaMerge, CharactersWithoutACp932FormStayInTheRewrittenFiles) {
    Medium m1 = MakeMedium(root.path(), "m1", 1, 1, 1);
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600 in UTF-8
    std::string index = platform::text::ToUtf8(IndexXml(1, 1, "試験工事"));
    index.replace(index.find("Shift_JIS"), 9, "UTF-8");
    index.replace(index.find(platform::text::ToUtf8("</工事件名>")), 0, smile);
    Put(m1.path + "INDEX_C.XML", index);
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        std::string photo = platform::text::ToUtf8(PhotoXml(version, {"2", "0", "3"}));
        photo.replace(photo.find("Shift_JIS"), 9, "UTF-8");
        const std::string odd = "<n" + smile + " a" + smile + "=\"v" + smile + "\">x" + smile + "</n" + smile + ">";
        photo.replace(photo.find("</photodata>"), 0, odd);
        Put(m1.path + "PHOTO/PHOTO.XML", photo);
        fs::remove_all(dest);

        ScriptedMerge merge;
        ASSERT_TRUE(merge.Merge(m1.path, dest));
        EXPECT_EQ(merge.shown, std::vector<std::string>{kDone});
        const std::string merged = ReadTestFile(dest + "INDEX_C.XML");
        EXPECT_NE(merged.find("<工事件名>試験工事&#x1F600;</工事件名>"), std::string::npos) << merged;
        EXPECT_EQ(Xmllint("--xpath 'string(/constdata/基礎情報/メディア番号)'", dest + "INDEX_C.XML"), "1");

        const std::string photos = dest + "PHOTO/PHOTO.XML";
        const std::string rewritten = ReadTestFile(photos);
        EXPECT_NE(rewritten.find("encoding=\"UTF-8\""), std::string::npos) << rewritten;
        EXPECT_NE(rewritten.find(odd), std::string::npos) << rewritten;
        TPhotoXMLDocument loaded;
        ASSERT_TRUE(loaded.LoadPhotoXML(photos));
        EXPECT_EQ(loaded.Version, version);
        EXPECT_EQ(Xmllint("--noout", photos), "");
        const std::string numbers = version == 1 ? "/photodata/写真情報/メディア番号"
                                                 : "/photodata/写真情報/写真ファイル情報/メディア番号";
        const std::string first = "(" + numbers + ")[1]", third = "(" + numbers + ")[3]";
        EXPECT_EQ(Xmllint("--xpath 'concat(" + first + ", \",\", (" + numbers + ")[2], \",\", " + third + ")'", photos),
                  "1,0,1");
    }
}

TEST_F(MediaMerge, IndexFileNameAndMediaFields) {
    Medium m1 = MakeMedium(root.path(), "m1", 2, 4, 1);
    TMediaReadController controller;
    controller.SourcePath = m1.path;
    EXPECT_TRUE(controller.HasIndexFile(m1.path));
    EXPECT_EQ(controller.GetIndexFileName(), "index_c.xml");
    EXPECT_EQ(controller.GetMediaNumber(), 2);
    EXPECT_EQ(controller.GetMediaCount(), 4);
    EXPECT_TRUE(controller.HasMediaFields());
    Put(m1.path + "INDEX_EC.XML", IndexXml(7, 9, "x", false));
    EXPECT_EQ(controller.GetIndexFileName(), "index_ec.xml");
    EXPECT_EQ(controller.GetMediaNumber(), 7);
    EXPECT_EQ(controller.GetMediaCount(), -1);
    EXPECT_FALSE(controller.HasMediaFields());
    controller.SourcePath = root.path() + "/none/";
    EXPECT_FALSE(controller.HasIndexFile(controller.SourcePath));
    EXPECT_EQ(controller.GetMediaNumber(), 0);
    EXPECT_EQ(controller.GetMediaCount(), 0);
}

// ---- The merger ----

TEST(MediaMerger, DestinationOfReplacesTheLeadingSourceIgnoringCase) {
    TMediaMerger merger;
    merger.SourceRoot = "E:\\";
    merger.DestinationRoot = "C:\\work\\";
    EXPECT_EQ(merger.DestinationOf("E:\\INDEX_C.XML"), "C:\\work\\INDEX_C.XML");
    merger.SourceRoot = "e:\\";
    EXPECT_EQ(merger.DestinationOf("E:\\INDEX_C.XML"), "C:\\work\\INDEX_C.XML");
    // Only the leading occurrence: a folder below may repeat the medium's path.
    merger.SourceRoot = "/m/";
    merger.DestinationRoot = "/d/";
    EXPECT_EQ(merger.DestinationOf("/m/a/m/b.txt"), "/d/a/m/b.txt");
    EXPECT_EQ(merger.DestinationOf("/other/m/b.txt"), "/other/m/b.txt");
    // Letter case is folded only on single-byte letters, never on a trail byte.
    merger.SourceRoot = "/表/";
    EXPECT_EQ(merger.DestinationOf("/表/x"), "/d/x");
    EXPECT_EQ(merger.DestinationOf("/\x95|/x"), "/\x95|/x");
    EXPECT_TRUE(merger.IsDestination("/d/"));
    EXPECT_FALSE(merger.IsDestination("/D/"));
}

TEST(MediaMerger, ListsSizesAndCopiesTheTree) {
    platform::files::TestFolder root("merger");
    const std::string source = root.path() + "/src/";
    Put(source + "A.TXT", std::string(100, 'a'));
    Put(source + "SUB/表ソ.TXT", std::string(20, 'b'));  // CP932 name
    Put(source + "SUB/DEEP/C.TXT", std::string(3, 'c'));
    fs::create_directories(source + "EMPTY");
    // The destination inside the source is never entered.
    const std::string dest = source + "OUT/";
    Put(dest + "OLD.TXT", "old");

    TMediaMerger merger;
    merger.SetSource(source);
    EXPECT_EQ(merger.FileCount(), 4);
    EXPECT_DOUBLE_EQ(merger.TotalSize(), 126);
    std::vector<std::string> copied;
    merger.OnFileCopied = [&](const std::string& Name) { copied.push_back(Name); };
    merger.DestinationRoot = dest;
    ASSERT_TRUE(merger.CopyTree(source));
    EXPECT_EQ(ReadTestFile(dest + "SUB/表ソ.TXT"), std::string(20, 'b'));
    EXPECT_EQ(ReadTestFile(dest + "SUB/DEEP/C.TXT"), "ccc");
    EXPECT_TRUE(DirectoryExistsEx(dest + "EMPTY"));
    EXPECT_FALSE(DirectoryExistsEx(dest + "OUT"));
    EXPECT_EQ(copied.size(), 3u);  // OUT/OLD.TXT stays out

    // A file removed after listing is not counted; a missing folder lists nothing.
    ForceDeleteFile(source + "A.TXT");
    EXPECT_DOUBLE_EQ(merger.TotalSize(), 26);
    merger.SetSource(root.path() + "/none/");
    EXPECT_EQ(merger.FileCount(), 0);
    EXPECT_TRUE(merger.CopyTree(root.path() + "/none/"));
}

TEST(MediaMerger, ALaterMediumReplacesTheSameFileInAnyLetterCase) {
    platform::files::TestFolder root("case");
    const std::string first = root.path() + "/m1/";
    const std::string second = root.path() + "/m2/";
    const std::string dest = root.path() + "/merged/";
    Put(first + "PHOTO/PIC/P0000001.JPG", "medium 1");
    Put(first + "PHOTO/PIC/P0000002.JPG", "medium 1 only");
    Put(second + "photo/pic/p0000001.jpg", "medium 2");
    TMediaMerger merger;
    merger.DestinationRoot = dest;
    for (const std::string& medium : {first, second}) {
        merger.SetSource(medium);
        ASSERT_TRUE(merger.CopyTree(medium));
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dest)) {
        names.push_back(fs::relative(entry.path(), dest).string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PHOTO", "PHOTO/PIC", "PHOTO/PIC/P0000001.JPG",
                                               "PHOTO/PIC/P0000002.JPG"}));
    EXPECT_EQ(ReadTestFile(dest + "PHOTO/PIC/P0000001.JPG"), "medium 2");
}

// ---- The photo index ----

TEST(PhotoXMLDocument, LayoutsAndMediaNumbers) {
    platform::files::TestFolder root("photo");
    struct Row {
        int version;
        const char* file;
        std::string xml;
    };
    const Row rows[] = {
        {1, "v1.xml", PhotoXml(1, {"2", "0", "x", "", "3"})},
        {2, "v2.xml", PhotoXml(2, {"2", "0", "x", "", "3"})},
    };
    for (const Row& row : rows) {
        const std::string path = root.path() + "/" + row.file;
        Put(path, row.xml);
        TPhotoXMLDocument doc;
        ASSERT_TRUE(doc.LoadPhotoXML(path));
        EXPECT_EQ(doc.Version, row.version);
        EXPECT_EQ(doc.EntryCount(), 6);
        EXPECT_FALSE(doc.IsPhotoEntry(0));
        EXPECT_EQ(doc.FirstPhotoEntry(), 1);
        for (int i = 0; i < doc.EntryCount(); ++i) doc.SetMediaNumber(i, 1);
        const std::string saved = doc.SaveToText();
        ASSERT_TRUE(doc.LoadFromText(saved));
        TPhotoXMLDocument again;
        Put(path, saved);
        ASSERT_TRUE(again.LoadPhotoXML(path));
        std::vector<std::string> numbers;
        for (int i = 1; i < again.EntryCount(); ++i) {
            const platform::xml::Node* entry = again.DocumentElement()->ChildNodes()[i];
            if (row.version == 2) entry = entry->FindChild("写真ファイル情報");
            numbers.push_back(entry->FindChild("メディア番号")->Text());
        }
        EXPECT_EQ(numbers, (std::vector<std::string>{"1", "0", "x", "", "1"})) << row.file;
    }

    // A version-2 entry without "写真ファイル情報" is left alone.
    const std::string bare = root.path() + "/bare.xml";
    Put(bare,
        std::string(kDeclaration) +
            "<photodata a=\"1\"><写真情報><メディア番号>2</メディア番号></写真情報></photodata>");
    TPhotoXMLDocument doc;
    ASSERT_TRUE(doc.LoadPhotoXML(bare));
    EXPECT_EQ(doc.Version, 2);
    doc.SetMediaNumber(0, 1);
    EXPECT_EQ(doc.DocumentElement()->ChildNodes()[0]->FindChild("メディア番号")->Text(), "2");

    // Not a photo index, and not a document at all.
    Put(bare, std::string(kDeclaration) + "<constdata><写真情報/></constdata>");
    ASSERT_TRUE(doc.LoadPhotoXML(bare));
    EXPECT_EQ(doc.Version, 0);
    EXPECT_FALSE(doc.LoadPhotoXML(root.path() + "/missing.xml"));
    EXPECT_EQ(doc.Version, 0);
    EXPECT_EQ(doc.FirstPhotoEntry(), -1);
}

}  // namespace
