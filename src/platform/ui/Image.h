// Images: a sprite (plain, nine-sliced or filled), a raw texture, and the sprite holder of non-UI objects.
#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"

#include <memory>
#include <string>

namespace tw {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    // Without a sprite a plain rectangle of `color` is drawn.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    // Sliced: draw the middle part too.
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Nine-slice borders are sprite pixels divided by this, in canvas units.
    float pixelsPerUnitMultiplier = 1.f;

    // Template fields: color, raycastTarget, "sprite": "atlas_name/sprite_name" (resolved when the template is
    // made; a sprite whose atlas is not loaded yet is drawn once it is), "imageType": "simple" | "sliced" |
    // "filled", preserveAspect, fillCenter, "fillMethod": "horizontal" | "vertical" | "radial360",
    // fillAmount, fillOrigin, fillClockwise, pixelsPerUnitMultiplier.
    template <class T> static void Fields(FieldTable<T>& f);

    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    // The reference given in the template while its atlas is not loaded ("atlas/sprite"), empty otherwise.
    const std::string& pendingSprite() const { return pendingSprite_; }
    void setPendingSprite(std::string ref) {
        pendingSprite_ = std::move(ref);
        pendingRevision_ = ~0u;
    }

    void Populate(const UIDrawContext& ctx) override;

private:
    void populateSimple(const UIDrawContext& ctx, const Rect& r, const Color& c);
    void populateSliced(const UIDrawContext& ctx, const Rect& r, const Color& c);
    void populateFilled(const UIDrawContext& ctx, const Rect& r, const Color& c);
    std::string pendingSprite_;
    unsigned pendingRevision_ = ~0u;
};

class RawImage : public Graphic {
public:
    // Without a texture a plain rectangle of `color` is drawn.
    std::shared_ptr<Texture> texture;
    // The part of the texture shown, 0..1, origin at the bottom left.
    Rect uvRect{0, 0, 1, 1};

    template <class T> static void Fields(FieldTable<T>& f) {
        Graphic::Fields(f);
        f.custom("uvRect", [](T& c, const Json& j, const BindContext&) {
            glm::vec4 v{0, 0, 1, 1};
            ReadJsonValue(j, v);
            c.uvRect = {v.x, v.y, v.z, v.w};
        });
    }
    void SetNativeSize();
    void Populate(const UIDrawContext& ctx) override;
};

// Holds a sprite for an object outside the UI (pictures shown on scene objects).
class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();

    template <class T> static void Fields(FieldTable<T>& f);
};

template <class T> void Image::Fields(FieldTable<T>& f) {
    Graphic::Fields(f);
    f.custom("sprite", [](T& img, const Json& j, const BindContext&) {
        img.sprite.reset();
        img.setPendingSprite({});
        if (j.is_null()) return;
        if (!j.is_string() || j.get<std::string>().find('/') == std::string::npos)
            throw JsonError("a sprite is \"atlas_name/sprite_name\"");
        img.sprite = ResolveSpriteRef(j.get<std::string>());
        // An atlas that is not loaded yet: drawn as soon as it is.
        if (!img.sprite) img.setPendingSprite(j.get<std::string>());
    });
    f.custom("imageType", [](T& img, const Json& j, const BindContext&) {
        img.type = ReadEnumName<Type>(j, {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}},
                                      "image type");
    });
    f.custom("fillMethod", [](T& img, const Json& j, const BindContext&) {
        img.fillMethod = ReadEnumName<FillMethod>(j,
                                                  {{"Horizontal", FillMethod::Horizontal},
                                                   {"Vertical", FillMethod::Vertical},
                                                   {"Radial360", FillMethod::Radial360}},
                                                  "fill method");
    });
    BaseField(f, "preserveAspect", &Image::preserveAspect);
    BaseField(f, "fillCenter", &Image::fillCenter);
    BaseField(f, "fillAmount", &Image::fillAmount);
    BaseField(f, "fillOrigin", &Image::fillOrigin);
    BaseField(f, "fillClockwise", &Image::fillClockwise);
    BaseField(f, "pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

template <class T> void SpriteRenderer::Fields(FieldTable<T>& f) {
    BaseField(f, "sprite", &SpriteRenderer::sprite);
    BaseField(f, "color", &SpriteRenderer::color);
}

} // namespace tw
