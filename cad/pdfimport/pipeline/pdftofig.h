// The page converter: a PDF document that turns its selected page into shapes of a
// figure document. It keeps document-wide caches of resource objects, per-page name
// indexes of resources, the operand stack of the interpreter and the optional-content
// layers. Child converters (forms, tiling patterns) chain their indexes to the parent's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "platform/pdf/content_limits.h"

class Cfigs;
class Cfigtransparent;
class Cpdfcontentread;
class Cpdfxobjform;
class Cpdfextgstate;
class Cpdfpattern;
class Cpdftilepattern;
class Cpdfshade23;
class Cocgroup;
class Ccidmaptbl;
class Cpcsysfonttbl;
class Cwdglobalfont;
class Cpdffntcom;
class Cpdffontdesc;
class Cpdfgenericfnt;
class Cpdfstreamdat;
class Cpdfannotcom;
class Cpdfpage;
class Cfigclip;
class Cfigcolor;

// The document's fonts with the object numbers they were read from (0 for a font given
// directly in a resource dictionary); the converter deletes them.
class Cpdffontcache {
public:
    struct Entry {
        int number = 0;
        Cpdffntcom* font = nullptr;
    };
    Cpdffntcom* Find(int number) const {
        if (number == 0) return nullptr;
        for (const Entry& e : entries)
            if (e.number == number) return e.font;
        return nullptr;
    }
    std::vector<Entry> entries;
};

// The tokenizer back where it was when the scope ends.
class Cpdfstatekeeper {
public:
    explicit Cpdfstatekeeper(Cpdfinput* input) : m_input(input) {
        if (m_input != nullptr) m_input->SaveState(&m_state);
    }
    ~Cpdfstatekeeper() {
        if (m_input != nullptr) m_input->RestoreState(&m_state);
    }
    Cpdfstatekeeper(const Cpdfstatekeeper&) = delete;
    Cpdfstatekeeper& operator=(const Cpdfstatekeeper&) = delete;

private:
    Cpdfinput* m_input;
    Cpdfreadsts m_state;
};

// A named resource: name with its slash, object (null until read), saved position of
// its value, and whether the entry owns the object.
class Cpdfresobj {
public:
    Cpdfresobj() = default;
    Cpdfresobj(const Cpdfresobj&) = delete;
    Cpdfresobj& operator=(const Cpdfresobj&) = delete;
    virtual ~Cpdfresobj();
    Cwstring name;
    void* object = nullptr;
    Cpdfreadsts* position = nullptr;
    int owns = 0;
    // Deletes an owned object; set by the index that knows the object's class.
    void (*deleter)(void*) = nullptr;
    // The object number of an XObject's value once looked up (0 for a direct value), -1
    // before.
    int number = -1;
};

// Resource entries by name; a name missing here is looked up in the entries of the
// index shared with it, then in the parent index. Entries are added in the order read
// and put in name order once, when first looked up.
class Cresindxtbl {
public:
    Cresindxtbl() = default;
    Cresindxtbl(const Cresindxtbl&) = delete;
    Cresindxtbl& operator=(const Cresindxtbl&) = delete;
    ~Cresindxtbl() { RemoveAll(); }
    // Takes the entry over (an equal name replaces the older entry); -201.
    int Add(std::unique_ptr<Cpdfresobj> entry);
    Cpdfresobj* Find(const char* name) const;
    Cpdfresobj* FindHere(const char* name) const;
    // The entries in name order.
    int GetCount() const;
    Cpdfresobj* GetAt(int i) const;
    void RemoveAll() {
        m_entries.clear();
        m_sorted = true;
        shared = nullptr;
    }
    // Takes the other's entries (this one's go), leaving it empty.
    void TakeFrom(Cresindxtbl& other);
    Cresindxtbl* parent = nullptr;
    // Entries read for another converter that this one uses as its own; not owned.
    const Cresindxtbl* shared = nullptr;

private:
    // Name order, the last added of equal names kept.
    void Sort() const;
    mutable std::vector<std::unique_ptr<Cpdfresobj>> m_entries;
    mutable bool m_sorted = true;
};

class Cpdftofig : public Cpdfbase {
public:
    Cpdftofig(Cwdglobalfont* fontCache, const char* mapFolder, const char* secondFolder, Ccidmaptbl* cidMaps,
              Cpcsysfonttbl* systemFonts);
    ~Cpdftofig() override;

    int CloseDocument() override { return Close(); }
    virtual int Close();
    virtual int ReadPageTree(const char* password, int fullRead, int formFields);
    virtual void FreeDocumentData();
    virtual void ResetState();
    virtual int CopySettingsFrom(Cpdftofig& other);
    int SelectPage(int number) override;
    virtual int SelectPageByObject(int objectNumber);
    virtual int OpenDocument(const char* file, const char* password, int loadFonts, int formFields);
    // The rest of OpenDocument on a document that is open (Open): the page tree read with
    // the password; the page count.
    int ReadPages(const char* password, int loadFonts, int formFields);
    virtual int InterpretContent(Ccininfo* target, Cpdfcontentread* reader, Coperatorcnv* interpreter);
    virtual int ExecuteOperator(Coperatorcnv* interpreter, const char* name, Cmemtbl* operands, Ccininfo* target,
                                Cpdfcontentread* reader);

    int CheckDocument(const char* file, const char* password);
    int LoadSharedTables();
    int ConvertPage(Cfigs* document, int extraRotation, int withAnnotations, int visibility, Ccininfo* target);
    int ConvertPageContents(Cfigs* document);
    // ---- Annotations ----
    // Every annotation of the page into the target; one that cannot be drawn is reported
    // and skipped.
    int ConvertAnnotations(Ccininfo* target, int visibility);
    int ConvertAnnotation(Cpdfannotcom* annotation, Cpdfpage* page, Ccininfo* target, int visibility,
                          Cwbrect* rectangle);
    // 0 with the normal appearance read into the form, 1 when there is none to draw.
    int GetAppearance(Cpdfannotcom* annotation, Cpdfxobjform* form);
    int DrawSquiggly(Cpdfannotcom* annotation, const Cpdfmatrix& matrix, Cfigs* document);
    // Annotations left out of the pages converted since the document was opened.
    int GetSkippedAnnotations() const { return m_skippedannots; }
    int ReadResources(Cpdfresource* resources);
    void ClearPageResources();
    // Interprets a form, an appearance, a tile or a glyph into the document's page chain.
    int ConvertForm(Cfigs* document, const unsigned char* data, std::int64_t length, Cpdfresource* resources,
                    const Cpdfmatrix* outerA, const Cpdfmatrix* outerB, const double* bbox, int clip,
                    const Cpdfgstate* initial);
    Cpdfxobjimg* GetImageXObject(const char* name, int* owned, int* error);
    // The image or form of a name: *kind 1 image, 2 form; *owned 1 when the caller
    // deletes it.
    void* GetXObject(const char* name, int* kind, int* owned, int* error);
    Cpdfshade23* GetShading(int* error);
    // objectNumber: the pattern's, so that a tile using itself is not drawn again.
    int RenderTile(Cpdftilepattern* pattern, int objectNumber = 0);
    int GetTileScale(Cpdftilepattern* pattern, const Cpdfmatrix* matrix, double* sx, double* sy);

    Cresindxtbl& ColourSpaces() { return m_colorspaces; }
    Cresindxtbl& Fonts() { return m_fonts; }
    // The font of a resource name (with the parent chain), or null.
    Cpdffntcom* FindFont(const char* name) const;

    // ---- Fonts ----
    // Reads the /Font entries at the position into the cache and the name index.
    int ReadFonts(Cpdfreadsts* position, Cpdffontcache* cache, Cresindxtbl* index);
    // Makes an embedded program usable: TrueType rebuilt and installed, Type 1 and CFF
    // parsed when asked, Type 3 glyphs converted; a Type 1 program's own encoding taken
    // for a font that names no base encoding.
    int LoadEmbeddedFont(Cpdffntcom* font);
    void StripSubsetPrefix(Cpdffntcom* font);
    int ParseFontProgram(Cpdffontdesc* descriptor, Cpdffntcom* font);
    // The glyph names of a Type 1 program's own encoding into the font (none when its /
    // Encoding names a base encoding, or when the program names none or cannot be read):
    // 0 or -201.
    int LoadProgramEncoding(const Cpdffontdesc* descriptor, Cpdfgenericfnt* font);
    // The decoded stream of the descriptor's program: 0, Cpdfbase::kAbsent when the
    // program object does not exist, or the reader's error.
    int ReadFontProgramStream(const Cpdffontdesc* descriptor, Cpdfstreamdat* stream);
    // Uninstalls and deletes the fonts given directly (end of a page), or all of them.
    void FreeDirectFonts();
    void UninstallAllFonts();
    Cpdffontcache& FontCacheOfRoot() { return GetRoot()->m_fntcache; }
    // The private face names under which the text used embedded fonts, with the PDF font
    // names they stand for, for the whole document (fonts of a page are gone by the time
    // its passes run).
    std::vector<std::pair<std::string, std::string>>& LoadedFaces() { return GetRoot()->m_loadedfaces; }
    // Temporary font files whose deletion failed; tried again at destruction.
    const Cstrtbl& UndeletedFontFiles() const { return m_undeletedfonts; }
    // Where temporary font files go; empty: the private temporary folder.
    void SetFontFolder(const char* folder) { m_fontfolder.Set(folder != nullptr ? folder : ""); }
    // 0 fills the rebuilt cmaps with the half-width katakana as well, 1 only with ASCII.
    int GetFillRangeKind() const { return m_fillrangekind; }
    void SetFillRangeKind(int kind) { m_fillrangekind = kind; }
    Cresindxtbl& Shadings() { return m_shadings; }
    Cresindxtbl& Patterns() { return m_patterns; }
    Cresindxtbl& ExtGStates() { return m_extgstates; }
    Cresindxtbl& XObjects() { return m_xobjects; }
    Cresindxtbl& Properties() { return m_properties; }
    void* FindResource(Cresindxtbl& index, const char* name) const;
    // The layer id that a properties name gives, 0 with -23 recorded when none.
    int FindLayerId(const char* name);

    Cpdftofig* GetRoot();
    Cpdftofig* GetParent() const { return m_parentcnv; }
    Cwdglobalfont* GetFontCache() const { return m_fontcache; }
    Ccidmaptbl* GetCidMaps() const { return m_cidmaps; }
    const char* GetMapFolder() const { return m_mapfolder.GetText(); }
    const char* GetSecondFolder() const { return m_secondfolder.GetText(); }
    Cpcsysfonttbl* GetSystemFonts() const { return m_sysfonts; }
    Cmemtbl& GetOperands() { return m_operands; }
    int& DictionaryDepth() { return m_dictdepth; }
    const Cwbrect& GetPageRect() const { return m_pagerect; }
    void SetPageRect(const Cwbrect& r) { m_pagerect = r; }
    int GetFormDepth() const { return m_formdepth; }
    void SetFormDepth(int depth) { m_formdepth = depth; }
    int GetAnnotLayerMode() const { return m_annotlayermode; }
    void SetAnnotLayerMode(int mode) { m_annotlayermode = mode; }
    // Set while a tiling pattern's images are sized: the largest seen.
    void SetSkipBlanks(int flag) { m_skipblanks = flag; }
    void SetParseType1Cff(int flag) { m_parsetype1 = flag; }
    int GetContentKinds() const { return m_contentkinds; }
    void SetContentKinds(int kinds) { m_contentkinds = kinds; }

    // The forms being interpreted from the page down to this converter (object numbers).
    std::vector<int>& FormChain() { return m_formchain; }
    // Pixels of sheared pictures made for one page at most: past them a sheared picture
    // keeps its form, so that a page of small pictures under steep shears stays bounded.
    static constexpr long long kMaxShearedPixelsPerPage = 1ll << 26;
    // Takes the opening of a form (or a tile) of so many bytes of content from the work
    // the page's forms may do; false when it is more than is left, which is then spent.
    bool TakeFormWork(std::int64_t bytes);
    // Whether a form (or a tile) may still be read.
    bool CanOpenForm();
    // A form or tile that a bound keeps from opening: told as the page's notice (the
    // refusals of a kind make one), recorded as the error; -23.
    int RefuseForm(platform::pdf::FormRefusal why);
    // Takes the pixels from the page's budget at the root; false, taking nothing, when
    // they are more than it holds still.
    bool TakeShearedPixels(long long pixels) {
        long long& spent = Budget()->shearedPixels;
        if (pixels > kMaxShearedPixelsPerPage - spent) return false;
        spent += pixels;
        return true;
    }
    // A converter not linked to this one (a tile's) spends this one's budget.
    void SharePageBudget(Cpdftofig& from) { m_sharedbudget = from.Budget(); }

    int m_loadfonts = 0;
    int m_textoption = 1;
    int m_skipblanks = 1;
    // Fonts whose text is drawn as outlines (base names without subset prefix).
    std::vector<std::string> m_textaspathfonts;
    int m_parsetype1 = 1;
    int m_drawtype3 = 1;
    int m_transparency = 1;
    int m_textoption2 = 1;
    int m_imageoption = 1;
    int m_pageconverted = 0;
    int m_running = 0;
    int m_extrarotation = 0;
    int m_widgetpass = 0;

protected:
    // Children chain their indexes to the parent's and put their groups at the root.
    void LinkIndexes(Cpdftofig* parent);
    int CreateLayers(Cfigs* document);
    Cpdftofig* m_parentcnv = nullptr;

private:
    int ReadColourSpaces(Cpdfreadsts* position);
    int ReadShadingsOrXObjects(Cpdfreadsts* position, Cresindxtbl* index);
    int ReadPatterns(Cpdfreadsts* position);
    int ReadExtGStates(Cpdfreadsts* position);
    int ReadProperties(Cpdfreadsts* position);
    void ForgetRetainedImage(const char* name);
    // An operand onto the stack. The first one the full stack refuses is reported (and
    // logged); the refusal ends the stream, with its code, when the document stops on
    // unsupported items. 0 otherwise.
    int PushOperand(const char* token, int length);
    // An operator that failed with no word of what it left out: said as the operator left
    // out, with the library's message.
    void ReportFailedOperator(const char* name);

public:
    // What the page leaves out, in words (CP932), followed by the message of the error
    // recorded last when there is one.
    void ReportLeftOut(int kind, const char* subject, const std::string& what);

private:

    // Document-wide caches: objects with their object numbers (0 for direct ones).
    struct Cached {
        int number = 0;
        void* object = nullptr;
    };
    std::vector<Cached> m_cscache;
    std::vector<Cached> m_patterncache;
    std::vector<Cached> m_gscache;
    Cpdffontcache m_fntcache;
    // What a form's converter read of a resource dictionary, kept at the root for the
    // page: the indexes with the objects they name (owned), the result of the reading and
    // the reports it made, told again at each further use. A reading that drew tiles
    // depends on the forms open around it (a tile may draw one of them): it serves only
    // the same forms open at the same depth.
    struct FormResources {
        FormResources() = default;
        FormResources(const FormResources&) = delete;
        FormResources& operator=(const FormResources&) = delete;
        ~FormResources();
        Cresindxtbl colorspaces, fonts, shadings, patterns, extgstates, xobjects, properties;
        std::vector<Cached> cscache, patterncache, gscache;
        int result = 0;
        std::vector<Creport> reports;
        bool drewTiles = false;
        int depth = 0;
        std::vector<int> chain;
    };
    // The dictionary's object, its place in the file and the object stream it lies in.
    using ResourcesKey = std::tuple<int, std::int64_t, const void*>;
    std::map<ResourcesKey, std::vector<std::unique_ptr<FormResources>>> m_formresources;
    // Resources for this converter: kept ones when the root holds them for the
    // dictionary, else read, and kept when they may serve again.
    int UseFormResources(Cpdfresource* resources);
    void ShareResources(const FormResources& kept);
    // Tiling patterns drawn while reading resources.
    int m_tilesdrawn = 0;
    // The tokenizers of forms, kept at the root: a form takes one and gives it back, so
    // that a page of many placements makes one for each form open at once, not one for
    // each placement.
    std::vector<std::unique_ptr<Cpdfcontentread>> m_freereaders;
    std::unique_ptr<Cpdfcontentread> TakeReader();
    void GiveBackReader(std::unique_ptr<Cpdfcontentread> reader);
    // The forms read for the page, kept at the root by object number while their bytes
    // stay within kKeptFormBytes, and the names under which a form could not be read,
    // with the status and the reports told again at each use.
    struct FailedForm {
        std::string name;
        int status = 0;
        std::vector<Creport> reports;
    };
    struct KeptForm {
        std::unique_ptr<Cpdfxobjform> form;
        std::vector<FailedForm> failed;
    };
    static constexpr std::int64_t kKeptFormBytes = 64ll << 20;
    std::unordered_map<int, KeptForm> m_keptforms;
    std::int64_t m_keptformbytes = 0;
    // The form of the XObject's object (at the tokenizer) read: kept when it may be, else
    // owned by the caller; null with the status when it cannot be read.
    void* ReadFormXObject(const char* name, int number, int* kind, int* owned, int* status);
    std::vector<std::pair<std::string, std::string>> m_loadedfaces;
    Cstrtbl m_undeletedfonts{1};
    Cwstring m_fontfolder;
    int m_fillrangekind = 0;
    int m_skippedannots = 0;
    Cresindxtbl m_colorspaces, m_fonts, m_shadings, m_patterns, m_extgstates, m_xobjects, m_properties;
    // Groups met in child converters, kept at the root.
    std::vector<Cocgroup*> m_childgroups;
    Cstrtbl m_retained{1};
    Cwdglobalfont* m_fontcache = nullptr;
    Ccidmaptbl* m_cidmaps = nullptr;
    int m_ownscidmaps = 0;
    Cwstring m_mapfolder;
    Cwstring m_secondfolder;
    Cpcsysfonttbl* m_sysfonts = nullptr;
    int m_ownssysfonts = 0;
    int m_tablesloaded = 0;
    Cmemtbl m_operands;
    int m_dictdepth = 0;
    int m_contentkinds = 7;
    int m_formdepth = 0;
    int m_annotlayermode = 0;
    std::vector<int> m_formchain;
    // What a page's conversion spent of its bounds, kept at the root. The forms' work is
    // measured against the document's size from the first form on.
    struct PageBudget {
        platform::pdf::FormWork forms;  // the document's, kept from page to page
        bool formsStarted = false;
        long long shearedPixels = 0;
        long long formShapes = 0;  // kept in the page from what its forms drew
    };
    // The forms of a page keep at most this many shapes, and one more for every so many
    // bytes of the file; then the rest of its forms is refused, as when their work is
    // spent: within the work's bound alone, forms drawing one another kept millions of
    // shapes (3 GB for a page of a 1 MB file).
    static constexpr std::uint64_t kFormShapesFloor = 100000, kFileBytesPerFormShape = 8;
    // Counts `count` shapes kept from a form; past the bound the forms' work is spent.
    void KeepFormShapes(std::int64_t count);
    PageBudget* Budget() { return m_sharedbudget != nullptr ? m_sharedbudget : &GetRoot()->m_pagebudget; }
    platform::pdf::FormWork& FormWorkOfPage();
    PageBudget m_pagebudget;
    PageBudget* m_sharedbudget = nullptr;
    Cwbrect m_pagerect;
};

// The clip of the band under a Squiggly markup box (x0, y0, x1, y1 in figure space) with
// its zigzag line inside; null when memory runs out.
Cfigclip* pdftofig_squigglefigure(const double* box, const Cfigcolor& colour);

// The child converter of forms, patterns and glyphs: it reads nothing itself.
class Ctmppdftofig : public Cpdftofig {
public:
    using Cpdftofig::Cpdftofig;
    int OpenFile(const char*) override { return 0; }
    int CloseFile() override { return 0; }
    void LinkParent(Cpdftofig* parent) { LinkIndexes(parent); }
};
