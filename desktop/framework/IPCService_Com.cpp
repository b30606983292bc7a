/*
 * Owns the server that receives frames and passes each one on as a signal.
 * creatIPCServerFromGesture() prepares the socket and starts an IpcServerThread, whose reading
 * thread calls deliverFrame() back, so the signals are emitted on that thread.
 */
#include "IPCService_Com.h"

#include "FrameworkLog.h"
#include "IpcServerThread.h"
#include "IpcSocket.h"

#include <QCoreApplication>

CIPCService_Com* CIPCService_Com::m_instance = nullptr;

CIPCService_Com* CIPCService_Com::instance()
{
    if (!m_instance) {
        m_instance = new CIPCService_Com;
        // The reading thread must end before the application it emits into.
        qAddPostRoutine(&CIPCService_Com::destroyInstance);
    }
    return m_instance;
}

void CIPCService_Com::destroyInstance()
{
    if (!m_instance)
        return;
    // Keeps the routine from running again at application end, and from being registered twice if
    // instance() is called anew.
    qRemovePostRoutine(&CIPCService_Com::destroyInstance);
    delete m_instance;
    m_instance = nullptr;
}

CIPCService_Com::CIPCService_Com()
{
    // Queued connections, needed to leave the reading thread, can only carry registered types.
    qRegisterMetaType<IPCServiceReceivedInfo>("IPCServiceReceivedInfo");
    qRegisterMetaType<GestureDate>("GestureDate");
}

CIPCService_Com::~CIPCService_Com()
{
    // Joins the reading thread, which still calls deliverFrame() on this object until then.
    delete m_server;
}

bool CIPCService_Com::isServing() const
{
    return m_server && m_server->isRunning();
}

bool CIPCService_Com::creatIPCServerFromGesture(const QString& serverName)
{
    // One server per object: a further call succeeds without looking at the name.
    if (m_server)
        return true;
    const QByteArray name = serverName.toLocal8Bit();
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..") {
        qCWarning(lcFramework, "IPC server name \"%s\" refused: not a bare name", name.constData());
        return false;
    }
    QString error;
    const QByteArray dir = IpcSocket::directory();
    if (!IpcSocket::ensurePrivateDirectory(dir, &error)) {
        qCWarning(lcFramework, "IPC server %s not started: %s", name.constData(), qPrintable(error));
        return false;
    }
    const QByteArray path = IpcSocket::serverPath(name);
    const int fd = IpcSocket::listenOn(path, &error);
    if (fd < 0) {
        qCWarning(lcFramework, "IPC server %s not started: %s", name.constData(), qPrintable(error));
        return false;
    }
    // The thread object takes over fd and path; its stop() closes the one and unlinks the other.
    m_server = new IpcServerThread(this, fd, path);
    m_server->start();
    return true;
}

void CIPCService_Com::deliverFrame(const IpcFrameHeader& header, void* payload)
{
    const IPCServiceReceivedInfo info = {header.service, header.kind, header.messageId};
    // A gesture message of another length is not decoded but goes out as raw data below. That
    // payload lies in the reader's buffer and is valid only until this method returns.
    if (header.messageId == HMI_IPC_MSG_GESTURE_DATE && header.payloadLength == int(sizeof(GestureDate))) {
        emit iPCServerFromGestureReceiveData(info, IpcSocket::decodeGestureDate(static_cast<const char*>(payload)));
        return;
    }
    emit iPCServerReceiveData(info, payload, header.payloadLength);
}
