#include "platform/fonts/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "platform/fonts/face_testing.h"
#include "platform/fonts/glyphs.h"
#include "platform/text/text.h"

namespace {

using platform::fonts::FontFile;
using platform::fonts::ResolveFace;

struct FaceCase {
    const char* face;  // CP932
    const char* file;  // the installed file's name
};

TEST(Faces, WindowsFacesResolveToTheAliasedFiles) {
    const FaceCase cases[] = {
        {"ＭＳ ゴシック", "ipag.ttf"},     {"ＭＳ 明朝", "ipam.ttf"},
        {"ＭＳ Ｐゴシック", "ipagp.ttf"},  {"MS UI Gothic", "ipagp.ttf"},
        {"Meiryo", "ipaexg.ttf"},          {"Arial", "LiberationSans-Regular.ttf"},
        {"Courier New", "LiberationMono-Regular.ttf"},     {"OCR-B FJ 10cpi", "OCRB.otf"},
    };
    for (const FaceCase& c : cases) {
        FontFile f;
        ASSERT_TRUE(ResolveFace(c.face, false, false, &f)) << c.face;
        const std::string name = f.path.substr(f.path.rfind('/') + 1);
        EXPECT_EQ(name, c.file) << c.face;
    }
}

TEST(Faces, FamiliesListTheWindowsFacesOnce) {
    const auto families = platform::fonts::Families();
    const auto gothic = std::count_if(families.begin(), families.end(),
                                      [](const auto& f) { return f.family == "ＭＳ ゴシック"; });
    EXPECT_EQ(gothic, 1);
    const auto ipa = std::find_if(families.begin(), families.end(), [](const auto& f) { return f.family == "IPAGothic"; });
    ASSERT_NE(ipa, families.end());
    EXPECT_TRUE(ipa->japanese);
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [](const auto& a, const auto& b) { return a.family < b.family; }));
}

bool SameEntry(const platform::fonts::FamilyInfo& a, const platform::fonts::FamilyInfo& b) {
    return a.family == b.family && a.path == b.path && a.scalable == b.scalable && a.fixedPitch == b.fixedPitch &&
           a.japanese == b.japanese && a.symbol == b.symbol;
}

TEST(Faces, LookUpsByNameGiveTheEntriesOfTheWholeList) {
    // Asked before the whole list is made, which looks every alias up.
    std::vector<std::string> names = {"IPAGothic", "@IPAGothic", "DejaVu Sans", "Nowhere Sans", ""};
    for (const std::string& face : platform::fonts::AliasFaces()) {
        names.push_back(face);
        names.push_back("@" + face);
    }
    std::vector<std::shared_ptr<const platform::fonts::FamilyInfo>> found;
    for (const std::string& name : names) found.push_back(platform::fonts::FindFamily(name));
    const auto some = platform::fonts::SharedFamiliesWith([](std::string_view face) { return face == "Arial"; });
    const auto whole = platform::fonts::SharedFamilies();
    const auto entry = [&](const std::string& name) -> const platform::fonts::FamilyInfo* {
        for (const auto& f : *whole)
            if (f.family == name) return &f;
        return nullptr;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto* expected = entry(names[i]);
        ASSERT_EQ(found[i] != nullptr, expected != nullptr) << names[i];
        if (expected) { EXPECT_TRUE(SameEntry(*found[i], *expected)) << names[i]; }
    }
    EXPECT_NE(entry("ＭＳ ゴシック"), nullptr);
    // The partial list: the whole list's entries in its order, every installed family and
    // the alias asked for among them.
    const auto& aliases = platform::fonts::AliasFaces();
    std::size_t at = 0;
    for (const auto& f : *whole) {
        const bool alias = std::find(aliases.begin(), aliases.end(), f.family) != aliases.end();
        if (at < some->size() && (*some)[at].family == f.family) {
            EXPECT_TRUE(SameEntry((*some)[at], f)) << f.family;
            ++at;
        } else {
            EXPECT_TRUE(alias && f.family != "Arial") << f.family << " is missing";
        }
    }
    EXPECT_EQ(at, some->size());
}

// A family is found by any of the names its fonts carry, and answers under the name asked
// for; the list still has it once, under its first name.
TEST(Faces, AFamilyIsFoundByItsLocalizedName) {
    const std::pair<const char*, const char*> cases[] = {
        {"IPA明朝", "IPAMincho"}, {"IPAゴシック", "IPAGothic"}, {"IPA Pゴシック", "IPAPGothic"}};
    // Looked up in the families as listed, then in the whole list.
    for (int whole = 0; whole < 2; ++whole) {
        if (whole) platform::fonts::SharedFamilies();
        for (const auto& [local, first] : cases) {
            SCOPED_TRACE(local);
            const auto byLocal = platform::fonts::FindFamily(local);
            const auto byFirst = platform::fonts::FindFamily(first);
            ASSERT_NE(byLocal, nullptr);
            ASSERT_NE(byFirst, nullptr);
            EXPECT_EQ(byLocal->family, local);
            EXPECT_EQ(byLocal->path, byFirst->path);
            EXPECT_TRUE(byLocal->japanese);
        }
    }
    const auto families = platform::fonts::SharedFamilies();
    EXPECT_FALSE(std::any_of(families->begin(), families->end(), [](const auto& f) { return f.family == "IPA明朝"; }));
    EXPECT_EQ(platform::fonts::FindFamily("IPA明"), nullptr);
}

// The check the golden-image tests make first: every face they draw with is served by its
// own family here, and a face that fontconfig replaces is named with its package.
TEST(Faces, TheGoldenImageFacesAreServedByTheirFamilies) {
    EXPECT_EQ(platform::fonts::testing::FaceSubstitutions(), "");
    const platform::fonts::testing::TestFace missing{"Nowhere Sans", "Nowhere Sans", "fonts-nowhere"};
    const std::string said = platform::fonts::testing::FaceSubstitution(missing);
    EXPECT_NE(said.find("for the face \"Nowhere Sans\""), std::string::npos) << said;
    EXPECT_NE(said.find("install fonts-nowhere"), std::string::npos) << said;
}

TEST(Glyphs, AdvancesAndMetricsAt256PixelsRepeat) {
    FontFile f;
    ASSERT_TRUE(ResolveFace("ＭＳ ゴシック", false, false, &f));
    const unsigned a = platform::fonts::GlyphIndex(f.path, f.faceIndex, U'A');
    const unsigned kanji = platform::fonts::GlyphIndex(f.path, f.faceIndex, U'図');
    ASSERT_NE(a, 0u);
    ASSERT_NE(kanji, 0u);
    // A monospaced Japanese face: half and full widths of the em.
    EXPECT_EQ(platform::fonts::Advance(f.path, f.faceIndex, 256, 0, a), 128);
    EXPECT_EQ(platform::fonts::Advance(f.path, f.faceIndex, 256, 0, kanji), 256);
    EXPECT_EQ(platform::fonts::Advance(f.path, f.faceIndex, 256, 128, kanji), 128);
    platform::fonts::FaceMetrics m1, m2;
    ASSERT_TRUE(platform::fonts::Metrics(f.path, f.faceIndex, 256, 0, &m1));
    ASSERT_TRUE(platform::fonts::Metrics(f.path, f.faceIndex, 256, 0, &m2));
    EXPECT_EQ(m1.ascent, m2.ascent);
    EXPECT_GT(m1.ascent, 200);
    EXPECT_GT(m1.descent, 0);
    EXPECT_FALSE(platform::fonts::Metrics("/nonexistent.ttf", 0, 12, 0, &m1));
}

TEST(Glyphs, AverageWidthsFromTheTablesAreThoseOfTheOpenedFace) {
    // The tables are read without FreeType; every installed font must give what FreeType's
    // face gives, and a file that is no font neither.
    std::set<std::string> files;
    for (const std::string& f : platform::fonts::FontFiles()) files.insert(f);
    for (const auto& family : platform::fonts::Families()) files.insert(family.path);
    ASSERT_GT(files.size(), 5u);
    const std::string junk = std::string(std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/vt-average-width-junk.ttf";
    if (std::FILE* out = std::fopen(junk.c_str(), "wb")) {
        std::fputs("\x00\x01\x00\x00\x00\x03 not a font at all", out);
        std::fclose(out);
    }
    files.insert(junk);
    files.insert("/nonexistent.ttf");
    for (const std::string& f : files) {
        for (double em : {2048.0, 1000.0, 13.0}) {
            platform::fonts::FaceMetrics m;
            const int expected = platform::fonts::Metrics(f, 0, em, 0, &m) ? m.averageWidth : 0;
            EXPECT_EQ(platform::fonts::AverageCharWidth(f, em), expected) << f << " at " << em;
        }
    }
    std::remove(junk.c_str());
}

TEST(Glyphs, RunsRenderOneBitSpansThatTurnWithTheAngle) {
    FontFile f;
    ASSERT_TRUE(ResolveFace("ＭＳ ゴシック", false, false, &f));
    platform::fonts::GlyphRun run;
    run.fontFile = f.path;
    run.pixelHeight = 32;
    run.glyphs = {platform::fonts::GlyphIndex(f.path, 0, U'一')};
    run.origins = {{100, 100}};
    int minY = 1 << 30, maxY = -(1 << 30), minX = 1 << 30, maxX = -(1 << 30);
    auto bounds = [&](int y, int l, int r) {
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
    };
    platform::fonts::ForEachGlyphSpan(run, bounds);
    // 一 is a horizontal bar: wide and flat, above the baseline.
    EXPECT_GT(maxX - minX, 20);
    EXPECT_LT(maxY - minY, 6);
    EXPECT_LT(maxY, 100);
    minY = minX = 1 << 30;
    maxY = maxX = -(1 << 30);
    run.angle = 90;
    platform::fonts::ForEachGlyphSpan(run, bounds);
    // Turned a quarter counter-clockwise: a vertical bar rising from the baseline point.
    EXPECT_LT(maxX - minX, 6);
    EXPECT_GT(maxY - minY, 20);
    EXPECT_LE(maxY, 101);
}

// With bounds only the pixels inside are looked at; a glyph far larger than them (here
// 3000 pixels high in 200 x 150) is rendered into those pixels alone, and both give the
// pixels that the whole glyph gives there.
TEST(Glyphs, BoundsGiveThePixelsOfTheWholeGlyphInside) {
    FontFile f;
    ASSERT_TRUE(ResolveFace("ＭＳ ゴシック", false, false, &f));
    const platform::fonts::PixelBounds window{100, 50, 300, 200};
    for (double height : {120.0, 3000.0}) {
        platform::fonts::GlyphRun run;
        run.fontFile = f.path;
        run.pixelHeight = height;
        run.glyphs = {platform::fonts::GlyphIndex(f.path, 0, U'田'), platform::fonts::GlyphIndex(f.path, 0, U'永')};
        run.origins = {{-height * 0.3, height * 0.8}, {height * 0.7, height * 0.8}};
        std::set<std::pair<int, int>> whole, inside;
        platform::fonts::ForEachGlyphSpan(run, [&](int y, int l, int r) {
            for (int x = std::max(l, window.left); x < std::min(r, window.right); ++x)
                if (y >= window.top && y < window.bottom) whole.insert({x, y});
        });
        platform::fonts::ForEachGlyphSpan(
            run,
            [&](int y, int l, int r) {
                EXPECT_TRUE(y >= window.top && y < window.bottom && l >= window.left && r <= window.right);
                for (int x = l; x < r; ++x) inside.insert({x, y});
            },
            &window);
        EXPECT_FALSE(whole.empty()) << height;
        EXPECT_EQ(inside, whole) << height;
    }
}

// An origin from a file may lie anywhere: glyphs beyond 2^30 pixels or at no number show
// nowhere (their pixel sums overflowed), and the others of the run still show.
TEST(Glyphs, GlyphsAtFarOriginsShowNowhere) {
    FontFile f;
    ASSERT_TRUE(ResolveFace("ＭＳ ゴシック", false, false, &f));
    const platform::fonts::PixelBounds window{0, 0, 200, 200};
    platform::fonts::GlyphRun run;
    run.fontFile = f.path;
    run.pixelHeight = 40;
    const auto glyph = platform::fonts::GlyphIndex(f.path, 0, U'田');
    run.glyphs = {glyph, glyph, glyph, glyph};
    run.origins = {{-1e300, 50}, {50, 1e19}, {std::nan(""), 50}, {100, 100}};
    int left = 200, spans = 0;
    for (const platform::fonts::PixelBounds* within : {&window, static_cast<const platform::fonts::PixelBounds*>(nullptr)})
        platform::fonts::ForEachGlyphSpan(
            run, [&](int, int l, int) { left = std::min(left, l), ++spans; }, within);
    EXPECT_GT(spans, 0);
    EXPECT_GE(left, 100);
}

}  // namespace

namespace {

// The font folders are those that hold the installed IPA fonts.
TEST(Faces, FontFoldersHoldTheInstalledFonts) {
    const auto folders = platform::fonts::FontFolders();
    ASSERT_FALSE(folders.empty());
    platform::fonts::FontFile file;
    ASSERT_TRUE(platform::fonts::ResolveFace("IPAGothic", false, false, &file));
    bool found = false;
    for (const std::string& folder : folders)
        if (file.path.rfind(platform::text::ToUtf8(folder), 0) == 0) found = true;
    EXPECT_TRUE(found) << file.path;
}

}  // namespace

namespace {

bool Lists(const std::string& family) {
    const auto families = platform::fonts::SharedFamilies();
    return std::any_of(families->begin(), families->end(), [&](const auto& f) { return f.family == family; });
}

TEST(Faces, PrivateFontsJoinAndLeaveTheKeptFamilyList) {
    // A copy of Liberation Sans under a family name of its own.
    FontFile source;
    ASSERT_TRUE(ResolveFace("Arial", false, false, &source));
    const std::string path = ::testing::TempDir() + "vt-private-family.ttf";
    const std::string script =
        "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
        "[r.__setattr__('string', 'VtPrivateFamily') for r in f['name'].names if r.nameID in (1, 4, 16)]; "
        "f.save(sys.argv[2])\" '" + source.path + "' '" + path + "'";
    ASSERT_EQ(std::system(script.c_str()), 0) << "python3-fonttools writes the font";
    // The list is kept: asked twice without a change, it is the same list.
    const auto before = platform::fonts::SharedFamilies();
    EXPECT_EQ(platform::fonts::SharedFamilies(), before);
    EXPECT_FALSE(Lists("VtPrivateFamily"));
    ASSERT_EQ(platform::fonts::AddPrivateFontFile(path), 1);
    EXPECT_TRUE(Lists("VtPrivateFamily"));
    EXPECT_EQ(platform::fonts::Families().size(), before->size() + 1);
    // Added twice, it stays until removed twice.
    ASSERT_EQ(platform::fonts::AddPrivateFontFile(path), 1);
    ASSERT_TRUE(platform::fonts::RemovePrivateFontFile(path));
    EXPECT_TRUE(Lists("VtPrivateFamily"));
    ASSERT_TRUE(platform::fonts::RemovePrivateFontFile(path));
    EXPECT_FALSE(Lists("VtPrivateFamily"));
    EXPECT_EQ(platform::fonts::Families().size(), before->size());
    std::remove(path.c_str());
}

}  // namespace

namespace {

std::string Outline(const std::string& file, unsigned glyph) {
    std::vector<platform::fonts::OutlineContour> contours;
    platform::fonts::GlyphOutlineInfo info;
    if (!platform::fonts::GlyphOutline(file, 0, 40, 0, glyph, true, &contours, &info)) return "none";
    std::string out = std::to_string(info.advance) + " " + std::to_string(info.right);
    for (const auto& c : contours)
        for (const auto& s : c.segments) out += " " + std::to_string(s.end.x) + "," + std::to_string(s.end.y);
    return out;
}

}  // namespace

TEST(Glyphs, ALargeFileReadInPartsGivesTheGlyphsOfTheMappedFile) {
    // A large font is read as FreeType asks for its parts, a small one mapped whole: the
    // same font padded past the size that streams it must give the same glyphs.
    for (const char* source : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"}) {
        std::FILE* in = std::fopen(source, "rb");
        if (in == nullptr) continue;
        std::string bytes;
        for (int c; (c = std::fgetc(in)) != EOF;) bytes += static_cast<char>(c);
        std::fclose(in);
        ASSERT_LT(bytes.size(), 2u << 20) << source;
        const char* tmp = std::getenv("TMPDIR");
        const std::string padded = std::string(tmp && *tmp ? tmp : "/tmp") + "/vt-padded-" +
                                   std::to_string(getpid()) + (bytes.compare(0, 4, "OTTO") == 0 ? ".otf" : ".ttf");
        if (std::FILE* out = std::fopen(padded.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            const std::string zeros(3u << 20, '\0');
            std::fwrite(zeros.data(), 1, zeros.size(), out);
            std::fclose(out);
        }
        platform::fonts::FaceMetrics mapped, streamed;
        ASSERT_TRUE(platform::fonts::Metrics(source, 0, 31, 0, &mapped)) << source;
        ASSERT_TRUE(platform::fonts::Metrics(padded, 0, 31, 0, &streamed)) << source;
        EXPECT_EQ(streamed.ascent, mapped.ascent);
        EXPECT_EQ(streamed.maxWidth, mapped.maxWidth);
        EXPECT_EQ(streamed.averageWidth, mapped.averageWidth);
        for (char32_t c : {U'A', U'g', U'&', U'\u00e9', U'\u4e00'}) {
            const unsigned glyph = platform::fonts::GlyphIndex(source, 0, c);
            EXPECT_EQ(platform::fonts::GlyphIndex(padded, 0, c), glyph) << source;
            EXPECT_EQ(platform::fonts::Advance(padded, 0, 23, 0, glyph), platform::fonts::Advance(source, 0, 23, 0, glyph));
            EXPECT_EQ(Outline(padded, glyph), Outline(source, glyph)) << source << " " << static_cast<unsigned>(c);
        }
        std::remove(padded.c_str());
    }
}
