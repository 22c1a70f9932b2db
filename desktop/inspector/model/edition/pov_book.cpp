/*
 * Loads the data of one guideline edition from its XML book file into TPovBook and answers
 * questions about that edition. LoadFromFile picks the loader by file name; a clone file first
 * loads the "BookData.xml" it refers to and then replaces a few values. The small record types
 * each read their own child element and fill in defaults for what it leaves out. ID, BookType and
 * CADStandardType are the shared basis: later defaults, the queries and the generated edition
 * predicates are all computed from them, so they must be loaded first. A missing or non-numeric
 * required value throws EBookDataError.
 */
#include "desktop/inspector/model/edition/pov_book.h"

#include <charconv>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/xml_utils.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/xml/document.h"

namespace {

using platform::xml::Node;

// The number formed by the digits at 1-based positions [from, from + count) of the
// decimal text of the ID; 0 when the text is shorter. Only the first position of the
// text can hold the minus sign, so those positions hold digits only.
std::int32_t IdDigits(std::int32_t id, int from, int count) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion always fits.
    // to_chars writes no terminator, which is why the length comes from the returned pointer.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, id).ptr;
    const int length = static_cast<int>(end - text);
    std::int32_t value = 0;
    // A text that ends inside the wanted range gives the digits it has: 123 with from 2 and count
    // 3 gives 23. Leading zeros vanish, so the digits "040" give 40.
    for (int i = from - 1; i < from - 1 + count && i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Bit n of the mask stands for the value n, so 0x90 holds 4 and 7. The range test comes first
// because a shift by a negative count or by 32 and more is undefined; such values count as not in
// the set.
bool InBits(std::uint32_t bits, int value) {
    return value >= 0 && value < 32 && ((bits >> value) & 1u) != 0;
}

// A key that every book file must hold: its element's text. Missing: the book does not
// load.
std::string RequiredText(const Node* element, const char* key, const std::string& path) {
    const Node* child = element->FindChild(key);
    if (child == nullptr || child->NodeType() != platform::xml::NodeType::Element) {
        throw EBookDataError(path + ": \"" + key + "\" がありません。");
    }
    // Only the absence of the element throws; one that is present passes with whatever text it
    // holds.
    return child->Text();
}

// Unlike ChildInt, there is no default to fall back on: a text that is not an integer stops the
// loading of the book, and the message names the file, key and value.
std::int32_t RequiredInt(const Node* element, const char* key, const std::string& path) {
    const std::string text = RequiredText(element, key, path);
    std::int32_t value = 0;
    if (!vcl::TryStrToInt(text, value)) {
        throw EBookDataError(path + ": \"" + key + "\" の値 \"" + text +
                             "\" は数値ではありません。");
    }
    return value;
}

// Accepts a null element, so a record can be loaded from a child that the book file does not have
// and simply receives its defaults.
std::int32_t ChildInt(const Node* element, const char* key, std::int32_t def) {
    return element == nullptr ? def : GetXMLChildInt(element, key, def);
}

std::string ChildText(const Node* element, const char* key) {
    return element == nullptr ? std::string() : GetXMLChildText(element, key, "");
}

// The element itself must not be null here, unlike in ChildInt and ChildText. The result is null
// when the child is missing or is not an element, and the LoadFromXml methods of the records take
// that null as "use the defaults".
const Node* Child(const Node* element, const char* key) {
    const Node* child = element->FindChild(key);
    return child != nullptr && child->NodeType() == platform::xml::NodeType::Element ? child
                                                                                     : nullptr;
}

std::string FolderOf(const std::string& path) {
    return platform::files::ExcludeTrailingSeparator(platform::files::SplitPath(path).folder);
}

std::string FileNameOf(const std::string& path) {
    const platform::files::PathParts parts = platform::files::SplitPath(path);
    return parts.name + parts.extension;
}

}  // namespace

// ---- Records ----

void TLatitudeLongitudeRange::Assign(const TLatitudeLongitudeRange& Source) {
    *this = Source;
}

// The built-in range applies only when the whole element is missing. An element that is present
// but lacks a key leaves that bound empty instead of taking the built-in one.
void TLatitudeLongitudeRange::LoadFromXml(const Node* Element) {
    if (Element == nullptr) {
        RangeName = "日本";
        ErrorLevel = 0;
        WestLongitude = "1225559";
        EastLongitude = "1535912";
        NorthLatitude = "0453319";
        SouthLatitude = "0202514";
        return;
    }
    RangeName = ChildText(Element, "RangeName");
    WestLongitude = ChildText(Element, "WestLongitude");
    EastLongitude = ChildText(Element, "EastLongitude");
    NorthLatitude = ChildText(Element, "NorthLatitude");
    SouthLatitude = ChildText(Element, "SouthLatitude");
    ErrorLevel = ChildInt(Element, "ErrorLevel", 0);
}

void TDrawingFileFormatInfo::Assign(const TDrawingFileFormatInfo& Source) {
    *this = Source;
}

// With no format bit set, IsAllowed refuses every extension and GetFormatNames is empty.
void TDrawingFileFormatInfo::Reset() {
    ErrorLevel = 1;
    FileFormatType = 0;
}

void TDrawingFileFormatInfo::LoadFromXml(const Node* Element) {
    if (Element == nullptr) {
        Reset();
        return;
    }
    ErrorLevel = ChildInt(Element, "ErrorLevel", 1);
    FileFormatType = ChildInt(Element, "FileFormatType", 0);
}

// The comparison is exact: the extension must include the dot and be in upper case, so ".p21"
// gives 0 just as an unknown extension does.
std::int32_t TDrawingFileFormatInfo::FormatBit(std::string_view Extension) {
    if (Extension == ".P21") return kFormatP21;
    if (Extension == ".SFC") return kFormatSFC;
    if (Extension == ".P2Z") return kFormatP2Z;
    if (Extension == ".SFZ") return kFormatSFZ;
    return 0;
}

// An unknown extension has no bit to match, so it is refused even when every format bit is set.
bool TDrawingFileFormatInfo::IsAllowed(std::string_view Extension) const {
    return (FileFormatType & FormatBit(Extension)) != 0;
}

std::string TDrawingFileFormatInfo::GetFormatNames() const {
    static constexpr struct {
        std::int32_t bit;
        const char* name;
    } kNames[] = {
        {kFormatP21, "P21"}, {kFormatSFC, "SFC"}, {kFormatP2Z, "P2Z"}, {kFormatSFZ, "SFZ"}};
    std::string names;
    // The names follow the order of the table, not that of the book file: the bits for P2Z and P21
    // together give "P21, P2Z".
    for (const auto& n : kNames) {
        if ((FileFormatType & n.bit) == 0) continue;
        if (!names.empty()) names += ", ";
        names += n.name;
    }
    return names;
}

void TDrawingFileSizeCheck::Assign(const TDrawingFileSizeCheck& Source) {
    *this = Source;
}

void TDrawingFileSizeCheck::Reset() {
    FileFormatType = 0;
    LimitSize = 0;
}

// A null element gives 0 for both values, the same state as Reset, and AppliesTo is then false for
// every extension.
void TDrawingFileSizeCheck::LoadFromXml(const Node* Element) {
    FileFormatType = ChildInt(Element, "FileFormatType", 0);
    LimitSize = ChildInt(Element, "LimitSize", 0);
}

bool TDrawingFileSizeCheck::AppliesTo(std::string_view Extension) const {
    return (FileFormatType & FormatBit(Extension)) != 0;
}

void TLayerInfo::Assign(const TLayerInfo& Source) {
    *this = Source;
}

void TLayerInfo::LoadFromXml(const Node* Element, bool CadType3Or4, bool Kind3Or6Or7) {
    // -1 marks a length that is still to be defaulted, so a book that writes -1 itself gets the
    // default as well.
    ObjectKeta = ChildInt(Element, "ObjectKeta", -1);
    ElemKeta = ChildInt(Element, "ElemKeta", -1);
    UserKeta = ChildInt(Element, "UserKeta", -1);
    // The layer names of the newer CAD standards hold a three-digit object part; the
    // user part takes what the 256-byte name leaves.
    const std::int32_t object = CadType3Or4 && !Kind3Or6Or7 ? 3 : 4;
    // Defaults for object, element and user part: 3, 4, 245 for CAD type 3 or 4 with another kind
    // than 3, 6 or 7; 4, 4, 244 for the same CAD types with one of those kinds; 4, 4, 245 for the
    // other CAD types. Each part is defaulted on its own, so a book may give just one of them.
    const std::int32_t user = CadType3Or4 && Kind3Or6Or7 ? 244 : 245;
    if (ObjectKeta == -1) ObjectKeta = object;
    if (ElemKeta == -1) ElemKeta = 4;
    if (UserKeta == -1) UserKeta = user;
}

// -1 stands for a category that the element does not give.
void TOrganCategory::ReadFromXML(const Node* Element) {
    Category1 = ChildInt(Element, "Category1", -1);
    Category2 = ChildInt(Element, "Category2", -1);
    Category3 = ChildInt(Element, "Category3", -1);
}

void TOrganCategory::Assign(const TOrganCategory& Source) {
    *this = Source;
}

void TKshDivisionNeed::ReadFromXML(const Node* Element) {
    // A null element leaves the record as it was instead of resetting it.
    if (Element == nullptr) return;
    Name = ChildText(Element, "Name");
    Kousyu = static_cast<std::uint8_t>(ChildInt(Element, "Kousyu", 0));
    Syubetu = static_cast<std::uint8_t>(ChildInt(Element, "Syubetu", 0));
    Saibetu = static_cast<std::uint8_t>(ChildInt(Element, "Saibetu", 0));
}

void TKshDivisionNeed::Assign(const TKshDivisionNeed& Source) {
    *this = Source;
}

// An unknown division answers 0, which cannot be told from a division whose key is missing in the
// book.
std::uint8_t TKshDivisionNeed::GetNeed(std::string_view Division) const {
    if (Division == "工種") return Kousyu;
    if (Division == "種別") return Syubetu;
    if (Division == "細別") return Saibetu;
    return 0;
}

// Returns the index of the new record for GetItem. The records are held by pointer, so the address
// of one stays valid while the list grows, until Clear destroys it.
int TKshDivisionNeedList::Add() {
    Items.push_back(std::make_unique<TKshDivisionNeed>());
    return GetCount() - 1;
}

// Copies the records themselves, so the two lists share nothing afterwards.
void TKshDivisionNeedList::Assign(const TKshDivisionNeedList& Source) {
    Clear();
    for (const auto& item : Source.Items) GetItem(Add())->Assign(*item);
}

void TKshDivisionNeedList::LoadFromXML(const Node* Element) {
    Clear();
    if (Element == nullptr) return;
    for (const Node* child : Element->ChildNodes()) {
        // Text and comments between the records are skipped. The name of an element is not tested:
        // each child element becomes one record.
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        GetItem(Add())->ReadFromXML(child);
    }
}

// The first record wins when a name occurs twice. The list keeps ownership of the result, which is
// null when no name matches.
TKshDivisionNeed* TKshDivisionNeedList::FindByName(std::string_view Name) const {
    for (const auto& item : Items) {
        if (item->Name == Name) return item.get();
    }
    return nullptr;
}

// ---- The book ----

void TPovBook::LoadFromFile(const std::string& Path) {
    // The case of the file name does not matter. A file with any other name is ignored without an
    // error and leaves the book unchanged.
    const std::string name = FileNameOf(Path);
    if (vcl::SameText(name, "BookData.xml")) {
        LoadBookDataFile(Path);
    } else if (vcl::SameText(name, "BookClone.xml")) {
        LoadCloneFile(Path);
    }
}

namespace {

// The document element of a book file; throws when the file does not load as XML.
const Node* LoadBookDocument(platform::xml::Document& document, const std::string& path) {
    // The returned node belongs to the document, so the caller has to keep the document alive for
    // as long as it reads from the node.
    if (!document.LoadFromFile(path)) {
        const platform::xml::ParseError& error = document.LastError();
        std::string message = path + ": " + error.reason;
        // The line number is added to the message only when the parser reports one.
        if (error.line > 0) message += " (" + std::to_string(error.line) + ")";
        throw EBookDataError(message);
    }
    const Node* element = document.DocumentElement();
    if (element == nullptr) throw EBookDataError(path + ": 要素がありません。");
    return element;
}

}  // namespace

void TPovBook::LoadBookDataFile(const std::string& Path) {
    platform::xml::Document document;
    LoadFromXml(LoadBookDocument(document, Path), Path);
}

std::string TPovBook::BaseFolder() const {
    return BaseDir.empty() ? GetDefaultBooksDir() : BaseDir;
}

// Fields are assigned as they are read, so an exception from a required key leaves the earlier
// fields with the new file's values and the later ones with the old.
void TPovBook::LoadFromXml(const Node* Element, const std::string& Path) {
    if (Element == nullptr) return;

    // Later defaults depend on earlier values, so the order is fixed.
    ID = RequiredInt(Element, "ID", Path);
    Name = RequiredText(Element, "Name", Path);
    History = RequiredText(Element, "History", Path);
    BookType = static_cast<std::uint8_t>(RequiredInt(Element, "BookType", Path));

    // BookType has to be set by now because GetBookCategory is computed from it. For example,
    // BookType 8 is category 2 and defaults to CAD type 2, while BookType 9 is category 5 and
    // defaults to 4. A value in the file takes precedence over this default.
    std::int32_t cadDefault = 0;
    switch (GetBookCategory()) {
        case 1:
            cadDefault = 1;
            break;
        case 2:
            cadDefault = 2;
            break;
        case 3:
        case 4:
            cadDefault = 3;
            break;
        case 5:
        case 6:
        case 7:
            cadDefault = 4;
            break;
        default:
            break;
    }
    CADStandardType = static_cast<std::uint8_t>(ChildInt(Element, "CADStandardType", cadDefault));

    // The book files write Windows paths; inside the system "/" separates.
    const std::string base = BaseFolder();
    using platform::files::NormalizeSeparators;
    // The folder is appended to the base as plain text, so the separator between them must come
    // from one of the two.
    ConstDir = NormalizeSeparators(base + RequiredText(Element, "ConstDir", Path));
    DrawDir = NormalizeSeparators(base + RequiredText(Element, "DrawDir", Path));
    // These two keys are optional; without them the path is the base folder itself, not an empty
    // string.
    RefOrganDir = NormalizeSeparators(base + ChildText(Element, "RefOrganDir"));
    DefDBDir = NormalizeSeparators(base + ChildText(Element, "DefDBDir"));
    ConstStr = ChildText(Element, "ConstStr");
    DrawStr = ChildText(Element, "DrawStr");

    // Both names are the same for an ordinary book. LoadCloneFile later points BookFileName at the
    // clone file, while BookDataFileName and BookDir stay with the referenced book.
    BookDataFileName = Path;
    BookFileName = Path;
    BookDir = FolderOf(Path);

    DrawORGDir = ChildText(Element, "DrawORGDir");
    DrawORGMode = static_cast<std::uint8_t>(ChildInt(Element, "DrawORGMode", 0));
    LatitudeLongitudeRange.LoadFromXml(Child(Element, "LatitudeLongitudeRange"));
    KshDivisionNeeds.LoadFromXML(Child(Element, "KshDivisionNeeds"));

    // Only the first run of neighbouring "OrganizationCategories" elements counts. A
    // book without any has no categories.
    OrganCategories.clear();
    for (const Node* node = Child(Element, "OrganizationCategories");
         node != nullptr && node->NodeName() == "OrganizationCategories";
         node = node->NextSibling()) {
        AddOrganCategory()->ReadFromXML(node);
    }

    // An even value (0 when missing) keeps the check of OTHRS numbers on.
    OthrsNumberCheck = ChildInt(Element, "NeedlessOTHRSNumberCheck", 0) % 2 == 0;
    MustInputBoundaryCoordinates = GetXMLChildBool(Element, "MustInputBoundaryCoordinates", false);
    MustInputReferencePoint = GetXMLChildBool(Element, "MustInputReferencePoint", false);
    CheckOutOfKouki = GetXMLChildBool(Element, "CheckOutOfKouki", false);
    CheckReverseMeetDate = GetXMLChildBool(Element, "CheckReverseMeetDate", false);
    PhotoDTDType = static_cast<std::uint8_t>(ChildInt(Element, "PhotoDTDType", 0));
    DrawingFileFormatInfo.LoadFromXml(Child(Element, "DrawingFileFormatInfo"));
    MaxExtensionLength = ChildInt(Element, "MaxExtensionLength", 3);
    AcceptOrderLayer = GetXMLChildBool(Element, "AcceptOrderLayer", false);

    // The kind comes from ID and the CAD type from the value read above, so both must be final
    // before these defaults. Kind 7 with CAD type 4 gives LayerCheckType 4, SXFVersionCheckType 2
    // and the layer lengths 4, 4, 244; kind 4 with CAD type 3 gives 1, 2 and 3, 4, 245.
    const std::int32_t kind = GetIdKind();
    const bool kind4Or7 = kind == 4 || kind == 7;
    const bool cad3Or4 = CADStandardType == 3 || CADStandardType == 4;
    LayerCheckType =
        static_cast<std::uint8_t>(ChildInt(Element, "LayerCheckType", kind == 7 ? 4 : 1));
    SXFVersionCheckType = static_cast<std::uint8_t>(
        ChildInt(Element, "SXFVersionCheckType", kind4Or7 && cad3Or4 ? 2 : 1));
    UseSXFZip = GetXMLChildBool(Element, "UseSXFZip", false);
    DeliveryType = static_cast<std::uint8_t>(ChildInt(Element, "DeliveryType", 0));

    LayerInfo.LoadFromXml(Child(Element, "LayerInfo"), cad3Or4,
                          kind == 3 || kind == 6 || kind == 7);
    DefaultCorinsVersion = ChildInt(Element, "DefaultCorinsVersion", 6);
    DrawingFileSizeCheck.LoadFromXml(Child(Element, "DrawingFileSizeCheck"));
    // This check is on unless the book turns it off; the other switches read by GetXMLChildBool
    // default to off.
    CheckAddressInfo = GetXMLChildBool(Element, "CheckAddressInfo", true);
}

void TPovBook::LoadCloneFile(const std::string& Path) {
    platform::xml::Document document;
    const Node* clone = LoadBookDocument(document, Path);
    // The clone's own required values are read before the referenced book is loaded, so a clone
    // file that lacks one throws while the book is still untouched.
    const std::string referenced = RequiredText(clone, "BookData", Path);
    const std::string history = RequiredText(clone, "History", Path);
    const std::int32_t revision = RequiredInt(clone, "RevisionCode", Path);

    LoadBookDataFile(platform::files::JoinPath(
        platform::files::NormalizeSeparators(BaseFolder() + referenced), "BookData.xml"));

    // These assignments must follow the load above, which would overwrite them with the referenced
    // book's values.
    History = history;
    // Replaces the last three digits of the ID: 104002001 with revision 3 becomes 104002003. The
    // revision must lie in 0 to 999, as a larger one would carry into the sub-series digits.
    ID = ID / 1000 * 1000 + revision;
    BookFileName = Path;
    IsClone = true;
    // The name is optional in a clone; without it the referenced book's name stays.
    const std::string name = ChildText(clone, "Name");
    if (!name.empty()) Name = name;
}

void TPovBook::Assign(const TPovBook& Source) {
    // The lists are cleared before they are refilled from Source, so without this test assigning a
    // book to itself would empty them.
    if (&Source == this) return;
    // The values are copied one by one, so a field added to the class needs its own line here. The
    // organisation categories are owned by pointer and are therefore copied record by record.
    ID = Source.ID;
    DrawDir = Source.DrawDir;
    ConstDir = Source.ConstDir;
    RefOrganDir = Source.RefOrganDir;
    Name = Source.Name;
    History = Source.History;
    BookType = Source.BookType;
    ConstStr = Source.ConstStr;
    DrawStr = Source.DrawStr;
    DefDBDir = Source.DefDBDir;
    BookDataFileName = Source.BookDataFileName;
    CADStandardType = Source.CADStandardType;
    BookFileName = Source.BookFileName;
    BookDir = Source.BookDir;
    DrawORGDir = Source.DrawORGDir;
    DrawORGMode = Source.DrawORGMode;
    OthrsNumberCheck = Source.OthrsNumberCheck;
    OrganCategories.clear();
    for (const auto& category : Source.OrganCategories) AddOrganCategory()->Assign(*category);
    MustInputBoundaryCoordinates = Source.MustInputBoundaryCoordinates;
    MustInputReferencePoint = Source.MustInputReferencePoint;
    LatitudeLongitudeRange.Assign(Source.LatitudeLongitudeRange);
    CheckOutOfKouki = Source.CheckOutOfKouki;
    CheckReverseMeetDate = Source.CheckReverseMeetDate;
    KshDivisionNeeds.Assign(Source.KshDivisionNeeds);
    PhotoDTDType = Source.PhotoDTDType;
    DrawingFileFormatInfo.Assign(Source.DrawingFileFormatInfo);
    LayerInfo.Assign(Source.LayerInfo);
    MaxExtensionLength = Source.MaxExtensionLength;
    AcceptOrderLayer = Source.AcceptOrderLayer;
    LayerCheckType = Source.LayerCheckType;
    SXFVersionCheckType = Source.SXFVersionCheckType;
    UseSXFZip = Source.UseSXFZip;
    DefaultCorinsVersion = Source.DefaultCorinsVersion;
    DrawingFileSizeCheck.Assign(Source.DrawingFileSizeCheck);
    DeliveryType = Source.DeliveryType;
    CheckAddressInfo = Source.CheckAddressInfo;
}

// A file in the book's own folder takes precedence over the shared one in DefDBDir. The fallback
// path is returned without a test, so the caller must be ready for a file that does not exist.
std::string TPovBook::GetDataFilePath(const std::string& FileName) const {
    const std::string inBook = platform::files::JoinPath(BookDir, FileName);
    if (FileExistsEx(inBook)) return inBook;
    return platform::files::JoinPath(DefDBDir, FileName);
}

// Tries the book's folder, then DefDBDir, and falls back to ConstDir when neither holds
// "Common.dat". The second existence test is needed because GetDataFilePath does not check its
// fallback.
std::string TPovBook::ConstDatabaseDir() const {
    const std::string common = GetDataFilePath("Common.dat");
    return FileExistsEx(common) ? vcl::ExtractFileDir(common) : ConstDir;
}

// Digits 2 to 4 of the ID: 104002003 gives "040", that is 40.
std::int32_t TPovBook::GetIdSeries() const {
    return IdDigits(ID, 2, 3);
}

// Digits 5 and 6 of the ID: 104002003 gives "02", that is 2.
std::int32_t TPovBook::GetIdSubSeries() const {
    return IdDigits(ID, 5, 2);
}

// The groups do not follow the numeric order: book type 8 belongs with 3 and 4. An unknown type
// gives 0, for which LoadFromXml also defaults the CAD type to 0.
std::int32_t TPovBook::GetBookCategory() const {
    switch (BookType) {
        case 1:
        case 2:
            return 1;
        case 3:
        case 4:
        case 8:
            return 2;
        case 5:
            return 3;
        case 6:
        case 7:
            return 4;
        case 9:
            return 5;
        case 10:
            return 6;
        case 11:
            return 7;
        default:
            return 0;
    }
}

// The revision code is not compared, so different revisions of one edition can match.
bool TPovBook::IsSameSeries(const TPovBook& Other) const {
    return GetIdKind() == Other.GetIdKind() && GetIdSeries() == Other.GetIdSeries() &&
           GetIdSubSeries() == Other.GetIdSubSeries();
}

// Each comparison adds its weight when true. Kinds 2, 3, 4, 6, 7 and 8 give 3, 2, 5, 4, 6 and 7,
// and every other kind gives 1; kind 6, for instance, is 1 + 2 + 1. The result is never 0, the
// value with which TElementProperties excludes no override.
std::uint8_t TPovBook::GetPropertyKind() const {
    const std::int32_t k = GetIdKind();
    return static_cast<std::uint8_t>(1 + 2 * (k == 2 || k == 6) + 4 * (k == 4 || k == 7) +
                                     6 * (k == 8) + (k == 3 || k == 6 || k == 7));
}

void TPovBook::GetPhotoDtdNames(vcl::TStrings& List) const {
    List.Clear();
    // PhotoDTDType has no effect for category 1. Elsewhere type 2 selects the single newer name,
    // and so does type 0 in categories 3 to 7; category 2 with type 0 gets the two older names,
    // "PHOTO04.DTD" first.
    const std::int32_t category = GetBookCategory();
    if (category == 1) {
        const std::int32_t k = GetIdKind();
        List.Add(k == 4 || k == 7 ? "PHOTO02N.DTD" : "PHOTO02.DTD");
    } else if (PhotoDTDType == 2 || (category >= 3 && category <= 7 && PhotoDTDType == 0)) {
        List.Add("PHOTO05.DTD");
    } else {
        List.Add("PHOTO04.DTD");
        List.Add("PHOTO03.DTD");
    }
}

std::string TPovBook::GetCredasFileText(std::uint8_t FolderKind) const {
    const std::int32_t series = GetIdSeries();
    // The order of the tests matters: category 1 of series 40 is settled here whatever its
    // revision. The other categories of that series need a revision above 1 and otherwise end with
    // the empty text.
    if (series == 40 && GetBookCategory() == 1) return "PDFファイル または CREDASデータ";
    if (series == 40 && GetRevisionCode() > 1) {
        return FolderKind == 7 ? "CREDASデータ" : "PDFファイル";
    }
    if (series == 50 || series == 640) return "PDFファイル";
    return {};
}

// The book owns the new record. Its address stays valid while further categories are added, until
// the list is cleared by a load or an Assign.
TOrganCategory* TPovBook::AddOrganCategory() {
    OrganCategories.push_back(std::make_unique<TOrganCategory>());
    return OrganCategories.back().get();
}

// Every condition that the rule sets must hold. A mask of 0 and a negative Series or BookType set
// no condition, while the revision range is always tested, both ends included.
bool TPovBook::Satisfies(const TEditionRule& Rule) const {
    // Fails when membership equals the exclusion flag. With the bits for 4 and 7, kind 4 passes a
    // plain rule and fails an excluding one; kind 5 does the reverse.
    if (Rule.Kinds != 0 && InBits(Rule.Kinds, GetIdKind()) == Rule.KindsExcluded) return false;
    if (Rule.Series >= 0 && GetIdSeries() != Rule.Series) return false;
    // A mask reaches only the values 0 to 31, so a sub-series from 32 to 99 fails every rule that
    // sets this mask.
    if (Rule.SubSeries != 0 && !InBits(Rule.SubSeries, GetIdSubSeries())) return false;
    const std::int32_t revision = GetRevisionCode();
    if (revision < Rule.RevisionFrom || revision > Rule.RevisionTo) return false;
    if (Rule.Categories != 0 && !InBits(Rule.Categories, GetBookCategory())) return false;
    if (Rule.CadTypes != 0 && !InBits(Rule.CadTypes, CADStandardType)) return false;
    if (Rule.BookType >= 0 && BookType != Rule.BookType) return false;
    if (Rule.NeedsDeliveryType && DeliveryType == 0) return false;
    return true;
}

// Turns one entry of the predicate list into a member function with its own constant rule. To add
// a predicate, extend VT_EDITION_PREDICATES rather than writing a function here.
#define VT_DEFINE_EDITION_PREDICATE(name, rule)     \
    bool TPovBook::name() const {                   \
        static constexpr TEditionRule kRule = rule; \
        return Satisfies(kRule);                    \
    }
VT_EDITION_PREDICATES(VT_DEFINE_EDITION_PREDICATE)
#undef VT_DEFINE_EDITION_PREDICATE

bool TPovBook::AllowsAnyJPNFolders() const {
    // Written by hand because a single rule can only join conditions with "and", whereas this
    // needs any one of four editions. It is therefore not among the entries of
    // GetEditionPredicates.
    return IsSeries420Rev3To6() || IsSeries900Sub02() || IsSeries200Rev3Up() || IsSeries631Rev2();
}

// Built on the first call and kept for the life of the process, so the reference stays valid.
const std::vector<TEditionPredicate>& GetEditionPredicates() {
// Uses the same list that defines the functions, so names and member pointers cannot drift apart;
// #name turns the function's name into its text.
#define VT_LIST_EDITION_PREDICATE(name, rule) {#name, &TPovBook::name},
    static const std::vector<TEditionPredicate> predicates = {
        VT_EDITION_PREDICATES(VT_LIST_EDITION_PREDICATE)};
#undef VT_LIST_EDITION_PREDICATE
    return predicates;
}
