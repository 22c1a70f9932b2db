#include "platform/win/profile/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/test_folder.h"

namespace platform::win::profile {
namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Get(const char* section, const char* name, const char* fallback,
                const std::string& file, DWORD size = 260) {
    std::string buffer(size, 'x');
    const DWORD n = GetPrivateProfileStringA(section, name, fallback, buffer.data(), size, file.c_str());
    EXPECT_EQ(n, std::char_traits<char>::length(buffer.c_str()));
    return buffer.c_str();
}

TEST(Profile, ValuesAreFoundByWindowsRules) {
    files::TestFolder folder("profile");
    const std::string file = folder.path() + "/FAQURL.ini";
    Write(file,
          "; a comment line\r\n"
          "[ Quennet ]\r\n"
          "  url =  \"https://example.invalid/faq\"  \r\n"
          "URL=second one is never seen\r\n"
          "Name='表示'\r\n"
          "Plain = a = b\n"
          "Empty=\n"
          "Nul=ab" + std::string(1, '\0') + "cd\n"
          "[other]\n"
          "Key=other\n"
          "[QUENNET]\n"
          "Late=a later section of the same name is never seen\n");
    struct Case {
        const char* section;
        const char* name;
        const char* expected;
    } cases[] = {
        {"quennet", "URL", "https://example.invalid/faq"},  // quotes and blanks dropped
        {"Quennet", "name", "表示"},                         // single quotes, trail byte 5C
        {"Quennet", "plain", "a = b"},                       // the first "=" splits
        {"Quennet", "Empty", ""},
        {"Quennet", "Nul", "ab"},  // a zero byte ends the value
        {"Other", "key", "other"},
        {"Quennet", "Late", "fallback"},
        {"Quennet", "Key", "fallback"},
        {"Missing", "URL", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.name, "fallback  ", file), c.expected) << c.section << "/" << c.name;
    EXPECT_EQ(ReadProfileString(file, "QUENNET", "Url"), "https://example.invalid/faq");
}

TEST(Profile, TheBufferTakesWholeCharactersAndMissingFilesGiveTheDefault) {
    files::TestFolder folder("profile");
    const std::string file = folder.path() + "/BDESetting.ini";
    Write(file, "[Paradox]\nNetDir=A表B\n");
    EXPECT_EQ(Get("Paradox", "NetDir", "", file, 3), "A");  // "表" does not fit
    EXPECT_EQ(Get("Paradox", "NetDir", "", file, 4), "A表");
    EXPECT_EQ(Get("Paradox", "NetDir", nullptr, folder.path() + "/none.ini"), "");
    EXPECT_EQ(Get("Paradox", "NetDir", "C:\\NET ", folder.path() + "/none.ini"), "C:\\NET");
    char buffer[4] = "abc";
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, "NetDir", "d", buffer, sizeof buffer, file.c_str()), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetPrivateProfileStringA("Paradox", "NetDir", "d", buffer, 0, file.c_str()), 0u);
    // A folder in the file's place reads as a missing file and takes no write.
    const std::string taken = folder.path() + "/taken.ini";
    std::filesystem::create_directories(taken);
    EXPECT_EQ(Get("Paradox", "NetDir", "x", taken), "x");
    EXPECT_EQ(WritePrivateProfileStringA("Paradox", "NetDir", "y", taken.c_str()), 0);
}

TEST(Profile, ABareNameLiesInTheConfigFolder) {
    files::TestFolder folder("profile");
    files::ScopedEnv env("XDG_CONFIG_HOME", folder.path().c_str());
    std::filesystem::create_directories(folder.path() + "/corlatt");
    Write(folder.path() + "/corlatt/app.ini", "[s]\nv=1\n");
    EXPECT_EQ(ProfilePath("app.ini"), folder.path() + "/corlatt/app.ini");
    EXPECT_EQ(ReadProfileString("APP.INI", "s", "v"), "1");
}

TEST(Profile, IntegersAreTheLeadingNumberOfTheValue) {
    files::TestFolder folder("profile");
    const std::string file = folder.path() + "/ints.ini";
    Write(file, "[Option]\nOn=1\nTwo= 2 \nLead=12abc\nNeg=-5\nHex=0x1F\nWord=on\nEmpty=\n");
    struct Case {
        const char* name;
        int expected;
    } cases[] = {{"On", 1}, {"Two", 2}, {"Lead", 12}, {"Neg", -5}, {"Hex", 31},
                 {"Word", 0}, {"Empty", 0}, {"Missing", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("option", c.name, 7, file.c_str())), c.expected)
            << c.name;
    EXPECT_EQ(GetPrivateProfileIntA("Option", "On", 7, (folder.path() + "/none.ini").c_str()), 7u);
}

TEST(Profile, WritesKeepTheOtherLines) {
    files::TestFolder folder("profile");
    const std::string file = folder.path() + "/sub/conv.ini";  // the folder is made too
    EXPECT_EQ(WritePrivateProfileStringA("General", "Version", "200", file.c_str()), kTrue);
    EXPECT_EQ(WritePrivateProfileStringA("Select", "ParamName", "表.prm", file.c_str()), kTrue);
    EXPECT_EQ(WritePrivateProfileStringA("general", "VERSION", "100", file.c_str()), kTrue);
    EXPECT_EQ(WritePrivateProfileStringA("General", "Other", "x", file.c_str()), kTrue);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "[General]\r\nVERSION=100\r\nOther=x\r\n[Select]\r\nParamName=表.prm\r\n");

    // Comments and blank lines stay; a null value deletes a name, a null name a section.
    Write(file, "; head\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n");
    EXPECT_EQ(WritePrivateProfileStringA("A", "n", "3", file.c_str()), kTrue);
    EXPECT_EQ(WritePrivateProfileStringA("B", "k", nullptr, file.c_str()), kTrue);
    EXPECT_EQ(ReadProfileString(file, "A", "n"), "3");
    EXPECT_EQ(ReadProfileString(file, "B", "k"), "");
    EXPECT_EQ(WritePrivateProfileStringA("A", nullptr, nullptr, file.c_str()), kTrue);
    std::ifstream again(file, std::ios::binary);
    const std::string rest((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, "; head\r\n[B]\r\n");
    EXPECT_EQ(WritePrivateProfileStringA(nullptr, "k", "v", file.c_str()), kFalse);
}

}  // namespace
}  // namespace platform::win::profile
