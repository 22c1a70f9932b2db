/*
 * Answers the code checks by building a short-lived verifier over the shared persistent facade,
 * which looks the text up in the master loaded for the selected version. The five trees are built
 * once over that same facade and kept as members, while reading and setting the version passes
 * straight through to it. A version has to be set before a check can reach a master.
 */
#include "desktop/codemasters/corins_data_facade.h"

TCORINSDataFacade::TCORINSDataFacade(TCorinsPersistentFacade& Persistent)
    : Persistent(Persistent),
      AutonomyFacade(std::make_unique<TAutonomyFacade>(Persistent)),
      ConstructionFieldFacade(std::make_unique<TConstructionFieldFacade>(Persistent)),
      ConstructionTypeFacade(std::make_unique<TConstructionTypeFacade>(Persistent)),
      WorkItemFacade(std::make_unique<TWorkItemFacade>(Persistent)),
      OrderedOrganFacade(std::make_unique<TOrderedOrganFacade>(Persistent)) {}

// Left to themselves the members would go in reverse order of declaration; the explicit resets are
// what makes the autonomy tree go first.
TCORINSDataFacade::~TCORINSDataFacade() {
    AutonomyFacade.reset();
    ConstructionFieldFacade.reset();
    ConstructionTypeFacade.reset();
    WorkItemFacade.reset();
    OrderedOrganFacade.reset();
}

std::int32_t TCORINSDataFacade::GetCorinsVersion() const {
    return TCorinsVersionGetter().Get(Persistent);
}

void TCORINSDataFacade::SetCorinsVersion(std::int32_t Version) {
    TCorinsVersionSetter().Set(Persistent, Version);
}

bool TCORINSDataFacade::VerifyAutonomyCode(const std::string& Text) {
    return TAutonomyCodeVerifier(Persistent).Verify(Text);
}

bool TCORINSDataFacade::VerifyConstructionField(const std::string& Text) {
    return TConstructionFieldVerifier(Persistent).Verify(Text);
}

bool TCORINSDataFacade::VerifyConstructionType(const std::string& Text) {
    return TConstructionTypeVerifier(Persistent).Verify(Text);
}

bool TCORINSDataFacade::VerifyWorkItem(const std::string& Text) {
    return TWorkItemVerifier(Persistent).Verify(Text);
}

bool TCORINSDataFacade::VerifyWorkMethod(const std::string& Text) {
    return TWorkMethodVerifier(Persistent).Verify(Text);
}

bool TCORINSDataFacade::VerifyOrderedOrganCode(const std::string& Text) {
    return TOrderedOrganCodeVerifier(Persistent).Verify(Text);
}

namespace {

// Made in this order and destroyed in the reverse one: the facade before the readers
// before the storage.
struct TLibraryObjects {
    // Building the storage reads no file; the masters are loaded when a version is set.
    TCorinsCsvDataStorage Storage{DefaultCorinsMasterFolder(), UserCorinsMasterFolder()};
    TCorinsPersistentFacade Persistent{Storage};
    TCORINSDataFacade Facade{Persistent};
};

}  // namespace

TCORINSDataFacade& GetCORINSDataFacade() {
    static TLibraryObjects objects;
    return objects.Facade;
}

// ---- Verifiers ----

bool TAutonomyCodeVerifier::Verify(const std::string& Text) {
    if (Text.size() != 5) return false;
    // Passes without a row in the master, and so even while no version is selected.
    if (Text == "99999") return true;
    // "13101" looks for a row whose first two columns are "13" and "101".
    return Persistent.GetAutonomyDAO().Exists(Text.substr(0, 2), Text.substr(2, 3));
}

bool TConstructionFieldVerifier::Verify(const std::string& Text) {
    return Persistent.GetConstructionFieldDAO().Exists(Text);
}

bool TConstructionTypeVerifier::Verify(const std::string& Text) {
    return Persistent.GetConstructionTypeDAO().Exists(Text);
}

bool TWorkItemVerifier::Verify(const std::string& Text) {
    return Persistent.GetWorkItemDAO().Exists(Text);
}

bool TWorkMethodVerifier::Verify(const std::string& Text) {
    return Persistent.GetWorkMethodDAO().Exists(Text);
}

bool TOrderedOrganCodeVerifier::Verify(const std::string& Text) {
    // The length test also keeps the substr calls below inside the text, as a start position past
    // the end throws std::out_of_range.
    if (Text.size() != 8) return false;
    // "10201001" is looked up as "1", "02", "01" and "001".
    return Persistent.GetSubOrderedOrganDAO().Exists(Text.substr(0, 1), Text.substr(1, 2),
                                                     Text.substr(3, 2), Text.substr(5, 3));
}
