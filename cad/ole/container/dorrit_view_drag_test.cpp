// Drags onto a view: the effect of the keys, the feedback's dead zone, and where drops land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/mfc/track_messages.h"
#include "platform/qt/clipboard.h"

#include <QMimeData>

namespace {

using namespace platform::com;
using cntr_testing::Host;
using H = CDorritViewHelper;

std::string FileBytes(const char* name) {
    const std::vector<std::uint8_t> bytes = cntr_testing::ReadTestFile(name);
    return std::string(bytes.begin(), bytes.end());
}

// A picture with a descriptor of 2540 x 1270 HIMETRIC (96 x 48 pixels), grabbed 10, 5
// pixels from its corner.
DataObject DraggedPicture() {
    DataObject data;
    data.SetData(CF_DIB, FileBytes("magick_30x20.dib"));
    OBJECTDESCRIPTOR desc{};
    desc.cbSize = sizeof desc;
    desc.dwDrawAspect = 1;
    desc.sizel = {2540, 1270};
    desc.pointl = {265, 133};
    data.SetData(RegisterClipboardFormatA("Object Descriptor"), std::string(reinterpret_cast<const char*>(&desc), sizeof desc));
    return data;
}

TEST(DragAndDrop, KeysChooseMoveCopyOrLinkOverTheClientArea) {
    const RECT client{0, 0, 400, 200}, inside{10, 10, 50, 50}, outside{400, 10, 450, 50};
    struct Case {
        std::uint32_t keys;
        RECT object;
        std::uint32_t effect;
    };
    const Case cases[] = {
        {0, inside, H::kDropMove},
        {MK_SHIFT, inside, H::kDropMove},
        {MK_CONTROL, inside, H::kDropCopy},
        {MK_CONTROL | MK_SHIFT, inside, H::kDropLink},
        {MK_CONTROL | MK_SHIFT, outside, H::kDropNone},
        {0, outside, H::kDropNone},
    };
    for (const Case& c : cases) EXPECT_EQ(H::DropEffectOf(c.keys, c.object, client), c.effect) << c.keys;
}

TEST(DragAndDrop, TheFeedbackMovesOnlyFromFivePixelsAndLeavesWithTheObject) {
    Host host;
    CDorritViewHelper& helper = *host.helper;
    const DataObject data = DraggedPicture();
    const std::vector<BYTE> before(host.surface->Bits(), host.surface->Bits() + host.surface->ByteSize());
    EXPECT_EQ(helper.OnDragEnter(DataObject(), 0, POINT{50, 50}), H::kDropNone);  // nothing to drop
    EXPECT_EQ(helper.OnDragEnter(data, 0, POINT{50, 50}), H::kDropMove);
    EXPECT_EQ(helper.m_dragSize.cx, 96);
    EXPECT_EQ(helper.m_dragSize.cy, 48);
    EXPECT_EQ(helper.m_dragPoint.x, 40);
    EXPECT_EQ(helper.m_dragPoint.y, 45);
    helper.OnDragOver(data, MK_CONTROL, POINT{54, 54});
    EXPECT_EQ(helper.m_dragPoint.x, 40);
    EXPECT_EQ(helper.m_prevDropEffect, H::kDropMove);  // feedback untouched
    EXPECT_EQ(helper.OnDragOver(data, MK_CONTROL, POINT{55, 50}), H::kDropCopy);
    EXPECT_EQ(helper.m_dragPoint.x, 45);
    EXPECT_EQ(helper.m_prevDropEffect, H::kDropCopy);
    EXPECT_EQ(helper.OnDragOver(data, 0, POINT{1000, 50}), H::kDropNone);
    EXPECT_EQ(helper.m_prevDropEffect, H::kDropNone);
    helper.OnDragOver(data, 0, POINT{50, 50});
    helper.OnDragLeave();
    EXPECT_EQ(helper.m_prevDropEffect, H::kDropNone);
    // The inverted feedback is gone again: the window is as it was.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), host.surface->Bits()));
    helper.OnDragOver(data, 0, POINT{120, 50});
    EXPECT_FALSE(std::equal(before.begin(), before.end(), host.surface->Bits()));  // feedback drawn
    helper.OnDragLeave();
}

TEST(DragAndDrop, ADropLandsAtItsWorldPointAndAMoveAtItsOwnPlaceDoesNothing) {
    Host host;
    CDorritViewHelper& helper = *host.helper;
    const DataObject data = DraggedPicture();
    helper.OnDragEnter(data, 0, POINT{110, 65});
    ASSERT_TRUE(helper.OnDrop(data, H::kDropCopy, POINT{110, 65}));
    ASSERT_EQ(host.Items().size(), 1u);
    CQoCntrItem* item = host.Items()[0]->Item();
    // Device (100, 60), the drop point less the grab offset, in a view of factor 2 whose
    // world y runs up from the bottom at 100: world (50, 70).
    EXPECT_NEAR(item->GetPosition().x, 50.0, 1e-9);
    EXPECT_NEAR(item->GetPosition().y, 70.0, 1e-9);
    EXPECT_NEAR(item->GetSize().cx, 25.4, 1e-9);  // the descriptor's extent
    EXPECT_EQ(helper.GetSelectedItem(), item);

    // The selection dragged from here and dropped where it is: nothing moves.
    const RECT image = item->GetImageRect(&helper);
    helper.m_bDragFromHere = 1;
    EXPECT_FALSE(helper.OnDrop(data, H::kDropMove, POINT{image.left + 10, image.top + 5}));
    EXPECT_EQ(item->GetImageRect(&helper).left, image.left);
    helper.m_bDragFromHere = 1;
    EXPECT_FALSE(helper.OnDrop(data, H::kDropMove, POINT{image.left + 30, image.top + 5}));
    EXPECT_EQ(item->GetImageRect(&helper).left, image.left + 20);
    EXPECT_EQ(helper.m_bDragFromHere, 0);
    EXPECT_EQ(host.Items().size(), 1u);
}

TEST(DragAndDrop, APictureDroppedFromTheDesktopComesThroughQtWithItsOwnSize) {
    Host host;
    QMimeData dropped;
    const std::string bmp = FileBytes("magick_30x20.bmp");
    dropped.setData("image/bmp", QByteArray(bmp.data(), static_cast<qsizetype>(bmp.size())));
    const platform::qt::MimeDataReader reader(&dropped);
    const DataObject data = DataObject::OnClipboard(&reader);
    EXPECT_EQ(host.helper->OnDragEnter(data, MK_CONTROL, POINT{60, 40}), H::kDropCopy);
    EXPECT_EQ(host.helper->m_dragSize.cx, 30);  // the picture's own 30 x 20 pixels
    EXPECT_EQ(host.helper->m_dragSize.cy, 20);
    ASSERT_TRUE(host.helper->OnDrop(data, H::kDropCopy, POINT{60, 40}));
    ASSERT_EQ(host.Items().size(), 1u);
    EXPECT_NEAR(host.Items()[0]->Item()->GetPosition().x, 30.0, 1e-9);
    EXPECT_EQ(host.Items()[0]->Item()->GetBaseSize(), (CSize32{793, 529}));
    // Text alone is nothing to drop.
    QMimeData words;
    words.setText("words");
    const platform::qt::MimeDataReader wordsReader(&words);
    EXPECT_EQ(host.helper->OnDragEnter(DataObject::OnClipboard(&wordsReader), 0, POINT{60, 40}), H::kDropNone);
}

}  // namespace
