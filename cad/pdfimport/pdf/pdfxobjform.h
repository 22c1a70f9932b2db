// Form XObjects: a content stream with its own resources, bounding box and matrix. The
// pipeline reads painted forms, annotation appearances and soft-mask groups through it.
// The resources and matrix handlers serve the tiling and shading patterns too.
#pragma once

#include <memory>

#include "cad/pdfimport/pdf/pdfmatrix.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/pdfstream.h"

class Cpdfxobjform : public Cpdfstreamcom {
public:
    Cpdfxobjform() = default;
    ~Cpdfxobjform() override;

    int ReadKey(int index) override;
    void Clear() override;
    virtual int ReadStreamKeys();
    int Read() override { return ReadStreamKeys(); }

    int m_subtype = 2;
    int m_formtype = 1;
    std::unique_ptr<Cpdfresource> m_resources;
    double m_bbox[4] = {0, 0, 0, 0};
    // Null stands for the identity.
    std::unique_ptr<Cpdfmatrix> m_matrix;
    Cpdfreadsts* m_group = nullptr;
};

// The /Resources value at the holder's tokenizer into *out, owned by the holder; an
// absent dictionary leaves *out null and gives 0.
int ReadOwnedResources(Cpdfdictionary* holder, std::unique_ptr<Cpdfresource>* out);
// The /Matrix value at the tokenizer: up to six numbers, the entries missing from a
// shorter array kept at the identity's.
int ReadMatrixValue(Cpdfbase* doc, std::unique_ptr<Cpdfmatrix>* out);
