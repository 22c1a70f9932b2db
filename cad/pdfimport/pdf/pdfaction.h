// Destinations and actions: a page with a view of it, and what a viewer does when an
// annotation or field is used. Both are kept as records for the consumers; nothing here
// performs an action, opens a file or follows a link.
#pragma once

#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"
#include "cad/pdfimport/pdf/pdffilespec.h"

class Cpdfbase;
class Cpagetbl;

// Fit types.
enum { kFitXyz = 0, kFitFit = 1, kFitH = 2, kFitV = 3, kFitR = 4, kFitB = 5, kFitBH = 6, kFitBV = 7 };

class Cpdfdestitem {
public:
    Cpdfdestitem() = default;
    virtual ~Cpdfdestitem() { delete[] m_params; }
    Cpdfdestitem(const Cpdfdestitem&) = delete;
    Cpdfdestitem& operator=(const Cpdfdestitem&) = delete;
    // Every member of the other, the parameters into an own block: 0 or -201.
    int Copy(const Cpdfdestitem& other);

    int m_pageno = 0;  // from 1; 0 when no page was found
    int m_fit = kFitXyz;
    int m_nullflags[4] = {1, 1, 1, 1};
    double* m_params = nullptr;  // four values, or null
    int m_unconverted = 0;       // the parameters are in PDF page space
    int m_nullpage = 0;
};

// Action types.
enum {
    kActionGoTo = 1,
    kActionGoToR = 2,
    kActionLaunch = 3,
    kActionUri = 5,
};

class Cpdfactcom {
public:
    explicit Cpdfactcom(int type = 0) : m_type(type) {}
    virtual ~Cpdfactcom();
    Cpdfactcom(const Cpdfactcom&) = delete;
    Cpdfactcom& operator=(const Cpdfactcom&) = delete;

    // A copy of the same class; null (with -201 recorded without memory) when it fails.
    virtual Cpdfactcom* Clone() const;
    // From another of the same class: 0 or a negative error.
    virtual int CopyFrom(const Cpdfactcom& other);

    int m_type = 0;
    int m_trigger = 0;
    Cpdfactcom* m_next = nullptr;  // owned with the rest of its chain
};

class Cpdfactgoto : public Cpdfactcom {
public:
    Cpdfactgoto() : Cpdfactcom(kActionGoTo) {}
    Cpdfactcom* Clone() const override;
    int CopyFrom(const Cpdfactcom& other) override;

    Cpdfdestitem m_dest;
};

class Cpdfactgotor : public Cpdfactgoto {
public:
    Cpdfactgotor() { m_type = kActionGoToR; }
    Cpdfactcom* Clone() const override;
    int CopyFrom(const Cpdfactcom& other) override;

    Cwstring m_file;
    int m_newwindow = 0;  // 0 not given or unreadable, 1 false, 2 true
};

// The Windows launch parameters of a launch action.
class Cpdfwinlaunchparm : public Cpdfdictionary {
public:
    int ReadKey(int index) override;
    int Read();
    void CopyFrom(const Cpdfwinlaunchparm* other);
    Cpdfwinlaunchparm* Clone() const;

    Cwstring m_winfile;
    Cwstring m_windir;
    Cwstring m_winop;
    Cwstring m_winparam;
};

class Cpdfactlaunch : public Cpdfactcom {
public:
    Cpdfactlaunch() : Cpdfactcom(kActionLaunch) {}
    ~Cpdfactlaunch() override { delete m_win; }
    Cpdfactcom* Clone() const override;
    int CopyFrom(const Cpdfactcom& other) override;

    Cpdffilespec m_filespec;
    Cpdfwinlaunchparm* m_win = nullptr;
};

class Cpdfacturi : public Cpdfactcom {
public:
    Cpdfacturi() : Cpdfactcom(kActionUri) {}
    Cpdfactcom* Clone() const override;
    int CopyFrom(const Cpdfactcom& other) override;

    Cwstring m_uri;
    int m_ismap = 0;
};

int LookupFitType(const char* name);
// Parses the contents of an explicit destination array into the record, the page found
// by its object number in the table and the parameters converted into its figure space.
int ParseExplicitDestination(const char* text, Cpagetbl& pages, Cpdfdestitem* dest, Cpdfbase* doc);

// The action readers at the tokenizer: the action, or null with the error.
Cpdfactcom* ReadGoToAction(Cpdfbase* doc, Cpdfinput* in, int* error);
Cpdfactcom* ReadGoToRAction(Cpdfbase* doc, Cpdfinput* in, int* error);
Cpdfactcom* ReadLaunchAction(Cpdfbase* doc, Cpdfinput* in, int* error);
Cpdfactcom* ReadUriAction(Cpdfbase* doc, Cpdfinput* in, int* error);
// The action of a saved /Next position (null for none or when it cannot be read); a
// chain that comes back to an action of its own, or runs too deep, gives null with -23.
Cpdfactcom* ReadNextAction(const Cpdfreadsts* position, Cpdfbase* doc, Cpdfinput* in, int* error = nullptr);
