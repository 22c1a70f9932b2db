/*
 * Checks adding, exact lookup, comparison and deletion on one list of three work types, with each
 * step building on the records left by the one before.
 */
#include "desktop/inspector/model/draw_kinds.h"

#include <gtest/gtest.h>

#include "platform/vcl/rtl/exceptions.h"

namespace {

TEST(DrawKinds, WorkTypesAndKinds) {
    TDrawKshList list;
    TDrawKshInfo* road = list.Add();
    road->WorkType = "001";
    TDrawKshInfo* undeclared = list.Add();  // drawings without a declared work type
    TDrawKshInfo* bridge = list.Add();
    bridge->WorkType = "102";

    EXPECT_EQ(list.FindByWorkType("001"), road);
    EXPECT_EQ(list.FindByWorkType(""), undeclared);
    EXPECT_EQ(list.FindByWorkType("1"), nullptr);  // exact: "1" is not "001"
    EXPECT_EQ(list.IndexOfWorkType("102"), 2);
    EXPECT_EQ(list.IndexOfWorkType("103"), -1);

    TDrawKindInfo* plan = road->Kinds.Add();
    plan->Code = "PL";
    plan->Summary = "平面図";
    EXPECT_EQ(plan->Owner, road);
    EXPECT_EQ(road->Kinds.FindByCode("PL"), plan);
    // Codes are compared with regard to case.
    EXPECT_EQ(road->Kinds.FindByCode("pl"), nullptr);
    EXPECT_EQ(bridge->Kinds.IndexOfCode("PL"), -1);

    // The same code and summary under another work type is another kind.
    TDrawKindInfo* other = bridge->Kinds.Add();
    other->Code = "PL";
    other->Summary = "平面図";
    EXPECT_FALSE(plan->IsEqual(*other));
    TDrawKindInfo* twin = road->Kinds.Add();
    twin->Code = "PL";
    twin->Summary = "平面図";
    EXPECT_TRUE(plan->IsEqual(*twin));
    // The twin differs from plan in this flag alone, which is enough to make them unequal.
    twin->IsAdditional = true;
    EXPECT_FALSE(plan->IsEqual(*twin));
    EXPECT_EQ(road->Kinds.FindByCode("PL"), plan);  // the first of that code

    // Destroys road together with its kinds, so plan and twin dangle from here on. The other
    // entries move down: undeclared from 1 to 0 and bridge from 2 to 1, which puts index 2 out of
    // range.
    list.Delete(0);
    EXPECT_EQ(list.GetItem(0), undeclared);
    EXPECT_THROW(list.GetItem(2), vcl::EListError);
}

}  // namespace
