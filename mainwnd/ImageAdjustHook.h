// The image-adjust dialog that the colour command opens with the device's
// values. The dialog registers its opener; until one is registered the
// command reads the values and opens nothing.
#pragma once

#include <functional>

class QWidget;

using ImageAdjustDialogOpener = std::function<void(QWidget* parent, int brightness, int contrast, int hue)>;

void SetImageAdjustDialogOpener(ImageAdjustDialogOpener opener);
// Opens the registered dialog modally; false when none is registered.
bool OpenImageAdjustDialog(QWidget* parent, int brightness, int contrast, int hue);
