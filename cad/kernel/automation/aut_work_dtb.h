// Element-database machinery below the figure as automation objects: a work database (a
// temporary database of a figure whose records carry base links), the input database of
// entered points, and the head of one element record.
//
// Lifetimes: a work database is bound to a figure that the figure manager may delete
// while a client holds the object. The objects keep the figure's identity; once it has
// gone the kernel work database is never touched again and every member gives its
// failure value. A work database destroyed through the controller reads as closed.
#pragma once

#include <cstdint>

#include "cad/kernel/automation/aut_object.h"

class CAutQoDtbRecord;
class CQoDtbRecord;
class CQoInputDtb;
class CQoWorkDtb;

// A kernel work database as the automation objects reach it.
class CAutQoWorkDtbLink {
public:
    CAutQoWorkDtbLink() = default;
    explicit CAutQoWorkDtbLink(CQoWorkDtb* work) { Reset(work); }
    void Reset(CQoWorkDtb* work);
    // The work database, or null once its figure has gone.
    CQoWorkDtb* Get();
    // Lets go of a deleted figure without touching it, so the work database can be
    // deleted safely; false when the figure has gone.
    bool Release();

private:
    CQoWorkDtb* m_pWork = nullptr;
    CQoFig* m_pSeen = nullptr;
    CAutQoFigRef m_Fig;
    bool m_bLost = false;
};

class CAutQoWorkDtb : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoWorkDtb)

public:
    // Made by name: a new work database of its own, not yet opened.
    CAutQoWorkDtb();
    // Shows a work database it does not own; `owner` (may be null) is kept alive.
    CAutQoWorkDtb(CQoWorkDtb* work, platform::com::DispatchObject* owner);

    // The kernel work database, null without one or once its figure has gone.
    CQoWorkDtb* pGetData() { return m_Link.Get(); }

    std::int32_t rGetCondition();
    void rSetCondition(std::int32_t condition);
    std::int32_t rGetColorNo();
    void rSetColorNo(std::int32_t colour);
    std::int32_t rGetOrder();
    void rSetOrder(std::int32_t order);
    bool mClose();
    std::int32_t mOpen(platform::com::IDispatch* fig, std::int32_t order, std::int32_t colour,
                       std::int32_t condition);
    std::int32_t mGetCount();
    platform::com::IDispatch* mRead(std::int32_t elemNo);
    platform::com::VARIANT mGetBaseLink(std::int32_t elemNo);
    std::int32_t mGetDtbNo();
    bool mRemoveAll(std::int32_t erase);
    std::int32_t mWrite(const platform::com::VARIANT& record, std::int32_t baseDtbNo,
                        std::int32_t baseElemNo, std::int32_t opDiv);
    bool mDraw(std::int32_t elemNo);
    bool mErase(std::int32_t elemNo);
    bool mBack(std::int32_t count);
    bool mPack();
    bool mSleep();
    bool mResume();
    bool mDelete(std::int32_t elemNo);
    bool mSetBaseLink(std::int32_t elemNo, std::int32_t baseDtbNo, std::int32_t baseElemNo,
                      std::int32_t opDiv);
    std::int32_t mFindBaseLink(std::int32_t baseDtbNo, std::int32_t baseElemNo);

protected:
    ~CAutQoWorkDtb() override;

private:
    CQoWorkDtb* m_pWork = nullptr;
    bool m_bOwn = false;
    CAutQoWorkDtbLink m_Link;
};

class CAutQoInputDtb : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoInputDtb)

public:
    // Made by name it has no input database.
    CAutQoInputDtb() = default;
    // Over an input database it never deletes; `owner` (may be null) is kept alive.
    CAutQoInputDtb(CQoInputDtb* input, platform::com::DispatchObject* owner);

    CQoInputDtb* pGetData();

    platform::com::IDispatch* rGetQoWorkDtb();
    std::int32_t mAdd(platform::com::IDispatch* point, std::int32_t layer, std::int32_t opDiv);
    bool mDelete(const platform::com::VARIANT& point, std::int32_t layer);
    bool mDeletePointAll();

private:
    CQoInputDtb* m_pInput = nullptr;
    CAutQoWorkDtbLink m_Link;
};

class CAutQoRecHead : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoRecHead)

public:
    // Made by name: over an empty record of its own.
    CAutQoRecHead() = default;
    // Over the record an element record object works on; that object is kept alive.
    explicit CAutQoRecHead(CAutQoDtbRecord* record);

    CQoDtbRecord* GetRecord();

    platform::com::IDispatch* GetQoFig();
    std::int32_t GetCondition();
    void SetCondition(std::int32_t condition);
    std::int32_t GetEtype();
    void SetEtype(std::int32_t kind);
    std::int32_t GetLayNo();
    void SetLayNo(std::int32_t layer);
    std::int32_t GetDtbNo();
    std::int32_t GetElemNo();
    std::int32_t GetLinkFirstNo();
    std::int32_t GetLinkLastNo();
    std::int32_t GetLinkNextNo();
    std::int32_t GetLinkPreviousNo();
    std::int32_t GetLinkFatherNo();
    std::int32_t GetLinkChildNo();
    std::int32_t GetLinkAttrNo();
    std::int32_t GetLinkTopFatherNo();
    std::int32_t GetLevel();
    void SetFatherLink(std::int32_t link);
    void SetNextLink(std::int32_t link);

protected:
    ~CAutQoRecHead() override;

private:
    CAutQoDtbRecord* m_pRecordObject = nullptr;
    CQoDtbRecord* m_pOwn = nullptr;  // made on first use when there is no record object
};
