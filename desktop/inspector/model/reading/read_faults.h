// What reading a deliverable found wrong with its management files and folders where the
// readers would otherwise say nothing: an index XML that does not load, one that is not in
// Shift_JIS, a folder that the construction's index names but no medium holds, a photo or
// reference drawing that the photo index does not list. The data check reports each as a
// finding of its entity (an error), with the file as the document; texts are CP932.
#pragma once

#include <string>
#include <vector>

class TCustomEntity;
class TPovFolder;

struct TReadFault {
    TCustomEntity* Entity = nullptr;  // the management folder, or the construction folder
    std::string FileName;             // the file or folder, as the deliverable names it
    std::string Message;

    bool operator==(const TReadFault&) const = default;
};

// The message of an XML file that does not load: the file, the fault and, when known,
// the line where the parser stopped.
std::string UnreadableXmlMessage(const std::string& FileName, int Line);
// The encoding that the XML declaration at the start of the file names, as written; "UTF-8"
// when the declaration names none (the default of XML); empty when the file cannot be read.
std::string DeclaredXmlEncoding(const std::string& Path);
// The encoding is one of the names of Shift_JIS that the index files may carry.
bool IsShiftJisName(const std::string& Encoding);
