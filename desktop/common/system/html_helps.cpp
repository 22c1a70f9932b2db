/*
 * Turns an HTML Help request into a page file with an optional anchor and hands it to the
 * platform's help launcher. HelpPageOf splits off a page given after "::", chooses the target by
 * extension and command, and empties the result when that page does not exist. CallHtmlHelp takes
 * the empty page as its sign to answer 0 without launching anything.
 */
#include "desktop/common/system/html_helps.h"

#include "desktop/common/files/file_tools.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/win/process/process.h"

namespace files = platform::files;

THelpPage HelpPageOf(const std::string& FileName, unsigned Command, std::uintptr_t Data) {
    std::string file = FileName;
    std::string inner;
    const size_t marker = file.find("::");
    if (marker != std::string::npos) {
        inner = file.substr(marker + 2);
        file.resize(marker);
    }
    const files::PathParts parts = files::SplitPath(file);
    const std::string extension = platform::text::ToLowerAscii(parts.extension);
    THelpPage result;
    if (extension != ".chm") {
        if (Command == kHelpDisplayTopic || Command == kHelpDisplayToc ||
            Command == kHelpDisplayIndex)
            result.page = file;
        if (Command == kHelpContext) {
            result.page = file;
            result.anchor = "context-" + std::to_string(Data);
        }
    } else {
        const std::string folder = parts.folder + parts.name + "/";
        switch (Command) {
            case kHelpDisplayTopic:
                while (!inner.empty() && (inner[0] == '/' || inner[0] == '\\')) inner.erase(0, 1);
                // For "help/Name.chm::/a.htm" inner is "a.htm" by now, which gives
                // "help/Name/a.htm"; with nothing after the marker the contents page is used.
                result.page = folder + (inner.empty() ? "index.html" : inner);
                break;
            case kHelpDisplayToc:
            case kHelpDisplayIndex:
                result.page = folder + "index.html";
                break;
            case kHelpContext:
                result.page = folder + "index.html";
                result.anchor = "context-" + std::to_string(Data);
                break;
            default:
                break;
        }
    }
    // Resets the whole result, so a missing context page leaves no anchor behind either.
    if (!result.page.empty() && !FileExistsEx(result.page)) result = THelpPage{};
    return result;
}

std::intptr_t CallHtmlHelp(QWidget* /*Window*/, const std::string& FileName, unsigned Command,
                           std::uintptr_t Data) {
    const THelpPage page = HelpPageOf(FileName, Command, Data);
    if (page.page.empty()) return 0;
    return platform::win::process::ShowHtmlHelp(page.page, page.anchor).error == 0 ? 1 : 0;
}
