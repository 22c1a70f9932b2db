// The picture name dialog's rules, driven without its window.
#include "cad/converters/front/pic_name_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/qt/dialog.h"
#include "platform/ui/message_sink.h"

namespace {

TEST(PicNameDialog, OkFollowsTheTakenNamesIgnoringCaseAndTheOriginalName) {
    CStringList taken;
    taken.AddTail("PHOTO");
    taken.AddTail("MAP");
    CString name = "IMG";
    const CString ext = ".jpg";
    CZuCvPicNameDialog dialog(nullptr, &name, &ext, 20, &taken);
    dialog.OnInitDialog();
    EXPECT_EQ(std::string(dialog.GetExtensionText()), ".jpg");
    EXPECT_FALSE(dialog.IsOkEnabled());  // the name as it was
    // "photo" and "Map" match taken entries once upper-cased, and "img" becomes "IMG", the
    // original name. Only "img2" is neither empty, taken nor the original.
    const struct {
        const char* typed;
        bool ok;
    } cases[] = {{"photo", false}, {"Map", false}, {"", false}, {"img2", true}, {"IMG", false}, {"img", false}};
    for (const auto& c : cases) {
        dialog.SetEditText(c.typed);
        EXPECT_EQ(dialog.IsOkEnabled(), c.ok) << c.typed;
    }
}

// An empty list means that the loop in RefreshOkButton never runs, so the typed text keeps its
// case and "IMG" counts as different from "Img".
TEST(PicNameDialog, TheOriginalNameInAnotherCaseWithoutTakenNames) {
    CStringList none;
    CString name = "Img";
    const CString ext = ".jpg";
    CZuCvPicNameDialog dialog(nullptr, &name, &ext, 20, &none);
    dialog.OnInitDialog();
    dialog.SetEditText("IMG");
    EXPECT_TRUE(dialog.IsOkEnabled());
}

TEST(PicNameDialog, ChecksNameTheFirstFailingRule) {
    // Collects the messages of all the cases, which is why each case compares the count with the
    // one before its own check.
    platform::ui::ScriptedMessages messages;
    CStringList none;
    const CString ext = ".jpg";
    const struct {
        const char* name;
        int result;
        const char* message;
    } cases[] = {{"a$$b", 0, "「$$」を画像ファイル名に設定できません。"},
                 {"a:b", 0, "ファイル名には次の文字は使えません。\n \\/:*?\"<>| \n "},
                 {"abcdefghijk", 0, "ファイル名が長すぎるため、画像ファイルを作成できません。"},
                 {"abc", IDOK, nullptr}};
    for (const auto& c : cases) {
        CString name = c.name;
        // The name goes in through the constructor because SetEditText would refuse the 11 bytes
        // of "abcdefghijk" at a limit of 10, and the length rule could not be reached.
        CZuCvPicNameDialog dialog(nullptr, &name, &ext, 10, &none);
        dialog.OnInitDialog();
        const std::size_t before = messages.Shown().size();
        EXPECT_EQ(dialog.OnOK(), c.result) << c.name;
        EXPECT_EQ(std::string(name), c.name);
        if (c.message == nullptr) {
            EXPECT_EQ(messages.Shown().size(), before);
        } else {
            // Asserted rather than expected, since back() on an empty list would be undefined.
            ASSERT_EQ(messages.Shown().size(), before + 1) << c.name;
            EXPECT_EQ(messages.Shown().back().text, c.message);
        }
    }
}

TEST(PicNameDialog, TypingStopsAtTheLengthAndEnterMovesTheFocusOnlyForAGoodName) {
    platform::ui::ScriptedMessages messages;
    CStringList none;
    CString name = "a";
    const CString ext = ".jpg";
    CZuCvPicNameDialog dialog(nullptr, &name, &ext, 3, &none);
    dialog.OnInitDialog();
    dialog.SetEditText("abc");
    // Four bytes exceed the limit of 3 and are more than the three already held, so the box keeps
    // "abc".
    dialog.SetEditText("abcd");
    EXPECT_EQ(std::string(dialog.GetEditText()), "abc");
    EXPECT_EQ(dialog.OnEnter(), 1);
    dialog.SetEditText("a?");
    EXPECT_EQ(dialog.OnEnter(), 0);
    // The failed check has still written the text to the caller's string.
    EXPECT_EQ(std::string(name), "a?");
}

}  // namespace

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(PicNameDialog, TheWindowTakesATypedNameOnOk) {
    CStringList taken;
    taken.AddTail("IMG");
    CString name = "IMG";
    const CString ext = ".jpg";
    CZuCvPicNameDialog dialog(nullptr, &name, &ext, 20, &taken);
    bool okWasOff = false;
    // DoModal blocks in its own event loop, so the steps are queued beforehand and run once that
    // loop starts.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        auto* edit = window->findChild<QLineEdit*>();
        QPushButton* ok = nullptr;
        // The window has two push buttons, so OK is found by its text.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("OK")) ok = button;
        ASSERT_TRUE(edit != nullptr && ok != nullptr);
        okWasOff = !ok->isEnabled();
        edit->setText(QStringLiteral("IMG_2"));
        // The dialog listens to textEdited, which setText does not emit, so the signal is sent by
        // hand. It must come before the click, because click() does nothing on a disabled button.
        emit edit->textEdited(edit->text());
        ok->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(okWasOff);
    EXPECT_EQ(std::string(name), "IMG_2");
}

}  // namespace
