/*
 * Fills, searches, merges and serialises a list of photo standards. The adding operations share
 * one path: AddNewItem appends a standard with its constructor values, and the caller then fills
 * it in place. The standard being filled is therefore already in the list when its ID is checked
 * for duplicates. Text goes both ways through a TTreeIni with one section per standard.
 */
#include "desktop/photocheck/ent_type_list.h"

#include <cstdio>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/tree_ini.h"

vcl::TPersistent* TEntTypeList::CreateItem(int) {
    return new TEntType;
}

TEntType* TEntTypeList::AddNewItem(int& Index) {
    Index = Add();
    return Items(Index);
}

int TEntTypeList::AddCopy(const TEntType& Standard) {
    int index;
    TEntType* s = AddNewItem(index);
    s->Assign(const_cast<TEntType*>(&Standard));
    // The copied ID would clash with that of the source, and IndexOfID would go on finding only
    // the earlier of the two.
    s->NewID();
    s->ResetGroupIdx();
    return index;
}

int TEntTypeList::AddBuiltIn(int DtdVersion) {
    int index;
    TEntType* s = AddNewItem(index);
    if (DtdVersion == 1) {
        s->NewID();
        s->DeriveCode();
    } else {
        s->SetBuiltInDefinition(DtdVersion);
    }
    s->ResetGroupIdx();
    return index;
}

int TEntTypeList::AddBuiltInByID(const std::string& Id) {
    int index;
    TEntType* s = AddNewItem(index);
    if (Id == "00000000") {
        s->NewID();
        s->DeriveCode();
    } else if (Id == "00000001") {
        s->SetBuiltInDefinition(2);
    } else if (Id == "00000005") {
        s->SetBuiltInDefinition(3);
    } else if (Id == "000C0Z18") {
        s->SetProvisionalDefinition();
    } else if (Id == "000C0018") {
        s->SetBuiltInDefinition(4);
    } else if (Id == "000C0020") {
        s->SetBuiltInDefinition(5);
    }
    s->ResetGroupIdx();
    return index;
}

int TEntTypeList::AddFromFile(const std::string& Path) {
    if (!FileExistsEx(Path)) return -1;
    int index;
    TEntType* s = AddNewItem(index);
    s->LoadFromFile(Path);
    // IndexOfID returns the first match and finds at least this item itself, so a smaller result
    // means an earlier owner of the ID. With the new item at 5, a result of 2 calls for a fresh ID
    // and a result of 5 does not.
    if (IndexOfID(s->ID) < index) s->NewID();
    s->ResetGroupIdx();
    return index;
}

int TEntTypeList::AddAssigned(const TEntType& Standard) {
    int index;
    TEntType* s = AddNewItem(index);
    s->Assign(const_cast<TEntType*>(&Standard));
    if (IndexOfID(s->ID) < index) s->NewID();
    return index;
}

int TEntTypeList::IndexOfID(const std::string& Id) {
    for (int i = 0; i < GetCount(); ++i)
        if (Items(i)->ID == Id) return i;
    return -1;
}

int TEntTypeList::Compare(const TEntType& Standard) {
    const int a = IndexOf(Standard);
    // The ID decides a first answer of 0, 2 or 3. The loop can then turn 2 or 3 into 1 on a match
    // under any ID, using mask 13, which is mask 15 without the bit of value 2; 0 stays 0.
    const int result = a < 0 ? 3 : Equal(*Items(a), Standard, 15) ? 0 : 2;
    for (int i = 0; i < GetCount(); ++i)
        if (Equal(Standard, *Items(i), 13)) return result != 0 ? 1 : 0;
    return result;
}

void TEntTypeList::Merge(TEntTypeList& Newer) {
    std::vector<std::string> ids;
    for (int i = 0; i < Newer.GetCount(); ++i) ids.push_back(Newer.Items(i)->ID);
    // Runs backwards because a deletion shifts later items down, which would make a forward loop
    // skip one.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (Items(i)->IsObsoleteBuiltIn()) Delete(i);
    for (int n = 0; n < Newer.GetCount(); ++n) {
        TEntType* s = Newer.Items(n);
        bool done = false;
        if (!s->IsUserStandard()) {
            const int j = IndexOfID(s->ID);
            if (j >= 0) {
                if (Equal(*Items(j), *s, 6)) {
                    Items(j)->Assign(s);
                    done = true;
                } else {
                    // Giving the old standard a fresh ID frees the built-in's ID, so AddAssigned
                    // can keep it for the newer one.
                    Items(j)->NewID();
                    Items(j)->ResetGroupIdx();
                }
            }
        }
        if (done) continue;
        int equal = -1;
        for (int i = 0; i < GetCount() && equal < 0; ++i)
            if (Equal(*Items(i), *s, 6)) equal = i;
        if (equal >= 0)
            Items(equal)->Assign(s);
        else
            AddAssigned(*s);
    }
    // Moving to the front in reverse restores the order: for A, B, C the moves are C, B, A. An
    // index of 0 needs no move, and -1 means no standard has the ID.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const int i = IndexOfID(*id);
        if (i > 0) TExtList::Items.Move(i, 0);
    }
}

void TEntTypeList::LoadFromText(const std::string& Text) {
    Clear();
    vcl::TStringList lines;
    lines.SetText(Text);
    TTreeIni tree;
    tree.LoadFromLines(lines);
    for (int i = 0; i < tree.GetCount(); ++i) {
        int index;
        AddNewItem(index)->LoadFromKeys(tree.GetChild(i)->Lines);
    }
}

std::string EntTypesToText(std::span<TEntType* const> Standards) {
    TTreeIni tree;
    for (size_t i = 0; i < Standards.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "EntType%04d", static_cast<int>(i));
        Standards[i]->SaveToKeys(*tree.GetSection(name));
    }
    return tree.GetStrings()->GetText();
}

std::string TEntTypeList::SaveToText() {
    std::vector<TEntType*> all;
    for (int i = 0; i < GetCount(); ++i) all.push_back(Items(i));
    return EntTypesToText(all);
}
