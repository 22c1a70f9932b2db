// Annotations of a page: what every annotation shares, the kinds the reader makes objects
// of, and the document's table that owns them. Arrays and dictionaries (appearance,
// border, colour, geometry) are not parsed while an annotation is read: the reader keeps
// a saved position of the value, which the consumer restores to read what it needs.
// Numbers, names and text strings are read at once.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"

class Cpdfannotpopup;
class Cpdfactcom;
class Cpdfdestitem;
class Cpdffilespec;

// Annotation kind codes.
enum {
    kAnnotWidget = 1,
    kAnnotPopup = 2,
    kAnnotLink = 3,
    kAnnotText = 4,
    kAnnotFreeText = 5,
    kAnnotFile = 6,
    kAnnotLine = 7,
    kAnnotSquare = 8,
    kAnnotCircle = 9,
    kAnnotHighlight = 10,
    kAnnotUnderline = 11,
    kAnnotSquiggly = 12,
    kAnnotStrikeOut = 13,
    kAnnotStamp = 14,
    kAnnotInk = 15,
    kAnnotCaret = 16,
    kAnnotPolyLine = 17,
    kAnnotPolygon = 18,
    kAnnotSound = 19,
    kAnnotMovie = 20,
    kAnnotPrinterMark = 21,
    kAnnotTrapNet = 22,
};

// The key map of a key table: each key's reader slot, from the class's own list first,
// then the further list, then the common readers; -1 for a key none of them serves.
using Cannotslots = std::initializer_list<std::pair<const char*, int>>;
std::vector<int> AnnotKeyMap(const char* const* keys, Cannotslots own, Cannotslots more = {});

// The kind code of a /Subtype name, -1 for any other.
int LookupAnnotSubtype(const char* name);

class Cpdfannotcom : public Cpdfdictionary {
public:
    Cpdfannotcom() = default;
    ~Cpdfannotcom() override;

    // Calls the reader that the class's key map names for the key (slot 1).
    int ReadKey(int index) override;
    // Frees what the annotation owns: rectangle, /AS, the saved positions, pop-up, action.
    virtual void Clear();
    // Walks the class's key table: 0 or the first error.
    virtual int Read();
    virtual int ReadFlags();
    virtual int ReadRect();
    virtual int ReadAppearanceState();
    virtual int ReadAppearance();
    virtual int ReadColor();
    virtual int ReadBorderStyle();
    virtual int ReadPageRef();
    virtual int ReadContents();
    virtual int ReadTitle();
    virtual int ReadUniqueName();
    virtual int ReadModDate();
    virtual int ReadPopup();
    virtual int ReadAction();
    virtual int ReadBorder();
    virtual int ReadOpacity();
    virtual int ReadSubject();

    int m_kind = -1;
    int m_reserved = 0;
    double* m_rect = nullptr;  // left, bottom, right, top
    char m_pageref[32] = {};
    unsigned int m_flags = 0;
    char* m_as = nullptr;  // 128 bytes
    Cpdfreadsts* m_ap = nullptr;
    Cpdfreadsts* m_bs = nullptr;
    Cpdfreadsts* m_color = nullptr;
    Cpdfreadsts* m_border = nullptr;
    Cwstring m_contents;
    Cwstring m_title;
    Cwstring m_nm;
    Cwstring m_moddate;
    Cpdfannotpopup* m_popup = nullptr;
    Cpdfactcom* m_action = nullptr;
    int m_page = 0;
    double m_opacity = 1.0;
    Cwstring m_subject;

protected:
    // The reader of a key-map entry: a virtual slot (4 and up), or a class's own plain
    // reader (codes from kOwnReader on).
    virtual int CallSlot(int slot);
    // Walks the key table, each key's reader chosen by the map.
    int ReadWithMap(const char* const* keys, const int* map);
    // A name value into *buffer (128 bytes, made on first use).
    int ReadNameBuffer(char** buffer);
    // Four numbers in array order, unchanged; zeros for a missing object.
    int ReadFourNumbers(double** block);
    // A saved position of an optional dictionary (array) value.
    int SaveOptional(Cpdfreadsts** position, int array);
    // "true" 1, "false" or "null" 0, a missing object 0; -23 for anything else.
    int ReadOpenFlag(int* value);

    static constexpr int kOwnReader = 100;
    const int* m_map = nullptr;
};

// The owner of every annotation of the document; a pop-up is deleted by the annotation
// that names it, once, whether or not the table holds it too.
class Cpdfannottbl : public Clongtbl {
public:
    ~Cpdfannottbl() override { RemoveAll(); }
    void RemoveAll() override;
    Cpdfannotcom* Get(int index) const { return reinterpret_cast<Cpdfannotcom*>(GetValue(index, nullptr)); }
};

class Cpdfannotpopup : public Cpdfannotcom {
public:
    Cpdfannotpopup() { m_kind = kAnnotPopup; }
    ~Cpdfannotpopup() override { Clear(); }
    void Clear() override;
    int Read() override;
    virtual int ReadOpen();

    int m_open = 0;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannotlink : public Cpdfannotcom {
public:
    Cpdfannotlink() { m_kind = kAnnotLink; }
    ~Cpdfannotlink() override { Clear(); }
    void Clear() override;
    int Read() override;
    virtual int ReadDest();
    virtual int ReadH();
    virtual int ReadPA();

    char* m_h = nullptr;
    Cpdfdestitem* m_dest = nullptr;
    Cpdfreadsts* m_pa = nullptr;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannottext : public Cpdfannotcom {
public:
    Cpdfannottext() { m_kind = kAnnotText; }
    ~Cpdfannottext() override { Clear(); }
    void Clear() override;
    int Read() override;
    virtual int ReadOpen();
    virtual int ReadName();

    int m_open = 0;
    char* m_name = nullptr;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannotfreetext : public Cpdfannotcom {
public:
    Cpdfannotfreetext() { m_kind = kAnnotFreeText; }
    ~Cpdfannotfreetext() override { Clear(); }
    int Read() override;
    virtual int ReadDA();
    virtual int ReadDS();
    int ReadQ();

    int m_q = 0;
    Cwstring m_da;
    Cwstring m_ds;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannotfile : public Cpdfannotcom {
public:
    Cpdfannotfile() { m_kind = kAnnotFile; }
    ~Cpdfannotfile() override { Clear(); }
    void Clear() override;
    int Read() override;
    virtual int ReadName();
    virtual int ReadFS();

    Cpdffilespec* m_fs = nullptr;
    char* m_name = nullptr;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannotline : public Cpdfannotcom {
public:
    Cpdfannotline() { m_kind = kAnnotLine; }
    ~Cpdfannotline() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadL();
    int ReadLE();
    int ReadIC();

    Cpdfreadsts* m_l = nullptr;
    Cpdfreadsts* m_le = nullptr;
    Cpdfreadsts* m_ic = nullptr;

protected:
    int CallSlot(int slot) override;
};

// Square (8) or circle (9).
class Cpdfannotsquare : public Cpdfannotcom {
public:
    explicit Cpdfannotsquare(int kind) { m_kind = kind; }
    ~Cpdfannotsquare() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadRD();
    int ReadBE();
    int ReadIC();

    double* m_rd = nullptr;
    Cpdfreadsts* m_be = nullptr;
    Cpdfreadsts* m_ic = nullptr;

protected:
    int CallSlot(int slot) override;
};

// Highlight, underline, squiggly or strike-out (10 to 13).
class Cpdfannottxtmarkup : public Cpdfannotcom {
public:
    explicit Cpdfannottxtmarkup(int kind) { m_kind = kind; }
    ~Cpdfannottxtmarkup() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadQuadPoints();

    Cpdfreadsts* m_quadpoints = nullptr;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannotstamp : public Cpdfannotcom {
public:
    Cpdfannotstamp() { m_kind = kAnnotStamp; }
    ~Cpdfannotstamp() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadName();

    char* m_name = nullptr;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannotink : public Cpdfannotcom {
public:
    Cpdfannotink() { m_kind = kAnnotInk; }
    ~Cpdfannotink() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadInkList();

    Cpdfreadsts* m_inklist = nullptr;

protected:
    int CallSlot(int slot) override;
};

class Cpdfannotcaret : public Cpdfannotcom {
public:
    Cpdfannotcaret() { m_kind = kAnnotCaret; }
    ~Cpdfannotcaret() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadRD();
    int ReadSy();

    double* m_rd = nullptr;
    char* m_sy = nullptr;

protected:
    int CallSlot(int slot) override;
};

// Polyline (17) or polygon (18).
class Cpdfannotpoly : public Cpdfannotcom {
public:
    explicit Cpdfannotpoly(int kind) { m_kind = kind; }
    ~Cpdfannotpoly() override { Clear(); }
    void Clear() override;
    int Read() override;
    int ReadVertices();
    int ReadLE();
    int ReadBE();
    int ReadIC();

    Cpdfreadsts* m_vertices = nullptr;
    Cpdfreadsts* m_le = nullptr;
    Cpdfreadsts* m_be = nullptr;
    Cpdfreadsts* m_ic = nullptr;

protected:
    int CallSlot(int slot) override;
};
