// The in-memory tree of one hive and its text file.
//
// The file is CP932 text, one line per key or value, "\n" line ends:
//   #corlatt-registry 1
//   [Software\Corlatt\Vettore]
//   s:Name=text
//   d:Left=200
//   b:Pos=000000000000f03f
// "s", "d" and "b" are string, integer (unsigned decimal of the 32 bits) and binary (hex
// pairs). In names and texts the bytes 0x00-0x1F, 0x7F, "%" and "=" are written as %XX;
// all of them lie below the trail-byte range, so no double-byte character is touched and
// the first "=" of a line always ends the name. In a key's name a "\" that is a character
// of its own and a lead byte that ends the name (it would pair with the separator) are
// written as %XX too. A key has its own line when it holds values or has no subkeys (so
// that empty keys survive); the keys above it come from its path.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/registry/registry.h"

namespace platform::win::registry {

// Key and value names compare without ASCII letter case, never folding a trail byte.
struct IgnoreCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return text::CompareIgnoreAsciiCase(a, b) < 0;
    }
};

struct KeyNode {
    KeyNode() = default;
    KeyNode(KeyNode&&) = default;
    KeyNode& operator=(KeyNode&& other) noexcept;
    // Frees the subkeys without recursion: a key path is as deep as a file makes it.
    ~KeyNode();

    std::vector<std::pair<std::string, Value>> values;  // in the order first written
    std::map<std::string, std::unique_ptr<KeyNode>, IgnoreCaseLess> subkeys;

    const Value* FindValue(std::string_view name) const;
    Value* FindValue(std::string_view name);
    const KeyNode* FindSubkey(std::string_view name) const;
    // The subkey, made when missing (with the name's case as given).
    KeyNode& Subkey(std::string_view name);
};

// An integer value's four bytes, low byte first, and back (missing bytes read as 0).
std::string IntegerBytes(std::uint32_t number);
std::uint32_t IntegerOf(std::string_view bytes);

// The names of a key path, split at "\" characters (never at a trail byte); empty names
// (leading, trailing or doubled "\") are dropped.
std::vector<std::string_view> SplitKeyPath(std::string_view key);

std::string WriteHiveText(const KeyNode& root);
// Reads what WriteHiveText wrote. Text without the header line gives an empty hive; lines
// that cannot be read are skipped.
KeyNode ReadHiveText(std::string_view text);

}  // namespace platform::win::registry
