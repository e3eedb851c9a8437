// Draws one skin bitmap: a dark, flat look with light glyphs, a blue hover
// and a pressed state, dim disabled forms and dark video areas.
#pragma once

#include <QImage>

#include "res/skins/SkinEntry.h"

enum class SkinState { Normal, Hover, Pressed, Disabled, Selected, SelectedHover };

// The state a file name implies by its ending (_over, _a, _down, _n ...).
SkinState StateOfName(const char* path);
QImage PaintSkin(const SkinEntry& entry);
