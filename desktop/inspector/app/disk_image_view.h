// TfrmDiskImage, "成果品フォルダ構成": what the media of the opened deliverable really
// hold, as a read-only tree: one node per medium, below it the folders annotated with
// their number of files and the files with their icons.
#pragma once

#include <string>

#include "platform/vcl/forms.h"

class QTreeWidget;
class QTreeWidgetItem;
class TCustomDeliveredFile;
class TDiskImageConstructionFolder;
class TFormControl;
class TInspectData;

// The caption and the annotation ("[ファイル数: n]" for folders, else empty) of an
// entry of the image.
std::string DiskImageCaption(const TCustomDeliveredFile& Entry);
std::string DiskImageAnnotation(const TCustomDeliveredFile& Entry);

// The role under which a node keeps its annotation.
inline constexpr int kAnnotationRole = Qt::UserRole + 1;

class TfrmDiskImage : public platform::vcl::TForm {
public:
    explicit TfrmDiskImage(QWidget* Owner = nullptr);
    ~TfrmDiskImage() override;
    // The tree from the image root; the root node is captioned with the construction's
    // name (trimmed), else the application title.
    void BuildTree(const TDiskImageConstructionFolder& Root, const std::string& ConstructionName);

    QTreeWidget* tvwImage = nullptr;
    bool Building = false;

private:
    void AddEntries(QTreeWidgetItem* Parent, const TCustomDeliveredFile& Folder);
    TFormControl* formControl_ = nullptr;
};

// Builds the image of the deliverable's media under the wait window and shows the form.
void ShowDeliveryFolderStructure(TInspectData& Deliverable);
