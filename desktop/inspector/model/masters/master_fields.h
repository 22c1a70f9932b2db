// The drawing masters in memory: standards, each with its work types, each with its
// drawing kinds, loaded at once by TMasterManager. Each level lists the rows of the
// system table (in "SortOrder" order) before those of the user table, and a child row
// belongs to the parent whose ID and table it names. Texts compare exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/inspector/model/masters/master_tables.h"

class TDrawFieldList;
class TKshFieldList;
class TStdFieldList;

class TCustomField {
public:
    virtual ~TCustomField() = default;
    // ID, Name and Source.
    virtual void Assign(const TCustomField& Source);
    // Equal Name and Source; the ID is not compared.
    virtual bool Equals(const TCustomField& Other) const;

    std::int32_t ID = -1;
    std::string Name;
    std::int32_t Source = -1;  // the table the row came from: 0 system, 1 user
};

class TDrawField : public TCustomField {
public:
    void Assign(const TCustomField& Source) override;
    bool Equals(const TCustomField& Other) const override;

    std::string Kind;
    std::int32_t Attr = 0;
    std::int32_t KshID = 0;
    TDrawFieldList* Owner = nullptr;
    std::int32_t KshIDGroup = -1;
};

class TKshField : public TCustomField {
public:
    explicit TKshField(TDrawMaster* DrawMaster = nullptr);
    // Also a copy of the other's drawing kinds.
    void Assign(const TCustomField& Source) override;
    bool Equals(const TCustomField& Other) const override;

    std::string Number;
    std::int32_t Attr = 0;
    std::int32_t StdID = 0;
    std::unique_ptr<TDrawFieldList> Drawings;
    TKshFieldList* Owner = nullptr;
    std::int32_t StdIDGroup = -1;
};

class TStdField : public TCustomField {
public:
    explicit TStdField(TKshMaster* KshMaster = nullptr, TDrawMaster* DrawMaster = nullptr);
    // Also a copy of the other's work types.
    void Assign(const TCustomField& Source) override;
    bool Equals(const TCustomField& Other) const override;

    std::string History;
    std::unique_ptr<TKshFieldList> Kshs;
    TStdFieldList* Owner = nullptr;
    bool FCLFlg = false;
};

class TDrawFieldList {
public:
    explicit TDrawFieldList(TDrawMaster* DrawMaster) : DrawMaster(DrawMaster) {}

    // A new kind owned by the list; its index.
    int Add();
    // Cleared, then a copy of every item.
    void Assign(const TDrawFieldList& Source);
    // The first kind with that code; -1 when none.
    int IndexOfKind(std::string_view Kind) const;
    TDrawField* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); }

    TDrawMaster* DrawMaster;
    std::vector<std::unique_ptr<TDrawField>> Items;
};

class TKshFieldList {
public:
    TKshFieldList(TKshMaster* KshMaster, TDrawMaster* DrawMaster)
        : DrawMaster(DrawMaster), KshMaster(KshMaster) {}
    virtual ~TKshFieldList() = default;

    // A new work type whose drawing list takes this list's drawing master; its index.
    int Add();
    // The drawing kinds of the work type at the index, from both tables.
    void LoadDrawings(int Index);
    virtual void Assign(const TKshFieldList& Source);
    // The first work type with that number; -1 / null when none.
    int IndexOfNumber(std::string_view Number) const;
    TKshField* FindByNumber(std::string_view Number) const;
    TKshField* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); }

    TDrawMaster* DrawMaster;
    TKshMaster* KshMaster;
    std::vector<std::unique_ptr<TKshField>> Items;
};

class TStdFieldList {
public:
    TStdFieldList(TStdMaster* StdMaster, TKshMaster* KshMaster, TDrawMaster* DrawMaster)
        : DrawMaster(DrawMaster), KshMaster(KshMaster), StdMaster(StdMaster) {}

    int Add();
    // The work types of the standard at the index, from both tables, each with its kinds.
    void LoadKshs(int Index);
    // The work types of the first standard with that ID; null when none has it.
    TKshFieldList* GetKshList(std::int32_t ID) const;
    TStdField* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); }

    TDrawMaster* DrawMaster;
    TKshMaster* KshMaster;
    TStdMaster* StdMaster;
    std::vector<std::unique_ptr<TStdField>> Items;
};

class TMasterManager {
public:
    TMasterManager();
    // The tree first, then the masters.
    ~TMasterManager();
    TMasterManager(const TMasterManager&) = delete;
    TMasterManager& operator=(const TMasterManager&) = delete;

    // The folder of the system tables; the user tables stay in the user's folder.
    void SetFolder(const std::string& Folder) { MasterFolder = Folder; }
    // Each master takes the folder; Std, Ksh and Draw are opened in that order.
    void Open();
    void Close();
    // Reads every standard with its work types and their drawing kinds into Stds.
    void Load();

    std::string MasterFolder = GetSystemMasterFolder();
    std::unique_ptr<TStdMaster> StdMaster;
    std::unique_ptr<TKshMaster> KshMaster;
    std::unique_ptr<TDrawMaster> DrawMaster;
    std::unique_ptr<TStdFieldList> Stds;
};
