// Names of the string table's message ids that the program shows in message
// boxes (platform::ShowMessageId). The numbers are the table's own; each
// name's text (from res/strings/*.inc) stands above it.
#pragma once

// "Account memory is not enough"
constexpr unsigned IDS_ACCOUNT_MEMORY_FULL = 4001;
// "Add the account is failed"
constexpr unsigned IDS_ACCOUNT_ADD_FAILED = 4002;
// "Bind the connection is failed,please close dialog and try again"
constexpr unsigned IDS_SEARCH_BIND_FAILED = 4006;
// "Cann't detect server!!"
constexpr unsigned IDS_SERVER_NOT_DETECTED = 4008;
// "Connect error"
constexpr unsigned IDS_CONNECT_ERROR = 4014;
// "Edit the account is failed"
constexpr unsigned IDS_ACCOUNT_EDIT_FAILED = 4022;
// "Get config Error!! Please Try again!!"
constexpr unsigned IDS_GET_CONFIG_ERROR = 4029;
// "Get the index item is failed"
constexpr unsigned IDS_GET_INDEX_ITEM_FAILED = 4031;
// "It couldn't connect to device"
constexpr unsigned IDS_DEVICE_NOT_CONNECTED = 4034;
// "It couldn't got the item data"
constexpr unsigned IDS_ITEM_DATA_NOT_GOT = 4035;
// "It couldn't modify the Network setting"
constexpr unsigned IDS_NETWORK_SETTING_NOT_MODIFIED = 4036;
// "It couldn't select any data"
constexpr unsigned IDS_NOTHING_SELECTED = 4037;
// "Max email account number is 4"
constexpr unsigned IDS_MAIL_ACCOUNTS_AT_MOST_4 = 4041;
// "Max user setting should not be empty"
constexpr unsigned IDS_MAX_USER_EMPTY = 4042;
// "Max user should be 1 ~ 5"
constexpr unsigned IDS_MAX_USER_RANGE = 4043;
// "Need select a item form list"
constexpr unsigned IDS_SELECT_LIST_ITEM = 4044;
// "No item could be deleted"
constexpr unsigned IDS_NO_ITEM_TO_DELETE = 4045;
// "No item could be edited"
constexpr unsigned IDS_NO_ITEM_TO_EDIT = 4046;
// "password is wrong"
constexpr unsigned IDS_PASSWORD_WRONG = 4049;
// "Please select an item"
constexpr unsigned IDS_SELECT_ITEM = 4050;
// "Please select a setting"
constexpr unsigned IDS_SELECT_SETTING = 4052;
// "Port number can't be out of range 1 ~ 9999,try again"
constexpr unsigned IDS_PORT_OUT_OF_RANGE = 4053;
// "Port number is wrong"
constexpr unsigned IDS_PORT_WRONG = 4054;
// "Receive data error"
constexpr unsigned IDS_RECEIVE_DATA_ERROR = 4059;
// "Send command timeout"
constexpr unsigned IDS_SEND_COMMAND_TIMEOUT = 4064;
// "Send command to device is failed !!"
constexpr unsigned IDS_SEND_COMMAND_FAILED = 4065;
// "The apply network setting is not changed"
constexpr unsigned IDS_NETWORK_SETTING_UNCHANGED = 4067;
// "This account is that you login right now.It couldn't be delete"
constexpr unsigned IDS_ACCOUNT_LOGGED_IN = 4069;
// "User name & ip address cant be empty,try again"
constexpr unsigned IDS_NAME_AND_ADDRESS_EMPTY = 4079;
// "username is wrong"
constexpr unsigned IDS_USER_NAME_WRONG = 4080;
// "Username or password is not correct"
constexpr unsigned IDS_LOGIN_NOT_CORRECT = 4081;
// "Web Server don't support this command!"
constexpr unsigned IDS_COMMAND_NOT_SUPPORTED = 4084;
// "You should select a account before press delete button"
constexpr unsigned IDS_SELECT_ACCOUNT_TO_DELETE = 4086;
// "You should select a account before press edit button"
constexpr unsigned IDS_SELECT_ACCOUNT_TO_EDIT = 4087;
// "You should select a email address before press delete button"
constexpr unsigned IDS_SELECT_MAIL_TO_DELETE = 4088;
// "You should select a email address before press edit button"
constexpr unsigned IDS_SELECT_MAIL_TO_EDIT = 4089;
// "You should type the port number"
constexpr unsigned IDS_TYPE_PORT = 4090;
// "It couldn't find this device command protocol"
constexpr unsigned IDS_NO_COMMAND_PROTOCOL = 4093;
// "Open device control file is failed"
constexpr unsigned IDS_CONTROL_FILE_OPEN_FAILED = 4094;
// "Load alarm audio file is failed"
constexpr unsigned IDS_ALARM_AUDIO_LOAD_FAILED = 4096;
// "Execuate player program is failed"
constexpr unsigned IDS_PLAYER_PROGRAM_FAILED = 4098;
// "Execuate player is failed"
constexpr unsigned IDS_PLAYER_FAILED = 4108;
// "HDD is not exist"
constexpr unsigned IDS_NO_HDD = 4109;
// "NO LIST DATA"
constexpr unsigned IDS_NO_LIST_DATA = 4110;
// "Title is limited to 6 characters."
constexpr unsigned IDS_TITLE_TOO_LONG = 4112;
// "Clear server log ?"
constexpr unsigned IDS_CLEAR_SERVER_LOG = 4117;
// "Username is existed."
constexpr unsigned IDS_USER_NAME_EXISTS = 4118;
// "The mail address is too long to be stored."
constexpr unsigned IDS_MAIL_ADDRESS_TOO_LONG = 19101;
// "Type the time server's name: letters, digits, \".\" and \"-\" only."
constexpr unsigned IDS_TIME_SERVER_NAME_RULES = 19102;
// "Choose a time zone first."
constexpr unsigned IDS_CHOOSE_TIME_ZONE = 19103;
// "Please enter an integer between 0 and 255."
constexpr unsigned IDS_BYTE_OUT_OF_RANGE = 19104;
// "The device's event log is empty."
constexpr unsigned IDS_EVENT_LOG_EMPTY = 19105;
// "The device's answer ended early: the list holds only the %d log entries that came, not the whole log."
constexpr unsigned IDS_LOG_CUT_SHORT = 4970;
// "The device's answer ended early: no log entry came."
constexpr unsigned IDS_LOG_CUT_EMPTY = 4971;
// "The device's answer ended early: the list holds only the %d records that came, not the device's whole
// list."
constexpr unsigned IDS_SEARCH_LIST_CUT_SHORT = 4972;
// "The device's answer ended early: no record of the list came."
constexpr unsigned IDS_SEARCH_LIST_CUT_EMPTY = 4973;
// "The device's answer ended early: the disk list did not come whole, so no disk is listed."
constexpr unsigned IDS_DISK_LIST_CUT = 4974;
// "The disk list could not be read from the device, so no disk is listed."
constexpr unsigned IDS_DISK_LIST_UNREAD = 4980;
// "Login reply ended early"
constexpr unsigned IDS_LOGIN_REPLY_CUT_SHORT = 4975;
// "The device's answer to the login ended early. Please try again."
constexpr unsigned IDS_LOGIN_REPLY_CUT = 4976;
// "The device's answer to the device information request ended early. The sign-in stops; please connect
// again."
constexpr unsigned IDS_DEVICE_INFO_CUT = 4977;
// "The device refused changes on the %s page."
constexpr unsigned IDS_PAGE_CHANGES_REFUSED = 4990;
// "The device refused changes on these pages: %s."
constexpr unsigned IDS_PAGES_CHANGES_REFUSED = 4991;
// "The device did not confirm changes on the %s page: it may or may not have stored them."
constexpr unsigned IDS_PAGE_CHANGES_UNCONFIRMED = 4992;
// "The device did not confirm changes on these pages: %s. It may or may not have stored them."
constexpr unsigned IDS_PAGES_CHANGES_UNCONFIRMED = 4993;
// "Changes on the %s page could not be sent to the device."
constexpr unsigned IDS_PAGE_CHANGES_NOT_SENT = 4994;
// "Changes on these pages could not be sent to the device: %s."
constexpr unsigned IDS_PAGES_CHANGES_NOT_SENT = 4995;
// "The device refused the alarm video source sent at sign-in (alarm inputs 3 and 4 show channel 2). The
// Alarm page of the settings shows the sources the device holds."
constexpr unsigned IDS_SIGNIN_ALARM_SOURCE_REFUSED = 4978;
// "The device did not confirm the alarm video source sent at sign-in (alarm inputs 3 and 4 show channel 2):
// it may or may not have stored it. The Alarm page of the settings shows the sources the device holds."
constexpr unsigned IDS_SIGNIN_ALARM_SOURCE_UNCONFIRMED = 4979;
// "The alarm video source of the sign-in (alarm inputs 3 and 4 show channel 2) could not be sent to the
// device. The Alarm page of the settings shows the sources the device holds."
constexpr unsigned IDS_SIGNIN_ALARM_SOURCE_NOT_SENT = 4996;
