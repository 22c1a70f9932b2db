/*
 * Judges the SAF name, raster count and raster names entered beside a drawing. IsSxfVersionValid
 * reads the version, GetCadCheckerClass picks a rule set from it, the book's settings and whether
 * the drawing is zipped, MakeCadChecker builds the checker, and CheckCadAccessoryField runs the
 * checks that belong to one field. The base class holds the shared count, extension and existence
 * checks; the subclasses supply limits, codes and naming rules. A checker keeps a reference to its
 * book, so the book must outlive it.
 */
#include "desktop/inspector/checks/cad_accessory_checks.h"

#include <algorithm>

#include "desktop/common/base/kstring.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"

namespace {

// Returned by every check that finds nothing; CheckCadAccessoryField drops it, so it never reaches
// a caller as a finding code.
constexpr int kPass = -1;

std::string DrawingFileName(const TPovField& Field) {
    return InfoValue(Field.Root, "図面ファイル名");
}

// Selects the books from Rev2 up to, but not including, Rev4. Their limit of 35 matches the
// endings FitsVersion3Naming accepts for them: 9 digits, plus 26 letters for JPG.
bool UsesWideRasterCount(const TPovBook& Book) {
    return Book.IsSeries840Rev2Up() && !Book.IsSeries840Rev4Up();
}

// Version 2 allows no SAF file: the field must hold exactly "0", and an empty field is a finding
// too. With no file to look for, the existence check always passes. A raster must share the
// drawing's base name, which fits the limit of one.
class TCADAccessoryDataChecker_SXFVersion_2 : public TCustomCADAccessoryDataChecker {
public:
    using TCustomCADAccessoryDataChecker::TCustomCADAccessoryDataChecker;
    int MaxRasterCount() const override { return 1; }
    int SafNameCode() const override { return 76; }
    int RasterCountCode() const override { return 71; }
    int CheckSafName(const TPovField& Field) const override {
        return Field.GetText() != "0" ? SafNameCode() : kPass;
    }
    int CheckSafExists(const TPovField&, const TAttachedFileState&) const override { return kPass; }
    int CheckRasterName(const TPovField& Field) const override { return SameBaseName(Field); }
};

// With a limit of 0, a count other than empty or zero gives 92; the SAF and raster name rules stay
// those of version 2.
class TCADAccessoryDataChecker_SXFVersion_2_Zip : public TCADAccessoryDataChecker_SXFVersion_2 {
public:
    using TCADAccessoryDataChecker_SXFVersion_2::TCADAccessoryDataChecker_SXFVersion_2;
    int MaxRasterCount() const override { return 0; }
    int SafNameCode() const override { return 91; }
    int RasterCountCode() const override { return 92; }
};

class TCADAccessoryDataChecker_SXFVersion_3 : public TCustomCADAccessoryDataChecker {
public:
    using TCustomCADAccessoryDataChecker::TCustomCADAccessoryDataChecker;
    int MaxRasterCount() const override { return UsesWideRasterCount(Book) ? 35 : 9; }
    int SafNameCode() const override { return 77; }
    int RasterCountCode() const override { return UsesWideRasterCount(Book) ? 93 : 72; }
    int CheckSafName(const TPovField& Field) const override {
        const std::string v = Field.GetText();
        if (v.empty() || v == "0") return kPass;
        // Any folder part is dropped before the comparison. The extension must be upper case:
        // "D0PL001Z.saf" gives 77.
        const std::string name = FileNamePart(v);
        if (Extension(name) == ".SAF" && BaseName(name) == BaseName(DrawingFileName(Field)))
            return kPass;
        return SafNameCode();
    }
    int CheckRasterName(const TPovField& Field) const override {
        // A raster may carry the drawing's own base name or a numbered variant of it: beside
        // D0PL001Z.P21 both D0PL001Z.TIF and D0PL0011.TIF pass.
        if (Field.GetText().empty() || SameBaseName(Field) == kPass || FitsVersion3Naming(Field))
            return kPass;
        return 79;
    }
};

// Stricter than its base: the drawing's own base name is no longer enough, so D0PL001Z.TIF beside
// D0PL001Z.P21 gives 79 and only the numbered form passes.
class TCADAccessoryDataChecker_SXFVersion_3_UseFileVer
    : public TCADAccessoryDataChecker_SXFVersion_3 {
public:
    using TCADAccessoryDataChecker_SXFVersion_3::TCADAccessoryDataChecker_SXFVersion_3;
    int CheckRasterName(const TPovField& Field) const override {
        return Field.GetText().empty() || FitsVersion3Naming(Field) ? kPass : 79;
    }
};

class TCADAccessoryDataChecker_SXFVersion_3_Zip
    : public TCADAccessoryDataChecker_SXFVersion_3_UseFileVer {
public:
    using TCADAccessoryDataChecker_SXFVersion_3_UseFileVer::
        TCADAccessoryDataChecker_SXFVersion_3_UseFileVer;
    int MaxRasterCount() const override { return 0; }
    int SafNameCode() const override { return 91; }
    int RasterCountCode() const override { return 92; }
    // Only "0" passes, so unlike the unzipped version 3 an empty field gives 91. The existence
    // check is still the base one, so a name entered here can give 78 as well.
    int CheckSafName(const TPovField& Field) const override {
        return Field.GetText() != "0" ? SafNameCode() : kPass;
    }
};

}  // namespace

TCustomCADAccessoryDataChecker::TCustomCADAccessoryDataChecker(const TPovBook& Book,
                                                               std::string Version)
    : Book(Book), Version(std::move(Version)) {
    RasterExtensions = {".TIF"};
    // The member is read through this because the parameter of the same name hides it and has
    // already been moved from.
    if (this->Version != "2.0") RasterExtensions.push_back(".JPG");
}

// State is asked with mode 0 for SAF files and mode 1 for rasters, and its result 0 means the file
// is absent. Without a State function, or with "0" entered, there is nothing to look up.
int TCustomCADAccessoryDataChecker::CheckSafExists(const TPovField& Field,
                                                   const TAttachedFileState& State) const {
    const std::string v = Field.GetText();
    if (v.empty() || v == "0" || !State) return kPass;
    return State(static_cast<std::uint8_t>(FolderKindOf(Field)), 0, v, Field.Root) == 0 ? 78
                                                                                        : kPass;
}

int TCustomCADAccessoryDataChecker::CheckRasterExists(const TPovField& Field,
                                                      const TAttachedFileState& State) const {
    const std::string v = Field.GetText();
    // Unlike the SAF check, "0" has no special meaning here and is looked up like any other name.
    if (v.empty() || !State) return kPass;
    return State(static_cast<std::uint8_t>(FolderKindOf(Field)), 1, v, Field.Root) == 0 ? 81
                                                                                        : kPass;
}

int TCustomCADAccessoryDataChecker::CheckRasterCount(const TPovField& Field) const {
    const std::string v = Field.GetText();
    if (v.empty()) return kPass;
    long long count = 0;
    // Text that is no integer, a negative number and a number above the limit all give the same
    // code: with a limit of 9, "10" is a finding and "9" is not.
    if (ToInteger(v, count) && count >= 0 && count <= MaxRasterCount()) return kPass;
    return RasterCountCode();
}

int TCustomCADAccessoryDataChecker::CheckRasterCountAgainstNames(const TPovField& Field) const {
    const std::string v = Field.GetText();
    if (v.empty()) return kPass;
    // CheckCadAccessoryField calls this only after CheckRasterCount has passed, so the text is
    // already known to be a whole number.
    const int expected = ParseLeadingInt(v);
    int names = 0;
    if (const TElementNode* group = Field.GetParent()) {
        for (int i = 0; i < group->GetCount(); ++i) {
            const auto* text = dynamic_cast<const TTextElement*>(group->GetNode(i));
            // Only filled name fields in the same group as the count are counted: "3" beside two
            // names gives 75. A field without a parent compares against 0.
            if (text && text->GetName() == "ラスタファイル名" && !text->GetText().empty()) ++names;
        }
    }
    return expected == names ? kPass : 75;
}

int TCustomCADAccessoryDataChecker::CheckRasterExtension(const TPovField& Field) const {
    const std::string v = Field.GetText();
    if (v.empty()) return kPass;
    const std::string extension = Extension(v);
    // The list holds upper-case extensions and the match is exact, so ".tif" gives 80.
    return std::find(RasterExtensions.begin(), RasterExtensions.end(), extension) !=
                   RasterExtensions.end()
               ? kPass
               : 80;
}

int TCustomCADAccessoryDataChecker::SameBaseName(const TPovField& Field) const {
    const std::string v = Field.GetText();
    if (v.empty()) return kPass;
    return BaseName(v) == BaseName(DrawingFileName(Field)) ? kPass : 79;
}

// A raster repeats the drawing's base name except for its eighth character, which numbers it:
// D0PL001Z becomes D0PL0011. With type 4 the names may be longer but must be equally long, and
// everything after the eighth character must match too, so D0PL001Z-AB allows D0PL0011-AB.
bool TCustomCADAccessoryDataChecker::FitsVersion3Naming(const TPovField& Field) const {
    const std::string v = Field.GetText();
    const std::string r = BaseName(v);
    const std::string d = BaseName(DrawingFileName(Field));
    const bool type4 = Book.IsCadStandardType4();
    const bool lengthOk = type4 ? (r.size() > 7 && d.size() > 7 && r.size() == d.size())
                                : (r.size() == 8 && d.size() == 8);
    if (!lengthOk) {
        if (r.empty()) return true;
        // Series 631 books go on with other lengths. The last character of the drawing's name then
        // takes the numbering place: for ABC12Z, k is 6, the first five characters must match and
        // ABC121 passes.
        if (!Book.IsSeries631()) return false;
    }
    const std::size_t k = type4 ? 8 : d.size();
    // Guards the indexing below: with an empty drawing name k - 1 would wrap around, and a shorter
    // raster name has no character at k - 1.
    if (k == 0 || r.size() < k) return false;
    if (d.size() < k - 1 || r.compare(0, k - 1, d, 0, k - 1) != 0) return false;
    if (type4 && r.size() > k && r.substr(8) != (d.size() > 8 ? d.substr(8) : std::string()))
        return false;
    const char c = r[k - 1];
    // In these books a JPG is numbered by letter and other rasters by digit: D0PL001A.JPG passes
    // and D0PL0011.JPG does not. The digit 0 is accepted nowhere.
    if (UsesWideRasterCount(Book) && UpperExtension(v) == ".JPG") return c >= 'A' && c <= 'Z';
    return c >= '1' && c <= '9';
}

// A zipped drawing gets a zip rule set only when the book has UseSXFZip on, and for version 3 only
// when SXFVersionCheckType is 2 as well; otherwise it is judged like an unzipped one. Any other
// version text selects no checker.
TCadCheckerClass GetCadCheckerClass(const TPovBook& Book, const std::string& Version, bool Zipped) {
    if (Version == "2.0")
        return Zipped && Book.UseSXFZip ? TCadCheckerClass::Version2Zip
                                        : TCadCheckerClass::Version2;
    if (Version == "3.0" || Version == "3.1") {
        if (Book.SXFVersionCheckType == 2)
            return Zipped && Book.UseSXFZip ? TCadCheckerClass::Version3Zip
                                            : TCadCheckerClass::Version3UseFileVer;
        return TCadCheckerClass::Version3;
    }
    return TCadCheckerClass::None;
}

// Gives null for None, which CheckCadAccessoryField reports as code 70.
std::unique_ptr<TCustomCADAccessoryDataChecker> MakeCadChecker(const TPovBook& Book,
                                                               TCadCheckerClass Class,
                                                               const std::string& Version) {
    switch (Class) {
        case TCadCheckerClass::Version2:
            return std::make_unique<TCADAccessoryDataChecker_SXFVersion_2>(Book, Version);
        case TCadCheckerClass::Version2Zip:
            return std::make_unique<TCADAccessoryDataChecker_SXFVersion_2_Zip>(Book, Version);
        case TCadCheckerClass::Version3:
            return std::make_unique<TCADAccessoryDataChecker_SXFVersion_3>(Book, Version);
        case TCadCheckerClass::Version3UseFileVer:
            return std::make_unique<TCADAccessoryDataChecker_SXFVersion_3_UseFileVer>(Book,
                                                                                      Version);
        case TCadCheckerClass::Version3Zip:
            return std::make_unique<TCADAccessoryDataChecker_SXFVersion_3_Zip>(Book, Version);
        case TCadCheckerClass::None:
            break;
    }
    return nullptr;
}

bool IsZippedDrawing(const TPovInfo* Info) {
    const std::string extension = UpperExtension(InfoValue(Info, "図面ファイル名"));
    return extension == ".P2Z" || extension == ".SFZ";
}

bool IsSxfVersionValid(const TPovInfo* Info, std::string& Version) {
    // Cleared first, so a caller never sees an old version after a false result.
    Version.clear();
    const auto* field =
        Info ? dynamic_cast<const TPovField*>(Info->FindNode("SXFのバージョン")) : nullptr;
    if (field == nullptr) return false;
    const std::string value = field->GetText();
    // The value is compared with the fixed items only when the attribute's 0x2 bit is set.
    // Otherwise any text counts as valid, even an empty one, and it is left to GetCadCheckerClass
    // to find no rule set for it.
    if (field->Attribute && (field->Attribute->CheckMode & 0x2)) {
        if (value.empty() || field->Attribute->FixedItems.IndexOf(value) < 0) return false;
    }
    Version = value;
    return true;
}

std::vector<int> CheckCadAccessoryField(const TCustomCADAccessoryDataChecker* Checker,
                                        const TPovField& Field, const TAttachedFileState& State) {
    std::vector<int> codes;
    const std::string& name = Field.GetName();
    const bool ours =
        name == "SAFファイル名" || name == "ラスタファイル数" || name == "ラスタファイル名";
    if (!ours) return codes;
    if (Checker == nullptr) return {70};
    auto add = [&](int code) {
        if (code != kPass) codes.push_back(code);
    };
    if (name == "SAFファイル名") {
        add(Checker->CheckSafName(Field));
        add(Checker->CheckSafExists(Field, State));
    } else if (name == "ラスタファイル数") {
        const int count = Checker->CheckRasterCount(Field);
        add(count);
        // The comparison with the names runs only for an acceptable count, so a bad count gives
        // one code and not two.
        if (count == kPass) add(Checker->CheckRasterCountAgainstNames(Field));
    } else {
        // The three raster checks are independent, so one name can give several codes:
        // "d0pl0011.tif" beside D0PL001Z.P21 gives 79 and 80.
        add(Checker->CheckRasterName(Field));
        add(Checker->CheckRasterExtension(Field));
        add(Checker->CheckRasterExists(Field, State));
    }
    return codes;
}
