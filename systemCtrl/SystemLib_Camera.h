#ifndef SYSTEMLIB_CAMERA_H
#define SYSTEMLIB_CAMERA_H
#include <QObject>
#include <atomic>
#include "app_v4l.h"
#include "SystemLib_Singleton.h"

// The V4L reverse-status callback arrives on the V4L service's thread and only emits; the
// handle is written at registration (possibly on a service thread) and so is atomic.
class CSystemLib_Camera : public QObject
{
    Q_OBJECT
public:
    static CSystemLib_Camera* instance();
    static void destroyInstance();
    static CAdapterCallbackRef<CSystemLib_Camera> callbackInstance();

    void registerV4lCallBack();
    bool getCameraState();
    void notifyAppV4lCallBack(unsigned short event, unsigned char status, void* user);

signals:
    void cameraReverseStatusOn();
    void cameraReverseStatusOff();

private:
    friend CSystemLib_Camera* adapterInstance<CSystemLib_Camera>(std::atomic<CSystemLib_Camera*>&);
    friend void adapterDestroy<CSystemLib_Camera>(std::atomic<CSystemLib_Camera*>&);
    CSystemLib_Camera();
    ~CSystemLib_Camera() override;

    static std::atomic<CSystemLib_Camera*> m_instance;

    std::atomic<app_v4l_handle_t> m_v4lHandle{nullptr};
};

#endif
