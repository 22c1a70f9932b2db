// The five exports of the inspector export library. No exception leaves them: a failure
// with a message for the user is shown through the message sink.
#include "desktop/launch/export/inspector_maker.h"
#include "desktop/launch/export/povwin_id_converter.h"
#include "desktop/launch/export/quillon_exports.h"
#include "platform/files/path.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/win/dynlib/dynlib.h"

#define QUILLON_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The host's version, one per process as the host loads the library once.
std::int32_t hostVersion = 290;

// The folder of this library: R + "Vettore/BIN/".
std::string LibraryFolder() {
    return vcl::ExtractFilePath(platform::win::dynlib::ModulePathOfAddress(&hostVersion));
}

void ShowError(const std::string& Text) {
    platform::ui::Message message;
    message.text = Text;
    message.type = platform::ui::MessageType::Error;
    message.buttons = platform::ui::kOk;
    platform::ui::ShowMessage(message);
}

std::int32_t ToVettoreID(std::int32_t HostID) {
    return PovWinIDToVettoreID(HostID, hostVersion, LibraryFolder());
}

}  // namespace

QUILLON_EXPORT std::uint8_t ExistsStanderdID(std::int32_t HostID) noexcept {
    try {
        return ToVettoreID(HostID) >= 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

QUILLON_EXPORT void SetAplHandle(void*) noexcept {}

QUILLON_EXPORT std::int32_t ExportInspector(const char* OutputFile, std::int32_t HostID,
                                            PackProgressCallback Callback) noexcept {
    try {
        TInspectorMaker maker(LibraryFolder());
        maker.SetStandard(ToVettoreID(HostID));
        const std::string output = OutputFile ? OutputFile : "";
        maker.OutputFolder = platform::files::ExcludeTrailingSeparator(vcl::ExtractFilePath(output));
        maker.PackName = vcl::ExtractFileName(output);
        maker.Callback = Callback;
        return maker.Make();
    } catch (const vcl::Exception& error) {
        ShowError(error.Message);
    } catch (...) {
    }
    return -1;
}

QUILLON_EXPORT std::int32_t PovWinIDToVettoreID(std::int32_t HostID) noexcept {
    try {
        return ToVettoreID(HostID);
    } catch (...) {
        return -1;
    }
}

QUILLON_EXPORT void SetPovVersion(std::int32_t Version) noexcept {
    hostVersion = Version;
}
