// The translation of the deliverable-creation program's edition IDs into the inspection
// program's: hosts before version 300 number some editions differently, which the built-in
// table [290To300] turns into the numbering of version 300; the installation's
// "STDINSP.TIN" [ToInsp] then names the inspection program's ID for each host ID.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/common/settings/ext_string_list.h"
#include "desktop/common/settings/tree_ini.h"
#include "platform/vcl/rtl/object.h"

// A settings tree kept as a component's text, as a form stores it.
class TComTin : public vcl::TComponent {
public:
    explicit TComTin(vcl::TComponent* AOwner);

    // The text of the tree's root.
    const vcl::TStrings& GetSection();
    // Rebuilds the tree from the lines.
    void SetSection(const vcl::TStrings& Lines);
    // After the component has been read from its form: the tree from its own text, unless
    // it is being designed.
    void Loaded();
    // The name=value lines of the node at the "\"-path.
    vcl::TStrings* SectionOf(const std::string& Path);

    bool Designing = false;

private:
    TTreeIni tree_;
};

class TPovWinIDConverter : public vcl::TComponent {
public:
    explicit TPovWinIDConverter(vcl::TComponent* AOwner = nullptr);

    void DataModuleCreate();
    // The ID unchanged for hosts of version 300 and later; for older hosts the right-hand
    // value of the ID's line in [290To300] (0 when it is no whole number), -1 when the ID
    // has no line.
    std::int32_t Convert(std::int32_t ID);

    TComTin* ctnPovWin290_300;
    std::int32_t Version = 0;
};

// The host version at which IDs need no translation.
inline constexpr std::int32_t kPovVersionWithoutTranslation = 300;

// The inspection program's ID for the host's ID, through [290To300] (for hosts below
// version 300) and the [ToInsp] line of "STDINSP.TIN" in the folder above LibraryFolder;
// -1 when the file is missing, the ID has no line or its value is no whole number.
std::int32_t PovWinIDToVettoreID(std::int32_t HostID, std::int32_t HostVersion, const std::string& LibraryFolder);
