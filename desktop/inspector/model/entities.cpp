/*
 * Implements the links and lookups of the entity tree. A node hands a child to its owning list and
 * then stores itself in the child as a plain pointer, which the index and root lookups follow
 * upwards.
 */
#include "desktop/inspector/model/entities.h"

// ---- TCustomEntity ----

TCustomEntity::TCustomEntity() : Info(std::make_unique<TPovInfo>()) {}

void TCustomEntity::SetName(const std::string& Value) {
    if (Name != Value) Name = Value;
}

int TCustomEntity::GetIndex() const {
    return Parent == nullptr ? 0 : Parent->Children.IndexOf(this);
}

TCustomEntity* TCustomEntity::GetRoot() {
    TCustomEntity* root = this;
    while (root->Parent != nullptr) root = root->Parent;
    return root;
}

// ---- TEntityList ----

int TEntityList::Add(std::unique_ptr<TCustomEntity> Entity) {
    const int index = TOwningList::Add(std::move(Entity));
    if (OnAdd) OnAdd(this);
    return index;
}

int TEntityList::IndexOf(const TCustomEntity* Entity) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (Items[i].get() == Entity) return i;
    }
    return -1;
}

int TEntityList::IndexOfName(std::string_view Name, int Start) const {
    // A negative Start searches from the first entry.
    for (int i = Start < 0 ? 0 : Start; i < GetCount(); ++i) {
        if (Items[i]->GetName() == Name) return i;
    }
    return -1;
}

// ---- TCustomEntityNode ----

TCustomEntityNode::~TCustomEntityNode() {
    Children.OnAdd = {};
    Children.Clear();
}

int TCustomEntityNode::AddChild(std::unique_ptr<TCustomEntity> Entity) {
    // The pointer is taken first because the move empties Entity. OnAdd runs inside Add, so a
    // handler sees the child in the list before its parent is set.
    TCustomEntity* child = Entity.get();
    const int index = Children.Add(std::move(Entity));
    child->SetParent(this);
    return index;
}
