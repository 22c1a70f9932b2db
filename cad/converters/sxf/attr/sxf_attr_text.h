// Text helpers of the attribute model: the escaping of attribute-file texts and the
// fields of an attribute group name.
#pragma once

#include <string>

// The text with "&", the double quote, "<" and ">" as "&amp;", "&quot;", "&lt;" and
// "&gt;"; bytes of double-byte characters are never taken for them.
std::string ConvAttrSpecialChar(const char* text);

// Field `index` of a group name cut at every "$$" ("$$ATRU$$7$$door$$..."), numbered as
// in an "ATRU" name: 0 the text before the first "$$", 1 marker ("ATRF", "ATRU" or
// "ATRS"), 2 id, 3 figure name, 4 attribute name, 5 value, 6 type, 7 unit and on. An
// "ATRS" name has no fields 3 and 5 (its pieces 3, 4, 5 ... are fields 4, 6, 7 ...); an
// "ATRF" name has nothing beyond field 3; any other marker gives field 0 only. A missing
// piece gives an empty text. "$$" is found lead-byte aware, so a double-byte character
// never ends a field.
std::string SplitAttrMarker(int index, const char* name);
