#include "FrameGrabber.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>

// A window that never shows a frame is an error, not a hang.
static const int FirstFrameTimeoutMs = 60000;

FrameGrabber::FrameGrabber(QQuickWindow* window, const QElapsedTimer& sinceStart, bool timing, const QString& screenshot)
    : QObject(window), m_window(window), m_sinceStart(sinceStart), m_timing(timing), m_screenshot(screenshot)
{
    // Queued: the grab renders again, which must not happen inside the frame being finished.
    connect(window, &QQuickWindow::frameSwapped, this, &FrameGrabber::firstFrame, Qt::QueuedConnection);
    if (!m_screenshot.isEmpty()) {
        QTimer::singleShot(FirstFrameTimeoutMs, this, [this] {
            if (m_seen)
                return;
            std::fprintf(stderr, "hmi-host: no frame was shown within %d s; no screenshot written\n",
                         FirstFrameTimeoutMs / 1000);
            QCoreApplication::exit(4);
        });
    }
}

void FrameGrabber::firstFrame()
{
    if (m_seen || !m_window)
        return;
    m_seen = true;
    if (m_timing)
        std::printf("hmi-host: first frame after %lld ms\n", static_cast<long long>(m_sinceStart.elapsed()));
    if (m_screenshot.isEmpty()) {
        std::fflush(stdout);
        return;
    }
    QImage frame = m_window->grabWindow();
    // Qt Quick's software renderer cannot grab on every platform; the screen keeps what it drew.
    if (frame.isNull() && m_window->screen())
        frame = m_window->screen()->grabWindow(m_window->winId()).toImage();
    if (frame.isNull() || !frame.save(m_screenshot, "PNG")) {
        std::fprintf(stderr, "hmi-host: cannot write the screenshot %s\n", qPrintable(m_screenshot));
        QCoreApplication::exit(4);
        return;
    }
    std::printf("hmi-host: screenshot written to %s\n", qPrintable(QFileInfo(m_screenshot).absoluteFilePath()));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
