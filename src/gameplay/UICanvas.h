// The maze editor's controls: the map name field with save, load and clear, and beside them new map,
// stray-star removal, the theme and the paint tools.
#pragma once

#include "gameplay/MazeEditor.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

#include <utility>
#include <vector>

class UICanvas : public tw::Component {
public:
    // Set when it is created.
    static inline tw::Ref<UICanvas> inst;

    tw::Ref<tw::InputField> inputfield;
    tw::Ref<tw::Button> btnSave;
    tw::Ref<tw::Button> btnLoad;
    tw::Ref<tw::Button> btnClear;

    tw::Ref<MazeEditor> editor;
    tw::Ref<tw::Button> btnNew;
    tw::Ref<tw::Button> btnStarDelete;
    tw::Ref<tw::Button> btnTheme;
    // "Export as level NN": there only when the editor has a content folder to export into.
    tw::Ref<tw::Button> btnExport;
    // One button per paint tool, with the cell it paints.
    std::vector<std::pair<char, tw::Ref<tw::Button>>> toolButtons;
    tw::Color toolColour{0.137f, 0.149f, 0.290f, 0.92f};
    tw::Color selectedToolColour{0.169f, 0.769f, 0.627f};

    static void Fields(tw::FieldTable<UICanvas>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnSave();
    void OnLoad();
    void OnClear();
    void OnNew();
    void OnStarDelete();
    void OnExport();
    // The next theme, shown on its button.
    void OnTheme();
    void SelectTool(char cell);

private:
    void showTheme();
    void showExport();
    std::string enteredName() const;
};
