/*
 * Finds the CAD drawing standard that belongs to an edition and works out the layers for one
 * drawing. The constructor reads the link file, LoadBook follows the links and moves BaseFolder to
 * the standard that supplies the layer files, and ExtractLayers picks a manager by edition, number
 * and kind and lets it work on Layers. Until LoadBook has found a standard, ExtractLayers gives an
 * empty set.
 */
#include "desktop/inspector/model/masters/cds_connector.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/masters/layer_extract.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// The folders of the link file, by the connector's folder index.
constexpr const char* kSettingsFolders[] = {"Pov2/", "Vettore/"};

std::string WithSeparator(const std::string& Folder) {
    return platform::files::IncludeTrailingSeparator(Folder);
}

}  // namespace

TCDSConnector::TCDSConnector(int FolderIndex, const std::string& Folder)
    : LinkSettings(std::make_unique<TTreeIni>()),
      StandardInfo(std::make_unique<TCDSInfo>()),
      LinkedInfo(std::make_unique<TCDSInfo>()),
      AddInfo(std::make_unique<TCDSInfo>()),
      Layers(std::make_unique<TCDSLayerEntities>()),
      FacilityLayers(std::make_unique<TCDSLayerEntities>()) {
    RootFolder = vcl::Trim(Folder).empty() ? GetExeDir() : WithSeparator(Folder);
    BaseFolder = RootFolder;
    // Guards the two-entry array; with another index no link file is read.
    if (FolderIndex >= 0 && FolderIndex < 2) {
        const std::string link = RootFolder + kSettingsFolders[FolderIndex] + "CDSLink.tin";
        if (FileExistsEx(link)) LinkSettings->LoadFromFile(link, 2);
    }
}

TCDSConnector::~TCDSConnector() = default;

std::string TCDSConnector::GetBookFolder(std::int32_t ID) {
    return GetStringsValue(*LinkSettings->GetSection("Exchange"), std::to_string(ID));
}

bool TCDSConnector::ExistsBook(std::int32_t ID) {
    const std::string folder = GetBookFolder(ID);
    // An empty name is refused first, or the path would end at CDS2/Draw/ and the parent folder
    // would pass. RootFolder is used because LoadBook moves BaseFolder.
    return !folder.empty() && DirectoryExistsEx(RootFolder + "CDS2/Draw/" + folder);
}

void TCDSConnector::LoadBook(const TPovBook* Edition) {
    if (!Edition || !ExistsBook(Edition->ID)) return;
    Book = Edition;
    // BaseFolder still equals RootFolder here. The lines below change it, so a second call would
    // build its paths on the layer folder.
    const std::string draw = BaseFolder + "CDS2/Draw/";
    BaseFolder = WithSeparator(draw + GetBookFolder(Edition->ID));
    TCDSInfoReader(*StandardInfo).Read(BaseFolder + "Info.tin");
    // With an empty link ID this is the standards folder itself.
    const std::string link = StandardInfo->GetLinkID();
    BaseFolder = link.empty() ? draw : WithSeparator(draw + link);
    TCDSInfoReader(*LinkedInfo).Read(BaseFolder + "Info.tin");
    const std::string added = BaseFolder + "AddInfo/Info.tin";
    if (FileExistsEx(added)) TCDSInfoReader(*AddInfo).Read(added);
}

bool TCDSConnector::IsFacilityNumber(const std::string& Number) const {
    // Text that is no number becomes 0, which lies in neither range. 300 counts only from revision
    // 3 of series 010 on, 325 only otherwise.
    const std::int32_t n = vcl::StrToIntDef(Number, 0);
    if (Book && Book->IsSeries010Rev3Up()) return 300 <= n && n <= 324;
    return 301 <= n && n <= 325;
}

bool TCDSConnector::IsGeologyWorkType(const std::string& Number) const {
    return Book != nullptr && IsCDSGeologyWorkType(*Book, Number);
}

TCDSLayerEntities* TCDSConnector::ExtractLayers(const std::string& KshNumber,
                                                const std::string& Code, int Kind) {
    // Without a loaded standard nothing is prescribed.
    if (!Book) {
        Layers->Clear();
        return Layers.get();
    }
    std::unique_ptr<TCustomLayerExtractManager> manager;
    if ((Book->IsIdKind3Or6Or7() &&
         !(Book->IsSeries030Sub01Rev5Up() || Book->IsSeries030Sub02Or03())) ||
        (Book->IsSeries010() && IsFacilityNumber(KshNumber))) {
        // Geology drawings are merged afresh, and so is the first drawing after one.
        if (IsGeologyWorkType(KshNumber) || IsGeologyWorkType(LastKshNumber))
            FacilityLayers->Clear();
        // Stored after the test, which needs the previous number. For a geology number followed by
        // two others, the first two calls clear the set and the third keeps it.
        LastKshNumber = KshNumber;
        manager = std::make_unique<TFCLLayerExtractManager>();
        manager->Info = StandardInfo.get();
    } else {
        // Series 030 is asked first, so Kind has no effect there.
        if (Book->IsSeries030()) {
            manager = std::make_unique<TKumamotoLayerExtractManager>();
        } else if (Kind == 2) {
            manager = std::make_unique<TMachineLayerExtractManager>();
        } else {
            manager = std::make_unique<TConstLayerExtractManager>();
        }
        // A linked standard supplies the layer information here, while the facility branch stays
        // with the edition's own.
        manager->Info = StandardInfo->GetLinkID().empty() ? StandardInfo.get() : LinkedInfo.get();
    }
    manager->Layers = Layers.get();
    manager->Cache = FacilityLayers.get();
    manager->AddInfo = AddInfo.get();
    manager->Book = Book;
    manager->BaseFolder = BaseFolder;
    manager->RootFolder = RootFolder;
    // Comes last, after the manager has been given its data. The manager only borrows the
    // connector's objects, so the layers outlive it.
    manager->Extract(KshNumber, Code);
    return Layers.get();
}
