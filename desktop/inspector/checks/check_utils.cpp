/*
 * Looks up sibling and nested fields of management information, takes file names apart, and
 * converts and searches texts for the rules. A field or name that is not found gives null, an
 * empty string or 0, so a caller that must tell a missing field from an empty one needs the Find
 * functions. The file-name functions all rest on NamePartStart and DotPosition. These two and
 * FindChars step with CharNext, since the second byte of a CP932 character can equal an ASCII one
 * such as a backslash.
 */
#include "desktop/inspector/checks/check_utils.h"

#include <charconv>

#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/text/text.h"

// A group that bears the name gives null through the cast, just like a missing sibling.
const TTextElement* FindSiblingText(const TPovField& Field, std::string_view Name) {
    const TElementNode* group = Field.GetParent();
    if (group == nullptr) return nullptr;
    const int index = group->IndexOfName(Name);
    if (index < 0) return nullptr;
    return dynamic_cast<const TTextElement*>(group->GetNode(index));
}

std::string SiblingValue(const TPovField& Field, std::string_view Name) {
    const TTextElement* sibling = FindSiblingText(Field, Name);
    return sibling ? sibling->GetText() : std::string();
}

const TTextElement* FindTextBelow(const TCustomElement* Node, std::string_view Name) {
    const auto* node = dynamic_cast<const TElementNode*>(Node);
    if (node == nullptr) return nullptr;
    return dynamic_cast<const TTextElement*>(node->FindNode(Name));
}

std::string InfoValue(const TCategory* Info, std::string_view Name) {
    return Info ? Info->GetFieldValue(Name) : std::string();
}

const TCategory* GroupOf(const TCustomElement& Element) {
    return dynamic_cast<const TCategory*>(Element.GetParent());
}

int FolderKindOf(const TPovField& Field) {
    return Field.Root ? Field.Root->FolderKind : 0;
}

namespace {

// The position of the last "." of the file-name part, npos when none; a trail byte is
// never taken for a separator or a dot.
std::size_t NamePartStart(std::string_view FileName) {
    // Each separator moves the start past itself, so the last one wins: "C:\data\A.PDF" gives 8,
    // and a path that ends in a separator gives its own length.
    std::size_t start = 0;
    for (std::size_t i = 0; i < FileName.size(); i = platform::text::CharNext(FileName, i)) {
        if (FileName[i] == '\\' || FileName[i] == '/' || FileName[i] == ':') start = i + 1;
    }
    return start;
}

// The scan begins at the name part, so a dot in a folder does not count: "v1.2\README" gives npos.
std::size_t DotPosition(std::string_view FileName) {
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = NamePartStart(FileName); i < FileName.size();
         i = platform::text::CharNext(FileName, i)) {
        if (FileName[i] == '.') dot = i;
    }
    return dot;
}

}  // namespace

std::string Extension(std::string_view FileName) {
    const std::size_t dot = DotPosition(FileName);
    return dot == std::string_view::npos ? std::string() : std::string(FileName.substr(dot));
}

std::string UpperExtension(std::string_view FileName) {
    return platform::text::ToUpperAscii(Extension(FileName));
}

std::string FileNamePart(std::string_view FileName) {
    return std::string(FileName.substr(NamePartStart(FileName)));
}

// Cuts at the last dot only: "A.B.PDF" gives "A.B", and ".PDF" gives an empty text.
std::string BaseName(std::string_view FileName) {
    const std::size_t start = NamePartStart(FileName);
    const std::size_t dot = DotPosition(FileName);
    if (dot == std::string_view::npos) return std::string(FileName.substr(start));
    return std::string(FileName.substr(start, dot - start));
}

std::string JoinAsChoices(const vcl::TStrings& Items) {
    std::string text;
    for (int i = 0; i < Items.GetCount(); ++i) text += "「" + Items.Get(i) + "」";
    text += Items.GetCount() < 2 ? "と" : "の何れかを";
    return text;
}

bool ToInteger(std::string_view Text, long long& Value) {
    if (Text.empty()) return false;
    std::string_view digits = Text;
    // from_chars takes a minus but no plus, so the plus goes first; a lone "+" then leaves nothing
    // to read and fails.
    if (digits.front() == '+') digits.remove_prefix(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), Value);
    // The whole text must be used up: "12a" fails although Value is already 12, so callers must
    // not read Value after false. A number too large for long long fails too.
    return error == std::errc() && end == digits.data() + digits.size();
}

std::string CaseKey(std::string_view Text) {
    return platform::text::ToUpperAscii(Text);
}

std::size_t FindChars(std::string_view Text, std::string_view Pattern, std::size_t From) {
    if (Pattern.empty()) return std::string_view::npos;
    // The walk starts at 0 even when From is larger, because From itself may fall on a trail byte;
    // boundaries are known only from the start of the text.
    for (std::size_t i = 0; i + Pattern.size() <= Text.size();
         i = platform::text::CharNext(Text, i)) {
        if (i >= From && Text.compare(i, Pattern.size(), Pattern) == 0) return i;
    }
    return std::string_view::npos;
}

std::string FolderNameOf(const TCustomEntity& Entity) {
    if (const auto* folder = dynamic_cast<const TSubFolder*>(&Entity))
        if (!folder->SubFolderName.empty()) return folder->SubFolderName;
    return Entity.GetName();
}

int EntityKindOf(const TCustomEntity* Entity) {
    // A kind of 0 after masking sends the search on to the parent; a null entity, or a chain
    // without a kind, gives 0.
    for (const TCustomEntity* e = Entity; e != nullptr; e = e->GetParent())
        if ((e->GetKind() & 0x7F) != 0) return e->GetKind() & 0x7F;
    return 0;
}
