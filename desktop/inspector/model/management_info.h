// The management information of a folder, document or file: groups (TCategory) and
// fields (TPovField) on the element tree, under a root (TPovInfo) that knows the folder
// kind. Naming a field looks up its element attribute under the root's folder kind, so a
// field is always made under a rooted group first and named afterwards.
//
// TInfoStructre reads an information structure file, the template of one document kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/element_tree.h"

class TPovInfo;
class TPovField;
class TDrawKindInfo;
namespace platform::xml {
class Node;
}

class TCategory : public TElementNode {
public:
    TCategory(TElementNode* Parent, TPovInfo* Root) : TElementNode(Parent), Root(Root) {}

    std::unique_ptr<TCustomElement> CreateEmpty() const override;
    std::unique_ptr<TCustomElement> Clone() const override;
    bool IsEqual(const TCustomElement& Other) const override;
    void Assign(const TCustomElement& Source) override;
    // The element, and every group and field below it, joins this group's tree.
    TCustomElement* Add(std::unique_ptr<TCustomElement> Element) override;
    TCustomElement* Insert(int Index, std::unique_ptr<TCustomElement> Element) override;

    // A new field / group of this group's tree, not yet added.
    virtual std::unique_ptr<TPovField> NewField();
    virtual std::unique_ptr<TCategory> NewCategory();
    // NewCategory / NewField, then Add; the new child.
    TCategory* AddCategory();
    TPovField* AddField();

    // The text of the first element of that name below the group (depth first); empty
    // when there is none or it is a group.
    std::string GetFieldValue(std::string_view Name) const;
    // Sets that element's text when it is a text element; nothing otherwise.
    void SetFieldValue(std::string_view Name, const std::string& Value);
    // True when every field below the group, through all sub-groups, is empty.
    bool IsEmpty() const;
    // Of each run of neighbouring children with the same name only the last stays, in
    // every group of the tree.
    void RemoveAdjacentDuplicates();

    TPovInfo* Root;
    bool AllowDuplication = false;
    std::string NodeName;

protected:
    // The root that the children of this group belong to.
    virtual TPovInfo* ChildRoot() const { return Root; }
};

class TPovInfo : public TCategory {
public:
    TPovInfo() : TCategory(nullptr, nullptr) {}

    std::unique_ptr<TCustomElement> CreateEmpty() const override;
    std::unique_ptr<TCustomElement> Clone() const override;
    bool IsEqual(const TCustomElement& Other) const override;
    // The folder kind first, so that the copied fields look up their attributes under it.
    void Assign(const TCustomElement& Source) override;

    std::uint8_t FolderKind = 0;
    // Set while the information is the one taken from an index XML.
    bool FromIndex = true;
    // A text the reader keeps for the information, which the checks of fields with
    // check-mode bit 0x100000 measure instead of the field's own value.
    std::string AlternateText;

protected:
    TPovInfo* ChildRoot() const override { return const_cast<TPovInfo*>(this); }
};

class TPovField : public TTextElement {
public:
    TPovField(TElementNode* Parent, TPovInfo* Root) : TTextElement(Parent), Root(Root) {}

    // Stores the name and looks up the field's attribute under the root's folder kind.
    void SetName(const std::string& Value) override;
    std::unique_ptr<TCustomElement> CreateEmpty() const override;
    // Equal names and texts, and the same attribute object.
    bool IsEqual(const TCustomElement& Other) const override;
    // The index information first, so that the name finds the attribute through it.
    void Assign(const TCustomElement& Source) override;

    // Set before the name.
    void SetIndexInfo(const TAddIndexInfo& Value) { IndexInfo = Value; }
    TCategory* GetCategory() const;
    bool IsEmpty() const { return GetText().empty(); }

    TAddIndexInfo IndexInfo;
    TElementAttribute* Attribute = nullptr;  // owned by the attribute manager
    TPovInfo* Root;
};

// The field "図面ファイル名" of drawing information, linked to the drawing kind it was
// classified under.
class TDrawFileNameField : public TPovField {
public:
    TDrawFileNameField(TElementNode* Parent, TPovInfo* Root) : TPovField(Parent, Root) {}

    std::unique_ptr<TCustomElement> CreateEmpty() const override;
    // TPovField's test, and both kinds none or both set and equal.
    bool IsEqual(const TCustomElement& Other) const override;
    void Assign(const TCustomElement& Source) override;

    void SetDrawKind(TDrawKindInfo* Value) {
        if (DrawKind != Value) DrawKind = Value;
    }
    void SetLifeCycle(const std::string& Value) {
        if (LifeCycle != Value) LifeCycle = Value;
    }

    TDrawKindInfo* DrawKind = nullptr;  // owned by the target-drawing manager
    std::string LifeCycle;              // one character of the drawing file name
};

class TInfoStructre {
public:
    // Reads the structure file into Info. The caller sets Info's FolderKind first. A file
    // that does not load as XML throws EInfoStructureError and leaves Info as it was; an
    // "AllowDuplication" that is neither a number nor True/False throws EConvertError.
    void LoadFromFile(const std::string& Path);
    // The element becomes the group: its name and attributes, a sub-group for each child
    // with children of its own, a field for every other child.
    void ReadNode(const platform::xml::Node* Element, TCategory* Group);

    std::unique_ptr<TPovInfo> Info = std::make_unique<TPovInfo>();
};

// A structure or edition file that does not load as XML.
class EInfoStructureError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};
