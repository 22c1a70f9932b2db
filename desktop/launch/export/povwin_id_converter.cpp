#include "desktop/launch/export/povwin_id_converter.h"

#include "desktop/common/files/file_tools.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/convert.h"

namespace {

// [290To300]: the ID as a host below version 300 numbers it = the same edition's ID in the
// numbering of version 300.
constexpr const char* kTable290To300[] = {
    "[290To300]",
    "400000004=400000002", "700000013=700000001", "100000001=100000002", "100000003=100000003",
    "300000011=300000001", "300000002=300000002", "101001007=101001001", "200000002=200000002",
    "200000003=200000003", "600000012=600000001", "102001008=102001001", "102001009=102001002",
    "302001001=302001001", "104001009=104001001", "304001014=304001001", "103001010=103001001",
    "105001006=105001001", "500000005=500000001", "500000006=500000002",
};

// A whole decimal number, else Default.
std::int32_t WholeNumber(const std::string& Text, std::int32_t Default) {
    std::int32_t value = 0;
    return vcl::TryStrToInt(Text, value) ? value : Default;
}

}  // namespace

TComTin::TComTin(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}

const vcl::TStrings& TComTin::GetSection() {
    return *tree_.GetStrings();
}

void TComTin::SetSection(const vcl::TStrings& Lines) {
    tree_.LoadFromLines(Lines);
}

void TComTin::Loaded() {
    if (Designing) return;
    vcl::TStringList text;
    text.AddStrings(GetSection());
    tree_.LoadFromLines(text);
}

vcl::TStrings* TComTin::SectionOf(const std::string& Path) {
    return tree_.GetSection(Path);
}

TPovWinIDConverter::TPovWinIDConverter(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), ctnPovWin290_300(new TComTin(this)) {
    // What the form holds: the table as the component's text.
    ctnPovWin290_300->Name = "ctnPovWin290_300";
    vcl::TStringList table;
    for (const char* line : kTable290To300) table.Add(line);
    ctnPovWin290_300->SetSection(table);
    ctnPovWin290_300->Loaded();
    DataModuleCreate();
}

void TPovWinIDConverter::DataModuleCreate() {
    Version = 290;
}

std::int32_t TPovWinIDConverter::Convert(std::int32_t ID) {
    if (Version >= kPovVersionWithoutTranslation) return ID;
    vcl::TStrings* table = ctnPovWin290_300->SectionOf("290To300");
    if (table->IndexOfName(std::to_string(ID)) < 0) return -1;
    return WholeNumber(GetStringsValue(*table, std::to_string(ID)), 0);
}

std::int32_t PovWinIDToVettoreID(std::int32_t HostID, std::int32_t HostVersion, const std::string& LibraryFolder) {
    std::int32_t id;
    {
        TPovWinIDConverter converter;
        converter.Version = HostVersion;
        id = converter.Convert(HostID);
    }
    const std::string above = platform::files::SplitPath(
        platform::files::ExcludeTrailingSeparator(LibraryFolder)).folder;
    const std::string settings = above + "STDINSP.TIN";
    if (!FileExistsEx(settings)) return -1;
    TTreeIni tree;
    try {
        tree.LoadFromFile(settings, 2);
    } catch (const vcl::Exception&) {
        return -1;
    }
    vcl::TStrings* toInsp = tree.GetSection("ToInsp");
    if (toInsp->IndexOfName(std::to_string(id)) < 0) return -1;
    return WholeNumber(GetStringsValue(*toInsp, std::to_string(id)), -1);
}
