// The AutoCAD members' option sheet: the read page 6007 and the write page 6006.
#include <QAbstractButton>
#include <QComboBox>

#include "cad/converters/front/fig_conv_acad.h"
#include "cad/converters/front/trevane_strings.h"

VT_IMPLEMENT_DYNAMIC(CZuCvACadPropRead, CPropertyPage)
VT_IMPLEMENT_DYNAMIC(CZuCvACadPropWrite, CPropertyPage)

namespace {

// The button with first set opens a radio group, and those after it belong to that group. The
// write page has two such groups, the three modes and the two units, so each needs its own first
// button.
DialogItem Radio(int id, const char* caption, int x, int y, int cx, bool first) {
    DialogItem item{DialogItem::RadioButton, id, caption, x, y, cx, 10, {}};
    item.group = first;
    return item;
}

// The two templates, registered while the library loads.
struct Templates {
    Templates() {
        CDialogTemplate read;
        read.caption = "読み込み";
        read.cx = 247;
        read.cy = 61;
        read.SetFont("ＭＳ Ｐゴシック", 9);
        // The order of the paper names matters, because the row number is what the page exchanges
        // with the converter: 0 is the automatic entry, A0 is 1, A4 is 5 and B5 is 12.
        read.items = {{DialogItem::CheckBox, kACadPaperSetCheckId, "用紙サイズを補正する", 10, 7, 83, 10, {}},
                      {DialogItem::DropDownList, kACadPaperListId, "", 129, 6, 57, 85,
                       {"自動", "A0", "A1", "A2", "A3", "A4", "A5", "B0", "B1", "B2", "B3", "B4", "B5"}},
                      {DialogItem::Static, -1, "Ｌ", 19, 21, 8, 8, {}},
                      {DialogItem::CheckBox, kACadTitleAreaCheckId, "外枠レイヤを用紙範囲に設定する", 27, 23, 120, 10, {}},
                      {DialogItem::CheckBox, kACadViewportScaleCheckId, "ビューポートの縮尺を取り込む", 10, 42, 105, 10, {}},
                      {DialogItem::Static, kACadReadUnitLabelId, "単位：", 129, 43, 24, 8, {}},
                      Radio(kACadReadUnitAutoId, "自動", 150, 42, 30, true),
                      Radio(kACadReadUnitMeterId, "m", 184, 42, 21, false),
                      Radio(kACadReadUnitMillimetreId, "mm", 211, 42, 26, false)};
        RegisterDialogTemplate(kTrevaneDialogModule, kACadReadPageId, read);
        CDialogTemplate write;
        write.caption = "書き出し";
        write.cx = 211;
        write.cy = 61;
        write.SetFont("ＭＳ Ｐゴシック", 9);
        write.items = {Radio(kACadKeepCoordinateId, "座標を保持する", 10, 7, 96, true),
                       Radio(kACadExpandSheetScaleId, "シートの縮尺に展開する", 10, 25, 96, false),
                       Radio(kACadKeepAppearanceId, "見た目を保持する", 10, 43, 96, false),
                       {DialogItem::Static, kACadWriteUnitLabelId, "単位：", 129, 8, 24, 8, {}},
                       Radio(kACadWriteUnitMeterId, "m", 153, 7, 21, true),
                       Radio(kACadWriteUnitMillimetreId, "mm", 180, 7, 26, false)};
        RegisterDialogTemplate(kTrevaneDialogModule, kACadWritePageId, write);
    }
};
// Nothing reads this object; it exists for its constructor. The pages pass only a module and a
// template id, so the templates must be registered before a page is built.
const Templates g_templates;

// Null if the control is missing or is not a button. The helpers below test for it: such a control
// reads as 0 and setting it does nothing.
QAbstractButton* Button(const CDialog& page, int id) { return qobject_cast<QAbstractButton*>(page.GetDlgItem(id)); }

int IsChecked(const CDialog& page, int id) {
    QAbstractButton* button = Button(page, id);
    return button != nullptr && button->isChecked() ? 1 : 0;
}

void Check(const CDialog& page, int id, int on) {
    if (QAbstractButton* button = Button(page, id)) button->setChecked(on != 0);
}

void Enable(const CDialog& page, int id, bool on) {
    if (QWidget* control = page.GetDlgItem(id)) control->setEnabled(on);
}

// A click on one of the buttons runs the page's UpdateControls.
template <class Page>
void FollowClicks(Page& page, std::initializer_list<int> ids) {
    // Qt sends clicked for a user's click but not for setChecked, so a page must call
    // UpdateControls itself after filling its controls. The page is captured by reference and has
    // to outlive the clicks.
    for (int id : ids)
        if (QAbstractButton* button = Button(page, id))
            QObject::connect(button, &QAbstractButton::clicked, button, [&page] { page.UpdateControls(); });
}

}  // namespace

// ---- the sheet ----

int CZuCvFigConvACad::DoZuCvProperty(CQoConverter&, CWnd* parent, int page) {
    // The last argument picks the page shown first: 0 opens the read page, and any other value the
    // write page. The AddPage calls below must keep that order.
    CPropertySheet sheet(TrevaneString(10344), parent, page != 0 ? 1 : 0);
    CZuCvACadPropRead read;
    CZuCvACadPropWrite write;
    // The pages load their controls from the converter in OnInitDialog, so it has to be set before
    // DoModal.
    read.SetConverter(this);
    write.SetConverter(this);
    sheet.AddPage(&read);
    sheet.AddPage(&write);
    // The sheet shows neither an Apply nor a Help button.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.DoModal();
    // The result of DoModal is not looked at, so a cancelled sheet answers 1 as well; settings
    // reach the converter only through the pages' OnOK.
    return 1;
}

// ---- the read page ----

CZuCvACadPropRead::CZuCvACadPropRead() : CPropertyPage(kTrevaneDialogModule, kACadReadPageId) {}

int CZuCvACadPropRead::OnInitDialog() {
    const int result = CPropertyPage::OnInitDialog();
    if (m_pConverter != nullptr) {
        Check(*this, kACadPaperSetCheckId, m_pConverter->GetPaperSizeSet());
        if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kACadPaperListId))) {
            const int row = m_pConverter->GetPaperSizeAdjust();
            // A stored row outside the list selects nothing: with 13 entries, 12 is the last valid
            // row and 13 becomes -1.
            list->setCurrentIndex(row >= 0 && row < list->count() ? row : -1);
        }
        Check(*this, kACadViewportScaleCheckId, m_pConverter->GetViewPortScale());
        Check(*this, kACadTitleAreaCheckId, m_pConverter->GetReadTTLArea());
        const int unit = m_pConverter->GetReadUnitMeter();
        if (unit == 0) Check(*this, kACadReadUnitAutoId, 1);
        if (unit == 1) Check(*this, kACadReadUnitMeterId, 1);
        if (unit == 2) Check(*this, kACadReadUnitMillimetreId, 1);
    }
    // This stands outside the null test, so the controls are enabled to match the check boxes even
    // without a converter.
    UpdateControls();
    FollowClicks(*this, {kACadPaperSetCheckId, kACadViewportScaleCheckId});
    return result;
}

// The paper check box governs the paper list and the title area box, and the viewport check box
// governs the unit buttons. Disabled controls keep their state, and OnOK still reads them.
void CZuCvACadPropRead::UpdateControls() {
    const bool paper = IsChecked(*this, kACadPaperSetCheckId) != 0;
    Enable(*this, kACadPaperListId, paper);
    Enable(*this, kACadTitleAreaCheckId, paper);
    const bool viewports = IsChecked(*this, kACadViewportScaleCheckId) != 0;
    for (int id : {kACadReadUnitLabelId, kACadReadUnitAutoId, kACadReadUnitMeterId, kACadReadUnitMillimetreId})
        Enable(*this, id, viewports);
}

void CZuCvACadPropRead::OnOK() {
    if (m_pConverter != nullptr) {
        m_pConverter->SetPaperSizeSet(IsChecked(*this, kACadPaperSetCheckId));
        auto* list = qobject_cast<QComboBox*>(GetDlgItem(kACadPaperListId));
        // No selection is -1, which the setter leaves out.
        m_pConverter->SetPaperSizeAdjust(static_cast<unsigned>(list != nullptr ? list->currentIndex() : -1));
        m_pConverter->SetViewPortScale(IsChecked(*this, kACadViewportScaleCheckId));
        m_pConverter->SetReadTTLArea(IsChecked(*this, kACadTitleAreaCheckId));
        // Automatic is 0 and metres 1; the millimetre button is not asked, as 2 stands for neither
        // of the others.
        m_pConverter->SetReadUnitMeter(IsChecked(*this, kACadReadUnitAutoId) != 0    ? 0
                                       : IsChecked(*this, kACadReadUnitMeterId) != 0 ? 1
                                                                                     : 2);
    }
    CPropertyPage::OnOK();
}

// ---- the write page ----

CZuCvACadPropWrite::CZuCvACadPropWrite() : CPropertyPage(kTrevaneDialogModule, kACadWritePageId) {}

int CZuCvACadPropWrite::OnInitDialog() {
    const int result = CPropertyPage::OnInitDialog();
    if (m_pConverter != nullptr) {
        Check(*this, kACadKeepCoordinateId, m_pConverter->IsKeepCoordinate());
        Check(*this, kACadExpandSheetScaleId, m_pConverter->IsExpandSheetScale());
        Check(*this, kACadKeepAppearanceId, m_pConverter->IsKeepAppearance());
        // One flag drives both unit buttons: nonzero checks metres, 0 checks millimetres.
        Check(*this, kACadWriteUnitMeterId, m_pConverter->GetWriteUnitMeter());
        Check(*this, kACadWriteUnitMillimetreId, m_pConverter->GetWriteUnitMeter() == 0 ? 1 : 0);
    }
    UpdateControls();
    // All three modes are followed, because the button that loses its check when another is chosen
    // sends no click of its own.
    FollowClicks(*this, {kACadKeepCoordinateId, kACadExpandSheetScaleId, kACadKeepAppearanceId});
    return result;
}

void CZuCvACadPropWrite::UpdateControls() {
    // The unit can be chosen in the first two modes; with the third one checked, its label and
    // buttons are greyed.
    const bool unit = IsChecked(*this, kACadKeepCoordinateId) != 0 || IsChecked(*this, kACadExpandSheetScaleId) != 0;
    for (int id : {kACadWriteUnitLabelId, kACadWriteUnitMeterId, kACadWriteUnitMillimetreId}) Enable(*this, id, unit);
}

void CZuCvACadPropWrite::OnOK() {
    if (m_pConverter != nullptr) {
        // The modes are stored as 0 and 1 for the first two buttons, and 2 if neither is checked.
        m_pConverter->SetWriteMode(IsChecked(*this, kACadKeepCoordinateId) != 0      ? 0
                                   : IsChecked(*this, kACadExpandSheetScaleId) != 0 ? 1
                                                                                    : 2);
        // The unit is stored in each mode, also while its buttons are disabled, so the choice is
        // kept for a later change of mode.
        m_pConverter->SetWriteUnitMeter(IsChecked(*this, kACadWriteUnitMeterId));
    }
    CPropertyPage::OnOK();
}
