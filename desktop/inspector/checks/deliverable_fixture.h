// For tests only: a deliverable tree built in code (construction folder, management
// folders, documents with their files, binders), a work folder on disk, a recording
// photo checker, and the data check manager's findings as rows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/checks/check_test_support.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"

// The photo checker's three log writers, recorded; each writes the rows it was given.
class RecordingPhotoChecker : public TPhotoCheckerLogs {
public:
    bool SaveToErrLog(const std::string& Folder, const std::string& LogFile) override {
        return Write("SaveToErrLog", Folder, LogFile, ErrorRows);
    }
    bool SaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile) override {
        return Write("SaveToVerifyErrLog", Folder, LogFile, VerifyRows);
    }
    bool SaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile,
                              std::int32_t) override {
        return Write("SaveToZuVerifyErrLog", Folder, LogFile, DuplicateRows);
    }

    std::vector<std::string> Calls;
    std::string ErrorRows, VerifyRows, DuplicateRows;

private:
    // LogFile must begin with Folder, because the folder's length is cut off its front. Folder
    // "/w" and log "/w/a.log" record the writer's name, a blank and "/a.log", which keeps
    // expectations free of the machine's paths.
    bool Write(const char* Name, const std::string& Folder, const std::string& LogFile,
               const std::string& Rows) {
        Calls.push_back(std::string(Name) + " " + LogFile.substr(Folder.size()));
        // The temporary stream closes at the end of the statement, so the rows are on disk before
        // the caller goes on.
        std::ofstream(LogFile, std::ios::binary) << Rows;
        return true;
    }
};

// One finding of the manager: entity name, code, level, item, input, message.
struct TManagerFinding {
    // Empty when the manager reports a finding without an entity.
    std::string Entity;
    int Code;
    int Level;
    std::string ItemName;
    std::string InputText;
    std::string Message;
    std::string DocumentName;
};

// Owns the tree, the binders and the work folder of one test, and collects what the manager
// reports. A test adds folders and documents under root, then calls Run and compares the codes or
// reads findings for the details.
class DeliverableTest : public AttributeCacheTest {
protected:
    void SetUp() override {
        AttributeCacheTest::SetUp();
        // The folder is named after the test alone, without its suite. It is emptied before the
        // test and left in place afterwards, so the written logs can be inspected.
        work = std::string(VT_BINARY_DIR) + "/testhome/tmp/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        root = std::make_unique<TConstructionFolder>();
        root->SetName("工事");
        root->SetKind(1);
        root->ConstructionInfo->FolderKind = 1;
        // The deliverable holds a plain pointer; root keeps the ownership and must live as long as
        // checks run.
        deliverable.Construction = root.get();
        deliverable.WorkFolder = work;
        manager.SelectCorinsVersion = [this](std::int32_t Version) {
            handedVersions.push_back(Version);
        };
        manager.OnError = [this](TCustomEntity* Entity, const TCustomElement*, int Code, int Level,
                                 const std::string& Message, const TErrorRec& Record) {
            // The texts are copied into the row, so a finding stays readable after the callback
            // has returned.
            findings.push_back({Entity ? Entity->GetName() : std::string(), Code, Level,
                                Record.ItemName, Record.InputText, Message, Record.DocumentName});
        };
    }
    void TearDown() override {
        // Binders point to documents that the tree owns, so they are released before root.
        binders.clear();
        root.reset();
        AttributeCacheTest::TearDown();
    }

    void SetBook(std::int32_t Id, int Category, int CadType = 2) {
        root->Book = MakeBook(Id, Category, CadType);
    }

    template <class T = TPovFolder>
    T* AddFolder(TCustomEntityNode& Parent, const std::string& Name, std::uint8_t Kind) {
        auto folder = std::make_unique<T>();
        // The plain pointer is taken before ownership moves to the parent; it stays valid as long
        // as the parent keeps the child.
        T* added = folder.get();
        added->SetName(Name);
        added->SetKind(Kind);
        // The kind is kept in two places, on the folder and on its information, and both are set
        // alike here.
        added->GetInfo()->FolderKind = Kind;
        added->XMLRead = true;
        Parent.AddChild(std::move(folder));
        return added;
    }

    // A document of one file: its name, path on disk (made when Size >= 0) and kind.
    template <class T = TCollectedDocument>
    T* AddFileDocument(TCustomEntityNode& Folder, const std::string& Name, long long Size = 0) {
        auto document = std::make_unique<T>();
        T* added = document.get();
        Folder.AddChild(std::move(document));
        added->SetName(Name);
        const std::string path = work + "/" + Name;
        // A negative size describes a missing file: nothing is written, the exists flag is off and
        // the media number is 0. Size 0 makes an empty file.
        if (Size >= 0) {
            std::ofstream out(path, std::ios::binary);
            if (Size > 0) {
                // Writing one byte at the last position gives the full size without filling the
                // file: for 5000 it seeks to 4999 and puts one byte.
                out.seekp(Size - 1);
                out.put('\0');
            }
        }
        added->GetFile()->SetFileName(path);
        added->GetFile()->SetExists(Size >= 0);
        added->GetFile()->MediaNumber = Size >= 0 ? 1 : 0;
        return added;
    }

    // A document with file entries.
    template <class T = TPovDocument>
    T* AddDocument(TCustomEntityNode& Folder, const std::string& Name,
                   std::initializer_list<const char*> Files) {
        auto document = std::make_unique<T>();
        T* added = document.get();
        Folder.AddChild(std::move(document));
        added->SetName(Name);
        for (const char* file : Files) {
            auto entry = std::make_unique<TPovFile>();
            entry->File->SetFileName(work + "/" + file);
            // The entry is only marked as existing and nothing is written to disk; a test that
            // needs the file itself calls WriteWorkFile with the same name.
            entry->File->SetExists(true);
            entry->File->MediaNumber = 1;
            entry->SetName(file);
            added->AddChild(std::move(entry));
        }
        return added;
    }

    TFreeDocumentInfoBinder* AddBinder(std::uint8_t Kind,
                                       std::initializer_list<TPovDocument*> Documents) {
        // The list needs at least one document, since the first one is read here without a check.
        auto binder = std::make_unique<TFreeDocumentInfoBinder>(*Documents.begin());
        binder->SetKind(Kind);
        for (TPovDocument* document : Documents) binder->Documents.Add(document);
        TFreeDocumentInfoBinder* added = binder.get();
        // The deliverable gets a plain pointer, while the binders member keeps the object alive.
        deliverable.Binders.push_back(added);
        binders.push_back(std::move(binder));
        return added;
    }

    void WriteWorkFile(const std::string& Name, const std::string& Text = {}) {
        // Opening the stream truncates, so a second call with the same name replaces the content,
        // and empty text leaves an empty file.
        std::ofstream(work + "/" + Name, std::ios::binary) << Text;
    }

    std::vector<int> FoundCodes() const {
        std::vector<int> codes;
        for (const TManagerFinding& f : findings) codes.push_back(f.Code);
        return codes;
    }
    std::vector<int> Run() {
        // Only the findings start afresh; handedVersions keeps growing over all runs of a test.
        findings.clear();
        manager.Check(deliverable);
        return FoundCodes();
    }

    std::string work;
    std::unique_ptr<TConstructionFolder> root;
    TCheckedDeliverable deliverable;
    std::vector<std::unique_ptr<TCustomBinder>> binders;
    TDataCheckManager manager;
    std::vector<TManagerFinding> findings;
    std::vector<std::int32_t> handedVersions;
};
