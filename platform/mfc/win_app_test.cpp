/*
 * Checks that nested application objects replace and restore each other in scope order, and that
 * run-time class checks tell a control module from a plain application.
 */
#include "platform/mfc/win_app.h"

#include <gtest/gtest.h>

namespace {

TEST(WinApp, TheLivingObjectIsTheApplicationWithItsName) {
    // Holds only while no other application object is alive in the test process.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp program("Vettore");
        EXPECT_EQ(AfxGetApp(), &program);
        EXPECT_STREQ(AfxGetApp()->m_pszAppName, "Vettore");
        EXPECT_FALSE(AfxGetApp()->IsKindOf(VT_RUNTIME_CLASS(COleControlModule)));
        {
            COleControlModule control("QuaskOCX");
            EXPECT_EQ(AfxGetApp(), &control);
            EXPECT_TRUE(AfxGetApp()->IsKindOf(VT_RUNTIME_CLASS(COleControlModule)));
            EXPECT_TRUE(AfxGetApp()->IsKindOf(VT_RUNTIME_CLASS(CWinApp)));
        }
        EXPECT_EQ(AfxGetApp(), &program);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    // Without a name the pointer stays null rather than pointing at an empty string.
    const CWinApp unnamed;
    EXPECT_EQ(unnamed.m_pszAppName, nullptr);
}

}  // namespace
