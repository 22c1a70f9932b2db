/*
 * Reads the optional content of a PDF into a list of groups, their on and off states and the tree
 * of /Order. Cocprop collects the groups first and notes only where the default configuration
 * lies; Cocconfig is read from there afterwards, because its lists name groups by object number.
 * The handlers share one tokenizer, so a reader that jumps to another object has to put it back
 * before the outer key walk goes on. Absent optional parts count as success and leave the
 * defaults, while other negative codes end the reading.
 */
#include "cad/pdfimport/pdf/pdfoc.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The place of a key in its table is the index that ReadKey switches on, and the null ends the
// table. Inserting a key in the middle shifts the cases after it.
const char* const kPropKeys[] = {"/D", "/OCGs", nullptr};
const char* const kConfigKeys[] = {"/ON", "/OFF", "/Order", "/Locked", "/BaseState", "/Name", nullptr};
const char* const kGroupKeys[] = {"/Intent", "/Name", "/Usage", nullptr};
const char* const kUsageKeys[] = {"/CreatorInfo", "/Export", "/View", "/Print", nullptr};
const char* const kCreatorKeys[] = {"/Creator", "/OriginalLayerName", "/Subtype", nullptr};

// Groups, and nodes of /Order, kept at most: both come from the file.
constexpr int kMaxGroups = 1 << 16;
// Each turn of the loop in ReadOrder counts towards this, closing brackets and unknown references
// included.
constexpr int kMaxOrderNodes = 1 << 16;
// ReadOrder itself does not recurse, but the nodes own their children, so destroying the tree goes
// one call deeper per level.
constexpr int kMaxOrderDepth = 32;

int TextInto(Cpdfbase* doc, Cwstring* out) { return doc->ReadText(out); }

// The tokenizer into the array value: past its "[". The level before it, or an error.
int EnterArray(Cpdfbase* doc, Cpdfinput* in, Cpdfreadsts* back, int* followed) {
    // When a reference was followed, the caller has to restore *back once it is done with the
    // array.
    const int result = doc->GotoArray(back, followed);
    if (result < 0) return result;
    const int level = in->GetArrayLevel();
    // The level is taken before the bracket is read. If it is 1 there, the bracket raises it to 2,
    // the loop ends and 1 is returned; the elements then lie at 2, and the callers read on while
    // the level is above 1.
    while (in->GetArrayLevel() <= level && in->GetNextKind() != 0) {
        int error = 0, length = 0;
        if (in->GetToken(&error, &length, 0) == nullptr || error < 0) return error < 0 ? error : Record(-23);
    }
    return level;
}

// "12 0 R" gives 12. Any token that is not a reference gives -1, which is not a valid object
// number, so the lookup that follows finds no group.
int RefNumber(const char* token) {
    int n = 0, g = 0;
    return std::strstr(token, " R") != nullptr && std::sscanf(token, "%d %d", &n, &g) == 2 ? n : -1;
}

}  // namespace

// ---- Creator information and usage ----

int Coccinfo::Read() { return ReadKeys(kCreatorKeys); }

int Coccinfo::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return TextInto(m_parent, &m_creator);
        case 1: return TextInto(m_parent, &m_layername);
        case 2: return m_parent->ReadName(m_subtype);
        default: return 0;
    }
}

void Cocusage::Clear() {
    m_exportstate = m_viewstate = m_printstate = 2;
    m_creatorinfo.reset();
}

int Cocusage::Read() { return ReadKeys(kUsageKeys); }

// For a value such as << /ViewState /OFF >> the tokenizer enters the dictionary and a reader with
// a one-key table runs there. /ON gives 0, /OFF gives 1, and another name or a missing key gives
// 2.
int Cocusage::ReadState(const char* key, int* state) {
    *state = 2;
    Cpdfreadsts back;
    int followed = 0;
    int result = m_parent->GotoDictionary(&back, &followed);
    if (result < 0) return result == Cpdfbase::kAbsent ? 0 : result;
    // The one key of the sub-dictionary that gives the state.
    class StateReader : public Cpdfdictionary {
    public:
        // The index is ignored because the table handed to ReadKeys below holds a single key.
        int ReadKey(int) override {
            char name[128];
            const int r = m_parent->ReadName(name);
            if (r >= 0) m_state = std::strcmp(name, "/ON") == 0 ? 0 : (std::strcmp(name, "/OFF") == 0 ? 1 : 2);
            return r;
        }
        int m_state = 2;
    } reader;
    reader.Bind(m_ipdf, m_parent);
    const char* const keys[] = {key, nullptr};
    result = reader.ReadKeys(keys);
    *state = reader.m_state;
    // Only a followed reference has taken the tokenizer elsewhere. After a dictionary written in
    // place it must stay behind the value, or the outer walk would read the value again.
    if (followed) m_ipdf->RestoreState(&back);
    return result;
}

int Cocusage::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            m_creatorinfo = std::make_unique<Coccinfo>();
            m_creatorinfo->Bind(m_ipdf, m_parent);
            const int result = m_creatorinfo->Read();
            // The empty object is dropped, so a null m_creatorinfo means that there was no
            // dictionary.
            if (result == Cpdfbase::kAbsent) m_creatorinfo.reset();
            return result == Cpdfbase::kAbsent ? 0 : result;
        }
        case 1: return ReadState("/ExportState", &m_exportstate);
        case 2: return ReadState("/ViewState", &m_viewstate);
        case 3: return ReadState("/PrintState", &m_printstate);
        default: return 0;
    }
}

// ---- Groups ----

int Cocgroup::Read() {
    const int result = ReadKeys(kGroupKeys);
    if (result < 0) return result;
    // /ON, /OFF, /Locked and /Order name a group by this number, so a group without it could not
    // be matched and the reading fails.
    return GetObjectNumber(&m_objno, &m_gen);
}

int Cocgroup::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            // A name or an array of names; names other than "/Design" are taken as
            // "/View", so that an intent of a later version does not lose the layers.
            int error = 0;
            const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
            if (error < 0) return error;
            m_intent = 0;
            if (kind == 4) {
                char name[128];
                const int result = m_parent->ReadName(name);
                if (result >= 0 && std::strcmp(name, "/Design") == 0) m_intent = 1;
                return result;
            }
            if (kind != 5) return 0;
            Cwstring text;
            const int result = m_parent->ReadValueText(&text);
            // Design is taken only when View is not named as well: [/Design] gives 1, [/View
            // /Design] gives 0.
            if (result >= 0 && std::strstr(text.GetStr(), "/Design") != nullptr && std::strstr(text.GetStr(), "/View") == nullptr)
                m_intent = 1;
            return result;
        }
        case 1: return TextInto(m_parent, &m_groupname);
        case 2:
            // States left from an earlier reading would otherwise survive where the new dictionary
            // does not give them.
            m_usage.Clear();
            m_usage.Bind(m_ipdf, m_parent);
            {
                const int result = m_usage.Read();
                return result == Cpdfbase::kAbsent ? 0 : result;
            }
        default: return 0;
    }
}

// Gives null for a number that /OCGs did not list; the callers pass over such references.
Cocgroup* Cocgrptbl::FindByObject(int number) const {
    for (Cocgroup* g : m_groups)
        if (g->m_objno == number) return g;
    return nullptr;
}

// ---- Configuration ----

void Cocconfig::Clear() {
    m_basestate = 0;
    delete m_onpos;
    m_onpos = nullptr;
    delete m_offpos;
    m_offpos = nullptr;
    // The order tree and both tables hold plain pointers to the groups in m_owned, so they are
    // emptied before the groups are destroyed.
    m_order.reset();
    m_ordered.RemoveAll();
    m_groups.RemoveAll();
    m_owned.clear();
}

int Cocconfig::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    const int result = ReadKeys(kConfigKeys);
    if (result < 0) return result;
    // The keys may come in any order, so the states are set only when /BaseState and both lists
    // have been met.
    ApplyStates();
    return 0;
}

// Takes the whole array as text and puts the tokenizer back before any group is touched, so it can
// be called in the middle of a key walk. References that match no group are skipped.
int Cocconfig::ForEachGroup(const Cpdfreadsts* position, int (*apply)(Cocgroup*, int), int value) {
    if (position == nullptr) return 0;
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(position);
    Cwstring text;
    const int result = m_parent->ReadValueText(&text);
    m_ipdf->RestoreState(&back);
    if (result < 0) return result;
    const char* cursor = text.GetStr();
    for (int guard = 0; guard < kMaxGroups * 4; ++guard) {
        char reference[64];
        const int got = ReadRefToken(&cursor, reference, sizeof reference);
        if (got <= 0) break;
        if (Cocgroup* group = m_groups.FindByObject(RefNumber(reference))) apply(group, value);
    }
    return 0;
}

// Each group gets the base state, then the lists change it. The list that would only repeat the
// base state is not read. With base 0 a group in both lists ends as 1, with base 1 it ends as 0,
// and with base 2 both lists apply and /OFF, being last, wins.
void Cocconfig::ApplyStates() {
    for (int i = 0; i < m_groups.GetCount(); ++i) m_groups.GetAt(i)->m_ocstate = m_basestate;
    auto set = [](Cocgroup* g, int state) {
        g->m_ocstate = state;
        return 0;
    };
    if (m_basestate != 0) ForEachGroup(m_onpos, set, 0);
    if (m_basestate != 1) ForEachGroup(m_offpos, set, 1);
}

int Cocconfig::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        // Only the places of the two lists are kept here; ApplyStates reads them later.
        case 0: return SaveOptionalPosition(&m_onpos, 1);
        case 1: return SaveOptionalPosition(&m_offpos, 1);
        case 2: return ReadOrder();
        case 3: {
            // A lock does not depend on the base state, so this list is applied at once and its
            // position is needed only within this case.
            Cpdfreadsts* pos = nullptr;
            int result = SaveOptionalPosition(&pos, 1);
            if (result >= 0 && pos != nullptr)
                result = ForEachGroup(pos, [](Cocgroup* g, int) { return g->m_locked = 1; }, 0);
            delete pos;
            return result;
        }
        case 4: {
            char name[128];
            const int result = m_parent->ReadName(name);
            // /Unchanged, like any name other than the two tested, gives 2.
            if (result >= 0) m_basestate = std::strcmp(name, "/ON") == 0 ? 0 : (std::strcmp(name, "/OFF") == 0 ? 1 : 2);
            return result;
        }
        case 5: return TextInto(m_parent, &m_configname);
        default: return 0;
    }
}

// Builds the tree in one loop, with current at the node of the array that is open: an opening
// bracket adds a child and steps into it, a closing one steps back to the parent. m_order is a
// root above the outer array. [(Building) [5 0 R 6 0 R]] gives the root one child, which holds a
// label and a nested node with two groups.
int Cocconfig::ReadOrder() {
    Cpdfreadsts back;
    int followed = 0;
    const int level = EnterArray(m_parent, m_ipdf, &back, &followed);
    if (level < 0) return level == Cpdfbase::kAbsent ? 0 : level;
    m_order = std::make_unique<Cocordertree>();
    auto top = std::make_unique<Cocordertree>();
    top->m_parent = m_order.get();
    Cocordertree* current = top.get();
    m_order->m_children.push_back(std::move(top));
    int result = 0, nodes = 0, depth = 0;
    while (m_ipdf->GetNextKind() != 0 && m_ipdf->GetArrayLevel() > level) {
        if (++nodes > kMaxOrderNodes) {
            result = Record(-23);
            break;
        }
        int error = 0;
        if (m_parent->ValueKind(&error, nullptr, nullptr) == 1 && m_ipdf->GetNextKind() != 0) {
            // A label; a string reached through a reference is no label of /Order.
            Cpdfreadsts before;
            m_ipdf->SaveState(&before);
            int length = 0;
            const char* token = m_ipdf->GetToken(&error, &length, 0);
            if (token == nullptr || error < 0) {
                result = error < 0 ? error : Record(-23);
                break;
            }
            // The token was read only to tell a string in place from a reference. It is put back
            // because ReadString needs the string from its start, and a reference is read again
            // below.
            m_ipdf->RestoreState(&before);
            if (std::strstr(token, " R") == nullptr) {
                if ((result = m_parent->ReadString(0)) < 0) break;
                auto label = std::make_unique<Cocordertree>();
                label->m_kind = 0;
                label->m_label = m_parent->GetStringBuffer();
                label->m_parent = current;
                current->m_children.push_back(std::move(label));
                continue;
            }
        }
        // Brackets are recognised by the change of level across the token and not by its text.
        const int before = m_ipdf->GetArrayLevel();
        int length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) {
            result = error < 0 ? error : Record(-23);
            break;
        }
        if (m_ipdf->GetArrayLevel() > before) {
            if (++depth > kMaxOrderDepth) {
                result = Record(-23);
                break;
            }
            auto nested = std::make_unique<Cocordertree>();
            nested->m_parent = current;
            Cocordertree* next = nested.get();
            current->m_children.push_back(std::move(nested));
            current = next;
            continue;
        }
        if (m_ipdf->GetArrayLevel() < before) {
            // The bracket that closes the outer array leaves the top node current; the level is
            // then down to the starting one and the loop condition ends the walk.
            if (current->m_parent != nullptr && current->m_parent != m_order.get()) current = current->m_parent;
            --depth;
            continue;
        }
        if (Cocgroup* group = m_groups.FindByObject(RefNumber(token))) {
            auto node = std::make_unique<Cocordertree>();
            node->m_group = group;
            node->m_parent = current;
            current->m_children.push_back(std::move(node));
            // A group may stand at several places of the tree, with a node for each, but m_ordered
            // takes it once, at its first place.
            if (!group->m_listed) m_ordered.Add(group);
            group->m_listed = 1;
        }
        // An array that is never closed ends with its object and does not run on into the next
        // one.
        if (!m_ipdf->GetInObject()) break;
    }
    if (followed) m_ipdf->RestoreState(&back);
    return result;
}

// ---- /OCProperties ----

void Cocprop::Clear() {
    delete m_defaultpos;
    m_defaultpos = nullptr;
    m_config.Clear();
}

int Cocprop::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    m_config.Bind(m_ipdf, m_parent);
    int result = ReadKeys(kPropKeys);
    if (result < 0) return result;
    // /D may stand before /OCGs, so it is read only now, when its references can be matched to
    // groups. Without groups there is nothing for it to act on.
    if (m_defaultpos != nullptr && m_config.m_groups.GetCount() > 0) {
        Cpdfreadsts back;
        m_ipdf->SaveState(&back);
        m_ipdf->RestoreState(m_defaultpos);
        result = m_config.Read();
        m_ipdf->RestoreState(&back);
    } else {
        // Without a default configuration no state is known, which is 2 and not the base state 0.
        for (int i = 0; i < m_config.m_groups.GetCount(); ++i) m_config.m_groups.GetAt(i)->m_ocstate = 2;
    }
    return result == Cpdfbase::kAbsent ? 0 : result;
}

int Cocprop::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    return index == 0 ? SaveOptionalPosition(&m_defaultpos, 0) : (index == 1 ? ReadGroups() : 0);
}

int Cocprop::ReadGroups() {
    Cpdfreadsts back;
    int followed = 0;
    const int level = EnterArray(m_parent, m_ipdf, &back, &followed);
    if (level < 0) return level == Cpdfbase::kAbsent ? 0 : level;
    int result = 0;
    while (m_ipdf->GetNextKind() != 0 && m_ipdf->GetArrayLevel() > level) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) {
            result = error < 0 ? error : Record(-23);
            break;
        }
        // Only references directly in the array count; nested arrays and other values are passed
        // over.
        if (m_ipdf->GetArrayLevel() != level + 1 || std::strstr(token, " R") == nullptr) {
            if (!m_ipdf->GetInObject()) break;
            continue;
        }
        if (m_config.m_groups.GetCount() >= kMaxGroups) {
            result = Record(-23);
            break;
        }
        char reference[32];
        Cpdfreadsts kid;
        const int moved = m_parent->GotoElement(token, reference, &kid);
        // A free object is skipped without using up a number: for [5 0 R 7 0 R 6 0 R] with 7 free,
        // the groups get 1 and 2.
        if (moved == 0) continue;
        if (moved < 0) {
            result = moved;
            break;
        }
        m_ipdf->SetInObject(1);
        auto group = std::make_unique<Cocgroup>();
        group->Bind(m_ipdf, m_parent);
        result = group->Read();
        // The tokenizer goes back into the array before the result is tested, so both outcomes
        // leave it there.
        m_ipdf->RestoreState(&kid);
        if (result < 0) break;
        group->m_seqno = m_config.m_groups.GetCount() + 1;
        // The table's plain pointer stays valid while m_owned grows, since growing moves the
        // owning pointers and not the groups.
        m_config.m_groups.Add(group.get());
        m_config.m_owned.push_back(std::move(group));
    }
    if (followed) m_ipdf->RestoreState(&back);
    return result;
}
