/*
 * Gives a converter's option sheet one common font and, when option flags are set, a row of
 * parameter-file controls above the tabs. DoModal looks for the font in the page templates;
 * BuildPropPageArray then puts it into a copy of each page's template, and the callback into the
 * sheet's own, before any window exists. OnInitDialog builds the row from the flags, so these have
 * to be set before DoModal. The row's controls only send WM_COMMAND to the sheet, and ShowParamRow
 * fills them with what the sheet's owner wants shown.
 */
#include "cad/converters/propsheet/conv_prop_sheet.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

#include "cad/kernel/util/local_resource.h"
#include "platform/qt/qt_text.h"

VT_IMPLEMENT_DYNAMIC(CQoConvPropSheet, CPropertySheet)

namespace {

// Packs the code into the high word and the id into the low one, as WM_COMMAND has them on
// Windows. A choice in the list, id 1102 with code 1, gives 65536 + 1102 = 66638; a button click
// has code 0 and gives the bare id.
WPARAM CommandOf(int id, unsigned code) {
    return static_cast<WPARAM>((code << 16) | static_cast<unsigned>(id));
}

}  // namespace

CQoConvPropSheet::CQoConvPropSheet(const char* caption, CWnd* parent, unsigned selectPage)
    : CPropertySheet(caption, parent, selectPage) {}

CQoConvPropSheet::CQoConvPropSheet(unsigned captionId, CWnd* parent, unsigned selectPage)
    : CPropertySheet(CQoLocalResource::ToString(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(captionId))),
                     parent, selectPage) {}

CString CQoConvPropSheet::RowString(unsigned id) const {
    // A value up to 0xFFFF stands for a string id of the current resource source.
    return CQoLocalResource::ToString(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)));
}

std::intptr_t CQoConvPropSheet::DoModal() {
    // Every system this runs on is past the version from which the common font is used.
    m_wFontSize = 0;
    // Face and size are cleared on every run, so a sheet shown again does not keep the font of an
    // earlier search. If no page names a font, the size stays 0 and the templates keep their own
    // fonts.
    m_strFontFace.Empty();
    for (int i = 0; i < GetPageCount(); ++i) {
        const CPropertyPage* page = GetPage(i);
        const CDialogTemplate* tmpl = FindDialogTemplate(page->GetTemplateModule(), page->GetTemplateId());
        CString face;
        std::uint16_t points = 0;
        // A page without a template or without a face name is passed over; the first page that has
        // both decides for the whole sheet.
        if (tmpl != nullptr && tmpl->GetFont(face, points) && !face.IsEmpty()) {
            m_strFontFace = face;
            m_wFontSize = points;
            break;
        }
    }
    return CPropertySheet::DoModal();
}

void CQoConvPropSheet::BuildPropPageArray() {
    // The callback has to be in place before the base class goes on with the sheet, or the sheet's
    // own template would miss the common font.
    m_psh.dwFlags |= PSH_USECALLBACK;
    m_psh.pfnCallback = &ConvPropSheetCallback;
    CPropertySheet::BuildPropPageArray();
    if (m_wFontSize == 0) return;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (const CDialogTemplate* tmpl = page->GetTemplate(); tmpl != nullptr) {
            // The page's template is only readable here and may serve other dialogs, so the font
            // goes into a copy that belongs to this page alone.
            CDialogTemplate copy = *tmpl;
            copy.SetFont(m_strFontFace, m_wFontSize);
            page->SetInMemoryTemplate(copy);
        }
    }
}

int ConvPropSheetCallback(CPropertySheet* sheet, int message, CDialogTemplate* tmpl) {
    // The signature admits any property sheet; one of another class is left as it is.
    auto* own = dynamic_cast<CQoConvPropSheet*>(sheet);
    if (message == PSCB_PRECREATE && own != nullptr && own->m_wFontSize > 0 && tmpl != nullptr)
        tmpl->SetFont(own->m_strFontFace, own->m_wFontSize);
    return 0;
}

int CQoConvPropSheet::OnInitDialog() {
    // The base class goes first: the tabs and the OK button, which the row takes its place, font
    // and sizes from, are looked up afterwards.
    const int result = CPropertySheet::OnInitDialog();
    if (m_nOptionFlags == 0) return result;
    // The parameter-file row above the pages, as wide as the tabs (500
    // pixels at most): the label at the left, the buttons half the OK button wide (or as
    // their text needs) at the right, the list between them.
    QDialog* dialog = GetDialog();
    auto* tabs = qobject_cast<QTabWidget*>(GetDlgItem(AFX_IDC_TAB_CONTROL));
    QWidget* ok = GetDlgItem(IDOK);
    // Without these three there is no row and its pointers stay null, which ShowParamRow allows
    // for.
    if (dialog == nullptr || tabs == nullptr || ok == nullptr) return result;
    auto* row = new QWidget(dialog);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(3);
    const int h = ok->sizeHint().height();
    const int half = ok->sizeHint().width() / 2;
    auto command = [this](int id, unsigned code) { SendMessage(WM_COMMAND, CommandOf(id, code)); };
    const auto button = [&](unsigned text, int id) {
        auto* b = new QPushButton(platform::qt::ToQString(RowString(text).str()), row);
        b->setObjectName(QStringLiteral("id:%1").arg(id));
        // Push buttons in a QDialog are auto-default; left so, Enter could set off a copy or a
        // deletion.
        b->setAutoDefault(false);
        b->setFont(ok->font());
        // With an OK button 80 pixels wide, a text of 20 gets 40 and a text of 50 gets 62.
        b->setFixedSize(std::max(half, b->fontMetrics().horizontalAdvance(b->text()) + 12), h);
        QObject::connect(b, &QPushButton::clicked, row, [command, id] { command(id, BN_CLICKED); });
        return b;
    };
    if ((m_nOptionFlags & 1u) != 0) {
        m_pParamLabel = new QLabel(platform::qt::ToQString(RowString(8001).str()), row);
        m_pParamLabel->setObjectName(QStringLiteral("id:%1").arg(kConvParamLabelId));
        m_pParamLabel->setFont(ok->font());
        // 115 pixels, or what the substitute font needs.
        m_pParamLabel->setFixedWidth(std::max(115, m_pParamLabel->sizeHint().width()));
        line->addWidget(m_pParamLabel);
        m_pParamList = new QComboBox(row);
        m_pParamList->setObjectName(QStringLiteral("id:%1").arg(kConvParamListId));
        m_pParamList->setFont(ok->font());
        m_pParamList->addItem(QStringLiteral("default"));
        m_pParamList->setCurrentIndex(0);
        line->addWidget(m_pParamList, 1);
        // Only the user's choice is a selection change, as CBN_SELCHANGE on Windows.
        QObject::connect(m_pParamList, &QComboBox::activated, row,
                         [command](int) { command(kConvParamListId, CBN_SELCHANGE); });
    } else {
        // The stretch takes the list's place, so the buttons stay at the right.
        line->addStretch(1);
    }
    if ((m_nOptionFlags & 2u) != 0) {
        m_pCopyButton = button(8003, kConvParamCopyId);
        line->addSpacing(2);
        line->addWidget(m_pCopyButton);
    }
    if ((m_nOptionFlags & 4u) != 0) {
        m_pDeleteButton = button(8002, kConvParamDeleteId);
        line->addWidget(m_pDeleteButton);
    }
    row->setFixedHeight(h + 5);
    row->setMaximumWidth(500);
    if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout()); box != nullptr)
        box->insertWidget(box->indexOf(tabs), row);
    return result;
}

bool CQoConvPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    return CPropertySheet::OnCommand(wParam, lParam);
}

void CQoConvPropSheet::ShowParamRow(const std::vector<CString>& entries, int selection, bool deleteEnabled) {
    if (m_pParamList != nullptr) {
        // Clearing and refilling moves the current index several times, and no listener should
        // take that for a choice.
        const QSignalBlocker quiet(m_pParamList);
        m_pParamList->clear();
        for (const CString& entry : entries) m_pParamList->addItem(platform::qt::ToQString(entry.str()));
        // This comes after the filling, because a combo box selects the first entry added to an
        // empty list; -1 leaves nothing selected.
        m_pParamList->setCurrentIndex(selection);
    }
    if (m_pDeleteButton != nullptr) m_pDeleteButton->setEnabled(deleteEnabled);
}
