/*
 * Builds and tears down the global system object and its per-session buffers and semaphores.
 * NewSystemObject must run first: every other routine here works through g_lpApp, and with it null
 * the allocators return FALSE and the releasers return TRUE. AllocateSystemBuffer sets the slot
 * counts that InitialSemaphore reads, so buffers come before semaphores. Recorder buffers and
 * resources go through the login thread table's optional hooks, which are skipped when not
 * installed.
 */
#include "core/session/SystemObject.h"

#include <new>

#include "core/session/App_Struct.h"
#include "core/session/LoginThreads.h"
#include "core/session/SessionGlobals.h"
#include "platform/Paths.h"

BOOL NewSystemObject() {
    App_Struct* app = new (std::nothrow) App_Struct();
    if (!app)
        return FALSE;
    // Published before the remaining set-up, so any later step that goes through g_lpApp finds
    // this object.
    g_lpApp = app;
    app->str_ClientVersion = "1.0.6.1";
    CreateEventHandle(app->h_ConnectingEvent, false);
    if (auto f = GetLoginThreadTable().initTimerPeriod)
        f();
    ClearSessionID();
    return TRUE;
}

void DeleteSystemObject() {
    // The global is cleared before the delete, so nothing that reaches g_lpApp afterwards finds a
    // freed object.
    App_Struct* app = g_lpApp;
    g_lpApp = nullptr;
    delete app;
}

BOOL GetLocalIPAddress() {
    // The first IPv4 address of an up, non-loopback interface; the loopback
    // address when there is none, so the text is never empty.
    g_strLocalIPAddress = platform::GetLocalIPv4Address();
    return TRUE;
}

namespace {
std::unique_ptr<BYTE[]> Allocate(size_t bytes) {
    return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[bytes]());
}
} // namespace

BOOL AllocateSystemBuffer() {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    // A failure part-way leaves the buffers already made in the object; FreeSystemBuffer releases
    // whatever is set.
    if (!(app->lp_SocketBuffer = Allocate(kSocketBufferSize)))
        return FALSE;
    if (!(app->lp_ComposeBuffer = Allocate(kPictureBufferBytes)))
        return FALSE;
    // Holds kImageSlotCount pictures back to back, so with 2 slots it is twice
    // kPictureBufferBytes; the size_t cast keeps the product out of the narrower types.
    if (!(app->lp_ImageBuffer = Allocate(size_t(kPictureBufferBytes) * kImageSlotCount)))
        return FALSE;
    if (!(app->lp_FrameHeaderSlots = Allocate(size_t(kFrameHeaderSlotSize) * kSocketSlotCount)))
        return FALSE;
    // A hook that is installed and returns false fails the whole allocation; a missing hook counts
    // as success.
    if (auto f = GetLoginThreadTable().allocateRecorderBuffers; f && !f())
        return FALSE;
    if (!(app->lp_DrawWorkBuffer = Allocate(kPictureBufferBytes)))
        return FALSE;
    if (!(app->lp_GrabBuffer = Allocate(kPictureBufferBytes)))
        return FALSE;
    // Counts and indices are set only after every allocation succeeded; InitialSemaphore sizes its
    // semaphores from these two counts.
    app->w_SocketBufferCount = kSocketSlotCount;
    app->w_ImageBufferCount = kImageSlotCount;
    app->w_SocketBufferWriteIndex = 0;
    app->w_SocketBufferReadIndex = 0;
    app->w_QuiloMp4DecodeIndex = 0;
    app->w_ImageBufferShowIndex = 0;
    return TRUE;
}

BOOL FreeSystemBuffer() {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    // A plain pointer, set to null rather than freed, and cleared before any buffer goes.
    app->lp_ShowPicture = nullptr;
    app->lp_ComposeBuffer.reset();
    app->lp_ImageBuffer.reset();
    app->lp_FullScreenBuffer.reset();
    app->lp_SocketBuffer.reset();
    app->lp_FrameHeaderSlots.reset();
    app->lp_GrabBuffer.reset();
    if (auto f = GetLoginThreadTable().freeRecorderBuffers)
        f();
    app->lp_DrawWorkBuffer.reset();
    return TRUE;
}

BOOL InitialSemaphore() {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    // The recursive lock lets a recorder hook called below take the same lock again on this
    // thread.
    std::lock_guard<std::recursive_mutex> lock(app->m_SessionResourceLock);
    const long n = app->w_SocketBufferCount;
    const long m = app->w_ImageBufferCount;
    // Every receive slot may be filled ahead: the compose thread copies a
    // frame out and gives its slot back at once, so the receiver reads the
    // next frame without first waiting (asleep) for that copy.
    CreateSemaphoreHandle(app->h_SocketBufferFreeSem, n, n);
    // Free starts at n and full at 0, so at the start all n receive slots can be written and none
    // read.
    CreateSemaphoreHandle(app->h_SocketBufferFullSem, 0, n);
    CreateSemaphoreHandle(app->h_ImageBufferFreeSem, m, m);
    CreateSemaphoreHandle(app->h_JPEGImageBufferRelSem, 0, m);
    // A binary semaphore: at most one grab completion can be pending.
    CreateSemaphoreHandle(app->h_GrabDoneSem, 0, 1);
    if (auto f = GetLoginThreadTable().createRecorderResources)
        f();
    return TRUE;
}

BOOL ReleaseSemaphoreResource() {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    std::lock_guard<std::recursive_mutex> lock(app->m_SessionResourceLock);
    app->h_SocketBufferFreeSem.Close();
    app->h_SocketBufferFullSem.Close();
    app->h_ImageBufferFreeSem.Close();
    app->h_JPEGImageBufferRelSem.Close();
    app->h_GrabDoneSem.Close();
    if (auto f = GetLoginThreadTable().releaseRecorderResources)
        f();
    return TRUE;
}
