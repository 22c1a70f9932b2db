// The run-time library's exception classes. Every class carries its message as CP932
// text; what() gives the same bytes.
#pragma once

#include <exception>
#include <string>

namespace platform::vcl {

class Exception : public std::exception {
public:
    explicit Exception(std::string Msg) : Message(std::move(Msg)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// A text that is no number, an impossible date, a Format argument of the wrong kind,
// an assignment between classes that cannot take each other.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a pointer or object list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a string list, a duplicate refused by a sorted list, an insertion
// into a sorted list.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// A text file that cannot be opened, read or written; ErrorCode is the Windows error
// code (2 file not found, 3 path not found, 5 access denied, ...).
class EInOutError : public Exception {
public:
public:
    EInOutError(std::string Msg, int Code) : Exception(std::move(Msg)), ErrorCode(Code) {}
    int ErrorCode;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Raises EListError "List index out of bounds (n)".
[[noreturn]] void RaiseListIndexError(int Index);

}  // namespace platform::vcl

// Desktop code names the run-time library's classes as vcl::TStringList and so on.
namespace vcl = platform::vcl;
