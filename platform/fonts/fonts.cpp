#include "platform/fonts/fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "platform/text/text.h"

namespace platform::fonts {
namespace {

// Strong bindings so that the alias wins over fontconfig's own guesses for a family
// that is not installed. The faces are written as UTF-8 (fontconfig's encoding); this
// array is deliberately built from escapes because narrow literals are CP932 here.
struct Alias {
    const char* windowsFace;  // UTF-8
    const char* installed;
    bool symbol = false;      // a face that Windows lists under the symbol character set
};

// ＭＳ ゴシック, ＭＳ Ｐゴシック, ＭＳ 明朝, ＭＳ Ｐ明朝, ＭＳ ＵＩ Gothic written in UTF-8.
constexpr Alias kAliases[] = {
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "IPAMincho"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE6\x98\x8E\xE6\x9C\x9D", "IPAPMincho"},
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS Mincho", "IPAMincho"},
    {"MS PMincho", "IPAPMincho"},
    {"MS UI Gothic", "IPAPGothic"},
    {"Meiryo", "IPAexGothic"},
    {"Meiryo UI", "IPAexGothic"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    // The OCR-B face of the form printers: Windows lists it as a symbol font.
    {"OCR-B FJ 10cpi", "OCR B", true},
};

std::string BuildRules() {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const Alias& a : kAliases) {
        xml += "<match target=\"pattern\"><test name=\"family\" qual=\"any\"><string>";
        xml += a.windowsFace;
        xml += "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        xml += a.installed;
        xml += "</string></edit></match>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}

}  // namespace

bool InstallFontAliases() {
    // Made once; every face look-up asks, so the answer is a plain static afterwards.
    static const bool ok = [] {
        if (!FcInit()) return false;
        // fontconfig's caches go at exit, so that leak checks see only our own memory.
        std::atexit(FcFini);
        FcConfig* config = FcConfigGetCurrent();
        const std::string rules = BuildRules();
        return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue) ==
               FcTrue;
    }();
    return ok;
}

namespace {

std::string PatternString(FcPattern* p, const char* object) {
    FcChar8* v = nullptr;
    if (FcPatternGetString(p, object, 0, &v) != FcResultMatch || !v) return {};
    return reinterpret_cast<const char*>(v);
}

}  // namespace

namespace {

// The installed families as fontconfig lists them, with the Windows faces of the aliases
// joined as they are asked for: listing is cheap next to a match, each alias costs a match
// of its own, and a conversion asks for one face or two of the fifteen. The entries are
// those the whole list holds.
struct FamilyScan {
    std::vector<FamilyInfo> listed;  // each family once, sorted by name
    std::vector<int> order;          // each listed family's place in fontconfig's list
    // Per alias: looked up yet, and its entry (none when a listed family has its name or
    // no font serves it). Written once each, under the memo's lock.
    bool looked[std::size(kAliases)] = {};
    std::optional<FamilyInfo> aliases[std::size(kAliases)];
};

// The faces resolved so far: fontconfig's match costs far more than a text's layout, and
// a drawing asks for the same few faces again and again. Emptied whenever the set of
// fonts changes (a private file added or removed).
struct FaceMemo {
    std::mutex mutex;
    std::map<std::tuple<std::string, bool, bool>, std::optional<FontFile>> faces;
    // The installed families: listing them walks every font of the system, which large
    // CJK collections make slow, and face look-ups ask for the list at every text. The
    // scan serves look-ups by name until the whole list is asked for.
    std::shared_ptr<FamilyScan> scan;
    std::shared_ptr<const std::vector<FamilyInfo>> families;
    std::shared_ptr<const std::vector<StyleFace>> styles;
};

FaceMemo& Memo() {
    static FaceMemo memo;
    return memo;
}

// Counts the changes of the kept family list, made under the memo's lock.
std::atomic<std::uint64_t> g_familiesGeneration{0};

void ForgetResolvedFaces(bool families = true) {
    std::lock_guard lock(Memo().mutex);
    Memo().faces.clear();
    // The faces may resolve to other files now: answers kept by the number are stale too.
    ++g_familiesGeneration;
    if (families) {
        Memo().scan.reset();
        Memo().families.reset();
        Memo().styles.reset();
    }
}

bool MatchFace(const std::string& faceCp932, bool bold, bool italic, FontFile* out) {
    const std::string utf8 = platform::text::ToUtf8(faceCp932);
    FcPattern* pattern = FcPatternCreate();
    if (!utf8.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    out->path = PatternString(match, FC_FILE);
    // The real file behind the alternatives' links, so one font is one path.
    std::error_code error;
    const auto real = std::filesystem::canonical(out->path, error);
    if (!error) out->path = real.string();
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out->faceIndex = index;
    out->family = platform::text::Utf8ToCp932(PatternString(match, FC_FAMILY));
    FcPatternDestroy(match);
    return !out->path.empty();
}

}  // namespace

bool ResolveFace(std::string_view faceCp932, bool bold, bool italic, FontFile* out) {
    InstallFontAliases();
    auto key = std::make_tuple(std::string(faceCp932), bold, italic);
    FaceMemo& memo = Memo();
    std::lock_guard lock(memo.mutex);
    auto it = memo.faces.find(key);
    if (it == memo.faces.end()) {
        FontFile file;
        std::optional<FontFile> found;
        if (MatchFace(std::get<0>(key), bold, italic, &file)) found = std::move(file);
        it = memo.faces.emplace(std::move(key), std::move(found)).first;
    }
    if (!it->second) return false;
    *out = *it->second;
    return true;
}

const std::vector<std::string>& AliasFaces() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Alias& a : kAliases) out.push_back(platform::text::Utf8ToCp932(a.windowsFace));
        return out;
    }();
    return names;
}

namespace {

// The further family names of a listed font, in fontconfig's order, to the list.
void AddOtherNames(FcPattern* p, FamilyInfo* info) {
    FcChar8* v = nullptr;
    for (int i = 1; FcPatternGetString(p, FC_FAMILY, i, &v) == FcResultMatch; ++i) {
        if (!v) continue;
        std::string name = platform::text::Utf8ToCp932(reinterpret_cast<const char*>(v));
        if (name.empty() || name == info->family) continue;
        if (std::find(info->otherNames.begin(), info->otherNames.end(), name) == info->otherNames.end())
            info->otherNames.push_back(std::move(name));
    }
}

FamilyInfo FamilyOf(FcPattern* p) {
    FamilyInfo info;
    info.family = platform::text::Utf8ToCp932(PatternString(p, FC_FAMILY));
    AddOtherNames(p, &info);
    info.path = PatternString(p, FC_FILE);
    FcBool scalable = FcTrue;
    FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
    info.scalable = scalable;
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
    info.fixedPitch = spacing == FC_MONO;
    static constexpr std::pair<Script, const char*> kLanguages[] = {
        {kScriptLatin, "en"},         {kScriptCentralEuropean, "pl"},   {kScriptCyrillic, "ru"},
        {kScriptGreek, "el"},         {kScriptTurkish, "tr"},           {kScriptHebrew, "he"},
        {kScriptArabic, "ar"},        {kScriptBaltic, "lt"},            {kScriptVietnamese, "vi"},
        {kScriptThai, "th"},          {kScriptJapanese, "ja"},          {kScriptSimplifiedChinese, "zh-cn"},
        {kScriptKorean, "ko"},        {kScriptTraditionalChinese, "zh-tw"},
    };
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch && langs)
        for (const auto& [script, lang] : kLanguages)
            if (FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual) info.scripts |= script;
    info.japanese = (info.scripts & kScriptJapanese) != 0;
    return info;
}

bool ByFamily(const FamilyInfo& a, const FamilyInfo& b) { return a.family < b.family; }

std::shared_ptr<FamilyScan> ListFamilies() {
    auto scan = std::make_shared<FamilyScan>();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_SCALABLE, FC_SPACING, FC_LANG, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::map<std::string, std::size_t> seen;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FamilyInfo info = FamilyOf(set->fonts[i]);
            if (info.family.empty()) continue;
            const auto [at, added] = seen.emplace(info.family, scan->listed.size());
            // The styles of one family may carry different further names.
            if (!added) {
                AddOtherNames(set->fonts[i], &scan->listed[at->second]);
                continue;
            }
            scan->order.push_back(static_cast<int>(scan->listed.size()));
            scan->listed.push_back(std::move(info));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Sorted by name with each family's place in fontconfig's list beside it.
    std::vector<std::size_t> byName(scan->listed.size());
    for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = i;
    std::sort(byName.begin(), byName.end(),
              [&](std::size_t a, std::size_t b) { return ByFamily(scan->listed[a], scan->listed[b]); });
    std::vector<FamilyInfo> sorted;
    sorted.reserve(byName.size());
    for (std::size_t i : byName) sorted.push_back(std::move(scan->listed[i]));
    scan->listed = std::move(sorted);
    for (std::size_t i = 0; i < byName.size(); ++i) scan->order[i] = static_cast<int>(byName[i]);
    return scan;
}

const FamilyInfo* FindListed(const std::vector<FamilyInfo>& list, std::string_view name) {
    const auto it = std::lower_bound(list.begin(), list.end(), name,
                                     [](const FamilyInfo& f, std::string_view n) { return std::string_view(f.family) < n; });
    return it != list.end() && it->family == name ? &*it : nullptr;
}

// The first family of the list (by name) that carries the name among its other names,
// renamed to it; null when none does.
std::shared_ptr<const FamilyInfo> FindByOtherName(const std::vector<FamilyInfo>& list, std::string_view name) {
    if (name.empty()) return nullptr;
    for (const FamilyInfo& info : list) {
        if (std::find(info.otherNames.begin(), info.otherNames.end(), name) == info.otherNames.end()) continue;
        auto renamed = std::make_shared<FamilyInfo>(info);
        renamed->family = std::string(name);
        return renamed;
    }
    return nullptr;
}

// The entry of a Windows face the aliases serve, when no listed family has its name: the
// flags of the first family fontconfig lists in the file that serves the face.
std::optional<FamilyInfo> AliasEntry(const FamilyScan& scan, std::size_t alias) {
    const std::string& name = AliasFaces()[alias];
    FontFile file;
    if (FindListed(scan.listed, name) || !ResolveFace(name, false, false, &file)) return std::nullopt;
    const FamilyInfo* first = nullptr;
    int firstOrder = 0;
    for (std::size_t i = 0; i < scan.listed.size(); ++i) {
        if (scan.listed[i].path != file.path || (first && scan.order[i] > firstOrder)) continue;
        first = &scan.listed[i];
        firstOrder = scan.order[i];
    }
    FamilyInfo info = first ? *first : FamilyInfo{};
    info.family = name;
    info.otherNames.clear();  // the names of the family that serves it are not its own
    info.path = file.path;
    info.symbol = kAliases[alias].symbol;
    return info;
}

// The kept scan, listed on first use outside the lock.
std::shared_ptr<FamilyScan> KeptScan() {
    {
        std::lock_guard lock(Memo().mutex);
        if (Memo().scan) return Memo().scan;
    }
    auto scan = ListFamilies();
    std::lock_guard lock(Memo().mutex);
    if (Memo().scan) return Memo().scan;
    Memo().scan = scan;
    ++g_familiesGeneration;
    return scan;
}

// Looks up the alias in the scan unless it is looked up already; the match runs outside
// the lock.
void LookUpAlias(FamilyScan& scan, std::size_t alias) {
    {
        std::lock_guard lock(Memo().mutex);
        if (scan.looked[alias]) return;
    }
    std::optional<FamilyInfo> entry = AliasEntry(scan, alias);
    std::lock_guard lock(Memo().mutex);
    if (scan.looked[alias]) return;
    scan.aliases[alias] = std::move(entry);
    scan.looked[alias] = true;
}

// The whole list from the scan, every alias looked up, kept in the memo.
std::shared_ptr<const std::vector<FamilyInfo>> WholeFamilies() {
    {
        std::lock_guard lock(Memo().mutex);
        if (Memo().families) return Memo().families;
    }
    const auto scan = KeptScan();
    for (std::size_t i = 0; i < std::size(kAliases); ++i) LookUpAlias(*scan, i);
    std::lock_guard lock(Memo().mutex);
    if (Memo().families) return Memo().families;
    auto whole = std::make_shared<std::vector<FamilyInfo>>(scan->listed);
    for (const auto& entry : scan->aliases)
        if (entry) whole->push_back(*entry);
    std::sort(whole->begin(), whole->end(), ByFamily);
    // A scan let go meanwhile (the fonts changed) answers this call only.
    if (Memo().scan == scan) {
        Memo().families = whole;
        Memo().scan.reset();
    }
    return whole;
}

// The whole list made before the process's fonts change, when only its scan is kept: its
// aliases' entries are those of the fonts it was listed with.
void CompleteKeptFamilies() {
    {
        std::lock_guard lock(Memo().mutex);
        if (!Memo().scan || Memo().families) return;
    }
    WholeFamilies();
}

// A list kept in the memo's slot, scanned on first use; the scan runs outside the lock.
template <class T>
std::shared_ptr<const std::vector<T>> Kept(std::shared_ptr<const std::vector<T>> FaceMemo::*slot,
                                           std::vector<T> (*scan)()) {
    InstallFontAliases();
    {
        std::lock_guard lock(Memo().mutex);
        if (Memo().*slot) return Memo().*slot;
    }
    auto scanned = std::make_shared<const std::vector<T>>(scan());
    std::lock_guard lock(Memo().mutex);
    Memo().*slot = scanned;
    ++g_familiesGeneration;
    return scanned;
}

}  // namespace

std::shared_ptr<const std::vector<FamilyInfo>> SharedFamilies() {
    InstallFontAliases();
    return WholeFamilies();
}

std::shared_ptr<const FamilyInfo> FindFamily(std::string_view familyCp932) {
    InstallFontAliases();
    std::shared_ptr<FamilyScan> scan;
    {
        std::lock_guard lock(Memo().mutex);
        if (const auto& whole = Memo().families) {
            const FamilyInfo* found = FindListed(*whole, familyCp932);
            return found ? std::shared_ptr<const FamilyInfo>(whole, found) : FindByOtherName(*whole, familyCp932);
        }
        scan = Memo().scan;
    }
    if (!scan) scan = KeptScan();
    if (const FamilyInfo* found = FindListed(scan->listed, familyCp932))
        return std::shared_ptr<const FamilyInfo>(scan, found);
    const auto& names = AliasFaces();
    const auto alias = std::find(names.begin(), names.end(), familyCp932);
    if (alias == names.end()) return FindByOtherName(scan->listed, familyCp932);
    const std::size_t i = static_cast<std::size_t>(alias - names.begin());
    LookUpAlias(*scan, i);
    std::lock_guard lock(Memo().mutex);
    if (!scan->looked[i] || !scan->aliases[i]) return nullptr;
    return std::shared_ptr<const FamilyInfo>(scan, &*scan->aliases[i]);
}

std::shared_ptr<const std::vector<FamilyInfo>> SharedFamiliesWith(
    const std::function<bool(std::string_view)>& wanted) {
    InstallFontAliases();
    {
        std::lock_guard lock(Memo().mutex);
        if (Memo().families) return Memo().families;
    }
    const auto scan = KeptScan();
    const auto& names = AliasFaces();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (wanted(names[i])) LookUpAlias(*scan, i);
    auto list = std::make_shared<std::vector<FamilyInfo>>(scan->listed);
    {
        std::lock_guard lock(Memo().mutex);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (scan->looked[i] && scan->aliases[i]) list->push_back(*scan->aliases[i]);
    }
    std::sort(list->begin(), list->end(), ByFamily);
    return list;
}

std::vector<FamilyInfo> Families() { return *SharedFamilies(); }

std::uint64_t FamiliesGeneration() { return g_familiesGeneration.load(); }

namespace {

std::vector<StyleFace> ScanStyleFaces() {
    std::vector<StyleFace> out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_FILE,
                                            FC_INDEX, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            StyleFace face;
            face.family = platform::text::Utf8ToCp932(PatternString(p, FC_FAMILY));
            face.fullName = platform::text::Utf8ToCp932(PatternString(p, FC_FULLNAME));
            face.postScriptName = platform::text::Utf8ToCp932(PatternString(p, FC_POSTSCRIPT_NAME));
            face.path = PatternString(p, FC_FILE);
            FcPatternGetInteger(p, FC_INDEX, 0, &face.faceIndex);
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(p, FC_SLANT, 0, &slant);
            face.style = (weight >= FC_WEIGHT_BOLD ? 1 : 0) | (slant != FC_SLANT_ROMAN ? 2 : 0);
            if (!face.family.empty() && !face.path.empty()) out.push_back(std::move(face));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // fontconfig lists in no fixed order: sorted, the same face wins every run.
    std::sort(out.begin(), out.end(), [](const StyleFace& a, const StyleFace& b) {
        return std::tie(a.family, a.style, a.path, a.faceIndex) < std::tie(b.family, b.style, b.path, b.faceIndex);
    });
    return out;
}

}  // namespace

std::shared_ptr<const std::vector<StyleFace>> SharedStyleFaces() { return Kept(&FaceMemo::styles, ScanStyleFaces); }

namespace {

// The added files with their counts; fontconfig cannot drop one file of its set, so a
// removal rebuilds the set from the rest.
std::map<std::string, int>& PrivateFiles() {
    static std::map<std::string, int> files;
    return files;
}

// The families each added file brought into the kept family list.
std::map<std::string, std::vector<std::string>>& PrivateFamilies() {
    static std::map<std::string, std::vector<std::string>> families;
    return families;
}

std::mutex& PrivateLock() {
    static std::mutex m;
    return m;
}

}  // namespace

int AddPrivateFontFile(const std::string& pathUtf8) {
    InstallFontAliases();
    int faces = 0;
    FcFontSet* set = FcFontSetCreate();
    FcFileScan(set, nullptr, nullptr, nullptr, reinterpret_cast<const FcChar8*>(pathUtf8.c_str()), FcTrue);
    faces = set->nfont;
    std::vector<FamilyInfo> added;
    for (int i = 0; i < set->nfont; ++i) added.push_back(FamilyOf(set->fonts[i]));
    FcFontSetDestroy(set);
    if (faces == 0) return 0;
    std::lock_guard lock(PrivateLock());
    const bool first = PrivateFiles()[pathUtf8]++ == 0;
    // A family list kept across the change keeps the aliases' entries of the fonts it was
    // made with.
    if (first) CompleteKeptFamilies();
    if (first && FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(pathUtf8.c_str())) != FcTrue) {
        PrivateFiles().erase(pathUtf8);
        return 0;
    }
    ForgetResolvedFaces(false);
    // The kept family list takes the file's new families, so that a conversion that
    // installs a font per page does not list every font of the system again.
    std::lock_guard memo(Memo().mutex);
    if (first && Memo().families) {
        auto list = std::make_shared<std::vector<FamilyInfo>>(*Memo().families);
        std::vector<std::string>& mine = PrivateFamilies()[pathUtf8];
        for (FamilyInfo& info : added) {
            if (info.family.empty() || info.path.empty()) continue;
            const bool known = std::any_of(list->begin(), list->end(),
                                           [&](const FamilyInfo& f) { return f.family == info.family; });
            if (known) continue;
            mine.push_back(info.family);
            list->push_back(std::move(info));
        }
        std::sort(list->begin(), list->end(), ByFamily);
        Memo().families = list;
        ++g_familiesGeneration;
    } else if (first) {
        PrivateFamilies().erase(pathUtf8);
    }
    return faces;
}

bool RemovePrivateFontFile(const std::string& pathUtf8) {
    std::lock_guard lock(PrivateLock());
    auto it = PrivateFiles().find(pathUtf8);
    if (it == PrivateFiles().end()) return false;
    if (--it->second > 0) return true;
    PrivateFiles().erase(it);
    // The families the file brought leave the kept list; without a record of them the
    // list is made again when next asked for.
    const auto mine = PrivateFamilies().find(pathUtf8);
    if (mine != PrivateFamilies().end()) CompleteKeptFamilies();
    FcConfigAppFontClear(nullptr);
    for (const auto& [file, count] : PrivateFiles())
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
    ForgetResolvedFaces(mine == PrivateFamilies().end());
    if (mine != PrivateFamilies().end()) {
        std::lock_guard memo(Memo().mutex);
        if (Memo().families) {
            auto list = std::make_shared<std::vector<FamilyInfo>>(*Memo().families);
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [&](const FamilyInfo& f) {
                                           return f.path == pathUtf8 &&
                                                  std::find(mine->second.begin(), mine->second.end(), f.family) !=
                                                      mine->second.end();
                                       }),
                        list->end());
            Memo().families = list;
            ++g_familiesGeneration;
        }
        PrivateFamilies().erase(mine);
    }
    return true;
}

std::vector<std::string> PrivateFontFiles() {
    std::lock_guard lock(PrivateLock());
    std::vector<std::string> files;
    for (const auto& [file, count] : PrivateFiles()) files.push_back(file);
    return files;
}

std::vector<std::string> FontFolders() {
    std::vector<std::string> folders;
    // The configuration the other look-ups use, made once for the process.
    InstallFontAliases();
    FcStrList* list = FcConfigGetFontDirs(FcConfigGetCurrent());
    if (list == nullptr) return folders;
    while (FcChar8* dir = FcStrListNext(list)) {
        const std::string path = reinterpret_cast<const char*>(dir);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) folders.push_back(platform::text::Utf8ToCp932(path));
    }
    FcStrListDone(list);
    return folders;
}

std::vector<std::string> FontFiles() {
    std::vector<std::string> files;
    InstallFontAliases();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::set<std::string> seen;
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
            std::string path = reinterpret_cast<const char*>(file);
            std::string lower = path;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            const std::size_t dot = lower.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : lower.substr(dot);
            if (ext != ".ttf" && ext != ".ttc" && ext != ".otf" && ext != ".otc") continue;
            if (seen.insert(path).second) files.push_back(path);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(files.begin(), files.end());
    return files;
}

std::string AliasedFamily(std::string_view faceCp932) {
    for (const Alias& a : kAliases) {
        if (platform::text::Utf8ToCp932(a.windowsFace) == faceCp932) return a.installed;
    }
    return {};
}

}  // namespace platform::fonts
