// The run-time library's file-name functions on CP932 paths.
//
// They cut the text as it stands (no separator is rewritten): the delimiters are "\",
// "/" and the drive colon, found lead-byte aware, so the trail byte of "表" (95 5C) is
// never taken for a delimiter.
#pragma once

#include <string>
#include <string_view>

namespace platform::vcl {

// Up to and with the last delimiter ("C:\a\" of "C:\a\b.txt").
std::string ExtractFilePath(std::string_view fileName);
// As ExtractFilePath without the trailing "\" or "/" (a drive's "C:" keeps no "\"; the
// root "\" or "/" stays).
std::string ExtractFileDir(std::string_view fileName);
// After the last delimiter.
std::string ExtractFileName(std::string_view fileName);
// From the last "." after the last delimiter, with the "."; empty when there is none.
std::string ExtractFileExt(std::string_view fileName);
// The name with its extension replaced (or added when it has none).
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
// The path with one delimiter at its end ("\" when it already uses "\", else "/").
std::string IncludeTrailingPathDelimiter(std::string_view path);
// The path without a delimiter at its end.
std::string ExcludeTrailingPathDelimiter(std::string_view path);

}  // namespace platform::vcl
