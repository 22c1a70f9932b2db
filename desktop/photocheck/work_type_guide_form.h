// FMChkKshEpn: TfrmChkKshEpn, the guide that tells for each photo class of a standard
// whether 工種, 種別 and 細別 are to be filled in. Opened without waiting from the 説明
// button of the standard edit form, which stays disabled while the guide is open; the
// guide belongs to the edit form's window, so that it takes input while the edit form is
// modal. At most one guide exists, and closing the edit form closes it.
#pragma once

#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/photocheck/ent_type.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TFormControl;

// The grid's text: the header row, then per category its name and the marks of the
// three digits.
std::vector<std::array<std::string, 4>> KshGuideRows(const TEntTypeKss& Guide);

class TfrmChkKshEpn : public vcl::TForm {
public:
    explicit TfrmChkKshEpn(QWidget* Owner = nullptr);
    ~TfrmChkKshEpn() override;

    // The button that opened the guide (enabled again when it closes) and the standard.
    QPointer<QWidget> OpenButton;
    TEntTypeKss Guide;

    vcl::TLabel* lblExplain;
    vcl::TLabel* lblCheck;
    vcl::TLabel* lblFrq1;
    vcl::TLabel* lblFrq2;
    TExtGrid3* grdKsh;
    vcl::TLabel* lblLegend1;
    vcl::TLabel* lblLegend2;
    vcl::TLabel* lblLegend3;
    vcl::TButton* btnClose;
    TFormControl* FMC;

    // Fills the grid and lays the parts out (the steps of showing).
    void ShowGuide();

private:
    void grdKshSetCellAtr(int ACol, int ARow, TCellAtr& Atr);
    void FormClose(vcl::TCloseAction& Action);
};

// Creates the guide for the standard, disables the button and shows it.
void ShowKshGuide(const TEntType& Standard, QWidget* Button);
// The open guide, null when none.
TfrmChkKshEpn* KshGuideForm();
// Closes and frees the open guide (nothing when none).
void CloseKshGuide();
