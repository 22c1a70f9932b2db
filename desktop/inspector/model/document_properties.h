// The document properties of a guideline edition: for each document kind where its
// files lie, which index XML and DTD describe them, its caption and its information
// template, read from the element "DocumentData" of the edition's "BookData.xml". Also
// what a management folder knows of its kind (TFolderProperty) and the lines of a
// document's summary (TSummaryInfo).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/model/management_info.h"
#include "platform/vcl/rtl/strings.h"

class TDocumentProperty {
public:
    // The template that entities of this kind copy.
    TPovInfo* GetTemplate() const { return Structure->Info.get(); }
    const std::string& GetDTDName() const { return DTDName; }
    bool GetIsDefDispView() const { return IsDefDispView; }
    // The data file: in the folder of XPath (below SubFolder when given) when it exists
    // there, else in the editions folder below DefPath, whether it exists or not.
    std::string ResolveDataFile(const std::string& SubFolder, const std::string& FileName) const;
    // The structure file of a folder's own information.
    std::string GetSpecialFile() const { return ResolveDataFile({}, SpecialPath); }

    std::string DTDName;
    std::string XMLName;
    std::string Directory;  // the management folder on the medium; empty for the top
    std::string Caption;
    std::uint8_t DocKind = 255;  // "DocKind"; missing gives -1, held as 255
    std::unique_ptr<TInfoStructre> Structure = std::make_unique<TInfoStructre>();
    std::string DefPath;
    std::string XPath;  // full path of the information structure file
    std::string SpecialPath;
    bool IsDefDispView = true;
};

class TDocumentProperties {
public:
    // Replaces the list by the properties of the file's "DocumentData". A file that does
    // not load as XML throws EInfoStructureError with the list empty; a template whose
    // structure file fails throws with the list filled up to that property.
    void LoadFromFile(const std::string& Path);
    TDocumentProperty* Add();
    TDocumentProperty* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); }
    // The first property of that document kind; null when none.
    TDocumentProperty* FindByKind(std::uint8_t DocKind) const;

    std::vector<std::unique_ptr<TDocumentProperty>> Items;
};

class TFolderProperty {
public:
    virtual ~TFolderProperty() = default;

    // Stores the property and gives Info the folder kind of its document kind.
    void SetProperty(TDocumentProperty* Value);
    // Reloads Info from the structure file of the folder's own information; nothing
    // changes when that file does not exist.
    void ResetInfo();

    TDocumentProperty* Property = nullptr;      // owned by the document properties
    TDocumentProperty* FileProperty = nullptr;  // of the documents inside, when it differs
    std::unique_ptr<TPovInfo> Info = std::make_unique<TPovInfo>();
};

// The folder property of the construction folder of a water-resources edition.
class TWaterResourcesFolderProperty : public TFolderProperty {};

// The base of the summary of each document kind, owned by its document through this base.
class TSummaryInfo : public vcl::TObject {
public:
    int Add(const std::string& Line) { return Lines.Add(Line); }
    int GetCount() const { return Lines.GetCount(); }
    std::string GetItem(int Index) const { return Lines.Get(Index); }

    vcl::TStringList Lines;
};
