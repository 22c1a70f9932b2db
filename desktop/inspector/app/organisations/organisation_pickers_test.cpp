/*
 * Drives the organisation picker and the edition list together, through the container that joins
 * them, over one facade loaded from the organisations root. Every test calls Open, which builds
 * the container, fills a media folder and has the facade assign its books; choices then come in
 * through SetOrganType, the combo boxes, SetSelection or mouse clicks. Results are read back from
 * the widgets, from the facade's selection and from the book ID last given to the select handler,
 * and these have to agree. IDs such as area 13 or edition 304000002 belong to the data under that
 * root, so a change there breaks the expectations here.
 */
#include "desktop/inspector/app/organisations/organisation_pickers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <string>

#include "desktop/common/controls/mov_combo.h"
#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/organisations/owner_organ_facade.h"
#include "platform/files/test_folder.h"
#include "platform/vcl/golden_testing.h"

namespace {

const std::string kRoot = VT_ORGANISATIONS_ROOT;
// Expected for two different cases below: a top organisation without editions and a construction
// field without editions.
const char* const kNoEditions =
    "選択可能な「要領(案)」がありません。\r\n\r\n発注機関の選択が正しいか確認してください。";

// The container on the fixture's organisations, with the media of the test's folder.
class Pickers : public ::testing::Test {
protected:
    // Assigning the new container builds it before the old one is destroyed. A test that opens
    // twice therefore resets container itself first, so that two never share the facade.
    void Open(const std::vector<const char*>& MediaFiles = {}) {
        container = std::make_unique<TfrmStandardListContainer>(nullptr, &facade);
        // A null Book is recorded as 0, while chosen starts at -1; a handler told of "no edition"
        // can so be told apart from one that never ran.
        container->SetSelectHandler([this](TPovBook* Book) { chosen = Book ? Book->ID : 0; ++notified; });
        container->move(0, 0);
        container->show();
        QApplication::processEvents();
        media.reset();  // a folder of the same name: the old one goes first
        media = std::make_unique<platform::files::TestFolder>("pickers");
        for (const char* file : MediaFiles) WriteTestFile(media->path() + "/" + file);
        // The DTD key and the media folder have to be in place before AssignBooks, which is the
        // last step. The handler is attached by then, so what it is told during the assignment is
        // recorded too.
        facade.Link->DTDKey = "INDE_C04.DTD";
        facade.Link->SetMediaFolder(media->path() + "/");
        facade.AssignBooks();
    }
    TfrmSelectOrgan& organ() { return *container->SelectOrgan; }
    TfrmStandardList& list() { return *container->StandardList; }
    int SelectedRow() {
        const vcl::TListItem* row = list().lvwSelStandard->Selected();
        return row ? row->Index() : -1;
    }
    // Sends press and release straight to the viewport, where item views take their mouse input.
    // sendEvent returns after delivery, so the selection can be checked at once, without running
    // the event loop.
    void ClickAt(int Y) {
        QWidget* viewport = list().lvwSelStandard->viewport();
        const QPointF at(5, Y);
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
    // The colour of the row's background left of the column border.
    QColor RowBackground(int Row) {
        vcl::TListView& view = *list().lvwSelStandard;
        // Grabbing paints the viewport into an image, so the colour read is the one really drawn,
        // not a stored property. Widget coordinates index the image directly, which holds at a
        // device pixel ratio of 1.
        const QImage shot = view.viewport()->grab().toImage();
        const QRect bounds = view.Item(Row)->DisplayRect(vcl::TDisplayCode::drBounds);
        return shot.pixelColor(view.ColumnWidth(0) - 3, bounds.center().y());
    }

    // Declared before the container, which holds a pointer to it: members are destroyed in reverse
    // order, so the facade outlives the container.
    TOwnerOrganFacade facade{kRoot};
    std::unique_ptr<platform::files::TestFolder> media;
    std::unique_ptr<TfrmStandardListContainer> container;
    std::int32_t chosen = -1;
    int notified = 0;
};

// Three numberings meet here: button tags and GetOrganisation count from 0, organ IDs and
// SetOrganType from 1. Mizu_K.xml leaves tag 1, which is organ 2; KYOGILST.PDF leaves tag 0, organ
// 1.
TEST_F(Pickers, TheMediaLeaveOneTopOrganisation) {
    struct Row {
        const char* file;
        int enabled;  // the one button left, by tag
        std::int32_t organ;
    };
    for (const Row& row : {Row{"Mizu_K.xml", 1, 2}, Row{"KYOGILST.PDF", 0, 1}}) {
        SCOPED_TRACE(row.file);
        Open({row.file});
        vcl::TRadioButton* buttons[] = {organ().rbtNationalOrgan, organ().rbtNCorporate, organ().rbtLocalAutonomous};
        for (vcl::TRadioButton* b : buttons) EXPECT_EQ(b->isEnabled(), b->Tag == row.enabled) << b->Tag;
        EXPECT_TRUE(buttons[row.enabled]->Checked());
        EXPECT_FALSE(organ().lblArea->isEnabled());
        EXPECT_FALSE(organ().lblConstField->isEnabled());
        EXPECT_EQ(container->GetOrganId(), row.organ);
        EXPECT_EQ(facade.Selected, facade.GetOrganisation(row.enabled));
        // Destroys the container before the next Open builds another on the same facade.
        container.reset();
    }
    // Without such files every button is usable again and the check stays.
    Open();
    organ().SetOrganType(2);
    EXPECT_TRUE(organ().rbtNationalOrgan->isEnabled());
    EXPECT_TRUE(organ().rbtLocalAutonomous->isEnabled());
    EXPECT_TRUE(organ().rbtNCorporate->Checked());
    // Type 0 stands for no organisation and has to clear the check.
    organ().SetOrganType(0);
    EXPECT_EQ(organ().GetOrganId(), 0);
    EXPECT_FALSE(organ().rbtNCorporate->Checked());
}

// Each step compares facade.Selected with the node found by ID, so the combo boxes and the facade
// are shown to move together: first the area alone, then the field below it.
TEST_F(Pickers, AnotherAreaKeepsThePositionOfTheConstructionField) {
    Open();
    EXPECT_EQ(organ().rbtNationalOrgan->Caption(), "国の機関");
    EXPECT_EQ(organ().rbtLocalAutonomous->Caption(), "地方公共団体");
    EXPECT_FALSE(organ().cbxArea->isEnabled());
    organ().SetOrganType(3);
    ASSERT_TRUE(organ().cbxArea->isEnabled());
    ASSERT_EQ(organ().cbxArea->count(), 2);
    organ().cbxArea->setCurrentIndex(0);  // as the user picks it: the change handler runs
    EXPECT_EQ(facade.Selected, facade.GetOrganisation(2)->FindChildById(13));
    ASSERT_EQ(organ().cbxConstField->count(), 4);
    // Position 1 holds the field with ID 2. After the change from area 13 to area 27 the same
    // position again gives ID 2, now as a child of the other area.
    organ().cbxConstField->setCurrentIndex(1);
    EXPECT_EQ(facade.Selected, facade.GetOrganisation(2)->FindChildById(13)->FindChildById(2));
    organ().cbxArea->setCurrentIndex(1);
    EXPECT_EQ(organ().GetAreaId(), 27);
    EXPECT_EQ(organ().GetConstFieldId(), 2);
    EXPECT_EQ(facade.Selected, facade.GetOrganisation(2)->FindChildById(27)->FindChildById(2));

    // Another top organisation empties both lists.
    organ().SetOrganType(1);
    EXPECT_EQ(organ().GetAreaId(), 0);
    EXPECT_EQ(organ().GetConstFieldId(), 0);
    EXPECT_FALSE(organ().cbxConstField->isEnabled());

    // A restored choice: no construction field without an area.
    container->SetSelection(3, 0, 0, 2);
    EXPECT_EQ(container->GetOrganId(), 3);
    EXPECT_EQ(container->GetConstFieldId(), 0);
    EXPECT_TRUE(facade.IsLocalBodySelected());
    // SetSelection takes organ, area, edition and field in that order. With an area given, field 2
    // is accepted, and the edition is both selected in the list and reported to the handler.
    container->SetSelection(3, 13, 304000002, 2);
    EXPECT_EQ(container->GetConstFieldId(), 2);
    EXPECT_EQ(list().SelectedBookId, 304000002);
    EXPECT_EQ(chosen, 304000002);
}

TEST_F(Pickers, TheMessageFollowsTheSelection) {
    Open();
    EXPECT_TRUE(list().pnlMsg->isVisible());
    EXPECT_EQ(list().lblMsg->Caption(),
              "「国の機関」「独立行政法人」「地方公共団体」の中から対象となる機関を選択してください。");
    // The swatch is pnlColor, expected only where the message refers to it; rows is the number of
    // editions listed.
    struct Row {
        int organ;
        std::int32_t area, field;
        const char* message;
        bool panel, swatch;
        int rows;
    };
    const Row rows[] = {
        {1, 0, 0, "", false, false, 4},
        {2, 0, 0, kNoEditions, true, false, 0},
        {3, 0, 0, "「地区」を選択してください。", true, false, 0},
        {3, 13, 0, "「工事分野」を選択してください。", true, false, 0},
        {3, 13, 4, kNoEditions, true, false, 0},
        {3, 13, 2, "発注元の「要領(案)」が一覧にない場合は、\r\n\r\n             の中から選択してください。", true, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.organ) + "/" + std::to_string(row.area) + "/" + std::to_string(row.field));
        container->SetSelection(row.organ, row.area, 0, row.field);
        EXPECT_EQ(list().lblMsg->Caption(), row.message);
        EXPECT_EQ(list().pnlMsg->isVisible(), row.panel);
        EXPECT_EQ(list().pnlColor->isVisible(), row.swatch);
        ASSERT_EQ(list().lvwSelStandard->ItemCount(), row.rows);
        // A list with editions selects its first row without a click and reports that book; an
        // empty one has no selection and reports 0. The cases run on one container, so chosen has
        // to drop from an ID back to 0 between the first and the second.
        EXPECT_EQ(SelectedRow(), row.rows ? 0 : -1);
        EXPECT_EQ(chosen, row.rows ? facade.GetSelectedBook(0)->ID : 0);
    }
}

TEST_F(Pickers, ClicksSelectRowsAndBelowTheLastKeepTheEdition) {
    Open();
    organ().SetOrganType(1);
    vcl::TListView& view = *list().lvwSelStandard;
    ASSERT_EQ(view.ItemCount(), 4);
    const QRect third = view.Item(2)->DisplayRect(vcl::TDisplayCode::drBounds);
    ClickAt(third.center().y());
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_TRUE(view.Item(2)->Focused());
    EXPECT_EQ(list().SelectedBookId, facade.GetSelectedBook(2)->ID);
    EXPECT_EQ(chosen, facade.GetSelectedBook(2)->ID);
    const QRect last = view.Item(3)->DisplayRect(vcl::TDisplayCode::drBounds);
    // 40 pixels under the last row lies on no item. A list view may drop its selection there,
    // which would leave the user without an edition; here row 2 has to stay.
    ClickAt(last.bottom() + 40);
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(chosen, facade.GetSelectedBook(2)->ID);

    // An ID the facade does not offer changes nothing; an offered one is selected.
    list().SelectBookById(304000002);
    EXPECT_EQ(SelectedRow(), 2);
    list().SelectBookById(facade.GetSelectedBook(1)->ID);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(view.Item(1)->Focused());
}

TEST_F(Pickers, GeneralEditionsAreColouredUnderAreasOnly) {
    // A general edition placed both under the national organs and in a field of Tokyo.
    TPovBook* book = facade.AllBooks->Add();
    book->ID = 700000001;
    book->BookType = 1;
    book->Name = "一般要領(案) 共通";
    book->History = "令和6年3月版";
    // Organ, area and field of each place; they match the two selections made below.
    for (auto [c1, c2, c3] : {std::tuple{1, 0, 0}, std::tuple{3, 13, 2}}) {
        TOrganCategory* category = book->AddOrganCategory();
        category->Category1 = c1;
        category->Category2 = c2;
        category->Category3 = c3;
    }
    ASSERT_TRUE(book->HasNoSeries());
    Open();
    container->SetSelection(3, 13, 0, 2);
    const int general = facade.IndexOfSelectedBookId(700000001);
    ASSERT_GT(general, 0);  // not the selected first row
    EXPECT_EQ(RowBackground(general), kGeneralEditionColor);
    const int series = facade.IndexOfSelectedBookId(304000002);
    ASSERT_GE(series, 0);
    EXPECT_NE(RowBackground(series), kGeneralEditionColor);

    container->SetSelection(1, 0, 0, 0);
    // The same book under organ 1, which has no areas here, keeps the plain base colour. Its index
    // must again be above 0, because row 0 is selected and would show the highlight instead.
    const int national = facade.IndexOfSelectedBookId(700000001);
    ASSERT_GT(national, 0);
    EXPECT_EQ(RowBackground(national), list().lvwSelStandard->palette().color(QPalette::Base));
    // The selected row is drawn in the highlight, with the selected row image.
    EXPECT_EQ(list().lvwSelStandard->Item(0)->ImageIndex, 1);
    EXPECT_EQ(list().lvwSelStandard->Item(national)->ImageIndex, 0);
}

TEST_F(Pickers, TheContainerLooksAsItsGoldenImage) {
    Open();
    container->SetSelection(3, 13, 200000001, 2);
    QApplication::processEvents();
    // The size is checked on its own, so a wrong one is reported as such and not just as a
    // differing image.
    EXPECT_EQ(container->width(), 712);
    EXPECT_EQ(container->height(), 360);
    vcl::testing::ExpectLooksLike(*container, std::string(VT_TESTDATA_DIR) + "/organisation_pickers.png");
}

}  // namespace
