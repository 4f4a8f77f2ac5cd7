/*
 * Builds the basic meshes in code, keeps them in a library by name and creates objects that show
 * them. The shape functions feed vertices and triangles through Builder, which settles the winding
 * from an outward direction, and end in finish, which names the mesh and computes its bounds.
 * CreatePrimitive goes through a template that refers to the mesh by its library name, so
 * PrimitiveName and the library's keys must agree.
 */
#include "platform/render/Primitives.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/RenderComponents.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <map>

namespace tw {

namespace {

// Adds vertices and triangles; every triangle is wound clockwise as seen from the side its normal points to,
// which in this left-handed world is the side the plain cross product (b - a) x (c - a) points to.
struct Builder {
    // Held by reference, so the mesh must outlive the builder.
    MeshData& m;
    // Positions, normals and uvs grow together, so the returned index is valid in all three.
    uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    // Joins existing vertices, which neighbouring triangles may share. `outward` needs only the
    // right side, not unit length, because just the sign of the dot product counts.
    void triangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
        glm::vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
        glm::vec3 n = glm::cross(pb - pa, pc - pa);
        // This compares the squared length, so the cut-off is a cross product about 1e-7 long.
        if (glm::dot(n, n) < 1e-14f) return; // degenerate (a pole of the sphere)
        if (glm::dot(n, outward) < 0.f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // A flat triangle with its own vertices and the face normal pointing to `outward`'s side.
    void flatTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& outward,
                      glm::vec2 (*uvOf)(const glm::vec3&)) {
        // The corners must span some area, since the normal is divided by its length below. Each
        // call adds three new vertices, so neighbouring facets share no normals and edges stay
        // sharp.
        glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, outward) < 0.f) {
            std::swap(b, c);
            n = -n;
        }
        n = glm::normalize(n);
        uint32_t ia = vertex(a, n, uvOf(a)), ib = vertex(b, n, uvOf(b)), ic = vertex(c, n, uvOf(c));
        m.indices.insert(m.indices.end(), {ia, ib, ic});
    }
};

// Has to come after the last vertex, because the bounds are taken from the positions present at
// this point.
std::shared_ptr<MeshData> finish(std::shared_ptr<MeshData> m, const char* name) {
    m->name = name;
    m->computeBounds();
    return m;
}

} // namespace

namespace meshes {

std::shared_ptr<MeshData> Quad() {
    auto m = std::make_shared<MeshData>();
    Builder b{*m};
    // The front faces -z, towards a viewer who looks along +z and sees uv (0, 0) at the bottom
    // left.
    const glm::vec3 n{0, 0, -1};
    uint32_t v0 = b.vertex({-0.5f, -0.5f, 0}, n, {0, 0}), v1 = b.vertex({0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t v2 = b.vertex({0.5f, 0.5f, 0}, n, {1, 1}), v3 = b.vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.triangle(v0, v3, v2, n);
    b.triangle(v0, v2, v1, n);
    return finish(m, "Quad");
}

std::shared_ptr<MeshData> Plane(float size, int cells) {
    auto m = std::make_shared<MeshData>();
    Builder b{*m};
    // At least one cell, which also keeps the divisions below from dividing by zero.
    cells = std::max(1, cells);
    const glm::vec3 up{0, 1, 0};
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            // The grid is centred on the origin: size 10 with 2 cells puts vertices at -5, 0 and 5
            // on each axis, 9 in all.
            float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            b.vertex({(u - 0.5f) * size, 0, (v - 0.5f) * size}, up, {u, v});
        }
    // Must match the order of the loops above, x running fastest: with 2 cells, at(1, 2) is 2 * 3
    // + 1 = 7.
    auto at = [cells](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            b.triangle(at(x, z), at(x, z + 1), at(x + 1, z + 1), up);
            b.triangle(at(x, z), at(x + 1, z + 1), at(x + 1, z), up);
        }
    return finish(m, "Plane");
}

std::shared_ptr<MeshData> Cube() {
    auto m = std::make_shared<MeshData>();
    Builder b{*m};
    struct Face {
        glm::vec3 normal, up;
    };
    // Each face gets four vertices of its own, 24 in total, because a corner shared by three faces
    // could hold only one normal and one uv. `up` sets which way the texture stands on the face.
    const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},   {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                          {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
    for (const Face& f : faces) {
        // Seen from outside, looking along -normal: right is up x (-normal) in this left-handed world.
        glm::vec3 right = glm::cross(f.up, -f.normal);
        // For the -z face, up is +y and right comes out as +x, so uv (0, 0) lands on (-0.5, -0.5,
        // -0.5).
        glm::vec3 c = f.normal * 0.5f;
        uint32_t v[4];
        const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            v[i] = b.vertex(c + right * (uv[i].x - 0.5f) + f.up * (uv[i].y - 0.5f), f.normal, uv[i]);
        b.triangle(v[0], v[3], v[2], f.normal);
        b.triangle(v[0], v[2], v[1], f.normal);
    }
    return finish(m, "Cube");
}

std::shared_ptr<MeshData> Sphere(int segments, int rings) {
    auto m = std::make_shared<MeshData>();
    Builder b{*m};
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    const float r = 0.5f, pi = glm::pi<float>();
    for (int i = 0; i <= rings; ++i) {
        float lat = -pi / 2 + pi * i / rings;
        // Runs one column past the last segment: it repeats the positions of column 0 with u = 1,
        // so the last strip does not run the texture backwards from near 1 to 0.
        for (int j = 0; j <= segments; ++j) {
            // u grows to the right as seen from outside: at the point facing -z that is towards +x.
            float phi = 2 * pi * j / segments;
            glm::vec3 n{std::sin(phi) * std::cos(lat), std::sin(lat), -std::cos(phi) * std::cos(lat)};
            b.vertex(n * r, n, {static_cast<float>(j) / segments, static_cast<float>(i) / rings});
        }
    }
    auto at = [segments](int i, int j) { return static_cast<uint32_t>(i * (segments + 1) + j); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = at(i, j), bb = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // The sphere is centred on the origin, so the sum of a cell's corners points outwards.
            glm::vec3 out = m->positions[a] + m->positions[bb] + m->positions[c] + m->positions[d];
            // At the poles two corners of the cell coincide, and `triangle` drops the one of the
            // pair that has no area.
            b.triangle(a, d, c, out);
            b.triangle(a, c, bb, out);
        }
    return finish(m, "Sphere");
}

std::shared_ptr<MeshData> Cylinder(int segments) {
    auto m = std::make_shared<MeshData>();
    Builder b{*m};
    segments = std::max(3, segments);
    const float r = 0.5f, pi = glm::pi<float>();
    auto ring = [&](float phi) { return glm::vec3(std::sin(phi) * r, 0, -std::cos(phi) * r); };
    // Each column adds a bottom and then a top vertex, so bottoms have even indices and tops odd
    // ones; column 1 is 2 and 3. The extra last column closes the texture seam at u = 1.
    for (int j = 0; j <= segments; ++j) {
        float phi = 2 * pi * j / segments;
        glm::vec3 p = ring(phi), n = glm::normalize(p);
        float u = static_cast<float>(j) / segments;
        // With the ends at y = -1 and 1, the cylinder is 2 high and 1 across.
        b.vertex(p + glm::vec3(0, -1, 0), n, {u, 0});
        b.vertex(p + glm::vec3(0, 1, 0), n, {u, 1});
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = 2 * j, top = 2 * j + 1, a2 = 2 * (j + 1), top2 = 2 * (j + 1) + 1;
        glm::vec3 out = m->positions[a] + m->positions[a2];
        out.y = 0;
        b.triangle(a, top, top2, out);
        b.triangle(a, top2, a2, out);
    }
    for (float y : {1.f, -1.f}) {
        glm::vec3 n{0, y, 0};
        // The caps have vertices of their own because their normals point along y, while the
        // side's point outwards.
        uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m->positions.size());
        for (int j = 0; j <= segments; ++j) {
            glm::vec3 p = ring(2 * pi * j / segments);
            // Multiplying z by y mirrors v on the bottom cap, so the texture is not reversed when
            // seen from below.
            b.vertex(p + n, n, {p.x + 0.5f, p.z * y + 0.5f});
        }
        // The same index order serves both caps; `triangle` swaps it for the top one, where it
        // would face down.
        for (int j = 0; j < segments; ++j) b.triangle(centre, first + j, first + j + 1, n);
    }
    return finish(m, "Cylinder");
}

std::shared_ptr<MeshData> Star(int points, float innerRatio, float thickness) {
    auto m = std::make_shared<MeshData>();
    Builder b{*m};
    points = std::max(3, points);
    const float outer = 0.5f, inner = outer * innerRatio, pi = glm::pi<float>();
    // The star is `thickness` deep at its centre and 0.24 of that at the outline: thickness 0.2
    // gives an apex at 0.1 and a rim at 0.024 on each side.
    const float rim = thickness * 0.12f, apex = thickness * 0.5f;
    std::vector<glm::vec3> outline;
    for (int k = 0; k < 2 * points; ++k) {
        // Even corners are tips and odd ones notches, starting at the top: with 5 points, k = 0 is
        // a tip at 90 degrees and k = 1 a notch at 126.
        float a = pi / 2 + k * pi / points, radius = (k % 2 == 0) ? outer : inner;
        outline.push_back({std::cos(a) * radius, std::sin(a) * radius, 0});
    }
    auto frontUv = +[](const glm::vec3& p) { return glm::vec2(p.x + 0.5f, p.y + 0.5f); };
    // Mirrored in x so that the image reads the right way round from behind.
    auto backUv = +[](const glm::vec3& p) { return glm::vec2(0.5f - p.x, p.y + 0.5f); };
    const size_t n = outline.size();
    for (size_t k = 0; k < n; ++k) {
        // The remainder joins the last corner to the first. Every edge yields four triangles, so 5
        // points make 10 edges and 40 triangles.
        glm::vec3 o0 = outline[k], o1 = outline[(k + 1) % n];
        // Two bevelled facets per edge, rising to the apex in front and behind.
        b.flatTriangle({0, 0, -apex}, o0 + glm::vec3(0, 0, -rim), o1 + glm::vec3(0, 0, -rim), {0, 0, -1}, frontUv);
        b.flatTriangle({0, 0, apex}, o0 + glm::vec3(0, 0, rim), o1 + glm::vec3(0, 0, rim), {0, 0, 1}, backUv);
        // Perpendicular to the edge within the star's plane; the check below turns it away from
        // the centre, using the sum of the edge's ends as the outward direction.
        glm::vec3 out = glm::normalize(glm::cross(o1 - o0, glm::vec3(0, 0, 1)));
        if (glm::dot(out, o0 + o1) < 0) out = -out;
        glm::vec3 f0 = o0 + glm::vec3(0, 0, -rim), f1 = o1 + glm::vec3(0, 0, -rim);
        glm::vec3 k0 = o0 + glm::vec3(0, 0, rim), k1 = o1 + glm::vec3(0, 0, rim);
        b.flatTriangle(f0, k0, k1, out, frontUv);
        b.flatTriangle(f0, k1, f1, out, frontUv);
    }
    return finish(m, "Star");
}

} // namespace meshes

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Quad: return "Quad";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Star: return "Star";
    }
    // Reached only by a value outside the enum.
    return "Cube";
}

namespace {
// Filled on first use, and since each access comes through here, the built-in meshes are present
// before Add or Find touches the map.
std::map<std::string, std::shared_ptr<const MeshData>>& library() {
    static std::map<std::string, std::shared_ptr<const MeshData>> meshes;
    if (meshes.empty()) {
        meshes["Quad"] = meshes::Quad();
        meshes["Plane"] = meshes::Plane();
        meshes["Cube"] = meshes::Cube();
        meshes["Sphere"] = meshes::Sphere();
        meshes["Cylinder"] = meshes::Cylinder();
        meshes["Star"] = meshes::Star();
    }
    return meshes;
}
} // namespace

void MeshLibrary::Add(const std::string& name, std::shared_ptr<const MeshData> mesh) {
    // An existing name is replaced, built-in ones included, so adding "Cube" changes what Get
    // returns for it. Holders of the old mesh keep it alive through their own pointers. A null
    // mesh is ignored.
    if (mesh) library()[name] = std::move(mesh);
}

std::shared_ptr<const MeshData> MeshLibrary::Find(const std::string& name) {
    auto it = library().find(name);
    return it == library().end() ? nullptr : it->second;
}

std::shared_ptr<const MeshData> MeshLibrary::Get(PrimitiveType type) { return Find(PrimitiveName(type)); }

GameObject* CreatePrimitive(PrimitiveType type, GameObject* parent) {
    static std::map<PrimitiveType, TemplatePtr> templates;
    // Comes before the parse because the template names the "MeshRenderer" component type.
    RegisterRenderComponents();
    // A reference into the map, so the parsed template is kept for later calls of the same type.
    // If parsing throws, the slot stays null and the next call tries again.
    TemplatePtr& t = templates[type];
    if (!t) {
        Json j = {{"name", PrimitiveName(type)},
                  {"components", Json::array({{{"type", "MeshRenderer"},
                                               {"mesh", PrimitiveName(type)},
                                               {"material", {{"name", "Default-Material"}}}}})}};
        t = Template::Parse(j, std::string("primitive ") + PrimitiveName(type));
    }
    return Template::Instantiate(t, parent);
}

} // namespace tw
