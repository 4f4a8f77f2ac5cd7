// A maze model instantiated cheap to draw and to collide with. Its static tiles (nodes with one mesh, a box
// collider or none, placed by a translation alone, nothing below them and nothing else on them) become, under
// their parent node, one mesh per material and one object that holds every tile's box collider, in the model's
// order: a few draw calls and a few scene objects instead of one each per tile, and the physics builds the same
// compound shape as it would from the tiles, so the ball rolls exactly as it did.
#pragma once

namespace tw {
class GameObject;
class ModelAsset;
} // namespace tw

// The maze's root object; other nodes of the model are instantiated as they are.
tw::GameObject* InstantiateMaze(const tw::ModelAsset& model);
