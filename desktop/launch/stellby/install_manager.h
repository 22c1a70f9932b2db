// Stellby, the media auto-start: on a delivery medium it starts the installed inspection
// program with the medium's folder when that program is new enough, and otherwise opens
// the installer that lies on the medium. On both roads the medium's binder file is first
// placed in the work base below the private temporary folder.
#pragma once

#include <string>

#include "platform/vcl/forms.h"

inline constexpr char kInstallerName[] = "CARVEL.EXE";
inline constexpr char kMinimumVersion[] = "5.50.00.00";
// What the installer is handed: a blank, then "bm="4"" and an empty quoted text.
inline constexpr char kInstallerParameters[] = " \"bm=\"4\"\"";
static_assert(sizeof kInstallerParameters - 1 == 9);

// The text before the first "." as an integer (0 when it is no whole number), the rest
// after the "." kept in Version; without a "." the whole text is taken and nothing kept.
int TakeVersionPart(std::string& Version);
// -1, 0 or 1 as A is older, the same or newer than B, pair of parts by pair from the left
// until a pair differs or one text has no parts left (so 5.50 equals 5.50.00.00).
int CompareVersions(std::string A, std::string B);

// The borderless window shown while the installer is being opened.
class TfrmStartupWindow : public platform::vcl::TForm {
public:
    explicit TfrmStartupWindow(QWidget* Owner);
};

class TInstallManager {
public:
    // MediumFolder: the auto-start's own folder, ending with a separator.
    explicit TInstallManager(std::string MediumFolder);

    void RunAutoStart(const std::string& Installer);

    // "LastInsFolder" of the inspection program + "Vettore.exe"; empty without one.
    std::string GetInstalledProgramPath() const;
    // The installed program exists and its display version is at least 5.50.00.00.
    bool IsInstalledVersionSufficient() const;
    bool ConfirmStartInspector() const;
    bool ConfirmInstall() const;
    // Copies the medium's XML viewer over the installed one when that is older or missing.
    void UpdateViewer() const;
    // Replaces the work base's "BINDER.XML" by the medium's (the old one goes in any case).
    void CopyMediaBinder() const;
    // The medium's folder as "MediaPath" of "Software\Corlatt\Vettore\Install".
    void WriteMediaPath() const;
    // Opens the file as the shell's "open" does, with the installer's parameter text: a
    // program is started with it, any other file goes to the desktop's opener. True when
    // the request was taken.
    bool OpenInstaller(const std::string& File, bool Wait, bool Minimize, QWidget* Owner) const;

private:
    std::string medium_;
};
