/*
 * Turns an archive exception's cause into a fixed text. The texts are string literals, so the
 * pointer outlives the exception; none, genericException and unlisted causes share the default
 * text.
 */
#include "platform/mfc/exceptions.h"

const char* CArchiveException::what() const noexcept {
    switch (m_cause) {
        case readOnly:
            return "archive: write to a loading archive";
        case endOfFile:
            return "archive: end of file";
        case writeOnly:
            return "archive: read from a storing archive";
        case badIndex:
            return "archive: bad index";
        case badClass:
            return "archive: bad class";
        case badSchema:
            return "archive: bad schema";
        case bufferFull:
            return "archive: buffer full";
        default:
            return "archive exception";
    }
}
