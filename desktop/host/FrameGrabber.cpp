#include "FrameGrabber.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

// A window that never shows a frame (or the item waited for) is an error, not a hang.
static const int FirstFrameTimeoutMs = 60000;
// A window that renders nothing new on update() (hidden, unexposed) is grabbed as it is.
static const int FrameWaitMs = 1000;
static const int ItemPollMs = 50;

FrameGrabber::FrameGrabber(QQuickWindow* window, const QElapsedTimer& sinceStart, bool timing, const Shot& shot)
    : QObject(window), m_window(window), m_sinceStart(sinceStart), m_timing(timing), m_shot(shot)
{
    // Queued: the grab renders again, which must not happen inside the frame being finished.
    connect(window, &QQuickWindow::frameSwapped, this, &FrameGrabber::firstFrame, Qt::QueuedConnection);
    if (!m_shot.file.isEmpty()) {
        QTimer::singleShot(FirstFrameTimeoutMs + m_shot.delayMs, this, [this] {
            std::fprintf(stderr, "hmi-host: %s within %d s; no screenshot written\n",
                         m_seen ? qPrintable(QStringLiteral("no visible item \"%1\"").arg(m_shot.whenVisible))
                                : "no frame was shown",
                         (FirstFrameTimeoutMs + m_shot.delayMs) / 1000);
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
    if (m_shot.file.isEmpty()) {
        std::fflush(stdout);
        return;
    }
    if (m_shot.delayMs > 0)
        QTimer::singleShot(m_shot.delayMs, this, &FrameGrabber::waitForItem);
    else
        waitForItem();
}

void FrameGrabber::waitForItem()
{
    if (!m_window)
        return;
    if (m_shot.whenVisible.isEmpty() || findVisible(m_window, m_shot.whenVisible)) {
        writeShot();
        return;
    }
    QTimer::singleShot(ItemPollMs, this, &FrameGrabber::waitForItem);
}

void FrameGrabber::writeShot()
{
    grabSettled(m_window, this, [this](const QImage& frame) {
        if (frame.isNull() || !frame.save(m_shot.file, "PNG")) {
            std::fprintf(stderr, "hmi-host: cannot write the screenshot %s\n", qPrintable(m_shot.file));
            QCoreApplication::exit(4);
            return;
        }
        std::printf("hmi-host: screenshot written to %s\n", qPrintable(QFileInfo(m_shot.file).absoluteFilePath()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

static QImage grabNow(QQuickWindow* window)
{
    QImage frame = window->grabWindow();
    // Qt Quick's software renderer cannot grab on every platform; the screen keeps what it drew.
    if (frame.isNull() && window->screen())
        frame = window->screen()->grabWindow(window->winId()).toImage();
    return frame;
}

void FrameGrabber::grabSettled(QQuickWindow* window, QObject* context, std::function<void(const QImage&)> done)
{
    QPointer<QQuickWindow> target(window);
    // A zero timer runs after the events queued before it (the controller's queued signals).
    QTimer::singleShot(0, context, [target, context, done = std::move(done)] {
        if (!target) {
            done(QImage());
            return;
        }
        auto finished = std::make_shared<bool>(false);
        auto swapped = std::make_shared<QMetaObject::Connection>();
        auto grab = [target, finished, swapped, done] {
            if (*finished)
                return;
            *finished = true;
            QObject::disconnect(*swapped);
            done(target ? grabNow(target) : QImage());
        };
        // queued: the grab renders again, not inside the frame being finished
        *swapped = QObject::connect(target, &QQuickWindow::frameSwapped, context, [grab] { QTimer::singleShot(0, grab); },
                                    Qt::QueuedConnection);
        QTimer::singleShot(FrameWaitMs, context, grab);
        target->update();
    });
}

static QQuickItem* findIn(QQuickItem* root, const QString& name)
{
    if (!root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findIn(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem* FrameGrabber::findVisible(QQuickWindow* window, const QString& objectName)
{
    return window ? findIn(window->contentItem(), objectName) : nullptr;
}
