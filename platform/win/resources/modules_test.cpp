/*
 * Exercises modules end to end: text resource files opened as data modules, code modules found by
 * address or loaded by path, and the strings, images and extension module chain built on them. The
 * fixture gives a folder, WriteFile puts small resource files into it, LoadLibraryEx turns them
 * into handles, and the lookups run on those handles. The extension module list, the current
 * resource source and the environment outlive a test, so a test that changes them ends by undoing
 * it.
 */
#include "platform/win/resources/modules.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/win/dynlib/dynlib.h"

namespace platform::win::resources {
namespace {

using ::testing::ElementsAre;

// Resource files are UTF-8, whatever the compiler makes of narrow literals.
void WriteFile(const std::string& path, const char8_t* utf8) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before a test loads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << reinterpret_cast<const char*>(utf8);
}

class ModulesTest : public ::testing::Test {
protected:
    files::TestFolder folder_{"modules_test"};
    // Must stay declared after folder_: members are initialised in declaration order, and this
    // reference binds to what folder_.path() returns.
    const std::string& dir_ = folder_.path();
};

// Only ConvJPN.txt is on disk, yet the load asks for ConvJPN.dll: a data load ends up at the text
// file of the same base name.
TEST_F(ModulesTest, ResourceOnlyLibraryIsItsResourceFile) {
    WriteFile(dir_ + "/ConvJPN.txt", u8"1\tab表\n2\t短い\n@BITMAP\t101\tlogo.bmp\n");
    const ModuleHandle m = LoadLibraryEx(dir_ + "/ConvJPN.dll", LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(IsDataModule(m));
    EXPECT_EQ(NativeHandle(m), nullptr);
    EXPECT_EQ(ModuleName(m), "ConvJPN");
    EXPECT_EQ(ModuleFilePath(m), dir_ + "/ConvJPN.txt");
    // The same file, named in another letter case, is the same module.
    EXPECT_EQ(LoadLibraryEx(dir_ + "/convjpn.DLL",
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH),
              m);

    ASSERT_NE(FindString(m, 1), nullptr);
    EXPECT_EQ(*FindString(m, 1), "ab表");
    // An absent id gives null, which sets it apart from a string that exists but is empty.
    EXPECT_EQ(FindString(m, 3), nullptr);
    EXPECT_TRUE(HasResource(m, MakeIntResource(101), MakeIntResource(RT_BITMAP)));
    // The texts "#101" and "#2" find the same entry as the integer forms above. No logo.bmp is
    // written in this test, so both lookups answer from the resource file alone.
    EXPECT_EQ(ResourceDataFile(m, "#101", "#2"), dir_ + "/logo.bmp");
    EXPECT_FALSE(HasResource(m, MakeIntResource(101), MakeIntResource(RT_GROUP_ICON)));

    EXPECT_EQ(LoadLibraryEx(dir_ + "/ConvENU.dll", LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_NE(LastLoadError(), "");
}

// Sizes count bytes and include the closing NUL. In CP932 the text takes four bytes, 61 62 95 5C,
// so it needs a buffer of five.
TEST_F(ModulesTest, LoadStringNeverSplitsACharacter) {
    WriteFile(dir_ + "/Strings.txt", u8"1\tab表\n");
    const ModuleHandle m = LoadLibraryEx(dir_ + "/Strings.txt", LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr);
    // With size 4 there is room for three bytes, which would end on the lead byte 95, so the copy
    // stops after "ab" and returns 2. Size 1 holds nothing but the NUL.
    const struct {
        int size;
        int copied;
        const char* text;
    } cases[] = {
        {5, 4, "ab表"},  // fits
        {4, 2, "ab"},    // "表" (95 5C) would be cut in half
        {3, 2, "ab"},
        {1, 0, ""},
    };
    for (const auto& c : cases) {
        // Refilled for every case, so that a missing NUL shows up as trailing x characters instead
        // of passing on leftovers.
        char buffer[8] = "xxxxxxx";
        EXPECT_EQ(LoadString(m, 1, buffer, c.size), c.copied) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    char buffer[8] = "xxxxxxx";
    // A failed lookup still ends the buffer at its first byte: the seven x characters are gone
    // afterwards.
    EXPECT_EQ(LoadString(m, 2, buffer, 8), 0);  // no such string
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(m, 1, nullptr, 8), 0);
    EXPECT_EQ(LoadString(nullptr, 1, buffer, 8), 0);
}

TEST_F(ModulesTest, CodeModulesByAddressAndByLoading) {
    // ResourceFolder serves only as an address that lies inside the platform library; it is not
    // called here.
    const ModuleHandle platform = ModuleOfAddress(reinterpret_cast<const void*>(&ResourceFolder));
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(IsDataModule(platform));
    EXPECT_EQ(ModuleName(platform), "Platform");
    EXPECT_THAT(ModuleFilePath(platform), ::testing::EndsWith("/libPlatform.so"));
    // Its resources are the file of its deliverable name in the resource folder.
    EXPECT_EQ(ModuleResourceFile(platform), ResourceFolder() + "Platform.txt");
    EXPECT_EQ(ModuleOfAddress(nullptr), nullptr);

    // The program itself is a module too.
    const ModuleHandle program = ModuleOfAddress(reinterpret_cast<const void*>(&WriteFile));
    ASSERT_NE(program, nullptr);
    // WriteFile is compiled into the test program, so its address must lead to another module than
    // the library's.
    EXPECT_NE(program, platform);

    // Loading the library gives the same module, now with a handle to find its exports.
    const ModuleHandle loaded = LoadLibraryEx(ModuleFilePath(platform), 0);
    EXPECT_EQ(loaded, platform);
    ASSERT_NE(NativeHandle(loaded), nullptr);
    EXPECT_NE(dynlib::GetProcAddress(NativeHandle(loaded), "vt_library_note_Platform"), nullptr);

    // Flags of 0 ask for code, so no resource file can stand in for the missing library.
    EXPECT_EQ(LoadLibraryEx(dir_ + "/libMissing.so", 0), nullptr);
    EXPECT_NE(LastLoadError(), "");
}

TEST_F(ModulesTest, ResourceFolderFollowsTheDataFolder) {
    const char* old = std::getenv("VT_DATA_DIR");
    // Copied before setenv and unsetenv run, because they may invalidate the pointer that getenv
    // returned.
    const std::string saved = old != nullptr ? old : "";
    setenv("VT_DATA_DIR", "/somewhere/data", 1);
    EXPECT_EQ(ResourceFolder(), "/somewhere/data/resources/");
    unsetenv("VT_DATA_DIR");
    // Without the variable the front of the path depends on where the program runs, so only its
    // end is fixed.
    EXPECT_THAT(ResourceFolder(), ::testing::EndsWith("/data/resources/"));
    // A variable that was not set before stays unset, rather than becoming an empty one.
    if (old != nullptr) setenv("VT_DATA_DIR", saved.c_str(), 1);
}

// The class library's search: current resource source first, then the list in order.
TEST_F(ModulesTest, ChainSearchAndReorder) {
    // The ids cover the four cases of a search: 1 is only in the first file, 2 in both, 3 only in
    // the second and 4 in neither.
    WriteFile(dir_ + "/First.txt", u8"1\tfirst one\n2\tfirst two\n");
    WriteFile(dir_ + "/Second.txt", u8"2\tsecond two\n3\tsecond three\n");
    const ModuleHandle first = LoadLibraryEx(dir_ + "/First.txt", LOAD_LIBRARY_AS_DATAFILE);
    const ModuleHandle second = LoadLibraryEx(dir_ + "/Second.txt", LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    AFX_EXTENSION_MODULE a{first, first};
    AFX_EXTENSION_MODULE b{second, second};
    AddExtensionModule(a);
    AddExtensionModule(b);
    AddExtensionModule(a);  // already in the list: stays where it is
    // Turns the null of a failed search into a text, so that a miss can be compared like a hit.
    auto text = [](std::uint32_t id) {
        const std::string* s = FindFrameworkString(id);
        return s != nullptr ? *s : std::string("(none)");
    };
    EXPECT_EQ(text(1), "first one");
    EXPECT_EQ(text(2), "first two");     // the earlier module wins
    EXPECT_EQ(text(3), "second three");  // the later one fills in
    EXPECT_EQ(text(4), "(none)");

    EXPECT_TRUE(MoveExtensionModuleToFront(second));
    EXPECT_EQ(text(2), "second two");
    EXPECT_FALSE(MoveExtensionModuleToFront(nullptr));

    SetCurrentResourceHandle(first);
    // The list now has second in front, so this answer can only come from the current source.
    EXPECT_EQ(text(2), "first two");  // the current source before the list
    SetCurrentResourceHandle(nullptr);

    std::vector<ModuleHandle> order = ExtensionModuleOrder();
    // The process may have registered modules of its own; erase_if drops them and keeps the
    // relative order of the two that matter here.
    std::erase_if(order, [&](ModuleHandle m) { return m != first && m != second; });
    EXPECT_THAT(order, ElementsAre(second, first));
    RemoveExtensionModule(a);
    RemoveExtensionModule(b);
    // String 3 came only from the second file, so it disappears with that record.
    EXPECT_EQ(text(3), "(none)");
}

// InitExtensionModule fills the record from an address and also puts the module in the list. A
// null address belongs to no module and is refused.
TEST_F(ModulesTest, InitExtensionModuleRegistersTheModuleOfAnAddress) {
    AFX_EXTENSION_MODULE record;
    ASSERT_TRUE(InitExtensionModule(record, reinterpret_cast<const void*>(&ResourceFolder)));
    EXPECT_EQ(record.hModule, ModuleOfAddress(reinterpret_cast<const void*>(&ResourceFolder)));
    EXPECT_EQ(record.hResource, record.hModule);
    const std::vector<ModuleHandle> order = ExtensionModuleOrder();
    EXPECT_NE(std::find(order.begin(), order.end(), record.hModule), order.end());
    RemoveExtensionModule(record);
    AFX_EXTENSION_MODULE none;
    EXPECT_FALSE(InitExtensionModule(none, nullptr));
}

TEST_F(ModulesTest, ATerminatedRecordLeavesTheChainUntilALibraryEntryAddsItAgain) {
    AFX_EXTENSION_MODULE record;
    ASSERT_TRUE(InitExtensionModule(record, reinterpret_cast<const void*>(&ResourceFolder)));
    const ModuleHandle module = record.hModule;
    // Counts entries instead of testing for presence, so a module listed twice would be noticed.
    auto listed = [&] {
        const std::vector<ModuleHandle> order = ExtensionModuleOrder();
        return std::count(order.begin(), order.end(), module);
    };
    const auto before = listed();
    TermExtensionModule(record);
    EXPECT_EQ(record.hModule, nullptr);
    EXPECT_EQ(record.hResource, nullptr);
    // Terminating a record clears both of its handles and takes exactly one entry out of the list.
    EXPECT_EQ(listed(), before - 1);

    ASSERT_TRUE(InitExtensionModule(record, reinterpret_cast<const void*>(&ResourceFolder)));
    {
        const CDynLinkLibrary entry(record);  // already listed: no second entry
        EXPECT_EQ(entry.GetState(), &record);
        EXPECT_EQ(listed(), before);
    }
    // The end of the entry object's scope leaves the list as it was; the record still has to be
    // removed by hand.
    EXPECT_EQ(listed(), before);
    RemoveExtensionModule(record);
}

TEST_F(ModulesTest, ImagesFromResourcesAndFiles) {
    // The explicit length is needed because the bytes contain NULs: without it the icon and cursor
    // texts would be empty. Those two differ only in their third byte.
    const std::string bitmap("BM\x3A\0\0\0", 6);
    const std::string icon("\0\0\x01\0\x01\0", 6);
    const std::string cursor("\0\0\x02\0\x01\0", 6);
    std::ofstream(dir_ + "/logo.bmp", std::ios::binary) << bitmap;
    std::ofstream(dir_ + "/app.ico", std::ios::binary) << icon;
    std::ofstream(dir_ + "/hand.cur", std::ios::binary) << cursor;
    // Has the name of a bitmap but the bytes of an icon, to show that loading goes by the content.
    std::ofstream(dir_ + "/fake.bmp", std::ios::binary) << icon;
    WriteFile(dir_ + "/Images.txt",
              u8"@BITMAP\t101\tlogo.bmp\n@GROUP_ICON\tAPP\tapp.ico\n"
              u8"@GROUP_CURSOR\t7\thand.cur\n@BITMAP\t102\tfake.bmp\n@ICON\t5\tapp.ico\n");
    const ModuleHandle m = LoadLibraryEx(dir_ + "/Images.dll", LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr);
    struct Case {
        const char* name;
        std::uint32_t type;
        std::uint32_t flags;
        std::string file;  // "" when nothing loads
    };
    // Must outlive the table below, whose name fields keep only the pointer from c_str().
    const std::string own = dir_ + "/logo.bmp";
    const Case cases[] = {
        {MakeIntResource(101), IMAGE_BITMAP, 0, dir_ + "/logo.bmp"},
        {"app", IMAGE_ICON, 0, dir_ + "/app.ico"},  // names without regard to case
        {MakeIntResource(7), IMAGE_CURSOR, 0, dir_ + "/hand.cur"},
        {MakeIntResource(101), IMAGE_ICON, 0, ""},    // a bitmap is no icon group
        {MakeIntResource(5), IMAGE_ICON, 0, ""},      // an ICON is no GROUP_ICON
        {MakeIntResource(102), IMAGE_BITMAP, 0, ""},  // its bytes are no bitmap
        {MakeIntResource(101), 3, 0, ""},             // no image type of the loader
        {own.c_str(), IMAGE_BITMAP, LR_LOADFROMFILE, own},
        {own.c_str(), IMAGE_ICON, LR_LOADFROMFILE, ""},
        {MakeIntResource(101), IMAGE_BITMAP, LR_LOADFROMFILE, ""},
    };
    for (const Case& c : cases) {
        const ImageHandle image = LoadImage(m, c.name, c.type, 32, 16, c.flags);
        // A load that fails counts as an empty file name, so one comparison covers both outcomes.
        EXPECT_EQ(image != nullptr ? image->file : std::string(), c.file) << c.file;
        if (image != nullptr) {
            EXPECT_EQ(image->type, c.type);
            EXPECT_EQ(image->cx, 32);
            EXPECT_EQ(image->cy, 16);
            EXPECT_EQ(image->flags, c.flags);
            EXPECT_EQ(image->bytes.size(), 6u);
        }
        // Reached for the failing rows as well, so DeleteImage has to accept null.
        DeleteImage(image);
    }
    EXPECT_EQ(LoadImage(nullptr, MakeIntResource(101), IMAGE_BITMAP, 0, 0, 0), nullptr);
    // A null module is no obstacle with LR_LOADFROMFILE, since the name is then a path and no
    // resource is looked up.
    const ImageHandle fromFile =
        LoadImage(nullptr, own.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(std::string(fromFile->bytes.begin(), fromFile->bytes.end()), bitmap);
    DeleteImage(fromFile);
}

}  // namespace
}  // namespace platform::win::resources
