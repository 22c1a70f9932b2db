// Value objects: one record each, either their own copy or, when made over a pointer,
// the kernel's record read and written in place.
#pragma once

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/figure/qo_palette.h"
#include "platform/win/types.h"

// The record storage of a value object: its own copy and an optional pointer to the
// kernel's record, which takes over every read and write while it is set.
template <class T>
class CAutQoValue : public CAutQoObject {
public:
    // The pointer is tested on every call, so an object made over a kernel record always shows
    // that record's present contents, and m_Data then keeps only what was copied at construction.
    // The pointer is neither owned nor freed here: the record must outlive this object, or its
    // owner must be kept alive by other means.
    T* pGetData() { return m_pData ? m_pData : &m_Data; }
    // Returns a copy, so changes to the result do not reach the record; writing goes through
    // pGetData().
    T GetData() { return *pGetData(); }

protected:
    // The braces value-initialise the record, so an object made by name does not start with
    // indeterminate fields; a new point reads x = 0 and y = 0.
    CAutQoValue() : m_Data{} {}
    explicit CAutQoValue(const T& value) : m_Data(value) {}
    // A null pointer is accepted: the object then gets a value-initialised record of its own and
    // behaves like one made without arguments.
    explicit CAutQoValue(T* data) : m_Data(data ? *data : T{}), m_pData(data) {}

private:
    T m_Data;
    // Set only by the pointer constructor, so an object does not switch between its own copy and a
    // kernel record through any member here.
    T* m_pData = nullptr;
};

// The argument type decides where writes go: made from a POINT it changes a private copy, made
// from a POINT* it changes the caller's structure.
class CAutPoint : public CAutQoValue<platform::win::POINT> {
    VT_DECLARE_AUTOMATION(CAutPoint)

public:
    CAutPoint() = default;
    explicit CAutPoint(const platform::win::POINT& value) : CAutQoValue(value) {}
    explicit CAutPoint(platform::win::POINT* data) : CAutQoValue(data) {}

    std::int32_t GetX() { return pGetData()->x; }
    void SetX(std::int32_t x) { pGetData()->x = x; }
    std::int32_t GetY() { return pGetData()->y; }
    void SetY(std::int32_t y) { pGetData()->y = y; }
    platform::com::IDispatch* Duplicate();
};

class CAutRect : public CAutQoValue<platform::win::RECT> {
    VT_DECLARE_AUTOMATION(CAutRect)

public:
    CAutRect() = default;
    explicit CAutRect(const platform::win::RECT& value) : CAutQoValue(value) {}
    explicit CAutRect(platform::win::RECT* data) : CAutQoValue(data) {}

    std::int32_t GetLeft() { return pGetData()->left; }
    void SetLeft(std::int32_t v) { pGetData()->left = v; }
    std::int32_t GetTop() { return pGetData()->top; }
    void SetTop(std::int32_t v) { pGetData()->top = v; }
    std::int32_t GetRight() { return pGetData()->right; }
    void SetRight(std::int32_t v) { pGetData()->right = v; }
    std::int32_t GetBottom() { return pGetData()->bottom; }
    void SetBottom(std::int32_t v) { pGetData()->bottom = v; }
    // Copies the record in use, so the duplicate of an object made over a kernel pointer no longer
    // writes to that kernel record.
    platform::com::IDispatch* Duplicate();
};

class CAutQoColorInfo : public CAutQoValue<ColorInfo> {
    VT_DECLARE_AUTOMATION(CAutQoColorInfo)

public:
    CAutQoColorInfo() = default;
    explicit CAutQoColorInfo(const ColorInfo& value) : CAutQoValue(value) {}
    explicit CAutQoColorInfo(ColorInfo* data) : CAutQoValue(data) {}

    // The tests expect an index outside the table to be harmless: entry 256 reads as 0, while a
    // pen index asked for pen -1 reads as -1.
    std::int32_t GetPalette(std::int32_t index);
    void SetPalette(std::int32_t index, std::int32_t colour);
    std::int32_t GetPenIndex(std::int32_t pen);
    void SetPenIndex(std::int32_t pen, std::int32_t index);
    double GetPenWidth(std::int32_t pen);
    // Widths are kept in single precision, so 0.1 reads back as the double nearest to 0.1f, not as
    // 0.1.
    void SetPenWidth(std::int32_t pen, double width);
    std::int32_t GetSysPenIndex(std::int32_t pen);
    void SetSysPenIndex(std::int32_t pen, std::int32_t index);
    double GetSysPenWidth(std::int32_t pen);
    void SetSysPenWidth(std::int32_t pen, double width);
    platform::com::IDispatch* Duplicate();
};

class CAutQoChrAttr : public CAutQoValue<ChrAttr> {
    VT_DECLARE_AUTOMATION(CAutQoChrAttr)

public:
    CAutQoChrAttr() = default;
    explicit CAutQoChrAttr(const ChrAttr& value) : CAutQoValue(value) {}
    explicit CAutQoChrAttr(ChrAttr* data) : CAutQoValue(data) {}

    std::int32_t GetPen() { return pGetData()->Pen; }
    // The cast keeps the low eight bits and does not clamp: 257 is stored as 1. The other
    // byte-sized setters below wrap in the same way.
    void SetPen(std::int32_t v) { pGetData()->Pen = static_cast<std::uint8_t>(v); }
    std::int32_t GetColorNo() { return pGetData()->ColorNo; }
    // Sixteen bits are kept here, so 0x12345 is stored as 0x2345.
    void SetColorNo(std::int32_t v) { pGetData()->ColorNo = static_cast<std::uint16_t>(v); }
    std::int32_t GetVbase() { return pGetData()->Vbase; }
    void SetVbase(std::int32_t v) { pGetData()->Vbase = static_cast<std::uint8_t>(v); }
    std::int32_t GetHbase() { return pGetData()->Hbase; }
    void SetHbase(std::int32_t v) { pGetData()->Hbase = static_cast<std::uint8_t>(v); }
    std::int32_t GetHline() { return pGetData()->Hline; }
    void SetHline(std::int32_t v) { pGetData()->Hline = static_cast<std::uint8_t>(v); }
    std::int32_t GetFontNo() { return pGetData()->FontNo; }
    void SetFontNo(std::int32_t v) { pGetData()->FontNo = static_cast<std::uint8_t>(v); }
    std::int32_t GetOption() { return pGetData()->Option; }
    void SetOption(std::int32_t v) { pGetData()->Option = static_cast<std::uint8_t>(v); }
    platform::com::IDispatch* Duplicate();

protected:
    // Leaves the collection with its last reference already.
    void OnFinalRelease() override;
};

// The ChrAttr inside the record is reached through GetAttr() rather than by setters here; a pen
// set on that attribute object shows up in this object's GetData().Attr.
class CAutQoChrInfo : public CAutQoValue<ChrInfo> {
    VT_DECLARE_AUTOMATION(CAutQoChrInfo)

public:
    CAutQoChrInfo() = default;
    explicit CAutQoChrInfo(const ChrInfo& value) : CAutQoValue(value) {}
    explicit CAutQoChrInfo(ChrInfo* data) : CAutQoValue(data) {}

    double GetHeight() { return pGetData()->Height; }
    void SetHeight(double v) { pGetData()->Height = v; }
    double GetWidth() { return pGetData()->Width; }
    void SetWidth(double v) { pGetData()->Width = v; }
    double GetSpace() { return pGetData()->Space; }
    void SetSpace(double v) { pGetData()->Space = v; }
    double GetSlope() { return pGetData()->Slope; }
    void SetSlope(double v) { pGetData()->Slope = v; }
    double GetSlant() { return pGetData()->Slant; }
    void SetSlant(double v) { pGetData()->Slant = v; }
    double GetLineSpace() { return pGetData()->LineSpace; }
    void SetLineSpace(double v) { pGetData()->LineSpace = v; }
    // An attribute object referring into this object's record; it keeps this one alive.
    platform::com::IDispatch* GetAttr();
    platform::com::IDispatch* Duplicate();

protected:
    void OnFinalRelease() override;
};
