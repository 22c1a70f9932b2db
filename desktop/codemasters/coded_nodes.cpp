/*
 * Implements the lists, lazy nodes, leaves and facades that the code trees are made of. A
 * collection node passes every read through EnsureLoaded, which makes a creator, lets the node
 * prepare it and runs it; the creator then puts children back through Add. A facade skips that
 * step and reads its list as it stands.
 */
#include "desktop/codemasters/coded_nodes.h"

ETCodedLeafException::ETCodedLeafException()
    : vcl::Exception("指定されたメソッドを呼び出すことはできません。") {}

// ---- TCodedNodeList ----

int TCodedNodeList::Add(std::unique_ptr<TCustomCodedNode> Node) {
    Nodes.push_back(std::move(Node));
    return Count() - 1;
}

TCustomCodedNode& TCodedNodeList::Items(int Index) const {
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (Index < 0 || Index >= Count()) vcl::RaiseListIndexError(Index);
    return *Nodes[static_cast<size_t>(Index)];
}

int TCodedNodeList::IndexOfName(const std::string& Name) const {
    // Runs backwards so that the last match wins; for an empty list i starts at -1 and the loop is
    // skipped.
    for (int i = Count() - 1; i >= 0; --i)
        if (Nodes[static_cast<size_t>(i)]->GetName() == Name) return i;
    return -1;
}

int TCodedNodeList::IndexOfCode(const std::string& Code) const {
    for (int i = 0; i < Count(); ++i)
        if (Nodes[static_cast<size_t>(i)]->GetCode() == Code) return i;
    return -1;
}

// ---- TCodedNodeCollection ----

void TCodedNodeCollection::EnsureLoaded() {
    if (Loaded) return;
    // The first call fetches the factory, the second makes the creator, which is destroyed when
    // this method ends.
    std::unique_ptr<TCustomCodedNodeCreator> creator = GetCreatorClass()();
    SetupCreator(*creator);
    creator->Execute();
    // Set last, so an exception from any step above leaves the flag false.
    Loaded = true;
}

void TCodedNodeCollection::GetItem(int Index, ICodedNode*& Node) {
    EnsureLoaded();
    // Items throws before the assignment, so a bad index leaves the caller's pointer unchanged.
    Node = &Children.Items(Index);
}

int TCodedNodeCollection::GetCount() {
    EnsureLoaded();
    return Children.Count();
}

int TCodedNodeCollection::Add(std::unique_ptr<TCustomCodedNode> Node) {
    // Must not call EnsureLoaded: Loaded is still false while the creator adds, so it would start
    // the creator again without end.
    return Children.Add(std::move(Node));
}

int TCodedNodeCollection::IndexOfName(const std::string& Name) {
    EnsureLoaded();
    return Children.IndexOfName(Name);
}

int TCodedNodeCollection::IndexOfCode(const std::string& Code) {
    EnsureLoaded();
    return Children.IndexOfCode(Code);
}

// A creator prepared by this version keeps a null target.
void TCodedNodeCollection::SetupCreator(TCustomCodedNodeCreator&) {}

// ---- TCodedLeaf ----

void TCodedLeaf::GetItem(int, ICodedNode*& Node) {
    // Cleared before the throw, so a caller that catches the exception holds no stale node.
    Node = nullptr;
    throw ETCodedLeafException();
}

int TCodedLeaf::GetCount() {
    throw ETCodedLeafException();
}

int TCodedLeaf::Add(std::unique_ptr<TCustomCodedNode>) {
    // The node was passed by value, so the refused node is freed as the exception leaves.
    throw ETCodedLeafException();
}

int TCodedLeaf::IndexOfName(const std::string&) {
    throw ETCodedLeafException();
}

int TCodedLeaf::IndexOfCode(const std::string&) {
    throw ETCodedLeafException();
}

// ---- TCodedNodeCollectionFacade ----

void TCodedNodeCollectionFacade::GetItem(int Index, ICodedNode*& Node) {
    Node = &Nodes.Items(Index);
}

int TCodedNodeCollectionFacade::Add(std::unique_ptr<TCustomCodedNode> Node) {
    return Nodes.Add(std::move(Node));
}

void RunFacadeCreator(ICodedNodeCollectionFacade& Facade,
                      std::unique_ptr<TCodedNodeCollectionFacadeCreator> Creator) {
    // Must come before Execute, as a new creator's facade pointer is null.
    Creator->SetFacade(&Facade);
    Creator->Execute();
}
