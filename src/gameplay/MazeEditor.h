// The maze editor: a grid of cells the author paints with walls, floor, holes, the start, the destination
// and up to three stars, saved as a level source under a name in the app data folder ("mazes/<name>.txt")
// and loaded back from there. Given a content folder (--editor-content), it also exports the map as that
// folder's next level, levels/NN.txt, ready for the content build.
//
// The map lives under `board` (a UI rectangle): `mapRoot` holds one image per cell and the start and
// destination markers, `starRoot` above it the star markers. Markers come from the three templates; star
// markers carry the tag "star_flag" and the ones the editor placed are listed in `stars`.
#pragma once

#include "gameplay/MapData.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

class MazeEditor : public tw::Component, public tw::PointerDownHandler, public tw::DragHandler {
public:
    static constexpr const char* kStarTag = "star_flag";

    tw::TemplatePtr OriginObject;
    tw::TemplatePtr DestinationObject;
    tw::TemplatePtr StarObject;
    std::string mapName;
    // The maze's root object, instantiated by CreateMap; the cells go under it.
    tw::TemplatePtr mapPrefab;
    std::shared_ptr<tw::Sprite> plane;
    std::shared_ptr<tw::Sprite> wall;
    std::shared_ptr<tw::Sprite> slow_wall;
    // What a new map's floor and walls are drawn with (Clear forgets the three above).
    std::shared_ptr<tw::Sprite> cellSprite;
    tw::Ref<tw::GameObject> origin;
    tw::Ref<tw::GameObject> destination;
    // The star markers the editor placed.
    std::vector<tw::Ref<tw::GameObject>> stars;
    bool mapCreated = false;
    tw::Ref<tw::GameObject> mapRoot;
    tw::Ref<tw::GameObject> starRoot;

    // Where the map is built: a UI rectangle with the shape of the grid.
    tw::Ref<tw::GameObject> board;
    // The last message for the author.
    tw::Ref<tw::Text> status;
    int columns = 9;
    int rows = 11;
    std::string theme = "meadow";
    // The cell the author paints with.
    char tool = mapcell::kWall;

    static void Fields(tw::FieldTable<MazeEditor>& f);

    // Destroys star markers under `starRoot` that carry "star_flag" but are not in `stars`.
    void StarDelete();
    // Forgets the map.
    void Clear();
    // A new map of columns x rows: a wall around floor.
    void CreateMap();
    // Writes the map under the name; false (and the reason logged) when the name is refused, there is no map
    // or the file cannot be written. A map that cannot be played yet is saved with a warning.
    bool Save(const std::string& name);
    // Reads the map saved under the name; false (and the reason logged) when there is none or it is unreadable.
    bool Load(const std::string& name);

    // The content folder whose levels/ the editor exports into; empty: no export.
    static inline std::string contentFolder;
    // The id an export takes: one past the highest NN.txt in <contentFolder>/levels, as level ids run without gaps.
    static int NextLevelId();
    // Writes the map as <contentFolder>/levels/NN.txt, titled with the map's name; false (and the reason logged)
    // without a folder or a map, and for a map the ball cannot play, which the content build would refuse.
    bool ExportLevel();

    // Paints one cell with `tool`. A start or destination moves there from its old cell; a fourth star is
    // refused. Outside the grid, or without a map, nothing happens.
    void Paint(int row, int column);
    void Paint(int row, int column, char cell);
    char CellAt(int row, int column) const;
    // The map as it would be saved.
    MapData ToMapData() const;
    // Rebuilds the map from a record.
    void FromMapData(const MapData& map);
    // The cell under a screen point; false outside the board.
    bool CellAtScreenPoint(glm::vec2 screenPoint, int& row, int& column) const;

    // "" when a name is fine to save under, else why not. Empty names are the canvas's to refuse.
    static std::string NameProblem(const std::string& name);
    static std::string MapsFolder();
    static std::string PathOf(const std::string& name);

    void OnPointerDown(tw::PointerEventData& e) override;
    void OnInitializePotentialDrag(tw::PointerEventData& e) override;
    void OnDrag(tw::PointerEventData& e) override;

    // Logs a line and shows it to the author.
    void Report(tw::LogLevel level, const std::string& text);

private:
    void buildMap(const std::vector<std::string>& cells);
    void showCell(int row, int column);
    tw::GameObject* cellObject(int row, int column) const;
    tw::GameObject* placeMarker(const tw::TemplatePtr& marker, tw::GameObject* parent, int row, int column);
    void removeMarkerAt(int row, int column);

    std::vector<std::string> grid_;
};
