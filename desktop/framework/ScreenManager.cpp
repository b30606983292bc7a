/*
 * Answers which Quick window to use: the one set by a caller, else one found among the
 * application's windows.
 */
#include "ScreenManager.h"

#include <QGuiApplication>

CScreenManager* CScreenManager::m_instance = nullptr;

CScreenManager* CScreenManager::instance()
{
    if (!m_instance)
        m_instance = new CScreenManager;
    return m_instance;
}

void CScreenManager::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

QQuickWindow* CScreenManager::getFocusWindowHandle()
{
    if (m_window)
        return m_window;
    // The cast gives null both without a focused window and for one that is not a Quick window;
    // the search then goes on.
    if (auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()))
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            return quick;
    }
    return nullptr;
}

void CScreenManager::setFocusWindowHandle(QQuickWindow* window)
{
    // Setting null brings the search back.
    m_window = window;
}
