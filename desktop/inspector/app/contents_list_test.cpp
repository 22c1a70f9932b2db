/*
 * Checks the contents list on two levels: the plain functions for layout, columns and rows, and
 * the form with its widths, selection and menu. The fixture's helpers build folders, binders and
 * documents in memory, and the form is then driven through ShowBinder and its public widgets.
 * Tests that check geometry show the form and process events first, because positions and sizes
 * are settled only then.
 */
#include "desktop/inspector/app/contents_list.h"

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/inspector/app/search_pov_file.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTreeWidget>

#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"

namespace {

class ContentsListTest : public DeliverableFixture {};

// The pair 1 and 0x81 shows that the top bit is ignored. Kinds 3, 42 and 22 keep the information
// pane hidden although the wish is set, and kind 4 is tried with both wishes because there the
// wish decides.
TEST(ContentsLayout, PanesFollowTheFolderKind) {
    struct Case {
        std::uint8_t Kind;
        bool Wish;
        bool List, Info, Configure;
    } cases[] = {
        {1, false, false, true, true},   {0x81, false, false, true, true}, {3, true, true, false, false},
        {42, true, true, false, false},  {22, true, true, false, false},   {4, true, true, true, true},
        {4, false, true, false, true},
    };
    for (const Case& c : cases) {
        const TContentsLayout layout = ContentsLayoutForKind(c.Kind, c.Wish);
        EXPECT_EQ(layout.ListVisible, c.List) << int(c.Kind);
        EXPECT_EQ(layout.InfoVisible, c.Info) << int(c.Kind);
        EXPECT_EQ(layout.InfoKind, c.Configure) << int(c.Kind);
    }
}

TEST_F(ContentsListTest, StoredWidthsComeBackAndExtraColumnsGetTheDefault) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    for (const char* caption : {"件名", "日付", "区分"}) meet->SummaryCaptions.Add(caption);
    TCustomBinder* first = AddBinder(meet, "打合せ簿");
    TCustomBinder* second = AddBinder(meet, "月報");
    // Two widths are stored for three captions, and through the first binder only. The second
    // binder reads them back because both take their columns from the same folder; its third
    // column has no stored width and falls back to 150.
    StoreContentsWidths(*first, {90, 120});
    const std::vector<TContentsColumn> columns = ContentsColumns(*second);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].Caption, "検査状態");
    EXPECT_EQ(columns[0].MaxWidth, 80);
    EXPECT_EQ(columns[1].Width, 90);
    EXPECT_EQ(columns[2].Width, 120);
    EXPECT_EQ(columns[3].Caption, "区分");
    EXPECT_EQ(columns[3].Width, 150);
}

// No folder on the way up from the binder bears the drawing-icon folder's name, so no column
// folder is found and the caption added here does not become a column.
TEST_F(ContentsListTest, IconBinderWithoutMatchingFolderHasOnlyTheStateColumn) {
    TPovFolder* drawings = AddFolder(22, "DRAWINGF", "図面");
    drawings->SummaryCaptions.Add("図面名");
    TCustomBinder* binder = AddBinder(drawings, "図面");
    EXPECT_EQ(ContentsColumns(*binder).size(), 1u);
}

TEST_F(ContentsListTest, RowsCarryStateTextAndSummary) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TCustomBinder* binder = AddBinder(meet, "打合せ簿");
    auto* flagged = AddDocument<TPovDocument>(*meet, "A", kStateFlagged);
    flagged->Summary = std::make_unique<TSummaryInfo>();
    flagged->Summary->Add("件名A");
    binder->AddDocument(flagged);
    // The second document gets neither a state nor a summary, which covers the default state text
    // and an empty list of lines.
    binder->AddDocument(AddDocument<TPovDocument>(*meet, "B"));
    const std::vector<TContentsRow> rows = ContentsRows(*binder);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Caption, "指摘あり");
    EXPECT_EQ(rows[0].SummaryLines, std::vector<std::string>{"件名A"});
    EXPECT_EQ(rows[1].Caption, "－");
    EXPECT_TRUE(rows[1].SummaryLines.empty());
}

}  // namespace

namespace {

// A column set or dragged narrower than its least width springs back to it, and the
// contents list's state column keeps its width, in each list of the main window's panes.
TEST_F(ContentsListTest, ListColumnsKeepTheirLimits) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    meet->SummaryCaptions.Add("打合せ簿名称");
    TCustomBinder* binder = AddBinder(meet, "打合せ簿");
    TInspectData data;
    TfrmDocumentContents contents(nullptr, &data);
    contents.ShowBinder(nullptr, binder);
    TfrmInspectHistory history(nullptr, data);
    TfrmSearchPovFile search;
    // The state width depends on font and style, so it is read from the list and used as the
    // expected value; 80 is just its lower bound.
    const int state = contents.lsv->columnWidth(0);
    ASSERT_GE(state, 80);
    // Each case asks for a width and names the one that must remain. The state column refuses both
    // a wider and a narrower value, the other columns spring back to their own minimum, and 300
    // stays because no maximum is set there.
    struct Case {
        const char* list;
        QTreeView* view;
        int column, asked, kept;
    } cases[] = {
        {"contents", contents.lsv, 0, state + 40, state},
        {"contents", contents.lsv, 0, 10, state},
        {"contents", contents.lsv, 1, 10, 50},
        {"contents", contents.lsv, 1, 300, 300},
        {"history", history.lvwHistory, 0, 10, 50},
        {"history", history.lvwHistory, 1, 10, 50},
        {"history", history.lvwHistory, 2, 10, 100},
        {"history", history.lvwHistory, 3, 10, 70},
        {"history", history.lvwHistory, 4, 10, 100},
        {"history", history.lvwHistory, 1, 300, 300},
        {"search", search.lvwSearchRes, 0, 10, 50},
        {"search", search.lvwSearchRes, 1, 10, 70},
        {"search", search.lvwSearchRes, 2, 10, 70},
    };
    for (const Case& c : cases) {
        c.view->setColumnWidth(c.column, c.asked);
        // The width can be read back at once, since the correction runs inside setColumnWidth.
        EXPECT_EQ(c.view->columnWidth(c.column), c.kept) << c.list << " column " << c.column << " at " << c.asked;
    }
}

TEST_F(ContentsListTest, TheFormShowsAnEmptyBinderAndFollowsStateChanges) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TCustomBinder* empty = AddBinder(meet, "月報");
    TCustomBinder* binder = AddBinder(meet, "打合せ簿");
    auto* document = AddDocument<TPovDocument>(*meet, "A");
    binder->AddDocument(document);

    TInspectData data;
    TfrmDocumentContents form(nullptr, &data);
    form.InfoWish = true;
    form.ShowBinder(nullptr, binder);
    EXPECT_FALSE(form.pnlRight->isHidden());
    EXPECT_EQ(form.DocumentInfo->lsvFile->count(), 0);
    std::vector<TPovDocument*> selected;
    // Replaces the handler the constructor installed, so from here on selections are recorded and
    // no longer reach the information pane.
    form.OnDocumentSelect = [&](QObject*, TPovDocument* Document) { selected.push_back(Document); };
    form.ShowBinder(nullptr, empty);
    EXPECT_FALSE(form.stxt->isHidden());
    // The note lies on the rows, below the column header, whole.
    form.resize(800, 400);
    form.show();
    QApplication::processEvents();
    const QRect note(form.stxt->mapTo(form.lsv, QPoint(0, 0)), form.stxt->size());
    EXPECT_GE(note.top(), form.lsv->header()->geometry().bottom()) << note.top();
    EXPECT_TRUE(form.lsv->viewport()->geometry().contains(note));
    EXPECT_GE(note.width(), QFontMetrics(form.stxt->font()).horizontalAdvance(form.stxt->text()));
    form.hide();
    // An empty binder reports exactly one selection, and that one is null.
    EXPECT_EQ(selected, std::vector<TPovDocument*>{nullptr});

    form.ShowBinder(nullptr, binder);
    EXPECT_TRUE(form.stxt->isHidden());
    // Showing a binder with documents selects its first row, which reports the document without a
    // click.
    EXPECT_EQ(selected.back(), document);
    EXPECT_EQ(form.SelectedDocument(), document);

    // Only a collected document can be opened; the state items need a selection.
    form.ListViewPopup();
    EXPECT_FALSE(form.pmiOpen->isVisible());
    std::vector<TPovDocument*> shown;
    form.OnShowDocument = [&](TPovDocument* Document) { shown.push_back(Document); };
    ASSERT_TRUE(form.pmiSelect->isEnabled());
    form.pmiSelect->trigger();
    EXPECT_EQ(shown, std::vector<TPovDocument*>{document});
    EXPECT_TRUE(form.pmiInspectState[kStateFlagged]->isEnabled());
    form.pmiInspectState[kStateFlagged]->trigger();
    EXPECT_EQ(document->InspectState, kStateFlagged);
    // The form's observer is attached to this subject, so the test names the changed document
    // there and notifies by hand; StateChanged then rewrites the row's text.
    data.StateSubject->CurrentDocument = document;
    data.StateSubject->Notify();
    EXPECT_EQ(form.Model->item(0, 0)->text(), platform::qt::ToQString("指摘あり"));
}

TEST_F(ContentsListTest, TheInformationPaneKeepsItsWidthsWithinTheForm) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TCustomBinder* binder = AddBinder(meet, "打合せ簿");
    // Built without a deliverable, so no observer is attached; panes and widths work without one.
    TfrmDocumentContents form;
    form.InfoWish = true;
    form.resize(700, 400);
    form.show();
    form.ShowBinder(nullptr, binder);
    QApplication::processEvents();
    const int handle = form.spl->handleWidth();
    // The limit is strict: leaving the list 201 is accepted, leaving it exactly 200 is refused.
    EXPECT_TRUE(form.splCanResize(form.width() - handle - 201));
    EXPECT_FALSE(form.splCanResize(form.width() - handle - 200));
    // Asks for a split that would leave the list 100; after FitPanes both panes must have at least
    // 200.
    form.spl->setSizes({100, 600});
    form.FitPanes();
    EXPECT_GE(form.pnlClient->width(), 200);
    EXPECT_GE(form.pnlRight->width(), 200);
    // At 420 there is little room beyond two panes of 200, so the information pane must stop at
    // its minimum.
    form.resize(420, 400);
    QApplication::processEvents();
    form.FitPanes();
    EXPECT_GE(form.pnlRight->width(), 200);
}

}  // namespace
