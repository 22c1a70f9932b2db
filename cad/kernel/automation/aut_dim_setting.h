// One dimension setting (DimInfo) as an automation object, and the process-wide default
// arrowhead scale. A free-standing object owns its copy; an attached one reads and
// writes the setting of the object that handed it out, and keeps that object alive.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/figure/qo_dim_info.h"

class CAutQoDimInfo : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDimInfo)

public:
    // Own copy zero, not attached (creation by name).
    CAutQoDimInfo();
    // Own copy of the setting, not attached (Duplicate).
    explicit CAutQoDimInfo(const DimInfo& info);
    // Attached to the setting; `owner`, when given, is held until this object goes.
    CAutQoDimInfo(DimInfo* info, platform::com::DispatchObject* owner);

    DimInfo* pGetData() { return m_pAttached ? m_pAttached : &m_Own; }

    platform::com::IDispatch* GetCharInfo();
    platform::com::IDispatch* GetLineAttr();
    // Fields by byte offset: the record is packed, so its doubles stand unaligned.
    template <std::size_t Offset> double GetReal() { return Read<double>(Offset); }
    template <std::size_t Offset> void SetReal(double v) { Write(Offset, v); }
    // The 16-bit fields, sign-extended on get, truncated on put.
    template <std::size_t Offset> std::int32_t GetShort() { return Read<std::int16_t>(Offset); }
    template <std::size_t Offset> void SetShort(std::int32_t v) {
        Write(Offset, static_cast<std::int16_t>(v));
    }
    std::int32_t GetAttr() { return static_cast<std::int32_t>(pGetData()->Attr); }
    // Bits 0 and 2 are always set.
    void SetAttr(std::int32_t attr);
    platform::com::IDispatch* Duplicate();
    std::string GetTolerance(std::int32_t index);
    void SetTolerance(std::int32_t index, const std::string& text);
    std::string GetAngleUnit(std::int32_t index);
    void SetAngleUnit(std::int32_t index, const std::string& text);
    double GetDefArrowScale();
    void SetDefArrowScale(double scale);

private:
    template <class T> T Read(std::size_t offset) {
        T v;
        std::memcpy(&v, reinterpret_cast<const char*>(pGetData()) + offset, sizeof v);
        return v;
    }
    template <class T> void Write(std::size_t offset, T v) {
        std::memcpy(reinterpret_cast<char*>(pGetData()) + offset, &v, sizeof v);
    }

    DimInfo m_Own{};
    DimInfo* m_pAttached = nullptr;
};
