/*
 * Cuts and joins file names at the positions AnalysePath reports, so the search for separators and
 * extensions stays in one place. The path and name functions split at nameStart and the two
 * extension functions at extensionStart, so the halves put together give the input again.
 */
#include "platform/vcl/rtl/file_names.h"

#include "platform/files/path.h"

namespace platform::vcl {
namespace {

using files::AnalysePath;
using files::PathAnatomy;

// The last delimiter ("\", "/" or the drive's ":"), npos when there is none.
size_t LastDelimiter(const PathAnatomy& a) {
    // The name starts right after the delimiter: in "C:\a\b.txt" it starts at 5 and the delimiter
    // is at 4.
    return a.nameStart == 0 ? std::string_view::npos : a.nameStart - 1;
}

}  // namespace

std::string ExtractFilePath(std::string_view fileName) {
    return std::string(fileName.substr(0, AnalysePath(fileName).nameStart));
}

// A name without a delimiter has an empty folder.
std::string ExtractFileDir(std::string_view fileName) {
    const size_t i = LastDelimiter(AnalysePath(fileName));
    if (i == std::string_view::npos) return {};
    // Keep the delimiter of a root ("\" or "C:\") and of a drive alone ("C:").
    const bool keep = fileName[i] == ':' || i == 0 || (i == 2 && files::HasDriveLetter(fileName));
    // "C:\b" has its delimiter at 2 behind a drive letter and gives "C:\", while "C:\a\b.txt" has
    // it at 4 and gives "C:\a".
    return std::string(fileName.substr(0, keep ? i + 1 : i));
}

std::string ExtractFileName(std::string_view fileName) {
    return std::string(fileName.substr(AnalysePath(fileName).nameStart));
}

std::string ExtractFileExt(std::string_view fileName) {
    return std::string(fileName.substr(AnalysePath(fileName).extensionStart));
}

// The new extension is appended as given, so it must bring its own dot; an empty one removes the
// old.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    std::string out(fileName.substr(0, AnalysePath(fileName).extensionStart));
    out.append(extension);
    return out;
}

// A path without a separator gets "/".
std::string IncludeTrailingPathDelimiter(std::string_view path) {
    const PathAnatomy a = AnalysePath(path);
    std::string out(path);
    if (!a.trailingSeparator)
        out += (a.lastSeparator != std::string_view::npos && path[a.lastSeparator] == '\\') ? '\\'
                                                                                          : '/';
    return out;
}

// Takes off one delimiter; further ones before it stay.
std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    if (!AnalysePath(path).trailingSeparator) return std::string(path);
    return std::string(path.substr(0, path.size() - 1));
}

}  // namespace platform::vcl
