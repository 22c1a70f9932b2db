/*
 * Walks the page tree from a node down, hands the inheritable attributes to each kid and gives the
 * document one page object per leaf; it also computes page sizes and the matrices to display
 * coordinates. A node reads its own keys first, then follows /Kids, where NodeKind decides between
 * another node and a page. Pages and nodes own their boxes and positions, but resources belong to
 * the document's table and are shared by plain pointer. Since everything reads through one
 * tokenizer, each jump to another object is paired with a saved state.
 */
#include "cad/pdfimport/pdf/pdfpage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfform.h"
#include "cad/pdfimport/pdf/pdfmatrix.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// Nodes below the root before the tree is taken as broken: the walk recurses per level.
constexpr int kMaxTreeDepth = 64;
// Tokens of one dictionary scanned for its /Type.
constexpr int kMaxTypeScan = 1 << 20;

// The index of a key here is the case number in the matching ReadKey, and the null ends the table.
// A key put in the middle shifts the cases after it.
const char* const kNodeKeys[] = {"/Type", "/Kids", "/Count", "/MediaBox", "/CropBox", "/Rotate", "/Resources", nullptr};
const char* const kPageKeys[] = {"/Type",     "/Contents", "/MediaBox", "/CropBox", "/Rotate", "/Resources", "/Annots",
                                 "/Group",    "/B",        "/Thumb",    "/UserUnit", "/ArtBox", "/BleedBox", "/TrimBox",
                                 nullptr};
const char* const kResourceKeys[] = {"/ProcSet", "/Font",       "/XObject", "/ColorSpace",
                                     "/ExtGState", "/Pattern", "/Properties", "/Shading", nullptr};

void DeletePos(Cpdfreadsts** pos) {
    delete *pos;
    *pos = nullptr;
}

void DeleteBox(double** box) {
    delete[] *box;
    *box = nullptr;
}

// A box inherited from the parent is overwritten in the same array, which is why each kid is given
// a copy of its own and not the parent's pointer.
int ReadBox(Cpdfbase* doc, double** box) {
    if (*box == nullptr) *box = new (std::nothrow) double[4]{0, 0, 0, 0};
    if (*box == nullptr) return Record(-201);
    return doc->ReadRectangle(*box);
}

// The target is freed first, so from must not be the array that *to holds. A null source leaves
// the target null, which means no box.
int CopyBox(const double* from, double** to) {
    DeleteBox(to);
    if (from == nullptr) return 0;
    *to = new (std::nothrow) double[4];
    if (*to == nullptr) return Record(-201);
    std::memcpy(*to, from, 4 * sizeof(double));
    return 0;
}

// The four attributes a node passes on: the resources, the rotation and copies of the
// two boxes.
template <typename Kid>
int Inherit(const Cpdfreadpgs* source, Kid* kid) {
    // The resource is shared and not copied, as the document's table owns it.
    kid->m_resource = source->m_resource;
    kid->m_rotate = source->m_rotate;
    if (int r = CopyBox(source->m_mediabox, &kid->m_mediabox); r < 0) return r;
    return CopyBox(source->m_cropbox, &kid->m_cropbox);
}

int CheckType(Cpdfbase* doc, const char* expected) {
    char name[128];
    const int result = doc->ReadName(name);
    if (result < 0) return result;
    if (std::strcmp(name, expected) != 0) {
        // The name that was found goes into the error record next to the key, so the message shows
        // what stood in place of the expected type.
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/Type", name);
        return -23;
    }
    return 0;
}

// The /Resources handler of a node or page: reads the dictionary and shares it through
// the document's table. 0 with *out unchanged when the dictionary is absent.
int ReadSharedResources(Cpdfdictionary* holder, int inherited, Cpdfresource** out) {
    Cpdfbase* doc = holder->m_parent;
    int holderNumber = 0, generation = 0;
    // The holder's number is taken from the header, 12 from "12 0 obj", before the resource is
    // read, because that reading may move to another object. 0 stands for an unknown holder and is
    // not recorded below.
    if (std::sscanf(holder->m_ipdf->GetHeaderText(), "%d%d", &holderNumber, &generation) < 1) holderNumber = 0;
    auto* resource = new (std::nothrow) Cpdfresource;
    if (resource == nullptr) return Record(-201);
    resource->Bind(holder->m_ipdf, doc);
    const int result = resource->Read();
    if (result < 0) {
        delete resource;
        return result == Cpdfbase::kAbsent ? 0 : result;
    }
    Cpdfresourcetbl& table = doc->GetResourceTable();
    // The table matches by object number. When it already holds the dictionary, the new object is
    // dropped and the pages share the held one.
    if (Cpdfresource* held = table.Find(resource)) {
        delete resource;
        resource = held;
    } else if (const int inserted = table.Insert(resource); inserted < 0) {
        // The table owns the resource only after a successful insert, so on failure it is still
        // freed here.
        delete resource;
        return inserted;
    }
    // The mark is only ever set here: once a tree node has supplied the dictionary, a page that
    // names it directly does not take the mark away.
    if (inherited) resource->m_inherited = 1;
    if (holderNumber != 0) resource->m_referrers.Insert(holderNumber);
    *out = resource;
    return 0;
}

}  // namespace

// Puts the lower left corner first: 200, 300, 0, 0 becomes 0, 0, 200, 300.
void NormalizeRectangle(double* r) {
    if (r == nullptr) return;
    if (r[2] < r[0]) std::swap(r[0], r[2]);
    if (r[3] < r[1]) std::swap(r[1], r[3]);
}

// ---- Resources ----

void Cpdfresparenttbl::Insert(int number) {
    // Keeps the numbers sorted and without duplicates, so a holder that is read again does not add
    // a second entry.
    const auto at = std::lower_bound(m_numbers.begin(), m_numbers.end(), number);
    if (at == m_numbers.end() || *at != number) m_numbers.insert(at, number);
}

void Cpdfresource::Clear() {
    for (Cpdfreadsts** pos : {&m_dictpos, &m_procsetpos, &m_fontpos, &m_xobjectpos, &m_extgstatepos, &m_colorspacepos,
                              &m_patternpos, &m_shadingpos, &m_propertiespos})
        DeletePos(pos);
    m_referrers.RemoveAll();
}

// Leaves the tokenizer back at the holder when the dictionary was reached by a reference. Such a
// dictionary is looked up in the document's store first, so that many pages sharing it cost one
// reading; one written in place has no number of its own and is read each time.
int Cpdfresource::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    Cpdfreadsts back;
    int followed = 0;
    int result = m_parent->GotoDictionary(&back, &followed);
    if (result < 0) return result;
    if (m_dictpos == nullptr) m_dictpos = new (std::nothrow) Cpdfreadsts;
    if (m_dictpos == nullptr) return Record(-201);
    m_ipdf->SaveState(m_dictpos);
    // A dictionary in an object of its own is read once for the document.
    int number = 0, generation = 0;
    if (followed && std::sscanf(m_ipdf->GetHeaderText(), "%d%d", &number, &generation) != 2) number = 0;
    // The place is part of the key beside the number, so an entry serves only a dictionary at the
    // very same position.
    const Cpdfbase::Cplacekey place{number, m_dictpos->m_position, m_dictpos->m_objstream};
    auto& read = m_parent->ReadResourceDictionaries();
    if (number != 0)
        if (const auto found = read.find(place); found != read.end()) {
            // A number other than 0 means that a reference was followed, so back holds a state to
            // return to.
            m_ipdf->RestoreState(&back);
            return CopyPositions(*found->second);
        }
    result = ReadKeys(kResourceKeys);
    // The number is taken while the tokenizer is still in the dictionary's object; after the
    // restore it would be back in the holder's.
    if (GetObjectNumber(&m_objno, &generation) < 0) m_objno = 0;
    if (followed) m_ipdf->RestoreState(&back);
    if (result < 0 || number == 0) return result;
    // The store gets a copy of its own, because the caller may delete this object when the table
    // already holds the same dictionary.
    auto kept = std::unique_ptr<Cpdfresource>(new (std::nothrow) Cpdfresource);
    // Running out of memory here only means that the dictionary is read again next time; the
    // result of this reading stands.
    if (kept && kept->CopyPositions(*this) >= 0) try {
            read.emplace(place, std::move(kept));
        } catch (const std::bad_alloc&) {
        }
    return result;
}

// Makes deep copies of the positions and drops those that the source does not have. The source
// must be another object, since each target is deleted before it is copied. The referrers, the use
// count and the inherited mark are not taken over, as they describe how one particular object is
// used.
int Cpdfresource::CopyPositions(const Cpdfresource& other) {
    for (Cpdfreadsts* Cpdfresource::*pos :
         {&Cpdfresource::m_dictpos, &Cpdfresource::m_procsetpos, &Cpdfresource::m_fontpos,
          &Cpdfresource::m_xobjectpos, &Cpdfresource::m_extgstatepos, &Cpdfresource::m_colorspacepos,
          &Cpdfresource::m_patternpos, &Cpdfresource::m_shadingpos, &Cpdfresource::m_propertiespos}) {
        DeletePos(&(this->*pos));
        if (other.*pos == nullptr) continue;
        this->*pos = new (std::nothrow) Cpdfreadsts;
        if (this->*pos == nullptr) return Record(-201);
        (this->*pos)->Copy(other.*pos);
    }
    m_objno = other.m_objno;
    SetLabel(other.m_label);
    return 0;
}

int Cpdfresource::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        // In this file 1 goes with the keys whose value is an array in PDF, such as /ProcSet,
        // /Kids and /Annots, and 0 with dictionaries and streams.
        case 0: return SaveOptionalPosition(&m_procsetpos, 1);
        case 1: return SaveOptionalPosition(&m_fontpos, 0);
        case 2: {
            int error = 0, followed = 0;
            const int kind = m_parent->ValueKind(&error, &followed, nullptr);
            if (error < 0) return error;
            if (kind == 2) return SaveOptionalPosition(&m_xobjectpos, 0);
            // A value that is not a dictionary counts as having no such resources and does not
            // fail the page.
            DeletePos(&m_xobjectpos);
            // A name written in place has to be read past, or the key walk would take it for the
            // next key: in /XObject /None /Font the name /None is a value.
            if (kind == 4 && !followed) {
                int length = 0;
                m_ipdf->GetToken(&error, &length, 0);
                return error < 0 ? error : 0;
            }
            return 0;
        }
        case 3: return SaveOptionalPosition(&m_colorspacepos, 0);
        case 4: return SaveOptionalPosition(&m_extgstatepos, 0);
        case 5: return SaveOptionalPosition(&m_patternpos, 0);
        case 6: return SaveOptionalPosition(&m_propertiespos, 0);
        case 7: return SaveOptionalPosition(&m_shadingpos, 0);
        default: return 0;
    }
}

// The items stay sorted by object number for the binary search. On success the table owns the
// resource; after -200 or another failure it still belongs to the caller.
int Cpdfresourcetbl::Insert(Cpdfresource* resource) {
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), resource,
                                     [](const Cpdfresource* a, const Cpdfresource* b) { return a->m_objno < b->m_objno; });
    if (at != m_items.end() && (*at)->m_objno == resource->m_objno) return Record(-200);
    m_items.insert(at, resource);
    return 0;
}

// The argument serves only as a search key: nothing but its object number is compared.
Cpdfresource* Cpdfresourcetbl::Find(const Cpdfresource* resource) const {
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), resource,
                                     [](const Cpdfresource* a, const Cpdfresource* b) { return a->m_objno < b->m_objno; });
    return at != m_items.end() && (*at)->m_objno == resource->m_objno ? *at : nullptr;
}

// Pages and nodes keep plain pointers to these items, so they must not use their resources after
// this.
void Cpdfresourcetbl::RemoveAll() {
    for (Cpdfresource* r : m_items) delete r;
    m_items.clear();
}

// ---- Nodes ----

void Cpdfreadpgs::Clear() {
    DeleteBox(&m_mediabox);
    DeleteBox(&m_cropbox);
    DeletePos(&m_kidspos);
    // Only the pointer is dropped, since the table owns the resource.
    m_resource = nullptr;
    m_rotate = 0;
    m_count = 0;
}

int Cpdfreadpgs::CopyInherited(const Cpdfreadpgs* source) { return Inherit(source, this); }

// A key that is present replaces the inherited value, and one that is missing leaves it, so
// CopyInherited has to come before the reading.
int Cpdfreadpgs::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return CheckType(m_parent, "/Pages");
        case 1: return SaveOptionalPosition(&m_kidspos, 1);
        case 2: return m_parent->ReadInteger(&m_count);
        case 3: return ReadBox(m_parent, &m_mediabox);
        case 4: return ReadBox(m_parent, &m_cropbox);
        case 5: return m_parent->ReadInteger(&m_rotate);
        case 6: return ReadSharedResources(this, 1, &m_resource);
        default: return 0;
    }
}

int Cpdfreadpgs::ReadNodeKeys() { return ReadKeys(kNodeKeys); }

// Looks ahead for the /Type of the dictionary and gives 2 for /Page, 1 for /Pages and 0 for
// anything else, a missing /Type included. The tokenizer is put back, so the real reading starts
// from the same place.
int Cpdfreadpgs::NodeKind() {
    if (CheckBinding() < 0) return 0;
    Cpdfreadsts snapshot;
    m_ipdf->SaveState(&snapshot);
    int kind = 0, level = -1;
    for (int guard = 0; guard < kMaxTypeScan && m_ipdf->GetNextKind() != 0; ++guard) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) break;
        const int dict = m_ipdf->GetDictLevel();
        if (level < 0) {
            // The first dictionary token fixes the level at which /Type counts. An object header
            // before it is passed over.
            if (std::strstr(token, "<<") != nullptr || dict > 0) level = dict;
            else if (length > 0 && std::strstr(token, " obj") == nullptr) break;  // not a dictionary
            continue;
        }
        if (dict < level || CompareToken(token, "endobj") == 0 || !m_ipdf->GetInObject()) break;
        // A /Type inside a nested dictionary, such as that of a /Group, lies at a deeper level and
        // is ignored.
        if (dict == level && m_ipdf->GetLexMode() != 2 && m_ipdf->GetLexMode() != 3 && std::strcmp(token, "/Type") == 0) {
            char name[128];
            if (m_parent->ReadName(name) >= 0) kind = std::strcmp(name, "/Page") == 0 ? 2 : (std::strcmp(name, "/Pages") == 0 ? 1 : 0);
            break;
        }
    }
    m_ipdf->RestoreState(&snapshot);
    return kind;
}

// Reads all keys before the first kid is visited, because /Rotate or /Resources may stand after
// /Kids and the kids copy the finished values. The walk is depth first, so pages are added in
// document order.
int Cpdfreadpgs::Read() {
    int result = ReadKeys(kNodeKeys);
    if (result < 0) return result;
    if (m_kidspos == nullptr) return 0;  // a node without /Kids has no kids
    Cpdfbase* doc = m_parent;
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(m_kidspos);
    const int level = m_ipdf->GetArrayLevel();
    bool risen = false;
    std::unique_ptr<Cpdfreadpgs> child;
    while (m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) {
            result = error < 0 ? error : Record(-23);
            break;
        }
        // The level starts outside the array. From 1 the opening bracket raises it to 2, the kids
        // lie at 2, and the closing bracket brings it back to 1, which ends the loop because it
        // had risen.
        if (m_ipdf->GetArrayLevel() > level) risen = true;
        else if (risen) break;
        if (!risen) {
            // Text before any bracket means that the value is no array, and the node is taken as
            // having no kids.
            if (length > 0) break;  // not an array
            continue;
        }
        if (std::strstr(token, " R") == nullptr) {
            if (!m_ipdf->GetInObject()) break;
            continue;
        }
        char reference[32];
        Cpdfreadsts kid;
        const int moved = doc->GotoElement(token, reference, &kid);
        // A reference to a free object is skipped and not treated as a broken tree.
        if (moved == 0) continue;
        if (moved < 0) {
            result = moved;
            break;
        }
        int number = 0, generation = 0;
        std::sscanf(reference, "%d%d", &number, &generation);
        const int kind = NodeKind();
        if (kind == 1) {
            // A node met twice (a cycle, or a kid listed under two parents) ends the walk.
            if (m_depth + 1 > kMaxTreeDepth || !doc->EnterPageNode(number)) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("/Kids", reference);
                result = -23;
                break;
            }
            // One child object serves all the subnodes of this node in turn, so it has to be
            // cleared before each use. Clear leaves the depth alone, hence it is set again below.
            if (child == nullptr) child.reset(new (std::nothrow) Cpdfreadpgs);
            if (child == nullptr) {
                result = Record(-201);
                break;
            }
            child->Clear();
            child->Bind(m_ipdf, doc);
            child->m_depth = m_depth + 1;
            if ((result = child->CopyInherited(this)) < 0) break;
            result = child->Read();
            // A subnode whose dictionary is absent is left out and the walk goes on; other errors
            // end it.
            if (result < 0 && result != Cpdfbase::kAbsent) break;
            result = 0;
        } else if (kind == 2) {
            auto* page = new (std::nothrow) Cpdfpage;
            if (page == nullptr) {
                result = Record(-201);
                break;
            }
            page->Bind(m_ipdf, doc);
            if ((result = page->CopyInherited(this)) < 0) {
                delete page;
                break;
            }
            // The position is kept before any key is read, so a page that is not read at once can
            // be read later. The label holds the reference, from which the page table takes the
            // object number.
            m_ipdf->SaveState(&page->m_dictpos);
            page->SetLabel(reference);
            if (doc->ReadsPagesAtOnce()) {
                result = page->Read();
                if (result < 0) {
                    delete page;
                    if (result != Cpdfbase::kAbsent) break;
                    result = 0;
                    // The jump back at the foot of the loop is bypassed by continue, so it is made
                    // here; otherwise the walk would go on inside the page object.
                    m_ipdf->RestoreState(&kid);
                    continue;
                }
            }
            // The document owns the page once it is added; until then each failing path has to
            // free it.
            if ((result = doc->AddPage(page)) < 0) {
                delete page;
                break;
            }
        } else {
            // Without a usable /Type it is not known whether the kid is a page or a node, so the
            // tree is refused and not guessed at.
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("/Kids", reference);
            result = -23;
            break;
        }
        m_ipdf->RestoreState(&kid);
    }
    m_ipdf->RestoreState(&back);
    return result;
}

// ---- Pages ----

void Cpdfpage::Clear() {
    for (double** box : {&m_mediabox, &m_cropbox, &m_artbox, &m_bleedbox, &m_trimbox}) DeleteBox(box);
    for (Cpdfreadsts** pos : {&m_annotspos, &m_contentspos, &m_beadspos, &m_thumbpos, &m_grouppos}) DeletePos(pos);
    delete m_annots;
    m_annots = nullptr;
    m_resource = nullptr;
    m_rotate = 0;
    m_state = 0;
}

int Cpdfpage::CopyInherited(const Cpdfreadpgs* source) { return Inherit(source, this); }

int Cpdfpage::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return CheckType(m_parent, "/Page");
        case 1:
            // /Contents may be one stream or an array of streams, so only its place is kept and
            // the value is not looked at.
            if (m_contentspos == nullptr) m_contentspos = new (std::nothrow) Cpdfreadsts;
            if (m_contentspos == nullptr) return Record(-201);
            m_ipdf->SaveState(m_contentspos);
            return 0;
        case 2: return ReadBox(m_parent, &m_mediabox);
        case 3: return ReadBox(m_parent, &m_cropbox);
        case 4: return m_parent->ReadInteger(&m_rotate);
        // The 0 marks the dictionary as the page's own, where tree nodes pass 1.
        case 5: return ReadSharedResources(this, 0, &m_resource);
        case 6: return SaveOptionalPosition(&m_annotspos, 1);
        case 7: return SaveOptionalPosition(&m_grouppos, 0);
        case 8: return SaveOptionalPosition(&m_beadspos, 1);
        case 9: return SaveOptionalPosition(&m_thumbpos, 0);
        case 10: return m_parent->ReadReal(&m_userunit);
        case 11: return ReadBox(m_parent, &m_artbox);
        case 12: return ReadBox(m_parent, &m_bleedbox);
        case 13: return ReadBox(m_parent, &m_trimbox);
        default: return 0;
    }
}

int Cpdfpage::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    // The label is the reference the page was reached by: the key walk must not take
    // the object header in its place.
    char label[32];
    std::memcpy(label, m_label, sizeof label);
    const int result = ReadKeys(kPageKeys);
    std::memcpy(m_label, label, sizeof label);
    if (result < 0) return result;
    // The size is worked out only now, when the page's own boxes and rotation have replaced the
    // inherited ones.
    if (int r = PageBoxSize(this); r < 0) return r;
    m_state |= 1;
    if (m_annotspos != nullptr && m_parent->IsAnnotationReading()) {
        Cpdfreadsts back;
        m_ipdf->SaveState(&back);
        // The annotations lie in other objects, so the tokenizer is put back before the result is
        // tested.
        const int annotations = ReadAnnotations();
        m_ipdf->RestoreState(&back);
        if (annotations < 0) return annotations;
    }
    if (m_resource != nullptr) ++m_resource->m_usecount;
    return 0;
}

// Fills the page's list with plain pointers; the annotations made here are owned by the document's
// table. It moves the tokenizer and does not put it back, which is left to the caller. A second
// call starts with a new list.
int Cpdfpage::ReadAnnotations() {
    delete m_annots;
    m_annots = nullptr;
    if (m_annotspos == nullptr) return 0;
    if (int r = CheckBinding(); r < 0) return r;
    m_annots = new (std::nothrow) Clongtbl;
    if (m_annots == nullptr) return Record(-201);
    m_ipdf->RestoreState(m_annotspos);
    Cwstring text;
    // The array is taken as text in one go, because each annotation moves the tokenizer to another
    // object.
    if (int r = m_parent->ReadValueText(&text); r < 0) return r;
    Cpdfannottbl& owned = m_parent->GetAnnotationTable();
    const char* cursor = text.GetStr();
    char reference[64];
    while (ReadRefToken(&cursor, reference, sizeof reference) == 1) {
        int number = 0;
        std::sscanf(reference, "%d", &number);
        // A form field that is already known is listed as it is, so the same widget does not get a
        // second object. Pure parent fields are excepted and go through the normal path.
        if (Cpdfwidget* field = m_parent->FindField(number); field != nullptr && field->m_fieldkind != kFieldParent) {
            if (m_annots->Add(reinterpret_cast<Clongval>(field)) < 0) return Record(-201);
            continue;
        }
        const int moved = m_parent->GotoObjectByRef(reference);
        if (moved == Cpdfbase::kAbsent) continue;
        if (moved < 0) return moved;
        m_ipdf->SetInObject(1);
        Cpdfannotcom* annotation = m_parent->CreateAnnotation();
        if (annotation == nullptr) continue;
        annotation->Bind(m_ipdf, m_parent);
        // The document's table takes the annotation first. From then on a failing path must not
        // delete it.
        if (owned.Add(reinterpret_cast<Clongval>(annotation)) < 0) {
            delete annotation;
            return Record(-201);
        }
        if (m_annots->Add(reinterpret_cast<Clongval>(annotation)) < 0) return Record(-201);
        if (int r = annotation->Read(); r < 0) {
            // An annotation that cannot be read is left out: the page and its other
            // annotations stay readable.
            m_annots->RemoveAt(m_annots->GetCount() - 1);
            // Only the page's list has dropped the annotation; it stays in the document's table,
            // which still owns it.
            m_parent->ReportUnsupported(Cpdfbase::kReportAnnotation, reference,
                                        (std::string("注釈 ") + reference + " を読めないため省きました").c_str(),
                                        Cpdfbase::kLeftOut);
            continue;
        }
        annotation->m_page = m_pageno;
        // The popup becomes an entry of its own in both tables, since the annotation's pointer
        // alone would not put it on the page.
        if (annotation->m_popup != nullptr) {
            if (owned.Add(reinterpret_cast<Clongval>(annotation->m_popup)) < 0 ||
                m_annots->Add(reinterpret_cast<Clongval>(annotation->m_popup)) < 0)
                return Record(-201);
            annotation->m_popup->m_page = m_pageno;
        }
        auto* widget = dynamic_cast<Cpdfwidget*>(annotation);
        // A widget without a parent field is the top of its own field, so it is handed to the form
        // here.
        if (widget != nullptr && widget->m_parentfield == nullptr) {
            if (int r = m_parent->AddTopField(widget); r < 0) return r;
        }
    }
    return 0;
}

// Cuts the crop box to the media box and derives the size as shown. With media 0 0 600 800 and
// crop -10 50 700 790 the crop becomes 0 50 600 790, which is 600 by 740, or 740 by 600 when
// turned by 90. Without a media box nothing is changed.
int PageBoxSize(Cpdfpage* page) {
    if (page == nullptr || page->m_mediabox == nullptr) return 0;
    double* media = page->m_mediabox;
    if (page->m_cropbox == nullptr) {
        if (CopyBox(media, &page->m_cropbox) < 0) return -201;
        page->m_cropdefaulted = 1;
    }
    double* crop = page->m_cropbox;
    crop[0] = std::max(crop[0], media[0]);
    crop[1] = std::max(crop[1], media[1]);
    crop[2] = std::min(crop[2], media[2]);
    crop[3] = std::min(crop[3], media[3]);
    double w = crop[2] - crop[0], h = crop[3] - crop[1];
    // Boxes that do not overlap give a negative difference after the cut; the page then has size
    // 0.
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    // The remainder is nonzero for a quarter turn in either direction, so -90 swaps the sides as
    // 90 does.
    if (page->m_rotate % 180 != 0) std::swap(w, h);
    page->m_pagearea[0] = 0;
    page->m_pagearea[1] = 0;
    page->m_pagearea[2] = w;
    page->m_pagearea[3] = h;
    return 0;
}

// Gives the six numbers that bring the visible box to the origin, turned as the page is shown,
// with y still pointing up.
int PageMatrix(const Cpdfpage* page, double* m) {
    if (page == nullptr || m == nullptr) return Record(-11);
    const double* box = page->m_cropbox != nullptr ? page->m_cropbox : page->m_mediabox;
    // Brings negative and large values into 0 to 359: -90 becomes 270 and 450 becomes 90.
    const int rotate = ((page->m_rotate % 360) + 360) % 360;
    if (box == nullptr) {
        // The shift after a turn needs the width or height of a box, so a rotated page without one
        // cannot be mapped; an unrotated one gets the identity.
        if (rotate != 0) return Record(-23);
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        std::memcpy(m, identity, sizeof identity);
        return 0;
    }
    const double w = box[2] - box[0], h = box[3] - box[1];
    // Turning by 360 - rotation degrees, then shifting back into the positive quadrant.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // For a box 0 0 600 800 turned by 90, a point goes to (y, 600 - x): the corner (600, 0) lands
    // on the origin and the result is 800 wide and 600 high. An angle that is not a multiple of 90
    // is treated as 0.
    switch (rotate) {
        case 90: a = 0, b = -1, c = 1, d = 0, e = 0, f = w; break;
        case 180: a = -1, b = 0, c = 0, d = -1, e = w, f = h; break;
        case 270: a = 0, b = 1, c = -1, d = 0, e = h, f = 0; break;
        default: break;
    }
    // Translation of the corner first: (x - x0, y - y0).
    m[0] = a;
    m[1] = b;
    m[2] = c;
    m[3] = d;
    // The corner passes through the turn as well. With box 10 20 110 220 and 90 degrees the shifts
    // are -20 and 110, so (10, 20) maps to (0, 100), where 100 is the width of the box.
    m[4] = -box[0] * a - box[1] * c + e;
    m[5] = -box[0] * b - box[1] * d + f;
    return 0;
}

int Cpdfpage::MapPoint(double* x, double* y) const {
    if (x == nullptr || y == nullptr) return Record(-11);
    double values[6];
    if (int r = PageMatrix(this, values); r < 0) return r;
    Cpdfmatrix matrix;
    matrix.Set(values);
    // Turns y downwards from the top edge: on an unrotated page 800 high, y = 800 becomes 0. The
    // height is the one PageBoxSize stored after swapping the sides, so the page must have been
    // read before.
    const double flip[6] = {1, 0, 0, -1, 0, m_pagearea[3]};
    Cpdfmatrix second;
    second.Set(flip);
    // The page matrix applies first, then the flip.
    second.PreMultiply(&matrix);
    second.TransformPoint(x, y);
    return 0;
}

// ---- Page table ----

namespace {

// Takes 12 from the label "12 0 R" and gives 0 for a label that does not begin with a number.
int LabelNumber(const Cpdfpage* page) {
    int n = 0, g = 0;
    return std::sscanf(page->m_label, "%d%d", &n, &g) >= 1 ? n : 0;
}

}  // namespace

// On failure the page has not been taken over and stays with the caller.
int Cpagetbl::Add(Cpdfpage* page) {
    try {
        m_pages.push_back(page);
    } catch (const std::bad_alloc&) {
        return Record(-201);
    }
    return 0;
}

// Returns the table to page order by m_pageno, and only from the order by object number; m_order
// is 0 for page order and 1 for the other.
void Cpagetbl::Sort() {
    if (m_order != 1) return;
    std::stable_sort(m_pages.begin(), m_pages.end(), [](const Cpdfpage* a, const Cpdfpage* b) { return a->m_pageno < b->m_pageno; });
    m_order = 0;
}

void Cpagetbl::SortByObjectNumber() {
    if (m_pages.empty() || m_order != 0) return;
    std::stable_sort(m_pages.begin(), m_pages.end(),
                     [](const Cpdfpage* a, const Cpdfpage* b) { return LabelNumber(a) < LabelNumber(b); });
    m_order = 1;
}

// Works in either order and leaves the table in the one it found. From page order a lookup costs
// two sorts, so for many lookups SortByObjectNumber should be called once before them; each is
// then a plain binary search.
Cpdfpage* Cpagetbl::FindByObjectNumber(int number) {
    const bool sorted = m_order == 0;
    if (sorted) SortByObjectNumber();
    const auto at = std::lower_bound(m_pages.begin(), m_pages.end(), number,
                                     [](const Cpdfpage* p, int n) { return LabelNumber(p) < n; });
    Cpdfpage* found = at != m_pages.end() && LabelNumber(*at) == number ? *at : nullptr;
    if (sorted) Sort();
    return found;
}

// Both tables then point to the same pages. The order mark goes along, because a wrong mark would
// make the binary search run on an unsorted list.
void Cpagetbl::CopyFrom(const Cpagetbl& other) {
    m_pages = other.m_pages;
    m_order = other.m_order;
}
