#pragma once

// Where the panel's pictures sit on it: the skin generator paints each tile
// from the background at its place, and the panel puts its button there.

#include "resources/ResourceIds.h"

#include <QPoint>
#include <QRectF>

#include <array>

namespace resources::panel_layout {

struct FunctionTile {
    int button;                  // the panel's control ID
    int normal, pressed, hover;  // bitmap IDs
    QPoint at;                   // top left on the panel; 64 x 64
};

// The function tiles from left to right: File, Application 1, Application 2,
// Fax, E-mail, OCR, Copy, Settings.
inline constexpr std::array<FunctionTile, 8> kFunctionTiles{{
    {panel::File, bmp::FileNormal, bmp::FilePressed, bmp::FileHover, {3, 27}},
    {panel::Application1, bmp::App1Normal, bmp::App1Pressed, bmp::App1Hover, {78, 27}},
    {panel::Application2, bmp::App2Normal, bmp::App2Pressed, bmp::App2Hover, {153, 27}},
    {panel::Fax, bmp::FaxNormal, bmp::FaxPressed, bmp::FaxHover, {228, 27}},
    {panel::Email, bmp::EmailNormal, bmp::EmailPressed, bmp::EmailHover, {303, 27}},
    {panel::Ocr, bmp::OcrNormal, bmp::OcrPressed, bmp::OcrHover, {378, 27}},
    {panel::Copy, bmp::CopyNormal, bmp::CopyPressed, bmp::CopyHover, {453, 27}},
    {panel::Settings, bmp::SettingsNormal, bmp::SettingsPressed, bmp::SettingsHover, {528, 29}},
}};

// The strip under the tiles where the pointed-at function is described.
inline constexpr QRectF kCaptionBar(2, 93, 596, 19);

}  // namespace resources::panel_layout
