/*
 * Loads photo records from the link, info, data and reference tables, and keeps file names on disk
 * in step with names edited in a record. The table functions work through the module's current
 * rows: LocateRecord sets them, and the functions after it read from them, so the order of calls
 * matters. LoadRecord fills a record with its Loading flag set, which makes SetNormalizedValue
 * store values as they are. Outside loading, SetNormalizedValue converts the value and, for a
 * changed file name, has RenameItemFile move the file before the record takes the name.
 */
#include "desktop/photocheck/photo_tables.h"

#include <QApplication>

#include <algorithm>

#include "desktop/common/base/normalize_input_text.h"
#include "desktop/photocheck/chk_pct_file_name.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/photo_prompts.h"
#include "desktop/photocheck/photo_text.h"
#include "platform/files/files.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// Counts bytes and includes the extension: with ".JPG" 76 bytes are left for the base name.
constexpr int kMaxFileNameBytes = 80;

bool SameFileName(const std::string& A, const std::string& B) {
    // Ignores letter case, so a name that differs only in case counts as the same file.
    return vcl::AnsiSameText(A, B);
}

// The 5-digit groups of a reference list.
std::vector<int> RefGroups(const std::string& List) {
    // "0001200034" gives 12 and 34. A tail shorter than five characters is dropped, and a group
    // that is not a number becomes 0, so the groups after it keep their positions.
    std::vector<int> ids;
    for (std::size_t i = 0; i + 5 <= List.size(); i += 5)
        ids.push_back(vcl::StrToIntDef(List.substr(i, 5), 0));
    return ids;
}

const char* RefField(int J) {
    static const char* const names[] = {"RefFN1ID", "RefFN2ID", "RefFN3ID"};
    // J must be 1 to 3; it is not checked here.
    return names[J - 1];
}

}  // namespace

std::string PctInfoField(int Field) {
    if (Field == 10) return "PctFNmID";
    if (Field >= 11 && Field <= 13) return RefField(Field - 10);
    if (Field >= 0 && Field <= 9) return PctFieldCode(Field) + "ID";
    return PctFieldCode(Field);
}

// ---- Items ----

std::string TPctRefItem::FileName() const {
    return Position == 0 ? Record.Value(10) : Record.List(40)->Get(Position - 1);
}

void TPctRefItem::SetFileName(const std::string& Name) {
    // An unchanged name must leave the state and the thumbnail alone, or setting the same name
    // again would mark the record as changed.
    if (Name == FileName()) return;
    if (Position == 0) {
        Record.SetValue(10, Name);
        Record.SetState(10, 3);
    } else {
        Record.List(40)->Put(Position - 1, Name);
        Record.SetState(40, 3);
    }
    // The thumbnail was made for the previous file.
    Thumbnail.Release();
}

void TPctRefItem::SetID(int AId) {
    // Identifier 0 does not take the short way out, so SetID(0) on an item that already has 0
    // still clears its file name.
    if (AId == Id && Id != 0) return;
    Id = AId;
    CachedName.clear();
    // The minus sign tells FileNameOf that this is a data row and not a photo: SetID(12) at
    // position 0 reads PctData row 12, at position 1 RefData row 12. The lookup moves that table's
    // current row.
    SetFileName(FileNameOf(Record.Module, -AId, Position));
}

std::string TPctRefItem::Folder() const {
    if (Id <= 0) return Record.Module.UnassignedFolder();
    return Position > 0 ? Record.Module.RefFolder() : Record.Module.PhotoFolder();
}

std::string TPctRefItem::FullPath() const {
    const std::string name = FileName();
    return name.empty() ? std::string() : Folder() + name;
}

TPctRefItem& TPhotoRecord::RefItem(int Position) {
    if (Position <= 0) return Own;
    // Missing lower positions are made too: asking for 3 on an empty record creates items 1, 2 and
    // 3. The items are held by pointer, so references to them stay valid while the vector grows,
    // until DropRefItems.
    while (static_cast<int>(FRefs.size()) < Position)
        FRefs.push_back(std::make_unique<TRefItem>(*this, static_cast<int>(FRefs.size()) + 1));
    return *FRefs[Position - 1];
}

int TCustomPctFileInfoCtr::Add(const std::string& Path) {
    // The paths stay sorted, which the binary search here and in Remove relies on. An insertion
    // shifts the positions of the paths behind it, so a position returned earlier may no longer
    // fit.
    const auto at = std::lower_bound(FPaths.begin(), FPaths.end(), Path);
    if (at == FPaths.end() || *at != Path)
        return static_cast<int>(FPaths.insert(at, Path) - FPaths.begin());
    return static_cast<int>(at - FPaths.begin());
}

void TCustomPctFileInfoCtr::Remove(const std::string& Path) {
    // The comparison is exact, letter case included; a path spelled differently from the one added
    // is not found, and nothing happens.
    const auto at = std::lower_bound(FPaths.begin(), FPaths.end(), Path);
    if (at != FPaths.end() && *at == Path) FPaths.erase(at);
}

TPctFileInfoCtr& PctFileInfoCtr() {
    static TPctFileInfoCtr registry;
    return registry;
}

// ---- Rows ----

bool LocateRecord(TPhotoTableModule& M, int Id, bool Report) {
    // All three tables are read again before the first lookup, so the identifiers in the link row
    // are matched against fresh rows.
    M.Refresh(TPhotoTable::PctLink);
    M.Refresh(TPhotoTable::PctInfo);
    M.Refresh(TPhotoTable::PctData);
    // Reports the identifier that was searched for, which for PctInfo and PctData comes from the
    // link row and is not the caller's Id. A failure part of the way leaves the tables found
    // before it on their new rows.
    const auto missing = [&](const char* table, int id) {
        if (Report) MsgTableIdMissing(table, id);
        return false;
    };
    if (!M.Locate(TPhotoTable::PctLink, Id)) return missing("PctLink", Id);
    const int info = M.Integer(TPhotoTable::PctLink, "PctInfoID");
    if (!M.Locate(TPhotoTable::PctInfo, info)) return missing("PctInfo", info);
    const int data = M.Integer(TPhotoTable::PctLink, "PctDataID");
    if (!M.Locate(TPhotoTable::PctData, data)) return missing("PctData", data);
    return true;
}

int RefCount(TPhotoTableModule& M, int Id) {
    if (!LocateRecord(M, Id, true)) return 0;
    // A list with at least one group decides the count alone: "0001200034" gives 2 whatever the
    // three single fields hold. Those are counted only when the list yields no group.
    const std::vector<int> groups = RefGroups(M.Text(TPhotoTable::PctInfo, kRefListField));
    if (!groups.empty()) return static_cast<int>(groups.size());
    int count = 0;
    for (int j = 1; j <= 3; ++j)
        if (!M.IsNull(TPhotoTable::PctInfo, RefField(j))) ++count;
    return count;
}

int RefDataID(TPhotoTableModule& M, int J) {
    int id = 0;
    // Works on the current PctInfo row, so LocateRecord must have run. Positions 1 to 3 come from
    // the single fields even when a list exists; from 4 on the list is used, with J = 4 reading
    // its fourth group.
    if (J >= 1 && J <= 3) {
        id = M.Integer(TPhotoTable::PctInfo, RefField(J));
    } else if (J > 3) {
        const std::vector<int> groups = RefGroups(M.Text(TPhotoTable::PctInfo, kRefListField));
        id = J <= static_cast<int>(groups.size()) ? groups[J - 1] : 0;
    }
    // Success also makes the RefData row current, which FileNameOf needs to read the name. An
    // identifier without a row counts as no reference.
    return id != 0 && M.Locate(TPhotoTable::RefData, id) ? id : 0;
}

int RefID(TPhotoTableModule& M, int Id, int J) {
    if (!LocateRecord(M, Id, false)) return 0;
    return J == 0 ? M.Integer(TPhotoTable::PctLink, "PctDataID") : RefDataID(M, J);
}

std::string FileNameOf(TPhotoTableModule& M, int A, int J) {
    // A negative A is a data row's identifier, looked up directly: -12 with J = 0 is PctData row
    // 12. A positive A is a photo's identifier and goes through the link row.
    if (A < 0) {
        const TPhotoTable table = J != 0 ? TPhotoTable::RefData : TPhotoTable::PctData;
        return M.Locate(table, -A) ? M.Text(table, "FileName") : std::string();
    }
    // RefID is called for its side effect as well: it leaves the right PctData or RefData row
    // current for the read below.
    if (A == 0 || RefID(M, A, J) == 0) return {};
    return M.Text(J == 0 ? TPhotoTable::PctData : TPhotoTable::RefData, "FileName");
}

int PhotoUseCount(TPhotoTableModule& M, const std::string& FileName) {
    // Several PctData rows may carry the same file name, so info rows pointing to any of them are
    // counted.
    const std::vector<int> ids = M.PctDataIdsByName(vcl::ExtractFileName(FileName));
    // The scan moves the current PctInfo row; it is put back at the end because callers go on
    // reading from it.
    const int keep = M.RowIndex(TPhotoTable::PctInfo);
    int count = 0;
    for (int row = 0; row < M.RowCount(TPhotoTable::PctInfo); ++row) {
        M.MoveTo(TPhotoTable::PctInfo, row);
        const int data = M.Integer(TPhotoTable::PctInfo, "PctFNmID");
        if (std::find(ids.begin(), ids.end(), data) != ids.end()) ++count;
    }
    M.MoveTo(TPhotoTable::PctInfo, keep);
    return count;
}

int RefUseCount(TPhotoTableModule& M, int RefId) {
    const int keep = M.RowIndex(TPhotoTable::PctInfo);
    int count = 0;
    for (int row = 0; row < M.RowCount(TPhotoTable::PctInfo); ++row) {
        M.MoveTo(TPhotoTable::PctInfo, row);
        const std::vector<int> groups = RefGroups(M.Text(TPhotoTable::PctInfo, kRefListField));
        // Starts at the fourth group because the first three positions are covered by the single
        // fields counted below. Counting both would count such a reference twice.
        for (std::size_t g = 3; g < groups.size(); ++g)
            if (groups[g] == RefId) ++count;
        for (int j = 1; j <= 3; ++j)
            if (!M.IsNull(TPhotoTable::PctInfo, RefField(j)) &&
                M.Integer(TPhotoTable::PctInfo, RefField(j)) == RefId)
                ++count;
    }
    M.MoveTo(TPhotoTable::PctInfo, keep);
    return count;
}

void LoadRecord(TPhotoTableModule& M, int Id, bool Second) {
    TPhotoRecord& r = M.Record(Second);
    r.Clear();
    r.DropRefItems();
    // Without this, SetID would return early when the same photo is loaded again, and the file
    // name just cleared would stay empty.
    r.Own.Id = 0;
    // A record that does not load names no photo.
    r.RecordId = 0;
    // Must be set before the first value: otherwise SetNormalizedValue would treat the loaded
    // names as edits and rename files.
    r.Loading = true;
    if (LocateRecord(M, Id, false)) {
        r.RecordId = Id;
        constexpr TPhotoTable info = TPhotoTable::PctInfo;
        for (int f = 0; f <= 9; ++f) {
            const int master = M.Integer(info, PctInfoField(f));
            // An identifier of 0 or below means no master row, and the field stays cleared.
            if (master > 0) SetNormalizedValue(r, f, M.MasterName(f, master));
        }
        r.SetShootingDate(M.IsNull(info, PctInfoField(15)) ? 0
                                                           : M.DateTime(info, PctInfoField(15)));
        r.SetPctFlg(M.Integer(info, PctInfoField(14)));
        for (int f = 16; f <= 47; ++f) {
            // Fields 33, 34 and 35 are read separately below, and list 40 is filled by the
            // reference items as they take their identifiers.
            if ((f >= 29 && f <= 37) || f == 40 || f == 43) continue;
            if (!M.IsNull(info, PctInfoField(f)))
                SetNormalizedValue(r, f, M.Text(info, PctInfoField(f)));
        }
        // Each item reads the tables again, so the rows the record needs are taken first.
        const bool stationNull = M.IsNull(info, PctInfoField(34));
        const int station = M.Integer(info, PctInfoField(34));
        const std::string kmkSel = M.Text(info, PctInfoField(35));
        const int extInf = M.Integer(info, PctInfoField(33));
        const std::string dai = M.Text(info, PctInfoField(48));
        const bool teiNull = M.IsNull(info, PctInfoField(49));
        const std::string tei = M.Text(info, PctInfoField(49));
        const std::string frq = M.Text(info, PctInfoField(50));
        const int references = RefCount(M, Id);
        // Item 0 is the photo itself, so the loop runs up to and including the count. Each SetID
        // also stores the file name in the record.
        for (int j = 0; j <= references; ++j) r.RefItem(j).SetID(RefID(M, Id, j));
        // -1 keeps a missing station number apart from a stored 0, since Integer gives 0 for null.
        r.SetStationNumber(stationNull ? -1 : station);
        r.SetKmkSelText(kmkSel);
        r.SetExtInf(static_cast<std::uint32_t>(extInf));
        r.SetDaiPct(dai == "1");
        // A null field 49 counts as set, unlike fields 48 and 50, which need the text "1".
        r.SetTeiPct(teiNull || tei == "1");
        r.SetFrqPct(frq == "1");
        // Comes after the setters, because some of them, such as SetFileName, leave state 3 on the
        // fields they fill.
        r.ReplaceStates(3, 1);
    }
    r.Loading = false;
}

// ---- Normalisation ----

std::string NormalizeValue(const std::string& Text, int Field) {
    if ((Field >= 10 && Field <= 13) || Field == 40) {
        std::string name = Text;
        std::string ext;
        // The extension is taken off before the cut, so a long name loses the end of its base and
        // not its extension.
        if (IsPictureFileName(Text)) {
            ext = vcl::UpperCase(vcl::ExtractFileExt(Text));
            name = Text.substr(0, Text.size() - ext.size());
        }
        const int limit = kMaxFileNameBytes - static_cast<int>(ext.size());
        // Forbidden characters are removed after the conversion and the cut, so the result can be
        // shorter than the limit.
        return RemoveForbiddenChars(
            NormalizeInputTextMax(name, kInputWideOrAlnumUpper, limit, false) + ext);
    }
    const int item = TCustomPctInfo::FieldToItem(Field);
    // A field that is not an item of the standard passes through unchanged.
    if (item < 0) return Text;
    const TEntType* standard = CurrentEntType();
    const std::string text = Field == 21 ? NormalizeSkoKan(Text) : Text;
    int limit = standard->PctItemMaxLength(item);
    // For an expressway standard these fields get twice the item's length: a limit of 20 becomes
    // 40.
    static const int kDoubled[] = {0, 1, 2, 3, 4, 5, 9, 21, 24, 39, 42, 44};
    if (standard->IsExpressway() &&
        std::find(std::begin(kDoubled), std::end(kDoubled), Field) != std::end(kDoubled))
        limit *= 2;
    return NormalizeInputTextMax(text, TCustomPctInfo::ItemKind(Field), limit, false);
}

void SetNormalizedValue(TPhotoRecord& Record, int Field, std::string Text) {
    if (!Record.NormalizeOff && !Record.Loading) {
        const bool fileName = Field >= 10 && Field <= 13;
        const std::string stored = Record.Value(Field);
        // File names are compared without their picture extension, so a difference in the
        // extension alone starts no rename.
        const bool differs =
            fileName ? StripPictureExt(Text) != StripPictureExt(stored) : Text != stored;
        if (differs) {
            if (TPIStrings* list = Record.List(Field)) {
                // A list field is converted line by line, so the length limit applies to each line
                // and not to the whole text.
                vcl::TStringList lines;
                lines.SetText(Text);
                for (int i = 0; i < lines.GetCount(); ++i)
                    lines.Put(i, NormalizeValue(vcl::Trim(lines.Get(i)), Field));
                Text = lines.GetText();
                (void)list;
            } else {
                Text = NormalizeValue(vcl::Trim(Text), Field);
            }
            // Must come before the value is stored: RenameItemFile reads the old name from the
            // record, and it may set Text back to that name when the rename does not happen.
            if (fileName) RenameItemFile(Record.RefItem(Field - 10), Text);
        }
    }
    Record.SetValue(Field, Text);
}

// ---- Renaming ----

namespace {

std::string FixExtension(const std::string& NewName, const std::string& Old) {
    // A rename keeps the kind of file. With old name "b.JPG", "a" becomes "a.JPG", "a.jpeg"
    // becomes "a.JPG", and "a.BMP" becomes "a.BMP.JPG". An empty name falls back to the old one.
    if (NewName.empty()) return Old;
    const std::string newExt = vcl::UpperCase(vcl::ExtractFileExt(NewName));
    const std::string oldExt = vcl::UpperCase(vcl::ExtractFileExt(Old));
    if (newExt == oldExt) return NewName;
    if (newExt == ".JPEG") return NewName.substr(0, NewName.size() - newExt.size()) + ".JPG";
    return NewName + oldExt;
}

// A file of the name's base with a picture extension in the folder.
bool PictureNameTaken(const std::string& Folder, const std::string& Name) {
    std::vector<platform::files::FindData> found;
    const std::string base = vcl::ChangeFileExt(Name, "");
    // A search that does not return Ok counts as no such file.
    if (platform::files::FindFiles(Folder + base + ".*", 0, found) !=
        platform::files::FileError::Ok)
        return false;
    for (const auto& entry : found) {
        if (entry.attributes & 0x10) continue;
        // The base is compared again because the pattern matches more than wanted: "A1.*" also
        // finds "A1.B.JPG", whose base is "A1.B".
        if (SameFileName(vcl::ChangeFileExt(entry.name, ""), base) && IsPictureFileName(entry.name))
            return true;
    }
    return false;
}

std::string NameProblem(const TPctRefItem& Item, const std::string& NewName,
                        const std::string& Old) {
    // Tested first, because the item's own file would otherwise be found and reported as taken. It
    // also lets a change of letter case through.
    if (SameFileName(NewName, Old)) return {};
    if (PictureNameTaken(Item.Folder(), NewName))
        return "現在入力されているファイル名は、既に存在しています。別の名前を入力して下さい。";
    if (static_cast<int>(NewName.size()) > kMaxFileNameBytes)
        return "ファイル名が長すぎます。拡張子をを含めないで " +
               std::to_string(kMaxFileNameBytes -
                              static_cast<int>(vcl::ExtractFileExt(Old).size())) +
               " 文字以下の名前を付けて下さい。";
    return {};
}

bool MoveInFolder(const std::string& Folder, const std::string& From, const std::string& To) {
    // Both names are plain file names: a separator would leave the module's folder.
    if (From.empty() || To.empty() || FindSingleByte(To, '/') != std::string::npos ||
        FindSingleByte(To, '\\') != std::string::npos)
        return false;
    return platform::files::MoveFile(Folder + From, Folder + To, false) ==
           platform::files::FileError::Ok;
}

}  // namespace

void RenameItemFile(TPctRefItem& Item, std::string& NewName) {
    NewName = vcl::Trim(NewName);
    const std::string old = Item.FileName();
    // Without an old name there is no file to move; the caller keeps the trimmed new name.
    if (old.empty()) return;
    NewName = FixExtension(NewName, old);
    std::string message = NameProblem(Item, NewName, old);
    if (!message.empty()) {
        auto dialog = std::make_unique<TfrmChkPctFileName>();
        const std::string caption =
            std::string(Item.Position == 0 ? "写真" : "参考図") + "ファイル名の修正";
        while (!message.empty()) {
            QApplication::beep();
            // The user edits the base name only; FixExtension puts the extension back below.
            std::string edited = vcl::ChangeFileExt(NewName, "");
            if (dialog->Execute(caption, message, edited) == vcl::mrOk) {
                const std::string normalized = NormalizeValue(edited, Item.Position == 0 ? 10 : 11);
                // An entry with nothing left after normalisation is ignored, so the previous name
                // is checked again and the dialog returns.
                if (!normalized.empty()) NewName = normalized;
            } else {
                // Going back restores the old name, for which NameProblem finds nothing, and this
                // ends the loop.
                NewName = old;
            }
            NewName = FixExtension(NewName, old);
            message = NameProblem(Item, NewName, old);
        }
    }
    // An exact comparison, so a change of letter case alone still goes on to the move.
    if (NewName == old) return;

    TPhotoRecord& record = Item.Record;
    bool shared;
    if (Item.Position == 0) {
        shared = PhotoUseCount(record.Module, old) >= 2;
    } else {
        int same = 0;
        for (int k = 1; k <= record.RefItemCount(); ++k)
            if (SameFileName(record.RefItem(k).FileName(), old)) ++same;
        shared = RefUseCount(record.Module, Item.Id) + same != 1;
    }
    if (shared) {
        QApplication::beep();
        const std::string text =
            "同一のﾌｧｲﾙ名 '" + vcl::ChangeFileExt(old, "") + "' を持つ" +
            (Item.Position == 0 ? "写真が複数存在します。"
                                : "参考図が複数の写真に割り当てられています。") +
            "\r\n\r\nそれらを全て '" + vcl::ChangeFileExt(NewName, "") +
            "' に変更してもよろしいですか？";
        // One file stands behind all these uses, so it can only be renamed for all of them. Any
        // answer but OK keeps the old name, and nothing has been moved yet.
        if (ShowTopMessage(text, static_cast<int>(platform::ui::MessageType::Confirmation),
                           platform::ui::kOk | platform::ui::kCancel,
                           0) != platform::ui::kResultOk) {
            NewName = old;
            return;
        }
    }
    const std::string folder = Item.Folder();
    // The registry knows the file by its old path, so that path is built before the name changes.
    // The entry is gone even when the move then fails.
    PctFileInfoCtr().Remove(folder + old);
    if (!MoveInFolder(folder, old, NewName)) {
        // The caller stores NewName, so it must again be the name the file still has.
        NewName = old;
        return;
    }
    const std::string oldExt = vcl::UpperCase(vcl::ExtractFileExt(old));
    // These files have companions that must keep the same base: renaming A.RK1 to B.RK1 also moves
    // A.RK0 and A.RK2 to B.RK0 and B.RK2. A companion that cannot be moved does not undo the
    // rename.
    if (oldExt == ".RK1" || oldExt == ".KZ1") {
        const std::string kind = oldExt.substr(0, 3);  // ".RK" or ".KZ"
        const std::string oldBase = vcl::ChangeFileExt(old, "");
        const std::string newBase = vcl::ChangeFileExt(NewName, "");
        for (const char* n : {"0", "2"}) {
            std::vector<platform::files::FindData> found;
            if (platform::files::FindFiles(folder + oldBase + kind + n, 0, found) ==
                platform::files::FileError::Ok)
                for (const auto& entry : found)
                    MoveInFolder(folder, entry.name, newBase + vcl::ExtractFileExt(entry.name));
        }
    }
    // Other references of this record to the same file follow the rename. Field 10 of the photo is
    // left to the caller, and no table is written here.
    for (int k = 1; k <= record.RefItemCount(); ++k)
        if (SameFileName(record.RefItem(k).FileName(), old)) record.List(40)->Put(k - 1, NewName);
}
