// The layer extraction managers: how the layers of one drawing are taken from a drawing
// standard, by the family of the guideline edition. TCDSConnector::ExtractLayers picks
// the manager and lends it its lists; a manager lives for one extraction.
//
//   TFCLLayerExtractManager       the facility standard: the layer files of many drawing
//                                 kinds merged into one set, cached in the connector
//   TKumamotoLayerExtractManager  the editions of series 030
//   TConstLayerExtractManager     construction: the layer files of the drawing kind,
//                                 plus the additional file of the linked standard
//   TMachineLayerExtractManager   machinery: as construction, on the number's group
#pragma once

#include <string>
#include <string_view>

#include "desktop/inspector/model/masters/cds_data.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/object.h"

class TPovBook;

// A drawing without a work-type number.
class ENoInputKshException : public vcl::Exception {
public:
    ENoInputKshException() : vcl::Exception("工種数値が入力されていません。") {}
};

// The drawing-kind codes of the facility standard (案内図, 系統図, 機器外形図, 配置図,
// 詳細図, その他図面) and of geology.
bool IsFacilityDrawingCode(std::string_view Code);
bool IsGeologyDrawingCode(std::string_view Code);
// The geology work-type number of the edition, by its layer-check type.
bool IsCDSGeologyWorkType(const TPovBook& Book, const std::string& Number);

class TCustomLayerExtractManager : public vcl::TObject {
public:
    virtual bool IsValidKshNumber(const std::string& Number) = 0;
    virtual bool IsTargetDrawing(const std::string& Number, const std::string& Code) = 0;
    // Empties Layers; raises ENoInputKshException for a number that is blank, else
    // DoExtract. Returns Layers.
    virtual TCDSLayerEntities* Extract(const std::string& Number, const std::string& Code);
    virtual TCDSLayerEntities* DoExtract(const std::string& Number, const std::string& Code) = 0;

    TCDSLayerEntities* Layers = nullptr;  // the result list, not owned
    TCDSLayerEntities* Cache = nullptr;   // the facility cache, not owned
    const TCDSInfo* Info = nullptr;       // the information looked up
    const TCDSInfo* AddInfo = nullptr;
    const TPovBook* Book = nullptr;
    std::string BaseFolder;  // layer file names are relative to it
    // The folder below which "CDS2/Draw/" lies: the program folder for every caller.
    std::string RootFolder;

protected:
    // Reads the layer file below BaseFolder; an empty list when it is missing.
    void ReadLayerFile(const std::string& FileName, TCDSLayerEntities& Into) const;
    // RootFolder + "CDS2/Draw/" + the standard's name + "/".
    std::string StandardFolder(const std::string& Standard) const;
};

class TFCLLayerExtractManager : public TCustomLayerExtractManager {
public:
    bool IsValidKshNumber(const std::string& Number) override;
    // Geology codes for a geology work type, facility codes otherwise.
    bool IsTargetDrawing(const std::string& Number, const std::string& Code) override;
    // Fills the cache when it is empty, then copies it into Layers.
    TCDSLayerEntities* DoExtract(const std::string& Number, const std::string& Code) override;
    bool IsGeologyWorkType(const std::string& Number) const;
};

class TKumamotoLayerExtractManager : public TCustomLayerExtractManager {
public:
    bool IsValidKshNumber(const std::string& Number) override;
    bool IsTargetDrawing(const std::string& Number, const std::string& Code) override;
    TCDSLayerEntities* DoExtract(const std::string& Number, const std::string& Code) override;
    bool IsGeologyWorkType(const std::string& Number) const;
};

class TConstLayerExtractManager : public TCustomLayerExtractManager {
public:
    bool IsValidKshNumber(const std::string&) override { return true; }
    bool IsTargetDrawing(const std::string&, const std::string&) override { return true; }
    TCDSLayerEntities* DoExtract(const std::string& Number, const std::string& Code) override;
    // The work-type number under which the standard lists the drawing.
    virtual std::string NormaliseNumber(const std::string& Number) const { return Number; }
};

class TMachineLayerExtractManager : public TConstLayerExtractManager {
public:
    // "001" and "011" stay; every other number is listed under "010".
    std::string NormaliseNumber(const std::string& Number) const override;
};

// Merges the layer files of a standard's drawing kinds into one set.
class TCDSFacilityMerger : public vcl::TObject {
public:
    TCDSFacilityMerger(TCDSLayerEntities& Target, std::string RootFolder)
        : Target(&Target), RootFolder(std::move(RootFolder)) {}

    // Geology: the drawing kind of the code from the category "地質" only; otherwise
    // every other category's drawing kinds, each layer file once.
    void Merge(const std::string& Standard, bool Geology, const std::string& Code);

    TCDSLayerEntities* Target;
    std::string RootFolder;
};
