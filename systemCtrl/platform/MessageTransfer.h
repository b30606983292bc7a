#ifndef MESSAGETRANSFER_H
#define MESSAGETRANSFER_H
#include <QAtomicInt>
#include <QObject>
#include <QPointer>
#include <mutex>

// The host's message hub: screen and parking-distance states read by the plug-in, and the
// ignition state delivered to the controller's noticeIgnitionStatus(int) slot once
// connectionSystemCtrl() has been called and the host has named the controller.
// Threading: the getters and setters may be called from any thread; the ignition state reaches
// the controller on the controller's thread.
class CMessageTransfer
{
public:
    static CMessageTransfer* instance();
    static void destroyInstance();

    bool connectionSystemCtrl();
    void getScreenStatus(int& brightness, int& daynight);
    int getPdcRearSysStatustosys();
    int getPdcFrontSysStatustosys();

    // Host side.
    void attachSystemCtrl(QObject* controller);
    void setScreenStatus(int brightness, int daynight);
    void setPdcRearSysStatus(int status);
    void setPdcFrontSysStatus(int status);
    // Delivers the ignition state (0 ignition off) now when connected, else once connected.
    void noticeIgnitionStatus(int ignitionState);

private:
    CMessageTransfer() = default;
    void deliverPendingIgnition();

    static CMessageTransfer* m_instance;
    QAtomicInt m_brightness = 10;
    QAtomicInt m_daynight = 0;
    QAtomicInt m_pdcRear = 0;
    QAtomicInt m_pdcFront = 0;
    std::mutex m_lock; // guards the four members below
    QPointer<QObject> m_controller;
    bool m_connected = false;
    bool m_ignitionPending = false;
    int m_ignitionState = 1;
};

// The same delivery for code that does not link the framework (found with dlsym): the
// simulated vehicle hands the ignition state to the host this way.
extern "C" void hmi_framework_notice_ignition(int ignitionState);

#endif
