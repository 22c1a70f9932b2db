// The storage of the ordering organisations: three local tables that ship with the
// program, in the folder "OwnerArea" of the program data folder, read in their natural
// order with their fields taken by position (first the ID, then the name):
//
//   "OwnerOrgan.DAT"   the top organisations: national organs, independent
//                      administrative corporations, local public bodies, in this order
//   "OwnerArea.DAT"    the areas of the local public bodies
//   "ConstField.DAT"   the construction fields, the same for every area
//
// The program never writes them. A missing or locked table throws
// platform::db::DatabaseError when the storage is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/observers.h"
#include "platform/db/table.h"

inline constexpr TGUID IID_IOwnerOrganDTO{
    0x5B1C27A0, 0x4D3E, 0x4F61, {0x9A, 0x12, 0, 0, 0, 0, 0x01, 0x01}};
inline constexpr TGUID IID_IOwnerOrganDAO{
    0x5B1C27A0, 0x4D3E, 0x4F61, {0x9A, 0x12, 0, 0, 0, 0, 0x01, 0x02}};

class TOwnerOrganDataStorage {
public:
    // Opens the three tables of the folder (CP932 path).
    explicit TOwnerOrganDataStorage(const std::string& Folder);
    ~TOwnerOrganDataStorage();
    TOwnerOrganDataStorage(const TOwnerOrganDataStorage&) = delete;
    TOwnerOrganDataStorage& operator=(const TOwnerOrganDataStorage&) = delete;

    platform::db::Table& GetOwnerOrganTable() { return tblOwnerOrgan; }
    platform::db::Table& GetOwnerAreaTable() { return tblOwnerArea; }
    platform::db::Table& GetConstFieldTable() { return tblConstructionField; }

    // A session of its own, so that a storage of another folder (a test's) can live
    // beside the process's one under the same database name.
    platform::db::Session Session;
    platform::db::Database dbOwnerOrgan{Session};
    platform::db::Table tblOwnerOrgan{Session};
    platform::db::Table tblOwnerArea{Session};
    platform::db::Table tblConstructionField{Session};
};

// The process's storage on GetProgramDataDir() + "OwnerArea", made on first use.
TOwnerOrganDataStorage& GetOwnerOrganDataStorage();

class IOwnerOrganDTO : public virtual IUnknown {
public:
    virtual std::int32_t GetID() = 0;
    virtual void GetName(std::string& Value) = 0;
    virtual void SetID(std::int32_t Value) = 0;
    virtual void SetName(const std::string& Value) = 0;

protected:
    ~IOwnerOrganDTO() = default;
};

class TOwnerOrganDTO : public TDestructibleInterfacedObject, public IOwnerOrganDTO {
public:
    std::int32_t GetID() override { return ID; }
    void GetName(std::string& Value) override { Value = Name; }
    void SetID(std::int32_t Value) override { ID = Value; }
    void SetName(const std::string& Value) override { Name = Value; }

    std::int32_t ID = 0;
    std::string Name;

protected:
    void* GetInterface(const TGUID& IID) override;
};

class IOwnerOrganDAO : public virtual IUnknown {
public:
    // Moves to the first (the next) row; with one, the DTO takes its ID and name. Whether
    // there was a row. The DTO keeps the last row read.
    virtual bool First() = 0;
    virtual bool Next() = 0;
    virtual IOwnerOrganDTO* GetDTO() = 0;

protected:
    ~IOwnerOrganDAO() = default;
};

// One table read through its DTO.
class TCustomOwnerOrganDAO : public TDestructibleInterfacedObject, public IOwnerOrganDAO {
public:
    explicit TCustomOwnerOrganDAO(platform::db::Table& Table) : Table(Table) {}
    bool First() override;
    bool Next() override;
    IOwnerOrganDTO* GetDTO() override { return &DTO; }

    platform::db::Table& Table;
    TOwnerOrganDTO DTO;

protected:
    void* GetInterface(const TGUID& IID) override;

private:
    bool ReadRow();
};

class TOwnerOrganDAO : public TCustomOwnerOrganDAO {
public:
    explicit TOwnerOrganDAO(TOwnerOrganDataStorage& Storage)
        : TCustomOwnerOrganDAO(Storage.GetOwnerOrganTable()) {}
};

class TOwnerAreaDAO : public TCustomOwnerOrganDAO {
public:
    explicit TOwnerAreaDAO(TOwnerOrganDataStorage& Storage)
        : TCustomOwnerOrganDAO(Storage.GetOwnerAreaTable()) {}
};

class TConstructionFieldDAO : public TCustomOwnerOrganDAO {
public:
    explicit TConstructionFieldDAO(TOwnerOrganDataStorage& Storage)
        : TCustomOwnerOrganDAO(Storage.GetConstFieldTable()) {}
};

// The three tables' rows, one DAO each.
class TOwnerOrganPersistantFacade {
public:
    explicit TOwnerOrganPersistantFacade(TOwnerOrganDataStorage& Storage);

    bool FirstOrgan() { return Organs.First(); }
    bool NextOrgan() { return Organs.Next(); }
    IOwnerOrganDTO* GetOrgan() { return Organs.GetDTO(); }
    bool FirstArea() { return Areas.First(); }
    bool NextArea() { return Areas.Next(); }
    IOwnerOrganDTO* GetArea() { return Areas.GetDTO(); }
    bool FirstConstField() { return ConstFields.First(); }
    bool NextConstField() { return ConstFields.Next(); }
    IOwnerOrganDTO* GetConstField() { return ConstFields.GetDTO(); }

    TOwnerOrganDAO Organs;
    TOwnerAreaDAO Areas;
    TConstructionFieldDAO ConstFields;
};

// The process's persistent facade on the process's storage, made on first use.
TOwnerOrganPersistantFacade& GetOwnerOrganPersistantFacade();
