/*
 * Turns build.json into a list of scene names. LoadContext reads the file and gathers each
 * complaint with its place, so the checks carry on after a bad key or entry, and one
 * SceneLoadError at the end reports them together.
 */
#include "engine/scene/BuildList.h"

#include <system_error>

#include "engine/scene/JsonValues.h"
#include "engine/scene/LoadContext.h"

namespace engine {

BuildList BuildList::Load(const std::filesystem::path& assetsRoot) {
    BuildList list;
    std::error_code ec;
    // With the error code passed in, a path that cannot be queried counts as missing and gives the
    // empty list too.
    if (!std::filesystem::exists(assetsRoot / kFileName, ec)) return list;
    detail::LoadContext ctx(assetsRoot);
    const detail::SourceFile* file = ctx.LoadJson(kFileName, {});
    if (file != nullptr) {
        const detail::Place top{file, ""};
        const Json& doc = file->doc;
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
            ctx.Report(top, "expected {\"scenes\": [\"scenes/Level0.json\", ...]}");
        } else {
            for (const auto& [key, value] : doc.items()) {
                if (key != "scenes")
                    ctx.Report(top.Child(key), "unknown key '" + key + "' (the build list has scenes)");
            }
            const Json& scenes = doc["scenes"];
            for (std::size_t i = 0; i < scenes.size(); ++i) {
                if (!scenes[i].is_string()) {
                    ctx.Report(top.Child("scenes").Child(i),
                               "expected a scene file name, got " + json_values::Describe(scenes[i]));
                    continue;
                }
                list.scenes.push_back(scenes[i].get<std::string>());
            }
        }
    }
    // Entries skipped above left a problem behind, so a shortened list is never returned.
    if (!ctx.problems().empty()) throw SceneLoadError(ctx.TakeProblems());
    return list;
}

}  // namespace engine
