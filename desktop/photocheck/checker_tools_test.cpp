/*
 * Tests the identifiers, the owning list, the version texts and the icon helper. The identifier
 * tests use both the process-wide last value and one of their own, so exact digits can be checked
 * whatever was handed out before. A list subclass records the indexes passed to its hooks, which
 * shows when items are made and in what order they are freed.
 */
#include "desktop/photocheck/checker_tools.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include "desktop/common/files/file_tools.h"
#include "platform/win/process/process.h"

namespace {

TEST(UniqueId, StrictlyIncreasingWithinOneMillisecond) {
    const vcl::TDateTime now = vcl::Now();
    const std::string a = UniqueIdAt(now);
    const std::string b = UniqueIdAt(now);
    // The clock may still show the same millisecond, or one already passed by b; the identifier
    // must rise all the same.
    const std::string c = NewUniqueId();
    EXPECT_EQ(a.size(), 8u);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // b is a + 1 in base 36.
    const auto value = [](const std::string& id) { return std::stoll(id, nullptr, 36); };
    EXPECT_EQ(value(b), value(a) + 1);
}

TEST(UniqueId, DigitsOfTheMillisecondCount) {
    std::int64_t last = -1;
    // 36 is 1 * 36 + 0, hence the digits "10" after six zeros.
    EXPECT_EQ(UniqueIdAt(36.0 / 86400000.0, last), "00000010");
    EXPECT_EQ(last, 36);
    EXPECT_EQ(UniqueIdAt(0, last), "00000011");  // not above the last: last + 1
    // Only the lowest 8 digits stay: 36^8 + 35 gives "0000000Z".
    last = -1;
    // 2821109907456 is 36^8, whose only digit is the ninth and is dropped; the remaining 35 is the
    // digit Z.
    const double big = (2821109907456.0 + 35.0) / 86400000.0;
    EXPECT_EQ(UniqueIdAt(big, last), "0000000Z");
    EXPECT_EQ(LoadUniqueId().size(), 8u);
    // The load identifier was taken from the same process-wide value earlier, so a new one must
    // lie above it.
    EXPECT_LT(LoadUniqueId(), NewUniqueId());
}

class CountingList : public TObjList {
public:
    vcl::TObject* CreateItem(int Index) override {
        created.push_back(Index);
        return new vcl::TObject;
    }
    void FreeItem(int Index, vcl::TObject* Item) override {
        freed.push_back(Index);
        // The base still has to delete the object; the override only adds the record.
        TObjList::FreeItem(Index, Item);
    }
    std::vector<int> created, freed;
};

TEST(ObjList, GrowsOnAccessAndCreatesOnRequest) {
    CountingList list;
    // Merely reading slot 5 extends the empty list to six slots.
    EXPECT_EQ(list.Object(5), nullptr);
    EXPECT_EQ(list.GetCount(), 6);
    vcl::TObject* item = list.ItemOrCreate(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(list.ItemOrCreate(2), item);
    EXPECT_EQ(list.created, std::vector<int>{2});
    list.ItemOrCreate(7);
    EXPECT_EQ(list.GetCount(), 8);
    list.Clear();
    // Only slots 2 and 7 hold objects, yet all eight are passed to FreeItem, last to first.
    EXPECT_EQ(list.freed, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(list.GetCount(), 0);
    TObjList plain;
    EXPECT_EQ(plain.ItemOrCreate(0), nullptr);
    plain.AutoGrow = false;
    // The call above left one slot, so index 3 is past the count and, without growth, raises.
    EXPECT_THROW(plain.Items(3), vcl::EListError);
}

TEST(CheckerTools, VersionTextOfTheHostProgramWithoutFenWin2) {
    // The fallback to the host program can only be seen when FenWin2.exe is absent, so the test
    // stops here if it is present.
    ASSERT_FALSE(FileExistsEx(GetExeDir() + "FenWin2.exe"));
    EXPECT_EQ(ProductVersionProgram(), platform::win::process::ExecutablePath());
    EXPECT_EQ(ProductVersion(), GetVersionInfoString(ProductVersionProgram(), "ProductVersion"));
    EXPECT_EQ(ProductVersionText(), "Version " + ProductVersion());
}

TEST(CheckerTools, SystemIconsOfTheFourKinds) {
    // 128 + 2 checks the modulo: it must load an icon just as 2 does.
    for (int kind : {0, 1, 2, 3, 128 + 2}) {
        QPixmap picture;
        AssignSystemIcon(kind, &picture);
        EXPECT_FALSE(picture.isNull()) << kind;
    }
    QPixmap none;
    AssignSystemIcon(4, &none);
    EXPECT_TRUE(none.isNull());
    // Passes if the call simply returns without touching the null picture.
    AssignSystemIcon(1, nullptr);
}

}  // namespace
