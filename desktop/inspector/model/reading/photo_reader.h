// The reader of the photo folder (kind 9): one TPhotograph per photo element of the
// photo index (editions of categories 2 to 7), the photo files searched in "PIC" on
// every medium, and the photo and drawing checker prepared once the photo index lies in
// the work folder; the "PIC" and "DRA" folders of every medium are handed to it.
#pragma once

#include "desktop/inspector/model/reading/folder_readers.h"

class TPhotoDataReader : public TXMLDataReader {
public:
    // The XML read, then the medium's "PIC" and "DRA" folders to the checker.
    bool Read(TPovFolder& Folder, const std::string& Path) override;
    // "基礎情報" too.
    bool IsCommonElement(const std::string& Name) const override;
    // The photos, then the checker set up for this deliverable.
    bool ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) override;
    void AttachFiles(TPovFolder& Folder, const std::string& Path) override;
};
