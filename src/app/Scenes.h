// The scene registry: build index 0 is the first scene, 1 "main", then the tool and sample scenes.
#pragma once

void RegisterScenes();
