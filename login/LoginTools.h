// The tool windows the login window opens (address book, device search, copy
// program, firmware upgrade) live in their own files; each registers here
// when it exists, and the login window enables a tool's button only then.
#pragma once

#include <functional>

class LoginDialog;

enum class LoginTool { AddressBook, Search, CopyProgram, UpgradeFirmware, Count };

// Address book, search and copy: the whole command of the button. Firmware
// upgrade: the dialog run after the connect wait box and the upgrade gate.
using LoginToolFunction = std::function<void(LoginDialog& window)>;

void SetLoginTool(LoginTool tool, LoginToolFunction function);
// The registered function, or an empty one.
LoginToolFunction GetLoginTool(LoginTool tool);
