/*
 * Builds the nested work folder paths from the temporary folder, recognises the unpack folder by
 * its real place and deletes trees without following links. Paths come in as program text and are
 * turned into UTF-8 before the system sees them.
 */
#include "desktop/launch/common/work_folders.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "desktop/common/files/file_tools.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

// The real place of a folder (symbolic links resolved), empty when it does not exist.
std::string RealFolder(const std::string& Folder) {
    const std::string native = platform::text::ToUtf8(platform::files::ExcludeTrailingSeparator(Folder));
    char resolved[PATH_MAX];
    if (!realpath(native.c_str(), resolved)) return {};
    std::error_code error;
    return fs::is_directory(resolved, error) ? std::string(resolved) : std::string();
}

bool DeleteNative(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // An entry that is already gone counts as deleted; any other failure to read its status does
    // not.
    if (error) return status.type() == fs::file_type::not_found;
    // The status is that of a link itself, so a link to a folder skips this branch and is removed
    // below as a link.
    if (status.type() == fs::file_type::directory) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
        // The children's results are not needed: one that stays keeps this folder from being
        // removed, which the last test reports.
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            DeleteNative(it->path());
    }
    fs::remove(path, error);
    return !fs::exists(fs::symlink_status(path, error));
}

}  // namespace

std::string TemporaryBase() {
    return GetTempDir() + "_Corlattp/";
}

std::string WorkFolder() {
    return TemporaryBase() + "VETTORE/";
}

std::string UnpackFolder() {
    return WorkFolder() + "Execute/";
}

bool IsUnpackFolder(const std::string& Folder) {
    const std::string wanted = RealFolder(UnpackFolder());
    // Two missing folders both resolve to an empty text and would compare equal without the first
    // test.
    return !wanted.empty() && RealFolder(Folder) == wanted;
}

bool DeleteTreeNoFollow(const std::string& Path) {
    const std::string native = platform::text::ToUtf8(platform::files::ExcludeTrailingSeparator(Path));
    return !native.empty() && DeleteNative(fs::path(native));
}
