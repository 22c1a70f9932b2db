// Patterns and shadings: the pattern holder with its tiling and shading kinds, and the
// axial and radial shadings (the only shading types the conversion draws) with the colour
// at a parameter value t. The geometry of a shading and the drawing of tiles are the
// pipeline's.
#pragma once

#include <memory>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdffunction.h"
#include "cad/pdfimport/pdf/pdfxobjform.h"

class Cpdftilepattern : public Cpdfstreamcom {
public:
    Cpdftilepattern() = default;
    ~Cpdftilepattern() override;

    int ReadKey(int index) override;
    void Clear() override;
    virtual int ReadStreamKeys();
    int Read() override { return ReadStreamKeys(); }

    std::unique_ptr<Cpdfmatrix> m_matrix;  // null: the identity
    int m_painttype = 1;
    int m_tilingtype = 1;
    double m_xstep = 0;
    double m_ystep = 0;
    std::unique_ptr<Cpdfresource> m_resources;
    double m_bbox[4] = {0, 0, 0, 0};
    // Made and scaled by the pipeline.
    std::unique_ptr<Cwbmp> m_tile;
    double m_xscale = 1.0;
    double m_yscale = 1.0;
    // Read while its own cell was being drawn (a cell's resources may be the dictionary
    // that names the pattern): no tile, and only a use of it draws the pattern in itself.
    bool m_withinitself = false;
};

// The common part of a shading dictionary.
class Cpdfshadecom : public Cpdfdictionary {
public:
    Cpdfshadecom() = default;
    ~Cpdfshadecom() override = default;

    virtual void Clear();
    virtual int Read() = 0;
    virtual int ReadShadingType();
    virtual int ReadColorSpace();
    virtual int ReadBBox();
    virtual int ReadBackground();
    virtual int ReadFunction();
    // The colour at t through the functions and the colour space (DeviceRGB without one):
    // -11 for a null output, -23 unless there are 1 to 4 functions giving 1 to 4 outputs.
    int GetColorAt(double t, Cpdfrgb* out);

    int m_shadingtype = -1;
    std::unique_ptr<Cpdfcscom> m_colorspace;
    std::unique_ptr<double[]> m_bbox;  // four values, or null
    Ccomdoubletbl m_background;
    std::vector<std::unique_ptr<Cpdffunction>> m_functions;
};

// Axial (type 2) and radial (type 3) shadings.
class Cpdfshade23 : public Cpdfshadecom {
public:
    Cpdfshade23() = default;
    ~Cpdfshade23() override { Clear(); }

    int ReadKey(int index) override;
    void Clear() override;
    int Read() override;
    virtual int ReadCoords();
    virtual int ReadDomain();
    virtual int ReadExtend();

    Ccomdoubletbl m_coords;
    Ccomdoubletbl m_domain;
    int m_extendstart = 0;
    int m_extendend = 0;
};

class Cpdfshadepattern : public Cpdfdictionary {
public:
    Cpdfshadepattern() = default;
    ~Cpdfshadepattern() override { Clear(); }

    int ReadKey(int index) override;
    virtual void Clear();
    virtual int Read();

    std::unique_ptr<Cpdfshade23> m_shading;
    std::unique_ptr<Cpdfmatrix> m_matrix;
    Cpdfreadsts* m_extgstate = nullptr;
};

// Pattern kinds of the holder.
enum { kPatternNone = 0, kPatternTiling = 1, kPatternShading = 2 };

// What the pipeline creates for a pattern resource.
class Cpdfpattern {
public:
    Cpdfpattern() = default;
    virtual ~Cpdfpattern() { Clear(); }
    Cpdfpattern(const Cpdfpattern&) = delete;
    Cpdfpattern& operator=(const Cpdfpattern&) = delete;

    void Clear();
    Cpdftilepattern* GetTiling() const {
        return m_patterntype == kPatternTiling ? static_cast<Cpdftilepattern*>(m_pattern) : nullptr;
    }
    Cpdfshadepattern* GetShading() const {
        return m_patterntype == kPatternShading ? static_cast<Cpdfshadepattern*>(m_pattern) : nullptr;
    }

    int m_patterntype = kPatternNone;
    // A Cpdftilepattern (kind 1) or a Cpdfshadepattern (kind 2), owned.
    void* m_pattern = nullptr;
};
