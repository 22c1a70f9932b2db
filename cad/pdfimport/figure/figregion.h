// Region shapes of PDF paths: the open region, the closed region and the clip that owns
// the shapes drawn inside it. The inherited box is a cached bounding rectangle.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#include "cad/pdfimport/figure/figshapes.h"

class Cfigregline : public Cfigbox {
public:
    Cfigregline() { kind = kFigRegline; }
    ~Cfigregline() override = default;

    // Polylines and polygons come from blocks of their own (other classes from the heap):
    // the region pass deletes the page's polylines after taking their points and makes
    // polylines anew. Among the point lists, each new one would take the place of one
    // deleted and keep the freed lists around it from joining into room for the flat
    // lists that pass makes.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* shape, std::size_t size) noexcept;
    static void operator delete(void* shape, const std::nothrow_t&) noexcept;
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
    int HasContent() const override { return path.GetCount() > 0 ? 1 : 0; }
    // The drawing of paths comes with the document's drawing: until then nothing is drawn
    // (the cached box is not the shape).
    // Drawing and editing marks (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override;
    // The cached box becomes the bounds of the path.
    virtual void UpdateRect();
    // The cached box from the bounds of the path as path.GetBounds gives them.
    void SetRectFromBounds(const Cwbrect& bounds);
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    Cfigflagpointstbl path;
    // 1 nonzero winding, 0 even-odd.
    std::int32_t fillRule = 0;

protected:
    // Every point of every sub-path through op(x, y).
    template <typename Op>
    void ForPoints(Op op);
};

class Cfigreggon : public Cfigregline {
public:
    Cfigreggon() { kind = kFigReggon; }
    ~Cfigreggon() override = default;
    // Inside or on any list (figsearch.cpp).
    int ContainsPoint(const Cwbpos& point, double tolerance) const override;
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    virtual int Reserved() { return 0; }

    // Set on regions completed from a path-painting operator.
    std::int32_t mark = 0;
};

class Cfigclip : public Cfigreggon {
public:
    Cfigclip();
    ~Cfigclip() override = default;
    // From the heap, as any class but the polyline's and the polygon's.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return ::operator new(size, std::nothrow);
    }
    static void operator delete(void* shape) noexcept { ::operator delete(shape); }
    static void operator delete(void* shape, const std::nothrow_t&) noexcept { ::operator delete(shape); }
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override;

    void AlignEdge(int edge, double coordinate) override;
    void Move(double dx, double dy) override;
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    void GetCorner(int corner, double* x, double* y) const override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    void Clear() override;
    int ListFiles(std::FILE* output, void* names) override;
    void Rotate(double angle, double centreX, double centreY) override;
    void ToGrey16() override;
    void ToGrey256() override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    int GetClipNumber() const { return m_clipNumber; }

    Cfigcininfo clipMembers{1};

private:
    static std::atomic<int> s_counter;
    int m_clipNumber;
};
