/*
 * Gives QML and the host one object through which to drive sources, volume, power, keys, windows
 * and text input. Requests come in as invokable calls or property writes and events from the
 * adapters arrive in the public slots, while results go back out as signals, some of which are
 * also property notifiers. Groups share state through private fields: the shield fields decide
 * which keys act, the atomic start bits record which processes are up, and one settings handle
 * serves every read and write. CAppControl stands first in the base list because Qt's moc needs
 * the QObject-derived base there. On teardown the start callbacks have to be released before
 * anything they touch goes away.
 */
#ifndef SYSTEMCTRL_H
#define SYSTEMCTRL_H
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include "AppControl.h"
#include "InstallEventFilter.h"
#include "IpcRecords.h"
#include "Multileton.h"
#include "ThreadHandOff.h"
#include "app_common.h"
#include "kiv_app_service.h"

// Forward declarations are enough here because the class holds only pointers to these types. A
// source file that calls through one of the pointers, or deletes it, must include the full header:
// deleting an incomplete type compiles but can skip its destructor.
class QTimer;
class QTranslator;
class CListModel;
class CMessageTransfer;
class IPCClient_Com;
class CIPCService_Com;
class CSystemLib_Power;
class CSystemLib_HdKey;
class CSystemLib_Source;
class CSystemLib_Media;
class CSystemLib_Input;
class CSystemLib_Camera;
class CSystemLib_Navi;
struct _io_conf_inst;
// The configuration handle stays opaque, so only its pointer can be held or passed on. Repeating
// an identical typedef is legal in C++, which lets this line stand beside the same typedef in the
// library's own header.
typedef struct _io_conf_inst _io_conf_inst_t;

// Set by startApp; read by the volume and power areas.
extern CMessageTransfer* m_messageTransfer;
// The host's completion callback and its argument, stored by CreateAppControl.
extern void* loader_data;
// Has the same shape as the callback parameters of CreateAppControl and startApp, a void* argument
// followed by an int. Changing one of the three signatures means changing the others with it.
extern void (*loader_callback)(void*, int);

extern "C" {
// C linkage keeps the exported name unmangled, so a host can look it up by plain name. The name
// parameter is still a QString reference, so the caller has to be C++ built against a compatible
// Qt.
void CreateAppControl(void* context, const QString& name, void (*callback)(void*, int), void* callbackArg);
void DestroyAppControl();
// Process-start callbacks, called by the process service on its own thread.
void on_service_app_start(kiv_cas_int result);
// Declared ahead of the class on purpose: the friend declarations near its end name these
// functions with a leading ::, and a qualified friend has to refer to a function that is already
// declared.
void on_sound_app_start(kiv_cas_int result);
void on_source_app_start(kiv_cas_int result);
void on_common_app_start(kiv_cas_int result);
void on_hmi_dashboard_start(kiv_cas_int result);
}

// One entry of the hard-key mask table (changing states 0-13).
struct HardkeyMaskState {
    // These two values are what getHardKeyMaskState passes out through its pointers and what
    // calculateHardkeyMaskState takes in by value, going by their shared names and types. A new
    // entry is all zero and inactive.
    int first = 0;
    int second = 0;
    bool active = false;
};

// The clock record shown by the status bar: six int32 (24 bytes).
struct SystemDataTime {
    // All six fields start at zero, so month and day hold no calendar date until they have been
    // filled. setDataTime takes its arguments in this same order.
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The plug-in's controller, published to QML by CreateAppControl. Everything QML sees is declared
// here; the behaviour of each group lives in the SystemCtrl_<area>.cpp file of that area.
// Threading: GUI thread, except the process-start callbacks (process service's thread, which
// touch only the atomic start bits and the adapters' registrations) and the two IPC server slots
// (connected directly, run on the IPC server's thread).
class CSystemCtrl : public CAppControl, public CMultileton<CSystemCtrl>
{
    Q_OBJECT
    Q_PROPERTY(bool appProcessAllComplete READ getAppProcesState NOTIFY allAppProcessSuccessSignals)
    Q_PROPERTY(bool iVehicleMode READ getVehicleMode NOTIFY vehicleModeChanged)
    Q_PROPERTY(int iHighTempStatus READ getHighTempStatus NOTIFY highTempStatusChanged)
    Q_PROPERTY(int iOutsideTemp READ getOutsideTemp NOTIFY outsideTempStatusChanged)
    Q_PROPERTY(int iMuteStatus READ getMuteStatus WRITE setMuteStatus NOTIFY muteStatusChanged)
    Q_PROPERTY(QString emptyString READ getEmptyString)
    Q_PROPERTY(bool volumeVisible READ getvolumeVisible WRITE setvolumeVisible NOTIFY volumeVisibleChanged)
    Q_PROPERTY(bool reverseStatus READ getReverseStatus WRITE setReverseStatus NOTIFY reverseStatusChanged)
    Q_PROPERTY(QObject* pinyinAlternateList READ pinyinAlternateList NOTIFY pinyinAlternateListChanged)
    Q_PROPERTY(QObject* pinyinPredictList READ pinyinPredictList NOTIFY pinyinPredictListChanged)
    Q_PROPERTY(QObject* handWriteAlternateList READ getHandWriteAlternateList NOTIFY handWriteAlternateListChanged)
    Q_PROPERTY(QObject* handWritePredictList READ getHandWritePredictList NOTIFY handWritePredictListChanged)
    Q_PROPERTY(QString style READ getStyle NOTIFY styleChanged)
    Q_PROPERTY(QString styleOld READ getStyleOld NOTIFY styleChanged)
    Q_PROPERTY(int color READ getColor NOTIFY styleChanged)
    // Declared a second time with a notifier: QML reads the last declaration, so bindings on
    // emptyString are re-evaluated once a language change has settled.
    Q_PROPERTY(QString emptyString READ getEmptyString NOTIFY appLanguageChangOk)
    Q_PROPERTY(int iLanguage READ getLanguage NOTIFY appLanguageChangOk)
    Q_PROPERTY(bool listLanguageChange READ getlistLanguage NOTIFY listchange)
    Q_PROPERTY(int mediaType READ getMediaType WRITE setMediaType NOTIFY mediaTypeChanged)
    Q_PROPERTY(QObject* statebarListmode READ getstatebarListmode NOTIFY statebarListmodeChanged)
    Q_PROPERTY(int istatebartime READ getstatebartime WRITE setstatebartime NOTIFY statebartimeChanged)
    Q_PROPERTY(int unReadMsgNum READ getUnReadMsgNum NOTIFY unReadMsgNumChanged)
    Q_PROPERTY(bool onlineEnableSts READ getOnlineEnablsts NOTIFY codingChange)
    Q_PROPERTY(int gestureState READ getGestureState WRITE setGestureState NOTIFY gestureStateChangedSignal)

public:
    CSystemCtrl();
    // Members are destroyed in reverse order of declaration after the body has run. m_handOff is
    // the first data member declared, so it is the last of them to go; keep it first if queued
    // work may still refer to it during teardown.
    ~CSystemCtrl() override;

    // Host-facing operations.
    void startApp(void (*cb)(void*, int)) override;
    // Registers the painted QML items (Label 2.0, LabelInput 2.0); startApp calls it.
    static void registerItemTypes();
    // Overrides a virtual of CAppControl, so a host that holds only the base pointer reaches this
    // version. The action travels as a plain int, and the compiler can't catch a value that has no
    // meaning here.
    void doAction(int action) override;

    // Property accessors that QML reaches only through their properties.
    bool getAppProcesState();
    // Backs the iMuteStatus property together with setMuteStatus. Neither is invokable, so QML
    // writes "iMuteStatus = 1" and Qt turns that into setMuteStatus(1).
    int getMuteStatus();
    void setMuteStatus(int value);
    QString getEmptyString();
    // The four list getters return plain QObject pointers through properties. For a property read
    // the QML engine leaves ownership with C++, so the objects must outlive the bindings that use
    // them. Turning a getter into an invokable would change that: the engine may take over, and
    // later delete, a parentless object returned from a method call.
    QObject* pinyinAlternateList();
    QObject* pinyinPredictList();
    QObject* getHandWriteAlternateList();
    QObject* getHandWritePredictList();
    // Style, styleOld and color share the single notifier styleChanged. All three values have to
    // be in place before it is emitted, or a binding will re-read a stale one and get no second
    // chance to refresh.
    QString getStyle();
    QString getStyleOld();
    int getColor();
    // Shares its notifier appLanguageChangOk with emptyString, so one emission refreshes both the
    // language number and the texts bound to emptyString.
    int getLanguage();
    bool getlistLanguage();
    QObject* getstatebarListmode();
    int getUnReadMsgNum();
    // The notifier of onlineEnableSts is codingChange, a signal named after the coding data and
    // not after this flag. Whoever changes the flag has to emit that one for bindings to follow.
    bool getOnlineEnablsts();

    // Plain public operations, not in the QML interface.
    void systemCtrlCreatMHClient();
    int getAppSoundProcesState();
    void ignoffNoticeSource();
    int getChangingSource();
    void setFileData(const char* name, int value);
    void setFavoBtnData();
    void sendGpsPositionInfoToComm();
    // Takes no argument, so the new state comes from what the controller already holds or fetches
    // and cannot be chosen by the caller.
    void setOnlineEnablsts();

    // Start-up
    Q_INVOKABLE void testCode(int FormID);
    // QML looks invokables up by name at run time. Renaming one, even to tidy its spelling, still
    // compiles here but breaks each QML call to it when that call runs, so search the QML before
    // changing a name in this section.
    Q_INVOKABLE void startAllAppProcess();
    Q_INVOKABLE void startHmiDashboardProcess();
    Q_INVOKABLE void startServiceAppProcess();
    Q_INVOKABLE void startCommonAppProcess();
    Q_INVOKABLE void startSoundAppProcess();
    Q_INVOKABLE void startSourceAppProcess();
    Q_INVOKABLE void startV4lAppProcess();
    Q_INVOKABLE void startHmiGestureProcess();
    Q_INVOKABLE void checkAppProcessStartState(int appProcessId);
    // One of the few start-up calls that returns a result; the start…Process calls return nothing,
    // and their outcome arrives later through the process-start callbacks and the start-up
    // signals.
    Q_INVOKABLE bool startSystemSipcClient();
    Q_INVOKABLE void ctrlStartFinish(int ctrlStartType);
    Q_INVOKABLE void setProcessPriority(int state);

    // Sources
    Q_INVOKABLE void reqSource(int srcid, int enable, int frontback);
    Q_INVOKABLE void reqLastSource();
    Q_INVOKABLE int getCurrentSource();
    Q_INVOKABLE int getInterruptSource();
    Q_INVOKABLE int getBaseSource();
    Q_INVOKABLE int getLastsource();
    Q_INVOKABLE int getLastInterruptSource();
    Q_INVOKABLE void sysRecoverStart();
    // The default lets QML leave out the second argument: changeApp(5) is the same call as
    // changeApp(5, 0). The signal changeAppSrc has the same two parameters but no default, so an
    // emitter has to supply both.
    Q_INVOKABLE void changeApp(int appID, int enterAction = 0);
    Q_INVOKABLE bool getSourceChangingStatus();
    Q_INVOKABLE void setlastsource(int srcID);
    Q_INVOKABLE void sysSetCvbsStatus(int status);
    Q_INVOKABLE void startLastSourceCtrl();
    Q_INVOKABLE void reqNaviAudioMix(int status);
    Q_INVOKABLE int getAboxStatus();
    Q_INVOKABLE void reqCarplayNaviAudioMix(int status);
    Q_INVOKABLE void setCarplayduck(int status);
    Q_INVOKABLE void setiPodorCarpalyFlag(int status);
    Q_INVOKABLE int getiPodorCarpalyFlag();
    Q_INVOKABLE int getReqLastSource();
    Q_INVOKABLE void reqACCOFFSource();
    Q_INVOKABLE int getACCOFFSource();
    Q_INVOKABLE void reqAndroidAutoNaviAudioMix(int status);

    // Volume and mute
    Q_INVOKABLE void reqMute();
    Q_INVOKABLE int getVolumeValue();
    // Three ints in a row, in the order type, volume, direction. The compiler accepts them
    // swapped, so check the order at each call.
    Q_INVOKABLE void setVolumeValue(int type, int volume, int dir);
    Q_INVOKABLE void touchBeep(int beepType);
    Q_INVOKABLE void reqMuteONforlinediag();
    Q_INVOKABLE void reqMuteOFFforlinediag();
    Q_INVOKABLE bool getNavittsStatus();
    Q_INVOKABLE bool getCarplayNavittsStatus();
    Q_INVOKABLE bool getAndroidAutoNavittsStatus();
    Q_INVOKABLE int getsoundEntVol();
    Q_INVOKABLE int getsoundBTAVol();
    Q_INVOKABLE int getsoundABOXVol();
    Q_INVOKABLE void setSoundBTAVol(int type, int volume);
    Q_INVOKABLE void setSoundEntVol(int type, int volume);
    Q_INVOKABLE void setSoundABOXVol(int type, int volume);
    // Invokable as well as being the getter of volumeVisible. In a QML binding use the property:
    // the engine tracks property reads, while a binding that only calls getvolumeVisible() is not
    // evaluated again when volumeVisibleChanged fires. The same holds for the other getters that
    // are both invokable and behind a property.
    Q_INVOKABLE bool getvolumeVisible();
    Q_INVOKABLE void setvolumeVisible(bool volumeVisible);
    Q_INVOKABLE void systemForVRVolumnchange(int ichange, int ivolstep);
    Q_INVOKABLE int systemForVRMediaVolumnFull();
    Q_INVOKABLE int systemForVRBTAVolumnFull();
    Q_INVOKABLE int systemForVRNaviVolumnFull();
    Q_INVOKABLE void volumebarDisplay();
    Q_INVOKABLE void setVolPopDisplayStatus(bool volsts);
    Q_INVOKABLE bool getVolPopDisplayStatus();

    // Power and screen
    Q_INVOKABLE int getWakeupFactor();
    Q_INVOKABLE void setPowerEnable(int status);
    Q_INVOKABLE int getPowerEnable();
    Q_INVOKABLE int getPowerStatus();
    Q_INVOKABLE void setAppAnimOpeningend();
    Q_INVOKABLE void attchAppAnim();
    Q_INVOKABLE void setPowerState(int powerState, int powType);
    Q_INVOKABLE void setPowerStateForVR(int powerState);
    Q_INVOKABLE void setScreenStatus(int accStatus);
    Q_INVOKABLE void setWarningFlag(bool flag);
    Q_INVOKABLE bool getWarningFlag();
    Q_INVOKABLE int getpowercheckFlag();
    // The delay comes in under the name second, while QTimer counts in milliseconds. A value in
    // seconds needs the factor 1000 before it can serve as an interval, for example 600 s becomes
    // 600000, which is the number m_autoShutScreenTime starts with.
    Q_INVOKABLE void setAutoScreenOffTime(bool switch_sts, int second);
    Q_INVOKABLE int getAutoScreenOffTime();
    Q_INVOKABLE bool getScreenDisplayStatus();
    Q_INVOKABLE bool getAppAnimPlayEnd();
    Q_INVOKABLE bool getAppAnimWarningEnd();
    Q_INVOKABLE void setWarningScreenTimerStart();
    Q_INVOKABLE void setWarningScreenTimerStop();

    // Keys and shields
    Q_INVOKABLE void setHardKeyShieldState(int ishieldModule, int ishieldStyle);
    Q_INVOKABLE void setGestureShieldState(int shieldModule, int shieldStatus);
    Q_INVOKABLE void auto_Displayoff_Shield();
    Q_INVOKABLE void auto_Displayoff_Unshield();
    Q_INVOKABLE int getHardKeyShieldState();
    // changing_State selects an entry of m_hardkeyMaskState, so the valid range is 0 to 13. The
    // table is a built-in array and does no bounds check of its own.
    Q_INVOKABLE void setStateMaskHardkey(int changing_State, bool onOff_state);
    Q_INVOKABLE void lastKey_interrupt_currentKey();
    Q_INVOKABLE void keyTestFunction(int keyValue, int keyStat);
    Q_INVOKABLE void setpdcchangehk(int pdchk);
    Q_INVOKABLE int getpdcchangehk();

    // Line diagnosis and vehicle data
    Q_INVOKABLE void lineDiagResponse(int eventid, int result);
    Q_INVOKABLE int getHighTempStatus();
    Q_INVOKABLE int getVehicleMode();
    Q_INVOKABLE int getCanLanguage();
    Q_INVOKABLE int getOutsideTemp();
    Q_INVOKABLE void RequestShow(int Telopid);
    Q_INVOKABLE void RequestHide(int Telopid);
    Q_INVOKABLE int getwlcstate();
    Q_INVOKABLE void setSourceIDtoCan(int sourceID);
    Q_INVOKABLE void setSourceIDtoIPC(int sourceID);
    Q_INVOKABLE int getAppCommPowerStatus();
    Q_INVOKABLE void getAppCommCodingData();
    Q_INVOKABLE void getCoreRPCCodingData();
    // The result is an unsigned byte, 0 to 255, so a negative error code cannot be told apart from
    // data: -1 would come back as 255.
    Q_INVOKABLE uchar checkAppCommCodingData(int funcID);
    Q_INVOKABLE void warningOffForLineDiag();
    Q_INVOKABLE void sentLatlLonMsgToAppComm(int flag);
    Q_INVOKABLE void systemForVRSetWindowSts(int sts);
    Q_INVOKABLE bool systemForVRGetWindowSts(bool openState);
    Q_INVOKABLE int getBackCar_R_Status();

    // Windows
    Q_INVOKABLE void changWindowlayer(int windowsLayerId, int displayStart);
    Q_INVOKABLE void changWindowlayerState(int windowsLayerId, int windowsLayerStart);
    Q_INVOKABLE void hmiSendToACServiceMessage(int messageId);
    Q_INVOKABLE void setHmiWorkStateToMini();
    Q_INVOKABLE void hmiSendToGestureServiceMessage(int messageId);
    Q_INVOKABLE void hmiDashboardOverLay(int state, int overLayId);
    Q_INVOKABLE void closeOverLay();
    Q_INVOKABLE int getvideoBlackFlag();
    Q_INVOKABLE void setvideoBlackFlag(int flag);
    // menuBarVisibleCtrl(true) means menuBarVisibleCtrl(true, 0). The signal menuBarVisible has
    // both parameters without a default, so its receivers can rely on getting the status too.
    Q_INVOKABLE void menuBarVisibleCtrl(bool state, int sts = 0);
    Q_INVOKABLE bool getActionFlagForCarPlay();
    Q_INVOKABLE void setActionFlagForCarPlay(bool falg);
    Q_INVOKABLE bool getHmiMiniExitState();

    // Gestures
    Q_INVOKABLE int getGestureState();
    // Also the WRITE function of the gestureState property, so a QML assignment and a direct call
    // end up in the same place. Bindings follow gestureStateChangedSignal.
    Q_INVOKABLE void setGestureState(int state);
    Q_INVOKABLE void reqLockTouch();
    Q_INVOKABLE void reqUnlockTouch();
    Q_INVOKABLE double systemRoundBarAngleSmall(int x, int y);
    Q_INVOKABLE double systemRoundBarAngleBig(int x, int y);

    // Reverse camera
    Q_INVOKABLE bool getReverseStatus();
    Q_INVOKABLE void setReverseStatus(bool reverseStatus);
    Q_INVOKABLE bool getCameraState();

    // Language and style
    Q_INVOKABLE void changStyle(int styleNum);
    // Without the second argument firstFlag is false, so a caller that wants the first-time
    // behaviour has to ask for it. Bindings on the language refresh when appLanguageChangOk is
    // emitted and not when this call returns.
    Q_INVOKABLE void changLanguage(int styleNum, bool firstFlag = false);

    // Clock and status bar
    Q_INVOKABLE void statebaradd(int statechange);
    Q_INVOKABLE void statebardelete(int statechange);
    Q_INVOKABLE QString getDataTime();
    // The six ints follow the field order of SystemDataTime, largest unit first. For 08:05:00 on 3
    // March 2024 the call is setDataTime(2024, 3, 3, 8, 5, 0); a swapped pair would compile
    // without a warning.
    Q_INVOKABLE void setDataTime(int year, int month, int day, int hour, int minute, int second);
    Q_INVOKABLE QString sysGetWeeksName(int year, int month, int day);
    Q_INVOKABLE QString sysGetWeeksText(int weekNumber);
    Q_INVOKABLE int getstatebartime();
    Q_INVOKABLE void setstatebartime(int timevent);

    // Favourites, media type, unread messages
    Q_INVOKABLE int getCarimgstate();
    Q_INVOKABLE int getMediaType();
    Q_INVOKABLE void setMediaType(int type);
    Q_INVOKABLE void setbtnnumber(int number);
    Q_INVOKABLE void setfavouritenumber(int number);
    Q_INVOKABLE void getfavouritevalue();
    Q_INVOKABLE int btnumberselect(int index);
    Q_INVOKABLE int getbtnnumber();
    Q_INVOKABLE int getMDUUpdateState();
    Q_INVOKABLE int getMinisystempdateState();
    Q_INVOKABLE void systemCtrlFavoIconChange(int index, int changeTo);
    Q_INVOKABLE void systemCtrlKillgplayPro();
    // Takes a flag and not a count. unReadMsgNum has no WRITE function either, so QML can't set
    // the number directly and learns of a new one through unReadMsgNumChanged.
    Q_INVOKABLE void changUnReadMsgNum(bool type);

    // Text input
    Q_INVOKABLE void hciInit();
    Q_INVOKABLE void sessionStart(QString kind);
    Q_INVOKABLE void sessionEnd();
    Q_INVOKABLE void hciStartSession();
    Q_INVOKABLE void hciStopSession();
    Q_INVOKABLE void hciRelease();
    Q_INVOKABLE void pinyinInit();
    Q_INVOKABLE void pinyinRelease();
    Q_INVOKABLE void setInputPinyin(QString pcInputPinyin, QString resPrefix, int inputMode);
    Q_INVOKABLE void setSelectedPinyinHanzi(QString pcInputPinyin, QString pcInputHanzi);
    Q_INVOKABLE void getpinyinAlternateList(int offset, int num);
    Q_INVOKABLE void getpinyinPredictList(int offset, int num);
    Q_INVOKABLE int getPinyinAlternateListSize();
    Q_INVOKABLE int getPinyinPredictListSize();
    // The edges come as left, right, top, bottom, not in the left, top, right, bottom order that
    // many rectangle calls use. All four are long, so the compiler accepts a mix-up.
    Q_INVOKABLE void handWriteInit(long left, long right, long top, long bottom);
    Q_INVOKABLE void handWriteRelease();
    Q_INVOKABLE void addHandWritePoint(int point_x, int point_y, bool dragging);
    Q_INVOKABLE void clearHandWritePoint();
    Q_INVOKABLE void handWriteRecognize();
    Q_INVOKABLE void setSelectedHandWriteHanzi(QString pcInputHanzi, QString pcInputTemp);
    Q_INVOKABLE int getKeyboardKind();
    Q_INVOKABLE void setKeyboardKind(int kind);
    // The defaults can only be dropped from the end. A call with just the text uses the prefix
    // "english_" and input mode 0, and to choose an input mode the prefix has to be given as well.
    // setInputPinyin takes the same three kinds of argument but has no defaults.
    Q_INVOKABLE void setHanZiListModel(QString str, QString resPrefix = QStringLiteral("english_"), int inputMode = 0);
    Q_INVOKABLE void setSelectedHanZiListModel(QString, QString);
    Q_INVOKABLE void setSelectedHanZiIndex(int index, QString hanzi);
    Q_INVOKABLE void setKeyPress(QString, int flag = 0);
    Q_INVOKABLE void setsencodkeypress(int flag);
    Q_INVOKABLE QString getHandWrite_frist();
    Q_INVOKABLE QString getKeyBoard_frist();
    Q_INVOKABLE void handwriteshuzi();
    Q_INVOKABLE void kdRulesVisibleChanged(bool type);
    Q_INVOKABLE void hdRulesVisibleChanged(bool type);
    Q_INVOKABLE void doubleClickChooseAll();
    Q_INVOKABLE void homelinevisible();
    Q_INVOKABLE void pinyinsreachclear();
    Q_INVOKABLE void handwritekeypy(int flag);
    Q_INVOKABLE void homelineopen();
    Q_INVOKABLE void homelineclose();
    Q_INVOKABLE void extendioc();
    Q_INVOKABLE void madieextendioc();
    Q_INVOKABLE void messagePopupFree();
    // Receives a bare QObject pointer to an item that QML owns. The item can be destroyed while
    // the controller lives on, so code that keeps the pointer needs a way to learn of that, such
    // as QPointer.
    Q_INVOKABLE void setTextInputHandle(QObject* textInputHandle);
    Q_INVOKABLE void clearPinyinSearchInfo();
    Q_INVOKABLE QString checkVietWord(QString spell);

signals:
    // Start-up
    void startAllAppProcessSignals();
    // Notifier of appProcessAllComplete. The flag has to be true before this is emitted, because
    // bindings call the getter again during the emission.
    void allAppProcessSuccessSignals();
    void commonAppSuccessSignals();
    void hmiDashboardStartOKSingle();
    void startSourceAppFinish();
    void startSoundAppReady();
    void ctrlStartFinishSignals(int ctrlStartType);

    // Sources
    void srcNaviPlayOK();
    void srcNaviPlayNG();
    void srcNaviStopOK();
    void srcNaviStopNG();
    void srcRecoverOK();
    void srcRecoverNG();
    void srcPowerOn();
    void srcPowerOff();
    void srcChangeNG(int sourcetype, int source_enable);
    // Carries the source and its enable value, the same pair that sendSrcChangeOK receives and
    // srcChangeNG reports on failure. The argument-free signals that follow, one for each kind of
    // source, tell the receiver what changed only by which of them fires.
    void srcChangeOK(int sourcetype, int source_enable);
    void srcNonChangeOK();
    void srcRadioChangeOK();
    void srcUSB1ChangeOK();
    void srcApplinkChangeOK();
    void srcBTAChangeOK();
    void srcIPODChangeOK();
    void srcAirplayChangeOK();
    void srcMirrocastChangeOK();
    void srcPhoneChangeOK();
    void srcVRChangeOK();
    void srcCameraVideoChangeOK();
    void srcNaviVideoChangeOK();
    void srcUSBVideo1ChangeOK();
    void srcImageUSB1ChangeOK();
    void srcDummyChangeOK();
    void srcMirrorlinkVideoChangeOK();
    void srcEnterChangeOK();
    void srcAboxStartOK();
    void srcAboxEndOK();
    void srcCarplayMusicChangeOK();
    void srcCarplaySiriChangeOK();
    void srcSourcePhoneChgOK();
    void srcAndroidAutoMusicChangeOK();
    void srcAndroidAutoASRChangeOK();
    void changeSrc(int srcID, bool bLast);
    void changeAppSrc(int appID, int enterAction);
    void startLastSourceCtrlSignals(int lastSource);
    void setIpodModeForSource(int sourcetype, int source_enable);
    void setLVDSRequestToAbox();
    void sys_src_carplayNaviMixStsChanged(int sts);
    void sys_src_androidautoNaviMixStsChanged(int stsmix);
    void sysCtrl_src_naviMixStsChanged(int sts);
    void sysLib_src_sourceChanged_for_AndroidAuto();

    // Volume and mute
    void muteStatusChanged(int muteStatus);
    void volumeValueChanged(int volstep);
    // A notifier may have no parameter or one, and that one has to be of the property's type, here
    // bool for volumeVisible. It hands handlers the new value, but bindings ignore it and read the
    // property again.
    void volumeVisibleChanged(bool volumeVisible);
    void setVolumeValueChanged(int volstep);
    void volumebarDisplayOff();
    void volPopDisplayStatus();

    // Power and screen
    void sysAppAnimPlayEnd();
    void sysAppAnimWarningEnd();
    void powerNoticeBeforToAppSource(int status);
    void powerNotice(int status);
    void stdbyinNotice();
    void wakeupFactor(int result);
    void warningOKChangSignals();
    void pSleepout();
    void powerIGNOff();
    void getIGNOff();
    // Carries no value, so a receiver has to call getWarningFlag to learn the new state. The flag
    // must therefore be stored before this is emitted.
    void warningFlagChange();
    void mh_restart_Signal();
    void aa_restart_Signal();
    void autoShutOffScreen();
    void colseWarningScreen();

    // Keys and shields
    void stopVolBar();
    void lastKeyInterruptCurrentKeyChanged();
    void hkNoseEncoderPressed(int keyStat);
    // The key number comes first and the direction second, the reverse of the incoming slot
    // slot_sysLib_HdKey_keyRotated, which takes the direction first. Both are ints, so only care
    // at the emit keeps them apart.
    void hkNoseEncoderRotated(int keyNo, int keyDir = 0);
    void hkMflMutePressed(int keyStat);
    void hkMflVolUpPressed(int keyStat);
    void hkMflVolDownPressed(int keyStat);
    void hkMflModPressed(int keyStat);
    void hkMflPrePressed(int keyStat);
    void hkMflNextPressed(int keyStat);
    void hkMflDialPressed(int keyStat);
    void hkMflVRPressed(int keyStat);
    void hkMflCarplay_VRPressed(int keyStat);
    // With defaults on the last three, an emitter can give just the key number, and the others go
    // out as 0. To pass a direction the state has to be given too.
    void diagHardKeyPressed(int keyNo, int keyStat = 0, int keyDir = 0, int keyType = 0);
    void reqTestKeySignals();

    // Line diagnosis and vehicle data
    void processLineDiagEvent(int eventid);
    void highTempStatusChanged(int status);
    void outsideTempStatusChanged(int event);
    void vehicleModeChanged();
    void canTimeChanged();
    void wlcState(int state);
    void car_R_StatusChange(int state);
    void powercheckNORMAL();
    void powercheckHIGH();
    void powercheckLOW();
    void linediagwarningoff();
    void codingChange();
    void sysLib_HdKey_GpsPosition(int eastLongitude, int northLatitude);
    // The structure travels by value. A connection within one thread needs nothing more, but a
    // queued one has to copy it into an event, and for that the type must be known to Qt's
    // meta-type system.
    void sysLib_HdKey_codingchanged(app_com_coding_number_t coding_t);

    // Windows
    void actionFlagForCarPlayChanged();
    void closeOverLaySignal();
    void menuBarVisible(bool state, int sts);
    void hmiMiniExitSignal();

    // Gestures
    void singleFingerGestureSignals_Left(double x, double y);
    void singleFingerGestureSignals_Right(double x, double y);
    void singleFingerGestureSignals_Up(double x, double y);
    void singleFingerGestureSignals_Down(double x, double y);
    void doubleFingerGestureSignals_Up();
    void doubleFingerGestureSignals_Down();
    void twoFingerDirection(int direction);
    void touchRelase(double x, double y);
    void gestureStateChangedSignal();
    void reqScreenShot();

    // Reverse camera and navigation
    void reverseStatusChanged(bool reverseStatus);
    // This and reverseStatusOff carry no value and are not the notifier of reverseStatus. Bindings
    // on the property refresh only through reverseStatusChanged.
    void reverseStatusOn();
    void reverseStatusOff();
    void navi_ResolutionChangeResult(int result);

    // Language and style
    void styleChanged();
    void appLanguageChangOk();
    void listchange();

    // Clock and status bar
    void statebarListmodeChanged();
    void statebartimeChanged();
    void getGPSDataTime();

    // Favourites, media type, unread messages
    void systemFavoChangeOver();
    void mediaTypeChanged(int mediaType);
    void startMDUUpadateSignals();
    void startMinisystemUpadateSignals();
    void favouritebuttonChanged();
    void unReadMsgNumChanged();

    // Text input
    void pinyinAltListChanged();
    // Not the notifier of the pinyinAlternateList property, despite the similar name; that is
    // pinyinAlternateListChanged. A QML binding on the list does not react to this signal. The
    // same goes for pinyinPredListChanged and the pinyinPredictList property.
    void pinyinPredListChanged();
    void handWriteAlternateListChanged();
    void handWritePredictListChanged();
    void pinyinAlternateListChanged();
    void pinyinPredictListChanged();
    void pinyinSearchInfoToClear();
    void handwriteshuzichanged();
    void hdRulesVisibleChangedSignal(bool type);
    void kdRulesVisibleChangedSignal(bool type);
    void handwritekeypychanged(int flag);
    void homelinevisiblechange();
    void homelineclosechange();
    void extendiocchange();
    void madieextendiocchange();
    void pinyinsreachclearchanged();
    void messagePopupFreechange();
    void homelineopenchange();

public slots:
    // Sources
    void slot_sysLib_src_sourceChanged(int eventid, int sourcetype, int source_enable);
    // Public slots are part of the QML interface just as the invokables are, because the engine
    // exposes them too. A name or parameter change here can thus affect QML as well as the
    // connections to the adapters.
    void slot_sysLib_src_LvdsStatus(int lvdsStatus);
    void slot_sysLib_src_naviMixStsChanged(int mix_sts);

    // Volume and mute
    void slot_sysLib_media_soundChanged(int eventid, int result);
    void slot_sysLib_HdKey_abox_mute_status(int abox_mute_info);
    void slot_volChangeTimer();
    void slot_volumebarDisplayTimer();

    // Power and screen
    void slot_sysLib_power_powerStatusChanged(int status);
    void slot_sysLib_power_stdbyinStatusChanged();
    void slot_sysLib_HdKey_psleepout();
    void slot_sysLib_HdKey_powerignoff();
    void slot_powerTimerOut();
    void slot_appAnimOpeningendTimer();
    void slot_sysLib_power_mh_restart();
    void slot_sysLib_power_aa_restart();
    void onGestureTypsSignal(int type);
    void slot_autoShutScreenTimer();
    void noticeIgnitionStatus(int ignitionState);
    void slot_warningScreenTimerOut();

    // Keys
    void slot_sysLib_HdKey_keyPressed(int keyStyle, int keyStat, int keyType);
    // Direction first, then value. See hkNoseEncoderRotated for the opposite order on the way out.
    void slot_sysLib_HdKey_keyRotated(int keyDir, int keyValue);

    // Line diagnosis and vehicle data
    void slot_sysLib_HdKey_lineDiagCommandChanged(int eventid);
    void slot_sysLib_HdKey_lineDiagCanTimeChanged(int eventId, app_comm_can_timedate_t can_time_info);
    void slot_sysLib_HdKey_lineDiagHighTemperatureChanged(int eventId);
    void slot_sysLib_HdKey_PowerCheckRes(int eventId);
    // The reading arrives as a double, but iOutsideTemp and outsideTempStatusChanged carry an int.
    // A fraction such as the .5 of 21.5 can't reach QML through them, so the conversion decides
    // which whole degree is shown.
    void solt_sysLib_HdKey_outsideTemperatureChanged(double event);
    void slot_sysLib_HdKey_get_wlc_state(int wlc_state);
    void slot_sysLib_HdKey_codingchanged(app_com_coding_number_t coding_t);
    void slot_sysLib_HdKey_car_r_status(int car_r_status);

    // Windows
    void onIPCServerReceiveData(IPCServiceReceivedInfo iPCClientReceivedInfo, void* data, int len);

    // Gestures
    void onIPCServerFromGestureReceiveData(IPCServiceReceivedInfo iPCClientReceivedInfo, GestureDate gestureDate);
    void onGestureSignal(GestureInfo gestureInfo);
    void onTwoTingerRotating(int direction);
    void onTouchRelease(double x, double y);

    // Reverse camera and navigation
    void solt_cameraReverseOn();
    void solt_cameraReverseOff();
    void slot_sysLib_navi_ResolutionChangeResult(int result);

    // Language
    void slot_languageChangedTimer();

    // Text input
    void processInputEvent(int eventid);

protected:
    // Protected keeps other C++ classes from calling this directly, but Q_INVOKABLE still puts it
    // in the meta-object, and QML skips only private methods. QML can therefore set the state that
    // getCarimgstate reports.
    Q_INVOKABLE void setCarimgstate(int value);

private:
    // Tests read the controller's bookkeeping through this C++-only seam (not visible to QML).
    friend class SystemCtrlTestAccess;

    // ---- lifecycle and wiring (SystemCtrl.cpp) ----
    void connectAdapters();
    void connectHostSignals();
    void createFirstTimers();
    void createLastTimers();

    // Work from service and IPC threads waits here for the GUI thread.
    ThreadHandOff m_handOff;
    IPCClient_Com* m_ipcClient = nullptr;
    CIPCService_Com* m_ipcService = nullptr;
    InstallEventFilter* m_installEventFilter = nullptr;
    // The seven adapter pointers and the two IPC pointers above them start as null. Code that can
    // run before they are created, an early QML call for instance, must not go through them
    // unchecked.
    CSystemLib_Power* m_systemLib_power = nullptr;
    CSystemLib_HdKey* m_systemLib_hdkey = nullptr;
    CSystemLib_Source* m_systemLib_source = nullptr;
    CSystemLib_Media* m_systemLib_media = nullptr;
    CSystemLib_Input* m_systemLib_input = nullptr;
    CSystemLib_Camera* m_systemLib_camera = nullptr;
    CSystemLib_Navi* m_systemLib_navi = nullptr;
    // A QTimer belongs to the thread it was created on and may be started and stopped only there.
    // Work that arrives on the process service's or the IPC server's thread has to reach the GUI
    // thread before it touches any of these seven timers.
    QTimer* m_powerTimer = nullptr;
    QTimer* m_openingEndTimer = nullptr;
    QTimer* m_volChangeTimer = nullptr;
    QTimer* m_languageChangedTimer = nullptr;
    QTimer* m_autoShutScreenTimer = nullptr;
    QTimer* m_volumeBarTimer = nullptr;
    QTimer* m_warningScreenTimer = nullptr;

    // ---- source ----
    void sendSrcChangeOK(int sourcetype, int source_enable);

    int m_reqSourceId = 255;
    int m_reqlastSource = 0;
    int m_reqACCOFFsource = 0;
    int m_lastNonDummySource = 0;
    bool m_ignOffPending = false;
    int m_ipodCarplayFlag = 0;

    // ---- volume ----
    bool m_volumeVisible = false;
    int m_volVal = 0;
    bool m_volChangeReady = true;
    bool m_volPopDisplayStatus = false;

    // ---- power ----
    void sendPowerStatusToSource(int type);
    void setAutoScreenOffState(bool state);
    void autoShutScreenDateInit();

    int m_iPowerEnable = 0;
    bool m_warningFlag = true;
    int m_powerCheckFlag = 14;
    int m_powerStatus = 0;
    bool m_lineDiagAnswered = false;
    bool m_hmiPowerOn = false;
    int m_powerOnRequesters = 0;
    bool m_autoScreenOffEnabled = false;
    int m_autoShutScreenTime = 600000;
    bool m_autoScreenOffSwitch = false;
    // Starts at 0, which is neither of the touch checks 1 (down) and 3 (released), so the first
    // check differs from the stored type whichever of the two it is.
    int m_lastTouchCheckType = 0;
    bool m_screenDisplayStatus = true;
    int m_aboxAutoOffTime = 0;
    // Interval of the warning screen; tests shorten it.
    int m_warningScreenIntervalMs = 3000;

    // ---- keys ----
    void hardkeyMaskStateInit();
    // Hands back two results through the pointers, so the caller passes the addresses of two ints
    // of its own.
    void getHardKeyMaskState(int* first, int* second);
    int getCurrentHKMaskState();
    int calculateHardkeyMaskState(int current, int first, int second);
    // The shield field of bit 0-14 of the shield word.
    int& shieldField(int bit);
    // The screen-off shield that follows a steering-wheel key's state (1 press, 2 held, 0 released).
    void followKeyStateShield(int keyStat);

    // Fifteen separate fields, m_HK_power to m_HK_next_long, match the fifteen bits 0 to 14 that
    // shieldField resolves. A shield word of 5 is binary 101 and so names bits 0 and 2. Since
    // shieldField returns a reference, assigning to its result changes the field itself. A new key
    // needs a field here, a bit there, and a wider range wherever the bits are looped over.
    int m_HK_power = 0;
    int m_HK_mute = 0;
    int m_HK_volup = 0;
    int m_HK_voldown = 0;
    int m_HK_mode = 0;
    int m_HK_pre = 0;
    int m_HK_next = 0;
    int m_HK_dial = 0;
    int m_HK_vr = 0;
    int m_HK_encoder_clockwise = 0;
    int m_HK_encoder_anticlockwise = 0;
    int m_HK_volup_long = 0;
    int m_HK_voldown_long = 0;
    int m_HK_pre_long = 0;
    int m_HK_next_long = 0;
    // Fourteen entries, so the last valid index is 13. Adding a changing state means growing this
    // array together with every loop and range that assumes 14.
    HardkeyMaskState m_hardkeyMaskState[14];
    int display_count = 0;
    int m_pdcChangeHk = 0;
    bool m_powerCheckShielded = false;
    bool m_hkDisplayShielded = false;

    // ---- vehicle ----
    int m_highTempStatus = 0;
    // Forty bytes, indices 0 to 39, all zero until coding data has been stored. Zero can also be a
    // real byte value, so it does not by itself show that data has come in.
    unsigned char m_codingDataArray[40] = {};
    bool m_onlineEnableSts = false;

    // ---- window ----
    void sendIpcMessage(int service, int messageId, void* data, int len);

    bool m_actionFlagForCarPlay = false;
    int m_videoBlackFlag = 0;
    bool m_hmiWorkStateMini = false;

    // ---- gesture ----
    void handleServiceGesture(const GestureDate& gestureDate);
    void gestureFunction(const GestureDate& date);
    // Touch checks (1 down, 3 released) drive the automatic screen-off timer; GUI thread only.
    void gestureCheckFunction(int type);
    void writeTouchLock(const char* text);

    int m_gestureState = 1;
    int m_singleGestureCount = 0;
    int m_doubleGestureCount = 0;

    // ---- camera ----
    bool m_reverseStatus = false;

    // ---- language ----
    void installTranslation(const char* fixedPath, int language);

    QString m_themeResource;
    QString m_style;
    QString m_styleOld;
    QString m_styleNew;
    int m_color = 1;
    // QCoreApplication::installTranslator does not take ownership. The object has to stay alive
    // for as long as its texts are wanted, and deleting an installed translator also uninstalls
    // it.
    QTranslator* m_translator = nullptr;
    bool m_listLanguageChange = true;
    int m_language = 2;

    // ---- clock ----
    void getIPCDataTime();
    QString getDataTimeIntToStr();
    // Takes no argument; the mode is held in m_hourMode, which starts at 1.
    void setHourMode();
    // Removes rows of state, or of any member of group when state is in it; keepRow stays.
    void removeStatebarRows(const QString& state, const QStringList& group, int keepRow);

    int m_statebarTime = 0;
    // Null until a record is allocated, so reading the clock before that needs a check. It is a
    // raw pointer, which leaves the controller to free the record itself.
    SystemDataTime* m_dataTime = nullptr;
    int m_hourMode = 1;
    CListModel* m_statebarListmode = nullptr;

    // ---- favourite ----
    void startMDUUpdate();
    void startMinisystemUpdate();

    QStringList m_favoList;
    int m_mediaType = 0;
    int m_carimgState = 0;
    int m_mduUpdateFlag = 0;
    int m_minisystemUpdateFlag = 0;
    int m_btnNumber = 0;
    int m_favouriteNumber = 0;
    int m_UnReadMsgNum = 0;

    // ---- input ----
    bool m_hciInitDone = false;

    // ---- startup ----
    // Registrations run on the thread that learns the process is up (GUI or process service).
    void registerServiceCallBack();
    void registerSoundCallBack();
    void registerSourceCallBack();
    void registerCommonCallBack();
    void registerV4lCallBack();
    void hmiDashboardStartOK();
    // Runs work on the controller's thread: at once when called there, else queued.
    void runOnControllerThread(std::function<void()> work);
    // Start callbacks report to the controller that asked for the start; released first by the
    // destructor, which waits for a callback in progress.
    void adoptStartCallbacks();
    // Because it waits for a running callback, that callback must not in turn wait for the
    // controller's thread, or both would block for good. This is why work handed over with
    // runOnControllerThread is queued and not waited for. It must not be called from inside a
    // start callback either, as it would be waiting for itself.
    void releaseStartCallbacks();
    // Friendship lets these free functions reach the private start bits and the register…CallBack
    // methods, which stay hidden from other code.
    friend void ::on_service_app_start(kiv_cas_int result);
    friend void ::on_sound_app_start(kiv_cas_int result);
    friend void ::on_source_app_start(kiv_cas_int result);
    friend void ::on_common_app_start(kiv_cas_int result);
    friend void ::on_hmi_dashboard_start(kiv_cas_int result);

    // Updated from the process service's thread, read on the GUI thread.
    std::atomic<int> m_procStartBits{0};
    // A separate atomic from the start bits, so reading the two does not give one snapshot: a
    // reader may see the last bit set while this is still false. Set bits with one atomic
    // operation such as fetch_or; if two threads each load 0 and then store 1 and 2, one bit is
    // lost, where 3 was due.
    std::atomic<bool> m_appProcessAllComplete{false};

    // ---- settings ----
    // Default texts of the settings files (the text of a file never written).
    static const char* const system_def_content;
    static const char* const diag_def_content;
    static const char* const setting_def_content;
    static const char* const hmi_mini_get_data_content;

    void getFileData();
    // One key of section "system" in "hmi_system.conf", one open/release each; a key that
    // cannot be read gives fallback.
    int readSystemKey(const char* key, int fallback);
    // Returns nothing, so a caller doesn't learn from it whether the write succeeded. It uses the
    // same m_confInst handle as readSystemKey, so one access has to be finished before the next
    // begins, and neither may be started from inside the other.
    void writeSystemKey(const char* key, int value);

    // One handle reused by every settings access; never open across two accesses.
    _io_conf_inst_t* m_confInst = nullptr;
};

#endif
