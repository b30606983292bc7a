/*
 * Gives controller tests a direct view of one CSystemCtrl, with static helpers that bring the
 * singleton up. A test first calls start() or controllerWithCommonService(), then builds an access
 * object whose accessors all go through one stored pointer. Accessors returning references let a
 * test plant a state in the controller itself, with no setter or signal in between. The few
 * forwarding methods run the controller's own private code instead.
 */
#ifndef CONTROLLERACCESS_H
#define CONTROLLERACCESS_H
// The controller's private bookkeeping, read and set by the tests, and the common ways to start
// it. SystemCtrlTestAccess() works on the plug-in's controller (the singleton);
// SystemCtrlTestAccess(controller) on one a test made itself.
#include <QDir>
#include <QTimer>
#include <atomic>
#include <chrono>

#include "SystemCtrl.h"
#include "SystemLib_HdKey.h"
#include "SystemLib_Power.h"
#include "SystemLib_Source.h"
#include "VehicleSim.h"

// The controller's private members open up to this exact class name, so renaming it breaks the
// build. ControllerAreaAccess.h and ControllerTestSupport.h define a class of the same name;
// include just one of the three.
class SystemCtrlTestAccess
{
public:
    // Creates the controller if none exists yet; to check that none does, call the static
    // singleton() without building an object.
    SystemCtrlTestAccess() : c(controller()) {}
    explicit SystemCtrlTestAccess(CSystemCtrl* controller) : c(controller) {}

    // The plug-in's controller, created on first use.
    static CSystemCtrl* controller() { return CMultileton<CSystemCtrl>::instance(); }
    // The singleton holder's pointer, without creating the controller.
    static CSystemCtrl* singleton() { return CSystemCtrl::m_instance1; }

    // Starts the controller once per test program from empty settings and registers the
    // adapters the power, key and vehicle areas talk through.
    static CSystemCtrl* start()
    {
        const QByteArray settings = qgetenv("HMI_SETTINGS_DIR");
        // An empty path would make QDir mean the working directory, and that would be deleted, so
        // an unset variable skips the removal. The folder goes before controller() is called, so a
        // newly created controller finds no old files.
        if (!settings.isEmpty())
            QDir(QString::fromLocal8Bit(settings)).removeRecursively();
        VehicleSim::instance().reset();
        CSystemCtrl* ctrl = controller();
        CSystemLib_Power::instance()->registerCallBack();
        CSystemLib_Source::instance()->registerCallBack();
        CSystemLib_HdKey::instance()->registerCommonCallBack();
        return ctrl;
    }

    // The controller with the common service registered, so that requests reach the vehicle.
    static CSystemCtrl* controllerWithCommonService()
    {
        VehicleSim::instance();
        CSystemCtrl* ctrl = controller();
        ctrl->startCommonAppProcess();
        // Gives the attach request five seconds to show up; callers must check for nullptr before
        // using the result.
        if (!VehicleSim::instance().waitForRequest("app_common_attach", std::chrono::seconds(5)))
            return nullptr;
        VehicleSim::instance().waitIdle();
        return ctrl;
    }

    // settings and presentation
    int& language() { return c->m_language; }
    int& hourMode() { return c->m_hourMode; }
    QStringList& favourites() { return c->m_favoList; }
    int& unreadMessages() { return c->m_UnReadMsgNum; }
    int& carImage() { return c->m_carimgState; }
    int& ipodCarplayFlag() { return c->m_ipodCarplayFlag; }
    int& mduUpdateFlag() { return c->m_mduUpdateFlag; }
    int& minisystemUpdateFlag() { return c->m_minisystemUpdateFlag; }
    // Handed out as the atomic itself, so that reads and writes by a test stay atomic towards
    // other threads.
    std::atomic<int>& procStartBits() { return c->m_procStartBits; }
    QTimer* languageTimer() { return c->m_languageChangedTimer; }
    void setFavoBtnData() { c->setFavoBtnData(); }
    void setFileData(const char* name, int value) { c->setFileData(name, value); }
    // The value is narrowed to unsigned char, so 256 would be stored as 0; entry is used as the
    // index unchecked.
    void setCoding(int entry, unsigned char value) { c->m_codingDataArray[entry] = value; }
    int codingEntry(int entry) { return c->m_codingDataArray[entry]; }

    // power, warning and screen-off
    int& powerCheckFlag() { return c->m_powerCheckFlag; }
    bool& warningFlag() { return c->m_warningFlag; }
    bool& hmiPowerOn() { return c->m_hmiPowerOn; }
    int& powerOnRequesters() { return c->m_powerOnRequesters; }
    bool& ignOffPending() { return c->m_ignOffPending; }
    bool& lineDiagAnswered() { return c->m_lineDiagAnswered; }
    bool& autoScreenOffEnabled() { return c->m_autoScreenOffEnabled; }
    bool& autoScreenOffSwitch() { return c->m_autoScreenOffSwitch; }
    int& autoShutScreenTime() { return c->m_autoShutScreenTime; }
    int& aboxAutoOffTime() { return c->m_aboxAutoOffTime; }
    int& lastTouchCheckType() { return c->m_lastTouchCheckType; }
    int& warningScreenInterval() { return c->m_warningScreenIntervalMs; }
    QTimer* autoShutScreenTimer() { return c->m_autoShutScreenTimer; }
    QTimer* warningScreenTimer() { return c->m_warningScreenTimer; }
    QTimer* openingEndTimer() { return c->m_openingEndTimer; }
    int storedSystemKey(const char* key) { return c->readSystemKey(key, -1); }
    // Stores the three values only: setAutoScreenOff(true, true, 50) neither starts
    // autoShutScreenTimer() nor changes its interval.
    void setAutoScreenOff(bool allowed, bool switchedOn, int ms)
    {
        autoScreenOffEnabled() = allowed;
        autoScreenOffSwitch() = switchedOn;
        autoShutScreenTime() = ms;
    }

    // sources
    int& reqACCOFFsource() { return c->m_reqACCOFFsource; }
    int& reqlastSource() { return c->m_reqlastSource; }
    int& lastNonDummySource() { return c->m_lastNonDummySource; }
    int& reqSourceId() { return c->m_reqSourceId; }

    // keys, shields and volume
    int& displayCount() { return c->display_count; }
    bool& hkDisplayShielded() { return c->m_hkDisplayShielded; }
    bool& powerCheckShielded() { return c->m_powerCheckShielded; }
    int& volVal() { return c->m_volVal; }
    bool& volChangeReady() { return c->m_volChangeReady; }
    QTimer* volChangeTimer() { return c->m_volChangeTimer; }
    QTimer* volumeBarTimer() { return c->m_volumeBarTimer; }
    int& muteKeyShield() { return c->m_HK_mute; }
    int& pdcChangeHk() { return c->m_pdcChangeHk; }
    int& singleGestureCount() { return c->m_singleGestureCount; }
    int& doubleGestureCount() { return c->m_doubleGestureCount; }
    void setGestureShields(int single, int twoFinger)
    {
        // Overwrites both counts rather than adding: after setGestureShields(2, 0) they are 2 and
        // 0, whatever they were.
        singleGestureCount() = single;
        doubleGestureCount() = twoFinger;
    }
    void resetMaskStates() { c->hardkeyMaskStateInit(); }

    // vehicle data
    int& highTempStatus() { return c->m_highTempStatus; }

private:
    // Borrowed, never deleted here, and used without a null check, so the controller must outlive
    // this object.
    CSystemCtrl* c;
};

#endif
