// The element help page of the assistant: one HTML file with the element's table and,
// when there is one, its one-point advice. Cell texts are rendered line by line by the
// name before "=": "**FILELINK**" takes in the lines of a file below the program folder,
// "**POVWIN**" lines are left out, "**KSHDIVISIONNEED**" becomes the work-type table,
// "**FREE**" is copied unescaped; any other line is escaped.
#pragma once

#include <string>
#include <vector>

// One help page's content.
struct TIHParamRec {
    std::string ItemName;
    std::string Representation;
    std::string CharCount;
    std::string Outline;
    std::string Need;
    std::string NeedCase;
    std::string Example;
    std::string Note;
    std::string Rule;
    std::string Advice;
};

// One entry of the edition's work-type division needs: its name and three need levels.
struct TWorkTypeNeed {
    std::string Name;
    int Levels[3] = {};
};

// Double-byte characters are copied; " & < > become entities.
std::string HtmlEscape(const std::string& Text);

// "◎：必須記入", ... by the 1-based need number; empty for any other.
std::string NeedText(int Need);
// By the 1-based data type; empty for any other.
std::string RepresentationText(int DataType);

class TElementHelpPage {
public:
    // ProgramFolder: where "**FILELINK**" names are looked up, with a trailing separator.
    TElementHelpPage(std::string ProgramFolder, std::vector<TWorkTypeNeed> WorkTypes);

    std::string Build(const TIHParamRec& Param) const;
    // One cell's text rendered as the page shows it ("<br>" between lines).
    std::string RenderCell(const std::string& Text) const;
    std::string WorkTypeTable() const;

private:
    void RenderLines(const std::string& Text, std::string& Out, std::vector<std::string>& Visited) const;

    std::string programFolder_;
    std::vector<TWorkTypeNeed> workTypes_;
};
