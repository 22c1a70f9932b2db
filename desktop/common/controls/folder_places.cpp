/*
 * Turns a mount table into folder places for display, sorted into local volumes and network
 * places. MountedPlaces sends each entry down one of three paths: a GVfs mount is opened up into
 * its subfolders, a known network file system is named after its server and share, and a block
 * device is kept unless it sits in a system folder. The helpers work on UTF-8 text, and names and
 * folders are converted to code page 932 as they are stored. SystemMountTable supplies the running
 * system's table in text form.
 */
#include "desktop/common/controls/folder_places.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "desktop/common/files/file_tools.h"
#include "platform/files/drives.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

// True for the folder itself and for paths below it. The check for a following slash keeps
// "/usrdata" from counting as inside "/usr".
bool Within(std::string_view path, std::string_view folder) {
    return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool SystemFolder(std::string_view mountPoint) {
    // Needs its own test, since Within with "/" would match only the root or a path starting with
    // two slashes.
    if (mountPoint == "/") return true;
    // Must come before the loop: "/run/media/u/STICK" is a removable volume, yet it also lies
    // within "/run".
    if (Within(mountPoint, "/run/media")) return false;
    for (std::string_view folder : {"/boot", "/efi", "/proc", "/sys", "/dev", "/run", "/snap", "/usr", "/var"})
        if (Within(mountPoint, folder)) return true;
    return false;
}

// "/mnt/data/" gives "data", while "/" gives an empty string, which RemoteText takes as the top
// folder.
std::string LastName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "share (server)" as the network place of a remote folder is named, the server alone
// for its top folder.
std::string RemoteText(const std::string& server, std::string_view remotePath) {
    const std::string share = LastName(remotePath);
    return share.empty() || share == "/" ? server : share + " (" + server + ")";
}

// The name of a mount's remote side, from its device: "server:/export" (NFS),
// "//server/share" (CIFS), "user@host:path" (SSHFS).
std::string NetworkText(const platform::files::MountEntry& mount) {
    const std::string& device = mount.device;
    if (device.rfind("//", 0) == 0) {
        const std::string rest = device.substr(2);
        const std::size_t slash = rest.find('/');
        // "//nas/data" becomes "data (nas)"; without a second slash the whole rest is the server.
        return RemoteText(rest.substr(0, slash), slash == std::string::npos ? "" : rest.substr(slash + 1));
    }
    const std::size_t colon = device.find(':');
    if (colon == std::string::npos) return LastName(mount.mountPoint);
    std::string host = device.substr(0, colon);
    // Drops the user name: "u@box:/srv/www" ends as "www (box)".
    if (const std::size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    return RemoteText(host, std::string_view(device).substr(colon + 1));
}

// Types are compared whole, so a FUSE variant has to be listed under its full name.
bool NetworkType(const std::string& type) {
    for (const char* network : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs"})
        if (type == network) return true;
    return false;
}

// A GVfs place's folder name: the scheme and its keys ("smb-share:server=nas,share=data").
std::string GvfsText(const std::string& name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) return name;
    std::string server, share;
    std::stringstream keys(name.substr(colon + 1));
    for (std::string pair; std::getline(keys, pair, ',');) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
        if (key == "server" || key == "host") server = value;
        if (key == "share") share = value;
    }
    // Without a server or host key the raw folder name is shown; "sftp:host=box" gives just "box".
    if (server.empty()) return name;
    return share.empty() ? server : share + " (" + server + ")";
}

// A folder that can't be opened gives an empty list, and an error midway ends the walk with the
// names found so far. Sorting makes the order independent of the file system.
std::vector<std::string> SubFolderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Has its own error code, so one unreadable entry is skipped without ending the loop.
        std::error_code typeError;
        if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TMountedPlaces MountedPlaces(std::string_view Table) {
    namespace text = platform::text;
    TMountedPlaces places;
    std::set<std::string> seen;
    auto add = [&](std::vector<TFolderPlace>& to, const std::string& utf8Text, const std::string& utf8Folder) {
        const std::string folder = text::Utf8ToCp932(utf8Folder);
        // The set is shared by both lists, so a folder mounted twice appears once, under the entry
        // that came first. Folders that don't exist are dropped.
        if (!seen.insert(folder).second || !DirectoryExistsEx(folder)) return;
        to.push_back({text::Utf8ToCp932(utf8Text), folder});
    };
    for (const platform::files::MountEntry& mount : platform::files::ParseMountTable(Table)) {
        if (mount.mountPoint.empty() || mount.mountPoint[0] != '/') continue;
        if (mount.type == "fuse.gvfsd-fuse") {
            places.ShortcutFolders.push_back(text::Utf8ToCp932(mount.mountPoint));
            // The walk uses the UTF-8 mount point; conversion waits until add.
            for (const std::string& name : SubFolderNames(mount.mountPoint))
                add(places.Network, GvfsText(name), mount.mountPoint + "/" + name);
        } else if (NetworkType(mount.type)) {
            // Requiring a "/dev/" device leaves out virtual file systems such as tmpfs, and loop
            // devices are excluded wherever they are mounted.
            add(places.Network, NetworkText(mount), mount.mountPoint);
        } else if (mount.device.rfind("/dev/", 0) == 0 && mount.device.rfind("/dev/loop", 0) != 0 &&
                   !SystemFolder(mount.mountPoint)) {
            add(places.Volumes, LastName(mount.mountPoint), mount.mountPoint);
        }
    }
    return places;
}

// Copies the stream to its end because files under /proc report no useful size in advance. If the
// file can't be opened, the result is an empty string.
std::string SystemMountTable() {
    std::ifstream in("/proc/self/mounts", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
