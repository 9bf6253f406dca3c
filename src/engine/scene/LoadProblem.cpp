/*
 * Formats load problems as lines of text and joins them into the message of the exception that
 * carries them.
 */
#include "engine/scene/LoadProblem.h"

namespace engine {
namespace {

std::string Join(const std::vector<LoadProblem>& problems) {
    std::string out;
    for (const LoadProblem& p : problems) {
        if (!out.empty()) out += '\n';
        out += p.ToString();
    }
    return out;
}

}  // namespace

std::string LoadProblem::ToString() const { return file + ": " + (place.empty() ? "/" : place) + ": " + message; }

// The base class is initialised first, so Join reads the list before it is moved.
SceneLoadError::SceneLoadError(std::vector<LoadProblem> problems)
    : std::runtime_error(Join(problems)), problems_(std::move(problems)) {}

}  // namespace engine
