// The reader of a deliverable's index XML (folder kind 1): maps its whole document
// element onto the construction information and names the construction folder after the
// construction. For the editions that allow them, the variant also reads every folder
// at the medium root that belongs to no management folder as a folder of kind 20.
#pragma once

#include "desktop/inspector/model/reading/folder_readers.h"

class TIndexCDataReader : public TXMLDataReader {
public:
    // "基礎情報" too.
    bool IsCommonElement(const std::string& Name) const override;
    // ConstructionInfo becomes the template of the folder's document property, then the
    // element is mapped onto it; the folder's name becomes its "工事名称".
    bool ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) override;
};

class TIndexCDataReader_AnyJPNDelivered : public TIndexCDataReader {
public:
    // On every medium: each folder at the medium root whose name (ignoring case) is no
    // management folder's Directory is read as a TAnyJPNFolder of that name.
    void ReadExtraFolders(TPovFolder& Folder, const std::string& Path) override;
};
