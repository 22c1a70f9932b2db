#include "desktop/inspector/model/reading/disk_image.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/test_folder.h"

namespace {

// The disk-image window may have shown a medium as unread before the user reads it
// (TInspectData::ReRead): reading it then must give that node its folder and mark it
// found, or its files find no place in the image and the node keeps saying it is unread.
TEST(DiskImageReader, AMediumShownAsUnreadTakesItsFolderWhenRead) {
    platform::files::TestFolder medium("disk_image_medium");
    const std::string root = medium.path() + "/";

    TDiskImageController image;
    image.Root->AddMedia(1);
    TDeliveredMediaFolder* shown = image.Root->AddMedia(2);  // as Make adds a missing medium
    const std::string unread = shown->GetDisplayName();

    TDiskImageReader(image).Read(2, root);

    ASSERT_EQ(image.Root->FindMedia(2), shown);  // no second node for the number
    EXPECT_EQ(shown->GetPathWithBackslash(), root);
    EXPECT_TRUE(shown->GetExists());
    EXPECT_EQ(shown->GetDisplayName(), "Disk 2");
    EXPECT_NE(shown->GetDisplayName(), unread);
    // The medium not read keeps its note.
    EXPECT_FALSE(image.Root->FindMedia(1)->GetExists());
    EXPECT_TRUE(image.Root->FindMedia(1)->GetFileName().empty());
}

}  // namespace
