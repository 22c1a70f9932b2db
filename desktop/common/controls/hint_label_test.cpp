#include "desktop/common/controls/hint_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>

#include "desktop/common/controls/custom_hook_message.h"

namespace {

TEST(HintLabel, LongCaptionsAreCutAtTheByteLimitWithoutSplittingACharacter) {
    struct Case {
        int maxLength;
        std::string caption;
        std::string shown;
    };
    const Case cases[] = {
        {10, "abcdefghijkl", "abcdefgh…"},
        {10, "abcdefgあxyz", "abcdefg･･･"},   // bytes 8 and 9 are one character
        {10, "abcdefghあz", "abcdefgh…"},     // the character begins at byte 9
        {10, "abcdefghij", "abcdefghij"},     // fits: no cut and no hint
        {2, "abcdef", "ab"},
        {2, "aあい", "a"},  // the first 2 bytes would split "あ"
        {2, "あい", "あ"},
        {0, "abcdefghijklmnop", "abcdefghijklmnop"},
    };
    for (const Case& c : cases) {
        vcl::TForm form;
        THintLabel label(&form);
        label.SetMaxLength(c.maxLength);
        label.SetCaption(c.caption);
        const std::string shown = label.GetLabelText();
        EXPECT_EQ(shown, c.shown) << c.caption;
        EXPECT_LE(shown.size(), c.maxLength ? static_cast<size_t>(c.maxLength) : shown.size()) << c.caption;
        EXPECT_EQ(label.ShowHint(), shown != c.caption) << c.caption;
        EXPECT_EQ(label.Hint(), c.caption);
    }
}

TEST(HintLabel, WidthFollowsTheLimitAndALimitFollowsTheWidth) {
    vcl::TForm form;
    THintLabel label(&form);
    form.show();  // hidden widgets hear of their new size only when shown
    const int zero = vcl::TextWidth(&label, "0");
    ASSERT_GT(zero, 0);
    label.SetMaxLength(10);
    EXPECT_EQ(label.width(), vcl::TextWidth(&label, "0000000000"));
    EXPECT_FALSE(label.AutoSize());
    label.resize(zero * 20 + zero / 2, label.height());
    EXPECT_EQ(label.MaxLength(), 20);
    label.SetAutoSize(true);
    EXPECT_EQ(label.MaxLength(), 0);
    label.SetHintPause(-1);
    EXPECT_EQ(label.HintPause(), 200);
}

TEST(HintLabel, PathsAreShortenedFromTheirFirstFolders) {
    vcl::TForm form;
    THintLabel label(&form);
    label.SetHideType(THideType::htPath);
    const std::string path = "C:\\Work\\Deliverables\\Kouji\\DRAWINGS\\plan.p21";
    const int width = vcl::TextWidth(&label, "C:\\...\\DRAWINGS\\plan.p21");
    EXPECT_EQ(MinimizeName(path, label.font(), width), "C:\\...\\DRAWINGS\\plan.p21");
    EXPECT_EQ(MinimizeName(path, label.font(), 10000), path);
    EXPECT_EQ(MinimizeName(path, label.font(), 1), "plan.p21");
}

TEST(HintLabel, TheHintWindowLiesOverTheLabel) {
    vcl::TForm form;
    form.resize(300, 100);
    THintLabel label(&form);
    label.move(40, 30);
    label.SetMaxLength(5);
    label.SetCaption("a long caption");
    label.SetActive(true);
    form.show();
    label.GetLabelText();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), label.mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(THintLabel::Current(), &label);
    EXPECT_EQ(vcl::Application()->HintPause, 200);
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), label.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&label, &help);
    vcl::THintWindow* hint = vcl::Application()->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->HintText(), "a long caption");
    EXPECT_EQ(hint->geometry().topLeft(), label.mapToGlobal(QPoint(-4, -4)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_EQ(THintLabel::Current(), nullptr);
    EXPECT_EQ(vcl::Application()->HintPause, 500);
    vcl::Application()->SetHintWindowClass({});
}

struct SizeHook : TCustomHookMessage {
    SizeHook() : TCustomHookMessage(nullptr) {}
    vcl::LRESULT HookWndProc(vcl::TMessage& m, bool& handled) override {
        if (m.Msg == vcl::WM_SIZE) ++sizes;
        handled = m.Msg == vcl::WM_USER;
        return 42;
    }
    int sizes = 0;
};

TEST(CustomHookMessage, SeesMessagesFirstAndLetsGoOfARemovedControl) {
    vcl::TForm form;
    auto* panel = new vcl::TPanel(&form);
    form.show();
    SizeHook hook;
    hook.HookControl(panel);
    panel->resize(50, 50);
    EXPECT_EQ(hook.sizes, 1);
    EXPECT_EQ(vcl::SendMessage(panel, vcl::WM_USER, 0, 0), 42);
    delete panel;
    EXPECT_EQ(hook.HookedControl(), nullptr);
    hook.HookControl(nullptr);  // nothing left to give back
    hook.HookControl(&form);
    hook.HookControl(nullptr);
    form.resize(70, 70);
    EXPECT_EQ(hook.sizes, 1);
}

}  // namespace
