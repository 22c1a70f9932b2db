// TInspectDataController: reads the media of a deliverable into the model. It makes a
// work folder in the private temporary folder, copies the first medium's index XML (and
// a binder file left by another program) into it, then reads one medium after the
// other: a further medium must carry the same index XML; its number and the number of
// media come from the index; its folder tree is read into the construction folder, added
// to the disk image and, when asked, its drawings' layer names are saved. Missing media
// are asked for by number. A medium is only read, never written.
//
// User-interface thread only; the prompts go through the message sink, which tests
// answer, and the wait window and the folder dialog through the reading's progress, so a
// whole read runs headless (without a progress the prompt's folder choice brings the
// prompt back).
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/temporaries.h"
#include "platform/vcl/rtl/strings.h"

class TConstructionFolder;
class TReadProgress;

// The wait window's text while a medium is read.
inline constexpr char kReadingWaitText[] = "データ読み込み中...";

class TInspectDataController {
public:
    TInspectDataController() = default;
    // Deletes the work folder with its contents and its placeholder file, and a binder
    // file left in the hand-over folder. Nothing when no work folder was made.
    ~TInspectDataController();
    TInspectDataController(const TInspectDataController&) = delete;
    TInspectDataController& operator=(const TInspectDataController&) = delete;

    // False when the user cancelled the very first medium-not-ready message (no work
    // folder is made); else true once the media loop ran.
    bool Read();
    // Reads the medium at MediaPath; false only when its index has no "基礎情報".
    bool ReadMedia();
    // True when at least one medium was read and every number from 1 to MediaCount was.
    bool IsReadComplete() const;
    // Asks for medium N; false when the user gave up reading further media.
    bool AskNextMedia(std::int32_t N);
    // The smallest number from 1 to MediaCount not read yet; -1 when none.
    std::int32_t NextUnreadMediaNumber() const;
    // Accept is true exactly when the folder holds the index file.
    void ValidateMediaFolder(const std::string& Folder, bool& Accept) const;
    void SetReadLayers(bool Value) { ReadLayers = Value; }
    // "FENView.EXE" or "FENXMLViewer.EXE" when the medium holds it; empty otherwise.
    std::string FindViewerProgram() const;
    void PrepareViewer();
    // The name of the index file ("INDEX_C.XML"), from the construction folder's
    // document property; empty without one.
    std::string IndexFileName() const;

    std::string MediaPath;
    TConstructionFolder* ConstructionFolder = nullptr;
    vcl::TStringList ReadMediaNumbers;
    std::int32_t MediaCount = 0;
    std::string WorkFolder;
    std::string ViewerFolder;
    bool ReadLayers = false;
    bool OnlineDelivery = false;
    // The progress of the reading under way; may be null.
    TReadProgress* Progress = nullptr;

private:
    void MakeWorkFolder();

    // A signal that ends the program takes the work folder and its placeholder along.
    platform::files::WatchedTemporary WorkFolderWatch;
    platform::files::WatchedTemporary PlaceholderWatch;
};

// The folder in the temporary folder where other programs of the system hand over
// files ("_CORLATTP"), with trailing separator.
std::string GetHandOverFolder();
