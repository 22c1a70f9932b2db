#include "desktop/inspector/app/multi_form_container.h"

#include <QVBoxLayout>

#include "desktop/inspector/app/pdf_view.h"
#include "platform/vcl/comctrls.h"

namespace vcl = platform::vcl;

TfrmMultiFormContainer::TfrmMultiFormContainer(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmMultiFormContainer");
    SetCaption("frmMultiFormContainer");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new vcl::TPageControl(this);
    PageControl->setTabPosition(QTabWidget::South);
    layout->addWidget(PageControl);
    OnCreate = [this](vcl::TForm*) { FormCreate(); };
    OnDestroy = [this](vcl::TForm*) { FormDestroy(); };
    DoCreate();
}

// The base's destroy event would reach this form after its own part is gone.
TfrmMultiFormContainer::~TfrmMultiFormContainer() {
    OnDestroy = nullptr;
    FormDestroy();
}

void TfrmMultiFormContainer::FormCreate() {
    Slots.clear();
    PageControl->setFocusPolicy(Qt::NoFocus);
}

void TfrmMultiFormContainer::FormDestroy() {
    for (int i = SlotCount() - 1; i >= 0; --i) {
        vcl::TForm* form = Slots[i];
        if (!form) continue;
        Slots[i] = nullptr;
        form->Close();
        delete form;
    }
    Slots.clear();
}

int FindSlot(const TfrmMultiFormContainer& Container, const vcl::TForm* Form) {
    for (int i = Container.SlotCount() - 1; i >= 0; --i) {
        if (Form && Container.Slots[i] == Form) return i;
    }
    return -1;
}

int FindFreeSlot(const TfrmMultiFormContainer& Container) {
    for (int i = 0; i < Container.SlotCount(); ++i) {
        if (!Container.Slots[i]) return i;
    }
    return -1;
}

void DockForm(TfrmMultiFormContainer& Container, vcl::TForm* Form) {
    int i = FindSlot(Container, Form);
    if (i < 0) i = FindFreeSlot(Container);
    if (i < 0) {
        new vcl::TTabSheet(Container.PageControl, Form->Caption());
        Container.Slots.push_back(nullptr);
        i = Container.SlotCount() - 1;
    }
    Container.Slots[i] = Form;
    vcl::TTabSheet* page = Container.PageControl->Pages(i);
    if (Form->parentWidget() != page) {
        Form->SetBorderStyle(vcl::TBorderStyle::bsNone);
        Form->setParent(page, Qt::Widget);
        if (!page->layout()) {
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        page->layout()->addWidget(Form);
    }
    page->SetCaption(Form->Caption());
    page->SetTabVisible(true);
}

void ShowDockedForm(TfrmMultiFormContainer& Container, vcl::TForm* Form) {
    const int i = FindSlot(Container, Form);
    if (i < 0) return;
    Container.PageControl->SetActivePageIndex(i);
    if (!Form->isVisible()) Form->Show();
}

void UndockForm(TfrmMultiFormContainer& Container, vcl::TForm* Form) {
    const int i = FindSlot(Container, Form);
    if (i < 0) return;
    Container.Slots[i] = nullptr;
    Form->Close();
    Container.PageControl->Pages(i)->SetTabVisible(false);
    for (vcl::TForm* slot : Container.Slots) {
        if (slot) return;
    }
    if (Container.OnEmptied) Container.OnEmptied(&Container);
}

// ---- The PDF browser ----

namespace {

TPdfView*& KeptPdfBrowser() {
    static TPdfView* view = nullptr;
    return view;
}

}  // namespace

void OfferPdfBrowser(TPdfView* View) {
    if (KeptPdfBrowser() || !View) return;
    KeptPdfBrowser() = View;
    // A freed browser is forgotten, so the previews never reach a dead view.
    QObject::connect(View, &QObject::destroyed, [View] {
        if (KeptPdfBrowser() == View) KeptPdfBrowser() = nullptr;
    });
}

TPdfView* GetPdfBrowser() { return KeptPdfBrowser(); }

TfrmDmyBrowser::TfrmDmyBrowser(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmDmyBrowser");
    SetCaption("PDF用のブラウザ画面");
    auto* panel = new QWidget(this);
    panel->setVisible(false);
    auto* layout = new QVBoxLayout(panel);
    DmyBrowser = new TPdfView(panel);
    layout->addWidget(DmyBrowser);
    OnCreate = [this](vcl::TForm*) { FormCreate(); };
    DoCreate();
}

void TfrmDmyBrowser::FormCreate() { OfferPdfBrowser(DmyBrowser); }
