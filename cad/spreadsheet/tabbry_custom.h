// The library's thin layer over the spreadsheet's published object model: one wrapper per
// object kind, each holding one automation interface (released on rebinding and on
// destruction). Setters skip the not-set values (-10000 for enumerations, -1 for colours,
// colour indexes and flags) and do nothing while unbound; getters give those values
// unbound or when the spreadsheet answers a mixed value. A call the spreadsheet rejects
// raises COleDispatchException (or COleException with the failure code); the layer lets it
// pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/spreadsheet/tabbry_xldata.h"
#include "platform/com/dispatch_driver.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

using platform::com::IDispatch;
using platform::com::VARIANT;

class CTabbryCustom : public CObject {
public:
    virtual COleDispatchDriver* GetDispatchDriver() = 0;
    virtual IDispatch* GetDispatch() const = 0;
    // Null gives 0; otherwise the driver takes the interface (letting go of what it held).
    virtual int AttachDispatch(IDispatch* dispatch);
    virtual void ReleaseDispatch();
    int IsDispatch() const { return GetDispatch() != nullptr ? 1 : 0; }

protected:
    // The Type property; 0 without a driver.
    std::int32_t GetType();
    // Late-bound calls by member name (CP932); arguments in their natural order, a
    // missing one as MissingArg(). The caller clears the answer.
    VARIANT Invoke(const char* name, std::uint16_t flags, std::vector<VARIANT> args = {});
    VARIANT Get(const char* name, std::vector<VARIANT> args = {});
    void Put(const char* name, VARIANT value, std::vector<VARIANT> args = {});
    // The sub-object of a property or method bound into the wrapper; 0 without one.
    int BindTo(CTabbryCustom& wrapper, const char* name, std::vector<VARIANT> args = {}, bool method = false);
    // Values read back: a mixed (Null) answer gives the not-set value.
    // The property converted to the type; false unbound, for a mixed (Null) answer, for
    // an empty one when emptyUnset, or when it does not convert.
    bool GetAs(const char* name, platform::com::VARTYPE type, VARIANT* out, std::vector<VARIANT> args = {},
               bool emptyUnset = false);
    std::int32_t GetInt(const char* name, std::int32_t notSet);
    double GetDouble(const char* name);
    XlBool GetBool(const char* name);
    CString GetString(const char* name, std::vector<VARIANT> args = {});
    // A colour sent as a double; -1 unbound or mixed.
    std::int32_t GetColorValue(const char* name);
    void PutInt(const char* name, std::int32_t value, std::int32_t notSet);
    // An XlBool as the 16-bit integer 0 or 1; -1 sends nothing.
    void PutBool(const char* name, XlBool value);
    void PutDouble(const char* name, double value);
    void PutString(const char* name, const char* value);

public:
    static VARIANT MissingArg();
    static VARIANT TextArg(const char* cp932);
    static VARIANT I2Arg(std::int16_t value);
};

// The common holder: one dispatch driver.
class CTabbryObject : public CTabbryCustom {
public:
    COleDispatchDriver* GetDispatchDriver() override { return &m_driver; }
    IDispatch* GetDispatch() const override { return m_driver.m_lpDispatch; }

protected:
    COleDispatchDriver m_driver;
};

class CTabbryRange;
class CTabbryFont;
class CTabbryBorders;
class CTabbryBorder;
class CTabbryInterior;
class CTabbryAreas;
class CTabbryBook;

class CTabbryBooks : public CTabbryObject {
public:
    int MakeBook(CTabbryBook& book);
    int Close();
};

class CTabbryBook : public CTabbryObject {
public:
    CTabbryBook() = default;
    explicit CTabbryBook(IDispatch* dispatch) { AttachDispatch(dispatch); }
    int Activate();
    int SaveAs(const char* path);
    int SaveAsXLSX(const char* path);

private:
    int SaveAsFormat(const char* path, std::int32_t format);
};

class CTabbrySheets : public CTabbryObject {};

class CTabbrySheet : public CTabbryObject {
public:
    // Only a worksheet is bound: another kind of sheet is let go again and gives 0.
    int AttachDispatch(IDispatch* dispatch) override;
    // One-based columns and rows.
    int GetRange(int column, int row, CTabbryRange& range);
    int GetRange(int column1, int row1, int column2, int row2, CTabbryRange& range);
};

class CTabbryWindow : public CTabbryObject {
public:
    int GetRangeSelection(CTabbryRange& range);
};

class CTabbryAreas : public CTabbryObject {
public:
    int GetCount();
    int GetItem(int index, CTabbryRange& range);
};

class CTabbryRange : public CTabbryObject {
public:
    int Select();
    int GetFont(CTabbryFont& font);
    int GetMergeArea(CTabbryRange& range);
    int GetColumns(CTabbryRange& range);
    int GetRows(CTabbryRange& range);
    int GetBorders(CTabbryBorders& borders);
    int GetInterior(CTabbryInterior& interior);
    int GetAreas(CTabbryAreas& areas);
    int GetCount();
    int GetColumn();
    int GetRow();
    int GetColumnCount();
    int GetRowCount();
    void SetValue2(const char* text);
    CString GetValue2();
    void SetValue(const char* text);
    CString GetValue();
    CString GetText();
    void SetNumberFormat(const char* format);
    CString GetNumberFormat();
    void SetHorizontalAlignment(XlHAlign value);
    XlHAlign GetHorizontalAlignment();
    void SetVerticalAlignment(XlVAlign value);
    XlVAlign GetVerticalAlignment();
    void SetOrientation(XlOrientation value);
    XlOrientation GetOrientation();
    void SetWrapText(XlBool value);
    XlBool GetWrapText();
    void SetShrinkToFit(XlBool value);
    XlBool GetShrinkToFit();
    void SetMergeCells(XlBool value);
    XlBool GetMergeCells();
    void SetColumnWidth(double width);
    double GetColumnWidth();
    void SetRowHeight(double height);
    double GetRowHeight();
    void SetLineStyle(XlBordersIndex index, XlLineStyle value);
    XlLineStyle GetLineStyle(XlBordersIndex index);
    void SetLineColorIndex(XlBordersIndex index, int value);
    int GetLineColorIndex(XlBordersIndex index);
    void SetLineWeight(XlBordersIndex index, XlBorderWeight value);
    XlBorderWeight GetLineWeight(XlBordersIndex index);

private:
    COleDispatchDriver* GetComRange() { return &m_driver; }
};

class CTabbryFont : public CTabbryObject {
public:
    void SetName(const char* name);
    CString GetName();
    void SetSize(double size);
    double GetSize();
    void SetBold(XlBool v);
    XlBool GetBold();
    void SetItalic(XlBool v);
    XlBool GetItalic();
    void SetStrikethrough(XlBool v);
    XlBool GetStrikethrough();
    void SetSuperscript(XlBool v);
    XlBool GetSuperscript();
    void SetSubscript(XlBool v);
    XlBool GetSubscript();
    void SetUnderline(XlUnderlineStyle v);
    XlUnderlineStyle GetUnderline();
    // 0xRRGGBB in the model's order.
    void SetColor(std::int32_t rgb);
    std::int32_t GetColor();
    void SetColorIndex(int index);
    int GetColorIndex();
};

class CTabbryBorders : public CTabbryObject {
public:
    int GetItem(XlBordersIndex index, CTabbryBorder& border);
    void SetLineStyle(XlLineStyle value);
    XlLineStyle GetLineStyle();
};

class CTabbryBorder : public CTabbryObject {
public:
    void SetLineStyle(XlLineStyle value);
    XlLineStyle GetLineStyle();
    void SetWeight(XlBorderWeight value);
    XlBorderWeight GetWeight();
    void SetColorIndex(int value);
    int GetColorIndex();
    // The spreadsheet's own order, no red-blue swap.
    void SetColor(std::int32_t value);
    std::int32_t GetColor();

private:
    COleDispatchDriver* GetComBorder() { return &m_driver; }
};

class CTabbryInterior : public CTabbryObject {
public:
    void SetColorIndex(int value);
    int GetColorIndex();
    void SetPatternColorIndex(int value);
    int GetPatternColorIndex();
    // Through PatternColorIndex, the value as a double: nothing calls these.
    void SetPatternColor(std::int32_t value);
    std::int32_t GetPatternColor();
    void SetPattern(XlPattern value);
    XlPattern GetPattern();
};

class CTabbryUtils : public CObject {
public:
    // "A1" ... "IV65536"; empty outside columns 1-256 and rows 1-65536.
    static CString GetAddress(int column, int row);
    // Swaps bits 0-7 and 16-23, keeps 8-15, clears 24-31.
    static std::int32_t ReverseRGB(std::int32_t color);
    static CString CovertXLDataToString(const XLFormat& format);
    // A text starting with an apostrophe (or the double-byte right single quotation mark)
    // gets one more apostrophe in front, so that the spreadsheet keeps it.
    static void AddTopSingleQuotation(CString& text);
    static CString GetXlBoolStr(XlBool value);
    static CString GetXlHAlignStr(XlHAlign value);
    static CString GetXlVAlignStr(XlVAlign value);
    static CString GetXlOrientationStr(XlOrientation value);
    static CString GetXlUnderlineStyleStr(XlUnderlineStyle value);
    static CString GetXlLineStyleStr(XlLineStyle value);
    static CString GetXlBorderWeightStr(XlBorderWeight value);

private:
    CTabbryUtils() = default;
};

// The library's texts (data/resources/Tabbry.txt, its language library first).
const char* TabbryString(unsigned id);
