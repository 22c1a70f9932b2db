// A hatching element as an automation object: its kind, settings and boundary loops.
// Made by name it holds a hatching of its own; made from a hatching node's record it
// works on that record's block (the record stays the caller's), and its loops cannot be
// changed. Either way the hatching belongs to the object and goes with it.
#pragma once

#include <memory>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/search/qo_hatching.h"

class CQoDtbRecord;
class CQoFig;

class CAutQoDtHatching : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDtHatching)

public:
    CAutQoDtHatching();
    // Over a hatching node's record; the record must outlive the object (its owner keeps
    // itself alive through KeepAlive).
    explicit CAutQoDtHatching(CQoDtbRecord* record);
    // The same, holding `owner` (the record's object) while this object lives.
    CAutQoDtHatching(CQoDtbRecord* record, platform::com::DispatchObject* owner);

    // The hatching; null when the record it was made from no longer holds one.
    CQoHatching* GetHatching();
    CQoDtbRecord* GetRecord() { return m_pRecord; }

    std::int32_t GetType();
    // Only the kinds 0, 1, 2, 3 and 5 are taken.
    void SetType(std::int32_t type);
    std::int32_t GetOption();
    void SetOption(std::int32_t option);
    std::int32_t GetLayer();
    void SetLayer(std::int32_t layer);
    std::int32_t GetACFrameForceColor();
    void SetACFrameForceColor(std::int32_t colour);
    platform::com::IDispatch* GetHatchData();
    bool SetHatchData(platform::com::IDispatch* data);
    std::int32_t GetLoopCount(std::int32_t loop);
    platform::com::IDispatch* GetLoopElem(std::int32_t loop, std::int32_t index);
    bool AddLoop(const platform::com::VARIANT& element, std::int32_t loop, std::int32_t index);
    bool RemoveLoop(std::int32_t loop, std::int32_t index);
    platform::com::IDispatch* GetLoopAttr(std::int32_t index);
    std::int32_t GetLoopOption(std::int32_t index);
    void SetLoopOption(std::int32_t index, std::int32_t option);

private:
    _HatchInfo* Info();
    // The hatching when it has loop `index`, else null.
    CQoHatching* InLoops(std::int32_t index);

    CQoDtbRecord* m_pRecord = nullptr;
    std::unique_ptr<CQoHatching> m_pHatching;
    // Keeps the pattern source's figure alive while the hatching names it.
    std::shared_ptr<CQoFig> m_pPatternFig;
};
