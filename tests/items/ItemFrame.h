#ifndef ITEMFRAME_H
#define ITEMFRAME_H
// A real offscreen Quick window for the painted items, and readings of its grabbed frame.
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>

class ItemFrame
{
public:
    explicit ItemFrame(int width = 400, int height = 120)
    {
        m_window.setColor(Qt::white);
        m_window.resize(width, height);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    QQuickWindow& window() { return m_window; }
    QQuickItem* root() { return m_window.contentItem(); }

    // The frame as shown: a fresh frame is rendered and swapped into the window's backing store,
    // which the offscreen screen hands out (the software scene graph grabs nothing itself here).
    QImage grab()
    {
        QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
        m_window.update();
        if (!swapped.wait(2000))
            qWarning("ItemFrame: no frame was rendered");
        return m_window.screen()->grabWindow(m_window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Columns (or rows) that hold at least one pixel matching, within the given bounds.
    static QVector<int> columnsWhere(const QImage& frame, int top, int bottom,
                                     const std::function<bool(QRgb)>& match)
    {
        QVector<int> columns;
        for (int x = 0; x < frame.width(); ++x) {
            for (int y = qMax(0, top); y < qMin(bottom, frame.height()); ++y) {
                if (match(frame.pixel(x, y))) {
                    columns.append(x);
                    break;
                }
            }
        }
        return columns;
    }

    static QVector<int> rowsWhere(const QImage& frame, const std::function<bool(QRgb)>& match)
    {
        QVector<int> rows;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                if (match(frame.pixel(x, y))) {
                    rows.append(y);
                    break;
                }
            }
        }
        return rows;
    }

    static bool ink(QRgb pixel) { return qGray(pixel) < 160; }
    static bool reddish(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110; }
    static bool bluish(QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 110 && qGreen(pixel) < 110; }

private:
    QQuickWindow m_window;
};

#endif
