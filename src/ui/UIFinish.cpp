/*
 * Runs the screen shown when a level ends, won or lost. A refresh reads the outcome from
 * GameManager, picks the title, hides the next button after a death, starts the star row and logs
 * two page events. Both buttons hide the screen and then go back through GameManager::BackMain,
 * differing only in the arguments. Results are read from the live managers when needed, and a
 * missing GameManager counts as level 0 with no stars.
 */
#include "ui/UIFinish.h"

#include "analytics/BWAnalytics.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "platform/tasks/Waits.h"
#include "progress/UserManager.h"
#include "resources/Language.h"
#include "ui/UIFields.h"

#include <algorithm>

namespace {

// The list is taken by value, so the coroutine keeps its own copy across the waits after the
// caller has returned. With 3 slots and starNum 2, all are hidden first, the first two turn on at
// about 0 and 300 ms, and the third stays hidden.
tw::Task<void> revealStars(std::vector<tw::Ref<tw::Animator>> stars, int starNum) {
    for (auto& s : stars)
        if (s) s->gameObject().SetActive(false);
    for (size_t i = 0; i < stars.size(); ++i) {
        if (tw::Animator* a = stars[i].get()) {
            a->gameObject().SetActive(static_cast<int>(i) < starNum);
            a->SetInteger("starScale", 1);
        }
        co_await tw::WaitMilliseconds(UIFinish::kStarMilliseconds);
    }
}

int lastLevel() { return GameManager::inst ? GameManager::inst->lastlv : 0; }

bool allLevelsDone() { return UserManager::inst && UserManager::inst->AllLevelsDone(); }

// With every level done there is no new level to go on to: next plays the one after this, the first after
// the last, as a player going round again would.
int levelAfter(int id) {
    const auto& ids = LevelCFG::LISTS;
    auto at = std::find(ids.begin(), ids.end(), id);
    // The end test comes first because an end iterator must not be advanced. With ids 1, 2, 3: 2
    // gives 3, while 3 and an unlisted 9 both give 1; an empty table gives 0.
    if (at == ids.end() || ++at == ids.end()) return ids.empty() ? 0 : ids.front();
    return *at;
}

} // namespace

void UIFinish::Fields(tw::FieldTable<UIFinish>& f) {
    f.field("txtTitle", &UIFinish::txtTitle)
        .field("btnNext", &UIFinish::btnNext)
        .field("txtNext", &UIFinish::txtNext)
        .field("btnAgain", &UIFinish::btnAgain)
        .field("txtAgain", &UIFinish::txtAgain);
    RefListField(f, "imgStarList", &UIFinish::imgStarList);
}

void UIFinish::SetUp() {
    if (btnNext) btnNext->onClick.AddListener([this] { OnNext(); });
    if (txtNext) txtNext->text = Language::GetLang(1042);
    if (btnAgain) btnAgain->onClick.AddListener([this] { OnAgain(); });
    if (txtAgain) txtAgain->text = Language::GetLang(1043);
}

void UIFinish::Refresh() {
    const bool dead = GameManager::inst && GameManager::inst->dead;
    // Death rules this out, so a lost run keeps its own title even when every level is done.
    const bool completedAll = !dead && GameManager::inst && GameManager::inst->completedAllLevels();
    if (txtTitle) txtTitle->text = Language::GetLang(dead ? 1046 : completedAll ? 1047 : 1045);
    if (btnNext) btnNext->gameObject().SetActive(!dead);
    refreshStar();
    BWAnalytics::LogTaskEventWithPageNew("levelpage", "content", "starnum", true,
                                         BWAnalytics::Args("levelid", lastLevel()));
    BWAnalytics::LogTaskEventWithPageNew("completepage", "content", "complete", true,
                                         BWAnalytics::Args("levelid", lastLevel()));
}

void UIFinish::refreshStar() {
    GameManager* game = GameManager::inst;
    const int starNum = game && game->me ? game->me->starNum : 0;
    (void)revealStars(imgStarList, starNum);
}

void UIFinish::OnNext() {
    Hide();
    if (GameManager::inst) GameManager::inst->BackMain(false, allLevelsDone() ? levelAfter(lastLevel()) : 0);
    // Read after the load: the id of the level now loaded.
    BWAnalytics::LogClickEventWithPage("completepage", "content", "nextclick",
                                       BWAnalytics::Args("levelid", lastLevel()));
}

void UIFinish::OnAgain() {
    Hide();
    if (GameManager::inst) GameManager::inst->BackMain(true, 0);
    BWAnalytics::LogClickEventWithPage("completepage", "content", "againclick",
                                       BWAnalytics::Args("levelid", lastLevel()));
}
