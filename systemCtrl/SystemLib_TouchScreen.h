#ifndef SYSTEMLIB_TOUCHSCREEN_H
#define SYSTEMLIB_TOUCHSCREEN_H
#include <QObject>
#include "SystemLib_Singleton.h"

// Touch-screen adapter of the same singleton shape as the others; it has no members, signals
// or operations and the controller does not create it.
class CSystemLib_TouchScreen : public QObject, public CSystemLib_Singleton<CSystemLib_TouchScreen>
{
    Q_OBJECT
private:
    friend class CSystemLib_Singleton<CSystemLib_TouchScreen>;
    CSystemLib_TouchScreen() = default;
    ~CSystemLib_TouchScreen() override = default;
};

#endif
