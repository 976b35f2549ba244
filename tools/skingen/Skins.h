#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <map>

namespace skin {

// Every picture by bitmap ID, each painted on demand.
using SkinSet = std::map<int, std::function<QImage()>>;

void addPanelSkins(SkinSet& set);
void addHubSkins(SkinSet& set);
void addPageSkins(SkinSet& set);

// The application icon, painted into a size x size square at the origin.
void paintAppIcon(QPainter& p, qreal size);
// The desktop icons: APP_ID.svg and APP_ID-SIZE.png for the hicolor theme.
bool writeDesktopIcons(const QString& folder, const QString& appId);

}  // namespace skin
