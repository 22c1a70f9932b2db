/*
 * Answers whether a folder exists and creates temporary files, running its chosen folder through
 * the same existence test before falling back to the cache folder.
 */
#include "cad/dxfdwg/temp_names.h"

#include <cctype>
#include <cstring>
#include <string>

#include "cad/dxfdwg/dxf_text.h"
#include "platform/files/drives.h"
#include "platform/files/files.h"
#include "platform/files/user_folders.h"

extern "C" {

std::int32_t qoadIsDirectryExist(const char* path) {
    if (path == nullptr || path[0] == 0) return 0;
    // For "Q:\" without a drive Q this returns 0 before the general folder check is asked.
    if (path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) &&
        platform::files::DriveLetterFolder(path[0]).empty())
        return 0;
    return platform::files::FolderExists(path) ? 1 : 0;
}

std::int32_t qoadGetTempFileName(char* buffer) {
    if (buffer == nullptr) return 0;
    buffer[0] = 0;
    std::string folder = platform::files::PrivateTempFolder();
    if (folder.empty() || !qoadIsDirectryExist(folder.c_str())) {
        folder = platform::files::UserCacheFolder();
        platform::files::CreateFolders(folder);
    }
    const std::string name = platform::files::CreateTempFileName(folder, "QoA");
    // A 259-character name plus its terminator just fills the 260-byte buffer; a longer one is
    // deleted, leaving the buffer empty.
    if (name.empty() || name.size() >= 260) {
        if (!name.empty()) platform::files::DeleteFile(name);
        return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return qoadIsFileExist(buffer);
}

}  // extern "C"
