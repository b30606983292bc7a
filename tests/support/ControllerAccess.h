#ifndef CONTROLLERACCESS_H
#define CONTROLLERACCESS_H
// The controller's private bookkeeping for the presentation tests.
#include <QTimer>
#include <QtTest>

#include "HmiBackUp.h"
#include "SystemCtrl.h"
#include "VehicleSim.h"

class SystemCtrlTestAccess
{
public:
    static CSystemCtrl* controller() { return CMultileton<CSystemCtrl>::instance(); }
    static void setCoding(int entry, unsigned char value) { controller()->m_codingDataArray[entry] = value; }
    static void setGestureShields(int single, int twoFinger)
    {
        controller()->m_singleGestureCount = single;
        controller()->m_doubleGestureCount = twoFinger;
    }
    static void setAutoScreenOff(bool allowed, bool switchedOn, int ms)
    {
        controller()->m_autoScreenOffEnabled = allowed;
        controller()->m_autoScreenOffSwitch = switchedOn;
        controller()->m_autoShutScreenTime = ms;
    }
    static QTimer* screenOffTimer() { return controller()->m_autoShutScreenTimer; }
    static int lastTouchCheckType() { return controller()->m_lastTouchCheckType; }
    static QTimer* languageTimer() { return controller()->m_languageChangedTimer; }
    static void setFavourites(const QStringList& list) { controller()->m_favoList = list; }
    static QStringList favourites() { return controller()->m_favoList; }
    static void setLanguageMember(int language) { controller()->m_language = language; }

    // The controller with the common service registered, so that requests reach the vehicle.
    static CSystemCtrl* controllerWithCommonService()
    {
        VehicleSim::instance();
        CSystemCtrl* ctrl = controller();
        ctrl->startCommonAppProcess();
        if (!VehicleSim::instance().waitForRequest("app_common_attach", std::chrono::seconds(5)))
            return nullptr;
        VehicleSim::instance().waitIdle();
        return ctrl;
    }
};

// One integer of a settings file as the host framework reads it back.
inline int storedInt(const char* file, const char* section, const char* key)
{
    _io_conf_inst_t* inst = nullptr;
    CHmiBackUp::openConfigFile(&inst, file, "");
    int value = -1;
    CHmiBackUp::getIntegerValue(inst, section, key, &value);
    CHmiBackUp::ConfigFileRelease(inst);
    return value;
}

#endif
