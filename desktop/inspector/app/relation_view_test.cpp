/*
 * Checks how the related documents of a meeting become rows and how the view shows them. Some
 * tests call the meeting controller's Fill directly and compare the rows, while others open a
 * TfrmRelationView on a target and read its widgets. Documents are built in memory through the
 * fixture and linked by adding them to the target's relation lists before the rows are filled.
 * File checks run when the view is idle, so tests that expect a message select a row, process
 * events and then read the fixture's messages.
 */
#include "desktop/inspector/app/relation_view.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTreeWidget>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/relations.h"
#include "platform/qt/qt_text.h"

namespace {

class RelationViewTest : public DeliverableFixture {
protected:
    // Adds a meeting to the shared folder with two summary values, one for each caption set in
    // SetUp. In the tests below, State 1 shows as 検査済 and 2 as 指摘あり.
    TMeetDocument* Meeting(const std::string& Name, std::uint8_t State = 0) {
        auto* meeting = AddDocument<TMeetDocument>(*meet, Name, State);
        meeting->Summary = std::make_unique<TSummaryInfo>();
        meeting->Summary->Add(Name);
        meeting->Summary->Add("No." + Name);
        return meeting;
    }
    // Reduces rows to pairs of name and Mark for comparison. The cast holds only for rows filled
    // by the meeting controller. An invalid row gives its caption, since it has no usable document
    // name.
    static std::vector<std::pair<std::string, int>> Chain(const TRelationItems& Items) {
        std::vector<std::pair<std::string, int>> chain;
        for (const auto& item : Items) {
            auto* meeting = static_cast<TMeetRelationItem*>(item.get());
            chain.push_back({item->IsValid() ? item->Document->GetName() : item->Caption, meeting->Mark});
        }
        return chain;
    }
    void SetUp() override {
        DeliverableFixture::SetUp();
        // With these two captions a meeting list has three columns: the state first, then one for
        // each caption.
        meet = AddFolder(4, "MEET", "打合せ簿");
        meet->SummaryCaptions.Add("打合せ簿名称");
        meet->SummaryCaptions.Add("番号");
    }
    TPovFolder* meet = nullptr;
};

TEST_F(RelationViewTest, MeetingChainRunsUpAndDown) {
    TMeetDocument* target = Meeting("対象", 1);
    TMeetDocument* up1 = Meeting("上1");
    TMeetDocument* up2 = Meeting("上2");
    TMeetDocument* down = Meeting("下1", 2);
    // Source relations lead upward, one step per meeting: the target names 上1 and 上1 names 上2.
    // Destination relations lead downward.
    target->RelationShip->SourceRelations->AddDocument(up1);
    up1->RelationShip->SourceRelations->AddDocument(up2);
    target->RelationShip->DestinationRelations->AddDocument(down);
    TRelationItems items;
    TMeetRelationListViewController().Fill(*target, items);
    using Chain_ = std::vector<std::pair<std::string, int>>;
    // The farthest upper meeting comes first, so the list reads from top to bottom through the
    // target to the lower meetings.
    EXPECT_EQ(Chain(items), (Chain_{{"上2", 1}, {"上1", 1}, {"対象", 0}, {"下1", 2}}));
    EXPECT_EQ(items[2]->Caption, "検査済");
    EXPECT_EQ(items[3]->Caption, "指摘あり");
    EXPECT_EQ(items[3]->StateImage, 2);
    EXPECT_EQ(items[0]->SubItems, (std::vector<std::string>{"上2", "No.上2"}));
}

TEST_F(RelationViewTest, MeetingRowsDrawTheirBandsAndConnectors) {
    TMeetDocument* target = Meeting("対象", 1);
    TMeetDocument* up = Meeting("上1");
    TMeetDocument* down = Meeting("下1");
    target->RelationShip->SourceRelations->AddDocument(up);
    target->RelationShip->DestinationRelations->AddDocument(down);
    TfrmRelationView view(nullptr);
    view.resize(600, 500);
    view.show();
    view.ShowDocumentRelations(target);
    // The rows must be laid out and painted before their rectangles and pixels are read.
    QApplication::processEvents();
    QTreeWidget& list = *view.lvwRelation;
    ASSERT_EQ(list.topLevelItemCount(), 3);
    // visualItemRect gives viewport coordinates, so the row rectangles index straight into this
    // picture, provided the device pixel ratio is 1.
    const QImage image = list.viewport()->grab().toImage();
    const QColor connector(0, 0, 128), band(191, 255, 191);
    const QColor window = list.palette().color(QPalette::Base);
    // The connector's line, 4 pixels into the first column's text area at x 20.
    const int lineX = 20 + 4 + 7;
    const QRect upper = list.visualItemRect(list.topLevelItem(0));
    const QRect middle = list.visualItemRect(list.topLevelItem(1));
    const QRect lower = list.visualItemRect(list.topLevelItem(2));
    EXPECT_EQ(upper.height(), 32);
    // QRect::bottom is the last row of pixels inside, so in a row 32 high bottom - 7 is offset 24
    // from its top. The lower row is probed at offset 8, where the line must be, and at offset 29,
    // where it must have ended.
    EXPECT_EQ(image.pixelColor(lineX, upper.bottom() - 7), connector);   // upper row: at its bottom
    EXPECT_EQ(image.pixelColor(lineX, lower.top() + 8), connector);      // lower row: at its top
    EXPECT_NE(image.pixelColor(lineX, lower.bottom() - 2), connector);
    for (int y = middle.top(); y <= middle.bottom(); ++y) EXPECT_NE(image.pixelColor(lineX, y), connector) << y;
    // The target's band is the middle half of its row.
    const int x = list.columnViewportPosition(1) + list.columnWidth(1) - 3;
    // The middle half of 32 pixels is offsets 8 to 23. The probes fall at 2 and 29, outside the
    // band, and at 15, inside it.
    EXPECT_EQ(image.pixelColor(x, middle.top() + 2), window);
    EXPECT_EQ(image.pixelColor(x, middle.center().y()), band);
    EXPECT_EQ(image.pixelColor(x, middle.bottom() - 2), window);
    // The legend shows both connectors.
    int pictures = 0;
    // Text labels have a null pixmap, so only the labels that carry a picture are counted.
    for (QLabel* label : view.pnlPrecedent->findChildren<QLabel*>())
        if (!label->pixmap().isNull()) ++pictures;
    EXPECT_EQ(pictures, 2);
}

TEST_F(RelationViewTest, InvalidMeetingEndsItsDirectionAndNoRelationsGiveNoRows) {
    TMeetDocument* target = Meeting("対象");
    TRelationItems none;
    TMeetRelationListViewController().Fill(*target, none);
    // A target without relations gives no rows at all, not even its own, which lets the view show
    // its text for an empty list.
    EXPECT_TRUE(none.empty());
    TMeetDocument* down = Meeting("下1");
    target->RelationShip->SourceRelations->AddDocument(GetInvalidDocument());
    target->RelationShip->DestinationRelations->AddDocument(down);
    down->RelationShip->DestinationRelations->AddDocument(GetInvalidDocument());
    TRelationItems items;
    TMeetRelationListViewController().Fill(*target, items);
    using Chain_ = std::vector<std::pair<std::string, int>>;
    // The invalid relation gets a row of its own with a fixed caption and ends that direction. It
    // occurs here both above and below the target without being taken for a cycle.
    EXPECT_EQ(Chain(items), (Chain_{{"(無効な関連付け)", 1}, {"対象", 0}, {"下1", 2}, {"(無効な関連付け)", 2}}));
    EXPECT_EQ(items[0]->GetFile(), nullptr);
}

TEST_F(RelationViewTest, CycleShowsTheInvalidRelationText) {
    TMeetDocument* target = Meeting("対象");
    TMeetDocument* upper = Meeting("上1");
    target->RelationShip->SourceRelations->AddDocument(upper);
    // Closes the loop: going up from the target reaches 上1 and then the target again.
    upper->RelationShip->SourceRelations->AddDocument(target);
    TRelationItems items;
    EXPECT_THROW(TMeetRelationListViewController().Fill(*target, items), ERelationError);
    EXPECT_EQ(ERelationError().Message, "関連打合せ簿の循環参照エラー");

    TfrmRelationView view(nullptr);
    view.ShowDocumentRelations(target);
    // The view catches the error itself and ends up with no rows, so a chain listed halfway is
    // never shown.
    EXPECT_TRUE(view.Items.empty());
    EXPECT_EQ(view.lvwRelation->topLevelItemCount(), 0);
    // The view has not been shown, so isVisible would be false for its children in any case.
    // isHidden tells whether the label itself was hidden.
    EXPECT_FALSE(view.stcNoRelated->isHidden());
    EXPECT_EQ(platform::qt::FromQString(view.stcNoRelated->text()), "関連付けが不正なため、表示することができません。");
}

TEST_F(RelationViewTest, PhotoTabHasNoStateColumnAndNoSelectCommand) {
    TPovFolder* photos = AddFolder(9, "PHOTO", "写真");
    photos->SummaryCaptions.Add("写真タイトル");
    photos->SummaryCaptions.Add("撮影日");
    auto* photo = AddDocument<TPhotograph>(*photos, "P0001.JPG");
    photo->Summary = std::make_unique<TSummaryInfo>();
    photo->Summary->Add("着工前");
    photo->Summary->Add("2024-01-01");
    TMeetDocument* target = Meeting("対象");
    target->RelationShip->PhotographRelations->AddDocument(photo);
    // The invalid relation is added second and must keep its place as the second row.
    target->RelationShip->PhotographRelations->AddDocument(GetInvalidDocument());
    TfrmRelationView view(nullptr);
    view.ShowDocumentRelations(target);
    // The view opens on the meeting tab, where this target has nothing. The text differs from the
    // one for a cycle.
    EXPECT_EQ(view.lvwRelation->topLevelItemCount(), 0);
    EXPECT_EQ(platform::qt::FromQString(view.stcNoRelated->text()), "関連付けされた書類がありません。");
    view.SetTab(2);
    ASSERT_EQ(view.lvwRelation->topLevelItemCount(), 2);
    // Without a state column the summary captions start at column 0, whereas the drawing tab has
    // 検査状態 there.
    EXPECT_EQ(platform::qt::FromQString(view.lvwRelation->headerItem()->text(0)), "写真タイトル");
    EXPECT_EQ(platform::qt::FromQString(view.lvwRelation->topLevelItem(0)->text(0)), "着工前");
    EXPECT_EQ(platform::qt::FromQString(view.lvwRelation->topLevelItem(0)->text(1)), "2024-01-01");
    EXPECT_EQ(platform::qt::FromQString(view.lvwRelation->topLevelItem(1)->text(0)), "(無効な関連付け)");
    view.lvwRelation->setCurrentItem(view.lvwRelation->topLevelItem(0));
    // The current row is a valid photo, so it is the tab that keeps the command disabled.
    EXPECT_FALSE(view.tlbSelected->isEnabled());
    EXPECT_TRUE(view.pnlPrecedent->isHidden());
    // The invalid relation has no file to show: the idle check says so.
    QApplication::processEvents();
    // The first row's own check has run by now and may have left a message. Clearing makes the
    // comparison below cover the second row alone.
    messages.clear();
    view.lvwRelation->setCurrentItem(view.lvwRelation->topLevelItem(1));
    QApplication::processEvents();
    EXPECT_EQ(messages, (std::vector<std::string>{"表示できるファイルがありません。"}));
}

// No photo folder exists, so there are no captions to take. The list still has one column, with an
// empty heading.
TEST_F(RelationViewTest, APhotoTabWithoutItsFolderHasABlankHeader) {
    TfrmRelationView view(nullptr);
    view.ShowDocumentRelations(Meeting("対象"));
    view.SetTab(2);
    ASSERT_EQ(view.lvwRelation->columnCount(), 1);
    EXPECT_EQ(view.lvwRelation->headerItem()->text(0), QString());
}

TEST_F(RelationViewTest, DrawingTabListsStatesAndSelectsValidRows) {
    TPovFolder* drawings = AddFolder(6, "DRAWINGF", "図面");
    drawings->SummaryCaptions.Add("図面名");
    auto* drawing = AddDocument<TDrawing>(*drawings, "", 2);
    TMeetDocument* target = Meeting("対象");
    target->RelationShip->DrawingRelations->AddDocument(drawing);
    TfrmRelationView view(nullptr);
    view.ShowDocumentRelations(target);
    view.SetTab(1);
    ASSERT_EQ(view.lvwRelation->topLevelItemCount(), 1);
    EXPECT_EQ(platform::qt::FromQString(view.lvwRelation->headerItem()->text(0)), "検査状態");
    EXPECT_EQ(platform::qt::FromQString(view.lvwRelation->topLevelItem(0)->text(0)), "指摘あり");
    // Its file is on another medium: the medium message comes once the list is idle.
    drawing->GetDrawingFile()->File->FileName = work + "/D0001.P21";
    drawing->GetDrawingFile()->File->MediaNumber = 2;
    view.lvwRelation->setCurrentItem(view.lvwRelation->topLevelItem(0));
    // The command follows the selection at once, before events are processed. The file message
    // comes only afterwards.
    EXPECT_TRUE(view.tlbSelected->isEnabled());
    EXPECT_TRUE(view.stcNoRelated->isHidden());
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    // Position 0 means that the message starts with this text; what follows it is left open.
    EXPECT_EQ(messages[0].find("現在挿入されているメディアにファイルが見つかりません。"), 0u);
}

// The widths the user gave the columns are the folder's once the view is hidden, on
// whichever tab it stands.
TEST_F(RelationViewTest, HidingStoresTheColumnWidthsOfTheShownTab) {
    TMeetDocument* target = Meeting("対象");
    target->RelationShip->DestinationRelations->AddDocument(Meeting("下1"));
    TfrmRelationView view(nullptr);
    view.ShowDocumentRelations(target);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.lvwRelation->columnCount(), 3);
    view.lvwRelation->setColumnWidth(1, 140);
    // The width is read back, not assumed, because it depends on the space left over in the view.
    const int last = view.lvwRelation->columnWidth(2);  // the last column takes the rest
    // Resizing a column alone stores nothing; the widths reach the folder when the view is hidden.
    EXPECT_EQ(meet->SummaryWidths.GetCount(), 0);
    view.hide();
    // Three columns give two stored widths, since the state column is left out. Indexes therefore
    // shift by one: column 1 with 140 is entry 0, and column 2 is entry 1.
    ASSERT_EQ(meet->SummaryWidths.GetCount(), 2);
    EXPECT_EQ(meet->SummaryWidths.Get(0), 140);
    EXPECT_EQ(meet->SummaryWidths.Get(1), last);
}

}  // namespace
