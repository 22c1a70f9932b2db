/*
 * Converts stored dimension blocks from older layouts to the current ones, field by field where
 * the layouts differ. The functions that take a block return 0 and leave the output alone for a
 * null pointer or a version above their limit. Otherwise they return 1, either with the converted
 * record or, when the bytes are too few, with a cleared record marked invalid. A result of 1 alone
 * therefore does not mean that the old values were recovered.
 */
#include "cad/kernel/dimension/qo_dim_records.h"

#include <cstring>

#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/figure/qo_version_modify.h"

namespace {

// The version word at offset 8; blocks too short to hold one count as old.
std::int32_t StoredVersion(const void* block, std::uint32_t size, std::uint32_t offset = 8) {
    std::int32_t v = 0;
    // Copied bytewise because a stored block need not be aligned for an integer. At offset 8 a
    // block needs 12 bytes; with 11 the result stays 0, which passes every version limit and
    // leaves the decision to the size checks.
    if (size >= offset + sizeof v) std::memcpy(&v, static_cast<const char*>(block) + offset, sizeof v);
    return v;
}

// The old layout read from the stored bytes; false when they are too few.
template <class Old>
bool ReadOld(const void* block, std::uint32_t size, Old* old) {
    std::memset(old, 0, sizeof *old);
    // A longer block is accepted and its extra bytes are ignored.
    if (size < sizeof *old) return false;
    std::memcpy(old, block, sizeof *old);
    return true;
}

// Leaves a record of zeros with the invalid flag in its head. The version goes to offset 8, where
// StoredVersion looks for it.
template <class Cur>
void MarkInvalid(Cur* out, std::int32_t version) {
    std::memset(out, 0, sizeof *out);
    const DimExAttr head{DIMATTR_INVALID, 0};
    std::memcpy(out, &head, sizeof head);
    std::memcpy(reinterpret_cast<char*>(out) + 8, &version, sizeof version);
}

// The records that begin with the settings head: version 20 or lower holds the float head.
template <class Cur, class Old, class Rest>
int TranslateSettings(const void* block, std::uint32_t size, Cur* out, std::int32_t newest, Rest rest) {
    // The parameter newest is the highest version still held in the old layout; a block above it
    // is not converted.
    if (block == nullptr || out == nullptr || StoredVersion(block, size) > newest) return 0;
    Old old;
    if (!ReadOld(block, size, &old)) {
        // Version 30 is above the limits passed in below, so a further translation returns 0 and
        // leaves the marked record as it is.
        MarkInvalid(out, 30);
        return 1;
    }
    // Cleared first, so that padding and fields the old layout lacks are stored as zeros.
    std::memset(out, 0, sizeof *out);
    qoDimWidenSettingsHead(old.Settings, &out->Settings);
    // Must follow the widening, which copies the old version number into the new head.
    out->Settings.Version = 30;
    // The fields behind the settings head differ from record to record, so each caller supplies
    // their copy.
    rest(old, *out);
    return 1;
}

}  // namespace

// The character sizes are assigned one by one because the old head holds floats: each value is
// converted, and a block copy would put them at wrong offsets. The old version number is kept, and
// the caller raises it.
void qoDimWidenSettingsHead(const DimSettingsHeadOld& old, DimSettingsHead* out) {
    out->Head = old.Head;
    out->Version = old.Version;
    out->CharInfo.Height = old.Height;
    out->CharInfo.Width = old.Width;
    out->CharInfo.Space = old.Space;
    out->CharInfo.Slope = old.Slope;
    out->CharInfo.Slant = old.Slant;
    out->CharInfo.LineSpace = old.LineSpace;
    // All eight bytes: the last one is the option byte, not a pad.
    std::memcpy(&out->CharInfo.Attr, &old.CharAttr, sizeof(ChrAttr));
    out->StyleNo = old.StyleNo;
    out->Fpunder = old.Fpunder;
    out->LineAttr = old.LineAttr;
    out->Attr = old.Attr;
}

int qoDimTranslateSettingsAttr(DimSettingsHead* head) {
    if (head == nullptr) return 0;
    ChrAttr chr = head->CharInfo.Attr;
    LinAttr lin = head->LineAttr;
    // Both results are taken before they are combined, so a failure on the character attributes
    // does not skip the line attributes. Both are written back in either case.
    const int a = CQoVersionModify::Translate(1, &chr, &chr);
    const int b = CQoVersionModify::Translate(1, &lin, &lin);
    head->CharInfo.Attr = chr;
    head->LineAttr = lin;
    return a != 0 && b != 0 ? 1 : 0;
}

int qoDimTranslateExtLineAttr(const void* block, std::uint32_t size, DimExtLineAttr* out) {
    if (block == nullptr || out == nullptr || StoredVersion(block, size) > 10) return 0;
    DimExtLineAttrOld old;
    if (!ReadOld(block, size, &old)) {
        MarkInvalid(out, 20);
        return 1;
    }
    // Both layouts agree up to ELExtension, so that part is copied as bytes. It brings the old
    // version along, which is why the version is set afterwards.
    std::memcpy(out, &old, offsetof(DimExtLineAttrOld, ELExtension));
    out->Version = 20;
    out->ELExtension = old.ELExtension;
    out->ELOffset = old.ELOffset;
    return 1;
}

void qoDimWidenTextAttr(const DimTextAttrOld& old, DimTextAttr* out) {
    out->Head = old.Head;
    // Set to the current version here, unlike in the settings head, so callers need not raise it.
    out->Version = 20;
    out->Fpunder = old.Fpunder;
    out->DigitsZero = old.DigitsZero;
    out->TextGapL = old.TextGapL;
    out->Attr = old.Attr;
    out->Type = old.Type;
    out->ValueX = old.ValueX;
    out->ValueY = old.ValueY;
    out->PrefixLength = old.PrefixLength;
    out->SuffixLength = old.SuffixLength;
}

int qoDimTranslateTextAttr(const void* block, std::uint32_t size, DimTextAttr* out) {
    if (block == nullptr || out == nullptr || StoredVersion(block, size) > 10) return 0;
    DimTextAttrOld old;
    if (!ReadOld(block, size, &old)) {
        MarkInvalid(out, 20);
        return 1;
    }
    std::memset(out, 0, sizeof *out);
    qoDimWidenTextAttr(old, out);
    return 1;
}

int qoDimTranslateMarkTextAttr(const void* block, std::uint32_t size, DimMarkTextAttr* out) {
    if (block == nullptr || out == nullptr) return 0;
    // The block is left alone only when the version words at 8 and at 56 are both above 10. A
    // block under 60 bytes has no complete second word, so that one counts as 0.
    if (StoredVersion(block, size) > 10 && StoredVersion(block, size, 56) > 10) return 0;
    // The old block holds the text record first, a base point of 16 bytes from offset 56 and the
    // ID from offset 72.
    constexpr std::uint32_t kOldBytes = 76;
    std::memset(out, 0, sizeof *out);
    if (size < kOldBytes) {
        MarkInvalid(&out->Text, 20);
        // MarkInvalid reaches only the version inside the text part; the record's own version is
        // set here.
        out->Version = 20;
        return 1;
    }
    DimTextAttrOld old;
    std::memcpy(&old, block, sizeof old);
    qoDimWidenTextAttr(old, &out->Text);
    const char* bytes = static_cast<const char*>(block);
    std::memcpy(&out->BasePoint, bytes + 56, sizeof out->BasePoint);
    std::memcpy(&out->ID, bytes + 72, sizeof out->ID);
    out->Version = 20;
    return 1;
}

int qoDimTranslateTipArrowAttr(const void* block, std::uint32_t size, DimTipArrowAttr* out) {
    if (block == nullptr || out == nullptr || StoredVersion(block, size) > 10) return 0;
    // The bytes before SizeFlags are the same in both layouts, so no separate old structure is
    // needed. SizeFlags and what follows stay zero after a conversion.
    constexpr std::uint32_t kKept = offsetof(DimTipArrowAttr, SizeFlags);  // 36
    if (size < kKept) {
        MarkInvalid(out, 20);
        return 1;
    }
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, block, kKept);
    out->Version = 20;
    return 1;
}

int qoDimTranslateSRLeaderAttr(const void* block, std::uint32_t size, DimSRLeaderAttr* out) {
    if (block == nullptr || out == nullptr || StoredVersion(block, size) > 10) return 0;
    DimSRLeaderAttrOld old;
    if (!ReadOld(block, size, &old)) {
        MarkInvalid(out, 20);
        return 1;
    }
    // Everything before Width is copied as bytes, old version included; the fields from Width on
    // are assigned by name so that they land at their new offsets.
    std::memcpy(out, &old, offsetof(DimSRLeaderAttrOld, Width));
    out->Version = 20;
    out->Width = old.Width;
    out->ELExtension = old.ELExtension;
    out->ELOffset = old.ELOffset;
    return 1;
}

int qoDimTranslateDiameterAttr(const void* block, std::uint32_t size, DimDiameterAttr* out) {
    // A version 20 block is still converted, while 21 gives 0.
    return TranslateSettings<DimDiameterAttr, DimDiameterAttrOld>(
        block, size, out, 20, [](const DimDiameterAttrOld& o, DimDiameterAttr& n) { n.DigitsZero = o.DigitsZero; });
}

int qoDimTranslateFinishAttr(const void* block, std::uint32_t size, DimFinishAttr* out) {
    return TranslateSettings<DimFinishAttr, DimFinishAttrOld>(
        block, size, out, 20, [](const DimFinishAttrOld& o, DimFinishAttr& n) {
            n.DigitsZero = o.DigitsZero;
            n.FinishSize = o.FinishSize;
            n.Type = o.Type;
            n.Count = o.Count;
        });
}

int qoDimTranslateGTolAttr(const void* block, std::uint32_t size, DimGTolAttr* out) {
    return TranslateSettings<DimGTolAttr, DimGTolAttrOld>(block, size, out, 20,
                                                          [](const DimGTolAttrOld& o, DimGTolAttr& n) {
                                                              n.DigitsZero = o.DigitsZero;
                                                              n.Type = o.Type;
                                                          });
}

int qoDimTranslateWeldAttr(const void* block, std::uint32_t size, DimWeldAttr* out) {
    // The limit is 10 here, not 20 as for the other records with a settings head: a weld block of
    // version 11 to 20 gives 0.
    return TranslateSettings<DimWeldAttr, DimWeldAttrOld>(block, size, out, 10,
                                                          [](const DimWeldAttrOld& o, DimWeldAttr& n) {
                                                              n.DigitsZero = o.DigitsZero;
                                                              n.WeldSize = o.WeldSize;
                                                              n.Type = o.Type;
                                                          });
}

int qoDimTranslateLSerialAttr(const void* block, std::uint32_t size, DimLSerialAttr* out) {
    // The fields are assigned by name, so their order and width may differ between the two
    // layouts.
    return TranslateSettings<DimLSerialAttr, DimLSerialAttrOld>(
        block, size, out, 20, [](const DimLSerialAttrOld& o, DimLSerialAttr& n) {
            n.TextGapL = o.TextGapL;
            n.ELExtension = o.ELExtension;
            n.ELOffset = o.ELOffset;
            n.DLExtension = o.DLExtension;
            n.DLOffset = o.DLOffset;
            n.BuildEntCount = o.BuildEntCount;
            n.DigitsZero = o.DigitsZero;
        });
}

int qoDimTranslateLeaderAttr(const void* block, std::uint32_t size, DimLeaderAttr* out) {
    return TranslateSettings<DimLeaderAttr, DimLeaderAttrOld>(block, size, out, 20,
                                                              [](const DimLeaderAttrOld& o, DimLeaderAttr& n) {
                                                                  n.Ballrad = o.Ballrad;
                                                                  n.DigitsZero = o.DigitsZero;
                                                              });
}
