/*
 * Builds small attribute trees in memory and checks the rules of the tag classes: which names and
 * states are accepted, who owns an object after an add, how ids are found and replaced, and when
 * two tags count as equal. The helpers return tags made with new, and a container that accepts one
 * takes it over, so the tests do not delete it. Objects meant to be refused are on the stack or
 * deleted by hand. A tag gets its root when its figure is added to one, and comparing by id works
 * through that link.
 */
#include "cad/converters/sxf/attr/sxf_attr_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/exceptions.h"

namespace {

CQoSxfAttrTag* Attr(const char* name, const char* value = "", const char* type = "", const char* unit = "") {
    auto* a = new CQoSxfAttrTag;
    a->SetAttributes(name, type, unit);
    a->SetValue(value);
    return a;
}

CQoSxfAttributeSetTag* Set(const char* name, std::initializer_list<CQoSxfAttrTag*> attrs = {}) {
    auto* s = new CQoSxfAttributeSetTag;
    s->SetAttributes(name, "1.0", "設計");
    // EXPECT_GE is used because ASSERT_GE compiles only in functions returning void; a refused
    // attribute would be left without an owner.
    for (CQoSxfAttrTag* a : attrs) EXPECT_GE(s->Add(a), 0);
    return s;
}

CQoSxfTargetSetTag* Targets(std::initializer_list<const char*> ids) {
    auto* s = new CQoSxfTargetSetTag;
    s->SetAttributes("T", "1", "D");
    for (const char* id : ids) {
        auto* t = new CQoSxfTargetTag;
        t->SetAttributes(id, "");
        EXPECT_GE(s->Add(t), 0);
    }
    return s;
}

CQoSxfFigureTag* Figure(const char* id, const char* name = "F") {
    auto* f = new CQoSxfFigureTag;
    f->SetAttributes(id, name);
    return f;
}

TEST(SxfAttrTags, SetAttributeTakesOnlyTheTableNames) {
    CQoSxfAttrTag attr;
    CQoSxfAttrSetHeader header;
    CQoSxfAttributeSetTag set;
    // The calls run in list order while the array is initialised, before the loop looks at a
    // result. The refused "Name" comes after "name", so it would overwrite "A" if case were
    // ignored.
    struct Case {
        const char* what;
        int got, want;
    } cases[] = {
        {"attr name", attr.SetAttribute("name", "A"), 1},
        {"attr unit", attr.SetAttribute("unit", "m"), 1},
        {"capital letter", attr.SetAttribute("Name", "B"), 0},
        {"null value", attr.SetAttribute("type", nullptr), 0},
        {"attr value is no attribute", attr.SetAttribute("value", "1"), 0},
        {"id on a set", set.SetAttribute("id", "7"), 1},
        {"id on a header", header.SetAttribute("id", "7"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_STREQ(attr.GetName(), "A");
    EXPECT_STREQ(set.GetID(), "7");

    // Table order; with all false only the non-empty ones.
    CStringArray names, values;
    EXPECT_EQ(attr.GetAttributes(&names, &values, 0), 1);
    // The type stayed empty because its null value was refused, so two of the three names remain.
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_STREQ(names[0], "name");
    EXPECT_STREQ(names[1], "unit");
    names.RemoveAll();
    EXPECT_EQ(attr.GetAttributes(&names, nullptr, 1), 1);
    EXPECT_EQ(names.GetSize(), 3);
    // Only "id" reaches a set of a 3.1 root.
    CQoSxfAttributeXMLTag root;
    root.SetAttribute("version", "3.1");
    set.SetAttributes("S", "1", "D");
    set.SetRootTag(&root);
    names.RemoveAll();
    EXPECT_EQ(set.GetAttributes(&names, nullptr, 1), 1);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names[0], "id");
}

TEST(SxfAttrTags, Validity) {
    // An id alone is enough, since it can refer to a header. Once a name is given, the missing
    // version makes the set invalid even with an id.
    CQoSxfAttributeSetTag idOnly;
    idOnly.SetAttribute("id", "3");
    CQoSxfAttributeSetTag nameAndId;
    nameAndId.SetAttribute("name", "N");
    nameAndId.SetAttribute("id", "3");
    CQoSxfAttrTag marked;
    marked.SetMark(1);
    CQoSxfFigureTag noId;
    CQoSxfFigureTag kindOne;
    kindOne.SetKind(kSxfFigureATRU);
    struct Case {
        const char* what;
        int got, want;
    } cases[] = {
        {"set with only an id", idOnly.IsValid(), 1},
        {"set with a name but no version", nameAndId.IsValid(), 0},
        {"attribute with a mark and no name", marked.IsValid(), 1},
        {"kind 0 without id", noId.IsValid(), 0},
        {"kind 1 with an empty id", kindOne.IsValid(), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(SxfAttrTags, AddsRefuseAndKeepOwnership) {
    CQoSxfAttributeXMLTag root;
    // Kind 1 figures with an empty id share the index key: the second is refused.
    auto* a = new CQoSxfFigureTag;
    a->SetKind(kSxfFigureATRU);
    auto* b = new CQoSxfFigureTag;
    b->SetKind(kSxfFigureATRU);
    // The results tell the cases apart: an index from 0 on for an accepted object, -2 for a key
    // already taken, -1 for null or an invalid tag.
    EXPECT_EQ(root.Add(a), 0);
    EXPECT_EQ(root.Add(b), -2);
    // On the stack because a refused object is not taken over; a root that accepted it would later
    // delete memory that new never gave.
    CQoSxfFigureTag invalid;
    EXPECT_EQ(root.Add(&invalid), -1);
    EXPECT_EQ(root.Add(nullptr), -1);
    delete b;  // refused objects stay the caller's

    // A group of depth 2 refuses groups; a group added to a set keeps its depth.
    CQoSxfAttrGroupTag top;
    top.SetAttributes("g1");
    auto* second = new CQoSxfAttrGroupTag;
    second->SetAttributes("g2");
    EXPECT_EQ(top.Add(second), 0);
    EXPECT_EQ(second->GetDepth(), 2);
    CQoSxfAttrGroupTag third;
    third.SetAttributes("g3");
    EXPECT_EQ(second->Add(&third), -1);
    CQoSxfAttributeSetTag set;
    set.SetAttributes("S", "1", "D");
    auto* kept = new CQoSxfAttrGroupTag;
    kept->SetAttributes("k");
    kept->SetDepth(2);
    EXPECT_EQ(set.Add(kept), 0);
    EXPECT_EQ(kept->GetDepth(), 2);
    // The cast picks the overload, as a bare nullptr would fit both the attribute and the group
    // pointer.
    EXPECT_EQ(set.Add(static_cast<CQoSxfAttrTag*>(nullptr)), -1);
    // Root links reach everything below a figure once it is added.
    auto* fig = Figure("9");
    // The set and its attribute hang below the figure before it has a root, so adding the figure
    // has to pass the link down through both levels.
    fig->Add(Set("S", {Attr("x", "1")}));
    ASSERT_GE(root.Add(fig), 0);
    EXPECT_EQ(fig->GetAttrSetTag(0)->GetRootTag(), &root);
    int isGroup = -1;
    auto* child = static_cast<CQoSxfAttrTag*>(fig->GetAttrSetTag(0)->GetChildTag(0, &isGroup));
    EXPECT_EQ(isGroup, 0);
    EXPECT_EQ(child->GetRootTag(), &root);
    EXPECT_THROW(fig->GetAttrSetTag(0)->GetChildTag(5, nullptr), CInvalidArgException);
    EXPECT_EQ(fig->GetAttrSetTag(5), nullptr);
}

TEST(SxfAttrTags, NewIdsAndReplacedIds) {
    // The expected ids are neither the lowest free number (3 and 2) nor the highest plus one (5
    // and 6). Both fit the figure count plus one, moved past ids in use: three figures start at 4,
    // which is taken, so 5; two figures start at 3, which is free.
    for (auto [ids, want] : {std::pair{std::vector<const char*>{"1", "2", "4"}, "5"},
                             std::pair{std::vector<const char*>{"1", "5"}, "3"}}) {
        CQoSxfAttributeXMLTag root;
        for (const char* id : ids) ASSERT_GE(root.Add(Figure(id)), 0);
        EXPECT_STREQ(root.CreateNewID(), want);
    }
    CQoSxfAttributeXMLTag root;
    root.Add(Figure("1"));
    auto* aiming = Figure("2");
    aiming->Add(Targets({"1", "3"}));
    aiming->Add(Targets({"1", "1"}));
    root.Add(aiming);
    EXPECT_EQ(root.ReplaceID("", "x"), -1);
    EXPECT_EQ(root.ReplaceID("8", "x"), 0);
    EXPECT_EQ(root.ReplaceID("1", "10"), 4);  // one figure and three targets
    EXPECT_NE(root.Find("10"), nullptr);
    EXPECT_EQ(root.Find("1"), nullptr);
    CStringArray ids;
    ids.Add("3");
    EXPECT_EQ(aiming->GetTargetID(&ids), 2);  // "3" was there, "10" once
    EXPECT_STREQ(ids[1], "10");
    EXPECT_EQ(aiming->GetTargetID(nullptr), -1);
    CObArray found;
    EXPECT_EQ(root.FindTargetFigureTag("10", &found), 1);
    EXPECT_EQ(found.GetAt(0), aiming);
    // At most one target per target set per call.
    EXPECT_EQ(root.RemoveTargetTag("10"), 2);
    EXPECT_EQ(root.RemoveTargetTag("10"), 1);
    EXPECT_EQ(root.RemoveTargetTag("10"), 0);
    EXPECT_EQ(root.RemoveTargetTag(""), -1);
    root.Remove("2");
    EXPECT_EQ(root.GetFigureTagCount(), 1);
}

TEST(SxfAttrTags, FindAndRemoveAttributes) {
    auto* group = new CQoSxfAttrGroupTag;
    group->SetAttributes("g");
    group->Add(Attr("x", "in group"));
    CQoSxfFigureTag fig;
    fig.SetAttributes("1", "F");
    auto* first = Set("A", {Attr("y")});
    first->Add(group);
    fig.Add(first);
    fig.Add(Set("B", {Attr("x", "in B")}));
    // Without a set name the sets are searched in order and groups are entered, so the grouped x
    // of set A is met before the one in B.
    EXPECT_STREQ(fig.FindAttrTag("x", nullptr)->GetValue(), "in group");
    EXPECT_STREQ(fig.FindAttrTag("x", "B")->GetValue(), "in B");
    EXPECT_EQ(fig.FindAttrTag("y", "B"), nullptr);
    EXPECT_EQ(first->GetChildTagCount(1), 3);
    // The emptied group goes; set A keeps "y", set B is emptied and goes.
    EXPECT_EQ(fig.RemoveAttrTag("x", nullptr), 1);
    EXPECT_EQ(fig.GetAttrSetTagCount(), 1);
    EXPECT_EQ(first->GetChildTagCount(1), 1);
    EXPECT_EQ(fig.RemoveAttrTag("x", nullptr), 0);
    // Kinds 1 and 2 hold their attribute themselves; removing it clears the tag.
    CQoSxfFigureTag one;
    one.SetKind(kSxfFigureATRU);
    one.SetID("5");
    one.GetAttr().SetAttributes("c", "", "");
    EXPECT_EQ(one.FindAttrTag("c", nullptr), &one.GetAttr());
    EXPECT_EQ(one.RemoveAttrTag("c", nullptr), 1);
    EXPECT_EQ(one.GetKind(), kSxfFigureATRF);
    EXPECT_TRUE(one.GetID().IsEmpty());
}

TEST(SxfAttrTags, ComparisonsFollowIdsIntoTheirRoots) {
    // Two roots whose figures aim at each other: comparing them ends, and equal trees
    // compare equal however their ids are spelled.
    CQoSxfAttributeXMLTag left, right;
    for (auto* root : {&left, &right}) {
        const bool l = root == &left;
        auto* a = Figure(l ? "1" : "1");
        a->Add(Targets({l ? "2" : "2"}));
        auto* b = Figure(l ? "2" : "2", "G");
        b->Add(Targets({"1"}));
        root->Add(a);
        root->Add(b);
    }
    // Figure 1 aims at 2 and 2 back at 1, so following targets without remembering the pairs under
    // comparison would not end. The renamed figure 2 is then noticed through the target of figure
    // 1 alone.
    EXPECT_TRUE(*left.Find("1") == *right.Find("1"));
    right.Find("2")->SetName("other");
    EXPECT_FALSE(*left.Find("1") == *right.Find("1"));

    // Sets with ids compare by the headers the ids name; without roots the ids are not
    // compared.
    CQoSxfAttributeXMLTag h1, h2;
    for (auto [root, id] : {std::pair{&h1, "1"}, std::pair{&h2, "7"}}) {
        auto* h = new CQoSxfAttrSetHeader;
        h->SetAttributes("N", "1", "D");
        h->SetID(id);
        root->AddAttrSet(h);
    }
    CQoSxfAttributeSetTag s1, s2;
    s1.SetID("1");
    s2.SetID("7");
    EXPECT_TRUE(s1 == s2);
    // The ids differ, but each names the head N, 1, D in its own root. With h1 as its root, id 7
    // names no header and the sets differ.
    s1.SetRootTag(&h1);
    s2.SetRootTag(&h2);
    EXPECT_TRUE(s1 == s2);
    s2.SetRootTag(&h1);
    EXPECT_FALSE(s1 == s2);
    // Without the id a figure of kind 1 or 2 is its embedded attribute alone; kind 0
    // compares its sets.
    for (int kind : {1, 2}) {
        CQoSxfFigureTag one, two;
        for (CQoSxfFigureTag* f : {&one, &two}) {
            f->SetKind(kind);
            f->SetID(f == &one ? "1" : "2");
            f->SetName("F");
            f->GetAttr().SetName("幅");
            f->GetAttr().SetValue("3");
        }
        ASSERT_GE(two.Add(Set("S", {Attr("a")})), 0);
        EXPECT_EQ(one.IsEqualAttr(two), 1) << kind;
        // With equal ids the extra set is the one difference left, so operator== looks at it
        // although IsEqualAttr does not.
        two.SetID("1");
        EXPECT_FALSE(one == two) << kind;
        two.GetAttr().SetValue("4");
        EXPECT_EQ(one.IsEqualAttr(two), 0) << kind;
    }
    CQoSxfFigureTag plain, withSet;
    plain.SetAttributes("1", "F");
    withSet.SetAttributes("2", "F");
    ASSERT_GE(withSet.Add(Set("S", {Attr("a")})), 0);
    EXPECT_EQ(plain.IsEqualAttr(withSet), 0);
    ASSERT_GE(plain.Add(Set("S", {Attr("a")})), 0);
    EXPECT_EQ(plain.IsEqualAttr(withSet), 1);

    // Copies are deep and keep their source's root links; the copied root indexes nothing.
    CQoSxfAttributeXMLTag copy(left);
    EXPECT_EQ(copy.GetFigureTagCount(), 2);
    EXPECT_EQ(copy.GetFigureTag(0)->GetRootTag(), &left);
    EXPECT_NE(copy.GetFigureTag(0), left.GetFigureTag(0));
}

}  // namespace
