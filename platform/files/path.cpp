/*
 * Cuts, joins and resolves paths as text; AnalysePath is the scan from which SplitPath and the
 * trailing-separator helpers take their offsets. That scan and NormalizeSeparators step by
 * text::CharLength, so a trail byte with the backslash's value is passed over. No state is kept
 * between calls. The process is asked for its working folder only when ToAbsolutePath gets a
 * relative path and no base.
 */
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

// The fallback "/" keeps the base absolute. ToAbsolutePath relies on that: a relative base would
// make it call itself without end.
std::string WorkingFolder() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "/";
    return text::Utf8ToCp932(buffer);
}

}  // namespace

std::string NormalizeSeparators(std::string_view path) {
    std::string out(path);
    for (size_t i = 0; i < out.size(); i += text::CharLength(out, i)) {
        // One byte replaces one byte, so the length and all offsets stay as they were.
        if (out[i] == '\\') out[i] = kSeparator;
    }
    return out;
}

bool IsNetworkName(std::string_view path) {
    return path.size() >= 2 && IsSeparatorByte(path[0]) && IsSeparatorByte(path[1]);
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

PathAnatomy AnalysePath(std::string_view path) {
    PathAnatomy a;
    if (HasDriveLetter(path)) a.driveEnd = 2;
    // -1 means no counting; a network name starts at 0 and counts up to its fourth separator.
    int networkSeparators = IsNetworkName(path) ? 0 : -1;
    size_t last = std::string_view::npos;  // the last character
    for (size_t i = 0; i < path.size(); i += text::CharLength(path, i)) {
        last = i;
        if (!IsSeparatorByte(path[i])) continue;
        a.lastSeparator = i;
        // "\\server\share": the separators at 0 and 1, after the server and after the share.
        if (networkSeparators >= 0 && ++networkSeparators == 4) {
            a.driveEnd = i;
            networkSeparators = -1;
        }
    }
    // The name ended before a fourth separator. "\\srv\share" has three, so the share runs to the
    // end (11); "\\srv" has two and no share, so the drive end is 0.
    if (networkSeparators >= 0) a.driveEnd = networkSeparators >= 3 ? path.size() : 0;
    // Compares character starts, not the last byte: "表" has its last character at 0 and no
    // separator, so the result is false.
    a.trailingSeparator = last != std::string_view::npos && a.lastSeparator == last;
    a.nameStart = a.lastSeparator == std::string_view::npos ? a.driveEnd : a.lastSeparator + 1;
    // "." (0x2E) lies below the trail-byte range: a byte search from the name on is safe.
    const size_t dot = path.substr(a.nameStart).rfind('.');
    // The dot was found relative to the name: in "x/a.b" the name starts at 2 and the dot is 1
    // further on, giving 3.
    a.extensionStart = dot == std::string_view::npos ? path.size() : a.nameStart + dot;
    return a;
}

PathParts SplitPath(std::string_view path) {
    const std::string normal = NormalizeSeparators(path);
    const PathAnatomy a = AnalysePath(normal);
    PathParts parts;
    // A drive without a separator goes into the folder: "C:a.txt" gives "C:", "a" and ".txt".
    parts.folder = normal.substr(0, a.nameStart);
    const std::string_view file = std::string_view(normal).substr(a.nameStart);
    // Windows counts "." and ".." as names without an extension.
    if (file == "." || file == "..") {
        parts.name = file;
    } else {
        parts.name = normal.substr(a.nameStart, a.extensionStart - a.nameStart);
        parts.extension = normal.substr(a.extensionStart);
    }
    return parts;
}

bool HasTrailingSeparator(std::string_view path) {
    return AnalysePath(path).trailingSeparator;
}

std::string IncludeTrailingSeparator(std::string_view path) {
    std::string out = NormalizeSeparators(path);
    // An empty path must stay empty, since adding "/" would turn it into the root.
    if (!out.empty() && !HasTrailingSeparator(out)) out += kSeparator;
    return out;
}

// Only the size test protects a root, so "/" stays but "C:/" becomes "C:".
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
    if (HasDriveLetter(path)) return path.size() >= 3 && IsSeparatorByte(path[2]);
    return !path.empty() && IsSeparatorByte(path[0]);
}

// Picks the root prefix first, then resolves the rest part by part. The network test must come
// before the absolute test, because a network name also starts with a separator and would lose one
// of its two.
std::string ToAbsolutePath(std::string_view path, std::string_view base) {
    std::string prefix = "/";
    std::string whole;
    if (IsNetworkName(path)) {
        prefix = "//";
        whole = NormalizeSeparators(path);
    } else if (HasDriveLetter(path)) {
        // "C:a" is taken from the drive's root, as no drive keeps a working folder here.
        prefix = std::string(path.substr(0, 2)) + kSeparator;
        whole = NormalizeSeparators(path.substr(2));
    } else if (IsAbsolutePath(path)) {
        whole = NormalizeSeparators(path);
    } else {
        // The base decides the root: a folder, a drive or a network name.
        return ToAbsolutePath(JoinPath(base.empty() ? WorkingFolder() : ToAbsolutePath(base), path));
    }

    // The parts are views into whole, which must not change until they are joined below.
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
    // With no parts left the prefix already ends in a separator, so "/a/../" gives "/" and not
    // "//".
    if (!parts.empty() && HasTrailingSeparator(whole)) out += kSeparator;
    return out;
}

}  // namespace platform::files
