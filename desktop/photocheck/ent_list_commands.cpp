/*
 * Holds the state and commands behind the dialog in which the user picks, edits, copies, imports
 * and saves standards. Open restores the stored filter and extracts the matching standards into
 * Mgr; after that the commands work on this extract, and ExtractChange renews it. Rows are counted
 * from 1 while Mgr positions start at 0, so the code converts at each crossing. Confirm merely
 * marks a row as decided, and Finish then copies it to CurrentEntType and stores the filter. File
 * commands go through TEntFileDialog, whose real dialog can be replaced by a handler.
 */
#include "desktop/photocheck/ent_list_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <cstdio>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/photocheck/ent_import_dialogs.h"
#include "desktop/photocheck/ent_type_edit_form.h"
#include "desktop/photocheck/photo_prompts.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/file_names.h"

namespace ui = platform::ui;

namespace {

TEntFileDialogHandler& FileDialogHandler() {
    static TEntFileDialogHandler handler;
    return handler;
}

int Show(const std::string& Text, ui::MessageType Type, unsigned Buttons) {
    return ShowPhotoPrompt(Text, Type, Buttons);
}

void Inform(const std::string& Text) {
    Show(Text, ui::MessageType::Information, ui::kOk);
}

// "適用基準（案）ファイル(*.tin)|*.tin" as a Qt filter.
QString QtFilter(const std::string& Filter) {
    // Only the part before the bar is passed on, since its parentheses already hold the pattern
    // that Qt reads.
    const size_t bar = Filter.find('|');
    return platform::qt::ToQString(bar == std::string::npos ? Filter : Filter.substr(0, bar));
}

// An empty result means cancelled, and Execute treats it so.
std::string RealDialog(const TEntFileDialog& D) {
    // The offscreen platform has nobody to answer a dialog.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
    const QString dir = platform::qt::ToQString(vcl::IncludeTrailingPathDelimiter(D.InitialDir) + D.FileName);
    QString chosen = D.Save ? QFileDialog::getSaveFileName(nullptr, platform::qt::ToQString(D.Title), dir, QtFilter(D.Filter))
                            : QFileDialog::getOpenFileName(nullptr, platform::qt::ToQString(D.Title), dir, QtFilter(D.Filter));
    if (chosen.isEmpty()) return {};
    std::string path = platform::qt::FromQString(chosen);
    // Added on saving only, and only when the name has no extension: "list" with the default "tin"
    // becomes "list.tin".
    if (D.Save && !D.DefaultExt.empty() && vcl::ExtractFileExt(path).empty()) path += "." + D.DefaultExt;
    return path;
}

const char* const kCodesD3[] = {"D00002407", "D00002807", "D00002907"};

bool IsD3Code(const std::string& Code) {
    for (const char* c : kCodesD3)
        if (Code == c) return true;
    return false;
}

std::string FilterText(const int (&G)[3]) {
    // Three ints of at most 11 characters, two commas and the final zero need 36 bytes, so 48 are
    // enough. Open parses this form back as comma text.
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d,%d", G[0], G[1], G[2]);
    return text;
}

}  // namespace

// The earlier handler is returned so that the caller can put it back. An empty handler switches
// Execute to the real dialog.
TEntFileDialogHandler SetEntFileDialogHandler(TEntFileDialogHandler Handler) {
    TEntFileDialogHandler previous = std::move(FileDialogHandler());
    FileDialogHandler() = std::move(Handler);
    return previous;
}

// Asks again while OnCanClose refuses the choice. FileName changes only on success, so a new round
// starts from the original name. An installed handler must at some point return an accepted name
// or an empty one, or the loop goes on.
bool TEntFileDialog::Execute() {
    while (true) {
        const std::string chosen = FileDialogHandler() ? FileDialogHandler()(*this) : RealDialog(*this);
        if (chosen.empty()) return false;
        if (OnCanClose && !OnCanClose(chosen)) continue;
        FileName = chosen;
        return true;
    }
}

// Two codes outside the list count as the same class too. D00002407 and D00002907 match, D00002407
// and D00001807 do not.
bool SameD3Class(const std::string& CodeA, const std::string& CodeB) {
    return IsD3Code(CodeA) == IsD3Code(CodeB);
}

int GetLedgerKind(const TEntType& Standard) {
    return Standard.StandardFamily();
}

// Store is borrowed and must outlive this object; without one, OwnStore takes its place. OwnStore
// exists in both cases because Save and Import keep their folders there, not in the caller's
// store.
TSelEntTypeState::TSelEntTypeState(TEntTypeList& List, int DataDTDVer_, int DataKind_, TExtRegistry* Store_)
    : DataDTDVer(DataDTDVer_), DataKind(DataKind_), Store(Store_), OwnStore(std::make_unique<TExtRegistry>(nullptr)),
      EditFunc(EditEntType), FList(List) {
    OwnStore->SetSection("frmSelEntType");
    if (!Store) Store = OwnStore.get();
    Mgr.SetEntTypeList(&FList);
}

TSelEntTypeState::~TSelEntTypeState() {
    Mgr.SetEntTypeList(nullptr);
}

// The suffix comes from the current standard, not from the selected row, so it may change once
// CurrentEntType is assigned. DTD 3 and 4 share one stored filter, while DTD 2 is divided by
// ledger kind.
std::string TSelEntTypeState::KeySuffix() const {
    const TEntType& cur = *CurrentEntType();
    switch (cur.DTDVer) {
        case 1:
            return "1";
        case 2: {
            const int kind = GetLedgerKind(cur);
            return kind == 3 ? "Nou15" : kind == 5 ? "NDK14" : "2";
        }
        case 3:
        case 4:
            return "3";
        case 5:
            return "5";
        default:
            return "";
    }
}

void TSelEntTypeState::SetExtractFrom(const TEntType& Standard) {
    const int group = Standard.GroupValue(0);
    // A standard without a group is looked for among the user standards, group 4.
    FGroupIdx[0] = group == -1 ? 4 : group;
    FGroupIdx[1] = Standard.GroupValue(1);
    FGroupIdx[2] = TEntTypeListMgr::FieldIndexOf(Standard.GroupValue(2));
}

void TSelEntTypeState::Extract() {
    Mgr.Extract(FGroupIdx[0], FGroupIdx[1], FGroupIdx[2], NewestOnly);
}

int TSelEntTypeState::FindInUseRow() const {
    const int position = Mgr.IndexOfID(CurrentEntType()->ID);
    // Position 4 gives row 5 and -2 gives -1. A position of -1 gives 0, which matches no row but,
    // unlike -1, does not make Confirm ask about an unregistered standard.
    return position == -2 ? -1 : position + 1;
}

void TSelEntTypeState::Open() {
    const std::string stored = Store->ReadString("GroupIdx" + KeySuffix(), "");
    if (stored.empty()) {
        SetExtractFrom(*CurrentEntType());
    } else {
        vcl::TStringList parts;
        parts.SetCommaText(stored);
        // Missing or unreadable parts become -1: "2,3" is read as 2, 3, -1. For the first part
        // that is not allowed, and the check below throws.
        for (int i = 0; i < 3; ++i) FGroupIdx[i] = i < parts.GetCount() ? vcl::StrToIntDef(parts[i], -1) : -1;
    }
    if (FGroupIdx[0] < 0) throw EAssertionFailed("FGroupIdx[0] > -1 が False です");
    NewestOnly = Store->ReadBool("ETNew" + KeySuffix(), false);
    InUseRow = -1;
    // The first pass uses the stored filter. When that does not show the current standard, the
    // filter is derived from the standard itself, with older ones admitted, and tried once more.
    // If this fails too, InUseRow stays -1.
    for (int pass = 0; pass < 2; ++pass) {
        Extract();
        UpdateExtractControls();
        const int position = Mgr.IndexOfID(CurrentEntType()->ID);
        if (position >= 0) {
            InUseRow = position + 1;
            break;
        }
        SetExtractFrom(*CurrentEntType());
        NewestOnly = false;
    }
    if (InUseRow != -1) RegisterVisible = false;
}

// Besides describing the controls this corrects the filter, clearing area and field outside group
// 2, so callers run it even when they ignore the result. It has to follow Extract, because the
// text for group 4 depends on the number of rows.
TExtractControls TSelEntTypeState::UpdateExtractControls() {
    TExtractControls c;
    const int group = FGroupIdx[0];
    if (group != 2) FGroupIdx[1] = FGroupIdx[2] = -1;
    c.AreaEnabled = group == 2;
    c.FieldEnabled = group == 2 && FGroupIdx[1] >= 0;
    c.NewestEnabled = group != 3 && group != 4 && group != -1;
    switch (group) {
        case 2:
            if (FGroupIdx[1] < 0) {
                c.Info1 = "「地区」を選択してください。";
            } else if (FGroupIdx[2] < 0) {
                c.Info1 = "「工事分野」を選択してください。";
            } else {
                c.Info1 = "発注元の「基準(案)」が一覧にない場合は、";
                c.Info2 = "の中から選択してください。";
                c.ShowPicture = c.ShowInfo2 = true;
            }
            break;
        case 3:
            c.Info1 = "電子納品を行わない場合に選択します。記入必要度が";
            c.Info2 = "全て△（任意記入）、写真区分が自由に作成できます。";
            c.Info2AtInfo1 = c.ShowInfo2 = true;
            break;
        case 4:
            if (Mgr.Count() > 0) {
                c.Info1 = "ユーザー形式を使用する場合は、以下の中から選択してください。";
                c.Info2 = "※この形式は、記入必要度やデータ表現の編集が可能です。";
            } else {
                c.Info1 = "記入必要度やデータ表現の変更が必要な場合は、適用基準（案）";
                c.Info2 = "を新規作成・複写し、ユーザー形式としてここに登録できます。";
            }
            c.Info2AtInfo1 = c.ShowInfo2 = true;
            break;
        default:
            c.Info1 = "この工事に適用する適用基準（案）を選択してください。";
    }
    return c;
}

std::vector<TSelEntRow> TSelEntTypeState::ShowList() const {
    std::vector<TSelEntRow> rows;
    if (Mgr.Count() == 0) {
        // The placeholder is numbered 1 but has no item behind it; UpdateCommands and Confirm
        // reject it because Mgr.Count() is 0.
        rows.push_back({"1", "（該当項目なし）", ""});
        return rows;
    }
    for (int i = 0; i < Mgr.Count(); ++i) {
        TSelEntRow row;
        const int n = i + 1;
        // The row in use is shown in brackets: row 3 reads [3].
        row.No = n == InUseRow ? "[" + std::to_string(n) + "]" : std::to_string(n);
        SplitName(Mgr.Items(i)->Name, row.Name, row.Revision);
        rows.push_back(std::move(row));
    }
    return rows;
}

TSelEntCommands TSelEntTypeState::UpdateCommands(int Row) const {
    TSelEntCommands c;
    const bool user = FGroupIdx[0] == 4;
    c.EditMenuCaption = user ? "編集 (&E)..." : "確認 (&K)...";
    c.EditButtonCaption = user ? "編集" : "確認";
    // The defaults of TSelEntCommands stand for an empty list or a row out of range; only the
    // captions are filled in by then.
    if (Mgr.Count() == 0 || Row < 1 || Row > Mgr.Count()) return c;
    c.HasRows = true;
    const TEntType& s = *Mgr.Items(Row - 1);
    // A version that is no number counts as 0 and is usable; 500 is the last usable one and 501 is
    // not.
    const bool usable = vcl::StrToIntDef(s.Version, 0) <= 500;
    c.CanOK = c.CanDup = c.CanSave = c.CanEdit = usable;
    // Does not depend on the version, so a user standard too new to use can still be deleted. The
    // row in use cannot.
    c.CanDelete = s.IsUserStandard() && Row != InUseRow;
    if (usable && !CurrentEntType()->BaseName.empty() && s.CanSelectPhotoXML()) c.Status = s.BaseName + " に準拠";
    c.InUseSelected = Row == InUseRow;
    for (const char* code : {"D00001412", "DS0001604", "D00001807", "D00002407", "D00002807", "D00002907"})
        if (s.Code == code) c.ShowChkKSS = true;
    c.ShowSettings = c.ShowChkKSS;
    return c;
}

std::string TSelEntTypeState::InUseName() const {
    if (InUseRow > 0) return Mgr.Items(InUseRow - 1)->Name;
    return CurrentEntType()->Name;
}

void TSelEntTypeState::ExtractChange(int Group, int Area, int Field, bool Newest) {
    FGroupIdx[0] = Group;
    FGroupIdx[1] = Area;
    FGroupIdx[2] = Field;
    NewestOnly = Newest;
    Extract();
    UpdateExtractControls();
    // Row numbers belong to one extract, so the row in use has to be looked up again after a new
    // one.
    InUseRow = FindInUseRow();
}

// The data's DTD version decides what is compared: the DTD version itself for 1 and 5, the ledger
// kind for 2 to 4. Versions outside 1 to 5 accept everything and skip the last test.
bool TSelEntTypeState::IsUsable(const TEntType& S) const {
    switch (DataDTDVer) {
        case 1:
            if (S.DTDVer != 1) return false;
            break;
        case 2:
            if (GetLedgerKind(S) != DataKind) return false;
            break;
        case 3:
        case 4:
            if (GetLedgerKind(S) != 6 && GetLedgerKind(S) != 7) return false;
            break;
        case 5:
            if (S.DTDVer != 5) return false;
            break;
        default:
            return true;
    }
    // For data kind 5 the candidate must also be on the same side of the D3 list as the current
    // standard: with D00002407 current, D00002807 passes and D00001807 does not.
    return DataKind != 5 || SameD3Class(CurrentEntType()->Code, S.Code);
}

bool TSelEntTypeState::Confirm(int Row) {
    if (Row < 1 || Row > Mgr.Count()) return false;
    if (InUseRow == -1) {
        if (MsgCurrentNotRegisteredChange() != ui::kResultYes) return false;
    } else {
        RegisterVisible = false;
    }
    const TEntType& s = *Mgr.Items(Row - 1);
    if (!IsUsable(s)) {
        MsgStandardNotUsable();
        return false;
    }
    const std::string text = "使用する適用基準（案）を '" + s.Name + "' に設定します。\r\rよろしいですか？";
    if (Show(text, ui::MessageType::Confirmation, ui::kYes | ui::kNo) != ui::kResultYes) return false;
    // CurrentEntType is still unchanged here; without a later call of Finish the choice has no
    // effect on it.
    Decided = true;
    InUseRow = Row;
    return true;
}

void TSelEntTypeState::Finish(bool ChkKSSChecked) {
    if (!Decided || InUseRow < 1) return;
    // Assigned before the writes below, so KeySuffix yields the key of the newly chosen standard
    // and the filter is stored under that one.
    CurrentEntType()->Assign(Mgr.Items(InUseRow - 1));
    // Stored inverted: a checked box is written as 0.
    Store->WriteInteger("ChkKSS", ChkKSSChecked ? 0 : 1);
    Store->WriteString("GroupIdx" + KeySuffix(), FilterText(FGroupIdx));
    Store->WriteBool("ETNew" + KeySuffix(), NewestOnly);
}

bool TSelEntTypeState::CanAddStandard() const {
    // With 9999 entries one more still fits, which makes 10000; from then on adding is refused.
    if (Mgr.AllCount() <= 9999) return true;
    Inform("一覧に登録できる適用基準（案）は10000個までです。\r\n\r\n"
           "ユーザー形式の数を減らしてから、再度このメニューを選択してください。");
    return false;
}

int TSelEntTypeState::Edit(int Row) {
    if (Row < 1 || Row > Mgr.Count()) return Row;
    TEntType& s = *Mgr.Items(Row - 1);
    if (EditFunc(s)) {
        Mgr.SaveItem(Row - 1);
        if (Row == InUseRow) {
            TEntType& cur = *CurrentEntType();
            // Kept across edits: a later edit that changes nothing does not undo an earlier one.
            InUseNameChanged = InUseNameChanged || s.Name != cur.Name;
            InUseContentChanged = InUseContentChanged || !Equal(s, cur, 4);
            // Must follow both comparisons, which would find no difference once the current
            // standard has taken over the edited content.
            cur.Assign(&s);
        }
    }
    InUseRow = FindInUseRow();
    return Row;
}

void TSelEntTypeState::MakeUserName(int Position) {
    static const char* const kRevisions[] = {"[平成11年8月版]", "[平成14年7月版]", "[平成16年6月版]",
                                             "[平成18年1月版]", "[平成20年5月版]"};
    TEntType& s = *Mgr.Items(Position);
    const std::string revision = s.DTDVer >= 1 && s.DTDVer <= 5 ? kRevisions[s.DTDVer - 1] : "";
    // Takes the lowest free number among the extracted rows. The revision is part of the compared
    // name, so numbering runs separately for each: if ユーザー形式1[平成16年6月版] is taken, the next is
    // ユーザー形式2[平成16年6月版], while number 1 of another revision may still be free.
    for (int n = 1;; ++n) {
        const std::string name = "ユーザー形式" + std::to_string(n) + revision;
        bool taken = false;
        for (int i = 0; i < Mgr.Count() && !taken; ++i) taken = Mgr.Items(i)->Name == name;
        if (!taken) {
            s.Name = name;
            return;
        }
    }
}

void TSelEntTypeState::SwitchToUser() {
    if (FGroupIdx[0] == 4) return;
    MsgSwitchToUser();
    ExtractChange(4, -1, -1, NewestOnly);
}

// Saves the new item, brings the user standards into view if another group is shown, and selects
// the last row, where the new item is expected.
int TSelEntTypeState::Append(int Position) {
    Mgr.SaveItem(Position);
    SwitchToUser();
    return Mgr.Count();
}

int TSelEntTypeState::New(int Row) {
    if (Mgr.Count() == 0) {
        MsgSelectBaseForNew();
        return Row;
    }
    if (!CanAddStandard()) return Row;
    const TEntType& s = *Mgr.Items(Row - 1);
    // A standard too new to use cannot serve as the model, so the question is skipped and the
    // choice of a base comes up directly.
    const int answer = vcl::StrToIntDef(s.Version, 0) > 500 ? ui::kResultNo : MsgCreateFrom(s.Name);
    int position;
    if (answer == ui::kResultYes) {
        position = Mgr.AddCopy(Row - 1);
    } else if (answer == ui::kResultNo) {
        std::string base;
        AskNewBase(base);
        if (base.empty()) return Row;
        position = Mgr.AddFromBase(base);
        MakeUserName(position);
    } else {
        return Row;
    }
    // The new item is not saved until Append runs, so cancelling the editor only has to take it
    // out of the manager again.
    if (!EditFunc(*Mgr.Items(position))) {
        Mgr.RemoveNew(position);
        return Row;
    }
    return Append(position);
}

// Unlike New this opens no editor; the copy gets its own name and is saved at once. Row must be a
// valid row, as only the empty list is caught.
int TSelEntTypeState::Copy(int Row) {
    if (Mgr.Count() == 0) {
        MsgSelectBaseForCopy();
        return Row;
    }
    if (!CanAddStandard()) return Row;
    const int position = Mgr.AddCopy(Row - 1);
    Mgr.MakeCopyName(position);
    return Append(position);
}

int TSelEntTypeState::Delete(int Row) {
    if (Row < 1 || Row > Mgr.Count()) return Row;
    if (MsgDelete(Mgr.Items(Row - 1)->Name) != ui::kResultYes) return Row;
    // Rows below the deleted one move up: with row 5 in use, deleting row 2 makes it row 4.
    if (InUseRow > 0 && Row < InUseRow) --InUseRow;
    Mgr.Delete(Row - 1);
    Extract();
    UpdateExtractControls();
    // Deleting the last of five rows selects row 4. After the only row is deleted the result is 1,
    // the placeholder row of ShowList.
    return std::min(Row, std::max(Mgr.Count(), 1));
}

void TSelEntTypeState::Save(int Row) {
    if (Row < 1 || Row > Mgr.Count()) return;
    const TEntType& s = *Mgr.Items(Row - 1);
    std::string proper, revision;
    SplitName(s.Name, proper, revision);
    TEntFileDialog dialog;
    dialog.Save = true;
    dialog.Title = "適用基準（案）ファイルの保存";
    dialog.Filter = "適用基準（案）ファイル(*.tin)|*.tin";
    dialog.DefaultExt = "tin";
    dialog.InitialDir = OwnStore->ReadString("SaveEnt_Dir", GetPersonalFolder());
    dialog.FileName = "適用基準（案）（" + proper + (revision.empty() ? "" : "[" + revision + "]") + "）.tin";
    if (!dialog.Execute()) return;
    s.SaveToFile(dialog.FileName);
    // Reached only after a save, so a cancelled dialog leaves the remembered folder as it was.
    OwnStore->WriteString("SaveEnt_Dir", vcl::ExtractFilePath(dialog.FileName));
}

bool TSelEntTypeState::OpenDialogCanClose(const std::string& FileName) {
    // Checked before loading, so a file of another kind is not parsed as a standard.
    if (!IsStandardFile(FileName)) {
        Inform("指定したファイルは適用基準（案）ファイルではありません。\r\n\r\n別のファイルを指定してください。");
        return false;
    }
    TEntType t;
    t.LoadFromFile(FileName);
    if (vcl::StrToIntDef(t.Version, 0) > 500) {
        Inform("指定した適用基準（案）ファイルは、バージョンが新しいため\r\n取り込むことができません。\r\n\r\n"
               "別のファイルを指定してください。");
        return false;
    }
    return true;
}

int TSelEntTypeState::Import() {
    // The row returned whenever nothing is imported: the one in use, or 0 when none is shown.
    const int unchanged = InUseRow > 0 ? InUseRow : 0;
    if (!CanAddStandard()) return unchanged;
    TEntFileDialog dialog;
    dialog.Title = "適用基準（案）ファイルの取り込み";
    dialog.Filter = "適用基準（案）ファイル(*.tin)|*.tin";
    dialog.DefaultExt = "tin";
    dialog.InitialDir = OwnStore->ReadString("OpenEnt_Dir", GetPersonalFolder());
    dialog.OnCanClose = [this](const std::string& F) { return OpenDialogCanClose(F); };
    if (!dialog.Execute()) return unchanged;
    OwnStore->WriteString("OpenEnt_Dir", vcl::ExtractFilePath(dialog.FileName));
    TEntType t;
    t.LoadFromFile(dialog.FileName);
    const int kind = Mgr.CheckRegistered(t);
    // Here the user chooses: -1 gives up, 1 replaces the registered standard, and other answers go
    // on to add the file as a further one. A kind 2 standard that is not a user standard is added
    // without a question.
    if (kind == 2 && t.IsUserStandard()) {
        const int mode = AskTakeMode();
        if (mode == -1) return unchanged;
        if (mode == 1) {
            if (Mgr.ReplaceItem(t) == -2) {
                Show("現在選択されている適用基準（案）には上書きできません。", ui::MessageType::Confirmation, ui::kOk);
                return unchanged;
            }
            // Noted before SetExtractFrom overwrites the group; otherwise the message about the
            // switch could be lost.
            const bool wasUser = FGroupIdx[0] == 4;
            SetExtractFrom(t);
            if (!wasUser) MsgSwitchToUser();
            ExtractChange(4, -1, -1, NewestOnly);
            return InUseRow > 0 ? InUseRow : Mgr.IndexOfID(t.ID) + 1;
        }
    } else if (kind == 0 || kind == 1) {
        if (Show("すでに同じ内容の適用基準（案）が登録されています。\r\n\r\n"
                 "この適用基準（案）をさらに追加しますか？",
                 ui::MessageType::Confirmation, ui::kYes | ui::kNo) != ui::kResultYes)
            return unchanged;
    }
    const int position = Mgr.AddFromFile(dialog.FileName);
    if (position < 0) return unchanged;
    const bool wasUser = FGroupIdx[0] == 4;
    SetExtractFrom(*Mgr.Items(position));
    if (!wasUser) MsgSwitchToUser();
    ExtractChange(4, -1, -1, NewestOnly);
    // The row in use keeps the selection when it is shown; else the new last row.
    return InUseRow > 0 ? InUseRow : Mgr.Count();
}

int TSelEntTypeState::Register() {
    if (!CanAddStandard()) return InUseRow;
    const int position = Mgr.AddNew(CurrentEntType()->DTDVer);
    TEntType& s = *Mgr.Items(position);
    s.Assign(CurrentEntType());
    // Set after Assign so that the registered copy is filed under the user standards, whatever
    // group the current standard belongs to.
    s.GroupIdx = "4,-1,0";
    Mgr.SaveItem(position);
    SetExtractFrom(s);
    Extract();
    UpdateExtractControls();
    InUseRow = FindInUseRow();
    RegisterVisible = false;
    // Stored straight away, without waiting for Finish, so the next Open under the same suffix
    // starts with the list that shows the new entry.
    Store->WriteString("GroupIdx" + KeySuffix(), FilterText(FGroupIdx));
    return InUseRow;
}
