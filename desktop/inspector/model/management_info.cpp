/*
 * Builds and maintains the tree of management information, from XML template to copies,
 * comparisons and clean-up. LoadFromFile empties the root group and lets ReadNode walk the
 * elements, adding sub-groups and fields below it. Additions go through Add or Insert, where
 * JoinTree gives the new branch the root of its tree. A field reads the folder kind from that root
 * when it is named, so the order is join, index information, then name.
 */
#include "desktop/inspector/model/management_info.h"

#include "desktop/inspector/model/draw_kinds.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/xml/document.h"

namespace {

// The element and everything below it belong to the tree of `root`.
void JoinTree(TCustomElement* element, TPovInfo* root) {
    // Only Root changes here. An attribute that a field looked up before it joined stays until the
    // field is named again.
    if (auto* field = dynamic_cast<TPovField*>(element)) {
        field->Root = root;
    } else if (auto* group = dynamic_cast<TCategory*>(element)) {
        group->Root = root;
        for (const auto& child : group->Children.Items) JoinTree(child.get(), root);
    }
}

// "AllowDuplication" as the VCL reads a boolean text: a number is true when not 0,
// otherwise "True" or "False" in any letter case.
bool ReadBooleanText(const std::string& text) {
    double number = 0;
    if (vcl::TryStrToFloat(text, number)) return number != 0;
    if (vcl::SameText(text, "True")) return true;
    if (vcl::SameText(text, "False")) return false;
    throw vcl::EConvertError("'" + text + "' is not a valid boolean value");
}

// "IndexName=...,DispName=..."; absent pairs give empty texts.
TAddIndexInfo ParseAddIndexInfo(const std::string& text) {
    vcl::TStringList pairs;
    pairs.Delimiter = ',';
    // Without this, spaces would split the text as well, and a display name with a space in it
    // would lose its end.
    pairs.StrictDelimiter = true;
    pairs.SetDelimitedText(text);
    return TAddIndexInfo{pairs.GetValue("IndexName"), pairs.GetValue("DispName")};
}

constexpr char kDrawFileName[] = "図面ファイル名";

}  // namespace

// ---- TCategory ----

std::unique_ptr<TCustomElement> TCategory::CreateEmpty() const {
    return std::make_unique<TCategory>(Parent, Root);
}

std::unique_ptr<TCustomElement> TCategory::Clone() const {
    std::unique_ptr<TCustomElement> clone = TElementNode::Clone();
    auto* group = static_cast<TCategory*>(clone.get());
    group->AllowDuplication = AllowDuplication;
    group->NodeName = NodeName;
    return clone;
}

bool TCategory::IsEqual(const TCustomElement& Other) const {
    if (!TElementNode::IsEqual(Other)) return false;
    const auto* other = dynamic_cast<const TCategory*>(&Other);
    return other != nullptr && other->AllowDuplication == AllowDuplication &&
           other->NodeName == NodeName;
}

void TCategory::Assign(const TCustomElement& Source) {
    TElementNode::Assign(Source);
    if (const auto* source = dynamic_cast<const TCategory*>(&Source)) {
        AllowDuplication = source->AllowDuplication;
        NodeName = source->NodeName;
    }
}

TCustomElement* TCategory::Add(std::unique_ptr<TCustomElement> Element) {
    TCustomElement* added = TElementNode::Add(std::move(Element));
    // ChildRoot is used in place of Root because a TPovInfo has a null Root and is itself the root
    // of its children.
    JoinTree(added, ChildRoot());
    return added;
}

TCustomElement* TCategory::Insert(int Index, std::unique_ptr<TCustomElement> Element) {
    TCustomElement* inserted = TElementNode::Insert(Index, std::move(Element));
    JoinTree(inserted, ChildRoot());
    return inserted;
}

std::unique_ptr<TPovField> TCategory::NewField() {
    // Parent and root are set from the start, so the field can look up its attribute even when it
    // is named before Add.
    return std::make_unique<TPovField>(this, ChildRoot());
}

std::unique_ptr<TCategory> TCategory::NewCategory() {
    return std::make_unique<TCategory>(this, ChildRoot());
}

TCategory* TCategory::AddCategory() {
    return static_cast<TCategory*>(Add(NewCategory()));
}

TPovField* TCategory::AddField() {
    return static_cast<TPovField*>(Add(NewField()));
}

std::string TCategory::GetFieldValue(std::string_view Name) const {
    const auto* text = dynamic_cast<const TTextElement*>(FindNode(Name));
    return text != nullptr ? text->GetText() : std::string();
}

void TCategory::SetFieldValue(std::string_view Name, const std::string& Value) {
    if (auto* text = dynamic_cast<TTextElement*>(FindNode(Name))) text->SetText(Value);
}

bool TCategory::IsEmpty() const {
    for (const auto& child : Children.Items) {
        // A child that is neither a field nor a group does not count as content, and a group
        // without children is empty.
        if (const auto* field = dynamic_cast<const TPovField*>(child.get())) {
            if (!field->IsEmpty()) return false;
        } else if (const auto* group = dynamic_cast<const TCategory*>(child.get())) {
            if (!group->IsEmpty()) return false;
        }
    }
    return true;
}

void TCategory::RemoveAdjacentDuplicates() {
    std::string previous;
    // Runs from the back, with previous holding the name of the neighbour behind that stays. For
    // A, B, B, C, B, position 2 is kept; position 1 then equals it and is deleted, which moves the
    // kept B to position 1. The last B stays because C lies between.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (GetNode(i)->Name == previous) Delete(i);
        // After a removal the position holds the later neighbour, the one that stays.
        if (i >= GetCount()) {
            previous.clear();
            continue;
        }
        TCustomElement* kept = GetNode(i);
        previous = kept->Name;
        if (auto* group = dynamic_cast<TCategory*>(kept)) group->RemoveAdjacentDuplicates();
    }
}

// ---- TPovInfo ----

std::unique_ptr<TCustomElement> TPovInfo::CreateEmpty() const {
    return std::make_unique<TPovInfo>();
}

std::unique_ptr<TCustomElement> TPovInfo::Clone() const {
    std::unique_ptr<TCustomElement> clone = TCategory::Clone();
    // FromIndex and AlternateText are not carried over, here or in Assign, and IsEqual does not
    // look at them.
    static_cast<TPovInfo*>(clone.get())->FolderKind = FolderKind;
    return clone;
}

bool TPovInfo::IsEqual(const TCustomElement& Other) const {
    if (!TCategory::IsEqual(Other)) return false;
    const auto* other = dynamic_cast<const TPovInfo*>(&Other);
    return other != nullptr && other->FolderKind == FolderKind;
}

void TPovInfo::Assign(const TCustomElement& Source) {
    if (const auto* source = dynamic_cast<const TPovInfo*>(&Source))
        FolderKind = source->FolderKind;
    TCategory::Assign(Source);
}

// ---- TPovField ----

void TPovField::SetName(const std::string& Value) {
    TTextElement::SetName(Value);
    // The lookup takes folder kind, name and index information as they are now. Later changes to
    // them or to Root leave Attribute as it is until the next SetName. Without a root there is no
    // folder kind, hence no attribute.
    Attribute = Root != nullptr
                    ? GetAttributeManager().GetAttribute(Root->FolderKind, Value, IndexInfo)
                    : nullptr;
}

std::unique_ptr<TCustomElement> TPovField::CreateEmpty() const {
    auto field = std::make_unique<TPovField>(Parent, Root);
    field->IndexInfo = IndexInfo;
    return field;
}

bool TPovField::IsEqual(const TCustomElement& Other) const {
    if (!TTextElement::IsEqual(Other)) return false;
    const auto* other = dynamic_cast<const TPovField*>(&Other);
    // Compared by address: two fields named 名称 with different index information can have different
    // attributes and are then unequal.
    return other != nullptr && other->Attribute == Attribute;
}

void TPovField::Assign(const TCustomElement& Source) {
    if (const auto* source = dynamic_cast<const TPovField*>(&Source)) IndexInfo = source->IndexInfo;
    TTextElement::Assign(Source);
}

TCategory* TPovField::GetCategory() const {
    return dynamic_cast<TCategory*>(Parent);
}

// ---- TDrawFileNameField ----

std::unique_ptr<TCustomElement> TDrawFileNameField::CreateEmpty() const {
    return std::make_unique<TDrawFileNameField>(Parent, Root);
}

bool TDrawFileNameField::IsEqual(const TCustomElement& Other) const {
    if (!TPovField::IsEqual(Other)) return false;
    const auto* other = dynamic_cast<const TDrawFileNameField*>(&Other);
    if (other == nullptr) return false;
    if (DrawKind == nullptr || other->DrawKind == nullptr) {
        return DrawKind == nullptr && other->DrawKind == nullptr;
    }
    // The kinds are compared through their own IsEqual, not by address. LifeCycle plays no part in
    // the comparison.
    return DrawKind->IsEqual(*other->DrawKind);
}

void TDrawFileNameField::Assign(const TCustomElement& Source) {
    TPovField::Assign(Source);
    if (const auto* source = dynamic_cast<const TDrawFileNameField*>(&Source)) {
        DrawKind = source->DrawKind;
        LifeCycle = source->LifeCycle;
    }
}

// ---- TInfoStructre ----

void TInfoStructre::LoadFromFile(const std::string& Path) {
    platform::xml::Document document;
    if (!document.LoadFromFile(Path)) {
        throw EInfoStructureError(Path + ": " + document.LastError().reason);
    }
    const platform::xml::Node* element = document.DocumentElement();
    // Cleared only once the XML has loaded. A bad AllowDuplication is found later, in ReadNode, so
    // Info then holds the part read up to there.
    Info->Clear();
    if (element == nullptr || !element->HasChildNodes()) return;
    // A document element with one child wraps the top element; with more it is the top.
    const platform::xml::Node* top =
        element->ChildNodes().size() < 2 ? element->ChildNodes().front() : element;
    ReadNode(top, Info.get());
}

void TInfoStructre::ReadNode(const platform::xml::Node* Element, TCategory* Group) {
    Group->SetName(Element->NodeName());
    if (const std::string* name = Element->GetAttribute("NodeName")) Group->NodeName = *name;
    if (const std::string* allow = Element->GetAttribute("AllowDuplication")) {
        Group->AllowDuplication = ReadBooleanText(*allow);
    }
    for (const platform::xml::Node* child : Element->ChildNodes()) {
        // An element with nothing but text can have a child node too, so IsTextElement keeps it a
        // field. Its text is not read: the template gives only the structure.
        if (!child->IsTextElement() && child->HasChildNodes()) {
            ReadNode(child, Group->AddCategory());
        } else if (child->NodeName() != kDrawFileName) {
            TPovField* field = Group->AddField();
            if (const std::string* info = child->GetAttribute("AddIndexInfo")) {
                // From "IndexName=ByGroup,DispName=発注者情報" the field gets ByGroup and 発注者情報 for the
                // lookup in SetName; set after the name, they would have no effect on it.
                field->SetIndexInfo(ParseAddIndexInfo(*info));
            }
            field->SetName(child->NodeName());
        } else {
            // When Group is the top TPovInfo, its Root is null. Add replaces that with the real
            // root before SetName needs the folder kind.
            Group->Add(std::make_unique<TDrawFileNameField>(Group, Group->Root))
                ->SetName(kDrawFileName);
        }
    }
}
