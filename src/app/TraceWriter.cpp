/*
 * Turns gameplay events into lines of JSON in a file. Each event is built in one reused line
 * object, with nested records and lists added by recursion, and written through the stream's
 * buffer. A failed write is remembered in a flag and raised when the owner calls Flush, which also
 * empties the buffer.
 */
#include "app/TraceWriter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/Time.h"

namespace arena {
namespace {

std::runtime_error WriteError(const std::filesystem::path& path, int error) {
    std::string message = "cannot write the trace file '";
    message += path.string();
    message += "': ";
    message += std::strerror(error);
    return std::runtime_error(message);
}

}  // namespace

TraceWriter::TraceWriter(const std::filesystem::path& file) : path_(file) {
    file_ = std::fopen(file.c_str(), "wb");
    if (file_ == nullptr) throw WriteError(path_, errno);
    // setvbuf has to come before any other operation on the stream. Lines collect in 64 KiB (1 <<
    // 16 bytes) before they are written out.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    // Registered last: if the open fails and the constructor throws, the destructor does not run,
    // and no listener is left behind.
    engine::GameplayEvents::AddListener(*this);
}

TraceWriter::~TraceWriter() {
    // Unregistered first, so no event can arrive once the file is closed.
    engine::GameplayEvents::RemoveListener(*this);
    if (file_ != nullptr) std::fclose(file_);
}

void TraceWriter::Flush() {
    // failed_ is not reset, so after one short write every later Flush throws as well.
    if (std::fflush(file_) != 0 || failed_ || std::ferror(file_) != 0)
        throw WriteError(path_, errno != 0 ? errno : EIO);
}

void TraceWriter::OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) {
    line_.Begin().Number("t", engine::Time::timeAsDouble()).Int("f", frame_);
    if (player_ >= 0) line_.Int("p", player_);
    line_.Text("e", kind);
    AppendFields(line_, fields);
    const std::string& text = line_.End();
    // Reported to the owner at the next Flush: an event callback must not throw into game code.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

void TraceWriter::AppendFields(JsonLine& line, std::span<const engine::GameplayField> fields) {
    using Type = engine::GameplayField::Type;
    for (const engine::GameplayField& f : fields) {
        switch (f.type) {
            case Type::Int: line.Int(f.key, f.intValue); break;
            case Type::Number: line.Number(f.key, f.numberValue); break;
            case Type::Bool: line.Bool(f.key, f.boolValue); break;
            case Type::Text: line.Text(f.key, f.textValue); break;
            case Type::Record:
                line.BeginObject(f.key);
                AppendFields(line, f.record.fields());
                line.EndObject();
                break;
            case Type::List:
                line.BeginArray(f.key);
                for (const engine::GameplayRecord& r : f.list) {
                    line.BeginObject();
                    AppendFields(line, r.fields());
                    line.EndObject();
                }
                line.EndArray();
                break;
        }
    }
}

}  // namespace arena
