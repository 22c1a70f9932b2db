/*
 * Builds the HTML help page for one input item from the texts in its parameter record. Build lays
 * out a table of captions and values and, where there is advice, a second table below it. Cell
 * texts go through RenderCell, which has RenderLines interpret them line by line: marker lines
 * pull in linked files, raw HTML or the work type table, and other lines are escaped. Line breaks
 * become HTML breaks only after that, so the escaping cannot touch the inserted tags.
 */
#include "desktop/inspector/app/element_help_page.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "platform/text/text.h"

namespace {

// Linked files may link further files; deeper chains and cycles are cut.
constexpr std::size_t kMaxLinkDepth = 8;

std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        // CR, LF and CR LF each end one line, so "a\r\n\nb" gives "a", an empty line and "b". A
        // break at the very end adds no further empty line.
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string ReplaceLineBreaks(const std::string& Text) {
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // Only the pair CR LF becomes a break; a lone CR or LF is copied. RenderLines ends its
        // text lines with the pair, so "A\nB" reaches this point as two ended lines and leaves as
        // "A<br>B<br>".
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
            out += "<br>";
            ++i;
        } else {
            out += Text[i];
        }
    }
    return out;
}

bool IsLeadByte(unsigned char c) {
    // These are the lead byte ranges of Shift_JIS two-byte characters.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// One table cell of the page.
struct TAddTableRec {
    std::string Text;
    std::string Attribute;  // the cell's attribute text
    std::string Font;       // the font's attribute text
};

std::string Mark(int Level) {
    switch (Level) {
        case 1: return "○";
        case 2: return "△";
        case 3: return "×";
        default: return {};
    }
}

}  // namespace

std::string HtmlEscape(const std::string& Text) {
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        // A two-byte character is copied whole, so its second byte is never taken for a character
        // to escape. A lead byte at the very end of the text has no partner and is copied alone.
        if (IsLeadByte(c) && i + 1 < Text.size()) {
            out += Text[i];
            out += Text[++i];
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += Text[i];
        }
    }
    return out;
}

std::string NeedText(int Need) {
    switch (Need) {
        case 1: return "◎：必須記入";
        case 2: return "○：条件付必須記入（データが分かる場合は必ず記入する）";
        case 3: return "△：任意記入";
        default: return {};
    }
}

std::string RepresentationText(int DataType) {
    switch (DataType) {
        case 1: return "半角英数字";
        case 2: case 9: return "半角英数大文字";
        case 3: case 10: return "半角数字";
        // The CR LF separates two permitted kinds; a table cell shows them on two lines.
        case 4: case 12: case 13: return "全角文字\r\n半角英数字";
        case 5: return "全角文字\r\n半角英数大文字";
        case 6: case 11: return "全角文字";
        case 7: return "半角数字-(HYPHEN-MINUS)";
        case 8: return "半角英大文字";
        default: return {};
    }
}

TElementHelpPage::TElementHelpPage(std::string ProgramFolder, std::vector<TWorkTypeNeed> WorkTypes)
    : programFolder_(std::move(ProgramFolder)), workTypes_(std::move(WorkTypes)) {}

void TElementHelpPage::RenderLines(const std::string& Text, std::string& Out,
                                   std::vector<std::string>& Visited) const {
    for (const std::string& line : SplitLines(Text)) {
        // Only the first equals sign divides the line, so a value may contain more of them. A
        // marker without one is still recognised, with an empty value.
        const std::size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (name == "**FILELINK**") {
            // Visited holds the chain of links now open, not every file seen: A linking B linking
            // A is cut, while the same file linked twice side by side is rendered twice. Names are
            // compared as written, so the depth limit also ends a cycle that spells one file in
            // different ways.
            if (Visited.size() >= kMaxLinkDepth ||
                std::find(Visited.begin(), Visited.end(), value) != Visited.end())
                continue;
            // Folder and value are joined without a separator, so one of them has to supply it. A
            // file that cannot be opened is skipped without a message.
            std::ifstream in(platform::text::ToUtf8(programFolder_ + value), std::ios::binary);
            if (!in) continue;
            const std::string linked{std::istreambuf_iterator<char>(in), {}};
            Visited.push_back(value);
            RenderLines(linked, Out, Visited);
            Visited.pop_back();
        } else if (name == "**POVWIN**") {
            continue;
        } else if (name == "**KSHDIVISIONNEED**") {
            Out += WorkTypeTable();
        } else if (name == "**FREE**") {
            // The value goes out unescaped, so its tags take effect on the page:
            // "**FREE**=<b>x</b>" shows a bold x.
            Out += value + "\r\n";
        } else {
            // The whole line is escaped, not just the value, so ordinary text such as "a=b" keeps
            // its part before the equals sign.
            Out += HtmlEscape(line) + "\r\n";
        }
    }
}

std::string TElementHelpPage::RenderCell(const std::string& Text) const {
    std::string out;
    std::vector<std::string> visited;
    RenderLines(Text, out, visited);
    return ReplaceLineBreaks(out);
}

std::string TElementHelpPage::WorkTypeTable() const {
    // The leading blank lets this text follow "<TD" directly. The first caption spans both header
    // rows and the second spans three columns, so a work type needs three levels for its row to
    // line up.
    const std::string head = " bgcolor=\"#EEEEEE\" align=\"center\"";
    std::string out = "<TABLE border=1><TBODY><TR><TD rowspan=2" + head + ">管理区分</TD><TD colspan=3" + head +
                      ">工種区分</TD></TR><TR><TD" + head + ">工種</TD><TD" + head + ">種別</TD><TD" + head +
                      ">細別</TD></TR>";
    for (const TWorkTypeNeed& need : workTypes_) {
        std::string cells = "<TD align=\"center\">" + HtmlEscape(need.Name) + "</TD>";
        for (int level : need.Levels) cells += "<TD align=\"center\">" + Mark(level) + "</TD>";
        out += "<TR>" + cells + "</TR>";
    }
    return out + "</TBODY></TABLE><br>";
}

std::string TElementHelpPage::Build(const TIHParamRec& Param) const {
    auto row = [this](const std::vector<TAddTableRec>& Cells) {
        std::string out = "<tr>";
        for (const TAddTableRec& cell : Cells) {
            // Captions and values take the same path, so a marker in any cell text is interpreted.
            // The font tag is put around the finished HTML and is therefore not escaped.
            const std::string text = RenderCell(cell.Text);
            const std::string body = cell.Font.empty() ? text : "<Font " + cell.Font + ">" + text + "</Font>";
            out += cell.Attribute.empty() ? "<td>" + body + "</td>" : "<td " + cell.Attribute + ">" + body + "</td>";
        }
        return out + "</tr>";
    };
    const std::string label = "bgcolor=\"#EEEEEE\"";
    const std::string marked = "bgcolor=\"#FFDDFF\"";
    const std::pair<const char*, const std::string*> rows[] = {
        {"項目名", &Param.ItemName}, {"データ表現", &Param.Representation}, {"文字数", &Param.CharCount},
        {"概要", &Param.Outline},    {"記入必要度", &Param.Need},           {"記入が必要な場合", &Param.NeedCase},
        {"記入例", &Param.Example},  {"備考", &Param.Note},                 {"記入規則", &Param.Rule},
    };
    // The heading escapes the item name directly, without RenderCell, so markers are not
    // interpreted here and no break is added after it.
    std::string page = "<html>\r\n<Title></Title>\r\n<Body>\r\n<h3>" + HtmlEscape(Param.ItemName) +
                       "</h3>\r\n<table border=1 width=\"100%\">\r\n";
    for (const auto& [caption, value] : rows) {
        const std::string name = caption;
        // The caption is copied into a string so that these comparisons test the text and not the
        // addresses of the literals.
        const bool isMarked = name == "記入必要度" || name == "記入例" || name == "備考" || name == "記入規則";
        page += row({{name, label, {}}, {*value, isMarked ? marked : std::string(), {}}}) + "\r\n";
    }
    page += "</table>\r\n";
    const std::vector<std::string> adviceLines = SplitLines(Param.Advice);
    const bool allPovwin = std::all_of(adviceLines.begin(), adviceLines.end(), [](const std::string& Line) {
        return Line.find("**POVWIN**") != std::string::npos;
    });
    // RenderLines gives nothing for a **POVWIN** line, so advice made up of such lines would leave
    // a heading over an empty cell. One line without the marker is enough to bring the section in.
    if (!Param.Advice.empty() && !allPovwin) {
        page += "<P></P>\r\n<HR>\r\n<TABLE>\r\n<TBODY>\r\n<TR>\r\n<td>\r\n"
                "<h3><img src=\"Img\\att.gif\" width=25 height=25 border=0>ワンポイントアドバイス</h3>\r\n"
                "</td>\r\n</TR>\r\n" +
                row({{Param.Advice, {}, {}}}) + "\r\n</TBODY>\r\n</TABLE>\r\n";
    }
    return page + "</body>\r\n</html>\r\n";
}
