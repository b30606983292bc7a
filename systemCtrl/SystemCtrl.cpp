// The plug-in's entry points and the controller's lifecycle: construction, signal wiring, timers,
// start-up and teardown.
#include "SystemCtrl.h"
#include <QQmlEngine>
#include <QTimer>
#include <QTranslator>
#include "DrawText.h"
#include "DrawTextInput.h"
#include "IPCClient_Com.h"
#include "IPCService_Com.h"
#include "ListModel.h"
#include "MessageTransfer.h"
#include "SystemLib_Camera.h"
#include "SystemLib_HdKey.h"
#include "SystemLib_Input.h"
#include "SystemLib_Media.h"
#include "SystemLib_Power.h"
#include "SystemLib_Source.h"
#include "SystemLog.h"
#include "Systemlib_Navi.h"

// Null until startApp fetches the instance.
CMessageTransfer* m_messageTransfer = nullptr;
// The host's argument and callback from the latest CreateAppControl call. The argument is handed
// back unchanged and never looked into here.
void* loader_data = nullptr;
void (*loader_callback)(void*, int) = nullptr;

// The first call builds the controller, so the whole constructor, with its adapters, wiring and
// timers, has run before createAppControl publishes anything. A later call reuses the same
// controller but replaces the stored callback and its argument.
extern "C" void CreateAppControl(void* context, const QString& name, void (*callback)(void*, int), void* callbackArg)
{
    SYS_LOG(HMI_LOG_START, "%s \n", __FUNCTION__);
    CSystemCtrl* controller = CMultileton<CSystemCtrl>::instance();
    // Both are stored before createAppControl runs, so code reached from there already finds the
    // values of this call.
    loader_data = callbackArg;
    loader_callback = callback;
    if (controller && context)
        controller->createAppControl(context, name, callback);
    else if (!context)
        SYS_LOG(HMI_LOG_ERROR, "CreateAppControl: no QML context, controller not published \n");
    // The host waits for this call whether or not the controller could be published.
    if (loader_callback)
        loader_callback(loader_data, 1);
}

extern "C" void DestroyAppControl()
{
    // The controller lives until the library is unloaded.
}

// Gets the adapters first, then wires them, then creates the timers and applies style and
// language. CMultileton stores its pointer only after this constructor has returned, so nothing
// called from here may ask CMultileton<CSystemCtrl>::instance() for the controller: it would find
// null and start building a second one.
CSystemCtrl::CSystemCtrl()
{
    getFileData();

    m_ipcClient = IPCClient_Com::instance();
    if (m_ipcClient)
        m_ipcClient->creatIPCClient();
    m_ipcService = CIPCService_Com::instance();
    if (m_ipcService)
        m_ipcService->creatIPCServerFromGesture(QStringLiteral(HMI_IPC_GESTURE_SERVER_NAME));

    // Has no parent object, so the destructor has to delete it.
    m_translator = new QTranslator();

    m_installEventFilter = InstallEventFilter::instance();
    if (!m_installEventFilter)
        SYS_LOG(HMI_LOG_ERROR, "InstallEventFilter is NULL in systemCtrl \n");

    // A null adapter does not stop the start-up. It is logged, and the wiring steps later skip its
    // connections, so its signals simply never reach the controller.
    m_systemLib_power = CSystemLib_Power::instance();
    if (!m_systemLib_power)
        SYS_LOG(HMI_LOG_ERROR, "SystemLib_power is NULL in systemCtrl \n");
    m_systemLib_hdkey = CSystemLib_HdKey::instance();
    if (!m_systemLib_hdkey)
        SYS_LOG(HMI_LOG_ERROR, "m_systemLib_hdkey is NULL in systemCtrl \n");
    m_systemLib_source = CSystemLib_Source::instance();
    if (!m_systemLib_source)
        SYS_LOG(HMI_LOG_ERROR, "m_systemLib_source is NULL in systemCtrl \n");
    m_systemLib_media = CSystemLib_Media::instance();
    if (!m_systemLib_media)
        SYS_LOG(HMI_LOG_ERROR, "m_systemLib_media is NULL in systemCtrl \n");
    m_systemLib_input = CSystemLib_Input::instance();
    if (!m_systemLib_input)
        SYS_LOG(HMI_LOG_ERROR, "m_systemLib_input is NULL in systemCtrl \n");
    m_systemLib_camera = CSystemLib_Camera::instance();
    if (!m_systemLib_camera)
        SYS_LOG(HMI_LOG_ERROR, "m_systemLib_camera is NULL in systemCtrl \n");
    m_systemLib_navi = CSystemLib_Navi::instance();
    if (!m_systemLib_navi)
        SYS_LOG(HMI_LOG_ERROR, "m_systemLib_navi is NULL in systemCtrl \n");

    m_statebarListmode = new CListModel(3);

    // Runs only after all the adapter pointers have been fetched: a pointer still null at this
    // point would leave its signals unconnected for good, since the wiring is not repeated.
    // Signals raised before this step are not delivered later.
    connectAdapters();
    connectHostSignals();
    createFirstTimers();

    if (m_ipcClient)
        m_ipcClient->creatIPCClient();

    m_dataTime = new SystemDataTime();
    hardkeyMaskStateInit();
    // Cleared before getCoreRPCCodingData runs; a later fill would wipe any values stored in the
    // array by then.
    std::fill(std::begin(m_codingDataArray), std::end(m_codingDataArray), 0);

    changStyle(1);
    getCoreRPCCodingData();
    changLanguage(m_language, true);

    // The screen-off, volume bar and warning screen timers exist only from here on, so the
    // constructor steps above must not start or stop them.
    createLastTimers();
}

// The wiring table, in its order. String-based, automatic connections: adapter signals raised on a
// service thread arrive queued on the GUI thread.
void CSystemCtrl::connectAdapters()
{
    // The signatures are matched as text at run time. A misspelt name or a changed parameter list
    // still compiles; connect then only prints a warning and the signal goes nowhere. When a
    // signal or slot is renamed, its string here has to follow letter for letter, odd spellings
    // included.
    if (m_systemLib_source) {
        connect(m_systemLib_source, SIGNAL(sysLib_src_sourceChanged(int,int,int)), this,
                SLOT(slot_sysLib_src_sourceChanged(int,int,int)));
        connect(m_systemLib_source, SIGNAL(sysLib_src_LvdsStatus(int)), this, SLOT(slot_sysLib_src_LvdsStatus(int)));
        // Joins signal to signal: the controller emits its own signal with the same value and no
        // slot runs in between, so listeners need to know only the controller.
        connect(m_systemLib_source, SIGNAL(sysLib_src_carplayNaviMixStsChanged(int)), this,
                SIGNAL(sys_src_carplayNaviMixStsChanged(int)));
        connect(m_systemLib_source, SIGNAL(sysLib_src_androidautoNaviMixStsChanged(int)), this,
                SIGNAL(sys_src_androidautoNaviMixStsChanged(int)));
        connect(m_systemLib_source, SIGNAL(sysLib_src_naviMixStsChanged(int)), this,
                SIGNAL(sysCtrl_src_naviMixStsChanged(int)));
        connect(m_systemLib_source, SIGNAL(sysLib_src_sourceChanged_for_stopTimer()), this,
                SIGNAL(sysLib_src_sourceChanged_for_AndroidAuto()));
        connect(m_systemLib_source, SIGNAL(sysLib_src_sourcePhoneChgOK()), this, SIGNAL(srcSourcePhoneChgOK()));
    }
    if (m_systemLib_media)
        connect(m_systemLib_media, SIGNAL(sysLib_media_soundChanged(int,int)), this,
                SLOT(slot_sysLib_media_soundChanged(int,int)));
    if (m_systemLib_power) {
        connect(m_systemLib_power, SIGNAL(sysLib_power_powerStatusChanged(int)), this,
                SLOT(slot_sysLib_power_powerStatusChanged(int)));
        connect(m_systemLib_power, SIGNAL(sysLib_power_stdbyinStatusChanged()), this,
                SLOT(slot_sysLib_power_stdbyinStatusChanged()));
    }
    if (m_systemLib_hdkey) {
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_keyPressed(int,int,int)), this,
                SLOT(slot_sysLib_HdKey_keyPressed(int,int,int)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_keyRotated(int,int)), this,
                SLOT(slot_sysLib_HdKey_keyRotated(int,int)));
        // This signal is connected twice, and Qt serves connections in the order they were made:
        // listeners of processLineDiagEvent are called before the controller's own slot below.
        // Swapping the two statements would reverse that.
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_lineDiagCommandChanged(int)), this,
                SIGNAL(processLineDiagEvent(int)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_lineDiagCommandChanged(int)), this,
                SLOT(slot_sysLib_HdKey_lineDiagCommandChanged(int)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_lineDiagCanTimeChanged(int,app_comm_can_timedate_t)), this,
                SLOT(slot_sysLib_HdKey_lineDiagCanTimeChanged(int,app_comm_can_timedate_t)));
    }
    if (m_systemLib_input)
        connect(m_systemLib_input, SIGNAL(inputListModeChanged(int)), this, SLOT(processInputEvent(int)));
    if (m_systemLib_hdkey) {
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_lineDiagHighTemperatureChanged(int)), this,
                SLOT(slot_sysLib_HdKey_lineDiagHighTemperatureChanged(int)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_PowerCheckRes(int)), this,
                SLOT(slot_sysLib_HdKey_PowerCheckRes(int)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_outsideTemperatureChanged(double)), this,
                SLOT(solt_sysLib_HdKey_outsideTemperatureChanged(double)));
    }
    if (m_systemLib_camera) {
        connect(m_systemLib_camera, SIGNAL(cameraReverseStatusOn()), this, SLOT(solt_cameraReverseOn()));
        connect(m_systemLib_camera, SIGNAL(cameraReverseStatusOff()), this, SLOT(solt_cameraReverseOff()));
    }
    if (m_systemLib_hdkey) {
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_psleepout()), this, SLOT(slot_sysLib_HdKey_psleepout()));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_powerignoff()), this, SLOT(slot_sysLib_HdKey_powerignoff()));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_get_wlc_state(int)), this,
                SLOT(slot_sysLib_HdKey_get_wlc_state(int)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_codingchanged(app_com_coding_number_t)), this,
                SLOT(slot_sysLib_HdKey_codingchanged(app_com_coding_number_t)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_car_r_status(int)), this,
                SLOT(slot_sysLib_HdKey_car_r_status(int)));
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_abox_mute_status(int)), this,
                SLOT(slot_sysLib_HdKey_abox_mute_status(int)));
    }
    if (m_systemLib_power) {
        connect(m_systemLib_power, SIGNAL(sysLib_power_mh_restart()), this, SLOT(slot_sysLib_power_mh_restart()));
        connect(m_systemLib_power, SIGNAL(sysLib_power_AA_restart()), this, SLOT(slot_sysLib_power_aa_restart()));
    }
    if (m_systemLib_navi)
        connect(m_systemLib_navi, SIGNAL(sysLib_navi_ResolutionChangeResult(int)), this,
                SLOT(slot_sysLib_navi_ResolutionChangeResult(int)));
    // Passed on under the same name with both integers unchanged.
    if (m_systemLib_hdkey)
        connect(m_systemLib_hdkey, SIGNAL(sysLib_HdKey_GpsPosition(int,int)), this,
                SIGNAL(sysLib_HdKey_GpsPosition(int,int)));
}

// Meta-types and the typed connections of the host's IPC server and touch filter.
void CSystemCtrl::connectHostSignals()
{
    // A queued delivery stores copies of the arguments and needs their types registered by name.
    // Registering before connecting means no emission through these connections can come too early
    // for it.
    qRegisterMetaType<IPCClientSendInfo>("IPCClientSendInfo");
    qRegisterMetaType<IPCServiceReceivedInfo>("IPCServiceReceivedInfo");
    qRegisterMetaType<GestureDate>("GestureDate");
    // As these slots run outside the GUI thread, they can overlap with GUI code. They must not
    // touch QML items or timers directly, and data they share with the GUI thread needs its own
    // protection.
    if (m_ipcService) {
        // Direct: the slots run on the IPC server's thread.
        connect(m_ipcService, &CIPCService_Com::iPCServerReceiveData, this, &CSystemCtrl::onIPCServerReceiveData,
                Qt::DirectConnection);
        connect(m_ipcService, &CIPCService_Com::iPCServerFromGestureReceiveData, this,
                &CSystemCtrl::onIPCServerFromGestureReceiveData, Qt::DirectConnection);
    }
    qRegisterMetaType<GestureInfo>("GestureInfo");
    if (m_installEventFilter) {
        // Connected through member pointers, so a signature that does not fit fails to compile.
        // The connection type is left automatic: a slot is called directly when the signal comes
        // from the controller's thread and is queued otherwise.
        connect(m_installEventFilter, &InstallEventFilter::gestureSignal, this, &CSystemCtrl::onGestureSignal);
        connect(m_installEventFilter, &InstallEventFilter::twoTingerRotating, this, &CSystemCtrl::onTwoTingerRotating);
        connect(m_installEventFilter, &InstallEventFilter::touchRelease, this, &CSystemCtrl::onTouchRelease);
        connect(m_installEventFilter, &InstallEventFilter::gestureTypeSignal, this, &CSystemCtrl::onGestureTypsSignal);
    }
}

void CSystemCtrl::createFirstTimers()
{
    // Neither an interval nor a start is given here, so the code that starts the timer has to
    // supply the time. A QTimer repeats by default: after a start the slot is called again and
    // again until something stops it.
    m_powerTimer = new QTimer(this);
    connect(m_powerTimer, SIGNAL(timeout()), this, SLOT(slot_powerTimerOut()));
    m_openingEndTimer = new QTimer(this);
    connect(m_openingEndTimer, SIGNAL(timeout()), this, SLOT(slot_appAnimOpeningendTimer()));
    m_volChangeTimer = new QTimer(this);
    // A start() without an argument uses these 200 ms, while start(n) replaces them for later
    // starts too. Until it is stopped, the timer fires about five times a second.
    m_volChangeTimer->setInterval(200);
    connect(m_volChangeTimer, SIGNAL(timeout()), this, SLOT(slot_volChangeTimer()));
    m_languageChangedTimer = new QTimer(this);
    m_languageChangedTimer->setInterval(300);
    connect(m_languageChangedTimer, SIGNAL(timeout()), this, SLOT(slot_languageChangedTimer()));
}

void CSystemCtrl::createLastTimers()
{
    m_autoShutScreenTimer = new QTimer(this);
    connect(m_autoShutScreenTimer, SIGNAL(timeout()), this, SLOT(slot_autoShutScreenTimer()));
    // Made at the very end of construction, so an animation end reported while the constructor was
    // still running is not passed on.
    if (m_systemLib_power) {
        connect(m_systemLib_power, SIGNAL(appAnimPlayEnd()), this, SIGNAL(sysAppAnimPlayEnd()));
        connect(m_systemLib_power, SIGNAL(appAnimWarningEnd()), this, SIGNAL(sysAppAnimWarningEnd()));
    }
    m_volumeBarTimer = new QTimer(this);
    connect(m_volumeBarTimer, SIGNAL(timeout()), this, SLOT(slot_volumebarDisplayTimer()));
    m_warningScreenTimer = new QTimer(this);
    connect(m_warningScreenTimer, SIGNAL(timeout()), this, SLOT(slot_warningScreenTimerOut()));
}

// Takes things down from the outside in: first the sources that could still call the controller,
// then the objects it owns, and last the pointer in the singleton holder. Deleting the owned
// objects first would let a late adapter signal reach a slot whose timer or model is already gone.
CSystemCtrl::~CSystemCtrl()
{
    // A start reported from now on finds no controller.
    releaseStartCallbacks();
    // Adapters first: each withdraws itself from its service's callbacks before it goes.
    CSystemLib_HdKey::destroyInstance();
    // Set to null after the instance is destroyed, here and for the adapters below, so that a null
    // check in code that still runs during teardown skips it instead of following a dangling
    // pointer.
    m_systemLib_hdkey = nullptr;
    CSystemLib_Source::destroyInstance();
    m_systemLib_source = nullptr;
    CSystemLib_Media::destroyInstance();
    m_systemLib_media = nullptr;
    CSystemLib_Power::destroyInstance();
    m_systemLib_power = nullptr;
    CSystemLib_Input::destroyInstance();
    m_systemLib_input = nullptr;
    CSystemLib_Camera::destroyInstance();
    m_systemLib_camera = nullptr;

    InstallEventFilter::destroyInstance();
    m_installEventFilter = nullptr;
    IPCClient_Com::destroyInstance();
    m_ipcClient = nullptr;

    if (m_statebarListmode) {
        // The rows are removed while the model is still whole; an empty model skips the call.
        if (m_statebarListmode->rowCount() > 0)
            m_statebarListmode->removeAll();
        delete m_statebarListmode;
        m_statebarListmode = nullptr;
    }
    delete m_dataTime;
    m_dataTime = nullptr;

    // The timers are children of the controller. Deleting one here also takes it off the parent's
    // list, so it is not deleted twice. The screen-off and warning screen timers are not listed,
    // because the QObject destructor deletes the remaining children.
    delete m_powerTimer;
    m_powerTimer = nullptr;
    delete m_openingEndTimer;
    m_openingEndTimer = nullptr;
    delete m_volChangeTimer;
    m_volChangeTimer = nullptr;
    delete m_languageChangedTimer;
    m_languageChangedTimer = nullptr;
    delete m_translator;
    m_translator = nullptr;
    delete m_volumeBarTimer;
    m_volumeBarTimer = nullptr;

    // The holder is cleared only if it points to this object, so destroying a controller created
    // in another way leaves the shared one in place. Once it is cleared, the next instance() call
    // builds a new controller.
    if (CMultileton<CSystemCtrl>::m_instance1 == this)
        CMultileton<CSystemCtrl>::m_instance1 = nullptr;
}

void CSystemCtrl::registerItemTypes()
{
    // QML reaches these types with "import Label 2.0" and "import LabelInput 2.0". The
    // registration has to come before a document with such an import is loaded, or the import
    // fails.
    qmlRegisterType<CDrawText>("Label", 2, 0, "Label");
    qmlRegisterType<CDrawTextInput>("LabelInput", 2, 0, "LabelInput");
}

// Ignores the callback it is given. The message transfer is connected and the QML types are
// registered before the four start calls, so both are in place by the time the first of them runs.
void CSystemCtrl::startApp(void (*)(void*, int))
{
    m_messageTransfer = CMessageTransfer::instance();
    if (m_messageTransfer)
        m_messageTransfer->connectionSystemCtrl();

    registerItemTypes();

    startServiceAppProcess();
    startSoundAppProcess();
    startSourceAppProcess();
    startCommonAppProcess();
}

void CSystemCtrl::doAction(int)
{
}

void CSystemCtrl::testCode(int FormID)
{
    // Without an IPC client the request is dropped silently.
    if (!m_ipcClient)
        return;
    IPCClientSendInfo info{0, 1, 0};
    // The fixed 32-bit type keeps the payload at 4 bytes whatever the size of int. It is sent as
    // raw memory in the host's byte order: on a little-endian machine 5 goes out as 05 00 00 00.
    qint32 payload = FormID;
    m_ipcClient->sendData(info, &payload, sizeof(payload));
}

QString CSystemCtrl::getEmptyString()
{
    // A null QString reaches QML as an empty string, so appending it to a text leaves that text
    // unchanged.
    return QString();
}
