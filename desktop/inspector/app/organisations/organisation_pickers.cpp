/*
 * Lets the user narrow down an ordering body and pick one of the editions it offers. Radio buttons
 * and two dependent lists turn each choice into a node passed to the facade's Select; the edition
 * list rebuilds its rows from the facade in Update and reports the picked book through
 * OnSelectBook. The two sides never call each other: the facade is the state they share. Row
 * positions in the edition list equal book positions in the facade, and several methods rely on
 * that. To restore a saved choice, go from organisation to area to field, and to the book last.
 */
#include "desktop/inspector/app/organisations/organisation_pickers.h"

#include <QApplication>
#include <QPainter>
#include <QVariant>

#include "desktop/common/controls/mov_combo.h"
#include "desktop/common/system/zu_messages.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/organisations/owner_organ_facade.h"
#include "platform/qt/qt_text.h"

namespace {

const char* const kNoEditions =
    "選択可能な「要領(案)」がありません。\r\n\r\n発注機関の選択が正しいか確認してください。";

// The colour comes from the application palette and not from the control's own, so a control can
// be greyed and restored repeatedly without losing its normal colour.
void SetBackground(QWidget* Control, QPalette::ColorRole Role) {
    QPalette p = Control->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(Role));
    Control->setPalette(p);
}

// An embedded form: placed in its owner when there is one, without a frame.
void Embed(vcl::TForm* Form, QWidget* Owner, int Width, int Height) {
    Form->SetBorderStyle(vcl::TBorderStyle::bsNone);
    // The Qt::Widget flag makes the form a plain child inside Owner instead of a separate window.
    if (Owner) Form->setParent(Owner, Qt::Widget);
    Form->SetClientSize(Width, Height);
}

vcl::TLabel* MakeLabel(QWidget* Parent, const char* Caption, int Left, int Top) {
    auto* label = new vcl::TLabel(Parent);
    label->SetCaption(Caption);
    label->move(Left, Top);
    return label;
}

TMovComboBox* MakeList(QWidget* Parent, int Left, int Top) {
    auto* box = new TMovComboBox(Parent, vcl::TComboBoxStyle::csDropDownList);
    vcl::SetBounds(box, Left, Top, 217, 22);
    return box;
}

// The row images: an empty mark for the rows, a filled one for the selected row.
QPixmap RowImage(bool Selected) {
    QPixmap image(16, 16);
    // A new pixmap is undefined until filled; transparency lets the row's background show around
    // the mark.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Selected ? QColor(0x00, 0x80, 0x00) : QColor(Qt::white));
    // With the 1 pixel pen the outline spans 3 to 13 on both axes, so it is centred at 8 in the 16
    // pixel image and its edges fall on whole pixels.
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return image;
}

}  // namespace

// ---- TSelStandardListViewDrawer ----

void TSelStandardListViewDrawer::Draw(vcl::TListItem* Row) {
    // Must be set before the inherited Draw, whose DrawImages reads it. The values are positions
    // in the image list that TfrmStandardList fills: 0 is the empty mark, 1 the filled one.
    Row->ImageIndex = Row->Selected() ? 1 : 0;
    TCustomListViewReportDrawer::Draw(Row);
}

void TSelStandardListViewDrawer::DrawBackground(const QRect& Rect, unsigned Flags) {
    // Data is null for rows that Refill did not mark, and those keep the base colour. The fill
    // comes before the inherited call, so the selection colour and the focus frame are painted
    // over it.
    if (const auto* book = static_cast<const TPovBook*>(Item->Data); book && book->HasNoSeries())
        Canvas->fillRect(Rect, kGeneralEditionColor);
    TCustomListViewReportDrawer::DrawBackground(Rect, Flags);
}

// ---- TfrmSelectOrgan ----

TfrmSelectOrgan::TfrmSelectOrgan(QWidget* Owner, TOwnerOrganFacade* AFacade)
    : vcl::TForm(Owner), Facade(AFacade ? AFacade : &GetOwnerOrganFacade()) {
    SetName("frmSelectOrgan");
    Embed(this, Owner, 290, 245);
    // Tag is the position of the button's organisation in the facade, which CheckedTop uses to
    // find the node. All three buttons share one click handler.
    auto makeButton = [this](int Tag, int Top) {
        auto* button = new vcl::TRadioButton(this);
        button->Tag = Tag;
        vcl::SetBounds(button, 16, Top, 260, 20);
        button->OnClick = [this](QWidget* Sender) { rbtLocalAutonomousClick(Sender); };
        return button;
    };
    rbtNationalOrgan = makeButton(0, 16);
    rbtNCorporate = makeButton(1, 44);
    rbtLocalAutonomous = makeButton(2, 72);
    lblArea = MakeLabel(this, "地区：", 40, 106);
    cbxArea = MakeList(this, 40, 124);
    cbxArea->setMaxVisibleItems(11);
    cbxArea->OnChange = [this](QWidget* Sender) { cbxAreaChange(Sender); };
    lblConstField = MakeLabel(this, "工事分野：", 40, 158);
    cbxConstField = MakeList(this, 40, 176);
    cbxConstField->OnChange = [this](QWidget* Sender) { cbxConstFieldChange(Sender); };

    Facade->SetNewestOnly(false);
    Facade->LoadOrganisations();
    // This form observes the facade's Link, while TfrmStandardList observes the facade itself.
    Facade->Link->Attach(this);
    vcl::TRadioButton* buttons[] = {rbtNationalOrgan, rbtNCorporate, rbtLocalAutonomous};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->SetChecked(false);
        if (i < Facade->GetOrganisationCount()) buttons[i]->SetCaption(Facade->GetOrganisation(i)->Name);
    }
    // The areas are the children of the third organisation. They are loaded here once, and the
    // list keeps plain pointers to the nodes, so these must stay alive as long as the form uses
    // them.
    if (Facade->GetOrganisationCount() > 2) FillQuietly(cbxArea, Facade->GetOrganisation(2));
    DoCreate();
}

TfrmSelectOrgan::~TfrmSelectOrgan() {
    // The facade is still used here, so it has to outlive the form.
    Facade->Link->Detach(this);
}

void* TfrmSelectOrgan::GetInterface(const TGUID& IID) {
    // The cast matters: with several base classes the IObserver part has its own address, and the
    // caller gets it as an untyped pointer.
    if (IID == IID_IObserver) return static_cast<IObserver*>(this);
    return TDestructibleInterfacedObject::GetInterface(IID);
}

void TfrmSelectOrgan::showEvent(QShowEvent* Event) {
    vcl::TForm::showEvent(Event);
    UpdateAreaEnabling();
    UpdateByMedia();
}

void TfrmSelectOrgan::Update(vcl::TObject*, std::int32_t) {
    UpdateByMedia();
}

// Gives null when no button is checked, and also when the checked button has no organisation
// behind it because fewer than three are loaded.
TOwnerOrganization* TfrmSelectOrgan::CheckedTop() const {
    const vcl::TRadioButton* buttons[] = {rbtNationalOrgan, rbtNCorporate, rbtLocalAutonomous};
    for (const vcl::TRadioButton* button : buttons) {
        if (button->Checked() && button->Tag < Facade->GetOrganisationCount())
            return Facade->GetOrganisation(button->Tag);
    }
    return nullptr;
}

// Reads back the node pointer that FillQuietly stored with the entry; null when nothing is chosen.
static TOwnerOrganization* NodeOf(const TMovComboBox* Box) {
    const int index = Box->ItemIndex();
    if (index < 0) return nullptr;
    return static_cast<TOwnerOrganization*>(Box->itemData(index).value<void*>());
}

TOwnerOrganization* TfrmSelectOrgan::ChosenArea() const {
    return NodeOf(cbxArea);
}

TOwnerOrganization* TfrmSelectOrgan::ChosenField() const {
    return NodeOf(cbxConstField);
}

void TfrmSelectOrgan::SetIndexQuietly(TMovComboBox* Box, int Index) {
    // The former value is restored instead of false, so a quiet call made inside another does not
    // end the outer one's silence.
    const bool keep = quiet_;
    quiet_ = true;
    Box->SetItemIndex(Index);
    quiet_ = keep;
}

// Replaces the entries with the children of Parent; a null Parent just empties the list.
void TfrmSelectOrgan::FillQuietly(TMovComboBox* Box, const TOwnerOrganization* Parent) {
    const bool keep = quiet_;
    quiet_ = true;
    Box->clear();
    if (Parent) {
        for (int i = 0; i < Parent->GetChildCount(); ++i) {
            TOwnerOrganization* child = Parent->GetChild(i);
            Box->addItem(platform::qt::ToQString(child->Name), QVariant::fromValue<void*>(child));
        }
    }
    // A Qt combo box selects its first entry by itself when filled from empty, so the choice is
    // cleared afterwards.
    Box->SetItemIndex(-1);
    quiet_ = keep;
}

std::int32_t TfrmSelectOrgan::GetOrganId() const {
    const TOwnerOrganization* top = CheckedTop();
    // This is the node's ID, with 0 for no choice, whereas SetOrganType takes a button position
    // from 1 to 3.
    return top ? top->ID : 0;
}

void TfrmSelectOrgan::SetOrganType(int Value) {
    vcl::TRadioButton* buttons[] = {rbtNationalOrgan, rbtNCorporate, rbtLocalAutonomous};
    if (Value >= 1 && Value <= 3) {
        buttons[Value - 1]->SetChecked(true);
        return;
    }
    for (vcl::TRadioButton* button : buttons) button->SetChecked(false);
}

std::int32_t TfrmSelectOrgan::GetAreaId() const {
    const TOwnerOrganization* area = ChosenArea();
    return area ? area->ID : 0;
}

std::int32_t TfrmSelectOrgan::GetConstFieldId() const {
    const TOwnerOrganization* field = ChosenField();
    return field ? field->ID : 0;
}

// Returns the first match, or -1, which the callers pass on as "nothing chosen".
static int IndexOfId(const TMovComboBox* Box, std::int32_t Id) {
    for (int i = 0; i < Box->count(); ++i) {
        if (static_cast<TOwnerOrganization*>(Box->itemData(i).value<void*>())->ID == Id) return i;
    }
    return -1;
}

void TfrmSelectOrgan::SelectAreaById(std::int32_t Id) {
    // The quiet change keeps the box's handler from running AreaChanged as well, so the explicit
    // call below is the one that informs the facade.
    SetIndexQuietly(cbxArea, IndexOfId(cbxArea, Id));
    AreaChanged();
}

void TfrmSelectOrgan::SelectConstFieldById(std::int32_t Id) {
    SetIndexQuietly(cbxConstField, IndexOfId(cbxConstField, Id));
    ConstFieldChanged();
}

void TfrmSelectOrgan::rbtLocalAutonomousClick(QWidget*) {
    Facade->Select(CheckedTop());
    UpdateAreaEnabling();
}

// The lists apply to the third button alone. When it is checked, just the area list opens; the
// field list waits until AreaChanged finds an area.
void TfrmSelectOrgan::UpdateAreaEnabling() {
    const bool local = rbtLocalAutonomous->Checked();
    cbxArea->setEnabled(local);
    if (local) {
        SetBackground(cbxArea, QPalette::Base);
        return;
    }
    SetBackground(cbxArea, QPalette::Button);
    cbxConstField->setEnabled(false);
    SetBackground(cbxConstField, QPalette::Button);
    // Cleared quietly: the click handler has already passed the top organisation to the facade,
    // and a change event would select again.
    SetIndexQuietly(cbxArea, -1);
    SetIndexQuietly(cbxConstField, -1);
}

void TfrmSelectOrgan::cbxAreaChange(QWidget*) {
    if (!quiet_) AreaChanged();
}

void TfrmSelectOrgan::cbxConstFieldChange(QWidget*) {
    if (!quiet_) ConstFieldChanged();
}

void TfrmSelectOrgan::AreaChanged() {
    // Read before the list is emptied, because the field's position is carried over to the new
    // area. With position 2, an area of five fields keeps 2 and selects that field; an area of two
    // fields has no position 2, so the area itself is selected.
    const int fieldPosition = cbxConstField->ItemIndex();
    TOwnerOrganization* area = ChosenArea();
    FillQuietly(cbxConstField, nullptr);
    if (!area) {
        Facade->Select(CheckedTop());
        return;
    }
    cbxConstField->setEnabled(true);
    SetBackground(cbxConstField, QPalette::Base);
    FillQuietly(cbxConstField, area);
    if (fieldPosition >= 0 && fieldPosition < cbxConstField->count()) {
        SetIndexQuietly(cbxConstField, fieldPosition);
        Facade->Select(ChosenField());
    } else {
        Facade->Select(area);
    }
}

// The deepest choice wins: the field, else its area, else the checked organisation, which may be
// null.
void TfrmSelectOrgan::ConstFieldChanged() {
    if (TOwnerOrganization* field = ChosenField()) {
        Facade->Select(field);
    } else if (TOwnerOrganization* area = ChosenArea()) {
        Facade->Select(area);
    } else {
        Facade->Select(CheckedTop());
    }
}

void TfrmSelectOrgan::UpdateByMedia() {
    // Stays null when the medium sets no limit, and then all buttons and labels are enabled. If
    // both kinds of information are present, the water resources one decides, as it is tested
    // first.
    vcl::TRadioButton* only = nullptr;
    if (Facade->Link->HasWaterResourcesInfo()) {
        only = rbtNCorporate;
    } else if (Facade->Link->HasConsultationList()) {
        only = rbtNationalOrgan;
    }
    for (vcl::TRadioButton* button : {rbtNationalOrgan, rbtNCorporate, rbtLocalAutonomous})
        button->setEnabled(!only || button == only);
    lblArea->setEnabled(!only);
    lblConstField->setEnabled(!only);
    if (only) only->SetChecked(true);
}

// ---- TfrmStandardList ----

TfrmStandardList::TfrmStandardList(QWidget* Owner, TOwnerOrganFacade* AFacade)
    : vcl::TForm(Owner), Facade(AFacade ? AFacade : &GetOwnerOrganFacade()) {
    SetName("frmStandardList");
    Embed(this, Owner, 357, 217);
    pnlMsg = new vcl::TPanel(this);
    pnlMsg->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlMsg->resize(357, 59);
    vcl::SetAlign(pnlMsg, vcl::TAlign::alTop);
    pnlMsgContainer = new vcl::TPanel(pnlMsg);
    pnlMsgContainer->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlMsgContainer->SetColor(Qt::white);
    vcl::SetBounds(pnlMsgContainer, 0, 0, 357, 50);
    ImgHint = new vcl::TImage(pnlMsgContainer);
    vcl::SetBounds(ImgHint, 8, 6, 38, 38);
    ImgHint->Center = true;
    lblMsg = new vcl::TLabel(pnlMsgContainer);
    lblMsg->SetAutoSize(false);
    lblMsg->SetWordWrap(true);
    vcl::SetBounds(lblMsg, 58, 6, 289, 40);
    pnlColor = new vcl::TPanel(pnlMsgContainer);
    pnlColor->SetBevelOuter(vcl::TBevelCut::bvNone);
    // On the third line of the message, in its leading blank.
    vcl::SetBounds(pnlColor, 58, 6 + 2 * QFontMetrics(lblMsg->font()).lineSpacing() - 2, 46, 17);

    lvwSelStandard = new vcl::TListView(this);
    vcl::SetAlign(lvwSelStandard, vcl::TAlign::alClient);
    lvwSelStandard->AddColumn("要領(案)一覧", 250);
    lvwSelStandard->AddColumn("改訂日付", 85);
    imlStandard = std::make_unique<vcl::TImageList>(16, 16);
    // The order of these two calls fixes the indexes 0 and 1 used for unselected and selected
    // rows.
    imlStandard->Add(RowImage(false));
    imlStandard->Add(RowImage(true));
    // The list view gets a plain pointer; the form owns the images.
    lvwSelStandard->SmallImages = imlStandard.get();
    lvwSelStandard->OnCustomDrawItem = [this](vcl::TListView*, vcl::TListItem* Item, vcl::TCustomDrawState,
                                              bool& DefaultDraw) { lvwSelStandardCustomDrawItem(Item, DefaultDraw); };
    lvwSelStandard->OnGetImageIndex = [this](vcl::TListView*, vcl::TListItem* Item) {
        lvwSelStandardGetImageIndex(Item);
    };
    lvwSelStandard->OnMouseDown = [this](vcl::TListView*, Qt::MouseButton, vcl::TShiftState, int X, int Y) {
        lvwSelStandardMouseDown(X, Y);
    };
    lvwSelStandard->OnSelectItem = [this](vcl::TListView*, vcl::TListItem* Item, bool Selected) {
        lvwSelStandardSelectItem(Item, Selected);
    };

    Facade->Attach(this);
    QPixmap icon;
    SetStandardIcon(platform::ui::MessageType::Information, icon);
    ImgHint->SetPicture(icon);
    Drawer = std::make_unique<TSelStandardListViewDrawer>(lvwSelStandard);
    pnlMsg->hide();
    pnlColor->SetColor(kGeneralEditionColor);
    // Sets the first message and its visibility. No rows are added here: the list stays empty
    // until Update runs.
    UpdateMessage();
    vcl::Realign(this);
    DoCreate();
}

TfrmStandardList::~TfrmStandardList() {
    Facade->Detach(this);
    // The list view is a child widget, deleted by the base class after this class's own members
    // are gone. A selection event from it at that point must not reach them.
    lvwSelStandard->OnSelectItem = nullptr;
}

void* TfrmStandardList::GetInterface(const TGUID& IID) {
    if (IID == IID_IObserver) return static_cast<IObserver*>(this);
    return TDestructibleInterfacedObject::GetInterface(IID);
}

void TfrmStandardList::showEvent(QShowEvent* Event) {
    vcl::TForm::showEvent(Event);
    // Tells the handler the current state on each showing, with null when no row is selected.
    NotifySelection();
}

void TfrmStandardList::Update(vcl::TObject*, std::int32_t) {
    Refill();
}

// Adds one row per offered book in the facade's order. Sorting or filtering the rows here would
// break the lookups by row index in NotifySelection, SelectBookById and lvwSelStandardSelectItem.
void TfrmStandardList::Refill() {
    lvwSelStandard->BeginUpdate();
    lvwSelStandard->ClearItems();
    const bool general = !Facade->IsNationalOrCorporation();
    for (int i = 0; i < Facade->GetSelectedBookCount(); ++i) {
        TPovBook* book = Facade->GetSelectedBook(i);
        vcl::TListItem* row = lvwSelStandard->AddItem();
        row->SetCaption(book->Name);
        row->AddSubItem(book->History);
        // Data serves just as the mark for the coloured background; the chosen book is found by
        // row index, not through it.
        row->Data = general && book->HasNoSeries() ? book : nullptr;
    }
    lvwSelStandard->EndUpdate();
    // With no rows there is no selection event, so the handler is told directly that nothing is
    // chosen. Otherwise selecting the first row raises the event.
    if (lvwSelStandard->ItemCount() == 0) {
        NotifySelection();
    } else {
        lvwSelStandard->Item(0)->SetSelected(true);
    }
    // The mouse handler falls back on the focused row, so focus has to follow the selection.
    if (vcl::TListItem* selected = lvwSelStandard->Selected()) selected->SetFocused(true);
    UpdateMessage();
}

// Guides the user step by step: organisation, then area, then field. The tests run from the least
// specific choice to the most specific, and the first that fits decides the text.
void TfrmStandardList::UpdateMessage() {
    pnlColor->hide();
    std::string message;
    bool show = true;
    const TOwnerOrganization* node = Facade->Selected;
    if (!node) {
        for (int i = 0; i < Facade->GetOrganisationCount(); ++i)
            message += "「" + Facade->GetOrganisation(i)->Name + "」";
        message += "の中から対象となる機関を選択してください。";
    } else if (Facade->IsNationalOrCorporation()) {
        // These bodies need no area or field, so the panel appears just when they offer no
        // editions.
        show = Facade->GetSelectedBookCount() == 0;
        if (show) message = kNoEditions;
    } else if (Facade->IsLocalBodySelected()) {
        message = "「地区」を選択してください。";
    } else if (Facade->GetOrganisationCount() > 2 && Facade->GetOrganisation(2)->IsChild(node)) {
        message = "「工事分野」を選択してください。";
    } else if (Facade->GetSelectedBookCount() == 0) {
        message = kNoEditions;
    } else {
        // The blanks at the start of the third line leave room for pnlColor, which shows the row
        // colour meant. Changing the text or its line breaks means moving that panel too.
        message = "発注元の「要領(案)」が一覧にない場合は、\r\n\r\n             の中から選択してください。";
        pnlColor->show();
    }
    lblMsg->SetCaption(message);
    pnlMsg->setVisible(show);
    // Showing or hiding the message panel changes the height left for the list, which fills the
    // rest of the form.
    vcl::Realign(this);
}

void TfrmStandardList::NotifySelection() {
    if (!OnSelectBook) return;
    const vcl::TListItem* selected = lvwSelStandard->Selected();
    OnSelectBook(selected ? Facade->GetSelectedBook(selected->Index()) : nullptr);
}

void TfrmStandardList::SelectRow(vcl::TListItem* Item) {
    Item->SetSelected(true);
    Item->SetFocused(true);
}

void TfrmStandardList::SelectBookById(std::int32_t Id) {
    const int index = Facade->IndexOfSelectedBookId(Id);
    // A negative index means the book is not offered. The upper test covers rows that do not yet
    // match the facade's current books.
    if (index < 0 || index >= lvwSelStandard->ItemCount()) return;
    vcl::TListItem* row = lvwSelStandard->Item(index);
    SelectRow(row);
    row->MakeVisible();
}

void TfrmStandardList::lvwSelStandardSelectItem(vcl::TListItem* Item, bool Selected) {
    // Also runs when a row loses its selection. SelectedBookId then keeps the last chosen book,
    // while the handler below is told what is selected now, possibly null.
    if (Selected && Item && Item->Index() < Facade->GetSelectedBookCount())
        SelectedBookId = Facade->GetSelectedBook(Item->Index())->ID;
    NotifySelection();
}

void TfrmStandardList::lvwSelStandardMouseDown(int, int Y) {
    // Looked up at x = 0 so that a click anywhere across the row counts; below the last
    // row the focused row is selected again, so a click never removes the selection.
    vcl::TListItem* row = lvwSelStandard->GetItemAt(0, Y);
    if (!row) row = lvwSelStandard->ItemFocused();
    // Row is still null when the click hit no row and none has the focus, as in an empty list.
    if (row) SelectRow(row);
}

void TfrmStandardList::lvwSelStandardGetImageIndex(vcl::TListItem* Item) {
    Item->ImageIndex = Item->Selected() ? 1 : 0;
}

void TfrmStandardList::lvwSelStandardCustomDrawItem(vcl::TListItem* Item, bool& DefaultDraw) {
    Drawer->Draw(Item);
    // Without this the list view would go on to draw the row itself.
    DefaultDraw = false;
}

// ---- TfrmStandardListContainer ----

TfrmStandardListContainer::TfrmStandardListContainer(QWidget* Owner, TOwnerOrganFacade* AFacade) : vcl::TForm(Owner) {
    SetName("frmStandardListContainer");
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    if (Owner) setParent(Owner, Qt::Widget);
    SetClientSize(712, 360);
    pnlStandardList = new vcl::TPanel(this);
    pnlStandardList->SetBevelOuter(vcl::TBevelCut::bvNone);
    // The right panel keeps 360 of the 712 pixels and the left one takes the remaining 352.
    pnlStandardList->resize(360, 360);
    vcl::SetAlign(pnlStandardList, vcl::TAlign::alRight);
    pnlSelectOrgan = new vcl::TPanel(this);
    pnlSelectOrgan->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlSelectOrgan->resize(352, 360);
    vcl::SetAlign(pnlSelectOrgan, vcl::TAlign::alClient);
    // Both pickers get the same argument. If it is null, both fall back on the process's facade,
    // so they share one either way.
    SelectOrgan = new TfrmSelectOrgan(pnlSelectOrgan, AFacade);
    StandardList = new TfrmStandardList(pnlStandardList, AFacade);
    vcl::SetAlign(SelectOrgan, vcl::TAlign::alClient);
    vcl::SetAlign(StandardList, vcl::TAlign::alClient);
    // Qt hides a widget when its parent is set, so the embedded forms need an explicit show.
    SelectOrgan->show();
    StandardList->show();
    vcl::Realign(this);
    DoCreate();
}

// The order matters, since each step fills what the next one searches: the area decides the
// fields, and the chosen node decides the editions. An ID that is not found clears the area or
// field choice but leaves the edition selection as it is.
void TfrmStandardListContainer::SetSelection(int OrganType, std::int32_t AreaId, std::int32_t BookId,
                                             std::int32_t ConstFieldId) {
    SelectOrgan->SetOrganType(OrganType);
    SelectOrgan->SelectAreaById(AreaId);
    // Without an area the field list has just been emptied, so there is nothing to look up.
    if (AreaId > 0) SelectOrgan->SelectConstFieldById(ConstFieldId);
    StandardList->SelectBookById(BookId);
}

std::int32_t TfrmStandardListContainer::GetOrganId() const {
    return SelectOrgan->GetOrganId();
}

std::int32_t TfrmStandardListContainer::GetAreaId() const {
    return SelectOrgan->GetAreaId();
}

std::int32_t TfrmStandardListContainer::GetConstFieldId() const {
    return SelectOrgan->GetConstFieldId();
}

void TfrmStandardListContainer::SetSelectHandler(std::function<void(TPovBook* Book)> Handler) {
    // Replaces the former handler and does not call the new one at once; it first hears of a book
    // at the next showing or selection change. An empty function turns the reports off.
    StandardList->OnSelectBook = std::move(Handler);
}
