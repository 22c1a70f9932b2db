/*
 * Keeps at most one guide window, tracked by the pointer that OpenGuide() returns. ShowKshGuide
 * removes any earlier guide, hands the form its button and the standard's marks, and only then
 * calls ShowGuide, which turns the marks into grid text and sets the sizes from it. The guide ends
 * through FormClose when the form is closed, or through CloseKshGuide, which deletes it directly.
 * Both routes, and the destructor, clear the pointer and enable the button again.
 */
#include "desktop/photocheck/work_type_guide_form.h"

#include <QEvent>
#include <QFontMetrics>

#include "desktop/common/controls/form_control.h"
#include "desktop/photocheck/checker_tools.h"
#include "platform/qt/qt_text.h"

namespace {

// Returned by reference so that callers can set it. Being a QPointer, it also turns null when the
// form is destroyed by some other route.
QPointer<TfrmChkKshEpn>& OpenGuide() {
    static QPointer<TfrmChkKshEpn> guide;
    return guide;
}

// Colours are the class library's BGR values.
const QColor kHeaderColor(0xFF, 0xFF, 0xD0);  // $D0FFFF
const QColor kNeededColor(0xFF, 0xBB, 0xBB);  // $BBBBFF

vcl::TLabel* GuideLabel(QWidget* Parent, const char* Caption, int Left, int Top) {
    auto* label = new vcl::TLabel(Parent);
    label->SetCaption(Caption);
    label->move(Left, Top);
    return label;
}

}  // namespace

std::vector<std::array<std::string, 4>> KshGuideRows(const TEntTypeKss& Guide) {
    std::vector<std::array<std::string, 4>> rows;
    rows.push_back({"写真区分", "工種", "種別", "細別"});
    // Grid row r shows category r - 1: two categories give three rows, and an empty guide gives
    // the header alone.
    for (int i = 0; i < Guide.Count(); ++i)
        rows.push_back({Guide.Items(i)->Name, Guide.Symbol(i, 1), Guide.Symbol(i, 2), Guide.Symbol(i, 3)});
    return rows;
}

TfrmChkKshEpn::TfrmChkKshEpn(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmChkKshEpn");
    SetCaption("「工種」「種別」「細別」の記入目安の説明");
    // A dialog, so that it can belong to the edit form (fixed in size, with a close box).
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetBorderIcons(vcl::biSystemMenu);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    QFont font(platform::qt::ToQString("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);
    SetClientSize(420, 360);

    lblExplain = GuideLabel(this, "", 12, 12);
    // The red line breaks within the form when its font needs more than the form's width.
    lblCheck = GuideLabel(this, "", 12, 32);
    lblCheck->setStyleSheet("color: red");
    lblCheck->resize(420 - 2 * 12, lblCheck->height());
    lblCheck->SetWordWrap(true);
    lblFrq1 = GuideLabel(this, "", 12, 52);
    lblFrq2 = GuideLabel(this, "", 12, 72);
    grdKsh = new TExtGrid3(this);
    grdKsh->SetColCount(4);
    grdKsh->FixedCols = 0;
    grdKsh->FixedRows = 1;
    grdKsh->SetScrollBars(vcl::TScrollStyle::ssNone);
    // The header row has the background of column 0.
    grdKsh->FixedColor = kHeaderColor;
    // Clicks on the table leave the focus where it is, on the close button that ShowKshGuide makes
    // active.
    grdKsh->setFocusPolicy(Qt::NoFocus);
    // Column widths count character cells, so they follow the font: a cell of 6 pixels gives 120,
    // 48, 48 and 48.
    const int w = CharCellWidth(font);
    const int widths[] = {20, 8, 8, 8};
    for (int c = 0; c < 4; ++c) grdKsh->SetColWidth(c, widths[c] * w);
    grdKsh->SetDefaultRowHeight(18);
    grdKsh->move(12, 60);
    // Only the left positions of the legend lines last; ShowGuide works out their tops.
    lblLegend1 = GuideLabel(this, "※ ○：記入", 24, 0);
    lblLegend2 = GuideLabel(this, "△：記入可能な場合は記入", 36, 0);
    lblLegend3 = GuideLabel(this, "×：記入は不要とし、空欄とする", 36, 0);
    btnClose = new vcl::TButton(this);
    btnClose->SetCaption("閉じる");
    btnClose->SetDefault(true);
    btnClose->Cancel = true;
    btnClose->resize(75, 25);

    FMC = new TFormControl(this);
    FMC->Loaded();

    grdKsh->OnSetCellAtr = [this](QWidget*, int c, int r, TCellAtr& a) { grdKshSetCellAtr(c, r, a); };
    btnClose->OnClick = [this](QWidget*) { Close(); };
    OnClose = [this](vcl::TForm*, vcl::TCloseAction& a) { FormClose(a); };
    DoCreate();
}

// Also covers a form destroyed without FormClose. The comparison with this keeps it from clearing
// a pointer that already names another guide.
TfrmChkKshEpn::~TfrmChkKshEpn() {
    if (OpenButton) OpenButton->setEnabled(true);
    if (OpenGuide() == this) OpenGuide() = nullptr;
    delete FMC;
}

// Reads Guide, which must be filled before. It lays out the parts but does not show the window
// itself.
void TfrmChkKshEpn::ShowGuide() {
    SetCaption("「工種」等の記入目安の説明");
    lblExplain->SetCaption("写真区分による「工種」「種別」「細別」の記入目安は以下の通りとなっております。");
    lblCheck->SetCaption("このチェックボックスをチェックすると、以下の「○」になっている項目の記入チェックを行います。");
    lblFrq1->hide();
    lblFrq2->hide();

    const auto rows = KshGuideRows(Guide);
    grdKsh->SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c) grdKsh->SetCells(c, static_cast<int>(r), rows[r][static_cast<size_t>(c)]);
    int gridWidth = 0;
    for (int c = 0; c < 4; ++c) gridWidth += grdKsh->ColWidths(c) + 1;
    const int rowCount = grdKsh->RowCount();
    // Each column and row gets one pixel more for its line. The grid has no scroll bars, so it
    // must hold every row: three rows of 18 need 57 pixels.
    grdKsh->resize(gridWidth + 2, rowCount * grdKsh->DefaultRowHeight() + rowCount);

    int h = lblExplain->height() + 5;
    if (!lblCheck->Caption().empty()) {
        lblCheck->move(lblCheck->x(), h + 5);
        lblCheck->show();
        h += lblCheck->height() + 5;
    } else {
        lblCheck->hide();
    }
    grdKsh->move(grdKsh->x(), h + 5);
    // From here h stays 5 short of the bottom of the last part placed, so h + 10 leaves a gap of 5
    // under the grid and h + 5 sets each legend line directly below the previous one.
    h += grdKsh->height();
    lblLegend1->move(lblLegend1->x(), h + 10);
    h += lblLegend1->height() + 5;
    lblLegend2->move(lblLegend2->x(), h + 5);
    h += lblLegend2->height();
    lblLegend3->move(lblLegend3->x(), h + 5);
    // Leaves 45 pixels below the last legend line: a gap of 10, the button's 25 and a margin of
    // 10. The height must be set before the button is placed, since its position is taken from
    // ClientHeight().
    SetClientHeight(h + lblLegend3->height() + 50);
    btnClose->move(ClientWidth() - btnClose->width() - 12, ClientHeight() - btnClose->height() - 10);
}

void TfrmChkKshEpn::grdKshSetCellAtr(int ACol, int ARow, TCellAtr& Atr) {
    Atr.CanSelect = false;
    if (ARow == 0 || ACol == 0) {
        Atr.CellColor = kHeaderColor;
        Atr.Align[0] = 2;
        return;
    }
    Atr.Align[0] = 2;
    // Only an exact ○ is highlighted; △, × and any other text stay on white.
    if (grdKsh->Cells(ACol, ARow) == "○") {
        Atr.CellColor = kNeededColor;
        Atr.Fonts[0].setBold(true);
    } else {
        Atr.CellColor = Qt::white;
    }
}

void TfrmChkKshEpn::FormClose(vcl::TCloseAction& Action) {
    Action = vcl::TCloseAction::caFree;
    // Cleared here, so KshGuideForm() gives null without waiting for the form to be freed.
    if (OpenGuide() == this) OpenGuide() = nullptr;
    if (!OpenButton) return;
    OpenButton->setEnabled(true);
    // The edit form, which the user goes back to, takes the keys again.
    OpenButton->window()->activateWindow();
}

void ShowKshGuide(const TEntType& Standard, QWidget* Button) {
    // Must come before the button is disabled: it enables the old guide's button, which may be
    // this same one.
    CloseKshGuide();
    auto* form = new TfrmChkKshEpn;
    OpenGuide() = form;
    form->OpenButton = Button;
    if (Button) Button->setEnabled(false);
    form->Guide.AssignFrom(Standard.Kss);
    form->ShowGuide();
    // The edit form runs modally: the guide belongs to its window, and so takes the mouse
    // and the keys while every other window stays blocked behind the edit form.
    if (Button) form->SetOwnerWindow(Button->window());
    form->SetActiveControl(form->btnClose);
    form->BringToFront();
}

TfrmChkKshEpn* KshGuideForm() {
    return OpenGuide();
}

void CloseKshGuide() {
    TfrmChkKshEpn* form = OpenGuide();
    if (!form) return;
    // Cleared before the delete, so the destructor finds nothing left to clear. FormClose does not
    // run on this route, so the edit form is not activated.
    OpenGuide() = nullptr;
    if (form->OpenButton) form->OpenButton->setEnabled(true);
    delete form;
}
