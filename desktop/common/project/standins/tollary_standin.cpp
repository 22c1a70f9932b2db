// A stand-in of the family's project-data library for the tests of its binding: it opens
// any project file that exists and answers with fixed values for it.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

namespace {

bool opened = false;

std::int32_t Answer(const char* Text, char* Buffer) {
    const auto size = static_cast<std::int32_t>(std::strlen(Text) + 1);
    if (Buffer) std::memcpy(Buffer, Text, static_cast<size_t>(size));
    return size;
}

struct Kouki {
    char StartEra[10];
    std::int32_t StartYear, StartMonth, StartDay;
    char EndEra[10];
    std::int32_t EndYear, EndMonth, EndDay;
} __attribute__((packed));
static_assert(sizeof(Kouki) == 44);

}  // namespace

extern "C" {
// The path is a CP932 path; the tests give ASCII ones.
__attribute__((visibility("default"))) std::int32_t SetKojiFile(const char* Path) {
    struct stat st {};
    opened = Path && stat(Path, &st) == 0;
    return opened ? 1 : 0;
}
#define VT_TEXT(name, text)                                                  \
    __attribute__((visibility("default"))) std::int32_t name(char* Buffer) { \
        return Answer(opened ? text : "", Buffer);                           \
    }
VT_TEXT(GetKojiComment, "管理用メモ")
VT_TEXT(GetKojiBangou, "0123456789")
VT_TEXT(GetKojiName1, "県道改良工事")
VT_TEXT(GetKojiName2, "第2工区")
VT_TEXT(GetSekouPoint, "北区")
VT_TEXT(GetUkeoiName, "請負建設")
VT_TEXT(GetKantoku, "監督")
VT_TEXT(GetShutyou, "主任監督")
VT_TEXT(GetShunin, "主任技術者")
VT_TEXT(GetGenbadairi, "現場代理人")
VT_TEXT(GetRosenName, "県道1号")
VT_TEXT(GetJimusyo, "土木事務所")
#undef VT_TEXT

__attribute__((visibility("default"))) std::int32_t GetKouki(Kouki* Period) {
    if (!opened) return 0;
    *Period = Kouki{"令和", 5, 4, 1, "令和", 6, 3, 29};
    return 1;
}
// 2023-04-01 and 2024-03-29 as date-time numbers.
__attribute__((visibility("default"))) std::int32_t GetDateTKouki(double* Start, double* End) {
    if (!opened) return 0;
    *Start = 45017;
    *End = 45380;
    return 1;
}
// One era date of the period record: the era's name and the year within it.
struct Wareki {
    char Era[10];
    std::int32_t Year, Month, Day;
} __attribute__((packed));
static_assert(sizeof(Wareki) == 22);
struct Seireki {
    std::int32_t Year, Month, Day;
};
__attribute__((visibility("default"))) std::int32_t WarekiToSeireki(Wareki Date, Seireki* Out) {
    int start = 0;
    if (std::strcmp(Date.Era, "令和") == 0) start = 2018;
    if (std::strcmp(Date.Era, "平成") == 0) start = 1988;
    if (start == 0 || !Out) return 0;
    *Out = Seireki{start + Date.Year, Date.Month, Date.Day};
    return 1;
}
__attribute__((visibility("default"))) std::int32_t GetKojiVersion() {
    return opened ? 210 : 100;
}
}
