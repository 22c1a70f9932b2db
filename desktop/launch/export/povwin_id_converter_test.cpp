/*
 * Checks the translation of host edition IDs at three levels: the built-in table as the converter
 * applies it, the component text that can carry such a table, and the whole lookup through a
 * settings file on disk. The converter is first asked with its initial version, then with the
 * version raised so that the table is bypassed. The last test lays out a small installation in a
 * temporary folder, because the settings file is found relative to the library folder.
 */
#include "desktop/launch/export/povwin_id_converter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/common/settings/ext_string_list.h"
#include "platform/files/test_folder.h"

namespace {

TEST(PovWinIDConverter, TranslatesTheNineteenIDsOfOlderHosts) {
    const struct {
        std::int32_t before300;
        std::int32_t from300;
    } pairs[] = {
        {400000004, 400000002}, {700000013, 700000001}, {100000001, 100000002}, {100000003, 100000003},
        {300000011, 300000001}, {300000002, 300000002}, {101001007, 101001001}, {200000002, 200000002},
        {200000003, 200000003}, {600000012, 600000001}, {102001008, 102001001}, {102001009, 102001002},
        {302001001, 302001001}, {104001009, 104001001}, {304001014, 304001001}, {103001010, 103001001},
        {105001006, 105001001}, {500000005, 500000001}, {500000006, 500000002},
    };
    TPovWinIDConverter converter;
    EXPECT_EQ(converter.Version, 290);
    for (const auto& p : pairs) EXPECT_EQ(converter.Convert(p.before300), p.from300) << p.before300;
    // The count ties the table to the pairs above: a line added to the table without a pair here
    // fails the test.
    EXPECT_EQ(converter.ctnPovWin290_300->SectionOf("290To300")->GetCount(), 19);
    // A right-hand ID is no left-hand one.
    EXPECT_EQ(converter.Convert(400000002), -1);
    EXPECT_EQ(converter.Convert(0), -1);
    // Version is consulted at each conversion, so the same converter changes its behaviour from
    // here on.
    converter.Version = 300;
    EXPECT_EQ(converter.Convert(400000004), 400000004);
    EXPECT_EQ(converter.Convert(123), 123);
}

TEST(PovWinIDConverter, ComponentTextRoundTrips) {
    TComTin tin(nullptr);
    vcl::TStringList lines;
    lines.Add("[A]");
    lines.Add("x=1");
    // The leading blank puts [B] one level below [A], which is why its node is reached as "A\B"
    // further down.
    lines.Add(" [B]");
    lines.Add(" y=2");
    tin.SetSection(lines);
    tin.Loaded();
    EXPECT_EQ(GetStringsValue(*tin.SectionOf("A"), "x"), "1");
    EXPECT_EQ(GetStringsValue(*tin.SectionOf("A\\B"), "y"), "2");
    EXPECT_EQ(tin.GetSection().GetText(), lines.GetText());
}

TEST(PovWinIDConverter, StandardIDsFromTheInstallationSettings) {
    platform::files::TestFolder root("povwin-ids");
    // The settings file is looked up one folder above this one, so it has to be written to
    // Vettore/ and not to BIN/.
    const std::string library = root.path() + "/Vettore/BIN/";
    std::filesystem::create_directories(library);
    // No settings file: no ID is known.
    EXPECT_EQ(PovWinIDToVettoreID(400000002, 300, library), -1);

    TExtStringList settings;
    for (const char* line : {"[ToInsp]", "400000002=100000011", "100000003=100000012", "700000001=abc", "-1=5"})
        settings.Add(line);
    settings.SaveToRecordFile(root.path() + "/Vettore/STDINSP.TIN", true);
    const struct {
        std::int32_t host;
        std::int32_t version;
        std::int32_t expected;
    } cases[] = {
        {400000004, 290, 100000011},  // translated to 400000002 first
        {400000002, 290, 5},          // no left-hand ID: -1, which is looked up as "-1"
        {400000002, 300, 100000011},  // straight to [ToInsp]
        {100000003, 300, 100000012},
        {400000004, 300, -1},         // not listed
        {700000013, 290, -1},         // a value that is no whole number
    };
    for (const auto& c : cases)
        EXPECT_EQ(PovWinIDToVettoreID(c.host, c.version, library), c.expected) << c.host << " at " << c.version;
}

}  // namespace
