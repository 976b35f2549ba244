#pragma once

// Numeric IDs of the program's windows: bitmaps, dialog templates and the
// controls inside them. Control IDs repeat between dialogs (1008 is the
// settings button on the panel and Scan on a profile page), so each dialog
// has its own namespace.

namespace resources {

namespace bmp {
inline constexpr int AppIcon = 128;

// Main panel.
inline constexpr int PanelBackground = 164;
inline constexpr int CloseNormal = 135, ClosePressed = 133, CloseHover = 136;
inline constexpr int CloseMask = 134;  // deliberately absent: the close button stays rectangular
inline constexpr int FunctionMask = 175;
inline constexpr int FileNormal = 177, FilePressed = 176, FileHover = 178;
inline constexpr int EmailNormal = 180, EmailPressed = 179, EmailHover = 181;
inline constexpr int App1Normal = 183, App1Pressed = 182, App1Hover = 184;
inline constexpr int FaxNormal = 186, FaxPressed = 185, FaxHover = 187;
inline constexpr int OcrNormal = 189, OcrPressed = 188, OcrHover = 190;
inline constexpr int SettingsNormal = 192, SettingsPressed = 191, SettingsHover = 193;
inline constexpr int CopyNormal = 148, CopyPressed = 144, CopyHover = 149;
inline constexpr int App2Normal = 237, App2Pressed = 236, App2Hover = 235;
inline constexpr int CaptionApp1 = 276, CaptionApp2 = 277, CaptionCopy = 278, CaptionEmail = 279,
                     CaptionFax = 280, CaptionFile = 281, CaptionSettings = 282, CaptionOcr = 283;

// Settings hub: background, side buttons (normal / pressed / hover), bottom buttons.
inline constexpr int HubBackground = 242;
inline constexpr int SideFileNormal = 245, SideFilePressed = 244, SideFileHover = 243;
inline constexpr int SideApp1Normal = 265, SideApp1Pressed = 264, SideApp1Hover = 266;
inline constexpr int SideApp2Normal = 268, SideApp2Pressed = 267, SideApp2Hover = 269;
inline constexpr int SideFaxNormal = 275, SideFaxPressed = 274, SideFaxHover = 273;
inline constexpr int SideOcrNormal = 257, SideOcrPressed = 256, SideOcrHover = 262;
inline constexpr int SideCopyNormal = 254, SideCopyPressed = 253, SideCopyHover = 255;
inline constexpr int SideEmailNormal = 271, SideEmailPressed = 270, SideEmailHover = 272;
inline constexpr int SideSettingsNormal = 258, SideSettingsPressed = 263, SideSettingsHover = 246;
inline constexpr int ApplyNormal = 248, ApplyPressed = 247, ApplyHover = 249;
inline constexpr int DefaultsNormal = 260, DefaultsPressed = 259, DefaultsHover = 261;
inline constexpr int HubCloseNormal = 251, HubClosePressed = 250, HubCloseHover = 252;

// Pages.
inline constexpr int AssignmentBackground = 231;
inline constexpr int FileBackground = 174;
inline constexpr int App1Background = 215;
inline constexpr int App2Background = 238;
inline constexpr int EmailBackground = 216;
inline constexpr int FaxBackground = 217;
inline constexpr int OcrBackground = 218;
inline constexpr int CopyBackground = 150;
inline constexpr int BrowseNormal = 200, BrowsePressed = 199, BrowseHover = 201;
inline constexpr int DeleteLinkNormal = 210, DeleteLinkPressed = 209, DeleteLinkHover = 211;
inline constexpr int SetLinkNormal = 213, SetLinkPressed = 212, SetLinkHover = 214;
inline constexpr int CheckTicked = 195, CheckEmpty = 196;
inline constexpr int RadioChosen = 225, RadioOther = 226, RadioFocus = 227;
inline constexpr int SliderChannel = 224, SliderThumb = 223;
}  // namespace bmp

namespace dlg {
inline constexpr int About = 100;
inline constexpr int Panel = 102;
inline constexpr int Copy = 139;
inline constexpr int File = 173;
inline constexpr int Application = 174;
inline constexpr int Email = 175;
inline constexpr int Fax = 176;
inline constexpr int Ocr = 177;
inline constexpr int Setting = 228;
inline constexpr int Application1 = 239;
inline constexpr int SetAll = 241;
}  // namespace dlg

// Controls of the main panel.
namespace panel {
inline constexpr int Close = 1000;
inline constexpr int Copy = 1006;
inline constexpr int File = 1007;
inline constexpr int Settings = 1008;
inline constexpr int Application1 = 1012;
inline constexpr int Fax = 1013;
inline constexpr int Email = 1014;
inline constexpr int Ocr = 1015;
inline constexpr int Application2 = 1058;
// Hover captions.
inline constexpr int CaptionFile = 1009;
inline constexpr int CaptionCopy = 1010;
inline constexpr int CaptionSettings = 1011;
inline constexpr int CaptionApplication1 = 1016;
inline constexpr int CaptionFax = 1017;
inline constexpr int CaptionEmail = 1018;
inline constexpr int CaptionOcr = 1019;
inline constexpr int CaptionApplication2 = 1059;
}  // namespace panel

// Controls of the settings hub.
namespace hub {
inline constexpr int Close = 1000;
inline constexpr int Defaults = 1026;
inline constexpr int Apply = 1027;
inline constexpr int PageFile = 1007;
inline constexpr int PageApplication1 = 1061;
inline constexpr int PageApplication2 = 1062;
inline constexpr int PageFax = 1013;
inline constexpr int PageOcr = 1015;
inline constexpr int PageCopy = 1067;
inline constexpr int PageEmail = 1014;
inline constexpr int PageSettings = 1008;
}  // namespace hub

// Controls of the button-assignment page.
namespace setting {
inline constexpr int Close = 1000;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Defaults = 1026;
inline constexpr int ListOcr = 1050;      // value "App"
inline constexpr int ListCopy = 1006;     // value "Copy"
inline constexpr int ListEmail = 1014;    // value "Email"
inline constexpr int ListScan = 1007;     // value "File"
inline constexpr int ListSetting = 1008;  // value "Setting", hidden
}  // namespace setting

// Controls of the profile pages (shared frame and per-profile additions).
namespace profile {
inline constexpr int Close = 1000;
inline constexpr int Cancel = 2;
inline constexpr int Scan = 1008;
inline constexpr int Defaults = 1026;
inline constexpr int Apply = 1027;
inline constexpr int Scanner = 1011;
inline constexpr int ScanMode = 1018;
inline constexpr int Resolution = 1019;
inline constexpr int ScanArea = 1020;
inline constexpr int FileName = 1022;
inline constexpr int FileType = 1023;
inline constexpr int Folder = 1024;
inline constexpr int Browse = 1025;
inline constexpr int Level = 1056;
inline constexpr int LevelSpin = 1057;
// Application 1 and 2.
inline constexpr int LinkPath = 1028;
inline constexpr int DeleteLink = 1029;
inline constexpr int SetLink = 1030;
// File.
inline constexpr int OpenFolder = 1055;
// File: collect the presses' pages into one document.
inline constexpr int Document = 1090;
// Copy.
inline constexpr int Brightness = 1041;
inline constexpr int BrightnessEdit = 1054;
inline constexpr int FitToPaper = 1042;
inline constexpr int ActualSize = 1043;
inline constexpr int PaperSize = 1038;
inline constexpr int Copies = 1039;
inline constexpr int CopiesSpin = 1036;
inline constexpr int Printer = 1037;
inline constexpr int PrintQuality = 1044;
inline constexpr int PrintMode = 1045;
}  // namespace profile

// About box.
namespace about {
inline constexpr int Ok = 1;
}

}  // namespace resources
