// The converter kernel's extra data: the named blocks of a drawing's extra-data list that
// hold its own settings (file header, figure information, frame, drawing standard, road
// base-map settings, gray display, print settings) and the three blocks that drawings of
// the own CAD format bring along. The names, sizes and field offsets are a file format:
// the blocks travel inside figure files.
//
// A converter-kernel figure makes every block as a CZuCvExtraData (its services), and a
// block's kind is its name only, so one class carries every kind's operations; the typed
// names are that class named for the block the caller holds. Fixed-size getters copy what the block has
// and zero-fill the rest, so a short block from a file is never read past.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/extra_data.h"
#include "platform/win/types.h"

// Block names.
inline constexpr char kZuCvHeaderDataName[] = "ZUCVFileHeader";
inline constexpr char kZuCvFigInfoDataName[] = "ZuCvFigInfoData";
inline constexpr char kZuCvFrameDataName[] = "ZuCvFrameData";
inline constexpr char kZuCvStdDataName[] = "ZuCvStdData";
inline constexpr char kZuCvRoadSettingDataName[] = "ZuCvRoadSettingData";
inline constexpr char kZuCvGrayDispDataName[] = "ZuCvGrayDispData";
inline constexpr char kZuCvPrintDataName[] = "ZUCVPrintData";
inline constexpr char kZuCadFileVersionName[] = "ZUFileVersion";
inline constexpr char kZuCadFrameDataName[] = "ZUCADFrameData";
inline constexpr char kZuCadSendDataName[] = "ZuCadSendData";

// The file version a new drawing's header carries.
inline constexpr std::int32_t kZuCvFileVersion = 350130;

struct VT_PACKED ZuCvHeaderData {
    std::int32_t FileVersion;
    std::uint8_t Reserve[64];
};

struct VT_PACKED ZuCvFigInfoData {
    char PathName[260];
    char SummaryName[257];
    std::int32_t DispAreaCtrl;
    std::int32_t ResolveSxfAttrNode;  // 1 after the attribute nodes were resolved
    std::uint8_t Reserve[56];
};

// The drawing frame: margins and binding width in the drawing's unit value.
struct VT_PACKED ZuCvFrameLineData {
    std::int32_t Version;  // 10001
    double Left;
    double Right;
    double Top;
    double Bottom;
    std::int32_t FrameSet;
    std::int32_t Draw;
    std::int32_t Binding;
    double BindingWidth;
    std::uint8_t Reserve[20];
};
inline constexpr std::int32_t kZuCvFrameVersion = 10001;

struct VT_PACKED ZuCvStdData {
    char SelectStd[256];
    std::int32_t UserMaster;
    char UserMasterId[256];
    std::uint8_t Reserve[32];
};

// Dates are year * 10000 + month * 100 + day; angles degrees * 10000 + minutes * 100 +
// seconds. Blocks below version 25000 were 60 bytes long.
struct VT_PACKED ZuCvRoadSettingData {
    std::int32_t Version;
    std::int32_t Lineage;
    std::int32_t SheetNo;
    platform::win::SYSTEMTIME KoukiEnd;
    std::int32_t LatitudeMax;
    std::int32_t LatitudeMin;
    std::int32_t LongitudeMax;
    std::int32_t LongitudeMin;
    std::int32_t StartDate;
    std::int32_t EndDate;
    std::uint8_t Reserve[32];
};
inline constexpr std::int32_t kZuCvRoadSettingVersion = 25000;
inline constexpr std::size_t kZuCvRoadSettingOldSize = 60;

struct VT_PACKED ZuCvGrayDispData {
    std::int32_t GrayDisp;
    std::uint8_t Reserve[32];
};

// Print settings; nothing in the system reads their fields beyond the defaults.
struct VT_PACKED ZUCVPrintData {
    std::int32_t Head;
    std::uint8_t Settings[1024];
    float Values[16];
    std::int32_t Flag;
    std::uint8_t Reserve[68];
};

// Frame data of the own CAD format: six ints (the whole block in older drawings), then a
// byte at 28, a 16-bit value at 31, a byte at 33 and a 16-bit value at 34.
struct VT_PACKED ZuCadFrameData {
    std::int32_t Values[6];
    std::uint8_t Pad1[4];
    std::uint8_t Byte28;
    std::uint8_t Pad2[2];
    std::uint16_t Word31;
    std::uint8_t Byte33;
    std::uint16_t Word34;
};

static_assert(sizeof(ZuCvHeaderData) == 68);
static_assert(sizeof(ZuCvFigInfoData) == 581 && offsetof(ZuCvFigInfoData, SummaryName) == 260 &&
              offsetof(ZuCvFigInfoData, DispAreaCtrl) == 517 &&
              offsetof(ZuCvFigInfoData, ResolveSxfAttrNode) == 521);
static_assert(sizeof(ZuCvFrameLineData) == 76 && offsetof(ZuCvFrameLineData, Right) == 12 &&
              offsetof(ZuCvFrameLineData, Bottom) == 28 && offsetof(ZuCvFrameLineData, FrameSet) == 36 &&
              offsetof(ZuCvFrameLineData, Binding) == 44 && offsetof(ZuCvFrameLineData, BindingWidth) == 48);
static_assert(sizeof(ZuCvStdData) == 548 && offsetof(ZuCvStdData, UserMaster) == 256 &&
              offsetof(ZuCvStdData, UserMasterId) == 260);
static_assert(sizeof(ZuCvRoadSettingData) == 84 && offsetof(ZuCvRoadSettingData, KoukiEnd) == 12 &&
              offsetof(ZuCvRoadSettingData, LatitudeMax) == 28 && offsetof(ZuCvRoadSettingData, EndDate) == 48);
static_assert(sizeof(ZuCvGrayDispData) == 36);
static_assert(sizeof(ZUCVPrintData) == 1164 && offsetof(ZUCVPrintData, Values) == 1028 &&
              offsetof(ZUCVPrintData, Flag) == 1092);
static_assert(sizeof(ZuCadFrameData) == 36 && offsetof(ZuCadFrameData, Byte28) == 28 &&
              offsetof(ZuCadFrameData, Word31) == 31 && offsetof(ZuCadFrameData, Word34) == 34);

class CZuCvExtraData : public CQoExtraData {
public:
    using CQoExtraData::CQoExtraData;
    CZuCvExtraData() = default;
    CZuCvExtraData(const CQoExtraData& other) : CQoExtraData(other) {}  // NOLINT: the kernel's copy
    ~CZuCvExtraData() override = default;

    // The block's bytes (null when it holds none) and its size.
    std::uint8_t* Bytes();
    std::size_t Size() const { return GetSize(); }
    // The block becomes exactly these bytes. 1, or 0 when it cannot grow.
    int Assign(const void* source, std::size_t size);
    // Copies min(block size, size) bytes out and zero-fills the rest of the destination.
    void CopyOut(void* destination, std::size_t size);

    // "ZUCVFileHeader": the 68 bytes anew with the version; the version at 0.
    void SetFileVersion(std::int32_t version);
    std::int32_t GetFileVersion();

    // "ZuCvFigInfoData". The texts in place; a null text zero-fills its field.
    const char* GetPathName();
    const char* GetSummaryName();
    void SetPathName(const char* path);
    // At most 256 characters (never a half one) and a terminating zero.
    void SetSummaryName(const char* name);
    std::int32_t GetDispAreaCtrl();
    void SetDispAreaCtrl(std::int32_t value);
    std::int32_t GetResolveSxfAttrNode();
    void SetResolveSxfAttrNode(std::int32_t value);

    // Fixed-size blocks: the setter makes the block exactly the record, the getter copies
    // it out (1).
    void SetFrameInfo(const ZuCvFrameLineData* info);
    int GetFrameInfo(ZuCvFrameLineData* info);
    void SetSelectStd(const ZuCvStdData* info);
    int GetSelectStd(ZuCvStdData* info);
    void SetGrayDisp(const ZuCvGrayDispData* info);
    int GetGrayDisp(ZuCvGrayDispData* info);
    void SetPrintData(const ZUCVPrintData* info);
    int GetPrintData(ZUCVPrintData* info);

    // "ZuCvRoadSettingData". Getters answer 0 (dates all zero) for a block without bytes;
    // the field setters change one field and write nothing to a block without bytes.
    void SetData(const ZuCvRoadSettingData* data);
    int GetData(ZuCvRoadSettingData* data);
    std::int32_t GetLineage();
    std::int32_t GetSheetNo();
    std::int32_t GetLatitudeMax();
    std::int32_t GetLatitudeMin();
    std::int32_t GetLongitudeMax();
    std::int32_t GetLongitudeMin();
    platform::win::SYSTEMTIME GetKoukiEnd();
    platform::win::SYSTEMTIME GetStartDate();
    platform::win::SYSTEMTIME GetEndDate();
    void SetStartDate(const platform::win::SYSTEMTIME& date);
    void SetEndDate(const platform::win::SYSTEMTIME& date);
    void SetLatitudeMax(std::int32_t value);
    void SetLatitudeMin(std::int32_t value);
    void SetLongitudeMax(std::int32_t value);
    void SetLongitudeMin(std::int32_t value);
    static void DivideCoord(std::int32_t value, int* degrees, int* minutes, int* seconds);
    // The packed angle in seconds.
    static double IntToDblCoord(std::int32_t value);

    // The own CAD format's blocks: the send value at 0 (1); the frame data copied whole
    // (at most the record's size), a 24-byte block of an older drawing completed with
    // the later fields' defaults (1).
    int GetZuSendData(std::int32_t* value);
    int GetZuFrameData(ZuCadFrameData* data);

private:
    template <class Record, class Field>
    void SetRoadField(Field Record::*field, Field value);
};

// The typed names of the blocks.
using CZuCvHeaderExtraData = CZuCvExtraData;
using CZuCvFigInfoExtraData = CZuCvExtraData;
using CZuCvFrameExtraData = CZuCvExtraData;
using CZuCvStdExtraData = CZuCvExtraData;
using CZuCvRoadSettingExtraData = CZuCvExtraData;
using CZuCvGrayDispExtraData = CZuCvExtraData;
using CZuCvPrintExtraData = CZuCvExtraData;
using CZuCadFileVerExtraData = CZuCvExtraData;
using CZuCadFrameDataExtraData = CZuCvExtraData;
using CZuCadSendExtraData = CZuCvExtraData;

class CZuCvExtraDataCtrl : public CQoExtraDataCtrl {
public:
    using CQoExtraDataCtrl::CQoExtraDataCtrl;
    CZuCvExtraDataCtrl() = default;
    ~CZuCvExtraDataCtrl() override = default;

    CZuCvExtraData* ZuCvGetAt(int index) const;
    CZuCvExtraData* operator[](int index) const { return ZuCvGetAt(index); }
    CZuCvExtraData* GetZuCvData(const char* name) const;
    // The block of the name; a new one gets the length (zero-filled); an existing one is
    // returned as it is, whatever its size.
    CZuCvExtraData* GetZuCvDataEx(const char* name, std::size_t length);
    // Copies the bytes into the block of the name, made when missing; an existing block
    // shorter than the bytes grows to hold them. 1, 0 when the block cannot take them.
    int SetZuCvExtraData(const char* name, const void* source, std::size_t length);
    // Copies the block into the destination, at most `size` bytes, zero-filling the rest
    // of it; 0 for a null destination or a missing block.
    int GetZuCvExtraData(const char* name, void* destination, std::size_t size) const;
    // The block's bytes, or null.
    void* GetZuCvExtraData(const char* name) const;

    CZuCvHeaderExtraData* GetZuCvHeaderDataEx();
    int IsZuCvHeaderDataExist() const;
    int DeleteZuCvHeaderData();
    CZuCvFigInfoExtraData* GetZuCvFigInfoExtraData();
    CZuCvFrameExtraData* GetZuCvFrameDataEx();
    CZuCvStdExtraData* GetZuCvStdDataEx();
    CZuCvRoadSettingExtraData* GetZuCvRoadSettingDataEx();
    CZuCvGrayDispExtraData* GetZuCvGrayDispDataEx();
    // Made with the defaults; a shorter block is upgraded to the current layout.
    CZuCvPrintExtraData* GetZuCvPrintDataEx();
    CZuCadFileVerExtraData* GetZuCadFileVersionData() const;
    CZuCadFrameDataExtraData* GetZuCadFrameDataExtraData() const;
    CZuCadSendExtraData* GetZuCadSendExtraData() const;
    void DeleteZuCadExtraData();
    // Turns a road-settings block of a version below 25000 into the current layout.
    void ConvertVer_Under250000();

    // The print block a new drawing gets.
    static void MakeDefaultPrintData(ZUCVPrintData* data);

private:
    int RemoveByName(const char* name);
};

class CZuCvTitleSectionInfo;
struct _SXF_TitleSectionInfo_Rap;
struct _ZuCv_ExFigInfo;

// The extra-data list seen as the drawing's title block.
class CZuCvTitleSection : public CZuCvExtraDataCtrl {
public:
    using CZuCvExtraDataCtrl::CZuCvExtraDataCtrl;
    CZuCvTitleSection() = default;
    ~CZuCvTitleSection() override = default;

    // Both blocks into the value object; without the SXF block nothing at all is copied,
    // without the maker block its part stays as it was.
    void GetTitleSectionInfo(CZuCvTitleSectionInfo* info) const;
    // Both parts into the figure, a missing block made first (the maker block with the
    // leading value 100).
    void SetTitleSectionInfo(const CZuCvTitleSectionInfo* info);

    // The fields on the figure's own blocks (indexes 100 to 108 and 0 to 37). Getters
    // create no block; setters create a missing one first.
    CString GetValue(int i) const;
    CString GetValue(int i, int line) const;
    int GetValue(int i, int line, CString* out) const;
    // The field's label; an index of neither range throws the label table's exception.
    CString GetValueType(int i) const;
    int GetCount(int i) const;
    int SetValue(int i, int line, const char* text);
    int AddValue(int i, const char* text);
    int DeleteValue(int i, int line);

    int SetYearValue(int value);
    int SetMonthValue(int value);
    int SetDayValue(int value);
    int GetYearValue(int* value) const;
    int GetMonthValue(int* value) const;
    int GetDayValue(int* value) const;
    int SetZumenBango(const char* text);
    int SetZumenSosu(const char* text);
    int GetZumenBango(CString* out) const;
    int GetZumenSosu(CString* out) const;

    // The reset title: the maker fields " " (InitZuCvData, 1); all fields " ", field 104
    // " $$ " and the date 0-1-1, then the maker fields (InitData; InitZuCvTitleSection 0).
    int InitZuCvData();
    void InitData();
    int InitZuCvTitleSection();

    // The title from the project data (0), from the project data and the title-element
    // file (0); the title into the file (1, 0 when the file cannot be written).
    int LoadFromTollary();
    int LoadZuCvTitleSection();
    int SaveZuCvTitleSection();

    // The field and entry holding the name, for a name that begins with "表題"; 1 when found.
    int FindAttribute(const char* name, int* field, int* line) const;

protected:
    static int IsSXFInfo(int i) { return i >= 100 && i <= 108 ? 1 : 0; }
    static int IsZuCvInfo(int i) { return i >= 0 && i < 38 ? 1 : 0; }
    // The block of the index, found or made by name; null for an index of neither range.
    CZuCvExtraData* GetTitleSectionExtraData(int i);
    int LoadFromTLElem();
    int SaveToTLElem(const _SXF_TitleSectionInfo_Rap* sxf, const _ZuCv_ExFigInfo* maker);

};
