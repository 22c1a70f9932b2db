// What every step of the data check shares: the detail record of one finding, the
// value lists of a run, the callbacks, and the narrow view of the opened deliverable
// that the checks read (its tree, binders, work folder, photo checker and masters).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "desktop/inspector/model/reading/read_faults.h"

class TConstructionFolder;
class TCustomBinder;
class TCustomElement;
class TCustomEntity;
class TDrawing;
class TKshFieldList;
class TKshNumberManager;
class TPovFolder;
class TPovInfo;

// One finding's detail, handed to the error callback by reference (which copies it).
struct TErrorRec {
    std::string ItemName;
    std::string InputText;
    std::uint32_t Value1 = 0;
    std::uint32_t Value2 = 0;  // the checked field's check length (bytes); 0 elsewhere
    std::string DocumentName;
};

// A set of texts seen during a run; ASCII letters compared without case, so a lookup
// stays constant-time however large the deliverable.
class TCheckValueList {
public:
    // False when the text was there already (nothing is added then).
    bool Add(const std::string& Text);
    bool Contains(const std::string& Text) const;
    void Clear() { Items.clear(); }
    std::size_t Size() const { return Items.size(); }

private:
    std::unordered_set<std::string> Items;  // upper-cased keys
};

// The lists of one run, shared by every options object the run makes.
struct TCheckValueLists {
    TCheckValueList SerialNumbers;
    TCheckValueList OriginalFileNames;
    TCheckValueList NewLayerNames;
    TCheckValueList RasterFileNames;
    TCheckValueList SafFileNames;
};

// The three logs of the photo and drawing checker library; each writer answers whether
// the library wrote the file.
class TPhotoCheckerLogs {
public:
    virtual ~TPhotoCheckerLogs() = default;
    virtual bool SaveToErrLog(const std::string& Folder, const std::string& LogFile) = 0;
    virtual bool SaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile) = 0;
    virtual bool SaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile,
                                      std::int32_t Value) = 0;
};

// The state byte of a CAD accessory file of the deliverable: Mode 0 SAF, 1 raster; 0 when
// the file was not found.
using TAttachedFileState = std::function<std::uint8_t(
    std::uint8_t FolderKind, int Mode, const std::string& Name, const TPovInfo* Info)>;

// One drawing whose layer names were saved when the deliverable was read.
struct TLayerInformation {
    std::string LayerFile;
    TDrawing* Drawing = nullptr;
};

// The opened deliverable as the checks see it. Nothing here is owned.
struct TCheckedDeliverable {
    TConstructionFolder* Construction = nullptr;
    // The top-level binders in display order.
    std::vector<TCustomBinder*> Binders;
    // The work folder that holds the copies of the index files and the checker's logs,
    // without a trailing separator.
    std::string WorkFolder;
    // Null when the photo folder or its photo XML is missing.
    TPhotoCheckerLogs* PhotoChecker = nullptr;
    // Unset: every accessory file counts as found.
    TAttachedFileState AttachedFileState;
    // The work types of the edition and their number ranges; null when not loaded.
    const TKshFieldList* KshFields = nullptr;
    const TKshNumberManager* KshNumbers = nullptr;
    std::vector<TLayerInformation> Layers;
    // Where "Common Files/Pov/" lies, with a trailing separator; empty: the program folder.
    std::string ProgramFolder;
    // What reading found wrong with the management files and folders.
    std::vector<TReadFault> ReadFaults;
};

// Data check findings: (entity, node, code, level, message, record).
using TDataCheckErrorEvent =
    std::function<void(TCustomEntity* Entity, const TCustomElement* Node, int Code, int Level,
                       const std::string& Message, const TErrorRec& Record)>;
