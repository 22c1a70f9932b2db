// The published objects over the workbook model.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/com/class_table.h"
#include "platform/com/dispatch_driver.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/object_table.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/text/text.h"

namespace platform::spreadsheet {
namespace {

using namespace platform::com;

// The spreadsheet's own error for a call it cannot carry out.
constexpr HRESULT kCallFailed = static_cast<HRESULT>(0x800A03ECu);
// The value the Windows headers call RPC_E_DISCONNECTED. ApplicationObject::Live raises it once
// the application has quit.
constexpr HRESULT kDisconnected = static_cast<HRESULT>(0x80010108u);

// Ends the current call with an error, kCallFailed unless the caller names a more exact code.
// Because it never returns, a method can stop at a failed check without a return value, as
// SheetsObject::GetItem does when no sheet has the wanted name.
[[noreturn]] void Fail(const char* why, HRESULT scode = kCallFailed) {
    throw DispatchException{0, why, scode};
}

VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}
// Null stands for "the cells differ", while Empty stands for "the cell holds nothing". Callers can
// tell the two apart, so the helpers must not be exchanged.
VARIANT Null() {
    VARIANT v = Empty();
    v.vt = VT_NULL;
    return v;
}
VARIANT I4(std::int32_t value) { return I4Variant(value); }
VARIANT R8(double value) { return R8Variant(value); }
// VARIANT_TRUE is -1, with all 16 bits set, so a C++ true must not be stored as 1.
VARIANT Bool(bool value) {
    VARIANT v = Empty();
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : 0;
    return v;
}
// The variant owns the newly allocated string. Whoever ends up with the variant has to clear it.
VARIANT Text(const std::string& value) {
    VARIANT v = Empty();
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringCp932(value);
    return v;
}
// Automation passes an omitted optional argument as an error variant with this code. An argument
// given explicitly as Empty or Null therefore doesn't count as missing.
bool Missing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// One value when every cell has it, else Null (a mixed range).
template <class T, class Get, class Make>
VARIANT Uniform(const std::vector<T>& values, Get get, Make make) {
    // With nothing to compare there is no common value, so an empty list reads like a mixed one.
    // The check also has to come before front().
    if (values.empty()) return Null();
    const auto first = get(values.front());
    for (const T& v : values)
        if (!(get(v) == first)) return Null();
    // The variant is made once, after all comparisons, so a mixed range allocates no string that
    // would need freeing.
    return make(first);
}



class ApplicationObject;

// What an object needs to find its place in the model. The shared pointers keep a book or sheet
// alive for objects that still refer to it after the book was closed. The sheet is null in the
// contexts of books and windows; ranges and sheet objects use it without a check and must be given
// one.
struct Context {
    std::shared_ptr<ApplicationModel> app;
    std::shared_ptr<WorkbookModel> book;
    std::shared_ptr<SheetModel> sheet;
};

// ---- Range and the objects of a range ----

class RangeObject : public DispatchObject {
public:
    // The mode changes what GetCount counts and nothing else: values, formats and sizes are
    // handled alike in all three.
    enum class Mode { Cells, Columns, Rows };
    RangeObject(Context context, std::vector<Area> areas, Mode mode = Mode::Cells)
        : ctx_(std::move(context)), areas_(std::move(areas)), mode_(mode) {}
    const DispatchTable& GetDispatchTable() const override;

    // Visits area by area, each row from left to right: A1:B2 gives A1, B1, A2, B2. Areas that
    // overlap have their shared cells visited more than once, so f should tolerate the repeat.
    template <class F>
    void ForCells(F f) const {
        for (const Area& a : areas_)
            for (int r = a.r1; r <= a.r2; ++r)
                for (int c = a.c1; c <= a.c2; ++c) f(c, r);
    }
    // Reading goes through Cell, which leaves the sheet as it is; an untouched cell takes part
    // with its default values. A range with one bold cell and one untouched cell therefore reads
    // as mixed. The pointers refer into the sheet and are meant for immediate use.
    std::vector<const CellModel*> CellList() const {
        std::vector<const CellModel*> out;
        ForCells([&](int c, int r) { out.push_back(&ctx_.sheet->Cell(c, r)); });
        return out;
    }
    // EditCell creates an entry for a cell that has none, so formatting a large range stores one
    // CellModel for each of its cells. Read-only code should use CellList instead.
    template <class F>
    void Edit(F f) {
        ForCells([&](int c, int r) { f(ctx_.sheet->EditCell(c, r)); });
    }
    // Reads one field from all cells and picks the variant type from the field's C++ type. bool
    // has its own branch, as it would otherwise turn into an integer. A double field would be cut
    // to a whole number here; FontObject::Read has the branch for those.
    template <class Field>
    VARIANT CellProperty(Field field) const {
        return Uniform(CellList(), [&](const CellModel* c) { return field(*c); }, [](auto v) {
            if constexpr (std::is_same_v<decltype(v), bool>) return Bool(v);
            else if constexpr (std::is_same_v<decltype(v), std::string>) return Text(v);
            else return I4(static_cast<std::int32_t>(v));
        });
    }

    // Reads the first area only, also when the range has several. A single cell gives a plain
    // value, not an array of one element.
    VARIANT GetValue2() const {
        const Area& a = areas_.front();
        if (a.Columns() == 1 && a.Rows() == 1) return CellValue(a.c1, a.r1);
        // A block reads as a two-dimensional array, rows first, from 1.
        SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(a.Rows()), 1}, {static_cast<ULONG>(a.Columns()), 1}};
        // For B2:D3 the bounds are 2 rows and 3 columns.
        SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
        if (array == nullptr) Fail("メモリが足りません。", E_OUTOFMEMORY);
        for (int r = a.r1; r <= a.r2; ++r)
            for (int c = a.c1; c <= a.c2; ++c) {
                // Sheet positions become array positions counted from 1: in B2:D3 the cell D3
                // (column 4, row 3) lands at {3 - 2 + 1, 4 - 2 + 1} = {2, 3}.
                const LONG at[2] = {r - a.r1 + 1, c - a.c1 + 1};
                VARIANT v = CellValue(c, r);
                // The array stores its own copy of the element, so the local variant is cleared
                // afterwards; otherwise the string of each text cell would leak.
                SafeArrayPutElement(array, at, &v);
                VariantClear(&v);
            }
        VARIANT v = Empty();
        // The type must name both the array flag and the element type for VariantClear to free the
        // array. The array now belongs to the returned variant.
        v.vt = static_cast<VARTYPE>(VT_ARRAY | VT_VARIANT);
        v.parray = array;
        return v;
    }
    // Writes the same single value into each cell of all areas. A value that can't be converted
    // fails at the first cell, before anything has changed.
    void SetValue2(const VARIANT& value) {
        ForCells([&](int c, int r) {
            switch (value.vt) {
                case VT_EMPTY:
                // An empty text is how the sheet model empties a cell, so Empty and Null both
                // clear the value.
                case VT_NULL: ctx_.sheet->SetValueText(c, r, {}); break;
                // Texts go through SetValueText, which may turn them into numbers depending on the
                // cell's format at this moment. A program that wants "00123" kept as text must set
                // the format "@" before the value.
                case VT_BSTR: ctx_.sheet->SetValueText(c, r, BstrToCp932(value.bstrVal)); break;
                default: {
                    VARIANT number = Empty();
                    // Everything that is neither empty nor a string has to be convertible to a
                    // double, since a cell holds a text, a number or nothing.
                    if (FAILED(VariantChangeType(&number, &value, 0, VT_R8))) Fail("値を設定できません。", DISP_E_TYPEMISMATCH);
                    ctx_.sheet->SetValueNumber(c, r, number.dblVal);
                }
            }
        });
    }
    // The optional value-type argument changes nothing here.
    VARIANT GetValue(const VARIANT&) const { return GetValue2(); }
    // In a property put the optional arguments come first and the new value last, hence the unused
    // first parameter.
    void SetValue(const VARIANT&, const VARIANT& value) { SetValue2(value); }
    // Compares the texts as displayed, not the stored values: two different numbers that look
    // alike under their formats give one common text, and equal numbers under different formats
    // can give Null.
    VARIANT GetText() const {
        std::vector<std::string> texts;
        ForCells([&](int c, int r) { texts.push_back(ctx_.sheet->DisplayText(c, r)); });
        return Uniform(texts, [](const std::string& t) { return t; }, Text);
    }
    VARIANT GetNumberFormat() const { return CellProperty([](const CellModel& c) { return c.numberFormat; }); }
    // Changes the format alone. A value already in the cell keeps its kind, so setting "@" on a
    // cell that holds a number doesn't make it a text.
    void SetNumberFormat(const std::string& format) { Edit([&](CellModel& c) { c.numberFormat = format; }); }
    VARIANT GetHorizontalAlignment() const { return CellProperty([](const CellModel& c) { return c.hAlign; }); }
    // This and the other integer setters of a range store the number as given, without checking it
    // against the known enumeration values.
    void SetHorizontalAlignment(std::int32_t v) { Edit([&](CellModel& c) { c.hAlign = v; }); }
    VARIANT GetVerticalAlignment() const { return CellProperty([](const CellModel& c) { return c.vAlign; }); }
    void SetVerticalAlignment(std::int32_t v) { Edit([&](CellModel& c) { c.vAlign = v; }); }
    VARIANT GetOrientation() const { return CellProperty([](const CellModel& c) { return c.orientation; }); }
    void SetOrientation(std::int32_t v) { Edit([&](CellModel& c) { c.orientation = v; }); }
    VARIANT GetWrapText() const { return CellProperty([](const CellModel& c) { return c.wrapText; }); }
    void SetWrapText(bool v) { Edit([&](CellModel& c) { c.wrapText = v; }); }
    VARIANT GetShrinkToFit() const { return CellProperty([](const CellModel& c) { return c.shrinkToFit; }); }
    void SetShrinkToFit(bool v) { Edit([&](CellModel& c) { c.shrinkToFit = v; }); }
    // True when each cell lies in some merged area, which need not be the same one; False when
    // none does; Null when only part of them does.
    VARIANT GetMergeCells() const {
        std::vector<bool> merged;
        ForCells([&](int c, int r) { merged.push_back(ctx_.sheet->MergeAt(c, r) != nullptr); });
        return Uniform(merged, [](bool b) { return b; }, Bool);
    }
    void SetMergeCells(bool merge) {
        // Each area becomes a merge of its own; several areas are not joined into one.
        for (const Area& a : areas_) merge ? ctx_.sheet->Merge(a) : ctx_.sheet->Unmerge(a);
    }
    // Gives the merged area only when the range is a single block lying wholly inside it;
    // otherwise the first area comes back unchanged. With B2:D4 merged, C3 gives B2:D4, while
    // C3:E3 gives C3:E3 because column E is outside.
    IDispatch* GetMergeArea() const {
        const Area& a = areas_.front();
        const Area* m = ctx_.sheet->MergeAt(a.c1, a.r1);
        const bool inside = m != nullptr && m->Contains(a.c2, a.r2) && areas_.size() == 1;
        // The merge is copied into the new range at once, as m points into the sheet's own list,
        // which a later Merge or Unmerge may change.
        return new RangeObject(ctx_, {inside ? *m : a});
    }
    // Widths belong to whole columns, so the rows of the range play no part. Columns of different
    // width give Null.
    VARIANT GetColumnWidth() const {
        std::vector<double> widths;
        for (const Area& a : areas_)
            for (int c = a.c1; c <= a.c2; ++c) widths.push_back(ctx_.sheet->ColumnWidth(c));
        return Uniform(widths, [](double d) { return d; }, R8);
    }
    void SetColumnWidth(double width) {
        // Written as a negated range check so that a NaN, which fails both comparisons, is refused
        // as well. The check comes before the loop, so a refused width leaves all columns
        // untouched.
        if (!(width >= 0 && width <= 255)) Fail("列の幅は 0 から 255 までです。");
        for (const Area& a : areas_)
            for (int c = a.c1; c <= a.c2; ++c) ctx_.sheet->SetColumnWidth(c, width);
    }
    VARIANT GetRowHeight() const {
        std::vector<double> heights;
        for (const Area& a : areas_)
            for (int r = a.r1; r <= a.r2; ++r) heights.push_back(ctx_.sheet->RowHeight(r));
        return Uniform(heights, [](double d) { return d; }, R8);
    }
    void SetRowHeight(double height) {
        // The same form of check as for the column width, with NaN refused before any row changes.
        if (!(height >= 0 && height <= 409)) Fail("行の高さは 0 から 409 までです。");
        for (const Area& a : areas_)
            for (int r = a.r1; r <= a.r2; ++r) ctx_.sheet->SetRowHeight(r, height);
    }
    IDispatch* GetFont();
    IDispatch* GetBorders();
    IDispatch* GetInterior();
    IDispatch* GetAreas();
    // The result covers the same cells as this range; it differs in what Count reports.
    IDispatch* GetColumns() const { return new RangeObject(ctx_, areas_, Mode::Columns); }
    IDispatch* GetRows() const { return new RangeObject(ctx_, areas_, Mode::Rows); }
    // Cells are summed over all areas, whereas columns and rows are counted in the first area
    // alone. "A1:B2,D4" has 4 + 1 = 5 cells, but its Columns and its Rows each count 2.
    std::int32_t GetCount() const {
        std::int32_t n = 0;
        for (const Area& a : areas_) n += mode_ == Mode::Columns ? a.Columns() : mode_ == Mode::Rows ? a.Rows() : a.Columns() * a.Rows();
        return mode_ == Mode::Cells ? n : (mode_ == Mode::Columns ? areas_.front().Columns() : areas_.front().Rows());
    }
    std::int32_t GetColumn() const { return areas_.front().c1; }
    std::int32_t GetRow() const { return areas_.front().r1; }
    // The sheet has to be the active one of its own book; whether that book is the application's
    // active one isn't looked at. The stored areas are what WindowObject::GetRangeSelection hands
    // back later.
    VARIANT Select() {
        if (ctx_.book == nullptr || ctx_.book->ActiveSheet() != ctx_.sheet) Fail("選択できるのは作業中のシートのセルだけです。");
        ctx_.sheet->Select(areas_);
        return Bool(true);
    }

    const Context& Ctx() const { return ctx_; }
    const std::vector<Area>& Areas() const { return areas_; }

private:
    // A text comes back as a newly allocated string that the caller has to free or pass on.
    VARIANT CellValue(int c, int r) const {
        const CellModel& cell = ctx_.sheet->Cell(c, r);
        switch (cell.kind) {
            case CellModel::Kind::Text: return Text(cell.text);
            case CellModel::Kind::Number: return R8(cell.number);
            default: return Empty();
        }
    }
    Context ctx_;
    // Must hold at least one area: the value, position, merge and count methods use front()
    // without a check.
    std::vector<Area> areas_;
    Mode mode_;
};

// The font of a range, without any state of its own: reads and writes go straight to the cells, so
// two font objects of the same range see each other's changes.
class FontObject : public DispatchObject {
public:
    // The object keeps its range alive by a counted reference. A caller may release the range
    // right after asking for its font. The destructor gives the reference back; the border,
    // interior and area objects follow the same pattern.
    explicit FontObject(RangeObject* range) : range_(range) { range_->AddRef(); }
    ~FontObject() override { range_->Release(); }
    const DispatchTable& GetDispatchTable() const override;

    // Like RangeObject::CellProperty, with a branch for double added so that a size such as 10.5
    // keeps its fraction.
    template <class F>
    VARIANT Read(F f) const {
        std::vector<const CellModel*> cells = range_->CellList();
        return Uniform(cells, [&](const CellModel* c) { return f(c->font); }, [](auto v) {
            if constexpr (std::is_same_v<decltype(v), bool>) return Bool(v);
            else if constexpr (std::is_same_v<decltype(v), std::string>) return Text(v);
            else if constexpr (std::is_same_v<decltype(v), double>) return R8(v);
            else return I4(static_cast<std::int32_t>(v));
        });
    }
    template <class F>
    void Write(F f) {
        range_->Edit([&](CellModel& c) { f(c.font); });
    }
    VARIANT GetName() const { return Read([](const FontModel& f) { return f.name; }); }
    void SetName(const std::string& v) { Write([&](FontModel& f) { f.name = v; }); }
    VARIANT GetSize() const { return Read([](const FontModel& f) { return f.size; }); }
    void SetSize(double v) {
        // The negated check also refuses NaN, and it comes before any cell is changed.
        if (!(v >= 1 && v <= 409)) Fail("フォントのサイズは 1 から 409 までです。");
        Write([&](FontModel& f) { f.size = v; });
    }
    VARIANT GetBold() const { return Read([](const FontModel& f) { return f.bold; }); }
    void SetBold(bool v) { Write([&](FontModel& f) { f.bold = v; }); }
    VARIANT GetItalic() const { return Read([](const FontModel& f) { return f.italic; }); }
    void SetItalic(bool v) { Write([&](FontModel& f) { f.italic = v; }); }
    VARIANT GetStrikethrough() const { return Read([](const FontModel& f) { return f.strikethrough; }); }
    void SetStrikethrough(bool v) { Write([&](FontModel& f) { f.strikethrough = v; }); }
    VARIANT GetSuperscript() const { return Read([](const FontModel& f) { return f.superscript; }); }
    // Superscript and subscript exclude each other.
    void SetSuperscript(bool v) {
        // Only switching on touches the other flag. Switching superscript off leaves subscript as
        // it was, so a False can't undo an earlier choice.
        Write([&](FontModel& f) {
            f.superscript = v;
            if (v) f.subscript = false;
        });
    }
    VARIANT GetSubscript() const { return Read([](const FontModel& f) { return f.subscript; }); }
    void SetSubscript(bool v) {
        Write([&](FontModel& f) {
            f.subscript = v;
            if (v) f.superscript = false;
        });
    }
    VARIANT GetUnderline() const { return Read([](const FontModel& f) { return f.underline; }); }
    void SetUnderline(std::int32_t v) { Write([&](FontModel& f) { f.underline = v; }); }
    // The colour is read as a double, the type in which SetColor also takes it, though the model
    // keeps an int.
    VARIANT GetColor() const { return Read([](const FontModel& f) { return static_cast<double>(f.color); }); }
    // Rounds to the nearest whole number and keeps the low 24 bits, 8 for each colour part. Pure
    // red is 255, as red sits in bits 0-7; a value of -1 becomes 0xFFFFFF.
    void SetColor(double v) { Write([&](FontModel& f) { f.color = static_cast<int>(std::llround(v)) & 0xFFFFFF; }); }
    // The model stores no index for fonts, so it is found by searching the palette for the colour.
    // The first match wins, and a colour outside the palette reads as automatic. An index set
    // earlier can thus read back as a lower one if both entries hold the same colour.
    VARIANT GetColorIndex() const {
        return Read([](const FontModel& f) {
            for (int i = 0; i < 56; ++i)
                if (SwapRedBlue(kStandardPalette[i]) == f.color) return i + 1;
            return kXlAutomatic;
        });
    }
    void SetColorIndex(std::int32_t v) {
        if (v < 1 || v > 56) return;  // automatic and none leave the colour
        // The palette holds 0xRRGGBB and the model the opposite order: an entry 0xFF0000 is stored
        // as 0x0000FF. Indexes start at 1, the array at 0.
        Write([&](FontModel& f) { f.color = SwapRedBlue(kStandardPalette[v - 1]); });
    }

private:
    RangeObject* range_;
};

// The lines of a range at one or more edge positions, treated as one. BordersObject makes it with
// a single position for an item, and with six for the whole collection.
class BorderObject : public DispatchObject {
public:
    BorderObject(RangeObject* range, std::vector<int> indexes) : range_(range), indexes_(std::move(indexes)) { range_->AddRef(); }
    ~BorderObject() override { range_->Release(); }
    const DispatchTable& GetDispatchTable() const override;

    // Collects the lines area by area and position by position. If the range names no line at all,
    // the list is empty and the property reads as Null.
    std::vector<const BorderLine*> Lines() const {
        std::vector<const BorderLine*> out;
        for (const Area& a : range_->Areas())
            for (const int index : indexes_)
                for (const BorderLine* line : range_->Ctx().sheet->Borders(a, index)) out.push_back(line);
        return out;
    }
    // The grid keeps one line between two neighbouring cells, so a change to the right edge of A1
    // is also a change to the left edge of B1.
    template <class F>
    void Write(F f) {
        for (const Area& a : range_->Areas())
            for (const int index : indexes_)
                for (BorderLine* line : range_->Ctx().sheet->EditBorders(a, index)) f(*line);
    }
    template <class F>
    VARIANT Read(F f) const {
        return Uniform(Lines(), [&](const BorderLine* l) { return f(*l); }, [](auto v) {
            if constexpr (std::is_same_v<decltype(v), double>) return R8(v);
            else return I4(static_cast<std::int32_t>(v));
        });
    }
    VARIANT GetLineStyle() const { return Read([](const BorderLine& l) { return l.lineStyle; }); }
    // Sets the style alone; weight and colour stay stored, so a line removed with kXlNone and
    // drawn again later has its old look.
    void SetLineStyle(std::int32_t v) { Write([&](BorderLine& l) { l.lineStyle = v; }); }
    VARIANT GetWeight() const { return Read([](const BorderLine& l) { return l.weight; }); }
    void SetWeight(std::int32_t v) {
        Write([&](BorderLine& l) {
            l.weight = v;
            // An untouched line has style kXlNone; setting its weight makes it continuous. A line
            // that already has another style keeps it.
            if (l.lineStyle == kXlNone) l.lineStyle = kXlContinuous;  // a weight draws the line
        });
    }
    VARIANT GetColorIndex() const { return Read([](const BorderLine& l) { return l.colorIndex; }); }
    void SetColorIndex(std::int32_t v) {
        Write([&](BorderLine& l) {
            l.colorIndex = v;
            // An index from 1 to 56 also sets the colour, so GetColor agrees with it. Other
            // values, such as automatic, are stored as the index and leave the colour alone.
            if (v >= 1 && v <= 56) l.color = SwapRedBlue(kStandardPalette[v - 1]);
        });
    }
    VARIANT GetColor() const { return Read([](const BorderLine& l) { return static_cast<double>(l.color); }); }
    void SetColor(double v) { Write([&](BorderLine& l) { l.color = static_cast<int>(std::llround(v)) & 0xFFFFFF; }); }

private:
    RangeObject* range_;
    std::vector<int> indexes_;
};

// The Borders collection of a range. It holds no lines; each call passes through a BorderObject
// for the positions concerned.
class BordersObject : public DispatchObject {
public:
    explicit BordersObject(RangeObject* range) : range_(range) { range_->AddRef(); }
    ~BordersObject() override { range_->Release(); }
    const DispatchTable& GetDispatchTable() const override;
    IDispatch* GetItem(std::int32_t index) {
        // Accepts 5 to 12, the values of BorderIndex. The comparison relies on kDiagonalDown being
        // the lowest and kInsideHorizontal the highest of them.
        if (index < kDiagonalDown || index > kInsideHorizontal) Fail("罫線の位置が正しくありません。");
        return new BorderObject(range_, {index});
    }
    // The whole collection: every edge and the inside lines.
    VARIANT GetLineStyle() const { return BorderObject(range_, All()).GetLineStyle(); }
    // The BorderObject lives on the stack for this one call. That works because its constructor
    // and destructor take and return the range's reference in balance, and no pointer to it leaves
    // the method.
    void SetLineStyle(std::int32_t v) { BorderObject(range_, All()).SetLineStyle(v); }

private:
    // The two diagonals are left out, so setting the style of the collection draws no lines across
    // cells. They have to be addressed by index, 5 or 6.
    static std::vector<int> All() { return {kEdgeLeft, kEdgeTop, kEdgeBottom, kEdgeRight, kInsideVertical, kInsideHorizontal}; }
    RangeObject* range_;
};

// The fill of a range. Its three values live in the cells, next to the font.
class InteriorObject : public DispatchObject {
public:
    explicit InteriorObject(RangeObject* range) : range_(range) { range_->AddRef(); }
    ~InteriorObject() override { range_->Release(); }
    const DispatchTable& GetDispatchTable() const override;
    VARIANT GetColorIndex() const { return range_->CellProperty([](const CellModel& c) { return c.interiorColorIndex; }); }
    void SetColorIndex(std::int32_t v) {
        range_->Edit([&](CellModel& c) {
            c.interiorColorIndex = v;
            // Only a missing pattern is replaced: a cell that already has a pattern keeps it when
            // its colour changes. Setting kXlNone or automatic doesn't touch the pattern.
            if (v >= 1 && v <= 56 && c.pattern == kXlNone) c.pattern = 1;  // a colour fills solid
        });
    }
    VARIANT GetPatternColorIndex() const { return range_->CellProperty([](const CellModel& c) { return c.patternColorIndex; }); }
    void SetPatternColorIndex(std::int32_t v) { range_->Edit([&](CellModel& c) { c.patternColorIndex = v; }); }
    VARIANT GetPattern() const { return range_->CellProperty([](const CellModel& c) { return c.pattern; }); }
    void SetPattern(std::int32_t v) { range_->Edit([&](CellModel& c) { c.pattern = v; }); }

private:
    RangeObject* range_;
};

// The separate blocks of a range as a collection counted from 1.
class AreasObject : public DispatchObject {
public:
    explicit AreasObject(RangeObject* range) : range_(range) { range_->AddRef(); }
    ~AreasObject() override { range_->Release(); }
    const DispatchTable& GetDispatchTable() const override;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(range_->Areas().size()); }
    IDispatch* GetItem(std::int32_t index) const {
        if (index < 1 || index > GetCount()) Fail("範囲の番号が正しくありません。", DISP_E_BADINDEX);
        // The new range covers one area on the same sheet and holds its own copy of it, so it
        // doesn't depend on the range it came from.
        return new RangeObject(range_->Ctx(), {range_->Areas()[static_cast<std::size_t>(index - 1)]});
    }

private:
    RangeObject* range_;
};

// These four are defined here because creating the objects needs their complete classes, and those
// classes in turn use the members of RangeObject.
IDispatch* RangeObject::GetFont() { return new FontObject(this); }
IDispatch* RangeObject::GetBorders() { return new BordersObject(this); }
IDispatch* RangeObject::GetInterior() { return new InteriorObject(this); }
IDispatch* RangeObject::GetAreas() { return new AreasObject(this); }

// ---- sheets, books, window, application ----

class SheetObject : public DispatchObject {
public:
    explicit SheetObject(Context context) : ctx_(std::move(context)) {}
    const DispatchTable& GetDispatchTable() const override;
    std::int32_t GetType() const { return ctx_.sheet->IsChart() ? kXlChart : kXlWorksheet; }
    std::string GetName() const { return ctx_.sheet->Name(); }
    // Makes the sheet the active one within its book. Which book the application has active is not
    // changed; BookObject::Activate does that.
    void Activate() { ctx_.book->Activate(ctx_.sheet); }
    // With one argument the range takes over all areas of the address. With two it becomes the
    // single block that spans both.
    IDispatch* GetRange(const VARIANT& cell1, const VARIANT& cell2) const {
        if (ctx_.sheet->IsChart()) Fail("グラフ シートにはセルがありません。");
        std::vector<Area> first, second;
        if (!ReadAddress(cell1, &first)) Fail("セルの番地が正しくありません。");
        // The second argument is tested for omission before it is read, since ReadAddress would
        // refuse the variant that stands for a missing one.
        if (Missing(cell2)) return new RangeObject(ctx_, first);
        if (!ReadAddress(cell2, &second)) Fail("セルの番地が正しくありません。");
        // The span runs from the first area of the first argument to the last area of the second,
        // and the corners may come in any order. "B3" and "A1:C2" give columns min(2, 1) to max(2,
        // 3) and rows min(3, 1) to max(3, 2), which is A1:C3.
        const Area& a = first.front();
        const Area& b = second.back();
        return new RangeObject(ctx_, {{std::min(a.c1, b.c1), std::min(a.r1, b.r1), std::max(a.c2, b.c2), std::max(a.r2, b.r2)}});
    }

private:
    // Reads a corner given either as a range object or as an address text. From an object only the
    // areas are taken; the resulting range lies on this object's sheet. Other types, numbers
    // included, are refused.
    static bool ReadAddress(const VARIANT& v, std::vector<Area>* areas) {
        if (v.vt == VT_DISPATCH && v.pdispVal != nullptr) {
            if (auto* range = dynamic_cast<RangeObject*>(DispatchObject::FromIDispatch(v.pdispVal))) {
                *areas = range->Areas();
                return true;
            }
            return false;
        }
        return v.vt == VT_BSTR && ParseAddress(BstrToCp932(v.bstrVal), areas);
    }
    Context ctx_;
};

// The sheets of a book, either all of them or, with charts_ set, the chart sheets alone.
class SheetsObject : public DispatchObject {
public:
    SheetsObject(Context context, bool charts) : ctx_(std::move(context)), charts_(charts) {}
    const DispatchTable& GetDispatchTable() const override;
    // Built anew at each call, so count and indexes follow sheets added in the meantime. Indexes
    // refer to this filtered list: in a book with a worksheet, a chart and a worksheet, the chart
    // is item 2 of the full list and item 1 of the charts.
    std::vector<std::shared_ptr<SheetModel>> List() const {
        std::vector<std::shared_ptr<SheetModel>> out;
        for (const auto& s : ctx_.book->Sheets())
            if (!charts_ || s->IsChart()) out.push_back(s);
        return out;
    }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(List().size()); }
    IDispatch* GetItem(const VARIANT& which) const {
        const auto list = List();
        // A string is taken as a name and never as a number, so "2" looks for a sheet called 2.
        if (which.vt == VT_BSTR) {
            const std::string name = BstrToCp932(which.bstrVal);
            for (const auto& s : list)
                if (s->Name() == name) return new SheetObject({ctx_.app, ctx_.book, s});
            Fail("その名前のシートはありません。", DISP_E_BADINDEX);
        }
        VARIANT n = Empty();
        // The conversion is tested first, as lVal means nothing when it failed. An omitted index
        // also ends here with the bad-index error.
        if (FAILED(VariantChangeType(&n, &which, 0, VT_I4)) || n.lVal < 1 || n.lVal > static_cast<LONG>(list.size()))
            Fail("シートの番号が正しくありません。", DISP_E_BADINDEX);
        return new SheetObject({ctx_.app, ctx_.book, list[static_cast<std::size_t>(n.lVal - 1)]});
    }
    // Charts.Add: a new chart sheet, made active.
    IDispatch* Add() {
        if (!charts_) Fail("ワークシートの追加はできません。");
        return new SheetObject({ctx_.app, ctx_.book, ctx_.book->AddChartSheet()});
    }

private:
    Context ctx_;
    bool charts_;
};

class BookObject : public DispatchObject {
public:
    explicit BookObject(Context context) : ctx_(std::move(context)) {}
    const DispatchTable& GetDispatchTable() const override;
    std::string GetName() const { return ctx_.book->Name(); }
    // A book object can outlive its book's place in the application, because its context keeps the
    // model alive. The book is therefore looked up by identity, and one that was closed can't
    // become active again.
    void Activate() {
        auto& books = ctx_.app->books;
        const auto it = std::find(books.begin(), books.end(), ctx_.book);
        if (it == books.end()) Fail("このブックは閉じられています。");
        ctx_.app->active = static_cast<std::size_t>(it - books.begin());
    }
    IDispatch* GetWorksheets() const { return new SheetsObject(ctx_, false); }
    IDispatch* GetCharts() const { return new SheetsObject(ctx_, true); }
    // The five unnamed arguments are accepted so that calls passing them work, but they have no
    // effect on the saved file.
    VARIANT SaveAs(const VARIANT& fileName, const VARIANT& fileFormat, const VARIANT&, const VARIANT&, const VARIANT&,
                   const VARIANT&, const VARIANT&) {
        if (fileName.vt != VT_BSTR) Fail("ファイル名がありません。", DISP_E_PARAMNOTOPTIONAL);
        const std::string path = BstrToCp932(fileName.bstrVal);
        // The format used when the caller gives none; it leads to WriteWorkbook. The other
        // accepted value, -4143, leads to WriteBinaryWorkbook, and the file name's extension plays
        // no part in the choice.
        std::int32_t format = 51;
        if (!Missing(fileFormat)) {
            VARIANT n = Empty();
            if (FAILED(VariantChangeType(&n, &fileFormat, 0, VT_I4))) Fail("ファイルの形式が正しくありません。", DISP_E_TYPEMISMATCH);
            format = n.lVal;
        }
        if (format != 51 && format != -4143) Fail("この形式では保存できません。");
        std::string error;
        const bool saved = format == -4143 ? WriteBinaryWorkbook(*ctx_.book, path, &error) : WriteWorkbook(*ctx_.book, path, &error);
        if (!saved) Fail(error.c_str());
        // Reached only after a successful write, so a failed save leaves the book's earlier path
        // in place.
        ctx_.book->SetPath(path);
        return Bool(true);
    }

private:
    Context ctx_;
};

// The open books of the application. The object works directly on the shared model, and active is
// an index into its list, so whoever changes the list has to keep active in step.
class BooksObject : public DispatchObject {
public:
    explicit BooksObject(std::shared_ptr<ApplicationModel> app) : app_(std::move(app)) {}
    const DispatchTable& GetDispatchTable() const override;
    IDispatch* Add(const VARIANT& templ) {
        if (!Missing(templ)) Fail("ひな形からのブックは作れません。");
        // The counter goes up with each book and Close doesn't reset it, so a name isn't used
        // again: after Book1 is closed, the next book is Book2.
        auto book = std::make_shared<WorkbookModel>("Book" + std::to_string(++app_->booksMade));
        app_->books.push_back(book);
        // The new book stands at the end of the list and becomes the active one.
        app_->active = app_->books.size() - 1;
        return new BookObject({app_, book, nullptr});
    }
    // Closes every book; changes are given up only with alerts off, as the program asks
    // first otherwise (and no one can answer here).
    VARIANT Close() {
        if (app_->displayAlerts && !app_->books.empty()) Fail("確認なしには閉じられません。");
        // The models disappear from the list but stay in memory while some object still holds
        // them. Resetting active keeps it from pointing past the end of the emptied list.
        app_->books.clear();
        app_->active = 0;
        return Bool(true);
    }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(app_->books.size()); }
    IDispatch* GetItem(std::int32_t index) const {
        if (index < 1 || index > GetCount()) Fail("ブックの番号が正しくありません。", DISP_E_BADINDEX);
        return new BookObject({app_, app_->books[static_cast<std::size_t>(index - 1)], nullptr});
    }

private:
    std::shared_ptr<ApplicationModel> app_;
};

class WindowObject : public DispatchObject {
public:
    explicit WindowObject(Context context) : ctx_(std::move(context)) {}
    const DispatchTable& GetDispatchTable() const override;
    // Asks for the active sheet at the time of the call, not when the window object was made, so
    // the result follows later sheet changes.
    IDispatch* GetRangeSelection() const {
        // A chart sheet has no cells to select: Nothing.
        std::shared_ptr<SheetModel> sheet = ctx_.book->ActiveSheet();
        if (sheet == nullptr || sheet->IsChart()) return nullptr;
        return new RangeObject({ctx_.app, ctx_.book, sheet}, sheet->Selection());
    }

private:
    Context ctx_;
};

// The application as programs see it, a thin layer over the shared model. The methods reach the
// model through Live, which refuses service after Quit; Model is the exception.
class ApplicationObject : public DispatchObject {
public:
    explicit ApplicationObject(std::shared_ptr<ApplicationModel> model) : model_(std::move(model)) {}
    const DispatchTable& GetDispatchTable() const override;
    std::shared_ptr<ApplicationModel> Model() const { return model_; }

    std::string GetVersion() const { return Live().version; }
    bool GetVisible() const { return Live().visible; }
    void SetVisible(bool v) { Live().visible = v; }
    // No window of its own: the application runs without one here.
    std::int32_t GetHwnd() const {
        // Called for its check alone, so that a program that has quit reports the broken
        // connection and not a handle of 0.
        Live();
        return 0;
    }
    bool GetDisplayAlerts() const { return Live().displayAlerts; }
    void SetDisplayAlerts(bool v) { Live().displayAlerts = v; }
    bool GetInteractive() const { return Live().interactive; }
    void SetInteractive(bool v) { Live().interactive = v; }
    bool GetScreenUpdating() const { return Live().screenUpdating; }
    void SetScreenUpdating(bool v) { Live().screenUpdating = v; }
    bool GetIgnoreRemoteRequests() const { return Live().ignoreRemoteRequests; }
    void SetIgnoreRemoteRequests(bool v) { Live().ignoreRemoteRequests = v; }
    IDispatch* GetWorkbooks() const {
        Live();
        return new BooksObject(model_);
    }
    IDispatch* GetActiveWorkbook() const {
        auto book = Live().ActiveBook();
        // Without an active book the property gives a null object and raises no error; the active
        // sheet and window behave the same.
        return book != nullptr ? new BookObject({model_, book, nullptr}) : nullptr;
    }
    IDispatch* GetActiveSheet() const {
        auto book = Live().ActiveBook();
        auto sheet = book != nullptr ? book->ActiveSheet() : nullptr;
        return sheet != nullptr ? new SheetObject({model_, book, sheet}) : nullptr;
    }
    IDispatch* GetActiveWindow() const {
        auto book = Live().ActiveBook();
        return book != nullptr ? new WindowObject({model_, book, nullptr}) : nullptr;
    }
    void Quit();
    // Identifies the entry in the table of running objects, written by
    // ApplicationFactory::CreateInstance. 0 means there is no entry to remove.
    ULONG cookie = 0;

private:
    // After Quit the program is gone: every call fails as over a broken connection.
    ApplicationModel& Live() const {
        if (model_->quit) Fail("アプリケーションは終了しています。", kDisconnected);
        return *model_;
    }
    std::shared_ptr<ApplicationModel> model_;
};

void ApplicationObject::Quit() {
    // A second Quit fails here like any other call, so the steps below run once.
    Live();
    model_->quit = true;
    // Drops the books without asking, whatever displayAlerts says, unlike BooksObject::Close.
    model_->books.clear();
    if (cookie != 0) {
        const ULONG was = cookie;
        // Cleared before the revoke, since members shouldn't be touched after a call that may
        // release references to this object. The local copy carries the value across.
        cookie = 0;
        RevokeActiveObject(was);  // may release this object's last reference but ours
    }
}

// ---- member tables ----

#define VT_TABLE(Class, members)                                                                   \
    const DispatchTable k##Class##Table{members, std::size(members), nullptr};                     \
    const DispatchTable& Class::GetDispatchTable() const { return k##Class##Table; }

// Connects the names a script uses to the methods above. The second string names the arguments in
// order, and the last entry makes Value the member meant when a range is used without one. A new
// property needs its entry here to be reachable by name.
const DispatchMember kRangeMembers[] = {
    DispProperty<&RangeObject::GetValue2, &RangeObject::SetValue2>("Value2"),
    DispProperty<&RangeObject::GetValue, &RangeObject::SetValue>("Value", "RangeValueDataType"),
    DispReadOnly<&RangeObject::GetText>("Text"),
    DispProperty<&RangeObject::GetNumberFormat, &RangeObject::SetNumberFormat>("NumberFormat"),
    DispProperty<&RangeObject::GetHorizontalAlignment, &RangeObject::SetHorizontalAlignment>("HorizontalAlignment"),
    DispProperty<&RangeObject::GetVerticalAlignment, &RangeObject::SetVerticalAlignment>("VerticalAlignment"),
    DispProperty<&RangeObject::GetOrientation, &RangeObject::SetOrientation>("Orientation"),
    DispProperty<&RangeObject::GetWrapText, &RangeObject::SetWrapText>("WrapText"),
    DispProperty<&RangeObject::GetShrinkToFit, &RangeObject::SetShrinkToFit>("ShrinkToFit"),
    DispProperty<&RangeObject::GetMergeCells, &RangeObject::SetMergeCells>("MergeCells"),
    DispReadOnly<&RangeObject::GetMergeArea>("MergeArea"),
    DispProperty<&RangeObject::GetColumnWidth, &RangeObject::SetColumnWidth>("ColumnWidth"),
    DispProperty<&RangeObject::GetRowHeight, &RangeObject::SetRowHeight>("RowHeight"),
    DispReadOnly<&RangeObject::GetFont>("Font"),
    DispReadOnly<&RangeObject::GetBorders>("Borders"),
    DispReadOnly<&RangeObject::GetInterior>("Interior"),
    DispReadOnly<&RangeObject::GetAreas>("Areas"),
    DispReadOnly<&RangeObject::GetColumns>("Columns"),
    DispReadOnly<&RangeObject::GetRows>("Rows"),
    DispReadOnly<&RangeObject::GetCount>("Count"),
    DispReadOnly<&RangeObject::GetColumn>("Column"),
    DispReadOnly<&RangeObject::GetRow>("Row"),
    DispMethod<&RangeObject::Select>("Select"),
    DispDefaultValue("Value"),
};
// The macro has to follow the member array, since it takes the size from it, and it also defines
// the GetDispatchTable declared in the class.
VT_TABLE(RangeObject, kRangeMembers)

const DispatchMember kFontMembers[] = {
    DispProperty<&FontObject::GetName, &FontObject::SetName>("Name"),
    DispProperty<&FontObject::GetSize, &FontObject::SetSize>("Size"),
    DispProperty<&FontObject::GetBold, &FontObject::SetBold>("Bold"),
    DispProperty<&FontObject::GetItalic, &FontObject::SetItalic>("Italic"),
    DispProperty<&FontObject::GetStrikethrough, &FontObject::SetStrikethrough>("Strikethrough"),
    DispProperty<&FontObject::GetSuperscript, &FontObject::SetSuperscript>("Superscript"),
    DispProperty<&FontObject::GetSubscript, &FontObject::SetSubscript>("Subscript"),
    DispProperty<&FontObject::GetUnderline, &FontObject::SetUnderline>("Underline"),
    DispProperty<&FontObject::GetColor, &FontObject::SetColor>("Color"),
    DispProperty<&FontObject::GetColorIndex, &FontObject::SetColorIndex>("ColorIndex"),
};
VT_TABLE(FontObject, kFontMembers)

const DispatchMember kBorderMembers[] = {
    DispProperty<&BorderObject::GetLineStyle, &BorderObject::SetLineStyle>("LineStyle"),
    DispProperty<&BorderObject::GetWeight, &BorderObject::SetWeight>("Weight"),
    DispProperty<&BorderObject::GetColorIndex, &BorderObject::SetColorIndex>("ColorIndex"),
    DispProperty<&BorderObject::GetColor, &BorderObject::SetColor>("Color"),
};
VT_TABLE(BorderObject, kBorderMembers)

const DispatchMember kBordersMembers[] = {
    DispReadOnly<&BordersObject::GetItem>("Item", "Index"),
    DispProperty<&BordersObject::GetLineStyle, &BordersObject::SetLineStyle>("LineStyle"),
    DispDefaultValue("Item"),
};
// Item is the default member, so Borders(9) means Borders.Item(9), the bottom edge.
VT_TABLE(BordersObject, kBordersMembers)

const DispatchMember kInteriorMembers[] = {
    DispProperty<&InteriorObject::GetColorIndex, &InteriorObject::SetColorIndex>("ColorIndex"),
    DispProperty<&InteriorObject::GetPatternColorIndex, &InteriorObject::SetPatternColorIndex>("PatternColorIndex"),
    DispProperty<&InteriorObject::GetPattern, &InteriorObject::SetPattern>("Pattern"),
};
VT_TABLE(InteriorObject, kInteriorMembers)

const DispatchMember kAreasMembers[] = {
    DispReadOnly<&AreasObject::GetCount>("Count"),
    DispReadOnly<&AreasObject::GetItem>("Item", "Index"),
    DispDefaultValue("Item"),
};
VT_TABLE(AreasObject, kAreasMembers)

const DispatchMember kSheetMembers[] = {
    DispReadOnly<&SheetObject::GetType>("Type"),
    DispReadOnly<&SheetObject::GetName>("Name"),
    DispReadOnly<&SheetObject::GetRange>("Range", "Cell1,Cell2"),
    DispMethod<&SheetObject::Activate>("Activate"),
};
VT_TABLE(SheetObject, kSheetMembers)

const DispatchMember kSheetsMembers[] = {
    DispReadOnly<&SheetsObject::GetCount>("Count"),
    DispReadOnly<&SheetsObject::GetItem>("Item", "Index"),
    DispMethod<&SheetsObject::Add>("Add"),
    DispDefaultValue("Item"),
};
// With Item as the default, Worksheets("name") and Charts(1) work without naming it.
VT_TABLE(SheetsObject, kSheetsMembers)

const DispatchMember kBookMembers[] = {
    DispReadOnly<&BookObject::GetName>("Name"),
    DispMethod<&BookObject::Activate>("Activate"),
    DispReadOnly<&BookObject::GetWorksheets>("Worksheets"),
    DispReadOnly<&BookObject::GetWorksheets>("Sheets"),
    DispReadOnly<&BookObject::GetCharts>("Charts"),
    DispMethod<&BookObject::SaveAs>(
        "SaveAs", "Filename,FileFormat,Password,WriteResPassword,ReadOnlyRecommended,CreateBackup,AccessMode"),
};
// Worksheets and Sheets lead to the same getter and so give the same list.
VT_TABLE(BookObject, kBookMembers)

const DispatchMember kBooksMembers[] = {
    DispMethod<&BooksObject::Add>("Add", "Template"),
    DispMethod<&BooksObject::Close>("Close"),
    DispReadOnly<&BooksObject::GetCount>("Count"),
    DispReadOnly<&BooksObject::GetItem>("Item", "Index"),
    DispDefaultValue("Item"),
};
VT_TABLE(BooksObject, kBooksMembers)

const DispatchMember kWindowMembers[] = {
    DispReadOnly<&WindowObject::GetRangeSelection>("RangeSelection"),
};
VT_TABLE(WindowObject, kWindowMembers)

const DispatchMember kApplicationMembers[] = {
    DispReadOnly<&ApplicationObject::GetVersion>("Version"),
    DispProperty<&ApplicationObject::GetVisible, &ApplicationObject::SetVisible>("Visible"),
    DispReadOnly<&ApplicationObject::GetHwnd>("Hwnd"),
    DispProperty<&ApplicationObject::GetDisplayAlerts, &ApplicationObject::SetDisplayAlerts>("DisplayAlerts"),
    DispProperty<&ApplicationObject::GetInteractive, &ApplicationObject::SetInteractive>("Interactive"),
    DispProperty<&ApplicationObject::GetScreenUpdating, &ApplicationObject::SetScreenUpdating>("ScreenUpdating"),
    DispProperty<&ApplicationObject::GetIgnoreRemoteRequests, &ApplicationObject::SetIgnoreRemoteRequests>(
        "IgnoreRemoteRequests"),
    DispReadOnly<&ApplicationObject::GetWorkbooks>("Workbooks"),
    DispReadOnly<&ApplicationObject::GetActiveWorkbook>("ActiveWorkbook"),
    DispReadOnly<&ApplicationObject::GetActiveSheet>("ActiveSheet"),
    DispReadOnly<&ApplicationObject::GetActiveWindow>("ActiveWindow"),
    DispMethod<&ApplicationObject::Quit>("Quit"),
};
VT_TABLE(ApplicationObject, kApplicationMembers)

// ---- the class object ----

std::mutex gMutex;
// The version copied into each new application. It is shared between threads and guarded by
// gMutex, as is the cookie below; a cookie of 0 means the class isn't registered.
std::string gVersion = "16.0";
ULONG gClassCookie = 0;

// Creates applications on behalf of COM. There is a single static instance, so the reference count
// is kept for the interface's sake and doesn't control its lifetime.
class ApplicationFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = this;
            // A pointer handed out must carry its own reference, which the caller later releases.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override { return --references_; }  // static: never deleted
    // Each call makes an application with its own model, so two applications share no books.
    // Aggregation isn't supported.
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto model = std::make_shared<ApplicationModel>();
        {
            // The lock covers just the copying of the version. gMutex isn't recursive, so it is
            // not held during the registration and the calls that follow.
            std::lock_guard lock(gMutex);
            model->version = gVersion;
        }
        auto* app = new ApplicationObject(model);
        // The running program is found by its class, as a started program registers.
        RegisterActiveObject(app, kApplicationClass, &app->cookie);
        const HRESULT hr = app->QueryInterface(iid, object);
        // Gives up the reference held since construction. The caller's own comes from
        // QueryInterface, and the table of running objects keeps its entry until Quit.
        app->Release();
        return hr;
    }
    HRESULT LockServer(bool) override { return S_OK; }

private:
    std::atomic<ULONG> references_{1};
};

// Has to stand above gRegistered: objects in one source file are initialised in order of
// definition, and the registration at load hands out this factory.
ApplicationFactory gFactory;

// The server is there as soon as the library is.
[[maybe_unused]] const bool gRegistered = RegisterServer();

}  // namespace

// Runs once by itself at load and can be called again after RevokeServer. False means either that
// the class was already registered or that the registration failed.
bool RegisterServer() {
    std::lock_guard lock(gMutex);
    if (gClassCookie != 0) return false;
    RegisterProgID(kProgId, kApplicationClass);
    return SUCCEEDED(CoRegisterClassObject(kApplicationClass, &gFactory, &gClassCookie));
}

// Withdraws the class object, so no new applications are created through it. Applications already
// running aren't touched, and a call without a registration does nothing.
void RevokeServer() {
    std::lock_guard lock(gMutex);
    if (gClassCookie == 0) return;
    CoRevokeClassObject(gClassCookie);
    gClassCookie = 0;
}

bool IsServerRegistered() {
    std::lock_guard lock(gMutex);
    return gClassCookie != 0;
}

// Applies to applications created afterwards; those already running keep the copy in their model.
void SetVersionOfNewApplications(const std::string& version) {
    std::lock_guard lock(gMutex);
    gVersion = version;
}

// Gives null for an object that isn't an application of this server. The model is returned without
// the Live check, so it can still be inspected after Quit.
std::shared_ptr<ApplicationModel> ModelOf(IDispatch* application) {
    auto* app = dynamic_cast<ApplicationObject*>(DispatchObject::FromIDispatch(application));
    return app != nullptr ? app->Model() : nullptr;
}

}  // namespace platform::spreadsheet
