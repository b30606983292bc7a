/*
 * Keeps the latest screen and PDC values for readers on any thread and passes ignition states on
 * to an attached controller. A state may arrive before the connection or the controller does, so
 * it is held, and each of those three events tries the delivery. m_lock guards the held state,
 * while the plain values are atomics.
 */
#include "MessageTransfer.h"

#include "FrameworkLog.h"

#include <QMetaObject>

CMessageTransfer* CMessageTransfer::m_instance = nullptr;
static std::mutex instanceLock;

CMessageTransfer* CMessageTransfer::instance()
{
    // The simulated vehicle may deliver an ignition state from its own thread.
    std::lock_guard<std::mutex> lock(instanceLock);
    if (!m_instance)
        m_instance = new CMessageTransfer;
    return m_instance;
}

void CMessageTransfer::destroyInstance()
{
    std::lock_guard<std::mutex> lock(instanceLock);
    delete m_instance;
    m_instance = nullptr;
}

bool CMessageTransfer::connectionSystemCtrl()
{
    {
        // The inner scope releases m_lock before deliverPendingIgnition takes it again; a
        // std::mutex locked twice by one thread would deadlock.
        std::lock_guard<std::mutex> lock(m_lock);
        m_connected = true;
    }
    deliverPendingIgnition();
    return true;
}

void CMessageTransfer::getScreenStatus(int& brightness, int& daynight)
{
    brightness = m_brightness.loadAcquire();
    daynight = m_daynight.loadAcquire();
}

int CMessageTransfer::getPdcRearSysStatustosys()
{
    return m_pdcRear.loadAcquire();
}

int CMessageTransfer::getPdcFrontSysStatustosys()
{
    return m_pdcFront.loadAcquire();
}

void CMessageTransfer::attachSystemCtrl(QObject* controller)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_controller = controller;
    }
    deliverPendingIgnition();
}

void CMessageTransfer::setScreenStatus(int brightness, int daynight)
{
    m_brightness.storeRelease(brightness);
    m_daynight.storeRelease(daynight);
}

void CMessageTransfer::setPdcRearSysStatus(int status)
{
    m_pdcRear.storeRelease(status);
}

void CMessageTransfer::setPdcFrontSysStatus(int status)
{
    m_pdcFront.storeRelease(status);
}

void CMessageTransfer::noticeIgnitionStatus(int ignitionState)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Only the newest state is held: 1 followed by 2 before a controller is attached delivers
        // just 2.
        m_ignitionState = ignitionState;
        m_ignitionPending = true;
    }
    deliverPendingIgnition();
}

void CMessageTransfer::deliverPendingIgnition()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_ignitionPending || !m_connected || !m_controller)
        return;
    // Cleared before the call, so a state is tried once, even if the controller lacks the slot.
    m_ignitionPending = false;
    // Queued: the controller handles it on its own thread, whichever thread delivered it.
    if (!QMetaObject::invokeMethod(m_controller, "noticeIgnitionStatus", Qt::QueuedConnection,
                                   Q_ARG(int, m_ignitionState)))
        qCWarning(lcFramework, "message transfer: the controller has no slot noticeIgnitionStatus(int)");
}

// C linkage keeps the symbol name unmangled. The first call creates the instance if there is none.
extern "C" void hmi_framework_notice_ignition(int ignitionState)
{
    CMessageTransfer::instance()->noticeIgnitionStatus(ignitionState);
}
