/*
 * Runs the registration functions of the engine's modules (render, audio, physics, UI) and of the
 * game's own, some for a whole group and some for a single class. Asset kinds for UI and audio are
 * registered along with the components. A new component type has to be added here or in one of the
 * group functions called here.
 */
#include "app/ComponentCatalog.h"

#include "boot/BootComponents.h"
#include "diagnostics/BWAnimatorParmChange.h"
#include "diagnostics/ButtonGUI.h"
#include "diagnostics/ColorCorrectionCtrl.h"
#include "diagnostics/FPS.h"
#include "gameplay/GameplayComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UIAssets.h"
#include "platform/ui/UIRegistration.h"
#include "resources/AtlasLoader.h"
#include "services/AudioMixerManager.h"
#include "ui/ScreenRegistration.h"

void RegisterAllComponents() {
    tw::RegisterRenderComponents();
    tw::RegisterAudioComponents();
    tw::RegisterPhysicsComponents();
    tw::RegisterUIComponents();
    tw::RegisterUIAssetKinds();
    tw::RegisterAudioAssetKinds();
    ColorCorrectionCtrl::Register();
    FPS::Register();
    ButtonGUI::Register();
    BWAnimatorParmChange::Register();
    RegisterGameplayComponents();
    RegisterBootComponents();
    RegisterScreenComponents();
    AtlasLoader::Register();
    AudioMixerManager::Register();
}
