// Skin bitmaps are loaded by their relative name ("BMP\\Title_Bar_Close.bmp"
// or "BMP/Title_Bar_Close.bmp") from the program folder, at their own size.
#pragma once

#include <QImage>

#include <string>

// The absolute path of a skin file name ("\\" becomes "/"; a relative name is
// taken from the program folder).
std::string SkinFilePath(const std::string& name);
// Loads a Windows bitmap file; a null image when it does not load. When a
// relative name does not load because its folder is missing, the operator is
// told which folder, once a run.
QImage LoadSkinImage(const std::string& name);
