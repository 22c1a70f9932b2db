// A figure's extra data as automation objects: one named block (CAutQoExtraData) and the
// figure's list of blocks (CAutQoExtraDataCtrl), which edits the figure's list directly.
#pragma once

#include "cad/kernel/automation/aut_attr.h"
#include "cad/kernel/automation/aut_table.h"

class CQoExtraData;
class CQoExtraDataCtrl;

class CAutQoExtraData : public CAutQoByteData {
    VT_DECLARE_AUTOMATION(CAutQoExtraData)

public:
    // Owns a new empty block.
    CAutQoExtraData();
    // Refers to a block of the list without owning it. A block that has left the list
    // since is no longer reached: the members then give their failure values.
    CAutQoExtraData(CQoExtraData* block, CQoExtraDataCtrl* list) : m_Block(block, list) {}

    // The block, or null when there is none (any more).
    CQoExtraData* GetBlock() {
        CheckWatchedFigure();
        return m_Block.Get();
    }

    std::string GetName();
    void SetName(const std::string& name);
    std::int32_t GetLength();
    void SetLength(std::int32_t length);

protected:
    std::uint8_t* Bytes(std::uint32_t* length) override;
    bool Resize(std::uint32_t length) override;
    void OnFigureGone() override { m_Block.Drop(); }

private:
    AutItem<CQoExtraData, CQoExtraDataCtrl> m_Block;
};

class CAutQoExtraDataCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoExtraDataCtrl)

public:
    CAutQoExtraDataCtrl() = default;
    // Edits the figure's list itself, let go when the figure ends (the object watches
    // it, and so do the block objects it hands out).
    explicit CAutQoExtraDataCtrl(CQoExtraDataCtrl* list) : m_pCtrl(list) {}

    std::int32_t GetCount();
    std::int32_t FindIndex(const std::string& Name);
    platform::com::IDispatch* GetAt(std::int32_t nIndex);
    std::int32_t Add(platform::com::IDispatch* dspExtraData);
    bool DeleteAt(std::int32_t nIndex);

protected:
    void OnFigureGone() override { m_pCtrl = nullptr; }

private:
    CQoExtraDataCtrl* m_pCtrl = nullptr;
};
