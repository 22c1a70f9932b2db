/*
 * Opens the three organisation tables and reads them row by row. A storage owns the open tables,
 * the DAOs refer to them, and the persistent facade bundles the DAOs, so a storage must outlive
 * its facade. Each DAO has one DTO that the next row overwrites, so readers copy what they keep.
 */
#include "desktop/inspector/model/organisations/owner_organ_storage.h"

#include "desktop/inspector/model/program_utils.h"

TOwnerOrganDataStorage::TOwnerOrganDataStorage(const std::string& Folder) {
    dbOwnerOrgan.SetDatabaseName("OwnerOrgan");
    dbOwnerOrgan.SetDirectory(Folder);
    dbOwnerOrgan.Open();
    const struct {
        platform::db::Table& table;
        const char* name;
    } tables[] = {{tblOwnerOrgan, "OwnerOrgan.DAT"},
                  {tblOwnerArea, "OwnerArea.DAT"},
                  {tblConstructionField, "ConstField.DAT"}};
    for (const auto& entry : tables) {
        entry.table.SetDatabaseName("OwnerOrgan");
        entry.table.SetTableName(entry.name);
        entry.table.Open();
    }
}

TOwnerOrganDataStorage::~TOwnerOrganDataStorage() {
    tblConstructionField.Close();
    tblOwnerArea.Close();
    tblOwnerOrgan.Close();
    dbOwnerOrgan.Close();
}

TOwnerOrganDataStorage& GetOwnerOrganDataStorage() {
    // The folder name is appended as it is, so GetProgramDataDir() has to end with a separator.
    static TOwnerOrganDataStorage storage(GetProgramDataDir() + "OwnerArea");
    return storage;
}

void* TOwnerOrganDTO::GetInterface(const TGUID& IID) {
    if (IID == IID_IOwnerOrganDTO) return static_cast<IOwnerOrganDTO*>(this);
    return TDestructibleInterfacedObject::GetInterface(IID);
}

bool TCustomOwnerOrganDAO::First() {
    Table.First();
    return ReadRow();
}

bool TCustomOwnerOrganDAO::Next() {
    Table.Next();
    return ReadRow();
}

bool TCustomOwnerOrganDAO::ReadRow() {
    // At the end of the table the DTO is left alone, so the result has to be tested before its
    // values are used.
    if (Table.Eof()) return false;
    DTO.SetID(Table.Fields(0).AsInteger());
    DTO.SetName(Table.Fields(1).AsString());
    return true;
}

void* TCustomOwnerOrganDAO::GetInterface(const TGUID& IID) {
    if (IID == IID_IOwnerOrganDAO) return static_cast<IOwnerOrganDAO*>(this);
    return TDestructibleInterfacedObject::GetInterface(IID);
}

TOwnerOrganPersistantFacade::TOwnerOrganPersistantFacade(TOwnerOrganDataStorage& Storage)
    : Organs(Storage), Areas(Storage), ConstFields(Storage) {}

TOwnerOrganPersistantFacade& GetOwnerOrganPersistantFacade() {
    // The argument completes the storage's static first, so at exit the facade is destroyed before
    // the storage it refers to.
    static TOwnerOrganPersistantFacade facade(GetOwnerOrganDataStorage());
    return facade;
}
