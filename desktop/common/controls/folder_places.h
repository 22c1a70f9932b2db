// The places of the folder tree that come from the system's mount table: the mounted
// volumes (the drives, besides the root "/") and the network places: NFS, CIFS and SSHFS
// mounts and the desktop's GVfs places (each folder of a GVfs mount is one remote place
// the desktop has opened). User-interface thread; the folders' existence is asked of
// the disk, nothing is mounted or opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TFolderPlace {
    std::string Text;    // CP932: the volume's folder name, or "share (server)" for a network place
    std::string Folder;  // CP932, without a trailing "/"
};

struct TMountedPlaces {
    std::vector<TFolderPlace> Volumes;
    std::vector<TFolderPlace> Network;
    // The GVfs mounts' folders: the desktop's own network shortcuts.
    std::vector<std::string> ShortcutFolders;
};

// The places of a mount table in the text of /proc/self/mounts, in the table's order,
// each once and only when its folder exists. Volumes are the block devices other than
// loop devices mounted outside the system's own folders (/boot, /efi, /proc, /sys,
// /dev, /run but /run/media, /snap, /usr, /var).
TMountedPlaces MountedPlaces(std::string_view Table);

// The system's mount table, as its text (empty when it cannot be read).
std::string SystemMountTable();
