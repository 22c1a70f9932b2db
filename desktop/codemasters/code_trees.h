// The five code trees the pickers show, built from the masters through the persistent
// facade: addresses (prefecture, city), construction fields, construction types, work
// items (then work methods) and ordering organs (large, middle, small, then sub class).
//
// A facade is empty until Load and emptied by Clear. Lower levels are built on first
// access, after their parent's creator has finished, so no two enumerations of one
// master ever interleave. A master failure (no version) propagates out of Load or out of
// the access that started building a level.
#pragma once

#include <string>

#include "desktop/codemasters/coded_nodes.h"
#include "desktop/codemasters/corins_readers.h"

// ---- Code interfaces of the ordering-organ nodes ----

class ILargeOrderedOrganCodes {
public:
    // For a large node this is the node's own code; the middle and small nodes answer from a
    // stored copy.
    virtual std::string GetLargeCode() const = 0;
    virtual void SetLargeCode(const std::string& Value) = 0;

protected:
    // Protected and non-virtual, so a creator that holds this interface cannot delete the node
    // through it. The node belongs to the list it was added to.
    ~ILargeOrderedOrganCodes() = default;
};

// Gives the creator of the small level both codes of the path through one pointer. It does not
// derive from ILargeOrderedOrganCodes, so a middle node cannot be passed where a large one is
// expected.
class IMiddleOrderedOrganCodes {
public:
    virtual std::string GetLargeCode() const = 0;
    virtual void SetLargeCode(const std::string& Value) = 0;
    virtual std::string GetMiddleCode() const = 0;
    virtual void SetMiddleCode(const std::string& Value) = 0;

protected:
    ~IMiddleOrderedOrganCodes() = default;
};

// The full three-part path of a small node, for example large 1, middle 02 and small 02.
class ISmallOrderedOrganCodes {
public:
    virtual std::string GetLargeCode() const = 0;
    virtual void SetLargeCode(const std::string& Value) = 0;
    virtual std::string GetMiddleCode() const = 0;
    virtual void SetMiddleCode(const std::string& Value) = 0;
    virtual std::string GetSmallCode() const = 0;
    virtual void SetSmallCode(const std::string& Value) = 0;

protected:
    ~ISmallOrderedOrganCodes() = default;
};

// ---- Nodes ----

// A collection node whose children come from the masters.
class TCorinsCodedNodeCollection : public TCodedNodeCollection {
public:
    explicit TCorinsCodedNodeCollection(TCorinsPersistentFacade& Persistent)
        : Persistent(Persistent) {}
    // Hands the creator this node as its target.
    void SetupCreator(TCustomCodedNodeCreator& Creator) override;

protected:
    // Held by reference for the node's whole life, because children may be built long after the
    // facade was loaded. The persistent facade must therefore outlive the tree, and its state at
    // the first access is what counts, not its state at Load.
    TCorinsPersistentFacade& Persistent;
};

class TPrefecturalAutonomy : public TCorinsCodedNodeCollection {
public:
    using TCorinsCodedNodeCollection::TCorinsCodedNodeCollection;
    // Returns a factory rather than a creator: EnsureLoaded calls it to make one creator, prepares
    // that with SetupCreator and runs it.
    TCodedNodeCreatorClass GetCreatorClass() const override;
};

// Work items can share a name, so the code is what tells their work methods apart.
class TWorkItem : public TCorinsCodedNodeCollection {
public:
    using TCorinsCodedNodeCollection::TCorinsCodedNodeCollection;
    TCodedNodeCreatorClass GetCreatorClass() const override;
};

// Top node of the organ tree. It is both a tree node and a codes interface, so the node itself can
// serve as the creator's source of codes.
class TLargeOrderedOrgan : public TCorinsCodedNodeCollection, public ILargeOrderedOrganCodes {
public:
    using TCorinsCodedNodeCollection::TCorinsCodedNodeCollection;
    TCodedNodeCreatorClass GetCreatorClass() const override;
    // Overridden because the creator of the middle level takes its parent's codes through SetCodes
    // as well as a target. Both have to be in place before Execute runs.
    void SetupCreator(TCustomCodedNodeCreator& Creator) override;

    // The large code is not stored twice: it is the node's own code, so SetCode and SetLargeCode
    // change the same value.
    std::string GetLargeCode() const override { return GetCode(); }
    void SetLargeCode(const std::string& Value) override { SetCode(Value); }
};

// Knows its own code and that of the large class above it, since nodes keep no pointer to their
// parent.
class TMiddleOrderedOrgan : public TCorinsCodedNodeCollection, public IMiddleOrderedOrganCodes {
public:
    using TCorinsCodedNodeCollection::TCorinsCodedNodeCollection;
    TCodedNodeCreatorClass GetCreatorClass() const override;
    void SetupCreator(TCustomCodedNodeCreator& Creator) override;

    std::string GetLargeCode() const override { return LargeCode; }
    // Changes the stored copy only; the parent node and this node's own code stay as they are.
    void SetLargeCode(const std::string& Value) override { LargeCode = Value; }
    // The last part of the path is the node's own code, so a search by code in the parent's
    // children compares the middle code alone, such as 02, and not 102.
    std::string GetMiddleCode() const override { return GetCode(); }
    void SetMiddleCode(const std::string& Value) override { SetCode(Value); }

private:
    // Empty until SetLargeCode is called. It has to be set before the children are first asked
    // for, because the creator gets its codes from this node.
    std::string LargeCode;
};

// Carries copies of two ancestor codes beside its own. With LargeCode 1, MiddleCode 02 and own
// code 02, the three getters joined give 10202.
class TSmallOrderedOrgan : public TCorinsCodedNodeCollection, public ISmallOrderedOrganCodes {
public:
    using TCorinsCodedNodeCollection::TCorinsCodedNodeCollection;
    TCodedNodeCreatorClass GetCreatorClass() const override;
    void SetupCreator(TCustomCodedNodeCreator& Creator) override;

    std::string GetLargeCode() const override { return LargeCode; }
    void SetLargeCode(const std::string& Value) override { LargeCode = Value; }
    std::string GetMiddleCode() const override { return MiddleCode; }
    void SetMiddleCode(const std::string& Value) override { MiddleCode = Value; }
    std::string GetSmallCode() const override { return GetCode(); }
    void SetSmallCode(const std::string& Value) override { SetCode(Value); }

private:
    // Copies, not links: a later change to an ancestor's code does not reach them.
    std::string LargeCode;
    std::string MiddleCode;
};

// ---- Creators ----

// A facade's top level from the masters.
class TCorinsFacadeCreator : public TCodedNodeCollectionFacadeCreator {
public:
    explicit TCorinsFacadeCreator(TCorinsPersistentFacade& Persistent) : Persistent(Persistent) {}

protected:
    // Not owned. The creator itself is short-lived: RunFacadeCreator destroys it when Execute
    // returns or throws.
    TCorinsPersistentFacade& Persistent;
};

// A node's children from the masters.
class TCorinsNodeCreator : public TCustomCodedNodeCreator {
public:
    explicit TCorinsNodeCreator(TCorinsPersistentFacade& Persistent) : Persistent(Persistent) {}

protected:
    // The same persistent facade that the node holds, needed because the target interface offers
    // no way to reach the masters.
    TCorinsPersistentFacade& Persistent;
};

// Facade creators write to the facade given by SetFacade; the target of SetTarget is for node
// creators.
class TPrefecturalAutonomyCreator : public TCorinsFacadeCreator {
public:
    using TCorinsFacadeCreator::TCorinsFacadeCreator;
    void Execute() override;
};
class TConstructionFieldCreator : public TCorinsFacadeCreator {
public:
    using TCorinsFacadeCreator::TCorinsFacadeCreator;
    void Execute() override;
};
class TConstructionTypeCreator : public TCorinsFacadeCreator {
public:
    using TCorinsFacadeCreator::TCorinsFacadeCreator;
    void Execute() override;
};
class TWorkItemCreator : public TCorinsFacadeCreator {
public:
    using TCorinsFacadeCreator::TCorinsFacadeCreator;
    void Execute() override;
};
class TLargeOrderedOrganCreator : public TCorinsFacadeCreator {
public:
    using TCorinsFacadeCreator::TCorinsFacadeCreator;
    void Execute() override;
};

// Has no SetCodes, unlike the organ creators: a prefecture is identified by one code, which the
// target node itself carries.
class TCityAutonomyCreator : public TCorinsNodeCreator {
public:
    using TCorinsNodeCreator::TCorinsNodeCreator;
    void Execute() override;
};
class TWorkMethodCreator : public TCorinsNodeCreator {
public:
    using TCorinsNodeCreator::TCorinsNodeCreator;
    void Execute() override;
};
// Needs two things from SetupCreator: the target that receives the new nodes, and the codes
// interface of that parent.
class TMiddleOrderedOrganCreator : public TCorinsNodeCreator {
public:
    using TCorinsNodeCreator::TCorinsNodeCreator;
    void Execute() override;
    // Stores a plain pointer without taking ownership. The parent node outlives the creator, which
    // exists only while EnsureLoaded runs.
    void SetCodes(ILargeOrderedOrganCodes* Value) { Codes = Value; }

private:
    // Null until SetCodes is called, so SetupCreator has to run before Execute.
    ILargeOrderedOrganCodes* Codes = nullptr;
};
// Takes the middle node's interface, which supplies the large and middle codes together.
class TSmallOrderedOrganCreator : public TCorinsNodeCreator {
public:
    using TCorinsNodeCreator::TCorinsNodeCreator;
    void Execute() override;
    void SetCodes(IMiddleOrderedOrganCodes* Value) { Codes = Value; }

private:
    IMiddleOrderedOrganCodes* Codes = nullptr;
};
// Builds the lowest organ level, so it takes the longest path: large, middle and small code.
class TSubOrderedOrganCreator : public TCorinsNodeCreator {
public:
    using TCorinsNodeCreator::TCorinsNodeCreator;
    void Execute() override;
    void SetCodes(ISmallOrderedOrganCodes* Value) { Codes = Value; }

private:
    ISmallOrderedOrganCodes* Codes = nullptr;
};

// ---- Facades ----

class TCorinsCodedNodeFacade : public TCodedNodeCollectionFacade {
public:
    explicit TCorinsCodedNodeFacade(TCorinsPersistentFacade& Persistent) : Persistent(Persistent) {}

protected:
    // Must outlive this facade and the nodes loaded into it, which go on using the masters after
    // Load has returned.
    TCorinsPersistentFacade& Persistent;
};

class TAutonomyFacade : public TCorinsCodedNodeFacade {
public:
    using TCorinsCodedNodeFacade::TCorinsCodedNodeFacade;
    // Appends to what is already held, so a reload needs Clear first or the top nodes appear
    // twice.
    void Load() override;
};
class TConstructionFieldFacade : public TCorinsCodedNodeFacade {
public:
    using TCorinsCodedNodeFacade::TCorinsCodedNodeFacade;
    void Load() override;
};
class TConstructionTypeFacade : public TCorinsCodedNodeFacade {
public:
    using TCorinsCodedNodeFacade::TCorinsCodedNodeFacade;
    void Load() override;
};
class TWorkItemFacade : public TCorinsCodedNodeFacade {
public:
    using TCorinsCodedNodeFacade::TCorinsCodedNodeFacade;
    void Load() override;
};
// Load brings in the large classes; the three levels below follow one node at a time as they are
// opened.
class TOrderedOrganFacade : public TCorinsCodedNodeFacade {
public:
    using TCorinsCodedNodeFacade::TCorinsCodedNodeFacade;
    void Load() override;
};
