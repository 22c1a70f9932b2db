#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>

#include "desktop/common/controls/lmemo.h"
#include "desktop/common/controls/mov_combo.h"
#include "desktop/common/controls/mov_edit.h"
#include "platform/files/test_folder.h"

namespace {

void Type(QWidget* w, const std::string& text) {
    for (char c : text) {
        const Qt::Key key = c == '\r' ? Qt::Key_Return : static_cast<Qt::Key>(QChar(c).toUpper().unicode());
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, c == '\r' ? QString("\r") : QString(QChar(c)));
        QApplication::sendEvent(w, &e);
    }
}

void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
}

// A shown, active form, so that focus moves as it does for the user.
struct ActiveForm : vcl::TForm {
    ActiveForm() {
        resize(300, 200);
        show();
        QApplication::setActiveWindow(this);
        QApplication::processEvents();
    }
};

TEST(FilterKey, EachMaskLetsItsCharactersThrough) {
    struct Case {
        TKeyMask mask;
        const char* accepted;
        const char* refused;
    };
    const Case cases[] = {
        {TKeyMask::mkDefault, "a1-/ ", ""},
        {TKeyMask::mkNumeric, "0189\b\r", "-+.a/"},
        {TKeyMask::mkExtNumeric, "09+-.", "a/ e"},
        {TKeyMask::mkCharcter, "azAZ", "09-_ "},
        {TKeyMask::mkDate, "2024/01/31", "-.a "},
        {TKeyMask::mkInteger, "-09", "+.a"},
        {TKeyMask::mkIntegerPlus, "09", "-+."},
        {TKeyMask::mkReal, "-.09", "+a/"},
        {TKeyMask::mkRealPlus, ".09", "-+a"},
    };
    for (const Case& c : cases) {
        for (const char* p = c.accepted; *p; ++p) {
            char k = *p;
            FilterKey(k, c.mask);
            EXPECT_EQ(k, *p) << static_cast<int>(c.mask) << " " << *p;
        }
        for (const char* p = c.refused; *p; ++p) {
            char k = *p;
            FilterKey(k, c.mask);
            EXPECT_EQ(k, 0) << static_cast<int>(c.mask) << " " << *p;
        }
    }
}

TEST(MskEdit, ADateMaskTakesADateAndRefusesTheMinus) {
    vcl::TForm form;
    TMskEdit edit(&form);
    edit.KeyMask = TKeyMask::mkDate;
    Type(&edit, "2024/01/31-x");
    EXPECT_EQ(edit.Text(), "2024/01/31");
}

TEST(MovEdit, EnterAndArrowsMoveToTheirTargetsAndCtrlArrowsOnlyAtTheEnds) {
    ActiveForm form;
    auto* edit = new TMovEditMov(&form);
    auto* enter = new vcl::TEdit(&form);
    auto* left = new vcl::TEdit(&form);
    auto* right = new vcl::TEdit(&form);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(enter), static_cast<QWidget*>(left),
                       static_cast<QWidget*>(right)})
        w->show();
    edit->ExitByEnter = enter;
    edit->ExitByLeft = left;
    edit->ExitByRight = right;
    edit->setFocus();
    Type(edit, "ab\r");
    EXPECT_EQ(edit->Text(), "ab");  // the carriage return is not typed
    EXPECT_EQ(QApplication::focusWidget(), enter);
    edit->setFocus();
    edit->SetSelStart(1);
    Press(edit, Qt::Key_Right, Qt::ControlModifier);  // in the middle: the caret moves on
    EXPECT_EQ(QApplication::focusWidget(), edit);
    edit->SetSelStart(2);
    Press(edit, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), right);
    edit->setFocus();
    edit->SetSelStart(0);
    Press(edit, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);  // not exactly Ctrl
    EXPECT_EQ(QApplication::focusWidget(), edit);
    edit->SetSelStart(0);
    Press(edit, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), left);
    // The whole text selected starts at position 0: Ctrl+Left and Ctrl+Right both move.
    for (auto [key, target] : {std::pair{Qt::Key_Left, left}, std::pair{Qt::Key_Right, right}}) {
        edit->setFocus();
        edit->selectAll();
        Press(edit, key, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), target) << key;
    }
}

TEST(MovEdit, ARightAlignedEditShowsItsTextAlignedOnlyWhileUnfocused) {
    ActiveForm form;
    auto* edit = new TMovEdit(&form);
    auto* other = new vcl::TEdit(&form);
    edit->show();
    other->show();
    edit->SetText("123");
    edit->SetAlignment(vcl::TAlignment::taRightJustify);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(edit->DisplayLabel()->isVisible());
    EXPECT_EQ(edit->DisplayLabel()->Caption(), "123");
    EXPECT_EQ(edit->DisplayLabel()->Alignment(), vcl::TAlignment::taRightJustify);
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(edit->DisplayLabel()->isVisible());
    edit->SetText("45");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->DisplayLabel()->Caption(), "45");
}

TEST(MovEdit, KillTabKeepsTheFocusOnTab) {
    ActiveForm form;
    auto* edit = new TMovEdit(&form);
    auto* other = new vcl::TEdit(&form);
    edit->show();
    other->show();
    edit->setFocus();
    edit->KillTab = true;
    Press(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->Text(), "");  // the tab is not typed either
    edit->KillTab = false;
    Press(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST(MovComboBox, ArrowsMoveTheFocusWithoutChangingTheItem) {
    ActiveForm form;
    auto* combo = new TMovComboBox(&form);
    auto* down = new vcl::TEdit(&form);
    auto* right = new vcl::TEdit(&form);
    combo->show();
    down->show();
    right->show();
    combo->Items().Add("one");
    combo->Items().Add("two");
    combo->SetItemIndex(0);
    combo->ExitByDown = down;
    combo->ExitByRight = right;
    combo->setFocus();
    Press(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), down);
    combo->setFocus();
    combo->SetSelStart(1);
    Press(combo, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NE(QApplication::focusWidget(), right);
    combo->SetSelStart(3);
    Press(combo, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), right);
}

TEST(MovComboAddHist, KeepsTheNewestDistinctEntriesFirstInItsFile) {
    platform::files::TestFolder folder("history");
    const std::string dir = folder.path() + "/new/sub";
    {
        vcl::TForm form;
        TMovComboAddHist combo(&form);
        combo.MaxData = 3;
        combo.SetHistoryDir(dir);
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        combo.SetHistoryFile("hist.txt");
        // Left blank, the control writes no history.
        combo.SetText("  ");
        combo.AddHistory();
        EXPECT_FALSE(std::filesystem::exists(dir + "/hist.txt"));
        for (const char* entry : {"A", "B", "  ", "C", "A", "D"}) {
            combo.SetText(entry);
            combo.AddHistory();
        }
        ASSERT_EQ(combo.Items().Count(), 3);
        EXPECT_EQ(combo.Items()[0], "D");
        EXPECT_EQ(combo.Items()[1], "A");
        EXPECT_EQ(combo.Items()[2], "C");
    }
    vcl::TForm form;
    TMovComboAddHist again(&form);
    again.SetHistoryDir(dir);
    again.SetHistoryFile("hist.txt");
    ASSERT_EQ(again.Items().Count(), 3);
    EXPECT_EQ(again.Items()[0], "D");
}

TEST(LMemo, EnterOnTheLastAllowedLineIsUndone) {
    vcl::TForm form;
    TLMemo memo(&form);
    memo.SetMaxLine(2);
    Type(&memo, "ab\rcd\r");
    EXPECT_EQ(memo.Text(), "ab\r\ncd");
    Type(&memo, "e");
    EXPECT_EQ(memo.Text(), "ab\r\ncde");
    memo.SetMaxLine(0);
    memo.SetText("1\r\n2\r\n3\r\n4");
    memo.SetMaxLine(3);
    EXPECT_EQ(memo.Text(), "1\r\n2\r\n3");
    memo.SetMaxLine(101);  // out of range: kept
    EXPECT_EQ(memo.MaxLine(), 3);
}

TEST(LMemo, TheNumericMaskFiltersTypedCharacters) {
    vcl::TForm form;
    TLMemo memo(&form);
    memo.KeyMask = TKeyMask::mkNumeric;
    Type(&memo, "1a2-3");
    EXPECT_EQ(memo.Text(), "123");
    memo.KeyMask = TKeyMask::mkInteger;  // not filtered by the memo
    Type(&memo, "-");
    EXPECT_EQ(memo.Text(), "123-");
}

TEST(VCLAddOn, CentreButtonsAndShowingEnabled) {
    vcl::TForm form;
    auto* panel = new vcl::TPanel(&form);
    panel->setGeometry(0, 0, 300, 40);
    auto* a = new vcl::TButton(panel);
    a->setGeometry(10, 5, 75, 25);
    auto* b = new vcl::TButton(panel);
    b->setGeometry(95, 5, 75, 25);
    CentreButtons(panel, {a, b});
    EXPECT_EQ(a->x(), 70);  // (10 + 300 - 95 - 75) / 2 - 10 = 60 added: the span 70..230
    EXPECT_EQ(b->x(), 155);
    EXPECT_FALSE(IsShowingEnabled(a));  // the form is hidden
    form.show();
    EXPECT_TRUE(IsShowingEnabled(a));
    panel->setEnabled(false);
    EXPECT_FALSE(IsShowingEnabled(a));
    vcl::TButton loose(nullptr);
    EXPECT_FALSE(IsShowingEnabled(&loose));
    EXPECT_EQ(CommonAVIFileName(vcl::TCommonAVI::aviCopyFile, "/opt/prog"), "/opt/prog/Common Files/CommonAVI/FILECOPY_16.AVI");
    EXPECT_EQ(CommonAVIFileName(vcl::TCommonAVI::aviNone, "/opt/prog"), "");
}

}  // namespace
