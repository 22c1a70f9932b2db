// FMEditEntType: TfrmEditEntType, one photo standard item by item: for each item of the
// photo, basic and construction information its need level (必要度) and, where the row
// allows it, its data representation (データ表現). Built-in standards are only shown;
// user standards can be edited, their name too.
//
// TEntTypeEditor holds what the form decides (rows, masks, offered levels, the relation
// check of 工種, 種別 and 細別, the name rules, the result of OK) and runs without a
// window; the form shows it. Rows are 1-based (row 0 is the header); row r is item r.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/photocheck/ent_type.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class QTabBar;
class TExtGrid3;
class TFillGrid;
class TFormControl;
struct TCellAtr;

enum class TEntCategory { Pct, Bas, Koj };

class TEntTypeEditor {
public:
    explicit TEntTypeEditor(const TEntType& Standard);

    TEntType Work;
    bool ReadOnly = false;
    int DTDVer = 1;
    TEntCategory Category = TEntCategory::Pct;
    // The relation check box.
    bool ChkKsh = false;

    TEntItems& Items();
    int RowCount();
    std::vector<std::string> ItemNames() const;
    // The three codes with their own item lists and masks.
    bool IsSpecialCode() const;

    // The lines of the data-representation list and the kind digit of each.
    std::vector<std::string> KindLines() const;
    std::vector<int> KindDigits() const;
    // The line shown for a kind digit (line 0 for a digit the list lacks).
    int KindLineOf(int Digit) const;
    // "0"/"1" per row of the current category.
    std::string KindMask() const;
    bool KindChangeable(int Row) const;
    // The need digits offered in the list of the row, in list order.
    std::vector<int> NeedLevels(int Row) const;

    int Need(int Row);
    int Kind(int Row);
    std::string NeedMark(int Row);
    std::string KindText(int Row);
    // The item's length, halved for a full-width kind from DTD 2 on (not on the photo
    // tab of a special-code standard).
    int ItemLength(int Row);

    // The tabs shown ("写真情報", "基礎情報", "工事情報").
    std::vector<TEntCategory> Tabs() const;
    // The standard offers the relation check; LBnKbnMstName prefixes its caption.
    bool ShowsRelationCheck() const;
    std::string RelationCheckCaption() const;
    // The standard information's name of the master the guide follows (LBnKbnMstName)
    // and its text of the levels the check needs (KssMsg), both in the questions.
    std::string MasterName() const;
    std::string KssMsg() const;

    // Photo rows of 工種, 種別 and 細別 (Which 0 to 2) and the levels they need while
    // the relation check is on.
    int RelationRow(int Which) const;
    int RequiredNeed(int Which) const;

    // Sets the row's need; on a relation row with the check on, a level other than the
    // required one asks first: yes turns the check off, no keeps the required level.
    // The digit the row now has.
    int ChangeNeed(int Row, int Digit);
    void ChangeKind(int Row, int Line);
    // The box was checked: true when it stays checked (the three rows already had their
    // levels, or the user let them be set; then the photo tab is current).
    bool CheckRelation();

    // OK: false (with the message) for an empty name. Otherwise the name and check go
    // into the copy; a copy that differs from the given standard gets a new EditDate
    // (and a new ID when renamed) and is copied into it.
    bool Apply(TEntType& Given, const std::string& Name, const std::string& Revision);
};

// The thirteen characters refused in standard names.
bool IsRefusedNameChar(char C);
// Removes them (lead-byte aware); the caret (a byte position) moves back by the bytes
// removed before it. True when something was removed.
bool RemoveRefusedNameChars(std::string& Text, int& Caret);
// The information about them.
void MsgRefusedNameChars();

class TfrmEditEntType : public vcl::TForm {
public:
    explicit TfrmEditEntType(const TEntType& Standard, QWidget* Owner = nullptr);
    ~TfrmEditEntType() override;

    virtual std::string NeedMark(int Row);

    TEntTypeEditor Editor;

    vcl::TPanel* pnlTop;
    vcl::TEdit* edtName;
    vcl::TEdit* edtRevision;
    vcl::TLabel* lblReadOnly1;
    vcl::TLabel* lblReadOnly2;
    QTabBar* tabItems;
    TExtGrid3* grdItems;
    vcl::TComboBox* cmbNeed;
    vcl::TComboBox* cmbKind;
    vcl::TPanel* pnlBottom;
    vcl::TCheckBox* chkKsh;
    vcl::TButton* btnExplain;
    vcl::TButton* btnOK;
    vcl::TButton* btnCancel;
    vcl::TButton* btnClose;
    TFormControl* FMC;
    // Paints the area below the last row as blank rows, without fixed columns.
    std::unique_ptr<TFillGrid> FillGrid;

    // Refills the grid from the current category.
    void ShowItems();
    // The tab of the category (the form's own tab order); false when it is not shown.
    bool SwitchTab(TEntCategory Category);
    // Enters a cell (1 or 2) of a row: the lists take its values and are placed.
    void EnterCell(int Col, int Row);
    // The user chose an entry of the need or kind list.
    void cmbNeedChange(int Index);
    void cmbKindChange(int Index);
    void chkKshClick();

private:
    void FormShow();
    void grdItemsSetCellAtr(int ACol, int ARow, TCellAtr& Atr);
    void NameEditChanged(vcl::TEdit* Edit);
    void btnOKClick();
    void ListKeyDown(vcl::TComboBox* List, vcl::WORD& Key, vcl::TShiftState Shift);
    void HideLists();
    void ShowRow(int Row);
    std::vector<TEntCategory> tabs_;
    bool correcting_ = false;
    bool filling_ = false;
    bool widened_ = false;
};

// Widens the form and its client width limits by what the desktop's scroll bar is wider
// than 16 pixels.
void WidenForScrollBar(vcl::TForm* Form, TFormControl* FMC);

// Shows the form over a copy of the standard; true when the user left it with OK (the
// standard then holds the edit).
bool EditEntType(TEntType& Standard);
