/*
 * Checks the parsing, the choice of mount and the device kinds on made-up input: mount tables held
 * in strings and a small imitation of /sys in a test folder. These give the same result on any
 * machine. The tests of whole paths and drive letters read the mounts of the machine they run on,
 * so apart from the root they compare answers with each other or check only what must hold for any
 * set of mounts.
 */
#include "platform/files/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

TEST(Drives, TheRootIsAFixedMountWithSpace) {
    EXPECT_EQ(GetDriveKind("/"), DriveKind::Fixed);
    EXPECT_EQ(MountRoot("/"), "/");
    // A path that does not exist yet belongs to the mount of the folder above it.
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    // Compares two answers instead of naming a mount point, since the temporary folder may be on
    // the root or on a mount of its own.
    EXPECT_EQ(MountRoot(folder + "/not/yet/made.txt"), MountRoot(folder));
    EXPECT_NE(GetDriveKind(folder + "/not/yet/made.txt"), DriveKind::NoRootDir);
    EXPECT_EQ(GetDriveKind(""), DriveKind::NoRootDir);
    EXPECT_EQ(GetDriveKind("\\\\server\\share"), DriveKind::NoRootDir);

    const std::optional<DiskSpace> space = GetDiskSpace("/");
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0u);
    // Blocks reserved for privileged users make the first figure the smaller one; without a
    // reserve the two are equal.
    EXPECT_LE(space->freeToCaller, space->totalFree);
    EXPECT_LE(space->totalFree, space->total);
    EXPECT_FALSE(GetDiskSpace("/no/such/folder"));
    EXPECT_FALSE(GetDiskSpace(""));
}

TEST(Drives, MountTableLongestMountPointWins) {
    const std::vector<MountEntry> mounts = ParseMountTable(
        "overlay / overlay rw 0 0\n"
        "/dev/sdb1 /media/usb vfat rw 0 0\n"
        "/dev/sr0 /media/My\\040Disc iso9660 ro 0 0\n"
        "short line\n"
        "tmpfs /media/usb tmpfs rw 0 0\n");
    // Five lines give four entries: "short line" has only two fields and is dropped, which leaves
    // the disc at index 2.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[2].mountPoint, "/media/My Disc");
    EXPECT_EQ(mounts[2].type, "iso9660");

    struct Case {
        const char* path;
        const char* mountPoint;
        const char* type;
    };
    const Case cases[] = {
        {"/", "/", "overlay"},
        {"/media/usb2/x", "/", "overlay"},
        {"/media/usb", "/media/usb", "tmpfs"},  // the later mount hides the earlier
        {"/media/My Disc/a/b", "/media/My Disc", "iso9660"},
    };
    for (const Case& c : cases) {
        const MountEntry* mount = FindMount(mounts, c.path);
        ASSERT_NE(mount, nullptr) << c.path;
        EXPECT_EQ(mount->mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(mount->type, c.type) << c.path;
    }
    // A table without "/" (a chroot's): the root file system holds the rest.
    const std::vector<MountEntry> chroot = ParseMountTable("/dev/sdb1 /media/usb vfat rw 0 0\n");
    // The empty table takes the same way out as the one without "/": no entry matches, so the
    // built-in root entry with an empty type comes back.
    for (const std::vector<MountEntry>& table : {chroot, std::vector<MountEntry>{}}) {
        const MountEntry* root = FindMount(table, "/home/x");
        EXPECT_EQ(root->mountPoint, "/");
        EXPECT_EQ(root->type, "");
    }
    EXPECT_EQ(FindMount(chroot, "/media/usb/a")->type, "vfat");
}

TEST(Drives, BlockDeviceKindsFromSys) {
    const TestFolder folder("drives_test");
    const fs::path sys = folder.path();
    // Makes the parent folders as needed. The stream is a temporary that closes at the end of its
    // statement, so the content is on disk before a device is classified.
    auto put = [&](const std::string& file, const char* content) {
        fs::create_directories((sys / file).parent_path());
        std::ofstream(sys / file) << content;
    };
    put("sda/removable", "0\n");
    put("sda/sda1/partition", "1\n");
    put("sdb/removable", "1\n");
    // The partition folders get no "removable" file, so the right kind for sdb1 can only come from
    // stepping up to sdb.
    put("sdb/sdb1/partition", "1\n");
    // Both sr0 and sdc also say they are removable, yet CD-ROM is expected: one by its name, the
    // other by its SCSI type.
    put("sr0/removable", "1\n");
    put("sdc/removable", "1\n");
    put("sdc/device/type", "5\n");

    struct Case {
        const char* device;
        DriveKind kind;
    };
    const Case cases[] = {
        {"sda", DriveKind::Fixed},     {"sda/sda1", DriveKind::Fixed},
        {"sdb", DriveKind::Removable}, {"sdb/sdb1", DriveKind::Removable},
        {"sr0", DriveKind::CdRom},     {"sdc", DriveKind::CdRom},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyBlockDevice((sys / c.device).string()), c.kind) << c.device;
    }
}

TEST(Drives, DriveLettersNameTheRootAndTheRemovableMounts) {
    EXPECT_EQ(DriveLetterFolder('C'), "/");
    EXPECT_EQ(DriveLetterFolder('c'), "/");
    EXPECT_EQ(DriveLetterFolder('A'), "");
    EXPECT_EQ(DriveLetterFolder('1'), "");
    struct Case {
        const char* path;
        const char* resolved;
    };
    // Covers both separators and both cases of the letter, a letter with nothing after it, paths
    // that must come back unchanged, and a letter below C, which gives an empty result.
    const Case cases[] = {
        {"C:\\tmp\\a.xml", "/tmp/a.xml"}, {"c:/tmp", "/tmp"}, {"C:", "/"},
        {"tmp\\a.xml", "tmp\\a.xml"},  // no drive letter: as it is
        {"/home/x", "/home/x"},           {"B:\\x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveDriveLetter(c.path), c.resolved) << c.path;
    // A later letter is a removable mount or nothing at all.
    const std::string d = DriveLetterFolder('D');
    // Whether D: exists depends on the machine, so the kind is checked only when a folder came
    // back.
    if (!d.empty()) {
        const DriveKind kind = GetDriveKind(d);
        EXPECT_TRUE(kind == DriveKind::Removable || kind == DriveKind::CdRom) << d;
    }
}

}  // namespace
}  // namespace platform::files
