// The one pattern by which the converter kernel binds the product family's outside
// libraries: the library file lies below the family's install root (GetCorlattPath) in a
// folder such as "Common Files/Bin/" or "Assembly/", is loaded by that full path (a
// ".dll" name is found as the shared object the build makes of it), and every entry point
// is looked up by its export name. A library or export that is missing leaves its address
// null, and each wrapper of a binding answers its fixed fallback then.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/mfc/mfc_string.h"
#include "platform/win/dynlib/dynlib.h"

// The install root that the bindings load from: GetCorlattPath, or the folder pinned by
// a test (null gives GetCorlattPath back).
CString GetZuOutsideLibraryRoot();
void PinZuOutsideLibraryRootForTesting(const char* root);

class CZuOutsideLibrary {
public:
    CZuOutsideLibrary() = default;
    ~CZuOutsideLibrary();
    // A copy holds a reference of its own to the same library.
    CZuOutsideLibrary(const CZuOutsideLibrary& other) { *this = other; }
    CZuOutsideLibrary& operator=(const CZuOutsideLibrary& other);

    // Loads root + folder + file, the parts joined as they stand; true when loaded.
    bool Load(const char* folder, const char* file);
    // Loads the library of a full path of its own.
    bool LoadPath(const char* path);
    // The full path of the last Load, whether it loaded or not.
    const CString& GetPath() const { return m_path; }
    bool IsLoaded() const { return m_module != nullptr; }
    // Whether a file lies at the path (a library that is there but does not load is
    // told apart from one that is missing).
    int IsFileExist() const;

    // The export's address; null without the library or the export.
    void* Find(const char* exportName) const;
    template <class F>
    F Find(const char* exportName) const {
        return reinterpret_cast<F>(Find(exportName));
    }

    // The library stays loaded until the process ends, whatever happens to this object.
    void KeepLoaded() { m_keep = true; }
    void Free();

private:
    platform::win::dynlib::ModuleHandle m_module = nullptr;
    CString m_path;
    bool m_keep = false;
};

// The two-call text protocol of the family's libraries: `call` (null) gives the length n
// of the text, `call` (buffer) fills a buffer of it. The buffer has n + 1 zeroed bytes,
// as the libraries write the terminating zero behind the text they announce. With
// exactLength the text is the n bytes as they stand, else the bytes up to the first zero.
// An answer of 0 or less, or one beyond any text's size, gives the empty text.
std::string ZuReadOutsideText(const std::function<std::int32_t(char*)>& call, bool exactLength);
