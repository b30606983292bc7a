// Globals the host supplies to the plug-in.
#include "FrameworkLog.h"
#include "kiv_app_service.h"

Q_LOGGING_CATEGORY(lcFramework, "hmi.framework")

// The process-service handle is opaque to the plug-in; on the desktop the simulated services
// only need it to be a valid, stable address.
static long processServiceHandle = 0;
kiv_cas_info_t* g_info = reinterpret_cast<kiv_cas_info_t*>(&processServiceHandle);
