// The undo records of a figure's settings and tables. The undo controller stores a record
// as soon as it is handed over and builds it again by its run-time class before undoing
// or redoing, so each record carries its data by value:
// - block records keep the old and new bytes of one setting in the base's two blocks;
// - scope records take the old state when they are made with a figure and the new state
//   when they end, and then hand themselves to the figure's undo controller;
// - entity records hold two whole copies of a table controller, after and before;
// - item records hold one layer, style, line-end shape or user-log entry (and, for a
//   change, its old state), with the status 2 added, 3 changed or 5 removed.
// DoUndo and DoRedo give 1 when they did their work, 0 when what they need is missing.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_undo_rec.h"

class CQoLayer;
class CQoCharStyle;
class CQoFontStyle;
class CQoLineStyle;
class CQoTipInfo;
class CQoUserLog;

// Item and entity record statuses.
inline constexpr int kUndoItemAdded = 2;
inline constexpr int kUndoItemChanged = 3;
inline constexpr int kUndoItemRemoved = 5;

// ---- Block records ----

#define VT_FIG_BLOCK_UNDO(NAME)                     \
    class NAME : public CQoUndoRec {                \
        VT_DECLARE_DYNCREATE(NAME)                  \
                                                    \
    public:                                         \
        NAME() { SetStatus(kUndoItemChanged); }     \
        explicit NAME(FigHost* fig) : NAME() { CQoUndoRec::SetFig(fig); } \
        int DoUndo() override;                      \
        int DoRedo() override;                      \
    };

// The sheet (32-byte DRect).
VT_FIG_BLOCK_UNDO(CQoFigUndoArea)
// The slant block: angle, base point and 8 further bytes.
VT_FIG_BLOCK_UNDO(CQoFigUndoSlant)
// Old: numerator, denominator, apply (3 x i32); new: the same and the base point.
VT_FIG_BLOCK_UNDO(CQoFigUndoScale)
// Old: the unit; new: the unit and the base point.
VT_FIG_BLOCK_UNDO(CQoFigUndoUnit)
// The saved palette (1216 bytes).
VT_FIG_BLOCK_UNDO(CQoFigUndoColorInfo)
// The dimension settings (256 bytes).
VT_FIG_BLOCK_UNDO(CQoFigUndoDimInfo)
// The grid (52 bytes); undo clears and redo sets the grid's draw bit.
VT_FIG_BLOCK_UNDO(CQoFigUndoGridInfo)
// The current layers of layer styles 1 to 4 (4 x i32).
VT_FIG_BLOCK_UNDO(CQoFigUndoCurLayer)

#undef VT_FIG_BLOCK_UNDO

// ---- Scope records ----

// Base of the scope records: Capture fills a block from the figure's present state.
class CQoFigScopeUndoRec : public CQoUndoRec {
    VT_DECLARE_DYNAMIC(CQoFigScopeUndoRec)

public:
    CQoFigScopeUndoRec() { SetStatus(kUndoItemChanged); }
    CQoFigScopeUndoRec(const CQoFigScopeUndoRec&) = delete;
    CQoFigScopeUndoRec& operator=(const CQoFigScopeUndoRec&) = delete;
    ~CQoFigScopeUndoRec() override = default;

    int IsArmed() const { return m_iArmed; }

protected:
    // Binds the figure and takes the old state.
    void Arm(CQoFig* fig);
    // Takes the new state and hands the record to the figure's undo controller; called
    // by each subclass's destructor while it is whole.
    void Finish();
    virtual void Capture(bool old) = 0;

private:
    std::int32_t m_iArmed = 0;
};

#define VT_FIG_SCOPE_UNDO(NAME)                         \
    class NAME : public CQoFigScopeUndoRec {            \
        VT_DECLARE_DYNCREATE(NAME)                      \
                                                        \
    public:                                             \
        NAME() = default;                               \
        explicit NAME(CQoFig* fig) { Arm(fig); }        \
        ~NAME() override { Finish(); }                  \
        int DoUndo() override { return Apply(true); }   \
        int DoRedo() override { return Apply(false); }  \
                                                        \
    protected:                                          \
        void Capture(bool old) override;                \
                                                        \
    private:                                            \
        int Apply(bool undo);                           \
    };

// The settings body (2558 bytes), the saved palette (1216 bytes) and the figure's named
// values as a length and their bytes.
VT_FIG_SCOPE_UNDO(CQoUndoFigCtrlRec)
// The line-end header (size pair, size, used flags) and each shape's offered flag.
VT_FIG_SCOPE_UNDO(CQoUndoFigLineTip)
// The marker-used flags.
VT_FIG_SCOPE_UNDO(CQoUndoFigMaker)

#undef VT_FIG_SCOPE_UNDO

// ---- Entity records ----

// Two copies of a table controller. The maker points the new state at the source of the
// change and the old state at the controller, hands the record over (which stores both)
// and then clears both pointers; a rebuilt record owns the states it read.
class CQoUndoFigEntityRec : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CQoUndoFigEntityRec)

public:
    CQoUndoFigEntityRec() { SetStatus(kUndoItemChanged); }
    // Bound to the controller's figure, of the controller's run-time class.
    explicit CQoUndoFigEntityRec(CQoFigBase* ctrl);
    CQoUndoFigEntityRec(const CQoUndoFigEntityRec&) = delete;
    CQoUndoFigEntityRec& operator=(const CQoUndoFigEntityRec&) = delete;
    ~CQoUndoFigEntityRec() override;

    void SetFig(FigHost* host) override;
    // The base record, then the new state, then the old one.
    void Serialize(CArchive& ar) override;

    void SetStates(CObject* now, CObject* old) {
        m_pNew = now;
        m_pOld = old;
    }
    void ReleaseStates() { m_pNew = m_pOld = nullptr; }
    CObject* GetNewState() const { return m_pNew; }
    CObject* GetOldState() const { return m_pOld; }

protected:
    void SetRuntime(const CRuntimeClass* runtime) { m_pRuntime = runtime; }
    CObject* State(bool undo) const { return undo ? m_pOld : m_pNew; }

private:
    CObject* m_pNew = nullptr;
    CObject* m_pOld = nullptr;
    const CRuntimeClass* m_pRuntime = nullptr;
};

#define VT_FIG_ENTITY_UNDO(NAME)                                  \
    class NAME : public CQoUndoFigEntityRec {                     \
        VT_DECLARE_DYNCREATE(NAME)                                \
                                                                  \
    public:                                                       \
        NAME();                                                   \
        explicit NAME(CQoFigBase* ctrl) : CQoUndoFigEntityRec(ctrl) {} \
        int DoUndo() override { return Apply(true); }             \
        int DoRedo() override { return Apply(false); }            \
                                                                  \
    private:                                                      \
        int Apply(bool undo);                                     \
    };

VT_FIG_ENTITY_UNDO(CQoFigUndoLayerCtrl)
VT_FIG_ENTITY_UNDO(CQoFigUndoCharStyleCtrl)
VT_FIG_ENTITY_UNDO(CQoFigUndoFontStyleCtrl)
VT_FIG_ENTITY_UNDO(CQoFigUndoLineStyleCtrl)
VT_FIG_ENTITY_UNDO(CQoFigUndoUserLogCtrl)
VT_FIG_ENTITY_UNDO(CQoFigUndoTipInfoCtrl)

#undef VT_FIG_ENTITY_UNDO

// ---- Item records ----

// One item (and for status 3 its old state), stored after the base record.
template <class Item>
class CQoFigItemUndoRec : public CQoUndoRec {
public:
    CQoFigItemUndoRec() = default;
    CQoFigItemUndoRec(const CQoFigItemUndoRec&) = delete;
    CQoFigItemUndoRec& operator=(const CQoFigItemUndoRec&) = delete;
    ~CQoFigItemUndoRec() override {
        delete m_pItem;
        delete m_pOldItem;
    }
    void Serialize(CArchive& ar) override;

    // Copies of the item and of its old state (may be null).
    void SetItem(const Item& item, const Item* old);
    Item* GetItem() const { return m_pItem; }
    Item* GetOldItem() const { return m_pOldItem; }

protected:
    Item* m_pItem = nullptr;
    Item* m_pOldItem = nullptr;
};

#define VT_FIG_ITEM_UNDO(NAME, ITEM)                               \
    class NAME : public CQoFigItemUndoRec<ITEM> {                  \
        VT_DECLARE_DYNCREATE(NAME)                                 \
                                                                   \
    public:                                                        \
        NAME() = default;                                          \
        int DoUndo() override { return Apply(true); }              \
        int DoRedo() override { return Apply(false); }             \
                                                                   \
    private:                                                       \
        int Apply(bool undo);                                      \
    };

VT_FIG_ITEM_UNDO(CQoFigUndoLayer, CQoLayer)
VT_FIG_ITEM_UNDO(CQoFigUndoFontStyle, CQoFontStyle)
VT_FIG_ITEM_UNDO(CQoFigUndoCharStyle, CQoCharStyle)
VT_FIG_ITEM_UNDO(CQoFigUndoLineStyle, CQoLineStyle)
VT_FIG_ITEM_UNDO(CQoFigUndoTipInfo, CQoTipInfo)
// The entry's index is the first 32-bit word of the new block.
VT_FIG_ITEM_UNDO(CQoFigUndoUserLog, CQoUserLog)

#undef VT_FIG_ITEM_UNDO

// Hands a record to the figure's undo controller when it records: 1, else 0.
int qoPutFigUndo(CQoFig* fig, CQoUndoRec* rec);
// Whether the figure's undo controller exists and records.
int qoIsFigUndoEnabled(const CQoFig* fig);
