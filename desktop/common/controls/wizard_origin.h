// OFWizardOrigin and OFWizardDialog: the wizard base forms. Pages on a page control
// with Back / Next / Cancel below them; Next on the last page reads "開始" and closes
// the wizard with OK. TfrmWizard adds a caption bar that shows the active page's
// caption. Derived wizards add their pages and call DoCreate at the end of their
// constructor.
#pragma once

#include <functional>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TfrmWizardOrign : public vcl::TForm {
public:
    explicit TfrmWizardOrign(QWidget* Owner = nullptr);

    virtual vcl::TTabSheet* NextPage(bool Forward);
    virtual bool IsLastPage();
    virtual void UpdateNextButton();
    virtual void UpdatePrevButton();
    // Shows the wizard modally; true when it closed with OK.
    virtual bool Execute();

    vcl::TPageControl* pgcWizardOption;
    vcl::TPanel* pnlButtons;
    vcl::TBitBtn* bbtPrev;
    vcl::TBitBtn* bbtNext;
    vcl::TBitBtn* bbtCancel;

protected:
    void DoCreate() override;
    // Back and Next: the next or previous page, or OK on the last page.
    void bbtNextClick(QWidget* Sender);
    std::function<void()> FOnPageChange;
};

class TfrmWizard : public TfrmWizardOrign {
public:
    explicit TfrmWizard(QWidget* Owner = nullptr);

    vcl::TPanel* pnlCaption;

protected:
    void DoCreate() override;

private:
    void ShowPageCaption();
};
