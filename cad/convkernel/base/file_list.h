// Two helpers for the file system. CZuFileList finds the entries of one folder that match
// a list of wildcard patterns and keeps their names with the folder; CZuFileTools holds
// static functions on paths, folders and files (create, rename, copy, compare, unique
// names, name checks, showing an item in the file manager).
//
// Paths are CP932 and either separator may be used; a separator that a function adds is
// the kind the path already uses ("\" when it has none). The tools never raise and show
// no message: every failure is the result value.
#pragma once

#include <cstdint>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CZuFileList : public CStringList {
    VT_DECLARE_DYNAMIC(CZuFileList)

public:
    CZuFileList() : CStringList(10) {}
    ~CZuFileList() override = default;

    // The pattern path is a folder followed by wildcard patterns joined by ";" ("C:\d\*.p21;
    // *.sfc"); each pattern (leading blanks removed) is searched in the folder in turn,
    // never "." and "..": folders when the mask has 0x10, files when it has 0x01, a
    // folder's name followed by a separator with markFolders. Matches are appended (a name
    // that two patterns match twice) and the whole list is sorted in the kernel's
    // file-name order. The folder member becomes the pattern's folder. The number appended.
    int FindFiles(const char* patternPath, std::uint32_t mask, int markFolders);
    // The folder followed by the entry; empty outside the list.
    CString GetFullPath(int index) const;
    CString GetAtFull(POSITION position) const;
    CString GetAtFullNext(POSITION& position) const;
    const CString& GetFolder() const { return m_folder; }
    // Empties the list; the folder stays.
    void Clear() { RemoveAll(); }
    void SortFileName();

private:
    CString m_folder;
};

class CZuFileTools {
public:
    // The drive and directory of the path, with its closing separator.
    static CString ExtractFilePath(const char* path);
    // Creates the folder and every missing parent: 1 when it exists afterwards or needs
    // no creation (an empty path, a bare drive), 0 when a creation failed.
    static int ForceDirectories(const char* path);
    // 1 when the path has fewer than 200 bytes.
    static int CanMakeFolder(const char* path);
    // Renames the folder within its parent: 1 on success or when the new path is the old
    // one; 0 for a missing folder, an empty or forbidden new name, a path too long, an
    // existing target or a failed move.
    static int RenameFolder(const char* folder, const char* newName);
    // Renames the file within its folder, keeping its extension: 1 on success; 0 also when
    // the target exists (the file's own name too).
    static int RenameFile(const char* file, const char* newName);
    // 1 when the name holds none of \ / : * ? " < > |.
    static int CanMakeFileName(const char* name);
    // 1 when a file of the name and extension may be made in the folder: the trimmed name
    // is not empty, holds no forbidden character, name + extension is no reserved device
    // name (AUX, CON, NUL, PRN, COM0-9, LPT0-9, CLOCK$, compared without case on the part
    // before the first "."), and the full path has at most 256 bytes.
    static int CanMakeFileNameEx(const char* folder, const char* name, const char* extension);
    // Shows the item in its folder with the desktop's file manager (there is no Explorer
    // with its tree here: withTree changes nothing). Nonzero when the opener started.
    static int ExecuteExplorer(const char* path, int withTree);
    // 1 for a null path, 0 for a missing one; 1 when the file is read-only or cannot be
    // opened for reading and writing without sharing (another program holds it); else 0.
    static int IsReadOnlyFile(const char* path);
    // For a path ending with a separator: the last folder name without its part from the
    // last "." on; other paths give an empty text.
    static CString GetSubFolderName(const char* path);
    // Deletes the folder with its contents: 1 when at least one folder was removed.
    static int DeleteFolder(const char* path);
    // Appends every file and folder below the root, recursively, as paths relative to the
    // root (folders with a closing separator, each before its content), in the order the
    // folders list them; a folder whose search pattern would reach 260 bytes is listed
    // but not entered. -1 for a null root or list or a root pattern of 260 bytes or
    // more, else the list's count.
    static int FindRelativeFolderFile(const char* root, CStringList* list);
    // A free folder name in the parent: the name (empty: "新しいフォルダ"), then "name (2)",
    // "name (3)", ...; with create the folder is made and the name becomes its full path
    // with a closing separator, else the name becomes the free candidate. 0 for a missing
    // parent, a path too long or a failed creation.
    static int MakeNewFolder(const char* parent, CString& name, int create);
    // Copies the folder tree: the target folder is made (one level; it must not exist),
    // entries whose names begin with "." are left out, files overwrite. The first failure
    // stops the copy with 0 and leaves what was copied.
    static int CopyFolder(const char* source, const char* target);
    // The path itself when no folder of it exists, else the first free "path(n)" with its
    // separator, n counting from 1.
    static CString GetUniqueFolder(const char* path);
    // When exactly one file matches the path (wildcards allowed): the directory of the path
    // without its drive, followed by the name as stored on disk; otherwise empty.
    static CString GetExistingFilePath(const char* path);
    // 1 when both files exist and hold the same bytes.
    static int CompareFile(const char* a, const char* b);

private:
    // 0 empty or missing, 1 folder, 2 file.
    static int GetStrType(const char* path);
    // The path without one trailing separator (never a trail byte).
    static CString CutPathLastEn(const char* path);
};

// The separator a path uses (its last one), "\" when it has none; and the path with one
// at its end (an empty path stays empty).
char ZuPathSeparatorOf(const char* path);
CString ZuIncludeSeparator(const char* path);
