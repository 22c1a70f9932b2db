// DCDunmereInfo: the check settings tree of the error-log run. One subtree per photo
// standard, named by its Code, holds the sections "BasInfo", "KojInfo", "SofInfo",
// "PhoInfo", "PhoInfoAll" and "MkrInfo" in the order they are run; each child of a
// section is one check target with its "Name" (a ledger tag name, or "JPEG情報(PIC)" /
// "JPEG情報(DRA)") and its "Check" (a count followed by that many quoted codes).
// After loading, "Reference" (one standard reusing another's settings, wholly or by
// named children) and "OrderItems" (children moved to the end) are resolved once.
#pragma once

#include <string>
#include <vector>

#include "desktop/common/settings/tree_ini.h"

class TDunmereIniItem : public TTreeIniItem {
public:
    using TTreeIniItem::TTreeIniItem;
    vcl::TPersistent* CreateItem(int Index) override;
};

class TDunmereInfo : public TTreeIni {
public:
    // Reads the file (a missing one gives an empty tree) and resolves the shorthand.
    void LoadFromFile(const std::string& Path);
    // The same from lines in the tree-file form.
    void LoadFromLines(const vcl::TStrings& Lines);
    vcl::TPersistent* CreateItem(int Index) override;

    // The node of the current standard's Code, then "\" and the section's name (1
    // "BasInfo" ... 6 "MkrInfo"); 0 gives the standard's own node.
    TTreeIniItem* SectionNode(int Section);

    // The paths of the nodes whose "Reference" led back to a node already copied and was
    // cut there.
    const std::vector<std::string>& CutReferences() const { return FCutReferences; }

private:
    void Resolve();
    std::vector<std::string> FCutReferences;
};

// The section names by number: "BasInfo", "KojInfo", "SofInfo", "PhoInfo",
// "PhoInfoAll", "MkrInfo"; empty for any other number.
std::string SectionName(int Section);
// The number of a section name (letter case ignored); 0 for any other name.
int SectionNumber(const std::string& Name);

TTreeIniItem* ItemAt(TTreeIniItem* Node, int Position);
std::string ItemName(TTreeIniItem* Node);
// Empty when the node has no "Check".
std::string ItemCheck(TTreeIniItem* Node);

// The check settings file of the loaded library: the private temporary folder +
// "_CORLATTP/DunmereInfo.tin".
std::string DunmereInfoPath();
// The tree of the process, loaded from DunmereInfoPath on first use and kept until the
// process ends.
TDunmereInfo& GetDunmereInfo();
