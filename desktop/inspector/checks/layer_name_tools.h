// Syntax of layer names: a life-cycle letter ("S", "D", "C" or "M") and "-", then up to
// three parts separated by "-". Lengths count characters; the search for "-" steps over
// double-byte characters.
#pragma once

#include <string>
#include <string_view>

// 0 to 3 for a name beginning with "S", "D", "C" or "M"; -1 otherwise.
int LifecycleIndex(std::string_view Name);
// A life-cycle letter, and the first "-" is the second character.
bool HasLifecyclePrefix(std::string_view Name);
// Max 3: exactly 3 characters; any other max: at most that many.
bool FitsLayerPartLength(int Max, std::string_view Part);
bool CheckLayerNameStructure(std::string_view Name, int Max1, int Max2, int Max3);
// The name up to its third "-" is upper-case half-width alphanumerics.
bool IsUpperAlnumLayerName(std::string_view Name);
bool IsInvalidLayerName(std::string_view Name, int Max1, int Max2, int Max3, bool Strict);
