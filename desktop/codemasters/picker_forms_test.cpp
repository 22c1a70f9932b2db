// The pickers' dialogs on the offscreen platform: their frames and controls, and the
// user's clicks reaching the pickers' rules.
#include "desktop/codemasters/picker_forms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "desktop/codemasters/test_masters.h"
#include "platform/qt/qt_text.h"

namespace {

using platform::qt::FromQString;
using platform::qt::ToQString;
using ::testing::ElementsAre;

// The texts in row order, as plain strings that ElementsAre can compare and print.
std::vector<std::string> Texts(const QListWidget* List) {
    std::vector<std::string> texts;
    for (int i = 0; i < List->count(); ++i) texts.push_back(FromQString(List->item(i)->text()));
    return texts;
}

// findChildren searches the whole tree, so labels inside the heading strip are found too. They
// come in the order they were created, which the ElementsAre checks rely on.
std::vector<std::string> LabelTexts(const QWidget& Form) {
    std::vector<std::string> texts;
    for (const QLabel* label : Form.findChildren<QLabel*>())
        texts.push_back(FromQString(label->text()));
    return texts;
}

// A user's click on a row: the selection changes with the dialog's handlers running.
void Click(QListWidget* List, int Row) {
    // Goes straight to the widget and not through TListBoxItems, whose blocked signals would keep
    // the handlers from running. Clicking the row that is already selected changes nothing and
    // runs no handler.
    List->setCurrentRow(Row);
}

void ExpectFrame(const TCodePickerForm& Form, const char* Caption, int Width, int Height) {
    EXPECT_EQ(FromQString(Form.windowTitle()), Caption);
    EXPECT_EQ(Form.size(), QSize(Width, Height));
    // Equal limits mean the form cannot be resized.
    EXPECT_EQ(Form.minimumSize(), Form.maximumSize());
    EXPECT_EQ(Form.font().family(), ToQString("ＭＳ Ｐゴシック"));
    EXPECT_EQ(Form.font().pixelSize(), 12);
    EXPECT_EQ(FromQString(Form.btnOK->text()), "OK");
    EXPECT_EQ(FromQString(Form.btnCancel->text()), "ｷｬﾝｾﾙ");
    EXPECT_EQ(Form.btnOK->size(), QSize(75, 25));
    EXPECT_FALSE(Form.windowFlags() & Qt::WindowMinMaxButtonsHint);
}

TEST(PickerForms, ConstructionItems) {
    TTestLibrary v6(6);
    TfrmSelConstructionItem fields(v6.Facade, 0);
    ExpectFrame(fields, "工事分野", 283, 389);
    EXPECT_EQ(fields.lbxConstructionItem->geometry(), QRect(4, 4, 275, 340));
    EXPECT_EQ(fields.lbxConstructionItem->font().family(), ToQString("ＭＳ ゴシック"));
    // The button's position is relative to its panel, so it is mapped to the form: 389 - 41 + 8 =
    // 356.
    EXPECT_EQ(fields.btnOK->mapTo(&fields, QPoint()), QPoint(63, 389 - 41 + 8));
    // The list is already filled here, before an initial name is set: the constructor does it.
    EXPECT_EQ(fields.lbxConstructionItem->item(0)->sizeHint().height(), 12);
    // The tab and the space around the name are ignored when it is matched, and GetName gives the
    // name without the "02:" shown in the list.
    fields.SetInitialName("\t建築 ");
    EXPECT_THAT(Texts(fields.lbxConstructionItem),
                ElementsAre("01:土木", "02:建築", "03:電気通信", "04:機械"));
    EXPECT_TRUE(fields.btnOK->isEnabled());
    EXPECT_EQ(fields.GetName(), "建築");

    TTestLibrary v2008(2008);
    TfrmSelConstructionItem types(v2008.Facade, 1);
    ExpectFrame(types, "工事業種", 283, 389);
    // Part of a name is not a match: the list has "アスファルト舗装", so nothing is selected and OK stays
    // disabled.
    types.SetInitialName("舗装");
    EXPECT_EQ(Texts(types.lbxConstructionItem).at(1), "アスファルト舗装");
    EXPECT_FALSE(types.btnOK->isEnabled());
    Click(types.lbxConstructionItem, 3);
    EXPECT_TRUE(types.btnOK->isEnabled());
    EXPECT_EQ(types.GetName(), "造園");
    // A double-click presses OK.
    emit types.lbxConstructionItem->itemDoubleClicked(types.lbxConstructionItem->item(3));
    EXPECT_EQ(types.ModalResult(), vcl::mrOk);
    // Escape is the cancel button.
    types.show();
    // The double-click above had set mrOk, so the mrCancel checked below comes from this key.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&types, &escape);
    EXPECT_EQ(types.ModalResult(), vcl::mrCancel);
}

TEST(PickerForms, WorkItemsAndMethods) {
    TTestLibrary lib(6);
    TfrmSelWorkItemMethod form(lib.Facade);
    ExpectFrame(form, "工種・工法型式", 492, 401);
    EXPECT_THAT(LabelTexts(form), ElementsAre("工　　種", "工法・型式"));
    EXPECT_EQ(form.lbxWorkItem->geometry(), QRect(4, 32, 240, 327));
    EXPECT_EQ(form.lbxWorkMethod->geometry(), QRect(248, 32, 240, 327));
    form.SetInitialItemName("ソイルセメント工");
    // An empty method name selects nothing, which leaves OK disabled although the work item is
    // set.
    form.SetInitialMethodName("");
    EXPECT_THAT(Texts(form.lbxWorkMethod), ElementsAre("01:混合,攪拌工"));
    EXPECT_FALSE(form.btnOK->isEnabled());
    // Moving to another work item must replace the method list, not add to it.
    Click(form.lbxWorkItem, 0);
    EXPECT_THAT(Texts(form.lbxWorkMethod), ElementsAre("01:掘削工", "02:盛土工", "04:床掘り工"));
    // Rows and codes differ: code 03 is absent from this list, so row 2 is "04:床掘り工".
    Click(form.lbxWorkMethod, 2);
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(form.GetItemName() + "/" + form.GetMethodName(), "河川土工/床掘り工");
}

TEST(PickerForms, Addresses) {
    TTestLibrary lib(202103);
    TfrmAutonomy form(lib.Facade);
    ExpectFrame(form, "住所コード・住所", 400, 326);
    EXPECT_EQ(form.lbxPrefecture->geometry(), QRect(4, 4, 150, 280));
    EXPECT_EQ(form.lbxCityWard->geometry(), QRect(158, 4, 238, 280));
    // A prefecture code alone fills the city list but selects no city, so OK waits for the click
    // below.
    form.SetInitialCode("13");
    EXPECT_EQ(form.lbxPrefecture->currentRow(), 0);
    EXPECT_TRUE(form.lbxCityWard->selectedItems().isEmpty());
    EXPECT_FALSE(form.btnOK->isEnabled());
    Click(form.lbxCityWard, 1);
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(form.GetCode(), "13102");

    // A full code replaces the earlier choice and needs no click.
    form.SetInitialCode("13101");
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(form.GetCode(), "13101");
    EXPECT_EQ(form.GetPrefectureName() + form.GetCityName(), "東京都千代田区");

    // This prefecture has no cities: the list is emptied, OK is enabled at once, and the code is
    // the prefecture's 47 followed by 000. The city name is empty, so the joined text is the
    // prefecture alone.
    Click(form.lbxPrefecture, 2);
    EXPECT_EQ(form.lbxCityWard->count(), 0);
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(form.GetCode(), "47000");
    EXPECT_EQ(form.GetPrefectureName() + form.GetCityName(), "沖縄県");
}

TEST(PickerForms, OrderedOrgans) {
    TTestLibrary lib(2803);
    TfrmOrderedOrgan form(lib.Facade);
    ExpectFrame(form, "発注者コード・発注機関名", 628, 502);
    EXPECT_THAT(LabelTexts(form), ElementsAre("大分類", "中分類", "小分類", "細分類"));
    EXPECT_EQ(form.cbxLargeClass->geometry(), QRect(120, 19, 392, 20));
    EXPECT_FALSE(form.cbxLargeClass->isEditable());
    EXPECT_EQ(form.lbxMiddleClass->geometry(), QRect(4, 72, 204, 388));
    EXPECT_EQ(form.lbxSmallClass->geometry(), QRect(212, 72, 204, 388));
    EXPECT_EQ(form.lbxDetailClass->geometry(), QRect(420, 72, 204, 388));
    // This form passes 9 for the button's top where the others keep the default 8.
    EXPECT_EQ(form.btnOK->mapTo(&form, QPoint()), QPoint(235, 502 - 41 + 9));

    // The code reaches down to a middle class: the small list is filled but has no selection, so
    // OK is disabled.
    form.SetInitialCode("1020");
    EXPECT_EQ(form.cbxLargeClass->currentIndex(), 0);
    EXPECT_EQ(form.lbxMiddleClass->currentRow(), 1);
    EXPECT_THAT(Texts(form.lbxSmallClass), ElementsAre("01:大臣官房", "02:関東地方整備局"));
    EXPECT_TRUE(form.lbxSmallClass->selectedItems().isEmpty());
    EXPECT_FALSE(form.btnOK->isEnabled());

    // The user takes large class 2: its single entries below are taken without asking.
    form.cbxLargeClass->setCurrentIndex(1);
    // Counts cannot be negative, so a sum of 0 means that the three lists are all empty.
    EXPECT_EQ(
        form.lbxMiddleClass->count() + form.lbxSmallClass->count() + form.lbxDetailClass->count(),
        0);
    EXPECT_TRUE(form.btnOK->isEnabled());
    // The full code is there although the user chose nothing below the large class.
    EXPECT_EQ(form.GetCode(), "20101001");

    // Going back to a large class with several middle classes must undo the automatic choice: the
    // middle list is filled, the small list is empty and OK is disabled again.
    form.SetInitialCode("1");
    EXPECT_EQ(form.cbxLargeClass->currentIndex(), 0);
    EXPECT_EQ(form.lbxMiddleClass->count(), 3);
    EXPECT_EQ(form.lbxSmallClass->count(), 0);
    EXPECT_FALSE(form.btnOK->isEnabled());
    // The order of the clicks matters, because each one fills the list that the next one clicks
    // in.
    Click(form.lbxMiddleClass, 1);
    Click(form.lbxSmallClass, 1);
    Click(form.lbxDetailClass, 2);
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(form.GetCode(), "10202283");
    EXPECT_EQ(form.GetSubName(), "二八出張所");
}

TEST(PickerForms, ClosingADialogClearsItsTree) {
    TTestLibrary lib(6);
    {
        TfrmAutonomy form(lib.Facade);
        // The open dialog has loaded three prefectures into the shared facade; leaving the block
        // destroys the dialog, and its picker empties the tree again.
        EXPECT_EQ(lib.Facade.GetAutonomyFacade().GetCount(), 3);
    }
    EXPECT_EQ(lib.Facade.GetAutonomyFacade().GetCount(), 0);
    // No version is set on this library, so the picker cannot load its data and the dialog's
    // constructor throws. The facade must be left empty in that case too, although the dialog's
    // destructor never runs.
    TTestLibrary none;
    EXPECT_THROW(TfrmOrderedOrgan form(none.Facade), ECorinsDataStorageException);
    EXPECT_EQ(none.Facade.GetOrderedOrganFacade().GetCount(), 0);
}

}  // namespace
