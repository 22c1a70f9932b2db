/*
 * Shows the property sheet of a converter and moves its settings between the converter, the pages'
 * value objects and the controls on screen. CQoWendle::DoProperty builds the sheet, adds the pages
 * that the sheet's logic object asks for and runs it modally. Each page keeps an m_values object:
 * LoadSettings fills it from the converter and UpdateData(false) shows it, while UpdateData(true)
 * and StoreSettings go the other way. The dialog templates are registered as the library loads,
 * and each page's OnInitDialog adds the controls the templates lack before it loads any values.
 * When the parameter set changes, the logic object calls back into the sheet, which reloads the
 * pages that have a window.
 */
#include "cad/converters/pdf/options/wendle_prop_sheet.h"

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/propsheet/param_copy_dialog.h"
#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_box.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"
#include "platform/win/system/input_state.h"

namespace {

// The colour lists are drawn by the page as colour swatches, the entries' texts ("0" to
// "15") unseen: the entry's background (the highlight colour when selected, else the
// window colour), a button-shadow frame 2 pixels in from the sides and 1 from the top
// and bottom, the palette colour inside it.
constexpr int kColourRole = Qt::UserRole + 1;

// Each fill covers the middle of the one before, so the order of the three matters. An entry of 30
// by 14 pixels gets a dark block of 26 by 12 and, on top of it, a swatch of 24 by 10, which leaves
// a frame one pixel wide.
void DrawColourEntry(QPainter& Painter, QRect Rect, bool Selected, const QColor& Colour, const QPalette& Palette) {
    Painter.fillRect(Rect, Palette.color(Selected ? QPalette::Highlight : QPalette::Base));
    Rect.adjust(2, 1, -2, -1);
    Painter.fillRect(Rect, Palette.color(QPalette::Dark));
    Rect.adjust(1, 1, -1, -1);
    Painter.fillRect(Rect, Colour);
}

// Draws the rows of the opened list. The closed field is painted separately by ColourFieldPainter;
// both read the colour from kColourRole, which the read page sets for each entry.
class ColourEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        DrawColourEntry(*Painter, Option.rect, Option.state & QStyle::State_Selected, Index.data(kColourRole).value<QColor>(),
                        Option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // The height is fixed at 14, which leaves 10 pixels for the swatch after the margins and
        // the frame. The width still comes from the entry's text.
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), 14};
    }
};

// Paints the closed list's field with the chosen entry's swatch.
class ColourFieldPainter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true keeps the paint event from the combo box, whose own painting would draw the
    // entry's number over the swatch. Other events, and objects that are no combo box, return
    // false and go on as usual.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* combo = qobject_cast<QComboBox*>(Watched);
        if (!combo || Event->type() != QEvent::Paint) return false;
        QStylePainter painter(combo);
        QStyleOptionComboBox option;
        // initFrom copies the state, rectangle and palette of the combo box, so the hand-drawn
        // frame follows its enabled and focused look.
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // With no entry chosen the index is -1 and there is no colour to fetch, so only the empty
        // field is drawn.
        if (combo->currentIndex() >= 0)
            DrawColourEntry(painter, field, false, combo->currentData(kColourRole).value<QColor>(), combo->palette());
        return true;
    }
};

}  // namespace

VT_IMPLEMENT_DYNCREATE(CWendlePropPageFile, CPropertyPage)
VT_IMPLEMENT_DYNCREATE(CWendlePropPageMail, CPropertyPage)
VT_IMPLEMENT_DYNCREATE(CWendlePropPageLoad, CPropertyPage)
VT_IMPLEMENT_DYNCREATE(CWendlePropPageSave, CPropertyPage)
VT_IMPLEMENT_DYNAMIC(CWendlePropSheet, CQoConvPropSheet)

namespace {

using Item = DialogItem;

// Controls the templates cannot hold, laid out in the dialog's units. Radios of one
// group number are exclusive.
struct Extra {
    enum Kind { Radio, Edit, Slider, CheckList };
    Kind kind;
    int id;
    const char* text;
    // Position and size in dialog units; AddExtras turns them into pixels with the page's font.
    int x, y, cx, cy;
    // Read for radios only. The number has a meaning within one AddExtras call, so two pages can
    // both use group 1.
    int group = 0;
};

// Needs the page's window and does nothing without it. The new widgets are children of the page,
// which deletes them with itself.
void AddExtras(CDialog& dialog, std::initializer_list<Extra> extras) {
    QWidget* page = dialog.GetWidget();
    if (page == nullptr) return;
    std::map<int, QButtonGroup*> groups;
    for (const Extra& e : extras) {
        // An id that the page already has is passed over, so a second call adds no duplicates.
        if (dialog.GetDlgItem(e.id) != nullptr) continue;
        QWidget* w = nullptr;
        switch (e.kind) {
        case Extra::Radio: {
            auto* radio = new QRadioButton(platform::qt::ToQString(e.text), page);
            QButtonGroup*& group = groups[e.group];
            // The button group is made when its number first turns up. Without explicit groups, Qt
            // would treat all radios under the same parent as one exclusive set, and a page with
            // several runs could hold just one choice.
            if (group == nullptr) group = new QButtonGroup(page);
            group->addButton(radio);
            w = radio;
            break;
        }
        case Extra::Edit: w = new QLineEdit(page); break;
        case Extra::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, page);
            // Six positions, 0 to 5. Qt moves a value outside this range to the nearer end when it
            // is set.
            slider->setRange(0, 5);
            slider->setTickInterval(1);
            slider->setTickPosition(QSlider::TicksBelow);
            w = slider;
            break;
        }
        case Extra::CheckList: w = new QListWidget(page); break;
        }
        // The id is stored in the object name, "id:1016" for 1016. This is the one place where an
        // added control receives its id, which the exchange functions later ask for.
        w->setObjectName(QStringLiteral("id:%1").arg(e.id));
        w->setGeometry(MapDialogRect(page->font(), e.x, e.y, e.cx, e.cy));
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        w->show();
    }
}

// A run of radios and the index of the one checked.
void DDX_RadioRun(CDataExchange* pDX, std::initializer_list<int> ids, int& value) {
    // The position in the list is the stored value: with 1021, 1022 and 1023, a checked 1022 reads
    // as 1. If no radio is checked, value keeps what it had.
    int i = 0;
    for (int id : ids) {
        auto* radio = qobject_cast<QRadioButton*>(pDX->m_pDlgWnd->GetDlgItem(id));
        if (radio != nullptr) {
            if (pDX->m_bSaveAndValidate) {
                if (radio->isChecked()) value = i;
            } else {
                // Qt refuses to uncheck the checked radio of an exclusive group directly; it is
                // released when another one is checked. A value that matches no position therefore
                // leaves the earlier choice standing.
                radio->setChecked(i == value);
            }
        }
        // Counted even when the control is missing, so that the later radios keep their index.
        ++i;
    }
}

// A missing control leaves value as it was, in both directions.
void DDX_Edit(CDataExchange* pDX, int id, CString& value) {
    auto* edit = qobject_cast<QLineEdit*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (edit == nullptr) return;
    if (pDX->m_bSaveAndValidate) value = platform::qt::FromQString(edit->text()).c_str();
    else edit->setText(platform::qt::ToQString(value.str()));
}

// A real in an edit; a text that is no number fails the exchange.
void DDX_Real(CDataExchange* pDX, int id, double& value) {
    // The text is the go-between for both directions: filled from value before DDX_Edit when
    // showing, parsed after it when reading.
    CString text;
    if (!pDX->m_bSaveAndValidate) text.Format("%g", value);
    DDX_Edit(pDX, id, text);
    if (!pDX->m_bSaveAndValidate) return;
    char* end = nullptr;
    const double v = std::strtod(text.GetString(), &end);
    // strtod leaves end at the start when it finds no number, as with an empty text. Then value
    // keeps its former content and the exchange is marked as failed. Trailing characters are
    // accepted: "12mm" reads as 12.
    if (end == text.GetString()) pDX->m_bFailed = true;
    else value = v;
}

// The value is the slider's position itself, 0 to 5 with the range set in AddExtras.
void DDX_Slider(CDataExchange* pDX, int id, int& value) {
    auto* slider = qobject_cast<QSlider*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (slider == nullptr) return;
    if (pDX->m_bSaveAndValidate) value = slider->value();
    else slider->setValue(value);
}

void Enable(CDialog& dialog, int id, bool on) {
    if (QWidget* w = dialog.GetDlgItem(id)) w->setEnabled(on);
}

// Joins a button's signal to a function and passes over ids that are missing or belong to no
// button. The button is also the connection's context, so the connection ends when the button is
// destroyed.
template <class Signal, class Fn>
void Connect(CDialog& dialog, int id, Signal signal, Fn fn) {
    if (QWidget* w = dialog.GetDlgItem(id))
        if (auto* button = qobject_cast<QAbstractButton*>(w)) QObject::connect(button, signal, button, fn);
}

// Shared by the fill and the clip radios of the read page. The order is that of the stored mode:
// the third text belongs to value 2.
const char* const kModes[] = {"無視する", "輪郭線として", "塗りつぶしとして", "塗りつぶし+輪郭線として"};

// The templates of the library, registered while it loads.
struct Templates {
    // Positions and sizes are in dialog units. Several group boxes are left empty here because
    // AddExtras puts their radios in later: the box at y 76 with height 24 receives the radios
    // placed at y 86. Moving a box means moving its extras in the page's OnInitDialog too.
    Templates() {
        CDialogTemplate file;
        file.caption = "ファイル";
        file.cx = 250;
        file.cy = 150;
        file.SetFont("ＭＳ Ｐゴシック", 9);
        // Items with id -1 are never looked up again; a control that code has to reach needs an id
        // of its own.
        file.items = {{Item::GroupBox, -1, "出力フォルダ", 5, 5, 240, 52, {}},
                      {Item::DropDownCombo, 1036, "", 20, 36, 200, 60, {}},
                      {Item::PushButton, 1019, "...", 224, 35, 16, 13, {}},
                      {Item::CheckBox, 1020, "ファイル名を指定する", 10, 62, 150, 10, {}},
                      {Item::GroupBox, -1, "同名ファイルが存在する場合", 5, 76, 240, 24, {}},
                      {Item::CheckBox, 1012, "作成完了後に対応アプリケーションを起動する", 10, 106, 230, 10, {}},
                      {Item::CheckBox, 1030, "PDF出力コマンドでは、このダイアログの表示を省略する", 10, 120, 235, 10, {}}};
        RegisterDialogTemplate(kWendleDialogModule, kWendleFilePageId, file);

        CDialogTemplate mail;
        mail.caption = "メール";
        mail.cx = 250;
        mail.cy = 150;
        mail.SetFont("ＭＳ Ｐゴシック", 9);
        // The label ends at y 13 and the first check box starts at 104. The list of drawings,
        // added in OnInitDialog, fills the gap from 16 to 100.
        mail.items = {{Item::Static, 1026, "PDF化してメールに添付する図面を選択してください", 5, 5, 240, 8, {}},
                      {Item::CheckBox, 1031, "このダイアログを開くときに、全ての図面にチェックを付ける", 5, 104, 240, 10, {}},
                      {Item::CheckBox, 1024, "図面ファイルをメールに添付する", 5, 118, 200, 10, {}},
                      {Item::CheckBox, 1025, "画像ファイルも添付する", 15, 132, 190, 10, {}}};
        RegisterDialogTemplate(kWendleDialogModule, kWendleMailPageId, mail);

        CDialogTemplate load;
        load.caption = "読み込み";
        load.cx = 300;
        load.cy = 200;
        load.SetFont("ＭＳ Ｐゴシック", 9);
        // The frames of the text, picture and other options have no id, and OnInitDialog finds
        // them by their titles. A title changed here must be changed there as well. The two labels
        // at x 115 are 35 wide and end at 150, where the edits 1089 and 1090 begin.
        load.items = {{Item::Static, -1, "テンプレート(&R)", 5, 8, 50, 8, {}},
                      {Item::PushButton, 2009, "...", 278, 5, 16, 13, {}},
                      {Item::GroupBox, -1, "塗りつぶし領域の扱い", 5, 22, 95, 60, {}},
                      {Item::GroupBox, -1, "クリップ領域の扱い", 105, 22, 95, 60, {}},
                      {Item::GroupBox, -1, "輪郭線", 205, 22, 90, 36, {}},
                      {Item::Static, -1, "塗りつぶし領域の縁", 205, 62, 60, 8, {}},
                      {Item::DropDownList, 1085, "", 265, 60, 30, 100, {}},
                      {Item::Static, -1, "クリップ領域", 205, 76, 60, 8, {}},
                      {Item::DropDownList, 1086, "", 265, 74, 30, 100, {}},
                      {Item::GroupBox, -1, "文字列", 5, 86, 95, 46, {}},
                      {Item::CheckBox, 1071, "文字列を読み込む", 10, 96, 85, 10, {}},
                      {Item::CheckBox, 1072, "フォント名を読み込む", 10, 108, 85, 10, {}},
                      {Item::CheckBox, 1078, "ベースライン補正を行う", 10, 120, 85, 10, {}},
                      {Item::GroupBox, -1, "画像", 105, 86, 95, 46, {}},
                      {Item::CheckBox, 1075, "MSOffice用簡易透過処理", 110, 96, 88, 10, {}},
                      {Item::CheckBox, 1079, "TIFF画像のパレット判断", 110, 108, 88, 10, {}},
                      {Item::GroupBox, -1, "その他のオプション", 5, 136, 290, 60, {}},
                      {Item::CheckBox, 1087, "ベジェ曲線を円弧近似する", 10, 146, 100, 10, {}},
                      {Item::Static, -1, "許容誤差", 115, 147, 35, 8, {}},
                      {Item::CheckBox, 1088, "座標値の丸めを行う", 10, 160, 100, 10, {}},
                      {Item::Static, -1, "ステップ", 115, 161, 35, 8, {}},
                      {Item::CheckBox, 1070, "レイヤを読み込む", 200, 146, 90, 10, {}},
                      {Item::CheckBox, 1076, "色テーブルを読み込む", 200, 158, 90, 10, {}},
                      {Item::CheckBox, 1073, "線幅を読み込む", 200, 170, 90, 10, {}},
                      {Item::CheckBox, 1074, "線種を読み込む", 10, 174, 90, 10, {}},
                      {Item::CheckBox, 1077, "フォームを読み込む", 110, 174, 85, 10, {}}};
        RegisterDialogTemplate(kWendleDialogModule, kWendleLoadPageId, load);

        CDialogTemplate save;
        save.caption = "書き出し";
        save.cx = 300;
        save.cy = 200;
        save.SetFont("ＭＳ Ｐゴシック", 9);
        // The TrueType group box has the id 1092 because ApplyEnabling switches it together with
        // the three radios inside it.
        save.items = {{Item::GroupBox, -1, "書き出しPDFバージョン", 5, 5, 140, 24, {}},
                      {Item::GroupBox, -1, "レイヤ", 5, 32, 140, 56, {}},
                      {Item::CheckBox, 1002, "レイヤごとにページを分ける", 10, 76, 130, 10, {}},
                      {Item::CheckBox, 1015, "TrueTypeフォントを展開する", 150, 5, 145, 10, {}},
                      {Item::CheckBox, 1014, "ベクトルフォントを展開する", 150, 40, 145, 10, {}},
                      {Item::GroupBox, 1092, "TrueTypeフォント", 150, 52, 145, 36, {}},
                      {Item::CheckBox, 1006, "白黒で出図する", 5, 94, 140, 10, {}},
                      {Item::CheckBox, 1005, "背景色と同色のときは反転色で出図する", 5, 106, 145, 10, {}},
                      {Item::CheckBox, 1012, "文字描画は１文字ずつ計算する", 5, 118, 140, 10, {}},
                      {Item::CheckBox, 1011, "画像透過処理を行う", 5, 130, 140, 10, {}},
                      {Item::CheckBox, 1008, "点要素を出図する", 5, 142, 140, 10, {}},
                      {Item::CheckBox, 1009, "補助線を出図する", 5, 154, 140, 10, {}},
                      {Item::Static, -1, "画像密度", 150, 94, 60, 8, {}},
                      {Item::Static, -1, "密(元画像)", 150, 122, 50, 8, {}},
                      {Item::Static, -1, "粗", 280, 122, 15, 8, {}},
                      {Item::CheckBox, 1003, "図面ファイルをPDFファイルに埋め込む", 150, 138, 145, 10, {}},
                      {Item::CheckBox, 1004, "画像ファイルも埋め込む", 160, 150, 135, 10, {}},
                      {Item::CheckBox, 1007, "圧縮する", 150, 166, 100, 10, {}}};
        RegisterDialogTemplate(kWendleDialogModule, kWendleSavePageId, save);
    }
};
// Exists for its constructor, which registers the four templates before any page can ask for one.
const Templates g_templates;

// The help function of the help viewer library, taken once; null without it.
using HtmlHelpProc = void* (*)(void*, const char*, unsigned, const char*);
// The static is set on the first call, and a failed load is remembered too, so the library is not
// looked for again. The module is not released, since the pointer into it stays in use.
HtmlHelpProc HtmlHelp() {
    static const HtmlHelpProc help = [] {
        const auto module = platform::win::dynlib::LoadLibrary("HHCTRL.OCX");
        return module != nullptr ? reinterpret_cast<HtmlHelpProc>(platform::win::dynlib::GetProcAddress(module, "HtmlHelpA"))
                                 : nullptr;
    }();
    return help;
}

}  // namespace

// ---- Pages ----

CString CWendlePropPage::HelpFile() const { return m_strBaseFolder + "Wendle.chm"; }

// Returns 0 when the help viewer cannot be had and 1 once it has been called. The topic is the
// page's m_pTopic, which the read page sets in its LoadSettings.
LRESULT CWendlePropPage::OnCommandHelp(WPARAM, LPARAM) {
    const HtmlHelpProc help = HtmlHelp();
    if (help == nullptr) return 0;
    // Owned by the sheet's window.
    const CWnd* sheet = GetParent();
    help(sheet != nullptr ? reinterpret_cast<void*>(sheet->GetSafeHwnd()) : nullptr, HelpFile(), 0, m_pTopic);
    return 1;
}

// Fills m_values even when the page has no window yet; the controls follow only if they exist.
void CWendlePropPageFile::LoadSettings() {
    m_values.LoadSettings(m_pConverter);
    if (GetWidget() != nullptr) UpdateData(false);
}

// If the exchange fails, the converter is left untouched and false is returned. A page that was
// never opened has no window and stores the values it holds.
bool CWendlePropPageFile::StoreSettings() {
    if (GetWidget() != nullptr && !UpdateData(true)) return false;
    m_values.StoreSettings(m_pConverter);
    return true;
}

// The radios have to exist before LoadSettings, because the exchange passes over controls it
// cannot find. The history is read before the list is filled from it.
int CWendlePropPageFile::OnInitDialog() {
    AddExtras(*this, {{Extra::Radio, 1016, "図面ファイルと同じフォルダ", 10, 15, 150, 10, 1},
                      {Extra::Radio, 1017, "指定のフォルダ", 10, 26, 150, 10, 1},
                      {Extra::Radio, 1021, "問い合わせる", 10, 86, 70, 10, 2},
                      {Extra::Radio, 1022, "無条件に上書きする", 85, 86, 85, 10, 2},
                      {Extra::Radio, 1023, "中断する", 175, 86, 60, 10, 2}});
    Enable(*this, 1030, WendleFilePage::NoDialogEnabled(m_pConverter));
    Connect(*this, 1019, &QAbstractButton::clicked, [this] { OnBrowse(); });
    m_values.ReadHistory();
    LoadSettings();
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(1036))) {
        const QSignalBlocker quiet(combo);
        // Emptying the list also drops the folder that LoadSettings has just put into the field,
        // and adding the first entry selects it. That is why the selection or the text is set
        // again below.
        combo->clear();
        for (const CString& entry : m_values.m_History) combo->addItem(platform::qt::ToQString(entry.str()));
        const int at = m_values.ComboSelection();
        // A negative index means that no history entry is to be selected, and the folder is then
        // shown as free text.
        if (at >= 0) combo->setCurrentIndex(at);
        else combo->setEditText(platform::qt::ToQString(m_values.m_strFolder.str()));
        if (QLineEdit* edit = combo->lineEdit())
            QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, combo] {
                // Runs on Enter or when the field loses the focus. The text goes through
                // LeaveFolderField, and whatever that leaves in m_strFolder is written back, so
                // field and value agree.
                m_values.LeaveFolderField(platform::qt::FromQString(combo->currentText()).c_str());
                combo->setEditText(platform::qt::ToQString(m_values.m_strFolder.str()));
            });
    }
    return 1;
}

void CWendlePropPageFile::OnBrowse() {
    // The host's manager library lends the folder dialog; without it nothing happens.
    using BrowseProc = int (*)(void* owner, const char* title, char* folder, int flag);
    void* manager = _Morvane_GetManagerInstance();
    auto browse = manager != nullptr
                      ? reinterpret_cast<BrowseProc>(platform::win::dynlib::GetProcAddress(manager, "qoBrowseForFolder"))
                      : nullptr;
    if (browse == nullptr) return;
    // Takes over what is on screen first; otherwise the UpdateData(false) at the end would
    // overwrite changes not yet stored.
    UpdateData(true);
    // Room for 260 characters and a terminator. The array starts as zeros and strncpy writes at
    // most 260, so a longer path is cut but still ends properly.
    char folder[261] = {};
    std::string start = m_values.m_strFolder.str();
    if (start.empty()) {
        // No folder yet: the dialog starts in the running program's folder.
        start = platform::win::process::ExecutableFolder();
        // "/opt/app/" becomes "/opt/app", while a lone "/" is kept because it is the whole path.
        if (start.size() > 1 && start.back() == '/') start.pop_back();
    }
    std::strncpy(folder, start.c_str(), 260);
    // A result of 0 leaves the folder and the radios as they were.
    if (browse(reinterpret_cast<void*>(GetSafeHwnd()), WendleText(8010), folder, 1) == 0) return;
    // Index 1 is the radio 1017, so picking a folder also switches the page to the specified
    // folder.
    m_values.m_nFolderSpecify = 1;
    m_values.m_strFolder = folder;
    UpdateData(false);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(1036))) {
        const int at = m_values.ComboSelection();
        if (at >= 0) combo->setCurrentIndex(at);
        else combo->setEditText(platform::qt::ToQString(m_values.m_strFolder.str()));
    }
}

// UpdateData runs this for both directions. The folder goes through the combo box's text and not
// its index, because it need not be in the history.
void CWendlePropPageFile::DoDataExchange(CDataExchange* pDX) {
    WendleFilePage& v = m_values;
    DDX_RadioRun(pDX, {1016, 1017}, v.m_nFolderSpecify);
    DDX_RadioRun(pDX, {1021, 1022, 1023}, v.m_nOverWrite);
    DDX_Check(pDX, 1020, v.m_nFileBrowse);
    DDX_Check(pDX, 1012, v.m_nShellLaunch);
    DDX_Check(pDX, 1030, v.m_nFileNoDialog);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(1036))) {
        if (pDX->m_bSaveAndValidate) v.m_strFolder = platform::qt::FromQString(combo->currentText()).c_str();
        else combo->setEditText(platform::qt::ToQString(v.m_strFolder.str()));
    }
}

void CWendlePropPageMail::LoadSettings() {
    m_values.LoadSettings(m_pConverter);
    if (GetWidget() == nullptr) return;
    UpdateData(false);
    // The toggled handler runs only when 1024 really changes. A box that is unchecked before and
    // after loading sends nothing, so the dependent box is set here explicitly.
    Enable(*this, 1025, m_values.m_nBindFigFile != 0);
}

// Besides storing the options, passes the checked drawings on through Apply. It reports success in
// every case.
bool CWendlePropPageMail::StoreSettings() {
    if (GetWidget() != nullptr) UpdateData(true);
    m_values.StoreSettings(m_pConverter);
    Apply();
    return true;
}

// Row i of the list belongs to entry i, as OnInitDialog fills the list in that order; sorting or
// removing rows would tick the wrong drawings. Without a list control the entries keep their
// present marks.
void CWendlePropPageMail::Apply() {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(1027)))
        for (int i = 0; i < list->count() && i < static_cast<int>(m_values.m_Entries.size()); ++i)
            m_values.m_Entries[static_cast<std::size_t>(i)].checked = list->item(i)->checkState() == Qt::Checked;
    // While the list is disabled its marks are not handed to the converter.
    if (m_values.m_bListEnabled) m_values.Apply(m_pConverter);
}

int CWendlePropPageMail::OnInitDialog() {
    AddExtras(*this, {{Extra::CheckList, 1027, "", 5, 16, 240, 84}});
    // Open comes before the list is filled and the controls are enabled, since both use the
    // entries and flags kept in m_values.
    m_values.Open(m_pConverter);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(1027))) {
        for (const WendleMailPage::Entry& e : m_values.m_Entries) {
            // Creating the item with the list as parent appends it and makes the list its owner.
            auto* item = new QListWidgetItem(platform::qt::ToQString(e.title.str()), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, e.figNo);
        }
        list->setEnabled(m_values.m_bListEnabled);
    }
    Enable(*this, 1026, m_values.m_bListEnabled);
    Enable(*this, 1031, m_values.m_bCheckAllEnabled);
    // Connected before LoadSettings, so a change made by loading also reaches the dependent box.
    Connect(*this, 1024, &QAbstractButton::toggled, [this](bool on) { Enable(*this, 1025, on); });
    LoadSettings();
    return 1;
}

// The list of drawings is not part of the exchange; Apply reads its marks.
void CWendlePropPageMail::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1031, m_values.m_nCheckAllFigs);
    DDX_Check(pDX, 1024, m_values.m_nBindFigFile);
    DDX_Check(pDX, 1025, m_values.m_nBindLinkedFile);
}

CString CWendlePropPageLoad::HelpFile() const { return WendleLoadPage::HelpFile(m_pConverter, m_strBaseFolder); }

// The help topic depends on the converter and is chosen anew on each load. Both edits are then
// enabled by hand, because their check boxes send toggled only when their state changes.
void CWendlePropPageLoad::LoadSettings() {
    if (m_pConverter != nullptr) m_pTopic = WendleLoadPage::HelpTopic(m_pConverter);
    m_values.LoadSettings(m_pConverter, m_strBaseFolder);
    if (GetWidget() == nullptr) return;
    UpdateData(false);
    Enable(*this, 1089, m_values.m_nBezierToArc != 0);
    Enable(*this, 1090, m_values.m_nRoundCoord != 0);
}

// Fails when one of the two reals holds no number, or when the value object's own StoreSettings
// returns 0.
bool CWendlePropPageLoad::StoreSettings() {
    if (GetWidget() != nullptr && !UpdateData(true)) return false;
    return m_values.StoreSettings(m_pConverter) != 0;
}

// Builds the controls, fills the colour lists and connects the handlers before LoadSettings, which
// selects entries by index and so needs filled lists.
int CWendlePropPageLoad::OnInitDialog() {
    AddExtras(*this, {{Extra::Edit, 2007, "", 58, 6, 216, 12},
                      {Extra::Radio, 1050, kModes[0], 10, 32, 88, 10, 1},
                      {Extra::Radio, 1051, kModes[1], 10, 44, 88, 10, 1},
                      {Extra::Radio, 1052, kModes[2], 10, 56, 88, 10, 1},
                      {Extra::Radio, 1053, kModes[3], 10, 68, 88, 10, 1},
                      {Extra::Radio, 1055, kModes[0], 110, 32, 88, 10, 2},
                      {Extra::Radio, 1056, kModes[1], 110, 44, 88, 10, 2},
                      {Extra::Radio, 1057, kModes[2], 110, 56, 88, 10, 2},
                      {Extra::Radio, 1058, kModes[3], 110, 68, 88, 10, 2},
                      {Extra::Radio, 1060, "無視する", 210, 32, 80, 10, 3},
                      {Extra::Radio, 1061, "輪郭線として読み込む", 210, 44, 80, 10, 3},
                      {Extra::Edit, 1089, "", 150, 145, 40, 12},
                      {Extra::Edit, 1090, "", 150, 159, 40, 12}});
    for (int id : {1085, 1086})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) {
            combo->clear();
            for (int i = 0; i < 16; ++i) {
                // Red is in the lowest byte, then green, then blue: 0x00FF8000 would give red 0,
                // green 128 and blue 255.
                const std::uint32_t c = WendleLoadPage::kPalette[i];
                combo->addItem(QString::number(i));
                combo->setItemData(i, QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                             static_cast<int>((c >> 16) & 0xFF)),
                                   kColourRole);
            }
            // The delegate paints the opened list and the filter the closed field, so a swatch
            // needs both. The combo box is the parent of both and deletes them.
            combo->setItemDelegate(new ColourEntryDelegate(combo));
            combo->installEventFilter(new ColourFieldPainter(combo));
        }
    // The frames of the text, picture and other options are shown disabled; the controls
    // inside them (siblings of the frames) work.
    if (QWidget* page = GetWidget())
        for (QGroupBox* frame : page->findChildren<QGroupBox*>())
            if (frame->title() == QStringLiteral("文字列") || frame->title() == QStringLiteral("画像") ||
                frame->title() == QStringLiteral("その他のオプション"))
                frame->setEnabled(false);
    Connect(*this, 2009, &QAbstractButton::clicked, [this] { OnTemplateButton(); });
    Connect(*this, 1087, &QAbstractButton::toggled, [this](bool on) { Enable(*this, 1089, on); });
    Connect(*this, 1088, &QAbstractButton::toggled, [this](bool on) { Enable(*this, 1090, on); });
    LoadSettings();
    return 1;
}

void CWendlePropPageLoad::OnTemplateButton() {
    // Keeps the other changes on the page, which the UpdateData(false) after the choice would
    // otherwise reset.
    UpdateData(true);
    CQoPathString full(m_values.m_strTemplate);
    // The stored template may be relative to the base folder, so it is completed before its folder
    // is taken. An empty name, or one that yields no folder, starts the dialog in the base folder.
    if (!full.IsEmpty()) full.CnvFullPath(m_strBaseFolder);
    CString folder = full.IsEmpty() ? CString() : full.GetDir(0);
    if (folder.IsEmpty()) folder = m_strBaseFolder;
    tagProductInfo info{};
    CString extension = qoGetProductInfo(&info) != 0 ? qoGetProductFigureExt(info) : CString();
    // Used when there is no product information or it names no extension.
    if (extension.IsEmpty()) extension = ".ght";
    platform::qt::OpenFileRequest request;
    request.title = "ﾃﾝﾌﾟﾚｰﾄの選択";
    request.initialFolder = folder.str();
    request.fileName = CQoPathString(m_values.m_strTemplate).GetFname(1).str();
    CString filter;
    // With ".ght" the pattern part becomes "*.ght". The bar separates the description from the
    // pattern, and two bars end the list.
    filter.Format("ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙ (*%s)|*%s||", extension.GetString(), extension.GetString());
    request.filter = filter.str();
    request.defaultExtension = extension.str();
    const std::string chosen = platform::qt::GetOpenFileName(request);
    // An empty result means that nothing was chosen, and the template stays as it is.
    if (chosen.empty()) return;
    m_values.m_strTemplate = WendleLoadPage::ShownTemplate(CString(chosen.c_str()), m_strBaseFolder);
    UpdateData(false);
}

// The colour lists are exchanged by index, which equals the palette number because the entries
// were added in the order 0 to 15.
void CWendlePropPageLoad::DoDataExchange(CDataExchange* pDX) {
    WendleLoadPage& v = m_values;
    DDX_Edit(pDX, 2007, v.m_strTemplate);
    DDX_RadioRun(pDX, {1050, 1051, 1052, 1053}, v.m_nFillMode);
    DDX_RadioRun(pDX, {1055, 1056, 1057, 1058}, v.m_nClipMode);
    DDX_RadioRun(pDX, {1060, 1061}, v.m_nStrokeMode);
    DDX_CBIndex(pDX, 1085, v.m_nFillColor);
    DDX_CBIndex(pDX, 1086, v.m_nClipColor);
    // Pairs each check box with its field. A new option needs a row here, a control in the
    // template and a field in the value object.
    const std::pair<int, int*> checks[] = {{1071, &v.m_nReadText},    {1072, &v.m_nReadFont},  {1078, &v.m_nBaseLine},
                                           {1075, &v.m_nSMask},       {1079, &v.m_nTiffBW},    {1087, &v.m_nBezierToArc},
                                           {1088, &v.m_nRoundCoord},  {1070, &v.m_nReadLayer}, {1076, &v.m_nReadColor},
                                           {1073, &v.m_nLineWidth},   {1074, &v.m_nLinePattern}, {1077, &v.m_nReadForm}};
    for (const auto& c : checks) DDX_Check(pDX, c.first, *c.second);
    DDX_Real(pDX, 1089, v.m_dBezierDelta);
    DDX_Real(pDX, 1090, v.m_dRoundStep);
}

// ApplyEnabling is called here because setting the boxes from code does not send the clicked
// signal it is connected to.
void CWendlePropPageSave::LoadSettings() {
    m_values.LoadSettings(m_pConverter);
    if (GetWidget() == nullptr) return;
    UpdateData(false);
    ApplyEnabling();
}

bool CWendlePropPageSave::StoreSettings() {
    if (GetWidget() != nullptr) UpdateData(true);
    m_values.StoreSettings(m_pConverter);
    return true;
}

// Reads the controls first, so the tests below see the box just clicked and not the value last
// loaded. Called after LoadSettings has shown the values, it reads back the same ones.
void CWendlePropPageSave::ApplyEnabling() {
    if (GetWidget() != nullptr) UpdateData(true);
    Enable(*this, 1004, m_values.EmbedLinkEnabled());
    Enable(*this, 1090, m_values.ExpandModeEnabled());
    Enable(*this, 1091, m_values.ExpandModeEnabled());
    for (int id : {1092, 1040, 1041, 1042}) Enable(*this, id, m_values.FontUsageEnabled());
}

// Ids are unique within one page only: 1085 and 1086 are version radios here but colour lists on
// the read page. Look a control up through its own page.
int CWendlePropPageSave::OnInitDialog() {
    AddExtras(*this, {{Extra::Radio, 1084, "Ver 1.5", 10, 15, 40, 10, 1},
                      {Extra::Radio, 1085, "Ver 1.6", 52, 15, 40, 10, 1},
                      {Extra::Radio, 1086, "Ver 1.7", 94, 15, 40, 10, 1},
                      {Extra::Radio, 1035, "全レイヤを出図する", 10, 42, 130, 10, 2},
                      {Extra::Radio, 1036, "表示レイヤのみ出図する", 10, 53, 130, 10, 2},
                      {Extra::Radio, 1037, "印刷対象レイヤのみ出図する", 10, 64, 130, 10, 2},
                      {Extra::Radio, 1090, "UNICODE文字を展開する", 160, 16, 130, 10, 3},
                      {Extra::Radio, 1091, "全ての文字を展開する", 160, 27, 130, 10, 3},
                      {Extra::Radio, 1040, "組み込みフォントのみ", 155, 62, 135, 10, 4},
                      {Extra::Radio, 1041, "参照する", 155, 73, 60, 10, 4},
                      {Extra::Radio, 1042, "埋め込む", 220, 73, 60, 10, 4},
                      {Extra::Slider, 1010, "", 150, 104, 145, 16}});
    // These are the controls whose state decides what ApplyEnabling turns on or off.
    for (int id : {1003, 1015, 1090, 1091}) Connect(*this, id, &QAbstractButton::clicked, [this] { ApplyEnabling(); });
    LoadSettings();
    return 1;
}

// Each radio run stores a position, so a checked "Ver 1.6" gives m_nVersion the value 1, not the
// version number.
void CWendlePropPageSave::DoDataExchange(CDataExchange* pDX) {
    WendleSavePage& v = m_values;
    DDX_RadioRun(pDX, {1084, 1085, 1086}, v.m_nVersion);
    DDX_RadioRun(pDX, {1035, 1036, 1037}, v.m_nLayerType);
    DDX_RadioRun(pDX, {1090, 1091}, v.m_nExpandMode);
    DDX_RadioRun(pDX, {1040, 1041, 1042}, v.m_nFontUsage);
    const std::pair<int, int*> checks[] = {{1002, &v.m_nPageByLayer}, {1015, &v.m_nExpandTrueType}, {1014, &v.m_nVectorFont},
                                           {1006, &v.m_nMono},        {1005, &v.m_nBkReverse},      {1012, &v.m_nTextDetail},
                                           {1011, &v.m_nTransparent}, {1008, &v.m_nPoints},         {1009, &v.m_nAuxLines},
                                           {1003, &v.m_nEmbedFigFile}, {1004, &v.m_nEmbedLinkFile},  {1007, &v.m_nCompress}};
    for (const auto& c : checks) DDX_Check(pDX, c.first, *c.second);
    DDX_Slider(pDX, 1010, v.m_nSlider);
}

// ---- The sheet ----

CWendlePropSheet::CWendlePropSheet(unsigned captionId, CWnd* parent, CQoWendle& converter, unsigned flags, bool ctrl)
    : CQoConvPropSheet(captionId, parent), m_logic(converter, flags, ctrl), m_pConverter(&converter) {
    // Both callbacks capture the sheet, whose member m_logic holds them, so they do not outlive
    // it.
    m_logic.m_onRefresh = [this] { RefreshPages(); };
    // Only the save page commits here, and only if it has a window. The template id tells the
    // page's type, which makes the static_cast valid.
    m_logic.m_onCommit = [this] {
        for (CWendlePropPage* page : m_pages)
            if (page->GetTemplateId() == kWendleSavePageId && page->GetWidget() != nullptr)
                static_cast<CWendlePropPageSave*>(page)->CommitToConverter();
    };
}

// Every page gets the converter, but only pages with a window are reloaded. The others load in
// their own OnInitDialog when they are first opened. Returns the number of pages, not of those
// reloaded.
int CWendlePropSheet::RefreshPages() {
    for (CWendlePropPage* page : m_pages) {
        page->SetConverter(m_pConverter);
        if (page->GetWidget() != nullptr) page->LoadSettings();
    }
    return static_cast<int>(m_pages.size());
}

// Copies the entries, the selection and the delete state from m_logic to the parameter row. Call
// it after every step that may change them, as the handlers below do.
void CWendlePropSheet::ShowRow() { ShowParamRow(m_logic.m_Entries, m_logic.m_nSelection, m_logic.m_bDeleteEnabled); }

// Initialize has to come before ShowRow, which displays what m_logic then holds; the pages are
// loaded last.
int CWendlePropSheet::OnInitDialog() {
    const int result = CQoConvPropSheet::OnInitDialog();
    m_logic.Initialize();
    ShowRow();
    RefreshPages();
    return result;
}

bool CWendlePropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low 16 bits are the control's id and the next 16 the notification code: 0x00010064 means
    // id 100 with code 1.
    const int id = static_cast<int>(wParam & 0xFFFF);
    const unsigned code = static_cast<unsigned>(wParam >> 16) & 0xFFFF;
    switch (id) {
    case IDOK:
        // A real outside its range keeps the sheet open on the read page.
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            auto* load = m_pages[i]->GetTemplateId() == kWendleLoadPageId ? static_cast<CWendlePropPageLoad*>(m_pages[i]) : nullptr;
            // A read page that was never opened has no typed text to check.
            if (load == nullptr || load->GetWidget() == nullptr) continue;
            const bool read = load->UpdateData(true);
            // UpdateData fails for a text that is no number, RealsInRange for a number outside the
            // limits. Either one leads to the message.
            if (read && load->m_values.RealsInRange()) continue;
            platform::ui::ShowMessageBox("0 から 1000 までの数値を入力してください。", "",
                                         platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
            SetActivePage(static_cast<int>(i));
            // The command counts as handled and does not reach the base class, so the sheet stays
            // open. The page with the wrong value has been brought to the front.
            return true;
        }
        break;
    // m_logic cancels first, then the break hands the command to the base class.
    case IDCANCEL:
        m_logic.Cancel();
        break;
    case kConvParamListId:
        // Other notifications of the list go on to the base class.
        if (code != CBN_SELCHANGE || m_pParamList == nullptr) break;
        OnSelChangeParam();
        return true;
    case kConvParamCopyId:
        OnCopyParam();
        return true;
    case kConvParamDeleteId:
        OnDeleteParam();
        return true;
    default:
        break;
    }
    return CQoConvPropSheet::OnCommand(wParam, lParam);
}

// Without a list the index passed is -1, the same value Qt gives for a list with no selection. The
// row is redrawn from m_logic, which may have settled on something else.
void CWendlePropSheet::OnSelChangeParam() {
    m_logic.Select(m_pParamList != nullptr ? m_pParamList->currentIndex() : -1);
    ShowRow();
}

// m_logic does the copying and calls back for the dialog. Any result but IDOK counts as a cancel.
void CWendlePropSheet::OnCopyParam() {
    m_logic.Copy([this](WendleParamCopy& copy) {
        CQoDlgPrmCopy dialog(copy, this);
        return static_cast<int>(dialog.DoModal()) == IDOK ? WendleParamCopy::kOk : WendleParamCopy::kCancel;
    });
    ShowRow();
}

void CWendlePropSheet::OnDeleteParam() {
    m_logic.Delete();
    ShowRow();
}

void CWendlePropSheet::OnSysCommand(unsigned id) {
    // The mask drops the lowest four bits before comparing, so 0xF063 matches as well as 0xF060.
    // This route cancels m_logic just as the IDCANCEL command does.
    if ((id & 0xFFF0) == 0xF060) m_logic.Cancel();
}

LRESULT CWendlePropSheet::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    constexpr unsigned kSysCommand = 0x0112;
    if (message == kSysCommand) OnSysCommand(static_cast<unsigned>(wParam));
    // The message still goes to the base class after the sheet has looked at it.
    return CQoConvPropSheet::WindowProc(message, wParam, lParam);
}

// ---- The converter's entry ----

int CQoWendle::DoProperty(CWnd* parent, int flags) {
    // Loads the current parameters only if that has not happened yet, so values already in the
    // converter are not overwritten.
    if (Initialized == 0) LoadCurrentParam();
    // Stays in force until the function returns and so covers the sheet, its pages and the final
    // Ok. Keep it ahead of them.
    const CQoLocalResource scope(this);
    // The top bit of the 16-bit key state is set while the key is held down. It is read once,
    // before the sheet opens.
    const bool ctrl = (platform::win::GetKeyState(platform::win::VK_CONTROL) & 0x8000) != 0;
    // The sheet's title names the command it is shown for.
    const unsigned title = (flags & 0x50) != 0 ? 8007 : (flags & 0x20) != 0 ? 8008 : 8006;
    // The 0x50 test goes first, so flags 0x30 give title 8007 although 0x20 is set; 0x20 alone
    // gives 8008, and 0 gives 8006.
    CWendlePropSheet sheet(title, parent, *this, static_cast<unsigned>(flags), ctrl);
    // All four pages are created, but only those listed in m_Pages are added. The sheet keeps
    // plain pointers to them, so they must live until Ok has returned.
    CWendlePropPageFile file;
    CWendlePropPageMail mail;
    CWendlePropPageLoad load;
    CWendlePropPageSave save;
    const CString base = SettingsFolder();
    for (unsigned id : sheet.m_logic.m_Pages) {
        CWendlePropPage* page = id == kWendleFilePageId   ? static_cast<CWendlePropPage*>(&file)
                                : id == kWendleMailPageId ? static_cast<CWendlePropPage*>(&mail)
                                : id == kWendleLoadPageId ? static_cast<CWendlePropPage*>(&load)
                                                          : static_cast<CWendlePropPage*>(&save);
        page->SetConverter(this);
        page->m_strBaseFolder = base;
        if (id == kWendleSavePageId && !sheet.m_logic.m_strSaveCaption.IsEmpty()) {
            if (const CDialogTemplate* registered = FindDialogTemplate(kWendleDialogModule, id)) {
                // The caption is changed in a copy, so the registered template keeps its own for
                // the next time.
                CDialogTemplate renamed = *registered;
                renamed.caption = sheet.m_logic.m_strSaveCaption.str();
                page->SetInMemoryTemplate(renamed);
            }
        }
        // m_pages and the sheet's own pages are filled in the same order. OnCommand relies on this
        // when it passes an index in m_pages to SetActivePage.
        sheet.m_pages.push_back(page);
        sheet.AddPage(page);
    }
    sheet.SetOptionFlags(sheet.m_logic.m_nRowFlags);
    // Index 0 needs no call, as a sheet opens on its first page by default.
    if (sheet.m_logic.m_nFirstPage > 0) sheet.SetActivePage(sheet.m_logic.m_nFirstPage);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Every way out except IDOK returns 0; otherwise the result of m_logic.Ok is passed to the
    // caller.
    if (sheet.DoModal() != IDOK) return 0;
    return sheet.m_logic.Ok();
}
