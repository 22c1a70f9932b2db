// The whole program as a process, beside the program in bin on the layout that `make run`
// builds: started offscreen on the sample, closed through its 終 了 button, it must end by
// itself with status 0 (the main window closing ends the program), after the close
// question when a document carries an inspection state. Opened with its three checks on
// the sample and on every fault sample, it must show no message but the photo standard's
// confirmation and the combined result, and list the rows that the samples expect.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/common/files/csv_list.h"
#include "desktop/inspector/app/samples/sample_copies.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

struct DriverRun {
    bool ended = false;
    int status = -1;
    std::string output;
};

DriverRun RunDriver(const char* Mode, const std::string& Medium = VT_SAMPLES_DIR "/deliverable",
                    const std::string& Csv = {}) {
    QProcess process;
    process.setProgram(QStringLiteral(VT_VETTORE_DRIVER));
    QStringList arguments = {QString::fromStdString(Medium), QString::fromLatin1(Mode)};
    if (!Csv.empty()) arguments.push_back(QString::fromStdString(Csv));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    DriverRun run;
    if (!process.waitForStarted(10000)) return run;
    run.ended = process.waitForFinished(120000);
    if (!run.ended) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.output = process.readAllStandardOutput().toStdString();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

TEST(Program, TheCloseButtonEndsTheProcessWithStatusZero) {
    const DriverRun run = RunDriver("quit");
    ASSERT_TRUE(run.ended) << "the process was still running after its main window closed";
    EXPECT_EQ(run.status, 0);
}

// A session without a runtime folder starts the program without a word on the terminal.
TEST(Program, StartsQuietlyWithoutARuntimeFolder) {
    QProcess process;
    process.setProgram(QStringLiteral(VT_VETTORE_DRIVER));
    process.setArguments({QStringLiteral(VT_SAMPLES_DIR "/deliverable"), QStringLiteral("quit")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(environment);
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
}

TEST(Program, ARefusedCloseQuestionKeepsTheProgramAndAnAgreedOneEndsIt) {
    const DriverRun run = RunDriver("question");
    ASSERT_TRUE(run.ended) << "the process was still running after its main window closed";
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("kept"), std::string::npos) << "the refused question closed the window";
}

// A folder with a Japanese name, as the shell hands it over (UTF-8), is the one opened.
TEST(Program, TheFolderOfTheArgumentOpensWhateverItsName) {
    platform::files::TestFolder scratch("program-folder");
    const std::filesystem::path folder = std::filesystem::path(scratch.path()) / u8"成果品 架空川";
    std::filesystem::copy(VT_SAMPLES_DIR "/deliverable", folder, std::filesystem::copy_options::recursive);
    const DriverRun run = RunDriver("folder", folder.string());
    ASSERT_TRUE(run.ended) << "the process was still running after its main window closed";
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("opened " + folder.string()), std::string::npos) << run.output;
}

std::string ReadFile(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using Row = std::vector<std::string>;

// The rows of CP932 CSV text.
std::vector<Row> CsvRows(const std::string& Text) {
    std::vector<Row> rows;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        vcl::TStringList fields;
        SplitCsvLine(line, fields);
        Row row;
        for (int i = 0; i < fields.GetCount(); ++i) row.push_back(fields[i]);
        rows.push_back(row);
    }
    return rows;
}

// The result lists' CSV as the headless checks write it: each list's rows (its captions
// first) under its name.
std::map<std::string, std::vector<Row>> ListSections(const std::string& Text) {
    std::map<std::string, std::vector<Row>> sections;
    std::string name;
    for (const Row& row : CsvRows(Text)) {
        if (row.size() == 1 && (row[0] == "data" || row[0] == "layer" || row[0] == "photo"))
            name = row[0];
        else
            sections[name].push_back(row);
    }
    return sections;
}

// A finding of a samples' EXPECTED.csv (CP932): the list it belongs in and the columns of
// that list that must hold its texts.
struct ExpectedRow {
    std::string list;
    std::map<std::size_t, std::string> columns;
};

std::vector<ExpectedRow> ExpectedRows(const fs::path& File) {
    std::vector<ExpectedRow> expected;
    // Kept in UTF-8: a code that CP932 leaves undefined reads as U+FFFD and has no way back.
    const std::vector<Row> rows = CsvRows(ReadFile(File));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        Row r = rows[i];
        r.resize(9);
        // check, code, level, folder, serial, item, input, document_name, message
        const std::string& check = r[0];
        if (check == "data" || check == "photo-log")
            expected.push_back({"data", {{4, r[5]}, {5, r[6]}, {6, r[8]}}});
        else if (check == "layer")
            expected.push_back({"layer", {{4, r[6]}, {5, r[8]}}});
        else
            expected.push_back({"photo", {{3, r[7]}, {4, r[8]}}});
    }
    return expected;
}

// Opens every shipped sample deliverable through the program laid out as installed: the
// program shows no error, no warning and no notice before its combined result, and its
// lists hold exactly the expected findings (the sample's own and the fault's); where the
// sample carries the lists' CSV, the lists equal it.
TEST(Program, EverySampleOpensWithItsExpectedFindingsAndNoOtherMessage) {
    const fs::path samples = VT_SAMPLES_DIR;
    std::vector<std::string> names = {""};
    for (const auto& fault : fs::directory_iterator(samples / "faults"))
        if (fault.is_directory()) names.push_back(fault.path().filename().string());
    const std::map<std::string, std::vector<Row>> sampleLists =
        ListSections(ReadFile(samples / "expected-findings.csv"));
    for (const std::string& name : names) {
        SCOPED_TRACE(name.empty() ? "deliverable" : name);
        platform::files::TestFolder scratch("app-program-open");
        const fs::path medium = name.empty() ? samples / "deliverable" : CopySampleWithFault(scratch.path(), name);
        const fs::path fault = samples / "faults" / name;
        const std::string csv = scratch.path() + "/lists.csv";
        const DriverRun run = RunDriver("open", medium.string(), csv);
        ASSERT_TRUE(run.ended) << "the program did not end";
        EXPECT_EQ(run.status, 0);

        std::vector<std::pair<int, std::string>> shown;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos)
                shown.push_back({std::stoi(line.substr(0, tab)), platform::text::Utf8ToCp932(line.substr(tab + 1))});
        }
        ASSERT_FALSE(shown.empty()) << "no combined result";
        EXPECT_EQ(shown.back().first, 2) << platform::text::ToUtf8(shown.back().second);
        EXPECT_NE(shown.back().second.find("チェックした結果"), std::string::npos)
            << platform::text::ToUtf8(shown.back().second);
        for (std::size_t i = 0; i + 1 < shown.size(); ++i)
            EXPECT_EQ(shown[i].first, 3) << "a message besides the result: " << platform::text::ToUtf8(shown[i].second);

        const std::map<std::string, std::vector<Row>> lists = ListSections(ReadFile(csv));
        std::map<std::string, std::vector<Row>> exact = sampleLists;
        if (!name.empty() && fs::exists(fault / "expected-findings.csv"))
            for (const auto& [list, rows] : ListSections(ReadFile(fault / "expected-findings.csv"))) exact[list] = rows;
        std::vector<ExpectedRow> expected = ExpectedRows(samples / "EXPECTED.csv");
        if (!name.empty())
            for (const ExpectedRow& row : ExpectedRows(fault / "EXPECTED.csv")) expected.push_back(row);

        std::map<std::string, std::size_t> counts;
        for (const ExpectedRow& want : expected) {
            ++counts[want.list];
            const auto list = lists.find(want.list);
            bool found = false;
            if (list != lists.end())
                for (std::size_t i = 1; i < list->second.size() && !found; ++i) {
                    const Row& row = list->second[i];
                    found = true;
                    for (const auto& [column, text] : want.columns)
                        found = found && column < row.size() && platform::text::ToUtf8(row[column]) == text;
                }
            EXPECT_TRUE(found) << "not in the " << want.list << " list: " << want.columns.rbegin()->second;
        }
        for (const auto& [list, rows] : lists) {
            EXPECT_EQ(rows.size(), counts[list] + 1) << "rows of the " << list << " list";
            if (exact.count(list) != 0) { EXPECT_EQ(rows, exact[list]) << list; }
        }
        for (const auto& [list, count] : counts) EXPECT_EQ(lists.count(list), 1u) << "no " << list << " list";
    }
}

}  // namespace
