// The parts library: entries and their values by index, the active entry, user data
// copies, and loading a part's figure file (a failed load answers 0).
#include "cad/converters/records/zucv_parts.h"

#include <cstring>
#include <type_traits>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

namespace {

// Copying would need a second owner for the figure and database, so the ban is checked at compile
// time.
static_assert(!std::is_copy_constructible_v<CZuCvPartsInfo> && !std::is_copy_assignable_v<CZuCvPartsInfo>);
static_assert(!std::is_copy_constructible_v<CZuCvPartsManager>);

TEST(ZuCvPartsManager, EntriesByIndex) {
    CZuCvFig drawing;
    CZuCvPartsManager parts;
    EXPECT_EQ(parts.GetPartsCount(), 0);
    EXPECT_EQ(parts.GetActiveIndex(), -1);
    EXPECT_EQ(parts.CreatePartsData(&drawing), 0);
    EXPECT_EQ(parts.CreatePartsData(&drawing), 1);
    ASSERT_NE(parts.GetPartsInfoPtr(1), nullptr);
    EXPECT_NE(parts.GetPartsInfoPtr(1)->GetPartsDtb(), nullptr);
    // The entry works on a figure of its own, not on the drawing passed in.
    EXPECT_NE(parts.GetPartsInfoPtr(1)->GetTargetFig(), &drawing);
    EXPECT_EQ(parts.GetPartsInfoPtr(2), nullptr);

    // These are the values of a fresh entry, and further down index 9 gives the same two for no
    // entry.
    EXPECT_EQ(parts.GetPartsPutMode(0), 1);
    EXPECT_EQ(parts.GetSheetNo(0), -1);
    EXPECT_EQ(parts.SetPartsName(1, "排水桝"), 1);
    EXPECT_STREQ(parts.GetPartsName(1), "排水桝");
    EXPECT_EQ(parts.GetPartsName(5), nullptr);
    EXPECT_EQ(parts.SetOrgPoint(-1, DPoint{1, 2}), 0);
    ASSERT_EQ(parts.SetRotePoint(0, DPoint{3, 4}), 1);
    DPoint p{};
    ASSERT_EQ(parts.GetRotePoint(0, &p), 1);
    EXPECT_EQ(p.y, 4);
    EXPECT_EQ(parts.GetSheetNo(9), -1);
    EXPECT_EQ(parts.GetPartsPutMode(9), 1);
    EXPECT_EQ(parts.GetAppID(9), 0u);

    EXPECT_EQ(parts.BeginCreateParts(1), 1);
    EXPECT_EQ(parts.GetActivePartsInfo(), parts.GetPartsInfoPtr(1));
    EXPECT_EQ(parts.EndCreateParts(), 1);
    // The first EndCreateParts reset the active index, so a second one has nothing to report.
    EXPECT_EQ(parts.EndCreateParts(), -1);

    const std::uint8_t block[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(parts.SetUserData(0, block, sizeof block), 1);
    std::uint32_t size = 0;
    const void* copy = parts.GetUserData(0, &size);
    // A different address with equal bytes proves that the block was copied and not merely
    // referenced.
    EXPECT_NE(copy, static_cast<const void*>(block));
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(copy, block, sizeof block), 0);

    EXPECT_EQ(parts.RemovePartsData(0), 1);
    EXPECT_EQ(parts.GetPartsCount(), 1);
    // The name was set on index 1; finding it at 0 shows the remaining entry moved down intact.
    EXPECT_STREQ(parts.GetPartsName(0), "排水桝");
    EXPECT_EQ(parts.RemoveAll(), 1);
    EXPECT_EQ(parts.GetPartsCount(), 0);
    EXPECT_EQ(GetZuCvPartsInfoManager(), GetZuCvPartsInfoManager());
}

// Walks the three outcomes of a load in turn on one entry: no such file, an unreadable file, and a
// good one.
TEST(ZuCvPartsManager, LoadingAPartFile) {
    platform::files::TestFolder folder("carrowby-parts");
    CZuCvFig drawing;
    CZuCvPartsManager parts;
    parts.CreatePartsData(&drawing);
    CQoWorkDtb* before = parts.GetPartsInfoPtr(0)->GetPartsDtb();
    // A missing file changes nothing.
    EXPECT_EQ(parts.LoadFromFile(0, (folder.path() + "/none.qvx").c_str()), 0);
    // The path is tested before the work database is closed, so even the object's address is
    // unchanged.
    EXPECT_EQ(parts.GetPartsInfoPtr(0)->GetPartsDtb(), before);
    // A file that does not load answers 0, and the work database is open again.
    const std::string broken = folder.path() + "/broken.qvx";
    records_testing::WriteFile(broken, "not a figure file");
    EXPECT_EQ(parts.LoadFromFile(0, broken.c_str()), 0);
    ASSERT_NE(parts.GetPartsInfoPtr(0)->GetPartsDtb(), nullptr);
    // A database number of 0 or more shows that the new work database is really open, beyond the
    // object existing.
    EXPECT_GE(parts.GetPartsInfoPtr(0)->GetPartsDtb()->GetDtbNo(), 0);
    // Index 3 has no entry, so the answer is 0 before the path matters.
    EXPECT_EQ(parts.LoadFromFile(3, broken.c_str()), 0);

    // A figure file of the kernel's own loads.
    const std::string good = folder.path() + "/part.qvx";
    {
        // The inner scope ends the saving figure before its file is loaded.
        CZuCvFig part;
        ASSERT_EQ(part.Save(good.c_str(), 0, nullptr), 1);
    }
    EXPECT_EQ(parts.LoadFromFile(0, good.c_str()), 1);
}

}  // namespace
