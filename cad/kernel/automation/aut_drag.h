// The drag (rubber-band feedback of elements being moved, rotated or scaled) as an
// automation object. A host that owns a kernel drag makes the object around it; made by
// name the object has no drag and every member does nothing.
//
// Lifetimes: the kernel drag keeps the element-number list it is given without copying
// it and draws from the figure it was given. The object keeps that list itself, shares
// it with every object over the same drag (so the list outlives whichever object gave
// it), and takes the list back from the drag when the last of them ends. It also keeps
// the identity of the figures it handed the drag: once one has been deleted the drag
// lets go of it before anything is drawn, and the shape members do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/kernel/automation/aut_object.h"

class CQoDrag;

// Dispinterface IAutQoDrag.
class CAutQoDrag : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDrag)

public:
    CAutQoDrag() = default;
    // Over a drag that the host keeps alive at least as long as this object.
    explicit CAutQoDrag(CQoDrag* drag);

    CQoDrag* pGetData() { return m_pDrag; }
    // Sets the drag's target figure.
    void SetFig(CQoFig* fig);

    std::int32_t GetColor();
    void SetColor(std::int32_t colour);
    std::int32_t GetMode();
    void SetMode(std::int32_t mode);
    void mReset(std::int32_t bErase);
    void SetRotate(const platform::com::VARIANT& centre, double angle, double DivAngle);
    void SetPrll(const platform::com::VARIANT& point, std::int32_t mode, double angle,
                 double length);
    void SetZoom(platform::com::IDispatch* rect, double FactX, double FactY, std::int32_t BType,
                 std::int32_t bCSize);
    void SetElem(platform::com::IDispatch* qoFig, std::int32_t iDbNo,
                 const platform::com::VARIANT& elems);
    void mSetFig(platform::com::IDispatch* qoFig);
    void mErase();

    // What the objects over one drag share: the list the drag draws from and the figures
    // it was handed.
    struct Shared;

protected:
    ~CAutQoDrag() override;

private:
    // The drag, after it let go of figures that have gone; null without one.
    CQoDrag* Live();

    CQoDrag* m_pDrag = nullptr;
    std::shared_ptr<Shared> m_pShared;
};
