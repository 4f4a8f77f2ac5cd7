// Registers the components that the first scene's template names.
#pragma once

void RegisterBootComponents();
