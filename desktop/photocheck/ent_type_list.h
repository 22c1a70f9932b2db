// TEntTypeList: the known photo standards, owned by the list; reading position Count
// makes a fresh standard there. Every adding operation returns the new position.
#pragma once

#include <span>
#include <string>

#include "desktop/common/base/ext_list.h"
#include "desktop/photocheck/ent_type.h"

class TEntTypeList : public TExtList {
public:
    ~TEntTypeList() override { Clear(); }

    vcl::TPersistent* CreateItem(int Index) override;
    TEntType* Items(int Index) { return static_cast<TEntType*>(GetItem(Index)); }

    // A copy of the standard with a fresh ID and GroupIdx "4,-1,0".
    int AddCopy(const TEntType& Standard);
    // 1: the constructor values with a fresh ID and their code derived; 2: H14.7;
    // 3: H16.6; 4: H18.1; any other: H20.5. Then GroupIdx "4,-1,0".
    int AddBuiltIn(int DtdVersion);
    // "00000000": the constructor values with a fresh ID and their code derived;
    // "00000001" H14.7; "00000005" H16.6; "000C0Z18" provisional H18.1; "000C0018"
    // H18.1; "000C0020" H20.5; any other ID keeps the constructor values. Then
    // GroupIdx "4,-1,0".
    int AddBuiltInByID(const std::string& Id);
    // -1 when the file does not exist; a fresh ID when an earlier standard has its ID;
    // GroupIdx "4,-1,0".
    int AddFromFile(const std::string& Path);
    // A copy with a fresh ID when an earlier standard has its ID; GroupIdx as copied.
    int AddAssigned(const TEntType& Standard);

    int IndexOf(const TEntType& Standard) { return IndexOfID(Standard.ID); }
    int IndexOfID(const std::string& Id);
    // 0 registered under its ID and equal in everything; 1 some registered standard
    // equals it in contents, Name, DTDVer and BaseName while the one under its ID (if
    // any) differs; 2 registered under its ID but different and equal to none; 3 new.
    int Compare(const TEntType& Standard);
    // Brings the list up to date with a newer list: obsolete built-ins go, the newer
    // built-ins refresh their equals (a different standard under a built-in's ID becomes
    // a user standard), the rest are added; the newer standards then lead the list in
    // their own order.
    void Merge(TEntTypeList& Newer);
    // One standard per top-level section of the tree text, in order.
    void LoadFromText(const std::string& Text);
    // Sections "EntType0000", "EntType0001", ...
    std::string SaveToText();

private:
    TEntType* AddNewItem(int& Index);
};

// The standards as the list text: sections "EntType0000", "EntType0001", ... in order.
std::string EntTypesToText(std::span<TEntType* const> Standards);
