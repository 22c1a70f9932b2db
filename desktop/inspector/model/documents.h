// The documents of each management folder: which summary each makes, which field of its
// information is its title and its key, and which carry a file of their own. The
// meeting records also hold their relations to other meetings, drawings and photos
// (relations.h); a related document that is not found is the one shared placeholder.
#pragma once

#include <memory>
#include <string>

#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "platform/vcl/rtl/strings.h"

// ---- Summaries: one class per document kind, filled by the readers ----

class TDrawingSummary : public TSummaryInfo {};
class TMeetSummary : public TSummaryInfo {};
class TPlanSummary : public TSummaryInfo {};
class TOthrsSummaryH1606 : public TSummaryInfo {};
class TFacilitySummary : public TSummaryInfo {};
class TPhotoSummary : public TSummaryInfo {};
class TSpecSummary : public TSummaryInfo {};
class TAnySummary : public TSummaryInfo {};
class TRegisterSummary : public TSummaryInfo {};
class TRegisterPrePostPicSummary : public TSummaryInfo {};
class TAnyJPNSummary : public TSummaryInfo {};

// ---- Documents described by an index XML ----

class TPlanDocument : public TPovDocument {
public:
    TPlanDocument();
    std::string GetTitle() const override;  // "施工計画書名称"
};

class TOthrsDocument : public TPovDocument {
public:
    TOthrsDocument();
    std::string GetTitle() const override;  // "資料名"
};

class TFacilityDocument : public TPovDocument {
public:
    TFacilityDocument();
    std::string GetTitle() const override;  // "設備図書名称"
};

class TAgricultureFacilityDocument : public TFacilityDocument {
public:
    std::string GetTitle() const override;  // "完成図書名称"
};

class TRegisterDocument : public TPovDocument {
public:
    TRegisterDocument();
    std::string GetTitle() const override;  // "資料名"
};

class TRelationShip;

class TMeetDocument : public TPovDocument {
public:
    TMeetDocument();
    ~TMeetDocument() override;

    std::string GetTitle() const override;  // "打合せ簿名称"
    std::string GetKey() const override;    // "シリアル番号"

    std::unique_ptr<TRelationShip> RelationShip;
    // Pending until the relation maker finds them: the serial numbers of the upper and
    // the lower meeting ("上位打合せ簿シリアル番号", "下位打合せ簿シリアル番号"), and the
    // "図面ファイル名" and "シリアル番号" values of "関連資料".
    std::string UpperMeetSerial;
    std::string LowerMeetSerial;
    vcl::TStringList PendingDrawingFiles;
    vcl::TStringList PendingPhotoSerials;
};

// The placeholder that relation lists hold where a related document was not found.
class TInvalidDocument : public TPovDocument {
public:
    bool IsInvalid() const override { return true; }
};

// The one placeholder of the process, made on the first call and freed at program end;
// never a child of any folder.
TPovDocument* GetInvalidDocument();

// ---- Documents that are one file on disk ----

class TCollectedDocument : public TPovDocument {
public:
    // Its delivered file with an empty path, linked back to the document.
    TCollectedDocument();

    // Nothing is excluded: the list cleared.
    vcl::TStringList& GetExcludedElements() override;
    // The path of the delivered file.
    void SetFileName(const std::string& Path) override;
    virtual TDeliveredFile* GetFile() const { return File.get(); }
    // Takes the file in place of the one it holds and hands back the file it no longer
    // keeps (the one it held), for the caller to free or keep.
    virtual std::unique_ptr<TDeliveredFile> SetFile(std::unique_ptr<TDeliveredFile> Value);

    std::unique_ptr<TDeliveredFile> File;
};

class TPhotograph : public TCollectedDocument {
public:
    TPhotograph();
    std::string GetKey() const override;  // "シリアル番号"
};

class TRegisterPrePostPicDocument : public TCollectedDocument {
public:
    TRegisterPrePostPicDocument();
};

// A drawing file of a drawing: an ORG file, or the approved drawing itself.
class TPovDrawingFile : public TPovFile {
public:
    // Stores the link only: a drawing file keeps its kind and information.
    void SetParent(TCustomEntityNode* Value) override { TCustomEntity::SetParent(Value); }

    bool IsOrgFile = false;
    // The storage sub-folder of the drawing, with a trailing separator.
    std::string SubPath;
};

// A drawing is its first child, the drawing file made with it: its name, information and
// file are that child's.
class TDrawing : public TCollectedDocument {
public:
    TDrawing();

    std::string GetName() const override;
    void SetName(const std::string& Value) override;
    TPovInfo* GetInfo() const override;
    std::string GetKey() const override;  // "図面ファイル名"
    TDeliveredFile* GetFile() const override;
    // Keeps nothing: the file is handed back.
    std::unique_ptr<TDeliveredFile> SetFile(std::unique_ptr<TDeliveredFile> Value) override {
        return Value;
    }

    TPovDrawingFile* GetDrawingFile() const;
};

// A document read from a collection of original files.
class TOriginalFileDocument : public TCollectedDocument {
public:
    // The raster files that the drawing parser names for the document's file.
    vcl::TStringList RasterFiles;
    // The attribute file that the parser names for it.
    std::string AttributeFileName;
};

class TSpecDocument : public TOriginalFileDocument {
public:
    TSpecDocument();
};

class TAnyDocument : public TOriginalFileDocument {
public:
    TAnyDocument();
};

class TAnyJPNDocument : public TOriginalFileDocument {
public:
    TAnyJPNDocument();
};

class TFreeDocument : public TOriginalFileDocument {
public:
    TFreeDocument();
};
