#include "cad/kernel/util/system_helpers.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

namespace registry = platform::win::registry;
namespace win = platform::win;

namespace {

win::SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s, int ms = 0, int weekday = 0) {
    win::SYSTEMTIME t{};
    t.wYear = static_cast<win::WORD>(y);
    t.wMonth = static_cast<win::WORD>(mo);
    t.wDayOfWeek = static_cast<win::WORD>(weekday);
    t.wDay = static_cast<win::WORD>(d);
    t.wHour = static_cast<win::WORD>(h);
    t.wMinute = static_cast<win::WORD>(mi);
    t.wSecond = static_cast<win::WORD>(s);
    t.wMilliseconds = static_cast<win::WORD>(ms);
    return t;
}

TEST(SystemHelpers, CompSystemTime) {
    struct Case {
        win::SYSTEMTIME a, b;
        int expected;
    };
    const Case cases[] = {
        {Time(2020, 5, 1, 10, 0, 0), Time(2020, 4, 30, 23, 59, 59), 2},
        {Time(2020, 4, 30, 23, 59, 59), Time(2020, 5, 1, 10, 0, 0), -2},
        {Time(2020, 5, 1, 10, 0, 0, 1, 3), Time(2020, 5, 1, 10, 0, 0, 999, 5), 0},
        {Time(2021, 1, 1, 0, 0, 0), Time(2020, 12, 31, 0, 0, 0), 1},
        {Time(2020, 5, 2, 0, 0, 0), Time(2020, 5, 1, 0, 0, 0), 4},
        {Time(2020, 5, 1, 9, 0, 0), Time(2020, 5, 1, 10, 0, 0), -5},
        {Time(2020, 5, 1, 10, 1, 0), Time(2020, 5, 1, 10, 0, 0), 6},
        {Time(2020, 5, 1, 10, 0, 0), Time(2020, 5, 1, 10, 0, 1), -7},
    };
    for (const Case& c : cases) EXPECT_EQ(qoCompSystemTime(&c.a, &c.b), c.expected) << c.expected;
}

int CompareInt(const void* key, const void* element) {
    int a = *static_cast<const int*>(key), b = *static_cast<const int*>(element);
    return a < b ? -1 : a > b ? 1 : 0;
}

TEST(SystemHelpers, BSearchInsert) {
    const int small[] = {1, 3, 5, 7};
    struct Case {
        int key;
        const int* base;
        unsigned count;
        unsigned expected;
    };
    // 12 elements with a run of equal ones: the halving step may stop before them.
    const int large[] = {0, 10, 20, 30, 40, 50, 50, 50, 50, 90, 100, 110};
    const Case cases[] = {
        {5, small, 4, 3},   // after the equal element
        {8, small, 4, 4},
        {0, small, 4, 0},
        {5, nullptr, 0, 0},
        {200, large, 12, 12},
        {35, large, 12, 4},
        {95, large, 12, 10},
        {50, large, 12, 6},  // the middle 50 (index 6) bounds the search: inside the run
        {-1, large, 12, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qoBSearchInsert(&c.key, c.base, c.count, sizeof(int), CompareInt), c.expected) << c.key;
}

TEST(SystemHelpers, ProductRecord) {
    tagProductInfo out{};
    EXPECT_EQ(qoGetProductInfo(&out), 0);
    tagProductInfo empty{};
    std::strcpy(reinterpret_cast<char*>(empty.body), "sfc");
    EXPECT_EQ(qoSetProductInfo(&empty), 0);
    EXPECT_EQ(qoSetProductInfo(nullptr), 0);
    tagProductInfo record{};
    record.head = 7;
    for (int i = 0; i < 460; ++i) record.body[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(qoSetProductInfo(&record), 1);
    EXPECT_EQ(qoGetProductInfo(nullptr), 0);
    EXPECT_EQ(qoGetProductInfo(&out), 1);
    EXPECT_EQ(std::memcmp(&out, &record, sizeof out), 0);
}

TEST(SystemHelpers, GlobalBlocks) {
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, 6);
    std::memcpy(win::GlobalLock(block), "abcdef", 6);
    win::GlobalLock(block);  // locked twice
    win::HGLOBAL copy = qoDuplicateGlobalHandle(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(win::GlobalSize(copy), 6u);
    EXPECT_EQ(win::GlobalFlags(copy) & win::GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(std::memcmp(win::GlobalLock(copy), "abcdef", 6), 0);
    qoGlobalFree(block);
    EXPECT_EQ(win::GlobalFlags(block), win::GMEM_INVALID_HANDLE);
    qoGlobalFree(copy);
    qoGlobalFree(nullptr);
    EXPECT_EQ(qoDuplicateGlobalHandle(nullptr), nullptr);
}

TEST(SystemHelpers, MissingPlatformFunctions) {
    EXPECT_EQ(qoGetComDllVersion(nullptr), 0u);
    EXPECT_EQ(qoGetComDllVersion("NotLoaded.dll"), 0u);
    EXPECT_EQ(qoGetGuiResources(nullptr, 0), -1);
    EXPECT_EQ(qoDwmIsCompositionEnabled(), 0);
    EXPECT_EQ(qoHtmlHelp(nullptr, "help.chm", 0, 0), nullptr);
}

std::string ClassValue(const std::string& key) {
    return registry::ReadString(registry::Hive::CurrentUser, "Software\\Classes\\" + key, "").value_or("<none>");
}

TEST(SystemHelpers, ShellFileTypes) {
    registry::TestRegistry store;
    std::string icon = std::string(VT_SOURCE_DIR) + "/../../../data/Img/nothing.ico";
    ASSERT_EQ(qoRegisterShellFileTypes("\"/opt/cad/Viewer.exe\"", "Morvane.Fig", "図面ファイル", ".qfg",
                                       icon.c_str(), 0),
              1);
    const std::pair<std::string, std::string> expected[] = {
        {"Morvane.Fig", "図面ファイル"},
        {"Morvane.Fig\\DefaultIcon", icon + ",0"},
        {"Morvane.Fig\\shell\\open\\ddeexec", "[open(\"%1\")]"},
        {"Morvane.Fig\\shell\\print\\ddeexec", "[print(\"%1\")]"},
        {"Morvane.Fig\\shell\\printto\\ddeexec", "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]"},
        {"Morvane.Fig\\shell\\open\\command", "\"/opt/cad/Viewer.exe\" /dde"},
        {"Morvane.Fig\\shell\\print\\command", "\"/opt/cad/Viewer.exe\" /dde"},
        {"Morvane.Fig\\shell\\printto\\command", "\"/opt/cad/Viewer.exe\" /dde"},
        {".qfg", "Morvane.Fig"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(ClassValue(key), value) << key;

    CString typeId, typeName, program, iconFile;
    int index = 5;
    auto image = qoGetShellFileTypes(".QFG", &typeId, &typeName, &program, &iconFile, &index);
    EXPECT_NE(image, nullptr);
    platform::win::resources::DeleteImage(image);
    EXPECT_STREQ(typeId.GetString(), "Morvane.Fig");
    EXPECT_STREQ(typeName.GetString(), "図面ファイル");
    EXPECT_STREQ(program.GetString(), "/opt/cad/Viewer.exe");
    EXPECT_STREQ(iconFile.GetString(), icon.c_str());
    EXPECT_EQ(index, 0);

    // An extension of another type keeps it; the type keys are written all the same.
    ASSERT_EQ(qoRegisterShellFileTypes("C:\\Other\\Edit.exe", "Other.Doc", "Other", ".qfg", "x.ico", 2), 1);
    EXPECT_EQ(ClassValue(".qfg"), "Morvane.Fig");
    EXPECT_EQ(ClassValue("Other.Doc\\shell\\open\\command"), "C:\\Other\\Edit.exe /dde");

    // The program without quotes ends after its extension; an icon value without a
    // comma gives no icon, with the type outputs filled.
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Classes\\.oth", "", "Other.Doc");
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Classes\\Other.Doc\\DefaultIcon", "", "x.ico");
    EXPECT_EQ(qoGetShellFileTypes(".oth", &typeId, &typeName, &program, &iconFile, &index), nullptr);
    EXPECT_STREQ(typeId.GetString(), "Other.Doc");
    EXPECT_STREQ(typeName.GetString(), "Other");
    EXPECT_STREQ(program.GetString(), "C:\\Other\\Edit.exe");
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(iconFile.IsEmpty());

    // An empty command: the current version's type answers.
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Classes\\.v", "", "Doc.Old");
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Classes\\Doc.Old\\CurVer", "", "Other.Doc");
    EXPECT_EQ(qoGetShellFileTypes(".v", nullptr, nullptr, &program, nullptr, nullptr), nullptr);
    EXPECT_STREQ(program.GetString(), "C:\\Other\\Edit.exe");

    EXPECT_EQ(qoGetShellFileTypes(".none", &typeId, nullptr, nullptr, nullptr, &index), nullptr);
    EXPECT_TRUE(typeId.IsEmpty());
}

}  // namespace
