// The binding of Tollary, the product family's own library of construction-project data,
// which lives in the family's shared folder ("Common Files/Bin/Tollary.dll") outside the
// system's files. It is loaded at run time and bound by name; every wrapper answers when
// the library or an export is missing: false, an empty text, or version 100. The binding
// is one per process, released at program end. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/rtl/date_time.h"

// The construction period as the library hands it out: 44 bytes, packed.
#pragma pack(push, 1)
struct TTollaryKouki {
    char StartEra[10];  // era name, CP932, zero-padded
    std::int32_t StartYear;
    std::int32_t StartMonth;
    std::int32_t StartDay;
    char EndEra[10];
    std::int32_t EndYear;
    std::int32_t EndMonth;
    std::int32_t EndDay;
};
#pragma pack(pop)
static_assert(sizeof(TTollaryKouki) == 44);
static_assert(offsetof(TTollaryKouki, StartYear) == 10 && offsetof(TTollaryKouki, EndEra) == 22 &&
              offsetof(TTollaryKouki, EndYear) == 32);

// Loads Folder + "Common Files/Bin/Tollary.dll" (the program's folder when Folder is
// empty) and binds its 21 functions: 2 when it was loaded already, 1 when loaded now, 0
// when it cannot be loaded.
int LoadTollaryLibrary(const std::string& Folder);
// Releases the library; the wrappers answer as without it afterwards.
void FreeTollaryLibrary();

// The project file the other functions answer for; false when it was not opened.
bool TollarySetKojiFile(const std::string& Path);
std::string TollaryGetKojiBangou();
std::string TollaryGetKojiName1();
std::string TollaryGetKojiName2();
std::string TollaryGetSekouPoint();
std::string TollaryGetUkeoiName();
std::string TollaryGetKantoku();
std::string TollaryGetShutyou();
std::string TollaryGetShunin();
std::string TollaryGetGenbadairi();
std::string TollaryGetRosenName();
std::string TollaryGetJimusyo();
// True when the project has a construction period.
bool TollaryGetKouki(TTollaryKouki& Kouki);
bool TollaryGetDateTKouki(platform::vcl::TDateTime& Start, platform::vcl::TDateTime& End);
std::int32_t TollaryGetKojiVersion();
