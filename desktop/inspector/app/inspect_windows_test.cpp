/*
 * Drives real inspection windows through the controller and checks what the user would see:
 * enabled commands, captions, geometry, messages and the state written to the documents. The
 * fixture builds a folder with three meeting documents, and each test opens some of them, acts on
 * the window's public controls and compares. Messages that wait for an idle window appear only
 * after processEvents, and modal dialogs are answered by a script set up beforehand. The placement
 * cases call the geometry function alone and need no window.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QListWidget>
#include <QGroupBox>
#include <filesystem>
#include <fstream>

#include "desktop/common/controls/hint_label.h"
#include "desktop/common/controls/lmemo.h"
#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/form_arranger.h"
#include "desktop/inspector/app/inspect_document_view.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/relation_view.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/relations.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/form_testing.h"
#include "platform/vcl/golden_testing.h"

namespace vcl = platform::vcl;

namespace {

// Gives each test three meeting documents in one binder, each with one file that exists on disk.
// The raw pointers do not own anything.
class InspectWindowsTest : public DeliverableFixture {
protected:
    void SetUp() override {
        DeliverableFixture::SetUp();
        // A settings store of the test's own: "ExecInspectState" is changed here.
        setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
        meet = AddFolder(4, "MEET", "打合せ簿");
        binder = AddBinder(meet, "打合せ簿");
        for (int i = 0; i < 3; ++i) {
            docs[i] = AddDocument<TMeetDocument>(*meet, "打合せ" + std::to_string(i + 1));
            binder->AddDocument(docs[i]);
            AddFile(*docs[i], "M" + std::to_string(i + 1) + ".PDF", true);
        }
    }
    void TearDown() override {
        // The windows point to the fixture's documents, so they are closed before the base class
        // tears down.
        FreeInspectViewController();
        DeliverableFixture::TearDown();
    }
    // With Present false the document gets a file entry whose path leads to nothing on disk, which
    // is how the tests make a missing file. The result stays owned by the document.
    TPovFile* AddFile(TPovDocument& Document, const std::string& Name, bool Present) {
        auto file = std::make_unique<TPovFile>();
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        TPovFile* added = file.get();
        Document.AddChild(std::move(file));
        added->SetName(Name);
        added->File->FileName = work + "/" + Name;
        if (Present) std::ofstream(added->File->FileName) << "x";
        return added;
    }
    TPovFolder* meet = nullptr;
    TCustomBinder* binder = nullptr;
    TMeetDocument* docs[3] = {};
};

// Follows the arrange and show-other commands while the number of windows goes 1, 2, 1, 3 and 0.
TEST_F(InspectWindowsTest, OneWindowPerDocumentAndCommandsFollowTheirNumber) {
    TInspectViewController& controller = GetInspectViewController();
    controller.ShowDocument(docs[0]);
    // The second call finds the open window and brings it to the front, so the count stays at 1.
    controller.ShowDocument(docs[0]);
    ASSERT_EQ(controller.Count(), 1);
    TfrmInspectDocumentView* first = controller.GetWindow(0);
    EXPECT_FALSE(first->mniArrangeDocument->isEnabled());
    EXPECT_FALSE(first->mniShowOther->isEnabled());
    EXPECT_FALSE(first->tlbArrange->isEnabled());
    controller.ShowDocument(docs[1]);
    ASSERT_EQ(controller.Count(), 2);
    TfrmInspectDocumentView* second = controller.GetWindow(1);
    for (auto* window : {first, second}) {
        EXPECT_TRUE(window->mniArrangeDocument->isEnabled());
        EXPECT_TRUE(window->mniShowOther->isEnabled());
        EXPECT_TRUE(window->tlbArrange->isEnabled());
    }
    EXPECT_EQ(controller.FindWindow(docs[1]), second);
    // Closing runs the close callback, which takes the window off the list and has the remaining
    // one update its commands.
    second->Close();
    ASSERT_EQ(controller.Count(), 1);
    EXPECT_FALSE(first->mniArrangeDocument->isEnabled());
    controller.ShowDocument(docs[1]);
    controller.ShowDocument(docs[2]);
    EXPECT_EQ(controller.Count(), 3);
    controller.CloseAll();
    EXPECT_EQ(controller.Count(), 0);
}

TEST_F(InspectWindowsTest, OpeningSetsTheStartStateOnlyWhenEveryFileIsPresent) {
    // docs[2] now has one file on disk and one that is missing, so opening it must leave its state
    // alone.
    AddFile(*docs[2], "MISSING.PDF", false);
    TInspectViewController& controller = GetInspectViewController();
    controller.ShowDocument(docs[0]);
    EXPECT_EQ(docs[0]->InspectState, kStateInspected);
    controller.ShowDocument(docs[2]);
    EXPECT_EQ(docs[2]->InspectState, kStateNotInspected);
    // The value set through one window applies to documents opened afterwards, here docs[1],
    // although its file is present.
    controller.GetWindow(0)->SetExecInspectState(0);
    controller.ShowDocument(docs[1]);
    EXPECT_EQ(docs[1]->InspectState, kStateNotInspected);
    // The setting survives the controller.
    FreeInspectViewController();
    // Freeing the controller wrote the 0 to the settings, and the new controller made by this call
    // reads it back.
    EXPECT_EQ(GetInspectViewController().Properties().ExecInspectState, 0);
    // Put back to the default, which the controller writes when TearDown frees it.
    GetInspectViewController().Properties().ExecInspectState = 1;
}

// Goes from the first document to the second and on to the third. The first comment was edited and
// must be stored on leaving; the second was not and must survive unchanged.
TEST_F(InspectWindowsTest, StepsThroughDocumentsKeepingOnlyModifiedComments) {
    docs[1]->Comments.Add("元のコメント");
    GetInspectViewController().ShowDocument(docs[0]);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    EXPECT_FALSE(window->tlbPrevDoc->isEnabled());
    EXPECT_TRUE(window->tlbNextDoc->isEnabled());
    window->memComment->setPlainText(platform::qt::ToQString("一行目\n二行目"));
    // Set by hand to stand for typing, since the memo's text is stored only when it counts as
    // modified.
    window->memComment->document()->setModified(true);
    window->NextDocClick();
    // The line break in the memo splits the text into two comment lines, with the second at index
    // 1.
    ASSERT_EQ(docs[0]->Comments.Count(), 2);
    EXPECT_EQ(docs[0]->Comments[1], "二行目");
    EXPECT_EQ(window->Document(), docs[1]);
    EXPECT_EQ(window->Caption(), "書類検査 - 打合せ2");
    window->NextDocClick();
    // The memo was not touched: the comment stays as it was.
    ASSERT_EQ(docs[1]->Comments.Count(), 1);
    EXPECT_EQ(docs[1]->Comments[0], "元のコメント");
    // The window is now at docs[2], the last of the binder's three documents, so there is no next
    // one.
    EXPECT_FALSE(window->tlbNextDoc->isEnabled());
    EXPECT_EQ(window->memComment->MaxLine(), 10);
}

// The radio buttons are not in the order of the state numbers: button 0 stands for inspected,
// button 1 for flagged and button 2 for not inspected.
TEST_F(InspectWindowsTest, StateEditorMapsRadioIndexesAndFollowsTheDocument) {
    GetInspectViewController().ShowDocument(docs[0]);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    TfrmInspectStateEdit* editor = window->StateEdit;
    // Opening has already set the state to 1, because the document's only file is present and the
    // start state defaults to 1.
    EXPECT_EQ(editor->GetState(), 1);
    EXPECT_EQ(editor->rgpInspectState->checkedId(), 0);
    editor->rgpInspectState->button(1)->click();
    EXPECT_EQ(docs[0]->InspectState, kStateFlagged);
    editor->rgpInspectState->button(2)->click();
    EXPECT_EQ(docs[0]->InspectState, kStateNotInspected);
}

// Checks both ways of naming a drawing's files: one file gives a label and no navigator, two files
// give a navigator and a tab for each.
TEST_F(InspectWindowsTest, SingleFileDrawingShowsLabelAndTwoFilesShowNavigator) {
    TPovFolder* drawings = AddFolder(2, "DRAWINGF", "図面");
    drawings->SummaryCaptions.Add("図面名");
    auto* single = AddDocument<TDrawing>(*drawings, "");
    single->GetDrawingFile()->SetName("D0001.P21");
    single->GetDrawingFile()->File->FileName = work + "/D0001.P21";
    single->Summary = std::make_unique<TSummaryInfo>();
    single->Summary->Add("平面図");
    GetInspectViewController().ShowDocument(single);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    EXPECT_TRUE(window->Navigator->isHidden());
    EXPECT_FALSE(window->lblName->isHidden());
    // The label joins the folder's caption and the drawing's summary value at the same position
    // with a colon.
    EXPECT_EQ(platform::qt::FromQString(window->lblName->text()), "図面名:平面図");
    ASSERT_EQ(window->Files.size(), 1u);

    auto second = std::make_unique<TPovDrawingFile>();
    second->SetName("ORG.DWG");
    single->AddChild(std::move(second));
    // Showing another document and then the drawing again makes the window take up the file list
    // anew, now with two entries.
    window->ShowDocument(docs[0]);
    window->ShowDocument(single);
    EXPECT_FALSE(window->Navigator->isHidden());
    EXPECT_EQ(window->FilesView->tbcFiles->count(), 2);
    EXPECT_FALSE(window->Navigator->btnPrev->isEnabled());
    EXPECT_TRUE(window->Navigator->btnNext->isEnabled());
    // Navigator and tabs must follow each other: this click moves the tab to 1, and choosing tab 0
    // further down moves the navigator back to 0.
    window->Navigator->btnNext->click();
    EXPECT_EQ(window->FilesView->TabIndex(), 1);
    EXPECT_EQ(window->FilesView->CurrentEntry()->Name, "ORG.DWG");
    EXPECT_FALSE(window->Navigator->btnNext->isEnabled());
    window->FilesView->tbcFiles->setCurrentIndex(0);
    EXPECT_EQ(window->Navigator->GetIndex(), 0);
    EXPECT_FALSE(window->Navigator->btnPrev->isEnabled());
}

TEST_F(InspectWindowsTest, ArrangingUsesTheLeftWindowsWorkAreaAndLeavesTheOddColumn) {
    // The first monitor is 1919 pixels wide, an odd number. Half of it is 959, so the windows
    // cover columns 0 to 958 and 959 to 1917, and the last column, 1918, stays free.
    vcl::Screen()->SetMonitorLayout({{0, 0, 1919, 1000}, {1919, 0, 3839, 1000}});
    TInspectViewController& controller = GetInspectViewController();
    controller.ShowDocument(docs[0]);
    controller.ShowDocument(docs[1]);
    TfrmInspectDocumentView* a = controller.GetWindow(0);
    TfrmInspectDocumentView* b = controller.GetWindow(1);
    // a starts to the right of b although it was opened first, so the expected order can come only
    // from the positions, not from the order of opening.
    a->SetBounds(300, 100, 600, 400);
    b->SetBounds(100, 100, 600, 400);
    // A maximized window must go back to normal to take its half, which the check of WindowState
    // below confirms.
    a->SetWindowState(vcl::TWindowState::wsMaximized);
    a->ArrangeDocumentClick();
    // b lies further left: it takes the left half of the monitor a lies on, with its
    // frame (the offscreen platform's is two pixels wide).
    EXPECT_EQ(b->frameGeometry(), QRect(0, 0, 959, 1000));
    EXPECT_EQ(a->frameGeometry(), QRect(959, 0, 959, 1000));
    EXPECT_EQ(a->geometry(), QRect(959, 0, 959, 1000).marginsRemoved(vcl::WindowFrameMargins(*a)));
    EXPECT_EQ(a->WindowState(), vcl::TWindowState::wsNormal);
    // The screen object is shared by the whole process, so the made-up monitors must not stay for
    // later tests.
    vcl::Screen()->SetMonitorLayout({});
}

// A new window's frame covers the main window's panes, below its menu and tool bar; each
// further window opens a step lower and to the right, never below the minimum size nor
// beyond the screen.
TEST(InspectWindowPlacement, OverTheMainWindowsPanesInsideTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    // The frame takes 8 pixels of width and 30 of height. The first case therefore turns 860 x 500
    // at (100, 150) into a client area of 852 x 470 at (104, 176).
    const QMargins frame(4, 26, 4, 4);
    const TInspectWorkArea panes{QRect(100, 150, 860, 500), frame};
    // The minimum client size of 494 x 356 makes an outer size of 502 x 386. Near the edge the
    // outer left is cut to 1280 - 502 = 778 and the top to 800 - 386 = 414, which gives a client
    // corner of (782, 440). Without an area, three quarters of 1280 x 800 is 960 x 600, centred at
    // (160, 100).
    struct Case {
        const char* what;
        TInspectWorkArea work;
        int open;
        QRect client;
    } cases[] = {
        {"the first window", panes, 0, QRect(104, 176, 852, 470)},
        {"the second, a step further", panes, 1, QRect(128, 200, 828, 446)},
        {"the seventh starts again", panes, 6, QRect(104, 176, 852, 470)},
        {"small panes: the minimum size", {QRect(100, 150, 300, 200), frame}, 0, QRect(104, 176, 494, 356)},
        {"near the screen's edge: moved in", {QRect(1000, 600, 300, 200), frame}, 0, QRect(782, 440, 494, 356)},
        {"no main window: centred", {}, 0, QRect(160, 100, 960, 600)},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure, since all cases share the same check.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InspectWindowPlacement(c.work, screen, c.open), c.client);
    }
}

TEST_F(InspectWindowsTest, TheFirstWindowOpensOverTheWorkArea) {
    // The frame is empty, so the first window's client area equals the work area. The callback
    // belongs to the controller and goes with it in TearDown.
    GetInspectViewController().OnGetWorkArea = [] { return TInspectWorkArea{QRect(40, 90, 700, 450), {}}; };
    GetInspectViewController().ShowDocument(docs[0]);
    GetInspectViewController().ShowDocument(docs[1]);
    EXPECT_EQ(GetInspectViewController().GetWindow(0)->geometry(), QRect(40, 90, 700, 450));
    // One step of 24: the corner moves from (40, 90) to (64, 114), and the size shrinks from 700 x
    // 450 to 676 x 426.
    EXPECT_EQ(GetInspectViewController().GetWindow(1)->geometry(), QRect(64, 114, 676, 426));
}

// Checks the selection form by itself first, then through the commands that open it, once
// cancelled and once confirmed.
TEST_F(InspectWindowsTest, SelectionDialogListsTheOtherWindows) {
    TInspectViewController& controller = GetInspectViewController();
    controller.ShowDocument(docs[0]);
    {
        // The only open window is the caller, which the form leaves out, so the list is empty and
        // OK stays disabled.
        TfrmSelectForm alone(nullptr, controller.GetWindow(0), "並べて表示する画面を選択してください。");
        EXPECT_EQ(alone.lbxForms->count(), 0);
        EXPECT_FALSE(alone.btnOk->isEnabled());
    }
    controller.ShowDocument(docs[1]);
    controller.ShowDocument(docs[2]);
    TfrmInspectDocumentView* caller = controller.GetWindow(1);
    {
        TfrmSelectForm form(nullptr, caller, "並べて表示する画面を選択してください。");
        ASSERT_EQ(form.lbxForms->count(), 2);
        // The caller is window 1, so the rows hold windows 0 and 2, and row 1 carries the name of
        // the third document.
        EXPECT_EQ(platform::qt::FromQString(form.lbxForms->item(1)->text()), "打合せ3");
        EXPECT_TRUE(form.btnOk->isEnabled());
    }
    const int left = controller.GetWindow(0)->Left();
    vcl::ScriptedModalForms script;
    // The answer must be queued before the click, because the click does not return until the
    // dialog has closed.
    script.Add(vcl::mrCancel);
    caller->ArrangeDocumentClick();
    EXPECT_EQ(script.ShownForms().size(), 1u);
    // A cancelled dialog gives a null window, and nothing may be moved.
    EXPECT_EQ(controller.GetWindow(0)->Left(), left);
    script.Add({"frmSelectForm", vcl::mrOk, {}, [](vcl::TForm& F) {
                    // Row 1 is window 2 here, not window 1, because the caller has no row.
                    static_cast<TfrmSelectForm&>(F).lbxForms->setCurrentRow(1);
                }});
    EXPECT_EQ(SelectInspectWindowToShow(caller), controller.GetWindow(2));
}

TEST_F(InspectWindowsTest, RelationViewOpensForMeetingsAndClosesForOtherDocuments) {
    // Gives the first meeting a related document for the relation view to show.
    docs[0]->RelationShip->SourceRelations->AddDocument(docs[1]);
    TPovFolder* plan = AddFolder(5, "PLAN", "施工計画書");
    auto* other = AddDocument(*plan, "計画");
    GetInspectViewController().ShowDocument(docs[0]);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    EXPECT_TRUE(window->tlbRelation->isEnabled());
    EXPECT_FALSE(window->mniArrangeRelation->isEnabled());
    window->RelationClick();
    ASSERT_NE(window->RelationView, nullptr);
    EXPECT_TRUE(window->RelationOpen);
    EXPECT_TRUE(window->mniArrangeRelation->isEnabled());
    // Only one window is open, but its relation view is something to arrange it with, so the
    // button is enabled.
    EXPECT_TRUE(window->tlbArrange->isEnabled());
    // A document of the plan folder has no relation command, so the switch must also close the
    // view that the meeting left open.
    window->ShowDocument(other);
    EXPECT_FALSE(window->RelationOpen);
    EXPECT_FALSE(window->mniArrangeRelation->isEnabled());
    EXPECT_FALSE(window->tlbRelation->isEnabled());
}

TEST_F(InspectWindowsTest, AMissingFileIsAnnouncedOnceTheWindowIsIdle) {
    TPovFile* missing = AddFile(*docs[2], "MISSING.PDF", false);
    missing->File->MediaNumber = 0;
    GetInspectViewController().ShowDocument(docs[2]);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    // The missing file was added second and so has index 1; the first file is present and gives no
    // message.
    window->FilesView->SetTabIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    // A result of 0 from find means that the message begins with this text; what follows it is
    // left open.
    EXPECT_EQ(messages[0].find("読み込まれたメディアの中にファイルが見つかりません。"), 0u);
    // A file of the ICON folder is never previewed.
    TFileViewInfo icon{"A.PNG", nullptr, nullptr};
    TPovFolder* icons = AddFolder(22, "ICON", "ICON");
    icon.Owner = icons;
    // The answer depends on the owner: the ICON folder gives true, a document of the meeting
    // folder false.
    EXPECT_TRUE(IsIconFolderEntity(icon.Owner));
    EXPECT_FALSE(IsIconFolderEntity(docs[0]));
}

TEST_F(InspectWindowsTest, AMissingFirstFileIsAnnouncedAfterTheWindowShowsIt) {
    // The document opens on a file of the second medium: the preview says so first, the
    // medium message follows once, when the window is idle.
    TPovFolder* plan = AddFolder(5, "PLAN", "施工計画書");
    TPovDocument* document = AddDocument(*plan, "計画");
    TPovFile* missing = AddFile(*document, "PLAN.PDF", false);
    missing->File->MediaNumber = 2;
    GetInspectViewController().ShowDocument(document);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    // Pending holds the index of the file whose message is still due, here the first one, and goes
    // to -1 once the message has been given.
    EXPECT_EQ(window->FilesView->Pending, 0);
    EXPECT_TRUE(messages.empty());
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("現在挿入されているメディアにファイルが見つかりません。\n\r2番目のメディア"), 0u);
    EXPECT_EQ(window->FilesView->Pending, -1);
    // A second run of the event loop shows that the message is not repeated.
    QApplication::processEvents();
    EXPECT_EQ(messages.size(), 1u);
}

// In the program's font the state group shows its title and whole radio buttons inside
// the tool bar row, and the window looks as its golden image.
TEST_F(InspectWindowsTest, TheWindowShowsTheWholeStateGroup) {
    // Must stay in scope until the image comparison at the end, as the text sizes depend on the
    // font.
    vcl::testing::FormFontScope font;
    ASSERT_TRUE(font.Served());
    TPovFolder* plan = AddFolder(5, "PLAN", "施工計画書");
    TPovDocument* document = AddDocument(*plan, "施工計画書（第1回）");
    TPovFile* file = AddFile(*document, "PLAN.PNG", true);
    // AddFile has already written a one-letter file under this name, so the copy has to be allowed
    // to overwrite it.
    std::filesystem::copy_file(std::string(VT_TESTDATA_DIR) + "/preview/image.png", file->File->FileName,
                               std::filesystem::copy_options::overwrite_existing);
    GetInspectViewController().ShowDocument(document);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    window->move(0, 0);
    // A fixed size keeps the window comparable with the stored picture.
    window->resize(640, 480);
    QApplication::processEvents();
    auto* group = window->findChild<QGroupBox*>("rgpInspectState");
    ASSERT_NE(group, nullptr);
    EXPECT_GE(group->height(), group->minimumSizeHint().height());
    for (QAbstractButton* button : window->StateEdit->rgpInspectState->buttons()) {
        // The button's geometry is relative to the group box, as is contentsRect, so the two can
        // be compared directly.
        EXPECT_TRUE(group->contentsRect().contains(button->geometry())) << button->text().toStdString();
        EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
    }
    // The tool bar's pictures, the comment bar's icon and its two small buttons, whole.
    EXPECT_EQ(vcl::testing::ShownFormFaults(*window, 494, 356), 0);
    vcl::testing::ExpectLooksLike(*window, std::string(VT_TESTDATA_DIR) + "/document_window.png");
}

TEST_F(InspectWindowsTest, CommentPaneFoldsAndRemembersItsState) {
    GetInspectViewController().ShowDocument(docs[0]);
    TfrmInspectDocumentView* window = GetInspectViewController().GetWindow(0);
    window->FoldComment();
    EXPECT_EQ(window->pnlComment->height(), 18);
    EXPECT_FALSE(window->btnMinimize->isEnabled());
    // The folded bar shows this text in place of a comment line, because docs[0] has no comments.
    EXPECT_EQ(window->lblLine->Caption(), "(コメントなし)");
    // Hiding and showing again must keep the pane folded at 18 pixels; unfolding then brings it to
    // 88.
    window->Hide();
    window->Show();
    EXPECT_EQ(window->pnlComment->height(), 18);
    window->UnfoldComment();
    EXPECT_EQ(window->pnlComment->height(), 88);
    window->Hide();
}

}  // namespace
