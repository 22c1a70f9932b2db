// The readers of folders that no index XML lists: every file found on disk becomes one
// document of the reader's class, and (except for the specifications and the register
// pictures) every sub-folder becomes a folder of the tree, read the same way. Files
// that an SXF drawing of the same folder names (its attribute and raster files) are no
// documents of their own, and a file name seen on an earlier medium is not added again.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/inspector/model/reading/folder_readers.h"
#include "platform/vcl/rtl/file_names.h"

class TCustomCollectionDocumentDataReader : public TCustomFolderDataReader {
public:
    // One line per summary caption of the folder for every collected document: the
    // name of its own file.
    void MakeSummaries(TPovFolder& Folder) override;
    // A document per file of the path that is new to the folder and not named by an SXF
    // drawing of the path.
    virtual void ReadFiles(const TPovDocumentClass* Class, std::uint8_t Kind,
                           const std::string& Path, TPovFolder& Folder);
    // The folder of a sub-folder found on disk.
    virtual TPovFolder* CreateFolder(TPovFolder& Parent, const std::string& Path);

    // A folder of the class with the kind, named after the path's last component, with
    // the caption and width, added to the parent.
    template <class Folder>
    static Folder* CreateCollectionFolder(std::uint8_t Kind, int Width, const std::string& Caption,
                                          const std::string& Path, TPovFolder& Parent);
    // ReadFiles, then every sub-folder on disk into the child of that name (made with
    // CreateFolder when missing), recursively.
    void ReadCollection(const TPovDocumentClass* Class, std::uint8_t Kind, const std::string& Path,
                        TPovFolder& Folder);
    // A collected document of the folder has an own file of the path's file name (ASCII
    // letters upper-cased on both sides).
    static bool HasDocumentForFile(const TPovFolder& Folder, const std::string& Path);
    // The document's own file was found on the medium being read; its name joins the
    // summary.
    static void RegisterFoundFile(TCollectedDocument& Document);

    // Full paths of the files the SXF drawings of the folder being read refer to.
    vcl::TStringList ExcludedFiles;
};

class TSpecDataReader : public TCustomCollectionDocumentDataReader {
public:
    // The files of medium + Directory only; Present when that folder exists.
    bool Read(TPovFolder& Folder, const std::string& Path) override;
};

class TAnyFolderDataReader : public TCustomCollectionDocumentDataReader {
public:
    bool Read(TPovFolder& Folder, const std::string& Path) override;
    TPovFolder* CreateFolder(TPovFolder& Parent, const std::string& Path) override;
};

class TAnyJPNFolderDataReader : public TCustomCollectionDocumentDataReader {
public:
    bool Read(TPovFolder& Folder, const std::string& Path) override;
    TPovFolder* CreateFolder(TPovFolder& Parent, const std::string& Path) override;
};

// The boring folder (kind 11) and the ICON folder (kind 22): read when medium +
// Directory exists, which makes the folder Present; the read is that test.
class TBoringDataReader : public TCustomCollectionDocumentDataReader {
public:
    bool Read(TPovFolder& Folder, const std::string& Path) override;
    TPovFolder* CreateFolder(TPovFolder& Parent, const std::string& Path) override;

protected:
    virtual std::uint8_t DocumentKind() const { return 11; }
};

class TIconDataReader : public TBoringDataReader {
protected:
    std::uint8_t DocumentKind() const override { return 22; }
};

// The register's pre- and post-construction pictures: "PRE-PIC.JPG" and "POST-PIC.JPG"
// when the register picture XML names them.
class TRegisterPrePostPicDataReader : public TCustomCollectionDocumentDataReader {
public:
    bool Read(TPovFolder& Folder, const std::string& Path) override;
    void ReadFiles(const TPovDocumentClass* Class, std::uint8_t Kind, const std::string& Path,
                   TPovFolder& Folder) override;

    // A picture was accepted in the last read.
    bool Found = false;

private:
    std::string xmlFile_;
};

// ---- Templates ----

template <class Folder>
Folder* TCustomCollectionDocumentDataReader::CreateCollectionFolder(std::uint8_t Kind, int Width,
                                                                    const std::string& Caption,
                                                                    const std::string& Path,
                                                                    TPovFolder& Parent) {
    auto folder = std::make_unique<Folder>();
    Folder* made = folder.get();
    made->SetKind(Kind);
    made->SetName(vcl::ExtractFileName(vcl::ExcludeTrailingPathDelimiter(Path)));
    made->SummaryCaptions.Add(Caption);
    made->SummaryWidths.Add(Width);
    Parent.AddChild(std::move(folder));
    return made;
}
