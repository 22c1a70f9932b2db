/*
 * Reads name trees, viewer preferences and the form dictionary, and looks up named destinations.
 * The readers share one pattern: ReadKeys gets a key table and ReadKey handles the key with a
 * given index, storing either a value or a saved reader position to return to later.
 * FindDestination tries the catalog's own dictionary first and then the name tree, which
 * ReadNameTree builds on first need and the document keeps. All of them move the one shared
 * reader, so the lookups save its position and put it back.
 */
#include "cad/pdfimport/pdf/pdfnames.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

// Records the error and hands the code back, so that a caller can do both in its return statement.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// A key's place in its table is the case number in the matching ReadKey, so a key inserted in the
// middle would shift the cases after it. Null ends a table.
const char* const kNameTreeKeys[] = {"/Kids", "/Limits", "/Names", nullptr};
const char* const kViewerKeys[] = {"/HideToolbar",  "/HideMenubar",           "/HideWindowUI", "/FitWindow",
                                   "/CenterWindow", "/NonFullScreenPageMode", "/Direction",    "/DisplayDocTitle", nullptr};
const char* const kAcroFormKeys[] = {"/Fields", "/SigFlags", "/DR", "/DA", "/Q", "/NeedAppearances", "/OH", "/XFA", nullptr};

// Bounds the recursion of ReadKids; a deeper tree is reported as -23.
constexpr int kMaxNameTreeDepth = 32;
// Entries of one /Names array looked at before the search gives up.
constexpr int kMaxNamesEntries = 1 << 20;

// Copies the string last read out of the document's buffer, which the next ReadString may replace.
// An empty string leaves out empty and is no error.
int SetFromBuffer(Cpdfbase* doc, Cwstring* out) {
    const std::string& bytes = doc->GetStringBuffer();
    out->Empty();
    if (!bytes.empty() && out->SetN(bytes.data(), static_cast<int>(bytes.size())) < 0) return Record(-201);
    return 0;
}

}  // namespace

// Bits count from 0 and only 0 to 4 are accepted; others read as 0. For word 20 (binary 10100), k
// = 2 gives 1 and k = 3 gives 0.
int TestFlagBit(int k, int word) {
    if (k < 0 || k > 4) {
        com_debughook();
        return 0;
    }
    return (word >> k) & 1;
}

// ---- Name trees ----

void Cpdfnamestree::Clear() {
    // Dropping the kids destroys their subtrees too. The position is owned through a raw pointer,
    // so it is set to null to keep a second Clear from deleting it again.
    m_kids.clear();
    delete m_namespos;
    m_namespos = nullptr;
    m_low.Empty();
    m_high.Empty();
}

int Cpdfnamestree::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    return ReadKeys(kNameTreeKeys);
}

// The kids are read at once, but for /Names just the position is kept; Find goes through the pairs
// there on each search.
int Cpdfnamestree::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadKids();
        case 1: return ReadLimits();
        case 2: return SaveOptionalPosition(&m_namespos, 1);
        default: return 0;
    }
}

// Works on a text copy of the array, so the cursor keeps its place while the reader moves off into
// the kids.
int Cpdfnamestree::ReadKids() {
    Cwstring text;
    int result = m_parent->ReadValueText(&text);
    if (result < 0) return result;
    const char* cursor = text.GetStr();
    for (;;) {
        char reference[128];
        const int got = ReadRefToken(&cursor, reference, sizeof reference);
        // 0 ends the list normally and a negative value is an error; both are passed on as the
        // result.
        if (got <= 0) return got;
        int number = 0, generation = 0;
        // From a reference such as "12 0 R" the object number 12 is what identifies the kid in
        // m_visited.
        std::sscanf(reference, "%d%d", &number, &generation);
        // A kid met before in this tree is a cycle (or a shared subtree): the walk ends.
        if (m_depth + 1 > kMaxNameTreeDepth || !m_visited->insert(number).second) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("/Kids", reference);
            return -23;
        }
        Cpdfreadsts back;
        m_ipdf->SaveState(&back);
        // kAbsent is tested apart from the other failures: a kid whose object is missing is
        // skipped, while any other negative result ends the whole read.
        const int moved = m_parent->GotoObjectByRef(reference);
        if (moved == Cpdfbase::kAbsent) {
            m_ipdf->RestoreState(&back);
            continue;
        }
        if (moved < 0) return moved;
        m_ipdf->SetInObject(1);
        auto kid = std::unique_ptr<Cpdfnamestree>(new (std::nothrow) Cpdfnamestree);
        if (kid == nullptr) return Record(-201);
        kid->Bind(m_ipdf, m_parent);
        kid->m_depth = m_depth + 1;
        // The whole tree shares one set of visited numbers, so a repeat is noticed across branches
        // and not just among siblings.
        kid->m_visited = m_visited;
        result = kid->Read();
        m_ipdf->RestoreState(&back);
        if (result == Cpdfbase::kAbsent) continue;
        if (result < 0) return result;
        // A kid joins the list only after its subtree was read; on the earlier returns the
        // unique_ptr frees it.
        m_kids.push_back(std::move(kid));
    }
}

int Cpdfnamestree::ReadLimits() {
    Cpdfreadsts back;
    int followed = 0;
    int result = m_parent->GotoArray(&back, &followed);
    if (result < 0) return result;
    const int level = m_ipdf->GetArrayLevel();
    // Takes tokens until the array level rises above the one noted, that is, until the opening
    // bracket has been passed and the first string comes next.
    while (m_ipdf->GetArrayLevel() <= level && m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        if (m_ipdf->GetToken(&error, &length, 0) == nullptr || error < 0) return error < 0 ? error : Record(-23);
    }
    // The low limit must be copied before the second ReadString, as both strings pass through the
    // same buffer.
    if ((result = m_parent->ReadString(1)) < 0 || (result = SetFromBuffer(m_parent, &m_low)) < 0) return result;
    if ((result = m_parent->ReadString(1)) < 0 || (result = SetFromBuffer(m_parent, &m_high)) < 0) return result;
    // The position is put back only when GotoArray reports that it followed a reference; otherwise
    // reading goes on from behind the strings.
    if (followed) m_ipdf->RestoreState(&back);
    return 0;
}

// Returns 0 with the position of the key's value in value, kAbsent when the key is not in this
// subtree, or another negative code. The reader is returned to where it was once a /Names array
// has been searched.
int Cpdfnamestree::Find(const std::string& key, Cpdfreadsts* value) {
    if (int r = CheckBinding(); r < 0) return r;
    if (!m_low.IsEmpty() || !m_high.IsEmpty()) {
        // Both limits belong to the range. With limits "b" and "d" the key "a" is turned away
        // without touching the file, while "b" is searched for. A node without limits is searched
        // in any case.
        if (key < std::string(m_low.GetStr()) || key > std::string(m_high.GetStr())) return Cpdfbase::kAbsent;
    }
    if (m_namespos != nullptr) {
        Cpdfreadsts back;
        m_ipdf->SaveState(&back);
        m_ipdf->RestoreState(m_namespos);
        Cpdfreadsts inner;
        int followed = 0;
        int result = m_parent->GotoArray(&inner, &followed);
        const int level = m_ipdf->GetArrayLevel();
        while (result >= 0 && m_ipdf->GetArrayLevel() <= level && m_ipdf->GetNextKind() != 0) {
            int error = 0, length = 0;
            if (m_ipdf->GetToken(&error, &length, 0) == nullptr || error < 0) result = error < 0 ? error : -23;
        }
        // The array alternates key and value. A step reads a key and skips its value, so the keys
        // need not be sorted, and the scan ends at the first item of another kind or outside the
        // array.
        for (int i = 0; result >= 0 && i < kMaxNamesEntries; ++i) {
            int error = 0;
            const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
            if (error < 0 || kind != 1 || m_ipdf->GetArrayLevel() <= level) break;
            if ((result = m_parent->ReadString(1)) < 0) break;
            if (m_parent->GetStringBuffer() == key) {
                // The reader now stands right behind the key, so this state is the start of the
                // value; it must be saved before the caller's position is restored.
                m_ipdf->SaveState(value);
                m_ipdf->RestoreState(&back);
                return 0;
            }
            if ((result = m_parent->SkipValue()) < 0) break;
        }
        m_ipdf->RestoreState(&back);
        if (result < 0 && result != Cpdfbase::kAbsent) return result;
    }
    // The first answer other than kAbsent wins, so an error in one kid also stops the search.
    for (const auto& kid : m_kids)
        if (const int r = kid->Find(key, value); r != Cpdfbase::kAbsent) return r;
    return Cpdfbase::kAbsent;
}

// ---- Viewer preferences ----

int Cpdfvprefer::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    Cpdfreadsts back;
    int followed = 0;
    int result = m_parent->GotoDictionary(&back, &followed);
    if (result < 0) return result;
    // Saved after the move into the dictionary, so m_dictpos refers to the dictionary itself even
    // if the entry was a reference.
    m_ipdf->SaveState(&m_dictpos);
    result = ReadKeys(kViewerKeys);
    if (followed) m_ipdf->RestoreState(&back);
    return result;
}

int Cpdfvprefer::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return m_parent->ReadBoolean(&m_hidetoolbar);
        case 1: return m_parent->ReadBoolean(&m_hidemenubar);
        case 2: return m_parent->ReadBoolean(&m_hidewindowui);
        case 3: return m_parent->ReadBoolean(&m_fitwindow);
        case 4: return m_parent->ReadBoolean(&m_centerwindow);
        case 5: return m_parent->ReadName(m_nonfullscreenpagemode);
        case 6: {
            char name[128];
            const int result = m_parent->ReadName(name);
            // The name keeps its slash in the comparison. Any name but /R2L gives 0, and a failed
            // read leaves the field as it was.
            if (result >= 0) m_righttoleft = std::strcmp(name, "/R2L") == 0 ? 1 : 0;
            return result;
        }
        case 7: return m_parent->ReadBoolean(&m_displaydoctitle);
        default: return 0;
    }
}

// ---- Interactive form ----

void Cpdfacroform::Clear() {
    // The three positions are owned here; they are nulled because ReadKey allocates the one for
    // /XFA only when its pointer is null.
    for (Cpdfreadsts** pos : {&m_fieldspos, &m_drpos, &m_xfapos}) {
        delete *pos;
        *pos = nullptr;
    }
    m_da.Empty();
    m_sigflags = m_q = m_oh = m_needappearances = 0;
}

int Cpdfacroform::Read(int options) {
    if (int r = CheckBinding(); r < 0) return r;
    const int result = ReadKeys(kAcroFormKeys);
    if (result < 0) return result;
    // Tested after the whole dictionary has been read, since /XFA may stand anywhere in it. The
    // other fields are therefore already filled when -192 is returned.
    if (IsFlagBit3(options) && m_xfapos != nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/AcroForm", "/XFA");
        return -192;
    }
    return 0;
}

int Cpdfacroform::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return SaveOptionalPosition(&m_fieldspos, 1);
        case 1: return m_parent->ReadInteger(&m_sigflags);
        case 2: return SaveOptionalPosition(&m_drpos, 0);
        case 3: {
            const int result = m_parent->ReadString(0);
            return result < 0 ? result : SetFromBuffer(m_parent, &m_da);
        }
        case 4: return m_parent->ReadInteger(&m_q);
        case 5: return m_parent->ReadBoolean(&m_needappearances);
        case 6: return m_parent->ReadInteger(&m_oh);
        case 7:
            // A repeated /XFA key reuses the allocated position and overwrites it, so the last one
            // counts. The value itself is not examined.
            if (m_xfapos == nullptr) m_xfapos = new (std::nothrow) Cpdfreadsts;
            if (m_xfapos == nullptr) return Record(-201);
            m_ipdf->SaveState(m_xfapos);
            return 0;
        default: return 0;
    }
}

// ---- Named destinations ----

namespace {

// A plain dictionary searched for one key: where its value starts.
class Cpdfkeyfinder : public Cpdfdictionary {
public:
    Cpdfkeyfinder(const std::string& key, Cpdfreadsts* value) : m_key(key), m_value(value) {}
    int ReadOtherKey(const char* key) override {
        // The first match is kept and later duplicates are ignored. The key is compared with its
        // slash, and returning 0 lets the walk through the dictionary go on.
        if (!m_found && m_key == key) {
            m_ipdf->SaveState(m_value);
            m_found = 1;
        }
        return 0;
    }
    int m_found = 0;

private:
    std::string m_key;
    // Not owned: the caller's position, which must outlive the finder and is written only on a
    // match.
    Cpdfreadsts* m_value;
};

}  // namespace

int Cpdfbase::ReadNameTree() {
    // A tree already built or a catalog without /Names counts as success, so callers must still
    // test m_nametree.
    if (m_nametree != nullptr || GetRoot().m_namespos == nullptr) return 0;
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    // The /Dests entry of the /Names dictionary.
    Cpdfreadsts at;
    Cpdfkeyfinder finder("/Dests", &at);
    finder.Bind(m_ipdf, this);
    m_ipdf->RestoreState(GetRoot().m_namespos);
    int result = finder.ReadKeys(nullptr);
    if (result >= 0 && finder.m_found) {
        m_nametree = std::make_unique<Cpdfnamestree>();
        m_nametree->Bind(m_ipdf, this);
        m_ipdf->RestoreState(&at);
        result = m_nametree->Read();
        // A tree that failed part way is dropped, so the next call starts afresh instead of
        // searching half a tree.
        if (result < 0) m_nametree.reset();
    }
    // Also puts the reader back after failures deep in ReadKids, which returns without restoring
    // its own position.
    m_ipdf->RestoreState(&back);
    return result == kAbsent ? 0 : result;
}

// Returns 0 with the position of the destination in value, or kAbsent if neither place has the
// name; -11 means a null argument and -13 that there is no reader.
int Cpdfbase::FindDestination(const char* name, Cpdfreadsts* value) {
    if (name == nullptr || value == nullptr) return Record(-11);
    if (m_ipdf == nullptr) return Record(-13);
    if (GetRoot().m_destspos != nullptr) {
        // The catalog's own /Dests is a dictionary keyed by names, not a name tree.
        Cpdfreadsts back;
        m_ipdf->SaveState(&back);
        // Dictionary keys carry a slash and name tree strings do not: "Chap1" is looked up as
        // "/Chap1" here and as "Chap1" in the tree below.
        Cpdfkeyfinder finder(std::string("/") + name, value);
        finder.Bind(m_ipdf, this);
        m_ipdf->RestoreState(GetRoot().m_destspos);
        const int result = finder.ReadKeys(nullptr);
        m_ipdf->RestoreState(&back);
        if (result < 0) return result;
        if (finder.m_found) return 0;
    }
    if (int r = ReadNameTree(); r < 0) return r;
    if (m_nametree == nullptr) return kAbsent;
    return m_nametree->Find(name, value);
}
