// CQoConverter: the base class of every figure-format converter. Each object puts itself
// at the tail of the figure manager's converter list when it is constructed (converters
// are normally static objects of a plug-in library, so they register while it loads; one
// made before the kernel's start joins the list when the start makes the manager) and
// takes itself out again when it is destroyed. The list does not own them.
//
// The kernel reaches a converter only through the virtual operations below: whether it
// reads or writes a path, its file kinds, load and save, previews, and its settings by
// name through an automation parameter map. Queries and actions answer non-zero for yes
// and success; SetProperty answers 0 for success and a negative code for failure.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "cad/kernel/geom/sync_ui.h"
#include "platform/com/variant.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/resources/modules.h"
#include "platform/win/types.h"

class CQoFig;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoElemArray;
class CQoFontStyleCtrl;
class CQoHatching;
class CStringList;
class CWnd;
struct LinAttr;
struct HDC__;
using HDC = HDC__*;

class CQoConverter : public CObject {
    VT_DECLARE_DYNAMIC(CQoConverter)

public:
    using HINSTANCE = platform::win::resources::ModuleHandle;
    using VARIANT = platform::com::VARIANT;
    using RECT = platform::win::RECT;

    // How a load is meant: into a figure that will be kept, or into a temporary figure
    // that is only drawn as a preview.
    enum LoadMode { LoadNormal = 0, LoadPreview = 1 };

    // One named setting of the automation parameter map; a map is a static array closed
    // by an entry whose name is null. Whether `address` is an offset into the converter
    // object or an absolute address is marked by `isMember`, never guessed from its value.
    struct _tagQOAUT_PARAM {
        const char* name;   // compared without letter case
        int type;           // VT_I4 int, VT_R8 double, VT_BOOL int, VT_BSTR and VT_LPSTR CString
        std::uintptr_t address;
        int isMember;       // non-zero: an offset from the start of the converter object
    };

    CQoConverter();
    ~CQoConverter() override;
    CQoConverter(const CQoConverter&) = delete;
    CQoConverter& operator=(const CQoConverter&) = delete;

    virtual int Initialize() { return 1; }
    virtual int Terminate() { return 1; }
    virtual HINSTANCE GetInstance() const { return m_hInstance; }
    // The language library when there is one, else the converter's own module.
    virtual HINSTANCE GetResourceHandle() const {
        return m_hResource != nullptr ? m_hResource : m_hInstance;
    }
    // The type text shown before the extension in file dialogs.
    virtual const char* GetFileTypeString() = 0;
    // The extension with its leading dot.
    virtual const char* GetFileExtString() = 0;
    virtual int GetIcon() const { return 0; }
    virtual int IsPropertyEnable() const { return 0; }
    virtual int DoProperty(CWnd* /*parent*/, int /*page*/) { return 0; }
    virtual const _tagQOAUT_PARAM* GetAutParamMap() { return nullptr; }
    // 0 when stored; -9 no map, -1 no such name, -2 a value that does not fit the entry.
    virtual int SetProperty(const char* name, const VARIANT& value);
    // 1 with the value when the map has the name, else 0; the VARIANT is cleared first. A
    // VT_LPSTR value points at the converter's own text; a VT_BSTR one is the caller's.
    virtual int GetProperty(const char* name, VARIANT& value) const;
    virtual int IsHelpEnable() const { return 0; }
    virtual int DoHelp(CWnd* /*parent*/) { return 0; }
    // Pass 0 may answer by the path's name, pass 1 by the file's contents; a null path
    // with pass 0 asks whether the converter reads (writes) at all.
    virtual int IsLoadEnable(const char* /*path*/, int /*pass*/) const { return 0; }
    virtual int DoLoad(const char* /*path*/, CQoFig* /*fig*/, CQoSyncUI* /*sync*/,
                       LoadMode /*mode*/) {
        return 0;
    }
    virtual int IsSaveEnable(const char* /*path*/, int /*pass*/) const { return 0; }
    virtual int DoSave(const char* /*path*/, CQoFig* /*fig*/, CQoSyncUI* /*sync*/,
                       const char* /*option*/) {
        return 0;
    }
    // Non-zero when the figure's unit scale is 1 as the kernel compares scales.
    virtual int IsUnitSave(double unit) const;
    // Loads the file into a temporary figure and draws it into the rectangle of the
    // device context; 0 for a null context or path or a failed load.
    virtual int DrawImage(HDC dc, const RECT& rect, const char* path, CQoSyncUI* sync);
    // Reads a template drawing into the figure and keeps only its settings.
    virtual int LoadTemplate(CQoFig* fig, const char* path);
    // Appends one main item of this converter for the file-kind registry; 1.
    virtual int GetConvItem(CObArray& items);
    // "type (*ext)", or an empty text when either is empty; verNo names a write version.
    virtual CString GetFilterNameString(int verNo);
    // The name of the object's own run-time class.
    virtual const char* GetClassStringA() const;

    unsigned long GetBaseAttr() const { return m_dwBaseAttr; }
    void SetBaseAttr(unsigned long attr) { m_dwBaseAttr = static_cast<std::uint32_t>(attr); }
    unsigned long GetFileKind(unsigned long mask) const { return mask & m_dwFileKind; }
    // The class name, cached on first use.
    const char* GetClassString();
    // Another converter that accepts the path (pass 0, then pass 1); null when none does or
    // a search is running already on this thread.
    CQoConverter* GetConverter(const char* path, int load) const;

    // ---- Services for target formats with a simpler element model ----
    // The elements of the line-end shape at one end (flags bit 0: the end, else the
    // start; 0x1000 asks for fillable closed shapes): their count, 0 without a shape.
    static int ExpandElemTip(const CQoDtbRecord& record, int flags, CQoElemArray* out);
    // One record per element on the database and layer; non-zero when every one was written.
    static int WriteTip(CQoDtbCtrl* ctrl, int dtbNo, int layerNo, const LinAttr* attr,
                        const CQoElemArray& elems);
    // Replaces the line-end shapes of every record (those listed in keep stay) by plain
    // elements, in a group node each when group is non-zero; 1.
    static int ExpandElemTipWrite(CQoDtbCtrl* ctrl, int dtbNo, int group, int* keep,
                                  int keepCount);
    // The same, passing over the records for which skip answers non-zero (a writer that
    // writes those records' line ends itself).
    using TipSkipProc = int (*)(CQoDtbCtrl* ctrl, int dtbNo, const CQoDtbRecord& record);
    static int ExpandElemTipWrite(CQoDtbCtrl* ctrl, int dtbNo, int group, int* keep,
                                  int keepCount, TipSkipProc skip);
    // The same for the one record of that number.
    static int ExpandRecordTipWrite(CQoDtbCtrl* ctrl, int dtbNo, int group, std::uint32_t elemNo);
    // Splits a text into text records of one line and layout run each (flags bit 0 keeps
    // vertical texts in runs, bit 1 fits the run widths to their bytes) and turns the
    // characters the target cannot hold into outlines (0x100 characters outside the code
    // page, 0x200 the drawing symbols, 0x400 the frame separators). The new records are
    // appended to out and are the caller's; the size of out, or -1.
    using RecordArray = CArray<CQoDtbRecord*, CQoDtbRecord*>;
    static int ExpandString(const CQoDtbRecord& text, RecordArray& out, CQoFontStyleCtrl* fonts,
                            unsigned long flags);
    // The outline records of one laid-out character (a CQoVFont::VlData item): 1 for the
    // box of a frame separator, else 0.
    static int ExpandGryphText(const void* item, const CQoDtbRecord* text, RecordArray& out,
                               CQoFontStyleCtrl* fonts, unsigned long flags);
    // Resolves the composite nodes of the active database into plain elements; 0 without
    // a database controller or an active database.
    static int Resolve(CQoFig* fig, const CStringList* names);
    // A resolved duplicate that the caller owns, or null; the figure stays as it is.
    static CQoFig* ResolveCopy(CQoFig* fig, const CStringList* names);
    // Hatching flags: 0x1 filled closed elements become hatching nodes, 0x2 only those
    // whose fill has a pattern, 0x10 pattern fills become line hatching, 0x20 with 0x10
    // only hatching nodes whose fill has a pattern.
    static int FillElem2Hatching(const CQoDtbRecord& record, CQoHatching* hatching,
                                 unsigned long flags);
    // A negative database number translates every database that is not a work database;
    // 1, or 0 when a walk failed.
    static int TranslateHatching(CQoDtbCtrl* ctrl, int dtbNo, unsigned long flags);

    // Set by the plug-in loader; the language handle is null when the plug-in has none.
    HINSTANCE GetLanguageHandle() const { return m_hResource; }
    void SetInstance(HINSTANCE module) { m_hInstance = module; }
    void SetResourceHandle(HINSTANCE module) { m_hResource = module; }

protected:
    // One record of TranslateHatching; the context names the hatching object and flags.
    static int TranslateHatchingFunc(std::uint32_t flags, CQoDtbRecord* record, long context);

    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hResource = nullptr;
    std::uint32_t m_dwFileKind = 0x1003;
    std::uint32_t m_dwBaseAttr = 0;
    CString m_strClassName;
};

// The offset of a data member from the start of its class: the value that the platform's
// C++ ABI stores in a pointer to data member.
template <class C, class M>
std::uintptr_t QoAutMemberOffset(M C::*member) {
    static_assert(sizeof member == sizeof(std::ptrdiff_t));
    return static_cast<std::uintptr_t>(std::bit_cast<std::ptrdiff_t>(member));
}

// Entries of an automation parameter map: a member of the converter class, a variable of
// static storage, and the closing entry.
#define QOAUT_PARAM_MEMBER(name, type, cls, member) \
    { name, type, QoAutMemberOffset(&cls::member), 1 }
#define QOAUT_PARAM_STATIC(name, type, variable) \
    { name, type, reinterpret_cast<std::uintptr_t>(&(variable)), 0 }
#define QOAUT_PARAM_END \
    { nullptr, 0, 0, 0 }
