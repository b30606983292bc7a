// Hard keys, encoder, key and gesture shields: which QML signal a steering-wheel key, a panel key
// or the encoder produces under the shield word and the mask states, the screen-off shield count,
// the gesture shields and the test key injection. GUI thread only.
#include "SystemCtrl.h"

#include <QTimer>
#include <algorithm>
#include <iterator>

#include "SystemLib_HdKey.h"
#include "SystemLib_Power.h"
#include "SystemLog.h"

namespace {

// Decides which key and encoder events reach QML. Fifteen m_HK_ fields hold the shields, one per
// bit of the shield word; the key slots read them, and setStateMaskHardkey rewrites them from the
// masks of the active states. hardkeyMaskStateInit has to run before that, since it fills the
// masks. Wheel keys also raise and lower display_count, which switches the automatic screen-off,
// and the gesture shields keep counts of their own that determine m_gestureState.
const int kShieldBits = 15;
const int kMaskStates = 14;
const int kKeyTypePanel = 0;
const int kSteeringWheelDial = 6;
const int kKeyReleased = 0;
const int kKeyPressed = 1;
const int kKeyHeld = 2;
const int kEncoderClockwise = 0;
const int kEncoderAnticlockwise = 1;

// Mask per changing state 0-13 (both masks of an entry start equal).
const int kMaskTable[kMaskStates] = {0x7FFF, 0x1E0C, 0x7FFE, 0x6173, 0x6171, 0x7E7E, 0x61F3,
                                     0x7FFF, 0x7FFF, 0x7FFF, 0,      0x1E0E, 0,      0x0001};
const int kMaskStateNaviMix = 10;
const int kMaskStateVolumeAndMute = 11;
// A mask and not a state number like the two above: 0x0002 is bit 1, the mute field.
const int kMaskStateMuteOnly = 0x0002;

} // namespace

// Maps a bit of the shield word to its field, by reference so that callers can read and write it.
// The order is the meaning of each mask: 0x1E0C has bits 2, 3 and 9 to 12, which are volume up and
// down, both encoder directions and the two long volume presses. Moving an entry would change
// every mask. There is no range check, so bit must be 0 to 14.
int& CSystemCtrl::shieldField(int bit)
{
    int* const fields[kShieldBits] = {&m_HK_power,
                                      &m_HK_mute,
                                      &m_HK_volup,
                                      &m_HK_voldown,
                                      &m_HK_mode,
                                      &m_HK_pre,
                                      &m_HK_next,
                                      &m_HK_dial,
                                      &m_HK_vr,
                                      &m_HK_encoder_clockwise,
                                      &m_HK_encoder_anticlockwise,
                                      &m_HK_volup_long,
                                      &m_HK_voldown_long,
                                      &m_HK_pre_long,
                                      &m_HK_next_long};
    return *fields[bit];
}

void CSystemCtrl::slot_sysLib_HdKey_keyPressed(int keyStyle, int keyStat, int keyType)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_HdKey_keyPressed(), keyStyle = %d, keyStat = %d, keyType = %d \n",
            keyStyle, keyStat, keyType);
    // Powered off, only the steering-wheel voice key passes.
    if (getPowerStatus() == 0) {
        // This path uses hkMflVRPressed, while the same key with power on goes out as
        // hkMflCarplay_VRPressed. The return also skips the screen-off shield and the diagnostic
        // signal.
        if (keyType != kKeyTypePanel && keyStyle == 7 && m_HK_vr == 0)
            emit hkMflVRPressed(keyStat);
        return;
    }

    // The key dispatch table: the signal of each key style and the shield field that governs a
    // short press (state 1) and the other states. Panel volume keys share the encoder's fields.
    struct KeyRoute {
        void (CSystemCtrl::*signal)(int);
        int CSystemCtrl::*pressShield;
        int CSystemCtrl::*otherShield;
    };
    static const KeyRoute panelKeys[] = {
        {&CSystemCtrl::hkMflMutePressed, &CSystemCtrl::m_HK_mute, &CSystemCtrl::m_HK_mute},
        {&CSystemCtrl::hkMflVolUpPressed, &CSystemCtrl::m_HK_encoder_clockwise, &CSystemCtrl::m_HK_encoder_clockwise},
        {&CSystemCtrl::hkMflVolDownPressed, &CSystemCtrl::m_HK_encoder_anticlockwise,
         &CSystemCtrl::m_HK_encoder_anticlockwise},
    };
    static const KeyRoute steeringWheelKeys[] = {
        {&CSystemCtrl::hkMflMutePressed, &CSystemCtrl::m_HK_mute, &CSystemCtrl::m_HK_mute},
        {&CSystemCtrl::hkMflVolUpPressed, &CSystemCtrl::m_HK_volup, &CSystemCtrl::m_HK_volup_long},
        {&CSystemCtrl::hkMflVolDownPressed, &CSystemCtrl::m_HK_voldown, &CSystemCtrl::m_HK_voldown_long},
        {&CSystemCtrl::hkMflModPressed, &CSystemCtrl::m_HK_mode, &CSystemCtrl::m_HK_mode},
        {&CSystemCtrl::hkMflPrePressed, &CSystemCtrl::m_HK_pre, &CSystemCtrl::m_HK_pre_long},
        {&CSystemCtrl::hkMflNextPressed, &CSystemCtrl::m_HK_next, &CSystemCtrl::m_HK_next_long},
        {&CSystemCtrl::hkMflDialPressed, &CSystemCtrl::m_HK_dial, &CSystemCtrl::m_HK_dial},
        {&CSystemCtrl::hkMflCarplay_VRPressed, &CSystemCtrl::m_HK_vr, &CSystemCtrl::m_HK_vr},
    };
    const bool panel = keyType == kKeyTypePanel;
    const int routeCount = panel ? int(std::size(panelKeys)) : int(std::size(steeringWheelKeys));
    // The style is an index into the table of its key type: 0 to 2 for the panel, 0 to 7 for the
    // wheel. Others emit no key signal but still reach the steps below.
    if (keyStyle >= 0 && keyStyle < routeCount) {
        const KeyRoute& route = panel ? panelKeys[keyStyle] : steeringWheelKeys[keyStyle];
        // Only state 1 reads the short-press shield; held and released read the other one. With
        // m_HK_volup at 1 and m_HK_volup_long at 0, the wheel's volume-up press is dropped, but
        // its hold and release are emitted.
        const int shield = this->*(keyStat == kKeyPressed ? route.pressShield : route.otherShield);
        // The phone key waits for the start-up warning to be acknowledged.
        const bool warningHolds = !panel && keyStyle == kSteeringWheelDial && m_warningFlag;
        if (shield == 0 && !warningHolds)
            (this->*route.signal)(keyStat);
    }
    if (!panel)
        followKeyStateShield(keyStat);
    // Emitted for shielded and unknown keys too, so diagnosis sees each key event handled with
    // power on. The 2 stands where the encoder slot passes its direction, 0 or 1.
    emit diagHardKeyPressed(keyStyle, keyStat, 2, keyType);
}

// A held key keeps the screen on with exactly one shield until it is released.
void CSystemCtrl::followKeyStateShield(int keyStat)
{
    switch (keyStat) {
    case kKeyPressed:
        // A short press leaves the count as it was. From 0 it goes to 1 and back, switching the
        // automatic screen-off off and on again; from 2 it goes to 3 and back, and the screen-off
        // stays disabled.
        auto_Displayoff_Shield();
        auto_Displayoff_Unshield();
        break;
    case kKeyHeld:
        // Held may be reported repeatedly for one key. Without the flag, three reports would add
        // three shields while the release takes back only one.
        if (!m_hkDisplayShielded) {
            auto_Displayoff_Shield();
            m_hkDisplayShielded = true;
        }
        break;
    case kKeyReleased:
        // A release with no hold before it must not take away a shield that someone else holds.
        if (m_hkDisplayShielded) {
            auto_Displayoff_Unshield();
            m_hkDisplayShielded = false;
        }
        break;
    default:
        SYS_LOG(HMI_LOG_ERROR, "CSystemCtrl::slot_sysLib_HdKey_keyPressed(), unknown keyStat = %d \n", keyStat);
        break;
    }
}

// Steps within one 200 ms burst add up and are applied together when the volume timer fires.
void CSystemCtrl::slot_sysLib_HdKey_keyRotated(int keyDir, int keyValue)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_HdKey_keyRotated(), keyDir = %d, keyValue = %d \n", keyDir, keyValue);
    bool counted = false;
    if (keyDir == kEncoderClockwise) {
        if (m_HK_encoder_clockwise == 0) {
            // The sum is signed, so 3 steps clockwise and 1 back within a burst leave 2.
            m_volVal += keyValue;
            counted = true;
        }
    } else if (keyDir == kEncoderAnticlockwise) {
        if (m_HK_encoder_anticlockwise == 0) {
            m_volVal -= keyValue;
            counted = true;
        }
    } else {
        SYS_LOG(HMI_LOG_ERROR, "CSystemCtrl::slot_sysLib_HdKey_keyRotated(), invalid keyDir = %d \n", keyDir);
    }
    // Only the first counted step of a burst announces the rotation and starts the timer. Later
    // steps just add to m_volVal until m_volChangeReady is true again. Shielded steps neither
    // count nor open a burst.
    if (counted && m_volChangeReady) {
        emit hkNoseEncoderRotated(1, 0);
        m_volChangeReady = false;
        if (m_volChangeTimer)
            m_volChangeTimer->start();
    }
    emit diagHardKeyPressed(1, 255, keyDir, 0);
}

void CSystemCtrl::hardkeyMaskStateInit()
{
    // Clears the active marks along with reloading the masks, so running it again drops the states
    // that were on.
    for (int state = 0; state < kMaskStates; ++state) {
        m_hardkeyMaskState[state].first = kMaskTable[state];
        m_hardkeyMaskState[state].second = kMaskTable[state];
        m_hardkeyMaskState[state].active = false;
    }
}

void CSystemCtrl::setStateMaskHardkey(int changing_State, bool onOff_state)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setStateMaskHardkey(), changing_State = %d, onOff_state = %d \n", changing_State,
            onOff_state);
    // An unknown state changes no entry, but the shields are still recomputed and written below.
    if (changing_State >= 0 && changing_State < kMaskStates)
        m_hardkeyMaskState[changing_State].active = onOff_state;
    int first = 0;
    int second = 0;
    getHardKeyMaskState(&first, &second);
    const int current = getCurrentHKMaskState();
    setHardKeyShieldState(calculateHardkeyMaskState(current, first, second), 1);
}

// The OR of the active states' masks; the navigation mix (10) and states 3 and 12 narrow the
// volume-and-mute state 11 to mute; state 6 overrides all others.
void CSystemCtrl::getHardKeyMaskState(int* first, int* second)
{
    // Works on a copy, so narrowing state 11 to mute lasts for this calculation only and its full
    // mask returns once the other state ends. State 11 alone gives 0x1E0E; together with state 10,
    // whose own mask is 0, it gives 0x0002.
    HardkeyMaskState table[kMaskStates];
    std::copy(std::begin(m_hardkeyMaskState), std::end(m_hardkeyMaskState), table);
    if (table[kMaskStateVolumeAndMute].active
        && (table[3].active || table[kMaskStateNaviMix].active || table[12].active)) {
        table[kMaskStateVolumeAndMute].first = kMaskStateMuteOnly;
        table[kMaskStateVolumeAndMute].second = kMaskStateMuteOnly;
    }
    *first = 0;
    *second = 0;
    for (const HardkeyMaskState& entry : table) {
        if (entry.active) {
            *first |= entry.first;
            *second |= entry.second;
        }
    }
    // Replaces the collected OR instead of joining it: with states 0 and 6 active the result is
    // 0x61F3, not 0x7FFF.
    if (table[6].active) {
        *first = table[6].first;
        *second = table[6].second;
    }
}

int CSystemCtrl::getCurrentHKMaskState()
{
    int word = 0;
    for (int bit = 0; bit < kShieldBits; ++bit) {
        // Counts only the value 1, whereas getHardKeyShieldState counts any value other than 0.
        // The two words agree as long as the fields hold 0 or 1, the values setHardKeyShieldState
        // writes.
        if (shieldField(bit) == 1)
            word |= 1 << bit;
    }
    return word;
}

int CSystemCtrl::calculateHardkeyMaskState(int current, int first, int second)
{
    // A bit in second is always set; a bit only in first stays set if it was set before; the rest
    // are cleared. While both masks are equal the result is simply that mask: current 0x7FFF with
    // 0x0002 twice gives 0x0002.
    return (current & first) | second;
}

// Style 1: the word lists the shielded keys; style 0: the keys that stay active.
void CSystemCtrl::setHardKeyShieldState(int ishieldModule, int ishieldStyle)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setHardKeyShieldState(), ishieldModule = 0x%x, ishieldStyle = %d \n",
            ishieldModule, ishieldStyle);
    if (ishieldStyle == 0 || ishieldStyle == 1) {
        for (int bit = 0; bit < kShieldBits; ++bit) {
            const bool listed = (ishieldModule & (1 << bit)) != 0;
            // Word 0x0003 with style 1 shields power and mute and frees the other 13; with style 0
            // it frees those two and shields the rest. All 15 fields are rewritten, and bits above
            // 14 are ignored.
            shieldField(bit) = (listed == (ishieldStyle == 1)) ? 1 : 0;
        }
        if (m_systemLib_hdkey)
            m_systemLib_hdkey->setPowerKeyEnable(m_HK_power);
    }
    // Tests the fields as they now stand, so the signal repeats on each call while one of these is
    // shielded, even if the style was unknown and nothing changed.
    if (m_HK_power == 1 || m_HK_volup == 1 || m_HK_voldown == 1)
        emit stopVolBar();
}

int CSystemCtrl::getHardKeyShieldState()
{
    int word = 0;
    for (int bit = 0; bit < kShieldBits; ++bit) {
        if (shieldField(bit) != 0)
            word |= 1 << bit;
    }
    return word;
}

void CSystemCtrl::auto_Displayoff_Shield()
{
    ++display_count;
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::auto_Displayoff_Shield(), display_count = %d \n", display_count);
    // Shields nest: after two of them, the first unshield leaves the count at 1 and the screen-off
    // disabled, and only the second enables it again.
    if (display_count > 0)
        setAutoScreenOffState(false);
}

// An unshield with none held still re-enables the automatic screen-off; the count never goes
// below zero.
void CSystemCtrl::auto_Displayoff_Unshield()
{
    if (display_count > 0)
        --display_count;
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::auto_Displayoff_Unshield(), display_count = %d \n", display_count);
    if (display_count == 0)
        setAutoScreenOffState(true);
}

void CSystemCtrl::setGestureShieldState(int shieldModule, int shieldStatus)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::setGestureShieldState(), shieldModule = %d, shieldStatus = %d \n", shieldModule,
            shieldStatus);
    if (shieldModule >= 0 && shieldModule <= 5) {
        // Status 0 adds a shield and any other value takes one away. Modules 0 to 5 all act on
        // both counts alike; for another module only the state is derived again and announced.
        const int step = shieldStatus == 0 ? 1 : -1;
        m_singleGestureCount += step;
        m_doubleGestureCount += step;
    }
    // A surplus release must not leave a count at -1, as the next shield would then only bring it
    // to 0 and have no effect.
    m_singleGestureCount = qMax(0, m_singleGestureCount);
    m_doubleGestureCount = qMax(0, m_doubleGestureCount);
    // 0 means both kinds are shielded, 2 single only, 3 double only and 1 neither. gestureFunction
    // lets single and double gestures through only in state 1.
    if (m_singleGestureCount > 0 && m_doubleGestureCount > 0)
        m_gestureState = 0;
    else if (m_singleGestureCount > 0)
        m_gestureState = 2;
    else if (m_doubleGestureCount > 0)
        m_gestureState = 3;
    else
        m_gestureState = 1;
    emit gestureStateChangedSignal();
}

void CSystemCtrl::lastKey_interrupt_currentKey()
{
    emit lastKeyInterruptCurrentKeyChanged();
}

// Injected events go through the adapters' own members, so they reach the slots like real ones.
void CSystemCtrl::keyTestFunction(int keyValue, int keyStat)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::keyTestFunction(), keyValue = %d, keyStat = %d \n", keyValue, keyStat);
    // Both adapters are required up front, even for a key that uses just one of them.
    if (!m_systemLib_hdkey || !m_systemLib_power)
        return;
    // An unknown key state is sent as 0, a release.
    const int state = (keyStat >= 0 && keyStat <= 2) ? keyStat : 0;
    const auto press = [this](int type, int style, int keyState) {
        m_systemLib_hdkey->notfyAppCallBack_PressKey(app_key_press_t{type, style, keyState});
    };
    const auto rotate = [this](int direction) {
        app_key_rotate_t turn{};
        turn.direction = direction;
        m_systemLib_hdkey->notfyAppCallBack_RotateKey(turn);
    };
    switch (keyValue) {
    // These values double as the key styles of the steering wheel; type 1 is what sets them apart
    // from panel keys.
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        press(1, keyValue, state);
        break;
    case 8:
        // Value 8 is always a panel mute press, whatever keyStat says; the default branch sends
        // the same key with the requested state.
        press(0, 0, 1);
        break;
    case 9:
        m_systemLib_power->notfyPowerCallBack(1);
        break;
    case 10:
        m_systemLib_power->notfyPowerCallBack(0);
        break;
    case 11:
        rotate(kEncoderClockwise);
        break;
    case 12:
        rotate(kEncoderAnticlockwise);
        break;
    case 13:
        // Values 13 and 14 tell the key adapter first and the power adapter second, the latter
        // with the same argument as values 10 and 9.
        m_systemLib_hdkey->notfyAppCallBack_powerignoff();
        m_systemLib_power->notfyPowerCallBack(0);
        break;
    case 14:
        m_systemLib_hdkey->notfyAppCallBack_psleepout();
        m_systemLib_power->notfyPowerCallBack(1);
        break;
    default:
        press(0, 0, state);
        break;
    }
}

void CSystemCtrl::setpdcchangehk(int pdchk)
{
    m_pdcChangeHk = pdchk;
}

int CSystemCtrl::getpdcchangehk()
{
    return m_pdcChangeHk;
}
