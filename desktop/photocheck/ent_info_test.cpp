#include "desktop/photocheck/ent_info.h"

#include <gtest/gtest.h>

#include "desktop/photocheck/ent_type.h"

namespace {

void LoadInfo(const std::string& text) {
    vcl::TStringList lines;
    lines.SetText(text);
    EntInfo().LoadFromLines(lines);
}

// An authored standard info file with both forms of Reference.
const char* kInfo =
    "[C00001606]\n"
    "FjnHead=P\n"
    " [BaseInfo]\n"
    " PhotoDir=PIC\n"
    " RefDir=DRA\n"
    " AplStd=土木202003-01\n"
    "  [Sub]\n"
    "  x=1\n"
    " [KbnTree]\n"
    " KssItem=工事\n"
    "  [工事]\n"
    "  Name=工事\n"
    "   [A]\n"
    "   Name=施工状況写真\n"
    "   KssIdx=123\n"
    "   [B]\n"
    "   Name=品質管理写真\n"
    "  [測量]\n"
    "  Name=測量\n"
    " [StdJpgProp]\n"
    " SizeKB=500\n"
    "  [PixelRange]\n"
    "  WMax=1280\n"
    " [StdChkInfo]\n"
    " DaiPctMaxNum=5\n"
    " FrqPctMinNum=x\n"
    "[C00001904]\n"
    "Reference=\"C00001606\",KbnTree,StdJpgProp\n"
    "Own=kept\n"
    " [BaseInfo]\n"
    " Reference=C00001606\\BaseInfo\n"
    " PhotoDir=OWN\n";

TEST(EntInfo, BothFormsOfReference) {
    LoadInfo(kInfo);
    TEntInfo& info = EntInfo();
    // The plain form: the keys and children of the source, and its name.
    TTreeIniItem* base = info.FindPath("C00001904\\BaseInfo");
    EXPECT_EQ(base->Name, "BaseInfo");
    EXPECT_EQ(GetStringsValue(base->Lines, "PhotoDir"), "PIC");
    EXPECT_EQ(base->Lines.IndexOfName("Reference"), -1);
    EXPECT_EQ(GetStringsValue(info.FindPath("C00001904\\BaseInfo\\Sub")->Lines, "x"), "1");
    // The quoted list: copies of the children, other keys kept, the key removed.
    const vcl::TStrings& keys = info.CodeKeys("C00001904");
    EXPECT_EQ(GetStringsValue(keys, "Own"), "kept");
    EXPECT_EQ(keys.IndexOfName("Reference"), -1);
    EXPECT_EQ(GetStringsValue(info.CodeKeys("C00001904", "KbnTree"), "KssItem"), "工事");
    EXPECT_EQ(GetStringsValue(info.CodeKeys("C00001904", "KbnTree\\工事\\A"), "KssIdx"), "123");
    EXPECT_EQ(GetStringsValue(info.CodeKeys("C00001904", "StdJpgProp\\PixelRange"), "WMax"),
              "1280");
    // The resolved tree round-trips through its text.
    vcl::TStringList text;
    text.SetText(info.GetStrings()->GetText());
    TTreeIni again;
    again.LoadFromLines(text);
    EXPECT_EQ(again.GetStrings()->GetText(), info.GetStrings()->GetText());
    EXPECT_EQ(GetStringsValue(*again.GetSection("C00001904\\KbnTree\\工事\\B"), "Name"),
              "品質管理写真");
}

TEST(EntInfo, AReferenceIntoItselfStopsThere) {
    LoadInfo(
        "[A]\n"
        " [B]\n"
        " Reference=A\n"
        " k=b\n"
        "  [C]\n"
        "  c=1\n"
        "[D]\n"
        "Reference=\"A\",B\n"
        " [B]\n"
        " Reference=D\n"
        "[E]\n"
        "Reference=E\n"
        "e=1\n");
    TEntInfo& info = EntInfo();
    // Each stays as read: a copy would hold the node itself, without end.
    EXPECT_EQ(GetStringsValue(info.CodeKeys("A", "B"), "Reference"), "A");
    EXPECT_EQ(GetStringsValue(info.CodeKeys("A", "B"), "k"), "b");
    EXPECT_EQ(GetStringsValue(info.CodeKeys("E"), "e"), "1");
    // D takes A\B with its Reference to A: copying A there would bring that reference
    // along again, so D\B stays as copied.
    EXPECT_EQ(info.CodeKeys("D").IndexOfName("Reference"), -1);
    EXPECT_EQ(GetStringsValue(info.CodeKeys("D", "B"), "Reference"), "A");
    EXPECT_EQ(GetStringsValue(info.CodeKeys("D", "B"), "k"), "b");
    EXPECT_EQ(GetStringsValue(info.CodeKeys("D", "B\\C"), "c"), "1");
    EXPECT_EQ(info.FindPath("D\\B")->GetCount(), 1);
}

TEST(EntInfo, CategoriesOfTheCurrentStandard) {
    LoadInfo(std::string(kInfo) + "[X5]\nNoDataChk=True\n");
    TEntType* current = CurrentEntType();
    current->Code = "C00001606";
    current->DTDVer = 5;
    TEntInfo& info = EntInfo();
    EXPECT_EQ(info.LargeCategoryNames(), (std::vector<std::string>{"工事", "測量"}));
    EXPECT_EQ(info.CategoryNames(), (std::vector<std::string>{"施工状況写真", "品質管理写真"}));
    EXPECT_TRUE(info.IsLargeCategory("測量"));
    EXPECT_FALSE(info.IsLargeCategory("工事 "));
    EXPECT_TRUE(info.IsCategory("", false));
    EXPECT_FALSE(info.IsCategory("", true));
    EXPECT_TRUE(info.IsCategory("品質管理写真", true));
    current->DTDVer = 4;
    EXPECT_FALSE(info.IsCategory("", false));
    current->Code = "X5";
    EXPECT_TRUE(info.IsCategory("何でも", true));
    EXPECT_TRUE(info.IsLargeCategory("何でも"));
    // The entry guide of the standard's categories.
    TEntTypeKss kss;
    kss.LoadFromInfo("C00001606");
    ASSERT_EQ(kss.Count(), 2);
    EXPECT_EQ(kss.Items(0)->KssIdx, "123");
    EXPECT_EQ(kss.Items(1)->KssIdx, "333");  // the default
    kss.LoadFromInfo("X5");
    EXPECT_EQ(kss.Count(), 8);
}

TEST(EntInfo, DependentValues) {
    LoadInfo(kInfo);
    CurrentEntType()->Code = "C00001904";
    EXPECT_EQ(StdChkInfo().Value(0), -1);  // not among the sections it borrows
    EXPECT_EQ(StdJpgProp().Value(0), 500);
    CurrentEntType()->Code = "C00001606";
    EXPECT_EQ(StdChkInfo().Value(0), 5);
    EXPECT_EQ(StdChkInfo().Value(1), -1);  // absent
    EXPECT_EQ(StdChkInfo().Value(3), -1);  // no number
    EXPECT_EQ(StdChkInfo().Value(4), 0);   // beyond the keys
    EXPECT_EQ(StdJpgProp().Value(0), 500);
    EXPECT_EQ(StdJpgProp().Value(3), 1280);
    EXPECT_EQ(StdJpgProp().Value(4), 0);
    EXPECT_TRUE(StdJpgProp().HasPixelRange());
    EXPECT_FALSE(StdTiffProp().HasDPILimits());
    // Without a host tree the base information comes from the file.
    EXPECT_EQ(BaseInfo().Value(1), "PIC");
    EXPECT_EQ(BaseInfo().KojKnrAplStd(), "土木202003-01");
    EXPECT_EQ(BaseInfo().Section(), nullptr);
    // With a host tree the section is refreshed for the current code.
    TTreeIni host;
    SetHostSettings(&host);
    EXPECT_EQ(BaseInfo().Value(2), "DRA");
    const vcl::TStrings* section = HostSettingsSection("\\EntDependentInfo\\BaseInfo");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(GetStringsValue(*section, "LastEntCode"), "C00001606");
    EXPECT_EQ(GetStringsValue(*section, "PhotoDir"), "PIC");
    BaseInfo().SetValue(1, "NEW");
    EXPECT_EQ(BaseInfo().Value(1), "NEW");
    EXPECT_EQ(BaseInfo().InfoValue(1), "PIC");
    SetHostSettings(nullptr);
}

}  // namespace
