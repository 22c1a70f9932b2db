/*
 * Exercises the dialogs shown while drawings are read and exported, checking their captions,
 * visible controls and results. Forms are either built and inspected directly or opened by the
 * code under test, in which case a ScriptedModalForms must already hold the answers, one entry per
 * expected form in order of opening. An entry's callback works on the form before its modal result
 * is given. LibraryMode is a global that decides whether messages are shown and collected at all,
 * so the tests that depend on it set it first.
 */
#include "cad/vendor/files/wex_file_dialogs.h"

#include <gtest/gtest.h>

#include <QSpinBox>

#include "cad/vendor/files/wex_file_ctrl.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_settings.h"
#include "platform/ui/message_sink.h"

namespace tallis {
namespace {

using platform::vcl::ScriptedModalForms;

// Sets LibraryMode for one scope. The old value is saved in the initializer list, before the body
// overwrites it, and the destructor restores it even when an ASSERT leaves the test early.
class LibraryModeScope {
public:
    explicit LibraryModeScope(bool Value) : saved_(LibraryMode) { LibraryMode = Value; }
    ~LibraryModeScope() { LibraryMode = saved_; }

private:
    bool saved_;
};

TEST(WexFileDialogs, DatabaseFormOfTheLinkedFileDialog) {
    TBmpNotFndDlg dialog;
    // The same dialog class serves other linked files; this call rewrites its texts and hides two
    // buttons, leaving three choices.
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

    // A second instance, so nothing hidden or renamed for the SXF form carries over.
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
    // The handler stands in for a message box: it keeps the text and answers OK.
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
                        // The handler is called directly once item 0 is selected, so it sees
                        // version 2.0 as the choice.
                        d.SxfRG->OnClick();
                    }});
        TExportOptions o{};
        ASSERT_TRUE(AskSxfExportOptions(true, o));
        EXPECT_EQ(o.DataScope, 2);
        EXPECT_EQ(o.CoordSystem, 1);
        EXPECT_EQ(std::string(o.Author), "設計者");
        // The script leaves this field alone, so it must come back as an empty string.
        EXPECT_EQ(std::string(o.Organization), "");
        EXPECT_EQ(o.SheetGroup, 3);
        EXPECT_EQ(o.BlackWhiteSwap, 1);
        EXPECT_EQ(std::string(o.SxfVersion), "2.0");
        // Comparing the whole vector also proves that the warning came exactly once.
        EXPECT_EQ(warnings, std::vector<std::string>{"バージョン2.0では属性情報は保存されません"});

        script.Add(platform::vcl::mrCancel);
        EXPECT_FALSE(AskSxfExportOptions(false, o));
    }
    platform::ui::SetMessageHandler(previous);
}

TEST(WexFileDialogs, CollectedMessagesAfterNotShowingAgainAndInLibraryMode) {
    {
        LibraryModeScope mode(false);
        ScriptedModalForms script;
        // Answers the form of the first message and ticks the box that stops further ones. Later
        // messages are then only collected.
        script.Add({"ErrorMesDlg", platform::vcl::mrOk, "",
                    [](platform::vcl::TForm& F) { static_cast<TErrorMesDlg&>(F).NoMessCB->SetChecked(true); }});
        script.Add({"ErrorMesDlg", platform::vcl::mrOk, "", nullptr});  // the final list
        AddSxfMessage("一つ目", 1);
        AddSxfMessage("二つ目", 2);  // not shown one by one
        AddSxfMessage("三つ目", 0);
        // The second argument of AddSxfMessage picks the prefix: 0 information, 1 warning, 2
        // error. Messages keep their order of arrival and are not sorted by severity.
        EXPECT_EQ(CollectedSxfMessages(),
                  (std::vector<std::string>{"警 告：一つ目", "エラー：二つ目", "情 報：三つ目"}));
        // Shows the collected messages in one form and empties the collection.
        ShowSxfMessages();
        const auto shown = script.ShownForms();
        // An ASSERT, because the next lines index both entries.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].caption, "警 告");
        EXPECT_EQ(shown[1].caption, "SXF共通ライブラリーからのメッセージ");
        EXPECT_TRUE(CollectedSxfMessages().empty());
    }
    LibraryModeScope mode(true);
    // No answers are scripted, since library mode must open no form and collect nothing.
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
    script.Add({"BmpNotFndDlg", kLinkGiveUp, "", [](platform::vcl::TForm& F) {
                    auto& d = static_cast<TBmpNotFndDlg&>(F);
                    EXPECT_EQ(d.FileNameLb->Caption(), "survey_missing.mdb");
                    EXPECT_FALSE(d.CancelBtn->isEnabled());  // no file of that name beside the drawing
                }});
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ctrl.OpenDrawingFile(std::string(VT_WEX_FIXTURES) + "/v7_survey_link.wex", canvas, 0), 0);
    // The expectations in the callback run only if the dialog opens, so the count of shown forms
    // is checked as well.
    ASSERT_EQ(script.ShownForms().size(), 1u);
    EXPECT_EQ(script.ShownForms()[0].caption, "リンクされているＤＢが見つかりません！");
    EXPECT_TRUE(canvas.GetSurveyDatabasePath(0).empty());
    // Giving up the link must not cost any figures.
    EXPECT_EQ(canvas.GetDataCount(), 4);
}

}  // namespace
}  // namespace tallis
