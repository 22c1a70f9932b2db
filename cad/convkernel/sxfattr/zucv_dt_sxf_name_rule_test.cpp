// The name rules, the reserved names and the ".TIN" rule file.
#include "cad/convkernel/sxfattr/zucv_dt_sxf_name_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/base/tree_ini.h"
#include "platform/files/test_folder.h"

namespace {

// The rule objects are singletons, so rows added by one test would still be there in the next. The
// constructor resets all three and the destructor resets the two row lists again. The manager's
// file name is not covered by this: it outlives Initialize(), as the last test shows.
struct Rules : ::testing::Test {
    CZuCvDtSxfNameTypeRule& types = *CZuCvDtSxfNameTypeRule::Instance();
    CZuCvDtSxfFigAttrNameRule& figs = *CZuCvDtSxfFigAttrNameRule::Instance();
    CZuCvDtSxfRuleManager& manager = *CZuCvDtSxfRuleManager::Instance();
    platform::files::TestFolder folder{"sxfrule"};
    Rules() {
        types.Initialize();
        figs.Initialize();
        manager.Initialize();
    }
    ~Rules() override {
        types.Initialize();
        figs.Initialize();
    }
    std::string Path(const char* name) const { return folder.path() + "/" + name; }
};

// The last constructor argument decides whether a number may follow the name. "W" has it set and
// accepts "W12", but a leading zero, a sign, a blank or letters after the number make the name
// unknown. "幅" has it clear and matches only itself.
TEST_F(Rules, NameTypeLookupAndCheck) {
    types.AddNameType(new CZuCvDtSxfNameType("幅", "LEN", 1, 0));
    types.AddNameType(new CZuCvDtSxfNameType("W", "INN", 1, 1));
    struct Case {
        const char* name;
        const char* type;  // the row's type, "" for no row
    };
    const Case cases[] = {{"幅", "LEN"}, {"幅1", ""}, {"W", "INN"}, {"W12", "INN"}, {"W-1", ""},
                          {"W 1", ""},   {"W0", ""},  {"W03", ""},  {"W3a", ""},  {"W3W", ""}};
    for (const Case& c : cases) {
        CString type;
        EXPECT_EQ(types.GetType(c.name, type), *c.type != '\0' ? 1 : 0) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    // Check reports a contradiction only. "幅" is listed as "LEN", so "INN" gives 1, while an empty
    // type, an empty name or a name without a row has nothing to contradict and gives 0.
    EXPECT_EQ(CZuCvDtSxfNameTypeRule::Check("幅", "INN"), 1);
    EXPECT_EQ(CZuCvDtSxfNameTypeRule::Check("幅", "LEN"), 0);
    EXPECT_EQ(CZuCvDtSxfNameTypeRule::Check("幅", ""), 0);
    EXPECT_EQ(CZuCvDtSxfNameTypeRule::Check("", "INN"), 0);
    EXPECT_EQ(CZuCvDtSxfNameTypeRule::Check("高さ", "INN"), 0);
}

// A trailing number is reserved along with some of the names only: "等高線1" is free, "表題_工事名2" is
// not. The number has to end the name and may not be 0.
TEST_F(Rules, ReservedNames) {
    const CZuCvDtSxfNoMakeName& reserved = *CZuCvDtSxfNoMakeName::Instance();
    struct Case {
        const char* name;
        int expected;
    };
    const Case cases[] = {{"等高線", 1},       {"等高線1", 0},       {"画像", 1},          {"表題_年月日3", 1},
                          {"表題_工事名", 1},  {"表題_工事名2", 1},  {"表題_工事名0", 0},  {"表題_工事名A", 0},
                          {"表題_工事名2表題_工事名", 0}, {"工事名", 0}};
    for (const Case& c : cases) EXPECT_EQ(reserved.IsNoMakeName(c.name), c.expected) << c.name;
}

// Two rows share a figure name and differ in their attribute names, so a file format keyed by the
// figure name alone would merge them or lose one.
TEST_F(Rules, RuleFileRoundTripKeepsEachRowsOwnNames) {
    types.AddNameType(new CZuCvDtSxfNameType("W", "INN", 0, 1));
    types.AddNameType(new CZuCvDtSxfNameType("幅", "LEN", 1, 0));
    auto* first = new CZuCvDtSxfFigAttrName("道路");
    first->AddAttrName("幅員");
    auto* second = new CZuCvDtSxfFigAttrName("道路");  // same figure name, other names
    second->AddAttrName("延長");
    second->AddAttrName("車線数");
    figs.AddFigAttrName(first);
    figs.AddFigAttrName(second);
    const std::string path = Path("rule.TIN");
    ASSERT_EQ(manager.SaveToFile(path.c_str()), 1);

    // Emptied first, so that the rows checked below can only come from the file.
    types.Initialize();
    figs.Initialize();
    ASSERT_EQ(manager.LoadFromFile(path.c_str()), 1);
    EXPECT_EQ(manager.GetMastFileName(), "rule.TIN");
    EXPECT_EQ(manager.GetSetName(), "既定義サンプル");
    ASSERT_EQ(types.GetCountNameType(), 2);
    EXPECT_EQ(types.GetAtNameType(0)->GetName(), "W");
    EXPECT_EQ(types.GetAtNameType(0)->IsCustomize(), 0);
    EXPECT_EQ(types.GetAtNameType(0)->IsNumber(), 1);
    EXPECT_EQ(types.GetAtNameType(1)->GetType(), "LEN");
    ASSERT_EQ(figs.GetCountFigAttrName(), 2);
    ASSERT_EQ(figs.GetAtAttrName(1)->GetAttrNameCount(), 2);
    EXPECT_EQ(figs.GetAtAttrName(1)->GetAtAttrName(1), "車線数");
    CStringList names;
    // The lookup takes the first row with the name and does not merge: one attribute name comes
    // back, not the three of both rows.
    EXPECT_EQ(figs.GetAttrNames("道路", names), 1);
    EXPECT_EQ(names.GetCount(), 1);
    EXPECT_EQ(figs.GetAttrNames("河川", names), 0);

    CString name, version, designer;
    EXPECT_EQ(CZuCvDtSxfRuleManager::GetHeaderInfo(path.c_str(), name, version, designer), 1);
    EXPECT_EQ(version, "1.0");
    EXPECT_EQ(designer, "株式会社コルラット");
    // The case of the extension does not matter, but the extension itself does: the same rules
    // saved as ".ini" are refused by GetHeaderInfo.
    const std::string lower = Path("rule.tin");
    ASSERT_EQ(manager.SaveToFile(lower.c_str()), 1);
    EXPECT_EQ(CZuCvDtSxfRuleManager::GetHeaderInfo(lower.c_str(), name, version, designer), 1);
    const std::string other = Path("rule.ini");
    ASSERT_EQ(manager.SaveToFile(other.c_str()), 1);
    EXPECT_EQ(CZuCvDtSxfRuleManager::GetHeaderInfo(other.c_str(), name, version, designer), 0);
    EXPECT_EQ(manager.LoadFromFile(Path("missing.TIN").c_str()), 0);
}

TEST_F(Rules, EmptyRulesSaveOnlyTheHeader) {
    const std::string path = Path("empty.TIN");
    ASSERT_EQ(manager.SaveToFile(path.c_str()), 1);
    CZuTreeIni ini;
    ASSERT_EQ(ini.LoadFromFile(path.c_str()), 1);
    EXPECT_EQ(ini.ReadInteger("HEADERINFO", "FILEVERTION", 0), 100);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(ini.ReadInteger("HEADERINFO", "FIGATTRNAMECOUNT", -1), 0);
    EXPECT_EQ(ini.ReadInteger("HEADERINFO", "NAMETYPECOUNT", -1), 0);
    EXPECT_EQ(ini.GetPathItem("NAMETYPE"), nullptr);
    EXPECT_EQ(ini.GetPathItem("FIGATTRNAME"), nullptr);
    EXPECT_EQ(manager.LoadFromFile(path.c_str()), 1);
}

// The header announces three name rows and the file holds two. The load fails and leaves the list
// empty, with the earlier "old" row gone as well, yet the set name has already been taken from the
// file.
TEST_F(Rules, CountMismatchEmptiesTheRuleAndIsReported) {
    CZuTreeIni ini;
    ini.WriteString("HEADERINFO", "SETNAME", "試験");
    ini.WriteInteger("HEADERINFO", "NAMETYPECOUNT", 3);
    ini.WriteString("NAMETYPE\\0", "Name", "A");
    ini.WriteString("NAMETYPE\\1", "Name", "B");
    const std::string path = Path("bad.TIN");
    ASSERT_EQ(ini.SaveToFile(path.c_str()), 1);
    types.AddNameType(new CZuCvDtSxfNameType("old", "STR", 1, 0));
    EXPECT_EQ(manager.LoadFromFile(path.c_str()), 0);
    EXPECT_EQ(types.GetCountNameType(), 0);
    EXPECT_EQ(manager.GetSetName(), "試験");

    // Initialize() brings back the default set name but keeps the name of the file last tried,
    // even though that load failed.
    manager.Initialize();
    EXPECT_EQ(manager.GetSetName(), "既定義サンプル");
    EXPECT_EQ(manager.GetMastFileName(), "bad.TIN");
}

}  // namespace
