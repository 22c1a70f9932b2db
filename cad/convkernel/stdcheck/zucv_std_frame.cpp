/*
 * Linear searches that return pointers still owned by their list, and a copy that gives the target
 * list its own layout entries.
 */
#include "cad/convkernel/stdcheck/zucv_std_frame.h"

CZuCvFlame* CZuCvFlameList::FindFlame(const CString& text) const {
    for (int i = 0; i < GetFlameCount(); ++i)
        if (text.Find(GetFlame(i)->GetPaperName().GetString()) >= 0) return GetFlame(i);
    return nullptr;
}

CZuCvLayoutItem* CZuCvLayoutList::FindItem(const CString& id) const {
    for (int i = 0; i < GetLayoutListCount(); ++i)
        if (GetLayoutItem(i)->GetItemID() == id) return GetLayoutItem(i);
    return nullptr;
}

void CZuCvLayoutList::SetLayoutList(const CZuCvLayoutList* other) {
    // The other list must be a different object: clearing first would leave a list copied onto
    // itself empty.
    m_items.Clear();
    for (int i = 0; i < other->GetLayoutListCount(); ++i) {
        const CZuCvLayoutItem* from = other->GetLayoutItem(i);
        CZuCvLayoutItem* to = GetLayoutItem(Add());
        to->SetItemID(from->GetItemID());
        to->SetLayerComment(from->GetLayerComment());
        to->SetLayerName(from->GetLayerName());
    }
}
