// One character style of a figure as an automation object: its name, number, use flags
// and character information.
#pragma once

#include <string>

#include "cad/kernel/automation/aut_object.h"

class CQoCharStyle;

class CAutQoCharStyle : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoCharStyle)

public:
    // Owns a new empty style.
    CAutQoCharStyle();
    // Refers to the style; deletes it at the end only when `own` is set.
    CAutQoCharStyle(CQoCharStyle* style, bool own);

    CQoCharStyle* GetStyle() { return m_pStyle; }

    std::string GetName();
    void SetName(const std::string& name);
    std::int32_t GetStyleNo();
    std::int32_t GetAttr();
    void SetAttr(std::int32_t attr);
    platform::com::IDispatch* GetInfo();
    template <std::uint32_t Bit> bool GetUse();
    template <std::uint32_t Bit> void SetUse(bool on);
    bool SetInfo(platform::com::IDispatch* info, std::int32_t used);
    platform::com::IDispatch* Duplicate();

protected:
    ~CAutQoCharStyle() override;

private:
    bool m_bOwn = false;
    CQoCharStyle* m_pStyle = nullptr;
};
