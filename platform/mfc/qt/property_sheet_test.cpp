// Property sheets on the offscreen platform: the buttons the header asks for, pages made
// when first shown, Apply without ending, the callback before the window, dialog units
// and the data exchange of check boxes and combo boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "platform/mfc/qt/dialog_testing.h"
#include "platform/mfc/qt/property_sheet.h"

namespace {

// Templates 1 and 2 are registered under this name; the dialogs with ids 4 and 5 get in-memory
// templates instead.
constexpr char kModule[] = "SheetTest";

using dialog_testing::Child;
using dialog_testing::WhenShown;

// Registration happens in the constructor of a static object, so both templates exist before the
// first test runs.
struct Templates {
    Templates() {
        CDialogTemplate a;
        a.caption = "A";
        a.cx = 100;
        a.cy = 40;
        // An item is its type, id and text, then x, y, width and height, then the entries of a
        // list.
        a.items = {{DialogItem::CheckBox, 10, "check", 5, 5, 60, 10, {}}};
        RegisterDialogTemplate(kModule, 1, a);
        CDialogTemplate b;
        b.caption = "B";
        b.cx = 100;
        b.cy = 40;
        b.SetFont("ＭＳ Ｐゴシック", 9);
        b.items = {{DialogItem::DropDownList, 20, "", 5, 5, 60, 50, {"one", "two"}}};
        RegisterDialogTemplate(kModule, 2, b);
    }
};
const Templates g_templates;

// The value starts at 1, so a checked box proves that the exchange ran towards the control;
// applied counts the calls of OnOK.
struct CheckPage : CPropertyPage {
    CheckPage() : CPropertyPage(kModule, 1) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 10, value); }
    void OnOK() override { ++applied; }
    int value = 1;
    int applied = 0;
};

// Index 1 is "two". Starting away from 0 lets the tests tell an exchanged value from a combo box's
// own default.
struct ListPage : CPropertyPage {
    ListPage() : CPropertyPage(kModule, 2) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_CBIndex(pDX, 20, value); }
    void OnOK() override { ++applied; }
    void OnCancel() override { ++cancelled; }
    int value = 1;
    int applied = 0, cancelled = 0;
};

// A global because the callback is a plain function pointer and cannot capture; the test sets it
// to 0 first.
int g_callbacks = 0;
int CountPrecreate(CPropertySheet*, int message, CDialogTemplate* tmpl) {
    if (message == PSCB_PRECREATE && tmpl != nullptr) ++g_callbacks;
    return 0;
}

TEST(PropertySheet, ButtonsLazyPagesApplyAndOk) {
    // Declared before the pages, so the pages are destroyed first and take themselves out of the
    // sheet.
    CPropertySheet sheet("sheet");
    CheckPage check;
    ListPage list;
    sheet.AddPage(&check);
    sheet.AddPage(&list);
    sheet.m_psh.dwFlags = PSH_USECALLBACK | PSH_HASHELP;
    sheet.m_psh.pfnCallback = &CountPrecreate;
    g_callbacks = 0;
    // Queued before DoModal, which blocks: the zero timer fires inside the dialog's own event
    // loop. The checks after DoModal therefore see what this step did.
    WhenShown([&](QDialog* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_NE(Child(d, ID_APPLY_NOW), nullptr);
        EXPECT_NE(Child(d, IDHELP), nullptr);
        // The start page is made and shows its value; the other waits for its tab.
        ASSERT_NE(check.GetWidget(), nullptr);
        EXPECT_EQ(list.GetWidget(), nullptr);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(Child(d, 10))->isChecked());
        qobject_cast<QCheckBox*>(Child(d, 10))->setChecked(false);
        qobject_cast<QPushButton*>(Child(d, ID_APPLY_NOW))->click();
        // Apply has read the cleared box back into the page, 1 to 0, while the dialog stays open.
        EXPECT_EQ(check.value, 0);
        EXPECT_EQ(check.applied, 1);
        EXPECT_TRUE(d->isVisible());
        // Selecting the tab signals currentChanged, and that makes the second page on the spot.
        qobject_cast<QTabWidget*>(Child(d, AFX_IDC_TAB_CONTROL))->setCurrentIndex(1);
        ASSERT_NE(list.GetWidget(), nullptr);
        auto* combo = qobject_cast<QComboBox*>(Child(d, 20));
        EXPECT_EQ(combo->currentIndex(), 1);
        combo->setCurrentIndex(0);
        qobject_cast<QPushButton*>(Child(d, IDOK))->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(g_callbacks, 1);
    // Once by Apply and once by OK.
    EXPECT_EQ(check.applied, 2);
    // The list page did not exist yet when Apply was clicked, so only OK counted.
    EXPECT_EQ(list.applied, 1);
    EXPECT_EQ(list.value, 0);
}

TEST(PropertySheet, CancelLeavesTheValuesAndNoApplyButton) {
    // Starts on page 1, which also shows that the first tab's automatic selection does not make
    // page 0.
    CPropertySheet sheet("sheet", nullptr, 1);
    CheckPage check;
    ListPage list;
    sheet.AddPage(&check);
    sheet.AddPage(&list);
    sheet.m_psh.dwFlags = PSH_NOAPPLYNOW;
    WhenShown([&](QDialog* d) {
        EXPECT_EQ(Child(d, ID_APPLY_NOW), nullptr);
        EXPECT_EQ(Child(d, IDHELP), nullptr);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(check.GetWidget(), nullptr);
        // The control now says 0, but Cancel exchanges nothing, so the page's value must still be
        // 1 at the end.
        qobject_cast<QComboBox*>(Child(d, 20))->setCurrentIndex(0);
        EXPECT_EQ(list.SendMessage(WM_COMMANDHELP), 0);
        qobject_cast<QPushButton*>(Child(d, IDCANCEL))->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(list.value, 1);
    EXPECT_EQ(list.applied, 0);
    EXPECT_EQ(list.cancelled, 1);
}

TEST(DialogUnits, QuarterAverageWidthAndEighthHeight) {
    const QFont font = DialogFont("ＭＳ Ｐゴシック", 9);
    // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels.
    EXPECT_EQ(font.pixelSize(), 12);
    const QFontMetrics metrics(font);
    // The average letter width, rounded to the nearest pixel by adding half of 52 first: an
    // advance of 338 gives (338 + 26) / 52 = 7.
    const int baseX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 26) / 52;
    const QRect r = MapDialogRect(font, 4, 8, 40, 16);
    // Four horizontal units make one average width and eight vertical units one font height, so x
    // 4 is 1 width, y 8 is 1 height, 40 is 10 widths and 16 is 2 heights.
    EXPECT_EQ(r, QRect(baseX, metrics.height(), 10 * baseX, 2 * metrics.height()));
    CDialogTemplate t;
    CString face;
    std::uint16_t points = 0;
    // A template has no font to give until SetFont was called.
    EXPECT_FALSE(t.GetFont(face, points));
    t.SetFont("X", 10);
    EXPECT_TRUE(t.GetFont(face, points));
    EXPECT_EQ(points, 10);
    EXPECT_EQ(FindDialogTemplate(kModule, 3), nullptr);
}

// An edit shows its text; a password edit hides it and takes no input method.
TEST(DialogControls, EditsAndPasswordEdits) {
    CDialogTemplate t;
    t.cx = 100;
    t.cy = 40;
    t.items = {{DialogItem::Edit, 30, "text", 5, 5, 60, 12, {}}, {DialogItem::PasswordEdit, 31, "", 5, 20, 60, 12, {}}};
    CDialog dialog(kModule, 4);
    dialog.SetInMemoryTemplate(t);
    ASSERT_NE(dialog.CreateWidget(nullptr), nullptr);
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(30));
    auto* password = qobject_cast<QLineEdit*>(dialog.GetDlgItem(31));
    ASSERT_TRUE(edit && password);
    EXPECT_EQ(edit->text(), QStringLiteral("text"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(password->testAttribute(Qt::WA_InputMethodEnabled));
}

// Two radio groups split by a label, and a third that starts at its marked first button
// right after the second: a click in one group leaves the others as they are.
TEST(DialogRadio, GroupsAreExclusiveOnlyWithinThemselves) {
    CDialogTemplate t;
    t.cx = 100;
    t.cy = 60;
    // Built apart from the list because its group mark has to be set by hand.
    DialogItem third{DialogItem::RadioButton, 35, "c1", 5, 40, 30, 10, {}};
    third.group = true;
    t.items = {{DialogItem::RadioButton, 31, "a1", 5, 5, 30, 10, {}},
               {DialogItem::RadioButton, 32, "a2", 40, 5, 30, 10, {}},
               {DialogItem::Static, 30, "label", 5, 18, 30, 8, {}},
               {DialogItem::RadioButton, 33, "b1", 5, 28, 30, 10, {}},
               {DialogItem::RadioButton, 34, "b2", 40, 28, 30, 10, {}},
               third,
               {DialogItem::RadioButton, 36, "c2", 40, 40, 30, 10, {}}};
    CDialog dialog(kModule, 5);
    dialog.SetInMemoryTemplate(t);
    QWidget parent;
    ASSERT_NE(dialog.CreateWidget(&parent), nullptr);
    const auto radio = [&](int id) { return qobject_cast<QRadioButton*>(dialog.GetDlgItem(id)); };
    // Asserts, so that the clicks below never go through a null button.
    for (int id = 31; id <= 36; ++id) ASSERT_NE(radio(id), nullptr) << id;
    radio(31)->click();
    radio(33)->click();
    radio(35)->click();
    // Three buttons checked at once is possible only if they belong to three groups.
    EXPECT_TRUE(radio(31)->isChecked() && radio(33)->isChecked() && radio(35)->isChecked());
    // Only 33 shares a group with 34, so it alone loses its check.
    radio(34)->click();
    EXPECT_TRUE(radio(31)->isChecked());
    EXPECT_FALSE(radio(33)->isChecked());
    EXPECT_TRUE(radio(35)->isChecked());
    // No label stands between 34 and 35, so 34 staying checked shows that the group mark alone
    // starts a new group.
    radio(36)->click();
    EXPECT_TRUE(radio(34)->isChecked());
    EXPECT_FALSE(radio(35)->isChecked());
}

}  // namespace
