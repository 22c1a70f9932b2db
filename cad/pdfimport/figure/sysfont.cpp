/*
 * Fills a table of font families from the registry's list of font files and looks families up by
 * name. Load resolves each listed file to a path, lets the installed reader give its faces and
 * hands each face to AddFace, which finds or makes the family's record and fills one of its four
 * styles. The reader has to be installed with fig_setttfreader before Load. RemoveByName and
 * InsertAt share one lock across all tables; Load and FindByName do not take it.
 */
#include "cad/pdfimport/figure/sysfont.h"

#include <atomic>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/fontlist.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/figure/comregr.h"

namespace {

std::atomic<Cpcttfreader> g_reader{nullptr};

Ccommemlock& FontLock() {
    static Ccommemlock lock;
    return lock;
}

// A drive letter with a colon is enough, so "C:a.ttf" counts as full as well; a bare "arial.ttf"
// does not and gets the fonts folder in front.
bool IsFullPath(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
}

bool HasWord(const std::string& text, const char* a, const char* b) {
    return text.find(a) != std::string::npos || text.find(b) != std::string::npos;
}

}  // namespace

void fig_setttfreader(Cpcttfreader reader) { g_reader = reader; }

Cpcttfreader fig_getttfreader() { return g_reader; }

int Cpcsysfonttbl::AddFace(const Cpcttfface& face) {
    // The style comes from the English full name even when the record is filed under a local name.
    // The leading space asks for a separate word: "DejaVu Serif Bold" is bold, a name that merely
    // begins with "Bold" is not.
    const bool bold = HasWord(face.fullEnglish, " Bold", " bold");
    const bool italic = HasWord(face.fullEnglish, " Italic", " italic");
    const bool local = !face.familyLocal.empty();
    const std::string& key = local ? face.familyLocal : face.familyEnglish;
    const std::string& name = local ? face.fullLocal : face.fullEnglish;
    // The first face of a family makes the record and sets its names and flag; later faces only
    // fill their style. A second face of the same style overwrites the first.
    Cpcsysfont* record = FindByName(key.c_str(), 1, nullptr);
    if (record == nullptr) {
        record = new (std::nothrow) Cpcsysfont;
        if (record == nullptr || AddItem(record) < 0) {
            delete record;
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        record->familyName.Set(key.c_str());
        record->englishFamilyName.Set(face.familyEnglish.c_str());
        record->faceFlag = face.faceFlag;
    }
    Cpcsubsysfont& entry = bold && italic ? record->boldItalic : bold ? record->bold : italic ? record->italic
                                                                                              : record->regular;
    entry.name.Set(name.c_str());
    entry.englishFullName.Set(face.fullEnglish.c_str());
    entry.postScriptName.Set(face.postScript.c_str());
    entry.faceIndex = face.faceIndex;
    return 0;
}

int Cpcsysfonttbl::Load(void* context) {
    Ccomspfolder special;
    int error = 0;
    const char* fontsFolder = special.GetPath(CSIDL_FONTS, &error);
    if (error < 0 || com_isempty(fontsFolder)) {
        comerr_set(-9999, nullptr, __LINE__);
        return -9999;
    }
    const std::string folder = fontsFolder;
    const int running = com_getlocale()->GetCodePage();
    int codePage = 0;
    // The running code page has to be one of these five; otherwise codePage stays 0 and the load
    // ends before the registry is opened.
    for (int supported : {932, 936, 950, 1252, 949})
        if (running == supported) codePage = supported;
    if (codePage == 0) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr(nullptr, "Locale not support");
        return -9999;
    }
    Ccomregr registry;
    int result = registry.Open(kRegLocalMachine, kRegFontsKey, nullptr);
    if (result < 0) return result;
    // The pointer is copied once, so a reader installed elsewhere during the load does not change
    // the one in use here.
    const Cpcttfreader reader = g_reader;
    if (reader == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("Func_or_Method", "Cwttfparamtbl::Load");
        return -200;
    }
    for (int index = 0;; ++index) {
        Cwstring file;
        int type = 0;
        // Running past the last value is how the loop ends, so that expected failure is bracketed
        // by the suspension of error recording.
        comerr_setsuspended(1);
        const int named = registry.EnumValueName(index, nullptr, &type, nullptr);
        comerr_setsuspended(0);
        // A negative answer does not leave the loop at once: one more pass runs with marlett.ttf,
        // which is thus tried after the listed files, and then the loop breaks.
        bool last = named < 0;
        if (last) file.Set("marlett.ttf");
        else if (type != 1 || registry.EnumValueString(index, &file) < 0) continue;
        const std::string path =
            IsFullPath(file.GetStr()) ? std::string(file.GetStr()) : folder + "\\" + file.GetStr();
        if (com_isfile(path.c_str(), 0)) {
            std::vector<Cpcttfface> faces;
            // A reading error ends only that file: the faces read before it are filed.
            comerr_setsuspended(1);
            reader(context, path.c_str(), codePage, 1000, &faces);
            comerr_setsuspended(0);
            for (const Cpcttfface& face : faces)
                if ((result = AddFace(face)) < 0) return result;
        }
        if (last) break;
    }
    return 0;
}

Cpcsysfont* Cpcsysfonttbl::FindByName(const char* familyName, int, int* index) const {
    if (index != nullptr) *index = -1;
    if (familyName == nullptr) return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        Cpcsysfont* record = GetFont(i);
        if (record != nullptr && std::strcmp(record->familyName.GetStr(), familyName) == 0) {
            if (index != nullptr) *index = i;
            return record;
        }
    }
    return nullptr;
}

// The lock covers both the search and the removal, so that another InsertAt or RemoveByName cannot
// shift the index in between. A name that is not in the table answers 0, like a removal.
int Cpcsysfonttbl::RemoveByName(const char* familyName) {
    Ccomlocalmemlock guard(&FontLock());
    int index = -1;
    if (FindByName(familyName, 1, &index) == nullptr) return 0;
    return RemoveItemAt(index);
}

int Cpcsysfonttbl::InsertAt(int index, Cpcsysfont* record) {
    Ccomlocalmemlock guard(&FontLock());
    return InsertItem(index, record);
}
