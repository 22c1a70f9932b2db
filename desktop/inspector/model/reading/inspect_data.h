// TInspectData: an opened deliverable. It owns the construction folder with the folder
// tree and the edition, the read controller with its work folder, the binders, the
// documents that carry an inspection state and the subject that announces their changes,
// the expected drawing kinds, the photo-checker binding, the disk image, the layer
// information and the attached CAD accessory files. The program's main window owns the
// one it has open and hands it to its checks and to the views that show it; the readers
// reach the instance that owns the tree they fill through its construction folder, so a
// deliverable read with ReadDeliverable stands on its own beside it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/common/base/integer_list.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/read_faults.h"

class TConstructionFolder;
class TBinderController;
class TCustomBinder;
class TInspectDataController;
class TInspectStateSubject;
class TTargetDrawingManager;
class TDunmereMgr;
class TCustomFoldersFactory;
class TDiskImageController;
class TLayerInfoController;
class TAttachementFilesInfo;
class TReadProgress;
class TPovBook;

class TInspectData {
public:
    // The read controller, the construction folder, the binder controller linked to it,
    // the state subject, the target drawings (which open the masters), the disk image,
    // the layer information (which clears the layer work folder) and the attached files.
    TInspectData();
    // The reverse, leaving the tree's documents to the construction folder; the read
    // controller deletes the work folder.
    ~TInspectData();
    TInspectData(const TInspectData&) = delete;
    TInspectData& operator=(const TInspectData&) = delete;

    // The root of the medium, with a trailing separator.
    void SetPath(const std::string& Path);
    // The medium read last (the media loop may have changed it).
    void GetFolderPath(std::string& Path) const;
    void GetViewerFolder(std::string& Folder) const;
    void SetReadLayers(bool Value);
    // Loads the edition's element and document properties, builds the empty folder tree
    // with the edition's folder factory, reads every medium, builds the binders and hooks
    // every document's state callback. Exceptions from the edition's files propagate.
    // The progress (may be null) shows the wait text and answers the folder dialog
    // while the call runs.
    void Read(TReadProgress* Progress = nullptr);
    // Reads the medium now at the medium path (one read before is skipped), rebuilds the
    // binders and announces every document with a state again.
    void ReRead(TReadProgress* Progress = nullptr);
    void MakeBinders();
    void HookDocuments(TCustomBinder* Binder);
    void DocumentStateChanged(TPovDocument* Document);
    // Puts a document whose state is not 0 at the front of StateDocuments, once; takes
    // one whose state is 0 out.
    void UpdateStateList(TPovDocument* Document);
    // The read controller's work folder, without trailing separator; empty before Read.
    const std::string& GetWorkFolder() const;
    // The faults the readers found, then, once every medium was read, each folder that
    // the construction information's basic items name ("...フォルダ名") and no medium
    // read holds.
    std::vector<TReadFault> GetReadFaults() const;

    std::unique_ptr<TConstructionFolder> ConstructionFolder;
    std::unique_ptr<TBinderController> BinderController;
    std::unique_ptr<TInspectDataController> Controller;
    std::unique_ptr<TInspectStateSubject> StateSubject;
    TPovDocumentList StateDocuments;
    std::unique_ptr<TTargetDrawingManager> TargetDrawings;
    std::unique_ptr<TDunmereMgr> PhotoChecker;
    TIntegerList PhotoMediaNumbers;
    std::unique_ptr<TCustomFoldersFactory> FoldersFactory;
    bool MergedMedia = false;
    std::unique_ptr<TDiskImageController> DiskImage;
    std::unique_ptr<TLayerInfoController> LayerInfo;
    bool ReadLayers = false;
    bool VerifyPhotos = false;
    bool OnlineDelivery = false;
    std::unique_ptr<TAttachementFilesInfo> AttachedFiles;
    // The progress of the Read or ReRead under way; null between them.
    TReadProgress* Progress = nullptr;
    // What the readers found wrong with the management files, in the order found.
    std::vector<TReadFault> ReadFaults;
};

// What the setup wizard chose for a reading.
struct TReadOptions {
    bool ReadLayers = false;      // the layer-name check was chosen
    bool VerifyPhotos = false;    // the photo tamper check was chosen
    bool OnlineDelivery = false;  // media number and count read as 1 of 1
};

// A new opened deliverable of the edition, read from the medium at MediaPath (with a
// trailing separator) as Read does; it is not the process's instance and owns its own
// work folder and layer files. Exceptions from the edition's files propagate. What stays
// the process's: the element properties (deliverables side by side share one edition's)
// and the photo checker library's one checker state, which answers for the deliverable
// whose photo folder was read last.
std::unique_ptr<TInspectData> ReadDeliverable(const TPovBook& Book, const std::string& MediaPath,
                                              const TReadOptions& Options = {},
                                              TReadProgress* Progress = nullptr);

// Frees the deliverable and clears the element-attribute cache, which answers for the
// edition it was read with, so that the one opened next starts from its own. Safe on an
// empty pointer.
void FreeInspectData(std::unique_ptr<TInspectData>& Data);
