#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

/// Failures the player has to learn of even while the game's log is switched off: progress
/// that could not be stored, a scene that did not load, a component that failed and was
/// switched off, a configuration error. Each notice goes to standard error at once (the log's
/// sink at error level, whatever the switch says) and becomes the one the window shows on top
/// of the game for a few seconds (platform::GlNotice draws it).
///
/// Usage, from any layer:
///
///     core::Notice::Post("Progress could not be saved: disk full");
///
/// Post allocates: it is for failures, not for every frame. Safe from any thread.
namespace Notice {

/// Writes `text` as an error line and makes it the current notice.
void Post(std::string_view text);

/// Grows by one with every Post (and with Clear); 0 before the first. A reader that remembers
/// the serial it last saw knows when to fetch Text again.
std::uint64_t Serial();
/// The current notice; empty when there is none or it was cleared.
std::string Text();
/// Removes the current notice (a live reload that now succeeds, say).
void Clear();

}  // namespace Notice
}  // namespace core
