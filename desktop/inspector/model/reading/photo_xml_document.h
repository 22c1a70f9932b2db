// TPhotoXMLDocument: the photo index "PHOTO.xml" of a photo folder, with the media
// number of each photo, in either of its two layouts:
//
//   Version 1: the document element has no attribute; each "写真情報" holds
//              "メディア番号" directly.
//   Version 2: the document element has an attribute; each "写真情報" holds
//              "写真ファイル情報", which holds "メディア番号".
//   Version 0: no top-level node is named "photodata": not a photo index.
//
// The caller writes the document back through its XML text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/xml/document.h"

class TPhotoXMLDocument : public platform::xml::Document {
public:
    // Loads the file and tells the layout; false (and Version 0) when it cannot be read.
    bool LoadPhotoXML(const std::string& Path);
    // The number of child nodes of the document element.
    int EntryCount() const;
    // The child at the index is named "写真情報".
    bool IsPhotoEntry(int Index) const;
    // The index of the first "写真情報"; -1 when none.
    int FirstPhotoEntry() const;
    // Sets the media number of the entry at the index when it holds a number greater
    // than 0; an empty or non-numeric number, and a missing element, stay as they are.
    void SetMediaNumber(int Index, std::int32_t Number);

    std::int32_t Version = 0;

private:
    platform::xml::Node* Entry(int Index) const;
};
