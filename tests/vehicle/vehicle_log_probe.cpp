// Writes a fixed set of platform log calls; tst_vehicle_log runs it with different level masks.
#include "kiv_app_service.h"

int main()
{
    kiv_debug_log(2012, 1, "CSystemLib_Media::getMuteStatus() _mutestatus = %d \n", 0);
    kiv_debug_log(2012, 2, "reqSource() app_source_switch_mode start");
    kiv_debug_log(2012, 16, "Invalid monveNum: %d \n", 40);
    kiv_debug_log(2011, 8, "two\nlines\n");
    app_errorlog_output("HMI", "LOG_ERR", "%s,m_AppCommon = %d\n", "setHourMode", 0);
    return 0;
}
