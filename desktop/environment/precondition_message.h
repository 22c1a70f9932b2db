// The result dialog of the precondition report: a header block, a three-column grid of
// findings (number, what was found, what to do), a footer block and the buttons, with
// saving of the report as CP932 text and printing of the grid. The grid's content is a
// list of rows, each a list of columns, each a list of lines (TSLLList of TSLList).
#pragma once

#include <string>

#include "desktop/common/base/ext_list.h"
#include "desktop/common/controls/cell_size_control.h"
#include "desktop/common/controls/ext_grid3.h"
#include "platform/gdi/gdi.h"
#include "platform/qt/file_dialog.h"
#include "platform/vcl/print_dialog.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/vcl/stdctrls.h"

namespace ashwick {

// A growing list of string lists: asking for item i makes it and every missing one before.
class TSLList : public TExtList {
public:
    ~TSLList() override;
    vcl::TPersistent* CreateItem(int Index) override;
    vcl::TStringList& Lines(int Index) { return *static_cast<vcl::TStringList*>(GetItem(Index)); }
    // From another TSLList: its lines, index by index; otherwise the ordinary assignment.
    void Assign(vcl::TPersistent* Source) override;
};

class TSLLList : public TExtList {
public:
    ~TSLLList() override;
    vcl::TPersistent* CreateItem(int Index) override;
    TSLList& Row(int Index) { return *static_cast<TSLList*>(GetItem(Index)); }
    void Assign(vcl::TPersistent* Source) override;
};

// Text alignment of a cell.
enum TCellAlign { caLeft = 0, caRight = 1, caCentre = 2 };

// Draws the cell's rectangle with the DC's pen and brush and its lines centred
// vertically, aligned between margins of half a character "A".
void DrawCellLines(HDC DC, const RECT& Rect, const vcl::TStrings& Lines, int Align);

class TfrmPreconditionMessage;

// The owner-drawn grid of the findings.
class TCheckAllGrid : public TExtGrid3 {
public:
    TCheckAllGrid(QWidget* Parent, TfrmPreconditionMessage* Form);

protected:
    void DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) override;

private:
    TfrmPreconditionMessage* form_;
};

class TfrmPreconditionMessage : public vcl::TForm {
public:
    explicit TfrmPreconditionMessage(QWidget* Owner = nullptr);
    ~TfrmPreconditionMessage() override;

    vcl::TPanel *pnlC, *pnlCT, *pnlCCCB, *pnlCB;
    vcl::TImage* imgInfo;
    vcl::TLabel *lblCT, *lblCCCB;
    TCheckAllGrid* grdCheckAll;
    TCellSizeControl* cscCheckAll;
    vcl::TButton *bbtRetry, *bbtOK, *bbtCancel, *bbtSaveText, *bbtPrint;
    // The print dialog, and the save dialog's settings (".txt", "調査結果.txt", the text
    // filter; an existing file is replaced only when the user agrees).
    vcl::TPrintDialog PrtDlg;
    platform::qt::SaveFileRequest SaveDlg;
    static constexpr int kBorderWidth = 10;

    // The modal result: 1 OK, 2 skip or the close box, 4 retry.
    int ShowReport(void* Parent, bool RetryMode, const std::string& ClosingNotice, const vcl::TStrings& Footer,
                   TSLLList& Rows, const vcl::TStrings& Header);

    TSLLList& RowModel() { return *rows_; }
    const std::string& ClosingNotice() const { return notice_; }
    // The report as the save button writes it.
    void ReportLines(vcl::TStrings& Out);
    // Writes the report to the file (CP932, CR LF).
    void SaveReport(const std::string& FileName);
    // Prints the grid on the printer's current document settings (one page).
    void PrintGrid();

    void bbtSaveTextClick();
    void bbtPrintClick();
    void FormShow();
    // When the dialog closed with skip or its close box: the closing notice, if any.
    void FormClose(int Result);
    void grdCheckAllDrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect);

    // For tests: the work-area height used in place of the screen's, 0 for the screen's.
    static void SetWorkHeight(int Height);

private:
    void Layout();
    TSLLList* rows_;
    std::string notice_;
    int headerHeight_ = 42, footerHeight_ = 70;
};

}  // namespace ashwick
