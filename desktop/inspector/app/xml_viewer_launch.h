// The photo XML viewer: an outside program of the product family that browses the
// photos of a deliverable. The launcher finds the program, checks its version against
// the edition, decides which viewer commands are shown and enabled, starts it for the
// photo folder or the digest photo folder, refuses a second viewer for another folder
// and asks the viewer it started to close.
//
// A viewer is recognised by its top-level window on the display, whose title begins with
// one of the viewer's two titles, whoever started it; without a display, by the process
// this launcher started.
#pragma once

#include <string>

#include "platform/qt/other_windows.h"
#include "platform/win/process/process.h"

class TAnyFolder;
class TInspectData;
class TPovBook;

// Settings of the implementation: the program files, the viewer's own settings key
// under "Software\Corlatt" ("InsFolder", "LastInsFolder") and the section below the
// inspection program's key that receives the start folder ("Directory").
inline constexpr char kViewerProgram[] = "FendelXMLViewer";
inline constexpr char kViewerFallbackProgram[] = "KomorebiXMLViewer";
inline constexpr char kViewerRegistryKey[] = "FendelXMLViewer";
inline constexpr char kViewerStartSection[] = "XMLViewer";
inline constexpr char kViewerTitle[] = "フェンデル XML ビューア";
inline constexpr char kViewerFallbackTitle[] = "コモレビ XML ビューア";

struct TPhotoViewerCommands {
    bool ButtonVisible = false;  // 写真閲覧 (and its menu item)
    bool ButtonEnabled = false;
    bool DropDownVisible = false;  // the second 写真閲覧 with the two items
    bool PhotoItemEnabled = false;
    bool DigestItemEnabled = false;
};

bool IsDigestEdition(const TPovBook& Book);

class TPhotoViewerLauncher {
public:
    // The viewer of the deliverable's photos; the deliverable outlives the launcher, or
    // is replaced through SetDeliverable before it goes.
    explicit TPhotoViewerLauncher(const TInspectData& Deliverable);
    void SetDeliverable(const TInspectData& Deliverable);

    // The program: the copy in the base folder (the deliverable's viewer folder, else
    // the deliverable folder), else the newest copy on a fixed drive among the base
    // folder, "LastInsFolder", the program's own folder and "InsFolder"; empty when none.
    std::string FindViewer() const;
    // "ProductVersion" against what the edition needs.
    bool ViewerVersionSupported(const std::string& Path) const;
    TPhotoViewerCommands UpdateCommands() const;
    // The digest binder of a digest edition, and its folder ("" for none).
    TAnyFolder* DigestBinder() const;
    std::string DigestFolder() const;
    // "工事写真(ダイジェスト版)(ORG700)" for a folder, the photo folder's title and name
    // for "" (the photo folder).
    std::string TargetName(const std::string& Folder) const;
    // True when no viewer runs (no viewer window, and none started here still runs);
    // else tells which folder it shows when that is another one. Remembers the viewer
    // window it found.
    bool ViewerFree(const std::string& Folder);
    // False with the message when PHOTO.XML is missing.
    bool CheckPhotoXml(const std::string& Folder) const;
    void StartViewer(const std::string& Folder);
    // The viewer window found last becomes the active window when it is shown; else its
    // owner is restored. Nothing happens without one, or where the display refuses.
    void BringViewerToFront();
    // When a viewer was started here: the viewer window is found again and asked to close
    // through the window manager, as its close box would; without one, the program
    // started here is asked to end.
    void CloseViewer();
    // The command: the digest folder for the digest item, else the photo folder.
    void Click(bool DigestItem);

    platform::win::process::Process Viewer;
    std::string LastFolder;
    platform::qt::OtherWindow ViewerWindow = 0;

private:
    const TPovBook& Edition() const;

    const TInspectData* deliverable_;
};
