// The local tables of the drawing masters: which standards there are, which work types
// (工種) each standard knows and which drawing kinds belong to each work type. Each master
// is a pair of tables of one structure, a system table shipped with the program and a
// user table: "StdSys"/"StdUsr", "KshSys"/"KshUsr", "DrawSys"/"DrawUsr". A child row
// names its parent by ID and by the table the parent came from ("StdIDGroup",
// "KshIDGroup": 0 system, 1 user).
//
// System tables are read from the program's "Vettore/DB/", which stays read-only; user
// tables, and any table that has to be made because its file is missing, live in the
// user's data folder ("Vettore/DB/" below it). A missing table is made empty, so an
// installation without masters reads as empty masters. Errors of the table engine
// propagate as platform::db::DatabaseError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/table.h"

class TCustomField;
class TStdField;
class TKshField;
class TDrawField;

// The program's folder of the system tables: GetProgramDataDir() + "DB/".
std::string GetSystemMasterFolder();
// The user's folder of the user tables: the user data folder + "Vettore/DB/".
std::string GetUserMasterFolder();

// The structures of the tables, for tables that are made empty.
platform::db::TableSchema StdTableSchema();
platform::db::TableSchema KshTableSchema();
platform::db::TableSchema DrawTableSchema();
platform::db::TableSchema MasterAutoIncSchema();

// Keeps one "MasterAutoInc" table, made empty when missing.
class TTableIndexManager {
public:
    explicit TTableIndexManager(platform::db::Session& Session) : tblIDs(Session) {}

    void SetDatabaseName(const std::string& Name);
    // Names the table and makes it empty when it does not exist.
    void SetTableName(const std::string& Name);

    platform::db::Table tblIDs;
};

class TCustomMaster {
public:
    virtual ~TCustomMaster();
    TCustomMaster(const TCustomMaster&) = delete;
    TCustomMaster& operator=(const TCustomMaster&) = delete;

    // The table of the source: 0 the system table, 1 the user table.
    virtual void GetTableName(int Source, std::string& Name) const = 0;
    // Limits CurrentTable to the rows of the keys in "SortOrder" order; a first key of
    // -1 lifts the limit and clears the index name.
    virtual void SetRange(std::int32_t Key1, std::int32_t Key2) = 0;

    // MasterFolder; makes sure the user's folder exists beside it (created with its
    // parents); true when both exist afterwards, or the user's folder alone.
    bool GetFolder(std::string& Folder);
    // Names the databases and tables and makes the missing table files (system table
    // first, then user table).
    void Prepare();
    void Open();
    void Close();
    void GetDatabaseName(std::string& Name) const { Name = dbMaster.DatabaseName(); }

    // CurrentTable becomes the table of the source, limited by SetRange, on its first
    // row; true when there is none (end of table).
    bool FindFirst(int Source, std::int32_t Key1, std::int32_t Key2);
    // The next row; true at the end.
    bool FindNext();
    void CancelRange() { SetRange(-1, -1); }

    platform::db::Session& Session;
    platform::db::Database dbMaster;  // the system tables' folder
    platform::db::Database dbUser;    // the user's folder
    platform::db::Table tblSys;       // tag 0
    platform::db::Table tblUsr;       // tag 1
    std::unique_ptr<TTableIndexManager> SysIndexManager;
    std::unique_ptr<TTableIndexManager> UsrIndexManager;
    std::string MasterFolder;
    std::string UserFolder;
    platform::db::Table* CurrentTable = nullptr;

protected:
    // The database name is Prefix followed by the class's counter.
    TCustomMaster(const std::string& DatabaseName, platform::db::TableSchema Schema,
                  platform::db::Session& Session);
    // Copies ID, Name (trimmed unless the master keeps it) and Source of the current row.
    void ReadCommon(TCustomField& Field, bool TrimName) const;
    // For a first key of -1: CurrentTable without range and index name; true then.
    bool LiftRange(std::int32_t Key1);
    // CurrentTable limited to [Key1, Key2, 0] .. [Key1, Key2, MaxInt] on "SortOrder".
    void SetChildRange(std::int32_t Key1, std::int32_t Key2);

private:
    // The database of a table: the system folder when its file is there (system tables
    // only), else the user's folder.
    platform::db::Database& PlaceTable(const std::string& TableName, bool SystemTable);

    platform::db::TableSchema schema_;
};

class TStdMaster : public TCustomMaster {
public:
    explicit TStdMaster(platform::db::Session& Session = platform::db::Session::Default());
    void GetTableName(int Source, std::string& Name) const override;
    // Every row with a "SortOrder" from 0 up; the keys are not used.
    void SetRange(std::int32_t Key1, std::int32_t Key2) override;
    void ReadRecord(TStdField& Field) const;
};

class TKshMaster : public TCustomMaster {
public:
    explicit TKshMaster(platform::db::Session& Session = platform::db::Session::Default());
    void GetTableName(int Source, std::string& Name) const override;
    // The work types of standard Key1 of table Key2.
    void SetRange(std::int32_t Key1, std::int32_t Key2) override;
    void ReadRecord(TKshField& Field) const;
};

class TDrawMaster : public TCustomMaster {
public:
    explicit TDrawMaster(platform::db::Session& Session = platform::db::Session::Default());
    void GetTableName(int Source, std::string& Name) const override;
    // The drawing kinds of work type Key1 of table Key2.
    void SetRange(std::int32_t Key1, std::int32_t Key2) override;
    void ReadRecord(TDrawField& Field) const;
};
