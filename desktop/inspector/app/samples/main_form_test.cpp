// The main window on the sample deliverables, offscreen: what the opening fills in, the
// result container coming and going with its lists, and the settings kept across a
// restart.
#include "desktop/inspector/app/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTextBrowser>
#include <QThread>
#include <QHeaderView>
#include <QSplitter>
#include <QStatusBar>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/data_check_setting_form.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/main_commands.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/app/assistant_form.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/app/help_thread.h"
#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/close_message_form.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/model/management_info.h"
#include <algorithm>
#include "desktop/inspector/app/ins_books_form.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/app/title_form.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/pov_nodes.h"
#include <QRadioButton>
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/app/samples/layout_checks.h"
#include "desktop/inspector/app/samples/sample_copies.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/inspector/app/search_pov_file.h"
#include "desktop/inspector/model/documents.h"
#include <QSplitterHandle>
#include "platform/files/test_folder.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/registry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = VT_SAMPLES_DIR;

class MainFormTest : public ::testing::Test {
protected:
    std::unique_ptr<TfrmMain> Open(const fs::path& Medium, QSize Size = {}) {
        auto form = std::make_unique<TfrmMain>(Medium.string());
        // Given a size, the window is shown at it before it opens, as the program does.
        if (Size.isValid()) form->resize(Size);
        form->Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
        // The wizard is taken through its pages with the choices it remembers.
        forms.Add({"frmSetupMedia2", platform::vcl::mrOk, {}, [](platform::vcl::TForm& F) {
                       auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                       wizard.chkDataCheck->SetChecked(true);
                       wizard.chkPhotoCheck->SetChecked(true);
                       while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
                   }});
        if (Size.isValid()) form->Show();
        form->FormPaint();
        return form;
    }

    platform::ui::ScriptedMessages messages;
    platform::vcl::ScriptedModalForms forms;
};

TEST_F(MainFormTest, ACancelledWizardClosesTheWindow) {
    TfrmMain form((kSamples / "deliverable").string());
    form.Show();
    forms.Add(platform::vcl::mrCancel);
    messages.Answer(platform::ui::kResultYes);  // yes, stop reading
    form.FormPaint();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.BinderTree->Model->rowCount(), 0);
}

// A copy of the sample in the folder with its INDEX_C.XML changed.
fs::path CopyWithIndex(const fs::path& Folder, const std::function<std::string(const std::string&)>& Change) {
    fs::copy(kSamples / "deliverable", Folder, fs::copy_options::recursive);
    std::ifstream in(Folder / "INDEX_C.XML", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    in.close();
    std::ofstream(Folder / "INDEX_C.XML", std::ios::binary) << Change(text);
    return Folder;
}

// The index up to and with its eighth line end: a file cut short.
std::string FirstEightLines(const std::string& Text) {
    std::size_t at = 0;
    for (int i = 0; i < 8; ++i) at = Text.find('\n', at) + 1;
    return Text.substr(0, at);
}

// The index with its "基礎情報" under another name: it loads, but no medium is read.
std::string WithoutBasicInformation(std::string Text) {
    for (const std::string tag : {"<基礎情報>", "</基礎情報>"}) {
        const std::size_t at = Text.find(tag);
        if (at != std::string::npos) Text.replace(at, tag.size(), tag[1] == '/' ? "</其他>" : "<其他>");
    }
    return Text;
}

// The wizard's answer that takes it through its pages, from the folder when one is given.
platform::vcl::ScriptedModalForms::Answer Wizard(const fs::path& Folder = {}) {
    return {"frmSetupMedia2", platform::vcl::mrOk, {}, [Folder](platform::vcl::TForm& F) {
                auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                if (!Folder.empty()) wizard.SetSourceFolder(Folder.string());
                while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
            }};
}

// A deliverable of which no medium can be read is told so once, and the choice of
// deliverable comes back instead of an empty tree: a good folder chosen then opens, a
// cancelled wizard ends the program as at its start. After a switch to such a
// deliverable, the one given up is not shown again either.
TEST_F(MainFormTest, ADeliverableThatCannotBeReadBringsTheWizardBack) {
    platform::files::TestFolder scratch("main-unreadable");
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> change;
        std::string message;
        bool chooseAnother;
    };
    const Case cases[] = {
        {"truncated", FirstEightLines,
         "「INDEX_C.XML」を読み込めません。XML の記述に誤りがあるか、ファイルが途中で切れています。（9 行目）", true},
        {"no basic information", WithoutBasicInformation, kFaultyIndexMessage, false},
    };
    const std::string title = platform::vcl::Application()->Title();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path broken = CopyWithIndex(fs::path(scratch.path()) / c.name, c.change);
        TfrmMain form(broken.string());
        form.Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
        form.Show();
        const std::size_t shownBefore = messages.Shown().size();
        forms.Add(Wizard());
        if (c.chooseAnother)
            forms.Add(Wizard(kSamples / "deliverable"));
        else
            forms.Add(platform::vcl::mrCancel);
        form.FormPaint();
        std::vector<std::string> shown;
        for (std::size_t i = shownBefore; i < messages.Shown().size(); ++i) shown.push_back(messages.Shown()[i].text);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), c.message);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), c.message), 1);
        EXPECT_EQ(forms.Pending(), 0) << "the wizard was not shown again";
        EXPECT_EQ(form.isVisible(), c.chooseAnother);
        if (c.chooseAnother) {
            EXPECT_GT(form.BinderTree->Model->rowCount(), 0);
            EXPECT_NE(form.Caption(), title);
            std::string path;
            form.Deliverable().GetFolderPath(path);
            EXPECT_EQ(fs::path(path).parent_path(), kSamples / "deliverable");
        } else {
            EXPECT_EQ(form.BinderTree->Model->rowCount(), 0);
            EXPECT_EQ(form.Caption(), title);
        }
    }

    // A switch to an unreadable deliverable, then a cancelled wizard: nothing is open.
    auto form = Open(kSamples / "deliverable");
    form->Show();
    forms.Add(Wizard(fs::path(scratch.path()) / "truncated"));
    forms.Add(platform::vcl::mrCancel);
    form->mniNewKojiClick();
    EXPECT_EQ(forms.Pending(), 0);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, OpeningFillsTreeCaptionAndStatus) {
    auto form = Open(kSamples / "deliverable");
    EXPECT_FALSE(form->WizardPending);
    QStandardItemModel& tree = *form->BinderTree->Model;
    ASSERT_EQ(tree.rowCount(), 1);
    QStandardItem* root = tree.item(0);
    const TConstructionFolder& construction = *form->Deliverable().ConstructionFolder;
    EXPECT_EQ(root->text(), platform::qt::ToQString(construction.ConstructionInfo->GetFieldValue("工事名称")));
    // Every management folder of the sample (MEET, PLAN, OTHRS, PHOTO) is listed.
    EXPECT_GE(root->rowCount(), 4);
    // The construction is selected: its information fills the grid, 工事名称 with its
    // value and, being required and filled, the optional colours.
    EXPECT_TRUE(form->DocumentContents->isHidden());
    const auto& rows = form->grdKojiInfo->Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.front().IsCategory);
    const auto name = std::find_if(rows.begin(), rows.end(), [](const TInfoGridRow& Row) {
        return Row.Field && Row.Field->GetName() == "工事名称";
    });
    ASSERT_NE(name, rows.end());
    EXPECT_EQ(name->Value, construction.ConstructionInfo->GetFieldValue("工事名称"));
    EXPECT_EQ(MarkOf(name->Level, name->HasValue).Background, QColor(255, 255, 192));
    EXPECT_NE(form->Caption().find(" 【 " + construction.Book->Name + "["), std::string::npos);
    auto* media = form->StatusBar->findChild<QLabel*>("MediaStatus");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->text(), platform::qt::ToQString("メディア番号：1 / 1      "));
    // The data check finds nothing; the photo checker finds the duplicate photo, whose
    // list alone docks in the bottom pane.
    EXPECT_EQ(form->Checks().ErrorList, nullptr);
    ASSERT_NE(form->Checks().PhotoList, nullptr);
    ASSERT_NE(form->Container(), nullptr);
    EXPECT_NE(FindSlot(*form->Container(), form->Checks().PhotoList), -1);
    EXPECT_FALSE(form->pnlBottom->isHidden());

    // Without folders the binders hang from the root, with their folder column shown.
    const int folders = root->rowCount();
    form->mniViewFoldersClick();
    EXPECT_NE(tree.item(0)->rowCount(), folders);
    EXPECT_FALSE(form->BinderTree->trlBinders->isColumnHidden(3));
    EXPECT_EQ(form->BinderTree->SelectedEntity(), form->Deliverable().ConstructionFolder.get());

    // A binder replaces the grid with its contents list, first document selected; a state
    // set elsewhere shows in its row at once.
    TCustomBinder* binder = form->Deliverable().BinderController->Binders.Items.front().get();
    ASSERT_GT(binder->GetDocumentCount(), 0);
    form->BinderTree->FocusEntity(binder);
    EXPECT_FALSE(form->DocumentContents->isHidden());
    EXPECT_TRUE(form->KojiInfo->isHidden());
    QStandardItemModel& contents = *form->DocumentContents->Model;
    EXPECT_EQ(contents.rowCount(), binder->GetDocumentCount());
    EXPECT_EQ(contents.horizontalHeaderItem(0)->text(), platform::qt::ToQString("検査状態"));
    EXPECT_EQ(form->DocumentContents->SelectedDocument(), binder->GetDocument(0));
    binder->GetDocument(0)->SetInspectState(kStateFlagged);
    EXPECT_EQ(contents.item(0, 0)->text(), platform::qt::ToQString("指摘あり"));
}

TEST_F(MainFormTest, AFindingDocksItsListAndClosingItHidesThePane) {
    platform::files::TestFolder scratch("main-fault");
    const fs::path medium = CopySampleWithFault(scratch.path(), "missing-required-item");
    auto form = Open(medium);
    TfrmErrorList* list = form->Checks().ErrorList;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(form->Container(), nullptr);
    EXPECT_NE(FindSlot(*form->Container(), list), -1);
    EXPECT_FALSE(form->pnlBottom->isHidden());

    // The photo list of the duplicate photo stays docked when the data list closes;
    // closing it as well empties the pane.
    list->OnCloseForm(list);
    EXPECT_EQ(form->Checks().ErrorList, nullptr);
    TfrmPhotoVerifyErrorList* photos = form->Checks().PhotoList;
    ASSERT_NE(photos, nullptr);
    ASSERT_NE(form->Container(), nullptr);
    EXPECT_FALSE(form->pnlBottom->isHidden());
    photos->OnCloseForm(photos);
    EXPECT_EQ(form->Checks().PhotoList, nullptr);
    EXPECT_EQ(form->Container(), nullptr);
    EXPECT_TRUE(form->pnlBottom->isHidden());
}

TEST_F(MainFormTest, TheCorinsVersionIsChosenFromTheDataCheckList) {
    platform::files::TestFolder scratch("main-corins");
    const fs::path medium = CopySampleWithFault(scratch.path(), "missing-required-item");
    auto form = Open(medium);
    TfrmErrorList* list = form->Checks().ErrorList;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->OnCorinsSetting);
    const std::int32_t before = form->Checks().Manager().CorinsVersion;
    forms.Add({"frmDataCheckSetting", platform::vcl::mrCancel, {}, [](platform::vcl::TForm& F) {
                   static_cast<TfrmDataCheckSetting&>(F).rgpVersion[1]->click();
               }});
    list->OnCorinsSetting(list);
    EXPECT_EQ(form->Checks().Manager().CorinsVersion, before) << "cancelled";
    forms.Add({"frmDataCheckSetting", platform::vcl::mrOk, {}, [](platform::vcl::TForm& F) {
                   auto& dialog = static_cast<TfrmDataCheckSetting&>(F);
                   dialog.rgpVersion[1]->click();
                   EXPECT_EQ(std::count_if(dialog.rgpVersion.begin(), dialog.rgpVersion.end(),
                                           [](QRadioButton* B) { return B->isChecked(); }),
                             1);
               }});
    list->OnCorinsSetting(list);
    EXPECT_EQ(form->Checks().Manager().CorinsVersion, 2803);
    EXPECT_TRUE(form->Checks().Manager().RecheckNeeded);
    // A version not offered selects nothing and OK keeps it.
    TfrmDataCheckSetting dialog;
    dialog.SetVersion(1234);
    EXPECT_EQ(dialog.Version(1234), 1234);
}

TEST_F(MainFormTest, AMediaRefreshOnDiskTakesAnotherFolderWithTheSameIndex) {
    platform::files::TestFolder scratch("main-media");
    const fs::path first = fs::path(scratch.path()) / "first";
    const fs::path moved = fs::path(scratch.path()) / "moved";
    fs::copy(kSamples / "deliverable", first, fs::copy_options::recursive);
    fs::copy(kSamples / "deliverable", moved, fs::copy_options::recursive);
    auto form = Open(first);
    forms.Add({"frmSelectFolder", platform::vcl::mrOk, moved.string() + "/", {}});
    form->Commands()->tbnMediaClick();
    std::string path;
    form->Deliverable().GetFolderPath(path);
    EXPECT_EQ(path, moved.string() + "/");
    EXPECT_TRUE(form->isEnabled());
    EXPECT_GT(form->BinderTree->Model->rowCount(), 0);
}

TEST_F(MainFormTest, TheAssistantShowsTheHelpOfTheSelectedField) {
    auto form = Open(kSamples / "deliverable");
    // The construction's grid asks for the help of its field once it has the focus.
    const TPovField* name = nullptr;
    for (const TInfoGridRow& row : form->grdKojiInfo->Rows())
        if (row.Field && row.Field->GetName() == "工事名称") name = row.Field;
    ASSERT_NE(name, nullptr);
    form->grdKojiInfo->FocusField(name);
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(form->grdKojiInfo, &focus);
    EXPECT_EQ(GetHelpCommandPool().Command().ItemName, "工事名称");
    // Opened once, and again after it was closed with the same field still selected.
    for (const char* opening : {"first", "again"}) {
        SCOPED_TRACE(opening);
        form->Commands()->tlbShowAssistantClick();
        QElapsedTimer timer;
        timer.start();
        while ((IsRefreshPending() || PendingHelpCommands() > 0) && timer.elapsed() < 3000) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_TRUE(AssistantExists());
        const std::string page = platform::qt::FromQString(GetAssistantForm()->WebBrowser->toPlainText());
        EXPECT_NE(page.find("工事名称"), std::string::npos);
        EXPECT_NE(page.find("記入必要度"), std::string::npos);
        CloseAssistant();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The name of the field selected in the grid; empty when a category or nothing is.
std::string SelectedField(const TInfoGridView& Grid) {
    const QVariant at = Grid.currentIndex().siblingAtColumn(0).data(Qt::UserRole);
    if (!at.isValid() || at.toInt() < 0 || at.toInt() >= static_cast<int>(Grid.Rows().size())) return {};
    const TInfoGridRow& row = Grid.Rows()[static_cast<std::size_t>(at.toInt())];
    return row.Field ? row.Field->GetName() : std::string();
}

// The assistant's page once the help thread has served every command.
std::string AssistantPage() {
    QElapsedTimer timer;
    timer.start();
    while ((IsRefreshPending() || PendingHelpCommands() > 0) && timer.elapsed() < 3000) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    QApplication::processEvents();
    return AssistantExists() ? platform::qt::FromQString(GetAssistantForm()->WebBrowser->toPlainText()) : "";
}

// The page is the element help of the field: its name heads the table of its properties.
void ExpectHelpOf(const std::string& Page, const std::string& Field) {
    ASSERT_FALSE(Field.empty());
    EXPECT_EQ(Page.rfind(Field, 0), 0u) << platform::text::ToUtf8(Page.substr(0, 80));
    EXPECT_NE(Page.find("記入必要度"), std::string::npos);
}

// From the first opening on a fresh start, the assistant shows the help of the field the
// grid shows selected, whether a field was clicked or the grid was filled anew since.
TEST_F(MainFormTest, TheAssistantFollowsTheGridsSelectionFromItsFirstOpening) {
    GetHelpCommandPool() = THelpCommandPool();
    auto form = Open(kSamples / "deliverable", QSize(1100, 720));
    // Opened at once: the construction's grid is shown with its first field selected.
    ASSERT_TRUE(form->grdKojiInfo->isVisible());
    form->Commands()->tlbShowAssistantClick();
    ExpectHelpOf(AssistantPage(), SelectedField(*form->grdKojiInfo));
    CloseAssistant();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // After choosing a document: its first field.
    TCustomBinder* drawings = nullptr;
    for (const auto& binder : form->Deliverable().BinderController->Binders.Items)
        if (binder->GetName() == "工事完成図") drawings = binder.get();
    ASSERT_NE(drawings, nullptr);
    ASSERT_GE(drawings->GetDocumentCount(), 2);
    form->BinderTree->FocusEntity(drawings);
    TInfoGridView& grid = *form->DocumentContents->DocumentInfo->upperGrid;
    ASSERT_TRUE(grid.isVisible());
    EXPECT_EQ(SelectedField(grid), "図面名");
    form->Commands()->tlbShowAssistantClick();
    ExpectHelpOf(AssistantPage(), "図面名");

    // A click on a field follows it while the assistant is open.
    QModelIndex scale;
    for (const QModelIndex& found : grid.Model->match(grid.Model->index(0, 0), Qt::DisplayRole,
                                                      platform::qt::ToQString("尺度"), 1,
                                                      Qt::MatchRecursive | Qt::MatchExactly))
        scale = found;
    ASSERT_TRUE(scale.isValid());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(scale).center());
    ASSERT_EQ(SelectedField(grid), "尺度");
    ExpectHelpOf(AssistantPage(), "尺度");
    CloseAssistant();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next document fills the grid anew: opened again, the assistant shows its
    // selection, not the field clicked last.
    form->DocumentContents->lsv->setCurrentIndex(form->DocumentContents->Model->index(1, 0));
    ASSERT_EQ(form->DocumentContents->SelectedDocument(), drawings->GetDocument(1));
    EXPECT_EQ(SelectedField(grid), "図面名");
    form->Commands()->tlbShowAssistantClick();
    ExpectHelpOf(AssistantPage(), "図面名");
    CloseAssistant();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

// The window's size, position and state are kept when it closes and come back at the
// next start: larger than its least size, maximised, or normal after being minimised.
TEST_F(MainFormTest, TheWindowComesBackAsItWasLeft) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect left(screen.left() + 40, screen.top() + 30, 1000, 700);
    platform::win::registry::DeleteKey(platform::win::registry::Hive::CurrentUser,
                                       std::string(RegistryRootKey()) + "\\" + ProgramBaseName() + "\\WinPos\\frmMain");
    // Each start shows the window without its wizard; closing it hides it first.
    auto start = [](const std::function<void(TfrmMain&)>& Use) {
        TfrmMain form("");
        form.WizardPending = false;
        form.Show();
        QApplication::processEvents();
        Use(form);
        form.hide();
    };
    start([&](TfrmMain& Form) {
        Form.setGeometry(left);
        QApplication::processEvents();
    });
    start([&](TfrmMain& Form) {
        EXPECT_EQ(Form.geometry(), left);
        Form.SetWindowState(platform::vcl::TWindowState::wsMaximized);
    });
    start([&](TfrmMain& Form) {
        EXPECT_EQ(Form.WindowState(), platform::vcl::TWindowState::wsMaximized);
        Form.SetWindowState(platform::vcl::TWindowState::wsMinimized);
    });
    start([&](TfrmMain& Form) {
        EXPECT_EQ(Form.WindowState(), platform::vcl::TWindowState::wsNormal);
        EXPECT_EQ(Form.geometry(), left);
    });
}

// A first start gives the binder tree's pane what its names and count columns need, as
// far as the right pane keeps its least width; a stored width holds at the next start.
TEST_F(MainFormTest, AFirstStartFitsTheTreePaneToItsColumns) {
    TExtRegistry settings(nullptr);
    settings.SetSection("frmMain");
    platform::win::registry::DeleteValue(platform::win::registry::Hive::CurrentUser, settings.GetKeyPath(),
                                         "pnlLeftWidth");
    int fitted = 0;
    {
        auto form = Open(kSamples / "deliverable", QSize(1200, 700));
        QApplication::processEvents();
        const int room = form->splLeft->width() - form->splLeft->handleWidth() - 600;
        fitted = form->pnlLeft->width();
        EXPECT_EQ(fitted, std::max(170, std::min(form->BinderTree->ContentsWidth(), room)));
        EXPECT_GT(fitted, 200);
        QTreeView& tree = *form->BinderTree->trlBinders;
        for (int column = 1; column <= 2; ++column)
            EXPECT_GE(tree.columnWidth(column),
                      tree.header()->fontMetrics().horizontalAdvance(
                          form->BinderTree->Model->horizontalHeaderItem(column)->text()))
                << column;
    }
    auto again = Open(kSamples / "deliverable", QSize(1200, 700));
    QApplication::processEvents();
    EXPECT_EQ(again->pnlLeft->width(), fitted);
}

// What a first start finds of the panes: nothing of the main window's place and panes
// nor of the information pane's settings.
void ForgetPaneSettings() {
    for (const char* section : {"frmMain", "WinPos\\frmMain", "frmDocumentContents"}) {
        TExtRegistry settings(nullptr);
        settings.SetSection(section);
        platform::win::registry::DeleteKey(platform::win::registry::Hive::CurrentUser, settings.GetKeyPath());
    }
}

// The first top binder with documents for which the test holds, selected in the tree.
TCustomBinder* SelectBinderWhere(TfrmMain& Form, const std::function<bool(const TCustomBinder&)>& Holds) {
    for (const auto& binder : Form.Deliverable().BinderController->Binders.Items)
        if (binder->GetDocumentCount() > 0 && Holds(*binder)) {
            Form.BinderTree->FocusEntity(binder.get());
            QApplication::processEvents();
            return binder.get();
        }
    return nullptr;
}

TCustomBinder* SelectDrawings(TfrmMain& Form) {
    return SelectBinderWhere(Form, [](const TCustomBinder& Binder) {
        return dynamic_cast<TDrawing*>(Binder.GetDocument(0)) != nullptr;
    });
}

TCustomBinder* SelectMeeting(TfrmMain& Form) {
    return SelectBinderWhere(Form, [](const TCustomBinder& Binder) { return Binder.GetName() == "協議"; });
}

// On a first start at the default size and at 1600 x 1000 the search and the history
// open in the bottom pane with every control at its least size or larger, and the pane
// grows when the search shows its scope for a binder; in a window too low for them they
// scroll, never squeezed, and the upper part keeps its 300.
TEST_F(MainFormTest, TheBottomPanesPanelsOpenWholeAndScrollWhenThereIsNoRoom) {
    for (const QSize size : {QSize(1240, 780), QSize(1600, 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        ForgetPaneSettings();
        auto form = Open(kSamples / "deliverable", size);
        QApplication::processEvents();
        form->Commands()->tbnSearchClick();
        QApplication::processEvents();
        TfrmSearchPovFile& search = *form->Commands()->Search;
        EXPECT_TRUE(search.gbxSearchScope->isHidden()) << "the construction is selected: no scope";
        EXPECT_EQ(SqueezedControls(search), 0);
        EXPECT_TRUE(ShownWhole(search));
        const int withoutScope = form->pnlBottom->height();
        ASSERT_NE(SelectMeeting(*form), nullptr);
        QApplication::processEvents();
        EXPECT_FALSE(search.gbxSearchScope->isHidden()) << "a binder is selected: the scope shows";
        EXPECT_GT(form->pnlBottom->height(), withoutScope);
        EXPECT_EQ(SqueezedControls(search), 0);
        EXPECT_TRUE(ShownWhole(search));
        form->Commands()->tbnCheckResultClick();
        QApplication::processEvents();
        TfrmInspectHistory& history = *form->Commands()->History;
        EXPECT_EQ(SqueezedControls(history), 0);
        EXPECT_TRUE(ShownWhole(history));

        form->resize(size.width(), 600);
        form->DockResultForm(&search);
        QApplication::processEvents();
        EXPECT_GE(form->splLeft->height(), 300);
        EXPECT_EQ(SqueezedControls(search), 0);
        EXPECT_FALSE(ShownWhole(search));
        form->FormClose();
    }
}

// The information pane widens to each document it shows, within its share of the
// window, also after a start that kept a narrower width; once the user drags it, the
// width is theirs, for every document and at the next start.
TEST_F(MainFormTest, TheInformationPaneFitsEachDocumentUntilTheUserDragsIt) {
    ForgetPaneSettings();
    {
        TExtRegistry settings(nullptr);
        settings.SetSection("frmDocumentContents");
        settings.WriteInteger("pnlRightWidth", 290);
    }
    auto meetingFits = [](TfrmMain& Form) {
        TfrmDocumentInfo& info = *Form.DocumentContents->DocumentInfo;
        return WrappedInfoTexts(*info.upperGrid) +
                   (info.lowerGrid->isVisible() ? WrappedInfoTexts(*info.lowerGrid) : 0) == 0;
    };
    int dragged = 0;
    {
        auto form = Open(kSamples / "deliverable", QSize(1240, 780));
        QApplication::processEvents();
        TfrmDocumentContents& contents = *form->DocumentContents;
        ASSERT_NE(SelectDrawings(*form), nullptr);
        const int drawing = contents.pnlRight->width();
        ASSERT_NE(SelectMeeting(*form), nullptr);
        EXPECT_TRUE(meetingFits(*form));
        EXPECT_GT(contents.pnlRight->width(), drawing);
        EXPECT_LE(contents.pnlRight->width(), form->width() / 2);

        // Dragged narrower by the handle, the pane keeps that width for every document.
        QSplitterHandle* handle = contents.spl->handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(80, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(80, 0));
        QApplication::processEvents();
        EXPECT_TRUE(contents.PaneDragged);
        dragged = contents.pnlRight->width();
        ASSERT_NE(SelectDrawings(*form), nullptr);
        ASSERT_NE(SelectMeeting(*form), nullptr);
        EXPECT_EQ(contents.pnlRight->width(), dragged);
        form->FormClose();
    }
    auto again = Open(kSamples / "deliverable", QSize(1240, 780));
    QApplication::processEvents();
    ASSERT_NE(SelectMeeting(*again), nullptr);
    EXPECT_TRUE(again->DocumentContents->PaneDragged);
    EXPECT_EQ(again->DocumentContents->pnlRight->width(), dragged);
}

TPovDocument* FirstDocument(TCustomEntity* Entity) {
    if (auto* document = dynamic_cast<TPovDocument*>(Entity)) return document;
    if (auto* node = dynamic_cast<TCustomEntityNode*>(Entity))
        for (const auto& child : node->Children.Items)
            if (TPovDocument* found = FirstDocument(child.get())) return found;
    return nullptr;
}

TEST_F(MainFormTest, PanesKeepTheirLeastSizesAndRelayoutOnce) {
    auto form = Open(kSamples / "deliverable");
    EXPECT_FALSE(form->Commands()->Action("mniNewKoji")->isVisible()) << "one edition: no construction switch";
    form->resize(1000, 700);
    form->show();
    QApplication::processEvents();
    // The left splitter refuses a width that leaves the right pane below 600.
    const int handle = form->splLeft->handleWidth();
    EXPECT_TRUE(form->splLeftCanResize(form->width() - handle - 600));
    EXPECT_FALSE(form->splLeftCanResize(form->width() - handle - 599));
    // Pushed from the left, the base pane keeps 600 and the left pane gives way.
    form->splLeft->setSizes({600, 400});
    QApplication::processEvents();
    EXPECT_GE(form->pnlBase->width(), 600);
    EXPECT_GE(form->pnlLeft->width(), 170);
    // However often the panes change, one layout message is posted and handled.
    QApplication::processEvents();
    EXPECT_FALSE(form->LayoutMessagePosted());
    // With the construction selected the toggle is disabled; its handler still posts.
    EXPECT_FALSE(form->Commands()->Action("tlbInfoVisible")->isEnabled());
    form->tlbInfoVisibleClick();
    form->tlbInfoVisibleClick();
    EXPECT_TRUE(form->LayoutMessagePosted());
    QApplication::processEvents();
    EXPECT_FALSE(form->LayoutMessagePosted());
    EXPECT_TRUE(form->InfoVisible);
    EXPECT_FALSE(form->splBottomCanResize(form->height()));
    EXPECT_TRUE(form->splBottomCanResize(130));
}

TEST_F(MainFormTest, SwitchingConstructionOpensTheNewDeliverable) {
    platform::files::TestFolder scratch("main-switch");
    const fs::path medium = CopySampleWithFault(scratch.path(), "missing-required-item");
    auto form = Open(medium);
    ASSERT_NE(form->Checks().ErrorList, nullptr);
    TPovDocument* document = FirstDocument(form->Deliverable().ConstructionFolder.get());
    ASSERT_NE(document, nullptr);
    document->SetInspectState(kStateInspected);
    form->Deliverable().DocumentStateChanged(document);
    const std::string book = form->Deliverable().ConstructionFolder->Book->Name;

    // No at the question keeps everything but the assistant, which the switch closed first.
    form->Commands()->tlbShowAssistantClick();
    ASSERT_TRUE(GetAssistantWindow() && GetAssistantWindow()->isVisible());
    messages.Answer(platform::ui::kResultNo);
    form->mniNewKojiClick();
    QApplication::processEvents();
    EXPECT_NE(form->Checks().ErrorList, nullptr);
    EXPECT_EQ(form->Deliverable().StateDocuments.Items.size(), 1u);
    EXPECT_FALSE(GetAssistantWindow() && GetAssistantWindow()->isVisible());

    // Yes, then the wizard on the clean sample: the old lists go, the fresh deliverable
    // keeps the edition and no state.
    messages.Answer(platform::ui::kResultYes);
    forms.Add({"frmSetupMedia2", platform::vcl::mrOk, {}, [](platform::vcl::TForm& F) {
                   auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                   wizard.SetSourceFolder((kSamples / "deliverable").string());
                   while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
               }});
    form->Commands()->tbnCheckResultClick();
    ASSERT_NE(form->Commands()->History, nullptr);
    form->mniNewKojiClick();
    QApplication::processEvents();
    EXPECT_EQ(form->Checks().ErrorList, nullptr);
    EXPECT_EQ(form->Commands()->History, nullptr);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->Deliverable().StateDocuments.Items.empty());
    EXPECT_EQ(form->Deliverable().ConstructionFolder->Book->Name, book);
    std::string path;
    form->Deliverable().GetFolderPath(path);
    EXPECT_EQ(fs::path(path).parent_path(), kSamples / "deliverable");
    EXPECT_GT(form->BinderTree->Model->rowCount(), 0);
    // The state observers follow the fresh deliverable.
    TPovDocument* fresh = FirstDocument(form->Deliverable().ConstructionFolder.get());
    ASSERT_NE(fresh, nullptr);
    QStandardItem* node = form->BinderTree->FindNode(fresh->GetBinder());
    ASSERT_NE(node, nullptr);
    fresh->SetInspectState(kStateFlagged);
    form->Deliverable().DocumentStateChanged(fresh);
    QStandardItem* parent = node->parent() ? node->parent() : form->BinderTree->Model->invisibleRootItem();
    EXPECT_EQ(parent->child(node->row(), 2)->text(), "1");
}

// What outlives the deliverable given up at a switch follows the fresh one: the assistant
// shown across the switch renders with the fresh one's edition. And the window, destroyed
// with an inspection window open, closes that window before its deliverable goes.
TEST_F(MainFormTest, WhatOutlivesASwitchFollowsTheFreshDeliverable) {
    auto form = Open(kSamples / "deliverable");
    form->Commands()->tlbShowAssistantClick();
    ASSERT_TRUE(AssistantExists());
    forms.Add(Wizard(kSamples / "deliverable"));
    form->mniNewKojiClick();
    QApplication::processEvents();
    EXPECT_EQ(forms.Pending(), 0);
    ASSERT_TRUE(AssistantExists());
    const TPovField* name = nullptr;
    for (const TInfoGridRow& row : form->grdKojiInfo->Rows())
        if (row.Field && row.Field->GetName() == "工事名称") name = row.Field;
    ASSERT_NE(name, nullptr);
    form->grdKojiInfo->FocusField(name);
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(form->grdKojiInfo, &focus);
    ExpectHelpOf(AssistantPage(), "工事名称");
    CloseAssistant();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    TPovDocument* document = FirstDocument(form->Deliverable().ConstructionFolder.get());
    ASSERT_NE(document, nullptr);
    GetInspectViewController().ShowDocument(document);
    ASSERT_EQ(GetInspectViewController().Count(), 1);
    form.reset();
    EXPECT_EQ(GetInspectViewController().Count(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class CloseSequenceTest : public MainFormTest {
protected:
    void SetUp() override {
        form = Open(kSamples / "deliverable");
    }
    void SetState(std::uint8_t State) {
        TPovDocument* document = FirstDocument(form->Deliverable().ConstructionFolder.get());
        ASSERT_NE(document, nullptr);
        document->SetInspectState(State);
        form->Deliverable().DocumentStateChanged(document);
    }

    std::unique_ptr<TfrmMain> form;
};

TEST_F(CloseSequenceTest, FlaggedDocumentsAskUntilSettled) {
    SetState(kStateFlagged);
    // CSV chosen, its information dialog cancelled: the question comes back; then the
    // third choice settles it.
    forms.Add({"frmCloseMessage", platform::vcl::mrOk, {}, {}});
    forms.Add({"frmSetCSVInfo", platform::vcl::mrCancel, {}, {}});
    forms.Add({"frmCloseMessage", platform::vcl::mrOk, {},
               [](platform::vcl::TForm& F) {
                   static_cast<TfrmCloseMessage&>(F).Choices[2]->setChecked(true);
               }});
    EXPECT_TRUE(form->ConfirmClose("終了する"));
    std::vector<std::string> names;
    for (const auto& shown : forms.ShownForms())
        if (shown.name != "frmSetupMedia2") names.push_back(shown.name);
    EXPECT_EQ(names, (std::vector<std::string>{"frmCloseMessage", "frmSetCSVInfo", "frmCloseMessage"}));

    forms.Add({"frmCloseMessage", platform::vcl::mrCancel, {}, {}});
    bool canClose = true;
    form->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
}

TEST_F(CloseSequenceTest, TheFlaggedColumnFollowsTheStateObserver) {
    TPovDocument* document = FirstDocument(form->Deliverable().ConstructionFolder.get());
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetBinder(), nullptr);
    QStandardItem* node = form->BinderTree->FindNode(document->GetBinder());
    ASSERT_NE(node, nullptr);
    auto flagged = [&] {
        QStandardItem* parent = node->parent() ? node->parent() : form->BinderTree->Model->invisibleRootItem();
        return parent->child(node->row(), 2)->text();
    };
    EXPECT_EQ(flagged(), "0");
    SetState(kStateFlagged);
    EXPECT_EQ(flagged(), "1");
    SetState(kStateNotInspected);
    EXPECT_EQ(flagged(), "0");
}

TEST_F(CloseSequenceTest, InspectedDocumentsAskYesOrNo) {
    SetState(kStateInspected);
    const std::size_t before = messages.Shown().size();
    messages.Answer(platform::ui::kResultNo);
    EXPECT_FALSE(form->ConfirmClose("終了する"));
    messages.Answer(platform::ui::kResultYes);
    EXPECT_TRUE(form->ConfirmClose("終了する"));
    const auto shown = messages.Shown();
    ASSERT_EQ(shown.size(), before + 2);
    EXPECT_EQ(shown.back().type, platform::ui::MessageType::Confirmation);
    EXPECT_EQ(shown.back().text.rfind("検査を終了すると、書類の「検査状態（検査履歴）」情報が失われます。\r\n", 0), 0u);
    EXPECT_EQ(forms.ShownForms().size(), 1u) << "only the wizard";
}

TEST_F(CloseSequenceTest, NoInspectedDocumentClosesWithoutAQuestion) {
    const std::size_t before = messages.Shown().size();
    EXPECT_TRUE(form->ConfirmClose("終了する"));
    EXPECT_EQ(messages.Shown().size(), before);
    EXPECT_EQ(forms.ShownForms().size(), 1u) << "only the wizard";
}

}  // namespace


namespace {

// The test's program folder holds the one current edition.
// Modal dialogs run their real loop here, and the click on the tree comes through the
// window system as a user's would: a window left blocked by a gone dialog drops it.
TEST(MainWindowInput, PrintingTheResultListLeavesTheWindowTakingClicks) {
    platform::files::TestFolder scratch("main-print");
    const fs::path medium = CopySampleWithFault(scratch.path(), "missing-required-item");
    platform::ui::ScriptedMessages messages;
    auto owned = std::make_unique<TfrmMain>(medium.string());
    TfrmMain& form = *owned;
    form.Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
    {
        platform::vcl::ScriptedModalForms forms;
        forms.Add({"frmSetupMedia2", platform::vcl::mrOk, {}, [](platform::vcl::TForm& F) {
                       auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                       wizard.chkDataCheck->SetChecked(true);
                       while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
                   }});
        form.FormPaint();
    }
    form.resize(1000, 700);
    form.Show();
    QApplication::processEvents();
    TfrmErrorList* list = form.Checks().ErrorList;
    ASSERT_NE(list, nullptr);

    // 結果印刷, then OK in the information dialog and OK in the print dialog, each
    // pressed once its dialog is the modal one.
    platform::vcl::SetModalLoopOffscreen(true);
    std::vector<std::string> dialogs;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<platform::vcl::TForm*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->ModalResult() != platform::vcl::mrNone) return;
        // TButton has no meta-object of its own: the search is for push buttons.
        for (auto* push : dialog->findChildren<QPushButton*>())
            if (auto* button = dynamic_cast<platform::vcl::TButton*>(push);
                button != nullptr && button->ModalResult == platform::vcl::mrOk && button->isVisible()) {
                dialogs.push_back(dialog->Name());
                button->click();
                return;
            }
    });
    presser.start(20);
    list->sbtPrint->click();
    presser.stop();
    platform::vcl::SetModalLoopOffscreen(false);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1], "PrintDialog");

    // The printout went to a file of its own, and the message names it.
    std::string written;
    for (const platform::ui::Message& shown : messages.Shown())
        if (shown.text.find("PDF") != std::string::npos) written = shown.text.substr(shown.text.find("\r\n") + 2);
    ASSERT_FALSE(written.empty()) << "no message names the printed file";
    EXPECT_TRUE(fs::exists(written)) << written;
    fs::remove(written);

    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTreeView* tree = form.BinderTree->trlBinders;
    const QModelIndex target = form.BinderTree->Model->index(0, 0, form.BinderTree->Model->index(0, 0));
    ASSERT_TRUE(target.isValid());
    ASSERT_NE(tree->currentIndex(), target);
    const QPoint point = tree->viewport()->mapTo(&form, tree->visualRect(target).center());
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, point);
    QApplication::processEvents();
    EXPECT_EQ(tree->currentIndex(), target) << "the click on the tree was not taken";
}

TEST(InsBooksTest, OneEditionOneLineAndNoneStaysSelected) {
    TfrmInsBooks form;
    form.Show();
    ASSERT_EQ(form.lvwSelStandard->topLevelItemCount(), 1);
    QTreeWidgetItem* line = form.lvwSelStandard->topLevelItem(0);
    EXPECT_FALSE(line->text(0).isEmpty());
    EXPECT_FALSE(line->text(1).isEmpty());
    EXPECT_EQ(form.lvwSelStandard->columnWidth(1), 84);
    EXPECT_LE(form.lvwSelStandard->columnWidth(0), 269);
    line->setSelected(true);
    EXPECT_TRUE(form.lvwSelStandard->selectedItems().isEmpty());
}

TEST(TitleTest, TheSplashHidesTheRightPaneAndTheVersionBoxListsTheEditions) {
    {
        TfrmTitle splash;
        splash.Show();
        EXPECT_TRUE(splash.pnlRight->isHidden());
    }
    platform::vcl::ScriptedModalForms forms;
    std::string name;
    int lines = -1;
    bool rightShown = false;
    forms.Add({"frmTitle", platform::vcl::mrOk, {}, [&](platform::vcl::TForm& F) {
                   auto& box = static_cast<TfrmTitle&>(F);
                   name = box.lblSysName->Caption();
                   rightShown = !box.pnlRight->isHidden();
                   if (box.InsBooks) lines = box.InsBooks->lvwSelStandard->topLevelItemCount();
               }});
    ShowVersionDialog(TitleClassOf<TfrmTitle>());
    EXPECT_EQ(name.rfind("アルヴェン Version ", 0), 0u);
    EXPECT_TRUE(rightShown);
    EXPECT_EQ(lines, 1);
}

}  // namespace
