// Drawing attributes as automation objects: the line and point attributes of records
// (value objects over LinAttr and PntAttr), and the figure's line styles and font styles
// with their tables (over a working copy that Apply writes back).
#pragma once

#include <string>

#include "cad/kernel/automation/aut_table.h"
#include "cad/kernel/automation/aut_value.h"

class CQoLineStyle;
class CQoLineStyleCtrl;
class CQoFontStyle;
class CQoFontStyleCtrl;

class CAutQoLineAttr : public CAutQoValue<LinAttr> {
    VT_DECLARE_AUTOMATION(CAutQoLineAttr)

public:
    CAutQoLineAttr() = default;
    explicit CAutQoLineAttr(const LinAttr& value) : CAutQoValue(value) {}
    // Bound to the record's attributes; the record must outlive the object.
    explicit CAutQoLineAttr(LinAttr* data) : CAutQoValue(data) {}

    std::int32_t GetPen() { return pGetData()->Pen; }
    void SetPen(std::int32_t v) { pGetData()->Pen = static_cast<std::uint8_t>(v); }
    std::int32_t GetColorNo() { return pGetData()->ColorNo; }
    void SetColorNo(std::int32_t v) { pGetData()->ColorNo = static_cast<std::uint16_t>(v); }
    std::int32_t GetStyle() { return pGetData()->Style; }
    void SetStyle(std::int32_t v) { pGetData()->Style = static_cast<std::uint8_t>(v); }
    std::int32_t GetTips() { return pGetData()->Tips; }
    void SetTips(std::int32_t v) { pGetData()->Tips = static_cast<std::uint8_t>(v); }
    std::int32_t GetTipe() { return pGetData()->Tipe; }
    void SetTipe(std::int32_t v) { pGetData()->Tipe = static_cast<std::uint8_t>(v); }
    std::int32_t GetFillNo() { return pGetData()->FillNo; }
    void SetFillNo(std::int32_t v) { pGetData()->FillNo = static_cast<std::uint16_t>(v); }
    // The low 12 bits of the fill word.
    std::int32_t GetFillColorNo() { return pGetData()->FillNo & 0xFFF; }
    void SetFillColorNo(std::int32_t v);
    // Its top 4 bits.
    std::int32_t GetFillStyleNo() { return (pGetData()->FillNo >> 12) & 0xF; }
    void SetFillStyleNo(std::int32_t v);
    platform::com::IDispatch* mDuplicate();
};

class CAutQoPntAttr : public CAutQoValue<PntAttr> {
    VT_DECLARE_AUTOMATION(CAutQoPntAttr)

public:
    CAutQoPntAttr() = default;
    explicit CAutQoPntAttr(const PntAttr& value) : CAutQoValue(value) {}
    explicit CAutQoPntAttr(PntAttr* data) : CAutQoValue(data) {}

    std::int32_t GetPen() { return pGetData()->Pen; }
    void SetPen(std::int32_t v) { pGetData()->Pen = static_cast<std::uint8_t>(v); }
    std::int32_t GetColorNo() { return pGetData()->ColorNo; }
    void SetColorNo(std::int32_t v) { pGetData()->ColorNo = static_cast<std::uint16_t>(v); }
    std::int32_t GetStyle() { return pGetData()->Style; }
    void SetStyle(std::int32_t v) { pGetData()->Style = static_cast<std::uint8_t>(v); }
    platform::com::IDispatch* Duplicate();
};

class CAutQoLineStyle : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoLineStyle)

public:
    // Owns a new empty style.
    CAutQoLineStyle();
    // Bound to a style of the table: once the table lets it go the members give their
    // failure values.
    CAutQoLineStyle(CQoLineStyle* style, CQoLineStyleCtrl* table);
    explicit CAutQoLineStyle(CQoLineStyle* owned);

    CQoLineStyle* GetStyle() const { return m_Style.Get(); }

    std::int32_t GetStyleNo();
    std::int32_t GetBaseNo();
    void SetBaseNo(std::int32_t base);
    std::string GetName();
    void SetName(const std::string& name);
    std::int32_t GetDivision();
    bool ClearDivision();
    platform::com::VARIANT GetPitch(std::int32_t nIndex);
    // A negative index appends; at most 8 pairs, stored as floats.
    bool SetPitch(std::int32_t nIndex, double dSolid, double dSpace);
    std::int32_t GetUsedCount();
    platform::com::IDispatch* Duplicate();
    bool IsReserved();

private:
    AutItem<CQoLineStyle, CQoLineStyleCtrl> m_Style;
};

class CAutQoFontStyle : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoFontStyle)

public:
    CAutQoFontStyle();
    CAutQoFontStyle(CQoFontStyle* style, CQoFontStyleCtrl* table);
    explicit CAutQoFontStyle(CQoFontStyle* owned);

    CQoFontStyle* GetStyle() const { return m_Style.Get(); }

    std::string GetFaceName();
    void SetFaceName(const std::string& face);
    template <std::uint32_t Bit> bool GetFlag();
    template <std::uint32_t Bit> void SetFlag(bool on);
    bool GetTrueType();
    // TrueType follows from the face name: a put changes nothing.
    void SetTrueType(bool on);
    bool GetReserved();
    std::int32_t GetStyleNo();
    std::string GetName();
    platform::com::IDispatch* Duplicate();

private:
    AutItem<CQoFontStyle, CQoFontStyleCtrl> m_Style;
};

class CAutQoLineStyleCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoLineStyleCtrl)

public:
    CAutQoLineStyleCtrl() = default;
    // With `workingCopy` the object edits a private copy. A table of a figure is let go
    // when the figure ends (the object watches it).
    CAutQoLineStyleCtrl(CQoLineStyleCtrl* table, bool workingCopy) : m_Table(table, workingCopy) {}

    CQoLineStyleCtrl* pGetData() const { return m_Table.Get(); }

    std::int32_t GetCount();
    bool Apply(std::int32_t bUndoRec);
    platform::com::IDispatch* GetAt(std::int32_t nIndex);
    std::int32_t Add(platform::com::IDispatch* LineStyle, std::int32_t nStyleNo);
    std::int32_t FindIndex(const platform::com::VARIANT& varItem);
    bool DeleteAt(std::int32_t nIndex);

protected:
    void OnFigureGone() override { m_Table.Drop(); }

private:
    AutWorkingCopy<CQoLineStyleCtrl> m_Table;
};

class CAutQoFontStyleCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoFontStyleCtrl)

public:
    CAutQoFontStyleCtrl() = default;
    CAutQoFontStyleCtrl(CQoFontStyleCtrl* table, bool workingCopy) : m_Table(table, workingCopy) {}

    CQoFontStyleCtrl* pGetData() const { return m_Table.Get(); }

    std::int32_t GetCount();
    bool Apply(std::int32_t bUndoRec);
    platform::com::IDispatch* GetAt(std::int32_t nIndex);
    std::int32_t Add(platform::com::IDispatch* dspFontStyle, std::int32_t nStyleNo);
    bool DeleteAt(std::int32_t nIndex);
    std::int32_t FindIndex(const platform::com::VARIANT& varItem);

protected:
    void OnFigureGone() override { m_Table.Drop(); }

private:
    AutWorkingCopy<CQoFontStyleCtrl> m_Table;
};
