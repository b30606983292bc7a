#ifndef INSTALLEVENTFILTER_H
#define INSTALLEVENTFILTER_H
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointF>

struct PointInfo {
    double x = 0;
    double y = 0;
};

// One gesture recognised on the HMI's own window.
// type: 1 single-finger swipe, 4 two-point touch, 5 two-finger swipe; points: start points of
// the fingers (screen pixels); direction: 1 left, 2 right, 3 up, 4 down.
struct GestureInfo {
    int type = 0;
    QList<PointInfo> points;
    int direction = 0;
    int fingerCount = 0; // fingers taking part
    int distance = 0;    // pixels travelled by the first finger
    int durationMs = 0;  // from press to release
};

// The host's touch and gesture filter: watches the touch and mouse events of the HMI's windows
// and turns them into its four signals. It only observes; every event reaches its window.
// Threading: GUI thread only.
class InstallEventFilter : public QObject
{
    Q_OBJECT
public:
    // Null while there is no GUI application to watch.
    static InstallEventFilter* instance();
    static void destroyInstance();

    // Rotation of two fingers reported by twoTingerRotating.
    enum RotationDirection { Clockwise = 1, CounterClockwise = 2 };
    // Values of gestureTypeSignal.
    enum TouchType { TouchDown = 1, TouchUp = 3 };
    // Minimum travel of a swipe and turn of a rotation.
    static constexpr double SwipeDistance = 60.0;
    static constexpr double RotationDegrees = 30.0;

signals:
    void gestureSignal(GestureInfo gestureInfo);
    void twoTingerRotating(int direction);
    void touchRelease(double x, double y);
    void gestureTypeSignal(int type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InstallEventFilter();
    ~InstallEventFilter() override;
    struct Finger {
        int id;
        QPointF pos;
    };
    void pressed(const QList<Finger>& fingers);
    void moved(const QList<Finger>& fingers);
    void released(const QPointF& lastPoint);
    int fingerDirection(int finger) const; // swipe direction of the finger-th finger, 0 if none

    static InstallEventFilter* m_instance;
    bool m_tracking = false;
    QList<int> m_fingerIds; // fingers of the gesture in landing order
    QHash<int, QPointF> m_startPos;
    QHash<int, QPointF> m_lastPos;
    double m_rotationStart = 0; // angle of the two-finger line when the second finger landed
    bool m_rotationReported = false;
    QElapsedTimer m_clock;
};

Q_DECLARE_METATYPE(GestureInfo)

#endif
