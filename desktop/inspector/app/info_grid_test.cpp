/*
 * Tests the grid from the level rules up to mouse drags. Levels, marks and row heights are checked
 * through the free functions, with RuleFixture supplying fields whose need and check mode the test
 * chooses. The remaining tests give hand-made rows to a view and look at its pixels, column
 * widths, cell rectangles or current index. A header width stored in the registry overrides the
 * fitted one and outlasts the view, so the tests that depend on it use section names of their own.
 */
#include "desktop/inspector/app/info_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <memory>
#include <vector>

#include "desktop/common/settings/ext_registry.h"
#include "platform/qt/qt_text.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"

namespace {

// Covers the branches of NeedLevel. The third case shows that Needed cancels the 1 of an empty
// category, and the last that Need 3 wins over bit 0x400.
TEST(InfoGridTest, NeedLevels) {
    struct Case {
        int Need;
        std::int32_t Mode;
        bool Empty, Needed;
        int Level;
    };
    const Case cases[] = {
        {1, 0, false, false, 0},      {1, 0x400, true, false, 1}, {1, 0x400, true, true, 0},
        {1, 0x400, false, false, 0},  {2, 0, false, true, 2},     {2, 0, false, false, 3},
        {3, 0x400, true, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedLevel(c.Need, c.Mode, c.Empty, c.Needed), c.Level) << c.Need << " " << c.Mode;
}

TEST(InfoGridTest, MarksAndTheirColours) {
    const TMark empty = MarkOf(0, false);
    EXPECT_EQ(empty.Background, QColor(255, 0, 0));
    EXPECT_EQ(empty.Text, QColor(Qt::white));
    EXPECT_STREQ(empty.Mark, "◎");
    // A value gives the optional colours; the mark stays.
    const TMark filled = MarkOf(0, true);
    EXPECT_EQ(filled.Background, QColor(255, 255, 192));
    EXPECT_EQ(filled.Text, QColor(Qt::black));
    EXPECT_STREQ(filled.Mark, "◎");
    EXPECT_STREQ(MarkOf(3, false).Mark, "○");
    EXPECT_EQ(MarkOf(1, false).Background, QColor(153, 204, 255));
    EXPECT_STREQ(MarkOf(8, false).Mark, "◎");
    EXPECT_STREQ(MarkOf(4, false).Mark, "△");
}

// The mark cell is painted at the right end of the field's caption column.
TEST(InfoGridTest, TheMarkCellIsPainted) {
    // Needs a shown view, as the check reads pixels the delegate has painted.
    TInfoGridView view;
    view.resize(400, 200);
    TInfoGridRow category;
    category.IsCategory = true;
    category.Caption = "工事情報";
    TInfoGridRow field;
    field.Depth = 1;
    field.Caption = "工事名称";
    field.Level = 0;
    // The same required field with a value takes the optional colours.
    TInfoGridRow filled = field;
    filled.Caption = "工事番号";
    // HasValue is set by hand because SetRows does not derive it from Value, and the mark's
    // colours depend on HasValue alone.
    filled.HasValue = true;
    filled.Value = "R7-001";
    view.SetRows({category, field, filled});
    view.show();
    const QImage image = view.viewport()->grab().toImage();
    // The fields hang under the category's item, so their indexes need it as parent.
    const QModelIndex parent = view.Model->index(0, 0);
    const QRect rect = view.visualRect(view.Model->index(0, 0, parent));
    ASSERT_TRUE(rect.isValid());
    // Two pixels in from the top right corner lies within the mark cell, beside the grey line on
    // its right edge and away from the centred sign, so the pixel shows the plain background.
    EXPECT_EQ(image.pixelColor(rect.right() - 2, rect.top() + 2), QColor(255, 0, 0));
    const QRect second = view.visualRect(view.Model->index(1, 0, parent));
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(image.pixelColor(second.right() - 2, second.top() + 2), QColor(255, 255, 192));
}

// Fields with attributes of their own, so that need and check mode are the test's.
class RuleFixture : public ::testing::Test {
protected:
    // Creates the field in Parent, which hands it out, and an attribute that the fixture owns. The
    // display name equals the field name, so captions can be told apart.
    TPovField* AddField(TCategory& Parent, const std::string& Name, int Need, std::int32_t Mode,
                        const std::string& Text = "") {
        TPovField* field = Parent.AddField();
        field->SetName(Name);
        field->SetText(Text);
        attributes.push_back(std::make_unique<TElementAttribute>(0, TAddIndexInfo{}, Name));
        attributes.back()->Need = static_cast<std::uint8_t>(Need);
        attributes.back()->CheckMode = Mode;
        attributes.back()->DisplayName = Name;
        // A bare pointer into the fixture. The vector holds unique_ptrs, so the attribute stays
        // where it is when the vector grows.
        field->Attribute = attributes.back().get();
        return field;
    }
    // Finds the row by the field's address, not by its caption. -1 stands for a field without a
    // row and cannot be mistaken for a level, which is unsigned.
    static int LevelOf(const std::vector<TInfoGridRow>& Rows, const TPovField* Field) {
        for (const TInfoGridRow& row : Rows)
            if (row.Field == Field) return row.Level;
        return -1;
    }

    std::vector<std::unique_ptr<TElementAttribute>> attributes;
};

// The empty group alone would give 1 through bit 0x400. Bit 0x40000 is applied after it and reads
// the number from the root, so "0" gives 8 and "1234" gives 0. No book is needed for either rule.
TEST_F(RuleFixture, ConstructionRegistrationNumberOverridesTheEmptyCategoryRule) {
    TPovInfo info;
    info.FolderKind = 1;
    TCategory* group = info.AddCategory();
    group->SetName("グループ");
    TPovField* marked = AddField(*group, "実績項目", 1, 0x40000 | 0x400);
    // Stands directly in the root and not in the group, so the group stays empty and the lookup
    // has to climb from the marked field to the root.
    TPovField* number = AddField(info, "工事実績システム登録番号", 1, 0, "0");
    EXPECT_EQ(LevelOf(InfoGridRows(info, 1, nullptr), marked), 8);
    number->SetText("1234");
    EXPECT_EQ(LevelOf(InfoGridRows(info, 1, nullptr), marked), 0) << "not the 1 of the empty category";
}

// Two fields share one category, so a text in one changes the level of both. The second half
// switches to folder kind 4, where a reference category decides.
TEST_F(RuleFixture, DrawingsAndMeetingsFollowTheirRules) {
    TPovInfo drawing;
    drawing.FolderKind = 2;
    TCategory* group = drawing.AddCategory();
    TPovField* soft = AddField(*group, "図面項目", 1, 0x400);
    TPovField* conditional = AddField(*group, "条件項目", 2, 0x200);
    // Nothing is filled in yet: the 0x400 field gets 1, and the 0x200 field is not needed, which
    // gives 3 for Need 2.
    EXPECT_EQ(LevelOf(InfoGridRows(drawing, 2, nullptr), soft), 1);
    EXPECT_EQ(LevelOf(InfoGridRows(drawing, 2, nullptr), conditional), 3);
    // Fills the category, so the expected levels go from 1 to 0 and from 3 to 2. Kind 6 is used
    // from here on, which takes the same branch as kind 2.
    conditional->SetText("値");
    EXPECT_EQ(LevelOf(InfoGridRows(drawing, 6, nullptr), soft), 0);
    EXPECT_EQ(LevelOf(InfoGridRows(drawing, 6, nullptr), conditional), 2);
    // The same fields under another kind take no rule.
    EXPECT_EQ(LevelOf(InfoGridRows(drawing, 5, nullptr), conditional), 3);

    // Meetings: "工種" is required when the document's "管理区分" says so.
    TPovBook book;
    // One division named 施工 that demands 工種; the document below carries this name as its 管理区分.
    book.KshDivisionNeeds.Add();
    book.KshDivisionNeeds.GetItem(0)->Name = "施工";
    book.KshDivisionNeeds.GetItem(0)->Kousyu = 1;
    TPovInfo document;
    AddField(document, "管理区分", 1, 0, "施工");
    TPovInfo file;
    file.FolderKind = 4;
    // Left without a text, so that the rule finds it missing. Need 2 makes the outcome visible as
    // 2 or 3.
    TPovField* work = AddField(file, "工種", 2, 0);
    TInfoRuleContext context;
    context.Book = &book;
    EXPECT_EQ(LevelOf(InfoGridRows(file, 4, context), work), 3) << "no reference callback: no rule";
    context.HasReference = true;
    context.Reference = &document;
    EXPECT_EQ(LevelOf(InfoGridRows(file, 4, context), work), 2);
}

// A category's name has the whole width (the caption column alone would cut it), and
// every caption and value is shown whole under the mouse.
TEST(InfoGridTest, CategoryNamesSpanBothColumns) {
    // The view is narrow on purpose: the header's default width of 170 has no room for the long
    // field caption.
    TInfoGridView view;
    view.resize(240, 200);
    TInfoGridRow category;
    category.IsCategory = true;
    category.Caption = "オリジナルファイル情報";
    TInfoGridRow field;
    field.Depth = 1;
    field.Caption = "オリジナルファイル作成ソフトバージョン情報";
    field.Value = "2025-06-16";
    view.SetRows({category, field});
    view.show();
    EXPECT_TRUE(view.isFirstColumnSpanned(0, QModelIndex()));
    const QModelIndex row = view.Model->index(0, 0, view.Model->index(0, 0));
    // A field row must not be spanned, or its value column would be hidden.
    EXPECT_FALSE(view.isFirstColumnSpanned(0, view.Model->index(0, 0)));
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), platform::qt::ToQString(field.Caption));
    EXPECT_EQ(row.siblingAtColumn(1).data(Qt::ToolTipRole).toString(), platform::qt::ToQString(field.Value));
}

// Calls InfoRowHeight directly, without a view. A null value leaves the caption to decide: one
// line plus 3 plus 1.
TEST(InfoGridTest, RowsWrapToTheirWidths) {
    const QFontMetrics metrics(QApplication::font());
    const int line = metrics.height();
    EXPECT_EQ(InfoRowHeight(metrics, "工事", 200, nullptr, 100), line + 4);
    const std::string longValue(60, 'x');
    // Sixty letters in the width of ten take at least six lines. The check is for at least that
    // height, as the breaks may come earlier.
    const int wrapped = InfoRowHeight(metrics, "工事", 200, &longValue, metrics.horizontalAdvance("xxxxxxxxxx"));
    EXPECT_GE(wrapped, 6 * line + 4);
}

// The width has to pass from one view to the next through the registry: the first view is
// destroyed before the second is made.
TEST(InfoGridTest, AMessageOnlyRootCannotTakeTheFocusAndTheHeaderWidthIsKept) {
    TExtRegistry registry(nullptr);
    registry.SetSection("frmTestInfoView");
    // Written first so that a width kept from before does not count.
    registry.WriteInteger("HeaderWidth", 170);
    {
        TInfoGridView view(nullptr, "frmTestInfoView");
        view.resize(400, 200);
        TInfoGridRow message;
        message.IsCategory = true;
        message.Caption = "書類を選択してください。";
        view.SetRows({message});
        EXPECT_EQ(view.Model->item(0, 0)->flags(), Qt::NoItemFlags);
        // The grid is still hidden here, so this is the stored width without the limits of a
        // viewport.
        EXPECT_EQ(view.HeaderWidth(), 170);
        view.show();
        // Dragging the separator between header and value stores the new width.
        const QPoint from(170, 5), to(220, 5);
        QMouseEvent press(QEvent::MouseButtonPress, from, view.viewport()->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &press);
        QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, view.viewport()->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &release);
        // The press at x = 170 hits the header's edge, which can be dragged even over a category
        // row, so the width follows the mouse to 220.
        EXPECT_EQ(view.HeaderWidth(), 220);
    }
    TInfoGridView again(nullptr, "frmTestInfoView");
    // An empty list still makes the view read the stored width.
    again.SetRows({});
    EXPECT_EQ(again.HeaderWidth(), 220);
}

}  // namespace

namespace {

// Two categories under a root, in the order InfoGridRows would give. The last value has 27
// full-width characters, more than the kFittedValueChars of 20, so it is the one expected to wrap.
std::vector<TInfoGridRow> ConstructionRows() {
    std::vector<TInfoGridRow> rows;
    auto add = [&](int Depth, bool Category, const char* Caption, const char* Value = "") {
        TInfoGridRow row;
        row.Depth = Depth;
        row.IsCategory = Category;
        row.Caption = Caption;
        row.Value = Value;
        // Compares the first character, as comparing the pointers would not tell whether the text
        // is empty.
        row.HasValue = *Value != '\0';
        rows.push_back(row);
    };
    add(0, true, "constdata");
    add(1, true, "基礎情報");
    add(2, false, "メディア番号", "1");
    add(2, false, "施工計画書オリジナルファイルフォルダ名", "PLAN/ORG");
    add(2, false, "打合せ簿フォルダ名", "MEET");
    add(1, true, "その他オリジナルファイルフォルダ情報");
    add(2, false, "その他オリジナルファイルフォルダ日本語名", "品質記録の写しと工事写真の撮影計画および出来形管理図表");
    return rows;
}

// Without a width the user dragged to, the header shows the longest caption on one line
// as far as the grid leaves the value column its minimum; narrower, captions and values
// wrap, and each row is as high as its wrapped texts in the widths they are drawn in.
TEST(InfoGridTest, EveryCaptionAndValueIsShownWhole) {
    // No width may be stored under this name, or the header would not be fitted and the expected
    // widths below would not hold.
    TInfoGridView view(nullptr, "frmTestFittingView");
    const std::vector<TInfoGridRow> rows = ConstructionRows();
    view.SetRows(rows);
    const QFontMetrics metrics(view.font());
    // Starts and ends wide, so the last round also shows that the header gets its width back after
    // the narrow ones.
    std::vector<int> widths = {900};
    for (int width = 200; width <= 560; width += 9) widths.push_back(width);
    widths.push_back(900);
    for (const int width : widths) {
        SCOPED_TRACE(width);
        view.resize(width, 400);
        view.show();
        // Runs the pending resize and layout events; the explicit layout after it makes sure that
        // the rectangles below belong to the new widths.
        QApplication::processEvents();
        view.doItemsLayout();
        // The fitted header leaves the values their fitting width where the grid has room
        // for both, half of a narrow grid, and never less than their minimum.
        const int fitting = view.FittingHeaderWidth();
        // The expected width repeats the rule of ApplyHeaderWidth for a fitted header without its
        // lower bound, so the widths tried have to stay large enough for kMinHeaderWidth not to
        // matter.
        const int viewport = view.viewport()->width();
        EXPECT_EQ(view.HeaderWidth(),
                  std::min({fitting,
                            std::max({TInfoGridView::kDefaultHeaderWidth, viewport / 2,
                                      viewport - view.FittingValueWidth()}),
                            viewport - TInfoGridView::kMinValueWidth}));
        for (int r = 0; r < view.Model->rowCount(); ++r) {
            // Walks the tree with a stack, column 0 only, as the row index is stored there.
            std::vector<QModelIndex> pending = {view.Model->index(r, 0)};
            while (!pending.empty()) {
                const QModelIndex index = pending.back();
                pending.pop_back();
                for (int c = 0; c < view.Model->rowCount(index); ++c) pending.push_back(view.Model->index(c, 0, index));
                // Qt::UserRole is the role under which the view keeps the row index. It leads from
                // the item back to the row the test supplied.
                const TInfoGridRow& row = rows[index.data(Qt::UserRole).toInt()];
                const QFontMetrics font(row.IsCategory ? view.CategoryFont() : view.font());
                const int captionWidth = view.CaptionWidth(row.Depth, row.IsCategory);
                // The caption is drawn in the cell less the mark cell and the margins.
                const QRect cell = view.visualRect(index);
                if (!row.IsCategory) {
                    EXPECT_EQ(cell.width() - view.MarkWidth() - 2 * TInfoGridView::kCellMargin, captionWidth);
                }
                // Just the widest view is expected to show captions on one line; narrower ones may
                // wrap them.
                if (width == 900 && !row.IsCategory) {
                    EXPECT_LE(font.horizontalAdvance(platform::qt::ToQString(row.Caption)), captionWidth) << row.Caption;
                }
                // The same wrap flags as the delegate's, so that the heights compared come from
                // the same line breaks.
                const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
                const int captionHeight =
                    font.boundingRect(QRect(0, 0, captionWidth, 100000), flags, platform::qt::ToQString(row.Caption)).height();
                EXPECT_GE(cell.height() - 2 * TInfoGridView::kCellMargin, captionHeight) << row.Caption;
                if (row.IsCategory) continue;
                const int valueHeight = font.boundingRect(QRect(0, 0, view.ValueWidth(), 100000), flags,
                                                          platform::qt::ToQString(row.Value)).height();
                // Both cells lose the margin at top and bottom before the text is drawn, so the
                // height less two margins has to hold the wrapped text.
                EXPECT_GE(view.visualRect(index.siblingAtColumn(1)).height() - 2 * TInfoGridView::kCellMargin,
                          valueHeight) << row.Value;
            }
        }
    }
    // As wide as it wants, every caption and every value of up to the fitted length
    // stands on one line; the longer value wraps.
    view.resize(view.FittingWidth(), 400);
    QApplication::processEvents();
    view.doItemsLayout();
    // The length up to which a value is promised one line, computed as in FittingValueWidth.
    const int fitted = TInfoGridView::kFittedValueChars * metrics.horizontalAdvance(QChar(0x3042));
    for (const TInfoGridRow& row : rows) {
        if (row.IsCategory) continue;
        EXPECT_LE(metrics.horizontalAdvance(platform::qt::ToQString(row.Caption)), view.CaptionWidth(row.Depth, false))
            << row.Caption;
        const int value = metrics.horizontalAdvance(platform::qt::ToQString(row.Value));
        if (value <= fitted) {
            EXPECT_LE(value, view.ValueWidth()) << row.Value;
        } else {
            // While no scroll bar shows, the value column also gets the room FittingWidth keeps
            // for one, so a long value has to exceed the fitted length by more than that room.
            EXPECT_GT(value, view.ValueWidth()) << row.Value;
        }
    }
}

// A press on the edge between header and value of a field row, or on the edge between
// its caption and its mark, a move and a release widen the header and keep the width; the
// row under the mouse is not selected.
TEST(InfoGridTest, DraggingTheEdgeWidensTheHeaderWithoutSelecting) {
    TExtRegistry registry(nullptr);
    registry.SetSection("frmTestDragView");
    TInfoGridView view(nullptr, "frmTestDragView");
    view.resize(600, 300);
    view.SetRows(ConstructionRows());
    view.show();
    QApplication::processEvents();
    int y = 0;
    // A field row's middle, once the rows are laid out afresh.
    auto aim = [&] {
        // Row heights depend on the column widths, so the height to press at is found anew after a
        // change.
        view.doItemsLayout();
        const QModelIndex last = view.Model->index(0, 0, view.Model->index(0, 0, view.Model->index(0, 0)));
        // The third field of the first category. It has to be a field row, since a category has no
        // mark edge to drag, and it is not the row that SetRows makes current.
        y = view.visualRect(last.sibling(2, 0)).center().y();
    };
    // Sends the event to the viewport, where the view receives mouse input. A move has no button
    // of its own but carries the buttons held down.
    auto send = [&](QEvent::Type Type, int X, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        const QPoint at(X, y);
        QMouseEvent event(Type, at, view.viewport()->mapToGlobal(at), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    };
    // On the mark's edge, press and release lie one mark width left of the header's edge: released
    // at 260 - mark, the header becomes 260. The presses are up to 3 pixels off, within
    // kSeparatorReach.
    const int mark = view.MarkWidth();
    struct Drag {
        const char* edge;
        int press, release, header;
    } drags[] = {
        {"header and value", 170 + 3, 260, 260},
        {"caption and mark", 170 - mark - 2, 260 - mark, 260},
        {"caption and mark, narrowing", 170 - mark + 1, 150 - mark, 150},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.edge);
        // The drag before has stored its own width; SetRows reads the registry again and so starts
        // this one from 170.
        registry.WriteInteger("HeaderWidth", 170);
        view.SetRows(ConstructionRows());
        QApplication::processEvents();
        aim();
        ASSERT_EQ(view.HeaderWidth(), 170);
        const QModelIndex focused = view.currentIndex();
        send(QEvent::MouseButtonPress, drag.press, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (drag.press + drag.release) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, drag.release, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, drag.release, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(view.HeaderWidth(), drag.header);
        // The pressed row is another than the current one, so an unchanged index shows that the
        // press did not reach the selection.
        EXPECT_EQ(view.currentIndex(), focused);
        // Holds because the header leaves the value column more than its minimum width in this
        // view.
        EXPECT_EQ(view.columnWidth(1), view.viewport()->width() - drag.header);
        EXPECT_EQ(registry.ReadInteger("HeaderWidth", 0), drag.header);
    }
    // Away from both edges a press selects as always.
    const QModelIndex focused = view.currentIndex();
    // With the header at 150 after the last drag, x = 100 lies outside the reach of both edges, so
    // the press goes to the tree view as usual.
    send(QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 100, Qt::LeftButton, Qt::NoButton);
    EXPECT_NE(view.currentIndex(), focused);
    // Still the width of the last drag, so a plain click moves no edge.
    EXPECT_EQ(view.HeaderWidth(), 150);
}

}  // namespace
