/*
 * Saves XML documents into a folder under their own file names and reads them back, directly and
 * after a trip through a zip archive. Small derived parts supply the header hooks or count calls,
 * which shows that the folder functions reach a part's own loading and saving. The last test
 * gathers the refusals and the answers of an empty document.
 */
#include "cad/convkernel/xmlzip/zip_xml_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/convkernel/xmlzip/zip_helper.h"
#include "platform/files/test_folder.h"
#include "platform/zip/zip_testing.h"

namespace fs = std::filesystem;

namespace {

// A part with a root element of its own, as the route-data documents make them.
class InfoPart : public CZuZipXmlDocument {
public:
    // The file name is fixed by the part, so callers only ever pass a folder.
    InfoPart() : CZuZipXmlDocument("Info.xml") {}
    // The version is stored as text and comes back from GetHeaderVersion as the number 101000.
    void SetHeaderInfo() override { AddChildNode("RouteInfo").SetAttr("version", "101000"); }
    int CheckHeaderInfo() override { return IsExistNode("RouteInfo"); }
};

TEST(ZipXmlDocument, SavedIntoAFolderAndReadBack) {
    platform::files::TestFolder folder("zuzipxml");
    InfoPart part;
    part.SetHeaderInfo();
    part.GetRootNode().SetValue("Name", "表ソ");
    ASSERT_EQ(part.SaveDocument(folder.path().c_str()), 1);  // no closing separator
    const std::string file = folder.path() + "/Info.xml";
    // The declaration has 38 characters, and CR LF makes 40, so the comparison covers exactly the
    // first line.
    EXPECT_EQ(platform::zip::testing::ReadBytes(file).substr(0, 40),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    InfoPart back;
    ASSERT_EQ(back.LoadDocument((folder.path() + "/").c_str()), 1);
    EXPECT_EQ(back.CheckHeaderInfo(), 1);
    EXPECT_EQ(back.GetHeaderVersion(), 101000);
    EXPECT_STREQ(back.GetRootNode().GetNode("Name").GetValue(), "表ソ");
    EXPECT_EQ(back.IsReadVersion(), 1);
    EXPECT_STREQ(back.GetFileName(), "Info.xml");

    // Packed with its neighbours and read from where the archive was unpacked.
    CZuZipXmlDocument other("Other.xml");
    other.AddChildNode("Other");
    ASSERT_EQ(other.SaveDocument(folder.path().c_str()), 1);
    const std::string archive = folder.path() + "/parts.zip";
    fs::create_directories(folder.path() + "/pack");
    // Moved, not copied, into "pack": the archive is written to the parent folder and so is not
    // among the files being packed.
    fs::rename(file, folder.path() + "/pack/Info.xml");
    fs::rename(folder.path() + "/Other.xml", folder.path() + "/pack/Other.xml");
    ASSERT_EQ(CZuZipHelper::Instance()->DoCompressFolderEx((folder.path() + "/pack").c_str(), archive.c_str()), 1);
    fs::create_directories(folder.path() + "/unpacked");
    ASSERT_EQ(CZuZipHelper::Instance()->DoDecompress(archive.c_str(), nullptr, (folder.path() + "/unpacked").c_str()), 1);
    InfoPart unpacked;
    ASSERT_EQ(unpacked.LoadDocument((folder.path() + "/unpacked").c_str()), 1);
    EXPECT_EQ(unpacked.GetHeaderVersion(), 101000);
}

// A part that writes its own way: saving into a folder goes through its override.
class CountingPart : public CZuZipXmlDocument {
public:
    CountingPart() : CZuZipXmlDocument("Count.xml") {}
    // Records the path and mode, then lets the base do the real write, so the file exists for the
    // load that follows.
    int SaveXml(const char* path, int mode) override {
        saved.push_back(std::string(path) + "|" + std::to_string(mode));
        return CZuZipXmlDocument::SaveXml(path, mode);
    }
    int LoadXml(const char* path) override {
        ++loads;
        return CZuZipXmlDocument::LoadXml(path);
    }
    using CZuZipXmlDocument::LoadXml;
    std::vector<std::string> saved;
    int loads = 0;
};

TEST(ZipXmlDocument, SavingAndLoadingGoThroughAPartsOverrides) {
    platform::files::TestFolder folder("zuzipxmlvirt");
    CountingPart part;
    part.AddChildNode("Root");
    ASSERT_EQ(part.SaveDocument(folder.path().c_str()), 1);
    // One entry means one call of the override; the text after "|" is the mode, here 0.
    EXPECT_EQ(part.saved, std::vector<std::string>{folder.path() + "/Count.xml|0"});
    ASSERT_EQ(part.LoadDocument(folder.path().c_str()), 1);
    EXPECT_EQ(part.loads, 1);
}

TEST(ZipXmlDocument, WhatCannotBeLoadedOrSaved) {
    platform::files::TestFolder folder("zuzipxmlno");
    CZuZipXmlDocument nameless("");
    EXPECT_EQ(nameless.SaveDocument(folder.path().c_str()), 0);
    EXPECT_EQ(nameless.LoadDocument(folder.path().c_str()), 0);
    CZuZipXmlDocument doc("Info.xml");
    // Saving does not make a missing folder, as the next check confirms.
    EXPECT_EQ(doc.SaveDocument((folder.path() + "/missing").c_str()), 0);
    EXPECT_FALSE(fs::exists(folder.path() + "/missing"));
    EXPECT_EQ(doc.LoadDocument(folder.path().c_str()), 0);
    EXPECT_EQ(doc.IsExistChildNode(), 0);
    // No root yet, so -1; after "Root" is added the result is the same for lack of the attribute.
    EXPECT_EQ(doc.GetHeaderVersion(), -1);
    doc.AddChildNode("Root");
    EXPECT_EQ(doc.GetHeaderVersion(), -1);  // no version attribute
    EXPECT_EQ(doc.CheckHeaderInfo(), 0);
    // The copy takes both the file name and the tree.
    CZuZipXmlDocument copy(doc);
    EXPECT_STREQ(copy.GetFileName(), "Info.xml");
    EXPECT_EQ(copy.IsExistNode("Root"), 1);
}

}  // namespace
