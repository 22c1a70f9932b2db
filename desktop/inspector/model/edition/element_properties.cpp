/*
 * Looks up the properties of an element by folder kind and name in database tables, and keeps the
 * results as attribute objects. The SetDir methods open the tables of the construction side, the
 * drawing side and the optional overrides; this must come before any lookup. Locate then places
 * shared cursors on an element's records, and the getters read through those cursors, where a
 * matching override replaces the stored value. TElementAttribute copies the values of one element
 * out of that shared state, and TAttributeManager caches these copies.
 */
#include "desktop/inspector/model/edition/element_properties.h"

#include <atomic>

#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

using platform::db::Table;
using platform::db::Value;

constexpr const char kDefaultIndex[] = "Idx";

// Folder kind 6 (DRAWINGF) shares the element properties of 2 (DRAWINGS).
std::uint8_t LookupKind(std::uint8_t folderKind) {
    return folderKind == 6 ? 2 : folderKind;
}

bool IsDrawingKind(std::uint8_t folderKind) {
    return folderKind == 2 || folderKind == 6;
}

// A session name of its own for each instance, as the original generated one.
std::string NewSessionName() {
    // Atomic, so that instances built on different threads still get different numbers. The first
    // name is "ElementProperties1".
    static std::atomic<unsigned> counter{0};
    return "ElementProperties" + std::to_string(++counter);
}

void UseIndex(Table& table, const char* name) {
    if (table.IndexName() != name) table.SetIndexName(name);
}

// Reconnects a database to its folder and opens those of its tables whose files exist.
void OpenTables(platform::db::Database& database, const std::string& folder,
                std::initializer_list<std::pair<Table*, const char*>> tables) {
    if (database.Connected()) {
        // The tables are closed before their database, and the directory changes only while the
        // database is closed.
        for (const auto& [table, name] : tables) table->Close();
        database.Close();
    }
    database.SetDirectory(folder);
    database.Open();
    for (const auto& [table, name] : tables) {
        // A missing file is no error: its table is passed over, and the lookups test Active()
        // before using a table.
        if (!platform::files::FileExists(
                platform::files::JoinPath(folder, std::string(name) + ".dat"))) {
            continue;
        }
        table->Close();
        table->SetTableName(name);
        table->SetDatabaseName(database.DatabaseName());
        table->Open();
    }
}

// An override's integer: its text as a decimal number, 0 when it is not one. The
// run-time conversion alone would also read "$1F" and "0x1F" as hexadecimal.
std::int32_t DecimalOrZero(const std::string& text) {
    // Skips leading spaces and one sign, then accepts nothing but digits: "  -12" gives -12, while
    // "12 ", "1F" and a lone "-" give 0. For empty or blank text the search yields npos, which the
    // size test below catches.
    std::size_t i = text.find_first_not_of(' ');
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size()) return 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
    }
    return vcl::StrToIntDef(text, 0);
}

// Lines of a memo or list text, each followed by CR LF.
std::string MemoLines(const std::string& text) {
    // The passage through a string list evens out the line ends: "a" LF "b" becomes "a" CR LF "b"
    // CR LF.
    vcl::TStringList lines;
    lines.SetText(text);
    return lines.GetText();
}

}  // namespace

TElementProperties::TElementProperties() : Session(NewSessionName()) {
    // The original engine retried a locked table 15 times, 100 ms apart. Its ProgressSteps
    // (20) only paced progress events, which nothing here shows.
    Session.SetLockRetryCount(15);
    // With 15 retries, a locked table is waited for about 1.5 seconds in all.
    Session.SetLockWaitTime(100);
    // OpenTables hands these names to the tables, which is how a table is tied to its database.
    dbConstInfo.SetDatabaseName("ConstItemDB");
    dbDrawInfo.SetDatabaseName("DrawtItemDB");
    dbRefOrganInfo.SetDatabaseName("RefOrgnItemDB");
}

// Reopening a side closes or moves its tables: a cursor on one of them would answer
// for another element, or read a closed table. It is none until the next Locate.
void TElementProperties::ForgetCursorsOn(std::initializer_list<const Table*> Tables) {
    // Compares addresses, so reopening one side leaves cursors on the tables of the other side in
    // place.
    for (Table** cursor : {&CurrentCommon, &CurrentCheck, &CurrentAssist, &CurrentInput}) {
        for (const Table* table : Tables) {
            if (*cursor == table) *cursor = nullptr;
        }
    }
}

TElementProperties::~TElementProperties() {
    dbConstInfo.Close();
    dbDrawInfo.Close();
}

// Cursors are dropped first, while their tables are still open. A missing folder is created so
// that the database can be opened on it; as it holds no files yet, the tables stay closed and
// Locate returns false for that side.
void TElementProperties::OpenItemSide(platform::db::Database& Database, const std::string& Folder,
                                      Table& Common, Table& Check, Table& Assist, Table& Input) {
    ForgetCursorsOn({&Common, &Check, &Assist, &Input});
    if (!DirectoryExistsEx(Folder)) ForceDirectoriesEx(Folder);
    OpenTables(Database, Folder,
               {{&Common, "Common"}, {&Check, "Check"}, {&Assist, "Assist"}, {&Input, "Input"}});
}

void TElementProperties::SetConstDir(const std::string& Folder) {
    ConstDir = Folder;
    OpenItemSide(dbConstInfo, Folder, tblConstCommon, tblConstCheck, tblConstAssist, tblConstInput);
}

void TElementProperties::SetDrawDir(const std::string& Folder) {
    DrawDir = Folder;
    OpenItemSide(dbDrawInfo, Folder, tblDrawCommon, tblDrawCheck, tblDrawAssist, tblDrawInput);
}

void TElementProperties::SetRefOrganDir(const std::string& Folder) {
    RefOrganDir = Folder;
    if (!DirectoryExistsEx(Folder)) {
        // The overrides are optional: without their folder the table stays closed.
        tblRefOrganInfo.Close();
        dbRefOrganInfo.Close();
        return;
    }
    OpenTables(dbRefOrganInfo, Folder, {{&tblRefOrganInfo, "RefOrgan"}});
}

// Kinds 2 and 6 use the drawing side; every other kind falls to the construction side. The check
// and assist tables are chosen in the same way.
Table* TElementProperties::GetCommonTable(std::uint8_t FolderKind) {
    return IsDrawingKind(FolderKind) ? &tblDrawCommon : &tblConstCommon;
}

Table* TElementProperties::GetCheckTable(std::uint8_t FolderKind) {
    return IsDrawingKind(FolderKind) ? &tblDrawCheck : &tblConstCheck;
}

Table* TElementProperties::GetAssistTable(std::uint8_t FolderKind) {
    return IsDrawingKind(FolderKind) ? &tblDrawAssist : &tblConstAssist;
}

// Finds the common record by kind and name, then follows its ID to the assist and check records.
// The result is true only when all three are found.
bool TElementProperties::Locate(std::uint8_t FolderKind, const std::string& Name,
                                const TAddIndexInfo& Info) {
    Table* common = GetCommonTable(FolderKind);
    if (!common->Active()) return false;
    const std::string& index = Info.IndexName.empty() ? std::string(kDefaultIndex) : Info.IndexName;
    if (common->IndexName() != index) common->SetIndexName(index);
    // The key has two parts, or three with a display name, so a caller that sets DispName must
    // also name an index whose fields match those three.
    const bool found =
        Info.DispName.empty()
            ? common->FindKey({Value(static_cast<int>(LookupKind(FolderKind))), Value(Name)})
            : common->FindKey({Value(static_cast<int>(LookupKind(FolderKind))), Value(Name),
                               Value(Info.DispName)});
    CurrentCommon = found ? common : nullptr;
    if (!found) return false;

    // "Idx" of the assist and check tables is on CommonID, the ID of the common record.
    const Value id(static_cast<int>(CurrentCommon->FieldByName("ID").AsInteger()));
    Table* assist = GetAssistTable(FolderKind);
    if (!assist->Active()) return false;
    UseIndex(*assist, kDefaultIndex);
    CurrentAssist = assist->FindKey({id}) ? assist : nullptr;
    if (CurrentAssist == nullptr) return false;

    Table* check = GetCheckTable(FolderKind);
    if (!check->Active()) return false;
    UseIndex(*check, kDefaultIndex);
    CurrentCheck = check->FindKey({id}) ? check : nullptr;
    return CurrentCheck != nullptr;
}

// Returns the replacement text for a property of the current common record, or nullopt when there
// is none. An override with empty text is still an override, which is why the result is optional
// and not a plain string.
std::optional<std::string> TElementProperties::Override(const char* Property) {
    if (CurrentCommon == nullptr || !tblRefOrganInfo.Active()) return std::nullopt;
    const std::int32_t docType = CurrentCommon->FieldByName("DocType").AsInteger();
    const std::string name = CurrentCommon->FieldByName("Name").AsString();
    if (docType == -1 || name.empty()) return std::nullopt;

    Table& table = tblRefOrganInfo;
    UseIndex(table, kDefaultIndex);
    const Value key[] = {Value(static_cast<int>(docType)), Value(name), Value(Property)};
    // With the same key at both ends, the range holds just the records of this document type, name
    // and property.
    table.SetRange(key, key);
    // Kind k is excluded by bit k-1 of ExceptStd; other kinds exclude nothing.
    const std::int32_t bit = PropertyKind >= 1 && PropertyKind <= 7 ? 1 << (PropertyKind - 1) : 0;
    std::optional<std::string> contents;
    for (; !table.Eof(); table.Next()) {
        // For PropertyKind 3 the bit is 4: a record with ExceptStd 5 (4 + 1) is skipped, one with
        // 2 is used. The first record not skipped decides.
        if ((table.FieldByName("ExceptStd").AsInteger() & bit) != 0) continue;
        contents = table.FieldByName("Contents").AsString();
        break;
    }
    // The table is shared by all lookups, so the range is lifted before returning.
    table.CancelRange();
    return contents;
}

// The cursor is tested before the override: without a record the value is empty, even if an
// override exists. The integer, boolean and memo versions follow the same order.
std::string TElementProperties::TextValue(Table* Cursor, const char* Field) {
    if (Cursor == nullptr) return {};
    if (auto contents = Override(Field)) return *contents;
    return Cursor->FieldByName(Field).AsString();
}

std::int32_t TElementProperties::IntegerValue(Table* Cursor, const char* Field) {
    if (Cursor == nullptr) return 0;
    if (auto contents = Override(Field)) return DecimalOrZero(*contents);
    return Cursor->FieldByName(Field).AsInteger();
}

bool TElementProperties::BooleanValue(Table* Cursor, const char* Field) {
    if (Cursor == nullptr) return false;
    // Only the word "TRUE" counts, in any case and with blanks around it; an override of "1" means
    // false.
    if (auto contents = Override(Field)) return vcl::SameText(vcl::Trim(*contents), "TRUE");
    // Older editions' tables lack some boolean fields (MultiByte): false then.
    const platform::db::Field* field = Cursor->FindField(Field);
    return field != nullptr && field->AsBoolean();
}

std::string TElementProperties::MemoValue(Table* Cursor, const char* Field) {
    if (Cursor == nullptr) return {};
    if (auto contents = Override(Field)) return MemoLines(*contents);
    return MemoLines(Cursor->FieldByName(Field).AsString());
}

std::string TElementProperties::GetFieldName() {
    return TextValue(CurrentInput, "FieldName");
}

bool TElementProperties::GetMultiLine() {
    return BooleanValue(CurrentInput, "MultiLine");
}

std::int32_t TElementProperties::GetDataType() {
    // A zero here, also when there is no input record, means that the common record's type
    // applies.
    const std::int32_t input = IntegerValue(CurrentInput, "InpDataType");
    return input != 0 ? input : IntegerValue(CurrentCommon, "DataType");
}

std::int32_t TElementProperties::GetNeed() {
    return IntegerValue(CurrentCommon, "Need");
}

std::int32_t TElementProperties::GetLength() {
    return IntegerValue(CurrentCommon, "Length");
}

bool TElementProperties::GetMultiByte() {
    return BooleanValue(CurrentCommon, "MultiByte");
}

std::string TElementProperties::GetDisplayName() {
    std::string name = TextValue(CurrentCommon, "DisplayName");
    // An override that blanks DisplayName also leads to Name, which can itself be overridden.
    return name.empty() ? TextValue(CurrentCommon, "Name") : name;
}

std::int32_t TElementProperties::GetCheckLength() {
    return IntegerValue(CurrentCheck, "CheckLength");
}

std::int32_t TElementProperties::GetCheckMode() {
    return IntegerValue(CurrentCheck, "CheckMode");
}

// Returns the one member list, which the next call clears and refills, so a caller that keeps the
// items must copy them.
vcl::TStringList& TElementProperties::GetFixedItems() {
    FixedItemsList.Clear();
    if (CurrentCheck != nullptr) {
        auto contents = Override("FixedItems");
        FixedItemsList.SetText(contents ? *contents
                                        : CurrentCheck->FieldByName("FixedItems").AsString());
    }
    return FixedItemsList;
}

std::string TElementProperties::GetOutline() {
    return MemoValue(CurrentAssist, "Outline");
}

std::string TElementProperties::GetNecessary() {
    return MemoValue(CurrentAssist, "Necessary");
}

std::string TElementProperties::GetExample() {
    return MemoValue(CurrentAssist, "Example");
}

std::string TElementProperties::GetNote() {
    return MemoValue(CurrentAssist, "Note");
}

std::string TElementProperties::GetRule() {
    return MemoValue(CurrentAssist, "Rule");
}

std::string TElementProperties::GetAdvice() {
    return MemoValue(CurrentAssist, "Advice");
}

// One instance for the whole program, built on first use. Its cursors are shared, so a Locate by
// one caller changes what the getters return to others.
TElementProperties& GetElementProperties() {
    static TElementProperties properties;
    return properties;
}

// ---- TElementAttribute ----

TElementAttribute::TElementAttribute(std::uint8_t FolderKind, const TAddIndexInfo& Info,
                                     const std::string& Name) {
    TElementProperties& properties = GetElementProperties();
    // When the element is not found, the fields keep their initial values.
    if (!properties.Locate(FolderKind, Name, Info)) return;
    Length = properties.GetLength();
    FieldName = properties.GetFieldName();
    DataType = static_cast<std::uint8_t>(properties.GetDataType());
    Need = static_cast<std::uint8_t>(properties.GetNeed());
    MultiLine = properties.GetMultiLine();
    MultiByte = properties.GetMultiByte();
    CheckMode = properties.GetCheckMode();
    DisplayName = properties.GetDisplayName();
    // Copies the items, since the list returned is reused for the next element.
    FixedItems.Assign(&properties.GetFixedItems());
    CheckLength = properties.GetCheckLength();
}

// ---- TAttributeManager ----

TElementAttribute* TAttributeManager::GetAttribute(std::uint8_t FolderKind, const std::string& Name,
                                                   const TAddIndexInfo& Info) {
    // Kinds 2 and 6 share an entry: kind 6 with the name "Title" gives the key "2Title". A display
    // name takes the place of the name in the key.
    std::string key = std::to_string(LookupKind(FolderKind));
    key += Info.DispName.empty() ? Name : Info.DispName;
    auto found = Attributes.find(key);
    if (found != Attributes.end()) return found->second.get();
    auto attribute = std::make_unique<TElementAttribute>(FolderKind, Info, Name);
    // The manager keeps ownership. The attribute lives on the heap, so the returned pointer stays
    // valid while other entries are added.
    return Attributes.emplace(std::move(key), std::move(attribute)).first->second.get();
}

TAttributeManager& GetAttributeManager() {
    static TAttributeManager manager;
    return manager;
}
