// Tools: the operations on files and folders that the desktop programs share.
//
// Paths are CP932 with "/" or "\" as separators; the folders handed out end with "/".
// A path that starts with a drive letter ("D:\DATA") names the folder of that drive
// (platform::files::NativePath turns it into the disk path). On Windows each of these calls switches the
// critical-error boxes off while it runs, so that an empty card reader gives a failure
// and no system box; here no call ever shows a box, so every one of them is quiet.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/drives.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/streams.h"
#include "platform/win/types.h"

// ---- Paths, existence and folders ----

// True when the file exists, or when its attributes can be read and do not mark a folder.
bool FileExistsEx(const std::string& Path);
bool DirectoryExistsEx(const std::string& Path);
// Creates the folder with every missing parent; true when it exists afterwards.
bool ForceDirectoriesEx(const std::string& Path);
// True when a file or folder of that name exists; otherwise makes the folder (one
// level, below the program folder when RelativeToProgram) and tells whether that worked.
bool CreateFolderIfMissing(const std::string& Folder, bool RelativeToProgram);
// The running program's folder.
std::string GetExeDir();
// The user's private temporary folder, which serves where Windows has its shared one.
std::string GetTempDir();

// "X:" for a drive path, "\\server\share" for a network path, the mount point that holds
// a path from the root ("/" or "/media/usb"), empty for a relative path.
std::string ExtractDriveRoot(const std::string& Path);
// The kind of the drive of the path (its root + separator); NoRootDir for a relative path.
platform::files::DriveKind DriveKindOf(const std::string& Path);
// True when the drive of the path is of the removable type (a CD-ROM drive is not).
bool IsRemovableDrive(const std::string& Path);

void ClearReadOnly(const std::string& Path);
// True when the file does not exist; otherwise clears read-only and deletes it.
bool ForceDeleteFile(const std::string& Path);
// Copies, overwriting; a target that refuses (access denied) is force-deleted and the
// copy tried once more.
bool CopyFileOverwrite(const std::string& Source, const std::string& Target);
// The same with the platform's copy options (a scratch copy, a name taken as written).
bool CopyFileOverwrite(const std::string& Source, const std::string& Target,
                       const platform::files::CopyOptions& Options);
// Deletes the folder with everything in it; true when it does not exist afterwards
// (also when it did not exist).
bool DeleteFolderTree(const std::string& Folder);
// Deletes every file that TFileList::Search of the mask finds; true when all went.
bool DeleteFilesByMask(const std::string& Mask, std::uint32_t Attributes);
// True when a scratch folder "Test(n)" with a file "Test.txt" can be made in the folder
// and removed again.
bool CanWriteToFolder(const std::string& Folder);
// The path itself when nothing of that name exists; otherwise name + " (n)" + the
// extension in upper case, n one more than the highest number in use, at least 2. A
// folder path ending in a separator keeps it.
std::string MakeUniqueName(const std::string& Path);

// ---- Waiting variants: steps of 100 ms, Count the number of extra tries ----

bool WaitFolderExists(const std::string& Folder, int Count);
bool WaitFolderGone(const std::string& Folder, int Count);
bool ForceDirectoriesWait(const std::string& Folder, int Count);
bool DeleteFolderWait(const std::string& Folder, int Count);
bool DeleteFileWait(const std::string& FileName, int Count);

// ---- Temporary files ----

// Creates a new empty file with a unique name in the temporary folder and returns its
// path: the first three characters of Prefix (the program's name when empty), four hex
// digits and Extension (".tmp" when empty). For another extension than ".tmp" the
// reserved ".tmp" file of the same name stays beside the result until the result is
// gone (a later call then removes it) or the program ends; the list of reserved files is
// one per process.
std::string CreateTempFileName(const std::string& Prefix, const std::string& Extension);
// A copy of the file under a new CreateTempFileName name with the same extension; empty
// when the copy fails.
std::string CopyToTempFile(const std::string& FileName);
// When the path lies on a removable drive, replaces it by a temporary copy; true then.
// A copy that fails leaves the path as it is and gives false.
bool CopyToTempIfRemovable(std::string& Path);

// ---- Sizes, times and streams ----

// The free bytes of the disk of the path (a single letter names that drive's root); -1
// when they cannot be read (no medium, no such folder, an empty path).
std::int64_t GetDiskFreeSize(const std::string& Path);
// The low 32 bits of the size; 0 for a missing file.
std::uint32_t GetFileSize32(const std::string& FileName);
// The size; 0 for a missing file.
std::int64_t GetFileSize64(const std::string& FileName);
// "n ﾊﾞｲﾄ" below 1024, then "n.n KB", "n.n MB", "n.nn GB", with thousands separators.
std::string FormatByteSize(double Size);

// The creation, last-access and last-write times as local date-times, each only when
// asked for; false when the file cannot be opened for reading.
bool GetFileTimes(const std::string& FileName, vcl::TDateTime* CreationTime,
                  vcl::TDateTime* LastAccessTime, vcl::TDateTime* LastWriteTime);
// Sets the times given; false when the file cannot be opened for writing or a time
// cannot be set. The creation time cannot be set here and is ignored.
bool SetFileTimes(const std::string& FileName, const vcl::TDateTime* CreationTime,
                  const vcl::TDateTime* LastAccessTime, const vcl::TDateTime* LastWriteTime);
vcl::TDateTime FileTimeToDateTime(platform::win::FILETIME Time);
platform::win::FILETIME DateTimeToFileTime(vcl::TDateTime Time);
// <0, 0 or >0 as A lies in an earlier second than B, the same second or a later one.
int CompareDateTimeSec(vcl::TDateTime A, vcl::TDateTime B);

// The version value "\StringFileInfo\041103A4\" + Key of a program or library of the
// system (its compiled-in version record); empty when the file has no record or no such
// value.
std::string GetVersionInfoString(const std::string& FileName, const std::string& Key);

// The stream becomes the file's bytes, read in chunks of at most 61440 bytes; position 0.
// Raises EFOpenError or EReadError.
void LoadFileToStream(const std::string& FileName, vcl::TMemoryStream& Stream);

// Deletes the file, then warns that it could not be saved; the dialog's result.
int ShowSaveFailed(const std::string& FileName);

// ---- Cloud folders ----

enum class TCloudFolderState : unsigned { None = 0, Cloud = 1 };

// True when the upper-cased path holds the upper-cased "UserFolder" of the current
// user's key "Software\Microsoft\Windows\CurrentVersion\SkyDrive".
bool IsInOneDriveFolder(const std::string& Path);
// True for a folder with the offline attribute (0x1000), which no Linux folder has.
bool IsOfflineFolder(const std::string& Path);
TCloudFolderState GetCloudFolderState(const std::string& Path);
bool NoCloudFolderState(TCloudFolderState State);
// True for an entry that is a cloud file placeholder; no Linux entry is one.
bool IsCloudPlaceholder(const std::string& Path);
