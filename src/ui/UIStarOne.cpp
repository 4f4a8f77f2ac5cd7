/*
 * Hides a slot's star and lowers needshow, so a star that lands after InitOne finds the flag down
 * and lights nothing.
 */
#include "ui/UIStarOne.h"

#include "platform/core/GameObject.h"

void UIStarOne::InitOne() {
    needshow = false;
    if (starImg && starImg->gameObject().activeSelf()) starImg->gameObject().SetActive(false);
}

void UIStarOne::ShowEffect() {
    if (!needshow) return;
    if (starImg && !starImg->gameObject().activeSelf()) starImg->gameObject().SetActive(true);
    if (ani) ani->SetInteger("starScale", 1);
}
