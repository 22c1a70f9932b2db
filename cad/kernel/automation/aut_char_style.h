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

class CQoCharStyleCtrl;

// A figure's character-style table as an automation object: over a working copy that
// Apply writes back, or over the figure's table itself.
class CAutQoCharStyleCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoCharStyleCtrl)

public:
    CAutQoCharStyleCtrl() = default;
    // With `workingCopy` the object edits a private copy of the table.
    CAutQoCharStyleCtrl(CQoCharStyleCtrl* table, bool workingCopy);

    std::int32_t GetCount();
    platform::com::IDispatch* GetAt(std::int32_t index);
    std::int32_t GetActiveIndex(std::int32_t dimension);
    std::int32_t Add(platform::com::IDispatch* style, std::int32_t number);
    bool Apply(std::int32_t undoRecord);
    std::int32_t FindIndex(const platform::com::VARIANT& item);
    bool DeleteAt(std::int32_t index);
    bool SetActiveIndex(std::int32_t index, std::int32_t dimension);
    // The extent of the text laid out with the figure's fonts at the origin, angle 0, as
    // a new rectangle object that is not entered into the collection; null when the
    // argument is not character information or the layout fails.
    platform::com::IDispatch* CalcTextRect(const std::string& text,
                                           platform::com::IDispatch* charInfo);

protected:
    ~CAutQoCharStyleCtrl() override;
    // The copy stays until the end: style objects handed out refer into it.
    void OnFigureGone() override { m_pTable = m_pFigTable = nullptr; }

private:
    CQoCharStyleCtrl* m_pTable = nullptr;     // the table edited
    CQoCharStyleCtrl* m_pFigTable = nullptr;  // the figure's, when m_pTable is a copy
    CQoCharStyleCtrl* m_pCopy = nullptr;      // the working copy, owned
};
