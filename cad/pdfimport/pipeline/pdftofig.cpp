/*
 * Opens a PDF, indexes the resources of a page or form by name and turns content streams into
 * figure shapes. A page goes from ConvertPage through ReadResources and ConvertPageContents to
 * InterpretContent, which piles operands on m_operands until an operator name comes and then
 * dispatches it. Forms run through ConvertForm in converters linked by m_parentcnv: a name is
 * looked up from the innermost outwards, while kept forms, parsed form resources and spare readers
 * live at the root. The file must be open, its page tree read and a page selected before
 * ConvertPage. Failures are negative codes, recorded through comerr_set.
 */
#include "cad/pdfimport/pipeline/pdftofig.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/textutil.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figsettings.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/fonts/ttfparam.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfgstate.h"
#include "cad/pdfimport/pdf/pdfoc.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/pdfpattern.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/pdf/pdfxobjform.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pipeline/pdfimage.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

// Records the error and hands the same code back, so a failure can be recorded and returned in one
// expression. Callers pass __LINE__ to mark the place.
int Record(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Caches and index entries hold their objects as void*. Deleting through void* is undefined and
// runs no destructor, so the real type is put back here.
template <typename T>
void DeleteAs(void* p) {
    delete static_cast<T*>(p);
}

// Byte order, the shorter first when one is the other's prefix.
int CompareNames(const char* a, const char* b) {
    const int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The keys of a resource category dictionary, each handed to a callback with the
// tokenizer at its value.
class Ckeywalker : public Cpdfdictionary {
public:
    template <typename F>
    Ckeywalker(Cpdfinput* input, Cpdfbase* doc, F f) : m_call(std::move(f)) {
        Bind(input, doc);
    }
    // The callback's result goes back to the dictionary reader unchanged. The callbacks below
    // return 0 to leave a name out and a negative code to report failure.
    int ReadOtherKey(const char* key) override { return m_call(key); }

private:
    std::function<int(const char*)> m_call;
};

}  // namespace

// ---- Resource indexes ----

Cpdfresobj::~Cpdfresobj() {
    // The saved position belongs to the entry. The object is deleted only with owns set, because
    // colour spaces, patterns, graphics states and groups are held elsewhere and merely pointed
    // at.
    delete position;
    if (owns && object != nullptr && deleter != nullptr) deleter(object);
}

int Cresindxtbl::Add(std::unique_ptr<Cpdfresobj> entry) {
    if (!entry) return Record(-201, __LINE__);
    try {
        // The flag stays true while names arrive in strictly rising order: F1, F2, F3 need no
        // sorting. F2 after F3, or a second F3, clears it, and the next lookup sorts and drops
        // duplicates.
        if (m_sorted && !m_entries.empty() &&
            CompareNames(m_entries.back()->name.GetText(), entry->name.GetText()) >= 0)
            m_sorted = false;
        m_entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return Record(-201, __LINE__);
    }
    return 0;
}

// Runs from the const lookups, so the work waits until the first read after an addition. Positions
// passed to GetAt may therefore shift after an Add.
void Cresindxtbl::Sort() const {
    if (m_sorted) return;
    // The sort must be stable: equal names keep the order in which they were added, and the loop
    // below relies on that to find the last one.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const std::unique_ptr<Cpdfresobj>& a, const std::unique_ptr<Cpdfresobj>& b) {
                         return CompareNames(a->name.GetText(), b->name.GetText()) < 0;
                     });
    // Of equal names the last added stays, as if it had replaced the others.
    std::size_t kept = 0;
    // With A, X (old), X (new), B the old X is skipped because its successor has the same name,
    // the new X moves to slot 1 and B to slot 2, and the resize cuts the list to three.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i + 1 < m_entries.size() &&
            CompareNames(m_entries[i]->name.GetText(), m_entries[i + 1]->name.GetText()) == 0)
            continue;
        if (kept != i) m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    m_entries.resize(kept);
    m_sorted = true;
}

int Cresindxtbl::GetCount() const {
    Sort();
    return static_cast<int>(m_entries.size());
}

// The caller keeps i within 0 to GetCount() - 1, as the loop in CreateLayers does.
Cpdfresobj* Cresindxtbl::GetAt(int i) const {
    Sort();
    return m_entries[static_cast<std::size_t>(i)].get();
}

// Replaces the entries here and leaves the other index empty. Sorting comes first, so the taken
// list can be marked sorted. The entries keep their addresses; the parent and shared links of both
// indexes are not touched.
void Cresindxtbl::TakeFrom(Cresindxtbl& other) {
    other.Sort();
    m_entries = std::move(other.m_entries);
    m_sorted = true;
    other.m_entries.clear();
}

// Binary search over the half-open range low to high, then the same search in the shared index.
// Own entries win over shared ones. A null name finds nothing.
Cpdfresobj* Cresindxtbl::FindHere(const char* name) const {
    if (name == nullptr) return nullptr;
    Sort();
    std::size_t low = 0, high = m_entries.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const int c = CompareNames(m_entries[mid]->name.GetText(), name);
        if (c == 0) return m_entries[mid].get();
        if (c < 0) low = mid + 1;
        else high = mid;
    }
    return shared != nullptr ? shared->FindHere(name) : nullptr;
}

// Goes from this converter's index outwards, so a form's name hides the same name on the page, and
// a name the form lacks is taken from its parents.
Cpdfresobj* Cresindxtbl::Find(const char* name) const {
    for (const Cresindxtbl* index = this; index != nullptr; index = index->parent)
        if (Cpdfresobj* entry = index->FindHere(name)) return entry;
    return nullptr;
}

// ---- Construction ----

Cpdftofig::Cpdftofig(Cwdglobalfont* fontCache, const char* mapFolder, const char* secondFolder, Ccidmaptbl* cidMaps,
                     Cpcsysfonttbl* systemFonts)
    : m_fontcache(fontCache), m_cidmaps(cidMaps), m_sysfonts(systemFonts) {
    std::string folder = mapFolder != nullptr ? mapFolder : "";
    // A folder that starts with a dot is tied to the directory current now, so a later change of
    // directory does not move it: ".\cmap" under C:\work becomes C:\work\.\cmap. Other folders
    // pass unchanged.
    if (!folder.empty() && folder[0] == '.') {
        char cwd[1028] = {};
        com_getcwd(cwd, sizeof cwd);
        folder = std::string(cwd) + "\\" + folder;
    }
    m_mapfolder.Set(folder.c_str());
    m_secondfolder.Set(secondFolder != nullptr ? secondFolder : "");
    // A constructor returns no code, so a failed allocation is left as a null pointer that
    // LoadSharedTables turns into -200. The owner flags keep the destructor from deleting tables
    // that were handed in.
    if (m_cidmaps == nullptr) {
        m_cidmaps = new (std::nothrow) Ccidmaptbl;
        m_ownscidmaps = 1;
    }
    if (m_sysfonts == nullptr) {
        m_sysfonts = new (std::nothrow) Cpcsysfonttbl;
        m_ownssysfonts = 1;
    }
    ResetState();
}

Cpdftofig::~Cpdftofig() {
    // Page entries go before the caches and fonts they point at, and the shared tables go last of
    // all.
    ClearPageResources();
    FreeDocumentData();
    // Files that could not be deleted while their fonts were in use get a second try.
    for (int i = 0; i < m_undeletedfonts.GetCount(); ++i)
        if (const char* path = m_undeletedfonts.GetString(i)) com_deletefile(path);
    if (m_ownscidmaps) delete m_cidmaps;
    if (m_ownssysfonts) delete m_sysfonts;
}

// Shared by the constructor and Close. Conversion options such as m_contentkinds are not reset
// here, but m_loadfonts is, so it has to be set again after each open.
void Cpdftofig::ResetState() {
    m_skippedannots = 0;
    m_loadfonts = 0;
    m_pageconverted = 0;
    m_running = 0;
    m_widgetpass = 0;
    m_extrarotation = 0;
}

// A converter without a parent is its own root. Whatever must outlast a form's converter is stored
// in the one returned here.
Cpdftofig* Cpdftofig::GetRoot() {
    Cpdftofig* c = this;
    while (c->m_parentcnv != nullptr) c = c->m_parentcnv;
    return c;
}

int Cpdftofig::LoadSharedTables() {
    // The flag is set only after everything has loaded, so a load that failed is tried again at
    // the next open.
    if (m_tablesloaded) return 0;
    if (m_ownscidmaps || m_ownssysfonts) {
        if (m_sysfonts == nullptr || m_cidmaps == nullptr) return Record(-200, __LINE__);
        m_cidmaps->SetFolder(m_mapfolder.GetText());
        m_cidmaps->SetSubFolder(m_secondfolder.GetText());
        // Kinds 0 to 3 are all fetched now, so a wrong map folder fails the open with -20 instead
        // of coming up in the middle of a page.
        for (int kind = 0; kind <= 3; ++kind)
            if (m_cidmaps->GetMap(kind) == nullptr) return Record(-20, __LINE__);
    }
    // A table handed in by a parent converter is loaded already; our own learns the
    // installed faces through the font reader's parameter table.
    if (m_ownssysfonts) {
        ttfparam_installfontreader();
        if (int result = m_sysfonts->LoadChecked(GetCodeTable()); result < 0) return result;
    }
    m_tablesloaded = 1;
    return 0;
}

int Cpdftofig::Close() {
    // Drops the whole budget, the forms' work included. ConvertPage carries that work from page to
    // page, so this is the point where the next document starts from nothing.
    m_pagebudget = {};
    // CheckDocument and OpenDocument both begin with Close, so each of these steps must also work
    // when nothing has been opened yet.
    ClearPageResources();
    CloseFile();
    FreeDocumentData();
    ResetState();
    return 0;
}

int Cpdftofig::ReadPageTree(const char* password, int fullRead, int formFields) {
    return read_pagetree(password, fullRead, formFields);
}

// Pages count from 1: in a document of five, 1 to 5 pass, while 0 and 6 give -11.
int Cpdftofig::SelectPage(int number) {
    if (number < 1 || number > GetPageCount()) return Record(-11, __LINE__);
    return Cpdfbase::SelectPage(number);
}

int Cpdftofig::SelectPageByObject(int objectNumber) { return SelectPageByNumber(objectNumber); }

// Tests the password without reading the page tree or the shared tables. The file is not closed on
// return; the next open or Close does that.
int Cpdftofig::CheckDocument(const char* file, const char* password) {
    Close();
    int result = OpenFile(file);
    if (result >= 0) result = Open();
    if (result < 0) return result;
    // A null password is tried as the empty one. Level 2 is returned as it is, -120 and a level
    // such as 1 become -27, and other negative codes pass through.
    result = CheckPassword(password != nullptr ? password : "");
    // Only full access converts: a refused password or a user-only level is a
    // password error.
    if (result == -120 || (result >= 0 && result != 2)) {
        comerr_set(-27, nullptr, __LINE__);
        comerr_addstr("checkpassword", "wrong password");
        return -27;
    }
    return result;
}

// Each stage runs only if the one before succeeded. The result is the page count from ReadPages or
// the negative code of the stage that failed.
int Cpdftofig::OpenDocument(const char* file, const char* password, int loadFonts, int formFields) {
    Close();
    int result = OpenFile(file);
    if (result < 0) return result;
    if ((result = LoadSharedTables()) < 0) return result;
    if ((result = Open()) < 0) return result;
    return ReadPages(password, loadFonts, formFields);
}

int Cpdftofig::ReadPages(const char* password, int loadFonts, int formFields) {
    int result = ReadPageTree(password, 1, formFields);
    // Turned into -27 as in CheckDocument, so callers meet one code for a wrong password whichever
    // way they open the file.
    if (result == -120) {
        comerr_set(-27, nullptr, __LINE__);
        comerr_addstr("checkpassword", "wrong password");
        return -27;
    }
    if (result < 0) return result;
    SetState(0);
    // Set only now because the Close at the start of an open clears it through ResetState.
    m_loadfonts = loadFonts;
    return GetPageCount();
}

// Takes over the options but, in these lines, no index or cache; the other converter's names
// become reachable through LinkIndexes. m_formdepth is copied as it stands, not raised.
int Cpdftofig::CopySettingsFrom(Cpdftofig& other) {
    m_loadfonts = other.m_loadfonts;
    m_contentkinds = other.m_contentkinds;
    m_textoption = other.m_textoption;
    m_skipblanks = other.m_skipblanks;
    m_textaspathfonts = other.m_textaspathfonts;
    m_parsetype1 = other.m_parsetype1;
    m_drawtype3 = other.m_drawtype3;
    m_transparency = other.m_transparency;
    m_textoption2 = other.m_textoption2;
    m_imageoption = other.m_imageoption;
    m_widgetpass = other.m_widgetpass;
    m_pagerect = other.m_pagerect;
    m_formdepth = other.m_formdepth;
    return CopyFrom(other);
}

// The links are plain pointers into the parent, which must outlive every lookup made through this
// converter. A null parent marks this one as a root.
void Cpdftofig::LinkIndexes(Cpdftofig* parent) {
    m_parentcnv = parent;
    if (parent == nullptr) return;
    m_colorspaces.parent = &parent->m_colorspaces;
    m_fonts.parent = &parent->m_fonts;
    m_shadings.parent = &parent->m_shadings;
    m_patterns.parent = &parent->m_patterns;
    m_extgstates.parent = &parent->m_extgstates;
    m_xobjects.parent = &parent->m_xobjects;
    m_properties.parent = &parent->m_properties;
}

// The caches taken over in UseFormResources own their objects as void*, so each list is deleted as
// its real type. The indexes beside them only point at these objects.
Cpdftofig::FormResources::~FormResources() {
    for (Cached& c : cscache) delete static_cast<Cpdfcscom*>(c.object);
    for (Cached& c : patterncache) delete static_cast<Cpdfpattern*>(c.object);
    for (Cached& c : gscache) delete static_cast<Cpdfextgstate*>(c.object);
}

void Cpdftofig::ClearPageResources() {
    // Kept resources go before the fonts they name.
    m_formresources.clear();
    m_keptforms.clear();
    m_keptformbytes = 0;
    // All indexes are emptied before the caches are thinned below, so no entry is left pointing at
    // a deleted object.
    for (Cresindxtbl* index : {&m_colorspaces, &m_fonts, &m_shadings, &m_patterns, &m_extgstates, &m_xobjects,
                               &m_properties})
        index->RemoveAll();
    // This list holds names only; the images themselves went with their entries in m_xobjects.
    m_retained.RemoveAll();
    // Groups met in this page's forms are layers of this page only.
    m_childgroups.clear();
    // Number 0 marks a direct object, which a later page has no means of recognising, so it goes.
    // Numbered objects stay for the document: colour space 12 read on page 1 is found again on
    // page 2.
    auto dropDirect = [](std::vector<Cached>& cache, void (*deleter)(void*)) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->number == 0) {
                deleter(it->object);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    dropDirect(m_cscache, DeleteAs<Cpdfcscom>);
    dropDirect(m_patterncache, DeleteAs<Cpdfpattern>);
    dropDirect(m_gscache, DeleteAs<Cpdfextgstate>);
    FreeDirectFonts();
}

void Cpdftofig::FreeDocumentData() {
    for (Cached& c : m_cscache) delete static_cast<Cpdfcscom*>(c.object);
    for (Cached& c : m_patterncache) delete static_cast<Cpdfpattern*>(c.object);
    for (Cached& c : m_gscache) delete static_cast<Cpdfextgstate*>(c.object);
    // Emptying the lists lets this run again, as the destructor does after a Close, without
    // deleting anything twice.
    m_cscache.clear();
    m_patterncache.clear();
    m_gscache.clear();
    // The names go before the fonts, so that no entry refers to a font already uninstalled.
    m_fonts.RemoveAll();
    UninstallAllFonts();
    m_properties.RemoveAll();
    m_childgroups.clear();
    Clear();
}

// Null stands both for an unknown name and for an entry that so far holds only a position, as
// XObjects and shadings do after reading.
void* Cpdftofig::FindResource(Cresindxtbl& index, const char* name) const {
    Cpdfresobj* entry = index.Find(name);
    return entry != nullptr ? entry->object : nullptr;
}

// The id is the group's object number, the same number CreateLayers gives the figure layer, so
// shapes and layers match without a table. 0 means no layer.
int Cpdftofig::FindLayerId(const char* name) {
    auto* group = static_cast<Cocgroup*>(FindResource(m_properties, name));
    if (group == nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Properties", name);
        return 0;
    }
    return group->m_objno;
}

// ---- Resources ----

int Cpdftofig::ReadResources(Cpdfresource* resources) {
    // A page or form without resources is no error; its indexes simply stay empty.
    if (resources == nullptr) return 0;
    if (GetInput() == nullptr) return Record(-13, __LINE__);
    // Each category reader moves the tokenizer to its own dictionary, so the place is kept across
    // all of them and across the early returns.
    Cpdfstatekeeper keep(GetInput());
    int result = 0;
    if (resources->m_colorspacepos != nullptr && (result = ReadColourSpaces(resources->m_colorspacepos)) < 0)
        return result;
    if (resources->m_shadingpos != nullptr &&
        (result = ReadShadingsOrXObjects(resources->m_shadingpos, &m_shadings)) < 0)
        return result;
    // The fonts go into the root's cache, while their names go into this converter's own index.
    if (resources->m_fontpos != nullptr &&
        (result = ReadFonts(resources->m_fontpos, &FontCacheOfRoot(), &m_fonts)) < 0)
        return result;
    if (resources->m_xobjectpos != nullptr &&
        (result = ReadShadingsOrXObjects(resources->m_xobjectpos, &m_xobjects)) < 0)
        return result;
    // ReadPatterns renders tiles on the spot, so colour spaces, fonts and XObjects are indexed
    // before it runs.
    if (resources->m_patternpos != nullptr && (result = ReadPatterns(resources->m_patternpos)) < 0) return result;
    if (resources->m_extgstatepos != nullptr && (result = ReadExtGStates(resources->m_extgstatepos)) < 0)
        return result;
    if (resources->m_propertiespos != nullptr && (result = ReadProperties(resources->m_propertiespos)) < 0)
        return result;
    return 0;
}

// Gives a form its names while parsing each numbered dictionary as few times as possible. The
// first use moves the freshly read indexes and caches into a set at the root; later uses link to
// that set and tell its reports again.
int Cpdftofig::UseFormResources(Cpdfresource* resources) {
    if (resources == nullptr) return 0;
    Cpdftofig* root = GetRoot();
    const Cpdfreadsts* at = resources->m_dictpos;
    // Without an object number or a saved position there is nothing to recognise the dictionary
    // by, so it is read for each form anew. Position and object stream join the number in the key,
    // which keeps two dictionaries filed under one number apart.
    const bool keepable = at != nullptr && resources->m_objno != 0;
    const ResourcesKey key{resources->m_objno, keepable ? at->m_position : 0,
                           keepable ? static_cast<const void*>(at->m_objstream) : nullptr};
    // Tiles are rendered while the resources are read, under the current depth and chain of forms.
    // A set that drew tiles at depth 2 is therefore not reused at depth 3; one that drew none fits
    // everywhere.
    if (keepable)
        if (const auto found = root->m_formresources.find(key); found != root->m_formresources.end())
            for (const std::unique_ptr<FormResources>& kept : found->second)
                if (!kept->drewTiles || (kept->depth == m_formdepth && kept->chain == m_formchain)) {
                    RetellReports(kept->reports);
                    ShareResources(*kept);
                    return kept->result;
                }
    // Reports made after this mark, and any rise of the tile counter, belong to the dictionary
    // read next. Both are stored with the set.
    const std::size_t mark = KeepReports();
    const int tiles = m_tilesdrawn;
    const int result = ReadResources(resources);
    std::vector<Creport> reports = KeptReports(mark);
    if (!keepable) return result;
    std::vector<std::unique_ptr<FormResources>>* slot = nullptr;
    auto kept = std::unique_ptr<FormResources>(new (std::nothrow) FormResources);
    // The slot and the room for one more pointer are obtained before anything is moved, so the
    // push_back at the end cannot fail once this converter already points into the set.
    try {
        slot = &root->m_formresources[key];
        slot->reserve(slot->size() + 1);
    } catch (const std::bad_alloc&) {
        return result;  // not kept: the indexes go with this converter
    }
    if (!kept) return result;
    kept->colorspaces.TakeFrom(m_colorspaces);
    kept->fonts.TakeFrom(m_fonts);
    kept->shadings.TakeFrom(m_shadings);
    kept->patterns.TakeFrom(m_patterns);
    kept->extgstates.TakeFrom(m_extgstates);
    kept->xobjects.TakeFrom(m_xobjects);
    kept->properties.TakeFrom(m_properties);
    // The caches own what the index entries point at, so they move along with them. The set can
    // then serve other forms after this converter is gone.
    kept->cscache.swap(m_cscache);
    kept->patterncache.swap(m_patterncache);
    kept->gscache.swap(m_gscache);
    // A negative result is kept too: later forms with this dictionary get the same code without
    // reading it again.
    kept->result = result;
    kept->reports = std::move(reports);
    kept->drewTiles = m_tilesdrawn != tiles;
    kept->depth = m_formdepth;
    kept->chain = m_formchain;
    // Linking before the move is fine, as only the unique_ptr moves into the list; the set stays
    // at its address.
    ShareResources(*kept);
    slot->push_back(std::move(kept));
    return result;
}

// Plain pointers, valid as long as the root keeps the set, which is until its ClearPageResources
// empties m_formresources.
void Cpdftofig::ShareResources(const FormResources& kept) {
    m_colorspaces.shared = &kept.colorspaces;
    m_fonts.shared = &kept.fonts;
    m_shadings.shared = &kept.shadings;
    m_patterns.shared = &kept.patterns;
    m_extgstates.shared = &kept.extgstates;
    m_xobjects.shared = &kept.xobjects;
    m_properties.shared = &kept.properties;
}

// Creates the budget at the first form, scaled by the size of the file, or by 0 without an input.
platform::pdf::FormWork& Cpdftofig::FormWorkOfPage() {
    PageBudget* budget = Budget();
    if (!budget->formsStarted) {
        budget->forms = platform::pdf::FormWork(GetInput() != nullptr ? static_cast<std::uint64_t>(GetInput()->GetSize()) : 0);
        // ConvertPage's own StartPage call may have come before this budget existed, so the new
        // one is told the page here.
        if (const Cpdfpage* page = GetRoot()->GetCurrentPage()) budget->forms.StartPage(page->m_pageno);
        budget->formsStarted = true;
    }
    return budget->forms;
}

// Adds to the page's count of shapes made by forms. The allowance is a floor plus a share that
// grows with the file's size; going past it spends the forms' work at once.
void Cpdftofig::KeepFormShapes(std::int64_t count) {
    PageBudget* budget = Budget();
    budget->formShapes += count;
    const std::uint64_t bytes = GetInput() != nullptr ? static_cast<std::uint64_t>(GetInput()->GetSize()) : 0;
    if (static_cast<std::uint64_t>(budget->formShapes) > kFormShapesFloor + bytes / kFileBytesPerFormShape)
        FormWorkOfPage().Spend();
}

// A negative size counts as nothing. Cast to unsigned, -1 would become 2^64 - 1 and use up the
// whole budget.
bool Cpdftofig::TakeFormWork(std::int64_t bytes) {
    return FormWorkOfPage().Take(bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0);
}

bool Cpdftofig::CanOpenForm() { return FormWorkOfPage().CanOpen(); }

int Cpdftofig::RefuseForm(platform::pdf::FormRefusal why) {
    // Indexed by the value of FormRefusal, so the texts must stay in the order of that
    // enumeration.
    static const char* const kReasons[] = {"nested too deep", "draws itself", "work of the page's forms spent"};
    comerr_set(-23, nullptr, __LINE__);
    comerr_addstr("Form", kReasons[static_cast<int>(why)]);
    if (IsReporting()) ReportUnsupported(kReportXObject, "Form", platform::pdf::FormRefusalText(why).c_str(), kLeftOut);
    return -23;
}

namespace {

// The object number of an indirect reference at the tokenizer, 0 for a direct value.
int ReferenceAt(Cpdfbase* doc) {
    int error = 0, followed = 0, number = 0;
    // The number counts only when a reference was followed. The 0 for a direct value is what keeps
    // it out of cache matches and gets it dropped at the end of the page.
    doc->ValueKind(&error, &followed, &number);
    return followed ? number : 0;
}

// With savePosition the entry remembers where the value stands, to be read when first used;
// otherwise the caller fills in the object. Null means memory ran out, and a half-made entry is
// freed on the way.
std::unique_ptr<Cpdfresobj> NewEntry(const char* name, Cpdfinput* input, int savePosition) {
    auto entry = std::unique_ptr<Cpdfresobj>(new (std::nothrow) Cpdfresobj);
    if (!entry) return nullptr;
    entry->name.Set(name);
    if (savePosition) {
        entry->position = new (std::nothrow) Cpdfreadsts;
        if (entry->position == nullptr) return nullptr;
        input->SaveState(entry->position);
    }
    return entry;
}

}  // namespace

int Cpdftofig::ReadColourSpaces(Cpdfreadsts* position) {
    GetInput()->RestoreState(position);
    Ckeywalker walker(GetInput(), this, [this](const char* key) {
        const int number = ReferenceAt(this);
        void* object = nullptr;
        // Names that refer to one object share one colour space. Direct values have number 0 and
        // match nothing, so each is read for itself.
        for (const Cached& c : m_cscache)
            if (number != 0 && c.number == number) object = c.object;
        if (object == nullptr) {
            Cpdfstatekeeper keep(GetInput());
            int error = 0;
            Cpdfcscom* space = ReadColorSpace(&error);
            if (space == nullptr) {
                if (error == 0) return 0;  // a missing object: the name stays out
                ReportUnsupported(kReportColourSpace, key, "Unsupported Format", 1);
                // Normally an unreadable space costs its own name and the rest of the dictionary
                // is still read. With stop-on-unsupported the error is returned instead.
                return IsStopOnUnsupported() ? error : 0;
            }
            // Stored in the cache before the entry is made, so the space has an owner even if
            // NewEntry fails.
            m_cscache.push_back({number, space});
            object = space;
        }
        auto entry = NewEntry(key, GetInput(), 0);
        if (!entry) return Record(-201, __LINE__);
        entry->object = object;
        return m_colorspaces.Add(std::move(entry));
    });
    return walker.ReadKeys(nullptr);
}

// Notes where each value stands and reads none of them, so a damaged image that the page never
// draws causes no error. GetXObject reads the XObjects on first use.
int Cpdftofig::ReadShadingsOrXObjects(Cpdfreadsts* position, Cresindxtbl* index) {
    GetInput()->RestoreState(position);
    Ckeywalker walker(GetInput(), this, [this, index](const char* key) {
        auto entry = NewEntry(key, GetInput(), 1);
        if (!entry) return Record(-201, __LINE__);
        return index->Add(std::move(entry));
    });
    return walker.ReadKeys(nullptr);
}

int Cpdftofig::ReadPatterns(Cpdfreadsts* position) {
    GetInput()->RestoreState(position);
    Ckeywalker walker(GetInput(), this, [this](const char* key) {
        const int number = ReferenceAt(this);
        void* object = nullptr;
        for (const Cached& c : m_patterncache)
            if (number != 0 && c.number == number) object = c.object;
        if (object == nullptr) {
            Cpdfstatekeeper keep(GetInput());
            int typeNumber = 0;
            const int type = GetPatternType(&typeNumber);
            // The holder owns the pattern until release() hands it to the cache, so every early
            // return in between frees it.
            auto pattern = std::unique_ptr<Cpdfpattern>(new (std::nothrow) Cpdfpattern);
            if (!pattern) return Record(-201, __LINE__);
            int read = 0;
            if (type == kPatternTiling) {
                auto* tiling = new (std::nothrow) Cpdftilepattern;
                if (tiling == nullptr) return Record(-201, __LINE__);
                pattern->m_patterntype = kPatternTiling;
                pattern->m_pattern = tiling;
                tiling->Bind(GetInput(), this);
                read = tiling->Read();
                if (read >= 0) read = tiling->DecodeFilters();
                // A tile that cannot be drawn leaves the name out.
                if (read >= 0) ++m_tilesdrawn;
                // The counter above rises before the tile is drawn, so a failed drawing counts as
                // well. UseFormResources needs that: a name left out at one depth might be drawn
                // at another.
                if (read >= 0 && RenderTile(tiling, number) < 0) return 0;
            } else if (type == kPatternShading) {
                auto* shading = new (std::nothrow) Cpdfshadepattern;
                if (shading == nullptr) return Record(-201, __LINE__);
                pattern->m_patterntype = kPatternShading;
                pattern->m_pattern = shading;
                shading->Bind(GetInput(), this);
                read = shading->Read();
            } else {
                // A type that could not be read keeps its own code; one that was read but is
                // neither tiling nor shading becomes -23.
                read = type < 0 ? type : Record(-23, __LINE__);
            }
            if (read < 0) {
                ReportUnsupported(kReportPattern, key, "Unsupported Format", 1);
                return IsStopOnUnsupported() ? read : 0;
            }
            object = pattern.get();
            m_patterncache.push_back({number, pattern.release()});
        }
        auto entry = NewEntry(key, GetInput(), 0);
        if (!entry) return Record(-201, __LINE__);
        entry->object = object;
        return m_patterns.Add(std::move(entry));
    });
    return walker.ReadKeys(nullptr);
}

int Cpdftofig::ReadExtGStates(Cpdfreadsts* position) {
    GetInput()->RestoreState(position);
    Ckeywalker walker(GetInput(), this, [this](const char* key) {
        const int number = ReferenceAt(this);
        void* object = nullptr;
        for (const Cached& c : m_gscache)
            if (number != 0 && c.number == number) object = c.object;
        if (object == nullptr) {
            Cpdfstatekeeper keep(GetInput());
            auto state = std::unique_ptr<Cpdfextgstate>(new (std::nothrow) Cpdfextgstate);
            if (!state) return Record(-201, __LINE__);
            state->Bind(GetInput(), this);
            state->m_objno = number;
            const int read = state->Read();
            if (read < 0) {
                ReportUnsupported(kReportExtGState, key, "Unsupported Format", 1);
                return IsStopOnUnsupported() ? read : 0;
            }
            object = state.get();
            // Only a state that was read in full reaches the cache. A failed one is freed, and
            // another name for the same object tries again.
            m_gscache.push_back({number, state.release()});
        }
        auto entry = NewEntry(key, GetInput(), 0);
        if (!entry) return Record(-201, __LINE__);
        entry->object = object;
        return m_extgstates.Add(std::move(entry));
    });
    return walker.ReadKeys(nullptr);
}

int Cpdftofig::ReadProperties(Cpdfreadsts* position) {
    // A document without optional content has no groups to find. The names stay out of the index,
    // and FindLayerId answers 0 for them.
    Cocprop* oc = GetOCProperties();
    if (oc == nullptr) return 0;
    GetInput()->RestoreState(position);
    Ckeywalker walker(GetInput(), this, [this, oc](const char* key) {
        const int number = ReferenceAt(this);
        // Groups are found by object number, so a direct value has nothing to match and is passed
        // over.
        if (number == 0) return 0;
        Cocgroup* group = oc->m_config.m_groups.FindByObject(number);
        if (group == nullptr) {
            // A membership dictionary: the first group of its /OCGs.
            Cpdfstatekeeper keep(GetInput());
            Cpdfreadsts back;
            int followed = 0;
            if (GotoDictionary(&back, &followed) < 0 || FindKey("/OCGs") < 0) return 0;
            int error = 0, refFollowed = 0, first = 0;
            const int kind = ValueKind(&error, &refFollowed, &first);
            // For /OCGs [12 0 R 15 0 R] the bracket is read off, the tokenizer stands at 12 0 R
            // and first becomes 12. A lone /OCGs 12 0 R has given 12 already.
            if (kind == 5 && !refFollowed) {
                Cpdfreadsts arrayBack;
                int arrayFollowed = 0;
                if (GotoArray(&arrayBack, &arrayFollowed) < 0) return 0;
                int length = 0;
                GetInput()->GetToken(&error, &length, 0);  // the opening bracket
                ValueKind(&error, &refFollowed, &first);
            } else if (kind != 2) {
                return Record(-23, __LINE__);
            }
            if (!refFollowed) return 0;
            group = oc->m_config.m_groups.FindByObject(first);
            if (group == nullptr) return 0;
        }
        auto entry = NewEntry(key, GetInput(), 0);
        if (!entry) return Record(-201, __LINE__);
        // Only a pointer: the group belongs to the document's optional-content properties.
        entry->object = group;
        // A form's index is out of reach once the form is done, so the root collects its groups
        // for CreateLayers at the end of the page.
        if (m_parentcnv != nullptr) GetRoot()->m_childgroups.push_back(group);
        return m_properties.Add(std::move(entry));
    });
    return walker.ReadKeys(nullptr);
}

// Makes a figure layer for each group named by the page or by its forms, with the group's object
// number as the layer's id.
int Cpdftofig::CreateLayers(Cfigs* document) {
    std::vector<Cocgroup*> groups;
    for (int i = 0; i < m_properties.GetCount(); ++i)
        groups.push_back(static_cast<Cocgroup*>(m_properties.GetAt(i)->object));
    for (Cocgroup* g : GetRoot()->m_childgroups) groups.push_back(g);
    for (Cocgroup* g : groups) {
        // One group can come from the page, from several forms and from an earlier page converted
        // into the same document; the layer made first stays.
        if (g == nullptr || document->layers.FindLayer(g->m_objno) != nullptr) continue;
        int error = 0;
        Cfiglayer* layer = document->layers.AddNew(g->m_objno, g->m_groupname.GetText(), &error);
        if (layer == nullptr) return error;
        const int view = g->m_usage.m_viewstate, print = g->m_usage.m_printstate, exp = g->m_usage.m_exportstate;
        // In the usage states 0 means yes and 2 leaves the question open: view then follows
        // m_ocstate, print and export follow shown. With view 2, m_ocstate 0 and print 1 the layer
        // is shown but not printed.
        const int shown = view == 0 || (view == 2 && g->m_ocstate == 0);
        layer->show = shown;
        layer->print = print == 0 || (print == 2 && shown);
        layer->exported = exp == 0 || (exp == 2 && shown);
        layer->locked = g->m_locked;
        // Independent of show: hidden only tells that the group is not listed.
        layer->hidden = g->m_listed ? 0 : 1;
    }
    return 0;
}

// ---- XObjects and shadings ----

void Cpdftofig::ForgetRetainedImage(const char* name) {
    Cpdfresobj* entry = m_xobjects.Find(name);
    // Frees the image but keeps the entry and its position, so GetXObject reads it again when it
    // is next drawn. Pointers handed out for this name end here.
    if (entry != nullptr && entry->owns) {
        if (entry->deleter != nullptr) entry->deleter(entry->object);
        entry->object = nullptr;
        entry->owns = 0;
    }
}

// Finds an image (*kind 1) or a form (*kind 2) and reads it when first needed. With *owned 1 the
// caller deletes the object; with 0 it is borrowed from its index entry or from the root. On
// failure the result is null and the code goes to *error, if given.
void* Cpdftofig::GetXObject(const char* name, int* kind, int* owned, int* error) {
    int local = 0;
    int* status = error != nullptr ? error : &local;
    *status = 0;
    if (owned != nullptr) *owned = 0;
    if (name == nullptr) {
        *status = Record(-11, __LINE__);
        return nullptr;
    }
    if (GetState() < 0 || GetCurrentPage() == nullptr) {
        *status = Record(-200, __LINE__);
        return nullptr;
    }
    Cpdfresobj* entry = m_xobjects.Find(name);
    if (entry == nullptr) {
        *status = Record(-11, __LINE__);
        comerr_addstr("XObject", name);
        return nullptr;
    }
    // Only images are stored in an entry, so the kind is known without looking at the data.
    if (entry->object != nullptr) {
        if (kind != nullptr) *kind = 1;
        return entry->object;
    }
    if (entry->position == nullptr) {
        *status = Record(-200, __LINE__);
        return nullptr;
    }
    Cpdfstatekeeper keep(GetInput());
    GetInput()->RestoreState(entry->position);
    // Below 0 means the number has not been asked for yet, and 0 means a direct value. The answer
    // stays in the entry for later calls.
    if (entry->number < 0) entry->number = ReferenceAt(this);
    Cpdftofig* root = GetRoot();
    // Kept forms are found by object number at the root, so a form called Fm1 on the page and Fm7
    // inside another form is read once.
    const auto found = entry->number > 0 ? root->m_keptforms.find(entry->number) : root->m_keptforms.end();
    if (found != root->m_keptforms.end() && found->second.form != nullptr) {
        if (kind != nullptr) *kind = 2;
        return found->second.form.get();
    }
    // Failures are matched by name too, because their reports quote it. Under another name the
    // form is read again and makes reports of its own.
    if (found != root->m_keptforms.end())
        for (const FailedForm& failed : found->second.failed)
            if (failed.name == name) {
                RetellReports(failed.reports);
                *status = failed.status;
                return nullptr;
            }
    const int type = GetXObjectType(nullptr);
    if (type == 2) return ReadFormXObject(name, entry->number, kind, owned, status);
    if (type != 1) {
        *status = type < 0 ? type : Record(-23, __LINE__);
        return nullptr;
    }
    auto image = std::unique_ptr<Cpdfxobjimg>(new (std::nothrow) Cpdfxobjimg);
    if (!image) {
        *status = Record(-201, __LINE__);
        return nullptr;
    }
    image->Bind(GetInput(), this);
    int r = image->Read();
    if (r < 0) {
        ReportLeftOut(kReportXObject, name, std::string("画像 ") + name + " を読めないため省きました");
        *status = r;
        return nullptr;
    }
    // One whose samples pass the limit is refused before anything is decoded.
    if (image->IsOverLimit()) {
        ReportUnsupported(kReportXObject, name, LargeImageNotice(name, *image, GetDecodeLimit()).c_str(), kLeftOut);
        *status = image->DecodeFilters();
        return nullptr;
    }
    if ((r = image->DecodeFilters()) < 0) {
        ReportLeftOut(kReportXObject, name, std::string("画像 ") + name + " を展開できないため省きました");
        *status = r;
        return nullptr;
    }
    if (kind != nullptr) *kind = 1;
    // Small images are kept for the page: they are often drawn many times.
    if (image->GetLength() >= 4096) {
        if (owned != nullptr) *owned = 1;
        return image.release();
    }
    entry->object = image.get();
    entry->owns = 1;
    entry->deleter = DeleteAs<Cpdfxobjimg>;
    if (m_retained.IndexOfString(name) < 0) m_retained.AddString(name);
    // At the 21st name the oldest goes. New names are added at the end, so the image just read is
    // never the one dropped. It is forgotten before its string is removed because the name passed
    // points into the list.
    if (m_retained.GetCount() > 20) {
        ForgetRetainedImage(m_retained.GetString(0));
        m_retained.RemoveItemAt(0);
    }
    return image.release();
}

// Reads the form at the tokenizer. One with an object number that fits the page's quota is kept at
// the root and lent; any other goes to the caller with *owned set to 1. The work budget is asked
// before any reading.
void* Cpdftofig::ReadFormXObject(const char* name, int number, int* kind, int* owned, int* status) {
    if (!CanOpenForm()) {
        *status = RefuseForm(platform::pdf::FormRefusal::kWorkSpent);
        return nullptr;
    }
    const std::size_t mark = KeepReports();
    auto form = std::unique_ptr<Cpdfxobjform>(new (std::nothrow) Cpdfxobjform);
    int r = form ? 0 : Record(-201, __LINE__);
    if (r >= 0) {
        form->Bind(GetInput(), this);
        r = form->Read();
        if (r >= 0) r = form->DecodeFilters();
        if (r < 0) ReportLeftOut(kReportXObject, name, std::string("フォーム ") + name + " を読めないため省きました");
    }
    std::vector<Creport> reports = KeptReports(mark);
    Cpdftofig* root = GetRoot();
    if (r < 0) {
        *status = r;
        // Read again it fails again: the failure is told again at each use.
        if (number > 0) try {
                // If memory runs out here, the failure is merely not remembered, and the next use
                // reads the form again.
                root->m_keptforms[number].failed.push_back({name, r, std::move(reports)});
            } catch (const std::bad_alloc&) {
            }
        return nullptr;
    }
    if (kind != nullptr) *kind = 2;
    // Compared with what is left of the quota, so a large length is never added to the sum first.
    // Direct forms have no number to be found by and are not kept.
    if (number > 0 && form->GetLength() <= kKeptFormBytes - root->m_keptformbytes) {
        try {
            KeptForm& kept = root->m_keptforms[number];
            root->m_keptformbytes += form->GetLength();
            // It outlives this converter.
            form->FitData();
            form->Bind(GetInput(), root);
            if (form->m_resources != nullptr) form->m_resources->Bind(GetInput(), root);
            // Moved last: if a step above throws, the form is still held locally and goes to the
            // caller. The slot left without a form is why GetXObject tests the pointer.
            kept.form = std::move(form);
            return kept.form.get();
        } catch (const std::bad_alloc&) {
        }
    }
    if (owned != nullptr) *owned = 1;
    return form.release();
}

Cpdfxobjimg* Cpdftofig::GetImageXObject(const char* name, int* owned, int* error) {
    int kind = 0;
    void* object = GetXObject(name, &kind, owned, error);
    // A name that leads to a form gives null while the error stays 0, which tells it from a failed
    // read.
    return kind == 1 ? static_cast<Cpdfxobjimg*>(object) : nullptr;
}

// Reads the shading at the tokenizer's present place, so the caller positions it first. The caller
// also owns the result.
Cpdfshade23* Cpdftofig::GetShading(int* error) {
    int local = 0;
    int* status = error != nullptr ? error : &local;
    Cpdfshade23* shading = CreateShading(status);
    if (shading == nullptr) return nullptr;
    const int r = shading->Read();
    if (r < 0) {
        delete shading;
        *status = r;
        return nullptr;
    }
    return shading;
}

// ---- Pages ----

int Cpdftofig::ConvertPage(Cfigs* document, int extraRotation, int withAnnotations, int visibility,
                           Ccininfo* target) {
    if (GetInput() == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("PDF", "m_ipdf is NULL");
        return -13;
    }
    Cpdfpage* page = GetCurrentPage();
    if (GetState() < 0 || page == nullptr) return Record(-200, __LINE__);
    if (document == nullptr) return Record(-11, __LINE__);
    // Goes to 1 only at the very end, so it still reads 0 after a page that stopped early.
    m_pageconverted = 0;
    m_running = 1;
    // The forms' work is the document's, all pages together: only the rest starts anew.
    {
        PageBudget fresh;
        fresh.forms = std::move(m_pagebudget.forms);
        fresh.formsStarted = m_pagebudget.formsStarted;
        m_pagebudget = std::move(fresh);
    }
    m_pagebudget.forms.StartPage(page->m_pageno);
    // A page that failed returned before the clearing at the end, so its leftovers are dropped
    // here.
    ClearPageResources();
    const int rotation = page->m_rotate;
    if (extraRotation != 0) {
        // The page's own rotation is changed for the time of the conversion, 90 with an extra 90
        // becoming 180, and the page box is worked out again. finish() undoes both, so every
        // return from here on must go through it.
        page->m_rotate = rotation + extraRotation;
        PageBoxSize(page);
    }
    m_extrarotation = extraRotation;
    auto finish = [&](int result) {
        m_running = 0;
        if (extraRotation != 0) {
            page->m_rotate = rotation;
            PageBoxSize(page);
        }
        return result;
    };
    // Read after the extra rotation has been applied, so width and height are those of the turned
    // page.
    const double width = page->m_pagearea[2], height = page->m_pagearea[3];
    Ccomlength w, h;
    w.SetPoints(width);
    h.SetPoints(height);
    // The flag is 1 for pages at least as high as wide: 595 by 842 gives 1, 842 by 595 gives 0,
    // and a square gives 1.
    document->page.paper.SetPaper("free", 256, height >= width ? 1 : 0, &w, &h, 0);
    m_pagerect.Set(page->m_pagearea[0], page->m_pagearea[1], width, height);
    int result = 0;
    if (page->m_resource != nullptr && (result = ReadResources(page->m_resource)) < 0) return finish(result);
    if (page->m_contentspos != nullptr && (result = ConvertPageContents(document)) < 0) return finish(result);
    // Annotations follow the contents. Without a target of their own they join the page's shapes
    // after everything already there.
    if (withAnnotations && page->m_annots != nullptr &&
        (result = ConvertAnnotations(target != nullptr ? target : &document->page.shapes, visibility)) < 0)
        return finish(result);
    // Must come before the clearing below, which empties both m_properties and the groups
    // collected from forms.
    if ((result = CreateLayers(document)) < 0) return finish(result);
    ClearPageResources();
    m_pageconverted = 1;
    return finish(0);
}

int Cpdftofig::ConvertPageContents(Cfigs* document) {
    if (GetInput() == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("PDF", "m_ipdf is NULL");
        return -13;
    }
    Cpdfpage* page = GetCurrentPage();
    if (GetState() < 0 || page == nullptr) return Record(-200, __LINE__);
    if (document == nullptr) return Record(-11, __LINE__);
    if (page->m_contentspos == nullptr) return 0;
    // One interpreter serves all streams of the page, so a graphics state set in one still holds
    // in the next, as PDF treats a contents array as one stream.
    Coperatorcnv interpreter(this, m_fontcache, m_contentkinds, m_textoption);
    double values[6];
    if (int r = PageMatrix(page, values); r < 0) return r;
    Cpdfmatrix pageMatrix;
    pageMatrix.Set(values);
    interpreter.SetPageMatrix(pageMatrix);
    Cwstring text;
    {
        Cpdfstatekeeper keep(GetInput());
        GetInput()->RestoreState(page->m_contentspos);
        if (int r = ReadValueText(&text); r < 0) return r;
    }
    // Cleared once, not between streams: operands at the end of one stream can belong to an
    // operator at the start of the next.
    m_dictdepth = 0;
    m_operands.Clear();
    // An array of references reads as its elements between brackets.
    std::string refs = text.GetText() != nullptr ? text.GetText() : "";
    for (char& c : refs)
        if (c == '[' || c == ']') c = ' ';
    // With the brackets blanked, a lone 12 0 R and an array [12 0 R 15 0 R] go through the same
    // loop.
    const char* cursor = refs.c_str();
    for (;;) {
        char token[64];
        const int kind = ReadRefToken(&cursor, token, sizeof token);
        if (kind < 0) return kind;
        if (token[0] == '\0' && *cursor == '\0') break;
        // Text that is no reference is passed over, and the end of the text ends the loop.
        if (kind == 0) {
            if (*cursor == '\0') break;
            continue;
        }
        Cpdfstatekeeper keep(GetInput());
        if (GotoObjectByRef(token) < 0) continue;  // a missing stream is skipped
        Cpdfstreamdat stream;
        stream.Bind(GetInput(), this);
        int r = stream.Read();
        // An absent stream is skipped, while one that is present but cannot be read or decoded
        // fails the page.
        if (r == kAbsent) continue;
        if (r >= 0) r = stream.DecodeFilters();
        if (r < 0) return r;
        Cpdfcontentread reader;
        reader.SetData(stream.GetData(), static_cast<int>(stream.GetLength()));
        r = InterpretContent(&document->page.shapes, &reader, &interpreter);
        if (r < 0) return r;
    }
    return 0;
}

// ---- The token loop ----

namespace {

// Whether the text is the word, terminator included.
[[gnu::always_inline]] inline bool IsWord(const char* text, const char* word) {
    // A shorter text stops the comparison at its own terminator, which differs from the word's
    // letter, so nothing is read past its end.
    for (; *word != '\0'; ++text, ++word)
        if (*text != *word) return false;
    return *text == '\0';
}

// Numbers (a leading "+" included), strings, names, arrays' brackets and dictionaries'
// closes are operands; any other token names an operator, true, false and null too: no
// operator takes them, and as names of four or five letters they clear the stack unseen.
[[gnu::always_inline]] inline bool IsOperandToken(const char* token) {
    // Judged by the first character alone, so "<<" and ">>" would pass as well. The token loop
    // tests for them before it asks here.
    switch (token[0]) {
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        case '(': case '<': case '-': case '+': case '>': case '/': case '.': case '[': case ']':
            return true;
        default: return false;
    }
}

}  // namespace

// Runs one content stream to its end. Operands pile up until an operator comes; it is executed and
// the stack is cleared whether it worked or not. A failed operator is reported and the stream goes
// on, unless stop-on-unsupported is set.
int Cpdftofig::InterpretContent(Ccininfo* target, Cpdfcontentread* reader, Coperatorcnv* interpreter) {
    if (reader == nullptr || interpreter == nullptr) return Record(-11, __LINE__);
    for (;;) {
        int error = 0, length = 0, room = 0;
        const char* token = nullptr;
        // A number or an operator (most tokens) is read straight into the operand stack's
        // next slot when it has room. An operator's name stays there while the operator
        // runs: forms and glyphs run in converters of their own.
        double number = 0.0;
        int numeric = 0;
        // Without a free slot, or when the token is not a plain one, the else branch reads through
        // GetToken.
        if (char* slot = m_operands.NextRoom(&room);
            slot != nullptr && (length = reader->GetPlainToken(slot, room, &number, &numeric)) > 0) {
            if (slot[0] == '\0') break;
            // Everything inside a dictionary is read and dropped, numbers and names alike.
            if (m_dictdepth > 0) continue;
            if (numeric) {
                m_operands.PushReadNumber(length, number);
                continue;
            }
            if (IsOperandToken(slot)) {
                m_operands.PushRead(length);
                continue;
            }
            // The name is not pushed: it lies just behind the operands, so the operator is handed
            // a stack of its operands alone.
            token = slot;
        } else {
            token = reader->GetToken(&error, &length);
            if (token == nullptr || length <= 0 || token[0] == '\0') break;
            if (IsWord(token, "<<")) {
                ++m_dictdepth;
                continue;
            }
            if (IsWord(token, ">>")) {
                if (m_dictdepth == 0) {
                    // An unmatched close: reported, and the stream goes on.
                    comerr_set(-23, nullptr, __LINE__);
                    comerr_addstr("content", "unmatched >>");
                    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("unmatched >> in content\r\n");
                    continue;
                }
                // In /Span << /A << /B 1 >> >> BDC the depth goes 1, 2, 1, 0. The inner close is
                // dropped and the outermost >> is pushed as one operand marking the dictionary, so
                // BDC finds /Span and >>.
                if (--m_dictdepth > 0) continue;
                if (const int r = PushOperand(token, length); r < 0) return r;
                continue;
            }
            if (m_dictdepth > 0) continue;
            if (IsOperandToken(token)) {
                if (const int r = PushOperand(token, length); r < 0) return r;
                continue;
            }
        }
        // The name as it was: an operator that reads on (BI) may overwrite the token.
        char name[8];
        // Seven characters are kept, enough for PDF's operators of up to three letters; a longer
        // unknown word is cut in the report.
        com_strlcpy(name, sizeof name, token);
        // Compared after the call to see whether the operator reported its own failure. Only a
        // silent one is reported here, so none is told twice.
        const long long reported = GetReport().GetTimes();
        const int r = ExecuteOperator(interpreter, token, &m_operands, target, reader);
        if (r < 0 && GetReport().GetTimes() == reported) ReportFailedOperator(name);
        if (r < 0) {
            if (GetTraceLog()->IsEnabled()) {
                Ccomerrlow current;
                comerr_copyto(&current);
                Cwstring text;
                current.GetMessage(&text);
                GetTraceLog()->Print("%s\r\n", text.GetText());
            }
            if (IsStopOnUnsupported()) {
                m_operands.Clear();
                return r;
            }
        }
        m_operands.Clear();
    }
    return 0;
}

// Adds the message of the current error record in brackets, so it must be called before anything
// else sets that record. With no negative code or no text, only the given sentence is reported.
void Cpdftofig::ReportLeftOut(int kind, const char* subject, const std::string& what) {
    if (!IsReporting()) return;
    Ccomerrlow current;
    comerr_copyto(&current);
    Cwstring detail;
    current.GetMessage(&detail);
    std::string text = what;
    if (current.GetCode() < 0 && detail.GetText() != nullptr && detail.GetText()[0] != '\0')
        text += std::string(" (") + detail.GetText() + ")";
    ReportUnsupported(kind, subject, text.c_str(), kLeftOut);
}

void Cpdftofig::ReportFailedOperator(const char* name) {
    if (!IsReporting()) return;
    // Marked content that names no known group, or closes none, leaves its content drawn,
    // outside any layer: nothing is left out.
    for (const char* marking : {"BDC", "BMC", "EMC"})
        if (std::strcmp(name, marking) == 0) return;
    ReportLeftOut(kReportOperator, name, std::string("演算子 ") + name + " を実行できないため省きました");
}

int Cpdftofig::PushOperand(const char* token, int length) {
    const int r = m_operands.Push(token, length);
    // Of a run of refused operands only the first is reported, when the count stands at 1; the
    // second and third are dropped without a word.
    if (r != -23 || m_operands.GetRefused() != 1) return 0;
    static const std::string message = "オペランドが " + std::to_string(Cmemtbl::kMaxOperands) +
                                       " 個を超えたため、次の演算子までの残りを読み飛ばしました";
    ReportUnsupported(kReportOperator, "オペランド", message.c_str(), kLeftOut);
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("%s\r\n", message.c_str());
    if (IsStopOnUnsupported()) {
        m_operands.Clear();
        return r;
    }
    return 0;
}

int Cpdftofig::ExecuteOperator(Coperatorcnv* interpreter, const char* name, Cmemtbl* operands, Ccininfo* target,
                               Cpdfcontentread* reader) {
    const int r = interpreter->Dispatch(name, operands, target, reader);
    // Callers see 0 or a negative code; positive answers of the interpreter are folded into 0.
    return r < 0 ? r : 0;
}

// Draws a form's stream into the document's shapes. It empties this converter's indexes and
// operand stack, so it must run on a converter of the form's own, not on the one whose operator is
// still drawing the form.
int Cpdftofig::ConvertForm(Cfigs* document, const unsigned char* data, std::int64_t length, Cpdfresource* resources,
                           const Cpdfmatrix* outerA, const Cpdfmatrix* outerB, const double* bbox, int clip,
                           const Cpdfgstate* initial) {
    if (document == nullptr || bbox == nullptr) return Record(-11, __LINE__);
    // A depth equal to the limit still runs; the next one is refused, which ends endless nesting.
    if (m_formdepth > platform::pdf::kMostNestedForms) return RefuseForm(platform::pdf::FormRefusal::kNestedTooDeep);
    Cpdftofig* root = GetRoot();
    std::unique_ptr<Cpdfcontentread> reader = root->TakeReader();
    if (!reader) return Record(-201, __LINE__);
    // Returns the reader to the root's spare list on every way out. It is declared after the
    // reader, so it is destroyed first, while the reader still exists.
    struct GivenBack {
        Cpdftofig* root;
        std::unique_ptr<Cpdfcontentread>& reader;
        ~GivenBack() { root->GiveBackReader(std::move(reader)); }
    } givenBack{root, reader};
    Coperatorcnv interpreter(this, m_fontcache, m_contentkinds, m_textoption);
    ClearPageResources();
    if (initial != nullptr) {
        initial->CopyTo(&interpreter.GetState());
        // The form inherits colours, line settings and the like, but not its placement: the matrix
        // starts as identity, the outer matrices go in through SetOuter, and the caller's
        // container and transparency target are dropped.
        interpreter.GetState().ctm.SetIdentity();
        interpreter.GetState().container = nullptr;
        interpreter.GetState().transparencyTarget = nullptr;
    }
    // Comes after ClearPageResources, which would empty the indexes filled here.
    if (int r = UseFormResources(resources); r < 0) return r;
    Cpdfmatrix identity;
    interpreter.SetFlip(identity);
    // The height is taken without its sign, so a box whose corners are swapped, with 100 and 20,
    // still gives 80.
    interpreter.SetForm(resources, std::fabs(bbox[3] - bbox[1]));
    interpreter.SetOuter(outerA, outerB);
    m_dictdepth = 0;
    m_operands.Clear();
    Ccininfo* target = &document->page.shapes;
    // With clipping, the shapes gather in the target that AddBBoxClip returns instead of directly
    // in the page's list.
    if (clip) {
        int error = 0;
        target = interpreter.AddBBoxClip(bbox, target, &error);
    }
    // An empty form succeeds and draws nothing, though its resources have been read and reported
    // by now.
    if (data == nullptr || length <= 0) return 0;
    // SetData takes an int, so longer data is cut at 2^31 - 1 bytes.
    reader->SetData(data, static_cast<int>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length));
    const int r = InterpretContent(target, reader.get(), &interpreter);
    // Counted before the result is looked at, so the shapes of a form that stopped halfway count
    // too.
    if (clip) KeepFormShapes(target->GetCount());
    return r < 0 ? r : 0;
}

// Takes the reader returned last, or makes one when none is spare; a form inside a form gets its
// own because the outer one is still in use. Null means memory ran out.
std::unique_ptr<Cpdfcontentread> Cpdftofig::TakeReader() {
    if (m_freereaders.empty()) return std::unique_ptr<Cpdfcontentread>(new (std::nothrow) Cpdfcontentread);
    std::unique_ptr<Cpdfcontentread> reader = std::move(m_freereaders.back());
    m_freereaders.pop_back();
    // A spare reader still carries the state of its last stream, so it is restarted before it is
    // lent again.
    reader->Restart();
    return reader;
}

// Called from a destructor in ConvertForm, so the exception must not leave. If the list cannot
// grow, the reader is simply freed.
void Cpdftofig::GiveBackReader(std::unique_ptr<Cpdfcontentread> reader) {
    try {
        if (reader) m_freereaders.push_back(std::move(reader));
    } catch (const std::bad_alloc&) {
    }
}
