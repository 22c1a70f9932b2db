/*
 * Checks two IEnumVARIANT enumerators, one over an array of integers and one over a live list of
 * objects. The array test goes through Over, which builds the VARIANTs, and Next, which turns one
 * fetch into a comparable pair of result and values. The list test calls the interface directly
 * because it also watches reference counts and the OLE object count. In both, each expected value
 * depends on the position the calls before it left behind, so the order of the lines matters.
 */
#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_testing.h"
#include "cad/ole/automation/enum_variant.h"
#include "cad/ole/automation/ocx_application.h"
#include "platform/mfc/ole_lock.h"

using namespace platform::com;

namespace {

// An enumerator over the integers given.
CEnumVariant* Over(std::initializer_list<std::int32_t> values) {
    auto* contents = new VARIANT[values.size()];
    std::size_t i = 0;
    for (std::int32_t v : values) contents[i++] = aut_testing::I4(v);
    return new CEnumVariant(contents, static_cast<std::int32_t>(values.size()), 0);
}

struct Fetched {
    HRESULT hr;
    std::vector<std::int32_t> values;
    friend bool operator==(const Fetched&, const Fetched&) = default;
};

Fetched Next(IEnumVARIANT* e, ULONG count) {
    // One spare element keeps data() pointing at real storage when count is 0.
    std::vector<VARIANT> out(count + 1);
    // A count that no call here asks for, so a Next that leaves it unset can't pass for an empty
    // fetch.
    ULONG fetched = 99;
    Fetched result{e->Next(count, out.data(), &fetched), {}};
    for (ULONG i = 0; i < fetched; ++i) {
        // An element of another type shows up as -1, a value that no test puts in.
        result.values.push_back(out[i].vt == VT_I4 ? out[i].lVal : -1);
        VariantClear(&out[i]);
    }
    return result;
}

}  // namespace

TEST(ArrayEnumerator, NextSkipResetAndClone) {
    CEnumVariant* e = Over({10, 20, 30});
    EXPECT_EQ(Next(e, 2), (Fetched{S_OK, {10, 20}}));
    EXPECT_EQ(Next(e, 2), (Fetched{S_FALSE, {30}}));
    EXPECT_EQ(Next(e, 2), (Fetched{S_FALSE, {}}));
    EXPECT_EQ(Next(e, 0), (Fetched{S_OK, {}}));
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(Next(e, 1), (Fetched{S_OK, {10}}));
    // The position is 1 after the fetch of 10; skipping 5 runs out after two elements and stops at
    // the end, 3.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(e->GetCurrent(), 3);
    e->Reset();
    EXPECT_EQ(e->Skip(1), S_OK);

    // A clone starts where its source stands and walks on its own, also after the
    // source's last reference has gone.
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(Next(e, 1), (Fetched{S_OK, {20}}));
    e->Release();
    EXPECT_EQ(Next(clone, 3), (Fetched{S_FALSE, {20, 30}}));
    clone->Reset();
    EXPECT_EQ(Next(clone, 1), (Fetched{S_OK, {10}}));
    clone->Release();

    CEnumVariant* empty = new CEnumVariant;
    EXPECT_EQ(Next(empty, 1), (Fetched{S_FALSE, {}}));
    EXPECT_EQ(Next(empty, 1), (Fetched{S_FALSE, {}}));
    empty->Release();
}

TEST(ListEnumerator, HandsOutTheObjectsOfALiveList) {
    AfxOleSetObjectCount(0);
    std::vector<COcxApplication*> objects;
    CObList list;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(new COcxApplication);
        list.AddTail(objects.back());
    }
    auto* e = new CEnumVariantList(&list);
    EXPECT_EQ(AfxOleGetObjectCount(), 1);  // the enumerator keeps the host
    VARIANT out[4];
    ULONG fetched = 0;
    ASSERT_EQ(e->Next(3, out, &fetched), S_OK);
    ASSERT_EQ(fetched, 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].vt, VT_DISPATCH);
        EXPECT_EQ(out[i].pdispVal, objects[i]->GetIDispatch());
        // One reference came with new, the other with the fetch; VariantClear gives the second
        // back.
        EXPECT_EQ(objects[i]->ReferenceCount(), 2u);  // the caller's own reference
        VariantClear(&out[i]);
    }
    EXPECT_EQ(e->GetIndex(), 3);
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    // The clone was taken at 3 and stays there while the source moves on to 4.
    EXPECT_EQ(e->Skip(2), S_FALSE);
    EXPECT_EQ(e->GetIndex(), 4);
    EXPECT_EQ(e->Next(1, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // At its end the list enumerator answers S_FALSE even for a request of zero, where the array
    // enumerator answers S_OK.
    EXPECT_EQ(e->Next(0, out, &fetched), S_FALSE);
    ASSERT_EQ(clone->Next(2, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(out[0].pdispVal, objects[3]->GetIDispatch());
    VariantClear(&out[0]);
    e->Reset();
    EXPECT_EQ(e->GetIndex(), 0);
    clone->Release();
    e->Release();
    EXPECT_EQ(AfxOleGetObjectCount(), 0);
    // The list holds bare pointers, so the objects must outlive both enumerators.
    for (COcxApplication* o : objects) o->Release();
}
