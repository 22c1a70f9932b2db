// The forbidden characters: the installed lists and the characters of a text.
#include "cad/convkernel/stdcheck/zucv_no_use_string.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "platform/files/test_folder.h"

namespace {

std::vector<std::string> Split(const char* text) {
    std::vector<std::string> out;
    for (const CString& c : ZuCvSplitDrawnCharacters(text)) out.emplace_back(c.GetString());
    return out;
}

TEST(NoUseString, CharactersAsTheDrawingShowsThem) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("ｶﾞ"), V({"ｶﾞ"}));
    EXPECT_EQ(Split("ﾊﾟﾊﾞｱﾞ"), V({"ﾊﾟ", "ﾊﾞ", "ｱ", "ﾞ"}));
    EXPECT_EQ(Split("ｶﾟ"), V({"ｶ", "ﾟ"})) << "ｶ takes no semi-voiced mark";
    EXPECT_EQ(Split("A表b"), V({"A", "表", "b"}));
    // A lead byte that ends the text is one byte of its own, and nothing is read past it.
    EXPECT_EQ(Split("a\x88"), V({"a", "\x88"}));
    EXPECT_EQ(Split(""), V{});
}

TEST(NoUseString, EntriesAndTheirItems) {
    CZuCvNoUseString trailing("① ② ", 0, 0);
    EXPECT_EQ(trailing.GetOneStrCount(), 2);
    CZuCvNoUseString leading(" ①", 0, 0);
    ASSERT_EQ(leading.GetOneStrCount(), 2);
    EXPECT_EQ(leading.GetOneStr(0)->GetOneSTr(), "");
    CString found;
    EXPECT_EQ(leading.Check("a b", found, nullptr), 0) << "an empty item matches nothing";

    CZuCvStdPlanCheckInfo plan;
    CZuCvNoUseString kana("ｶﾞ ①", 0, 0);
    EXPECT_EQ(kana.Check("Aｶﾞ①B①", found, &plan), 1);
    EXPECT_EQ(found, "ｶﾞ①①");
    EXPECT_EQ(plan.GetNoUseStrCount(), 2);
    EXPECT_EQ(kana.Check("ｶ", found, &plan), 0);
    EXPECT_EQ(found, "");

    CZuCvNoUseString machine("", 0, 1);
    EXPECT_EQ(machine.Check("ok\x87\x40\xed\x40\xfa\x40\x88\x9f", found, nullptr), 1);
    EXPECT_EQ(found, "\x87\x40\xed\x40\xfa\x40") << "0x889F is a standard kanji";
}

TEST(NoUseStringList, TheInstalledListsAndTheirMarkers) {
    CZuCvNoUseStringList list;
    ASSERT_GE(list.GetNoUseStrCount(), 6);
    ASSERT_EQ(list.GetReplaceStrCount(), 3);
    int vertical = 0, twoByte = 0;
    for (int i = 0; i < list.GetNoUseStrCount(); ++i) {
        vertical += list.GetNoUseString(i)->GetIsVert();
        twoByte += list.GetNoUseString(i)->GetIs2Byte();
    }
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(twoByte, 1);
    CString found;
    int hits = 0;
    for (int i = 0; i < list.GetNoUseStrCount(); ++i)
        if (!list.GetNoUseString(i)->GetIsVert()) hits += list.GetNoUseString(i)->Check("\xfa\x40ｶﾞ①", found, nullptr);
    EXPECT_GE(hits, 3);
}

TEST(NoUseStringList, OnlyALineBeginningWithREMIsAMarker) {
    platform::files::TestFolder folder("nouse");
    const std::string path = folder.path() + "/list.txt";
    convkernel_testing::WriteBytes(path, "REM1 REM2\r\n①\r\nTHEOREM ②\r\nREM\r\n③\r\n");
    CZuCvNoUseStringList list;
    const int before = list.GetNoUseStrCount();
    list.LoadFormNoUseStrFile(path.c_str());
    ASSERT_EQ(list.GetNoUseStrCount(), before + 3);
    const CZuCvNoUseString* first = list.GetNoUseString(before);
    EXPECT_EQ(first->GetIsVert(), 1);
    EXPECT_EQ(first->GetIs2Byte(), 1);
    const CZuCvNoUseString* theorem = list.GetNoUseString(before + 1);
    EXPECT_EQ(theorem->GetLine(), "THEOREM ②") << "a line holding REM elsewhere is an entry";
    EXPECT_EQ(theorem->GetIsVert(), 1);
    EXPECT_EQ(list.GetNoUseString(before + 2)->GetIsVert(), 0);
}

}  // namespace
