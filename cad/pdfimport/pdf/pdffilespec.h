// File references (/FS, /F) of annotations and actions: the file names as text and, for files
// carried in the document, where their embedded file streams start (read by the caller).
#pragma once

#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"

class Cpdfembedfile : public Cpdfdictionary {
public:
    Cpdfembedfile() = default;
    ~Cpdfembedfile() override { Clear(); }

    int ReadKey(int index) override;
    virtual void Clear();
    virtual int Read();
    // Copies of the other's positions and its binding: 0, or -201 at the first position
    // that cannot be made (the binding then stays).
    int Assign(const Cpdfembedfile& other);

    Cpdfreadsts* m_file = nullptr;  // "/F"
    Cpdfreadsts* m_dos = nullptr;
    Cpdfreadsts* m_mac = nullptr;
    Cpdfreadsts* m_unix = nullptr;
};

class Cpdffilespec : public Cpdfdictionary {
public:
    Cpdffilespec() = default;
    ~Cpdffilespec() override { Clear(); }

    int ReadKey(int index) override;
    virtual void Clear();
    virtual int Read();
    // An independent copy of the other: 0 or -201.
    int Assign(const Cpdffilespec& other);

    Cwstring m_filename;  // "/F"
    Cwstring m_dosname;
    Cwstring m_macname;
    Cwstring m_unixname;
    Cwstring m_unicodename;  // "/UF"
    Cpdfembedfile* m_embedded = nullptr;
};
