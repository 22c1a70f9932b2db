// TreeIni: tree-structured settings files. Sections are named in square brackets and
// nested by indentation, each holding name=value lines:
//
//   preamble line            the root's own lines
//   [A]                      a node one level below the root
//   x=1
//    [B]                     one leading blank more: a node under A
//    z=2
//
// A header is a line whose text, without the blanks and control characters at its ends,
// begins with "[" and ends with "]"; its depth is its count of leading blanks and
// control characters + 1, and its name may hold "\" to name a deeper path. Other lines
// belong to the section opened last, stored trimmed; empty lines are dropped. An entry's
// name is the text before its first "=", its value everything after it.
//
// A file whose extension is ".ini" (any letter case) is CP932 text with CR LF line ends;
// any other name (the system's ".tin") is a record file of TExtStringList, written
// scrambled. A path "\A\B" names a node: repeated separators fold into one, also at the
// start, and names are compared without ASCII letter case.
#pragma once

#include <string>
#include <unordered_map>

#include "desktop/common/base/ext_list.h"
#include "desktop/common/settings/ext_string_list.h"

class TTreeIni;

class TTreeIniItem : public TExtList {
public:
    TTreeIniItem(TTreeIni* ARoot, TTreeIniItem* AParent, int ALevel);
    ~TTreeIniItem() override;

    // The child node at the index, made on demand.
    TTreeIniItem* GetChild(int Index) { return static_cast<TTreeIniItem*>(GetItem(Index)); }
    vcl::TPersistent* CreateItem(int Index) override;
    // Marks this node and passes the change up to the root.
    void Change(vcl::TObject* Sender) override;
    // The node's lines; the root gives its regenerated whole text.
    virtual vcl::TStrings* GetStrings() { return &Lines; }
    // "\" and the names from the root's child down to this node; empty for the root.
    std::string GetPath() const;
    // Sets Modified of this node and every node below it. Then the root is modified when
    // Value is true or this is the root and Value says so; otherwise exactly when a node
    // of the tree is still modified.
    void SetModified(bool Value);

    std::string Name;
    int Level;
    bool Modified = false;
    TTreeIni* Root;
    TTreeIniItem* Parent;
    // The node's lines. A change to them marks the parent and every node above it; the
    // root's own lines mark nothing.
    TExtStringList Lines;

protected:
    friend class TTreeIni;
    // Reads the node's section from Text starting at Index, descending into deeper
    // headers; returns at a header that is not deeper than this node.
    void ReadSection(const vcl::TStrings& Text, int& Index);
    // Appends the written form of this node's children to Out.
    void WriteChildren(vcl::TStrings& Out);
    bool AnyModified();

private:
    friend class TTreeIni;
    void LinesChanged(vcl::TObject* Sender);
    // FindPath's index of the children by name (letters folded), valid while the list
    // holds IndexedCount children.
    std::unordered_map<std::string, int> ChildSlots;
    int IndexedCount = 0;
};

class TTreeIni : public TTreeIniItem {
public:
    // With a file name: Name and FileName are set and the file is loaded (mode 3).
    explicit TTreeIni(const std::string& AFileName = {});
    // Saves to Name (mode 0) when the tree is modified and Name is set. An error of that
    // save cannot leave a destructor and is dropped; callers that must know save first.
    ~TTreeIni() override;

    // The node at the path, made when missing (the lookup never marks the tree); the
    // root for an empty path. A node takes the spelling of the last lookup that reached it.
    TTreeIniItem* FindPath(const std::string& Path);
    // The node's live lines; for the root the regenerated whole text.
    vcl::TStrings* GetSection(const std::string& Path) { return FindPath(Path)->GetStrings(); }
    std::string ReadString(const std::string& Path, const std::string& Name,
                           const std::string& Default);
    int ReadInteger(const std::string& Path, const std::string& Name, int Default);
    bool ReadBool(const std::string& Path, const std::string& Name, bool Default);

    // Mode 3 adopts the file as the tree's own (not modified afterwards) when it is the
    // tree's file or the tree has none; mode 2 only reads. A missing file changes
    // nothing. Raises the file errors of reading.
    void LoadFromFile(const std::string& AFileName, int Mode);
    // Rebuilds the tree from lines in the tree-file form, as loading a file does; the
    // tree is not modified afterwards and keeps its file name.
    void LoadFromLines(const vcl::TStrings& Text);
    // Writes when there is text or the file exists, and the tree is modified, the name is
    // not FileName, or Mode is 1. Makes the file's folders. Raises EFCreateError.
    void SaveToFile(const std::string& AFileName, int Mode);

    void Change(vcl::TObject* Sender) override;
    // The whole text: as read while the tree is not modified; else the preamble (the
    // lines before the first header) followed by the written tree.
    vcl::TStrings* GetStrings() override;

    std::string FileName;
    const std::string Separator = "\\";
};

// String-list helpers for name=value lines (names compared without ASCII letter case).
std::string GetStringsValue(const vcl::TStrings& List, const std::string& Name);
std::string GetStringsValueSafe(const vcl::TStrings* List, const std::string& Name);
// The value, or Default when no line has the name (an empty value stays empty).
std::string GetStringsValueDef(const vcl::TStrings& List, const std::string& Name,
                               const std::string& Default);
// Default when the name is missing or its value is no integer (an empty one included).
int GetStringsInt(const vcl::TStrings& List, const std::string& Name, int Default);
// Default when the value is empty or missing; else true exactly for "True".
bool GetStringsBool(const vcl::TStrings& List, const std::string& Name, bool Default);
