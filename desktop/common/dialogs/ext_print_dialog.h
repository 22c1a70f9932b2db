// TExtPrintDialog: the print dialog of the printed lists, which adjusts the standard
// dialog once its window exists: hides the print range, relabels the range options and
// the buttons, adds a second label on the page-range line, always shows the collate box
// and reports its tick even when the printer does not collate.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "platform/vcl/print_dialog.h"

class QLabel;
class QWidget;

// One control of the dialog: its window, its role (object name) and its caption (CP932).
struct THWNDItem {
    QWidget* Handle = nullptr;
    std::string Id;
    std::string Text;
};
using THWNDList = std::vector<THWNDItem>;

class TExtPrintDialog : public platform::vcl::TPrintDialog {
public:
    TExtPrintDialog();
    ~TExtPrintDialog() override;

    std::function<void()> OnClose, OnShow;
    bool NoPageSetting = false;
    bool AlwaysEnableCollate = false;
    std::string TextOKButton, TextCNButton;
    std::string TextAllPages, TextPageNums1, TextSelection, TextPageNums2;
    bool SingleJob = true;

    bool Collate() const { return SingleJob ? DialogCollate : collateState_; }
    void SetCollate(bool value) { DialogCollate = value; }

    // The controls found when the dialog was last shown.
    const THWNDList& Children() const { return children_; }

protected:
    void DoDialogShow() override;
    void DoDialogClose() override;

private:
    THWNDList children_;
    QPointer<QLabel> extraLabel_;
    QPointer<QWidget> collateBox_;
    bool collateState_ = false;
};
