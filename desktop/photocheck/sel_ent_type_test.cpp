#include "desktop/photocheck/sel_ent_type.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "desktop/common/settings/ext_registry.h"
#include "platform/win/registry/test_registry.h"

namespace {

struct Standard {
    const char* id;
    int dtd;
    const char* code;
};

// The first standard is no built-in default: a remembered ID that is gone selects it.
const Standard kList[] = {
    {"FIRST", 5, "C00002303"},    {"00000000", 1, "C00001108"}, {"00000001", 2, "C00001407"},
    {"00000002", 2, "N00001504"}, {"000D0018", 2, "D00001807"}, {"000D0024", 2, "D00002407"},
    {"000C0018", 4, "C00001904"}, {"000C0020", 5, "C00002005"}, {"X3", 3, "C00001606"},
    {"U1", 1, "C00001108"},
};

void FillList(TEntTypeList& list) {
    for (const Standard& s : kList) {
        TEntType* e = list.Items(list.Add());
        e->ID = s.id;
        e->DTDVer = s.dtd;
        e->Code = s.code;
    }
}

TEST(SelectPhoStd, ProposesTheRememberedStandardOrTheDefaultOfTheLedger) {
    struct Case {
        int v, k;
        bool has04;
        std::map<std::string, std::string> stored;
        const char* expected;
    } cases[] = {
        {1, 1, false, {}, "00000000"},
        {1, 1, false, {{"DTDVer1ETID", "000C0018"}}, "00000000"},
        {1, 0, false, {{"DTDVer1ETID", "U1"}}, "U1"},
        {2, 0, false, {}, "00000001"},
        {2, 0, false, {{"DTDVer2ETID", "00000002"}}, "00000001"},
        {2, 3, false, {}, "00000002"},
        {2, 3, false, {{"LastNou15ID", "00000001"}}, "00000002"},
        {2, 5, false, {}, "000D0018"},
        {2, 5, false, {{"LastNDK14ID", "000D0024"}}, "000D0024"},
        {2, 5, true, {}, "000D0024"},
        {2, 5, true, {{"LastNDK14ID", "000D0024"}}, "000D0024"},
        {2, 5, true, {{"LastNDK14ID_DTD04", "00000001"}}, "000D0018"},
        {2, 5, true, {{"LastNDK14ID_DTD04", "gone"}}, "000D0018"},
        {3, 6, false, {}, "000C0018"},
        {4, 7, false, {{"DTDVer3ETID", "X3"}}, "X3"},
        {3, 6, false, {{"DTDVer3ETID", "000C0020"}}, "000C0018"},
        {5, 8, false, {{"DTDVer5ETID", "00000000"}}, "00000000"},
        {5, 8, false, {}, "000C0020"},
        {0, 0, false, {}, "000C0020"},
        {5, 8, false, {{"DTDVer5ETID", "gone"}}, "FIRST"},
    };
    for (const Case& c : cases) {
        platform::win::registry::TestRegistry registry;
        TExtRegistry store(nullptr);
        store.UseAppName = false;
        store.SetSection("FenView\\frmViewer");
        for (const auto& [name, id] : c.stored) store.WriteString(name, id);
        TEntTypeList list;
        FillList(list);
        CurrentEntType()->ID = "before";
        ProposePhoStd(list, store, c.v, c.k, c.has04);
        EXPECT_EQ(CurrentEntType()->ID, c.expected) << c.v << "," << c.k << "," << c.has04;
    }
}

TEST(SelectPhoStd, RememberedValueNames) {
    const struct {
        int v, k;
        bool has04;
        const char* name;
    } cases[] = {
        {1, 1, false, "DTDVer1ETID"},  {2, 0, false, "DTDVer2ETID"},
        {2, 3, true, "LastNou15ID"},   {2, 5, false, "LastNDK14ID"},
        {2, 5, true, "LastNDK14ID_DTD04"}, {3, 6, false, "DTDVer3ETID"},
        {4, 7, false, "DTDVer3ETID"},  {5, 8, false, "DTDVer5ETID"},
        {0, 0, false, "DTDVer5ETID"},
    };
    for (const auto& c : cases) EXPECT_EQ(RememberedValueName(c.v, c.k, c.has04), c.name);
}

TEST(SelectPhoStd, SelectByIdTakesTheFirstStandardForAnUnknownId) {
    TEntTypeList list;
    FillList(list);
    SelectByID(list, "X3");
    EXPECT_EQ(CurrentEntType()->DTDVer, 3);
    SelectByID(list, "");
    EXPECT_EQ(CurrentEntType()->ID, "FIRST");
    TEntTypeList empty;
    SelectByID(empty, "X3");
    EXPECT_EQ(CurrentEntType()->ID, "FIRST");
}

}  // namespace
