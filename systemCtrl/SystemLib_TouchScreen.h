#ifndef SYSTEMLIB_TOUCHSCREEN_H
#define SYSTEMLIB_TOUCHSCREEN_H
#include <QObject>
#include <atomic>
#include "SystemLib_Singleton.h"

// Touch-screen adapter of the same singleton shape as the others; it has no members, signals
// or operations and the controller does not create it.
class CSystemLib_TouchScreen : public QObject
{
    Q_OBJECT
public:
    static CSystemLib_TouchScreen* instance();
    static void destroyInstance();

private:
    friend CSystemLib_TouchScreen* adapterInstance<CSystemLib_TouchScreen>(std::atomic<CSystemLib_TouchScreen*>&);
    friend void adapterDestroy<CSystemLib_TouchScreen>(std::atomic<CSystemLib_TouchScreen*>&);
    CSystemLib_TouchScreen() = default;
    ~CSystemLib_TouchScreen() override = default;

    static std::atomic<CSystemLib_TouchScreen*> m_instance;
};

#endif
