#ifndef SCREENMANAGER_H
#define SCREENMANAGER_H
#include <QPointer>
#include <QQuickWindow>

// The host's screen manager: knows the window that shows the HMI, to which the text input
// sends its generated key events.
// Threading: GUI thread only.
class CScreenManager
{
public:
    static CScreenManager* instance();
    static void destroyInstance();

    // The window set by the host; without one, the focused Quick window, else the first one.
    QQuickWindow* getFocusWindowHandle();
    void setFocusWindowHandle(QQuickWindow* window);

private:
    CScreenManager() = default;

    static CScreenManager* m_instance;
    QPointer<QQuickWindow> m_window;
};

#endif
