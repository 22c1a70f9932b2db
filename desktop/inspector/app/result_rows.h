// The rows of the three result lists (data check, layer names, photo tamper check), kept
// apart from their views: each row's texts as the list shows them, its level icon, its
// check mark, and the full folder and file names that the printers and the jumps need.
// Repeated folder and file texts are blanked in the shown texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/common/files/csv_list.h"
#include "platform/vcl/rtl/strings.h"

class TCustomEntity;
class TCustomElement;
class TPovDocument;
struct TErrorRec;

// The numbers of error, warning and information rows of a list.
struct TCheckCounts {
    int Errors = 0;
    int Warnings = 0;
    int Infos = 0;
    bool operator==(const TCheckCounts&) const = default;
};

// Level icons of the lists.
enum : int { kImageWarning = 0, kImageError = 1, kImageInfo = 2 };

// One row. SubItems: the number ("%3d"), the folder text, the file text, then the
// list's own columns; blanked where they repeat the row before.
class TErrorListItem {
public:
    TCustomEntity* Entity = nullptr;
    const TCustomElement* Element = nullptr;
    std::string FileName;    // the full file or document text
    std::string FolderName;  // the full folder caption
    std::vector<std::string> SubItems;
    int ImageIndex = -1;
    bool Checked = false;
};

class TResultRows {
public:
    virtual ~TResultRows() = default;

    // Captions of the list's columns, the check column "確認" first.
    virtual std::vector<std::string> Captions() const = 0;
    // The CSV label of a level icon.
    virtual std::string LevelLabel(int ImageIndex) const = 0;
    virtual TCheckCounts GetCounts() const { return counts_; }

    // Removes all rows, forgets the last folder and file, zeroes the counts.
    void Clear();
    int GetCount() const { return static_cast<int>(items_.size()); }
    const TErrorListItem& GetItem(int Index) const { return items_.at(Index); }
    TErrorListItem& GetItem(int Index) { return items_.at(Index); }

    // The list's CSV table: the captions, then per row its level label and sub-texts.
    void WriteCsvRows(TCsvList& List) const;

protected:
    // Appends a row numbered after the last; the folder and file texts are blanked when
    // they equal those of the row added before.
    TErrorListItem& AddRow(TCustomEntity* Entity, const TCustomElement* Element, const std::string& Folder,
                           const std::string& File, std::vector<std::string> Rest, int ImageIndex);
    // Counts a row by its icon: error, warning, else information.
    void CountByImage(int ImageIndex);

    TCheckCounts counts_;

private:
    std::vector<TErrorListItem> items_;
    std::string lastFolder_, lastFile_;
};

// Data check findings; counts (errors, warnings, 0).
class TErrorListRows : public TResultRows {
public:
    std::vector<std::string> Captions() const override;
    std::string LevelLabel(int ImageIndex) const override;

    // Level 0 is a warning, any other level an error.
    void AddError(TCustomEntity* Entity, const TCustomElement* Element, int Code, int Level,
                  const std::string& Message, const TErrorRec& Record);
};

// Layer-name results per drawing; counts (errors, warnings, information).
class TLayerErrorListRows : public TResultRows {
public:
    std::vector<std::string> Captions() const override;
    std::string LevelLabel(int ImageIndex) const override;

    // Layers: the drawing's layer names, each with its state (0 to 3) as the object's
    // integer value, or null. Type 0 takes each row's type from its layer's state.
    void AddLayerResult(TPovDocument* Document, const vcl::TStrings* Layers, std::uint8_t Type);
};

// Photo tamper and duplicate-photo results; counts (errors, warnings, information).
class TPhotoVerifyErrorListRows : public TResultRows {
public:
    std::vector<std::string> Captions() const override;
    std::string LevelLabel(int ImageIndex) const override;

    // Level 1 warning, 2 information, any other an error.
    void AddPhotoResult(TCustomEntity* Entity, const std::string& PhotoText, int Level, const std::string& Message);
};

// The message and icon of a layer result type; an unknown type gives an error row
// without text.
struct TLayerResultMessage {
    int ImageIndex;
    std::string Message;
};
TLayerResultMessage LayerResultMessage(std::uint8_t Type, const std::string& WorkType, const std::string& DrawKind,
                                       const std::string& LayerName);

// The document or file text of a finding on the entity (plain folder-kind variant).
std::string FindingDocumentText(const TCustomEntity* Entity, int Code, const TErrorRec& Record);
// "工事管理情報" for folder kind 1, else the caption of the management folder of that
// kind below the entity's construction folder; empty when there is none.
std::string FindingFolderText(const TCustomEntity* Entity, std::uint8_t FolderKind);
