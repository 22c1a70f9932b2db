// The drawing title: the entry lists of a field, the value objects' limits, the figure's
// blocks from a reset and from missing blocks (byte for byte), the title-element file and
// the date texts.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cad/convkernel/bindings/binding_instances.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/drawing/zucv_golden_testing.h"
#include "cad/convkernel/drawing/zucv_sxf_string_list.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_title_section_info.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

namespace {

// Copies the named block out of the figure. A block that is missing gives an empty vector, so
// tests use empty() to show that nothing was created.
std::vector<std::uint8_t> Block(const CZuCvFig& fig, const char* name) {
    CZuCvExtraData* block = fig.GetZuCvExtraDataCtrl()->GetZuCvData(name);
    return block != nullptr ? std::vector<std::uint8_t>(block->Bytes(), block->Bytes() + block->Size())
                            : std::vector<std::uint8_t>();
}

const char kSxfName[] = "SXF属性::図面表題欄";
const char kMakerName[] = "ZuCv属性::図面表題欄";

TEST(ZuCvSxfStringList, SplitsOnDoubleDollarsAndKeepsEmptyPieces) {
    // Count and joined text can differ from the input: empty text has no entry but joins to a
    // single space, and a trailing "$$" opens no further entry ("a$$" is one), while a leading
    // "$$" does open an empty first one.
    struct Case {
        const char* text;
        int count;
        const char* joined;
    } cases[] = {{"", 0, " "}, {" ", 1, " "}, {"a$$b", 2, "a$$b"}, {"a$$", 1, "a"}, {"$$b", 2, "$$b"}, {"表$$示$$", 2, "表$$示"}};
    for (const Case& c : cases) {
        CZuCvSxfStringList list(c.text);
        EXPECT_EQ(list.GetCount(), c.count) << c.text;
        EXPECT_STREQ(list.GetString(), c.joined) << c.text;
    }
    CZuCvSxfStringList list("a$$b");
    // An index past the last entry reads as empty text, so reading needs no bounds check first.
    EXPECT_STREQ(list[5], "");
    EXPECT_EQ(list.FindStr("b"), 1);
    EXPECT_EQ(list.FindStr("B"), -1);
    EXPECT_EQ(list.Insert(2, "c"), 0);  // never appends
    EXPECT_EQ(list.Insert(0, "c"), 1);
    EXPECT_STREQ(list.GetString(), "c$$a$$b");
    EXPECT_STREQ(static_cast<const CString&>(list), "a$$b");  // the text is left alone
    // With three entries, index 9 is answered with 1 just like index 0, so the result does not
    // tell whether an entry went away.
    EXPECT_EQ(list.Delete(9), 1);
    EXPECT_EQ(list.Delete(0), 1);
    EXPECT_STREQ(static_cast<const CString&>(list), "a$$b");
    // 252 + "$$" + 2 is 256 bytes: taken; one more is refused.
    CZuCvSxfStringList full(std::string(252, 'x').c_str());
    EXPECT_NE(full.Add("yy"), nullptr);
    // The separator counts even for an empty piece: 256 + 2 + 0 is over 256. The refusal is a null
    // pointer and leaves the two entries as they were.
    EXPECT_EQ(full.Add(""), nullptr);
    EXPECT_EQ(full.GetCount(), 2);
}

TEST(ZuCvTitleSectionInfo, ValueObjectsCutOnCharacterBoundariesAndRepairHalfSeparators) {
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    // SetValue keeps at most 255 bytes; a double-byte character across the limit goes whole.
    const std::string x254(254, 'x');
    // 254 + 2 bytes is 256, so the 255 limit falls inside the character and both of its bytes are
    // dropped, leaving 254.
    ASSERT_EQ(info->SetValue(100, 0, (x254 + "表").c_str()), 1);
    EXPECT_EQ(info->GetValue(100).str(), x254);
    ASSERT_EQ(info->SetValue(100, 0, (std::string(255, 'x') + "表").c_str()), 1);
    EXPECT_EQ(info->GetValue(100).GetLength(), 255);
    // A separator cut in half at 255 bytes loses its "$"; a whole one stays.
    ASSERT_EQ(info->SetValue(101, 0, (x254 + "$$z").c_str()), 1);
    EXPECT_EQ(info->GetValue(101).str(), x254);
    // 253 + 2 is exactly 255, so the separator is kept whole and only the "z" is lost.
    ASSERT_EQ(info->SetValue(102, 0, (std::string(253, 'x') + "$$z").c_str()), 1);
    EXPECT_EQ(info->GetValue(102).str(), std::string(253, 'x') + "$$");
    // The maker object trims nothing; AddValue's joined text takes up to 256 bytes.
    std::strcpy(info->GetCorlattTitleInfo()->Field[5], " ");
    // The blank put in above gives the field one entry, which index 0 then replaces. The cut at
    // 255 leaves 254 "x" and one "$", and here that half separator stays.
    ASSERT_EQ(info->SetValue(5, 0, (x254 + "$$z").c_str()), 1);
    EXPECT_EQ(info->GetValue(5).str(), x254 + "$");
    EXPECT_EQ(info->AddValue(103, std::string(253, 'y').c_str()), 1);
    // The field starts as one blank, so the joined text is 1 + 2 + 253 = 256 bytes, exactly full.
    // Adding even an empty entry would need 258 and is refused.
    EXPECT_EQ(info->GetValue(103).GetLength(), 256);
    EXPECT_EQ(info->AddValue(103, ""), 0);

    // Field 105 holds a single blank entry, so index 1 equals the count and nothing is inserted;
    // insertion needs an existing entry to go in front of.
    EXPECT_EQ(info->InsertValue(105, 1, "a"), 0);  // at the count
    EXPECT_EQ(info->DeleteValue(105, 3), 1);
    EXPECT_STREQ(info->GetValue(105), " ");
    // The info object answers -1 for a field number it does not have, unlike the title section,
    // which answers 0.
    EXPECT_EQ(info->GetCount(99), -1);
    // Maker fields run from 0 to 37, so 38 is the first number refused.
    EXPECT_EQ(info->SetValue(38, 0, "a"), 0);
    EXPECT_STREQ(info->GetValueType(104), "図面番号／図面総枚数");
    EXPECT_STREQ(info->GetValueType(37), "その他");
    EXPECT_STREQ(info->GetValueType(200), "");
}

TEST(ZuCvTitleSectionInfo, DrawingNumberAndTotal) {
    // Field 104 holds the drawing number as entry 0 and the total as entry 1. Setting the total
    // first has to supply a blank number, whether the field was one blank or, as in the second
    // object, had no entry at all.
    CZuCvTitleSectionInfo spaced;
    ASSERT_EQ(spaced.SetZumenSosu("3"), 1);
    EXPECT_STREQ(spaced.GetValue(104), " $$3");
    CZuCvTitleSectionInfo empty;
    empty.GetSXFTitleSection()->Field[4][0] = 0;
    ASSERT_EQ(empty.SetZumenSosu("3"), 1);
    EXPECT_STREQ(empty.GetValue(104), " $$3");
    ASSERT_EQ(empty.SetZumenBango("12"), 1);
    CString number, total;
    EXPECT_EQ(empty.GetZumenBango(&number), 1);
    EXPECT_EQ(empty.GetZumenSosu(&total), 1);
    EXPECT_EQ(std::string(number) + "/" + std::string(total), "12/3");
}

TEST(ZuCvTitleSection, AResetTitleGivesTheStoredBlocksByteForByte) {
    const auto goldens = convkernel_testing::ReadGoldens("title_blocks.hex");
    CZuCvFig fig;
    CZuCvTitleSection& title = *fig.GetZuCvTitleSection();
    // The 0 returned here does not mean failure: both blocks exist afterwards with the contents
    // compared below.
    EXPECT_EQ(title.InitZuCvTitleSection(), 0);
    EXPECT_EQ(Block(fig, kSxfName), goldens.at("sxf_reset"));
    EXPECT_EQ(Block(fig, kMakerName), goldens.at("maker_reset"));
    EXPECT_EQ(title.GetCount(104), 2);
    CString number;
    EXPECT_EQ(title.GetZumenBango(&number), 1);
    EXPECT_STREQ(number, " ");
    // The -1 start values show that each getter really writes its result; a reset date reads as
    // year 0, month 1, day 1.
    int y = -1, m = -1, d = -1;
    title.GetYearValue(&y), title.GetMonthValue(&m), title.GetDayValue(&d);
    EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({0, 1, 1}));

    // A new drawing is reset the same way.
    CZuCvFig created;
    created.InitZuCvFig();
    EXPECT_EQ(Block(created, kSxfName), goldens.at("sxf_reset"));
    EXPECT_EQ(Block(created, kMakerName), goldens.at("maker_reset"));
}

TEST(ZuCvTitleSection, MissingBlocksAreMadeOnlyByTheSettersThatNeedThem) {
    CZuCvFig fig;
    CZuCvTitleSection& title = *fig.GetZuCvTitleSection();
    int year = 0;
    // Reading with no block answers 0 or empty text and must not create the block as a side
    // effect.
    EXPECT_EQ(title.GetYearValue(&year), 0);
    EXPECT_STREQ(title.GetValue(101), "");
    EXPECT_TRUE(Block(fig, kSxfName).empty());
    // A replacement on a missing maker block finds no entry; an addition makes the block.
    EXPECT_EQ(title.SetValue(3, 0, "a"), 0);
    EXPECT_TRUE(Block(fig, kMakerName).empty());
    EXPECT_EQ(title.AddValue(3, "主任"), 1);
    const auto maker = Block(fig, kMakerName);
    // 4 leading bytes and 38 texts of 257 bytes make 4 + 9766 = 9770. Field 3 therefore starts at
    // 4 + 771 = 775.
    ASSERT_EQ(maker.size(), 9770u);
    EXPECT_EQ(maker[0], 100);
    EXPECT_STREQ(reinterpret_cast<const char*>(maker.data()) + 4 + 257 * 3, "主任");
    // The first byte of field 0 is zero: maker fields that were not set are empty text, whereas
    // field 104 in the new SXF block below is one blank.
    EXPECT_EQ(maker[4], 0);
    // The date setter makes the SXF block in its initial state with the one value set.
    EXPECT_EQ(title.SetMonthValue(7), 1);
    const auto sxf = Block(fig, kSxfName);
    ASSERT_EQ(sxf.size(), 2325u);
    // SXF field numbers start at 100, so field 104 is the text at index 4, offset 1028.
    EXPECT_STREQ(reinterpret_cast<const char*>(sxf.data()) + 257 * 4, " ");
    EXPECT_EQ(sxf[1803], 7);
    EXPECT_EQ(title.SetZumenSosu("3"), 0);  // one entry: the figure only replaces

    // Without the SXF block nothing is copied out, even with a maker block.
    CZuCvFig bare;
    bare.GetZuCvTitleSection()->AddValue(0, "x");
    CZuCvTitleSectionInfo info;
    std::strcpy(info.GetCorlattTitleInfo()->Field[0], "keep");
    bare.GetZuCvTitleSection()->GetTitleSectionInfo(&info);
    EXPECT_STREQ(info.GetValue(0), "keep");

    EXPECT_EQ(title.GetCount(200), 0);
    EXPECT_EQ(title.SetValue(200, 0, "x"), 0);
    EXPECT_THROW(title.GetValueType(200), CInvalidArgException);
}

TEST(ZuCvTitleSection, FindAttributeLooksForTitleNamesMakerFieldsFirst) {
    CZuCvFig fig;
    CZuCvTitleSection& title = *fig.GetZuCvTitleSection();
    title.InitZuCvTitleSection();
    // After the reset these fields already have a blank entry, so the added name becomes entry 1.
    // The same name sits in fields 101 and 20, and the maker field must win.
    title.AddValue(101, "表題_工事名3");
    title.AddValue(20, "表題_工事名3");
    title.AddValue(5, "路線");
    int field = -1, line = -1;
    ASSERT_EQ(title.FindAttribute("表題_工事名3", &field, &line), 1);
    EXPECT_EQ(field, 20);
    EXPECT_EQ(line, 1);
    // The text was stored in field 5, yet the search answers 0, so being present in a field is not
    // enough for a match.
    EXPECT_EQ(title.FindAttribute("路線", &field, &line), 0);
    // The output pointers may be null, at least when nothing is found.
    EXPECT_EQ(title.FindAttribute("表題_なし", nullptr, nullptr), 0);
}

TEST(ZuCvTitleSection, DateTextsInEveryStyle) {
    struct Case {
        // Style 1 counts in the Japanese era, where 2019 is Reiwa 1 and so 2023 is Reiwa 5. Style
        // 5 is outside the range and gives empty text whatever the flags are.
        int style, fullWidth, zeroPad;
        const char* text;
    } cases[] = {{0, 0, 0, "2023-4-1"},      {0, 0, 1, "2023-04-01"},  {2, 0, 1, "2023年04月01日"},
                 {2, 0, 0, "2023年4月1日"},  {3, 0, 1, "2023/04/01"},  {4, 0, 1, "2023.04.01"},
                 {4, 0, 0, "2023.4.1"},      {3, 1, 0, "２０２３／４／１"}, {1, 0, 0, "令和5年4月1日"},
                 {1, 0, 1, "令和05年04月01日"}, {5, 0, 0, ""},             {5, 1, 1, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetZuCvDateStr(c.style, 2023, 4, 1, c.fullWidth, c.zeroPad), c.text) << c.style << c.zeroPad;
}

class TitleElementFileTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so registry_ and folder_ are in place when the
    // keys are written. The destructor body likewise runs while both still exist.
    TitleElementFileTest() {
        ZuCvUnloadTollary();
        namespace registry = platform::win::registry;
        registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataDir", folder_.path());
        registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataFile", "P001.KOJ");
        std::ofstream(folder_.path() + "/P001.KOJ") << "project";
    }
    ~TitleElementFileTest() override { ZuCvUnloadTollary(); }
    // The project file P001.KOJ leads to a folder P001 beside it, and the title elements lie below
    // that.
    std::string File() const { return folder_.path() + "/P001/TLElem/ElementQVX.ini"; }

    platform::win::registry::TestRegistry registry_;
    platform::files::TestFolder folder_{"title"};
};

TEST_F(TitleElementFileTest, SavedKeysComeBackExceptTheDateAndTheDrawingName) {
    CZuCvFig fig;
    CZuCvTitleSection& title = *fig.GetZuCvTitleSection();
    title.InitZuCvTitleSection();
    title.SetValue(101, 0, "工事名1");
    title.AddValue(101, "工事名2");
    title.SetValue(103, 0, "平面図");
    title.SetValue(37, 0, "他1");
    title.AddValue(37, "他2");
    title.AddValue(37, "他3");
    title.AddValue(37, "他4");
    title.SetValue(11, 0, "K-01");
    ASSERT_EQ(title.SaveZuCvTitleSection(), 1);

    CZuTreeIni tree;
    ASSERT_EQ(tree.LoadFromFile(File().c_str()), 1);
    auto read = [&tree](const char* key) { return std::string(tree.ReadString("Element", key, "<none>")); };
    // The reset date 0, 1, 1 is written as four, two and two digits.
    EXPECT_EQ(read("SakuseiYMD"), "00000101");
    EXPECT_EQ(read("KoujiBango"), "K-01");
    EXPECT_EQ(read("KoujiName1") + "|" + read("KoujiName2"), "工事名1|工事名2");
    // The text file keeps no blank values: the blank entries are written and read back empty.
    EXPECT_EQ(read("ZumenBango") + "|" + read("ZumenTotal"), "|");
    EXPECT_EQ(read("ZumenMei"), "平面図");
    // Three keys, four entries: the last key ends with the last entry.
    EXPECT_EQ(read("Other1") + "|" + read("Other2") + "|" + read("Other3"), "他1|他2|他4");

    tree.WriteString("Element", "Jigyo", "");
    // A key emptied in the file must come back as a blank entry, so field 101 keeps two entries
    // instead of shrinking to one.
    tree.WriteString("Element", "KoujiName2", "");
    ASSERT_EQ(tree.SaveToFile(File().c_str()), 1);
    CZuCvFig loaded;
    EXPECT_EQ(loaded.GetZuCvTitleSection()->LoadZuCvTitleSection(), 0);
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    loaded.GetZuCvTitleSection()->GetTitleSectionInfo(info.get());
    EXPECT_STREQ(info->GetValue(11), "K-01");
    EXPECT_STREQ(info->GetValue(101), "工事名1$$ ");
    EXPECT_STREQ(info->GetValue(100), " ");
    EXPECT_STREQ(info->GetValue(104), " $$ ");
    // Only three keys were written, so three entries return and the third of the original four is
    // gone.
    EXPECT_STREQ(info->GetValue(37), "他1$$他2$$他4");
    // The drawing name and the date are the project data's and today's.
    EXPECT_STREQ(info->GetValue(103), " ");
    EXPECT_GT(info->GetSXFTitleSection()->Year, 2000);
}

TEST_F(TitleElementFileTest, WithoutAFileTheProjectDataStandAndAFailedWriteAnswersZero) {
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    info->LoadFromTLElem();
    // With no file, number and total are both 1, while the other fields checked get blanks, one
    // per entry: two in field 20, three in field 37.
    EXPECT_STREQ(info->GetValue(104), "1$$1");
    EXPECT_STREQ(info->GetValue(101), " ");
    EXPECT_STREQ(info->GetValue(20), " $$ ");
    EXPECT_STREQ(info->GetValue(37), " $$ $$ ");
    EXPECT_STREQ(info->GetValue(30), " ");
    // Loading must not create the folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/P001/TLElem"));

    // A file where the folder should be: the title cannot be saved.
    std::filesystem::create_directories(folder_.path() + "/P001");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // save tries to use that path as a folder.
    std::ofstream(folder_.path() + "/P001/TLElem") << "x";
    CZuCvFig fig;
    fig.GetZuCvTitleSection()->InitZuCvTitleSection();
    EXPECT_EQ(fig.GetZuCvTitleSection()->SaveZuCvTitleSection(), 0);
}

}  // namespace
