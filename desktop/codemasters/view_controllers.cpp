#include "desktop/codemasters/view_controllers.h"

#include <algorithm>

void TCustomCodedNodeCollectionViewController::Fill(bool WithCodes) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        ICodedNode* node = nullptr;
        GetItem(i, node);
        Items.Add(WithCodes ? node->GetCode() + ":" + node->GetName() : node->GetName());
    }
}

int TCustomCodedNodeCollectionViewController::GetMaxTextWidth() const {
    int widest = 0;
    for (int i = 0; i < Items.Count(); ++i)
        widest = std::max(widest, Items.TextWidth(Items.Get(i)));
    return widest;
}

void TCustomCodedNodeCollectionViewController::FillAndSize(bool WithCodes) {
    Fill(WithCodes);
    Items.SetScrollWidth(GetMaxTextWidth() + 4);
}

ICodedNode* TCustomCodedNodeCollectionViewController::Selected() {
    const int index = Items.ItemIndex();
    if (index < 0 || index >= GetCount()) return nullptr;
    ICodedNode* node = nullptr;
    GetItem(index, node);
    return node;
}

void TCodedNodeViewController::GetItem(int Index, ICodedNode*& Node) {
    if (!Source) vcl::RaiseListIndexError(Index);
    Source->GetItem(Index, Node);
}

ICodedNodeCollectionFacade& LoadForPicker(ICodedNodeCollectionFacade& Facade) {
    try {
        Facade.Load();
    } catch (...) {
        Facade.Clear();
        throw;
    }
    return Facade;
}

ICodedNode* FirstNodeOf(ICodedNodeCollectionFacade& Facade) {
    if (Facade.GetCount() == 0) return nullptr;
    ICodedNode* node = nullptr;
    Facade.GetItem(0, node);
    return node;
}

std::string NameOf(ICodedNode* Node) {
    return Node ? Node->GetName() : std::string();
}
