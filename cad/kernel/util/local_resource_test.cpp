/*
 * Drives CQoLocalResource with real resource tables: tests write UTF-8 tables into a temporary
 * folder, load them as data-file modules and check which module of a pair, or of the class
 * library's list, gives the answer. Nearly everything involved is process-wide: the current
 * resource and instance handles, the list of extension modules, the language folder, the release
 * count and the ring of interned texts. Tests therefore compare counts with a value taken at their
 * start, and a test that adds a record to the list removes it itself. The fixture clears the two
 * handles and the folder.
 */
#include "cad/kernel/util/local_resource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/test_folder.h"

namespace {

namespace resources = platform::win::resources;
using HINSTANCE = CQoLocalResource::HINSTANCE;

// Resource files are UTF-8, whatever the compiler makes of narrow literals.
void WriteUtf8(const std::string& path, const std::string& utf8) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // loader opens it. Binary mode keeps the bytes and line ends as given.
    std::ofstream(path, std::ios::binary) << utf8;
}
// A u8 literal is UTF-8 whatever encoding the narrow literals have, so table text beyond ASCII
// goes through here, while expected results are plain narrow literals.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

class LocalResourceTest : public ::testing::Test {
protected:
    // Runs after the test body, even when a failed ASSERT left it early, so that no handle or
    // folder reaches the next test. The extension list is not restored here.
    ~LocalResourceTest() override {
        CQoLocalResource::SetLangResourceFolder(nullptr);
        resources::SetCurrentResourceHandle(nullptr);
        resources::SetCurrentInstanceHandle(nullptr);
    }
    // A resource-only library in the test's folder, written from UTF-8 text.
    HINSTANCE Library(const std::string& name, const std::string& utf8) {
        // The table is stored as <name>.txt but requested as <name>.dll: the loader accepts the
        // library name and reads the text beside it.
        WriteUtf8(dir_ + "/" + name + ".txt", utf8);
        const HINSTANCE h = resources::LoadLibraryEx(dir_ + "/" + name + ".dll",
                                                     resources::LOAD_LIBRARY_AS_DATAFILE);
        // An EXPECT, since ASSERT macros return without a value and cannot stand in a function
        // that returns a handle.
        EXPECT_NE(h, nullptr) << name;
        return h;
    }
    static HINSTANCE Kernel() { return KernelExtensionModule().hModule; }
    // Building a std::string from a null pointer is undefined, so null becomes a visible "(null)"
    // that a comparison can report.
    static std::string Text(const char* p) { return p != nullptr ? p : "(null)"; }

    // Must stay before dir_: members are initialised in order of declaration, and dir_ is bound to
    // this object's path.
    platform::files::TestFolder folder_{"local_resource_test"};
    const std::string& dir_ = folder_.path();
};

TEST_F(LocalResourceTest, KernelTextsComeFromItsStringTable) {
    ASSERT_NE(Kernel(), nullptr);
    EXPECT_EQ(resources::ModuleName(Kernel()), "Morvane");
    // The expected texts are in the double-byte encoding of the narrow literals, not in the UTF-8
    // of the tables: 5010 is the single byte DF, and 5013 the two bytes 81 7D.
    const struct {
        unsigned id;
        const char* text;
    } cases[] = {
        {5001, "ミリメートル"},
        {5005, "フィート"},
        {5010, "\xDF"},      // ﾟ, half width
        {5013, "\x81\x7D"},  // ±
        {5036, "ユニオン"},
        {5099, "@ＭＳ ゴシック"},
        {5106, "バルーン(番号)"},
        {5142, "図面縮尺（分子）"},
        {5148, "更新日(YYYY/MM/DD)"},
        {5161, "%d年%d月%d日"},
        {6006, "画像ファイル\r\n「%s」\r\nは表示出来ませんでした"},
        {6011, "\nリンク画像"},
        {6016, "図面読み込み 異常終了"},
        {6021, "午前 "},
        {6022, "午後 "},
    };
    // Each id is asked for twice: through the kernel's record, and as a bare id in a pointer. No
    // current resource source is set, so the second way depends on the kernel being registered in
    // the list.
    for (const auto& c : cases) {
        EXPECT_STREQ(CQoLocalResource::ToString(KernelExtensionModule(), c.id), c.text) << c.id;
        // The class library's own loader finds the kernel in its list.
        EXPECT_STREQ(
            CQoLocalResource::ToString(reinterpret_cast<const char*>(std::uintptr_t{c.id})), c.text)
            << c.id;
    }
    // Both ends of a range are included. Ids between ranges are not claimed, and 5006, in the gap
    // between 5005 and 5010, is checked to be absent.
    const struct {
        unsigned first, last;
    } ranges[] = {{5001, 5005}, {5010, 5013}, {5020, 5036}, {5040, 5046}, {5050, 5065},
                  {5070, 5085}, {5090, 5093}, {5096, 5099}, {5100, 5112}, {5120, 5148},
                  {5159, 5161}, {6005, 6012}, {6015, 6022}};
    for (const auto& r : ranges)
        for (unsigned id = r.first; id <= r.last; ++id)
            EXPECT_NE(CQoLocalResource::FindStringResource(KernelExtensionModule(), id), nullptr)
                << id;
    EXPECT_EQ(CQoLocalResource::FindStringResource(KernelExtensionModule(), 5006), nullptr);
}

TEST_F(LocalResourceTest, TextOrId) {
    const char* text = "a real text";
    // EXPECT_EQ on two char pointers compares addresses, so this proves that the very same pointer
    // comes back; EXPECT_STREQ would accept a copy.
    EXPECT_EQ(CQoLocalResource::ToString(text), text);  // unchanged, not interned
    EXPECT_EQ(CQoLocalResource::ToString(static_cast<const char*>(nullptr)), nullptr);
    // 4999 is at most 0xFFFF and so counts as an id; no table holds it, and the result is an empty
    // text, not null.
    EXPECT_STREQ(CQoLocalResource::ToString(reinterpret_cast<const char*>(4999)), "");
}

TEST_F(LocalResourceTest, InterningKeepsSixtyFourTexts) {
    // Texts that no run of this test has interned before.
    static int run = 0;
    // The ring outlives a test, so a repeated run in one process could find its texts already
    // interned. The run number makes them new: "ring 1 text 1" in the first run, "ring 2 text 1"
    // in the second.
    const std::string tag = "ring " + std::to_string(++run) + " text ";
    std::string table;
    for (int i = 1; i <= 70; ++i)
        table += std::to_string(i) + "\t" + tag + std::to_string(i) + "\n";
    const HINSTANCE h = Library("Ring" + std::to_string(run), table);
    const char* first = CQoLocalResource::ToString(h, h, 1);
    EXPECT_EQ(Text(first), tag + "1");
    // An equal text gives the same address and takes no second entry.
    EXPECT_EQ(CQoLocalResource::ToString(h, h, 1), first);
    // Ids 2 to 64 add 63 texts to the first, which fills the 64 entries without replacing one.
    for (unsigned id = 2; id <= 64; ++id) CQoLocalResource::ToString(h, h, id);  // 63 others
    EXPECT_EQ(CQoLocalResource::ToString(h, h, 1), first);
    // Id 1 was asked for again just before, yet it is the one replaced: entries go in the order
    // they were interned, and a repeated request does not renew them.
    CQoLocalResource::ToString(h, h, 65);  // the 64th other text takes its entry
    const char* again = CQoLocalResource::ToString(h, h, 1);
    // Only the address in first is compared here; its text is no longer valid and must not be
    // read.
    EXPECT_NE(again, first);
    EXPECT_EQ(Text(again), tag + "1");
    // The empty text is one static text, never an entry of the ring.
    EXPECT_EQ(CQoLocalResource::ToString(h, h, 999), CQoLocalResource::ToString(h, h, 998));
    EXPECT_STREQ(CQoLocalResource::ToString(h, h, 999), "");
}

// A plug-in's module after the kernel in the list: it fills in the ids the kernel lacks,
// and overrides the kernel's own while a scope makes it the current resource source.
TEST_F(LocalResourceTest, ChainOfKernelAndPlugIn) {
    const HINSTANCE plugIn = Library("PlugIn", Utf8(u8"5001\t上書き\n9001\tプラグインの文字列\n"));
    // Resource and module handle are the same, as for a plug-in without a language library.
    AFX_EXTENSION_MODULE record{plugIn, plugIn};
    resources::AddExtensionModule(record);
    // Puts the id in a pointer value to reach the one-argument ToString, which searches the
    // current resource source and then the list, not a pair.
    auto byId = [](unsigned id) {
        return CQoLocalResource::ToString(reinterpret_cast<const char*>(std::uintptr_t{id}));
    };
    // With no current source the list alone decides: 9001 exists only in the plug-in, while 5001
    // is in both modules and the kernel stands first.
    EXPECT_STREQ(byId(9001), "プラグインの文字列");
    EXPECT_STREQ(byId(5001), "ミリメートル");
    const int before = CQoLocalResource::GetReleaseCount();
    {
        CQoLocalResource scope(record);
        EXPECT_EQ(resources::CurrentResourceHandle(), plugIn);
        EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before + 1);
        EXPECT_STREQ(byId(5001), "上書き");
        EXPECT_STREQ(byId(5002), "センチミリメートル");  // the kernel fills in
        EXPECT_STREQ(scope.ToString(9001), "プラグインの文字列");
    }
    EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before);
    EXPECT_EQ(resources::CurrentResourceHandle(), nullptr);
    EXPECT_STREQ(byId(5001), "ミリメートル");
    // The record is a local of this test, so it has to leave the process-wide list before it goes
    // out of scope.
    resources::RemoveExtensionModule(record);
    EXPECT_STREQ(byId(9001), "");
}

TEST_F(LocalResourceTest, AttachInstallsAndReorders) {
    const HINSTANCE language = Library("LangA", "1\tlanguage\n");
    const HINSTANCE plugIn = Library("ModA", "1\tmodule\n2\tmodule only\n");
    AFX_EXTENSION_MODULE record{plugIn, plugIn};
    resources::AddExtensionModule(record);
    auto front = [] { return resources::ExtensionModuleOrder().front(); };
    const int before = CQoLocalResource::GetReleaseCount();
    {
        // An attachment without a resource handle installs nothing and is not counted.
        CQoLocalResource none(nullptr, nullptr);
        EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before);
        EXPECT_EQ(resources::CurrentResourceHandle(), nullptr);
    }
    {
        CQoLocalResource same(plugIn, plugIn);  // installed, but the list keeps its order
        EXPECT_EQ(resources::CurrentResourceHandle(), plugIn);
        EXPECT_EQ(front(), Kernel());
    }
    {
        CQoLocalResource outer(language, plugIn);  // the instance moves to the head
        EXPECT_EQ(front(), plugIn);
        EXPECT_EQ(resources::CurrentResourceHandle(), language);
        EXPECT_STREQ(outer.ToString(1), "language");
        EXPECT_STREQ(outer.ToString(2), "module only");
        {
            // A null instance is allowed: the handle is installed and counted all the same. Scopes
            // nest, so the end of this one brings back language, the source it found, and not
            // null.
            CQoLocalResource inner(Kernel(), nullptr);
            EXPECT_EQ(resources::CurrentResourceHandle(), Kernel());
            EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before + 2);
        }
        EXPECT_EQ(resources::CurrentResourceHandle(), language);
    }
    EXPECT_EQ(resources::CurrentResourceHandle(), nullptr);
    EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before);
    // Detaching moves the class library's current instance to the head.
    resources::SetCurrentInstanceHandle(Kernel());
    { CQoLocalResource plain; }
    // plain never attached a pair, so the move to the head comes from the detach in its destructor
    // alone.
    EXPECT_EQ(front(), Kernel());
    resources::RemoveExtensionModule(record);
}

// A copy installs nothing but puts the saved handle back when it ends; the count stays
// the number of attachments that will restore one, and never falls below where it began.
TEST_F(LocalResourceTest, CopiesRestoreTheSavedHandle) {
    const HINSTANCE language = Library("LangC", "1\tlanguage\n");
    const int before = CQoLocalResource::GetReleaseCount();
    {
        // Saves the null handle that was current, which each copy below takes over as its own
        // saved handle.
        CQoLocalResource original(language, nullptr);
        {
            CQoLocalResource copy(original);
            EXPECT_EQ(resources::CurrentResourceHandle(), language);
            EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before + 2);
            CQoLocalResource assigned;
            // assigned held no handle, so nothing is subtracted and the count goes from 2 to 3
            // above before.
            assigned = copy;
            EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before + 3);
            // Assigning an empty object gives up the attachment: the count drops by one, and
            // assigned will restore nothing when it ends. The temporary has no handle either and
            // leaves the count alone.
            assigned = CQoLocalResource();
            EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before + 2);
        }
        // Locals end in reverse order: first assigned, now empty, then copy, which restores null
        // although original is still in scope.
        EXPECT_EQ(resources::CurrentResourceHandle(), nullptr);  // the copy put back the saved one
        EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before + 1);
    }
    EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before);
}

TEST_F(LocalResourceTest, SearchOrderOfAPair) {
    // A line "@TYPE, id, file" declares a resource other than a string. Neither bitmap file is
    // written here, since finding a resource needs only its entry in the table.
    const HINSTANCE language = Library("LangB", Utf8(u8"1\t訳\n@BITMAP\t101\tlogo.bmp\n"));
    const HINSTANCE own =
        Library("ModB", Utf8(u8"1\t原文\n2\t原文だけ\n@BITMAP\t102\tother.bmp\n"));
    using R = CQoLocalResource;
    // Id 1 is in both modules and the resource handle wins; id 2 falls through to the instance; a
    // null resource handle is skipped. A pair naming one module twice searches no other.
    EXPECT_EQ(R::FindStringResource(language, own, 1), language);
    EXPECT_EQ(R::FindStringResource(language, own, 2), own);
    EXPECT_EQ(R::FindStringResource(language, own, 3), nullptr);
    EXPECT_EQ(R::FindStringResource(nullptr, own, 1), own);
    EXPECT_EQ(R::FindStringResource(language, language, 2), nullptr);
    const char* bitmap = resources::MakeIntResource(resources::RT_BITMAP);
    EXPECT_EQ(R::FindResource(language, own, resources::MakeIntResource(101), bitmap), language);
    // "#102" is the textual form of the integer id 102 and finds the same entry as
    // MakeIntResource(102).
    EXPECT_EQ(R::FindResource(language, own, "#102", bitmap), own);
    EXPECT_EQ(R::FindResource(language, own, resources::MakeIntResource(103), bitmap), nullptr);

    // Starts with a text so that both effects show: success replaces it, and failure empties it
    // rather than leaving the old value.
    CString text("old");
    EXPECT_EQ(R::LoadString(language, own, 2, text), 1);
    EXPECT_EQ(text, "原文だけ");
    EXPECT_EQ(R::LoadString(language, own, 3, text), 0);
    EXPECT_EQ(text, "");
    char buffer[8];
    // The result counts bytes, not characters: the one character takes two bytes, within the 7
    // that the buffer can hold besides its terminator.
    EXPECT_EQ(R::LoadString(language, own, 1, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "訳");
    EXPECT_EQ(R::LoadString(language, own, 3, buffer, sizeof buffer), 0);
}

TEST_F(LocalResourceTest, ImagesOfAPair) {
    for (const char* file : {"lang.bmp", "own.bmp", "own.ico", "own.cur"}) {
        const bool bitmap = std::string(file).ends_with(".bmp");
        const bool cursor = std::string(file).ends_with(".cur");
        // The contents include zero bytes, so the strings are built with explicit lengths;
        // otherwise they would end at the first zero. Icon and cursor differ only in the third
        // byte, 1 or 2.
        std::ofstream(dir_ + "/" + file, std::ios::binary)
            << (bitmap ? std::string("BM\0\0", 4)
                       : std::string("\0\0", 2) + (cursor ? '\x02' : '\x01') +
                             std::string("\0\x01\0", 3));
    }
    const HINSTANCE language = Library("LangI", "@BITMAP\t101\tlang.bmp\n");
    const HINSTANCE own = Library("ModI",
                                  "@BITMAP\t101\town.bmp\n@BITMAP\t102\town.bmp\n"
                                  "@GROUP_ICON\t103\town.ico\n@GROUP_CURSOR\t104\town.cur\n");
    using R = CQoLocalResource;
    namespace res = platform::win::resources;
    // Gives the path of the file behind the loaded image, which tells which module supplied it.
    // The path is copied before the image is freed.
    auto load = [&](HINSTANCE hResource, HINSTANCE hInstance, const char* name, unsigned type,
                    unsigned flags) {
        const R::HIMAGE image = R::LoadImage(hResource, hInstance, name, type, 16, 16, flags);
        const std::string file = image != nullptr ? image->file : "(null)";
        res::DeleteImage(image);
        return file;
    };
    const char* bitmap101 = res::MakeIntResource(101);
    EXPECT_EQ(load(language, own, bitmap101, res::IMAGE_BITMAP, 0), dir_ + "/lang.bmp");
    EXPECT_EQ(load(language, own, res::MakeIntResource(102), res::IMAGE_BITMAP, 0),
              dir_ + "/own.bmp");  // the module's own resources fill in
    EXPECT_EQ(load(nullptr, own, bitmap101, res::IMAGE_BITMAP, 0), dir_ + "/own.bmp");
    EXPECT_EQ(load(language, own, res::MakeIntResource(103), res::IMAGE_ICON, 0),
              dir_ + "/own.ico");
    EXPECT_EQ(load(language, own, res::MakeIntResource(104), res::IMAGE_CURSOR, 0),
              dir_ + "/own.cur");
    // The type is part of the search: 103 exists, but as an icon group, so asking for a cursor
    // finds nothing.
    EXPECT_EQ(load(language, own, res::MakeIntResource(103), res::IMAGE_CURSOR, 0), "(null)");
    EXPECT_EQ(load(language, own, res::MakeIntResource(105), res::IMAGE_BITMAP, 0), "(null)");
    // From a file the resource handle loads it as it is; without one nothing loads.
    const std::string file = dir_ + "/own.bmp";
    EXPECT_EQ(load(language, own, file.c_str(), res::IMAGE_BITMAP, res::LR_LOADFROMFILE), file);
    // The instance does not step in here as it does for resources found by id.
    EXPECT_EQ(load(nullptr, own, file.c_str(), res::IMAGE_BITMAP, res::LR_LOADFROMFILE), "(null)");
    // The member form uses the object's pair.
    const CQoLocalResource scope(language, own);
    const R::HIMAGE image = scope.LoadImage(res::MakeIntResource(102), res::IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->file, dir_ + "/own.bmp");
    res::DeleteImage(image);
}

TEST_F(LocalResourceTest, LongStringsLoadWhole) {
    std::string kana;
    // Each kana takes three bytes in the UTF-8 table but two in the result, so 900 bytes go in and
    // 600 must come out, with no character lost.
    for (int i = 0; i < 300; ++i) kana += Utf8(u8"あ");
    // With its terminator the 255-byte text fills exactly 256 bytes, and the 300-byte one goes
    // past that, so both sides of this size are covered.
    const HINSTANCE h = Library("Long", "1\t" + kana + "\n2\t" + std::string(255, 'a') + "\n3\t" +
                                            std::string(300, 'b') + "\n");
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += "あ";
    CString text;
    EXPECT_EQ(qoLoadString(h, 1, text), 1);
    EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(qoLoadString(h, 2, text), 1);
    EXPECT_EQ(text.str(), std::string(255, 'a'));
    EXPECT_EQ(qoLoadString(h, 3, text), 1);
    EXPECT_EQ(text.str(), std::string(300, 'b'));
    // text still holds the 300 bytes of the previous load; a missing id has to clear it.
    EXPECT_EQ(qoLoadString(h, 4, text), 0);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(LocalResourceTest, FormattedTexts) {
    const HINSTANCE h = Library("Format", Utf8(u8"1\t一\n2\t二\n"));
    using R = CQoLocalResource;
    EXPECT_STREQ(R::ToString(h, h, "%s-%s", 1, 2), "一-二");
    EXPECT_STREQ(R::ToString(h, h, "100%% %s", 1), "100% 一");
    EXPECT_STREQ(R::ToString(h, h, "%%s", 1), "");           // "%%" is a pair: no "%s" in it
    EXPECT_STREQ(R::ToString(h, h, "%s/%s", 1, 99), "一/");  // a missing string is empty
    // The single id serves the first "%s"; the second has none left and becomes empty.
    EXPECT_STREQ(R::ToString(h, h, "%s%s", 2), "二");        // fewer ids than "%s"
    // "%d" uses up no id, so the 2 goes to the "%s" after it.
    EXPECT_STREQ(R::ToString(h, h, "%d:%s", 2), "%d:二");    // only "%s" takes an argument
    EXPECT_STREQ(R::ToString(h, h, "plain"), "");
    AFX_EXTENSION_MODULE record{h, h};
    EXPECT_STREQ(R::ToString(record, "[%s]", 2u), "[二]");
    const CQoLocalResource scope(h, h);
    EXPECT_STREQ(scope.ToString("%s!", 1), "一!");
}

TEST_F(LocalResourceTest, LanguageLibraryOfAModule) {
    std::filesystem::create_directories(dir_ + "/Prog");
    std::filesystem::create_directories(dir_ + "/Lang");
    WriteUtf8(dir_ + "/Prog/ConvJPN.txt", "1\tprog\n");
    WriteUtf8(dir_ + "/Prog/ConvMNN.txt", "1\tmongolian\n");
    WriteUtf8(dir_ + "/Prog/OtherJPN.txt", "1\tprog other\n");
    using R = CQoLocalResource;
    auto file = [](HINSTANCE h) {
        return h != nullptr ? resources::ModuleFilePath(h) : std::string("(null)");
    };
    const std::string prog = dir_ + "/Prog/";

    // No Conv.dll exists in the folder: only the given path is used to form the name. A leading
    // "#" is dropped from the stem, so "#Conv.dll" leads to ConvJPN.
    EXPECT_EQ(file(R::LoadLangResource((prog + "#Conv.dll").c_str(), 1041)), prog + "ConvJPN.txt");
    // Locale 0 means the thread's own, so this line expects the test to run in a Japanese locale.
    EXPECT_EQ(file(R::LoadLangResource((prog + "#Conv.dll").c_str(), 0)), prog + "ConvJPN.txt");
    EXPECT_EQ(file(R::LoadLangResource((prog + "Conv.dll").c_str(), 1104)), prog + "ConvMNN.txt");
    EXPECT_EQ(file(R::LoadLangResource((prog + "libConv.so").c_str(), 1041)), prog + "ConvJPN.txt");
    EXPECT_EQ(file(R::LoadLangResource((prog + "Conv.dll").c_str(), 1033)),
              "(null)");                                                            // no ConvENU
    EXPECT_EQ(file(R::LoadLangResource((prog + "Conv").c_str(), 1041)), "(null)");  // no extension
    EXPECT_EQ(file(R::LoadLangResource(prog.c_str(), 1041)), "(null)");             // no file name
    // The cast selects the overload that takes a path; a bare nullptr would suit the module handle
    // as well.
    EXPECT_EQ(file(R::LoadLangResource(static_cast<const char*>(nullptr), 1041)), "(null)");

    // The language folder is tried first, then the module's own folder.
    R::SetLangResourceFolder((dir_ + "/Lang").c_str());
    EXPECT_EQ(std::string(R::GetLangResourceFolder()), dir_ + "/Lang/");
    WriteUtf8(dir_ + "/Lang/ConvJPN.txt", "1\tlang\n");
    // The same request gave the library in Prog above; now that a folder is set and holds ConvJPN,
    // that one wins.
    EXPECT_EQ(file(R::LoadLangResource((prog + "#Conv.dll").c_str(), 1041)),
              dir_ + "/Lang/ConvJPN.txt");
    // Lang has no OtherJPN, so the search goes on beside the module.
    EXPECT_EQ(file(R::LoadLangResource((prog + "Other.dll").c_str(), 1041)), prog + "OtherJPN.txt");

    // The kernel's language library, through its module and its record.
    EXPECT_EQ(R::LoadLangResource(Kernel(), 1041), nullptr);
    // Written only now, after the request above had to fail, so that the next one succeeds because
    // of this file.
    WriteUtf8(dir_ + "/Lang/MorvaneJPN.txt", "5001\tmm\n");
    // A successful load overwrites the record's resource handle, so the test works on a copy and
    // leaves the kernel's process-wide record as it was.
    AFX_EXTENSION_MODULE copy = KernelExtensionModule();
    const HINSTANCE language = R::LoadLangResource(copy, 1041);
    EXPECT_EQ(file(language), dir_ + "/Lang/MorvaneJPN.txt");
    EXPECT_EQ(copy.hResource, language);
    EXPECT_EQ(copy.hModule, Kernel());
    EXPECT_STREQ(R::ToString(copy, 5001), "mm");
    EXPECT_EQ(R::LoadLangResource(language, 1041),
              nullptr);  // a data module has no file of its own
}

TEST_F(LocalResourceTest, LanguageFolderText) {
    using R = CQoLocalResource;
    // The closing separator follows the style found in the path, and the path is examined by
    // characters: the second byte of "表" equals a backslash, and a check of the last byte alone
    // would take the folder for already closed.
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        {"D:\\Lang", "D:\\Lang\\"},  // a closing backslash is added
        {"D:\\Lang\\", "D:\\Lang\\"},
        {"/opt/lang", "/opt/lang/"},  // this platform's separator
        {"Lang", "Lang"},             // no separator at all: unchanged
        {"D:\\表", "D:\\表\\"},       // the 5C of "表" is no separator
        {"", ""},
    };
    for (const auto& c : cases) {
        R::SetLangResourceFolder(c.given);
        EXPECT_STREQ(R::GetLangResourceFolder(), c.stored) << c.given;
    }
    R::SetLangResourceFolder(nullptr);
    EXPECT_STREQ(R::GetLangResourceFolder(), "");
    // At most 259 bytes, and never half a character.
    const std::string longFolder = "/x/" + std::string(300, 'a');
    // The folder has 303 bytes; the first 259 are kept, "/x/" and 256 letters, which leaves no
    // room for a closing separator.
    R::SetLangResourceFolder(longFolder.c_str());
    EXPECT_EQ(std::string(R::GetLangResourceFolder()), longFolder.substr(0, 259));
    // Grows by two bytes from 1, so character boundaries fall on odd lengths and the loop ends at
    // 301.
    std::string kanji = "/";
    while (kanji.size() < 300) kanji += "表";
    R::SetLangResourceFolder(kanji.c_str());
    EXPECT_EQ(std::string(R::GetLangResourceFolder()), kanji.substr(0, 259));  // 1 + 129 * 2 bytes
}

// Has no base class: the converter constructor accepts any type whose const getters return
// something convertible to a module handle.
struct FakeConverter {
    HINSTANCE resource;
    HINSTANCE instance;
    HINSTANCE GetResourceHandle() const { return resource; }
    HINSTANCE GetInstance() const { return instance; }
};

TEST_F(LocalResourceTest, ScopeOfAConverter) {
    const HINSTANCE own = Library("ConvC", "1\tconverter\n");
    const FakeConverter converter{own, own};
    {
        CQoLocalResource scope(&converter);
        EXPECT_EQ(resources::CurrentResourceHandle(), own);
        EXPECT_STREQ(scope.ToString(1), "converter");
    }
    EXPECT_EQ(resources::CurrentResourceHandle(), nullptr);
    const int before = CQoLocalResource::GetReleaseCount();
    // The cast gives the constructor template a converter type to deduce, which a bare nullptr
    // would not.
    CQoLocalResource none(static_cast<const FakeConverter*>(nullptr));
    EXPECT_EQ(CQoLocalResource::GetReleaseCount(), before);
}

}  // namespace
