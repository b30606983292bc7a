/*
 * Takes the size from the environment variable HMI_CARPLAY_SIZE once, at construction, and stores
 * it through setCarplaySize(), which checks nothing and can replace it later.
 */
#include "CarplayCtrl.h"

#include "FrameworkLog.h"

#include <QByteArray>
#include <QList>

CCarplayCtrl::CCarplayCtrl()
{
    const QByteArray setting = qgetenv("HMI_CARPLAY_SIZE");
    if (setting.isEmpty())
        return;
    const QList<QByteArray> parts = setting.toLower().split('x');
    // Both flags stay false unless there are exactly two parts, so "800X480" gives 800 and 480,
    // while "800" is refused.
    bool okWidth = false;
    bool okHeight = false;
    const int width = parts.size() == 2 ? parts[0].trimmed().toInt(&okWidth) : 0;
    const int height = parts.size() == 2 ? parts[1].trimmed().toInt(&okHeight) : 0;
    if (okWidth && okHeight && width > 0 && height > 0)
        setCarplaySize(width, height);
    else
        qCWarning(lcFramework, "HMI_CARPLAY_SIZE \"%s\" is not WIDTHxHEIGHT; using %dx%d", setting.constData(),
                  m_width, m_height);
}

void CCarplayCtrl::setCarplaySize(int width, int height)
{
    m_width = width;
    m_height = height;
}
