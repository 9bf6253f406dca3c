#pragma once

#include <string_view>

namespace engine {

/// Where a component's layout check reports what its scene lacks.
///
/// A component class may declare
///
///     void Validate(engine::ValidationContext& check) const;
///
/// `arena check` calls it on every such component once the file is built, before any
/// life-cycle callback has run: it sees its editor-set fields and its object's children, and
/// reports each problem in a sentence ("needs a model as child 1"). Each report becomes a line
/// `FILE: /json/pointer: message` pointing at the component (or the field) in its file.
class ValidationContext {
public:
    virtual ~ValidationContext() = default;
    /// A problem of the component as a whole.
    virtual void Problem(std::string_view message) = 0;
    /// A problem of one editor-set field, by its scene name.
    virtual void FieldProblem(std::string_view field, std::string_view message) = 0;
};

}  // namespace engine
