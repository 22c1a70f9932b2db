// The installed-face index: crafted name tables (testdata/make_name_fonts.py), the
// installed IPA (TrueType), WenQuanYi (collection) and Noto CJK (CFF) fonts against
// fc-list, and the lookups by style.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "cad/converters/pdf/font_face_to_path.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/util/locale_helper.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

using wendle::testing::Contains;
using wendle::testing::Shell;

struct CraftedFonts {
    platform::files::TestFolder folder{"wendle-fonts"};
    CraftedFonts() {
        const std::string command = "/usr/bin/python3 '" VT_TESTDATA_DIR "/make_name_fonts.py' '" + folder.path() + "' 2>/dev/null";
        ok = std::system(command.c_str()) == 0;
    }
    std::string Path(const char* name) const { return folder.path() + "/" + name; }
    bool ok = false;
};

TEST(FontFaceIndex, EntriesOfCraftedNameTables) {
    CraftedFonts fonts;
    ASSERT_TRUE(fonts.ok) << "python3-fonttools (install-deps test)";
    CSFontFaceToPath index;
    index.BuildFromFiles({fonts.Path("names.ttf"), fonts.Path("pair.ttc"), fonts.Path("italic.ttf"), fonts.Path("damaged.ttf")});
    // Macintosh English wins over Windows English; the Japanese names of the default
    // locale make a second entry. The Japanese code page sets 0x400.
    const std::vector<std::string> expected = {
        "Crafted;Regular\n" + fonts.Path("names.ttf") + ";0440;0;Crafted-Regular;",
        "クラフト;標準\n" + fonts.Path("names.ttf") + ";0440;0;Crafted-Regular;",
        "PairA;Regular\n" + fonts.Path("pair.ttc") + ";0040;0;PairA-Regular;",
        "PairB;Bold\n" + fonts.Path("pair.ttc") + ";0020;1;PairB-Bold;",
        "PairA;Italic\n" + fonts.Path("italic.ttf") + ";0001;0;PairA-Italic;",
    };
    EXPECT_EQ(index.Entries(), expected);

    struct Case {
        const char* face;
        unsigned want, mask;
        int found;
    } cases[] = {
        {"pairb", kFaceFlagBold, kFaceFlagBold | kFaceFlagItalic, 3},
        {"PairA", kFaceFlagItalic, kFaceFlagBold | kFaceFlagItalic, 4},
        // A bold italic face of a family that has none: the regular one.
        {"PairB", kFaceFlagBold | kFaceFlagItalic, kFaceFlagBold | kFaceFlagItalic, 3},
        {"PairA", kFaceFlagBold | kFaceFlagItalic, kFaceFlagBold | kFaceFlagItalic, 4},
        {"Nothing", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(index.FindFaceStyle(c.face, c.want, c.mask), c.found);
    }
    EXPECT_EQ(index.FindFace("PairA", kFaceFlagBold, kFaceFlagBold), -1);
    EXPECT_EQ(index.FindFace("PairA", 0, 0), 2);

    std::string path, family, ps;
    EXPECT_EQ(index.GetFontFile(3, &path), 1);
    EXPECT_EQ(path, fonts.Path("pair.ttc"));
    EXPECT_EQ(index.GetFontFile(9, &path), -9);
    const int length = index.GetFamily(1, &family);
    EXPECT_EQ(family, "クラフト");
    EXPECT_EQ(length, static_cast<int>(family.size()));
    EXPECT_EQ(index.GetPostScriptName(3, &ps), 10);
    EXPECT_EQ(index.GetStyleFlags(0), 0x440u);
    char buffer[260];
    EXPECT_EQ(index.GetFontPath(3, buffer), 1);
    EXPECT_EQ(std::string(buffer), fonts.Path("pair.ttc"));
}

TEST(FontFaceIndex, DamagedAndShortFilesGiveNoEntries) {
    // A collection whose count runs past its bytes, and a face whose tables do.
    const unsigned char ttc[] = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 16};
    const unsigned char face[] = {0, 1, 0, 0, 0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 'n', 'a', 'm', 'e'};
    std::vector<std::string> out;
    ParseFontFaces(ttc, sizeof ttc, "x.ttc", 1041, out);
    ParseFontFaces(face, sizeof face, "x.ttf", 1041, out);
    ParseFontFaces(face, 3, "x.ttf", 1041, out);
    EXPECT_TRUE(out.empty());
}

// One face with no table but "name", holding these records (platform, language, name id,
// the string's bytes) in their order.
struct NameRecord {
    unsigned platform, language, id;
    std::string bytes;
};
std::string NameOnlyFace(const std::vector<NameRecord>& records) {
    const auto u16 = [](std::string& out, unsigned v) { out += static_cast<char>(v >> 8), out += static_cast<char>(v & 0xFF); };
    const auto u32 = [&](std::string& out, unsigned v) { u16(out, v >> 16), u16(out, v & 0xFFFF); };
    std::string table, strings;
    u16(table, 0);
    u16(table, static_cast<unsigned>(records.size()));
    u16(table, static_cast<unsigned>(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        for (const unsigned v : {r.platform, r.platform == 1 ? 0u : 1u, r.language, r.id,
                                 static_cast<unsigned>(r.bytes.size()), static_cast<unsigned>(strings.size())})
            u16(table, v);
        strings += r.bytes;
    }
    table += strings;
    std::string face;
    u32(face, 0x00010000);
    for (const unsigned v : {1u, 16u, 0u, 0u}) u16(face, v);
    face += "name";
    for (const unsigned v : {0u, 28u, static_cast<unsigned>(table.size())}) u32(face, v);
    return face + table;
}

std::string Utf16Be(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) out += std::string(1, '\0') + c;
    return out;
}

// Names count in the system's default locale, whatever it is; a Macintosh name's bytes are
// each one character, in CP932 where it has them.
TEST(FontFaceIndex, NamesOfTheDefaultLocaleAndMacintoshBytes) {
    platform::files::TestFolder folder{"wendle-locale-fonts"};
    const std::string file = folder.path() + "/locales.ttf";
    std::ofstream(file, std::ios::binary) << NameOnlyFace({
        {1, 0, 1, "Caf\xB1"},
        {3, 0x409, 1, Utf16Be("English")},
        {3, 0x411, 1, Utf16Be("Japanese")},
        {3, 0x412, 1, Utf16Be("Korean")},
    });
    std::vector<std::string> entries;
    // The default locale is the thread's while none has been set for the process.
    std::thread([&] {
        ASSERT_TRUE(platform::win::locale::SetThreadLocale(0x0412));
        ASSERT_EQ(CQoLocaleHelper::GetDefaultLCID(), 0x0412u);
        CSFontFaceToPath index;
        index.BuildFromFiles({file});
        entries = index.Entries();
    }).join();
    const std::vector<std::string> expected = {
        "Caf±;\n" + file + ";0000;0;;",
        "Korean;\n" + file + ";0000;0;;",
    };
    EXPECT_EQ(entries, expected);
}

// Every installed TrueType family that fc-list names is in the index, with its file.
TEST(FontFaceIndex, InstalledFontsAgreeWithFcList) {
    CSFontFaceToPath index;
    ASSERT_GT(index.Build(), 0);
    struct Case {
        const char* file;
        const char* family;
        int face;
        bool cff;
    } cases[] = {
        {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "IPAGothic", 0, false},
        {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "WenQuanYi Zen Hei Mono", 1, false},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(Shell(std::string("fc-list : file | grep -F '") + c.file + "'").empty()) << "install-deps test";
        const int entry = index.FindFace(c.family, kFaceFlagRegular, kFaceFlagRegular);
        ASSERT_GE(entry, 0);
        std::string path;
        const int face = index.GetFontFile(entry, &path);
        EXPECT_EQ(path, c.file);
        if (c.face >= 0) {
            EXPECT_EQ(face, c.face);
        }
        EXPECT_EQ((index.GetStyleFlags(entry) & kFaceFlagCff) != 0, c.cff);
        EXPECT_NE(index.GetStyleFlags(entry) & kFaceFlagCjk, 0u);
    }
    // Each family fontconfig lists for the IPA file stands in the index.
    std::size_t start = 0;
    int checked = 0;
    const std::string all = Shell("fc-scan --format '%{family}\\n' /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        const std::string line = all.substr(start, end - start);
        start = end == std::string::npos ? all.size() : end + 1;
        std::size_t from = 0;
        while (from <= line.size()) {
            const std::size_t comma = line.find(',', from);
            const std::string family = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (!family.empty()) {
                EXPECT_GE(index.FindFace(platform::text::Utf8ToCp932(family).c_str(), 0, 0), 0) << family;
                ++checked;
            }
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    EXPECT_GE(checked, 2);
}

}  // namespace
