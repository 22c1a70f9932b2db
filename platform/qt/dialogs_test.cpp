#include "platform/qt/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/qt_text.h"
#include "platform/qt/translations.h"
#include "platform/ui/message_sink.h"

namespace {

namespace ui = platform::ui;

TEST(MessageDialogs, ARelabelledButtonShowsItsCaptionAndAnswersWithItsResult) {
    platform::qt::InstallMessageDialogs();
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) captions << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == platform::qt::ToQString("フォルダ選択")) b->click();
    });
    ui::Message m;
    m.text = "2 枚目のメディアをセットしてください。";
    m.buttons = ui::kOk | ui::kCancel | ui::kRetry;
    m.captions.push_back({ui::kRetry, "フォルダ選択"});
    EXPECT_EQ(ui::ShowMessage(m), ui::kResultRetry);
    EXPECT_TRUE(captions.contains(platform::qt::ToQString("フォルダ選択")));
    EXPECT_EQ(captions.size(), 3);
    ui::SetMessageHandler({});
}

// A standard message box speaks Japanese once Qt's translation is loaded.
TEST(MessageDialogs, StandardButtonsSpeakJapanese) {
    ASSERT_TRUE(platform::qt::InstallJapaneseTranslations()) << "Qt's Japanese translation is not installed";
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf16(u"はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf16(u"いいえ(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf16(u"キャンセル"));
}

}  // namespace
