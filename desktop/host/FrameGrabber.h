#ifndef FRAMEGRABBER_H
#define FRAMEGRABBER_H
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QQuickItem;
class QQuickWindow;

// Watches the host window for its first frame: reports the time since start when asked, and
// when a screenshot file is given, writes a frame as PNG and ends the host: the first frame,
// the frame after a delay, or the first frame in which a named item is visible.
// Threading: GUI thread only.
class FrameGrabber : public QObject
{
    Q_OBJECT
public:
    struct Shot {
        QString file;
        int delayMs = 0;
        QString whenVisible; // objectName of an item
    };
    FrameGrabber(QQuickWindow* window, const QElapsedTimer& sinceStart, bool timing, const Shot& shot);

    // Lets the events already queued run, renders a fresh frame and hands it over (a null image
    // when the window cannot be grabbed). done runs on the GUI thread, unless context is gone.
    static void grabSettled(QQuickWindow* window, QObject* context, std::function<void(const QImage&)> done);
    // The visible item of that objectName in the window, else null.
    static QQuickItem* findVisible(QQuickWindow* window, const QString& objectName);

private:
    void firstFrame();
    void waitForItem();
    void writeShot();

    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_sinceStart;
    bool m_timing = false;
    Shot m_shot;
    bool m_seen = false;
};

#endif
