// TPovBook: one installed guideline edition, read from its "BookData.xml" (or from a
// "BookClone.xml" that shares an installed edition's data), with the records it owns and
// the predicates over its 9-digit edition ID.
//
// The edition ID reads as digit 1 the ID kind, digits 2-4 the series, digits 5-6 the
// sub-series and digits 7-9 the revision code. Series and sub-series are cut from the
// decimal text, so for IDs of another length they are whatever those positions hold.
//
// Reading a book file that cannot be parsed, lacks a required key or holds no number in
// "ID" or "BookType" throws EBookDataError; optional keys fall back to their defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/inspector/model/edition/edition_predicates.h"
#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {
class TStrings;
}
namespace platform::xml {
class Node;
}

// A book file that cannot be read as an edition: the message names the file and why.
class EBookDataError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// The part of Japan whose coordinates the data check accepts.
class TLatitudeLongitudeRange {
public:
    void Assign(const TLatitudeLongitudeRange& Source);
    // An element, possibly null: "RangeName", the four bounds (empty when missing) and
    // "ErrorLevel" (default 0); without an element the whole of Japan at level 0.
    void LoadFromXml(const platform::xml::Node* Element);

    std::string RangeName;
    std::int32_t ErrorLevel = 1;
    // Seven digits each: degrees with three digits, minutes and seconds with two.
    std::string WestLongitude;
    std::string EastLongitude;
    std::string NorthLatitude;
    std::string SouthLatitude;
};

// Bits of the drawing-file formats.
constexpr std::int32_t kFormatP21 = 1;
constexpr std::int32_t kFormatSFC = 2;
constexpr std::int32_t kFormatP2Z = 4;
constexpr std::int32_t kFormatSFZ = 8;

class TDrawingFileFormatInfo {
public:
    void Assign(const TDrawingFileFormatInfo& Source);
    void Reset();
    // "ErrorLevel" (default 1) and "FileFormatType" (default 0); a null element resets.
    void LoadFromXml(const platform::xml::Node* Element);
    // The bit of ".P21", ".SFC", ".P2Z" or ".SFZ", compared exactly (callers pass the
    // extension upper-cased); 0 for any other text.
    static std::int32_t FormatBit(std::string_view Extension);
    bool IsAllowed(std::string_view Extension) const;
    bool IsEmpty() const { return FileFormatType == 0; }
    // The set formats as "P21", "SFC", "P2Z", "SFZ" in this order, joined by ", ".
    std::string GetFormatNames() const;

    std::int32_t ErrorLevel = 1;
    std::int32_t FileFormatType = 0;
};

class TDrawingFileSizeCheck {
public:
    void Assign(const TDrawingFileSizeCheck& Source);
    void Reset();
    // "FileFormatType" and "LimitSize", both default 0; a null element resets.
    void LoadFromXml(const platform::xml::Node* Element);
    static std::int32_t FormatBit(std::string_view Extension) {
        return TDrawingFileFormatInfo::FormatBit(Extension);
    }
    bool AppliesTo(std::string_view Extension) const;

    std::int32_t FileFormatType = 0;
    std::int32_t LimitSize = 0;  // kilobytes: a file is too large above LimitSize * 1024 bytes
};

// Widths used by the layer-name rules.
class TLayerInfo {
public:
    void Assign(const TLayerInfo& Source);
    // The three keys with default -1, then each value still -1 gets the default of the
    // CAD standard type and ID kind.
    void LoadFromXml(const platform::xml::Node* Element, bool CadType3Or4, bool Kind3Or6Or7);

    std::int32_t ObjectKeta = -1;
    std::int32_t ElemKeta = -1;
    std::int32_t UserKeta = -1;
};

// The path of an ordering-organisation class: top organisation, area, construction field.
class TOrganCategory {
public:
    // Each value from the child of its name, -1 when missing or no number.
    void ReadFromXML(const platform::xml::Node* Element);
    void Assign(const TOrganCategory& Source);

    std::int32_t Category1 = 0;
    std::int32_t Category2 = 0;
    std::int32_t Category3 = 0;
};

// Which work-type division fields a management division needs (1 = required).
class TKshDivisionNeed {
public:
    // A null element reads nothing.
    void ReadFromXML(const platform::xml::Node* Element);
    void Assign(const TKshDivisionNeed& Source);
    // Kousyu for "工種", Syubetu for "種別", Saibetu for "細別", 0 for any other text.
    std::uint8_t GetNeed(std::string_view Division) const;

    std::string Name;  // a value of the field "管理区分"
    std::uint8_t Kousyu = 0;
    std::uint8_t Syubetu = 0;
    std::uint8_t Saibetu = 0;
};

class TKshDivisionNeedList {
public:
    int Add();  // a new empty item; its index
    TKshDivisionNeed* GetItem(int Index) const { return Items.at(Index).get(); }
    int GetCount() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); }
    void Assign(const TKshDivisionNeedList& Source);
    // Cleared; then one item per child element of the element, when there is one.
    void LoadFromXML(const platform::xml::Node* Element);
    // The first item whose Name equals the text exactly; null when none.
    TKshDivisionNeed* FindByName(std::string_view Name) const;

    std::vector<std::unique_ptr<TKshDivisionNeed>> Items;
};

class TPovBook {
public:
    TPovBook() = default;
    TPovBook(const TPovBook&) = delete;
    TPovBook& operator=(const TPovBook&) = delete;

    // By the file name without letter case: "BookData.xml" loads the book file,
    // "BookClone.xml" the clone; any other name leaves the book unchanged.
    void LoadFromFile(const std::string& Path);
    void LoadBookDataFile(const std::string& Path);
    // Fills the fields from the children of a book element; a null element does nothing.
    void LoadFromXml(const platform::xml::Node* Element, const std::string& Path);
    // An edition that shares the data of the one named by "BookData" and replaces its
    // revision code, history and (when given) name.
    void LoadCloneFile(const std::string& Path);
    // Every field of the other book but IsClone and BaseDir.
    void Assign(const TPovBook& Source);

    // BookDir/Name when that file exists, else DefDBDir/Name.
    std::string GetDataFilePath(const std::string& FileName) const;
    // The folder of the construction side's element-property tables: that of the
    // edition's "Common.dat" (GetDataFilePath). An edition that keeps its tables in
    // ConstDir only, as editions were laid out before, is read from there.
    std::string ConstDatabaseDir() const;

    std::int32_t GetIdKind() const { return ID / 100000000; }
    std::int32_t GetIdSeries() const;
    std::int32_t GetIdSubSeries() const;
    std::int32_t GetRevisionCode() const { return ID % 1000; }
    std::int32_t GetBookCategory() const;

    bool IsSameSeries(const TPovBook& Other) const;
    bool HasNoSeries() const { return GetIdSeries() == 0 && GetIdSubSeries() == 0; }
    bool HasLaterRevisionThan(const TPovBook& Other) const {
        return GetRevisionCode() > Other.GetRevisionCode();
    }
    // The kind of ordering organisation for the element-property overrides (1 to 7).
    std::uint8_t GetPropertyKind() const;
    // Clears the list and fills it with the photo DTD names the edition accepts.
    void GetPhotoDtdNames(vcl::TStrings& List) const;
    // The name of the collected register data in the check's "not found" message.
    std::string GetCredasFileText(std::uint8_t FolderKind) const;

    int GetOrganCategoryCount() const { return static_cast<int>(OrganCategories.size()); }
    TOrganCategory* GetOrganCategory(int Index) const { return OrganCategories.at(Index).get(); }
    TOrganCategory* AddOrganCategory();

    // True when the edition satisfies every condition of the rule.
    bool Satisfies(const TEditionRule& Rule) const;

#define VT_DECLARE_EDITION_PREDICATE(name, rule) bool name() const;
    VT_EDITION_PREDICATES(VT_DECLARE_EDITION_PREDICATE)
#undef VT_DECLARE_EDITION_PREDICATE

    // Editions that allow management folders with free (Japanese) names.
    bool AllowsAnyJPNFolders() const;

    std::int32_t ID = -1;
    std::string DrawDir;
    std::string ConstDir;
    std::string RefOrganDir;
    std::string Name;
    std::string History;
    std::uint8_t BookType = 0;
    std::string ConstStr;
    std::string DrawStr;
    std::string DefDBDir;
    std::string BookDataFileName;
    std::uint8_t CADStandardType = 0;
    std::string BookFileName;
    std::string BookDir;
    bool IsClone = false;
    std::string BaseDir;
    std::string DrawORGDir;
    std::uint8_t DrawORGMode = 0;
    bool OthrsNumberCheck = true;
    std::vector<std::unique_ptr<TOrganCategory>> OrganCategories;
    bool MustInputBoundaryCoordinates = false;
    bool MustInputReferencePoint = false;
    TLatitudeLongitudeRange LatitudeLongitudeRange;
    bool CheckOutOfKouki = false;
    bool CheckReverseMeetDate = false;
    TKshDivisionNeedList KshDivisionNeeds;
    std::uint8_t PhotoDTDType = 0;
    TDrawingFileFormatInfo DrawingFileFormatInfo;
    TLayerInfo LayerInfo;
    std::int32_t MaxExtensionLength = 3;
    bool AcceptOrderLayer = false;
    std::uint8_t LayerCheckType = 0;
    std::uint8_t SXFVersionCheckType = 1;
    bool UseSXFZip = false;
    std::int32_t DefaultCorinsVersion = 6;
    TDrawingFileSizeCheck DrawingFileSizeCheck;
    std::uint8_t DeliveryType = 0;
    bool CheckAddressInfo = true;

private:
    // BaseDir, or the default editions folder when it is empty.
    std::string BaseFolder() const;
};

// One predicate of the table, for callers that walk them all.
struct TEditionPredicate {
    const char* Name;
    bool (TPovBook::*Member)() const;
};
const std::vector<TEditionPredicate>& GetEditionPredicates();
