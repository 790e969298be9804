#include "desktop/layout_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "common/layout_check.h"
#include "engine/log.h"

namespace {

double rounded(double v) { return std::round(v * 100) / 100; }

nlohmann::ordered_json corners(const eng::Rect& r) {
  return {rounded(r.minX()), rounded(r.minY()), rounded(r.maxX()), rounded(r.maxY())};
}

}  // namespace

LayoutReport::LayoutReport(const std::string& path) {
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) eng::logWarning("cannot write the layout report to %s", path.c_str());
}

LayoutReport::~LayoutReport() { close(); }

void LayoutReport::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void LayoutReport::attach(eng::Director& director) {
  director_ = &director;
  if (!file_) return;
  auto entered = director.onSceneEntered;
  director.onSceneEntered = [this, entered](eng::Scene* scene) {
    if (entered) entered(scene);
    if (director_) write(*director_);
  };
  auto began = director.onTouchBegan;
  director.onTouchBegan = [this, began](eng::Vec2 at) {
    if (began) began(at);
    if (director_) write(*director_);
  };
}

void LayoutReport::write(eng::Director& director) {
  if (!file_) return;
  eng::Node* layer = screenLayerOf(director.runningScene());
  if (!layer) return;
  const LayoutView view = describeLayout(layer);
  nlohmann::ordered_json line;
  line["t"] = std::round(director.time() * 10000) / 10000;
  line["frame"] = director.frameCount();
  line["scene"] = view.scene;
  line["visible"] = corners(view.visible);
  auto props = nlohmann::ordered_json::array();
  for (const LayoutProp& p : view.props) {
    nlohmann::ordered_json prop;
    prop["name"] = p.name;
    prop["box"] = corners(p.box);
    prop["touchable"] = p.touchable;
    props.push_back(std::move(prop));
  }
  line["props"] = std::move(props);
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fprintf(file_, "%s\n", text.c_str());
  std::fflush(file_);
}
