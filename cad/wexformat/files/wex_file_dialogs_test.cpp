/*
 * Checks the file control's dialogs at two levels: built directly and inspected, and brought up by
 * the calls that run them modally. For a modal run a scripted answer is queued first, and its
 * callback then acts as the user, reading or setting controls before the given result closes the
 * form. The later tests reach the same dialogs by opening and saving real files through the file
 * control and look at the result code, the canvas or the bytes written. The session kind, the
 * message handler, the collected messages and the notice count outlive a single call, so tests set
 * them for a scope, restore them, or compare before and after.
 */
#include "cad/wexformat/files/wex_file_dialogs.h"

#include <gtest/gtest.h>

#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/form_testing.h"
#include "platform/vcl/rtl/file_names.h"

namespace tallis {
namespace {

using platform::vcl::ScriptedModalForms;

using testing::LibraryModeScope;

// The form is never shown here. Qt's isHidden reports a control's own hidden state, so it
// separates the two removed buttons from the rest, whereas isVisible would be false for every
// control of an unshown form.
TEST(WexFileDialogs, DatabaseFormOfTheLinkedFileDialog) {
    TBmpNotFndDlg dialog;
    AdaptToDatabase(dialog);
    EXPECT_EQ(dialog.Caption(), "リンクされているＤＢが見つかりません！");
    EXPECT_EQ(dialog.Label1->Caption(), "図面にリンクしてあるＤＢファイルが見つかりませんでした　どうしますか？");
    EXPECT_EQ(dialog.OKBtn->Caption(), "このＤＢの場所を自分で探す");
    EXPECT_EQ(dialog.CancelBtn->Caption(), "このＤＢは図面ﾃﾞｰﾀと同じﾌｫﾙﾀﾞにある");
    EXPECT_EQ(dialog.Button2->Caption(), "このＤＢは読み込みをあきらめる");
    EXPECT_TRUE(dialog.Button1->isHidden());
    EXPECT_TRUE(dialog.Button3->isHidden());
    EXPECT_EQ(dialog.Height(), 174);
}

// Each form gets its final texts before show, because the layout is computed from the texts set at
// that moment. The long folder forces wrapping, and the later one-line folder shows that height is
// added only when the text needs it.
TEST(WexFileDialogs, EveryDialogStandsWholeWithItsTexts) {
    // A deep folder of long names, as a drawing's linked image has.
    const std::string path = "C:/図面データ/架空川右岸護岸改修工事/電子成果品_第一回提出分/画像/写真帳_着手前.bmp";
    TBmpNotFndDlg images;
    images.BmpNameLb->SetCaption(platform::vcl::ExtractFilePath(path));
    images.FileNameLb->SetCaption(platform::vcl::ExtractFileName(path));
    TBmpNotFndDlg database;
    AdaptToDatabase(database);
    database.BmpNameLb->SetCaption(platform::vcl::ExtractFilePath(path));
    database.FileNameLb->SetCaption(platform::vcl::ExtractFileName(path));
    TExportOptDlg sxf;
    PrepareForm(sxf, true);
    TExportOptDlg dxf;
    PrepareForm(dxf, false);
    TSaveingImageForm notice;
    const struct {
        platform::vcl::TForm* form;
        const char* shot;
    } shown[] = {{&images, "BmpNotFndDlg"}, {&database, "BmpNotFndDlg-db"}, {&sxf, "ExportOptDlg-sxf"},
                 {&dxf, "ExportOptDlg-dxf"}, {&notice, "SaveingImageForm"}};
    // The label streamed into the expectation tells which of the five forms failed, since one loop
    // body checks them all.
    for (const auto& s : shown) {
        s.form->show();
        EXPECT_EQ(platform::vcl::testing::ShownFormFaults(*s.form, 0, 0, s.shot), 0) << s.shot;
        s.form->hide();
    }
    // The error dialog as a message shows it.
    LibraryModeScope mode(false);
    ScriptedModalForms script;
    // AddMessage runs its form modally and returns after it has closed, so the layout can only be
    // examined from inside the scripted callback.
    script.Add({"ErrorMesDlg", platform::vcl::mrOk, {}, [](platform::vcl::TForm& f) {
                    EXPECT_EQ(platform::vcl::testing::ShownFormFaults(f), 0);
                }});
    TErrorMesDlg error;
    AddMessage(error, "SXF共通ライブラリーの読み込み中にエラーが発生しました。ファイルを確認してください。", 2);
    // The database form keeps its height when the folder takes one line.
    TBmpNotFndDlg shortPath;
    // The adaptation comes before the texts and the show: it sets the height of 174, and the
    // layout done on showing must then leave that value alone for a folder as short as this one.
    AdaptToDatabase(shortPath);
    shortPath.BmpNameLb->SetCaption("C:/図面/");
    shortPath.FileNameLb->SetCaption("測量.mdb");
    shortPath.show();
    EXPECT_EQ(shortPath.Height(), 174);
    shortPath.hide();
}

// One form class serves both exports, and PrepareForm decides which controls remain. KetaLabel is
// shared: in the SXF form it captions the group list, while the decimals field it otherwise
// belongs to is hidden. The expected start values are group index 15 for SXF and 7 decimals for
// the other form.
TEST(WexFileDialogs, ExportOptionsInTheirSxfAndOtherForms) {
    TExportOptDlg sxf;
    PrepareForm(sxf, true);
    EXPECT_EQ(sxf.CoordTypeRG->Item(1), "測量座標｛Ｘ，Ｙ反転、単位（㎜）｝");
    EXPECT_TRUE(sxf.KetaED->isHidden());
    EXPECT_FALSE(sxf.GroupCB->isHidden());
    EXPECT_FALSE(sxf.SxfRG->isHidden());
    EXPECT_FALSE(sxf.BWRevCB->isHidden());
    EXPECT_EQ(sxf.KetaLabel->Caption(), "表記要素とするグループ：");
    EXPECT_EQ(sxf.Label2->Caption(), "※表記要素とするグループは常に用紙座標系で出力します。");
    EXPECT_EQ(sxf.GroupCB->ItemIndex(), 15);

    TExportOptDlg other;
    PrepareForm(other, false);
    EXPECT_EQ(other.CoordTypeRG->Item(1), "測量座標｛Ｘ，Ｙ反転、単位（ｍ）｝");
    EXPECT_FALSE(other.KetaED->isHidden());
    EXPECT_TRUE(other.SxfRG->isHidden());
    EXPECT_EQ(other.KetaED->value(), 7);
}

TEST(WexFileDialogs, ConfirmedOptionsFillTheRecordAndVersion2WarnsWithAnAttributeDatabase) {
    LibraryModeScope mode(false);
    std::vector<std::string> warnings;
    // Warnings arrive through the message handler and not as a form, so they are caught here and
    // need no scripted answer. The handler keeps a reference to the local list and must not
    // outlive it.
    const auto previous = platform::ui::SetMessageHandler([&](const platform::ui::Message& M) {
        warnings.push_back(M.text);
        return platform::ui::kResultOk;
    });
    {
        ScriptedModalForms script;
        script.Add({"ExportOptDlg", platform::vcl::mrOk, "", [](platform::vcl::TForm& F) {
                        auto& d = static_cast<TExportOptDlg&>(F);
                        d.DataRG->SetItemIndex(2);
                        d.CoordTypeRG->SetItemIndex(1);
                        d.AuthorED->SetText("設計者");
                        d.GroupCB->SetItemIndex(3);
                        d.BWRevCB->SetChecked(true);
                        d.SxfRG->SetItemIndex(0);
                        // The click handler is called by hand once index 0 is in place. The list
                        // checked below holds exactly one warning, so setting the index brings no
                        // second one.
                        d.SxfRG->OnClick();
                    }});
        TExportOptions o{};
        ASSERT_TRUE(AskSxfExportOptions(true, o));
        EXPECT_EQ(o.DataScope, 2);
        EXPECT_EQ(o.CoordSystem, 1);
        EXPECT_EQ(std::string(o.Author), "設計者");
        // The organisation field was left untouched, and an untouched field reaches the record as
        // an empty string.
        EXPECT_EQ(std::string(o.Organization), "");
        EXPECT_EQ(o.SheetGroup, 3);
        EXPECT_EQ(o.BlackWhiteSwap, 1);
        EXPECT_EQ(std::string(o.SxfVersion), "2.0");
        EXPECT_EQ(warnings, std::vector<std::string>{"バージョン2.0では属性情報は保存されません"});

        // This answer names no form and only gives the result. Cancelling makes the question
        // return false.
        script.Add(platform::vcl::mrCancel);
        EXPECT_FALSE(AskSxfExportOptions(false, o));
    }
    platform::ui::SetMessageHandler(previous);
}

TEST(WexFileDialogs, CollectedMessagesAfterNotShowingAgainAndInLibraryMode) {
    {
        LibraryModeScope mode(false);
        ScriptedModalForms script;
        // Ticking the box in the first message's dialog silences the ones that follow, but they
        // are still collected. Three messages and the final list therefore need just two answers:
        // this one and the next.
        script.Add({"ErrorMesDlg", platform::vcl::mrOk, "",
                    [](platform::vcl::TForm& F) { static_cast<TErrorMesDlg&>(F).NoMessCB->SetChecked(true); }});
        script.Add({"ErrorMesDlg", platform::vcl::mrOk, "", nullptr});  // the final list
        AddSxfMessage("一つ目", 1);
        AddSxfMessage("二つ目", 2);  // not shown one by one
        AddSxfMessage("三つ目", 0);
        // The level picks the prefix: 1 gives the warning word, 2 the error word, 0 the
        // information word. Order of arrival is kept, whatever the severity.
        EXPECT_EQ(CollectedSxfMessages(),
                  (std::vector<std::string>{"警 告：一つ目", "エラー：二つ目", "情 報：三つ目"}));
        ShowSxfMessages();
        const auto shown = script.ShownForms();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].caption, "警 告");
        EXPECT_EQ(shown[1].caption, "SXF共通ライブラリーからのメッセージ");
        // Showing the list also empties the collector, so the next open starts with no lines left
        // from this one.
        EXPECT_TRUE(CollectedSxfMessages().empty());
    }
    LibraryModeScope mode(true);
    // No answer is queued, as no form may appear: in a library session the message is dropped on
    // arrival, which leaves nothing for the final list.
    ScriptedModalForms script;
    AddSxfMessage("見えない", 2);
    EXPECT_TRUE(CollectedSxfMessages().empty());
    ShowSxfMessages();
    EXPECT_TRUE(script.ShownForms().empty());
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Interactively a missing survey database is asked in the database form of the dialog;
// giving it up leaves the group unlinked and the drawing read.
TEST(WexFileDialogs, MissingSurveyDatabaseAskedInteractively) {
    LibraryModeScope mode(false);
    ScriptedModalForms script;
    // The result 2 gives up this one file. The callback checks the dialog before that: it carries
    // the bare file name, and the same-folder answer is disabled.
    script.Add({"BmpNotFndDlg", kLinkGiveUp, "", [](platform::vcl::TForm& F) {
                    auto& d = static_cast<TBmpNotFndDlg&>(F);
                    EXPECT_EQ(d.FileNameLb->Caption(), "survey_missing.mdb");
                    EXPECT_FALSE(d.CancelBtn->isEnabled());  // no file of that name beside the drawing
                }});
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ctrl.OpenDrawingFile(std::string(VT_WEX_FIXTURES) + "/v7_survey_link.wex", canvas, 0), 0);
    ASSERT_EQ(script.ShownForms().size(), 1u);
    EXPECT_EQ(script.ShownForms()[0].caption, "リンクされているＤＢが見つかりません！");
    // An empty path for group 0 shows that the link was dropped, while the four figures show that
    // the rest of the drawing still loaded.
    EXPECT_TRUE(canvas.GetSurveyDatabasePath(0).empty());
    EXPECT_EQ(canvas.GetDataCount(), 4);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Saving as SFC asks for the export options even in a library session: cancelled nothing
// is written, confirmed the file is written with the options chosen.
TEST(WexFileDialogs, SaveAsSfcAsksForTheOptions) {
    LibraryModeScope mode(true);
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp ? tmp : "/tmp") + "/tallis_save_sfc/";
    // Leftovers of an earlier run are removed first, since the checks below rest on whether a file
    // exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ctrl.OpenDrawingFile(std::string(VT_WEX_FIXTURES) + "/v7_drawing.wex", canvas, 1), 0);
    // The script starts after the drawing is open, so the two forms counted at the end belong to
    // the two saves.
    ScriptedModalForms script;
    script.Add({"ExportOptDlg", platform::vcl::mrCancel, "", nullptr});
    ctrl.SaveDrawingFile(dir + "cancelled.sfc", canvas, 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "cancelled.sfc"));
    script.Add({"ExportOptDlg", platform::vcl::mrOk, "", [](platform::vcl::TForm& F) {
                    static_cast<TExportOptDlg&>(F).SxfRG->SetItemIndex(0);  // 2.0: no title feature
                }});
    ctrl.SaveDrawingFile(dir + "confirmed.sfc", canvas, 1);
    ASSERT_TRUE(std::filesystem::exists(dir + "confirmed.sfc"));
    std::ifstream in(dir + "confirmed.sfc", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Index 0 of the version group must appear in the file itself as the 2.0 mark, and the title
    // feature must be absent with it.
    EXPECT_NE(bytes.find("SXF$$2.0"), std::string::npos);
    EXPECT_EQ(bytes.find("drawing_attribute_feature"), std::string::npos);
    EXPECT_EQ(script.ShownForms().size(), 2u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// An interactive save of a drawing with images shows the notice while they are written;
// a silent one and a library session show none.
// An interactive DXF save asks in the dialog's DXF form; cancelling writes nothing.
TEST(WexFileDialogs, SaveAsDxfAsksForItsOptions) {
    LibraryModeScope mode(false);
    TWexCanvas canvas;
    canvas.AddData(std::make_unique<TWexLine>(TDataProps{0, 0, 0, 1, 0, 0}, MakeCood(1.234, 0, 0), MakeCood(5, 0, 0),
                                              nullptr, nullptr),
                   false);
    const std::string folder = (std::filesystem::temp_directory_path() / "tallis_dlg_dxf").string() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TWexFileCtrl ctrl;
    ScriptedModalForms script;
    // The callback sets one decimal, so the start point's x of 1.234 is written as 1.2, and asks
    // for auxiliary lines, without which this line would not be expected in the file.
    script.Add({"ExportOptDlg", platform::vcl::mrOk, "", [](platform::vcl::TForm& F) {
                    auto& d = static_cast<TExportOptDlg&>(F);
                    EXPECT_TRUE(d.SxfRG->isHidden());
                    d.KetaED->setValue(1);
                    d.AddLineCB->SetChecked(true);
                }});
    EXPECT_EQ(ctrl.SaveDrawingFile(folder + "a.dxf", canvas, 0), 1);
    // Binary mode keeps the carriage returns, which the text searched for below contains.
    std::ifstream in(folder + "a.dxf", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The line of line type 0 is written (auxiliary lines asked for), with one decimal.
    EXPECT_NE(text.find("LINE\r\n  8\r\nG0-L0\r\n  6\r\nDOT\r\n 62\r\n1\r\n 10\r\n1.2\r\n"), std::string::npos);
    script.Add(platform::vcl::mrCancel);
    // The save returns 0 when the dialog is cancelled, against 1 for the confirmed save above.
    EXPECT_EQ(ctrl.SaveDrawingFile(folder + "b.dxf", canvas, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "b.dxf"));
}

TEST(WexFileDialogs, ImageSavingNoticeOnlyForInteractiveSaves) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp ? tmp : "/tmp") + "/tallis_notice/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::vcl::TBitmap picture;
    picture.SetSize(4, 4);
    // The picture is written to disk before the figure is made, because the figure's record refers
    // to it by file name.
    picture.SaveToFile(dir + "p.bmp");
    TWexCanvas canvas;
    TImageStruct record;
    record.TopLeft = MakeCood(0, 10, 0);
    record.BottomRight = MakeCood(10, 0, 0);
    record.FileName = dir + "p.bmp";
    canvas.AddData(canvas.CreateImageFigure(TDataProps{0, 0, 1, 1, 0, 0}, record), false);
    TWexFileCtrl ctrl;
    struct Case {
        bool library;
        std::int32_t linkMode;
        // The expected count follows linkMode alone: 0 gives one notice and 1 gives none, with the
        // library flag on or off.
        int shown;
    } cases[] = {{false, 0, 1}, {false, 1, 0}, {true, 0, 1}, {true, 1, 0}};
    for (const auto& c : cases) {
        LibraryModeScope mode(c.library);
        // The notice count runs for the whole process and may already be above zero, so each case
        // compares the difference across its own write.
        const int before = ImageSavingNoticesShown();
        WriteWexFile(ctrl, dir + "out.wex", canvas, c.linkMode);
        EXPECT_EQ(ImageSavingNoticesShown() - before, c.shown) << c.library << " " << c.linkMode;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tallis
