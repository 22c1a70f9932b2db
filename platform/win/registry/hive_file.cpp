#include "platform/win/registry/hive_file.h"

#include <charconv>
#include <cstdint>

namespace platform::win::registry {

namespace {

constexpr std::string_view kHeader = "#corlatt-registry 1";
constexpr char kHex[] = "0123456789abcdef";

bool NeedsEscape(unsigned char b) {
    return b < 0x20 || b == 0x7F || b == '%' || b == '=';
}

void AppendHex(std::string& out, unsigned char b);

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (NeedsEscape(b)) {
            AppendHex(out, b);
        } else {
            out += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

void AppendHex(std::string& out, unsigned char b) {
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// A key's name in a header: as AppendEscaped, and the bytes that would move the path's
// separators are escaped as well.
void AppendKeyName(std::string& out, std::string_view name) {
    for (size_t i = 0; i < name.size();) {
        const size_t n = text::CharLength(name, i);
        for (size_t k = i; k < i + n; ++k) {
            const auto b = static_cast<unsigned char>(name[k]);
            const bool ownCharacter = n == 1 && (b == '\\' || text::IsLeadByte(b));
            if (NeedsEscape(b) || ownCharacter) {
                AppendHex(out, b);
            } else {
                out += name[k];
            }
        }
        i += n;
    }
}

void WriteValues(std::string& out, const KeyNode& node) {
    for (const auto& [valueName, value] : node.values) {
        switch (value.type) {
            case ValueType::String:
                out += "s:";
                break;
            case ValueType::Integer:
                out += "d:";
                break;
            case ValueType::Binary:
                out += "b:";
                break;
        }
        AppendEscaped(out, valueName);
        out += '=';
        if (value.type == ValueType::String) {
            AppendEscaped(out, value.data);
        } else if (value.type == ValueType::Integer) {
            out += std::to_string(IntegerOf(value.data));
        } else {
            for (const char c : value.data) {
                out += kHex[static_cast<unsigned char>(c) >> 4];
                out += kHex[static_cast<unsigned char>(c) & 15];
            }
        }
        out += '\n';
    }
}

// Every key below root, parents first, without recursion.
void WriteKeys(std::string& out, const KeyNode& root) {
    using Iterator = decltype(root.subkeys.begin());
    struct Level {
        Iterator next, end;
        size_t pathMark;
    };
    std::string path;
    std::vector<Level> stack{{root.subkeys.begin(), root.subkeys.end(), 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.end) {
            path.resize(level.pathMark);
            stack.pop_back();
            continue;
        }
        const auto& [name, child] = *level.next++;
        const size_t mark = path.size();
        if (!path.empty()) path += '\\';
        AppendKeyName(path, name);
        if (!child->values.empty() || child->subkeys.empty()) {
            out += '[';
            out += path;
            out += "]\n";
            WriteValues(out, *child);
        }
        stack.push_back({child->subkeys.begin(), child->subkeys.end(), mark});
    }
}

bool ReadValueData(ValueType type, std::string_view text, std::string& data) {
    switch (type) {
        case ValueType::String:
            return Unescape(text, data);
        case ValueType::Integer: {
            std::uint32_t number = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
                return false;
            }
            data = IntegerBytes(number);
            return true;
        }
        case ValueType::Binary: {
            if (text.size() % 2 != 0) return false;
            data.clear();
            data.reserve(text.size() / 2);
            for (size_t i = 0; i < text.size(); i += 2) {
                const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
                if (high < 0 || low < 0) return false;
                data += static_cast<char>(high * 16 + low);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

std::string IntegerBytes(std::uint32_t number) {
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(number >> (8 * i));
    return bytes;
}

std::uint32_t IntegerOf(std::string_view bytes) {
    std::uint32_t number = 0;
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i) {
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return number;
}

KeyNode& KeyNode::operator=(KeyNode&& other) noexcept {
    KeyNode old;  // this key's subkeys go with it, freed by its destructor
    std::swap(old.values, values);
    std::swap(old.subkeys, subkeys);
    values = std::move(other.values);
    subkeys = std::move(other.subkeys);
    return *this;
}

KeyNode::~KeyNode() {
    std::vector<std::unique_ptr<KeyNode>> pending;
    for (auto& entry : subkeys) pending.push_back(std::move(entry.second));
    subkeys.clear();
    while (!pending.empty()) {
        std::unique_ptr<KeyNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& entry : node->subkeys) pending.push_back(std::move(entry.second));
        node->subkeys.clear();
    }
}

const Value* KeyNode::FindValue(std::string_view name) const {
    for (const auto& [valueName, value] : values) {
        if (text::CompareIgnoreAsciiCase(valueName, name) == 0) return &value;
    }
    return nullptr;
}

Value* KeyNode::FindValue(std::string_view name) {
    return const_cast<Value*>(static_cast<const KeyNode*>(this)->FindValue(name));
}

const KeyNode* KeyNode::FindSubkey(std::string_view name) const {
    const auto found = subkeys.find(name);
    return found == subkeys.end() ? nullptr : found->second.get();
}

KeyNode& KeyNode::Subkey(std::string_view name) {
    auto found = subkeys.find(name);
    if (found == subkeys.end()) {
        found = subkeys.emplace(std::string(name), std::make_unique<KeyNode>()).first;
    }
    return *found->second;
}

std::vector<std::string_view> SplitKeyPath(std::string_view key) {
    std::vector<std::string_view> names;
    size_t start = 0;
    for (size_t i = 0; i <= key.size();) {
        if (i == key.size() || key[i] == '\\') {
            if (i > start) names.push_back(key.substr(start, i - start));
            start = ++i;
        } else {
            i += text::CharLength(key, i);
        }
    }
    return names;
}

std::string WriteHiveText(const KeyNode& root) {
    std::string out(kHeader);
    out += '\n';
    WriteKeys(out, root);
    return out;
}

KeyNode ReadHiveText(std::string_view text) {
    KeyNode root;
    KeyNode* current = nullptr;
    bool first = true;
    std::string name, data;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kHeader) return root;
            first = false;
            continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &root;
            for (const std::string_view part : SplitKeyPath(line.substr(1, line.size() - 2))) {
                if (!Unescape(part, name) || name.empty()) {
                    current = nullptr;
                    break;
                }
                current = &current->Subkey(name);
            }
            if (current == &root) current = nullptr;
            continue;
        }
        if (!current || line.size() < 2 || line[1] != ':') continue;
        ValueType type;
        switch (line[0]) {
            case 's':
                type = ValueType::String;
                break;
            case 'd':
                type = ValueType::Integer;
                break;
            case 'b':
                type = ValueType::Binary;
                break;
            default:
                continue;
        }
        line.remove_prefix(2);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || !Unescape(line.substr(0, equals), name) ||
            !ReadValueData(type, line.substr(equals + 1), data)) {
            continue;
        }
        if (Value* existing = current->FindValue(name)) {
            *existing = Value{type, data};
        } else {
            current->values.emplace_back(name, Value{type, data});
        }
    }
    return root;
}

}  // namespace platform::win::registry
