#include "engine/scene/Json.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "core/Sanitizer.h"

namespace engine {
namespace {

// An object of `keys` keys, each holding an array of `length` numbers and a long string (a
// block of its own, outside the short-string room).
std::string Document(int keys, int length) {
    std::string text = "{";
    for (int k = 0; k < keys; ++k) {
        if (k > 0) text += ',';
        text.append("\"key").append(std::to_string(k)).append("\": {\"values\": [");
        for (int i = 0; i < length; ++i) {
            if (i > 0) text += ',';
            text.append(std::to_string(i));
        }
        text.append("], \"path\": \"templates/props/a-long-file-name-").append(std::to_string(k)).append(".json\"}");
    }
    text += '}';
    return text;
}

TEST(JsonArena, ValuesParsedInItsScopeTakeItsChunksAndOthersDoNot) {
    JsonArena arena;
    { const Json outside = Json::parse(Document(10, 10)); }
    EXPECT_EQ(arena.reserved(), 0u);

    std::optional<Json> doc;
    {
        const JsonArena::Scope scope(arena);
        doc = Json::parse(Document(2000, 4));  // some 10,000 map nodes and arrays
    }
    EXPECT_GT(arena.reserved(), 256u * 1024u);  // more than one chunk
    const std::size_t reserved = arena.reserved();
    const Json copy = *doc;  // made outside the scope: from the heap
    EXPECT_EQ(arena.reserved(), reserved);
    EXPECT_EQ(copy, *doc);
    EXPECT_EQ(copy["key1999"]["path"], "templates/props/a-long-file-name-1999.json");
}

TEST(JsonArena, ACopyMadeOutsideItsScopeOutlivesTheArenaAndMixedValuesFreeCleanly) {
    std::optional<Json> kept;
    {
        JsonArena arena;
        Json doc;
        {
            const JsonArena::Scope scope(arena);
            doc = Json::parse(Document(50, 200));
            // An inner scope hands the thread back to the outer arena when it ends.
            JsonArena inner;
            { const JsonArena::Scope innerScope(inner); }
            doc["late"] = Json::array({1, 2, 3});
        }
        doc["built"] = Json::object({{"from", "a build, on the heap"}});  // an arena object grows a heap node
        doc.erase("key3");
        kept = doc["key7"];
    }  // doc frees its heap blocks one by one and its arena blocks with the arena
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)["values"].size(), 200u);
    EXPECT_EQ((*kept)["values"][199], 199);
}

TEST(JsonArena, AParseOnAWorkerIsFreedOnAnotherThread) {
    JsonArena arena;
    std::optional<Json> doc;
    std::thread worker([&] {
        const JsonArena::Scope scope(arena);
        doc = Json::parse(Document(20, 5000));  // arrays past a quarter chunk get chunks of their own
    });
    worker.join();
    EXPECT_EQ((*doc)["key19"]["values"][4999], 4999);
    // This thread has no arena: nothing it makes lands in the worker's.
    const std::size_t reserved = arena.reserved();
    (*doc)["key0"]["values"].push_back(1);
    EXPECT_EQ(arena.reserved(), reserved);
    doc.reset();
}

// The arena hands out room the sanitizer does not watch block by block, so it marks it itself.
TEST(JsonArena, UnderTheSanitizerRoomNotHandedOutAndBlocksGivenBackAreUnaddressable) {
#if ARENA_ASAN
    JsonArena arena;
    const JsonArena::Scope scope(arena);
    JsonAllocator<int> ints;
    int* three = ints.allocate(3);
    int* next = ints.allocate(1);
    three[2] = 1;
    EXPECT_EQ(__asan_region_is_poisoned(three, 3 * sizeof(int)), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(three + 3));  // the padding and the next header
    EXPECT_TRUE(__asan_address_is_poisoned(next - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(next + 1));  // the chunk's room not yet handed out
    ints.deallocate(three, 3);
    EXPECT_TRUE(__asan_address_is_poisoned(three));
    EXPECT_FALSE(__asan_address_is_poisoned(next));
#else
    GTEST_SKIP() << "a sanitizer build's check";
#endif
}

TEST(JsonArena, ConvertsToAndFromTheLibrarysOwnType) {
    const nlohmann::json plain = {{"name", "crate"}, {"size", {1, 2, 3}}};
    const Json ours = plain;
    EXPECT_EQ(ours["size"][2], 3);
    EXPECT_EQ(ours["name"].get<std::string>(), "crate");
    EXPECT_EQ(nlohmann::json(ours), plain);
}

}  // namespace
}  // namespace engine
