#ifndef SYSTEMLIB_CAMERA_H
#define SYSTEMLIB_CAMERA_H
#include <QObject>
#include <atomic>
#include "app_v4l.h"
#include "SystemLib_Singleton.h"

// The V4L reverse-status callback arrives on the V4L service's thread and only emits; the
// handle is written at registration (possibly on a service thread) and so is atomic.
class CSystemLib_Camera : public QObject, public CSystemLib_Singleton<CSystemLib_Camera>
{
    Q_OBJECT
public:

    void registerV4lCallBack();
    bool getCameraState();
    void notifyAppV4lCallBack(unsigned short event, unsigned char status, void* user);

signals:
    void cameraReverseStatusOn();
    void cameraReverseStatusOff();

private:
    friend class CSystemLib_Singleton<CSystemLib_Camera>;
    CSystemLib_Camera();
    ~CSystemLib_Camera() override;

    std::atomic<app_v4l_handle_t> m_v4lHandle{nullptr};
};

// Plain C callback registered with the V4L service.
extern "C" void camera_v4l_callback(unsigned short event, unsigned char status, void* user);

#endif
