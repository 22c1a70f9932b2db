/*
 * Feeds keys and mouse positions by hand and reads them back through the query calls. The state is
 * process-wide, so the key and mouse tests start with ResetInputState and do not depend on what
 * ran before.
 */
#include "platform/win/system/input_state.h"

#include <gtest/gtest.h>

namespace platform::win {
namespace {

TEST(InputState, KeysAreUpUntilTheHostFeedsThem) {
    ResetInputState();
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_EQ(GetKeyState(VK_ESCAPE), 0);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    SetKeyDown(300, true);  // outside the key codes: ignored
}

TEST(InputState, AsyncStateTellsDownAndAPressSinceTheLastQuery) {
    ResetInputState();
    SetKeyDown(VK_ESCAPE, true);
    // SHORT is signed, so a value with bit 15 set is negative; the cast lets it compare with
    // 0x8001.
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)), 0x8001u);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)), 0x8000u);
    SetKeyDown(VK_ESCAPE, true);  // auto-repeat: still the same press
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)), 0x8000u);
    SetKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    // Pressed and released between two queries: the press is still told once.
    SetKeyDown(VK_ESCAPE, true);
    SetKeyDown(VK_ESCAPE, false);
    // The key is up again, so bit 15 is clear and only the press bit is left; this query uses it
    // up.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST(InputState, KeyStateTogglesAtEachPress) {
    ResetInputState();
    SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(static_cast<unsigned short>(GetKeyState(VK_SHIFT)), 0x8001u);
    SetKeyDown(VK_SHIFT, false);
    // The toggle outlasts the release: bit 0 stays 1 until the second press flips it back.
    EXPECT_EQ(GetKeyState(VK_SHIFT), 1);
    SetKeyDown(VK_SHIFT, true);
    SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    ResetInputState();
}

TEST(InputState, MouseRestsUntilFedAndMessagePosPacksSignedWords) {
    ResetInputState();
    POINT p{7, 7};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_FALSE(GetCursorPos(nullptr));
    SetCursorPosition(-20, 300);
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, -20);
    EXPECT_EQ(p.y, 300);
    // Moving the cursor leaves the message position alone, as the two are stored apart.
    EXPECT_EQ(GetMessagePos(), 0u);
    SetMessagePosition(-2, 5);
    EXPECT_EQ(GetMessagePos(), 0x0005FFFEu);
    ResetInputState();
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 0);
}

}  // namespace
TEST(InputState, TheInputMethodSwitchesForTheProgramAndNoWindowHasAContext) {
    EXPECT_EQ(WINNLSEnableIME(nullptr, 0), 1);  // on at the start
    EXPECT_EQ(WINNLSEnableIME(nullptr, 0), 0);
    // The result is the state before the call, so switching on still gives 0 here. ResetInputState
    // does not touch this switch; the last call leaves it on, as it was at the start.
    EXPECT_EQ(WINNLSEnableIME(nullptr, 1), 0);
    EXPECT_EQ(WINNLSEnableIME(nullptr, 1), 1);
    // A made-up handle will do, because these calls never look at the window.
    HWND window = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(ImmGetContext(window), nullptr);
    EXPECT_EQ(ImmGetOpenStatus(ImmGetContext(window)), 0);
    EXPECT_EQ(ImmGetVirtualKey(window), 0u);
}

}  // namespace platform::win
