#pragma once

// Internal to the renderer: one linked GLSL program.

#include <epoxy/gl.h>

namespace platform::gl {

class GlProgram {
public:
    /// Compiles and links; throws std::runtime_error with the driver's log on failure.
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }
    /// -1 when the program has no such active uniform (setting -1 is a no-op in GL).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace platform::gl
