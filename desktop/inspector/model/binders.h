// Binders: named groups of the documents of one management folder, in which the
// inspector works through a deliverable. XML binders come from the binder file
// "BINDER.XML" and take the documents whose keys they list, in the order of the file;
// info binders are made from the folder information, one per value of a grouping field,
// each named after the first document that has the value.
//
// A binder refers to its documents and to its folder and owns neither; it owns its
// sub-binders (Children). A document refers back to the binder that took it last.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/pov_nodes.h"

class TCustomBinder : public TCustomPovFolder {
public:
    // Clears the Binder of every document that it took.
    ~TCustomBinder() override;

    TPovDocument* GetDocument(int Index) const override { return Documents.GetItem(Index); }
    int GetDocumentCount() const override { return Documents.GetCount(); }
    // Nothing here; the XML binders list the key.
    virtual void AddKey(const std::string& /*Key*/) {}
    // The document's kind equals the binder's.
    virtual bool Accepts(const TPovDocument* Document) const;
    // Appends the document and makes this its binder; the index.
    virtual int AddDocument(TPovDocument* Document);

    TCustomBinder* GetChildBinder(int Index) const;
    // The names (GetName) of the ancestors from the top-most down to the parent, joined
    // with " - "; empty for a top-level binder.
    std::string GetParentPath() const;
    // The number of documents in state 2 ("指摘あり").
    int CountFlaggedDocuments() const;

    // The management folder or sub-folder whose documents the binder collects.
    TPovFolder* Folder = nullptr;
    // The documents in binder order.
    TPovDocumentList Documents;

private:
    friend class TPovDocument;
    // The document is being freed: it leaves the binder.
    void Forget(TPovDocument* Document);

    // Every document the binder took and that still lives.
    std::vector<TPovDocument*> taken_;
};

// The keys of an XML binder: sorted, each once, compared without ASCII letter case, each
// with the number of keys listed before it was added.
class TBinderKeyList {
public:
    // Adds the key with the next order number; a key listed already keeps its number.
    void Add(const std::string& Key);
    // The key's order number; -1 when it is not listed.
    int OrderOf(std::string_view Key) const;
    int GetCount() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::string key;
        int order;
    };
    // The position where the key is or belongs.
    std::size_t LowerBound(std::string_view Key) const;

    std::vector<Entry> entries_;
};

class TCustomXMLBinder : public TCustomBinder {
public:
    void AddKey(const std::string& Key) override { Keys.Add(Key); }
    // The kind matches and the document's key is listed.
    bool Accepts(const TPovDocument* Document) const override;
    // Appends the document, gives it its key's order number as BinderOrder and, once
    // there are as many documents as keys, sorts the documents by it. Until then they
    // keep the order in which they were added.
    int AddDocument(TPovDocument* Document) override;
    virtual std::string GetKey(const TPovDocument* Document) const = 0;

    TBinderKeyList Keys;
};

// Key: "図面ファイル名" of information read from the index XML, else the file name of
// the first file with ASCII letters upper-cased.
class TDrawingXMLBinder : public TCustomXMLBinder {
public:
    std::string GetKey(const TPovDocument* Document) const override;
};

// Key: the file name of the document's own file.
class TCustomCollectionDocumentXMLBinder : public TCustomXMLBinder {
public:
    std::string GetKey(const TPovDocument* Document) const override;
};

class TSpecXMLBinder : public TCustomCollectionDocumentXMLBinder {};
class TRegisterPrePostPicXMLBinder : public TCustomCollectionDocumentXMLBinder {};

// Takes only documents directly in its folder.
class TAnyDocumentXMLBinder : public TCustomCollectionDocumentXMLBinder {
public:
    bool Accepts(const TPovDocument* Document) const override;
};

// Key: "シリアル番号" of the document's information.
class TDocumentXMLBinder : public TCustomXMLBinder {
public:
    std::string GetKey(const TPovDocument* Document) const override;
};

class TOthrs_H1308XMLBinder : public TDocumentXMLBinder {};

// Key: "シリアル番号" of the information of the document's first file, empty without a
// file; takes only documents directly in its folder.
class TSubFolderXMLBinder : public TCustomXMLBinder {
public:
    std::string GetKey(const TPovDocument* Document) const override;
    bool Accepts(const TPovDocument* Document) const override;
};

class TOthrs_H1606XMLBinder : public TSubFolderXMLBinder {};
class TRegisterXMLBinder : public TSubFolderXMLBinder {};

// ---- Info binders: each named after the document it is made from ----

class TCustomInfoBinder : public TCustomBinder {
public:
    // The name, or the class's caption for an empty name.
    std::string GetName() const override { return Name.empty() ? EmptyCaption : Name; }

protected:
    explicit TCustomInfoBinder(std::string Caption = {}) : EmptyCaption(std::move(Caption)) {}

    std::string EmptyCaption;
};

// Named after the caption of the document property of the nearest management folder
// above the document (no name when there is none).
class TFolderBinder : public TCustomInfoBinder {
public:
    explicit TFolderBinder(const TPovDocument* Document);
};

// Takes only documents directly in its folder.
class TDrawingInfoBinder : public TFolderBinder {
public:
    using TFolderBinder::TFolderBinder;
    bool Accepts(const TPovDocument* Document) const override;
};

// Named after a field of the document's information; takes the documents whose field has
// the binder's name.
class TFieldValueInfoBinder : public TCustomInfoBinder {
public:
    bool Accepts(const TPovDocument* Document) const override;

protected:
    TFieldValueInfoBinder(const TPovDocument* Document, const char* Field, const char* Caption);

private:
    const char* field_;
};

// "打合せ簿種類"; shown as "打合せ簿種類 未記入" when the meeting has none.
class TMeetInfoBinder : public TFieldValueInfoBinder {
public:
    explicit TMeetInfoBinder(const TPovDocument* Document);
};

// "その他資料種類"; shown as "その他資料種類 未記入" when the document has none.
class TOthrsInfoBinder_H1308 : public TFieldValueInfoBinder {
public:
    explicit TOthrsInfoBinder_H1308(const TPovDocument* Document);
};

// Named after the title of the document's sub-folder, and shown without one as
// "オリジナルファイルフォルダ名 未記入"; takes the documents of sub-folders with its
// SubFolderName. A document outside a sub-folder counts as one in a sub-folder with
// empty name and title.
class TSubFolderInfoBinder : public TCustomInfoBinder {
public:
    explicit TSubFolderInfoBinder(const TPovDocument* Document);
    bool Accepts(const TPovDocument* Document) const override;

    std::string SubFolderName;
};

class TOthrsInfoBinder_H1606 : public TSubFolderInfoBinder {
public:
    using TSubFolderInfoBinder::TSubFolderInfoBinder;
};
class TRegisterInfoBinder : public TSubFolderInfoBinder {
public:
    using TSubFolderInfoBinder::TSubFolderInfoBinder;
};

// Named after the document's folder; takes the documents directly in its folder while
// that folder's name is the binder's.
class TFreeDocumentInfoBinder : public TCustomInfoBinder {
public:
    explicit TFreeDocumentInfoBinder(const TPovDocument* Document);
    // A binder that stands for a folder enclosing free documents: named after the folder.
    static std::unique_ptr<TFreeDocumentInfoBinder> CreateForFolder(const TPovFolder* Folder);
    bool Accepts(const TPovDocument* Document) const override;

protected:
    struct NamedTag {};
    TFreeDocumentInfoBinder(NamedTag, std::string BinderName);
};

// "着手前写真" for the picture "PRE-PIC.JPG", else "完成写真". Takes only a picture
// "PRE-PIC.JPG" of a pre-picture binder whose folder bears the binder's name, so each
// register picture in a folder otherwise named gets a binder of its own.
class TRegisterPrePostPicDocumentInfoBinder : public TFreeDocumentInfoBinder {
public:
    explicit TRegisterPrePostPicDocumentInfoBinder(const TPovDocument* Document);
    bool Accepts(const TPovDocument* Document) const override;

    bool IsPrePicture = false;
};

// The top-level binders, owned.
class TBinderList : public TOwningList<TCustomBinder> {};
