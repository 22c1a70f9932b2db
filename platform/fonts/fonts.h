// Fonts by their Windows face names: the aliases that map the faces the system names to
// the installed IPA and Liberation fonts (so widths and layouts repeat from run to run),
// the file that serves a face, and the installed families.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fonts {

// Adds the aliases to the process's fontconfig configuration; Qt and our own lookups then
// agree. Calling it again does nothing. Returns false when fontconfig refused the rules.
bool InstallFontAliases();

struct FontFile {
    std::string path;    // UTF-8
    int faceIndex = 0;
    std::string family;  // CP932, as the font names itself
};

// The file that serves a face name (CP932, without a leading "@"); the aliases apply, and
// an unknown face falls back to fontconfig's choice. False only when no font is installed.
bool ResolveFace(std::string_view faceCp932, bool bold, bool italic, FontFile* out);

struct FamilyInfo {
    std::string family;  // CP932: the first name fontconfig gives the family
    // Its further names (CP932), as the fonts carry them beside the first: the localized
    // ones, such as the Japanese name of a Japanese family.
    std::vector<std::string> otherNames;
    std::string path;    // UTF-8
    bool scalable = true;
    bool fixedPitch = false;
    bool japanese = false;  // covers the Japanese script
    bool symbol = false;    // listed under the symbol character set, as Windows lists it
    std::uint32_t scripts = 0;  // the writing systems it covers: Script bits
};

// Writing systems by the languages fontconfig reports a family to cover, one bit each.
enum Script : std::uint32_t {
    kScriptLatin = 1u << 0,               // en
    kScriptCentralEuropean = 1u << 1,     // pl
    kScriptCyrillic = 1u << 2,            // ru
    kScriptGreek = 1u << 3,               // el
    kScriptTurkish = 1u << 4,             // tr
    kScriptHebrew = 1u << 5,              // he
    kScriptArabic = 1u << 6,              // ar
    kScriptBaltic = 1u << 7,              // lt
    kScriptVietnamese = 1u << 8,          // vi
    kScriptThai = 1u << 9,                // th
    kScriptJapanese = 1u << 10,           // ja
    kScriptSimplifiedChinese = 1u << 11,  // zh-cn
    kScriptKorean = 1u << 12,             // ko
    kScriptTraditionalChinese = 1u << 13, // zh-tw
};

// Every installed family once, sorted by name, with the Windows faces that the aliases
// serve added under their Windows names.
std::vector<FamilyInfo> Families();
// The same list without a copy: listed once and kept until the process's fonts change.
std::shared_ptr<const std::vector<FamilyInfo>> SharedFamilies();
// The entry of that family (CP932) in the list SharedFamilies gives, null when it has
// none. A family asked for by one of its other names answers under the name asked for,
// as Windows names a face found by its localized name. Of the Windows faces the aliases
// serve, only the one asked for is looked up: the whole list is not made.
std::shared_ptr<const FamilyInfo> FindFamily(std::string_view familyCp932);
// The list SharedFamilies gives, listed now unless it is kept, but of the Windows faces
// the aliases serve only those `wanted` takes (by CP932 name) are sure to be in it: the
// others are looked up only when asked for. Of the families it has, each entry and the
// order are those of the whole list.
std::shared_ptr<const std::vector<FamilyInfo>> SharedFamiliesWith(const std::function<bool(std::string_view)>& wanted);
// The Windows faces the aliases serve, in CP932.
const std::vector<std::string>& AliasFaces();
// A number that changes whenever the list SharedFamilies gives is replaced or let go, and
// whenever the process's fonts change: an answer found in the list, or measured with the
// fonts, holds while the number is the one read before it was found.
std::uint64_t FamiliesGeneration();

// One installed face with its style: 0 regular, 1 bold, 2 italic, 3 bold italic (from
// its weight and slant), named as fontconfig lists it.
struct StyleFace {
    std::string family;          // CP932, the face's first family name
    std::string fullName;        // CP932
    std::string postScriptName;  // CP932
    std::string path;            // UTF-8
    int faceIndex = 0;
    int style = 0;
};

// Every installed face of a scalable font, as fontconfig lists them: the style variants
// of the families, not only the families. Listed once and kept until the fonts change.
std::shared_ptr<const std::vector<StyleFace>> SharedStyleFaces();

// The folders fontconfig reads fonts from, in its order, as CP932 paths; those that do
// not exist on disk are left out.
std::vector<std::string> FontFolders();

// Every TrueType and OpenType file (single faces and collections) that fontconfig lists,
// once each, sorted, as UTF-8 paths: the installed fonts as the system's fonts key and
// fonts folder list them on Windows.
std::vector<std::string> FontFiles();

// The installed family that serves a Windows face name (CP932), "" for a face without
// an alias.
std::string AliasedFamily(std::string_view faceCp932);

// Fonts of a file for this process only, through fontconfig's application font set: the
// faces the file holds (0 when it holds none). Adding a file twice counts it once more and
// it stays until removed as often.
int AddPrivateFontFile(const std::string& pathUtf8);
bool RemovePrivateFontFile(const std::string& pathUtf8);
// The files added for this process and not yet removed, sorted.
std::vector<std::string> PrivateFontFiles();

}  // namespace platform::fonts
