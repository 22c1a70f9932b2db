// Data folders: one object mirrors a folder of the disk as a tree, its data files (those
// that match the kind's wildcard) and one child object per subfolder, built recursively.
// The kinds differ in the wildcard and the kind of children they make: plain data folders
// (all files), CAD data folders (the product's native drawing files), ATP and TIN data
// folders. CZuCvDataManager holds the CAD data folder "ZuCvCAD/" of the selected
// construction project and loads and saves drawings through the figure manager.
//
// Paths are CP932 with a closing separator once set. A missing folder makes Build and
// BuildFiles answer 0 and changes nothing; nothing else reports an error.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;

class CZuCvDataDir : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvDataDir)

public:
    CZuCvDataDir() = default;
    // Sets the path and scans it at once with the plain folder's rules, whatever the kind.
    explicit CZuCvDataDir(const char* path);
    ~CZuCvDataDir() override;
    CZuCvDataDir(const CZuCvDataDir&) = delete;
    CZuCvDataDir& operator=(const CZuCvDataDir&) = delete;

    int SetFullPath(const char* path);
    const CString& GetFullPath() const { return m_strFullPath; }
    CString GetDirName() const;
    int Build() { return Construct(); }
    int BuildFiles();

    int GetFileCount() const { return static_cast<int>(m_files.GetCount()); }
    CString GetFileName(int index) const;
    int GetFiles(CStringList& list) const;
    int GetDirCount() const { return static_cast<int>(m_children.size()); }
    CZuCvDataDir* GetDataDir(int index) const;
    // The first child of that name, letter case aside.
    CZuCvDataDir* GetDataDir(const char* name) const;
    // Moves the folder on disk into this one under its own name; the move's result.
    int AttachDir(CZuCvDataDir* folder);
    int IsBucketDir(const char* path) const;
    // 1 when a drawing open in the figure manager lies in this folder.
    int OpeningFileExists() const;

    virtual int Construct();
    virtual void Destruct();
    virtual int FindDirectries();
    virtual int FindDataFiles(const char* pattern);
    virtual CString GetFindWildCard() const { return m_strWildCard; }
    virtual CZuCvDataDir* CreateNewDataDir() const { return new CZuCvDataDir; }
    virtual int IsBaseKojiDir() const;
    virtual int DoChangeSave(CQoFig* fig, const char* path);
    virtual int DoSave(CQoFig* fig, const char* path);
    virtual int DoLoad(CQoFig* fig, const char* path);

protected:
    void SetWildCard(const char* wildCard) { m_strWildCard = wildCard; }

private:
    CString m_strFullPath;
    CStringList m_files;
    CString m_strWildCard = "*.*";
    std::vector<std::unique_ptr<CZuCvDataDir>> m_children;
};

class CZuCvCadDataDir : public CZuCvDataDir {
    VT_DECLARE_DYNAMIC(CZuCvCadDataDir)

public:
    // Wildcard "*" and the product's native drawing extension.
    CZuCvCadDataDir();
    CZuCvDataDir* CreateNewDataDir() const override { return new CZuCvCadDataDir; }
    int DoLoad(CQoFig* fig, const char* path) override;
    virtual CString GetNewFileName() const { return CString(); }
};

class CZuCvCadDataDirAtp : public CZuCvCadDataDir {
    VT_DECLARE_DYNAMIC(CZuCvCadDataDirAtp)

public:
    CZuCvCadDataDirAtp() { SetWildCard("*.ATP"); }
    CZuCvDataDir* CreateNewDataDir() const override { return new CZuCvCadDataDirAtp; }
    int IsBaseKojiDir() const override { return 1; }
};

class CZuCvDataDirTIN : public CZuCvDataDir {
    VT_DECLARE_DYNAMIC(CZuCvDataDirTIN)

public:
    CZuCvDataDirTIN() { SetWildCard("*.TIN"); }
    CZuCvDataDir* CreateNewDataDir() const override { return new CZuCvDataDirTIN; }
};

class CZuCvDataManager {
public:
    CZuCvDataManager();
    virtual ~CZuCvDataManager() = default;
    virtual int DoSave(CQoFig* fig, const char* path);
    virtual int DoLoad(CQoFig* fig, const char* path);
    CZuCvCadDataDir& GetZuCvDataDir() { return m_dataDir; }
    int Build() { return m_dataDir.Build(); }

private:
    CString m_strPath;
    CZuCvCadDataDir m_dataDir;
};

// The one instance, made on the first call; destroyed when the library unloads.
CZuCvDataManager* GetZuCvDataManager();
