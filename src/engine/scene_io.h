// Scene files, prefabs, copies and the scene dump, all driven by components' describe().
//
// A scene file: {"objects": [OBJECT, ...]}. An OBJECT:
//   {"name": "Claw", "tag": "", "active": true, "position": [x, y(, z)], "rotation": deg,
//    "scale": [sx, sy] | s, "components": [{"type": "SpriteRenderer", "enabled": true, FIELD...}],
//    "children": [OBJECT, ...]}
// or a prefab instance {"prefab": "eggs/regular1", ...same keys, which override the copy;
//   a component entry whose type the copy already has patches that component}.
// Field values: numbers, booleans, strings, [x, y(, z)], colours [r, g, b(, a)] or "#rrggbb(aa)",
// references as paths from a root of the same file ("Canvas/Store/1"; a number picks a child)
// or "prefab:name", sprites "eggs/regular1.svg", clips "grab.json", bindings
// {"target": PATH, "component": TYPE, "op": NAME(, "arg": VALUE)}, lists as arrays and
// groups as objects. Every error names the file and the object path.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Engine;
class GameObject;
class Scene;
struct LoadError;

std::optional<LoadError> buildScene(Engine& engine, const std::string& path, Scene& into);
// A prefab template from assets/prefabs/<name>.json; nullptr with *error on failure. *source
// (when given) identifies the file's contents it was built from: see prefabSource.
std::unique_ptr<GameObject> loadPrefab(Engine& engine, const std::string& name, std::string* error,
                                       std::shared_ptr<const void>* source = nullptr);
// What the prefab file holds now, comparable with a template's source: a different value
// means the file changed since (null when it cannot be read or parsed).
std::shared_ptr<const void> prefabSource(Engine& engine, const std::string& name);
// The files later loads read: the build list's scenes and every prefab file.
std::vector<std::string> loadableFiles(const Engine& engine);
// Parses a file into the documents readJsonKept keeps (an unreadable one is left for its
// load to report; false), so the first load of a scene costs what later ones do. Safe on a
// worker while the game runs.
bool keepParsed(const std::string& file);
// A deep copy; references into the copied tree are redirected to the copy.
std::unique_ptr<GameObject> cloneTree(const GameObject& original);
// JSON of every loaded scene's live tree.
std::string dumpScenes(const Engine& engine);
bool writeSceneDump(const Engine& engine, const std::string& path, std::string* error);
// Reads scenes/build.json: {"scenes": [{"name": ..., "file": ...}, ...]}.
bool readBuildList(Engine& engine, std::string* error);

}  // namespace eng
