/*
 * Loads a photo index, tells its layout from the document element's attributes, and then reaches
 * that element's children by index. SetMediaNumber depends on the Version that LoadPhotoXML
 * stored, so the load has to come first.
 */
#include "desktop/inspector/model/reading/photo_xml_document.h"

#include "platform/vcl/rtl/convert.h"

using platform::xml::Node;

bool TPhotoXMLDocument::LoadPhotoXML(const std::string& Path) {
    Version = 0;
    if (!LoadFromFile(Path)) return false;
    // The document type declaration and the document element are the top-level nodes
    // that can carry the name.
    for (const Node* node : DocumentNode()->ChildNodes()) {
        if (node->NodeName() != "photodata") continue;
        // Version comes from the document element even when the type declaration matched, so the
        // first match settles it.
        Version = DocumentElement()->Attributes().empty() ? 1 : 2;
        break;
    }
    return true;
}

int TPhotoXMLDocument::EntryCount() const {
    const Node* root = DocumentElement();
    // Without a document element the count is 0, so Entry refuses every index before it would use
    // the missing root.
    return root ? static_cast<int>(root->ChildNodes().size()) : 0;
}

Node* TPhotoXMLDocument::Entry(int Index) const {
    if (Index < 0 || Index >= EntryCount()) return nullptr;
    return DocumentElement()->ChildNodes()[static_cast<std::size_t>(Index)];
}

bool TPhotoXMLDocument::IsPhotoEntry(int Index) const {
    const Node* entry = Entry(Index);
    return entry != nullptr && entry->NodeName() == "写真情報";
}

int TPhotoXMLDocument::FirstPhotoEntry() const {
    for (int i = 0; i < EntryCount(); ++i) {
        if (IsPhotoEntry(i)) return i;
    }
    return -1;
}

void TPhotoXMLDocument::SetMediaNumber(int Index, std::int32_t Number) {
    Node* entry = Entry(Index);
    // In version 2 the number lies one level deeper; an entry without that level becomes null and
    // is left alone.
    if (entry && Version == 2) entry = entry->FindChild("写真ファイル情報");
    if (!entry) return;
    Node* media = entry->FindChild("メディア番号");
    std::int32_t current = 0;
    if (!media || !platform::vcl::TryStrToInt(media->Text(), current) || current <= 0) return;
    media->SetText(std::to_string(Number));
}
