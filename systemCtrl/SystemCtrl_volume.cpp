// Volume of the source being heard, mute requests and the volume bar. The channel of a request
// follows the current source (interrupt source if any, else base source) and whether a
// navigation prompt is mixed in.
#include "SystemCtrl.h"
#include <QTimer>
#include "MessageTransfer.h"
#include "SystemLib_Media.h"
#include "SystemLib_Source.h"
#include "SystemLog.h"

namespace {
// Upper limit of a volume; the range 0 to 30 is enforced in setVolumeValue and by the clamp in
// slot_volChangeTimer.
const int kMaxVolume = 30;
// The sound service takes 0 and 1 as single encoder steps; absolute volumes go as volume + 2.
const int kAbsoluteOffset = 2;
// Time in milliseconds from the latest volumebarDisplay call until the bar is taken down.
const int kVolumeBarMs = 4000;
// Mute request of the HMI: mute id 14, part 2.
const int kHmiMuteId = 14;
const int kHmiMutePart = 2;
// Source ids, compared with getCurrentSource. The 14 here and the mute id 14 above are values of
// different kinds that happen to be equal.
const int kSrcPhone = 14;
const int kSrcCarplaySiri = 37;
} // namespace

// Picks the channel by source id and asks the media adapter for its volume. The result stays 0
// when either the media or the source adapter is absent.
int CSystemCtrl::getVolumeValue()
{
    const int currentSource = getCurrentSource();
    int volume = 0;
    if (m_systemLib_media && m_systemLib_source) {
        const bool nativeMix = m_systemLib_source->getNavittssource();
        const bool mixing = nativeMix || m_systemLib_source->getCarplayNavittssource();
        switch (currentSource) {
        case 7:
            volume = nativeMix ? m_systemLib_media->getsoundNaviTTsVol() : m_systemLib_media->getsoundBTAVol();
            break;
        case 14:
            volume = m_systemLib_media->getsoundPhoneVol();
            break;
        case 15:
        case 16:
            volume = m_systemLib_media->getsoundNaviTTsVol();
            break;
        case 28:
            volume = m_systemLib_media->getsoundEcallVol();
            break;
        case 35:
            volume = m_systemLib_media->getsoundABOXVol();
            break;
        case 37:
            volume = m_systemLib_media->getSoundCarplySiriVol();
            break;
        default: // 1, 2, 3, 4, 9, 36 and every other id
            // For source 1 the Navi TTS volume is returned while a prompt is mixed in, and the Ent
            // volume otherwise.
            volume = mixing ? m_systemLib_media->getsoundNaviTTsVol() : m_systemLib_media->getsoundEntVol();
            break;
        }
    }
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getVolumeValue : currentSource = %d, volumeValue = %d \n", currentSource, volume);
    return volume;
}

// Sends a volume to the channel of the current source. type is passed on unchanged. A dir of 0 or
// 1 asks for an encoder step on the channels that take one; any other dir, such as the 2 used by
// slot_volChangeTimer, means an absolute volume.
void CSystemCtrl::setVolumeValue(int type, int volume, int dir)
{
    const int currentSource = getCurrentSource();
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setVolumeValue : currentSource = %d, type = %d, volume = %d \n", currentSource, type,
            volume);
    // Values outside 0 to 30 are dropped, not clamped, and no signal is sent. This applies even
    // when dir asks for a step.
    if (volume > kMaxVolume || volume < 0)
        return;
    // Emitted before the adapters are checked, so QML hears of the requested volume even if it
    // cannot be sent on.
    emit setVolumeValueChanged(volume);
    if (!m_systemLib_media || !m_systemLib_source)
        return;

    // The offset keeps low volumes apart from the step codes: volume 0 goes out as 2, volume 12 as
    // 14 and volume 30 as 32, while dir 0 or 1 goes out as itself.
    const int stepped = (dir == 0 || dir == 1) ? dir : volume + kAbsoluteOffset;
    const bool nativeMix = m_systemLib_source->getNavittssource();
    const bool mixing = nativeMix || m_systemLib_source->getCarplayNavittssource();
    switch (currentSource) {
    case 2:
    case 3:
    case 4:
        if (nativeMix)
            m_systemLib_media->setSoundNaviTTSVol(type, volume);
        else
            m_systemLib_media->setSoundEntVol(type, stepped);
        break;
    case 7:
        if (mixing)
            m_systemLib_media->setSoundNaviTTSVol(type, volume);
        else
            m_systemLib_media->setSoundBTAVol(type, stepped);
        break;
    case 14:
        m_systemLib_media->setSoundPhoneVol(type, volume);
        break;
    case 15:
    case 16:
        m_systemLib_media->setSoundNaviTTSVol(type, volume);
        break;
    case 17: // camera: no volume of its own
        break;
    case 28:
        m_systemLib_media->setSoundEcallVol(type, volume);
        break;
    case 35:
        m_systemLib_media->setSoundABOXVol(type, stepped);
        break;
    case 37:
        m_systemLib_media->setSoundCarplySiriVol(type, volume + kAbsoluteOffset);
        break;
    default: // 1, 9, 36 and every other id
        if (mixing)
            m_systemLib_media->setSoundNaviTTSVol(type, volume);
        else
            m_systemLib_media->setSoundEntVol(type, stepped);
        break;
    }
}

// Applies the steps gathered in m_volVal as one absolute change. Both ways out clear the steps and
// set m_volChangeReady again; otherwise old steps would be added to the next change.
void CSystemCtrl::slot_volChangeTimer()
{
    // Stopped first, so the slot runs once per start of the timer even if the timer is a repeating
    // one.
    m_volChangeTimer->stop();
    const int current = getVolumeValue();
    const int currentSource = getCurrentSource();
    // A mixed prompt of any of the three kinds lets the change through even while the parking view
    // owns the encoder, as do the phone and Siri sources.
    const bool anyMix = getNavittsStatus() || getCarplayNavittsStatus() || getAndroidAutoNavittsStatus();
    // While a parking-distance view owns the encoder, media volume steps are dropped.
    if (m_pdcChangeHk == 1 && currentSource != kSrcPhone && currentSource != kSrcCarplaySiri && !anyMix) {
        m_volVal = 0;
        m_volChangeReady = true;
        return;
    }
    // The clamp is needed because setVolumeValue drops values out of range: 28 with 5 steps would
    // be 33 and be ignored, whereas 30 is accepted. In the same way 3 with -5 steps ends at 0.
    const int target = qBound(0, m_volVal + current, kMaxVolume);
    setVolumeValue(2, target, 2);
    m_volVal = 0;
    m_volChangeReady = true;
}

int CSystemCtrl::getMuteStatus()
{
    return m_systemLib_media ? m_systemLib_media->getMuteStatus() : 0;
}

// reqMute toggles, so it may be called only when the wanted value differs from the present one;
// with equal values it would undo the state asked for.
void CSystemCtrl::setMuteStatus(int value)
{
    const int status = getMuteStatus();
    SYS_LOG(HMI_LOG_INFO, "%s, [SAME] muteStatus = %d \n", __FUNCTION__, status);
    if (value != status)
        reqMute();
}

// Sends the opposite of the adapter's present status: 1 leads to a request for 0, any other status
// to a request for 1.
void CSystemCtrl::reqMute()
{
    const int status = getMuteStatus();
    SYS_LOG(HMI_LOG_END, "%s, i_mute = %d \n", __FUNCTION__, status);
    if (m_systemLib_media)
        m_systemLib_media->reqMute(kHmiMuteId, kHmiMutePart, status == 1 ? 0 : 1);
}

namespace {
// A line-diagnosis mute is refused during a phone call or while a parking-distance system is active.
bool lineDiagMuteRefused(int currentSource)
{
    if (currentSource == kSrcPhone)
        return true;
    // Without the message object no parking state can be read, and the request is let through.
    if (!m_messageTransfer)
        return false;
    return m_messageTransfer->getPdcRearSysStatustosys() == 1 || m_messageTransfer->getPdcFrontSysStatustosys() == 1;
}
} // namespace

// muteStatusChanged carries an outcome code here: 2 for refused and 3 for requested, next to the 0
// and 1 sent by slot_sysLib_media_soundChanged.
void CSystemCtrl::reqMuteONforlinediag()
{
    const int status = getMuteStatus();
    SYS_LOG(HMI_LOG_END, "%s, i_mute = %d \n", __FUNCTION__, status);
    // Refusal applies only to a real change. If sound is already muted, the request is passed on
    // even during a call.
    if (status == 0 && lineDiagMuteRefused(getCurrentSource())) {
        emit muteStatusChanged(2);
        return;
    }
    if (m_systemLib_media)
        m_systemLib_media->reqMute(kHmiMuteId, kHmiMutePart, 1);
    // Follows the request directly and does not wait for the sound service to confirm; it is also
    // sent when there is no media adapter.
    emit muteStatusChanged(3);
}

void CSystemCtrl::reqMuteOFFforlinediag()
{
    const int status = getMuteStatus();
    SYS_LOG(HMI_LOG_END, "%s, i_mute = %d \n", __FUNCTION__, status);
    // Mirror of the mute case: unmuting is refused only while sound is muted, under the same phone
    // and parking conditions. Code 5 reports a request that was made.
    if (status == 1 && lineDiagMuteRefused(getCurrentSource())) {
        emit muteStatusChanged(2);
        return;
    }
    if (m_systemLib_media)
        m_systemLib_media->reqMute(kHmiMuteId, kHmiMutePart, 0);
    emit muteStatusChanged(5);
}

// Translates events of the media adapter into QML signals. The event id is not the mute value:
// event 0 is reported as 1 and event 1 as 0, and result is used only for the volume events.
void CSystemCtrl::slot_sysLib_media_soundChanged(int eventid, int result)
{
    SYS_LOG(HMI_LOG_START, "%s, eventid = %d, result = %d \n", __FUNCTION__, eventid, result);
    switch (eventid) {
    case 0:
        emit muteStatusChanged(1);
        break;
    case 1:
        emit muteStatusChanged(0);
        break;
    case 11:
    case 12:
    case 13:
    case 26:
    case 30:
        emit volumeValueChanged(result);
        break;
    default:
        break;
    }
}

void CSystemCtrl::slot_sysLib_HdKey_abox_mute_status(int abox_mute_info)
{
    SYS_LOG(HMI_LOG_CALLBACK, "[FUNC %s]---[LINE %d]---abox_mute_info = %d\n", __FUNCTION__, __LINE__, abox_mute_info);
    const int status = getMuteStatus();
    SYS_LOG(HMI_LOG_END, "[FUNC %s]---[LINE %d]---mute status = %d\n", __FUNCTION__, __LINE__, status);
    // While this flag is set, requests are dropped for good; nothing is kept for later.
    if (m_HK_mute) {
        SYS_LOG(HMI_LOG_INFO, "[FUNC %s]---[LINE %d]---abox mute request is forbidden!\n", __FUNCTION__, __LINE__);
        return;
    }
    // Any value other than 0 and 1 is rejected, because only those two can be compared with the
    // mute status.
    if (abox_mute_info != 0 && abox_mute_info != 1) {
        SYS_LOG(HMI_LOG_ERROR, "[FUNC %s]---[LINE %d]---abox mute info is invalid!\n", __FUNCTION__, __LINE__);
        return;
    }
    // Toggle as the steering-wheel mute key does, only when the state differs.
    if ((abox_mute_info == 0 && status == 1) || (abox_mute_info == 1 && status == 0))
        emit hkMflMutePressed(1);
}

void CSystemCtrl::touchBeep(int beepType)
{
    if (m_systemLib_media)
        m_systemLib_media->touchBeep(beepType);
}

// False without a source adapter, as for the two getters after it.
bool CSystemCtrl::getNavittsStatus()
{
    return m_systemLib_source && m_systemLib_source->getNavittssource();
}

bool CSystemCtrl::getCarplayNavittsStatus()
{
    return m_systemLib_source && m_systemLib_source->getCarplayNavittssource();
}

bool CSystemCtrl::getAndroidAutoNavittsStatus()
{
    return m_systemLib_source && m_systemLib_source->getAndroidAutoNavittssource();
}

int CSystemCtrl::getsoundEntVol()
{
    return m_systemLib_media ? m_systemLib_media->getsoundEntVol() : 0;
}

int CSystemCtrl::getsoundBTAVol()
{
    return m_systemLib_media ? m_systemLib_media->getsoundBTAVol() : 0;
}

int CSystemCtrl::getsoundABOXVol()
{
    return m_systemLib_media ? m_systemLib_media->getsoundABOXVol() : 0;
}

// Passes the value on as given. Unlike setVolumeValue, this setter and the two after it check no
// range, add no offset and emit no signal.
void CSystemCtrl::setSoundBTAVol(int type, int volume)
{
    if (m_systemLib_media)
        m_systemLib_media->setSoundBTAVol(type, volume);
}

void CSystemCtrl::setSoundEntVol(int type, int volume)
{
    if (m_systemLib_media)
        m_systemLib_media->setSoundEntVol(type, volume);
}

void CSystemCtrl::setSoundABOXVol(int type, int volume)
{
    if (m_systemLib_media)
        m_systemLib_media->setSoundABOXVol(type, volume);
}

int CSystemCtrl::systemForVRMediaVolumnFull()
{
    return getsoundEntVol();
}

int CSystemCtrl::systemForVRBTAVolumnFull()
{
    return getsoundBTAVol();
}

int CSystemCtrl::systemForVRNaviVolumnFull()
{
    return m_systemLib_media ? m_systemLib_media->getsoundNaviTTsVol() : 0;
}

void CSystemCtrl::systemForVRVolumnchange(int ichange, int ivolstep)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::systemForVRVolumnchange : ichange = %d, ivolstep = %d \n", ichange, ivolstep);
    switch (ichange) {
    case 0:
        // Voice requests share the line-diagnosis path, so the phone and parking refusals and the
        // outcome codes 2, 3 and 5 apply to them too.
        reqMuteOFFforlinediag();
        break;
    case 1:
        reqMuteONforlinediag();
        break;
    case 2:
        setSoundEntVol(2, getsoundEntVol() + ivolstep);
        break;
    case 3:
        setSoundEntVol(2, getsoundEntVol() - ivolstep);
        break;
    default:
        break;
    }
}

bool CSystemCtrl::getvolumeVisible()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::getvolumeVisible : m_volumeVisible = %d \n", m_volumeVisible);
    return m_volumeVisible;
}

void CSystemCtrl::setvolumeVisible(bool volumeVisible)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setvolumeVisible : volumeVisible = %d \n", volumeVisible);
    m_volumeVisible = volumeVisible;
    // Emitted on each call, even when the value has not changed.
    emit volumeVisibleChanged(volumeVisible);
}

// Each call restarts the full period: a second call after 3 seconds takes the bar down 7 seconds
// after the first.
void CSystemCtrl::volumebarDisplay()
{
    m_volumeBarTimer->stop();
    m_volumeBarTimer->start(kVolumeBarMs);
}

void CSystemCtrl::slot_volumebarDisplayTimer()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_volumebarDisplayTimer() \n");
    // Stopping here makes the signal go out once per display period, even with a repeating timer.
    m_volumeBarTimer->stop();
    emit volumebarDisplayOff();
}

void CSystemCtrl::setVolPopDisplayStatus(bool volsts)
{
    m_volPopDisplayStatus = volsts;
    // Only showing is signalled. Clearing the status is silent and can be seen only through
    // getVolPopDisplayStatus.
    if (volsts)
        emit volPopDisplayStatus();
}

bool CSystemCtrl::getVolPopDisplayStatus()
{
    return m_volPopDisplayStatus;
}
