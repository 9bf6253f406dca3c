#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320) of the bytes of `text`:
/// "123456789" gives 0xCBF43926. Stable across runs and machines.
std::uint32_t Crc32(std::string_view text);

}  // namespace engine

namespace engine {

/// The id of a parameter or state name: its CRC-32 as a signed int (what Animator::StringToHash gives).
inline int NameHash(std::string_view name) { return static_cast<int>(Crc32(name)); }

}  // namespace engine
