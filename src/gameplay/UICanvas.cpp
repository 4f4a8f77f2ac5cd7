/*
 * Connects the editor's buttons and name field to MazeEditor. Start attaches a listener to each
 * button that is set, and the handlers check the name where one is needed, call the editor and
 * refresh the labels that may have changed. The chosen tool and theme live in the editor, not
 * here; this class only writes them and shows them.
 */
#include "gameplay/UICanvas.h"

#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <algorithm>

void UICanvas::Fields(tw::FieldTable<UICanvas>& f) {
    f.field("inputfield", &UICanvas::inputfield)
        .field("btnSave", &UICanvas::btnSave)
        .field("btnLoad", &UICanvas::btnLoad)
        .field("btnClear", &UICanvas::btnClear)
        .field("editor", &UICanvas::editor)
        .field("btnNew", &UICanvas::btnNew)
        .field("btnStarDelete", &UICanvas::btnStarDelete)
        .field("btnTheme", &UICanvas::btnTheme)
        .field("btnExport", &UICanvas::btnExport);
}

void UICanvas::Awake() { inst = this; }

void UICanvas::OnDestroy() {
    // A newer canvas may already have taken `inst` in its Awake, and then it must keep it.
    if (inst == this) inst.reset();
}

void UICanvas::Start() {
    // The listener holds a Ref and tests it at each click, so a click that arrives after the
    // canvas is gone does nothing. Buttons that were not made, such as Export without a content
    // folder, are skipped.
    auto bind = [this](const tw::Ref<tw::Button>& button, void (UICanvas::*operation)()) {
        if (!button) return;
        tw::Ref<UICanvas> self(this);
        button->onClick.AddListener([self, operation] {
            if (self) ((*self).*operation)();
        });
    };
    bind(btnSave, &UICanvas::OnSave);
    bind(btnLoad, &UICanvas::OnLoad);
    bind(btnClear, &UICanvas::OnClear);
    bind(btnNew, &UICanvas::OnNew);
    bind(btnStarDelete, &UICanvas::OnStarDelete);
    bind(btnTheme, &UICanvas::OnTheme);
    bind(btnExport, &UICanvas::OnExport);
    for (auto& [cell, button] : toolButtons) {
        if (!button) continue;
        tw::Ref<UICanvas> self(this);
        // `cell` is copied into the listener, so each button keeps its own tool after the loop
        // ends.
        button->onClick.AddListener([self, cell = cell] {
            if (self) self->SelectTool(cell);
        });
    }
    // Highlights the tool the editor starts with; otherwise no button would look selected before
    // the first click.
    if (editor) SelectTool(editor->tool);
    showTheme();
    showExport();
}

std::string UICanvas::enteredName() const {
    std::string name = inputfield ? inputfield->text() : "";
    // Spaces around a name are slips of the keyboard, not part of it.
    size_t begin = name.find_first_not_of(' '), end = name.find_last_not_of(' ');
    // "  my map " becomes "my map": the inner space stays. A field of spaces alone counts as
    // empty.
    return begin == std::string::npos ? "" : name.substr(begin, end - begin + 1);
}

void UICanvas::OnSave() {
    std::string name = enteredName();
    if (name.empty()) {
        if (editor)
            editor->Report(tw::LogLevel::Error, "请输入保存的名称.");
        else
            tw::Log::Error("请输入保存的名称.");
        return;
    }
    if (editor) editor->Save(name);
}

void UICanvas::OnLoad() {
    std::string name = enteredName();
    if (!editor) return;
    if (name.empty()) {
        editor->Report(tw::LogLevel::Error, "Enter the name of the map to load");
        return;
    }
    // Loading may have changed the editor's theme, so the button's text is refreshed.
    if (editor->Load(name)) showTheme();
}

void UICanvas::OnClear() {
    if (!editor) return;
    editor->Clear();
    editor->Report(tw::LogLevel::Info, "Map cleared; New starts another");
}

void UICanvas::OnNew() {
    if (editor) editor->CreateMap();
}

void UICanvas::OnStarDelete() {
    if (editor) editor->StarDelete();
}

void UICanvas::OnExport() {
    // The exported file raises the next free id, which the button shows.
    if (editor && editor->ExportLevel()) showExport();
}

void UICanvas::showExport() {
    if (!btnExport) return;
    if (auto* label = btnExport->gameObject().GetComponentInChildren<tw::Text>())
        label->text = "Export as level " + std::to_string(MazeEditor::NextLevelId());
}

void UICanvas::OnTheme() {
    if (!editor) return;
    const auto& themes = MapData::Themes();
    auto it = std::find(themes.begin(), themes.end(), editor->theme);
    // Steps to the next theme and wraps from the last to the first. A theme that is not in the
    // list also goes to the first, and the end test comes before `it + 1` so that the iterator
    // never moves past the end.
    editor->theme = (it == themes.end() || it + 1 == themes.end()) ? themes.front() : *(it + 1);
    showTheme();
}

void UICanvas::showTheme() {
    if (!btnTheme || !editor) return;
    if (auto* label = btnTheme->gameObject().GetComponentInChildren<tw::Text>())
        label->text = "Theme: " + editor->theme;
}

void UICanvas::SelectTool(char cell) {
    if (editor) editor->tool = cell;
    for (auto& [c, button] : toolButtons)
        if (button)
            if (auto* face = button->gameObject().GetComponent<tw::Graphic>())
                face->color = c == cell ? selectedToolColour : toolColour;
}
