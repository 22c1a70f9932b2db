/*
 * Loads CSV masters into memory, searches them row by row and picks the nine files that belong to
 * a version. Selecting a version finds its table of file names, resolves each name to the user's
 * or the program's folder and fills the nine slots. Readers then use a master either through its
 * one shared cursor or through the searches, which leave that cursor where it is.
 */
#include "desktop/codemasters/corins_master_file.h"

#include <exception>

#include "desktop/common/files/file_tools.h"
#include "platform/files/user_folders.h"
#include "platform/vcl/rtl/file_io.h"

// ---- TCorinsMasterFile ----

bool TCorinsMasterFile::LoadFromFile(const std::string& Path) {
    if (!vcl::FileExists(Path)) return false;
    try {
        // Loading does not move the cursor, so an index set earlier survives a reload; the storage
        // calls Clear first, which puts it back to -1.
        Rows.LoadFromFile(Path);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TCorinsMasterFile::Clear() {
    Rows.Clear();
    Cursor = -1;
}

const vcl::TStringList& TCorinsMasterFile::GetCurrentRow() const {
    // IsDone holds for a cursor below 0 as well as for one at or past the row count, so both ends
    // raise here.
    if (IsDone()) throw vcl::EListError("");
    // GetRow makes missing rows; the cursor lies inside the list here, so none is made.
    return *const_cast<TCsvList&>(Rows).GetRow(Cursor);
}

std::string TCorinsMasterFile::GetField(int Column) const {
    // The row is fetched before the column is checked: without a current row this raises whatever
    // the column, while a negative or missing column of an existing row gives an empty string.
    const vcl::TStringList& row = GetCurrentRow();
    if (Column < 0 || Column >= row.GetCount()) return {};
    return row.Get(Column);
}

int TCorinsMasterFile::FindRow(const std::string& Value, int Column) const {
    if (Column < 0) return -1;
    auto& rows = const_cast<TCsvList&>(Rows);
    for (int i = 1; i < rows.GetCount(); ++i) {
        const vcl::TStringList& row = *rows.GetRow(i);
        // Rows may differ in length, so the count is tested before the column is read; a short row
        // is passed over.
        if (Column < row.GetCount() && row.Strings(Column) == Value) return i;
    }
    return -1;
}

int TCorinsMasterFile::FindRowByKeys(const std::vector<std::string>& Keys) const {
    auto& rows = const_cast<TCsvList&>(Rows);
    // With no keys k is 0 and nothing is compared, so the first row behind the header matches.
    const int k = static_cast<int>(Keys.size());
    for (int i = 1; i < rows.GetCount(); ++i) {
        const vcl::TStringList& row = *rows.GetRow(i);
        if (row.GetCount() < k) continue;
        bool equal = true;
        // Stops at the first column that differs. Columns from k on are ignored: the keys "13" and
        // "101" match the row "13,101,千代田区".
        for (int c = 0; c < k && equal; ++c) equal = row.Strings(c) == Keys[static_cast<size_t>(c)];
        if (equal) return i;
    }
    return -1;
}

// ---- File names per version ----

std::vector<std::string> TCorinsMasterFileInfo::GetFileNames() const {
    // The position of a name in this list is the slot its file is loaded into, so the order has to
    // agree with the slot numbers in the storage's master accessors.
    return {GetAutonomyFileName(),           GetConstructionFieldFileName(),
            GetConstructionTypeFileName(),   GetWorkItemFileName(),
            GetWorkMethodFileName(),         GetLargeOrderedOrganFileName(),
            GetMiddleOrderedOrganFileName(), GetSmallOrderedOrganFileName(),
            GetSubOrderedOrganFileName()};
}

namespace {

// Exact characters and case; versions 5 and 6 share three files.
constexpr TCorinsTableMasterFileInfo::FileNameTable k50Names = {
    "Autonomy50.cmf",  "KojiBunya.csv",   "KojiSyurui.csv",  "Kousyu.csv",     "KohoKeishiki.csv",
    "OrdNum_L_50.cmf", "OrdNum_M_50.cmf", "OrdNum_S_50.cmf", "OrdNum_D_50.cmf"};
constexpr TCorinsTableMasterFileInfo::FileNameTable k60Names = {
    "Autonomy60.cmf",  "KojiBunya.csv",   "KojiSyurui.csv",  "Kousyu60.cmf",   "KohoKeishiki.csv",
    "OrdNum_L_60.cmf", "OrdNum_M_60.cmf", "OrdNum_S_60.cmf", "OrdNum_D_60.cmf"};
// The case of the extension counts on a case-sensitive file system: this table asks for ".CMF"
// where the two before it have ".cmf".
constexpr TCorinsTableMasterFileInfo::FileNameTable k2008Names = {
    "Autonomy70.CMF",  "KojiBunya70.csv",    "KojiSyurui70.csv",
    "Kousyu70.CMF",    "KohoKeishiki70.CMF", "OrdNum_L_70.CMF",
    "OrdNum_M_70.CMF", "OrdNum_S_70.CMF",    "OrdNum_D_70.CMF"};
constexpr TCorinsTableMasterFileInfo::FileNameTable k2803Names = {
    "Autonomy2803.CMF",  "KojiBunya2803.csv",    "KojiSyurui2803.csv",
    "Kousyu2803.CMF",    "KohoKeishiki2803.csv", "OrdNum_L_2803.CMF",
    "OrdNum_M_2803.CMF", "OrdNum_S_2803.CMF",    "OrdNum_D_2803.CMF"};
constexpr TCorinsTableMasterFileInfo::FileNameTable kAgri3003Names = {
    "AutonomyAgri3003.cmf",  "KojiBunyaAgri3003.csv",    "KojiSyuruiAgri3003.csv",
    "KousyuAgri3003.cmf",    "KohoKeishikiAgri3003.csv", "OrdNum_L_Agri3003.cmf",
    "OrdNum_M_Agri3003.cmf", "OrdNum_S_Agri3003.cmf",    "OrdNum_D_Agri3003.cmf"};
constexpr TCorinsTableMasterFileInfo::FileNameTable kR0303Names = {
    "AutonomyR0303.CMF",  "KojiBunyaR0303.csv",    "KojiSyuruiR0303.csv",
    "KousyuR0303.CMF",    "KohoKeishikiR0303.csv", "OrdNum_L_R0303.CMF",
    "OrdNum_M_R0303.CMF", "OrdNum_S_R0303.CMF",    "OrdNum_D_R0303.CMF"};

}  // namespace

// The base class keeps a reference to the table and no copy, which works because the tables live
// as long as the program.
TCorins50MasterFileInfo::TCorins50MasterFileInfo() : TCorinsTableMasterFileInfo(k50Names) {}
TCorins60MasterFileInfo::TCorins60MasterFileInfo() : TCorinsTableMasterFileInfo(k60Names) {}
TCorins2008MasterFileInfo::TCorins2008MasterFileInfo() : TCorinsTableMasterFileInfo(k2008Names) {}
TCorins2803MasterFileInfo::TCorins2803MasterFileInfo() : TCorinsTableMasterFileInfo(k2803Names) {}
TCorinsAgri3003MasterFileInfo::TCorinsAgri3003MasterFileInfo()
    : TCorinsTableMasterFileInfo(kAgri3003Names) {}
TCorinsR0303MasterFileInfo::TCorinsR0303MasterFileInfo()
    : TCorinsTableMasterFileInfo(kR0303Names) {}

const TCorinsMasterFileInfo* CorinsMasterFileInfoOf(std::int32_t Version) {
    // The storage keeps the returned pointer; it stays valid because these are static objects, and
    // the caller does not own it.
    static const TCorins50MasterFileInfo v50;
    static const TCorins60MasterFileInfo v60;
    static const TCorins2008MasterFileInfo v2008;
    static const TCorins2803MasterFileInfo v2803;
    static const TCorinsAgri3003MasterFileInfo vAgri3003;
    static const TCorinsR0303MasterFileInfo vR0303;
    switch (Version) {
        case 5:
            return &v50;
        case 6:
            return &v60;
        case 2008:
            return &v2008;
        case 2803:
            return &v2803;
        case 3003:
            return &vAgri3003;
        case 202103:
            return &vR0303;
        default:
            return nullptr;
    }
}

// ---- TCorinsCsvDataStorage ----

std::string DefaultCorinsMasterFolder() {
    return GetExeDir() + "Common Files/" + "CRNS/";
}

std::string UserCorinsMasterFolder() {
    return platform::files::UserDataFolder() + "Common Files/" + "CRNS/";
}

TCorinsCsvDataStorage::TCorinsCsvDataStorage(std::string MasterFolder, std::string UserFolder)
    : MasterFolder(std::move(MasterFolder)), UserFolder(std::move(UserFolder)) {}

std::string TCorinsCsvDataStorage::MasterPath(const std::string& FileName) const {
    // Decided file by file, so a user's folder with a single table replaces just that one. The
    // names are joined without adding a separator, and an empty UserFolder turns the lookup off.
    if (!UserFolder.empty() && vcl::FileExists(UserFolder + FileName)) return UserFolder + FileName;
    return MasterFolder + FileName;
}

void TCorinsCsvDataStorage::SetCorinsVersion(std::int32_t Value) {
    // Version starts at -1 and is 0 after a refused number, so setting -1 on a new storage, or 0
    // after a refusal, returns here without an exception. Files changed on disk are not noticed
    // either while their version stays selected.
    if (Value == Version) return;
    Version = Value;
    FileInfo = CorinsMasterFileInfoOf(Value);
    if (!FileInfo) {
        // FileInfo is already null here, so the old rows can no longer be reached through the
        // accessors. With the version at 0, going back to the number selected before counts as a
        // change and loads its files again.
        Version = 0;
        throw ECorinsDataStorageException("指定されたバージョン'" + std::to_string(Value) +
                                          "'には対応していません。");
    }
    const std::vector<std::string> names = FileInfo->GetFileNames();
    for (size_t slot = 0; slot < names.size(); ++slot) {
        // Emptied first: a file missing from this version must not leave the rows of the
        // version before in its slot.
        Masters[slot].Clear();
        // A file that is not found only gives false, which is not looked at: the remaining slots
        // are still loaded and the version counts as selected.
        Masters[slot].LoadFromFile(MasterPath(names[slot]));
    }
}

TCorinsMasterFile& TCorinsCsvDataStorage::Master(int Slot) {
    // FileInfo decides whether a version is selected, since Version can be -1 or 0 without one.
    if (!FileInfo) throw ECorinsDataStorageException("CorinsVersionがセットされていません。");
    return Masters[Slot];
}
