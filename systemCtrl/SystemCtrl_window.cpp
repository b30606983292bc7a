// Window layers: the controller is the HMI's voice towards the window manager. Each call builds
// one fixed-layout message (all 0xFF = no change) and sends it through the IPC client.
#include "SystemCtrl.h"

#include <cstring>

#include "CarplayCtrl.h"
#include "IPCClient_Com.h"
#include "SystemLog.h"

namespace {

// A layer message is 13 slots of 21 bytes, each a 20-byte name and one code byte. The layer
// numbers in kLayerRules index these slots.
constexpr int kLayerSlots = 13;
constexpr int kSlotBytes = 21;
constexpr int kNameBytes = 20;
constexpr int kLayerMessageBytes = kLayerSlots * kSlotBytes; // 273
constexpr int kGeometryMessageBytes = kNameBytes + 4 * 4;    // 36
constexpr int kMsgWindowLayer = 1;
constexpr int kMsgWindowGeometry = 2;
constexpr int kNoGesture = -1;

// The index is both the layer number and the position on the wire, so the order must not change.
// "glsinkwindow" fills slots 1 and 9, so a name alone does not tell which slot is meant.
const char* const kSlotNames[kLayerSlots] = {
    "hmi", "glsinkwindow", "phonelink", "Navi_HMI", "Navi_Core", "hmi_mini", "CVBS",
    "logo", "black", "glsinkwindow", "Ve5", "app-Kestu-Link", "m8x_link_upgrade",
};

// One row of the stacking table: for a layer and a displayStart, the layer code of its slot
// (and of the second slot of the navigation pair), and the gesture-service message sent first.
struct LayerRule {
    int layer;
    int displayStart;
    int code;
    // Read only for layer 3, where it goes into slot 4; the other rows carry -1 as filler.
    int secondCode;
    int gestureMessage;
};

// Layer 6 ("CVBS") shown at 0 depends on the mini state and is handled apart.
const LayerRule kLayerRules[] = {
    {0, 0, 7, -1, kNoGesture},
    {1, 0, 20, -1, kNoGesture}, {1, 1, 22, -1, kNoGesture}, {1, 4, 23, -1, kNoGesture},
    {2, 0, 1, -1, 0}, {2, 1, 22, -1, 1}, {2, 4, 15, -1, 1},
    {3, 1, 22, 22, kNoGesture}, {3, 2, 4, 5, kNoGesture}, {3, 3, 4, 5, kNoGesture},
    {3, 4, 4, 5, kNoGesture}, {3, 5, 11, 12, kNoGesture},
    {5, 0, 3, -1, kNoGesture}, {5, 1, 22, -1, kNoGesture},
    {6, 1, 22, -1, kNoGesture},
    {7, 0, 13, -1, kNoGesture}, {7, 1, 22, -1, kNoGesture},
    {8, 0, 14, -1, kNoGesture}, {8, 1, 21, -1, kNoGesture}, {8, 4, 9, -1, kNoGesture},
    {8, 5, 0, -1, kNoGesture},
    {9, 0, 5, -1, kNoGesture}, {9, 1, 22, -1, kNoGesture},
    {10, 0, 3, -1, 0}, {10, 1, 22, -1, 1}, {10, 4, 17, -1, 1},
    {11, 0, 2, -1, kNoGesture}, {11, 1, 22, -1, kNoGesture}, {11, 4, 16, -1, kNoGesture},
    {12, 0, 1, -1, kNoGesture}, {12, 1, 22, -1, kNoGesture}, {12, 4, 15, -1, kNoGesture},
};

struct Rect {
    int x, y, width, height;
};

// The sender names layer 1 "glsinkwindow" and any other matched layer "Ve5", so a row for a third
// layer also needs a change to that choice.
struct GeometryRule {
    int layer;
    int start;
    Rect rect;
};

const GeometryRule kGeometryRules[] = {
    {1, 0, {221, 160, 519, 401}}, {1, 1, {221, 640, 519, 401}}, {1, 2, {0, 160, 960, 401}},
    {1, 3, {0, 640, 960, 401}}, {1, 4, {0, 290, 960, 540}}, {1, 5, {0, 162, 960, 880}},
    {1, 7, {0, 51, 960, 576}},
    {10, 0, {0, 160, 960, 476}}, {10, 1, {0, 640, 960, 476}}, {10, 2, {0, 160, 960, 956}},
};

void putName(unsigned char* at, const char* name)
{
    // The whole field is cleared first, so the bytes after the name are 0 and not the 0xFF of the
    // message fill. Names must fit in 20 bytes; the longest in use, "m8x_link_upgrade", has 16.
    std::memset(at, 0, kNameBytes);
    std::memcpy(at, name, std::strlen(name));
}

// Slot 3 starts at byte 63, so its name takes bytes 63 to 82 and its code byte 83. Slots that are
// not filled keep 0xFF.
void fillSlot(unsigned char* message, int slot, int code)
{
    unsigned char* at = message + slot * kSlotBytes;
    putName(at, kSlotNames[slot]);
    at[kNameBytes] = static_cast<unsigned char>(code);
}

void putInt32(unsigned char* at, int32_t value)
{
    // Shifting an unsigned copy is well defined for negative values too; 401 (0x191) goes out as
    // 91 01 00 00.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i)); // little-endian on the wire
}

void fillGeometry(unsigned char* message, const char* name, const Rect& r)
{
    // Rewrites all 36 bytes, so one buffer can serve several windows in turn without leftovers.
    std::memset(message, 0xFF, kGeometryMessageBytes);
    putName(message, name);
    putInt32(message + kNameBytes, r.x);
    putInt32(message + kNameBytes + 4, r.y);
    putInt32(message + kNameBytes + 8, r.width);
    putInt32(message + kNameBytes + 12, r.height);
}

} // namespace

void CSystemCtrl::sendIpcMessage(int service, int messageId, void* data, int len)
{
    // Without a client the message is dropped, and the caller gets no sign of it.
    if (!m_ipcClient)
        return;
    IPCClientSendInfo info{service, 1, messageId};
    m_ipcClient->sendData(info, data, len);
}

// Looks the pair up in kLayerRules and fills only the slots concerned. Layer 4 with displayStart
// 2, for example, is taken as layer 3 and puts code 4 in slot 3 and code 5 in slot 4. A pair with
// no row still sends a message, all 0xFF, which changes nothing.
void CSystemCtrl::changWindowlayer(int windowsLayerId, int displayStart)
{
    SYS_LOG(HMI_LOG_START, "changWindowlayer layer %d displayStart %d start\n", windowsLayerId, displayStart);
    unsigned char message[kLayerMessageBytes];
    std::memset(message, 0xFF, sizeof message);

    // Layers 3 and 4 both address the navigation pair.
    const int layer = windowsLayerId == 4 ? 3 : windowsLayerId;
    // The code depends on run-time state, 8 in mini and 6 otherwise, which a constant table row
    // cannot express.
    if (layer == 6 && displayStart == 0) {
        fillSlot(message, 6, m_hmiWorkStateMini ? 8 : 6);
    } else {
        for (const LayerRule& rule : kLayerRules) {
            if (rule.layer != layer || rule.displayStart != displayStart)
                continue;
            // For layers 2 and 10 the gesture service gets its message before the window manager
            // does: 0 for displayStart 0, 1 for displayStart 1 or 4.
            if (rule.gestureMessage != kNoGesture)
                hmiSendToGestureServiceMessage(rule.gestureMessage);
            if (layer == 3) {
                fillSlot(message, 3, rule.code);
                fillSlot(message, 4, rule.secondCode);
            } else {
                fillSlot(message, layer, rule.code);
            }
            break;
        }
    }
    sendIpcMessage(HMI_IPC_SERVICE_WINDOW_MANAGER, kMsgWindowLayer, message, kLayerMessageBytes);
    SYS_LOG(HMI_LOG_END, "changWindowlayer end\n");
}

void CSystemCtrl::changWindowlayerState(int windowsLayerId, int windowsLayerStart)
{
    SYS_LOG(HMI_LOG_START, "changWindowlayerState layer %d state %d start\n", windowsLayerId, windowsLayerStart);
    unsigned char message[kGeometryMessageBytes];
    std::memset(message, 0xFF, sizeof message);

    // A geometry message holds a single name, so the pair needs two. Other states of layers 3 and
    // 4 find no row below and send a message without change.
    if ((windowsLayerId == 3 || windowsLayerId == 4) && (windowsLayerStart == 0 || windowsLayerStart == 4)) {
        // The navigation pair: one message per window.
        const Rect hidden{0, 160, 0, 0};
        fillGeometry(message, "Navi_HMI", hidden);
        sendIpcMessage(HMI_IPC_SERVICE_WINDOW_MANAGER, kMsgWindowGeometry, message, kGeometryMessageBytes);
        fillGeometry(message, "Navi_Core", hidden);
        sendIpcMessage(HMI_IPC_SERVICE_WINDOW_MANAGER, kMsgWindowGeometry, message, kGeometryMessageBytes);
        SYS_LOG(HMI_LOG_END, "changWindowlayerState end\n");
        return;
    }
    // State 6 takes its size from the projection controller at the time of the call, so it cannot
    // stand in the constant table.
    if (windowsLayerId == 1 && windowsLayerStart == 6) {
        CCarplayCtrl* projection = CMultileton<CCarplayCtrl>::instance();
        fillGeometry(message, "glsinkwindow",
                     Rect{0, 160, projection->get_Ctrl_carplay_width(), projection->get_Ctrl_carplay_height()});
    } else {
        for (const GeometryRule& rule : kGeometryRules) {
            if (rule.layer == windowsLayerId && rule.start == windowsLayerStart) {
                fillGeometry(message, windowsLayerId == 1 ? "glsinkwindow" : "Ve5", rule.rect);
                break;
            }
        }
    }
    sendIpcMessage(HMI_IPC_SERVICE_WINDOW_MANAGER, kMsgWindowGeometry, message, kGeometryMessageBytes);
    SYS_LOG(HMI_LOG_END, "changWindowlayerState end\n");
}

void CSystemCtrl::hmiSendToACServiceMessage(int messageId)
{
    sendIpcMessage(HMI_IPC_SERVICE_AC, messageId, nullptr, 0);
}

void CSystemCtrl::hmiSendToGestureServiceMessage(int messageId)
{
    sendIpcMessage(HMI_IPC_SERVICE_GESTURE, messageId, nullptr, 0);
}

void CSystemCtrl::setHmiWorkStateToMini()
{
    // Repeated calls stop here, so the AC service gets message 25 only when the state changes.
    if (m_hmiWorkStateMini)
        return;
    m_hmiWorkStateMini = true;
    hmiSendToACServiceMessage(25);
}

bool CSystemCtrl::getHmiMiniExitState()
{
    // True means the mini state: this is the flag that picks code 8 or 6 for the CVBS layer.
    return m_hmiWorkStateMini;
}

void CSystemCtrl::menuBarVisibleCtrl(bool state, int sts)
{
    emit menuBarVisible(state, sts);
}

void CSystemCtrl::closeOverLay()
{
    emit closeOverLaySignal();
}

void CSystemCtrl::setActionFlagForCarPlay(bool falg)
{
    // Stored before the signal, so a slot that reads the getter sees the new value. The signal
    // goes out even when the value is the same.
    m_actionFlagForCarPlay = falg;
    emit actionFlagForCarPlayChanged();
}

bool CSystemCtrl::getActionFlagForCarPlay()
{
    return m_actionFlagForCarPlay;
}

void CSystemCtrl::setvideoBlackFlag(int flag)
{
    m_videoBlackFlag = flag;
}

int CSystemCtrl::getvideoBlackFlag()
{
    return m_videoBlackFlag;
}

void CSystemCtrl::hmiDashboardOverLay(int, int) {}

void CSystemCtrl::onIPCServerReceiveData(IPCServiceReceivedInfo, void*, int) {}
