// ImGui starts with the first label: a game that shows none never builds its context or font atlas.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/GUI.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Labels from the GUI hook while `show`, and from its per-frame update while `showFromUpdate`.
class LabelSource : public tw::Component {
public:
    bool show = false;
    bool showFromUpdate = false;
    bool frameOpenInHook = false;
    void Update() override {
        if (showFromUpdate) tw::GUI::Label({0, 0, 100, 20}, "update", {});
    }
    void OnGUI() override {
        if (show) tw::GUI::Label({0, 0, 100, 20}, "panel", {});
        frameOpenInHook = tw::ImGuiLayer::Main().frameOpen();
    }
};

class ImGuiLayerTest : public tw::test::EngineFixture {
protected:
    LabelSource* source = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        tw::ImGuiLayer::Main().Shutdown();
        engine->addModule(&tw::ImGuiLayer::Main());
        source = tw::GameObject::Create("labels")->AddComponent<LabelSource>();
    }
    void TearDown() override {
        engine->removeModule(&tw::ImGuiLayer::Main());
        EngineFixture::TearDown();
        tw::ImGuiLayer::Main().Shutdown();
    }
};

TEST_F(ImGuiLayerTest, FramesWithoutALabelNeverStartImGui) {
    for (int i = 0; i < 3; ++i) step();
    EXPECT_FALSE(tw::ImGuiLayer::Main().started());
    EXPECT_FALSE(source->frameOpenInHook);
    // A label outside the GUI hooks opens no frame.
    source->showFromUpdate = true;
    step();
    EXPECT_FALSE(tw::ImGuiLayer::Main().started());
}

TEST_F(ImGuiLayerTest, TheFirstLabelBuildsTheAtlasAndLaterFramesWithoutOneLeaveNoFrameOpen) {
    step();
    source->show = true;
    step();
    EXPECT_TRUE(tw::ImGuiLayer::Main().started());
    EXPECT_TRUE(source->frameOpenInHook);
    EXPECT_FALSE(tw::ImGuiLayer::Main().frameOpen()) << "the frame ends with the GUI hooks";
    ASSERT_EQ(tw::GUI::LabelsThisFrame().size(), 1u);
    EXPECT_EQ(tw::GUI::LabelsThisFrame()[0].text, "panel");
    source->show = false;
    step();
    EXPECT_FALSE(source->frameOpenInHook);
    EXPECT_TRUE(tw::GUI::LabelsThisFrame().empty());
    source->show = true;
    step();
    EXPECT_TRUE(source->frameOpenInHook);
}

} // namespace
