/*
 * Turns the UTF-8 text of a resource file into lookup tables: CP932 strings by id, and file paths
 * by type and name key. ParseResourceFile walks the lines, hands string lines to Unescape and
 * resource lines to KeyOfText, and goes on after a bad line. Keys from the file and keys asked for
 * by callers meet in ResourceKey and IdKey, so both sides must keep building them there.
 */
#include "platform/win/resources/resource_file.h"

#include <charconv>
#include <cstdint>

#include "platform/text/text.h"

namespace platform::win::resources {
namespace {

// A decimal id of 0 to 65535, the whole text.
bool ParseId(std::string_view s, std::uint32_t& id) {
    // Five digits are enough for 65535 and cannot overflow 32 bits. Leading zeros count too:
    // "00101" is 101, but "000101" is refused. The value in id is meaningful only when the result
    // is true.
    if (s.empty() || s.size() > 5) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    return ec == std::errc() && end == s.data() + s.size() && id <= 0xFFFF;
}

std::string IdKey(std::uint32_t id) {
    return "#" + std::to_string(id);
}

// A type or name as written in the file (CP932).
std::string KeyOfText(std::string_view s, bool isType) {
    std::uint32_t id = 0;
    // Numbers are tried first, so the type "2" and the type "BITMAP" both become "#2". As a name,
    // "BITMAP" is no id and stays a text.
    if (ParseId(s, id)) return IdKey(id);
    if (isType) {
        struct Named {
            std::string_view name;
            std::uint32_t id;
        };
        static constexpr Named kTypes[] = {
            {"CURSOR", 1}, {"BITMAP", 2}, {"ICON", 3}, {"GROUP_CURSOR", 12}, {"GROUP_ICON", 14}};
        for (const Named& t : kTypes)
            if (text::CompareIgnoreAsciiCase(s, t.name) == 0) return IdKey(t.id);
    }
    // The copy supplies the closing NUL that a view into a line lacks; it lives until the call has
    // returned.
    return ResourceKey(std::string(s).c_str());
}

// The text of a string line with its escapes resolved; false for an unknown escape.
bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and is an error.
        if (++i == s.size()) return false;
        switch (s[i]) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

std::string ResourceKey(const char* nameOrId) {
    if (nameOrId == nullptr) return {};
    const auto value = reinterpret_cast<std::uintptr_t>(nameOrId);
    // Has to come before any read through the pointer: a value this small is an id from
    // MakeIntResource, not an address.
    if (value <= 0xFFFF) return IdKey(static_cast<std::uint32_t>(value));
    const std::string_view s(nameOrId);
    std::uint32_t id = 0;
    // "#0101" becomes "#101", while "#x", "#" and "#70000" are no ids and stay names.
    if (s.size() > 1 && s.front() == '#' && ParseId(s.substr(1), id)) return IdKey(id);
    return text::ToUpperAscii(s);
}

ResourceFile ParseResourceFile(std::string_view utf8, std::vector<ResourceFileProblem>* problems) {
    ResourceFile file;
    int lineNumber = 0;
    // Holds lineNumber by reference, so a message carries the number of the line being read at
    // that moment.
    auto problem = [&](std::string message) {
        if (problems != nullptr) problems->push_back({lineNumber, std::move(message)});
    };
    std::string unescaped;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(pos, end - pos);
        // After a last line without LF this lies past the size, which ends the loop just as well.
        pos = end + 1;
        // Counted before anything is skipped, so comments and empty lines keep the numbers in step
        // with an editor.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        if (line.front() == '@') {
            const size_t tab1 = line.find('\t');
            const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
            // Type, name and file must all be non-empty. In "@BITMAP<TAB>101<TAB>logo.bmp" the
            // TABs are at 7 and 11, so the type has 6 characters from 1, the name 3 from 8, and
            // the file starts at 12.
            if (tab2 == std::string_view::npos || tab1 == 1 || tab2 == tab1 + 1 ||
                tab2 + 1 == line.size()) {
                problem("a resource line needs a type, a name and a file");
                continue;
            }
            const text::EncodeResult type =
                text::FromUtf8(line.substr(1, tab1 - 1), text::EncodeMode::Strict);
            const text::EncodeResult name =
                text::FromUtf8(line.substr(tab1 + 1, tab2 - tab1 - 1), text::EncodeMode::Strict);
            if (type.usedDefault || name.usedDefault) {
                problem("a resource type or name without a CP932 form");
                continue;
            }
            const auto key =
                std::make_pair(KeyOfText(type.text, true), KeyOfText(name.text, false));
            // emplace never overwrites, so the first file stays. The path is kept as UTF-8, unlike
            // type and name.
            if (!file.resources.emplace(key, std::string(line.substr(tab2 + 1))).second)
                problem("resource " + std::string(line.substr(1, tab2 - 1)) + " given twice");
            continue;
        }

        const size_t tab = line.find('\t');
        std::uint32_t id = 0;
        if (tab == std::string_view::npos || !ParseId(line.substr(0, tab), id)) {
            problem("a string line starts with an id from 0 to 65535 and a TAB");
            continue;
        }
        if (!Unescape(line.substr(tab + 1), unescaped)) {
            problem("unknown escape in string " + std::to_string(id));
            continue;
        }
        text::EncodeResult cp932 = text::FromUtf8(unescaped, text::EncodeMode::Strict);
        if (cp932.usedDefault) {
            problem("string " + std::to_string(id) + " has a character without a CP932 form");
            continue;
        }
        if (!file.strings.emplace(id, std::move(cp932.text)).second)
            problem("string " + std::to_string(id) + " given twice");
    }
    return file;
}

}  // namespace platform::win::resources
