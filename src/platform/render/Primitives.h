// Built-in meshes and named meshes, and scene objects made of one primitive.
//
// Sizes follow the usual engine conventions: a 1x1 quad in the xy plane facing -z (towards a camera that looks
// along +z), a 10x10 plane in the xz plane facing up, a unit cube, a sphere of diameter 1, a cylinder of
// diameter 1 and height 2, and a five-pointed star of diameter 1 with bevelled faces towards -z and +z.
// Texture coordinates run 0..1 left to right and bottom to top as seen from the front of each face.
#pragma once

#include "platform/render/MeshData.h"

#include <memory>
#include <string>

namespace tw {

class GameObject;

enum class PrimitiveType { Quad, Plane, Cube, Sphere, Cylinder, Star };

namespace meshes {
std::shared_ptr<MeshData> Quad();
std::shared_ptr<MeshData> Plane(float size = 10.f, int cells = 10);
std::shared_ptr<MeshData> Cube();
std::shared_ptr<MeshData> Sphere(int segments = 48, int rings = 24);
std::shared_ptr<MeshData> Cylinder(int segments = 40);
std::shared_ptr<MeshData> Star(int points = 5, float innerRatio = 0.45f, float thickness = 0.32f);
} // namespace meshes

// Meshes by name: the primitives under their type names, plus whatever is added.
class MeshLibrary {
public:
    static void Add(const std::string& name, std::shared_ptr<const MeshData> mesh);
    static std::shared_ptr<const MeshData> Find(const std::string& name);
    static std::shared_ptr<const MeshData> Get(PrimitiveType type);
};

const char* PrimitiveName(PrimitiveType type);

// A new object with a mesh renderer showing the primitive with a fresh white lit material. It is made from a
// template, so `tw::Instantiate` can copy it.
GameObject* CreatePrimitive(PrimitiveType type, GameObject* parent = nullptr);

} // namespace tw
