// The single object behind the library's exported functions: it owns the five code
// trees, reads and sets the master version, and runs one verifier per code kind.
//
// Lengths are bytes of the CP932 text and comparisons exact. Without a selected version
// a verifier that reaches a master raises ECorinsDataStorageException; a text of the
// wrong length is false before any master is touched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/codemasters/code_trees.h"

class TCORINSDataFacade {
public:
    explicit TCORINSDataFacade(TCorinsPersistentFacade& Persistent);
    TCORINSDataFacade(const TCORINSDataFacade&) = delete;
    TCORINSDataFacade& operator=(const TCORINSDataFacade&) = delete;
    // Frees the five trees in the order they were made.
    ~TCORINSDataFacade();

    std::int32_t GetCorinsVersion() const;
    void SetCorinsVersion(std::int32_t Version);

    ICodedNodeCollectionFacade& GetAutonomyFacade() { return *AutonomyFacade; }
    ICodedNodeCollectionFacade& GetConstructionFieldFacade() { return *ConstructionFieldFacade; }
    ICodedNodeCollectionFacade& GetConstructionTypeFacade() { return *ConstructionTypeFacade; }
    ICodedNodeCollectionFacade& GetWorkItemFacade() { return *WorkItemFacade; }
    ICodedNodeCollectionFacade& GetOrderedOrganFacade() { return *OrderedOrganFacade; }

    bool VerifyAutonomyCode(const std::string& Text);
    bool VerifyConstructionField(const std::string& Text);
    bool VerifyConstructionType(const std::string& Text);
    bool VerifyWorkItem(const std::string& Text);
    bool VerifyWorkMethod(const std::string& Text);
    bool VerifyOrderedOrganCode(const std::string& Text);

private:
    TCorinsPersistentFacade& Persistent;
    std::unique_ptr<TAutonomyFacade> AutonomyFacade;
    std::unique_ptr<TConstructionFieldFacade> ConstructionFieldFacade;
    std::unique_ptr<TConstructionTypeFacade> ConstructionTypeFacade;
    std::unique_ptr<TWorkItemFacade> WorkItemFacade;
    std::unique_ptr<TOrderedOrganFacade> OrderedOrganFacade;
};

// The library's own objects (the master storage on "Common Files/CRNS/" beside the host
// program, the persistent facade and this facade), made on first use and kept until the
// library's static objects are destroyed.
TCORINSDataFacade& GetCORINSDataFacade();

// ---- One-call classes ----

class TCorinsVersionGetter {
public:
    std::int32_t Get(const TCorinsPersistentFacade& Persistent) const {
        return Persistent.GetCorinsVersion();
    }
};

class TCorinsVersionSetter {
public:
    void Set(TCorinsPersistentFacade& Persistent, std::int32_t Version) const {
        Persistent.SetCorinsVersion(Version);
    }
};

class TCorinsVerifier {
public:
    explicit TCorinsVerifier(TCorinsPersistentFacade& Persistent) : Persistent(Persistent) {}
    virtual ~TCorinsVerifier() = default;
    virtual bool Verify(const std::string& Text) = 0;

protected:
    TCorinsPersistentFacade& Persistent;
};

// Exactly 5 bytes; "99999" always; else the address row of prefecture bytes 1-2 and city
// bytes 3-5.
class TAutonomyCodeVerifier : public TCorinsVerifier {
public:
    using TCorinsVerifier::TCorinsVerifier;
    bool Verify(const std::string& Text) override;
};
// Some row's name column equals the text.
class TConstructionFieldVerifier : public TCorinsVerifier {
public:
    using TCorinsVerifier::TCorinsVerifier;
    bool Verify(const std::string& Text) override;
};
class TConstructionTypeVerifier : public TCorinsVerifier {
public:
    using TCorinsVerifier::TCorinsVerifier;
    bool Verify(const std::string& Text) override;
};
class TWorkItemVerifier : public TCorinsVerifier {
public:
    using TCorinsVerifier::TCorinsVerifier;
    bool Verify(const std::string& Text) override;
};
// A method name valid under any work item passes.
class TWorkMethodVerifier : public TCorinsVerifier {
public:
    using TCorinsVerifier::TCorinsVerifier;
    bool Verify(const std::string& Text) override;
};
// Exactly 8 bytes: large byte 1, middle 2-3, small 4-5, sub 6-8, split byte-wise.
class TOrderedOrganCodeVerifier : public TCorinsVerifier {
public:
    using TCorinsVerifier::TCorinsVerifier;
    bool Verify(const std::string& Text) override;
};
