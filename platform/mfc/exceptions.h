// The class library's exceptions, thrown and caught as C++ values (catch by reference);
// they may pass between our own libraries but never through an extern "C" function.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/mfc/object.h"

class CException : public CObject, public std::exception {
public:
    const char* what() const noexcept override { return "class library exception"; }
};

// Memory could not be had, or a memory file with a fixed buffer must grow.
class CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "out of memory"; }
};

// An index outside a collection, a negative size, or another invalid argument.
class CInvalidArgException : public CException {
public:
    const char* what() const noexcept override { return "invalid argument"; }
};

// An operation that the object does not support.
class CNotSupportedException : public CException {
public:
    const char* what() const noexcept override { return "not supported"; }
};

class CArchiveException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,  // writing to an archive opened for loading
        endOfFile = 3,
        writeOnly = 4,  // reading from an archive opened for storing
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
        bufferFull = 8,
    };

    explicit CArchiveException(int cause = none, std::string fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}
    const char* what() const noexcept override;

    int m_cause;
    std::string m_strFileName;  // the archive's name: a file path or a class name
};

// An OLE call failed; m_sc is its status code.
class COleException : public CException {
public:
    explicit COleException(std::int32_t sc = 0x80004005) : m_sc(sc) {}
    const char* what() const noexcept override { return "OLE exception"; }

    std::int32_t m_sc;
};

// An automation call that the object rejected: its error as EXCEPINFO gave it.
class COleDispatchException : public CException {
public:
    COleDispatchException(std::string description, std::uint16_t code, std::int32_t scError = 0)
        : m_strDescription(std::move(description)), m_wCode(code), m_scError(scError) {}
    const char* what() const noexcept override { return "OLE dispatch exception"; }

    std::string m_strDescription;  // CP932
    std::uint16_t m_wCode;
    std::int32_t m_scError;
    std::string m_strSource;
};

class CFileException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, int osError = -1, std::string fileName = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
    const char* what() const noexcept override { return "file exception"; }

    int m_cause;
    int m_lOsError;
    std::string m_strFileName;
};
