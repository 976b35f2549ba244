#pragma once

#include <QImage>

#include <functional>
#include <map>

namespace skin {

// Every picture by bitmap ID, each painted on demand.
using SkinSet = std::map<int, std::function<QImage()>>;

void addPanelSkins(SkinSet& set);
void addHubSkins(SkinSet& set);
void addPageSkins(SkinSet& set);

}  // namespace skin
