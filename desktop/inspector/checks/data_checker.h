// The field level of the data check: TDataChecker walks one management information
// tree, applies to every field the checks its element property asks for (required,
// length, fixed length, character class, date) and then the rules that depend on the
// field's name, its check-mode bits and the edition, and reports each finding as a code
// through the options' error callback. It reads the deliverable and the masters only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/inspector/checks/check_types.h"

class TAddressChecker;
class TCategory;
class TCustomCADAccessoryDataChecker;
class TLatitudeLongitudeRange;
class TPovBook;
class TPovField;
class TPovInfo;
namespace platform::vcl {
class TStrings;
}

class TCheckOptions {
public:
    using TErrorHandler =
        std::function<void(const TCustomElement* Element, const TErrorRec& Record, int Code)>;
    using TInfoHandler = std::function<const TPovInfo*()>;

    TCheckOptions(TCheckValueLists& Lists, TErrorHandler OnError, TInfoHandler OnGetInfo = {})
        : OnError(std::move(OnError)), OnGetInfo(std::move(OnGetInfo)), Lists(Lists) {}

    TErrorHandler OnError;
    // The information of the document whose file entry is under check; may be unset.
    TInfoHandler OnGetInfo;
    TCheckValueLists& Lists;
    // The drawing-kind rules run; off for the rest of a tree once code 42 was reported.
    bool DrawingTypeChecks = true;
};

// True when the value is empty, the list is empty or the value is one of the items
// (with letter case).
bool IsInFixedItems(const std::string& Value, const platform::vcl::TStrings& Items);
// True when the value is empty, the list is empty or the value begins with an item.
bool StartsWithFixedItem(const std::string& Value, const platform::vcl::TStrings& Items);
// An empty (after trimming) text, or a yyyy-mm-dd date of the check length that exists.
bool IsValidDateText(const std::string& Text, int CheckLength);

class TDataChecker {
public:
    TDataChecker(const TPovBook& Book, const TCheckedDeliverable& Deliverable, int CorinsVersion);
    ~TDataChecker();
    TDataChecker(const TDataChecker&) = delete;
    TDataChecker& operator=(const TDataChecker&) = delete;

    // True when nothing was reported in the tree; a null or undelivered information is
    // not checked.
    bool CheckInformation(const TCategory* Info, TCheckOptions& Options);
    // Hands the current record and the code to the options' OnError.
    void ReportError(int Code, const TCustomElement* Element);
    // The CAD accessory checker of the information under check is released.
    void FreeCadChecker();

    const TPovBook& Book;
    const TCheckedDeliverable& Deliverable;
    int CorinsVersion;
    // The record of the field under check.
    TErrorRec Record;
    const TPovField* CurrentField = nullptr;
    // The area that code 27 names: the edition's, or an office's while that is reported.
    const TLatitudeLongitudeRange* CurrentArea = nullptr;

private:
    // The attribute findings of a field as bits (1 required, 2 too long, 4 wrong fixed
    // length, 8 character class, 16 date, 32 must be blank).
    int AttributeBits(const TPovField& Field) const;
    void CheckField(const TPovField& Field);
    void CheckFieldRules(const TPovField& Field);
    void CheckCategoryTwoToSeven(const TPovField& Field);
    void CheckCadField(const TPovField& Field);
    // The checker for the information's SXF version; null when none applies.
    const TCustomCADAccessoryDataChecker* GetCadChecker(const TPovInfo* Info);
    const TAddressChecker& GetAddressChecker();
    std::string ConstructionValue(const char* Name) const;
    bool MayBeLongerFileName(const TPovField& Field, const std::string& Value) const;

    TCheckOptions* Options = nullptr;
    int Reports = 0;
    int Depth = 0;
    std::unique_ptr<TCustomCADAccessoryDataChecker> CadChecker;
    bool CadCheckerMade = false;
    std::unique_ptr<TAddressChecker> AddressChecker;
};
