// The converter kernel's state of a figure that the figure itself does not store: the
// draw mask attached to the figure's kernel draw mask, a remembered view zoom rectangle, the locked and stocked sheet numbers of the sheet
// control and the after-CAD event bits. One companion per figure number, held by one
// process-wide manager that owns them; a companion whose number now belongs to another
// figure object, or whose draw mask is no longer attached to the figure's kernel draw
// mask, is bound anew on its next request (draw mask set up again, zoom rectangle
// emptied; the sheet numbers and event bits stay).
#pragma once

#include <memory>
#include <vector>

#include "cad/convkernel/drawing/zucv_elem_mask.h"
#include "cad/convkernel/model/zucv_display_helpers.h"
#include "cad/kernel/calc/records.h"
#include "platform/mfc/object.h"

class CQoFig;

class CZuCvFigExtra : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvFigExtra)

public:
    explicit CZuCvFigExtra(CQoFig* fig = nullptr);
    ~CZuCvFigExtra() override = default;

    // Sets the draw mask up for the bound figure (every data type drawn) and empties the
    // zoom rectangle.
    void Init();
    // Unbinds the figure; the members stay.
    void Clear() { m_pFig = nullptr; }
    void SetFig(CQoFig* fig);
    CQoFig* GetFig() const { return m_pFig; }
    // Null while no figure is bound.
    CZuCvDrawMask* GetDrawMask() { return m_pFig != nullptr ? &m_DrawMask : nullptr; }
    // 0 while none is remembered.
    int GetZoomRect(DRect* out) const;
    void SetZoomRect(const DRect* rect);
    CZuCvActiveSheetHelper* GetActiveSheetHelper() { return &m_ActiveSheetHelper; }
    CZuCvAfterCadEvent* GetZuCvAfterCadEvent() { return &m_AfterCadEvent; }

private:
    CQoFig* m_pFig = nullptr;
    CZuCvDrawMask m_DrawMask;
    DRect m_ZoomRect{{1, 1}, {0, 0}};
    CZuCvActiveSheetHelper m_ActiveSheetHelper;
    CZuCvAfterCadEvent m_AfterCadEvent;
};

class CZuCvFigExtraManager : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvFigExtraManager)

public:
    CZuCvFigExtraManager() = default;
    ~CZuCvFigExtraManager() override;

    // The companion of figure number n, the list grown to n + 1 entries on demand; bound
    // to the figure of that number (unbound when there is none). Null for a negative n.
    CZuCvFigExtra* GetZuCvFigExtra(int n);
    CZuCvFigExtra* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_aExtra.size()); }
    // The manager owns what it is given.
    void AddZuCvFigExtra(CZuCvFigExtra* extra);
    // 0 when there is no such index; later companions move down one index.
    int Remove(int index);
    int Clear(int index);
    // Unbinds every companion bound to the figure, which is going away: a new figure made
    // at the same address is bound anew, never taken for the old one.
    void Forget(const CQoFig* fig);

private:
    std::vector<std::unique_ptr<CZuCvFigExtra>> m_aExtra;
};

// The process-wide manager, made on first use.
CZuCvFigExtraManager* GetZuCvFigExtraManager();
// Forget on the process-wide manager while it exists (a figure may outlive it at exit).
void ForgetZuCvFigExtraFig(const CQoFig* fig);
