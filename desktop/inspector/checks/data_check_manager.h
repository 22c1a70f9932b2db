// TDataCheckManager runs one data check over the opened deliverable and hands every
// finding, with its message and level, to one error callback. It decides the order in
// which the construction folder, its information, every management folder and every
// binder are checked, owns the run's checker and value lists, and at the end reports the
// rows of the photo checker's error log. It writes no file of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desktop/inspector/checks/check_types.h"

class TCategory;
class TCheckOptions;
class TCustomBinder;
class TCustomDeliveredFile;
class TDataChecker;
class TPovBook;
class TPovDocument;
class TPovFolder;
class TPovInfo;
class TICONFolderStructure;

class TDataCheckManager {
public:
    TDataCheckManager();
    ~TDataCheckManager();
    TDataCheckManager(const TDataCheckManager&) = delete;
    TDataCheckManager& operator=(const TDataCheckManager&) = delete;

    // The whole data check of the deliverable, after the faults that reading found (each
    // an error of code -1 on its entity, the file as the document).
    void Check(const TCheckedDeliverable& Deliverable);
    // A new version (0 or more) is handed to the code-master library; RecheckNeeded
    // follows whether it is above 0. The same version again changes nothing.
    void SetCorinsVersion(std::int32_t Version);
    const TPovInfo* GetCurrentInfo() const { return CurrentInfo.get(); }
    // The central sink: message and level by the catalogue, then OnError.
    void ReportError(const TCustomElement* Node, const TErrorRec& Record, int Code);
    void ReportFolderError(TCustomEntity* Entity, const TCustomElement* Node,
                           const std::string& ItemName, const std::string& InputText,
                           std::uint32_t Value1, std::uint32_t Value2, int Code);

    TCustomEntity* CurrentEntity = nullptr;
    TDataCheckErrorEvent OnError;
    std::int32_t CorinsVersion = -1;
    bool RecheckNeeded = false;
    std::unique_ptr<TPovInfo> CurrentInfo;
    // The code-master library's version selection; the binding's by default.
    std::function<void(std::int32_t)> SelectCorinsVersion;
    // Told before each management folder's check (its name, the number of folders begun
    // and of all) and before the photo checker's log (the photo folder's name, 0 of 0).
    // May be empty.
    std::function<void(const std::string& Folder, int Done, int Total)> OnProgress;

private:
    // A finding of a folder or document step: the record from the item and input.
    void Report(int Code, const std::string& ItemName = {}, const std::string& InputText = {},
                const TCustomElement* Node = nullptr);
    std::unique_ptr<TCheckOptions> NewOptions();
    void CheckInformation(const TCategory* Info);

    // The steps of the folders and documents.
    void CheckPhotoDtd();
    void CheckFolder(TPovFolder* Folder);
    void CheckAppliedStandard(TPovFolder& Folder);
    void CheckSubFolders(TPovFolder& Folder);
    bool FolderIsListed(const TCustomEntity& SubFolder, int Kind) const;
    bool CheckAlbum(TCustomEntity& SubFolder);
    void CheckOrg003Names(TCustomEntity& SubFolder);
    void CheckZipNames(TCustomEntity& SubFolder);
    void CheckFacilityNames(TCustomEntity& SubFolder);
    void CheckDrawingSubFolders(TPovFolder& Folder);
    void CheckWorkTypeNumbers(TPovFolder& Folder);
    void CheckAdditionalWorkTypeSummaries(TPovFolder& Folder);
    void CheckIconStructure(TPovFolder& Folder);
    void CheckBinder(TCustomBinder& Binder);
    void CheckDocument(TPovDocument& Document);
    void CheckRelatedDocuments(TPovDocument& Document);
    void CheckSubDocumentInformation(TCustomEntity& Entry, const TPovDocument& Document);
    void CheckOriginalFile(TCustomDeliveredFile* File, bool Main);
    void ReportPhotoLog();

    // The run's state; set only while Check runs.
    const TCheckedDeliverable* Deliverable = nullptr;
    const TPovBook* Book = nullptr;
    std::unique_ptr<TCheckValueLists> Lists;
    std::unique_ptr<TDataChecker> Checker;
    bool OrderingBodyRules = false;
    const TCustomEntity* LastSubFolderParent = nullptr;
};
