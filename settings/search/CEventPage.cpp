#include "settings/search/CEventPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string>

#include "core/session/CoreThread.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessage.h"
#include "res/strings/MessageIds.h"
#include "settings/pages/PageControls.h"
#include "settings/search/CFullListDialog.h"
#include "settings/search/SearchProgress.h"
#include "settings/sheet/CTreePropSheet.h"

// One exchange of the page's worker: the disk list, or a list download.
struct SearchListJob {
    enum Kind { DiskList, Download } kind = DiskList;
    std::optional<DvrDiskMap> map; // the disk list; none when the request failed
    bool fDiskListCut = false;     // the disk list's reply ended early
    SearchListDownload_Struct request;
    int iHDDIndex = -1; // the disk's list index and the list kind when the download started
    int iListType = -1;
    std::vector<SEARCH_LIST_RECORD> list;
    int result = SEARCHLIST_FAILED;
};

namespace {

constexpr uint32_t kWorkerStopBoundMs = 2000;
constexpr const char* kListKinds[kSearchListKindCount] = {"ALL", "MANUAL", "SYSTEM", "ALARM", "MOTION"};

// The maximum as the edit holds it (digits only): none for an empty text.
std::optional<unsigned> MaxListOfText(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    if (text.size() > 5)
        return kMaxSearchListNumber;
    return std::min<unsigned>(unsigned(std::stoul(text)), kMaxSearchListNumber);
}

} // namespace

CEventPage::CEventPage() : CSettingsPage(333, "Search List") {}

CEventPage::~CEventPage() {
    StopJob();
}

BOOL CEventPage::OnInitDialog() {
    using namespace pagectl;
    Label(this, "HDD Number :", QRect(40, 42, 130, 24));
    m_pDiskCombo = Combo(this, 1195, QRect(180, 40, 170, 26), {});
    Label(this, "List Type :", QRect(40, 84, 130, 24));
    QStringList kinds;
    for (const char* kind : kListKinds)
        kinds << kind;
    m_pListTypeCombo = Combo(this, 1196, QRect(180, 82, 170, 26), kinds);
    Label(this, "Max List Number :", QRect(40, 126, 130, 24));
    m_pMaxListEdit = DigitEdit(this, 1040, QRect(180, 124, 170, 26));
    m_pMaxListEdit->setMaxLength(5);
    m_pDownload = Button(this, 1068, "Download HDD List", QRect(180, 176, 170, 30));

    connect(m_pDiskCombo, &QComboBox::activated, this, [this] { OnSelchangeDisk(); });
    connect(m_pListTypeCombo, &QComboBox::activated, this, [this] { OnSelchangeListType(); });
    connect(m_pMaxListEdit, &QLineEdit::textEdited, this, [this] { OnChangeMaxList(); });
    connect(m_pDownload, &QPushButton::clicked, this, [this] { OnDownloadHDDList(); });

    ShowValues();
    m_uDiskListFailure = 0;
    // The disk list comes from the device; until it is there nothing can be fetched.
    auto job = std::make_shared<SearchListJob>();
    job->kind = SearchListJob::DiskList;
    if (!StartJob(job))
        OnDiskListDone(*job);
    return TRUE;
}

void CEventPage::OnDestroyPage() {
    StopJob();
    if (m_pFullList)
        m_pFullList->done(0);
}

bool CEventPage::IsBusy() const {
    return m_job != nullptr;
}

// ---- Worker ----

bool CEventPage::StartJob(std::shared_ptr<SearchListJob> job) {
    StopJob();
    CEventPage* page = this;
    m_job = job;
    m_thread = CoreThread::Start("CEventPage", [page, job](platform::Event& stop) -> DWORD {
        if (job->kind == SearchListJob::DiskList) {
            job->map = FetchDvrDiskMap(&job->fDiskListCut);
        } else {
            job->request.lpStopEvent = &stop;
            job->result = DownloadSearchList(job->request, job->list);
        }
        // A page that stopped the worker takes nothing back; otherwise the
        // result goes to the interface thread (the page joins this thread
        // before it goes, and a call queued to a deleted page is dropped).
        if (!stop.IsSet())
            platform::QueueCall(page, [page, job] { page->OnJobDone(job); });
        return 0;
    });
    if (!m_thread) {
        m_job.reset();
        return false;
    }
    EnableControls();
    return true;
}

void CEventPage::StopJob() {
    if (m_thread) {
        m_thread->End(kWorkerStopBoundMs);
        m_thread.reset();
    }
    m_job.reset();
}

void CEventPage::OnJobDone(std::shared_ptr<SearchListJob> job) {
    if (!job || job != m_job || !hasWindow())
        return; // stopped, or the window went meanwhile
    StopJob();  // the body has returned its result: this only joins
    EnableControls();
    if (job->kind == SearchListJob::DiskList)
        OnDiskListDone(*job);
    else
        OnDownloadDone(*job);
}

// ---- Disk list ----

void CEventPage::OnDiskListDone(SearchListJob& job) {
    if (!job.map) {
        // No disk list came: the page stays empty, and it says why at once
        // and again at "Download HDD List", so that the empty list is not
        // taken for a device without disks.
        m_uDiskListFailure = DiskListFailureText(job.fDiskListCut);
        ShowValues();
        EnableControls();
        platform::ShowMessageId(m_uDiskListFailure);
        return;
    }
    m_uDiskListFailure = 0;
    const SettingsLocalOptions& saved = LocalOptions();
    m_state.Load(*job.map, saved.bSearchListType, saved.wSearchListHDD, saved.wSearchListMaxNumber);
    m_pDiskCombo->clear();
    for (const std::string& name : m_state.DiskNames())
        m_pDiskCombo->addItem(pagectl::Qt8(name));
    ShowValues();
    EnableControls();
}

// ---- Handlers ----

void CEventPage::OnSelchangeDisk() {
    m_state.OnSelectDisk(m_pDiskCombo->currentIndex());
    ReadControls();
}

void CEventPage::OnSelchangeListType() {
    m_state.OnSelectListType(m_pListTypeCombo->currentIndex());
    ReadControls();
}

void CEventPage::OnChangeMaxList() {
    if (m_state.OnMaxListChanged(pagectl::Std(m_pMaxListEdit->text())))
        ShowValues();
}

void CEventPage::OnDownloadHDDList() {
    if (IsBusy())
        return;
    ReadControls();
    if (m_state.SelectedDiskNumber() < 0) {
        // "HDD is not exist" only when a disk list came.
        platform::ShowMessageId(m_uDiskListFailure ? m_uDiskListFailure : IDS_NO_HDD);
        return;
    }
    m_state.m_SearchList.clear();
    m_state.m_wCurExitListNumber = 0;
    auto job = std::make_shared<SearchListJob>();
    job->kind = SearchListJob::Download;
    job->request = m_state.DownloadRequest();
    job->request.progress = SettingsWindowProgress();
    job->iHDDIndex = m_state.m_iHDDIndex;
    job->iListType = m_state.m_iListType;
    if (!StartJob(job))
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED); // "Send command to device is failed !!"
}

void CEventPage::OnDownloadDone(SearchListJob& job) {
    m_state.m_SearchList = std::move(job.list);
    m_state.m_wCurExitListNumber = WORD(m_state.m_SearchList.size());
    const bool cut = job.result == SEARCHLIST_CUT;
    if (job.result != SEARCHLIST_DONE && !cut) {
        // The records taken so far stay, but no list opens.
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED); // "Send command to device is failed !!"
        return;
    }
    if (m_state.m_SearchList.empty()) {
        // "The device's answer ended early: no record of the list came." / "NO LIST DATA"
        platform::ShowMessageId(cut ? IDS_SEARCH_LIST_CUT_EMPTY : IDS_NO_LIST_DATA);
        return;
    }
    // The list stays the page's and unchanged while the dialog is open: a
    // new download cannot start until it is closed.
    CFullListDialog dialog(this, &m_state.m_SearchList, SearchListTitle(job.iListType), BYTE(job.iHDDIndex),
                           BYTE(job.iListType), Sheet());
    dialog.SetReplyCut(cut); // the list then says it holds only the records that came
    m_pFullList = &dialog;
    dialog.exec();
    m_pFullList = nullptr;
}

// ---- Data exchange ----

void CEventPage::ReadControls() {
    if (!m_pDiskCombo)
        return;
    m_state.m_iHDDIndex = m_pDiskCombo->currentIndex();
    m_state.m_iListType = m_pListTypeCombo->currentIndex();
    if (const std::optional<unsigned> max = MaxListOfText(pagectl::Std(m_pMaxListEdit->text())))
        m_state.m_uMaxListNumber = *max;
}

void CEventPage::ShowValues() {
    if (!m_pDiskCombo)
        return;
    const int disk = m_state.m_iHDDIndex < m_pDiskCombo->count() ? m_state.m_iHDDIndex : -1;
    m_pDiskCombo->setCurrentIndex(disk);
    const int kind = m_state.m_iListType < kSearchListKindCount ? m_state.m_iListType : -1;
    m_pListTypeCombo->setCurrentIndex(kind);
    const QString max = QString::number(m_state.m_uMaxListNumber);
    if (m_pMaxListEdit->text() != max)
        m_pMaxListEdit->setText(max);
}

void CEventPage::EnableControls() {
    if (!m_pDiskCombo)
        return;
    m_pDiskCombo->setEnabled(m_pDiskCombo->count() > 0);
    m_pDownload->setEnabled(!IsBusy());
}

void CEventPage::StoreLocalOptions(SettingsLocalOptions& options) {
    if (m_state.StoreOptions(options.bSearchListType, options.wSearchListHDD, options.wSearchListMaxNumber))
        options.fSearchListChanged = TRUE;
}
