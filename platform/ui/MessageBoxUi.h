// Installs the message-box handler that shows real boxes on the interface thread.
#pragma once

class QWidget;

namespace platform {

// Boxes from the interface thread are modal; from other threads they are
// queued and the caller gets IDOK at once.
void InstallWidgetMessageBoxes();
// The window that boxes are centred on (may be null).
void SetMessageBoxParent(QWidget* parent);

} // namespace platform
