/*
 * Exercises the information panels through their public widgets and the texts behind them. The
 * text tests call the placeholder and missing-file functions directly, while the panel tests
 * switch a form's mode or kind, hand it a document and read back captions, hidden flags and grid
 * rows. Most forms are never shown; the last test does show one, because it needs real splitter
 * sizes. That test also brings its own registry and collects the message boxes, so it can check
 * what is written when the form goes.
 */
#include "desktop/inspector/app/info_panels.h"

#include <gtest/gtest.h>

#include "desktop/common/controls/gradate_panel.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>

#include "desktop/common/settings/ext_registry.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/test_registry.h"

#include "desktop/common/controls/hint_label.h"
#include "desktop/inspector/app/info_grid.h"
#include "platform/qt/qt_text.h"

#include "desktop/inspector/model/delivered_files.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_nodes.h"

namespace {

// The inherited constructors let a test make a file straight from a path. The display name is
// FileName unchanged, so no lookup of a title takes part.
class DeliveredFile : public TCustomDeliveredFile {
public:
    using TCustomDeliveredFile::TCustomDeliveredFile;
    std::string GetDisplayName() const override { return FileName; }
};

// The field is added first so that a count of 0 proves the root was emptied, not merely that it
// began empty. Kind 4 is one past the last kind with a text and must give "".
TEST(InfoPanels, PlaceholderEmptiesTheRootAndNamesIt) {
    TPovInfo root;
    root.AddField()->SetName("工事名称");
    TInfoChanger().SetMessage(root, 3);
    EXPECT_EQ(root.GetCount(), 0);
    EXPECT_EQ(root.GetName(), "管理情報がありません。");
    EXPECT_EQ(InfoPlaceholderText(2), "ファイルを選択してください。");
    EXPECT_EQ(InfoPlaceholderText(4), "");
}

TEST(InfoPanels, FileMissingNamesTheMedium) {
    EXPECT_EQ(FileMissingText(nullptr), "表示できるファイルがありません。");
    DeliveredFile file("D:\\MEET\\A.PDF");
    file.MediaNumber = 2;
    const std::string text = FileMissingText(&file);
    // The message parts its lines with "\n\r", in that order, so cutting at the first such pair
    // leaves the first line alone.
    EXPECT_EQ(text.substr(0, text.find("\n\r")), "現在挿入されているメディアにファイルが見つかりません。");
    EXPECT_NE(text.find("\n\r2番目のメディアを挿入してください。\n\r\n\rOKボタンを選択後、"), std::string::npos);
    file.MediaNumber = 0;
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins with
    // this text"; anything else gives npos.
    EXPECT_EQ(FileMissingText(&file).rfind("読み込まれたメディアの中にファイルが見つかりません。\n\r"
                                           "読み込まれていないメディアを挿入してください。",
                                           0),
              0u);
}

// isHidden is asked rather than isVisible, because the form is never shown and isVisible would be
// false for all its children, whatever the mode.
TEST(InfoPanels, FolderModeShowsTheHintInsteadOfTheGrid) {
    TfrmKojiInfo form;
    form.SetProjectMode(false);
    EXPECT_EQ(form.pnlTop->Caption(), "　　　フォルダ");
    EXPECT_FALSE(form.imgBinder->isHidden());
    EXPECT_FALSE(form.imgFolder->isHidden());
    EXPECT_TRUE(form.imgTreeView->isHidden());
    EXPECT_TRUE(form.grid->isHidden());
    EXPECT_FALSE(form.lblComment->isHidden());
    EXPECT_TRUE(form.lblKoj1->isHidden());
    form.SetProjectMode(true);
    EXPECT_EQ(form.pnlTop->Caption(), "　　　工事情報");
    EXPECT_TRUE(form.imgFolder->isHidden());
    // A long construction name is cut in the title bar and kept whole in the hint.
    const std::string name(60, 'K');
    // With 60 characters the name passes the limit of 51, so the label's text must come out
    // shorter than the name.
    form.SetConstructionName(name);
    EXPECT_LT(form.lblKoj1->GetLabelText().size(), name.size());
    EXPECT_EQ(form.lblKoj1->Hint(), name);
    EXPECT_FALSE(form.grid->isHidden());
    EXPECT_TRUE(form.lblComment->isHidden());
}

// Also where the files drive the upper grid (drawings with original files).
TEST(InfoPanels, ADocumentWithoutFilesShowsItsInformationAbovePlaceholderBelow) {
    for (const bool orgMode : {false, true}) {
        SCOPED_TRACE(orgMode ? "original-file mode" : "plain");
        TfrmDocumentInfo form;
        form.ConfigureForKind(orgMode ? 2 : 4, orgMode);
        // ASSERT stops the test here when there are no rows; front() on an empty list would be
        // undefined.
        ASSERT_FALSE(form.upperGrid->Rows().empty());
        EXPECT_EQ(form.upperGrid->Rows().front().Caption, InfoPlaceholderText(1));
        TPovDocument document;
        document.GetInfo()->AddField()->SetName("書類名");
        form.ShowDocument(nullptr, &document);
        ASSERT_FALSE(form.upperGrid->Rows().empty());
        // The real caption is left open: it only must be neither placeholder, so the document's
        // own information has taken the row.
        EXPECT_NE(form.upperGrid->Rows().front().Caption, InfoPlaceholderText(1));
        EXPECT_NE(form.upperGrid->Rows().front().Caption, InfoPlaceholderText(2));
        EXPECT_EQ(form.lsvFile->count(), 0);
        ASSERT_FALSE(form.lowerGrid->Rows().empty());
        EXPECT_EQ(form.lowerGrid->Rows().front().Caption, InfoPlaceholderText(2));
    }
}

// Kind 1 leaves only the upper part, kind 3 hides it, and kind 4 shows the file list with the file
// information. Kind 2 with original files folds the lower information away.
TEST(InfoPanels, KindsFoldTheFileListAndOriginalFilesDriveTheUpperGrid) {
    TfrmDocumentInfo form;
    form.ConfigureForKind(1, false);
    EXPECT_FALSE(form.pnlInfo->isHidden());
    EXPECT_TRUE(form.pnlBottom->isHidden());
    form.ConfigureForKind(3, false);
    EXPECT_TRUE(form.pnlInfo->isHidden());
    form.ConfigureForKind(4, false);
    EXPECT_FALSE(form.pnlBottom->isHidden());
    EXPECT_FALSE(form.pnlOrgFileInfo->isHidden());

    form.ConfigureForKind(2, true);
    EXPECT_TRUE(form.pnlOrgFileInfo->isHidden());
    TPovDocument document;
    auto file = std::make_unique<TPovDrawingFile>();
    // The plain pointer is taken before the move, since AddChild takes over ownership; it stays
    // good as long as the document keeps the child.
    TPovDrawingFile* org = file.get();
    document.AddChild(std::move(file));
    org->IsOrgFile = true;
    org->GetInfo()->FromIndex = false;
    form.ShowDocument(nullptr, &document);
    ASSERT_EQ(form.lsvFile->count(), 1);
    ASSERT_FALSE(form.upperGrid->Rows().empty());
    // The document was passed, yet the row and the title belong to its file: in this mode the
    // selected file fills the upper grid. The text is the one for kind 3.
    EXPECT_EQ(form.upperGrid->Rows().front().Caption, "管理情報がありません。");
    EXPECT_EQ(form.pnlTitleBar->Caption(), "　　　ｵﾘｼﾞﾅﾙﾌｧｲﾙ管理情報");
}

TEST(InfoPanels, AMissingFileShowsItsMediumAndTheBottomHeightIsTheSumOfItsParts) {
    // The other forms of this program write the same heights when they close.
    platform::win::registry::TestRegistry ownRegistry;
    platform::ui::ScriptedMessages messages;
    TExtRegistry registry(nullptr);
    registry.SetSection("frmDocumentInfo");
    // Known start heights are written before the form exists, so earlier values cannot decide the
    // layout.
    registry.WriteInteger("pnlBottomHeight", 270);
    registry.WriteInteger("pnlOrgFileInfoHeight", 130);
    int parts = 0;
    {
        // The inner block ends the form's life before the registry is read below; the heights are
        // looked up only after that.
        TfrmDocumentInfo form;
        form.resize(300, 600);
        form.ConfigureForKind(4, false);
        form.show();
        QApplication::processEvents();
        // Less than 124 pixels left for the upper grid is refused.
        const int room = form.height() - form.pnlTitleBar->height() - form.splUp->handleWidth();
        EXPECT_TRUE(form.splUpCanResize(room - 124));
        EXPECT_FALSE(form.splUpCanResize(room - 123));

        TPovDocument document;
        auto file = std::make_unique<TPovFile>();
        TPovFile* added = file.get();
        document.AddChild(std::move(file));
        added->File = std::make_unique<TDeliveredFile>("/nowhere/PLA01_01.PDF");
        added->File->MediaNumber = 2;
        // With no file at the path and no remembered icon, the row must still get an icon, the one
        // for a file that is not there.
        added->File->IconIndex = -1;
        form.ShowDocument(nullptr, &document);
        ASSERT_EQ(form.lsvFile->count(), 1);
        EXPECT_EQ(form.lsvFile->item(0)->text(), "PLA01_01.PDF");
        EXPECT_FALSE(form.lsvFile->item(0)->icon().isNull());
        form.OpenSelectedFile();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_NE(messages.Shown()[0].text.find("\n\r2番目のメディアを挿入してください。"), std::string::npos);
        // Moves 20 pixels from the lower part to the upper one, so the sizes differ from the start
        // layout. The heights are measured afterwards, because a splitter may keep a part at its
        // minimum.
        form.splDown->setSizes({form.pnlFile->height() + 20, form.pnlOrgFileInfo->height() - 20});
        parts = form.pnlFile->height() + form.splDown->handleWidth() + form.pnlOrgFileInfo->height();
        // The document is declared after the form and so is destroyed first. The form lets go of
        // it here, before its own destructor runs.
        form.ShowDocument(nullptr, nullptr);
    }
    EXPECT_EQ(registry.ReadInteger("pnlBottomHeight", 0), parts);
}

}  // namespace
