/*
 * Builds the trees of coded nodes from the record readers of the persistent facade. A facade's
 * Load runs the creator of the top level, which walks a reader and adds one node per record. Nodes
 * that can have children name the creator of the next level in GetCreatorClass and bind it to
 * themselves in SetupCreator; that creator then asks its reader only for the rows under the node's
 * codes. The readers are reached through one shared object, so a reader's position is shared
 * state, and a walk must be finished before another starts on the same reader.
 */
#include "desktop/codemasters/code_trees.h"

namespace {

// The node is given the persistent facade because it later hands it to the creator of its own
// children.
template <class TNode>
std::unique_ptr<TNode> NewNode(TCorinsPersistentFacade& Persistent, const std::string& Code,
                               const std::string& Name) {
    auto node = std::make_unique<TNode>(Persistent);
    node->SetCode(Code);
    node->SetName(Name);
    return node;
}

// A leaf has no level below it, so it needs no access to the readers.
std::unique_ptr<TCodedLeaf> NewLeaf(const std::string& Code, const std::string& Name) {
    auto leaf = std::make_unique<TCodedLeaf>();
    leaf->SetCode(Code);
    leaf->SetName(Name);
    return leaf;
}

// While the enumeration gives a row: one node of the record, added at once; then Next.
template <class TReader, class TMake, class TTarget>
void AddEach(bool Found, TReader& Reader, TTarget& Target, TMake Make) {
    // Found is the result of the First or FirstOf call in the caller's argument list, so the
    // reader already stands on a row here. An empty group adds nothing.
    while (Found) {
        // The node is made from the current record and added before Next moves the reader on.
        Target.Add(Make(Reader.GetDTO()));
        Found = Reader.Next();
    }
}

// Returns a factory and reads nothing yet; each call of it makes a fresh creator. The lambda holds
// the persistent facade by reference, so that object must outlive the factory.
template <class TCreator>
TCodedNodeCreatorClass CreatorClass(TCorinsPersistentFacade& Persistent) {
    return [&Persistent]() -> std::unique_ptr<TCustomCodedNodeCreator> {
        return std::make_unique<TCreator>(Persistent);
    };
}

}  // namespace

// ---- Nodes ----

void TCorinsCodedNodeCollection::SetupCreator(TCustomCodedNodeCreator& Creator) {
    // The creator adds the children to this target; those for cities and work methods also take
    // the code for their row lookup from it.
    Creator.SetTarget(this);
}

TCodedNodeCreatorClass TPrefecturalAutonomy::GetCreatorClass() const {
    return CreatorClass<TCityAutonomyCreator>(Persistent);
}

TCodedNodeCreatorClass TWorkItem::GetCreatorClass() const {
    return CreatorClass<TWorkMethodCreator>(Persistent);
}

TCodedNodeCreatorClass TLargeOrderedOrgan::GetCreatorClass() const {
    return CreatorClass<TMiddleOrderedOrganCreator>(Persistent);
}

void TLargeOrderedOrgan::SetupCreator(TCustomCodedNodeCreator& Creator) {
    // The base call sets the target, and SetCodes below supplies the codes for the lookup. Execute
    // needs both and does not check for missing codes, so this setup has to come first.
    TCorinsCodedNodeCollection::SetupCreator(Creator);
    // A creator of another type fails the cast and gets the target only.
    if (auto* creator = dynamic_cast<TMiddleOrderedOrganCreator*>(&Creator))
        creator->SetCodes(this);
}

TCodedNodeCreatorClass TMiddleOrderedOrgan::GetCreatorClass() const {
    return CreatorClass<TSmallOrderedOrganCreator>(Persistent);
}

void TMiddleOrderedOrgan::SetupCreator(TCustomCodedNodeCreator& Creator) {
    TCorinsCodedNodeCollection::SetupCreator(Creator);
    // The small organs are looked up by large and middle code together, and this node supplies
    // both.
    if (auto* creator = dynamic_cast<TSmallOrderedOrganCreator*>(&Creator)) creator->SetCodes(this);
}

TCodedNodeCreatorClass TSmallOrderedOrgan::GetCreatorClass() const {
    return CreatorClass<TSubOrderedOrganCreator>(Persistent);
}

void TSmallOrderedOrgan::SetupCreator(TCustomCodedNodeCreator& Creator) {
    TCorinsCodedNodeCollection::SetupCreator(Creator);
    // Here the lookup takes three codes, large, middle and small, all read from this node.
    if (auto* creator = dynamic_cast<TSubOrderedOrganCreator*>(&Creator)) creator->SetCodes(this);
}

// ---- Top-level creators ----

void TPrefecturalAutonomyCreator::Execute() {
    TAutonomyCSVDAO& reader = Persistent.GetAutonomyDAO();
    // Prefectures and cities come from the same reader through separately named calls, so the loop
    // is written out instead of using AddEach.
    bool found = reader.FirstPrefecture();
    while (found) {
        const TAutonomyCSVDTO& record = reader.GetDTO();
        GetFacade()->Add(NewNode<TPrefecturalAutonomy>(Persistent, record.GetPrefectureCode(),
                                                       record.GetName()));
        found = reader.NextPrefecture();
    }
    // Ends the prefecture walk only; the city walk has its own ResetCities.
    reader.ResetPrefectures();
}

void TConstructionFieldCreator::Execute() {
    TConstructionFieldCSVDAO& reader = Persistent.GetConstructionFieldDAO();
    // Fields have no level below them, so the records become leaves directly under the facade.
    AddEach(reader.First(), reader, *GetFacade(), [](const TConstructionFieldCSVDTO& record) {
        return NewLeaf(record.GetCode(), record.GetName());
    });
    reader.Reset();
}

void TConstructionTypeCreator::Execute() {
    TConstructionTypeCSVDAO& reader = Persistent.GetConstructionTypeDAO();
    AddEach(reader.First(), reader, *GetFacade(), [](const TConstructionTypeCSVDTO& record) {
        return NewLeaf(record.GetCode(), record.GetName());
    });
    reader.Reset();
}

void TWorkItemCreator::Execute() {
    TWorkItemCSVDAO& reader = Persistent.GetWorkItemDAO();
    // Work items become nodes rather than leaves, as each can list its methods through
    // TWorkMethodCreator. The lambda captures this to reach Persistent.
    AddEach(reader.First(), reader, *GetFacade(), [this](const TWorkItemCSVDTO& record) {
        return NewNode<TWorkItem>(Persistent, record.GetCode(), record.GetName());
    });
    reader.Reset();
}

void TLargeOrderedOrganCreator::Execute() {
    TLargeOrderedOrganCSVDAO& reader = Persistent.GetLargeOrderedOrganDAO();
    AddEach(reader.First(), reader, *GetFacade(), [this](const TLargeOrderedOrganCSVDTO& record) {
        return NewNode<TLargeOrderedOrgan>(Persistent, record.GetCode(), record.GetName());
    });
    reader.Reset();
}

// ---- Lower-level creators ----

void TCityAutonomyCreator::Execute() {
    TAutonomyCSVDAO& reader = Persistent.GetAutonomyDAO();
    // The target is the prefecture node, and its code picks the rows: "13" gives the cities of 13
    // only.
    bool found = reader.FirstCity(GetTarget()->GetCode());
    while (found) {
        const TAutonomyCSVDTO& record = reader.GetDTO();
        // The leaf keeps just the city part, such as "101"; the full "13101" arises only when a
        // caller puts the prefecture's code before it.
        GetTarget()->Add(NewLeaf(record.GetCityCode(), record.GetName()));
        found = reader.NextCity();
    }
    reader.ResetCities();
}

void TWorkMethodCreator::Execute() {
    TWorkMethodCSVDAO& reader = Persistent.GetWorkMethodDAO();
    // Limits the walk to one work item: for "0102" the test masters give the single method "01",
    // 取壊し工. Method codes have meaning only together with their item.
    AddEach(reader.FirstOf(GetTarget()->GetCode()), reader, *GetTarget(),
            [](const TWorkMethodCSVDTO& record) {
                return NewLeaf(record.GetCode(), record.GetName());
            });
    reader.Reset();
}

void TMiddleOrderedOrganCreator::Execute() {
    TMiddleOrderedOrganCSVDAO& reader = Persistent.GetMiddleOrderedOrganDAO();
    // Next leaves no current row when the group ends.
    AddEach(reader.FirstOf(Codes->GetLargeCode()), reader, *GetTarget(),
            [this](const TMiddleOrderedOrganCSVDTO& record) {
                auto node =
                    NewNode<TMiddleOrderedOrgan>(Persistent, record.GetCode(), record.GetName());
                // The node has to carry the large code itself, because the creator of its small
                // organs reads it from there and not from the parent.
                node->SetLargeCode(record.GetLargeCode());
                return node;
            });
}

void TSmallOrderedOrganCreator::Execute() {
    TSmallOrderedOrganCSVDAO& reader = Persistent.GetSmallOrderedOrganDAO();
    AddEach(reader.FirstOf(Codes->GetLargeCode(), Codes->GetMiddleCode()), reader, *GetTarget(),
            [this](const TSmallOrderedOrganCSVDTO& record) {
                auto node =
                    NewNode<TSmallOrderedOrgan>(Persistent, record.GetCode(), record.GetName());
                // Both upper codes are stored beside the node's own, since the lookup of the sub
                // organs needs all three.
                node->SetLargeCode(record.GetLargeCode());
                node->SetMiddleCode(record.GetMiddleCode());
                return node;
            });
    reader.Reset();
}

void TSubOrderedOrganCreator::Execute() {
    TSubOrderedOrganCSVDAO& reader = Persistent.GetSubOrderedOrganDAO();
    // The last level: the records become leaves, so no codes have to be passed further down.
    AddEach(reader.FirstOf(Codes->GetLargeCode(), Codes->GetMiddleCode(), Codes->GetSmallCode()),
            reader, *GetTarget(), [](const TSubOrderedOrganCSVDTO& record) {
                return NewLeaf(record.GetCode(), record.GetName());
            });
    reader.Reset();
}

// ---- Facades ----

void TAutonomyFacade::Load() {
    // Only the creator of the prefectures is handed over here; the cities have their own creator,
    // named by each prefecture node.
    RunFacadeCreator(*this, std::make_unique<TPrefecturalAutonomyCreator>(Persistent));
}

void TConstructionFieldFacade::Load() {
    RunFacadeCreator(*this, std::make_unique<TConstructionFieldCreator>(Persistent));
}

void TConstructionTypeFacade::Load() {
    RunFacadeCreator(*this, std::make_unique<TConstructionTypeCreator>(Persistent));
}

void TWorkItemFacade::Load() {
    RunFacadeCreator(*this, std::make_unique<TWorkItemCreator>(Persistent));
}

void TOrderedOrganFacade::Load() {
    // Starts the deepest tree, with four levels: large, middle, small and sub organs. Only the
    // creator of the large ones is passed here.
    RunFacadeCreator(*this, std::make_unique<TLargeOrderedOrganCreator>(Persistent));
}
