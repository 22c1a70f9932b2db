// For tests only: a small deliverable built in code (construction folder, management
// folders with their document properties, binders and documents with states and
// comments) and a recording message sink.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/ui/message_sink.h"

// Tests derive from this class and build their tree with AddFolder, AddDocument and AddBinder. The
// pointers these return are borrowed: root, a parent node or binders owns the objects, and
// TearDown ends them.
class DeliverableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_unique<TConstructionFolder>();
        root->SetName("工事");
        root->SetKind(1);
        root->DocumentProperties = std::make_unique<TDocumentProperties>();
        // Each message text is recorded in order and answered with the default, so a test can
        // check messages without anyone replying.
        previousHandler = platform::ui::SetMessageHandler([this](const platform::ui::Message& M) {
            messages.push_back(M.text);
            return platform::ui::DefaultAnswer(M);
        });
        // A test named Opens works in app_Opens. The directory is emptied beforehand, so files of
        // an earlier run cannot affect the result, and it is kept afterwards.
        work = std::string(VT_BINARY_DIR) + "/testhome/tmp/app_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
    }
    void TearDown() override {
        // Binders hold plain pointers to folders under root, so they go first. The handler is put
        // back last because the installed one captures this fixture and must not outlive it.
        binders.clear();
        root.reset();
        platform::ui::SetMessageHandler(previousHandler);
    }

    // A management folder of the kind whose document property has the caption, the
    // index XML name and the folder name on the medium.
    TPovFolder* AddFolder(std::uint8_t Kind, const std::string& Name, const std::string& Caption,
                          const std::string& XMLName = "", const std::string& Directory = "") {
        TDocumentProperty* property = root->DocumentProperties->Add();
        property->Caption = Caption;
        property->XMLName = XMLName;
        property->Directory = Directory;
        property->DocKind = Kind;
        auto folderProperty = std::make_unique<TFolderProperty>();
        folderProperty->Property = property;
        // Ownership moves to root here, so the folder below is linked through the returned
        // pointer; folderProperty is empty from now on.
        TFolderProperty* kept = root->AddFolderProperty(std::move(folderProperty));
        TPovFolder* folder = root->AddFolder();
        folder->SetName(Name);
        folder->SetKind(Kind);
        folder->FolderProperty = kept;
        return folder;
    }

    template <class T = TPovDocument>
    T* AddDocument(TCustomEntityNode& Folder, const std::string& Name, std::uint8_t State = 0,
                   std::vector<std::string> Comments = {}) {
        auto document = std::make_unique<T>();
        // Taken before the move, which leaves document empty.
        T* added = document.get();
        Folder.AddChild(std::move(document));
        added->SetName(Name);
        for (const auto& line : Comments) added->Comments.Add(line);
        added->InspectState = State;
        return added;
    }

    TCustomBinder* AddBinder(TPovFolder* Folder, const std::string& Name, TCustomBinder* Parent = nullptr) {
        auto binder = std::make_unique<TCustomBinder>();
        TCustomBinder* added = binder.get();
        added->SetName(Name);
        // The kind comes from the folder, which therefore must not be null. Parent may be null:
        // the fixture then owns the binder itself.
        added->SetKind(Folder->GetKind());
        added->Folder = Folder;
        if (Parent) {
            Parent->AddChild(std::move(binder));
        } else {
            binders.push_back(std::move(binder));
        }
        return added;
    }

    static std::string ReadFile(const std::string& Path) {
        // Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an
        // empty string.
        std::ifstream in(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::unique_ptr<TConstructionFolder> root;
    std::vector<std::unique_ptr<TCustomBinder>> binders;
    std::vector<std::string> messages;
    std::string work;

private:
    platform::ui::MessageHandler previousHandler;
};
