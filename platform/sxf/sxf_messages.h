// The message queue of an SXF library object and the engine's message codes. Every
// failure queues one message, and so does a read that had to replace a character;
// PopMsg hands them out oldest first. The codes and texts
// are the engine's own (README.md lists them).
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace platform::sxf {

enum MessageCode : int {
    kMsgCannotOpen = 40001,       // the file cannot be opened, read or created
    kMsgNotOpen = 40002,          // no file is open, or not for this direction
    kMsgBadFile = 40003,          // the file's frame or a feature comment is broken
    kMsgBadFeature = 40004,       // one feature's arguments do not read
    kMsgModeUnavailable = 40005,  // the mode is not one this engine writes or reads
    kMsgBadArgument = 40006,      // an unknown table, kind or feature name, a null pointer
    kMsgBadStruct = 40007,        // a struct that cannot be written as it stands
    kMsgTableFull = 40008,        // a table beyond its limit
    kMsgNoCurve = 40009,          // a hatch boundary names no composite curve
    kMsgAborted = 40010,          // the abort query stopped the operation
    kMsgWriteFailed = 40011,      // the disk refused the written file
    kMsgNoAssembly = 40012,       // a feature written before any assembly
    kMsgBadVersion = 40013,       // a file version other than 2.0, 3.0, 3.1
    kMsgWrongMode = 40014,        // the file's header names the other mode
    kMsgAlreadyOpen = 40015,      // an open while a file is open
    kMsgCharacterReplaced = 40016,  // a P21 text held a character without a CP932 form: "?"
};

// The text of kMsgWriteFailed: the file's path as the caller named it and the errno
// value's reason.
std::string WriteFailedText(std::string_view path, int error);

class MessageQueue {
public:
    // Queues the message and returns -code, the result the failing operation gives.
    int Fail(int code, std::string_view ident, std::string text);
    // PopMsg's work: see SxfLibrary::PopMsg.
    int Pop(char* ident, int* code, char* text);
    bool Empty() const { return queue_.empty(); }
    void Clear() { queue_.clear(); }

private:
    struct Message {
        int code;
        std::string ident;
        std::string text;
    };
    std::deque<Message> queue_;
};

// The CP932 text copied into a buffer of `size` bytes, cut at a character boundary.
void CopyText(char* out, std::size_t size, std::string_view text);

}  // namespace platform::sxf
