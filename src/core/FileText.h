#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace core {

/// The whole of a file, read straight into one string of its size: no stream, no buffer or
/// FILE in between, so reading a scene's files allocates their text and nothing else. Nullopt
/// when the file cannot be opened or read, with `error` saying why.
std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::error_code& error);

}  // namespace core
