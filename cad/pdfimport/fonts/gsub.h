// The glyph substitution table of a TrueType font, kept as a tree: the script list with
// its language systems, the feature list and the lookup list. Only single substitution
// (lookup type 1, formats 1 and 2, coverage formats 1 and 2) is read; other lookup
// types are skipped. A zero tag at any level selects nothing.
//
// Every object reads itself at the file's current position; offsets are relative to
// the table they belong to. Reading returns 0, -21 for a seek or read that fails or
// leaves the table, or -201.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class Cglyphsubsttbl;

class Cgsubcom {
public:
    Cgsubcom(Cglyphsubsttbl* owner, std::FILE* file) : m_owner(owner), m_file(file) {}
    Cgsubcom(const Cgsubcom&) = delete;
    Cgsubcom& operator=(const Cgsubcom&) = delete;
    virtual ~Cgsubcom() = default;
    // Children are owned and deleted with their parent; the base has none to delete.
    virtual void DeleteChild(int index);
    virtual int Read();

protected:
    int Seek(long position);
    long Tell();
    int U16(std::uint16_t* value);
    int U32(std::uint32_t* value);
    // Reads a count of uint16 values.
    int Values(int count, std::vector<std::uint16_t>* values);

    Cglyphsubsttbl* m_owner;
    std::FILE* m_file;
};

class Ccoveragetbl : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    int Read() override;
    // The 1-based coverage index of the glyph, 0 when it is not covered.
    int GetCoverageIndex(std::uint16_t glyph) const;

    struct Range {
        std::uint16_t start, end, startCoverageIndex;
    };
    std::int32_t coverageFormat = 0;
    std::vector<std::uint16_t> glyphs;  // format 1
    std::vector<Range> ranges;          // format 2
};

class Csubtblcom : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    // The substitute of the glyph, 0 for none.
    virtual std::uint16_t SubstituteGlyph(std::uint16_t) { return 0; }
    // A covered glyph whose substitute this is, 0 for none.
    virtual std::uint16_t ReverseGlyph(std::uint16_t) { return 0; }
};

class Csglsubstsubtbl : public Csubtblcom {
public:
    using Csubtblcom::Csubtblcom;
    int Read() override;
    std::uint16_t SubstituteGlyph(std::uint16_t glyph) override;

    std::int32_t substFormat = 0;
    std::int32_t deltaGlyphID = 0;
    std::vector<std::uint16_t> substitutes;  // format 2
    std::unique_ptr<Ccoveragetbl> coverage;
};

class Clookuptbl : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    int Read() override;
    void DeleteChild(int index) override;
    // A subtable object of the lookup type, null for a type not read.
    Csubtblcom* createsubtableobj(int lookupType);
    std::uint16_t Apply(std::uint16_t glyph);

    std::vector<std::unique_ptr<Csubtblcom>> subtables;
};

class Clookuplisttbl : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    int Read() override;
    void DeleteChild(int index) override;

    std::vector<std::unique_ptr<Clookuptbl>> lookups;
};

class Cfeaturerecord : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    // Reads the record and its Feature table (list start given).
    int ReadRecord(long listStart);
    std::uint16_t Apply(std::uint16_t glyph);

    std::uint32_t tag = 0;
    std::vector<std::uint16_t> lookupIndices;
};

class Cfeaturelisttbl : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    int Read() override;
    void DeleteChild(int index) override;

    std::vector<std::unique_ptr<Cfeaturerecord>> features;
};

class Clangsysrecord : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    // Reads the LangSys table at the current position.
    int Read() override;
    // The required feature whatever the tag, else the first of the language system's
    // features with the tag; null for none.
    Cfeaturerecord* FindFeature(std::uint32_t tag);

    std::uint32_t tag = 0;
    std::int32_t requiredFeature = -1;
    std::vector<std::uint16_t> featureIndices;
};

class Cscriptrecord : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    int ReadRecord(long listStart);
    void DeleteChild(int index) override;
    // The first language system with the tag, else the default one; null for none.
    Clangsysrecord* FindLangSys(std::uint32_t tag);

    std::uint32_t tag = 0;
    std::int32_t defaultLangSys = 0;
    std::vector<std::unique_ptr<Clangsysrecord>> langSystems;
};

class Cscriptlisttbl : public Cgsubcom {
public:
    using Cgsubcom::Cgsubcom;
    int Read() override;
    void DeleteChild(int index) override;
    Cscriptrecord* FindScript(std::uint32_t tag);

    std::vector<std::unique_ptr<Cscriptrecord>> scripts;
};

class Cglyphsubsttbl : public Cgsubcom {
public:
    // The file stands at the table's start; tableLength bounds every read.
    Cglyphsubsttbl(std::FILE* file, std::uint32_t tableLength);
    int Read() override;
    std::uint16_t Substitute(std::uint32_t scriptTag, std::uint32_t langSysTag, std::uint32_t featureTag,
                             std::uint16_t glyph);

    long Start() const { return m_start; }
    long End() const { return m_start + static_cast<long>(m_length); }
    // Counts a read against the table's budget; false once a damaged table, whose
    // offsets lead back into the same subtables, has read far more than its size.
    bool Spend(long bytes);

    Cscriptlisttbl scriptList;
    Cfeaturelisttbl featureList;
    Clookuplisttbl lookupList;
    std::uint16_t scriptListOffset = 0, featureListOffset = 0, lookupListOffset = 0;
    std::uint16_t currentScriptOffset = 0;

private:
    long m_start = 0;
    std::uint32_t m_length;
    long long m_budget = 0;
    std::uint32_t m_scriptTag = 0, m_langSysTag = 0, m_featureTag = 0;
    Cscriptrecord* m_script = nullptr;
    Clangsysrecord* m_langSys = nullptr;
    Cfeaturerecord* m_feature = nullptr;
};
