// UNDBExpInp: the import of the photo data of a photo folder. The folder holds its
// photos in one of three forms: the ledger PHOTO.XML of the delivery guidelines, the
// CSV form of the maker's photo product ("写真情報.CSV") or the product's own export
// (with the backup information "Dra\FenWin_Buckup2.tin" or "Dra\FenWin_Buckup.tin").
// TEIControl finds out which, makes sure the right medium is present and has the
// matching reader (a TDBExpInp) read the photo records and the ledger's information.
// Only the import runs here; the export half of these classes belongs to the photo
// product. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/common/base/ext_list.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/photocheck/pct_info.h"
#include "platform/vcl/rtl/strings.h"

// One photo of the import: a photo record with no behaviour of its own.
class TEIPctInfo : public TCustomPctInfo {};

// The photo records in ledger order; a record is made on first access of its position.
class TPctInfoList : public TExtList {
public:
    ~TPctInfoList() override { Clear(); }
    vcl::TPersistent* CreateItem(int Index) override;
    // The record at the position, made (and the list grown) when missing.
    TEIPctInfo* Items(int Index) { return static_cast<TEIPctInfo*>(GetItem(Index)); }
};

// The ledger's basic and software information (基礎情報, ソフトウェア情報).
class TBaseInformation {
public:
    // The single line when there is one, else every line joined with CR LF.
    std::string MakerTagsText() const;

    std::string DTDVersion;         // DTDバージョン
    std::string PhotoFolderName;    // 写真フォルダ名
    std::string DrawingFolderName;  // 参考図フォルダ名
    std::string MediaReserve;       // 媒体情報予備
    std::string SoftwareName;       // ソフトウェア名
    std::string VersionInfo;        // バージョン情報
    std::string MakerName;          // メーカ名
    std::string MakerContact;       // メーカ連絡先
    vcl::TStringList MakerTags;     // ソフトメーカ用TAG, one line per element
    std::string AppliedStandard;    // 適用基準, 適用要領基準 or 適用要領
};

// The ledger's construction information (工事情報).
class TKojiInformation {
public:
    std::string OrderYear;           // 発注年度
    std::string ConstructionNumber;  // 工事番号 (案件番号)
    std::string RiverRouteName;      // 河川路線名等 (河川-路線名等, 路線水系名等)
    std::string ConstructionName;    // 工事名称
    std::string ConstructionPlace;   // 工事箇所
    std::string PeriodStart;         // 工期開始日
    std::string PeriodEnd;           // 工期終了日
    std::string OrdererClassL;       // 発注者-大分類
    std::string OrdererClassM;       // 発注者-中分類
    std::string OrdererClassS;       // 発注者-小分類
    std::string OrdererCode;         // 発注者コード
    std::string ContractorName;      // 請負者名
    std::string ContractorCode;      // 請負者コード
    std::string OrdererRemarks;      // 発注者備考
    std::string ContractorRemarks;   // 請負者備考
};

class TEIControl;

// The base of the photo data readers. Folders end with a separator ("/" unless the
// folder given uses "\").
class TDBExpInp {
public:
    explicit TDBExpInp(TEIControl& AControl) : Control(AControl) {}
    virtual ~TDBExpInp() = default;
    TDBExpInp(const TDBExpInp&) = delete;
    TDBExpInp& operator=(const TDBExpInp&) = delete;

    // Reads the photo data of the control's folder: 0 done, 2 failed. Never raises.
    virtual int Import() = 0;
    // DataFolder := the control's DataPath; PicFolder and DraFolder below it.
    virtual void SetPaths();

    TEIControl& Control;
    std::string DataFolder;
    std::string PicFolder;
    std::string DraFolder;
    // The reader options the control hands over (none is set in this library).
    unsigned Options = 0;
    TPctInfoList PctInfoList;
    TBaseInformation BaseInfo;
    TKojiInformation KojiInfo;
};

// The forms of photo data (EIKind).
enum : std::uint8_t { eiNone = 0, eiFen = 1, eiXML = 2, eiCSV = 3 };

class TEIControl : public TTreeIni {
public:
    TEIControl();
    ~TEIControl() override;

    // Reads what the folder holds: DataPath (with a trailing separator), the backup
    // information, MediaNo, Version, RefCount and EIKind.
    void Prepare(const std::string& Folder);
    // Prepares, asks for medium N while the folder holds another (never for PHOTO.XML,
    // which fails at once), makes the reader of the form and imports: 0 done, 2 failed
    // (also when the folder holds no photo data: no reader then).
    int Load(const std::string& Folder, int N);
    // The medium prompt for medium N, whose folder must hold FileName: true when the
    // user set the medium (OK) or chose a folder (Folder then names it), false when
    // the user gave up the import.
    bool AskMedia(std::string& Folder, int N, const std::string& FileName);

    std::uint8_t EIKind = eiNone;
    int MediaNo = 0;
    int Version = 0;
    std::string DataPath;
    // The reader of the last Load; null before one, and after a Load that found no data.
    std::unique_ptr<TDBExpInp> Reader;
    int RefCount = 3;
    unsigned ReaderOptions = 0;
};

// The one import control of the process, made on first use.
TEIControl* GetEIControl();
// Frees it (the library's unload); the next GetEIControl makes a new one.
void FreeEIControl();
