// The undoable forms of the figure's tables: Update records the whole table before and
// after a change, PutUndoRec one item that is added, removed or changed.
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_undo.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"

namespace {

// One entity record of the table: the source as the new state, the table as the old,
// stored at once and then let go of, so that neither is destroyed with the record.
template <class Record, class Table>
void PutEntity(Table& table, const Table& source) {
    // With recording off for the table's figure nothing is stored, and the caller goes on to
    // change the table all the same.
    if (qoIsFigUndoEnabled(table.GetFig()) == 0) return;
    Record rec(&table);
    // The table itself is the old state, so the record has to be put before Copy overwrites it.
    // That is why each Update calls this first and Copy second.
    rec.SetStates(const_cast<Table*>(&source), &table);
    // The states are the caller's, also when storing them fails.
    try {
        qoPutFigUndo(table.GetFig(), &rec);
    } catch (...) {
        rec.ReleaseStates();
        throw;
    }
    rec.ReleaseStates();
}

// One item record with its status; 1 when it was stored.
template <class Record, class Item>
int PutItem(CQoFig* fig, int status, const Item& item, const Item* old) {
    // The 0 tells the caller that recording is off. An exception from the store passes through to
    // the caller.
    if (qoIsFigUndoEnabled(fig) == 0) return 0;
    Record rec;
    rec.SetFig(fig);
    rec.SetStatus(status);
    rec.SetItem(item, old);
    qoPutFigUndo(fig, &rec);
    return 1;
}

// Every entry for a negative index, stopping at the first that cannot be recorded.
template <class Table, class Put>
int PutRemove(const Table& table, int index, Put put) {
    // This only records; taking the items out of the table is left to the caller. For -1 on a
    // table of three, put runs for 0, 1 and 2. If it fails for 1, the record for 0 has already
    // been put and the result is 0.
    if (index >= 0) return put(index);
    for (int i = 0; i < static_cast<int>(table.GetCount()); ++i)
        if (put(i) == 0) return 0;
    // An empty table also ends here, so 1 can mean that there was nothing to record.
    return 1;
}

}  // namespace

// ---- Character styles ----

int CQoCharStyleCtrl::Update(const CQoCharStyleCtrl& src) {
    // If storing throws, Copy is not reached and the table keeps its contents.
    PutEntity<CQoFigUndoCharStyleCtrl>(*this, src);
    return Copy(src);
}

// Records a copy of the style under the given number and leaves the caller's object as it is. The
// number is held in 16 bits, so it must lie in 0 to 65535; 65536 would become 0.
int CQoCharStyleCtrl::PutUndoRec(int status, const CQoCharStyle& style, int number) {
    CQoCharStyle copy(style);
    copy.m_wNo = static_cast<std::uint16_t>(number);
    // The null old state needs its type: from a bare nullptr the compiler could not deduce Item,
    // and the call would not compile.
    return PutItem<CQoFigUndoCharStyle>(GetFig(), status, copy, static_cast<const CQoCharStyle*>(nullptr));
}

// The record is made from the entry at the index, so the style must be in the table before this is
// called.
int CQoCharStyleCtrl::PutUndoRecAdd(int index) {
    const CQoCharStyle* style = GetAt(index);
    return style != nullptr ? PutUndoRec(kUndoItemAdded, *style, style->GetStyleNo()) : 0;
}

// The style must still be in the table here, so record first and remove afterwards.
int CQoCharStyleCtrl::PutUndoRecRemove(int index) {
    return PutRemove(*this, index, [this](int i) {
        const CQoCharStyle* style = GetAt(i);
        return style != nullptr ? PutUndoRec(kUndoItemRemoved, *style, style->GetStyleNo()) : 0;
    });
}

// ---- Font styles ----

void CQoFontStyleCtrl::Update(const CQoFontStyleCtrl& src) {
    PutEntity<CQoFigUndoFontStyleCtrl>(*this, src);
    Copy(src);
}

int CQoFontStyleCtrl::PutUndoRec(int status, const CQoFontStyle& style, int number) {
    CQoFontStyle copy(style);
    copy.m_wNo = static_cast<std::uint16_t>(number);
    return PutItem<CQoFigUndoFontStyle>(GetFig(), status, copy, static_cast<const CQoFontStyle*>(nullptr));
}

int CQoFontStyleCtrl::PutUndoRecAdd(int index) {
    const CQoFontStyle* style = GetAt(index);
    return style != nullptr ? PutUndoRec(kUndoItemAdded, *style, style->GetStyleNo()) : 0;
}

// A negative index puts one record for each font style, whereas Update puts a single record for
// the whole table.
int CQoFontStyleCtrl::PutUndoRecRemove(int index) {
    return PutRemove(*this, index, [this](int i) {
        const CQoFontStyle* style = GetAt(i);
        return style != nullptr ? PutUndoRec(kUndoItemRemoved, *style, style->GetStyleNo()) : 0;
    });
}

// ---- Line styles ----

void CQoLineStyleCtrl::Update(const CQoLineStyleCtrl& src) {
    PutEntity<CQoFigUndoLineStyleCtrl>(*this, src);
    Copy(src);
}

// The given number replaces the one in the copy, so a style can be recorded under a number it does
// not carry. The Add and Remove forms pass the style's own.
int CQoLineStyleCtrl::PutUndoRec(int status, const CQoLineStyle& style, int number) {
    CQoLineStyle copy(style);
    copy.m_wNo = static_cast<std::uint16_t>(number);
    return PutItem<CQoFigUndoLineStyle>(GetFig(), status, copy, static_cast<const CQoLineStyle*>(nullptr));
}

int CQoLineStyleCtrl::PutUndoRecAdd(int index) {
    const CQoLineStyle* style = GetAt(index);
    return style != nullptr ? PutUndoRec(kUndoItemAdded, *style, style->GetStyleNo()) : 0;
}

int CQoLineStyleCtrl::PutUndoRecRemove(int index) {
    return PutRemove(*this, index, [this](int i) {
        const CQoLineStyle* style = GetAt(i);
        return style != nullptr ? PutUndoRec(kUndoItemRemoved, *style, style->GetStyleNo()) : 0;
    });
}

// ---- Line-end shapes ----

void CQoTipInfoCtrl::Update(const CQoTipInfoCtrl& src) {
    PutEntity<CQoFigUndoTipInfoCtrl>(*this, src);
    Copy(src);
}

int CQoTipInfoCtrl::PutUndoRec(int status, const CQoTipInfo& shape, int number, const CQoTipInfo* replacement) {
    CQoTipInfo copy(shape);
    copy.m_nNo = number;
    // Both tests are needed: only a change has two states, and the code below dereferences the
    // replacement.
    if (status != kUndoItemChanged || replacement == nullptr)
        return PutItem<CQoFigUndoTipInfo>(GetFig(), status, copy, static_cast<const CQoTipInfo*>(nullptr));
    // The item is the replacement, numbered like the shape; the old state the shape.
    CQoTipInfo now(*replacement);
    // If shape 40 is replaced by one that carries 7, both states are stored as 40 and so name the
    // same shape.
    now.m_nNo = number;
    return PutItem<CQoFigUndoTipInfo>(GetFig(), status, now, &copy);
}

int CQoTipInfoCtrl::PutUndoRecAdd(int index) {
    const CQoTipInfo* shape = GetAt(index);
    return shape != nullptr ? PutUndoRec(kUndoItemAdded, *shape, shape->GetNo(), nullptr) : 0;
}

// Call this before the table is changed. The old state is read from the table here, so after the
// change it would equal the new one.
int CQoTipInfoCtrl::PutUndoRecUpdate(int index, const CQoTipInfo& replacement) {
    const CQoTipInfo* shape = GetAt(index);
    return shape != nullptr ? PutUndoRec(kUndoItemChanged, *shape, shape->GetNo(), &replacement) : 0;
}

// ---- User log ----

int CQoUserLogCtrl::Update(const CQoUserLogCtrl& src) {
    PutEntity<CQoFigUndoUserLogCtrl>(*this, src);
    return Copy(src);
}

// The record also takes the entry's index, which PutItem has no step for, so the steps are written
// out with the same check and the same results.
int CQoUserLogCtrl::PutUndoRec(int status, const CQoUserLog& entry, int index) {
    if (qoIsFigUndoEnabled(GetFig()) == 0) return 0;
    CQoFigUndoUserLog rec;
    rec.SetFig(GetFig());
    rec.SetStatus(status);
    rec.SetItem(entry, nullptr);
    // A fixed 32-bit type keeps the index at four bytes in the record.
    const std::int32_t at = index;
    rec.SetRecNew(&at, sizeof at);
    qoPutFigUndo(GetFig(), &rec);
    return 1;
}

int CQoUserLogCtrl::PutUndoRecAdd(int index) {
    const CQoUserLog* entry = GetAt(index);
    return entry != nullptr ? PutUndoRec(kUndoItemAdded, *entry, index) : 0;
}

// With -1 the indexes count through the unchanged table: three entries are recorded at 0, 1 and 2,
// not at the places they would move to during a removal.
int CQoUserLogCtrl::PutUndoRecRemove(int index) {
    return PutRemove(*this, index, [this](int i) {
        const CQoUserLog* entry = GetAt(i);
        return entry != nullptr ? PutUndoRec(kUndoItemRemoved, *entry, i) : 0;
    });
}

// ---- Layers ----

void CQoLayerCtrl::Update(const CQoLayerCtrl& src, int flags) {
    // The flags go to Copy alone; the record is made the same way whatever they are.
    PutEntity<CQoFigUndoLayerCtrl>(*this, src);
    Copy(src, flags);
}

int CQoLayerCtrl::PutUndoRec(int status, const CQoLayer& layer, int number) {
    CQoLayer copy(layer);
    copy.m_wNo = static_cast<std::uint16_t>(number);
    return PutItem<CQoFigUndoLayer>(GetFig(), status, copy, static_cast<const CQoLayer*>(nullptr));
}

int CQoLayerCtrl::PutUndoRecAdd(int index) {
    const CQoLayer* layer = GetAt(index);
    return layer != nullptr ? PutUndoRec(kUndoItemAdded, *layer, layer->GetNo()) : 0;
}

// Each record carries the layer's own number, not its index, since the two can differ.
int CQoLayerCtrl::PutUndoRecRemove(int index) {
    return PutRemove(*this, index, [this](int i) {
        const CQoLayer* layer = GetAt(i);
        return layer != nullptr ? PutUndoRec(kUndoItemRemoved, *layer, layer->GetNo()) : 0;
    });
}
