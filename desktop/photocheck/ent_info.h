// DCEntInfo: the standard info file "EntInfo.tin": a tree with one top-level section per standard
// code holding the per-standard switches, the photo categories (写真-大分類 and 写真区分
// with their entry guide), the basic-information values, the numbers of representative
// and submission-frequency photos and the JPEG and TIFF limits. A section may borrow the
// content of another through its key "Reference", resolved when the file is loaded.
// One instance per process (EntInfo), created on first use.
#pragma once

#include <string>
#include <vector>

#include "desktop/common/settings/tree_ini.h"

class TEntInfo : public TTreeIni {
public:
    // Replaces the tree by the lines (the tree-file form) and resolves the references.
    void LoadFromLines(const vcl::TStrings& Lines);
    // Applies the Reference of the node and of every node below it, parents first. A
    // reference that would copy a node into itself without end (to the node itself, to
    // a section that holds it, or back to a section whose copy brought the reference
    // here) is a cycle: that node stays as read.
    void ResolveReferences(TTreeIniItem* Node);

    // The node «code» or «code»\Sub; null for an empty code.
    TTreeIniItem* CodeNode(const std::string& Code, const std::string& Sub = {});
    // Its key list; an empty list for an empty code.
    const vcl::TStrings& CodeKeys(const std::string& Code, const std::string& Sub = {});

    // For the current standard: «code»\KbnTree and the key lists of its BaseInfo,
    // StdChkInfo and StdJpgProp.
    TTreeIniItem* KbnTree();
    const vcl::TStrings& BaseInfoKeys();
    const vcl::TStrings& StdChkInfoKeys();
    const vcl::TStrings& StdJpgPropKeys();
    // The Name of every child of «code»\KbnTree; of every child of its first child.
    std::vector<std::string> LargeCategoryNames();
    std::vector<std::string> CategoryNames();
    // True under NoDataChk; else the text is one of the large categories.
    bool IsLargeCategory(const std::string& Text);
    // True under NoDataChk; true for an empty text from DTD 5 on unless Force; else the
    // text is one of the categories.
    bool IsCategory(const std::string& Text, bool Force);
};

// How the "Reference" values of a settings tree are resolved. A plain value is the path
// of a node copied onto this one (keys, name and children by position); a value in
// double quotes is a base path followed by child names, each child of the base copied
// onto the child of that name here, after which the value is removed.
struct TReferenceRules {
    // The copy of a plain reference brings the source's own "Reference" along: follow it
    // at once, until the node holds none.
    bool FollowChains = false;
    // Apply "OrderItems" (quoted child names moved to the end of the children, in that
    // order) and remove it.
    bool OrderItems = false;
    // A node keeps its own name when a plain reference is copied onto it (otherwise it
    // takes the source's name, and a path naming it finds it no longer).
    bool KeepNames = false;
};
// Resolves the node and every node below it, parents first (the tree's root carries no
// reference). A reference that would copy without end (back to a node its chain already
// copied, to the node itself or a node that holds it) is cut there: the node stays as it
// is at that moment. The nodes where that happened.
std::vector<TTreeIniItem*> ResolveTreeReferences(TTreeIni& Tree, TTreeIniItem* Node,
                                                 const TReferenceRules& Rules);

// The process's standard info file: on first use read from Fen2\Ent\EntInfo.tin below
// the photo data root, references resolved.
TEntInfo& EntInfo();
// Frees it (the next use reads it again).
void FreeEntInfo();

// ---- Values that depend on the current standard ----

class TCustomEntDependentInfo {
public:
    TCustomEntDependentInfo(std::string ClassName, std::vector<std::string> Keys);
    virtual ~TCustomEntDependentInfo() = default;

    // The host-settings section "\EntDependentInfo\" + the class name without its "T";
    // refreshed first when its LastEntCode is not the current standard's Code. Null
    // when the host keeps no settings tree.
    vcl::TStrings* Section();
    // Key I of Section; empty beyond the key list or without a host tree.
    std::string Value(int I);
    // Writes key I into Section (nothing without a host tree).
    void SetValue(int I, const std::string& Text);
    // Remembers the current Code and writes it as LastEntCode.
    virtual void Refresh(vcl::TStrings& Section);

    const std::vector<std::string>& Keys() const { return FKeys; }
    const std::string& SectionPath() const { return FSectionPath; }
    const std::string& LastCode() const { return FLastCode; }

protected:
    std::vector<std::string> FKeys;
    std::string FSectionPath;
    std::string FLastCode;
};

// DTDVersion, PhotoDir, RefDir, AplStd, MediaInfo, MachineAplStd of «code»\BaseInfo.
class TBaseInfo : public TCustomEntDependentInfo {
public:
    TBaseInfo();
    // Also copies the six values of «code»\BaseInfo into the section.
    void Refresh(vcl::TStrings& Section) override;
    // From the host section when the host keeps one, else straight from «code»\BaseInfo.
    std::string Value(int I);
    // Key I read directly from «code»\BaseInfo.
    std::string InfoValue(int I);
    // KojKnrAplStd of «code»\BaseInfo; when empty, AplStd.
    std::string KojKnrAplStd();
};

// DaiPctMaxNum, DaiPctMinNum, FrqPctMaxNum, FrqPctMinNum of «code»\StdChkInfo.
class TStdChkInfo : public TCustomEntDependentInfo {
public:
    TStdChkInfo();
    // -1 when missing or no number; 0 beyond the key list.
    int Value(int I);
};

// SizeKB, PixelMax, PixelMin of «code»\StdJpgProp and WMax, WMin, HMax, HMin, NoChkPixel
// of «code»\StdJpgProp\PixelRange.
class TStdJpgProp : public TCustomEntDependentInfo {
public:
    TStdJpgProp();
    // 0 when missing or no number, and beyond the key list.
    int Value(int I);
    bool HasPixelRange();
};

// TiffDPIMax, TiffDPIMin, TiffSizeMB of «code»\StdTiffProp.
class TStdTiffProp : public TCustomEntDependentInfo {
public:
    TStdTiffProp();
    int Value(int I);
    bool HasDPILimits();
};

TBaseInfo& BaseInfo();
TStdChkInfo& StdChkInfo();
TStdJpgProp& StdJpgProp();
TStdTiffProp& StdTiffProp();

// Sets the line Name=Value, replacing the first line of that name (ASCII case ignored).
void PutKeyValue(vcl::TStrings& Keys, const std::string& Name, const std::string& Value);

// The host application's settings tree: a host that keeps one hands it over (it stays
// the host's); none by default.
void SetHostSettings(TTreeIni* Tree);
// The key list of the section at the path of the host settings; null without them.
vcl::TStrings* HostSettingsSection(const std::string& Path);
