#ifndef CONTROLLERAREAACCESS_H
#define CONTROLLERAREAACCESS_H
// The controller's power, key and vehicle bookkeeping for the area tests, and the common set-up:
// a fresh settings folder, the controller, and its adapters registered with the simulated vehicle.
#include <QDir>
#include <QTimer>

#include "SystemCtrl.h"
#include "SystemLib_HdKey.h"
#include "SystemLib_Power.h"
#include "SystemLib_Source.h"
#include "VehicleSim.h"

class SystemCtrlTestAccess
{
public:
    // Starts the controller once per test program from empty settings and registers the
    // adapters the areas talk through.
    static CSystemCtrl* start()
    {
        const QByteArray settings = qgetenv("HMI_SETTINGS_DIR");
        if (!settings.isEmpty())
            QDir(QString::fromLocal8Bit(settings)).removeRecursively();
        VehicleSim::instance().reset();
        CSystemCtrl* controller = CMultileton<CSystemCtrl>::instance();
        CSystemLib_Power::instance()->registerCallBack();
        CSystemLib_Source::instance()->registerCallBack();
        CSystemLib_HdKey::instance()->registerCommonCallBack();
        return controller;
    }
    static CSystemCtrl* c() { return CMultileton<CSystemCtrl>::instance(); }

    static int& powerCheckFlag() { return c()->m_powerCheckFlag; }
    static bool& warningFlag() { return c()->m_warningFlag; }
    static bool& hmiPowerOn() { return c()->m_hmiPowerOn; }
    static int& powerOnRequesters() { return c()->m_powerOnRequesters; }
    static bool& ignOffPending() { return c()->m_ignOffPending; }
    static bool& lineDiagAnswered() { return c()->m_lineDiagAnswered; }
    static bool& autoScreenOffEnabled() { return c()->m_autoScreenOffEnabled; }
    static bool& autoScreenOffSwitch() { return c()->m_autoScreenOffSwitch; }
    static int& autoShutScreenTime() { return c()->m_autoShutScreenTime; }
    static int& aboxAutoOffTime() { return c()->m_aboxAutoOffTime; }
    static int& lastTouchCheckType() { return c()->m_lastTouchCheckType; }
    static int& warningScreenInterval() { return c()->m_warningScreenIntervalMs; }
    static QTimer* autoShutScreenTimer() { return c()->m_autoShutScreenTimer; }
    static QTimer* warningScreenTimer() { return c()->m_warningScreenTimer; }
    static QTimer* openingEndTimer() { return c()->m_openingEndTimer; }
    static int storedSystemKey(const char* key) { return c()->readSystemKey(key, -1); }

    static int& displayCount() { return c()->display_count; }
    static bool& hkDisplayShielded() { return c()->m_hkDisplayShielded; }
    static bool& powerCheckShielded() { return c()->m_powerCheckShielded; }
    static int& volVal() { return c()->m_volVal; }
    static bool& volChangeReady() { return c()->m_volChangeReady; }
    static QTimer* volChangeTimer() { return c()->m_volChangeTimer; }
    static int& singleGestureCount() { return c()->m_singleGestureCount; }
    static int& doubleGestureCount() { return c()->m_doubleGestureCount; }
    static void resetMaskStates() { c()->hardkeyMaskStateInit(); }

    static int& highTempStatus() { return c()->m_highTempStatus; }
    static int codingEntry(int entry) { return c()->m_codingDataArray[entry]; }
};

// Powers the simulated platform on or off, as the power service reports it.
inline void setPlatformPower(bool on)
{
    VehicleSim::instance().update([on](vehiclesim::State& s) { s.poweredOn = on; });
}

#endif
