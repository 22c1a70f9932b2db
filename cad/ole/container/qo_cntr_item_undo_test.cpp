// Selection, deletion and drawing order of items through the view helper, and their undo
// steps through the kernel's undo controller of the figure.
#include "cad/ole/container/qo_cntr_item_undo.h"

#include <gtest/gtest.h>

#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/rect_tracker.h"

namespace {

using cntr_testing::Host;
using cntr_testing::HostItem;
using platform::mfc::testing::Bytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Each test starts with the items listed as a, b, c. The list is also the drawing order: its tail
// is the front, its head the back.
class Commands : public ::testing::Test {
protected:
    Host host;
    HostItem* a = host.NewItem();
    HostItem* b = host.NewItem();
    HostItem* c = host.NewItem();
    CDorritViewHelper& helper = *host.helper;
    CQoUndoCtrl& undo = *host.fig->GetUndoCtrl();
};

TEST_F(Commands, SelectingClosesTheItemActiveInTheView) {
    // The two rectangles differ so that the frames compared at the end can be told apart.
    a->Item()->SetRect(CDRect(90, 70, 10, 50));
    b->Item()->SetRect(CDRect(60, 40, 10, 50));
    b->Activate(host.view, COleClientItem::activeUIState);
    helper.SetSelection(nullptr);  // nothing selected before: the active item closes anyway
    EXPECT_EQ(b->GetItemState(), COleClientItem::loadedState);
    b->Activate(host.view, COleClientItem::activeState);
    helper.SetSelection(b->Item());  // the item itself stays active
    EXPECT_EQ(b->GetItemState(), COleClientItem::activeState);
    EXPECT_EQ(helper.GetSelectedItem(), b->Item());
    // Earlier selections have already caused repaints, so the test remembers both counts and looks
    // only at what the next selection adds.
    const int invalidated = host.view->GetInvalidateCount();
    const std::size_t rects = host.view->GetInvalidatedRects().size();
    // Selecting a does two things at once: it closes b, which was active, and repaints two frames,
    // first the old selection's and then the new one's.
    helper.SetSelection(a->Item());
    EXPECT_EQ(b->GetItemState(), COleClientItem::loadedState);
    EXPECT_EQ(host.view->GetInvalidateCount(), invalidated + 2);
    // Only the old and the new selection's frames, handles included, are repainted.
    RECT oldFrame{}, newFrame{};
    {
        CRectTracker tracker;
        helper.SetupTracker(&tracker, b->Item(), &oldFrame);
    }
    {
        CRectTracker tracker;
        helper.SetupTracker(&tracker, a->Item(), &newFrame);
    }
    const std::vector<RECT>& asked = host.view->GetInvalidatedRects();
    ASSERT_EQ(asked.size(), rects + 2);
    const auto same = [](const RECT& p, const RECT& q) {
        return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
    };
    EXPECT_TRUE(same(asked[rects], oldFrame));
    EXPECT_TRUE(same(asked[rects + 1], newFrame));
    // If both frames were equal, the two checks above would pass in either order and prove nothing
    // about it.
    EXPECT_FALSE(same(oldFrame, newFrame));
}

TEST_F(Commands, TheTrackerShowsSelectionLinksAndOpenItems) {
    struct Case {
        const char* what;
        bool selected;
        OLE_OBJTYPE type;
        COleClientItem::ItemState state;
        unsigned style;
    };
    // Each row changes one thing against the plain item. Selection adds the resize handles, a link
    // swaps the solid line for a dotted one, and the open and UI-active states add hatching. An
    // item that is merely active looks like a plain one.
    const Case cases[] = {
        {"plain", false, OT_STATIC, COleClientItem::loadedState, CRectTracker::solidLine},
        {"selected", true, OT_STATIC, COleClientItem::loadedState, CRectTracker::solidLine | CRectTracker::resizeInside},
        {"link", false, OT_LINK, COleClientItem::loadedState, CRectTracker::dottedLine},
        {"open", false, OT_EMBEDDED, COleClientItem::openState, CRectTracker::solidLine | CRectTracker::hatchInside},
        {"active", false, OT_EMBEDDED, COleClientItem::activeState, CRectTracker::solidLine},
        {"UI-active", false, OT_EMBEDDED, COleClientItem::activeUIState,
         CRectTracker::solidLine | CRectTracker::hatchInside},
    };
    a->Item()->SetRect(CDRect(90, 70, 10, 50));
    for (const Case& k : cases) {
        // Assigning m_pSelection directly skips what SetSelection does besides, closing the active
        // item and repainting frames.
        helper.m_pSelection = k.selected ? a->Item() : nullptr;
        a->SetType(k.type);
        a->Activate(host.view, k.state);
        CRectTracker tracker;
        RECT whole{};
        helper.SetupTracker(&tracker, a->Item(), &whole);
        EXPECT_EQ(tracker.m_nStyle, k.style) << k.what;
        EXPECT_EQ(tracker.m_rect.left, 20) << k.what;
        EXPECT_EQ(tracker.m_rect.bottom, 60) << k.what;
        // The whole frame includes what the tracker draws around the item, so it may reach further
        // left than the item's own edge at 20 but not start inside it.
        EXPECT_LE(whole.left, 20) << k.what;
    }
}

TEST_F(Commands, DrawingOrderMovesTheSelectionInTheItemList) {
    using Items = std::vector<HostItem*>;
    helper.SetSelection(c->Item());
    // Clearing the hints lets the following checks count from zero.
    host.view->hints.clear();
    helper.OnObjectMoveForward();  // at the tail already: nothing, no hint
    EXPECT_EQ(host.Items(), (Items{a, b, c}));
    EXPECT_TRUE(host.view->hints.empty());
    // Unlike a single step forward at the tail, moving to the front sends its hint even though the
    // order stays a, b, c.
    helper.OnObjectMovetoFront();  // done all the same
    EXPECT_EQ(host.view->hints.size(), 1u);
    EXPECT_EQ(host.view->hints[0].hint, kHintItemChanged);
    EXPECT_EQ(host.view->hints[0].object, c->Item());
    // One step back swaps c with its neighbour b, giving a, c, b; moving to the back then puts c
    // at the head, giving c, a, b.
    helper.OnObjectMoveBack();
    EXPECT_EQ(host.Items(), (Items{a, c, b}));
    helper.OnObjectMovetoBack();
    EXPECT_EQ(host.Items(), (Items{c, a, b}));
    host.view->hints.clear();
    helper.OnObjectMoveBack();  // at the head: nothing
    EXPECT_TRUE(host.view->hints.empty());
    // One step forward from the head swaps c with a, which gives a, c, b again.
    helper.OnObjectMoveForward();
    EXPECT_EQ(host.Items(), (Items{a, c, b}));
    // Without a selection nothing moves.
    helper.SetSelection(nullptr);
    helper.OnObjectMovetoFront();
    EXPECT_EQ(host.Items(), (Items{a, c, b}));
}

TEST_F(Commands, DeletingTheSelectionClearsItAndTellsTheViews) {
    helper.SetSelection(b->Item());
    CQoCntrItem* item = b->Item();
    host.view->hints.clear();
    // The flag is cleared first, so finding it set afterwards shows that the deletion set it.
    host.doc->SetModifiedFlag(false);
    // The counter is static and runs on across tests, so only its difference counts.
    const int destroyed = HostItem::destroyed;
    helper.DeleteItem(item);
    EXPECT_EQ(helper.GetSelectedItem(), nullptr);
    EXPECT_TRUE(host.doc->IsModified());
    ASSERT_EQ(host.view->hints.size(), 2u);
    EXPECT_EQ(host.view->hints[1].hint, kHintItemDeleted);
    // DeleteItem destroys the client item at once, whereas a deletion recorded for undo keeps it
    // alive among the zombies.
    EXPECT_EQ(HostItem::destroyed, destroyed + 1);
    EXPECT_EQ(host.Items(), (std::vector<HostItem*>{a, c}));
}

TEST_F(Commands, InsertUndoAndRedoMoveTheItemOutAndBackToTheTail) {
    helper.SetSelection(a->Item());
    // Recording an insertion moves nothing, as the item is already in the document. It is selected
    // here so that the undo can be seen to clear the selection.
    ASSERT_TRUE(helper.MakeUndoRec(kUndoNew, a->Item()));
    EXPECT_STREQ(undo.GetLabel(undo.GetBlockCount() - 1), "OLEオブジェクトの作成");
    undo.DoUndo();
    EXPECT_EQ(host.Items(), (std::vector<HostItem*>{b, c}));
    EXPECT_EQ(helper.GetSelectedItem(), nullptr);
    EXPECT_EQ(CQoCntrItemUndo::m_undoClientItems, (std::vector<CQoCntrItem*>{a->Item()}));
    // Redo appends the item and doesn't restore its old place: a, b, c becomes b, c after the undo
    // and b, c, a after the redo.
    undo.DoRedo();
    EXPECT_EQ(host.Items(), (std::vector<HostItem*>{b, c, a}));
    EXPECT_TRUE(CQoCntrItemUndo::m_undoClientItems.empty());
}

TEST_F(Commands, ADeletionTakesTheItemOutAtOnceAndUndoPutsItBack) {
    // Making the record carries out the deletion, so the list is already shorter before any undo
    // or redo runs.
    ASSERT_TRUE(helper.MakeUndoRec(kUndoDeleted, a->Item()));
    EXPECT_EQ(host.Items(), (std::vector<HostItem*>{b, c}));
    EXPECT_EQ(a->GetDocument(), host.doc);  // still names its document
    EXPECT_STREQ(undo.GetLabel(undo.GetBlockCount() - 1), "OLEオブジェクトの削除");
    undo.DoUndo();
    EXPECT_EQ(host.Items(), (std::vector<HostItem*>{b, c, a}));
    // The redo makes a a zombie again, which the count of 1 for this document relies on below.
    undo.DoRedo();
    EXPECT_EQ(host.Items(), (std::vector<HostItem*>{b, c}));
    // The zombies of another document stay; this document's end with their client items.
    Host other;
    HostItem* foreign = other.NewItem();
    // The zombie list is shared by all documents, so the foreign item now stands in it beside a.
    other.helper->MakeUndoRec(kUndoDeleted, foreign->Item());
    // Entries are matched by comparing document pointers, and both zombies still name a document,
    // so null matches neither.
    EXPECT_EQ(CQoCntrItemUndo::DeleteZombiItems(nullptr), 0);
    const int destroyed = HostItem::destroyed;
    EXPECT_EQ(CQoCntrItemUndo::DeleteZombiItems(host.doc), 1);
    EXPECT_EQ(HostItem::destroyed, destroyed + 1);
    EXPECT_EQ(CQoCntrItemUndo::m_undoClientItems, (std::vector<CQoCntrItem*>{foreign->Item()}));
    // This also empties the static list, which would otherwise carry the foreign item over into
    // later tests.
    EXPECT_EQ(CQoCntrItemUndo::DeleteZombiItems(other.doc), 1);
    EXPECT_EQ(CQoCntrItemUndo::DeleteZombiItems(host.doc), 0);
}

TEST_F(Commands, ModificationsRecordOnlyTheKernelPartAndOtherKindsAreRefused) {
    // Kind 4 is none of the three kinds recorded here, and a null item leaves nothing to record;
    // both are refused.
    EXPECT_FALSE(helper.MakeUndoRec(4, a->Item()));
    EXPECT_FALSE(helper.MakeUndoRec(kUndoNew, nullptr));
    ASSERT_TRUE(helper.MakeUndoRec(kUndoModified, a->Item()));
    EXPECT_STREQ(undo.GetLabel(undo.GetBlockCount() - 1), "OLEオブジェクトの変更");
    // Neither direction has a branch for the modified status, so undo and redo leave the item list
    // as it was.
    undo.DoUndo();
    undo.DoRedo();
    EXPECT_EQ(host.Items(), (std::vector<HostItem*>{a, b, c}));

    // A modification stores no item id. Its bytes must therefore equal those of a plain base
    // record with the same status.
    CQoCntrItemUndo modified;
    modified.PutModRec(a->Item());
    CQoUndoRec kernelPart;
    kernelPart.SetStatus(kUndoModified);
    EXPECT_EQ(Store([&](CArchive& ar) { modified.Serialize(ar); }),
              Store([&](CArchive& ar) { kernelPart.Serialize(ar); }));
    // With recording off nothing is recorded.
    undo.Enable(0);
    EXPECT_FALSE(helper.MakeUndoRec(kUndoNew, a->Item()));
    undo.Enable(1);
}

TEST_F(Commands, ARecordNamesItsItemByHandleAndNeverByAddress) {
    CQoCntrItemUndo rec;
    rec.PutNewRec(b->Item());
    // For an insertion the record ends with the item's id, a 32-bit value, so its last four bytes
    // are the ones overwritten with zeros further down.
    const Bytes bytes = Store([&](CArchive& ar) { rec.Serialize(ar); });
    CQoCntrItemUndo back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetItem(), b->Item());
    // Once the item is gone its id names nothing; an id of 0 or of another table entry neither.
    delete b;
    CQoCntrItemUndo stale;
    Load(bytes, [&](CArchive& ar) { stale.Serialize(ar); });
    EXPECT_EQ(stale.GetItem(), nullptr);
    // A record without an item answers 0 before it looks at its status.
    EXPECT_EQ(stale.DoUndo(), 0);
    Bytes zero = bytes;
    std::fill(zero.end() - 4, zero.end(), 0);
    Load(zero, [&](CArchive& ar) { stale.Serialize(ar); });
    EXPECT_EQ(stale.GetItem(), nullptr);
}

}  // namespace
