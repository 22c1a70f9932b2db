// The assistant window: its help thread, the command pool posted when it is shown, the
// event pool that the panels follow, and Escape.
#include "desktop/inspector/app/assistant_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextBrowser>
#include <QToolButton>

#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/message_dlg.h"
#include "platform/ui/message_sink.h"

namespace {

class AssistantTest : public ::testing::Test {
protected:
    void TearDown() override {
        CloseAssistant();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(AssistantTest, ShowingPostsTheStoredSelectionOnceAndStartsTheHelp) {
    GetHelpCommandPool().Changed = false;
    RequestElementHelp("工事名称", 1, {});
    EXPECT_TRUE(GetHelpCommandPool().Changed);
    EXPECT_FALSE(IsHelpActive());
    EXPECT_EQ(PendingHelpCommands(), 0) << "no help running: stored only";
    ShowAssistant();
    EXPECT_TRUE(AssistantExists());
    EXPECT_TRUE(IsHelpActive());
    EXPECT_FALSE(GetHelpCommandPool().Changed);
    EXPECT_EQ(GetHelpCommandPool().Command().ItemName, "工事名称");
    // The same selection again changes nothing in the pool.
    RequestElementHelp("工事名称", 1, {});
    EXPECT_FALSE(GetHelpCommandPool().Changed);
    CloseAssistant();
    EXPECT_FALSE(AssistantExists());
    EXPECT_FALSE(IsHelpActive());
}

TEST_F(AssistantTest, EscapeClosesItAndThePanelButtonFollows) {
    TfrmDocumentInfo panel;
    ShowAssistant();
    EXPECT_TRUE(panel.btnShowAssistant->isChecked());
    TfrmAssist* form = GetAssistantForm();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form, &escape);
    EXPECT_FALSE(AssistantExists());
    EXPECT_FALSE(IsHelpActive());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel.btnShowAssistant->isChecked());
    // The panel's button shows it again.
    panel.btnShowAssistant->click();
    EXPECT_TRUE(AssistantExists());
}

TEST_F(AssistantTest, AMessageBoxHidesItOnceForNestedBoxes) {
    platform::ui::ScriptedMessages messages;
    ShowAssistant();
    QWidget* form = GetAssistantWindow();
    ASSERT_NE(form, nullptr);
    bool hiddenInside = false;
    {
        AssistantSuspension outer;
        ShowMessageDlg("内側", platform::ui::MessageType::Information, platform::ui::kOk, 0);
        hiddenInside = form->isHidden();
    }
    EXPECT_TRUE(hiddenInside) << "still hidden after the inner box";
    EXPECT_FALSE(form->isHidden());
    // A resume without its suspension shows nothing; the pairs after it still count.
    form->hide();
    ResumeAssistant();
    EXPECT_TRUE(form->isHidden());
    form->show();
    {
        AssistantSuspension again;
        EXPECT_TRUE(form->isHidden());
    }
    EXPECT_FALSE(form->isHidden());
}

// The advice heading names its picture with a Windows separator; it is found below the
// program data folder.
TEST_F(AssistantTest, TheAdviceHeadingShowsItsPicture) {
    ShowAssistant();
    QTextBrowser* browser = GetAssistantForm()->WebBrowser;
    browser->setHtml(QStringLiteral("<h3><img src=\"Img\\att.gif\" width=25 height=25 border=0>x</h3>"));
    const QVariant picture = browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Img\\att.gif")));
    ASSERT_TRUE(picture.isValid());
    // The laid-out page holds the decoded picture.
    ASSERT_EQ(picture.metaType(), QMetaType::fromType<QPixmap>());
    const QImage image = picture.value<QPixmap>().toImage();
    EXPECT_EQ(image.size(), QSize(25, 25));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "a transparent background";
    EXPECT_EQ(qAlpha(image.pixel(12, 12)), 255);
}

}  // namespace
