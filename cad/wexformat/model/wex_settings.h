// The library's settings file and its print settings, and the one routine through which
// the library shows a message box, silent while the library serves the exported
// conversions.
//
// The settings file "Tallis.ini" lies in the host program's folder; the existence test
// and every read use that one folder.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/message_sink.h"

namespace tallis {

// An INI file read with Windows' rules (platform/win/profile), by its full path.
class TIniFile {
public:
    explicit TIniFile(std::string FileName) : fileName_(std::move(FileName)) {}
    const std::string& FileName() const { return fileName_; }
    // The leading integer of the value; Default when the section or the name is missing.
    int ReadInteger(std::string_view Section, std::string_view Ident, int Default) const;

private:
    std::string fileName_;
};

// The host program's folder with a trailing "/": the running program's folder unless a
// folder was set (tests and hosts that keep their settings elsewhere). Process-wide.
std::string HostFolder();
void SetHostFolder(std::string Folder);

void GetIniFileName(std::string& Name);
// A new INI-file object on "Tallis.ini" in the host folder.
std::unique_ptr<TIniFile> OpenIniFile();

struct PrintSettings {
    std::array<std::uint8_t, 7> LineWidths{};  // printed widths of line widths 0 .. 6
    std::uint8_t RandomSize = 0;
    std::array<std::int16_t, 2> DotPitch{};
    std::array<std::int16_t, 2> DashPitch{};
    std::array<std::int16_t, 2> DashPitch2{};
    std::array<std::int16_t, 3> DashDotPitch{};
    std::array<std::int16_t, 3> DashDotPitch2{};
    std::array<std::int16_t, 3> DashDotDotPitch{};
    std::array<std::int16_t, 3> DashDotDotPitch2{};
};

// Fills the record from the section "印刷設定" of the settings file, keys such as
// "LineW1_0" for N = 1, each missing key (or a missing file) giving its default.
void ReadPrintSettings(std::uint8_t N, PrintSettings& Settings);

// True once a library session is open; nothing sets it back.
extern bool LibraryMode;

// DialogType 0 warning, 1 error, 2 information, 3 confirmation, 4 no icon; Buttons the
// sink's button set. In library mode nothing is shown, no beep sounds and the answer is
// 0, which matches no button; otherwise a beep and the modal dialog, answering the
// button's modal result.
int ShowLibMessageDlg(const std::string& Message, int DialogType, unsigned Buttons);

}  // namespace tallis
