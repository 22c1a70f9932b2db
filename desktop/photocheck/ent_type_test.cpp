/*
 * Exercises a photo standard (TEntType) and the list that holds standards: built-in definitions,
 * need and kind digits, length limits, item names, code families, file and text round trips,
 * comparing and merging. Code and DTDVer are the main inputs, because many answers are picked by
 * those two fields at the moment of the call. Settings that vary per standard come from the object
 * behind EntInfo(), so tests that need them load their own text first. List tests build entries
 * from built-in definitions, from a saved file or from an authored text and compare them with
 * Equal, whose mask decides which optional fields count.
 */
#include "desktop/photocheck/ent_type.h"

#include <gtest/gtest.h>

#include "desktop/common/settings/tree_ini.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type_list.h"
#include "platform/files/test_folder.h"

namespace {

// The lines go to the object EntInfo() returns, not to a standard. A TEntType finds them later
// through the section whose name equals its Code, so a test can invent a code such as "PEXT" and
// give it any settings.
void LoadInfo(const std::string& text) {
    vcl::TStringList lines;
    lines.SetText(text);
    EntInfo().LoadFromLines(lines);
}

// Need and kind strings run in parallel: character n of both describes item n, so each pair has
// equal length. "1213" with "8844" means four basic items, the first with need 1 and kind 8. Empty
// construction strings mean that the definition has no construction items.
struct BuiltIn {
    const char* id;  // for AddBuiltInByID
    std::string version;
    int dtd;
    std::string name, basNeed, basKind, kojNeed, kojKind, pctNeed, pctKind, code, baseName;
};

// 000C0Z18 and 000C0018 share Name and all digit strings. Only Version, dtd, code and baseName
// tell them apart, so those fields must stay in the comparison.
const BuiltIn kBuiltIns[] = {
    {"00000000", "100", 1, "国土交通省[平成11年8月版]", "111322223", "322441444", "112111112211233",
     "334443344434344", "11123112221333222232223233333331222",
     "35334664444444555443314444444441111", "C00001108", "国土交通省 [平成11年8月版]"},
    {"00000001", "200", 2, "国土交通省[平成14年7月版]", "113322223", "224441444", "11211111221123",
     "11444114441414", "11311312222132322322323333", "32411466444442441441444444", "C00001407",
     "国土交通省 [平成14年7月版]"},
    {"00000005", "300", 3, "国土交通省[平成16年6月版]", "1213", "8844", "", "",
     "11311222213121322223", "32434444444244447344", "C00001606", "国土交通省 [平成16年6月版]"},
    {"000C0Z18", "300", 3, "国土交通省[平成18年1月版]", "1213", "8844", "", "",
     "11311222213121321223", "32434444444244447344", "C000Z1801",
     "国土交通省 -暫定版- [平成18年1月版]"},
    {"000C0018", "400", 4, "国土交通省[平成18年1月版]", "1213", "8844", "", "",
     "11311222213121321223", "32434444444244447344", "C00001904", "国土交通省 [平成18年1月版]"},
    {"000C0020", "500", 5, "国土交通省[平成20年5月版]", "1213", "8844", "", "",
     "113112222131213211123", "324344444442444473344", "C00002005", "国土交通省 [平成20年5月版]"},
};

// The id is streamed into each expectation because the callers loop over rows and a failure would
// otherwise not say which one broke. ChkKsh and GroupIdx are not columns of the row: a standard
// added from any of these definitions starts with the same values, and "4,-1,0" is a group that
// IsUserStandard accepts.
void ExpectDefinition(const TEntType& s, const BuiltIn& b) {
    EXPECT_EQ(s.Version, b.version) << b.id;
    EXPECT_EQ(s.DTDVer, b.dtd) << b.id;
    EXPECT_EQ(s.Name, b.name) << b.id;
    EXPECT_EQ(s.BasItems.Need, b.basNeed) << b.id;
    EXPECT_EQ(s.BasItems.Kind, b.basKind) << b.id;
    EXPECT_EQ(s.KojItems.Need, b.kojNeed) << b.id;
    EXPECT_EQ(s.KojItems.Kind, b.kojKind) << b.id;
    EXPECT_EQ(s.PctItems.Need, b.pctNeed) << b.id;
    EXPECT_EQ(s.PctItems.Kind, b.pctKind) << b.id;
    EXPECT_EQ(s.Code, b.code) << b.id;
    EXPECT_EQ(s.BaseName, b.baseName) << b.id;
    EXPECT_TRUE(s.ChkKsh) << b.id;
    EXPECT_EQ(s.GroupIdx, "4,-1,0") << b.id;
}

// The id passed in only selects the definition. It does not become the ID of the new entry, so the
// same built-in can be added repeatedly without a clash.
TEST(PhotoStandards, AddBuiltInByIdForEveryBuiltIn) {
    TEntTypeList list;
    for (const BuiltIn& b : kBuiltIns) {
        const int i = list.AddBuiltInByID(b.id);
        ExpectDefinition(*list.Items(i), b);
        EXPECT_NE(list.Items(i)->ID, b.id);  // a fresh ID
        EXPECT_EQ(list.Items(i)->ID.size(), 8u);
        EXPECT_EQ(list.Items(i)->EditDate.size(), 8u);
    }
    // Any other ID keeps the constructor values.
    const int other = list.AddBuiltInByID("XYZ00000");
    // An unknown id still adds an entry and returns a usable index. The constructor's ID
    // "00000000" equals the id of the first built-in row, and the empty Code is what shows that no
    // definition was applied.
    const TEntType& s = *list.Items(other);
    EXPECT_EQ(s.ID, "00000000");
    EXPECT_EQ(s.DTDVer, 1);
    EXPECT_EQ(s.Code, "");
    EXPECT_EQ(s.GroupIdx, "4,-1,0");
    EXPECT_EQ(s.Kss.Count(), 8);
}

TEST(PhotoStandards, AddBuiltInByDtdVersionAndTheExpresswayDefinition) {
    TEntTypeList list;
    // Indexed by dtd - 1. The provisional 000C0Z18 is absent because asking by version 3 gives
    // 00000005. Version 6 repeats the row of version 5, so the standard added for 6 reports DTDVer
    // 5.
    const char* const ids[] = {"00000000", "00000001", "00000005",
                               "000C0018", "000C0020", "000C0020"};
    for (int dtd = 1; dtd <= 6; ++dtd) {
        // Each entry of ids must exist in kBuiltIns, since the pointer found here is dereferenced
        // without a test.
        const BuiltIn* expected = nullptr;
        for (const BuiltIn& b : kBuiltIns)
            if (std::string(b.id) == ids[dtd - 1]) expected = &b;
        ExpectDefinition(*list.Items(list.AddBuiltIn(dtd)), *expected);
    }
    // A standard that is already an expressway-2012 standard takes the H24.7 row.
    TEntType s;
    // The Code present before the call steers the result, so it has to be set first. Version 2
    // gave the C00001407 row in the loop above; with D00002807 in place it gives the expressway
    // row and Code itself is rewritten to D00002407.
    s.Code = "D00002807";
    s.SetBuiltInDefinition(2);
    EXPECT_EQ(s.Name, "東・中・西日本高速道路株式会社 [平成24年7月版]");
    // Here both names are identical, whereas the rows of kBuiltIns have a space before the bracket
    // in baseName and none in name.
    EXPECT_EQ(s.BaseName, s.Name);
    EXPECT_EQ(s.Code, "D00002407");
    EXPECT_EQ(s.PctItems.Need, "11112222132232223");
    EXPECT_EQ(s.PctItems.Kind, "32366444442444744");
    EXPECT_EQ(s.BasItems.Need, "11322223");
    EXPECT_EQ(s.BasItems.Kind, "22441444");
}

TEST(PhotoStandards, ItemDigitsReadFourOutsideTheStrings) {
    TEntType s;
    // Only Need is shortened; Kind keeps its 35 constructor digits. The two strings are not
    // resized together, which the Kind checks further down rely on.
    s.PctItems.Need = "12x";
    EXPECT_EQ(s.PctItems.Count(), 3);
    EXPECT_EQ(s.PctItems.Item(0).Need(), 1);
    EXPECT_EQ(s.PctItems.Item(1).Need(), 2);
    EXPECT_EQ(s.PctItems.Item(2).Need(), 4);   // no digit
    EXPECT_EQ(s.PctItems.Item(3).Need(), 4);   // beyond
    EXPECT_EQ(s.PctItems.Item(-1).Need(), 4);  // index 0
    // Writing past the end extends the string. Index 4 of "12x" first needs index 3, which is
    // filled with '4', the value a read there gave before, and then '1' is stored: "12x41".
    s.PctItems.Item(4).SetNeed(17);            // first character of "17"
    EXPECT_EQ(s.PctItems.Need, "12x41");
    TEntType copy;
    // Assign must copy the strings themselves. Changing the first kind digit of the copy from 3 to
    // 9 leaves the source at 3; it also shows that SetKind takes a digit that none of the
    // definitions here use.
    copy.Assign(&s);
    copy.PctItems.Item(0).SetKind(9);
    EXPECT_EQ(copy.PctItems.Kind, "95334664444444555443314444444441111");
    EXPECT_EQ(s.PctItems.Kind, "35334664444444555443314444444441111");
}

// Code and DTDVer pick the limits, the group letter picks which of the three methods is asked, and
// item counts from 0 as in Item().
struct LengthCase {
    const char* code;
    int dtd;
    const char* info;  // keys of the standard's info section
    char group;        // 'P' photo, 'B' basic, 'K' construction
    int item;          // 0-based
    int length;
};

TEST(PhotoStandards, MaximumLengthsAndTheirExceptions) {
    // PEXT raises the extension length from the default 3 to 4, which lengthens file-name items by
    // one: item 1 allows 12 characters under C00001407 and 13 under PEXT. HOK switches on a flag
    // that gives version 5 a further photo item, index 21.
    LoadInfo(
        "[PEXT]\nMaxExtLength_Pic=4\nMaxExtLength=4\n"
        "[HOK]\nIsHokkaidoSuiRinH27=True\n");
    // An index past the last item has length 0: C00001108 has 35 photo items, so 34 gives 127 and
    // 35 gives 0. The same holds for a group without items, as with construction item 0 of
    // C00001606. Exceptions are tied to single codes and items: N43001704 widens photo items 8 to
    // 10 to 254, while 11 stays at 80.
    const LengthCase cases[] = {
        {"C00001108", 1, "", 'P', 0, 15},   {"C00001108", 1, "", 'P', 34, 127},
        {"C00001108", 1, "", 'P', 35, 0},   {"C00001407", 2, "", 'P', 1, 12},
        {"C00001407", 2, "", 'P', 13, 12},  {"C00001407", 2, "", 'P', 19, 10},
        {"C00001606", 3, "", 'P', 17, 1},   {"C00001904", 4, "", 'P', 19, 254},
        {"C00002005", 5, "", 'P', 18, 1},   {"D00002407", 2, "", 'P', 4, 127},
        {"D00002907", 2, "", 'P', 14, 10},  {"HOK", 5, "", 'P', 21, 254},
        {"N43001704", 2, "", 'P', 8, 254},  {"N43001704", 2, "", 'P', 9, 254},
        {"N43001704", 2, "", 'P', 10, 254}, {"N43001704", 2, "", 'P', 11, 80},
        {"PEXT", 2, "", 'P', 1, 13},        {"PEXT", 2, "", 'P', 13, 13},
        {"PEXT", 5, "", 'P', 11, 13},       {"C00001108", 1, "", 'B', 7, 255},
        {"C00001407", 2, "", 'B', 3, 128},  {"ETH000001", 2, "", 'B', 3, 4},
        {"C00001904", 4, "", 'B', 0, 127},  {"C00002005", 5, "", 'B', 0, 9},
        {"D00002407", 2, "", 'B', 0, 5},    {"HOK", 5, "", 'B', 1, 9},
        {"C00001108", 1, "", 'K', 14, 255}, {"C00001407", 2, "", 'K', 1, 64},
        {"N00001504", 2, "", 'K', 1, 20},   {"N43001704", 2, "", 'K', 1, 21},
        {"C00001606", 3, "", 'K', 0, 0},
    };
    for (const LengthCase& c : cases) {
        TEntType s;
        s.Code = c.code;
        s.DTDVer = c.dtd;
        const int length = c.group == 'P'   ? s.PctItemMaxLength(c.item)
                           : c.group == 'B' ? s.BasItemMaxLength(c.item)
                                            : s.KojItemMaxLength(c.item);
        EXPECT_EQ(length, c.length) << c.code << " " << c.group << c.item;
    }
}

TEST(PhotoStandards, ItemNamesPerTable) {
    // The two flags act differently. HOK appends an item, so the count goes from 21 to 22 and the
    // last name changes; KOK keeps 21 items and only rewords the last one.
    LoadInfo("[KOK]\nIsKokH22=True\n[HOK]\nIsHokkaidoSuiRinH27=True\n");
    TEntType s;
    const struct {
        const char* code;
        int dtd;
        std::size_t photo, basic, construction;
        const char* last;
    } cases[] = {
        {"C00001108", 1, 35, 9, 15, "参考図3-MIME"}, {"C00001407", 2, 26, 9, 14, "写真情報予備"},
        {"C00001606", 3, 20, 4, 0, "請負者説明文"},  {"C00001904", 4, 20, 4, 0, "請負者説明文"},
        {"C00002005", 5, 21, 4, 0, "請負者説明文"},  {"D00002407", 2, 17, 8, 14, "受注者説明文"},
        {"HOK", 5, 22, 4, 0, "監督員説明文"},        {"KOK", 5, 21, 4, 0, "受注者説明文"},
    };
    for (const auto& c : cases) {
        // One object serves all rows, so the names must be looked up from the present Code and
        // DTDVer on each call and not be kept from an earlier one. The counts equal the lengths of
        // the digit strings, for example 35, 9 and 15 for version 1.
        s.Code = c.code;
        s.DTDVer = c.dtd;
        EXPECT_EQ(s.PctItemNames().size(), c.photo) << c.code;
        EXPECT_EQ(s.PctItemNames().back(), c.last) << c.code;
        EXPECT_EQ(s.BasItemNames().size(), c.basic) << c.code;
        EXPECT_EQ(s.KojItemNames().size(), c.construction) << c.code;
    }
    // This code renames construction item 1, the same item whose maximum length is 20 instead of
    // 64 in the length test.
    s.Code = "N00001504";
    s.DTDVer = 2;
    EXPECT_EQ(s.KojItemNames()[1], "案件番号");
    EXPECT_EQ(NeedText(2), " ○ （条件付き必須記入）");
    // The second argument is the DTD version: kind 6 excludes alphanumerics in version 1 but not
    // in version 2. Kind 7 has no text in version 1; among kBuiltIns the digit first occurs with
    // DTD 3.
    EXPECT_EQ(KindText(6, 1), "全角文字（ただし英数字は含まない）");
    EXPECT_EQ(KindText(6, 2), "全角文字");
    EXPECT_EQ(KindText(7, 1), "");
}

TEST(PhotoStandards, FamiliesAndPredicates) {
    // For the N, M, P and D rows the code settles the family: N gives 3 with version 1 as well as
    // with 5. The C rows give 1, 0, 6, 7 and 8 for versions 1 to 5, and version 9 counts like 5.
    // The numbers do not follow version order, so they are labels to test for equality, not
    // ranges.
    const struct {
        const char* code;
        int dtd;
        int family;
    } cases[] = {
        {"N00001504", 1, 3}, {"N43001704", 5, 3}, {"M00001212", 2, 4}, {"P13010001", 3, 2},
        {"D00001412", 1, 5}, {"DS0001604", 2, 5}, {"D00001807", 2, 5}, {"D00002407", 2, 5},
        {"D00002807", 2, 5}, {"D00002907", 2, 5}, {"C00001108", 1, 1}, {"C00001407", 2, 0},
        {"C00001606", 3, 6}, {"C00001904", 4, 7}, {"C00002005", 5, 8}, {"C00002005", 9, 8},
    };
    for (const auto& c : cases) {
        TEntType s;
        s.Code = c.code;
        s.DTDVer = c.dtd;
        EXPECT_EQ(s.StandardFamily(), c.family) << c.code;
    }
    TEntType s;
    s.Code = "D00002807";
    EXPECT_TRUE(s.IsExpressway());
    // IsExpressway is narrower than the family test: D00001807 belongs to family 5 without being
    // an expressway standard in the strict sense.
    s.Code = "D00001807";
    EXPECT_FALSE(s.IsExpressway());
    EXPECT_TRUE(s.IsExpresswayFamily());
    s.Code = "KE00Z1801";
    EXPECT_TRUE(s.IsProvisional());
    EXPECT_TRUE(s.IsUserStandard());  // empty GroupIdx reads -1
    EXPECT_FALSE(s.IsObsoleteBuiltIn());
    // Only the group changes here, yet the same provisional code now counts as obsolete. A user
    // standard is exempt, which keeps Merge from dropping a user's own entry because of its code.
    s.GroupIdx = "1,2,3";
    EXPECT_EQ(s.GroupValue(1), 2);
    EXPECT_TRUE(s.IsObsoleteBuiltIn());
    s.Code = "EZ0001411";
    EXPECT_TRUE(s.IsObsoleteBuiltIn());
    s.Code = "E14042202";
    EXPECT_TRUE(s.IsYokohama());
    // Version and code decide together: version 2 has the rule for the expressway code but not for
    // C00001407, and the TG code lacks it in version 4.
    EXPECT_TRUE(HasRefFolderRule(3, "C00001606"));
    EXPECT_TRUE(HasRefFolderRule(2, "D00002407"));
    EXPECT_FALSE(HasRefFolderRule(2, "C00001407"));
    EXPECT_FALSE(HasRefFolderRule(4, "TG0000000"));
}

TEST(PhotoStandards, KssLevelCountWithTheDefaultCategories) {
    TEntType s;
    // The result separates two cases that callers must not mix up: 0 is a known category without
    // levels, -1 is a pair that is not in the table. The pair has to match as a whole, so a known
    // category under 測量 also gives -1.
    EXPECT_EQ(s.KssLevelCount("工事", "施工状況写真"), 3);
    EXPECT_EQ(s.KssLevelCount("工事", "安全管理写真"), 1);
    EXPECT_EQ(s.KssLevelCount("工事", "着手前及び完成写真"), 0);
    EXPECT_EQ(s.KssLevelCount("工事", "ない区分"), -1);
    EXPECT_EQ(s.KssLevelCount("測量", "施工状況写真"), -1);
    // Rows count from 0 but levels from 1. Level 4 is past the last level and reads as digit 0,
    // and row 8 is one past the eight default rows and gives null.
    EXPECT_EQ(s.Kss.Symbol(5, 1), "○");  // 出来形管理写真 "222"
    EXPECT_EQ(s.Kss.Symbol(1, 3), "△");
    EXPECT_EQ(s.Kss.Symbol(0, 1), "×");
    EXPECT_EQ(s.Kss.Digit(0, 4), 0);
    EXPECT_EQ(s.Kss.Items(8), nullptr);
}

TEST(PhotoStandards, InfoValuesAndTheirDefaults) {
    // The leading spaces nest StdJpgProp inside the C00002005 section, so SizeKB, PixelMax and
    // DaiPctNeed belong to the inner section. SizeKB=0 does not turn the limits off while PixelMax
    // is 1280.
    LoadInfo(
        "[C00002005]\nKojKnrXMLName=KOJI.XML\nNoDataChk=true\nFjnNeedDaiPct=1\nMaxExtLength=x\n"
        "NeedPctPlcKbn=\"施工状況写真\",品質管理写真\nPHOTODTDName=PHOTO05X.DTD\n"
        " [StdJpgProp]\n SizeKB=0\n PixelMax=1280\n DaiPctNeed=2\n");
    TEntType s;
    s.Code = "C00002005";
    s.DTDVer = 5;
    EXPECT_EQ(s.KojKnrXMLName(), "KOJI.XML");
    EXPECT_FALSE(s.IsNoDataChk());  // only the text "True" is true
    EXPECT_TRUE(s.CanSelectPhotoXML());
    EXPECT_EQ(s.FjnNeedDaiPct(), 1);
    EXPECT_EQ(s.MaxExtLength(), 3);  // no number: the default
    EXPECT_EQ(s.PhotoDTDVerForIndexC(), 5);
    EXPECT_EQ(s.DaiPctNeed(), 2);
    EXPECT_TRUE(s.HasJpgLimits());
    // The value is a comma-separated list in which quotes are optional: the quoted and the
    // unquoted category both match. The counterpart for IsPctDaiNeeded is separate, so a category
    // listed here says nothing about it.
    EXPECT_TRUE(s.IsPctPlcNeeded("品質管理写真"));
    EXPECT_TRUE(s.IsPctPlcNeeded("施工状況写真"));
    EXPECT_FALSE(s.IsPctPlcNeeded("安全管理写真"));
    EXPECT_FALSE(s.IsPctDaiNeeded("品質管理写真"));
    // A name given in the section wins over the one derived from the version, which would be
    // PHOTO05.DTD.
    EXPECT_EQ(s.PhotoDTDName(), "PHOTO05X.DTD");
    const struct {
        int dtd;
        const char* code;
        const char* dtdName;
        const char* xsl;
    } names[] = {
        {1, "X", "PHOTO.DTD", "PHOTO05.XSL"},   {2, "N00001504", "PHOTO02N.DTD", "PHOTO05.XSL"},
        {2, "X", "PHOTO02.DTD", "PHOTO05.XSL"}, {3, "X", "PHOTO03.DTD", "PHOTO03.XSL"},
        {4, "X", "PHOTO04.DTD", "PHOTO04.XSL"}, {5, "X", "PHOTO05.DTD", "PHOTO05.XSL"}};
    // These codes have no name in the loaded text, so names are derived. N00001504 gets its own
    // DTD name in version 2, and versions 1 and 2 share the style sheet of version 5.
    for (const auto& n : names) {
        s.DTDVer = n.dtd;
        s.Code = n.code;
        EXPECT_EQ(s.PhotoDTDName(), n.dtdName) << n.dtd;
        EXPECT_EQ(s.PhotoXSLName(), n.xsl) << n.dtd;
    }
    // Relies on the loop having left Code at "X", which has no section: the limits are off and
    // DaiPctNeed falls back to 1.
    EXPECT_FALSE(s.HasJpgLimits());
    EXPECT_EQ(s.DaiPctNeed(), 1);
}

TEST(PhotoStandards, LoadFromKeysDerivesTheCodeAndSettlesChkKsh) {
    // Must precede the load, because ChkKsh is settled while loading: the file says True, but
    // AutoInpKss for the derived code turns it to False.
    LoadInfo("[DS0001604]\nAutoInpKss=True\n");
    platform::files::TestFolder folder("standards");
    const std::string path = folder.path() + "/std.ini";
    {
        TTreeIni tree;
        // No Code or BaseName key is written, so both have to be derived from Name and DTDVer on
        // loading.
        vcl::TStrings& keys = *tree.GetSection("EntType");
        keys.Add("DTDVer=2");
        keys.Add("Name=日本道路公団(施設編)");
        keys.Add("ChkKsh=True");
        keys.Add("ID=ABCDEFGH");
        tree.SaveToFile(path, 1);
    }
    EXPECT_TRUE(IsStandardFile(path));
    TEntType s;
    s.LoadFromFile(path);
    EXPECT_EQ(s.Code, "DS0001604");
    EXPECT_EQ(s.BaseName, "日本道路公団(施設編) [平成16年4月版]");
    EXPECT_FALSE(s.ChkKsh);  // AutoInpKss
    EXPECT_EQ(s.ID, "ABCDEFGH");
    EXPECT_EQ(s.Version, "100");  // missing keys keep the field
    // Round trip through a tree file of the program's own form.
    const std::string tin = folder.path() + "/std.tin";
    s.SaveToFile(tin, true);
    EXPECT_TRUE(IsStandardFile(tin));
    TEntType back;
    back.LoadFromFile(tin);
    // The mask 15 sets all four option bits, 1 + 2 + 4 + 8, the strictest comparison used in these
    // tests.
    EXPECT_TRUE(Equal(back, s, 15));
    EXPECT_EQ(back.GroupIdx, s.GroupIdx);
    EXPECT_EQ(back.EditDate, s.EditDate);
    // Missing or broken files.
    EXPECT_FALSE(IsStandardFile(folder.path() + "/none.tin"));
    // Loading a missing file neither throws nor resets anything, so callers who need to know must
    // ask IsStandardFile first.
    TEntType untouched;
    untouched.LoadFromFile(folder.path() + "/none.tin");
    EXPECT_EQ(untouched.ID, "00000000");
    // A DTDVer that is no number stops the load after the keys before it.
    vcl::TStringList keys;
    keys.Add("Version=300");
    keys.Add("DTDVer=three");
    keys.Add("Code=C00001606");
    TEntType bad;
    // Nothing is rolled back. After the exception the object mixes the new Version with the old
    // Code, so a caller who catches it should not go on using the standard.
    EXPECT_THROW(bad.LoadFromKeys(keys), vcl::EConvertError);
    EXPECT_EQ(bad.Version, "300");
    EXPECT_EQ(bad.Code, "");
}

TEST(PhotoStandards, ListTextRoundTripsAndAssignRefusesOthers) {
    TEntTypeList list;
    list.AddBuiltIn(2);
    list.AddBuiltIn(5);
    // Brackets inside a value resemble a section header; the name must still come back whole after
    // the text is parsed.
    list.Items(1)->Name = "名前[版]";
    const std::string text = list.SaveToText();
    EXPECT_NE(text.find("[EntType0000]"), std::string::npos);
    EXPECT_NE(text.find("[EntType0001]"), std::string::npos);
    EXPECT_NE(text.find("ChkKsh=True"), std::string::npos);
    TEntTypeList back;
    back.LoadFromText(text);
    ASSERT_EQ(back.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Equal(*back.Items(i), *list.Items(i), 15)) << i;
        EXPECT_EQ(back.Items(i)->GroupIdx, "4,-1,0");
    }
    // Saving what was loaded gives the identical text, so repeated load and save cycles do not
    // make the data drift.
    EXPECT_EQ(back.SaveToText(), text);
    vcl::TPersistent other;
    EXPECT_THROW(back.Items(0)->Assign(&other), vcl::EConvertError);
}

// A standards text as the checker's standard data holds it, written by hand.
const char* kAuthoredStandards =
    "[EntType0000]\n"
    "Version=200\n"
    "ID=JH000001\n"
    "EditDate=00000001\n"
    "Name=日本道路公団(施設編)\n"
    "BasNeed=113322223\n"
    "BasKind=224441444\n"
    "KojNeed=11211111221123\n"
    "KojKind=11444114441414\n"
    "PctNeed=11311312222132322322323333\n"
    "PctKind=32411466444442441441444444\n"
    "ChkKsh=True\n"
    "DTDVer=2\n"
    "GroupIdx=2,0,1\n"
    "\n"
    "[EntType0001]\n"
    "ID=USER0001\n"
    "Name=自社基準[第2版]\n"
    "DTDVer=5\n"
    "Code=C00002005\n"
    "BaseName=国土交通省 [平成20年5月版]\n"
    "ChkKsh=False\n"
    "GroupIdx=4,-1,0\n";

TEST(PhotoStandards, AnAuthoredStandardsTextLoadsAndMerges) {
    TEntTypeList list;
    // The first section lacks Code and BaseName, which are derived from its Name and DTDVer. The
    // second lacks Version and the digit strings, which keep their constructor values.
    list.LoadFromText(kAuthoredStandards);
    ASSERT_EQ(list.GetCount(), 2);
    const TEntType& jh = *list.Items(0);
    EXPECT_EQ(jh.Code, "DS0001604");
    EXPECT_EQ(jh.BaseName, "日本道路公団(施設編) [平成16年4月版]");
    EXPECT_EQ(jh.StandardFamily(), 5);
    EXPECT_EQ(jh.GroupValue(0), 2);
    EXPECT_FALSE(jh.IsUserStandard());
    const TEntType& user = *list.Items(1);
    EXPECT_EQ(user.Version, "100");  // not in the text: the constructor's
    // DTDVer=5 alone does not bring in the version 5 digits: the 35 constructor digits remain, not
    // the 21 of C00002005.
    EXPECT_EQ(user.PctItems.Need, "11123112221333222232223233333331222");
    EXPECT_FALSE(user.ChkKsh);
    EXPECT_TRUE(user.IsUserStandard());
    std::string name, edition;
    SplitName(user.Name, name, edition);
    EXPECT_EQ(edition, "第2版");
    // Read again through a tree file of the program's own form.
    platform::files::TestFolder folder("standards");
    const std::string tin = folder.path() + "/std.tin";
    {
        TTreeIni tree;
        vcl::TStringList lines;
        lines.SetText(list.SaveToText());
        tree.LoadFromLines(lines);
        tree.SaveToFile(tin, 1);
    }
    TTreeIni tree;
    tree.LoadFromFile(tin, 2);
    TEntTypeList back;
    back.LoadFromText(tree.GetStrings()->GetText());
    ASSERT_EQ(back.GetCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Equal(*back.Items(i), *list.Items(i), 15)) << i;
    // The user's own list takes the newer standard data: its built-in leads, its user
    // standard stays.
    TEntTypeList mine;
    // The list starts as a user standard of version 3 followed by the built-in JH000001.
    // AddAssigned keeps the ID and group of jh because that ID is still free here.
    mine.AddBuiltIn(3);
    mine.AddAssigned(jh);
    mine.Items(1)->PctItems.Item(0).SetNeed(3);  // an older edition of the same built-in
    TEntTypeList newer;
    newer.LoadFromText(kAuthoredStandards);
    mine.Merge(newer);
    // Two entries on each side make four: JH000001 as the newer data has it, USER0001, the version
    // 3 standard, and the altered edition. The last differs in one need digit, so it is kept under
    // a fresh ID instead of being overwritten.
    ASSERT_EQ(mine.GetCount(), 4);
    EXPECT_EQ(mine.Items(0)->ID, "JH000001");
    EXPECT_TRUE(Equal(*mine.Items(0), jh, 15));
    EXPECT_EQ(mine.Items(1)->ID, "USER0001");
    EXPECT_EQ(mine.Items(2)->DTDVer, 3);
    EXPECT_NE(mine.Items(3)->ID, "JH000001");  // the old edition became a user standard
    EXPECT_EQ(mine.Items(3)->GroupIdx, "4,-1,0");
}

TEST(PhotoStandards, AddFromFileAddAssignedAndCompare) {
    platform::files::TestFolder folder("standards");
    TEntTypeList list;
    list.AddBuiltIn(3);
    // This pointer is used after further entries are added, so entries must keep their addresses
    // while the list grows.
    TEntType* first = list.Items(0);
    const std::string path = folder.path() + "/s.tin";
    first->SaveToFile(path, true);
    EXPECT_EQ(list.AddFromFile(folder.path() + "/missing.tin"), -1);
    const int again = list.AddFromFile(path);
    EXPECT_NE(list.Items(again)->ID, first->ID);  // the ID was taken
    // The list now holds two entries with equal contents. The one with the same ID decides, so the
    // answer is 0 and not 1.
    EXPECT_EQ(list.Compare(*first), 0);
    TEntType copy;
    copy.Assign(first);
    copy.ID = "NEWID000";
    EXPECT_EQ(list.Compare(copy), 1);  // equal contents under another ID
    copy.ID = first->ID;
    // Changed contents give 2 under a known ID and 3 under an unknown one; only 0 and 1 mean that
    // the contents are already in the list.
    copy.PctItems.Item(0).SetNeed(3);
    EXPECT_EQ(list.Compare(copy), 2);
    copy.ID = "NEWID000";
    EXPECT_EQ(list.Compare(copy), 3);
    copy.GroupIdx = "1,0,0";
    // AddAssigned keeps a free ID and the group, while the second call finds the ID taken and
    // issues another. AddCopy differs in that it turns the entry into a user standard by resetting
    // the group.
    const int assigned = list.AddAssigned(copy);
    EXPECT_EQ(list.Items(assigned)->ID, "NEWID000");
    EXPECT_EQ(list.Items(assigned)->GroupIdx, "1,0,0");
    EXPECT_NE(list.Items(list.AddAssigned(copy))->ID, "NEWID000");
    const int copied = list.AddCopy(copy);
    EXPECT_EQ(list.Items(copied)->GroupIdx, "4,-1,0");
    EXPECT_EQ(list.IndexOfID("NEWID000"), assigned);
}

TEST(PhotoStandards, MergeRefreshesBuiltInsAndKeepsUserStandards) {
    // A built-in of the newer list whose ID this list holds for another standard.
    {
        TEntTypeList mine, newer;
        mine.AddBuiltIn(4);
        mine.AddBuiltIn(5);
        newer.AddBuiltIn(4);
        TEntType* built = newer.Items(0);
        built->GroupIdx = "1,0,0";
        // Now the ID points to the version 5 standard while the equal contents sit in the version
        // 4 one. A merge that trusted the ID alone would overwrite a different standard.
        mine.Items(1)->ID = built->ID;  // same ID, other content
        const std::string id = built->ID;
        mine.Merge(newer);
        ASSERT_EQ(mine.GetCount(), 3);
        EXPECT_EQ(mine.Items(0)->ID, id);
        EXPECT_TRUE(Equal(*mine.Items(0), *built, 15));
        // The incoming built-in keeps the ID, and the user's version 5 entry gives way: it moves
        // to a fresh ID but is not lost.
        EXPECT_NE(mine.Items(2)->ID, id);
        EXPECT_EQ(mine.Items(2)->GroupIdx, "4,-1,0");
        EXPECT_EQ(mine.Items(2)->DTDVer, 5);
    }
    // A user standard of the newer list whose ID this list holds for another standard.
    {
        TEntTypeList mine, newer;
        mine.AddBuiltIn(4);
        newer.AddBuiltIn(5);
        const std::string id = newer.Items(0)->ID;
        // The same clash, but the incoming standard is a user standard, so the roles turn round:
        // the present entry keeps the ID and the newcomer is added under a fresh one.
        mine.Items(0)->ID = id;
        mine.Merge(newer);
        ASSERT_EQ(mine.GetCount(), 2);
        EXPECT_EQ(mine.Items(0)->ID, id);
        EXPECT_EQ(mine.Items(0)->DTDVer, 4);
        EXPECT_EQ(mine.Items(1)->DTDVer, 5);
        EXPECT_NE(mine.Items(1)->ID, id);
    }
    // An equal built-in is refreshed in place, obsolete built-ins go.
    {
        TEntTypeList mine, newer;
        mine.AddBuiltInByID("000C0Z18");
        mine.Items(0)->GroupIdx = "1,0,0";  // a provisional built-in: obsolete
        mine.AddBuiltIn(3);
        newer.AddBuiltIn(5);
        newer.AddAssigned(*mine.Items(1));
        newer.Items(1)->GroupIdx = "1,0,0";
        // A changed Name does not make it another standard. The entry matches by ID with otherwise
        // equal contents, so it takes over the new Name and group where it stands. With the
        // obsolete entry gone and version 5 added, the count stays 2.
        newer.Items(1)->Name = "新しい名前";
        mine.Merge(newer);
        ASSERT_EQ(mine.GetCount(), 2);
        EXPECT_EQ(mine.Items(0)->DTDVer, 5);
        EXPECT_EQ(mine.Items(1)->Name, "新しい名前");
        EXPECT_EQ(mine.Items(1)->GroupIdx, "1,0,0");
    }
}

TEST(PhotoStandards, SplitJoinAndEqual) {
    // A closing bracket before the opening one belongs to the name, and an unclosed bracket takes
    // the rest as the edition. Text behind the closing bracket joins the name, so "表[版]後" cannot
    // be rebuilt by JoinName.
    const struct {
        const char* text;
        const char* name;
        const char* edition;
    } cases[] = {{"国土交通省[平成18年1月版]", "国土交通省", "平成18年1月版"},
                 {"A]B[C]", "A]B", "C"},
                 {"名前", "名前", ""},
                 {"A[B", "A", "B"},
                 {"表[版]後", "表後", "版"}};
    for (const auto& c : cases) {
        std::string name, edition;
        SplitName(c.text, name, edition);
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(edition, c.edition) << c.text;
    }
    EXPECT_EQ(JoinName("国土交通省", "平成18年1月版"), "国土交通省[平成18年1月版]");
    EXPECT_EQ(JoinName("国土交通省", ""), "国土交通省");
    TEntType a, b;
    b.Name = "other";
    b.ID = "X";
    b.DTDVer = 2;
    b.BaseName = "base";
    // Mask 0 ignores all four fields changed above. Each of the bits 1, 2, 4 and 8 brings in a
    // difference when set alone.
    EXPECT_TRUE(Equal(a, b, 0));
    EXPECT_FALSE(Equal(a, b, 1));
    EXPECT_FALSE(Equal(a, b, 2));
    EXPECT_FALSE(Equal(a, b, 4));
    EXPECT_FALSE(Equal(a, b, 8));
    // ChkKsh is compared whatever the mask, so here even mask 0 finds a difference.
    b.ChkKsh = false;
    EXPECT_FALSE(Equal(a, b, 0));
}

}  // namespace
