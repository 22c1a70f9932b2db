#include "desktop/common/files/file_search.h"

#include "platform/files/path.h"
#include "platform/text/text.h"

namespace {

constexpr std::string_view kLongPrefix = "\\\\?\\";

// The name part of a path: after its last separator (never a trail byte).
std::string NamePart(const std::string& path) {
    return platform::files::SplitPath(path).name + platform::files::SplitPath(path).extension;
}

// The mask or name split at the last "." of the name.
std::pair<std::string, std::string> SplitExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

bool MatchMaskPart(const std::string& mask, const std::string& text) {
    if (mask.find('?') == std::string::npos || mask.find('*') != std::string::npos) return true;
    if (mask.size() != text.size()) return false;
    std::string m, t;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '?') continue;
        m += mask[i];
        t += text[i];
    }
    return UpperCaseAsciiMB(m) == UpperCaseAsciiMB(t);
}

void TakeHit(TSearchRec& f) {
    // An entry is taken once: the search moves on past it.
    f.FindData = std::move(f.Entries[f.Next++]);
    f.Name = f.FindData.name;
    f.Attr = f.FindData.attributes;
    f.Size = static_cast<std::int64_t>(f.FindData.size);
}

}  // namespace

std::string UpperCaseAsciiMB(const std::string& Text) {
    return platform::text::ToUpperAscii(Text);
}

bool MatchFileMask(const std::string& Mask, const std::string& Name) {
    // Without a "?" both parts are left to the platform's search.
    if (Mask.find('?') == std::string::npos) return true;
    const auto [maskName, maskExt] = SplitExtension(Mask);
    const auto [name, ext] = SplitExtension(Name);
    return MatchMaskPart(maskName, name) && MatchMaskPart(maskExt, ext);
}

int FindFirstEx(const std::string& Path, std::uint32_t Attr, TSearchRec& F,
                platform::files::FindDepth Depth) {
    F = TSearchRec{};
    std::string_view rest(Path);
    std::string pattern;
    if (rest.starts_with(kLongPrefix)) rest.remove_prefix(kLongPrefix.size());
    for (char c : rest) {
        const char m = c == '?' ? '*' : c;
        if (m == '*' && !pattern.empty() && pattern.back() == '*') continue;
        pattern += m;
    }
    const platform::files::FileError error = platform::files::FindFiles(pattern, Attr, F.Entries, Depth);
    if (error != platform::files::FileError::Ok) {
        F.Entries.clear();
        return static_cast<int>(error);
    }
    F.Mask = NamePart(Path);
    const int result = FindNextEx(F);
    if (result != 0) FindCloseEx(F);
    return result;
}

int FindNextEx(TSearchRec& F) {
    static const std::string kAll = "*.*";
    const std::string& mask = F.Mask.empty() ? kAll : F.Mask;
    while (F.Next < F.Entries.size()) {
        if (MatchFileMask(mask, F.Entries[F.Next].name)) {
            TakeHit(F);
            return 0;
        }
        ++F.Next;
    }
    return kErrorNoMoreFiles;
}

void FindCloseEx(TSearchRec& F) {
    F.Entries.clear();
    F.Entries.shrink_to_fit();
    F.Next = 0;
    F.Mask.clear();
}
