/*
 * Turns an edition's XML into a list of entries and finds the data files each entry refers to.
 * LoadFromFile empties the list, then takes one entry at a time: texts are read, paths brought
 * into their final form, and the template loaded last, because its lookup goes through
 * ResolveDataFile and needs both paths finished. TFolderProperty points at one of these entries
 * without owning it, so a later Clear or load leaves such a pointer dangling.
 */
#include "desktop/inspector/model/document_properties.h"

#include "desktop/common/base/document_kinds.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/xml_utils.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/xml/document.h"

namespace {

// The editions folder below the program data folder, with a trailing separator.
std::string EditionsFolder() {
    return platform::files::IncludeTrailingSeparator(
        platform::files::JoinPath(GetProgramDataDir(), "OrderOrgan"));
}

void ReadProperty(const TXMLNode* element, TDocumentProperty& property) {
    property.DTDName = GetXMLChildText(element, "DTDName", "");
    property.XMLName = GetXMLChildText(element, "XMLName", "");
    property.Directory = GetXMLChildText(element, "Directory", "");
    property.Caption = GetXMLChildText(element, "Caption", "");
    // The default of -1 becomes 255 in the eight-bit field, so FindByKind(255) finds entries
    // without a kind. Larger numbers wrap: 256 would be held as 0.
    property.DocKind = static_cast<std::uint8_t>(GetXMLChildInt(element, "DocKind", -1));
    property.DefPath = GetXMLChildText(element, "DefPath", "");
    property.XPath = GetXMLChildText(element, "XPath", "");
    property.SpecialPath = GetXMLChildText(element, "SpecialPath", "");
    property.IsDefDispView = GetXMLChildBool(element, "IsDefDispView", true);
}

}  // namespace

std::string TDocumentProperty::ResolveDataFile(const std::string& SubFolder,
                                               const std::string& FileName) const {
    const std::string sub = SubFolder.empty() ? std::string() : SubFolder + "/";
    const std::string candidate = platform::files::SplitPath(XPath).folder + sub + FileName;
    // The existence check decides only for the first candidate. The fallback is returned
    // unchecked, so callers test the result themselves, as LoadFromFile and ResetInfo do.
    if (FileExistsEx(candidate)) return candidate;
    return EditionsFolder() + DefPath + "/" + sub + FileName;
}

void TDocumentProperties::LoadFromFile(const std::string& Path) {
    Clear();
    platform::xml::Document document;
    if (!document.LoadFromFile(Path)) {
        throw EInfoStructureError(Path + ": " + document.LastError().reason);
    }
    const TXMLNode* root = document.DocumentElement();
    const TXMLNode* data = root != nullptr ? root->FindChild("DocumentData") : nullptr;
    // A readable file without the element gives an empty list, not an error.
    if (data == nullptr) return;
    for (const TXMLNode* element : data->ChildNodes()) {
        if (element->NodeType() != platform::xml::NodeType::Element) continue;
        TDocumentProperty& property = *Add();
        ReadProperty(element, property);
        // The edition files write Windows paths; inside the system "/" separates.
        property.DefPath = platform::files::NormalizeSeparators(property.DefPath);
        // An empty XPath stays empty. Prefixing it would turn "no path" into the editions folder
        // itself.
        if (!property.XPath.empty()) {
            property.XPath =
                platform::files::NormalizeSeparators(EditionsFolder() + property.XPath);
        }
        const platform::files::PathParts parts = platform::files::SplitPath(property.XPath);
        const std::string structure = property.ResolveDataFile({}, parts.name + parts.extension);
        if (FileExistsEx(structure)) {
            // The folder kind has to be in place before the load, which uses it for the attributes
            // of the fields it reads.
            property.GetTemplate()->FolderKind = DocKindToFolderKind(property.DocKind);
            property.Structure->LoadFromFile(structure);
        }
    }
}

TDocumentProperty* TDocumentProperties::Add() {
    // Entries are held by pointer, so one handed out earlier stays valid while the vector grows.
    Items.push_back(std::make_unique<TDocumentProperty>());
    return Items.back().get();
}

TDocumentProperty* TDocumentProperties::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) vcl::RaiseListIndexError(Index);
    return Items[Index].get();
}

TDocumentProperty* TDocumentProperties::FindByKind(std::uint8_t DocKind) const {
    for (const auto& property : Items) {
        if (property->DocKind == DocKind) return property.get();
    }
    return nullptr;
}

void TFolderProperty::SetProperty(TDocumentProperty* Value) {
    Property = Value;
    // A null Value clears the link but leaves the folder kind that Info already has.
    if (Value != nullptr) Info->FolderKind = DocKindToFolderKind(Value->DocKind);
}

void TFolderProperty::ResetInfo() {
    if (Property == nullptr) return;
    const std::string path = Property->GetSpecialFile();
    if (!FileExistsEx(path)) return;
    // Loading goes into a temporary structure, so a load that throws leaves Info as it was. Assign
    // then fills the existing object, and pointers to Info stay valid.
    TInfoStructre structure;
    structure.Info->FolderKind = DocKindToFolderKind(Property->DocKind);
    structure.LoadFromFile(path);
    Info->Assign(*structure.Info);
}
