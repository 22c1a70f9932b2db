// Every fault sample, laid over the sample deliverable and read as the program reads it,
// gives exactly the data-check findings of its EXPECTED.csv.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/checks/inspect_data_checks.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = VT_SAMPLES_DIR;

// One row of EXPECTED.csv, UTF-8.
using Row = std::vector<std::string>;

std::vector<Row> ExpectedDataRows(const fs::path& File) {
    std::vector<Row> rows;
    std::ifstream in(File);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // UTF-8 CSV: fields at commas, a quoted field with doubled quotes inside.
        Row row(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                row.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                row.emplace_back();
            } else {
                row.back() += c;
            }
        }
        if (!row.empty() && row[0] == "data") rows.push_back(row);
    }
    return rows;
}

// The management folder of an entity (empty for the construction folder) and the
// シリアル番号 of its document (empty for a folder).
void Place(TCustomEntity* Entity, std::string& Folder, std::string& Serial) {
    Folder.clear();
    Serial.clear();
    for (TCustomEntity* e = Entity; e != nullptr; e = e->GetParent()) {
        if (dynamic_cast<TPovDocument*>(e) && Serial.empty())
            Serial = e->GetInfo()->GetFieldValue("シリアル番号");
        if (e->GetParent() != nullptr && dynamic_cast<TConstructionFolder*>(e->GetParent()))
            Folder = e->GetName();
    }
}

// The photo checker's error log, recorded: the row it writes when asked.
class RecordingErrorLog : public TPhotoCheckerLogs {
public:
    bool SaveToErrLog(const std::string& Folder, const std::string& LogFile) override {
        Asked.push_back(LogFile.substr(Folder.size()));
        std::ofstream(LogFile, std::ios::binary)
            << "P0000004.JPG,IMG00004.JPG,写真ﾌｧｲﾙ名,IMG00004.JPG,"
               "ファイル名が命名規則にしたがっていません。\r\n";
        return true;
    }
    bool SaveToVerifyErrLog(const std::string&, const std::string&) override { return false; }
    bool SaveToZuVerifyErrLog(const std::string&, const std::string&, std::int32_t) override {
        return false;
    }

    std::vector<std::string> Asked;
};

// The medium read with the current national edition into a deliverable of its own.
std::unique_ptr<TInspectData> ReadSample(const fs::path& Medium) {
    TPovBook book;
    book.LoadFromFile(GetDefaultBooksDir() + "Kouji2303/BookData.xml");
    return ReadDeliverable(book, Medium.string() + "/");
}

// The data-check rows of a deliverable that was read.
std::vector<Row> CheckDeliverable(TInspectData& Data, TPhotoCheckerLogs* PhotoChecker = nullptr,
                                  int Runs = 1) {
    TInspectDataView view(Data);
    TDataCheckManager manager;
    manager.SelectCorinsVersion = [](std::int32_t) {};
    std::vector<Row> rows;
    manager.OnError = [&](TCustomEntity* Entity, const TCustomElement*, int Code, int Level,
                          const std::string& Message, const TErrorRec& Record) {
        std::string folder, serial;
        Place(Entity, folder, serial);
        auto utf8 = [](const std::string& Text) { return platform::text::ToUtf8(Text); };
        rows.push_back({"data", std::to_string(Code), std::to_string(Level), utf8(folder),
                        utf8(serial), utf8(Record.ItemName), utf8(Record.InputText),
                        utf8(Record.DocumentName), utf8(Message)});
    };
    TCheckedDeliverable deliverable = view.Get();
    if (PhotoChecker) deliverable.PhotoChecker = PhotoChecker;
    for (int run = 0; run < Runs; ++run) manager.Check(deliverable);
    return rows;
}

std::vector<Row> CheckSample(const fs::path& Medium, TPhotoCheckerLogs* PhotoChecker = nullptr,
                             int Runs = 1) {
    platform::ui::ScriptedMessages messages;
    const std::unique_ptr<TInspectData> data = ReadSample(Medium);
    return CheckDeliverable(*data, PhotoChecker, Runs);
}

// A copy of the sample deliverable with the fault's changes laid over it and its
// removed paths deleted.
void MakeMedium(const fs::path& Fault, const fs::path& Medium) {
    fs::copy(kSamples / "deliverable", Medium, fs::copy_options::recursive);
    if (fs::exists(Fault / "changes"))
        fs::copy(Fault / "changes", Medium,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream removed(Fault / "REMOVE");
    std::string path;
    while (std::getline(removed, path))
        if (!path.empty()) fs::remove_all(Medium / path);
}

TEST(FaultSamplesTest, TheSampleDeliverableGivesNoDataFinding) {
    EXPECT_EQ(CheckSample(kSamples / "deliverable"), ExpectedDataRows(kSamples / "EXPECTED.csv"));
}

// The error log is asked for once, in the work folder of the opened deliverable, and its
// rows are reported on the PHOTO folder by every run.
TEST(FaultSamplesTest, PhotoCheckerLogOfTheOpenedDeliverable) {
    RecordingErrorLog log;
    const std::vector<Row> rows = CheckSample(kSamples / "deliverable", &log, 2);
    EXPECT_EQ(log.Asked, std::vector<std::string>{"/FENERROR.LOG"});
    const Row row = {"data",
                     "-1",
                     "1",
                     "PHOTO",
                     "",
                     "写真ﾌｧｲﾙ名",
                     "IMG00004.JPG",
                     "P0000004.JPG (IMG00004.JPG)",
                     "ファイル名が命名規則にしたがっていません。"};
    Row utf8;
    for (const std::string& field : row) utf8.push_back(platform::text::ToUtf8(field));
    EXPECT_EQ(rows, (std::vector<Row>{utf8, utf8}));
}

// The data check tells each management folder as it begins it, counted, and then the
// photo checker's log, which is the long step of a large photo folder.
TEST(FaultSamplesTest, TheDataCheckTellsTheFolderUnderCheck) {
    platform::ui::ScriptedMessages messages;
    const std::unique_ptr<TInspectData> data = ReadSample(kSamples / "deliverable");
    TInspectDataView view(*data);
    TCheckedDeliverable deliverable = view.Get();
    RecordingErrorLog log;
    deliverable.PhotoChecker = &log;
    TDataCheckManager manager;
    manager.SelectCorinsVersion = [](std::int32_t) {};
    std::vector<std::string> told;
    manager.OnProgress = [&](const std::string& Folder, int Done, int Total) {
        told.push_back(Folder + " " + std::to_string(Done) + "/" + std::to_string(Total));
    };
    manager.Check(deliverable);
    std::vector<std::string> expected;
    const auto& folders = data->ConstructionFolder->Children.Items;
    for (std::size_t i = 0; i < folders.size(); ++i)
        expected.push_back(folders[i]->GetName() + " " + std::to_string(i + 1) + "/" + std::to_string(folders.size()));
    expected.push_back("PHOTO 0/0");
    EXPECT_EQ(told, expected);
}

// A photo named in the index but missing on the medium is read with its file searched and
// not found, and joins no binder: the data check, which reaches documents through their
// binders, leaves it to the photo checker's log (its sample expects no data row).
TEST(FaultSamplesTest, AMissingPhotoIsLeftToThePhotoChecker) {
    platform::files::TestFolder scratch("checks-missing-photo");
    const fs::path medium = fs::path(scratch.path()) / "medium";
    MakeMedium(kSamples / "faults" / "missing-photo", medium);

    platform::ui::ScriptedMessages messages;
    const std::unique_ptr<TInspectData> data = ReadSample(medium);
    TPovFolder* photos = data->ConstructionFolder->FindFolderByKind(9);
    ASSERT_NE(photos, nullptr);
    std::vector<std::string> found, missing;
    for (const auto& child : photos->Children.Items) {
        auto* photo = dynamic_cast<TPhotograph*>(child.get());
        if (photo == nullptr) continue;
        EXPECT_EQ(photo->GetBinder(), nullptr) << photo->GetKey();
        (photo->GetFile()->MediaNumber == 0 ? missing : found)
            .push_back(photo->GetFile()->GetDisplayName());
        EXPECT_EQ(photo->GetFile()->GetExists(), photo->GetFile()->MediaNumber == 1);
    }
    EXPECT_EQ(missing, std::vector<std::string>{"P0000005.JPG"});
    EXPECT_FALSE(found.empty());
}

// Two deliverables read one after the other stand side by side in one process, nothing
// freed between them: each is checked after both were read and gives its own findings.
TEST(FaultSamplesTest, TwoDeliverablesReadSideBySideKeepTheirOwnFindings) {
    platform::files::TestFolder scratch("checks-two");
    const fs::path dated = fs::path(scratch.path()) / "dated";
    const fs::path coded = fs::path(scratch.path()) / "coded";
    MakeMedium(kSamples / "faults" / "bad-date", dated);
    MakeMedium(kSamples / "faults" / "unknown-code", coded);
    platform::ui::ScriptedMessages messages;
    const std::unique_ptr<TInspectData> first = ReadSample(dated);
    const std::unique_ptr<TInspectData> second = ReadSample(coded);
    EXPECT_NE(first->GetWorkFolder(), second->GetWorkFolder());
    EXPECT_EQ(CheckDeliverable(*second), ExpectedDataRows(kSamples / "faults" / "unknown-code" / "EXPECTED.csv"));
    EXPECT_EQ(CheckDeliverable(*first), ExpectedDataRows(kSamples / "faults" / "bad-date" / "EXPECTED.csv"));
}

// Bytes of a file, and writing them back.
std::string ReadBytes(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteBytes(const fs::path& File, const std::string& Bytes) {
    std::ofstream(File, std::ios::binary) << Bytes;
}
// The first lines of the file, up to and with its Count-th line end: a file cut short.
void Truncate(const fs::path& File, int Count) {
    const std::string bytes = ReadBytes(File);
    std::size_t at = 0;
    for (int i = 0; i < Count && at != std::string::npos; ++i) at = bytes.find('\n', at + 1);
    WriteBytes(File, bytes.substr(0, at + 1));
}

// Damaged and missing management files of the sample deliverable: each case gives the
// finding (through the data check's list) or the message that names the file and what is
// wrong with it; none leaves a folder silently empty.
TEST(FaultSamplesTest, DamagedAndMissingManagementFilesAreTold) {
    // A row as the data check gives it (UTF-8) from the CP932 texts of the source.
    auto fault = [](const char* Folder, const char* File, const std::string& Message) {
        Row row{"data", "-1", "1", Folder, "", "", "", File, Message};
        for (std::string& field : row) field = platform::text::ToUtf8(field);
        return row;
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& Medium)> damage;
        std::vector<Row> rows;  // none when reading stopped
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"truncated meeting index", [](const fs::path& M) { Truncate(M / "MEET" / "MEET.XML", 12); },
         {fault("MEET", "MEET\\MEET.XML",
                "「MEET\\MEET.XML」を読み込めません。XML の記述に誤りがあるか、ファイルが途中で切れています。（13 行目）")},
         {}},
        {"plan folder missing", [](const fs::path& M) { fs::remove_all(M / "PLAN"); },
         {fault("PLAN", "PLAN", "「INDEX_C.XML」の「施工計画書フォルダ名」に記入されているフォルダ「PLAN」がありません。")},
         {}},
        {"truncated index", [](const fs::path& M) { Truncate(M / "INDEX_C.XML", 8); },
         {},
         {"「INDEX_C.XML」を読み込めません。XML の記述に誤りがあるか、ファイルが途中で切れています。（9 行目）"}},
        {"photo index in UTF-8",
         [](const fs::path& M) {
             std::string text = platform::text::ToUtf8(ReadBytes(M / "PHOTO" / "PHOTO.XML"));
             const std::string declared = "encoding=\"Shift_JIS\"";
             text.replace(text.find(declared), declared.size(), "encoding=\"UTF-8\"");
             WriteBytes(M / "PHOTO" / "PHOTO.XML", text);
         },
         {fault("PHOTO", "PHOTO\\PHOTO.XML", "「PHOTO\\PHOTO.XML」の文字コードが Shift_JIS ではありません（UTF-8）。")},
         {}},
        {"photo not in the photo index",
         [](const fs::path& M) { fs::copy_file(M / "PHOTO" / "PIC" / "P0000001.JPG", M / "PHOTO" / "PIC" / "P0000099.JPG"); },
         {fault("PHOTO", "PHOTO\\PIC\\P0000099.JPG",
                "写真ファイル「PHOTO\\PIC\\P0000099.JPG」は「PHOTO\\PHOTO.XML」に記入されていません。")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::files::TestFolder scratch("checks-damaged");
        const fs::path medium = fs::path(scratch.path()) / "medium";
        fs::copy(kSamples / "deliverable", medium, fs::copy_options::recursive);
        c.damage(medium);
        platform::ui::ScriptedMessages messages;
        const std::unique_ptr<TInspectData> data = ReadSample(medium);
        std::vector<std::string> shown;
        for (const platform::ui::Message& message : messages.Shown()) shown.push_back(message.text);
        EXPECT_EQ(shown, c.messages);
        // The data check runs only when every medium was read.
        EXPECT_EQ(data->Controller->IsReadComplete(), !c.rows.empty());
        if (data->Controller->IsReadComplete()) { EXPECT_EQ(CheckDeliverable(*data), c.rows); }
    }
}

TEST(FaultSamplesTest, EachFaultGivesItsFindings) {
    std::vector<fs::directory_entry> faults;
    for (const fs::path& root : {kSamples / "faults", fs::path(VT_CHECKS_FIXTURES)})
        for (const auto& fault : fs::directory_iterator(root)) faults.push_back(fault);
    for (const auto& fault : faults) {
        if (!fault.is_directory()) continue;
        platform::files::TestFolder scratch("checks-fault");
        const fs::path medium = fs::path(scratch.path()) / "medium";
        MakeMedium(fault.path(), medium);
        EXPECT_EQ(CheckSample(medium), ExpectedDataRows(fault.path() / "EXPECTED.csv"))
            << fault.path().filename();
    }
}

}  // namespace
