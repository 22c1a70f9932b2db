/*
 * Keeps one list of inspection windows and works through it for opening, closing and refreshing
 * them. Opening first looks for a window that has the document; failing that, a new one is placed,
 * listed, shown and given its callbacks, and its close callback later takes it off the list. After
 * each change of the list the remaining windows update their commands. The selection form is
 * filled from the same list.
 */
#include "desktop/inspector/app/inspect_view_controller.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/vcl/stdctrls.h"

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/inspect_document_view.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/folder_readers.h"
#include "platform/qt/qt_text.h"

namespace vcl = platform::vcl;

namespace {

// Handed out by reference so that the controller can be made, freed and made again within one
// process.
std::unique_ptr<TInspectViewController>& Instance() {
    static std::unique_ptr<TInspectViewController> controller;
    return controller;
}

}  // namespace

TInspectViewController& GetInspectViewController() {
    if (!Instance()) Instance() = std::make_unique<TInspectViewController>();
    return *Instance();
}

void FreeInspectViewController() {
    // The windows go first: while they close they still ask the controller.
    if (Instance()) Instance()->CloseAll();
    // reset() empties the pointer before it runs the destructor, so a window that closed only then
    // and asked for the controller would make a second one.
    Instance().reset();
}

TInspectViewController::TInspectViewController() {
    TExtRegistry registry(nullptr);
    registry.SetSection("InspectView");
    // Any stored number other than 0 counts as 1.
    properties_.ExecInspectState = registry.ReadInteger("ExecInspectState", 1) == 0 ? 0 : 1;
}

TInspectViewController::~TInspectViewController() {
    CloseAll();
    TExtRegistry registry(nullptr);
    registry.SetSection("InspectView");
    registry.WriteInteger("ExecInspectState", properties_.ExecInspectState);
}

TfrmInspectDocumentView* TInspectViewController::FindWindow(const TPovDocument* Document) const {
    for (TfrmInspectDocumentView* window : windows_)
        if (window->Document() == Document) return window;
    return nullptr;
}

// Works on the outer rectangle, frame included, and takes the frame off at the end. With an area
// of 860 x 500 at (100, 150), a frame of 4, 26, 4, 4 and one window open, the outer rectangle is
// 836 x 476 at (124, 174) and the result 828 x 446 at (128, 200).
QRect InspectWindowPlacement(const TInspectWorkArea& Work, const QRect& Screen, int Open) {
    constexpr int kStep = 24;
    const QMargins& frame = Work.Frame;
    QRect outer = Work.Area;
    if (outer.isEmpty()) {
        outer = QRect(0, 0, Screen.width() * 3 / 4, Screen.height() * 3 / 4);
        outer.moveCenter(Screen.center());
    }
    // The offset runs from 0 to 120 pixels; the seventh window starts at 0 again. Width and height
    // shrink by the same step, so the right and bottom edges stay where they were unless the
    // minimum size applies.
    const int step = kStep * (Open % 6);
    outer.translate(step, step);
    outer.setWidth(std::max(outer.width() - step, TfrmInspectDocumentView::kMinClientWidth +
                                                      frame.left() + frame.right()));
    outer.setHeight(std::max(outer.height() - step, TfrmInspectDocumentView::kMinClientHeight +
                                                        frame.top() + frame.bottom()));
    // Inside the screen, its top left corner first.
    outer.setWidth(std::min(outer.width(), Screen.width()));
    outer.setHeight(std::min(outer.height(), Screen.height()));
    // QRect::right() is left + width - 1, hence the + 1. The size was cut to the screen's before,
    // which keeps the upper bound from falling below the lower one, as std::clamp requires.
    outer.moveLeft(std::clamp(outer.left(), Screen.left(), Screen.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), Screen.top(), Screen.bottom() + 1 - outer.height()));
    return outer.marginsRemoved(frame);
}

void TInspectViewController::ShowDocument(TPovDocument* Document) {
    if (TfrmInspectDocumentView* open = FindWindow(Document)) {
        open->BringToFront();
        return;
    }
    auto* window = new TfrmInspectDocumentView(nullptr, DeliverableOf(*Document));
    // The window is given no stored place: it opens over the main window's panes.
    const TInspectWorkArea work = OnGetWorkArea ? OnGetWorkArea() : TInspectWorkArea{};
    const QScreen* screen = QGuiApplication::screenAt(work.Area.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Count() is read before the new window joins the list, so the first window opens without an
    // offset.
    if (screen) window->setGeometry(InspectWindowPlacement(work, screen->availableGeometry(), Count()));
    windows_.push_back(window);
    window->Show();
    window->OnCloseView = [this](TfrmInspectDocumentView* Closed) { WindowClosed(Closed); };
    window->OnDocumentShown = shownHandler_;
    window->ShowDocument(Document);
    NotifyAll();
    // The window the user opened comes to the front with the focus; a window manager
    // would otherwise keep it behind the main window, which had the click.
    window->BringToFront();
}

// Does nothing for a window that is no longer listed, so a second report of the same window is
// harmless.
void TInspectViewController::WindowClosed(TfrmInspectDocumentView* Window) {
    auto found = std::find(windows_.begin(), windows_.end(), Window);
    if (found == windows_.end()) return;
    windows_.erase(found);
    Window->OnCloseView = nullptr;
    // The call can come from the window's own close callback, so the object must live until
    // control is back in the event loop.
    Window->deleteLater();
    NotifyAll();
}

void TInspectViewController::CloseAll() {
    // Each pass takes one window off the list, through its close callback or by the call below, so
    // the loop ends.
    while (!windows_.empty()) {
        TfrmInspectDocumentView* last = windows_.back();
        last->Close();
        // A window that refused to close is let go all the same.
        if (!windows_.empty() && windows_.back() == last) WindowClosed(last);
    }
}

void TInspectViewController::SetDocumentShownHandler(TDocumentShownHandler Handler) {
    shownHandler_ = std::move(Handler);
    // Windows opened later get the handler in ShowDocument.
    for (TfrmInspectDocumentView* window : windows_) window->OnDocumentShown = shownHandler_;
}

void TInspectViewController::RefreshPreviews() {
    for (TfrmInspectDocumentView* window : windows_) window->RefreshPreview();
}

void TInspectViewController::NotifyAll() {
    for (TfrmInspectDocumentView* window : windows_) window->UpdateCommands();
}

// ---- TfrmSelectForm ----

TfrmSelectForm::TfrmSelectForm(QWidget* Owner, TfrmInspectDocumentView* Caller, const std::string& Title)
    : vcl::TForm(Owner) {
    SetName("frmSelectForm");
    SetCaption("書類検査画面選択");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(platform::qt::ToQString(Title), this);
    title->setObjectName("lblTitle");
    layout->addWidget(title);
    lbxForms = new QListWidget(this);
    lbxForms->setObjectName("lbxForms");
    layout->addWidget(lbxForms, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new vcl::TButton(this);
    ok->setText("OK");
    ok->ModalResult = vcl::mrOk;
    ok->SetDefault(true);
    btnOk = ok;
    auto* cancel = new vcl::TButton(this);
    cancel->setText(platform::qt::ToQString("ｷｬﾝｾﾙ"));
    cancel->ModalResult = vcl::mrCancel;
    cancel->Cancel = true;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setFixedWidth(300);
    setMinimumHeight(270);

    TInspectViewController& controller = GetInspectViewController();
    for (int i = 0; i < controller.Count(); ++i) {
        TfrmInspectDocumentView* window = controller.GetWindow(i);
        if (window == Caller) continue;
        // The pointer and the list entry are added together, so a row number is also the index
        // into windows_; Selected() relies on this.
        windows_.push_back(window);
        lbxForms->addItem(platform::qt::ToQString(window->Document() ? window->Document()->GetName() : std::string()));
    }
    if (lbxForms->count() > 0) lbxForms->setCurrentRow(0);
    auto update = [this] { btnOk->setEnabled(lbxForms->currentRow() >= 0 && !lbxForms->selectedItems().isEmpty()); };
    connect(lbxForms, &QListWidget::itemSelectionChanged, this, update);
    connect(lbxForms, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click obeys the same condition as the OK button.
        if (btnOk->isEnabled()) SetModalResult(vcl::mrOk);
    });
    update();
    DoCreate();
}

TfrmInspectDocumentView* TfrmSelectForm::Selected() const {
    const int row = lbxForms->currentRow();
    // The current row is -1 when the list is empty, which gives null.
    return row >= 0 && row < static_cast<int>(windows_.size()) ? windows_[row] : nullptr;
}

namespace {

TfrmInspectDocumentView* RunSelectForm(TfrmInspectDocumentView* Caller, const std::string& Title) {
    // Not owned by the caller: its buttons would end the caller's modal state.
    TfrmSelectForm form(nullptr, Caller, Title);
    if (form.ShowModal() != vcl::mrOk) return nullptr;
    return form.Selected();
}

}  // namespace

TfrmInspectDocumentView* SelectInspectWindow(TfrmInspectDocumentView* Caller) {
    return RunSelectForm(Caller, "並べて表示する画面を選択してください。");
}

TfrmInspectDocumentView* SelectInspectWindowToShow(TfrmInspectDocumentView* Caller) {
    return RunSelectForm(Caller, "表示する画面を選択してください。");
}
