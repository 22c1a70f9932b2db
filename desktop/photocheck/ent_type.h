// Photo standards ("適用基準（案）"): which items the photo ledger of a deliverable holds
// for its basic, construction and photo information, how necessary each is (need
// digits 1 required, 2 required under a condition, 3 optional, 4 not used), in which
// representation it is written (kind digits 1 to 8), how long it may be, which DTD the
// photo XML follows and which photo categories need the work-type fields. One standard
// of the process is the current one (CurrentEntType), against which every photo check
// measures. Texts are CP932; lengths are bytes unless said otherwise.
#pragma once

#include <string>
#include <vector>

#include "desktop/photocheck/ent_catalogue.h"
#include "platform/vcl/rtl/object.h"
#include "platform/vcl/rtl/strings.h"

// The cursor over one group's digit strings: digit k (1-based) of Need and Kind belongs
// to item k. An index of 0 or below, or beyond a string, reads as 4; so does a
// character that is no digit.
class TEntItem {
public:
    int Index = 0;
    int Need() const;
    int Kind() const;
    // Sets the digit at the index to the first character of the value's decimal text; a
    // string shorter than the index is first filled with "4" (not used).
    void SetNeed(int Value);
    void SetKind(int Value);

private:
    friend class TEntItems;
    std::string* FNeed = nullptr;
    std::string* FKind = nullptr;
};

class TEntItems {
public:
    TEntItems();
    TEntItems(const TEntItems& Other);
    TEntItems& operator=(const TEntItems& Other);

    // Item i (0-based): the cursor at index i + 1.
    TEntItem& Item(int I);
    // The length of the Need string.
    int Count() const { return static_cast<int>(Need.size()); }

    std::string Need;
    std::string Kind;

private:
    TEntItem FCursor;
};

// A photo category with the entry guide of 工種, 種別 and 細別 (digits 1 ◎, 2 ○, 3 △,
// anything else ×).
struct TEntTypeKssItem {
    std::string Name;
    std::string KssIdx;
};

class TEntTypeKss {
public:
    void Clear() { FItems.clear(); }
    // The eight default categories.
    void LoadDefaults();
    // The categories of the standard info file for the code; the defaults when it names
    // none.
    void LoadFromInfo(const std::string& Code);
    void AssignFrom(const TEntTypeKss& Other) { FItems = Other.FItems; }
    // Nothing when either text is empty.
    void Add(const std::string& Name, const std::string& KssIdx);
    // Exact comparison; -1 when absent.
    int IndexOf(const std::string& Name) const;
    // Null beyond the count.
    const TEntTypeKssItem* Items(int I) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // Digit Level (1-based) of the item's KssIdx; 0 when out of range or no digit.
    int Digit(int Item, int Level) const;
    // "◎", "○", "△" or "×" for that digit.
    std::string Symbol(int Item, int Level) const;

private:
    std::vector<TEntTypeKssItem> FItems;
};

class TEntType : public vcl::TPersistent {
public:
    // The definition of DTD version 1 with ID "00000000", the default categories and an
    // empty Code, BaseName and GroupIdx.
    TEntType();

    // From another standard: every field and the category list. Anything else is
    // refused (EConvertError).
    void Assign(vcl::TPersistent* Source) override;

    // The section "EntType" of a tree file; a missing file changes nothing.
    void LoadFromFile(const std::string& Path);
    // Reads the keys present (in the stored order), then settles Code and BaseName,
    // ChkKsh and the categories. A DTDVer that is no decimal number raises
    // EConvertError after the keys before it took effect.
    void LoadFromKeys(const vcl::TStrings& Keys);
    void SaveToKeys(vcl::TStrings& Keys) const;
    // A new tree file with the one section "EntType"; nothing for an empty path. Flag
    // is set on the tree's root key list.
    void SaveToFile(const std::string& Path, bool Flag = false) const;

    void NewID();
    void NewEditDate();
    void ResetGroupIdx() { GroupIdx = "4,-1,0"; }
    // The I-th (0 to 2) integer of GroupIdx; -1 when GroupIdx is empty.
    int GroupValue(int I) const;

    // Settles Code and BaseName from ID, DTDVer and the words of Name.
    void DeriveCode();
    // 3 agricultural, 4 water resources, 2 Tokyo sewerage, 5 expressway; otherwise by
    // DTDVer: 1 -> 1, 2 -> 0, 3 -> 6, 4 -> 7, any other -> 8.
    int StandardFamily() const;
    int DTDVersion() const { return DTDVer; }
    bool IsDTD4() const { return DTDVer == 4; }
    bool CanCheckKsh() const;
    // -1 unless LargeCategory is "工事" and Category is listed; else the number of
    // digits of its KssIdx that are not "0".
    int KssLevelCount(const std::string& LargeCategory, const std::string& Category) const;
    bool IsPctPlcNeeded(const std::string& Category) const;
    bool IsPctDaiNeeded(const std::string& Category) const;

    // The item tables this standard uses.
    TItemTable ItemTable() const;
    // The maximum lengths of the 0-based items (0 beyond the table).
    int BasItemMaxLength(int I) const;
    int KojItemMaxLength(int I) const;
    int PctItemMaxLength(int I) const;
    // The item names of the groups (請負者説明文 shown as 受注者説明文 under IsKokH22).
    std::vector<std::string> PctItemNames() const;
    std::vector<std::string> BasItemNames() const;
    std::vector<std::string> KojItemNames() const;

    std::string PhotoDTDName() const;
    std::string PhotoXSLName() const;

    // Values of the standard info file's section named by Code.
    std::string KojKnrXMLName() const;
    std::string KojKnrDTDName() const;
    bool IsNoDataChk() const;
    bool CanSelectPhotoXML() const;
    bool IsAutoInpKss() const;
    int PhotoDTDVerForIndexC() const;
    bool IsFrqPctIsOne() const;
    bool IsCheckKshIgnoreFrq() const;
    std::string PovBookDataPath() const;
    bool IsNeedKsh() const;
    int DaiPctNeed() const;
    bool IsKokH22() const;
    int FjnNeedDaiPct() const;
    std::string FjnHead() const;
    bool IsForceShowHelp() const;
    std::string SelEntRetryMsg() const;
    bool IsShowChkKsh() const;
    bool IsForceCheckKbn() const;
    bool IsHokkaidoSuiRinH27() const;
    int MaxExtLengthPic() const;
    int MaxExtLength() const;
    bool CanUseExceptJpg() const;
    bool HasJpgLimits() const;

    // Code predicates.
    bool IsExpressway() const;
    bool IsProvisional() const;
    bool IsYokohama() const;
    bool IsExpresswayFamily() const;
    bool IsUserStandard() const;
    bool IsObsoleteBuiltIn() const;

    // The built-in definitions: the fields of the table, a fresh ID and EditDate.
    // DTD version 2 gives the expressway H24.7 definition to a standard that is already
    // an expressway-2012 standard, H14.7 to any other; 3 H16.6; 4 H18.1; any other
    // H20.5. The provisional H18.1 definition has its own entry.
    void SetBuiltInDefinition(int DtdVersion);
    void SetProvisionalDefinition();

    TEntItems BasItems;
    TEntItems KojItems;
    TEntItems PctItems;
    std::string Version;
    std::string ID;
    std::string Name;
    bool ChkKsh = true;
    std::string EditDate;
    int DTDVer = 1;
    std::string Code;
    std::string BaseName;
    TEntTypeKss Kss;
    std::string GroupIdx;

    // One row of the built-in definitions (internal).
    struct Definition;

private:
    void Apply(const Definition& D);
    const vcl::TStrings& InfoKeys() const;
};

// The key name "NoDuplicateRef" of the host settings' section "EntType Setting".
extern const char* const NoDuplicateRefKey;

// The current standard's DTDVer is above 4.
bool IsAbove4();
// (dtdVersion 3 or more, or code "D00001807" or "D00002407") and code not "TG0000000".
bool HasRefFolderRule(int DtdVersion, const std::string& Code);

// The edition is the text between the first "[" and the first "]" after it; the name
// is the text without that bracketed part. Without "[" the name is the whole text.
void SplitName(const std::string& Text, std::string& Name, std::string& Edition);
// "%s[%s]" when the edition is not empty, else the name.
std::string JoinName(const std::string& Name, const std::string& Edition);

// Same six digit strings, ChkKsh and Code; bit 1 also Name, 2 ID, 4 DTDVer, 8 BaseName.
bool Equal(const TEntType& A, const TEntType& B, int Flags);

// True when the file exists and its section "EntType" holds a line; false on any error.
bool IsStandardFile(const std::string& Path);

// The current standard of the process, made on first use.
TEntType* CurrentEntType();
