/*
 * Checks the behaviour that the tag wrappers and their manager provide to derived classes. The
 * wrapper tests cover the flag word, ownership of the attached model tag, the empty default
 * answers and the forwarding of header values to a figure's own attribute. The manager tests
 * register runtime classes, let the manager create tags from them and hand those tags back for
 * deletion. Creation depends on an earlier registration of a class of the right kind; otherwise it
 * answers null.
 */
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

#include <gtest/gtest.h>

#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"

namespace {

// Counts the model tags alive, to see which wrapper deletes which.
struct CountedModel : CObject {
    // Shared by all instances, so each test must bring it back to zero before it ends.
    static inline int alive = 0;
    CountedModel() { ++alive; }
    ~CountedModel() override { --alive; }
};

TEST(ZuCvSxfAttrTagTest, FlagWordKeepsDeletionAndUpdateApart) {
    TestTargetTag tag;
    tag.SetDelete(1);
    tag.SetUpdate(1);
    // Deletion is bit 1 and update is bit 2, so both together read 3.
    EXPECT_EQ(tag.GetFlags(), 3u);
    EXPECT_EQ(tag.IsDelete(), 1);
    EXPECT_EQ(tag.IsUpdate(), 1);
    tag.SetDelete(0);
    EXPECT_EQ(tag.IsDelete(), 0);
    EXPECT_EQ(tag.IsUpdate(), 1);

    // Assignment copies the content and the flag word whole, a deletion mark included.
    TestTargetTag other;
    other.id = "7";
    other.SetDelete(1);
    // The target held only the update bit (2) and the source only the deletion bit (1). The result
    // is 1, not 3: the flags are replaced, not merged.
    tag = other;
    EXPECT_EQ(tag.id, "7");
    EXPECT_EQ(tag.GetFlags(), 1u);
}

TEST(ZuCvSxfAttrTagTest, SetQoSxfTagDeletesOnlyAnOwnedModelTag) {
    {
        TestTargetTag owner;
        owner.SetQoSxfTag(new CountedModel, 1);
        // Setting a second owned model tag deletes the first, so one stays alive until the wrapper
        // itself goes out of scope.
        owner.SetQoSxfTag(new CountedModel, 1);
        EXPECT_EQ(CountedModel::alive, 1);
    }
    EXPECT_EQ(CountedModel::alive, 0);

    CountedModel kept;
    {
        TestTargetTag borrower;
        borrower.SetQoSxfTag(&kept, 0);
        // Detaching must leave the borrowed model alone. It lives on the stack, so deleting it
        // would be undefined behaviour.
        borrower.SetQoSxfTag(nullptr, 0);
        EXPECT_EQ(CountedModel::alive, 1);
    }
    EXPECT_EQ(CountedModel::alive, 1);
}

TEST(ZuCvSxfAttrTagTest, AttributeDefaultsAnswerEmpty) {
    TestAttrGroupTag group;
    EXPECT_STREQ(group.GetType(), "");
    EXPECT_STREQ(group.GetUnit(), "");
    EXPECT_STREQ(group.GetValue(), "");
    EXPECT_EQ(group.GetImpType(), -1);
    // The default setter discards the value, so a class that wants to keep it must override both
    // setter and getter.
    group.SetValue("x");
    EXPECT_STREQ(group.GetValue(), "");
}

// The record accessors' figure name and attribute header go to the figure's own name and
// its own attribute.
TEST(ZuCvSxfAttrTagTest, AttributeHeaderIsTheOwnAttribute) {
    struct Attr : TestAttrTag {
        std::string type, unit;
        int kind = -1;
        const char* GetType() const override { return type.c_str(); }
        void SetType(const char* s) override { type = s; }
        const char* GetUnit() const override { return unit.c_str(); }
        void SetUnit(const char* s) override { unit = s; }
        void SetImpType(int k) override { kind = k; }
    };
    struct Figure : TestFigureTag {
        Attr own;
        std::string name;
        // The getter is const but callers write through the result, hence the cast. The attribute
        // is a member, so the pointer is valid only as long as the figure.
        CZuCvSxfAttrTag* GetAttrTag() const override { return const_cast<Attr*>(&own); }
        const char* GetName() const override { return name.c_str(); }
        void SetName(const char* s) override { name = s; }
    } figure;
    figure.SetFigureName("道路");
    EXPECT_EQ(figure.name, "道路");
    EXPECT_STREQ(figure.GetFigureName(), "道路");
    figure.SetAttrHeader(1, "幅員", "実数", "m", "5.5");
    EXPECT_EQ(figure.own.kind, 1);
    // Indexes 0 to 3 follow the order of the text arguments of SetAttrHeader; 4 lies past the last
    // one and answers empty. The kind is not among them.
    const char* expected[] = {"幅員", "実数", "m", "5.5", ""};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(figure.GetAttrHeaderValue(i), expected[i]) << i;

    // A wrapper without an own attribute answers empty.
    TestFigureTag bare;
    // With no attribute to forward to, the values are dropped and reading stays harmless.
    bare.SetAttrHeader(1, "a", "b", "c", "d");
    EXPECT_STREQ(bare.GetAttrHeaderValue(0), "");
    EXPECT_STREQ(bare.GetFigureName(), "");
}

TEST(ZuCvSxfAttrManagerTest, CreatesTheRegisteredClassOfEachKind) {
    // A local manager starts without registrations, whatever other tests have registered with the
    // shared one.
    CZuCvSxfAttrManager manager;
    EXPECT_EQ(manager.CreateSxfFigureTag(), nullptr);  // nothing registered yet

    // A class of another kind is refused rather than handed out mistyped.
    manager.SetFigureTagRuntime(VT_RUNTIME_CLASS(TestTargetTag));
    EXPECT_EQ(manager.CreateSxfFigureTag(), nullptr);

    // The later registration replaces the earlier one.
    manager.SetFigureTagRuntime(VT_RUNTIME_CLASS(TestFigureTag));
    CZuCvSxfFigureTag* figure = manager.CreateSxfFigureTag();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->IsKindOf(VT_RUNTIME_CLASS(TestFigureTag)));
    manager.DeleteSxfAttrGroupTag(figure);  // one body for every kind

    manager.SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(TestAttributeXMLTag));
    CZuCvSxfAttributeXMLTag* root = manager.CreateSxfAttributeXMLTag();
    ASSERT_NE(root, nullptr);
    manager.DeleteSxfAttributeXMLTag(root);

    // Deleting null is accepted, so callers need no check after a failed creation.
    manager.DeleteSxfFigureTag(nullptr);
    manager.DeleteSxfAttributeXMLTag(nullptr);
}

TEST(ZuCvSxfAttrManagerTest, OneManagerPerProcess) {
    CZuCvSxfAttrManager* first = GetZuCvSxfAttrManager();
    EXPECT_EQ(GetZuCvSxfAttrManager(), first);
    EXPECT_TRUE(first->IsKindOf(VT_RUNTIME_CLASS(CZuCvSxfAttrManager)));
    EXPECT_TRUE(VT_RUNTIME_CLASS(CZuCvSxfAttrTag)->IsDerivedFrom(VT_RUNTIME_CLASS(CZuCvCustomSxfAttrTag)));
    EXPECT_TRUE(VT_RUNTIME_CLASS(CZuCvSxfFigureTag)->IsDerivedFrom(VT_RUNTIME_CLASS(CZuCvCustomSxfFigTag)));
    const CRuntimeClass* byName = CRuntimeClass::FromName("CZuCvSxfAttrManager");
    ASSERT_NE(byName, nullptr);
    // Creation by name yields an object apart from the shared manager, and the caller has to
    // delete it.
    CObject* made = byName->CreateObject();
    EXPECT_NE(made, nullptr);
    delete made;
}

}  // namespace
