// Start-up of the platform service processes and the registration of their callbacks.
// A process that is already running is registered at once; otherwise it is started
// asynchronously and registered from its start callback, on the process service's thread.
#include "SystemCtrl.h"
#include <QThread>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <sched.h>
#include <unistd.h>
#include "IPCClient_Com.h"
#include "SystemLib_Camera.h"
#include "SystemLib_HdKey.h"
#include "SystemLib_Media.h"
#include "SystemLib_Power.h"
#include "SystemLib_Source.h"
#include "SystemLog.h"
#include "media_hub_client.h"

namespace {
// Names that identify the processes to the process service. The state query and the start request
// for one process have to use the same name.
const char* const kCoreServiceProc = "core-app-service";
const char* const kSoundProc = "app-sound";
const char* const kSourceProc = "app-source";
const char* const kCommonProc = "app-common";
const char* const kDashboardProc = "hmi-dashboard";
const char* const kV4lProc = "app-v4l";
// Bits 0-4 come from the start callbacks, 5-8 from QML.
const int kAppProcessTotal = 9;

// value with bit `bit` set; a bit number above 31 clears the whole set.
int moveBit_CommonFunction(int value, int bit)
{
    SYS_LOG(HMI_LOG_START, "moveBit_CommonFunction\n");
    // Bit 31 is the last one a 32-bit shift can reach and a wider shift is undefined, so this test
    // has to come before the shift.
    if (bit > 31) {
        SYS_LOG(HMI_LOG_ERROR, "Invalid monveNum: %d \n", bit);
        return 0;
    }
    // A negative bit number leaves the set as it is, unlike one above 31.
    if (bit < 0)
        return value;
    // The shift is done on unsigned so that bit 31 can be set without overflowing a signed int.
    // Value 6 with bit 3 gives 6 | 8 = 14; setting the same bit again changes nothing.
    return static_cast<int>(static_cast<unsigned>(value) | (1u << bit));
}

// Whether value holds exactly the low `total` bits.
bool checkBit_CommonFunction(int value, int total)
{
    SYS_LOG(HMI_LOG_START, "checkBit_CommonFunction\n");
    // A total of 32 would shift by the full width, which is undefined, so 31 is the largest
    // accepted. A total of 0 is valid and asks for an empty set.
    if (total > 31 || total < 0) {
        SYS_LOG(HMI_LOG_ERROR, "Invalid appProcessTotal: %d \n", total);
        return value == 0xFFFF;
    }
    // This is an equality, not a mask test. With total 9 the value must be 512 - 1 = 511: 510
    // fails because bit 0 is missing, and 1023 fails because bit 9 is set as well.
    return static_cast<unsigned>(value) == ((1u << total) - 1u);
}
// The controller whose start requests are pending. A start may report after that controller
// began to go down; the callback then finds none and does nothing, and in particular never
// creates a controller on the process service's thread.
std::shared_mutex s_startTargetLock;
// Not owned. It is written under the exclusive lock and read under the shared one, and is null
// while no controller takes start callbacks.
CSystemCtrl* s_startTarget = nullptr;

// Held by a start callback for as long as it uses the controller.
class StartTarget
{
public:
    // The lock is taken in the initialiser list, before the pointer is read, so the result of the
    // bool test holds for the object's whole life. Code running while this object exists must not
    // adopt or release on the same thread: the exclusive lock would wait for the shared lock that
    // thread already holds.
    StartTarget(const char* callback) : m_lock(s_startTargetLock)
    {
        if (!s_startTarget)
            SYS_LOG(HMI_LOG_ERROR, "%s: no controller to register with \n", callback);
    }
    // Returns null when there is no controller, so callers test the object first.
    CSystemCtrl* operator->() const { return s_startTarget; }
    explicit operator bool() const { return s_startTarget != nullptr; }

private:
    // Shared, so several start callbacks can run side by side. releaseStartCallbacks needs the
    // lock exclusively and therefore waits until the last of them has finished with the
    // controller.
    std::shared_lock<std::shared_mutex> m_lock;
};
} // namespace

// Makes this controller the target of later start callbacks, replacing any earlier one. The lock
// is dropped on return, so a callback that fires straight after the start request can get in.
void CSystemCtrl::adoptStartCallbacks()
{
    std::unique_lock<std::shared_mutex> lock(s_startTargetLock);
    s_startTarget = this;
}

// Once this returns, no start callback is still using this controller and none will find it,
// unless it is adopted again. It must therefore run before the members the callbacks use are
// destroyed.
void CSystemCtrl::releaseStartCallbacks()
{
    std::unique_lock<std::shared_mutex> lock(s_startTargetLock);
    // Only the current target may clear the pointer; a controller that has been replaced leaves
    // its successor in place.
    if (s_startTarget == this)
        s_startTarget = nullptr;
}

extern "C" void on_service_app_start(kiv_cas_int result)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, result = %d \n", __FUNCTION__, result);
    StartTarget controller(__FUNCTION__);
    if (!controller)
        return;
    // The core service is registered even after a failed start.
    controller->registerServiceCallBack();
    // The bit is set after the registration, so a completion signal raised by this call finds the
    // core service already registered.
    controller->checkAppProcessStartState(1);
}

extern "C" void on_sound_app_start(kiv_cas_int result)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, result = %d \n", __FUNCTION__, result);
    // A failed start neither registers nor sets bit 3, so this callback does not move the set
    // towards completion. The test needs no controller and runs before the lock is taken.
    if (result != 0) {
        SYS_LOG(HMI_LOG_START, "APP_SOUND Process start fail, res = %d \n", result);
        return;
    }
    StartTarget controller(__FUNCTION__);
    if (!controller)
        return;
    controller->registerSoundCallBack();
    controller->checkAppProcessStartState(3);
}

extern "C" void on_source_app_start(kiv_cas_int result)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, result = %d \n", __FUNCTION__, result);
    if (result != 0) {
        SYS_LOG(HMI_LOG_START, "APP_SOURCE Process start fail, res = %d \n", result);
        return;
    }
    StartTarget controller(__FUNCTION__);
    if (!controller)
        return;
    controller->registerSourceCallBack();
    // Bit 4 stands for the source process; it is set only after a successful start and
    // registration.
    controller->checkAppProcessStartState(4);
}

extern "C" void on_common_app_start(kiv_cas_int result)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, result = %d \n", __FUNCTION__, result);
    if (result != 0) {
        SYS_LOG(HMI_LOG_START, "APP_COMMON Process start fail, res = %d \n", result);
        return;
    }
    StartTarget controller(__FUNCTION__);
    if (!controller)
        return;
    controller->registerCommonCallBack();
    // Bit 2 stands for the common process. Part of its registration is posted to the controller's
    // thread and may still be waiting when the bit is set.
    controller->checkAppProcessStartState(2);
}

extern "C" void on_hmi_dashboard_start(kiv_cas_int result)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, result = %d \n", __FUNCTION__, result);
    if (result != 0) {
        SYS_LOG(HMI_LOG_START, "HMI_DASHBOARD Process start fail, res = %d \n", result);
        return;
    }
    StartTarget controller(__FUNCTION__);
    if (!controller)
        return;
    controller->hmiDashboardStartOK();
    controller->checkAppProcessStartState(0);
}

void CSystemCtrl::startServiceAppProcess()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    // Zero is taken as already running; any other state leads to a start request.
    if (kiv_cas_get_proc_state(g_info, kCoreServiceProc) != 0) {
        SYS_LOG(HMI_LOG_INFO, "%s start CORE_APP_SERVICE_NAME \n", __FUNCTION__);
        // Adopting has to come before the request, because the callback may run on the service's
        // thread before this method returns. Without a target it would register nothing and set no
        // bit.
        adoptStartCallbacks();
        kiv_cas_start_proc_async(g_info, kCoreServiceProc, on_service_app_start);
    } else {
        registerServiceCallBack();
    }
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

void CSystemCtrl::startSoundAppProcess()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    if (kiv_cas_get_proc_state(g_info, kSoundProc) != 0) {
        adoptStartCallbacks();
        kiv_cas_start_proc_async(g_info, kSoundProc, on_sound_app_start);
    } else {
        registerSoundCallBack();
    }
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

void CSystemCtrl::startSourceAppProcess()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    if (kiv_cas_get_proc_state(g_info, kSourceProc) != 0) {
        adoptStartCallbacks();
        kiv_cas_start_proc_async(g_info, kSourceProc, on_source_app_start);
    } else {
        registerSourceCallBack();
    }
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

void CSystemCtrl::startCommonAppProcess()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    if (kiv_cas_get_proc_state(g_info, kCommonProc) != 0) {
        SYS_LOG(HMI_LOG_INFO, "%s start APP_COMMON_NAME \n", __FUNCTION__);
        adoptStartCallbacks();
        kiv_cas_start_proc_async(g_info, kCommonProc, on_common_app_start);
    } else {
        registerCommonCallBack();
    }
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

// Both paths end in the same two calls, hmiDashboardStartOK and then bit 0, either here or in
// on_hmi_dashboard_start.
void CSystemCtrl::startHmiDashboardProcess()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    if (kiv_cas_get_proc_state(g_info, kDashboardProc) != 0) {
        SYS_LOG(HMI_LOG_INFO, "%s start HMI_DASHBOARD_NAME \n", __FUNCTION__);
        adoptStartCallbacks();
        kiv_cas_start_proc_async(g_info, kDashboardProc, on_hmi_dashboard_start);
    } else {
        hmiDashboardStartOK();
        // The dashboard's own bit, as its start callback sets it.
        checkAppProcessStartState(0);
    }
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

// Never requests a start: the callbacks are registered if the process is already running,
// otherwise the state is only logged.
void CSystemCtrl::startV4lAppProcess()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    if (kiv_cas_get_proc_state(g_info, kV4lProc) != 0)
        SYS_LOG(HMI_LOG_START, "APP_V4L Process start fail \n");
    else
        registerV4lCallBack();
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

void CSystemCtrl::startHmiGestureProcess()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

// Starts nothing itself; the start calls are left to whatever is connected to the signal.
void CSystemCtrl::startAllAppProcess()
{
    SYS_LOG(HMI_LOG_START, "startAllAppProcess\n");
    emit startAllAppProcessSignals();
}

// Adds one process to the start set and announces completion when bits 0 to 8 are all present. It
// may be called from several threads at once. Ids have to stay within 0 to 8: an id from 9 to 31
// sets a bit that prevents the match with 511, and a larger one clears all progress. A repeated id
// after completion emits the signal again.
void CSystemCtrl::checkAppProcessStartState(int appProcessId)
{
    int bits = m_procStartBits.load();
    int updated = 0;
    do {
        // When another thread changed the set in between, the exchange fails and reloads bits, so
        // the new bit is added to the fresh value and neither update is lost. With 30 stored and
        // id 0, the result is 31.
        updated = moveBit_CommonFunction(bits, appProcessId);
    } while (!m_procStartBits.compare_exchange_weak(bits, updated));
    const bool allComplete = checkBit_CommonFunction(updated, kAppProcessTotal);
    m_appProcessAllComplete.store(allComplete);
    if (allComplete)
        emit allAppProcessSuccessSignals();
}

bool CSystemCtrl::getAppProcesState()
{
    return m_appProcessAllComplete.load();
}

// Returns the whole start set, not just the bit of one process: with only bits 1 and 3 set the
// result is 10.
int CSystemCtrl::getAppSoundProcesState()
{
    return m_procStartBits.load();
}

bool CSystemCtrl::startSystemSipcClient()
{
    return m_ipcClient && m_ipcClient->creatIPCClient();
}

void CSystemCtrl::ctrlStartFinish(int ctrlStartType)
{
    emit ctrlStartFinishSignals(ctrlStartType);
}

// Accepts 0 to 2; any other state leaves the scheduling untouched.
void CSystemCtrl::setProcessPriority(int state)
{
    int policy = 0;
    switch (state) {
    case 0:
        policy = SCHED_OTHER;
        break;
    case 1:
        policy = SCHED_FIFO;
        break;
    case 2:
        policy = SCHED_RR;
        break;
    default:
        return;
    }
    struct sched_param param = {};
    // The valid range depends on the policy, so the maximum is asked for after the policy is
    // chosen. On Linux it is 0 for SCHED_OTHER, the only value that policy accepts, and 99 for the
    // two real-time policies.
    param.sched_priority = sched_get_priority_max(policy);
    // Real-time policies normally need a privilege. On failure the old policy stays in force and
    // the caller is not told; the reason goes to stderr.
    if (sched_setscheduler(getpid(), policy, &param) != 0)
        perror("sched_setscheduler() failed");
}

void CSystemCtrl::systemCtrlCreatMHClient()
{
    SYS_LOG(HMI_LOG_START, "%s start\n", __FUNCTION__);
    mh_ipc_connection_t* connection = mh_ipc_connection_create();
    // The client is set up on the connection before the core starts. Without a connection the
    // setup is skipped, but the core is started all the same.
    if (connection)
        mh_ipc_media_client_init(connection);
    mh_core_start();
    SYS_LOG(HMI_LOG_END, "%s end\n", __FUNCTION__);
}

// Used by registration code that may be running on the process service's thread. The closures
// posted below capture this, so they depend on the controller being alive when they run.
void CSystemCtrl::runOnControllerThread(std::function<void()> work)
{
    m_handOff.post(std::move(work));
}

void CSystemCtrl::registerServiceCallBack()
{
    SYS_LOG(HMI_LOG_START, "%s\n", __FUNCTION__);
    if (m_systemLib_power)
        m_systemLib_power->registerCallBack();
}

void CSystemCtrl::registerSoundCallBack()
{
    SYS_LOG(HMI_LOG_START, "%s\n", __FUNCTION__);
    if (m_systemLib_media)
        m_systemLib_media->registerCallBack();
    // Emitted after the registration, and also when there is no media adapter. After an
    // asynchronous start it is emitted on the process service's thread, so Qt's automatic
    // connections queue it for receivers living in other threads.
    emit startSoundAppReady();
}

void CSystemCtrl::registerSourceCallBack()
{
    SYS_LOG(HMI_LOG_START, "%s\n", __FUNCTION__);
    if (m_systemLib_source)
        m_systemLib_source->registerCallBack();
    emit startSourceAppFinish();
    // Powering the source on restores the last source: controller state, so on its thread.
    runOnControllerThread([this] {
        // The adapter and its power status are read when the closure runs, not when it is posted,
        // so the source gets the status of that moment.
        if (m_systemLib_power)
            sendPowerStatusToSource(m_systemLib_power->getPowerStatus());
    });
}

void CSystemCtrl::registerCommonCallBack()
{
    SYS_LOG(HMI_LOG_START, "%s\n", __FUNCTION__);
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->registerCommonCallBack();
    // The registration above is done at once on the calling thread; everything that touches
    // controller state or informs QML is posted.
    runOnControllerThread([this] {
        // The stored language is sent only if the adapter's language status is still false, so a
        // language already passed on is not sent again.
        if (m_systemLib_hdkey && !m_systemLib_hdkey->getLanguageTypeToIPCStatus())
            m_systemLib_hdkey->setLanguageTypeToCAN(m_language);
        // Receivers get the temperature before the success signal. Without an adapter the value is
        // 0.
        emit outsideTempStatusChanged(getOutsideTemp());
        emit commonAppSuccessSignals();
        sentLatlLonMsgToAppComm(1);
    });
}

void CSystemCtrl::registerV4lCallBack()
{
    SYS_LOG(HMI_LOG_START, "%s\n", __FUNCTION__);
    if (m_systemLib_camera)
        m_systemLib_camera->registerV4lCallBack();
}

void CSystemCtrl::hmiDashboardStartOK()
{
}
