// TSort sorts rows that it never holds: the caller keeps its rows and says how many
// there are; TSort reads each row's key (or asks for comparisons) through events, works
// out the sorted order, and then tells the caller how to move its rows into that order.
//
// The moves walk the permutation cycle by cycle: with OnPushData and OnPopData the move
// event copies one row into another place (a row is saved before its place is
// overwritten and put back at the cycle's end); without them OnMoveData must exchange
// the two rows. Either way each row moves at most once, plus one push and one pop per
// cycle. Equal keys keep their starting order, also in inverse runs.
#pragma once

#include "desktop/common/base/sort_method.h"
#include "platform/vcl/rtl/list.h"

// Makes the item of one row: what TSort::Sort takes for smUser.
using TSortItemClass = TSortItem* (*)();
template <class T>
TSortItem* NewSortItem() {
    return new T;
}

// "並べ替え結果の Index 番号が範囲外です！": an smIndex table names a row that does not exist.
extern const char* const kSortIndexRangeMessage;

class TSort : public vcl::TComponent {
public:
    explicit TSort(vcl::TComponent* AOwner) : TComponent(AOwner) {}

    // Sorts rows 0 to Count - 1 and moves them; nothing happens below 2 rows. ItemClass
    // serves smUser (TSIByEvent when none). For smIndex the table is checked before
    // anything moves: a row named twice or a row outside 0 to Count - 1 raises and the
    // rows stay where they are. A keyed method without OnGetSortItem, or a row without
    // a key, raises before anything moves.
    void Sort(int Count, TSortItemClass ItemClass = nullptr);

    bool SortInverse = false;
    TSortMethod SortMethod = smUser;
    TPopDataEvent OnPopData;
    TPushDataEvent OnPushData;
    TMoveDataEvent OnMoveData;
    TGetSortItemEvent OnGetSortItem;
    TCompareDataEvent OnCompareData;

private:
    TSortItem* CreateSortItem(TSortItemClass userClass) const;
    void MoveRows();

    // The work list of the run in progress; it owns the items.
    vcl::TObjectList items_;
};
