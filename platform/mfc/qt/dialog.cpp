/*
 * Builds Qt widgets from dialog templates and moves values between the controls and a dialog's
 * members. Templates sit in a process-wide map behind a mutex, keyed by module and id, and must be
 * registered, or set on the dialog itself, before CreateWidget runs. CreateWidget makes the
 * controls, names each after its id and then calls OnInitDialog, which fills them through
 * UpdateData and DoDataExchange. The DDX functions find their control again by that name and
 * report a failure through the exchange object's flag.
 */
#include "platform/mfc/qt/dialog.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"

VT_IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

using TemplateKey = std::pair<std::string, unsigned>;

// Built on first use, so a library that registers its templates during static initialisation finds
// the map ready.
std::map<TemplateKey, CDialogTemplate>& Templates() {
    static std::map<TemplateKey, CDialogTemplate> templates;
    return templates;
}

std::mutex& TemplatesLock() {
    static std::mutex lock;
    return lock;
}

// A control's id lives in the widget's object name, "id:<n>", so GetDlgItem finds it.
QString IdName(int id) {
    return QStringLiteral("id:%1").arg(id);
}

// Windows' "&V" marks the mnemonic; Qt spells it the same way (a label's needs a buddy).
QString Caption(const std::string& cp932) {
    return platform::qt::ToQString(cp932);
}

}  // namespace

bool CDialogTemplate::GetFont(CString& face, std::uint16_t& points) const {
    if (faceName.empty()) return false;
    face = faceName.c_str();
    points = pointSize;
    return true;
}

void CDialogTemplate::SetFont(const char* face, std::uint16_t points) {
    faceName = face != nullptr ? face : "";
    pointSize = points;
}

void RegisterDialogTemplate(const char* module, unsigned id, const CDialogTemplate& tmpl) {
    const std::lock_guard<std::mutex> hold(TemplatesLock());
    Templates()[{module != nullptr ? module : "", id}] = tmpl;
}

const CDialogTemplate* FindDialogTemplate(const char* module, unsigned id) {
    const std::lock_guard<std::mutex> hold(TemplatesLock());
    const auto it = Templates().find({module != nullptr ? module : "", id});
    // The pointer outlives the lock: map entries stay in place when others are added. Registering
    // the same module and id again overwrites the template it points to.
    return it != Templates().end() ? &it->second : nullptr;
}

QFont DialogFont(const std::string& faceCp932, std::uint16_t points) {
    // A missing face or a zero size is enough to fall back; the two are not combined with defaults
    // one by one.
    if (faceCp932.empty() || points == 0) return platform::qt::DefaultFormFont();
    QFont font(platform::qt::ToQString(faceCp932));
    // Points at the display's 96 dpi.
    font.setPixelSize((points * 96 + 36) / 72);
    return font;
}

QRect MapDialogRect(const QFont& font, int x, int y, int cx, int cy) {
    const QFontMetrics metrics(font);
    // Windows' base units: the average width of the 52 Latin letters and the height.
    const int baseX = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) +
                       26) / 52;
    const int baseY = metrics.height();
    // Multiplying before dividing keeps the fraction until the end. With base units of 6 and 12, a
    // control of 50 by 14 units becomes 50 * 6 / 4 = 75 by 14 * 12 / 8 = 21 pixels.
    return QRect(x * baseX / 4, y * baseY / 8, cx * baseX / 4, cy * baseY / 8);
}

CDialog::CDialog(const char* module, unsigned templateId, CWnd*)
    : m_strModule(module != nullptr ? module : ""), m_nIDHelp(templateId) {}

CDialog::~CDialog() {
    // The Qt parent may have destroyed the widget already; the QPointer is then null and the
    // delete does nothing.
    delete m_widget.data();
}

const CDialogTemplate* CDialog::GetTemplate() const {
    if (m_bOwnTemplate) return &m_template;
    return FindDialogTemplate(m_strModule, m_nIDHelp);
}

void CDialog::SetInMemoryTemplate(const CDialogTemplate& tmpl) {
    m_template = tmpl;
    m_bOwnTemplate = true;
}

QWidget* CDialog::CreateWidget(QWidget* parent) {
    // A repeated call returns the existing widget, ignores the new parent and does not run
    // OnInitDialog again.
    if (m_widget != nullptr) return m_widget;
    const CDialogTemplate* tmpl = GetTemplate();
    if (tmpl == nullptr) return nullptr;
    const QFont font = DialogFont(tmpl->faceName, tmpl->pointSize);
    auto* page = new QWidget(parent);
    page->setFont(font);
    page->setWindowTitle(Caption(tmpl->caption));
    page->setMinimumSize(MapDialogRect(font, 0, 0, tmpl->cx, tmpl->cy).size());
    QLabel* mnemonic = nullptr;
    QButtonGroup* radios = nullptr;
    for (const DialogItem& item : tmpl->items) {
        QWidget* control = nullptr;
        // Any other kind of control ends the radio group, so in the order radio, radio, edit,
        // radio the last button stands in a group of its own.
        if (item.kind != DialogItem::RadioButton) radios = nullptr;
        switch (item.kind) {
            case DialogItem::Static: control = new QLabel(Caption(item.caption), page); break;
            case DialogItem::GroupBox: control = new QGroupBox(Caption(item.caption), page); break;
            case DialogItem::CheckBox: control = new QCheckBox(Caption(item.caption), page); break;
            case DialogItem::PushButton: control = new QPushButton(Caption(item.caption), page); break;
            case DialogItem::Edit:
            case DialogItem::PasswordEdit: {
                auto* edit = new QLineEdit(Caption(item.caption), page);
                if (item.kind == DialogItem::PasswordEdit) {
                    edit->setEchoMode(QLineEdit::Password);
                    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
                }
                control = edit;
                break;
            }
            case DialogItem::RadioButton: {
                auto* radio = new QRadioButton(Caption(item.caption), page);
                // Without button groups Qt would make all radio buttons of the same parent exclude
                // each other.
                if (radios == nullptr || item.group) radios = new QButtonGroup(page);
                radios->addButton(radio);
                control = radio;
                break;
            }
            case DialogItem::DropDownCombo:
            case DialogItem::DropDownList: {
                auto* combo = new QComboBox(page);
                combo->setEditable(item.kind == DialogItem::DropDownCombo);
                for (const std::string& entry : item.items) combo->addItem(Caption(entry));
                // Qt selects the first entry added to an empty combo box; this takes the selection
                // back, so nothing is chosen until the data exchange sets it.
                combo->setCurrentIndex(-1);
                control = combo;
                break;
            }
        }
        // A combo's height in a template is that of its dropped list.
        const bool combo = item.kind == DialogItem::DropDownCombo || item.kind == DialogItem::DropDownList;
        QRect r = MapDialogRect(font, item.x, item.y, item.cx, item.cy);
        if (combo) r.setHeight(control->sizeHint().height());
        // A label's text is never cut: the substitute fonts run a little wider.
        if (item.kind == DialogItem::Static) r.setWidth(std::max(r.width(), control->sizeHint().width()));
        // A label's mnemonic moves to the control after it, as on Windows.
        if (mnemonic != nullptr && item.kind != DialogItem::Static && item.kind != DialogItem::GroupBox) {
            mnemonic->setBuddy(control);
            mnemonic = nullptr;
        }
        // The label stays pending past further labels and group boxes until a control that can be
        // its buddy arrives; a later label with a mnemonic replaces it.
        if (item.kind == DialogItem::Static && item.caption.find('&') != std::string::npos)
            mnemonic = static_cast<QLabel*>(control);
        control->setGeometry(r);
        control->setObjectName(IdName(item.id));
        // Group boxes stay behind the controls they frame.
        if (item.kind == DialogItem::GroupBox) control->lower();
    }
    // Must be set before OnInitDialog, since UpdateData and GetDlgItem answer false or null while
    // there is no widget.
    m_widget = page;
    // The dialog's window exists while its widget does, so it takes messages.
    if (!IsWindow()) Create(nullptr, tmpl->caption.c_str());
    OnInitDialog();
    return page;
}

QWidget* CDialog::GetDlgItem(int id) const {
    // Items without an id of their own carry -1 and share one object name, so negative ids are
    // never looked up.
    if (m_widget == nullptr || id < 0) return nullptr;
    return m_widget->findChild<QWidget*>(IdName(id), Qt::FindDirectChildrenOnly);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    if (m_widget == nullptr) return false;
    CDataExchange dx(this, saveAndValidate);
    // One override serves both directions: each DDX call reads the direction from the exchange
    // object. A failed call only sets the flag, so the remaining calls still run.
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CDialog::DoDataExchange(CDataExchange*) {}

int CDialog::OnInitDialog() {
    UpdateData(false);
    return 1;
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    // The cast gives null for a missing control and for one of another type, so both count as a
    // failure and leave the value as it was.
    auto* box = qobject_cast<QCheckBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (box == nullptr) {
        pDX->m_bFailed = true;
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    } else {
        // The third state is enabled only for the value 2, so otherwise the user's clicks switch
        // between ticked and clear. Values other than 1 and 2 clear the box.
        box->setTristate(value == 2);
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& value) {
    auto* combo = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (combo == nullptr) {
        pDX->m_bFailed = true;
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = combo->currentIndex();
        // A typed text selects the entry it matches exactly, else none.
        if (combo->isEditable()) value = combo->findText(combo->currentText(), Qt::MatchExactly);
    } else {
        // An index outside the list selects nothing: with three entries, 3 becomes -1.
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    }
}
