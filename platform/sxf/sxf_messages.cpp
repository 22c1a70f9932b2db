/*
 * Cuts CP932 texts to fit fixed caller buffers and runs the first-in, first-out queue behind
 * PopMsg: Fail appends a message, and Pop removes the oldest and copies its two texts out through
 * CopyText.
 */
#include "platform/sxf/sxf_messages.h"

#include <cstring>

#include "platform/sxf/sxf_library.h"
#include "platform/text/text.h"

namespace platform::sxf {

void CopyText(char* out, std::size_t size, std::string_view text) {
    if (out == nullptr || size == 0) return;
    // A text that fits is copied whole: no character of it can end past its last byte.
    std::size_t length = text.size() < size ? text.size() : 0;
    while (length < text.size()) {
        const std::size_t n = text::PairedCharLength(text, length);
        // One byte is kept for the terminator: with size 4, "ABCD" stops at length 3.
        if (length + n > size - 1) break;
        length += n;
    }
    std::memcpy(out, text.data(), length);
    std::memset(out + length, 0, size - length);
}

std::string WriteFailedText(std::string_view path, int error) {
    return "ファイルを書き込めません: " + std::string(path) + " (" + std::strerror(error) + ")";
}

int MessageQueue::Fail(int code, std::string_view ident, std::string text) {
    queue_.push_back({code, std::string(ident), std::move(text)});
    return -code;
}

int MessageQueue::Pop(char* ident, int* code, char* text) {
    if (queue_.empty()) return kNoMessage;
    // Moved out before pop_front, which destroys the queued element whose strings are still to be
    // copied below.
    const Message message = std::move(queue_.front());
    queue_.pop_front();
    CopyText(ident, kMessageIdentSize, message.ident);
    CopyText(text, kMessageTextSize, message.text);
    if (code) *code = message.code;
    return message.code;
}

}  // namespace platform::sxf
