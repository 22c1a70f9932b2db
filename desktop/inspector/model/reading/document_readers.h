// The readers of the document folders (meetings, plans, other documents, facilities,
// registers): each document element of the index XML becomes a document of the folder's
// kind with one file per "オリジナルファイル情報", whose files are then searched in the
// "ORG" sub-folders on every medium. The other-documents and register readers of the
// newer editions read documents grouped into sub-folder elements ("サブフォルダ情報"),
// and folders found on disk inside those sub-folders as any folders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/reading/folder_readers.h"

class TCustomDocumentFactory;

class TDocumentDataReader : public TXMLDataReader {
public:
    explicit TDocumentDataReader(std::uint8_t FactoryKind);
    ~TDocumentDataReader() override;

    // The documents of the element's children; the common elements fill the folder's own
    // information.
    bool ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) override;
    // Searches every file of every document of the folder in the candidate folders of
    // the path; a file found on an earlier medium is not searched again.
    void AttachFiles(TPovFolder& Folder, const std::string& Path) override;

    virtual void ReadDocumentExtras(TPovDocument& /*Document*/,
                                    const platform::xml::Node* /*Element*/) {}
    // The Directory of the folder's file property, followed by "\".
    virtual std::string GetFilesFolder(const TPovFolder& Folder) const;
    virtual std::string GetFileNameElement(const TPovBook& Book) const = 0;
    virtual std::string GetOriginalFolderMask() const { return "ORG"; }
    // The name the file shows in the tree; empty leaves the file-name element's text.
    virtual std::string GetJapaneseFileName(const TPovInfo& Info, const TPovBook& Book) const = 0;
    virtual bool AcceptDocumentElement(const platform::xml::Node* /*Element*/,
                                       const TPovFolder& /*Folder*/) const {
        return true;
    }

    std::unique_ptr<TCustomDocumentFactory> DocumentFactory;

protected:
    // The path tried for a file name in a candidate folder; empty tries nothing.
    virtual std::string FilePathIn(const std::string& Candidate, const TPovFolder& Folder,
                                   const std::string& FileName) const;
    // The edition of the folder's tree.
    static const TPovBook& BookOf(const TPovFolder& Folder);
};

class TMeetDataReader : public TDocumentDataReader {
public:
    TMeetDataReader() : TDocumentDataReader(4) {}
    // The upper and lower meeting serials and the related drawings and photos, kept
    // pending on the meeting for the relation maker.
    void ReadDocumentExtras(TPovDocument& Document, const platform::xml::Node* Element) override;
    std::string GetFileNameElement(const TPovBook& Book) const override;
    std::string GetJapaneseFileName(const TPovInfo& Info, const TPovBook& Book) const override;
};

class TPlanDataReader : public TDocumentDataReader {
public:
    TPlanDataReader() : TDocumentDataReader(5) {}
    std::string GetFileNameElement(const TPovBook& Book) const override;
    std::string GetJapaneseFileName(const TPovInfo& Info, const TPovBook& Book) const override;
};

class TOthrsH13DataReader : public TDocumentDataReader {
public:
    TOthrsH13DataReader() : TDocumentDataReader(7) {}
    std::string GetFileNameElement(const TPovBook& Book) const override;
    std::string GetJapaneseFileName(const TPovInfo& Info, const TPovBook& Book) const override;
};

class TFacilityDataReader : public TDocumentDataReader {
public:
    TFacilityDataReader() : TDocumentDataReader(8) {}
    // For some editions the folder is Present exactly when it has children afterwards.
    bool Read(TPovFolder& Folder, const std::string& Path) override;
    std::string GetFileNameElement(const TPovBook& Book) const override;
    std::string GetJapaneseFileName(const TPovInfo& Info, const TPovBook& Book) const override;
};

class TCustomSubFolderAndAnyFolderDataReader : public TDocumentDataReader {
public:
    using TDocumentDataReader::TDocumentDataReader;

    void MakeSummaries(TPovFolder& Folder) override;
    bool IsCommonElement(const std::string& Name) const override;
    // Each "サブフォルダ情報" becomes a TSubFolder holding its documents.
    bool ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) override;
    // The document search for each sub-folder, with the same folder path.
    void AttachFiles(TPovFolder& Folder, const std::string& Path) override;
    // Folders on disk inside the sub-folders become any folders; some editions also
    // read the special original folders ORG700 and ORG800.
    void ReadExtraFolders(TPovFolder& Folder, const std::string& Path) override;
    std::string GetFilesFolder(const TPovFolder& Folder) const override;
    std::string GetFileNameElement(const TPovBook& Book) const override;
    std::string GetOriginalFolderMask() const override { return "ORG*"; }
    std::string GetJapaneseFileName(const TPovInfo& Info, const TPovBook& Book) const override;

    virtual std::string GetSubFolderNameElement() const = 0;
    virtual std::string GetSubFolderTitleElement() const = 0;
    virtual std::uint8_t GetSubFolderKind() const = 0;

protected:
    std::string FilePathIn(const std::string& Candidate, const TPovFolder& Folder,
                           const std::string& FileName) const override;

private:
    // The documents of one element into the folder (TDocumentDataReader's reading).
    bool ReadPlainDocuments(const platform::xml::Node* Element, TPovFolder& Folder);
};

class TOthrsH16DataReader : public TCustomSubFolderAndAnyFolderDataReader {
public:
    TOthrsH16DataReader() : TCustomSubFolderAndAnyFolderDataReader(7) {}
    std::string GetSubFolderNameElement() const override { return "その他サブフォルダ名"; }
    std::string GetSubFolderTitleElement() const override { return "その他サブフォルダ日本語名"; }
    std::uint8_t GetSubFolderKind() const override { return 7; }
    void AttachFiles(TPovFolder& Folder, const std::string& Path) override;
    std::string GetOriginalFolderMask() const override { return allFolders_ ? "*" : "ORG*"; }

protected:
    std::string FilePathIn(const std::string& Candidate, const TPovFolder& Folder,
                           const std::string& FileName) const override;

private:
    bool allFolders_ = false;  // the mask is "*" for the editions of series 631
};

class TRegisterDataReader : public TCustomSubFolderAndAnyFolderDataReader {
public:
    TRegisterDataReader() : TCustomSubFolderAndAnyFolderDataReader(19) {}
    std::string GetSubFolderNameElement() const override { return "台帳サブフォルダ名"; }
    std::string GetSubFolderTitleElement() const override { return "台帳サブフォルダ日本語名"; }
    std::uint8_t GetSubFolderKind() const override { return 19; }
    // Refuses the all-zero placeholder entries of "ORG999" on editions of categories 6
    // and 7.
    bool AcceptDocumentElement(const platform::xml::Node* Element,
                               const TPovFolder& Folder) const override;
};
