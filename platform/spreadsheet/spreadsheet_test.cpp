// The application as a client reaches it: by program name, late bound, by member name.
#include "platform/spreadsheet/spreadsheet.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/com/bstr_text.h"
#include "platform/com/class_table.h"
#include "platform/com/dispatch_driver.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/object_table.h"
#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

using namespace platform::com;
namespace ss = platform::spreadsheet;

// The VARIANT owns a new BSTR. Invoke clears its arguments after the call, so a value made here
// can be handed straight to Get, Sub or Put without being freed by the test. The bytes are taken
// as CP932, the encoding of the Japanese literals in these tests.
VARIANT Str(const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringCp932(text);
    return v;
}
VARIANT I2(std::int16_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}
// VT_ERROR with DISP_E_PARAMNOTFOUND is how COM marks an optional argument as left out. It keeps
// the place, so that an argument further on still lands in its own position, as in the SaveAs
// calls below.
VARIANT MissingArg() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// One object, reached by member names; a failed call is remembered with its reason.
class Obj {
public:
    // Takes over the caller's reference without an AddRef; the destructor gives it back. An
    // interface pointer that somebody else still owns must not be wrapped this way.
    explicit Obj(IDispatch* d = nullptr) : d_(d) {}
    // A copy shares the same COM object, so it needs a reference of its own: both destructors will
    // call Release.
    Obj(const Obj& o) : d_(o.d_) {
        if (d_) d_->AddRef();
    }
    // With no assignment, an Obj keeps one object for its whole life. That is why the fixture
    // below holds its objects through unique_ptr and fills them in SetUp.
    Obj& operator=(const Obj&) = delete;
    ~Obj() {
        if (d_) d_->Release();
    }
    IDispatch* get() const { return d_; }
    explicit operator bool() const { return d_ != nullptr; }

    // Late binding in two steps: the name is turned into a DISPID, then the call is made with that
    // id. The arguments come in reading order and belong to this call, which clears them after the
    // dispatch. The result belongs to the caller, and `why` receives the description of an
    // automation exception.
    VARIANT Invoke(const char* name, WORD flags, std::vector<VARIANT> args, HRESULT* hr, std::string* why) const {
        VARIANT result;
        VariantInit(&result);
        // Each char is widened by itself, which is right for ASCII member names but would not
        // decode a CP932 name.
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        char16_t* names[] = {wide.data()};
        DISPID id = 0;
        *hr = d_->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(*hr)) return result;
        // DISPPARAMS wants the arguments last to first: {path, 51} is sent as {51, path}. The
        // copies are shallow and share their BSTRs with `args`, so one of the two vectors may be
        // cleared, not both.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID put = DISPID_PROPERTYPUT;
        const bool isPut = flags == DISPATCH_PROPERTYPUT;
        // In a property put the new value must be a named argument with the id DISPID_PROPERTYPUT,
        // and named arguments stand first in the array. Put appends the value last, so the
        // reversal brings it to index 0, the place the single name refers to.
        DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
        EXCEPINFO info{};
        *hr = d_->Invoke(id, IID_NULL, 0, flags, &params, &result, &info, nullptr);
        if (*hr == DISP_E_EXCEPTION && why) *why = BstrToCp932(info.bstrDescription);
        // The strings of an EXCEPINFO belong to the caller, so they are freed after the
        // description has been copied. SysFreeString accepts null, which is what they hold when
        // nothing was raised.
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
        // Frees the strings made by Str once the callee is done with them. Clearing earlier would
        // pull them from under `reversed`.
        for (VARIANT& a : args) VariantClear(&a);
        return result;
    }
    // Both flags are passed, as late-bound callers do when they cannot tell a property from a
    // method; the same helper therefore serves "Version", "Close" and "Select". A failure is
    // recorded without stopping the test. The caller has to clear or take over the returned
    // VARIANT.
    VARIANT Get(const char* name, std::vector<VARIANT> args = {}) const {
        HRESULT hr = S_OK;
        VARIANT v = Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args), &hr, nullptr);
        EXPECT_TRUE(SUCCEEDED(hr)) << name << " " << std::hex << hr;
        return v;
    }
    // The reference inside the VARIANT moves into the returned Obj, so the VARIANT is not cleared
    // here; clearing it would release the object a second time. A result of another type fails the
    // test and gives an empty Obj.
    Obj Sub(const char* name, std::vector<VARIANT> args = {}) const {
        VARIANT v = Get(name, std::move(args));
        EXPECT_EQ(v.vt, VT_DISPATCH) << name;
        return Obj(v.vt == VT_DISPATCH ? v.pdispVal : nullptr);
    }
    void Put(const char* name, VARIANT value, std::vector<VARIANT> args = {}) const {
        // The value goes after any index arguments, which is the order that Invoke relies on when
        // it names the value.
        args.push_back(value);
        HRESULT hr = S_OK;
        VARIANT r = Invoke(name, DISPATCH_PROPERTYPUT, std::move(args), &hr, nullptr);
        VariantClear(&r);
        EXPECT_TRUE(SUCCEEDED(hr)) << name << " " << std::hex << hr;
    }
    // The reason of an automation exception; empty when the call succeeded.
    std::string Refused(const char* name, std::vector<VARIANT> args = {}) const {
        // Expects a failure raised by the member itself. Another error, such as an unknown member
        // name, is also recorded as a test failure by the check on DISP_E_EXCEPTION, so a misspelt
        // name cannot pass for a refusal.
        HRESULT hr = S_OK;
        std::string why;
        VARIANT r = Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args), &hr, &why);
        VariantClear(&r);
        if (SUCCEEDED(hr)) return {};
        EXPECT_EQ(hr, DISP_E_EXCEPTION);
        // An exception without a description gives "?", because an empty string already means that
        // the call succeeded.
        return why.empty() ? "?" : why;
    }
    std::string Text(const char* name) const {
        VARIANT v = Get(name);
        // A value that is not a string gives empty text instead of a conversion, so comparing with
        // Text also checks that the member returns a BSTR.
        std::string text = v.vt == VT_BSTR ? BstrToCp932(v.bstrVal) : std::string();
        VariantClear(&v);
        return text;
    }
    double Number(const char* name) const {
        VARIANT v = Get(name);
        VARIANT d;
        VariantInit(&d);
        // Accepts any type that converts to a double, so callers need not care whether a count or
        // a size comes as an integer or a real. Use Type where the stored type itself matters.
        EXPECT_TRUE(SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8))) << name << " vt " << v.vt;
        VariantClear(&v);
        return d.dblVal;
    }
    VARTYPE Type(const char* name) const {
        VARIANT v = Get(name);
        // The type is read before the clear, because VariantClear resets it to VT_EMPTY.
        const VARTYPE t = v.vt;
        VariantClear(&v);
        return t;
    }

private:
    IDispatch* d_;
};

// Starts from the ProgID as a client does, then creates the object from the class it finds. EXPECT
// is used because ASSERT needs a function returning void; a failed creation yields an empty Obj,
// which SetUp checks before going on.
Obj NewApplication() {
    CLSID clsid{};
    EXPECT_TRUE(SUCCEEDED(CLSIDFromProgID(ss::kProgId, &clsid)));
    void* object = nullptr;
    EXPECT_TRUE(SUCCEEDED(CoCreateInstance(clsid, IID_IDispatch, &object)));
    return Obj(static_cast<IDispatch*>(object));
}

// Gives a test an application of its own with one new workbook. The active sheet is fetched after
// Workbooks.Add, since the added book supplies the sheet on which Range works.
class Spreadsheet : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Obj>(NewApplication());
        ASSERT_TRUE(*app);
        books = std::make_unique<Obj>(app->Sub("Workbooks"));
        book = std::make_unique<Obj>(books->Sub("Add"));
        sheet = std::make_unique<Obj>(app->Sub("ActiveSheet"));
    }
    void TearDown() override {
        // Setting DisplayAlerts to 0 turns off the application's questions, such as the one about
        // unsaved changes, so it comes before the books are closed and the application quits.
        app->Put("DisplayAlerts", I2(0));
        // Close is called on the collection, not on `book`, so books that a test added are covered
        // as well.
        VARIANT r = books->Get("Close");
        VariantClear(&r);
        r = app->Get("Quit");
        VariantClear(&r);
    }
    // The address may name a cell, a block or several areas separated by commas. The lookup is
    // late bound like the rest, and a new Obj comes back from each call.
    Obj Range(const char* address) const { return sheet->Sub("Range", {Str(address)}); }

    // Members are destroyed in reverse order: the sheet is released first and the application
    // last, after TearDown has already told it to quit.
    std::unique_ptr<Obj> app, books, book, sheet;
};

TEST_F(Spreadsheet, TheRunningApplicationIsFoundByItsClassUntilItQuits) {
    EXPECT_EQ(app->Text("Version"), "16.0");
    EXPECT_EQ(app->Number("Hwnd"), 0);
    IUnknown* running = nullptr;
    ASSERT_TRUE(SUCCEEDED(GetActiveObject(ss::kApplicationClass, &running)));
    void* dispatch = nullptr;
    ASSERT_TRUE(SUCCEEDED(running->QueryInterface(IID_IDispatch, &dispatch)));
    // QueryInterface returned a reference of its own, so the one from GetActiveObject is given
    // back here, while `same` releases the IDispatch.
    running->Release();
    Obj same(static_cast<IDispatch*>(dispatch));
    // The models behind the two objects are compared, which shows that both lead to the same
    // application even if the interface pointers should differ.
    EXPECT_EQ(ss::ModelOf(same.get()), ss::ModelOf(app->get()));

    // Without the server class no application can be made, as without the program.
    ss::RevokeServer();
    CLSID clsid{};
    // The ProgID still resolves after the server is revoked; it is the creation that fails, with
    // REGDB_E_CLASSNOTREG.
    ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(ss::kProgId, &clsid)));
    void* none = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, IID_IDispatch, &none), REGDB_E_CLASSNOTREG);
    // The registration is put back at once: the lines below and later tests in the same process
    // create applications through it.
    EXPECT_TRUE(ss::RegisterServer());

    // A second application runs beside the one of the fixture. Quitting it must leave the first
    // one working, because TearDown still makes calls that are expected to succeed.
    Obj other = NewApplication();
    VARIANT r = other.Get("Quit");
    VariantClear(&r);
    EXPECT_FALSE(other.Refused("Version").empty());  // gone: every call fails
}

TEST_F(Spreadsheet, ValuesFormatsAndTheApostrophe) {
    // `text` is what the cell shows and `stored` the type it keeps. For example, 1234567.891 under
    // "#,##0.00_ " is rounded to two decimals and grouped, and the "_ " at the end adds a blank:
    // "1,234,567.89 ". The number formats store a double, while "@" or a leading apostrophe stores
    // the digits as a string.
    const struct {
        const char* format;
        const char* value;
        const char* text;
        VARTYPE stored;
    } cases[] = {
        {"G/標準", "12.50", "12.5", VT_R8},
        {"0.00_ ", "1.5", "1.50 ", VT_R8},
        {"#,##0.00_ ", "1234567.891", "1,234,567.89 ", VT_R8},
        {"#,##0_ ", "-1234", "-1,234 ", VT_R8},
        {"@", "007", "007", VT_BSTR},
        {"G/標準", "'007", "007", VT_BSTR},   // one apostrophe marks a text
        {"G/標準", "''007", "'007", VT_BSTR},  // a second one is kept
        {"G/標準", "工事名", "工事名", VT_BSTR},
    };
    for (const auto& c : cases) {
        Obj cell = Range("B2");
        // The format goes in before the value because it decides how the value is taken: under "@"
        // the input 007 stays the text "007". B2 is used again for each case, so both are set
        // anew.
        cell.Put("NumberFormat", Str(c.format));
        cell.Put("Value2", Str(c.value));
        EXPECT_EQ(cell.Text("Text"), c.text) << c.value;
        EXPECT_EQ(cell.Type("Value2"), c.stored) << c.value;
        EXPECT_EQ(cell.Text("NumberFormat"), c.format);
    }
}

TEST_F(Spreadsheet, MergesSelectionsAndMixedValues) {
    Obj block = Range("C3:D4");
    block.Put("MergeCells", I2(1));
    EXPECT_EQ(Range("D4").Type("MergeCells"), VT_BOOL);
    // Asking from D4, which is not the top left cell, must still give the whole block C3:D4:
    // column 3, row 3, two columns.
    Obj area = Range("D4").Sub("MergeArea");
    EXPECT_EQ(area.Number("Column"), 3);
    EXPECT_EQ(area.Number("Row"), 3);
    EXPECT_EQ(area.Sub("Columns").Number("Count"), 2);
    // A cell outside a merge is its own merge area of one cell.
    EXPECT_EQ(Range("E5").Sub("MergeArea").Number("Count"), 1);
    // Merged and plain cells together: neither true nor false.
    EXPECT_EQ(Range("C3:E3").Type("MergeCells"), VT_NULL);
    Range("A1").Sub("Font").Put("Size", R8Variant(14));
    // A1 now has size 14 and A2 still the standard size, so the block has no single answer and
    // gives VT_NULL. A1 alone still gives 14.
    EXPECT_EQ(Range("A1:A2").Sub("Font").Type("Size"), VT_NULL);
    EXPECT_EQ(Range("A1").Sub("Font").Number("Size"), 14);

    Obj two = Range("A1:B2,D4");
    VARIANT r = two.Get("Select");
    VariantClear(&r);
    Obj selection = app->Sub("ActiveWindow").Sub("RangeSelection");
    Obj areas = selection.Sub("Areas");
    EXPECT_EQ(areas.Number("Count"), 2);
    // Items are counted from 1, so item 2 is the second area, D4, in column 4.
    EXPECT_EQ(areas.Sub("Item", {I4Variant(2)}).Number("Column"), 4);
    // IV is column 256 (9 x 26 + 22), so this is the whole sheet: 16777216 cells. The next column,
    // IW, is refused below.
    EXPECT_EQ(Range("A1:IV65536").Number("Count"), 256.0 * 65536);
    EXPECT_FALSE(sheet->Refused("Range", {Str("IW1")}).empty());  // outside the sheet
}

TEST_F(Spreadsheet, AChartSheetHasNoCells) {
    EXPECT_EQ(sheet->Number("Type"), ss::kXlWorksheet);
    // Adding a chart sheet also makes it the active one, which the next checks rely on.
    Obj chart = book->Sub("Charts").Sub("Add");
    Obj active = app->Sub("ActiveSheet");
    EXPECT_EQ(active.Number("Type"), ss::kXlChart);
    EXPECT_FALSE(active.Refused("Range", {Str("A1")}).empty());
    // With a chart sheet in front there is no range selection, and the answer is an object-typed
    // VARIANT holding a null pointer, not an error. It carries no reference, so there is nothing
    // to clear.
    VARIANT none = app->Sub("ActiveWindow").Get("RangeSelection");
    EXPECT_EQ(none.vt, VT_DISPATCH);
    EXPECT_EQ(none.pdispVal, nullptr);
}

// What a Python script prints about a saved file (its one argument), standard error too.
std::string RunScript(const char* script, const std::string& path) {
    // The script travels in an environment variable. The shell expands "$SCRIPT" inside double
    // quotes as one argument and does not read the result again, so quotes and line breaks in the
    // Python text need no escaping. The path stands in single quotes and so must not contain one.
    setenv("SCRIPT", script, 1);
    const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c \"$SCRIPT\" '" + path + "' 2>&1";
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // The exit status is not looked at. A script that fails leaves its traceback in the
        // returned text, and the facts a test looks for are then missing.
        pclose(p);
    }
    return out;
}

// Reads a saved workbook with openpyxl: one line per fact.
std::string ReadBack(const std::string& path) {
    // Values are printed for filled cells, but borders for empty ones too, so a line on a blank
    // cell can be checked. The loop covers A1:E5, and a cell outside it gives no line.
    static const char kScript[] = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))  # by content, whatever the name
ws = wb.active
print('merged', sorted(str(r) for r in ws.merged_cells.ranges))
for row in ws.iter_rows(min_row=1, max_row=5, max_col=5):
    for c in row:
        if c.value is not None:
            print('value', c.coordinate, repr(c.value), c.number_format, c.font.name, c.font.sz, bool(c.font.b), c.alignment.horizontal)
        for side in ('top', 'bottom', 'left', 'right'):
            s = getattr(c.border, side).style
            if s: print('border', c.coordinate, side, s)
print('width', ws.column_dimensions['B'].width, 'height', ws.row_dimensions[2].height)
)";
    return RunScript(kScript, path);
}

TEST_F(Spreadsheet, SavedBooksOpenElsewhere) {
    platform::files::TestFolder folder("spreadsheet");
    Range("B2:C2").Put("MergeCells", I2(1));
    Obj b2 = Range("B2");
    b2.Put("Value2", Str("表題"));
    b2.Put("HorizontalAlignment", I4Variant(-4108));
    b2.Sub("Font").Put("Bold", I2(1));
    b2.Sub("Font").Put("Name", Str("ＭＳ ゴシック"));
    b2.Put("ColumnWidth", R8Variant(20));
    b2.Put("RowHeight", R8Variant(30));
    Obj b3 = Range("B3");
    b3.Put("NumberFormat", Str("0.00_ "));
    b3.Put("Value2", Str("3.25"));
    // The edge belongs to the whole block B3:C3, so its line runs along the top of both cells.
    Obj top = Range("B3:C3").Sub("Borders").Sub("Item", {I4Variant(ss::kEdgeTop)});
    top.Put("LineStyle", I4Variant(1));
    top.Put("Weight", I4Variant(-4138));

    const std::string xlsx = folder.path() + "/book.xlsx";
    // The placeholders fill arguments three to six, so that the last value arrives as the seventh.
    // 51 selects the XML workbook form that openpyxl reads.
    VARIANT r = book->Get("SaveAs", {Str(xlsx), I4Variant(51), MissingArg(), MissingArg(), MissingArg(), MissingArg(),
                                     I4Variant(1)});
    VariantClear(&r);
    const std::string read = ReadBack(xlsx);
    EXPECT_NE(read.find("merged ['B2:C2']"), std::string::npos) << read;
    // The script prints UTF-8 while the literals here are CP932, so the expected line is converted
    // before the search.
    EXPECT_NE(read.find(platform::text::ToUtf8("value B2 '表題' General ＭＳ ゴシック 11.0 True center")), std::string::npos) << read;
    EXPECT_NE(read.find("value B3 3.25 0.00_  "), std::string::npos) << read;
    EXPECT_NE(read.find("border B3 top medium"), std::string::npos) << read;
    EXPECT_NE(read.find("border B2 bottom medium"), std::string::npos) << read;  // the same line
    EXPECT_NE(read.find("width 20"), std::string::npos) << read;
    EXPECT_NE(read.find("height 30"), std::string::npos) << read;

    // An unwritable destination is refused and nothing is left behind.
    EXPECT_FALSE(book->Refused("SaveAs", {Str(folder.path() + "/missing/book.xlsx"), I4Variant(51)}).empty());
}

// Reads a binary workbook with xlrd: the sheets, and per cell its type, value, number
// format, font, alignment, lines and fill; the merges, column widths and row heights.
std::string ReadWithXlrd(const std::string& path) {
    // xlrd fills the format, font, colour and row tables only when formatting_info is set. Cells
    // without a record are skipped, but a blank cell that has a format is printed with type 6 and
    // an empty value. Cell names are in A1 form, while merges, columns and rows are counted from
    // 0. A colour the map cannot give as RGB prints as None.
    static const char kScript[] = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
m = b.colour_map
print('biff', b.biff_version, 'sheets', b.sheet_names())
for sh in b.sheets():
    print('sheet', sh.name, 'selected', sh.sheet_selected, 'merged', sorted(sh.merged_cells))
    for r in range(sh.nrows):
        for c in range(sh.row_len(r)):
            v = sh.cell(r, c)
            if v.ctype == xlrd.XL_CELL_EMPTY: continue
            x = b.xf_list[v.xf_index]
            f, a, d, g = b.font_list[x.font_index], x.alignment, x.border, x.background
            lines = [(side, style, m.get(colour)) for side, style, colour in (
                ('top', d.top_line_style, d.top_colour_index), ('bottom', d.bottom_line_style, d.bottom_colour_index),
                ('left', d.left_line_style, d.left_colour_index), ('right', d.right_line_style, d.right_colour_index),
                ('diagonal', d.diag_line_style, d.diag_colour_index)) if style]
            print('cell', sh.name, xlrd.cellname(r, c), v.ctype, repr(v.value), repr(b.format_map[x.format_key].format_str),
                  '| font', f.name, f.height, f.weight, f.bold, f.italic, f.struck_out, f.escapement, f.underline_type, m.get(f.colour_index),
                  '| align', a.hor_align, a.vert_align, a.rotation, a.text_wrapped, a.shrink_to_fit,
                  '| lines', lines, d.diag_down, d.diag_up,
                  '| fill', g.fill_pattern, m.get(g.pattern_colour_index), m.get(g.background_colour_index))
    for c, i in sorted(sh.colinfo_map.items()): print('column', sh.name, c, i.width, i.hidden)
    for r, i in sorted(sh.rowinfo_map.items()): print('row', sh.name, r, i.height, i.hidden, i.height_mismatch)
)";
    return RunScript(kScript, path);
}

// The lines of a read-back by their first words (`keyWords` of them).
std::map<std::string, std::string> Facts(const std::string& read, int keyWords = 3) {
    // Splits each line into a key of its first words and the rest as its value. "column Sheet1 1
    // 5302 0" with three key words becomes "column Sheet1 1" and "5302 0". A later line with the
    // same key replaces the earlier one.
    std::map<std::string, std::string> facts;
    std::size_t at = 0;
    while (at < read.size()) {
        std::size_t end = read.find('\n', at);
        // The last line may lack its line break; it then ends with the text.
        if (end == std::string::npos) end = read.size();
        const std::string line = read.substr(at, end - at);
        std::size_t key = 0;
        // Steps from blank to blank. If the line has fewer blanks than `keyWords`, the search ends
        // at npos, and the whole line becomes the key with an empty value. A sheet name containing
        // a blank would shift the key.
        for (int words = 0; words < keyWords && key != std::string::npos; ++words) key = line.find(' ', key + 1);
        facts[line.substr(0, key)] = key == std::string::npos ? std::string() : line.substr(key + 1);
        at = end + 1;
    }
    return facts;
}

// Python's output is UTF-8, so expected texts written as CP932 literals pass through here before
// they are compared.
std::string Utf8(const char* cp932Literal) { return platform::text::ToUtf8(cp932Literal); }

std::string ReadFile(const std::string& path) {
    // Opened as binary so that the bytes arrive unchanged. A file that cannot be opened gives an
    // empty string, which fails the comparisons below.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A sheet with a cell of every kind of value and format the application keeps.
class BinaryWorkbook : public Spreadsheet {
protected:
    void Fill() const {
        Range("B2:C2").Put("MergeCells", I2(1));
        Obj b2 = Range("B2");
        b2.Put("Value2", Str("表題"));
        b2.Put("HorizontalAlignment", I4Variant(-4108));
        b2.Put("VerticalAlignment", I4Variant(-4160));
        Obj font = b2.Sub("Font");
        font.Put("Bold", I2(1));
        font.Put("Italic", I2(1));
        font.Put("Name", Str("ＭＳ ゴシック"));
        font.Put("Size", R8Variant(14));
        font.Put("Underline", I4Variant(2));
        // Palette index 3 is read back as (255, 0, 0), and font size 14 as 280 twentieths of a
        // point.
        font.Put("ColorIndex", I4Variant(3));
        b2.Put("ColumnWidth", R8Variant(20));
        b2.Put("RowHeight", R8Variant(30));
        const struct {
            const char* cell;
            const char* format;
            const char* value;
        } values[] = {
            {"B3", "0.00_ ", "3.25"},      {"C3", "@", "007"},  {"B4", "#,##0_ ", "-1234"},
            {"C4", "yyyy/mm/dd", "45000"}, {"B5", "G/標準", "abc"}, {"C5", "G/標準", "0.1"},
        };
        for (const auto& v : values) {
            Range(v.cell).Put("NumberFormat", Str(v.format));
            Range(v.cell).Put("Value2", Str(v.value));
        }
        Obj b5 = Range("B5").Sub("Font");
        b5.Put("Strikethrough", I2(1));
        b5.Put("Superscript", I2(1));
        // In this colour value the low byte is red: 0x563412 means red 0x12, green 0x34, blue
        // 0x56, which xlrd prints as (18, 52, 86).
        b5.Put("Color", R8Variant(0x563412));  // 0x123456, which the palette lacks
        Range("D2").Sub("Interior").Put("ColorIndex", I4Variant(6));
        Obj d3 = Range("D3").Sub("Interior");
        d3.Put("ColorIndex", I4Variant(4));
        d3.Put("Pattern", I4Variant(-4124));  // grey 25 per cent
        d3.Put("PatternColorIndex", I4Variant(3));
        Range("D4").Put("WrapText", I2(1));
        Range("D4").Put("ShrinkToFit", I2(1));
        // The two negative constants are read back as rotations of 90 and 180, whereas the plain
        // 45 on E5 stays 45.
        Range("D4").Put("Orientation", I4Variant(-4171));
        Range("D5").Put("Orientation", I4Variant(-4170));
        Range("E5").Put("Orientation", I4Variant(45));
        Range("E5").Put("Value2", Str("斜め"));
        Range("D4").Put("Value2", Str("折り返し"));
        // The line style goes in first, then the weight and colour of that line. A weight or
        // colour index of 0 means "leave it as the style set it" and is not sent.
        const auto line = [&](const char* cell, int index, int style, int weight, int colorIndex) {
            Obj border = Range(cell).Sub("Borders").Sub("Item", {I4Variant(index)});
            border.Put("LineStyle", I4Variant(style));
            if (weight != 0) border.Put("Weight", I4Variant(weight));
            if (colorIndex != 0) border.Put("ColorIndex", I4Variant(colorIndex));
        };
        line("B3:C3", ss::kEdgeTop, 1, -4138, 0);
        line("D4", ss::kDiagonalDown, 1, 0, 0);
        // The left edge of D4 is also the right edge of C4, so the readers must find this blue
        // dashed line on C4 as well.
        line("D4", ss::kEdgeLeft, -4115, 0, 5);
        line("E2", ss::kEdgeRight, -4119, 0, 0);
        line("E3", ss::kEdgeBottom, 1, 1, 0);
        // A colour of its own: no palette index.
        Obj e7 = Range("E7").Sub("Borders").Sub("Item", {I4Variant(ss::kEdgeLeft)});
        e7.Put("LineStyle", I4Variant(1));
        e7.Put("ColorIndex", I4Variant(0));
        // Again red is the low byte: 0x302010 gives (16, 32, 48).
        e7.Put("Color", R8Variant(0x302010));
        // A width of 0 hides the column, just as a height of 0 hides row 6 below. Both must come
        // back as hidden, not merely as narrow.
        Range("D1").Put("ColumnWidth", R8Variant(0));
        Range("A6").Put("Value2", Str("隠れた行"));
        Range("A6").Put("RowHeight", R8Variant(0));
        // Shared texts past one record: wide and narrow texts, and long ones that go on in
        // the next record in the middle.
        for (int r = 1; r <= 1500; ++r) {
            // Two columns of 1500 differing texts give 3000 shared strings. Japanese and Latin
            // ones alternate, so the wide and the one-byte form mix within the table.
            Range(("G" + std::to_string(r)).c_str()).Put("Value2", Str("項目" + std::to_string(r)));
            Range(("H" + std::to_string(r)).c_str()).Put("Value2", Str("item " + std::to_string(r)));
        }
        // A record in this format holds at most 8224 bytes of data. 9000 wide characters take
        // 18000 bytes and the 10000 narrow ones below take 10000, so both texts must be split
        // inside a string.
        Range("A8").Put("Value2", Str(Repeat("あ", 9000)));
        Range("A9").Put("Value2", Str(std::string(10000, 'x')));
    }
    // Works on whole strings because a CP932 character such as "あ" is two bytes, which the fill
    // constructor of std::string cannot repeat.
    static std::string Repeat(const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    }
    void SaveBinary(const std::string& path) const {
        // -4143 selects the binary form, which xlrd reports as version 80. The omitted arguments
        // keep the last value in seventh place.
        VARIANT r = book->Get("SaveAs", {Str(path), I4Variant(-4143), MissingArg(), MissingArg(), MissingArg(),
                                         MissingArg(), I4Variant(1)});
        VariantClear(&r);
    }
};

TEST_F(BinaryWorkbook, XlrdReadsEveryValueAndFormat) {
    platform::files::TestFolder folder("spreadsheet-biff");
    Fill();
    const std::string path = folder.path() + "/book.xls";
    SaveBinary(path);
    EXPECT_EQ(ReadFile(path).substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");  // a compound document
    const std::string read = ReadWithXlrd(path);
    auto facts = Facts(read);
    // The standard font is 11 points, written as 220 twentieths, with weight 400 and not bold.
    // `plain` adds no italic, strike, raising or underline, the automatic colour and the default
    // alignment, so the table below spells out just what differs.
    const std::string standard = "| font " + Utf8("ＭＳ Ｐゴシック") + " 220 400 0 ";
    const std::string plain = standard + "0 0 0 0 None | align 0 2 0 0 0";
    const std::string unfilled = "| fill 0 None None";
    const std::string none = "| lines [] 0 0 " + unfilled;
    // A shared edge is listed on both sides: the right line of E2 is also the left line of F2.
    // Merge ends are exclusive and counted from 0, so (1, 2, 1, 3) is row 2, columns B and C. A
    // width of 5302 is 20.71 x 256, and a height of 270 is 13.5 points.
    const struct {
        const char* fact;
        std::string want;
    } wants[] = {
        {"biff 80 sheets", "['Sheet1']"},
        {"sheet Sheet1 selected", "1 merged [(1, 2, 1, 3)]"},
        {"cell Sheet1 B2", Utf8("1 '表題' 'General' | font ＭＳ ゴシック 280 700 1 1 0 0 1 (255, 0, 0) | align 2 0 0 0 0 ") +
                               "| lines [('bottom', 2, None)] 0 0 " + unfilled},
        {"cell Sheet1 C2", "6 '' 'General' " + plain + " | lines [('bottom', 2, None)] 0 0 " + unfilled},
        {"cell Sheet1 B3", "2 3.25 '0.00_ ' " + plain + " | lines [('top', 2, None)] 0 0 " + unfilled},
        {"cell Sheet1 C3", "1 '007' '@' " + plain + " | lines [('top', 2, None)] 0 0 " + unfilled},
        {"cell Sheet1 B4", "2 -1234.0 '#,##0_ ' " + plain + " " + none},
        // A date; its right edge is the left line of D4.
        {"cell Sheet1 C4", "3 45000.0 'yyyy/mm/dd' " + plain + " | lines [('right', 3, (0, 0, 255))] 0 0 " + unfilled},
        {"cell Sheet1 B5", "1 'abc' 'General' " + standard + "0 1 1 0 (18, 52, 86) | align 0 2 0 0 0 " + none},
        {"cell Sheet1 C5", "2 0.1 'General' " + plain + " " + none},
        {"cell Sheet1 D2", "6 '' 'General' " + plain + " | lines [] 0 0 | fill 1 (255, 255, 0) None"},
        {"cell Sheet1 D3", "6 '' 'General' " + plain + " | lines [] 0 0 | fill 4 (255, 0, 0) (0, 255, 0)"},
        {"cell Sheet1 D4", Utf8("1 '折り返し' 'General' ") + standard + "0 0 0 0 None | align 0 2 90 1 1 " +
                               "| lines [('left', 3, (0, 0, 255)), ('diagonal', 1, None)] 1 0 " + unfilled},
        {"cell Sheet1 D5", "6 '' 'General' " + standard + "0 0 0 0 None | align 0 2 180 0 0 " + none},
        {"cell Sheet1 E5", Utf8("1 '斜め' 'General' ") + standard + "0 0 0 0 None | align 0 2 45 0 0 " + none},
        {"cell Sheet1 E2", "6 '' 'General' " + plain + " | lines [('right', 6, None)] 0 0 " + unfilled},
        {"cell Sheet1 F2", "6 '' 'General' " + plain + " | lines [('left', 6, None)] 0 0 " + unfilled},
        {"cell Sheet1 E3", "6 '' 'General' " + plain + " | lines [('bottom', 7, None)] 0 0 " + unfilled},
        {"cell Sheet1 E4", "6 '' 'General' " + plain + " | lines [('top', 7, None)] 0 0 " + unfilled},
        {"cell Sheet1 D7", "6 '' 'General' " + plain + " | lines [('right', 1, (16, 32, 48))] 0 0 " + unfilled},
        {"cell Sheet1 E7", "6 '' 'General' " + plain + " | lines [('left', 1, (16, 32, 48))] 0 0 " + unfilled},
        {"cell Sheet1 A6", Utf8("1 '隠れた行' 'General' ") + plain + " " + none},
        {"cell Sheet1 G1500", Utf8("1 '項目1500' 'General' ") + plain + " " + none},
        {"cell Sheet1 H1500", "1 'item 1500' 'General' " + plain + " " + none},
        {"cell Sheet1 A8", "1 '" + Utf8(Repeat("あ", 9000).c_str()) + "' 'General' " + plain + " " + none},
        {"cell Sheet1 A9", "1 '" + std::string(10000, 'x') + "' 'General' " + plain + " " + none},
        // Widths in 1/256 of a digit, its margins included: 20 characters, and 0, hidden.
        {"column Sheet1 1", "5302 0"},
        {"column Sheet1 3", "0 1"},
        // Heights in 1/20 point: 30 points; a hidden row keeps the standard height.
        {"row Sheet1 1", "600 0 1"},
        {"row Sheet1 5", "270 1 1"},
        {"row Sheet1 6", "270 0 0"},
    };
    // A missing fact is looked up as an empty string and so fails with its name. The read-back is
    // cut to 4000 characters in the message because it contains the two very long texts.
    for (const auto& w : wants) EXPECT_EQ(facts[w.fact], w.want) << w.fact << "\n" << read.substr(0, 4000);
    // Every seventh row is enough to catch a string index that slips at a record boundary; row
    // 1500 is in the table above.
    for (int r = 1; r <= 1500; r += 7) {
        const std::string at = std::to_string(r);
        EXPECT_EQ(facts["cell Sheet1 G" + at], Utf8(("1 '項目" + at + "' 'General' ").c_str()) + plain + " " + none);
        EXPECT_EQ(facts["cell Sheet1 H" + at], "1 'item " + at + "' 'General' " + plain + " " + none);
    }
}

// LibreOffice reads the file with its binary workbook filter (which refuses any other
// form) and converts it back to the same cells.
TEST_F(BinaryWorkbook, LibreOfficeConvertsItBackToTheSameCells) {
    platform::files::TestFolder folder("spreadsheet-biff-lo");
    Fill();
    SaveBinary(folder.path() + "/book.xls");
    // A profile of the test's own; a first start on a new profile may end early, so the
    // conversion is given a second try.
    const std::string command = "cd '" + folder.path() + "' && timeout 120 soffice -env:UserInstallation=file://" +
                                folder.path() + "/profile --headless --infilter='MS Excel 97' --convert-to xlsx book.xls >>log.txt 2>&1";
    const std::string xlsx = folder.path() + "/book.xlsx";
    // Tries again if the command failed or left no file, since either can happen on a first start.
    // The log is appended to, so the message below shows both tries.
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(xlsx)) (void)std::system(command.c_str());
    ASSERT_TRUE(std::filesystem::exists(xlsx)) << ReadFile(folder.path() + "/log.txt");
    // The face of a cell of Japanese letters is LibreOffice's own Asian face where the
    // one named is not installed: only the faces of Latin texts are compared.
    static const char kScript[] = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print('merged', ws.title, sorted(str(r) for r in ws.merged_cells.ranges))
for row in ws.iter_rows(min_row=1, max_row=7, max_col=6):
    for c in row:
        f, a, b = c.font, c.alignment, c.border
        latin = not (isinstance(c.value, str) and any(ord(ch) > 0x2E80 for ch in c.value))
        print('value', c.coordinate, repr(c.value), repr(c.number_format))
        print('font', c.coordinate, f.name if latin else '-', f.sz, bool(f.b), bool(f.i), bool(f.strike), f.vertAlign, f.u,
              f.color.rgb if f.color is not None else None)
        print('align', c.coordinate, a.horizontal, a.vertical, a.textRotation, bool(a.wrap_text), bool(a.shrink_to_fit))
        print('lines', c.coordinate, [(s, getattr(b, s).style, getattr(b, s).color.rgb if getattr(b, s).color is not None else None)
                                      for s in ('top', 'bottom', 'left', 'right', 'diagonal') if getattr(b, s).style],
              bool(b.diagonalDown), bool(b.diagonalUp))
        print('fill', c.coordinate, c.fill.fill_type, c.fill.fgColor.rgb)
print('width B', ws.column_dimensions['B'].width, ws.column_dimensions['D'].hidden)
print('height 2', ws.row_dimensions[2].height, ws.row_dimensions[6].hidden)
print('texts G1500', ws['G1500'].value, ws['H1500'].value, ws['A8'].value == chr(0x3042) * 9000, ws['A9'].value == 'x' * 10000)
)";
    const std::string read = RunScript(kScript, xlsx);
    // Two words make the key here, as in "font B2" or "width B".
    auto facts = Facts(read, 2);
    // The pattern on D3 comes out as one mixed colour: a quarter of red is 64 (0x40) and three
    // quarters of green 191 (0xBF), hence FF40BF00. The date 45000 is read as 15 March 2023. The
    // long texts are compared inside the script, so just True is printed for them.
    const struct {
        const char* fact;
        const char* want;
    } wants[] = {
        {"merged Sheet1", "['B2:C2']"},
        {"value B2", "'表題' 'General'"},
        {"font B2", "- 14.0 True True False None single FFFF0000"},
        {"align B2", "center top 0 False False"},
        {"lines B2", "[('bottom', 'medium', None)] False False"},
        {"lines C2", "[('bottom', 'medium', None)] False False"},
        {"fill D2", "solid FFFFFF00"},
        // A quarter of red over green, as LibreOffice shows a pattern.
        {"fill D3", "solid FF40BF00"},
        {"value B3", "3.25 '0.00_ '"},
        {"lines C3", "[('top', 'medium', None)] False False"},
        {"value C3", "'007' '@'"},
        {"value B4", "-1234 '#,##0_ '"},
        {"value C4", "datetime.datetime(2023, 3, 15, 0, 0) 'yyyy/mm/dd'"},
        {"value D4", "'折り返し' 'General'"},
        {"align D4", "general bottom 90 True True"},
        {"lines D4", "[('left', 'dashed', 'FF0000FF'), ('diagonal', 'thin', None)] True False"},
        {"value B5", "'abc' 'General'"},
        {"font B5", "ＭＳ Ｐゴシック 11.0 False False True superscript None FF123456"},
        {"value C5", "0.1 'General'"},
        {"align D5", "general bottom 180 False False"},
        {"align E5", "general bottom 45 False False"},
        {"lines E2", "[('right', 'double', None)] False False"},
        {"lines E3", "[('bottom', 'hair', None)] False False"},
        {"lines E7", "[('left', 'thin', 'FF102030')] False False"},
        {"value A6", "'隠れた行' 'General'"},
        // 20 characters and their margins, as in the XML form; D hidden.
        {"width B", "20.71 True"},
        {"height 2", "30.0 True"},
        {"texts G1500", "項目1500 item 1500 True True"},
    };
    for (const auto& w : wants) EXPECT_EQ(facts[w.fact], Utf8(w.want)) << w.fact << "\n" << read;
}

// Every worksheet by its name, the active one selected, chart sheets left out; and a
// workbook the form cannot hold is refused whole, the old file left as it was.
TEST(BinaryWorkbookFile, SheetsAndWhatTheFormCannotHold) {
    platform::files::TestFolder folder("spreadsheet-biff-sheets");
    const std::string path = folder.path() + "/book.xls";
    ss::WorkbookModel book("Book1");
    book.Sheets().push_back(std::make_shared<ss::SheetModel>("工程表", false));
    book.AddChartSheet();
    // Activation comes after the chart sheet has been added, so that the active sheet is a
    // worksheet and can be written as the selected one.
    book.Activate(book.Sheets()[1]);
    // The column comes first, then the row, as the case of (2, 3) naming B3 shows below.
    book.Sheets()[1]->SetValueText(1, 1, "二枚目");
    std::string error;
    ASSERT_TRUE(ss::WriteBinaryWorkbook(book, path, &error)) << error;
    const std::string read = ReadWithXlrd(path);
    auto facts = Facts(read);
    EXPECT_EQ(facts["biff 80 sheets"], Utf8("['Sheet1', '工程表']")) << read;
    EXPECT_EQ(facts["sheet Sheet1 selected"], "0 merged []");
    EXPECT_EQ(facts[Utf8("sheet 工程表 selected")], "1 merged []");
    const std::string second = Utf8("1 '二枚目' 'General' ");
    // Just the start of the line is compared; the formats are the concern of the tests above.
    EXPECT_EQ(facts[Utf8("cell 工程表 A1")].substr(0, second.size()), second);

    // Each case changes a fresh workbook just past one limit, and `reason` must occur in the
    // error: the cell at fault or the limit itself. The lambdas capture nothing, so they convert
    // to plain function pointers.
    const struct {
        const char* what;
        void (*spoil)(ss::WorkbookModel&);
        const char* reason;
    } refused[] = {
        {"a text over 32767 characters",
         [](ss::WorkbookModel& b) { b.Sheets()[0]->SetValueText(2, 3, std::string(32768, 'x')); }, "B3"},
        {"a sheet name over 31 characters",
         [](ss::WorkbookModel& b) { b.Sheets().push_back(std::make_shared<ss::SheetModel>(std::string(32, 'S'), false)); },
         "31"},
        {"more than 4050 cell formats",
         [](ss::WorkbookModel& b) {
             // Sizes grow by 0.05 points, one twentieth, so 4040 cells have 4040 different
             // formats. The writer's own formats count too, which takes the total over 4050.
             for (int r = 1; r <= 4040; ++r) b.Sheets()[0]->EditCell(1, r).font.size = 1 + r * 0.05;
         },
         "4050"},
    };
    for (const auto& c : refused) {
        // The temporary stream closes at the end of the statement, so the old content is on disk
        // before the writer starts.
        std::ofstream(path) << "the book that was there before";
        ss::WorkbookModel spoilt("Book1");
        c.spoil(spoilt);
        // Cleared so that the reason of the case before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(ss::WriteBinaryWorkbook(spoilt, path, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << Utf8(error.c_str());
        EXPECT_EQ(ReadFile(path), "the book that was there before") << c.what;
        // The folder must hold one entry, the old book itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << c.what;  // no temporary left
    }
}

// Colours the palette lacks take its entries; once all 56 hold colours of the workbook, a
// further one is written as the nearest of them.
TEST(BinaryWorkbookFile, ColoursBeyondThePaletteTakeTheNearest) {
    platform::files::TestFolder folder("spreadsheet-biff-colours");
    const std::string path = folder.path() + "/book.xls";
    ss::WorkbookModel book("Book1");
    // Colours 1 to 56 share green 7 and blue 9, with red going 1, 5, 9 up to 221. The 57th has red
    // 2: it is 1 away from the first colour and 3 from the second, so the first is the nearest
    // without a tie.
    const auto rgb = [](int r) { return r <= 56 ? 0x010709 + ((r - 1) * 4 << 16) : 0x020709; };
    for (int r = 1; r <= 57; ++r) {
        book.Sheets()[0]->SetValueText(1, r, "x");
        // The model keeps red in the low byte, while `rgb` has it in the high one: 0x010709 is
        // stored as 0x090701.
        book.Sheets()[0]->EditCell(1, r).font.color = ss::SwapRedBlue(rgb(r));
    }
    std::string error;
    ASSERT_TRUE(ss::WriteBinaryWorkbook(book, path, &error)) << error;
    auto facts = Facts(ReadWithXlrd(path));
    for (int r = 1; r <= 57; ++r) {
        const int want = r <= 56 ? rgb(r) : rgb(1);
        // The colour is the last item of the font group, so including "| align" ties the match to
        // the font colour and not to a line or a fill.
        const std::string color = "(" + std::to_string(want >> 16) + ", " + std::to_string((want >> 8) & 0xFF) + ", " +
                                  std::to_string(want & 0xFF) + ") | align";
        EXPECT_NE(facts["cell Sheet1 A" + std::to_string(r)].find(color), std::string::npos) << r;
    }
}

// Killed in the middle of its save, either workbook writer leaves the old file whole.
TEST(WorkbookFile, KilledInItsWriteLeavesTheOldFileWhole) {
    using Writer = bool (*)(const ss::WorkbookModel&, const std::string&, std::string*);
    // Both writers have the same signature and are put through the same steps; the path is just a
    // name here and is the same for either form.
    for (const Writer write : {Writer{ss::WriteWorkbook}, Writer{ss::WriteBinaryWorkbook}}) {
        platform::files::TestFolder folder("spreadsheet-kill");
        const std::string path = folder.path() + "/book.xlsx";
        std::ofstream(path) << "the book that was there before";
        const ss::WorkbookModel book("Book1");
        const platform::files::KilledWrite killed = platform::files::KillInItsCommit([&] { write(book, path, nullptr); });
        // The kill must really have happened, or an unchanged old file would prove nothing. A
        // temporary file with some content shows that the new data was already being written, next
        // to the old book and not over it.
        ASSERT_TRUE(killed.killed);
        EXPECT_GT(killed.tempSize, 0);
        EXPECT_EQ(ReadFile(path), "the book that was there before");
    }
}

}  // namespace
