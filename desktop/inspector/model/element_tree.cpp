/*
 * Implements a tree of named elements in which a node owns its children through a TElementList and
 * each child points back to its node through Parent. TElementNode::Add and Insert keep both sides
 * in step, so children should enter a node through them and not through the list. Copying rests on
 * CreateEmpty, which gives an object of the element's own type for Clone or Assign to fill.
 * Comparison, copying and searching recurse through the children.
 */
#include "desktop/inspector/model/element_tree.h"

#include <typeinfo>

#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

bool ContainsAtCharacter(std::string_view text, std::string_view pattern) {
    return platform::text::FindOnCharacter(text, pattern) != std::string_view::npos;
}

}  // namespace

// ---- TCustomElement ----

std::unique_ptr<TCustomElement> TCustomElement::CreateEmpty() const {
    // The new element gets the same Parent but is not in that parent's list; adding it to a node
    // sets the Parent anew.
    return std::make_unique<TCustomElement>(Parent);
}

std::unique_ptr<TCustomElement> TCustomElement::Clone() const {
    // The virtual call yields the type of the actual element, which TElementNode::Clone relies on
    // for its cast.
    std::unique_ptr<TCustomElement> clone = CreateEmpty();
    clone->SetName(Name);
    return clone;
}

// ---- TElementList ----

TCustomElement* TElementList::Add(std::unique_ptr<TCustomElement> Element) {
    Items.push_back(std::move(Element));
    return Items.back().get();
}

TCustomElement* TElementList::Insert(int Index, std::unique_ptr<TCustomElement> Element) {
    // Index may equal the count, which appends: with 3 items, 0 to 3 are valid.
    if (Index < 0 || Index > GetCount()) vcl::RaiseListIndexError(Index);
    return Items.insert(Items.begin() + Index, std::move(Element))->get();
}

TCustomElement* TElementList::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) vcl::RaiseListIndexError(Index);
    return Items[Index].get();
}

int TElementList::IndexOfName(std::string_view Name) const {
    for (int i = 0; i < GetCount(); ++i) {
        // The comparison is case-sensitive, and of several items with one name the first is
        // returned.
        if (Items[i]->Name == Name) return i;
    }
    return -1;
}

int TElementList::IndexOf(const TCustomElement* Element) const {
    for (int i = 0; i < GetCount(); ++i) {
        // Compares addresses, so an equal copy of an item is not found.
        if (Items[i].get() == Element) return i;
    }
    return -1;
}

void TElementList::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) vcl::RaiseListIndexError(Index);
    // Destroys the element, so pointers to it must not be used afterwards.
    Items.erase(Items.begin() + Index);
}

// ---- TElementNode ----

std::unique_ptr<TCustomElement> TElementNode::CreateEmpty() const {
    return std::make_unique<TElementNode>(Parent);
}

std::unique_ptr<TCustomElement> TElementNode::Clone() const {
    std::unique_ptr<TCustomElement> clone = TCustomElement::Clone();
    // Holds as long as a class derived from TElementNode returns a TElementNode or a descendant of
    // it from CreateEmpty.
    auto* node = static_cast<TElementNode*>(clone.get());
    // Each child clones its own subtree, and Add makes the new node its parent.
    for (const auto& child : Children.Items) node->Add(child->Clone());
    return clone;
}

bool TElementNode::IsEqual(const TCustomElement& Other) const {
    if (!TCustomElement::IsEqual(Other)) return false;
    const auto* other = dynamic_cast<const TElementNode*>(&Other);
    // Equal counts are needed before the loop, which uses one index for both lists.
    if (other == nullptr || other->GetCount() != GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i) {
        const TCustomElement& mine = *Children.Items[i];
        const TCustomElement& theirs = *other->Children.Items[i];
        // The exact types are compared first, so a child of a base class never equals one of a
        // derived class, whichever side is asked.
        if (typeid(mine) != typeid(theirs) || !mine.IsEqual(theirs)) return false;
    }
    return true;
}

void TElementNode::Assign(const TCustomElement& Source) {
    TCustomElement::Assign(Source);
    // The old children go before the source is read, so Source must not be this node or lie below
    // it. A source that is not a node leaves this one without children.
    Clear();
    const auto* source = dynamic_cast<const TElementNode*>(&Source);
    if (source == nullptr) return;
    for (const auto& child : source->Children.Items) {
        // CreateEmpty picks the child's type and Assign then fills it, going down recursively for
        // nodes.
        Add(child->CreateEmpty())->Assign(*child);
    }
}

TCustomElement* TElementNode::Add(std::unique_ptr<TCustomElement> Element) {
    TCustomElement* added = Children.Add(std::move(Element));
    added->SetParent(this);
    return added;
}

TCustomElement* TElementNode::Insert(int Index, std::unique_ptr<TCustomElement> Element) {
    // A bad index raises here, before any parent is set.
    TCustomElement* inserted = Children.Insert(Index, std::move(Element));
    inserted->SetParent(this);
    return inserted;
}

int TElementNode::CountName(std::string_view Name) const {
    int count = 0;
    for (const auto& child : Children.Items) count += child->Name == Name ? 1 : 0;
    return count;
}

TCustomElement* TElementNode::FindNode(std::string_view Name) const {
    for (const auto& child : Children.Items) {
        // Depth first: a child, then everything below it, then the next child. With the children a
        // (holding x) and x, a search for x returns the one inside a.
        if (child->Name == Name) return child.get();
        if (child->HasChildren()) {
            if (TCustomElement* found = static_cast<const TElementNode&>(*child).FindNode(Name)) {
                return found;
            }
        }
    }
    return nullptr;
}

int TElementNode::IndexInParent() const {
    // Gives -1 for a root, and also for an element whose Parent does not list it, such as a fresh
    // one from CreateEmpty.
    return Parent == nullptr ? -1 : Parent->IndexOf(this);
}

TCustomElement* TElementNode::NextSibling() const {
    const int index = IndexInParent();
    // Covers both the missing index and the last child: with 3 siblings, index 2 gives null.
    if (index < 0 || index + 1 >= Parent->GetCount()) return nullptr;
    return Parent->GetNode(index + 1);
}

bool TElementNode::HasTextElement(std::string_view Text, bool IgnoreCase) const {
    for (const auto& child : Children.Items) {
        // Each text element is searched on its own, so "bc" is not found when "ab" and "cd" stand
        // in neighbouring elements.
        if (const auto* text = dynamic_cast<const TTextElement*>(child.get())) {
            if (text->Contains(Text, IgnoreCase)) return true;
        } else if (const auto* node = dynamic_cast<const TElementNode*>(child.get())) {
            if (node->HasTextElement(Text, IgnoreCase)) return true;
        }
    }
    return false;
}

// ---- TTextElement ----

std::unique_ptr<TCustomElement> TTextElement::CreateEmpty() const {
    return std::make_unique<TTextElement>(Parent);
}

bool TTextElement::IsEqual(const TCustomElement& Other) const {
    if (!TCustomElement::IsEqual(Other)) return false;
    const auto* other = dynamic_cast<const TTextElement*>(&Other);
    return other != nullptr && other->GetText() == GetText();
}

void TTextElement::Assign(const TCustomElement& Source) {
    TCustomElement::Assign(Source);
    // A source that is not a text element leaves the present text unchanged.
    if (const auto* source = dynamic_cast<const TTextElement*>(&Source)) SetText(source->GetText());
}

bool TTextElement::Contains(std::string_view Value, bool IgnoreCase) const {
    const std::string text = GetText();
    if (!IgnoreCase) return ContainsAtCharacter(text, Value);
    // Both sides are converted to upper case, so "Ab" and "aB" meet as "AB".
    return ContainsAtCharacter(vcl::UpperCase(text), vcl::UpperCase(Value));
}
