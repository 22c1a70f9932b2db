// The tree of an opened deliverable: the construction folder, its management folders and
// sub-folders, their documents and files, and the binders are entities. Every entity has
// a name, the folder kind of the management folder it belongs to, its own management
// information (owned) and a link to the node that holds it (not owned). A node owns its
// children: freeing a node frees its whole subtree, every child first to last.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/model_lists.h"
#include "platform/vcl/rtl/object.h"

class TCustomEntityNode;

class TCustomEntity : public vcl::TObject {
public:
    // An empty name, no parent, a new empty information (FromIndex set) and kind 0.
    TCustomEntity();

    virtual std::string GetName() const { return Name; }
    virtual void SetName(const std::string& Value);
    // The position among the parent's children; 0 without a parent.
    virtual int GetIndex() const;
    // Called by TCustomEntityNode::AddChild with the new parent; stores the link.
    virtual void SetParent(TCustomEntityNode* Value) { Parent = Value; }
    virtual std::uint8_t GetKind() const { return Kind; }
    virtual void SetKind(std::uint8_t Value) { Kind = Value; }
    virtual TPovInfo* GetInfo() const { return Info.get(); }

    TCustomEntityNode* GetParent() const { return Parent; }
    // The top-most ancestor; the entity itself when it has no parent.
    TCustomEntity* GetRoot();
    // The nearest ancestor, starting with the parent, whose class is exactly T (an
    // ancestor of a class derived from T does not match); null when there is none. The
    // entity itself is never tested.
    template <class T>
    T* FindAncestorOfClass() const;

    std::unique_ptr<TPovInfo> Info;
    TCustomEntityNode* Parent = nullptr;
    std::string Name;
    std::uint8_t Kind = 0;
};

// An ordered list of entities that owns them; clearing frees them first to last.
class TEntityList : public TOwningList<TCustomEntity> {
public:
    // Appends, then calls OnAdd; the index.
    int Add(std::unique_ptr<TCustomEntity> Entity);
    int IndexOf(const TCustomEntity* Entity) const;
    // The first index from Start on whose entity's GetName equals the name exactly; -1
    // when none, also when Start is past the last entry.
    int IndexOfName(std::string_view Name, int Start) const;

    vcl::TEvent<TEntityList*> OnAdd;
};

class TCustomEntityNode : public TCustomEntity {
public:
    // OnAdd is cleared before the children are freed.
    ~TCustomEntityNode() override;

    bool HasChildren() const { return Children.GetCount() > 0; }
    // Appends the entity to Children (OnAdd is called), then gives it this node as its
    // parent; the index.
    virtual int AddChild(std::unique_ptr<TCustomEntity> Entity);

    TEntityList Children;
};

// The number of siblings before the entity that are a T (or derived from it); 0 without
// a parent. The entity classes that count only their own kind of siblings use it.
template <class T>
int CountSiblingsBefore(const TCustomEntity& Entity);

// ---- Templates ----

template <class T>
T* TCustomEntity::FindAncestorOfClass() const {
    for (TCustomEntity* ancestor = Parent; ancestor != nullptr; ancestor = ancestor->Parent) {
        if (typeid(*ancestor) == typeid(T)) return static_cast<T*>(ancestor);
    }
    return nullptr;
}

template <class T>
int CountSiblingsBefore(const TCustomEntity& Entity) {
    const TCustomEntityNode* parent = Entity.GetParent();
    if (parent == nullptr) return 0;
    int count = 0;
    for (const auto& sibling : parent->Children.Items) {
        if (sibling.get() == &Entity) return count;
        if (dynamic_cast<const T*>(sibling.get()) != nullptr) ++count;
    }
    return count;
}
