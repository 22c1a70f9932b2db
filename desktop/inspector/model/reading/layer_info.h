// The layer names of the deliverable's CAD drawings, read while the media are read and
// saved as one text file per drawing (CP932 lines ending in CR LF, in the drawing's
// layer order) so the layer-name check compares them without opening the drawings
// again. The layer work folder belongs to one running program: it lies below the user's
// cache folder under the process number, so two programs never delete each other's
// files; each opened deliverable keeps its files in a folder of its own below it.
//
// User-interface thread only; messages are pumped between drawings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/rtl/strings.h"

class TConstructionFolder;
class TDrawing;
class TPovFolder;

class TLayerInfoEntity {
public:
    // The saved layer-name file; empty until written.
    std::string LayerFile;
    TDrawing* Drawing = nullptr;  // not owned
};

// Drawings of the DRAWINGS folder (kind 2) come before those of DRAWINGF (kind 6);
// within a kind in the order found.
class TLayerInfoEntities {
public:
    // Appended, or inserted before the first kind-6 entity when it is not of kind 6.
    int Add(std::unique_ptr<TLayerInfoEntity> Entity);
    TLayerInfoEntity* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    TLayerInfoEntity* FindByDrawing(const TDrawing* Drawing) const;

    std::vector<std::unique_ptr<TLayerInfoEntity>> Items;
};

class TLayerInfoController {
public:
    // Both delete the controller's own folder below the layer work folder with all it
    // holds.
    TLayerInfoController();
    ~TLayerInfoController();
    TLayerInfoController(const TLayerInfoController&) = delete;
    TLayerInfoController& operator=(const TLayerInfoController&) = delete;

    // The drawings of the medium's DRAWINGS and DRAWINGF folders join the list, then the
    // layer files of every drawing listed so far are written again.
    void CollectDrawings(const std::string& Root);
    void CollectFromFolder(TPovFolder& Folder);
    void ExtractLayerNames();

    TLayerInfoEntities Entities;
    // The deliverable's folder tree; set by the opened deliverable.
    TConstructionFolder* Top = nullptr;
    // Where this controller's layer files go, with trailing separator.
    const std::string WorkFolder;
};

class TLayerInfoReader {
public:
    explicit TLayerInfoReader(TLayerInfoController& Layers) : Layers_(&Layers) {}
    // CollectDrawings of the controller.
    void Read(const std::string& Root);

private:
    TLayerInfoController* Layers_;
};

// Reads a drawing's layer names through the drawing library.
class TGraphicCAD_Drawer {
public:
    // Loads the drawing library once for the process.
    TGraphicCAD_Drawer();
    // Closes the slot it holds.
    ~TGraphicCAD_Drawer();
    TGraphicCAD_Drawer(const TGraphicCAD_Drawer&) = delete;
    TGraphicCAD_Drawer& operator=(const TGraphicCAD_Drawer&) = delete;

    // The names straight from the file; the library's result (0 success).
    int LoadLayerNames(const std::string& File, vcl::TStrings& List);
    // Loads the drawing into a slot and reads its layers; no slot and no names on failure.
    void Open(const std::string& File);
    void ReadLayers();

    std::int32_t FigureSlot = -1;
    std::string FileName;
    vcl::TStringList LayerNames;
};

// The layer work folder of this process, with trailing separator.
std::string GetLayerWorkFolder();
// The line of a layer whose name cannot be fetched.
inline constexpr char kLayerNameFailed[] = "取得失敗！！";
