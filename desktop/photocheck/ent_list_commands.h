// The logic of the photo-standard selection form (TfrmSelEntType) and of its list
// commands: the extraction filter and its controls, the in-use row and its "[n]" mark,
// the grid's text, the command states, the confirmation, and 確認/編集, 新規, 複写,
// 削除, 保存, 取り込み and 使用中の適用基準（案）を登録 on the manager over the caller's
// list. Runs without a window: questions go through the message sink, the edit form
// and the two small dialogs are modal forms, and the file dialogs go through a handler
// that tests install.
//
// Rows are grid rows: row n (1-based) is visible position n - 1. The in-use row is -1
// when the standard in use is not in the list, 0 when it is there but not visible.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/photocheck/ent_type_list_mgr.h"

class TExtRegistry;

// The open and save dialogs of the form. OnCanClose refuses a chosen file (the dialog
// then stays open for another choice).
struct TEntFileDialog {
    std::string Title;
    std::string Filter;
    std::string DefaultExt;
    std::string InitialDir;
    std::string FileName;
    bool Save = false;
    std::function<bool(const std::string& FileName)> OnCanClose;
    // True with FileName set when the user chose a file that OnCanClose accepts.
    bool Execute();
};
// Answers a dialog in place of the user: the chosen path, empty for cancel. It is asked
// again after a refused choice. An empty handler restores the real dialog.
using TEntFileDialogHandler = std::function<std::string(const TEntFileDialog&)>;
TEntFileDialogHandler SetEntFileDialogHandler(TEntFileDialogHandler Handler);

// The edit form, replaceable so that the commands can be driven without it.
using TEditEntTypeFunc = std::function<bool(TEntType&)>;

struct TSelEntRow {
    std::string No, Name, Revision;
};

struct TSelEntCommands {
    bool HasRows = false;
    bool CanOK = false, CanEdit = false, CanDup = false, CanSave = false, CanDelete = false;
    std::string Status;
    bool InUseSelected = false;
    bool ShowChkKSS = false;
    bool ShowSettings = false;
    std::string EditMenuCaption, EditButtonCaption;
};

struct TExtractControls {
    bool AreaEnabled = false, FieldEnabled = false, NewestEnabled = false;
    std::string Info1, Info2;
    bool Info2AtInfo1 = false;  // the second label starts where the first does
    bool ShowPicture = false, ShowInfo2 = false;
};

class TSelEntTypeState {
public:
    // Attaches the caller's list; Store may be null (the form's own store serves).
    TSelEntTypeState(TEntTypeList& List, int DataDTDVer, int DataKind, TExtRegistry* Store);
    // Hands the list back to the caller.
    ~TSelEntTypeState();

    TEntTypeListMgr Mgr;
    int FGroupIdx[3] = {0, -1, -1};
    bool NewestOnly = false;
    int InUseRow = -1;
    int DataDTDVer = 0;
    int DataKind = 0;
    bool Decided = false;
    bool InUseContentChanged = false;
    bool InUseNameChanged = false;
    bool SettingChanged = false;
    // The register item and its separator.
    bool RegisterVisible = true;
    TExtRegistry* Store;
    std::unique_ptr<TExtRegistry> OwnStore;
    TEditEntTypeFunc EditFunc;

    std::string KeySuffix() const;
    // Opening steps 3 to 6: the filter, the first extraction and the in-use row.
    void Open();
    void SetExtractFrom(const TEntType& Standard);
    void Extract();
    // Resets area and field outside group 2 and gives the controls' state.
    TExtractControls UpdateExtractControls();
    int FindInUseRow() const;
    std::vector<TSelEntRow> ShowList() const;
    TSelEntCommands UpdateCommands(int Row) const;
    // The name shown for the standard in use.
    std::string InUseName() const;
    // A change of the extraction controls: group, area, field (-1 leaves one as it is
    // is not offered: every argument is the new value) and newest-only; re-extracts.
    void ExtractChange(int Group, int Area, int Field, bool Newest);
    // The result of the call.
    bool Result() const { return Decided || InUseContentChanged || InUseNameChanged || SettingChanged; }

    // The standard fits the photo data.
    bool IsUsable(const TEntType& Standard) const;
    // 決定 on a row: true when the user confirmed (decided; the form closes).
    bool Confirm(int Row);
    // After a confirmation: the current standard and the settings.
    void Finish(bool ChkKSSChecked);

    // The list commands; each returns the row to select (0 for none).
    bool CanAddStandard() const;
    int Edit(int Row);
    int New(int Row);
    int Copy(int Row);
    int Delete(int Row);
    void Save(int Row);
    int Import();
    int Register();
    // Step 1 of 取り込み: the open dialog's check of a chosen file.
    bool OpenDialogCanClose(const std::string& FileName);
    void MakeUserName(int Position);
    void SwitchToUser();

private:
    TEntTypeList& FList;
    int Append(int Position);
};

// Both standards or neither carry one of the codes "D00002407", "D00002807",
// "D00002907".
bool SameD3Class(const std::string& CodeA, const std::string& CodeB);
// The photo ledger kind numbered as the standard's family.
int GetLedgerKind(const TEntType& Standard);
