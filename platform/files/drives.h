// Questions Windows answers per drive, answered for the mount that holds a path: the
// kind of its device, its free space and its root. The mounts come from /proc/mounts,
// the device kinds from /sys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// GetDriveType's values.
enum class DriveKind : std::uint32_t {
    Unknown = 0,
    NoRootDir = 1,  // an empty path or a network name
    Removable = 2,
    Fixed = 3,
    CdRom = 5,
};

// The kind of the device of the mount that holds the path (or the nearest folder above it
// that exists, as Windows answers for the drive of a path): CD-ROM for an optical drive
// or an iso9660/udf file system, removable for a device that says it is removable, fixed
// for any other mount (also those without a device, such as tmpfs or overlay).
DriveKind GetDriveKind(std::string_view path);

// The mount point (CP932, without trailing separator but "/" itself) of the mount that
// holds the path or the nearest folder above it; empty for an empty path or a network name.
std::string MountRoot(std::string_view path);

struct DiskSpace {
    std::uint64_t freeToCaller;  // what an unprivileged write can still use
    std::uint64_t total;
    std::uint64_t totalFree;
};
// The space of the file system that holds the path; nothing when it cannot be read (the
// path does not exist, or the medium is gone).
std::optional<DiskSpace> GetDiskSpace(std::string_view path);

// Drive letters, as Windows paths name them: "C:" is the root "/"; D:, E:, ... are the
// removable and CD-ROM mounts in the order of /proc/mounts. The folder of the letter
// (either case) as a CP932 path with a trailing "/"; empty for a letter that names no
// drive.
std::string DriveLetterFolder(char letter);

// A path that starts with a drive letter and ":" ("D:\DATA\a.xml") with the drive's
// folder in place of them ("/media/usb/DATA/a.xml", "\" turned into "/"); any other
// path as it is. Empty when the letter names no drive.
std::string ResolveDriveLetter(std::string_view path);

// ---- The parts the above are made of ----

struct MountEntry {
    std::string device;      // UTF-8, as the table writes it ("/dev/sdb1", "tmpfs")
    std::string mountPoint;  // UTF-8, octal escapes ("\040") decoded
    std::string type;        // "ext4", "iso9660", ...
};
// The lines of /proc/mounts; lines with fewer than three fields are skipped.
std::vector<MountEntry> ParseMountTable(std::string_view table);

// The entry whose mount point holds `absolutePath` (UTF-8, absolute, no "." or ".."): the
// longest mount point that is the path or a folder above it; of equal ones the last
// mounted, which hides the others. When none does, the root file system holds the path:
// an entry for "/" without device or type (the table of a chroot lists no "/").
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, std::string_view absolutePath);

// The kind of a block device from its folder in /sys (".../block/sdb" or a partition
// below it, whose disk is the parent folder): CD-ROM for a SCSI type 5 device or an "sr"
// name, removable when "removable" holds 1, else fixed.
DriveKind ClassifyBlockDevice(std::string_view sysDeviceFolder);

}  // namespace platform::files
