#ifndef KIV_APP_SERVICE_H
#define KIV_APP_SERVICE_H
/* Process, power and debug-log service of the vehicle platform, as the plug-in calls it. */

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

#ifdef __cplusplus
}
#endif

#endif
