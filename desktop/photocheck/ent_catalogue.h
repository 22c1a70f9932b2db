// The item catalogue of the photo standards: the item names of the basic, construction
// and photo information per DTD version (with the tables of their own of the
// expressway-2012 standards and of the Hokkaido standards), their maximum lengths in
// bytes (characters for the photo items of the expressway-2012 standards), and the texts
// of the need and kind digits.
#pragma once

#include <span>
#include <string>

// Which item tables a standard uses.
enum class TItemTable { Dtd1, Dtd2, Dtd34, Dtd5, Expressway, Hokkaido };

// The tables of a DTD version (1, 2, 3 or 4, anything else 5) when the standard is
// neither an expressway-2012 nor a Hokkaido standard.
TItemTable ItemTableOfDtd(int DtdVersion);

std::span<const char* const> PhotoItemNames(TItemTable Table);
std::span<const char* const> BasicItemNames(TItemTable Table);
// DTD 1 and 2 (and the standards built on them); none from DTD 3 on. Agricultural
// selects the names of the agricultural family.
std::span<const char* const> ConstructionItemNames(TItemTable Table, bool Agricultural);

std::span<const int> PhotoItemLengths(TItemTable Table);
std::span<const int> BasicItemLengths(TItemTable Table);
std::span<const int> ConstructionItemLengths(TItemTable Table);

// " ◎ （必須記入）" for 1 ... " × （記入不要）" for 4; empty for other digits.
std::string NeedText(int Need);
// The data representation of a kind digit 1 to 8; DTD version 1 has longer texts for 4
// to 6 and no 7 and 8. Empty for other digits.
std::string KindText(int Kind, int DtdVersion);
// "[平成11年8月版]" to "[平成20年5月版]" for DTD versions 1 to 5; empty otherwise.
std::string EditionText(int DtdVersion);
