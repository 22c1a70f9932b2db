// The application as a client reaches it: by program name, late bound, by member name.
#include "platform/spreadsheet/spreadsheet.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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
    explicit Obj(IDispatch* d = nullptr) : d_(d) {}
    Obj(const Obj& o) : d_(o.d_) {
        if (d_) d_->AddRef();
    }
    Obj& operator=(const Obj&) = delete;
    ~Obj() {
        if (d_) d_->Release();
    }
    IDispatch* get() const { return d_; }
    explicit operator bool() const { return d_ != nullptr; }

    VARIANT Invoke(const char* name, WORD flags, std::vector<VARIANT> args, HRESULT* hr, std::string* why) const {
        VARIANT result;
        VariantInit(&result);
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        char16_t* names[] = {wide.data()};
        DISPID id = 0;
        *hr = d_->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(*hr)) return result;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID put = DISPID_PROPERTYPUT;
        const bool isPut = flags == DISPATCH_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
        EXCEPINFO info{};
        *hr = d_->Invoke(id, IID_NULL, 0, flags, &params, &result, &info, nullptr);
        if (*hr == DISP_E_EXCEPTION && why) *why = BstrToCp932(info.bstrDescription);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
        for (VARIANT& a : args) VariantClear(&a);
        return result;
    }
    VARIANT Get(const char* name, std::vector<VARIANT> args = {}) const {
        HRESULT hr = S_OK;
        VARIANT v = Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args), &hr, nullptr);
        EXPECT_TRUE(SUCCEEDED(hr)) << name << " " << std::hex << hr;
        return v;
    }
    Obj Sub(const char* name, std::vector<VARIANT> args = {}) const {
        VARIANT v = Get(name, std::move(args));
        EXPECT_EQ(v.vt, VT_DISPATCH) << name;
        return Obj(v.vt == VT_DISPATCH ? v.pdispVal : nullptr);
    }
    void Put(const char* name, VARIANT value, std::vector<VARIANT> args = {}) const {
        args.push_back(value);
        HRESULT hr = S_OK;
        VARIANT r = Invoke(name, DISPATCH_PROPERTYPUT, std::move(args), &hr, nullptr);
        VariantClear(&r);
        EXPECT_TRUE(SUCCEEDED(hr)) << name << " " << std::hex << hr;
    }
    // The reason of an automation exception; empty when the call succeeded.
    std::string Refused(const char* name, std::vector<VARIANT> args = {}) const {
        HRESULT hr = S_OK;
        std::string why;
        VARIANT r = Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args), &hr, &why);
        VariantClear(&r);
        if (SUCCEEDED(hr)) return {};
        EXPECT_EQ(hr, DISP_E_EXCEPTION);
        return why.empty() ? "?" : why;
    }
    std::string Text(const char* name) const {
        VARIANT v = Get(name);
        std::string text = v.vt == VT_BSTR ? BstrToCp932(v.bstrVal) : std::string();
        VariantClear(&v);
        return text;
    }
    double Number(const char* name) const {
        VARIANT v = Get(name);
        VARIANT d;
        VariantInit(&d);
        EXPECT_TRUE(SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8))) << name << " vt " << v.vt;
        VariantClear(&v);
        return d.dblVal;
    }
    VARTYPE Type(const char* name) const {
        VARIANT v = Get(name);
        const VARTYPE t = v.vt;
        VariantClear(&v);
        return t;
    }

private:
    IDispatch* d_;
};

Obj NewApplication() {
    CLSID clsid{};
    EXPECT_TRUE(SUCCEEDED(CLSIDFromProgID(ss::kProgId, &clsid)));
    void* object = nullptr;
    EXPECT_TRUE(SUCCEEDED(CoCreateInstance(clsid, IID_IDispatch, &object)));
    return Obj(static_cast<IDispatch*>(object));
}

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
        app->Put("DisplayAlerts", I2(0));
        VARIANT r = books->Get("Close");
        VariantClear(&r);
        r = app->Get("Quit");
        VariantClear(&r);
    }
    Obj Range(const char* address) const { return sheet->Sub("Range", {Str(address)}); }

    std::unique_ptr<Obj> app, books, book, sheet;
};

TEST_F(Spreadsheet, TheRunningApplicationIsFoundByItsClassUntilItQuits) {
    EXPECT_EQ(app->Text("Version"), "16.0");
    EXPECT_EQ(app->Number("Hwnd"), 0);
    IUnknown* running = nullptr;
    ASSERT_TRUE(SUCCEEDED(GetActiveObject(ss::kApplicationClass, &running)));
    void* dispatch = nullptr;
    ASSERT_TRUE(SUCCEEDED(running->QueryInterface(IID_IDispatch, &dispatch)));
    running->Release();
    Obj same(static_cast<IDispatch*>(dispatch));
    EXPECT_EQ(ss::ModelOf(same.get()), ss::ModelOf(app->get()));

    // Without the server class no application can be made, as without the program.
    ss::RevokeServer();
    CLSID clsid{};
    ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(ss::kProgId, &clsid)));
    void* none = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, IID_IDispatch, &none), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(ss::RegisterServer());

    Obj other = NewApplication();
    VARIANT r = other.Get("Quit");
    VariantClear(&r);
    EXPECT_FALSE(other.Refused("Version").empty());  // gone: every call fails
}

TEST_F(Spreadsheet, ValuesFormatsAndTheApostrophe) {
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
    Obj area = Range("D4").Sub("MergeArea");
    EXPECT_EQ(area.Number("Column"), 3);
    EXPECT_EQ(area.Number("Row"), 3);
    EXPECT_EQ(area.Sub("Columns").Number("Count"), 2);
    EXPECT_EQ(Range("E5").Sub("MergeArea").Number("Count"), 1);
    // Merged and plain cells together: neither true nor false.
    EXPECT_EQ(Range("C3:E3").Type("MergeCells"), VT_NULL);
    Range("A1").Sub("Font").Put("Size", R8Variant(14));
    EXPECT_EQ(Range("A1:A2").Sub("Font").Type("Size"), VT_NULL);
    EXPECT_EQ(Range("A1").Sub("Font").Number("Size"), 14);

    Obj two = Range("A1:B2,D4");
    VARIANT r = two.Get("Select");
    VariantClear(&r);
    Obj selection = app->Sub("ActiveWindow").Sub("RangeSelection");
    Obj areas = selection.Sub("Areas");
    EXPECT_EQ(areas.Number("Count"), 2);
    EXPECT_EQ(areas.Sub("Item", {I4Variant(2)}).Number("Column"), 4);
    EXPECT_EQ(Range("A1:IV65536").Number("Count"), 256.0 * 65536);
    EXPECT_FALSE(sheet->Refused("Range", {Str("IW1")}).empty());  // outside the sheet
}

TEST_F(Spreadsheet, AChartSheetHasNoCells) {
    EXPECT_EQ(sheet->Number("Type"), ss::kXlWorksheet);
    Obj chart = book->Sub("Charts").Sub("Add");
    Obj active = app->Sub("ActiveSheet");
    EXPECT_EQ(active.Number("Type"), ss::kXlChart);
    EXPECT_FALSE(active.Refused("Range", {Str("A1")}).empty());
    VARIANT none = app->Sub("ActiveWindow").Get("RangeSelection");
    EXPECT_EQ(none.vt, VT_DISPATCH);
    EXPECT_EQ(none.pdispVal, nullptr);
}

// Reads a saved workbook with openpyxl: one line per fact.
std::string ReadBack(const std::string& path) {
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
    std::string command = "/usr/bin/python3 -c \"$SCRIPT\" '" + path + "' 2>&1";
    setenv("SCRIPT", kScript, 1);
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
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
    Obj top = Range("B3:C3").Sub("Borders").Sub("Item", {I4Variant(ss::kEdgeTop)});
    top.Put("LineStyle", I4Variant(1));
    top.Put("Weight", I4Variant(-4138));

    const std::string xlsx = folder.path() + "/book.xlsx";
    VARIANT r = book->Get("SaveAs", {Str(xlsx), I4Variant(51), MissingArg(), MissingArg(), MissingArg(), MissingArg(),
                                     I4Variant(1)});
    VariantClear(&r);
    const std::string read = ReadBack(xlsx);
    EXPECT_NE(read.find("merged ['B2:C2']"), std::string::npos) << read;
    EXPECT_NE(read.find(platform::text::ToUtf8("value B2 '表題' General ＭＳ ゴシック 11.0 True center")), std::string::npos) << read;
    EXPECT_NE(read.find("value B3 3.25 0.00_  "), std::string::npos) << read;
    EXPECT_NE(read.find("border B3 top medium"), std::string::npos) << read;
    EXPECT_NE(read.find("border B2 bottom medium"), std::string::npos) << read;  // the same line
    EXPECT_NE(read.find("width 20"), std::string::npos) << read;
    EXPECT_NE(read.find("height 30"), std::string::npos) << read;

    // The old binary form is asked for: the XML form is written under that name.
    const std::string xls = folder.path() + "/book.xls";
    r = book->Get("SaveAs", {Str(xls), I4Variant(-4143)});
    VariantClear(&r);
    std::ifstream in(xls, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");
    EXPECT_NE(ReadBack(xls).find("value B3 3.25"), std::string::npos);
    // An unwritable destination is refused and nothing is left behind.
    EXPECT_FALSE(book->Refused("SaveAs", {Str(folder.path() + "/missing/book.xlsx"), I4Variant(51)}).empty());
}

// Killed in the middle of its save, the workbook writer leaves the old file whole.
TEST(WorkbookFile, KilledInItsWriteLeavesTheOldFileWhole) {
    platform::files::TestFolder folder("spreadsheet-kill");
    const std::string path = folder.path() + "/book.xlsx";
    std::ofstream(path) << "the book that was there before";
    const ss::WorkbookModel book("Book1");
    const platform::files::KilledWrite killed =
        platform::files::KillInItsCommit([&] { ss::WriteWorkbook(book, path, nullptr); });
    ASSERT_TRUE(killed.killed);
    EXPECT_GT(killed.tempSize, 0);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the book that was there before");
}

}  // namespace
