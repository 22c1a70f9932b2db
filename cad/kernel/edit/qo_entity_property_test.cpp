/*
 * Tests the property sheet twice: as the bare base, where operations fail and outputs stay
 * untouched, and through a small sheet backed by maps, which shows that the base's helpers reach
 * the overridden operations.
 */
#include "cad/kernel/edit/qo_entity_property.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A sheet that keeps status words and int and double values per item.
class CTestSheet : public CQoEntityProperty {
public:
    int SetStatus(int id, unsigned int status) override {
        status_[id] = status;
        return 1;
    }
    int GetStatus(int id, unsigned int* out) const override {
        // Uses find so that an unknown id is reported as 0, which is what makes the helpers fail
        // for it.
        const auto it = status_.find(id);
        if (it == status_.end()) return 0;
        *out = it->second;
        return 1;
    }
    int SetValue(int id, int value) override {
        ints_[id] = value;
        return 1;
    }
    int GetValue(int id, int* out) const override {
        const auto it = ints_.find(id);
        if (it == ints_.end()) return 0;
        *out = it->second;
        return 1;
    }
    int SetValue(int id, double value) override {
        doubles_[id] = value;
        return 1;
    }
    int GetValue(int id, double* out) const override {
        const auto it = doubles_.find(id);
        if (it == doubles_.end()) return 0;
        *out = it->second;
        return 1;
    }
    using CQoEntityProperty::GetValue;
    using CQoEntityProperty::SetValue;

    // Public, so that tests can preset and inspect the stored words without going through the
    // setters.
    std::map<int, unsigned> status_;
    std::map<int, int> ints_;
    std::map<int, double> doubles_;
};

}  // namespace

TEST(EntityProperty, BaseAnswersNothingAndStoresNothing) {
    CQoEntityProperty base;
    EXPECT_EQ(base.GetOperationMode(), 2);
    EXPECT_EQ(base.GetErrorID(), -1);
    EXPECT_EQ(base.GetDrawItemStruct(), nullptr);
    EXPECT_EQ(base.SetHide(5, 1), 0);
    EXPECT_EQ(base.GetHide(5), 0);
    // Starts from a nonzero value, so that a failed read that wrote 0 would be noticed.
    char c = 7;
    EXPECT_EQ(base.GetValue(5, &c), 0);
    EXPECT_EQ(c, 7);
    float f = 2.5f;
    EXPECT_EQ(base.GetValue(5, &f), 0);
    EXPECT_EQ(f, 2.5f);
}

TEST(EntityProperty, StatusBitsReadAndChangeThroughTheSheet) {
    CTestSheet sheet;
    // 0x9 is kCheck (0x8) plus kHide (0x1).
    sheet.status_[1] = 0x9;
    EXPECT_EQ(sheet.GetCheck(1), 1);
    EXPECT_EQ(sheet.GetHide(1), 1);
    EXPECT_EQ(sheet.GetDisable(1), 0);
    EXPECT_EQ(sheet.GetReadOnly(1), 0);

    EXPECT_EQ(sheet.SetDisable(1, 1), 1);
    EXPECT_EQ(sheet.SetHide(1, 0), 1);
    // 0x9 with 0x2 added is 0xB, and with 0x1 cleared it is 0xA, so the check bit 0x8 came through
    // both changes.
    EXPECT_EQ(sheet.status_[1], 0xAu);
    // The 5 shows that a nonzero argument means on and is not itself stored: 0xA gains 0x4 and
    // becomes 0xE.
    EXPECT_EQ(sheet.SetReadOnly(1, 5), 1);
    EXPECT_EQ(sheet.status_[1], 0xEu);
    // An item without a status is left alone.
    EXPECT_EQ(sheet.SetCheck(2, 1), 0);
    // Asked with count, because indexing the map would create the very item that must be absent.
    EXPECT_EQ(sheet.status_.count(2), 0u);
}

TEST(EntityProperty, NarrowValuesAreCutFromTheWideOnes) {
    CTestSheet sheet;
    sheet.SetValue(3, 0x1234);
    sheet.SetValue(4, static_cast<int>(0x89ABCDEF));
    sheet.SetValue(5, 1.25);
    char c = 0;
    short s = 0;
    float f = 0;
    // The char overload is visible on this sheet thanks to its using declarations; its own
    // GetValue overrides would otherwise hide it.
    EXPECT_EQ(sheet.GetValue(3, &c), 1);
    EXPECT_EQ(static_cast<unsigned char>(c), 0x34);
    EXPECT_EQ(sheet.GetValue(4, &s), 1);
    EXPECT_EQ(static_cast<unsigned short>(s), 0xCDEF);
    EXPECT_EQ(sheet.GetValue(5, &f), 1);
    // 1.25 is exact in binary, so float and double agree and an exact comparison holds.
    EXPECT_EQ(f, 1.25f);
    EXPECT_EQ(sheet.GetValue(9, &f), 0);
}

TEST(EntityProperty, CopyKeepsModeErrorAndDrawItem) {
    CTestSheet sheet;
    sheet.SetErrorID(12);
    // Copies just the base part of the sheet: mode, error id and draw item come along, while the
    // maps of the derived class stay behind.
    CQoEntityProperty copy(sheet);
    EXPECT_EQ(copy.GetErrorID(), 12);
    EXPECT_EQ(copy.GetOperationMode(), 2);
    CQoEntityProperty assigned;
    assigned = sheet;
    EXPECT_EQ(assigned.GetErrorID(), 12);
}
