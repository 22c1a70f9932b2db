/*
 * Reads PDF values from a tokenizer and turns them into names, numbers, booleans, strings and
 * arrays, and works out the true length of a stream. Reading starts from the input's present
 * position: GotoObject finds an object through the cross-reference table and moves there, and the
 * typed readers take the next value, going to a referenced object and back when they meet one.
 * ValueKind looks ahead without moving, so that a caller or SkipValue can choose how to go on.
 * Errors are negative codes, while kAbsent means an object that is not there, which the value
 * readers turn into a default. A document filled by CopyFrom shares the pages, table and trailer
 * of its origin, and only the origin deletes them.
 */
#include "cad/pdfimport/pdf/pdfbase.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/pdf/pdfcrypt.h"
#include "cad/pdfimport/pdf/pdfxref.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

// References followed one after another before a value is taken as missing: a chain of
// objects that only name each other never ends otherwise.
constexpr int kMaxHops = 32;

// Notes the code in the error record and hands it back, so that a failure can be recorded and
// returned in one expression.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// A reference arrives as a single token such as "12 0 R". The blank before the R keeps a name like
// /Rect from matching.
bool HasRef(const char* token) { return std::strstr(token, " R") != nullptr; }
bool HasObj(const char* token) { return std::strstr(token, " obj") != nullptr; }
// The white space of PDF, which counts the zero byte and leaves out the vertical tab. The isspace
// of the C library differs in both.
bool IsSpace(unsigned char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The kinds of ReadTyped.
enum { kName, kReal, kUnsigned, kBoolean };

// Follows the reference to its object, reads there and comes back; an absent object
// gives 0 and leaves the caller's default.
template <typename Read>
int AtReference(Cpdfbase& doc, Cpdfinput* in, const char* reference, Read read) {
    // Saved after the reference token was taken, so that after the restore the caller goes on with
    // what follows the reference.
    Cpdfreadsts snapshot;
    in->SaveState(&snapshot);
    const int moved = doc.GotoObjectByRef(reference);
    // Absence is tested before the sign, and read is not called for it. A number given as a
    // reference to a missing object is thus read as 0 with result 0, not as an error.
    const int result = moved == Cpdfbase::kAbsent ? 0 : (moved < 0 ? moved : read());
    in->RestoreState(&snapshot);
    return result;
}

// From an object's header on: tokens up to the one that sets the in-object flag.
int EnterObject(Cpdfinput* in) {
    // GotoObject leaves the input before the header, outside the object. The readers loop only
    // while the in-object flag is set, so they would stop at once without this step.
    in->Reset();
    int error = 0, length = 0;
    while (in->GetNextKind() != 0 && !in->GetInObject()) {
        const char* token = in->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
    }
    return in->GetInObject() ? 0 : Record(-23);
}

}  // namespace

// The class is named in the call so that this class's own version runs: during construction and
// destruction no derived part exists.
Cpdfbase::Cpdfbase() { Cpdfbase::Init(); }

Cpdfbase::~Cpdfbase() { Cpdfbase::Clear(); }

// Gives up what is held and returns to the unread state, for the destructor and for CopyFrom.
// Ownership is worked out once at the top, because m_origin is set to null before the second place
// that needs the answer.
void Cpdfbase::Clear() {
    // A copy forgets what it shares and deletes none of it.
    const bool owner = m_origin == nullptr;
    ReleaseFields();
    m_annots.RemoveAll();
    m_origin = nullptr;
    m_page = nullptr;
    if (owner) {
        // A copy's list holds the same page pointers, so only the origin deletes the pages. The
        // list itself is emptied for both further down.
        for (int i = 0; i < m_pages.GetCount(); ++i) delete m_pages.GetAt(i);
        m_resources.RemoveAll();
        m_readresources.clear();
    }
    m_pages.RemoveAll();
    m_root.Clear();
    m_docinfo.Clear();
    m_treenodes.clear();
    m_xrefstreams.clear();
    ReleaseDestinations();
    m_acroform.reset();
    m_ocprop.reset();
    m_pagecount = 0;
    m_report.RemoveAll();
    if (owner) {
        // The tokenizer lets go of an object stream before the streams are deleted.
        if (m_ipdf != nullptr && m_xref != nullptr) m_ipdf->SelectSource(nullptr);
        delete m_xref;
        delete m_trailer;
        delete m_encryption;
    }
    m_xref = nullptr;
    m_trailer = nullptr;
    m_encryption = nullptr;
    m_accesslevel = 2;
    m_expanding.clear();
    m_keywords.clear();
}

// Makes this document share the other's data: the pointers are taken over, not what they point to.
// The origin therefore has to stay alive, and must not be cleared, while a copy is in use.
int Cpdfbase::CopyFrom(Cpdfbase& other) {
    if (&other == this) return Record(-200);
    // Refused before Clear, which would otherwise empty the very document to be copied.
    Clear();
    Init();
    // The origin is the owner itself, never a copy in between. If B was copied from A and C from
    // B, then C names A, so B can go without harm to C.
    m_origin = other.m_origin != nullptr ? other.m_origin : &other;
    m_ipdf = other.m_ipdf;
    m_state = other.m_state;
    m_pagecount = other.m_pagecount;
    m_pagesatonce = other.m_pagesatonce;
    m_countonly = other.m_countonly;
    m_formfields = other.m_formfields;
    m_options = other.m_options;
    m_readactions = other.m_readactions;
    m_readannots = other.m_readannots;
    m_reportflags = other.m_reportflags;
    m_toggle = other.m_toggle;
    m_decodelimit = other.m_decodelimit;
    m_xref = other.m_xref;
    m_trailer = other.m_trailer;
    m_encryption = other.m_encryption;
    m_accesslevel = other.m_accesslevel;
    m_xrefstreams = other.m_xrefstreams;
    m_nametree = other.m_nametree;
    m_acroform = other.m_acroform;
    m_ocprop = other.m_ocprop;
    m_codetables = other.m_codetables;
    m_codetable = other.m_codetable;
    m_defaulttable = other.m_defaulttable;
    m_pages.CopyFrom(other.m_pages);
    m_page = other.m_page;
    return 0;
}

// Moves the input to where the object is stored. On success the new position stays, so a caller
// that wants to return saves its own first; on failure or absence the input is put back where it
// was.
int Cpdfbase::GotoObject(int number) {
    if (m_ipdf == nullptr) return Record(-13);
    // With no table loaded an object counts as absent, which is not recorded as an error.
    if (m_xref == nullptr) return kAbsent;
    Cpdfreadsts snapshot;
    m_ipdf->SaveState(&snapshot);
    Cxreobjex entry;
    const int found = m_xref->Lookup(number, &entry);
    if (found < 0) {
        m_ipdf->RestoreState(&snapshot);
        return found;
    }
    // An entry marked free is treated like a number the table does not hold.
    if (found == 0 || !entry.m_inuse) {
        m_ipdf->RestoreState(&snapshot);
        return kAbsent;
    }
    m_ipdf->Reset();
    // For an object kept inside an object stream the offset counts within that stream, so the
    // source has to be chosen before the Seek.
    const int selected = m_ipdf->SelectSource(entry.m_objstream);
    if (selected < 0) {
        m_ipdf->RestoreState(&snapshot);
        return selected;
    }
    m_ipdf->Seek(entry.m_offset);
    return 0;
}

int Cpdfbase::GotoObjectByRef(const char* reference) {
    int number = 0, generation = 0;
    // Both numbers must be present, but only the first takes part in the search: "12 0 R" goes to
    // object 12.
    if (reference == nullptr || std::sscanf(reference, "%d%d", &number, &generation) != 2) return Record(-11);
    return GotoObject(number);
}

// Returns 1 after moving to the object, and the caller then restores back when done. An absent
// object gives 0 with the input unmoved, so that a walk over elements can pass on to the next one.
int Cpdfbase::GotoElement(const char* token, char* reference, Cpdfreadsts* back) {
    // The text is copied before anything moves, because the token lies in the tokenizer. The
    // caller's buffer must hold 32 characters.
    std::snprintf(reference, 32, "%.31s", token);
    m_ipdf->SaveState(back);
    const int moved = GotoObjectByRef(reference);
    if (moved == kAbsent) {
        m_ipdf->RestoreState(back);
        return 0;
    }
    return moved < 0 ? moved : 1;
}

// Tells what value comes next and leaves the input where it was: 0 number, 1 string, 2 dictionary,
// 4 name, 5 array, 6 boolean, 7 null, and 100 when none was found. References are followed, so the
// answer describes the value at the end of the chain, and followed tells whether there was one.
int Cpdfbase::ValueKind(int* error, int* followed, int* objectNumber) {
    if (error != nullptr) *error = 0;
    if (followed != nullptr) *followed = 0;
    if (m_ipdf == nullptr) {
        if (error != nullptr) *error = -13;
        return Record(-13);
    }
    Cpdfreadsts snapshot;
    m_ipdf->SaveState(&snapshot);
    // Dictionaries and arrays are recognised by a level that rises above these starting values,
    // not by the text of the token.
    int dict = m_ipdf->GetDictLevel(), array = m_ipdf->GetArrayLevel();
    int kind = 100, hops = 0;
    while (m_ipdf->GetNextKind() != 0) {
        int e = 0, length = 0;
        const char* token = m_ipdf->GetToken(&e, &length, 0);
        if (token == nullptr || e < 0) {
            if (error != nullptr) *error = e;
            break;
        }
        if (m_ipdf->GetDictLevel() > dict) {
            kind = 2;
            break;
        }
        if (m_ipdf->GetArrayLevel() > array) {
            kind = 5;
            break;
        }
        // The enclosing dictionary or array closed before a value came, so the kind stays 100.
        if (m_ipdf->GetDictLevel() < dict || m_ipdf->GetArrayLevel() < array) break;
        if (length == 0) continue;
        // The tokenizer has entered a literal or hexadecimal string. This is tested before the
        // search for a reference, so that string text with " R" in it is not followed.
        if (m_ipdf->GetLexMode() == 2 || m_ipdf->GetLexMode() == 3) {
            kind = 1;
            break;
        }
        if (HasRef(token)) {
            if (++hops > kMaxHops) break;
            const int moved = GotoObjectByRef(token);
            if (moved < 0) {
                // A missing object leaves the kind at 100 without an error. Only a real failure is
                // handed out.
                if (moved != kAbsent && error != nullptr) *error = moved;
                break;
            }
            // The object reached has its own nesting, so the levels to compare with are taken
            // anew.
            dict = m_ipdf->GetDictLevel();
            array = m_ipdf->GetArrayLevel();
            if (followed != nullptr) *followed = 1;
            continue;
        }
        if (HasObj(token)) continue;
        const char c = token[0];
        // A "<" here can only open a hexadecimal string: "<<" has already raised the dictionary
        // level and left the loop above.
        if (c == '(' || c == '<') kind = 1;
        else if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) kind = 0;
        else if (c == '/') kind = 4;
        else if (CompareToken(token, "true") == 0 || CompareToken(token, "false") == 0) kind = 6;
        else if (CompareToken(token, "null") == 0) kind = 7;
        else if (CompareToken(token, "endobj") == 0 || !m_ipdf->GetInObject()) break;
        else continue;
        break;
    }
    // The header is that of the object holding the value, so it is read before the restore below
    // goes back to the starting object.
    if (objectNumber != nullptr) {
        int n = 0, g = 0;
        *objectNumber = std::sscanf(m_ipdf->GetHeaderText(), "%d%d", &n, &g) == 2 ? n : 0;
    }
    m_ipdf->RestoreState(&snapshot);
    return kind;
}

// Returns 1 for an image and 2 for a form. The object number is given only when the value was
// reached through a reference, as with "7 0 R" giving 7; for a dictionary standing in place it
// stays 0.
int Cpdfbase::GetXObjectType(int* objectNumber) {
    if (objectNumber != nullptr) *objectNumber = 0;
    if (m_ipdf == nullptr) return Record(-13);
    class SubtypeReader : public Cpdfdictionary {
    public:
        int ReadKey(int index) override { return index == 0 ? m_parent->ReadName(m_subtype) : 0; }
        char m_subtype[128] = {};
    };
    static const char* const keys[] = {"/Subtype", nullptr};
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    int error = 0, followed = 0, number = 0;
    // Asked only for the error and the object number; the kind itself is not used. It leaves the
    // position alone, so ReadKeys starts at the same value.
    ValueKind(&error, &followed, &number);
    SubtypeReader reader;
    reader.Bind(m_ipdf, this);
    int result = error < 0 ? error : reader.ReadKeys(keys);
    m_ipdf->RestoreState(&back);
    if (objectNumber != nullptr && followed) *objectNumber = number;
    if (result < 0) return result;
    if (std::strcmp(reader.m_subtype, "/Image") == 0) return 1;
    if (std::strcmp(reader.m_subtype, "/Form") == 0) return 2;
    return Record(-23);
}

// Steps over one value so that the next token is the one behind it. ValueKind reports the kind at
// the end of a reference, but what stands here is then just the reference, so the string and
// container loops first look for that single token.
int Cpdfbase::SkipValue() {
    if (m_ipdf == nullptr) return Record(-13);
    int error = 0;
    const int kind = ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    // No value was recognised (100), so there is nothing whose end could be looked for.
    if (kind == 3 || kind > 7) return Record(-23);
    const int dict = m_ipdf->GetDictLevel(), array = m_ipdf->GetArrayLevel();
    int length = 0;
    if (kind == 1) {
        // The pieces up to the closing delimiter.
        bool opened = false;
        while (m_ipdf->GetNextKind() != 0) {
            const char* token = m_ipdf->GetToken(&error, &length, 0);
            if (token == nullptr || error < 0) return error < 0 ? error : -23;
            // Looked for only before the string opens: once inside, " R" is ordinary text.
            if (HasRef(token) && !opened) return 0;
            const int mode = m_ipdf->GetLexMode();
            if (mode == 2 || mode == 3) opened = true;
            // The string is over when the tokenizer no longer announces another piece of string
            // text.
            if (opened && m_ipdf->GetNextKind() != 2 && m_ipdf->GetNextKind() != 3) return 0;
        }
        return 0;
    }
    if (kind == 2 || kind == 5) {
        // The level has to rise before its return to the start means the end. For [1 [2] 3] begun
        // at level 0 it runs 1, 2, 1, 0, and only the last step ends the value.
        bool risen = false;
        while (m_ipdf->GetNextKind() != 0) {
            const char* token = m_ipdf->GetToken(&error, &length, 0);
            if (token == nullptr || error < 0) return error < 0 ? error : -23;
            if (!risen && HasRef(token)) return 0;
            const int level = kind == 2 ? m_ipdf->GetDictLevel() : m_ipdf->GetArrayLevel();
            const int start = kind == 2 ? dict : array;
            if (level > start) risen = true;
            else if (risen && level <= start) return 0;
            if (!m_ipdf->GetInObject()) return 0;
        }
        return 0;
    }
    while (m_ipdf->GetNextKind() != 0) {
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : -23;
        // Tokens of no length carry no value, so the first one with text is the value itself.
        if (length > 0) return 0;
    }
    return 0;
}

namespace {

// Brings the input to just before the opening of a dictionary or array, through references if need
// be, so that the caller's next token is the opening itself. Anything else found first is an
// error, and an absent object is reported as kAbsent.
int GotoOpening(Cpdfbase* doc, Cpdfinput* in, Cpdfreadsts* back, int* followed, int array) {
    if (followed != nullptr) *followed = 0;
    int hops = 0;
    while (in->GetNextKind() != 0) {
        Cpdfreadsts before;
        in->SaveState(&before);
        const int dict = in->GetDictLevel(), arr = in->GetArrayLevel();
        int error = 0, length = 0;
        const char* token = in->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        // The token is read to see whether the level rises, then given back.
        if (array ? in->GetArrayLevel() > arr : in->GetDictLevel() > dict) {
            in->RestoreState(&before);
            return 0;
        }
        if (length == 0) continue;
        if (HasRef(token)) {
            if (++hops > kMaxHops) return Record(-23);
            // Saved behind the first reference only, when followed is given. With 5 0 R leading to
            // 6 0 R, back still stands behind "5 0 R" in the caller's object, which is where its
            // reading must go on.
            if (back != nullptr && (followed == nullptr || !*followed)) in->SaveState(back);
            const int moved = doc->GotoObjectByRef(token);
            if (moved < 0) {
                // When the first reference fails, the input stands before it again. Further along
                // the chain it goes back to the place behind the first one.
                if (back != nullptr && followed != nullptr && *followed) in->RestoreState(back);
                else in->RestoreState(&before);
                return moved;
            }
            if (followed != nullptr) *followed = 1;
            continue;
        }
        // The header of the object just reached lies between its start and its value.
        if (HasObj(token)) continue;
        // Another value, or the end of the object, before the opening.
        return Record(-23);
    }
    return Record(-23);
}

}  // namespace

int Cpdfbase::GotoDictionary(Cpdfreadsts* back, int* followed) {
    if (m_ipdf == nullptr) return Record(-13);
    return GotoOpening(this, m_ipdf, back, followed, 0);
}

int Cpdfbase::GotoArray(Cpdfreadsts* back, int* followed) {
    if (m_ipdf == nullptr) return Record(-13);
    return GotoOpening(this, m_ipdf, back, followed, 1);
}

// Turns one token into the type that kind names. The pointer has to match: 128 characters for a
// name, a double, an unsigned long, or an int for a boolean.
int Cpdfbase::ConvertTyped(int kind, const char* token, void* out) {
    switch (kind) {
        case kName: {
            // The first token is taken as the name whatever it is (null, a number, the
            // opening of a string or dictionary): it matches no name its reader knows, and
            // the key walk steps over the rest of the value.
            const std::size_t n = std::strlen(token);
            // The limit counts the closing zero, so the longest name has 127 characters. A longer
            // one is refused rather than cut.
            if (n >= 128) return Record(-23);
            std::memcpy(out, token, n + 1);
            return 0;
        }
        case kReal:
        case kUnsigned: {
            // Together with the width in the formats below, this keeps the scan for leftover text
            // inside rest.
            if (std::strlen(token) >= 129) return Record(-23);
            char rest[130];
            if (kind == kReal) {
                double v = 0;
                // A count of 1 means that nothing followed the number. "1.5x" fills rest as well,
                // gives 2 and is refused. A number too large for a double becomes infinite and is
                // refused too.
                if (std::sscanf(token, "%lf %129s", &v, rest) != 1 || !std::isfinite(v)) return Record(-23);
                // A number starts with a sign, a digit or a point.
                const char c = token[0];
                if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) return Record(-23);
                *static_cast<double*>(out) = v;
            } else {
                unsigned long v = 0;
                // The scan would accept "-1" and wrap it to a huge value, so the sign is tested
                // first. "4.5" is refused, since ".5" is left over.
                if (token[0] == '-' || std::sscanf(token, "%lu %129s", &v, rest) != 1) return Record(-23);
                *static_cast<unsigned long*>(out) = v;
            }
            return 0;
        }
        default:
            // A null counts as false; any other word is an error.
            if (CompareToken(token, "true") == 0) *static_cast<int*>(out) = 1;
            else if (CompareToken(token, "false") == 0 || CompareToken(token, "null") == 0) *static_cast<int*>(out) = 0;
            else return Record(-23);
            return 0;
    }
}

// Reads the first token with text in the object just reached. It is converted as it stands, so
// ReadTyped goes through one reference and not through a chain of them.
int Cpdfbase::ReadFirstInObject(int kind, void* out) {
    if (int r = EnterObject(m_ipdf); r < 0) return r;
    int error = 0, length = 0;
    while (m_ipdf->GetNextKind() != 0 && m_ipdf->GetInObject()) {
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (length == 0) continue;
        return ConvertTyped(kind, token, out);
    }
    return Record(-23);
}

// Common path of the readers for names, numbers and booleans. The input must be inside an object,
// or the loop does not run and the call fails.
int Cpdfbase::ReadTyped(int kind, void* out) {
    if (m_ipdf == nullptr) return Record(-13);
    int error = 0, length = 0;
    while (m_ipdf->GetInObject() && m_ipdf->GetNextKind() != 0) {
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (length == 0) continue;
        if (HasRef(token)) return AtReference(*this, m_ipdf, token, [&] { return ReadFirstInObject(kind, out); });
        return ConvertTyped(kind, token, out);
    }
    return Record(-23);
}

// The buffer must hold 128 characters. It is emptied first, so after an error or a missing object
// the caller finds an empty name and not an old one.
int Cpdfbase::ReadName(char* buffer) {
    if (buffer == nullptr) return Record(-11);
    buffer[0] = '\0';
    return ReadTyped(kName, buffer);
}

int Cpdfbase::ReadReal(double* value) {
    double v = 0;
    const int result = ReadTyped(kReal, &v);
    // The output may be null when only the step over the value matters. After a failure it is set
    // to 0, not left alone.
    if (value != nullptr) *value = result < 0 ? 0 : v;
    return result;
}

int Cpdfbase::ReadInteger(int* value) {
    double v = 0;
    const int result = ReadReal(&v);
    // Values outside int are held at its bounds rather than overflowing.
    if (value != nullptr) *value = v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v));
    return result;
}

// Scanned as a whole number and not by way of a double. Unlike ReadInteger it refuses "4.0".
int Cpdfbase::ReadUnsigned(unsigned long* value) {
    unsigned long v = 0;
    const int result = ReadTyped(kUnsigned, &v);
    if (value != nullptr) *value = result < 0 ? 0 : v;
    return result;
}

int Cpdfbase::ReadBoolean(int* value) {
    int v = 0;
    const int result = ReadTyped(kBoolean, &v);
    if (value != nullptr) *value = result < 0 ? 0 : v;
    return result;
}

// Copies the next reference as text without going to its object. Tokens before it are passed over,
// so the call fails only when the object ends without one.
int Cpdfbase::ReadRefText(char* buffer, int size) {
    if (m_ipdf == nullptr) return Record(-13);
    if (buffer == nullptr || size <= 0) return Record(-11);
    buffer[0] = '\0';
    int error = 0, length = 0;
    while (m_ipdf->GetInObject() && m_ipdf->GetNextKind() != 0) {
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (!HasRef(token)) {
            if (length > 0 && CompareToken(token, "endobj") == 0) break;
            continue;
        }
        // The closing zero is copied along, so a text of exactly size characters does not fit.
        if (length >= 128 || length >= size) return Record(-23);
        std::memcpy(buffer, token, static_cast<std::size_t>(length) + 1);
        return 0;
    }
    return Record(-23);
}

// Gives the text between the outer brackets of an array. A value that is neither array nor
// dictionary gives an empty text with result 0, and a dictionary gives 999, which is positive and
// so passes callers that test for less than 0.
int Cpdfbase::ReadValueText(Cwstring* out) {
    if (out == nullptr) return Record(-11);
    if (m_ipdf == nullptr) return Record(-13);
    out->Empty();
    // Gathered in a string that grows by doubling: an array may be megabytes long.
    std::string text;
    const int result = ReadValueTextAt(&text, 0);
    // The length is held below the range of int, which is what SetN takes.
    if (!text.empty() && out->SetN(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFF0))) < 0)
        return -201;
    return result;
}

// Gathers the array's tokens, following references up to kMaxHops deep. Each level works on its
// own snapshot, so an inner call that went to another object does not disturb the outer one.
int Cpdfbase::ReadValueTextAt(std::string* out, int depth) {
    Cpdfreadsts snapshot;
    m_ipdf->SaveState(&snapshot);
    const int array = m_ipdf->GetArrayLevel();
    bool inside = false;
    int result = 0;
    while (m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 1);
        if (token == nullptr || error < 0) {
            result = error < 0 ? error : Record(-23);
            break;
        }
        if (!inside) {
            // The opening bracket is not added to the text. Inner brackets are, since the level
            // stays above the start until the outer one closes.
            if (m_ipdf->GetArrayLevel() > array) {
                inside = true;
                continue;
            }
            if (length == 0 || CompareToken(token, "") == 0) continue;
            if (HasRef(token)) {
                if (depth >= kMaxHops) break;
                // Kept before the move, as the token does not outlast it.
                const std::string reference(token);
                if (GotoObjectByRef(token) < 0) break;
                const int inner = ReadValueTextAt(out, depth + 1);
                // A reference that leads to a dictionary is handed out as itself, for example "12
                // 0 R", and the result is 0.
                if (inner == 999) out->append(reference);
                else if (inner < 0) result = inner;
                break;
            }
            if (HasObj(token)) continue;
            if (std::strstr(token, "<<") != nullptr) return 999;
            break;  // not an array
        }
        if (m_ipdf->GetArrayLevel() <= array) break;
        out->append(token, static_cast<std::size_t>(length));
        if (!m_ipdf->GetInObject()) break;
    }
    m_ipdf->RestoreState(&snapshot);
    return result;
}

namespace {

// The words of an array text, nested brackets taken as white space.
template <typename Add>
int ForEachWord(const Cwstring& text, Add add) {
    // Brackets turn into blanks in a copy, so nesting is lost and only the order of the words
    // stays: [[0 0 5 5]] gives the four words 0, 0, 5 and 5.
    std::string copy(text.GetStr());
    for (char& c : copy)
        if (c == '[' || c == ']' || c == '\t' || c == '\f') c = ' ';
    const char* p = copy.c_str();
    for (;;) {
        char word[64];
        const int n = ReadWord(&p, word, sizeof word);
        if (n < 0) return n;
        if (n == 0) {
            // An empty word ends the walk only at the end of the text; otherwise the search goes
            // on from where the pointer now stands.
            if (*p == '\0') return 0;
            continue;
        }
        if (int r = add(word); r < 0) return r;
    }
}

}  // namespace

// The output is emptied first, so after an error it never mixes old values with new.
int Cpdfbase::ReadRealArray(Ccomdoubletbl* out) {
    if (out == nullptr) return Record(-11);
    out->RemoveAll();
    Cwstring text;
    const int result = ReadValueText(&text);
    if (result < 0) return result;
    // A word that is no number becomes 0 and keeps its place: [1 null 3] gives 1, 0 and 3.
    return ForEachWord(text, [&](const char* word) { return out->Add(std::atof(word)) < 0 ? -201 : 0; });
}

int Cpdfbase::ReadIntArray(Clongtbl* out) {
    if (out == nullptr) return Record(-11);
    out->RemoveAll();
    Cwstring text;
    const int result = ReadValueText(&text);
    if (result < 0) return result;
    // The conversion stops at the first character that does not belong to a whole number, so 2.9
    // gives 2.
    return ForEachWord(text, [&](const char* word) { return out->Add(std::atol(word)) < 0 ? -201 : 0; });
}

// Undoes the backslash escapes of a string written in parentheses. The text comes without its
// outer parentheses, and the result may hold zero bytes, so its length has to be carried along.
std::string DecodeLiteralString(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A lone backslash at the very end has nothing to escape and is dropped.
        if (++i >= length) break;
        const char e = text[i];
        if (e >= '0' && e <= '7') {
            int value = 0, digits = 0;
            // Takes one to three octal digits: \101 gives 65, the letter A, and in \1012 the 2 is
            // ordinary text.
            while (digits < 3 && i < length && text[i] >= '0' && text[i] <= '7') {
                value = value * 8 + (text[i] - '0');
                ++i;
                ++digits;
            }
            // The digits moved the index one too far, and the loop moves it again.
            --i;
            // Three digits can exceed a byte: \777 is 511, of which the low eight bits, 255, are
            // kept.
            out += static_cast<char>(value & 0xFF);
            continue;
        }
        switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case '\r':
                // A line continuation: the backslash and the line end give nothing.
                if (i + 1 < length && text[i + 1] == '\n') ++i;
                break;
            case '\n': break;
            // Any other character (8 and 9 too) stands for itself.
            default: out += e; break;
        }
    }
    return out;
}

// Gives the last pair of the error record as name[value]. With fewer than two pairs the text stays
// empty, and the result is 0 in either case.
int LastErrorDetailText(Cwstring* out) {
    out->Empty();
    Ccomerrlow record;
    comerr_copyto(&record);
    if (record.GetCount() < 2) return 0;
    Ccompropname pair{};
    if (record.GetPair(record.GetCount() - 1, &pair) < 0) return 0;
    out->Set(pair.name != nullptr ? pair.name : "");
    out->Append("[");
    out->Append(pair.value != nullptr ? pair.value : "");
    out->Append("]");
    return 0;
}

// Joins hexadecimal digits in pairs and passes over everything else, so white space between digits
// does no harm.
std::string DecodeHexString(const char* text, std::size_t length) {
    std::string out;
    int high = -1;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else continue;
        if (high < 0) high = v;
        else {
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    // An odd last digit is the high half of a byte whose low half is 0: "414" gives 0x41 and 0x40.
    if (high >= 0) out += static_cast<char>(high * 16);
    return out;
}

// Converts UTF-16 to the code page in use, ends the output with a zero and returns the number of
// bytes before it. It stops at a zero unit, and an odd last byte is ignored.
int Cpdfbase::Utf16ToLocal(const unsigned char* bytes, int count, char* out, int size, int littleEndian,
                           int* unmapped) {
    if (unmapped != nullptr) *unmapped = 0;
    if (m_codetable == nullptr) return Record(-30);
    if (out == nullptr || size <= 0) return 0;
    int length = 0;
    // Goes on only while a character of two bytes and the closing zero still fit.
    for (int i = 0; i + 1 < count && size - length > 2; i += 2) {
        // The table is given the high byte first, whatever the order in the source.
        const unsigned char unit[2] = {littleEndian ? bytes[i + 1] : bytes[i], littleEndian ? bytes[i] : bytes[i + 1]};
        if (unit[0] == 0 && unit[1] == 0) break;
        char one[4] = {};
        const int r = m_codetable->UnicodeCharToLocal(unit, one, 0);
        if (r < 0) return r;
        // A unit without a counterpart is only noted; the conversion goes on with the next one.
        if (r == 0 && unmapped != nullptr) *unmapped = 1;
        const int n = static_cast<int>(std::strlen(one));
        std::memcpy(out + length, one, static_cast<std::size_t>(n));
        length += n;
    }
    out[length] = '\0';
    return length;
}

int Cpdfbase::SetCodeTables(Cwuniworld* tables) {
    Ccomlocalmemlock guard(GetLibraryLock());
    m_codetables = tables;
    m_codetable = m_defaulttable = nullptr;
    if (tables == nullptr) return 0;
    int error = 0;
    // The first table becomes both the one in use and the one that SelectDefaultCodeTable returns
    // to after another was chosen.
    m_codetable = m_defaulttable = tables->GetTableAt(0, &error);
    return error;
}

int Cpdfbase::SelectCodeTable(int codePage) {
    if (m_codetables == nullptr) return Record(-200);
    int error = 0;
    // A code page without a table leaves the present choice in place.
    if (Cwunicode* table = m_codetables->GetTableForCodePage(codePage, &error)) m_codetable = table;
    return error;
}

int Cpdfbase::SelectDefaultCodeTable() {
    if (m_defaulttable == nullptr) return Record(-200);
    m_codetable = m_defaulttable;
    return 0;
}

int Cpdfbase::SelectFontCodeTable(int fontKind) {
    if (fontKind == 1 || fontKind == 3) return SelectCodeTable(1252);
    return 0;
}

// Turns a name in the local code page into UTF-8 by way of UTF-16. The result lies in
// m_pathscratch, so it is good only until the next call; a caller that needs it longer copies it.
const char* Cpdfbase::ConvertPath(const char* name) {
    if (m_codetable == nullptr) {
        Record(-200);
        return nullptr;
    }
    if (name == nullptr) name = "";
    // Two bytes for each byte of the name, plus a closing unit of two zero bytes that ends the
    // loop below: "ab" needs 6.
    std::vector<unsigned char> wide(2 * std::strlen(name) + 2);
    m_codetable->LocalToUnicodeString(name, wide.data());
    m_pathscratch.clear();
    for (std::size_t i = 0; wide[i] != 0 || wide[i + 1] != 0; i += 2) {
        const unsigned c = static_cast<unsigned>(GetUInt16BE(&wide[i]));
        // One, two or three bytes, depending on the size of the unit. For 0x3042 the last branch
        // gives E3, 81 and 82.
        if (c < 0x80) {
            m_pathscratch += static_cast<char>(c);
        } else if (c < 0x800) {
            m_pathscratch += static_cast<char>(0xC0 | (c >> 6));
            m_pathscratch += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            m_pathscratch += static_cast<char>(0xE0 | (c >> 12));
            m_pathscratch += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            m_pathscratch += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return m_pathscratch.c_str();
}

// Reads one whole string into m_string: joins its pieces, decodes them, decrypts, and converts.
// Mode 0 also turns marked UTF-16 into the local code page, other modes keep the bytes, and mode 2
// leaves out the decryption as well.
int Cpdfbase::ReadStringPieces(int mode) {
    int error = 0, length = 0;
    // Up to the opening delimiter.
    while (m_ipdf->GetNextKind() != 0) {
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        const int lex = m_ipdf->GetLexMode();
        if (lex == 2 || lex == 3) break;
    }
    const int hex = m_ipdf->GetLexMode() == 3;
    m_lasthex = hex;
    std::string joined;
    while (m_ipdf->GetNextKind() == 2 || m_ipdf->GetNextKind() == 3) {
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (m_ipdf->GetNextKind() != 2 && m_ipdf->GetNextKind() != 3) break;  // the closing delimiter
        joined.append(token, static_cast<std::size_t>(length));
        // Stops at 64 MB, so that a string that never closes does not fill the memory.
        if (joined.size() > (std::size_t{64} << 20)) return Record(-23);
    }
    // Escapes and digits are decoded before the decryption, because the cipher was applied to the
    // bytes of the string and not to their written form.
    std::string bytes = hex ? DecodeHexString(joined.data(), joined.size()) : DecodeLiteralString(joined.data(), joined.size());
    if (mode != 2 && NeedsDecryption())
        if (int r = DecryptCurrent(&bytes, 0); r < 0) return r;
    if (mode == 0 && bytes.size() >= 2) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        // The byte order mark, FE FF or FF FE, can be seen only now: in an encrypted string it is
        // encrypted too.
        const bool be = b[0] == 0xFE && b[1] == 0xFF, le = b[0] == 0xFF && b[1] == 0xFE;
        if (be || le) {
            std::size_t skip = 2;
            // An escape unit right behind the mark introduces a language code. The mark takes 2
            // bytes, the escape 2 and the two units behind it 4, so 8 are passed over, or the
            // whole string if it is shorter.
            if (bytes.size() >= 4 && ((be && b[2] == 0x00 && b[3] == 0x1B) || (le && b[2] == 0x1B && b[3] == 0x00)))
                skip = std::min<std::size_t>(8, bytes.size());
            const int count = static_cast<int>(bytes.size() - skip);
            // With at most two bytes out for each unit of two bytes, the three spare bytes keep
            // Utf16ToLocal from stopping early for want of room.
            std::vector<char> text(static_cast<std::size_t>(count) + 3);
            int unmapped = 0;
            const int length = Utf16ToLocal(b + skip, count, text.data(), count + 3, be ? 0 : 1, &unmapped);
            if (length < 0) return length;
            m_string.assign(text.data(), static_cast<std::size_t>(length));
            return 0;
        }
    }
    m_string = std::move(bytes);
    return 0;
}

int Cpdfbase::ReadString(int mode) {
    if (m_ipdf == nullptr) return Record(-13);
    // Emptied here and not in the recursive part, so a reference to a missing object returns 0
    // with an empty string.
    m_string.clear();
    return ReadStringAt(mode, 0);
}

// Reads in mode 0, so out receives text in the local code page. It is emptied only after a good
// read and keeps its old content when the read fails.
int Cpdfbase::ReadText(Cwstring* out) {
    if (out == nullptr) return Record(-11);
    const int result = ReadString(0);
    if (result < 0) return result;
    out->Empty();
    if (!m_string.empty() && out->SetN(m_string.data(), static_cast<int>(m_string.size())) < 0) return Record(-201);
    return 0;
}

// Looks for the start of a string, going through references up to kMaxHops deep. Any other value
// is an error and is not passed over.
int Cpdfbase::ReadStringAt(int mode, int depth) {
    int error = 0, length = 0;
    while (m_ipdf->GetInObject() && m_ipdf->GetNextKind() != 0) {
        if (m_ipdf->GetNextKind() == 2 || m_ipdf->GetNextKind() == 3) return ReadStringPieces(mode);
        Cpdfreadsts before;
        m_ipdf->SaveState(&before);
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (m_ipdf->GetLexMode() == 2 || m_ipdf->GetLexMode() == 3) {
            // The token that opened the string is given back, because ReadStringPieces has to see
            // the opening delimiter to tell a literal from a hexadecimal string.
            m_ipdf->RestoreState(&before);
            return ReadStringPieces(mode);
        }
        if (length == 0) continue;
        if (HasRef(token)) {
            if (depth >= kMaxHops) return Record(-23);
            return AtReference(*this, m_ipdf, token, [&] {
                const int entered = EnterObject(m_ipdf);
                return entered < 0 ? entered : ReadStringAt(mode, depth + 1);
            });
        }
        break;  // another value, or the end of the object
    }
    return Record(-23);
}

// Lists where "endstream" and "endobj" begin in the active source, in rising order, which the
// binary searches in FindStreamLength need. The list is built once for each source and kept until
// Clear. Building it moves the input, so the caller has to restore the position.
const std::vector<std::int64_t>& Cpdfbase::KeywordOffsets() {
    const Cpdfstream* source = m_ipdf->GetActiveStream();
    auto found = m_keywords.find(source);
    if (found != m_keywords.end()) return found->second;
    std::vector<std::int64_t>& offsets = m_keywords[source];
    const std::int64_t size = m_ipdf->GetSize();
    constexpr std::int64_t kBlock = 1 << 20;
    std::string block;
    for (std::int64_t begin = 0; begin < size; begin += kBlock) {
        // Each block overlaps the next by the longer keyword's length less one.
        const std::int64_t end = std::min(size, begin + kBlock + 8);
        block.resize(static_cast<std::size_t>(end - begin));
        m_ipdf->Seek(begin);
        const int got = m_ipdf->ReadBytes(block.data(), static_cast<int>(block.size()));
        // A keyword that starts in the overlap is left to the next block, so none is listed twice.
        // One starting at 1048574, two bytes before the end of the first block, is still whole in
        // the 8 extra bytes.
        for (int i = 0; i < got && begin + i < std::min(size, begin + kBlock); ++i) {
            if (block[static_cast<std::size_t>(i)] != 'e') continue;
            const char* p = block.data() + i + 1;
            const int rest = got - i - 1;
            if ((rest >= 8 && std::memcmp(p, "ndstream", 8) == 0) || (rest >= 5 && std::memcmp(p, "ndobj", 5) == 0))
                offsets.push_back(begin + i);
        }
    }
    return offsets;
}

// Finds how many bytes of data a stream has. The input must stand on the first data byte and is
// put back there. The declared length is used when the keywords confirm it; otherwise the end is
// searched for, with any byte allowed in filtered data and with some knowledge of strings and
// inline images in plain text.
int Cpdfbase::FindStreamLength(std::int64_t declared, int filtered, std::int64_t* length) {
    if (m_ipdf == nullptr) return Record(-13);
    if (length == nullptr) return Record(-11);
    *length = 0;
    Cpdfreadsts snapshot;
    m_ipdf->SaveState(&snapshot);
    std::int64_t start = 0;
    m_ipdf->Tell(&start);
    const std::int64_t size = m_ipdf->GetSize();
    auto done = [&](std::int64_t n) {
        m_ipdf->RestoreState(&snapshot);
        *length = n;
        return 0;
    };
    // The declared length, when "endstream" and "endobj" stand after it.
    if (declared >= 0 && declared <= size - start) {
        // The condition above compares with size - start, because start + declared could overflow
        // for a huge declared length.
        m_ipdf->Seek(start + declared);
        unsigned char tail[64];
        const int got = m_ipdf->ReadBytes(tail, sizeof tail);
        int i = 0;
        if (got >= 11) {
            // The line end before the keyword may be CR, LF, both or missing.
            if (tail[i] == '\r') ++i;
            if (i < got && tail[i] == '\n') ++i;
            if (i + 9 <= got && std::memcmp(tail + i, "endstream", 9) == 0) {
                i += 9;
                const int ws = i;
                while (i < got && IsSpace(tail[i])) ++i;
                // At least one white space has to separate the two keywords.
                if (i > ws && i + 6 <= got && std::memcmp(tail + i, "endobj", 6) == 0) return done(declared);
                // "endobj" may lie beyond the bytes read after a long run of white space.
                if (i > ws && i == got) return done(declared);
            }
        }
    }
    // Scan for "endstream" or "endobj": their offsets in the source are found once, so
    // that a file of many streams with wrong lengths is not read again for each.
    const std::vector<std::int64_t>& keywords = KeywordOffsets();
    auto nextKeyword = [&](std::int64_t from) -> std::int64_t {
        const auto it = std::lower_bound(keywords.begin(), keywords.end(), from);
        return it == keywords.end() ? -1 : *it;
    };
    std::int64_t found = -1;
    bool switched = false;
    if (filtered) {
        // Compressed or encoded bytes have no structure to go by, so the first keyword from the
        // start on is taken.
        found = nextKeyword(start);
    } else if (!keywords.empty() && keywords.back() >= start) {
        m_ipdf->Seek(start);
        // Plain content may hold a keyword as data, as in (endobj) Tj. The walk keeps track of
        // strings so that such a word does not end the stream.
        bool inString = false, escaped = false;
        std::int64_t at = start;
        // Nothing behind the last known keyword can be the end, so the walk need not go further.
        const std::int64_t last = keywords.back();
        int previous = ' ';
        while (at <= last) {
            const int c = m_ipdf->ReadByte(nullptr);
            if (c < 0) break;
            const std::int64_t here = at++;
            if (!IsSpace(static_cast<unsigned char>(c)) && (c < 0x21 || c > 0x7E)) {
                // Not text: the plain scan takes over from here.
                switched = true;
                found = nextKeyword(here);
                break;
            }
            if (inString) {
                // An escaped parenthesis, \), does not close the string, nor does the character
                // after a backslash start a new escape.
                if (escaped) escaped = false;
                else if (c == '\\') escaped = true;
                else if (c == ')') inString = false;
                previous = c;
                continue;
            }
            if (c == '(') {
                inString = true;
                previous = c;
                continue;
            }
            if (c == 'B' && IsSpace(static_cast<unsigned char>(previous))) {
                // "BI ... ID" starts an inline image, stepped over up to white space and "EI".
                unsigned char look[3];
                if (m_ipdf->ReadBytes(look, 2) == 2 && look[0] == 'I' && IsSpace(look[1])) {
                    // Keeps the count in step with the two bytes just read. If it drifted, the
                    // comparison with the keyword offsets would fail.
                    at += 2;
                    int a = ' ', b = ' ', d;
                    while (at <= last && (d = m_ipdf->ReadByte(nullptr)) >= 0) {
                        ++at;
                        if (IsSpace(static_cast<unsigned char>(a)) && b == 'E' && d == 'I') break;
                        a = b;
                        b = d;
                    }
                    previous = 'I';
                    continue;
                }
                // No inline image after all: the bytes looked at are given back and read again as
                // ordinary text.
                m_ipdf->Seek(at);
            }
            previous = c;
            // The cheap test for the letter comes first, so the list is searched only where a
            // keyword could begin.
            if (c == 'e' && std::binary_search(keywords.begin(), keywords.end(), here)) {
                found = here;
                break;
            }
        }
    }
    if (found < 0) {
        m_ipdf->RestoreState(&snapshot);
        return Record(-23);
    }
    std::int64_t n = found - start;
    // Where the walk over plain text found the keyword by itself, the line end before it stays
    // part of the data.
    if (filtered || switched) {
        // One line end before the keyword belongs to the keyword.
        m_ipdf->Seek(found - 2 >= start ? found - 2 : start);
        unsigned char two[2] = {0, 0};
        // With a single byte of data it goes into the second place, so the tests below work
        // unchanged.
        const int got = found - start >= 2 ? m_ipdf->ReadBytes(two, 2) : (found - start == 1 ? (m_ipdf->Seek(start), m_ipdf->ReadBytes(two + 1, 1)) : 0);
        (void)got;
        // For AB, CR, LF and the keyword, n goes from 4 to 2; with only LF it goes from 3 to 2.
        if (n >= 2 && two[0] == '\r' && two[1] == '\n') n -= 2;
        else if (n >= 1 && (two[1] == '\n' || two[1] == '\r')) n -= 1;
    }
    return done(n);
}
