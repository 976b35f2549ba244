/*
 * Lists each skin bitmap's resource ID with its width and height in pixels, grouped by where it is
 * used: the main panel, the settings hub and the pages. Named IDs come from ResourceIds.h, and the
 * rest appear as bare numbers. The table is plain constexpr data with no lookup of its own, so
 * readers walk it by ID.
 */
#pragma once

// Every skin bitmap the program ships, with its size in pixels. The skin
// generator paints exactly these, and a test checks the shipped files
// against this table.

#include "resources/ResourceIds.h"

#include <array>

namespace resources {

// One row of the table. On a dense screen, bitmap() loads the @2x variant when one exists, painted
// at twice this size.
struct BitmapSize {
    // The same ID that bitmap() and bitmapImage() take; it names the file :/bitmaps/<id>.png.
    int id;
    int width;
    int height;
};

// The array's size and element type are deduced from the initializers, which is why every row is
// written BitmapSize{...}. Adding a row grows the array with no count to update. Each ID names one
// file, so a repeated ID would describe the same file twice.
inline constexpr std::array kBitmapSizes{
    // Main panel.
    BitmapSize{bmp::AppIcon, 64, 64},
    BitmapSize{bmp::PanelBackground, 600, 114},
    BitmapSize{133, 16, 19},
    BitmapSize{135, 16, 19},
    BitmapSize{136, 16, 19},
    BitmapSize{bmp::FunctionMask, 76, 76},
    BitmapSize{144, 64, 64},
    BitmapSize{148, 64, 64},
    BitmapSize{149, 64, 64},
    BitmapSize{176, 64, 64},
    BitmapSize{177, 64, 64},
    BitmapSize{178, 64, 64},
    BitmapSize{179, 64, 64},
    BitmapSize{180, 64, 64},
    BitmapSize{181, 64, 64},
    BitmapSize{182, 64, 64},
    BitmapSize{183, 64, 64},
    BitmapSize{184, 64, 64},
    BitmapSize{185, 64, 64},
    BitmapSize{186, 64, 64},
    BitmapSize{187, 64, 64},
    BitmapSize{188, 64, 64},
    BitmapSize{189, 64, 64},
    BitmapSize{190, 64, 64},
    BitmapSize{191, 64, 64},
    BitmapSize{192, 64, 64},
    BitmapSize{193, 64, 64},
    BitmapSize{235, 64, 64},
    BitmapSize{236, 64, 64},
    BitmapSize{237, 64, 64},
    BitmapSize{276, 596, 19},
    BitmapSize{277, 596, 19},
    BitmapSize{278, 596, 19},
    BitmapSize{279, 596, 19},
    BitmapSize{280, 596, 19},
    BitmapSize{281, 596, 19},
    BitmapSize{282, 596, 19},
    BitmapSize{283, 596, 19},
    // Settings hub.
    BitmapSize{bmp::HubBackground, 700, 460},
    BitmapSize{243, 125, 33},
    BitmapSize{244, 125, 33},
    BitmapSize{245, 125, 33},
    BitmapSize{246, 125, 33},
    BitmapSize{253, 125, 33},
    BitmapSize{254, 125, 33},
    BitmapSize{255, 125, 33},
    BitmapSize{256, 125, 33},
    BitmapSize{257, 125, 33},
    BitmapSize{258, 125, 33},
    BitmapSize{262, 125, 33},
    BitmapSize{263, 125, 33},
    BitmapSize{264, 125, 33},
    BitmapSize{265, 125, 33},
    BitmapSize{266, 125, 33},
    BitmapSize{267, 125, 33},
    BitmapSize{268, 125, 33},
    BitmapSize{269, 125, 33},
    BitmapSize{270, 125, 33},
    BitmapSize{271, 125, 33},
    BitmapSize{272, 125, 33},
    BitmapSize{273, 125, 33},
    BitmapSize{274, 125, 33},
    BitmapSize{275, 125, 33},
    BitmapSize{247, 110, 33},
    BitmapSize{248, 110, 33},
    BitmapSize{249, 110, 33},
    BitmapSize{250, 110, 33},
    BitmapSize{251, 110, 33},
    BitmapSize{252, 110, 33},
    BitmapSize{259, 110, 33},
    BitmapSize{260, 110, 33},
    BitmapSize{261, 110, 33},
    // Pages.
    BitmapSize{bmp::AssignmentBackground, 550, 368},
    BitmapSize{bmp::FileBackground, 550, 368},
    BitmapSize{bmp::App1Background, 550, 368},
    BitmapSize{bmp::App2Background, 550, 368},
    BitmapSize{bmp::EmailBackground, 550, 368},
    BitmapSize{bmp::FaxBackground, 550, 368},
    BitmapSize{bmp::OcrBackground, 550, 368},
    BitmapSize{bmp::CopyBackground, 550, 368},
    BitmapSize{199, 110, 33},
    BitmapSize{200, 110, 33},
    BitmapSize{201, 110, 33},
    BitmapSize{209, 110, 33},
    BitmapSize{210, 110, 33},
    BitmapSize{211, 110, 33},
    BitmapSize{212, 110, 33},
    BitmapSize{213, 110, 33},
    BitmapSize{214, 110, 33},
    BitmapSize{bmp::CheckTicked, 20, 20},
    BitmapSize{bmp::CheckEmpty, 20, 20},
    BitmapSize{bmp::RadioChosen, 17, 15},
    BitmapSize{bmp::RadioOther, 17, 15},
    BitmapSize{bmp::RadioFocus, 15, 15},
    BitmapSize{bmp::SliderChannel, 164, 27},
    BitmapSize{bmp::SliderThumb, 19, 27},
};

}  // namespace resources
