// The registry key reader (a test hive of its own; the fonts key answered from
// fontconfig) and the table of installed fonts, filled through a name-table reader over
// FreeType in place of the PDF reader's font parameter table.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/comregr.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace registry = platform::win::registry;

TEST(RegistryReader, OpensEnumeratesAndReadsStrings) {
    registry::TestRegistry scope;
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Test\\Fonts", "first", "one.ttf");
    registry::WriteInteger(registry::Hive::CurrentUser, "Software\\Test\\Fonts", "count", 7);
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Test\\Other", "x", "y");

    Ccomregr reader;
    int system = -1;
    // A reader with no open key answers -200, which differs from the -31 of a key or value that
    // does not exist.
    EXPECT_EQ(reader.EnumValueName(0, nullptr, nullptr, nullptr), -200);
    EXPECT_EQ(reader.Open(kRegCurrentUser, "Software\\Test\\Missing", &system), -31);
    // The second result is the system's own code; 2 is the Windows code for something not found.
    EXPECT_EQ(system, 2);
    EXPECT_EQ(comerr_getno(), -31);
    EXPECT_EQ(reader.IsOpen(), 0);

    // The key was written as "Software\\Test\\Fonts"; opening it in lower case shows that letter
    // case does not count in key paths.
    ASSERT_EQ(reader.Open(kRegCurrentUser, "software\\test\\fonts", &system), 0);
    EXPECT_EQ(system, 0);
    Cwstring name, text;
    int type = 0, size = 0;
    ASSERT_EQ(reader.EnumValueName(0, &name, &type, &size), 0);
    EXPECT_STREQ(name.GetStr(), "first");
    EXPECT_EQ(type, kRegSz);
    // The size counts the terminator: "one.ttf" has 7 characters, which makes 8 bytes.
    EXPECT_EQ(size, 8);
    ASSERT_EQ(reader.EnumValueString(0, &text), 0);
    EXPECT_STREQ(text.GetStr(), "one.ttf");
    // Value 1 is the integer "count". Reading it as a string fails with -9999 and a message about
    // the type, instead of converting the number.
    EXPECT_EQ(reader.EnumValueString(1, &text), -9999);
    Cwstring details;
    comerr_getmessage(&details);
    EXPECT_NE(std::string(details.GetStr()).find("REG_SZ != "), std::string::npos);
    // The key holds two values, at 0 and 1, so index 2 is the first past the end.
    // Cpcsysfonttbl::Load relies on this negative answer to finish its loop.
    EXPECT_EQ(reader.EnumValueName(2, &name, &type, &size), -31);
    // A second open closes the first key.
    ASSERT_EQ(reader.Open(kRegCurrentUser, "Software\\Test\\Other", nullptr), 0);
    ASSERT_EQ(reader.EnumValueString(0, &text), 0);
    EXPECT_STREQ(text.GetStr(), "y");
    EXPECT_EQ(reader.EnumValueName(1, &name, nullptr, nullptr), -31);
}

// Needs the IPAGothic and DejaVu Sans Bold fonts installed on the machine that runs the test, as
// the key's values stand for real font files.
TEST(RegistryReader, TheFontsKeyListsTheInstalledFontFiles) {
    Ccomregr reader;
    ASSERT_EQ(reader.Open(kRegLocalMachine, kRegFontsKey, nullptr), 0);
    std::vector<std::string> names, files;
    Cwstring name, file;
    for (int i = 0; reader.EnumValueName(i, &name, nullptr, nullptr) == 0; ++i) {
        ASSERT_EQ(reader.EnumValueString(i, &file), 0);
        names.push_back(name.GetStr());
        files.push_back(file.GetStr());
    }
    bool gothic = false, dejavu = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (files[i].find("/ipag.ttf") != std::string::npos) {
            gothic = true;
            EXPECT_EQ(names[i], "IPAGothic (TrueType)");
        }
        if (files[i].find("/DejaVuSans-Bold.ttf") != std::string::npos) {
            dejavu = true;
            EXPECT_EQ(names[i], "DejaVu Sans Bold (TrueType)");
        }
        // Every listed file is an absolute path, which Load uses as it stands without the fonts
        // folder in front.
        EXPECT_EQ(files[i][0], '/') << names[i];
    }
    EXPECT_TRUE(gothic);
    EXPECT_TRUE(dejavu);
    // The machine's hive is only read: nothing is written for the fonts key.
    EXPECT_FALSE(registry::KeyExists(registry::Hive::LocalMachine, kRegFontsKey));
}

// The names of a face's name table on the Windows platform: English (1033) and the
// language of the code page (1041 for Japanese).
std::string NameOf(FT_Face face, int id, int language) {
    // The first entry that matches platform, name number and language wins. A face without one
    // gives an empty string, which AddFace treats as a missing local name.
    for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
        FT_SfntName entry;
        if (FT_Get_Sfnt_Name(face, i, &entry) != 0) continue;
        if (entry.platform_id != TT_PLATFORM_MICROSOFT || entry.name_id != id || entry.language_id != language) continue;
        std::u16string wide;
        // Name bytes are UTF-16 with the high byte first: 0x30 0xB4 becomes U+30B4. The k + 1 test
        // leaves out an odd last byte.
        for (FT_UInt k = 0; k + 1 < entry.string_len; k += 2)
            wide.push_back(static_cast<char16_t>(entry.string[k] << 8 | entry.string[k + 1]));
        return platform::text::Utf16ToCp932(wide);
    }
    return {};
}

// Stands in for the font parameter table through the Cpcttfreader signature; the context and the
// limit are ignored. Names 1, 4 and 6 of the name table are the family, the full name and the
// PostScript name.
int ReadNames(void*, const char* path, int codePage, int, std::vector<Cpcttfface>* faces) {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    const std::string native = platform::files::NativePath(path);
    FT_Face probe = nullptr;
    // Face index -1 makes FreeType only check the file and report how many faces it holds, so
    // collections with several fonts are read in full below.
    if (FT_New_Face(library, native.c_str(), -1, &probe) != 0) return -20;
    const long count = probe->num_faces;
    FT_Done_Face(probe);
    // 0x411 is Japanese and 0x409 is English. For any other code page the local names are
    // therefore the English ones again, and AddFace files the family under the same text.
    const int local = codePage == 932 ? 0x411 : 0x409;
    for (long i = 0; i < count; ++i) {
        FT_Face face = nullptr;
        // A face that does not open is skipped, while the others of the file are still given.
        if (FT_New_Face(library, native.c_str(), i, &face) != 0) continue;
        Cpcttfface f;
        f.familyEnglish = NameOf(face, 1, 0x409);
        f.fullEnglish = NameOf(face, 4, 0x409);
        f.postScript = NameOf(face, 6, 0x409);
        f.familyLocal = NameOf(face, 1, local);
        f.fullLocal = NameOf(face, 4, local);
        f.faceIndex = static_cast<int>(i);
        faces->push_back(f);
        FT_Done_Face(face);
    }
    return static_cast<int>(count);
}

TEST(SystemFontTable, FamiliesAndStylesFromTheFontsKey) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    // Load looks for the reader only after the fonts folder, the code page and the registry key
    // have passed. The locale therefore has to be loaded first for the expected -200 to be
    // reached.
    fig_setttfreader(nullptr);
    Cpcsysfonttbl none;
    EXPECT_EQ(none.Load(nullptr), -200);
    fig_setttfreader(ReadNames);
    Cpcsysfonttbl table;
    ASSERT_EQ(table.LoadChecked(nullptr), 0);
    // FindByName compares the filing name, which is Japanese for some families, so the test
    // searches the English family names itself.
    auto findEnglish = [&](const char* family) -> const Cpcsysfont* {
        for (int i = 0; i < table.GetCount(); ++i)
            if (table.GetFont(i)->englishFamilyName.GetStr() == std::string(family)) return table.GetFont(i);
        return nullptr;
    };
    // Japanese families are filed under their Japanese names.
    const Cpcsysfont* gothic = findEnglish("IPAGothic");
    ASSERT_NE(gothic, nullptr);
    EXPECT_STREQ(gothic->familyName.GetStr(), "IPAゴシック");
    EXPECT_STREQ(gothic->regular.name.GetStr(), "IPAゴシック");
    EXPECT_STREQ(gothic->regular.englishFullName.GetStr(), "IPAGothic");
    EXPECT_STREQ(gothic->regular.postScriptName.GetStr(), "IPAGothic");
    // A style for which no face came keeps its empty names; that is how a caller can tell that it
    // is absent.
    EXPECT_TRUE(gothic->bold.name.IsEmpty());
    const Cpcsysfont* mincho = findEnglish("IPAMincho");
    ASSERT_NE(mincho, nullptr);
    EXPECT_STREQ(mincho->familyName.GetStr(), "IPA明朝");
    EXPECT_EQ(table.FindByName("IPA明朝", 1, nullptr), mincho);
    // A family without Japanese names keeps its English one; bold and italic by the full
    // name.
    const Cpcsysfont* serif = findEnglish("DejaVu Serif");
    ASSERT_NE(serif, nullptr);
    EXPECT_STREQ(serif->familyName.GetStr(), "DejaVu Serif");
    EXPECT_STREQ(serif->regular.name.GetStr(), "DejaVu Serif");
    EXPECT_STREQ(serif->bold.name.GetStr(), "DejaVu Serif Bold");
    EXPECT_STREQ(serif->italic.name.GetStr(), "DejaVu Serif Italic");
    EXPECT_STREQ(serif->boldItalic.name.GetStr(), "DejaVu Serif Bold Italic");
    EXPECT_STREQ(serif->boldItalic.postScriptName.GetStr(), "DejaVuSerif-BoldItalic");
    EXPECT_NE(findEnglish("DejaVu Sans"), nullptr);
    // The family is in the table as "DejaVu Serif"; the lower-case spelling does not find it
    // because the comparison is exact.
    EXPECT_EQ(table.FindByName("dejavu serif", 1, nullptr), nullptr);

    int index = -1;
    ASSERT_NE(table.FindByName("DejaVu Serif", 1, &index), nullptr);
    const int count = table.GetCount();
    EXPECT_EQ(table.RemoveByName("DejaVu Serif"), 0);
    EXPECT_EQ(table.GetCount(), count - 1);
    EXPECT_EQ(table.FindByName("DejaVu Serif", 1, nullptr), nullptr);
    // The table keeps this very pointer and deletes it through DeleteItem when it is destroyed, so
    // the test must not delete it.
    auto* added = new Cpcsysfont;
    added->familyName.Set("Added");
    EXPECT_EQ(table.InsertAt(0, added), 0);
    EXPECT_EQ(table.FindByName("Added", 1, &index), added);
    EXPECT_EQ(index, 0);
    // The reader is one variable for the whole process; it is taken out again so that later tests
    // start without one.
    fig_setttfreader(nullptr);
}

// Code page 1251 is none of the five pages Load accepts, though the locale itself loads properly.
TEST(SystemFontTable, AnUnsupportedCodePageLeavesTheTableEmpty) {
    const std::string folder = TestFolderPath();
    {
        std::FILE* f = std::fopen((folder + "/locale.prop").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("cp={\n1251=cyrillic\n}\nlocale={\nlocale=cyrillic\n}\n", f);
        std::fclose(f);
    }
    Cwstring name;
    ASSERT_GE(com_getlocale()->Load((folder + "/locale.prop").c_str(), 1, &name), 0);
    ASSERT_EQ(com_getlocale()->GetCodePage(), 1251);
    fig_setttfreader(ReadNames);
    Cpcsysfonttbl table;
    // The code page is checked before the registry is opened and before any face is read, hence
    // the empty table even with a reader installed.
    EXPECT_EQ(table.Load(nullptr), -9999);
    EXPECT_EQ(table.GetCount(), 0);
    fig_setttfreader(nullptr);
    // The locale is shared by the process, so the regular settings are loaded back for the tests
    // that follow.
    ASSERT_GE(com_getlocale()->Load((BrennickSettingsFolder() + "/env/locale.prop").c_str(), 1, &name), 0);
}

}  // namespace
