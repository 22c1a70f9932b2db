// CQoPathString: a CString holding one path in CP932, with every path operation the CAD
// side needs: the parts of the C run-time's path split (drive, folder with its leading
// and closing separator, file name, extension with its point) and their composition,
// existence and kind tests, the characters a file name may not hold, relative and
// absolute paths, folder creation, counting and deletion, file search, the natural order
// of file names, the abbreviation of paths for display, the library compatibility test
// of plug-ins and the conversion between drive-letter and network (UNC) paths.
//
// Windows paths and our own meet here: "\" and "/" both separate (never a trail byte:
// the 0x5C of "表" is no separator), a separator added to a path is the kind the path
// already uses ("\" when it has none), "C:", "D:", ... name their drives through
// platform/files, and a path that begins with a single "/" starts at the root, which is
// the drive root "C:\". A composed or edited path holds at most 523 bytes: an edit that
// would make it longer leaves the path as it was.
//
// Results are 1 (true) and 0 (false) unless an operation says otherwise; only GetStatus
// raises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cad/kernel/util/file_find.h"
#include "cad/kernel/util/string_array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win/resources/version.h"
#include "platform/win/types.h"

// The security attributes of a new folder; the file system here keeps none, so a given
// one is ignored.
struct SECURITY_ATTRIBUTES;

class CQoPathString : public CString {
public:
    static constexpr int kMaxPathBytes = 523;

    CQoPathString() = default;
    CQoPathString(const CString& s) : CString(s) {}  // NOLINT: implicit, as the library
    CQoPathString(char ch, int repeat) : CString(ch, repeat) {}
    CQoPathString(const char* s, int length) : CString(s, length) {}
    CQoPathString(const char* s) : CString(s) {}  // NOLINT
    CQoPathString(const unsigned char* s);        // NOLINT
    CQoPathString(const char16_t* s);             // NOLINT: converted to CP932
    CQoPathString(const wchar_t* s);              // NOLINT: converted to CP932
    CQoPathString(const CQoPathString& other) = default;

    CString operator=(const CString& s);
    CString operator=(const char* s);
    CQoPathString& operator=(const CQoPathString& other) = default;

    // Equal ignoring the case of the single-byte letters.
    bool operator==(const char* s) const;
    bool operator==(const CString& s) const;
    bool operator==(const CQoPathString& s) const {
        return *this == static_cast<const CString&>(s);
    }

    // ---- Parts ----

    CString GetDrive() const;
    // The folder; with withDrive nonzero the drive in front of it.
    CString GetDir(int withDrive) const;
    CString GetFolder(int withDrive) const { return GetDir(withDrive); }
    // The file name; when it holds a "|", only the text after the first one. The
    // extension follows when withExt is nonzero.
    CString GetFname(int withExt) const;
    CString GetExt() const;

    void SetDrive(const char* drive);
    // With withDrive 0 the old drive stays; otherwise it goes and `dir` carries the drive.
    void SetDir(const char* dir, int withDrive);
    void SetFolder(const char* dir, int withDrive) { SetDir(dir, withDrive); }
    // With withExt 0 the old extension stays; otherwise it goes, so that
    // SetFname("*.*", 1) turns a folder into a search pattern.
    void SetFname(const char* name, int withExt);
    void SetExt(const char* ext);
    // A null part is empty. A one-letter drive gets its colon, a folder without a
    // closing separator gets one, an extension without a point gets one.
    void MakePath(const char* drive, const char* dir, const char* fname, const char* ext);

    int IsDriveEmpty() const;
    int IsFolderEmpty() const;  // the folder without the drive
    int IsDirEmpty() const { return IsFolderEmpty(); }
    int IsFnameEmpty() const;  // the name without the extension
    int IsExtEmpty() const;

    // ---- Tests and conversions of the string ----

    int IsExist() const;
    int IsFileExist() const;
    int IsFolderExist() const;
    // The drive of the drive part (or, without one, of the path) is removable.
    int IsRemovable() const;
    // Empty or unknown: 0. The read-only attribute: 1. Otherwise 1 when the path cannot
    // be opened for reading and writing (a folder, a file without write rights).
    int IsReadOnly() const;
    // C:\ , \\srv\share\ and C:\abc are roots (no separator after the root's prefix);
    // C:\abc\ and \\srv\share are not.
    int IsRootFolder() const;
    // Not empty, and the last character is a separator.
    int IsFolderString() const;
    // Adds a closing separator to a string that holds a separator not at its end.
    void FolderString();
    // Removes a closing separator (C:\ becomes C:).
    void FileString();

    // ---- Characters a file name may not hold ----

    // The nine characters \ " * ? / : < > | in this order.
    static const char* GetDisableChar();
    // The first character of the name that is one of them, or null.
    static const char* FindDisableChar(const char* name);
    // The first offending character of a whole path: in the folder part the set without
    // the separators (so a colon counts), then the full set in the name and extension.
    static const char* FindDisableCharPath(const char* path);

    // ---- Relative and absolute paths ----

    // 0 with a drive; otherwise 1 when the folder part is empty or does not begin with a
    // separator (a.txt and sub\a.txt are relative, \a.txt and UNC paths are not).
    static int IncPath(const char* path);
    int IsIncPath() const { return IncPath(GetString()); }
    // The path relative to the base: 1 with the rest after the base when the path begins
    // with it (letter case ignored), 0 with the whole path otherwise; 0 and the output
    // untouched for an empty base.
    static int GetIncPath(const char* path, const char* base, CString* out);
    CString GetIncPath(const char* base) const;
    // The relative path taken from the base folder: leading ".\" steps are skipped and
    // each leading "..\" climbs one folder; 0 with the output untouched for an empty
    // base or a climb above the drive.
    static int GetFullPath(const char* relative, const char* base, CString* out);
    // A relative string becomes GetFullPath(itself, base); another string stays (1).
    int CnvFullPath(const char* base);

    // ---- File system ----

    // Creates the folder (a closing separator is ignored); 1 when it was created.
    int CreateDirectoryA(SECURITY_ATTRIBUTES* attributes) const;
    // Creates nothing for a string of three characters or fewer or a root (0); with
    // `parents` nonzero, missing parents are created first.
    int CreateDirectoryExA(SECURITY_ATTRIBUTES* attributes, int parents) const;
    // 0 when the path does not exist; otherwise opens it for reading and fills the
    // status (1). A path that exists but cannot be opened (a folder too, as on Windows)
    // raises CFileException.
    int GetStatus(CFileStatus& status) const;
    // kind 0 creation, 1 last write, 2 last access time, in local time when `local` is
    // nonzero. The output is zeroed first; 0 for another kind, a path that cannot be
    // asked or a null output.
    int GetSystemTime(int kind, platform::win::SYSTEMTIME* time, int local) const;
    // The fixed part of the file's version record (CQoFileVersionInfo); 0 for a null
    // output or a file without one.
    int GetVersionInfo(platform::win::resources::VS_FIXEDFILEINFO* info) const;

    // The string as a search pattern: the number of files that fit (in subfolders too
    // when `recursive`); -1 when a drive is not ready.
    int FileExistCount(int recursive) const;
    // The number of folders directly inside the folder the string names.
    int SubFolderExistCount() const;
    // Deletes the files that fit the pattern; the number deleted (-1: drive not ready).
    int FileDelete(int recursive) const;
    // For every folder that fits: deletes the files directly in it and removes it; with
    // `recursive` its subfolders go first, so C:\work\x\ removes x with everything below
    // it. The number of folders removed (-1: drive not ready).
    int FolderDelete(int recursive) const;

    using FindFileCallback = int (*)(CFileFind& find, long data);
    // Calls the callback for every folder (folders nonzero) or every file that fits the
    // pattern, never for "." and ".."; a nonzero callback result ends the search and is
    // returned, else 0.
    static int FindFile(const char* pattern, int folders, FindFileCallback callback, long data);
    // Fills `names` (emptied first) with the names, without folder, of the folders or
    // files in the string's folder that fit the name pattern; entries with the read-only,
    // hidden or system attribute are left out when the matching flag is 0. Returns the
    // array's size.
    int FindFile(const char* namePattern, int folders, CStringArray* names, int readOnly,
                 int hidden, int system) const;

    // ---- Natural order of file names and abbreviation for display ----

    // Numbers in names compare by value and text as the user's locale sorts it, letter
    // case, width and kana type ignored: a2 before a10, 007 before 7, 1abc before abc. A
    // null pointer sorts first. Negative, 0 or positive.
    static int SortFileCompare(const char* a, const char* b);
    // Sort in that order; equal names keep their order.
    static void SortFileName(CStringArray* names);
    static void SortFileName(CStringList* names);
    // Shortens a path longer than maxLength in place by putting "\..." for folders in its
    // middle: C:\a\b\c\d\file.txt becomes C:\a\...\d\file.txt or shorter. When not even
    // the name fits, the path becomes the name if withName is nonzero, else empty.
    static void AbbreviateName(char* path, int maxLength, int withName);

    // ---- Library compatibility and network paths ----

    // The result bits of CheckMFCEnviron; 0 means the library was built as the kernel
    // was and may be loaded into it.
    static constexpr int kNotReadable = 1;  // not a readable executable file
    static constexpr int kNotNative = 2;    // not a 64-bit x86-64 ELF file
    static constexpr int kOtherText = 4;    // its narrow texts are not the kernel's code page
    static constexpr int kOtherDebug = 8;  // a debug build where the kernel is none, or the reverse
    static constexpr int kOtherVersion = 16;  // another compiler, language standard or machine

    // Whether the library file was built against the same framework build as the kernel,
    // from the version record compiled into every library of the system: 1 for a file
    // that is not ELF, 30 for another machine, 28 for a library without a record (not one
    // of ours), else the bits of what differs from the kernel's own record.
    static int CheckMFCEnviron(const char* libraryPath);

    // 1 when the string begins with two backslashes.
    int IsUncPath() const;
    // The UNC form of the path through the network drives connected at the moment: a UNC
    // path is taken as it is (1); otherwise 1 when a connected drive's local name starts
    // the path, 0 (the string unchanged) when none does.
    int SetUncPath(const char* path);
    // The drive-letter form of a UNC path, the same way round; a path that is not UNC is
    // taken as it is (1).
    int SetLocalPath(const char* path);
    // 1 when the two paths name the same place: equal without letter case, or equal in
    // their UNC forms.
    static int CompareUNC(const char* a, const char* b);

protected:
    // The byte length of the leading run: ASCII digits in digit mode, else everything up
    // to the first ASCII digit (never a trail byte).
    static int SortFileToken(const char* s, int digits);
    // Just past the leading run, and its length in characters.
    static const char* SortFileToken(const char* s, int digits, int* count);
    static int SortFileCompEx(const char* a, const char* b, int digits);
    // The index of the first smallest element, copied to out when given; -1 when empty.
    static int GetMinFileName(const CStringArray& names, CString* out);

private:
    // 0 empty or missing, 1 folder, 2 file.
    int GetFileType() const;
    // Replaces the string with the composition, unless that is too long.
    void Compose(std::string_view drive, std::string_view dir, std::string_view fname,
                 std::string_view ext);
};
