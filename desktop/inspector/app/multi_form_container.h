// TfrmMultiFormContainer: the result forms of the main window's bottom pane (result
// lists, inspection history, original-file search) as tab pages of one page control,
// tabs at the bottom. Slot i holds the form docked on page i or nothing; a freed page
// is hidden and taken again by the next form docked. A page lower or narrower than its
// form's least size scrolls it.
//
// TfrmDmyBrowser: the hidden form that supplies the PDF view to the file previews.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QScrollArea;
class QToolButton;
class QWidget;
class TPdfView;
namespace platform::vcl {
class TPageControl;
class TTabSheet;
}  // namespace platform::vcl

// The flat close button that each form of the pane has at the end of its title.
QToolButton* PaneCloseButton(QWidget* Parent);

class TfrmMultiFormContainer : public platform::vcl::TForm {
public:
    explicit TfrmMultiFormContainer(QWidget* Owner = nullptr);
    // FormDestroy: every docked form, last slot first, is closed and released.
    ~TfrmMultiFormContainer() override;

    void FormCreate();
    void FormDestroy();
    int SlotCount() const { return static_cast<int>(Slots.size()); }
    // The height at which every docked form gets at least its least height, in the font
    // it is shown in; 0 with none docked.
    int NeededHeight() const;

    platform::vcl::TPageControl* PageControl = nullptr;
    // Parallel to the pages: the docked form or null for a free page.
    std::vector<platform::vcl::TForm*> Slots;
    // Called with the container when its last docked form was undocked.
    std::function<void(TfrmMultiFormContainer* Container)> OnEmptied;
    // Called with the container, once the events are handled, when a docked form came to
    // need more height than the container has (a part of it shown).
    std::function<void(TfrmMultiFormContainer* Container)> OnNeedsHeight;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool needCheckPosted_ = false;
};

// The scroller that holds the docked form on a page; null on a page never used.
QScrollArea* PageScroller(QWidget* Page);

// The form's slot, scanning from the last; -1 when it is not docked.
int FindSlot(const TfrmMultiFormContainer& Container, const platform::vcl::TForm* Form);
// The lowest free slot; -1 when none is free.
int FindFreeSlot(const TfrmMultiFormContainer& Container);

// Shows the form as a tab page: its own page when docked already (the caption is
// refreshed), else the lowest free page, else a new one.
void DockForm(TfrmMultiFormContainer& Container, platform::vcl::TForm* Form);
// Brings a docked form's page to the front and shows the form; nothing for a form that
// is not docked.
void ShowDockedForm(TfrmMultiFormContainer& Container, platform::vcl::TForm* Form);
// Closes a docked form, hides its page and frees its slot; when no form is left docked
// the emptied callback runs. Nothing for a form that is not docked.
void UndockForm(TfrmMultiFormContainer& Container, platform::vcl::TForm* Form);

class TfrmDmyBrowser : public platform::vcl::TForm {
public:
    explicit TfrmDmyBrowser(QWidget* Owner = nullptr);

    // Offers the browser to the PDF display keeper.
    void FormCreate();

    TPdfView* DmyBrowser = nullptr;
};

// The PDF display keeper of the file previews: it keeps the first view it is offered.
void OfferPdfBrowser(TPdfView* View);
TPdfView* GetPdfBrowser();
