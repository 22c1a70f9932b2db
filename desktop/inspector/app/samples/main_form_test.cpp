// The main window on the sample deliverables, offscreen: what the opening fills in, the
// result container coming and going with its lists, and the settings kept across a
// restart.
#include "desktop/inspector/app/main_form.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QStatusBar>
#include <QLabel>
#include <QTreeWidget>

#include <filesystem>

#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/test_folder.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = VT_SAMPLES_DIR;

class MainFormTest : public ::testing::Test {
protected:
    void TearDown() override { FreeInspectData(); }

    std::unique_ptr<TfrmMain> Open(const fs::path& Medium) {
        FreeInspectData();
        auto form = std::make_unique<TfrmMain>(Medium.string());
        form->Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
        form->FormPaint();
        return form;
    }

    platform::ui::ScriptedMessages messages;
};

TEST_F(MainFormTest, OpeningFillsTreeCaptionAndStatus) {
    auto form = Open(kSamples / "deliverable");
    EXPECT_FALSE(form->WizardPending);
    ASSERT_EQ(form->tvBinders->topLevelItemCount(), 1);
    QTreeWidgetItem* root = form->tvBinders->topLevelItem(0);
    const TConstructionFolder& construction = *GetInspectData().ConstructionFolder;
    EXPECT_EQ(root->text(0), platform::qt::ToQString(construction.GetName()));
    // Every management folder of the sample (MEET, PLAN, OTHRS, PHOTO) is listed.
    EXPECT_GE(root->childCount(), 4);
    EXPECT_GT(form->lvContents->count(), 0) << "the construction folder is selected";
    EXPECT_NE(form->Caption().find(" 【 " + construction.Book->Name + "["), std::string::npos);
    auto* media = form->StatusBar->findChild<QLabel*>("MediaStatus");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->text(), platform::qt::ToQString("メディア番号：1 / 1      "));
    // Nothing found: no result list and no bottom pane.
    EXPECT_EQ(form->Container(), nullptr);
    EXPECT_TRUE(form->pnlBottom->isHidden());

    form->mniViewFoldersClick();
    EXPECT_EQ(form->tvBinders->topLevelItem(0)->childCount(), 0);
}

TEST_F(MainFormTest, AFindingDocksItsListAndClosingItHidesThePane) {
    platform::files::TestFolder scratch("main-fault");
    const fs::path medium = fs::path(scratch.path()) / "medium";
    fs::copy(kSamples / "deliverable", medium, fs::copy_options::recursive);
    fs::copy(kSamples / "faults/missing-required-item/changes", medium,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto form = Open(medium);
    TfrmErrorList* list = form->Checks().ErrorList;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(form->Container(), nullptr);
    EXPECT_NE(FindSlot(*form->Container(), list), -1);
    EXPECT_FALSE(form->pnlBottom->isHidden());

    list->OnCloseForm(list);
    EXPECT_EQ(form->Checks().ErrorList, nullptr);
    EXPECT_EQ(form->Container(), nullptr);
    EXPECT_TRUE(form->pnlBottom->isHidden());
}

TEST_F(MainFormTest, PaneTogglesAreKeptAcrossARestart) {
    {
        auto form = Open(kSamples / "deliverable");
        form->tlbTreeVisibleClick();
        form->mniBGColorWhiteClick(0);
        form->FormClose();
        EXPECT_EQ(PreviewBackgroundColor(), 0xFFFFFF);
    }
    {
        TfrmMain form("");
        EXPECT_FALSE(form.TreeVisible);
        EXPECT_FALSE(form.BGColorBlack);
        EXPECT_TRUE(form.ViewFolders);
        form.tlbTreeVisibleClick();
        form.mniBGColorWhiteClick(1);
        form.FormClose();
    }
    TfrmMain again("");
    EXPECT_TRUE(again.TreeVisible);
    EXPECT_TRUE(again.BGColorBlack);
    EXPECT_EQ(PreviewBackgroundColor(), 0);
}

}  // namespace
