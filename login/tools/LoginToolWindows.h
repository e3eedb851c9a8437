// The tools the login window's Address, Search and Copy buttons open. Each
// runs its window modally and takes its result into the login window's fields.
#pragma once

class LoginDialog;

// The address book; an entry chosen with SELECT fills user, address and port.
void RunAddressBook(LoginDialog& window);
// The device search; a device chosen with OK fills address and port, and
// becomes the settings record's server.
void RunDeviceSearch(LoginDialog& window);
// The folder picker, then the copy of the program into the chosen folder.
void RunCopyProgram(LoginDialog& window);
