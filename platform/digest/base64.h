// Base64 with the standard alphabet of RFC 4648 (A-Z, a-z, 0-9, "+", "/") and "="
// padding. Stateless; no call throws.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::digest {

// Decodes, skipping every character outside the alphabet (line breaks, blanks, "="):
// the remaining characters give six bits each, and bits short of a last byte are dropped.
std::string DecodeBase64Skipping(std::string_view text);

// Decodes a text whose length is a multiple of 4 and that has "=" only as padding in its
// last one or two places; a character outside the alphabet gives six zero bits. Nothing
// for a text that breaks these rules.
std::optional<std::string> DecodeBase64Strict(std::string_view text);
// The same for the text from `from` on, whose bytes become the whole string, so that a
// large text is not held twice; false, and the string unchanged, for a text that breaks
// the rules.
bool DecodeBase64StrictInPlace(std::string& text, std::size_t from = 0);

// Encodes with padding; with a line length above 0 a line break follows every full line
// of that many characters except at the very end.
std::string EncodeBase64(std::string_view bytes, std::size_t lineLength = 0,
                         std::string_view lineBreak = "\r\n");

// The number of alphabet characters of a text (what a skipping decoder reads).
std::size_t CountBase64Characters(std::string_view text);

}  // namespace platform::digest
