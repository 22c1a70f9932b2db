// The drop target: its registration with a window, the drag's calls reaching the view,
// the effects the source offers, and the view scrolled from the band along its edges.
#include "platform/mfc/ole_drop_target.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/drag_view_testing.h"

namespace {

using platform::com::DataObject;
using mfc_testing::DragView;

// A view's window with its target registered, and the data of a drag.
class OleDropTargetDrag : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.Create(nullptr, "view"));
        ASSERT_TRUE(target.Register(&view));
    }
    DragView view;
    COleDropTarget target;
    const DataObject data;
};

constexpr RECT kClient{0, 0, 400, 200};
constexpr DROPEFFECT kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

TEST(OleDropTarget, OneTargetPerExistingWindowUntilItIsWithdrawn) {
    DragView view, other;
    COleDropTarget target, second;
    EXPECT_FALSE(target.Register(nullptr));
    EXPECT_FALSE(target.Register(&view)) << "the window does not exist yet";
    ASSERT_TRUE(view.Create(nullptr, "view"));
    ASSERT_TRUE(other.Create(nullptr, "other"));
    EXPECT_TRUE(target.Register(&view));
    EXPECT_EQ(COleDropTarget::FromWindow(&view), &target);
    EXPECT_FALSE(second.Register(&view)) << "the window has its target";
    EXPECT_FALSE(target.Register(&other)) << "the target serves a window";
    EXPECT_EQ(COleDropTarget::FromWindow(&other), nullptr);
    target.Revoke();
    EXPECT_EQ(COleDropTarget::FromWindow(&view), nullptr);
    {
        COleDropTarget scoped;
        ASSERT_TRUE(scoped.Register(&view));
    }
    EXPECT_EQ(COleDropTarget::FromWindow(&view), nullptr) << "a target that ends withdraws itself";
    // A view deletes itself once its window is destroyed.
    auto* gone = new DragView;
    ASSERT_TRUE(gone->Create(nullptr, "gone"));
    ASSERT_TRUE(target.Register(gone));
    const CWnd* address = gone;
    gone->DestroyWindow();
    EXPECT_EQ(COleDropTarget::FromWindow(address), nullptr) << "the window has gone";
    EXPECT_EQ(target.DragEnter(DataObject(), 0, POINT{5, 5}, kClient, kAll), DROPEFFECT_NONE);
}

TEST_F(OleDropTargetDrag, TheDragReachesTheViewWithTheEffectsTheSourceOffers) {
    EXPECT_EQ(target.DragEnter(data, MK_LBUTTON | MK_SHIFT, POINT{100, 50}, kClient, kAll), DROPEFFECT_MOVE);
    EXPECT_EQ(view.data, &data);
    EXPECT_EQ(view.keys, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(view.point.x, 100);
    struct Case {
        DROPEFFECT answer, allowed, effect;
    };
    const Case cases[] = {
        {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_MOVE},  // copy and move stand in for each other
        {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {DROPEFFECT_LINK, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {DROPEFFECT_NONE, kAll, DROPEFFECT_NONE},
        {DROPEFFECT_COPY, kAll, DROPEFFECT_COPY},
    };
    for (const Case& c : cases) {
        view.answer = c.answer;
        EXPECT_EQ(target.DragOver(0, POINT{120, 60}, kClient, c.allowed), c.effect) << c.answer << " " << c.allowed;
    }
    EXPECT_EQ(view.calls, (std::vector<std::string>{"enter", "over", "over", "over", "over", "over"}));
    EXPECT_TRUE(target.Drop(POINT{121, 61}));
    EXPECT_EQ(view.calls.back(), "drop 1");  // the effect last answered
    EXPECT_EQ(view.point.x, 121);

    // A drop that the last answer refused is a leave.
    view.calls.clear();
    view.answer = DROPEFFECT_NONE;
    target.DragEnter(data, 0, POINT{100, 50}, kClient, kAll);
    EXPECT_FALSE(target.Drop(POINT{100, 50}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"enter", "leave"}));
    // A window that is not a view taking drags answers nothing.
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, "plain"));
    COleDropTarget plainTarget;
    ASSERT_TRUE(plainTarget.Register(&plain));
    EXPECT_EQ(plainTarget.DragEnter(data, 0, POINT{100, 50}, kClient, kAll), DROPEFFECT_NONE);
}

TEST_F(OleDropTargetDrag, TheBandAlongTheEdgesScrollsAViewThatCanScroll) {
    // A view that cannot scroll keeps the drag in the band.
    EXPECT_EQ(target.DragEnter(data, 0, POINT{5, 100}, kClient, kAll), DROPEFFECT_MOVE);
    EXPECT_EQ(view.calls, std::vector<std::string>{"enter"});

    view.canScroll = true;
    EXPECT_EQ(target.DragOver(MK_CONTROL, POINT{5, 100}, kClient, kAll), DROPEFFECT_SCROLL | DROPEFFECT_COPY);
    EXPECT_EQ(view.calls.back(), "leave") << "the view's feedback goes while it scrolls";
    EXPECT_TRUE(view.scrolled.empty()) << "not before the cursor has rested";
    std::this_thread::sleep_for(COleDropTarget::kScrollDelay + std::chrono::milliseconds(10));
    EXPECT_EQ(target.DragOver(0, POINT{6, 195}, kClient, kAll), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
    EXPECT_TRUE(view.scrolled.empty()) << "another direction waits again";
    std::this_thread::sleep_for(COleDropTarget::kScrollDelay + std::chrono::milliseconds(10));
    target.DragOver(0, POINT{6, 195}, kClient, kAll);
    ASSERT_EQ(view.scrolled.size(), 1u);
    EXPECT_EQ(view.scrolled[0].cx, -1);
    EXPECT_EQ(view.scrolled[0].cy, 1);
    // Out of the band the view is entered again; outside the client area nothing scrolls.
    EXPECT_EQ(target.DragOver(0, POINT{200, 100}, kClient, kAll), DROPEFFECT_MOVE);
    EXPECT_EQ(view.calls.back(), "enter");
    EXPECT_EQ(target.DragOver(0, POINT{-3, 100}, kClient, kAll), DROPEFFECT_MOVE);
    EXPECT_EQ(view.calls.back(), "over");
    target.DragLeave();
    EXPECT_EQ(view.calls.back(), "leave");
    // Entered in the band, the view is first entered when the drag leaves the band.
    view.calls.clear();
    EXPECT_EQ(target.DragEnter(data, 0, POINT{390, 100}, kClient, kAll), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
    EXPECT_TRUE(view.calls.empty());
    target.DragOver(0, POINT{300, 100}, kClient, kAll);
    EXPECT_EQ(view.calls, std::vector<std::string>{"enter"});
    target.DragLeave();
}

}  // namespace
