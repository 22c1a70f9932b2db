/*
 * Reads a document's top structure and keeps the reports made on the way. read_pagetree() starts
 * from the trailer and goes through the password, the information dictionary, the catalog, the
 * page tree, the form and the optional content, in that order. Cpdfroot stores most catalog
 * entries as saved input positions or reference texts, which later steps go back to, while page
 * dictionaries are read when SelectPage() first needs them. Reports from copies of a document go
 * to the list of the document they came from. Failures are recorded and returned as negative
 * codes; kAbsent often counts as success.
 */
#include "cad/pdfimport/pdf/pdfroot.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfcrypt.h"
#include "cad/pdfimport/pdf/pdfnames.h"
#include "cad/pdfimport/pdf/pdfxref.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The order is a contract: the position in this table is the case number in Cpdfroot::ReadKey(),
// so /Type is 0 and /OutputIntents is 17. A new key belongs before the closing null, with a case
// of its own.
const char* const kRootKeys[] = {"/Type",        "/Outlines",  "/Pages",      "/AcroForm",     "/PageMode",
                                 "/Threads",     "/Names",     "/ViewerPreferences", "/MarkInfo", "/OpenAction",
                                 "/PageLayout",  "/OCProperties", "/PageLabels", "/Dests",      "/Metadata",
                                 "/Perms",       "/Collection", "/OutputIntents", nullptr};

// Entries of the document information kept at most: the dictionary is outside input.
constexpr int kMaxInfoItems = 4096;

// Reads a reference as text into a field that must have room for 32 bytes. The limit of 31
// characters leaves a place for the closing zero, so the copy below cannot cut a reference short.
int ReadRef(Cpdfbase* doc, char* field) {
    char reference[128];
    const int result = doc->ReadRefText(reference, sizeof reference);
    if (result < 0) return result;
    // Reference texts are "n g R": a longer text is no reference the file can have.
    if (std::strlen(reference) > 31) return Record(-23);
    std::snprintf(field, 32, "%s", reference);
    return 0;
}


}  // namespace

// ---- Catalog ----

void Cpdfroot::Clear() {
    m_vprefer.reset();
    // The saved positions are owned through raw pointers. Setting them to null after deletion lets
    // Clear() run again and makes a later read start without old positions.
    for (Cpdfreadsts** pos : {&m_acroformpos, &m_namespos, &m_markinfopos, &m_openactionpos,
                              &m_ocpropertiespos, &m_pagelabelspos, &m_destspos, &m_permspos, &m_collectionpos,
                              &m_outputintentspos}) {
        delete *pos;
        *pos = nullptr;
    }
    // An empty text is the mark for a key the catalog does not have; Read() tests /Pages and
    // /Metadata that way.
    for (char* text : {m_outlines, m_pages, m_threads, m_metadata}) text[0] = '\0';
    m_pagemode[0] = m_pagelayout[0] = '\0';
}

// Reads the keys first and judges them afterwards, since they may come in any order. /Pages is the
// one key whose absence is refused here.
int Cpdfroot::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    const int result = ReadKeys(kRootKeys);
    if (result < 0) return result;
    if (m_pages[0] == '\0') {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/Pages", "");
        return -23;
    }
    // Documents with output intents are refused when the options say so.
    if (IsFlagBit1(m_parent->GetOptions()) && m_outputintentspos != nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/Root", "/OutputIntents");
        return -191;
    }
    int number = 0, generation = 0;
    // Tells the encryption which object holds the metadata: "12 0 R" gives 12. One converted
    // number is enough, as the generation is not used.
    if (m_metadata[0] != '\0' && m_parent->GetEncryption() != nullptr && std::sscanf(m_metadata, "%d%d", &number, &generation) >= 1)
        m_parent->GetEncryption()->m_metadataobj = number;
    return 0;
}

// Handles the value of one catalog key, index being its place in kRootKeys. Larger values are not
// read here; their positions are saved for a later step.
int Cpdfroot::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            // The name is read and dropped, so a catalog with an unexpected /Type is not refused
            // at this point.
            char name[128];
            return m_parent->ReadName(name);
        }
        case 1: return ReadRef(m_parent, m_outlines);
        case 2: return ReadRef(m_parent, m_pages);
        case 3: return SaveOptionalPosition(&m_acroformpos, 0);
        case 4: return m_parent->ReadName(m_pagemode);
        case 5: return ReadRef(m_parent, m_threads);
        case 6: return SaveOptionalPosition(&m_namespos, 0);
        case 7: {
            // Read at once, unlike the entries whose position is saved. After a failure no
            // half-read object stays behind; an absent one counts as success, other errors are
            // passed on.
            m_vprefer = std::make_unique<Cpdfvprefer>();
            m_vprefer->Bind(m_ipdf, m_parent);
            const int result = m_vprefer->Read();
            if (result < 0) m_vprefer.reset();
            return result == Cpdfbase::kAbsent ? 0 : result;
        }
        case 8: return SaveOptionalPosition(&m_markinfopos, 0);
        case 9: {
            int error = 0;
            const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
            if (error < 0) return error;
            if (kind == 100) return 0;  // an absent object
            // An open action is a dictionary, kind 2, or a destination array, kind 5. The second
            // argument below says that an array is expected, as it does for /OutputIntents.
            if (kind != 2 && kind != 5) return Record(-23);
            return SaveOptionalPosition(&m_openactionpos, kind == 5);
        }
        case 10: return m_parent->ReadName(m_pagelayout);
        case 11: return SaveOptionalPosition(&m_ocpropertiespos, 0);
        case 12: return SaveOptionalPosition(&m_pagelabelspos, 0);
        case 13: return SaveOptionalPosition(&m_destspos, 0);
        case 14: return ReadRef(m_parent, m_metadata);
        case 15:
            // The value itself: the handler that reads it follows a reference.
            if (m_permspos == nullptr) m_permspos = new (std::nothrow) Cpdfreadsts;
            // The allocation does not throw, so failure shows as a null pointer. If the key occurs
            // twice, the first object is used again and the later position wins.
            if (m_permspos == nullptr) return Record(-201);
            m_ipdf->SaveState(m_permspos);
            return 0;
        case 16: return SaveOptionalPosition(&m_collectionpos, 0);
        case 17: return SaveOptionalPosition(&m_outputintentspos, 1);
        default: return 0;
    }
}

// ---- Document information ----

int Cpdfdocinfo::Read() {
    Clear();
    // No key table is passed, because the information dictionary may hold keys of any name; they
    // are handled in ReadOtherKey().
    return ReadKeys(nullptr);
}

// Turns one entry into a key and a text. A boolean becomes "true" or "false", and a name is kept
// as it was read.
int Cpdfdocinfo::ReadOtherKey(const char* key) {
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    // Strings (1), names (4) and booleans (6) are kept. Other kinds, and entries beyond the limit,
    // are passed over with 0, so that they do not stop the reading.
    if ((kind != 1 && kind != 4 && kind != 6) || GetCount() >= kMaxInfoItems) return 0;
    std::string value;
    int result = 0;
    if (kind == 1) {
        result = m_parent->ReadString(0);
        value = m_parent->GetStringBuffer();
    } else if (kind == 4) {
        char name[128];
        result = m_parent->ReadName(name);
        value = name;
    } else {
        int flag = 0;
        result = m_parent->ReadBoolean(&flag);
        value = flag ? "true" : "false";
    }
    if (result < 0) return result;
    auto item = std::make_unique<Cpdfdocitem>();
    item->m_kind = kind;
    // An empty value is left as the new item has it. The length is passed along because a string's
    // bytes may include a zero.
    if (item->m_key.Set(key) < 0 || (!value.empty() && item->m_value.SetN(value.data(), static_cast<int>(value.size())) < 0))
        return Record(-201);
    m_items.push_back(std::move(item));
    return 0;
}

// Returns the first match, so of two entries with the same key the earlier one counts. The pointer
// belongs to this object and ends with its item.
const Cpdfdocitem* Cpdfdocinfo::Find(const char* key) const {
    for (const auto& item : m_items)
        if (std::strcmp(item->m_key.GetStr(), key) == 0) return item.get();
    return nullptr;
}

// ---- Report ----

int Cwperrorlisttbl::Add(int kind, const char* subject, const char* message, int severity) {
    // Null texts become empty ones before the key is built, since adding a null pointer to a
    // std::string is undefined.
    if (subject == nullptr) subject = "";
    if (message == nullptr) message = "";
    // Counts calls, including repeats and messages that find no place in the list.
    ++m_times;
    // The line breaks keep the numbers apart: kind 1 with severity 23 gives another key than kind
    // 12 with severity 3.
    std::string key = std::to_string(kind) + '\n' + std::to_string(severity) + '\n' + subject + '\n' + message;
    if (const auto found = m_index.find(key); found != m_index.end()) {
        ++m_items[found->second]->m_count;
        return 0;
    }
    // A full list still counts repeats of what it holds. A new message is just counted under its
    // severity, and again each time it comes, since it has no index entry.
    if (GetCount() >= kMaxItems) {
        ++m_unlisted[severity];
        return 0;
    }
    auto item = std::make_unique<Cwperrorlist>();
    item->m_kind = kind;
    item->m_severity = severity;
    if (item->m_subject.Set(subject) < 0 || item->m_message.Set(message) < 0)
        return Record(-201);
    // The size before the push is the position the item is about to get, so this line has to stay
    // ahead of push_back().
    m_index.emplace(std::move(key), m_items.size());
    m_items.push_back(std::move(item));
    return 0;
}

// Looks the severity up instead of using the index operator, which would insert a zero and is not
// allowed in a const method.
long long Cwperrorlisttbl::GetUnlisted(int severity) const {
    const auto found = m_unlisted.find(severity);
    return found != m_unlisted.end() ? found->second : 0;
}

// Adds each listed message once, so a message counted five times in the other list raises the
// count here by one. The other list's unlisted counts are not carried over.
int Cwperrorlisttbl::CopyFrom(const Cwperrorlisttbl& other) {
    for (const auto& item : other.m_items)
        if (int r = Add(item->m_kind, item->m_subject.GetStr(), item->m_message.GetStr(), item->m_severity); r < 0) return r;
    return 0;
}

// Puts a message into the document's list and, while someone is keeping reports, also into a
// second list in order of arrival. Bit 0 of m_reportflags turns both off.
int Cpdfbase::ReportUnsupported(int kind, const char* subject, const char* message, int severity) {
    if ((m_reportflags & 1) == 0) return 0;
    // A copy (a form's, a tile's, a glyph's converter) reports into the document's list.
    Cpdfbase* document = m_origin != nullptr ? m_origin : this;
    if (document->m_keepingreports > 0) {
        try {
            // The texts are copied into strings, so the caller's pointers need not outlive the
            // call.
            document->m_keptreports.push_back({kind, subject != nullptr ? subject : "", message != nullptr ? message : "",
                                               severity});
        } catch (const std::bad_alloc&) {
            return Record(-201);
        }
    }
    return document->m_report.Add(kind, subject, message, severity);
}

// Starts keeping reports and returns a mark for KeptReports(); the two calls belong in pairs and
// may be nested. If two reports arrive before an inner call, its mark is 2, and the inner caller
// gets what came after them while the outer one gets the whole run.
std::size_t Cpdfbase::KeepReports() {
    Cpdfbase* document = m_origin != nullptr ? m_origin : this;
    ++document->m_keepingreports;
    return document->m_keptreports.size();
}

std::vector<Cpdfbase::Creport> Cpdfbase::KeptReports(std::size_t mark) {
    Cpdfbase* document = m_origin != nullptr ? m_origin : this;
    std::vector<Creport>& kept = document->m_keptreports;
    std::vector<Creport> reports;
    if (mark < kept.size()) reports.assign(kept.begin() + static_cast<std::ptrdiff_t>(mark), kept.end());
    // The list is emptied when the last keeper has finished, not before, because an outer mark
    // still refers to positions in it.
    if (document->m_keepingreports > 0 && --document->m_keepingreports == 0) kept.clear();
    return reports;
}

// Sends kept reports through the normal way again, so repeats raise their counts and a keeper
// active at that moment receives them too.
void Cpdfbase::RetellReports(const std::vector<Creport>& reports) {
    for (const Creport& r : reports) ReportUnsupported(r.kind, r.subject.c_str(), r.message.c_str(), r.severity);
}

// ---- Reading the structure ----

void Cpdfbase::Init() {
    // With state -1 SelectPage() refuses to work until the state has been changed.
    m_state = -1;
    m_page = nullptr;
    m_pagecount = 0;
    m_pagesatonce = 0;
    m_countonly = 0;
    m_formfields = 0;
    ResetFontName();
    m_root.Bind(m_ipdf, this);
    m_docinfo.Bind(m_ipdf, this);
}

// Expects the trailer to have been read. fullRead 0 takes just the page count from the tree, and
// formFields asks for the form's fields as well.
int Cpdfbase::read_pagetree(const char* password, int fullRead, int formFields) {
    if (m_origin != nullptr) return Record(-200);  // a copy owns no structure of its own
    if (m_ipdf == nullptr || m_trailer == nullptr) return Record(-13);
    if (m_trailer->m_root[0] == '\0') {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("read_pagetree()", "m_trailer.m_root is NULL");
        return -9999;
    }
    if (m_encryption != nullptr) {
        // A negative level is an error, 0 means that the password does not fit, and a positive one
        // opens the document. This comes before the first object is read, as strings and streams
        // are encrypted until then.
        const int level = CheckPassword(password);
        if (level < 0) return level;
        if (level == 0) return Record(-120);
    }
    m_root.Bind(m_ipdf, this);
    m_docinfo.Bind(m_ipdf, this);
    Cpdfreadsts start;
    // The position is put back at the end. The early returns for a broken catalog leave the input
    // where reading stopped.
    m_ipdf->SaveState(&start);
    int result = 0;
    if (m_trailer->m_info[0] != '\0') {
        result = GotoObjectByRef(m_trailer->m_info);
        if (result == 0) {
            m_ipdf->SetInObject(1);
            result = m_docinfo.Read();
            // A broken information dictionary is no reason to refuse the pages.
            if (result < 0 && result != kAbsent) m_docinfo.Clear();
        }
    }
    // Overwrites the result of the information dictionary, so a failure there does not end the
    // reading. Without the catalog nothing can go on.
    if ((result = GotoObjectByRef(m_trailer->m_root)) < 0) return result;
    m_ipdf->SetInObject(1);
    if ((result = m_root.Read()) < 0) return result;
    m_formfields = formFields;
    m_countonly = fullRead ? 0 : 1;
    result = ReadPageTree(m_root.m_pages);
    if (result >= 0 && m_root.m_acroformpos != nullptr) {
        m_acroform = std::make_unique<Cpdfacroform>();
        m_acroform->Bind(m_ipdf, this);
        m_ipdf->RestoreState(m_root.m_acroformpos);
        result = m_acroform->Read(m_options);
        if (result < 0) m_acroform.reset();
        // An absent form is no error. The object was already released above, which is why the next
        // line tests the pointer as well as the result.
        if (result == kAbsent) result = 0;
        if (result >= 0 && m_formfields && m_acroform != nullptr) result = ReadAcroFormFields();
    }
    if (result >= 0 && m_root.m_ocpropertiespos != nullptr) {
        m_ocprop = std::make_unique<Cocprop>();
        m_ocprop->Bind(m_ipdf, this);
        m_ipdf->RestoreState(m_root.m_ocpropertiespos);
        result = m_ocprop->Read();
        if (result < 0) m_ocprop.reset();
        if (result == kAbsent) result = 0;
    }
    m_ipdf->RestoreState(&start);
    return result;
}

// Reads the tree below the given reference. A missing root object gives a document without pages
// and no error.
int Cpdfbase::ReadPageTree(const char* reference) {
    m_treenodes.clear();
    int result = GotoObjectByRef(reference);
    if (result == kAbsent) return 0;
    if (result < 0) return result;
    m_ipdf->SetInObject(1);
    int number = 0, generation = 0;
    std::sscanf(reference, "%d%d", &number, &generation);
    // The root is entered after the old nodes are cleared and before its kids are read, so it is
    // already known when they are visited.
    EnterPageNode(number);
    Cpdfreadpgs root;
    root.Bind(m_ipdf, this);
    if (m_countonly) {
        if ((result = root.ReadNodeKeys()) < 0) return result;
        // In count-only mode the root's /Count is taken as it stands, with a negative one turned
        // into 0. No pages are added, so none can be selected afterwards.
        m_pagecount = root.m_count > 0 ? root.m_count : 0;
        return 0;
    }
    return root.Read();
}

int Cpdfbase::AddPage(Cpdfpage* page) {
    // Page numbers start at 1, so the number is the list's size before the page is added, plus
    // one; SelectPage() subtracts it again.
    page->m_pageno = m_pages.GetCount() + 1;
    return m_pages.Add(page);
}

// Reads four numbers into r, which must have room for them. An absent rectangle gives four zeros
// and success, so callers cannot tell it from a rectangle of zeros.
int Cpdfbase::ReadRectangle(double* r) {
    if (r == nullptr) return Record(-11);
    if (m_ipdf == nullptr) return Record(-13);
    r[0] = r[1] = r[2] = r[3] = 0;
    Cpdfreadsts back;
    int followed = 0;
    int result = GotoArray(&back, &followed);
    if (result == kAbsent) return 0;
    if (result < 0) return result;
    const int level = m_ipdf->GetArrayLevel();
    // Takes tokens until the array level rises above the one at the start, that is, until the
    // opening bracket has been consumed. The check for a next kind of 0 keeps the loop from
    // running past the end.
    while (m_ipdf->GetArrayLevel() <= level && m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
    }
    // Stops at the first value that is no number; fewer than four therefore fail, and r may then
    // be partly filled.
    for (int i = 0; i < 4 && result >= 0; ++i) result = ReadReal(&r[i]);
    if (result < 0) return result;
    NormalizeRectangle(r);
    // If the array was reached through a reference, reading goes on where the reference stood. An
    // array in place needs no return.
    if (followed) m_ipdf->RestoreState(&back);
    return 0;
}

// Makes the page with the given number, counted from 1, the current one, reading its dictionary if
// its state is still 0.
int Cpdfbase::SelectPage(int index) {
    if (m_state != 0 && m_state != 3 && m_state != 100) return Record(-200);
    if (int r = PrepareSelect(); r < 0) return r;
    if (index < 1 || index > m_pages.GetCount()) return Record(-11);
    // Cleared before the page is read, so a page that fails does not leave the previous one
    // selected. A wrong index has returned by then and keeps the old selection.
    m_page = nullptr;
    Cpdfpage* page = m_pages.GetAt(index - 1);
    if (page == nullptr) return Record(-9999);
    if (page->m_state == 0) {
        Cpdfreadsts back;
        m_ipdf->SaveState(&back);
        m_ipdf->RestoreState(&page->m_dictpos);
        m_ipdf->SetInObject(1);
        const int result = page->Read();
        // The position is restored before the result is looked at, so a broken page does not move
        // the input for the caller.
        m_ipdf->RestoreState(&back);
        if (result < 0) return result;
    }
    m_page = page;
    return 0;
}

// Searches by object number, not page number: a label "12 0 R" matches 12. A label without a
// number ends the search with a recorded error, which the caller sees as no page found.
Cpdfpage* Cpdfbase::FindPageByNumber(int number) {
    for (int i = 0; i < m_pages.GetCount(); ++i) {
        Cpdfpage* page = m_pages.GetAt(i);
        int n = 0, g = 0;
        if (std::sscanf(page->m_label, "%d%d", &n, &g) < 1) {
            Record(-23);
            return nullptr;
        }
        if (n == number) return page;
    }
    return nullptr;
}

int Cpdfbase::SelectPageByNumber(int number) {
    if (m_state != 0 && m_state != 3 && m_state != 100) return Record(-200);
    if (int r = PrepareSelect(); r < 0) return r;
    m_page = nullptr;
    Cpdfpage* page = FindPageByNumber(number);
    if (page == nullptr) return Record(-11);
    // Goes on through SelectPage() with the page's own number, so that reading the dictionary and
    // setting m_page happen in one place.
    return SelectPage(page->m_pageno);
}
