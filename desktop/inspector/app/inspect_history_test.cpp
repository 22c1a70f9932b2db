/*
 * Tests the history form against a small deliverable and the shared state images on their own. The
 * fixture builds two documents in one binder, one inspected and one flagged, but leaves the
 * deliverable's state list empty, so each form test decides what the list holds. The form is
 * driven through its public handlers and read back through the texts of its list columns.
 */
#include "desktop/inspector/app/inspect_history.h"

#include <QTreeWidget>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/inspect_state_images.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/family/Images/inspect_state_images.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/stdctrls.h"

namespace {

class InspectHistoryTest : public DeliverableFixture {
protected:
    // Both documents are put in the binder because the folder and binder columns are taken from
    // it. Only the flagged one has comments, and it has two, so the tests can tell the first line
    // from the rest.
    void SetUp() override {
        DeliverableFixture::SetUp();
        TPovFolder* meetings = AddFolder(4, "MEET", "打合せ簿");
        TCustomBinder* binder = AddBinder(meetings, "第1回");
        inspected = AddDocument(*meetings, "議事録", kStateInspected);
        flagged = AddDocument(*meetings, "指示書", kStateFlagged, {"日付なし", "再提出"});
        binder->AddDocument(inspected);
        binder->AddDocument(flagged);
    }
    void TearDown() override {
        FreeInspectData(deliverable);
        DeliverableFixture::TearDown();
    }

    // Reads one column from top to bottom, so a comparison checks the row order as well as the
    // texts.
    std::vector<std::string> Column(const QTreeWidget& List, int Column) {
        std::vector<std::string> texts;
        for (int i = 0; i < List.topLevelItemCount(); ++i) {
            texts.push_back(platform::qt::FromQString(List.topLevelItem(i)->text(Column)));
        }
        return texts;
    }

    TPovDocument *inspected, *flagged;
    std::unique_ptr<TInspectData> deliverable = std::make_unique<TInspectData>();
};

TEST_F(InspectHistoryTest, RefreshesOnStateChangesAndFilters) {
    TInspectData& data = *deliverable;
    // Added before the form exists, so the single row proves that construction alone fills the
    // list.
    data.StateDocuments.Add(flagged);
    TfrmInspectHistory form(nullptr, data);
    EXPECT_EQ(HelpContextOf(form.lvwHistory), 9) << "F1 in the list shows the history's topic";
    EXPECT_EQ(form.lvwHistory->topLevelItemCount(), 1);
    EXPECT_EQ(Column(*form.lvwHistory, 4), (std::vector<std::string>{"日付なし"}));

    std::vector<TCustomEntity*> jumped;
    form.OnJump = [&](platform::vcl::TForm*, TCustomEntity* Entity, const TCustomElement* Element) {
        EXPECT_EQ(Element, nullptr);
        jumped.push_back(Entity);
    };

    // A state change announced by the subject refreshes the list.
    data.StateDocuments.Insert(0, inspected);
    // Inserting into the list does not refresh the form; the count is taken after the insert so
    // that the one extra refresh can only come from Notify.
    const int before = form.RefreshCount;
    data.StateSubject->CurrentDocument = inspected;
    data.StateSubject->Notify();
    EXPECT_EQ(form.RefreshCount, before + 1);
    EXPECT_EQ(Column(*form.lvwHistory, 0), (std::vector<std::string>{"検査済", "指摘あり"}));
    EXPECT_EQ(Column(*form.lvwHistory, 1), (std::vector<std::string>{"議事録", "指示書"}));
    // The folder column shows "MEET", not the folder's title "打合せ簿".
    EXPECT_EQ(Column(*form.lvwHistory, 2), (std::vector<std::string>{"MEET", "MEET"}));
    EXPECT_EQ(Column(*form.lvwHistory, 3), (std::vector<std::string>{"第1回", "第1回"}));
    EXPECT_EQ(Column(*form.lvwHistory, 4), (std::vector<std::string>{"", "日付なし"}));

    struct Case {
        int filter;
        std::vector<std::string> names;
    };
    // Filter 0 comes last so that both rows are back for the double-click below, where row 1 has
    // to be the flagged document.
    for (const Case& c : {Case{1, {"議事録"}}, Case{2, {"指示書"}}, Case{0, {"議事録", "指示書"}}}) {
        form.SetFilter(c.filter);
        EXPECT_EQ(Column(*form.lvwHistory, 1), c.names) << c.filter;
        EXPECT_TRUE(form.sbtPrint->isEnabled());
    }

    form.lvwHistoryDblClick();  // nothing selected
    EXPECT_TRUE(jumped.empty());
    form.lvwHistory->setCurrentItem(form.lvwHistory->topLevelItem(1));
    form.lvwHistoryDblClick();
    EXPECT_EQ(jumped, (std::vector<TCustomEntity*>{flagged}));

    // Only inspected documents under the flagged filter: empty, both buttons off.
    data.StateDocuments.Remove(flagged);
    // Removing the document does not update the form by itself; SetFilter does the refresh that
    // empties the list.
    form.SetFilter(2);
    EXPECT_EQ(form.lvwHistory->topLevelItemCount(), 0);
    EXPECT_FALSE(form.sbtPrint->isEnabled());
    EXPECT_FALSE(form.sbtCSV->isEnabled());
}

TEST_F(InspectHistoryTest, ObserverLeavesWithTheForm) {
    TInspectData& data = *deliverable;
    const int observers = data.StateSubject->GetObserverCount();
    {
        // The inner scope destroys the form while the deliverable is still alive, so the count
        // afterwards shows that the destructor detached the observer.
        TfrmInspectHistory form(nullptr, data);
        EXPECT_EQ(data.StateSubject->GetObserverCount(), observers + 1);
    }
    EXPECT_EQ(data.StateSubject->GetObserverCount(), observers);
}

TEST(InspectStateImages, LoadedOnceForEveryForm) {
    const InspectStateImageList* first = GetInspectStateImageList();
    const InspectStateImageList* second = GetInspectStateImageList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The count must stay at 1 after both calls, and again after the icons are made below, so the
    // icons have to come from the images already loaded.
    EXPECT_EQ(InspectStateImageLoadCount(), 1);
    const std::vector<QIcon> icons = InspectStateIcons();
    // One icon for each of the three states; Refresh uses the state as index into this list.
    ASSERT_EQ(icons.size(), 3u);
    for (const QIcon& icon : icons) EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    EXPECT_EQ(InspectStateImageLoadCount(), 1);
}

}  // namespace
