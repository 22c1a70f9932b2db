/*
 * Puts the picker classes behind Qt dialogs. A form's constructor builds the controls, and its
 * FormCreate wraps them in item adapters, hands those to a picker and sets OK; the signals are
 * connected after that. From then on a user's selection goes through Handle to a click handler,
 * which lets the picker refill dependent lists where there are any and then copies OkEnabled to
 * the button. The adapters block signals while they fill, clear or select, so what the picker
 * writes does not come back as a click. The destructors drop the picker before its adapters and
 * controls.
 */
#include "desktop/codemasters/picker_forms.h"

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <exception>

#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

// Equal to the pixel size set in FormFont; change the two together, or rows no longer fit their
// text.
constexpr int kItemHeight = 12;

QFont FormFont(const char* Face) {
    QFont font(ToQString(Face));
    // Sized in pixels, not points, so the text keeps its proportion to the fixed pixel coordinates
    // of the forms.
    font.setPixelSize(12);
    return font;
}

// Parent owns the label and deletes it. No layout sizes it, so adjustSize fits it to its text.
void NewLabel(QWidget* Parent, const char* Text, int Left, int Top) {
    auto* label = new QLabel(ToQString(Text), Parent);
    label->move(Left, Top);
    label->adjustSize();
}

}  // namespace

// ---- List controls ----

void TListBoxItems::Clear() {
    // Clearing a list with a selected row would otherwise signal a selection change and run the
    // click handler in the middle of a refill.
    QSignalBlocker blocker(&List);
    List.clear();
}

void TListBoxItems::Add(const std::string& Text) {
    QSignalBlocker blocker(&List);
    auto* item = new QListWidgetItem(ToQString(Text), &List);
    // The hint carries the width the view scrolls over: a text 100 pixels wide gives a 104 by 12
    // item. SetScrollWidth replaces this width later.
    item->setSizeHint(QSize(TextWidth(Text) + 4, kItemHeight));
}

// An index outside the list has no item and gives an empty string.
std::string TListBoxItems::Get(int Index) const {
    const QListWidgetItem* item = List.item(Index);
    return item ? FromQString(item->text()) : std::string();
}

// Reads the selection and not the current row, because Qt keeps the two apart: a row can be
// current without being selected. With single selection the first selected item is the only one.
int TListBoxItems::ItemIndex() const {
    const QList<QListWidgetItem*> selected = List.selectedItems();
    return selected.isEmpty() ? -1 : List.row(selected.first());
}

// With three rows, 2 selects the last one, while 3 and -1 leave nothing selected. No signal goes
// out, so the form's click handler does not run and the caller has to bring dependent lists and OK
// up to date.
void TListBoxItems::SetItemIndex(int Index) {
    QSignalBlocker blocker(&List);
    List.clearSelection();
    if (Index >= 0 && Index < List.count()) {
        List.setCurrentRow(Index);
        List.item(Index)->setSelected(true);
    } else {
        List.setCurrentRow(-1);
    }
}

// Measured in the list's own font, so that font must be set before the list is filled.
int TListBoxItems::TextWidth(const std::string& Text) const {
    return QFontMetrics(List.font()).horizontalAdvance(ToQString(Text));
}

// Call it after the last Add: an item added later starts with the width of its own text again.
void TListBoxItems::SetScrollWidth(int Pixels) {
    // The view scrolls as far as its widest item: every item gets the width.
    for (int i = 0; i < List.count(); ++i) List.item(i)->setSizeHint(QSize(Pixels, kItemHeight));
}

void TComboBoxItems::Clear() {
    // Clearing moves the current index to -1, which would otherwise count as a change of the large
    // class.
    QSignalBlocker blocker(&Combo);
    Combo.clear();
}

void TComboBoxItems::Add(const std::string& Text) {
    // Qt makes the first item added to an empty combo box current by itself; unblocked, that would
    // run the change handler as if the user had chosen it.
    QSignalBlocker blocker(&Combo);
    Combo.addItem(ToQString(Text));
}

std::string TComboBoxItems::Get(int Index) const {
    return FromQString(Combo.itemText(Index));
}

void TComboBoxItems::SetItemIndex(int Index) {
    QSignalBlocker blocker(&Combo);
    // An index out of range becomes -1, which shows no choice: with two entries, 1 is taken and 2
    // is not.
    Combo.setCurrentIndex(Index >= 0 && Index < Combo.count() ? Index : -1);
}

int TComboBoxItems::TextWidth(const std::string& Text) const {
    return QFontMetrics(Combo.font()).horizontalAdvance(ToQString(Text));
}

// ---- TCodePickerForm ----

TCodePickerForm::TCodePickerForm(QWidget* Parent, int ClientWidth, int ClientHeight, int OkLeft,
                                 int CancelLeft, int ButtonTop)
    : vcl::TForm(Parent) {
    SetBorderStyle(vcl::TBorderStyle::bsSingle);
    SetBorderIcons(vcl::biSystemMenu);
    // Centred by the library's caller, on the screen of the application window.
    setFont(FormFont("ＭＳ Ｐゴシック"));
    SetClientSize(ClientWidth, ClientHeight);
    // Equal minimum and maximum sizes keep the user from dragging the edges; the controls sit at
    // absolute positions with no layout to move them.
    setFixedSize(ClientWidth, ClientHeight);
    auto* panel = new QWidget(this);
    // The buttons are placed relative to this 41 pixel strip. In a form 389 high the strip starts
    // at 348, so a ButtonTop of 8 puts OK at 356 in the form.
    panel->setGeometry(0, ClientHeight - 41, ClientWidth, 41);
    btnOK = new vcl::TButton(panel);
    btnOK->SetCaption("OK");
    btnOK->setObjectName("btnOK");
    btnOK->setGeometry(OkLeft, ButtonTop, 75, 25);
    btnOK->ModalResult = vcl::mrOk;
    btnCancel = new vcl::TButton(panel);
    btnCancel->SetCaption("ｷｬﾝｾﾙ");
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(CancelLeft, ButtonTop, 75, 25);
    btnCancel->ModalResult = vcl::mrCancel;
    btnCancel->Cancel = true;
}

QListWidget* TCodePickerForm::NewListBox(const char* Name, int Left, int Top, int Width,
                                         int Height) {
    auto* list = new QListWidget(this);
    list->setObjectName(Name);
    list->setGeometry(Left, Top, Width, Height);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one item and reuse its size, so the items must share one size: Add and
    // SetScrollWidth both use kItemHeight, and SetScrollWidth evens out the widths.
    list->setUniformItemSizes(true);
    return list;
}

// Qt does not support exceptions passing from a slot through its event loop, so they end here. A
// vcl::Exception shows its own message, another std::exception a fixed text. The constructors and
// the SetInitial methods do not go through here; what they raise reaches their caller.
void TCodePickerForm::Handle(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const vcl::Exception& e) {
        platform::ui::ShowMessage({e.Message, "", platform::ui::MessageType::Error});
    } catch (const std::exception&) {
        platform::ui::ShowMessage(
            {"処理を続けられませんでした。", "", platform::ui::MessageType::Error});
    }
}

// The button's state stands for the picker's rule. The first press of a double-click has already
// changed the selection and run the click handler, so the state belongs to the row being
// double-clicked.
void TCodePickerForm::PressOkIfEnabled() {
    if (btnOK->isEnabled()) SetModalResult(vcl::mrOk);
}

void TCodePickerForm::showEvent(QShowEvent* Event) {
    vcl::TForm::showEvent(Event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; FormShow runs only when the program shows the form.
    if (!Event->spontaneous()) Handle([this] { FormShow(); });
}

// ---- TfrmSelConstructionItem ----

TfrmSelConstructionItem::TfrmSelConstructionItem(TCORINSDataFacade& Data, int Kind, QWidget* Parent)
    : TCodePickerForm(Parent, 283, 389, 63, 146) {
    lbxConstructionItem = NewListBox("lbxConstructionItem", 4, 4, 275, 340);
    // Set before FormCreate, because the picker fills the list there and Add measures each text in
    // this font.
    lbxConstructionItem->setFont(FormFont("ＭＳ ゴシック"));
    // If the picker raises here, the constructor fails and the destructor body does not run; the
    // members and child controls already made are still released.
    FormCreate(Data, Kind);
    connect(lbxConstructionItem, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxConstructionItemClick(); }); });
    connect(lbxConstructionItem, &QListWidget::itemDoubleClicked, this,
            [this] { Handle([this] { lbxConstructionItemDblClick(); }); });
}

TfrmSelConstructionItem::~TfrmSelConstructionItem() {
    FormDestroy();
}

// The adapter comes first because the picker is given a reference to it. The caption is asked of
// the picker, since it depends on Kind.
void TfrmSelConstructionItem::FormCreate(TCORINSDataFacade& Data, int Kind) {
    Items = std::make_unique<TListBoxItems>(*lbxConstructionItem);
    Picker = std::make_unique<TConstructionItemPicker>(Data, Kind, *Items);
    setWindowTitle(ToQString(Picker->Caption()));
    UpdateOk(Picker->OkEnabled());
}

void TfrmSelConstructionItem::FormShow() {
    UpdateOk(Picker->OkEnabled());
}

// Drops the picker while the adapter and the list it was given still exist: the adapter goes with
// the members afterwards, and the list with the base class.
void TfrmSelConstructionItem::FormDestroy() {
    Picker.reset();
}

void TfrmSelConstructionItem::lbxConstructionItemClick() {
    UpdateOk(Picker->OkEnabled());
}

void TfrmSelConstructionItem::lbxConstructionItemDblClick() {
    PressOkIfEnabled();
}

// The selection is made with signals blocked, so OK is updated here and not by the click handler.
// A name that matches no item leaves OK disabled.
void TfrmSelConstructionItem::SetInitialName(const std::string& Name) {
    Picker->SetInitialName(Name);
    UpdateOk(Picker->OkEnabled());
}

std::string TfrmSelConstructionItem::GetName() {
    return Picker->GetName();
}

// ---- TfrmSelWorkItemMethod ----

TfrmSelWorkItemMethod::TfrmSelWorkItemMethod(TCORINSDataFacade& Data, QWidget* Parent)
    : TCodePickerForm(Parent, 492, 401, 167, 250) {
    setWindowTitle(ToQString("工種・工法型式"));
    // A strip 32 pixels high for the headings; the lists start right below it.
    auto* top = new QWidget(this);
    top->setGeometry(0, 0, 492, 32);
    NewLabel(top, "工　　種", 103, 10);
    NewLabel(top, "工法・型式", 342, 11);
    // The columns fill the width of 492: 4 + 240, a gap of 4, then 248 + 240 = 488 and a margin of
    // 4. They end at 359, just above the button panel at 360.
    lbxWorkItem = NewListBox("lbxWorkItem", 4, 32, 240, 327);
    lbxWorkMethod = NewListBox("lbxWorkMethod", 248, 32, 240, 327);
    FormCreate(Data);
    connect(lbxWorkItem, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxWorkItemClick(); }); });
    connect(lbxWorkMethod, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxWorkMethodClick(); }); });
    // The work item list gets no double-click handler, because a work item without a method does
    // not enable OK.
    connect(lbxWorkMethod, &QListWidget::itemDoubleClicked, this,
            [this] { Handle([this] { lbxWorkMethodDblClick(); }); });
}

TfrmSelWorkItemMethod::~TfrmSelWorkItemMethod() {
    FormDestroy();
}

void TfrmSelWorkItemMethod::FormCreate(TCORINSDataFacade& Data) {
    ItemItems = std::make_unique<TListBoxItems>(*lbxWorkItem);
    MethodItems = std::make_unique<TListBoxItems>(*lbxWorkMethod);
    Picker = std::make_unique<TWorkItemMethodPicker>(Data, *ItemItems, *MethodItems);
    UpdateOk(Picker->OkEnabled());
}

void TfrmSelWorkItemMethod::FormShow() {
    UpdateOk(Picker->OkEnabled());
}

void TfrmSelWorkItemMethod::FormDestroy() {
    Picker.reset();
}

void TfrmSelWorkItemMethod::lbxWorkItemClick() {
    // Refills the method list for the new work item. OK has to be worked out after that, since the
    // former method is gone.
    Picker->WorkItemClick();
    UpdateOk(Picker->OkEnabled());
}

// No list depends on the method, so only OK can change.
void TfrmSelWorkItemMethod::lbxWorkMethodClick() {
    UpdateOk(Picker->OkEnabled());
}

void TfrmSelWorkItemMethod::lbxWorkMethodDblClick() {
    PressOkIfEnabled();
}

void TfrmSelWorkItemMethod::SetInitialItemName(const std::string& Name) {
    Picker->SetInitialItemName(Name);
    UpdateOk(Picker->OkEnabled());
}

// The method list holds the methods of the selected work item, so set the item name first.
void TfrmSelWorkItemMethod::SetInitialMethodName(const std::string& Name) {
    Picker->SetInitialMethodName(Name);
    UpdateOk(Picker->OkEnabled());
}

std::string TfrmSelWorkItemMethod::GetItemName() {
    return Picker->GetItemName();
}

std::string TfrmSelWorkItemMethod::GetMethodName() {
    return Picker->GetMethodName();
}

// ---- TfrmAutonomy ----

TfrmAutonomy::TfrmAutonomy(TCORINSDataFacade& Data, QWidget* Parent)
    : TCodePickerForm(Parent, 400, 326, 121, 204) {
    setWindowTitle(ToQString("住所コード・住所"));
    lbxPrefecture = NewListBox("lbxPrefecture", 4, 4, 150, 280);
    lbxCityWard = NewListBox("lbxCityWard", 158, 4, 238, 280);
    FormCreate(Data);
    connect(lbxPrefecture, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxPrefectureClick(); }); });
    connect(lbxCityWard, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxCityWardClick(); }); });
    connect(lbxCityWard, &QListWidget::itemDoubleClicked, this,
            [this] { Handle([this] { lbxCityWardDblClick(); }); });
}

TfrmAutonomy::~TfrmAutonomy() {
    FormDestroy();
}

// Keeps the list's left edge at 158 and leaves 4 on the right, hence 162: a width of 400 gives
// 238. The base constructor also sets the size, but a virtual call made there does not reach this
// override, so lbxCityWard is not touched before it exists.
void TfrmAutonomy::resizeEvent(QResizeEvent* Event) {
    TCodePickerForm::resizeEvent(Event);
    lbxCityWard->resize(Event->size().width() - 162, lbxCityWard->height());
}

void TfrmAutonomy::FormCreate(TCORINSDataFacade& Data) {
    PrefectureItems = std::make_unique<TListBoxItems>(*lbxPrefecture);
    CityItems = std::make_unique<TListBoxItems>(*lbxCityWard);
    Picker = std::make_unique<TAutonomyPicker>(Data, *PrefectureItems, *CityItems);
    UpdateOk(Picker->OkEnabled());
}

void TfrmAutonomy::FormShow() {
    UpdateOk(Picker->OkEnabled());
}

void TfrmAutonomy::FormDestroy() {
    Picker.reset();
}

void TfrmAutonomy::lbxPrefectureClick() {
    // Refills the city list. A prefecture without cities is a complete choice by itself, so OK can
    // be enabled with no city selected.
    Picker->PrefectureClick();
    UpdateOk(Picker->OkEnabled());
}

void TfrmAutonomy::lbxCityWardClick() {
    UpdateOk(Picker->OkEnabled());
}

void TfrmAutonomy::lbxCityWardDblClick() {
    PressOkIfEnabled();
}

// Takes a prefecture alone or a full code: "13" selects the prefecture and leaves OK disabled
// until a city is chosen, while "13101" selects both and enables it.
void TfrmAutonomy::SetInitialCode(const std::string& Code) {
    Picker->SetInitialCode(Code);
    UpdateOk(Picker->OkEnabled());
}

std::string TfrmAutonomy::GetCode() {
    return Picker->GetCode();
}

std::string TfrmAutonomy::GetPrefectureName() {
    return Picker->GetPrefectureName();
}

std::string TfrmAutonomy::GetCityName() {
    return Picker->GetCityName();
}

// ---- TfrmOrderedOrgan ----

TfrmOrderedOrgan::TfrmOrderedOrgan(TCORINSDataFacade& Data, QWidget* Parent)
    : TCodePickerForm(Parent, 628, 502, 235, 318, 9) {
    setWindowTitle(ToQString("発注者コード・発注機関名"));
    NewLabel(this, "大分類", 60, 24);
    cbxLargeClass = new TMovComboBox(this, vcl::TComboBoxStyle::csDropDownList);
    cbxLargeClass->setObjectName("cbxLargeClass");
    cbxLargeClass->setGeometry(120, 19, 392, 20);
    NewLabel(this, "中分類", 84, 54);
    NewLabel(this, "小分類", 292, 54);
    NewLabel(this, "細分類", 500, 54);
    lbxMiddleClass = NewListBox("lbxMiddleClass", 4, 72, 204, 388);
    lbxSmallClass = NewListBox("lbxSmallClass", 212, 72, 204, 388);
    lbxDetailClass = NewListBox("lbxDetailClass", 420, 72, 204, 388);
    FormCreate(Data);
    // Also fires when code outside the adapter sets the index; changes made through LargeItems
    // stay silent.
    connect(cbxLargeClass, &QComboBox::currentIndexChanged, this,
            [this] { Handle([this] { cbxLargeClassChange(); }); });
    connect(lbxMiddleClass, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxMiddleClassClick(); }); });
    // The middle and small lists take a double-click too, since a choice there can be complete
    // when nothing below is left to choose. Otherwise OK is disabled and the double-click does
    // nothing more than select.
    connect(lbxMiddleClass, &QListWidget::itemDoubleClicked, this,
            [this] { Handle([this] { lbxMiddleClassDblClick(); }); });
    connect(lbxSmallClass, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxSmallClassClick(); }); });
    connect(lbxSmallClass, &QListWidget::itemDoubleClicked, this,
            [this] { Handle([this] { lbxSmallClassDblClick(); }); });
    connect(lbxDetailClass, &QListWidget::itemSelectionChanged, this,
            [this] { Handle([this] { lbxDetailClassClick(); }); });
    connect(lbxDetailClass, &QListWidget::itemDoubleClicked, this,
            [this] { Handle([this] { lbxDetailClassDblClick(); }); });
}

TfrmOrderedOrgan::~TfrmOrderedOrgan() {
    FormDestroy();
}

void TfrmOrderedOrgan::FormCreate(TCORINSDataFacade& Data) {
    LargeItems = std::make_unique<TComboBoxItems>(*cbxLargeClass);
    MiddleItems = std::make_unique<TListBoxItems>(*lbxMiddleClass);
    SmallItems = std::make_unique<TListBoxItems>(*lbxSmallClass);
    DetailItems = std::make_unique<TListBoxItems>(*lbxDetailClass);
    // The picker keeps four lists in step, so the four adapters must exist before it is made.
    Picker = std::make_unique<TOrderedOrganPicker>(Data, *LargeItems, *MiddleItems, *SmallItems,
                                                   *DetailItems);
    UpdateOk(Picker->OkEnabled());
}

void TfrmOrderedOrgan::FormShow() {
    // Keyboard input starts at the top of the hierarchy each time the program shows the form.
    cbxLargeClass->setFocus();
    UpdateOk(Picker->OkEnabled());
}

void TfrmOrderedOrgan::FormDestroy() {
    Picker.reset();
}

void TfrmOrderedOrgan::cbxLargeClassChange() {
    // The lists below follow the large class. They may all end up empty with OK enabled, when
    // there is just one way down and the picker takes it itself.
    Picker->LargeClassChange();
    UpdateOk(Picker->OkEnabled());
}

void TfrmOrderedOrgan::lbxMiddleClassClick() {
    Picker->MiddleClassClick();
    UpdateOk(Picker->OkEnabled());
}

void TfrmOrderedOrgan::lbxMiddleClassDblClick() {
    PressOkIfEnabled();
}

void TfrmOrderedOrgan::lbxSmallClassClick() {
    Picker->SmallClassClick();
    UpdateOk(Picker->OkEnabled());
}

void TfrmOrderedOrgan::lbxSmallClassDblClick() {
    PressOkIfEnabled();
}

void TfrmOrderedOrgan::lbxDetailClassClick() {
    UpdateOk(Picker->OkEnabled());
}

void TfrmOrderedOrgan::lbxDetailClassDblClick() {
    PressOkIfEnabled();
}

// A code may stop at an upper level: "1" selects the large class only, "1020" also a middle class
// and fills the small list. OK stays disabled for both until the rest is chosen.
void TfrmOrderedOrgan::SetInitialCode(const std::string& Code) {
    Picker->SetInitialCode(Code);
    UpdateOk(Picker->OkEnabled());
}

std::string TfrmOrderedOrgan::GetCode() {
    return Picker->GetCode();
}

std::string TfrmOrderedOrgan::GetLargeName() {
    return Picker->GetLargeName();
}

std::string TfrmOrderedOrgan::GetMiddleName() {
    return Picker->GetMiddleName();
}

std::string TfrmOrderedOrgan::GetSmallName() {
    return Picker->GetSmallName();
}

// Gives the name chosen at the detail level, the last of the three lists.
std::string TfrmOrderedOrgan::GetSubName() {
    return Picker->GetSubName();
}
