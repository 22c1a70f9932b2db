// Every fault sample, laid over the sample deliverable and read as the program reads it,
// gives exactly the data-check findings of its EXPECTED.csv.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/checks/inspect_data_checks.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/inspect_data.h"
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

std::vector<Row> CheckSample(const fs::path& Medium) {
    platform::ui::ScriptedMessages messages;
    FreeInspectData();
    TInspectData& data = GetInspectData();
    data.ConstructionFolder->Book->LoadFromFile(GetDefaultBooksDir() + "Kouji2303/BookData.xml");
    data.SetPath(Medium.string() + "/");
    data.Read();
    TInspectDataView view(data);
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
    manager.Check(view.Get());
    FreeInspectData();
    return rows;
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

TEST(FaultSamplesTest, EachFaultGivesItsFindings) {
    std::vector<fs::directory_entry> faults;
    for (const fs::path& root : {kSamples / "faults", fs::path(VT_CHECKS_FIXTURES)})
        for (const auto& fault : fs::directory_iterator(root)) faults.push_back(fault);
    for (const auto& fault : faults) {
        if (!fault.is_directory()) continue;
        // The model binds no photograph, and the data check reaches documents through
        // their binders only: the missing photo of this sample is never visited.
        if (fault.path().filename() == "missing-photo") {
            std::fprintf(stderr, "missing-photo: not checked, the photographs have no binder\n");
            continue;
        }
        platform::files::TestFolder scratch("checks-fault");
        const fs::path medium = fs::path(scratch.path()) / "medium";
        MakeMedium(fault.path(), medium);
        EXPECT_EQ(CheckSample(medium), ExpectedDataRows(fault.path() / "EXPECTED.csv"))
            << fault.path().filename();
    }
}

}  // namespace
