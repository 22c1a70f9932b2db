// Straight segments of flattened polyline paths, shared by the clip pass and the
// dashed-line pass.
#pragma once

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/figure/figcom.h"

class Cwbflagposlistlist;

class Cmyfigline {
public:
    Cmyfigline() = default;
    Cmyfigline(const Cwbpos& from, const Cwbpos& to) : start(from.x, from.y), end(to.x, to.y) {}
    Cmyfigline(const Cmyfigline&) = delete;
    Cmyfigline& operator=(const Cmyfigline&) = delete;
    virtual ~Cmyfigline() = default;

    void CopyFrom(const Cmyfigline& other) {
        start = other.start;
        end = other.end;
    }
    double Length() const;
    // Degrees, start to end.
    double Direction() const;
    Cwbpos Midpoint() const;
    // Continues the table's last subpath when it ends at the start, else starts a new
    // run with the start (flag 6); an empty table gets a subpath first.
    int AppendTo(Cwbflagposlistlist* table) const;

    Cfigpoint start;
    Cfigpoint end;
};

class Cmyfiglinelist : public Cptrtbl {
public:
    explicit Cmyfiglinelist(int owns = 1) : Cptrtbl(owns) {}
    ~Cmyfiglinelist() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override { delete static_cast<Cmyfigline*>(item); }

    // A copy of the segment; -201 when it cannot be made.
    int AddLine(const Cmyfigline& line);
    // -200 recorded for an index without a segment.
    int GetLine(int index, Cmyfigline** line) const;
    Cmyfigline* Line(int index) const { return static_cast<Cmyfigline*>(ItemAt(index)); }
    // One segment per line step of the flattened subpaths.
    int AddFromPoints(const Cwbflagposlistlist& table);
};
