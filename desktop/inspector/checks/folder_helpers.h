// Folder and facility tests of the data check: the BIM/CIM folders below the ICON
// folder, whether a binder holds documents, and the facility names of an information.
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/rtl/strings.h"

class TCategory;
class TCustomBinder;
class TCustomEntity;

bool IsBimCimName(std::string_view Name);
// Named "BIMCIM" in any letter case, below a folder named exactly "ICON" of kind 22.
// Null is false.
bool IsBimCimIconFolder(const TCustomEntity* Folder);
// ICON\BIMCIM\DOCUMENT, the last name in any letter case.
bool IsBimCimDocumentFolder(const TCustomEntity* Folder);
// Documents of its own, or a child binder (depth first) that has some.
bool HasDocuments(const TCustomBinder* Binder);
// Clears the list and adds the value of every text element of that name below the
// information, in tree order; groups of another name are searched too.
void CollectFieldValues(const TCategory* Info, std::string_view Name, vcl::TStrings& List);
// True for an empty name, else whether one "施設名称" of the information is the name
// (with letter case).
bool IsFacilityNameListed(const TCategory* Info, const std::string& Name);
