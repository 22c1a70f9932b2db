// CQoLocalResource: the kernel's access to the resources of the CAD side's libraries and
// to their language libraries.
//
// A pair of modules names where resources come from: the resource handle (a language
// library, or any module whose resources take precedence) first, the instance handle
// (the owning module) second. An object attaches a pair for its scope: its resource
// handle becomes the class library's current resource source and its instance's entry
// moves to the head of the class library's list, so that texts and dialogs of that
// library are found first; the destructor puts the previous source back.
//
// The language library of a module file <stem>.<ext> is <stem><LNG>.dll, LNG being the
// three-letter language name of the locale ("JPN" for 1041); it is looked for in the
// language folder, when one is set, and then beside the module, and loaded as a data
// file (platform/win/resources/modules.h says what such a library is here). A shared
// library libX.so is the form of X.dll here, so its stem is X: libMorvane.so gives
// MorvaneJPN.dll.
//
// ToString results are interned in a ring of 64 texts: a result stays valid until 64
// further distinct texts have been interned; callers use it at once or copy it. No
// operation raises; a missing string gives an empty text.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/win/locale/locale.h"
#include "platform/win/resources/modules.h"

using platform::win::resources::AFX_EXTENSION_MODULE;

class CQoLocalResource {
public:
    using HINSTANCE = platform::win::resources::ModuleHandle;
    using HIMAGE = platform::win::resources::ImageHandle;
    using LCID = platform::win::locale::LCID;

    CQoLocalResource() = default;
    CQoLocalResource(HINSTANCE hResource, HINSTANCE hInstance) { Attach(hResource, hInstance); }
    explicit CQoLocalResource(const AFX_EXTENSION_MODULE& module) {
        Attach(module.hResource, module.hModule);
    }
    // A converter's resources: its language library (or its own module when it has none)
    // and its own module. Null attaches nothing.
    template <class Converter>
    requires requires(const Converter* c) {
        { c->GetResourceHandle() } -> std::convertible_to<HINSTANCE>;
        { c->GetInstance() } -> std::convertible_to<HINSTANCE>;
    }
    explicit CQoLocalResource(const Converter* converter) {
        if (converter != nullptr) Attach(converter->GetResourceHandle(), converter->GetInstance());
    }
    // A copy installs nothing of its own: it restores the same saved handle when it
    // ends, and counts as an attachment in force until then, so that the release count
    // stays the number of attachments that will restore a handle.
    CQoLocalResource(const CQoLocalResource& other)
        : m_hSaved(other.m_hSaved), m_hResource(other.m_hResource), m_hInstance(other.m_hInstance) {
        if (m_hResource != nullptr) ++m_nRelease;
    }
    CQoLocalResource& operator=(const CQoLocalResource& other) {
        if (this == &other) return *this;
        if (m_hResource != nullptr) --m_nRelease;  // this one will no longer restore
        m_hSaved = other.m_hSaved;
        m_hResource = other.m_hResource;
        m_hInstance = other.m_hInstance;
        if (m_hResource != nullptr) ++m_nRelease;
        return *this;
    }
    virtual ~CQoLocalResource() { Detach(); }

    void Attach(HINSTANCE hResource, HINSTANCE hInstance);
    void Detach();

    // The module of the pair that holds the resource (name and type each an id made with
    // MakeIntResource or a name), or null.
    static HINSTANCE FindResource(HINSTANCE hResource, HINSTANCE hInstance, const char* name,
                                  const char* type);
    static HINSTANCE FindResource(const AFX_EXTENSION_MODULE& module, const char* name,
                                  const char* type) {
        return FindResource(module.hResource, module.hModule, name, type);
    }
    HINSTANCE FindResource(const char* name, const char* type) const {
        return FindResource(m_hResource, m_hInstance, name, type);
    }

    // The module of the pair that holds a non-empty string with the id, or null.
    static HINSTANCE FindStringResource(HINSTANCE hResource, HINSTANCE hInstance, unsigned id);
    static HINSTANCE FindStringResource(const AFX_EXTENSION_MODULE& module, unsigned id) {
        return FindStringResource(module.hResource, module.hModule, id);
    }
    HINSTANCE FindStringResource(unsigned id) const {
        return FindStringResource(m_hResource, m_hInstance, id);
    }

    // 1 with the string, or 0 with an empty string when no module of the pair holds it.
    static int LoadString(HINSTANCE hResource, HINSTANCE hInstance, unsigned id, CString& text);
    static int LoadString(const AFX_EXTENSION_MODULE& module, unsigned id, CString& text) {
        return LoadString(module.hResource, module.hModule, id, text);
    }
    int LoadString(unsigned id, CString& text) const {
        return LoadString(m_hResource, m_hInstance, id, text);
    }
    // The bytes copied into the buffer (at most size - 1, terminated), 0 when no module of
    // the pair holds the string.
    static int LoadString(HINSTANCE hResource, HINSTANCE hInstance, unsigned id, char* buffer,
                          int size);
    static int LoadString(const AFX_EXTENSION_MODULE& module, unsigned id, char* buffer, int size) {
        return LoadString(module.hResource, module.hModule, id, buffer, size);
    }
    int LoadString(unsigned id, char* buffer, int size) const {
        return LoadString(m_hResource, m_hInstance, id, buffer, size);
    }

    // The image from the module of the pair that holds it as the resource of the image
    // type (bitmap, icon group or cursor group); with LR_LOADFROMFILE, and for other image
    // types, the resource handle loads it as it is. Null when no module is found or the
    // image does not load; the caller frees it (platform::win::resources::DeleteImage).
    static HIMAGE LoadImage(HINSTANCE hResource, HINSTANCE hInstance, const char* name,
                            unsigned type, int cx, int cy, unsigned flags);
    static HIMAGE LoadImage(const AFX_EXTENSION_MODULE& module, const char* name, unsigned type,
                            int cx, int cy, unsigned flags) {
        return LoadImage(module.hResource, module.hModule, name, type, cx, cy, flags);
    }
    HIMAGE LoadImage(const char* name, unsigned type, int cx, int cy, unsigned flags) const {
        return LoadImage(m_hResource, m_hInstance, name, type, cx, cy, flags);
    }

    // The string with the id from the pair, interned ("" when missing).
    static const char* ToString(HINSTANCE hResource, HINSTANCE hInstance, unsigned id);
    static const char* ToString(const AFX_EXTENSION_MODULE& module, unsigned id) {
        return ToString(module.hResource, module.hModule, id);
    }
    const char* ToString(unsigned id) const { return ToString(m_hResource, m_hInstance, id); }
    // A text or a string id: null stays null, a pointer above 0xFFFF is a text and comes
    // back unchanged, a value from 1 to 0xFFFF is a string id, loaded by the class
    // library's string loader (current resource source, then its list) and interned.
    static const char* ToString(const char* textOrId);
    // The format with each "%s" replaced by the string of the next id (loaded from the
    // pair; a missing one gives ""), interned. "%%" gives "%"; any other conversion is
    // copied as it stands, as only "%s" takes an argument here. A format without "%s"
    // gives "".
    template <class... Ids>
    requires(std::is_integral_v<Ids>&&...) static const
        char* ToString(HINSTANCE hResource, HINSTANCE hInstance, const char* format, Ids... ids) {
        return ToStringFormat(hResource, hInstance, format, {static_cast<unsigned>(ids)...});
    }
    template <class... Ids>
    requires(std::is_integral_v<Ids>&&...) static const
        char* ToString(const AFX_EXTENSION_MODULE& module, const char* format, Ids... ids) {
        return ToStringFormat(module.hResource, module.hModule, format,
                              {static_cast<unsigned>(ids)...});
    }
    template <class Id, class... Ids>
    requires(std::is_integral_v<Id> && (std::is_integral_v<Ids> && ...)) const
        char* ToString(const char* format, Id first, Ids... rest) const {
        return ToStringFormat(m_hResource, m_hInstance, format,
                              {static_cast<unsigned>(first), static_cast<unsigned>(rest)...});
    }

    // The language library of the module file for the locale (0: the thread's), or null.
    static HINSTANCE LoadLangResource(const char* modulePath, LCID lcid);
    static HINSTANCE LoadLangResource(HINSTANCE hModule, LCID lcid);
    // On success the record's resource handle becomes the language library.
    static HINSTANCE LoadLangResource(AFX_EXTENSION_MODULE& module, LCID lcid);

    // The process-wide language folder (null or "" clears it); "" when none is set.
    static void SetLangResourceFolder(const char* folder);
    static const char* GetLangResourceFolder();

    // The attachments in force that installed a resource handle.
    static int GetReleaseCount() { return m_nRelease; }

protected:
    static void CreateArgList(HINSTANCE hResource, HINSTANCE hInstance, const char* format,
                              std::initializer_list<unsigned> ids, std::vector<CString>& list);
    static CString FormatArgList(const char* format, const std::vector<CString>& list);
    static void DeleteArgList(std::vector<CString>& list);

private:
    static const char* ToStringFormat(HINSTANCE hResource, HINSTANCE hInstance, const char* format,
                                      std::initializer_list<unsigned> ids);

    static int m_nRelease;

    HINSTANCE m_hSaved = nullptr;
    HINSTANCE m_hResource = nullptr;
    HINSTANCE m_hInstance = nullptr;
};

// Loads the string with the id from the module whole, however long: 1 when it is not
// empty.
int qoLoadString(CQoLocalResource::HINSTANCE hModule, unsigned id, CString& text);

// The kernel's own extension module record: registered in the class library's list when
// the kernel loads, its resource handle the kernel's language library when there is one.
AFX_EXTENSION_MODULE& KernelExtensionModule();
