/*
 * Builds small trees of tags through the shared manager and checks them from both sides: the
 * entity tags that callers hold and the model objects behind GetQoSxfTag. Two helpers make loose
 * attributes and groups; a test adds them to a parent, reads counts, names and flags back, and
 * ends by handing the top tag to one of the manager's Delete calls. Adds return a negative number
 * when refused, copies and removals by id return how many items they touched, and removals by
 * index throw on a bad index.
 */
#include "cad/converters/entities/ent_sxf_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"

namespace {

CZuCvSxfAttrManager* Manager() {
    return GetZuCvSxfAttrManager();
}

// The name may be empty: the attribute can still be made, and the refusal comes later from
// AddAttr.
CZuCvSxfAttrTag* Attr(const char* name, const char* value) {
    CZuCvSxfAttrTag* attr = Manager()->CreateSxfAttrTag();
    attr->SetName(name);
    attr->SetType("STR");
    attr->SetValue(value);
    return attr;
}

CZuCvSxfAttrGroupTag* Group(const char* name) {
    CZuCvSxfAttrGroupTag* group = Manager()->CreateSxfAttrGroupTag();
    group->SetName(name);
    return group;
}

TEST(SxfTagEntities, TheManagerMakesThisLibrarysClasses) {
    const struct {
        CZuCvCustomSxfFigTag* tag;
        const CRuntimeClass* cls;
    } made[] = {
        {Manager()->CreateSxfAttrTag(), VT_RUNTIME_CLASS(CZuCvSxfAttrTagEnt)},
        {Manager()->CreateSxfAttrGroupTag(), VT_RUNTIME_CLASS(CZuCvSxfAttrGroupTagEnt)},
        {Manager()->CreateSxfAttributeSetTag(), VT_RUNTIME_CLASS(CZuCvSxfAttributeSetTagEnt)},
        {Manager()->CreateSxfAttrSetHeader(), VT_RUNTIME_CLASS(CZuCvSxfAttrSetHeaderEnt)},
        {Manager()->CreateSxfTargetTag(), VT_RUNTIME_CLASS(CZuCvSxfTargetTagEnt)},
        {Manager()->CreateSxfTargetSetTag(), VT_RUNTIME_CLASS(CZuCvSxfTargetSetTagEnt)},
        {Manager()->CreateSxfFigureTag(), VT_RUNTIME_CLASS(CZuCvSxfFigureTagEnt)},
        {Manager()->CreateSxfAttributeXMLTag(), VT_RUNTIME_CLASS(CZuCvSxfAttributeXMLTagEnt)},
    };
    // A null tag ends the test here, because the lines below dereference it.
    for (const auto& m : made) {
        ASSERT_NE(m.tag, nullptr) << m.cls->m_lpszClassName;
        EXPECT_TRUE(m.tag->IsKindOf(m.cls)) << m.cls->m_lpszClassName;
        EXPECT_NE(m.tag->GetQoSxfTag(), nullptr);
        // One delete call takes all eight kinds through their common base pointer.
        Manager()->DeleteSxfFigureTag(m.tag);
    }
}

TEST(SxfTagEntities, RefusedAddsKeepTheListsAligned) {
    CZuCvSxfAttributeSetTag* set = Manager()->CreateSxfAttributeSetTag();
    CZuCvSxfAttrGroupTag* outer = Group("外");
    CZuCvSxfAttrGroupTag* inner = Group("内");
    ASSERT_GE(outer->AddGroup(inner), 0);  // depth 2
    EXPECT_LT(inner->AddGroup(Group("深")), 0);  // a third level is refused
    EXPECT_EQ(inner->GetChildCount(), 0);
    int isGroup = -1;
    EXPECT_EQ(inner->GetChild(0, &isGroup), nullptr);
    // An attribute without a name is invalid to the model.
    EXPECT_LT(outer->AddAttr(Attr("", "x")), 0);
    // Only the inner group counts; the nameless attribute left no trace in the outer list.
    EXPECT_EQ(outer->GetChildCount(), 1);
    ASSERT_NE(outer->GetChild(0, &isGroup), nullptr);
    EXPECT_EQ(isGroup, 1);
    ASSERT_GE(set->AddGroup(outer), 0);
    EXPECT_EQ(set->GetChildCount(), 1);
    // The test sets no flag itself, so the adds must have raised it.
    EXPECT_EQ(set->IsUpdate(), 1);
    Manager()->DeleteSxfAttributeSetTag(set);
}

TEST(SxfTagEntities, TargetAttributesAcrossSubGroups) {
    CZuCvSxfAttributeSetTag* set = Manager()->CreateSxfAttributeSetTag();
    CZuCvSxfAttrGroupTag* g1 = Group("G1");
    ASSERT_GE(g1->AddAttr(Attr("ターゲット", "7")), 0);
    CZuCvSxfAttrGroupTag* g2 = Group("G2");
    ASSERT_GE(g2->AddAttr(Attr("ターゲット", "8")), 0);
    ASSERT_GE(g2->AddAttr(Attr("材質", "$$$")), 0);
    ASSERT_GE(set->AddGroup(g1), 0);
    ASSERT_GE(set->AddGroup(g2), 0);
    ASSERT_GE(set->AddAttr(Attr("高さ", "3")), 0);

    // The tree is now G1 {7}, G2 {8, 材質} and the loose 高さ, so three children at the top and four
    // attributes in total.
    EXPECT_EQ(set->HasTargetAttr(), 1);
    // A null id matches each target attribute, here 7 and 8, at whatever depth it sits.
    EXPECT_EQ(set->GetTargetAttrs(nullptr), 2);
    ASSERT_NE(set->FindTargetAttr("8"), nullptr);
    // Attributes are counted through the groups, 1 + 2 + 1; the groups themselves do not count.
    EXPECT_EQ(set->GetAttrCount(), 4);
    EXPECT_EQ(set->HasExtraCharAttr(), 1);
    // The new id exists elsewhere already: nothing is copied.
    EXPECT_EQ(set->CopyTargetAttr("7", "8"), 0);
    // The copy of 7 lands in the set itself and not beside its source in G1, so it takes index 3
    // behind the three children already there.
    ASSERT_EQ(set->CopyTargetAttr("7", "9"), 1);
    EXPECT_EQ(set->GetChildCount(), 4);  // at the end of the set
    int isGroup = -1;
    EXPECT_STREQ(set->GetChild(3, &isGroup)->GetValue(), "9");

    // By id: the emptied group stays.
    ASSERT_EQ(set->RemoveTargetAttr("7"), 1);
    // G1, G2, 高さ and the copy 9 are still there; G1 now has no children.
    EXPECT_EQ(set->GetChildCount(), 4);
    EXPECT_EQ(static_cast<CZuCvSxfAttrGroupTag*>(set->GetChild(0, &isGroup))->GetChildCount(), 0);
    // All of them: groups left empty go, one with other attributes stays.
    EXPECT_EQ(set->RemoveAllTargetAttrs(), 2);
    EXPECT_EQ(set->GetChildCount(), 2);
    EXPECT_STREQ(set->GetChild(0, &isGroup)->GetName(), "G2");
    EXPECT_EQ(set->GetTargetAttrs(nullptr), 0);
    auto* model = static_cast<CQoSxfAttributeSetTag*>(set->GetQoSxfTag());
    // Entity and model hold parallel child lists, and removal by index relies on both having the
    // same length and order.
    EXPECT_EQ(model->GetChildTagCount(0), set->GetChildCount());
    EXPECT_THROW(set->RemoveChildAt(5), std::out_of_range);
    // A child entity whose model child is gone: the other error, and nothing is deleted.
    CObArray& kids = model->GetChildren();
    // The pointer is kept so that the child can go back: the lists must match again before the set
    // is deleted.
    CObject* last = kids.GetAt(kids.GetSize() - 1);
    kids.RemoveAt(kids.GetSize() - 1);
    // Index 1 is valid for the entity's two children but not for the one child left in the model.
    EXPECT_THROW(set->RemoveChildAt(1), std::invalid_argument);
    kids.Add(last);
    EXPECT_EQ(set->GetChildCount(), 2);
    Manager()->DeleteSxfAttributeSetTag(set);
}

TEST(SxfTagEntities, UpdateFlagsRiseThroughGroups) {
    CZuCvSxfAttrGroupTag* outer = Group("外");
    CZuCvSxfAttrGroupTag* inner = Group("内");
    CZuCvSxfAttrTag* deep = Attr("幅", "1");
    ASSERT_GE(inner->AddAttr(deep), 0);
    ASSERT_GE(outer->AddGroup(inner), 0);
    outer->SetUpdate(0);
    // Cleared after the outer group, and the outer flag still reads 0, so clearing a flag raises
    // nothing above it.
    inner->SetUpdate(0);
    EXPECT_EQ(outer->IsUpdate(), 0);
    // The attribute sits two levels below, so the flag has to pass through the inner group to
    // reach the outer one.
    deep->SetUpdate(1);
    EXPECT_EQ(outer->IsUpdate(), 1);
    Manager()->DeleteSxfAttrGroupTag(outer);
}

TEST(SxfTagEntities, SetNamesFromItselfWithoutAHeaderReference) {
    CZuCvSxfAttributeSetTag* set = Manager()->CreateSxfAttributeSetTag();
    set->SetName("属性セット");
    set->SetVersion("1.0");
    set->SetDesignedBy("設計");
    // With a null argument the getters return what the set's own setters stored.
    EXPECT_STREQ(set->GetName(nullptr), "属性セット");
    EXPECT_STREQ(set->GetVersion(nullptr), "1.0");
    EXPECT_STREQ(set->GetDesignedBy(nullptr), "設計");
    Manager()->DeleteSxfAttributeSetTag(set);
}

// A figure whose first set was emptied before and whose second holds target "7" and,
// in the third, target "8" beside another attribute.
CZuCvSxfFigureTagEnt* FigureWithSets() {
    auto* figure = static_cast<CZuCvSxfFigureTagEnt*>(Manager()->CreateSxfFigureTag());
    const char* names[] = {"S1", "S2", "S3"};
    for (const char* name : names) {
        CZuCvSxfAttributeSetTag* set = Manager()->CreateSxfAttributeSetTag();
        // The name goes straight into the model; GetName on the entity later reads it from there.
        static_cast<CQoSxfAttributeSetTag*>(set->GetQoSxfTag())->SetAttributes(name, "1.0", "設計");
        EXPECT_GE(set->AddAttr(Attr("高さ", "3")), 0);
        EXPECT_GE(figure->AddAttributeSet(set), 0);
    }
    // S1 ends with no children. S2 loses 高さ and then gets target 7 as its sole child, while S3
    // keeps 高さ beside target 8 and 材質.
    figure->GetAttributeSet(0)->RemoveChildAt(0);
    figure->GetAttributeSet(1)->RemoveChildAt(0);
    EXPECT_GE(figure->GetAttributeSet(1)->AddAttr(Attr("ターゲット", "7")), 0);
    EXPECT_GE(figure->GetAttributeSet(2)->AddAttr(Attr("ターゲット", "8")), 0);
    EXPECT_GE(figure->GetAttributeSet(2)->AddAttr(Attr("材質", "$$$")), 0);
    return figure;
}

// Removing 7 empties S2, which goes, while S1 was empty beforehand and stays. Removing all targets
// also takes 8, but S3 still has two attributes. Removing the placeholder takes 材質 from S3 and
// empties no set.
TEST(SxfTagEntities, AFigureDropsOnlyTheSetsItsRemovalEmpties) {
    struct Case {
        const char* what;
        int (*remove)(CZuCvSxfFigureTagEnt*);
        int removed;
        std::vector<std::string> left;
    } cases[] = {
        {"by id", [](CZuCvSxfFigureTagEnt* f) { return f->RemoveTargetAttr("7", 0); }, 1, {"S1", "S3"}},
        {"all", [](CZuCvSxfFigureTagEnt* f) { return f->RemoveAllTargetAttrs(0); }, 2, {"S1", "S3"}},
        {"placeholders", [](CZuCvSxfFigureTagEnt* f) { return f->RemoveExtraCharAttrs(0); }, 1, {"S1", "S2", "S3"}},
    };
    // Each case needs a figure of its own because the removal changes it.
    for (const Case& c : cases) {
        CZuCvSxfFigureTagEnt* figure = FigureWithSets();
        EXPECT_EQ(c.remove(figure), c.removed) << c.what;
        std::vector<std::string> left;
        for (int i = 0; i < figure->GetAttributeSetCount(); ++i) left.emplace_back(figure->GetAttributeSet(i)->GetName(nullptr));
        EXPECT_EQ(left, c.left) << c.what;
        auto* model = static_cast<CQoSxfFigureTag*>(figure->GetQoSxfTag());
        EXPECT_EQ(model->GetAttrSets().GetSize(), figure->GetAttributeSetCount()) << c.what;
        Manager()->DeleteSxfFigureTag(figure);
    }
}

TEST(SxfTagEntities, TargetSetsCopyAndRemoveById) {
    CZuCvSxfTargetSetTag* set = Manager()->CreateSxfTargetSetTag();
    CZuCvSxfTargetTag* t = Manager()->CreateSxfTargetTag();
    t->SetId("5");
    t->SetMemo("橋");
    ASSERT_GE(set->AddTarget(t), 0);
    CZuCvSxfTargetTag* refused = Manager()->CreateSxfTargetTag();  // no id: invalid
    EXPECT_LT(set->AddTarget(refused), 0);
    EXPECT_EQ(set->GetTargetCount(), 1);
    // The new id equals the old one and so exists already: nothing is copied.
    EXPECT_EQ(set->CopyTarget("5", "5"), 0);
    ASSERT_EQ(set->CopyTarget("5", "6"), 1);
    ASSERT_EQ(set->GetTargetCount(), 2);
    EXPECT_STREQ(set->GetTarget(1)->GetMemo(), "橋");
    ASSERT_NE(set->FindTarget("6"), nullptr);
    ASSERT_EQ(set->RemoveTarget("5"), 1);
    EXPECT_EQ(set->GetTargetCount(), 1);
    // The copy moved from index 1 to 0 when the first target went.
    EXPECT_STREQ(set->GetTarget(0)->GetId(), "6");
    EXPECT_EQ(set->RemoveTarget("5"), 0);
    EXPECT_THROW(set->RemoveTargetAt(1), std::out_of_range);
    // The model's target gone behind the entity's back: the other error, nothing deleted.
    static_cast<CQoSxfTargetSetTag*>(set->GetQoSxfTag())->RemoveTargetTag(0);
    // The entity still counts one target, so index 0 passes the range test and fails on the
    // model's empty list.
    EXPECT_THROW(set->RemoveTargetAt(0), std::invalid_argument);
    set->SetName("T");
    EXPECT_STREQ(set->GetName(), "T");
    Manager()->DeleteSxfTargetSetTag(set);
}

}  // namespace
