// TCDSConnector: the CAD drawing standard of a guideline edition, and the layers it
// prescribes for one drawing.
//
// The standards lie below the root folder (the program folder for every caller) as
// "CDS2/Draw/<standard>/", each with its "Info.tin" and layer files; the link file
// "Vettore/CDSLink.tin" (section "Exchange": edition ID = standard folder) names the
// standard of each edition. An edition's standard may take its layers from another
// standard (its "STDLink"), whose "AddInfo/" folder may hold additional layer files.
// Missing files leave the data empty; nothing is reported.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/common/settings/tree_ini.h"
#include "desktop/inspector/model/masters/cds_data.h"
#include "platform/vcl/rtl/object.h"

class TPovBook;

class TCDSConnector : public vcl::TObject {
public:
    // FolderIndex chooses the folder of the link file: 0 "Pov2/", 1 "Vettore/". An empty
    // (or blank) Folder is the program folder.
    explicit TCDSConnector(int FolderIndex = 1, const std::string& Folder = {});
    ~TCDSConnector() override;

    // The standard folder named for the edition ID; empty when the ID is not listed.
    std::string GetBookFolder(std::int32_t ID);
    // The same, under the name the packing of the program uses: the [Exchange] value.
    std::string GetExchangeFolder(std::int32_t ID) { return GetBookFolder(ID); }
    // The edition is listed and its standard folder exists.
    bool ExistsBook(std::int32_t ID);
    // Reads the edition's standard, the standard it links to and that one's additional
    // information; nothing when the standard does not exist. Called once per connector.
    void LoadBook(const TPovBook* Edition);

    // The layers of the standard for a drawing of the work-type number and drawing-kind
    // code; kind 2 is the machinery layer set, any other the construction set. Returns
    // Layers. Raises ENoInputKshException for a blank number.
    TCDSLayerEntities* ExtractLayers(const std::string& KshNumber, const std::string& Code,
                                     int Kind);
    // Work-type numbers of the facility standard (300 to 324 for series 010 from revision
    // 3 on, else 301 to 325).
    bool IsFacilityNumber(const std::string& Number) const;
    // The geology work type of the edition's layer-check type.
    bool IsGeologyWorkType(const std::string& Number) const;

    std::unique_ptr<TTreeIni> LinkSettings;
    std::unique_ptr<TCDSInfo> StandardInfo;
    std::unique_ptr<TCDSInfo> LinkedInfo;
    std::unique_ptr<TCDSInfo> AddInfo;
    std::unique_ptr<TCDSLayerEntities> Layers;
    // The facility layer set, kept from drawing to drawing until a geology work type
    // comes or goes.
    std::unique_ptr<TCDSLayerEntities> FacilityLayers;
    // The folder the layer files are taken from: RootFolder, after LoadBook the folder
    // of the linked standard.
    std::string BaseFolder;
    std::string RootFolder;  // with trailing separator
    std::string LastKshNumber;
    const TPovBook* Book = nullptr;
};
