#include "platform/win/profile/profile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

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
    // A folder opens as a stream on Linux and throws at the first read.
    std::error_code error;
    if (std::filesystem::is_directory(native, error)) return std::nullopt;
    std::ifstream in(native, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Line {
    std::string text;
    bool section = false;
    bool value = false;  // a line that is no section header, comment or blank
    std::string key{};   // the section's name or the value's name, trimmed
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line{std::string(raw)};
        const std::string_view t = TrimBlanks(raw);
        if (!t.empty() && t.front() == '[') {
            const std::size_t close = t.find(']');
            line.section = true;
            line.key = TrimBlanks(t.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                            : close - 1));
        } else if (!t.empty() && t.front() != ';') {
            line.value = true;
            line.key = TrimBlanks(t.substr(0, t.find('=')));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The value of the name in the section, or nothing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view name) {
    section = TrimBlanks(section);
    name = TrimBlanks(name);
    bool inSection = false;
    bool sectionSeen = false;
    for (const Line& line : SplitLines(text)) {
        if (line.section) {
            if (inSection) return std::nullopt;  // the first section of the name has ended
            inSection = !sectionSeen && text::CompareIgnoreAsciiCase(line.key, section) == 0;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection || !line.value || text::CompareIgnoreAsciiCase(line.key, name) != 0) continue;
        const std::string_view trimmed = TrimBlanks(line.text);
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos) return std::string();
        std::string value(Unquoted(TrimBlanks(trimmed.substr(equals + 1))));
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

UINT GetPrivateProfileIntA(const char* section, const char* name, INT defaultValue,
                           const char* fileName) {
    if (section == nullptr || name == nullptr || fileName == nullptr)
        return static_cast<UINT>(defaultValue);
    const std::optional<std::string> text = ReadFileText(fileName);
    std::optional<std::string> value;
    if (text) value = FindValue(*text, section, name);
    if (!value) return static_cast<UINT>(defaultValue);
    std::string_view v = TrimBlanks(*value);
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    int base = 10;
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        base = 16;
        v.remove_prefix(2);
    }
    std::uint32_t result = 0;
    for (const char c : v) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) break;
        result = result * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileStringA(const char* section, const char* name, const char* value,
                                const char* fileName) {
    if (section == nullptr || fileName == nullptr) return kFalse;
    const std::string path = ProfilePath(fileName);
    const std::optional<std::string> text = ReadFileText(fileName);
    std::vector<Line> lines = SplitLines(text.value_or(std::string()));
    const std::string_view wanted = TrimBlanks(section);

    // The first section of the name: its header and the line after its last line.
    std::size_t header = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].section && text::CompareIgnoreAsciiCase(lines[i].key, wanted) == 0) {
            header = i;
            break;
        }
    std::size_t end = header;
    if (header < lines.size()) {
        end = header + 1;
        while (end < lines.size() && !lines[end].section) ++end;
    }

    if (name == nullptr) {
        if (header == lines.size()) return kTrue;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
        const std::string_view key = TrimBlanks(name);
        std::size_t found = lines.size();
        for (std::size_t i = header + 1; i < end && header < lines.size(); ++i)
            if (lines[i].value &&
                text::CompareIgnoreAsciiCase(lines[i].key, key) == 0) {
                found = i;
                break;
            }
        if (value == nullptr) {
            if (found == lines.size()) return kTrue;
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found));
        } else {
            Line entry{std::string(key) + "=" + value, false, true, std::string(key)};
            if (found != lines.size()) {
                lines[found] = std::move(entry);
            } else if (header == lines.size()) {
                lines.push_back(Line{"[" + std::string(wanted) + "]", true, false, std::string(wanted)});
                lines.push_back(std::move(entry));
            } else {
                // After the section's last non-empty line, so a blank line before the
                // next section stays there.
                std::size_t at = end;
                while (at > header + 1 && TrimBlanks(lines[at - 1].text).empty()) --at;
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
            }
        }
    }

    std::string out;
    for (const Line& line : lines) out += line.text + "\r\n";
    const files::PathParts parts = files::SplitPath(path);
    if (!parts.folder.empty() && files::CreateFolders(parts.folder) != files::FileError::Ok)
        return kFalse;
    return files::WriteFileAtomic(path, out) == files::FileError::Ok ? kTrue : kFalse;
}

}  // namespace platform::win::profile
