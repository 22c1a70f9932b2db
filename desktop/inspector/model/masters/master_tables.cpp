#include "desktop/inspector/model/masters/master_tables.h"

#include <climits>

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/masters/master_fields.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/db/error.h"
#include "platform/db/table_file.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/vcl/rtl/text_functions.h"

using platform::db::FieldType;
using platform::db::IndexDef;
using platform::db::Table;
using platform::db::TableSchema;

std::string GetSystemMasterFolder() {
    return GetProgramDataDir() + "DB/";
}

std::string GetUserMasterFolder() {
    return platform::files::UserDataFolder() + "Vettore/DB/";
}

namespace {

// Another program (or a second copy) starting at the same time may make the table
// between the test and the creation; its table serves as well.
void CreateTableIfMissing(Table& table) {
    if (table.Exists()) return;
    try {
        table.CreateTable();
    } catch (const platform::db::DatabaseError&) {
        if (!table.Exists()) throw;
    }
}

// "ID" (primary), the given fields, and the index "SortOrder" over the given keys.
TableSchema MasterSchema(std::vector<platform::db::FieldDef> fields,
                         std::vector<std::string> sortKeys) {
    TableSchema schema;
    schema.fields.push_back({"ID", FieldType::Integer, 0});
    for (auto& field : fields) schema.fields.push_back(std::move(field));
    schema.indexes.push_back(IndexDef{"ID", {"ID"}, true, true, false});
    schema.indexes.push_back(IndexDef{"SortOrder", std::move(sortKeys), false, false, false});
    return schema;
}

int NextStdNumber() {
    static int counter = 0;
    return counter++;
}
int NextKshNumber() {
    static int counter = 0;
    return counter++;
}
int NextDrawNumber() {
    static int counter = 0;
    return counter++;
}

}  // namespace

TableSchema StdTableSchema() {
    return MasterSchema({{"Name", FieldType::String, 50},
                         {"History", FieldType::String, 20},
                         {"SortOrder", FieldType::Integer, 0},
                         {"FCLFlg", FieldType::Boolean, 0}},
                        {"SortOrder"});
}

TableSchema KshTableSchema() {
    return MasterSchema({{"Name", FieldType::Memo, 0},
                         {"Number", FieldType::String, 3},
                         {"Attr", FieldType::Integer, 0},
                         {"SortOrder", FieldType::Integer, 0},
                         {"StdID", FieldType::Integer, 0},
                         {"StdIDGroup", FieldType::Integer, 0}},
                        {"StdID", "StdIDGroup", "SortOrder"});
}

TableSchema DrawTableSchema() {
    return MasterSchema({{"Name", FieldType::Memo, 0},
                         {"Kind", FieldType::String, 2},
                         {"Attr", FieldType::Integer, 0},
                         {"SortOrder", FieldType::Integer, 0},
                         {"KshID", FieldType::Integer, 0},
                         {"KshIDGroup", FieldType::Integer, 0}},
                        {"KshID", "KshIDGroup", "SortOrder"});
}

TableSchema MasterAutoIncSchema() {
    TableSchema schema;
    schema.fields = {{"TableName", FieldType::String, 20}, {"MaxValue", FieldType::Integer, 0}};
    schema.indexes.push_back(IndexDef{"Idx", {"TableName"}, false, true, false});
    return schema;
}

// ---- TTableIndexManager ----

void TTableIndexManager::SetDatabaseName(const std::string& Name) {
    tblIDs.SetDatabaseName(Name);
}

void TTableIndexManager::SetTableName(const std::string& Name) {
    tblIDs.SetTableName(Name);
    if (!tblIDs.Exists()) {
        tblIDs.SetSchema(MasterAutoIncSchema());
        CreateTableIfMissing(tblIDs);
    }
}

// ---- TCustomMaster ----

TCustomMaster::TCustomMaster(const std::string& DatabaseName, TableSchema Schema,
                             platform::db::Session& Session)
    : Session(Session),
      dbMaster(Session),
      dbUser(Session),
      tblSys(Session),
      tblUsr(Session),
      SysIndexManager(std::make_unique<TTableIndexManager>(Session)),
      UsrIndexManager(std::make_unique<TTableIndexManager>(Session)),
      MasterFolder(GetSystemMasterFolder()),
      UserFolder(GetUserMasterFolder()),
      schema_(std::move(Schema)) {
    dbMaster.SetDatabaseName(DatabaseName);
    dbUser.SetDatabaseName(DatabaseName + "User");
    tblSys.SetSchema(schema_);
    tblUsr.SetSchema(schema_);
}

TCustomMaster::~TCustomMaster() {
    Close();
}

bool TCustomMaster::GetFolder(std::string& Folder) {
    Folder = MasterFolder;
    ForceDirectoriesEx(UserFolder);
    return DirectoryExistsEx(UserFolder);
}

platform::db::Database& TCustomMaster::PlaceTable(const std::string& TableName,
                                                  bool SystemTable) {
    const bool shipped =
        SystemTable && platform::files::FileExists(platform::files::JoinPath(
                           MasterFolder, platform::db::TableFileName(TableName)));
    return shipped ? dbMaster : dbUser;
}

void TCustomMaster::Prepare() {
    std::string folder;
    GetFolder(folder);
    if (!dbMaster.Connected()) dbMaster.SetDirectory(folder);
    if (!dbUser.Connected()) dbUser.SetDirectory(UserFolder);

    SysIndexManager->SetDatabaseName(PlaceTable("MasterAutoIncSys", true).DatabaseName());
    SysIndexManager->SetTableName("MasterAutoIncSys");
    UsrIndexManager->SetDatabaseName(dbUser.DatabaseName());
    UsrIndexManager->SetTableName("MasterAutoIncUsr");

    for (Table* table : {&tblSys, &tblUsr}) {
        if (table->Active()) continue;
        std::string name;
        GetTableName(table == &tblSys ? 0 : 1, name);
        table->SetDatabaseName(PlaceTable(name, table == &tblSys).DatabaseName());
        table->SetTableName(name);
        CreateTableIfMissing(*table);
    }
}

void TCustomMaster::Open() {
    Prepare();
    if (!tblSys.Active()) tblSys.Open();
    if (!tblUsr.Active()) tblUsr.Open();
}

void TCustomMaster::Close() {
    if (tblSys.Active()) tblSys.Close();
    if (tblUsr.Active()) tblUsr.Close();
}

bool TCustomMaster::FindFirst(int Source, std::int32_t Key1, std::int32_t Key2) {
    CurrentTable = Source == 0 ? &tblSys : &tblUsr;
    SetRange(Key1, Key2);
    CurrentTable->First();
    return CurrentTable->Eof();
}

bool TCustomMaster::FindNext() {
    CurrentTable->Next();
    return CurrentTable->Eof();
}

bool TCustomMaster::LiftRange(std::int32_t Key1) {
    if (Key1 != -1) return false;
    CurrentTable->CancelRange();
    CurrentTable->SetIndexName("");
    return true;
}

void TCustomMaster::SetChildRange(std::int32_t Key1, std::int32_t Key2) {
    if (LiftRange(Key1)) return;
    CurrentTable->SetIndexName("SortOrder");
    CurrentTable->SetRange({Key1, Key2, 0}, {Key1, Key2, INT_MAX});
}

void TCustomMaster::ReadCommon(TCustomField& Field, bool TrimName) const {
    Table& table = *CurrentTable;
    Field.ID = table.FieldByName("ID").AsInteger();
    const std::string name = table.FieldByName("Name").AsString();
    Field.Name = TrimName ? vcl::Trim(name) : name;
    Field.Source = CurrentTable == &tblSys ? 0 : 1;
}

// ---- The three masters ----

TStdMaster::TStdMaster(platform::db::Session& Session)
    : TCustomMaster("Std" + std::to_string(NextStdNumber()), StdTableSchema(), Session) {}

void TStdMaster::GetTableName(int Source, std::string& Name) const {
    Name = Source == 0 ? "StdSys" : "StdUsr";
}

void TStdMaster::SetRange(std::int32_t Key1, std::int32_t) {
    if (LiftRange(Key1)) return;
    CurrentTable->SetIndexName("SortOrder");
    CurrentTable->SetRange({0}, {INT_MAX});
}

void TStdMaster::ReadRecord(TStdField& Field) const {
    ReadCommon(Field, false);
    Field.History = CurrentTable->FieldByName("History").AsString();
    Field.FCLFlg = CurrentTable->FieldByName("FCLFlg").AsBoolean();
}

TKshMaster::TKshMaster(platform::db::Session& Session)
    : TCustomMaster("Ksh" + std::to_string(NextKshNumber()), KshTableSchema(), Session) {}

void TKshMaster::GetTableName(int Source, std::string& Name) const {
    Name = Source == 0 ? "KshSys" : "KshUsr";
}

void TKshMaster::SetRange(std::int32_t Key1, std::int32_t Key2) {
    SetChildRange(Key1, Key2);
}

void TKshMaster::ReadRecord(TKshField& Field) const {
    ReadCommon(Field, true);
    Field.Number = CurrentTable->FieldByName("Number").AsString();
    Field.Attr = CurrentTable->FieldByName("Attr").AsInteger();
    Field.StdID = CurrentTable->FieldByName("StdID").AsInteger();
    Field.StdIDGroup = CurrentTable->FieldByName("StdIDGroup").AsInteger();
}

TDrawMaster::TDrawMaster(platform::db::Session& Session)
    : TCustomMaster("Draw" + std::to_string(NextDrawNumber()), DrawTableSchema(), Session) {}

void TDrawMaster::GetTableName(int Source, std::string& Name) const {
    Name = Source == 0 ? "DrawSys" : "DrawUsr";
}

void TDrawMaster::SetRange(std::int32_t Key1, std::int32_t Key2) {
    SetChildRange(Key1, Key2);
}

void TDrawMaster::ReadRecord(TDrawField& Field) const {
    ReadCommon(Field, true);
    Field.Kind = CurrentTable->FieldByName("Kind").AsString();
    Field.Attr = CurrentTable->FieldByName("Attr").AsInteger();
    Field.KshID = CurrentTable->FieldByName("KshID").AsInteger();
    Field.KshIDGroup = CurrentTable->FieldByName("KshIDGroup").AsInteger();
}
