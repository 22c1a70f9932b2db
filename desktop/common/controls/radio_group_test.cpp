/*
 * Checks the radio group's button layout, item index, caption colours and event forwarding, and
 * the copy made by the preview form. The group tests fill a parentless group through SetItems and
 * then act on its buttons directly, by SetChecked or by events sent with QApplication::sendEvent,
 * which returns after the event is handled, so results can be compared at once. Counters and
 * strings filled by the handlers run on through a test, so later expectations build on earlier
 * steps.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>

#include "desktop/common/controls/ext_radio_group.h"
#include "desktop/common/controls/preview_origin.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/test_folder.h"

namespace {

void SetItems(TExtRadioGroup& group, int count) {
    group.Items().Clear();
    for (int i = 0; i < count; ++i) group.Items().Add("item" + std::to_string(i));
}

TEST(ExtRadioGroup, ButtonsFillColumnByColumn) {
    TExtRadioGroup group(nullptr);
    group.resize(210, 100);
    group.SetColumns(2);
    SetItems(group, 5);
    ASSERT_EQ(group.ButtonCount(), 5);
    // Three rows in two columns: t = text height, w = (210 - 10) / 2, f = 100 - t - 5.
    const int t = QFontMetrics(group.font()).height();
    // The rows share the height f left below the caption, and half of the remainder r goes above
    // the first row. With t = 15, f is 80, h is 26 and r is 2, so button 4 (column 1, row 1)
    // stands at x = 108, y = 15 + 1 + 26 + 1 = 43.
    const int w = 100, f = 100 - t - 5, h = f / 3, r = f % 3;
    struct Case {
        int button, column, row;
    } cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(group.Button(c.button)->geometry(),
                  QRect(w * c.column + 8, t + r / 2 + h * c.row + 1, w, h))
            << c.button;
        EXPECT_TRUE(group.Button(c.button)->isVisibleTo(&group));
        EXPECT_EQ(group.Button(c.button)->Caption(), "item" + std::to_string(c.button));
    }

    // The column count is limited to 1 to 16. Back in one column, button 4 returns to the left
    // edge, x = 8.
    group.SetColumns(20);
    EXPECT_EQ(group.Columns(), 16);
    group.SetColumns(0);
    EXPECT_EQ(group.Columns(), 1);
    EXPECT_EQ(group.Button(4)->geometry().left(), 8);
}

TEST(ExtRadioGroup, ItemIndexFollowsItemsAndClicks) {
    TExtRadioGroup group(nullptr);
    group.resize(200, 120);
    int clicks = 0;
    // The count is never reset: setting index 7, checking button 0 and setting index 2 each add
    // one, while the deletion after them adds none.
    group.OnClick = [&](QWidget*) { ++clicks; };
    SetItems(group, 3);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(7);  // limited to the last button
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Button(2)->Checked());
    EXPECT_EQ(clicks, 1);

    group.Button(0)->SetChecked(true);  // as a click on the button
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_FALSE(group.Button(2)->Checked());
    EXPECT_TRUE(group.Modified());
    EXPECT_EQ(clicks, 2);

    group.SetItemIndex(2);
    group.Items().Delete(2);  // the index beyond the items becomes the last; no click
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_TRUE(group.Button(1)->Checked());
    EXPECT_EQ(clicks, 3);
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Button(1)->Checked());

    group.SetReading(true);
    group.SetItemIndex(9);  // kept as read
    EXPECT_EQ(group.ItemIndex(), 9);
    // Leaving the reading state applies the limit that was held back: with two items left, 9
    // becomes 1.
    group.SetReading(false);
    EXPECT_EQ(group.ItemIndex(), 1);
}

TEST(ExtRadioGroup, CaptionColourFollowsEnabledState) {
    TExtRadioGroup group(nullptr);
    SetItems(group, 2);
    EXPECT_EQ(group.CaptionColor(), QColor(Qt::black));
    group.setEnabled(false);
    EXPECT_EQ(group.CaptionColor(), QColor(Qt::gray));
    EXPECT_FALSE(group.Button(0)->isEnabled());
    // A new colour for the state the group is already in shows at once, without another change of
    // state.
    group.SetEnbFalseCol(Qt::red);
    EXPECT_EQ(group.CaptionColor(), QColor(Qt::red));
    group.setEnabled(true);
    group.SetEnbTrueCol(Qt::blue);
    EXPECT_EQ(group.CaptionColor(), QColor(Qt::blue));
    EXPECT_TRUE(group.Button(1)->isEnabled());
}

TEST(ExtRadioGroup, ButtonMousePressesReachTheGroup) {
    TExtRadioGroup group(nullptr);
    group.resize(200, 120);
    SetItems(group, 2);
    std::string seen;
    // Sender must be the group although the event goes to a button; the string also records the
    // order of press and release.
    group.OnMouseDown = [&](QWidget* Sender, TMouseButton Button, vcl::TShiftState, int X, int Y) {
        seen += (Sender == &group ? "group" : "other") +
                std::string(Button == TMouseButton::mbRight ? " right " : " left ") +
                std::to_string(X) + "," + std::to_string(Y) + ";";
    };
    group.OnMouseUp = [&](QWidget*, TMouseButton, vcl::TShiftState, int X, int Y) {
        seen += "up " + std::to_string(X) + "," + std::to_string(Y) + ";";
    };
    QWidget* button = group.Button(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 6), button->mapToGlobal(QPointF(5, 6)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    // On a release the button concerned is still named, but the set of held buttons is already
    // empty.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(7, 6),
                        button->mapToGlobal(QPointF(7, 6)), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(seen, "group right 5,6;up 7,6;");  // the button's own coordinates
}

// A group that refuses every modification, for the test below.
class TReadOnlyGroup : public TExtRadioGroup {
public:
    using TExtRadioGroup::TExtRadioGroup;
    bool CanModify() override { return false; }
};

TEST(ExtRadioGroup, KeysAndClicksWhenTheGroupCannotBeModified) {
    TReadOnlyGroup group(nullptr);
    group.resize(200, 120);
    SetItems(group, 2);
    int clicks = 0;
    group.OnClick = [&](QWidget*) { ++clicks; };
    std::string keys;
    group.OnKeyPress = [&](QWidget* Sender, char& Key) {
        if (Sender == &group) keys += Key;
    };
    // SetChecked stands for a click here, as in the index test; the refusal must leave the index
    // at -1 and OnClick uncalled.
    group.Button(1)->SetChecked(true);  // the click is not passed on
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
    for (int key : {Qt::Key_A, Qt::Key_Space}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_A ? "a" : " ");
        QApplication::sendEvent(group.Button(0), &press);
    }
    EXPECT_EQ(keys, "a ");  // both reach the group; the space goes no further
    // A space that reached the Qt button would have pressed it down.
    EXPECT_FALSE(group.Button(0)->isDown());
}

TEST(PreviewOrigin, SavesACopyOfThePreviewedFile) {
    platform::files::TestFolder folder("preview");
    const std::string source = folder.path() + "/INDEX_C.XML";
    const std::string target = folder.path() + "/copy.xml";
    WriteTestFile(source, "<a/>");
    // The target exists beforehand, so the copy has to replace its contents, not just create a
    // file.
    WriteTestFile(target, "old contents");
    TfrmPreviewOrigin form;
    EXPECT_EQ(form.Name(), "frmPreviewOrigin");
    EXPECT_FALSE(form.SavePreviewCopy());  // nothing previewed
    form.SetPreviewFile(source);
    form.SaveDialog.FileName = target;
    EXPECT_TRUE(form.SavePreviewCopy());
    EXPECT_EQ(ReadTestFile(target), "<a/>");
    // A failed copy must report false and leave the earlier copy as it was.
    form.SetPreviewFile(folder.path() + "/missing.xml");
    EXPECT_FALSE(form.SavePreviewCopy());
    EXPECT_EQ(ReadTestFile(target), "<a/>");
}

}  // namespace
