// The plain vector shapes: box, group, ellipse, elliptic arc and polyline, and the path
// table of the region shapes.
#pragma once

#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figcom.h"

// The path of a region shape: sub-paths of flagged points.
class Cfigflagpointstbl : public Cwbflagposlistlist {
public:
    Cfigflagpointstbl() = default;
    ~Cfigflagpointstbl() override { RemoveAll(); }
    int CopyFrom(const Cfigflagpointstbl& other) { return Cptrtbl::CopyFrom(other); }
    Cwbflagposlist* Sub(int i) const { return static_cast<Cwbflagposlist*>(ItemAt(i)); }
    // Appends an empty sub-path; 0 or -201.
    int AddEmpty();
};

// One value snapped to a pitch: truncated towards zero, then up by one pitch when the
// rest is more than half of it.
double fig_snap(double value, double pitch);

class Cfigbox : public Cfigcom {
public:
    Cfigbox() { kind = kFigBox; }
    ~Cfigbox() override = default;
    // The search questions (figsearch.cpp).
    int ContainsPoint(const Cwbpos& point, double tolerance) const override;
    void FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const override;
    int IsInsideRect(const Cwbrect& rectangle) const override;
    int HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const override;

    void GetBounds(double* minX, double* minY, double* maxX, double* maxY) const override;
    void AlignEdge(int edge, double coordinate) override;
    void Move(double dx, double dy) override;
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    // Flags bit 0: snap the origin only.
    int SnapToGrid(const Cfiggrid* grid, int flags) override;
    void Rotate(double angle, double centreX, double centreY) override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    Cwdrect rect;

protected:
    // The offset that brings the edge onto the coordinate (0 for another edge).
    void EdgeOffset(int edge, double coordinate, double* dx, double* dy) const;
};

// A box over member shapes. Its chain holds the members (and the group's own node last);
// it owns them only when the group made them itself (a copy).
class Cfiggroup : public Cfigbox {
public:
    Cfiggroup() { kind = kFigGroup; }
    ~Cfiggroup() override;

    int Select(int toggle, int value, int* change, int* replaceChange) override;
    void AlignEdge(int edge, double coordinate) override;
    void Move(double dx, double dy) override;
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    void Clear() override;
    void SetLayer(int number) override;
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    int SnapToGrid(const Cfiggrid* grid, int flags) override;
    // The box becomes the union of the members' bounds.
    virtual void RecomputeBounds();

    Cfigcininfo chain{0};

private:
    template <typename Op>
    void ForReferenceMembers(Op op);
    void DeleteOwnedMembers();
    bool m_ownsMembers = false;
};

class Cfigellipse : public Cfigcom {
public:
    Cfigellipse() { kind = kFigEllipse; }
    ~Cfigellipse() override = default;
    // Drawing and editing marks (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override;
    // The search questions (figsearch.cpp).
    int ContainsPoint(const Cwbpos& point, double tolerance) const override;
    void FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const override;
    int IsInsideRect(const Cwbrect& rectangle) const override;
    int HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const override;

    void GetBounds(double* minX, double* minY, double* maxX, double* maxY) const override;
    void AlignEdge(int edge, double coordinate) override;
    void Move(double dx, double dy) override;
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    int ToPathWithStyle(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    int SnapToGrid(const Cfiggrid* grid, int flags) override;
    void Rotate(double angle, double centreX, double centreY) override;
    virtual void SetFromRect(const Cwbrect& rectangle);
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    Cfigpoint centre;
    Cfigpoint radii;

protected:
    // The outline from start to end into the first sub-path of the target.
    int ArcPath(Cfigregline* target, double start, double end, int clearFirst) const;
};

// Arc kind 2 closes through the centre; any other value is an open arc.
class Cfigellarc : public Cfigellipse {
public:
    Cfigellarc() {
        kind = kFigEllarc;
        range.Set(0.0, 90.0);
    }
    ~Cfigellarc() override = default;
    // Drawn as an arc, pie or chord of its kind (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    void Rotate(double angle, double centreX, double centreY) override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    std::int32_t arcKind = 1;
    Cwbangle range;
};

class Cfigpolyline : public Cfigcom {
public:
    Cfigpolyline() { kind = kFigPolyline; }
    ~Cfigpolyline() override = default;
    // Drawing and editing marks (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override;
    // The search questions (figsearch.cpp).
    int ContainsPoint(const Cwbpos& point, double tolerance) const override;
    void FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const override;
    int IsInsideRect(const Cwbrect& rectangle) const override;
    int HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const override;

    void GetBounds(double* minX, double* minY, double* maxX, double* maxY) const override;
    void AlignEdge(int edge, double coordinate) override;
    void Move(double dx, double dy) override;
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    void Clear() override;
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    int SnapToGrid(const Cfiggrid* grid, int flags) override;
    void Rotate(double angle, double centreX, double centreY) override;

    virtual int AddPoint(double x, double y) { return points.AddPoint(x, y); }
    virtual int RemoveLastPoint() { return points.GetCount() > 0 ? points.RemovePointAt(points.GetCount() - 1) : -1; }
    virtual void ClearPoints() { points.Clear(); }
    // -1 past the end.
    virtual int GetPoint(int i, double* x, double* y) const;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    Cwbposlist points;
};

// Shared by the region shapes: the box's edge offset of any bounds.
void fig_edgeoffset(int edge, double coordinate, double minX, double minY, double maxX, double maxY, double* dx,
                    double* dy);
// The offset that brings the edge of the shape's bounds onto the coordinate.
void fig_alignoffset(const Cfigcom& shape, int edge, double coordinate, double* dx, double* dy);
// A rectangle as minimum and maximum corners.
void fig_rectbounds(const Cwbrect& r, double* minX, double* minY, double* maxX, double* maxY);
// Scales a rectangle's corners about the origin and normalises it.
void fig_scalerect(Cwbrect* r, double originX, double originY, double factorX, double factorY);
// The box rotation: the origin turned about the centre; the size swapped or negated for
// quarter turns (0 by 0 for other angles); normalised before and after.
void fig_rotaterect(Cwbrect* r, double angle, double centreX, double centreY);
