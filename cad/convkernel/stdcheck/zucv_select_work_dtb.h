// CZuCvSelectWorkDtb: a work database over the drawing's lasting selection database
// ("ZUCVSELECT DTB" of the converter database control) instead of a temporary one of its
// own, so that what one command selects stays for the next. Closing it lets go of the
// selection without destroying it.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

class CZuCvSelectWorkDtb : public CQoWorkDtb {
    VT_DECLARE_DYNCREATE(CZuCvSelectWorkDtb)

public:
    CZuCvSelectWorkDtb() = default;
    CZuCvSelectWorkDtb(const CZuCvSelectWorkDtb& other) = default;
    CZuCvSelectWorkDtb& operator=(const CZuCvSelectWorkDtb& other);
    ~CZuCvSelectWorkDtb() override { Close(0); }

    // The kernel's open with bind 0; else the selection database's number (-1 when the
    // figure has none or the kernel's open failed).
    int Open(CQoFig* fig, int order, int colorNo, std::uint32_t condition, int bind);
    int Open(FigHost* fig, int order, int colorNo, std::uint32_t condition) override {
        return Open(fig != nullptr ? fig->GetFigure() : nullptr, order, colorNo, condition, 1);
    }
    int Open(FigHost* fig) override {
        return Open(fig != nullptr ? fig->GetFigure() : nullptr, GetOrder(), GetColorNo(), GetCondition(), 1);
    }
    // Removes every entry and lets go of the selection.
    void Close() override { Close(1); }
    // Removes the entries when asked, then lets go of the selection.
    virtual void Close(int removeAll);

    int IsSelected() const;
    int RemoveSelect();
    // The entries whose record can be read and is not deleted.
    int GetHeadRecordCount();
    // The bound database's drawing; 0 when none is bound.
    int Draw(int flag) override;
    int Erase(int count) override;
    // 1 when a top-level record of the selection carries an SXF attribute.
    int HasSxfAttrTopLevel();

    const ElemAttr& GetElemAttr() const { return m_ElemAttr; }

private:
    ElemAttr m_ElemAttr{0, 0, 10};
};
