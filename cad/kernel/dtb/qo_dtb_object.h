// CQoDtbObject: the base of every object that works on one element database of one
// figure (element records, working sets, helpers of search and feedback). It keeps the
// bound database; the figure comes from CQoFigObject. Binding a figure other than the
// bound one lets go of the database first.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"

class CQoDtb;
class CQoDtbCtrl;

class CQoDtbObject : public CQoFigObject {
    VT_DECLARE_DYNCREATE(CQoDtbObject)

public:
    CQoDtbObject() = default;
    explicit CQoDtbObject(FigHost* fig) : CQoFigObject(fig) {}
    CQoDtbObject(const CQoDtbObject&) = default;
    CQoDtbObject& operator=(const CQoDtbObject&) = default;
    ~CQoDtbObject() override = default;

    void SetFig(FigHost* fig) override;
    // 0 unless fig is the bound figure; else the database is let go of too.
    int FigClose(CQoFig* fig) override;
    // 0 unless dtb is the bound database; else it is let go of and 1.
    virtual int DtbClose(CQoDtb* dtb);
    // Binds the controller's figure.
    virtual void SetDtbCtrl(CQoDtbCtrl* ctrl);
    virtual void SetDtb(CQoDtb* dtb) { m_pDtb = dtb; }

    CQoDtb* GetDtb() const { return m_pDtb; }
    // With a bound figure, binds its database of that number (null when absent); without
    // a figure nothing happens.
    void SetDtbNo(int no);
    void SetDtbNo(CQoDtbCtrl* ctrl, int no);
    int GetDtbNo() const;                  // -1 when unbound
    std::uint32_t GetRecordCount() const;  // 0 when unbound

private:
    CQoDtb* m_pDtb = nullptr;
};
