#include "platform/vcl/rtl/file_names.h"

#include "platform/text/text.h"

namespace platform::vcl {
namespace {

using platform::text::CharLength;

bool IsDelimiter(char c) {
    return c == '\\' || c == '/';
}

// Index of the last character of `s` that is one of the delimiters (also ":" when
// `withDrive`), or npos; and of the last "." when `dot` is given.
size_t LastDelimiter(std::string_view s, bool withDrive, size_t* dot = nullptr) {
    size_t last = std::string_view::npos;
    if (dot) *dot = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
        if (CharLength(s, i) != 1) continue;
        const char c = s[i];
        if (IsDelimiter(c) || (withDrive && c == ':')) {
            last = i;
            if (dot) *dot = std::string_view::npos;
        } else if (dot && c == '.') {
            *dot = i;
        }
    }
    return last;
}

bool EndsWithDelimiter(std::string_view s) {
    if (s.empty()) return false;
    const size_t last = platform::text::CharPrev(s, s.size());
    return s.size() - last == 1 && IsDelimiter(s[last]);
}

}  // namespace

std::string ExtractFilePath(std::string_view fileName) {
    const size_t i = LastDelimiter(fileName, true);
    return i == std::string_view::npos ? std::string() : std::string(fileName.substr(0, i + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
    const size_t i = LastDelimiter(fileName, true);
    if (i == std::string_view::npos) return {};
    // Keep the delimiter of a root ("\" or "C:\") and of a drive alone ("C:").
    const bool keep = fileName[i] == ':' || i == 0 ||
                      (i > 0 && fileName[i - 1] == ':' && CharLength(fileName, i - 1) == 1);
    return std::string(fileName.substr(0, keep ? i + 1 : i));
}

std::string ExtractFileName(std::string_view fileName) {
    const size_t i = LastDelimiter(fileName, true);
    return std::string(i == std::string_view::npos ? fileName : fileName.substr(i + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
    size_t dot = std::string_view::npos;
    LastDelimiter(fileName, true, &dot);
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    size_t dot = std::string_view::npos;
    LastDelimiter(fileName, true, &dot);
    std::string out(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
    out.append(extension);
    return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (!EndsWithDelimiter(path)) {
        const size_t i = LastDelimiter(path, false);
        out += (i != std::string_view::npos && path[i] == '\\') ? '\\' : '/';
    }
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    if (!EndsWithDelimiter(path)) return std::string(path);
    return std::string(path.substr(0, path.size() - 1));
}

}  // namespace platform::vcl
