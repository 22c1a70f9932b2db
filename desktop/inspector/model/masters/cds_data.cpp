/*
 * Fills the standard and layer trees from settings files and gives the searches and copies that
 * work on them. Each reader empties its target, loads the file into a temporary tree and copies
 * the node texts into entities, so nothing refers to that tree after the read. Lists own their
 * entities, and the pointers handed out stay owned by the list. Searches go in file order and
 * compare text exactly, so the first of several equal entries wins.
 */
#include "desktop/inspector/model/masters/cds_data.h"

#include "desktop/common/settings/tree_ini.h"

namespace {

// Only reads: mode 2 never adopts the file, so the tree is never written back.
void LoadTree(TTreeIni& Tree, const std::string& FileName) {
    Tree.LoadFromFile(FileName, 2);
}

// A missing entry gives the empty text, so callers cannot tell it from an entry that is present
// but blank.
std::string Key(TTreeIniItem* Node, const char* Name) {
    return GetStringsValueDef(Node->Lines, Name, "");
}

}  // namespace

// ---- Standard information ----

TCDSDrawingEntity* TCDSKshEntity::AddDrawing() {
    // Add takes ownership and gives the index of the new entity, which GetItem turns into the
    // pointer the caller fills in.
    return Drawings.GetItem(Drawings.Add(std::make_unique<TCDSDrawingEntity>()));
}

TCDSDrawingEntity* TCDSKshEntity::FindDrawing(std::string_view Code) const {
    for (const auto& drawing : Drawings.Items) {
        if (drawing->ID == Code) return drawing.get();
    }
    return nullptr;
}

TCDSDrawingEntity* TCDSKshEntity::FirstDrawing() const {
    // The count is checked first, so a work type without drawings gives null instead of asking the
    // list for item 0.
    return GetCount() > 0 ? GetDrawing(0) : nullptr;
}

TCDSKshEntity* TCDSCategoryEntity::AddKsh() {
    return Kshs.GetItem(Kshs.Add(std::make_unique<TCDSKshEntity>()));
}

TCDSCategoryEntity* TCDSInfo::AddCategory() {
    return Categories.GetItem(Categories.Add(std::make_unique<TCDSCategoryEntity>()));
}

std::string TCDSInfo::GetLinkID() const {
    return STDLink.empty() ? ID : STDLink;
}

TCDSKshEntity* TCDSInfo::FindKsh(std::string_view Number) const {
    for (const auto& category : Categories.Items) {
        for (const auto& ksh : category->Kshs.Items) {
            if (ksh->Number == Number) return ksh.get();
        }
    }
    return nullptr;
}

void TCDSInfoReader::Read(const std::string& FileName) {
    // This drops just the categories; the six assignments below replace every Information field,
    // so no value of an earlier read survives.
    Info.Clear();
    TTreeIni tree;
    LoadTree(tree, FileName);
    TTreeIniItem* information = tree.FindPath("Information");
    Info.Date = Key(information, "Date");
    Info.Name = Key(information, "Name");
    Info.Edition = Key(information, "Edition");
    Info.ID = Key(information, "ID");
    Info.Delimit = Key(information, "Delimit");
    Info.STDLink = Key(information, "STDLink");

    // The node is used without a null check: a missing file still yields one, with no children,
    // and the loops then add nothing.
    TTreeIniItem* noHyo = tree.FindPath("NoHyo");
    for (int c = 0; c < noHyo->GetCount(); ++c) {
        TTreeIniItem* categoryNode = noHyo->GetChild(c);
        TCDSCategoryEntity* category = Info.AddCategory();
        category->Name = Key(categoryNode, "Name");
        // The depth below "NoHyo" decides what a node becomes: category, then work type, then
        // drawing kind.
        for (int k = 0; k < categoryNode->GetCount(); ++k) {
            TTreeIniItem* kshNode = categoryNode->GetChild(k);
            TCDSKshEntity* ksh = category->AddKsh();
            ksh->Name = Key(kshNode, "Name");
            ksh->Number = Key(kshNode, "Number");
            for (int d = 0; d < kshNode->GetCount(); ++d) {
                TTreeIniItem* drawingNode = kshNode->GetChild(d);
                TCDSDrawingEntity* drawing = ksh->AddDrawing();
                drawing->Name = Key(drawingNode, "Name");
                drawing->ID = Key(drawingNode, "ID");
                drawing->FileName = Key(drawingNode, "FileName");
            }
        }
    }
}

// ---- Layers ----

void TCDSLayerEntity::Assign(const TCDSLayerEntity& Source) {
    LayerName = Source.LayerName;
    LayerComment = Source.LayerComment;
    StartIndex = Source.StartIndex;
    UserCount = Source.UserCount;
    Attr = Source.Attr;
}

TCDSLayerEntity* TCDSLayerEntities::AddLayer() {
    return Layers.GetItem(Layers.Add(std::make_unique<TCDSLayerEntity>()));
}

int TCDSLayerEntities::IndexOfName(std::string_view LayerName) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (Layers.Items[i]->LayerName == LayerName) return i;
    }
    return -1;
}

void TCDSLayerEntities::Merge(const TCDSLayerEntities& Source) {
    for (const auto& layer : Source.Layers.Items) {
        // The name is looked up in the growing list, so repeats inside the source collapse too: A,
        // B merged with B, C, C gives A, B, C.
        if (IndexOfName(layer->LayerName) < 0) AddLayer()->Assign(*layer);
    }
}

void TCDSLayerEntities::Append(const TCDSLayerEntities& Source) {
    // Names are not checked, so repeats stay. The source must be another list, since adding would
    // change the one being walked.
    for (const auto& layer : Source.Layers.Items) AddLayer()->Assign(*layer);
}

void TCDSLayerReader::Read(const std::string& FileName) {
    Layers.Clear();
    TTreeIni tree;
    LoadTree(tree, FileName);
    TTreeIniItem* root = tree.FindPath("Layer");
    for (int i = 0; i < root->GetCount(); ++i) {
        TTreeIniItem* node = root->GetChild(i);
        TCDSLayerEntity* layer = Layers.AddLayer();
        layer->LayerName = Key(node, "LayerName");
        layer->LayerComment = Key(node, "LayerComment");
        layer->UserCount = GetStringsInt(node->Lines, "UserCount", 0);
        layer->StartIndex = GetStringsInt(node->Lines, "StartIndex", 0);
        layer->Attr = GetStringsInt(node->Lines, "Attr", -1);
        // Here -1 marks a missing "Attr". A written 0 is kept even when "AddLayer" is true,
        // because the flag is consulted just for -1.
        if (layer->Attr == -1) layer->Attr = GetStringsBool(node->Lines, "AddLayer", false) ? 1 : 0;
    }
}
