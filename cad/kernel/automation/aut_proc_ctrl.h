// The process controller as an automation object: copies and moves source records into
// an element database with a transform (parallel move, scaling, mirror, rotation).
//
// Lifetimes: the kernel controller keeps pointers to its source (a figure and database,
// a work database or a search). The object holds a reference on the automation object
// that gave the source and keeps the source figure's identity, so a source whose figure
// has gone reads as no source and Copy and Move give -1.
#pragma once

#include <cstdint>

#include "cad/kernel/automation/aut_object.h"

class CQoDtb;
class CQoProcCtrl;

// Dispinterface IAutQoProcCtrl.
class CAutQoProcCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoProcCtrl)

public:
    // Made by name: owns a new kernel process controller.
    CAutQoProcCtrl();
    // Over a controller; deletes it at the end only when `own` is set.
    CAutQoProcCtrl(CQoProcCtrl* ctrl, bool own) : m_pCtrl(ctrl), m_bOwn(own) {}

    CQoProcCtrl* pGetData() { return m_pCtrl; }

    std::int32_t GetLayerMode() { return m_nLayerMode; }
    void SetLayerMode(std::int32_t mode);
    bool SetData(platform::com::IDispatch* qoWorkDtb, std::int32_t bBaseLink);
    bool SetPrll(const platform::com::VARIANT& pSrc, const platform::com::VARIANT& pDir);
    bool SetZoom(const platform::com::VARIANT& pBase, const platform::com::VARIANT& pFact,
                 std::int32_t dwChar);
    bool SetMirr(platform::com::IDispatch* pLine);
    bool SetRote(const platform::com::VARIANT& pPoint, double angle);
    std::int32_t Copy(platform::com::IDispatch* qoFig, std::int32_t iDbNo, std::int32_t count);
    std::int32_t Move(platform::com::IDispatch* qoFig, std::int32_t iDbNo);
    bool SetDataDbNo(platform::com::IDispatch* qoFig, std::int32_t nDbNo,
                     const platform::com::VARIANT& ElemTbl);

protected:
    ~CAutQoProcCtrl() override;

private:
    // The target figure and its database (negative: the active one); false when the
    // target is missing or the source figure has gone.
    bool Target(platform::com::IDispatch* qoFig, std::int32_t iDbNo, CQoFig** fig, CQoDtb** dtb);
    // The source came from `giver` (kept alive) over `fig`.
    void KeepSource(platform::com::DispatchObject* giver, CQoFig* fig);

    CQoProcCtrl* m_pCtrl = nullptr;
    bool m_bOwn = false;
    std::int32_t m_nLayerMode = 0;
    platform::com::DispatchObject* m_pSourceGiver = nullptr;
    CAutQoFigRef m_SourceFig;
};
