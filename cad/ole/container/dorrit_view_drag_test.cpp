// Drags onto a view: the effect of the keys, the feedback's dead zone, and where drops land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/mfc/track_messages.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/drop_window.h"
#include "platform/qt/drop_window_testing.h"

#include <QMimeData>
#include <QWidget>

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
DataObject DraggedPicture(SIZE extent = {2540, 1270}, POINT grab = {265, 133}) {
    DataObject data;
    data.SetData(CF_DIB, FileBytes("magick_30x20.dib"));
    OBJECTDESCRIPTOR desc{};
    desc.cbSize = sizeof desc;
    desc.dwDrawAspect = 1;
    desc.sizel = extent;
    desc.pointl = grab;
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

TEST(DragAndDrop, AnObjectWithoutWidthStillMeetsTheViewAlongItsHeight) {
    // 0 x 96 pixels, its top 50 pixels above the view: grown by a pixel on each side it
    // reaches into the client area.
    Host host;
    const DataObject data = DraggedPicture({0, 2540}, {0, 0});
    EXPECT_EQ(host.helper->OnDragEnter(data, 0, POINT{50, -50}), H::kDropMove);
    EXPECT_EQ(host.helper->OnDragOver(data, 0, POINT{50, -100}), H::kDropNone);
    host.helper->OnDragLeave();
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

void SetMime(QMimeData& mime, const std::string& type, const std::string& bytes) {
    mime.setData(QString::fromStdString(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

TEST(DragAndDrop, ARegisteredViewTakesDropsOfItemsAndPicturesThroughItsTarget) {
    Host host;
    host.helper->RegisterClipFormat("DrawHost Item");
    COleItemDropTarget* target = host.helper->m_pDropTarget;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(COleDropTarget::FromWindow(host.view), target);
    QWidget widget;
    widget.resize(400, 200);
    platform::qt::DropWindow bound(&widget, host.view);

    const std::string descriptor = [] {
        std::string bytes;
        DraggedPicture().GetData(RegisterClipboardFormatA("Object Descriptor"), &bytes);
        return bytes;
    }();
    const std::string itemMime = FormatMime(CDorritViewHelper::m_cfItemPrivate);
    QMimeData words, item, picture, described;
    words.setText("words");
    SetMime(item, itemMime, "host item bytes");
    SetMime(picture, "image/bmp", FileBytes("magick_30x20.bmp"));
    SetMime(described, CDorritViewHelper::kObjectDescriptorFormat, descriptor);
    SetMime(described, FormatMime(CF_DIB), FileBytes("magick_30x20.dib"));

    // The target's own answers: nothing for data without the formats, even in the band
    // that scrolls the view; the view's answer and its scrolling for the rest.
    host.view->canScroll = true;
    struct Case {
        const char* name;
        const QMimeData* mime;
        DROPEFFECT enter, scroll;
    };
    const Case cases[] = {
        {"text", &words, DROPEFFECT_NONE, DROPEFFECT_NONE},
        {"the host's item without a descriptor", &item, DROPEFFECT_NONE, DROPEFFECT_SCROLL | DROPEFFECT_MOVE},
        {"a static picture", &picture, DROPEFFECT_MOVE, DROPEFFECT_SCROLL | DROPEFFECT_MOVE},
        {"a described object", &described, DROPEFFECT_MOVE, DROPEFFECT_SCROLL | DROPEFFECT_MOVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::qt::MimeDataReader reader(c.mime);
        const DataObject data = DataObject::OnClipboard(&reader);
        EXPECT_EQ(target->OnDragEnter(host.view, data, 0, POINT{100, 60}), c.enter);
        target->DragEnter(data, 0, POINT{200, 100}, RECT{0, 0, 400, 200}, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        EXPECT_EQ(target->OnDragScroll(host.view, 0, POINT{200, 195}), c.scroll);
        EXPECT_EQ(target->OnDragScroll(host.view, 0, POINT{200, 100}), DROPEFFECT_NONE);
        target->DragLeave();
        host.helper->OnDragLeave();
    }
    host.view->canScroll = false;

    // Dragged over the view's window: text and the bare item are refused there, a picture
    // and a described object come through to the helper, which drops them as new items.
    EXPECT_FALSE(qt_testing::DragEnter(widget, words, QPoint(60, 40), {}).first);
    EXPECT_FALSE(qt_testing::Drop(widget, words, QPoint(60, 40)).first);
    EXPECT_FALSE(qt_testing::DragEnter(widget, item, QPoint(60, 40), {}).first);
    EXPECT_EQ(host.helper->m_prevDropEffect, H::kDropNone);
    EXPECT_TRUE(host.Items().empty());

    EXPECT_EQ(qt_testing::DragEnter(widget, picture, QPoint(60, 40), Qt::ControlModifier), std::make_pair(true, Qt::CopyAction));
    EXPECT_EQ(host.helper->m_dragSize.cx, 30);  // the picture's own size
    EXPECT_EQ(host.helper->m_prevDropEffect, H::kDropCopy);
    EXPECT_TRUE(qt_testing::Drop(widget, picture, QPoint(60, 40)).first);
    ASSERT_EQ(host.Items().size(), 1u);
    EXPECT_NEAR(host.Items()[0]->Item()->GetPosition().x, 30.0, 1e-9);

    EXPECT_EQ(qt_testing::DragEnter(widget, described, QPoint(110, 65), {}), std::make_pair(true, Qt::MoveAction));
    EXPECT_EQ(host.helper->m_dragSize.cx, 96);  // the descriptor's extent
    EXPECT_TRUE(qt_testing::Drop(widget, described, QPoint(110, 65)).first);
    ASSERT_EQ(host.Items().size(), 2u);
    EXPECT_NEAR(host.Items()[1]->Item()->GetPosition().x, 50.0, 1e-9);
    EXPECT_EQ(host.helper->m_prevDropEffect, H::kDropNone);  // the feedback is gone

    // The helper's end withdraws the registration with its target.
    host.view->helper = nullptr;
    host.helper.reset();
    EXPECT_EQ(COleDropTarget::FromWindow(host.view), nullptr);
    EXPECT_FALSE(qt_testing::DragEnter(widget, picture, QPoint(60, 40), {}).first);
    EXPECT_EQ(host.Items().size(), 2u);
}

}  // namespace
