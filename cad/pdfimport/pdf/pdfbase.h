// The document base of the PDF reader: the value readers that read typed values at the
// tokenizer's position (following "n g R" to its object and coming back), indirect
// object positioning through the cross-reference, the stream length check, and the
// opening of the cross-reference chain with its trailer.
//
// No object tree is built: values are read from the file whenever they are needed. A
// reference to an object the cross-reference does not hold, or marks free, is absent:
// -180, which readers of optional parts treat as a missing part.
//
// The document is abstract: the page converter opens and closes the file (the tokenizer
// over it), the document reads the structure and selects pages.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <string>
#include <tuple>

#include "cad/pdfimport/common/cipher.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfannot.h"
#include "cad/pdfimport/pdf/pdfinput.h"
#include "cad/pdfimport/pdf/pdfnames.h"
#include "cad/pdfimport/pdf/pdfoc.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/pdfroot.h"
#include "cad/pdfimport/pdf/pdfunicode.h"

class Cxrefstbltbl;
class Cobjstream;
class Cpdftrailer;
class Cpdfencryption;
class Cpdfcscom;
class Cpdfshade23;
class Cpdfdestitem;
class Cpdfactcom;
class Cpdfwidget;

class Cpdfbase {
public:
    Cpdfbase();
    virtual ~Cpdfbase();
    Cpdfbase(const Cpdfbase&) = delete;
    Cpdfbase& operator=(const Cpdfbase&) = delete;

    // The tokenizer over the opened file (not owned); it must outlive the document.
    void SetInput(Cpdfinput* input) { m_ipdf = input; }
    Cpdfinput* GetInput() const { return m_ipdf; }

    // Creates the tokenizer over the file: -20 with "Filename" when it cannot be opened.
    virtual int OpenFile(const char* path) = 0;
    virtual int CloseFile() = 0;
    // Closes the file, then Clear and Init.
    virtual int CloseDocument() = 0;
    // Reads the document structure after Open: the information, the catalog and the page
    // tree (every page registered with the full-read flag, else only counted). -120
    // when the password is refused.
    virtual int read_pagetree(const char* password, int fullRead, int formFields);
    // Forgets everything read from the file.
    virtual void Clear();
    virtual void Init();
    // This document shares the other's parsed structure (its catalog, information,
    // resources, pages, cross-reference, trailer and handlers) and deletes none of it;
    // it must be cleared before the document it shares.
    virtual int CopyFrom(Cpdfbase& other);
    int IsShared() const { return m_origin != nullptr ? 1 : 0; }
    virtual int PrepareSelect() { return 0; }
    // Page i (from 1) becomes current, its dictionary read on first use.
    virtual int SelectPage(int index);
    virtual int SelectPageByNumber(int number);
    Cpdfpage* FindPageByNumber(int number);
    Cpdfpage* GetCurrentPage() const { return m_page; }
    // The pages registered, or counted when the tree was only counted.
    int GetPageCount() const { return m_pages.GetCount() > 0 ? m_pages.GetCount() : m_pagecount; }
    Cpagetbl& GetPageTable() { return m_pages; }
    Cpdfresourcetbl& GetResourceTable() { return m_origin != nullptr ? m_origin->GetResourceTable() : m_resources; }
    // Resource dictionaries in objects of their own as read, by where they start (the
    // object, the place and the object stream), so that a dictionary that many forms
    // name is read once: the positions of its keys.
    using Cplacekey = std::tuple<int, std::int64_t, const void*>;
    std::map<Cplacekey, std::unique_ptr<Cpdfresource>>& ReadResourceDictionaries() {
        return m_origin != nullptr ? m_origin->ReadResourceDictionaries() : m_readresources;
    }
    Cpdfroot& GetRoot() { return m_origin != nullptr ? m_origin->GetRoot() : m_root; }
    Cpdfdocinfo& GetDocInfo() { return m_origin != nullptr ? m_origin->GetDocInfo() : m_docinfo; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

    // ---- What the catalog names ----
    // The name tree of the named destinations, read on first use.
    int ReadNameTree();
    Cpdfnamestree* GetNameTree() const { return m_nametree.get(); }
    // Where the named destination's value starts: from the catalog's /Dests dictionary,
    // or the name tree; -180 when no destination has the name.
    int FindDestination(const char* name, Cpdfreadsts* value);
    // The destination array text of a named destination, "" when there is none.
    int FindNamedDestination(const char* name, Cwstring* out);
    // The destination value at the tokenizer (mode 0 link and go-to, 1 remote go-to)
    // into the record; the tokenizer stays where it was.
    int ReadDestination(Cpdfdestitem* dest, int mode);
    // The /S of the action dictionary at the tokenizer as a type code (0 for none).
    int GetActionType(int* type);
    // The action of the type read from the tokenizer, or null with the error.
    Cpdfactcom* CreateAction(int type, int* error);
    int LookupTriggerName(const char* name);
    // The /Next chain being read: its objects, its depth, and whether it met itself.
    struct Cactionwalk {
        std::set<int> objects;
        int depth = 0;
        int cycle = 0;
    };
    Cactionwalk& ActionWalk() { return m_actionwalk; }
    // 1 when the name is found below the name-tree node (the tokenizer then stands at
    // its value), 0 when the node does not hold it, or the search's error.
    int SearchNameTree(Cpdfnamestree* node, const char* name);
    // Whether /A of annotations and /AA of widgets are read (off when the document is made).
    int IsActionReading() const { return m_readactions; }
    void SetActionReading(int on) { m_readactions = on ? 1 : 0; }
    // Whether reading a page reads its annotations (on when the document is made).
    int IsAnnotationReading() const { return m_readannots; }
    void SetAnnotationReading(int on) { m_readannots = on ? 1 : 0; }

    // ---- Annotations and form fields ----
    // The annotation dictionary at the tokenizer: its kind and, for widgets, the field
    // kind, its own values winning over the inherited ones; the tokenizer stays.
    int GetAnnotationKind(int* kind, int* fieldKind, int* objectNumber, const char* inheritedType,
                          unsigned long inheritedFlags);
    // A new object of the class the kind selects, neither bound nor read; null when the
    // kind makes none or cannot be decided, or without memory.
    Cpdfannotcom* CreateAnnotation();
    // Every annotation read, owned.
    Cpdfannottbl& GetAnnotationTable() { return m_annots; }
    // The fields without a parent field (not owned but for the parent fields).
    Clongtbl& GetFieldList() { return m_fieldlist; }
    int AddTopField(Cpdfwidget* field);
    // The fields of the interactive form's /Fields, and one field with its kids.
    int ReadAcroFormFields();
    int ReadFormField();
    Cpdfwidget* FindField(int number);
    // The string value at the tokenizer, or every string of an array value, appended.
    int ReadStringValues(Cstrtbl* table);
    // The field tree being read: parents and fields on the path, and its depth.
    struct Cfieldwalk {
        std::set<int> parents;
        std::set<int> kids;
        std::set<int> read;  // fields read once are not read again
        int depth = 0;
    };
    Cfieldwalk& FieldWalk() { return m_fieldwalk; }
    Cpdfacroform* GetAcroForm() const { return m_acroform.get(); }
    Cocprop* GetOCProperties() const { return m_ocprop.get(); }
    int GetOptions() const { return m_options; }
    void SetOptions(int options) { m_options = options; }

    // ---- The page-tree walk ----
    int ReadsPagesAtOnce() const { return m_pagesatonce; }
    // Numbers the page and adds it to the table (or only counts it).
    int AddPage(Cpdfpage* page);
    // 0 when the node was met before in this walk.
    int EnterPageNode(int number) { return m_treenodes.insert(number).second ? 1 : 0; }
    // The rectangle value at the tokenizer, normalised; four zeros for an absent object.
    int ReadRectangle(double* rectangle);

    // ---- Colour spaces ----
    // The colour space at the tokenizer (a name, an array, or a reference to either),
    // the tokenizer then past it. Null with *error 0 for a reference to a missing
    // object, else null with the error.
    Cpdfcscom* ReadColorSpace(int* error);
    // The same inside an array, past its "[".
    Cpdfcscom* ReadColorSpaceArray(int* error);
    int ReadIndexedSpace(Cpdfcscom* space);
    int ReadSeparationSpace(Cpdfcscom* space);
    int ReadPatternSpace(Cpdfcscom* space);
    int ReadIccBasedSpace(Cpdfcscom* space);
    int ReadDeviceNSpace(Cpdfcscom* space);
    int ReadLabSpace(Cpdfcscom* space);

    // ---- Report of unsupported items ----
    // The severity of an item whose content the page leaves out; its message says what in
    // the user's words (CP932).
    static constexpr int kLeftOut = 3;
    // What a report is about: its kind.
    enum Creportkind {
        kReportFont = 1,
        kReportXObject = 2,
        kReportColourSpace = 3,
        kReportShading = 4,
        kReportExtGState = 5,
        kReportPattern = 6,
        kReportOperator = 7,
        kReportAnnotation = 8,
    };
    void SetReportFlags(int flags) { m_reportflags = flags & 3; }
    int ReportUnsupported(int kind, const char* subject, const char* message, int severity);
    int IsStopOnUnsupported() const { return (m_reportflags >> 1) & 1; }
    // Whether ReportUnsupported records: a report's words need not be made otherwise.
    bool IsReporting() const { return (m_reportflags & 1) != 0; }
    // A copy's report is its document's.
    const Cwperrorlisttbl& GetReport() const { return (m_origin != nullptr ? m_origin : this)->m_report; }
    void ClearReport() { (m_origin != nullptr ? m_origin : this)->m_report.RemoveAll(); }
    // A report as it was made.
    struct Creport {
        int kind = 0;
        std::string subject, message;
        int severity = 0;
    };
    // Work whose result is kept and used again tells its reports again where it is used:
    // from KeepReports on, the document keeps the reports made, in order, until the
    // KeptReports of the mark it gave (marks nest), which gives them.
    std::size_t KeepReports();
    std::vector<Creport> KeptReports(std::size_t mark);
    void RetellReports(const std::vector<Creport>& reports);

    // ---- Opening ----
    int Open();
    std::int64_t FindKeyword(int mode, int origin, const char* keyword);
    int ReadXrefSection(std::int64_t offset);

    // ---- Objects ----
    int GotoObject(int number);
    int GotoObjectByRef(const char* reference);
    // An array element "n g R": its text into reference (32 bytes), the tokenizer state
    // into back, and on to the object. 1 there, 0 when the object is absent (the state
    // restored), or an error.
    int GotoElement(const char* token, char* reference, Cpdfreadsts* back);
    // The byte length of the stream data at the tokenizer: the declared one when
    // "endstream" and "endobj" follow it, else found by scanning; -23 when none is found.
    int FindStreamLength(std::int64_t declared, int filtered, std::int64_t* length);

    // ---- Value readers ----
    int ValueKind(int* error, int* followed, int* objectNumber);
    // The XObject at the tokenizer (a dictionary or a reference to one): 1 "/Image",
    // 2 "/Form", -23 for another or no /Subtype; the object number of a reference (0 for
    // a direct dictionary). The tokenizer stays where it was.
    int GetXObjectType(int* objectNumber);
    int SkipValue();
    // The /PatternType or /ShadingType of the dictionary at the tokenizer (following a
    // reference), with the referenced object's number (0 for a direct dictionary); -23
    // without the key. The tokenizer stays where it was.
    int GetPatternType(int* objectNumber);
    int GetShadingType(int* objectNumber);
    // A new axial or radial shading for the dictionary at the tokenizer, bound and not
    // yet read; null with -23 recorded for another type, -201 without memory.
    Cpdfshade23* CreateShading(int* error);
    // In the dictionary at the tokenizer, at its own level: on past the first key equal to
    // `key`, so that its value comes next; -23 at the dictionary's end.
    int FindKey(const char* key);
    int GotoDictionary(Cpdfreadsts* back, int* followed);
    int GotoArray(Cpdfreadsts* back, int* followed);
    // The value's first token into 128 bytes, a name or not; -23 for 128 characters or
    // more, or when the object ends first.
    int ReadName(char* buffer);
    int ReadReal(double* value);
    int ReadInteger(int* value);
    int ReadUnsigned(unsigned long* value);
    int ReadRefText(char* buffer, int size);
    int ReadBoolean(int* value);
    int ReadValueText(Cwstring* out);
    int ReadRealArray(Ccomdoubletbl* out);
    int ReadIntArray(Clongtbl* out);
    // Mode 0 text (UTF-16 with a byte order mark converted), 1 bytes, 2 bytes never
    // decrypted. The bytes stay in the document's string buffer until the next read.
    int ReadString(int mode);
    const std::string& GetStringBuffer() const { return m_string; }
    // A text string (mode 0) into out; a reference to an absent object gives "".
    int ReadText(Cwstring* out);
    // 1 when the last string read was written in hexadecimal.
    int LastStringWasHex() const { return m_lasthex; }
    // UTF-16 (big-endian, little-endian with the flag) through the current code table
    // into out, terminated; the text's length. A unit the table cannot convert becomes a
    // space and sets unmapped. -30 without a current table.
    int Utf16ToLocal(const unsigned char* bytes, int count, char* out, int size, int littleEndian, int* unmapped);

    // ---- The font being loaded (set by the font classes) ----
    void SetFontName(const char* name, int missing) {
        m_fontname.Set(name != nullptr ? name : "");
        m_fontmissing = missing;
    }
    const Cwstring& GetFontName() const { return m_fontname; }
    int IsFontNameMissing() const { return m_fontmissing; }
    void ResetFontName() {
        m_fontname.Empty();
        m_fontmissing = 0;
    }

    // ---- Code tables (the table set is the process's, not owned) ----
    // Table 0 of the set becomes current and default.
    int SetCodeTables(Cwuniworld* tables);
    // The table of the code page becomes current when the set has it; the set's error.
    int SelectCodeTable(int codePage);
    int SelectDefaultCodeTable();
    int IsDefaultCodeTable() const { return m_codetable == m_defaulttable ? 1 : 0; }
    // Simple (kind 1) and Type 3 (kind 3) fonts encode their text in code page 1252.
    int SelectFontCodeTable(int fontKind);
    Cwunicode* GetCodeTable() const { return m_codetable; }
    Cwuniworld* GetCodeTableSet() const { return m_codetables; }
    // The file name (local code, through the current table) as the file system takes it
    // (UTF-8), in a scratch block that the next call reuses; null with -200 without table.
    const char* ConvertPath(const char* name);

    // ---- Shared state ----
    Cxrefstbltbl* GetXref() const { return m_xref; }
    Cpdftrailer* GetTrailer() const { return m_trailer; }
    // The 0/1 toggle of temporary file names.
    int NextTempToggle() { return m_toggle ^= 1; }
    // Decoded streams larger than this fail (-201 with "Limit").
    std::size_t GetDecodeLimit() const { return m_decodelimit; }
    void SetDecodeLimit(std::size_t limit) { m_decodelimit = limit; }
    int IsEncrypted() const { return m_encryption != nullptr ? 1 : 0; }

    // ---- Security ----
    // Access level of the password: 0 none, 1 user, 2 owner; -23 for an encryption the
    // reader cannot decrypt. Sets the file key.
    int CheckPassword(const char* password);
    int GetAccessLevel() const { return m_accesslevel; }
    Cpdfencryption* GetEncryption() const { return m_encryption; }
    int ComputeKeyFromUserPassword(const unsigned char* password, int length);
    int ComputeKeyFromOwnerPassword(const char* password);
    // The data decrypted for the object (kind 0 string, 1 stream, 2 embedded file) into
    // out (room for length + 4 bytes); -11 null data, -200 without handler.
    int DecryptObjectData(int number, int generation, const unsigned char* data, std::size_t length, int kind, int asIs,
                          unsigned char* out, std::size_t* outLength);
    // The same by the crypt filter of that /CF name (a stream's /Crypt filter), with the
    // object's key; -23 recorded with "Crypt filter" when /CF has no such name. The
    // catalog's metadata left unencrypted by /EncryptMetadata is copied.
    int DecryptWithFilter(int number, int generation, const unsigned char* data, std::size_t length,
                          const char* filterName, int asIs, unsigned char* out, std::size_t* outLength);
    // 1 when what is read now from the file is to be decrypted: the file key is set and
    // the tokenizer reads the file itself (object streams are decrypted as a whole).
    int NeedsDecryption() const;
    // Decrypts the bytes of the object whose header the tokenizer holds.
    int DecryptCurrent(std::string* bytes, int kind);
    // Object streams being expanded: a stream that needs itself is refused.
    std::set<int>& Expanding() { return m_expanding; }

    static constexpr int kAbsent = -180;

private:
    int ReadXrefTable(std::int64_t offset, std::int64_t* previous);
    int ReadXrefStream(std::int64_t offset, std::int64_t* previous, int hybrid);
    int ReadTableTrailer(std::int64_t* previous, std::int64_t* xrefStm);
    int ReadTyped(int kind, void* out);
    int ReadFirstInObject(int kind, void* out);
    int ConvertTyped(int kind, const char* token, void* out);
    int ReadStringPieces(int mode);
    int ReadStringAt(int mode, int depth);
    int ReadValueTextAt(std::string* out, int depth);
    // The sorted offsets of "endstream" and "endobj" in the active source, found once.
    const std::vector<std::int64_t>& KeywordOffsets();

    int ReadPageTree(const char* reference);
    int AnnotationKindAt(int* kind, int* fieldKind, int* objectNumber, const char* inheritedType,
                         unsigned long inheritedFlags, std::set<int>* seen);
    // The annotation object for the dictionary at the tokenizer; *error is the kind's
    // error, or -201 when a kind that makes an object could not be made.
    Cpdfannotcom* CreateAnnotationAt(int* error);
    static int MakesAnnotation(int kind, int fieldKind);
    static Cpdfannotcom* NewAnnotation(int kind, int fieldKind);
    // Deletes the parent fields of the field tree and empties the field list.
    void ReleaseFields();
    // Lets go of the named destinations' tree; a copy only drops its share of it.
    void ReleaseDestinations() { m_nametree.reset(); }
    int OpenEncryption();
    int AesObjectDecrypt(int number, int generation, const unsigned char* data, std::size_t length, int asIs,
                         unsigned char* out, std::size_t* outLength);
    int DecryptWithMethod(int method, int number, int generation, const unsigned char* data, std::size_t length, int asIs,
                          unsigned char* out, std::size_t* outLength);

    Cpdfinput* m_ipdf = nullptr;
    // The document this one is a copy of, or null.
    Cpdfbase* m_origin = nullptr;
    Cwunicode* m_codetable = nullptr;
    Cwunicode* m_defaulttable = nullptr;
    Cwuniworld* m_codetables = nullptr;
    std::string m_pathscratch;
    Cwstring m_fontname;
    int m_fontmissing = 0;
    int m_state = -1;
    Cpdfroot m_root;
    Cpdfdocinfo m_docinfo;
    Cpagetbl m_pages;
    Cpdfresourcetbl m_resources;
    std::map<Cplacekey, std::unique_ptr<Cpdfresource>> m_readresources;
    Cpdfpage* m_page = nullptr;
    int m_pagecount = 0;
    int m_pagesatonce = 0;
    int m_countonly = 0;
    int m_formfields = 0;
    std::set<int> m_treenodes;
    std::set<int> m_xrefstreams;
    // Shared with copies of the document.
    std::shared_ptr<Cpdfnamestree> m_nametree;
    std::shared_ptr<Cpdfacroform> m_acroform;
    std::shared_ptr<Cocprop> m_ocprop;
    int m_options = 1;
    int m_reportflags = 0;
    Cwperrorlisttbl m_report;
    std::vector<Creport> m_keptreports;
    int m_keepingreports = 0;
    Cxrefstbltbl* m_xref = nullptr;
    Cpdftrailer* m_trailer = nullptr;
    std::string m_string;
    int m_lasthex = 0;
    int m_toggle = 1;
    Cpdfencryption* m_encryption = nullptr;
    int m_accesslevel = 2;
    Cwaesex m_aes;
    std::size_t m_decodelimit = std::size_t{1} << 30;
    std::set<int> m_expanding;
    Cactionwalk m_actionwalk;
    Cfieldwalk m_fieldwalk;
    int m_readactions = 0;
    int m_readannots = 1;
    Cpdfannottbl m_annots;
    Clongtbl m_fieldlist;
    std::map<const Cpdfstream*, std::vector<std::int64_t>> m_keywords;
};

// The last detail of the error recorded now as "tag[value]" when the record has more
// than one detail; else empty.
int LastErrorDetailText(Cwstring* out);

// Decodes the escapes of a literal string's content.
std::string DecodeLiteralString(const char* text, std::size_t length);
// Hexadecimal digits in pairs; other characters are ignored, an odd last digit gets 0.
std::string DecodeHexString(const char* text, std::size_t length);
