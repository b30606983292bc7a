#ifndef SYSTEMLIB_NAVI_H
#define SYSTEMLIB_NAVI_H
#include <QObject>
#include <atomic>
#include "SystemLib_Singleton.h"

// The navigation application's adapter: it only carries the resolution-change signal, which
// the controller relays; nothing in the plug-in emits it.
class CSystemLib_Navi : public QObject
{
    Q_OBJECT
public:
    static CSystemLib_Navi* instance();
    static void destroyInstance();

signals:
    void sysLib_navi_ResolutionChangeResult(int result);

private:
    friend CSystemLib_Navi* adapterInstance<CSystemLib_Navi>(std::atomic<CSystemLib_Navi*>&);
    friend void adapterDestroy<CSystemLib_Navi>(std::atomic<CSystemLib_Navi*>&);
    CSystemLib_Navi() = default;
    ~CSystemLib_Navi() override = default;

    static std::atomic<CSystemLib_Navi*> m_instance;
};

#endif
