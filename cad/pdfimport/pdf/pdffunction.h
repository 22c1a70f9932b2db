// Function objects of the PDF reader: the tint transforms of Separation and DeviceN
// colour spaces and the colour functions of shadings. Types 0 (sampled), 2 (exponential),
// 3 (stitching) and 4 (a small PostScript calculator) are evaluated.
#pragma once

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/pdfstream.h"

class Cpdffunction : public Cpdfstreamcom {
public:
    Cpdffunction() = default;
    ~Cpdffunction() override;

    int ReadKey(int index) override;
    void Clear() override;
    // Reads the function dictionary at the tokenizer (m_ipdf and m_parent set first).
    virtual int ReadStreamKeys();
    // Appends the outputs for the inputs: 0 or a negative error. A null list, or an
    // unknown function type, appends nothing and gives 0.
    int Evaluate(const Ccomdoubletbl* inputs, Ccomdoubletbl* outputs);

    int m_functiontype = 0;
    Ccomdoubletbl m_domain;
    Ccomdoubletbl m_range;
    Clongtbl m_sizes;  // /Size for type 0, owned Cpdffunction* for type 3
    int m_bitspersample = 0;
    double m_exponent = 0.0;
    Ccomdoubletbl m_encode;  // /Encode or /C0
    Ccomdoubletbl m_decode;  // /Decode, /C1 or /Bounds
    // Nesting of this function under stitching functions; deeper ones are refused.
    int m_depth = 0;

protected:
    virtual int ReadFunctionType();
    virtual int ReadDomain();
    virtual int ReadRange();
    virtual int ReadSize();
    virtual int ReadBitsPerSample();
    virtual int ReadExponent();
    virtual int ReadEncode();
    virtual int ReadDecode();
    virtual int ReadC0() { return ReadEncode(); }
    virtual int ReadC1() { return ReadDecode(); }
    virtual int ReadN() { return ReadExponent(); }
    virtual int ReadFunctions();
    virtual int ReadBounds() { return ReadDecode(); }

private:
    int EvaluateSampled(const Ccomdoubletbl& in, Ccomdoubletbl* out);
    int EvaluateExponential(const Ccomdoubletbl& in, Ccomdoubletbl* out);
    int EvaluateStitching(const Ccomdoubletbl& in, Ccomdoubletbl* out);
    int EvaluateCalculator(const Ccomdoubletbl& in, Ccomdoubletbl* out);
    int DecodeOnce();
    void DeleteFunctions();
};
