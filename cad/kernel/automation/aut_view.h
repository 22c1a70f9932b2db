// The interactive machinery of a figure as automation objects: the view controller
// object (zoom, scroll, world areas, drawing one record), the rubber-band object (the
// temporary shape shown while an element is being built) and the grid object (a figure's
// grid settings as a value).
//
// Lifetimes: the view controller belongs to its figure, which the figure manager may
// delete while a client holds the object; the object keeps the figure's identity and
// gives its failure values once the figure has gone. A rubber band belongs to the caller
// that made the object around it and must outlive the object. A grid object that refers
// to another grid holds a reference on the object that keeps it.
#pragma once

#include <cstdint>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

class CQoRubber;
class CQoViewCtrl;

// Dispinterface IAutQoViewCtrl.
class CAutQoViewCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoViewCtrl)

public:
    // Made by name it has no view controller: every member gives its failure value.
    CAutQoViewCtrl() = default;
    // Over the view controller of the figure (not owned).
    explicit CAutQoViewCtrl(CQoFig* fig);

    // The view controller while its figure lives, else null.
    CQoViewCtrl* pGetData();

    void ReDraw(std::int32_t iView, std::int32_t bUpdate);
    bool Zoom(std::int32_t iView, double dFactor, const platform::com::VARIANT& Center_x,
              const platform::com::VARIANT& Center_y);
    bool Scroll(std::int32_t iView, double dx, double dy);
    bool SetWorldSize(std::int32_t iView, double xMin, double yMin, double xMax, double yMax);
    bool SetWorldArea(std::int32_t iView, platform::com::IDispatch* dspRect);
    platform::com::IDispatch* GetWorldArea(std::int32_t iView, bool bBeforeW);
    bool ResetArea(std::int32_t iView);
    double GetFactor(std::int32_t iView);
    bool DrawRecord(platform::com::IDispatch* pdspRec, std::int32_t nViewNo, std::int32_t nColor);

private:
    // A negative number is the active view.
    int View(CQoViewCtrl* ctrl, std::int32_t iView);

    CAutQoFigRef m_Fig;
};

// Dispinterface IAutQoRubber.
class CAutQoRubber : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoRubber)

public:
    // Made by name it has no rubber band: every member does nothing.
    CAutQoRubber() = default;
    // Over a rubber band that the caller keeps alive as long as the object.
    explicit CAutQoRubber(CQoRubber* rubber) : m_pRubber(rubber) {}

    CQoRubber* pGetData() { return m_pRubber; }

    std::int32_t GetLayNo();
    // Accepted and ignored: the rubber takes its layer from the shape it shows.
    void SetLayNo(std::int32_t) {}
    std::int32_t GetViewNo();
    platform::com::IDispatch* GetQoFig();
    void SetQoFig(platform::com::IDispatch* fig);
    platform::com::IDispatch* GetAttr();
    void SetAttr(platform::com::IDispatch* attr);
    void mReset(std::int32_t bErase);
    platform::com::IDispatch* mGetDispData(std::int32_t idx);
    void mSetLine(platform::com::IDispatch* point, std::int32_t mode, double angle, double length,
                  double width, std::int32_t base);
    void mSetRect(platform::com::IDispatch* point, double angle, double FactX, double FactY,
                  std::int32_t BType);
    void mSetArc(platform::com::IDispatch* pArc, std::int32_t mode, double width,
                 std::int32_t base);
    void mSetArc3p(platform::com::IDispatch* pPoint1, platform::com::IDispatch* pPoint2,
                   double length, double width, std::int32_t base);
    void mSetArcTan(platform::com::IDispatch* start, double TanAng, double length, double width,
                    std::int32_t base);
    void SetEllipse(platform::com::IDispatch* pEllipse, std::int32_t Mode);
    void mErase();
    void mSetRectArc(platform::com::IDispatch* point, double angle, double FactX, double FactY,
                     double dR, std::int32_t BType);
    void mSetArc2p(platform::com::IDispatch* point, double dR, double As, double Ae, double dWidth,
                   std::int32_t base);
    void mSetEllipse2p(platform::com::IDispatch* ellipse, platform::com::IDispatch* point,
                       std::int32_t mode);
    std::int32_t mGetDispDataCount();
    void mSetMultiLine(const platform::com::VARIANT& pCenter, std::int32_t bCenterPass);
    void mAddLine(platform::com::IDispatch* point, std::int32_t mode, double angle, double length);
    void mSetLineEx(platform::com::IDispatch* point, std::int32_t mode, double BaseAngle,
                    double angle, double length, double width, std::int32_t base);
    void mSetStLine(double BaseAngle, std::int32_t mode, std::int32_t bInfinity,
                    std::int32_t bCross, double angle);

private:
    // The figure of the rubber, the one the shape members hand to the kernel.
    CQoFig* Fig();

    CQoRubber* m_pRubber = nullptr;
};

// Dispinterface IAutQoGrid.
class CAutQoGrid : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoGrid)

public:
    // Made by name: its own grid, all zero.
    CAutQoGrid() : m_Grid{} {}
    explicit CAutQoGrid(const tagDtGrid& grid) : m_Grid(grid) {}
    // Bound to a grid that `owner` (may be null) keeps alive.
    CAutQoGrid(tagDtGrid* grid, platform::com::DispatchObject* owner);

    tagDtGrid* pGetData() { return m_pGrid ? m_pGrid : &m_Grid; }
    tagDtGrid GetData() { return *pGetData(); }

    std::int32_t GetType() { return static_cast<std::int32_t>(pGetData()->Type); }
    void SetType(std::int32_t v) { pGetData()->Type = static_cast<std::uint32_t>(v); }
    std::int32_t GetAttr() { return pGetData()->Attr; }
    void SetAttr(std::int32_t v) { pGetData()->Attr = static_cast<std::uint16_t>(v); }
    platform::com::IDispatch* GetBase();
    platform::com::IDispatch* GetSpan();
    double GetAngle() { return pGetData()->Angle; }
    void SetAngle(double v) { pGetData()->Angle = v; }
    std::int32_t GetStyle() { return static_cast<std::int32_t>(pGetData()->Style); }
    void SetStyle(std::int32_t v) { pGetData()->Style = static_cast<std::uint32_t>(v); }
    std::int32_t GetSeparatorX() { return pGetData()->SeparatorX; }
    void SetSeparatorX(std::int32_t v);
    std::int32_t GetSeparatorY() { return pGetData()->SeparatorY; }
    void SetSeparatorY(std::int32_t v);
    platform::com::IDispatch* Duplicate();

private:
    tagDtGrid m_Grid;
    tagDtGrid* m_pGrid = nullptr;
};
