/*
 * Holds one current notice, replaced by the next, and a serial that tells readers it changed.
 */
#include "core/Notice.h"

#include <atomic>
#include <mutex>

#include "core/Log.h"

namespace core::Notice {
namespace {

std::mutex gMutex;
std::string gText;
std::atomic<std::uint64_t> gSerial{0};

}  // namespace

void Post(std::string_view text) {
    Log::WriteUnmuted(LogLevel::Error, text);
    std::lock_guard<std::mutex> lock(gMutex);
    gText.assign(text);
    // Grows after the text is set, so a reader seeing the new serial fetches this text or a later
    // one.
    gSerial.fetch_add(1);
}

std::uint64_t Serial() { return gSerial.load(); }

std::string Text() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gText;
}

void Clear() {
    std::lock_guard<std::mutex> lock(gMutex);
    gText.clear();
    gSerial.fetch_add(1);
}

}  // namespace core::Notice
