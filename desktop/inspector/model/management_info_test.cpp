/*
 * Checks the tree of management information against templates in the fixture book: how XML turns
 * into groups and fields, which attributes the fields find, and how trees are filled, thinned out,
 * copied and compared. The fixture class supplies the element tables that naming a field needs,
 * and Load sets the folder kind before it reads. Attribute lengths serve as fingerprints that show
 * which table entry a field found. Failing files and drawing file name fields have tests of their
 * own.
 */
#include "desktop/inspector/model/management_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/inspector/model/draw_kinds.h"
#include "desktop/inspector/model/edition/test_fixture.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

std::string FixtureFile(const std::string& name) {
    return GetDefaultBooksDir() + "BookA/Info/" + name;
}

std::vector<std::string> ChildNames(const TElementNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.Children.Items) names.push_back(child->Name);
    return names;
}

// The fixture edition's element tables behind every field that is named.
class ManagementInfo : public FixtureTablesTest {
protected:
    // A template of the fixture under the folder kind.
    static std::unique_ptr<TInfoStructre> Load(const std::string& name, std::uint8_t kind) {
        auto structure = std::make_unique<TInfoStructre>();
        // Must come before the load, because ReadNode names the fields and naming fixes their
        // attributes under this kind.
        structure->Info->FolderKind = kind;
        structure->LoadFromFile(FixtureFile(name));
        return structure;
    }
};

// The document element has five children, so it is itself the top: the root takes its name, and
// the children become four groups and one field.
TEST_F(ManagementInfo, StructureWithSeveralTopElements) {
    auto structure = Load("Index.xml", 1);
    const TPovInfo& info = *structure->Info;
    EXPECT_EQ(info.Name, "工事管理ファイル");
    EXPECT_EQ(ChildNames(info), (std::vector<std::string>{"基礎情報", "工事件名等", "発注者情報",
                                                          "施工者情報", "予備"}));

    auto* basics = dynamic_cast<TCategory*>(info.GetNode(0));
    auto* names = dynamic_cast<TCategory*>(info.GetNode(1));
    auto* orderer = dynamic_cast<TCategory*>(info.GetNode(2));
    auto* builder = dynamic_cast<TCategory*>(info.GetNode(3));
    ASSERT_TRUE(basics && names && orderer && builder);
    EXPECT_EQ(basics->NodeName, "基礎情報");
    EXPECT_FALSE(names->AllowDuplication);
    EXPECT_TRUE(orderer->AllowDuplication);
    EXPECT_FALSE(builder->AllowDuplication);
    EXPECT_EQ(orderer->NodeName, "");
    // The root's own Root is null; its children get the root itself through ChildRoot.
    EXPECT_EQ(names->Root, &info);

    // An empty element is a field.
    auto* spare = dynamic_cast<TPovField*>(info.GetNode(4));
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->Root, &info);
    ASSERT_NE(spare->Attribute, nullptr);
    EXPECT_EQ(spare->Attribute->Length, 0);  // found without a check record

    auto* title = dynamic_cast<TPovField*>(names->GetNode(0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Root, &info);
    EXPECT_EQ(title->GetCategory(), names);
    EXPECT_EQ(title->Attribute->Length, 127);
    EXPECT_EQ(title->Attribute->Need, 2);  // the reference-organisation override

    // Fields of the same name tell their attributes apart through the index information.
    auto* ordererName = dynamic_cast<TPovField*>(orderer->GetNode(0));
    auto* builderName = dynamic_cast<TPovField*>(builder->GetNode(0));
    // Both fields share name and folder kind, so only the index information can lead to the
    // lengths 64 and 100.
    EXPECT_EQ(ordererName->IndexInfo, (TAddIndexInfo{"ByGroup", "発注者情報"}));
    EXPECT_EQ(ordererName->Attribute->Length, 64);
    EXPECT_EQ(builderName->Attribute->Length, 100);
    EXPECT_EQ(builderName->Attribute->DisplayName, "施工者名称");
}

TEST_F(ManagementInfo, StructureWithOneTopElement) {
    auto structure = Load("Drawing.xml", 2);
    const TPovInfo& info = *structure->Info;
    // The document element only wraps the top element, whose name the root takes.
    EXPECT_EQ(info.Name, "図面情報");
    EXPECT_EQ(info.NodeName, "図面");
    EXPECT_TRUE(info.AllowDuplication);
    ASSERT_EQ(info.GetCount(), 4);
    auto* file = dynamic_cast<TDrawFileNameField*>(info.GetNode(1));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Name, "図面ファイル名");
    EXPECT_EQ(file->Root, &info);
    EXPECT_EQ(file->Attribute->Length, 12);
    EXPECT_EQ(dynamic_cast<TDrawFileNameField*>(info.GetNode(0)), nullptr);
    auto* number = static_cast<TPovField*>(info.GetNode(2));
    auto* kindName = static_cast<TPovField*>(info.GetNode(3));
    // The names match, so the lengths 3 and 64 come from different index information.
    EXPECT_EQ(number->Name, kindName->Name);
    EXPECT_EQ(number->Attribute->Length, 3);
    EXPECT_EQ(kindName->Attribute->Length, 64);
}

TEST_F(ManagementInfo, StructureFilesThatFail) {
    // Loaded with real content first, so that a failed load that leaves Info alone can be told
    // from one that empties it.
    auto structure = Load("Drawing.xml", 2);
    EXPECT_THROW(structure->LoadFromFile(std::string(VT_TESTDATA_DIR) + "/Broken.xml"),
                 EInfoStructureError);
    EXPECT_EQ(structure->Info->Name, "図面情報");
    EXPECT_EQ(structure->Info->GetCount(), 4);
    EXPECT_THROW(structure->LoadFromFile(std::string(VT_TESTDATA_DIR) + "/Missing.xml"),
                 EInfoStructureError);
    EXPECT_EQ(structure->Info->GetCount(), 4);
    // This file loads as XML, so the exception comes from ReadBooleanText, after Info has been
    // cleared.
    EXPECT_THROW(structure->LoadFromFile(std::string(VT_TESTDATA_DIR) + "/BadAllowDuplication.xml"),
                 vcl::EConvertError);
    structure->LoadFromFile(std::string(VT_TESTDATA_DIR) + "/NoChildren.xml");
    // A document element without children ends the load right after Clear, so nothing of the
    // earlier content remains.
    EXPECT_EQ(structure->Info->GetCount(), 0);
}

TEST_F(ManagementInfo, FieldValues) {
    auto structure = Load("Index.xml", 1);
    TPovInfo& info = *structure->Info;
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.GetFieldValue("工事件名等"), "");  // a group
    EXPECT_EQ(info.GetFieldValue("無い名前"), "");
    // Neither call may change anything: the first name is not found, the second belongs to a
    // group.
    info.SetFieldValue("無い名前", "x");
    info.SetFieldValue("工事件名等", "x");
    EXPECT_TRUE(info.IsEmpty());

    info.SetFieldValue("名称", "発注者");  // the first one, depth first
    // Position 2 is 発注者情報, the first group with a field 名称. The group at position 3 has one as
    // well, which has to stay empty.
    EXPECT_EQ(static_cast<TPovField*>(static_cast<TCategory*>(info.GetNode(2))->GetNode(0))->Text,
              "発注者");
    EXPECT_EQ(info.GetFieldValue("名称"), "発注者");
    EXPECT_FALSE(info.IsEmpty());
    EXPECT_FALSE(static_cast<TCategory*>(info.GetNode(2))->IsEmpty());
    EXPECT_TRUE(static_cast<TCategory*>(info.GetNode(3))->IsEmpty());
    EXPECT_TRUE(info.HasTextElement("発注", false));

    // Stands alone, outside the children of info. A group without children counts as empty, and so
    // does one that holds only such groups.
    TCategory empty(nullptr, &info);
    EXPECT_TRUE(empty.IsEmpty());
    empty.AddCategory();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(ManagementInfo, RemoveAdjacentDuplicates) {
    TPovInfo info;
    info.FolderKind = 1;
    // Returns the element so that adding, naming and casting fit in one expression. Naming comes
    // after adding, when the root is known.
    auto named = [](TCustomElement* e, const char* name) {
        e->SetName(name);
        return e;
    };
    named(info.AddField(), "A");
    TCategory* first = static_cast<TCategory*>(named(info.AddCategory(), "B"));
    named(first->AddField(), "P");
    TCategory* second = static_cast<TCategory*>(named(info.AddCategory(), "B"));
    named(second->AddField(), "P");
    named(second->AddField(), "P");
    named(second->AddField(), "Q");
    named(info.AddField(), "C");
    named(info.AddField(), "B");

    // Leaves the tree without first, so that pointer must not be used from here on.
    info.RemoveAdjacentDuplicates();
    // The closing B survives because C separates it from the other two.
    EXPECT_EQ(ChildNames(info), (std::vector<std::string>{"A", "B", "C", "B"}));
    // Of the run the last stays, itself without neighbouring duplicates.
    EXPECT_EQ(info.GetNode(1), second);
    EXPECT_EQ(ChildNames(*second), (std::vector<std::string>{"P", "Q"}));
}

TEST_F(ManagementInfo, AssignAndCloneKeepTheTreeRooted) {
    auto structure = Load("Index.xml", 1);
    TPovInfo& templ = *structure->Info;
    templ.SetFieldValue("工事名称", "道路改良工事");

    // The folder kind comes first, so the copied fields find the template's attributes.
    TPovInfo info;
    info.Assign(templ);
    EXPECT_EQ(info.FolderKind, 1);
    EXPECT_TRUE(info.IsEqual(templ));
    EXPECT_EQ(info.GetFieldValue("工事名称"), "道路改良工事");
    auto* name = static_cast<TPovField*>(static_cast<TCategory*>(info.GetNode(2))->GetNode(0));
    EXPECT_EQ(name->IndexInfo.IndexName, "ByGroup");
    EXPECT_EQ(name->Attribute->Length, 64);
    // The copy's fields must point to the copy, not to templ.
    EXPECT_EQ(name->Root, &info);
    EXPECT_EQ(static_cast<TCategory*>(info.GetNode(2))->Root, &info);

    // A value differs, and so does the folder kind.
    info.SetFieldValue("工事名称", "別の工事");
    EXPECT_FALSE(info.IsEqual(templ));
    info.Assign(templ);
    // Only the kind is changed: this does not look up attributes again, so the fields still match
    // and the root alone makes the difference.
    info.FolderKind = 4;
    EXPECT_FALSE(info.IsEqual(templ));

    // A clone is the structure without values, and every element below it belongs to it:
    // the fields stay usable when the template is gone.
    std::unique_ptr<TCustomElement> clone = templ.Clone();
    // Destroys templ as well, which is a reference into the structure.
    structure.reset();
    auto& cloned = static_cast<TPovInfo&>(*clone);
    EXPECT_EQ(cloned.FolderKind, 1);
    EXPECT_EQ(cloned.GetFieldValue("工事名称"), "");
    auto* names = static_cast<TCategory*>(cloned.GetNode(1));
    EXPECT_EQ(names->Root, &cloned);
    auto* title = static_cast<TPovField*>(names->GetNode(0));
    EXPECT_EQ(title->Root, &cloned);
    // Naming reads the folder kind through Root, so this works only if Root is the clone and not
    // the destroyed template.
    title->SetName("工事番号");
    EXPECT_EQ(title->Attribute->Length, 15);
}

TEST_F(ManagementInfo, DrawingFileNameFields) {
    TPovInfo info;
    info.FolderKind = 2;
    TDrawKshList works;
    TDrawKshInfo* work = works.Add();
    TDrawKindInfo* kind = work->Kinds.Add();
    kind->Code = "PL";

    auto* a = static_cast<TDrawFileNameField*>(
        info.Add(std::make_unique<TDrawFileNameField>(&info, &info)));
    auto* b = static_cast<TDrawFileNameField*>(
        info.Add(std::make_unique<TDrawFileNameField>(&info, &info)));
    a->SetName("図面ファイル名");
    b->SetName("図面ファイル名");
    a->SetText("D0PL001Z.P21");
    b->SetText("D0PL001Z.P21");
    EXPECT_TRUE(a->IsEqual(*b));
    a->SetDrawKind(kind);
    EXPECT_FALSE(a->IsEqual(*b));
    // Asked from both sides, so that the missing kind is once the other field's and once the
    // field's own.
    EXPECT_FALSE(b->IsEqual(*a));
    b->SetDrawKind(kind);
    EXPECT_TRUE(a->IsEqual(*b));

    a->SetLifeCycle("D");
    // Never added to info; the root passed to the constructor is enough for the name to find its
    // attribute.
    TDrawFileNameField copy(&info, &info);
    copy.Assign(*a);
    EXPECT_EQ(copy.DrawKind, kind);
    EXPECT_EQ(copy.LifeCycle, "D");
    EXPECT_EQ(copy.GetText(), "D0PL001Z.P21");
    EXPECT_EQ(copy.Attribute, a->Attribute);
    EXPECT_TRUE(copy.IsEqual(*a));

    // A plain field of the same name and text is another class.
    TPovField plain(&info, &info);
    plain.Assign(*a);
    // A TPovField fails the cast to TDrawFileNameField, whatever its name and text.
    EXPECT_FALSE(a->IsEqual(plain));
}

}  // namespace
