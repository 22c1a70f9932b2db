/*
 * Answers small questions about paths, drives and texts for the rest of the program, mostly as
 * free functions without state. The one shared value is the first-run time in g_lastAccessDate,
 * which is read before main starts and written back at program end. The comparisons of dates and
 * integers report a wrong order only when both texts can be read; anything else counts as ordered.
 * The number and angle functions turn a text into its normal form or its parts without reporting
 * bad input.
 */
#include "desktop/inspector/model/program_utils.h"

#include <cmath>
#include <cstdio>

#include "desktop/common/base/kstring.h"
#include "desktop/common/graphics/ext_math.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/win_sys.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/convert.h"

namespace files = platform::files;

namespace {

// The extension keeps its dot and is compared whole: "a.pdfx" gives ".PDFX", which is not ".PDF".
std::string UpperExtension(const std::string& fileName) {
    return platform::text::ToUpperAscii(files::SplitPath(fileName).extension);
}

// "LastAccessDate" is read when the program starts and written back when it ends, so
// that it keeps the time of the program's first run.
class LastAccessDateKeeper {
public:
    LastAccessDateKeeper() {
        TExtRegistry store(nullptr);
        store.SetSection("Settings");
        // A value that cannot be read is treated like a first run. An exception that left the
        // constructor of this namespace-scope object would end the program before main.
        try {
            value_ = store.ReadFloat("LastAccessDate", vcl::Now());
        } catch (...) {
            value_ = vcl::Now();
        }
    }
    ~LastAccessDateKeeper() {
        // Destructors are noexcept by default, so an exception leaving this one would terminate
        // the program.
        try {
            TExtRegistry store(nullptr);
            store.SetSection("Settings");
            store.WriteFloat("LastAccessDate", value_);
        } catch (...) {
            // The store cannot be written at program end: nothing is left to tell.
        }
    }
    vcl::TDateTime value() const { return value_; }

private:
    vcl::TDateTime value_ = 0;
};

// The order in which objects of different source files are initialised is not fixed, so
// GetLastAccessDate must not be called from the initialiser of another file's global object.
LastAccessDateKeeper g_lastAccessDate;

// Counts the digits directly after the dot and stops at the first other character or at the limit:
// "5.10000" with a limit of 3 gives 3, "7." gives 0.
int DecimalsAfterPoint(const std::string& text, size_t dot, int most) {
    int n = 0;
    while (n < most && dot + 1 + n < text.size() && text[dot + 1 + n] >= '0' &&
           text[dot + 1 + n] <= '9')
        ++n;
    return n;
}

}  // namespace

vcl::TDateTime GetLastAccessDate() {
    return g_lastAccessDate.value();
}

// ---- Program folders ----

std::string GetDefaultBooksDir() {
    return GetProgramDataDir() + "OrderOrgan/";
}

// ---- System ----

bool HasEnoughSystemResources() {
    if (!IsWin9x()) return true;
    try {
        return GetFreeSystemResources(0) > 20;
    } catch (const vcl::Exception&) {
        // A failed query counts as enough resources, so it does not hold the user up.
        return true;
    }
}

// ---- File, drive and attribute tests ----

bool IsPdfFileName(const std::string& FileName) {
    return UpperExtension(FileName) == ".PDF";
}
bool IsZipFileName(const std::string& FileName) {
    return UpperExtension(FileName) == ".ZIP";
}
bool IsLzhFileName(const std::string& FileName) {
    return UpperExtension(FileName) == ".LZH";
}
bool IsXlsFileName(const std::string& FileName) {
    return UpperExtension(FileName) == ".XLS";
}
bool IsPdfOrLzhFileName(const std::string& FileName) {
    return IsPdfFileName(FileName) || IsLzhFileName(FileName);
}

bool HasFileAttribute(const std::string& Path, std::uint32_t Attributes) {
    const std::uint32_t current = files::GetFileAttributes(Path);
    // The error value is not a set of attributes and must be ruled out before the mask is applied.
    // One matching bit is enough.
    return current != files::kInvalidAttributes && (current & Attributes) != 0;
}

void SetFileAttribute(const std::string& Path, std::uint32_t Attributes, bool On) {
    const std::uint32_t current = files::GetFileAttributes(Path);
    // Without this return the error value would be combined with the bits and written back as
    // attributes.
    if (current == files::kInvalidAttributes) return;
    files::SetFileAttributes(Path, On ? (current | Attributes) : (current & ~Attributes));
}

bool inspector::IsRemovableDrive(const std::string& Path) {
    const files::DriveKind kind = DriveKindOf(Path);
    return kind == files::DriveKind::Removable || kind == files::DriveKind::CdRom;
}

std::string GetLongPathName(const std::string& Path) {
    return files::ResolveCase(files::ToAbsolutePath(Path));
}

bool WaitForMedia(const std::string& Path) {
    // A negative size means that the drive cannot be read. It is asked again after every Retry, so
    // the loop ends when the drive answers or the user chooses something else.
    while (GetDiskFreeSize(Path) < 0) {
        platform::ui::Message message;
        message.type = platform::ui::MessageType::Warning;
        message.buttons = platform::ui::kRetry | platform::ui::kCancel;
        message.defaultButton = platform::ui::kRetry;
        message.text =
            std::string("メディアが挿入されていないか、デバイスの準備ができていません。") +
            "\r\n\r\n" + "メディアを確認してください。";
        if (platform::ui::ShowMessage(message) != platform::ui::kResultRetry) return false;
    }
    return true;
}

// ---- Texts of numbers, dates and angles ----

std::string FormatSignedDecimalText(const std::string& Text) {
    if (Text.empty()) return {};
    // These zeros are returned with the decimals they were given. "0.0000" is not among them and
    // becomes "0" further down.
    if (Text == "0" || Text == "0.0" || Text == "0.00" || Text == "0.000") return Text;

    double value = RoundToDigits(3, static_cast<double>(ParseLeadingFloat(Text)));
    const double integerPart = std::trunc(value);
    // Above a million, the first six integer digits are kept and the fraction is added back:
    // 1234567.25 gives 123456 + 0.25 = 123456.25. The limit itself is not above it, so -1000000.5
    // keeps its seven digits.
    if (std::fabs(integerPart) > 1000000) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.0f", std::fabs(integerPart));
        const double firstSix = std::strtod(std::string(digits, 6).c_str(), nullptr);
        const double fraction = std::fabs(value - integerPart);
        value = std::copysign(firstSix + fraction, value);
    }
    if (value == 0) return "0";

    char body[64];
    // Three decimals are written first, then trailing zeros are dropped down to one decimal: 7
    // becomes "+7.000" and then "+7.0".
    std::snprintf(body, sizeof body, "%.3f", std::fabs(value));
    std::string formatted = std::string(value < 0 ? "-" : "+") + body;
    while (formatted.back() == '0' && formatted[formatted.size() - 2] != '.') formatted.pop_back();

    const size_t givenDot = Text.find('.');
    const size_t formattedDot = formatted.find('.');
    if (givenDot != std::string::npos) {
        const int given = DecimalsAfterPoint(Text, givenDot, 3);
        int have = static_cast<int>(formatted.size() - formattedDot - 1);
        // Puts back the trailing zeros that the input had, up to three decimals. "+12.500" was cut
        // to "+12.5"; given is 3 and have is 1, so two zeros return. The limit given also keeps
        // the index inside Text.
        while (have < given && Text[givenDot + 1 + have] == '0') {
            formatted += '0';
            ++have;
        }
    }
    return formatted;
}

// Checks the length and the two dashes, not the digits, so a text that passes may still be an
// impossible date.
bool IsDateText(const std::string& Text) {
    return Text.size() >= 8 && Text[4] == '-' && Text[7] == '-';
}

vcl::TDateTime DateTextToDate(const std::string& Text) {
    const auto part = [&](size_t from, size_t count) {
        // A part beyond the end counts as 0, which also keeps substr from throwing. "2020-04-"
        // gives day 0, and EncodeDate rejects it.
        return from < Text.size() ? ParseLeadingInt(Text.substr(from, count)) : 0;
    };
    return vcl::EncodeDate(part(0, 4), part(5, 2), part(8, 2));
}

bool IsDateRangeOrdered(const std::string& First, const std::string& Second) {
    if (First.size() != 10 || Second.size() != 10 || !IsDateText(First) || !IsDateText(Second))
        return true;
    try {
        return DateTextToDate(Second) >= DateTextToDate(First);
    } catch (const vcl::EConvertError&) {
        // A well-formed but impossible date, such as 2020-02-30, has no place in an order and is
        // not reported here.
        return true;
    }
}

bool IsNonNegativeIntegerText(const std::string& Text) {
    std::int32_t value = 0;
    return vcl::TryStrToInt(Text, value) && value >= 0;
}

bool IsIntegerRangeOrdered(const std::string& First, const std::string& Second) {
    std::int32_t first = 0, second = 0;
    if (!vcl::TryStrToInt(First, first) || !vcl::TryStrToInt(Second, second)) return true;
    // Compared as text and for either end, so "99999999" followed by "1" still counts as ordered.
    if (First == "99999999" || Second == "99999999") return true;
    return second >= first;
}

void SplitDmsText(const std::string& Text, std::string& Degrees, std::string& Minutes,
                  std::string& Seconds) {
    const size_t n = Text.size();
    // Cut from the right: "1225559" gives 122, 55 and 59, "559" gives no degrees, 5 and 59. Text
    // must not be the same string as Degrees or Minutes, which are written before the last part is
    // read.
    Degrees = n > 4 ? Text.substr(0, n - 4) : std::string();
    Minutes = n > 2 ? Text.substr(n >= 4 ? n - 4 : 0, n >= 4 ? 2 : n - 2) : std::string();
    Seconds = Text.substr(n > 2 ? n - 2 : 0);
}
