/*
 * Fills the construction information from a deliverable's index XML and, in the variant, reads
 * loose folders at the medium root. Both work on a TConstructionFolder alone and leave another
 * folder type untouched. ReadDocuments lays down the edition's template, maps the element over it
 * and then names the folder from the result; ReadExtraFolders lists BasePath, drops the names that
 * management folders use and gives each remaining folder a reader of its own.
 */
#include <vector>

#include "desktop/inspector/model/reading/index_reader.h"

#include "desktop/common/base/document_kinds.h"
#include "desktop/inspector/model/reading/collection_readers.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

constexpr char kBasicInfo[] = "基礎情報";
constexpr char kConstructionName[] = "工事名称";

// The Directory values of the edition's document properties, in order, without empty
// ones and without those of the alternate document kinds.
std::vector<std::string> ManagementFolderNames(const TDocumentProperties& Properties) {
    std::vector<std::string> names;
    for (const auto& property : Properties.Items) {
        if (property->Directory.empty() || IsAlternateDocKind(property->DocKind)) continue;
        names.push_back(property->Directory);
    }
    return names;
}

bool ContainsIgnoringCase(const std::vector<std::string>& Names, const std::string& Name) {
    for (const std::string& candidate : Names) {
        if (vcl::SameText(candidate, Name)) return true;
    }
    return false;
}

}  // namespace

bool TIndexCDataReader::IsCommonElement(const std::string& Name) const {
    return Name == kBasicInfo || TXMLDataReader::IsCommonElement(Name);
}

bool TIndexCDataReader::ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) {
    auto* top = dynamic_cast<TConstructionFolder*>(&Folder);
    if (top == nullptr) return false;
    // The template has to come before ReadNode; assigned afterwards it would go over the values
    // just mapped.
    if (top->FolderProperty != nullptr && top->FolderProperty->Property != nullptr) {
        top->ConstructionInfo->Assign(*top->FolderProperty->Property->GetTemplate());
    }
    ReadNode(Element, top->ConstructionInfo.get());
    top->SetName(top->ConstructionInfo->GetFieldValue(kConstructionName));
    return true;
}

void TIndexCDataReader_AnyJPNDelivered::ReadExtraFolders(TPovFolder& Folder,
                                                         const std::string& /*Path*/) {
    auto* top = dynamic_cast<TConstructionFolder*>(&Folder);
    if (top == nullptr) return;
    const std::vector<std::string> excluded = ManagementFolderNames(*top->DocumentProperties);
    const std::vector<std::string> folders = ListFolders(BasePath);
    for (int i = 0; i < static_cast<int>(folders.size()); ++i) {
        const std::string& name = folders[i];
        // A Directory of "PHOTO" also keeps out a folder written "Photo".
        if (ContainsIgnoringCase(excluded, name)) continue;
        const std::string path = BasePath + name;
        TAnyJPNFolderDataReader reader;
        // A child that already bears the name, for example from an earlier medium, is read into
        // again instead of getting a twin. No such child, or one that is no TPovFolder, leaves
        // target null and leads to CreateFolder.
        const int index = top->Children.IndexOfName(name, 0);
        TPovFolder* target =
            index >= 0 ? dynamic_cast<TPovFolder*>(top->Children.Items[index].get()) : nullptr;
        if (target == nullptr) target = reader.CreateFolder(*top, path);
        reader.Read(*target, path);
    }
}
