#include "desktop/photocheck/dunmere_info.h"

#include <gtest/gtest.h>

#include "desktop/photocheck/ledger_testing.h"

namespace {

std::vector<std::string> ChildNames(TTreeIniItem* Node) {
    std::vector<std::string> names;
    for (int i = 0; i < Node->GetCount(); ++i) names.push_back(Node->GetChild(i)->Name);
    return names;
}

TDunmereInfo& Load(const std::string& Text) {
    TDunmereInfo& tree = GetDunmereInfo();
    vcl::TStringList lines;
    lines.SetText(Text);
    tree.LoadFromLines(lines);
    return tree;
}

const char* kTwoStandards =
    "[A0001]\n"
    " [BasInfo]\n"
    "  [1]\n"
    "  Name=写真フォルダ名\n"
    "  Check=1,'P009'\n"
    " [PhoInfo]\n"
    "  [1]\n"
    "  Name=シリアル番号\n"
    " [MkrInfo]\n"
    "[B0002]\n"
    "Reference=A0001\n"
    "[C0003]\n"
    "Reference=B0002\n"
    "[D0004]\n"
    "OrderItems=\"PhoInfo\"\n"
    " [PhoInfo]\n"
    " [BasInfo]\n"
    " [KojInfo]\n"
    "[E0005]\n"
    "Reference=\"A0001\",\"BasInfo\"\n"
    " [PhoInfo]\n"
    "  [1]\n"
    "  Name=own\n";

TEST(DunmereInfo, ReferencesAndOrder) {
    TDunmereInfo& tree = Load(kTwoStandards);
    // A whole standard by reference: its sections and items, under its own code; a
    // reference to a node that itself refers on is followed to the end.
    for (const char* code : {"B0002", "C0003"}) {
        TTreeIniItem* node = tree.FindPath(code);
        EXPECT_EQ(node->Name, code);
        EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"BasInfo", "PhoInfo", "MkrInfo"}));
        EXPECT_EQ(ItemCheck(ItemAt(node->GetChild(0), 0)), "1,'P009'");
    }
    EXPECT_EQ(ChildNames(tree.FindPath("D0004")),
              (std::vector<std::string>{"BasInfo", "KojInfo", "PhoInfo"}));
    EXPECT_EQ(tree.FindPath("D0004")->Lines.IndexOfName("OrderItems"), -1);
    // Named children only; the other children and the keys stay, the value goes.
    TTreeIniItem* e = tree.FindPath("E0005");
    EXPECT_EQ(e->Lines.IndexOfName("Reference"), -1);
    EXPECT_EQ(ItemName(ItemAt(tree.FindPath("E0005\\BasInfo"), 0)), "写真フォルダ名");
    EXPECT_EQ(ItemName(ItemAt(tree.FindPath("E0005\\PhoInfo"), 0)), "own");
    // Lookups ignore letter case.
    EXPECT_EQ(tree.FindPath("a0001\\basinfo"), tree.FindPath("A0001\\BasInfo"));
    UseStandard(2, "A0001");
    EXPECT_EQ(tree.SectionNode(4), tree.FindPath("A0001\\PhoInfo"));
    EXPECT_EQ(tree.SectionNode(0), tree.FindPath("A0001"));
    EXPECT_TRUE(tree.CutReferences().empty());
}

TEST(DunmereInfo, ACycleOfReferencesIsCut) {
    TDunmereInfo& tree = Load(
        "[X0001]\nReference=Y0002\n [BasInfo]\n"
        "[Y0002]\nReference=Z0003\n"
        "[Z0003]\nReference=Y0002\n"
        "[S0004]\nReference=S0004\n");
    EXPECT_EQ(tree.CutReferences(), (std::vector<std::string>{"\\X0001", "\\Y0002", "\\Z0003", "\\S0004"}));

    // The error log of a standard under a cut reference says so once.
    UseStandard(2, "S0004");
    TFixtureSource source;
    TErrPhotoXMLInfo checker("/nonexistent");
    checker.SetSource(&source);
    checker.Clear();
    checker.MakeErrRows();
    const std::vector<std::string> rows = RowsText(checker.ErrRows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "PHOTO.XML\t\tﾁｪｯｸ設定\t\\S0004\tチェック設定の参照(Reference)が循環しているため、"
                       "この設定の参照を途中で打ち切りました。\t\t\t");
}

}  // namespace
