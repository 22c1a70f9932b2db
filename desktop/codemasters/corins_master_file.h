// The CORINS code masters: nine CSV text files (CP932) per master version in the folder
// "Common Files/CRNS/" beside the host program, one loaded master file each, and the
// storage that selects a version and loads its nine files.
//
// Row 0 of every master is a header: searches start at row 1. Comparisons are exact byte
// comparisons (case-sensitive, nothing trimmed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/codemasters/coded_nodes.h"
#include "desktop/common/files/csv_list.h"

// A storage accessor without a selected version, or an unsupported version number.
class ECorinsDataStorageException : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

class IIterator {
public:
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;

protected:
    ~IIterator() = default;
};

// One master file and its row cursor, which every reader of the master shares.
class TCorinsMasterFile : public TDestructibleInterfacedObject, public IIterator {
public:
    // False when the file does not exist (the rows stay as they were) or cannot be read
    // (the rows read before the error stay); true when it was read.
    bool LoadFromFile(const std::string& Path);
    // No rows, no current row.
    void Clear();

    // Rows, the header included.
    int GetRowCount() const { return Rows.GetCount(); }

    void First() override { Cursor = 0; }
    void Next() override { ++Cursor; }
    bool IsDone() const override { return Cursor < 0 || Cursor >= GetRowCount(); }
    void Reset() { Cursor = -1; }
    void SetIndex(int Index) { Cursor = Index; }
    int GetIndex() const { return Cursor; }

    // The row at the cursor; EListError with an empty message when there is none.
    const vcl::TStringList& GetCurrentRow() const;
    // That column of the current row; empty when the row has fewer columns.
    std::string GetField(int Column) const;

    // The first row from row 1 on whose column exists and equals Value; -1 when none.
    int FindRow(const std::string& Value, int Column) const;
    // The first row from row 1 on whose columns 0 to k-1 exist and equal the k keys in
    // order; -1 when none.
    int FindRowByKeys(const std::vector<std::string>& Keys) const;

private:
    TCsvList Rows;
    int Cursor = -1;
};

// The file names of one master version, in slot order 0 to 8.
class TCorinsMasterFileInfo {
public:
    virtual ~TCorinsMasterFileInfo() = default;
    virtual std::string GetAutonomyFileName() const = 0;
    virtual std::string GetConstructionFieldFileName() const = 0;
    virtual std::string GetConstructionTypeFileName() const = 0;
    virtual std::string GetWorkItemFileName() const = 0;
    virtual std::string GetWorkMethodFileName() const = 0;
    virtual std::string GetLargeOrderedOrganFileName() const = 0;
    virtual std::string GetMiddleOrderedOrganFileName() const = 0;
    virtual std::string GetSmallOrderedOrganFileName() const = 0;
    virtual std::string GetSubOrderedOrganFileName() const = 0;

    // The nine names in slot order.
    std::vector<std::string> GetFileNames() const;
};

// A version class whose file names come from a table in slot order.
class TCorinsTableMasterFileInfo : public TCorinsMasterFileInfo {
public:
    using FileNameTable = const char* const[9];
    explicit TCorinsTableMasterFileInfo(const FileNameTable& Names) : Names(Names) {}

    std::string GetAutonomyFileName() const override { return Names[0]; }
    std::string GetConstructionFieldFileName() const override { return Names[1]; }
    std::string GetConstructionTypeFileName() const override { return Names[2]; }
    std::string GetWorkItemFileName() const override { return Names[3]; }
    std::string GetWorkMethodFileName() const override { return Names[4]; }
    std::string GetLargeOrderedOrganFileName() const override { return Names[5]; }
    std::string GetMiddleOrderedOrganFileName() const override { return Names[6]; }
    std::string GetSmallOrderedOrganFileName() const override { return Names[7]; }
    std::string GetSubOrderedOrganFileName() const override { return Names[8]; }

private:
    const FileNameTable& Names;
};

// The six version classes (versions 5, 6, 2008, 2803, 3003 and 202103).
class TCorins50MasterFileInfo : public TCorinsTableMasterFileInfo {
public:
    TCorins50MasterFileInfo();
};
class TCorins60MasterFileInfo : public TCorinsTableMasterFileInfo {
public:
    TCorins60MasterFileInfo();
};
class TCorins2008MasterFileInfo : public TCorinsTableMasterFileInfo {
public:
    TCorins2008MasterFileInfo();
};
class TCorins2803MasterFileInfo : public TCorinsTableMasterFileInfo {
public:
    TCorins2803MasterFileInfo();
};
class TCorinsAgri3003MasterFileInfo : public TCorinsTableMasterFileInfo {
public:
    TCorinsAgri3003MasterFileInfo();
};
class TCorinsR0303MasterFileInfo : public TCorinsTableMasterFileInfo {
public:
    TCorinsR0303MasterFileInfo();
};

// The version class of a version number (5, 6, 2008, 2803, 3003, 202103); null for any
// other number. The classes are stateless singletons.
const TCorinsMasterFileInfo* CorinsMasterFileInfoOf(std::int32_t Version);

class ICorinsVersionable {
public:
    virtual void SetCorinsVersion(std::int32_t Version) = 0;
    virtual std::int32_t GetCorinsVersion() const = 0;

protected:
    ~ICorinsVersionable() = default;
};

// The nine masters of the selected version. Without a selected version (never set, or
// cleared by an unsupported number) every master accessor raises
// ECorinsDataStorageException "CorinsVersionがセットされていません。".
class TCorinsCsvDataStorage : public TDestructibleInterfacedObject, public ICorinsVersionable {
public:
    // Masters are read from MasterFolder (with a trailing separator); a master file of
    // the same name in UserFolder (when given) is read in its place, so that a user's own
    // tables survive a new build of the program folder.
    explicit TCorinsCsvDataStorage(std::string MasterFolder, std::string UserFolder = {});

    // The same number again does nothing. A supported number loads its nine files; a
    // file that is missing or unreadable leaves its master empty, so no code of another
    // version stays valid. Any other number clears the selection (version 0) and raises
    // "指定されたバージョン'%d'には対応していません。".
    void SetCorinsVersion(std::int32_t Version) override;
    std::int32_t GetCorinsVersion() const override { return Version; }

    TCorinsMasterFile& GetAutonomyMaster() { return Master(0); }
    TCorinsMasterFile& GetConstructionFieldMaster() { return Master(1); }
    TCorinsMasterFile& GetConstructionTypeMaster() { return Master(2); }
    TCorinsMasterFile& GetWorkItemMaster() { return Master(3); }
    TCorinsMasterFile& GetWorkMethodMaster() { return Master(4); }
    TCorinsMasterFile& GetLargeOrderedOrganMaster() { return Master(5); }
    TCorinsMasterFile& GetMiddleOrderedOrganMaster() { return Master(6); }
    TCorinsMasterFile& GetSmallOrderedOrganMaster() { return Master(7); }
    TCorinsMasterFile& GetSubOrderedOrganMaster() { return Master(8); }

    const std::string& GetMasterFolder() const { return MasterFolder; }
    // The file a master of that name is read from.
    std::string MasterPath(const std::string& FileName) const;

private:
    TCorinsMasterFile& Master(int Slot);

    std::string MasterFolder;
    std::string UserFolder;
    TCorinsMasterFile Masters[9];
    const TCorinsMasterFileInfo* FileInfo = nullptr;
    std::int32_t Version = -1;
};

// "Common Files/CRNS/" in the folder of the executable of the process.
std::string DefaultCorinsMasterFolder();
// "Common Files/CRNS/" in the user's data folder, where a user puts the published tables.
std::string UserCorinsMasterFolder();

// Hands out a storage's version selection.
class TCorinsVersionableFactory {
public:
    explicit TCorinsVersionableFactory(TCorinsCsvDataStorage& Storage) : Storage(Storage) {}
    ICorinsVersionable& GetVersionable() const { return Storage; }

private:
    TCorinsCsvDataStorage& Storage;
};
