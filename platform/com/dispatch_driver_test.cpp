// The dispatch driver: members reached by name, arguments in their natural order, a
// property put, and the references that copies, detaching and destruction take and give.
#include "platform/com/dispatch_driver.h"

#include <gtest/gtest.h>

#include "platform/com/dispatch_object.h"

namespace platform::com {
namespace {

constexpr IID kCounterIid = MakeGuid("6f6e6d6c-6b6a-6968-6766-656463626160");

class Counter : public DispatchObject {
public:
    std::int32_t GetCount() { return count_; }
    void SetCount(std::int32_t count) { count_ = count; }
    // Not commutative, so the order of the arguments shows.
    double Step(std::int32_t times, double by) { return count_ = static_cast<std::int32_t>(count_ * times - by); }
    const DispatchTable& GetDispatchTable() const override;

private:
    std::int32_t count_ = 1;
};
const DispatchMember kCounterMembers[] = {
    DispProperty<&Counter::GetCount, &Counter::SetCount>("Count"),
    DispMethod<&Counter::Step>("Step", "times,by"),
};
const DispatchTable kCounterTable{kCounterMembers, std::size(kCounterMembers), &kCounterIid};
const DispatchTable& Counter::GetDispatchTable() const { return kCounterTable; }

TEST(COleDispatchDriver, MembersByNameAndArgumentsInOrder) {
    auto* counter = new Counter;
    COleDispatchDriver driver(counter);
    EXPECT_EQ(driver.GetIdOfName("count"), 1);  // names match without regard to case
    EXPECT_EQ(driver.GetIdOfName("Missing"), 0);
    driver.SetProperty(driver.GetIdOfName("Count"), I4Variant(5));
    VARIANT v = driver.GetProperty(1);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 5);
    v = driver.InvokeHelper(driver.GetIdOfName("Step"), DISPATCH_METHOD, {I4Variant(3), R8Variant(2)});
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_EQ(v.dblVal, 13);  // 5 * 3 - 2
    // An unknown identifier and a failing call answer VT_EMPTY.
    EXPECT_EQ(driver.GetProperty(0).vt, VT_EMPTY);
    EXPECT_EQ(driver.InvokeHelper(2, DISPATCH_METHOD, {R8Variant(1)}).vt, VT_EMPTY);
}

TEST(COleDispatchDriver, CopiesShareTheObjectWithTheirOwnReference) {
    auto* counter = new Counter;
    counter->AddRef();  // the test's own, to watch the count
    {
        COleDispatchDriver driver(counter);
        EXPECT_EQ(counter->ReferenceCount(), 2u);
        COleDispatchDriver copy = driver;
        EXPECT_EQ(copy.m_lpDispatch, counter);
        EXPECT_EQ(counter->ReferenceCount(), 3u);
        COleDispatchDriver other;
        other = copy;
        other = other;
        EXPECT_EQ(counter->ReferenceCount(), 4u);
        other.ReleaseDispatch();
        EXPECT_EQ(other.m_lpDispatch, nullptr);
        EXPECT_EQ(counter->ReferenceCount(), 3u);
        IDispatch* taken = copy.DetachDispatch();  // given up without a release
        EXPECT_EQ(counter->ReferenceCount(), 3u);
        taken->Release();
        // Without automatic release the driver leaves the reference alone.
        COleDispatchDriver borrowed(counter, false);
    }
    EXPECT_EQ(counter->ReferenceCount(), 1u);
    counter->Release();

    COleDispatchDriver empty;
    EXPECT_EQ(empty.GetIdOfName("Count"), 0);
    EXPECT_EQ(empty.GetProperty(1).vt, VT_EMPTY);
}

}  // namespace
}  // namespace platform::com
