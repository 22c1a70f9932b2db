// Pens, fills, line joins, character pitch and line kinds of the shapes.
#pragma once

#include <atomic>
#include <cstdint>

#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/figure/figcolor.h"

class Cfigbmp;
class Cfigiodfile;
class Cfigiodstack;
class Cfigserialw;

// A pen's line kind: 0 or 1 solid, 2 to 5 the predefined broken kinds, -2 the user dash
// pattern held in the table (drawn and blank lengths in turn, in figure units). Few pens
// have a pattern: the table is made with the first length. A copy shares the table until
// either side changes it: every shape painted with a dashed pen takes the state's pen, and
// copies of their own would lie as small blocks among the shapes' points.
class Cfiglkind {
public:
    Cfiglkind() = default;
    Cfiglkind(const Cfiglkind&) = delete;
    Cfiglkind& operator=(const Cfiglkind&) = delete;
    ~Cfiglkind() { RemoveAll(); }

    int GetCount() const { return m_dashes != nullptr ? m_dashes->table.GetCount() : 0; }
    // The table's answers; an empty table's when there is none.
    int GetAt(int index, double* value) const { return Items().GetAt(index, value); }
    double GetValue(int index, int* status) const { return Items().GetValue(index, status); }
    void RemoveAll();

    // 1 when the kinds match (1 taken as 0), the base kinds match and the tables hold the
    // same lengths.
    int IsEqual(const Cfiglkind& other) const;
    void ResetKind() {
        kind = 0;
        baseKind = 1;
    }
    void Reset() {
        ResetKind();
        RemoveAll();
    }
    int Copy(const Cfiglkind& source);
    int IsUserPattern() const { return kind == -2 ? 1 : 0; }
    // Turns the kind into a user pattern and appends the length (1.0 for 0 or less).
    int AddDash(double length);
    // Segment i; 1.0 out of range or for a stored value of 0 or less.
    double GetDash(int i) const;
    // 0, or -201 recorded when memory runs out.
    int Add(double value);
    // The lengths of the table in place of these; 0, or -201 recorded.
    int CopyFrom(const Ccomdoubletbl& lengths);

    std::int32_t kind = 0;
    // The predefined kind that travels with a user pattern.
    std::int32_t baseKind = 1;

private:
    // The table with the count of the kinds that hold it.
    struct Dashes {
        std::atomic<int> holders{1};
        Ccomdoubletbl table;
    };
    const Ccomdoubletbl& Items() const;
    // The table to change, of this kind alone: made when there is none, and when it is
    // shared a table of its own, with the lengths when they are kept. Null with -201
    // recorded when it cannot be.
    Ccomdoubletbl* MakeDashes(bool keepLengths);

    Dashes* m_dashes = nullptr;
};

class Cfigpen {
public:
    Cfigpen() { Reset(1); }
    Cfigpen(const Cfigpen&) = delete;
    Cfigpen& operator=(const Cfigpen&) = delete;
    // Width 0 and visible; unless keepKindAndColour, the line kind (not its table) and
    // the colour (black) are reset too.
    void Reset(int keepKindAndColour);

    int Copy(const Cfigpen& source);
    // The figure text's pen lines ("pf=", "pw=", "pk=", "pc=") that differ from the
    // writer's running pen, or all of them when that is not valid; each written value
    // goes into the running pen. 0 or the buffer's error.
    int WriteKeywords(Cfigpen* running, int valid, int version, Cfigserialw* out) const;

    // The pen, fill and join of every shape have no virtual functions and keep their
    // wider fields first: a page has shapes by the ten thousand.
    double width = 0.0;
    Cfiglkind lineKind;
    std::int32_t visible = 1;
    Cfigcolor colour;
};

// Kind -1 no fill, -2 solid colour, -3 the pattern bitmap, 0 and above a pattern of the
// drawing globals. The fill owns its pattern.
class Cfigfill {
public:
    Cfigfill() = default;
    Cfigfill(const Cfigfill&) = delete;
    Cfigfill& operator=(const Cfigfill&) = delete;
    ~Cfigfill();

    // Kind and colour; a pattern only from a source of kind -3 that holds one. 0.
    int Copy(const Cfigfill& source);
    // Takes the bitmap over (null drops the pattern).
    void SetPattern(Cfigbmp* pattern);
    // The figure text's fill lines ("ff=", "fc=" and, from 4.1.3, "fb=") that differ
    // from the writer's running state, as the pen's; 0, -201, or the buffer's error.
    int WriteKeywords(Cfigiodstack* running, int valid, int version, Cfigserialw* out) const;

    std::int32_t kind = -1;
    Cfigcolor colour;
    Cfigbmp* pattern = nullptr;
};

class Cfigjoin {
public:
    Cfigjoin() { Reset(); }
    Cfigjoin(const Cfigjoin&) = delete;
    Cfigjoin& operator=(const Cfigjoin&) = delete;
    void Reset() {
        join = 0;
        miterLimit = 10.0;
        cap = 0;
    }
    // A null source changes nothing. 0.
    int Copy(const Cfigjoin* source);
    // The figure text's join lines ("jo=", "ml=", "ec=" above 5.2.0) that differ from the
    // writer's running join, as the pen's (from 4.1.3 only).
    int WriteKeywords(Cfigjoin* running, int valid, int version, Cfigserialw* out) const;

    std::int32_t join = 0;
    std::int32_t cap = 0;
    double miterLimit = 10.0;
};

// Extra spacing after each character of fixed text.
class Cfigpitch {
public:
    Cfigpitch() { Reset(); }
    Cfigpitch(const Cfigpitch&) = delete;
    Cfigpitch& operator=(const Cfigpitch&) = delete;
    virtual ~Cfigpitch() = default;
    virtual void Reset() {
        mode = 0;
        singleByte.Clear();
        doubleByte.Clear();
    }
    int Copy(const Cfigpitch& source) {
        mode = source.mode;
        singleByte.Copy(source.singleByte);
        doubleByte.Copy(source.doubleByte);
        return 0;
    }
    // The pitch line ("pc=" before 450, "cs=" from it); nothing for a pitch of 0 and 0.
    int WriteKeywords(int version, Cfigserialw* out) const;
    // The kind and the two lengths of a "pc" or "cs" value; -21 with "Filename" when one
    // is missing.
    int ReadKeywords(Cfigiodfile* reader);

    // Carried with the lengths; the model does not interpret it.
    std::int32_t mode = 0;
    Ccomlength singleByte;
    Ccomlength doubleByte;
};
