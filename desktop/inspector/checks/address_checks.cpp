/*
 * Checks the addresses of a deliverable against tables in "Common Files/Pov": address codes
 * against a code table, address texts against municipality names, and boundary coordinates against
 * the rectangle of each municipality. The code table is loaded on first use and shared by the
 * process, while the municipalities are read once by the TAddressChecker constructor and passed to
 * the other checks. CheckAddresses judges texts through CheckAddress, and CheckBoundaryArea
 * gathers the codes of an information and tests each one. The address and boundary checks pass
 * when a value is marked unknown or the municipality table is empty, so a failure there means a
 * real mismatch.
 */
#include "desktop/inspector/checks/address_checks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/csv_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

constexpr const char* kUnknownCode = "99999";
constexpr const char* kUnknownAngle = "99999999";

// Reads a master; a missing or unreadable file is an empty table.
void LoadTable(const std::string& Path, TCsvList& Table) {
    try {
        Table.LoadFromFile(Path);
    } catch (const std::exception&) {
        // Drops rows read before the failure, so a damaged file counts as empty and not as a
        // shorter table.
        Table.Clear();
    }
}

// The code table is read once per path for the process: the rule runs for every address
// code of every information.
const TCsvList& CachedCodeTable(const std::string& Path) {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<TCsvList>> tables;
    // Held during the load too, so two first callers do not both read the file. The returned
    // reference outlives the lock because entries are never removed. A failed load is kept as
    // well: its empty table serves that path until the process ends.
    std::lock_guard<std::mutex> lock(guard);
    auto& table = tables[Path];
    if (!table) {
        table = std::make_unique<TCsvList>();
        LoadTable(Path, *table);
    }
    return *table;
}

bool TextContains(const std::string& Text, const std::string& Part) {
    return FindChars(Text, Part) != std::string::npos;
}

// The values of the "住所コード" fields that are siblings of the field.
std::vector<std::string> SiblingCodes(const TPovField& Field) {
    std::vector<std::string> codes;
    const TElementNode* group = Field.GetParent();
    if (group == nullptr) return codes;
    for (int i = 0; i < group->GetCount(); ++i) {
        const auto* text = dynamic_cast<const TTextElement*>(group->GetNode(i));
        if (text && text->GetName() == "住所コード") codes.push_back(text->GetText());
    }
    return codes;
}

// Descends only through "工事件名等" groups, so address groups nested elsewhere are not collected. Each
// code is kept once, in order of first appearance.
void CollectCodes(const TElementNode& Node, std::vector<std::string>& Codes) {
    for (int i = 0; i < Node.GetCount(); ++i) {
        const auto* child = dynamic_cast<const TElementNode*>(Node.GetNode(i));
        if (child == nullptr) continue;
        if (child->GetName() == "住所情報") {
            for (int j = 0; j < child->GetCount(); ++j) {
                const auto* text = dynamic_cast<const TTextElement*>(child->GetNode(j));
                if (text && text->GetName() == "住所コード" &&
                    std::find(Codes.begin(), Codes.end(), text->GetText()) == Codes.end())
                    Codes.push_back(text->GetText());
            }
        } else if (child->GetName() == "工事件名等") {
            CollectCodes(*child, Codes);
        }
    }
}

bool IsBoundaryInCityArea(const TAddressChecker& Checker, const TPovInfo& Info,
                          const std::string& Code) {
    std::string bounds[4];
    const char* names[4] = {"西側境界座標経度", "東側境界座標経度", "北側境界座標緯度",
                            "南側境界座標緯度"};
    for (int i = 0; i < 4; ++i) {
        bounds[i] = vcl::Trim(Info.GetFieldValue(names[i]));
        // One missing or unknown side leaves no rectangle to compare, so the boundary passes.
        if (bounds[i].empty() || bounds[i] == kUnknownAngle) return true;
    }
    const auto row = std::find_if(Checker.Areas.begin(), Checker.Areas.end(),
                                  [&](const TAddressChecker::TArea& a) { return a.Code == Code; });
    if (row == Checker.Areas.end() || !row->HasBounds) return true;
    const double west = DmsTextToDegrees(bounds[0]);
    const double east = DmsTextToDegrees(bounds[1]);
    const double north = DmsTextToDegrees(bounds[2]);
    const double south = DmsTextToDegrees(bounds[3]);
    const double width = east - west;
    const double height = north - south;
    constexpr double e = 1e-9;
    // Taken together the limits say that the two rectangles overlap or touch. With an area from
    // 139 to 140 degrees, a boundary from 138.5 to 139.2 passes, as 139.2 reaches past 139, while
    // one from 138.2 to 138.9 fails. The tolerance e only absorbs rounding: one second is about
    // 0.00028 degrees.
    return west >= row->West - width - e && west <= row->East + e && east >= row->West - e &&
           east <= row->East + width + e && north <= row->North + height + e &&
           north >= row->South - e && south <= row->North + e && south >= row->South - height - e;
}

}  // namespace

bool TAddressCodeChecker::IsValidCode(const TCsvList& Table, const std::vector<std::string>& Parts,
                                      int LastIndex) const {
    if (Parts.empty()) return false;
    // These two forms are valid without a table row: "50" whatever follows it, and "99" with
    // "999", which together make kUnknownCode. With an empty table nothing else passes.
    if (Parts[0] == "50") return true;
    if (Parts.size() > 1 && Parts[0] == "99" && Parts[1] == "999") return true;
    // Only the leading columns up to LastIndex are compared, and no more than there are parts:
    // LastIndex 1 with two parts compares columns 0 and 1, LastIndex 0 just the first. Row 0 is
    // skipped, as in the municipality table.
    const int needed = std::min<int>(LastIndex + 1, static_cast<int>(Parts.size()));
    auto& table = const_cast<TCsvList&>(Table);
    for (int r = 1; r < table.GetCount(); ++r) {
        const vcl::TStringList* row = table.GetRow(r);
        if (row->GetCount() < needed) continue;
        bool match = true;
        for (int i = 0; i < needed && match; ++i) match = row->Strings(i) == Parts[i];
        if (match) return true;
    }
    return false;
}

// ProgramFolder must end with a separator, since the file name is appended directly. Only the
// exact version 202103 selects the 2020 table; any other number, higher ones included, gets the
// 2010 one.
std::string AddressCodeTablePath(const std::string& ProgramFolder, int CorinsVersion) {
    const std::string folder = ProgramFolder.empty() ? GetExeDir() : ProgramFolder;
    return folder + (CorinsVersion == 202103 ? "Common Files/Pov/AutonomyJIS_2020.amf"
                                             : "Common Files/Pov/AutonomyJIS_2010.amf");
}

bool CheckAddressCode(const std::string& ProgramFolder, int CorinsVersion,
                      const std::string& Code) {
    // Splits the code into two and three characters: "13101" becomes "13" and "101". The length
    // tests keep substr within a short code; "13" alone gives an empty second part, which matches
    // only a row whose second column is empty.
    const std::vector<std::string> parts = {Code.substr(0, std::min<std::size_t>(2, Code.size())),
                                            Code.size() > 2 ? Code.substr(2, 3) : std::string()};
    return TAddressCodeChecker().IsValidCode(
        CachedCodeTable(AddressCodeTablePath(ProgramFolder, CorinsVersion)), parts, 1);
}

TAddressChecker::TAddressChecker(const std::string& ProgramFolder) {
    const std::string folder = ProgramFolder.empty() ? GetExeDir() : ProgramFolder;
    TCsvList table;
    LoadTable(folder + "Common Files/Pov/都道府県市区町村境界.amf", table);
    for (int r = 1; r < table.GetCount(); ++r) {
        const vcl::TStringList* row = table.GetRow(r);
        if (row->GetCount() < 2) continue;
        TArea area;
        area.Code = row->Strings(0);
        area.Name = row->Strings(1);
        std::string bounds[4];
        // Columns 2 to 5 hold west, east, north and south in that order; a column the row lacks is
        // read as empty.
        for (int i = 0; i < 4; ++i) bounds[i] = row->GetCount() > 2 + i ? row->Strings(2 + i) : "";
        // A row without bounds names the municipality but says nothing of its area: the
        // boundary test takes it for no row.
        area.HasBounds =
            !(bounds[0].empty() && bounds[1].empty() && bounds[2].empty() && bounds[3].empty());
        area.West = DmsTextToDegrees(bounds[0]);
        area.East = DmsTextToDegrees(bounds[1]);
        area.North = DmsTextToDegrees(bounds[2]);
        area.South = DmsTextToDegrees(bounds[3]);
        Areas.push_back(std::move(area));
    }
}

bool CheckAddress(const TAddressChecker& Checker, const TPovField& AddressField) {
    const std::vector<std::string> codes = SiblingCodes(AddressField);
    // One empty or unknown code among the siblings is enough to pass the address, even if the
    // other codes are filled in.
    for (const std::string& code : codes)
        if (code.empty() || code == kUnknownCode) return true;
    // Without a boundary table nothing can be compared: the address is not failed.
    if (Checker.Areas.empty()) return true;
    const std::string address = AddressField.GetText();
    for (const TAddressChecker::TArea& area : Checker.Areas) {
        if (area.Name.empty() || !TextContains(address, area.Name)) continue;
        // A name found with a different code does not end the search, because municipalities can
        // share a name: 府中市 exists in both Tokyo and Hiroshima, and the matching row may come
        // later. An address without any sibling code finds no match and fails.
        if (std::find(codes.begin(), codes.end(), area.Code) != codes.end()) return true;
    }
    return false;
}

// One passing address is enough for the whole group, and a group without addresses passes. First
// is the first address field whether or not that one passed, and null when there is none; it
// points into AddressInfo.
bool CheckAddresses(const TAddressChecker& Checker, const TCategory& AddressInfo,
                    const TPovField*& First) {
    First = nullptr;
    bool any = false;
    for (int i = 0; i < AddressInfo.GetCount(); ++i) {
        const auto* field = dynamic_cast<const TPovField*>(AddressInfo.GetNode(i));
        if (field == nullptr || field->GetName() != "住所") continue;
        if (First == nullptr) First = field;
        if (CheckAddress(Checker, *field)) any = true;
    }
    return First == nullptr || any;
}

// Unlike CheckAddresses, every known code has to pass, and the first mismatch ends the loop. An
// information without codes passes.
bool CheckBoundaryArea(const TAddressChecker& Checker, const TPovField& /*Field*/,
                       const TPovInfo& Info) {
    std::vector<std::string> codes;
    CollectCodes(Info, codes);
    bool result = true;
    for (const std::string& code : codes) {
        if (!result) break;
        if (code.empty() || code == kUnknownCode) continue;
        result = IsBoundaryInCityArea(Checker, Info, code);
    }
    return result;
}

double DmsTextToDegrees(const std::string& Text) {
    std::string d, m, s;
    SplitDmsText(Text, d, m, s);
    // Dividing by 60.0 and 3600.0 keeps the fractions that integer division would lose: the parts
    // 139, 41 and 30 give 139 + 0.68333 + 0.00833, about 139.69167.
    return ParseLeadingInt(d) + ParseLeadingInt(m) / 60.0 + ParseLeadingInt(s) / 3600.0;
}
