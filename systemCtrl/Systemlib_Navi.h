#ifndef SYSTEMLIB_NAVI_H
#define SYSTEMLIB_NAVI_H
#include <QObject>
#include "SystemLib_Singleton.h"

// The navigation application's adapter: it only carries the resolution-change signal, which
// the controller relays; nothing in the plug-in emits it.
class CSystemLib_Navi : public QObject, public CSystemLib_Singleton<CSystemLib_Navi>
{
    Q_OBJECT
signals:
    void sysLib_navi_ResolutionChangeResult(int result);

private:
    friend class CSystemLib_Singleton<CSystemLib_Navi>;
    CSystemLib_Navi() = default;
    ~CSystemLib_Navi() override = default;
};

#endif
