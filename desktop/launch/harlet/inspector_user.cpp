#include "desktop/launch/harlet/inspector_user.h"

#include <cstring>

#include "desktop/common/files/file_list.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"

TInspectorUser::TInspectorUser(const std::string& LauncherFolder, UNGastrell_DLL::TGastrellBinding& Binding)
    : FreeSpace(GetDiskFreeSize), binding_(Binding) {
    std::strncpy(params_.Name, "[VETTORE]", sizeof params_.Name - 1);
    bound_ = binding_.LoadGastrell(LauncherFolder) >= 0;
}

void TInspectorUser::SetPackFile(const std::string& FileName) {
    packFile_ = FileName;
    params_.SourceFile = packFile_.c_str();
}

void TInspectorUser::SetOutputFolder(const std::string& Folder) {
    outputFolder_ = Folder;
    params_.Folder = outputFolder_.c_str();
}

std::uint32_t TInspectorUser::GetNeededSize() {
    std::int32_t size = 0;
    binding_.GetExtractFilesSize(&params_, &size);
    return static_cast<std::uint32_t>(size);
}

bool TInspectorUser::HasEnoughSpace(const std::string& Folder, std::uint32_t Needed) {
    return FreeSpace(Folder) > static_cast<std::int64_t>(Needed);
}

std::int32_t TInspectorUser::Extract() {
    const std::int32_t result = binding_.ExtractFiles(&params_, Callback, 0);
    if (result == kPackOk) MoveRuntimeFiles();
    return result;
}

void TInspectorUser::MoveRuntimeFiles() {
    for (const char* folder : {"Vettore/LAUNCHER/", "Vettore/BIN/IMAGEKIT/", "Vettore/BIN/VC_Runtime/"}) {
        const std::string source = outputFolder_ + folder;
        TFileList files;
        files.Search(source + "*.*", platform::files::kAttrAnyFile & ~platform::files::kAttrFolder);
        for (int i = 0; i < files.GetCount(); ++i) {
            CopyFileOverwrite(files.GetFullName(i), outputFolder_ + files.GetName(i));
            ForceDeleteFile(files.GetFullName(i));
        }
        DeleteFolderTree(source);
    }
}
