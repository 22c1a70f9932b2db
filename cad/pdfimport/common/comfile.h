// Paths, small file operations and temporary files. Both "\" and "/" separate, and a
// separator is never the trail byte of a double-byte character of the process's code
// page. Failures are recorded with the path under "Filename" (or "Directory").
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/stdfile.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

int com_isseparator(char c);
const char* com_getfilename(const char* path);
const char* com_getextension(const char* path, int withDot);
const char* com_skipseparators(const char* p);
const char* com_copyuntilseparator(const char* p, Cwstring* out);

// A path as its components: root ("X:" or a UNC server), absolute and UNC flags.
class Ccomdirname : public Cstrtbl {
public:
    Ccomdirname() = default;
    ~Ccomdirname() override { RemoveAll(); }
    virtual void Reset(int keep);
    // 0, or -200 for a null or empty path (nothing recorded).
    int Parse(const char* path);
    const char* GetComponent(int index, int* share) const;
    int IsAbsolute() const { return m_absolute; }
    int IsUnc() const { return m_unc; }
    const char* GetRoot() const { return m_root.GetStr(); }

protected:
    int m_absolute = 0;
    Cwstring m_root;
    Cwstring m_work;
    int m_unc = 0;
};

class Ccomfilename : public Ccomdirname {
public:
    const char* GetFileName() const;
    int GetBaseName(Cwstring* out) const;
    const char* GetBaseNameText();
};

int com_isexist(const char* path, int normalise);
int com_isdir(const char* path, int normalise);
int com_isfile(const char* path, int normalise);
// The size in bytes, or a negative code.
std::int64_t com_getfilesize(const char* path);
int com_deletefile(const char* path);
int com_movefile(const char* oldPath, const char* newPath);
// The temporary folder without a trailing separator; its length, or -31.
int com_gettemppath(char* buffer, int size);
// A new empty file with a unique name in the folder (the temporary folder when empty).
int com_gettempfilename(const char* folder, Cwstring* name, const char* prefix);
// A unique temporary file name: "<name>" + thread id in hex + ".tmp" + suffix, created
// exclusively (mode 0600), so no one else can take it between here and the caller's
// use; its text, or null with the code in status.
const char* com_tempfilename(const char* folder, const char* prefix, const char* suffix, int keep,
                             Cwstring* name, int* status);

// A temporary file deleted with its holder; an attached reader's file is closed first.
class Ccomlocaltmp {
public:
    explicit Ccomlocaltmp(Ccomstdfile* reader = nullptr) : m_reader(reader) {}
    Ccomlocaltmp(const Ccomlocaltmp&) = delete;
    Ccomlocaltmp& operator=(const Ccomlocaltmp&) = delete;
    virtual ~Ccomlocaltmp() { Release(); }

    const char* Create(const char* folder, const char* prefix, const char* suffix, int keep, int* status);
    int Release();
    const char* GetName() const { return m_name.GetStr(); }

private:
    Cwstring m_name;
    Ccomstdfile* m_reader;
};
