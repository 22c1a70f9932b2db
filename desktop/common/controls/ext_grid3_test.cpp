#include "desktop/common/controls/ext_grid3.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include "desktop/common/controls/form_control.h"
#include "platform/vcl/golden_testing.h"
#include "platform/win/registry/registry.h"

namespace {

void Key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(to, &release);
}

void Type(QWidget* to, const QString& text) {
    for (QChar c : text) Key(to, c.unicode() >= 'a' && c.unicode() <= 'z' ? Qt::Key_A + (c.unicode() - 'a') : c.unicode(), Qt::NoModifier, c);
}

void Click(QWidget* viewport, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
}

// A shown form with a 3 x 3 grid (one fixed row and column): (1,1) has two lines,
// (2,1) one line that cannot be edited, (2,2) a window control on its line.
struct GridForm : ::testing::Test {
    GridForm() {
        form.resize(400, 300);
        grid = new TExtGrid3(&form);
        grid->setGeometry(0, 0, 380, 280);
        grid->SetColCount(3);
        grid->SetRowCount(3);
        grid->OnSetCellAtr = [this](QWidget*, int c, int r, TCellAtr& a) {
            if (c == 1 && r == 1) a.LineCount = 2;
            if (c == 2 && r == 1) a.EditKind[0] = 2;
            if (c == 2 && r == 2) a.EditKind[0] = 1;
            if (extra) extra(c, r, a);
        };
        grid->OnCRLIn = [this](QWidget*, int c, int r, int l) { log += "in " + Pos(c, r, l) + ";"; };
        grid->OnCRLOut = [this](QWidget*, int c, int r, int l) { log += "out " + Pos(c, r, l) + ";"; };
        form.show();
        form.activateWindow();
        QApplication::processEvents();
    }
    static std::string Pos(int c, int r, int l) {
        return std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(l);
    }
    QWidget* Edit() const { return grid->Editor(); }
    void Focus() {
        grid->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(grid->Editor() && grid->Editor()->isVisible());
    }

    vcl::TForm form;
    TExtGrid3* grid;
    std::function<void(int, int, TCellAtr&)> extra;
    std::string log;
};

TEST_F(GridForm, LinesAreEnteredAndLeftInOrder) {
    bool clicked = false;
    grid->OnClick = [&](QWidget*) { clicked = true; };
    Focus();
    EXPECT_EQ(log, "in 1,1,0;");
    Key(Edit(), Qt::Key_Down);
    Key(Edit(), Qt::Key_Down);
    EXPECT_EQ(log, "in 1,1,0;out 1,1,0;in 1,1,1;out 1,1,1;in 1,2,0;");
    EXPECT_EQ(grid->Row(), 2);
    // The same line placed again is no new entry.
    log.clear();
    grid->MoveToCellLine(1, 2, -1);
    EXPECT_EQ(log, "");
    // Right into the line that cannot be edited: left, entered without a notice, and left
    // again without one.
    grid->MoveToCellLine(1, 1, 0);
    log.clear();
    Key(Edit(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(log, "out 1,1,0;");
    Key(Edit(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(log, "out 1,1,0;in 1,1,1;");  // the line kept counts from the bottom
    Click(grid->viewport(), grid->CellRect(1, 2).center());
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(clicked);
}

TEST_F(GridForm, WithoutSameLineControlEveryPlacingEntersAndNoneLeavesAnUneditableLine) {
    grid->SameCRLInCtrl = false;
    Focus();
    log.clear();
    grid->MoveToCellLine(1, 1, -1);
    grid->MoveToCellLine(1, 1, -1);
    EXPECT_EQ(log, "in 1,1,0;in 1,1,0;");
    log.clear();
    Key(Edit(), Qt::Key_Right, Qt::ControlModifier);  // into (2,1), not editable
    Key(Edit(), Qt::Key_Down, Qt::ControlModifier);   // to (2,2): (2,1) is never left with a notice
    EXPECT_EQ(log, "out 1,1,0;in 2,2,0;");
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridForm, SelectionKeepsToTheLimitsAndTheCellsAttributes) {
    extra = [](int c, int r, TCellAtr& a) {
        if (c == 1 && r == 2) a.Fixed = 1;
        if (c == 2 && r == 1) a.Fixed = 2;
    };
    EXPECT_FALSE(grid->SelectCell(0, 1));
    EXPECT_FALSE(grid->SelectCell(1, 0));
    EXPECT_FALSE(grid->SelectCell(1, 2));  // fixed by its handler
    EXPECT_TRUE(grid->SelectCell(2, 1));   // only painted as fixed
    TCellAtr a;
    a.Purpose = 1;
    grid->GetCellAtr(1, 2, a);
    EXPECT_EQ(a.RightPen.color(), QColor(Qt::black));
    EXPECT_EQ(a.BottomPen.color(), QColor(Qt::black));
    grid->SetColCount(4);
    grid->SetColMax(2);
    Click(grid->viewport(), grid->CellRect(3, 2).center());
    EXPECT_EQ(grid->Col(), 1);
    grid->SetColMax(-5);
    EXPECT_EQ(grid->ColMax(), -1);
    grid->SetColMax(99);
    EXPECT_EQ(grid->ColMax(), 3);
}

TEST_F(GridForm, AnExtendedNumericLineTakesOnlyNumberCharacters) {
    extra = [](int c, int r, TCellAtr& a) {
        if (c == 1 && r == 1) a.KeyMask[0] = TKeyMask::mkExtNumeric;
    };
    grid->SetCells(1, 1, "\r\nsecond");
    Focus();
    Type(Edit(), "a-1,2. 3+");
    EXPECT_EQ(grid->Cells(1, 1), "-1,2. 3+\r\nsecond");
    EXPECT_TRUE(grid->Modified);
}

TEST_F(GridForm, AWindowControlOverALineShowsItAndWritesItBack) {
    auto* combo = new vcl::TComboBox(&form);
    combo->hide();
    std::string ownChange;
    combo->OnChange = [&](QWidget*) { ownChange = combo->Text(); };
    grid->OnSetWinCtrl = [&](QWidget*, int, int, int, vcl::TComboBox*& w, QRect&, bool&) { w = combo; };
    grid->SetCells(2, 2, "chosen");
    Focus();
    grid->MoveToCellLine(2, 2, 0);
    EXPECT_EQ(grid->WinCtrl(), combo);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->Text(), "chosen");
    EXPECT_EQ(log, "in 1,1,0;out 1,1,0;in 2,2,0;");
    combo->SetText("other");
    EXPECT_EQ(grid->Cells(2, 2), "other");
    EXPECT_EQ(ownChange, "other");  // the form's own handler still runs
    // Leaving hands the control its handlers back.
    grid->MoveToCellLine(1, 1, 0);
    EXPECT_FALSE(combo->isVisible());
    combo->SetText("free");
    EXPECT_EQ(grid->Cells(2, 2), "other");
}

TEST_F(GridForm, ClickCellAndTheOwnScrollBarPanelsReachTheGrid) {
    grid->ClickCell(2, 2);
    QApplication::processEvents();
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    grid->ClickCell(0, 1);  // a fixed cell: the current one is clicked
    QApplication::processEvents();
    EXPECT_EQ(grid->Row(), 2);

    grid->SetRowCount(40);
    grid->SetExScrollBar(true);
    QWidget* vert = grid->VertPanel();
    ASSERT_TRUE(vert->isVisible());
    EXPECT_FALSE(grid->HorzPanel()->isVisible() && grid->HorzPanel()->isEnabled());
    EXPECT_EQ(vert->parentWidget(), &form);
    EXPECT_EQ(vert->x() + vert->width(), grid->width() - 4);
    auto buttons = vert->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    buttons[1]->click();  // to the end
    EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount(), 40);
    buttons[0]->click();
    EXPECT_EQ(grid->TopRow(), 1);
    grid->SetExScrollBar(false);
    EXPECT_FALSE(vert->isVisible());
}

TEST_F(GridForm, APressOnAnotherControlLeavesTheLineUnlessClicksKeepIt) {
    auto* button = new QToolButton(&form);  // takes no focus, as a speed button
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(385, 0, 10, 10);
    button->show();
    Focus();
    grid->SaveCRLOutAtClick = true;
    Click(button, QPoint(2, 2));
    EXPECT_EQ(log, "in 1,1,0;");
    grid->SaveCRLOutAtClick = false;
    Click(button, QPoint(2, 2));
    EXPECT_EQ(log, "in 1,1,0;out 1,1,0;");
    // The focus going to another control leaves the line too, once.
    grid->MoveToCellLine(1, 2, 0);
    log.clear();
    auto* other = new QLineEdit(&form);
    other->setGeometry(385, 20, 10, 10);
    other->show();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(log, "out 1,2,0;");
    EXPECT_FALSE(Edit()->isVisible());
}

TEST_F(GridForm, EnterEscapeAndPressesOnALine) {
    grid->SetCells(1, 1, "top\r\nbottom");
    Focus();
    auto* edit = static_cast<QLineEdit*>(Edit());
    // Shift+Enter toggles between all and nothing selected, and moves nowhere.
    ASSERT_EQ(edit->selectedText(), "top");
    Key(edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), "");
    Key(edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), "top");
    EXPECT_EQ(grid->CurLine, 0);
    // A press on the second line's band of the current cell makes it current.
    const QRect cell = grid->CellRect(1, 1);
    Click(grid->viewport(), QPoint(cell.left() + 5, cell.top() + grid->LineTop(1.5)));
    EXPECT_EQ(grid->CurLine, 1);
    EXPECT_EQ(edit->text(), "bottom");
    EXPECT_EQ(edit->y(), cell.top() + grid->LineTop(1));
    // OnReturn takes Enter from the navigation; OnEscape follows leaving the line.
    int returns = 0;
    grid->OnReturn = [&](QWidget*) { ++returns; };
    grid->OnEscape = [&](QWidget*) { log += "escape;"; };
    log.clear();
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(grid->Row(), 1);
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(log, "out 1,1,1;escape;");
}

// A press on another cell's line: the editor's losing the focus leaves the line, and the
// press makes the pressed line of the new cell current and enters it.
TEST_F(GridForm, APressOnAnotherCellsSecondLineLeavesTheLineAndEntersThatOne) {
    extra = [](int c, int r, TCellAtr& a) {
        if (c == 1 && r == 2) a.LineCount = 2;
    };
    grid->SetCells(1, 2, "first\r\nsecond");
    Focus();
    ASSERT_EQ(log, "in 1,1,0;");
    const QRect cell = grid->CellRect(1, 2);
    Click(grid->viewport(), QPoint(cell.left() + 5, cell.top() + grid->LineTop(1.5)));
    QApplication::processEvents();
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->CurLine, 1);
    EXPECT_EQ(log, "in 1,1,0;out 1,1,0;in 1,2,1;");
    ASSERT_TRUE(Edit()->isVisible());
    EXPECT_EQ(static_cast<QLineEdit*>(Edit())->text(), "second");
    EXPECT_EQ(Edit()->y(), cell.top() + grid->LineTop(1));
    // A press on the first line of a one-line cell goes back to line 0.
    log.clear();
    Click(grid->viewport(), grid->CellRect(1, 1).topLeft() + QPoint(5, 3));
    EXPECT_EQ(grid->CurLine, 0);
    EXPECT_EQ(log, "out 1,2,1;in 1,1,0;");
}

TEST(ExtGrid3Editing, RestoringAFormEntersTheActiveGridsLineOnceEachTime) {
    namespace registry = platform::win::registry;
    vcl::TForm form;
    form.SetName("frmExtGrid");
    form.resize(300, 200);
    auto* control = new TFormControl(&form);
    auto* grid = new TExtGrid3(&form);
    grid->setGeometry(0, 0, 280, 180);
    int entered = 0;
    grid->OnCRLIn = [&](QWidget*, int, int, int) { ++entered; };
    registry::WriteInteger(registry::Hive::CurrentUser, control->WinPosKey(&form), "WindowState", 0);
    control->Loaded();
    form.SetActiveControl(grid);
    // Counted within the showing itself, where the form restores its bounds; the
    // focus arriving later enters the line on its own.
    form.show();
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(grid->Options() & vcl::goEditing);
    QApplication::processEvents();
    form.hide();
    entered = 0;
    form.show();
    EXPECT_EQ(entered, 1);
    registry::DeleteKey(registry::Hive::CurrentUser, control->WinPosKey(&form));
    delete control;
}

// Two multi-line grids side by side, the left one focused: fixed cells with the marker
// on the current row, a cell painted as fixed, a right-aligned and a centred line in
// its own colour, a word-wrapped line and the selection in both colour pairs.
// With row selection every scrollable cell of the current row is drawn in the selection
// colours (a form colours its row so), and no editor is kept shown over it.
// A 3 x 3 grid of 80 x 24 cells filling a 300 x 120 form, without scroll bars.
TExtGrid3* SmallGrid(vcl::TForm& Form) {
    Form.resize(300, 120);
    auto* g = new TExtGrid3(&Form);
    g->setGeometry(0, 0, 300, 120);
    g->SetScrollBars(vcl::TScrollStyle::ssNone);
    g->SetColCount(3);
    g->SetRowCount(3);
    g->SetDefaultColWidth(80);
    g->SetDefaultRowHeight(24);
    return g;
}

TEST(ExtGrid3Painting, RowSelectionDrawsTheWholeCurrentRowSelected) {
    vcl::TForm form;
    TExtGrid3* g = SmallGrid(form);
    g->FixedCols = 0;
    g->SetOptions(g->Options() | vcl::goRowSelect);
    EXPECT_FALSE(g->Options() & vcl::goAlwaysShowEditor);
    const QColor red(255, 0, 0);
    g->SelClrFcsB = g->SelClrNFcsB = red;
    form.show();
    form.activateWindow();
    g->setFocus();
    g->MoveCell(1, 2);
    QApplication::processEvents();
    const QImage shot = g->viewport()->grab().toImage();
    for (int c = 0; c < 3; ++c) {
        const QRect row2 = g->CellRect(c, 2);
        const QRect row1 = g->CellRect(c, 1);
        EXPECT_EQ(shot.pixelColor(row2.left() + 4, row2.top() + 4), red) << "column " << c;
        EXPECT_NE(shot.pixelColor(row1.left() + 4, row1.top() + 4), red) << "column " << c;
    }
}

// The form's OnDrawCell paints after the grid: alone for a cell the grid does not draw
// (CustomDraw off) and for every cell when the grid's default drawing is off. A fixed
// cell's text takes its line's text colour.
TEST(ExtGrid3Painting, OnDrawCellPaintsWhatTheGridLeavesAndFixedTextTakesItsColour) {
    const QColor red(255, 0, 0), blue(0, 0, 255);
    struct Case {
        bool defaultDrawing;
        bool gridPaintsCell21;  // the grid's own painting reaches the CustomDraw cell
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultDrawing ? "default drawing" : "no default drawing");
        vcl::TForm form;
        TExtGrid3* g = SmallGrid(form);
        g->DefaultDrawing = c.defaultDrawing;
        g->DefaultCellColor = Qt::white;
        g->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine);  // no editor over a cell
        g->SetCells(1, 0, "■■■■");
        g->OnSetCellAtr = [&](QWidget*, int col, int row, TCellAtr& a) {
            if (col == 1 && row == 1) a.CustomDraw = false;
            if (col == 1 && row == 0) a.TextColor[0] = blue;
        };
        std::vector<std::pair<int, int>> drawn;
        g->OnDrawCell = [&](QWidget*, int col, int row, const QRect& Rect, QPainter& Canvas) {
            drawn.push_back({col, row});
            if (col >= 1 && row == 1) Canvas.fillRect(Rect.adjusted(0, 0, 0, -Rect.height() / 2), red);
        };
        form.show();
        QApplication::processEvents();
        const QImage shot = g->viewport()->grab().toImage();
        const QRect own = g->CellRect(1, 1), other = g->CellRect(2, 1);
        EXPECT_EQ(shot.pixelColor(own.left() + 4, own.top() + 2), red);
        EXPECT_EQ(shot.pixelColor(own.left() + 4, own.bottom() - 2), g->Color) << "nobody else paints it";
        EXPECT_EQ(shot.pixelColor(other.left() + 4, other.top() + 2), red) << "the form paints after the grid";
        EXPECT_EQ(shot.pixelColor(other.left() + 4, other.bottom() - 2) == QColor(Qt::white), c.gridPaintsCell21);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::pair{0, 0}), drawn.end()) << "fixed cells too";
        const QRect fixed = g->CellRect(1, 0);
        bool blueText = false;
        for (int x = fixed.left(); x < fixed.right(); ++x)
            for (int y = fixed.top(); y < fixed.bottom(); ++y) blueText = blueText || shot.pixelColor(x, y) == blue;
        EXPECT_EQ(blueText, c.defaultDrawing);
    }
}

// After a press on the second line of a two-line cell the editor stands on that line;
// the form paints the cell the grid leaves (CustomDraw off), and the fixed cell's text
// has its line's colour.
TEST(ExtGrid3Painting, APressedLineAndTheFormsOwnCellLookAsTheirGoldenImage) {
    vcl::TForm form;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    form.setFont(font);
    TExtGrid3* g = SmallGrid(form);
    g->SetRowHeight(1, 36);
    g->SetCells(1, 0, "blue");
    g->SetCells(2, 0, "black");
    g->SetCells(2, 1, "one\r\ntwo");
    g->OnSetCellAtr = [](QWidget*, int c, int r, TCellAtr& a) {
        if (c == 1 && r == 0) a.TextColor[0] = QColor(0, 0, 200);
        if (c == 1 && r == 1) a.CustomDraw = false;
        if (c == 2 && r == 1) a.LineCount = 2;
    };
    g->OnDrawCell = [](QWidget*, int c, int r, const QRect& Rect, QPainter& Canvas) {
        if (c != 1 || r != 1) return;
        Canvas.fillRect(Rect, QColor(255, 240, 150));
        Canvas.setPen(Qt::black);
        Canvas.drawText(Rect, Qt::AlignCenter, QStringLiteral("form"));
    };
    form.show();
    form.activateWindow();
    g->setFocus();
    QApplication::processEvents();
    const QRect cell = g->CellRect(2, 1);
    Click(g->viewport(), QPoint(cell.left() + 5, cell.top() + g->LineTop(1.5)));
    QApplication::processEvents();
    ASSERT_EQ(g->CurLine, 1);
    vcl::testing::ExpectLooksLike(form, std::string(VT_TESTDATA_DIR) + "/ext_grid3_press.png");
}

TEST(ExtGrid3Painting, AMultiLineGridLooksAsItsGoldenImage) {
    vcl::TForm form;
    form.resize(420, 140);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    form.setFont(font);
    TExtGrid3* grids[2];
    for (int i = 0; i < 2; ++i) {
        auto* g = new TExtGrid3(&form);
        grids[i] = g;
        g->setGeometry(i * 210, 0, 205, 140);
        g->SetScrollBars(vcl::TScrollStyle::ssNone);
        g->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine | vcl::goDrawFocusSelected);
        g->SetColCount(3);
        g->SetRowCount(3);
        g->SetColWidth(0, 24);
        g->SetColWidth(1, 80);
        g->SetColWidth(2, 80);
        g->SetRowHeight(1, 36);
        g->SetRowHeight(2, 36);
        g->SelClrFcsB = QColor(200, 0, 0);
        g->SelClrFcsF = Qt::yellow;
        g->SelClrNFcsB = QColor(160, 160, 160);
        g->SelClrNFcsF = Qt::black;
        g->SetSelMarker(mkTriangle);
        g->SetCells(1, 0, "名前");
        g->SetCells(2, 0, "説明");
        g->SetCells(1, 1, "a\r\nb");
        g->SetCells(2, 1, "a long line that wraps");
        g->SetCells(1, 2, "like fixed");
        g->SetCells(2, 2, "x\r\ncentre");
        g->OnSetCellAtr = [](QWidget*, int c, int r, TCellAtr& a) {
            if (c == 1 && r == 1) {
                a.LineCount = 2;
                a.Align[1] = 1;
            }
            if (c == 2 && r == 1) a.LineHeight[0] = 2;
            if (c == 1 && r == 2) a.Fixed = 2;
            if (c == 2 && r == 2) {
                a.LineCount = 2;
                a.Align[1] = 2;
                a.TextColor[1] = QColor(0, 0, 200);
            }
        };
    }
    form.show();
    form.activateWindow();
    grids[0]->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grids[0]->hasFocus());
    vcl::testing::ExpectLooksLike(form, std::string(VT_TESTDATA_DIR) + "/ext_grid3_paint.png");
}

}  // namespace
