/*
 * Works out the two root folders once, creates the subfolders the photo data needs and keeps the
 * results in function-local statics. The work root falls back on the data root, so asking for it
 * may set up both. Later calls return the stored text without looking at the project data or the
 * disk until ForgetPhotoRoots clears it.
 */
#include "desktop/photocheck/photo_folders.h"

#include <optional>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/project/koj_data.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"

namespace {

std::optional<std::string>& DataRoot() {
    static std::optional<std::string> root;
    return root;
}

std::optional<std::string>& WorkRoot() {
    static std::optional<std::string> root;
    return root;
}

}  // namespace

std::string PhotoDataRoot() {
    std::optional<std::string>& root = DataRoot();
    if (!root) {
        std::string folder = GetKojData().DataDir;
        if (folder.empty()) folder = platform::files::UserDataFolder();
        folder =
            platform::files::IncludeTrailingSeparator(platform::files::NormalizeSeparators(folder));
        ForceDirectoriesEx(folder + "Fen2/DBs/");
        const std::string database = folder + "Fen2/DBs/FenDb2.tin";
        const std::string shipped = folder + "Fen2/DBx/FenDb2.tin";
        // Copies only while no database exists, so the data already in one survives the next
        // set-up.
        if (!FileExistsEx(database) && FileExistsEx(shipped))
            platform::files::CopyFile(shipped, database, true);
        ForceDirectoriesEx(folder + "Fen2/TMP/");
        // Stored last: an exception before this point leaves the root unset, and the next call
        // goes through the set-up again.
        root = folder;
    }
    return *root;
}

std::string PhotoWorkRoot() {
    std::optional<std::string>& root = WorkRoot();
    if (!root) {
        std::string folder = GetKojData().ProjectFolder;
        folder = folder.empty() ? PhotoDataRoot()
                                : platform::files::IncludeTrailingSeparator(
                                      platform::files::NormalizeSeparators(folder));
        // The empty entry makes the root itself.
        for (const char* sub : {"", "Fen2/", "Fen2/PIC/", "Fen2/DRA/", "Fen2/DBTmp/"})
            ForceDirectoriesEx(folder + sub);
        root = folder;
    }
    return *root;
}

std::string EntInfoFilePath() {
    return PhotoDataRoot() + "Fen2/Ent/EntInfo.tin";
}

void ForgetPhotoRoots() {
    DataRoot().reset();
    WorkRoot().reset();
}
