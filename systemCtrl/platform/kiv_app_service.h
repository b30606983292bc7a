#ifndef KIV_APP_SERVICE_H
#define KIV_APP_SERVICE_H
/* Process, power and debug-log service of the vehicle platform, as the plug-in calls it. */

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int kiv_cas_int;
typedef struct kiv_cas_info kiv_cas_info_t;

/* Process-service handle supplied by the host; first argument of every kiv_cas_ call. */
extern kiv_cas_info_t* g_info;

/* printf-style debug line: module (2012 for the plug-in), level bit (1 info, 2 start, 4 end,
   8 service callback, 16 error, 32 handwriting, 64 keyboard recognition). */
void kiv_debug_log(int module, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

/* printf-style error record; the plug-in always passes "HMI" and "LOG_ERR". */
void app_errorlog_output(const char* module, const char* level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/* Process start and power callbacks. */
typedef void (*kiv_cas_start_callback_t)(kiv_cas_int result);
typedef void (*kiv_cas_power_callback_t)(int power_on);
typedef void (*kiv_cas_signal_callback_t)(void);

/* Non-zero: the process must still be started; zero: it is already running. */
kiv_cas_int kiv_cas_get_proc_state(kiv_cas_info_t* info, const char* proc_name);
/* Returns at once; the callback later reports 0 for a successful start, anything else for failure. */
kiv_cas_int kiv_cas_start_proc_async(kiv_cas_info_t* info, const char* proc_name, kiv_cas_start_callback_t callback);

kiv_cas_int kiv_cas_reg_signal_power(kiv_cas_info_t* info, kiv_cas_power_callback_t callback);
kiv_cas_int kiv_cas_reg_signal_stdby_in(kiv_cas_info_t* info, kiv_cas_signal_callback_t callback);
kiv_cas_int kiv_cas_reg_signal_mh_exit(kiv_cas_info_t* info, kiv_cas_signal_callback_t callback);

/* Acknowledgements of a power event and of a standby-in event. */
kiv_cas_int kiv_cas_power_result(kiv_cas_info_t* info, bool is_power_on, bool is_ok);
kiv_cas_int kiv_cas_stdby_result(kiv_cas_info_t* info, bool is_stdby_in, bool is_ok);

/* Fills 1 (powered off) or 0 (powered on) as the platform last reported it. */
kiv_cas_int kiv_cas_get_last_power_status(kiv_cas_info_t* info, int* power_status);
kiv_cas_int kiv_cas_get_wakeup_factor(kiv_cas_info_t* info, int* wakeup_factor);

#ifdef __cplusplus
}
#endif

#endif
