/*
 * Lets the user choose which of six facts about a construction are added to a CSV output, and
 * hands them over as "caption=value" lines. CsvInfoItems sets the order of the six, and check
 * boxes, edits and checked flags share its index; a tag is that index plus one. The constructor
 * builds the controls with neutral captions, FormShow fills in the construction's values and fits
 * the size, and OK collects Information from the controls. Only the inspector's name can be typed;
 * it and the ticks are stored on OK and offered again next time.
 */
#include "desktop/inspector/app/set_csv_info_form.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "desktop/common/controls/form_control.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/text_fit.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/stdctrls.h"

namespace vcl = platform::vcl;

namespace {

// Tags count from 1, so the inspector is item 6 at index 5.
constexpr int kInspectorTag = 6;
// The dialog's own client size: its width, and the height it may take.
constexpr int kClientWidth = 489;
constexpr int kMinClientHeight = 312;
constexpr int kMaxClientHeight = 323;
constexpr int kScreenMargin = 40;

std::string ReplaceDashes(std::string Text) {
    for (char& c : Text) {
        if (c == '-') c = '/';
    }
    return Text;
}

}  // namespace

// Also works without a construction: the keys and fallback captions are still there, and the
// values taken from it are empty.
TCsvInfoItems CsvInfoItems(const TConstructionFolder* Construction, const std::string& Today,
                           const std::string& InspectorName) {
    const TPovBook* book = Construction ? Construction->Book.get() : nullptr;
    const TPovInfo* info = Construction ? Construction->ConstructionInfo.get() : nullptr;
    auto value = [info](const char* Field) { return info ? info->GetFieldValue(Field) : std::string(); };

    // The caption is also the name of the field looked up below, so changing its wording changes
    // which value is found. The same holds for lineCaption.
    const std::string numberCaption = book && book->IsIdKind4Or7Category1() ? "案件番号" : "工事番号";
    const std::string lineCaption = book && book->IsCategory2To7() ? "対象水系路線名" : "路線水系名等";
    const std::string start = value("工期開始日");
    const std::string end = value("工期終了日");
    std::string term;
    // One date is enough: a start of 2024-04-01 with no end gives "2024/04/01 ～ ". With neither
    // date the term stays empty rather than a lone separator.
    if (!start.empty() || !end.empty()) term = ReplaceDashes(start) + " ～ " + ReplaceDashes(end);
    return {{
        {"ConstNumber", numberCaption, value(numberCaption.c_str())},
        {"ConstName", "工事名称", value("工事名称")},
        {"LineName", lineCaption, value(lineCaption.c_str())},
        {"ConstTarm", "工期", term},
        {"InspectDate", "検査日付", Today},
        {"Inspector", "検査担当者", InspectorName},
    }};
}

// Appends without clearing, so the caller empties the list first. A checked item with no value is
// still written, with kNullCode in its place.
void CollectCsvInformation(const TCsvInfoItems& Items, const std::array<bool, 6>& Checked,
                           vcl::TStrings& Information) {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (!Checked[i]) continue;
        Information.Add(Items[i].Caption + "=" + (Items[i].Value.empty() ? std::string(kNullCode) : Items[i].Value));
    }
}

std::string CsvInfoHeadLine(unsigned char Target) {
    // Any target other than kTargetHistory gets the wording for error information.
    return std::string("    チェックをつけた情報は、") + (Target == kTargetHistory ? "検査履歴" : "エラー情報") +
           "に追加され出力されます。";
}

TfrmSetCSVInfo::TfrmSetCSVInfo(QWidget* Owner, unsigned char Target,
                               const TConstructionFolder* Construction)
    : vcl::TForm(Owner), construction_(Construction) {
    SetName("frmSetCSVInfo");
    SetCaption("出力付加情報設定");
    SetBorderStyle(vcl::TBorderStyle::bsSingle);
    InstallHelpKey(this, 14);
    registry_ = new TExtRegistry(nullptr);
    registry_->SetSection("frmSetCSVInfo");
    formControl_ = new TFormControl(this);
    formControl_->SetMinClientWidth(kClientWidth);
    formControl_->SetMaxClientWidth(kClientWidth);
    formControl_->SetMinClientHeight(kMinClientHeight);
    formControl_->SetMaxClientHeight(kMaxClientHeight);

    auto* layout = new QVBoxLayout(this);
    lblHead = new vcl::TLabel(this);
    lblHead->SetCaption(CsvInfoHeadLine(Target));
    layout->addWidget(lblHead);
    auto* group = new QGroupBox(platform::qt::ToQString(" 出力項目設定 "), this);
    auto* grid = new QGridLayout(group);
    // Only the captions and registry keys are used here; FormShow later sets the captions that
    // suit the construction.
    const TCsvInfoItems items = CsvInfoItems(nullptr, {}, {});
    for (int i = 0; i < 6; ++i) {
        CheckBoxes[i] = new vcl::TCheckBox(group);
        CheckBoxes[i]->SetCaption(items[i].Caption);
        CheckBoxes[i]->SetChecked(registry_->ReadBool(items[i].Key, true));
        Edits[i] = new vcl::TEdit(group);
        const int tag = i + 1;
        // The other five edits are for reading: Tab passes them by, and a click that enters one is
        // sent on to the inspector's edit.
        if (tag != kInspectorTag) {
            Edits[i]->setReadOnly(true);
            Edits[i]->setFocusPolicy(Qt::ClickFocus);
            Edits[i]->OnEnter = [this, tag](QWidget*) { EditEnter(tag); };
        }
        // clicked comes from the user only, not from SetChecked, which is why FormShow calls
        // CheckBoxClick for each item itself.
        QObject::connect(CheckBoxes[i], &QCheckBox::clicked, this, [this, tag] { CheckBoxClick(tag); });
        grid->addWidget(CheckBoxes[i], i, 0);
        grid->addWidget(Edits[i], i, 1);
    }
    Edits[kInspectorTag - 1]->SetMaxLength(254);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = new vcl::TButton(this);
    ok->SetCaption("OK");
    ok->ModalResult = vcl::mrOk;
    ok->SetDefault(true);
    ok->OnClick = [this](QWidget*) { btnOKClick(); };
    auto* cancel = new vcl::TButton(this);
    cancel->SetCaption("キャンセル");
    cancel->ModalResult = vcl::mrCancel;
    cancel->Cancel = true;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    OnShow = [this](vcl::TForm*) { FormShow(); };
    formControl_->Loaded();
    DoCreate();
}

TfrmSetCSVInfo::~TfrmSetCSVInfo() {
    delete formControl_;
    delete registry_;
}

void TfrmSetCSVInfo::FormShow() {
    const TCsvInfoItems items =
        CsvInfoItems(construction_, vcl::FormatDateTime("yyyy/mm/dd", vcl::Now()),
                     registry_->ReadString("InspectorName", ""));
    for (int i = 0; i < 6; ++i) {
        CheckBoxes[i]->SetCaption(items[i].Caption);
        Edits[i]->SetText(items[i].Value);
        Edits[i]->setToolTip(platform::qt::ToQString(items[i].Value));
        CheckBoxClick(i + 1);
    }
    FitToTexts();
}

void TfrmSetCSVInfo::FitToTexts() {
    // The values are shown whole: each edit as wide as its text, the group box and the
    // dialog growing with the edits, no narrower than the dialog's own width, up to the
    // screen's work area (less a margin for the frame). A longer value scrolls in its edit,
    // from its start, and shows whole as the edit's hint.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen the width works out to 489 + 80 = 569, leaving a room of exactly 489, and the
    // zero height makes the rectangle empty, which skips the placing below.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, kClientWidth + 2 * kScreenMargin, 0);
    const int room = std::max(kClientWidth, work.width() - 2 * kScreenMargin);
    // The group box's layout and the dialog's keep the sizes they last worked out until
    // told that their parts changed.
    QLayout* group = Edits[0]->parentWidget()->layout();
    auto relayout = [this, group] {
        group->invalidate();
        group->activate();
        layout()->invalidate();
        layout()->activate();
    };
    lblHead->AdjustBounds();
    lblHead->setMinimumSize(lblHead->size());
    for (vcl::TEdit* edit : Edits) {
        edit->setMinimumWidth(std::min(platform::qt::LineEditWidthFor(*edit, edit->text()), room));
        edit->setCursorPosition(0);
    }
    relayout();
    // Beyond the room the widest edits give up what is too much: their values scroll.
    if (const int over = layout()->minimumSize().width() - room; over > 0) {
        int widest = 0;
        for (const vcl::TEdit* edit : Edits) widest = std::max(widest, edit->minimumWidth());
        // Lowers the widest edits to a common cap. With a room of 1840, a needed width of 2000 and
        // a widest edit of 1700, over is 160 and the cap 1540; edits already narrower keep their
        // width.
        for (vcl::TEdit* edit : Edits) edit->setMinimumWidth(std::min(edit->minimumWidth(), std::max(0, widest - over)));
        relayout();
    }
    const QSize needed = layout()->minimumSize();
    const int width = std::min(std::max(kClientWidth, needed.width()), room);
    const int height = std::max(kMinClientHeight, needed.height());
    // Taken before the size changes, since the dialog is to grow around this point.
    const QPoint centre = frameGeometry().center();
    const bool placed = isVisible();
    // The constructor fixed the width at 489, so the limits move to the new size before the size
    // itself is set.
    formControl_->SetMinClientWidth(width);
    formControl_->SetMaxClientWidth(width);
    formControl_->SetMinClientHeight(height);
    formControl_->SetMaxClientHeight(std::max(kMaxClientHeight, height));
    SetClientWidth(width);
    SetClientHeight(height);
    if (!placed || work.isEmpty()) return;
    // A dialog that grew keeps its centre where it stood and stays, frame and all, within
    // the work area. Until the window manager has framed it the frame is not known: that
    // of another framed window of the program stands in, and the place asked for is then
    // the client's.
    QMargins frame = vcl::WindowFrameMargins(*this);
    const bool framed = !frame.isNull();
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (!framed && other != this && other->isVisible() && !vcl::WindowFrameMargins(*other).isNull()) {
            frame = vcl::WindowFrameMargins(*other);
            break;
        }
    const QSize outer = size().grownBy(frame);
    // right() is the last pixel inside, hence the + 1. In a work area 1920 wide from 0, a dialog
    // 1000 wide centred at 1700 would start at 1200 and is held at 920. The inner max keeps the
    // upper bound from falling below the lower one, as std::clamp requires; a dialog wider than
    // the area starts at its left edge.
    const int left = std::clamp(centre.x() - outer.width() / 2, work.left(), std::max(work.left(), work.right() + 1 - outer.width()));
    const int top = std::clamp(centre.y() - outer.height() / 2, work.top(), std::max(work.top(), work.bottom() + 1 - outer.height()));
    if (framed)
        move(left, top);
    else
        move(left + frame.left(), top + frame.top());
}

void TfrmSetCSVInfo::CheckBoxClick(int Tag) {
    vcl::TEdit* edit = Edits[Tag - 1];
    edit->setEnabled(CheckBoxes[Tag - 1]->Checked());
    if (Tag == kInspectorTag) {
        QPalette palette = edit->palette();
        // Only the inspector's edit changes its background: white while it can be typed in, the
        // button colour while it is disabled.
        palette.setColor(QPalette::Base, edit->isEnabled() ? QColor(Qt::white) : palette.color(QPalette::Button));
        edit->setPalette(palette);
    }
}

void TfrmSetCSVInfo::EditEnter(int) {
    vcl::TEdit* inspector = Edits[kInspectorTag - 1];
    // The inspector's edit has no OnEnter of its own from this form, so passing the focus on does
    // not loop.
    if (inspector->isEnabled() && inspector->isVisible()) inspector->setFocus();
}

void TfrmSetCSVInfo::btnOKClick() {
    // Supplies the keys; captions and values are then taken from the controls, where the captions
    // match the construction and the inspector's name is as typed.
    TCsvInfoItems items = CsvInfoItems(nullptr, {}, {});
    std::array<bool, 6> checked{};
    for (int i = 0; i < 6; ++i) {
        items[i].Caption = CheckBoxes[i]->Caption();
        items[i].Value = Edits[i]->Text();
        checked[i] = CheckBoxes[i]->Checked();
    }
    Information.Clear();
    CollectCsvInformation(items, checked, Information);
    for (int i = 0; i < 6; ++i) registry_->WriteBool(items[i].Key, checked[i]);
    // Stored even when the inspector's box is unticked, so the name is not lost.
    registry_->WriteString("InspectorName", Edits[kInspectorTag - 1]->Text());
}
