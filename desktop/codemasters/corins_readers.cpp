/*
 * Turns rows of the loaded masters into records by moving the master's cursor. A First method
 * finds the starting row, the Next methods step on and copy a row into Record, and GetDTO hands
 * that record out while the master has a current row. Grouped readers walk neighbouring rows with
 * the same leading keys; the address reader walks prefectures, or the cities of one prefecture.
 * The cursor belongs to the master and not to the reader, so two walks over one master disturb
 * each other.
 */
#include "desktop/codemasters/corins_readers.h"

ECorinsCsvDAOEception::ECorinsCsvDAOEception() : vcl::Exception("インデックスが不正です。") {}

void TCustomCSVDAO::RequireCurrentRow() const {
    // Tests the master's cursor and not the record, so after the end of a walk or a reset GetDTO
    // raises and does not return the last record read.
    if (Master().IsDone()) throw ECorinsCsvDAOEception();
}

// ---- Flat readers ----

TConstructionFieldCSVDAO::TConstructionFieldCSVDAO(TCorinsCsvDataStorage& Storage)
    : TFlatCSVDAO(Storage, &TCorinsCsvDataStorage::GetConstructionFieldMaster, 1) {}
TConstructionTypeCSVDAO::TConstructionTypeCSVDAO(TCorinsCsvDataStorage& Storage)
    : TFlatCSVDAO(Storage, &TCorinsCsvDataStorage::GetConstructionTypeMaster, 1) {}
TWorkItemCSVDAO::TWorkItemCSVDAO(TCorinsCsvDataStorage& Storage)
    : TFlatCSVDAO(Storage, &TCorinsCsvDataStorage::GetWorkItemMaster, 1) {}
TLargeOrderedOrganCSVDAO::TLargeOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage)
    : TFlatCSVDAO(Storage, &TCorinsCsvDataStorage::GetLargeOrderedOrganMaster, 2) {}

// ---- Grouped readers ----

bool TGroupedCSVDAO::FirstOfKeys(std::vector<std::string> Value) {
    TCorinsMasterFile& master = Master();
    const int row = master.FindRowByKeys(Value);
    if (row < 0) {
        Reset();
        return false;
    }
    // Stored only after the search, because the move leaves Value without its keys; Next compares
    // the following rows with them.
    Keys = std::move(Value);
    master.SetIndex(row);
    ReadRow(master);
    return true;
}

bool TGroupedCSVDAO::KeysMatch(const TCorinsMasterFile& master) const {
    const vcl::TStringList& row = master.GetCurrentRow();
    // A row with fewer columns than keys ends the group, and the test keeps the loop below within
    // the row.
    if (row.GetCount() < static_cast<int>(Keys.size())) return false;
    for (size_t c = 0; c < Keys.size(); ++c)
        if (row.Strings(static_cast<int>(c)) != Keys[c]) return false;
    return true;
}

bool TGroupedCSVDAO::Next() {
    TCorinsMasterFile& master = Master();
    // After the end of a group the cursor is at -1, so further calls stop here and do not start
    // again at the header.
    if (master.IsDone()) {
        Reset();
        return false;
    }
    master.Next();
    // IsDone has to come first, since KeysMatch reads the current row and that raises when there
    // is none. The first row with other keys ends the group, so the rows of a group must be
    // adjacent: a later row with the same keys is not reached.
    if (master.IsDone() || !KeysMatch(master)) {
        Reset();
        return false;
    }
    ReadRow(master);
    return true;
}

void TGroupedCSVDAO::Reset() {
    Master().Reset();
    Keys.clear();
}

TWorkMethodCSVDAO::TWorkMethodCSVDAO(TCorinsCsvDataStorage& Storage)
    : TGroupedCSVDAO(Storage, &TCorinsCsvDataStorage::GetWorkMethodMaster) {}

void TWorkMethodCSVDAO::ReadRow(const TCorinsMasterFile& master) {
    Record.SetWorkItemCode(master.GetField(0));
    Record.SetCode(master.GetField(1));
    // The name is in column 3, the column Exists searches; column 2 is not read.
    Record.SetName(master.GetField(3));
}

const TWorkMethodCSVDTO& TWorkMethodCSVDAO::GetDTO() const {
    RequireCurrentRow();
    return Record;
}

bool TWorkMethodCSVDAO::Exists(const std::string& Name) const {
    // Searches without moving the cursor or changing Record, so a check in the middle of a walk
    // leaves it in place.
    return Master().FindRow(Name, 3) >= 0;
}

TMiddleOrderedOrganCSVDAO::TMiddleOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage)
    : TGroupedCSVDAO(Storage, &TCorinsCsvDataStorage::GetMiddleOrderedOrganMaster) {}

void TMiddleOrderedOrganCSVDAO::ReadRow(const TCorinsMasterFile& master) {
    Record.SetLargeCode(master.GetField(0));
    Record.SetCode(master.GetField(1));
    Record.SetName(master.GetField(3));
}

const TMiddleOrderedOrganCSVDTO& TMiddleOrderedOrganCSVDAO::GetDTO() const {
    RequireCurrentRow();
    return Record;
}

TSmallOrderedOrganCSVDAO::TSmallOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage)
    : TGroupedCSVDAO(Storage, &TCorinsCsvDataStorage::GetSmallOrderedOrganMaster) {}

// One code column more than the middle reader, so the name moves from column 3 to column 4, and
// column 3 is not read.
void TSmallOrderedOrganCSVDAO::ReadRow(const TCorinsMasterFile& master) {
    Record.SetLargeCode(master.GetField(0));
    Record.SetMiddleCode(master.GetField(1));
    Record.SetCode(master.GetField(2));
    Record.SetName(master.GetField(4));
}

const TSmallOrderedOrganCSVDTO& TSmallOrderedOrganCSVDAO::GetDTO() const {
    RequireCurrentRow();
    return Record;
}

TSubOrderedOrganCSVDAO::TSubOrderedOrganCSVDAO(TCorinsCsvDataStorage& Storage)
    : TGroupedCSVDAO(Storage, &TCorinsCsvDataStorage::GetSubOrderedOrganMaster) {}

// Columns 0 to 3 are the four codes that Exists matches, and column 4 is not read. A row that ends
// early gives empty texts, since GetField returns an empty string for a missing column.
void TSubOrderedOrganCSVDAO::ReadRow(const TCorinsMasterFile& master) {
    Record.SetLargeCode(master.GetField(0));
    Record.SetMiddleCode(master.GetField(1));
    Record.SetSmallCode(master.GetField(2));
    Record.SetCode(master.GetField(3));
    Record.SetName(master.GetField(5));
    Record.SetText1(master.GetField(6));
    Record.SetText2(master.GetField(7));
}

const TSubOrderedOrganCSVDTO& TSubOrderedOrganCSVDAO::GetDTO() const {
    RequireCurrentRow();
    return Record;
}

bool TSubOrderedOrganCSVDAO::Exists(const std::string& LargeCode, const std::string& MiddleCode,
                                    const std::string& SmallCode,
                                    const std::string& SubCode) const {
    return Master().FindRowByKeys({LargeCode, MiddleCode, SmallCode, SubCode}) >= 0;
}

// ---- Address reader ----

TAutonomyCSVDAO::TAutonomyCSVDAO(TCorinsCsvDataStorage& Storage)
    : TCustomCSVDAO(Storage, &TCorinsCsvDataStorage::GetAutonomyMaster) {}

void TAutonomyCSVDAO::ReadRow(const TCorinsMasterFile& master) {
    Record.SetPrefectureCode(master.GetField(0));
    Record.SetCityCode(master.GetField(1));
    Record.SetName(master.GetField(2));
}

bool TAutonomyCSVDAO::Exists(const std::string& PrefectureCode, const std::string& CityCode) const {
    return Master().FindRowByKeys({PrefectureCode, CityCode}) >= 0;
}

bool TAutonomyCSVDAO::FirstPrefecture() {
    // Stands on the header, which NextPrefecture steps over before it reads a row. In an empty
    // master this is already the end, so the result is false.
    Master().First();
    return NextPrefecture();
}

bool TAutonomyCSVDAO::NextPrefecture() {
    TCorinsMasterFile& master = Master();
    // After a reset the cursor is at -1 and this returns false; without the test the step below
    // would begin a new walk from the header.
    if (master.IsDone()) return false;
    for (;;) {
        master.Next();
        if (master.IsDone()) return false;
        // City rows are read into Record too on the way to the next prefecture, so after a false
        // result it holds the last row read and not a prefecture found.
        ReadRow(master);
        if (Record.IsPrefecture()) return true;
    }
}

void TAutonomyCSVDAO::ResetPrefectures() {
    Master().Reset();
    Record = TAutonomyCSVDTO();
}

// Uses the same cursor and Record as the prefecture walk. A NextPrefecture called afterwards goes
// on from the city row, so a caller that needs both has to finish one walk before it starts the
// other.
bool TAutonomyCSVDAO::FirstCity(const std::string& PrefectureCode) {
    TCorinsMasterFile& master = Master();
    const int row = master.FindRow(PrefectureCode, 0);
    if (row < 0) {
        ResetCities();
        return false;
    }
    // Has to be set before the loop below, because NextCity filters by it.
    CityPrefectureCode = PrefectureCode;
    master.SetIndex(row);
    ReadRow(master);
    // The prefecture's own row is no city; the search stays within the prefecture, so a
    // prefecture without cities never lists the cities of the one after it.
    while (Record.IsPrefecture())
        if (!NextCity()) return false;
    return true;
}

bool TAutonomyCSVDAO::NextCity() {
    TCorinsMasterFile& master = Master();
    if (master.IsDone()) return false;
    for (;;) {
        master.Next();
        if (master.IsDone()) return false;
        // Rows of other prefectures are skipped and do not end the walk, so the cities of a
        // prefecture need not be adjacent; the search runs on to the end of the master.
        if (master.GetField(0) == CityPrefectureCode) {
            ReadRow(master);
            return true;
        }
    }
}

void TAutonomyCSVDAO::ResetCities() {
    Master().Reset();
    CityPrefectureCode.clear();
    Record = TAutonomyCSVDTO();
}

const TAutonomyCSVDTO& TAutonomyCSVDAO::GetDTO() const {
    RequireCurrentRow();
    return Record;
}

// ---- TCorinsPersistentFacade ----

TCorinsPersistentFacade::TCorinsPersistentFacade(TCorinsCsvDataStorage& Storage)
    : AutonomyFactory(Storage),
      ConstructionFieldFactory(Storage),
      ConstructionTypeFactory(Storage),
      WorkItemFactory(Storage),
      WorkMethodFactory(Storage),
      LargeOrderedOrganFactory(Storage),
      MiddleOrderedOrganFactory(Storage),
      SmallOrderedOrganFactory(Storage),
      SubOrderedOrganFactory(Storage),
      VersionableFactory(Storage) {}
