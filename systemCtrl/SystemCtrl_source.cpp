// Source requests from QML and the notifications of source changes. The source state lives in
// the source adapter and the service; the controller keeps the request bookkeeping and the
// ACC-OFF source (persisted in "hmi_system.conf").
#include "SystemCtrl.h"
#include <QThread>
#include <QTimer>
#include "SystemLib_Source.h"
#include "SystemLog.h"

namespace {
const int kSrcPhone = 14;
const int kSrcVR = 15;
const int kSrcDummy = 27;
const int kSrcDummy2 = 32;
const int kSrcAbox = 35;
const int kBlackLayer = 8;
} // namespace

// In these requests enable 0 starts a source and 1 ends it, as the A-box branches of
// sendSrcChangeOK() show. The steps run in a fixed order: bookkeeping, saving the last source,
// signals to QML, the request itself, then putting the last source back.
void CSystemCtrl::reqSource(int srcid, int enable, int frontback)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::reqSource(), srcid = %d, enable = %d, frontback = %d \n", srcid, enable, frontback);
    // A request for a source other than 27 makes the remembered ACC-OFF source obsolete, so it is
    // cleared in memory and in the file. The source number is kept for reqACCOFFSource(), which
    // needs it when 27 is the current source.
    if (srcid != kSrcDummy) {
        m_lastNonDummySource = srcid;
        m_reqlastSource = 0;
        m_reqACCOFFsource = 0;
        writeSystemKey("m_reqACCOFFsource", m_reqACCOFFsource);
    }
    m_reqSourceId = srcid;

    // A dummy request while the ignition is off or the voltage is out of range must not replace
    // the last source the service keeps.
    const bool keepLastSource = (m_powerCheckFlag == 13 || m_powerCheckFlag == 15 || m_powerCheckFlag == 16)
                                && (srcid == kSrcDummy || srcid == kSrcDummy2);
    // Read before the request goes out, since the request itself may change what the adapter
    // reports as the last source.
    const int keptLastSource = keepLastSource ? getLastsource() : 0;

    emit setIpodModeForSource(srcid, enable);
    // When the A-box ends, the base source underneath comes forward again, so it gets the signal
    // with 0 as well.
    if (srcid == kSrcAbox && enable == 1)
        emit setIpodModeForSource(getBaseSource(), 0);
    // Two cases need this signal: the phone is requested while the A-box is the interrupt source,
    // or the A-box itself is ended.
    if ((srcid == kSrcPhone && getInterruptSource() == kSrcAbox) || (srcid == kSrcAbox && enable == 1))
        emit setLVDSRequestToAbox();

    if (m_systemLib_source)
        m_systemLib_source->reqSource(srcid, enable, frontback);
    if (keepLastSource)
        setlastsource(keptLastSource);
}

// Called at power-on by sendPowerStatusToSource() and again when the warning is cleared. It does
// nothing while the warning is up, and m_ignOffPending then stays set for the later call.
void CSystemCtrl::reqLastSource()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::reqLastSource() \n");
    if (m_warningFlag || !m_systemLib_source)
        return;
    const int lastInterrupt = m_systemLib_source->getLastIntSource();
    const int lastSource = m_systemLib_source->getLastSource();
    m_reqlastSource = lastSource;

    int target = lastSource;
    // A phone, voice or A-box interrupt takes precedence over the last source, and the base is set
    // first so that there is something below it. Example: last source 1 and last interrupt 14 give
    // changeSrc(14, true); with last interrupt 0 it is changeSrc(1, true).
    if (lastInterrupt == kSrcPhone || lastInterrupt == kSrcVR || lastInterrupt == kSrcAbox) {
        m_systemLib_source->SetPoweronBaseSrc();
        target = lastInterrupt;
    }
    // With last source 1, last interrupt 35 and the ignition mark set, changeSrc(1, true) goes out
    // and then the A-box is ended with enable 1. Without the mark the A-box itself is restored
    // through changeSrc(35, true).
    if (target == kSrcAbox && m_ignOffPending) {
        // The A-box was interrupted by ignition off: go back to the base source and end it.
        emit changeSrc(lastSource, true);
        reqSource(kSrcAbox, 1, 0);
    } else {
        emit changeSrc(target, true);
    }
    // The mark counts for one restore; if it stayed, a later A-box restore would be ended as well.
    m_ignOffPending = false;
}

// This getter and those below return 0 without a source adapter. reqACCOFFSource() reads a current
// source of 0 as none.
int CSystemCtrl::getCurrentSource()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getCurrentSource() \n");
    return m_systemLib_source ? m_systemLib_source->getCurrentSource() : 0;
}

int CSystemCtrl::getInterruptSource()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getInterruptSource() \n");
    return m_systemLib_source ? m_systemLib_source->getInterruptSource() : 0;
}

int CSystemCtrl::getBaseSource()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getBaseSource() \n");
    return m_systemLib_source ? m_systemLib_source->getBaseSource() : 0;
}

int CSystemCtrl::getLastsource()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getLastsource() \n");
    return m_systemLib_source ? m_systemLib_source->getLastSource() : 0;
}

int CSystemCtrl::getLastInterruptSource()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getLastInterruptSource() \n");
    return m_systemLib_source ? m_systemLib_source->getLastIntSource() : 0;
}

int CSystemCtrl::getAboxStatus()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getAboxStatus() \n");
    return m_systemLib_source ? m_systemLib_source->getAboxSourceStatus() : 0;
}

bool CSystemCtrl::getSourceChangingStatus()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getSourceChangingStatus() \n");
    return m_systemLib_source && m_systemLib_source->getSourceChangingStatus();
}

int CSystemCtrl::getChangingSource()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getChangingSource() \n");
    return m_systemLib_source ? m_systemLib_source->getChangingSource() : 0;
}

// reqSource() uses this to put the last source back after a dummy request.
void CSystemCtrl::setlastsource(int srcID)
{
    if (m_systemLib_source)
        m_systemLib_source->setlastsource(srcID);
}

void CSystemCtrl::sysSetCvbsStatus(int status)
{
    if (m_systemLib_source)
        m_systemLib_source->setCvbsStatus(status);
}

void CSystemCtrl::sysRecoverStart()
{
    if (m_systemLib_source)
        m_systemLib_source->systemRecoverStart();
}

void CSystemCtrl::reqNaviAudioMix(int status)
{
    if (m_systemLib_source)
        m_systemLib_source->reqNaviAudioMix(status);
}

void CSystemCtrl::reqCarplayNaviAudioMix(int status)
{
    if (m_systemLib_source)
        m_systemLib_source->reqCarplayNaviAudioMix(status);
}

void CSystemCtrl::reqAndroidAutoNaviAudioMix(int status)
{
    if (m_systemLib_source)
        m_systemLib_source->reqAndroidAutoNaviAudioMix(status);
}

void CSystemCtrl::setCarplayduck(int status)
{
    if (m_systemLib_source)
        m_systemLib_source->setCarplayduck(status);
}

void CSystemCtrl::changeApp(int appID, int enterAction)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::changeApp  \n");
    emit changeAppSrc(appID, enterAction);
}

// Passes the last source on with the signal, which is 0 when there is no adapter.
void CSystemCtrl::startLastSourceCtrl()
{
    emit startLastSourceCtrlSignals(getLastsource());
}

void CSystemCtrl::setiPodorCarpalyFlag(int status)
{
    writeSystemKey("m_ipodCarplayFlag", status);
    m_ipodCarplayFlag = status;
}

// The file is read on each call, and the member serves only as the fallback and takes over the
// result.
int CSystemCtrl::getiPodorCarpalyFlag()
{
    m_ipodCarplayFlag = readSystemKey("m_ipodCarplayFlag", m_ipodCarplayFlag);
    return m_ipodCarplayFlag;
}

// Chooses the source to remember for ACC off. A current source of 1 is stored as 1; a current
// source of 0 is replaced by the last source. If 27 is current, the last other source requested is
// taken, for example 2, and if there was none the earlier value stays.
void CSystemCtrl::reqACCOFFSource()
{
    SYS_LOG(HMI_LOG_START, "reqACCOFFSource\n");
    const int current = getCurrentSource();
    int source = m_reqACCOFFsource;
    if (current == kSrcDummy) {
        if (m_lastNonDummySource != 0)
            source = m_lastNonDummySource;
    } else {
        source = current != 0 ? current : getLastsource();
    }
    m_reqACCOFFsource = source;
    // Written to the file at once, because getACCOFFSource() reads it from there.
    writeSystemKey("m_reqACCOFFsource", m_reqACCOFFsource);
}

int CSystemCtrl::getACCOFFSource()
{
    m_reqACCOFFsource = readSystemKey("m_reqACCOFFsource", m_reqACCOFFsource);
    SYS_LOG(HMI_LOG_START, "getACCOFFSource m_reqACCOFFsource =  %d", m_reqACCOFFsource);
    return m_reqACCOFFsource;
}

int CSystemCtrl::getReqLastSource()
{
    SYS_LOG(HMI_LOG_START, "getReqLastSource m_reqlastSource =  %d", m_reqlastSource);
    return m_reqlastSource;
}

// The source must be recorded before the power-off request, which may change the current source.
void CSystemCtrl::ignoffNoticeSource()
{
    kiv_debug_log(LOG_MODULE_DATETIME, HMI_LOG_CALLBACK, "---- %s ---\n", __FUNCTION__);
    reqACCOFFSource();
    if (m_systemLib_source)
        m_systemLib_source->reqSourcePowerOff();
}

// Translates the adapter's event numbers into signals. Only event 0, a completed change, goes on
// to sendSrcChangeOK(), and the general srcChangeOK() is emitted before the one for the single
// source. Unknown events are ignored.
void CSystemCtrl::slot_sysLib_src_sourceChanged(int eventid, int sourcetype, int source_enable)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_src_sourceChanged(), eventid = %d, sourcetype = %d, frontback = %d \n",
            eventid, sourcetype, source_enable);
    switch (eventid) {
    case 0:
        emit srcChangeOK(sourcetype, source_enable);
        sendSrcChangeOK(sourcetype, source_enable);
        break;
    case 1:
        emit srcChangeNG(sourcetype, source_enable);
        break;
    case 2:
        emit srcNaviPlayOK();
        break;
    case 3:
        emit srcNaviPlayNG();
        break;
    case 4:
        emit srcNaviStopOK();
        break;
    case 5:
        emit srcNaviStopNG();
        break;
    case 6:
        emit srcRecoverOK();
        break;
    case 7:
        emit srcRecoverNG();
        break;
    case 8:
        emit srcPowerOn();
        break;
    case 9:
        emit srcPowerOff();
        break;
    default:
        break;
    }
}

// One signal for each known source number; numbers without a case are logged and dropped. Apart
// from the log, source_enable matters only for the A-box.
void CSystemCtrl::sendSrcChangeOK(int sourcetype, int source_enable)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::srcChangeOK,sourcetype = %d, source_enable = %d \n", sourcetype, source_enable);
    switch (sourcetype) {
    case 0: emit srcNonChangeOK(); break;
    case 1: emit srcRadioChangeOK(); break;
    case 2: emit srcUSB1ChangeOK(); break;
    case 6: emit srcApplinkChangeOK(); break;
    case 7: emit srcBTAChangeOK(); break;
    case 9: emit srcIPODChangeOK(); break;
    case 11: emit srcAirplayChangeOK(); break;
    case 12: emit srcMirrocastChangeOK(); break;
    case 14: emit srcPhoneChangeOK(); break;
    case 15: emit srcVRChangeOK(); break;
    case 17: emit srcCameraVideoChangeOK(); break;
    case 18: emit srcNaviVideoChangeOK(); break;
    case 19: emit srcUSBVideo1ChangeOK(); break;
    case 24: emit srcImageUSB1ChangeOK(); break;
    // Both dummy sources share one signal, so a receiver cannot tell 27 from 32 by it.
    case 27:
    case 32: emit srcDummyChangeOK(); break;
    case 30: emit srcMirrorlinkVideoChangeOK(); break;
    case 31: emit srcEnterChangeOK(); break;
    case 35:
        // The screen must not switch off by itself while the A-box is shown, so its start stops
        // the timer. Values other than 0 and 1 do nothing.
        if (source_enable == 0) {
            emit srcAboxStartOK();
            SYS_LOG(HMI_LOG_INFO, "[func %s]---[line %d]---Abox source start!m_autoShutScreenTimer stop!\n", __FUNCTION__,
                    __LINE__);
            if (m_autoShutScreenTimer)
                m_autoShutScreenTimer->stop();
        } else if (source_enable == 1) {
            emit srcAboxEndOK();
            // These are the conditions of setAutoScreenOffState(), so the countdown begins anew
            // only if it would be allowed there. The 3 equals kTouchCheckReleased, which is local
            // to the power file and must be kept in step.
            if (m_autoScreenOffEnabled && m_lastTouchCheckType == 3 && m_autoScreenOffSwitch && m_autoShutScreenTimer) {
                SYS_LOG(HMI_LOG_INFO,
                        "[func %s]---[line %d]---Abox source end!m_autoShutScreenTimer start!m_autoShutScreenTime = \n",
                        __FUNCTION__, __LINE__);
                m_autoShutScreenTimer->start(m_autoShutScreenTime);
            }
        }
        break;
    case 36: emit srcCarplayMusicChangeOK(); break;
    case 37: emit srcCarplaySiriChangeOK(); break;
    case 39: emit srcAndroidAutoMusicChangeOK(); break;
    default: break;
    }
}

// Status 1 puts layer 8 at 5, which brings the black cover to the top; other values put it at 1,
// which hides it.
void CSystemCtrl::slot_sysLib_src_LvdsStatus(int lvdsStatus)
{
    SYS_LOG(HMI_LOG_INFO, "[FUNC %s]---[LINE %d]---lvdsStatus = %d\n", __FUNCTION__, __LINE__, lvdsStatus);
    if (lvdsStatus == 1) {
        changWindowlayer(kBlackLayer, 5);
        SYS_LOG(HMI_LOG_INFO, "[FUNC %s]---[LINE %d]---black layer top show\n", __FUNCTION__, __LINE__);
    } else {
        // The black cover stays up a moment so the picture behind it has settled.
        QThread::msleep(100);
        changWindowlayer(kBlackLayer, 1);
        SYS_LOG(HMI_LOG_INFO, "[FUNC %s]---[LINE %d]---black layer hide\n", __FUNCTION__, __LINE__);
    }
}

void CSystemCtrl::slot_sysLib_src_naviMixStsChanged(int mix_sts)
{
    SYS_LOG(HMI_LOG_INFO, "slot_sysLib_src_naviMixStsChanged  mix_sts = %d\n", mix_sts);
    // The value is inverted: a mix status of 0 passes true for entry 10, any other status passes
    // false.
    setStateMaskHardkey(10, !mix_sts);
}
