#include "platform/win/profile/profile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"

namespace platform::win::profile {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::string> ReadFileText(std::string_view fileName) {
    const std::string native = files::NativePath(ProfilePath(fileName));
    if (native.empty()) return std::nullopt;
    std::ifstream in(native, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of the name in the section, or nothing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view name) {
    section = TrimBlanks(section);
    name = TrimBlanks(name);
    bool inSection = false;
    bool sectionSeen = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (inSection) return std::nullopt;  // the first section of the name has ended
            const std::size_t close = line.find(']');
            const std::string_view header =
                TrimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                          : close - 1));
            inSection = !sectionSeen && text::CompareIgnoreAsciiCase(header, section) == 0;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        if (text::CompareIgnoreAsciiCase(key, name) != 0) continue;
        if (equals == std::string_view::npos) return std::string();
        std::string value(Unquoted(TrimBlanks(line.substr(equals + 1))));
        // A value is a C string: a zero byte in the file ends it.
        value.resize(std::strlen(value.c_str()));
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::string ProfilePath(std::string_view fileName) {
    const files::PathParts parts = files::SplitPath(fileName);
    if (!parts.folder.empty() || files::HasDriveLetter(fileName)) return std::string(fileName);
    return files::UserConfigFolder() + std::string(fileName);
}

std::string ReadProfileString(std::string_view fileName, std::string_view section,
                              std::string_view name) {
    const std::optional<std::string> text = ReadFileText(fileName);
    if (!text) return {};
    return FindValue(*text, section, name).value_or(std::string());
}

DWORD GetPrivateProfileStringA(const char* section, const char* name, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    if (section == nullptr || name == nullptr) return 0;
    std::optional<std::string> value;
    if (fileName != nullptr) {
        if (const std::optional<std::string> text = ReadFileText(fileName))
            value = FindValue(*text, section, name);
    }
    if (!value) {
        std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
        while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
        value = std::string(fallback);
    }
    std::size_t n = 0;
    while (n < value->size()) {
        const std::size_t next = text::CharNext(*value, n);
        if (next > size - 1) break;
        n = next;
    }
    value->copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

}  // namespace platform::win::profile
