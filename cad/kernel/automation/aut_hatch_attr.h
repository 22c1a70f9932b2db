// The settings of a hatching as automation objects: one object per kind (fill, line,
// pattern, SXF line, SXF area), the pen, colour and style of them all, and one line of an
// SXF line hatch.
//
// Each object keeps its own copy of its record. A bound object reads and writes the
// record inside the hatching (or inside another settings object) instead: it finds the
// record again through the object that handed it out on every access, and holds a
// reference on that object. A record that moved is followed; one that is gone leaves the
// bound object its own copy. Lengths in drawing units, angles in degrees.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/search/qo_hatching.h"

class CQoFig;

// The pen, colour and style of a hatch, a loop or an SXF line.
class CAutQoHatchAttr : public CAutQoValue<_HatchAttr> {
    VT_DECLARE_AUTOMATION(CAutQoHatchAttr)

public:
    CAutQoHatchAttr() = default;
    explicit CAutQoHatchAttr(const _HatchAttr& value) : CAutQoValue(value) {}
    // Bound to the attribute that `resolve` finds (null: gone); `owner` is held while
    // this object lives.
    CAutQoHatchAttr(std::function<_HatchAttr*()> resolve, platform::com::DispatchObject* owner);

    _HatchAttr* Attr();

    std::string GetTypeName() { return "HATCHATTR"; }
    std::int32_t GetPen() { return Attr()->Pen; }
    void SetPen(std::int32_t v) { Attr()->Pen = static_cast<std::uint8_t>(v); }
    std::int32_t GetColorNo() { return Attr()->ColorNo; }
    void SetColorNo(std::int32_t v) { Attr()->ColorNo = static_cast<std::uint16_t>(v); }
    std::int32_t GetStyle() { return Attr()->Style; }
    void SetStyle(std::int32_t v) { Attr()->Style = static_cast<std::uint8_t>(v); }
    platform::com::IDispatch* Duplicate();

private:
    std::function<_HatchAttr*()> m_Resolve;
};

// What the kind objects share: the record found through its binding, and point and
// attribute objects bound to parts of it.
template <class T>
class CAutQoHatchRecord : public CAutQoValue<T>, public CAutQoPointSource {
public:
    using Resolver = std::function<T*()>;

    // The record in use: the bound one while it can be found, else the own copy.
    T* pGetData() {
        T* bound = m_Resolve ? m_Resolve() : nullptr;
        return bound ? bound : CAutQoValue<T>::pGetData();
    }
    // The record's bytes, as a hatching takes them.
    const T& Record() { return *pGetData(); }
    // Points are addressed by their byte offset in the record.
    DPointAt* ReferPoint(int offset) override { return FieldAt<DPointAt>(static_cast<std::size_t>(offset)); }

protected:
    CAutQoHatchRecord() = default;
    explicit CAutQoHatchRecord(const T& value) : CAutQoValue<T>(value) {}
    CAutQoHatchRecord(Resolver resolve, platform::com::DispatchObject* owner)
        : m_Resolve(std::move(resolve)) {
        if (T* bound = m_Resolve()) *CAutQoValue<T>::pGetData() = *bound;
        this->KeepAlive(owner);
    }

    // A point object on the point at that byte offset of the record.
    platform::com::IDispatch* PointAt(std::size_t offset);
    // An attribute object on the hatch attribute at that byte offset.
    platform::com::IDispatch* AttrAt(std::size_t offset);
    template <class F> F* FieldAt(std::size_t offset) {
        return reinterpret_cast<F*>(reinterpret_cast<char*>(pGetData()) + offset);
    }

private:
    Resolver m_Resolve;
};

// Kinds 0 (fill) and 5 (SXF area) share the record and the members.
class CAutQoHatchFill : public CAutQoHatchRecord<_HatchFill> {
    VT_DECLARE_AUTOMATION(CAutQoHatchFill)

public:
    CAutQoHatchFill() = default;
    explicit CAutQoHatchFill(const _HatchFill& value) : CAutQoHatchRecord(value) {}
    CAutQoHatchFill(Resolver resolve, platform::com::DispatchObject* owner)
        : CAutQoHatchRecord(std::move(resolve), owner) {}

    platform::com::IDispatch* GetAttr() { return AttrAt(offsetof(_HatchFill, Attr)); }
    std::int32_t GetType() { return pGetData()->Type; }
    void SetType(std::int32_t v) { pGetData()->Type = v; }
    std::int32_t GetOption() { return static_cast<std::int32_t>(pGetData()->Option); }
    void SetOption(std::int32_t v) { pGetData()->Option = static_cast<std::uint32_t>(v); }
    platform::com::IDispatch* Duplicate();
};

class CAutQoHatchSxfArea : public CAutQoHatchFill {
    VT_DECLARE_AUTOMATION(CAutQoHatchSxfArea)

public:
    CAutQoHatchSxfArea() = default;
    explicit CAutQoHatchSxfArea(const _HatchFill& value) : CAutQoHatchFill(value) {}
    CAutQoHatchSxfArea(Resolver resolve, platform::com::DispatchObject* owner)
        : CAutQoHatchFill(std::move(resolve), owner) {}

    platform::com::IDispatch* Duplicate();
};

class CAutQoHatchLine : public CAutQoHatchRecord<_HatchLine> {
    VT_DECLARE_AUTOMATION(CAutQoHatchLine)

public:
    CAutQoHatchLine() = default;
    explicit CAutQoHatchLine(const _HatchLine& value) : CAutQoHatchRecord(value) {}
    CAutQoHatchLine(Resolver resolve, platform::com::DispatchObject* owner)
        : CAutQoHatchRecord(std::move(resolve), owner) {}

    platform::com::IDispatch* GetBase() { return PointAt(offsetof(_HatchLine, Base)); }
    std::int32_t GetOption() { return static_cast<std::int32_t>(pGetData()->Option); }
    void SetOption(std::int32_t v) { pGetData()->Option = static_cast<std::uint32_t>(v); }
    platform::com::IDispatch* GetAttr() { return AttrAt(offsetof(_HatchLine, Attr)); }
    std::int32_t GetPitchCount() { return pGetData()->nPitch; }
    // 0 to 4 pitches and angles: the record has room for no more, and a negative count
    // would be read as an index by whoever takes the record.
    void SetPitchCount(std::int32_t n) { pGetData()->nPitch = std::clamp(n, 0, 4); }
    std::int32_t GetAngleCount() { return pGetData()->nAngle; }
    void SetAngleCount(std::int32_t n) { pGetData()->nAngle = std::clamp(n, 0, 4); }
    platform::com::IDispatch* Duplicate();
    // Outside 0 to 3 a get reads 0.0 and a put changes nothing.
    double GetPitch(std::int32_t index);
    void SetPitch(std::int32_t index, double v);
    double GetAngle(std::int32_t index);
    void SetAngle(std::int32_t index, double v);
};

// The pattern record and the source its pattern comes from. The source's figure lives as
// long as the object or a hatching it was handed to needs it: a figure loaded from a file
// belongs to them, and the figure object a figure came from is held.
class CAutQoHatchPattern : public CAutQoHatchRecord<_HatchPattern> {
    VT_DECLARE_AUTOMATION(CAutQoHatchPattern)

public:
    struct Source {
        CQoFig* fig = nullptr;
        std::shared_ptr<CQoFig> keep;  // keeps fig alive; null for a bare kernel figure
        bool loaded = false;           // fig was loaded from a file and belongs to keep
        int dtbNo = -1;
        DPoint base{0, 0};
        int replace = 0;
    };

    // Zoom (1, 1), everything else zero.
    CAutQoHatchPattern();
    // An empty source.
    explicit CAutQoHatchPattern(const _HatchPattern& value) : CAutQoHatchRecord(value) {}
    CAutQoHatchPattern(Resolver resolve, platform::com::DispatchObject* owner)
        : CAutQoHatchRecord(std::move(resolve), owner) {}

    const Source& GetSource() const { return m_Source; }

    platform::com::IDispatch* GetBase() { return PointAt(offsetof(_HatchPattern, Base)); }
    platform::com::IDispatch* GetAttr() { return AttrAt(offsetof(_HatchPattern, Attr)); }
    double GetAngle() { return pGetData()->Angle; }
    void SetAngle(double v) { pGetData()->Angle = v; }
    platform::com::IDispatch* GetZoom() { return PointAt(offsetof(_HatchPattern, Zoom)); }
    std::int32_t GetPatternNo() { return pGetData()->PatternNo; }
    void SetPatternNo(std::int32_t v) { pGetData()->PatternNo = v; }
    // Outside 0 to 2 a get reads -1.0 and a put changes nothing.
    double GetPitchDist(std::int32_t index);
    void SetPitchDist(std::int32_t index, double v);
    double GetPitchAngle(std::int32_t index);
    void SetPitchAngle(std::int32_t index, double v);
    // The pattern from a figure object (not owned); TRUE whatever was resolved.
    bool SetPattern(platform::com::IDispatch* fig, std::int32_t dtbNo,
                    platform::com::IDispatch* base, std::int32_t replace);
    bool SetPattern(CQoFig* fig, std::int32_t dtbNo, platform::com::IDispatch* base,
                    std::int32_t replace);
    // The pattern loaded from a file into a figure of the object's own, brought to scale
    // 1. FALSE for no name, a path too long for a file name, or a load that fails.
    bool SetPatternFile(const std::string& path, platform::com::IDispatch* base,
                        std::int32_t replace);
    platform::com::IDispatch* Duplicate();

private:
    void SetBase(platform::com::IDispatch* base);

    Source m_Source;
};

// One line of an SXF line hatch.
class CAutQoHatchSxfAttr : public CAutQoHatchRecord<_HatchSxfAttr> {
    VT_DECLARE_AUTOMATION(CAutQoHatchSxfAttr)

public:
    CAutQoHatchSxfAttr() = default;
    explicit CAutQoHatchSxfAttr(const _HatchSxfAttr& value) : CAutQoHatchRecord(value) {}
    CAutQoHatchSxfAttr(Resolver resolve, platform::com::DispatchObject* owner)
        : CAutQoHatchRecord(std::move(resolve), owner) {}

    platform::com::IDispatch* GetAttr() { return AttrAt(offsetof(_HatchSxfAttr, Attr)); }
    double GetPitch() { return pGetData()->Pitch; }
    void SetPitch(double v) { pGetData()->Pitch = v; }
    double GetAngle() { return pGetData()->Angle; }
    void SetAngle(double v) { pGetData()->Angle = v; }
    platform::com::IDispatch* GetOffset() { return PointAt(offsetof(_HatchSxfAttr, Offset)); }
    platform::com::IDispatch* Duplicate();
};

class CAutQoHatchSxfLine : public CAutQoHatchRecord<_HatchSxfLine> {
    VT_DECLARE_AUTOMATION(CAutQoHatchSxfLine)

public:
    CAutQoHatchSxfLine() = default;
    explicit CAutQoHatchSxfLine(const _HatchSxfLine& value) : CAutQoHatchRecord(value) {}
    CAutQoHatchSxfLine(Resolver resolve, platform::com::DispatchObject* owner)
        : CAutQoHatchRecord(std::move(resolve), owner) {}

    platform::com::IDispatch* GetBase() { return PointAt(offsetof(_HatchSxfLine, Base)); }
    std::int32_t GetOption() { return static_cast<std::int32_t>(pGetData()->Option); }
    void SetOption(std::int32_t v) { pGetData()->Option = static_cast<std::uint32_t>(v); }
    std::int32_t GetLineCount() { return pGetData()->nLine; }
    // 0 to 4: the record holds four lines.
    void SetLineCount(std::int32_t n) { pGetData()->nLine = std::clamp(n, 0, 4); }
    platform::com::IDispatch* Duplicate();
    // Nothing outside 0 to 3.
    platform::com::IDispatch* GetLine(std::int32_t index);
};
