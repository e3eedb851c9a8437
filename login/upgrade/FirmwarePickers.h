// How the upgrade dialog asks the operator for a packed firmware file and for
// a folder of part files. The program uses the standard file dialog and the
// folder picker; tests put their own answers in place.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

// The chosen file's full path, or empty when the operator gave up. folder is
// where the dialog starts; empty for no preset.
using FirmwareFileChooser = std::function<std::string(QWidget* parent, const std::string& folder)>;
// The chosen folder (ending with "/") or the preset unchanged, when the picker
// ended with OK; none otherwise.
using FirmwareFolderChooser =
    std::function<std::optional<std::string>(QWidget* parent, const std::string& preset)>;

std::string ChooseFirmwareFile(QWidget* parent, const std::string& folder);
std::optional<std::string> ChooseFirmwareFolder(QWidget* parent, const std::string& preset);

// Replaces the choosers; an empty function puts the program's own back.
void SetFirmwareFileChooser(FirmwareFileChooser chooser);
void SetFirmwareFolderChooser(FirmwareFolderChooser chooser);
