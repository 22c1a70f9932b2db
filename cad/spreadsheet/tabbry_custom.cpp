/*
 * Drives spreadsheet objects by late binding: property and method calls go by name through
 * CTabbryCustom::Invoke, which turns failures into exceptions. Typed getters sit on GetAs and
 * return a not-set mark or a neutral value when there is nothing to read; the matching setters
 * skip that mark, so a format read from one range can be written to another without touching what
 * was undetermined. BindTo moves from object to object and hands each reference to the receiving
 * wrapper. The helpers at the end build cell addresses, swap colour bytes and find display texts.
 */
#include "cad/spreadsheet/tabbry_custom.h"

#include <cmath>
#include <cstdio>

#include "cad/spreadsheet/tabbry_module.h"
#include "cad/kernel/util/local_resource.h"
#include "platform/com/bstr_text.h"
#include "platform/com/dispatch_object.h"
#include "platform/mfc/exceptions.h"

using namespace platform::com;

namespace {

constexpr std::int32_t kXlWorksheet = -4167;

VARIANT EmptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

}  // namespace

// Each handle has a fallback: an unset module becomes the calling module, and an unset resource
// handle becomes whichever module was chosen. With neither set, the text comes from the calling
// module itself.
const char* TabbryString(unsigned id) {
    const auto self = platform::win::resources::CallingModule();
    const auto module = TabbryDLL.hModule != nullptr ? TabbryDLL.hModule : self;
    const auto resource = TabbryDLL.hResource != nullptr ? TabbryDLL.hResource : module;
    return CQoLocalResource::ToString(resource, module, id);
}

// ---- the base ----

int CTabbryCustom::AttachDispatch(IDispatch* dispatch) {
    // A null pointer is refused and the current binding stays; otherwise the driver takes the
    // reference over and the caller must not release it.
    if (dispatch == nullptr) return 0;
    GetDispatchDriver()->AttachDispatch(dispatch);
    return 1;
}

void CTabbryCustom::ReleaseDispatch() { GetDispatchDriver()->ReleaseDispatch(); }

// Automation's mark for an omitted optional argument. It keeps the place of the argument, so that
// later ones can still be given by position.
VARIANT CTabbryCustom::MissingArg() {
    VARIANT v = EmptyVariant();
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// The result owns a new BSTR. Invoke clears its arguments, so a value passed to it needs no
// further care; used elsewhere it has to be cleared. Null text becomes an empty string.
VARIANT CTabbryCustom::TextArg(const char* cp932) {
    VARIANT v = EmptyVariant();
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringCp932(cp932 != nullptr ? cp932 : "");
    return v;
}

VARIANT CTabbryCustom::I2Arg(std::int16_t value) {
    VARIANT v = EmptyVariant();
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

// Takes the arguments in their natural order and owns them from then on: the guard clears them on
// each way out, exceptions included. The returned variant belongs to the caller, who has to clear
// it. Failures, an unbound wrapper among them, are thrown and never returned.
VARIANT CTabbryCustom::Invoke(const char* name, std::uint16_t flags, std::vector<VARIANT> args) {
    struct Clear {
        std::vector<VARIANT>& args;
        ~Clear() {
            for (VARIANT& a : args) VariantClear(&a);
        }
    } clear{args};
    IDispatch* dispatch = GetDispatch();
    // Most wrappers test IsDispatch beforehand and return quietly, so this is reached only by a
    // call made without that test.
    if (dispatch == nullptr) throw COleException(static_cast<std::int32_t>(E_POINTER));
    // Widens one char to one char16_t, which is right for plain ASCII names like the ones used
    // here.
    const std::u16string wide(name, name + std::char_traits<char>::length(name));
    char16_t* names[] = {const_cast<char16_t*>(wide.c_str())};
    DISPID id = 0;
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) throw COleException(hr);
    // IDispatch expects the last argument first. These are bitwise copies that share their strings
    // with args, so only args is cleared; clearing both would free each string twice.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put has to name its new value with this id, and named arguments come first in the
    // array. Put appends the value last, so the reversal brings it to index 0, where the single
    // name applies to it.
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    VARIANT result = EmptyVariant();
    EXCEPINFO info{};
    hr = dispatch->Invoke(id, IID_NULL, 0, flags, &params, &result, &info, nullptr);
    // The application raised an error of its own. The strings in info now belong to this code, so
    // they are copied into the exception and freed before it is thrown.
    if (hr == DISP_E_EXCEPTION) {
        COleDispatchException e(BstrToCp932(info.bstrDescription), info.wCode, info.scode);
        e.m_strSource = BstrToCp932(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
        throw e;
    }
    if (FAILED(hr)) throw COleException(hr);
    return result;
}

VARIANT CTabbryCustom::Get(const char* name, std::vector<VARIANT> args) {
    return Invoke(name, DISPATCH_PROPERTYGET, std::move(args));
}

// The value goes behind any index arguments: SetValue passes {11} and the text, Invoke receives
// {11, text} and sends {text, 11}.
void CTabbryCustom::Put(const char* name, VARIANT value, std::vector<VARIANT> args) {
    args.push_back(value);
    VARIANT r = Invoke(name, DISPATCH_PROPERTYPUT, std::move(args));
    VariantClear(&r);
}

// Returns 0 when this object is unbound, when the answer is not an object, or when the wrapper
// refuses it. A failing call still throws, so 0 does not cover errors raised by the application.
int CTabbryCustom::BindTo(CTabbryCustom& wrapper, const char* name, std::vector<VARIANT> args, bool method) {
    if (!IsDispatch()) return 0;
    VARIANT v = Invoke(name, method ? DISPATCH_METHOD : DISPATCH_PROPERTYGET, std::move(args));
    // The wrapper takes the reference, also when it lets the object go again.
    if (v.vt == VT_DISPATCH && v.pdispVal != nullptr) return wrapper.AttachDispatch(v.pdispVal);
    // An answer that is not a live object is dropped here, and the wrapper keeps the binding it
    // had.
    VariantClear(&v);
    return 0;
}

std::int32_t CTabbryCustom::GetType() {
    if (!IsDispatch()) return 0;
    return GetInt("Type", 0);
}

// Reads a property and converts it to the wanted type. False means unbound, unset or not
// convertible, and out then holds nothing to free. On true the caller owns out, which matters for
// strings: GetString has to clear it.
bool CTabbryCustom::GetAs(const char* name, VARTYPE type, VARIANT* out, std::vector<VARIANT> args, bool emptyUnset) {
    VariantInit(out);
    if (!IsDispatch()) return false;
    VARIANT v = Get(name, std::move(args));
    // Excel answers Null when the cells of a range differ in a property. An Empty value would
    // convert to 0, so callers for whom 0 is a real value ask for Empty to count as unset too.
    const bool unset = v.vt == VT_NULL || (emptyUnset && v.vt == VT_EMPTY);
    const bool ok = !unset && SUCCEEDED(VariantChangeType(out, &v, 0, type));
    VariantClear(&v);
    return ok;
}

std::int32_t CTabbryCustom::GetInt(const char* name, std::int32_t notSet) {
    VARIANT n;
    return GetAs(name, VT_I4, &n, {}, true) ? n.lVal : notSet;
}

double CTabbryCustom::GetDouble(const char* name) {
    VARIANT n;
    // An unset value and a real zero both come back as 0.0.
    return GetAs(name, VT_R8, &n) ? n.dblVal : 0.0;
}

XlBool CTabbryCustom::GetBool(const char* name) {
    VARIANT n;
    // Automation's true is -1, so it is mapped to 1 here; that leaves -1 free to mean that the
    // value is unknown or mixed.
    return GetAs(name, VT_BOOL, &n) ? (n.boolVal != 0 ? 1 : 0) : -1;
}

CString CTabbryCustom::GetString(const char* name, std::vector<VARIANT> args) {
    VARIANT s;
    if (!GetAs(name, VT_BSTR, &s, std::move(args))) return CString();
    CString value = BstrToCp932(s.bstrVal);
    VariantClear(&s);
    return value;
}

std::int32_t CTabbryCustom::GetColorValue(const char* name) {
    VARIANT n;
    // The colour is fetched as a double and rounded to the nearest integer; -1 stands for no
    // single colour.
    return GetAs(name, VT_R8, &n) ? static_cast<std::int32_t>(std::llround(n.dblVal)) : -1;
}

// The counterpart of GetInt: handing back the notSet value that a getter returned writes nothing
// and leaves the property as it is.
void CTabbryCustom::PutInt(const char* name, std::int32_t value, std::int32_t notSet) {
    if (!IsDispatch() || value == notSet) return;
    Put(name, I4Variant(value));
}

void CTabbryCustom::PutBool(const char* name, XlBool value) {
    // The unknown mark -1 writes nothing; any other nonzero value is sent as 1.
    if (!IsDispatch() || value == -1) return;
    Put(name, I2Arg(value != 0 ? 1 : 0));
}

void CTabbryCustom::PutDouble(const char* name, double value) {
    if (!IsDispatch()) return;
    Put(name, R8Variant(value));
}

void CTabbryCustom::PutString(const char* name, const char* value) {
    // Null means no change, while an empty string is written and clears the property.
    if (!IsDispatch() || value == nullptr) return;
    Put(name, TextArg(value));
}

// ---- books and sheets ----

int CTabbryBooks::MakeBook(CTabbryBook& book) { return BindTo(book, "Add", {MissingArg()}, true); }

int CTabbryBooks::Close() {
    if (!IsDispatch()) return 0;
    VARIANT r = Invoke("Close", DISPATCH_METHOD);
    VariantClear(&r);
    return 1;
}

int CTabbryBook::Activate() {
    if (!IsDispatch()) return 0;
    VARIANT r = Invoke("Activate", DISPATCH_METHOD);
    VariantClear(&r);
    return 1;
}

int CTabbryBook::SaveAsFormat(const char* path, std::int32_t format) {
    // The four missing arguments hold their places so that the final 1 arrives as the seventh
    // argument.
    if (!IsDispatch() || path == nullptr) return 0;
    VARIANT r = Invoke("SaveAs", DISPATCH_METHOD,
                       {TextArg(path), I4Variant(format), MissingArg(), MissingArg(), MissingArg(), MissingArg(),
                        I4Variant(1)});
    VariantClear(&r);
    return 1;
}

int CTabbryBook::SaveAs(const char* path) { return SaveAsFormat(path, -4143); }
int CTabbryBook::SaveAsXLSX(const char* path) { return SaveAsFormat(path, 51); }

// The type can be read only through the binding, so the object is attached first and checked
// afterwards. When it is another kind of sheet it is released again, so a 0 from this check leaves
// the wrapper unbound and its earlier binding is gone.
int CTabbrySheet::AttachDispatch(IDispatch* dispatch) {
    if (CTabbryCustom::AttachDispatch(dispatch) == 0) return 0;
    if (GetType() != kXlWorksheet) {
        ReleaseDispatch();
        return 0;
    }
    return 1;
}

// The same address serves as both corners: column 3, row 5 asks for "C5" to "C5". A cell outside
// the limits of GetAddress returns 0 before the application is called.
int CTabbrySheet::GetRange(int column, int row, CTabbryRange& range) {
    const CString a = CTabbryUtils::GetAddress(column, row);
    if (a.IsEmpty()) return 0;
    return BindTo(range, "Range", {TextArg(a), TextArg(a)});
}

int CTabbrySheet::GetRange(int column1, int row1, int column2, int row2, CTabbryRange& range) {
    const CString a = CTabbryUtils::GetAddress(column1, row1), b = CTabbryUtils::GetAddress(column2, row2);
    if (a.IsEmpty() || b.IsEmpty()) return 0;
    return BindTo(range, "Range", {TextArg(a), TextArg(b)});
}

int CTabbryWindow::GetRangeSelection(CTabbryRange& range) { return BindTo(range, "RangeSelection"); }

int CTabbryAreas::GetCount() { return GetInt("Count", 0); }

// Collections of the application count from 1, so the first area is index 1.
int CTabbryAreas::GetItem(int index, CTabbryRange& range) { return BindTo(range, "Item", {I4Variant(index)}); }

// ---- ranges ----

int CTabbryRange::Select() {
    if (!IsDispatch()) return 0;
    VARIANT r = Invoke("Select", DISPATCH_METHOD);
    VariantClear(&r);
    return 1;
}

int CTabbryRange::GetFont(CTabbryFont& font) { return BindTo(font, "Font"); }
int CTabbryRange::GetMergeArea(CTabbryRange& range) { return BindTo(range, "MergeArea"); }
int CTabbryRange::GetColumns(CTabbryRange& range) { return BindTo(range, "Columns"); }
int CTabbryRange::GetRows(CTabbryRange& range) { return BindTo(range, "Rows"); }
int CTabbryRange::GetBorders(CTabbryBorders& borders) { return BindTo(borders, "Borders"); }
int CTabbryRange::GetInterior(CTabbryInterior& interior) { return BindTo(interior, "Interior"); }
int CTabbryRange::GetAreas(CTabbryAreas& areas) { return BindTo(areas, "Areas"); }
int CTabbryRange::GetCount() { return GetInt("Count", 0); }
int CTabbryRange::GetColumn() { return GetInt("Column", 0); }
int CTabbryRange::GetRow() { return GetInt("Row", 0); }

// Count on a plain range gives its cells, but on its Columns it gives the columns: for B2:D5 that
// is 3 and not 12.
int CTabbryRange::GetColumnCount() {
    CTabbryRange columns;
    return GetColumns(columns) != 0 ? columns.GetCount() : 0;
}

// The same through Rows, which gives 4 for B2:D5.
int CTabbryRange::GetRowCount() {
    CTabbryRange rows;
    return GetRows(rows) != 0 ? rows.GetCount() : 0;
}

void CTabbryRange::SetValue2(const char* text) {
    if (!IsDispatch() || text == nullptr) return;
    // Works on a copy, because a leading apostrophe may have to be doubled before the text is
    // sent.
    CString value(text);
    CTabbryUtils::AddTopSingleQuotation(value);
    Put("Value2", TextArg(value));
}

CString CTabbryRange::GetValue2() { return GetString("Value2"); }

void CTabbryRange::SetValue(const char* text) {
    if (!IsDispatch() || text == nullptr) return;
    // The 11 is an argument of the property itself, and GetValue passes the same one, so both use
    // the same form of the value. Unlike SetValue2, the text goes out without a doubled
    // apostrophe.
    Put("Value", TextArg(text), {I2Arg(11)});
}

CString CTabbryRange::GetValue() { return GetString("Value", {I2Arg(11)}); }

CString CTabbryRange::GetText() { return GetString("Text"); }
void CTabbryRange::SetNumberFormat(const char* format) { PutString("NumberFormat", format); }
CString CTabbryRange::GetNumberFormat() { return GetString("NumberFormat"); }
// Here and in the pairs below, kXlNotSet is both what the getter returns for an undetermined value
// and what the setter ignores, so copying a mixed setting changes nothing.
void CTabbryRange::SetHorizontalAlignment(XlHAlign v) { PutInt("HorizontalAlignment", v, kXlNotSet); }
XlHAlign CTabbryRange::GetHorizontalAlignment() { return GetInt("HorizontalAlignment", kXlNotSet); }
void CTabbryRange::SetVerticalAlignment(XlVAlign v) { PutInt("VerticalAlignment", v, kXlNotSet); }
XlVAlign CTabbryRange::GetVerticalAlignment() { return GetInt("VerticalAlignment", kXlNotSet); }
void CTabbryRange::SetOrientation(XlOrientation v) { PutInt("Orientation", v, kXlNotSet); }
XlOrientation CTabbryRange::GetOrientation() { return GetInt("Orientation", kXlNotSet); }
void CTabbryRange::SetWrapText(XlBool v) { PutBool("WrapText", v); }
XlBool CTabbryRange::GetWrapText() { return GetBool("WrapText"); }
void CTabbryRange::SetShrinkToFit(XlBool v) { PutBool("ShrinkToFit", v); }
XlBool CTabbryRange::GetShrinkToFit() { return GetBool("ShrinkToFit"); }
void CTabbryRange::SetMergeCells(XlBool v) { PutBool("MergeCells", v); }
XlBool CTabbryRange::GetMergeCells() { return GetBool("MergeCells"); }
void CTabbryRange::SetColumnWidth(double w) { PutDouble("ColumnWidth", w); }
double CTabbryRange::GetColumnWidth() { return GetDouble("ColumnWidth"); }
void CTabbryRange::SetRowHeight(double h) { PutDouble("RowHeight", h); }
double CTabbryRange::GetRowHeight() { return GetDouble("RowHeight"); }

void CTabbryRange::SetLineStyle(XlBordersIndex index, XlLineStyle value) {
    CTabbryBorders borders;
    CTabbryBorder border;
    // The value is tested first, so an unset style costs no calls to the application. The local
    // wrappers hold the border objects just for this call.
    if (value == kXlNotSet || GetBorders(borders) == 0 || borders.GetItem(index, border) == 0) return;
    border.SetLineStyle(value);
}

XlLineStyle CTabbryRange::GetLineStyle(XlBordersIndex index) {
    CTabbryBorders borders;
    CTabbryBorder border;
    if (GetBorders(borders) == 0 || borders.GetItem(index, border) == 0) return kXlNotSet;
    return border.GetLineStyle();
}

void CTabbryRange::SetLineColorIndex(XlBordersIndex index, int value) {
    CTabbryBorders borders;
    CTabbryBorder border;
    // Colour indexes use -1 as their not-set mark, not kXlNotSet as styles and weights do.
    if (value == -1 || GetBorders(borders) == 0 || borders.GetItem(index, border) == 0) return;
    border.SetColorIndex(value);
}

int CTabbryRange::GetLineColorIndex(XlBordersIndex index) {
    CTabbryBorders borders;
    CTabbryBorder border;
    if (GetBorders(borders) == 0 || borders.GetItem(index, border) == 0) return -1;
    return border.GetColorIndex();
}

void CTabbryRange::SetLineWeight(XlBordersIndex index, XlBorderWeight value) {
    CTabbryBorders borders;
    CTabbryBorder border;
    if (value == kXlNotSet || GetBorders(borders) == 0 || borders.GetItem(index, border) == 0) return;
    border.SetWeight(value);
}

XlBorderWeight CTabbryRange::GetLineWeight(XlBordersIndex index) {
    CTabbryBorders borders;
    CTabbryBorder border;
    if (GetBorders(borders) == 0 || borders.GetItem(index, border) == 0) return kXlNotSet;
    return border.GetWeight();
}

// ---- font, borders, interior ----

void CTabbryFont::SetName(const char* name) { PutString("Name", name); }
CString CTabbryFont::GetName() { return GetString("Name"); }
void CTabbryFont::SetSize(double size) { PutDouble("Size", size); }
double CTabbryFont::GetSize() { return GetDouble("Size"); }
void CTabbryFont::SetBold(XlBool v) { PutBool("Bold", v); }
XlBool CTabbryFont::GetBold() { return GetBool("Bold"); }
void CTabbryFont::SetItalic(XlBool v) { PutBool("Italic", v); }
XlBool CTabbryFont::GetItalic() { return GetBool("Italic"); }
void CTabbryFont::SetStrikethrough(XlBool v) { PutBool("Strikethrough", v); }
XlBool CTabbryFont::GetStrikethrough() { return GetBool("Strikethrough"); }
void CTabbryFont::SetSuperscript(XlBool v) { PutBool("Superscript", v); }
XlBool CTabbryFont::GetSuperscript() { return GetBool("Superscript"); }
void CTabbryFont::SetSubscript(XlBool v) { PutBool("Subscript", v); }
XlBool CTabbryFont::GetSubscript() { return GetBool("Subscript"); }
void CTabbryFont::SetUnderline(XlUnderlineStyle v) { PutInt("Underline", v, kXlNotSet); }
XlUnderlineStyle CTabbryFont::GetUnderline() { return GetInt("Underline", kXlNotSet); }

void CTabbryFont::SetColor(std::int32_t rgb) {
    if (!IsDispatch() || rgb == -1) return;
    // The application keeps red in the lowest byte, while callers pass it in the highest: 0xFF0000
    // is sent as 0x0000FF, which is red there.
    PutDouble("Color", CTabbryUtils::ReverseRGB(rgb));
}

std::int32_t CTabbryFont::GetColor() {
    const std::int32_t color = GetColorValue("Color");
    // The mark has to be tested before the bytes are swapped, since ReverseRGB(-1) is 0xFFFFFF and
    // would pass for white.
    return color == -1 ? -1 : CTabbryUtils::ReverseRGB(color);
}

void CTabbryFont::SetColorIndex(int index) { PutInt("ColorIndex", index, -1); }
int CTabbryFont::GetColorIndex() { return GetInt("ColorIndex", -1); }

int CTabbryBorders::GetItem(XlBordersIndex index, CTabbryBorder& border) { return BindTo(border, "Item", {I4Variant(index)}); }
void CTabbryBorders::SetLineStyle(XlLineStyle v) { PutInt("LineStyle", v, kXlNotSet); }
XlLineStyle CTabbryBorders::GetLineStyle() { return GetInt("LineStyle", kXlNotSet); }

void CTabbryBorder::SetLineStyle(XlLineStyle v) { PutInt("LineStyle", v, kXlNotSet); }
XlLineStyle CTabbryBorder::GetLineStyle() { return GetInt("LineStyle", kXlNotSet); }
void CTabbryBorder::SetWeight(XlBorderWeight v) { PutInt("Weight", v, kXlNotSet); }
XlBorderWeight CTabbryBorder::GetWeight() { return GetInt("Weight", kXlNotSet); }
void CTabbryBorder::SetColorIndex(int v) { PutInt("ColorIndex", v, -1); }
int CTabbryBorder::GetColorIndex() { return GetInt("ColorIndex", -1); }

void CTabbryBorder::SetColor(std::int32_t v) {
    if (v == -1) return;
    // Sent in the byte order it was given, without the swap that CTabbryFont::SetColor makes;
    // GetColor returns it the same way.
    PutDouble("Color", v);
}

std::int32_t CTabbryBorder::GetColor() { return GetColorValue("Color"); }

void CTabbryInterior::SetColorIndex(int v) { PutInt("ColorIndex", v, -1); }
int CTabbryInterior::GetColorIndex() { return GetInt("ColorIndex", -1); }
void CTabbryInterior::SetPatternColorIndex(int v) { PutInt("PatternColorIndex", v, -1); }
int CTabbryInterior::GetPatternColorIndex() { return GetInt("PatternColorIndex", -1); }

void CTabbryInterior::SetPatternColor(std::int32_t v) {
    if (v == -1) return;
    PutDouble("PatternColorIndex", v);
}

std::int32_t CTabbryInterior::GetPatternColor() {
    if (!IsDispatch()) return -1;
    return static_cast<std::int32_t>(std::llround(GetDouble("PatternColorIndex")));
}

void CTabbryInterior::SetPattern(XlPattern v) { PutInt("Pattern", v, kXlNotSet); }
XlPattern CTabbryInterior::GetPattern() { return GetInt("Pattern", kXlNotSet); }

// ---- helpers ----

CString CTabbryUtils::GetAddress(int column, int row) {
    // These limits also keep the column within two letters; an empty string tells callers that the
    // cell is outside them.
    if (column < 1 || column > 256 || row < 1 || row > 65536) return CString();
    // The letters count without a zero digit, so q is lowered by one when it is written: column 26
    // gives "Z", 27 has q = 1 and m = 0 and gives "AA", and 256 has q = 9 and m = 21 and gives
    // "IV".
    const int q = (column - 1) / 26, m = (column - 1) % 26;
    char text[16];
    if (column <= 26)
        std::snprintf(text, sizeof text, "%c%d", 'A' + m, row);
    else
        std::snprintf(text, sizeof text, "%c%c%d", 'A' + q - 1, 'A' + m, row);
    return CString(text);
}

// Swaps the lowest and third bytes and keeps the middle one: 0x112233 becomes 0x332211. Applying
// it twice restores the colour, so it serves both directions; the top byte is dropped.
std::int32_t CTabbryUtils::ReverseRGB(std::int32_t color) {
    const auto c = static_cast<std::uint32_t>(color);
    return static_cast<std::int32_t>(((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
}

CString CTabbryUtils::CovertXLDataToString(const XLFormat& format) {
    static const char* const kDecimals[9] = {"0_ ",       "0.0_ ",       "0.00_ ",       "0.000_ ",      "0.0000_ ",
                                             "0.00000_ ", "0.000000_ ", "0.0000000_ ", "0.00000000_ "};
    if (format.nKind == 1) {
        CString text = format.bComma != 0 ? TabbryString(11006) : "";
        // The number of decimals is the index into the table, so 2 gives "0.00_ ". A count outside
        // 0 to 8 falls back to none, which also keeps the index in range.
        const int d = format.nDecimals >= 0 && format.nDecimals <= 8 ? format.nDecimals : 0;
        return text + kDecimals[d];
    }
    if (format.nKind == 9) return TabbryString(11007);
    return TabbryString(11005);
}

// The application takes a leading apostrophe as a prefix mark and does not show it, so one more is
// put in front: 'abc is sent as ''abc and appears as typed. Other text is left alone.
void CTabbryUtils::AddTopSingleQuotation(CString& text) {
    // This refers to the string inside text, so both tests are finished before the insertion
    // changes it.
    const std::string& s = text.str();
    const bool apostrophe = !s.empty() && s[0] == '\'';
    // The casts are needed because plain char may be signed, and 0x81 would then compare as a
    // negative number.
    const bool quotation = s.size() >= 2 && static_cast<unsigned char>(s[0]) == 0x81 && static_cast<unsigned char>(s[1]) == 0x66;
    if (apostrophe || quotation) text.Insert(0, '\'');
}

namespace {

// Pairs a constant of the application with the id of its display text in the resources.
struct Entry {
    std::int32_t value;
    unsigned id;
};

template <std::size_t N>
CString Lookup(const Entry (&table)[N], std::int32_t value) {
    // A value that is not in the table gives an empty string, which GetXlOrientationStr uses to
    // notice an unlisted one.
    for (const Entry& e : table)
        if (e.value == value) return TabbryString(e.id);
    return CString();
}

}  // namespace

// The -1 is the unknown mark of GetBool. These words are fixed and do not come from the resources.
CString CTabbryUtils::GetXlBoolStr(XlBool value) {
    switch (value) {
        case -1: return "UNKNOWN";
        case 0: return "FALSE";
        case 1: return "TRUE";
        default: return CString();
    }
}

CString CTabbryUtils::GetXlHAlignStr(XlHAlign value) {
    static const Entry table[] = {{-4108, 11008}, {7, 11009},      {-4117, 11010}, {5, 11011},
                                  {1, 11012},     {-4130, 11013}, {-4131, 11014}, {-4152, 11015}};
    return Lookup(table, value);
}

CString CTabbryUtils::GetXlVAlignStr(XlVAlign value) {
    static const Entry table[] = {{-4107, 11028}, {-4108, 11029}, {-4117, 11030}, {-4130, 11031}, {-4160, 11032}};
    return Lookup(table, value);
}

CString CTabbryUtils::GetXlOrientationStr(XlOrientation value) {
    static const Entry table[] = {{-4170, 11033}, {-4128, 11035}, {-4171, 11036}, {-4166, 11037}};
    // Tested before the lookup, because the fallback below would otherwise give an unset value the
    // text meant for unlisted orientations.
    if (value == kXlNotSet) return CString();
    const CString listed = Lookup(table, value);
    // Orientation may also be an angle in degrees, so a value such as 45 is not in the table and
    // gets the common text 11034.
    return listed.IsEmpty() ? CString(TabbryString(11034)) : listed;
}

CString CTabbryUtils::GetXlUnderlineStyleStr(XlUnderlineStyle value) {
    static const Entry table[] = {{-4119, 11000}, {5, 11001}, {-4142, 11002}, {2, 11003}, {4, 11004}};
    return Lookup(table, value);
}

CString CTabbryUtils::GetXlLineStyleStr(XlLineStyle value) {
    static const Entry table[] = {{1, 11016},     {-4115, 11017}, {4, 11018},     {5, 11019},
                                  {-4118, 11020}, {-4119, 11021}, {-4142, 11022}, {13, 11023}};
    return Lookup(table, value);
}

// As with the alignments and line styles, an unlisted weight gives an empty string; there is no
// common fallback text as for orientation.
CString CTabbryUtils::GetXlBorderWeightStr(XlBorderWeight value) {
    static const Entry table[] = {{1, 11024}, {-4138, 11025}, {4, 11026}, {2, 11027}};
    return Lookup(table, value);
}
