// The built-in default text of the device-key file.
#pragma once

#include <string>

// The default text, LF line ends. Every line of it reads without a message.
std::string DefaultCtrlFileText();
