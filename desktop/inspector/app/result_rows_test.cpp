/*
 * Tests the shown texts, icons, counts and CSV output of the three row lists, and the forms and
 * the model that present them. The cases build on a small construction with drawing, meeting and
 * photo folders, add findings and mostly compare complete rows or CSV texts, so a changed caption
 * or message fails here. The later cases drive real widgets, which need a running Qt application,
 * and let pending events run before they look at what is painted.
 */
#include "desktop/inspector/app/result_rows.h"

#include <cstdint>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTreeView>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/app/result_list_model.h"
#include "desktop/inspector/checks/check_types.h"
#include "desktop/inspector/model/draw_kinds.h"
#include "platform/qt/qt_text.h"
#include "platform/threads/test_processor_time.h"

namespace {

// The shown sub-texts of every row.
std::vector<std::vector<std::string>> Shown(const TResultRows& Rows) {
    std::vector<std::vector<std::string>> shown;
    for (int i = 0; i < Rows.GetCount(); ++i) shown.push_back(Rows.GetItem(i).SubItems);
    return shown;
}

// The whole table as one text with a newline after each row, so a single comparison covers
// captions, order and quoting.
std::string CsvText(const TResultRows& Rows) {
    TCsvList list;
    Rows.WriteCsvRows(list);
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i) text += JoinCsvLine(*list.GetRow(i)) + "\n";
    return text;
}

class ResultRowsTest : public DeliverableFixture {
protected:
    void SetUp() override {
        DeliverableFixture::SetUp();
        // The kind steers the expected texts: a document below kind 2 shows its drawing file name,
        // and a finding on the kind 9 folder takes its document text from the record.
        drawings = AddFolder(2, "DRAWING", "図面", "DRAWING.XML");
        meetings = AddFolder(4, "MEET", "打合せ簿", "MEET.XML");
        photos = AddFolder(9, "PHOTO", "写真", "PHOTO.XML");
        root->DocumentProperties->Add()->DocKind = 1;
        // Index 3 has to be the property just added, so the order of the calls above matters.
        root->DocumentProperties->GetItem(3)->XMLName = "INDEX_C.XML";
        plan = AddDocument(*drawings, "平面図");
        // DrawingFileName finds this field by its name; without it 平面図 would show without
        // parentheses.
        TPovField* field = plan->GetInfo()->AddField();
        field->SetName("図面ファイル名");
        field->SetText("D0PL001Z.P21");
        meeting = AddDocument(*meetings, "協議");
    }

    TErrorRec Record(const std::string& Item, const std::string& Input) {
        TErrorRec record;
        record.ItemName = Item;
        record.InputText = Input;
        return record;
    }

    TPovFolder *drawings, *meetings, *photos;
    TPovDocument *plan, *meeting;
};

TEST_F(ResultRowsTest, DataCheckRowsBlankRepeatsAndCount) {
    TErrorListRows rows;
    // The first three findings share folder and document, so rows 2 and 3 show both blank; plan,
    // root and photos then each change both texts.
    rows.AddError(meeting, nullptr, 1, 1, "m1", Record("件名", "a"));
    rows.AddError(meeting, nullptr, 2, 0, "m2", Record("日付", "b"));
    rows.AddError(meeting, nullptr, 3, 1, "m3", Record("場所", "c"));
    rows.AddError(plan, nullptr, 4, 1, "m4", Record("図面名", "d"));
    // root covers two special cases: kind 1 gives the fixed folder text, and the document text
    // comes from the construction's document properties.
    rows.AddError(root.get(), nullptr, 5, 1, "m5", Record("工事名称", ""));
    rows.AddError(photos, nullptr, 6, 0, "m6", [] { TErrorRec r; r.DocumentName = "P0000001.JPG"; return r; }());
    const std::vector<std::vector<std::string>> expected = {
        {"  1", "打合せ簿", "協議", "件名", "a", "m1"},
        {"  2", "", "", "日付", "b", "m2"},
        {"  3", "", "", "場所", "c", "m3"},
        {"  4", "図面", "平面図 (D0PL001Z.P21)", "図面名", "d", "m4"},
        {"  5", "工事管理情報", "INDEX_C.XML", "工事名称", "", "m5"},
        {"  6", "写真", "P0000001.JPG", "", "", "m6"},
    };
    EXPECT_EQ(Shown(rows), expected);
    EXPECT_EQ(rows.GetItem(1).FolderName, "打合せ簿");  // kept whole for the printers
    EXPECT_EQ(rows.GetItem(1).FileName, "協議");
    // Levels 1, 0, 1, 1, 1, 0 give four errors and two warnings.
    EXPECT_EQ(rows.GetCounts(), (TCheckCounts{4, 2, 0}));

    // After Clear the same texts show again.
    rows.Clear();
    EXPECT_EQ(rows.GetCounts(), (TCheckCounts{}));
    rows.AddError(photos, nullptr, 6, 1, "m6", [] { TErrorRec r; r.DocumentName = "P0000001.JPG"; return r; }());
    // These equal the last row before Clear, so they would be blank if Clear kept the last names.
    EXPECT_EQ(rows.GetItem(0).SubItems[1], "写真");
    EXPECT_EQ(rows.GetItem(0).SubItems[2], "P0000001.JPG");
}

TEST_F(ResultRowsTest, FileAndFolderEntities) {
    auto file = std::make_unique<TPovFile>();
    // plan takes over the file below, and the plain pointer stays usable as long as plan keeps it.
    TPovFile* added = file.get();
    plan->AddChild(std::move(file));
    // Only the last part, D0PL001Z.P21, may reach the row, behind the parent document's title.
    added->File->SetFileName("/media/DRAWING/D0PL001Z.P21");
    TErrorListRows rows;
    rows.AddError(added, nullptr, 1, 1, "m", {});
    // A management folder of kind 8 names its folder on the medium for code 54 only.
    TPovFolder* boring = AddFolder(8, "BORING", "地質", "BORING.XML", "BORING");
    rows.AddError(boring, nullptr, 54, 1, "m", {});
    rows.AddError(boring, nullptr, 55, 1, "m", {});
    EXPECT_EQ(rows.GetItem(0).FileName, "平面図 (D0PL001Z.P21)");
    EXPECT_EQ(rows.GetItem(1).FileName, "BORING");
    EXPECT_EQ(rows.GetItem(2).FileName, "BORING.XML");
}

// A document's name is a title, not a path: a slash in it (a sheet "1/3") is no folder
// delimiter, and the whole name shows; only a backslash separates path parts.
TEST_F(ResultRowsTest, SlashInADocumentNameIsKept) {
    TPovDocument* sheet = AddDocument(*drawings, "平面図(1/3)");
    TPovField* field = sheet->GetInfo()->AddField();
    field->SetName("図面ファイル名");
    field->SetText("D0PL002Z.P21");
    TPovDocument* minutes = AddDocument(*meetings, "協議 10:00");
    TErrorListRows rows;
    rows.AddError(sheet, nullptr, 1, 1, "m", {});
    rows.AddError(minutes, nullptr, 1, 1, "m", {});
    EXPECT_EQ(rows.GetItem(0).SubItems[2], "平面図(1/3) (D0PL002Z.P21)");
    EXPECT_EQ(rows.GetItem(0).FileName, "平面図(1/3) (D0PL002Z.P21)");
    EXPECT_EQ(rows.GetItem(1).SubItems[2], "協議 10:00");
    TLayerErrorListRows layers;
    layers.AddLayerResult(sheet, nullptr, 3);
    EXPECT_EQ(layers.GetItem(0).SubItems[2], "平面図(1/3) (D0PL002Z.P21)");
}

TEST_F(ResultRowsTest, EmptyListCsvHoldsTheCaptionsOnly) {
    EXPECT_EQ(CsvText(TErrorListRows()), "確認,NO.,管理フォルダ名,書類名 ・ ファイル名,項目名,入力内容,状態\n");
    TErrorListRows rows;
    rows.AddError(meeting, nullptr, 1, 0, "注意して", Record("件名", "a,b"));
    rows.AddError(meeting, nullptr, 1, 1, "直して", Record("件名", ""));
    // The field holding a comma is quoted. The item name repeats without being blanked, since only
    // folder and file are compared with the row before.
    EXPECT_EQ(CsvText(rows),
              "確認,NO.,管理フォルダ名,書類名 ・ ファイル名,項目名,入力内容,状態\n"
              "注意,  1,打合せ簿,協議,件名,\"a,b\",注意して\n"
              "エラー,  2,,,件名,,直して\n");
}

TEST_F(ResultRowsTest, LayerRows) {
    // kinds owns the kind the field points to and has to live until the last row is added, as
    // AddLayerResult reads the code and the work type through it.
    auto kinds = std::make_unique<TDrawKshInfo>();
    kinds->WorkType = "001";
    TDrawKindInfo* kind = kinds->Kinds.Add();
    kind->Code = "PL";
    auto* parsed = static_cast<TDrawFileNameField*>(plan->GetInfo()->Add(
        std::make_unique<TDrawFileNameField>(plan->GetInfo(), plan->GetInfo())));
    parsed->SetName("図面ファイル名");
    parsed->SetText("D0PL001Z.P21");
    parsed->SetDrawKind(kind);

    TLayerErrorListRows rows;
    rows.AddLayerResult(plan, nullptr, 3);
    vcl::TStringList layers;
    // State 7 has no type of its own and must fall back to type 0.
    const std::pair<const char*, std::intptr_t> states[] = {{"C-BMK", 0}, {"C-STR1", 1}, {"S-STRn", 2}, {"D-ORD", 3}, {"X", 7}};
    for (const auto& [name, state] : states) layers.AddObject(name, reinterpret_cast<vcl::TObject*>(state));
    rows.AddLayerResult(plan, &layers, 0);
    rows.AddLayerResult(plan, nullptr, 5);
    rows.AddLayerResult(plan, nullptr, 13);

    ASSERT_EQ(rows.GetCount(), 8);
    EXPECT_EQ(rows.GetItem(0).SubItems,
              (std::vector<std::string>{"  1", "図面", "平面図 (D0PL001Z.P21)", "",
                                        "図面ファイル名が入力されていないため、レイヤ名チェックを行いませんでした。"}));
    EXPECT_EQ(rows.GetItem(1).SubItems[1], "");  // the drawing repeats
    EXPECT_EQ(rows.GetItem(1).SubItems[3], "C-BMK");
    // The five after the first (1, 1, 1, 0, 1) come from types 0, 11, 12, 14 and 0.
    const int images[] = {0, 1, 1, 1, 0, 1, 0, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows.GetItem(i).ImageIndex, images[i]) << i;
    EXPECT_EQ(rows.GetItem(4).SubItems[4],
              "基準（案）で定義されていないレイヤが使用されていますが、「D-ORD」に関しては、そのまま提出することができます。");
    EXPECT_EQ(rows.GetItem(6).SubItems[4],
              "基準(案)の工種数値「001」に定義されていない図面種類「PL」が使用されているため、レイヤ名チェックを行いませんでした。");
    EXPECT_EQ(rows.GetCounts(), (TCheckCounts{4, 3, 1}));
    EXPECT_EQ(CsvText(rows).substr(0, 70).find("確認,NO.,管理フォルダ名,図面名（ファイル名）,対象レイヤ,状態\n注意,"), 0u);
}

TEST_F(ResultRowsTest, PhotoRowsCountByLevel) {
    TPhotoVerifyErrorListRows rows;
    // Pairs of level and expected icon; a level without a case of its own, such as 3, ends as an
    // error like 0.
    const std::pair<int, int> levels[] = {{1, 0}, {2, 2}, {0, 1}, {3, 1}};
    for (const auto& [level, image] : levels) rows.AddPhotoResult(photos, "工事写真\\P0000001.JPG", level, "msg");
    std::vector<int> images;
    for (int i = 0; i < rows.GetCount(); ++i) images.push_back(rows.GetItem(i).ImageIndex);
    EXPECT_EQ(images, (std::vector<int>{0, 2, 1, 1}));
    EXPECT_EQ(rows.GetItem(0).SubItems, (std::vector<std::string>{"  1", "写真", "P0000001.JPG", "msg"}));
    EXPECT_EQ(rows.GetItem(1).SubItems[2], "");
    // An agreed duplicate is information, not an error.
    EXPECT_EQ(rows.GetCounts(), (TCheckCounts{2, 1, 1}));
    // This list labels a warning 警告, where the other two write 注意.
    EXPECT_EQ(CsvText(rows),
              "確認,NO.,管理フォルダ名,写真タイトル・ファイル名,状態\n警告,  1,写真,P0000001.JPG,msg\n"
              "情報,  2,,,msg\nエラー,  3,,,msg\nエラー,  4,,,msg\n");
    rows.AddPhotoResult(photos, "表紙", 2, "m");  // no backslash: the whole text
    EXPECT_EQ(rows.GetItem(4).FileName, "表紙");
}

TEST_F(ResultRowsTest, ListFormFillsTenThousandRowsQuicklyAndJumps) {
    TfrmErrorList form;
    std::vector<TCustomEntity*> jumped;
    form.OnJump = [&](platform::vcl::TForm* Form, TCustomEntity* Entity, const TCustomElement*) {
        EXPECT_EQ(Form, &form);
        jumped.push_back(Entity);
    };
    form.resize(800, 300);
    form.Show();
    // Processor time rather than clock time, so other load on the machine does not count against
    // the limit.
    const double start = platform::threads::ProcessorSeconds();
    form.BeginUpdate();
    // Even numbers give level 0 and odd ones level 1, hence 5000 warnings and 5000 errors.
    for (int i = 0; i < 10000; ++i) form.AddError(meeting, nullptr, 1, i % 2, "m", Record("件名", std::to_string(i)));
    form.EndUpdate();
    // Inside the measured time, so work the update leaves queued for the event loop is held to the
    // limit too.
    QCoreApplication::processEvents();
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    EXPECT_EQ(form.Model->rowCount(), 10000);
    EXPECT_EQ(form.GetCounts(), (TCheckCounts{5000, 5000, 0}));
    // The number grows past its three places uncut.
    EXPECT_EQ(form.Model->data(form.Model->index(9999, 1), Qt::DisplayRole).toString(), "10000");

    // Nothing selected: a double click does nothing.
    form.lvwErrorDblClick();
    EXPECT_TRUE(jumped.empty());
    form.lvwError->setCurrentIndex(form.Model->index(2, 3));
    form.lvwErrorDblClick();
    EXPECT_EQ(jumped, (std::vector<TCustomEntity*>{meeting}));
    // The double click also ticks the row it jumped from.
    EXPECT_TRUE(form.Rows().GetItem(2).Checked);

    form.Clear();
    EXPECT_EQ(form.Model->rowCount(), 0);
    form.AddError(meeting, nullptr, 1, 1, "m", {});
    EXPECT_EQ(form.Model->rowCount(), 1);
    // Outside an update the new row is visible at once, and its folder text is whole because Clear
    // forgot the earlier one.
    EXPECT_EQ(form.Model->data(form.Model->index(0, 2), Qt::DisplayRole).toString(), platform::qt::ToQString("打合せ簿"));
}

// The grid lines are painted between the cells only while they are switched on.
TEST_F(ResultRowsTest, GridLinesAreDrawnOnlyWhenSwitchedOn) {
    TfrmErrorList form;
    form.resize(800, 300);
    form.Show();
    form.AddError(meeting, nullptr, 1, 1, "m", Record("件名", "x"));
    QCoreApplication::processEvents();
    const QRect cell = form.lvwError->visualRect(form.Model->index(0, 4));
    ASSERT_FALSE(cell.isEmpty());
    const QRgb line = form.lvwError->palette().color(QPalette::Mid).rgb();
    auto lineAtBottom = [&] {
        // Grabbed anew on each call, since the switch changes only what is painted.
        const QImage shot = form.lvwError->viewport()->grab().toImage();
        // The line is expected in the cell's bottom pixel row, probed at the middle of its width.
        return shot.pixel(cell.center().x(), cell.bottom()) == line;
    };
    EXPECT_TRUE(form.GridLines());
    EXPECT_TRUE(lineAtBottom());
    form.SetGridLines(false);
    EXPECT_FALSE(form.GridLines());
    // Shows that the earlier match was the line and not a background of the same colour.
    EXPECT_FALSE(lineAtBottom());
    form.SetGridLines(true);
    EXPECT_TRUE(lineAtBottom());
}

// F1 in each list, wherever the focus stands in it, opens that list's own help topic.
TEST_F(ResultRowsTest, EachListOpensItsOwnHelpTopic) {
    TfrmErrorList errors;
    TfrmLayerErrorList layers;
    TfrmPhotoVerifyErrorList photos;
    // Asked of the inner list, where the focus stands, rather than of the form; three different
    // numbers make a swapped topic show up.
    EXPECT_EQ(HelpContextOf(errors.lvwError), 8);
    EXPECT_EQ(HelpContextOf(layers.lvwError), 18);
    EXPECT_EQ(HelpContextOf(photos.lvwError), 19);
}

}  // namespace
