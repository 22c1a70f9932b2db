// The interactive form: one widget object per widget annotation, of a class chosen by the
// field type, and parent objects for the fields that only group others (they hold the
// inherited values and link the tree). Signature fields keep their signature dictionary.
#pragma once

#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfannot.h"

class Cpdfformprt;
class Cpdfsigndic;

// Field kinds.
enum {
    kFieldText = 1,
    kFieldSignature = 2,
    kFieldCombo = 10,
    kFieldList = 11,
    kFieldPushButton = 20,
    kFieldCheckBox = 21,
    kFieldRadio = 22,
    kFieldParent = 100,
};

class Cpdfwidget : public Cpdfannotcom {
public:
    Cpdfwidget() { m_kind = kAnnotWidget; }
    ~Cpdfwidget() override { Cpdfwidget::Clear(); }
    void Clear() override;
    int ReadTitle() override;
    virtual int ReadFieldFlags();
    // The base readers of /V and /DV: a string, or every string of an array.
    virtual int ReadValue();
    virtual int ReadDefaultValue();
    virtual int ReadMK();
    virtual int ReadDA();
    virtual int ReadFT();
    virtual int ReadDR();
    virtual int ReadAA();
    virtual int ReadParent();

    // The value at the tokenizer into the table by its kind; 0 or a negative error.
    int ReadValueStrings(Cstrtbl* table);
    // Every string of the array value, at any depth; -11 without a table.
    int ReadArrayStrings(Cstrtbl* table);

    int m_fieldkind = -1;
    unsigned int m_fieldflags = 0;
    Cstrtbl m_values{1};
    Cstrtbl m_defvalues{1};
    int m_reserved2 = 0;
    int m_valuekind = 100;  // the kind of /V; 100 when it was not read
    Cpdfreadsts* m_mk = nullptr;
    Cwstring m_da;
    Cpdfreadsts* m_dr = nullptr;
    Cpdfactcom* m_aa = nullptr;
    char m_ft[128] = {};
    Cpdfformprt* m_parentfield = nullptr;  // not owned

protected:
    int CallSlot(int slot) override;
};

// A field that groups others: the values its kids inherit.
class Cpdfformprt : public Cpdfwidget {
public:
    Cpdfformprt() { m_fieldkind = kFieldParent; }
    ~Cpdfformprt() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadValue() override;
    int ReadDefaultValue() override;
    virtual int ReadOpt();

    Clongtbl m_kids;  // Cpdfwidget pointers, not owned
    Cstrtbl m_optvalues{1};
    Cpdfwidget* m_firstchild = nullptr;

protected:
    int CallSlot(int slot) override;
};

class Cpdfformcom : public Cpdfwidget {
public:
    // The first state other than /Off of the normal appearance of a check box or radio
    // button; empty when there is only /Off.
    int FindOnState(Cwstring* out);

    Cwstring m_unused;
};

class Cpdfformtext : public Cpdfformcom {
public:
    Cpdfformtext() { m_fieldkind = kFieldText; }
    ~Cpdfformtext() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadValue() override;
    int ReadDefaultValue() override;

    int m_q = 0;
    int m_maxlen = 0;

protected:
    int CallSlot(int slot) override;
};

class Cpdfformbtn : public Cpdfformcom {
public:
    Cpdfformbtn() { m_fieldkind = kFieldPushButton; }
    int Read() override;
};

class Cpdfformchkbox : public Cpdfformcom {
public:
    Cpdfformchkbox() { m_fieldkind = kFieldCheckBox; }
    ~Cpdfformchkbox() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadValue() override;
    int ReadDefaultValue() override;
    int ReadOpt();

    Cwstring m_onstate;
    Cwstring m_opt;

protected:
    int CallSlot(int slot) override;
};

class Cpdfformradio : public Cpdfformchkbox {
public:
    Cpdfformradio() { m_fieldkind = kFieldRadio; }
    int ReadValue() override;
    int ReadDefaultValue() override;
};

// One entry of a choice field's /Opt.
class Cformlistitem {
public:
    virtual ~Cformlistitem() = default;
    Cwstring m_text;
    Cwstring m_export;  // empty when the option was a single text
};

class Cformlisttbl : public Cptrtbl {
public:
    Cformlisttbl() : Cptrtbl(1) {}
    ~Cformlisttbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cformlistitem*>(item); }
    Cformlistitem* Get(int index) const { return reinterpret_cast<Cformlistitem*>(GetValue(index, nullptr)); }
};

class Cpdfformcombo : public Cpdfformcom {
public:
    Cpdfformcombo() { m_fieldkind = kFieldCombo; }
    ~Cpdfformcombo() override { Cpdfformcombo::Clear(); }
    void Clear() override;
    int Read() override;
    int ReadValue() override;
    int ReadDefaultValue() override;
    int ReadOptions();
    int ReadIndices();

    Cformlisttbl m_options;
    Clongtbl m_selected;

protected:
    int CallSlot(int slot) override;
};

class Cpdfformlist : public Cpdfformcombo {
public:
    Cpdfformlist() { m_fieldkind = kFieldList; }
    ~Cpdfformlist() override { Clear(); }
    void Clear() override;
    int Read() override;

    int m_topindex = 0;

protected:
    int CallSlot(int slot) override;
};

class Cpdfformsign : public Cpdfformcom {
public:
    Cpdfformsign() { m_fieldkind = kFieldSignature; }
    ~Cpdfformsign() override { Clear(); }
    void Clear() override;
    int Read() override;
    // /V: the signature dictionary.
    int ReadValue() override;
    // /DV is skipped.
    int ReadDefaultValue() override { return 0; }

    Cpdfsigndic* m_sigdic = nullptr;
};

// The signature dictionary of a signature field's value. It is read and kept; nothing
// checks the signature.
class Cpdfsigndic : public Cpdfdictionary {
public:
    ~Cpdfsigndic() override { Clear(); }
    int ReadKey(int index) override;
    virtual void Clear();
    virtual int Read();
    virtual int ReadSignName();
    virtual int ReadReason();
    virtual int ReadLocation();
    virtual int ReadSignDate();
    virtual int ReadFilter();
    virtual int ReadSubFilter();
    virtual int ReadNumber();
    virtual int ReadSigBytes();
    virtual int ReadByteRange();

    Cwstring m_signame;
    Cwstring m_reason;
    Cwstring m_location;
    Cwstring m_sigdate;
    Cwstring m_filter;
    Cwstring m_subfilter;
    int m_number = 0;
    Ccomlocalmem m_sigbytes;
    int m_siglength = 0;
    Clongtbl m_byterange;
    Clongtbl m_blocks;  // owned Ccomlocalmem pointers
};

// The widget or parent field of the table (and below its parent fields) with the object
// number, or null.
Cpdfwidget* FindFieldIn(const Clongtbl& fields, int number);
// The widget itself when it is not a parent field, else the first terminal field below it.
Cpdfwidget* FindTerminalField(Cpdfwidget* widget);
