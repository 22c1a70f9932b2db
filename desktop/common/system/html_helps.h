// HTMLHelps: the HTML Help viewer, served by the desktop's default browser.
//
// A help file "Name.chm" stands for the folder "Name" beside it, which holds the help as
// HTML pages: "index.html" is the table of contents and the index, and the topic of a
// help context n is its anchor "context-n". A page given after "::" ("Name.chm::/a.htm")
// is that page of the folder. A help file that is itself an HTML page is shown as it is.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

// HTML Help's commands.
inline constexpr unsigned kHelpDisplayTopic = 0x0000;
inline constexpr unsigned kHelpDisplayToc = 0x0001;
inline constexpr unsigned kHelpDisplayIndex = 0x0002;
inline constexpr unsigned kHelpContext = 0x000F;
inline constexpr unsigned kHelpCloseAll = 0x0012;

// Shows the page the command names; 1 when it was handed to the browser, 0 when the
// page does not exist, the command is none of the above, or nothing opens the page
// (as HtmlHelp answers 0 when the viewer is missing). kHelpCloseAll closes nothing and
// gives 0.
std::intptr_t CallHtmlHelp(QWidget* Window, const std::string& FileName, unsigned Command,
                           std::uintptr_t Data);

// The page and anchor CallHtmlHelp opens; an empty page when it opens none.
struct THelpPage {
    std::string page;
    std::string anchor;
};
THelpPage HelpPageOf(const std::string& FileName, unsigned Command, std::uintptr_t Data);
