/*
 * Finds the settings file, reads numbered print settings from it and shows messages. A folder
 * string shared by the whole process and guarded by a mutex decides which file OpenIniFile names,
 * so SetHostFolder has to come before the read it should affect. LibraryMode silences the dialog
 * routine and has no effect on the settings.
 */
#include "cad/wexformat/model/wex_settings.h"

#include <mutex>

#include "platform/files/files.h"
#include "platform/win/process/process.h"
#include "platform/win/profile/profile.h"
#include "platform/win/system/message_beep.h"

namespace tallis {

bool LibraryMode = false;

namespace {

constexpr const char* kIniFileName = "Tallis.ini";
constexpr const char* kPrintSection = "印刷設定";

// Function-local statics are built on first use, so the folder can be set even during another
// file's static initialisation.
std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& FolderSetting() {
    static std::string folder;
    return folder;
}

}  // namespace

int TIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int Default) const {
    // A string_view need not end in a zero, which the Windows call requires, hence the copies.
    const std::string section(Section), ident(Ident);
    return static_cast<int>(platform::win::profile::GetPrivateProfileIntA(section.c_str(), ident.c_str(),
                                                                          Default, fileName_.c_str()));
}

// The result is a copy made under the lock, so a later SetHostFolder cannot change the caller's
// string.
std::string HostFolder() {
    std::lock_guard lock(FolderMutex());
    if (!FolderSetting().empty()) return FolderSetting();
    return platform::win::process::ExecutableFolder();
}

void SetHostFolder(std::string Folder) {
    // An empty string stays empty, which makes HostFolder fall back to the program's folder; "cad"
    // becomes "cad/".
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    std::lock_guard lock(FolderMutex());
    FolderSetting() = std::move(Folder);
}

void GetIniFileName(std::string& Name) {
    Name = kIniFileName;
}

std::unique_ptr<TIniFile> OpenIniFile() {
    return std::make_unique<TIniFile>(HostFolder() + kIniFileName);
}

namespace {

// Each key's value, or its default when there is no file.
template <class T, std::size_t N>
void ReadRun(const TIniFile* ini, std::uint8_t n, const char* name, const std::array<int, N>& defaults,
             std::array<T, N>& out) {
    for (std::size_t i = 0; i < N; ++i) {
        // For "LineW", n 1 and i 3 the key is "LineW1_3"; to_string takes n as a number, so it
        // appears as digits.
        const std::string key = name + std::to_string(n) + "_" + std::to_string(i);
        // The low bits of what is read, as the record's fields take them.
        out[i] = static_cast<T>(ini ? ini->ReadInteger(kPrintSection, key, defaults[i]) : defaults[i]);
    }
}

}  // namespace

void ReadPrintSettings(std::uint8_t N, PrintSettings& s) {
    static constexpr std::array<int, 7> kLineWidths{1, 2, 3, 4, 5, 2, 2};
    static constexpr std::array<int, 2> kDot{8, 8}, kDash{20, 8}, kDash2{8, 12};
    static constexpr std::array<int, 3> kDashDot{15, 8, 8}, kDashDot2{25, 8, 10};
    const std::unique_ptr<TIniFile> file = OpenIniFile();
    // ini borrows from file, which has to outlive the reads below; null sends every setting to its
    // default.
    const TIniFile* ini = platform::files::FileExists(file->FileName()) ? file.get() : nullptr;
    // The key spellings are looked up as they stand, so altering one would turn stored values into
    // defaults.
    ReadRun(ini, N, "LineW", kLineWidths, s.LineWidths);
    s.RandomSize = static_cast<std::uint8_t>(
        ini ? ini->ReadInteger(kPrintSection, "RandamSize" + std::to_string(N), 3) : 3);
    ReadRun(ini, N, "DotPich", kDot, s.DotPitch);
    ReadRun(ini, N, "DashPich", kDash, s.DashPitch);
    ReadRun(ini, N, "DashPich2", kDash2, s.DashPitch2);
    ReadRun(ini, N, "DashDotPich", kDashDot, s.DashDotPitch);
    ReadRun(ini, N, "DashDotPich2", kDashDot2, s.DashDotPitch2);
    ReadRun(ini, N, "DashDotDotPich", kDashDot, s.DashDotDotPitch);
    ReadRun(ini, N, "DashDotDotPich2", kDashDot2, s.DashDotDotPitch2);
}

int ShowLibMessageDlg(const std::string& Message, int DialogType, unsigned Buttons) {
    if (LibraryMode) return 0;
    platform::win::MessageBeep(platform::win::MB_OK_SOUND);
    platform::ui::Message m;
    m.text = Message;
    // The range is tested before the cast, so a type such as 7 gives Custom and not an enumerator
    // that does not exist.
    m.type = DialogType >= 0 && DialogType <= 4 ? static_cast<platform::ui::MessageType>(DialogType)
                                                : platform::ui::MessageType::Custom;
    m.buttons = Buttons;
    return platform::ui::ShowMessage(m);
}

}  // namespace tallis
