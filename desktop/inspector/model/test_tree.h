// For tests only: entities added to a node in one step, and a construction folder over
// the document properties of the fixture edition BookA, whose meeting template
// "打合せ簿管理ファイル" holds "打合せ簿名称" and "打合せ簿種類" and whose drawing template
// "図面情報" holds "図面ファイル名".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/edition/test_fixture.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"

// A new T named Name, added to the node; the T.
template <class T>
T* AddTo(TCustomEntityNode& Node, const std::string& Name = {}) {
    auto entity = std::make_unique<T>();
    T* added = entity.get();
    added->SetName(Name);
    Node.AddChild(std::move(entity));
    return added;
}

// Sets the field of the information, adding it when the information has none.
inline void SetField(TPovInfo& Info, const char* Name, const std::string& Value) {
    if (Info.FindNode(Name) == nullptr) Info.AddField()->SetName(Name);
    Info.SetFieldValue(Name, Value);
}

class ModelTreeTest : public FixtureTablesTest {
protected:
    void SetUp() override {
        FixtureTablesTest::SetUp();
        tree = std::make_unique<TConstructionFolder>();
        tree->SetName("工事");
        tree->SetKind(1);
        tree->DocumentProperties->LoadFromFile(GetDefaultBooksDir() + "BookA/BookData.xml");
    }
    void TearDown() override {
        tree.reset();
        FixtureTablesTest::TearDown();
    }

    // A management folder of the kind whose folder property holds the document property
    // of DocKind; without a folder property when the edition has none of that kind.
    template <class T = TPovFolder>
    T* AddFolder(TCustomEntityNode& Parent, const std::string& Name, std::uint8_t Kind,
                 std::uint8_t DocKind) {
        T* folder = AddTo<T>(Parent, Name);
        folder->SetKind(Kind);
        if (TDocumentProperty* property = tree->DocumentProperties->FindByKind(DocKind)) {
            auto folderProperty = std::make_unique<TFolderProperty>();
            folderProperty->SetProperty(property);
            folder->FolderProperty = tree->AddFolderProperty(std::move(folderProperty));
        }
        return folder;
    }

    std::unique_ptr<TConstructionFolder> tree;
};
