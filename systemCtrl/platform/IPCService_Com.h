#ifndef IPCSERVICE_COM_H
#define IPCSERVICE_COM_H
#include <QMetaType>
#include <QObject>
#include <QString>
#include "IpcRecords.h"

class IpcServerThread;

// The HMI's IPC server side. It listens on a local socket named after the server and reads
// frames on a thread of its own, emitting its signals from that thread: connect with
// Qt::DirectConnection to handle them there, or with a queued connection to move them.
// Threading: instance(), creatIPCServerFromGesture() and destroyInstance() on the GUI thread.
class CIPCService_Com : public QObject
{
    Q_OBJECT
public:
    static CIPCService_Com* instance();
    static void destroyInstance();

    // Starts serving the server name (a bare name such as "GESTURE_TO_HMI_SERVICE"); a second
    // call while serving returns true.
    bool creatIPCServerFromGesture(const QString& serverName);
    bool isServing() const;

signals:
    // Any frame but a gesture record; data is valid during the emission only.
    void iPCServerReceiveData(IPCServiceReceivedInfo info, void* data, int len);
    void iPCServerFromGestureReceiveData(IPCServiceReceivedInfo info, GestureDate gestureDate);

private:
    CIPCService_Com();
    ~CIPCService_Com() override;
    friend class IpcServerThread;
    void deliverFrame(const IpcFrameHeader& header, void* payload);

    static CIPCService_Com* m_instance;
    IpcServerThread* m_server = nullptr;
};

Q_DECLARE_METATYPE(IPCServiceReceivedInfo)
Q_DECLARE_METATYPE(GestureDate)

#endif
