// Registers the UI components with the template registry, under their class names.
#pragma once

namespace tw {

// Canvas, CanvasGroup, RectMask2D, SafeArea, RectTransform, Image, RawImage, Text, Shadow, Outline, Button,
// Toggle, Slider, InputField, GridScrollView, Animator, SpriteRenderer. Call once at start.
void RegisterUIComponents();

} // namespace tw
