/*
 * Turns the platform's power, standby, restart and animation callbacks into Qt signals and passes
 * requests back to the platform. Each C callback forwards to the live adapter, whose method
 * records state where there is some, emits a signal and, for power and standby, answers the
 * service at once. The constructor attaches the common handle; the animation handle comes from
 * registerCallBack or attchAppAnim, whichever runs first. Code that uses either handle checks it
 * for null, because an attach may give none.
 */
#include "SystemLib_Power.h"

#include "SystemLog.h"

// The acknowledgement is sent by the adapter's method, so an event dropped here for want of an
// adapter is not acknowledged either.
extern "C" void power_call_back(int power_on)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, is_power_on = %d \n", __FUNCTION__, power_on);
    if (!CSystemLib_Power::forwardCallback(&CSystemLib_Power::notfyPowerCallBack, power_on))
        SYS_LOG(HMI_LOG_ERROR, "%s, no power adapter, event dropped \n", __FUNCTION__);
}

extern "C" void stdby_call_back(void)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s \n", __FUNCTION__);
    if (!CSystemLib_Power::forwardCallback(&CSystemLib_Power::notfyStdbycallback))
        SYS_LOG(HMI_LOG_ERROR, "%s, no power adapter, event dropped \n", __FUNCTION__);
}

// The result of forwardCallback is not needed: a restart event has no acknowledgement, and without
// an adapter it is simply dropped.
extern "C" void mh_restart_call_back(void)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s \n", __FUNCTION__);
    CSystemLib_Power::forwardCallback(&CSystemLib_Power::notfyMhRestartCallBack);
}

extern "C" void AA_restart_call_back(void)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s \n", __FUNCTION__);
    CSystemLib_Power::forwardCallback(&CSystemLib_Power::notfyAARestartCallBack);
}

// The trailing 0 marks the end of the opening animation; appAnimWarningEndCallBack passes 1 to the
// same method.
extern "C" void appAnimEndCallBack(void* data)
{
    SYS_LOG(HMI_LOG_CALLBACK, "appAnimEndCallBack() \n");
    CSystemLib_Power::forwardCallback(&CSystemLib_Power::notfyAppCallBack_AppAnimEnd, data, 0);
}

extern "C" void appAnimWarningEndCallBack(void* data)
{
    SYS_LOG(HMI_LOG_CALLBACK, "appAnimWarningEndCallBack() \n");
    CSystemLib_Power::forwardCallback(&CSystemLib_Power::notfyAppCallBack_AppAnimEnd, data, 1);
}

// Runs inside instance(), which holds the lifetime lock exclusively. A callback that arrives
// meanwhile waits for that lock, so nothing here may wait for a callback or call instance() again.
CSystemLib_Power::CSystemLib_Power()
{
    getWakeupFactor();
    // Attached through a local variable because the member is atomic and the service needs a plain
    // handle to write to. If it writes none, the null is stored and setScreenStatus refuses to
    // work.
    app_common_handle_t common = nullptr;
    app_common_attach(&common);
    m_AppComm.store(common);
}

CSystemLib_Power::~CSystemLib_Power() = default;

void CSystemLib_Power::registerCallBack()
{
    SYS_LOG(HMI_LOG_START, "CSystemLib_Power::registerCallBack() \n");
    const kiv_cas_int res_power = kiv_cas_reg_signal_power(g_info, power_call_back);
    const kiv_cas_int res_stdby_in = kiv_cas_reg_signal_stdby_in(g_info, stdby_call_back);
    kiv_cas_reg_signal_mh_exit(g_info, mh_restart_call_back);

    // A handle that attchAppAnim has already obtained is used again, so the callbacks are
    // registered on the same handle that appAnimOpeningend uses.
    app_anim_handle_t anim = m_AppAnim.load();
    if (!anim) {
        app_anim_attach(&anim);
        m_AppAnim.store(anim);
    }
    // Without a handle only the two animation callbacks are missing; the power, standby and
    // restart registrations above have already been made.
    if (anim) {
        app_anim_reg_callback_signal(anim, appAnimEndCallBack, APP_ANIM_SIGNAL_OPENING_END, nullptr);
        app_anim_reg_callback_signal(anim, appAnimWarningEndCallBack, APP_ANIM_SIGNAL_WARNING_END, nullptr);
    } else {
        SYS_LOG(HMI_LOG_ERROR, "CSystemLib_Power::registerCallBack() app_anim_attach gave no handle \n");
    }
    SYS_LOG(HMI_LOG_END, "res_power = %d, res_stdby_in = %d \n", res_power, res_stdby_in);
}

void CSystemLib_Power::notfyPowerCallBack(int result)
{
    SYS_LOG(HMI_LOG_START, "%s,result = %d \n", __FUNCTION__, result);
    // Only 0 to 3 are stored. For any other value, such as 7, the last stored status is emitted
    // and acknowledged in its place, which is 0 if none has been stored yet.
    if (result >= 0 && result <= 3)
        m_powerEventStatus.store(result);
    const int status = m_powerEventStatus.load();
    emit sysLib_power_powerStatusChanged(status);
    // Acknowledged on the callback thread, before the controller has handled the event.
    powerresult(status, 1);
}

void CSystemLib_Power::notfyStdbycallback()
{
    SYS_LOG(HMI_LOG_START, "%s \n", __FUNCTION__);
    emit sysLib_power_stdbyinStatusChanged();
    // The answer is fixed and does not depend on any slot, so a receiver of the signal cannot
    // refuse the standby.
    stdbyresult(1, 1);
}

void CSystemLib_Power::notfyMhRestartCallBack()
{
    emit sysLib_power_mh_restart();
}

void CSystemLib_Power::notfyAARestartCallBack()
{
    emit sysLib_power_AA_restart();
}

// Each flag is set before its signal goes out, so a slot that calls the matching getter already
// reads true. The flags are not set back here, so code that connects too late for the signal can
// still ask. Any other value of which does nothing.
void CSystemLib_Power::notfyAppCallBack_AppAnimEnd(void* data, int which)
{
    Q_UNUSED(data);
    if (which == 0) {
        m_appAnimPlayEnd.store(true);
        emit appAnimPlayEnd();
    } else if (which == 1) {
        m_appAnimWarningEnd.store(true);
        emit appAnimWarningEnd();
    }
}

// The service takes truth values, so the statuses 1, 2 and 3 are all reported as true and only 0
// as false.
void CSystemLib_Power::powerresult(int power_on, int is_ok)
{
    SYS_LOG(HMI_LOG_INFO, "powerresult(), is_power_on = %d is_ok = %d \n", power_on, is_ok);
    kiv_cas_power_result(g_info, power_on != 0, is_ok != 0);
}

void CSystemLib_Power::stdbyresult(int stdby_in, int is_ok)
{
    SYS_LOG(HMI_LOG_INFO, "stdbyresult(), is_stdby_in = %d is_ok = %d \n", stdby_in, is_ok);
    kiv_cas_stdby_result(g_info, stdby_in != 0, is_ok != 0);
}

// Returns the last status that notfyPowerCallBack stored, or 0 before the first. It does not ask
// the service, as getPowerStatus does.
int CSystemLib_Power::getPowerEventStatus()
{
    const int status = m_powerEventStatus.load();
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Power::getPowerEventStatus(), m_powerEventStatus = %d \n", status);
    return status;
}

// The service reports 1 for powered off; anything else counts as powered on.
int CSystemLib_Power::getPowerStatus()
{
    // If the service writes nothing, status stays 0 and the method answers 1, powered on. The
    // call's own result goes only to the log.
    int status = 0;
    const kiv_cas_int res = kiv_cas_get_last_power_status(g_info, &status);
    const int i_power = status == 1 ? 0 : 1;
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Power::getPowerStatus(), i_power = %d , res = %d \n", i_power, res);
    return i_power;
}

// The 0 set beforehand is also what the caller gets when the service writes no factor.
int CSystemLib_Power::getWakeupFactor()
{
    int factor = 0;
    kiv_cas_get_wakeup_factor(g_info, &factor);
    return factor;
}

bool CSystemLib_Power::getAppAnimPlayEnd()
{
    return m_appAnimPlayEnd.load();
}

bool CSystemLib_Power::getAppAnimWarningEnd()
{
    return m_appAnimWarningEnd.load();
}

// Obtains the handle without registering callbacks, so appAnimOpeningend can be used before
// registerCallBack. A handle already present is kept.
void CSystemLib_Power::attchAppAnim()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Power::attchAppAnim() \n");
    if (!m_AppAnim.load()) {
        app_anim_handle_t anim = nullptr;
        app_anim_attach(&anim);
        m_AppAnim.store(anim);
    }
}

// Does nothing without a handle, so attchAppAnim or registerCallBack has to come first.
void CSystemLib_Power::appAnimOpeningend()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Power::appAnimOpeningend() \n");
    if (app_anim_handle_t anim = m_AppAnim.load()) {
        SYS_LOG(HMI_LOG_INFO, "CSystemLib_Power::appAnimOpeningend() NULL != m_AppAnim \n");
        app_anim_opening_end(anim);
    }
}

void CSystemLib_Power::setScreenStatus(int brightness, int daynight, int accStatus)
{
    // The handle is attached only in the constructor and not tried again here: if that gave none,
    // every call logs the error and returns without touching the screen.
    app_common_handle_t common = m_AppComm.load();
    if (!common) {
        SYS_LOG(HMI_LOG_ERROR, "[%s]---[%s]---m_AppComm = NULL!\n", __FUNCTION__, __FILE__);
        return;
    }
    SYS_LOG(HMI_LOG_INFO, "[%s]---[%s]---brightnessStatus = %d\tdaynightStatus = %d\taccStatus = %d\n", __FUNCTION__,
            __FILE__, brightness, daynight, accStatus);
    app_common_set_car_lcd_off(common, brightness, daynight, accStatus);
}
