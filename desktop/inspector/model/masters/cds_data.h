// The data of a CAD drawing standard: its information file "Info.tin" (the work types of
// the standard, grouped in categories, with the drawing kinds of each and the name of
// each kind's layer file) and its layer files. Both are tree settings files read through
// TTreeIni; a missing file reads as empty. Texts are CP932 and compared exactly.
//
// "Info.tin":                          layer file:
//   [Information]  Date Name Edition     [Layer]
//                  ID Delimit STDLink      [<any>]  LayerName LayerComment UserCount
//   [NoHyo]                                         StartIndex Attr AddLayer
//    [<category>]  Name                     ...
//     [<work type>]  Name Number
//      [<kind>]  Name ID FileName
// The names of the nodes below "NoHyo" and "Layer" only tell siblings apart (a header
// met twice names the same node); their order counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/inspector/model/model_lists.h"
#include "platform/vcl/rtl/object.h"

class TCDSDrawingEntity : public vcl::TObject {
public:
    std::string Name;
    std::string ID;        // the drawing-kind code
    std::string FileName;  // the layer file, relative to the standard's folder
};

class TCDSKshEntity : public vcl::TObject {
public:
    TCDSDrawingEntity* AddDrawing();
    TCDSDrawingEntity* GetDrawing(int Index) const { return Drawings.GetItem(Index); }
    int GetCount() const { return Drawings.GetCount(); }
    void Clear() { Drawings.Clear(); }
    // The first drawing kind whose ID equals the code; null when none.
    TCDSDrawingEntity* FindDrawing(std::string_view Code) const;
    TCDSDrawingEntity* FirstDrawing() const;

    std::string Name;
    std::string Number;  // the work-type number
    TOwningList<TCDSDrawingEntity> Drawings;
};

class TCDSCategoryEntity : public vcl::TObject {
public:
    TCDSKshEntity* AddKsh();
    TCDSKshEntity* GetKsh(int Index) const { return Kshs.GetItem(Index); }
    int GetCount() const { return Kshs.GetCount(); }
    void Clear() { Kshs.Clear(); }

    std::string Name;
    TOwningList<TCDSKshEntity> Kshs;
};

class TCDSInfo : public vcl::TObject {
public:
    TCDSCategoryEntity* AddCategory();
    TCDSCategoryEntity* GetCategory(int Index) const { return Categories.GetItem(Index); }
    int GetCount() const { return Categories.GetCount(); }
    // Frees every category; the Information fields stay.
    void Clear() { Categories.Clear(); }
    // The standard this one takes its layers from: STDLink, or ID when STDLink is empty.
    std::string GetLinkID() const;
    // The folder of the parent standard, as the packing of the program names it.
    std::string GetReferenceFolder() const { return GetLinkID(); }
    // The first work type of any category, in category order, with that number.
    TCDSKshEntity* FindKsh(std::string_view Number) const;

    std::string Delimit;
    std::string ID;
    std::string Edition;
    std::string Name;
    std::string Date;
    std::string STDLink;
    TOwningList<TCDSCategoryEntity> Categories;
};

class TCDSLayerEntity : public vcl::TObject {
public:
    void Assign(const TCDSLayerEntity& Source);

    std::string LayerName;
    std::string LayerComment;
    std::int32_t StartIndex = 0;
    std::int32_t UserCount = 0;
    std::int32_t Attr = 0;
};

class TCDSLayerEntities : public vcl::TObject {
public:
    TCDSLayerEntity* AddLayer();
    TCDSLayerEntity* GetLayer(int Index) const { return Layers.GetItem(Index); }
    int GetCount() const { return Layers.GetCount(); }
    void Clear() { Layers.Clear(); }
    // The first layer of that name; -1 when none.
    int IndexOfName(std::string_view LayerName) const;
    // Appends a copy of every layer of the source whose name is not listed yet; listed
    // layers keep their first values.
    void Merge(const TCDSLayerEntities& Source);
    // Appends a copy of every layer of the source.
    void Append(const TCDSLayerEntities& Source);

    TOwningList<TCDSLayerEntity> Layers;
};

class TCDSInfoReader {
public:
    explicit TCDSInfoReader(TCDSInfo& Info) : Info(Info) {}
    // Clears the categories, then reads the file (the Information fields become empty
    // where the file has none).
    void Read(const std::string& FileName);

    TCDSInfo& Info;
};

class TCDSLayerReader {
public:
    explicit TCDSLayerReader(TCDSLayerEntities& Layers) : Layers(Layers) {}
    // Clears the list, then reads the layers of the file. "Attr" missing (or -1) becomes
    // 1 when "AddLayer" is true, else 0.
    void Read(const std::string& FileName);

    TCDSLayerEntities& Layers;
};
