// The folder-level checks of the BIM/CIM binder below the ICON folder (its DOCUMENT
// sub-folder and its result folders) and of the register pre/post-picture folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TCustomBinder;
class TCustomEntity;

// (entity, item name, code): every finding has no node, an empty input and both values 0.
using TFolderFindingEvent =
    std::function<void(TCustomEntity* Entity, const std::string& ItemName, int Code)>;

class TBIMCIMDataChecker {
public:
    // Bits 1 CHECK.PDF, 2 PRICON.XLS(X), 4 BIMCIMPLA00_01.PDF, 8 BIMCIMREP_01.PDF missing.
    int MissingDocumentFiles(const std::vector<std::string>& Names) const;
    bool HasDocumentFolder(const std::vector<std::string>& Names) const;
};

class TBIMCIMDataCheckManager {
public:
    explicit TBIMCIMDataCheckManager(TFolderFindingEvent OnFinding)
        : OnFinding(std::move(OnFinding)) {}
    // The binder checks of a binder of kind 22, in order.
    void Check(TCustomBinder& Binder);
    void CheckDocumentFolderExists(TCustomBinder& Binder);
    void CheckDocumentFiles(TCustomBinder& Binder);
    void CheckResultFolders(TCustomBinder& Binder);

    TFolderFindingEvent OnFinding;
};

class TRegisterPrePostPicDataCheckManager {
public:
    explicit TRegisterPrePostPicDataCheckManager(TFolderFindingEvent OnFinding)
        : OnFinding(std::move(OnFinding)) {}
    // Both pictures present; reports 108 and 109 for the missing ones.
    bool Check(TCustomEntity& Folder);

    TFolderFindingEvent OnFinding;
};
