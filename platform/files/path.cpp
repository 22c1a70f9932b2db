#include "platform/files/path.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/text/text.h"

namespace platform::files {

namespace {

bool IsSeparatorByte(char c) {
    return c == '/' || c == '\\';
}

// A network name ("\\server\share") keeps its two leading separators: folding them would
// turn it into a local path.
bool IsNetworkName(std::string_view path) {
    return path.size() >= 2 && IsSeparatorByte(path[0]) && IsSeparatorByte(path[1]);
}

std::string WorkingFolder() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "/";
    return text::Utf8ToCp932(buffer);
}

}  // namespace

std::string NormalizeSeparators(std::string_view path) {
    std::string out(path);
    for (size_t i = 0; i < out.size(); i += text::CharLength(out, i)) {
        if (out[i] == '\\') out[i] = kSeparator;
    }
    return out;
}

PathParts SplitPath(std::string_view path) {
    const std::string normal = NormalizeSeparators(path);
    // After normalising, every "/" is a character of its own: "/" (0x2F) and "." (0x2E)
    // lie below the trail-byte range, so plain byte searches are safe from here on.
    const size_t slash = normal.rfind(kSeparator);
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    PathParts parts;
    parts.folder = normal.substr(0, nameStart);
    std::string_view file = std::string_view(normal).substr(nameStart);
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || file == "." || file == "..") {
        parts.name = file;
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return parts;
}

bool HasTrailingSeparator(std::string_view path) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < path.size(); i += text::CharLength(path, i)) last = i;
    return last != std::string_view::npos && last == path.size() - 1 && IsSeparatorByte(path[last]);
}

std::string IncludeTrailingSeparator(std::string_view path) {
    std::string out = NormalizeSeparators(path);
    if (!out.empty() && !HasTrailingSeparator(out)) out += kSeparator;
    return out;
}

std::string ExcludeTrailingSeparator(std::string_view path) {
    std::string out = NormalizeSeparators(path);
    while (out.size() > 1 && HasTrailingSeparator(out)) out.pop_back();
    return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (IsAbsolutePath(name) || folder.empty()) return NormalizeSeparators(name);
    std::string out = IncludeTrailingSeparator(folder);
    out += NormalizeSeparators(name);
    return out;
}

bool IsAbsolutePath(std::string_view path) {
    return !path.empty() && IsSeparatorByte(path[0]);
}

std::string ToAbsolutePath(std::string_view path, std::string_view base) {
    std::string prefix = "/";
    std::string whole;
    if (IsNetworkName(path)) {
        prefix = "//";
        whole = NormalizeSeparators(path);
    } else if (IsAbsolutePath(path)) {
        whole = NormalizeSeparators(path);
    } else {
        whole = JoinPath(base.empty() ? WorkingFolder() : ToAbsolutePath(base), path);
    }

    std::vector<std::string_view> parts;
    std::string_view rest(whole);
    while (!rest.empty()) {
        const size_t slash = rest.find(kSeparator);
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }

    std::string out = prefix;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += kSeparator;
        out += parts[i];
    }
    if (!parts.empty() && HasTrailingSeparator(whole)) out += kSeparator;
    return out;
}

}  // namespace platform::files
