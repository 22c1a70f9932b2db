// Records and readers of the nine masters, their factories, and the persistent facade
// through which the code trees and the verifiers reach the masters.
//
// A reader owns one record, which every step overwrites with the current row: callers
// copy the fields at once. Every step reaches the master through the storage accessor,
// so every step raises ECorinsDataStorageException without a selected version. Readers
// share the master's cursor: two enumerations of one master must not interleave.
//
// Enumeration: First (FirstOf, FirstPrefecture, FirstCity); while it returned true, read
// GetDTO and call Next; then the reader's reset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/codemasters/corins_master_file.h"

// GetDTO without a current row.
class ECorinsCsvDAOEception : public vcl::Exception {
public:
    ECorinsCsvDAOEception();
};

// ---- Records (column numbers from 0; a missing column reads as empty) ----

// Code (0) and name (1).
class TCodeNameCSVDTO {
public:
    const std::string& GetCode() const { return Code; }
    void SetCode(const std::string& Value) { Code = Value; }
    const std::string& GetName() const { return Name; }
    void SetName(const std::string& Value) { Name = Value; }

private:
    std::string Code;
    std::string Name;
};
class TConstructionFieldCSVDTO : public TCodeNameCSVDTO {};
class TConstructionTypeCSVDTO : public TCodeNameCSVDTO {};
class TWorkItemCSVDTO : public TCodeNameCSVDTO {};
// A one-character code.
class TLargeOrderedOrganCSVDTO : public TCodeNameCSVDTO {};

// Prefecture code (0), city code (1), name (2); city code "000" is the prefecture's row.
class TAutonomyCSVDTO {
public:
    const std::string& GetPrefectureCode() const { return PrefectureCode; }
    void SetPrefectureCode(const std::string& Value) { PrefectureCode = Value; }
    const std::string& GetCityCode() const { return CityCode; }
    void SetCityCode(const std::string& Value) { CityCode = Value; }
    const std::string& GetName() const { return Name; }
    void SetName(const std::string& Value) { Name = Value; }
    bool IsPrefecture() const { return CityCode == "000"; }

private:
    std::string PrefectureCode;
    std::string CityCode;
    std::string Name;
};

// Work item code (0), code (1), name (3).
class TWorkMethodCSVDTO : public TCodeNameCSVDTO {
public:
    const std::string& GetWorkItemCode() const { return WorkItemCode; }
    void SetWorkItemCode(const std::string& Value) { WorkItemCode = Value; }

private:
    std::string WorkItemCode;
};

// Large code (0), code (1), name (3).
class TMiddleOrderedOrganCSVDTO : public TCodeNameCSVDTO {
public:
    const std::string& GetLargeCode() const { return LargeCode; }
    void SetLargeCode(const std::string& Value) { LargeCode = Value; }

private:
    std::string LargeCode;
};

// Large code (0), middle code (1), code (2), name (4).
class TSmallOrderedOrganCSVDTO : public TMiddleOrderedOrganCSVDTO {
public:
    const std::string& GetMiddleCode() const { return MiddleCode; }
    void SetMiddleCode(const std::string& Value) { MiddleCode = Value; }

private:
    std::string MiddleCode;
};

// Large (0), middle (1), small (2), code (3), name (5), and two texts (6, 7) kept but
// never used.
class TSubOrderedOrganCSVDTO : public TSmallOrderedOrganCSVDTO {
public:
    const std::string& GetSmallCode() const { return SmallCode; }
    void SetSmallCode(const std::string& Value) { SmallCode = Value; }
    const std::string& GetText1() const { return Text1; }
    void SetText1(const std::string& Value) { Text1 = Value; }
    const std::string& GetText2() const { return Text2; }
    void SetText2(const std::string& Value) { Text2 = Value; }

private:
    std::string SmallCode;
    std::string Text1;
    std::string Text2;
};

// ---- Readers ----

using TCorinsMasterAccessor = TCorinsMasterFile& (TCorinsCsvDataStorage::*)();

class TCustomCSVDAO {
public:
    TCustomCSVDAO(const TCustomCSVDAO&) = delete;
    TCustomCSVDAO& operator=(const TCustomCSVDAO&) = delete;
    virtual ~TCustomCSVDAO() = default;

protected:
    TCustomCSVDAO(TCorinsCsvDataStorage& Storage, TCorinsMasterAccessor Accessor)
        : Storage(Storage), Accessor(Accessor) {}

    // The master, through the storage's checking accessor.
    TCorinsMasterFile& Master() const { return (Storage.*Accessor)(); }
    // ECorinsCsvDAOEception unless the master has a current row.
    void RequireCurrentRow() const;

private:
    TCorinsCsvDataStorage& Storage;
    TCorinsMasterAccessor Accessor;
};

// A reader over all data rows of a master, in file order.
template <class TDTO>
class TFlatCSVDAO : public TCustomCSVDAO {
public:
    bool First() {
        TCorinsMasterFile& master = Master();
        master.SetIndex(FirstDataRow);
        return ReadIfCurrent(master);
    }
    bool Next() {
        TCorinsMasterFile& master = Master();
        if (master.IsDone()) return false;
        master.Next();
        return ReadIfCurrent(master);
    }
    void Reset() { Master().Reset(); }
    const TDTO& GetDTO() const {
        RequireCurrentRow();
        return Record;
    }

protected:
    TFlatCSVDAO(TCorinsCsvDataStorage& Storage, TCorinsMasterAccessor Accessor, int FirstDataRow)
        : TCustomCSVDAO(Storage, Accessor), FirstDataRow(FirstDataRow) {}

    // Some data row's column 1 (the name) equals Name.
    bool Exists(const std::string& Name) const { return Master().FindRow(Name, 1) >= 0; }

private:
    bool ReadIfCurrent(TCorinsMasterFile& master) {
        if (master.IsDone()) return false;
        Record.SetCode(master.GetField(0));
        Record.SetName(master.GetField(1));
        return true;
    }

    int FirstDataRow;
    TDTO Record;
};

class TConstructionFieldCSVDAO : public TFlatCSVDAO<TConstructionFieldCSVDTO> {
public:
    explicit TConstructionFieldCSVDAO(TCorinsCsvDataStorage& Storage);
    using TFlatCSVDAO::Exists;
};
class TConstructionTypeCSVDAO : public TFlatCSVDAO<TConstructionTypeCSVDTO> {
public:
    explicit TConstructionTypeCSVDAO(TCorinsCsvDataStorage& Storage);
    using TFlatCSVDAO::Exists;
};
class TWorkItemCSVDAO : public TFlatCSVDAO<TWorkItemCSVDTO> {
public:
    explicit TWorkItemCSVDAO(TCorinsCsvDataStorage& Storage);
    using TFlatCSVDAO::Exists;
};
// Lists from row 2: rows 0 and 1 of the large-organ master are headers.
class TLargeOrderedOrganCSVDAO : public TFlatCSVDAO<TLargeOrderedOrganCSVDTO> {
public:
    explicit TLargeOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage);
};

// A reader of one group: an unbroken run of rows whose key columns equal the keys given
// to FirstOf. The keys are kept between FirstOf and Next.
class TGroupedCSVDAO : public TCustomCSVDAO {
public:
    // Without a current row: resets and gives false. Otherwise advances one row; when
    // that row's key columns equal the kept keys it is read (true), otherwise the reader
    // resets (false).
    bool Next();
    // No current row, no keys.
    void Reset();

protected:
    TGroupedCSVDAO(TCorinsCsvDataStorage& Storage, TCorinsMasterAccessor Accessor)
        : TCustomCSVDAO(Storage, Accessor) {}

    // The first data row whose key columns equal Keys: kept and read (true); none: the
    // reader resets (false).
    bool FirstOfKeys(std::vector<std::string> Keys);
    virtual void ReadRow(const TCorinsMasterFile& Master) = 0;

private:
    bool KeysMatch(const TCorinsMasterFile& Master) const;

    std::vector<std::string> Keys;
};

class TWorkMethodCSVDAO : public TGroupedCSVDAO {
public:
    explicit TWorkMethodCSVDAO(TCorinsCsvDataStorage& Storage);
    bool FirstOf(const std::string& WorkItemCode) { return FirstOfKeys({WorkItemCode}); }
    const TWorkMethodCSVDTO& GetDTO() const;
    // Some data row's column 3 (the method name) equals Name, under any work item.
    bool Exists(const std::string& Name) const;

protected:
    void ReadRow(const TCorinsMasterFile& Master) override;

private:
    TWorkMethodCSVDTO Record;
};

class TMiddleOrderedOrganCSVDAO : public TGroupedCSVDAO {
public:
    explicit TMiddleOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage);
    bool FirstOf(const std::string& LargeCode) { return FirstOfKeys({LargeCode}); }
    const TMiddleOrderedOrganCSVDTO& GetDTO() const;

protected:
    void ReadRow(const TCorinsMasterFile& Master) override;

private:
    TMiddleOrderedOrganCSVDTO Record;
};

class TSmallOrderedOrganCSVDAO : public TGroupedCSVDAO {
public:
    explicit TSmallOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage);
    bool FirstOf(const std::string& LargeCode, const std::string& MiddleCode) {
        return FirstOfKeys({LargeCode, MiddleCode});
    }
    const TSmallOrderedOrganCSVDTO& GetDTO() const;

protected:
    void ReadRow(const TCorinsMasterFile& Master) override;

private:
    TSmallOrderedOrganCSVDTO Record;
};

class TSubOrderedOrganCSVDAO : public TGroupedCSVDAO {
public:
    explicit TSubOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage);
    bool FirstOf(const std::string& LargeCode, const std::string& MiddleCode,
                 const std::string& SmallCode) {
        return FirstOfKeys({LargeCode, MiddleCode, SmallCode});
    }
    const TSubOrderedOrganCSVDTO& GetDTO() const;
    // Some data row's columns 0 to 3 equal the four parts; a shorter row never matches.
    bool Exists(const std::string& LargeCode, const std::string& MiddleCode,
                const std::string& SmallCode, const std::string& SubCode) const;

protected:
    void ReadRow(const TCorinsMasterFile& Master) override;

private:
    TSubOrderedOrganCSVDTO Record;
};

// The address master: prefectures are the rows of city code "000"; the cities of a
// prefecture are the other rows of its code, which need not be adjacent.
class TAutonomyCSVDAO : public TCustomCSVDAO {
public:
    explicit TAutonomyCSVDAO(TCorinsCsvDataStorage& Storage);

    // Some data row's columns 0 and 1 equal the two codes.
    bool Exists(const std::string& PrefectureCode, const std::string& CityCode) const;

    bool FirstPrefecture();
    // Reads row by row up to the next prefecture row; true when one is current.
    bool NextPrefecture();
    void ResetPrefectures();

    // The first city row of the prefecture, passing over the prefecture's own rows.
    bool FirstCity(const std::string& PrefectureCode);
    // Reads row by row up to the next row of the kept prefecture code; false at the end.
    bool NextCity();
    void ResetCities();

    const TAutonomyCSVDTO& GetDTO() const;

private:
    void ReadRow(const TCorinsMasterFile& Master);

    TAutonomyCSVDTO Record;
    std::string CityPrefectureCode;
};

// ---- Factories and the persistent facade ----

// Owns one reader, made with the factory and freed with it.
template <class TDAO>
class TCSVDAOFactory {
public:
    explicit TCSVDAOFactory(TCorinsCsvDataStorage& Storage)
        : Reader(std::make_unique<TDAO>(Storage)) {}
    TDAO& GetDAO() const { return *Reader; }

private:
    std::unique_ptr<TDAO> Reader;
};
using TAutonomyDAOFactory = TCSVDAOFactory<TAutonomyCSVDAO>;
using TConstructionFieldDAOFactory = TCSVDAOFactory<TConstructionFieldCSVDAO>;
using TConstructionTypeDAOFactory = TCSVDAOFactory<TConstructionTypeCSVDAO>;
using TWorkItemDAOFactory = TCSVDAOFactory<TWorkItemCSVDAO>;
using TWorkMethodDAOFactory = TCSVDAOFactory<TWorkMethodCSVDAO>;
using TLargeOrderedOrganDAOFactory = TCSVDAOFactory<TLargeOrderedOrganCSVDAO>;
using TMiddleOrderedOrganDAOFactory = TCSVDAOFactory<TMiddleOrderedOrganCSVDAO>;
using TSmallOrderedOrganDAOFactory = TCSVDAOFactory<TSmallOrderedOrganCSVDAO>;
using TSubOrderedOrganDAOFactory = TCSVDAOFactory<TSubOrderedOrganCSVDAO>;

// The single entry to the masters: owns the nine factories and the version factory.
class TCorinsPersistentFacade {
public:
    explicit TCorinsPersistentFacade(TCorinsCsvDataStorage& Storage);

    void SetCorinsVersion(std::int32_t Version) {
        VersionableFactory.GetVersionable().SetCorinsVersion(Version);
    }
    std::int32_t GetCorinsVersion() const {
        return VersionableFactory.GetVersionable().GetCorinsVersion();
    }

    TAutonomyCSVDAO& GetAutonomyDAO() const { return AutonomyFactory.GetDAO(); }
    TConstructionFieldCSVDAO& GetConstructionFieldDAO() const {
        return ConstructionFieldFactory.GetDAO();
    }
    TConstructionTypeCSVDAO& GetConstructionTypeDAO() const {
        return ConstructionTypeFactory.GetDAO();
    }
    TWorkItemCSVDAO& GetWorkItemDAO() const { return WorkItemFactory.GetDAO(); }
    TWorkMethodCSVDAO& GetWorkMethodDAO() const { return WorkMethodFactory.GetDAO(); }
    TLargeOrderedOrganCSVDAO& GetLargeOrderedOrganDAO() const {
        return LargeOrderedOrganFactory.GetDAO();
    }
    TMiddleOrderedOrganCSVDAO& GetMiddleOrderedOrganDAO() const {
        return MiddleOrderedOrganFactory.GetDAO();
    }
    TSmallOrderedOrganCSVDAO& GetSmallOrderedOrganDAO() const {
        return SmallOrderedOrganFactory.GetDAO();
    }
    TSubOrderedOrganCSVDAO& GetSubOrderedOrganDAO() const {
        return SubOrderedOrganFactory.GetDAO();
    }

private:
    TAutonomyDAOFactory AutonomyFactory;
    TConstructionFieldDAOFactory ConstructionFieldFactory;
    TConstructionTypeDAOFactory ConstructionTypeFactory;
    TWorkItemDAOFactory WorkItemFactory;
    TWorkMethodDAOFactory WorkMethodFactory;
    TLargeOrderedOrganDAOFactory LargeOrderedOrganFactory;
    TMiddleOrderedOrganDAOFactory MiddleOrderedOrganFactory;
    TSmallOrderedOrganDAOFactory SmallOrderedOrganFactory;
    TSubOrderedOrganDAOFactory SubOrderedOrganFactory;
    TCorinsVersionableFactory VersionableFactory;
};
