// The glyph substitution table (gsub.h).
#include "cad/pdfimport/fonts/gsub.h"

#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Records the code together with the caller's line number and hands the same code back, so a
// failing check can report and return in one statement.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Creates a child, reads it at the current position and keeps it; a child that cannot
// be read is deleted and its error returned.
template <typename T, typename Read>
int ReadChild(Cglyphsubsttbl* owner, std::FILE* file, std::vector<std::unique_ptr<T>>* into, Read read) {
    // The nothrow form turns a failed allocation into a null pointer, which becomes -201 instead
    // of an exception. The child joins the vector after its read succeeded, so the vector holds no
    // half-read objects, while siblings read earlier stay in place.
    std::unique_ptr<T> child(new (std::nothrow) T(owner, file));
    if (child == nullptr) return Fail(-201, __LINE__);
    const int error = read(*child);
    if (error < 0) return error;
    into->push_back(std::move(child));
    return 0;
}

}  // namespace

void Cgsubcom::DeleteChild(int) { com_debughook(); }

// Reached for types that do not override it. Cfeaturerecord and Cscriptrecord are filled through
// ReadRecord, which needs the list start, so calling Read on them reads nothing and still returns
// 0.
int Cgsubcom::Read() {
    com_debughook();
    return 0;
}

// Positions are absolute in the file, not relative to the table. The end itself is refused,
// because nothing could be read there.
int Cgsubcom::Seek(long position) {
    if (m_file == nullptr || position < m_owner->Start() || position >= m_owner->End() ||
        std::fseek(m_file, position, SEEK_SET) != 0)
        return Fail(-21, __LINE__);
    return 0;
}

long Cgsubcom::Tell() { return std::ftell(m_file); }

int Cgsubcom::U16(std::uint16_t* value) {
    unsigned char b[2];
    // The checks run left to right: the bound comes first, so a read past the end is not charged
    // to the budget, and the budget is charged before the file is touched. On failure *value keeps
    // its old content.
    if (Tell() + 2 > m_owner->End() || !m_owner->Spend(2) || std::fread(b, 1, 2, m_file) != 2) return Fail(-21, __LINE__);
    *value = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    return 0;
}

// Two big-endian halves, high one first: 0x6C69 and 0x6761 give 0x6C696761. The result is stored
// even on error, with zero for a half that was not read, so callers have to check the return
// value.
int Cgsubcom::U32(std::uint32_t* value) {
    std::uint16_t high = 0, low = 0;
    int error = U16(&high);
    if (error == 0) error = U16(&low);
    *value = static_cast<std::uint32_t>(high) << 16 | low;
    return error;
}

int Cgsubcom::Values(int count, std::vector<std::uint16_t>* values) {
    // A count larger than what is left of the table is a damaged table.
    if (Tell() + 2l * count > m_owner->End()) return Fail(-21, __LINE__);
    values->resize(static_cast<std::size_t>(count));
    for (std::uint16_t& v : *values) {
        const int error = U16(&v);
        if (error < 0) return error;
    }
    return 0;
}

// ---- Coverage and single substitution ----

int Ccoveragetbl::Read() {
    std::uint16_t format = 0, count = 0;
    int error = 0;
    if ((error = U16(&format)) < 0 || (error = U16(&count)) < 0) return error;
    coverageFormat = format;
    if (format == 1) return Values(count, &glyphs);
    if (format != 2) {
        com_debughook();
        return 0;
    }
    std::vector<std::uint16_t> words;
    // A range record is three uint16 values, so they are read flat and regrouped: record 2 comes
    // from words 6, 7 and 8.
    if ((error = Values(3 * count, &words)) < 0) return error;
    for (int i = 0; i < count; ++i) ranges.push_back({words[3 * i], words[3 * i + 1], words[3 * i + 2]});
    return 0;
}

// Both searches stop at the first entry beyond the glyph, so they depend on the table's ascending
// order. The result is one more than the stored index, which leaves 0 free for "not covered". A
// range 10 to 20 with start index 5 gives glyph 12 the value 5 + 12 - 10 + 1 = 8.
int Ccoveragetbl::GetCoverageIndex(std::uint16_t glyph) const {
    if (coverageFormat == 1) {
        for (std::size_t i = 0; i < glyphs.size() && glyphs[i] <= glyph; ++i)
            if (glyphs[i] == glyph) return static_cast<int>(i) + 1;
    } else if (coverageFormat == 2) {
        for (const Range& r : ranges) {
            if (r.start > glyph) break;
            if (glyph <= r.end) return r.startCoverageIndex + glyph - r.start + 1;
        }
    }
    return 0;
}

int Csglsubstsubtbl::Read() {
    // The coverage offset counts from the subtable's first byte, so the position has to be taken
    // before anything is read.
    const long start = Tell();
    std::uint16_t format = 0, coverageOffset = 0, third = 0;
    int error = 0;
    // The third word depends on the format: the delta in format 1, the number of substitutes in
    // format 2.
    if ((error = U16(&format)) < 0 || (error = U16(&coverageOffset)) < 0 || (error = U16(&third)) < 0) return error;
    substFormat = format;
    if (format == 1) {
        deltaGlyphID = third;
    } else if (format == 2 && (error = Values(third, &substitutes)) < 0) {
        return error;
    }
    coverage.reset(new (std::nothrow) Ccoveragetbl(m_owner, m_file));
    if (coverage == nullptr) return Fail(-201, __LINE__);
    // The coverage lies elsewhere in the table, so this seek comes after the substitutes, which
    // directly follow the header, have been read.
    if ((error = Seek(start + coverageOffset)) < 0 || (error = coverage->Read()) < 0) {
        coverage.reset();
        return error;
    }
    return 0;
}

std::uint16_t Csglsubstsubtbl::SubstituteGlyph(std::uint16_t glyph) {
    const int k = coverage != nullptr ? coverage->GetCoverageIndex(glyph) : 0;
    if (k == 0) return 0;
    // The delta is held as an unsigned word, and the cast wraps the sum modulo 65536, which makes
    // negative deltas work: glyph 100 with delta 65535 gives 65635, cut to 99.
    if (substFormat == 1) return static_cast<std::uint16_t>(glyph + deltaGlyphID);
    // k is 1-based, hence k - 1. A coverage that lists more glyphs than there are substitutes
    // yields 0 for the surplus.
    if (substFormat == 2) return static_cast<std::size_t>(k) <= substitutes.size() ? substitutes[k - 1] : 0;
    com_debughook();
    return 0;
}

// ---- Lookups ----

Csubtblcom* Clookuptbl::createsubtableobj(int lookupType) {
    if (lookupType == 1) return new (std::nothrow) Csglsubstsubtbl(m_owner, m_file);
    if (Cwlog* log = GetTraceLog(); log->IsEnabled()) log->Print("createsubtableobj(): unsupported type[%d]", lookupType);
    return nullptr;
}

int Clookuptbl::Read() {
    const long start = Tell();
    std::uint16_t type = 0, flag = 0, count = 0;
    std::vector<std::uint16_t> offsets;
    int error = 0;
    // The flag is read just to move past it. The offsets are collected up front because reading a
    // subtable moves the file position.
    if ((error = U16(&type)) < 0 || (error = U16(&flag)) < 0 || (error = U16(&count)) < 0 ||
        (error = Values(count, &offsets)) < 0)
        return error;
    for (std::uint16_t offset : offsets) {
        std::unique_ptr<Csubtblcom> subtable(createsubtableobj(type));
        if (subtable == nullptr) {
            if (type == 1) return Fail(-201, __LINE__);
            // Skipping leaves a lookup of an unsupported type in the list with no subtables. It
            // still takes up its slot, so the lookup indices stored in the features keep pointing
            // at the right entries.
            continue;
        }
        if ((error = Seek(start + offset)) < 0 || (error = subtable->Read()) < 0) return error;
        subtables.push_back(std::move(subtable));
    }
    return 0;
}

void Clookuptbl::DeleteChild(int index) {
    if (index >= 0 && index < static_cast<int>(subtables.size())) subtables.erase(subtables.begin() + index);
}

// The first subtable with a nonzero answer wins. Since 0 means "no substitute", a mapping to glyph
// 0 counts as none.
std::uint16_t Clookuptbl::Apply(std::uint16_t glyph) {
    for (const auto& subtable : subtables)
        if (const std::uint16_t g = subtable->SubstituteGlyph(glyph)) return g;
    return 0;
}

int Clookuplisttbl::Read() {
    const long start = Tell();
    std::vector<std::uint16_t> offsets;
    std::uint16_t count = 0;
    int error = 0;
    if ((error = U16(&count)) < 0 || (error = Values(count, &offsets)) < 0) return error;
    for (std::uint16_t offset : offsets) {
        error = ReadChild(m_owner, m_file, &lookups, [&](Clookuptbl& lookup) {
            const int e = Seek(start + offset);
            return e < 0 ? e : lookup.Read();
        });
        if (error < 0) return error;
    }
    return 0;
}

void Clookuplisttbl::DeleteChild(int index) {
    if (index >= 0 && index < static_cast<int>(lookups.size())) lookups.erase(lookups.begin() + index);
}

// ---- Features ----

int Cfeaturerecord::ReadRecord(long listStart) {
    std::uint16_t offset = 0, params = 0, count = 0;
    int error = 0;
    if ((error = U32(&tag)) < 0 || (error = U16(&offset)) < 0 || (error = Seek(listStart + offset)) < 0 ||
        (error = U16(&params)) < 0 || (error = U16(&count)) < 0)
        return error;
    return Values(count, &lookupIndices);
}

// Indices refer to the owner's lookup list and are resolved here, not while reading, so an index
// beyond the list is passed over. The search ends at the first substitute; results are not fed
// into later lookups.
std::uint16_t Cfeaturerecord::Apply(std::uint16_t glyph) {
    const auto& lookups = m_owner->lookupList.lookups;
    for (std::uint16_t index : lookupIndices) {
        if (index >= lookups.size()) continue;
        if (const std::uint16_t g = lookups[index]->Apply(glyph)) return g;
    }
    return 0;
}

int Cfeaturelisttbl::Read() {
    const long start = Tell();
    std::uint16_t count = 0;
    int error = U16(&count);
    for (int i = 0; error == 0 && i < count; ++i) {
        error = ReadChild(m_owner, m_file, &features, [&](Cfeaturerecord& feature) {
            // Reading the previous feature moved the file away, so each record is located afresh:
            // two bytes of count, then six per record. Record 2 begins at start + 14.
            const int e = Seek(start + 2 + 6l * i);
            return e < 0 ? e : feature.ReadRecord(start);
        });
    }
    return error;
}

void Cfeaturelisttbl::DeleteChild(int index) {
    if (index >= 0 && index < static_cast<int>(features.size())) features.erase(features.begin() + index);
}

// ---- Scripts and language systems ----

int Clangsysrecord::Read() {
    std::uint16_t order = 0, required = 0, count = 0;
    int error = 0;
    if ((error = U16(&order)) < 0 || (error = U16(&required)) < 0 || (error = U16(&count)) < 0) return error;
    requiredFeature = required == 0xFFFF ? -1 : required;
    return Values(count, &featureIndices);
}

Cfeaturerecord* Clangsysrecord::FindFeature(std::uint32_t wanted) {
    const auto& features = m_owner->featureList.features;
    if (requiredFeature >= 0) {
        com_debughook();
        // A required feature settles the search: if its index lies outside the feature list the
        // answer is null, and featureIndices is not consulted.
        return requiredFeature < static_cast<int>(features.size()) ? features[requiredFeature].get() : nullptr;
    }
    for (std::uint16_t index : featureIndices)
        if (index < features.size() && features[index]->tag == wanted) return features[index].get();
    return nullptr;
}

int Cscriptrecord::ReadRecord(long listStart) {
    std::uint16_t offset = 0, defaultOffset = 0, count = 0;
    int error = 0;
    if ((error = U32(&tag)) < 0 || (error = U16(&offset)) < 0) return error;
    m_owner->currentScriptOffset = offset;
    const long script = listStart + offset;
    if ((error = Seek(script)) < 0 || (error = U16(&defaultOffset)) < 0 || (error = U16(&count)) < 0) return error;
    // Without language records the default system, if there is one, becomes the sole child. Its
    // tag stays 0, and defaultLangSys, still 0, already points to it.
    if (count == 0) {
        if (defaultOffset == 0) return 0;
        return ReadChild(m_owner, m_file, &langSystems, [&](Clangsysrecord& langSys) {
            const int e = Seek(script + defaultOffset);
            return e < 0 ? e : langSys.Read();
        });
    }
    for (int i = 0; i < count; ++i) {
        // Declared outside the lambda because it is compared with the default offset after the
        // child has been read.
        std::uint16_t langOffset = 0;
        error = ReadChild(m_owner, m_file, &langSystems, [&](Clangsysrecord& langSys) {
            int e = 0;
            // Records follow the two header words, so record 1 is at script + 10. Tag and offset
            // must be read before the seek to the LangSys table leaves the record.
            if ((e = Seek(script + 4 + 6l * i)) < 0 || (e = U32(&langSys.tag)) < 0 || (e = U16(&langOffset)) < 0 ||
                (e = Seek(script + langOffset)) < 0)
                return e;
            return langSys.Read();
        });
        if (error < 0) return error;
        if (langOffset == defaultOffset) defaultLangSys = i;
    }
    return 0;
}

void Cscriptrecord::DeleteChild(int index) {
    if (index >= 0 && index < static_cast<int>(langSystems.size())) langSystems.erase(langSystems.begin() + index);
}

Clangsysrecord* Cscriptrecord::FindLangSys(std::uint32_t wanted) {
    for (const auto& langSys : langSystems)
        if (langSys->tag == wanted) return langSys.get();
    return defaultLangSys < static_cast<int>(langSystems.size()) ? langSystems[defaultLangSys].get() : nullptr;
}

int Cscriptlisttbl::Read() {
    const long start = Tell();
    std::uint16_t count = 0;
    int error = U16(&count);
    for (int i = 0; error == 0 && i < count; ++i) {
        error = ReadChild(m_owner, m_file, &scripts, [&](Cscriptrecord& script) {
            const int e = Seek(start + 2 + 6l * i);
            return e < 0 ? e : script.ReadRecord(start);
        });
    }
    return error;
}

void Cscriptlisttbl::DeleteChild(int index) {
    if (index >= 0 && index < static_cast<int>(scripts.size())) scripts.erase(scripts.begin() + index);
}

Cscriptrecord* Cscriptlisttbl::FindScript(std::uint32_t wanted) {
    for (const auto& script : scripts)
        if (script->tag == wanted) return script.get();
    return nullptr;
}

// ---- The table ----

Cglyphsubsttbl::Cglyphsubsttbl(std::FILE* file, std::uint32_t tableLength)
    : Cgsubcom(this, file), scriptList(this, file), featureList(this, file), lookupList(this, file),
      m_length(tableLength) {
    // The start is taken from the file's position at construction, so the caller must have placed
    // it there. The member lists received this object's address in the initialiser list and merely
    // stored it.
    if (file != nullptr) m_start = std::ftell(file);
    // Offsets may share subtables; a sound table reads each a few times at most.
    m_budget = 64ll * tableLength + 4096;
}

// The budget is not refilled, so once it is negative each further U16 fails with -21 and the whole
// read unwinds.
bool Cglyphsubsttbl::Spend(long bytes) {
    m_budget -= bytes;
    return m_budget >= 0;
}

// Expects one call per object, as the lists append their children and the budget carries on. The
// three offsets are read before the first seek away from the header. Lists refer to one another by
// index and are joined in Substitute, so reading features before lookups does no harm.
int Cglyphsubsttbl::Read() {
    if (m_file == nullptr || m_start < 0) return Fail(-21, __LINE__);
    std::uint32_t version = 0;
    int error = 0;
    if ((error = Seek(m_start)) < 0 || (error = U32(&version)) < 0 || (error = U16(&scriptListOffset)) < 0 ||
        (error = U16(&featureListOffset)) < 0 || (error = U16(&lookupListOffset)) < 0)
        return error;
    if ((error = Seek(m_start + scriptListOffset)) < 0 || (error = scriptList.Read()) < 0) return error;
    if ((error = Seek(m_start + featureListOffset)) < 0 || (error = featureList.Read()) < 0) return error;
    if ((error = Seek(m_start + lookupListOffset)) < 0 || (error = lookupList.Read()) < 0) return error;
    return 0;
}

std::uint16_t Cglyphsubsttbl::Substitute(std::uint32_t scriptTag, std::uint32_t langSysTag, std::uint32_t featureTag,
                                         std::uint16_t glyph) {
    // The last script, language system and feature are remembered by tag, so a run of glyphs with
    // the same tags skips the searches. A failed search is remembered too, as a null pointer.
    if (scriptTag != m_scriptTag) {
        m_script = scriptList.FindScript(scriptTag);
        m_scriptTag = scriptTag;
        // Clearing the language tag makes a nonzero one be searched again in the new script, and
        // that step in turn resets the feature. With a zero tag, m_langSys stays null and the
        // function returns before the old feature could be used.
        m_langSysTag = 0;
        m_langSys = nullptr;
    }
    if (m_script == nullptr) return glyph;
    if (langSysTag != m_langSysTag) {
        m_langSys = m_script->FindLangSys(langSysTag);
        m_langSysTag = langSysTag;
        m_featureTag = 0;
        m_feature = nullptr;
    }
    if (m_langSys == nullptr) return glyph;
    if (featureTag != m_featureTag) {
        m_feature = m_langSys->FindFeature(featureTag);
        m_featureTag = featureTag;
    }
    if (m_feature == nullptr) return glyph;
    const std::uint16_t substitute = m_feature->Apply(glyph);
    // Callers get the glyph itself back when nothing applies, so the result can be used without a
    // check.
    return substitute != 0 ? substitute : glyph;
}
