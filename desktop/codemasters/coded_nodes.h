// Coded-node trees: every code master is shown to the rest of the library as a tree of
// nodes with a code and a name. A collection node builds its children from the master
// the first time they are asked for; a leaf has none; the top level of a tree is a
// collection facade that is loaded and cleared explicitly.
//
// Ownership: a facade owns its top nodes, a collection node owns its children, and every
// node is owned by exactly one list. Interfaces are non-owning views: an ICodedNode* that
// GetItem hands out stays valid until its owning list is cleared or destroyed, and
// callers never free nodes. Searches compare bytes exactly; a search by name gives the
// last match and a search by code the first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/rtl/exceptions.h"

// The base of the objects used through interfaces: nothing is counted, the owner frees
// the object, and an interface never keeps it alive.
class TDestructibleInterfacedObject {
public:
    TDestructibleInterfacedObject() = default;
    TDestructibleInterfacedObject(const TDestructibleInterfacedObject&) = delete;
    TDestructibleInterfacedObject& operator=(const TDestructibleInterfacedObject&) = delete;
    virtual ~TDestructibleInterfacedObject() = default;
};

// Collection operations called on a leaf.
class ETCodedLeafException : public vcl::Exception {
public:
    ETCodedLeafException();
};

class TCustomCodedNode;

class INamed {
public:
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& Value) = 0;

protected:
    ~INamed() = default;
};

class ICodedNode : public INamed {
public:
    virtual std::string GetCode() const = 0;
    virtual void SetCode(const std::string& Value) = 0;
    // Child Index; EListError for an index out of range.
    virtual void GetItem(int Index, ICodedNode*& Node) = 0;
    virtual int GetCount() = 0;
    // Appends the node, which the list then owns; its index.
    virtual int Add(std::unique_ptr<TCustomCodedNode> Node) = 0;
    // The last child of that name, -1 when none.
    virtual int IndexOfName(const std::string& Name) = 0;
    // The first child of that code, -1 when none.
    virtual int IndexOfCode(const std::string& Code) = 0;

protected:
    ~ICodedNode() = default;
};

class ICodedNodeCollectionFacade {
public:
    virtual void GetItem(int Index, ICodedNode*& Node) = 0;
    virtual int GetCount() = 0;
    // Appends the top nodes read from the master to what the facade holds.
    virtual void Load() = 0;
    // Frees every top node and its subtree.
    virtual void Clear() = 0;
    virtual int Add(std::unique_ptr<TCustomCodedNode> Node) = 0;
    virtual int IndexOfName(const std::string& Name) = 0;
    virtual int IndexOfCode(const std::string& Code) = 0;

protected:
    ~ICodedNodeCollectionFacade() = default;
};

class TCustomCodedNode : public TDestructibleInterfacedObject, public ICodedNode {
public:
    std::string GetCode() const override { return Code; }
    void SetCode(const std::string& Value) override { Code = Value; }
    std::string GetName() const override { return Name; }
    void SetName(const std::string& Value) override { Name = Value; }

private:
    std::string Code;
    std::string Name;
};

// An object list that owns its nodes.
class TCodedNodeList {
public:
    int Add(std::unique_ptr<TCustomCodedNode> Node);
    void Clear() { Nodes.clear(); }
    int Count() const { return static_cast<int>(Nodes.size()); }
    // EListError for an index out of range.
    TCustomCodedNode& Items(int Index) const;
    int IndexOfName(const std::string& Name) const;
    int IndexOfCode(const std::string& Code) const;

private:
    std::vector<std::unique_ptr<TCustomCodedNode>> Nodes;
};

// Builds nodes and adds them to its target.
class TCustomCodedNodeCreator {
public:
    virtual ~TCustomCodedNodeCreator() = default;
    virtual void Execute() = 0;

    // The node whose children are built; set by the node's SetupCreator.
    void SetTarget(ICodedNode* Value) { Target = Value; }
    ICodedNode* GetTarget() const { return Target; }

private:
    ICodedNode* Target = nullptr;
};

// The class of a creator: makes a new creator that SetupCreator then prepares.
using TCodedNodeCreatorClass = std::function<std::unique_ptr<TCustomCodedNodeCreator>()>;

// A node whose children are built on first access and kept for the rest of its life.
class TCodedNodeCollection : public TCustomCodedNode {
public:
    void GetItem(int Index, ICodedNode*& Node) override;
    int GetCount() override;
    // Appends without loading: creators add through it while they load.
    int Add(std::unique_ptr<TCustomCodedNode> Node) override;
    int IndexOfName(const std::string& Name) override;
    int IndexOfCode(const std::string& Code) override;

    // Hands the creator what it needs of this node: nothing here.
    virtual void SetupCreator(TCustomCodedNodeCreator& Creator);
    virtual TCodedNodeCreatorClass GetCreatorClass() const = 0;

    bool IsLoaded() const { return Loaded; }

private:
    // Runs the creator once; a creator that fails leaves the node unloaded, so the next
    // access tries again.
    void EnsureLoaded();

    TCodedNodeList Children;
    bool Loaded = false;
};

// A node without children: every collection operation raises ETCodedLeafException.
class TCodedLeaf : public TCustomCodedNode {
public:
    void GetItem(int Index, ICodedNode*& Node) override;
    int GetCount() override;
    int Add(std::unique_ptr<TCustomCodedNode> Node) override;
    int IndexOfName(const std::string& Name) override;
    int IndexOfCode(const std::string& Code) override;
};

// The top level of a tree. GetItem, GetCount and the searches never load: Load is
// explicit.
class TCodedNodeCollectionFacade : public TDestructibleInterfacedObject,
                                   public ICodedNodeCollectionFacade {
public:
    void GetItem(int Index, ICodedNode*& Node) override;
    int GetCount() override { return Nodes.Count(); }
    int Add(std::unique_ptr<TCustomCodedNode> Node) override;
    int IndexOfName(const std::string& Name) override { return Nodes.IndexOfName(Name); }
    int IndexOfCode(const std::string& Code) override { return Nodes.IndexOfCode(Code); }
    void Clear() override { Nodes.Clear(); }

private:
    TCodedNodeList Nodes;
};

// The creator of a facade's top level.
class TCodedNodeCollectionFacadeCreator : public TCustomCodedNodeCreator {
public:
    void SetFacade(ICodedNodeCollectionFacade* Value) { Facade = Value; }
    ICodedNodeCollectionFacade* GetFacade() const { return Facade; }

private:
    ICodedNodeCollectionFacade* Facade = nullptr;
};

// Runs a facade's creator once over the facade: what every Load does.
void RunFacadeCreator(ICodedNodeCollectionFacade& Facade,
                      std::unique_ptr<TCodedNodeCollectionFacadeCreator> Creator);
