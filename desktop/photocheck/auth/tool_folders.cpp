/*
 * Keeps three folder settings, each in its own process-wide string, and answers with the folder of
 * the running module while a setting is empty. Setting an empty text therefore brings the default
 * back.
 */
#include "desktop/photocheck/auth/tool_folders.h"

#include "platform/win/dynlib/dynlib.h"

namespace {

std::string toolFolder;
std::string converterFolder;
std::string videoToolFolder;

// The folder of the module that holds this code, with its separator.
std::string ModuleFolder() {
    std::string path =
        platform::win::dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&ModuleFolder));
    // The slash stays in the result: "/opt/app/checker.so" gives "/opt/app/". A path without a
    // slash gives an empty text.
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string GetToolFolder() {
    return toolFolder.empty() ? ModuleFolder() : toolFolder;
}
void SetToolFolder(const std::string& Folder) {
    toolFolder = Folder;
}

std::string GetConverterFolder() {
    return converterFolder.empty() ? ModuleFolder() : converterFolder;
}
void SetConverterFolder(const std::string& Folder) {
    converterFolder = Folder;
}

std::string GetVideoToolFolder() {
    return videoToolFolder.empty() ? ModuleFolder() : videoToolFolder;
}
void SetVideoToolFolder(const std::string& Folder) {
    videoToolFolder = Folder;
}
