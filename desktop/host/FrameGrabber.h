#ifndef FRAMEGRABBER_H
#define FRAMEGRABBER_H
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QQuickWindow;

// Watches the host window for its first frame: reports the time since start when asked, and
// when a screenshot file is given, grabs that frame, writes it as PNG and ends the host.
// Threading: GUI thread only.
class FrameGrabber : public QObject
{
    Q_OBJECT
public:
    FrameGrabber(QQuickWindow* window, const QElapsedTimer& sinceStart, bool timing, const QString& screenshot);

private:
    void firstFrame();

    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_sinceStart;
    bool m_timing = false;
    QString m_screenshot;
    bool m_seen = false;
};

#endif
