// Every component type that templates and scene files may name, and every asset kind packages may hold.
#pragma once

void RegisterAllComponents();
