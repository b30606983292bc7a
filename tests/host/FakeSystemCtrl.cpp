// A stand-in plug-in for the host tests: exports CreateAppControl like libsystemCtrl.so and
// publishes a small controller whose values the test pages show.
#include "AppControl.h"
#include "MessageTransfer.h"

#include <QString>
#include <cstdio>

namespace {

// Threading: GUI thread only.
class FakeSystemCtrl : public CAppControl
{
    Q_OBJECT
    Q_PROPERTY(QString pageColor READ pageColor CONSTANT)
public:
    QString pageColor() const { return QStringLiteral("#ff0000"); }
    void startApp(void (*)(void*, int)) override
    {
        CMessageTransfer::instance()->connectionSystemCtrl();
        std::printf("fake plug-in: startApp %d\n", ++m_starts);
    }

public slots:
    void noticeIgnitionStatus(int ignitionState) { std::printf("fake plug-in: ignition %d\n", ignitionState); }

private:
    int m_starts = 0;
};

FakeSystemCtrl* controller = nullptr;

} // namespace

extern "C" void CreateAppControl(void* context, const QString& name, void (*callback)(void*, int), void* callbackArg)
{
    if (!controller)
        controller = new FakeSystemCtrl;
    controller->createAppControl(context, name, callback);
    callback(callbackArg, 1);
}

#include "FakeSystemCtrl.moc"
