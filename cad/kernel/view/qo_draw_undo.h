// CQoDrawUndo: draws one element again when its creation is redone or its deletion
// undone. The status says when: 2 a creation (drawn at redo), 5 a deletion (drawn at
// undo), 3 a change (drawn at both).
#pragma once

#include "cad/kernel/dtb/qo_undo_rec.h"

class CQoDrawUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CQoDrawUndo)

public:
    CQoDrawUndo() = default;
    explicit CQoDrawUndo(FigHost* fig) : CQoUndoRec(fig) {}
    CQoDrawUndo(const CQoDrawUndo&) = default;
    CQoDrawUndo& operator=(const CQoDrawUndo&) = default;
    ~CQoDrawUndo() override = default;

    virtual void SetElemNo(int no) { m_iElemNo = no; }
    virtual void SetDrawColor(int colour) { m_iDrawColor = colour; }
    int GetElemNo() const { return m_iElemNo; }
    int GetDrawColor() const { return m_iDrawColor; }

    // 0 without a view controller, else 1.
    int DoUndo() override;
    int DoRedo() override;
    // The base's fields, then the element number and the draw colour.
    void Serialize(CArchive& ar) override;

private:
    int DrawWhen(int statusA, int statusB);

    int m_iElemNo = -1;
    int m_iDrawColor = -1;
};
