#ifndef IPCCLIENT_COM_H
#define IPCCLIENT_COM_H
#include <QMetaType>
#include <QHash>
#include <mutex>
#include "IpcRecords.h"

// The HMI's client to other processes (window manager, AC service, gesture service). Each frame
// goes to the receiving service named in its header; a peer that is absent, gone or not
// reading loses the frame (one log line) and the caller is never held for long.
// Threading: any thread; sends are serialised by m_lock.
class IPCClient_Com
{
public:
    static IPCClient_Com* instance();
    static void destroyInstance();

    // Prepares the client; returns false when the transport cannot be used.
    bool creatIPCClient();
    // Sends header {info.service, info.kind, info.messageId, len} and len bytes of data.
    // Returns whether the whole frame was handed to the peer.
    bool sendData(IPCClientSendInfo info, void* data, int len);

private:
    IPCClient_Com() = default;
    ~IPCClient_Com();
    int connectedSocket(int service);
    void closeSocket(int service);

    static IPCClient_Com* m_instance;
    std::mutex m_lock; // a plain mutex: visible to the thread sanitizer
    bool m_created = false;
    QHash<int, int> m_sockets; // connected socket per service id
};

Q_DECLARE_METATYPE(IPCClientSendInfo)

#endif
