/*
 * Checks the text helpers with short literals and the file helpers in a test folder of their own.
 * Several inputs contain 表 or ソ, whose second CP932 byte equals a backslash, so a bytewise search
 * would damage them. The literals must therefore be compiled as CP932. Messages go to a scripted
 * sink, which has to exist before the call that shows one.
 */
#include "desktop/photocheck/photo_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/tree_ini.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

TEST(PhotoText, ForbiddenCharacters) {
    EXPECT_EQ(RemoveForbiddenChars("A:B*C?.JPG"), "ABC.JPG");
    EXPECT_EQ(RemoveForbiddenChars("\\/:,;*?\"<>|x"), "x");
    // 表 is 95 5C and ソ 83 5C: their trail bytes are no backslash; ｜ trails 7C? no: 81 62.
    EXPECT_EQ(RemoveForbiddenChars("表示ソフト|.JPG"), "表示ソフト.JPG");
    platform::ui::ScriptedMessages messages;
    char key = '*';
    FilterFileNameKey(key);
    EXPECT_EQ(key, 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "ﾌｧｲﾙ名には、以下の文字を使う事はできません。\r\n\r\n              \\ / : , ; * ? \" "
              "< > |");
    // An allowed key stays as it is and shows nothing, so the message count remains 1.
    key = 'A';
    FilterFileNameKey(key);
    EXPECT_EQ(key, 'A');
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST(PhotoText, ConversionsTable) {
    const struct {
        std::string in, out;
    } skokan[] = {
        {"幅：設 100; 実 99", "幅: 設 100、実 99"},
        {"a｜b|c;d", "a、b、c、d"},
        {"x:設1 :実2", "x: 設1 : 実2"},
        {"ソ|", "ソ、"},  // 83 5C then a real bar
    };
    for (const auto& c : skokan) EXPECT_EQ(NormalizeSkoKan(c.in), c.out) << c.in;
    EXPECT_EQ(ToHalfWidthSymbols("Ａ（１）", false), "Ａ(１)");
    EXPECT_EQ(ToHalfWidthSymbols("Ａ（１）", true), "Ａ１");
    // These are 27 of the 29 pairs in the table; the two parentheses are covered just above.
    EXPECT_EQ(ToHalfWidthSymbols("！＃＄％＆＊＋，．／：；＜＝＞？＠［￥］＾＿｀｛｜｝￣", false),
              "!#$%&*+,./:;<=>?@[\\]^_`{|}~");
    EXPECT_EQ(EscapeXml("<a & 'b'>"), "&lt;a &amp; &apos;b&apos;&gt;");
    EXPECT_EQ(EscapeXml("\"表\""), "&quot;表&quot;");
    EXPECT_EQ(QuoteLines("A\r\nB'C"), "'A','B''C'");
    EXPECT_EQ(QuoteLines(""), "");
    EXPECT_EQ(SplitToLines("a,\"b,c\",d"), "a\r\nb,c\r\nd");
    EXPECT_EQ(FirstPosOfAny({"c", "b"}, "abcb"), 2);
    EXPECT_EQ(FirstPosOfAny({"z"}, "abc"), 0);
    // 表 takes two bytes and A one: three bytes, two characters.
    EXPECT_EQ(TextMeasure("表A", true), 3);
    EXPECT_EQ(TextMeasure("表A", false), 2);
    // The bytes are 95 5C 5C. Only the last is a real backslash; replacing both would destroy 表.
    EXPECT_EQ(ReplaceText("表\\", "\\", "/"), "表/");
}

TEST(PhotoText, BackupPlaceholderReadsBack) {
    platform::files::TestFolder folder("phototext");
    const std::string path = folder.path() + "/Backup.tin";
    // An existing file shows that the placeholder replaces old content.
    std::ofstream(path) << "old";
    WriteBackupPlaceholder(path);
    TTreeIni tree;
    tree.LoadFromFile(path, 2);
    EXPECT_EQ(tree.ReadString("Backup Info", "EIType", ""), "etFen");
    EXPECT_EQ(tree.ReadInteger("Backup Info", "Version", 0), 600);
    // Where 0 is expected the default is -1, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(tree.ReadInteger("Backup Info", "RefCount", -1), 0);
    EXPECT_EQ(tree.ReadInteger("Backup Info", "MediaNo", 0), 1);
    EXPECT_EQ(tree.ReadString("Folder Tree\\Fld 0", "FldName", ""),
              "このデータは最新版のフェンデルで取り込んでください。");
    EXPECT_EQ(tree.ReadInteger("Folder Tree\\Fld 0", "PctCount", -1), 0);
    EXPECT_EQ(tree.ReadInteger("Folder Tree\\Fld 0", "ErrCount", -1), 0);
    EXPECT_EQ(tree.ReadInteger("Folder Tree\\Fld 0", "State", -1), 0);
}

TEST(PhotoText, CopyFilesByBaseName) {
    platform::files::TestFolder folder("phototext");
    for (const char* name : {"R1.RK0", "R1.rk1", "R1.RK2", "R10.RK1", "R1"})
        std::ofstream(folder.path() + "/" + name) << name;
    CopyFilesByBaseName(folder.path() + "/R1", folder.path() + "/R2");
    EXPECT_TRUE(FileExistsEx(folder.path() + "/R2.RK0"));
    EXPECT_TRUE(FileExistsEx(folder.path() + "/R2.rk1"));
    EXPECT_TRUE(FileExistsEx(folder.path() + "/R2.RK2"));
    // R20.RK1 would appear if R10.RK1 were taken for a match by its first letters.
    EXPECT_FALSE(FileExistsEx(folder.path() + "/R20.RK1"));
    // The source is still there: the files are copied, not moved.
    EXPECT_TRUE(FileExistsEx(folder.path() + "/R1.RK0"));
}

TEST(PhotoText, SaveOrgCadNeedsHostSettings) {
    // Version 5 passes the version check, so the false comes from the absent host settings.
    EXPECT_FALSE(IsSaveOrgCad(5));
}

}  // namespace
