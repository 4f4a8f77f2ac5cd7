// Shared set-up for UI tests: a headless engine with the UI module, the test font, templates from JSON
// text, pointer helpers, and a generated sprite atlas.
#pragma once

#include "platform/core/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UISystem.h"
#include "support/EngineFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

constexpr const char* kTestFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans, loaded once per process.
std::shared_ptr<Font> TestFont();

// RGBA rows (top first) as PNG bytes.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height);
// Draws one frame (`drawFrame`) into an off-screen w x h framebuffer of the current GL context and returns its
// pixels, rows from the top.
std::vector<uint8_t> CaptureFrame(int width, int height, const std::function<void()>& drawFrame);
// The page of the test atlas: a rounded card (nine-slice), a star, a round dot and a flat square, as PNG bytes.
std::vector<uint8_t> TestAtlasPng();
// The atlas JSON that goes with the page.
std::string TestAtlasJson();
// The test atlas loaded and registered as "test_atlas".
std::shared_ptr<SpriteAtlas> RegisterTestAtlas();

class UIFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Instantiates a template given as JSON text.
    GameObject* make(const std::string& json);
    // The centre of an object's rectangle on screen.
    glm::vec2 centre(GameObject* object);
    void press(glm::vec2 p, int id = 0) { UISystem::Main().postPointer({id, PointerPhase::Down, p}); }
    void move(glm::vec2 p, int id = 0) { UISystem::Main().postPointer({id, PointerPhase::Move, p}); }
    void release(glm::vec2 p, int id = 0) { UISystem::Main().postPointer({id, PointerPhase::Up, p}); }
    // A press and a release on the object's centre, each handled in its own frame.
    void tap(GameObject* object);
};

} // namespace tw::test
