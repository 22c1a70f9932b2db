// UNErrPhotoXMLInfo: the check state of the photo checker library, one per process. It
// knows the files found in the photo (PIC) and reference-drawing (DRA) folders of the
// deliverable, registers the ledger tag names of the current standard, runs the ledger
// checks of the check settings tree over the photo data just read, and builds the rows
// of the three logs: the error log (ErrRows, eight fields), and the tamper or the
// duplicate-photo log (VerifyRows, four fields, whichever was built last).
//
// The photo data comes from a TCheckSource: by default the import control's current
// reader, which every save operation loads afresh before it builds its rows.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "desktop/common/files/csv_list.h"
#include "desktop/photocheck/pct_prop_list.h"
#include "platform/vcl/rtl/strings.h"

class TCustomPctInfo;
class TTreeIniItem;

// The item under check; emptied before every item.
struct TCheckData {
    std::string Value;
    int DataKind = 0;
    int Need = 0;
    int MaxLen = 0;
    std::string SubValue;
    int KshLevel = 0;  // 1, 2, 3 for the photo's 工種, 種別, 細別
    int PctIndex = 0;  // position of the photo record in the photo list
};

// The result of one check: both texts set when it found a fault, both empty otherwise.
struct TCheckErr {
    std::string Code;
    std::string Message;
};

// Tag name (letter case ignored) to tag position.
class TTagIndexList {
public:
    // A name already present takes the new position.
    void Register(const std::string& Name, int Position);
    // -1 when the name is not registered.
    int Position(const std::string& Name) const;
    int Count() const { return static_cast<int>(FEntries.size()); }

private:
    std::map<std::string, int> FEntries;  // keyed by the ASCII-lower-cased name
};

// The fields of the ledger's basic information, in record order.
enum class TBaseField {
    DTDVersion,
    PhotoFolderName,
    DrawingFolderName,
    MediaReserve,
    SoftwareName,
    VersionInfo,
    MakerName,
    MakerContact,
    MakerTags,  // one line as it is, several joined with CR LF
    AppliedStandard,
};

// The fields of the ledger's construction information, in record order.
enum class TKojiField {
    OrderYear,
    ConstructionNumber,
    RiverRouteName,
    ConstructionName,
    ConstructionPlace,
    PeriodStart,
    PeriodEnd,
    OrdererClassL,
    OrdererClassM,
    OrdererClassS,
    OrdererCode,
    ContractorName,
    ContractorCode,
    OrdererRemarks,
    ContractorRemarks,
};

// The photo data of one save operation.
class TCheckSource {
public:
    virtual ~TCheckSource() = default;
    // The folder of the photo data (where its DTD files lie), with a trailing separator.
    virtual std::string DataFolder() = 0;
    virtual int PhotoCount() = 0;
    // The record at the position; never null below PhotoCount.
    virtual TCustomPctInfo* Photo(int Index) = 0;
    virtual std::string BaseValue(TBaseField Field) = 0;
    virtual std::string KojiValue(TKojiField Field) = 0;
    // The construction period of the ledger; false when the data has none (only the
    // PHOTO.XML reader knows one).
    virtual bool WorkPeriod(std::string& Start, std::string& End) = 0;
    // When the reading stopped before the ledger's end: the ledger row that says so.
    virtual bool IncompleteLedger(std::string& /*Item*/, std::string& /*Value*/,
                                  std::string& /*Message*/) {
        return false;
    }
};

// The import control's current reader as a source.
TCheckSource& ImportControlSource();

class TErrPhotoXMLInfo {
public:
    // HostFolder: the folder of the host program, with or without trailing separator.
    explicit TErrPhotoXMLInfo(const std::string& HostFolder);
    ~TErrPhotoXMLInfo();

    // Restores the checker for a new deliverable: tag names of the current standard
    // registered, both file lists emptied (picture properties read when the standard
    // sets picture limits, verify mode off), the rows emptied, the photo hash-check and
    // SVG tools libraries bound. MultiMedia stays.
    void Clear();
    // Adds the files of the folder; the number of names the list gained.
    int AddPicFolder(const std::string& Folder);
    int AddDraFolder(const std::string& Folder);
    // Photos added from now on get their tamper result and comparison data.
    void SetVerifyMode();
    // A count above 1 means several media.
    void SetMediaCount(int Count);

    // The rows of the error log for the photo data of the source.
    void MakeErrRows();
    // The rows of the tamper log.
    void MakeVerifyRows();
    // The rows of the duplicate-photo log.
    void MakeZuVerifyRows();

    // The source the builders read; null restores the import control.
    void SetSource(TCheckSource* Source) { FSource = Source; }
    TCheckSource& Source();

    TCheckData CheckData;
    TCsvList ErrRows;
    TCsvList VerifyRows;
    // Serial numbers and photo file names met during one error-log run, kept ASCII-lower-
    // cased (letter case is ignored).
    std::unordered_set<std::string> SerialList;
    std::unordered_set<std::string> FileNameList;
    TTagIndexList BasTagIndex;
    TTagIndexList KojTagIndex;
    TTagIndexList PctTagIndex;
    TXMLPctPropList PicFiles;
    TXMLPctPropList DraFiles;
    std::string AplPath;
    bool MultiMedia = false;

private:
    friend class TLedgerRun;
    void RegisterTags();
    // The photo form and the ledger form of an error-log row.
    void AddPhotoRow(TCustomPctInfo& Photo, const std::string& Item, const std::string& Value,
                     const std::string& Message);
    void AddLedgerRow(const std::string& Item, const std::string& Value,
                      const std::string& Message);
    // One row for a fault of the check settings, once per run for the same item and text.
    void AddSettingsRow(const std::string& Item, const std::string& Value,
                        const std::string& Message);

    TCheckSource* FSource = nullptr;
    std::set<std::tuple<std::string, std::string, std::string>> FSettingsFaults;
};

// Writes the rows as the logs are written: CP932 lines ended by CR LF, fields joined
// with ",", a field in double quotes (inner quotes doubled) when it holds a single-byte
// double quote, comma, CR or LF. The file is replaced whole; raises EInOutError when it
// cannot be written, leaving the old file as it was.
void SaveLogRows(const TCsvList& Rows, const std::string& Path);
// The item names of the error log in half-width form: kana, the full-width digits and
// Latin letters and 39 symbols become single bytes; every other character stays.
std::string ToHalfWidth(const std::string& Text);
