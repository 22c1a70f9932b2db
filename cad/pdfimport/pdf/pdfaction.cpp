/*
 * Turns destinations and action dictionaries at the tokenizer into records. A destination is first
 * reduced to the text of its array, by a name lookup where needed, then parsed into page number,
 * fit type and parameters, which are mapped into figure space when the page object is known. An
 * action's type is read first and picks the record class; a dictionary reader fills it, then its
 * saved /Next position is followed recursively to build an owned chain. The steps share one
 * tokenizer, so lookups save its position and put it back. The document's ActionWalk holds the
 * state of the chain being read, which exposes loops.
 */
#include "cad/pdfimport/pdf/pdfaction.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

// Records the code and hands it back, so a failing path can report and leave in one statement.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// Actions of one /Next chain before it is taken as broken: the readers recurse per action.
constexpr int kMaxActionChain = 64;

// The order is the type code: GetActionType returns the index plus one, so "/GoTo" at 0 gives 1
// and "/URI" at 4 gives 5, matching the kAction constants. The null ends the search loop.
const char* const kActionNames[] = {"/GoTo",   "/GoToR",      "/Launch",    "/Thread",     "/URI",        "/Sound",
                                    "/Movie",  "/Hide",       "/Named",     "/SubmitForm", "/ResetForm",  "/ImportData",
                                    "/JavaScript", "/SetOCGState", "/Rendition", "/Trans", "/GoTo3DView", nullptr};
// Positions here are the case numbers in Cactionreader::ReadKey; a key moved or inserted needs the
// same change there.
const char* const kActionKeys[] = {"/S", "/D", "/F", "/NewWindow", "/Win", "/URI", "/IsMap", "/Next", nullptr};
// Parallel to the member array in Cpdfwinlaunchparm::ReadKey.
const char* const kWinLaunchKeys[] = {"/F", "/D", "/O", "/P", nullptr};

// Judged by the ending alone: "3 0 R" passes, a lone "R" is too short.
int IsReference(const char* item) {
    const std::size_t n = std::strlen(item);
    return n > 2 && item[n - 1] == 'R' && item[n - 2] == ' ' ? 1 : 0;
}

// The value a reference inside a destination names, as destination text.
int ResolveItem(Cpdfbase* doc, Cpdfinput* in, const char* reference, std::string* out) {
    // The caller may itself be in the middle of reading a value, so the position is put back on
    // success and on failure alike.
    Cpdfreadsts back;
    in->SaveState(&back);
    int result = doc->GotoObjectByRef(reference);
    if (result >= 0) {
        // On past the object's header to its value.
        in->SetInObject(1);
        // The header comes as one token such as "9 0 obj". If the token is something else, the
        // tokenizer already stood at the value and is rewound so the value is not swallowed.
        int error = 0, length = 0;
        Cpdfreadsts header;
        in->SaveState(&header);
        const char* token = in->GetToken(&error, &length, 0);
        if (token == nullptr || std::strstr(token, " obj") == nullptr) in->RestoreState(&header);
        error = 0;
        const int kind = doc->ValueKind(&error, nullptr, nullptr);
        if (error < 0) {
            result = error;
        } else if (kind == 0) {
            double value = 0;
            result = doc->ReadReal(&value);
            // The number goes back as text, so the caller treats it like one written in the array:
            // 50 becomes "50.000000" and atof makes it 50 again. Digits past the sixth decimal are
            // lost.
            char text[64];
            std::snprintf(text, sizeof text, "%.6f", value);
            *out = text;
        } else if (kind == 4) {
            // ReadName keeps the leading slash, by which the caller tells a fit name from a
            // number.
            char name[128];
            result = doc->ReadName(name);
            *out = name;
        } else if (kind == 7) {
            *out = "null";
        } else {
            // Other kinds, such as a dictionary, cannot stand as an item of a destination.
            result = Record(-23);
        }
    }
    in->RestoreState(&back);
    return result;
}

// The parameters of the fit type mapped into the page's figure space.
void MapParameters(const Cpdfpage* page, Cpdfdestitem* dest) {
    // The block must exist: the caller tests m_params before coming here.
    double* p = dest->m_params;
    // At 0 or 180 degrees a page's y stays on the vertical axis. At 90 or 270 the axes swap, so a
    // single coordinate must be fed in on the other one.
    const bool upright = page->m_rotate % 180 == 0;
    double x = 0, y = 0;
    switch (dest->m_fit) {
        // The third value is the zoom, not a coordinate, and stays as it is.
        case kFitXyz: page->MapPoint(&p[0], &p[1]); break;
        // Both corners are mapped separately and not sorted again: on an unrotated 612 x 792 page,
        // 0 0 612 792 becomes 0 792 612 0.
        case kFitR:
            page->MapPoint(&p[0], &p[1]);
            page->MapPoint(&p[2], &p[3]);
            break;
        // One coordinate is known, so the other is taken as 0 and dropped after the mapping. On an
        // unrotated page 792 high, 12 becomes 780.
        case kFitH:
        case kFitBH:
            if (upright) x = 0, y = p[0];
            else x = p[0], y = 0;
            page->MapPoint(&x, &y);
            p[0] = y;
            break;
        case kFitV:
        case kFitBV:
            if (upright) x = p[0], y = 0;
            else x = 0, y = p[0];
            page->MapPoint(&x, &y);
            p[0] = x;
            break;
        default: break;
    }
}

// The dictionary of one action: its keys by the action's type.
class Cactionreader : public Cpdfdictionary {
public:
    // The action is borrowed and stays with ReadActionOf; the name is the "/S" value the
    // dictionary must carry.
    Cactionreader(Cpdfactcom* action, const char* name) : m_action(action), m_name(name) {}
    ~Cactionreader() override { delete m_nextpos; }

    // Called with the position of a key in kActionKeys. A key that does not belong to the action's
    // type returns 0, which passes it over without failing the action.
    int ReadKey(int index) override {
        if (int r = CheckBinding(); r < 0) return r;
        // The static_casts below rest on this value, so m_type has to agree with the record's real
        // class. "/D" can cast both go-to kinds to Cpdfactgoto because the remote one derives from
        // it.
        const int type = m_action->m_type;
        switch (index) {
            case 0: {
                char name[128];
                if (int r = m_parent->ReadName(name); r < 0) return r;
                // The record was chosen for one type; a dictionary naming another is refused and
                // not read into the wrong class.
                if (std::strcmp(name, m_name) != 0) {
                    comerr_set(-23, nullptr, __LINE__);
                    comerr_addstr("/S", name);
                    return -23;
                }
                return 0;
            }
            case 1:
                if (type != kActionGoTo && type != kActionGoToR) return 0;
                // Mode 1 for the remote kind: an empty destination text is then not given to the
                // parser.
                return m_parent->ReadDestination(&static_cast<Cpdfactgoto*>(m_action)->m_dest,
                                                 type == kActionGoToR ? 1 : 0);
            case 2: return type == kActionGoToR || type == kActionLaunch ? ReadFile() : 0;
            case 3: {
                if (type != kActionGoToR) return 0;
                int value = 0;
                auto* action = static_cast<Cpdfactgotor*>(m_action);
                // An unreadable flag becomes 0 and the action is kept, unlike "/IsMap" below,
                // whose error fails the action.
                action->m_newwindow = m_parent->ReadBoolean(&value) < 0 ? 0 : (value ? 2 : 1);
                return 0;
            }
            case 4: {
                if (type != kActionLaunch) return 0;
                auto* action = static_cast<Cpdfactlaunch*>(m_action);
                // A repeated "/Win" replaces the earlier block. The new one belongs to the action
                // at once, so a failed Read frees it along with the action.
                delete action->m_win;
                action->m_win = new (std::nothrow) Cpdfwinlaunchparm;
                if (action->m_win == nullptr) return Record(-201);
                action->m_win->Bind(m_ipdf, m_parent);
                return action->m_win->Read();
            }
            case 5: return type == kActionUri ? m_parent->ReadText(&static_cast<Cpdfacturi*>(m_action)->m_uri) : 0;
            case 6: {
                if (type != kActionUri) return 0;
                int value = 0;
                if (int r = m_parent->ReadBoolean(&value); r < 0) return r;
                static_cast<Cpdfacturi*>(m_action)->m_ismap = value ? 1 : 0;
                return 0;
            }
            // Just the position is kept here; ReadActionOf follows it once this dictionary's keys
            // are done. If the key is repeated, the last position wins.
            case 7:
                if (m_nextpos == nullptr) m_nextpos = new (std::nothrow) Cpdfreadsts;
                if (m_nextpos == nullptr) return Record(-201);
                m_ipdf->SaveState(m_nextpos);
                return 0;
            default: return 0;
        }
    }

    // Null when the dictionary has no "/Next", which ReadNextAction takes as the end of the chain.
    Cpdfreadsts* m_nextpos = nullptr;

private:
    // "/F" of a remote go-to or launch: a file reference dictionary or a file name.
    int ReadFile() {
        // Kind 2 is a dictionary and kind 1 a string. A launch keeps the whole file specification
        // in its record; a remote go-to has room for the name alone, so a dictionary is read into
        // a local and its m_filename copied out.
        int error = 0;
        const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
        if (error < 0) return error;
        Cpdffilespec local;
        Cpdffilespec* spec = m_action->m_type == kActionLaunch ? &static_cast<Cpdfactlaunch*>(m_action)->m_filespec : &local;
        Cwstring* name = m_action->m_type == kActionLaunch ? &spec->m_filename : &static_cast<Cpdfactgotor*>(m_action)->m_file;
        if (kind == 2) {
            spec->Bind(m_ipdf, m_parent);
            if (int r = spec->Read(); r < 0) return r;
            if (spec == &local) *name = local.m_filename;
            return 0;
        }
        if (kind == 1) return m_parent->ReadText(name);
        com_debughook();
        return Record(-23);
    }

    Cpdfactcom* m_action;
    const char* m_name;
};

// Takes ownership of the action: it is returned filled, or deleted on failure with the code in
// *error.
Cpdfactcom* ReadActionOf(Cpdfbase* doc, Cpdfinput* in, int* error, Cpdfactcom* action, const char* name) {
    int local = 0;
    int* status = error != nullptr ? error : &local;
    *status = 0;
    // The callers allocate in the argument list, so a failed allocation arrives here as null.
    if (action == nullptr) {
        *status = Record(-201);
        return nullptr;
    }
    Cpdfbase::Cactionwalk& walk = doc->ActionWalk();
    int kindError = 0, followed = 0, number = 0;
    // An action reached through a reference is known by its object number. One written in place
    // has none and gives 0, so a loop shows itself at the next numbered object or at the depth
    // limit.
    doc->ValueKind(&kindError, &followed, &number);
    const int tracked = followed && number != 0 ? number : 0;
    // The depth is tested first, so a refused action adds no number. A failed insert means an
    // outer call holds the number; it must stay for that call to erase. Depths 0 to 63 pass, which
    // allows 64 actions.
    if (walk.depth >= kMaxActionChain || (tracked != 0 && !walk.objects.insert(tracked).second)) {
        delete action;
        // Tells ReadNextAction that the null came from a loop and not from an action that merely
        // could not be read.
        walk.cycle = 1;
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/Next", "loop");
        *status = -23;
        return nullptr;
    }
    // Must be paired with the decrement below: a return in between would leave a stale depth and
    // number for the document's next action.
    ++walk.depth;
    Cactionreader reader(action, name);
    reader.Bind(in, doc);
    int result = reader.ReadKeys(kActionKeys);
    if (result >= 0) {
        int nextError = 0;
        // Followed while this action's number is still held. With references 5 to 6 and back to 5,
        // the second 5 cannot be inserted, and -23 passes up through 6 to the first 5.
        action->m_next = ReadNextAction(reader.m_nextpos, doc, in, &nextError);
        if (nextError < 0) result = nextError;
    }
    --walk.depth;
    // Released so that the same object can be read again later, for instance from another chain.
    if (tracked != 0) walk.objects.erase(tracked);
    // Cleared by the outermost action alone, since each level on the way out still has to see the
    // flag.
    if (walk.depth == 0) walk.cycle = 0;
    if (result < 0) {
        delete action;
        *status = result;
        return nullptr;
    }
    return action;
}

// Creates an empty record of the caller's own class and fills it through CopyFrom. A further
// action class needs its own Clone calling this, or its copies would come out as the base class. A
// half-filled copy is deleted.
template <typename Action>
Cpdfactcom* CloneOf(const Action& self) {
    auto* copy = new (std::nothrow) Action;
    if (copy == nullptr) {
        Record(-201);
        return nullptr;
    }
    if (copy->CopyFrom(self) < 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

}  // namespace

// ---- Destinations ----

int Cpdfdestitem::Copy(const Cpdfdestitem& other) {
    if (&other == this) return 0;
    m_pageno = other.m_pageno;
    m_fit = other.m_fit;
    std::memcpy(m_nullflags, other.m_nullflags, sizeof m_nullflags);
    m_unconverted = other.m_unconverted;
    m_nullpage = other.m_nullpage;
    // Null parameters carry meaning (a fit without values), so an old block is dropped and not
    // zeroed.
    if (other.m_params == nullptr) {
        delete[] m_params;
        m_params = nullptr;
        return 0;
    }
    // An existing block is reused. Without memory the code is returned unrecorded;
    // Cpdfactgoto::CopyFrom records it.
    if (m_params == nullptr) m_params = new (std::nothrow) double[4];
    if (m_params == nullptr) return -201;
    std::memcpy(m_params, other.m_params, 4 * sizeof(double));
    return 0;
}

// An unknown or null name falls back to kFitFit, which shows the whole page and needs no
// parameters.
int LookupFitType(const char* name) {
    static const struct {
        const char* name;
        int code;
    } rows[] = {{"/XYZ", kFitXyz}, {"/Fit", kFitFit}, {"/FitH", kFitH},   {"/FitV", kFitV},
                {"/FitR", kFitR},  {"/FitB", kFitB},  {"/FitBV", kFitBV}, {"/FitBH", kFitBH}};
    for (const auto& row : rows)
        if (name != nullptr && std::strcmp(name, row.name) == 0) return row.code;
    return kFitFit;
}

// Expects the text without its brackets, as in "3 0 R /XYZ 100 700 0".
int ParseExplicitDestination(const char* text, Cpagetbl& pages, Cpdfdestitem* dest, Cpdfbase* doc) {
    if (dest == nullptr || doc == nullptr) return Record(-11);
    const char* cursor = text != nullptr ? text : "";
    char item[64];
    int n = ReadNumberOrRef(&cursor, item, sizeof item);
    // Empty text is no error: 0 is returned and the record stays as it was.
    if (n <= 0) return n;
    Cpdfpage* page = nullptr;
    // Parsing goes on after a null page, so the fit and its values are kept, unconverted.
    if (CompareToken(item, "null") == 0) {
        dest->m_nullpage = 1;
        dest->m_pageno = 0;
    } else {
        int value = 0;
        // A first item that is neither null nor numeric gives page 0 and ends the parse without an
        // error.
        if (std::sscanf(item, "%d", &value) != 1) {
            dest->m_pageno = 0;
            return 0;
        }
        // In "3 0 R" the 3 is an object number, looked up in the page table; a miss gives page 0.
        if (IsReference(item)) {
            page = pages.FindByObjectNumber(value);
            dest->m_pageno = page != nullptr ? page->m_pageno : 0;
        } else {
            // A plain number counts pages from 0: 5 is stored as 6. No page object is looked up,
            // so its parameters stay unconverted.
            dest->m_pageno = value + 1;
        }
    }
    Cpdfinput* in = doc->GetInput();
    int slot = 0;
    while ((n = ReadNumberOrRef(&cursor, item, sizeof item)) > 0) {
        std::string word(item);
        if (IsReference(item)) {
            if (in == nullptr) return Record(-13);
            if (int r = ResolveItem(doc, in, item, &word); r < 0) return r;
        }
        if (word[0] == '/') {
            dest->m_fit = LookupFitType(word.c_str());
            // These two fits take no values, so the rest of the array is left unread and there is
            // nothing to convert.
            if (dest->m_fit == kFitFit || dest->m_fit == kFitB) {
                dest->m_unconverted = 0;
                return 0;
            }
            if (dest->m_params == nullptr) dest->m_params = new (std::nothrow) double[4];
            if (dest->m_params == nullptr) return Record(-201);
            // Slots start as null, so values left out at the end count as null: "/XYZ 100 700 0"
            // fills three and the fourth keeps its flag at 1.
            for (int i = 0; i < 4; ++i) dest->m_params[i] = 0, dest->m_nullflags[i] = 1;
            slot = 0;
            continue;
        }
        // Numbers before the fit name have no block to go into: they are passed over.
        if (dest->m_params == nullptr || slot >= 4) continue;
        const int isNull = CompareToken(word.c_str(), "null") == 0 ? 1 : 0;
        dest->m_params[slot] = isNull ? 0 : std::atof(word.c_str());
        dest->m_nullflags[slot] = isNull;
        ++slot;
    }
    if (n < 0) return n;
    // Without a page there is no mapping; the flag tells consumers that the values are still in
    // page space.
    if (page == nullptr) {
        dest->m_unconverted = 1;
        return 0;
    }
    // State 0 is a page whose dictionary is still to be read. That happens now, since the mapping
    // needs its rotation. The tokenizer is put back before the result is tested, so an error
    // leaves it in place too.
    if (page->m_state == 0) {
        if (page->m_ipdf == nullptr) {
            comerr_set(-200, nullptr, __LINE__);
            return -200;
        }
        Cpdfreadsts back;
        page->m_ipdf->SaveState(&back);
        page->m_ipdf->RestoreState(&page->m_dictpos);
        page->m_ipdf->SetInObject(1);
        const int result = page->Read();
        page->m_ipdf->RestoreState(&back);
        if (result < 0) return result;
    }
    if (dest->m_params != nullptr) MapParameters(page, dest);
    dest->m_unconverted = 0;
    return 0;
}

// Gives the array's text for a name. A name not found returns 0 with an empty text, so callers
// test the text and not the result.
int Cpdfbase::FindNamedDestination(const char* name, Cwstring* out) {
    if (out == nullptr || name == nullptr) return Record(-11);
    if (m_ipdf == nullptr) return Record(-13);
    out->Empty();
    Cpdfreadsts back, value;
    m_ipdf->SaveState(&back);
    if (FindDestination(name, &value) < 0) {
        m_ipdf->RestoreState(&back);
        return 0;
    }
    m_ipdf->RestoreState(&value);
    int error = 0;
    const int kind = ValueKind(&error, nullptr, nullptr);
    int result = error;
    // The value is either the array itself or a dictionary holding it under "/D".
    if (error >= 0 && kind == 5) {
        result = ReadValueText(out);
    } else if (error >= 0 && kind == 2) {
        class Cdestdict : public Cpdfdictionary {
        public:
            explicit Cdestdict(Cwstring* text) : m_text(text) {}
            int ReadKey(int index) override { return index == 0 ? m_parent->ReadValueText(m_text) : 0; }
            Cwstring* m_text;
        };
        static const char* const keys[] = {"/D", nullptr};
        Cdestdict dict(out);
        dict.Bind(m_ipdf, this);
        result = dict.ReadKeys(keys);
    } else if (error >= 0) {
        result = Record(-23);
    }
    m_ipdf->RestoreState(&back);
    return result < 0 ? result : 0;
}

// Returns 1 when found, 0 when absent, or a negative error. On 1 the tokenizer is left at the
// value, so a caller that needs its old place must save it first.
int Cpdfbase::SearchNameTree(Cpdfnamestree* node, const char* name) {
    if (node == nullptr || name == nullptr) return Record(-11);
    if (m_ipdf == nullptr) return Record(-13);
    Cpdfreadsts value;
    const int result = node->Find(name, &value);
    if (result == kAbsent) return 0;
    if (result < 0) return result;
    m_ipdf->RestoreState(&value);
    return 1;
}

// Accepts an array, or a string or name standing for one, and reduces each to array text before
// parsing. The tokenizer ends where it began.
int Cpdfbase::ReadDestination(Cpdfdestitem* dest, int mode) {
    if (dest == nullptr) return Record(-11);
    if (m_ipdf == nullptr) return Record(-13);
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    int error = 0;
    const int kind = ValueKind(&error, nullptr, nullptr);
    Cwstring text;
    int result = error;
    if (error >= 0 && kind == 5) {
        result = ReadValueText(&text);
    } else if (error >= 0 && (kind == 1 || kind == 4)) {
        // A name (the older form) is looked up like a string: in the catalog's /Dests,
        // then the name tree.
        std::string name;
        if (kind == 1) {
            result = ReadString(1);
            // Copied out of the document's string buffer before the lookup reads on.
            name = GetStringBuffer();
        } else {
            char buffer[128];
            result = ReadName(buffer);
            // Skips the slash, so "/sec2" is looked up as "sec2".
            name = buffer + 1;
        }
        if (result >= 0) result = FindNamedDestination(name.c_str(), &text);
    } else if (error >= 0) {
        result = Record(-23);
    }
    if (result >= 0 && (mode == 0 || !text.IsEmpty()))
        result = ParseExplicitDestination(text.GetStr(), GetPageTable(), dest, this);
    m_ipdf->RestoreState(&back);
    return result < 0 ? result : 0;
}

// ---- Actions ----

Cpdfactcom::~Cpdfactcom() {
    // The chain is deleted in a loop: a long one does not recurse.
    Cpdfactcom* next = m_next;
    m_next = nullptr;
    while (next != nullptr) {
        Cpdfactcom* after = next->m_next;
        // Unlinked before the delete, so that its destructor finds no chain; otherwise it would
        // free the actions this loop still has to visit.
        next->m_next = nullptr;
        delete next;
        next = after;
    }
}

Cpdfactcom* Cpdfactcom::Clone() const { return CloneOf(*this); }

// Replaces the whole chain, not just this action. Clone is virtual, so each link keeps its class,
// and the copying recurses once per link.
int Cpdfactcom::CopyFrom(const Cpdfactcom& other) {
    m_type = other.m_type;
    m_trigger = other.m_trigger;
    delete m_next;
    m_next = nullptr;
    if (other.m_next != nullptr) {
        m_next = other.m_next->Clone();
        if (m_next == nullptr) return -201;
    }
    return 0;
}

Cpdfactcom* Cpdfactgoto::Clone() const { return CloneOf(*this); }

// The overrides share a pattern: a record of an unrelated class is refused with -11 before
// anything is changed, then the own members are copied, and the base class does type, trigger and
// chain last.
int Cpdfactgoto::CopyFrom(const Cpdfactcom& other) {
    const auto* from = dynamic_cast<const Cpdfactgoto*>(&other);
    if (from == nullptr) return Record(-11);
    if (int r = m_dest.Copy(from->m_dest); r < 0) return Record(r);
    return Cpdfactcom::CopyFrom(other);
}

Cpdfactcom* Cpdfactgotor::Clone() const { return CloneOf(*this); }

int Cpdfactgotor::CopyFrom(const Cpdfactcom& other) {
    const auto* from = dynamic_cast<const Cpdfactgotor*>(&other);
    if (from == nullptr) return Record(-11);
    m_file = from->m_file;
    m_newwindow = from->m_newwindow;
    return Cpdfactgoto::CopyFrom(other);
}

Cpdfactcom* Cpdfactlaunch::Clone() const { return CloneOf(*this); }

int Cpdfactlaunch::CopyFrom(const Cpdfactcom& other) {
    const auto* from = dynamic_cast<const Cpdfactlaunch*>(&other);
    if (from == nullptr) return Record(-11);
    if (int r = m_filespec.Assign(from->m_filespec); r < 0) return r;
    // The block is cloned, not shared, because each launch action deletes its own.
    delete m_win;
    m_win = nullptr;
    if (from->m_win != nullptr) {
        m_win = from->m_win->Clone();
        if (m_win == nullptr) return -201;
    }
    return Cpdfactcom::CopyFrom(other);
}

Cpdfactcom* Cpdfacturi::Clone() const { return CloneOf(*this); }

int Cpdfacturi::CopyFrom(const Cpdfactcom& other) {
    const auto* from = dynamic_cast<const Cpdfacturi*>(&other);
    if (from == nullptr) return Record(-11);
    m_uri = from->m_uri;
    m_ismap = from->m_ismap;
    return Cpdfactcom::CopyFrom(other);
}

int Cpdfwinlaunchparm::Read() { return ReadKeys(kWinLaunchKeys); }

// The members stand in the order of kWinLaunchKeys.
int Cpdfwinlaunchparm::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    Cwstring* members[] = {&m_winfile, &m_windir, &m_winop, &m_winparam};
    return index >= 0 && index < 4 ? m_parent->ReadText(members[index]) : 0;
}

// Copies the four texts but not the binding, so a copy must be bound before it can read.
void Cpdfwinlaunchparm::CopyFrom(const Cpdfwinlaunchparm* other) {
    if (other == nullptr) return;
    m_winfile = other->m_winfile;
    m_windir = other->m_windir;
    m_winop = other->m_winop;
    m_winparam = other->m_winparam;
}

Cpdfwinlaunchparm* Cpdfwinlaunchparm::Clone() const {
    auto* copy = new (std::nothrow) Cpdfwinlaunchparm;
    if (copy == nullptr) {
        Record(-201);
        return nullptr;
    }
    copy->CopyFrom(this);
    return copy;
}

// In these four the "/S" name must fit the class allocated, as ReadKey casts by the type that
// class sets.
Cpdfactcom* ReadGoToAction(Cpdfbase* doc, Cpdfinput* in, int* error) {
    return ReadActionOf(doc, in, error, new (std::nothrow) Cpdfactgoto, "/GoTo");
}
Cpdfactcom* ReadGoToRAction(Cpdfbase* doc, Cpdfinput* in, int* error) {
    return ReadActionOf(doc, in, error, new (std::nothrow) Cpdfactgotor, "/GoToR");
}
Cpdfactcom* ReadLaunchAction(Cpdfbase* doc, Cpdfinput* in, int* error) {
    return ReadActionOf(doc, in, error, new (std::nothrow) Cpdfactlaunch, "/Launch");
}
Cpdfactcom* ReadUriAction(Cpdfbase* doc, Cpdfinput* in, int* error) {
    return ReadActionOf(doc, in, error, new (std::nothrow) Cpdfacturi, "/URI");
}

// Reads at the saved position and then returns the tokenizer to where the caller had it.
Cpdfactcom* ReadNextAction(const Cpdfreadsts* position, Cpdfbase* doc, Cpdfinput* in, int* error) {
    if (error != nullptr) *error = 0;
    if (position == nullptr || doc == nullptr || in == nullptr) return nullptr;
    Cpdfreadsts back;
    in->SaveState(&back);
    in->RestoreState(position);
    Cpdfactcom* action = nullptr;
    int type = 0, kindError = 0, entered = 0;
    // An array of actions: its first one.
    if (doc->ValueKind(&kindError, nullptr, nullptr) == 5) {
        Cpdfreadsts array;
        int followed = 0;
        entered = doc->GotoArray(&array, &followed);
        const int level = in->GetArrayLevel();
        // Tokens are taken until the array level rises above the one noted, or the next kind is 0,
        // which brings the tokenizer to the first element. The error inside the loop is a local
        // one: a bad token ends in null without an error for the caller.
        while (entered >= 0 && in->GetArrayLevel() <= level && in->GetNextKind() != 0) {
            int error = 0, length = 0;
            if (in->GetToken(&error, &length, 0) == nullptr || error < 0) entered = -23;
        }
    }
    if (kindError >= 0 && entered >= 0 && doc->GetActionType(&type) >= 0) {
        // The code in made is not passed on: a next action that cannot be read cuts the chain
        // there, and the actions before it are kept.
        int made = 0;
        action = doc->CreateAction(type, &made);
        // Only a chain that met itself fails the action that leads into it.
        if (action == nullptr && doc->ActionWalk().cycle && error != nullptr) *error = -23;
    }
    in->RestoreState(&back);
    return action;
}

// Leaves the tokenizer at the dictionary, so CreateAction can read the same one from its start.
int Cpdfbase::GetActionType(int* type) {
    if (type == nullptr) return Record(-11);
    *type = 0;
    if (m_ipdf == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("PDF", "m_ipdf is NULL");
        return -13;
    }
    class Ctypereader : public Cpdfdictionary {
    public:
        int ReadKey(int index) override { return index == 0 ? m_parent->ReadName(m_name) : 0; }
        // Starts empty, so a dictionary without "/S" matches no name and gives type 0, as an
        // unknown name does.
        char m_name[128] = {};
    };
    static const char* const keys[] = {"/S", nullptr};
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    Ctypereader reader;
    reader.Bind(m_ipdf, this);
    const int result = reader.ReadKeys(keys);
    m_ipdf->RestoreState(&back);
    if (result < 0) return result;
    for (int i = 0; kActionNames[i] != nullptr; ++i)
        if (std::strcmp(reader.m_name, kActionNames[i]) == 0) *type = i + 1;
    return 0;
}

Cpdfactcom* Cpdfbase::CreateAction(int type, int* error) {
    int local = 0;
    int* status = error != nullptr ? error : &local;
    *status = 0;
    switch (type) {
        case kActionGoTo: return ReadGoToAction(this, m_ipdf, status);
        case kActionGoToR: return ReadGoToRAction(this, m_ipdf, status);
        case kActionLaunch: return ReadLaunchAction(this, m_ipdf, status);
        case kActionUri: return ReadUriAction(this, m_ipdf, status);
        // Types without a reader get a bare record: no keys are read, so "/Next" is not followed
        // and the chain ends here.
        default: {
            auto* action = new (std::nothrow) Cpdfactcom(type);
            if (action == nullptr) *status = Record(-201);
            return action;
        }
    }
}

// Unknown or null names give 0, which no row uses.
int Cpdfbase::LookupTriggerName(const char* name) {
    static const struct {
        const char* name;
        int code;
    } rows[] = {{"/E", 1}, {"/D", 3}, {"/U", 4}, {"/X", 2}, {"/Fo", 5}, {"/Bl", 6}};
    for (const auto& row : rows)
        if (name != nullptr && std::strcmp(name, row.name) == 0) return row.code;
    return 0;
}
