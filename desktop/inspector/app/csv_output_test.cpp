/*
 * Tests the CSV output from its text helpers up to the two dialogs. CsvOutputTest builds a small
 * deliverable, writes its history to a work folder and compares the bytes with stored files, which
 * a second test also reads back through Python. The plain tests cover comment joining, file names
 * and the dialog's items. CsvOutputFlowTest scripts the dialogs to drive the whole output, and
 * measures the information dialog on the screen.
 */
#include "desktop/inspector/app/csv_output.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <map>
#include <memory>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/set_csv_info_form.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/text_fit.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace {

// Keeps a documents list apart from the folder's own contents, since the output must take its rows
// from the list it is given.
class CsvOutputTest : public DeliverableFixture {
protected:
    void SetUp() override {
        DeliverableFixture::SetUp();
        TPovFolder* drawings = AddFolder(2, "DRAWING", "図面");
        TCustomBinder* binder = AddBinder(drawings, "図面");
        TCustomBinder* child = AddBinder(drawings, "子", binder);
        // One comment line is plain and one holds a blank, so the joined comment mixes an unquoted
        // and a quoted line.
        TPovDocument* plan = AddDocument(*drawings, "平面図", kStateFlagged, {"OK", "要 確認"});
        // The comma in the name makes the CSV field itself need quoting. No comment lines are
        // given.
        TPovDocument* detail = AddDocument(*drawings, "詳細図,その1", kStateInspected);
        // A single empty comment line, the case that JoinCommentLines writes as a pair of quotes.
        TPovDocument* cover = AddDocument(*drawings, "表紙", kStateFlagged, {""});
        TPovDocument* untouched = AddDocument(*drawings, "未検査", kStateNotInspected);
        binder->AddDocument(plan);
        child->AddDocument(detail);
        child->AddDocument(cover);
        child->AddDocument(untouched);
        // The uninspected document stays out of the list although it is in the folder and the
        // binder; a row for it would show that the output reads more than its list.
        for (TPovDocument* d : {plan, detail, cover}) documents.Add(d);
    }

    // The file the output writes: information, then the history rows with the filter.
    std::string Output(const std::vector<std::string>& Information, int Filter) {
        TOutputCSV output;
        for (const auto& entry : Information) output.Information.Add(entry);
        // The filter travels as the Data argument of BuildTable and comes back to the lambda, the
        // same way as in InspectStateRowWriter.
        output.BuildTable([this](TCsvList& List, int Data) { AppendInspectStateRows(documents, List, Data); },
                          Filter);
        const std::string path = work + "/out.csv";
        output.Table.SaveToFile(path);
        // Returning the bytes from disk makes the comparisons cover the encoding, the quoting and
        // the line ends as well as the rows.
        return ReadFile(path);
    }

    TPovDocumentList documents;
};

// The second value holds a comma and must come out quoted; the third holds the marker and must
// come out as an empty field.
const std::vector<std::string> kInformation = {"工事番号=R1-001", "工事名称=道路, 改良工事",
                                               std::string("工期=") + kNullCode};

TEST_F(CsvOutputTest, HistoryFilesEqualTheExpectedBytes) {
    struct Case {
        std::vector<std::string> information;
        int filter;
        const char* golden;
    };
    // Of the three listed documents, filter 0 keeps all, filter 1 keeps only 詳細図,その1, and filter 2
    // keeps 平面図 and 表紙.
    const Case cases[] = {
        {kInformation, 0, "history_all.csv"},
        {kInformation, 1, "history_inspected.csv"},
        {{}, 2, "history_flagged_noinfo.csv"},  // all boxes unchecked: the empty row comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string golden = ReadFile(std::string(VT_TESTDATA_DIR) + "/" + c.golden);
        // Stops here if the expected file read as nothing, since an empty output would otherwise
        // count as equal.
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(Output(c.information, c.filter), golden);
    }
}

// Another reader takes the files as the rows that were meant: each golden decoded from
// CP932 and read by Python's csv module gives the rows our own reader gives.
TEST_F(CsvOutputTest, GoldenFilesReadBackWithTheSameRows) {
    for (const char* name : {"history_all.csv", "history_inspected.csv", "history_flagged_noinfo.csv"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VT_TESTDATA_DIR) + "/" + name;
        const std::string command =
            "python3 -c \"import csv,sys; f=open(sys.argv[1],encoding='cp932',newline='');"
            "[print(len(r), *r, sep='\\x1f', end='\\x1e') for r in csv.reader(f)]\" '" + path + "'";
        // The deleter is pclose because a stream from popen must not be closed with fclose.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        // Shows only that the pipe was opened. A Python run that fails is noticed below, through
        // output that differs.
        ASSERT_TRUE(pipe);
        std::string python;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) python.append(buffer, n);

        TCsvList list;
        list.LoadFromFile(path);
        std::string ours;
        for (int i = 0; i < list.GetCount(); ++i) {
            const vcl::TStringList* row = list.GetRow(i);
            // Same form as the Python side: the field count, each field after 0x1F, and 0x1E at
            // the end of the row. These separators keep line feeds inside a comment from looking
            // like row ends. A row of a and b gives 2, 0x1F, a, 0x1F, b, 0x1E; an empty row gives
            // 0 and 0x1E.
            ours += std::to_string(row->GetCount());
            // Our reader gives CP932 text while Python prints decoded text, so the fields are
            // converted before comparing.
            for (int f = 0; f < row->GetCount(); ++f) ours += "\x1f" + platform::text::ToUtf8(row->Get(f));
            ours += "\x1e";
        }
        EXPECT_EQ(python, ours);
    }
}

TEST(CsvOutput, CommentLines) {
    struct Case {
        std::vector<std::string> lines;
        std::string joined;
    };
    // In the tab case the second line is empty but not alone, so it adds only the line feed and no
    // quotes.
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"OK", "要 確認"}, "OK\n\"要 確認\""},
        {{"a\"b"}, "\"a\"\"b\""},
        {{"tab\there", ""}, "\"tab\there\"\n"},
        {{"表示"}, "表示"},  // trail byte 0x5C is no separator
    };
    for (const Case& c : cases) {
        vcl::TStringList lines;
        for (const auto& l : c.lines) lines.Add(l);
        EXPECT_EQ(JoinCommentLines(lines), c.joined);
    }
}

TEST(CsvOutput, ProposedFileName) {
    std::string hundred;
    // One hundred double-byte characters make 200 bytes, well over the limit of 128.
    for (int i = 0; i < 100; ++i) hundred += "道";
    std::string sixtyFour;
    // Sixty-four of them make exactly 128 bytes, the longest name that is kept.
    for (int i = 0; i < 64; ++i) sixtyFour += "道";
    // In the last case the leading "a" shifts the characters by one byte: 1 + 63 * 2 = 127, and
    // the next character would end at byte 129, so it is dropped whole.
    const std::pair<std::string, std::string> cases[] = {
        {"A/B:C", "ABC"},
        {"\\/:,;*?\"<>|x", "x"},
        {"表|ソ\\", "表ソ"},  // 表 and ソ end in 0x5C: only the single-byte ones go
        {hundred, sixtyFour},
        {"a" + hundred, "a" + sixtyFour.substr(0, 126)},  // 127 bytes, never half a character
    };
    for (const auto& [name, proposed] : cases) EXPECT_EQ(ProposedCsvFileName(name), proposed) << name;
}

TEST(CsvOutput, InformationDialogItems) {
    auto construction = std::make_unique<TConstructionFolder>();
    TPovInfo& info = *construction->ConstructionInfo;
    // The field 路線水系名等 is left out on purpose, so its item has a caption but no value. The end
    // date is present but empty.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"工事番号", "R1"}, {"工事名称", "改良"}, {"工期開始日", "2024-04-01"}, {"工期終了日", ""}}) {
        TPovField* field = info.AddField();
        field->SetName(name);
        field->SetText(value);
    }
    TCsvInfoItems items = CsvInfoItems(construction.get(), "2026/12/19", "検査 太郎");
    EXPECT_EQ(items[0].Caption, "工事番号");
    EXPECT_EQ(items[0].Value, "R1");
    EXPECT_EQ(items[2].Caption, "路線水系名等");
    // The two date fields are merged into one item, with dashes turned into slashes and the
    // separator kept when the end date is empty.
    EXPECT_EQ(items[3].Value, "2024/04/01 ～ ");
    EXPECT_EQ(items[4].Value, "2026/12/19");

    vcl::TStringList list;
    // The flags pick items 0, 2, 3 and 5, so list index 3 below is item 5. The item without a
    // value is stored with the marker.
    CollectCsvInformation(items, {true, false, true, true, false, true}, list);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.Get(0), "工事番号=R1");
    EXPECT_EQ(list.Get(1), std::string("路線水系名等=") + kNullCode);
    EXPECT_EQ(list.Get(3), "検査担当者=検査 太郎");

    // Without any date the term stays empty.
    info.SetFieldValue("工期開始日", "");
    // The items are collected anew because the earlier ones were made before the date was cleared.
    EXPECT_EQ(CsvInfoItems(construction.get(), "", "")[3].Value, "");
    EXPECT_EQ(CsvInfoHeadLine(kTargetHistory), "    チェックをつけた情報は、検査履歴に追加され出力されます。");
}

class CsvOutputFlowTest : public DeliverableFixture {
protected:
    // The handler installed by a test holds a reference to that test's local variable, so it must
    // be removed before another test can open a save dialog.
    void TearDown() override {
        SetSaveDialogHandler({});
        DeliverableFixture::TearDown();
    }
};

TEST_F(CsvOutputFlowTest, WritesTheChosenFileAndReportsAFailedWrite) {
    // Answers the modal dialogs in place of a user; each one that opens uses up one queued entry.
    platform::vcl::ScriptedModalForms script;
    // The dialog with every box unchecked.
    auto uncheckAll = [](platform::vcl::TForm& Form) {
        // The cast relies on the entry being queued under the name frmSetCSVInfo, so that the form
        // passed in is a TfrmSetCSVInfo.
        for (auto* box : static_cast<TfrmSetCSVInfo&>(Form).CheckBoxes) box->SetChecked(false);
    };
    script.Add({"frmSetCSVInfo", platform::vcl::mrOk, {}, uncheckAll});
    std::string target = work + "/history.csv";
    // The target is captured by reference, so assigning to it later changes what the next save
    // dialog returns.
    SetSaveDialogHandler([&target](const TSaveDialogRequest& R) {
        EXPECT_EQ(R.DefaultExt, ".csv");
        return target;
    });
    auto writer = [](TCsvList& List, int Data) { List.GetRow(List.GetCount())->Add(std::to_string(Data)); };
    EXPECT_TRUE(OutputCsvWithInformation(writer, kTargetHistory, 7));
    // With no information chosen, the file starts with the empty row, followed by the writer's
    // single field, the passed 7.
    EXPECT_EQ(ReadFile(target), "\r\n7\r\n");

    // A folder that does not exist cannot take the file: warned, nothing left, false.
    script.Add({"frmSetCSVInfo", platform::vcl::mrOk, {}, uncheckAll});
    target = work + "/missing/history.csv";
    EXPECT_FALSE(OutputCsvWithInformation(writer, kTargetHistory, 7));
    // Must be an ASSERT, since the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("は保存できませんでした。"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));

    // Cancel in either dialog writes nothing.
    script.Add(platform::vcl::mrCancel);
    EXPECT_FALSE(OutputCsvWithInformation(writer, kTargetHistory, 7));
    script.Add({"frmSetCSVInfo", platform::vcl::mrOk, {}, uncheckAll});
    // An empty name is how the handler reports a cancelled save dialog. The information dialog
    // before it is still confirmed.
    target.clear();
    EXPECT_FALSE(OutputCsvWithInformation(writer, kTargetHistory, 7));
    // Every scripted answer was used, so each call opened the information dialog it was expected
    // to open.
    EXPECT_EQ(script.Pending(), 0);
}

// The information dialog shows each value whole: the edits as wide as their values, the
// dialog at least its own width and as wide as they need; the head line and the boxes are
// laid out at their whole sizes.
TEST_F(CsvOutputFlowTest, TheInformationDialogShowsEveryValueWhole) {
    TPovInfo& info = *root->ConstructionInfo;
    std::map<std::string, TPovField*> fields;
    for (const char* name : {"工事番号", "工事名称", "路線水系名等", "工期開始日", "工期終了日"}) {
        fields[name] = info.AddField();
        fields[name]->SetName(name);
    }
    fields["工事番号"]->SetText("R07-KK-0421");
    fields["路線水系名等"]->SetText("一級河川 架空川水系 架空川");
    fields["工期開始日"]->SetText("2025-06-02");
    fields["工期終了日"]->SetText("2026-02-27");
    std::string wide, tooLong;
    // The base name has 11 characters; four copies make 44, and the ten below make 110.
    for (int i = 0; i < 4; ++i) wide += "架空川右岸護岸改修工事";
    for (int i = 0; i < 10; ++i) tooLong += "架空川右岸護岸改修工事";
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    for (const std::string& name : {std::string("架空川右岸護岸改修工事"), wide, tooLong}) {
        SCOPED_TRACE(name);
        // Set before the dialog is built, because the dialog takes its values from the
        // construction.
        fields["工事名称"]->SetText(name);
        TfrmSetCSVInfo dialog(nullptr, kTargetErrorInfo, root.get());
        dialog.Show();
        // Lets the pending layout events run, so that the widths measured below are the final
        // ones.
        QApplication::processEvents();
        EXPECT_EQ(HelpContextOf(dialog.Edits[5]), 14);
        EXPECT_EQ(dialog.Edits[1]->Text(), name);
        EXPECT_EQ(dialog.Edits[1]->toolTip(), platform::qt::ToQString(name));
        for (platform::vcl::TEdit* edit : dialog.Edits)
            if (edit != dialog.Edits[1] || name != tooLong) {
                EXPECT_LE(platform::qt::LineEditWidthFor(*edit, edit->text()), edit->width()) << edit->Text();
            }
        for (platform::vcl::TCheckBox* box : dialog.CheckBoxes) EXPECT_GE(box->width(), box->sizeHint().width());
        EXPECT_GE(dialog.lblHead->width(),
                  dialog.lblHead->fontMetrics().horizontalAdvance(platform::qt::ToQString(dialog.lblHead->Caption())));
        EXPECT_GT(dialog.lblHead->height(), 0);
        EXPECT_GE(dialog.ClientWidth(), 489);
        EXPECT_GE(dialog.ClientHeight(), 312);
        // The shortest name may fit into the minimum width, but the longer two must make the
        // dialog grow.
        if (name != "架空川右岸護岸改修工事") { EXPECT_GT(dialog.ClientWidth(), 489); }
        // A value wider than the screen scrolls in its edit; the dialog stays on the screen.
        EXPECT_LT(dialog.Width(), screen);
        dialog.hide();
    }
}

}  // namespace
