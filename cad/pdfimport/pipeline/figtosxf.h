// The last stage of a page: the figure document written as one SXF file (SFC or P21)
// with one JPEG file per raster image. Cfigtosxf chooses the sheet and background, runs
// the writer passes (prepare, classify, register, image merging, layers) and writes
// tables, definitions and the sheet in the order the format wants. Each shape is written
// by a writer of its kind (figtosxfshapes.h); the writers share the base below.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/pipeline/figtosxfopt.h"

class Cfigs;
class Cfigtosxfcomlist;
class Cfigtosxfinsfile;
class Cfigtosxfclip;

// Where a shape lies against the paper.
enum : int {
    kFigtosxfInside = 1,
    kFigtosxfOutside = 2,
    kFigtosxfPartly = 3,
    kFigtosxfUntested = 4,
};
int figtosxf_classifyresult(bool someInside, bool someOutside);

// A figure point (points, y down) to sheet millimetres (y up), in place.
inline void figtosxf_topaper(const Cfigtosxfopt* options, double* x, double* y) {
    *x = *x / kFigtosxfPointsPerMm;
    *y = options->sheet.sheetHeight - *y / kFigtosxfPointsPerMm;
}

class Cfigtosxfcom {
public:
    Cfigtosxfcom() = default;
    Cfigtosxfcom(const Cfigtosxfcom&) = delete;
    Cfigtosxfcom& operator=(const Cfigtosxfcom&) = delete;
    virtual ~Cfigtosxfcom() = default;

    virtual int Attach(Cfigcom* shape);
    virtual int Write(Cfigtosxfopt* options) = 0;
    virtual int Classify(Cfigtosxfopt* options, const Cwbrect& paper, int* state) = 0;
    virtual int WriteDefinitions(Cfigtosxfopt*) { return 0; }
    virtual int Register(Cfigtosxfopt*) { return 0; }
    virtual int IsMergeableImage() { return 0; }
    virtual int Prepare(Cfigtosxfopt*) { return 0; }
    // Whether WriteDefinitions draws the options' rendering document (the shapes written
    // before and this one); asked once the writers are registered.
    virtual bool DrawsRendering() const { return false; }
    // The writer as an image's or a clip's writer, or null: the passes that handle only
    // those ask every writer, with no run-time cast.
    virtual Cfigtosxfinsfile* AsImage() { return nullptr; }
    virtual Cfigtosxfclip* AsClip() { return nullptr; }

    Cfigcom* GetShape() const { return m_shape; }

    // Colours are adjusted first; widths are points.
    static int RegisterColour(Cfigtosxfopt* options, const Cfigcolor& colour);
    static int RegisterWidth(Cfigtosxfopt* options, double points);

protected:
    Cfigcom* m_shape = nullptr;
};

// The writers of a page in output order (owned), with a chain that keeps shapes made
// during the output (a merged image) alive as long as the list.
class Cfigtosxfcomlist : public Cptrtbl {
public:
    Cfigtosxfcomlist() : Cptrtbl(1) {}
    ~Cfigtosxfcomlist() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cfigtosxfcom*>(item); }

    // One writer per node whose shape has one; 0 or the first error.
    int AddChain(const Cfigcininfo& chain);
    // Null with -200 recorded when there is none.
    Cfigtosxfcom* GetWriter(int i) const;
    // The writer at i if it is an image's, else null.
    Cfigtosxfinsfile* ImageAt(int i) const;
    int InsertWriter(int at, Cfigtosxfcom* writer);
    // The indexes in ascending order; removed from the last to the first.
    void RemoveWriters(const std::vector<int>& indexes);
    // Writers that lie wholly outside the paper are removed; clips run it on their own
    // lists. 0 or the first error.
    int ClassifyPass(Cfigtosxfopt* options, const Cwbrect& paper);

    int MergeAllImages(Cfigtosxfopt* options);
    int MergeAdjacentImages(Cfigtosxfopt* options);
    // The images after image i that stand above and below it, stacked into it at once;
    // their indexes into merged. Nothing when the run is not of that kind.
    int StackAdjacentImages(int i, std::vector<int>* merged);
    int ConvertImagesTo24Bit();

    Cfigcininfo ownedShapes{1};
};

// The writer of a shape by its kind, attached to it; null for kinds without output
// (the code then 0) or with the code of a failure.
Cfigtosxfcom* figtosxf_newwriter(Cfigcom* shape, int* code);

class Cfigtosxf {
public:
    Cfigtosxf() = default;
    Cfigtosxf(const Cfigtosxf&) = delete;
    Cfigtosxf& operator=(const Cfigtosxf&) = delete;
    virtual ~Cfigtosxf() = default;

    // 0 or the first negative result. The file stays open until the options close it.
    int Write(Cfigtosxfopt* options);
    void ChooseSheet(Cfigtosxfopt* options) const;
    // 1 when the sizes (points against nominal mm) fit a paper row's tolerance.
    static bool FitsSheet(double widthPoints, double heightPoints, double widthMm, double heightMm);

    Cfigs* document = nullptr;

private:
    int WriteFile(Cfigtosxfopt* options, Cfigtosxfcomlist& writers);
};

// Renders a window (pixels) of the document at `image_scale` pixels per point into a
// 24-bit bitmap of the window's size; 0 or a negative code.
int figtosxf_render(Cfigtosxfopt* options, Cfigs* document, int left, int top, int width, int height,
                    Cwbmp* bitmap);
