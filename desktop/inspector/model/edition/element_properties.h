// The element properties of a guideline edition: whether an element of the management
// information is required, its data type, lengths, fixed values, check mode and help
// texts, read from the edition's local tables, with the deviations of single ordering
// bodies from the reference-organisation table.
//
// Three table folders: the construction side ("ConstDir": Common, Check, Assist, Input),
// the drawing side ("DrawDir": the same four, for folder kinds 2 and 6) and the
// reference organisations ("RefOrganDir": RefOrgan). Each table is "<folder>/<name>.dat".
// A table whose file is missing stays closed and every element that needs it is not
// found; nothing is reported. Errors of the table engine when a folder is set (a damaged
// or locked table) throw platform::db::DatabaseError to the caller.
//
// Threads: an instance belongs to one thread. The process's instance
// (GetElementProperties) and the attribute cache serve the user-interface thread; a
// worker thread makes its own TElementProperties, with its own session.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/table.h"
#include "platform/vcl/rtl/strings.h"

// How a field finds its element properties: through another index of "Common" than
// "Idx", and under a display name that tells fields of the same name apart.
struct TAddIndexInfo {
    std::string IndexName;  // empty: "Idx"
    std::string DispName;   // empty: the element name alone

    bool operator==(const TAddIndexInfo&) const = default;
};

class TElementProperties {
public:
    TElementProperties();
    ~TElementProperties();
    TElementProperties(const TElementProperties&) = delete;
    TElementProperties& operator=(const TElementProperties&) = delete;

    // Store the folder and reopen that side's tables; the cursors on them become none
    // until the next Locate. The construction and drawing folders are created when
    // missing; a missing reference-organisation folder leaves its table closed.
    void SetConstDir(const std::string& Folder);
    void SetDrawDir(const std::string& Folder);
    void SetRefOrganDir(const std::string& Folder);

    // Positions the common, assist and check cursors on the element; true when all three
    // records were found. Folder kind 6 is looked up as 2.
    bool Locate(std::uint8_t FolderKind, const std::string& Name, const TAddIndexInfo& Info);

    // The drawing side's table for folder kinds 2 and 6, the construction side's else.
    platform::db::Table* GetCommonTable(std::uint8_t FolderKind);
    platform::db::Table* GetCheckTable(std::uint8_t FolderKind);
    platform::db::Table* GetAssistTable(std::uint8_t FolderKind);

    // Properties of the located element. Each answers its default (empty, false, 0)
    // while its cursor is none, and otherwise the reference-organisation override of
    // the property when one applies, else the table's field.
    std::string GetFieldName();
    bool GetMultiLine();
    std::int32_t GetDataType();
    std::int32_t GetNeed();
    std::int32_t GetLength();
    bool GetMultiByte();
    std::string GetDisplayName();
    std::int32_t GetCheckLength();
    std::int32_t GetCheckMode();
    // FixedItemsList, refilled by every call.
    vcl::TStringList& GetFixedItems();
    // Memo texts: each line followed by CR LF.
    std::string GetOutline();
    std::string GetNecessary();
    std::string GetExample();
    std::string GetNote();
    std::string GetRule();
    std::string GetAdvice();

    platform::db::Session Session;
    platform::db::Database dbConstInfo{Session};
    platform::db::Database dbDrawInfo{Session};
    platform::db::Database dbRefOrganInfo{Session};
    platform::db::Table tblConstCommon{Session};
    platform::db::Table tblConstCheck{Session};
    platform::db::Table tblConstAssist{Session};
    platform::db::Table tblConstInput{Session};
    platform::db::Table tblDrawCommon{Session};
    platform::db::Table tblDrawCheck{Session};
    platform::db::Table tblDrawAssist{Session};
    platform::db::Table tblDrawInput{Session};
    platform::db::Table tblRefOrganInfo{Session};

    platform::db::Table* CurrentCommon = nullptr;
    platform::db::Table* CurrentCheck = nullptr;
    platform::db::Table* CurrentAssist = nullptr;
    // No operation positions an input record, so this stays none and the input getters
    // answer their defaults (the data type then comes from "Common").
    platform::db::Table* CurrentInput = nullptr;
    std::string ConstDir;
    std::string DrawDir;
    std::string RefOrganDir;
    vcl::TStringList FixedItemsList;
    // The kind of ordering organisation the edition addresses, 1 to 7
    // (TPovBook::GetPropertyKind); 0 excludes no override.
    std::uint8_t PropertyKind = 0;

private:
    void ForgetCursorsOn(std::initializer_list<const platform::db::Table*> Tables);
    // Reopens one side (construction or drawing) in the folder, made when missing.
    void OpenItemSide(platform::db::Database& Database, const std::string& Folder,
                      platform::db::Table& Common, platform::db::Table& Check,
                      platform::db::Table& Assist, platform::db::Table& Input);
    // The Contents of the first reference-organisation record for the current element
    // and the property that the current PropertyKind does not exclude.
    std::optional<std::string> Override(const char* Property);
    std::string TextValue(platform::db::Table* Cursor, const char* Field);
    std::int32_t IntegerValue(platform::db::Table* Cursor, const char* Field);
    bool BooleanValue(platform::db::Table* Cursor, const char* Field);
    std::string MemoValue(platform::db::Table* Cursor, const char* Field);
};

// The process's instance, made on first use.
TElementProperties& GetElementProperties();

// The properties of one element, read once through GetElementProperties.
class TElementAttribute {
public:
    // Locates the element; when that fails every property stays empty.
    TElementAttribute(std::uint8_t FolderKind, const TAddIndexInfo& Info, const std::string& Name);
    TElementAttribute(const TElementAttribute&) = delete;
    TElementAttribute& operator=(const TElementAttribute&) = delete;

    // CheckLength when it is not 0, else Length.
    std::int32_t GetCheckLength() const { return CheckLength != 0 ? CheckLength : Length; }

    std::int32_t Length = 0;
    std::string DisplayName;
    bool MultiLine = false;
    std::string FieldName;
    std::uint8_t DataType = 0;
    std::uint8_t Need = 0;
    vcl::TStringList FixedItems;
    std::int32_t CheckLength = 0;
    std::int32_t CheckMode = 0;
    bool MultiByte = false;
};

// The cache of element attributes by folder kind and element name, so that every field
// of the same element shares one attribute (fields compare attributes by identity). Kept
// until Clear, which the opened deliverable calls when it is discarded.
class TAttributeManager {
public:
    // The cached attribute of the key: folder kind (6 written as 2) followed by the
    // display name of the index information, or the element name when that is empty.
    // Made and cached on first use, also when the element is not found.
    TElementAttribute* GetAttribute(std::uint8_t FolderKind, const std::string& Name,
                                    const TAddIndexInfo& Info);
    TElementAttribute* GetAttributeByName(std::uint8_t FolderKind, const std::string& Name) {
        return GetAttribute(FolderKind, Name, TAddIndexInfo{});
    }
    void Clear() { Attributes.clear(); }

    std::map<std::string, std::unique_ptr<TElementAttribute>, std::less<>> Attributes;
};

TAttributeManager& GetAttributeManager();
