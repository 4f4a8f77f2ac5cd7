/*
 * Builds atlases of named sprites from JSON and a page texture, and keeps the loaded ones in a
 * process-wide registry. Both ways of loading parse the text first and then meet in one builder,
 * which checks each entry and cuts it from the shared page. References of the form atlas/sprite
 * pass through an installed lookup, or through the default one, which asks the registry. Changes
 * to the registered atlases or to the lookup raise a revision number that callers can compare.
 */
#include "platform/ui/SpriteAtlas.h"

#include "platform/io/Files.h"
#include "platform/log/Log.h"

namespace tw {

namespace {

struct RegistryState {
    std::map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
    unsigned revision = 1;
    Event<const std::string&, const SpriteAtlasRegistry::AtlasCallback&> requested;
    SpriteLookup lookup;
};

// A function-local static is built on first use, so code that runs during static initialisation
// elsewhere can already register atlases.
RegistryState& atlasRegistry() {
    static RegistryState s;
    return s;
}

std::shared_ptr<Sprite> defaultLookup(const std::string& atlasName, const std::string& spriteName) {
    std::shared_ptr<SpriteAtlas> atlas = SpriteAtlasRegistry::Find(atlasName);
    if (!atlas) {
        SpriteAtlasRegistry::AtlasRequested().Invoke(
            "SpriteAtlas", atlasName, [&atlas](const std::shared_ptr<SpriteAtlas>& given) { atlas = given; });
    }
    // A missing atlas and a missing sprite look the same to the caller. The sprite returned is the
    // atlas's own, so a change to it shows wherever it is used.
    return atlas ? atlas->FindSprite(spriteName) : nullptr;
}

} // namespace

// Turns a parse exception into a log line and false, so `doc` may be used only after true.
bool SpriteAtlas::parseDocument(const std::string& name, std::string_view json, Json& doc) {
    try {
        doc = ParseJson(json);
        return true;
    } catch (const JsonError& e) {
        Log::Error("atlas " + name + ": " + e.what());
        return false;
    }
}

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture> page)
    : name_(std::move(name)), page_(std::move(page)) {}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& name, std::string_view json,
                                               const FileReader& readFile) {
    Json doc;
    if (!parseDocument(name, json, doc)) return nullptr;
    const Json* page = FindMember(doc, "page");
    if (!page || !page->is_string() || page->get<std::string>().empty()) {
        Log::Error("atlas " + name + ": \"page\" must name the page image");
        return nullptr;
    }
    std::string pageName = page->get<std::string>();
    // The name comes from the JSON, so it is checked before the reader is given it.
    if (!files::IsSafeRelativePath(pageName)) {
        Log::Error("atlas " + name + ": unsafe page name \"" + pageName + "\"");
        return nullptr;
    }
    // Calling an empty std::function throws, so having no reader is treated like a page that was
    // not found.
    auto bytes = readFile ? readFile(pageName) : std::nullopt;
    if (!bytes) {
        Log::Error("atlas " + name + ": page \"" + pageName + "\" not found");
        return nullptr;
    }
    auto texture = Texture::FromImage(bytes->data(), bytes->size(), pageName);
    if (!texture) {
        Log::Error("atlas " + name + ": page \"" + pageName + "\" is not a PNG or JPG image");
        return nullptr;
    }
    return fromDocument(name, doc, std::move(texture));
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const std::string& name, std::string_view json,
                                                   std::shared_ptr<Texture> page) {
    Json doc;
    if (!parseDocument(name, json, doc)) return nullptr;
    return fromDocument(name, doc, std::move(page));
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::fromDocument(const std::string& name, const Json& doc,
                                                       std::shared_ptr<Texture> page) {
    // Reached when FromJson is handed a null texture; the page's size is read further down.
    if (!page) {
        Log::Error("atlas " + name + ": no page texture");
        return nullptr;
    }
    const Json* list = FindMember(doc, "sprites");
    if (!list || !list->is_array()) {
        Log::Error("atlas " + name + ": \"sprites\" must be an array");
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>(name, page);
    // The page height also flips y below: on a page 256 high, a rect with y 10 and height 50
    // starts 256 - 10 - 50 = 196 pixels from the bottom.
    const float pw = static_cast<float>(page->width()), ph = static_cast<float>(page->height());
    int index = 0;
    for (const Json& s : *list) {
        // Names the entry by its zero-based position until its name is known. Bad entries count
        // too, so the number matches the place in the array.
        std::string where = "atlas " + name + ": sprite " + std::to_string(index++);
        // The try sits inside the loop so that a JsonError costs one sprite and the remaining
        // entries are still read.
        try {
            const Json* n = FindMember(s, "name");
            if (!n || !n->is_string() || n->get<std::string>().empty()) throw JsonError("needs a \"name\"");
            std::string spriteName = n->get<std::string>();
            where = "atlas " + name + ": sprite \"" + spriteName + "\"";
            // Thrown before anything is stored, which is what keeps the first entry.
            if (atlas->sprites_.count(spriteName)) throw JsonError("is listed twice; the first is kept");
            const Json* r = FindMember(s, "rect");
            if (!r) throw JsonError("needs a \"rect\" [x, y, w, h]");
            glm::vec4 rect{0.f};
            ReadJsonValue(*r, rect);
            // In the vector, z is the width and w the height. Touching the page edge is allowed:
            // on a page 64 wide, x 0 with width 64 passes and x 1 with width 64 does not.
            if (rect.z <= 0 || rect.w <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.z > pw || rect.y + rect.w > ph)
                throw JsonError("rect lies outside the " + std::to_string(page->width()) + "x" +
                                std::to_string(page->height()) + " page");
            glm::vec2 pivot{0.5f, 0.5f};
            if (const Json* p = FindMember(s, "pivot")) ReadJsonValue(*p, pivot);
            glm::vec4 border{0.f};
            if (const Json* b = FindMember(s, "border")) ReadJsonValue(*b, border);
            // The file counts y from the top as image tools do; sprites count from the bottom.
            auto sprite =
                std::make_shared<Sprite>(page, rect.x, ph - rect.y - rect.w, rect.z, rect.w, pivot.x, pivot.y);
            sprite->setName(spriteName);
            // Negative borders become 0.
            for (int i = 0; i < 4; ++i) sprite->border[i] = std::max(0.f, border[i]);
            atlas->sprites_[spriteName] = std::move(sprite);
        } catch (const JsonError& e) {
            Log::Error(where + " " + e.what());
        }
    }
    // The result can be an atlas without sprites if every entry was rejected; null is kept for an
    // unusable document or page.
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second->Clone();
}

std::shared_ptr<Sprite> SpriteAtlas::FindSprite(const std::string& spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::spriteNames() const {
    std::vector<std::string> out;
    for (auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

void SpriteAtlas::AddSprite(std::shared_ptr<Sprite> sprite) {
    // The key is read from the sprite before the pointer is moved: std::move is only a cast, and
    // the move itself happens in the assignment. A null sprite is ignored.
    if (sprite) sprites_[sprite->name()] = std::move(sprite);
}

void SpriteAtlasRegistry::Add(const std::string& name, std::shared_ptr<SpriteAtlas> atlas) {
    // Replaces an atlas already held under the name. A null atlas is stored as it is, and Find
    // then answers as it does for an unknown name.
    atlasRegistry().atlases[name] = std::move(atlas);
    ++atlasRegistry().revision;
}

std::shared_ptr<SpriteAtlas> SpriteAtlasRegistry::Find(const std::string& name) {
    auto it = atlasRegistry().atlases.find(name);
    return it == atlasRegistry().atlases.end() ? nullptr : it->second;
}

bool SpriteAtlasRegistry::Remove(const std::string& name) {
    bool removed = atlasRegistry().atlases.erase(name) > 0;
    // Removing an unknown name changes nothing, so the revision stays; Clear raises it even when
    // the registry was empty.
    if (removed) ++atlasRegistry().revision;
    return removed;
}

void SpriteAtlasRegistry::Clear() {
    atlasRegistry().atlases.clear();
    ++atlasRegistry().revision;
}

unsigned SpriteAtlasRegistry::revision() { return atlasRegistry().revision; }

Event<const std::string&, const SpriteAtlasRegistry::AtlasCallback&>& SpriteAtlasRegistry::AtlasRequested() {
    return atlasRegistry().requested;
}

// Counts as a registry change, because the same reference may now resolve to another sprite. An
// empty function brings the default lookup back.
void SetSpriteLookup(SpriteLookup lookup) {
    atlasRegistry().lookup = std::move(lookup);
    ++atlasRegistry().revision;
}

std::shared_ptr<Sprite> LookupSprite(const std::string& atlas, const std::string& sprite) {
    return atlasRegistry().lookup ? atlasRegistry().lookup(atlas, sprite) : defaultLookup(atlas, sprite);
}

std::shared_ptr<Sprite> ResolveSpriteRef(const std::string& ref) {
    size_t slash = ref.find('/');
    // Both halves must have text, so "/star" and "ui/" give nothing. The split is at the first
    // slash: "ui/icons/star" asks atlas "ui" for "icons/star".
    if (slash == std::string::npos || slash == 0 || slash + 1 == ref.size()) return nullptr;
    return LookupSprite(ref.substr(0, slash), ref.substr(slash + 1));
}

void FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& out, const BindContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) throw JsonError("a sprite is \"atlas_name/sprite_name\"");
    std::string ref = j.get<std::string>();
    // Only a missing slash is a format error. A reference with an empty half gets past this test,
    // resolves to nothing and ends in the warning below.
    if (ref.find('/') == std::string::npos)
        throw JsonError("a sprite is \"atlas_name/sprite_name\", not \"" + ref + "\"");
    // Overwrites the field even when nothing is found, so an earlier sprite does not survive a
    // failed reference.
    out = ResolveSpriteRef(ref);
    if (!out) Log::Warning(ctx.source() + ": sprite \"" + ref + "\" not found");
}

} // namespace tw
