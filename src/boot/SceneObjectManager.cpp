/*
 * Adds the main scene to those already loaded and waits for the load before looking it up by name
 * and making it active.
 */
#include "boot/SceneObjectManager.h"

#include "platform/core/Scene.h"

#include <stdexcept>

SceneObjectManager::~SceneObjectManager() {
    if (inst == this) inst = nullptr;
}

tw::Task<void> SceneObjectManager::LoadMainScene() {
    auto op = tw::SceneManager::LoadSceneAsync(1, tw::LoadSceneMode::Additive);
    co_await *op;
    tw::Scene* main = tw::SceneManager::GetSceneByName("main");
    if (!main || !tw::SceneManager::SetActiveScene(main)) throw std::runtime_error("the main scene did not load");
}
