// UNPctInfo: TCustomPctInfo, one photo of a deliverable, one row of the photo ledger with 52
// fields, fields 39 to 47 multi-line lists. The photo checks ask it which fields are
// missing, too long, not among the allowed values or not starting with the required
// head, always against the current photo standard (CurrentEntType); it also maps its
// fields to the standard's photo items, whose numbering differs per DTD version.
// Some plain fields mirror lines of a list (6-8 the lines 0-2 of 39, 11-13 of 40, 20
// line 0 of 45, 22 line 0 of 46, 26-28 of 47, 30-32 of 43): a change on either side is
// carried to the other.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/object.h"
#include "platform/vcl/rtl/strings.h"

constexpr int kPctFieldCount = 52;
constexpr int kFirstListField = 39;
constexpr int kLastListField = 47;

// The code and the display name of fields 0 to 50 (field 51 has none): empty beyond.
std::string PctFieldCode(int Field);
std::string PctFieldName(int Field);

// The lines of a list field.
class TPIStrings : public vcl::TStringList {
public:
    TPIStrings(int AField, int AFirstMirror, int AMirrorLast)
        : Field(AField), FirstMirror(AFirstMirror), MirrorLast(AMirrorLast) {}

    // Empty beyond the last line.
    std::string Get(int Index) const override;
    // Only when the text differs from Get(Index) and is not empty or the line exists:
    // empty lines are appended until the line exists, in one update.
    void Put(int Index, std::string S) override;

    const int Field;
    // The first plain field mirrored and the number of mirrored fields minus one; -1 and
    // -1 when the list mirrors none.
    const int FirstMirror;
    const int MirrorLast;

protected:
    void SetUpdateState(bool Updating) override;
    // Not re-entered; outside an update the empty lines at the end go first.
    void Changed() override;

private:
    bool FUpdating = false;
    bool FInChanged = false;
};

class TCustomPctInfo : public vcl::TPersistent {
public:
    TCustomPctInfo();
    ~TCustomPctInfo() override;

    // Every field empty except 49 ("1"); states 0; station -1; flags false; masks 0.
    void Clear();
    // The identifier, the 52 values, the states, the station number and the flags; the
    // masks become zero.
    void Assign(vcl::TPersistent* Source) override;

    // A list field's lines each followed by CR LF; empty outside 0 to 51.
    std::string Value(int Field) const;
    // SetValueRaw with the mark when the text differs from Value.
    void SetValue(int Field, const std::string& Text);
    // Stores the text (a list takes it as its whole text), a mirrored plain field also
    // into its list line; Mark sets the state 3 (changed).
    void SetValueRaw(int Field, const std::string& Text, bool Mark);
    // The list of fields 39 to 47; null otherwise.
    TPIStrings* List(int Field) const;
    std::uint8_t State(int Field) const;
    void SetState(int Field, std::uint8_t AState);
    void ReplaceStates(std::uint8_t From, std::uint8_t To);

    // The forty flags as a 64-bit number (flag k bit k) in 10 hexadecimal digits.
    std::string KmkSelText() const;
    // "$" + the text read as a 64-bit number (0 when it does not read); a changed flag
    // marks field 35.
    void SetKmkSelText(const std::string& Text);
    bool KmkSel(int Index) const { return Index >= 0 && Index < 40 && FKmkSel[Index]; }
    int StationNumber() const { return FStationNumber; }
    void SetStationNumber(int N);
    // Field 33: 8 hexadecimal digits, empty for 0.
    void SetExtInf(std::uint32_t N);
    // Field 14: the decimal digit; outside 0 to 9, 0.
    void SetPctFlg(int N);
    // Field 15 read as "yyyymmdd"; 0 when it is no valid date.
    vcl::TDateTime ShootingDate() const;
    // "yyyymmdd", or "00000000" for 0 or below.
    void SetShootingDate(vcl::TDateTime Date);
    void SetDaiPct(bool Flag);
    void SetTeiPct(bool Flag);
    void SetFrqPct(bool Flag);

    // The field's 0-based position in the current standard's photo items; -1 none.
    static int FieldToItem(int Field);
    static int ItemToField(int Item);
    // The need and kind digits of the field's item; 4 without an item.
    static int ItemNeed(int Field);
    static int ItemKind(int Field);

    virtual void CheckRequired(int Field);
    virtual void CheckLength(int Field);
    virtual void CheckHead(int Field);
    virtual bool IsRequiredMissing(int Field);
    virtual void SetRequiredMissing(int Field, bool Flag);
    virtual bool IsTooLong(int Field);
    virtual void SetTooLong(int Field, bool Flag);
    virtual bool IsInvalid(int Field);
    virtual void SetInvalid(int Field, bool Flag);
    virtual bool IsHeadMismatch(int Field);
    virtual void SetHeadMismatch(int Field, bool Flag);
    // The values of 写真-大分類 and 写真区分 (no check for the Tokyo sewerage family).
    void CheckValues();

    bool AllRequiredPresent();
    bool AllLengthsValid();
    bool AllHeadsValid();
    bool IsLargeCategoryValid() { return !IsInvalid(0); }
    bool IsCategoryValid() { return !IsInvalid(1); }
    // DTD version below 5, or CheckKshIgnoreFrq, or field 50 "1".
    bool UsesKshGuide() const;
    // Field 15 against the bounds, "-" removed and read as integers; an empty bound does
    // not apply.
    bool IsDateInRange(const std::string& From, const std::string& To) const;

    std::int32_t RecordId = 0;

private:
    enum Mask { kMissing, kTooLong, kInvalid, kHead, kMaskCount };
    void ListChanged(vcl::TObject* Sender);
    bool MaskBit(Mask M, int Field);
    void SetMaskBit(Mask M, int Field, bool Flag);
    void ComputeMask(Mask M);
    bool MaskClear(Mask M);
    bool FirstLinesEmpty(int ListField) const;

    std::array<std::string, kPctFieldCount> FTexts;
    std::array<std::unique_ptr<TPIStrings>, kLastListField - kFirstListField + 1> FLists;
    std::array<std::uint8_t, kPctFieldCount> FStates{};
    std::array<std::uint64_t, kMaskCount> FMasks{};
    std::array<bool, 40> FKmkSel{};
    std::int32_t FStationNumber = -1;
};
