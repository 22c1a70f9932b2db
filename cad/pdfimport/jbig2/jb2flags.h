// The flag sets of the JBIG2 segments: SetFlags splits a flag byte or word into values,
// GetFlag (index) gives a value, -1 beyond the count.
#pragma once

#include <vector>

class Cwjb2flags {
public:
    // The count is final, as SetFlags never resizes m_values; every flag reads 0 until a derived
    // SetFlags has run.
    explicit Cwjb2flags(int count) : m_values(static_cast<std::size_t>(count), 0) {}
    virtual ~Cwjb2flags() = default;
    // This base version stores only the raw value and leaves m_values as they were; the overrides
    // go through Split instead.
    virtual void SetFlags(int value);
    // A result of -1 can also be a real value, as the text region's kSOffset can be negative.
    int GetFlag(int index) const {
        return index >= 0 && index < GetCount() ? m_values[static_cast<std::size_t>(index)] : -1;
    }
    int GetCount() const { return static_cast<int>(m_values.size()); }
    int GetValue() const { return m_value; }

protected:
    // Value i is bits [shift, shift + width) of the field.
    void Split(int value, const int (*fields)[2]);
    std::vector<int> m_values;
    int m_value = 0;
};

class Cwjb2pageinfoflags : public Cwjb2flags {
public:
    // Bits 0 and 1 have no index here and show only in GetValue: 0x14 gives kDefaultPixel 1 and
    // kDefaultOperator 2.
    enum { kDefaultPixel, kDefaultOperator };
    Cwjb2pageinfoflags() : Cwjb2flags(2) {}
    void SetFlags(int value) override;
};

class Cwjb2regionflags : public Cwjb2flags {
public:
    enum { kExternalOperator };
    Cwjb2regionflags() : Cwjb2flags(1) {}
    void SetFlags(int value) override;
};

class Cwjb2genregionflags : public Cwjb2flags {
public:
    // kTemplate also sets how many adaptive pixel pairs follow the flags when kMmr is 0: four for
    // template 0, one for 1 to 3.
    enum { kMmr, kTemplate, kTypicalPrediction };
    Cwjb2genregionflags() : Cwjb2flags(3) {}
    void SetFlags(int value) override;
};

class Cwjb2patterndicflags : public Cwjb2flags {
public:
    enum { kMmr, kTemplate };
    Cwjb2patterndicflags() : Cwjb2flags(2) {}
    void SetFlags(int value) override;
};

class Cwjb2htoneregionflags : public Cwjb2flags {
public:
    enum { kMmr, kTemplate, kEnableSkip, kOperator, kDefaultPixel };
    Cwjb2htoneregionflags() : Cwjb2flags(5) {}
    void SetFlags(int value) override;
};

class Cwjb2textregionflags : public Cwjb2flags {
public:
    // The order must match the table rows in SetFlags. A name shared between classes can have
    // another index: kDefaultPixel is 6 here, 4 for the halftone region and 0 for the page.
    enum {
        kHuffman, kRefinement, kLogStrips, kCorner, kTransposed, kOperator, kDefaultPixel, kSOffset,
        kRefTemplate
    };
    Cwjb2textregionflags() : Cwjb2flags(9) {}
    void SetFlags(int value) override;
};

class Cwjb2textregionhuffmanflags : public Cwjb2flags {
public:
    enum { kFS, kDS, kDT, kRDW, kRDH, kRDX, kRDY, kRSize };
    Cwjb2textregionhuffmanflags() : Cwjb2flags(8) {}
    void SetFlags(int value) override;
};

class Cwjb2symboldicflags : public Cwjb2flags {
public:
    // kTemplate is index 8 here but 1 in the generic region flags, so the enumerators are not
    // interchangeable.
    enum {
        kHuffman, kRefAgg, kDH, kDW, kBMSize, kAggInst, kContextUsed, kContextRetained, kTemplate,
        kRefTemplate
    };
    Cwjb2symboldicflags() : Cwjb2flags(10) {}
    void SetFlags(int value) override;
};
