/*
 * Checks the report from its texts to the finished dialog. BuildReport is called directly to pin
 * down rows, header, footer, notice and retry mode, while ShowResult is run with scripted forms
 * and messages that answer in the user's place. The form scripts have to be in place before the
 * call that opens the dialog, because that call is modal and the dialog's state is read inside the
 * script's callback. The later tests open TfrmPreconditionMessage itself to check its size, the
 * saved text and the printing. Poll time, work height and save handler are static settings, so
 * each test that changes one puts it back.
 */
#include "desktop/environment/precondition_report.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/environment/env_menu.h"
#include "desktop/environment/environment_testing.h"
#include "platform/files/files.h"
#include "platform/qt/file_dialog.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/form_testing.h"
#include "platform/win/process/window_titles.h"

namespace ashwick {
namespace {

using testing::VirtualWindows;
using vcl::ScriptedModalForms;

// Every line comes out ended by CR LF, the last one too, so the expected strings below end in \r\n
// and an empty line shows as an extra pair.
std::string Lines(vcl::TStrings& list) { return list.GetText(); }

// Reads in binary so that CR LF reaches the comparison unchanged. A file that cannot be opened
// gives an empty string rather than an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies of what the dialog showed, taken while it was open. The script's callback keeps a
// reference to this struct, so it must outlive the call that shows the dialog.
struct Shown {
    std::string header, footer;
    int rows = 0;
    bool ok = false, retry = false, skip = false;
    std::string firstNumber;
};

// Answers the result dialog with the result and records what it showed.
void AnswerReport(ScriptedModalForms& script, int result, Shown& shown) {
    script.Add({"frmPreconditionMessage", result, {}, [&shown](vcl::TForm& form) {
                    auto& d = static_cast<TfrmPreconditionMessage&>(form);
                    shown.header = d.lblCT->Caption();
                    shown.footer = d.lblCCCB->Caption();
                    shown.rows = d.RowModel().GetCount();
                    // isVisibleTo asks whether the button would show whenever the form does, so
                    // the answer depends on the button's own state and not on whether the form is
                    // on screen.
                    shown.ok = d.bbtOK->isVisibleTo(&d);
                    shown.retry = d.bbtRetry->isVisibleTo(&d);
                    shown.skip = d.bbtCancel->isVisibleTo(&d);
                    // Row 0 holds the column headings, so the first finding is row 1. A report
                    // without findings leaves firstNumber empty.
                    if (shown.rows > 1) shown.firstNumber = d.RowModel().Row(1).Lines(0)[0];
                    // The header's and the footer's lines stand one below the other, whole.
                    EXPECT_EQ(vcl::testing::ShownFormFaults(form), 0);
                }});
}

TEST(PreconditionReport, RowsHeaderAndFooterByCallerKind) {
    VirtualWindows w(testing::kWindows7);
    T_Precondition survey;
    TReportTexts t;
    // One failing code gives two rows: the headings and the finding. Code '0' is numbered 01
    // because the number follows the display order, not the code character.
    BuildReport("", 0, "0", survey, t);
    EXPECT_FALSE(t.RetryMode);
    ASSERT_EQ(t.Rows.GetCount(), 2);
    EXPECT_EQ(Lines(t.Rows.Row(0).Lines(1)), "調査結果\r\n");
    EXPECT_EQ(Lines(t.Rows.Row(1).Lines(0)), "01\r\n");
    EXPECT_EQ(Lines(t.Rows.Row(1).Lines(1)), "動作環境外の「OS」\r\n現在のOS：Windows 7\r\n");
    EXPECT_EQ(Lines(t.Header), "  下記の内容を確認して、環境を整えてください。\r\n\r\n\r\n");
    EXPECT_EQ(Lines(t.Footer), "弊社ソフトのインストールを終了します。\r\n\r\n環境を整えた後、再度インストールを実行してください。\r\n");
    EXPECT_EQ(t.Notice, "");

    // The automatic update with a target: its own footer, one more empty header line.
    BuildReport("基本部", 1, "2", survey, t);
    EXPECT_EQ(Lines(t.Header), "  以下のソフトを使用する環境が整っていません。\r\n\r\n  ・基本部\r\n\r\n\r\n");
    EXPECT_EQ(t.Footer[0], "アップデートを終了します。");

    // The check menu in retry mode; the product names of the configuration.
    BuildReport("3Dビューア;3D配筋;", 4, "9N", survey, t);
    EXPECT_TRUE(t.RetryMode);
    EXPECT_EQ(Lines(t.Rows.Row(1).Lines(1)), "「データバンク」が起動している\r\n");
    EXPECT_EQ(Lines(t.Rows.Row(2).Lines(1)), "このPCのOpenGLのVersionは 4.5 です。\r\n");
    EXPECT_EQ(Lines(t.Rows.Row(2).Lines(2)), "3Dビューア・3D配筋は動作基準を満たしていないため、インストールされません。\r\n");
    EXPECT_EQ(Lines(t.Footer), "継続する場合は、対応後「再試行」ボタンを押してください。\r\n中断する場合は、「スキップ」ボタンを押してください。\r\n");
    // Only the start is compared, cut to the byte length of the expected text. Two targets give
    // the general wording, whereas the single target in the next call is named in the notice.
    EXPECT_EQ(t.Notice.substr(0, std::string("弊社ソフト").size()), "弊社ソフト");  // two targets
    BuildReport("基本部", 7, "2", survey, t);
    EXPECT_EQ(t.Notice, "基本部のインストールを終了します。\r\n\r\n環境を整えた後、再度インストールを実行してください。");
    // A set-up check does not list the OpenGL codes.
    BuildReport("", 6, "2MN", survey, t);
    // Headings plus code 2: M and N add no row for caller kind 6, so three codes give two rows and
    // not four.
    EXPECT_EQ(t.Rows.GetCount(), 2);
}

TEST(PreconditionReport, DotNet46AloneGivesTheNoticeInstead) {
    VirtualWindows w(testing::kWindows7);
    T_Precondition survey;
    ScriptedModalForms script;
    std::string caption;
    script.Add({"frmMessage", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    auto& box = static_cast<TfrmMessage&>(form);
                    caption = box.btmOK->Caption() + "|" + box.btnOption->Caption();
                }});
    // ShowResult takes the codes by reference and changes them. With K and L alone it shows the
    // notice, returns 0 and takes L out, so "KL" comes back as "K".
    std::string codes = "KL";
    EXPECT_EQ(survey.ShowResult(nullptr, "", false, 0, codes), 0);
    EXPECT_EQ(codes, "K");
    EXPECT_EQ(caption, "詳細を確認する|キャンセル");
    // With an OS code the report shows it alone; K and L stay.
    Shown shown;
    AnswerReport(script, vcl::mrOk, shown);
    codes = "0KL";
    EXPECT_EQ(survey.ShowResult(nullptr, "", false, 0, codes), vcl::mrOk);
    // Headings plus code 0. K and L are left out of the rows although they remain in the string,
    // so the row count must not be derived from the number of codes.
    EXPECT_EQ(shown.rows, 2);
    EXPECT_EQ(shown.firstNumber, "01");
    EXPECT_EQ(codes, "0KL");
}

TEST(PreconditionReport, WarningsAreClearedAndOpenGlAloneShowsNothingToSetUp) {
    VirtualWindows w(testing::kWindows10);
    T_Precondition survey;
    ScriptedModalForms script;
    Shown shown;
    AnswerReport(script, vcl::mrOk, shown);
    // E and F are warnings: both are listed (headings plus two rows), and after OK the string
    // comes back empty, so nothing is left that counts as failing.
    std::string codes = "EF";
    EXPECT_EQ(survey.ShowResult(nullptr, "", false, 0, codes), vcl::mrOk);
    EXPECT_EQ(shown.rows, 3);
    EXPECT_EQ(shown.footer, "\r\n継続する場合は、「OK」ボタンを押してください。");
    EXPECT_EQ(codes, "");
    codes = "M";
    // With caller kind 6 a lone M has no row to show. The result is 5, the code stays, and the
    // count of shown forms remains at the one from the EF report.
    EXPECT_EQ(survey.ShowResult(nullptr, "", false, 6, codes), 5);
    EXPECT_EQ(codes, "M");
    EXPECT_EQ(script.ShownForms().size(), 1u);
    codes = "";
    EXPECT_EQ(survey.ShowResult(nullptr, "", false, 0, codes), 0);
}

TEST(PreconditionReport, DotNet35TurnsRetryOffAndStartsTheFeatureFlow) {
    VirtualWindows w(testing::kWindows10);
    T_Precondition survey;
    ScriptedModalForms script;
    platform::ui::ScriptedMessages messages;
    // Cancel ends the flow at its question, so just one message is recorded below. After an OK it
    // would go on to start the feature dialog and wait for it.
    messages.Answer(platform::ui::kResultCancel);  // the question of the feature flow
    Shown shown;
    AnswerReport(script, vcl::mrOk, shown);
    // Code 2 alone would leave caller kind 4 in retry mode. The A beside it switches to a plain OK
    // button with an empty footer, and ShowResult still returns mrOk although the question that
    // follows is cancelled.
    std::string codes = "2A";
    EXPECT_EQ(survey.ShowResult(nullptr, "", false, 4, codes), vcl::mrOk);
    EXPECT_TRUE(shown.ok);
    EXPECT_FALSE(shown.retry || shown.skip);
    EXPECT_EQ(shown.footer, "");
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("「Windowsの機能」画面"), std::string::npos);
}

TEST(PreconditionReport, SkipShowsTheClosingNotice) {
    VirtualWindows w(testing::kWindows10);
    T_Precondition survey;
    ScriptedModalForms script;
    platform::ui::ScriptedMessages messages;
    Shown shown;
    // mrCancel is the result of the skip button. It makes ShowResult put up the closing notice
    // that BuildReport prepared, here the one naming the single target.
    AnswerReport(script, vcl::mrCancel, shown);
    std::string codes = "2";
    EXPECT_EQ(survey.ShowResult(nullptr, "基本部", false, 7, codes), vcl::mrCancel);
    EXPECT_TRUE(shown.retry && shown.skip && !shown.ok);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text.substr(0, std::string("基本部のインストール").size()), "基本部のインストール");
}

TEST(PreconditionReport, TheFeatureDialogIsAwaitedWhileMessagesAreProcessed) {
    // Shortens each sleep from 200 ms to 5 ms so that waiting in vain for the window ends quickly.
    // The value is static and is set back in the last line of this test.
    SetFeatureDialogPollMs(5);
    platform::ui::ScriptedMessages messages;
    messages.Answer(platform::ui::kResultOk);
    EXPECT_FALSE(EnableNetFramework35(true));  // the dialog never comes
    // The first message is the question answered with OK, the second the failure text after the
    // window did not appear.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].text, "「Windows の機能」の画面を呼び出すことができませんでした。");

    // A window of that title that closes again: the wait ends with it, and a timer of
    // the caller fires meanwhile.
    messages.Answer(platform::ui::kResultOk);
    // The title is listed for as long as this object lives. It exists before the call, so the wait
    // finds the window at once and then has to notice that it is gone.
    auto title = std::make_unique<platform::win::process::ListedWindowTitle>("Windows の機能");
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The tenth tick, after about 50 ms, removes the title. Ticks arrive only if the wait
        // processes messages; a wait that merely slept would never see the window close.
        if (++ticks == 10) title.reset();
    });
    tick.start(5);
    EXPECT_TRUE(EnableNetFramework35(true));
    EXPECT_GE(ticks, 10);
    SetFeatureDialogPollMs(200);
}

// A report of the given rows, header lines and footer lines.
void FillRows(TSLLList& rows, int count) {
    rows.Row(0).Lines(0).Add("");
    rows.Row(0).Lines(1).Add("調査結果");
    rows.Row(0).Lines(2).Add("対応方法");
    for (int r = 1; r < count; ++r) {
        // Numbers below 10 get a leading zero: 9 becomes "09", 10 stays "10".
        rows.Row(r).Lines(0).Add(r < 10 ? "0" + std::to_string(r) : std::to_string(r));
        rows.Row(r).Lines(1).Add("複数の「Excel」がインストールされている");
        rows.Row(r).Lines(1).Add("現在のExcel：Excel 2007");
        rows.Row(r).Lines(2).Add("以下の内１つをインストールしてください。");
        rows.Row(r).Lines(2).Add("Excel 2010 / Excel 2013 / Excel 2016 / Excel 2019");
    }
}

TEST(PreconditionMessage, TheDialogFitsTheWorkAreaAndScrolls) {
    // Below the offscreen screen's 600 pixels.
    TfrmPreconditionMessage::SetWorkHeight(500);
    struct Case {
        int rows, headerLines;
    };
    // Each case strains one part of the layout: 20 rows under a short header must make the grid
    // scroll, and 80 header lines over 3 rows must not push the grid out of the dialog.
    for (const Case c : {Case{20, 3}, Case{3, 80}}) {
        TSLLList rows;
        FillRows(rows, c.rows);
        vcl::TStringList header, footer;
        for (int i = 0; i < c.headerLines; ++i) header.Add("  行");
        footer.Add("継続する場合は、「OK」ボタンを押してください。");
        ScriptedModalForms script;
        int height = 0, visibleRows = 0;
        bool scrolls = false;
        script.Add({"frmPreconditionMessage", vcl::mrOk, {}, [&](vcl::TForm& form) {
                        auto& d = static_cast<TfrmPreconditionMessage&>(form);
                        height = d.Height();
                        // A row counts as 44 pixels and the division drops a partly visible one,
                        // so 8 rows mean a grid between 352 and 395 pixels high.
                        visibleRows = d.grdCheckAll->height() / 44;
                        scrolls = d.grdCheckAll->verticalScrollBar()->maximum() > 0;
                    }});
        TfrmPreconditionMessage dialog;
        EXPECT_EQ(dialog.ShowReport(nullptr, false, "", footer, rows, header), vcl::mrOk);
        EXPECT_LE(height, 500) << c.rows;
        EXPECT_GE(visibleRows, 1) << c.rows;
        if (c.rows == 20) {
            EXPECT_TRUE(scrolls);
            EXPECT_EQ(visibleRows, 8);  // as many as fit
        } else {
            EXPECT_EQ(height, 500);  // the long header was shrunk to fit
        }
    }
    // The work height is static; without this call the 500 pixels would still hold for the tests
    // that follow.
    TfrmPreconditionMessage::SetWorkHeight(0);
}

TEST(PreconditionMessage, SavedReportIsCp932WithCrLf) {
    platform::files::TestFolder folder("report");
    TSLLList rows;
    FillRows(rows, 2);
    vcl::TStringList none;
    const std::string file = folder.path() + "/調査結果.txt";
    // Takes the place of the file dialog and returns the path to write. It refers to local
    // variables of this test, so it is removed again before they go out of scope.
    platform::qt::SetSaveFileHandler([&](const platform::qt::SaveFileRequest& r) {
        EXPECT_EQ(r.fileName, "調査結果.txt");
        return file;
    });
    ScriptedModalForms script;
    script.Add({"frmPreconditionMessage", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    static_cast<TfrmPreconditionMessage&>(form).bbtSaveText->click();
                }});
    TfrmPreconditionMessage dialog;
    dialog.ShowReport(nullptr, false, "", none, rows, none);
    platform::qt::SetSaveFileHandler(nullptr);
    // The number runs straight into the first finding line; further lines start with a full-width
    // space. The comparison is byte for byte with no conversion, so it covers encoding and line
    // ends together.
    const std::string expected = std::string(
        "環境調査結果\r\n\r\n01複数の「Excel」がインストールされている\r\n　現在のExcel：Excel 2007\r\n【対応方法】\r\n"
        "　以下の内１つをインストールしてください。\r\n　Excel 2010 / Excel 2013 / Excel 2016 / Excel 2019\r\n\r\n");
    EXPECT_EQ(ReadFile(platform::files::NativePath(file)), expected);
}

TEST(PreconditionMessage, ScreenshotShowsTheFilledGridAndPrintingReachesAPdf) {
    platform::files::TestFolder folder("print");
    TSLLList rows;
    FillRows(rows, 3);
    vcl::TStringList header, footer;
    header.Add("  下記の内容を確認して、環境を整えてください。");
    footer.Add("継続する場合は、「OK」ボタンを押してください。");
    const std::string pdf = folder.path() + "/report.pdf";
    const std::string png = std::string(VT_BINARY_DIR) + "/tests/precondition_message.png";
    QImage shot;
    ScriptedModalForms script;
    // This entry must be in place before the report opens, since bbtPrint is clicked inside the
    // report's callback and the print dialog opens within that click.
    script.Add({"PrintDialog", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    form.findChild<QLineEdit*>("outputFile")->setText(QString::fromStdString(pdf));
                }});
    script.Add({"frmPreconditionMessage", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    auto& d = static_cast<TfrmPreconditionMessage&>(form);
                    shot = d.grab().toImage();
                    d.bbtPrint->click();
                }});
    platform::ui::ScriptedMessages messages;  // the note that names the printed file
    TfrmPreconditionMessage dialog;
    dialog.ShowReport(nullptr, false, "", footer, rows, header);
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString(png));
    // The grid's cells: button-face fill with black frames and text in the finding column.
    const QRect grid = dialog.grdCheckAll->geometry();
    int dark = 0;
    // Covers the second grid row, which is the first finding: 44 lines of 245 pixels. More than
    // 100 dark ones among these 10780 show that text and frame were really drawn.
    for (int y = grid.top() + 44; y < grid.top() + 88; ++y)
        for (int x = grid.left() + 15; x < grid.left() + 260; ++x)
            if (qGray(shot.pixel(x, y)) < 80) ++dark;
    EXPECT_GT(dark, 100);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = folder.path() + "/report.txt";
    // Needs the pdftotext program on the machine. It writes UTF-8, which is why the expected texts
    // are converted with ToUtf8 before the search.
    ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + pdf + "' '" + text + "'").c_str()), 0);
    const std::string printed = ReadFile(text);
    for (const char* expected : {"調査結果", "対応方法", "現在のExcel：Excel 2007"})
        EXPECT_NE(printed.find(platform::text::ToUtf8(expected)), std::string::npos) << expected;
}

// A printer that cannot take the job says so, and the dialog stays open.
TEST(PreconditionMessage, AFailedPrintingIsReported) {
    platform::files::TestFolder folder("print_fails");
    TSLLList rows;
    FillRows(rows, 1);
    vcl::TStringList none;
    ScriptedModalForms script;
    script.Add({"PrintDialog", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    // The folder "missing" is never created, so the PDF cannot be written there
                    // and the print job fails.
                    form.findChild<QLineEdit*>("outputFile")
                        ->setText(QString::fromStdString(folder.path() + "/missing/report.pdf"));
                }});
    bool stillShown = false;
    script.Add({"frmPreconditionMessage", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    static_cast<TfrmPreconditionMessage&>(form).bbtPrint->click();
                    // Read after click() has returned, when the failed attempt is over, and before
                    // the script's mrOk closes the form.
                    stillShown = form.isVisible();
                }});
    platform::ui::ScriptedMessages messages;
    TfrmPreconditionMessage dialog;
    EXPECT_EQ(dialog.ShowReport(nullptr, false, "", none, rows, none), vcl::mrOk);
    EXPECT_TRUE(stillShown);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "選択したプリンタは有効ではありません");
}

}  // namespace
}  // namespace ashwick
