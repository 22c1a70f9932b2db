// Colour spaces of the PDF reader: one class per family, each turning up to four
// components into an RGB triple for the figure model.
#pragma once

#include <memory>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdffunction.h"

struct Cpdfrgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

class Cpdfcscom {
public:
    explicit Cpdfcscom(int kind) : m_kind(kind) {}
    virtual ~Cpdfcscom() = default;
    Cpdfcscom(const Cpdfcscom&) = delete;
    Cpdfcscom& operator=(const Cpdfcscom&) = delete;

    // 0 or a negative error; -11 for a null output.
    virtual int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3);
    // The number of components, or -23 where it cannot be known.
    virtual int GetComponentCount() const { return -23; }

    int m_kind;
    int m_objectmark = 0;
};

class Cpdfcsrgb : public Cpdfcscom {
public:
    Cpdfcsrgb() : Cpdfcscom(1) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return 3; }
};

class Cpdfcsgray : public Cpdfcscom {
public:
    Cpdfcsgray() : Cpdfcscom(2) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return 1; }
};

class Cpdfcscmyk : public Cpdfcscom {
public:
    Cpdfcscmyk() : Cpdfcscom(6) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return 4; }
};

class Cpdfcsindexed : public Cpdfcscom {
public:
    Cpdfcsindexed() : Cpdfcscom(3) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return 1; }

    std::unique_ptr<Cpdfcscom> m_base;
    std::unique_ptr<unsigned char[]> m_lookup;
    int m_hival = 0;
    int m_lookuplength = 0;
};

class Cpdfcsseparation : public Cpdfcscom {
public:
    Cpdfcsseparation() : Cpdfcscom(4) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override;

    std::unique_ptr<Cpdfcscom> m_alternate;
    std::unique_ptr<Cpdffunction> m_tinttransform;
};

class Cpdfcspattern : public Cpdfcscom {
public:
    Cpdfcspattern() : Cpdfcscom(5) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return m_underlying ? m_underlying->GetComponentCount() : -23; }

    std::unique_ptr<Cpdfcscom> m_underlying;
};

class Cpdfcsiccbased : public Cpdfcscom {
public:
    Cpdfcsiccbased() : Cpdfcscom(7) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return m_alternate ? m_alternate->GetComponentCount() : -23; }

    std::unique_ptr<Cpdfcscom> m_alternate;
};

class Cpdfcslab : public Cpdfcscom {
public:
    Cpdfcslab() : Cpdfcscom(9) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return 3; }

    Ccomdoubletbl m_whitepoint;
    Ccomdoubletbl m_blackpoint;
    Ccomdoubletbl m_range;
};

// One entry of a DeviceN attributes /Colorants dictionary.
class Cdevicencolorants {
public:
    virtual ~Cdevicencolorants() = default;
    Cwstring m_name;  // with its slash
    std::unique_ptr<Cpdfcscom> m_space;
};

class Cpdfcsdevicen : public Cpdfcscom {
public:
    Cpdfcsdevicen() : Cpdfcscom(8) {}
    int ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) override;
    int GetComponentCount() const override { return m_names.GetCount(); }

    Cstrtbl m_names{1};  // with their slashes
    std::unique_ptr<Cpdfcscom> m_alternate;
    std::unique_ptr<Cpdffunction> m_tinttransform;
    std::vector<std::unique_ptr<Cdevicencolorants>> m_colorants;
    int m_nchannel = 0;
};

// The space of a family name with only its kind set: null with -23 for an unknown
// name, -201 without memory.
Cpdfcscom* CreateColorSpace(const char* name, int* error);
// One RGB component from a CMYK component and black, both 0 to 255.
int CmykToRgbComponent(int c, int k);
// Linear RGB from XYZ, in place.
void XyzToRgb(double* x, double* y, double* z);
