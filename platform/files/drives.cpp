/*
 * Finds the mount that holds a path by taking the real path of its nearest existing part and
 * matching it against /proc/mounts, then follows that mount's device into /sys to tell its kind.
 * The drive letter functions build on this: one walks the same table and asks for the kind of each
 * mount point, the other puts the folder found in place of the letter. Free space goes straight to
 * statvfs instead. The mount table is read again on each use, so answers follow media that come
 * and go. Mount points are UTF-8 while they are compared and become CP932 when handed out.
 */
#include "platform/files/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

namespace platform::files {

namespace {

// Reads to the end of the stream instead of asking for a size, since files in /proc report a size
// of 0. A file that can't be opened gives an empty string, which the callers take as "no such
// property".
std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string FirstWord(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    // Without white space after the word the search gives npos, and substr cuts the too large
    // count at the end of the text.
    return text.substr(start, text.find_first_of(" \t\r\n", start) - start);
}

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The real path of the nearest part of the path that exists: the drive questions are
// about the mount that holds the path, even before the file is made.
std::string ExistingRealPath(std::string_view path) {
    if (path.empty()) return {};
    std::string native = NativePath(ToAbsolutePath(path));
    if (native.empty()) return {};
    // realpath fails on a missing path, so one component is dropped per round until something
    // exists: "/media/usb/new/a.txt", "/media/usb/new", "/media/usb". The cut keeps the slash of a
    // top-level name, so "/x" becomes "/" and not an empty path.
    while (true) {
        std::string real = RealPath(native);
        if (!real.empty()) return real;
        const size_t slash = native.rfind('/');
        if (slash == std::string::npos || native == "/") return {};
        native.resize(slash == 0 ? 1 : slash);
    }
}

// The mount table decodes space, tab, newline and backslash as "\ooo".
std::string DecodeMountField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte ("\377" is 255). "\040" gives 0
        // * 64 + 4 * 8 + 0 = 32, a space; a backslash that starts no full escape is copied as it
        // is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// A common prefix is not enough: "/media/usb" must not hold "/media/usb2/x", so the path has to
// end there or go on with "/". The root is answered first because its own slash already is that
// separator.
bool HoldsPath(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/") return true;
    return path.substr(0, mountPoint.size()) == mountPoint &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The /sys folder of the block device behind a mount: through the device number of the
// path where the file system has a real device, else through the mount's device name.
std::string SysDeviceFolder(const std::string& realPath, const MountEntry& mount) {
    struct stat st;
    // Major number 0 marks a file system without a block device of its own, such as tmpfs, and has
    // no entry to look up here.
    if (stat(realPath.c_str(), &st) == 0 && major(st.st_dev) != 0) {
        const std::string byNumber = RealPath("/sys/dev/block/" + std::to_string(major(st.st_dev)) +
                                              ":" + std::to_string(minor(st.st_dev)));
        if (!byNumber.empty()) return byNumber;
    }
    if (mount.device.rfind("/dev/", 0) == 0) {
        // Resolving links first turns an alias such as a /dev/mapper name into the kernel's device
        // name, which is what /sys/class/block lists.
        const std::string device = RealPath(mount.device);
        const size_t slash = device.rfind('/');
        if (slash != std::string::npos)
            return RealPath("/sys/class/block/" + device.substr(slash + 1));
    }
    return {};
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view table) {
    std::vector<MountEntry> mounts;
    while (!table.empty()) {
        const size_t newline = table.find('\n');
        std::string_view line = table.substr(0, newline);
        table = newline == std::string_view::npos ? std::string_view{} : table.substr(newline + 1);
        // The fields are views into the table; the entry pushed below copies them, so it doesn't
        // depend on the table's lifetime.
        std::string_view fields[3];
        int count = 0;
        while (count < 3) {
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string_view::npos) break;
            line.remove_prefix(start);
            const size_t end = line.find_first_of(" \t");
            fields[count++] = line.substr(0, end);
            line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
        }
        if (count < 3) continue;
        mounts.push_back(MountEntry{DecodeMountField(fields[0]), DecodeMountField(fields[1]),
                                    std::string(fields[2])});
    }
    return mounts;
}

// The result points into `mounts` or to the static entry, never to null, so the vector must
// outlive its use.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, std::string_view absolutePath) {
    static const MountEntry unlistedRoot{"", "/", ""};
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (!HoldsPath(mount.mountPoint, absolutePath)) continue;
        // With ">=" a later entry replaces an earlier one of the same length, which is how the
        // last mount on a folder wins.
        if (!best || mount.mountPoint.size() >= best->mountPoint.size()) best = &mount;
    }
    return best ? best : &unlistedRoot;
}

DriveKind ClassifyBlockDevice(std::string_view sysDeviceFolder) {
    std::string disk(sysDeviceFolder);
    while (disk.size() > 1 && disk.back() == '/') disk.pop_back();
    struct stat st;
    // A partition's own folder has a "partition" file; its disk is the folder above.
    if (stat((disk + "/partition").c_str(), &st) == 0) disk.resize(disk.rfind('/'));
    const std::string name = disk.substr(disk.rfind('/') + 1);
    // SCSI peripheral type 5 is a CD/DVD drive.
    if (name.rfind("sr", 0) == 0 || FirstWord(ReadSmallFile(disk + "/device/type")) == "5") {
        return DriveKind::CdRom;
    }
    // Asked after the optical test, because an optical drive can report itself removable too.
    if (FirstWord(ReadSmallFile(disk + "/removable")) == "1") return DriveKind::Removable;
    return DriveKind::Fixed;
}

DriveKind GetDriveKind(std::string_view path) {
    const std::string real = ExistingRealPath(path);
    if (real.empty()) return DriveKind::NoRootDir;
    const std::vector<MountEntry> mounts = ParseMountTable(ReadSmallFile("/proc/mounts"));
    const MountEntry* mount = FindMount(mounts, real);
    // The file system type decides before the device does, so a mounted disc image counts as a
    // CD-ROM whatever device backs it.
    if (mount->type == "iso9660" || mount->type == "udf") return DriveKind::CdRom;
    const std::string device = SysDeviceFolder(real, *mount);
    return device.empty() ? DriveKind::Fixed : ClassifyBlockDevice(device);
}

std::string MountRoot(std::string_view path) {
    const std::string real = ExistingRealPath(path);
    if (real.empty()) return {};
    const std::vector<MountEntry> mounts = ParseMountTable(ReadSmallFile("/proc/mounts"));
    return text::Utf8ToCp932(FindMount(mounts, real)->mountPoint);
}

std::string DriveLetterFolder(char letter) {
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
    if (upper < 'C' || upper > 'Z') return {};
    if (upper == 'C') return "/";
    // D is 0, E is 1 and so on; the index drops only at mounts that pass the kind test. With "/",
    // a USB stick and a disc mounted in that order, D is the stick and E the disc.
    int index = upper - 'D';
    for (const MountEntry& mount : ParseMountTable(ReadSmallFile("/proc/mounts"))) {
        const std::string folder = text::Utf8ToCp932(mount.mountPoint);
        const DriveKind kind = GetDriveKind(folder);
        if (kind != DriveKind::Removable && kind != DriveKind::CdRom) continue;
        if (index-- == 0) return IncludeTrailingSeparator(folder);
    }
    return {};
}

std::string ResolveDriveLetter(std::string_view path) {
    if (!HasDriveLetter(path)) return std::string(path);
    const std::string folder = DriveLetterFolder(path[0]);
    if (folder.empty()) return {};
    // The folder already ends with "/", so leading separators are removed from the rest:
    // "C:\tmp\a.xml" becomes "/" + "tmp/a.xml", and a bare "C:" gives "/".
    std::string rest = NormalizeSeparators(path.substr(2));
    while (!rest.empty() && rest.front() == kSeparator) rest.erase(0, 1);
    return folder + rest;
}

std::optional<DiskSpace> GetDiskSpace(std::string_view path) {
    const std::string native = NativePath(path);
    struct statvfs vfs;
    // Unlike the mount questions, this doesn't climb to an existing folder, so a path not made yet
    // has no answer.
    if (native.empty() || statvfs(native.c_str(), &vfs) != 0) return {};
    // The block counts are in units of f_frsize; f_bsize stands in when that is 0. f_bavail leaves
    // out the blocks reserved for privileged users, which f_bfree includes.
    const std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    return DiskSpace{vfs.f_bavail * unit, vfs.f_blocks * unit, vfs.f_bfree * unit};
}

}  // namespace platform::files
