#include "desktop/inspector/app/multi_form_container.h"

#include <QEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "desktop/inspector/app/pdf_view.h"
#include "platform/vcl/comctrls.h"

namespace vcl = platform::vcl;

QToolButton* PaneCloseButton(QWidget* Parent) {
    auto* button = new QToolButton(Parent);
    button->setAutoRaise(true);
    button->setIcon(Parent->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    return button;
}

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

QScrollArea* PageScroller(QWidget* Page) {
    return Page ? Page->findChild<QScrollArea*>("scrPage", Qt::FindDirectChildrenOnly) : nullptr;
}

bool TfrmMultiFormContainer::eventFilter(QObject* Watched, QEvent* Event) {
    // A docked form lays itself out again: once that is done, its host hears when the
    // form needs more than the pane has.
    if (Event->type() == QEvent::LayoutRequest && !needCheckPosted_ &&
        std::find(Slots.begin(), Slots.end(), Watched) != Slots.end()) {
        needCheckPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            needCheckPosted_ = false;
            if (OnNeedsHeight && NeededHeight() > height()) OnNeedsHeight(this);
        });
    }
    return vcl::TForm::eventFilter(Watched, Event);
}

int TfrmMultiFormContainer::NeededHeight() const {
    // What the page control itself takes around a page: its tabs and frame.
    const auto* stack = PageControl->findChild<QStackedWidget*>();
    const QSize frame = stack ? PageControl->minimumSizeHint() - stack->minimumSizeHint() : QSize(0, 0);
    const int around = frame.height();
    const int across = frame.width();
    int page = 0;
    for (const vcl::TForm* form : Slots) {
        if (!form) continue;
        // The least size in the style and font the form is shown in.
        form->ensurePolished();
        const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
        int height = least.height();
        // A form wider than its page scrolls across, and the scroll bar takes a line.
        if (least.width() > PageControl->width() - across)
            height += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        page = std::max(page, height);
    }
    if (page == 0) return 0;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    return page + around + margins.top() + margins.bottom();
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
    QScrollArea* scroller = PageScroller(page);
    if (!scroller) {
        // A form never lies below its least size on its page: a lower pane scrolls it.
        scroller = new QScrollArea(page);
        scroller->setObjectName("scrPage");
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        QLayout* layout = page->layout();
        if (!layout) {
            layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(scroller);
    }
    if (scroller->widget() != Form) {
        Form->SetBorderStyle(vcl::TBorderStyle::bsNone);
        Form->setParent(scroller, Qt::Widget);
        scroller->setWidget(Form);
        Form->installEventFilter(&Container);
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
    // The page's scroller lets go of the form, which the container keeps until its owner
    // frees it, and takes the next form docked on the page.
    if (QScrollArea* scroller = PageScroller(Container.PageControl->Pages(i)); scroller && scroller->widget() == Form) {
        scroller->takeWidget();
        Form->removeEventFilter(&Container);
        Form->setParent(&Container, Qt::Widget);
        Form->hide();
    }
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
