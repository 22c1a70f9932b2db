/*
 * Answers questions about folder names, binders and information trees for the checks. The folder
 * tests build on one another, from the name to the icon folder to its document folder, and the
 * value search walks nested nodes depth first. Null arguments give false or an empty list.
 */
#include "desktop/inspector/checks/folder_helpers.h"

#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/management_info.h"

bool IsBimCimName(std::string_view Name) {
    return CaseKey(Name) == "BIMCIM";
}

bool IsBimCimIconFolder(const TCustomEntity* Folder) {
    if (Folder == nullptr || !IsBimCimName(Folder->GetName())) return false;
    const TCustomEntity* parent = Folder->GetParent();
    // The mask drops the top bit of the kind, so 22 and 150 both match. Unlike the folder's own
    // name, "ICON" is compared with letter case.
    return parent != nullptr && parent->GetName() == "ICON" && (parent->GetKind() & 0x7F) == 22;
}

bool IsBimCimDocumentFolder(const TCustomEntity* Folder) {
    return Folder != nullptr && CaseKey(Folder->GetName()) == "DOCUMENT" &&
           IsBimCimIconFolder(Folder->GetParent());
}

bool HasDocuments(const TCustomBinder* Binder) {
    if (Binder == nullptr) return false;
    if (Binder->GetDocumentCount() > 0) return true;
    for (int i = 0; i < Binder->Children.GetCount(); ++i)
        if (HasDocuments(Binder->GetChildBinder(i))) return true;
    return false;
}

namespace {

void Collect(const TElementNode& Node, std::string_view Name, vcl::TStrings& List) {
    for (int i = 0; i < Node.GetCount(); ++i) {
        const TCustomElement* child = Node.GetNode(i);
        if (const auto* text = dynamic_cast<const TTextElement*>(child)) {
            if (text->GetName() == Name) List.Add(text->GetText());
        } else if (const auto* node = dynamic_cast<const TElementNode*>(child);
                   node && node->GetName() != Name) {
            // A node that itself bears the name is not entered.
            Collect(*node, Name, List);
        }
    }
}

}  // namespace

void CollectFieldValues(const TCategory* Info, std::string_view Name, vcl::TStrings& List) {
    // Cleared first, so null information leaves no old values behind.
    List.Clear();
    if (Info != nullptr) Collect(*Info, Name, List);
}

bool IsFacilityNameListed(const TCategory* Info, const std::string& Name) {
    // An empty name counts as listed.
    if (Name.empty()) return true;
    vcl::TStringList names;
    CollectFieldValues(Info, "施設名称", names);
    for (int i = 0; i < names.GetCount(); ++i)
        if (names.Strings(i) == Name) return true;
    return false;
}
