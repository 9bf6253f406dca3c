#pragma once

// Internal to the renderer: the lit (or unlit) meshes of one camera pass, drawn instanced.
//
// A software renderer pays far more per draw call than per vertex or pixel (measured on
// llvmpipe: 411 separate draws of a busy round cost 9 ms of its 11 ms frame even with the
// objects shrunk to nothing), so the opaque meshes that share a mesh, a texture and a
// winding are drawn as one instanced call: per-instance model and normal matrices, colour,
// gloss and the unlit flag. Groups are drawn in the order of their nearest member and the
// instances of a group front to back, so the front-to-back order is kept within each mesh.
// Transparent meshes are drawn one at a time, in the caller's (back-to-front) order.

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "core/Rgba.h"
#include "core/Vec3.h"
#include "platform/GlMath.h"
#include "platform/GlMeshCache.h"
#include "platform/GlProgram.h"
#include "platform/GlRenderer.h"

namespace platform::gl {

struct MeshDraw {
    const GpuMesh* mesh = nullptr;
    const Mat4* world = nullptr;    // must stay valid until the pass is drawn
    GLuint texture = 0;             // 0: no main texture
    float texST[4] = {1, 1, 0, 0};  // tiling x, y and offset x, y of the texture
    core::Rgba color{};
    float gloss = 0.0f;
    bool unlit = false;
};

class GlMeshPass {
public:
    GlMeshPass();
    ~GlMeshPass();
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;

    /// Starts a camera pass (clears what was queued).
    void Begin(const Mat4& viewProjection, core::Vec3 cameraPosition, const Lighting& lighting);
    /// Queues an opaque mesh; call in front-to-back order.
    void AddOpaque(const MeshDraw& draw);
    /// Draws the queued opaque meshes (depth test and writes as the caller set them).
    void DrawOpaque();
    /// Draws one mesh now (transparent meshes, blended as the caller set it up).
    void DrawOne(const MeshDraw& draw);
    /// Draws now, if it can, an opaque closed box (the ground) as the first draw since the
    /// colour and depth were cleared, with no scissor, when every pixel it does not cover is
    /// drawn over later (the caller knows): the face that the view's centre meets (`viewForward`
    /// from the camera) is of one colour, so that colour is cleared into the whole colour
    /// buffer and the face is drawn into the depth buffer only; the other faces are drawn as
    /// usual. The same pixels for a fraction of the rasteriser's time (a clear is a fill, not
    /// a shaded triangle). False, with nothing done, when the box is not drawn flat, the view's
    /// centre misses it or that face has more than one colour.
    bool DrawFillingBox(const MeshDraw& draw, core::Vec3 viewForward);

    int drawCalls() const { return drawCalls_; }
    int instances() const { return instances_; }
    void ResetStats() { drawCalls_ = instances_ = 0; }

private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float params[2];  // gloss, unlit
    };
    struct Shader {
        std::unique_ptr<GlProgram> program;
        GLint viewProj = -1, texST = -1, toLight = -1, lightColor = -1, ambientSky = -1, ambientGround = -1,
              cameraPos = -1;
        bool cameraSet = false;
    };
    struct Group {
        const GpuMesh* mesh;
        GLuint texture;
        float texST[4];
        bool mirrored;
        bool flat;
        std::size_t count;
        std::size_t first;
    };
    /// Drawn with the flat shader: untextured, faceted, no highlight that could change a pixel by a level.
    bool Flat(const MeshDraw& d) const;
    static bool SameGroup(const Group& g, const MeshDraw& d, bool mirrored, bool flat);
    static void Fill(Instance& out, const MeshDraw& d);
    /// Writes `count` instances at the stream buffer's next free place; returns its offset.
    std::size_t Upload(const Instance* data, std::size_t count);
    /// The colour the FLAT shader gives every pixel of a uniform face (as kVertex works it out).
    core::Rgba FlatColor(const MeshDraw& d, const GpuMesh::Face& face) const;
    /// Draws `count` instances from `firstInstance` of the mesh's elements (or vertices,
    /// unindexed) `first` to `first + elements` (-1: all).
    void Draw(const GpuMesh& mesh, GLuint texture, const float texST[4], bool mirrored, bool flat,
              std::size_t firstInstance, std::size_t count, GLsizei first = 0, GLsizei elements = -1);
    void UseShader(Shader& s);

    Shader plain_;
    Shader textured_;
    Shader flat_;
    float faintGloss2_ = 0.0f;  // a gloss whose square is below this makes no highlight worth a level
    Mat4 viewProjection_{};
    core::Vec3 cameraPosition_{};
    Lighting lighting_{};
    GLuint instanceVbo_ = 0;
    std::size_t ringOffset_ = 0;  // instances of the stream buffer in use since it was orphaned
    std::vector<MeshDraw> opaque_;
    std::vector<int> groupOf_;  // per queued opaque draw
    std::vector<Group> groups_;
    std::vector<Instance> staging_;  // instance data of the pass, grouped
    GLint frontFace_ = GL_CW;
    int drawCalls_ = 0;
    int instances_ = 0;
    static constexpr std::size_t kRingInstances = 8192;
};

}  // namespace platform::gl
