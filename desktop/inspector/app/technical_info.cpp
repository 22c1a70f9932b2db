/*
 * Reads the technical information index of a deliverable and shows it in a modal two-column grid.
 * The file is chosen by name, its tags are read in order into parallel lists, and the form copies
 * these lists because it lays the rows out again on every resize. Layout derives a line count for
 * each row from the value's byte length, and the grid's cell callback reads these counts while
 * drawing.
 */
#include "desktop/inspector/app/technical_info.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/common/controls/cell_size_control.h"
#include "desktop/common/controls/ext_grid3.h"
#include "desktop/common/controls/form_control.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/tag_reader.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/message_dlg.h"
#include "platform/qt/qt_text.h"

namespace vcl = platform::vcl;

// The name is appended directly, so Folder must end with a path separator.
std::string TechnicalInfoFile(const std::string& Folder) {
    for (const char* name : {"MIZU_K.xml", "MIZU_G.xml"})
        if (FileExistsEx(Folder + name)) return Folder + name;
    return {};
}

// Items is emptied first, so nothing of an earlier read remains even when false is returned for an
// empty name.
bool ReadTechnicalInfo(const std::string& FileName, TMizuItems& Items) {
    Items = {};
    if (FileName.empty()) return false;
    TTagReader reader;
    reader.LoadFromFile(FileName);
    // The name is taken by value, so the item has its own copy whatever ReadValue does to the
    // reader's current tag. All three lists grow together and share one index.
    auto add = [&](std::string Name) {
        const std::string value = reader.ReadValue(Name);
        Items.Names.push_back(std::move(Name));
        Items.Values.push_back(value);
        Items.Lengths.push_back(static_cast<int>(value.size()));
    };
    reader.NextTag();
    while (!reader.IsTagOrEnd("基礎情報")) reader.NextTag();
    reader.NextTag();
    while (!reader.IsTagOrEnd("/基礎情報")) {
        add(reader.Tag);
        ++Items.BasicCount;
        reader.NextTag();
    }
    while (!reader.IsTagOrEnd("インデックス情報")) reader.NextTag();
    reader.NextTag();
    // There is no test for the section's closing tag here; reading goes on until the tag is empty
    // or mismatched, which is why the closing tag itself becomes an item.
    while (!reader.Tag.empty() && !reader.Mismatch) {
        add(reader.Tag);
        reader.NextTag();
    }
    return true;
}

int TechnicalInfoLines(const std::string& Name, int Length, int CharsPerLine) {
    if (Name.empty() || CharsPerLine <= 0) return 1;
    // This rounds up: with 40 characters a line, 80 bytes give 79 / 40 + 1 = 2 lines and 81 bytes
    // give 3.
    return (Length - 1) / CharsPerLine + 1;
}

TfrmMizuG::TfrmMizuG(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmMizuG");
    SetCaption("技術情報");
    SetBorderIcons(vcl::biSystemMenu | vcl::biMaximize);
    formControl_ = new TFormControl(this);
    formControl_->SetMinClientWidth(658);
    formControl_->SetMinClientHeight(409);
    formControl_->SetMaxClientWidth(0);
    formControl_->SetMaxClientHeight(0);
    InstallHelpKey(this, 10);
    auto* layout = new QVBoxLayout(this);
    Grid = new TExtGrid3(this);
    Grid->setObjectName("grdMizu");
    Grid->SetColCount(2);
    Grid->SetRowCount(2);
    Grid->FixedCols = 0;
    Grid->FixedRows = 1;
    Grid->SetDefaultRowHeight(16);
    Grid->setFont(QFont(platform::qt::ToQString("ＭＳ ゴシック")));
    Grid->SetColWidth(0, QFontMetrics(Grid->font()).horizontalAdvance(QString(24, '0')));
    Grid->SetCellText(0, 0, "項　　目　　名");
    Grid->SetCellText(1, 0, "情　　　　　報");
    cellSize_ = new TCellSizeControl(this);
    layout->addWidget(Grid, 1);
    auto* close = new vcl::TButton(this);
    close->SetCaption("閉じる");
    close->ModalResult = vcl::mrCancel;
    close->Cancel = true;
    layout->addWidget(close, 0, Qt::AlignHCenter);
    Grid->OnSetCellAtr = [this](QWidget*, int Col, int Row, TCellAtr& Atr) {
        if (Row == 0) {
            Atr.Align[0] = 2;
            return;
        }
        // Grid row 1 belongs to entry 0. Before the first layout LineCounts is empty, so a row
        // then counts as one line.
        const int lines = Row - 1 < static_cast<int>(LineCounts.size()) ? LineCounts[Row - 1] : 1;
        if (Col == 0) {
            Atr.Align[0] = 2;
            // The name stands in the middle of the lines its value takes.
            Atr.LinePos[0] = (lines - 1) / 2.0;
        } else {
            Atr.LineCount = std::min(lines, kMaxCellLines);
        }
    };
    formControl_->Loaded();
    DoCreate();
}

// The form control is deleted here, before the base class takes the form down.
TfrmMizuG::~TfrmMizuG() {
    delete formControl_;
}

void TfrmMizuG::ShowItems(const TMizuItems& Items) {
    items_ = Items;
    Grid->ResetScrollBar(Qt::Vertical);
    Grid->UpdateScrollBar(Qt::Vertical);
    const int count = static_cast<int>(items_.Names.size());
    // The row count takes the title row in, so the last item read stays out of view.
    if (count >= 2) Grid->SetRowCount(count);
    // With 5 items the grid has 5 rows, and rows 1 to 4 take items 0 to 3. With a single item the
    // row count is left alone and row 1 takes it.
    for (int i = 0; i < count && i + 1 < Grid->RowCount(); ++i) {
        Grid->SetCellText(0, i + 1, items_.Names[i]);
        Grid->SetCellText(1, i + 1, items_.Values[i]);
    }
    LayoutGrid();
}

void TfrmMizuG::LayoutGrid() {
    // The scroll bar's width is deducted whether or not the bar is visible, so its appearing does
    // not change the line breaks.
    const int width = Grid->width() - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) - Grid->ColWidths(0) - 1 - 5;
    Grid->SetColWidth(1, std::max(1, width));
    const QFontMetrics metrics(Grid->font());
    // Counts how many "0" fit, at most 255. With 8 pixels each and a width of 403, 49 take 392 and
    // fit, while 50 take 400, which is not below 400. In a very narrow window this stays 0 and
    // each row gets one line.
    int fit = 0;
    while (fit < 255 && metrics.horizontalAdvance(QString(fit + 1, '0')) < width - 3) ++fit;
    CharsPerLine = fit;
    LineCounts.clear();
    const int textHeight = metrics.height();
    for (int row = 1; row < Grid->RowCount(); ++row) {
        const int i = row - 1;
        const int lines = i < static_cast<int>(items_.Names.size())
                              ? TechnicalInfoLines(items_.Names[i], items_.Lengths[i], fit)
                              : 1;
        LineCounts.push_back(lines);
        // With a text height of 16, one line gives a row of 20 pixels and three lines give 55,
        // including the 2 added below.
        const int height = lines == 1 ? textHeight + 2 : textHeight * lines + 5;
        Grid->SetRowHeight(row, height + 2);
    }
    Grid->update();
}

void TfrmMizuG::resizeEvent(QResizeEvent* Event) {
    vcl::TForm::resizeEvent(Event);
    // Resize events can arrive before ShowItems has supplied items, when there is nothing to lay
    // out.
    if (!items_.Names.empty()) LayoutGrid();
}

void ShowTechnicalInformation(const std::string& Folder) {
    TMizuItems items;
    if (!ReadTechnicalInfo(TechnicalInfoFile(Folder), items)) {
        ShowMessageDlg("技術情報インデックスが見つかりません。", platform::ui::MessageType::Information,
                       platform::ui::kOk, 0);
        return;
    }
    TfrmMizuG form;
    form.ShowItems(items);
    form.ShowModal();
}
