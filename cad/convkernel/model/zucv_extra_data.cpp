/*
 * Keeps a drawing's settings as named byte blocks and turns raw bytes into records and back. The
 * list class finds a block by name, makes it when needed and hands it out; the block class then
 * reads or writes it through the packed record that belongs to that name. Nearly all writes go
 * through Assign, which sets the block's size, and most reads through CopyOut, which pads short
 * blocks with zeros. Figure information is edited inside the block itself, while road settings are
 * read as a whole record, changed and written back. Print and road blocks of older layouts are
 * removed and made anew from a copy of their bytes.
 */
#include "cad/convkernel/model/zucv_extra_data.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/model/zucv_cast.h"
#include "platform/text/text.h"

namespace {

// The number of bytes of text that fit in `room` bytes, never ending inside a character.
std::size_t FitText(const char* text, std::size_t room) {
    // The limit is tested before the byte is read, so nothing past `room` decides the result. With
    // room 256 and 255 single bytes before a two-byte character, n stops at 255, because 255 + 2
    // exceeds 256.
    std::size_t n = 0;
    while (n < room && text[n] != 0) {
        // A lead byte directly before the terminator counts as one byte; a step of two would jump
        // over the zero and read on behind the text.
        const std::size_t step = platform::text::IsLeadByte(text[n]) && text[n + 1] != 0 ? 2 : 1;
        if (n + step > room) break;
        n += step;
    }
    return n;
}

// Callers pass a `room` one less than `width`, so the last byte stays zero and ends the text.
// Clearing the whole field first also removes the tail of a longer earlier text. `text` must not
// point into the field, as it would be cleared before it is copied.
void PutText(char* field, std::size_t width, const char* text, std::size_t room) {
    std::memset(field, 0, width);
    if (text != nullptr) std::memcpy(field, text, FitText(text, room));
}

}  // namespace

std::uint8_t* CZuCvExtraData::Bytes() {
    return GetSize() > 0 ? static_cast<std::uint8_t*>(GetBasePtr()) : nullptr;
}

// Replaces size and content together. With size 0 the source is not touched and may be null;
// otherwise it must stay readable after SetSize, so it should not point into this block.
int CZuCvExtraData::Assign(const void* source, std::size_t size) {
    if (!SetSize(size)) return 0;
    if (size > 0) std::memcpy(GetBasePtr(), source, size);
    return 1;
}

// A 10-byte block read into a 76-byte record gives 10 copied bytes and 66 zeros. An empty block
// gives zeros throughout, which is why callers may pass uninitialised records.
void CZuCvExtraData::CopyOut(void* destination, std::size_t size) {
    const std::size_t have = std::min(size, GetSize());
    if (have > 0) std::memcpy(destination, GetBasePtr(), have);
    std::memset(static_cast<std::uint8_t*>(destination) + have, 0, size - have);
}

// --- header ------------------------------------------------------------------------

void CZuCvExtraData::SetFileVersion(std::int32_t version) {
    // The record starts zeroed, so the reserved bytes are written as zeros and whatever the block
    // held before is replaced.
    ZuCvHeaderData data{};
    data.FileVersion = version;
    Assign(&data, sizeof data);
}

std::int32_t CZuCvExtraData::GetFileVersion() {
    // Needs no start value: CopyOut fills all four bytes even when the block is shorter. The own
    // CAD format's version block is read with this method too, as its value also lies at 0.
    std::int32_t version;
    CopyOut(&version, sizeof version);
    return version;
}

// --- figure information --------------------------------------------------------------
// The setters work on the block in place: it is made 581 bytes first when it is shorter.

namespace {
// Gives a record pointer into the block's own bytes, so it holds only until the block is resized
// or removed. The getters use it as well, so reading a short block also makes it longer. Longer
// blocks keep their size and extra bytes.
ZuCvFigInfoData* FigInfo(CZuCvExtraData& block) {
    if (block.Size() < sizeof(ZuCvFigInfoData)) {
        // The old bytes are gathered in a separate buffer, zero-padded, before Assign resizes the
        // block they come from.
        std::vector<std::uint8_t> bytes(sizeof(ZuCvFigInfoData), 0);
        block.CopyOut(bytes.data(), bytes.size());
        if (!block.Assign(bytes.data(), bytes.size())) return nullptr;
    }
    return reinterpret_cast<ZuCvFigInfoData*>(block.Bytes());
}
}  // namespace

const char* CZuCvExtraData::GetPathName() {
    // The text returned lies inside the block and changes with the next SetPathName; a caller that
    // needs it longer has to copy it.
    ZuCvFigInfoData* info = FigInfo(*this);
    return info != nullptr ? info->PathName : "";
}

const char* CZuCvExtraData::GetSummaryName() {
    ZuCvFigInfoData* info = FigInfo(*this);
    return info != nullptr ? info->SummaryName : "";
}

void CZuCvExtraData::SetPathName(const char* path) {
    if (ZuCvFigInfoData* info = FigInfo(*this)) PutText(info->PathName, 260, path, 259);
}

void CZuCvExtraData::SetSummaryName(const char* name) {
    // The field is 257 bytes wide and DispAreaCtrl follows directly at 517, so a wider write would
    // damage that value.
    if (ZuCvFigInfoData* info = FigInfo(*this)) PutText(info->SummaryName, 257, name, 256);
}

std::int32_t CZuCvExtraData::GetDispAreaCtrl() {
    ZuCvFigInfoData* info = FigInfo(*this);
    return info != nullptr ? info->DispAreaCtrl : 0;
}

void CZuCvExtraData::SetDispAreaCtrl(std::int32_t value) {
    if (ZuCvFigInfoData* info = FigInfo(*this)) info->DispAreaCtrl = value;
}

std::int32_t CZuCvExtraData::GetResolveSxfAttrNode() {
    ZuCvFigInfoData* info = FigInfo(*this);
    return info != nullptr ? info->ResolveSxfAttrNode : 0;
}

void CZuCvExtraData::SetResolveSxfAttrNode(std::int32_t value) {
    if (ZuCvFigInfoData* info = FigInfo(*this)) info->ResolveSxfAttrNode = value;
}

// --- fixed-size blocks ---------------------------------------------------------------

void CZuCvExtraData::SetFrameInfo(const ZuCvFrameLineData* info) { Assign(info, sizeof *info); }
// Answers 1 for an empty block too, with a record of zeros; the result does not tell whether
// settings were stored.
int CZuCvExtraData::GetFrameInfo(ZuCvFrameLineData* info) {
    CopyOut(info, sizeof *info);
    return 1;
}
void CZuCvExtraData::SetSelectStd(const ZuCvStdData* info) { Assign(info, sizeof *info); }
int CZuCvExtraData::GetSelectStd(ZuCvStdData* info) {
    CopyOut(info, sizeof *info);
    return 1;
}
void CZuCvExtraData::SetGrayDisp(const ZuCvGrayDispData* info) { Assign(info, sizeof *info); }
int CZuCvExtraData::GetGrayDisp(ZuCvGrayDispData* info) {
    CopyOut(info, sizeof *info);
    return 1;
}
void CZuCvExtraData::SetPrintData(const ZUCVPrintData* info) { Assign(info, sizeof *info); }
int CZuCvExtraData::GetPrintData(ZUCVPrintData* info) {
    CopyOut(info, sizeof *info);
    return 1;
}

// --- road settings -------------------------------------------------------------------

void CZuCvExtraData::SetData(const ZuCvRoadSettingData* data) { Assign(data, sizeof *data); }

int CZuCvExtraData::GetData(ZuCvRoadSettingData* data) {
    // The one getter of a whole record that reports an empty block. It leaves `data` untouched
    // then, and the field getters and setters below rely on the 0.
    if (GetSize() == 0) return 0;
    CopyOut(data, sizeof *data);
    return 1;
}

namespace {
// Copies the complete record for a single field, so a block too short to reach the field yields 0
// instead of reading beyond its end.
template <class Field>
Field RoadField(CZuCvExtraData& block, Field ZuCvRoadSettingData::*field) {
    ZuCvRoadSettingData data{};
    if (!block.GetData(&data)) return Field{};
    return data.*field;
}

// 20240309 gives year 2024, month 3 and day 9. Weekday and time of day are not part of the packed
// form and stay 0.
platform::win::SYSTEMTIME UnpackDate(std::int32_t packed) {
    platform::win::SYSTEMTIME t{};
    t.wYear = static_cast<std::uint16_t>(packed / 10000);
    t.wMonth = static_cast<std::uint16_t>(packed / 100 % 100);
    t.wDay = static_cast<std::uint16_t>(packed % 100);
    return t;
}

std::int32_t PackDate(const platform::win::SYSTEMTIME& t) {
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}
}  // namespace

// Reads the record, changes one field and writes all 84 bytes back. A 60-byte block therefore
// grows to 84 with zeros behind its old bytes, and a longer one is cut to 84. The Version field is
// carried over unchanged, so setting a field does not mark an old block as converted.
template <class Record, class Field>
void CZuCvExtraData::SetRoadField(Field Record::*field, Field value) {
    Record data{};
    if (!GetData(&data)) return;
    data.*field = value;
    SetData(&data);
}

std::int32_t CZuCvExtraData::GetLineage() { return RoadField(*this, &ZuCvRoadSettingData::Lineage); }
std::int32_t CZuCvExtraData::GetSheetNo() { return RoadField(*this, &ZuCvRoadSettingData::SheetNo); }
std::int32_t CZuCvExtraData::GetLatitudeMax() { return RoadField(*this, &ZuCvRoadSettingData::LatitudeMax); }
std::int32_t CZuCvExtraData::GetLatitudeMin() { return RoadField(*this, &ZuCvRoadSettingData::LatitudeMin); }
std::int32_t CZuCvExtraData::GetLongitudeMax() { return RoadField(*this, &ZuCvRoadSettingData::LongitudeMax); }
std::int32_t CZuCvExtraData::GetLongitudeMin() { return RoadField(*this, &ZuCvRoadSettingData::LongitudeMin); }
platform::win::SYSTEMTIME CZuCvExtraData::GetKoukiEnd() { return RoadField(*this, &ZuCvRoadSettingData::KoukiEnd); }

platform::win::SYSTEMTIME CZuCvExtraData::GetStartDate() {
    return UnpackDate(RoadField(*this, &ZuCvRoadSettingData::StartDate));
}

platform::win::SYSTEMTIME CZuCvExtraData::GetEndDate() {
    return UnpackDate(RoadField(*this, &ZuCvRoadSettingData::EndDate));
}

void CZuCvExtraData::SetStartDate(const platform::win::SYSTEMTIME& date) {
    SetRoadField(&ZuCvRoadSettingData::StartDate, PackDate(date));
}
void CZuCvExtraData::SetEndDate(const platform::win::SYSTEMTIME& date) {
    SetRoadField(&ZuCvRoadSettingData::EndDate, PackDate(date));
}
void CZuCvExtraData::SetLatitudeMax(std::int32_t v) { SetRoadField(&ZuCvRoadSettingData::LatitudeMax, v); }
void CZuCvExtraData::SetLatitudeMin(std::int32_t v) { SetRoadField(&ZuCvRoadSettingData::LatitudeMin, v); }
void CZuCvExtraData::SetLongitudeMax(std::int32_t v) { SetRoadField(&ZuCvRoadSettingData::LongitudeMax, v); }
void CZuCvExtraData::SetLongitudeMin(std::int32_t v) { SetRoadField(&ZuCvRoadSettingData::LongitudeMin, v); }

// 1353045 splits into 135 degrees, 30 minutes and 45 seconds. For a negative value integer
// division truncates toward zero, so all nonzero parts are negative and still add up to the right
// total.
void CZuCvExtraData::DivideCoord(std::int32_t value, int* degrees, int* minutes, int* seconds) {
    *degrees = value / 10000;
    *minutes = value / 100 % 100;
    *seconds = value % 100;
}

double CZuCvExtraData::IntToDblCoord(std::int32_t value) {
    int d, m, s;
    DivideCoord(value, &d, &m, &s);
    // For 1353045 this is 45 + 1800 + 486000 = 487845 seconds.
    return s + m * 60.0 + d * 3600.0;
}

// --- own CAD format ------------------------------------------------------------------

int CZuCvExtraData::GetZuSendData(std::int32_t* value) {
    CopyOut(value, sizeof *value);
    return 1;
}

int CZuCvExtraData::GetZuFrameData(ZuCadFrameData* data) {
    // The caller's record past the stored bytes stays as the caller had it.
    const std::size_t have = std::min(sizeof *data, GetSize());
    // CopyOut is not used here because it would zero the rest of the record. Callers that need
    // defined values there must set them beforehand.
    if (have > 0) std::memcpy(data, GetBasePtr(), have);
    // Only a block of exactly 24 bytes, the six ints, gets these defaults; at any other short
    // length the later fields keep what the caller had in them.
    if (GetSize() == 24) {
        data->Byte28 = 7;
        data->Word31 = 0;
        data->Byte33 = 0;
        data->Word34 = 0;
    }
    return 1;
}

// --- the list ------------------------------------------------------------------------

CZuCvExtraData* CZuCvExtraDataCtrl::ZuCvGetAt(int index) const {
    return ZuCvCast<CZuCvExtraData>(*this, GetAt(index));
}

CZuCvExtraData* CZuCvExtraDataCtrl::GetZuCvData(const char* name) const {
    return ZuCvCast<CZuCvExtraData>(*this, GetData(name));
}

CZuCvExtraData* CZuCvExtraDataCtrl::GetZuCvDataEx(const char* name, std::size_t length) {
    // `length` matters only for a block made here. Callers must not take the returned block to be
    // that long; CopyOut and FigInfo cope with shorter ones.
    if (CZuCvExtraData* found = GetZuCvData(name)) return found;
    auto* block = ZuCvCast<CZuCvExtraData>(*this, GetDataEx(name));
    if (block == nullptr) return nullptr;
    const std::vector<std::uint8_t> zeros(length, 0);
    block->Assign(zeros.data(), length);
    return block;
}

// A new block gets exactly `length` bytes, while a longer existing one keeps its tail: writing 1 2
// 3 4 over ten sevens leaves six sevens behind them.
int CZuCvExtraDataCtrl::SetZuCvExtraData(const char* name, const void* source, std::size_t length) {
    CZuCvExtraData* block = GetZuCvData(name);
    if (block == nullptr) {
        block = ZuCvCast<CZuCvExtraData>(*this, GetDataEx(name));
        if (block == nullptr) return 0;
        return block->Assign(source, length);
    }
    // The block keeps its own length unless it is too short for the bytes.
    if (block->Size() < length && !block->SetSize(length)) return 0;
    // The zero test is needed because Bytes() is null for an empty block.
    if (length > 0) std::memcpy(block->Bytes(), source, length);
    return 1;
}

int CZuCvExtraDataCtrl::GetZuCvExtraData(const char* name, void* destination, std::size_t size) const {
    CZuCvExtraData* block = GetZuCvData(name);
    if (destination == nullptr || block == nullptr) return 0;
    block->CopyOut(destination, size);
    return 1;
}

void* CZuCvExtraDataCtrl::GetZuCvExtraData(const char* name) const {
    // Null stands for both a missing and an empty block. The pointer leads into the block and
    // carries no length, so the caller has to know the size.
    CZuCvExtraData* block = GetZuCvData(name);
    return block != nullptr ? block->Bytes() : nullptr;
}

int CZuCvExtraDataCtrl::RemoveByName(const char* name) {
    // A negative index means the name is not in the list; it ends here with 0 and is not handed to
    // Remove.
    const int index = GetIndex(name);
    return index >= 0 ? Remove(index) : 0;
}

CZuCvHeaderExtraData* CZuCvExtraDataCtrl::GetZuCvHeaderDataEx() {
    return GetZuCvDataEx(kZuCvHeaderDataName, sizeof(ZuCvHeaderData));
}
// Looks the name up without making the block, unlike the typed getter above, which would make the
// answer always yes.
int CZuCvExtraDataCtrl::IsZuCvHeaderDataExist() const { return GetZuCvData(kZuCvHeaderDataName) != nullptr; }
int CZuCvExtraDataCtrl::DeleteZuCvHeaderData() { return RemoveByName(kZuCvHeaderDataName); }
CZuCvFigInfoExtraData* CZuCvExtraDataCtrl::GetZuCvFigInfoExtraData() {
    return GetZuCvDataEx(kZuCvFigInfoDataName, sizeof(ZuCvFigInfoData));
}
CZuCvFrameExtraData* CZuCvExtraDataCtrl::GetZuCvFrameDataEx() {
    return GetZuCvDataEx(kZuCvFrameDataName, sizeof(ZuCvFrameLineData));
}
CZuCvStdExtraData* CZuCvExtraDataCtrl::GetZuCvStdDataEx() {
    return GetZuCvDataEx(kZuCvStdDataName, sizeof(ZuCvStdData));
}
CZuCvRoadSettingExtraData* CZuCvExtraDataCtrl::GetZuCvRoadSettingDataEx() {
    return GetZuCvDataEx(kZuCvRoadSettingDataName, sizeof(ZuCvRoadSettingData));
}
CZuCvGrayDispExtraData* CZuCvExtraDataCtrl::GetZuCvGrayDispDataEx() {
    return GetZuCvDataEx(kZuCvGrayDispDataName, sizeof(ZuCvGrayDispData));
}
CZuCadFileVerExtraData* CZuCvExtraDataCtrl::GetZuCadFileVersionData() const {
    // The own CAD format's blocks are looked up only, so callers must expect null in drawings that
    // do not have them.
    return GetZuCvData(kZuCadFileVersionName);
}
CZuCadFrameDataExtraData* CZuCvExtraDataCtrl::GetZuCadFrameDataExtraData() const {
    return GetZuCvData(kZuCadFrameDataName);
}
CZuCadSendExtraData* CZuCvExtraDataCtrl::GetZuCadSendExtraData() const { return GetZuCvData(kZuCadSendDataName); }

void CZuCvExtraDataCtrl::DeleteZuCadExtraData() {
    RemoveByName(kZuCadFileVersionName);
    RemoveByName(kZuCadFrameDataName);
    RemoveByName(kZuCadSendDataName);
}

void CZuCvExtraDataCtrl::MakeDefaultPrintData(ZUCVPrintData* data) {
    std::memset(data, 0, sizeof *data);
    // 0xFF in all four bytes reads as -1 for an int32. Settings begins at 4 of the record, which
    // is why the exception at 32 is written at Settings + 28. Head, Flag and Reserve keep the
    // zeros from the first memset.
    std::memset(data->Settings, 0xFF, sizeof data->Settings);
    // The int32 at 32 of the record is 0.
    std::memset(data->Settings + 28, 0, 4);
    const float minusOne = -1.0f;
    for (std::size_t i = 0; i < 16; ++i) std::memcpy(&data->Values[0] + i, &minusOne, sizeof minusOne);
}

CZuCvPrintExtraData* CZuCvExtraDataCtrl::GetZuCvPrintDataEx() {
    ZUCVPrintData record;
    // The defaults come first because an upgrade lays the old bytes over them, and a missing block
    // is stored with them unchanged.
    MakeDefaultPrintData(&record);
    if (CZuCvExtraData* old = GetZuCvData(kZuCvPrintDataName)) {
        if (old->Size() >= sizeof record) return old;
        // An older, shorter layout: its bytes but the last 64 go over the defaults (none
        // for a block of 64 bytes or less).
        const std::vector<std::uint8_t> kept(old->Bytes(), old->Bytes() + old->Size());
        // Must follow the copy into `kept`; after it, `old` is no longer used.
        RemoveByName(kZuCvPrintDataName);
        // The comparison keeps the unsigned subtraction from wrapping: 1000 bytes give 936, while
        // 20 give 0.
        const std::size_t take = kept.size() > 64 ? kept.size() - 64 : 0;
        if (take > 0) std::memcpy(&record, kept.data(), take);
        // Set after the copy, because an old block of more than 1156 bytes also reaches the flag's
        // place at 1092. When nothing is taken over, Head is the default 0 and Flag becomes 1,
        // whereas a newly made block has Flag 0.
        record.Flag = record.Head == 0 ? 1 : 0;
    }
    auto* block = ZuCvCast<CZuCvExtraData>(*this, GetDataEx(kZuCvPrintDataName));
    if (block == nullptr) return nullptr;
    block->SetPrintData(&record);
    return block;
}

void CZuCvExtraDataCtrl::ConvertVer_Under250000() {
    CZuCvExtraData* old = GetZuCvData(kZuCvRoadSettingDataName);
    if (old == nullptr) return;
    ZuCvRoadSettingData record{};
    // At most the 60 bytes of the old layout are taken, which covers every named field up to
    // EndDate and the first 8 reserved bytes. Anything beyond is zero in the new record.
    const std::size_t have = std::min(old->Size(), kZuCvRoadSettingOldSize);
    if (have > 0) std::memcpy(&record, old->Bytes(), have);
    // An empty block reads as version 0 and is converted as well. Writing 25000 below makes a
    // second call stop here.
    if (record.Version >= kZuCvRoadSettingVersion) return;
    // The record already holds the old bytes. Removing the block first makes GetDataEx build a new
    // one under the name instead of finding the old.
    RemoveByName(kZuCvRoadSettingDataName);
    auto* block = ZuCvCast<CZuCvExtraData>(*this, GetDataEx(kZuCvRoadSettingDataName));
    if (block == nullptr) {
        DebugAssert(0, "CZuCvExtraDataCtrl::ConvertVer_Under250000()で道路設定保持クラス ZuCvRoadSettingData "
                       "のコンバートに失敗");
        return;
    }
    record.Version = kZuCvRoadSettingVersion;
    block->SetData(&record);
}
