/*
 * Turns the V4L service's reverse status into two signals, camera on and camera off. Registration
 * attaches to the service, keeps the handle, registers the C callback and emits once for the
 * present state. Later events pass from camera_v4l_callback to notifyAppV4lCallBack, while
 * getCameraState asks the service through the stored handle.
 */
#include "SystemLib_Camera.h"

#include "SystemLog.h"

namespace {

// Reverse status: 0 camera off, 1 and 2 camera on.
bool reverseCameraOn(unsigned char status)
{
    return status == 1 || status == 2;
}

} // namespace

extern "C" void camera_v4l_callback(unsigned short event, unsigned char status, void* user)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, event = %d, status = %d \n", __FUNCTION__, event, status);
    if (!CSystemLib_Camera::forwardCallback(&CSystemLib_Camera::notifyAppV4lCallBack, event, status, user))
        SYS_LOG(HMI_LOG_ERROR, "%s, no camera adapter, event dropped \n", __FUNCTION__);
}

CSystemLib_Camera::CSystemLib_Camera() = default;
CSystemLib_Camera::~CSystemLib_Camera() = default;

void CSystemLib_Camera::registerV4lCallBack()
{
    SYS_LOG(HMI_LOG_START, "CSystemLib_Camera::registerV4lCallBack() app_v4l_attach start \n");
    app_v4l_handle_t handle = nullptr;
    app_v4l_attach(&handle);
    // Must come before the getCameraState call below, which reads the member and not the local
    // handle.
    m_v4lHandle.store(handle);
    if (handle)
        app_v4l_register_callback(handle, camera_v4l_callback);
    else
        SYS_LOG(HMI_LOG_ERROR, "CSystemLib_Camera::registerV4lCallBack() app_v4l_attach gave no handle \n");
    // The HMI learns the state that held before the callback was registered.
    if (getCameraState())
        emit cameraReverseStatusOn();
    else
        emit cameraReverseStatusOff();
    SYS_LOG(HMI_LOG_END, "CSystemLib_Camera::registerV4lCallBack() app_v4l_attach end \n");
}

bool CSystemLib_Camera::getCameraState()
{
    // Starts as off, so a query that writes nothing reports no camera.
    unsigned char status = 0;
    app_v4l_handle_t handle = m_v4lHandle.load();
    if (!handle) {
        SYS_LOG(HMI_LOG_ERROR, "CSystemLib_Camera::getCameraState() m_v4lHandle = NULL \n");
        return false;
    }
    app_v4l_get_reverse_status(handle, &status);
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Camera::getCameraState() status = %d \n", status);
    return reverseCameraOn(status);
}

void CSystemLib_Camera::notifyAppV4lCallBack(unsigned short event, unsigned char status, void* user)
{
    Q_UNUSED(user);
    if (event != APP_V4L_EVENT_REVERSE_STATUS)
        return;
    // A status above 2 emits nothing here and the last signal stands, whereas getCameraState
    // reports such a status as off.
    if (reverseCameraOn(status))
        emit cameraReverseStatusOn();
    else if (status == 0)
        emit cameraReverseStatusOff();
}
