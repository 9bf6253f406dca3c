#pragma once

// The JSON type of scene, template and asset files. A load keeps every file it parsed for as
// long as its scene lives (the scene tree points into them, and a scene played again is built
// from them), so what a parse allocates is long-lived and made in one burst on the parse
// thread. Handed out one block at a time, those tens of thousands of small blocks settle
// wherever the allocator has a free slot and pin pages of other blocks' size classes long
// after the next scene replaced them. Taken from a JsonArena instead they sit together in a
// few large chunks that go back to the system whole when the load is dropped.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

/// Storage for the parsed files of one load, freed at once when it goes. Blocks given back
/// one by one are not reused: a parse hardly frees anything, and what it does (a growing
/// array's earlier storage) is small.
class JsonArena {
public:
    JsonArena() = default;
    ~JsonArena();
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    /// Bytes of chunks held (for tests and measurements).
    std::size_t reserved() const { return reserved_; }

    /// While alive, JSON values made on this thread take their storage from `arena`; values
    /// made elsewhere (copies a build makes) come from the heap as usual. The arena must
    /// outlive the values made in it.
    class Scope {
    public:
        explicit Scope(JsonArena& arena);
        /// Values made in its scope come from the heap, whatever arena is current outside
        /// it: for what outlives every load (a static).
        explicit Scope(std::nullptr_t);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        JsonArena* previous_;
    };

    /// `bytes` aligned for any JSON part, from the arena current on this thread or, with none,
    /// from the heap; Free (given the same size) knows which.
    static void* Allocate(std::size_t bytes);
    static void Free(void* p, std::size_t bytes) noexcept;

private:
    void* Take(std::size_t bytes);

    // Each chunk is a mapping of its own, unmapped with the arena: a dropped load's room goes
    // back to the system at once, not into the heap (nor the sanitizer's quarantine) to be
    // held there.
    static constexpr std::size_t kChunkBytes = 256 * 1024;

    struct Chunk {
        std::byte* bytes = nullptr;
        std::size_t size = 0;
    };
    std::byte* NewChunk(std::size_t bytes);

    std::vector<Chunk> chunks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t reserved_ = 0;
};

/// std::allocator's part for the JSON type: every instance is the same (nlohmann makes its
/// own where it needs one), the arena is the thread's current one.
template <class T> struct JsonAllocator {
    using value_type = T;
    JsonAllocator() noexcept = default;
    template <class U> JsonAllocator(const JsonAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(JsonArena::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { JsonArena::Free(p, n * sizeof(T)); }
    template <class U> bool operator==(const JsonAllocator<U>&) const noexcept { return true; }
};

/// Strings stay std::string (with their short-string room, most keys hold no block of their
/// own) so that values convert to std::string as with nlohmann::json; nlohmann::json converts
/// to and from this type.
/// What a load keeps beside its files (the node tree read from them) may take the same storage.
using JsonString = std::basic_string<char, std::char_traits<char>, JsonAllocator<char>>;
template <class T> using JsonVector = std::vector<T, JsonAllocator<T>>;

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double,
                                  JsonAllocator>;

}  // namespace engine
