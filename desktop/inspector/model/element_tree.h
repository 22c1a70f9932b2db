// The generic tree of named elements that holds the management information of a
// deliverable: a node owns its children in document order, a text element holds one
// text. The management-information classes derive from these.
//
// Names and texts are CP932 and compared exactly (case-sensitive). A node owns its
// children: removing a child frees it, freeing a node frees its subtree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TElementNode;

class TCustomElement {
public:
    explicit TCustomElement(TElementNode* Parent) : Parent(Parent) {}
    virtual ~TCustomElement() = default;
    TCustomElement(const TCustomElement&) = delete;
    TCustomElement& operator=(const TCustomElement&) = delete;

    virtual void SetName(const std::string& Value) { Name = Value; }
    virtual bool HasChildren() const { return false; }
    virtual void SetParent(TElementNode* Value) { Parent = Value; }
    // A new element of the same class with the same parent and an empty name.
    virtual std::unique_ptr<TCustomElement> CreateEmpty() const;
    // The structure: CreateEmpty with the name copied, and for a node a clone of every
    // child. Texts are not copied.
    virtual std::unique_ptr<TCustomElement> Clone() const;
    virtual bool IsEqual(const TCustomElement& Other) const { return Name == Other.Name; }
    // Structure and values: afterwards both are equal by IsEqual.
    virtual void Assign(const TCustomElement& Source) { SetName(Source.Name); }

    const std::string& GetName() const { return Name; }
    TElementNode* GetParent() const { return Parent; }

    std::string Name;
    TElementNode* Parent = nullptr;
};

// An owning list of elements.
class TElementList {
public:
    TCustomElement* Add(std::unique_ptr<TCustomElement> Element);
    TCustomElement* Insert(int Index, std::unique_ptr<TCustomElement> Element);
    TCustomElement* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    // The first element whose name equals the text exactly; -1 when none.
    int IndexOfName(std::string_view Name) const;
    int IndexOf(const TCustomElement* Element) const;
    void Delete(int Index);
    void Clear() { Items.clear(); }

    std::vector<std::unique_ptr<TCustomElement>> Items;
};

class TElementNode : public TCustomElement {
public:
    explicit TElementNode(TElementNode* Parent) : TCustomElement(Parent) {}

    bool HasChildren() const override { return Children.GetCount() > 0; }
    std::unique_ptr<TCustomElement> CreateEmpty() const override;
    std::unique_ptr<TCustomElement> Clone() const override;
    bool IsEqual(const TCustomElement& Other) const override;
    void Assign(const TCustomElement& Source) override;

    // Append / insert the element and make this node its parent; the element.
    virtual TCustomElement* Add(std::unique_ptr<TCustomElement> Element);
    virtual TCustomElement* Insert(int Index, std::unique_ptr<TCustomElement> Element);

    int GetCount() const { return Children.GetCount(); }
    TCustomElement* GetNode(int Index) const { return Children.GetItem(Index); }
    int IndexOf(const TCustomElement* Element) const { return Children.IndexOf(Element); }
    int IndexOfName(std::string_view Name) const { return Children.IndexOfName(Name); }
    int CountName(std::string_view Name) const;
    // Depth first: each child in order, a child's subtree before the next sibling. The
    // node itself is not compared. Null when nothing matches.
    TCustomElement* FindNode(std::string_view Name) const;
    // -1 without a parent.
    int IndexInParent() const;
    // Null for the last child and without a parent.
    TCustomElement* NextSibling() const;
    void Delete(int Index) { Children.Delete(Index); }
    void Clear() { Children.Clear(); }
    // True when the text of a text element anywhere below contains the text.
    bool HasTextElement(std::string_view Text, bool IgnoreCase) const;

    TElementList Children;
};

class TTextElement : public TCustomElement {
public:
    explicit TTextElement(TElementNode* Parent) : TCustomElement(Parent) {}

    std::unique_ptr<TCustomElement> CreateEmpty() const override;
    bool IsEqual(const TCustomElement& Other) const override;
    void Assign(const TCustomElement& Source) override;

    virtual std::string GetText() const { return Text; }
    virtual void SetText(const std::string& Value) { Text = Value; }
    // True when the text occurs in this element's text; with IgnoreCase both are
    // upper-cased first. Matches start on character boundaries only, so a trail byte is
    // never taken for the first byte of the text. An empty text never occurs.
    bool Contains(std::string_view Value, bool IgnoreCase) const;

    std::string Text;
};
