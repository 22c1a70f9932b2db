/*
 * Decides whether a delivered file's name follows the rule for its folder kind and edition.
 * CheckOriginalFileName finds the file's owner, edition and nearest document, gets a checker from
 * NamingCheckerClassFor and hands it the bare name with the document's info. Checkers for
 * eight-character patterns share one flow in a base class and supply the pattern; the others test
 * the whole name themselves. A checker needs its Book set and then Prepare called before use.
 */
#include "desktop/inspector/checks/naming_rules.h"

#include <fstream>

#include "desktop/common/base/kstring.h"
#include "desktop/common/base/normalize_input_text.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// 1-based access: '\0' outside the text.
char At(const std::string& Text, std::size_t Position) {
    // A pattern test on too short a text therefore fails, since '\0' is neither a letter, a digit
    // nor '_'.
    return Position >= 1 && Position <= Text.size() ? Text[Position - 1] : '\0';
}

bool IsAN(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

bool IsD(char C) {
    return C >= '0' && C <= '9';
}

bool IsL(char C) {
    return C == 'S' || C == 'D' || C == 'C' || C == 'M';
}

// The characters from First (1-based) of Count convert to an integer above 0.
bool IsPositive(const std::string& Text, std::size_t First, std::size_t Count) {
    // Refuses a range that runs past the end, which substr would silently shorten. "0012" from
    // "M0012_01" converts to 12 and passes; "0000" is not above 0 and fails.
    if (First < 1 || First - 1 + Count > Text.size()) return false;
    long long value = 0;
    return ToInteger(Text.substr(First - 1, Count), value) && value > 0;
}

bool HasInformation(const TPovInfo* Info) {
    return Info != nullptr && Info->FromIndex && Info->GetCount() > 0;
}

bool IsUnchangedByType5(const std::string& Text) {
    return NormalizeInputText(Text, kInputWideOrAlnumUpper, true) == Text;
}

// A subclass that wants the five-character form must override HasShortForm and ShortPattern
// together, as the default ShortPattern refuses everything.
class TPatternChecker : public TCustomNamingChecker {
public:
    // The 8-character pattern on B, positions 1..8.
    virtual bool EightCharacterPattern(const std::string& B) const = 0;
    virtual bool AllowsCollectedForm() const { return true; }
    virtual bool ShortPattern(const std::string&) const { return false; }
    virtual bool HasShortForm() const { return false; }

    bool IsValidName(const std::string& Name, const TPovInfo*) const override {
        const std::string b = BaseName(Name);
        if (b.size() == 8 && At(Name, 9) == '.' && ExtensionLengthOK(Name)) {
            // Series 050 and 640 also accept a base name ending in ZZ. The first six characters
            // are then not looked at, so M0001_ZZ passes although the M pattern wants a digit in
            // position 8.
            const bool collected = AllowsCollectedForm() &&
                                   (Book->IsSeries050() || Book->IsSeries640()) &&
                                   At(b, 7) == 'Z' && At(b, 8) == 'Z';
            if (collected || EightCharacterPattern(b)) return true;
        }
        // With a base name of five characters the dot must stand at position 6: M0012.DOC passes
        // for the M pattern, a name without an extension does not.
        if (HasShortForm() && Book->IsSeries330Rev2Or3() && b.size() == 5 && At(Name, 6) != '_')
            return At(Name, 6) == '.' && ShortPattern(b) && ExtensionLengthOK(Name);
        return false;
    }
};

class TMeetNamingChecker : public TPatternChecker {
public:
    bool EightCharacterPattern(const std::string& B) const override {
        return At(B, 1) == 'M' && IsPositive(B, 2, 4) && At(B, 6) == '_' && IsAN(At(B, 7)) &&
               IsD(At(B, 8));
    }
    bool HasShortForm() const override { return true; }
    bool ShortPattern(const std::string& B) const override {
        return At(B, 1) == 'M' && IsPositive(B, 2, 4);
    }
    bool ChecksExtensionLength(const std::string& Name) const override {
        // Lifts the limit for .XLSX; the inherited method does the same for .DOCX, so it still has
        // to be asked about other names.
        if (Book->IsSeries110Rev4() && UpperExtension(Name) == ".XLSX") return false;
        return TCustomNamingChecker::ChecksExtensionLength(Name);
    }
};

class TPlanNamingChecker : public TPatternChecker {
public:
    bool EightCharacterPattern(const std::string& B) const override {
        return B.compare(0, 3, "PLA") == 0 && IsAN(At(B, 4)) && IsD(At(B, 5)) && At(B, 6) == '_' &&
               IsAN(At(B, 7)) && IsD(At(B, 8));
    }
    bool HasShortForm() const override { return true; }
    bool ShortPattern(const std::string& B) const override {
        return B.compare(0, 3, "PLA") == 0 && IsAN(At(B, 4)) && IsD(At(B, 5));
    }
    bool ChecksExtensionLength(const std::string& Name) const override {
        if (Book->IsSeries110Rev4() && UpperExtension(Name) == ".XLSX") return false;
        return TCustomNamingChecker::ChecksExtensionLength(Name);
    }
};

class TFacilityNamingChecker : public TPatternChecker {
public:
    bool EightCharacterPattern(const std::string& B) const override {
        return B.compare(0, 3, "FCL") == 0 && IsAN(At(B, 4)) && IsD(At(B, 5)) && At(B, 6) == '_' &&
               IsAN(At(B, 7)) && IsD(At(B, 8));
    }
};

// The prefix depends on the document kind in the info. IsValidName looks it up, stores it in
// Prefix and then runs the shared flow, which calls EightCharacterPattern to read it; called
// alone, that method would see the prefix of the previous name. Prefix is mutable because these
// methods are const.
class TOthrsH13NamingChecker : public TPatternChecker {
public:
    // If the file cannot be opened, Prefixes stays empty, no prefix is found and only the ZZ form
    // can still pass.
    void Prepare() override {
        // "FilInitl.ind": lines of a document kind, "=" and its three-letter prefix.
        std::ifstream in(Book->ConstDir +
                         (Book->ConstDir.empty() || Book->ConstDir.back() == '/' ? "" : "/") +
                         "FilInitl.ind");
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t equals = line.find('=');
            // Value relies on the '=' being there when it cuts the prefix off, so lines without
            // one are left out.
            if (equals != std::string::npos) Prefixes.Add(line);
        }
    }
    bool IsValidName(const std::string& Name, const TPovInfo* Info) const override {
        Prefix = vcl::Trim(Value(InfoValue(Info, "その他資料種類")));
        // A missing or unlisted kind falls back to the "else" line in some editions only.
        // Elsewhere Prefix stays empty and the pattern fails.
        if (Prefix.empty() && Book->IsIdKind4Or7Category1() && !Book->IsIdKind3Or6Or7())
            Prefix = vcl::Trim(Value("else"));
        return TPatternChecker::IsValidName(Name, Info);
    }
    bool EightCharacterPattern(const std::string& B) const override {
        // Exactly three characters are compared, so a prefix of another length never matches.
        return !Prefix.empty() && B.compare(0, 3, Prefix) == 0 && IsAN(At(B, 4)) && IsD(At(B, 5)) &&
               At(B, 6) == '_' && IsAN(At(B, 7)) && IsD(At(B, 8));
    }

private:
    std::string Value(const std::string& Name) const {
        const int index = Prefixes.IndexOfName(Name);
        if (index < 0) return {};
        const std::string line = Prefixes.Get(index);
        return line.substr(line.find('=') + 1);
    }
    vcl::TStringList Prefixes;
    mutable std::string Prefix;
};

class TSpecNamingChecker : public TCustomNamingChecker {
public:
    bool ChecksExtensionLength(const std::string& Name) const override {
        if (Book->IsSeries040Rev8() || Book->IsSeries110Rev4()) return false;
        return TCustomNamingChecker::ChecksExtensionLength(Name);
    }
    bool IsValidName(const std::string& Name, const TPovInfo*) const override {
        const std::string b = BaseName(Name);
        // SPEC is compared through CaseKey, but the last two characters are tested as they stand:
        // SPEC01.PDF fits, SPECa1.PDF does not.
        return b.size() == 6 && CaseKey(b.substr(0, 4)) == "SPEC" && IsAN(At(b, 5)) &&
               IsD(At(b, 6)) && At(Name, 7) == '.' && ExtensionLengthOK(Name);
    }
};

class TSpecNamingChecker_HokkaidoSuisanrinmu : public TCustomNamingChecker {
public:
    bool IsValidName(const std::string& Name, const TPovInfo*) const override {
        const std::string b = BaseName(Name);
        // Fits 001_X_0.PDF. Seven is the shortest base name with a character between the two
        // underscores, and the size test must precede back() and the index, which need that
        // length.
        return IsPositive(Name, 1, 3) && At(Name, 4) == '_' && b.size() >= 7 && IsAN(b.back()) &&
               b.back() != 'Z' && b[b.size() - 2] == '_' && At(Name, b.size() + 1) == '.' &&
               ExtensionLengthOK(Name);
    }
};

class TSubFolderFileNamingChecker : public TCustomNamingChecker {
public:
    bool IsValidName(const std::string& Name, const TPovInfo*) const override {
        // Neither the kind of characters nor a dot is checked here.
        return CharCount(BaseName(Name)) <= 8 && ExtensionLengthOK(Name);
    }
};

// OTHRS files of the editions after the prefix table; some editions lift their extension
// test.
class TOthrsH16NamingChecker : public TSubFolderFileNamingChecker {
public:
    bool ChecksExtensionLength(const std::string& Name) const override {
        if (Book->IsSeries040Rev8() || Book->IsSeries110Rev4()) return false;
        return TSubFolderFileNamingChecker::ChecksExtensionLength(Name);
    }
};

class TOthrsTokushimaR0108NamingChecker : public TOthrsH16NamingChecker {
public:
    bool IsValidName(const std::string& Name, const TPovInfo*) const override {
        return ExtensionLengthOK(Name);
    }
};

class TRegisterNamingChecker : public TSubFolderFileNamingChecker {};

class TRegisterPrePostPicNamingChecker : public TCustomNamingChecker {
public:
    bool IsValidName(const std::string&, const TPovInfo*) const override { return true; }
};

class TDrawingNamingChecker : public TCustomNamingChecker {
public:
    int MaxExtensionLength() const override {
        return Book->IsSeries210Rev7Up() ? TCustomNamingChecker::MaxExtensionLength() : 4;
    }
    bool IsValidName(const std::string& Name, const TPovInfo* Info) const override {
        const std::string b = BaseName(Name);
        // The full pattern needs info: D0PL0010.P21 has the letter D, three letters or digits, the
        // number 001 and a closing character. Without info a looser test follows.
        if (HasInformation(Info))
            return b.size() == 8 && IsL(At(b, 1)) && IsAN(At(b, 2)) && IsAN(At(b, 3)) &&
                   IsAN(At(b, 4)) && IsPositive(b, 5, 3) && IsAN(At(b, 8)) && At(Name, 9) == '.' &&
                   ExtensionLengthOK(Name);
        const std::string extension = Extension(Name);
        // Reads the limit directly, not through ExtensionLengthOK, so the .DOCX exception does not
        // apply here.
        if (CharCount(b) > 8 || static_cast<int>(extension.size()) > MaxExtensionLength())
            return false;
        // The loop would refuse the dot, so substr(1) drops it; on an empty extension that call
        // would throw.
        const std::string plain = b + (extension.empty() ? std::string() : extension.substr(1));
        for (char c : plain)
            if (!IsAN(c) && c != '_') return false;
        return true;
    }
};

class TDrawingNamingChecker_CADH2903 : public TCustomNamingChecker {
public:
    int MaxExtensionLength() const override { return 4; }
    bool IsValidName(const std::string& Name, const TPovInfo* Info) const override {
        if (!HasInformation(Info)) return IsUnchangedByType5(Name);
        // Twelve is eight pattern characters, a dot and a three-character extension, as in
        // 001D0PLZ.P21.
        if (Name.size() < 12) return false;
        bool ok = IsPositive(Name, 1, 3) && IsL(At(Name, 4));
        for (std::size_t i = 5; i <= 8; ++i) ok = ok && IsAN(At(Name, i));
        ok = ok && ExtensionLengthOK(Name);
        if (!ok || Name.size() == 12) return ok;
        const std::string b = BaseName(Name);
        // Longer names need a '-' at position 9. substr counts from 0, so substr(9) starts right
        // after it and takes in the extension too.
        return At(b, 9) == '-' && b.size() > 9 && IsUnchangedByType5(Name.substr(9));
    }
};

class TDrawingNamingChecker_HokkaidoSuisanrinmu : public TCustomNamingChecker {
public:
    bool HasSecondaryRule() const override { return true; }
    bool IsValidName(const std::string& Name, const TPovInfo*) const override {
        const std::string b = BaseName(Name);
        if (!IsPositive(Name, 1, 3) || At(Name, 4) != '_' || b.size() < 6) return false;
        // Start of the six-character tail, counted from 0; the size test above keeps the
        // subtraction from wrapping. For 001_X_01_D_0 the size is 12 and s is 6: b[6] and b[7] are
        // the number 01, b[9] is D, b[11] is 0. IsPositive counts from 1 and so gets s + 1.
        const std::size_t s = b.size() - 6;  // NN_L_A
        return IsPositive(b, s + 1, 2) && b[s + 2] == '_' && IsL(b[s + 3]) && b[s + 4] == '_' &&
               IsAN(b[s + 5]) && At(Name, b.size() + 1) == '.' && ExtensionLengthOK(Name);
    }
    bool IsValidSecondaryName(const std::string& Name, const TPovInfo*) const override {
        return IsPositive(Name, 1, 3) && At(Name, 4) == '_' && IsAN(At(Name, 5)) &&
               At(Name, 6) == '_' && ExtensionLengthOK(Name);
    }
};

class TDrawingNamingChecker_HokkaidoSuisanrinmu_H2707
    : public TDrawingNamingChecker_HokkaidoSuisanrinmu {
public:
    bool IsValidSecondaryName(const std::string&, const TPovInfo*) const override { return true; }
};

// The entity that owns the file: a document or a file entry.
const TCustomEntity* OwnerOf(const TCustomDeliveredFile& File) {
    return dynamic_cast<const TCustomEntity*>(File.Owner);
}

}  // namespace

int TCustomNamingChecker::MaxExtensionLength() const {
    // The extension is measured with its dot, so an edition limit of 3 becomes 4.
    return Book->MaxExtensionLength + 1;
}

bool TCustomNamingChecker::ChecksExtensionLength(const std::string& FileName) const {
    if (Book->IsSeries110Rev4() && UpperExtension(FileName) == ".DOCX") return false;
    return true;
}

bool TCustomNamingChecker::ExtensionLengthOK(const std::string& FileName) const {
    if (!ChecksExtensionLength(FileName)) return true;
    return CharCount(Extension(FileName)) <= MaxExtensionLength();
}

std::unique_ptr<TCustomNamingChecker> NamingCheckerClassFor(const TPovBook& Book, int FolderKind) {
    std::unique_ptr<TCustomNamingChecker> checker;
    // Kinds 128 apart share a rule: 2 and 130 both get a drawing checker. A kind without a rule
    // gives null.
    switch (FolderKind % 128) {
        case 2:
        case 6:
            if (Book.IsSeries631Rev2())
                checker = std::make_unique<TDrawingNamingChecker_HokkaidoSuisanrinmu_H2707>();
            else if (Book.IsSeries631Rev1())
                checker = std::make_unique<TDrawingNamingChecker_HokkaidoSuisanrinmu>();
            else if (Book.IsCadStandardType4())
                checker = std::make_unique<TDrawingNamingChecker_CADH2903>();
            else
                checker = std::make_unique<TDrawingNamingChecker>();
            break;
        case 3:
            if (Book.IsSeries631())
                checker = std::make_unique<TSpecNamingChecker_HokkaidoSuisanrinmu>();
            else
                checker = std::make_unique<TSpecNamingChecker>();
            break;
        case 4:
            checker = std::make_unique<TMeetNamingChecker>();
            break;
        case 5:
            checker = std::make_unique<TPlanNamingChecker>();
            break;
        case 7:
            if (Book.IsSeries420Rev7Up())
                checker = std::make_unique<TOthrsTokushimaR0108NamingChecker>();
            else if (Book.IsCategory1())
                checker = std::make_unique<TOthrsH13NamingChecker>();
            else
                checker = std::make_unique<TOthrsH16NamingChecker>();
            break;
        case 8:
            checker = std::make_unique<TFacilityNamingChecker>();
            break;
        case 19:
            checker = std::make_unique<TRegisterNamingChecker>();
            break;
        case 42:
            checker = std::make_unique<TRegisterPrePostPicNamingChecker>();
            break;
        default:
            return nullptr;
    }
    // Prepare may read Book, so this comes first. The checker keeps only the address, and the
    // edition must outlive it.
    checker->Book = &Book;
    checker->Prepare();
    return checker;
}

// A file that cannot be judged passes: no entity as owner, no construction folder at the root, no
// edition, or no rule for the kind. The checker is built anew at each call, so a prefix table is
// read again too.
bool CheckOriginalFileName(const TCustomDeliveredFile& File) {
    const TCustomEntity* owner = OwnerOf(File);
    if (owner == nullptr) return true;
    const auto* construction =
        dynamic_cast<const TConstructionFolder*>(const_cast<TCustomEntity*>(owner)->GetRoot());
    if (construction == nullptr || !construction->Book) return true;
    const auto checker = NamingCheckerClassFor(*construction->Book, EntityKindOf(owner));
    if (!checker) return true;
    const TPovDocument* document = nullptr;
    // The search starts at the owner, which may itself be the document. If none is found, info
    // stays null and the drawing checkers that look at it take their looser branch.
    for (const TCustomEntity* e = owner; e != nullptr && document == nullptr; e = e->GetParent())
        document = dynamic_cast<const TPovDocument*>(e);
    const TPovInfo* info = document ? document->GetInfo() : nullptr;
    const std::string name = FileNamePart(File.GetFileName());
    if (checker->HasSecondaryRule()) {
        const auto* entry = dynamic_cast<const TPovFile*>(owner);
        const auto* drawing = entry ? dynamic_cast<const TDrawing*>(entry->GetParent()) : nullptr;
        // The secondary rule covers the second and later files of a drawing; the first, at index
        // 0, must keep the main name.
        if (drawing && drawing->Children.GetCount() > 1 && entry->GetIndex() > 0)
            return checker->IsValidSecondaryName(name, info);
    }
    return checker->IsValidName(name, info);
}
