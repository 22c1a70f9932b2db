// FMSelEntType: TfrmSelEntType, the choice of the photo standard that the checker
// applies, and the upkeep of the standard list. The decisions live in TSelEntTypeState
// (ent_list_commands.h); the form shows them.
#pragma once

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>

#include "desktop/photocheck/ent_list_commands.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/radiobutton.h"
#include "platform/vcl/stdctrls.h"

class QGroupBox;
class QToolBar;
class TExtGrid3;
class TFillGrid;
class TFormControl;
struct TCellAtr;

class TfrmSelEntType : public vcl::TForm {
public:
    TfrmSelEntType(TEntTypeList& List, int DataDTDVer, int DataKind, TExtRegistry* Store, QWidget* Owner = nullptr);
    ~TfrmSelEntType() override;

    TSelEntTypeState State;

    QAction *mnuOK, *mnuEdit, *mnuNew, *mnuDelete, *mnuDup, *mnuSave, *mnuTake, *mnuEntrySep, *mnuEntry, *mnuClose;
    QMenu* mnuSettings;
    QAction* mnuChkKSS;
    QAction *btnOK, *btnEdit, *btnNew, *btnDelete, *btnDup, *btnClose;
    QGroupBox* grpInUse;
    vcl::TLabel* lblInUse;
    vcl::TPanel* pnlHint;
    vcl::TImage* imgInfo;
    vcl::TLabel* lblEntTypeInfo1;
    vcl::TLabel* lblEntTypeInfo2;
    vcl::TImage* Image2;
    vcl::TRadioButton* rbGroup[5];
    vcl::TLabel* lblNoDelivery;
    vcl::TLabel* lblUserNote;
    vcl::TComboBox* cmbArea;
    vcl::TComboBox* cmbField;
    vcl::TCheckBox* chkNewest;
    TExtGrid3* grdEntType;
    vcl::TStatusBar* StatusBar;
    TFormControl* FMC;
    // Paints the area below the last row as blank rows.
    std::unique_ptr<TFillGrid> FillGrid;

    // The selected grid row.
    int SelectedRow() const;
    void SelectRow(int Row);

    void ShowList();
    void SetExtractControls();
    void UpdateExtractControls();
    void UpdateCommands(int Row);

    void mnuOKClick();
    void mnuEditClick();
    void mnuNewClick();
    void mnuDupClick();
    void mnuDeleteClick();
    void mnuSaveClick();
    void mnuTakeClick();
    void mnuEntryClick();
    void mnuCloseClick();
    void mnuChkKSSClick();
    void ExtractClick(QObject* Sender);

    void grdEntTypeDblClick();

protected:
    // The grid's mouse and the extraction controls' presses.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormShow();
    void FormResize();
    void grdEntTypeSelectCell(int Row);
    bool ExtractMouseDown(QObject* Sender);
    // The cell under a point of the grid's client area; false outside the cells.
    bool CellAt(const QPoint& At, int& ACol, int& ARow) const;
    void FormPaint();
    void grdEntTypeSetCellAtr(int ACol, int ARow, TCellAtr& Atr);
    void AfterCommand(int Row);
    bool updating_ = false;
    bool painted_ = false;
    int downCol_ = -1, downRow_ = -1;
};

// Runs the form modally over the caller's list (see sel_ent_type.h).
bool ShowSelEntTypeForm(TEntTypeList& List, int DTDVer, int DTDKind, TExtRegistry* Store);
