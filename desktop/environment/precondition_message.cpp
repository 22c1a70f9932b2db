/*
 * Shows the findings in a modal dialog and lets the user save or print them. ShowReport copies the
 * caller's rows into the form's own model, derives the window height from the header, the footer
 * and the rows that fit on the screen, then places the controls and runs the modal loop. Painting,
 * the text report and the printout all read that copy, whose row 0 holds the column headings.
 * Screen and paper share one cell routine, differing in scale and fill.
 */
#include "desktop/environment/precondition_message.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "desktop/environment/env_menu.h"
#include "desktop/photocheck/checker_tools.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/painter_device.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_box.h"
#include "platform/vcl/print_dialog.h"
#include "platform/vcl/printers.h"
#include "platform/win/system/sys_colors.h"

namespace ashwick {
namespace {

int& WorkHeightOverride() {
    static int height = 0;
    return height;
}

// The checker's font as the GDI layer takes it, at a pixel height.
LOGFONTA GothicLogFont(int pixelHeight) {
    // The zeroed structure supplies the terminator after the face name, as strncpy may add none. A
    // negative lfHeight asks GDI for the character height, without the internal leading.
    LOGFONTA lf{};
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    const char* face = "ＭＳ ゴシック";
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

SIZE TextSize(HDC dc, const char* text) {
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
}

// Draws a cell with the checker's font, a black pen and the given brush on the DC.
void DrawCellOn(HDC dc, const RECT& rect, const vcl::TStrings& lines, int align, int fontHeight, bool clearBrush) {
    const LOGFONTA lf = GothicLogFont(fontHeight);
    HFONT font = CreateFontIndirectA(&lf);
    // The replaced objects are selected back at the end, because a font or brush must not be
    // deleted while a DC still has it selected. Stock objects are not deleted at all.
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HBRUSH face = clearBrush ? nullptr : CreateSolidBrush(platform::win::GetSysColor(platform::win::COLOR_BTNFACE));
    HGDIOBJ oldBrush = SelectObject(dc, clearBrush ? GetStockObject(NULL_BRUSH) : face);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    DrawCellLines(dc, rect, lines, align);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    if (face) DeleteObject(face);
    DeleteObject(font);
}

}  // namespace

// ---- The list models ----

TSLList::~TSLList() { Clear(); }

vcl::TPersistent* TSLList::CreateItem(int) { return new vcl::TStringList; }

// Lines(i) creates the missing item, so the cleared list grows to the source's count and each item
// gets its own copy of the lines.
void TSLList::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TSLList*>(Source);
    if (!other) {
        TExtList::Assign(Source);
        return;
    }
    Clear();
    for (int i = 0; i < other->GetCount(); ++i) Lines(i).Assign(&other->Lines(i));
}

TSLLList::~TSLLList() { Clear(); }

vcl::TPersistent* TSLLList::CreateItem(int) { return new TSLList; }

void TSLLList::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TSLLList*>(Source);
    if (!other) {
        TExtList::Assign(Source);
        return;
    }
    Clear();
    for (int i = 0; i < other->GetCount(); ++i) Row(i).Assign(&other->Row(i));
}

// ---- Drawing a cell ----

void DrawCellLines(HDC DC, const RECT& Rect, const vcl::TStrings& Lines, int Align) {
    Rectangle(DC, Rect.left, Rect.top, Rect.right, Rect.bottom);
    const SIZE a = TextSize(DC, "A");
    const int margin = a.cx / 2;
    const int gap = a.cy / 4;
    const int n = Lines.Count();
    // The space left after n lines and n + 1 gaps is split above and below. In a cell 45 high with
    // a character height of 16, the gap is 4: one line leaves 45 - 16 - 8 = 21 and starts at 4 +
    // 10 = 14, two lines leave 1 and start at 4.
    const int free = (Rect.bottom - Rect.top) - n * a.cy - (n + 1) * gap;
    int top = Rect.top + gap + free / 2;
    for (int i = 0; i < n; ++i) {
        const std::string line = Lines[i];
        const int width = TextSize(DC, line.c_str()).cx;
        // Left is the default that the two tests replace. In a cell from 0 to 245 with a margin of
        // 4, a text 64 wide starts at 4, right-aligned at 177, centred at 4 + 173 / 2 = 90.
        int left = Rect.left + margin;
        if (Align == caRight) left = Rect.right - margin - width;
        if (Align == caCentre) left = Rect.left + margin + ((Rect.right - margin) - (Rect.left + margin) - width) / 2;
        TextOutA(DC, left, top, line.c_str(), static_cast<int>(line.size()));
        top += a.cy + gap;
    }
}

// ---- The grid ----

TCheckAllGrid::TCheckAllGrid(QWidget* Parent, TfrmPreconditionMessage* Form) : TExtGrid3(Parent), form_(Form) {}

void TCheckAllGrid::DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) {
    form_->grdCheckAllDrawCell(Painter, Col, Row, Rect);
}

// ---- The dialog ----

void TfrmPreconditionMessage::SetWorkHeight(int Height) { WorkHeightOverride() = Height; }

TfrmPreconditionMessage::TfrmPreconditionMessage(QWidget* Owner) : TForm(Owner), rows_(new TSLLList) {
    SetName("frmPreconditionMessage");
    SetCaption("環境確認");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    Position = vcl::TPosition::poScreenCenter;
    setFont(GothicFont());
    setMinimumHeight(250);
    SetClientSize(764, 372);
    pnlC = new vcl::TPanel(this);
    pnlC->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlCT = new vcl::TPanel(pnlC);
    pnlCT->SetBevelOuter(vcl::TBevelCut::bvNone);
    imgInfo = new vcl::TImage(pnlCT);
    QPixmap icon;
    AssignSystemIcon(2, &icon);
    imgInfo->SetPicture(icon);
    lblCT = new vcl::TLabel(pnlCT);
    lblCT->setObjectName("lblCT");
    grdCheckAll = new TCheckAllGrid(pnlC, this);
    grdCheckAll->setObjectName("grdCheckAll");
    grdCheckAll->setFont(GothicFont());
    grdCheckAll->SetColCount(3);
    grdCheckAll->FixedCols = 0;
    grdCheckAll->FixedRows = 0;
    grdCheckAll->SetDefaultRowHeight(44);
    grdCheckAll->GridLineWidth = 0;
    grdCheckAll->SetScrollBars(vcl::TScrollStyle::ssVertical);
    cscCheckAll = new TCellSizeControl(this);
    cscCheckAll->SetStringGrid(grdCheckAll);
    for (const char* width : {"-15", "-245", "-467"}) cscCheckAll->EachColChars().Add(width);
    for (const char* title : {"", "調査結果", "対応方法"}) cscCheckAll->FixedColStrings().Add(title);
    cscCheckAll->Loaded();
    // Rows of 44 pixels; the grid only shows, nothing is edited.
    grdCheckAll->SetDefaultRowHeight(44);
    grdCheckAll->SetOptions(vcl::goThumbTracking);
    pnlCCCB = new vcl::TPanel(pnlC);
    pnlCCCB->SetBevelOuter(vcl::TBevelCut::bvNone);
    lblCCCB = new vcl::TLabel(pnlCCCB);
    lblCCCB->setObjectName("lblCCCB");
    pnlCB = new vcl::TPanel(pnlC);
    pnlCB->SetBevelOuter(vcl::TBevelCut::bvNone);
    // Retry, OK and skip carry a modal result that ends ShowModal. Save and print have mrNone, so
    // the dialog stays open and the user can do both.
    auto button = [&](const char* name, const char* caption, int result) {
        auto* b = new vcl::TButton(pnlCB);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->ModalResult = result;
        b->resize(75, 25);
        return b;
    };
    bbtRetry = button("bbtRetry", "再試行", vcl::mrRetry);
    bbtOK = button("bbtOK", "OK", vcl::mrOk);
    bbtCancel = button("bbtCancel", "スキップ", vcl::mrCancel);
    bbtSaveText = button("bbtSaveText", "保 存", vcl::mrNone);
    bbtPrint = button("bbtPrint", "印 刷", vcl::mrNone);
    bbtSaveText->OnClick = [this](QWidget*) { bbtSaveTextClick(); };
    bbtPrint->OnClick = [this](QWidget*) { bbtPrintClick(); };
    SaveDlg.fileName = "調査結果.txt";
    SaveDlg.filter = "テキストファイル(*.txt)|*.txt";
    SaveDlg.defaultExtension = ".txt";
    OnShow = [this](vcl::TForm*) { FormShow(); };
    DoCreate();
}

TfrmPreconditionMessage::~TfrmPreconditionMessage() { delete rows_; }

// ShowReport calls this itself after ShowModal has returned. BuildReport leaves the notice empty
// outside retry mode, so closing such a dialog by its close box shows nothing more.
void TfrmPreconditionMessage::FormClose(int Result) {
    // Skip and the close box end the installation: the notice says so.
    if (Result == vcl::mrCancel && !notice_.empty())
        platform::ui::ShowMessageBox(notice_, "", platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}

void TfrmPreconditionMessage::FormShow() {
    raise();
    activateWindow();
}

// The button band of 42 sits at the bottom with the footer right above it, and the grid takes what
// is left. At a client height of 372 with the initial 42 and 70, the grid gets 372 - 20 - 42 - 70
// - 42 = 198. std::max prevents a negative height.
void TfrmPreconditionMessage::Layout() {
    const int w = ClientWidth(), h = ClientHeight(), b = kBorderWidth;
    pnlC->setGeometry(0, 0, w, h);
    const int inner = w - 2 * b;
    pnlCT->setGeometry(b, b, inner, headerHeight_);
    imgInfo->setGeometry(0, 0, 32, 42);
    lblCT->setGeometry(32, 0, inner - 32, headerHeight_);
    pnlCB->setGeometry(b, h - b - 42, inner, 42);
    pnlCCCB->setGeometry(b, h - b - 42 - footerHeight_, inner, footerHeight_);
    lblCCCB->setGeometry(0, 0, inner, footerHeight_);
    grdCheckAll->setGeometry(b, b + headerHeight_, inner, std::max(0, h - 2 * b - headerHeight_ - footerHeight_ - 42));
}

int TfrmPreconditionMessage::ShowReport(void*, bool RetryMode, const std::string& ClosingNotice,
                                        const vcl::TStrings& Footer, TSLLList& Rows, const vcl::TStrings& Header) {
    std::string header, footer;
    // A line break precedes every line, so each caption opens with an empty line; hence the
    // Count() + 1 in the heights below.
    for (int i = 0; i < Header.Count(); ++i) header += "\r\n" + Header[i];
    for (int i = 0; i < Footer.Count(); ++i) footer += "\r\n" + Footer[i];
    lblCT->SetCaption(header);
    lblCCCB->SetCaption(footer);
    rows_->Assign(&Rows);
    // The height of a line as the labels draw it: the font's height on the system the
    // layout was made for, a pixel more for the fonts that stand in for it here.
    const int fontHeight = QFontMetrics(GothicFont()).height();
    if (rows_->GetCount() > 0) {
        int workHeight = WorkHeightOverride();
        if (workHeight <= 0) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            workHeight = screen ? screen->availableGeometry().height() : 500;
        }
        // Title bar and borders: the work height limits the whole window, while height below
        // measures only the client area.
        const int frame = Height() - ClientHeight();
        grdCheckAll->SetRowCount(rows_->GetCount());
        for (int r = 0; r < rows_->GetCount(); ++r) grdCheckAll->SetRowHeight(r, grdCheckAll->DefaultRowHeight());
        headerHeight_ = fontHeight * (Header.Count() + 1);
        footerHeight_ = fontHeight * (Footer.Count() + 1);
        const int step = grdCheckAll->DefaultRowHeight() + grdCheckAll->GridLineWidth;
        int height = headerHeight_ + footerHeight_ + 42 + 2 * kBorderWidth + 1;
        // The first row counts even if it does not fit, further ones only within the work height.
        // With a header of 128 and a footer of 48 the start is 239, and one row of 44 makes 283. A
        // frame of 30 and a work height of 400 allow a second row (357 in all) but not a third
        // (401); the grid scrolls to the rest.
        height += step;
        for (int counted = 1; counted < rows_->GetCount() && height + step + frame <= workHeight; ++counted)
            height += step;
        // True only when a single row is already too much. The header gives up the excess, so the
        // row, footer and buttons keep their size: at a work height of 300, 283 + 30 is 13 over
        // and a header of 128 becomes 115.
        if (height + frame > workHeight) {
            headerHeight_ -= height + frame - workHeight;
            height = workHeight - frame;
        }
        SetClientHeight(height);
        const int panel = ClientWidth() - 2 * kBorderWidth;
        bbtRetry->move((panel - 75) / 2, (42 - 25) / 2);
        bbtPrint->move(panel - 75, (42 - 25) / 2);
        bbtSaveText->move(bbtPrint->x() - 8 - 75, bbtPrint->y());
        bbtCancel->move(bbtSaveText->x() - 8 - 75, bbtPrint->y());
        for (int r = 0; r < rows_->GetCount(); ++r)
            for (int c = 0; c < 3; ++c) grdCheckAll->SetCells(c, r, rows_->Row(r).Lines(c).GetText());
        CentreOnScreen(*this);
    }
    Layout();
    const int panel = ClientWidth() - 2 * kBorderWidth;
    // OK and retry share the middle place; RetryMode decides which of them is visible.
    bbtOK->move((panel - 75) / 2, (42 - 25) / 2);
    bbtRetry->move(bbtOK->pos());
    bbtOK->setVisible(!RetryMode);
    bbtRetry->setVisible(RetryMode);
    bbtCancel->setVisible(RetryMode);
    bbtSaveText->setVisible(true);
    bbtPrint->setVisible(true);
    notice_ = ClosingNotice;
    const int result = ShowModal();
    FormClose(result);
    return result;
}

void TfrmPreconditionMessage::grdCheckAllDrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) {
    // Row() creates missing items, so without this test painting beyond the model would add empty
    // rows to it.
    if (Row >= rows_->GetCount()) return;
    QRect cell = Rect;
    // GDI's Rectangle leaves out its right and bottom edges. One more pixel puts this cell's
    // border onto the first pixels of its neighbour, so the two share a single line; the last
    // column and row have no neighbour there.
    if (Col < grdCheckAll->ColCount() - 1) cell.setWidth(cell.width() + 1);
    if (Row < grdCheckAll->RowCount() - 1) cell.setHeight(cell.height() + 1);
    QPaintDevice* device = Painter.device();
    HDC dc = platform::qt::CreatePainterDC(&Painter, device ? device->width() : cell.right() + 1,
                                           device ? device->height() : cell.bottom() + 1, 96, DT_RASDISPLAY, OBJ_DC);
    if (!dc) return;
    const RECT rect{cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height()};
    DrawCellOn(dc, rect, rows_->Row(Row).Lines(Col), Row == 0 || Col == 0 ? caCentre : caLeft,
               std::abs(grdCheckAll->font().pixelSize()), false);
    DeleteDC(dc);
}

// Starts at row 1, past the headings. The number and the first finding share a line, such as
// 09「Excel」が起動している; further lines are indented by a full-width space. Index 0 is read only where a
// line exists.
void TfrmPreconditionMessage::ReportLines(vcl::TStrings& Out) {
    Out.Clear();
    Out.Add("環境調査結果");
    Out.Add("");
    for (int r = 1; r < rows_->GetCount(); ++r) {
        TSLList& row = rows_->Row(r);
        vcl::TStringList& number = row.Lines(0);
        vcl::TStringList& found = row.Lines(1);
        vcl::TStringList& todo = row.Lines(2);
        Out.Add((number.Count() ? number[0] : std::string()) + (found.Count() ? found[0] : std::string()));
        for (int i = 1; i < found.Count(); ++i) Out.Add("　" + found[i]);
        Out.Add("【対応方法】");
        for (int i = 0; i < todo.Count(); ++i) Out.Add("　" + todo[i]);
        Out.Add("");
    }
}

void TfrmPreconditionMessage::SaveReport(const std::string& FileName) {
    vcl::TStringList lines;
    ReportLines(lines);
    lines.SaveToFile(FileName);
}

void TfrmPreconditionMessage::bbtSaveTextClick() {
    const std::string file = platform::qt::GetSaveFileName(SaveDlg);
    if (!file.empty()) SaveReport(file);
}

void TfrmPreconditionMessage::PrintGrid() {
    vcl::TPrinter& printer = vcl::Printer();
    printer.Title = "環境調査結果";
    printer.BeginDoc();
    HDC dc = printer.Handle();
    const QFontMetrics metrics(grdCheckAll->font());
    const int charWidth = metrics.horizontalAdvance(QLatin1Char('A')), charHeight = metrics.height();
    // The smaller ratio makes the grid fit the page both ways, with a margin of one character on
    // each side. A client width of 744 and a character width of 8 need 760, so a page 4560 wide
    // gives 6.0 if the height allows it, and a 16 pixel font prints at 96.
    const double scale =
        std::min(static_cast<double>(printer.PageHeight()) / (grdCheckAll->ClientHeight() + 2 * charHeight),
                 static_cast<double>(printer.PageWidth()) / (grdCheckAll->ClientWidth() + 2 * charWidth));
    const int fontHeight = static_cast<int>(std::abs(grdCheckAll->font().pixelSize()) * scale);
    const LOGFONTA lf = GothicLogFont(fontHeight);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    const SIZE a = TextSize(dc, "A");
    SelectObject(dc, old);
    DeleteObject(font);
    for (int r = 0; r < rows_->GetCount() && r < grdCheckAll->RowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            // A cell for which the grid gives an empty rectangle is left out of the print.
            const QRect cell = grdCheckAll->CellRect(c, r);
            if (cell.isEmpty()) continue;
            // Both edges are scaled from grid coordinates, so the right edge of one cell and the
            // left edge of the next are cut to the same number and no gap opens between them.
            const RECT rect{static_cast<LONG>(cell.left() * scale) + a.cx, static_cast<LONG>(cell.top() * scale) + a.cy,
                            static_cast<LONG>((cell.left() + cell.width()) * scale) + a.cx,
                            static_cast<LONG>((cell.top() + cell.height()) * scale) + a.cy};
            DrawCellOn(dc, rect, rows_->Row(r).Lines(c), r == 0 || c == 0 ? caCentre : caLeft, fontHeight, true);
        }
    }
    printer.EndDoc();
}

void TfrmPreconditionMessage::bbtPrintClick() {
    if (!PrtDlg.Execute()) return;
    // A printer that refuses the job says why; the dialog stays.
    try {
        PrintGrid();
    } catch (const vcl::EPrinter& error) {
        platform::ui::ShowMessageBox(error.Message, "", platform::ui::MB_OK | platform::ui::MB_ICONERROR);
    }
}

}  // namespace ashwick
