/*
 * Passes source switches, audio mixing and power requests from the HMI to the platform's source
 * service and turns the service's callbacks into Qt signals. A switch is decided under m_lock by
 * decideRequest and sent afterwards by carryOut. The answer returns through source_call_back to
 * notfyAppCallBack, which closes the change, rolls the record back after a refusal or asks again
 * for the wanted base source. A guard timer steps in when no answer arrives. registerCallBack has
 * to run first, since requests that need the service handle are not sent while it is null.
 */
#include "SystemLib_Source.h"

#include <QTimer>

#include "SystemLog.h"

namespace {

const int kSourceGuardMs = 3000;
const int kSourceCamera = 17;
const int kSourcePhone = 14;

// Source type towards the service for a requested id; an unknown id becomes a base request for 0.
int requestSourceType(int& srcid)
{
    // Only the default branch can change the id: 41 or -1 becomes 0, while an unlisted id from 0
    // to 40, such as 5, is kept and counts as a base source. srcid is a reference, so the caller
    // has to use the value left in it.
    switch (srcid) {
    case 13: case 14: case 15: case 16: case 17: case 28: case 29: case 35: case 37:
        return Source_Interrupt;
    case 12: case 18: case 19: case 20: case 21: case 22: case 23: case 30:
        return Source_Video;
    default:
        if (srcid < 0 || srcid > 40)
            srcid = 0;
        return Source_Base;
    }
}

// The callbacks' own, narrower list of interrupt sources: 35 is not one of them.
bool isCallbackInterruptSource(int source)
{
    switch (source) {
    case 13: case 14: case 15: case 16: case 17: case 28: case 29: case 37:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" void source_call_back(source_option_t result, source_specific_t source, source_enable_t start_end)
{
    if (!CSystemLib_Source::forwardCallback(&CSystemLib_Source::notfyAppCallBack, result, source, start_end))
        SYS_LOG(HMI_LOG_ERROR, "%s, no source adapter, option = %d dropped \n", __FUNCTION__, result);
}

extern "C" void source_call_back_for_navi_mix(int mix_status)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, mix_status = %d\n", __FUNCTION__, mix_status);
    CSystemLib_Source::forwardCallback(&CSystemLib_Source::notfyNaviMixCallBack, mix_status);
}

extern "C" void source_call_back_for_carplay_navi_mix(int mix_status)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, mix_status = %d\n", __FUNCTION__, mix_status);
    CSystemLib_Source::forwardCallback(&CSystemLib_Source::notfyCarplayNaviMixCallBack, mix_status);
}

extern "C" void source_call_back_for_androidauto_navi_mix(int mix_status)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, mix_status = %d\n", __FUNCTION__, mix_status);
    CSystemLib_Source::forwardCallback(&CSystemLib_Source::notfyAndroidAutoNaviMixCallBack, mix_status);
}

extern "C" void appComm_callback_for_lvds_status(int status, void* userData)
{
    Q_UNUSED(userData);
    SYS_LOG(HMI_LOG_CALLBACK, "[FUNC %s]---[LINE %d]---lvdsStatus = %d\n", __FUNCTION__, __LINE__, status);
    CSystemLib_Source::forwardCallback(&CSystemLib_Source::notifyLvdsStatusCallBack, status);
}

CSystemLib_Source::CSystemLib_Source()
{
    m_sourceTimer = new QTimer(this);
    m_sourceTimer->setInterval(kSourceGuardMs);
    connect(m_sourceTimer, SIGNAL(timeout()), this, SLOT(slot_sourceTimerOut()));
    // Automatic connections: emitted on a service thread they arrive queued, so the timer is only
    // ever operated on the adapter's own thread.
    connect(this, SIGNAL(sysLib_src_sourceChanged_for_stopTimer()), this, SLOT(stop_sourceTimerOut()));
    connect(this, SIGNAL(sysLib_src_sourceChanged_for_startTimer()), this, SLOT(start_sourceTimerOut()));
}

CSystemLib_Source::~CSystemLib_Source()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Source() \n");
    if (app_source_handle_t handle = m_appSource.load())
        app_source_dettach(handle);
}

void CSystemLib_Source::registerCallBack()
{
    SYS_LOG(HMI_LOG_START, "registerCallBack() app_source_attach start \n");
    app_source_handle_t handle = nullptr;
    app_source_attach(&handle);
    // Stored before the callbacks are registered, because notfyAppCallBack loads m_appSource to
    // decide whether it can send a correction.
    m_appSource.store(handle);
    if (handle) {
        app_source_register_callback(handle, source_call_back);
        app_source_register_callback_for_navi_mix(handle, source_call_back_for_navi_mix);
        app_source_register_callback_for_carplay_mix(handle, source_call_back_for_carplay_navi_mix);
        app_source_register_callback_for_android_auto_mix(handle, source_call_back_for_androidauto_navi_mix);
    } else {
        SYS_LOG(HMI_LOG_ERROR, "registerCallBack() app_source_attach gave no handle \n");
    }

    // The LVDS status comes from a separate service, so this attach is tried even when the source
    // service gave no handle.
    app_common_handle_t common = nullptr;
    app_common_attach(&common);
    m_lvdsCommonHandle.store(common);
    if (common) {
        SYS_LOG(HMI_LOG_INFO, "[FUNC %s]---[LINE %d]---register appComm callback for LVDS message!\n", __FUNCTION__,
                __LINE__);
        // The cast switches off the compiler's check of the callback's parameters, so a change to
        // the signature would not be caught here.
        app_common_register_callback(common, APP_COMMON_CALLBACK_LVDS_STATUS,
                                     reinterpret_cast<app_common_callback_t>(appComm_callback_for_lvds_status),
                                     nullptr);
    }
    SYS_LOG(HMI_LOG_END, "registerCallBack() app_source_attach end \n");
}

// The caller must hold m_lock. This only updates the change state and fills in the request.
// m_baseSource holds the base source the HMI wants and m_changingSource the one last asked of the
// service, with 0 for none; a difference between the two is what the callback and the guard timer
// look for.
CSystemLib_Source::SwitchRequest CSystemLib_Source::decideRequest(int srcid, int enable, int frontback)
{
    SwitchRequest request;
    // Out-of-range arguments fall back to 0 instead of being rejected: enable 2 and frontback 3
    // both become 0.
    request.enable = (enable == 0 || enable == 1) ? enable : 0;
    request.frontback = (frontback >= 0 && frontback <= 2) ? frontback : 0;
    request.id = srcid;
    request.type = requestSourceType(request.id);
    if (request.id == kSourceCamera)
        request.frontback = 0;

    const int previousBase = m_baseSource;
    // Recorded even if the request is held back below, so the newest wish wins. With 5 pending, a
    // request for 7 sets m_baseSource to 7 and leaves m_changingSource at 5; the callback for 5
    // then finds the mismatch and asks for 7. Interrupt sources leave the base record alone.
    if (request.type != Source_Interrupt)
        m_baseSource = request.id;

    // The camera returns before the change state is touched, so a pending change neither holds it
    // back nor is altered by it.
    if (request.id == kSourceCamera) {
        request.camera = true;
        return request;
    }

    // Returned with call and restartTimer still false, which makes carryOut do nothing. Interrupt
    // requests are not held back.
    if ((m_bSourceChangingStatus || m_pre_interruptSource) && request.type != Source_Interrupt) {
        SYS_LOG(HMI_LOG_END, "%s,m_pre_interruptSource = %d \n", "reqSource", m_pre_interruptSource);
        SYS_LOG(HMI_LOG_END, "%s,m_bSourceChangingStatus = %d \n", "reqSource", m_bSourceChangingStatus);
        return request;
    }

    if (request.type != Source_Interrupt) {
        m_bSourceChangingStatus = true;
        m_changingSource = request.id;
        // Kept for a rollback: with 1 playing and 5 requested, m_baseSource is 5 and this is 1.
        m_sourceBeforeChange = previousBase;
        request.restartTimer = true;
    } else if (request.enable == 0) {
        m_changingSource = request.id;
        // While this flag is set, base requests are recorded but not sent. An interrupt request
        // with enable 1, other than the camera, clears it, as does an interrupt callback that
        // leads to no correction.
        m_pre_interruptSource = true;
    } else {
        m_pre_interruptSource = false;
    }
    request.call = true;
    return request;
}

// Call this without m_lock. A slot connected directly to the signals, or a callback run from
// inside the platform call, may lock m_lock itself, and locking a std::mutex twice on one thread
// is not allowed.
void CSystemLib_Source::carryOut(const SwitchRequest& request)
{
    app_source_handle_t handle = m_appSource.load();
    if (request.camera) {
        if (!handle) {
            SYS_LOG(HMI_LOG_ERROR, "reqSource() app_source_req_camera_on_off no handle \n");
            return;
        }
        // The camera restarts the guard although it sets no change state. If nothing is pending,
        // the timeout finds m_changingSource at 0 and only clears the state.
        emit sysLib_src_sourceChanged_for_stopTimer();
        emit sysLib_src_sourceChanged_for_startTimer();
        SYS_LOG(HMI_LOG_START, "reqSource() app_source_req_camera_on_off start \n");
        app_source_req_camera_on_off(handle, request.enable);
        SYS_LOG(HMI_LOG_END, "reqSource() app_source_req_camera_on_off end \n");
        return;
    }
    // Comes before the handle check, so a base change recorded without a handle still gets its
    // guard. For a correction, this start follows the stop emitted by notfyAppCallBack and leaves
    // the timer running.
    if (request.restartTimer) {
        emit sysLib_src_sourceChanged_for_stopTimer();
        emit sysLib_src_sourceChanged_for_startTimer();
    }
    if (!request.call)
        return;
    if (!handle) {
        SYS_LOG(HMI_LOG_ERROR, "reqSource() app_source_switch_mode no handle, srcid = %d \n", request.id);
        return;
    }
    SYS_LOG(HMI_LOG_START, "reqSource() app_source_switch_mode start _sourcetype = %d, srcid = %d, enable = %d \n",
            request.type, request.id, request.enable);
    app_source_switch_mode(handle, request.type, request.id, request.enable, request.frontback);
    SYS_LOG(HMI_LOG_END, "reqSource() app_source_switch_mode end \n");
}

void CSystemLib_Source::reqSource(int srcid, int enable, int frontback)
{
    SwitchRequest request;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        request = decideRequest(srcid, enable, frontback);
    }
    carryOut(request);
}

// Works out under the lock what the answer means and emits or sends only after releasing it.
// Either a correction is carried out and sysLib_src_sourceChanged is left out, or the change is
// closed and that signal goes to the listeners.
void CSystemLib_Source::notfyAppCallBack(int result, int source, int start_end)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, option = %d,cb_type = %d,start_end = %d \n", __FUNCTION__, result, source, start_end);
    emit sysLib_src_sourceChanged_for_stopTimer();

    const bool interrupt = isCallbackInterruptSource(source);
    bool phoneChangeOk = false;
    bool corrected = false;
    SwitchRequest correction;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // Taken before the flags are altered below, since both the landed-elsewhere test and the
        // refusal test depend on the state as the callback found it.
        const bool changePending = m_bSourceChangingStatus && m_changingSource != 0 && !interrupt;
        // A pending base change that the service reports done on another source than the one
        // asked for: the vehicle plays something the HMI did not ask for.
        const bool landedElsewhere = changePending && m_baseSource == m_changingSource
                && result == SOURCE_OPTION_CHANGE_OK && source != 0 && source != m_changingSource;
        // The source taken to be playing now: the reported one after a success, otherwise the one
        // from before the change.
        const int playing = result == SOURCE_OPTION_CHANGE_OK ? source : m_sourceBeforeChange;
        // Two cases need a new request: the HMI's wish moved on while the change was pending (5
        // requested, 7 now wanted), or the service reports success on another source (5 requested,
        // 3 reported).
        if ((m_baseSource != m_changingSource && m_baseSource != 0 && m_changingSource != 0) || landedElsewhere) {
            // Source 14 is an interrupt source, which rules out landedElsewhere, so this takes a
            // base source and a changing source that differ and are both non-zero. It does not
            // depend on the handle.
            phoneChangeOk = (source == kSourcePhone && start_end == 0 && result == 0);
            if (m_appSource.load()) {
                // The change did not land where the HMI asked: ask for its base source again.
                m_bSourceChangingStatus = false;
                // The pending flag had to be cleared first, or decideRequest would hold this
                // request back as well.
                correction = decideRequest(m_baseSource, 0, 0);
                m_bSourceChangingStatus = !interrupt;
                // decideRequest has just stored the wanted source itself here, because
                // m_baseSource already held it. When 5 is reported done and 7 is wanted, this
                // replaces 7 by 5, so a refusal of 7 falls back to what is playing.
                m_sourceBeforeChange = playing;
                corrected = true;
            }
        }
        if (!corrected) {
            // Must run before m_changingSource is reset below. With 1 playing and 5 refused,
            // m_baseSource goes from 5 back to 1.
            if (changePending && result == SOURCE_OPTION_CHANGE_NG && m_baseSource == m_changingSource) {
                // Refused: the vehicle stays on the source it played, and so does the HMI's record.
                SYS_LOG(HMI_LOG_INFO, "source change to %d refused; the base source stays %d \n", m_changingSource,
                        m_sourceBeforeChange);
                m_baseSource = m_sourceBeforeChange;
            }
            if (interrupt) {
                m_pre_interruptSource = false;
                m_changingSource = 0;
                SYS_LOG(HMI_LOG_CALLBACK, "m_pre_interruptSource = %d\n", m_pre_interruptSource);
            } else {
                m_bSourceChangingStatus = false;
                m_changingSource = 0;
            }
            // A reported source 0 overrides even the value a refusal has just restored.
            if (source == 0 && m_baseSource != 0) {
                SYS_LOG(HMI_LOG_INFO, "app source change to SRC_ID_NON \n");
                m_baseSource = 0;
            }
        }
    }

    if (phoneChangeOk)
        emit sysLib_src_sourcePhoneChgOK();
    if (corrected) {
        carryOut(correction);
        return;
    }
    // Results outside 0 to 9 are merged into 255, so listeners cannot tell 10 from -1.
    const int eventid = (result >= 0 && result <= 9) ? result : 255;
    emit sysLib_src_sourceChanged(eventid, source, start_end);
}

void CSystemLib_Source::notfyNaviMixCallBack(int mix_status)
{
    emit sysLib_src_naviMixStsChanged(mix_status);
}

void CSystemLib_Source::notfyCarplayNaviMixCallBack(int mix_status)
{
    emit sysLib_src_carplayNaviMixStsChanged(mix_status);
}

void CSystemLib_Source::notfyAndroidAutoNaviMixCallBack(int mix_status)
{
    emit sysLib_src_androidautoNaviMixStsChanged(mix_status);
}

void CSystemLib_Source::notifyLvdsStatusCallBack(int status)
{
    // Any status other than 0 and 1 is logged and dropped, whereas the mix callbacks above pass
    // their value on unfiltered.
    if (status != 0 && status != 1) {
        SYS_LOG(HMI_LOG_ERROR, "[FUNC %s]---[LINE %d]---lvdsStatus invalid!\n", __FUNCTION__, __LINE__);
        return;
    }
    emit sysLib_src_LvdsStatus(status);
}

// Handles a change that was not answered within the guard interval. If the wanted and the
// requested source agree, the change is closed and m_baseSource stands without confirmation. If
// they differ, as with 7 wanted after an unanswered 5, the wanted one goes through decideRequest
// again.
void CSystemLib_Source::slot_sourceTimerOut()
{
    // A QTimer repeats by default; stopping it here makes each guard fire once.
    m_sourceTimer->stop();
    SwitchRequest correction;
    bool corrected = false;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (m_baseSource == m_changingSource || m_changingSource == 0) {
            SYS_LOG(HMI_LOG_INFO, "%s m_baseSource = %d, m_changingSource = %d \n", __FUNCTION__, m_baseSource,
                    m_changingSource);
            m_bSourceChangingStatus = false;
            m_changingSource = 0;
        } else if (m_appSource.load()) {
            SYS_LOG(HMI_LOG_INFO, "%s m_baseSource = %d, m_changingSource = %d \n", __FUNCTION__, m_baseSource,
                    m_changingSource);
            m_bSourceChangingStatus = false;
            correction = decideRequest(m_baseSource, 0, 0);
            corrected = true;
        }
    }
    if (corrected)
        carryOut(correction);
}

void CSystemLib_Source::stop_sourceTimerOut()
{
    m_sourceTimer->stop();
}

void CSystemLib_Source::start_sourceTimerOut()
{
    // Starting a running QTimer begins the full interval again.
    m_sourceTimer->start();
}

void CSystemLib_Source::setSourceGuardInterval(int ms)
{
    m_sourceTimer->setInterval(ms);
}

int CSystemLib_Source::sourceGuardInterval() const
{
    return m_sourceTimer->interval();
}

bool CSystemLib_Source::sourceGuardActive() const
{
    return m_sourceTimer->isActive();
}

// Leaves m_lastSource as it is; only getLastSource refreshes that copy.
void CSystemLib_Source::setlastsource(int srcId)
{
    SYS_LOG(HMI_LOG_START, "setlastsource() app_source_hmi_set_last_source start, srcId = %d \n", srcId);
    if (app_source_handle_t handle = m_appSource.load())
        app_source_hmi_set_last_source(handle, srcId);
    SYS_LOG(HMI_LOG_END, "setlastsource() app_source_hmi_set_last_source end \n");
}

void CSystemLib_Source::setCvbsStatus(int status)
{
    SYS_LOG(HMI_LOG_START, "setCvbsStatus() app_source_hmi_set_cvbs_status start, status = %d \n", status);
    if (app_source_handle_t handle = m_appSource.load())
        app_source_hmi_set_cvbs_status(handle, status);
    SYS_LOG(HMI_LOG_END, "setCvbsStatus() app_source_hmi_set_cvbs_status end \n");
}

// The service's base value is only logged: the HMI keeps its own record of the base source.
void CSystemLib_Source::readCurrentSource(const char* operation)
{
    // Both start at 0, so an output the service does not write reads as no source.
    int base = 0;
    int interrupt = 0;
    SYS_LOG(HMI_LOG_START, "%s() app_source_get_current_source start \n", operation);
    app_source_get_current_source(&base, &interrupt);
    m_interruptSource.store(interrupt);
    SYS_LOG(HMI_LOG_END, "%s() app_source_get_current_source end, base = %d, interrupt = %d \n", operation, base,
            interrupt);
}

// An interrupt source takes precedence: with interrupt 14 over base 5 this returns 14, and with
// interrupt 0 it returns 5.
int CSystemLib_Source::getCurrentSource()
{
    readCurrentSource(__FUNCTION__);
    const int interrupt = m_interruptSource.load();
    if (interrupt != 0)
        return interrupt;
    std::lock_guard<std::mutex> locker(m_lock);
    return m_baseSource;
}

int CSystemLib_Source::getInterruptSource()
{
    readCurrentSource(__FUNCTION__);
    return m_interruptSource.load();
}

// Returns the source the HMI wants, which during a pending change may not be playing yet. The
// service read only refreshes m_interruptSource and the log.
int CSystemLib_Source::getBaseSource()
{
    readCurrentSource(__FUNCTION__);
    std::lock_guard<std::mutex> locker(m_lock);
    return m_baseSource;
}

int CSystemLib_Source::getLastSource()
{
    int last = 0;
    SYS_LOG(HMI_LOG_START, "getLastSource() app_source_get_last_source start \n");
    app_source_get_last_source(&last);
    m_lastSource.store(last);
    SYS_LOG(HMI_LOG_END, "getLastSource() app_source_get_last_source end, lastSource = %d \n", last);
    return last;
}

int CSystemLib_Source::getLastIntSource()
{
    int last = 0;
    SYS_LOG(HMI_LOG_START, "getLastIntSource() app_source_get_last_int_source start \n");
    app_source_get_last_int_source(&last);
    SYS_LOG(HMI_LOG_END, "getLastIntSource() app_source_get_last_int_source end, lastIntSource = %d \n", last);
    return last;
}

// Returns 0 when no change is open. After an interrupt request with enable 0 it is that
// interrupt's id, not a base source.
int CSystemLib_Source::getChangingSource()
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_changingSource;
}

bool CSystemLib_Source::getSourceChangingStatus()
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_bSourceChangingStatus;
}

bool CSystemLib_Source::getPreInterruptSource()
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_pre_interruptSource;
}

int CSystemLib_Source::getAboxSourceStatus()
{
    int status = 0;
    SYS_LOG(HMI_LOG_START, "getAboxSourceStatus() app_source_hmi_get_abox_status start \n");
    app_source_hmi_get_abox_status(&status);
    SYS_LOG(HMI_LOG_END, "getAboxSourceStatus() app_source_hmi_get_abox_status end, status = %d \n", status);
    return status;
}

void CSystemLib_Source::systemRecoverStart()
{
    SYS_LOG(HMI_LOG_START, "systemRecoverStart() app_source_factory_reset start \n");
    // Without a handle the call is skipped, yet both log lines still appear, so they do not prove
    // that the service was reached. The power requests below behave the same way.
    if (app_source_handle_t handle = m_appSource.load())
        app_source_factory_reset(handle);
    SYS_LOG(HMI_LOG_END, "systemRecoverStart() app_source_factory_reset end \n");
}

void CSystemLib_Source::reqSourcePowerOn()
{
    SYS_LOG(HMI_LOG_START, "reqSourcePowerOn() app_source_req_power_on start \n");
    if (app_source_handle_t handle = m_appSource.load())
        app_source_req_power_on(handle);
    SYS_LOG(HMI_LOG_END, "reqSourcePowerOn() app_source_req_power_on end \n");
}

void CSystemLib_Source::reqSourcePowerOff()
{
    SYS_LOG(HMI_LOG_START, "reqSourcePowerOff() app_source_req_power_off start \n");
    if (app_source_handle_t handle = m_appSource.load())
        app_source_req_power_off(handle);
    SYS_LOG(HMI_LOG_END, "reqSourcePowerOff() app_source_req_power_off end \n");
}

// Sends the value kept by the latest getLastSource call, or 0 if there was none, so getLastSource
// has to run first. A preceding setlastsource(5) alone does not make this send 5.
void CSystemLib_Source::SetPoweronBaseSrc()
{
    const int last = m_lastSource.load();
    SYS_LOG(HMI_LOG_START, "SetPoweronBaseSrc() app_source_power_on_set_base_src start, m_lastSource = %d \n", last);
    app_source_power_on_set_base_src(last);
    SYS_LOG(HMI_LOG_END, "SetPoweronBaseSrc() app_source_power_on_set_base_src end \n");
}

// The platform's mixing convention: 0 starts mixing, 1 stops it. The flag follows the HMI's own
// requests only.
void CSystemLib_Source::requestMix(const char* operation, const char* serviceCall,
                                   int (*request)(app_source_handle_t, int), std::atomic<bool>& flag, bool mixOn)
{
    SYS_LOG(HMI_LOG_START, "%s() %s start, mix = %d \n", operation, serviceCall, mixOn);
    if (app_source_handle_t handle = m_appSource.load()) {
        request(handle, mixOn ? 0 : 1);
        // Set only when a request was sent. The service's return value is not looked at, so the
        // flag tells what was asked for, not what was achieved.
        flag.store(mixOn);
    }
    SYS_LOG(HMI_LOG_END, "%s() %s end \n", operation, serviceCall);
}

// Here 1 means start, the reverse of the service's convention: status 1 is sent as 0 and sets the
// flag, and any other value is sent as 1 and clears it.
void CSystemLib_Source::reqNaviAudioMix(int status)
{
    requestMix("reqNaviAudioMix", "app_source_req_navi_audio_mix", app_source_req_navi_audio_mix, m_navittsvol,
               status == 1);
}

// Here 0 means start, as in the service and in the Android Auto variant below, so 0 and 1 arrive
// unchanged and any other value stops the mixing.
void CSystemLib_Source::reqCarplayNaviAudioMix(int status)
{
    requestMix("reqCarplayNaviAudioMix", "app_source_req_carplay_mix", app_source_req_carplay_mix, m_carplayNaviVol,
               status == 0);
}

void CSystemLib_Source::reqAndroidAutoNaviAudioMix(int status)
{
    requestMix("reqAndroidAutoNaviAudioMix", "app_source_req_android_auto_mix", app_source_req_android_auto_mix,
               m_androidautoNaviVol, status == 0);
}

bool CSystemLib_Source::getNavittssource()
{
    return m_navittsvol.load();
}

bool CSystemLib_Source::getCarplayNavittssource()
{
    return m_carplayNaviVol.load();
}

bool CSystemLib_Source::getAndroidAutoNavittssource()
{
    return m_androidautoNaviVol.load();
}

void CSystemLib_Source::setCarplayduck(int status)
{
    SYS_LOG(HMI_LOG_START, "setCarplayduck() app_source_req_carplay_duck start, status = %d \n", status);
    // Any non-zero status is sent as 1, so 2 and -1 both arrive as 1.
    if (app_source_handle_t handle = m_appSource.load())
        app_source_req_carplay_duck(handle, status != 0 ? 1 : 0);
    SYS_LOG(HMI_LOG_END, "setCarplayduck() app_source_req_carplay_duck end \n");
}

void CSystemLib_Source::setAndroidAutoduck(int status)
{
    SYS_LOG(HMI_LOG_INFO, "setAndroidAutoduck() status = %d, no request \n", status);
}
