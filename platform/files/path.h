// Path text helpers on CP932 paths. Pure text: nothing here touches the disk.
//
// Paths in the system are CP932 with "/" as the separator. Deliverable data and Windows
// habits bring "\" as well, so every helper accepts both and writes "/". The search for a
// separator is lead-byte aware: the trail byte of a double-byte character ("表" is 95 5C)
// is never a separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::files {

inline constexpr char kSeparator = '/';

// Where the parts of a path lie, as byte offsets into it; the one scan of a path that
// the file-name functions of every layer adapt. A separator is "/" or "\" standing as a
// character of its own, never the trail byte of a double-byte character.
struct PathAnatomy {
    // The end of the drive: 2 after a letter and ":" ("C:"), the end of the share of a
    // network name ("\\server\share", its closing separator not included), else 0.
    std::size_t driveEnd = 0;
    // The last separator, npos when there is none.
    std::size_t lastSeparator = std::string_view::npos;
    // Where the file name starts: after the last separator, else after the drive.
    std::size_t nameStart = 0;
    // The last "." of the file name; the path's size when the name has none.
    std::size_t extensionStart = 0;
    // The last character is a separator.
    bool trailingSeparator = false;
};
PathAnatomy AnalysePath(std::string_view path);

// A letter and ":" at the start ("C:", "d:").
bool HasDriveLetter(std::string_view path);
// Two separators at the start ("\\server\share"): a network name, which keeps its two
// leading separators (folding them would make it a local path) and never exists here.
bool IsNetworkName(std::string_view path);

// "\" turned into "/" where it stands as a character of its own.
std::string NormalizeSeparators(std::string_view path);

// A path cut into its three parts; folder + name + extension gives the path back with
// "/" separators.
struct PathParts {
    std::string folder;     // up to and with the last separator; empty when there is none
    std::string name;       // the file name without its extension
    std::string extension;  // from the last "." of the file name, with the "."; may be empty
};

// As Windows splits a path: the extension starts at the last "." of the file name, so
// ".profile" is all extension; "." and ".." are names without extension.
PathParts SplitPath(std::string_view path);

// folder + "/" + name, with one separator between them; a name that is itself absolute
// (starts with a separator) is returned on its own.
std::string JoinPath(std::string_view folder, std::string_view name);

// True when the last character (never a trail byte) is a separator.
bool HasTrailingSeparator(std::string_view path);
// The path with one "/" at its end (an empty path stays empty).
std::string IncludeTrailingSeparator(std::string_view path);
// The path without its trailing separators; the root "/" stays.
std::string ExcludeTrailingSeparator(std::string_view path);

// True for a path that starts at the root, or at a drive's root ("C:\", "c:/").
bool IsAbsolutePath(std::string_view path);

// The absolute form of a path, as GetFullPathName gives it: a relative path is taken
// from `base` (the working folder when empty), "." and ".." are resolved by text (".."
// at the root stays at the root), repeated separators are folded, a trailing separator
// is kept. A drive letter stays in front as the root ("C:\a\..\b" gives "C:/b"); the
// drive's folder is NativePath's to find.
std::string ToAbsolutePath(std::string_view path, std::string_view base = {});

}  // namespace platform::files
