// View controllers of the pickers: each binds the items of one list control to one level
// of a code tree. The control is reached through TListControlItems, so the pickers' logic
// runs on list boxes and combo boxes of a dialog and on plain lists in tests alike.
#pragma once

#include <string>

#include "desktop/codemasters/coded_nodes.h"

// The items and the selection of one list control (not owned by the controllers).
class TListControlItems {
public:
    virtual ~TListControlItems() = default;
    virtual void Clear() = 0;
    // Appends a CP932 item text.
    virtual void Add(const std::string& Text) = 0;
    virtual int Count() const = 0;
    virtual std::string Get(int Index) const = 0;
    // -1 when nothing is selected.
    virtual int ItemIndex() const = 0;
    // Selects the item; -1 or an index outside the items selects nothing. Never counts
    // as a user's choice: the picker's click and change handlers do not run.
    virtual void SetItemIndex(int Index) = 0;
    // The width of a text in pixels in the control's font.
    virtual int TextWidth(const std::string& Text) const = 0;
    // The horizontal scroll range in pixels (list boxes; a combo box ignores it).
    virtual void SetScrollWidth(int Pixels) = 0;
};

class TCustomCodedNodeCollectionViewController {
public:
    explicit TCustomCodedNodeCollectionViewController(TListControlItems& Items) : Items(Items) {}
    TCustomCodedNodeCollectionViewController(const TCustomCodedNodeCollectionViewController&) =
        delete;
    TCustomCodedNodeCollectionViewController& operator=(
        const TCustomCodedNodeCollectionViewController&) = delete;
    virtual ~TCustomCodedNodeCollectionViewController() = default;

    virtual int GetCount() = 0;
    virtual void GetItem(int Index, ICodedNode*& Node) = 0;
    virtual int IndexOfCode(const std::string& Code) = 0;
    virtual int IndexOfName(const std::string& Name) = 0;

    // Empties the items.
    void Clear() { Items.Clear(); }
    // Appends every entry of the source in order: its name, or with WithCodes its code, a
    // colon and its name ("01:土木"). The items are not emptied first.
    void Fill(bool WithCodes);
    // The widest item text in pixels in the control's font; 0 without items.
    int GetMaxTextWidth() const;
    // Fill, then the scroll width the dialogs give a list: the widest text plus 4.
    void FillAndSize(bool WithCodes);

    // The entry of the selected item, null when none is selected.
    ICodedNode* Selected();

    TListControlItems& Items;
};

// The top level of a tree: first match by code, last by name.
class TFacadeViewController : public TCustomCodedNodeCollectionViewController {
public:
    TFacadeViewController(TListControlItems& Items, ICodedNodeCollectionFacade& Source)
        : TCustomCodedNodeCollectionViewController(Items), Source(Source) {}

    int GetCount() override { return Source.GetCount(); }
    void GetItem(int Index, ICodedNode*& Node) override { Source.GetItem(Index, Node); }
    int IndexOfCode(const std::string& Code) override { return Source.IndexOfCode(Code); }
    int IndexOfName(const std::string& Name) override { return Source.IndexOfName(Name); }

    ICodedNodeCollectionFacade& Source;
};

// Loads the facade for a picker and gives it back; a facade whose loading fails is left
// empty.
ICodedNodeCollectionFacade& LoadForPicker(ICodedNodeCollectionFacade& Facade);
// The facade's first top node; null when it has none.
ICodedNode* FirstNodeOf(ICodedNodeCollectionFacade& Facade);
// The node's name; empty for none.
std::string NameOf(ICodedNode* Node);

// The children of one node, built on first use; without a source there are none.
class TCodedNodeViewController : public TCustomCodedNodeCollectionViewController {
public:
    using TCustomCodedNodeCollectionViewController::TCustomCodedNodeCollectionViewController;

    int GetCount() override { return Source ? Source->GetCount() : 0; }
    void GetItem(int Index, ICodedNode*& Node) override;
    int IndexOfCode(const std::string& Code) override {
        return Source ? Source->IndexOfCode(Code) : -1;
    }
    int IndexOfName(const std::string& Name) override {
        return Source ? Source->IndexOfName(Name) : -1;
    }

    ICodedNode* GetSource() const { return Source; }
    void SetSource(ICodedNode* Value) { Source = Value; }

private:
    ICodedNode* Source = nullptr;
};
