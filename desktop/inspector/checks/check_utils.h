// Small readers of management information and file names shared by the rules of the
// data check. Texts are CP932; searches step over double-byte characters.
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/rtl/strings.h"

class TCategory;
class TCustomElement;
class TPovField;
class TPovInfo;
class TTextElement;

// The direct child of the field's group with that name, when it is a text element.
const TTextElement* FindSiblingText(const TPovField& Field, std::string_view Name);
// Its text; empty when there is none.
std::string SiblingValue(const TPovField& Field, std::string_view Name);
// The first text element of that name below the node (depth first); null when none.
const TTextElement* FindTextBelow(const TCustomElement* Node, std::string_view Name);
// The text of the first field of that name below the information; empty when none.
std::string InfoValue(const TCategory* Info, std::string_view Name);
// The group that holds the field; null for a field without one.
const TCategory* GroupOf(const TCustomElement& Element);
// The folder kind of the information the field belongs to (0 without one).
int FolderKindOf(const TPovField& Field);

// The extension with its dot, upper-cased; empty when the name has none.
std::string UpperExtension(std::string_view FileName);
// The extension with its dot exactly as written.
std::string Extension(std::string_view FileName);
// The name without folder and extension.
std::string BaseName(std::string_view FileName);
// The name without folder.
std::string FileNamePart(std::string_view FileName);

// Each item enclosed in 「」 and concatenated, then "と" for fewer than two items, else
// "の何れかを".
std::string JoinAsChoices(const vcl::TStrings& Items);
// The text converts to an integer (the whole text, optional sign).
bool ToInteger(std::string_view Text, long long& Value);
// The upper-cased ASCII form used as a case-free key.
std::string CaseKey(std::string_view Text);
// The byte index of the first occurrence of the pattern that starts on a character
// boundary; npos when none.
std::size_t FindChars(std::string_view Text, std::string_view Pattern, std::size_t From = 0);

class TCustomEntity;
// The name of a folder as on disk (a sub-folder's folder name), else the entity's name.
std::string FolderNameOf(const TCustomEntity& Entity);
// The folder kind of an entity (the top bit cleared); an entity without a kind of its
// own (a drawing's file) takes that of its nearest ancestor that has one.
int EntityKindOf(const TCustomEntity* Entity);
