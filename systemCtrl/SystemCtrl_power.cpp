// Power state, ignition, screen-off and warning timers: power and standby events and what they do
// to the sources, ignition off and sleep-out, the HMI's own power-on requests, the end of the
// opening animation, the automatic screen-off and the warning screen. GUI thread only: the
// adapters' events arrive through queued connections.
#include "SystemCtrl.h"

#include <QDateTime>
#include <QTimer>
#include <limits>

#include "MessageTransfer.h"
#include "SystemLib_HdKey.h"
#include "SystemLib_Power.h"
#include "SystemLib_Source.h"
#include "SystemLog.h"

namespace {

const int kOpeningEndDelayMs = 1;
const int kTouchCheckReleased = 3;
const int kSourceAbox = 35;

// Ignition off and the two voltage warnings: the HMI's power requests are ignored.
bool powerRequestsBlocked(int powerCheckFlag)
{
    return powerCheckFlag == 13 || powerCheckFlag == 15 || powerCheckFlag == 16;
}

QString logTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz dddd"));
}

} // namespace

// The factor is both returned and sent as a signal, so each call also informs the listeners.
// Without a power adapter it is 0.
int CSystemCtrl::getWakeupFactor()
{
    const int factor = m_systemLib_power ? m_systemLib_power->getWakeupFactor() : 0;
    emit wakeupFactor(factor);
    return factor;
}

void CSystemCtrl::setPowerEnable(int status)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setPowerEnable(), status = %d \n", status);
    m_iPowerEnable = status;
}

int CSystemCtrl::getPowerEnable()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getPowerEnable(), m_iPowerEnable = %d \n", m_iPowerEnable);
    return m_iPowerEnable;
}

int CSystemCtrl::getPowerStatus()
{
    const int ret = m_systemLib_power ? m_systemLib_power->getPowerStatus() : 0;
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getPowerStatus : ret = %d \n", ret);
    return ret;
}

void CSystemCtrl::setAppAnimOpeningend()
{
    if (m_systemLib_power)
        m_systemLib_power->appAnimOpeningend();
}

void CSystemCtrl::attchAppAnim()
{
    if (m_systemLib_power)
        m_systemLib_power->attchAppAnim();
}

bool CSystemCtrl::getAppAnimPlayEnd()
{
    return m_systemLib_power && m_systemLib_power->getAppAnimPlayEnd();
}

bool CSystemCtrl::getAppAnimWarningEnd()
{
    return m_systemLib_power && m_systemLib_power->getAppAnimWarningEnd();
}

// Each requester type holds one bit; power goes off only when the HMI asked for it and the last
// requester let go.
void CSystemCtrl::setPowerState(int powerState, int powType)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setPowerState(), powerState = %d, powType = %d, m_powerCheckFlag = %d \n",
            powerState, powType, m_powerCheckFlag);
    // Blocked requests return before the mask is touched, so they leave no trace in
    // m_powerOnRequesters.
    if (powerRequestsBlocked(m_powerCheckFlag))
        return;
    if (powType >= 0 && powType <= 31) {
        // The shift is done on an unsigned 1 because type 31 would overflow a signed int.
        const int bit = static_cast<int>(1u << powType);
        if (powerState == 1)
            m_powerOnRequesters |= bit;
        else if (powerState == 0)
            m_powerOnRequesters &= ~bit;
    } else {
        SYS_LOG(HMI_LOG_ERROR, "CSystemCtrl::setPowerState(), invalid powType = %d \n", powType);
    }
    // The mask is already updated here, so a requester that asks while power is on still counts as
    // a holder. m_hmiPowerOn is not set on that path: power that was on for another reason is not
    // switched off when the requesters let go.
    if (powerState == getPowerStatus() || !m_systemLib_hdkey)
        return;
    if (powerState == 1) {
        m_hmiPowerOn = true;
        m_systemLib_hdkey->setPowerState(1);
    } else if (powerState == 0 && m_hmiPowerOn && m_powerOnRequesters == 0) {
        m_hmiPowerOn = false;
        m_systemLib_hdkey->setPowerState(0);
    }
}

// Voice recognition requests skip the requester mask and m_hmiPowerOn. They are passed on directly
// when they differ from the present state, under the same block as setPowerState().
void CSystemCtrl::setPowerStateForVR(int powerState)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setPowerStateForVR(), powerState = %d \n", powerState);
    if (powerRequestsBlocked(m_powerCheckFlag))
        return;
    if (powerState != getPowerStatus() && m_systemLib_hdkey)
        m_systemLib_hdkey->setPowerState(powerState);
}

// accStatus 1 asks for the screen to go dark, other values for it to be shown.
// slot_autoShutScreenTimer() comes in here with 1.
void CSystemCtrl::setScreenStatus(int accStatus)
{
    SYS_LOG(HMI_LOG_START, "[%s]---[%s]---set accStatus = %d\n", __FUNCTION__, __FILE__, accStatus);
    if (accStatus == 1) {
        const int currSource = getCurrentSource();
        // While the A-box is the current source, the display page is not requested and
        // m_screenDisplayStatus keeps its value; the screen-off timer is stopped.
        if (currSource == kSourceAbox) {
            SYS_LOG(HMI_LOG_INFO, "Current source is abox,not set display balck page, currSource = %d \n", currSource);
            if (m_autoShutScreenTimer)
                m_autoShutScreenTimer->stop();
        } else {
            emit autoShutOffScreen();
            m_screenDisplayStatus = false;
        }
    } else {
        m_screenDisplayStatus = true;
    }
    // Both values stay 0 if there is no message transfer object to fill them in. The member is
    // preferred over instance() when it is set.
    int brightness = 0;
    int daynight = 0;
    if (CMessageTransfer* transfer = m_messageTransfer ? m_messageTransfer : CMessageTransfer::instance())
        transfer->getScreenStatus(brightness, daynight);
    if (m_systemLib_power)
        m_systemLib_power->setScreenStatus(brightness, daynight, accStatus);
}

bool CSystemCtrl::getScreenDisplayStatus()
{
    SYS_LOG(HMI_LOG_INFO, "[%s]---[%s]---screen_status = %d\n", __FUNCTION__, __FILE__, m_screenDisplayStatus);
    return m_screenDisplayStatus;
}

// The last source is restored only once the start-up warning has been acknowledged.
void CSystemCtrl::setWarningFlag(bool flag)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setWarningFlag(), flag = %d \n", flag);
    m_warningFlag = flag;
    emit warningFlagChange();
    if (!flag)
        reqLastSource();
}

bool CSystemCtrl::getWarningFlag()
{
    return m_warningFlag;
}

int CSystemCtrl::getpowercheckFlag()
{
    return m_powerCheckFlag;
}

void CSystemCtrl::setWarningScreenTimerStart()
{
    SYS_LOG(HMI_LOG_INFO, "setWarningScreenTimerStart %s \n", qPrintable(logTime()));
    if (!m_warningScreenTimer)
        return;
    m_warningScreenTimer->start();
    // Setting the interval restarts the running timer: it fires every 3 s.
    m_warningScreenTimer->setInterval(m_warningScreenIntervalMs);
}

void CSystemCtrl::setWarningScreenTimerStop()
{
    SYS_LOG(HMI_LOG_INFO, "setWarningScreenTimerStop %s \n", qPrintable(logTime()));
    if (m_warningScreenTimer)
        m_warningScreenTimer->stop();
}

// The timer is not stopped here; that is left to setWarningScreenTimerStop().
void CSystemCtrl::slot_warningScreenTimerOut()
{
    emit colseWarningScreen();
}

// Listeners are told in two steps: powerNoticeBeforToAppSource() goes out before the sources are
// switched and powerNotice() after it. Moving the source call would change what the receivers of
// either signal find.
void CSystemCtrl::slot_sysLib_power_powerStatusChanged(int status)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_power_powerStatusChanged(), status = %d \n", status);
    // m_powerTimer is the fallback for a power status that does not come. The status is here, so
    // slot_powerTimerOut() must no longer run.
    if (m_lineDiagAnswered && m_powerTimer)
        m_powerTimer->stop();
    m_powerStatus = status;
    emit powerNoticeBeforToAppSource(status);
    sendPowerStatusToSource(status);
    emit powerNotice(status);
    // The flag is cleared first, so the opening animation is ended once for each answer. The 1 ms
    // timer moves that work out of this slot, to after its receivers have returned to the event
    // loop.
    if (m_lineDiagAnswered) {
        m_lineDiagAnswered = false;
        if (m_openingEndTimer)
            m_openingEndTimer->start(kOpeningEndDelayMs);
    }
}

// States 0 and 2 switch the sources off, and 1 and 3 switch them on. Only state 1 also brings back
// the last source; state 3 leaves the choice to others. Unknown states do nothing.
void CSystemCtrl::sendPowerStatusToSource(int type)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::sendPowerStatusToSource(), type = %d \n", type);
    if (!m_systemLib_source)
        return;
    switch (type) {
    case 0:
    case 2:
        m_systemLib_source->reqSourcePowerOff();
        break;
    case 1:
        m_systemLib_source->reqSourcePowerOn();
        reqLastSource();
        break;
    case 3:
        m_systemLib_source->reqSourcePowerOn();
        break;
    default:
        break;
    }
}

// Second half of the path that starts in slot_sysLib_power_powerStatusChanged(). The timer is
// stopped so that the end is reported once, and the animation is attached before it is ended.
void CSystemCtrl::slot_appAnimOpeningendTimer()
{
    if (m_openingEndTimer)
        m_openingEndTimer->stop();
    attchAppAnim();
    setAppAnimOpeningend();
}

// Runs when m_powerTimer expires before a power status arrived, and ends the opening without it.
// Clearing m_lineDiagAnswered keeps a late status from starting m_openingEndTimer and ending the
// animation a second time.
void CSystemCtrl::slot_powerTimerOut()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_powerTimerOut() \n");
    m_lineDiagAnswered = false;
    if (m_powerTimer)
        m_powerTimer->stop();
    // The callback gets only 1 or 0: states 2 and 3 are reported as 0, just as a missing adapter
    // is.
    if (m_systemLib_power)
        m_systemLib_power->notfyPowerCallBack(getPowerStatus() == 1 ? 1 : 0);
    attchAppAnim();
    setAppAnimOpeningend();
}

void CSystemCtrl::slot_sysLib_power_stdbyinStatusChanged()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_power_stdbyinStatusChanged() \n");
    emit stdbyinNotice();
}

void CSystemCtrl::slot_sysLib_power_mh_restart()
{
    emit mh_restart_Signal();
}

void CSystemCtrl::slot_sysLib_power_aa_restart()
{
    emit aa_restart_Signal();
}

// The flag is set before the signal, so a receiver that asks for power in its slot is already
// blocked. Flag 13 also makes reqSource() protect the last source against dummy requests.
void CSystemCtrl::slot_sysLib_HdKey_powerignoff()
{
    SYS_LOG(HMI_LOG_START, "CSystemCtrl::solt_sysLib_HdKey_powerignoff\n");
    m_powerCheckFlag = 13;
    emit powerIGNOff();
    auto_Displayoff_Shield();
}

// Flag 14 lifts the block set by ignition off. With m_hmiPowerOn cleared, a requester that lets go
// later cannot switch power off until the HMI has switched it on again.
void CSystemCtrl::slot_sysLib_HdKey_psleepout()
{
    SYS_LOG(HMI_LOG_START, "CSystemCtrl::solt_sysLib_HdKey_psleepout\n");
    m_powerCheckFlag = 14;
    m_hmiPowerOn = false;
    emit pSleepout();
    auto_Displayoff_Unshield();
}

// Only ignition off is remembered; other states do not clear the mark. reqLastSource() uses it to
// decide how an interrupted A-box is handled, and clears it.
void CSystemCtrl::noticeIgnitionStatus(int ignitionState)
{
    SYS_LOG(HMI_LOG_START, "[%s]---MessageTransfer notice systemCtrl ignition status!---ignitionState = %d \n",
            __FUNCTION__, ignitionState);
    if (ignitionState == 0)
        m_ignOffPending = true;
}

void CSystemCtrl::onGestureTypsSignal(int type)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::onGestureTypsSignal(), type = %d \n", type);
    gestureCheckFunction(type);
}

// The screen-off time stored in "hmi_system.conf" is in milliseconds; zero means switched off.
void CSystemCtrl::autoShutScreenDateInit()
{
    SYS_LOG(HMI_LOG_INFO, "autoShutScreenDateInit in\n");
    if (m_aboxAutoOffTime != 0) {
        m_autoScreenOffSwitch = true;
        m_autoShutScreenTime = m_aboxAutoOffTime;
    } else {
        m_autoScreenOffSwitch = false;
        m_autoShutScreenTime = 0;
    }
}

// Three conditions must hold for the timer to run: this state, the user's switch, and a last touch
// check of type 3. If the state is enabled while the touch type is another one, nothing starts
// here.
void CSystemCtrl::setAutoScreenOffState(bool state)
{
    SYS_LOG(HMI_LOG_INFO, "setAutoScreenOffState in\n");
    m_autoScreenOffEnabled = state;
    if (!m_autoShutScreenTimer)
        return;
    if (!state)
        m_autoShutScreenTimer->stop();
    else if (m_lastTouchCheckType == kTouchCheckReleased && m_autoScreenOffSwitch)
        m_autoShutScreenTimer->start(m_autoShutScreenTime);
}

void CSystemCtrl::setAutoScreenOffTime(bool switch_sts, int second)
{
    SYS_LOG(HMI_LOG_INFO, "setAutoScreenOffTime in\n");
    // Out of range seconds would overflow the millisecond value: kept to what a timer can take.
    const int seconds = qBound(0, second, std::numeric_limits<int>::max() / 1000);
    if (seconds != second)
        SYS_LOG(HMI_LOG_ERROR, "setAutoScreenOffTime, second = %d out of range \n", second);
    m_autoShutScreenTime = seconds * 1000;
    m_autoScreenOffSwitch = switch_sts;
    // A running timer still has the old interval, so it is stopped in any case and started again
    // only if all conditions hold.
    if (m_autoShutScreenTimer)
        m_autoShutScreenTimer->stop();
    m_aboxAutoOffTime = m_autoShutScreenTime;
    writeSystemKey("m_aboxAutoOffTime", m_aboxAutoOffTime);
    if (m_autoShutScreenTimer && m_autoScreenOffEnabled && m_lastTouchCheckType == kTouchCheckReleased && switch_sts)
        m_autoShutScreenTimer->start(m_autoShutScreenTime);
}

// The result is in milliseconds although the setter takes seconds: 30 set there comes back as
// 30000.
int CSystemCtrl::getAutoScreenOffTime()
{
    return m_aboxAutoOffTime;
}

// Stopped first, so the screen-off is requested once until something starts the timer again.
void CSystemCtrl::slot_autoShutScreenTimer()
{
    SYS_LOG(HMI_LOG_INFO, "slot_autoShutScreenTimer in\n");
    if (m_autoShutScreenTimer)
        m_autoShutScreenTimer->stop();
    setScreenStatus(1);
}
