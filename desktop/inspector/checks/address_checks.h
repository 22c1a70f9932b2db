// The address rules of the data check against the two address masters delivered with the
// program: the local-government code table (a five-digit address code must exist in it)
// and the municipality boundary table (an address must name a municipality of its
// codes; the boundary coordinates must reach every entered municipality).
//
// Both masters are CSV files below "Common Files/Pov/" of the program folder; a missing
// or empty file reads as an empty table.
#pragma once

#include <string>
#include <vector>

class TCategory;
class TPovField;
class TPovInfo;
class TCsvList;

class TAddressCodeChecker {
public:
    // True for "50…", for "99" + "999", and when a row after the heading holds the
    // parts in its first columns (a row with fewer columns never matches).
    bool IsValidCode(const TCsvList& Table, const std::vector<std::string>& Parts,
                     int LastIndex) const;
};

// The municipality boundary table of one information walk.
class TAddressChecker {
public:
    struct TArea {
        std::string Code;
        std::string Name;
        double West = 0, East = 0, North = 0, South = 0;  // degrees
        bool HasBounds = false;
    };

    // Reads "都道府県市区町村境界.amf" below the folder (with a trailing separator).
    explicit TAddressChecker(const std::string& ProgramFolder);

    // Rows after the heading; a row whose four bounds are all empty has no bounds.
    std::vector<TArea> Areas;
};

// The local-government code table for the CORINS master version in use.
std::string AddressCodeTablePath(const std::string& ProgramFolder, int CorinsVersion);
// The address-code rule of a field: false gives code 90.
bool CheckAddressCode(const std::string& ProgramFolder, int CorinsVersion, const std::string& Code);

bool CheckAddress(const TAddressChecker& Checker, const TPovField& AddressField);
// Whether one "住所" field of the category matches its codes; First receives the first.
bool CheckAddresses(const TAddressChecker& Checker, const TCategory& AddressInfo,
                    const TPovField*& First);
bool CheckBoundaryArea(const TAddressChecker& Checker, const TPovField& Field,
                       const TPovInfo& Info);
double DmsTextToDegrees(const std::string& Text);
