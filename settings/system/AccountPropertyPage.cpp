/*
 * Runs the account page of the system settings. It loads the accounts from the application's
 * SECURE configuration into the shared account list and a report list, lets the user add, edit and
 * delete accounts through an edit area below the list, and reports a changed flag and the maximum
 * user count through GetValues. The page writes g_lpApp->m_AccountList directly, keeping used
 * slots packed from index 0 and counted by m_wAccountCount, so each row index equals its slot
 * index. While the edit area is open the sheet's buttons are disabled; m_bEditMode decides whether
 * OK adds or overwrites.
 */
#include "settings/system/AccountPropertyPage.h"

#include <algorithm>

#include "core/config/SysCfgFieldText.h"
#include "core/session/App_Struct.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/config/LoadedValues.h"
#include "settings/MySystemDialog.h"
#include "settings/pages/PageControls.h"
#include "settings/system/AccountCodes.h"
#include "widgets/InputRules.h"

using namespace pagectl;

AccountPropertyPage::AccountPropertyPage() : CSettingsPage(273, "Account") {}

AccountPropertyPage::~AccountPropertyPage() {
    WipeText(m_strPassword);
}

BOOL AccountPropertyPage::OnInitDialog() {
    const int h = 22;
    // A non-positive scale factor counts as 1, so column widths stay positive; at 1.5 the first
    // column is 120 wide.
    const float s = g_lpApp->fl_ScaleFactor > 0 ? g_lpApp->fl_ScaleFactor : 1.0f;
    m_lcAccounts =
        ReportList(this, 1284, {20, 15, 420, 150},
                   {{Text(3015), int(80 * s)}, {Text(3016), int(130 * s)}, {Text(3017), int(130 * s)}});
    Label(this, QStringLiteral("Max User(s) :"), {20, 175, 95, h});
    m_pMaxUser = Edit(this, 1040, {118, 175, 40, h});
    m_pAdd = Button(this, 1285, QStringLiteral("ADD"), {190, 173, 80, 26});
    m_pDelete = Button(this, 1286, QStringLiteral("DELETE"), {275, 173, 80, 26});
    m_pEdit = Button(this, 1287, QStringLiteral("EDIT"), {360, 173, 80, 26});
    m_pLabels[0] = Label(this, QStringLiteral("Username :"), {20, 215, 80, h}, 1289);
    m_pUserName = Edit(this, 1041, {100, 215, 115, h});
    m_pLabels[1] = Label(this, QStringLiteral("Password :"), {225, 215, 75, h}, 1290);
    m_pPassword = Edit(this, 1042, {300, 215, 140, h}, true);
    m_pLabels[2] = Label(this, QStringLiteral("Life time :"), {20, 250, 80, h}, 1292);
    m_pLifeTime =
        Combo(this, 1291, {100, 250, 115, h},
              {QStringLiteral("1    Min"), QStringLiteral("5    Min"), QStringLiteral("10  Min"),
               QStringLiteral("1    Hour"), QStringLiteral("1    Day"), QStringLiteral("INFINITY")});
    m_pLabels[3] = Label(this, QStringLiteral("User level :"), {225, 250, 75, h}, 1293);
    m_pLevel = Combo(this, 1294, {300, 250, 140, h},
                     {QStringLiteral("SUPERVISOR"), QStringLiteral("HIGH         USER"),
                      QStringLiteral("NORMAL   USER"), QStringLiteral("GUEST")});
    m_pOK = Button(this, 1288, QStringLiteral("OK"), {270, 295, 80, 26});
    m_pExit = Button(this, 1068, QStringLiteral("EXIT"), {360, 295, 80, 26});

    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pExit, &QPushButton::clicked, this, [this] { OnExit(); });
    connect(m_pMaxUser, &QLineEdit::textEdited, this, [this] { OnMaxUserChange(); });
    connect(m_pUserName, &QLineEdit::textEdited, this, [this] { OnTextEdited(m_pUserName); });
    connect(m_pPassword, &QLineEdit::textEdited, this, [this] { OnTextEdited(m_pPassword); });

    ShowEditArea(false);
    const SYSCFG_SECURE& secure = g_lpApp->m_SysCfgSECURE;
    m_uMaxUser = secure.bMaxUser;
    m_wAccountCount = 0;
    Account_Struct* accounts = g_lpApp->m_AccountList;
    // All five slots are marked unused before the reload, so a slot past the loaded count cannot
    // keep a stale used flag that OnOK's name check would match.
    for (int i = 0; i < 5; ++i)
        accounts[i].fUsed = FALSE;
    // Empty names are skipped and the rest are packed from slot 0: names in configuration
    // positions 0 and 2 land in slots and rows 0 and 1.
    for (int i = 0; i < kAccountSlots; ++i) {
        const std::string name = FieldText(secure.szUserName[i]);
        if (name.empty())
            continue;
        Account_Struct& slot = accounts[m_wAccountCount];
        slot.strUserName = name;
        WipeText(slot.strPassword);
        slot.strPassword = FieldText(secure.szPassword[i]);
        slot.wLevel = secure.bUserLevel[i];
        slot.dwLifeTime = static_cast<DWORD>(secure.iLifeTime[i]);
        slot.fUsed = TRUE;
        SetRow(m_wAccountCount, name, LevelListText(slot.wLevel),
               LifeTimeLoadText(static_cast<int32_t>(slot.dwLifeTime)));
        ++m_wAccountCount;
    }
    m_fOwnAccount = FALSE;
    FillControls();
    return TRUE;
}

void AccountPropertyPage::SetRow(int row, const std::string& name, const std::string& level,
                                 const std::string& lifeTime) {
    // Reuses the row's item when it exists and appends one otherwise; an appended item only ends
    // up at index row when row equals the current row count, which the callers keep by passing the
    // count or an existing row.
    QTreeWidgetItem* item = m_lcAccounts->topLevelItem(row);
    if (!item)
        item = new QTreeWidgetItem(m_lcAccounts);
    item->setText(0, Qt8(name));
    item->setText(1, Qt8(level));
    item->setText(2, Qt8(lifeTime));
    WidenColumnsToContents(m_lcAccounts);
}

void AccountPropertyPage::ShowEditArea(bool show) {
    Show({m_pLabels[0], m_pLabels[1], m_pLabels[2], m_pLabels[3], m_pUserName, m_pPassword, m_pLifeTime,
          m_pLevel, m_pOK, m_pExit},
         show);
    // The edit area and the ADD, DELETE and EDIT buttons are enabled in opposition, so only one of
    // the two modes takes input.
    Enable({m_pUserName, m_pPassword, m_pLifeTime, m_pLevel, m_pOK, m_pExit}, show);
    Enable({m_pAdd, m_pDelete, m_pEdit}, !show);
}

void AccountPropertyPage::EnableSheetButtons(bool enable) {
    if (MySystemDialog* dialog = SystemDialog()) {
        if (enable)
            dialog->EnableSheetButtons();
        else
            dialog->DisableSheetButtons();
    }
}

void AccountPropertyPage::FillControls() {
    // An index of -1 leaves the combo box with no selection, which TakeControls reads back as -1
    // and OnOK treats as incomplete.
    inputrules::RewriteBox(m_pMaxUser, QString::number(m_uMaxUser));
    inputrules::RewriteBox(m_pUserName, Qt8(m_strUserName));
    inputrules::RewriteBox(m_pPassword, Qt8(m_strPassword));
    m_pLifeTime->setCurrentIndex(m_iLifeTime);
    m_pLevel->setCurrentIndex(m_iLevel);
}

void AccountPropertyPage::TakeControls() {
    // An empty box leaves m_uMaxUser as it was; other text is clamped to 0..255.
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_pMaxUser->text(), 0, 255);
    if (!n.empty)
        m_uMaxUser = static_cast<UINT>(n.value);
    m_strUserName = Std(m_pUserName->text());
    WipeText(m_strPassword);
    m_strPassword = Std(m_pPassword->text());
    m_iLifeTime = m_pLifeTime->currentIndex();
    m_iLevel = m_pLevel->currentIndex();
}

void AccountPropertyPage::OnMaxUserChange() {
    const QString text = m_pMaxUser->text();
    // Nothing is checked while the box is being emptied; OnKillActive catches an empty box when
    // the page is left.
    if (text.isEmpty())
        return;
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(text, 0, 255);
    if (n.empty) {
        inputrules::RewriteBox(m_pMaxUser, QString());
        return;
    }
    // Values above 5 or beyond the clamp become 5 and zero becomes 3, each with the range message:
    // typing 9 shows the message and rewrites the box to 5, while typing 4 keeps 4.
    if (n.value > 5 || n.clamped) {
        platform::ShowMessageId(IDS_MAX_USER_RANGE);
        m_uMaxUser = 5;
    } else if (n.value == 0) {
        platform::ShowMessageId(IDS_MAX_USER_RANGE);
        m_uMaxUser = 3;
    } else {
        m_uMaxUser = static_cast<UINT>(n.value);
    }
    inputrules::RewriteBox(m_pMaxUser, QString::number(m_uMaxUser));
}

void AccountPropertyPage::OnTextEdited(QLineEdit* box) {
    // Blanks cannot be typed; neither can what a login request cannot carry.
    inputrules::RewriteBox(
        box, inputrules::CutToUtf8Bytes(inputrules::ParameterCharactersOnly(box->text()), kTextMax));
}

void AccountPropertyPage::OnAdd() {
    // With a maximum of 3 and three accounts, 3 > 2 refuses the add; the int casts let a maximum
    // of 0 give -1 instead of wrapping to a huge unsigned limit.
    if (static_cast<int>(m_wAccountCount) > static_cast<int>(m_uMaxUser) - 1) {
        platform::ShowMessageId(IDS_ACCOUNT_ADD_FAILED);
        return;
    }
    ShowEditArea(true);
    // -1 clears both combo boxes, so the user must choose; otherwise OnOK reports an incomplete
    // entry.
    m_iLifeTime = -1;
    m_iLevel = -1;
    m_strUserName.clear();
    WipeText(m_strPassword);
    m_bEditMode = 0;
    EnableSheetButtons(false);
    FillControls();
}

void AccountPropertyPage::OnEdit() {
    if (m_wAccountCount == 0)
        platform::ShowMessageId(IDS_NO_ITEM_TO_EDIT);
    const int row = SelectedRow(m_lcAccounts);
    if (row < 0 || row >= m_wAccountCount) {
        platform::ShowMessageId(IDS_SELECT_ACCOUNT_TO_EDIT);
        return;
    }
    const Account_Struct& slot = g_lpApp->m_AccountList[row];
    // Editing the logged-in user's own account is remembered, so OnOK keeps its level and carries
    // the new name and password into the settings.
    m_fOwnAccount = slot.strUserName == g_lpApp->CSettingINI.m_strUserName ? TRUE : FALSE;
    ShowEditArea(true);
    m_iLevel = LevelIndexOfCode(slot.wLevel);
    m_iLifeTime = LifeTimeIndexOfMinutes(static_cast<int32_t>(slot.dwLifeTime));
    m_strUserName = slot.strUserName;
    WipeText(m_strPassword);
    m_strPassword = slot.strPassword;
    m_bEditMode = 1;
    // The list is locked so the selection, which OnOK uses to find the slot, cannot change during
    // the edit.
    m_lcAccounts->setEnabled(false);
    EnableSheetButtons(false);
    FillControls();
}

void AccountPropertyPage::OnDelete() {
    if (m_wAccountCount == 0)
        platform::ShowMessageId(IDS_NO_ITEM_TO_DELETE);
    const int row = SelectedRow(m_lcAccounts);
    if (row < 0 || row >= m_wAccountCount) {
        platform::ShowMessageId(IDS_SELECT_ACCOUNT_TO_DELETE);
        return;
    }
    Account_Struct* accounts = g_lpApp->m_AccountList;
    if (accounts[row].strUserName == g_lpApp->CSettingINI.m_strUserName) {
        platform::ShowMessageId(IDS_ACCOUNT_LOGGED_IN);
        return;
    }
    // The row goes first, then the slots after it shift down by one: deleting slot 1 copies 2 to
    // 1, 3 to 2 and 4 to 3, then clears slot 4, keeping used slots packed and in step with the
    // rows.
    delete m_lcAccounts->takeTopLevelItem(row);
    for (int i = row; i < 4; ++i) {
        accounts[i].fUsed = accounts[i + 1].fUsed;
        accounts[i].wLevel = accounts[i + 1].wLevel;
        accounts[i].dwLifeTime = accounts[i + 1].dwLifeTime;
        accounts[i].strUserName = accounts[i + 1].strUserName;
        WipeText(accounts[i].strPassword);
        accounts[i].strPassword = accounts[i + 1].strPassword;
    }
    accounts[4].fUsed = FALSE;
    accounts[4].strUserName.clear();
    WipeText(accounts[4].strPassword);
    --m_wAccountCount;
    m_fAccountsChanged = TRUE;
}

void AccountPropertyPage::OnOK() {
    // The edit area closes before any check, so each failure below still returns to the list view.
    ShowEditArea(false);
    TakeControls();
    Account_Struct* accounts = g_lpApp->m_AccountList;
    const bool incomplete = m_strUserName.empty() || m_strPassword.empty() || m_iLifeTime < 0 || m_iLevel < 0;
    // Looks for the name in any used slot other than except; the edit passes its own row, so
    // keeping a name is no clash, while the add passes -1 to check every slot.
    auto nameTaken = [&](int except) {
        for (int i = 0; i < 5; ++i) {
            if (i != except && accounts[i].fUsed && accounts[i].strUserName == m_strUserName)
                return true;
        }
        return false;
    };
    auto done = [&] {
        m_strUserName.clear();
        WipeText(m_strPassword);
        m_iLifeTime = m_iLevel = -1;
        FillControls();
    };
    if (m_bEditMode == 1) {
        // The list and the sheet buttons are unlocked before validation, so a failed edit does not
        // leave them locked.
        m_lcAccounts->setEnabled(true);
        EnableSheetButtons(true);
        const int row = SelectedRow(m_lcAccounts);
        if (incomplete || row < 0 || row >= m_wAccountCount) {
            platform::ShowMessageId(IDS_ACCOUNT_EDIT_FAILED);
            return done();
        }
        if (nameTaken(row)) {
            platform::ShowMessageId(IDS_USER_NAME_EXISTS);
            return done();
        }
        Account_Struct& slot = accounts[row];
        if (!m_fOwnAccount)
            slot.wLevel = LevelCodeOfIndex(m_iLevel);
        slot.dwLifeTime = static_cast<DWORD>(LifeTimeMinutesOfIndex(m_iLifeTime));
        slot.strUserName = m_strUserName;
        WipeText(slot.strPassword);
        slot.strPassword = m_strPassword;
        // The settings' own credentials follow the edit, so the logged-in user's name and password
        // stay equal to those in the slot.
        if (m_fOwnAccount) {
            g_lpApp->CSettingINI.m_strUserName = m_strUserName;
            WipeText(g_lpApp->CSettingINI.m_strUserPassword);
            g_lpApp->CSettingINI.m_strUserPassword = m_strPassword;
        }
        // The row shows the level the slot holds (the own account keeps its level).
        SetRow(row, m_strUserName, LevelListText(slot.wLevel), LifeTimeEditText(m_iLifeTime));
        m_fAccountsChanged = TRUE;
        m_fOwnAccount = FALSE;
        return done();
    }
    EnableSheetButtons(true);
    if (incomplete) {
        platform::ShowMessageId(IDS_ACCOUNT_ADD_FAILED);
        return done();
    }
    if (nameTaken(-1)) {
        platform::ShowMessageId(IDS_USER_NAME_EXISTS);
        return done();
    }
    // The list has five slots whatever the user maximum says; this is checked before that maximum.
    if (m_wAccountCount >= 5) {
        platform::ShowMessageId(IDS_ACCOUNT_MEMORY_FULL);
        return done();
    }
    if (static_cast<int>(m_wAccountCount) > static_cast<int>(m_uMaxUser) - 1) {
        platform::ShowMessageId(IDS_ACCOUNT_ADD_FAILED);
        return done();
    }
    Account_Struct& slot = accounts[m_wAccountCount];
    slot.wLevel = LevelCodeOfIndex(m_iLevel);
    slot.dwLifeTime = static_cast<DWORD>(LifeTimeMinutesOfIndex(m_iLifeTime));
    slot.strUserName = m_strUserName;
    WipeText(slot.strPassword);
    slot.strPassword = m_strPassword;
    slot.fUsed = TRUE;
    SetRow(m_wAccountCount, m_strUserName, LevelListText(slot.wLevel), LifeTimeEditText(m_iLifeTime));
    ++m_wAccountCount;
    m_fAccountsChanged = TRUE;
    done();
}

void AccountPropertyPage::OnExit() {
    ShowEditArea(false);
    // Closing the edit area also undoes OnEdit's list lock and the sheet-button lock set by OnAdd
    // or OnEdit.
    m_pOK->setEnabled(false);
    m_lcAccounts->setEnabled(true);
    m_iLifeTime = m_iLevel = -1;
    m_strUserName.clear();
    WipeText(m_strPassword);
    m_fOwnAccount = FALSE;
    FillControls();
    EnableSheetButtons(true);
}

BOOL AccountPropertyPage::OnKillActive() {
    // An empty maximum-user box keeps the page shown; if the edit area is still open, its entry is
    // dropped as EXIT would drop it.
    if (m_pMaxUser && m_pMaxUser->text().isEmpty()) {
        platform::ShowMessageId(IDS_MAX_USER_EMPTY);
        return FALSE;
    }
    if (m_pOK && !m_pOK->isHidden())
        OnExit();
    return CSettingsPage::OnKillActive();
}

void AccountPropertyPage::GetValues(AccountPageValues& values) {
    // Here the maximum is read clamped to 1..5 rather than 0..255; an empty box keeps the last
    // m_uMaxUser.
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_pMaxUser->text(), 1, 5);
    if (!n.empty)
        m_uMaxUser = static_cast<UINT>(n.value);
    values.fAccountsChanged = m_fAccountsChanged;
    values.bMaxUser = static_cast<BYTE>(m_uMaxUser);
}

// The passwords in the page, in its box and in every shared slot are wiped when the page's window
// goes.
void AccountPropertyPage::OnDestroyPage() {
    WipeText(m_strPassword);
    if (m_pPassword)
        m_pPassword->clear();
    for (Account_Struct& slot : g_lpApp->m_AccountList)
        WipeText(slot.strPassword);
}
