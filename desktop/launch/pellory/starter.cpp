/*
 * Runs the inspection program to its end, then deletes the entries of the starter's own folder if
 * IsUnpackFolder accepts it; the order matters, as the program runs out of that folder.
 */
#include "desktop/launch/pellory/starter.h"

#include "desktop/common/files/file_list.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/launch/common/work_folders.h"
#include "platform/files/files.h"
#include "platform/files/path.h"

void RunInspectorAndWait(const std::string& OwnFolder, const std::string& Argument) {
    RunProgram({OwnFolder + "Vettore.exe", Argument}, true, false);
}

void ClearOwnFolder(const std::string& OwnFolder) {
    // Wherever else a starter is run, its folder is somebody's own: it stays untouched.
    if (!IsUnpackFolder(OwnFolder)) return;
    const std::string folder = platform::files::IncludeTrailingSeparator(OwnFolder);
    TFileList entries;
    entries.Search(folder + "*.*", platform::files::kAttrAnyFile);
    for (int i = 0; i < entries.GetCount(); ++i) {
        const std::string name = entries.GetName(i);
        // Deleting through ".." would reach the parent folder, outside what IsUnpackFolder has
        // accepted.
        if (name == "." || name == "..") continue;
        DeleteTreeNoFollow(folder + name);
    }
}

void StarterMain(const std::string& OwnFolder, const std::string& Argument) {
    RunInspectorAndWait(OwnFolder, Argument);
    ProcessMessages();
    ClearOwnFolder(OwnFolder);
}
