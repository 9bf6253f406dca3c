#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// One thing wrong with a scene, template or asset file: which file, where in it (a JSON
/// pointer such as "/objects/2/components/0/_Speed", or "line 3, column 14" for malformed
/// JSON) and what is wrong.
struct LoadProblem {
    std::string file;
    std::string place;
    std::string message;

    /// "FILE: PLACE: MESSAGE", the one-line form every tool prints.
    std::string ToString() const;
};

/// A file that cannot be loaded; `what()` lists every problem, one per line.
class SceneLoadError : public std::runtime_error {
public:
    explicit SceneLoadError(std::vector<LoadProblem> problems);
    const std::vector<LoadProblem>& problems() const { return problems_; }

private:
    std::vector<LoadProblem> problems_;
};

}  // namespace engine
