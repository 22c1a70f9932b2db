// Graphics-state parameter dictionaries (/ExtGState resources): the blend mode, the two
// constant alpha values and the soft mask with its transparency group.
#pragma once

#include <memory>

#include "cad/pdfimport/pdf/pdfdict.h"
#include "cad/pdfimport/pdf/pdfxobjform.h"

// Blend modes read; every other mode reads as Normal.
enum { kBlendNormal = 0, kBlendMultiply = 1 };
// Soft-mask subtypes; -999 until read or for an unknown name.
enum { kSoftMaskAlpha = 0, kSoftMaskLuminosity = 1, kSoftMaskUnknown = -999 };

class Cpdfsoftmask : public Cpdfdictionary {
public:
    Cpdfsoftmask() = default;
    int ReadKey(int index) override;
    virtual int Read();

    int m_subtype = kSoftMaskUnknown;
    std::unique_ptr<Cpdfxobjform> m_group;
};

class Cpdfextgstate : public Cpdfdictionary {
public:
    Cpdfextgstate() = default;
    int ReadKey(int index) override;
    // The caller binds reader and document and sets the object number first.
    virtual int Read();

    int m_objno = 0;
    int m_blendmode = kBlendNormal;
    double m_fillalpha = 1.0;
    double m_strokealpha = 1.0;
    std::unique_ptr<Cpdfsoftmask> m_softmask;
};
