/*
 * Reads a PDF font dictionary into an object the converter can query and compare. A
 * null-terminated key list is handed to ReadKeys, which calls back ReadKey with the position of
 * the key found, so each list and its switch must stay in step. Values that depend on others, such
 * as widths and encodings, are finished only after the whole walk. Handlers that enter a nested
 * value put the shared tokenizer back before returning. Negative results are errors passed upward,
 * while an absent object mostly counts as an omitted entry. A Type0 font passes metric questions
 * on to its descendant.
 */
#include "cad/pdfimport/fonts/pdffont.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/fonts/tonefnt.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/fonts/widthtbl.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfstream.h"

namespace {

// Stores the code in the error state and hands it back, so that a failure can be recorded and
// returned in one expression. Here -23 goes with malformed values and -201 with allocations or
// stores that failed.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// Value kinds of Cpdfbase::ValueKind.
enum { kNumber = 0, kString = 1, kDictionary = 2, kName = 4, kArray = 5, kNull = 7, kNothing = 100 };

// The name at the tokenizer without its slash into out (128 bytes).
int ReadNameWithoutSlash(Cpdfbase* document, char* out) {
    // The name is read into a local buffer first, so out keeps its former content when the read
    // fails. "/Arial" gives "Arial"; a name without a slash is copied as it is.
    char name[128] = {};
    const int r = document->ReadName(name);
    if (r < 0) return r;
    const char* text = name[0] == '/' ? name + 1 : name;
    std::snprintf(out, 128, "%s", text);
    return 0;
}

// Remembers where the value at the tokenizer lies; a reference to an absent object
// leaves no record.
int RememberValue(Cpdfdictionary* reader, Cpdfreadsts** record) {
    // The value itself is not parsed here, only the tokenizer state in front of it is kept. That
    // lets a handler defer work until other keys are known, as the generic font does with its
    // widths.
    int error = 0;
    const int kind = reader->m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    // null, like a reference to an absent object, is no value.
    if (kind == kNothing || kind == kNull) {
        // If the key occurs twice and the later value is null, the position remembered for the
        // earlier one is dropped too.
        delete *record;
        *record = nullptr;
        return 0;
    }
    // A record left by an earlier occurrence is reused and overwritten, so the last non-null value
    // wins without a second allocation. The font or descriptor that holds the pointer owns the
    // record.
    if (*record == nullptr) *record = new (std::nothrow) Cpdfreadsts;
    if (*record == nullptr) return Record(-201);
    reader->m_ipdf->SaveState(*record);
    return 0;
}

// Restores the tokenizer on leaving a handler that entered a value.
class Cstateguard {
public:
    // The state is taken on construction, so the guard has to be declared before the first call
    // that moves the tokenizer. The input must outlive the guard.
    explicit Cstateguard(Cpdfinput* input) : m_input(input) { m_input->SaveState(&m_state); }
    ~Cstateguard() { m_input->RestoreState(&m_state); }
    // A copy would restore the same state a second time, possibly after the tokenizer had rightly
    // moved on.
    Cstateguard(const Cstateguard&) = delete;
    Cstateguard& operator=(const Cstateguard&) = delete;

private:
    Cpdfinput* m_input;
    Cpdfreadsts m_state;
};

// A subset prefix ("ABCDEF+") dropped: the text after the first "+".
std::string_view WithoutSubset(const char* name) {
    // The length of the prefix is not checked. "ABCDEF+Arial" gives "Arial", and a name without a
    // plus sign comes back whole. The view points into the argument and lives no longer than it.
    const char* plus = std::strchr(name, '+');
    return plus != nullptr ? std::string_view(plus + 1) : std::string_view(name);
}

// Loosely, "ABCDEF+Arial" and "GHIJKL+Arial" are the same font, since two subsets of one face
// differ only in the prefix; strictly they differ.
bool SameName(const char* a, const char* b, int loose) {
    return loose ? WithoutSubset(a) == WithoutSubset(b) : std::strcmp(a, b) == 0;
}

// Comparisons call this before they dereference: once it holds, testing one of the two pointers
// for null is enough for both.
template <typename T>
bool BothOrNeither(const T* a, const T* b) {
    return (a == nullptr) == (b == nullptr);
}

// The position of a key is the index that Cpdftype0fnt::ReadKey switches on, so a key inserted in
// the middle shifts the cases after it.
const char* const kCommonType0Keys[] = {"/Type",     "/Subtype",         "/BaseFont", "/ToUnicode",
                                        "/Encoding", "/DescendantFonts", "/Name",     nullptr};
// Positions match the cases of Cpdfgenericfnt::ReadKey. The list serves simple fonts and the
// CIDFonts below a Type0 font alike, hence /Widths next to /W and /DW.
const char* const kGenericKeys[] = {"/Type",     "/Subtype",   "/BaseFont",       "/FontDescriptor", "/FirstChar",
                                    "/LastChar", "/Widths",    "/W",              "/DW",             "/Encoding",
                                    "/CIDSystemInfo", "/W2",   "/DW2",            "/ToUnicode",      "/CIDToGIDMap",
                                    "/Name",     nullptr};
// The order differs from the generic list, so a Type3 font needs its own ReadKey; index 0 is
// /FontBBox here but /Type there.
const char* const kType3Keys[] = {"/FontBBox", "/FontMatrix", "/CharProcs", "/Type",      "/Subtype",
                                  "/FirstChar", "/LastChar",  "/Widths",    "/Encoding",  "/ToUnicode",
                                  "/Name",      "/FontDescriptor", "/Resources", nullptr};
// /FontFile, /FontFile2 and /FontFile3 must stay adjacent at 8, 9 and 10, because the program kind
// is computed from the index.
const char* const kDescriptorKeys[] = {"/Type",   "/Flags",    "/CharSet",   "/FontBBox",  "/Ascent",
                                       "/Descent", "/FontName", "/CIDSet",   "/FontFile",  "/FontFile2",
                                       "/FontFile3", "/MissingWidth", nullptr};
const char* const kCidSystemInfoKeys[] = {"/Registry", "/Ordering", "/Supplement", nullptr};

// The predefined CMaps that the converter knows by name.
const struct {
    const char* name;
    // The numbering is shared with CodeKindByEncoding and Cpdftype0fnt::GetCharset: 0 for RKSJ, 1
    // for EUC, 2 for Identity, 3 for UCS2 and UTF16, 4 for plain H and V, 5 for GB, 6 for B5.
    int kind;
    // 1 for the names that end in V, 0 for those that end in H.
    int vertical;
    int proportional;
} kCMaps[] = {
    {"90ms-RKSJ-H", 0, 0, 0},     {"90ms-RKSJ-V", 0, 1, 0},      {"90msp-RKSJ-H", 0, 0, 1},
    {"90msp-RKSJ-V", 0, 1, 1},    {"Identity-H", 2, 0, 1},       {"Identity-V", 2, 1, 1},
    {"UniJIS-UCS2-H", 3, 0, 1},   {"UniJIS-UCS2-V", 3, 1, 1},    {"UniJIS-UCS2-HW-H", 3, 0, 0},
    {"UniJIS-UCS2-HW-V", 3, 1, 0}, {"EUC-H", 1, 0, 0},           {"EUC-V", 1, 1, 0},
    {"UniJIS-UTF16-H", 3, 0, 1},  {"UniJIS-UTF16-V", 3, 1, 1},   {"GB-EUC-H", 5, 0, 0},
    {"GB-EUC-V", 5, 1, 0},        {"ETen-B5-H", 6, 0, 0},        {"ETen-B5-V", 6, 1, 0},
    {"ETenms-B5-H", 6, 0, 1},     {"ETenms-B5-V", 6, 1, 1},      {"H", 4, 0, 0},
    {"V", 4, 1, 0},
};

bool Contains(std::string_view text, const char* part) { return text.find(part) != std::string_view::npos; }

// The code kind of a CMap name the table lacks, from the encoding its name states; -1
// when the name states none.
int CodeKindByEncoding(std::string_view n) {
    // The order of the tests matters, since a name may hold several of these parts. "UniGB-UCS2-H"
    // must give 3 before GB is tried, and "GBK-EUC-H" must give 5 before EUC is tried, which is
    // why EUC comes last.
    if (Contains(n, "UCS2") || Contains(n, "UTF16")) return 3;
    if (Contains(n, "UTF8")) return 7;
    if (Contains(n, "UTF32")) return 8;
    if (Contains(n, "RKSJ")) return 0;
    if (Contains(n, "Identity")) return 2;
    if (Contains(n, "GB")) return 5;
    if (Contains(n, "B5")) return 6;
    if (Contains(n, "KSC")) return 9;
    if (Contains(n, "CNS")) return 10;
    if (Contains(n, "EUC")) return 1;
    return -1;
}

}  // namespace

// ---- Names and tables ----

int FontSubtypeCode(const char* name) {
    // The position in this array is the subtype code used elsewhere: PeekFontKind tests for 0 and
    // 3, SelectBaseEncoding for 2 (TrueType). Reordering the entries would change both.
    static const char* const kSubtypes[] = {"/Type0", "/Type1", "/TrueType", "/Type3", "/CIDFontType0", "/CIDFontType2"};
    for (int i = 0; i < 6; ++i)
        if (CompareNameToken(name, kSubtypes[i]) == 0) return i;
    // An unknown subtype is not an error. The value 10 lies outside the table, and PeekFontKind
    // treats it like a simple font.
    return 10;
}

// Returns 1 for a name in the table and 0 for one whose properties were derived from its spelling.
// The code kind and the writing mode are set in both cases, but *proportional only on 1, so the
// caller must initialise it.
int LookupPredefinedCMap(const char* name, int* codeKind, int* vertical, int* proportional) {
    std::string_view n = name != nullptr ? name : "";
    // The table holds names without a slash, while the tokenizer delivers them with one; both
    // spellings are accepted. A null name is treated as an empty one.
    if (!n.empty() && n.front() == '/') n.remove_prefix(1);
    for (const auto& row : kCMaps) {
        if (n == row.name) {
            *codeKind = row.kind;
            *vertical = row.vertical;
            *proportional = row.proportional;
            return 1;
        }
    }
    // A name the table lacks is decoded by the encoding it names (UniGB-UCS2-H is
    // Unicode, not Shift-JIS); its writing by its last letter.
    const bool endsH = n.size() >= 2 && n.substr(n.size() - 2) == "-H";
    const bool endsV = n.size() >= 2 && n.substr(n.size() - 2) == "-V";
    // Traced for "Ext-V": no encoding is named, so this is -1, the ending selects kind 4, and
    // vertical becomes 1. A name with neither a known encoding nor an -H or -V ending gets kind 0.
    const int byEncoding = CodeKindByEncoding(n);
    // The other JIS X 0208 CMaps (Ext-H, Add-H, 78-H ...) are ISO-2022 coded.
    *codeKind = byEncoding >= 0 ? byEncoding : (endsH || endsV ? 4 : 0);
    *vertical = endsV ? 1 : 0;
    return 0;
}

// Registry and ordering must both match exactly; the supplement plays no part. Adobe Japan1 gives
// 5, with 6 as the second kind. Everything else, a null info included, gives 999 for both.
int FindKnownCidCollection(const Ccidsysinfo* info, int* secondKind) {
    if (secondKind != nullptr) *secondKind = 999;
    if (info == nullptr) return 999;
    if (std::strcmp(info->m_registry.GetStr(), "Adobe") == 0 && std::strcmp(info->m_ordering.GetStr(), "Japan1") == 0) {
        if (secondKind != nullptr) *secondKind = 6;
        return 5;
    }
    return 999;
}

// Classifies the font at the tokenizer without building it: 0 for Type0, 3 for Type3, 1 for all
// other subtypes, or a negative error. The tokenizer is back at the value afterwards, so the
// caller can then read the font in full.
int PeekFontKind(Cpdfbase* document, int* objectNumber) {
    if (objectNumber != nullptr) *objectNumber = 0;
    Cpdfinput* input = document != nullptr ? document->GetInput() : nullptr;
    if (input == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("PDF", "m_ipdf is NULL");
        return -13;
    }
    class Cpeekreader : public Cpdfdictionary {
    public:
        int ReadKey(int index) override {
            if (index == 0) {
                // Noted before the name is read, so that a dictionary with no /Subtype can be told
                // from one with an unknown subtype: the first is error -23, the second yields 1.
                m_seen = 1;
                return m_parent->ReadName(m_subtype);
            }
            return m_parent->ReadName(m_basefont);
        }
        char m_subtype[128] = {};
        char m_basefont[128] = {};
        int m_seen = 0;
    };
    static const char* const keys[] = {"/Subtype", "/BaseFont", nullptr};
    // Must precede ValueKind and ReadKeys, because every return below relies on it to rewind the
    // input.
    Cstateguard guard(input);
    int error = 0, followed = 0, number = 0;
    document->ValueKind(&error, &followed, &number);
    if (error < 0) return error;
    Cpeekreader reader;
    reader.Bind(input, document);
    if (int r = reader.ReadKeys(keys); r < 0) return r;
    if (!reader.m_seen) return Record(-23);
    // Stays 0 for a font written directly in place, as only a followed reference has an object
    // number to report.
    if (objectNumber != nullptr && followed) *objectNumber = number;
    const int subtype = FontSubtypeCode(reader.m_subtype);
    return subtype == 0 ? 0 : (subtype == 3 ? 3 : 1);
}

// ---- Ccidsysinfo ----

int Ccidsysinfo::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    return ReadKeys(kCidSystemInfoKeys);
}

int Ccidsysinfo::ReadKey(int index) {
    switch (index) {
        case 0: return ReadRegistry();
        case 1: return ReadOrdering();
        case 2: return ReadSupplement();
        default: return 0;
    }
}

int Ccidsysinfo::ReadRegistry() {
    // The string arrives in a buffer of the document's reader, so its text is copied into the
    // member before anything else is read.
    const int r = m_parent->ReadString(1);
    if (r < 0) return r;
    return m_registry.Set(m_parent->GetStringBuffer().c_str()) < 0 ? Record(-201) : 0;
}

int Ccidsysinfo::ReadOrdering() {
    const int r = m_parent->ReadString(1);
    if (r < 0) return r;
    return m_ordering.Set(m_parent->GetStringBuffer().c_str()) < 0 ? Record(-201) : 0;
}

int Ccidsysinfo::ReadSupplement() { return m_parent->ReadInteger(&m_supplement); }

// ---- Cpdffontdesc ----

Cpdffontdesc::~Cpdffontdesc() {
    // The descriptor owns the program as well as the remembered positions of the font file and the
    // CIDSet.
    delete m_program;
    delete m_fontfile;
    delete m_cidset;
}

int Cpdffontdesc::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    return ReadKeys(kDescriptorKeys);
}

int Cpdffontdesc::ReadKey(int index) {
    switch (index) {
        // A /Type that names something else fails the whole descriptor with -23. A missing /Type
        // passes, because this case then never runs.
        case 0: {
            char name[128] = {};
            const int r = m_parent->ReadName(name);
            if (r < 0) return r;
            return std::strcmp(name, "/FontDescriptor") == 0 ? 0 : Record(-23);
        }
        case 1: return m_parent->ReadInteger(&m_flags);
        case 2: {
            const int r = m_parent->ReadString(1);
            if (r < 0) return r;
            return m_charset.Set(m_parent->GetStringBuffer().c_str()) < 0 ? Record(-201) : 0;
        }
        case 3: return m_parent->ReadRectangle(m_bbox);
        case 4: return m_parent->ReadInteger(&m_ascent);
        case 5: return m_parent->ReadInteger(&m_descent);
        case 6: return ReadNameWithoutSlash(m_parent, m_fontname);
        case 7: return RememberValue(this, &m_cidset);
        case 8:
        case 9:
        case 10:
            // The later of the three decides; a program the document lacks leaves the
            // kind without a position.
            m_fontfilekind = index - 7;
            // Index 8, 9 or 10 has just become kind 1, 2 or 3. A program is therefore embedded
            // only if the kind is nonzero and the position is present, which is the pair
            // Cpdfgenericfnt::GetCharset tests.
            return RememberValue(this, &m_fontfile);
        case 11: return m_parent->ReadReal(&m_missingwidth);
        default: return 0;
    }
}

// The font program and the CIDSet are compared only by presence, not by content. The bounding box
// and the missing width are not compared. A loose comparison relaxes nothing but the subset prefix
// of the font name.
int Cpdffontdesc::IsSame(const Cpdffontdesc& other, int loose) const {
    return m_flags == other.m_flags && std::strcmp(m_charset.GetStr(), other.m_charset.GetStr()) == 0 &&
                   m_fontfilekind == other.m_fontfilekind && BothOrNeither(m_fontfile, other.m_fontfile) &&
                   BothOrNeither(m_cidset, other.m_cidset) && m_ascent == other.m_ascent &&
                   m_descent == other.m_descent && SameName(m_fontname, other.m_fontname, loose)
               ? 1
               : 0;
}

// ---- Cpdffntcom ----

Cpdffntcom::~Cpdffntcom() { ClearCommon(); }

// The pointers are reset because this can run more than once on an object: a derived destructor
// clears first, and the base destructor clears again.
void Cpdffntcom::ClearCommon() {
    delete m_tounicode;
    m_tounicode = nullptr;
    delete m_tounicodepos;
    m_tounicodepos = nullptr;
    m_substitutefile.Empty();
    m_expansions.RemoveAll();
}

void Cpdffntcom::Clear() { ClearCommon(); }

int Cpdffntcom::ReadType() {
    char name[128] = {};
    const int r = m_parent->ReadName(name);
    if (r < 0) return r;
    // Any other /Type gives -23 and ends the reading of the font.
    return std::strcmp(name, "/Font") == 0 ? 0 : Record(-23);
}

int Cpdffntcom::ReadSubtype() {
    char name[128] = {};
    const int r = m_parent->ReadName(name);
    if (r < 0) return r;
    m_subtype = FontSubtypeCode(name);
    return 0;
}

int Cpdffntcom::ReadBaseFont() {
    const int r = ReadNameWithoutSlash(m_parent, m_basefont);
    if (r < 0) return r;
    // A second copy of the name as the document states it, kept apart because m_basefont can be
    // overwritten later. The copy relies on both arrays having the same size.
    std::memcpy(m_declaredbasefont, m_basefont, sizeof m_basefont);
    return 0;
}

// Only the position is kept here; m_tounicode stays as it was. GetCharset of the generic font
// accepts either of the two as a sign that a Unicode mapping exists.
int Cpdffntcom::ReadToUnicode() { return RememberValue(this, &m_tounicodepos); }

int Cpdffntcom::ReadName() { return ReadNameWithoutSlash(m_parent, m_name); }

// Neutral answers of the common base: -1 for the character set, 0 for the default width, and no
// width table. Callers must be ready for the null table.
int Cpdffntcom::GetCharset() const { return -1; }
double Cpdffntcom::GetDirectionalValue(int) const { return 0; }
Cwidthtbl* Cpdffntcom::GetDirectionalWidthTable(int) const { return nullptr; }

int Cpdffntcom::RecordExpansion(int code, int count) {
    // The first count recorded for a code stays. After (5, 2), a call with (5, 3) succeeds but
    // GetExpansion(5) still gives 2.
    if (m_expansions.Find(code) != nullptr) return 0;
    return m_expansions.Add(code, count) != nullptr ? 0 : Record(-201);
}

int Cpdffntcom::GetExpansion(int code) const {
    const Ccomlkeylval* found = m_expansions.Find(code);
    // Codes never recorded give 0, so a recorded count of 0 looks the same as no record.
    return found != nullptr ? found->value : 0;
}

// The part of the comparison that the derived IsSame methods run first; it returns 1 for same and
// 0 for different, a null font being different. The face name must match exactly even in a loose
// comparison.
int Cpdffntcom::CompareCommon(const Cpdffntcom* other, int loose) const {
    if (other == nullptr) return 0;
    if (m_kind != other->m_kind || m_subtype != other->m_subtype || m_style != other->m_style ||
        m_vertical != other->m_vertical)
        return 0;
    if (!SameName(m_basefont, other->m_basefont, loose) || std::strcmp(m_facename, other->m_facename) != 0) return 0;
    if (!BothOrNeither(m_tounicode, other->m_tounicode)) return 0;
    // Loosely it is enough that both fonts have a map or both lack one; the contents count only in
    // a strict comparison.
    if (m_tounicode != nullptr && !loose && !m_tounicode->IsEqual(*other->m_tounicode)) return 0;
    return 1;
}

int Cpdffntcom::IsSame(const Cpdffntcom* other, int loose) const { return CompareCommon(other, loose); }

// ---- Cpdfgenericfnt ----

Cpdfgenericfnt::~Cpdfgenericfnt() { Cpdfgenericfnt::Clear(); }

// Frees what the font owns and nulls each pointer, since the destructor of a Type3 font gets here
// twice, through its own Clear and through the base destructor. Plain values such as the widths'
// range or the base encoding are not reset.
void Cpdfgenericfnt::Clear() {
    ClearCommon();
    delete m_descriptor;
    m_descriptor = nullptr;
    delete m_widths;
    m_widths = nullptr;
    delete m_vwidths;
    m_vwidths = nullptr;
    delete m_widthspos;
    m_widthspos = nullptr;
    delete m_differences;
    m_differences = nullptr;
    delete m_programencoding;
    m_programencoding = nullptr;
    delete m_encmap;
    m_encmap = nullptr;
    delete m_cidsysinfo;
    m_cidsysinfo = nullptr;
    delete m_cidtogid;
    m_cidtogid = nullptr;
    m_usedcodes.RemoveAll();
}

int Cpdfgenericfnt::Read() { return ReadWith(kGenericKeys); }

// Shared by the generic and the Type3 font, which differ only in their key list and their ReadKey.
// CheckBinding comes first because everything after it uses the document and the input.
int Cpdfgenericfnt::ReadWith(const char* const* keys) {
    if (int r = CheckBinding(); r < 0) return r;
    if (int r = ReadKeys(keys); r < 0) return r;
    // /FirstChar may follow /Widths, so the widths are read once the walk is done.
    if (m_widths == nullptr && m_widthspos != nullptr) {
        // Happens only if no width table exists yet, so one already in place is not replaced.
        if (int r = LoadWidths(); r < 0) return r;
    }
    // Left to the end because it needs the subtype, the base font name, the base encoding and the
    // differences, and their keys may come in any order in the dictionary.
    return SelectBaseEncoding();
}

// The case numbers are positions in kGenericKeys. The cases that call RememberValue only store
// where the value lies.
int Cpdfgenericfnt::ReadKey(int index) {
    switch (index) {
        case 0: return ReadType();
        case 1: return ReadSubtype();
        case 2: return ReadBaseFont();
        case 3: return ReadFontDescriptor();
        case 4: return m_parent->ReadInteger(&m_firstchar);
        case 5: return m_parent->ReadInteger(&m_lastchar);
        case 6: return RememberValue(this, &m_widthspos);
        case 7: return ReadW();
        case 8: return m_parent->ReadReal(&m_dw);
        case 9: return ReadEncoding();
        case 10: return ReadCIDSystemInfo();
        case 11: return ReadW2();
        case 12: return ReadDW2();
        case 13: return ReadToUnicode();
        case 14: return ReadCIDToGIDMap();
        case 15: return ReadName();
        default: return 0;
    }
}

int Cpdfgenericfnt::ReadFontDescriptor() {
    Cstateguard guard(m_ipdf);
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    // A null or missing value counts as no entry and leaves a descriptor read earlier untouched.
    if (error < 0 || kind == kNothing || kind == kNull) return error;
    delete m_descriptor;
    m_descriptor = new (std::nothrow) Cpdffontdesc;
    if (m_descriptor == nullptr) return Record(-201);
    m_descriptor->Bind(m_ipdf, m_parent);
    const int r = m_descriptor->Read();
    if (r < 0) {
        // A descriptor that failed is removed, so a non-null m_descriptor always stands for a
        // completed read. A reference to an absent object is forgiven, while other errors fail the
        // font.
        delete m_descriptor;
        m_descriptor = nullptr;
        return r == Cpdfbase::kAbsent ? 0 : r;
    }
    return 0;
}

int Cpdfgenericfnt::ReadCIDSystemInfo() {
    Cstateguard guard(m_ipdf);
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    // An omitted entry leaves the pointer as it was, so users have to allow for a font without a
    // CID collection; FindKnownCidCollection accepts null for that.
    if (error < 0 || kind == kNothing || kind == kNull) return error;
    delete m_cidsysinfo;
    m_cidsysinfo = new (std::nothrow) Ccidsysinfo;
    if (m_cidsysinfo == nullptr) return Record(-201);
    m_cidsysinfo->Bind(m_ipdf, m_parent);
    const int r = m_cidsysinfo->Read();
    if (r == Cpdfbase::kAbsent) {
        delete m_cidsysinfo;
        m_cidsysinfo = nullptr;
        return 0;
    }
    return r;
}

int Cpdfgenericfnt::ReadCIDToGIDMap() {
    Cstateguard guard(m_ipdf);
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    // A name, such as /Identity, needs no table, so m_cidtogid stays as it is and the result is
    // success.
    if (kind == kName || kind == kNothing || kind == kNull) return 0;
    // A stream begins with its dictionary, so kDictionary is the kind expected here; numbers,
    // strings and arrays give -23.
    if (kind != kDictionary) return Record(-23);
    delete m_cidtogid;
    m_cidtogid = new (std::nothrow) Cpdfstreamdat;
    if (m_cidtogid == nullptr) return Record(-201);
    m_cidtogid->Bind(m_ipdf, m_parent);
    const int r = m_cidtogid->Read();
    if (r < 0) {
        delete m_cidtogid;
        m_cidtogid = nullptr;
        return r == Cpdfbase::kAbsent ? 0 : r;
    }
    return 0;
}

int Cpdfgenericfnt::ReadDW2() {
    Ccomdoubletbl values;
    const int r = m_parent->ReadRealArray(&values);
    if (r < 0) return r;
    if (values.GetCount() < 2) return Record(-23);
    // Takes the second element, which PDF defines as the vertical displacement: [880 -1000] sets
    // m_dw2 to -1000. The first element is not kept.
    values.GetAt(1, &m_dw2);
    return 0;
}

// ---- Encodings ----

int Cpdfgenericfnt::ReadEncoding() {
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == kName) {
        char name[128] = {};
        const int r = m_parent->ReadName(name);
        if (r < 0) return r;
        m_baseencoding = LookupBaseEncoding(name);
        // Records that the document chose the encoding itself, because the value of m_baseencoding
        // alone cannot tell a named encoding from a default.
        m_baseencodingnamed = 1;
        return 0;
    }
    if (kind == kDictionary) return ReadEncodingDictionary();
    // Other kinds of value, null among them, are ignored without error and leave the default
    // encoding in force.
    return 0;
}

int Cpdfgenericfnt::ReadEncodingDictionary() {
    class Cencodingreader : public Cpdfdictionary {
    public:
        // The nested reader borrows the font's binding and writes straight into the font, so it
        // must not outlive this call.
        explicit Cencodingreader(Cpdfgenericfnt* font) : m_font(font) { CopyBinding(font); }
        int ReadKey(int index) override {
            if (index == 1) return m_font->ReadDifferences();
            char name[128] = {};
            const int r = m_parent->ReadName(name);
            if (r < 0) return r;
            m_font->m_baseencoding = LookupBaseEncoding(name);
            m_font->m_baseencodingnamed = 1;
            return 0;
        }
        Cpdfgenericfnt* m_font;
    };
    static const char* const keys[] = {"/BaseEncoding", "/Differences", nullptr};
    Cstateguard guard(m_ipdf);
    Cencodingreader reader(this);
    const int r = reader.ReadKeys(keys);
    // An encoding that refers to an absent object counts as none given.
    return r == Cpdfbase::kAbsent ? 0 : r;
}

int Cpdfgenericfnt::ReadDifferences() {
    // A repeated /Differences array replaces the earlier one rather than adding to it.
    delete m_differences;
    m_differences = new (std::nothrow) Cfntdiftbl;
    if (m_differences == nullptr) return Record(-201);
    Cwstring text;
    {
        // The scope ends before the parsing below, which works on the extracted text alone and
        // leaves the document's tokenizer where it was.
        Cstateguard guard(m_ipdf);
        const int r = m_parent->ReadValueText(&text);
        if (r < 0) return r;
    }
    Cpdfcontentread tokens;
    tokens.SetData(reinterpret_cast<const unsigned char*>(text.GetStr()), text.GetLength());
    int code = 0;
    // The length does not change in the loop; the test only keeps an empty text from being
    // tokenized. The loop ends at the first missing or empty token.
    while (text.GetLength() > 0) {
        int error = 0, length = 0;
        const char* token = tokens.GetToken(&error, &length);
        if (error == -201) return error;
        if (token == nullptr || length == 0) break;
        // A number sets the code and each name after it takes the next one: [39 /quotesingle 96
        // /grave /a] assigns 39, 96 and 97. Tokens that start with anything else, such as the
        // brackets, are passed over.
        if (token[0] >= '0' && token[0] <= '9') {
            // Codes are kept to one byte, so 300 becomes 44; likewise the code after 255 is 0.
            code = static_cast<int>(std::strtol(token, nullptr, 10) % 256);
        } else if (token[0] == '/') {
            Cfntdifent entry{};
            std::snprintf(entry.name, sizeof entry.name, "%s", token + 1);
            entry.code = static_cast<std::uint8_t>(code);
            if (m_differences->AddItem(&entry) < 0) return Record(-201);
            code = (code + 1) % 256;
        }
    }
    // The index is built once all entries are in place, and its result becomes that of the whole
    // read.
    return m_differences->BuildIndex();
}

// Turns the glyph names of the differences into codes. Most fonts look them up in the encoding
// map, Symbol in a symbol map of its own. Names not found are given 0 and are not an error.
int Cpdfgenericfnt::ResolveDifferences() {
    if (m_differences == nullptr) return 0;
    if (CompareNameToken(m_basefont, "Symbol") != 0) {
        if (m_encmap == nullptr) m_encmap = new (std::nothrow) Cfontencmap;
        if (m_encmap == nullptr) return Record(-201);
        // Switches the shared map to lookup by glyph name. SelectBaseEncoding sets it to the base
        // encoding afterwards, so the two steps cannot be swapped.
        if (int r = m_encmap->SetKind(kEncGlyphName); r < 0) return r;
        for (int i = 0; i < m_differences->GetCount(); ++i) {
            Cfntdifent* entry = m_differences->EntryAt(i);
            const Cfontencrow* row = m_encmap->FindGlyph(entry->name);
            entry->mapped = row != nullptr ? row->winansi : 0;
        }
        return 0;
    }
    Csymbolmap symbols;
    if (int r = symbols.SetKind(kSymGlyphName); r < 0) return r;
    for (int i = 0; i < m_differences->GetCount(); ++i) {
        Cfntdifent* entry = m_differences->EntryAt(i);
        const Csymbolrow* row = symbols.Find(entry->name);
        entry->mapped = row != nullptr ? row->code : 0;
    }
    return 0;
}

int Cpdfgenericfnt::SelectBaseEncoding() {
    // Symbol gets encoding 1 whatever the dictionary said. A TrueType font (subtype 2) gets it
    // only when its encoding is still 0.
    if (std::strcmp(m_basefont, "Symbol") == 0) m_baseencoding = 1;
    if (m_subtype == 2 && m_baseencoding == 0) m_baseencoding = 1;
    if (int r = ResolveDifferences(); r < 0) return r;
    if (m_encmap == nullptr) m_encmap = new (std::nothrow) Cfontencmap;
    if (m_encmap == nullptr) return Record(-201);
    // The last step on purpose: resolving the differences may have left the map in glyph name
    // order, and later lookups need it in the base encoding.
    return m_encmap->SetKind(m_baseencoding);
}

// ---- Queries ----

int Cpdfgenericfnt::GetCharset() const {
    // Returns -1 if the font has an embedded program or a ToUnicode map, whether loaded or only
    // located, and 0 otherwise. Kind and position are both checked, since a missing program object
    // can leave a kind without a position.
    if (m_descriptor != nullptr && m_descriptor->m_fontfilekind != 0 && m_descriptor->m_fontfile != nullptr) return -1;
    if (m_tounicode != nullptr || m_tounicodepos != nullptr) return -1;
    return 0;
}

// A nonzero argument selects the vertical default, which comes from /DW2, and zero the horizontal
// one from /DW.
double Cpdfgenericfnt::GetDirectionalValue(int vertical) const { return vertical ? m_dw2 : m_dw; }

Cwidthtbl* Cpdfgenericfnt::GetDirectionalWidthTable(int vertical) const { return vertical ? m_vwidths : m_widths; }

// Strict mode compares contents throughout. Loose mode accepts different code ranges and
// compatible widths, as two subsets of one font would have, and checks differences, CID data and
// program encoding by presence only.
int Cpdfgenericfnt::IsSame(const Cpdffntcom* other, int loose) const {
    if (!CompareCommon(other, loose)) return 0;
    // The common part has accepted the font, but the fields below exist only in this class and
    // those derived from it; other classes end here.
    const auto* font = dynamic_cast<const Cpdfgenericfnt*>(other);
    if (font == nullptr) return 0;
    if (m_dw != font->m_dw || m_baseencoding != font->m_baseencoding || m_dw2 != font->m_dw2) return 0;
    if (!loose && (m_firstchar != font->m_firstchar || m_lastchar != font->m_lastchar)) return 0;
    if (!BothOrNeither(m_descriptor, font->m_descriptor)) return 0;
    if (m_descriptor != nullptr && !m_descriptor->IsSame(*font->m_descriptor, loose)) return 0;
    if (m_widths != nullptr && font->m_widths != nullptr) {
        if (loose ? !m_widths->IsCompatible(*font->m_widths) : !m_widths->IsEqual(*font->m_widths)) return 0;
    } else if (!loose && !BothOrNeither(m_widths, font->m_widths)) {
        return 0;
    }
    if (!BothOrNeither(m_differences, font->m_differences) || !BothOrNeither(m_cidsysinfo, font->m_cidsysinfo) ||
        !BothOrNeither(m_cidtogid, font->m_cidtogid) || !BothOrNeither(m_programencoding, font->m_programencoding))
        return 0;
    if (!loose) {
        if (m_differences != nullptr && !m_differences->IsEqual(*font->m_differences)) return 0;
        if (m_programencoding != nullptr && !m_programencoding->IsEqual(*font->m_programencoding)) return 0;
        if (m_cidsysinfo != nullptr &&
            (m_cidsysinfo->m_supplement != font->m_cidsysinfo->m_supplement ||
             std::strcmp(m_cidsysinfo->m_registry.GetStr(), font->m_cidsysinfo->m_registry.GetStr()) != 0 ||
             std::strcmp(m_cidsysinfo->m_ordering.GetStr(), font->m_cidsysinfo->m_ordering.GetStr()) != 0))
            return 0;
        if (m_cidtogid != nullptr && !m_cidtogid->IsSameData(font->m_cidtogid)) return 0;
    }
    if (!BothOrNeither(m_vwidths, font->m_vwidths)) return 0;
    // Vertical widths must be equal even in a loose comparison, unlike the horizontal ones above.
    if (m_vwidths != nullptr && !m_vwidths->IsEqual(*font->m_vwidths)) return 0;
    return 1;
}

// ---- Cpdftype3fnt ----

Cpdftype3fnt::~Cpdftype3fnt() { Cpdftype3fnt::Clear(); }

void Cpdftype3fnt::Clear() {
    // The generic part goes first; the three members below belong to Type3 fonts alone and are
    // freed here only.
    Cpdfgenericfnt::Clear();
    delete m_charprocs;
    m_charprocs = nullptr;
    delete m_resources;
    m_resources = nullptr;
    delete m_glyphs;
    m_glyphs = nullptr;
}

int Cpdftype3fnt::Read() { return ReadWith(kType3Keys); }

// The case numbers are positions in kType3Keys. Glyph procedures and resources are only located,
// not read.
int Cpdftype3fnt::ReadKey(int index) {
    switch (index) {
        case 0: return m_parent->ReadRectangle(m_fontbbox);
        case 1: return ReadFontMatrix();
        case 2: return RememberValue(this, &m_charprocs);
        case 3: return ReadType();
        case 4: return ReadSubtype();
        case 5: return m_parent->ReadInteger(&m_firstchar);
        case 6: return m_parent->ReadInteger(&m_lastchar);
        case 7: return RememberValue(this, &m_widthspos);
        case 8: return ReadEncoding();
        case 9: return ReadToUnicode();
        case 10: return ReadName();
        case 11: return ReadFontDescriptor();
        case 12: return RememberValue(this, &m_resources);
        default: return 0;
    }
}

int Cpdftype3fnt::ReadName() {
    const int r = Cpdffntcom::ReadName();
    if (r < 0) return r;
    // The Type3 key list has no /BaseFont, so /Name takes its place and the comparison and
    // encoding steps see a usable name. m_declaredbasefont stays unchanged.
    std::memcpy(m_basefont, m_name, sizeof m_name);
    return 0;
}

int Cpdftype3fnt::ReadFontMatrix() {
    Cwstring text;
    const int r = m_parent->ReadValueText(&text);
    if (r < 0) return r;
    // Elements the array lacks keep their identity values.
    double values[6] = {m_fontmatrix.a, m_fontmatrix.b, m_fontmatrix.c, m_fontmatrix.d, m_fontmatrix.e, m_fontmatrix.f};
    const char* p = text.GetStr();
    // [0.001 0 0 0.001 0 0] fills the six values in order. With [2 0] only the first two change
    // and the rest keep what the matrix held. Elements after the sixth are ignored.
    for (int i = 0; i < 6; ++i) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '[' || *p == ']') ++p;
        // The check comes after the separators are skipped, so trailing blanks or the closing
        // bracket do not count as an element.
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '[' && *p != ']') ++p;
        // Limits an element to 63 characters; a longer one gives -23 and leaves the matrix
        // unchanged, as it is set only after the loop.
        if (p - start > 63) return Record(-23);
        values[i] = std::strtod(std::string(start, p).c_str(), nullptr);
    }
    m_fontmatrix.Set(values);
    return 0;
}

// ---- Cpdftype0fnt ----

Cpdftype0fnt::~Cpdftype0fnt() { Cpdftype0fnt::Clear(); }

void Cpdftype0fnt::Clear() {
    ClearCommon();
    delete m_descendant;
    m_descendant = nullptr;
    delete m_cmap;
    m_cmap = nullptr;
}

int Cpdftype0fnt::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    return ReadKeys(kCommonType0Keys);
}

int Cpdftype0fnt::ReadKey(int index) {
    switch (index) {
        case 0: return ReadType();
        case 1: return ReadSubtype();
        case 2: return ReadBaseFont();
        case 3: return ReadToUnicode();
        case 4: return ReadEncoding();
        case 5: return ReadDescendantFonts();
        case 6: return ReadName();
        default: return 0;
    }
}

int Cpdftype0fnt::ReadEncoding() {
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == kName) {
        char name[128] = {};
        const int r = m_parent->ReadName(name);
        if (r < 0) return r;
        // Starts from the current value because the lookup does not write it for names outside the
        // table. Code kind and writing mode are taken from the lookup in either case.
        int proportional = m_proportional;
        if (LookupPredefinedCMap(name, &m_cmapkind, &m_vertical, &proportional)) m_proportional = proportional;
        return 0;
    }
    if (kind != kDictionary) return 0;
    // An embedded CMap: its code ranges, and its name and writing mode when it states
    // them; a CMap of its own maps codes straight to CIDs, as Identity does.
    Cstateguard guard(m_ipdf);
    Cpdfstreamdat stream;
    stream.Bind(m_ipdf, m_parent);
    const int r = stream.Read();
    if (r == Cpdfbase::kAbsent) return 0;
    if (r < 0) return r;
    auto map = std::unique_ptr<Cpcidmap>(new (std::nothrow) Cpcidmap);
    if (!map) return Record(-201);
    const auto* data = stream.GetData();
    const int length = static_cast<int>(stream.GetLength());
    if (data != nullptr && length > 0) {
        // A parse error returns before m_cmap is touched, and the unique_ptr frees the unfinished
        // map.
        if (int p = map->ParseCMap(data, length); p < 0) return p;
        const std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        int codeKind = 2, vertical = 0, proportional = m_proportional;
        const std::size_t at = text.find("/CMapName");
        if (at != std::string_view::npos) {
            // The search starts behind the 9 characters of "/CMapName", so it finds the slash of
            // the value. In "/CMapName /Identity-H def" it cuts out "/Identity-H", ending at the
            // blank.
            std::size_t p = text.find('/', at + 9);
            std::size_t end = p == std::string_view::npos ? p : text.find_first_of(" \t\r\n/[<(", p + 1);
            if (p != std::string_view::npos && end != std::string_view::npos &&
                LookupPredefinedCMap(std::string(text.substr(p, end - p)).c_str(), &codeKind, &vertical, &proportional))
                m_proportional = proportional;
            else
                codeKind = 2;
        }
        const std::size_t mode = text.find("/WMode");
        // The digit 1 has to come before the next "def": "/WMode 1 def" is vertical, while in
        // "/WMode 0 def" any 1 found lies beyond it. If neither is found, both positions are npos
        // and the result is 0.
        vertical = mode != std::string_view::npos && text.find('1', mode) < text.find("def", mode) ? 1 : 0;
        m_cmapkind = codeKind;
        m_vertical = vertical;
    }
    // The old map is given up only now that the new one is complete. An empty stream also gets
    // here, with an empty map and with the code kind and writing mode unchanged.
    delete m_cmap;
    m_cmap = map.release();
    return 0;
}

int Cpdftype0fnt::ReadDescendantFonts() {
    Cstateguard guard(m_ipdf);
    Cpdfreadsts back;
    int followed = 0;
    int r = m_parent->GotoArray(&back, &followed);
    if (r < 0) return r == Cpdfbase::kAbsent ? 0 : r;
    int error = 0, length = 0;
    // One token is taken after entering the array, so that the font below is read from the first
    // element. Only that element is read, as a Type0 font has a single descendant in PDF.
    if (m_ipdf->GetToken(&error, &length, 0) == nullptr || error < 0) return error < 0 ? error : Record(-23);
    auto font = std::unique_ptr<Cpdfgenericfnt>(new (std::nothrow) Cpdfgenericfnt);
    if (!font) return Record(-201);
    font->Bind(m_ipdf, m_parent);
    r = font->Read();
    // A reference to an absent descendant leaves m_descendant as it was and still succeeds, so the
    // queries below have to allow for null.
    if (r < 0) return r == Cpdfbase::kAbsent ? 0 : r;
    delete m_descendant;
    m_descendant = font.release();
    return 0;
}

int Cpdftype0fnt::GetCharset() const {
    // The kind set by /Encoding decides: GB gives 134, B5 and CNS give 136, KSC gives 129, and the
    // remaining kinds 128. Identity says nothing about the script and gives -1. A kind of -1 is
    // recorded as error -23, which is also the return value.
    switch (m_cmapkind) {
        case -1: return Record(-23);
        case 2: return -1;
        case 5: return 134;
        case 6:
        case 10: return 136;
        case 9: return 129;
        default: return 128;
    }
}

double Cpdftype0fnt::GetDirectionalValue(int vertical) const {
    // The widths belong to the descendant; without one the answer is 0 here and null from the
    // table query.
    return m_descendant != nullptr ? m_descendant->GetDirectionalValue(vertical) : 0;
}

Cwidthtbl* Cpdftype0fnt::GetDirectionalWidthTable(int vertical) const {
    return m_descendant != nullptr ? m_descendant->GetDirectionalWidthTable(vertical) : nullptr;
}

int Cpdftype0fnt::IsSame(const Cpdffntcom* other, int loose) const {
    if (!CompareCommon(other, loose)) return 0;
    const auto* font = dynamic_cast<const Cpdftype0fnt*>(other);
    if (font == nullptr || !BothOrNeither(m_descendant, font->m_descendant)) return 0;
    // The strict comparison goes down into the descendants. Loosely it is enough that both fonts
    // have one or both have none, next to equal code kind and proportional flag.
    if (m_descendant != nullptr && !loose && !m_descendant->IsSame(font->m_descendant, 0)) return 0;
    return m_cmapkind == font->m_cmapkind && m_proportional == font->m_proportional ? 1 : 0;
}
