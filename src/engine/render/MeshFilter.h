#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Mesh.h"

namespace engine {

/// Holds the mesh that the object's MeshRenderer draws (shared; built meshes may be assigned).
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    template <class V> static void Fields(V& v) { v("mesh", &MeshFilter::mesh); }
};

}  // namespace engine
