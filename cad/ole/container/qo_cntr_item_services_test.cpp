// Object services of container items: the refusals, the forced capture of a picture and
// the store-and-reload of an item in place.
#include <gtest/gtest.h>

#include "cad/ole/container/qo_cntr_item.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/mfc/exceptions.h"

namespace {

using namespace platform::com;
using cntr_testing::Host;

TEST(ItemServices, StaticObjectsAreNotActivatedAndAForcedCaptureCachesTheMetafile) {
    Host host;
    cntr_testing::HostItem* client = host.NewItem();
    CQoCntrItem* item = client->Item();
    EXPECT_FALSE(item->DoVerb(0, host.view));
    EXPECT_EQ(item->GetIDispatch(), nullptr);
    // Without force the call returns before it touches the picture, so the metafile stays null and
    // the flag 0.
    EXPECT_FALSE(item->Excel2010GraphObject(false, nullptr));
    EXPECT_EQ(item->GetEnhMetafile(), nullptr);
    EXPECT_EQ(item->m_bImageCached, 0);
    // The forced call returns false as well, even when it captures. Success shows only in the
    // metafile and m_bImageCached, which are checked next.
    EXPECT_FALSE(item->Excel2010GraphObject(true, nullptr));
    ASSERT_NE(item->GetEnhMetafile(), nullptr);
    EXPECT_EQ(item->m_bImageCached, 1);
    EXPECT_EQ(item->GetImageBits(), cntr_testing::SmallEmf());
    DataObject none;
    // An item without a client item is refused before the data object is looked at.
    CQoCntrItem lone;
    EXPECT_FALSE(lone.Excel2010GraphObject(true, &none));
}

TEST(ItemServices, SaveAndReloadPutsTheSameItemBackInItsDocument) {
    Host host;
    cntr_testing::HostItem* client = host.NewItem(3000, 1500);
    // The presentation is 1,048,576 bytes against an archive buffer of 4096, so storing and
    // loading must go through the file many times over.
    client->SetPresentation(CF_DIB, std::vector<std::uint8_t>(1 << 20, 7));
    CQoCntrItem* item = client->Item();
    item->SetPosition(4, 5);
    EXPECT_EQ(item->SaveAndReload(), item);
    // Reloading removes the client from the document and adds it again; one entry shows it was
    // neither lost nor listed twice.
    ASSERT_EQ(host.Items().size(), 1u);
    EXPECT_EQ(host.Items()[0], client);
    EXPECT_EQ(client->GetPresentation().size(), 1u << 20);
    EXPECT_EQ(client->GetPictureBytes(), cntr_testing::SmallEmf());
    int cx = 0, cy = 0;
    ASSERT_TRUE(client->GetCachedExtent(&cx, &cy));
    EXPECT_EQ(cx, 3000);
    EXPECT_EQ(item->GetPosition().x, 4);
}

TEST(ItemServices, AReloadThatFailsLeavesTheItemInItsDocument) {
    Host host;
    cntr_testing::HostItem* other = host.NewItem();
    cntr_testing::HostItem* client = host.NewItem();
    // The failure strikes while the item is read back, after it has rejoined the document.
    client->failRead = true;
    EXPECT_THROW(client->Item()->SaveAndReload(), COleException);
    ASSERT_EQ(host.Items().size(), 2u);
    // Rejoining appends at the tail. The client was last before, so the order of the two is
    // unchanged.
    EXPECT_EQ(host.Items()[0], other);
    EXPECT_EQ(host.Items()[1], client);
    EXPECT_EQ(client->GetDocument(), host.doc);
}

}  // namespace
